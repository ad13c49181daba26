/*
 * Keeps a map's terrain consistent: cells on one side, and heights, normals and texture weights on
 * the corners between them, with one corner more than cells per axis. Land and water of a cell are
 * derived from the weights of its four corners and the theme, for the whole map by
 * generateCellsFromTexMap or for single cells by recalculateCell. Normals are derived from heights
 * in the same way, for the whole map or just around a changed corner. The map owns its cells and
 * arrays but borrows the theme from the data registry.
 */
#include "vornamap.h"

#include "cell.h"
#include "vndebug.h"
#include "vnheightmap.h"
#include "vnnormalmap.h"
#include "vntexmap.h"
#include "vornadata.h"
#include "vornagroundtheme.h"
#include "vornatexturearray.h"

#include <QtGlobal>
#include <climits>
#include <cmath>
#include <vector>

class VornaMap::VornaMapPrivate
{
public:
    // Callbacks into the running game. They may be unset, so each user tests its hook before
    // calling it.
    GameHooks mHooks;
};

namespace {

const unsigned int minMapSize = 10;
const unsigned int maxMapSize = 500;

// Normal of the plane through a cell's corner (x, y) and its neighbours in x and y; the fourth
// corner has no say. A flat cell gives (0, 0, 1). Heights 1, 0, 1 give (1, 0, 1), which normalizes
// to about (0.71, 0, 0.71). As the z part starts at 1, the length is at least 1 and the divisions
// are well defined.
void cellNormal(float h00, float h10, float h01, float* n)
{
    // (P2 - P1) x (P0 - P1) with one unit per cell in x and y.
    n[0] = h00 - h10;
    n[1] = h00 - h01;
    n[2] = 1.0f;
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    n[0] /= l;
    n[1] /= l;
    n[2] /= l;
}

} // namespace

VornaMap::VornaMap(QObject* parent)
    : QObject(parent), d(new VornaMapPrivate), mCells(nullptr), mHeightMap(nullptr), mNormalMap(nullptr),
      mTexMap(nullptr), mMapWidth(0), mMapHeight(0), mGroundTheme(nullptr)
{
}

VornaMap::~VornaMap()
{
    deleteCells();
    deleteArrays();
    delete d;
}

void VornaMap::setGameHooks(const GameHooks& gameHooks)
{
    d->mHooks = gameHooks;
}

VornaMap::GameHooks VornaMap::gameHooks() const
{
    return d->mHooks;
}

// Resetting the pointer matters: cell() and createCells take a non-null mCells to mean that the
// cells exist.
void VornaMap::deleteCells()
{
    delete[] mCells;
    mCells = nullptr;
}

void VornaMap::deleteArrays()
{
    delete mNormalMap;
    mNormalMap = nullptr;
    delete mHeightMap;
    mHeightMap = nullptr;
    delete mTexMap;
    mTexMap = nullptr;
}

// Exchanges the whole terrain, size and theme included, since cell indexing and array sizes depend
// on the dimensions moving along with them. The other map ends up with the old terrain and frees
// it in its destructor. Hooks stay with their map, and no signal is emitted.
void VornaMap::takeOver(VornaMap& other)
{
    std::swap(mCells, other.mCells);
    std::swap(mHeightMap, other.mHeightMap);
    std::swap(mNormalMap, other.mNormalMap);
    std::swap(mTexMap, other.mTexMap);
    std::swap(mMapWidth, other.mMapWidth);
    std::swap(mMapHeight, other.mMapHeight);
    std::swap(mGroundTheme, other.mGroundTheme);
}

// A failed lookup also clears the current theme, so the map has none until a later call succeeds.
bool VornaMap::loadGroundTheme(const QString& id)
{
    VornaData* data = vnData();
    mGroundTheme = data ? (VornaGroundTheme*)data->groundTheme(id) : nullptr;
    if (!mGroundTheme) {
        VN_ERROR() << "Cannot find groundTheme with id=" << id << endl;
        return false;
    }
    Q_EMIT signalGroundThemeChanged(mGroundTheme);
    return true;
}

// Gives each cell its position and nothing more; land and water have to be filled in afterwards by
// recalculateCell. Pointers to earlier cells become invalid.
void VornaMap::createCells()
{
    if (mCells) {
        VN_WARNING() << "cells have already been created! deleting now" << endl;
        deleteCells();
    }
    mCells = new Cell[size_t(mMapWidth) * mMapHeight];
    for (unsigned int x = 0; x < mMapWidth; x++) {
        for (unsigned int y = 0; y < mMapHeight; y++) {
            Cell* c = cell(x, y);
            if (!c) {
                VN_ERROR() << "Evil internal error!" << endl;
                continue;
            }
            c->setPos(x, y);
        }
    }
}

// Sizes are counted in cells, and both limits are allowed: 10 and 500 pass, 9 and 501 do not.
bool VornaMap::isValidMapGeo(unsigned int width, unsigned int height)
{
    if (width < minMapSize) {
        VN_ERROR() << "width < 10" << endl;
        return false;
    }
    if (width > maxMapSize) {
        VN_ERROR() << "mapWidth > " << maxMapSize << endl;
        return false;
    }
    if (height < minMapSize) {
        VN_ERROR() << "height < 10" << endl;
        return false;
    }
    if (height > maxMapSize) {
        VN_ERROR() << "mapHeight > " << maxMapSize << endl;
        return false;
    }
    return true;
}

// Coordinates outside the map quietly give null, which callers use as their range test. Cells lie
// row by row: on a map 10 wide, cell (3, 2) is at index 3 + 2 * 10 = 23.
Cell* VornaMap::cell(int x, int y) const
{
    if (!mCells) {
        VN_ERROR() << "Cells not yet created" << endl;
        return nullptr;
    }
    if (x < 0 || y < 0 || (unsigned int)x >= mMapWidth || (unsigned int)y >= mMapHeight)
        return nullptr;
    return &mCells[x + y * mMapWidth];
}

// Without a height map every corner reads as 1.0, which gives callers a flat surface instead of a
// crash.
float VornaMap::heightAtCorner(int x, int y) const
{
    if (!mHeightMap) {
        VN_ERROR() << "NULL height map" << endl;
        return 1.0f;
    }
    return mHeightMap->heightAt(x, y);
}

// Keeps the normals in step with the height. The corner is part of the cells around it, and those
// cells touch the corners up to one step away, so the normals of a 3x3 block have to be renewed: a
// change at (5, 5) updates corners (4, 4) to (6, 6).
void VornaMap::setHeightAtCorner(int x, int y, float height)
{
    VN_CHECK_POINTER(mHeightMap);
    VN_CHECK_POINTER(mNormalMap);
    mHeightMap->setHeightAt(x, y, height);
    // Wide arithmetic: x and y may be any int, and x + 1 must not overflow.
    const qint64 wx = x;
    const qint64 wy = y;
    recalculateNormalsInRect((int)qBound<qint64>(0, wx - 1, INT_MAX), (int)qBound<qint64>(0, wy - 1, INT_MAX),
                             (int)qMin<qint64>(mMapWidth, wx + 1), (int)qMin<qint64>(mMapHeight, wy + 1));
}

// The midpoint between the lowest and the highest corner, not the mean of the four: heights 0, 0,
// 0 and 4 give 2, where the mean would be 1.
float VornaMap::cellAverageHeight(int x, int y)
{
    if (!cell(x, y))
        return 0.0f;
    float lowest = 1000.0f;
    float highest = -1000.0f;
    const int corners[4][2] = {{x, y}, {x, y + 1}, {x + 1, y}, {x + 1, y + 1}};
    for (const auto& c : corners) {
        const float h = heightAtCorner(c[0], c[1]);
        lowest = qMin(lowest, h);
        highest = qMax(highest, h);
    }
    return (lowest + highest) / 2.0f;
}

void VornaMap::slotChangeCell(int x, int y, unsigned char amountOfLand, unsigned char amountOfWater)
{
    Cell* c = cell(x, y);
    if (!c) {
        VN_ERROR() << "Invalid cell x=" << x << ",y=" << y << endl;
        return;
    }
    if (int(amountOfLand) + int(amountOfWater) > 255) {
        VN_WARNING() << "invalid amounts of land/water: " << int(amountOfLand) << "/"
                    << int(amountOfWater) << endl;
    }
    c->makeCell(amountOfLand, amountOfWater);
}

// Picks the animation frame from the game's advance counter. With a delay of 3 and four frames,
// call 17 gives 17 / 3 = 5, and 5 % 4 = 1, so frame 1. Returns 0 whenever no frame can be chosen,
// also for a negative texture, which matches no loaded array.
int VornaMap::currentTexture(int texture) const
{
    VN_CHECK_POINTER(groundTheme(), 0);
    VornaTextureArray* t = groundTheme()->textures(texture);
    VN_CHECK_POINTER(t, 0);
    if (!d->mHooks.advanceCallsCount) {
        VN_ERROR() << "no game object" << endl;
        return 0;
    }
    if (t->count() == 0)
        return 0;
    unsigned int delay = groundTheme()->textureAnimationDelay(texture);
    if (delay == 0)
        delay = 1;
    const unsigned int frame = (d->mHooks.advanceCallsCount() / delay) % t->count();
    return t->texture(frame);
}

// Changes weights only. The cells keep their land and water until they are recalculated.
void VornaMap::fill(unsigned int texture)
{
    if (!mCells) {
        VN_ERROR() << "NULL cells" << endl;
        return;
    }
    VN_CHECK_POINTER(mTexMap);
    VN_CHECK_POINTER(groundTheme());
    if (texture >= groundTheme()->textureCount()) {
        VN_ERROR() << "invalid texture " << texture << endl;
        return;
    }
    // All planes are cleared first, so that the chosen texture is the only one with weight at any
    // corner.
    mTexMap->fillTexture(-1, 0);
    mTexMap->fillTexture(texture, 255);
}

// Always rebuilds the cells from scratch, so it can be called again after the weights have
// changed. The size, the theme and the texture map must already be in place.
bool VornaMap::generateCellsFromTexMap()
{
    VN_CHECK_POINTER(groundTheme(), false);
    if (mCells) {
        VN_WARNING() << "cells already constructed!" << endl;
        deleteCells();
    }
    if (mMapWidth * mMapHeight == 0) {
        VN_ERROR() << "invalid map size - width=" << mMapWidth << " height=" << mMapHeight
                  << endl;
        return false;
    }
    createCells();
    if (groundTheme()->textureCount() == 0) {
        VN_ERROR() << "0 textures in map" << endl;
        return false;
    }
    for (unsigned int x = 0; x < mMapWidth; x++) {
        for (unsigned int y = 0; y < mMapHeight; y++)
            recalculateCell(x, y);
    }
    return true;
}

QRgb VornaMap::miniMapColor(unsigned int texture) const
{
    if (!groundTheme()) {
        VN_WARNING() << "NULL groundTheme" << endl;
        return 0;
    }
    return groundTheme()->textureMiniMapColor(texture);
}

// Adds up the land and water shares of all textures at the four corners, each scaled by its
// weight, then scales the result so that both parts sum to 255. Three corners of pure land and one
// of pure water give sums of 765 and 255; water is 255 * 255 / 1020 = 63 and land the remaining
// 192.
void VornaMap::recalculateCell(int x, int y)
{
    Cell* c = cell(x, y);
    VN_CHECK_POINTER(c);
    VN_CHECK_POINTER(mTexMap);
    VN_CHECK_POINTER(groundTheme());
    if (x < 0 || (unsigned int)x >= mMapWidth) {
        VN_ERROR() << "invalid x: " << x << endl;
        return;
    }
    if (y < 0 || (unsigned int)y >= mMapHeight) {
        VN_ERROR() << "invalid y: " << y << endl;
        return;
    }
    // Both limits come from the theme; the texture map may have fewer planes
    // only if something went badly wrong, so never read past its planes.
    const unsigned int n = qMin(groundTheme()->textureCount(), mTexMap->textureCount());
    const int corners[4][2] = {{x, y}, {x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
    int landSum = 0;
    int waterSum = 0;
    for (unsigned int t = 0; t < n; t++) {
        const int land = groundTheme()->amountOfLand(t);
        const int water = groundTheme()->amountOfWater(t);
        for (const auto& corner : corners) {
            const int a = mTexMap->texValue(t, corner[0], corner[1]);
            if (a != 0) {
                landSum += a * land / 255;
                waterSum += a * water / 255;
            }
        }
    }
    int total = landSum + waterSum;
    // A cell whose corners carry no weight becomes pure water. 1020 is four corners at 255, and a
    // non-zero total is needed for the division below.
    if (total == 0) {
        VN_WARNING() << "land + water == 0 for cell at " << x << "," << y << endl;
        waterSum = total = 1020;
    }
    const int water = waterSum * 255 / total;
    // Land is taken as the remainder rather than divided on its own, so rounding cannot make the
    // pair miss 255.
    const int land = 255 - water;
    slotChangeCell(x, y, (unsigned char)land, (unsigned char)water);
}

// Editor-side change of one corner: textures[i] gets weight alpha[i], and textures that are not
// listed keep theirs. Both arrays need textureCount entries.
void VornaMap::slotChangeTexMap(int x, int y, unsigned int textureCount, unsigned int* textures, unsigned char* alpha)
{
    if (!d->mHooks.gameMode) {
        VN_ERROR() << "no game object" << endl;
        return;
    }
    if (d->mHooks.gameMode()) {
        VN_ERROR() << "must not be called in gameMode" << endl;
        return;
    }
    VN_CHECK_POINTER(groundTheme());
    // These are corner coordinates, so the map's width itself is still valid, unlike for a cell.
    if (x < 0 || (unsigned int)x > mMapWidth) {
        VN_ERROR() << "invalid x coordinate: " << x << endl;
        return;
    }
    if (y < 0 || (unsigned int)y > mMapHeight) {
        VN_ERROR() << "invalid y coordinate: " << y << endl;
        return;
    }
    if (textureCount > groundTheme()->textureCount()) {
        VN_ERROR() << "invalid textureCount " << textureCount << " must be <= "
                  << groundTheme()->textureCount() << endl;
        return;
    }
    VN_CHECK_POINTER(alpha);
    VN_CHECK_POINTER(textures);
    VN_CHECK_POINTER(mTexMap);
    for (unsigned int i = 0; i < textureCount; i++) {
        const unsigned int t = textures[i];
        if (t >= groundTheme()->textureCount() || t >= mTexMap->textureCount()) {
            VN_ERROR() << "invalid texture " << t << endl;
            // An invalid entry is skipped while the remaining ones are still applied.
            continue;
        }
        mTexMap->setTexValue(t, x, y, alpha[i]);
    }
    // The corner belongs to up to four cells, and at the map's own corners to just one. They are
    // recalculated after all weights are set, and each signal follows its cell's update, so
    // receivers see the new values.
    const int touching[4][2] = {{x, y}, {x, y - 1}, {x - 1, y}, {x - 1, y - 1}};
    for (const auto& c : touching) {
        if (c[0] < 0 || c[1] < 0 || (unsigned int)c[0] >= mMapWidth || (unsigned int)c[1] >= mMapHeight)
            continue;
        recalculateCell(c[0], c[1]);
        Q_EMIT signalCellChanged(c[0], c[1]);
    }
}

// Builds the normals for the current size from the heights, so the height map has to be in place
// first.
void VornaMap::recalculateNormalMap()
{
    if (mNormalMap) {
        VN_WARNING() << "Old normal map not deleted!" << endl;
        delete mNormalMap;
    }
    mNormalMap = new VnNormalMap(mMapWidth + 1, mMapHeight + 1);
    recalculateNormalsInRect(0, 0, mMapWidth, mMapHeight);
}

// Renews the normals of corners (x1, y1) to (x2, y2), both included. Face normals of the
// surrounding cells are computed first, then each corner gets the normalized average of the cells
// that touch it.
void VornaMap::recalculateNormalsInRect(int x1, int y1, int x2, int y2)
{
    // The cells range over at most the map, so the bounds fit an int once
    // they are worked out in a wider type.
    const int cx1 = (int)qBound<qint64>(0, qint64(x1) - 1, qint64(mMapWidth));
    // Capping at the last cell and allowing -1 lets a rectangle outside the map end with an extent
    // of 0. On a map 10 wide, x1 = 20 gives cells 10 to 9, and the check below returns.
    const int cx2 = (int)qBound<qint64>(-1, qMin<qint64>(qint64(mMapWidth) - 1, qint64(x2) + 1), qint64(mMapWidth));
    const int cy1 = (int)qBound<qint64>(0, qint64(y1) - 1, qint64(mMapHeight));
    const int cy2 = (int)qBound<qint64>(-1, qMin<qint64>(qint64(mMapHeight) - 1, qint64(y2) + 1), qint64(mMapHeight));
    const int w = cx2 - cx1 + 1;
    const int h = cy2 - cy1 + 1;
    // Each extent on its own: two negative extents must not pass as a
    // positive area.
    if (w <= 0 || h <= 0) {
        VN_WARNING() << "w*h <= 0 is not valid" << endl;
        return;
    }
    VN_CHECK_POINTER(mNormalMap);
    // A temporary grid for just the cells in range, addressed relative to (cx1, cy1), so a single
    // height change does not cost a pass over the map.
    std::vector<float> cellNormals(size_t(w) * h * 3);
    for (int cy = cy1; cy <= cy2; cy++) {
        for (int cx = cx1; cx <= cx2; cx++) {
            float* n = &cellNormals[((cy - cy1) * w + (cx - cx1)) * 3];
            cellNormal(heightAtCorner(cx, cy), heightAtCorner(cx + 1, cy), heightAtCorner(cx, cy + 1), n);
        }
    }
    float* normals = mNormalMap->normalData();
    // Only corners inside the normal map are stored: the loops visit no others.
    const int xFirst = qMax(x1, 0);
    const int xLast = (int)qMin<qint64>(x2, qint64(mNormalMap->width()) - 1);
    const int yFirst = qMax(y1, 0);
    const int yLast = (int)qMin<qint64>(y2, qint64(mNormalMap->height()) - 1);
    for (int y = yFirst; y <= yLast; y++) {
        for (int x = xFirst; x <= xLast; x++) {
            const int touching[4][2] = {{x - 1, y - 1}, {x, y - 1}, {x, y}, {x - 1, y}};
            float sum[3] = {0.0f, 0.0f, 0.0f};
            int count = 0;
            for (const auto& c : touching) {
                // Corners on the map's border touch fewer cells. Dividing by the number actually
                // found keeps their average right: one cell at corner (0, 0), four in the
                // interior.
                if (c[0] < cx1 || c[0] > cx2 || c[1] < cy1 || c[1] > cy2)
                    continue;
                const float* n = &cellNormals[((c[1] - cy1) * w + (c[0] - cx1)) * 3];
                sum[0] += n[0];
                sum[1] += n[1];
                sum[2] += n[2];
                count++;
            }
            if (count > 0) {
                for (float& s : sum)
                    s /= count;
                const float l = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
                if (l != 0.0f) {
                    for (float& s : sum)
                        s /= l;
                }
            }
            // arrayPos counts corners, and each corner takes three floats, hence the factor.
            float* out = normals + mNormalMap->arrayPos(x, y) * 3;
            out[0] = sum[0];
            out[1] = sum[1];
            out[2] = sum[2];
        }
    }
}
