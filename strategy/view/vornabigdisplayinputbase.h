#pragma once
// What the game view asks of its display input (the game-mode or the
// editor-mode input of the command layer above the view): clicks with an
// order, selection by type, the placement preview and the cursor. The input
// is a child of its view and lives as long as the view or until the main
// widget replaces it. The rules that both modes share live here: which
// units a click or a rectangle selects, and the lock of an action that
// waits for its target click.
#include <QList>
#include <QObject>
#include <QPoint>

class Player;
class PlayerIO;
class Unit;
class UnitProperties;
class VnItemList;
class VnMouseEvent;
class VnSelection;
class VnSpecificAction;
class VnVector3;
class VornaBigDisplayBase;
class VornaCanvas;
class VornaCollisions;
class VornaLocalPlayerInput;

class VornaBigDisplayInputBase : public QObject
{
    Q_OBJECT
public:
    enum CanSelectResult {
        SelectableInGroup = 0,
        SelectableAlone = 1,
        NotSelectable = 2,
        SelectError = 3
    };
    // The modes of the view's cursor; the cursor themes keep their pictures
    // in the folders "attack", "move" and "default".
    enum CursorShape {
        CursorAttack = 0,
        CursorMove = 1,
        CursorDefault = 2
    };

    // The view is required; a null one gives an input that must not be used.
    explicit VornaBigDisplayInputBase(VornaBigDisplayBase* parent);
    ~VornaBigDisplayInputBase() override;

    VornaBigDisplayBase* bigDisplay() const { return mView; }
    void setLocalPlayerInput(VornaLocalPlayerInput* input) { mLocalPlayerInput = input; }
    VornaLocalPlayerInput* localPlayerInput() const { return mLocalPlayerInput; }

    bool actionLocked() const { return mActionLocked; }
    // A UnitAction value; 100: the editor's height change, 101: placing a
    // unit or ground. Unlocking keeps the last locked type.
    int actionType() const { return mActionType; }
    int cursorMode() const { return mCursorMode; }
    void lockAction(int type);
    void unlockAction();

    virtual void actionClicked(const VnMouseEvent& event) = 0;
    virtual void action(const VnSpecificAction& action) = 0;
    virtual void updatePlacementPreviewData() = 0;
    virtual void updateCursor() = 0;
    virtual bool selectAll(const UnitProperties* type, bool replace) = 0;
    virtual void placeUnit(unsigned long unitType, Player* owner);
    virtual void placeGround(unsigned int textureCount, unsigned char* alpha);
    virtual void deleteSelectedUnits();
    virtual CanSelectResult canSelect(Unit* unit) = 0;

    // The view's entry points for clicks and rectangles.
    void selectSingle(Unit* unit, bool replace);
    void selectArea(VnItemList* items, bool replace);
    void unselectArea(VnItemList* items);
    void selectUnits(const QList<Unit*>& units, bool replace);

public Q_SLOTS:
    virtual void slotMoveSelection(int cellX, int cellY);

Q_SIGNALS:
    void signalLockAction(bool locked);

protected:
    // Plain forwards to the view and the game; callers check for null.
    VnSelection* selection() const;
    VornaCanvas* canvas() const;
    VornaCollisions* collisions() const;
    Player* localPlayer() const;
    PlayerIO* localPlayerIO() const;
    QPoint cursorCanvasPos() const;
    const VnVector3& cursorCanvasVector() const;
    // The click that moving the selection to a cell stands for: at the
    // cell's centre, without keys, from the widget's corner.
    static VnMouseEvent cellCentreClick(int cellX, int cellY);

    VornaBigDisplayBase* mView;
    VornaLocalPlayerInput* mLocalPlayerInput = nullptr;
    bool mActionLocked = false;
    int mActionType = 7;
    int mCursorMode = CursorDefault;
};
