/*
 * Checks a store of system facts kept under integer keys: its binary stream and XML forms, its key
 * names and defaults, and the probes that fill it from /proc, /dev, the library folders and ldd.
 * Most probe tests build a small file tree, point the store's static root prefix at it through
 * RootPrefix, run an update and compare the stored keys with the sentences derived from them. The
 * prefix is shared by all VnInfo objects, so it has to stay in place for as long as a test probes.
 * Expected warnings are counted through DebugCapture, which must exist before the call that prints
 * them. Some tests need tools or rights of the machine and skip without them.
 */
#include "vninfo.h"

#include "vnstream.h"

#include "harness/childprocess.h"
#include "harness/debugcapture.h"
#include "harness/tempdir.h"
#include "harness/testrun.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Points the store's fixed paths at a tree of the test's own.
class RootPrefix
{
public:
    explicit RootPrefix(const std::string& root) { VnInfo::setRootPrefix(QString::fromStdString(root)); }
    // Goes back to the real paths, not to an earlier prefix, so two of these must not be nested.
    // Declare it after the TempDir it points at: it is then destroyed first, and the prefix never
    // names a deleted tree.
    ~RootPrefix() { VnInfo::setRootPrefix(QString()); }
};

QByteArray streamBytes(const VnInfo& info)
{
    QByteArray bytes;
    VnDataStream out(&bytes, QIODevice::WriteOnly);
    info.save(out);
    return bytes;
}

void writeExecutable(const vntest::TempDir& dir, const std::string& name, const std::string& text)
{
    dir.write(name, text);
    // The mode is set on every call, because the file is written as plain text and could not be
    // started as a program otherwise.
    chmod(dir.file(name).c_str(), 0755);
}

// The library file that the system's libGL.so names, links followed.
QString systemLibGL()
{
    // The versioned name is tried first, since the plain .so name often comes only with
    // development packages. If neither exists the result is null, and the caller skips its test.
    for (const char* path : {"/usr/lib/x86_64-linux-gnu/libGL.so.1", "/usr/lib/x86_64-linux-gnu/libGL.so"}) {
        QFileInfo info(QString::fromLatin1(path));
        if (info.exists())
            return info.canonicalFilePath();
    }
    return QString();
}

} // namespace

TEST(VnInfo, StreamBytesAreTheGoldenForm)
{
    VnInfo info;
    // The entries go in out of key order on purpose; the stream must list them by ascending key:
    // 0, 1, 10.
    info.insert(VnInfo::HaveOpenGLInformation, true);
    info.insert(VnInfo::VornaVersionString, "0.9.1");
    info.insert(VnInfo::VornaVersion, 0x901u);
    // Each entry is key, type code and value, with no null flag between the last two. Texts are a
    // byte length followed by two bytes per character, so "0.9.1" has length 10 (0x0a). A bool is
    // written as an Int, here 1.
    const QByteArray expected = QByteArray::fromHex(
        "0000000c0056006e0049006e0066006f" // "VnInfo"
        "00000002"                         // format version
        "00000003"                         // entries
        "00000000" "00000011" "00000901"   // key 0, UInt, 2305
        "00000001" "00000003" "0000000a0030002e0039002e0031" // key 1, String, "0.9.1"
        "0000000a" "00000010" "00000001"); // key 10, Int, 1
    // Compared as hex so that a failure prints something readable.
    EXPECT_EQ(streamBytes(info).toHex(), expected.toHex());
}

TEST(VnInfo, StreamRoundTripAndCopyKeepKinds)
{
    VnInfo info;
    info.insert(VnInfo::XScreen, -3);
    // 4000000000 is above the largest signed 32-bit value, 2147483647, so a detour through int
    // anywhere would change it.
    info.insert(VnInfo::VornaVersion, 4000000000u);
    info.insert(VnInfo::XVendorString, QString::fromUtf8("Über X"));
    info.insert(VnInfo::MTRRString, QString(QLatin1String("")));
    info.insert(VnInfo::IsDirect, false);

    VnInfo loaded;
    // A key from before the load, to show that load() replaces the contents instead of merging
    // into them.
    loaded.insert(999, 1);
    QByteArray bytes = streamBytes(info);
    VnDataStream in(bytes);
    ASSERT_TRUE(loaded.load(in));
    EXPECT_EQ(loaded.data(), info.data());
    EXPECT_FALSE(loaded.contains(999));

    VnInfo copy;
    copy.copyData(info);
    const QMap<int, QVariant> entries = copy.data();
    EXPECT_EQ(entries.value(VnInfo::XScreen).type(), QVariant::Int);
    EXPECT_EQ(entries.value(VnInfo::VornaVersion).type(), QVariant::UInt);
    EXPECT_EQ(entries.value(VnInfo::XVendorString).type(), QVariant::String);
    // A bool has no kind of its own in the store: it was inserted as false and is kept as an Int.
    EXPECT_EQ(entries.value(VnInfo::IsDirect).type(), QVariant::Int);
    EXPECT_EQ(copy.getUInt(VnInfo::VornaVersion), 4000000000u);
    EXPECT_EQ(copy.getInt(VnInfo::XScreen), -3);
    // An empty text stays empty, not null, through the stream.
    EXPECT_FALSE(copy.getString(VnInfo::MTRRString).isNull());
    EXPECT_TRUE(copy.getString(VnInfo::MTRRString).isEmpty());
}

TEST(VnInfo, StreamWithoutTagIsRefusedAndShortStreamKeepsWhatCame)
{
    VnInfo info;
    info.insert(7, 7);
    QByteArray bad;
    {
        // The inner block ends the writing stream before the same bytes are opened for reading.
        VnDataStream out(&bad, QIODevice::WriteOnly);
        out << QStringLiteral("Other") << qint32(2) << quint32(0);
    }
    DebugCapture capture;
    VnDataStream in(bad);
    EXPECT_FALSE(info.load(in));
    EXPECT_EQ(capture.linesWith(QStringLiteral("Expected VnInfo data")).count(), 1);
    // The tag is checked before the old contents are dropped, so a refused stream leaves the store
    // as it was.
    EXPECT_EQ(info.getInt(7), 7);

    // The count promises five entries, two follow.
    QByteArray shortBytes;
    {
        VnDataStream out(&shortBytes, QIODevice::WriteOnly);
        out << QStringLiteral("VnInfo") << qint32(2) << quint32(5);
        out << qint32(1) << QVariant(QStringLiteral("a")) << qint32(2) << QVariant(int(5));
    }
    VnDataStream in2(shortBytes);
    // Running out of data is not a failure: load() returns true and keeps the two complete
    // entries. Key 7 is gone, since this stream had the right tag and replaced the contents.
    EXPECT_TRUE(info.load(in2));
    EXPECT_EQ(info.data().keys(), (QList<int>{1, 2}));
    EXPECT_EQ(info.getString(1), QStringLiteral("a"));
}

TEST(VnInfo, XmlFileRoundTripGivesStrings)
{
    vntest::TempDir dir;
    const QString file = QString::fromStdString(dir.file("info.xml"));
    VnInfo info;
    info.insert(VnInfo::XScreenWidthPixels, 1280);
    info.insert(VnInfo::HaveXInformation, true);
    info.insert(VnInfo::OpenGLVendorString, QString::fromUtf8("Vendör ✓ 日本"));
    ASSERT_TRUE(info.saveToFile(file));

    VnInfo loaded;
    ASSERT_TRUE(loaded.loadFromFile(file));
    const QMap<int, QVariant> entries = loaded.data();
    EXPECT_EQ(entries.keys(), info.data().keys());
    // XML keeps no types, so every value comes back as a String. getInt() still works because it
    // converts the text, and a stored true reads as "1".
    for (const QVariant& v : entries)
        EXPECT_EQ(v.type(), QVariant::String);
    EXPECT_EQ(loaded.getInt(VnInfo::XScreenWidthPixels), 1280);
    EXPECT_EQ(loaded.getString(VnInfo::HaveXInformation), QStringLiteral("1"));
    EXPECT_EQ(loaded.getString(VnInfo::OpenGLVendorString), QString::fromUtf8("Vendör ✓ 日本"));
    // The file is UTF-8.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains(QString::fromUtf8("Vendör ✓ 日本").toUtf8()));
}

TEST(VnInfo, XmlVersionChecksAndBadKeys)
{
    struct Case {
        const char* version; // null: no attribute
        bool accepted;
    } cases[] = {{"1", false}, {nullptr, false}, {"abc", false}, {"0", false}, {"2", true}, {"3", true}};
    // Versions below 2 are refused, and so are an absent version and one that is not a number. A
    // higher one, 3, is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(none)");
        QDomDocument doc(QStringLiteral("VnInfo"));
        QDomElement root = doc.createElement(QStringLiteral("VnInfo"));
        doc.appendChild(root);
        if (c.version)
            root.setAttribute(QStringLiteral("Version"), QLatin1String(c.version));
        // Two good keys and two bad ones. A negative key and a key that is not a number are
        // skipped with a message each, and the rest of the file is still read.
        for (const char* key : {"5", "-1", "x", "21"}) {
            QDomElement e = doc.createElement(QStringLiteral("VnInfo"));
            e.setAttribute(QStringLiteral("Key"), QLatin1String(key));
            e.appendChild(doc.createTextNode(QStringLiteral("v%1").arg(QLatin1String(key))));
            root.appendChild(e);
        }
        VnInfo info;
        // Shows which path was taken: a refused document leaves key 300 alone, an accepted one
        // removes it.
        info.insert(300, 1);
        DebugCapture capture;
        EXPECT_EQ(info.load(root), c.accepted);
        const QStringList lines = capture.lines();
        if (c.accepted) {
            EXPECT_EQ(info.data().keys(), (QList<int>{5, 21}));
            EXPECT_EQ(info.getString(21), QStringLiteral("v21"));
            EXPECT_EQ(lines.filter(QStringLiteral("Invalid key entry")).count(), 2);
        } else {
            EXPECT_EQ(info.data().keys(), (QList<int>{300}));
            EXPECT_EQ(lines.filter(QStringLiteral("File format version < 0x02 not supported anymore")).count(), 1);
        }
    }
}

TEST(VnInfo, FileErrors)
{
    vntest::TempDir dir;
    // The root element is never closed, so the file opens but fails to parse.
    dir.write("broken.xml", "<VnInfo Version=\"2\"><VnInfo Key=\"1\">a</VnInfo>");
    VnInfo info;
    info.insert(1, 1);
    DebugCapture capture;
    EXPECT_FALSE(info.loadFromFile(QString::fromStdString(dir.file("missing.xml"))));
    EXPECT_FALSE(info.loadFromFile(QString::fromStdString(dir.file("broken.xml"))));
    // The parent folders do not exist and saving does not create them, so the file cannot be
    // opened for writing.
    EXPECT_FALSE(info.saveToFile(QString::fromStdString(dir.file("no/such/folder.xml"))));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Could not open ") + QString::fromStdString(dir.file("missing.xml"))).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("Parse error in line ")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral(" for writing")).count(), 1);
    // None of the three failures may touch what the store already holds.
    EXPECT_EQ(info.getInt(1), 1);
}

TEST(VnInfo, KeyNames)
{
    // Keys above 50000 stand for the value at compile time: 50020 is key 20 with "Compilation " in
    // front. The bare offsets 50000 and 100000 are invalid and give a null name and a message,
    // while an unused number such as 502 is merely "(Unknown)" and stays silent.
    struct Case {
        int key;
        const char* name; // null: an invalid key
    } cases[] = {
        {50000, nullptr},
        {100000, nullptr},
        {50020, "Compilation OpenGL Version String"},
        {502, "(Unknown)"},
        {-1, "(Unknown)"},
        {50502, "Compilation (Unknown)"},
        {0, "Vorna Version"},
        {500, "Have /usr/X11R6/lib/modules/extensions/libglx.a"},
        {550, "Have the proprietary /usr/X11R6/lib/modules/drivers/nvidia_drv.o"},
        {602, "/dev/nvidia1"},
        {113, "X screen height (mm)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DebugCapture capture;
        const QString name = VnInfo::keyToName(c.key);
        if (c.name) {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
            EXPECT_TRUE(capture.lines().isEmpty());
        } else {
            EXPECT_TRUE(name.isNull());
            EXPECT_EQ(capture.linesWith(QStringLiteral("Invalid key %1").arg(c.key)).count(), 1);
        }
    }
}

TEST(VnInfo, AbsentKeysAndValueTexts)
{
    VnInfo info;
    EXPECT_TRUE(info.getString(20).isNull());
    // Each getter has its own answer for an absent key: a null text, -1, 0u, and true for a bool.
    // A caller who needs to tell "absent" from a real value has to ask contains().
    EXPECT_EQ(info.getInt(20), -1);
    EXPECT_EQ(info.getUInt(20), 0u);
    EXPECT_TRUE(info.getBool(20));
    EXPECT_TRUE(info.osType().isNull());
    int major = 0;
    int minor = 0;
    info.glXVersion(&major, &minor);
    EXPECT_EQ(major, -1);
    EXPECT_EQ(minor, -1);
    {
        DebugCapture capture;
        EXPECT_TRUE(info.valueToString(20).isNull());
        // Type 0 is an invalid QVariant, which is what an absent key yields.
        EXPECT_EQ(capture.linesWith(QStringLiteral("invalid variant type 0 for 20")).count(), 1);
    }
    // Asking for a key must not create it, as operator[] on a non-const QMap would.
    EXPECT_FALSE(info.contains(20));

    info.insert(23, "GL_A\nGL_B\n");
    info.insert(302, "Linux\n");
    info.insert(43, 1);
    info.insert(44, 4);
    info.insert(0, 2305u);
    // The text ends in a newline, which must not produce an empty third extension.
    EXPECT_EQ(info.openGLExtensions(), (QStringList{QStringLiteral("GL_A"), QStringLiteral("GL_B")}));
    EXPECT_EQ(info.osType(), QStringLiteral("Linux"));
    EXPECT_EQ(info.valueToString(0), QStringLiteral("2305"));
    info.glXVersion(&major, &minor);
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 4);
}

TEST(VnInfo, ProcFixtures)
{
    // The first "cpu MHz" line decides. In the second case it holds no number, so the result is -1
    // although a usable line follows.
    struct Case {
        const char* cpuinfo;
        float speed;
    } speeds[] = {
        {"processor\t: 0\ncpu MHz\t\t: 1794.5\nmodel\t: x\n", 1794.5f},
        {"cpu MHz\t\t: fast\ncpu MHz : 1000\n", -1.0f},
        {"processor\t: 0\n", -1.0f},
    };
    for (const Case& c : speeds) {
        SCOPED_TRACE(c.cpuinfo);
        vntest::TempDir root;
        root.write("proc/cpuinfo", c.cpuinfo);
        RootPrefix prefix(root.path());
        VnInfo info;
        info.updateOSInfo();
        EXPECT_EQ(info.getString(300), QString::fromLatin1(c.cpuinfo));
        EXPECT_FLOAT_EQ(info.cpuSpeed(), c.speed);
        // No /proc/mtrr: an empty text, still stored.
        EXPECT_TRUE(info.contains(301));
        EXPECT_FALSE(info.haveMtrr());
        // No module list, no module keys.
        EXPECT_FALSE(info.contains(310));
        EXPECT_FALSE(info.contains(311));
    }

    vntest::TempDir root;
    root.write("proc/mtrr", "reg00: base=0x000000000\n");
    root.write("proc/sys/kernel/ostype", "Linux\n");
    root.write("proc/sys/kernel/osrelease", "6.1.0\n");
    // Two lines name an nvidia module and one names a tdfx module. The last nvidia match is the
    // one kept, so key 310 holds the NVdriver line, with a single warning for the double find.
    root.write("proc/modules", "nvidia 100 0 - Live\nsnd 1 0 - Live\ntdfxfb 10 0 - Live\nNVdriver 5 0 - Live\n");
    RootPrefix prefix(root.path());
    VnInfo info;
    DebugCapture capture;
    info.updateOSInfo();
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("found more than one nvidia kernel modules")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("tdfx kernel modules")).count(), 0);
    EXPECT_EQ(info.getString(310), QStringLiteral("NVdriver 5 0 - Live"));
    EXPECT_EQ(info.getString(311), QStringLiteral("tdfxfb 10 0 - Live"));
    EXPECT_TRUE(info.haveMtrr());
    EXPECT_EQ(info.osType(), QStringLiteral("Linux"));
    EXPECT_EQ(info.osVersion(), QStringLiteral("6.1.0"));
    // Unlike mtrr, an absent cpuinfo file leaves its key out altogether.
    EXPECT_FALSE(info.contains(300));
    // These are keys 302 and 303 with the compile-time offset of 50000.
    EXPECT_TRUE(info.contains(50302));
    EXPECT_TRUE(info.contains(50303));
}

TEST(VnInfo, MemoryInUseReadsTheProcessStatus)
{
    vntest::TempDir root;
    // The path holds this process's own id. The first VmData line wins and only its number is
    // returned, without padding or unit: "12345", not "1".
    root.write("proc/" + std::to_string(getpid()) + "/status", "Name:\tx\nVmData:\t  12345 kB\nVmData:\t1 kB\n");
    {
        RootPrefix prefix(root.path());
        EXPECT_EQ(VnInfo().memoryInUse(), QStringLiteral("12345"));
    }
    {
        // A prefix that leads nowhere: an unreadable status file gives a null text.
        RootPrefix prefix(root.file("nothing"));
        EXPECT_TRUE(VnInfo().memoryInUse().isNull());
    }
    // This machine's own.
    bool ok = false;
    // Both prefixes have ended with their blocks, so this reads the real /proc. The amount varies,
    // so only its being a number is checked.
    VnInfo().memoryInUse().toULongLong(&ok);
    EXPECT_TRUE(ok);
}

TEST(VnInfo, DeviceFlags)
{
    vntest::TempDir root;
    root.write("dev/nvidiactl", "not a device");
    // The link is followed to /dev/null, a character device open to everyone, so no flag is set.
    ASSERT_EQ(symlink("/dev/null", root.file("dev/nvidia0").c_str()), 0);
    RootPrefix prefix(root.path());
    VnInfo info;
    // The result is a sum of flags: 1 does not exist, 2 cannot be read, 4 cannot be written, 8
    // cannot be examined with stat, 16 is not a character device. A plain file that can be read
    // and written gives just 16.
    EXPECT_EQ(info.checkDevice(QStringLiteral("/dev/nvidiactl")), 16);
    EXPECT_EQ(info.checkDevice(QStringLiteral("/dev/nvidia0")), 0);
    EXPECT_EQ(info.checkDevice(QStringLiteral("/dev/nvidia1")), 1);

    info.updateNVidiaDeviceInfo();
    // Keys 600, 601 and 602 hold the flags of nvidiactl, nvidia0 and nvidia1.
    EXPECT_EQ(info.getInt(600), 16);
    EXPECT_EQ(info.getInt(601), 0);
    EXPECT_EQ(info.getInt(602), 1);
    const QStringList problems = info.nvidiaDriverProblems();
    EXPECT_TRUE(problems.contains(QStringLiteral("Problem with /dev/nvidiactl:  - is not a character device")));
    EXPECT_TRUE(problems.contains(QStringLiteral("Problem with /dev/nvidia1:  - device does not exist")));
    // A device with flags 0 must not appear among the problems at all.
    EXPECT_FALSE(problems.filter(QStringLiteral("/dev/nvidia0")).count());
    // 31 = 1 + 2 + 4 + 8 + 16, so every phrase appears, in the order of the bits.
    EXPECT_EQ(info.deviceProblemText(31),
              QStringLiteral(" - device does not exist - can't read from device - can't write to device"
                             " - can't stat device - is not a character device"));
    EXPECT_EQ(info.deviceProblemText(0), QString());
}

TEST(VnInfo, ReadOnlyCharacterDeviceForAnOrdinaryUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node needs root";
    vntest::TempDir root;
    root.write("dev/placeholder", "");
    const std::string node = root.file("dev/nvidia2");
    // Major 1, minor 3 is the null device on Linux. Mode 0644 lets other users read it but not
    // write to it. Even root may be denied device nodes, in a container for example, hence the
    // second skip.
    if (mknod(node.c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0)
        GTEST_SKIP() << "this machine allows no device nodes";
    // The child runs as another user and must be able to walk through both folders; otherwise it
    // would fail to reach the node instead of failing to write.
    chmod(root.path().c_str(), 0755);
    chmod(root.file("dev").c_str(), 0755);
    RootPrefix prefix(root.path());
    // Root may write anything.
    EXPECT_EQ(VnInfo().checkDevice(QStringLiteral("/dev/nvidia2")), 0);
    // Giving up root cannot be undone, so it happens in a child process and the remaining tests
    // keep their rights.
    vntest::ChildResult child = vntest::runInChild([] {
        // The group has to go first, because after setuid() the process may no longer change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        // The flags travel back as the exit code, which has room for them since their sum is at
        // most 31. _exit() leaves without running the exit handlers inherited from the test
        // program.
        _exit(VnInfo().checkDevice(QStringLiteral("/dev/nvidia2")));
    });
    ASSERT_TRUE(child.exited);
    // Only the write flag is set: the node exists, is a character device and can be read by
    // others.
    EXPECT_EQ(child.exitCode, 4);
}

TEST(VnInfo, LibGLCopiedIntoATreeDependsOnDispatchNotCore)
{
    const QString libGL = systemLibGL();
    if (libGL.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/bin/ldd")))
        VN_SKIP_MISSING_TOOL("libGL or ldd");
    vntest::TempDir root;
    // The placeholders create the folders, which QFile::copy() and symlink() do not do by
    // themselves.
    root.write("usr/lib/placeholder", "");
    root.write("usr/bin/placeholder", "");
    // The real file is copied, not a link, so findLibrary() has something to find inside the tree.
    // The real ldd is linked in because the store looks for that tool under the prefix as well.
    ASSERT_TRUE(QFile::copy(libGL, QString::fromStdString(root.file("usr/lib/libGL.so"))));
    ASSERT_EQ(symlink("/usr/bin/ldd", root.file("usr/bin/ldd").c_str()), 0);
    RootPrefix prefix(root.path());
    VnInfo info;
    const QString path = info.findLibrary(QStringLiteral("libGL.so"));
    EXPECT_EQ(path, QString::fromStdString(root.file("usr/lib/libGL.so")));
    // The first check shows that the ldd listing is really read; without it, the "no" for
    // libGLcore could just mean that nothing was listed.
    EXPECT_TRUE(info.libraryDependsOn(path, QStringLiteral("libGLdispatch")));
    EXPECT_FALSE(info.libraryDependsOn(path, QStringLiteral("libGLcore")));

    info.updateNVidiaLibraryInfo();
    // 504 is the libGL path, 505 whether it depends on libGLcore, and 506 and 500 are files that
    // were not found. Those are stored as empty texts, not left out.
    EXPECT_EQ(info.getString(504), path);
    EXPECT_EQ(info.getInt(505), 0);
    EXPECT_EQ(info.getString(506), QString(QLatin1String("")));
    EXPECT_EQ(info.getString(500), QString(QLatin1String("")));
    const QStringList problems = info.nvidiaDriverProblems();
    EXPECT_EQ(problems.filter(QStringLiteral("seems not to depend on libGLcore")).count(), 1);
    EXPECT_EQ(problems.filter(QStringLiteral("libGL.so not found")).count(), 0);
}

TEST(VnInfo, DriverProblemSentences)
{
    // This machine's layout: none of the proprietary files.
    vntest::TempDir root;
    root.write("usr/X11R6/lib/modules/extensions/libglx.a", "");
    RootPrefix prefix(root.path());
    VnInfo info;
    info.updateNVidiaLibraryInfo();
    // This path is stored without the prefix, unlike the libGL path in key 504, which is the full
    // path inside the tree.
    EXPECT_EQ(info.getString(500), QStringLiteral("/usr/X11R6/lib/modules/extensions/libglx.a"));
    // No libGL was found, so there was nothing to ask ldd about and the answer is left out instead
    // of being stored as 0.
    EXPECT_FALSE(info.contains(505));
    // Devices are left out here: their absent keys read as -1, every flag set.
    EXPECT_EQ(info.nvidiaDriverProblems().mid(0, 6),
              (QStringList{
                  QStringLiteral("/usr/X11R6/lib/modules/extensions/libglx.a exists (it should not)"),
                  QStringLiteral("/usr/X11R6/lib/modules/drivers/nvidia_drv.o does not exists (but it should)"),
                  QStringLiteral("/usr/X11R6/lib/modules/extensions/libglx.so does not exists (but it should)"),
                  QStringLiteral("libGL.so not found. Probably a vorna bug - please tell us where your libGL.so resides."),
                  QStringLiteral("libGLcore.so.1 is missing. It should be in the NVidia RPM for your graphics card."),
                  QStringLiteral("Vorna has no kernel module list for you OS. This is not an error - you just have to "
                                 "check that the NVidia kernel module is loaded on your system (if existing for your OS)."),
              }));
    EXPECT_EQ(info.nvidiaDriverProblems().at(6),
              QStringLiteral("Problem with /dev/nvidiactl:  - device does not exist - can't read from device"
                             " - can't write to device - can't stat device - is not a character device"));
    // An absent key 310 means there is no module list at all; an empty text means the list was
    // read and no nvidia module was in it. The sixth sentence changes accordingly.
    info.insert(310, "");
    info.updateNVidiaDeviceInfo();
    EXPECT_EQ(info.nvidiaDriverProblems().at(5), QStringLiteral("The nvidia kernel module is not loaded"));
}

TEST(VnInfo, LddOutputBoundAndFailures)
{
    vntest::TempDir root;
    root.write("usr/lib/libGL.so", "");
    // Prints N lines that never match, then the wanted one.
    const std::string script = "#!/bin/sh\ni=0\nwhile [ $i -lt $N ]; do echo \"\tlibfill$i.so => /x\"; i=$((i+1)); done\n"
                               "echo \"\tlibwanted.so.1 => /x\"\n";
    struct Case {
        int fill;
        bool found;
        bool warned;
    } cases[] = {{0, true, false}, {199, true, false}, {200, false, true}, {250, false, true}};
    RootPrefix prefix(root.path());
    const QString lib = QString::fromStdString(root.file("usr/lib/libGL.so"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        // substr(10) cuts "#!/bin/sh" and its newline off the shared script, so that the N= line
        // can stand between the interpreter line and the loop.
        writeExecutable(root, "usr/bin/ldd", "#!/bin/sh\nN=" + std::to_string(c.fill) + "\n" + script.substr(10));
        DebugCapture capture;
        EXPECT_EQ(VnInfo().libraryDependsOn(lib, QStringLiteral("libwanted")), c.found);
        const QStringList lines = capture.lines();
        EXPECT_EQ(lines.filter(QStringLiteral("WARNING: problem with process - fallback reached")).count(), c.warned ? 1 : 0);
    }

    // A file name that a shell would act on stays one argument.
    writeExecutable(root, "usr/bin/ldd", "#!/bin/sh\nprintf '\\t%s\\n' \"$1\"\n");
    root.write("usr/lib/x;touch pwned", "");
    EXPECT_TRUE(VnInfo().libraryDependsOn(QString::fromStdString(root.file("usr/lib/x;touch pwned")),
                                          QStringLiteral(".*x;touch pwned")));
    EXPECT_FALSE(vntest::pathExists(root.file("pwned")));

    DebugCapture capture;
    // Without an execute bit the program cannot be started, even by root. The file still exists,
    // so the message differs from the one after unlink().
    chmod(root.file("usr/bin/ldd").c_str(), 0644);
    EXPECT_FALSE(VnInfo().libraryDependsOn(lib, QStringLiteral("libwanted")));
    unlink(root.file("usr/bin/ldd").c_str());
    EXPECT_FALSE(VnInfo().libraryDependsOn(lib, QStringLiteral("libwanted")));
    // ldd is gone by now too, yet its message is counted only once below: the library is checked
    // first.
    EXPECT_FALSE(VnInfo().libraryDependsOn(lib + QStringLiteral("-missing"), QStringLiteral("libwanted")));
    const QStringList lines = capture.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("error starting ldd")).count(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("you don't have /usr/bin/ldd")).count(), 1);
    EXPECT_EQ(lines.filter(lib + QStringLiteral("-missing does not exists")).count(), 1);
}

TEST(VnInfo, GeneratedLibraryWithOverTwoHundredDependenciesHitsTheBound)
{
    const int dependencies = 205;
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/ldd")))
        VN_SKIP_MISSING_TOOL("ldd");
    vntest::TempDir root;
    root.write("usr/lib/deps/empty.c", "");
    root.write("usr/bin/placeholder", "");
    const std::string deps = root.file("usr/lib/deps");
    const vntest::ChildResult compiled =
        vntest::runProgram({"cc", "-c", "-fPIC", "-o", deps + "/empty.o", deps + "/empty.c"});
    if (!compiled.exited || compiled.exitCode != 0)
        VN_SKIP_MISSING_TOOL("a working C compiler: " + compiled.err);

    // One linker run, copied: a library without a soname is needed by the
    // name it was linked as, so each copy becomes an entry of its own, and
    // 205 copies cost far less than 205 linker runs.
    const vntest::ChildResult base =
        vntest::runProgram({"cc", "-shared", "-o", deps + "/base.so", deps + "/empty.o"});
    ASSERT_TRUE(base.exited && base.exitCode == 0) << base.err;
    std::vector<std::string> link{"cc", "-shared", "-o", root.file("usr/lib/libvnmany.so"), deps + "/empty.o",
                                  "-Wl,--no-as-needed", "-L" + deps, "-Wl,-rpath,$ORIGIN/deps"};
    for (int i = 0; i < dependencies; ++i) {
        const std::string name = "libvndep" + std::to_string(i) + ".so";
        ASSERT_TRUE(QFile::copy(QString::fromStdString(deps + "/base.so"), QString::fromStdString(deps + "/" + name)));
        link.push_back("-lvndep" + std::to_string(i));
    }
    const vntest::ChildResult linked = vntest::runProgram(link);
    ASSERT_TRUE(linked.exited && linked.exitCode == 0) << linked.err;
    const std::string lib = root.file("usr/lib/libvnmany.so");

    // Where each entry sits in the real listing (it may begin with the
    // kernel's own virtual library), so the bound is checked to the line.
    const vntest::ChildResult listed = vntest::runProgram({"/usr/bin/ldd", lib});
    ASSERT_TRUE(listed.exited && listed.exitCode == 0) << listed.err;
    const QStringList listing = QString::fromStdString(listed.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(listing.size(), dependencies);
    // Lines count from 1. A listing line such as "libvndep0.so => path" is cut at the first space
    // and then at the first dot, leaving "libvndep0".
    auto entryOnLine = [&](int line) {
        return listing.at(line - 1).trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), 0, 0);
    };
    int firstLine = 1;
    while (firstLine <= listing.size() && entryOnLine(firstLine) != QLatin1String("libvndep0"))
        ++firstLine;
    ASSERT_LE(firstLine, listing.size()) << listed.out;
    const QString first = entryOnLine(firstLine);
    const QString last = entryOnLine(200);
    const QString beyond = entryOnLine(201);
    ASSERT_EQ(first, QStringLiteral("libvndep0"));
    ASSERT_TRUE(last.startsWith(QLatin1String("libvndep"))) << last.toStdString();
    ASSERT_TRUE(beyond.startsWith(QLatin1String("libvndep"))) << beyond.toStdString();

    // Linked in only now; the listing above came from the real path, so expectation and result use
    // the same tool.
    ASSERT_EQ(symlink("/usr/bin/ldd", root.file("usr/bin/ldd").c_str()), 0);
    RootPrefix prefix(root.path());
    const QString path = QString::fromStdString(lib);
    struct Case {
        QString library;
        bool found;
        bool warned;
    } cases[] = {{first, true, false},
                 {last, true, false},
                 {beyond, false, true},
                 {QStringLiteral("libvndep") + QString::number(dependencies - 1), false, true},
                 {QStringLiteral("libc"), false, true}};
    // The last two cases lie further behind the bound: the final generated library, number 204,
    // and libc, which the linker adds after the libraries named on the command line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library.toStdString());
        DebugCapture capture;
        // The escaped ".so" ends the name, so that libvndep1 cannot match libvndep10.
        EXPECT_EQ(VnInfo().libraryDependsOn(path, c.library + QStringLiteral("\\.so")), c.found);
        EXPECT_EQ(capture.lines().filter(QStringLiteral("WARNING: problem with process - fallback reached")).count(),
                  c.warned ? 1 : 0);
    }
}

TEST(VnInfo, UpdateWithoutWidgetStoresNoXOrGlxKeys)
{
    VnInfo info;
    info.insert(4242, 1);
    // No prefix is set, so this probes the real machine. Therefore most system keys are checked
    // only for being there, not for their values.
    info.update(nullptr);
    EXPECT_FALSE(info.contains(4242));
    // 0x901 is 2305, the version number that belongs to "0.9.1".
    EXPECT_EQ(info.getUInt(0), 0x901u);
    EXPECT_EQ(info.getString(1), QStringLiteral("0.9.1"));
    // Key 50004 is the Qt version compiled against, as a number; key 5 is the version running, as
    // a text.
    EXPECT_EQ(info.getUInt(50004), unsigned(QT_VERSION));
    EXPECT_EQ(info.getString(5), QString::fromLatin1(qVersion()));
    EXPECT_FALSE(info.contains(4));
    // Keys 10 and 100 are stored as 0 instead of being left out, so a reader can tell "not
    // available" from "never asked". The detail keys below stay absent.
    EXPECT_EQ(info.getInt(10), 0);
    EXPECT_EQ(info.getInt(100), 0);
    for (int key : {40, 41, 42, 43, 44, 45, 46, 47, 50, 101, 106, 109, 110})
        EXPECT_FALSE(info.contains(key)) << key;
    // The operating system, library and device probes need no widget, so their keys must be
    // present even here.
    for (int key : {30, 301, 302, 500, 504, 506, 550, 600, 604})
        EXPECT_TRUE(info.contains(key)) << key;
    // This Debian machine keeps its libraries elsewhere.
    EXPECT_EQ(info.getString(500), QString(QLatin1String("")));
}
