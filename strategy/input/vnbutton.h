#pragma once
// The clickable picture of an order button: only the picture is drawn,
// grayed out for choices not being produced and with the number of queued
// productions (or "Pause") written over it.
#include <QPixmap>
#include <QPushButton>

class VnButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VnButton(QWidget* parent = nullptr);
    ~VnButton() override;

    QSize sizeHint() const override;
    void setPixmap(const QPixmap& pixmap);
    void setGrayOut(bool grayOut);
    void setProductionCount(int count);

    bool isGrayOut() const { return mGrayOut; }
    int productionCount() const { return mProductionCount; }
    // The picture as it is drawn, rendered from the one last given.
    const QPixmap& shownPixmap() const { return mShown; }

Q_SIGNALS:
    void rightClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void render();
    void drawProductionCount(QPixmap& pixmap) const;

    bool mGrayOut = false;
    int mProductionCount = 0;
    QPixmap mPixmap;
    QPixmap mShown;
};
