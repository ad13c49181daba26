#pragma once
// Base of the strategy game's OpenGL views: a plain widget that owns a
// VnContext and shows it in an X window of the context's visual, laid over
// the widget's own native window. The pointer passes through the GL window
// (mouse events, hovering and crossing belong to the widget), and the
// widget draws a new frame whenever the server exposes the GL window. It
// runs initializeGL once, resizeGL whenever the size may have changed and
// paintGL for every frame.
#include <QWidget>

class QImage;
class VnContext;

class VornaGLWidget : public QWidget
{
    Q_OBJECT
public:
    VornaGLWidget(QWidget* parent, bool direct);
    ~VornaGLWidget() override;

    void setContext(VnContext* context);
    bool switchContext(VnContext* newContext);
    VnContext* context() const;
    void makeCurrent();
    void swapBuffers();
    bool isValid() const;
    bool directRendering() const;
    void initGL();
    // Moves the widget to another parent, recreating the context on drivers
    // that need it.
    void reparent(QWidget* parent, const QPoint& p, bool showIt);

    // The X window GL draws into (0 without a valid context).
    unsigned long glWindow() const;

    static QImage convertToGLFormat(const QImage& image);

public Q_SLOTS:
    void slotUpdateGL();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

    virtual void paintGL() {}
    virtual void initializeGL() {}
    virtual void resizeGL(int w, int h) {}

private:
    void createGLWindow();
    void destroyGLWindow();
    // Drops the GL window's id without destroying it (it died with the
    // widget's old native window).
    void forgetGLWindow();

    class VornaGLWidgetPrivate;
    VornaGLWidgetPrivate* d;
};
