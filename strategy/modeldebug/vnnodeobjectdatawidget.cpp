/*
 * Shows the object data of a node as captioned rows built from ROWS, with a disabled Hide box and
 * the tracks widget below. setNodeObjectData writes numbers and names into labels found by
 * untranslated caption, then hands the same pointer to the tracks widget, so both parts show the
 * same node. The tracks widget's signalDisplayTrack is passed on as this widget's own signal, so a
 * listener needs to know just the outer widget.
 */
#include "vnnodeobjectdatawidget.h"

#include "vnmatrix.h"
#include "vnnodetrackswidget.h"
#include "vnquaternion.h"

#include <KLocalizedString>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <lib3ds/node.h>

#include <cstring>

class VnNodeObjectDataWidget::VnNodeObjectDataWidgetPrivate
{
public:
    QVBoxLayout* mLayout = nullptr;
    QMap<QString, QLabel*> mLabels;
    QCheckBox* mHide = nullptr;
    VnNodeTracksWidget* mTracks = nullptr;
};

namespace {
QString fixed3(float v)
{
    return QString::number((double)v, 'f', 3);
}

QString vector3(const float* v)
{
    return QStringLiteral("(%1,%2,%3)").arg(fixed3(v[0]), fixed3(v[1]), fixed3(v[2]));
}

// Reads up to the first zero or size bytes, whichever comes first, so a name that fills its field
// without a closing zero isn't read past the end. With size 8, "box" and a zero give 3 characters,
// eight letters give 8.
QString name8(const char* s, size_t size)
{
    return QString::fromLocal8Bit(s, (int)strnlen(s, size));
}

// A caption is both the text shown, after translation, and the key in mLabels. setNodeObjectData
// asks for these keys through operator[], which would insert a null label for a missing one, so a
// row renamed here must be renamed there too. A null tip leaves the value without a tool tip.
const struct {
    const char* caption;
    const char* tip;
} ROWS[] = {
    { "Pivot", "The pivot point of the node" },
    { "Instance", "dunno what this is" },
    { "bbox_min", "Most probably this is the min point of the bounding box" },
    { "bbox_max", "Most probably this is the max point of the bounding box" },
    { "Position", "The position of the node in this frame. The matrix of the node has already been translated by this value." },
    { "Rotation (quat)", "The rotation of the node in this frame. The matrix of the node has already been rotated by this value. These 4 values (the quaternion) are the actually stored values." },
    { "X Rotation", "The rotation in readable angles, calculated from the quaternion.\n" },
    { "Y Rotation", "The rotation in readable angles, calculated from the quaternion.\n" },
    { "Z Rotation", "The rotation in readable angles, calculated from the quaternion.\n" },
    { "Scale", "The scale factor of the node in this frame. The matrix of the node has already been scaled by this value." },
    { "morph_smooth", nullptr },
    { "morph", nullptr },
};
} // namespace

VnNodeObjectDataWidget::VnNodeObjectDataWidget(QWidget* parent)
    : QWidget(parent)
    , d(new VnNodeObjectDataWidgetPrivate)
{
    setObjectName(QStringLiteral("nodeobjectdatawidget"));
    d->mLayout = new QVBoxLayout(this);
    d->mLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto& row : ROWS) {
        QLabel* value = new QLabel(this);
        addWidget(i18n(row.caption), value);
        if (row.tip) {
            value->setToolTip(i18n(row.tip));
        }
        d->mLabels.insert(QString::fromLatin1(row.caption), value);
    }
    d->mHide = new QCheckBox(this);
    d->mHide->setEnabled(false);
    addWidget(i18n("Hide"), d->mHide);
    d->mTracks = new VnNodeTracksWidget(this);
    d->mLayout->addWidget(d->mTracks);
    d->mLayout->addStretch(1);
    // The tracks widget has already emitted once from its own constructor, before this connection
    // exists; that signal isn't passed on.
    connect(d->mTracks, &VnNodeTracksWidget::signalDisplayTrack, this,
            &VnNodeObjectDataWidget::signalDisplayTrack);
}

VnNodeObjectDataWidget::~VnNodeObjectDataWidget()
{
    delete d;
}

// Puts the widget beside its caption in a new box at the end of the layout. The box becomes the
// widget's parent and so deletes it in the end; the pointer returned is the one passed in.
QWidget* VnNodeObjectDataWidget::addWidget(const QString& label, QWidget* widget)
{
    QWidget* box = new QWidget(this);
    box->setObjectName(QStringLiteral("widgetbox"));
    QHBoxLayout* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel* caption = new QLabel(label, box);
    caption->setObjectName(QStringLiteral("label"));
    widget->setParent(box);
    row->addWidget(caption);
    row->addWidget(widget);
    d->mLayout->addWidget(box);
    return widget;
}

QLabel* VnNodeObjectDataWidget::valueLabel(const QString& caption) const
{
    return d->mLabels.value(caption);
}

QCheckBox* VnNodeObjectDataWidget::hideBox() const
{
    return d->mHide;
}

VnNodeTracksWidget* VnNodeObjectDataWidget::tracksWidget() const
{
    return d->mTracks;
}

void VnNodeObjectDataWidget::setNodeObjectData(Lib3dsObjectData* data)
{
    if (data) {
        d->mLabels[QStringLiteral("Pivot")]->setText(vector3(data->pivot));
        d->mLabels[QStringLiteral("Instance")]->setText(name8(data->instance, sizeof(data->instance)));
        d->mLabels[QStringLiteral("bbox_min")]->setText(vector3(data->bbox_min));
        d->mLabels[QStringLiteral("bbox_max")]->setText(vector3(data->bbox_max));
        d->mLabels[QStringLiteral("Position")]->setText(vector3(data->pos));
        d->mLabels[QStringLiteral("Rotation (quat)")]->setText(
            QStringLiteral("((%1,%2,%3),%4))")
                .arg(fixed3(data->rot[0]), fixed3(data->rot[1]), fixed3(data->rot[2]), fixed3(data->rot[3])));
        // The scalar part comes last in rot but first in this constructor. The angles are worked
        // out from the matrix of the quaternion, not read from the data.
        const VnQuaternion q(data->rot[3], VnVector3(data->rot[0], data->rot[1], data->rot[2]));
        float x = 0.0f, y = 0.0f, z = 0.0f;
        VnMatrix m = q.matrix();
        m.toRotation(&x, &y, &z);
        // Adding 0.0f turns a negative zero into a positive one, so an axis without rotation isn't
        // shown with a minus sign; other values stay as they are.
        d->mLabels[QStringLiteral("X Rotation")]->setText(QString::number((double)(x + 0.0f), 'g', 6));
        d->mLabels[QStringLiteral("Y Rotation")]->setText(QString::number((double)(y + 0.0f), 'g', 6));
        d->mLabels[QStringLiteral("Z Rotation")]->setText(QString::number((double)(z + 0.0f), 'g', 6));
        d->mLabels[QStringLiteral("Scale")]->setText(vector3(data->scl));
        d->mLabels[QStringLiteral("morph_smooth")]->setText(QString::number((double)data->morph_smooth, 'g', 6));
        d->mLabels[QStringLiteral("morph")]->setText(name8(data->morph, sizeof(data->morph)));
        d->mHide->setChecked(data->hide != 0);
    } else {
        for (QLabel* l : d->mLabels) {
            l->setText(QString());
        }
        d->mHide->setChecked(false);
    }
    // Called with null as well, so that the tracks are emptied along with the labels.
    d->mTracks->setNodeObjectData(data);
}
