/*
 * Checks how packages, tar archives with one top folder and usually gzip around them, are read and
 * written. The tests build a package in a temporary folder, with GNU tar, through VSGFile or byte
 * by byte, and then open it with VPFFile, VSGFile or a plain tar listing. The constructor's flag
 * picks reading or writing, checkTar decides whether the shape is acceptable, and hasEntry and
 * fileData look below the top folder. Messages are counted through DebugCapture, and KTar gives an
 * independent second opinion on what a package holds.
 */
#include "vnfile.h"

#include "filesfixture.h"
#include "harness/debugcapture.h"
#include "vpffile.h"
#include "vsgfile.h"

#include <KTar>
#include <KArchiveDirectory>
#include <KArchiveFile>
#include <QRegularExpression>

#include <zlib.h>

using namespace filestest;

namespace {

// The folder name drops the path and the last suffix, with ".tar.gz" taken as a whole:
// "x.tar.gz.vsg" loses just ".vsg", while "a.b.tar.gz" loses ".b" as well. A leading dot starts no
// suffix, so ".hidden" stays as it is.
TEST(VnFileTest, TopLevelDirNameRule)
{
    const struct {
        const char* file;
        const char* top;
    } cases[] = {
        {"basic2.vpf", "basic2"}, {"/some/dir/basic2.vpf", "basic2"}, {"save.tar.gz", "save"},
        {"a.b.tar.gz", "a"},      {".hidden", ".hidden"},             {"noext", "noext"},
        {"one.tar.gz", "one"},    {"save1.vsg", "save1"},             {"x.tar.gz.vsg", "x.tar.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VnFile::topLevelDirName(QString::fromLatin1(c.file)), QString::fromLatin1(c.top)) << c.file;
}

TEST(VnFileTest, CheckTarRefusesBadShapesMadeWithGnuTar)
{
    vntest::TempDir dir;
    // An archive without entries gets the same message as one with two, because the rule asks for
    // exactly one top entry. That entry must also be a folder.
    const struct {
        const char* package;
        QMap<QString, QByteArray> members;
        QStringList roots;
        const char* message;
    } cases[] = {
        {"empty.vpf", {}, {}, "not a valid file (multiple toplevel entries)"},
        {"file.vpf", {{"lonely.xml", "x"}}, {"lonely.xml"}, "not a valid file (toplevel entry is not a directory)"},
        {"two.vpf", {{"a/x", "1"}, {"b/y", "2"}}, {"a", "b"}, "not a valid file (multiple toplevel entries)"},
    };
    for (const auto& c : cases) {
        const QString package = packWithTar(dir, c.package, c.members, c.roots);
        VPFFile file(package, true);
        DebugCapture capture;
        EXPECT_FALSE(file.checkTar()) << c.package;
        EXPECT_EQ(capture.linesWith(c.message).count(), 1) << c.package;
        EXPECT_EQ(file.topLevelDir(), nullptr);
        EXPECT_FALSE(file.hasEntry("x", QString(), true));
    }
}

TEST(VnFileTest, LookupInAPackageMadeWithGnuTar)
{
    vntest::TempDir dir;
    QMap<QString, QByteArray> members = currentMembers("pkg", 10, 10, 2);
    // The description moves from the C folder to the de folder, which leaves the package without
    // one for the default language.
    members.insert("pkg/de/description.xml", descriptionXML("Karte"));
    members.remove("pkg/C/description.xml");
    members.insert("pkg/notadir", "plain");
    const QString package = packWithTar(dir, "pkg.vpf", members, {"pkg"});
    VPFFile file(package, true);
    ASSERT_TRUE(file.checkTar());
    EXPECT_EQ(file.identifier(), QStringLiteral("pkg.vpf"));

    // The last argument asks for a file when true and for a folder when false; a null and an empty
    // subfolder both mean the top folder.
    EXPECT_TRUE(file.hasEntry("map", QString(), false));
    EXPECT_TRUE(file.hasEntry("map", "", false));
    EXPECT_FALSE(file.hasEntry("map", QString(), true));
    EXPECT_TRUE(file.hasEntry("map.xml", "map", true));
    EXPECT_TRUE(file.hasEntry("players.xml", "", true));
    {
        DebugCapture capture;
        EXPECT_FALSE(file.hasEntry("map.xml", "nosuchdir", true));
        EXPECT_TRUE(capture.lines().isEmpty());
    }
    {
        DebugCapture capture;
        // A missing subfolder is an ordinary no, but one that turns out to be a file is reported.
        EXPECT_FALSE(file.hasEntry("x", "notadir", true));
        EXPECT_EQ(capture.linesWith("notadir is not a directory").count(), 1);
    }
    EXPECT_EQ(file.fileData("texmap", "map"), members.value("pkg/map/texmap"));
    EXPECT_TRUE(file.fileData("missing.xml").isEmpty());

    DebugCapture capture;
    // The description in the de folder does not stand in for the missing one under C: the result
    // is empty and the gap is reported.
    EXPECT_TRUE(file.descriptionData().isEmpty());
    EXPECT_EQ(capture.linesWith("no description.xml for default language \"C\" found in map!").count(), 1);
}

TEST(VnFileTest, WrittenPackageHasOneTopFolderNamedAfterTheFile)
{
    vntest::TempDir dir;
    const QString package = QString::fromStdString(dir.file("save1.vsg"));
    {
        // No close is called here, so leaving the block has to finish the archive before tarList
        // reads it.
        VSGFile file(package, false);
        EXPECT_TRUE(file.writeFile("kgame.xml", QStringLiteral("<Vorna/>")));
        EXPECT_TRUE(file.writeFile("map.xml", QByteArray("<VornaMap/>"), "map"));
        DebugCapture capture;
        // This form names the top folder itself. The first entry settled on save1, so another one
        // is refused, and the listing below shows that it left nothing behind.
        EXPECT_FALSE(file.writeFile("other", "x.xml", 1, "x"));
        EXPECT_EQ(capture.linesWith("You cannot use two different toplevel dirs!").count(), 1);
    }
    EXPECT_EQ(tarList(package), QStringList({"save1/kgame.xml", "save1/map/map.xml"}));

    VSGFile reread(package, true);
    ASSERT_TRUE(reread.checkTar());
    EXPECT_EQ(reread.fileData("kgame.xml"), QByteArray("<Vorna/>"));
    EXPECT_EQ(reread.fileData("map.xml", "map"), QByteArray("<VornaMap/>"));
}

// A save builds its package in memory, its top-level folder named after the
// file it will go to.
TEST(VnFileTest, APackageWrittenIntoMemoryHasTheFolderItIsGiven)
{
    vntest::TempDir dir;
    QByteArray bytes;
    {
        // The file writes into the caller's array, which therefore has to outlive it. An array has
        // no file name, so the folder name is passed in.
        VSGFile file(&bytes, QStringLiteral("save1"));
        EXPECT_EQ(file.topLevelDirName(), QStringLiteral("save1"));
        EXPECT_TRUE(file.writeFile("kgame.xml", QByteArray("k")));
        EXPECT_TRUE(file.writeFile("map.xml", QByteArray("<VornaMap/>"), "map"));
        DebugCapture capture;
        EXPECT_FALSE(file.writeFile("other", "x.xml", 1, "x"));
        EXPECT_EQ(capture.linesWith("You cannot use two different toplevel dirs!").count(), 1);
        EXPECT_TRUE(file.close());
    }
    // Stored under a different name, the package still lists save1, so the folder does not come
    // from the file that holds it.
    const QString package = QString::fromStdString(dir.file(".save1.vsg.tmp"));
    writeBytes(package, bytes);
    EXPECT_EQ(tarList(package), QStringList({"save1/kgame.xml", "save1/map/map.xml"}));
}

TEST(VnFileTest, DamagedPackagesAreRefused)
{
    vntest::TempDir dir;
    const QString good = packWithTar(dir, "good.vpf", currentMembers("good", 10, 10, 2), {"good"});
    const QByteArray bytes = readBytes(good);

    const QString notGzip = QString::fromStdString(dir.file("notgzip.vpf"));
    writeBytes(notGzip, QByteArray("this is no archive at all").repeated(40));
    const QString truncated = QString::fromStdString(dir.file("truncated.vpf"));
    writeBytes(truncated, bytes.left(bytes.size() / 2));
    const QString empty = QString::fromStdString(dir.file("empty.vpf"));
    writeBytes(empty, QByteArray());
    const QString missing = QString::fromStdString(dir.file("missing.vpf"));

    for (const QString& package : {notGzip, truncated, empty, missing}) {
        VPFFile file(package, true);
        DebugCapture capture;
        // The stage at which a damaged package fails is left open: the check, either map member or
        // the description may be the one to give out. The order matters, since members are read
        // only once checkTar has accepted the package.
        EXPECT_FALSE(file.checkTar() && !file.fileData("map.xml", "map").isEmpty() &&
                     !file.fileData("texmap", "map").isEmpty() && !file.descriptionData().isEmpty())
            << qPrintable(package);
    }
}

namespace {

// What a reader sees of a package: whether it is open, and every entry's
// path with its data ("/" after a folder).
QStringList view(const KArchiveDirectory* dir, const QString& prefix = QString())
{
    QStringList out;
    if (!dir)
        return out;
    QStringList names = dir->entries();
    // Sorted, because the two readers need not list their entries in the same order.
    names.sort();
    for (const QString& name : names) {
        const KArchiveEntry* e = dir->entry(name);
        if (e->isDirectory()) {
            // A folder gets a line of its own, so empty folders count too: map holding texmap
            // gives "map/" and then "map/texmap=" with the data in hex.
            out << prefix + name + "/";
            out << view(static_cast<const KArchiveDirectory*>(e), prefix + name + "/");
        } else {
            out << prefix + name + "=" + QString::fromLatin1(static_cast<const KArchiveFile*>(e)->data().toHex());
        }
    }
    return out;
}

} // namespace

// Packages are read into memory when they are one gzip stream; every
// other package is read by KTar as before. Either way a package reads as
// KTar reads it from the file.
TEST(VnFileTest, PackagesReadAsKTarReadsThem)
{
    vntest::TempDir dir;
    const QString good = packWithTar(dir, "good.vpf", currentMembers("good", 10, 10, 2), {"good"});
    const QByteArray bytes = readBytes(good);
    const QString other = packWithTar(dir, "other.vpf", currentMembers("good", 12, 10, 3), {"good"});
    const QByteArray plainTar = QByteArray::fromStdString(vntest::runProgram({"gzip", "-dc", good.toStdString()}).out);
    ASSERT_GT(plainTar.size(), 1024);
    QByteArray badCrc = bytes;
    // A gzip stream ends with four checksum bytes and four size bytes, so the sixth byte from the
    // end belongs to the checksum. The XOR is sure to change it.
    badCrc[badCrc.size() - 6] = char(badCrc[badCrc.size() - 6] ^ 0x55);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"one gzip stream", bytes},
        {"two gzip streams", bytes + readBytes(other)},
        {"trailing bytes", bytes + QByteArray("trailing")},
        {"cut short", bytes.left(bytes.size() - 9)},
        {"checksum wrong", badCrc},
        {"tar without gzip", plainTar},
    };
    for (const auto& c : cases) {
        // Every case reuses this path, so a reader that kept the package of the case before would
        // be caught.
        const QString package = QString::fromStdString(dir.file("case.vpf"));
        writeBytes(package, c.bytes);
        KTar tar(package, QStringLiteral("application/x-gzip"));
        // KTar sets the expected result. The directory belongs to the archive, so tar has to stay
        // alive while root and top are used.
        const KArchiveDirectory* root = tar.open(QIODevice::ReadOnly) ? tar.directory() : nullptr;
        const bool valid = root && root->entries().count() == 1 && root->entry(root->entries().first())->isDirectory();
        VPFFile file(package, true);
        DebugCapture capture;
        EXPECT_EQ(file.checkTar(), valid) << c.name;
        if (valid) {
            const auto* top = static_cast<const KArchiveDirectory*>(root->entry(root->entries().first()));
            EXPECT_EQ(view(file.topLevelDir()), view(top)) << c.name;
        }
        // Keeps the test from passing when both readers refuse everything or see nothing. The
        // names are compared as QByteArray because == on the pointers would compare addresses.
        if (QByteArray(c.name) == "one gzip stream") {
            EXPECT_TRUE(valid);
            EXPECT_GT(view(file.topLevelDir()).count(), 5);
        }
    }
}

// A preload leaves its package open for the load after it, as long as the
// file holds the same bytes: a package written anew in between is read anew.
TEST(VnFileTest, APackageWrittenAnewIsReadAnew)
{
    vntest::TempDir dir;
    // Both share the top folder and the member names but differ in map size, so a package kept
    // from before would show the first texmap.
    const QString first = packWithTar(dir, "first.vpf", currentMembers("pkg", 10, 10, 2), {"pkg"});
    const QString second = packWithTar(dir, "second.vpf", currentMembers("pkg", 12, 10, 3), {"pkg"});
    const QString package = QString::fromStdString(dir.file("pkg.vpf"));
    writeBytes(package, readBytes(first));
    QByteArray firstTexMap;
    {
        VPFFile preload(package, true);
        firstTexMap = preload.fileData("texmap", "map");
    }
    {
        VPFFile load(package, true);
        EXPECT_EQ(load.fileData("texmap", "map"), firstTexMap);
    }
    {
        VPFFile preload(package, true);
        EXPECT_EQ(preload.fileData("texmap", "map"), firstTexMap);
    }
    // Written in place, as an editor might: same name, same folder entry.
    writeBytes(package, readBytes(second));
    VPFFile load(package, true);
    EXPECT_EQ(load.fileData("texmap", "map"), currentMembers("pkg", 12, 10, 3).value("pkg/map/texmap"));
}

// A tar header that claims a member of 8 GiB in an otherwise tiny package.
TEST(VnFileTest, MemberSizeFromAHeaderIsBounded)
{
    vntest::TempDir dir;
    // Two headers of 512 bytes, then two zero blocks that mark the end of a tar archive. No block
    // holds data for the second member.
    QByteArray tar(512 * 4, '\0');
    // Fills in one ustar header at the offset: octal text fields, a type ('5' for a folder, '0'
    // for a file), the magic and the version. Fields not written stay zero from the array.
    auto header = [&](int at, const char* name, char type, const char* sizeOctal) {
        char* h = tar.data() + at;
        qstrcpy(h, name);
        qstrcpy(h + 100, "0000644");
        qstrcpy(h + 108, "0000000");
        qstrcpy(h + 116, "0000000");
        memcpy(h + 124, sizeOctal, 11);
        qstrcpy(h + 136, "00000000000");
        h[156] = type;
        memcpy(h + 257, "ustar", 6);
        memcpy(h + 263, "00", 2);
        // The checksum is defined over the header with its own field full of blanks, so the blanks
        // go in before summing and the digits after. Six digits and a null leave the eighth byte
        // blank, which is the usual tar layout.
        memset(h + 148, ' ', 8);
        unsigned int sum = 0;
        for (int i = 0; i < 512; i++)
            sum += (unsigned char)h[i];
        snprintf(h + 148, 8, "%06o", sum);
    };
    header(0, "big/", '5', "00000000000");
    // Eleven octal sevens are 8^11 - 1 = 8589934591 bytes, the largest size that eleven octal
    // digits can state.
    header(512, "big/huge.xml", '0', "77777777777");
    QByteArray gz(tar.size() + 1024, '\0');
    uLongf gzLen = gz.size();
    // gzip framing by hand: zlib's compress2 writes the zlib format.
    z_stream z{};
    ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(tar.data());
    z.avail_in = tar.size();
    z.next_out = reinterpret_cast<Bytef*>(gz.data());
    z.avail_out = gzLen;
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    gz.resize(z.total_out);
    deflateEnd(&z);
    const QString package = QString::fromStdString(dir.file("big.vpf"));
    writeBytes(package, gz);

    VPFFile file(package, true);
    DebugCapture capture;
    ASSERT_TRUE(file.checkTar());
    // The member is listed whatever size its header claims; the limit applies when its data is
    // asked for.
    ASSERT_TRUE(file.hasEntry("huge.xml", QString(), true));
    EXPECT_TRUE(file.fileData("huge.xml").isEmpty());
    EXPECT_EQ(capture.linesWith("member huge.xml is too large").count(), 1);
}

} // namespace

namespace {

// A package with its gzip trailer's size replaced by `claimed`.
QByteArray withClaimedSize(QByteArray gz, quint32 claimed)
{
    // The trailer's last four bytes hold the uncompressed size, lowest byte first. The array comes
    // in by value, so the caller's package is unchanged.
    for (int i = 0; i < 4; i++)
        gz[gz.size() - 4 + i] = char((claimed >> (8 * i)) & 0xff);
    return gz;
}

} // namespace

// The size a gzip trailer claims is a hint: whatever it says, a package
// takes memory for what its bytes can inflate to, and the buffer grows as
// the data arrives.
TEST(VnFileTest, AClaimedSizeTakesNoMemoryThePackageCannotFill)
{
    vntest::TempDir dir;
    const QString good = packWithTar(dir, "good.vpf", currentMembers("good", 10, 10, 2), {"good"});
    const QByteArray bytes = readBytes(good);
    const QByteArray tar = QByteArray::fromStdString(vntest::runProgram({"gzip", "-dc", good.toStdString()}).out);
    const QString kept = qEnvironmentVariable("VN_SOURCE_DIR") +
                         QStringLiteral("/fuzz/regressions/playfield_package/gzip-trailer-claims-426-MB.vpf");
    const struct {
        const char* name;
        QByteArray bytes;
        bool valid;
        const char* message;
    } cases[] = {
        // 20 bytes found by fuzzing: no deflate stream at all.
        {"the fuzzer's 20 bytes", readBytes(kept), false, "not a valid file (multiple toplevel entries)"},
        {"an honest trailer", bytes, true, nullptr},
        {"a trailer claiming 4 GB", withClaimedSize(bytes, 0xffffffffu), false,
         "not a valid file (multiple toplevel entries)"},
        {"a trailer claiming 1 byte", withClaimedSize(bytes, 1), false, "not a valid file (multiple toplevel entries)"},
    };
    ASSERT_EQ(readBytes(kept).size(), 20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = QString::fromStdString(dir.file("case.vpf"));
        writeBytes(package, c.bytes);
        // Far below the 256 MB that the fuzzer's trailer once made us take.
        const vntest::ChildResult r = vntest::runWithMemoryLimit(32 * 1024 * 1024, [&] {
            VPFFile file(package, true);
            DebugCapture capture;
            const bool valid = file.checkTar();
            const bool read = valid && file.fileData("texmap", "map") == currentMembers("good", 10, 10, 2).value("good/map/texmap");
            // The capture ends before _exit, which would leave its file.
            const QStringList lines = capture.lines();
            const bool said = !c.message || lines.filter(QString::fromLatin1(c.message)).count() == 1;
            _exit((valid ? 1 : 0) + (read ? 2 : 0) + (said ? 4 : 0));
        });
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_NE(r.exitCode, vntest::allocationRefused) << r.err;
        // A row without a message counts as said, so a good package gives 1 + 2 + 4 = 7 and a
        // refused one that says why gives 4.
        EXPECT_EQ(r.exitCode, c.valid ? 7 : 4) << r.err;
    }
    EXPECT_GT(tar.size(), bytes.size());
}
