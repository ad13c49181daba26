// The game object's side of saving. VornaSaveLoad reads the game, its
// players and its canvas, so it links the game target; these members of the
// game object create a VornaSaveLoad in turn. Keeping them in this target
// keeps the whole cycle inside it and leaves the game target free of the
// package files.
#include "vorna.h"

#include "vndebug.h"
#include "vornasaveload.h"

#include <QMap>

void Vorna::initSaveLoad(VornaSaveLoad* saveLoad)
{
    if (!saveLoad)
        return;
    saveLoad->setCanvas(canvasNonConst());
    saveLoad->setPlayField(playField());
}

bool Vorna::saveToFile(const QString& fileName)
{
    QMap<QString, QByteArray> files;
    VornaSaveLoad saveLoad(this);
    if (!saveLoad.saveToFiles(files, localPlayer())) {
        VN_ERROR() << "saving failed" << endl;
        return false;
    }
    return VornaSaveLoad::saveToFile(files, fileName);
}

bool Vorna::savePlayFieldToFile(const QString& fileName)
{
    QMap<QString, QByteArray> files;
    VornaSaveLoad saveLoad(this);
    if (!saveLoad.savePlayFieldToFiles(files, localPlayer())) {
        VN_ERROR() << "saving failed" << endl;
        return false;
    }
    return VornaSaveLoad::saveToFile(files, fileName);
}
