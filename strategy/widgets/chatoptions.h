/*
 * Declares the options page for chat messages, which moves two numbers between its inputs and the
 * configuration.
 */
#pragma once
#include "optionswidget.h"

#include <QWidget>

class VnIntNumInput;

class ChatOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    explicit ChatOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

    /* 0 keeps messages on the screen for ever. */
    void setScreenRemoveTime(int seconds);
    void setScreenMaxItems(int items);

private:
    VnIntNumInput* mScreenRemoveTime;
    VnIntNumInput* mScreenMaxItems;
};
