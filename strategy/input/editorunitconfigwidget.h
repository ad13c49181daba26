#pragma once
// The editor's page for the selected unit: its name and id, and inputs that
// write health and construction step straight into the unit.
#include "vnunitdisplaybase.h"

class EditorUnitConfigWidgetPrivate;
class QLabel;
class VnIntNumInput;

class EditorUnitConfigWidget : public VnUnitDisplayBase
{
    Q_OBJECT
public:
    EditorUnitConfigWidget(VornaCommandFrameBase* cmdFrame, QWidget* parent);
    ~EditorUnitConfigWidget() override;

    bool display(Unit* unit) override;
    bool useUpdateTimer() override { return false; }
    void updateUnit(Unit* unit);

    QLabel* nameLabel() const;
    QLabel* idLabel() const;
    VnIntNumInput* healthInput() const;
    VnIntNumInput* constructionStepInput() const;

Q_SIGNALS:
    void signalUpdateUnit();

private:
    EditorUnitConfigWidgetPrivate* d;
};
