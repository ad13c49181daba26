/*
 * Copies the five tracks of a node into track objects of its own and offers a toggle button for
 * each. Switching a button on runs slotButtonToggled, which switches the others off and emits the
 * matching track; before that, and on switching off, it emits null. The emitted pointers refer to
 * members of the private object, so they stay valid as long as the widget does, while their
 * contents change with each setNodeObjectData call.
 */
#include "vnnodetrackswidget.h"

#include "vn3dstrack.h"

#include <KLocalizedString>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <lib3ds/node.h>

enum { Position, Rotation, Scale, Morph, Hide, RowCount };

class VnNodeTracksWidget::VnNodeTracksWidgetPrivate
{
public:
    QPushButton* mButtons[RowCount] = {};
    QLabel* mLabels[RowCount] = {};
    Vn3DSTrackLin3 mPosition;
    Vn3DSTrackQuat mRotation;
    Vn3DSTrackLin3 mScale;
    Vn3DSTrackMorph mMorph;
    Vn3DSTrackBool mHide;
    QMap<QPushButton*, Vn3DSTrack*> mTracks;

    // A row outside the first four falls to the hide track, so callers must keep it within
    // RowCount; the public track() checks this first.
    Vn3DSTrack* track(int row)
    {
        switch (row) {
        case Position: return &mPosition;
        case Rotation: return &mRotation;
        case Scale: return &mScale;
        case Morph: return &mMorph;
        default: return &mHide;
        }
    }
};

// One guard for the whole program: the toggling below re-enters the slot.
static bool gTogglingButtons = false;

VnNodeTracksWidget::VnNodeTracksWidget(QWidget* parent)
    : QWidget(parent)
    , d(new VnNodeTracksWidgetPrivate)
{
    QVBoxLayout* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    QGridLayout* grid = new QGridLayout;
    top->addLayout(grid);
    const QString texts[RowCount] = { i18n("Position track"), i18n("Rotation track"), i18n("Scale track"),
                                      i18n("Morph track"), i18n("Hide track") };
    for (int row = 0; row < RowCount; row++) {
        d->mButtons[row] = new QPushButton(texts[row], this);
        d->mButtons[row]->setCheckable(true);
        d->mLabels[row] = new QLabel(this);
        grid->addWidget(d->mButtons[row], row, 0);
        grid->addWidget(d->mLabels[row], row, 1);
        d->mTracks.insert(d->mButtons[row], d->track(row));
    }
    d->mButtons[Rotation]->setToolTip(
        i18n("Note: the .3ds file stores the axis and the angle values only. Not the actual quaternion"));
    for (int row = 0; row < RowCount; row++) {
        connect(d->mButtons[row], &QPushButton::toggled, this, &VnNodeTracksWidget::slotButtonToggled);
    }
    setNodeObjectData(nullptr);
}

VnNodeTracksWidget::~VnNodeTracksWidget()
{
    delete d;
}

QPushButton* VnNodeTracksWidget::button(int row) const
{
    return (row >= 0 && row < RowCount) ? d->mButtons[row] : nullptr;
}

QLabel* VnNodeTracksWidget::label(int row) const
{
    return (row >= 0 && row < RowCount) ? d->mLabels[row] : nullptr;
}

Vn3DSTrack* VnNodeTracksWidget::track(int row) const
{
    return (row >= 0 && row < RowCount) ? d->track(row) : nullptr;
}

void VnNodeTracksWidget::setNodeObjectData(Lib3dsObjectData* data)
{
    // Emptying comes first, so that null data leaves no flags or keys of the former node for the
    // labels below.
    for (int row = 0; row < RowCount; row++) {
        d->track(row)->flags = 0;
        d->track(row)->clear();
    }
    if (data) {
        d->mPosition.copyTrack(&data->pos_track);
        d->mRotation.copyTrack(&data->rot_track);
        d->mScale.copyTrack(&data->scl_track);
        d->mHide.copyTrack(&data->hide_track);
        d->mMorph.copyTrack(&data->morph_track);
    } else {
        Q_EMIT signalDisplayTrack(nullptr);
    }
    for (int row = 0; row < RowCount; row++) {
        d->mLabels[row]->setText(i18n("Flag: %1 Key Number: %2", QString::number(d->track(row)->flags),
                                      QString::number(d->track(row)->count())));
    }
    const int order[RowCount] = { Position, Rotation, Scale, Hide, Morph };
    for (int row : order) {
        // Off and on again makes the slot announce the track afresh, since its contents have
        // changed though the button hasn't. With null data and a button on, the emptied track is
        // announced this way after the null above.
        if (d->mButtons[row]->isChecked()) {
            d->mButtons[row]->toggle();
            d->mButtons[row]->toggle();
        }
    }
}

void VnNodeTracksWidget::slotButtonToggled(bool on)
{
    // Nested calls send null too, so a listener may get several nulls before the track.
    Q_EMIT signalDisplayTrack(nullptr);
    if (!on) {
        return;
    }
    QPushButton* b = qobject_cast<QPushButton*>(sender());
    // Calls caused by setChecked below stop here. Without the guard, setChecked(true) on b would
    // start the same round again without end.
    if (!b || !d->mTracks.contains(b) || gTogglingButtons) {
        return;
    }
    gTogglingButtons = true;
    for (int row = 0; row < RowCount; row++) {
        // This switches b off as well, so the setChecked(true) after the loop is needed to bring
        // it back.
        d->mButtons[row]->setChecked(false);
    }
    b->setChecked(true);
    Q_EMIT signalDisplayTrack(d->mTracks.value(b));
    gTogglingButtons = false;
}
