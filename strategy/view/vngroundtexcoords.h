#pragma once
// Texture coordinates of a ground cell: one texture image spans 5 x 5 cells.
// The four corners in drawing order: (x, y), (x, y+1), (x+1, y+1), (x+1, y).
namespace VnGroundTexCoords {

inline void cellCoordinates(int x, int y, float s[4], float t[4])
{
    static const float table[5] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    const float s0 = table[x % 5];
    const float t0 = table[(4 - (y % 5)) % 5];
    s[0] = s0;
    t[0] = t0 + 0.2f;
    s[1] = s0;
    t[1] = t0;
    s[2] = s0 + 0.2f;
    t[2] = t0;
    s[3] = s0 + 0.2f;
    t[3] = t0 + 0.2f;
}

} // namespace VnGroundTexCoords
