#pragma once
// A floating-point input that also offers its value as a float signal.
#include "vnfloatnuminput.h"

class KMyFloatNumInput : public VnFloatNumInput
{
    Q_OBJECT
public:
    explicit KMyFloatNumInput(QWidget* parent = nullptr);

Q_SIGNALS:
    void valueChanged(float value);

private Q_SLOTS:
    void slotValueChanged(float value);
};
