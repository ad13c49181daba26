#pragma once
// One mouse event of the game view as the display inputs see it: where it
// happened in the window, on the canvas and in the world, and which
// modifier keys were held. Built on the stack for each event.
#include "vnvector3.h"

#include <QPoint>

class VnMouseEvent
{
public:
    VnMouseEvent() = default;

    const QPoint& widgetPos() const { return mWidgetPos; }
    void setWidgetPos(const QPoint& pos) { mWidgetPos = pos; }
    int windowX() const { return mWidgetPos.x(); }
    int windowY() const { return mWidgetPos.y(); }

    // Canvas units (1/48 cell, y downwards), truncated towards zero.
    const QPoint& canvasPos() const { return mCanvasPos; }
    void setCanvasPos(const QPoint& pos) { mCanvasPos = pos; }
    // The canvas position as floats with the world height.
    const VnVector3& canvasVector() const { return mCanvasVector; }
    void setCanvasVector(const VnVector3& v) { mCanvasVector = v; }

    float worldX() const { return mWorldX; }
    float worldY() const { return mWorldY; }
    float worldZ() const { return mWorldZ; }
    void setWorldPos(float x, float y, float z)
    {
        mWorldX = x;
        mWorldY = y;
        mWorldZ = z;
    }

    bool controlButton() const { return mControlButton; }
    bool shiftButton() const { return mShiftButton; }
    bool altButton() const { return mAltButton; }
    void setControlButton(bool on) { mControlButton = on; }
    void setShiftButton(bool on) { mShiftButton = on; }
    void setAltButton(bool on) { mAltButton = on; }

private:
    QPoint mWidgetPos;
    QPoint mCanvasPos;
    VnVector3 mCanvasVector;
    float mWorldX = 0.0f;
    float mWorldY = 0.0f;
    float mWorldZ = 0.0f;
    bool mControlButton = false;
    bool mShiftButton = false;
    bool mAltButton = false;
};
