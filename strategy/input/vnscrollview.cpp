#include "vnscrollview.h"

VnScrollView::VnScrollView(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    // The frame's background picture runs on across the view.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

VnScrollView::~VnScrollView() = default;
