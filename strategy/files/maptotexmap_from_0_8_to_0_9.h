#pragma once
// Turns the ground tile numbers of an old map (one tile per cell: plain
// tiles of one ground, transition tiles where two grounds meet at the cell's
// corners) into a three-texture map of alpha weights per corner, the weights
// of a corner coming from what the up to four cells around it show there.
#include <QDataStream>

class MapToTexMap_From_0_8_To_0_9
{
public:
    MapToTexMap_From_0_8_To_0_9(unsigned int width, unsigned int height);

    // Writes the map header of the newer binary map (ground theme "earth")
    // and the texture-map stream. Rewrites the ground types on the way.
    bool writeMapAndTexMap(int* groundTypes, QDataStream& mapStream, QDataStream& texMapStream);

    // alpha holds 3 planes of (width + 1) x (height + 1) bytes.
    bool convertToTexMap_From_0_8_To_0_9(int* groundTypes, unsigned char* alpha);
    // Leaves only plain types 2, 3, 4 and small tiles of transitions 0 to 2.
    void fixGroundTypes(int* groundTypes);

    void addCornerTopLeft(int groundType, int* t0, int* t1, int* t2);
    void addCornerTopRight(int groundType, int* t0, int* t1, int* t2);
    void addCornerBottomLeft(int groundType, int* t0, int* t1, int* t2);
    void addCornerBottomRight(int groundType, int* t0, int* t1, int* t2);
    void addGroundType(int groundType, int* t0, int* t1, int* t2);

    // The from- and to-ground of a transition tile; 0 outside 7..310.
    int from(int groundType) const;
    int to(int groundType) const;

    void setAlpha(unsigned char* alpha, unsigned int texture, unsigned int x, unsigned int y, unsigned char value);
    unsigned int alphaSize() const { return 3 * (mWidth + 1) * (mHeight + 1); }

private:
    // The ground a small transition tile shows at one corner (0 top-left,
    // 1 top-right, 2 bottom-left, 3 bottom-right).
    void addCorner(int corner, int groundType, int* t0, int* t1, int* t2);

    quint32 mWidth;
    quint32 mHeight;
};
