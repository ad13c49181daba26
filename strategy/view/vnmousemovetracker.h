#pragma once
// The current and the previous mouse position of a drag, and which buttons
// the drag follows (mask 0: not tracking).
#include <QPoint>

class QMouseEvent;

class VnMouseMoveTracker
{
public:
    VnMouseMoveTracker() = default;

    void mouseEvent(QMouseEvent* e);
    // A button state of -1 counts as no buttons held.
    void moveTo(const QPoint& pos, int buttonState) { moveTo(pos.x(), pos.y(), buttonState); }
    void moveTo(int x, int y, int buttonState);
    void start(int buttonMask) { mButtonMask = buttonMask; }
    void stop() { mButtonMask = 0; }
    bool isStopped() const { return mButtonMask == 0; }

    int x() const { return mX; }
    int y() const { return mY; }
    int lastX() const { return mLastX; }
    int lastY() const { return mLastY; }

private:
    int mButtonMask = 0;
    int mX = 0;
    int mY = 0;
    int mLastX = 0;
    int mLastY = 0;
};
