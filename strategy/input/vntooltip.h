#pragma once
// The tooltip of an order button: its text is worked out when the tooltip
// is asked for, from whatever the button shows at that moment.
#include <QObject>
#include <QString>

class QPoint;
class VornaOrderButton;

class VnToolTip : public QObject
{
    Q_OBJECT
public:
    explicit VnToolTip(VornaOrderButton* button);
    ~VnToolTip() override;

    // The text for a point of the button; null for no tooltip.
    QString tipText(const QPoint& pos) const;
    QString mainTip() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    VornaOrderButton* mButton;
};
