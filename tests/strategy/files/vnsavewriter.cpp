// Saves a game's members as a savegame, as the game object does: the
// members are the files below a folder (kgame.xml, map/texmap, ...), the
// savegame the name given. Exit status 0 when it was saved. For tests that
// stop a save at a chosen call: the line "saving" on standard error marks
// where the save starts, the members read.
#include "vornasaveload.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: vnsavewriter <members folder> <savegame>\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            return 2;
        files.insert(file.fileName().mid(folder.size() + 1), file.readAll());
    }
    fputs("saving\n", stderr);
    return VornaSaveLoad::saveToFile(files, QFile::decodeName(argv[2])) ? 0 : 1;
}
