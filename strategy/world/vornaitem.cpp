/*
 * Carries the state items have in common: position and size, covered cells, model frame and
 * animation, selection box and saved properties. An item registers with its canvas when built and
 * signs off when destroyed. A move or resize takes it out of its cells, changes the numbers, marks
 * the cell vector stale and enters it again; cells() rebuilds the vector on demand, and mCellSpan
 * lets moveBy() skip that work while the covered cells stay the same. What is drawn follows
 * mCurrentFrame, which setFrame() chooses for animations and setGLConstructionStep() during
 * construction.
 */
#include "vornaitem.h"

#include "cell.h"
#include "selectbox.h"
#include "vndebug.h"
#include "vnframe.h"
#include "vornacanvas.h"
#include "vornacustompropertyxml.h"
#include "vornaitempropertyhandler.h"
#include "vornamap.h"
#include "vornamodel.h"
#include "vornaparticlesystem.h"

#include <QDomDocument>
#include <QDomElement>
#include <algorithm>

VornaItem::VornaItem(Player* owner, VornaModel* model, VornaCanvas* canvas)
    : mCanvas(canvas), mModel(model), mOwner(owner), mCells(new QVector<Cell*>())
{
    // The canvas gets the item while just this base part exists, so addItem() cannot count on
    // anything a subclass sets up later.
    if (mCanvas)
        mCanvas->addItem(this);
    else
        VN_WARNING() << "NULL canvas" << endl;
    if (mModel) {
        setAnimationMode(0);
        // The frame is set here as well because setAnimationMode() may leave it alone: it does
        // nothing while construction steps are open, and setFrame() returns early when the
        // animation starts at the frame already in mFrame.
        VnFrame* f = mModel->constructionSteps() > 0 ? mModel->constructionStep(mGLConstructionStep)
                                                     : mModel->frame(mFrame);
        setCurrentFrame(f);
    } else {
        VN_ERROR() << "NULL model - we will crash!" << endl;
    }
}

VornaItem::~VornaItem()
{
    unselect();
    if (mCanvas) {
        // mCells is deleted after these calls, so that cells() stays usable while the canvas takes
        // the item off its lists.
        mCanvas->removeFromCells(this);
        mCanvas->removeAnimation(this);
        mCanvas->removeItem(this);
    }
    delete mCells;
}

VornaCollisions* VornaItem::collisions() const
{
    return mCanvas ? mCanvas->collisions() : nullptr;
}

void VornaItem::setSize(int width, int height, float depth)
{
    // The item leaves its cells before the size changes; afterwards a rebuilt cells() would name
    // the cells of the new size, not the ones it is in.
    removeFromCells();
    mCellsDirty = true;
    mWidth = width;
    mHeight = height;
    mDepth = depth;
    addToCells();
}

void VornaItem::accelerate()
{
    mSpeed = std::min(mSpeed + mAccelerationSpeed, mMaxSpeed);
}

void VornaItem::decelerate()
{
    mSpeed = std::max(mSpeed - mDecelerationSpeed, 0.0f);
}

QRect VornaItem::boundingRect() const
{
    // The corners of a QRect are inclusive, hence the -1: x 10.7 with width 48 covers 10 to 57.
    const int left = int(mX);
    const int top = int(mY);
    return QRect(QPoint(left, top), QPoint(left + mWidth - 1, top + mHeight - 1));
}

QRect VornaItem::boundingRectAdvanced() const
{
    // The velocity is added before the cut to whole numbers, so fractions count: x 10.6 with
    // velocity 0.5 gives 11.
    const int left = int(mX + mXVelocity);
    const int top = int(mY + mYVelocity);
    return QRect(QPoint(left, top), QPoint(left + mWidth - 1, top + mHeight - 1));
}

// The vector belongs to the item and is refilled in place, so a pointer to it shows the new cells
// after the next rebuild. The span is stored along with it, since staysOnCells() and
// reenterCells() rely on the two agreeing.
QVector<Cell*>* VornaItem::cells()
{
    if (mCellsDirty) {
        Cell* allCells = mCanvas ? mCanvas->cells() : nullptr;
        mCellSpan = cellSpanAt(allCells, mX, mY);
        makeCells(allCells, mCells, mCellSpan.left, mCellSpan.right, mCellSpan.top, mCellSpan.bottom,
                  mCellSpan.mapWidth, mCellSpan.mapHeight);
        mCellsDirty = false;
    }
    return mCells;
}

VornaItem::CellSpan VornaItem::cellSpanAt(Cell* allCells, float x, float y) const
{
    // The last covered unit decides the right cell: x 40 with width 48 ends at 87 and covers cells
    // 0 and 1, while x 0 ends at 47 and stays in cell 0.
    const int left = int(x / 48.0f);
    const int right = int((x + float(mWidth) - 1.0f) / 48.0f);
    const int top = int(y / 48.0f);
    const int bottom = int((y + float(mHeight) - 1.0f) / 48.0f);
    const VornaMap* map = mCanvas ? mCanvas->map() : nullptr;
    return cellSpan(allCells, left, right, top, bottom, map ? int(map->width()) : 0, map ? int(map->height()) : 0);
}

// Clamps to the map and yields at least one cell, even for an item outside it: columns 60 to 61 on
// a map 50 wide both become 49. Without a cell array the span is empty.
VornaItem::CellSpan VornaItem::cellSpan(Cell* allCells, int left, int right, int top, int bottom, int mapWidth,
                                        int mapHeight)
{
    if (!allCells)
        return {};
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(right, left);
    bottom = std::max(bottom, top);
    right = std::min(right, std::max(mapWidth - 1, 0));
    bottom = std::min(bottom, std::max(mapHeight - 1, 0));
    left = std::min(left, right);
    top = std::min(top, bottom);
    return {allCells, mapWidth, mapHeight, left, right, top, bottom};
}

void VornaItem::makeCells(Cell* allCells, QVector<Cell*>* cells, int left, int right, int top, int bottom,
                          int mapWidth, int mapHeight)
{
    if (!allCells) {
        VN_NULL_POINTER(allCells);
        return;
    }
    const CellSpan span = cellSpan(allCells, left, right, top, bottom, mapWidth, mapHeight);
    // Pointers into the map's array are stored column by column; columns 2 to 3 and rows 5 to 7
    // make 2 * 3 = 6 entries.
    cells->resize((span.right - span.left + 1) * (span.bottom - span.top + 1));
    int n = 0;
    for (int x = span.left; x <= span.right; x++) {
        for (int y = span.top; y <= span.bottom; y++)
            (*cells)[n++] = &allCells[x + y * mapWidth];
    }
}

// Says whether a move may take the short way in moveBy(). A stale vector or an empty span gives
// false, as there is nothing valid to compare with. The cell array is fetched from the map again,
// so a replaced array is noticed too.
bool VornaItem::staysOnCells(float dx, float dy) const
{
    const VornaMap* map = mCanvas ? mCanvas->map() : nullptr;
    if (mCellsDirty || !mCellSpan.allCells || !map)
        return false;
    return cellSpanAt(map->cells(), mX + dx, mY + dy) == mCellSpan;
}

// Does on unchanged cells what leaving and entering would do: the item becomes the last entry of
// each cell's list. mLastInCells stands for being last in all of them and saves the loop for an
// item that moves repeatedly with nobody entering behind it. Needs a current mCellSpan, which
// staysOnCells() has checked.
void VornaItem::reenterCells()
{
    if (mLastInCells)
        return;
    const CellSpan& s = mCellSpan;
    for (int x = s.left; x <= s.right; x++) {
        for (int y = s.top; y <= s.bottom; y++) {
            VnItemList* items = s.allCells[x + y * s.mapWidth].items();
            // Last there already, and once: nothing moves.
            if (!items->isEmpty() && items->last() == this && items->indexOf(this) == items->count() - 1)
                continue;
            // The item that was last loses its flag before this one goes behind it; otherwise its
            // next move would return early and leave the order wrong.
            if (!items->isEmpty() && items->last() != this)
                items->last()->mLastInCells = false;
            items->removeAll(this);
            items->append(this);
        }
    }
    mLastInCells = true;
}

// The vector stays empty until something sets mCellsDirty, because cells() has just marked it
// current. The empty span sends the next move the long way, which fills the vector again.
void VornaItem::clearCells()
{
    cells()->clear();
    mCellSpan = CellSpan();
    mLastInCells = false;
}

// Items of rtti 150 are kept out of the cells. removeFromCells() and moveBy() make the same
// exception, and the three must agree.
void VornaItem::addToCells()
{
    if (rtti() != 150 && mCanvas)
        mCanvas->addToCells(this);
}

void VornaItem::removeFromCells()
{
    if (rtti() != 150 && mCanvas)
        mCanvas->removeFromCells(this);
}

// Boxes that merely touch count as overlapping. Two units must also pass a stricter test: the
// centre of this one, after its next step, has to lie strictly inside the other's rectangle.
// Resting 48 by 48 units at x 0 and 40 overlap but do not collide, as the centre 23 is left of 40;
// at x 20 they do. With unequal sizes, swapping the two can change the answer.
bool VornaItem::collidesWith(const VornaItem* b) const
{
    if (std::max(mZ, b->mZ) > std::min(mZ + mDepth, b->mZ + b->mDepth))
        return false;
    if (std::max(mX, b->mX) > std::min(mX + mWidth - 1, b->mX + b->mWidth - 1))
        return false;
    if (std::max(mY, b->mY) > std::min(mY + mHeight - 1, b->mY + b->mHeight - 1))
        return false;
    if (rtti() <= 199 || b->rtti() <= 199)
        return true;
    const QRect ra = boundingRectAdvanced();
    const QRect rb = b->boundingRectAdvanced();
    const int cx = (ra.left() + ra.right()) / 2;
    const int cy = (ra.top() + ra.bottom()) / 2;
    return rb.left() < cx && cx < rb.right() && rb.top() < cy && cy < rb.bottom();
}

void VornaItem::moveBy(float dx, float dy, float dz)
{
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f)
        return;
    // Most moves stay on the same cells: leaving and entering them again
    // only makes the item the last of each cell's items, and the vector
    // stays as it is.
    if (rtti() != 150 && staysOnCells(dx, dy)) {
        mX += dx;
        mY += dy;
        mZ += dz;
        reenterCells();
        moveParticleSystems(mX, mY, mZ);
        return;
    }
    // Leaving comes before the new position, for the same reason as in setSize(), and the dirty
    // mark before entering, so that the item enters the cells of its new place.
    removeFromCells();
    mX += dx;
    mY += dy;
    mZ += dz;
    mCellsDirty = true;
    addToCells();
    moveParticleSystems(mX, mY, mZ);
}

void VornaItem::advance(unsigned int)
{
    if (mCurrentAnimation)
        animate();
}

void VornaItem::setAnimated(bool animated)
{
    if (animated == mIsAnimated)
        return;
    // The flag is kept even without a canvas; the early return above stops an item from being
    // added or removed twice in a row.
    mIsAnimated = animated;
    if (!mCanvas)
        return;
    if (animated)
        mCanvas->addAnimation(this);
    else
        mCanvas->removeAnimation(this);
}

unsigned int VornaItem::frames() const
{
    return mModel ? mModel->frames() : 0;
}

unsigned int VornaItem::glConstructionSteps() const
{
    return mModel ? mModel->constructionSteps() : 0;
}

// The display list and depth multiplier are copies from the frame and must change together with
// it. A null frame leaves the previous one in place.
void VornaItem::setCurrentFrame(VnFrame* frame)
{
    if (!frame) {
        VN_ERROR() << "NULL frame" << endl;
        return;
    }
    mCurrentFrame = frame;
    mDisplayList = frame->displayList();
    mGLDepthMultiplier = frame->depthMultiplier();
}

void VornaItem::setFrame(int frame)
{
    // While the construction step is below the model's number of steps, the construction frame
    // stays and animation frames are refused.
    if (!mModel || mGLConstructionStep < glConstructionSteps())
        return;
    if (frame == mFrame)
        return;
    VnFrame* f = frame >= 0 ? mModel->frame(frame) : nullptr;
    if (!f) {
        VN_WARNING() << "invalid frame " << frame << endl;
        return;
    }
    setCurrentFrame(f);
    mFrame = frame;
}

void VornaItem::setAnimationMode(int mode)
{
    if (!mModel || mGLConstructionStep < glConstructionSteps())
        return;
    const VornaAnimation* animation = mModel->animation(mode);
    if (!animation) {
        // An unknown mode leaves a running animation as it is; mode 0 steps in only when none has
        // been set yet.
        if (mCurrentAnimation)
            return;
        animation = mModel->animation(0);
        if (!animation) {
            VN_ERROR() << "NULL default animation mode!" << endl;
            return;
        }
    }
    mCurrentAnimation = animation;
    setFrame(animation->start);
}

void VornaItem::animate()
{
    if (!mCurrentAnimation || mCurrentAnimation->speed == 0)
        return;
    mAnimationCounter++;
    // The speed is the number of calls per frame, and 0 stands still. With start 4, range 2 and
    // speed 3, every third call changes the frame: 4, 5, then 4 again.
    if (mAnimationCounter >= int(mCurrentAnimation->speed)) {
        int next = mFrame + 1;
        if (next >= mCurrentAnimation->start + int(mCurrentAnimation->range))
            next = mCurrentAnimation->start;
        setFrame(next);
        mAnimationCounter = 0;
    }
}

void VornaItem::setGLConstructionStep(unsigned int step)
{
    VnFrame* f = mModel ? mModel->constructionStep(step) : nullptr;
    if (!f) {
        VN_WARNING() << "NULL construction step " << step << endl;
        return;
    }
    setCurrentFrame(f);
    // The step is stored only once the model has supplied a frame for it, so a bad step changes
    // nothing.
    mGLConstructionStep = step;
}

void VornaItem::renderItem(unsigned int lod)
{
    if (!mModel) {
        VN_NULL_POINTER(mModel);
        return;
    }
    if (!mCurrentFrame) {
        VN_NULL_POINTER(mCurrentFrame);
        return;
    }
    mModel->setArrayPointers();
    // In OpenGL 0 is no valid display list, so it marks a frame that has to be drawn directly.
    if (mDisplayList)
        glCallList(mDisplayList);
    else
        mCurrentFrame->renderFrame(teamColor(), lod, GL_RENDER);
}

void VornaItem::select(bool markAsLeader)
{
    // An item that is already selected keeps its box, and with it the earlier leader setting.
    if (mSelectBox)
        return;
    mSelectBox = new SelectBox(this, mCanvas, markAsLeader);
}

void VornaItem::unselect()
{
    delete mSelectBox;
    mSelectBox = nullptr;
}

void VornaItem::moveParticleSystems(float x, float y, float z)
{
    QList<VornaParticleSystem*>* systems = particleSystems();
    if (!systems || systems->isEmpty())
        return;
    // Particle systems get the item's centre in cells, with y negated and z unchanged: x 96, y 48
    // and size 48 by 48 give 2.5 and -1.5.
    const VnVector3 pos((x + float(mWidth / 2)) / 48.0f, -((y + float(mHeight / 2)) / 48.0f), z);
    for (VornaParticleSystem* s : *systems)
        s->setPosition(pos);
}

void VornaItem::rotateParticleSystems(float angle, float x, float y, float z)
{
    if (angle == 0.0f)
        return;
    QList<VornaParticleSystem*>* systems = particleSystems();
    if (!systems || systems->isEmpty())
        return;
    for (VornaParticleSystem* s : *systems)
        s->rotate(-angle, x, y, z);
}

bool VornaItem::saveAsXML(QDomElement& root)
{
    if (root.isNull()) {
        VN_ERROR() << "NULL root node" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("Rtti"), rtti());
    root.setAttribute(QStringLiteral("Type"), 0);
    root.setAttribute(QStringLiteral("Group"), 0);
    root.setAttribute(QStringLiteral("GroupType"), 0);
    root.setAttribute(QStringLiteral("Id"), qulonglong(mId));
    QDomElement handler = root.ownerDocument().createElement(QStringLiteral("DataHandler"));
    VornaCustomPropertyXML propertyXML;
    if (!propertyXML.saveAsXML(handler, dataHandler())) {
        VN_ERROR() << "Unable to save datahandler of item" << endl;
        return false;
    }
    root.setAttribute(QStringLiteral("DataHandlerId"), dataHandler()->id());
    // The handler is attached only after its properties were saved, so a failure leaves root
    // without a DataHandler child, though some attributes are already set.
    root.appendChild(handler);
    return true;
}

// Reads back just the properties in the DataHandler child; the attributes saveAsXML() writes, such
// as Rtti and Id, are not looked at here.
bool VornaItem::loadFromXML(const QDomElement& root)
{
    if (root.isNull()) {
        VN_ERROR() << "NULL root node" << endl;
        return false;
    }
    const QDomElement handler = root.namedItem(QStringLiteral("DataHandler")).toElement();
    if (handler.isNull()) {
        VN_ERROR(260) << "No DataHandler tag found for Item" << endl;
        return false;
    }
    VornaCustomPropertyXML propertyXML;
    if (!propertyXML.loadFromXML(handler, dataHandler())) {
        VN_ERROR(260) << "unable to load item data handler" << endl;
        return false;
    }
    return true;
}
