#pragma once
// The 2-D overlay of a frame, drawn in window pixels (origin bottom left)
// over the 3-D scene: the cursor, the selection rectangle, and the texts
// (resources, frame rate, cursor coordinates, the debug blocks, the chat,
// the pause notice and the tooltip) in the view's bitmap font.
#include <QString>
#include <memory>

class VnMatrix;
class VnViewState;
class VornaGLFont;

class VnOverlayPass
{
public:
    explicit VnOverlayPass(const VnViewState& view);
    ~VnOverlayPass();
    VnOverlayPass(const VnOverlayPass&) = delete;
    VnOverlayPass& operator=(const VnOverlayPass&) = delete;

    // Makes the font anew in the GL context that is current; the texts
    // are drawn only once there is one.
    void loadFont();
    VornaGLFont* font() const { return mFont.get(); }

    void renderCursor();
    void renderSelectionRect();
    void renderText();
    // A title and the four rows of a matrix, from y downwards; returns the
    // height they took.
    int renderMatrix(int x, int y, const VnMatrix& matrix, const QString& title);

private:
    const VnViewState& mView;
    std::unique_ptr<VornaGLFont> mFont;
};
