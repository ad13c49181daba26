/*
 * The spin box owns the value and the slider follows it. slotSpinValueChanged() moves the slider
 * and then emits signalValueChanged; slotSliderMoved() just sets the spin box, so a drag takes the
 * same path. This does not loop, because both widgets stay silent when given the value they
 * already have.
 */
#include "vnintnuminput.h"

#include <QHBoxLayout>
#include <QSlider>
#include <QSpinBox>
#include <climits>

class VnIntNumInput::VnIntNumInputPrivate
{
public:
    QSpinBox* mSpin = nullptr;
    QSlider* mSlider = nullptr;
};

VnIntNumInput::VnIntNumInput(QWidget* parent, const char* name) : VnNumInput(parent, name)
{
    d = new VnIntNumInputPrivate;
    d->mSpin = new QSpinBox(this);
    d->mSpin->setObjectName(QStringLiteral("vnintnuminput_spinbox"));
    d->mSpin->setRange(INT_MIN, INT_MAX);
    d->mSpin->setSingleStep(1);
    connect(d->mSpin, QOverload<int>::of(&QSpinBox::valueChanged), this, &VnIntNumInput::slotSpinValueChanged);
    rowLayout()->addWidget(d->mSpin);
    setFocusProxy(d->mSpin);
}

VnIntNumInput::~VnIntNumInput()
{
    // Frees the struct alone; the spin box and slider are children of this widget and are
    // destroyed with it.
    delete d;
}

void VnIntNumInput::setRange(int min, int max, int step, bool showSlider)
{
    if (min > max)
        min = max;
    d->mSpin->setMinimum(min);
    d->mSpin->setMaximum(max);
    d->mSpin->setSingleStep(step);
    // Read back because the spin box ignores a negative step and keeps its earlier one.
    const int lineStep = d->mSpin->singleStep();
    if (!showSlider) {
        delete d->mSlider;
        d->mSlider = nullptr;
        return;
    }
    if (!d->mSlider) {
        d->mSlider = new QSlider(Qt::Horizontal, this);
        d->mSlider->setObjectName(QStringLiteral("vnintnuminput_slider"));
        d->mSlider->setTickPosition(QSlider::TicksBelow);
        connect(d->mSlider, &QSlider::valueChanged, this, &VnIntNumInput::slotSliderMoved);
        sliderLayout()->addWidget(d->mSlider);
    }
    d->mSlider->setRange(min, max);
    // Widened because INT_MAX - INT_MIN overflows an int; a tenth of it, 429496729, fits again. A
    // range narrower than ten gives 0 and falls back to the step.
    int page = int((qint64(max) - qint64(min)) / 10);
    if (page == 0)
        page = lineStep;
    d->mSlider->setSingleStep(lineStep);
    d->mSlider->setPageStep(page);
    d->mSlider->setTickInterval(page);
}

int VnIntNumInput::value() const
{
    return d->mSpin->value();
}

int VnIntNumInput::minValue() const
{
    return d->mSpin->minimum();
}

int VnIntNumInput::maxValue() const
{
    return d->mSpin->maximum();
}

bool VnIntNumInput::showSlider() const
{
    return d->mSlider != nullptr;
}

void VnIntNumInput::setValue(int value, bool emitSignal)
{
    // The block covers this widget's signal but not the spin box's, so the slider is still
    // updated.
    if (!emitSignal)
        blockSignals(true);
    d->mSpin->setValue(value);
    if (!emitSignal)
        blockSignals(false);
}

void VnIntNumInput::slotSpinValueChanged(int value)
{
    if (d->mSlider)
        d->mSlider->setValue(value);
    emit signalValueChanged(this->value());
}

void VnIntNumInput::slotSliderMoved(int value)
{
    d->mSpin->setValue(value);
}
