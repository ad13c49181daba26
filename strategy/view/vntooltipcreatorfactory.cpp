/*
 * Keeps a table of tooltip styles by id, filled in the constructor, for listing and naming them.
 * The creators themselves come from a separate switch over the same ids, so a new style needs an
 * entry in both places.
 */
#include "vntooltipcreatorfactory.h"

#include "vndebug.h"
#include "vntooltipcreator.h"

#include <KLocalizedString>

VnToolTipCreatorFactory::VnToolTipCreatorFactory() : mCreators(new QMap<int, QString>)
{
    registerTipCreator(0, i18n("Basic Tooltips"));
    registerTipCreator(1, i18n("Extended Tooltips"));
    registerTipCreator(2, i18n("Tooltips for debugging"));
}

VnToolTipCreatorFactory::~VnToolTipCreatorFactory()
{
    delete mCreators;
}

void VnToolTipCreatorFactory::registerTipCreator(int type, const QString& name)
{
    // The first name registered for an id stays; a duplicate is logged and dropped.
    if (mCreators->contains(type)) {
        VN_ERROR() << "type=" << type << " already registered!" << endl;
        return;
    }
    mCreators->insert(type, name);
}

QList<int> VnToolTipCreatorFactory::tipCreators() const
{
    return mCreators->keys();
}

QString VnToolTipCreatorFactory::tipCreatorName(int type) const
{
    // An unregistered id gives a null string and logs nothing.
    return mCreators->value(type);
}

VnToolTipCreator* VnToolTipCreatorFactory::tipCreator(int type) const
{
    switch (type) {
    case 0:
        return new VnToolTipCreatorBasic;
    case 1:
        return new VnToolTipCreatorExtended;
    case 2:
        return new VnToolTipCreatorDebug;
    default:
        VN_WARNING() << "Unknown tooltip creator type " << type << endl;
        return new VnToolTipCreatorExtended;
    }
}
