/*
 * Finds the map cells in view and hands them to a subclass for drawing. generateCellList has
 * calculateWorldRect clip the map's outline against the view frustum, then tests a sphere around
 * each cell of the resulting block and keeps the hits as candidates. renderCells filters these by
 * fog through createVisibleCellList, passes them to renderVisibleCells and may add a debug grid.
 * Viewport, frustum and player must be set beforehand. A non-empty candidate list is reused from
 * call to call, so generateCellList has to run again when the view changes.
 */
#include "vngroundrenderer.h"

#include "cell.h"
#include "player.h"
#include "playerio.h"
#include "vn3dtools.h"
#include "vndebug.h"
#include "vnheightmap.h"
#include "vnmatrix.h"
#include "vnvector3.h"
#include "vorna.h"
#include "vornaconfig.h"
#include "vornamap.h"

#include <KLocalizedString>
#include <QList>
#include <QRect>

#include <GL/gl.h>
#include <algorithm>
#include <cmath>

unsigned int renderedCellFaces = 0;
unsigned int renderedCellVertices = 0;

namespace {

// A convex outline crosses a plane at two edges at most, so six planes add up to 12 lines to the
// initial 4, which fits well within the pool.
constexpr int MAX_LINES = 30;

// One edge of the clipped outline. The edges form a circular doubly linked list over a fixed
// array, so unlinking frees nothing; an index of -1 marks a new edge as discarded.
struct ClipLine {
    VnVector3 start;
    VnVector3 end;
    ClipLine* next = nullptr;
    ClipLine* previous = nullptr;
    int index = 0;
};

// The plane's distance is left out so that this also serves directions.
float planeDot(const float* plane, const VnVector3& v)
{
    return plane[0] * v.x() + plane[1] * v.y() + plane[2] * v.z();
}

// The same corner reached by two calculations can differ by rounding, hence the tolerance on each
// axis.
bool sameWithin(const VnVector3& a, const VnVector3& b)
{
    return std::fabs(a.x() - b.x()) <= 0.001f && std::fabs(a.y() - b.y()) <= 0.001f &&
           std::fabs(a.z() - b.z()) <= 0.001f;
}

} // namespace

bool pointInFrontOfPlane(const float* plane, const VnVector3& point)
{
    // A point exactly on the plane counts as in front. For the plane (0, 0, 1, -5), z = 5 gives 0
    // and is in front, while z = 4 gives -1 and is behind.
    const float sum = planeDot(plane, point) + plane[3];
    return sum >= 0.0f;
}

bool lineIntersects(const float* plane, const VnVector3& point, const VnVector3& direction, VnVector3* intersection)
{
    if (std::fabs(plane[3]) <= 0.0001f) {
        VN_ERROR() << "plane distance is 0" << endl;
        return false;
    }
    const float nd = planeDot(plane, direction);
    if (std::fabs(nd) <= 0.0001f)
        return false;
    // Solves for the t at which point + t * direction lies on the plane. For the plane (1, 0, 0,
    // -5), point (2, 0, 0) and direction (10, 0, 0), t is 0.3 and the hit is at x = 5.
    const float t = -(planeDot(plane, point) + plane[3]) / nd;
    if (intersection)
        *intersection = point + direction * t;
    return true;
}

// t is not limited to 0 to 1, so a hit beyond either end also returns true;
// lineSegmentCrossesPlane adds the check on the ends.
bool lineSegmentIntersects(const float* plane, const VnVector3& start, const VnVector3& end, VnVector3* intersection)
{
    return lineIntersects(plane, start, end - start, intersection);
}

bool lineSegmentCrossesPlane(const float* plane, const VnVector3& start, const VnVector3& end, VnVector3* intersection)
{
    if (!lineSegmentIntersects(plane, start, end, intersection))
        return false;
    // intersection may already have been written when this returns false.
    return pointInFrontOfPlane(plane, start) != pointInFrontOfPlane(plane, end);
}

class VnGroundRendererPrivate
{
public:
    // Owned array of borrowed cells. candidateCellsSize is its capacity; mCandidateCellsCount says
    // how many entries are in use.
    Cell** candidateCells = nullptr;
    int candidateCellsSize = 0;
    // Borrowed pointers: the caller keeps the data alive, and changes to it are seen here without
    // another set call.
    const VnMatrix* modelviewMatrix = nullptr;
    const VnMatrix* projectionMatrix = nullptr;
    const int* viewport = nullptr;
    const float* viewFrustum = nullptr;
    PlayerIO* localPlayerIO = nullptr;
};

VnGroundRenderer::VnGroundRenderer() : d(new VnGroundRendererPrivate), mCandidateCellsCount(0) {}

VnGroundRenderer::~VnGroundRenderer()
{
    delete[] d->candidateCells;
    delete d;
}

QString VnGroundRenderer::rendererName(int type)
{
    switch (type) {
    case 0:
        return i18n("Default");
    case 1:
        return i18n("Fast");
    case 2:
        return i18n("Invalid entry - please report a bug");
    default:
        return i18n("Unknwon (%1)", type);
    }
}

QList<int> VnGroundRenderer::rendererTypes()
{
    return {0, 1};
}

void VnGroundRenderer::setMatrices(const VnMatrix* modelview, const VnMatrix* projection, const int* viewport)
{
    d->modelviewMatrix = modelview;
    d->projectionMatrix = projection;
    d->viewport = viewport;
}

void VnGroundRenderer::setViewFrustum(const float* frustum)
{
    d->viewFrustum = frustum;
}

const float* VnGroundRenderer::viewFrustum() const
{
    return d->viewFrustum;
}

void VnGroundRenderer::setLocalPlayerIO(PlayerIO* playerIO)
{
    d->localPlayerIO = playerIO;
}

PlayerIO* VnGroundRenderer::localPlayerIO() const
{
    return d->localPlayerIO;
}

Cell* const* VnGroundRenderer::candidateCells() const
{
    return d->candidateCells;
}

void VnGroundRenderer::generateCellList(const VornaMap* map)
{
    if (!map) {
        delete[] d->candidateCells;
        d->candidateCells = nullptr;
        d->candidateCellsSize = 0;
        mCandidateCellsCount = 0;
        return;
    }
    // Before the network game has set up there is nothing to look at yet.
    if (Vorna::mVorna && Vorna::mVorna->gameStatus() == 0)
        return;
    if (!map->cells()) {
        VN_ERROR() << "NULL cells!" << endl;
        return;
    }
    // A renderer not yet given the view's state has nothing to clip against.
    const int* viewport = d->viewport;
    const float* viewFrustum = d->viewFrustum;
    VN_CHECK_POINTER(viewport);
    VN_CHECK_POINTER(viewFrustum);
    const int width = int(map->width());
    const int height = int(map->height());
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    calculateWorldRect(QRect(0, 0, d->viewport[2], d->viewport[3]), width, height, &minX, &minY, &maxX, &maxY);
    // The rectangle comes back in world coordinates, where rows run towards negative y; flipping
    // the sign gives row numbers.
    minY = -minY;
    maxY = -maxY;
    // Truncation and the extra 1 widen the block to partly covered cells: 3.7 to 9.2 becomes
    // columns 3 to 10. The sphere test below drops those that turn out to be outside.
    int x0 = std::max(int(minX), 0);
    int x1 = std::max(int(maxX) + 1, 0);
    int y0 = std::max(int(minY), 0);
    int y1 = std::max(int(maxY) + 1, 0);
    x0 = std::min(x0, width - 1);
    x1 = std::min(x1, width - 1);
    y0 = std::min(y0, height - 1);
    y1 = std::min(y1, height - 1);
    // Room for the whole block in case each cell passes the test: columns 3 to 10 and rows 0 to 4
    // need 40 entries. A larger array from an earlier call is kept.
    const int needed = std::min(width * height, (x1 - x0 + 1) * (y1 - y0 + 1));
    if (needed > d->candidateCellsSize) {
        delete[] d->candidateCells;
        d->candidateCells = new Cell*[needed];
        d->candidateCellsSize = needed;
    }
    unsigned int count = 0;
    for (int x = x0; x <= x1; x++) {
        for (int y = y0; y <= y1; y++) {
            Cell* c = &map->cells()[x + y * width];
            float lowest = 1000.0f;
            float highest = -1000.0f;
            for (int i = 0; i < 2; i++) {
                for (int j = 0; j < 2; j++) {
                    const float h = map->heightAtCorner(x + i, y + j);
                    lowest = std::min(lowest, h);
                    highest = std::max(highest, h);
                }
            }
            const VnVector3 centre(float(c->x()) + 0.5f, -(float(c->y()) + 0.5f), (lowest + highest) / 2.0f);
            const float half = (highest - lowest) / 2.0f;
            // The sphere encloses the cell's box: half the height range, and half a unit along x
            // and y, whose squares add up to 0.5. Heights from 0 to 4 give sqrt(4 + 0.5), about
            // 2.12.
            const float radius = std::sqrt(half * half + 0.5f);
            if (Vn3dTools::sphereInFrustum(d->viewFrustum, centre, radius) != 0.0f)
                d->candidateCells[count++] = c;
        }
    }
    mCandidateCellsCount = count;
}

// Clips the map outline at height 0 against the six frustum planes in turn and returns the
// bounding box of what remains. The results stay 0 if a check fails or nothing is left. On success
// minY and maxY are negated rows, so minY is numerically the greater or equal one.
void VnGroundRenderer::calculateWorldRect(const QRect&, int mapWidth, int mapHeight, float* minX, float* minY,
                                          float* maxX, float* maxY)
{
    *minX = 0.0f;
    *minY = 0.0f;
    *maxX = 0.0f;
    *maxY = 0.0f;
    const float* frustum = d->viewFrustum;
    VN_CHECK_POINTER(frustum);
    for (int i = 0; i < 6; i++) {
        const float* plane = frustum + i * 4;
        // Comparisons with NaN are false, so such a plane would slip past the tolerance checks and
        // have points count as behind it.
        if (std::isnan(plane[0]) || std::isnan(plane[1]) || std::isnan(plane[2]) || std::isnan(plane[3])) {
            VN_ERROR() << "plane " << i << " is invalid" << endl;
            return;
        }
        if (std::fabs(plane[3]) <= 0.0001f) {
            VN_ERROR() << "plane distance is 0" << endl;
            return;
        }
    }
    const float w = float(mapWidth);
    const float h = float(mapHeight);
    ClipLine lines[MAX_LINES];
    for (int i = 0; i < MAX_LINES; i++)
        lines[i].index = i;
    // The whole ground of the map, up to the far edges of the last column
    // and row: a view that sees only part of those cells must still find them.
    lines[0].start.set(0, 0, 0);
    lines[0].end.set(w, 0, 0);
    lines[1].start.set(w, 0, 0);
    lines[1].end.set(w, -h, 0);
    lines[2].start.set(w, -h, 0);
    lines[2].end.set(0, -h, 0);
    lines[3].start.set(0, -h, 0);
    lines[3].end.set(0, 0, 0);
    for (int i = 0; i < 4; i++) {
        // Each line ends where the next one starts, and the last leads back to the first; the
        // passes below rely on this closed ring.
        lines[i].next = &lines[(i + 1) % 4];
        lines[i].previous = &lines[(i + 3) % 4];
    }
    ClipLine* first = &lines[0];
    int lineCount = 4;

    for (int p = 0; p < 6; p++) {
        const float* plane = frustum + p * 4;
        // Pass 1: lines wholly behind the plane leave the ring.
        ClipLine* line = first;
        do {
            // first is null after the head was removed; the line at hand becomes the new head, so
            // the walk still has an end.
            if (!first)
                first = line;
            VnVector3 intersection;
            const bool crosses = lineSegmentCrossesPlane(plane, line->start, line->end, &intersection);
            if (!line->next || !line->previous) {
                VN_ERROR() << "oops null next/previous pointer (pass1)" << endl;
                return;
            }
            ClipLine* next = line->next;
            if (!crosses && !pointInFrontOfPlane(plane, line->start)) {
                if (line->next == line) {
                    if (line->previous == line) {
                        VN_WARNING() << "removing last line. nothing visible?!" << endl;
                    } else {
                        VN_ERROR()
                                  << "next line points to line, but previous line does not!" << endl;
                    }
                    return;
                }
                line->previous->next = line->next;
                line->next->previous = line->previous;
                if (line == first)
                    first = nullptr;
            }
            line = next;
        } while (line && line != first);
        if (!first)
            return;

        // Pass 2: lines crossing the plane are cut; the piece that closes
        // the gap along the plane is made now and linked in pass 3.
        ClipLine* newLines[MAX_LINES] = {};
        int newCount = 0;
        bool endCut[MAX_LINES] = {};
        bool startCut[MAX_LINES] = {};
        line = first;
        do {
            VnVector3 intersection;
            const bool crosses = lineSegmentCrossesPlane(plane, line->start, line->end, &intersection);
            if (!crosses) {
                // Pass 1 removed such lines, so finding one means the ring is inconsistent.
                if (!pointInFrontOfPlane(plane, line->start)) {
                    VN_ERROR()
                              << "line does not intersect with plane! baaaad at this point - line " << line->index
                              << endl;
                    return;
                }
            } else {
                ClipLine* n = &lines[lineCount];
                n->index = lineCount;
                lineCount++;
                // Take a 10 by 10 map cut at x = 6, whose right edge left in pass 1: the line from
                // (0, 0) now ends at (6, 0), and the one coming back from (10, -10) starts at (6,
                // -10). Both make a piece for the same gap.
                if (pointInFrontOfPlane(plane, line->start)) {
                    line->end = intersection;
                    n->start = intersection;
                    n->end = line->next->start;
                    n->previous = line;
                    n->next = line->next;
                    endCut[n->index] = true;
                } else {
                    line->start = intersection;
                    n->start = line->previous->end;
                    n->end = intersection;
                    n->previous = line->previous;
                    n->next = line;
                    startCut[n->index] = true;
                }
                newLines[newCount++] = n;
                if (lineCount > MAX_LINES - 1) {
                    VN_ERROR() << "too many new lines!" << endl;
                    return;
                }
            }
            // The new pieces are not linked yet, so the walk meets the surviving lines alone.
            line = line->next;
        } while (line != first);
        if (!first) {
            vnWarning() << "nothing visible?" << endl;
            return;
        }

        // Pass 3: link the new lines in; of two pieces for the same gap only
        // the one that joins up is kept.
        for (int i = 0; i < newCount; i++) {
            ClipLine* n = newLines[i];
            if (n->index == -1)
                continue;
            if (!n->next || !n->previous) {
                VN_ERROR() << "invalid line segment" << endl;
                continue;
            }
            // The neighbours must still be adjacent; otherwise linking n in would cut out a piece
            // placed between them before.
            if (n->next->previous != n->previous) {
                VN_ERROR()
                          << "cannot insert at invalid position - n->previous != previous" << endl;
                continue;
            }
            if (n->previous->next != n->next) {
                VN_ERROR() << "cannot insert at invalid position - p->next != next"
                          << endl;
                continue;
            }
            ClipLine* prev = n->previous;
            ClipLine* next = n->next;
            prev->next = n;
            next->previous = n;
            // A neighbour may have been cut after n was made, so its corner is read again. In the
            // example the first piece now ends at (6, -10) instead of (10, -10).
            if (startCut[n->index])
                n->start = prev->end;
            else if (endCut[n->index])
                n->end = next->start;
            // Another piece for this gap is chained to n if their ends meet, and otherwise
            // dropped. In the example the second piece also runs from (6, 0) to (6, -10), so it
            // joins neither end of n and is dropped.
            for (int j = i + 1; j < newCount; j++) {
                ClipLine* q = newLines[j];
                if (q->next == next) {
                    if (q->previous != prev)
                        return;
                    if (sameWithin(q->start, n->end))
                        q->previous = n;
                    else if (sameWithin(q->end, n->start))
                        q->next = n;
                    else
                        q->index = -1;
                } else if (q->previous == prev) {
                    return;
                }
            }
        }
    }
    if (!first) {
        VN_WARNING() << "nothing visible" << endl;
        return;
    }

    // The extents start inverted and widen around the corners; y is negated to give positive rows.
    float x0 = w - 1, x1 = 0, y0 = h - 1, y1 = 0;
    ClipLine* line = first;
    int visited = 0;
    do {
        // A broken ring might never lead back to first, so the pool size bounds the walk.
        if (++visited >= MAX_LINES) {
            VN_ERROR() << "internal error. lineCount >= MAX_LINES. must never happen!"
                      << endl;
            return;
        }
        for (const VnVector3* v : {&line->start, &line->end}) {
            x0 = std::min(x0, v->x());
            x1 = std::max(x1, v->x());
            y0 = std::min(y0, -v->y());
            y1 = std::max(y1, -v->y());
        }
        line = line->next;
    } while (line && line != first);
    // The outline reaches the far edge of the map, but the last cell starts one before it: on a
    // map 10 wide, 10 becomes 9.
    x0 = std::clamp(x0, 0.0f, w - 1);
    x1 = std::clamp(x1, 0.0f, w - 1);
    y0 = std::clamp(y0, 0.0f, h - 1);
    y1 = std::clamp(y1, 0.0f, h - 1);
    *minX = x0;
    *maxX = x1;
    *minY = -y0;
    *maxY = -y1;
}

// Filters the candidates by the player's fog, keeping their order. The caller must delete[] the
// returned array; the cells stay with the map.
Cell** VnGroundRenderer::createVisibleCellList(int* cellCount, PlayerIO* playerIO)
{
    VN_CHECK_POINTER(playerIO, nullptr);
    int* cells = cellCount;
    VN_CHECK_POINTER(cells, nullptr);
    // At least one slot, so that the write to list[0] is valid without candidates.
    Cell** list = new Cell*[std::max(mCandidateCellsCount, 1u)];
    list[0] = nullptr;
    int n = 0;
    for (unsigned int i = 0; i < mCandidateCellsCount; i++) {
        Cell* c = d->candidateCells[i];
        if (c && !playerIO->isFogged(c))
            list[n++] = c;
    }
    *cellCount = n;
    return list;
}

unsigned int VnGroundRenderer::renderCells(const VornaMap* map)
{
    VN_CHECK_POINTER(map, 0u);
    if (mCandidateCellsCount == 0)
        generateCellList(map);
    VN_CHECK_POINTER(localPlayerIO(), 0u);
    VN_CHECK_POINTER(map->heightMap(), 0u);
    int n = 0;
    Cell** list = createVisibleCellList(&n, localPlayerIO());
    Cell** renderCells = list;
    VN_CHECK_POINTER(renderCells, 0u);
    renderVisibleCells(list, (unsigned int)n, map);
    glEnable(GL_DEPTH_TEST);
    renderCellGrid(list, n, map->heightMap()->heightData(), int(map->width()) + 1);
    delete[] list;
    return (unsigned int)n;
}

// Outlines the given cells in white when the config's debug switch is on. heightMapWidth counts
// corners, so it is the map width plus 1.
void VnGroundRenderer::renderCellGrid(Cell** cells, int cellsCount, const float* heightMap, int heightMapWidth)
{
    VN_CHECK_POINTER(cells);
    VN_CHECK_POINTER(heightMap);
    if (heightMapWidth <= 0) {
        VN_ERROR() << "invalid heightmap width " << heightMapWidth << endl;
        return;
    }
    const VornaConfig* config = vnConfig();
    if (cellsCount <= 0 || !config || !config->debugShowCellGrid())
        return;
    // Lighting and texture would tint the lines, and depth testing could hide them in the ground
    // at the same height.
    glDisable(GL_LIGHTING);
    glDisable(GL_NORMALIZE);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glColor3ub(255, 255, 255);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    auto h = [&](int i, int j) { return heightMap[i + j * heightMapWidth]; };
    glBegin(GL_QUADS);
    for (int i = 0; i < cellsCount; i++) {
        const Cell* c = cells[i];
        if (!c)
            continue;
        const int x = c->x();
        const int y = c->y();
        glVertex3f(float(x), float(-y), h(x, y));
        glVertex3f(float(x), float(-y - 1), h(x, y + 1));
        glVertex3f(float(x + 1), float(-y - 1), h(x + 1, y + 1));
        glVertex3f(float(x + 1), float(-y), h(x + 1, y));
    }
    glEnd();
    // The polygon mode is global state; left at GL_LINE it would turn later drawing into
    // wireframe.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_DEPTH_TEST);
    if (config->useLight()) {
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
    }
}
