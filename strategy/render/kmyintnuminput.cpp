/*
 * Passes the base input's integer changes on as floats, exact up to 2^24.
 */
#include "kmyintnuminput.h"

KMyIntNumInput::KMyIntNumInput(QWidget* parent) : VnIntNumInput(parent)
{
    connect(this, &VnIntNumInput::signalValueChanged, this, &KMyIntNumInput::slotValueChanged);
}

void KMyIntNumInput::slotValueChanged(int value)
{
    emit valueChanged(float(value));
}
