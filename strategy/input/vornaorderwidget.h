#pragma once
// The grid of order buttons in the command frame: production choices, the
// units of a multiple selection, unit types and ground textures to place.
// Buttons are made once and reused; the grid only ever grows.
#include "vnspecificaction.h"

#include <QList>
#include <QWidget>

class Unit;
class VornaGroundTheme;
class VornaOrderButton;
class VornaOrderWidgetPrivate;

class VornaOrderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VornaOrderWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~VornaOrderWidget() override;

    void setOrderButtons(QList<VnSpecificAction> actions);
    void showUnits(QList<Unit*> units);
    void setOrderButtonsGround();
    void hideOrderButtons();
    void productionAdvanced(Unit* factory, double percentage);
    void setGroundTheme(VornaGroundTheme* theme);
    bool showsProductionActions() const;

    int buttonCount() const;
    VornaOrderButton* button(int index) const;
    QLayout* gridLayout() const;

Q_SIGNALS:
    void signalAction(const VnSpecificAction& action);
    // alpha lives only during the emission: receivers copy what they keep.
    void signalPlaceGround(unsigned int textureCount, unsigned char* alpha);
    void signalSelectUnit(Unit* unit);

protected:
    void ensureButtons(unsigned int count);
    void resetLayout();
    void resetButton(VornaOrderButton* button);

protected Q_SLOTS:
    void slotPlaceGround(unsigned int texture);

private:
    VornaOrderWidgetPrivate* d;
};
