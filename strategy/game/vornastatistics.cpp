/*
 * Keeps one player's event counters and running score, and moves them to and from XML. Each event
 * method raises one counter and adds that event's points to mPoints, while points() works out the
 * share of the refined resources only when asked. Saving writes one child element per counter plus
 * the bare mPoints. Loading looks up the same tag names, so the two lists have to stay in step.
 */
#include "vornastatistics.h"

#include "unit.h"
#include "vndebug.h"

#include <QDomDocument>
#include <QDomElement>

// The owner picks the counter: a unit that belongs to destroyer counts as an own kill, any other
// as a normal one. A null unit has no owner to compare and counts as a normal kill.
void VornaStatistics::addDestroyedMobileUnit(Unit* unit, Player* destroyer)
{
    if (unit && unit->owner() == destroyer) {
        mDestroyedOwnMobileUnits++;
        mPoints += pointsDestroyedOwnMobileUnit();
    } else {
        mDestroyedMobileUnits++;
        mPoints += pointsDestroyedMobileUnit();
    }
}

void VornaStatistics::addDestroyedFacility(Unit* unit, Player* destroyer)
{
    if (unit && unit->owner() == destroyer) {
        mDestroyedOwnFacilities++;
        mPoints += pointsDestroyedOwnFacility();
    } else {
        mDestroyedFacilities++;
        mPoints += pointsDestroyedFacility();
    }
}

// The unit isn't looked at, so each call counts one loss, and calling twice for the same unit
// counts it twice.
void VornaStatistics::addLostMobileUnit(Unit*)
{
    mLostMobileUnits++;
    mPoints += pointsLostMobileUnit();
}

void VornaStatistics::addLostFacility(Unit*)
{
    mLostFacilities++;
    mPoints += pointsLostFacility();
}

void VornaStatistics::addProducedMobileUnit(Unit*, ProductionPlugin*)
{
    mProducedMobileUnits++;
    mPoints += pointsProducedMobileUnit();
}

void VornaStatistics::addProducedFacility(Unit*, ProductionPlugin*)
{
    mProducedFacilities++;
    mPoints += pointsProducedFacility();
}

// Each product is cut to a whole number on its own, so the fractions of minerals and oil never
// join to make a point. With a factor of 0.1, 19 minerals and 19 oil give 1 + 1 = 2, not 3. Above
// 16777216 a float no longer holds every whole number, so large amounts are rounded first.
qint32 VornaStatistics::points() const
{
    // Single precision on purpose: 0.1f is slightly above a tenth.
    const qint32 minerals = qint32(float(mRefinedMinerals) * refinedMineralsFactor());
    const qint32 oil = qint32(float(mRefinedOil) * refinedOilFactor());
    return mPoints + minerals + oil;
}

void VornaStatistics::saveAsXML(QDomElement& parent) const
{
    saveULong(parent, QStringLiteral("Shots"), mShots);
    saveULong(parent, QStringLiteral("MinedMinerals"), mMinedMinerals);
    saveULong(parent, QStringLiteral("MinedOil"), mMinedOil);
    saveULong(parent, QStringLiteral("RefinedMinerals"), mRefinedMinerals);
    saveULong(parent, QStringLiteral("RefinedOil"), mRefinedOil);
    saveULong(parent, QStringLiteral("ProducedMobileUnits"), mProducedMobileUnits);
    saveULong(parent, QStringLiteral("ProducedFacilities"), mProducedFacilities);
    saveULong(parent, QStringLiteral("DestroyedMobileUnits"), mDestroyedMobileUnits);
    saveULong(parent, QStringLiteral("DestroyedFacilities"), mDestroyedFacilities);
    saveULong(parent, QStringLiteral("DestroyedOwnMobileUnits"), mDestroyedOwnMobileUnits);
    saveULong(parent, QStringLiteral("DestroyedOwnFacilities"), mDestroyedOwnFacilities);
    saveULong(parent, QStringLiteral("LostMobileUnits"), mLostMobileUnits);
    saveULong(parent, QStringLiteral("LostFacilities"), mLostFacilities);
    // The bare mPoints is stored, not points(): the refined amounts are saved above, and their
    // share would count twice after loading.
    saveLong(parent, QStringLiteral("Points"), mPoints);
}

void VornaStatistics::loadFromXML(const QDomElement& parent)
{
    loadULong(parent, QStringLiteral("Shots"), &mShots);
    loadULong(parent, QStringLiteral("MinedMinerals"), &mMinedMinerals);
    loadULong(parent, QStringLiteral("MinedOil"), &mMinedOil);
    loadULong(parent, QStringLiteral("RefinedMinerals"), &mRefinedMinerals);
    loadULong(parent, QStringLiteral("RefinedOil"), &mRefinedOil);
    loadULong(parent, QStringLiteral("ProducedMobileUnits"), &mProducedMobileUnits);
    loadULong(parent, QStringLiteral("ProducedFacilities"), &mProducedFacilities);
    loadULong(parent, QStringLiteral("DestroyedMobileUnits"), &mDestroyedMobileUnits);
    loadULong(parent, QStringLiteral("DestroyedFacilities"), &mDestroyedFacilities);
    loadULong(parent, QStringLiteral("DestroyedOwnMobileUnits"), &mDestroyedOwnMobileUnits);
    loadULong(parent, QStringLiteral("DestroyedOwnFacilities"), &mDestroyedOwnFacilities);
    loadULong(parent, QStringLiteral("LostMobileUnits"), &mLostMobileUnits);
    loadULong(parent, QStringLiteral("LostFacilities"), &mLostFacilities);
    // The one signed value, so a score below zero survives saving and loading.
    loadLong(parent, QStringLiteral("Points"), &mPoints);
}

void VornaStatistics::saveULong(QDomElement& parent, const QString& tag, quint32 value)
{
    // QDomDocument is a handle, so this copy still refers to the parent's own document. New nodes
    // have to be created by it, which means parent must already belong to a document.
    QDomDocument doc = parent.ownerDocument();
    QDomElement e = doc.createElement(tag);
    e.appendChild(doc.createTextNode(QString::number(value)));
    parent.appendChild(e);
}

void VornaStatistics::saveLong(QDomElement& parent, const QString& tag, qint32 value)
{
    QDomDocument doc = parent.ownerDocument();
    QDomElement e = doc.createElement(tag);
    e.appendChild(doc.createTextNode(QString::number(value)));
    parent.appendChild(e);
}

namespace {

// The first child of that name, or a null element with the error line.
QDomElement tagElement(const QDomElement& parent, const QString& tag)
{
    // namedItem() looks at direct children only, and toElement() gives a null element for a
    // missing node, so one test is enough.
    const QDomElement e = parent.namedItem(tag).toElement();
    if (e.isNull())
        VN_ERROR() << "null element for tag: " << tag << endl;
    return e;
}

} // namespace

void VornaStatistics::loadULong(const QDomElement& parent, const QString& tag, quint32* value)
{
    const QDomElement e = tagElement(parent, tag);
    // A missing tag and a bad number end differently: without the tag the counter keeps its value,
    // but text such as "abc", "-3" or nothing at all sets it to 0 with a warning.
    if (e.isNull())
        return;
    bool ok = false;
    *value = e.text().toUInt(&ok);
    if (!ok) {
        *value = 0;
        VN_WARNING() << "Value for " << tag << " is not a valid number" << endl;
    }
}

void VornaStatistics::loadLong(const QDomElement& parent, const QString& tag, qint32* value)
{
    const QDomElement e = tagElement(parent, tag);
    if (e.isNull())
        return;
    bool ok = false;
    *value = e.text().toInt(&ok);
    // Text outside the qint32 range fails too, so "3000000000" gives 0 and not a wrapped score.
    if (!ok) {
        *value = 0;
        VN_WARNING() << "Value for " << tag << " is not a valid number" << endl;
    }
}
