#pragma once
// The five animation tracks of a mesh node, each with a toggle button and
// its flag word and key count. At most one button is on; switching one on
// announces its track.

#include <QMap>
#include <QWidget>

struct Lib3dsObjectData;
class QLabel;
class QPushButton;
#include "vn3dstrack.h"

class VnNodeTracksWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnNodeTracksWidget(QWidget* parent = nullptr);
    ~VnNodeTracksWidget() override;

    void setNodeObjectData(Lib3dsObjectData* data);

    // Row i in the order position, rotation, scale, morph, hide.
    QPushButton* button(int row) const;
    QLabel* label(int row) const;
    Vn3DSTrack* track(int row) const;

Q_SIGNALS:
    void signalDisplayTrack(Vn3DSTrack* track);

protected Q_SLOTS:
    void slotButtonToggled(bool on);

private:
    class VnNodeTracksWidgetPrivate;
    VnNodeTracksWidgetPrivate* d;
};
