// The game view's mouse input: the events of the local player's mouse IO,
// camera drags, the wheel and edge scrolling, and the cursor position they
// record for the display input and the overlay.
#include "vornabigdisplaybase_p.h"

#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vnmouseevent.h"
#include "vnselection.h"
#include "vorna.h"
#include "vornabigdisplayinputbase.h"
#include "vornacanvas.h"
#include "vornacollisions.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWheelEvent>
#include <libkdegamesprivate/kgame/kgameio.h>

namespace {

// The button of the last double click, shared by every view: Qt sends the
// second release of a double click after the double-click event.
int gLastDoubleClickedButton = 0;

} // namespace

const QPoint& VornaBigDisplayBase::cursorCanvasPos() const
{
    return d->mCursorCanvasPos;
}

const float* VornaBigDisplayBase::cursorWorldPos() const
{
    return d->mCursorWorldPos;
}

const VnVector3& VornaBigDisplayBase::cursorCanvasVector() const
{
    return d->mCursorCanvasVector;
}

// Sets both forms of the cursor's canvas position from one vector, so that they can't drift apart.
// The cast cuts off fractions: (95.7, 48.2) is stored as the point (95, 48).
void VornaBigDisplayBase::setCursorCanvasVector(const VnVector3& v)
{
    d->mCursorCanvasVector = v;
    d->mCursorCanvasPos = QPoint(int(v.x()), int(v.y()));
}

// Leaves the canvas position alone; a caller that moves the cursor has to set both, as
// mouseEventMove does with the same mapped point.
void VornaBigDisplayBase::setCursorWorldPos(float x, float y, float z)
{
    d->mCursorWorldPos[0] = x;
    d->mCursorWorldPos[1] = y;
    d->mCursorWorldPos[2] = z;
}

// Refuses a null player, a view that has a mouse IO already and a player that has one from
// elsewhere. Each refusal comes before anything is created, so the view and the player stay as
// they were.
void VornaBigDisplayBase::addMouseIO(Player* p)
{
    if (!p) {
        VN_ERROR() << "NULL pointer: " << "p" << endl;
        return;
    }
    if (d->mMouseIO) {
        VN_ERROR() << "mouse IO already present for this display!" << endl;
        return;
    }
    if (p->findRttiIO(KGameIO::MouseIO)) {
        VN_WARNING() << "player already has a mouse IO" << endl;
        return;
    }
    // Tracking on: moves without a pressed button drive the cursor and the
    // placement preview too.
    d->mMouseIO = new KGameMouseIO(this, true);
    connect(d->mMouseIO, &KGameMouseIO::signalMouseEvent, this, &VornaBigDisplayBase::slotMouseEvent);
    // The player holds the IO and may delete it before the view goes. Without this connection
    // mMouseIO would dangle, and the check above would turn down the next player.
    connect(d->mMouseIO, &QObject::destroyed, this, &VornaBigDisplayBase::slotMouseIODestroyed);
    p->addGameIO(d->mMouseIO);
}

void VornaBigDisplayBase::slotMouseIODestroyed()
{
    d->mMouseIO = nullptr;
}

// Just announces the wish to become active; the filter and the selection change in setActive.
void VornaBigDisplayBase::makeActive()
{
    Q_EMIT signalMakeActive(this);
}

void VornaBigDisplayBase::setActive(bool active)
{
    if (active) {
        setMouseTracking(true);
        // The filter sits on the application, not on this view, so that mouse moves over other
        // widgets reach eventFilter too and can start edge scrolling at the window's border.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
    if (mSelection)
        mSelection->activate(active);
}

// A mouse move starts the edge check while its timer is idle. Once the timer runs, moves are left
// out, otherwise they would push up the counter that slotCursorEdgeTimeout uses to measure time.
// The base call returns false, so the event still reaches its receiver.
bool VornaBigDisplayBase::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && !d->mCursorEdgeTimer.isActive())
        slotCursorEdgeTimeout();
    return QObject::eventFilter(o, e);
}

void VornaBigDisplayBase::enterEvent(QEvent*)
{
}

void VornaBigDisplayBase::leaveEvent(QEvent*)
{
}

void VornaBigDisplayBase::showEvent(QShowEvent* e)
{
    VornaGLWidget::showEvent(e);
    if (!displayInput()) {
        VN_ERROR() << "NULL pointer: " << "displayInput()" << endl;
        return;
    }
    displayInput()->updateCursor();
}

// Turns a raw Qt event into a VnMouseEvent and hands it to the handler for its kind. The position
// and modifiers are read first, then the position is mapped to the world and from there to the
// canvas, so that the handlers find all three coordinates ready.
void VornaBigDisplayBase::slotMouseEvent(KGameIO*, QDataStream& stream, QMouseEvent* e, bool* eatevent)
{
    VornaBigDisplayInputBase* input = displayInput();
    if (!input) {
        VN_ERROR() << "NULL pointer: " << "displayInput()" << endl;
        return;
    }
    // The mouse input hands wheel events on through the same pointer.
    QWheelEvent* wheel = nullptr;
    QPoint pos;
    Qt::KeyboardModifiers modifiers;
    switch (e->type()) {
    case QEvent::Wheel:
        // A QWheelEvent is not a QMouseEvent, so the pointer goes back through QEvent, their
        // common base, before the cast down. Calling e->pos() here would read an object of another
        // type.
        wheel = static_cast<QWheelEvent*>(static_cast<QEvent*>(e));
        pos = wheel->position().toPoint();
        modifiers = wheel->modifiers();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        pos = e->pos();
        modifiers = e->modifiers();
        break;
    default:
        VN_WARNING() << "unexpected mouse event " << int(e->type()) << endl;
        e->ignore();
        return;
    }
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    makeCurrent();
    // A point that cannot be mapped ends the event here: no handler runs, and the caller's flag
    // keeps its value.
    if (!mapCoordinates(pos, &x, &y, &z, true)) {
        VN_ERROR() << "Cannot map coordinates" << endl;
        return;
    }
    VnMouseEvent event;
    event.setWidgetPos(pos);
    QPoint canvasPos;
    VnVector3 canvasVector;
    worldToCanvas(x, y, z, &canvasPos);
    worldToCanvas(x, y, z, &canvasVector);
    event.setCanvasPos(canvasPos);
    event.setCanvasVector(canvasVector);
    event.setWorldPos(x, y, z);
    event.setControlButton(modifiers & Qt::ControlModifier);
    event.setShiftButton(modifiers & Qt::ShiftModifier);
    event.setAltButton(modifiers & Qt::AltModifier);

    bool eat = false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        makeActive();
        // A double click arrives as press, release, double click, release. The press stores 0,
        // which is no button's value, so the first release is an ordinary one; the double click
        // stores its button, so the second release matches it.
        gLastDoubleClickedButton = 0;
        if (e->button() == Qt::LeftButton) {
            // Both corners start at the press, so a click without a drag leaves no corner from an
            // earlier rectangle.
            d->mSelectionStart = pos;
            d->mSelectionEnd = pos;
        } else if (e->button() == Qt::RightButton) {
            if (!config() || config()->rmbMove())
                d->mMouseMoveTracker.moveTo(pos, -1);
        }
        e->accept();
        break;
    case QEvent::MouseButtonRelease:
        if (int(e->button()) == gLastDoubleClickedButton)
            mouseEventReleaseDouble(e->button(), event, stream, &eat);
        else
            mouseEventRelease(e->button(), event, stream, &eat);
        e->accept();
        break;
    case QEvent::MouseButtonDblClick:
        makeActive();
        gLastDoubleClickedButton = int(e->button());
        e->accept();
        break;
    case QEvent::MouseMove:
        // A move between the double click and its release makes that release an ordinary one, so a
        // drag begun with a double click still ends as a drag.
        gLastDoubleClickedButton = 0;
        // The left and right button bits and the Alt bit don't overlap, so one int can carry them
        // all to mouseEventMove.
        mouseEventMove(int(e->buttons()) | int(e->modifiers()), event, stream, &eat);
        e->accept();
        break;
    case QEvent::Wheel: {
        const QPoint angle = wheel->angleDelta();
        // A wheel event with both angles set counts as vertical; the horizontal angle is used when
        // the vertical one is 0.
        const bool horizontal = angle.x() != 0 && angle.y() == 0;
        // The sign is turned round below: an angle of 120 gives a delta of -1, and -240 gives 2.
        const int raw = horizontal ? angle.x() : angle.y();
        // Integer steps of 120: finer wheels give 0 until a whole notch.
        const float delta = float((-raw) / 120);
        mouseEventWheel(delta, horizontal ? Qt::Horizontal : Qt::Vertical, event, stream, &eat);
        wheel->accept();
        break;
    }
    default:
        break;
    }
    if (eatevent)
        *eatevent = eat;
}

// Ends a click or a drag. A locked action takes the left click before any selection is considered;
// otherwise Shift takes the rectangle's items out of the selection, and Ctrl passes false for
// replacing it.
void VornaBigDisplayBase::mouseEventRelease(Qt::MouseButton button, const VnMouseEvent& event, QDataStream&, bool*)
{
    VornaBigDisplayInputBase* input = displayInput();
    VN_CHECK_POINTER(input);
    switch (button) {
    case Qt::LeftButton:
        if (input->actionLocked()) {
            input->actionClicked(event);
        } else if (event.shiftButton()) {
            // The items are collected from the rectangle before it is hidden.
            input->unselectArea(selectionRectItems());
            d->mSelectionVisible = false;
        } else {
            removeSelectionRect(!event.controlButton());
        }
        break;
    case Qt::RightButton:
        // A stopped tracker means that the button was not used for a camera drag, so the release
        // counts as a click: it cancels a locked action or else triggers one. After a drag the
        // release just ends the drag, and no order is given by accident.
        if (d->mMouseMoveTracker.isStopped()) {
            if (input->actionLocked()) {
                input->unlockAction();
                input->updateCursor();
            } else {
                input->actionClicked(event);
            }
        } else {
            d->mMouseMoveTracker.stop();
        }
        break;
    case Qt::MiddleButton:
        if (!config() || config()->mmbMove()) {
            // World y runs opposite to the map's rows, so it is negated: the world point (12.7,
            // -8.3) gives (12, 8).
            slotReCenterDisplay(QPoint(int(event.worldX()), int(-event.worldY())));
            input->updateCursor();
        }
        break;
    default:
        VN_ERROR() << "invalid mouse button " << int(button) << endl;
        break;
    }
}

// Handles the second release of a double click. On a unit it first tries to select all units with
// the same properties and falls back to that single unit if selectAll returns false. On empty
// ground the selection stays as it is.
void VornaBigDisplayBase::mouseEventReleaseDouble(Qt::MouseButton button, const VnMouseEvent& event, QDataStream&,
                                                  bool*)
{
    VornaBigDisplayInputBase* input = displayInput();
    VN_CHECK_POINTER(input);
    switch (button) {
    case Qt::LeftButton: {
        const bool replace = !event.controlButton();
        if (!mCanvas || !mCanvas->collisions())
            return;
        Unit* unit = mCanvas->collisions()->findUnitAt(event.canvasVector());
        if (!unit)
            return;
        if (!input->selectAll(unit->unitProperties(), replace))
            input->selectSingle(unit, replace);
        break;
    }
    // Nothing happens here, so the second release of a double click does not repeat the right
    // button's action or the middle button's centring.
    case Qt::RightButton:
    case Qt::MiddleButton:
        break;
    default:
        VN_ERROR() << "invalid mouse button " << int(button) << endl;
        break;
    }
}

// Applies a drag to the camera, the selection rectangle or the editor's placement, then records
// where the cursor now points. Alt is tested first, so Alt with the left button moves the camera
// instead of opening a rectangle.
void VornaBigDisplayBase::mouseEventMove(int buttonState, const VnMouseEvent& event, QDataStream&, bool*)
{
    VornaBigDisplayInputBase* input = displayInput();
    VN_CHECK_POINTER(input);
    VnMouseMoveTracker& tracker = d->mMouseMoveTracker;
    tracker.moveTo(event.widgetPos(), -1);
    // The step since the previous move, not since the press: going from x = 100 to 104 to 109
    // gives 4 and then 5.
    const int moveX = tracker.x() - tracker.lastX();
    const int moveY = tracker.y() - tracker.lastY();
    if (buttonState & Qt::AltModifier) {
        if (buttonState & Qt::LeftButton) {
            tracker.start(Qt::LeftButton);
            // Height may take the camera into the terrain, so it is clamped before cameraChanged
            // passes the new position on.
            d->mCamera.changeZ(float(moveY));
            clampCameraAboveGround();
            cameraChanged();
        } else if (buttonState & Qt::RightButton) {
            tracker.start(Qt::RightButton);
            d->mCamera.changeRotation(float(moveX));
            d->mCamera.changeRadius(float(moveY));
            cameraChanged();
        }
    } else if (buttonState & Qt::LeftButton) {
        if (!input->actionLocked()) {
            d->mSelectionVisible = true;
            d->mSelectionEnd = event.widgetPos();
        } else if (Vorna::mVorna && !Vorna::mVorna->gameMode() && input->actionType() != 100) {
            // Dragging repeats the editor's placement.
            input->actionClicked(event);
        }
    } else if (buttonState & Qt::RightButton) {
        if (!config() || config()->rmbMove()) {
            // Starting the tracker is what makes mouseEventRelease treat the release as the end of
            // a drag, even if mapDistance fails below and the camera stays put.
            tracker.start(Qt::RightButton);
            float dx = 0.0f;
            float dy = 0.0f;
            if (mapDistance(moveX, moveY, &dx, &dy)) {
                d->mCamera.changeLookAt(VnVector3(dx, dy, 0.0f));
                clampCameraAboveGround();
                cameraChanged();
            }
        } else {
            tracker.stop();
        }
    }
    // Asks for the cursor's present place instead of using the event's, and does so after the
    // camera moved, so the recorded world point belongs to the new view. If the mapping fails, the
    // origin is recorded.
    const QPoint cursor = mapFromGlobal(QCursor::pos());
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    makeCurrent();
    if (!mapCoordinates(cursor, &x, &y, &z, true))
        x = y = z = 0.0f;
    setCursorWorldPos(x, y, z);
    VnVector3 canvasVector;
    worldToCanvas(x, y, z, &canvasVector);
    setCursorCanvasVector(canvasVector);
    // Comes after both cursor setters, so that the input object finds the new position and not
    // that of the previous move.
    input->updatePlacementPreviewData();
    input->updateCursor();
}

// The action is 0 to scroll, 1 to zoom or 2 to rotate. Without a configuration the plain wheel
// zooms and Shift rotates; Ctrl enlarges the step of whichever action is chosen.
void VornaBigDisplayBase::mouseEventWheel(float delta, Qt::Orientation orientation, const VnMouseEvent& event,
                                          QDataStream&, bool*)
{
    const int action = event.shiftButton() ? (config() ? config()->mouseWheelShiftAction() : 2)
                                           : (config() ? config()->mouseWheelAction() : 1);
    switch (action) {
    case 0: {
        int stepX = 20;
        int stepY = 20;
        if (event.controlButton()) {
            stepX = width();
            stepY = height();
        } else {
            // With three lines per notch, a delta of -1 becomes -3 and scrolls by -60 pixels. With
            // Ctrl the line count is left out, since a step is already a whole view.
            delta *= float(QApplication::wheelScrollLines());
        }
        int dx = orientation == Qt::Horizontal ? stepX * int(delta) : 0;
        int dy = orientation == Qt::Horizontal ? 0 : stepY * int(delta);
        if (event.controlButton()) {
            // A distance that reaches the view's size cannot be mapped, one
            // pixel less can; a negative distance maps whatever its size.
            if (dx >= d->mViewport[2])
                dx = std::max(0, d->mViewport[2] - 1);
            if (dy >= d->mViewport[3])
                dy = std::max(0, d->mViewport[3] - 1);
        }
        scrollBy(dx, dy);
        break;
    }
    case 1:
        zoom(event.controlButton() ? delta * 3.0f : delta);
        break;
    case 2:
        rotate(event.controlButton() ? delta * 30.0f : delta * 10.0f);
        break;
    default:
        VN_WARNING() << "invalid wheel action: " << action << endl;
        break;
    }
}

// Scrolls the map while the cursor rests at the window's edge. The first call comes from
// eventFilter and starts the timer; leaving the zone stops it and clears the counter, so the
// waiting time begins anew.
void VornaBigDisplayBase::slotCursorEdgeTimeout()
{
    const int s = config() ? int(config()->cursorEdgeSensity()) : 20;
    // The zone lies along the border of the top-level window, not of this view.
    QWidget* main = window();
    const QPoint p = main->mapFromGlobal(QCursor::pos());
    const int w = main->width();
    const int h = main->height();
    int dx = 0;
    int dy = 0;
    // With a width of 1000 and a zone of 20, x from 0 to 20 scrolls left and 980 to 1000 scrolls
    // right. A cursor outside the window, at -1 or 1001, scrolls neither way.
    if (p.x() >= 0 && p.x() <= s)
        dx = -20;
    else if (p.x() >= w - s && p.x() <= w)
        dx = 20;
    if (p.y() >= 0 && p.y() <= s)
        dy = -20;
    else if (p.y() >= h - s && p.y() <= h)
        dy = 20;
    // A zone of 0 turns edge scrolling off. It needs its own test, because x = 0 would still match
    // the ranges above.
    if ((dx == 0 && dy == 0) || s == 0) {
        d->mCursorEdgeTimer.stop();
        d->mCursorEdgeCounter = 0;
        return;
    }
    float wx = 0.0f;
    float wy = 0.0f;
    const bool mapped = mapDistance(dx, dy, &wx, &wy);
    if (!d->mCursorEdgeTimer.isActive())
        d->mCursorEdgeTimer.start(20);
    d->mCursorEdgeCounter++;
    // The cursor must rest about 600 ms in the zone before anything moves.
    if (d->mCursorEdgeCounter <= 30)
        return;
    // A failed mapping skips this step but leaves the timer running, so the next call tries again.
    if (!mapped)
        return;
    d->mCamera.changeLookAt(VnVector3(wx, wy, 0.0f));
    cameraChanged();
}
