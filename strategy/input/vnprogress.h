#pragma once
// The unit health bar: a green-to-red ramp shown up to the value, so a
// nearly empty vertical bar shows only the red bottom.
#include <QImage>
#include <QProgressBar>

class VnProgress : public QProgressBar
{
public:
    explicit VnProgress(QWidget* parent = nullptr);
    ~VnProgress() override;

    void setGeometry(int x, int y, int w, int h);
    const QImage& barImage() const { return mBar; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void rebuildBar(const QSize& size);

    QImage mBar;
};
