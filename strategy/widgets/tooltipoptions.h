#pragma once
#include "optionswidget.h"

#include <QWidget>

class QComboBox;
class VnIntNumInput;

class ToolTipOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    explicit ToolTipOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

private:
    // Selects the entry of a creator id; an unknown id keeps the selection.
    void selectCreator(int id);

    VnIntNumInput* mUpdatePeriod;
    QComboBox* mTipCreator;
};
