/*
 * Declares the options page for the cursor's kind and theme, which announces an applied choice
 * through a signal.
 */
#pragma once
#include "optionswidget.h"

#include <QStringList>
#include <QWidget>

class QComboBox;

class CursorOptions : public QWidget, public OptionsWidget
{
    Q_OBJECT
public:
    explicit CursorOptions(QWidget* parent = nullptr);

    void load() override;
    void apply() override;
    void setDefaults() override;

    void setCursorMode(int mode);
    void setCursorTheme(const QString& dir);

Q_SIGNALS:
    /* The index is the cursor mode's position in its combo box. */
    void signalCursorChanged(int index, const QString& cursorDir);

private:
    QComboBox* mCursorMode;
    QComboBox* mCursorTheme;
    /* Theme directories in the order of mCursorTheme's entries. */
    QStringList mCursorThemes;
};
