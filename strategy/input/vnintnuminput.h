/*
 * Declares an input whose value lives in the spin box, the slider being a second way to set it.
 */
#pragma once
// An integer input: label, spin box and an optional slider in step with it.
#include "vnnuminput.h"

class VnIntNumInput : public VnNumInput
{
    Q_OBJECT
public:
    explicit VnIntNumInput(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnIntNumInput() override;

    // A min above max is lowered to max. With showSlider false an existing slider is deleted.
    void setRange(int min, int max, int step = 1, bool showSlider = true);
    int value() const;
    int minValue() const;
    int maxValue() const;
    bool showSlider() const override;

public Q_SLOTS:
    void setValue(int value) { setValue(value, true); }
    // Out-of-range values are clamped by the spin box.
    void setValue(int value, bool emitSignal);

Q_SIGNALS:
    void signalValueChanged(int value);

protected Q_SLOTS:
    void slotSpinValueChanged(int value);
    void slotSliderMoved(int value);

private:
    class VnIntNumInputPrivate;
    VnIntNumInputPrivate* d;
};
