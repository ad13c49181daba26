#pragma once
// The placement preview of a frame: while the input's placement action is
// locked, the unit to be placed, drawn translucent at the cursor cell (red
// where it cannot go), or the ground textures to be painted there.
#include <QPoint>
#include <memory>

class UnitProperties;
class VnVector3;
class VnViewState;
class VornaModel;

class VnPlacementPreviewPass
{
public:
    explicit VnPlacementPreviewPass(const VnViewState& view);
    ~VnPlacementPreviewPass();
    VnPlacementPreviewPass(const VnPlacementPreviewPass&) = delete;
    VnPlacementPreviewPass& operator=(const VnPlacementPreviewPass&) = delete;

    // A unit of type prop, drawn with the first frame of model.
    void setModel(const UnitProperties* prop, VornaModel* model, bool canPlace, const QPoint& canvasPos);
    // Ground: one weight for each of textureCount textures, copied.
    void setCellWeights(unsigned int textureCount, const unsigned char* weights, bool canPlace,
                        const QPoint& canvasPos);
    void clear();
    bool hasPreview() const;
    // 0 and null without a ground preview.
    unsigned int textureCount() const;
    const unsigned char* textureWeights() const;

    void render();

    // Where a preview model of w x h canvas units goes for a cursor at pos.
    static VnVector3 translation(const QPoint& canvasPos, int w, int h);

private:
    struct PlacementPreview {
        const UnitProperties* unitProperties = nullptr;
        VornaModel* model = nullptr;
        bool canPlace = false;
        QPoint canvasPos;
        unsigned int textureCount = 0;
        std::unique_ptr<unsigned char[]> textureWeights;
    };

    const VnViewState& mView;
    PlacementPreview mPlacementPreview;
};
