#pragma once
// The units selected in one game view. Every change of content is announced
// through signalSelectionChanged, at most once per call, so the views and
// the command frame follow without redrawing on every single unit.
#include <QList>
#include <QObject>

class QDomElement;
class Unit;
class VornaItem;

class VnSelection : public QObject
{
    Q_OBJECT
public:
    explicit VnSelection(QObject* parent = nullptr);
    ~VnSelection() override;

    // Lists and marks a living unit that is not listed yet.
    void add(Unit* unit);
    // Unmarks the unit in every case; whether it was listed.
    bool remove(Unit* unit);

    void selectUnit(Unit* unit, bool replace = true);
    void selectUnits(QList<Unit*> list, bool replace = true);
    void unselectUnit(Unit* unit);
    void clear(bool emitSignal = true);
    void copy(VnSelection* other, bool replace = true);

    // The unit that stands for the whole selection in orders.
    Unit* leader() const { return mUnits.isEmpty() ? nullptr : mUnits.first(); }
    QList<Unit*> units() const { return mUnits; }
    int count() const { return mUnits.count(); }
    bool isEmpty() const { return mUnits.isEmpty(); }
    bool contains(Unit* unit) const { return mUnits.contains(unit); }
    bool isActivated() const { return mActivated; }

    void activate(bool on);

    bool containsMobileUnit() const;
    bool containsMineralHarvester() const;
    bool containsOilHarvester() const;
    bool containsShooter() const;
    bool canAttackUnit(Unit* target) const;

    void saveAsXML(QDomElement& root);
    void loadFromXML(const QDomElement& root, bool activate);

public Q_SLOTS:
    void slotSelectSingleUnit(Unit* unit);
    void slotRemoveItem(VornaItem* item);

Q_SIGNALS:
    void signalSelectionChanged(VnSelection* selection);

private:
    bool mActivated = false;
    QList<Unit*> mUnits;
};
