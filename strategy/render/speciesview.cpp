/*
 * Builds a tab widget with a single models page and passes the chosen species and each refresh
 * request on to that page.
 */
#include "speciesview.h"

#include "vornamodelsview.h"

#include <KLocalizedString>
#include <QTabWidget>
#include <QVBoxLayout>

SpeciesView::SpeciesView(QWidget* parent) : QWidget(parent), mSpecies(nullptr)
{
    setObjectName(QStringLiteral("speciesview"));
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QTabWidget* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabwidget"));
    layout->addWidget(tabs);
    mModelsView = new VornaModelsView(tabs);
    tabs->addTab(mModelsView, i18n("&Models"));
}

SpeciesView::~SpeciesView() = default;

void SpeciesView::setSpecies(SpeciesTheme* species)
{
    // Kept for species() and not owned: the defaulted destructor leaves the theme alone.
    mSpecies = species;
    mModelsView->setSpecies(species);
}

void SpeciesView::update()
{
    mModelsView->update();
}
