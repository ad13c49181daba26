#pragma once
// The central area of the game and editor windows: one or more 3-D views in
// rows (each row a VnBox), exactly one of them active. Keyboard, command
// frame and minimap reach the active view through here; settings and game
// events go to every view. It also keeps the ten numbered unit groups, saves
// and loads its state as XML and writes movie frames.
#include <QList>
#include <QWidget>

class QDomElement;
class QPoint;
class Player;
class Unit;
class VnBox;
class VnDisplayManagerPrivate;
class VnSelection;
class VnSpecificAction;
class VornaBigDisplayBase;
class VornaCanvas;
class VornaCursor;

class VnDisplayManager : public QWidget
{
    Q_OBJECT
public:
    explicit VnDisplayManager(QWidget* parent);
    ~VnDisplayManager() override;

    // The first view, in a first row; with views already there the first
    // one is returned and nothing changes.
    VornaBigDisplayBase* addInitialDisplay();
    // A view with that parent, wired to the manager and listed; not put into
    // a row, shown or made active.
    VornaBigDisplayBase* addDisplay(QWidget* parent);
    // A new row under the active view's row (vertical) or a new view right of
    // the active one (horizontal); null when nothing was split.
    VornaBigDisplayBase* splitActiveDisplayVertical();
    VornaBigDisplayBase* splitActiveDisplayHorizontal();
    // Another view becomes active before the active one is deleted.
    void removeActiveDisplay();

    VornaBigDisplayBase* activeDisplay() const;
    // Every view in creation order.
    const QList<VornaBigDisplayBase*>& displayList() const;
    // The rows from top to bottom.
    const QList<VnBox*>& boxList() const;

    void markActive(VornaBigDisplayBase* display, bool active);
    void recreateLayout();

    // Passed on to every view.
    void setLocalPlayer(Player* player);
    void setCanvas(VornaCanvas* canvas);
    void setCursor(VornaCursor* cursor);
    void quitGame();
    void mapChanged();
    void addChatMessage(const QString& text);
    void setToolTipCreator(int type);
    void setToolTipUpdatePeriod(int ms);
    void unlockAction();

    // The active view's frame rate; 0.0 without an active view.
    double fps() const;

    // Unit groups 0 to 9; null for any other number.
    VnSelection* group(int number) const;
    bool grabMovie() const;
    // Writes one frame of the active view while grabbing is on.
    void grabMovieFrame();

    void saveAsXML(QDomElement& root);
    void loadFromXML(const QDomElement& root);

    // The movie frame numbering is shared by every manager of the process
    // and looks for its first free name once; tests start it afresh.
    static void resetMovieFrameCounter();

public Q_SLOTS:
    // 0 up, 1 right, 2 down, 3 left by "ArrowKeyStep" pixels.
    void slotScroll(int direction);
    void slotRotateLeft();
    void slotRotateRight();
    void slotZoomIn();
    void slotZoomOut();
    void slotSelectGroup(int number);
    void slotCreateGroup(int number);
    void slotClearGroup(int number);
    void slotPlaceUnit(unsigned long int unitType, Player* owner);
    void slotPlaceGround(unsigned int textureCount, unsigned char* alpha);
    void slotDeleteSelectedUnits();
    void slotUpdateIntervalChanged(unsigned int ms);
    void slotCenterHomeBase();
    void slotResetViewProperties();
    void slotUnitChanged(Unit* unit);
    void slotUnitRemoved(Unit* u);
    void slotAdvance(unsigned int advanceCount, bool advanceFlag);
    void slotMoveActiveSelection(int x, int y);
    void slotReCenterActiveDisplay(const QPoint& center);
    void slotActiveSelectSingleUnit(Unit* unit);
    void slotAction(const VnSpecificAction& action);
    void slotChangeGroundRenderer(int renderer);
    void slotSetGrabMovie(bool grab);

protected Q_SLOTS:
    void slotMakeActiveDisplay(VornaBigDisplayBase* display);
    void slotChangeViewport(VornaBigDisplayBase* display, const QPoint& topLeft, const QPoint& topRight,
                            const QPoint& bottomLeft, const QPoint& bottomRight);

Q_SIGNALS:
    void signalActiveDisplay(VornaBigDisplayBase* active, VornaBigDisplayBase* old);
    // Relayed from the display inputs by the main widget's wiring.
    void signalLockAction(bool locked);
    // The active view's selection: its changes, and the new active view's
    // selection (empty or not) on every switch.
    void signalSelectionChanged(VnSelection* selection);
    void signalChangeActiveViewport(const QPoint& topLeft, const QPoint& topRight, const QPoint& bottomLeft,
                                    const QPoint& bottomRight);

private:
    VnBox* findBox(VornaBigDisplayBase* display) const;
    VnBox* newBox();
    void relaySelectionChanged(VornaBigDisplayBase* display, VnSelection* selection);
    // The group of that number after the checks every group slot makes.
    VnSelection* checkedGroup(int number) const;

    VnDisplayManagerPrivate* d;
};
