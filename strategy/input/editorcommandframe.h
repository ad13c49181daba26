#pragma once
// The editor's command frame: placement buttons for unit types and ground
// textures, and a page that edits the selected unit directly.
#include "vornacommandframebase.h"

class EditorCommandFramePrivate;
class EditorUnitConfigWidget;

class EditorCommandFrame : public VornaCommandFrameBase
{
    Q_OBJECT
public:
    explicit EditorCommandFrame(QWidget* parent = nullptr);
    ~EditorCommandFrame() override;

    void setGroundTheme(VornaGroundTheme* theme) override;
    void placeGround() override;
    void placeMobiles(Player* player) override;
    void placeFacilities(Player* player) override;
    void setSelectedUnit(Unit* unit) override;
    void setProduction(Unit* unit) override;
    void updateUnitActions(Unit*) override {}
    bool checkUpdateTimer() const override;

    VornaOrderWidget* placementWidget() const;
    EditorUnitConfigWidget* unitConfigWidget() const;

protected Q_SLOTS:
    void slotUpdate() override;
    void slotUpdateUnitConfig();

private:
    void placeUnits(Player* player, bool mobiles);

    EditorCommandFramePrivate* d;
};
