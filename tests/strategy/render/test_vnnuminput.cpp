/*
 * Checks the number inputs, which combine a spin box with an optional slider and label, and the
 * signals of the KMy variants. A value can enter through setValue or through the slider; both must
 * stay in step, and a change gives one signal unless the caller turns it off. Slider and label
 * come and go with setRange and setLabel, so the tests look them up by name or type after such
 * calls.
 */
#include "kmyfloatnuminput.h"
#include "kmyintnuminput.h"
#include "vnfloatnuminput.h"
#include "vnintnuminput.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Null when the last setRange asked for no slider. A pointer fetched before such a call must not
// be used again.
QSlider* floatSlider(VnFloatNumInput& input)
{
    return input.findChild<QSlider*>(QStringLiteral("vnfloatnuminput_slider"));
}

TEST(VnFloatNumInput, SliderRunsOnFixedPointValues)
{
    VnFloatNumInput input;
    input.setRange(0.5f, 2.0f, 0.1f, true);
    QSlider* slider = floatSlider(input);
    ASSERT_NE(slider, nullptr);
    // Values are scaled by 100, as QSlider only holds int: 0.5 becomes 50, 2.0 becomes 200 and the
    // step 0.1 becomes 10. The ticks are a tenth of the span, (200 - 50) / 10 = 15.
    EXPECT_EQ(slider->minimum(), 50);
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->singleStep(), 10);
    EXPECT_EQ(slider->tickInterval(), 15);
    EXPECT_EQ(slider->value(), 50);

    QSignalSpy spy(&input, &VnFloatNumInput::signalValueChanged);
    slider->setValue(125);
    EXPECT_FLOAT_EQ(input.value(), 1.25f);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_FLOAT_EQ(spy.at(0).at(0).toFloat(), 1.25f);

    // Without signal the slider still follows.
    input.setValue(1.5f, false);
    EXPECT_EQ(slider->value(), 150);
    EXPECT_EQ(spy.count(), 1);
    // Suppressing the signal must not leave the input blocked, or the next setValue would be
    // silent.
    EXPECT_FALSE(input.signalsBlocked());
    input.setValue(1.75f);
    EXPECT_EQ(spy.count(), 2);
    input.setValue(1.75f); // unchanged: nothing
    EXPECT_EQ(spy.count(), 2);
    input.setValue(7.0f); // clamped
    EXPECT_FLOAT_EQ(input.value(), 2.0f);

    input.setRange(0.5f, 2.0f, 0.1f, false);
    EXPECT_FALSE(input.showSlider());
    EXPECT_EQ(floatSlider(input), nullptr);
}

TEST(VnFloatNumInput, RangeOfOneValue)
{
    VnFloatNumInput input;
    input.setRange(3.0f, 1.0f, 0.1f, true); // min above max: both 1
    EXPECT_FLOAT_EQ(input.minValue(), 1.0f);
    EXPECT_FLOAT_EQ(input.maxValue(), 1.0f);
    QSlider* slider = floatSlider(input);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->minimum(), slider->maximum());
    QSignalSpy spy(&input, &VnFloatNumInput::signalValueChanged);
    // A slider with equal limits cannot move, so the slot is called by name. 100 stands for 1.0,
    // the value already held, hence no signal.
    QMetaObject::invokeMethod(&input, "slotSliderMoved", Q_ARG(int, 100));
    EXPECT_FLOAT_EQ(input.value(), 1.0f);
    EXPECT_EQ(spy.count(), 0);
}

TEST(VnIntNumInput, Ranges)
{
    VnIntNumInput input;
    // A minimum above the maximum is pulled down to it, so both limits are 5.
    input.setRange(10, 5, 1, false);
    EXPECT_EQ(input.minValue(), 5);
    EXPECT_EQ(input.maxValue(), 5);
    EXPECT_FALSE(input.showSlider());
    input.setRange(0, 5, 1, true);
    QSlider* slider = input.findChild<QSlider*>(QStringLiteral("vnintnuminput_slider"));
    ASSERT_NE(slider, nullptr);
    // (5 - 0) / 10 is 0: page step and ticks fall back to the line step.
    EXPECT_EQ(slider->pageStep(), 1);
    EXPECT_EQ(slider->tickInterval(), 1);
    QSignalSpy spy(&input, &VnIntNumInput::signalValueChanged);
    slider->setValue(4);
    EXPECT_EQ(input.value(), 4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 4);
    input.setValue(2, false);
    EXPECT_EQ(slider->value(), 2);
    EXPECT_EQ(spy.count(), 1);
    input.setRange(-100, 100, 5, true);
    // (100 - -100) / 10 = 20, so the fallback to the line step of 5 is not taken.
    EXPECT_EQ(slider->pageStep(), 20);
    EXPECT_EQ(slider->singleStep(), 5);
}

TEST(VnNumInput, LabelPlacement)
{
    // Alignment 0 puts the label above, and top wins when bottom is set too. The horizontal flag
    // is passed on to the label, whose vertical alignment is centred in each case.
    const struct {
        int alignment;
        int where; // 0 above, 1 below, 2 left in the row
        Qt::Alignment labelAlignment;
    } cases[] = {
        {0, 0, Qt::AlignVCenter},
        {Qt::AlignBottom, 1, Qt::AlignVCenter},
        {Qt::AlignLeft | Qt::AlignVCenter, 2, Qt::AlignLeft | Qt::AlignVCenter},
        {Qt::AlignTop | Qt::AlignBottom | Qt::AlignRight, 0, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const auto& c : cases) {
        // A fresh input for each case, so findChild cannot return a label placed by an earlier
        // one.
        VnIntNumInput input;
        input.setLabel(QStringLiteral("Label:"), c.alignment);
        QLabel* label = input.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->alignment(), c.labelAlignment) << c.alignment;
        EXPECT_EQ(input.label(), QStringLiteral("Label:"));
        switch (c.where) {
        case 0:
            EXPECT_EQ(input.topLayout()->indexOf(label), 0) << c.alignment;
            break;
        case 1:
            EXPECT_EQ(input.topLayout()->indexOf(label), input.topLayout()->count() - 1) << c.alignment;
            break;
        default:
            EXPECT_EQ(input.rowLayout()->indexOf(label), 0) << c.alignment;
        }
    }
    VnFloatNumInput input;
    input.setLabel(QStringLiteral("x"));
    // A null string removes the label at once; one merely scheduled with deleteLater would still
    // be found as a child below.
    input.setLabel(QString());
    EXPECT_TRUE(input.label().isNull());
    EXPECT_EQ(input.findChild<QLabel*>(), nullptr);
}

TEST(VnNumInput, SliderStandsLeftOfTheSpinBox)
{
    VnFloatNumInput input;
    input.setRange(0, 10, 1, true);
    QHBoxLayout* row = input.rowLayout();
    EXPECT_EQ(row->indexOf(input.findChild<QDoubleSpinBox*>()), 1);
    // The slider sits in a nested layout, so the row is asked for that layout rather than for the
    // slider.
    EXPECT_EQ(row->itemAt(0)->layout(), input.sliderLayout());
    EXPECT_EQ(input.sliderLayout()->indexOf(floatSlider(input)), 0);
}

TEST(KMyNumInputs, FloatSignals)
{
    KMyFloatNumInput f;
    f.setRange(0, 180, 1, false);
    QSignalSpy fs(&f, &KMyFloatNumInput::valueChanged);
    f.setValue(60.0f);
    ASSERT_EQ(fs.count(), 1);
    EXPECT_FLOAT_EQ(fs.at(0).at(0).toFloat(), 60.0f);
    KMyIntNumInput i;
    i.setRange(0, 10, 1, true);
    QSignalSpy is(&i, &KMyIntNumInput::valueChanged);
    i.setValue(3);
    ASSERT_EQ(is.count(), 1);
    // toFloat converts an int argument too, so this check holds whichever number type the signal
    // carries.
    EXPECT_FLOAT_EQ(is.at(0).at(0).toFloat(), 3.0f);
}

} // namespace
