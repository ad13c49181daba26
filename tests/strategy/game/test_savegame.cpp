/*
 * These tests save a game into a map of named members or into a package file, load that data back,
 * and compare the XML and the player values. The helpers parse members, rewrite player ids and
 * turn elements into text that can be compared. The fixture starts a game with two players and
 * saves it through a fresh save/load object on each call. Saved players are numbered by position,
 * while loading looks them up by network id, so the ids must be rewritten between a direct save
 * and a load. The last test runs a sample playfield through saving, reading the package and
 * starting a second game from it.
 */
#include "startupfixture.h"
#include "saveloaderror.h"
#include "vornacanvas.h"
#include "vornasaveload.h"

#include <QDir>
#include <QSignalSpy>

using namespace gametest;

namespace {

// A parse failure is recorded but does not stop the test; the result is then a null element, whose
// attributes read as empty. DOM nodes are reference counted, so the returned element and its
// subtree outlive the local document.
QDomElement root(const QByteArray& member)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(VnXmlMember::text(member)));
    return doc.documentElement();
}

// The search covers descendants at every depth, in document order. A property without an Id adds
// an empty string, so the list has one entry per property found.
QStringList propertyIds(const QDomElement& handler)
{
    QStringList list;
    const QDomNodeList nodes = handler.elementsByTagName(QStringLiteral("KGameProperty"));
    for (int i = 0; i < nodes.count(); i++)
        list.append(nodes.item(i).toElement().attribute(QStringLiteral("Id")));
    return list;
}

// A saved players.xml as the start-up hands it on: each "Player" carries the
// network id of the player at its position.
QByteArray withNetworkIds(const QByteArray& playersXML, const QList<quint32>& ids)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(VnXmlMember::text(playersXML)));
    const QDomNodeList nodes = doc.documentElement().elementsByTagName(QStringLiteral("Player"));
    // The shorter of the two lists ends the loop, so players beyond the given ids keep the Id they
    // had. The temporary element is a handle to the shared node, which is why setting the
    // attribute changes the document.
    for (int i = 0; i < nodes.count() && i < ids.count(); i++)
        nodes.item(i).toElement().setAttribute(QStringLiteral("Id"), ids.at(i));
    return VnXmlMember::bytes(doc);
}

// The element as text with its attributes sorted: the DOM writes them in
// hash order.
QString canonical(const QDomElement& e)
{
    // An element such as <Player b="2" a="1"/> becomes "<Player a=1 b=2></Player>". Values are not
    // escaped, so the text serves comparison only and is not meant to be parsed again.
    QStringList attributes;
    const QDomNamedNodeMap map = e.attributes();
    for (int i = 0; i < map.count(); i++)
        attributes.append(map.item(i).nodeName() + "=" + map.item(i).nodeValue());
    attributes.sort();
    QString text = "<" + e.tagName() + " " + attributes.join(' ') + ">";
    // Children are taken in document order and not sorted, so two elements whose children are in a
    // different order compare as different.
    for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling())
        text += n.isElement() ? canonical(n.toElement()) : n.nodeValue();
    return text + "</" + e.tagName() + ">";
}

// Fixture for the save and load tests. It adds a ready two-player game, a save helper and a
// temporary directory to the start-up fixture.
class SaveGame : public StartUp
{
protected:
    // Two players with client bits, the first the local one, on a started
    // playfield.
    void startTwoPlayers()
    {
        mGame->createCanvas();
        mFirst = addSpeciesPlayer(1025);
        mSecond = addSpeciesPlayer(1026);
        mStarting.setLocalPlayer(mFirst);
        // Inserting under an existing key replaces the value, so this canvas.xml wins over one the
        // helper may have supplied. Its two empty Items elements carry the ids 0 and 1, which the
        // tests expect to find again after saving.
        QMap<QString, QByteArray> members = playFieldMembers(2);
        // The canvas of a playfield keeps its own properties.
        members.insert(QStringLiteral("canvas.xml"),
                       filestest::xml("<!DOCTYPE Canvas><Canvas><DataHandler/><Items Id=\"0\"/><Items Id=\"1\"/>"
                                      "</Canvas>"));
        mStarting.setNewGameData(VornaPlayField::streamFiles(members));
        // A failed assertion here leaves only this helper; the calling test goes on with its next
        // line.
        ASSERT_TRUE(mStarting.start());
    }

    // Each call uses a new save/load object, so no state of one save reaches the next. A failed
    // save is recorded and the map is returned as it stands. The local player may be null.
    QMap<QString, QByteArray> save(Player* local)
    {
        VornaSaveLoad saveLoad(mGame.get());
        QMap<QString, QByteArray> files;
        EXPECT_TRUE(saveLoad.saveToFiles(files, local));
        return files;
    }

    vntest::TempDir mDir;
    // Both pointers are null until a test adds its players. The sample playfield test points them
    // at new players when it starts its second game.
    Player* mFirst = nullptr;
    Player* mSecond = nullptr;
};

TEST_F(SaveGame, MembersOfARunningGame)
{
    startTwoPlayers();
    // The save/load object hands the outside listeners' part on to the
    // game's own signal.
    QObject::connect(mGame.get(), &Vorna::signalSaveExternalStuffAsXML, [](QDomElement& r) {
        // The new element has to be created by the document that owns the root it is appended to,
        // hence the way through ownerDocument().
        r.appendChild(r.ownerDocument().createElement(QStringLiteral("Listener")));
    });
    const QMap<QString, QByteArray> files = save(mFirst);
    // QMap returns its keys sorted, with upper case before lower case, so "C/description.xml"
    // comes first. The exact comparison also catches an additional member.
    EXPECT_EQ(files.keys(), QStringList({"C/description.xml", "canvas.xml", "external.xml", "kgame.xml",
                                         "map/heightmap.png", "map/map.xml", "map/texmap", "players.xml"}));

    const QDomElement kgame = root(files.value("kgame.xml"));
    EXPECT_EQ(kgame.tagName(), QStringLiteral("Vorna"));
    EXPECT_EQ(kgame.attribute(QStringLiteral("Version")), QStringLiteral("513"));
    // Only the DataHandler directly below the root is searched, so property ids elsewhere in the
    // member cannot satisfy the checks.
    const QStringList gameProperties = propertyIds(kgame.namedItem(QStringLiteral("DataHandler")).toElement());
    EXPECT_TRUE(gameProperties.contains(QStringLiteral("10000"))) << gameProperties.join(' ').toStdString();
    EXPECT_TRUE(gameProperties.contains(QStringLiteral("10001")));
    EXPECT_FALSE(gameProperties.contains(QStringLiteral("6")));

    const QDomElement players = root(files.value("players.xml"));
    // LocalPlayerId holds a network id, 1025, whereas the Player elements are numbered 0 and 1 by
    // position. Loading therefore needs the ids rewritten first.
    EXPECT_EQ(players.attribute(QStringLiteral("LocalPlayerId")), QStringLiteral("1025"));
    EXPECT_EQ(ids(files.value("players.xml"), QStringLiteral("Player")), QStringList({"0", "1"}));
    EXPECT_EQ(ids(files.value("canvas.xml"), QStringLiteral("Items")), QStringList({"0", "1"}));
    EXPECT_FALSE(root(files.value("external.xml")).namedItem(QStringLiteral("Listener")).isNull());
    // The zero byte must be part of the stored data: endsWith() does not count the terminator
    // QByteArray keeps behind its contents. An absent member reads as empty and fails here too.
    for (const QString& xml : {"kgame.xml", "players.xml", "canvas.xml", "external.xml"})
        EXPECT_TRUE(files.value(xml).endsWith('\0')) << xml.toStdString();
}

TEST_F(SaveGame, WithoutALocalPlayer)
{
    startTwoPlayers();
    DebugCapture capture;
    // Saving without a local player still succeeds, as the helper checks. It logs one line and
    // leaves the attribute out, while both players are written.
    const QMap<QString, QByteArray> files = save(nullptr);
    EXPECT_EQ(capture.linesWith("NULL local player").count(), 1);
    EXPECT_FALSE(root(files.value("players.xml")).hasAttribute(QStringLiteral("LocalPlayerId")));
    EXPECT_EQ(ids(files.value("players.xml"), QStringLiteral("Player")).count(), 2);
}

TEST_F(SaveGame, GameWritesPackages)
{
    startTwoPlayers();
    const QString game = QString::fromStdString(mDir.path()) + "/save1.vsg";
    ASSERT_TRUE(mGame->saveToFile(game));
    // A separate playfield object reads the package, so the values checked come from the file.
    // preLoadPlayField() comes first, then loadFromDiskToFiles() fills the map.
    VornaPlayField loaded(nullptr);
    ASSERT_TRUE(loaded.preLoadPlayField(game));
    QMap<QString, QByteArray> files;
    ASSERT_TRUE(loaded.loadFromDiskToFiles(files));
    // Reading converts the layout one step on and keeps the players.
    EXPECT_EQ(root(files.value("kgame.xml")).attribute(QStringLiteral("Version")), QStringLiteral("514"));
    EXPECT_EQ(ids(files.value("players.xml"), QStringLiteral("Player")), QStringList({"0", "1"}));
    EXPECT_EQ(root(files.value("players.xml")).attribute(QStringLiteral("LocalPlayerId")), QStringLiteral("1025"));

    const QString map = QString::fromStdString(mDir.path()) + "/map1.vpf";
    // The same running game is now written as a playfield, which names no local player and no
    // species theme. attribute() returns an empty string for an absent attribute, so either form
    // passes the theme check.
    ASSERT_TRUE(mGame->savePlayFieldToFile(map));
    VornaPlayField playField(nullptr);
    ASSERT_TRUE(playField.preLoadPlayField(map));
    QMap<QString, QByteArray> mapFiles;
    ASSERT_TRUE(playField.loadFromDiskToFiles(mapFiles));
    EXPECT_FALSE(root(mapFiles.value("players.xml")).hasAttribute(QStringLiteral("LocalPlayerId")));
    EXPECT_TRUE(root(mapFiles.value("players.xml")).namedItem("Player").toElement().attribute("SpeciesTheme").isEmpty());
}

TEST_F(SaveGame, GameSaveRefusals)
{
    const QString missingDir = QString::fromStdString(mDir.path()) + "/no/such/dir/save.vsg";
    {
        // Nothing started: no playfield to save.
        DebugCapture capture;
        // Both calls come before startTwoPlayers(), and each must return false and log its own
        // failure line once.
        EXPECT_FALSE(mGame->saveToFile(QString::fromStdString(mDir.path()) + "/early.vsg"));
        EXPECT_FALSE(mGame->savePlayFieldToFile(QString::fromStdString(mDir.path()) + "/early.vpf"));
        EXPECT_EQ(capture.linesWith("Vorna::saveToFile(const QString&)] saving failed").count(), 1);
        EXPECT_EQ(capture.linesWith("Vorna::savePlayFieldToFile(const QString&)] saving failed").count(), 1);
    }
    startTwoPlayers();
    DebugCapture capture;
    EXPECT_FALSE(mGame->saveToFile(missingDir));
    EXPECT_FALSE(QFileInfo::exists(missingDir));
    // Hidden files are counted as well, so a partly written file left by any of the refused saves,
    // including the two early ones, would show up here.
    EXPECT_EQ(QDir(QString::fromStdString(mDir.path())).entryList(QDir::Files | QDir::Hidden).count(), 0);
}

// Saves 700 and 800 minerals, then loads variants of players.xml into the same two players to see
// how elements are matched by network id and what is reported when a match fails.
TEST_F(SaveGame, LoadMatchesNetworkIds)
{
    startTwoPlayers();
    mFirst->setMinerals(700);
    mSecond->setMinerals(800);
    const QMap<QString, QByteArray> saved = save(mFirst);
    const QByteArray canvas = saved.value("canvas.xml");
    const QByteArray both = withNetworkIds(saved.value("players.xml"), {1025, 1026});

    // One variant of players.xml with the outcome expected from loading it. A null error string
    // means that no error may be queued.
    struct Case {
        const char* name;
        QByteArray players;
        bool result;
        QStringList lines;      // each expected once
        QString error;          // the one queued error, if any
        unsigned long minerals; // the second player's after loading
    };
    QDomDocument oneDoc;
    ASSERT_TRUE(oneDoc.setContent(VnXmlMember::text(both)));
    // Item 1 is the second Player, so only the element for 1025 remains and the search for 1026
    // finds nothing.
    oneDoc.documentElement().removeChild(oneDoc.documentElement().elementsByTagName("Player").item(1));
    QDomDocument foreignDoc;
    ASSERT_TRUE(foreignDoc.setContent(VnXmlMember::text(both)));
    // The id 5 belongs to neither 1025 nor 1026. Both players still load and the result is true,
    // but one error is queued.
    foreignDoc.documentElement().setAttribute(QStringLiteral("LocalPlayerId"), 5);
    QDomDocument unnumberedDoc;
    ASSERT_TRUE(unnumberedDoc.setContent(VnXmlMember::text(both)));
    QDomElement unnumbered = unnumberedDoc.createElement(QStringLiteral("Player"));
    // A null reference node makes insertBefore() put the element first. Each search for a player
    // thus meets the element without an Id before the numbered ones.
    unnumberedDoc.documentElement().insertBefore(unnumbered, QDomNode());
    const Case cases[] = {
        {"both", both, true, {}, QString(), 800},
        {"missing second", VnXmlMember::bytes(oneDoc), false,
         {"no Player tag found for player with id 1026"}, QString(), 0},
        {"foreign local id", VnXmlMember::bytes(foreignDoc), true, {"local player NOT found"},
         QStringLiteral("Unknown error type (4)\n\nAdditional information:\nNo local player found"), 800},
    };
    for (const Case& c : cases) {
        // Clearing the values first proves that what is read afterwards came from this load and
        // not from the previous case. With the second element missing, the second player keeps
        // this 0.
        mFirst->setMinerals(0);
        mSecond->setMinerals(0);
        VornaSaveLoad saveLoad(mGame.get());
        QList<int> types;
        // The listeners are connected before loading because the signals are checked after
        // loadNewGame() has returned.
        QObject::connect(&saveLoad, &VornaSaveLoad::signalLoadingType, [&](int t) { types.append(t); });
        QSignalSpy current(&saveLoad, &VornaSaveLoad::signalLoadingPlayer);
        QList<Player*> data;
        QObject::connect(&saveLoad, &VornaSaveLoad::signalLoadPlayerData, [&](Player* p) { data.append(p); });
        DebugCapture capture;
        EXPECT_EQ(saveLoad.loadNewGame(c.players, canvas), c.result) << c.name;
        for (const QString& line : c.lines)
            EXPECT_EQ(capture.linesWith(line).count(), 1) << c.name << " " << line.toStdString();
        const QList<const SaveLoadError*> errors = saveLoad.errors();
        if (c.error.isNull()) {
            EXPECT_TRUE(errors.isEmpty()) << c.name;
        } else {
            // A fatal assertion is needed here, since first() on an empty list is not allowed.
            ASSERT_EQ(errors.count(), 1) << c.name;
            EXPECT_EQ(errors.first()->message(), c.error) << c.name;
        }
        // The status is 2 after the failed load as well, so it does not tell success from failure;
        // the return value does.
        EXPECT_EQ(saveLoad.loadingStatus(), 2) << c.name;
        // The first player loads before any failure.
        EXPECT_EQ(mFirst->minerals(), 700u) << c.name;
        EXPECT_EQ(mSecond->minerals(), c.minerals) << c.name;
        if (c.result) {
            EXPECT_EQ(types, QList<int>({2, 14, 14})) << c.name;
            ASSERT_EQ(current.count(), 2);
            // This is the first argument of the second emission. Players are counted from 0, so
            // the second one reports 1.
            EXPECT_EQ(current.at(1).at(0).toInt(), 1);
            EXPECT_EQ(data, QList<Player*>({mFirst, mSecond})) << c.name;
        } else {
            // The first player's minerals are already restored at this point, yet no loading type
            // was announced.
            EXPECT_TRUE(types.isEmpty()) << c.name;
        }
    }

    // An element without a number is passed over once per player searching.
    VornaSaveLoad saveLoad(mGame.get());
    DebugCapture capture;
    EXPECT_TRUE(saveLoad.loadNewGame(VnXmlMember::bytes(unnumberedDoc), canvas));
    EXPECT_EQ(capture.linesWith("missing or invalid Id attribute for Player tag 0").count(), 2);
}

TEST_F(SaveGame, SaveLoadSaveRoundTrip)
{
    startTwoPlayers();
    // Each player gets a different value in a different field, so data loaded into the wrong
    // player would be noticed.
    mFirst->setMinerals(1234);
    mSecond->setOil(567);
    for (int i = 0; i < 3; i++)
        mGame->advance();
    const QMap<QString, QByteArray> first = save(mFirst);

    // Without this reset the checks after loading would pass even if nothing had been loaded.
    mFirst->setMinerals(0);
    mSecond->setOil(0);
    VornaSaveLoad loader(mGame.get());
    ASSERT_TRUE(loader.loadNewGame(withNetworkIds(first.value("players.xml"), {1025, 1026}),
                                   first.value("canvas.xml")));
    EXPECT_TRUE(loader.errors().isEmpty());
    EXPECT_EQ(mFirst->minerals(), 1234u);
    EXPECT_EQ(mSecond->oil(), 567u);

    const QMap<QString, QByteArray> second = save(mFirst);
    for (const QString& member : {"kgame.xml", "players.xml", "canvas.xml", "external.xml"}) {
        // The members are compared in canonical form, as raw bytes could differ merely in the
        // order of attributes.
        EXPECT_EQ(canonical(root(first.value(member))), canonical(root(second.value(member))))
            << member.toStdString();
    }
}

// Inherits the constructors and makes loadExternalFromXML() callable from the test, so that
// external data can be loaded without a whole game.
class ExternalProbe : public VornaSaveLoad
{
public:
    using VornaSaveLoad::VornaSaveLoad;
    using VornaSaveLoad::loadExternalFromXML;
};

TEST_F(SaveGame, BelongsToItsGame)
{
    startTwoPlayers();
    QString loaded;
    QObject::connect(mGame.get(), &Vorna::signalLoadExternalStuffFromXML,
                     [&](const QDomElement& r) { loaded = r.firstChildElement().tagName(); });
    {
        // The game is the parent of this stack object, so the object must go first: a parent
        // deletes the children it still has. The inner block ends its life well before the game's.
        ExternalProbe probe(mGame.get());
        EXPECT_EQ(probe.parent(), mGame.get());
        EXPECT_EQ(probe.objectName(), QStringLiteral("vornasaveload"));
        EXPECT_TRUE(probe.loadExternalFromXML(QStringLiteral("<External><Listener/></External>")));
        // Joining needs a player; nothing happens without one.
        probe.systemAddPlayer(nullptr);
    }
    EXPECT_EQ(loaded, QStringLiteral("Listener"));
    EXPECT_EQ(mGame->playerCount(), 2u);

    // Without a game there is nothing to join.
    VornaSaveLoad alone;
    auto* stray = new Player();
    stray->setId(1030);
    // With no game the player is not taken over, so the test still owns it and deletes it below.
    alone.systemAddPlayer(stray);
    EXPECT_EQ(mGame->playerCount(), 2u);
    delete stray;

    VornaSaveLoad joining(mGame.get());
    auto* late = new Player();
    late->setId(1031);
    // The player joins the game as the third one, and findPlayer() returns this same object.
    // Unlike the stray player, it is not deleted by the test.
    joining.systemAddPlayer(late);
    EXPECT_EQ(mGame->playerCount(), 3u);
    EXPECT_EQ(mGame->findPlayer(1031), late);
}

TEST_F(SaveGame, SamplePlayFieldRunsAndRoundTrips)
{
    // The sample playfield: two players, each with one unit of the sample
    // species, started as a game program starts it.
    VornaPlayField sample(nullptr);
    // The path is built from VN_DATA_DIR, so the test needs that variable to point at the data
    // directory.
    ASSERT_TRUE(sample.preLoadPlayField(qEnvironmentVariable("VN_DATA_DIR") + "/vorna/maps/basic2.vpf"));
    QMap<QString, QByteArray> members;
    ASSERT_TRUE(sample.loadFromDiskToFiles(members));
    const QString human = qEnvironmentVariable("VN_DATA_DIR") + "/vorna/themes/species/human/";
    mGame->createCanvas();
    mFirst = addPlayer(1025);
    mSecond = addPlayer(1026);
    // These players are added without a species and receive a real theme from the data directory,
    // each with its own default colour.
    mFirst->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(0)));
    mSecond->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(1)));
    mStarting.setLocalPlayer(mFirst);
    mStarting.setNewGameData(VornaPlayField::streamFiles(members));
    // The game program gives the canvas its map when the start-up assigns it.
    QObject::connect(&mStarting, &VornaStarting::signalAssignMap,
                     [&] { mGame->canvasNonConst()->setMap(mPlayField.map()); });
    ASSERT_TRUE(mStarting.start());
    // A successful start() does not yet mean a running game, so the test waits for that state
    // before reading values.
    ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
    EXPECT_EQ(mFirst->minerals(), 1000u);
    EXPECT_EQ(mSecond->minerals(), 1500u);

    // A few advance calls through the administrator's own messages.
    ASSERT_TRUE(setSpeed(5));
    // Counting is relative to the present value: if 3 calls were already made, the wait ends at 13
    // or more.
    const unsigned int before = mGame->advanceCallsCount();
    ASSERT_TRUE(waitFor([&] { return mGame->advanceCallsCount() >= before + 10; }, 20000));
    // The game is paused before saving, because further advance calls between the save into memory
    // and the save to disk could make the two differ.
    mGame->slotTogglePause();
    ASSERT_TRUE(waitFor([&] { return mGame->gamePaused(); }));

    const QMap<QString, QByteArray> first = save(mFirst);
    EXPECT_EQ(ids(first.value("canvas.xml"), QStringLiteral("Items")), QStringList({"0", "1"}));
    const QDomNodeList items = root(first.value("canvas.xml")).elementsByTagName(QStringLiteral("Item"));
    // Both items must exist before the second one is read by index.
    ASSERT_EQ(items.count(), 2);
    EXPECT_EQ(items.item(1).toElement().attribute(QStringLiteral("x")), QStringLiteral("384"));

    // The package on disk reads back to the same players and items.
    const QString package = QString::fromStdString(mDir.path()) + "/running.vsg";
    ASSERT_TRUE(mGame->saveToFile(package));
    VornaPlayField saved(nullptr);
    ASSERT_TRUE(saved.preLoadPlayField(package));
    QMap<QString, QByteArray> reread;
    ASSERT_TRUE(saved.loadFromDiskToFiles(reread));
    // kgame.xml is not compared, since reading a package raises its Version from 513 to 514.
    for (const QString& member : {"players.xml", "canvas.xml", "map/map.xml"})
        EXPECT_EQ(canonical(root(first.value(member))), canonical(root(reread.value(member))))
            << member.toStdString();
    EXPECT_EQ(reread.value("map/texmap"), first.value("map/texmap"));

    // A new game started from that package saves what the first one saved.
    mGame->quitGame();
    // The old game is quit and brought back to the Init status before the starting object is set
    // again and new players are added.
    mGame->setGameStatus(KGame::Init);
    ASSERT_TRUE(waitFor([&] { return mGame->gameStatus() == KGame::Init; }));
    mGame->setStartingObject(&mStarting);
    // The new players have other network ids than the saved ones, so the package has to be matched
    // by position, not by the ids of the first game.
    mFirst = addPlayer(1027);
    mSecond = addPlayer(1028);
    mFirst->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(0)));
    mSecond->setSpeciesTheme(new SpeciesTheme(human, SpeciesTheme::defaultColors().value(1)));
    mStarting.setLocalPlayer(mFirst);
    mStarting.setNewGameData(VornaPlayField::streamFiles(reread));
    ASSERT_TRUE(mStarting.start());
    ASSERT_TRUE(waitFor([&] { return mGame->isRunning(); }));
    const QMap<QString, QByteArray> second = save(mFirst);
    EXPECT_EQ(canonical(root(first.value("canvas.xml"))), canonical(root(second.value("canvas.xml"))));
    const QDomNodeList firstPlayers = root(first.value("players.xml")).elementsByTagName("Player");
    const QDomNodeList secondPlayers = root(second.value("players.xml")).elementsByTagName("Player");
    ASSERT_EQ(secondPlayers.count(), 2);
    // Only the data handlers are compared, because the root elements differ by design:
    // LocalPlayerId is 1025 in the first save and 1027 in the second.
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(canonical(firstPlayers.item(i).namedItem("DataHandler").toElement()),
                  canonical(secondPlayers.item(i).namedItem("DataHandler").toElement()));
    EXPECT_EQ(root(second.value("players.xml")).attribute(QStringLiteral("LocalPlayerId")), QStringLiteral("1027"));
    // The units leave the canvas while its map still exists.
    mGame->quitGame();
}

} // namespace
