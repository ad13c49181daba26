#pragma once
// The game's command frame: the big unit view, the construction and
// harvester pages, the action buttons of an own unit and the production
// buttons of an own factory, kept current while the unit stays selected.
#include "vornacommandframebase.h"

class VnActionsWidget;
class VnConstructionProgress;
class VnHarvesterWidget;
class VornaCommandFramePrivate;

class VornaCommandFrame : public VornaCommandFrameBase
{
    Q_OBJECT
public:
    explicit VornaCommandFrame(QWidget* parent = nullptr);
    ~VornaCommandFrame() override;

    void setSelectedUnit(Unit* unit) override;
    void setProduction(Unit* factory) override;
    void updateUnitActions(Unit* unit) override;
    bool checkUpdateTimer() const override;

    VnConstructionProgress* constructionPage() const;
    VnHarvesterWidget* harvesterPage() const;
    VnActionsWidget* actionsWidget() const;
    using VornaCommandFrameBase::orderWidget;

protected Q_SLOTS:
    void slotUpdate() override;

private:
    VornaCommandFramePrivate* d;
};
