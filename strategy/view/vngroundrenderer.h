#pragma once
// The terrain renderer of the game view. It keeps the cells inside the view
// frustum as candidates (rebuilt when the camera moves), narrows them each
// frame to what the local player may see and hands those to the subclass.
// World coordinates: one unit per cell, cell (x, y) covers x..x+1 and
// -y..-(y+1); z is the height.
#include <QString>

class Cell;
class PlayerIO;
class QRect;
class VnMatrix;
class VnVector3;
class VornaMap;

// Counted by the subclasses while they draw; the game view resets them every
// frame and shows them in its debug text.
extern unsigned int renderedCellFaces;
extern unsigned int renderedCellVertices;

// A plane is (a, b, c, d); a point p is in front when a*p.x + b*p.y + c*p.z + d >= 0.
bool pointInFrontOfPlane(const float* plane, const VnVector3& point);
bool lineIntersects(const float* plane, const VnVector3& point, const VnVector3& direction, VnVector3* intersection);
bool lineSegmentIntersects(const float* plane, const VnVector3& start, const VnVector3& end, VnVector3* intersection);
bool lineSegmentCrossesPlane(const float* plane, const VnVector3& start, const VnVector3& end, VnVector3* intersection);

class VnGroundRendererPrivate;

class VnGroundRenderer
{
public:
    VnGroundRenderer();
    virtual ~VnGroundRenderer();
    VnGroundRenderer(const VnGroundRenderer&) = delete;
    VnGroundRenderer& operator=(const VnGroundRenderer&) = delete;

    virtual int type() const = 0;
    virtual void renderVisibleCells(Cell** renderCells, unsigned int count, const VornaMap* map) = 0;

    // The display name of a renderer type, for the options dialog.
    static QString rendererName(int type);
    // The types the game view can make, in the order the options list them.
    static QList<int> rendererTypes();

    // Borrowed from the game view, so the renderer always sees its current values.
    void setMatrices(const VnMatrix* modelview, const VnMatrix* projection, const int* viewport);
    void setViewFrustum(const float* frustum);
    const float* viewFrustum() const;
    void setLocalPlayerIO(PlayerIO* playerIO);
    PlayerIO* localPlayerIO() const;

    void generateCellList(const VornaMap* map);
    // The number of cells handed to renderVisibleCells; 0 on failure.
    unsigned int renderCells(const VornaMap* map);
    // A new array (array delete) of the candidates that playerIO does not see fogged.
    Cell** createVisibleCellList(int* cellCount, PlayerIO* playerIO);
    void renderCellGrid(Cell** cells, int cellsCount, const float* heightMap, int heightMapWidth);
    // The part of the ground plane z = 0 inside the frustum, as a bounding
    // box; y values are world y (0 or negative). Zeros on any failure.
    void calculateWorldRect(const QRect& rect, int mapWidth, int mapHeight, float* minX, float* minY, float* maxX,
                            float* maxY);

    unsigned int candidateCellsCount() const { return mCandidateCellsCount; }
    Cell* const* candidateCells() const;

private:
    VnGroundRendererPrivate* d;
    unsigned int mCandidateCellsCount;
};
