/*
 * Holds the game's settings and moves them between memory and a configuration file. Settings kept
 * as entry objects sit in one list that load() and save() walk; the dynamic ones among them can
 * also be reached by key, with a type check on each access. Player names, colours, maps and speed
 * are not held at all: their read and save functions go straight to the file, inside a temporary
 * group switch. The number list and vector helpers work in whatever group the caller has selected.
 * At the end, the global object creates the one shared instance and runs an optional hook.
 */
#include "vornaconfig.h"

#include "vnconfigfile.h"
#include "vndebug.h"
#include "vnvector3.h"
#include "vnvector4.h"

#include <KLocalizedString>
#include <QHash>
#include <cstdlib>

struct VornaConfig::VornaConfigPrivate {
    // Registration order; owns the entries.
    QList<VnConfigEntry*> entries;
    // Dynamic entries by key; every one is also in entries.
    QHash<QString, VnConfigEntry*> dynamicEntries;
};

namespace {

// Lets callers pass null for the application's own configuration; load(), save(),
// addDynamicEntry() and GroupSaver all resolve their file here.
VnConfigFile* orApplication(VnConfigFile* conf)
{
    return conf ? conf : VnConfigFile::applicationConfig();
}

// Switches a configuration file to a group and back when it goes.
class GroupSaver
{
public:
    // mOld is read through mConf, so mConf has to stay declared before it: members are initialised
    // in declaration order, whatever the order written here.
    GroupSaver(VnConfigFile* conf, const QString& group) : mConf(orApplication(conf)), mOld(mConf->group())
    {
        mConf->setGroup(group);
    }
    ~GroupSaver() { mConf->setGroup(mOld); }
    VnConfigFile* operator->() const { return mConf; }

private:
    VnConfigFile* mConf;
    QString mOld;
};

const QString kVorna = QStringLiteral("Vorna");
const QString kEditor = QStringLiteral("Editor");

} // namespace

void (*VnGlobalConfigObject::mPostInitFunction)() = nullptr;

VornaConfig::VornaConfig(VnConfigFile* conf) : d(new VornaConfigPrivate)
{
    // The entries are handed this and end up in d->entries, so d must exist before the first of
    // them is made. The last argument of each is the value it starts with until load() runs.
    mSound = new VnConfigBoolEntry(this, QStringLiteral("Sound"), false);
    mMusic = new VnConfigBoolEntry(this, QStringLiteral("Music"), true);
    mMMBMove = new VnConfigBoolEntry(this, QStringLiteral("MMBMove"), true);
    mRMBMove = new VnConfigBoolEntry(this, QStringLiteral("RMBMove"), true);
    mShowMenubarInGame = new VnConfigBoolEntry(this, QStringLiteral("ShowMenubarInGame"), true);
    mShowMenubarOnStartup = new VnConfigBoolEntry(this, QStringLiteral("ShowMenubarOnStartup"), false);
    mArrowKeyStep = new VnConfigUIntEntry(this, QStringLiteral("ArrowKeyStep"), 10);
    mCursorEdgeSensity = new VnConfigUIntEntry(this, QStringLiteral("CursorEdgeSensity"), 20);
    mGLUpdateInterval = new VnConfigUIntEntry(this, QStringLiteral("GLUpdateInterval"), 20);
    mMiniMapScale = new VnConfigDoubleEntry(this, QStringLiteral("MiniMapScale"), 2.0);
    mMiniMapZoom = new VnConfigDoubleEntry(this, QStringLiteral("MiniMapZoom"), 1.0);
    mChatScreenRemoveTime = new VnConfigUIntEntry(this, QStringLiteral("ChatScreenRemoveTime"), 10);
    mChatScreenMaxItems = new VnConfigIntEntry(this, QStringLiteral("ChatScreenMaxItems"), 5);
    mModelTexturesMipmaps = new VnConfigBoolEntry(this, QStringLiteral("ModelTexturesMipmaps"), true);
    mDeactivateUnitSounds = new VnConfigIntListEntry(this, QStringLiteral("DeactivateUnitSounds"), QList<int>());
    mMagnificationFilter = new VnConfigIntEntry(this, QStringLiteral("MagnificationFilter"), 9729);
    mMinificationFilter = new VnConfigIntEntry(this, QStringLiteral("MinificationFilter"), 9729);
    mMipmapMinificationFilter = new VnConfigIntEntry(this, QStringLiteral("MipmapMinificationFilter"), 9985);
    mAlignSelectionBoxes = new VnConfigBoolEntry(this, QStringLiteral("AlignSelectionBoxes"), true);
    mRMBMovesWithAttack = new VnConfigBoolEntry(this, QStringLiteral("RMBMovesWithAttack"), true);
    mMouseWheelAction = new VnConfigIntEntry(this, QStringLiteral("MouseWheelAction"), 1);
    mMouseWheelShiftAction = new VnConfigIntEntry(this, QStringLiteral("MouseWheelShiftAction"), 2);
    mDeactivateWeaponSounds = new VnConfigBoolEntry(this, QStringLiteral("DeactivateWeaponSounds"), false);
    mUseLight = new VnConfigBoolEntry(this, QStringLiteral("UseLight"), true);
    mUseMaterials = new VnConfigBoolEntry(this, QStringLiteral("UseMaterials"), false);
    mCursorMode = new VnConfigIntEntry(this, QStringLiteral("CursorMode"), 0);
    mCursorDir = new VnConfigStringEntry(this, QStringLiteral("CursorDir"), QString());
    mToolTipUpdatePeriod = new VnConfigIntEntry(this, QStringLiteral("ToolTipUpdatePeriod"), 300);
    mToolTipCreator = new VnConfigIntEntry(this, QStringLiteral("ToolTipCreator"), 1);
    mGameLogInterval = new VnConfigIntEntry(this, QStringLiteral("GameLogInterval"), 10);
    mUseLOD = new VnConfigBoolEntry(this, QStringLiteral("UseLOD"), true);

    // These are plain members, not entries, so load() and save() pass them by and every new object
    // starts with the values set here.
    mDisableSound = true;
    mDebugMode = 0;
    mAiDelay = 3.0f;
    mWantDirect = true;
    mDebugWireFrames = false;
    mDebugMatrices = false;
    mDebugMapCoordinates = false;
    mDebugShowCellGrid = false;
    mDebugItemWorks = false;
    mDebugCamera = false;
    mDebugRenderCounts = false;
    mDebugBoundingBoxes = false;
    mDebugFPS = false;
    mShowResources = true;
    // Unlike the entries above, these four can be reached through hasKey() and the typed getters
    // and setters. The type chosen here binds the callers: "GroundRenderer" answers to
    // uintValue(), not to intValue().
    addDynamicEntry(new VnConfigUIntEntry(this, QStringLiteral("GroundRenderer"), 0));
    addDynamicEntry(new VnConfigUIntEntry(this, QStringLiteral("DefaultLOD"), 0));
    addDynamicEntry(new VnConfigBoolEntry(this, QStringLiteral("EnableATIDepthWorkaround"), false));
    addDynamicEntry(new VnConfigDoubleEntry(this, QStringLiteral("ATIDepthWorkaroundValue"), 0.00390625));

    // Comes last because it reads only entries that already exist. The dynamic ones were loaded
    // once on being added and are now read again, this time from the file the caller chose.
    load(conf);
}

VornaConfig::~VornaConfig()
{
    // The hash only borrows its pointers; each entry is deleted once, through the owning list.
    d->dynamicEntries.clear();
    qDeleteAll(d->entries);
    d->entries.clear();
    delete d;
}

void VornaConfig::addConfigEntry(VnConfigEntry* entry)
{
    if (entry)
        d->entries.append(entry);
}

void VornaConfig::load(VnConfigFile* conf)
{
    conf = orApplication(conf);
    // The group is remembered and put back, so the caller's file is left in the group it was in,
    // whatever the entries select while loading. save() does the same.
    const QString oldGroup = conf->group();
    for (VnConfigEntry* entry : qAsConst(d->entries))
        entry->load(conf);
    conf->setGroup(oldGroup);
}

void VornaConfig::save(VnConfigFile* conf)
{
    conf = orApplication(conf);
    const QString oldGroup = conf->group();
    for (VnConfigEntry* entry : qAsConst(d->entries))
        entry->save(conf);
    conf->setGroup(oldGroup);
}

// Makes an already registered entry reachable by key and loads its value at once. It doesn't
// append to d->entries, so an entry missing there would be neither saved nor deleted. An entry
// refused for an empty or duplicate key is deleted here, so the caller must not use the pointer
// afterwards.
void VornaConfig::addDynamicEntry(VnConfigEntry* entry, VnConfigFile* conf)
{
    static const char* const sig = "void VornaConfig::addDynamicEntry(VnConfigEntry*, KConfig*)";
    if (!entry) {
        VN_LINE_IN(vnError(), sig) << "NULL pointer: " << "entry" << endl;
        return;
    }
    if (entry->key().isEmpty()) {
        VN_LINE_IN(vnError(), sig) << "Cannot add empty key" << endl;
        // Has to leave the owning list before the delete, or load(), save() and the destructor
        // would later touch a dead pointer.
        d->entries.removeAll(entry);
        delete entry;
        return;
    }
    // The first entry under a key wins; the newcomer is dropped and the stored value stays as it
    // is.
    if (d->dynamicEntries.contains(entry->key())) {
        VN_LINE_IN(vnError(), sig) << "entry " << entry->key() << " already there" << endl;
        d->entries.removeAll(entry);
        delete entry;
        return;
    }
    d->dynamicEntries.insert(entry->key(), entry);
    entry->load(orApplication(conf));
}

bool VornaConfig::hasKey(const QString& key) const
{
    // Knows dynamic entries only: "Sound" is an entry too, but was never added by key, so the
    // answer for it is false.
    return d->dynamicEntries.contains(key);
}

// The one gate for all typed access by key. It returns an entry only if the key exists and the
// type matches exactly, which is what makes the static_cast in the callers valid. In any other
// case it logs under the caller's signature and returns null.
VnConfigEntry* VornaConfig::entryOfType(const QString& key, int type, const char* signature, const char* mismatchText,
                                        bool getter) const
{
    VnConfigEntry* entry = d->dynamicEntries.value(key, nullptr);
    if (!entry) {
        // getter changes only the wording of the message; the result is null either way.
        if (getter)
            VN_LINE_IN(vnError(), signature) << "no key " << key << endl;
        else
            VN_LINE_IN(vnError(), signature) << "NULL pointer: " << "entry" << endl;
        return nullptr;
    }
    if (entry->type() != type) {
        VN_LINE_IN(vnError(), signature) << key << mismatchText << entry->type() << endl;
        return nullptr;
    }
    return entry;
}

void VornaConfig::setBoolValue(const QString& key, bool value)
{
    // With an unknown key or another type nothing is stored, and the caller learns of it only from
    // the log. The other setters behave alike.
    if (auto* e = entryOfType(key, VnConfigEntry::Bool, Q_FUNC_INFO, "is not a boolean entry. type=", false))
        static_cast<VnConfigBoolEntry*>(e)->setValue(value);
}

void VornaConfig::setIntValue(const QString& key, int value)
{
    if (auto* e = entryOfType(key, VnConfigEntry::Int, Q_FUNC_INFO, "is not an integer entry. type=", false))
        static_cast<VnConfigIntEntry*>(e)->setValue(value);
}

void VornaConfig::setUIntValue(const QString& key, unsigned int value)
{
    if (auto* e = entryOfType(key, VnConfigEntry::UInt, Q_FUNC_INFO, "is not an unsigned integer entry. type=", false))
        static_cast<VnConfigUIntEntry*>(e)->setValue(value);
}

void VornaConfig::setDoubleValue(const QString& key, double value)
{
    if (auto* e = entryOfType(key, VnConfigEntry::Double, Q_FUNC_INFO, "is not a double entry. type=", false))
        static_cast<VnConfigDoubleEntry*>(e)->setValue(value);
}

void VornaConfig::setStringValue(const QString& key, const QString& value)
{
    if (auto* e = entryOfType(key, VnConfigEntry::String, Q_FUNC_INFO, "is not a string entry. type=", false))
        static_cast<VnConfigStringEntry*>(e)->setValue(value);
}

void VornaConfig::setColorValue(const QString& key, const QColor& value)
{
    if (auto* e = entryOfType(key, VnConfigEntry::Color, Q_FUNC_INFO, "is not a color entry. type=", false))
        static_cast<VnConfigColorEntry*>(e)->setValue(value);
}

bool VornaConfig::boolValue(const QString& key, bool defaultValue) const
{
    auto* e = entryOfType(key, VnConfigEntry::Bool, Q_FUNC_INFO, "is not a bool entry. type=", true);
    return e ? static_cast<VnConfigBoolEntry*>(e)->value() : defaultValue;
}

int VornaConfig::intValue(const QString& key, int defaultValue) const
{
    // No conversion takes place between number types: intValue("GroundRenderer", 7) finds an
    // unsigned entry, logs the mismatch and returns 7, whatever value is stored. The default also
    // comes back for an unknown key.
    auto* e = entryOfType(key, VnConfigEntry::Int, Q_FUNC_INFO, "is not an integer entry. type=", true);
    return e ? static_cast<VnConfigIntEntry*>(e)->value() : defaultValue;
}

unsigned int VornaConfig::uintValue(const QString& key, unsigned int defaultValue) const
{
    auto* e = entryOfType(key, VnConfigEntry::UInt, Q_FUNC_INFO, "is not an unsigned integer entry. type=", true);
    return e ? static_cast<VnConfigUIntEntry*>(e)->value() : defaultValue;
}

double VornaConfig::doubleValue(const QString& key, double defaultValue) const
{
    auto* e = entryOfType(key, VnConfigEntry::Double, Q_FUNC_INFO, "is not a double entry. type=", true);
    return e ? static_cast<VnConfigDoubleEntry*>(e)->value() : defaultValue;
}

QString VornaConfig::stringValue(const QString& key, const QString& defaultValue) const
{
    auto* e = entryOfType(key, VnConfigEntry::String, Q_FUNC_INFO, "is not a string entry. type=", true);
    return e ? static_cast<VnConfigStringEntry*>(e)->value() : defaultValue;
}

QColor VornaConfig::colorValue(const QString& key) const
{
    // Black stands in for a missing or mistyped entry, which is logged by the call below.
    return colorValue(key, Qt::black);
}

QColor VornaConfig::colorValue(const QString& key, const QColor& defaultValue) const
{
    auto* e = entryOfType(key, VnConfigEntry::Color, Q_FUNC_INFO, "is not a color entry. type=", true);
    return e ? static_cast<VnConfigColorEntry*>(e)->value() : defaultValue;
}

void VornaConfig::setUnitSoundActivated(int event, bool activated)
{
    // The stored list names the events that are switched off, so activating removes and
    // deactivating adds. From [3], activating 3 gives an empty list; deactivating 5 twice gives
    // [5], since the check keeps duplicates out. The edited list must be set back to take effect.
    QList<int> list = mDeactivateUnitSounds->value();
    if (activated)
        list.removeAll(event);
    else if (!list.contains(event))
        list.append(event);
    mDeactivateUnitSounds->setValue(list);
}

bool VornaConfig::unitSoundActivated(int event) const
{
    // An event that is not in the list counts as active, so with the initial empty list every unit
    // sound is on.
    return !mDeactivateUnitSounds->value().contains(event);
}

QString VornaConfig::readLocalPlayerName(VnConfigFile* conf)
{
    // The login name serves only as the default when no name is stored; without LOGNAME in the
    // environment that default is empty.
    const char* logname = getenv("LOGNAME");
    const QString def = logname ? QString::fromLocal8Bit(logname) : QString();
    GroupSaver c(conf, kVorna);
    // The result is read before c is destroyed, so the read happens in the switched group and the
    // old one is back when the caller continues. All the read and save functions below that use
    // GroupSaver rely on this.
    return c->readEntry(QStringLiteral("LocalPlayer"), def);
}

void VornaConfig::saveLocalPlayerName(const QString& name, VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    c->writeEntry(QStringLiteral("LocalPlayer"), name);
}

QString VornaConfig::readComputerPlayerName(VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    // The default is translated at each read and not written to the file, so it follows the
    // current language until a name is saved.
    return c->readEntry(QStringLiteral("ComputerPlayer"), i18n("Computer"));
}

void VornaConfig::saveComputerPlayerName(const QString& name, VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    c->writeEntry(QStringLiteral("ComputerPlayer"), name);
}

QColor VornaConfig::readLocalPlayerColor(VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    return c->readColorEntry(QStringLiteral("LocalPlayerColor"), QColor(Qt::red));
}

void VornaConfig::saveLocalPlayerColor(const QColor& color, VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    c->writeEntry(QStringLiteral("LocalPlayerColor"), color);
}

QString VornaConfig::readLocalPlayerMap(VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    return c->readEntry(QStringLiteral("LocalPlayerMap"), QString());
}

void VornaConfig::saveLocalPlayerMap(const QString& id, VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    c->writeEntry(QStringLiteral("LocalPlayerMap"), id);
}

QString VornaConfig::readEditorMap(VnConfigFile* conf)
{
    // The editor's settings have their own group, so its last map doesn't overwrite the one in
    // readLocalPlayerMap(). Save and read must name the same group and key.
    GroupSaver c(conf, kEditor);
    return c->readEntry(QStringLiteral("EditorMap"), QString());
}

void VornaConfig::saveEditorMap(const QString& id, VnConfigFile* conf)
{
    GroupSaver c(conf, kEditor);
    c->writeEntry(QStringLiteral("EditorMap"), id);
}

bool VornaConfig::readEditorCreateNewMap(VnConfigFile* conf)
{
    GroupSaver c(conf, kEditor);
    return c->readBoolEntry(QStringLiteral("CreateNewMap"), true);
}

void VornaConfig::saveEditorCreateNewMap(bool createNew, VnConfigFile* conf)
{
    GroupSaver c(conf, kEditor);
    c->writeEntry(QStringLiteral("CreateNewMap"), createNew);
}

int VornaConfig::readGameSpeed(VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    return c->readNumEntry(QStringLiteral("Speed"), 5);
}

void VornaConfig::saveGameSpeed(int speed, VnConfigFile* conf)
{
    GroupSaver c(conf, kVorna);
    c->writeEntry(QStringLiteral("Speed"), speed);
}

// Uses conf as it is, with no fallback to the application's file, so it must not be null and must
// already be in the right group. The same holds for the other list and vector helpers.
QList<float> VornaConfig::readFloatNumList(const VnConfigFile* conf, const QString& key)
{
    QList<float> list;
    const QStringList texts = conf->readListEntry(key, ',');
    // toFloat() gives 0 for text that is no number, and the element still counts: "1,x,3" becomes
    // 1, 0, 3.
    for (const QString& text : texts)
        list.append(text.toFloat());
    return list;
}

void VornaConfig::writeFloatNumList(const QList<float>& list, VnConfigFile* conf, const QString& key)
{
    QStringList texts;
    // Six significant digits are kept, so 1234.5678 is stored as 1234.57 and a reread value can
    // differ slightly from the one written.
    for (float value : list)
        texts.append(QString::number(double(value), 'g', 6));
    conf->writeEntry(key, texts, ',');
}

QList<unsigned long> VornaConfig::readUnsignedLongNumList(const VnConfigFile* conf, const QString& key)
{
    QList<unsigned long> list;
    const QList<int> numbers = conf->readIntListEntry(key);
    // The file holds signed numbers. Going through quint32 first stops the sign from spreading
    // into a 64-bit long: a stored -1 comes back as 4294967295.
    for (int n : numbers)
        list.append(static_cast<unsigned long>(static_cast<quint32>(n)));
    return list;
}

void VornaConfig::writeUnsignedLongNumList(VnConfigFile* conf, const QString& key, const QList<unsigned long>& list)
{
    QList<int> numbers;
    // The reverse mapping: 4294967295 is written as -1. Only the low 32 bits are stored, so values
    // must fit into them to survive the round trip.
    for (unsigned long n : list)
        numbers.append(static_cast<int>(static_cast<quint32>(n)));
    conf->writeEntry(key, numbers);
}

VnVector3 VornaConfig::readVnVector3Entry(const VnConfigFile* conf, const QString& key)
{
    return readVnVector3Entry(conf, key, VnVector3());
}

VnVector3 VornaConfig::readVnVector3Entry(const VnConfigFile* conf, const QString& key, const VnVector3& defaultValue)
{
    const QList<float> list = readFloatNumList(conf, key);
    if (list.count() == 3)
        return VnVector3(list[0], list[1], list[2]);
    // An empty list quietly yields the default, while a wrong count, such as 2 numbers, is logged
    // first. No partial vector is ever built.
    if (!list.isEmpty()) {
        VN_LINE_IN(vnError(), "static VnVector3 VornaConfig::readVnVector3Entry(const KConfig*, const QString&, const VnVector3&)")
            << "VnVector3 entry must have 3 floats, not " << int(list.count()) << endl;
    }
    return defaultValue;
}

VnVector4 VornaConfig::readVnVector4Entry(const VnConfigFile* conf, const QString& key)
{
    return readVnVector4Entry(conf, key, VnVector4());
}

VnVector4 VornaConfig::readVnVector4Entry(const VnConfigFile* conf, const QString& key, const VnVector4& defaultValue)
{
    const QList<float> list = readFloatNumList(conf, key);
    // Same rule as for three components: exactly 4 numbers or the default.
    if (list.count() == 4)
        return VnVector4(list[0], list[1], list[2], list[3]);
    if (!list.isEmpty()) {
        VN_LINE_IN(vnError(), "static VnVector4 VornaConfig::readVnVector4Entry(const KConfig*, const QString&, const VnVector4&)")
            << "VnVector4 entry must have 4 floats, not " << int(list.count()) << endl;
    }
    return defaultValue;
}

void VornaConfig::writeVnVector3Entry(VnConfigFile* conf, const QString& key, const VnVector3& value)
{
    writeFloatNumList(QList<float>{value.x(), value.y(), value.z()}, conf, key);
}

void VornaConfig::writeVnVector4Entry(VnConfigFile* conf, const QString& key, const VnVector4& value)
{
    writeFloatNumList(QList<float>{value.x(), value.y(), value.z(), value.w()}, conf, key);
}

void VornaConfig::setPostInitFunction(void (*func)())
{
    // Null is ignored, so a hook once set can be replaced but not removed. It must be set before
    // loadObject() runs to have any effect.
    if (func)
        VnGlobalConfigObject::mPostInitFunction = func;
}

// Registers at the front of the list, so the configuration is created ahead of the objects that
// are appended and can be read while they load.
VnGlobalConfigObject::VnGlobalConfigObject() : VnGlobalObject<VornaConfig>(GlobalConfig, true) {}

VnGlobalConfigObject::~VnGlobalConfigObject() = default;

bool VnGlobalConfigObject::loadObject()
{
    // The base call has to come first: it creates the configuration and puts it in the registry's
    // slot, so the hook can already use vnConfig().
    VnGlobalObject<VornaConfig>::loadObject();
    if (pointer() && mPostInitFunction)
        mPostInitFunction();
    return true;
}

VornaConfig* vnConfig()
{
    // Null until loadObject() has run, again after deleteObject(), and once the registry itself is
    // gone, so code running early or late must check the result.
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mConfig : nullptr;
}
