#pragma once
// The side panel of the game and editor windows: minimap, the selected
// unit, its actions and pages, and a scrollable grid of order buttons. The
// base follows the active view's selection and turns button clicks into
// actions for the local player input.
#include "vnspecificaction.h"

#include <QFrame>
#include <QList>

class Player;
class PlayerIO;
class QVBoxLayout;
class Unit;
class VnScrollView;
class VnSelection;
class VnUnitDisplayBase;
class VornaCommandFrameBasePrivate;
class VornaGroundTheme;
class VornaOrderWidget;
class VornaUnitView;

class VornaCommandFrameBase : public QFrame
{
    Q_OBJECT
public:
    explicit VornaCommandFrameBase(QWidget* parent = nullptr);
    ~VornaCommandFrameBase() override;

    // The game's frame when game is true, else the editor's.
    static VornaCommandFrameBase* createCommandFrame(QWidget* parent, bool game);


    virtual void setGroundTheme(VornaGroundTheme*) {}
    virtual void placeGround() {}
    virtual void placeMobiles(Player*) {}
    virtual void placeFacilities(Player*) {}
    virtual void clearSelection();
    virtual void setSelectedUnit(Unit* unit);
    virtual void setProduction(Unit* unit) = 0;
    virtual void updateUnitActions(Unit* unit) = 0;
    virtual bool checkUpdateTimer() const;

    void setLocalPlayer(Player* player);
    Player* localPlayer() const;
    PlayerIO* localPlayerIO() const;
    void reparentMiniMap(QWidget* map);
    VnSelection* selection() const;
    void addUnitDisplay(VnUnitDisplayBase* page);

    bool isUpdateTimerActive() const;
    int updateTimerId() const;
    VornaUnitView* unitView() const;

public Q_SLOTS:
    void slotUpdateProduction(Unit* factory);
    void slotSelectionChanged(VnSelection* selection);
    void slotUpdateProductionOptions();

Q_SIGNALS:
    void signalPlaceUnit(unsigned long int unitType, Player* owner);
    // alpha lives only during the emission: receivers copy what they keep.
    void signalPlaceGround(unsigned int textureCount, unsigned char* alpha);
    void signalAction(const VnSpecificAction& action);
    void signalSelectUnit(Unit* unit);

protected Q_SLOTS:
    void slotProduce(const VnSpecificAction& action);
    void slotPlaceUnit(const VnSpecificAction& action);
    void slotPlaceGround(unsigned int textureCount, unsigned char* alpha);
    virtual void slotUpdate();

protected:
    VornaOrderWidget* orderWidget() const;
    QWidget* actionsBox() const;
    QWidget* unitDisplayBox() const;
    Unit* selectedUnit() const { return mSelectedUnit; }
    void hideUnitDisplays();
    void createUnitView();
    VnScrollView* addTopScrollView();
    void startStopUpdateTimer();
    QList<VnUnitDisplayBase*> unitDisplays() const;

    Unit* mSelectedUnit = nullptr;

private:
    VornaCommandFrameBasePrivate* d;
};
