/*
 * Lays out one row per entry of ROWS, a label for a text and a disabled check box for a flag, and
 * files each value widget in a map under its untranslated caption. setMaterial finds the widgets
 * again by these captions and fills them from the material, or blanks them when there is none. The
 * caption strings are thus the link between the table, the lookup methods and the filling code.
 */
#include "vnmaterialwidget.h"

#include "kgamemodeldebug.h"

#include <KLocalizedString>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>
#include <lib3ds/material.h>

namespace {
enum Kind { Text, Flag };
struct Row {
    const char* caption;
    Kind kind;
};
// The order here is the order on screen. A caption changed here must change in setMaterial too,
// which uses the result of label() or checkBox() directly, and those return null for an unknown
// caption. The kind must agree as well, since it decides which of the two maps holds the widget.
const Row ROWS[] = {
    { "Ambient", Text },     { "Diffuse", Text },       { "Specular", Text },      { "Shininess", Text },
    { "Shin_Strength", Text }, { "Use Blur", Flag },    { "Blur", Text },          { "Transparency", Text },
    { "Falloff", Text },     { "Additive", Flag },      { "Use Falloff", Flag },   { "Self_Illum", Flag },
    { "Shading", Text },     { "Soften", Flag },        { "Face_Map", Flag },      { "Two Sided", Flag },
    { "Map_Decal", Flag },   { "Use Wire", Flag },      { "Use Wire_Abs", Flag },  { "Wire Size", Text },
};
} // namespace

class VnMaterialWidget::VnMaterialWidgetPrivate
{
public:
    QMap<QString, QLabel*> mLabels;
    QMap<QString, QCheckBox*> mBoxes;
};

VnMaterialWidget::VnMaterialWidget(QWidget* parent)
    : QWidget(parent)
    , d(new VnMaterialWidgetPrivate)
{
    QVBoxLayout* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    QGridLayout* grid = new QGridLayout;
    top->addLayout(grid);
    top->addStretch(1);
    int row = 0;
    for (const Row& r : ROWS) {
        const QString caption = QString::fromLatin1(r.caption);
        // The translated caption is for display; the maps keep the untranslated one, so lookups
        // work whatever the language.
        grid->addWidget(new QLabel(i18n(r.caption), this), row, 0);
        if (r.kind == Text) {
            QLabel* value = new QLabel(this);
            d->mLabels.insert(caption, value);
            grid->addWidget(value, row, 1);
        } else {
            QCheckBox* box = new QCheckBox(this);
            box->setEnabled(false);
            d->mBoxes.insert(caption, box);
            grid->addWidget(box, row, 1);
        }
        row++;
    }
}

VnMaterialWidget::~VnMaterialWidget()
{
    delete d;
}

QLabel* VnMaterialWidget::label(const QString& caption) const
{
    // A caption that isn't in this map, such as that of a flag row, gives a null pointer.
    return d->mLabels.value(caption);
}

QCheckBox* VnMaterialWidget::checkBox(const QString& caption) const
{
    return d->mBoxes.value(caption);
}

QString VnMaterialWidget::shadingName(int shading)
{
    switch (shading) {
    case 0: return QStringLiteral("WIRE_FRAME");
    case 1: return QStringLiteral("FLAT");
    case 2: return QStringLiteral("GOURAUD");
    case 3: return QStringLiteral("PHONG");
    case 4: return QStringLiteral("METAL");
    default: return i18n("Unknown");
    }
}

// The values are turned into widget texts at once and the pointer isn't kept, so a material
// changed later must be set again.
void VnMaterialWidget::setMaterial(Lib3dsMaterial* m)
{
    if (!m) {
        for (QLabel* l : d->mLabels) {
            l->setText(QString());
        }
        for (QCheckBox* b : d->mBoxes) {
            b->setChecked(false);
        }
        return;
    }
    // Six significant digits without trailing zeros: 0.5 reads 0.5 and 0.1234567 reads 0.123457.
    auto number = [](float v) { return QString::number((double)v, 'g', 6); };
    label(QStringLiteral("Ambient"))->setText(KGameModelDebug::rgbaText(m->ambient));
    label(QStringLiteral("Diffuse"))->setText(KGameModelDebug::rgbaText(m->diffuse));
    label(QStringLiteral("Specular"))->setText(KGameModelDebug::rgbaText(m->specular));
    label(QStringLiteral("Shininess"))->setText(number(m->shininess));
    label(QStringLiteral("Shin_Strength"))->setText(number(m->shin_strength));
    label(QStringLiteral("Blur"))->setText(number(m->blur));
    label(QStringLiteral("Transparency"))->setText(number(m->transparency));
    label(QStringLiteral("Falloff"))->setText(number(m->falloff));
    label(QStringLiteral("Wire Size"))->setText(number(m->wire_size));
    // The number stands beside its name, so a value outside 0 to 4 can still be read: 7 gives "7
    // (Unknown)" in an untranslated program.
    label(QStringLiteral("Shading"))->setText(QString::number(m->shading)
                                              + i18n(" (%1)", shadingName(m->shading)));
    const struct {
        const char* caption;
        Lib3dsBool value;
    } flags[] = {
        { "Use Blur", m->use_blur },   { "Additive", m->additive },   { "Use Falloff", m->use_falloff },
        { "Self_Illum", m->self_illum }, { "Soften", m->soften },     { "Face_Map", m->face_map },
        { "Two Sided", m->two_sided }, { "Map_Decal", m->map_decal }, { "Use Wire", m->use_wire },
        { "Use Wire_Abs", m->use_wire_abs },
    };
    for (const auto& f : flags) {
        checkBox(QString::fromLatin1(f.caption))->setChecked(f.value != 0);
    }
}
