#pragma once
// The big overview of the selected unit, own or foreign, with seven lines
// of its data beside the picture and the health bar.
#include "vornaorderbutton.h"

class QLabel;
class VornaUnitViewPrivate;

class VornaUnitView : public VornaOrderButton
{
    Q_OBJECT
public:
    explicit VornaUnitView(QWidget* parent = nullptr);
    ~VornaUnitView() override;

    void setUnit(Unit* unit) override;
    using VornaOrderButton::displayUnitPixmap;
    void displayUnitPixmap(unsigned long unitType, const Player* owner) override;

    // name, health, player, id, armor, shields, sight range
    QList<QLabel*> lines() const;

public Q_SLOTS:
    void slotUnitChanged(Unit* unit) override;

private:
    void setChangingLines(Unit* unit);

    VornaUnitViewPrivate* d;
};
