/*
 * Arranges the views onto the game in rows stacked from top to bottom, each holding views from
 * left to right, with at most one view active. Calls that concern the whole game go to all views,
 * player commands to the active one or its input. mDisplays lists the views and mBoxes the rows,
 * so adding or removing a view has to keep both in step. The active view changes through
 * slotMakeActiveDisplay(), which also announces the new selection. Ten unit groups, the recording
 * of movie frames and the save game entries are handled here too.
 */
#include "vndisplaymanager.h"

#include "unit.h"
#include "vnbox.h"
#include "vndebug.h"
#include "vnselection.h"
#include "vnspecificaction.h"
#include "vornabigdisplaybase.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornaconfig.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QImage>
#include <QVBoxLayout>

namespace {

// Group numbers run from 0 to 9; mGroups, its loops and the range checks all depend on this.
const int groupCount = 10;
// Where the XML messages of a save game go.
const int xmlArea = 260;

// Shared by every manager of the process: -1 until the first frame has
// looked for a free number.
int movieFrameCounter = -1;

QString movieFrameName(int number)
{
    // Pads to four digits at least: 7 gives vorna-movie-0007.jpg, 50000 gives
    // vorna-movie-50000.jpg.
    return QString::asprintf("%s-%04d.%s", "vorna-movie", number, "jpg");
}

} // namespace

class VnDisplayManagerPrivate
{
public:
    QVBoxLayout* mLayout = nullptr;
    // Owned here and deleted in the destructor. The order is that of creation, and the first entry
    // is the one saved and loaded.
    QList<VornaBigDisplayBase*> mDisplays;
    QList<VnBox*> mBoxes;
    VornaBigDisplayBase* mActiveDisplay = nullptr;
    // Filled in the constructor, so that the loops below can use the entries without a null test.
    VnSelection* mGroups[groupCount] = {};
    bool mGrabMovie = false;
    // While the active view changes, the views' own selection signals are
    // held back: the switch announces the new selection once itself.
    bool mSwitching = false;
};

VnDisplayManager::VnDisplayManager(QWidget* parent) : QWidget(parent), d(new VnDisplayManagerPrivate)
{
    setObjectName(QStringLiteral("vornadisplaymanager"));
    for (int i = 0; i < groupCount; i++)
        d->mGroups[i] = new VnSelection(this);
}

VnDisplayManager::~VnDisplayManager()
{
    for (int i = 0; i < groupCount; i++) {
        delete d->mGroups[i];
        d->mGroups[i] = nullptr;
    }
    // A view's Qt parent is its row, so the views go before the rows.
    d->mActiveDisplay = nullptr;
    while (!d->mDisplays.isEmpty())
        delete d->mDisplays.takeFirst();
    while (!d->mBoxes.isEmpty())
        delete d->mBoxes.takeFirst();
    delete d;
}

VornaBigDisplayBase* VnDisplayManager::activeDisplay() const
{
    return d->mActiveDisplay;
}

const QList<VornaBigDisplayBase*>& VnDisplayManager::displayList() const
{
    return d->mDisplays;
}

const QList<VnBox*>& VnDisplayManager::boxList() const
{
    return d->mBoxes;
}

VnBox* VnDisplayManager::newBox()
{
    return new VnBox(this);
}

VnBox* VnDisplayManager::findBox(VornaBigDisplayBase* display) const
{
    for (VnBox* box : qAsConst(d->mBoxes)) {
        if (box->contains(display))
            return box;
    }
    return nullptr;
}

VornaBigDisplayBase* VnDisplayManager::addInitialDisplay()
{
    // A second call returns the existing first view. A new view is not made active here.
    if (!d->mDisplays.isEmpty())
        return d->mDisplays.first();
    VnBox* box = newBox();
    d->mBoxes.append(box);
    VornaBigDisplayBase* display = addDisplay(box);
    box->insert(0, display);
    box->show();
    recreateLayout();
    return display;
}

// Creates a view, connects it and lists it, but leaves placing it to the caller: each caller here
// passes a row as parent and then inserts the view there. The view gets no player, canvas or
// cursor, and earlier calls of setLocalPlayer(), setCanvas() and setCursor() do not reach it.
VornaBigDisplayBase* VnDisplayManager::addDisplay(QWidget* parent)
{
    if (!parent) {
        VN_ERROR() << "parent must not be 0" << endl;
        return nullptr;
    }
    auto* display = new VornaBigDisplayBase(parent);
    // The signal brings only the selection, so the lambda adds the view it came from. With the
    // manager as context object, the connection ends when the manager is destroyed.
    connect(display, &VornaBigDisplayBase::signalSelectionChanged, this,
            [this, display](VnSelection* selection) { relaySelectionChanged(display, selection); });
    connect(display, &VornaBigDisplayBase::signalChangeViewport, this, &VnDisplayManager::slotChangeViewport);
    d->mDisplays.append(display);
    connect(display, &VornaBigDisplayBase::signalMakeActive, this, &VnDisplayManager::slotMakeActiveDisplay);
    return display;
}

void VnDisplayManager::relaySelectionChanged(VornaBigDisplayBase* display, VnSelection* selection)
{
    // The command frame acts on what it shows: a change in a view the
    // player is not working in must not replace the active view's units.
    if (d->mSwitching || display != d->mActiveDisplay)
        return;
    Q_EMIT signalSelectionChanged(selection);
}

// Opens a new row directly below the active view's row, with one view in it: with three rows and
// the active view in row 0, the new row becomes row 1 and the others move down. Returns null
// without an active view. The active view stays active.
VornaBigDisplayBase* VnDisplayManager::splitActiveDisplayVertical()
{
    if (!d->mActiveDisplay)
        return nullptr;
    VnBox* box = findBox(d->mActiveDisplay);
    if (!box)
        return nullptr;
    const int position = d->mBoxes.indexOf(box);
    VnBox* row = newBox();
    VornaBigDisplayBase* display = addDisplay(row);
    row->insert(0, display);
    row->show();
    d->mBoxes.insert(position + 1, row);
    recreateLayout();
    return display;
}

VornaBigDisplayBase* VnDisplayManager::splitActiveDisplayHorizontal()
{
    if (!d->mActiveDisplay)
        return nullptr;
    VnBox* box = findBox(d->mActiveDisplay);
    if (!box)
        return nullptr;
    VornaBigDisplayBase* display = addDisplay(box);
    // The view goes right after the active one, in the same row. insert() rebuilds that row's
    // layout, and as no row was added the manager's own layout can stay.
    box->insert(box->indexOf(d->mActiveDisplay) + 1, display);
    return display;
}

// Closes the active view and hands its role to the first other view in mDisplays. The last
// remaining view can't be closed, so there is one left to take over.
void VnDisplayManager::removeActiveDisplay()
{
    if (d->mDisplays.count() < 2) {
        VN_WARNING() << "need at lest two displays" << endl;
        return;
    }
    VornaBigDisplayBase* old = d->mActiveDisplay;
    if (!old)
        return;
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays)) {
        if (display != old) {
            // The handover comes before the deletion: signalMakeActive is connected to
            // slotMakeActiveDisplay(), which moves mActiveDisplay and still calls setActive(false)
            // on the old view, so that view has to be alive.
            display->makeActive();
            break;
        }
    }
    VnBox* box = findBox(old);
    if (!box) {
        VN_ERROR() << "Cannot find parent box" << endl;
        return;
    }
    // Out of the row and the list first, then deleted, so neither keeps a dangling pointer.
    box->remove(old);
    d->mDisplays.removeOne(old);
    delete old;
    // An empty row goes too, otherwise it would stay in the layout with nothing to show.
    if (box->count() == 0) {
        d->mBoxes.removeOne(box);
        delete box;
    }
    markActive(d->mActiveDisplay, true);
    recreateLayout();
}

void VnDisplayManager::markActive(VornaBigDisplayBase* display, bool active)
{
    if (!display) {
        VN_WARNING() << "NULL display" << endl;
        return;
    }
    display->setActive(active);
}

void VnDisplayManager::recreateLayout()
{
    // Only the manager's own layout is replaced; the rows are children of the manager and survive.
    // The order of mBoxes decides the order from top to bottom.
    delete d->mLayout;
    d->mLayout = new QVBoxLayout(this);
    d->mLayout->setContentsMargins(0, 0, 0, 0);
    d->mLayout->setSpacing(-1);
    for (VnBox* box : qAsConst(d->mBoxes))
        d->mLayout->addWidget(box, 0);
    d->mLayout->activate();
}

void VnDisplayManager::slotMakeActiveDisplay(VornaBigDisplayBase* display)
{
    if (display == d->mActiveDisplay)
        return;
    VornaBigDisplayBase* old = d->mActiveDisplay;
    // Set before the calls below, so that whatever they trigger already finds the new view active.
    // mSwitching holds back relayed selection changes until both views have been told.
    d->mActiveDisplay = display;
    d->mSwitching = true;
    if (old)
        markActive(old, false);
    markActive(display, true);
    d->mSwitching = false;
    // Also an empty selection: the command frame must not keep showing
    // (and ordering) the units of the view that was left.
    if (display && display->selection())
        Q_EMIT signalSelectionChanged(display->selection());
    // Comes last and names the previous view too, which is null on the first activation.
    Q_EMIT signalActiveDisplay(display, old);
}

void VnDisplayManager::slotChangeViewport(VornaBigDisplayBase* display, const QPoint& topLeft,
                                          const QPoint& topRight, const QPoint& bottomLeft,
                                          const QPoint& bottomRight)
{
    // Only the active view's viewport is reported; movement in another view stays unannounced.
    if (display != d->mActiveDisplay)
        return;
    Q_EMIT signalChangeActiveViewport(topLeft, topRight, bottomLeft, bottomRight);
}

// Passed on to every view.

void VnDisplayManager::setLocalPlayer(Player* player)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->setLocalPlayer(player);
}

void VnDisplayManager::setCanvas(VornaCanvas* canvas)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->setCanvas(canvas);
    if (!canvas)
        return;
    // The groups are not tied to a view, so they listen to the canvas themselves for removed
    // items. UniqueConnection keeps a second call with the same canvas from connecting twice.
    for (int i = 0; i < groupCount; i++)
        connect(canvas, &VornaCanvas::signalRemovedItem, d->mGroups[i], &VnSelection::slotRemoveItem,
                Qt::UniqueConnection);
}

void VnDisplayManager::setCursor(VornaCursor* cursor)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->setCursor(cursor);
}

void VnDisplayManager::quitGame()
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->quitGame();
    // The groups refer to units of the game that ends, so they are emptied with it.
    for (int i = 0; i < groupCount; i++)
        slotClearGroup(i);
}

void VnDisplayManager::mapChanged()
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->mapChanged();
}

void VnDisplayManager::addChatMessage(const QString& text)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->addChatMessage(text);
}

void VnDisplayManager::setToolTipCreator(int type)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->setToolTipCreator(type);
}

void VnDisplayManager::setToolTipUpdatePeriod(int ms)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->setToolTipUpdatePeriod(ms);
}

void VnDisplayManager::unlockAction()
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays)) {
        if (display->displayInput())
            display->displayInput()->unlockAction();
    }
}

void VnDisplayManager::slotUpdateIntervalChanged(unsigned int ms)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->setUpdateInterval(ms);
}

void VnDisplayManager::slotChangeGroundRenderer(int renderer)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->changeGroundRenderer(renderer);
}

void VnDisplayManager::slotUnitChanged(Unit* unit)
{
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays))
        display->slotUnitChanged(unit);
}

// Passed on to the active view.

void VnDisplayManager::slotScroll(int direction)
{
    VornaBigDisplayBase* display = d->mActiveDisplay;
    if (!display)
        return;
    // Read anew on each call, so a changed setting takes effect with the next scroll. With a step
    // of 10, direction 1 scrolls by (10, 0) and 3 by (-10, 0); a direction outside 0 to 3 does
    // nothing.
    const int step = int(vnConfig()->arrowKeyStep());
    switch (direction) {
    case 0:
        display->scrollBy(0, -step);
        break;
    case 1:
        display->scrollBy(step, 0);
        break;
    case 2:
        display->scrollBy(0, step);
        break;
    case 3:
        display->scrollBy(-step, 0);
        break;
    default:
        break;
    }
}

void VnDisplayManager::slotRotateLeft()
{
    if (d->mActiveDisplay)
        d->mActiveDisplay->rotateLeft(5.0f);
}

void VnDisplayManager::slotRotateRight()
{
    if (d->mActiveDisplay)
        d->mActiveDisplay->rotateRight(5.0f);
}

void VnDisplayManager::slotZoomIn()
{
    if (d->mActiveDisplay)
        d->mActiveDisplay->zoomIn(5.0f);
}

void VnDisplayManager::slotZoomOut()
{
    if (d->mActiveDisplay)
        d->mActiveDisplay->zoomOut(5.0f);
}

void VnDisplayManager::slotCenterHomeBase()
{
    if (d->mActiveDisplay)
        d->mActiveDisplay->slotCenterHomeBase();
}

void VnDisplayManager::slotResetViewProperties()
{
    if (d->mActiveDisplay)
        d->mActiveDisplay->slotResetViewProperties();
}

void VnDisplayManager::slotReCenterActiveDisplay(const QPoint& center)
{
    if (!activeDisplay()) {
        VN_NULL_POINTER(activeDisplay());
        return;
    }
    activeDisplay()->slotReCenterDisplay(center);
}

void VnDisplayManager::slotActiveSelectSingleUnit(Unit* unit)
{
    if (!activeDisplay()) {
        VN_NULL_POINTER(activeDisplay());
        return;
    }
    if (!activeDisplay()->selection()) {
        VN_NULL_POINTER(activeDisplay()->selection());
        return;
    }
    activeDisplay()->selection()->selectUnit(unit, true);
}

double VnDisplayManager::fps() const
{
    if (!activeDisplay()) {
        VN_NULL_POINTER(activeDisplay());
        return 0.0;
    }
    return activeDisplay()->fps();
}

// Passed on to the active view's input.

void VnDisplayManager::slotPlaceUnit(unsigned long int unitType, Player* owner)
{
    VN_CHECK_POINTER(activeDisplay());
    VN_CHECK_POINTER(activeDisplay()->displayInput());
    activeDisplay()->displayInput()->placeUnit(unitType, owner);
}

void VnDisplayManager::slotPlaceGround(unsigned int textureCount, unsigned char* alpha)
{
    VN_CHECK_POINTER(activeDisplay());
    VN_CHECK_POINTER(activeDisplay()->displayInput());
    activeDisplay()->displayInput()->placeGround(textureCount, alpha);
}

void VnDisplayManager::slotMoveActiveSelection(int x, int y)
{
    VN_CHECK_POINTER(activeDisplay());
    VN_CHECK_POINTER(activeDisplay()->displayInput());
    activeDisplay()->displayInput()->slotMoveSelection(x, y);
}

void VnDisplayManager::slotAction(const VnSpecificAction& action)
{
    VN_CHECK_POINTER(activeDisplay());
    VN_CHECK_POINTER(activeDisplay()->displayInput());
    activeDisplay()->displayInput()->action(action);
}

void VnDisplayManager::slotDeleteSelectedUnits()
{
    if (!activeDisplay()) {
        VN_ERROR() << "NULL active display" << endl;
        return;
    }
    // A view without input is passed over silently, whereas a missing active view is logged.
    if (!activeDisplay()->displayInput())
        return;
    activeDisplay()->displayInput()->deleteSelectedUnits();
}

// Unit groups.

VnSelection* VnDisplayManager::group(int number) const
{
    // The quiet lookup: an unknown number just gives null, whereas checkedGroup() also logs it for
    // the slots.
    if (number < 0 || number >= groupCount)
        return nullptr;
    return d->mGroups[number];
}

VnSelection* VnDisplayManager::checkedGroup(int number) const
{
    if (number < 0 || number >= groupCount) {
        VN_ERROR() << "Invalid group " << number << endl;
        return nullptr;
    }
    if (!d->mGroups[number]) {
        VN_ERROR() << "NULL group " << number << endl;
        return nullptr;
    }
    return d->mGroups[number];
}

void VnDisplayManager::slotSelectGroup(int number)
{
    VnSelection* group = checkedGroup(number);
    if (!group)
        return;
    if (!activeDisplay()) {
        VN_ERROR() << "NULL active display" << endl;
        return;
    }
    VN_CHECK_POINTER(activeDisplay()->selection());
    // From group to view; slotCreateGroup() runs the same copy in the opposite direction, so
    // swapping the two objects would overwrite the group.
    activeDisplay()->selection()->copy(group, true);
}

void VnDisplayManager::slotCreateGroup(int number)
{
    VnSelection* group = checkedGroup(number);
    if (!group)
        return;
    if (!activeDisplay()) {
        VN_ERROR() << "NULL active display" << endl;
        return;
    }
    VN_CHECK_POINTER(activeDisplay()->selection());
    group->copy(activeDisplay()->selection(), true);
}

void VnDisplayManager::slotClearGroup(int number)
{
    VnSelection* group = checkedGroup(number);
    if (!group)
        return;
    group->clear(true);
}

void VnDisplayManager::slotUnitRemoved(Unit* u)
{
    // A removed unit is taken out of all ten groups, since it may be in several.
    for (int i = 0; i < groupCount; i++)
        d->mGroups[i]->unselectUnit(u);
}

// Advance and movie frames.

void VnDisplayManager::slotAdvance(unsigned int advanceCount, bool advanceFlag)
{
    Q_UNUSED(advanceCount);
    Q_UNUSED(advanceFlag);
    for (VornaBigDisplayBase* display : qAsConst(d->mDisplays)) {
        display->setParticlesDirty(true);
        display->advanceCamera();
    }
    grabMovieFrame();
}

void VnDisplayManager::slotSetGrabMovie(bool grab)
{
    if (!activeDisplay()) {
        VN_NULL_POINTER(activeDisplay());
        return;
    }
    d->mGrabMovie = grab;
}

bool VnDisplayManager::grabMovie() const
{
    return d->mGrabMovie;
}

void VnDisplayManager::resetMovieFrameCounter()
{
    // Makes the next frame search for a free number again.
    movieFrameCounter = -1;
}

void VnDisplayManager::grabMovieFrame()
{
    if (!activeDisplay() || !d->mGrabMovie)
        return;
    const QByteArray jpeg = activeDisplay()->grabMovieFrame();
    if (jpeg.isEmpty())
        return;
    // -1 means that no number has been looked up yet. The search takes the first gap from 0 to
    // 9999; with all of them taken, counting goes on from 50000. Example: with 0000, 0001 and 0003
    // present, the first frame becomes 0002 and the next one skips to 0004 in the loop below.
    if (movieFrameCounter == -1) {
        for (int n = 0; n <= 9999; n++) {
            if (!QFileInfo::exists(movieFrameName(n))) {
                movieFrameCounter = n;
                break;
            }
        }
        if (movieFrameCounter == -1) {
            VN_WARNING() << "Can't find free filename???" << endl;
            movieFrameCounter = 50000;
        }
    }
    // Frames of an earlier recording may lie beyond the first gap; none of
    // them is overwritten.
    while (QFileInfo::exists(movieFrameName(movieFrameCounter)))
        movieFrameCounter++;
    const QString name = movieFrameName(movieFrameCounter);
    movieFrameCounter++;
    const QString path = QDir::current().absoluteFilePath(name);
    // The bytes are decoded and encoded again, at quality 90, so a frame that can't be decoded is
    // reported instead of written.
    QImage image;
    if (!image.loadFromData(jpeg) || !image.save(path, "JPEG", 90))
        VN_ERROR() << "Error saving screenshot to " << path << endl;
}

// Save games.

void VnDisplayManager::saveAsXML(QDomElement& root)
{
    // New elements must come from the document that root belongs to.
    QDomDocument doc = root.ownerDocument();
    QDomElement displays = doc.createElement(QStringLiteral("Displays"));
    QDomElement display = doc.createElement(QStringLiteral("Display"));
    // Only the first view is saved, though several may be open; loadFromXML() reads it back into
    // the first view in turn.
    if (!d->mDisplays.isEmpty())
        d->mDisplays.first()->saveAsXML(display);
    else
        VN_ERROR(xmlArea) << "No displays ?!" << endl;
    displays.appendChild(display);
    root.appendChild(displays);

    QDomElement groups = doc.createElement(QStringLiteral("UnitGroups"));
    for (int i = 0; i < groupCount; i++) {
        QDomElement group = doc.createElement(QStringLiteral("Group"));
        // The Id lets loadFromXML() find the group again whatever the order of the elements.
        group.setAttribute(QStringLiteral("Id"), QString::number(i));
        d->mGroups[i]->saveAsXML(group);
        groups.appendChild(group);
    }
    root.appendChild(groups);
}

// Reads what saveAsXML() wrote: the first view, then the groups. Missing view elements end the
// load before the groups are reached, while a Group with a missing or invalid Id costs only that
// entry.
void VnDisplayManager::loadFromXML(const QDomElement& root)
{
    const QDomElement displays = root.namedItem(QStringLiteral("Displays")).toElement();
    if (displays.isNull()) {
        VN_ERROR(xmlArea) << "no displays" << endl;
        return;
    }
    const QDomElement display = displays.namedItem(QStringLiteral("Display")).toElement();
    if (display.isNull()) {
        VN_ERROR(xmlArea) << "no display" << endl;
        return;
    }
    if (!d->mDisplays.isEmpty())
        d->mDisplays.first()->loadFromXML(display);
    else
        VN_ERROR(xmlArea) << "No displays ?!" << endl;

    const QDomElement groups = root.namedItem(QStringLiteral("UnitGroups")).toElement();
    if (groups.isNull()) {
        VN_ERROR(xmlArea) << "no unitgroups " << endl;
        return;
    }
    const QDomNodeList list = groups.elementsByTagName(QStringLiteral("Group"));
    if (list.count() < 1) {
        VN_WARNING(xmlArea) << "no unitgroups" << endl;
        return;
    }
    for (int i = 0; i < list.count(); i++) {
        const QDomElement e = list.item(i).toElement();
        if (e.isNull()) {
            VN_ERROR(xmlArea) << i << " is not an element" << endl;
            return;
        }
        if (!e.hasAttribute(QStringLiteral("Id"))) {
            VN_ERROR(xmlArea) << "missing attribute: Id for Group " << i << endl;
            continue;
        }
        bool ok = false;
        const int id = e.attribute(QStringLiteral("Id")).toInt(&ok);
        // toInt() returns 0 for text that is no number, so without this test such an entry would
        // land in group 0.
        if (!ok) {
            VN_ERROR(xmlArea) << "Invalid Id for Group " << i << endl;
            continue;
        }
        // A save file names the group; only the ten that exist can take it.
        if (id < 0 || id >= groupCount) {
            VN_ERROR(xmlArea) << "Invalid group " << id << endl;
            continue;
        }
        d->mGroups[id]->loadFromXML(e, false);
    }
}
