/*
 * Draws the visible terrain in layers, one pass per ground texture, all at the same heights.
 * renderVisibleCells sets the blend and depth functions and binds the textures in index order, and
 * renderCellsForTexture turns each texture's corner weights into vertex alpha. The order matters,
 * because blending is switched on at the second layer and the later ones mix over what is already
 * there.
 */
#include "vndefaultgroundrenderer.h"

#include "cell.h"
#include "vndebug.h"
#include "vngroundtexcoords.h"
#include "vnheightmap.h"
#include "vnmaterial.h"
#include "vnnormalmap.h"
#include "vntexmap.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <GL/gl.h>

void VnDefaultGroundRenderer::renderVisibleCells(Cell** renderCells, unsigned int count, const VornaMap* map)
{
    VN_CHECK_POINTER(renderCells);
    VN_CHECK_POINTER(map);
    VN_CHECK_POINTER(map->texMap());
    VN_CHECK_POINTER(map->heightMap());
    VN_CHECK_POINTER(map->normalMap());
    VN_CHECK_POINTER(map->groundTheme());
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Later layers repeat the depths of the first, so equal depth must pass; GL_LESS would reject
    // them.
    glDepthFunc(GL_LEQUAL);
    const int cornerWidth = int(map->width()) + 1;
    const unsigned int textures = map->groundTheme()->textureCount();
    for (unsigned int i = 0; i < textures && i < map->texMap()->textureCount(); i++) {
        if (i == 1)
            glEnable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, GLuint(map->currentTexture(int(i))));
        renderCellsForTexture(renderCells, count, cornerWidth, map->heightMap()->heightData(),
                              map->normalMap()->normalData(), map->texMap()->textureData(i));
    }
    glDisable(GL_BLEND);
}

void VnDefaultGroundRenderer::renderCellsForTexture(Cell** cells, unsigned int count, int cornerWidth,
                                                    const float* heights, const float* normals,
                                                    const unsigned char* alpha)
{
    glBegin(GL_QUADS);
    for (unsigned int i = 0; i < count; i++) {
        const Cell* c = cells[i];
        if (!c)
            continue;
        const int x = c->x();
        const int y = c->y();
        // Weights, heights and normals are stored per cell corner, with width + 1 corners in a
        // row. On a map 10 cells wide, cell (2, 3) gives 35, 46, 47 and 36.
        const int corner[4] = {x + y * cornerWidth, x + (y + 1) * cornerWidth, x + 1 + (y + 1) * cornerWidth,
                               x + 1 + y * cornerWidth};
        // A blended layer with zero weight at all four corners would leave no trace, so its quad
        // is skipped.
        if (!alpha[corner[0]] && !alpha[corner[1]] && !alpha[corner[2]] && !alpha[corner[3]])
            continue;
        float s[4], t[4];
        VnGroundTexCoords::cellCoordinates(x, y, s, t);
        const float vx[4] = {float(x), float(x), float(x + 1), float(x + 1)};
        const float vy[4] = {float(-y), float(-y - 1), float(-y - 1), float(-y)};
        for (int v = 0; v < 4; v++) {
            const unsigned char a = alpha[corner[v]];
            VnMaterial::setDefaultAlpha(float(a) / 255.0f);
            glColor4ub(255, 255, 255, a);
            glNormal3fv(normals + 3 * corner[v]);
            glTexCoord2f(s[v], t[v]);
            glVertex3f(vx[v], vy[v], heights[corner[v]]);
        }
        renderedCellFaces += 1;
        renderedCellVertices += 4;
    }
    glEnd();
    // The default alpha outlives this call, so it goes back to opaque for later drawing.
    VnMaterial::setDefaultAlpha(1.0f);
}
