#pragma once
// What the mouse pointer looks like over the game view: the view's input sets
// a numeric mode (attack, move, default, ...) and the cursor object either
// lets the window system show a shape or draws a sprite in the overlay.
// Cursor themes live in the data folders under "vorna/themes/cursors".
#include <QCursor>
#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

class VornaCursor : public QObject
{
    Q_OBJECT
public:
    VornaCursor();
    ~VornaCursor() override;

    virtual void setCursor(int mode) { mCursorMode = mode; }
    virtual void setWidgetCursor(QWidget* widget) = 0;
    virtual QCursor cursor() const;
    virtual bool insertMode(int mode, QString baseDir, QString cursorDir) = 0;
    virtual void renderCursor(float x, float y);

    int cursorMode() const { return mCursorMode; }

    // Every theme folder that holds an index.cursor, in the order the data
    // folders are searched; a theme in two data folders is listed twice.
    static QStringList availableThemes();
    static QString defaultTheme();

private:
    int mCursorMode;
};

// The window system's arrow, whatever the mode.
class VornaKDECursor : public VornaCursor
{
    Q_OBJECT
public:
    VornaKDECursor();
    ~VornaKDECursor() override;

    void setCursor(int mode) override;
    void setWidgetCursor(QWidget* widget) override;
    QCursor cursor() const override;
    bool insertMode(int mode, QString baseDir, QString cursorDir) override;
};
