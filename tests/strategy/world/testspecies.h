#pragma once
// The hand-written species of the world tests, four unit types:
//   1 facility 2 x 2 cells,        health 100
//   2 tank 1 x 1, land,            health 100, armor 15, sight 3, 3 fragments, speed 2
//   3 flyer 1 x 1,                 health 50, speed 3
//   4 bomb cart 1 x 1, land,       health 10, explodes for 50 over 1 cell, speed 1
// Mobile types turn 45 degrees per advance call.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

inline void writeTestFile(const std::string& file, const std::string& text)
{
    QDir().mkpath(QFileInfo(QString::fromStdString(file)).path());
    QFile f(QString::fromStdString(file));
    if (f.open(QIODevice::WriteOnly))
        f.write(text.data(), qint64(text.size()));
}

// dir ends with a slash.
inline void writeTestSpecies(const std::string& dir)
{
    writeTestFile(dir + "index.species", "[Vorna Species]\nIdentifier=Testers\n");
    writeTestFile(dir + "units/factory/index.unit",
                  "[Vorna Unit]\nId=1\nIsFacility=true\nUnitWidth=2\nUnitHeight=2\nHealth=100\nSightRange=4\n"
                  "ConstructionSteps=0\n");
    writeTestFile(dir + "units/tank/index.unit",
                  "[Vorna Unit]\nId=2\nUnitWidth=1\nUnitHeight=1\nHealth=100\nArmor=15\nSightRange=3\n"
                  "ExplodingFragmentCount=3\n[Vorna Mobile Unit]\nSpeed=2\nRotationSpeed=45\n");
    writeTestFile(dir + "units/flyer/index.unit",
                  "[Vorna Unit]\nId=3\nUnitWidth=1\nUnitHeight=1\nHealth=50\nTerrainType=2\n"
                  "[Vorna Mobile Unit]\nSpeed=3\nRotationSpeed=45\n");
    writeTestFile(dir + "units/cart/index.unit",
                  "[Vorna Unit]\nId=4\nUnitWidth=1\nUnitHeight=1\nHealth=10\nExplodingDamage=50\n"
                  "ExplodingDamageRange=1\n[Vorna Mobile Unit]\nSpeed=1\nRotationSpeed=45\n");
}
