/*
 * Gives each item its own property handler and keeps one table of property names for all items.
 * addPropertyId has to enter a name before registerData looks it up by id and puts the property
 * into the item's handler. The table is made on first use, so static objects may add names in
 * whatever order they are built.
 */
#include "vornaitemproperties.h"

#include "vndebug.h"
#include "vornaitempropertyhandler.h"

#include "vnstream.h"

#include <libkdegamesprivate/kgame/kgameproperty.h>

QMap<int, QString>* VornaItemProperties::mPropertyMap = nullptr;

namespace {
// Freed at exit, after every item is gone.
struct PropertyMapHolder {
    QMap<int, QString> map;
};
PropertyMapHolder& propertyMapHolder()
{
    static PropertyMapHolder holder;
    return holder;
}
} // namespace

VornaItemProperties::VornaItemProperties()
{
    initStatic();
    // The item is still under construction here; the handler's constructor only stores the
    // pointer.
    mDataHandler = new VornaItemPropertyHandler(this);
    mDataHandler->setPolicy(KGamePropertyBase::PolicyLocal, true);
}

VornaItemProperties::~VornaItemProperties()
{
    mDataHandler->clear();
    delete mDataHandler;
}

void VornaItemProperties::initStatic()
{
    if (!mPropertyMap)
        mPropertyMap = &propertyMapHolder().map;
}

void VornaItemProperties::addPropertyId(int id, const QString& name)
{
    initStatic();
    // The first name entered for an id stays; a second one is reported and dropped.
    if (mPropertyMap->contains(id)) {
        VN_ERROR() << "Cannot add " << id << " twice!" << endl;
        VN_ERROR() << "Existing name: " << mPropertyMap->value(id)
                  << " ; provided name: " << name << endl;
        return;
    }
    mPropertyMap->insert(id, name);
}

QString VornaItemProperties::propertyName(int id)
{
    initStatic();
    return mPropertyMap->value(id);
}

void VornaItemProperties::registerData(KGamePropertyBase* prop, int id, bool local)
{
    if (!prop) {
        VN_ERROR() << "NULL property" << endl;
        return;
    }
    // A low id or a missing name only gives a warning: the property is registered all the same.
    if (id < KGamePropertyBase::IdUser)
        VN_WARNING() << "ID < KGamePropertyBase::IdUser" << endl;
    const QString name = propertyName(id);
    if (name.isEmpty())
        VN_WARNING() << "Invalid property name for " << id << endl;
    // PolicyLocal changes the value at once and sends nothing; PolicyClean changes it when the
    // sent message comes back.
    prop->registerData(id, mDataHandler,
                       local ? KGamePropertyBase::PolicyLocal : KGamePropertyBase::PolicyClean, name);
}
