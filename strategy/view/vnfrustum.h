#pragma once
// The six planes of a view frustum from the projection and modelview
// matrices, in the order right, left, bottom, top, far, near; each plane
// (a, b, c, d) normalised so that (a, b, c) has length 1.
#include "vnmatrix.h"

#include <cmath>

inline void vnExtractFrustum(const VnMatrix& projection, const VnMatrix& modelview, float* frustum)
{
    VnMatrix c(projection);
    c.multiply(modelview);
    const float* m = c.data();
    auto row = [m](int i, int k) { return m[i + 4 * k]; };
    const int sign[6] = {-1, 1, 1, -1, -1, 1};
    const int rowOf[6] = {0, 0, 1, 1, 2, 2};
    for (int p = 0; p < 6; p++) {
        float* plane = frustum + 4 * p;
        for (int k = 0; k < 4; k++)
            plane[k] = row(3, k) + float(sign[p]) * row(rowOf[p], k);
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length != 0.0f) {
            for (int k = 0; k < 4; k++)
                plane[k] /= length;
        }
    }
}
