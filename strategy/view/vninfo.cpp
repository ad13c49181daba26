/*
 * Collects facts about the running program, OpenGL, X, the operating system and the NVidia driver
 * files, and keeps them as integer-keyed variants in one sorted map per object. update() empties
 * the map and refills it section by section; the getters, the derived queries and the problem list
 * then read mostly from that map, so they also work on data loaded from a file. memoryInUse() is
 * an exception and reads /proc at the time of the call. Saving and loading exist in a binary form,
 * which copyData() also uses, and in an XML form, where the values come back as strings. File
 * lookups go through a path prefix shared by all objects, which has to be set before update() to
 * have an effect on it.
 */
#include "vninfo.h"

#include "vndebug.h"
#include "vnglobal.h"

#include <KCoreAddons>
#include <KLocalizedString>
#include <kcoreaddons_version.h>

#include <QBuffer>
#include <QDataStream>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>
#include <QX11Info>

#include "vnstream.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
// Xlib's macros clash with Qt's enum names below.
#undef Bool
#undef Status
#undef None

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef VN_BUILD_SYSTEM_NAME
// The build may supply this text; updateOSInfo() stores it under OSTypeString + CompileOffset,
// next to the value read from the running kernel.
#define VN_BUILD_SYSTEM_NAME ""
#endif
#ifndef VN_BUILD_SYSTEM_RELEASE
// Stored by updateOSInfo() under OSVersionString + CompileOffset, the counterpart of the running
// kernel's release.
#define VN_BUILD_SYSTEM_RELEASE ""
#endif

namespace {

// These paths are kept without the root prefix, because they also appear in key names and problem
// texts; code that touches the disk passes them through rooted() first.
const char* const libglxA = "/usr/X11R6/lib/modules/extensions/libglx.a";
const char* const libGLcoreA = "/usr/X11R6/lib/modules/extensions/libGLcore.a";
const char* const libglxSo = "/usr/X11R6/lib/modules/extensions/libglx.so";
const char* const nvidiaDriver = "/usr/X11R6/lib/modules/drivers/nvidia_drv.o";
const char* const lddPath = "/usr/bin/ldd";
// The order must match the consecutive keys DeviceNVidiaCtl to DeviceNVidia3: three places index
// this table with key - DeviceNVidiaCtl or walk both in step. /dev/nvidia1, for example, is index
// 2 and so belongs to DeviceNVidiaCtl + 2.
const char* const devices[] = {"/dev/nvidiactl", "/dev/nvidia0", "/dev/nvidia1", "/dev/nvidia2", "/dev/nvidia3"};

// Lines ldd may print before the library is found: a hung or looping child
// must not keep the game waiting forever.
const int lddLineBound = 200;

// Holds the one prefix for the whole process. Being a local static, it is constructed on first use
// and so does not depend on the initialisation order of other globals. It is returned by reference
// so that setRootPrefix() can assign to it.
QString& prefixStorage()
{
    static QString prefix;
    return prefix;
}

// Plain concatenation, with no separator added: the prefix "/tmp/root" turns "/proc/mtrr" into
// "/tmp/root/proc/mtrr". Apply it once per path, since a second call would add the prefix again.
QString rooted(const QString& path)
{
    return prefixStorage() + path;
}

// The whole text of a file, or a null string when it is missing, cannot be
// opened or is empty. /proc files report size 0, so this reads to the end.
QString readFile(const QString& fileName)
{
    // The prefix is added here, so callers pass the plain system path.
    QFile file(rooted(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text;
    QByteArray bytes = file.readAll();
    // An empty byte array could otherwise become an empty but non-null string, and updateOSInfo()
    // tells "nothing to record" by isNull().
    if (bytes.isEmpty())
        return QString();
    text = QString::fromLocal8Bit(bytes);
    return text;
}

// Expects a path that already carries the prefix, unlike readFile(). Symbolic links are followed,
// so a link whose target is gone counts as missing.
bool fileExists(const QString& path)
{
    return QFileInfo::exists(path);
}

// glGetString() returns null when no context is current or the name is not accepted; that becomes
// a null string, which debug() leaves out.
QString glString(GLenum name)
{
    const GLubyte* s = glGetString(name);
    return s ? QString::fromLatin1(reinterpret_cast<const char*>(s)) : QString();
}

// GL, GLU and GLX report extensions as one space-separated text. Storing one per line gives them
// the same form as the X extension list and lets splitLines() take them apart again. Null input
// gives a null string.
QString spacesToLines(const char* s)
{
    if (!s)
        return QString();
    QString text = QString::fromLatin1(s);
    text.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return text;
}

// Skipping empty parts matters because extension texts often end in a space and /proc files in a
// newline; both would otherwise yield an empty last entry.
QStringList splitLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// Holds the entries sorted by key, so debug() and both save() methods walk them in ascending
// order. Inserting an existing key replaces its value.
class VnInfoPrivate
{
public:
    QMap<int, QVariant> mEntries;
};

VnInfo::VnInfo() : d(new VnInfoPrivate)
{
}

VnInfo::~VnInfo()
{
    clear();
    delete d;
}

// Affects every VnInfo object, but only lookups made from now on; entries already collected stay
// as they are until the next update().
void VnInfo::setRootPrefix(const QString& prefix)
{
    prefixStorage() = prefix;
}

QString VnInfo::rootPrefix()
{
    return prefixStorage();
}

// Expects the OpenGL context of interest to be current, as the GL and GLX queries take whatever
// context the calling thread has. It may block for a while, because the library check runs ldd and
// waits for it.
void VnInfo::update(QWidget* glWidget)
{
    // Several sections insert a key only when its source is available, so without this a value
    // from an earlier run could survive.
    clear();
    // The u suffix selects the unsigned overload of insert(); 0x901 is therefore shown by
    // valueToString() as "2305".
    insert(VornaVersion, 0x901u);
    insert(VornaVersionString, "0.9.1");
    insert(KDEVersion, KCoreAddons::version());
    // Adding CompileOffset to a key marks the value the program was built with, while the plain
    // key holds the one found at run time. A difference between the two shows that the library was
    // exchanged after the build.
    insert(KDEVersion + CompileOffset, (unsigned int)KCOREADDONS_VERSION);
    insert(KDEVersionString, KCoreAddons::versionString());
    insert(KDEVersionString + CompileOffset, KCOREADDONS_VERSION_STRING);
    insert(QtVersion + CompileOffset, (unsigned int)QT_VERSION);
    insert(QtVersionString, qVersion());
    insert(QtVersionString + CompileOffset, QT_VERSION_STR);

    updateOpenGLInfo(glWidget);
    updateXInfo(glWidget);
    updateOSInfo();
    updateNVidiaLibraryInfo();
    updateNVidiaDeviceInfo();
}

// The GL and GLU strings are recorded in any case, possibly as null strings. The GLX entries need
// both a display and a current context; without them those keys stay absent and
// HaveOpenGLInformation is 0.
void VnInfo::updateOpenGLInfo(QWidget* glWidget)
{
    insert(OpenGLVersionString, glString(GL_VERSION));
    insert(OpenGLVendorString, glString(GL_VENDOR));
    insert(OpenGLRendererString, glString(GL_RENDERER));
    insert(OpenGLExtensionsString, spacesToLines(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))));
    insert(GLUVersionString, QString::fromLatin1(reinterpret_cast<const char*>(gluGetString(GLU_VERSION))));
    insert(GLUExtensionsString, spacesToLines(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS))));

    GLXContext context = glXGetCurrentContext();
    if (!context)
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "NULL context" << endl;
    // Without an X connection (an offscreen platform) there is no display
    // to ask, though a widget was given.
    Display* display = glWidget ? QX11Info::display() : nullptr;
    bool haveInfo = false;
    if (display && context) {
        int screen = QX11Info::appScreen();
        int major = 0;
        int minor = 0;
        glXQueryVersion(display, &major, &minor);
        insert(GLXVersionMajor, major);
        insert(GLXVersionMinor, minor);
        // glXGetClientString() describes the local GLX library, whereas glXQueryServerString()
        // further down asks the X server about one screen, so the two sets may differ.
        insert(GLXClientVersionString, glXGetClientString(display, GLX_VERSION));
        insert(GLXClientVendorString, glXGetClientString(display, GLX_VENDOR));
        insert(GLXClientExtensionsString, spacesToLines(glXGetClientString(display, GLX_EXTENSIONS)));
        insert(GLXServerVersionString, glXQueryServerString(display, screen, GLX_VERSION));
        insert(GLXServerVendorString, glXQueryServerString(display, screen, GLX_VENDOR));
        insert(GLXServerExtensionsString, spacesToLines(glXQueryServerString(display, screen, GLX_EXTENSIONS)));
        insert(IsDirect, bool(glXIsDirect(display, context)));
        haveInfo = true;
    }
    // Inserted on both paths, so a reader can tell "looked and found nothing" from "never
    // updated", where the key is absent.
    insert(HaveOpenGLInformation, haveInfo);
}

// Without a widget or an X connection, HaveXInformation is the only key this writes, with the
// value 0.
void VnInfo::updateXInfo(QWidget* glWidget)
{
    Display* display = glWidget ? QX11Info::display() : nullptr;
    if (display) {
        int screen = QX11Info::appScreen();
        insert(XDisplayName, DisplayString(display));
        insert(XProtocolVersion, ProtocolVersion(display));
        insert(XProtocolRevision, ProtocolRevision(display));
        insert(XVendorString, ServerVendor(display));
        insert(XVendorReleaseNumber, VendorRelease(display));
        // The default screen comes from the display connection; XScreen below is the one the
        // application uses, and the pixel and millimetre sizes belong to that one.
        insert(XDefaultScreen, DefaultScreen(display));
        insert(XScreenCount, ScreenCount(display));
        insert(XScreen, screen);
        insert(XScreenWidthPixels, DisplayWidth(display, screen));
        insert(XScreenHeightPixels, DisplayHeight(display, screen));
        insert(XScreenWidthMM, DisplayWidthMM(display, screen));
        insert(XScreenHeightMM, DisplayHeightMM(display, screen));
        int count = 0;
        char** list = XListExtensions(display, &count);
        if (list) {
            QStringList names;
            for (int i = 0; i < count; i++)
                names.append(QString::fromLatin1(list[i]));
            insert(XExtensionsString, names.join(QLatin1Char('\n')));
            // Xlib allocated the list together with its strings. It may be freed here because
            // fromLatin1() has already copied each name.
            XFreeExtensionList(list);
        } else {
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "received NULL X extensions list" << endl;
        }
    }
    insert(HaveXInformation, display != nullptr);
}

// Copies the raw /proc texts, trailing newlines included; osType(), osVersion() and cpuSpeed() do
// the parsing when asked. A file that cannot be read leaves its key absent, apart from MTRRString.
void VnInfo::updateOSInfo()
{
    QString text = readFile(QStringLiteral("/proc/cpuinfo"));
    if (!text.isNull())
        insert(CPUString, text);
    text = readFile(QStringLiteral("/proc/mtrr"));
    // This key is always written, and an empty value stands for "no MTRR file"; haveMtrr() tests
    // for exactly that.
    insert(MTRRString, text.isNull() ? QString(QLatin1String("")) : text);
    text = readFile(QStringLiteral("/proc/sys/kernel/ostype"));
    if (!text.isNull())
        insert(OSTypeString, text);
    insert(OSTypeString + CompileOffset, VN_BUILD_SYSTEM_NAME);
    text = readFile(QStringLiteral("/proc/sys/kernel/osrelease"));
    if (!text.isNull())
        insert(OSVersionString, text);
    insert(OSVersionString + CompileOffset, VN_BUILD_SYSTEM_RELEASE);

    text = readFile(QStringLiteral("/proc/modules"));
    // The two module keys are inserted only when a module list could be read.
    // nvidiaDriverProblems() relies on this: an absent key means there is no list, an empty value
    // means the list has no such module.
    if (!text.isEmpty()) {
        QString tdfx = QLatin1String("");
        QString nvidia = QLatin1String("");
        static const QRegularExpression tdfxPattern(QStringLiteral("^tdfx\\s*"));
        static const QRegularExpression nvidiaPattern(QStringLiteral("^nvidia\\s*"));
        static const QRegularExpression nvdriverPattern(QStringLiteral("^NVdriver\\s*"));
        const QStringList lines = splitLines(text);
        // Each line of /proc/modules starts with the module name, hence the anchored patterns. If
        // several lines match, a warning is printed and the last one is kept.
        for (const QString& line : lines) {
            if (line.contains(tdfxPattern)) {
                if (!tdfx.isEmpty())
                    vnWarning() << "[" << Q_FUNC_INFO << "] " << "found more than one tdfx kernel modules" << endl;
                tdfx = line;
            } else if (line.contains(nvidiaPattern) || line.contains(nvdriverPattern)) {
                if (!nvidia.isEmpty())
                    vnWarning() << "[" << Q_FUNC_INFO << "] " << "found more than one nvidia kernel modules" << endl;
                nvidia = line;
            }
        }
        insert(KernelModuleTDFXString, tdfx);
        insert(KernelModuleNVidiaString, nvidia);
    }
}

// For all files here a path means "found" and an empty string means "not found".
void VnInfo::updateNVidiaLibraryInfo()
{
    const struct {
        int key;
        const char* path;
    } files[] = {{HaveLibglxA, libglxA}, {HaveLibGLcoreA, libGLcoreA}, {HaveLibglxSo, libglxSo}, {HaveNVidiaDriver, nvidiaDriver}};
    // The lookup uses the prefixed path but the plain path is stored. The two libraries below
    // differ: findLibrary() returns, and the map keeps, the path with its prefix.
    for (const auto& f : files)
        insert(f.key, fileExists(rooted(QLatin1String(f.path))) ? QString::fromLatin1(f.path) : QString(QLatin1String("")));

    QString libGL = findLibrary(QStringLiteral("libGL.so"));
    if (!libGL.isEmpty()) {
        insert(HaveLibGLSo, libGL);
        // Recorded only when libGL.so was found, as there is otherwise nothing to run ldd on.
        insert(LibGLDependsOnLibGLcore, libraryDependsOn(libGL, QStringLiteral("libGLcore")));
    } else {
        insert(HaveLibGLSo, QString(QLatin1String("")));
    }
    QString libGLcore = findLibrary(QStringLiteral("libGLcore.so.1"));
    insert(HaveLibGLcoreSo1, libGLcore.isEmpty() ? QString(QLatin1String("")) : libGLcore);
}

void VnInfo::updateNVidiaDeviceInfo()
{
    // Counts up in step with the devices table, so the keys have to stay consecutive. The stored
    // value is the bit set from checkDevice(), where 0 means no problem.
    int key = DeviceNVidiaCtl;
    for (const char* device : devices)
        insert(key++, checkDevice(QLatin1String(device)));
}

void VnInfo::clear()
{
    d->mEntries.clear();
}

void VnInfo::insert(int key, int value)
{
    d->mEntries.insert(key, QVariant(value));
}

void VnInfo::insert(int key, unsigned int value)
{
    d->mEntries.insert(key, QVariant(value));
}

void VnInfo::insert(int key, const QString& value)
{
    d->mEntries.insert(key, QVariant(value));
}

// Needed besides the QString overload: a string literal converts to bool by a built-in conversion,
// which C++ prefers over the QString constructor, so "0.9.1" would otherwise be stored as 1.
void VnInfo::insert(int key, const char* value)
{
    d->mEntries.insert(key, QVariant(QString::fromLatin1(value)));
}

// Stored as the int 1 or 0, because the XML form keeps text. A bool variant would be written as
// "true", which toInt() in getInt() reads as 0 after loading.
void VnInfo::insert(int key, bool value)
{
    d->mEntries.insert(key, QVariant(int(value ? 1 : 0)));
}

// Copies by writing the other object to memory in the binary format and loading it here, so the
// variant types are kept, unlike on the way through XML.
void VnInfo::copyData(const VnInfo& other)
{
    clear();
    QByteArray bytes;
    {
        VnDataStream out(&bytes, QIODevice::WriteOnly);
        other.save(out);
    }
    VnDataStream in(bytes);
    load(in);
}

bool VnInfo::contains(int key) const
{
    return d->mEntries.contains(key);
}

QString VnInfo::getString(int key) const
{
    auto it = d->mEntries.constFind(key);
    return it == d->mEntries.constEnd() ? QString() : it->toString();
}

// Returns -1 for an absent key. A string value, as found after loading XML, is converted, so "24"
// gives 24; text that is not a number gives 0.
int VnInfo::getInt(int key) const
{
    auto it = d->mEntries.constFind(key);
    return it == d->mEntries.constEnd() ? -1 : it->toInt();
}

// An absent key gives 0, which cannot be told from a stored 0; ask contains() where that matters.
unsigned int VnInfo::getUInt(int key) const
{
    auto it = d->mEntries.constFind(key);
    return it == d->mEntries.constEnd() ? 0u : it->toUInt();
}

// An absent key counts as true, because getInt() then returns -1. Use contains() first when the
// key may not have been recorded.
bool VnInfo::getBool(int key) const
{
    return getInt(key) != 0;
}

QStringList VnInfo::openGLExtensions() const
{
    return splitLines(getString(OpenGLExtensionsString));
}

QStringList VnInfo::gluExtensions() const
{
    return splitLines(getString(GLUExtensionsString));
}

QStringList VnInfo::glXClientExtensions() const
{
    return splitLines(getString(GLXClientExtensionsString));
}

QStringList VnInfo::glXServerExtensions() const
{
    return splitLines(getString(GLXServerExtensionsString));
}

// Either pointer may be null. Both numbers are -1 when no GLX information was collected.
void VnInfo::glXVersion(int* major, int* minor) const
{
    if (major)
        *major = getInt(GLXVersionMajor);
    if (minor)
        *minor = getInt(GLXVersionMinor);
}

QString VnInfo::osType() const
{
    if (!contains(OSTypeString))
        return QString();
    // The kernel ends the /proc text with a newline, which is still part of the stored value.
    return getString(OSTypeString).remove(QLatin1Char('\n'));
}

QString VnInfo::osVersion() const
{
    if (!contains(OSVersionString))
        return QString();
    return getString(OSVersionString).remove(QLatin1Char('\n'));
}

// Returns the clock in MHz from the stored cpuinfo text, or -1 when there is no such line or its
// number cannot be parsed. With several processors the first matching line decides.
float VnInfo::cpuSpeed() const
{
    const QString text = getString(CPUString);
    if (text.isEmpty())
        return -1.0f;
    static const QRegularExpression pattern(QStringLiteral("^cpu MHz\\s*:\\s*"));
    const QStringList lines = splitLines(text);
    for (QString line : lines) {
        if (!line.contains(pattern))
            continue;
        // Example: "cpu MHz : 2400.000" loses everything up to the number, and the remaining
        // "2400.000" gives 2400.
        line.remove(pattern);
        bool ok = false;
        float speed = line.toFloat(&ok);
        return ok ? speed : -1.0f;
    }
    return -1.0f;
}

bool VnInfo::haveMtrr() const
{
    return !getString(MTRRString).isEmpty();
}

// Reads the status file of this process afresh on each call, so the result follows the current use
// and is not part of the saved data. A null string means that the file or its VmData line was not
// found.
QString VnInfo::memoryInUse() const
{
    const QString text = readFile(QStringLiteral("/proc/%1/status").arg(getpid()));
    if (text.isEmpty())
        return QString();
    static const QRegularExpression pattern(QStringLiteral("^VmData:\\s*"));
    static const QRegularExpression unit(QStringLiteral(" .*"));
    const QStringList lines = splitLines(text);
    for (QString line : lines) {
        if (!line.contains(pattern))
            continue;
        // Example: "VmData:    1234 kB" becomes "1234 kB" here, and removing the first space and
        // all that follows leaves "1234", a number of kB.
        line.remove(pattern);
        line.remove(unit);
        return line;
    }
    return QString();
}

// The caller gets its own copy of the map, which Qt shares until one side changes; later updates
// do not show in it.
QMap<int, QVariant> VnInfo::data() const
{
    return d->mEntries;
}

QString VnInfo::keyToName(int key)
{
    // Keys above CompileOffset are valid for distances 1 to 49999. CompileOffset itself belongs to
    // no entry and is refused too.
    if (key - CompileOffset > 49999 || key == CompileOffset) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Invalid key " << key << endl;
        return QString();
    }
    // Names the plain key first and puts the prefix in front: KDEVersion + CompileOffset gives
    // "Compilation KDE Version".
    if (key > CompileOffset)
        return i18n("Compilation %1", keyToName(key - CompileOffset));
    switch (key) {
    case VornaVersion: return i18n("Vorna Version");
    case VornaVersionString: return i18n("Vorna Version String");
    case KDEVersion: return i18n("KDE Version");
    case KDEVersionString: return i18n("KDE Version String");
    case QtVersion: return i18n("Qt Version");
    case QtVersionString: return i18n("Qt Version String");
    case HaveOpenGLInformation: return i18n("Have OpenGL information");
    case OpenGLVersionString: return i18n("OpenGL Version String");
    case OpenGLVendorString: return i18n("OpenGL Vendor String");
    case OpenGLRendererString: return i18n("OpenGL Renderer String");
    case OpenGLExtensionsString: return i18n("OpenGL Extensions String");
    case GLUVersionString: return i18n("GLU Version String");
    case GLUExtensionsString: return i18n("GLU Extensions String");
    case GLXClientVersionString: return i18n("GLX Client Version String");
    case GLXClientVendorString: return i18n("GLX Client Vendor String");
    case GLXClientExtensionsString: return i18n("GLX Client Extensions String");
    case GLXVersionMajor: return i18n("GLX Version (major)");
    case GLXVersionMinor: return i18n("GLX Version (minor)");
    case GLXServerVersionString: return i18n("GLX Server Version String");
    case GLXServerVendorString: return i18n("GLX Server Vendor String");
    case GLXServerExtensionsString: return i18n("GLX Server Extensions String");
    case IsDirect: return i18n("Is Direct");
    case HaveXInformation: return i18n("Have X information");
    case XDisplayName: return i18n("X Display name");
    case XProtocolVersion: return i18n("X protocol version");
    case XProtocolRevision: return i18n("X protocol revision");
    case XVendorString: return i18n("X vendor string");
    case XVendorReleaseNumber: return i18n("X vendor release number");
    case XExtensionsString: return i18n("X extensions string");
    case XDefaultScreen: return i18n("X default screen");
    case XScreenCount: return i18n("X screen count");
    case XScreen: return i18n("X screen");
    case XScreenWidthPixels: return i18n("X screen width (pixels)");
    case XScreenHeightPixels: return i18n("X screen height (pixels)");
    case XScreenWidthMM: return i18n("X screen width (mm)");
    case XScreenHeightMM: return i18n("X screen height (mm)");
    case CPUString: return i18n("CPU string");
    case MTRRString: return i18n("MTRR string");
    case OSTypeString: return i18n("OS type string");
    case OSVersionString: return i18n("OS version string");
    case KernelModuleNVidiaString: return i18n("Kernel Module (nvidia) string");
    case KernelModuleTDFXString: return i18n("Kernel Module (tdfx) string");
    case HaveLibglxA: return i18n("Have %1", QLatin1String(libglxA));
    case HaveLibGLcoreA: return i18n("Have %1", QLatin1String(libGLcoreA));
    case HaveLibglxSo: return i18n("Have %1", QLatin1String(libglxSo));
    case HaveLibGLSo: return i18n("Have libGL.so");
    case LibGLDependsOnLibGLcore: return i18n("libGL.so depends on libGLcore (proprietary libGL.so)");
    case HaveLibGLcoreSo1: return i18n("Have libGLcore.so.1 (NVidia)");
    case HaveNVidiaDriver: return i18n("Have the proprietary %1", QLatin1String(nvidiaDriver));
    // The device keys share one return, which picks the path by distance from the first key;
    // DeviceNVidia0 is one step away and gives "/dev/nvidia0".
    case DeviceNVidiaCtl:
    case DeviceNVidia0:
    case DeviceNVidia1:
    case DeviceNVidia2:
    case DeviceNVidia3: return QString::fromLatin1(devices[key - DeviceNVidiaCtl]);
    default: return i18n("(Unknown)");
    }
}

// Turns a value into display text whatever its type. For an absent key value() returns an invalid
// variant, which ends in the default branch with a warning and a null string.
QString VnInfo::valueToString(int key) const
{
    const QVariant value = d->mEntries.value(key);
    switch (int(value.type())) {
    case QVariant::String: return value.toString();
    case QVariant::Int: return QString::number(value.toInt());
    case QVariant::UInt: return QString::number(value.toUInt());
    case QVariant::LongLong: return QString::number(value.toLongLong());
    case QVariant::ULongLong: return QString::number(value.toULongLong());
    case QVariant::Bool: return value.toBool() ? i18n("True") : i18n("False");
    case QVariant::Double: return QString::number(value.toDouble(), 'g', 6);
    case QVariant::ByteArray: return QString::fromLatin1(value.toByteArray());
    default:
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "invalid variant type " << int(value.type()) << " for " << key << endl;
        return QString();
    }
}

void VnInfo::debug() const
{
    for (auto it = d->mEntries.constBegin(); it != d->mEntries.constEnd(); ++it) {
        const QString text = valueToString(it.key());
        // Null covers strings the driver or server did not supply; empty strings are not null and
        // are still printed.
        if (!text.isNull())
            vnDebug() << keyToName(it.key()) << ": " << text << endl;
    }
}

// Looks in /usr/lib only. The result already carries the root prefix and must not go through
// rooted() again.
QString VnInfo::findLibrary(const QString& name)
{
    const QString path = rooted(QStringLiteral("/usr/lib/%1").arg(name));
    return fileExists(path) ? path : QString();
}

// Runs ldd on the file and looks for an output line that starts with the library name after
// optional white space. False also covers a missing file, a missing ldd and a failed start, so it
// does not prove that the dependency is absent.
bool VnInfo::libraryDependsOn(const QString& file, const QString& library) const
{
    if (!fileExists(file)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << file << " does not exists" << endl;
        return false;
    }
    const QString ldd = rooted(QLatin1String(lddPath));
    if (!fileExists(ldd)) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "you don't have " << lddPath << endl;
        return false;
    }
    // The file name is one argument of its own: no shell ever sees it.
    QProcess process;
    process.setProgram(ldd);
    process.setArguments(QStringList() << QString::fromLocal8Bit(QFile::encodeName(file)));
    // Messages ldd writes to standard error are discarded; the scan below reads standard output
    // alone.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        vnWarning() << "[" << Q_FUNC_INFO << "] " << "error starting ldd" << endl;
        return false;
    }
    process.closeWriteChannel();
    // The output is scanned after the child has ended, and -1 sets no time limit, so the caller
    // blocks until then.
    process.waitForFinished(-1);

    // The name goes into the expression unescaped, so it is read as pattern text. "libGLcore"
    // contains no special characters and matches a line such as "    libGLcore.so.1 => ...".
    const QRegularExpression pattern(QStringLiteral("^\\s*%1").arg(library));
    QBuffer output;
    output.setData(process.readAllStandardOutput());
    output.open(QIODevice::ReadOnly);
    int examined = 0;
    while (true) {
        QByteArray raw = output.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        // At the end of the output readLine() returns an empty array. A blank line looks the same
        // once its newline is cut, and ends the scan as well.
        if (raw.isEmpty())
            break;
        // Checked before counting, so 200 lines are compared and a 201st makes the search give up.
        if (examined >= lddLineBound) {
            vnWarning() << "problem with process - fallback reached" << endl;
            return false;
        }
        examined++;
        if (QString::fromLocal8Bit(raw).contains(pattern))
            return true;
    }
    return false;
}

// Judges the stored entries without looking at the disk, so it can also diagnose data loaded from
// another machine. An empty list means that none of the checks found anything to report.
QStringList VnInfo::nvidiaDriverProblems() const
{
    QStringList problems;
    if (!getString(HaveLibglxA).isEmpty())
        problems.append(i18n("%1 exists (it should not)", QLatin1String(libglxA)));
    if (!getString(HaveLibGLcoreA).isEmpty())
        problems.append(i18n("%1 exists (it should not)", QLatin1String(libGLcoreA)));
    if (getString(HaveNVidiaDriver).isEmpty())
        problems.append(i18n("%1 does not exists (but it should)", QLatin1String(nvidiaDriver)));
    if (getString(HaveLibglxSo).isEmpty())
        problems.append(i18n("%1 does not exists (but it should)", QLatin1String(libglxSo)));
    if (getString(HaveLibGLSo).isEmpty())
        problems.append(i18n("libGL.so not found. Probably a vorna bug - please tell us where your libGL.so resides."));
    // When libGL.so was not found this key is absent and getBool() gives true, so the missing
    // library is reported once and not a second time as the wrong one.
    if (!getBool(LibGLDependsOnLibGLcore))
        problems.append(i18n("Your libGL.so seems not to depend on libGLcore - this is most probably not the proprietary NVidia libGL.so - please install the correct NVidia RPM."));
    if (getString(HaveLibGLcoreSo1).isEmpty())
        problems.append(i18n("libGLcore.so.1 is missing. It should be in the NVidia RPM for your graphics card."));
    // contains() separates a system without a module list, which gets a hint, from a list that
    // lacks the nvidia module.
    if (contains(KernelModuleNVidiaString)) {
        if (getString(KernelModuleNVidiaString).isEmpty())
            problems.append(i18n("The nvidia kernel module is not loaded"));
    } else {
        problems.append(i18n("Vorna has no kernel module list for you OS. This is not an error - you just have to check that the NVidia kernel module is loaded on your system (if existing for your OS)."));
    }
    for (int key = DeviceNVidiaCtl; key <= DeviceNVidia3; key++) {
        int flags = getInt(key);
        if (flags != 0)
            problems.append(i18n("Problem with %1: %2", QLatin1String(devices[key - DeviceNVidiaCtl]),
                                 const_cast<VnInfo*>(this)->deviceProblemText(flags)));
    }
    return problems;
}

// Returns a bit set that deviceProblemText() turns into words. A plain file without write
// permission gives 4 + 16 = 20, reported as not writable and not a character device.
int VnInfo::checkDevice(const QString& path)
{
    const QByteArray name = QFile::encodeName(rooted(path));
    // Returns at once, because the remaining checks would fail for the same reason and add
    // misleading messages.
    if (access(name.constData(), F_OK) != 0)
        return 1;
    int flags = 0;
    if (access(name.constData(), W_OK) != 0)
        flags |= 4;
    struct stat buf;
    if (stat(name.constData(), &buf) != 0)
        return flags | 8;
    if (!S_ISCHR(buf.st_mode))
        flags |= 16;
    return flags;
}

// Appends one phrase per set bit, each starting with " - ", so several problems join into one
// line; 0 gives an empty text.
QString VnInfo::deviceProblemText(unsigned int flags)
{
    QString text = QLatin1String("");
    if (flags & 1)
        text += i18n(" - device does not exist");
    if (flags & 2)
        text += i18n(" - can't read from device");
    if (flags & 4)
        text += i18n(" - can't write to device");
    if (flags & 8)
        text += i18n(" - can't stat device");
    if (flags & 16)
        text += i18n(" - is not a character device");
    return text;
}

bool VnInfo::save(QDataStream& stream) const
{
    // Entries go out in ascending key order, count first; Qt's own map
    // operator would write them in descending order.
    stream << QString::fromLatin1("VnInfo");
    // The order tag, version, count and then key and value pairs must stay in step with load(),
    // which reads the fields in the same order and with the same integer widths.
    stream << qint32(2);
    stream << quint32(d->mEntries.count());
    for (auto it = d->mEntries.constBegin(); it != d->mEntries.constEnd(); ++it)
        stream << qint32(it.key()) << it.value();
    return true;
}

bool VnInfo::load(QDataStream& stream)
{
    QString tag;
    stream >> tag;
    // The tag is checked before clear(), so foreign data leaves the present entries untouched,
    // although the stream has already moved past the tag.
    if (tag != QLatin1String("VnInfo")) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Expected VnInfo data" << endl;
        return false;
    }
    clear();
    qint32 version = 0;
    quint32 count = 0;
    stream >> version >> count;
    // The count comes from the stream, so the loop also stops at its end or at a read error: a
    // count of 1000 followed by three entries yields three. Entries read up to that point are
    // kept.
    for (quint32 i = 0; i < count && !stream.atEnd() && stream.status() == QDataStream::Ok; i++) {
        qint32 key = 0;
        QVariant value;
        stream >> key >> value;
        // A failed read may leave key or value half filled, so the pair is dropped.
        if (stream.status() != QDataStream::Ok)
            break;
        d->mEntries.insert(key, value);
    }
    return true;
}

// Writes one child element per entry, with the key as an attribute and the value as text. The
// variant type is not recorded.
bool VnInfo::save(QDomElement& root) const
{
    root.setAttribute(QStringLiteral("Version"), QStringLiteral("2"));
    QDomDocument doc = root.ownerDocument();
    for (auto it = d->mEntries.constBegin(); it != d->mEntries.constEnd(); ++it) {
        QDomElement e = doc.createElement(QStringLiteral("VnInfo"));
        e.setAttribute(QStringLiteral("Key"), QString::number(it.key()));
        if (!it.value().canConvert(QVariant::String))
            vnError() << "[" << Q_FUNC_INFO << "] " << "Invalid variant type " << int(it.value().type()) << endl;
        e.appendChild(doc.createTextNode(it.value().toString()));
        root.appendChild(e);
    }
    return true;
}

// Each value is inserted as a string, and the getters convert it when asked. A missing or
// unreadable Version counts as 0 and is refused before clear(), so the old entries survive a
// refusal. Bad child elements are skipped one by one, and for a repeated key the last element
// wins.
bool VnInfo::load(QDomElement& root)
{
    bool ok = false;
    unsigned int version = root.attribute(QStringLiteral("Version")).toUInt(&ok);
    if (!ok)
        version = 0;
    if (version <= 1) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "File format version < 0x02 not supported anymore" << endl;
        return false;
    }
    clear();
    // Finds descendants only, so the root does not appear in the list even though saveToFile()
    // gives it the same tag name.
    const QDomNodeList list = root.elementsByTagName(QStringLiteral("VnInfo"));
    for (int i = 0; i < list.count(); i++) {
        const QDomNode node = list.item(i);
        if (!node.isElement()) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Could not convert to QDomElement" << endl;
            continue;
        }
        const QDomElement e = node.toElement();
        int key = e.attribute(QStringLiteral("Key")).toInt(&ok);
        if (!ok || key < 0) {
            vnError() << "[" << Q_FUNC_INFO << "] " << "Invalid key entry" << endl;
            continue;
        }
        const QString text = e.text();
        if (text.isNull()) {
            vnWarning() << "[" << Q_FUNC_INFO << "] " << "no value for key " << key << endl;
            continue;
        }
        insert(key, text);
    }
    return true;
}

// The file name is used as given, without the root prefix. An existing file is overwritten.
bool VnInfo::saveToFile(const QString& fileName) const
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not open " << fileName << " for writing" << endl;
        return false;
    }
    QDomDocument doc(QStringLiteral("VnInfo"));
    QDomElement root = doc.createElement(QStringLiteral("VnInfo"));
    doc.appendChild(root);
    bool ret = save(root);
    // UTF-8, which is what the XML reader assumes without a declaration:
    // vendor strings and paths may hold any character.
    file.write(doc.toString().toUtf8());
    file.close();
    return ret;
}

// If the file cannot be opened or parsed, the entries already held stay in place; they are cleared
// only once load() has accepted the version.
bool VnInfo::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Could not open " << fileName << endl;
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    QDomDocument doc(QStringLiteral("VnInfo"));
    QString message;
    int line = 0;
    int column = 0;
    // The raw bytes are passed on so that the XML reader determines the encoding itself.
    if (!doc.setContent(bytes, &message, &line, &column)) {
        vnError() << "[" << Q_FUNC_INFO << "] " << "Parse error in line " << line << ",column " << column
                  << " error message: " << message << endl;
        return false;
    }
    QDomElement root = doc.documentElement();
    return load(root);
}

// Returns null as long as the global object does not exist, so callers that may run early or late
// in the program have to check the result.
VnInfo* vnInfo()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mInfo : nullptr;
}
