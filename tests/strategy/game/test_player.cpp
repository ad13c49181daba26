// Players, their read-only view and their statistics: unit handler ids, fog
// of war, minimap reports, requirements, the binary and XML forms and the
// game-log block; the fog-aware queries; counters and points.
#include "player.h"
#include "facility.h"
#include "playerio.h"
#include "unitproperties.h"
#include "vnbincoder.h"
#include "vornaitempropertyhandler.h"
#include "vornastatistics.h"

#include "harness/debugcapture.h"
#include "strategy/world/worldfixture.h"

#include <QBuffer>
#include <QDomDocument>
#include <QSignalSpy>
#include <QTextStream>
#include <libkdegamesprivate/kgame/kgameproperty.h>
#include <libkdegamesprivate/kgame/kgamepropertyhandler.h>

namespace {

// The world of the unit tests plus a radar facility (type 5) that supports
// the minimap and a unit type that needs the radar (type 6).
class PlayerWorld : public WorldFixture
{
protected:
    // Both index files are written before makeWorld, so that the species the world uses holds
    // types 5 and 6. The tests below also rely on the shape of this world: 10x10 cells give 100
    // fog bits, and cell (9,0) is water.
    void SetUp() override
    {
        const std::string dir = mXdg.dataDir(1) + "/vorna/themes/species/testers/";
        writeTestFile(dir + "units/radar/index.unit",
                      "[Vorna Unit]\nId=5\nIsFacility=true\nUnitWidth=1\nUnitHeight=1\nHealth=10\n"
                      "SupportMiniMap=true\nConstructionSteps=0\n");
        writeTestFile(dir + "units/scout/index.unit",
                      "[Vorna Unit]\nId=6\nUnitWidth=1\nUnitHeight=1\nHealth=10\nSpeed=1\nRequirements=5\n");
        makeWorld(10, 10, 9);
    }
};

// Handler ids are numbered per player from 1000 in order of creation. The saved UnitPropId is the
// distance from that base: after these two units it would be 2.
TEST_F(PlayerWorld, UnitHandlerIdsCountFromThousand)
{
    Unit* a = unitAt(0, 2, 48, 48);
    Unit* b = unitAt(0, 2, 96, 48);
    EXPECT_NE(a->dataHandler()->id(), b->dataHandler()->id());
    EXPECT_EQ(a->dataHandler()->id(), 1000);
    EXPECT_EQ(b->dataHandler()->id(), 1001);
    EXPECT_EQ(player(0)->mobilesCount(), 2);
    EXPECT_EQ(player(0)->facilitiesCount(), 0);
    // Lookup goes by the unit's own id, not by the handler id, and only a player's own units are
    // found.
    EXPECT_EQ(player(0)->findUnit(b->id()), b);
    EXPECT_EQ(player(1)->findUnit(b->id()), nullptr);
}

// Property ids 258 and 259 are fixed here together with their type, policy and name prefix, so
// renumbering or widening them shows up at once.
TEST_F(PlayerWorld, StocksAre32BitLocalProperties)
{
    Player* p = player(0);
    for (int id : {258, 259}) {
        KGamePropertyBase* prop = p->dataHandler()->find(id);
        ASSERT_NE(prop, nullptr) << id;
        EXPECT_EQ(prop->policy(), KGamePropertyBase::PolicyLocal);
        EXPECT_NE(dynamic_cast<KGameProperty<quint32>*>(prop), nullptr);
    }
    EXPECT_TRUE(p->dataHandler()->propertyName(258).startsWith(QStringLiteral("MineralCost")));
    EXPECT_TRUE(p->dataHandler()->propertyName(259).startsWith(QStringLiteral("OilCost")));
    // 4000000000 lies above the signed 32-bit limit of 2147483647 but below 4294967296, so a stock
    // kept or returned as a signed int would fail here.
    p->setMinerals(4000000000ul);
    p->setOil(7);
    EXPECT_EQ(p->minerals(), 4000000000ul);
    EXPECT_EQ(p->oil(), 7ul);
    // Quitting empties both stocks, whatever they held before.
    p->quitGame(false);
    EXPECT_EQ(p->minerals(), 0ul);
    EXPECT_EQ(p->oil(), 0ul);
}

// A cell's fog bit has the index x + y * width. The test covers the last valid index, 99 for
// (9,9), and one step beyond either end.
TEST_F(PlayerWorld, FogOfWarBitsAndEdges)
{
    Player p;
    p.initMap(mMap.get(), true);
    QSignalSpy unfogged(&p, &Player::signalUnfog);
    EXPECT_EQ(p.isFogged(9, 9), true);
    // A second initMap keeps the bits already there.
    p.initMap(mMap.get(), false);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 10; x++)
            ASSERT_TRUE(p.isFogged(x, y));

    // The last cell of the map is used because an off-by-one in the range check would reject index
    // 99.
    p.unfog(9, 9);
    EXPECT_FALSE(p.isFogged(9, 9));
    ASSERT_EQ(unfogged.count(), 1);
    EXPECT_EQ(unfogged.at(0).at(0).toInt(), 9);
    // Unfogging again still reports.
    p.unfog(9, 9);
    EXPECT_EQ(unfogged.count(), 2);

    DebugCapture capture;
    // (0,10) gives index 0 + 10 * 10 = 100, one past the last bit, and (-1,0) gives -1. Both are
    // logged and leave the fog alone, and the read answers fogged.
    p.unfog(0, 10);
    EXPECT_TRUE(p.isFogged(-1, 0));
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.count(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("x=0,y=10 out of range (100)"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("x=-1,y=0 out of range (100)"))) << lines[1].toStdString();
    // The count is still 2 because an unfog outside the map sends no signal.
    EXPECT_EQ(unfogged.count(), 2);
}

// A player without a map has no fog bits to change. Reading answers fogged, and fog and unfog
// return without a signal or a log line, so calls made before initMap are harmless to the state.
TEST_F(PlayerWorld, WithoutMapEverythingIsFoggedAndNothingChanges)
{
    Player p;
    QSignalSpy fogged(&p, &Player::signalFog);
    QSignalSpy unfogged(&p, &Player::signalUnfog);
    DebugCapture capture;
    EXPECT_TRUE(p.isFogged(0, 0));
    p.fog(0, 0);
    p.unfog(0, 0);
    EXPECT_EQ(fogged.count() + unfogged.count(), 0);
    EXPECT_TRUE(capture.lines().isEmpty());
    // An editor starts with everything visible.
    p.initMap(mMap.get(), false);
    // The false passed to initMap takes effect here because this player had no bits before, unlike
    // a second initMap on the same player.
    EXPECT_FALSE(p.isFogged(3, 3));
    p.fog(3, 3);
    EXPECT_TRUE(p.isFogged(3, 3));
    EXPECT_EQ(fogged.count(), 1);
}

// The minimap is reported when a supporting facility is completed and again when the last one
// goes. Losses in between stay silent, so a display sees one change each way.
TEST_F(PlayerWorld, MinimapGoesWithTheLastSupportingUnit)
{
    Player* p = player(0);
    Unit* radar1 = unitAt(0, 5, 0, 0);
    Unit* radar2 = unitAt(0, 5, 96, 0);
    Unit* tank = unitAt(0, 2, 192, 0);
    QSignalSpy shown(p, &Player::signalShowMiniMap);
    // hasMiniMap is already true here, before facilityCompleted has been called. That call sends
    // the signal; it is not what makes the query true.
    EXPECT_TRUE(p->hasMiniMap());
    p->facilityCompleted(static_cast<Facility*>(radar1));
    ASSERT_EQ(shown.count(), 1);
    EXPECT_TRUE(shown.at(0).at(0).toBool());

    // The tank does not support the minimap and radar2 still stands after radar1, so neither loss
    // may send a signal.
    p->unitDestroyed(tank);
    p->unitDestroyed(radar1);
    EXPECT_EQ(shown.count(), 1);
    p->unitDestroyed(radar2);
    ASSERT_EQ(shown.count(), 2);
    EXPECT_FALSE(shown.at(1).at(0).toBool());
    EXPECT_FALSE(p->hasMiniMap());
    // With the tank and both radars gone the player has no units left, which is what puts it out
    // of the game. The same three calls also fed the loss counters: two facilities and one mobile
    // unit.
    EXPECT_TRUE(p->checkOutOfGame());
    EXPECT_EQ(p->statistics()->lostFacilities(), 2u);
    EXPECT_EQ(p->statistics()->lostMobileUnits(), 1u);

    // Capturing starts only now, so that the counts below cover just the two null calls. Each is
    // logged once and changes nothing else.
    DebugCapture capture;
    p->unitDestroyed(nullptr);
    p->facilityCompleted(nullptr);
    EXPECT_EQ(capture.linesWith(QStringLiteral("Cannot remove NULL unit")).count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL facility")).count(), 1);
}

// Type 6 names type 5 as its requirement, so its answer follows the state of the radar, while type
// 2 can be built from the start.
TEST_F(PlayerWorld, RequirementsAndMissingTypes)
{
    Player* p = player(0);
    EXPECT_TRUE(p->canBuild(2));
    EXPECT_FALSE(p->canBuild(6));
    // The radar counts once its construction is complete.
    auto* radar = static_cast<Facility*>(unitAt(0, 5, 0, 0));
    // Owning the radar is not enough: placed but unfinished, it does not yet meet the requirement.
    EXPECT_FALSE(p->canBuild(6));
    radar->setConstructionStep(radar->constructionSteps());
    EXPECT_TRUE(p->canBuild(6));
    EXPECT_TRUE(p->playerIO()->canBuild(6));

    DebugCapture capture;
    // An unknown type or technology is refused with false instead of failing, and so is any
    // request to a player that has no species theme.
    EXPECT_FALSE(p->canBuild(77));
    EXPECT_FALSE(p->canResearchTech(77));
    Player bare;
    EXPECT_EQ(bare.teamColor(), nullptr);
    EXPECT_FALSE(bare.canBuild(2));
    EXPECT_FALSE(bare.canResearchTech(1));
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL unit properties (VERY EVIL BUG!!)")).count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL theme")).count(), 3);
}

// Two properties of the tank change but the list ends with one entry, so only one of the two
// changes is reported through signalUnitChanged.
TEST_F(PlayerWorld, UnitMessagesAndPropertyChanges)
{
    Unit* tank = unitAt(0, 2, 48, 48);
    QList<Unit*> changed;
    QObject::connect(player(0), &Player::signalUnitChanged, [&](Unit* u) { changed.append(u); });
    tank->setHealth(40);
    tank->setWork(UnitBase::WorkMove);
    EXPECT_EQ(changed, QList<Unit*>{tank});

    DebugCapture capture;
    // Three calls give two lines: message 5 is unknown, message 70 passes silently, and the null
    // property is logged without a signal being needed.
    player(0)->slotNetworkData(5, QByteArray(), 0, player(0));
    player(0)->slotNetworkData(70, QByteArray(), 0, player(0));
    player(0)->slotUnitPropertyChanged(nullptr);
    const QStringList lines = capture.lines();
    ASSERT_EQ(lines.count(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Unknown message 5")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("NULL property")));
}

// A unit is found by its id however its owner's list changed since the last
// search: through the list itself, by a destroyed unit or by a new one.
TEST_F(PlayerWorld, UnitsAreFoundAfterTheirListChanged)
{
    Unit* a = unitAt(0, 2, 48, 48);
    Unit* b = unitAt(0, 2, 96, 48);
    Unit* c = unitAt(0, 2, 144, 48);
    Player* owner = player(0);
    // These searches come first on purpose, so that anything findUnit remembers about positions is
    // out of date once the list changes below.
    EXPECT_EQ(owner->findUnit(b->id()), b);
    EXPECT_EQ(owner->findUnit(c->id()), c);
    // Behind the player's back: b and c move up a place.
    owner->allUnits()->removeAll(a);
    EXPECT_EQ(owner->findUnit(a->id()), nullptr);
    EXPECT_EQ(owner->findUnit(b->id()), b);
    EXPECT_EQ(owner->findUnit(c->id()), c);
    // Putting a back at the front moves b and c down again, so a position remembered from the
    // previous search would be wrong by one in the other direction.
    owner->allUnits()->prepend(a);
    EXPECT_EQ(owner->findUnit(a->id()), a);
    EXPECT_EQ(owner->findUnit(c->id()), c);
    // The id is copied before the delete because b may not be read afterwards.
    const unsigned long bId = b->id();
    delete b;
    // The list goes from a, b, c to a, c and then to a, c, d. Its length is 3 again, so a search
    // that compared lengths alone would miss the change.
    Unit* d = unitAt(0, 2, 192, 48);
    EXPECT_EQ(owner->findUnit(bId), nullptr);
    EXPECT_EQ(owner->findUnit(c->id()), c);
    EXPECT_EQ(owner->findUnit(d->id()), d);
    // With a null player the game searches without regard to the owner; with a player given, only
    // that player's units count.
    EXPECT_EQ(mGame->findUnit(d->id(), nullptr), d);
    EXPECT_EQ(mGame->findUnit(d->id(), player(1)), nullptr);
}

TEST_F(PlayerWorld, EnemiesAreEveryoneElse)
{
    EXPECT_FALSE(player(0)->isEnemy(player(0)));
    EXPECT_TRUE(player(0)->isEnemy(player(1)));
    // A null player is no enemy, so callers get false rather than a crash or a hostile answer.
    EXPECT_FALSE(player(0)->isEnemy(nullptr));
}

// The stream carries the theme identifier, the team colour and the handler counter. The copy
// starts without a theme, so what it shows afterwards can only come from the stream.
TEST_F(PlayerWorld, BinaryStreamRestoresThemeColourAndCounter)
{
    Player* p = player(0);
    unitAt(0, 2, 48, 48);
    unitAt(0, 2, 96, 48);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(p->save(out));
    }
    Player copy;
    QDataStream in(bytes);
    ASSERT_TRUE(copy.load(in));
    ASSERT_NE(copy.speciesTheme(), nullptr);
    EXPECT_EQ(copy.speciesTheme()->identifier(), QStringLiteral("Testers"));
    EXPECT_EQ(*copy.teamColor(), QColor(Qt::red));
    // The counter goes on where the saved player stopped.
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Player"));
    doc.appendChild(e);
    // The counter is read through the XML form, where it appears as UnitPropId. Two units were
    // created before saving, hence 2.
    copy.saveAsXML(e);
    EXPECT_EQ(e.attribute(QStringLiteral("UnitPropId")), QStringLiteral("2"));
}

// Saving without a theme succeeds, and the refusal comes on loading: the null identifier is
// logged, load returns false and the copy stays without a theme.
TEST_F(PlayerWorld, ThemelessSaveIsRefusedOnLoad)
{
    Player bare;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        ASSERT_TRUE(bare.save(out));
    }
    Player copy;
    QDataStream in(bytes);
    DebugCapture capture;
    EXPECT_FALSE(copy.load(in));
    EXPECT_EQ(capture.linesWith(QStringLiteral("NULL species theme identifier")).count(), 1);
    EXPECT_EQ(copy.speciesTheme(), nullptr);
}

// Builds a Players root with one Player child in the caller's document and returns the child. The
// document stays with the caller, as some tests need it later to create replacement text nodes.
QDomElement playerElement(QDomDocument& doc)
{
    QDomElement root = doc.createElement(QStringLiteral("Players"));
    doc.appendChild(root);
    QDomElement e = doc.createElement(QStringLiteral("Player"));
    root.appendChild(e);
    return e;
}

// Player 1 is saved after changes to its stocks, fog, statistics and handler counter, so that each
// part differs from a fresh player and a part that was not restored is noticed.
TEST_F(PlayerWorld, XmlRoundTrip)
{
    Player* second = player(1);
    second->setMinerals(1234);
    second->setOil(56);
    second->unfog(2, 3);
    second->statistics()->increaseShots();
    second->statistics()->addLostMobileUnit();
    unitAt(1, 2, 48, 48);

    QDomDocument doc;
    QDomElement e = playerElement(doc);
    ASSERT_TRUE(second->saveAsXML(e));
    EXPECT_EQ(e.attribute(QStringLiteral("Id")), QStringLiteral("1"));
    EXPECT_EQ(e.attribute(QStringLiteral("SpeciesTheme")), QStringLiteral("Testers"));
    EXPECT_EQ(e.attribute(QStringLiteral("TeamColor")), QString::number(QColor(Qt::blue).rgb()));
    EXPECT_EQ(e.attribute(QStringLiteral("UnitPropId")), QStringLiteral("1"));
    EXPECT_FALSE(e.namedItem(QStringLiteral("DataHandler")).isNull());
    const QString fogText = e.namedItem(QStringLiteral("Fogged")).toElement().text();
    // The decoded text has one bit for each cell of the 10x10 map.
    EXPECT_EQ(VnBinCoder::toBinary(fogText).size(), 100);

    Player copy;
    // The map is set before loading because the loaded fog is checked against the map's size.
    copy.initMap(mMap.get());
    ASSERT_TRUE(copy.loadFromXML(e));
    EXPECT_EQ(copy.minerals(), 1234ul);
    EXPECT_EQ(copy.oil(), 56ul);
    EXPECT_FALSE(copy.isFogged(2, 3));
    EXPECT_TRUE(copy.isFogged(9, 9));
    EXPECT_EQ(copy.statistics()->shots(), 1u);
    // The points come from the one lost mobile unit, which costs 2. The shot adds nothing.
    EXPECT_EQ(copy.statistics()->points(), -2);
    // The numbering of unit handlers goes on.
    auto* theme = new SpeciesTheme(mSpeciesDir, QColor(Qt::green));
    // The unit configurations are read before the theme is handed over, since creating a unit of
    // type 2 below needs its properties.
    theme->readUnitConfigs(false);
    copy.setSpeciesTheme(theme);
    Unit* u = static_cast<Unit*>(
        mCanvas->createNewItem(202, &copy, ItemType(2), VnVector3(200, 200, 0)));
    ASSERT_NE(u, nullptr);
    // The loaded counter is 1, so the next unit gets 1000 + 1. A counter that began again would
    // give 1000, an id the saved unit already used.
    EXPECT_EQ(u->dataHandler()->id(), 1001);
    // The unit belongs to the local player copy, so it is removed before that player goes out of
    // scope.
    delete u;
}

// The counter, the fog and the statistics may be missing. Loading then succeeds and leaves what
// the player already has, unlike a part that is present but unreadable.
TEST_F(PlayerWorld, XmlWithoutOptionalPartsKeepsState)
{
    QDomDocument doc;
    QDomElement e = playerElement(doc);
    ASSERT_TRUE(player(0)->saveAsXML(e));
    e.removeAttribute(QStringLiteral("UnitPropId"));
    e.removeChild(e.namedItem(QStringLiteral("Fogged")));
    e.removeChild(e.namedItem(QStringLiteral("Statistics")));

    Player copy;
    copy.initMap(mMap.get());
    // The copy gets a clear cell and a shot of its own, which would be lost if a missing part were
    // treated as a reset.
    copy.unfog(1, 1);
    copy.statistics()->increaseShots();
    EXPECT_TRUE(copy.loadFromXML(e));
    EXPECT_FALSE(copy.isFogged(1, 1));
    EXPECT_EQ(copy.statistics()->shots(), 1u);
}

// A fog of the wrong size makes loadFromXML return false, but the bits are taken over all the
// same. A caller that gets false must not assume an unchanged player.
TEST_F(PlayerWorld, XmlFogOfWrongSizeIsKeptButFails)
{
    QDomDocument doc;
    QDomElement e = playerElement(doc);
    ASSERT_TRUE(player(0)->saveAsXML(e));
    QDomElement fogged = e.namedItem(QStringLiteral("Fogged")).toElement();
    fogged.removeChild(fogged.firstChild());
    fogged.appendChild(doc.createTextNode(VnBinCoder::bitArrayToString(QBitArray(50, false))));

    Player copy;
    copy.initMap(mMap.get());
    DebugCapture capture;
    EXPECT_FALSE(copy.loadFromXML(e));
    EXPECT_EQ(capture.linesWith(QStringLiteral("fog of war loaded: 50 map size: 10x10")).count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("loading fog of war failed")).count(), 1);
    // Cell (0,0) is clear because the 50 bits, all false, have replaced the fog.
    EXPECT_FALSE(copy.isFogged(0, 0));
}

// A fog text cut short loads: the cells its data still holds as saved, the
// last ones clear.
TEST_F(PlayerWorld, XmlFogCutShortLoadsWithClearCellsAtTheEnd)
{
    // The null map drops the old bits. Without this step the next initMap would keep them, and
    // cells cleared earlier could stay clear.
    player(0)->initMap(nullptr);
    player(0)->initMap(mMap.get(), true);
    player(0)->unfog(2, 3);
    QDomDocument doc;
    QDomElement e = playerElement(doc);
    ASSERT_TRUE(player(0)->saveAsXML(e));
    QDomElement fogged = e.namedItem(QStringLiteral("Fogged")).toElement();
    const QString text = fogged.text();
    for (int cut : {1, 2, 10}) {
        SCOPED_TRACE(cut);
        // Each round replaces the text node and cuts from the full text, not from the previous
        // round's result, so the cuts do not add up.
        fogged.removeChild(fogged.firstChild());
        fogged.appendChild(doc.createTextNode(text.left(text.length() - cut)));
        Player copy;
        copy.initMap(mMap.get());
        DebugCapture capture;
        EXPECT_TRUE(copy.loadFromXML(e));
        EXPECT_TRUE(capture.linesWith("fog").isEmpty()) << capture.lines().join('\n').toStdString();
        // 93 cells survive a cut of 10 characters, 99 of 2, all of 1.
        const int kept = cut == 10 ? 93 : cut == 2 ? 99 : 100;
        for (int i = 0; i < 100; i++) {
            // Bit 32 is cell (2,3), the only one unfogged before saving. Any other cell must be
            // fogged if its bit survived; with a cut of 10, bits 93 to 99 must read clear.
            const bool saved = i != 2 + 3 * 10;
            EXPECT_EQ(copy.isFogged(i % 10, i / 10), saved && i < kept) << i;
        }
    }
}

// Both parts may be absent, as shown above, but a part that is there and cannot be read makes the
// load fail: a counter that is not a number, or a Fogged tag without text.
TEST_F(PlayerWorld, XmlBadCounterAndEmptyFog)
{
    struct Case {
        const char* what;
        std::function<void(QDomDocument&, QDomElement&)> change;
        const char* error;
    };
    const Case cases[] = {
        {"counter", [](QDomDocument&, QDomElement& e) { e.setAttribute(QStringLiteral("UnitPropId"), "x"); },
         "Invalid UnitPropId value"},
        {"empty fog",
         [](QDomDocument&, QDomElement& e) {
             QDomElement f = e.namedItem(QStringLiteral("Fogged")).toElement();
             f.removeChild(f.firstChild());
         },
         "no content for Fogged tag found"},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        QDomElement e = playerElement(doc);
        ASSERT_TRUE(player(0)->saveAsXML(e));
        // The change is made to a freshly saved element, so each case has exactly one fault and
        // its message can be matched alone.
        c.change(doc, e);
        Player copy;
        copy.initMap(mMap.get(), false);
        DebugCapture capture;
        EXPECT_FALSE(copy.loadFromXML(e)) << c.what;
        EXPECT_EQ(capture.linesWith(QString::fromLatin1(c.error)).count(), 1) << c.what;
    }
}

// The block starts with the player's id, then minerals and oil, then the number of mobile units
// and facilities. Units follow, and an empty line closes it.
TEST_F(PlayerWorld, GameLogOfPlayerWithoutUnits)
{
    Player* p = player(1);
    p->setMinerals(10);
    p->setOil(20);
    QString text;
    QTextStream log(&text);
    p->writeGameLog(log);
    log.flush();
    EXPECT_EQ(text, QStringLiteral("Player: %1\n10 20\n0 0\n\n").arg(p->id()));

    unitAt(1, 2, 48, 96);
    // The stream goes on appending to the same string, so it is emptied to look at the second
    // block alone.
    text.clear();
    p->writeGameLog(log);
    log.flush();
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.count(), 4);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Unit: "))) << lines[3].toStdString();
    // One tank gives "1 0", which shows that mobile units are counted before facilities.
    EXPECT_EQ(lines[2], QStringLiteral("1 0"));
}

// PlayerIO

TEST_F(PlayerWorld, ItemWithOnlyItsLastCellUnfoggedIsVisible)
{
    // The factory covers four cells. One unfogged cell is enough to see it, and choosing the last
    // catches a check that looks only at the first.
    Unit* factory = unitAt(0, 1, 0, 0);
    ASSERT_EQ(factory->cells()->count(), 4);
    PlayerIO* viewer = player(1)->playerIO();
    EXPECT_FALSE(viewer->canSee(factory));
    const Cell* last = factory->cells()->last();
    player(1)->unfog(last->x(), last->y());
    EXPECT_TRUE(viewer->canSee(factory));
    // Null arguments give the cautious answer: a null item is not visible, a null cell is fogged
    // and a null unit is not an enemy.
    EXPECT_FALSE(viewer->canSee(nullptr));
    EXPECT_TRUE(viewer->isFogged(static_cast<const Cell*>(nullptr)));
    EXPECT_TRUE(player(0)->playerIO()->ownsUnit(factory));
    EXPECT_FALSE(viewer->ownsUnit(factory));
    EXPECT_TRUE(viewer->isEnemyUnit(factory));
    EXPECT_FALSE(viewer->isEnemyUnit(nullptr));
}

// Without units the answer is (0,0) and a log line, so that value alone does not prove a base
// exists there.
TEST_F(PlayerWorld, HomeBaseIsTheFirstUnitsCell)
{
    DebugCapture capture;
    EXPECT_EQ(player(0)->playerIO()->homeBase(), QPoint(0, 0));
    EXPECT_EQ(capture.linesWith(QStringLiteral("cannot find a unit for localplayer")).count(), 1);
    unitAt(0, 2, 100.5f, 47.9f);
    unitAt(0, 2, 300, 300);
    // Cells are 48 wide and the fraction is cut off: 100.5 / 48 gives 2 and 47.9 / 48 gives 0. The
    // second unit, at (300,300), has no influence.
    EXPECT_EQ(player(0)->playerIO()->homeBase(), QPoint(2, 0));
}

TEST_F(PlayerWorld, UnitsAtCellsSkipsNullAndFoggedAndListsOnce)
{
    // Only row 0 is unfogged for the viewer, so the factory is seen through (0,0) and (1,0) while
    // (0,1) stays fogged.
    Unit* factory = unitAt(0, 1, 0, 0); // cells (0,0) (1,0) (0,1) (1,1)
    Unit* tank = unitAt(0, 2, 192, 0);  // cell (4,0)
    Player* viewer = player(1);
    for (int x = 0; x < 5; x++)
        viewer->unfog(x, 0);
    QVector<Cell*> cells{mMap->cell(0, 0), mMap->cell(1, 0), mMap->cell(0, 1), nullptr, mMap->cell(4, 0),
                         mMap->cell(5, 5)};
    DebugCapture capture;
    VnItemList* list = viewer->playerIO()->unitsAtCells(&cells);
    ASSERT_NE(list, nullptr);
    // The factory appears once although two of its visible cells are given, and the order follows
    // the cells passed in.
    EXPECT_EQ(*list, (QList<VornaItem*>{factory, tank}));
    const QStringList errors = capture.linesWith(QStringLiteral("invalid cell at "));
    // Only the null entry at index 3 is logged. Fogged cells such as (0,1) and (5,5) are skipped
    // silently, as they are normal input.
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("invalid cell at 3")));
    QVector<Cell*> none;
    EXPECT_TRUE(viewer->playerIO()->unitsAtCells(&none)->isEmpty());
}

// On a fogged cell the caller's default comes back whatever the terrain is, so the answer reveals
// nothing the player cannot see. A null unit or cell gives the default too.
TEST_F(PlayerWorld, CanGoGivesTheDefaultOnFoggedCells)
{
    Player* viewer = player(1);
    PlayerIO* io = viewer->playerIO();
    const UnitProperties* tank = viewer->unitProperties(2);
    Cell* water = mMap->cell(9, 0);
    Cell* land = mMap->cell(0, 0);
    for (bool def : {true, false}) {
        EXPECT_EQ(io->canGo(tank, water, def), def);
        EXPECT_EQ(io->canGo(tank, land, def), def);
        EXPECT_EQ(io->canGo(static_cast<const Unit*>(nullptr), land, def), def);
        EXPECT_EQ(io->canGo(tank, nullptr, def), def);
    }
    viewer->unfog(9, 0);
    viewer->unfog(0, 0);
    // Each default is the opposite of the right answer, so a call that still returned it would
    // fail.
    EXPECT_FALSE(io->canGo(tank, water, true));
    EXPECT_TRUE(io->canGo(tank, land, false));
}

// A null cell has two possible causes, and hasMap tells them apart: false means there is no map,
// true means the cell is hidden from the player.
TEST_F(PlayerWorld, ValidCellsAndCellLookup)
{
    Player bare;
    bool hasMap = true;
    EXPECT_EQ(bare.playerIO()->cell(0, 0, &hasMap), nullptr);
    EXPECT_FALSE(hasMap);
    EXPECT_FALSE(bare.playerIO()->isValidCell(0, 0));

    PlayerIO* io = player(1)->playerIO();
    // Validity is a matter of range alone: (0,0) is still fogged here and yet valid, while x = 10
    // is one past the last column.
    EXPECT_TRUE(io->isValidCell(0, 0));
    EXPECT_FALSE(io->isValidCell(10, 0));
    EXPECT_EQ(io->cell(1, 1, &hasMap), nullptr);
    EXPECT_TRUE(hasMap);
    player(1)->unfog(1, 1);
    EXPECT_EQ(io->cell(1, 1), mMap->cell(1, 1));
}

// Statistics

TEST(VornaStatistics, PointsOfKillsLossesAndRefining)
{
    Player me;
    VornaStatistics s;
    EXPECT_EQ(s.points(), 0);

    // Destroying needs only the owner; a null unit counts as an enemy one.
    s.addDestroyedMobileUnit(nullptr, &me);
    s.addDestroyedFacility(nullptr, &me);
    // The two kills together give 7, and the lost mobile unit then takes 2 away.
    EXPECT_EQ(s.points(), 7);
    s.addLostMobileUnit();
    EXPECT_EQ(s.points(), 5);

    VornaStatistics produced;
    produced.addProducedFacility();
    produced.addLostFacility();
    EXPECT_EQ(produced.points(), 5);

    // Minerals and oil are divided by 10 separately and rounded down: 25 and 9 give 2 + 0 = 2,
    // where their sum of 34 would give 3.
    const struct {
        quint32 minerals, oil;
        qint32 points;
    } refined[] = {{25, 9, 2}, {10, 0, 1}, {19, 0, 1}, {0, 0, 0}, {100, 100, 20}};
    for (const auto& r : refined) {
        VornaStatistics t;
        t.increaseRefinedMinerals(r.minerals);
        t.increaseRefinedOil(r.oil);
        EXPECT_EQ(t.points(), r.points) << r.minerals << " " << r.oil;
    }
}

// The two enemy kills give 7 and the own tank costs 2, which leaves 5. Own losses by own fire have
// a separate counter, so destroyedMobileUnits stays at 1.
TEST_F(PlayerWorld, DestroyingOwnUnitsCosts)
{
    Unit* enemyTank = unitAt(1, 2, 48, 48);
    Unit* enemyFactory = unitAt(1, 1, 192, 192);
    Unit* ownTank = unitAt(0, 2, 96, 96);
    VornaStatistics s;
    s.addDestroyedMobileUnit(enemyTank, player(0));
    s.addDestroyedFacility(enemyFactory, player(0));
    s.addDestroyedMobileUnit(ownTank, player(0));
    EXPECT_EQ(s.points(), 5);
    EXPECT_EQ(s.destroyedMobileUnits(), 1u);
    EXPECT_EQ(s.destroyedFacilities(), 1u);
    EXPECT_EQ(s.destroyedOwnMobileUnits(), 1u);
}

TEST(VornaStatistics, XmlRoundTripWithNegativePoints)
{
    VornaStatistics s;
    s.increaseShots();
    s.increaseMinedMinerals(3);
    s.increaseMinedOil(4);
    s.increaseRefinedMinerals(5);
    s.increaseRefinedOil(6);
    s.addProducedMobileUnit();
    // Enough facilities are lost to push the points below zero, which checks that they are written
    // and read as a signed number.
    for (int i = 0; i < 5; i++)
        s.addLostFacility();
    ASSERT_LT(s.points(), 0);

    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Statistics"));
    doc.appendChild(e);
    s.saveAsXML(e);
    EXPECT_EQ(e.childNodes().count(), 14);
    // Refining adds nothing to this total, as 5 and 6 are each below 10.
    EXPECT_EQ(e.firstChildElement(QStringLiteral("Points")).text(), QStringLiteral("-20"));
    EXPECT_EQ(e.firstChildElement().tagName(), QStringLiteral("Shots"));

    VornaStatistics t;
    t.loadFromXML(e);
    EXPECT_EQ(t.points(), s.points());
    EXPECT_EQ(t.shots(), 1u);
    EXPECT_EQ(t.minedMinerals(), 3u);
    EXPECT_EQ(t.minedOil(), 4u);
    EXPECT_EQ(t.refinedMinerals(), 5u);
    EXPECT_EQ(t.refinedOil(), 6u);
    EXPECT_EQ(t.producedMobileUnits(), 1u);
    EXPECT_EQ(t.lostFacilities(), 5u);
}

// The target starts with values of its own, so the three outcomes differ: a missing tag keeps the
// value, an unreadable one sets it to 0, and a valid one replaces it.
TEST(VornaStatistics, MissingAndNonNumericTags)
{
    VornaStatistics s;
    s.increaseShots();
    s.increaseMinedOil(9);
    s.increaseMinedMinerals(2);
    QDomDocument doc;
    QDomElement e = doc.createElement(QStringLiteral("Statistics"));
    doc.appendChild(e);
    VornaStatistics source;
    source.increaseMinedMinerals(7);
    source.saveAsXML(e);
    e.removeChild(e.namedItem(QStringLiteral("Shots")));
    QDomElement oil = e.firstChildElement(QStringLiteral("MinedOil"));
    oil.removeChild(oil.firstChild());
    oil.appendChild(doc.createTextNode(QStringLiteral("lots")));

    DebugCapture capture;
    s.loadFromXML(e);
    EXPECT_EQ(s.shots(), 1u);
    EXPECT_EQ(s.minedOil(), 0u);
    // The loaded 7 replaces the earlier 2; adding them would give 9.
    EXPECT_EQ(s.minedMinerals(), 7u);
    EXPECT_EQ(capture.linesWith(QStringLiteral("null element for tag: Shots")).count(), 1);
    EXPECT_EQ(capture.linesWith(QStringLiteral("Value for MinedOil is not a valid number")).count(), 1);
}

} // namespace
