#pragma once
// The species debug dialog's content: loads every installed species on its
// own, lists them by identifier and shows the chosen one's statistics.
#include <QWidget>

class QComboBox;
class SpeciesTheme;
class SpeciesView;

class KGameSpeciesDebug : public QWidget
{
    Q_OBJECT
public:
    explicit KGameSpeciesDebug(QWidget* parent);
    ~KGameSpeciesDebug() override;

    void loadSpecies();

    QComboBox* comboBox() const;
    SpeciesView* speciesView() const;
    // The theme shown for a combo entry, or null.
    SpeciesTheme* species(int index) const;

protected Q_SLOTS:
    void slotChangeSpecies(int index);

private:
    class KGameSpeciesDebugPrivate;
    KGameSpeciesDebugPrivate* d;
};
