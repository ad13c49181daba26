/*
 * Keeps a decimal spin box and an integer slider on the same value. The spin box holds the value;
 * the slider receives it through toFixed(), and slotSliderMoved() maps the slider's position back
 * into the spin box's range. A change on either side goes through the spin box, whose slot moves
 * the slider and emits signalValueChanged. The exchange ends by itself because setting a value
 * that is already there emits nothing.
 */
#include "vnfloatnuminput.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QSlider>
#include <cmath>

class VnFloatNumInput::VnFloatNumInputPrivate
{
public:
    QDoubleSpinBox* mSpin = nullptr;
    QSlider* mSlider = nullptr;
};

VnFloatNumInput::VnFloatNumInput(QWidget* parent, const char* name) : VnNumInput(parent, name)
{
    d = new VnFloatNumInputPrivate;
    d->mSpin = new QDoubleSpinBox(this);
    d->mSpin->setObjectName(QStringLiteral("vnfloatnuminput_spinbox"));
    d->mSpin->setDecimals(2);
    d->mSpin->setRange(0.0, 9999.0);
    d->mSpin->setSingleStep(0.1);
    d->mSpin->setValue(0.0);
    // The fixed-point value drives the slider, as the integer signal of a
    // fixed-point spin box would.
    connect(d->mSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            [this](double v) { slotSpinValueChanged(toFixed(v)); });
    rowLayout()->addWidget(d->mSpin);
    setFocusProxy(d->mSpin);
}

VnFloatNumInput::~VnFloatNumInput()
{
    delete d;
}

// Rounds instead of truncating: 0.29 * 100 comes out just under 29 in binary, and a plain cast
// would make it 28.
int VnFloatNumInput::toFixed(double value) const
{
    return int(std::lround(value * std::pow(10.0, d->mSpin->decimals())));
}

void VnFloatNumInput::setRange(float min, float max, float step, bool showSlider)
{
    // Changing the spin box's range can change its value while the slider still has its old range.
    // Going from 0..10 at 5 to 50..100, the spin box moves to 50 and sends the slider 5000, which
    // stops at its old end of 1000. Unblocked, that would be mapped to the new upper bound and
    // push the spin box to 100.
    if (d->mSlider)
        d->mSlider->blockSignals(true);
    // Reversed bounds collapse onto the maximum: 5 and 2 become the range 2..2.
    if (!(max > min))
        min = max;
    d->mSpin->setRange(double(min), double(max));
    d->mSpin->setSingleStep(double(step));
    if (!showSlider) {
        delete d->mSlider;
        d->mSlider = nullptr;
    } else {
        const int imin = toFixed(d->mSpin->minimum());
        const int imax = toFixed(d->mSpin->maximum());
        const int ival = toFixed(d->mSpin->value());
        const int istep = toFixed(d->mSpin->singleStep());
        if (!d->mSlider) {
            d->mSlider = new QSlider(Qt::Horizontal, this);
            d->mSlider->setObjectName(QStringLiteral("vnfloatnuminput_slider"));
            d->mSlider->setTickPosition(QSlider::TicksBelow);
            connect(d->mSlider, &QSlider::valueChanged, this, &VnFloatNumInput::slotSliderMoved);
            sliderLayout()->addWidget(d->mSlider);
        }
        d->mSlider->setRange(imin, imax);
        d->mSlider->setSingleStep(istep);
        d->mSlider->setValue(ival);
        int tick = (imax - imin) / 10;
        if (tick == 0)
            tick = istep;
        d->mSlider->setTickInterval(tick);
    }
    if (d->mSlider)
        d->mSlider->blockSignals(false);
}

float VnFloatNumInput::value() const
{
    return float(d->mSpin->value());
}

float VnFloatNumInput::minValue() const
{
    return float(d->mSpin->minimum());
}

float VnFloatNumInput::maxValue() const
{
    return float(d->mSpin->maximum());
}

bool VnFloatNumInput::showSlider() const
{
    return d->mSlider != nullptr;
}

void VnFloatNumInput::setValue(float value, bool emitSignal)
{
    // Blocks only this widget's signal; the spin box still emits, so the slider follows a silent
    // change too.
    if (!emitSignal)
        blockSignals(true);
    d->mSpin->setValue(double(value));
    if (!emitSignal)
        blockSignals(false);
}

void VnFloatNumInput::slotSpinValueChanged(int value)
{
    if (d->mSlider)
        d->mSlider->setValue(value);
    // The argument is the fixed-point number; listeners get the spin box's own value, for instance
    // 1.25 and not 125.
    emit signalValueChanged(this->value());
}

void VnFloatNumInput::slotSliderMoved(int value)
{
    const int smin = d->mSlider->minimum();
    const int smax = d->mSlider->maximum();
    // A range of one value has nothing to map: the spin box keeps it.
    if (smax == smin)
        return;
    const double lo = d->mSpin->minimum();
    const double hi = d->mSpin->maximum();
    d->mSpin->setValue(lo + double(value - smin) / double(smax - smin) * (hi - lo));
}
