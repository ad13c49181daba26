/*
 * Keeps the ordered list of views in one row and rebuilds the row's layout after each change to
 * it.
 */
#include "vnbox.h"

#include "vndebug.h"
#include "vornabigdisplaybase.h"

#include <QHBoxLayout>

VnBox::VnBox(QWidget* manager) : QWidget(manager)
{
    setObjectName(QStringLiteral("vornadisplaybox"));
}

VnBox::~VnBox() = default;

void VnBox::insert(unsigned int index, VornaBigDisplayBase* display)
{
    if (mDisplays.contains(display)) {
        VN_ERROR() << "already have that display" << endl;
        remove(display);
    }
    // A position past the end appends: 7 in a row of two becomes 2.
    mDisplays.insert(qMin(int(index), mDisplays.count()), display);
    recreateLayout();
}

void VnBox::remove(VornaBigDisplayBase* display)
{
    if (!mDisplays.contains(display)) {
        VN_ERROR() << "don't have that display" << endl;
        return;
    }
    mDisplays.removeOne(display);
    recreateLayout();
}

void VnBox::recreateLayout()
{
    // A widget takes a single layout, so the old one goes first; deleting it leaves the views
    // alive.
    delete mLayout;
    mLayout = new QHBoxLayout(this);
    mLayout->setContentsMargins(0, 0, 0, 0);
    mLayout->setSpacing(-1);
    for (VornaBigDisplayBase* display : qAsConst(mDisplays))
        mLayout->addWidget(display, 0);
    mLayout->activate();
}
