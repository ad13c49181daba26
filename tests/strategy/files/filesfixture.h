#pragma once
// Packages made by hand for the playfield tests: member trees packed with
// GNU tar, old-layout map streams written with a pinned data-stream
// version, and the members of a small current-layout playfield.
#include "harness/childprocess.h"
#include "harness/tempdir.h"
#include "vnstream.h"
#include "vnxmlmember.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace filestest {

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Writes the members (paths relative to the source folder, "top/map/map.xml")
// below <dir>/<package>-src and packs the given root entries with GNU tar
// into <dir>/<package>. An empty root list packs an empty archive.
inline QString packWithTar(const vntest::TempDir& dir, const QString& package, const QMap<QString, QByteArray>& members,
                           const QStringList& roots)
{
    const QString src = QString::fromStdString(dir.path()) + "/" + package + "-src";
    QDir().mkpath(src);
    for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
        if (it.key().endsWith('/'))
            QDir().mkpath(src + "/" + it.key());
        else
            writeBytes(src + "/" + it.key(), it.value());
    }
    const QString out = QString::fromStdString(dir.path()) + "/" + package;
    QDir().mkpath(QFileInfo(out).path());
    std::vector<std::string> argv = {"tar", "czf", out.toStdString(), "-C", src.toStdString()};
    if (roots.isEmpty()) {
        argv.push_back("-T");
        argv.push_back("/dev/null");
    }
    for (const QString& r : roots)
        argv.push_back(r.toStdString());
    const vntest::ChildResult result = vntest::runProgram(argv);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    return out;
}

// "tar tzf" of a package, one member per line.
inline QStringList tarList(const QString& package)
{
    const vntest::ChildResult result = vntest::runProgram({"tar", "tzf", package.toStdString()});
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    return QString::fromStdString(result.out).split('\n', Qt::SkipEmptyParts);
}

inline QByteArray xml(const QString& text)
{
    return VnXmlMember::bytes(text);
}

// The map stream of release 0.8: size, then per cell (column by column)
// the ground type and a version byte.
inline QByteArray oldMap08(qint32 width, qint32 height, const std::function<qint32(int, int)>& ground,
                           qint8 version = 0)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_3_3);
    s << width << height;
    for (int x = 0; x < width; x++)
        for (int y = 0; y < height; y++)
            s << ground(x, y) << version;
    return bytes;
}

// The map header of release 0.8.128.
inline QByteArray oldMap08128(qint32 width, qint32 height, quint32 version = 1,
                              const QString& cookie = QStringLiteral("VornaMap"))
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_3_3);
    s << cookie << version << width << height << QStringLiteral("earth");
    return bytes;
}

// A texture-map stream of the current form.
inline QByteArray texMapStream(unsigned int width, unsigned int height, unsigned int textures, quint8 fill = 0)
{
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_3_3);
    s << QStringLiteral("VnTexMap") << qint32(1) << quint32(textures);
    for (unsigned int t = 0; t < textures; t++)
        for (unsigned int i = 0; i < (width + 1) * (height + 1); i++)
            s << quint8(t == 0 ? 255 : fill);
    return bytes;
}

inline QByteArray scenario08()
{
    return xml(QStringLiteral(
        "<Scenario><ScenarioSettings MinPlayers=\"1\" MaxPlayers=\"2\"/>"
        "<ScenarioPlayers>"
        "<Player PlayerNumber=\"4\"><Minerals>1200</Minerals><Oil>300</Oil>"
        "<Unit Type=\"10\" x=\"3\" y=\"7\"/><Unit UnitType=\"2\" x=\"1\" y=\"1\"/></Player>"
        "<Player PlayerNumber=\"9\"><Minerals>50</Minerals><Unit Type=\"5\" x=\"8\" y=\"2\"/></Player>"
        "</ScenarioPlayers></Scenario>"));
}

inline QByteArray descriptionXML(const QString& name)
{
    return xml(QStringLiteral("<!DOCTYPE VornaMapDescription><VornaMapDescription><Language>C</Language>"
                              "<Name>%1</Name><Comment>A test map</Comment></VornaMapDescription>")
                   .arg(name));
}

// The members of a current-layout playfield of the given size and players
// below the folder "top", as packWithTar takes them.
inline QMap<QString, QByteArray> currentMembers(const QString& top, unsigned int width, unsigned int height,
                                               int players, unsigned int version = 513)
{
    QMap<QString, QByteArray> m;
    m.insert(top + "/map/map.xml", xml(QStringLiteral("<!DOCTYPE VornaMap><VornaMap Version=\"1\" "
                                                      "GroundTheme=\"earth\"><Geometry Width=\"%1\" Height=\"%2\"/>"
                                                      "</VornaMap>")
                                           .arg(width)
                                           .arg(height)));
    m.insert(top + "/map/texmap", texMapStream(width, height, 3));
    m.insert(top + "/map/heightmap.png", QByteArray("placeholder"));
    QString p = QStringLiteral("<!DOCTYPE Players><Players>");
    QString c = QStringLiteral("<!DOCTYPE Canvas><Canvas>");
    for (int i = 0; i < players; i++) {
        p += QStringLiteral("<Player Id=\"%1\"/>").arg(i);
        c += QStringLiteral("<Items Id=\"%1\"/>").arg(i);
    }
    m.insert(top + "/players.xml", xml(p + "</Players>"));
    m.insert(top + "/canvas.xml", xml(c + "</Canvas>"));
    m.insert(top + "/kgame.xml", xml(QStringLiteral("<!DOCTYPE Vorna><Vorna Version=\"%1\"/>").arg(version)));
    m.insert(top + "/C/description.xml", descriptionXML(QStringLiteral("Test map")));
    return m;
}

} // namespace filestest
