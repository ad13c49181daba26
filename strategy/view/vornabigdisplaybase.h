#pragma once
// The 3-D game view: one OpenGL window onto the world. The main widgets give
// it the canvas, the local player, a display input, a cursor and the chat;
// a timer redraws it. A frame clears, draws the ground, the items with their
// selection boxes, the placement preview and the particles, then the 2-D
// overlay (cursor, selection rectangle, texts, chat, tooltip).
#include "vornaglwidget.h"

#include <QPoint>
#include <QPointF>
#include <QString>
#include <functional>

class KGameChat;
class Player;
class PlayerIO;
class UnitProperties;
class VnGameCamera;
class VnGLToolTip;
class VnGroundRenderer;
class VnLight;
class VnMatrix;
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
    // Not created by this view: the command layer above it owns the type.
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
    const VnVector3& cursorCanvasVector() const;
    void setCursorCanvasVector(const VnVector3& v);

    // Camera and the state derived from it.
    VnGameCamera* camera() const;
    void setCamera(const VnGameCamera& camera);
    void cameraChanged();
    void mapChanged();
    void setViewport(int x, int y, int w, int h);
    const int* viewport() const;
    void extractFrustum();
    const float* viewFrustum() const;
    float sphereInFrustum(const VnVector3& centre, float radius) const;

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
    bool hasPlacementPreview() const;
    void setParticlesDirty(bool dirty);
    bool isInitialized() const;
    void setInitialized(bool initialized);
    void quitGame();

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

protected Q_SLOTS:
    void slotRemovedItemFromCanvas(VornaItem* item);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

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

    VornaBigDisplayBasePrivate* d;
    VornaCanvas* mCanvas;
    VornaCursor* mCursor;
    VnSelection* mSelection;
};
