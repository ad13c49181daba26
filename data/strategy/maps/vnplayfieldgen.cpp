// Writes the sample playfield packages from our own map, description,
// players and canvas members:
//   vnplayfieldgen <data-dir>
//       <data-dir>/vorna/maps/basic2.vpf and the campaign
//       <data-dir>/vorna/maps/tutorial/one.vpf
//   vnplayfieldgen <data-dir> <file.vpf> <width> <height> [players]
//       one playfield of that size (benchmarks use it)
// The ground theme "earth" is read from <data-dir>/vorna/themes/grounds.
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vnxmlmember.h"
#include "vornadata.h"
#include "vornagroundtheme.h"
#include "vornamap.h"
#include "vornaplayfield.h"
#include "vornasaveload.h"
#include "vpfdescription.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Builds playfield packages without a running game. main points the data folders at its argument,
// sets up the global objects that theme loading needs and fetches the "earth" theme; then it
// writes either one playfield of the given size or the two built-in samples. For each sample
// writePlayField shapes a map, has a VornaPlayField turn map and description into named members,
// lets addGameMembers add the players, canvas and game members, and saves them all as one file.
// The theme belongs to the data object in main, which therefore has to outlive each writePlayField
// call.
struct PlayFieldSample {
    QString file;
    unsigned int width;
    unsigned int height;
    unsigned int players;
    QString name;
    QString comment;
};

// The element is created by the document passed in, so pass the one whose tree it will be appended
// to.
QDomElement property(QDomDocument& doc, int id, const QString& value)
{
    QDomElement e = doc.createElement(QStringLiteral("KGameProperty"));
    e.setAttribute(QStringLiteral("Id"), id);
    e.appendChild(doc.createTextNode(value));
    return e;
}

// Every player starts with some minerals and oil and one unit on its own
// side of the map.
void addGameMembers(QMap<QString, QByteArray>& files, const PlayFieldSample& sample)
{
    QDomDocument players(QStringLiteral("Players"));
    QDomElement playersRoot = players.createElement(QStringLiteral("Players"));
    players.appendChild(playersRoot);
    QDomDocument canvas(QStringLiteral("Canvas"));
    QDomElement canvasRoot = canvas.createElement(QStringLiteral("Canvas"));
    canvas.appendChild(canvasRoot);
    for (unsigned int i = 0; i < sample.players; i++) {
        QDomElement player = players.createElement(QStringLiteral("Player"));
        player.setAttribute(QStringLiteral("Id"), i);
        QDomElement handler = players.createElement(QStringLiteral("DataHandler"));
        // The first value grows with the player's index: player 0 gets 1000 and player 1 gets
        // 1500, while the second is 800 for both.
        handler.appendChild(property(players, 258, QString::number(1000 + 500 * i)));
        handler.appendChild(property(players, 259, QString::number(800)));
        player.appendChild(handler);
        playersRoot.appendChild(player);

        QDomElement items = canvas.createElement(QStringLiteral("Items"));
        items.setAttribute(QStringLiteral("Id"), i);
        const unsigned int type = 1 + i;
        // Even players go to the left side and odd ones to the right; the first two stand at y 1,
        // the next two near the far edge. On a map 10 wide, player 1 gets cell x 8, stored below
        // as 48 * 8 = 384.
        const unsigned int x = i % 2 == 0 ? 1 : sample.width - 2;
        const unsigned int y = i / 2 == 0 ? 1 : sample.height - 2;
        QDomElement item = canvas.createElement(QStringLiteral("Item"));
        item.setAttribute(QStringLiteral("Id"), 0);
        item.setAttribute(QStringLiteral("DataHandlerId"), -1);
        item.setAttribute(QStringLiteral("Rtti"), 200 + type);
        item.setAttribute(QStringLiteral("Type"), type);
        item.setAttribute(QStringLiteral("Group"), type);
        item.setAttribute(QStringLiteral("GroupType"), type);
        item.setAttribute(QStringLiteral("x"), double(48 * x));
        item.setAttribute(QStringLiteral("y"), double(48 * y));
        item.setAttribute(QStringLiteral("z"), 0.0);
        item.setAttribute(QStringLiteral("Rotation"), 0.0);
        item.appendChild(canvas.createElement(QStringLiteral("DataHandler")));
        items.appendChild(item);
        canvasRoot.appendChild(items);
    }
    canvasRoot.appendChild(canvas.createElement(QStringLiteral("DataHandler")));

    QDomDocument kgame(QStringLiteral("Vorna"));
    QDomElement kgameRoot = kgame.createElement(QStringLiteral("Vorna"));
    kgameRoot.setAttribute(QStringLiteral("Version"), VornaSaveLoad::latestSavegameVersion());
    kgame.appendChild(kgameRoot);

    // QMap::insert replaces an entry with the same key, so these three win over members of the
    // same name already in files.
    files.insert(QStringLiteral("players.xml"), VnXmlMember::bytes(players));
    files.insert(QStringLiteral("canvas.xml"), VnXmlMember::bytes(canvas));
    files.insert(QStringLiteral("kgame.xml"), VnXmlMember::bytes(kgame));
}

bool writePlayField(VornaGroundTheme* earth, const PlayFieldSample& sample)
{
    VornaMap* map = new VornaMap();
    // Until changeMap takes the pointer further down, the map is this function's to delete, as it
    // does when creation fails.
    if (!map->createNewMap(sample.width, sample.height, earth)) {
        delete map;
        fprintf(stderr, "vnplayfieldgen: cannot create a %ux%u map\n", sample.width, sample.height);
        return false;
    }
    // Rolling hills, a lake in the middle and a mud ring round it.
    const int cx = sample.width / 2;
    const int cy = sample.height / 2;
    // The radius is a fifth of the shorter side but at least 2: both built-in samples, 10 by 10
    // and 16 by 12, get 2.
    const int r = qMax(2u, qMin(sample.width, sample.height) / 5);
    // Corners run up to and including width and height, since a row of 10 cells has 11 corners.
    for (unsigned int x = 0; x <= sample.width; x++) {
        for (unsigned int y = 0; y <= sample.height; y++) {
            // The remainder is 0 to 16, so heights lie between 0 and 2. Corner (3, 2) gives 21 %
            // 17 = 4 and a height of 0.5.
            map->setHeightAtCorner(x, y, float((x * 5 + y * 3) % 17) / 8.0f);
            // Squared distance from the centre avoids a root. The casts keep the differences
            // signed, as x - cx in unsigned arithmetic would wrap left of the centre.
            const int d2 = (int(x) - cx) * (int(x) - cx) + (int(y) - cy) * (int(y) - cy);
            if (d2 <= r * r) {
                map->texMap()->setTexValue(0, x, y, 0);
                // Texture 0 has just been set to zero here, and exactly one other gets the full
                // 255. With r = 2, squared distances up to 2 take texture 1 and those of 3 and 4
                // take texture 2.
                map->texMap()->setTexValue(d2 * 2 <= r * r ? 1 : 2, x, y, 255);
                map->setHeightAtCorner(x, y, -0.5f);
            }
        }
    }
    // This is a second pass because a cell touches corners that the loop above reaches later; here
    // every corner has its final height and textures.
    for (unsigned int x = 0; x < sample.width; x++)
        for (unsigned int y = 0; y < sample.height; y++)
            map->recalculateCell(x, y);

    VornaPlayField playField;
    playField.changeMap(map);
    VPFDescription* description = new VPFDescription();
    description->setTextForElement(QStringLiteral("Name"), sample.name);
    description->setTextForElement(QStringLiteral("Comment"), sample.comment);
    playField.changeDescription(description);

    QMap<QString, QByteArray> files;
    if (!playField.savePlayFieldToFiles(files)) {
        fprintf(stderr, "vnplayfieldgen: cannot save the playfield %s\n", qPrintable(sample.file));
        return false;
    }
    addGameMembers(files, sample);
    QDir().mkpath(QFileInfo(sample.file).path());
    // A new sample, made as a new file is: an earlier build's would keep
    // its mode.
    QFile::remove(sample.file);
    if (!VornaSaveLoad::saveToFile(files, sample.file)) {
        fprintf(stderr, "vnplayfieldgen: cannot write %s\n", qPrintable(sample.file));
        return false;
    }
    return true;
}

int usage()
{
    fprintf(stderr, "usage: vnplayfieldgen <data-dir> [<file.vpf> <width> <height> [players]]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // The build runs this outside any desktop session, where the KDE start-up
    // would make runtime-<user> in the temporary folder and leave it there;
    // a runtime folder of this run's own goes with it.
    std::unique_ptr<QTemporaryDir> runtime;
    // A runtime folder already set in the environment is kept, and the pointer stays null.
    // Otherwise the folder lives until main returns, when QTemporaryDir deletes it.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime = std::make_unique<QTemporaryDir>();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.count() != 1 && args.count() != 4 && args.count() != 5)
        return usage();
    // The path is made absolute because the XDG rules tell programs to ignore relative entries in
    // these variables.
    const QString dataDir = QDir(args.at(0)).absolutePath();
    // Only our own sample data: the user's data folders stay out of it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataDir));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dataDir));
    // The order counts: first both variables, then this reset, then the theme lookup that depends
    // on them.
    VnStandardDirs::resetGlobal();

    VnGlobal::initStatic();
    auto handler = std::make_unique<VnItemListHandler>();
    auto data = std::make_unique<VornaData>();
    VnGlobal::mVnGlobal->setPointer(handler.get(), GlobalItemListHandler);
    VnGlobal::mVnGlobal->setPointer(data.get(), GlobalData);
    // Locals are destroyed in reverse order, so this clears the global pointer before data,
    // declared earlier, is deleted. It covers the early returns below as well.
    struct Reset {
        ~Reset() { VnGlobal::mVnGlobal->setPointer(nullptr, GlobalData); }
    } reset;
    VornaGroundTheme::createGroundThemeList();
    // The cast checks nothing at run time, so it relies on the ground themes in data being
    // VornaGroundTheme objects.
    auto* earth = static_cast<VornaGroundTheme*>(data->groundTheme(QStringLiteral("earth")));
    if (!earth) {
        fprintf(stderr, "vnplayfieldgen: no ground theme \"earth\" below %s\n", qPrintable(dataDir));
        return 1;
    }

    if (args.count() > 1) {
        // okP starts as true because the player count may be left out, and 2 is then used. Text
        // that is no unsigned number, such as "abc", clears its flag and leads to the usage
        // message.
        bool okW = false, okH = false, okP = true;
        PlayFieldSample sample{args.at(1), args.at(2).toUInt(&okW), args.at(3).toUInt(&okH), 2,
                           QStringLiteral("Generated"), QStringLiteral("A generated playfield.")};
        if (args.count() == 5)
            sample.players = args.at(4).toUInt(&okP);
        if (!okW || !okH || !okP)
            return usage();
        return writePlayField(earth, sample) ? 0 : 1;
    }

    const QString maps = dataDir + QStringLiteral("/vorna/maps");
    const PlayFieldSample samples[] = {
        {maps + QStringLiteral("/basic2.vpf"), 10, 10, 2, QStringLiteral("Basic Lake"),
         QStringLiteral("Two players face each other across a small lake.\nA good first map.")},
        {maps + QStringLiteral("/tutorial/one.vpf"), 16, 12, 2, QStringLiteral("Tutorial: First Steps"),
         QStringLiteral("The first map of the tutorial campaign.")},
    };
    for (const PlayFieldSample& sample : samples)
        if (!writePlayField(earth, sample))
            return 1;
    return 0;
}
