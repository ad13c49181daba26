#pragma once
// What the game view asks of its display input (the game-mode or the
// editor-mode input of the command layer above the view): clicks with an
// order, selection by type, the placement preview and the cursor. The view
// owns its input.
#include <QObject>

class Unit;
class UnitProperties;
class VnItemList;
class VnMouseEvent;

class VornaBigDisplayInputBase : public QObject
{
    Q_OBJECT
public:
    explicit VornaBigDisplayInputBase(QObject* parent = nullptr) : QObject(parent) {}
    ~VornaBigDisplayInputBase() override = default;

    virtual void actionClicked(const VnMouseEvent& event) = 0;
    virtual bool selectAll(const UnitProperties* type, bool replace) = 0;
    virtual void updatePlacementPreviewData() = 0;
    virtual void updateCursor() = 0;
    virtual void selectSingle(Unit* unit, bool replace) = 0;
    virtual void selectArea(VnItemList* units, bool replace) = 0;
    virtual void unselectArea(VnItemList* units) = 0;

    bool actionLocked() const { return mActionLocked; }
    void setActionLocked(bool locked) { mActionLocked = locked; }
    void unlockAction()
    {
        mActionLocked = false;
        Q_EMIT signalLockAction(false);
    }
    // 100: the editor's height change; 101: placing a unit or ground.
    int actionType() const { return mActionType; }
    void setActionType(int type) { mActionType = type; }

Q_SIGNALS:
    void signalLockAction(bool locked);

private:
    bool mActionLocked = false;
    int mActionType = 0;
};
