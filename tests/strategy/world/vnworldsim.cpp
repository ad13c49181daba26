// Headless world simulation for tests: reads a short scenario, runs advance
// calls on a canvas and writes every item's state. Scenario lines:
//   species <dir>                 the species every player plays
//   map <width> <height>          land everywhere
//   water <column>                that column of cells is water
//   players <n>
//   unit <player> <type> <cellx> <celly>
//   move <unit id> <cellx> <celly>  a move order to that cell
//   attack <unit id> <target id>
//   follow <unit id> <target id>
//   stop <unit id>
//   fire <unit id> <target id>    every ready weapon that can hit it fires
//   produce <factory id> <type>   a unit type queued (costs are not charged)
//   harvest <unit id> <cellx> <celly>  a harvester sent to mine that cell
//   bomb <unit id> <weapon id> <cellx> <celly>
//   mine <unit id> <weapon id>
//   advance <calls>
//   explosion <x> <y> <damage> <range> <attacker player or -1>
//   save <file> | load <file>     the players and the canvas document
//   dump                          the items, by id, with the units' waypoints
//   standing                      each player's units and whether it is out of the game
// Unit types with a model file get their weapons and plugins, as in a game;
// the species' objects give debris its model.
#include "bombingplugin.h"
#include "cell.h"
#include "harvesterplugin.h"
#include "miningplugin.h"
#include "mobileunit.h"
#include "player.h"
#include "productionplugin.h"
#include "speciesdata.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "vnglobal.h"
#include "vnitemlist.h"
#include "vorna.h"
#include "vornacanvas.h"
#include "vornacanvasstatistics.h"
#include "vornamap.h"
#include "vornashot.h"
#include "vornaweapon.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Collects what the scenario lines set up and owns the running game. The species, map and water
// lines only store values here; the players line then calls makeMap, which builds game, canvas and
// map from them. So those three lines have to stand before players, and a water line after it
// changes nothing.
struct Simulation {
    QString species;
    std::unique_ptr<Vorna> game;
    std::unique_ptr<VornaMap> map;
    // Borrowed from game, which hands it out in makeMap. It stays null until the players line has
    // run, and main tests it before carrying out orders, saves or dumps.
    VornaCanvas* canvas = nullptr;
    int width = 0;
    int height = 0;
    // No column has the number -1, so without a water line the whole map is land.
    int water = -1;

    // Builds the game and its canvas first, then the map from the stored size, and joins the two
    // at the end. False means that the map refused the size; the caller then gives up on the
    // players line.
    bool makeMap()
    {
        game = std::make_unique<Vorna>();
        game->createCanvas();
        canvas = game->canvasNonConst();
        map = std::make_unique<VornaMap>();
        if (!map->loadMapGeo(width, height))
            return false;
        map->createCells();
        map->loadHeightMapImage(QByteArray());
        for (int x = 0; x < width; x++) {
            // The two amounts are opposites: with "water 16" the cells of column 16 get 0 and 255,
            // the other columns 255 and 0.
            for (int y = 0; y < height; y++)
                map->cell(x, y)->makeCell(x == water ? 0 : 255, x == water ? 255 : 0);
        }
        // The canvas gets a plain pointer while this struct keeps the ownership, so the map has to
        // outlive the game.
        canvas->setMap(map.get());
        return true;
    }

    // Writes one line per item, its fields parted by single blanks. The tests pick words by index:
    // 0 id, 1 kind, 2 to 4 position, 5 rotation, then for units 7 health, 9 work, 11 advance work
    // and 13 the waypoint count. A new field in the middle would shift them all.
    void dump(QTextStream& out)
    {
        // Sorts a copy, which leaves the canvas's own list in its order. Going by id keeps the
        // text comparable between runs whatever that order is.
        QList<VornaItem*> items = *canvas->allItems();
        std::sort(items.begin(), items.end(), [](VornaItem* a, VornaItem* b) { return a->id() < b->id(); });
        for (VornaItem* item : items) {
            out << item->id() << ' ' << item->rtti() << ' ' << QString::number(item->x(), 'f', 3) << ' '
                << QString::number(item->y(), 'f', 3) << ' ' << QString::number(item->z(), 'f', 3) << ' '
                << QString::number(item->rotation(), 'f', 3);
            // Units are created with the kind 200 + type, so a tank of type 2 shows as 202.
            // Whatever lies at 199 or below is cast to a shot without a check; a further kind of
            // item in that range would need a branch of its own.
            if (item->rtti() > 199) {
                auto* u = static_cast<Unit*>(item);
                out << " health " << u->health() << " work " << u->work() << " advancework " << u->advanceWork();
                out << " waypoints " << u->waypointCount();
                for (const QPoint& p : u->waypointList())
                    out << ' ' << p.x() << ',' << p.y();
            } else {
                out << " active " << (static_cast<VornaShot*>(item)->isActive() ? 1 : 0);
            }
            out << '\n';
        }
        // The tests cut the output into dumps at this line, so it has to come last and keep its
        // leading word "items".
        out << "items " << canvas->allItemsCount() << " destroyed " << canvas->destroyedUnits().count()
            << " particles " << canvas->particleSystemsCount() << '\n';
    }

    // Numbers the players from 0 by their place in the game's list, as the unit and explosion
    // lines do, not by their ids, which start at 1.
    void dumpStanding(QTextStream& out)
    {
        const QList<Player*> players = game->players();
        for (int i = 0; i < players.count(); i++)
            out << "player " << i << " units " << players.at(i)->allUnits()->count() << " out "
                << (players.at(i)->isOutOfGame() ? 1 : 0) << '\n';
    }

    // The items go first, while game and map still exist. The two resets spell out the order
    // because members are destroyed in reverse order of declaration, which would free the map
    // before the game whose canvas points to it.
    ~Simulation()
    {
        if (canvas) {
            canvas->deleteItems();
            // Takes the first item afresh on each pass, since deleting an item is expected to
            // remove it from this list; the loop ends on that alone.
            while (!canvas->allItems()->isEmpty())
                delete canvas->allItems()->first();
        }
        game.reset();
        map.reset();
    }
};

// Returns the exit code 1, so that main can report and leave in one statement. The tests look for
// the program name in front of the text.
int fail(const QString& text)
{
    fprintf(stderr, "vnworldsim: %s\n", qPrintable(text));
    return 1;
}

} // namespace

// Carries out each scenario line as soon as it is read. A bad line ends the run with exit code 1,
// after the lines above it have already taken effect.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Static, so it outlives main's locals, among them sim and the items its destructor deletes.
    static VnGlobalObject<VnItemListHandler> handler(GlobalItemListHandler, true);
    VnGlobal::mVnGlobal->initGlobalObjects();
    if (argc != 2)
        return fail(QStringLiteral("usage: vnworldsim <scenario>"));
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(file.fileName()));
    QTextStream out(stdout);
    Simulation sim;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Counted before blank and comment lines are skipped, so that messages give the line's
        // place in the file.
        lineNumber++;
        // Runs of blanks and tabs count as one separator. A path with a blank in it falls into two
        // words and fails the word counts of species, save and load.
        const QStringList w = QString::fromUtf8(file.readLine()).simplified().split(' ', Qt::SkipEmptyParts);
        if (w.isEmpty() || w[0].startsWith('#'))
            continue;
        // Reads word i; a missing word gives 0 and clears ok. A word that parses sets ok back to
        // true, so a later good word would hide an earlier bad one. That is why callers stop
        // reading once ok is false: in "bomb 4 1 x 4" the x fails and the last 4 is not read.
        auto number = [&](int i, bool* ok) { return i < w.count() ? w[i].toFloat(ok) : (*ok = false, 0.0f); };
        bool ok = true;
        const QString bad = QStringLiteral("line %1: bad %2").arg(lineNumber).arg(w[0]);
        if (w[0] == "species" && w.count() == 2) {
            sim.species = w[1];
        } else if (w[0] == "map") {
            sim.width = int(number(1, &ok));
            if (ok)
                sim.height = int(number(2, &ok));
            if (!ok)
                return fail(bad);
        } else if (w[0] == "water") {
            sim.water = int(number(1, &ok));
            if (!ok)
                return fail(bad);
        } else if (w[0] == "players") {
            const int n = int(number(1, &ok));
            // makeMap stands last in the chain, so nothing is built unless the count is within 1
            // to 8 and a species is known.
            if (!ok || n < 1 || n > 8 || sim.species.isEmpty() || !sim.makeMap())
                return fail(bad);
            for (int i = 0; i < n; i++) {
                auto* p = new Player();
                auto* theme = new SpeciesTheme(sim.species, SpeciesTheme::defaultColors().value(i));
                theme->loadObjects();
                theme->readUnitConfigs(false);
                for (const UnitProperties* prop : theme->allUnits()) {
                    if (QFileInfo::exists(prop->unitPath() + SpeciesData::unitModelFile()))
                        theme->loadUnitModel(prop);
                }
                p->setSpeciesTheme(theme);
                p->initMap(sim.map.get());
                // Ids start at 1: the scenario's player 0 has the id 1. The load line writes these
                // ids into the saved items.
                p->setId(quint32(i + 1));
                sim.game->systemAddPlayer(p);
            }
        } else if (w[0] == "unit" && sim.canvas) {
            const int player = int(number(1, &ok));
            const unsigned long type = ok ? (unsigned long)number(2, &ok) : 0;
            const float cx = ok ? number(3, &ok) : 0;
            const float cy = ok ? number(4, &ok) : 0;
            // at() needs a valid index, so the player is checked here before the list is used.
            if (!ok || player < 0 || player >= sim.game->players().count())
                return fail(bad);
            // A cell is 48 units wide and the position is the cell's corner: cell 2, 3 becomes 96,
            // 144.
            VornaItem* item = sim.canvas->createNewItem(200 + int(type), sim.game->players().at(player),
                                                        ItemType(type), VnVector3(cx * 48, cy * 48, 0));
            if (!item)
                return fail(QStringLiteral("line %1: unit not created").arg(lineNumber));
        } else if ((w[0] == "move" || w[0] == "attack" || w[0] == "follow" || w[0] == "stop") && sim.canvas) {
            Unit* unit = sim.game->findUnit((unsigned long)number(1, &ok), nullptr);
            if (!ok || !unit)
                return fail(bad);
            if (w[0] == "move") {
                const float cx = number(2, &ok);
                const float cy = ok ? number(3, &ok) : 0;
                if (!ok)
                    return fail(bad);
                // The same corner rule as for new units: "move 1 8 3" aims at 384, 144, and there
                // the test expects the tank to stand.
                unit->moveTo(QPoint(int(cx * 48), int(cy * 48)), false);
            } else if (w[0] == "stop") {
                unit->stopAttacking();
            } else {
                Unit* target = sim.game->findUnit((unsigned long)number(2, &ok), nullptr);
                if (!ok || !target)
                    return fail(bad);
                // The target is set before the work, so that it is in place when attacking or
                // following begins. The two orders differ in the work alone.
                unit->setTarget(target);
                unit->setWork(w[0] == "attack" ? UnitBase::WorkAttack : UnitBase::WorkFollow);
            }
        } else if ((w[0] == "fire" || w[0] == "produce" || w[0] == "harvest" || w[0] == "bomb" || w[0] == "mine") &&
                   sim.canvas) {
            Unit* unit = sim.game->findUnit((unsigned long)number(1, &ok), nullptr);
            if (!ok || !unit)
                return fail(bad);
            // Two kinds of failure are kept apart: "bad" for words that cannot be read or ids that
            // match no unit, "cannot" for a unit unable to do the task. "fire 2 99" is bad, while
            // "fire 5 3" is refused because the harvester has no weapons.
            const QString refused = QStringLiteral("line %1: unit %2 cannot %3").arg(lineNumber).arg(unit->id()).arg(w[0]);
            if (w[0] == "fire") {
                Unit* target = sim.game->findUnit((unsigned long)number(2, &ok), nullptr);
                if (!ok || !target)
                    return fail(bad);
                if (!unit->hasWeapons())
                    return fail(refused);
                // What shootAt achieves is not looked at, so a weapon that holds its fire brings
                // no message.
                for (VornaWeapon* weapon : unit->weapons())
                    unit->shootAt(weapon, target);
            } else if (w[0] == "produce") {
                const unsigned long type = (unsigned long)number(2, &ok);
                if (!ok)
                    return fail(bad);
                auto* production = static_cast<ProductionPlugin*>(unit->plugin(UnitPlugin::Production));
                // A missing plugin and a declined order share one message: the tank in "produce 2
                // 2" has no production, the factory in "produce 1 3" is still being built.
                if (!production || !production->addProduction(ProductionPlugin::ProduceUnit, type))
                    return fail(refused);
            } else if (w[0] == "harvest") {
                const float cx = number(2, &ok);
                const float cy = ok ? number(3, &ok) : 0;
                if (!ok)
                    return fail(bad);
                auto* harvester = static_cast<HarvesterPlugin*>(unit->plugin(UnitPlugin::Harvester));
                if (!harvester)
                    return fail(refused);
                harvester->mineAt(QPoint(int(cx * 48), int(cy * 48)));
            } else if (w[0] == "bomb") {
                const int weapon = int(number(2, &ok));
                const float cx = ok ? number(3, &ok) : 0;
                const float cy = ok ? number(4, &ok) : 0;
                if (!ok)
                    return fail(bad);
                auto* bombing = static_cast<BombingPlugin*>(unit->plugin(UnitPlugin::Bombing));
                if (!bombing)
                    return fail(refused);
                // Bombs aim at the middle of the cell, unlike moves and harvests: cell 5, 12 gives
                // 264, 600.
                bombing->bomb(weapon, cx * 48 + 24, cy * 48 + 24);
            } else {
                const int weapon = int(number(2, &ok));
                if (!ok)
                    return fail(bad);
                auto* mining = static_cast<MiningPlugin*>(unit->plugin(UnitPlugin::Mining));
                if (!mining)
                    return fail(refused);
                mining->mine(weapon);
            }
        } else if (w[0] == "advance" && sim.canvas) {
            const int n = int(number(1, &ok));
            // Zero is accepted and runs no call.
            if (!ok || n < 0)
                return fail(bad);
            for (int i = 0; i < n; i++) {
                sim.game->advance();
                // Query results go between advance calls, as in a game.
                QCoreApplication::processEvents();
            }
        } else if (w[0] == "explosion" && sim.canvas) {
            // Position is in canvas units, not cells: 984 is 20 * 48 + 24, the middle of cell 20.
            const float x = number(1, &ok);
            const float y = ok ? number(2, &ok) : 0;
            const long damage = ok ? long(number(3, &ok)) : 0;
            const float range = ok ? number(4, &ok) : 0;
            const int attacker = ok ? int(number(5, &ok)) : -1;
            if (!ok)
                return fail(bad);
            // The last radius is half the range, so a range of 2 passes 2 and 1. value() yields
            // null for an index beyond the players, which then counts as no attacker, like -1.
            sim.canvas->explosion(VnVector3(x, y, 0), damage, range, range / 2,
                                  attacker >= 0 ? sim.game->players().value(attacker) : nullptr);
        } else if (w[0] == "save" && w.count() == 2 && sim.canvas) {
            // The players (their fog of war steers paths) and the canvas,
            // as a saved game keeps them.
            QDomDocument doc;
            // The tree is Game with Players and Canvas below it. The load line finds its parts by
            // these names, and players by their order, so both ends have to change together.
            QDomElement game = doc.createElement(QStringLiteral("Game"));
            doc.appendChild(game);
            QDomElement players = doc.createElement(QStringLiteral("Players"));
            game.appendChild(players);
            for (Player* p : sim.game->players()) {
                QDomElement player = doc.createElement(QStringLiteral("Player"));
                players.appendChild(player);
                if (!p->saveAsXML(player))
                    return fail(bad);
            }
            QDomElement root = doc.createElement(QStringLiteral("Canvas"));
            game.appendChild(root);
            if (!sim.canvas->saveAsXML(root))
                return fail(bad);
            // Opened only after players and canvas have been written to the document, so a failure
            // there leaves an existing file as it was.
            QFile f(w[1]);
            if (!f.open(QIODevice::WriteOnly))
                return fail(QStringLiteral("cannot write %1").arg(w[1]));
            f.write(doc.toByteArray());
        } else if (w[0] == "load" && w.count() == 2 && sim.canvas) {
            QFile f(w[1]);
            QDomDocument doc;
            if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
                return fail(QStringLiteral("cannot read %1").arg(w[1]));
            const QDomNodeList players = doc.elementsByTagName(QStringLiteral("Player"));
            for (int i = 0; i < players.count(); i++) {
                // Saved players are matched by position. A document with more players than the
                // scenario set up is refused, since value() gives null for the surplus ones.
                Player* p = sim.game->players().value(i);
                if (!p || !p->loadFromXML(players.item(i).toElement()))
                    return fail(bad);
            }
            // Gives the i-th Items element the id of the i-th player of this game, before the
            // canvas reads the document. QDom elements are handles to shared data, so the
            // attribute set on a temporary lands in doc itself.
            QDomNodeList items = doc.elementsByTagName(QStringLiteral("Items"));
            for (int i = 0; i < items.count(); i++) {
                Player* p = sim.game->players().value(i);
                if (p)
                    items.item(i).toElement().setAttribute(QStringLiteral("Id"), p->id());
            }
            if (!sim.canvas->loadFromXML(doc.documentElement().firstChildElement(QStringLiteral("Canvas"))))
                return fail(bad);
        } else if (w[0] == "dump" && sim.canvas) {
            sim.dump(out);
        } else if (w[0] == "standing" && sim.canvas) {
            sim.dumpStanding(out);
        } else {
            // Also reached by known words whose condition failed, such as dump before players or
            // save without a file name.
            return fail(bad);
        }
    }
    out.flush();
    return 0;
}
