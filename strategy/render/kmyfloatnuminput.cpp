/*
 * Passes the base input's value changes on through a signal of its own.
 */
#include "kmyfloatnuminput.h"

KMyFloatNumInput::KMyFloatNumInput(QWidget* parent) : VnFloatNumInput(parent)
{
    connect(this, &VnFloatNumInput::signalValueChanged, this, &KMyFloatNumInput::slotValueChanged);
}

void KMyFloatNumInput::slotValueChanged(float value)
{
    emit valueChanged(value);
}
