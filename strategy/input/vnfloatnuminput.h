#pragma once
// A floating-point input: label, spin box and an optional slider. The
// slider works on fixed-point integers, the value times 10 to the power of
// the spin box's decimals.
#include "vnnuminput.h"

class VnFloatNumInput : public VnNumInput
{
    Q_OBJECT
public:
    explicit VnFloatNumInput(QWidget* parent = nullptr, const char* name = nullptr);
    ~VnFloatNumInput() override;

    void setRange(float min, float max, float step = 0.1f, bool showSlider = true);
    float value() const;
    float minValue() const;
    float maxValue() const;
    bool showSlider() const override;

public Q_SLOTS:
    void setValue(float value) { setValue(value, true); }
    void setValue(float value, bool emitSignal);

Q_SIGNALS:
    void signalValueChanged(float value);

protected Q_SLOTS:
    void slotSpinValueChanged(int value);
    void slotSliderMoved(int value);

private:
    int toFixed(double value) const;

    class VnFloatNumInputPrivate;
    VnFloatNumInputPrivate* d;
};
