/*
 * Declares a store of facts under int keys, with typed insert() overloads to write and typed
 * getters to read. The update functions gather facts by area: those for GL and X take a widget,
 * while those for the operating system and the NVidia driver take none. The contents can be
 * written to and read back from a data stream, a DOM element or a file, each reporting its result
 * as a bool. Callers see only the d pointer, not how the data is held.
 */
#pragma once
// The system-information store: facts about the machine the game runs on
// (versions, GL/GLU/GLX strings, X server, /proc, driver files and devices)
// under small integer keys. One store per process, global object 2, filled
// when a game view first initialises its GL context.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDataStream;
class QDomElement;
class QWidget;
class VnInfoPrivate;

class VnInfo
{
public:
    // Unscoped, so an enumerator converts to the int that the functions take as a key. Each value
    // is written out, so a new key can be added without shifting the others.
    enum InfoKey {
        VornaVersion = 0,
        VornaVersionString = 1,
        KDEVersion = 2,
        KDEVersionString = 3,
        QtVersion = 4,
        QtVersionString = 5,
        HaveOpenGLInformation = 10,
        OpenGLVersionString = 20,
        OpenGLVendorString = 21,
        OpenGLRendererString = 22,
        OpenGLExtensionsString = 23,
        GLUVersionString = 30,
        GLUExtensionsString = 31,
        GLXClientVersionString = 40,
        GLXClientVendorString = 41,
        GLXClientExtensionsString = 42,
        GLXVersionMajor = 43,
        GLXVersionMinor = 44,
        GLXServerVersionString = 45,
        GLXServerVendorString = 46,
        GLXServerExtensionsString = 47,
        IsDirect = 50,
        HaveXInformation = 100,
        XDisplayName = 101,
        XProtocolVersion = 102,
        XProtocolRevision = 103,
        XVendorString = 104,
        XVendorReleaseNumber = 105,
        XExtensionsString = 106,
        XDefaultScreen = 107,
        XScreenCount = 108,
        XScreen = 109,
        XScreenWidthPixels = 110,
        XScreenHeightPixels = 111,
        XScreenWidthMM = 112,
        XScreenHeightMM = 113,
        CPUString = 300,
        MTRRString = 301,
        OSTypeString = 302,
        OSVersionString = 303,
        KernelModuleNVidiaString = 310,
        KernelModuleTDFXString = 311,
        HaveLibglxA = 500,
        HaveLibGLcoreA = 501,
        HaveLibglxSo = 503,
        HaveLibGLSo = 504,
        LibGLDependsOnLibGLcore = 505,
        HaveLibGLcoreSo1 = 506,
        HaveNVidiaDriver = 550,
        DeviceNVidiaCtl = 600,
        DeviceNVidia0 = 601,
        DeviceNVidia1 = 602,
        DeviceNVidia2 = 603,
        DeviceNVidia3 = 604,

        // Adding this to a listed key gives a number clear of the range 0 to 604 that the others
        // fill.
        CompileOffset = 50000
    };

    VnInfo();
    ~VnInfo();
    // A memberwise copy would leave two stores sharing one d pointer.
    VnInfo(const VnInfo&) = delete;
    VnInfo& operator=(const VnInfo&) = delete;

    void update(QWidget* glWidget);
    void updateOpenGLInfo(QWidget* glWidget);
    void updateXInfo(QWidget* glWidget);
    void updateOSInfo();
    void updateNVidiaLibraryInfo();
    void updateNVidiaDeviceInfo();

    void clear();
    void insert(int key, int value);
    void insert(int key, unsigned int value);
    void insert(int key, const QString& value);
    // Without this overload a string literal would go to insert(int, bool), because pointer to
    // bool is a built-in conversion and beats the user-defined one to QString.
    void insert(int key, const char* value);
    void insert(int key, bool value);
    void copyData(const VnInfo& other);

    // The getters' return types can't signal a missing key, so contains() is what tells it from a
    // stored 0, false or empty string.
    bool contains(int key) const;
    QString getString(int key) const;
    int getInt(int key) const;
    unsigned int getUInt(int key) const;
    bool getBool(int key) const;
    QStringList openGLExtensions() const;
    QStringList gluExtensions() const;
    QStringList glXClientExtensions() const;
    QStringList glXServerExtensions() const;
    void glXVersion(int* major, int* minor) const;
    QString osType() const;
    QString osVersion() const;
    float cpuSpeed() const;
    bool haveMtrr() const;
    QString memoryInUse() const;
    QMap<int, QVariant> data() const;

    static QString keyToName(int key);
    QString valueToString(int key) const;
    void debug() const;
    QString findLibrary(const QString& name);
    bool libraryDependsOn(const QString& file, const QString& library) const;
    QStringList nvidiaDriverProblems() const;
    int checkDevice(const QString& path);
    QString deviceProblemText(unsigned int flags);

    bool save(QDataStream& stream) const;
    bool load(QDataStream& stream);
    bool save(QDomElement& root) const;
    bool load(QDomElement& root);
    bool saveToFile(const QString& fileName) const;
    bool loadFromFile(const QString& fileName);

    // Every fixed absolute path the store reads (/proc, /dev, the driver
    // files, /usr/lib and /usr/bin/ldd) is looked up below this prefix, so
    // tests can point it at a tree of their own. Empty: the real root.
    static void setRootPrefix(const QString& prefix);
    // Static like the setter: one prefix serves every store in the process.
    static QString rootPrefix();

private:
    VnInfoPrivate* d;
};

VnInfo* vnInfo();
