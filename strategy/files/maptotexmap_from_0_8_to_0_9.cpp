/*
 * Rewrites old ground tile numbers in place into plain and small transition tiles, then counts
 * which grounds meet at each cell corner and scales the counts to alpha bytes. The conversion runs
 * fixGroundTypes over the whole map before it reads any corner, because addCorner ignores big
 * tiles. The counters t0, t1 and t2 stand for grounds 3, 4 and 2, and the alpha planes follow that
 * same order. The caller's array stays changed afterwards.
 */
#include "maptotexmap_from_0_8_to_0_9.h"

#include "vndebug.h"

#include <vector>

namespace {

// Four transitions of 76 tiles follow the plain types 0 to 6, so the last type is 7 + 4 * 76 - 1 =
// 310. Each transition has 12 small tiles and 16 big ones of 4 pieces: 12 + 16 * 4 = 76.
constexpr int lastGroundType = 310;
constexpr int tilesPerTransition = 76;
constexpr int firstTransition = 7;
constexpr int smallTiles = 12;
constexpr int transDeepWater = 3;

// Which ground each corner of a small transition tile shows:
// true = the to-ground, false = the from-ground.
// Columns: top-left, top-right, bottom-left, bottom-right.
const bool smallTileCorners[smallTiles][4] = {
    {true, true, true, false},   {true, true, false, true},  {true, false, true, true},
    {false, true, true, true},   {true, true, false, false}, {false, false, true, true},
    {true, false, true, false},  {false, true, false, true}, {false, false, false, true},
    {false, false, true, false}, {false, true, false, false}, {true, false, false, false},
};

// The plain ground a piece of a big transition tile (12..27) becomes, by
// position: true = "T", false = "F".
const bool bigTilePieces[16][4] = {
    {true, true, true, false},   {true, true, false, true},   {true, false, true, true},
    {false, true, true, true},   {false, false, false, true}, {false, false, true, false},
    {false, true, false, false}, {true, false, false, false}, {true, true, false, false},
    {true, true, false, false},  {false, false, true, true},  {false, false, true, true},
    {false, true, false, true},  {true, false, true, false},  {false, true, false, true},
    {true, false, true, false},
};

// Indexed by transition number 0 to 2. Types 83 to 158 are transition 1, which leads from ground 3
// to ground 4.
const int transitionFrom[3] = {3, 3, 4};
const int transitionTo[3] = {2, 4, 2};

} // namespace

MapToTexMap_From_0_8_To_0_9::MapToTexMap_From_0_8_To_0_9(unsigned int width, unsigned int height)
    : mWidth(width), mHeight(height)
{
}

bool MapToTexMap_From_0_8_To_0_9::writeMapAndTexMap(int* groundTypes, QDataStream& mapStream,
                                                     QDataStream& texMapStream)
{
    // The explicit widths fix the stream layout, whatever integer types the members have.
    mapStream << QString::fromLatin1("VornaMap") << quint32(1) << qint32(mWidth) << qint32(mHeight)
              << QString::fromLatin1("earth");
    texMapStream << QString::fromLatin1("VnTexMap") << quint32(1) << quint32(3);
    std::vector<unsigned char> alpha(alphaSize());
    convertToTexMap_From_0_8_To_0_9(groundTypes, alpha.data());
    const unsigned int plane = (mWidth + 1) * (mHeight + 1);
    // The stream runs column by column (y fastest) while alpha is stored row by row, so the bytes
    // cannot be written out in one block.
    for (unsigned int texture = 0; texture < 3; texture++)
        for (unsigned int x = 0; x <= mWidth; x++)
            for (unsigned int y = 0; y <= mHeight; y++)
                texMapStream << quint8(alpha[texture * plane + y * (mWidth + 1) + x]);
    return true;
}

int MapToTexMap_From_0_8_To_0_9::from(int groundType) const
{
    if (groundType < firstTransition || groundType > lastGroundType)
        return 0;
    // Type 159 gives (159 - 7) / 76 = 2, hence from-ground 4 and to-ground 2. The quotient reaches
    // 3 for types 235 to 310, which the tables do not cover; both grounds are then 2.
    const int r = (groundType - firstTransition) / tilesPerTransition;
    return r < 3 ? transitionFrom[r] : 2;
}

int MapToTexMap_From_0_8_To_0_9::to(int groundType) const
{
    if (groundType < firstTransition || groundType > lastGroundType)
        return 0;
    const int r = (groundType - firstTransition) / tilesPerTransition;
    return r < 3 ? transitionTo[r] : 2;
}

void MapToTexMap_From_0_8_To_0_9::fixGroundTypes(int* groundTypes)
{
    for (unsigned int x = 0; x < mWidth; x++) {
        for (unsigned int y = 0; y < mHeight; y++) {
            int& g = groundTypes[y * mWidth + x];
            // Types 2, 3 and 4 pass through unchanged; the other plain types and negative numbers
            // are folded into 2 or 3.
            if (g < firstTransition) {
                if (g == 0 || g == 1)
                    g = 2;
                else if (g == 5 || g == 6)
                    g = 3;
                else if (g < 0)
                    g = 2;
                continue;
            }
            if (g > lastGroundType) {
                VN_WARNING() << "invalid groundtype at " << x << " " << y << endl;
                g = 2;
                continue;
            }
            const int r = (g - firstTransition) / tilesPerTransition;
            const int t = (g - firstTransition) % tilesPerTransition;
            // This covers small and big tiles alike, so the code below sees only transitions 0 to
            // 2.
            if (r == transDeepWater) {
                g = 2;
                continue;
            }
            if (t < smallTiles)
                continue;
            // Four consecutive types form one big tile. Type 22 has t = 15, so n = 12 and p = 3;
            // that piece is false and the cell becomes its from-ground, 3.
            const int n = (t - smallTiles) / 4 + smallTiles;
            const int p = (t - smallTiles) % 4;
            bool isT = bigTilePieces[n - smallTiles][p];
            // In transition 2 the big tiles' two grounds are the other way round.
            if (r == 2)
                isT = !isT;
            g = isT ? to(g) : from(g);
        }
    }
}

// Grounds other than 2, 3 and 4 count for no texture.
void MapToTexMap_From_0_8_To_0_9::addGroundType(int groundType, int* t0, int* t1, int* t2)
{
    switch (groundType) {
    case 3:
        (*t0)++;
        break;
    case 4:
        (*t1)++;
        break;
    case 2:
        (*t2)++;
        break;
    default:
        break;
    }
}

void MapToTexMap_From_0_8_To_0_9::addCorner(int corner, int groundType, int* t0, int* t1, int* t2)
{
    // A plain tile shows the same ground at all four corners, so the corner number does not
    // matter.
    if (groundType >= 0 && groundType < firstTransition) {
        addGroundType(groundType, t0, t1, t2);
        return;
    }
    if (groundType > lastGroundType)
        return;
    // Type 15 has t = 8, whose row is true only at the bottom right: that corner counts ground 2,
    // the other three ground 3.
    const int t = (groundType - firstTransition) % tilesPerTransition;
    if (t >= smallTiles)
        return;
    addGroundType(smallTileCorners[t][corner] ? to(groundType) : from(groundType), t0, t1, t2);
}

void MapToTexMap_From_0_8_To_0_9::addCornerTopLeft(int groundType, int* t0, int* t1, int* t2)
{
    addCorner(0, groundType, t0, t1, t2);
}

void MapToTexMap_From_0_8_To_0_9::addCornerTopRight(int groundType, int* t0, int* t1, int* t2)
{
    addCorner(1, groundType, t0, t1, t2);
}

void MapToTexMap_From_0_8_To_0_9::addCornerBottomLeft(int groundType, int* t0, int* t1, int* t2)
{
    addCorner(2, groundType, t0, t1, t2);
}

void MapToTexMap_From_0_8_To_0_9::addCornerBottomRight(int groundType, int* t0, int* t1, int* t2)
{
    addCorner(3, groundType, t0, t1, t2);
}

// Planes lie one after another, each row by row. On a 2 x 2 map, texture 1 at x = 2, y = 0 is byte
// 9 + 0 + 2 = 11. Nothing is range-checked: texture must be below 3, x at most mWidth and y at
// most mHeight.
void MapToTexMap_From_0_8_To_0_9::setAlpha(unsigned char* alpha, unsigned int texture, unsigned int x, unsigned int y,
                                           unsigned char value)
{
    alpha[texture * (mWidth + 1) * (mHeight + 1) + y * (mWidth + 1) + x] = value;
}

bool MapToTexMap_From_0_8_To_0_9::convertToTexMap_From_0_8_To_0_9(int* groundTypes, unsigned char* alpha)
{
    if (mWidth == 0 || mHeight == 0 || !groundTypes || !alpha)
        return false;
    std::fill(alpha, alpha + alphaSize(), 0);
    fixGroundTypes(groundTypes);
    // addCorner takes a remainder as table index, which a negative type would make negative.
    auto valid = [](int g) { return g >= 0 && g <= lastGroundType; };
    // The loops visit corners, one more than cells each way, hence the <=.
    for (unsigned int x = 0; x <= mWidth; x++) {
        for (unsigned int y = 0; y <= mHeight; y++) {
            int c[3] = {0, 0, 0};
            // The cell up and left of a corner touches it with its own bottom-right corner; the
            // other three cases mirror this. At the map's edge the missing neighbours are left
            // out.
            if (x > 0 && y > 0) {
                const int g = groundTypes[(y - 1) * mWidth + (x - 1)];
                if (valid(g))
                    addCornerBottomRight(g, &c[0], &c[1], &c[2]);
            }
            if (x < mWidth && y > 0) {
                const int g = groundTypes[(y - 1) * mWidth + x];
                if (valid(g))
                    addCornerBottomLeft(g, &c[0], &c[1], &c[2]);
            }
            if (x > 0 && y < mHeight) {
                const int g = groundTypes[y * mWidth + (x - 1)];
                if (valid(g))
                    addCornerTopRight(g, &c[0], &c[1], &c[2]);
            }
            if (x < mWidth && y < mHeight) {
                const int g = groundTypes[y * mWidth + x];
                if (valid(g))
                    addCornerTopLeft(g, &c[0], &c[1], &c[2]);
            }
            // One count per contributing cell: 1 at a map corner, 2 along an edge, 4 inside.
            // Dividing by it keeps edges as opaque as the interior.
            const int sum = c[0] + c[1] + c[2];
            if (sum == 0)
                continue;
            // The division rounds down: counts 3, 0, 1 give 191, 0, 63, which add up to 254 rather
            // than 255.
            for (unsigned int k = 0; k < 3; k++)
                setAlpha(alpha, k, x, y, (unsigned char)(c[k] * 255 / sum));
        }
    }
    return true;
}
