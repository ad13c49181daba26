#pragma once
// The tooltip of the game view, drawn by the view's overlay because the view
// is an OpenGL window. After the mouse has rested 600 ms over the view the
// item under the cursor is looked up; its text comes from the configured
// tooltip creator and is refreshed periodically.
#include <QObject>
#include <QString>

class QEvent;
class VornaBigDisplayBase;
class VornaGLFont;
class VornaItem;
class VnGLToolTipPrivate;

class VnGLToolTip : public QObject
{
    Q_OBJECT
public:
    explicit VnGLToolTip(VornaBigDisplayBase* view);
    ~VnGLToolTip() override;

    bool eventFilter(QObject* o, QEvent* e) override;

    void setToolTipCreator(int type);
    void setUpdatePeriod(int ms);
    int updatePeriod() const { return mUpdatePeriod; }
    void unsetItem(VornaItem* item);
    void setItem(VornaItem* item);
    VornaItem* item() const;
    void hideTip();
    bool showTip() const { return mShow; }
    const QString& text() const;

    // x, y: the cursor in widget coordinates (y downwards).
    void renderToolTip(int x, int y, const int* viewport, VornaGLFont* font);

    // Where a tip of width tw goes for the cursor at x in a view W wide:
    // its left edge and wrap width.
    static void horizontalPlace(int x, int W, int tw, int* left, int* wrapWidth);
    // The tip's top in GL window coordinates (y upwards) for the cursor at
    // y (downwards) in a view H high and a tip th high.
    static int verticalPlace(int y, int H, int th);

public Q_SLOTS:
    void slotTimeOut();
    void slotUpdate();

private:
    VnGLToolTipPrivate* d;
    VornaBigDisplayBase* mView;
    bool mShow;
    int mUpdatePeriod;
};
