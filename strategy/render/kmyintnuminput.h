#pragma once
// An integer input that offers its value as a float signal.
#include "vnintnuminput.h"

class KMyIntNumInput : public VnIntNumInput
{
    Q_OBJECT
public:
    explicit KMyIntNumInput(QWidget* parent = nullptr);

Q_SIGNALS:
    void valueChanged(float value);

private Q_SLOTS:
    void slotValueChanged(int value);
};
