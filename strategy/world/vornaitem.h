#pragma once
// Everything that lives on the canvas of a running game: units and shots.
// The base holds the box, movement values, rotation, model frame, selection
// box and the cells the item covers; the canvas's tick calls its virtual
// advance operations.
#include "vornaitemproperties.h"

#include <QList>
#include <QRect>
#include <QVector>

class Cell;
class Player;
class QColor;
class QDomElement;
class SelectBox;
class VnFrame;
struct VornaAnimation;
class VornaCanvas;
class VornaCollisions;
class VornaModel;
class VornaParticleSystem;

class VornaItem : public VornaItemProperties
{
public:
    VornaItem(Player* owner, VornaModel* model, VornaCanvas* canvas);
    ~VornaItem() override;

    int rtti() const override = 0;
    virtual void moveBy(float dx, float dy, float dz);
    virtual void advance(unsigned int advanceCount);
    virtual void advanceFunction(unsigned int) {}
    virtual void advanceFunction2(unsigned int) {}
    virtual void syncAdvanceFunction() {}
    virtual void syncAdvanceFunction2() {}
    virtual QList<VornaParticleSystem*>* particleSystems() { return nullptr; }
    virtual void clearParticleSystems() {}
    virtual void select(bool markAsLeader = false);
    virtual void unselect();
    virtual bool saveAsXML(QDomElement& root);
    virtual bool loadFromXML(const QDomElement& root);
    virtual const QColor* teamColor() const = 0;

    VornaCanvas* canvas() const { return mCanvas; }
    VornaModel* model() const { return mModel; }
    Player* owner() const { return mOwner; }
    unsigned long id() const { return mId; }
    void setId(unsigned long id) { mId = id; }
    VornaCollisions* collisions() const;

    float x() const { return mX; }
    float y() const { return mY; }
    float z() const { return mZ; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    float depth() const { return mDepth; }
    void setSize(int width, int height, float depth);

    float xVelocity() const { return mXVelocity; }
    float yVelocity() const { return mYVelocity; }
    float zVelocity() const { return mZVelocity; }
    void setVelocity(float vx, float vy, float vz)
    {
        mXVelocity = vx;
        mYVelocity = vy;
        mZVelocity = vz;
    }
    float speed() const { return mSpeed; }
    void setSpeed(float speed) { mSpeed = speed; }
    float maxSpeed() const { return mMaxSpeed; }
    void setMaxSpeed(float speed) { mMaxSpeed = speed; }
    float accelerationSpeed() const { return mAccelerationSpeed; }
    void setAccelerationSpeed(float speed) { mAccelerationSpeed = speed; }
    float decelerationSpeed() const { return mDecelerationSpeed; }
    void setDecelerationSpeed(float speed) { mDecelerationSpeed = speed; }
    void accelerate();
    void decelerate();

    float rotation() const { return mRotation; }
    void setRotation(float rotation) { mRotation = rotation; }
    float xRotation() const { return mXRotation; }
    void setXRotation(float r) { mXRotation = r; }
    float yRotation() const { return mYRotation; }
    void setYRotation(float r) { mYRotation = r; }

    QRect boundingRect() const;
    QRect boundingRectAdvanced() const;
    bool isVisible() const { return mIsVisible; }
    void setVisible(bool visible) { mIsVisible = visible; }

    QVector<Cell*>* cells();
    QVector<Cell*>* cellsConst() const { return mCells; }
    bool cellsDirty() const { return mCellsDirty; }
    void addToCells();
    void removeFromCells();
    // Empties the cell vector: the map it was made of is gone.
    void clearCells();
    static void makeCells(Cell* allCells, QVector<Cell*>* cells, int left, int right, int top, int bottom,
                          int mapWidth, int mapHeight);
    bool collidesWith(const VornaItem* other) const;

    bool isAnimated() const { return mIsAnimated; }
    void setAnimated(bool animated);

    unsigned int frames() const;
    unsigned int glConstructionSteps() const;
    unsigned int currentGLConstructionStep() const { return mGLConstructionStep; }
    void setGLConstructionStep(unsigned int step);
    int frame() const { return mFrame; }
    void setFrame(int frame);
    VnFrame* currentFrame() const { return mCurrentFrame; }
    void setCurrentFrame(VnFrame* frame);
    void setAnimationMode(int mode);
    const VornaAnimation* currentAnimation() const { return mCurrentAnimation; }
    void animate();
    float glDepthMultiplier() const { return mGLDepthMultiplier; }
    void setGLDepthMultiplier(float m) { mGLDepthMultiplier = m; }
    unsigned int displayList() const { return mDisplayList; }
    float boundingSphereRadius() const { return mBoundingSphereRadius; }
    void renderItem(unsigned int lod);

    SelectBox* selectBox() const { return mSelectBox; }
    bool isSelected() const { return mSelectBox != nullptr; }

    void moveParticleSystems(float x, float y, float z);
    void rotateParticleSystems(float angle, float x, float y, float z);

private:
    VornaCanvas* mCanvas;
    VornaModel* mModel;
    const VornaAnimation* mCurrentAnimation = nullptr;
    Player* mOwner;
    unsigned long mId = 0;
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    int mWidth = 0;
    int mHeight = 0;
    float mDepth = 0.0f;
    float mXVelocity = 0.0f;
    float mYVelocity = 0.0f;
    float mZVelocity = 0.0f;
    float mSpeed = 0.0f;
    float mMaxSpeed = 0.0f;
    float mAccelerationSpeed = 0.0f;
    float mDecelerationSpeed = 0.0f;
    float mRotation = 0.0f;
    float mXRotation = 0.0f;
    float mYRotation = 0.0f;
    float mGLDepthMultiplier = 1.0f;
    VnFrame* mCurrentFrame = nullptr;
    unsigned int mDisplayList = 0;
    unsigned int mGLConstructionStep = 0;
    int mFrame = 0;
    int mAnimationCounter = 0;
    float mBoundingSphereRadius = 1.732f;
    bool mIsAnimated = false;
    SelectBox* mSelectBox = nullptr;
    QVector<Cell*>* mCells;
    // What mCells was made of: the map's cell array and size, and the
    // cells' columns and rows after clipping to the map (no array: not
    // made from a map).
    struct CellSpan {
        Cell* allCells = nullptr;
        int mapWidth = 0;
        int mapHeight = 0;
        int left = 0;
        int right = -1;
        int top = 0;
        int bottom = -1;
        bool operator==(const CellSpan& o) const
        {
            return allCells == o.allCells && mapWidth == o.mapWidth && mapHeight == o.mapHeight && left == o.left &&
                   right == o.right && top == o.top && bottom == o.bottom;
        }
    };
    static CellSpan cellSpan(Cell* allCells, int left, int right, int top, int bottom, int mapWidth, int mapHeight);
    // The span of the cells under the box at (x, y) on the canvas's map.
    CellSpan cellSpanAt(Cell* allCells, float x, float y) const;
    // Whether a move by (dx, dy) leaves the item on the very cells mCells
    // holds: the move then needs no new cell vector.
    bool staysOnCells(float dx, float dy) const;
    // The item left its cells and entered the same ones again: it is then
    // the last item of each, as the canvas's removeFromCells and addToCells
    // leave it. The cells come from the span, sparing a visit to mCells.
    void reenterCells();
    CellSpan mCellSpan;
    bool mCellsDirty = true;
    // Whether the item is the last of the items of each of its cells, and
    // there once: set when it enters its cells, cleared when another item
    // enters one of them after it, or it leaves them. A move that stays on
    // the cells then leaves every cell list as it is without looking.
    friend class VornaCanvas;
    bool mLastInCells = false;
    bool mIsVisible = true;
    // The number of the last collision query that took the item: one that
    // stands on several of the query's cells is taken once.
    friend class VornaCollisions;
    mutable quint64 mQueryMark = 0;
    // Whether the item waits in its canvas tick's list of changed work, is
    // one of its animations, and waits for the sync of its two work
    // functions.
    friend class VnCanvasTick;
    bool mWorkChangeQueued = false;
    bool mInAnimations = false;
    bool mSyncQueued = false;
};
