#include "vornagrounddata.h"

#include "vndebug.h"
#include "vornadata.h"
#include "vornadataobject.h"
#include "vornagroundtheme.h"

VornaGroundData::VornaGroundData(const QString& file, VornaGroundTheme* theme)
    : VornaDataObject(file), mGroundTheme(theme)
{
    if (!mGroundTheme)
        return;
    if (!mGroundTheme->loadGroundThemeConfig(file)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "unable to load ground theme config file " << file << endl;
        return;
    }
    if (mGroundTheme->identifier().isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no identifier in " << file << endl;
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
    if (dir.endsWith(index))
        dir.chop(index.length());
    return mGroundTheme->loadGroundTheme(dir);
}

bool VornaGroundTheme::createGroundThemeList()
{
    VornaData* data = vnData();
    VN_CHECK_POINTER(data, false);
    if (!data->availableGroundThemes().isEmpty()) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "groundthemes already loaded" << endl;
        return true;
    }
    const QStringList files = VornaData::availableFiles(QStringLiteral("themes/grounds/*/index.ground"), false);
    if (files.isEmpty()) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "Cannot find any ground themes!" << endl;
        return false;
    }
    for (const QString& file : files) {
        VornaGroundData* groundData = new VornaGroundData(file, new VornaGroundTheme());
        if (groundData->idString().isEmpty()) {
            vnError() << "[" << Q_FUNC_INFO << "] " << file << " could not be loaded" << endl;
            delete groundData;
            continue;
        }
        if (!data->insertGroundTheme(groundData)) {
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "unable to insert theme " << file << endl;
            delete groundData;
        }
    }
    if (data->availableGroundThemes().isEmpty()) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "no valid groundTheme found" << endl;
        return false;
    }
    return true;
}
