/*
 * Paints a progress bar by showing part of a ramp image kept at the widget's size: a resize
 * rebuilds the image, and painting copies matching rectangles out of it, so the colours stay in
 * place while the value moves.
 */
#include "vnprogress.h"

#include "vnimageeffects.h"

#include <QPainter>

#include <algorithm>
#include <QResizeEvent>

VnProgress::VnProgress(QWidget* parent) : QProgressBar(parent)
{
}

VnProgress::~VnProgress() = default;

void VnProgress::rebuildBar(const QSize& size)
{
    mBar = VnImageEffects::verticalGradient(size, Qt::green, Qt::red);
}

void VnProgress::setGeometry(int x, int y, int w, int h)
{
    rebuildBar(QSize(w, h));
    QWidget::setGeometry(x, y, w, h);
}

// Layouts place the bar without going through setGeometry(int, ...), so the
// ramp follows every resize.
void VnProgress::resizeEvent(QResizeEvent* e)
{
    if (mBar.size() != e->size())
        rebuildBar(e->size());
    QProgressBar::resizeEvent(e);
}

void VnProgress::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const int span = maximum() - minimum();
    // An empty range would make the division below divide by zero.
    if (span <= 0 || mBar.isNull())
        return;
    const double part = double(std::clamp(value(), minimum(), maximum()) - minimum()) / span;
    if (orientation() == Qt::Vertical) {
        const int h = int(height() * part);
        // At height 100 and part 0.25, h is 25 and the rectangle starts at y 75.
        const QRect r(0, height() - h, width(), h);
        p.drawImage(r, mBar, r);
    } else {
        const int w = int(width() * part);
        const QRect r(0, 0, w, height());
        p.drawImage(r, mBar, r);
    }
}
