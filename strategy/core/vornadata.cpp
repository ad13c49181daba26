/*
 * Files game data objects in three separate dictionaries, one per kind, and finds data files on
 * disk. The public methods pick the dictionary and pass the work on to it; the load methods look
 * the object up and let it load itself. Ownership moves to a dictionary on a successful insert and
 * ends when the registry is destroyed. The three kinds have separate id spaces, so a playfield and
 * a campaign may share an id.
 */
#include "vornadata.h"

#include "vndebug.h"
#include "vnglobal.h"
#include "vnstandarddirs.h"
#include "vornadataobject.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>

namespace {

// Owns its objects; ids compared case-sensitively, iterated in id order.
class DataDict
{
public:
    ~DataDict() { qDeleteAll(mObjects); }

    bool insert(VornaDataObject* object)
    {
        // Null counts as success, so a caller does not take it for a duplicate id.
        if (!object)
            return true;
        const QString id = object->idString();
        // A duplicate must be refused before inserting: QMap would replace the stored pointer, and
        // the earlier object would never be deleted.
        if (mObjects.contains(id))
            return false;
        mObjects.insert(id, object);
        return true;
    }
    VornaDataObject* find(const QString& id) const { return mObjects.value(id, nullptr); }
    void* pointer(const QString& id) const
    {
        VornaDataObject* object = find(id);
        return object ? object->pointer() : nullptr;
    }
    QStringList ids() const { return mObjects.keys(); }

private:
    QMap<QString, VornaDataObject*> mObjects;
};

} // namespace

struct VornaData::VornaDataPrivate {
    DataDict groundThemes;
    DataDict playFields;
    DataDict campaigns;
};

VornaData::VornaData() : d(new VornaDataPrivate) {}

VornaData::~VornaData()
{
    delete d;
}

QStringList VornaData::availableFiles(const QString& pattern, bool recursive)
{
    VnStandardDirs* dirs = VnStandardDirs::global();
    const QString full = QStringLiteral("vorna/") + pattern;
    if (!recursive)
        return dirs->findAllResources(QStringLiteral("data"), full);

    // The folder part is taken as it stands; the file-name part is matched in
    // it and in every folder below. Symbolic links to folders are not entered,
    // so a link loop cannot keep the walk going.
    const int slash = full.lastIndexOf(QLatin1Char('/'));
    const QString folder = full.left(slash + 1);
    const QString namePattern = full.mid(slash + 1);
    QStringList result;
    for (const QString& base : dirs->resourceDirs(QStringLiteral("data"))) {
        const QString root = base + folder;
        if (!QDir(root).exists())
            continue;
        QDirIterator it(root, QStringList{namePattern}, QDir::Files, QDirIterator::Subdirectories);
        QStringList found;
        while (it.hasNext())
            found.append(it.next());
        // QDirIterator promises no order. Sorting within each base directory makes the result
        // repeatable while keeping the order of the base directories.
        found.sort();
        result += found;
    }
    return result;
}

bool VornaData::insertGroundTheme(VornaDataObject* object)
{
    return d->groundThemes.insert(object);
}

bool VornaData::insertPlayField(VornaDataObject* object)
{
    return d->playFields.insert(object);
}

bool VornaData::insertCampaign(VornaDataObject* object)
{
    return d->campaigns.insert(object);
}

void* VornaData::groundTheme(const QString& id) const
{
    return d->groundThemes.pointer(id);
}

void* VornaData::playField(const QString& id) const
{
    return d->playFields.pointer(id);
}

void* VornaData::campaign(const QString& id) const
{
    return d->campaigns.pointer(id);
}

QStringList VornaData::availableGroundThemes() const
{
    return d->groundThemes.ids();
}

QStringList VornaData::availablePlayFields() const
{
    return d->playFields.ids();
}

QStringList VornaData::availableCampaigns() const
{
    return d->campaigns.ids();
}

bool VornaData::loadGroundTheme(const QString& id)
{
    VornaDataObject* object = d->groundThemes.find(id);
    if (!object) {
        VN_WARNING() << "no ground theme with id=" << id << endl;
        return false;
    }
    // False can therefore mean either an unknown id or a failed load; only the former is logged
    // here.
    return object->load();
}

bool VornaData::loadPlayField(const QString& id)
{
    VornaDataObject* object = d->playFields.find(id);
    if (!object) {
        VN_WARNING() << "no playField with id=" << id << endl;
        return false;
    }
    return object->load();
}

// Null while no global object exists, so callers that may run that early have to check.
VornaData* vnData()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mData : nullptr;
}
