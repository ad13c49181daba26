/*
 * Shows a tip for the item under a resting mouse, driven by two timers. eventFilter hides the tip
 * and restarts showTimer on a mouse move; when it fires, slotTimeOut looks up the item and setItem
 * fetches its text. updateTimer has slotUpdate rebuild that text, and renderToolTip places and
 * draws it. The item is a borrowed pointer, so unsetItem must be called before an item is
 * destroyed.
 */
#include "vngltooltip.h"

#include "vndebug.h"
#include "vntooltipcreator.h"
#include "vntooltipcreatorfactory.h"
#include "vornabigdisplaybase.h"
#include "vornacanvas.h"
#include "vornacollisions.h"
#include "vornaconfig.h"
#include "vornaglfont.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>

class VnGLToolTipPrivate
{
public:
    QTimer showTimer;
    QTimer updateTimer;
    VnToolTipCreator* creator = nullptr;
    VornaItem* item = nullptr;
    QString text;
};

VnGLToolTip::VnGLToolTip(VornaBigDisplayBase* view)
    : QObject(view), d(new VnGLToolTipPrivate), mView(view), mShow(false), mUpdatePeriod(0)
{
    // Moves without a pressed button must reach the filter: the view tracks
    // the mouse itself instead of the whole application.
    if (mView)
        mView->setMouseTracking(true);
    qApp->installEventFilter(this);
    connect(&d->showTimer, &QTimer::timeout, this, &VnGLToolTip::slotTimeOut);
    connect(&d->updateTimer, &QTimer::timeout, this, &VnGLToolTip::slotUpdate);
    const VornaConfig* config = vnConfig();
    setUpdatePeriod(config ? config->toolTipUpdatePeriod() : 300);
    setToolTipCreator(config ? config->toolTipCreator() : 1);
}

VnGLToolTip::~VnGLToolTip()
{
    // The filter goes first, because eventFilter uses a timer inside d.
    qApp->removeEventFilter(this);
    delete d->creator;
    delete d;
}

bool VnGLToolTip::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && o == mView) {
        hideTip();
        d->showTimer.stop();
        // The timer is not single-shot: while the mouse rests it fires again every 600 ms, so the
        // lookup notices items that move in or out under the cursor.
        d->showTimer.start(600);
    }
    return QObject::eventFilter(o, e);
}

void VnGLToolTip::setToolTipCreator(int type)
{
    VnToolTipCreatorFactory factory;
    delete d->creator;
    d->creator = factory.tipCreator(type);
}

void VnGLToolTip::setUpdatePeriod(int ms)
{
    // A refused period leaves the timer and the previous value untouched.
    if (ms <= 1) {
        VN_ERROR() << "period must be greater than 1" << endl;
        return;
    }
    mUpdatePeriod = ms;
    d->updateTimer.start(ms);
}

void VnGLToolTip::slotUpdate()
{
    if (!d->creator) {
        d->text = QString();
        return;
    }
    d->text = d->creator->createToolTip(d->item);
}

void VnGLToolTip::setItem(VornaItem* item)
{
    if (item == d->item)
        return;
    d->item = item;
    slotUpdate();
}

VornaItem* VnGLToolTip::item() const
{
    return d->item;
}

const QString& VnGLToolTip::text() const
{
    return d->text;
}

void VnGLToolTip::unsetItem(VornaItem* item)
{
    if (item != d->item)
        return;
    d->item = nullptr;
    slotUpdate();
}

void VnGLToolTip::hideTip()
{
    mShow = false;
    // Forgetting the item lets setItem accept the same one again; its early return would otherwise
    // leave the text empty.
    d->item = nullptr;
    d->text = QString();
}

void VnGLToolTip::slotTimeOut()
{
    if (!mView) {
        VN_ERROR() << "NULL pointer: " << "mView" << endl;
        return;
    }
    if (!mView->canvas())
        return;
    if (!mView->canvas()->collisions()) {
        VN_ERROR() << "NULL pointer: " << "mView->canvas()->collisions()" << endl;
        return;
    }
    if (mView->underMouse()) {
        mShow = true;
        VornaItem* item = mView->canvas()->collisions()->findItemAt(mView->cursorCanvasVector());
        if (item) {
            setItem(item);
            // With a null text there is nothing to show, so control falls through to hideTip,
            // which also takes back mShow.
            if (!d->text.isNull())
                return;
        }
    }
    hideTip();
}

void VnGLToolTip::horizontalPlace(int x, int W, int tw, int* left, int* wrapWidth)
{
    // The gap to the cursor is 15 pixels and the right side is tried first. With W = 800 and tw =
    // 100, x = 100 gives left 115 and x = 750 gives left 635.
    const int r = W - x - 15;
    const int l = x - 15;
    if (r >= tw) {
        *left = x + 15;
        *wrapWidth = r;
    } else if (l >= tw) {
        *left = x - 15 - tw;
        *wrapWidth = tw;
    } else if (x > W / 2) {
        *left = x + 15;
        *wrapWidth = r;
    } else {
        *left = std::max(x - 15 - tw, 0);
        *wrapWidth = l;
    }
}

int VnGLToolTip::verticalPlace(int y, int H, int th)
{
    // Subtracting from H turns the downward y into GL's upward one. With H = 600 and th = 40, y =
    // 100 puts the top at 485, below the cursor; y = 580 leaves no room there and gives 75, with
    // the bottom edge 15 above the cursor.
    if (y + th + 15 < H || (y < th + 15 && y < H / 2))
        return H - y - 15;
    return H - y + th + 15;
}

void VnGLToolTip::renderToolTip(int x, int y, const int* viewport, VornaGLFont* font)
{
    if (d->text.isNull())
        return;
    VN_CHECK_POINTER(font);
    const int W = viewport[2];
    const int H = viewport[3];
    const int tw = std::min(font->width(d->text), 100);
    int left = 0;
    int wrap = 0;
    horizontalPlace(x, W, tw, &left, &wrap);
    // The height depends on the wrap width, so the horizontal placement has to come first.
    const int th = font->height(d->text, wrap);
    font->renderText(left, verticalPlace(y, H, th), d->text, wrap, true);
}
