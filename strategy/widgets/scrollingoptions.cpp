/*
 * Edits how the camera is scrolled: by mouse button, window edge, arrow keys and wheel. The
 * constructor builds the controls with provisional values; load() replaces them with those of
 * vnConfig(), and apply() writes the controls back. load() and setDefaults() both go through the
 * small setters, which touch widgets only, so a reset reaches the configuration no earlier than
 * the next apply().
 */
#include "scrollingoptions.h"

#include "vnintnuminput.h"
#include "vornaconfig.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

ScrollingOptions::ScrollingOptions(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = new QVBoxLayout(this);
    mRMBScrolling = new QCheckBox(this);
    mRMBScrolling->setObjectName(QStringLiteral("rmbScrolling"));
    addRow(this, layout, i18n("Enable right mouse button scrolling"), mRMBScrolling);
    mMMBScrolling = new QCheckBox(this);
    mMMBScrolling->setObjectName(QStringLiteral("mmbScrolling"));
    addRow(this, layout, i18n("Enable middle mouse button scrolling"), mMMBScrolling);
    mCursorEdgeSensity = new VnIntNumInput(this);
    mCursorEdgeSensity->setObjectName(QStringLiteral("cursorEdgeSensity"));
    // The input covers 0 to 50, and 0 turns edge scrolling off, as the label says.
    mCursorEdgeSensity->setRange(0, 50, 1);
    mCursorEdgeSensity->setValue(0);
    addRow(this, layout, i18n("Sensity of cursor at edge of the window scrolling (0 for disabled)"), mCursorEdgeSensity);
    mArrowKeyStep = new VnIntNumInput(this);
    mArrowKeyStep->setObjectName(QStringLiteral("arrowKeyStep"));
    mArrowKeyStep->setRange(1, 200, 1);
    mArrowKeyStep->setValue(10);
    mArrowKeyStep->setLabel(i18n("Arrow key steps"));
    // This input carries its own label, so it goes straight into the layout instead of through
    // addRow().
    layout->addWidget(mArrowKeyStep);
    // The position in this list is the stored value: 0 moves, 1 zooms, 2 rotates. Both wheel boxes
    // share it, and reordering it would change the meaning of saved settings and of the defaults.
    const QStringList actions = {i18n("Move camera"), i18n("Zoom camera"), i18n("Rotate camera")};
    mMouseWheelAction = new QComboBox(this);
    mMouseWheelAction->setObjectName(QStringLiteral("mouseWheelAction"));
    mMouseWheelAction->addItems(actions);
    mMouseWheelAction->setCurrentIndex(1);
    addRow(this, layout, i18n("Mouse wheel action"), mMouseWheelAction);
    mMouseWheelShiftAction = new QComboBox(this);
    mMouseWheelShiftAction->setObjectName(QStringLiteral("mouseWheelShiftAction"));
    mMouseWheelShiftAction->addItems(actions);
    mMouseWheelShiftAction->setCurrentIndex(2);
    addRow(this, layout, i18n("Mouse wheel + shift action"), mMouseWheelShiftAction);
}

void ScrollingOptions::load()
{
    VornaConfig* c = vnConfig();
    setRMBScrolling(c->rmbMove());
    setMMBScrolling(c->mmbMove());
    setCursorEdgeSensity(int(c->cursorEdgeSensity()));
    setArrowKeyStep(int(c->arrowKeyStep()));
    setMouseWheelAction(c->mouseWheelAction());
    setMouseWheelShiftAction(c->mouseWheelShiftAction());
}

void ScrollingOptions::apply()
{
    VornaConfig* c = vnConfig();
    c->setRMBMove(mRMBScrolling->isChecked());
    c->setMMBMove(mMMBScrolling->isChecked());
    // The configuration takes an unsigned number; a negative one would wrap in the cast, -1 to
    // 4294967295 with 32-bit integers, so it is raised to 0 first, in the widget as well.
    if (mCursorEdgeSensity->value() < 0)
        mCursorEdgeSensity->setValue(0);
    c->setCursorEdgeSensity(unsigned(mCursorEdgeSensity->value()));
    if (mArrowKeyStep->value() < 0)
        mArrowKeyStep->setValue(0);
    c->setArrowKeyStep(unsigned(mArrowKeyStep->value()));
    c->setMouseWheelAction(mMouseWheelAction->currentIndex());
    c->setMouseWheelShiftAction(mMouseWheelShiftAction->currentIndex());
}

void ScrollingOptions::setDefaults()
{
    // The edge value differs from the constructor's: 20 here, 0 there.
    setRMBScrolling(true);
    setMMBScrolling(true);
    setCursorEdgeSensity(20);
    setArrowKeyStep(10);
    setMouseWheelAction(1);
    setMouseWheelShiftAction(2);
}

void ScrollingOptions::setRMBScrolling(bool on)
{
    mRMBScrolling->setChecked(on);
}

void ScrollingOptions::setMMBScrolling(bool on)
{
    mMMBScrolling->setChecked(on);
}

void ScrollingOptions::setCursorEdgeSensity(int value)
{
    mCursorEdgeSensity->setValue(value);
}

void ScrollingOptions::setArrowKeyStep(int value)
{
    mArrowKeyStep->setValue(value);
}

void ScrollingOptions::setMouseWheelAction(int action)
{
    mMouseWheelAction->setCurrentIndex(action);
}

void ScrollingOptions::setMouseWheelShiftAction(int action)
{
    mMouseWheelShiftAction->setCurrentIndex(action);
}
