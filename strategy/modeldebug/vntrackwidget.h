#pragma once
// Lists one track: its flag word by value and by name, its kind, and one
// line per key with the spline record and the key's data.

#include <QWidget>

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
#include "vn3dstrack.h"
class Vn3DSTrackKey;
class Vn3DSTrackTCB;

class VnTrackWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VnTrackWidget(QWidget* parent = nullptr);
    ~VnTrackWidget() override;

    QTreeWidgetItem* createItem(Vn3DSTrackKey* key, int type);
    void configureTCB(QTreeWidgetItem* item, const Vn3DSTrackTCB& tcb);
    void configureKey(QTreeWidgetItem* item, Vn3DSTrackKey* key, int type);

    QLabel* flagsLabel() const;
    QLabel* typeLabel() const;
    QListWidget* flagList() const;
    QTreeWidget* keyList() const;
    int keyDataColumn(int i) const;

public Q_SLOTS:
    void slotDisplayTrack(Vn3DSTrack* track);

private:
    class VnTrackWidgetPrivate;
    VnTrackWidgetPrivate* d;
};
