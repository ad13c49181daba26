/*
 * Keeps what is about to be placed, either a unit model or a set of ground texture weights,
 * together with the cursor position and whether placing is allowed. The setters fill one shared
 * record, clear() empties it, and render() reads it while the input's action is locked. The unit
 * properties and the model are borrowed and must stay alive until they are replaced or cleared;
 * the weights are an owned copy.
 */
#include "vnplacementpreviewpass.h"

#include "playerio.h"
#include "unitproperties.h"
#include "vnframe.h"
#include "vnvector3.h"
#include "vnviewstate.h"
#include "vornabigdisplayinputbase.h"
#include "vornamodel.h"

#include <GL/gl.h>

VnPlacementPreviewPass::VnPlacementPreviewPass(const VnViewState& view) : mView(view)
{
}

VnPlacementPreviewPass::~VnPlacementPreviewPass() = default;

void VnPlacementPreviewPass::setModel(const UnitProperties* prop, VornaModel* model, bool canPlace,
                                      const QPoint& canvasPos)
{
    mPlacementPreview.unitProperties = prop;
    mPlacementPreview.model = model;
    mPlacementPreview.canPlace = canPlace;
    mPlacementPreview.canvasPos = canvasPos;
}

void VnPlacementPreviewPass::setCellWeights(unsigned int textureCount, const unsigned char* weights, bool canPlace,
                                            const QPoint& canvasPos)
{
    PlacementPreview& p = mPlacementPreview;
    p.textureCount = textureCount;
    // The caller's array must hold at least textureCount entries; it can be freed once this
    // returns.
    p.textureWeights.reset(new unsigned char[textureCount]);
    for (unsigned int i = 0; i < textureCount; i++)
        p.textureWeights[i] = weights[i];
    p.canPlace = canPlace;
    p.canvasPos = canvasPos;
}

void VnPlacementPreviewPass::clear()
{
    PlacementPreview& p = mPlacementPreview;
    p.unitProperties = nullptr;
    p.model = nullptr;
    p.canPlace = false;
    p.textureCount = 0;
    p.textureWeights.reset();
}

bool VnPlacementPreviewPass::hasPreview() const
{
    // The count decides here, not the weights pointer, since a count of 0 still allocates an
    // array.
    return mPlacementPreview.unitProperties || mPlacementPreview.textureCount;
}

unsigned int VnPlacementPreviewPass::textureCount() const
{
    return mPlacementPreview.textureCount;
}

const unsigned char* VnPlacementPreviewPass::textureWeights() const
{
    return mPlacementPreview.textureWeights.get();
}

void VnPlacementPreviewPass::render()
{
    VornaBigDisplayInputBase* input = mView.displayInput();
    if (!input || !input->actionLocked() || input->actionType() != 101)
        return;
    const PlacementPreview& p = mPlacementPreview;
    // The model wins if both kinds are set. It needs a frame 0, because that is the one drawn
    // below.
    const bool modelPreview = p.unitProperties && p.model && p.model->frame(0);
    if (!modelPreview && !(p.textureCount && p.textureWeights))
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Lowering green and blue from 255 to 100 tints the model red; the alpha of 120 lets a little
    // under half of it show.
    const GLubyte g = p.canPlace ? 255 : 100;
    glColor4ub(255, g, g, 120);
    const int w = modelPreview ? int(p.unitProperties->unitWidth()) : 0;
    const int h = modelPreview ? int(p.unitProperties->unitHeight()) : 0;
    const VnVector3 t = translation(p.canvasPos, w, h);
    glTranslatef(t.x(), t.y(), t.z());
    if (modelPreview) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        p.model->setArrayPointers();
        PlayerIO* io = mView.localPlayerIO();
        p.model->frame(0)->renderFrame(io ? io->teamColor() : nullptr, 0, GL_RENDER);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    // No matrix was pushed, so the opposite translation takes the offset back for whatever is
    // drawn next.
    glTranslatef(-t.x(), -t.y(), -t.z());
    glColor4ub(255, 255, 255, 255);
    glDisable(GL_BLEND);
}

VnVector3 VnPlacementPreviewPass::translation(const QPoint& canvasPos, int w, int h)
{
    // In C++ the remainder of a negative number is negative, so 48 is added: -10 gives 38, and -10
    // - 38 = -48 lands in cell -1 rather than 0.
    auto m = [](int v) { return ((v % 48) + 48) % 48; };
    // Snaps to the cell's edge and adds half the size, which gives the model's centre. A cursor at
    // (100, 60) with a 48 x 48 unit gives x = (124 - 4) / 48 = 2.5 and y = (84 - 12) / 48 = 1.5,
    // returned as (2.5, -1.5, 0.1).
    const float x = (float(canvasPos.x() + w / 2) - float(m(canvasPos.x()))) / 48.0f;
    const float y = (float(canvasPos.y() + h / 2) - float(m(canvasPos.y()))) / 48.0f;
    return VnVector3(x, -y, 0.1f);
}
