/*
 * Feeds hand-built and sample archives to the tar and cpio plugins, and single files and
 * description trees to the copy routines, then compares the resulting folder with what the
 * system's tools make or with an expected listing. The fixture supplies the shared state: a
 * temporary folder, the install folder inside it and the info record that the copies fill.
 * Archives are concatenated from members, and damage is made by patching bytes at fixed offsets or
 * cutting the string short. Copies that should warn or abort mostly run in a child process, which
 * yields an exit code and captured output while its files stay on disk.
 */
#include "copy.h"

#include "description.h"
#include "install.h"
#include "md5.h"
#include "plugins.h"
#include "regvault.h"
#include "xmlnode.h"
#include "setup_fixture.h"
#include "tree.h"

#include "harness/childprocess.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <set>

namespace {

// VN_DATA_DIR must be set in the environment before a test calls this, because the string is built
// directly from what getenv returns.
std::string medium() { return std::string(std::getenv("VN_DATA_DIR")) + "/installer/medium"; }

// A tar header's checksum, written after the header's bytes changed.
std::string with_checksum(std::string member)
{
    // The tar format counts the eight bytes of the checksum field itself as spaces, so they are
    // blanked before the sum is taken.
    member.replace(148, 8, 8, ' ');
    unsigned sum = 0;
    // The cast matters for names with bytes above 127: as plain char they could be negative and
    // lower the sum. The signed variant is built by hand in TarNumbersInBase256AndSignedChecksums.
    for (int i = 0; i < 512; ++i)
        sum += (unsigned char)member[size_t(i)];
    char field[8];
    // Six octal digits are enough, since 512 bytes of 255 sum to 130560, or 377000 in octal. The
    // copy below takes seven characters, the digits and their NUL, and leaves the last of the
    // spaces in place as the eighth byte.
    std::snprintf(field, sizeof field, "%06o", sum);
    member.replace(148, 7, field, 7);
    return member;
}

// Tar and cpio members written by hand, to make archives no archiver
// would make.
std::string tar_member(const std::string& name, char type, const std::string& data,
                       const std::string& link = std::string(), unsigned mode = 0644)
{
    // Zero-filling leaves owner, group, time and prefix empty, and gives the text fields their
    // ending NUL. A name is cut to 99 characters by the format call below, so longer names have to
    // come from a long-name or pax record in front of the member.
    char h[512] = {};
    std::snprintf(h, 100, "%s", name.c_str());
    std::snprintf(h + 100, 8, "%07o", mode);
    // The size is eleven octal digits and a NUL at offset 124. Tests that need another notation
    // overwrite these twelve bytes and compute the checksum again.
    std::snprintf(h + 124, 12, "%011o", unsigned(data.size()));
    h[156] = type;
    std::snprintf(h + 157, 100, "%s", link.c_str());
    // Six bytes copy the word together with its NUL, which is the POSIX magic; the two version
    // bytes after it stay zero.
    std::memcpy(h + 257, "ustar", 6);
    // The checksum has to come last, once the header fields are final. The data is not part of it.
    std::string out = with_checksum(std::string(h, 512));
    out += data;
    // Pads the data to a full 512-byte block. 1000 bytes leave 488 in the last block and get 24
    // more; the outer remainder turns 512 into 0 when the data already fills its blocks or is
    // empty.
    out.append((512 - data.size() % 512) % 512, '\0');
    return out;
}

// Two zero blocks are the regular end of a tar archive.
std::string tar_end() { return std::string(1024, '\0'); }

// Writes the "new" cpio form: a six-character magic and thirteen fields of eight hex digits, 110
// bytes in all. Field i, counted from 0, starts at 6 + 8 * i, so the data size is at 54 and the
// checksum at 102, which are the offsets the tests patch. Members with the same ino and an nlink
// above 1 are names of one file.
std::string cpio_member(const std::string& name, unsigned mode, const std::string& data, unsigned ino = 1,
                        unsigned nlink = 1)
{
    char h[111];
    // The name size counts the ending NUL, hence the + 1. The checksum stays 0, as this form does
    // not use it.
    std::snprintf(h, sizeof h, "070701%08X%08X%08X%08X%08X%08X%08X%08X%08X%08X%08X%08X%08X", ino, mode, 0u, 0u,
                  nlink, 0u, unsigned(data.size()), 0u, 0u, 0u, 0u, unsigned(name.size() + 1), 0u);
    std::string out(h, 110);
    out += name;
    out += '\0';
    // Header and name together are padded to a multiple of four: "a.txt" gives 110 + 6 = 116 and
    // needs nothing, "ln" gives 113 and needs 3. The data is padded the same way below, so each
    // member's length is a multiple of four and joined members stay aligned.
    out.append((4 - out.size() % 4) % 4, '\0');
    out += data;
    out.append((4 - out.size() % 4) % 4, '\0');
    return out;
}

class CopyEngine : public InstallFixture {
protected:
    // The base fixture goes first, because the install path used below comes from it. The working
    // directory is remembered since several tests change it to reach sources by relative path.
    void SetUp() override
    {
        InstallFixture::SetUp();
        InitPlugins();
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd);
        mkdir(install.c_str(), 0755);
    }
    void TearDown() override
    {
        // Going back comes before the base class cleans up, so that the process no longer stands
        // in a folder of the test. A failure is only recorded with ADD_FAILURE, which lets the
        // rest of the teardown run.
        if (chdir(old_cwd.c_str()) != 0)
            ADD_FAILURE();
        FreePlugins();
        InstallFixture::TearDown();
    }
    std::string old_cwd;
};

TEST_F(CopyEngine, TarMatchesGnuTar)
{
    std::string ref = tmp.file("ref");
    mkdir(ref.c_str(), 0755);
    vntest::runProgram({"tar", "-xzf", medium() + "/maps.tar.gz", "-C", ref});
    // The result is the number of bytes of file data, without headers or padding: the three
    // members hold 26, 13 and 39, together 78, the same amount that is added to installed_bytes.
    long long n = tar_plugin.Copy(info, (medium() + "/maps.tar.gz").c_str(), install.c_str(), "", nullptr, nullptr);
    EXPECT_EQ(n, 26 + 13 + 39);
    EXPECT_EQ(installertest::tree(install), installertest::tree(ref));
    EXPECT_EQ(info->installed_bytes, 78u);
    // Every member is registered in the current option.
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(CopyEngine, CpioFormsMatchGnuCpio)
{
    for (const char* name : {"sounds.cpio", "sounds-crc.cpio", "sounds-odc.cpio"}) {
        // Each form unpacks into its own pair of folders; in a shared one, files left by an
        // earlier form could hide a member that the next one failed to write.
        vntest::TempDir out;
        std::string ref = out.file("ref"), ours = out.file("ours");
        mkdir(ref.c_str(), 0755);
        mkdir(ours.c_str(), 0755);
        // cpio unpacks into its working directory, so it is run in ref. The archive's path arrives
        // as $0 and is quoted in the script, which keeps the shell from splitting it.
        auto r = vntest::runProgram({"sh", "-c", "cpio --quiet -idm < \"$0\"", medium() + "/" + name}, {}, "", ref);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        long long n = cpio_plugin.Copy(info, (medium() + "/" + name).c_str(), ours.c_str(), "", nullptr, nullptr);
        EXPECT_EQ(n, 6 + 8 + 7) << name;
        EXPECT_EQ(installertest::tree(ours), installertest::tree(ref)) << name;
    }
}

TEST_F(CopyEngine, ModeAttributeAppliesToEveryMember)
{
    // The attribute is read as octal digits: "600" has to come out as 0600, not as the decimal
    // number 600.
    xmlDocPtr doc = xmlParseDoc(reinterpret_cast<const xmlChar*>("<files mode=\"600\"/>"));
    long long n = cpio_plugin.Copy(info, (medium() + "/sounds.cpio").c_str(), install.c_str(), "",
                                   xmlDocGetRootElement(doc), nullptr);
    EXPECT_EQ(n, 21);
    struct stat st;
    ASSERT_EQ(0, stat((install + "/chime.snd").c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 07777);
    xmlFreeDoc(doc);
}

TEST_F(CopyEngine, TraversalMembersAreRefused)
{
    // Names that climb out, and names that a link the archive made leads
    // out, are refused with a warning; the links themselves are made
    // whatever their target, and a name through one that stays inside is
    // written.
    const std::string outside = tmp.file("outside");
    mkdir(outside.c_str(), 0755);
    // The order matters: each symbolic link comes before the members that pass through it. "inner"
    // is made while "sub" does not exist yet and dangles until the next member creates the folder,
    // after which "inner/through.txt" lands in sub. "hardup" reaches the outside by way of
    // "uplink", which its text alone does not show.
    tmp.write("evil.tar", tar_member("../escaped.txt", '0', "bad") + tar_member("/tmp/vq-absolute.txt", '0', "bad") +
                              tar_member("link", '2', "", outside) + tar_member("link/planted.txt", '0', "bad") +
                              tar_member("uplink", '2', "", "..") + tar_member("uplink/planted.txt", '0', "bad") +
                              tar_member("inner", '2', "", "sub") + tar_member("sub/", '5', "", "", 0755) +
                              tar_member("inner/through.txt", '0', "inside") +
                              tar_member("ok/fine.txt", '0', "good") + tar_member("hard", '1', "", "ok/fine.txt") +
                              tar_member("hardout", '1', "", "../escaped-target") +
                              tar_member("hardup", '1', "", "uplink/escaped-target") + tar_end());
    // Both refused hard links lead to this file. Because it exists, linking to it would work, so
    // their absence below shows a refusal and not a failed system call.
    tmp.write("escaped-target", "outside");
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        tar_plugin.Copy(info, tmp.file("evil.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    });
    // Refused members are skipped with a warning and the rest of the archive is still unpacked, so
    // the copy ends normally.
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(access(tmp.file("escaped.txt").c_str(), F_OK) == 0);
    EXPECT_FALSE(access("/tmp/vq-absolute.txt", F_OK) == 0);
    EXPECT_FALSE(access((outside + "/planted.txt").c_str(), F_OK) == 0);
    EXPECT_FALSE(access(tmp.file("planted.txt").c_str(), F_OK) == 0);
    // Reading an absent name from this map with [] yields an empty string, which fails the
    // comparison; absence itself is checked with count.
    auto got = installertest::tree(install);
    EXPECT_EQ(got["ok/fine.txt"], "file 0644 good");
    EXPECT_EQ(got["link"], "link " + outside);
    EXPECT_EQ(got["uplink"], "link ..");
    EXPECT_EQ(got["inner"], "link sub");
    EXPECT_EQ(got["sub/through.txt"], "file 0644 inside");
    for (const char* name : {"../escaped.txt", "link/planted.txt", "uplink/planted.txt"})
        EXPECT_NE(r.out.find(std::string("Refusing to unpack '") + name + "' outside the install folder"),
                  std::string::npos)
            << name << "\n" << r.out;
    // The warning must not appear for a path that passes through a link but ends inside the
    // folder.
    EXPECT_EQ(r.out.find("Refusing to unpack 'inner/through.txt'"), std::string::npos) << r.out;
    // A hard link is a second name of a member; one to a file outside is
    // refused.
    EXPECT_EQ(got["hard"], "file 0644 good");
    EXPECT_EQ(got.count("hardout"), 0u);
    EXPECT_EQ(got.count("hardup"), 0u);
    EXPECT_NE(r.out.find("Refusing to unpack the link 'hardout'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Refusing to unpack the link 'hardup'"), std::string::npos) << r.out;

    // A link an earlier archive made is never written through out of the
    // folder; one the user made is followed wherever it leads.
    tmp.write("through.cpio", cpio_member("door", 0120777, outside) +
                                  cpio_member("door/planted.txt", 0100644, "bad") + cpio_member("TRAILER!!!", 0, ""));
    const std::string users = tmp.file("users");
    mkdir(users.c_str(), 0755);
    // This link is made directly on disk, not by an archive and not recorded anywhere, which is
    // what marks it as the user's own.
    symlink(users.c_str(), (install + "/door2").c_str());
    tmp.write("through2.tar", tar_member("door2/put.txt", '0', "behind the user's link") + tar_end());
    r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        cpio_plugin.Copy(info, tmp.file("through.cpio").c_str(), install.c_str(), "", nullptr, nullptr);
        tar_plugin.Copy(info, tmp.file("through2.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    });
    // "door" was made by the archive itself and points at the outside folder, so the member behind
    // it must not arrive there.
    EXPECT_FALSE(access((outside + "/planted.txt").c_str(), F_OK) == 0);
    EXPECT_NE(r.out.find("Refusing to unpack 'door/planted.txt'"), std::string::npos) << r.out;
    EXPECT_EQ(vntest::readFile(users + "/put.txt"), "behind the user's link");
    EXPECT_EQ(installertest::tree(install)["door2"], "link " + users);
}

TEST_F(CopyEngine, LinksAnEarlierInstallationRecordedAreTheProducts)
{
    // A reinstall: the database records "lib" as the product's link, so no
    // member goes through it out of the folder; "data" is a link the user
    // made in place of the product's folder, followed, and it stays a link.
    const std::string home = tmp.file("home"), elsewhere = tmp.file("elsewhere"), bigdisk = tmp.file("bigdisk");
    mkdir(home.c_str(), 0755);
    mkdir(elsewhere.c_str(), 0755);
    mkdir(bigdisk.c_str(), 0755);
    // Has to come before the product is created below, so that this test works with its own empty
    // home folder. The last line of the test sets it back to null, because the setting would
    // otherwise outlive the test.
    detect_set_home(home.c_str());
    symlink(elsewhere.c_str(), (install + "/lib").c_str());
    symlink(bigdisk.c_str(), (install + "/data").c_str());
    product_t* p = quor_create_product("relinked", install.c_str(), "Relinked", "u");
    ASSERT_NE(p, nullptr);
    product_option_t* o = quor_create_option(quor_create_component(p, "Default", "1.0"), "Base", nullptr);
    // Only "lib" is registered, not "data". That record is the one difference between the two
    // links, and it decides which of them is followed.
    ASSERT_NE(quor_register_file(o, (install + "/lib").c_str(), nullptr), nullptr);
    info->product = p;
    // The folder member "lib/" is refused just like the file below it. "data/" carries mode 0700
    // while the folder behind the link has 0755, so a mode applied through the link would show.
    tmp.write("again.tar", tar_member("lib/", '5', "", "", 0755) + tar_member("lib/extra.so", '0', "bad") +
                               tar_member("data/", '5', "", "", 0700) + tar_member("data/x.txt", '0', "x") +
                               tar_end());
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        tar_plugin.Copy(info, tmp.file("again.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("Refusing to unpack 'lib/' outside the install folder"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Refusing to unpack 'lib/extra.so' outside the install folder"), std::string::npos)
        << r.out;
    EXPECT_FALSE(access((elsewhere + "/extra.so").c_str(), F_OK) == 0);
    auto got = installertest::tree(install);
    EXPECT_EQ(got["lib"], "link " + elsewhere);
    EXPECT_EQ(got["data"], "link " + bigdisk);
    EXPECT_EQ(vntest::readFile(bigdisk + "/x.txt"), "x");
    // The user's folder keeps its own mode.
    struct stat st;
    ASSERT_EQ(0, stat(bigdisk.c_str(), &st));
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    // The product is detached from info before it is closed, so that info does not keep a pointer
    // to a closed product for the fixture's teardown.
    info->product = nullptr;
    p->changed = 0;
    quor_closeproduct(p);
    detect_set_home(nullptr);
}

TEST_F(CopyEngine, MembersFollowTheArchivesLinksOnlyInside)
{
    // "up" really leads back to the install folder, so ".." after it climbs
    // higher than the text of a name suggests.
    std::string archive = tar_member("d1/", '5', "", "", 0755) + tar_member("d1/d2/", '5', "", "", 0755) +
                          tar_member("d1/d2/up", '2', "", "../..") + tar_member("out", '2', "", "d1/d2/up/..") +
                          tar_member("fine", '2', "", "d1/d2/up/d1") + tar_member("fine/f.txt", '0', "f") +
                          tar_member("out/escaped.txt", '0', "bad") +
                          tar_member("d1/d2/up/../climbed.txt", '0', "bad") +
                          tar_member("d1/d2/up/d1/../g.txt", '0', "g") + tar_end();
    tmp.write("chain.tar", archive);
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        tar_plugin.Copy(info, tmp.file("chain.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out;
    auto got = installertest::tree(install);
    EXPECT_EQ(got["d1/d2/up"], "link ../..");
    EXPECT_EQ(got["fine"], "link d1/d2/up/d1");
    // The link that leads outside is still made; what is refused is writing through it.
    EXPECT_EQ(got["out"], "link d1/d2/up/..");
    EXPECT_EQ(got["d1/f.txt"], "file 0644 f");
    EXPECT_EQ(got["g.txt"], "file 0644 g");
    EXPECT_FALSE(access(tmp.file("escaped.txt").c_str(), F_OK) == 0);
    EXPECT_FALSE(access(tmp.file("climbed.txt").c_str(), F_OK) == 0);
    EXPECT_NE(r.out.find("Refusing to unpack 'out/escaped.txt'"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Refusing to unpack 'd1/d2/up/../climbed.txt'"), std::string::npos) << r.out;
}

TEST_F(CopyEngine, TarBlocksAndPadding)
{
    std::string data(1000, 'x');
    // The 1000 bytes need 24 bytes of padding, and reading the next header at the wrong place
    // would show as a warning or a wrong count. Six more zero blocks follow the regular end, as
    // archivers pad to a larger record, and must pass without a message.
    tmp.write("one.tar", tar_member("big.bin", '0', data) + tar_end() + std::string(512 * 6, '\0'));
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        long long n = tar_plugin.Copy(info, tmp.file("one.tar").c_str(), install.c_str(), "", nullptr, nullptr);
        // The byte count lives in the child only, so it is checked there and handed over as the
        // exit code.
        _exit(n == 1000 ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(vntest::readFile(install + "/big.bin"), data);
}

TEST_F(CopyEngine, CpioEndsAtTrailerAndWarnsOnBadChecksum)
{
    // A complete member follows the trailer. Reading on to the end of the file would install it.
    std::string good = cpio_member("a.txt", 0100644, "abc") + cpio_member("TRAILER!!!", 0, "") +
                       cpio_member("after.txt", 0100644, "never");
    tmp.write("t.cpio", good);
    cpio_plugin.Copy(info, tmp.file("t.cpio").c_str(), install.c_str(), "", nullptr, nullptr);
    EXPECT_EQ(vntest::readFile(install + "/a.txt"), "abc");
    EXPECT_NE(access((install + "/after.txt").c_str(), F_OK), 0);

    std::string crc = cpio_member("c.txt", 0100644, "abc");
    // This magic is the form with a checksum, whose header is otherwise laid out the same. The
    // checksum is the plain sum of the data bytes, for "abc" 97 + 98 + 99 = 294 or 0x126, so the 1
    // written below cannot match.
    crc.replace(0, 6, "070702");
    crc.replace(102, 8, "00000001");  // wrong checksum of the data
    tmp.write("crc.cpio", crc + cpio_member("TRAILER!!!", 0, ""));
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        cpio_plugin.Copy(info, tmp.file("crc.cpio").c_str(), install.c_str(), "", nullptr, nullptr);
    });
    EXPECT_NE(r.out.find("Bad checksum for file '" + install + "/c.txt'"), std::string::npos) << r.out;
    // A wrong checksum only causes a warning: the file stays installed with the data the archive
    // held.
    EXPECT_EQ(vntest::readFile(install + "/c.txt"), "abc");

    // The first four characters agree with the valid magics and only the last two do not, so the
    // whole magic has to be compared. Unlike a bad checksum this ends the process with code 3.
    tmp.write("junk.cpio", "070799garbage");
    r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        cpio_plugin.Copy(info, tmp.file("junk.cpio").c_str(), install.c_str(), "", nullptr, nullptr);
    });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("Invalid CPIO header"), std::string::npos);
}

TEST_F(CopyEngine, TruncatedArchiveIsFatal)
{
    // A member whose data ends early must not be left installed short as
    // if all went well.
    std::string tar = tar_member("big.bin", '0', std::string(3000, 'x'));
    std::string cpio = cpio_member("big.bin", 0100644, std::string(3000, 'x'));
    // So is an archive cut inside a header: it would otherwise end quietly,
    // installing less than it holds.
    std::string first_tar = tar_member("first.txt", '0', "one");
    std::string second_tar = tar_member("second.txt", '0', "two");
    std::string first_cpio = cpio_member("first.txt", 0100644, "one");
    std::string second_cpio = cpio_member("second.txt", 0100644, "two");
    // The cuts fall at different stages of reading. cut.tar keeps 1024 of the 3000 data bytes and
    // cut.cpio keeps 1000. The others hold one whole member and then stop in a tar header after
    // 300 bytes or 1 byte, in the cpio magic after 4 of 6, in the fields after 40 of 110, in the
    // name after 5 characters, or in a link's target after 4 of 14, where 116 is the padded length
    // of header and name.
    struct {
        const char* file;
        std::string data;
        SetupPlugin* plugin;
    } cases[] = {
        {"cut.tar", tar.substr(0, 512 + 1024), &tar_plugin},
        {"cut.cpio", cpio.substr(0, cpio.size() - 2000), &cpio_plugin},
        {"header.tar", first_tar + second_tar.substr(0, 300), &tar_plugin},
        {"onebyte.tar", first_tar + second_tar.substr(0, 1), &tar_plugin},
        {"magic.cpio", first_cpio + second_cpio.substr(0, 4), &cpio_plugin},
        {"fields.cpio", first_cpio + second_cpio.substr(0, 40), &cpio_plugin},
        {"name.cpio", first_cpio + second_cpio.substr(0, 110 + 5), &cpio_plugin},
        {"link.cpio", first_cpio + cpio_member("ln", 0120777, "target-of-link").substr(0, 116 + 4), &cpio_plugin},
    };
    for (const auto& c : cases) {
        tmp.write(c.file, c.data);
        // The child is needed because the copy ends its process; without it the first case would
        // take the whole test program down.
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            c.plugin->Copy(info, tmp.file(c.file).c_str(), install.c_str(), "", nullptr, nullptr);
        });
        EXPECT_EQ(r.exitCode, 3) << c.file << ": " << r.out;
        EXPECT_NE(r.out.find("Unexpected end of archive " + tmp.file(c.file)), std::string::npos) << r.out;
    }
}

TEST_F(CopyEngine, TarPaddingCutShortIsNoDamage)
{
    // The member is complete, and 700 zeros are one whole end block and 188 bytes of a second.
    // Ending there is accepted, in contrast to the archives above whose leftover bytes belong to a
    // real header.
    tmp.write("padded.tar", tar_member("only.txt", '0', "only") + std::string(700, '\0'));
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        std::printf("%lld", tar_plugin.Copy(info, tmp.file("padded.tar").c_str(), install.c_str(), "", nullptr, nullptr));
    });
    EXPECT_EQ(r.exitCode, 0);
    // The output is exactly the count, the four bytes of "only", so no warning was written either.
    EXPECT_EQ(r.out, "4");
}

TEST_F(CopyEngine, CpioSizeOfAllOnesIsRefused)
{
    // Skipping 4 GiB of "data" would silently drop the rest of the archive.
    for (unsigned mode : {0100644u, 0120777u, 0010644u, 0040755u}) {
        std::string member = cpio_member("huge", mode, "");
        // The size is the seventh field, hence six fields of eight digits after the magic. The
        // value is 4294967295, the largest that eight hex digits can hold.
        member.replace(6 + 6 * 8, 8, "FFFFFFFF");
        tmp.write("huge.cpio", member + cpio_member("after.txt", 0100644, "after") + cpio_member("TRAILER!!!", 0, ""));
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            cpio_plugin.Copy(info, tmp.file("huge.cpio").c_str(), install.c_str(), "", nullptr, nullptr);
        });
        EXPECT_EQ(r.exitCode, 3) << std::oct << mode << ": " << r.out;
        EXPECT_NE(r.out.find("Invalid CPIO header"), std::string::npos) << r.out;
    }
}

TEST_F(CopyEngine, OnlyPosixTarHeadersHaveAPrefix)
{
    // The old GNU header ("ustar  " with a NUL) keeps access and change
    // times where the POSIX header has its prefix.
    auto with_magic = [](std::string member, const char* magic, const char* prefix_bytes) {
        member.replace(257, 8, magic, 8);
        member.replace(345, std::strlen(prefix_bytes), prefix_bytes);
        return with_checksum(member);
    };
    struct {
        // In the POSIX entry the literal is split after the NUL: written in one piece, the two
        // zeros would be taken as further digits of the octal escape and vanish.
        const char* magic;
        // The same bytes at offset 345 are used both times. With the GNU magic they must be
        // ignored, with the POSIX one they become the folder in front of the name.
        const char* expected;
    } cases[] = {
        {"ustar  \0", "data.txt"},
        {"ustar\0" "00", "14770311413/data.txt"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that a file from the previous one cannot satisfy the
        // check.
        vntest::TempDir out;
        tmp.write("hdr.tar", with_magic(tar_member("data.txt", '0', "payload"), c.magic, "14770311413") + tar_end());
        long long n = tar_plugin.Copy(info, tmp.file("hdr.tar").c_str(), out.path().c_str(), "", nullptr, nullptr);
        EXPECT_EQ(n, 7);
        EXPECT_EQ(installertest::tree(out.path())[c.expected], "file 0644 payload") << c.expected;
    }
    // And a real one, made by the system's tar.
    vntest::TempDir src;
    src.write("gnu/member.txt", "gnu\n");
    std::string archive = tmp.file("gnu.tar");
    auto r = vntest::runProgram({"tar", "--format=gnu", "-cf", archive, "-C", src.path(), "gnu"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    vntest::TempDir out;
    tar_plugin.Copy(info, archive.c_str(), out.path().c_str(), "", nullptr, nullptr);
    EXPECT_EQ(installertest::tree(out.path())["gnu/member.txt"], "file 0644 gnu\n");
}

// A pax extended header for the next member.
std::string pax_header(const std::string& records) { return tar_member("PaxHeaders/x", 'x', records); }

// A record is written as "length key=value" and a newline, where the length counts the whole
// record including its own digits.
std::string pax_record(const std::string& key, const std::string& value)
{
    std::string body = " " + key + "=" + value + "\n";
    // Starts from the shortest possible length, with one digit, and grows until the number fits
    // itself. For path=ignored the body has 14 bytes: 15 has two digits and would need 16, and 16
    // fits, giving "16 path=ignored". A fixed number of digits would be wrong near 10 or 100.
    size_t length = body.size() + 1;
    while (std::to_string(length).size() + body.size() != length)
        ++length;
    return std::to_string(length) + body;
}

TEST_F(CopyEngine, DamagedTarRecordsAreFatal)
{
    std::string bad_sum = tar_member("a.txt", '0', "abc");
    // Raises one header byte by one after the sum was taken, so the stored checksum is off by
    // exactly 1.
    bad_sum[0] = 'b';  // the checksum no longer fits
    struct {
        const char* what;
        std::string archive;
        // A part of the expected message, searched for in the output, so the archive's path need
        // not be repeated in each case.
        std::string message;
    } cases[] = {
        {"bad checksum", bad_sum + tar_end(), "is damaged"},
        {"continued volume", tar_member("big.bin", 'M', "part") + tar_end(), "continues a member of another volume"},
        {"malformed pax record", pax_header("12 pathx\n") + tar_member("a.txt", '0', "abc") + tar_end(), "is damaged"},
        {"pax record longer than its data", pax_header("99 path=a\n") + tar_member("a.txt", '0', "abc") + tar_end(),
         "is damaged"},
        {"sparse map outside the file",
         pax_header(pax_record("GNU.sparse.size", "10") + pax_record("GNU.sparse.map", "8,5")) +
             tar_member("s.bin", '0', "12345") + tar_end(),
         "is damaged"},
        {"long name without its member", tar_member("././@LongLink", 'L', "name.txt") + tar_end(),
         "Unexpected end of archive"},
    };
    for (const auto& c : cases) {
        tmp.write("bad.tar", c.archive);
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            tar_plugin.Copy(info, tmp.file("bad.tar").c_str(), install.c_str(), "", nullptr, nullptr);
        });
        EXPECT_EQ(r.exitCode, 3) << c.what << ": " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.what << ": " << r.out;
    }
}

TEST_F(CopyEngine, TarNumbersInBase256AndSignedChecksums)
{
    // Sizes of 8 GiB and more are written in base-256; old archivers summed
    // the header's bytes as signed characters.
    std::string big = tar_member("big.txt", '0', "12345");
    // The high bit of the first byte marks the base-256 form; the rest is the number with its
    // highest byte first, here 5. The string needs the explicit length because it is full of NULs.
    big.replace(124, 12, std::string("\x80\0\0\0\0\0\0\0\0\0\0\x05", 12));
    big = with_checksum(big);
    // Four bytes of this name are above 127. Each counts 256 less when read as signed, so the two
    // ways of summing differ by 1024 and the header fits only the signed one.
    std::string name = "\xc3\xa9t\xc3\xa9.txt";
    std::string signed_sum = tar_member(name, '0', "ete");
    // The same steps as with_checksum, repeated here because that helper adds the bytes as
    // unsigned.
    signed_sum.replace(148, 8, 8, ' ');
    int sum = 0;
    for (int i = 0; i < 512; ++i)
        sum += (signed char)signed_sum[size_t(i)];
    char field[8];
    std::snprintf(field, sizeof field, "%06o", unsigned(sum));
    signed_sum.replace(148, 7, field, 7);
    tmp.write("numbers.tar", big + signed_sum + tar_end());
    long long n = tar_plugin.Copy(info, tmp.file("numbers.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    // Five bytes of big.txt and three of the second file.
    EXPECT_EQ(n, 8);
    EXPECT_EQ(vntest::readFile(install + "/big.txt"), "12345");
    EXPECT_EQ(vntest::readFile(install + "/" + name), "ete");
}

TEST_F(CopyEngine, PaxAndGnuRecordsNameTheNextMemberOnly)
{
    // 150 characters do not fit into the 100-byte name field, so these names can only come from
    // the records in front of the members.
    std::string long_dir(150, 'd');
    // After each named member comes one without a record of its own, which shows that a record is
    // used up by the member it precedes. The mtime record has to leave the path beside it intact,
    // "./" is dropped from a name, and the path in the global header of type 'g' must not rename
    // what follows.
    tmp.write("names.tar", tar_member("././@LongLink", 'L', long_dir + "/gnu.txt") + tar_member("short", '0', "gnu") +
                               pax_header(pax_record("path", long_dir + "/pax.txt") + pax_record("mtime", "1.5")) +
                               tar_member("short2", '0', "pax") + tar_member("./plain.txt", '0', "plain") +
                               tar_member("g", 'g', pax_record("path", "ignored")) + tar_member("after.txt", '0', "after") +
                               tar_end());
    tar_plugin.Copy(info, tmp.file("names.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    auto got = installertest::tree(install);
    EXPECT_EQ(got[long_dir + "/gnu.txt"], "file 0644 gnu");
    EXPECT_EQ(got[long_dir + "/pax.txt"], "file 0644 pax");
    EXPECT_EQ(got["plain.txt"], "file 0644 plain");
    EXPECT_EQ(got["after.txt"], "file 0644 after");
    EXPECT_EQ(got.count("short") + got.count("short2") + got.count("ignored"), 0u);
}

TEST_F(CopyEngine, FoldersGetTheirModesWhenTheArchiveIsDone)
{
    // A folder closed to its owner still receives its members; one that
    // was there before keeps its mode.
    mkdir((install + "/before").c_str(), 0750);
    // mkdir's mode is reduced by the umask, so the exact mode is set again here for the comparison
    // below.
    chmod((install + "/before").c_str(), 0750);
    // Mode 0500 forbids creating files in "ro", so setting it as soon as the folder is made would
    // keep inside.txt out for an ordinary user. "late/" comes after its own content and is then no
    // longer new, yet it must not be taken for a folder that was there before the copy, as
    // "before" was.
    tmp.write("modes.tar", tar_member("ro/", '5', "", "", 0500) + tar_member("ro/inside.txt", '0', "in") +
                               tar_member("before/", '5', "", "", 0700) + tar_member("late/inner/x.txt", '0', "x") +
                               tar_member("late/", '5', "", "", 0750) + tar_end());
    tar_plugin.Copy(info, tmp.file("modes.tar").c_str(), install.c_str(), "", nullptr, nullptr);
    auto got = installertest::tree(install);
    EXPECT_EQ(got["ro"], "dir 0500");
    EXPECT_EQ(got["ro/inside.txt"], "file 0644 in");
    EXPECT_EQ(got["before"], "dir 0750");
    // Made as the parent of an earlier member, it still gets its mode.
    EXPECT_EQ(got["late"], "dir 0750");
    // Gives the owner write permission back; without it an ordinary user could not delete
    // inside.txt when the temporary folder is removed.
    chmod((install + "/ro").c_str(), 0755);
}

TEST_F(CopyEngine, CpioLinkGroupWithoutDataMakesOneEmptyFile)
{
    // The new forms keep a group's data with its last name; a group whose
    // data never comes is an empty file.
    tmp.write("links.cpio", cpio_member("a", 0100600, "", 7, 2) + cpio_member("b", 0100600, "", 7, 2) +
                                cpio_member("c", 0100644, "", 9, 2) + cpio_member("d", 0100644, "data", 9, 2) +
                                cpio_member("TRAILER!!!", 0, ""));
    cpio_plugin.Copy(info, tmp.file("links.cpio").c_str(), install.c_str(), "", nullptr, nullptr);
    auto got = installertest::tree(install);
    // Nothing after the space means the content is empty.
    EXPECT_EQ(got["a"], "file 0600 ");
    EXPECT_EQ(got["b"], "file 0600 ");
    EXPECT_EQ(got["c"], "file 0644 data");
    EXPECT_EQ(got["d"], "file 0644 data");
    struct stat a, b;
    ASSERT_EQ(0, stat((install + "/a").c_str(), &a));
    ASSERT_EQ(0, stat((install + "/b").c_str(), &b));
    // Equal inode numbers show that the names are hard links to one file, not two separate empty
    // files.
    EXPECT_EQ(a.st_ino, b.st_ino);
    // Every name is registered, although the four names belong to only two files.
    EXPECT_EQ(files().size(), 4u);
}

TEST_F(CopyEngine, FileThatCannotBeWrittenIsFatal)
{
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    tmp.write("data.txt", "data\n");
    mkdir((install + "/data.txt").c_str(), 0755);
    // The folder in the target's place is not even empty, so it could not simply be removed to
    // make room for the file.
    tmp.write("install/data.txt/inside", "a folder stands there\n");
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        // The relative name depends on the chdir above, and it is this name, not an absolute path,
        // that the second message repeats.
        copy_path(info, "data.txt", install.c_str(), nullptr, 0, nullptr, nullptr);
    });
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.out.find("Couldn't write to file: " + install + "/data.txt"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Unable to copy file 'data.txt'"), std::string::npos) << r.out;
}

TEST_F(CopyEngine, DescriptionPathsMayLeaveTheInstallFolder)
{
    // The product decides where its files go; what it installed there is
    // recorded as the plain absolute path it reached.
    tmp.write("medium/setup.data/setup.xml",
              "<install product='p' desc='P' version='1'><option install='true'>Main"
              "<files path='../shared/p'>x.txt</files><files>y.txt</files></option></install>");
    tmp.write("medium/x.txt", "x");
    tmp.write("medium/y.txt", "y");
    ASSERT_EQ(0, chdir(tmp.file("medium").c_str()));
    // The path is relative to the medium, which is the working directory here, and so are the
    // names of the files listed in the description.
    install_info* p = create_install("setup.data/setup.xml", install.c_str(), "", nullptr);
    ASSERT_NE(p, nullptr);
    std::snprintf(p->install_path, sizeof p->install_path, "%s", install.c_str());
    // copy_tree files its options under this global component, so it has to be set before the
    // call.
    current_component = add_component_entry(p, "Default", "1", 1);
    copy_tree(p, xmlDocGetRootElement(p->config)->children, install.c_str(), nullptr);
    EXPECT_EQ(vntest::readFile(tmp.file("shared/p/x.txt")), "x");
    EXPECT_EQ(vntest::readFile(install + "/y.txt"), "y");
    std::set<std::string> recorded;
    for (file_elem* f = p->components_list->options_list->file_list; f; f = f->next)
        recorded.insert(f->path);
    // The path outside is recorded absolute and with its ".." resolved, while the one inside stays
    // relative to the install folder.
    EXPECT_EQ(recorded, (std::set<std::string>{tmp.file("shared/p/x.txt"), "y.txt"}));
    std::set<std::string> dirs;
    for (dir_elem* d = p->components_list->options_list->dir_list; d; d = d->next)
        dirs.insert(d->path);
    // Both folders made outside are recorded, also the one in between that the description never
    // names by itself.
    EXPECT_EQ(dirs, (std::set<std::string>{tmp.file("shared"), tmp.file("shared/p")}));
    // The component belongs to p, so the global is cleared before p is deleted. The option is set
    // back to the fixture's own, which later code would otherwise find pointing into freed data.
    current_component = nullptr;
    current_option = opt;
    // The document is reached through p, so it has to be freed first.
    xmlFreeDoc(p->config);
    delete_install(p);
}

TEST_F(CopyEngine, PluginRegistry)
{
    // The match is on the end of the path, with case respected: ".gz" alone belongs to no plugin,
    // "x.TAR" is not recognised, and ".tar" inside a folder name has no effect.
    struct {
        const char* path;
        SetupPlugin* plugin;
    } cases[] = {
        {"game.tar.gz", &tar_plugin}, {"game.cpio", &cpio_plugin}, {"README", nullptr},
        {"data.gz", nullptr},         {"old.tar.d/new.tar", &tar_plugin}, {"x.TAR", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPluginForFile(c.path), c.plugin) << c.path;
    auto r = vntest::runInChild([] { DumpPlugins(stdout); });
    // Position 0 means that the output starts with this text, so the tar plugin is also the first
    // one listed.
    EXPECT_EQ(r.out.find("Registered plugins :\n\n\tDescription: Unix TAR Archives Plugin\n"), 0u) << r.out;
    EXPECT_NE(r.out.find("\tRecognizes 4 extensions: .cpio .cpio.gz .cpio.Z .cpio.bz2 \n\n"), std::string::npos);
}

TEST_F(CopyEngine, ParseLineExpandsTheEnvironment)
{
    setenv("VQ_HOME", "/home/q", 1);
    // Must not come from the environment of whoever runs the tests, since the cases depend on its
    // being unset.
    unsetenv("VQ_NOPE");
    // An unset variable gives the text after "|", or stays as written when there is none, and so
    // does a "${" that is never closed. The value is inserted without tidying, which leaves the
    // double slash in "x//home/q". Blanks and a carriage return around a line are dropped and
    // blank lines skipped, so text made only of blanks gives no line at all.
    struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"${VQ_HOME}/games", {"/home/q/games"}},
        {"${VQ_NOPE|/opt/game}", {"/opt/game"}},
        {"${VQ_NOPE}", {"${VQ_NOPE}"}},
        {"  a  \n\n  b\r\n", {"a", "b"}},
        {"x/${VQ_HOME}\ny", {"x//home/q", "y"}},
        {"${", {"${"}},
        {"   \n\t", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        char buf[64];
        const char* cursor = c.text;
        // parse_line moves the cursor past what it has read and returns the length of the line; 0
        // means that the text is used up, which is why blank lines cannot be reported.
        while (parse_line(&cursor, buf, sizeof buf) > 0)
            got.emplace_back(buf);
        EXPECT_EQ(got, c.lines) << c.text;
    }
    // Room for three characters and the NUL: a longer line is cut to fit and the length returned
    // is that of the cut text.
    char small[4];
    const char* cursor = "abcdef";
    EXPECT_EQ(parse_line(&cursor, small, sizeof small), 3);
    EXPECT_STREQ(small, "abc");
}

TEST_F(CopyEngine, TreeOfTheSampleMedium)
{
    ASSERT_EQ(0, chdir(medium().c_str()));
    setenv("SETUP_LIBC", "glibc-2.1", 1);
    install_info* sample = create_install("setup.data/setup.xml", install.c_str(), "", nullptr);
    ASSERT_NE(sample, nullptr);
    std::snprintf(sample->install_path, sizeof sample->install_path, "%s", install.c_str());
    sample->symlinks_path[0] = '\0';
    xmlNodePtr root = xmlDocGetRootElement(sample->config);
    // Taken in this process before the copy. The copy runs in the child, so the sample record here
    // is left as it was.
    unsigned long long estimate = size_tree(sample, root->children);
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        long long n = copy_tree(sample, root->children, install.c_str(), nullptr);
        printf("%lld", n);
    });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    auto got = installertest::tree(install);
    vntest::TempDir ref;
    vntest::runProgram({"tar", "-xzf", medium() + "/maps.tar.gz", "-C", ref.path()});
    mkdir(ref.file("sound").c_str(), 0755);
    // The reference for the sound archive is unpacked in its own subfolder, where the description
    // puts it.
    vntest::runProgram({"sh", "-c", "cpio --quiet -idm < \"$0\"", medium() + "/sounds.cpio"}, {}, "", ref.file("sound"));
    vntest::runProgram({"cp", "-a", medium() + "/docs", medium() + "/bin/Linux/x86/glint", ref.path()});
    auto expected = installertest::tree(ref.path());
    // The file keeps its .gz name but is installed with its content unpacked, so this entry is
    // written by hand.
    expected["notes.txt.gz"] = "file 0644 Release notes for Glint Garden 1.2: the garden can now be 12 by 12.\n";
    // The Sound pack's script opens the effect that the archive keeps to
    // its owner to every player.
    std::string& wind = expected["sound/effects/wind.snd"];
    // Makes sure that the mode really is 0600 before it is replaced. The replacement goes by
    // position: the five characters of "file " and then four digits.
    ASSERT_EQ(wind.rfind("file 0600 ", 0), 0u) << wind;
    wind.replace(5, 4, "0644");
    // Comparing whole trees also catches files that were installed but should not be there.
    EXPECT_EQ(got, expected);
    // The estimate counts the unpacked gzip file and the archives less their headers.
    EXPECT_GT(estimate, 0u);
    unsetenv("SETUP_LIBC");
    xmlFreeDoc(sample->config);
    delete_install(sample);
}

TEST_F(CopyEngine, CopyFileRulesAndChecksums)
{
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    tmp.write("maps/x.map", "map");
    symlink("x.map", tmp.file("maps/alias.map").c_str());
    // There is no white space between the elements, because the parser would turn it into text
    // nodes and the steps through children and next would no longer land on the three files
    // elements.
    xmlDocPtr doc = xmlParseDoc(reinterpret_cast<const xmlChar*>(
        "<r><files md5sum=\"1B2D71DC3F2FA5FA5DE3A6F8A6D1C0D1\">x</files><files md5sum=\"00000000000000000000000000000000\">y</files>"
        "<files process=\"cp %s %s.out\" target=\"%s.out\">z</files></r>"));
    xmlNodePtr good = xmlDocGetRootElement(doc)->children;
    char final[4096];
    // Without strip the directories are kept; with it only the base name.
    EXPECT_EQ(copy_file(info, nullptr, "maps/x.map", install.c_str(), final, 0, 0, nullptr, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(final), install + "/maps/x.map");
    EXPECT_EQ(copy_file(info, nullptr, "maps/x.map", (install + "/data").c_str(), final, 0, 1, nullptr, nullptr, nullptr), 3);
    EXPECT_EQ(std::string(final), install + "/data/x.map");
    // A symbolic link is copied as a link and not followed, so it counts 0 bytes.
    EXPECT_EQ(copy_file(info, nullptr, "maps/alias.map", install.c_str(), final, 0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(installertest::tree(install)["maps/alias.map"], "link x.map");
    // A description path is the product's choice, ".." included: it is
    // copied where it leads (here from a source that does not exist).
    EXPECT_EQ(copy_file(info, nullptr, "../escape", install.c_str(), final, 0, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(std::string(final), install + "/../escape");

    char sum[33];
    md5_compute(tmp.file("maps/x.map").c_str(), sum, 0);
    // The computed sum is turned to upper case to show that the comparison with the attribute
    // ignores case.
    std::string upper = sum;
    for (char& ch : upper)
        ch = char(toupper(ch));
    // Replaces the sum in the first element, which up to here was not the one of this file.
    xmlSetProp(good, reinterpret_cast<const xmlChar*>("md5sum"), reinterpret_cast<const xmlChar*>(upper.c_str()));
    EXPECT_EQ(copy_file(info, nullptr, "maps/x.map", (install + "/c").c_str(), final, 0, 1, good, nullptr, nullptr), 3);
    // A sum that does not match is fatal, hence the child. The message names the file by its base
    // name, as strip is on.
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        copy_file(info, nullptr, "maps/x.map", (install + "/d").c_str(), final, 0, 1, good->next, nullptr, nullptr);
    });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("File 'x.map' has an invalid checksum! Aborting."), std::string::npos) << r.out;

    file_elem* elem = nullptr;
    // The third element runs a command on the copied file. Afterwards final and the registered
    // entry name the command's output, the plain copy is gone, and the result is still the size of
    // the source, 3 bytes.
    EXPECT_EQ(copy_file(info, nullptr, "maps/x.map", (install + "/p").c_str(), final, 0, 1, good->next->next, nullptr,
                        &elem),
              3);
    EXPECT_EQ(std::string(final), install + "/p/x.map.out");
    ASSERT_NE(elem, nullptr);
    EXPECT_STREQ(elem->path, "p/x.map.out");
    EXPECT_NE(access((install + "/p/x.map").c_str(), F_OK), 0);
    xmlFreeDoc(doc);
}

TEST_F(CopyEngine, ProcessTemplatesQuoteThePathForTheirContext)
{
    // The path lands unquoted, inside double quotes or inside single
    // quotes of the template: in each case the command sees it as one word,
    // spaces, quotes and dollars included.
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    tmp.write("x.map", "map");
    // The path holds a space, both kinds of quotes and a dollar sign, so no single way of quoting
    // works in all templates.
    std::string dest = install + "/a b'c\"$d";
    // Both attributes are formats, scanned as printf would: "%%" is "%",
    // other conversions stay as written.
    const struct {
        const char* process;
        const char* target;
        const char* produced;  // below dest
        const char* holds;
    } templates[] = {
        {"cp %s %s.out", "%s.out", "x.map.out", "map"},
        {"cp \"%s\" \"%s.out\"", "%s.out", "x.map.out", "map"},
        {"cp '%s' '%s.out'", "%s.out", "x.map.out", "map"},
        {"cp \"%s\" '%s'.out", "%s.out", "x.map.out", "map"},
        {"sed 's/map/100%%/' %s > %s%%", "%s%%", "x.map%", "100%"},
        {"echo '%d %5s %ls %%s 50%' > %s.out", "%s.out", "x.map.out", "%d %5s %ls %s 50%\n"},
    };
    for (const auto& t : templates) {
        // The element is built through the library instead of being parsed from text, so that the
        // templates' quotes and ">" need no escaping in the table.
        xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
        xmlNodePtr node = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>("files"), nullptr);
        xmlDocSetRootElement(doc, node);
        xmlSetProp(node, reinterpret_cast<const xmlChar*>("process"), reinterpret_cast<const xmlChar*>(t.process));
        xmlSetProp(node, reinterpret_cast<const xmlChar*>("target"), reinterpret_cast<const xmlChar*>(t.target));
        const std::string produced = dest + "/" + t.produced;
        char final[4096];
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            long long n = copy_file(info, nullptr, "x.map", dest.c_str(), final, 0, 1, node, nullptr, nullptr);
            // final is filled in the child's memory only, so the comparison has to be made there
            // too.
            _exit(n == 3 && std::string(final) == produced ? 0 : 1);
        });
        EXPECT_EQ(r.exitCode, 0) << t.process << ": " << r.out << r.err;
        EXPECT_EQ(vntest::readFile(produced), t.holds) << t.process;
        // Only the command's output may remain; the file it was made from is removed.
        EXPECT_FALSE(vntest::pathExists(dest + "/x.map")) << t.process;
        // Most templates produce the same file name, so a leftover would let a later template pass
        // without having made anything.
        unlink(produced.c_str());
        xmlFreeDoc(doc);
    }
}

TEST_F(CopyEngine, DamagedGzipSourceIsFatal)
{
    // A gzip file on the medium that ends early or holds damaged data must
    // not be installed as a shorter file.
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    std::string text;
    // Numbers in scrambled order compress badly, so half of the packed file is still well inside
    // the data. The text has about 97800 bytes, enough for the 80000 that the archive below takes
    // from it.
    for (int i = 0; i < 20000; ++i)
        text += std::to_string(i * 7919 % 10007) + " ";
    gzFile gz = gzopen(tmp.file("whole.txt.gz").c_str(), "wb");
    gzwrite(gz, text.data(), unsigned(text.size()));
    gzclose(gz);
    std::string packed = vntest::readFile(tmp.file("whole.txt.gz"));
    std::string flipped = packed;
    // Changes one byte in the middle and leaves the length alone: the stream no longer decodes or
    // no longer fits the checksum at its end.
    flipped[packed.size() / 2] ^= 0x55;
    tmp.write("cut.txt.gz", packed.substr(0, packed.size() / 2));
    tmp.write("bad.txt.gz", flipped);
    for (const char* name : {"cut.txt.gz", "bad.txt.gz"}) {
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            char final[4096];
            copy_file(info, nullptr, name, install.c_str(), final, 0, 1, nullptr, nullptr, nullptr);
        });
        EXPECT_EQ(r.exitCode, 3) << name << ": " << r.out;
        EXPECT_NE(r.out.find(std::string("Unable to read ") + name), std::string::npos) << r.out;
    }
    // The same for a compressed archive, wherever the damage falls.
    std::string tar;
    // Forty members of 2000 bytes, so that a cut can fall into a header, into data or between
    // members.
    for (int i = 0; i < 40; ++i)
        tar += tar_member("m" + std::to_string(i), '0', text.substr(size_t(i) * 2000, 2000));
    tar += tar_end();
    gz = gzopen(tmp.file("whole.tar.gz").c_str(), "wb");
    gzwrite(gz, tar.data(), unsigned(tar.size()));
    gzclose(gz);
    packed = vntest::readFile(tmp.file("whole.tar.gz"));
    // A gzip file ends with eight bytes of checksum and length, so the last cut removes them and
    // one byte of the compressed stream. By then the members' data can already have been read, yet
    // the damage must still be noticed.
    for (size_t cut : {packed.size() / 3, packed.size() / 2, packed.size() - 9}) {
        tmp.write("cut.tar.gz", packed.substr(0, cut));
        auto r = vntest::runInChild([&] {
            log_init(LOG_WARNING);
            tar_plugin.Copy(info, tmp.file("cut.tar.gz").c_str(), install.c_str(), "", nullptr, nullptr);
        });
        EXPECT_EQ(r.exitCode, 3) << "cut at " << cut << ": " << r.out;
    }

    char final[4096];
    // The counterpart to the damaged files: the whole one is installed, and the result counts the
    // unpacked bytes.
    EXPECT_EQ(copy_file(info, nullptr, "whole.txt.gz", install.c_str(), final, 0, 1, nullptr, nullptr, nullptr),
              (long long)text.size());
    EXPECT_EQ(vntest::readFile(install + "/whole.txt.gz"), text);
}

TEST_F(CopyEngine, FullDiskIsFatal)
{
    // The disk takes the first 40000 bytes only (a limit on the size of
    // the files this process writes stands in for a full disk: the writes
    // after it fail the same way).
    ASSERT_EQ(0, chdir(tmp.path().c_str()));
    tmp.write("full", std::string(100000, 'x'));
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        // By default this signal would kill the child at the limit. Ignored, it lets write fail
        // with an error that the copy has to handle itself.
        signal(SIGXFSZ, SIG_IGN);
        // Set in the child, so the limit does not reach the test program or later tests.
        struct rlimit limit = {40000, 40000};
        setrlimit(RLIMIT_FSIZE, &limit);
        char final[4096];
        copy_file(info, nullptr, "full", install.c_str(), final, 0, 1, nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.out.find("Short write on " + install + "/full"), std::string::npos) << r.out;
}

TEST_F(CopyEngine, SizeAttributes)
{
    xmlDocPtr doc = xmlParseDoc(reinterpret_cast<const xmlChar*>(
        "<r><option size=\"2M\"/><option size=\"700M\"/><option size=\"1k\"/><option size=\"3G\"/></r>"));
    xmlNodePtr node = xmlDocGetRootElement(doc)->children;
    // The suffixes are powers of 1024 and work in either case: 2M is 2 * 1048576 = 2097152 and 1k
    // is 1024. 3G is beyond what a signed 32-bit number holds, so the size has to be computed in a
    // wider type.
    EXPECT_EQ(size_node(info, node), 2097152u);
    EXPECT_EQ(size_node(info, node->next), 734003200u);
    EXPECT_EQ(size_node(info, node->next->next), 1024u);
    EXPECT_EQ(size_node(info, node->next->next->next), 3221225472ull);
    xmlFreeDoc(doc);
    doc = xmlParseDoc(reinterpret_cast<const xmlChar*>("<r><option size=\"500\"/></r>"));
    node = xmlDocGetRootElement(doc)->children;
    auto r = vntest::runInChild([&] {
        log_init(LOG_WARNING);
        // The brackets set the size apart from the warning in the same output. A number without a
        // suffix is taken as bytes but reported as suspect.
        printf("[%llu]", size_node(info, node));
    });
    EXPECT_EQ(r.out, "Suspect size value for option option\n\n[500]");
    xmlFreeDoc(doc);
}

} // namespace
