#pragma once
// One button per action the selected unit offers: its type's own actions,
// then those of its weapons. Buttons are reused; the grid only grows.
#include "vnspecificaction.h"

#include <QWidget>

class QGridLayout;
class Unit;
class VnActionsWidgetPrivate;
class VornaOrderButton;

class VnActionsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnActionsWidget(QWidget* parent = nullptr);
    ~VnActionsWidget() override;

    void showUnitActions(Unit* unit);
    void ensureButtons(unsigned int count);
    void resetLayout();
    void hideButtons();

    int buttonCount() const;
    VornaOrderButton* button(int index) const;
    QGridLayout* gridLayout() const;

Q_SIGNALS:
    void signalAction(const VnSpecificAction& action);

private:
    VnActionsWidgetPrivate* d;
};
