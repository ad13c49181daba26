/*
 * Loads each installed species into a theme of its own and lets a combo box choose which one the
 * view shows. The index of a combo entry is also the key of its theme, so entries and themes have
 * to be added together and in the same order. The page owns the themes, while the view is only
 * handed a pointer to the chosen one.
 */
#include "kgamespeciesdebug.h"

#include "speciestheme.h"
#include "speciesview.h"
#include "vndebug.h"

#include <KLocalizedString>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>

class KGameSpeciesDebug::KGameSpeciesDebugPrivate
{
public:
    // Key: the combo entry of the species. Owned.
    QMap<int, SpeciesTheme*> mSpecies;
    QComboBox* mCombo = nullptr;
    SpeciesView* mView = nullptr;
};

KGameSpeciesDebug::KGameSpeciesDebug(QWidget* parent) : QWidget(parent)
{
    d = new KGameSpeciesDebugPrivate;
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QHBoxLayout* row = new QHBoxLayout();
    layout->addLayout(row);
    row->addWidget(new QLabel(i18n("Species: "), this), 0);
    d->mCombo = new QComboBox(this);
    d->mCombo->setEditable(false);
    row->addWidget(d->mCombo, 1);
    // activated is emitted for a choice by the user, not for setCurrentIndex(), which is why
    // loadSpecies() calls the slot itself.
    connect(d->mCombo, QOverload<int>::of(&QComboBox::activated), this, &KGameSpeciesDebug::slotChangeSpecies);
    d->mView = new SpeciesView(this);
    layout->addWidget(d->mView, 1);
}

KGameSpeciesDebug::~KGameSpeciesDebug()
{
    qDeleteAll(d->mSpecies);
    d->mSpecies.clear();
    delete d;
}

QComboBox* KGameSpeciesDebug::comboBox() const
{
    return d->mCombo;
}

SpeciesView* KGameSpeciesDebug::speciesView() const
{
    return d->mView;
}

SpeciesTheme* KGameSpeciesDebug::species(int index) const
{
    return d->mSpecies.value(index, nullptr);
}

void KGameSpeciesDebug::loadSpecies()
{
    // The view must not keep a theme that is about to go.
    d->mView->setSpecies(nullptr);
    qDeleteAll(d->mSpecies);
    d->mSpecies.clear();
    const QStringList list = SpeciesTheme::availableSpecies();
    for (const QString& file : list) {
        // Cuts the 13 characters of "index.species", so "human/index.species" becomes "human/" and
        // keeps its slash.
        const QString dir = file.left(file.length() - int(strlen("index.species")));
        SpeciesTheme* theme = new SpeciesTheme(dir, QColor(Qt::red));
        theme->loadObjects();
        theme->loadParticleSystems();
        theme->loadActions();
        theme->readUnitConfigs(true);
        for (unsigned long id : theme->allFacilities())
            theme->loadUnit(id);
        for (unsigned long id : theme->allMobiles())
            theme->loadUnit(id);
        theme->loadTechnologies();
        d->mCombo->addItem(theme->identifier());
        // The entry was just appended, so count - 1 is its index: 0 for the first species, 1 for
        // the second.
        d->mSpecies.insert(d->mCombo->count() - 1, theme);
    }
    d->mCombo->setCurrentIndex(0);
    // With no species installed the combo is empty, so index 0 is rejected with an error and the
    // view keeps the null theme set above.
    slotChangeSpecies(0);
    QWidget::update();
}

void KGameSpeciesDebug::slotChangeSpecies(int index)
{
    if (index < 0 || index >= d->mCombo->count()) {
        VN_ERROR() << "invalid index " << index << endl;
        return;
    }
    // An index is only meaningful while each entry has its theme; with different counts nothing is
    // shown rather than a wrong theme.
    if (d->mCombo->count() != d->mSpecies.count()) {
        VN_ERROR() << "oops!" << endl;
        return;
    }
    d->mView->setSpecies(d->mSpecies.value(index));
    d->mView->update();
}
