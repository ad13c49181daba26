#pragma once
// The object data of one mesh node (pivot, instance, bounding box,
// position, rotation, scale, morph, hide) above its tracks widget.

#include <QWidget>

struct Lib3dsObjectData;
class QCheckBox;
class QLabel;
#include "vn3dstrack.h"
class VnNodeTracksWidget;

class VnNodeObjectDataWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnNodeObjectDataWidget(QWidget* parent = nullptr);
    ~VnNodeObjectDataWidget() override;

    void setNodeObjectData(Lib3dsObjectData* data);
    QWidget* addWidget(const QString& label, QWidget* widget);

    // Value label by caption (untranslated), for tests.
    QLabel* valueLabel(const QString& caption) const;
    QCheckBox* hideBox() const;
    VnNodeTracksWidget* tracksWidget() const;

Q_SIGNALS:
    void signalDisplayTrack(Vn3DSTrack* track);

private:
    class VnNodeObjectDataWidgetPrivate;
    VnNodeObjectDataWidgetPrivate* d;
};
