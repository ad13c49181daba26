#pragma once
// The 3-D game view: one OpenGL window onto the world. The main widgets give
// it the canvas, the local player, a display input, a cursor and the chat;
// a timer redraws it. A frame clears, draws the ground, the items with their
// selection boxes, the placement preview and the particles, then the 2-D
// overlay (cursor, selection rectangle, texts, chat, tooltip).
//
// The ground renderer draws the ground; the other passes are objects of
// their own (VnItemPass, VnPlacementPreviewPass, VnParticlePass,
// VnOverlayPass) that read the view through VnViewState. The view's own
// definition is split by concern: vornabigdisplaybase.cpp (set-up and the
// frame loop), _input.cpp (mouse), _camera.cpp (camera control and
// coordinate mapping), _selection.cpp (selection and placement preview) and
// _services.cpp (saved state, renderer and lights, frame grabs).
#include "vornaglwidget.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <functional>

class KGameChat;
class KGameIO;
class Player;
class PlayerIO;
class QDataStream;
class QDomElement;
class QMouseEvent;
class Unit;
class UnitProperties;
class VnAutoGameCamera;
class VnGLToolTip;
class VnGameCamera;
class VnGroundRenderer;
class VnItemList;
class VnLight;
class VnMatrix;
class VnMouseEvent;
class VnParticleList;
class VnSelection;
class VnVector3;
class VornaBigDisplayBasePrivate;
class VornaBigDisplayInputBase;
class VornaCanvas;
class VornaCursor;
class VornaGLChat;
class VornaGLFont;
class VornaItem;

class VornaBigDisplayBase : public VornaGLWidget
{
    Q_OBJECT
public:
    explicit VornaBigDisplayBase(QWidget* parent);
    ~VornaBigDisplayBase() override;

    void setCanvas(VornaCanvas* canvas);
    VornaCanvas* canvas() const { return mCanvas; }
    // The units selected in this view; made and owned by the view.
    VnSelection* selection() const { return mSelection; }
    void setCursor(VornaCursor* cursor) { mCursor = cursor; }
    VornaCursor* cursor() const { return mCursor; }

    void setLocalPlayer(Player* player);
    Player* localPlayer() const;
    PlayerIO* localPlayerIO() const;
    void setDisplayInput(VornaBigDisplayInputBase* input);
    VornaBigDisplayInputBase* displayInput() const;
    void setKGameChat(KGameChat* chat);
    void addChatMessage(const QString& text);
    VornaGLChat* chat() const;
    void setToolTipCreator(int type);
    void setToolTipUpdatePeriod(int ms);
    VnGLToolTip* toolTip() const;
    // The cursor position in canvas units with its height, as the mouse
    // input stores it on every move.
    const QPoint& cursorCanvasPos() const;
    const VnVector3& cursorCanvasVector() const;
    void setCursorCanvasVector(const VnVector3& v);
    // The world point under the cursor at the last move.
    const float* cursorWorldPos() const;

    // Asks the display manager to make this view the active one.
    void makeActive();
    // Only the active view filters the application's events (edge scrolling).
    void setActive(bool active);
    bool eventFilter(QObject* o, QEvent* e) override;

    // Camera and the state derived from it.
    VnGameCamera* camera() const;
    VnAutoGameCamera* autoCamera() const;
    void setCamera(const VnGameCamera& camera);
    void cameraChanged();
    void mapChanged();
    // One step of a scripted camera movement, if one is committed.
    void advanceCamera();
    void scrollBy(int dx, int dy);
    void rotateLeft(float angle);
    void rotateRight(float angle);
    void rotate(float angle);
    void zoomIn(float delta);
    void zoomOut(float delta);
    void zoom(float delta);
    void setViewport(int x, int y, int w, int h);
    const int* viewport() const;
    void extractFrustum();
    const float* viewFrustum() const;
    float sphereInFrustum(const VnVector3& centre, float radius) const;

    // Window (pixels, y down), world (cells, y negative southwards), canvas
    // (1/48 cell, y down) and cell coordinates.
    bool mapCoordinates(const QPoint& window, float* x, float* y, float* z, bool useRealDepth = true) const;
    bool mapDistance(int windowDX, int windowDY, float* dx, float* dy) const;
    bool mapCoordinatesToCell(const QPoint& window, QPoint* cell) const;
    static void worldToCanvas(float x, float y, float z, QPoint* canvas);
    static void worldToCanvas(float x, float y, float z, VnVector3* canvas);
    static void canvasToWorld(int x, int y, float z, float* wx, float* wy, float* wz);
    bool project(float x, float y, float z, QPoint* window) const;
    bool unProject(const QPoint& window, VnVector3* world, float z = -1.0f) const;
    void calculateWorldRect(const QRect& window, float* minX, float* minY, float* maxX, float* maxY) const;

    // The selection rectangle of a left-button drag.
    void moveSelectionRect(const QPoint& pos);
    void removeSelectionRect(bool replace);
    // The visible units on the ground cells under the rectangle; the list
    // belongs to the item-list handler.
    VnItemList* selectionRectItems();
    bool selectionRectVisible() const;
    QRect selectionRect() const;

    // The camera and the selection of a saved game.
    void saveAsXML(QDomElement& root);
    void loadFromXML(const QDomElement& root);

    void changeGroundRenderer(int type);
    VnGroundRenderer* groundRenderer() const;
    VnLight* light(int id) const;
    VnLight* newLight();
    void removeLight(int id);
    int lightCount() const;

    void setUpdateInterval(unsigned int ms);
    unsigned int updateInterval() const;
    double fps() const;
    unsigned int frameCount() const;

    void setPlacementPreviewData(const UnitProperties* prop, bool canPlace);
    void setPlacementCellPreviewData(unsigned int textureCount, unsigned char* alpha, bool canPlace);
    bool hasPlacementPreview() const;
    // The ground preview's texture count and weights (0 and null without one).
    unsigned int placementCellTextureCount() const;
    const unsigned char* placementCellWeights() const;
    void setParticlesDirty(bool dirty);
    bool isInitialized() const;
    void setInitialized(bool initialized);
    void quitGame();

    // A drawn frame read back from GL, as JPEG bytes.
    QByteArray grabMovieFrame();
    // A copy of the frame buffer of the viewport.
    QImage screenShot();

    // Writes the pending GL error's name; true when there was one.
    static bool checkGLError();

    // Frame statistics of the last drawn frame.
    unsigned int renderedItems() const;
    unsigned int renderedCells() const;
    unsigned int renderedParticles() const;
    // The particles of the last rebuild, farthest first.
    const VnParticleList& particleList() const;

    // The rules a frame follows, each on its own so they can be checked.
    // The model level of detail of an item at a distance from the camera.
    static unsigned int lodLevel(float distance, bool useLOD, unsigned int defaultLOD);
    // The grey a unit is drawn with for its health.
    static float healthTint(unsigned long health, unsigned long maxHealth);
    // Whether a frame is skipped while messages wait; may lower the count.
    static bool skipFrame(unsigned int delayedMessages, unsigned int* frameCount);
    // Where a preview model of w x h canvas units goes for a cursor at pos.
    static VnVector3 placementPreviewTranslation(const QPoint& canvasPos, int w, int h);

    // How many messages wait in the game's message delayer; frames are
    // skipped while more than 9 wait. Installed by the game set-up.
    static void setDelayedMessageCounter(std::function<unsigned int()> counter);

Q_SIGNALS:
    void signalMakeActive(VornaBigDisplayBase* display);
    void signalChangeViewport(VornaBigDisplayBase* display, const QPoint& topLeft, const QPoint& topRight,
                              const QPoint& bottomLeft, const QPoint& bottomRight);
    void signalSelectionChanged(VnSelection* selection);

public Q_SLOTS:
    void slotResetViewProperties();
    void slotReCenterDisplay(const QPoint& cell);
    void slotCenterHomeBase();
    void slotUnitChanged(Unit* unit);

protected Q_SLOTS:
    void slotRemovedItemFromCanvas(VornaItem* item);
    void slotMouseEvent(KGameIO* io, QDataStream& stream, QMouseEvent* e, bool* eatevent);
    void slotCursorEdgeTimeout();
    void slotMouseIODestroyed();

protected:
    void addMouseIO(Player* p);
    void mouseEventWheel(float delta, Qt::Orientation orientation, const VnMouseEvent& event, QDataStream& stream,
                         bool* eatevent);
    void mouseEventMove(int buttonState, const VnMouseEvent& event, QDataStream& stream, bool* eatevent);
    void mouseEventRelease(Qt::MouseButton button, const VnMouseEvent& event, QDataStream& stream, bool* eatevent);
    void mouseEventReleaseDouble(Qt::MouseButton button, const VnMouseEvent& event, QDataStream& stream,
                                 bool* eatevent);
    void enterEvent(QEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // The passes of a frame, in the order paintGL runs them.
    void renderCells();
    void createRenderItemList();
    void renderItems();
    void renderPlacementPreview();
    void renderParticles();
    void renderCursor();
    void renderSelectionRect();
    void renderText();
    int renderMatrix(int x, int y, const VnMatrix& matrix, const QString& title);

public:
    // What the mouse input records; the overlay shows them.
    void setSelectionRect(const QPoint& start, const QPoint& end, bool visible);
    void setCursorWorldPos(float x, float y, float z);

private:
    void init();
    void calcFPS();
    void clearPlacementPreview();
    // Keeps the eye at least the minimum height above the ground under
    // the look-at point.
    void clampCameraAboveGround();

    VornaBigDisplayBasePrivate* d;
    VornaCanvas* mCanvas;
    VornaCursor* mCursor;
    VnSelection* mSelection;
};
