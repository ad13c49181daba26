/*
 * Queues production orders and turns them into units or technologies while the unit does its
 * plugin work. An order enters through addProduction, which checks it and starts the work when the
 * queue was empty; advance then raises the state by one a call until the time of the first entry
 * is used up. A technology leaves the queue at once, while a unit stays at its head until
 * productionPlaced removes it and sets the state back to 0. The state belongs to the first entry
 * alone.
 */
#include "productionplugin.h"

#include "player.h"
#include "productionproperties.h"
#include "speciestheme.h"
#include "unit.h"
#include "unitproperties.h"
#include "upgradeproperties.h"
#include "vndebug.h"
#include "vorna.h"
#include "vornacanvas.h"

#include <KLocalizedString>
#include <QDomDocument>
#include <QDomElement>

ProductionPlugin::ProductionPlugin(Unit* unit) : UnitPlugin(unit)
{
    // The state is registered among the unit's own properties, which needs a unit. Its signal is
    // off, so counting it up call by call notifies no listener.
    if (unit)
        unit->registerData(&mProductionState, IdProductionState, true);
    mProductionState.setLocal(0);
    mProductionState.setEmittingSignal(false);
}

ProductionPlugin::~ProductionPlugin() = default;

ProductionPlugin::ProductionType ProductionPlugin::currentProductionType() const
{
    return mProductionList.isEmpty() ? ProduceNothing : mProductionList.first().first;
}

unsigned long ProductionPlugin::currentProductionId() const
{
    // Id 0 stands for an empty queue, and advance sets the unit idle when it gets it.
    return mProductionList.isEmpty() ? 0 : mProductionList.first().second;
}

bool ProductionPlugin::contains(ProductionType type, unsigned long id) const
{
    return mProductionList.contains(Entry(type, id));
}

// Returns 0 as well for a missing theme, an unknown id or another kind of entry, so a caller
// cannot tell these from an entry that takes no time.
unsigned int ProductionPlugin::productionTime(const Entry& entry) const
{
    SpeciesTheme* theme = speciesTheme();
    if (!theme)
        return 0;
    if (entry.first == ProduceUnit) {
        const UnitProperties* prop = theme->unitProperties(entry.second);
        return prop ? prop->productionTime() : 0;
    }
    if (entry.first == ProduceTech) {
        const UpgradeProperties* tech = theme->technology(entry.second);
        return tech ? tech->productionTime() : 0;
    }
    return 0;
}

unsigned long ProductionPlugin::completedProductionId() const
{
    if (mProductionList.isEmpty())
        return 0;
    const Entry& first = mProductionList.first();
    if (first.second == 0)
        return 0;
    // The entry counts as completed as soon as the state reaches its time: with a time of 50,
    // state 49 gives 0 and state 50 gives the id.
    return mProductionState.value() >= productionTime(first) ? first.second : 0;
}

double ProductionPlugin::productionProgress() const
{
    if (mProductionList.isEmpty())
        return 0.0;
    const unsigned int t = productionTime(mProductionList.first());
    // Nothing to divide by: an entry of another kind, or one without time.
    if (t == 0)
        return 0.0;
    // A finished unit waiting for its place has a state beyond its time, so the result can pass
    // 100: state 51 with a time of 50 gives 102.
    return double(mProductionState.value()) * 100.0 / double(t);
}

// The theme decides what may be produced, asked with the producer numbers of the unit type.
// Without a theme, units and technologies are both refused.
bool ProductionPlugin::mayProduce(ProductionType type, unsigned long id) const
{
    auto* prop = static_cast<ProductionProperties*>(properties(PluginProperties::Production));
    if (!prop) {
        VN_ERROR() << "NULL production properties" << endl;
        return false;
    }
    SpeciesTheme* theme = speciesTheme();
    if (type == ProduceUnit) {
        if (!theme || !theme->productions(prop->producerList()).contains(id)) {
            VN_ERROR() << " cannot produce unit with id " << id << endl;
            return false;
        }
    } else if (type == ProduceTech) {
        if (!theme || !theme->technologyProductions(prop->producerList()).contains(id)) {
            VN_ERROR() << " cannot produce technology with id " << id << endl;
            return false;
        }
    }
    return true;
}

bool ProductionPlugin::addProduction(ProductionType type, unsigned long id)
{
    if (!mayProduce(type, id))
        return false;
    // Taken before the append: the first entry alone starts the work, and a later one gets its
    // turn when the entries ahead of it have left the queue.
    const bool wasEmpty = mProductionList.isEmpty();
    mProductionList.append(Entry(type, id));
    if (wasEmpty && unit())
        unit()->setPluginWork(Production);
    return true;
}

void ProductionPlugin::removeProduction(ProductionType type, unsigned long id)
{
    // Drops the first equal entry only, so an order queued twice stays queued once; without a
    // match nothing changes.
    mProductionList.removeOne(Entry(type, id));
}

void ProductionPlugin::productionPlaced()
{
    if (!mProductionList.isEmpty())
        mProductionList.removeFirst();
    mProductionState.setLocal(0);
}

void ProductionPlugin::chatToLocalOwner(const QString& text) const
{
    Vorna* g = game();
    // The text is dropped unless the unit's owner is the local player, so the other players of a
    // network game do not read what this factory has finished.
    if (!g || !player() || g->localPlayer() != player())
        return;
    // The chat belongs to the game object's input side, reached by name.
    if (g->metaObject()->indexOfMethod("slotAddChatSystemMessage(QString)") >= 0)
        QMetaObject::invokeMethod(g, "slotAddChatSystemMessage", Qt::DirectConnection, Q_ARG(QString, text));
}

// One call is one step. With a time of 50, the calls that find states 0 to 49 raise them and
// return; the call that finds 50 sets 51 and finishes the entry. A later call finds a state above
// the time and returns at once, which keeps a finished unit from being announced or placed again
// while it waits in the queue.
void ProductionPlugin::advance(unsigned int)
{
    const unsigned long id = currentProductionId();
    if (id == 0) {
        if (unit())
            unit()->setWork(UnitBase::WorkIdle);
        mProductionState.setLocal(0);
        return;
    }
    const Entry first = mProductionList.first();
    const unsigned int t = productionTime(first);
    const unsigned int s = mProductionState.value();
    if (s > t)
        return;
    mProductionState.setLocal(s + 1);
    if (s < t)
        return;
    if (first.first != ProduceUnit) {
        // The queue moves on before the player is told, so technologyResearched already finds the
        // entry gone and the state at 0. The id was copied beforehand.
        productionPlaced();
        if (player())
            player()->technologyResearched(this, id);
        return;
    }
    const UnitProperties* prop = speciesTheme() ? speciesTheme()->unitProperties(id) : nullptr;
    if (!prop) {
        vnError() << "[" << __FILE__ << ":" << __LINE__ << "] " << "Unknown id " << id << endl;
        return;
    }
    // A facility is not placed here: its entry remains the first one, with its state past the
    // time, and holds up the queue until productionPlaced is called.
    if (prop->isFacility()) {
        chatToLocalOwner(i18n("A %1 has been produced - place it on the map to start construction!", prop->name()));
        return;
    }
    chatToLocalOwner(i18n("A %1 has been produced and will be placed on the map now", prop->name()));
    const QPoint cell = findPlacementCell(prop);
    // A negative x means that no free cell was found. The entry then waits in the queue as a
    // facility does.
    if (cell.x() < 0) {
        chatToLocalOwner(
            i18n("%1 could not be placed on the map - no free cell found. Place it manuall!", prop->name()));
        return;
    }
    mProductionState.setLocal(mProductionState.value() + 1);
    if (game())
        game()->buildProducedUnit(this, id, cell.x(), cell.y());
}

QPoint ProductionPlugin::findPlacementCell(const UnitProperties* prop) const
{
    Unit* factory = unit();
    VornaCanvas* c = canvas();
    if (!factory || !c || !prop)
        return QPoint(-1, -1);
    const int wc = factory->width() / 48;
    const int hc = factory->height() / 48;
    int x = int(factory->x() / 48.0f) - 1;
    int y = int(factory->y() / 48.0f + float(hc)) - 1;
    // A produced mobile unit must stand within 480 canvas units of the
    // factory (centre to centre, as the canvas measures it). Cells beyond
    // are skipped without a test, and once a whole ring lies beyond, every
    // further ring does too.
    const QRect fr = factory->boundingRect();
    const long fx = (fr.left() + fr.right()) / 2;
    const long fy = (fr.top() + fr.bottom()) / 2;
    const int uw = int(prop->unitWidth());
    const int uh = int(prop->unitHeight());
    auto inReach = [&](int cx, int cy) {
        // Half the sum of both edges is the centre of the unit's box at that cell: for cell 10 and
        // a width of 48 it is (480 + 527) / 2 = 503. The distance is compared squared, 480 * 480
        // being 230400, so no root is needed.
        const long dx = (cx * 48 + (cx * 48 + uw - 1)) / 2 - fx;
        const long dy = (cy * 48 + (cy * 48 + uh - 1)) / 2 - fy;
        return dx * dx + dy * dy <= 230400;
    };
    // Take a factory of 2 by 2 cells at cell (10, 10): the walk sets out from (9, 11). Ring 1
    // steps down a row and has a = 3, h = 4 and 12 steps: right to (12, 12), up to (12, 9), left
    // to (9, 9) and down to (9, 12). Ring 2 has 20 steps, and its last one goes right to (9, 13),
    // below the end of ring 1, where ring 3 can start in the same way.
    for (int r = 1; r <= 480; r++) {
        y++;
        const int a = wc + r;
        const int h = hc + 2 * r;
        const int steps = 2 * r * (wc + hc) + 4;
        bool anyInReach = false;
        for (int i = 1; i <= steps; i++) {
            if (i <= a)
                x++;
            else if (i <= a + h - 1)
                y--;
            else if (i <= a + 2 * h - 2)
                x--;
            else if (i <= a + 3 * h - 3)
                y++;
            else
                x++;
            if (!inReach(x, y))
                continue;
            anyInReach = true;
            if (c->canPlaceUnitAtCell(prop, QPoint(x, y), const_cast<ProductionPlugin*>(this)))
                return QPoint(x, y);
        }
        if (!anyInReach)
            break;
    }
    return QPoint(-1, -1);
}

bool ProductionPlugin::saveAsXML(QDomElement& root) const
{
    // With nothing written for an empty queue, Unit::saveAsXML can leave out this plugin's
    // element; loadFromXML in turn takes a missing list as an empty queue.
    if (mProductionList.isEmpty())
        return true;
    QStringList items;
    // Type and id are parted by a space and the entries by commas: unit 5 followed by technology
    // 12 becomes "1 5,2 12".
    for (const Entry& e : mProductionList)
        items.append(QStringLiteral("%1 %2").arg(int(e.first)).arg(e.second));
    QDomDocument doc = root.ownerDocument();
    QDomElement list = doc.createElement(QStringLiteral("ProductionList"));
    list.appendChild(doc.createTextNode(items.join(QLatin1Char(','))));
    root.appendChild(list);
    return true;
}

bool ProductionPlugin::loadFromXML(const QDomElement& root)
{
    // Loading replaces the queue. A malformed item ends it with false, and the entries read before
    // that item stay queued.
    mProductionList.clear();
    const QDomElement list = root.namedItem(QStringLiteral("ProductionList")).toElement();
    if (list.isNull() || list.text().isEmpty())
        return true;
    const QStringList items = list.text().split(QLatin1Char(','));
    for (int i = 0; i < items.count(); i++) {
        const QStringList parts = items.at(i).split(QLatin1Char(' '));
        if (parts.count() != 2) {
            VN_WARNING() << "type and id of a production item must be space separated"
                        << endl;
            return false;
        }
        bool ok = false;
        const unsigned int type = parts.at(0).toUInt(&ok, 10);
        if (!ok) {
            VN_ERROR() << "type of production item " << i << " is not a valid number"
                      << endl;
            return false;
        }
        const unsigned long id = parts.at(1).toULong(&ok, 10);
        if (!ok) {
            VN_ERROR() << "id of production item " << i << " is not a valid number"
                      << endl;
            return false;
        }
        // A document is outside input: it queues only what an order could.
        if (!mayProduce(ProductionType(type), id))
            return false;
        mProductionList.append(Entry(ProductionType(type), id));
    }
    return true;
}
