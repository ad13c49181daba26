#include "vnbutton.h"

#include "vnimageeffects.h"

#include <KLocalizedString>

#include <QMouseEvent>
#include <QPainter>

VnButton::VnButton(QWidget* parent) : QPushButton(parent)
{
}

VnButton::~VnButton() = default;

QSize VnButton::sizeHint() const
{
    return mShown.isNull() ? QSize(0, 0) : mShown.size();
}

void VnButton::setPixmap(const QPixmap& pixmap)
{
    mPixmap = pixmap;
    render();
}

void VnButton::setGrayOut(bool grayOut)
{
    mGrayOut = grayOut;
    render();
}

void VnButton::setProductionCount(int count)
{
    mProductionCount = count;
    render();
}

// The stored picture is never changed, so the setters can come in any order.
void VnButton::render()
{
    QPixmap shown = mPixmap;
    if (mGrayOut && !shown.isNull())
        shown = QPixmap::fromImage(VnImageEffects::desaturate(shown.toImage(), 1.0));
    if (mProductionCount != 0 && !shown.isNull())
        drawProductionCount(shown);
    mShown = shown;
    updateGeometry();
    update();
}

void VnButton::drawProductionCount(QPixmap& pixmap) const
{
    QString text;
    if (mProductionCount >= 1)
        text = QString::number(mProductionCount);
    else if (mProductionCount == -1)
        text = i18n("Pause");
    else
        return;
    QPainter p(&pixmap);
    QFont f = font();
    f.setWeight(75);
    p.setFont(f);
    p.setPen(Qt::green);
    p.drawText(5, QFontMetrics(f).height() + 5, text);
}

// Only the picture, never a frame, and in full colour even while disabled:
// the command frame disables buttons it still wants to show.
void VnButton::paintEvent(QPaintEvent*)
{
    if (mShown.isNull())
        return;
    QPainter p(this);
    const QSize s = mShown.size() / mShown.devicePixelRatio();
    p.drawPixmap((width() - s.width()) / 2, (height() - s.height()) / 2, mShown);
}

void VnButton::mouseReleaseEvent(QMouseEvent* e)
{
    QPushButton::mouseReleaseEvent(e);
    if (e->isAccepted())
        return;
    if (e->button() == Qt::RightButton && hitButton(e->pos()))
        Q_EMIT rightClicked();
}
