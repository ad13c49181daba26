#pragma once
// The game view as its render passes see it: what a frame reads of the
// view, and nothing to change it with. The view keeps these current between
// frames (the matrices and the frustum on every camera or size change, the
// cursor and the selection rectangle on every mouse event).
class PlayerIO;
class QPoint;
class QRect;
class VnGLToolTip;
class VnGameCamera;
class VnMatrix;
class VornaBigDisplayInputBase;
class VornaCanvas;
class VornaCursor;
class VornaGLChat;

class VnViewState
{
public:
    virtual ~VnViewState() = default;

    // The world and whose eyes it is seen with; both may be null.
    virtual VornaCanvas* canvas() const = 0;
    virtual PlayerIO* localPlayerIO() const = 0;

    // Not const: the camera works its eye out when first asked for it.
    virtual VnGameCamera& camera() const = 0;
    virtual const VnMatrix& modelviewMatrix() const = 0;
    virtual const VnMatrix& projectionMatrix() const = 0;
    // x, y, width, height in pixels.
    virtual const int* viewport() const = 0;
    // Six planes (a, b, c, d): right, left, bottom, top, far, near.
    virtual const float* viewFrustum() const = 0;
    // The widget's own width, which the texts wrap at.
    virtual int width() const = 0;

    // What the mouse has done: the input's locked action, the cursor and
    // where it is (window pixels, y down; world; canvas units), and the
    // selection rectangle of a left-button drag (window pixels).
    virtual VornaBigDisplayInputBase* displayInput() const = 0;
    virtual VornaCursor* cursor() const = 0;
    virtual QPoint cursorWindowPos() const = 0;
    virtual const float* cursorWorldPos() const = 0;
    virtual const QPoint& cursorCanvasPos() const = 0;
    virtual bool selectionRectVisible() const = 0;
    virtual QRect selectionRect() const = 0;

    // The frame so far, for the overlay's texts.
    virtual double fps() const = 0;
    virtual unsigned int renderedItems() const = 0;
    virtual unsigned int renderedCells() const = 0;
    virtual unsigned int renderedParticles() const = 0;
    virtual VornaGLChat* chat() const = 0;
    virtual VnGLToolTip* toolTip() const = 0;
};
