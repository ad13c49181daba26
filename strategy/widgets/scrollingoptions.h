/*
 * Declares the scrolling page, a QWidget that OptionsDialog drives through the OptionsWidget
 * interface. The setters only change the controls; apply() is what writes the configuration.
 */
#pragma once
#include "optionswidget.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class VnIntNumInput;

class ScrollingOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    explicit ScrollingOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

    void setRMBScrolling(bool on);
    void setMMBScrolling(bool on);
    void setCursorEdgeSensity(int value);
    void setArrowKeyStep(int value);
    void setMouseWheelAction(int action);
    void setMouseWheelShiftAction(int action);

private:
    /* Created in the constructor with the page as parent, so Qt deletes them. */
    QCheckBox* mRMBScrolling;
    QCheckBox* mMMBScrolling;
    VnIntNumInput* mCursorEdgeSensity;
    VnIntNumInput* mArrowKeyStep;
    QComboBox* mMouseWheelAction;
    QComboBox* mMouseWheelShiftAction;
};
