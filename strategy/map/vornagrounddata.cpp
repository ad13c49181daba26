/*
 * Finds the installed ground themes, wraps each in a data object and hands it to the data
 * registry. Only the index file is read at that point; load fetches the images later, from the
 * folder of the same file. An empty identifier is how the constructor reports failure.
 */
#include "vornagrounddata.h"

#include "vndebug.h"
#include "vornadata.h"
#include "vornadataobject.h"
#include "vornagroundtheme.h"

// Owns the theme from here on, even if reading fails, so deleting this object is enough to clean
// up.
VornaGroundData::VornaGroundData(const QString& file, VornaGroundTheme* theme)
    : VornaDataObject(file), mGroundTheme(theme)
{
    if (!mGroundTheme)
        return;
    if (!mGroundTheme->loadGroundThemeConfig(file)) {
        VN_ERROR() << "unable to load ground theme config file " << file << endl;
        return;
    }
    if (mGroundTheme->identifier().isEmpty()) {
        VN_ERROR() << "no identifier in " << file << endl;
        return;
    }
    mIdentifier = mGroundTheme->identifier();
}

VornaGroundData::~VornaGroundData()
{
    delete mGroundTheme;
}

bool VornaGroundData::load()
{
    VN_CHECK_POINTER(groundTheme(), false);
    QString dir = file();
    const QString index = QStringLiteral("index.ground");
    // "grounds/grass/index.ground" becomes "grounds/grass/".
    if (dir.endsWith(index))
        dir.chop(index.length());
    return mGroundTheme->loadGroundTheme(dir);
}

bool VornaGroundTheme::createGroundThemeList()
{
    VornaData* data = vnData();
    VN_CHECK_POINTER(data, false);
    if (!data->availableGroundThemes().isEmpty()) {
        VN_WARNING() << "groundthemes already loaded" << endl;
        return true;
    }
    const QStringList files = VornaData::availableFiles(QStringLiteral("themes/grounds/*/index.ground"), false);
    if (files.isEmpty()) {
        VN_WARNING() << "Cannot find any ground themes!" << endl;
        return false;
    }
    // One broken theme does not stop the others; the call fails if none could be registered.
    for (const QString& file : files) {
        VornaGroundData* groundData = new VornaGroundData(file, new VornaGroundTheme());
        if (groundData->idString().isEmpty()) {
            VN_ERROR() << file << " could not be loaded" << endl;
            delete groundData;
            continue;
        }
        // The registry owns the object only after a successful insert, so a refused one is deleted
        // here.
        if (!data->insertGroundTheme(groundData)) {
            VN_WARNING() << "unable to insert theme " << file << endl;
            delete groundData;
        }
    }
    if (data->availableGroundThemes().isEmpty()) {
        VN_ERROR() << "no valid groundTheme found" << endl;
        return false;
    }
    return true;
}
