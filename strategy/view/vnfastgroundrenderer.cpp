/*
 * Picks for each cell the ground texture with the largest summed weight at its four corners, then
 * draws the cells grouped by texture. The choices sit in an array parallel to renderCells, so the
 * second stage binds a texture once and walks the list for the cells that chose it. Neighbours
 * with different choices meet at a hard edge, since a cell gets a single texture.
 */
#include "vnfastgroundrenderer.h"

#include "cell.h"
#include "vndebug.h"
#include "vngroundtexcoords.h"
#include "vnheightmap.h"
#include "vntexmap.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <GL/gl.h>
#include <vector>

void VnFastGroundRenderer::renderVisibleCells(Cell** renderCells, unsigned int count, const VornaMap* map)
{
    VN_CHECK_POINTER(renderCells);
    VN_CHECK_POINTER(map);
    VN_CHECK_POINTER(map->texMap());
    VN_CHECK_POINTER(map->heightMap());
    VN_CHECK_POINTER(map->groundTheme());
    const int cornerWidth = int(map->width()) + 1;
    const unsigned int textures =
        std::min(map->groundTheme()->textureCount(), map->texMap()->textureCount());
    const VnTexMap* texMap = map->texMap();
    // -1 matches no texture index, so the drawing loop never dereferences a null cell.
    std::vector<int> choice(count, -1);
    for (unsigned int i = 0; i < count; i++) {
        const Cell* c = renderCells[i];
        if (!c) {
            VN_ERROR() << "NULL cell" << endl;
            continue;
        }
        int best = 0;
        int bestSum = 0;
        for (unsigned int j = 0; j < textures; j++) {
            const int x = c->x();
            const int y = c->y();
            const int sum = texMap->texValue(j, x, y) + texMap->texValue(j, x + 1, y) +
                            texMap->texValue(j, x, y + 1) + texMap->texValue(j, x + 1, y + 1);
            // The strict comparison lets the lower index win a tie: sums of 200, 510 and 510
            // choose texture 1. Sums that are all zero leave texture 0.
            if (sum > bestSum) {
                bestSum = sum;
                best = int(j);
            }
        }
        choice[i] = best;
    }
    const float* heights = map->heightMap()->heightData();
    for (unsigned int k = 0; k < textures; k++) {
        glBindTexture(GL_TEXTURE_2D, GLuint(map->currentTexture(int(k))));
        glBegin(GL_QUADS);
        for (unsigned int i = 0; i < count; i++) {
            if (choice[i] != int(k))
                continue;
            const int x = renderCells[i]->x();
            const int y = renderCells[i]->y();
            float s[4], t[4];
            VnGroundTexCoords::cellCoordinates(x, y, s, t);
            const int cx[4] = {x, x, x + 1, x + 1};
            const int cy[4] = {y, y + 1, y + 1, y};
            for (int v = 0; v < 4; v++) {
                glTexCoord2f(s[v], t[v]);
                // World y is the negated map row, while the height index needs the positive one.
                glVertex3f(float(cx[v]), float(-cy[v]), heights[cx[v] + cy[v] * cornerWidth]);
            }
        }
        glEnd();
    }
    glDisable(GL_BLEND);
}
