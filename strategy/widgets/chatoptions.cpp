/*
 * Lets the player set how long chat lines stay on the screen and how many are shown. load copies
 * the configuration into the two inputs and apply writes them back, so edits have no effect on the
 * configuration until apply runs.
 */
#include "chatoptions.h"

#include "vnintnuminput.h"
#include "vornaconfig.h"

#include <KLocalizedString>

#include <QVBoxLayout>

ChatOptions::ChatOptions(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    mScreenRemoveTime = new VnIntNumInput(this);
    mScreenRemoveTime->setObjectName(QStringLiteral("screenRemoveTime"));
    mScreenRemoveTime->setRange(0, 400, 1);
    mScreenRemoveTime->setValue(10);
    mScreenRemoveTime->setLabel(i18n("Remove from screen after seconds (0 to remove never)"));
    layout->addWidget(mScreenRemoveTime);
    mScreenMaxItems = new VnIntNumInput(this);
    mScreenMaxItems->setObjectName(QStringLiteral("screenMaxItems"));
    // Here -1 means no limit, so unlike the time above the range has to start below zero.
    mScreenMaxItems->setRange(-1, 40, 1);
    mScreenMaxItems->setValue(10);
    mScreenMaxItems->setLabel(i18n("Maximal items on the screen (-1 is unlimited)"));
    layout->addWidget(mScreenMaxItems);
}

void ChatOptions::load()
{
    setScreenRemoveTime(int(vnConfig()->chatScreenRemoveTime()));
    setScreenMaxItems(vnConfig()->chatScreenMaxItems());
}

void ChatOptions::apply()
{
    // The configuration takes an unsigned value; the lower bound keeps a negative number from
    // turning into a huge one.
    vnConfig()->setChatScreenRemoveTime(unsigned(qMax(0, mScreenRemoveTime->value())));
    vnConfig()->setChatScreenMaxItems(mScreenMaxItems->value());
}

// Changes the inputs only; the configuration keeps its values until apply.
void ChatOptions::setDefaults()
{
    setScreenRemoveTime(10);
    setScreenMaxItems(10);
}

void ChatOptions::setScreenRemoveTime(int seconds)
{
    mScreenRemoveTime->setValue(seconds);
}

void ChatOptions::setScreenMaxItems(int items)
{
    mScreenMaxItems->setValue(items);
}
