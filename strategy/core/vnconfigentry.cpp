/*
 * Moves typed settings between memory and a configuration file, with one class per value type. An
 * entry registers itself with the store when constructed and starts with its default; load
 * replaces the value and save writes it. Both call activate first, because the current group is
 * state of the file object that other users may have changed.
 */
#include "vnconfigentry.h"

#include "vnconfigfile.h"
#include "vornaconfig.h"

namespace {
const QString kGroup = QStringLiteral("Vorna");
}

// parent must not be null. The derived part doesn't exist yet when the entry is registered, so
// addConfigEntry may use key() but not type(), save() or load().
VnConfigEntry::VnConfigEntry(VornaConfig* parent, const QString& key) : mKey(key)
{
    parent->addConfigEntry(this);
}

VnConfigEntry::~VnConfigEntry() = default;

void VnConfigEntry::activate(VnConfigFile* conf)
{
    conf->setGroup(kGroup);
}

VnConfigBoolEntry::VnConfigBoolEntry(VornaConfig* parent, const QString& key, bool defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue)
{
}

void VnConfigBoolEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), mValue);
}

// The present value is handed over as the fallback, not the constructor's default: after
// setValue(false), a default of true no longer plays a part. The other entries do the same, except
// the integer list.
void VnConfigBoolEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readBoolEntry(key(), mValue);
}

VnConfigIntEntry::VnConfigIntEntry(VornaConfig* parent, const QString& key, int defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue)
{
}

void VnConfigIntEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), mValue);
}

void VnConfigIntEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readNumEntry(key(), mValue);
}

VnConfigUIntEntry::VnConfigUIntEntry(VornaConfig* parent, const QString& key, unsigned int defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue)
{
}

void VnConfigUIntEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), mValue);
}

void VnConfigUIntEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readUnsignedNumEntry(key(), mValue);
}

VnConfigDoubleEntry::VnConfigDoubleEntry(VornaConfig* parent, const QString& key, double defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue)
{
}

void VnConfigDoubleEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), mValue);
}

// Can change a value that was just saved: with six digits stored, 1.23456789 comes back as
// 1.23457.
void VnConfigDoubleEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readDoubleNumEntry(key(), mValue);
}

VnConfigStringEntry::VnConfigStringEntry(VornaConfig* parent, const QString& key, const QString& defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue)
{
}

void VnConfigStringEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), mValue);
}

void VnConfigStringEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readEntry(key(), mValue);
}

VnConfigIntListEntry::VnConfigIntListEntry(VornaConfig* parent, const QString& key, const QList<int>& defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue)
{
}

void VnConfigIntListEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), mValue);
}

// No fallback is passed, so a default such as {1, 2} is lost at the first load from a file without
// the key.
void VnConfigIntListEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readIntListEntry(key());
}

// rgba() keeps the alpha, which rgb() would replace with 255. An invalid colour isn't remembered
// as such: value() returns a valid one.
VnConfigColorEntry::VnConfigColorEntry(VornaConfig* parent, const QString& key, const QColor& defaultValue)
    : VnConfigEntry(parent, key), mValue(defaultValue.rgba())
{
}

void VnConfigColorEntry::save(VnConfigFile* conf)
{
    activate(conf);
    conf->writeEntry(key(), value());
}

void VnConfigColorEntry::load(VnConfigFile* conf)
{
    activate(conf);
    mValue = conf->readColorEntry(key(), value()).rgba();
}
