/*
 * Shifts the current position into the previous one on each move and ends tracking once no
 * followed button is held.
 */
#include "vnmousemovetracker.h"

#include <QMouseEvent>

void VnMouseMoveTracker::mouseEvent(QMouseEvent* e)
{
    moveTo(e->pos(), int(e->buttons()));
}

void VnMouseMoveTracker::moveTo(int x, int y, int buttonState)
{
    mLastX = mX;
    mLastY = mY;
    mX = x;
    mY = y;
    if (buttonState == -1)
        buttonState = 0;
    if (mButtonMask != 0 && !(buttonState & mButtonMask))
        mButtonMask = 0;
}
