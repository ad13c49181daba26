#pragma once
// One species in the species debug dialog: a tab widget whose page shows
// the species' model statistics.
#include <QWidget>

class SpeciesTheme;
class VornaModelsView;

class SpeciesView : public QWidget
{
    Q_OBJECT
public:
    explicit SpeciesView(QWidget* parent);
    ~SpeciesView() override;

    void setSpecies(SpeciesTheme* species);
    // Recomputes the statistics (hides QWidget::update for holders of a view).
    void update();

    SpeciesTheme* species() const { return mSpecies; }
    VornaModelsView* modelsView() const { return mModelsView; }

private:
    SpeciesTheme* mSpecies;
    VornaModelsView* mModelsView;
};
