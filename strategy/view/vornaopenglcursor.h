#pragma once
// A cursor drawn as a textured sprite in the game view's overlay, one sprite
// per mode, each loaded from a theme's mode folder (index.cursor and one PNG
// per animation frame). A sprite may animate and turn round its hotspot by a
// fixed angle after each cycle.
#include "vornacursor.h"

#include <GL/gl.h>

class VornaTextureArray;

class VornaOpenGLCursorData
{
public:
    VornaOpenGLCursorData() = default;
    ~VornaOpenGLCursorData();
    VornaOpenGLCursorData(const VornaOpenGLCursorData&) = delete;
    VornaOpenGLCursorData& operator=(const VornaOpenGLCursorData&) = delete;

    GLuint* displayLists = nullptr;
    unsigned int frameCount = 0;
    bool animated = false;
    int speed = 0;
    int rotateDegree = 0;
    VornaTextureArray* textures = nullptr;
    unsigned int hotspotX = 0;
    unsigned int hotspotY = 0;
};

class VornaOpenGLCursorPrivate;

class VornaOpenGLCursor : public VornaCursor
{
    Q_OBJECT
public:
    VornaOpenGLCursor();
    ~VornaOpenGLCursor() override;

    void setCursor(int mode) override;
    void setWidgetCursor(QWidget* widget) override;
    bool insertMode(int mode, QString baseDir, QString cursorDir) override;
    // Takes the data over; a null data only removes the mode's sprite.
    bool insertMode(int mode, VornaOpenGLCursorData* data);
    // A new sprite the caller owns, or null.
    VornaOpenGLCursorData* loadSpriteCursor(QString baseDir, QString cursorDir);
    void setCurrentData(VornaOpenGLCursorData* data);
    // (x, y) in overlay coordinates: origin at the lower left, y upwards.
    void renderCursor(float x, float y) override;

    VornaOpenGLCursorData* currentData() const { return mCurrentData; }
    GLuint currentList() const { return mCurrentList; }
    int currentFrame() const;
    int currentRotation() const;
    bool animationRunning() const;

protected Q_SLOTS:
    void slotAdvance();

private:
    VornaOpenGLCursorPrivate* d;
    VornaOpenGLCursorData* mCurrentData;
    GLuint mCurrentList;
};
