#include "detect.h"

#include "harness/tempdir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

struct EnvGuard {
    std::string name;
    std::string old;
    bool had;
    EnvGuard(const char* n, const char* value) : name(n)
    {
        const char* o = std::getenv(n);
        had = o != nullptr;
        old = o ? o : "";
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~EnvGuard()
    {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(Detect, ArchFromEnvironment)
{
    {
        EnvGuard g("SETUP_ARCH", "ppc");
        EXPECT_STREQ(detect_arch(), "ppc");
    }
    EnvGuard g("SETUP_ARCH", nullptr);
    EXPECT_STREQ(detect_arch(), "x86");
}

TEST(Detect, OsIsLinux) { EXPECT_STREQ(detect_os(), "Linux"); }

TEST(Detect, LibcProbes)
{
    vntest::TempDir root;
    detect_set_root(root.path().c_str());
    {
        EnvGuard g("SETUP_LIBC", "anything at all");
        EXPECT_STREQ(detect_libc(), "anything at all");
    }
    EnvGuard g("SETUP_LIBC", nullptr);
    EXPECT_STREQ(detect_libc(), "libc5");
    // A multiarch system keeps it in a folder named for the machine; the
    // classic places still come first.
    root.write("usr/lib/x86_64-linux-gnu/libc.so.6", std::string("\x7f" "ELF\0\0GLIBC_2.0\0", 15));
    EXPECT_STREQ(detect_libc(), "glibc-2.0");
    root.write("lib/x86_64-linux-gnu/libc.so.6", std::string("\x7f" "ELF\0\0GLIBC_2.36\0GLIBC_2.17\0", 28));
    EXPECT_STREQ(detect_libc(), "glibc-2.1");
    root.write("lib/libc.so.6.1", std::string("\x7f" "ELF\0\0GLIBC_2.1.3\0", 18));
    EXPECT_STREQ(detect_libc(), "glibc-2.1");
    root.write("lib/libc.so.6", std::string("\x7f" "ELF\0\0GLIBC_2.0\0", 15));
    EXPECT_STREQ(detect_libc(), "glibc-2.0");
    detect_set_root(nullptr);
    // This machine: a Debian system with its C library in the multiarch
    // folder has GLIBC_2.1 symbol versions.
    if (access("/lib/libc.so.6", F_OK) != 0 && access("/lib/x86_64-linux-gnu/libc.so.6", F_OK) == 0) {
        EXPECT_STREQ(detect_libc(), "glibc-2.1");
    }
}

struct DistroCase {
    std::vector<std::pair<std::string, std::string>> files;
    distribution expected;
    int maj, min;
};

TEST(Detect, DistributionTable)
{
    const DistroCase cases[] = {
        {{}, DISTRO_NONE, -1, -1},
        {{{"etc/debian_version", "2.2\n"}}, DISTRO_DEBIAN, 2, 2},
        {{{"etc/debian_version", "12.4\n"}}, DISTRO_DEBIAN, 12, 4},
        {{{"etc/redhat-release", "\n  \nRed Hat Linux release 6.2 (Zoot)\n"}}, DISTRO_REDHAT, 6, 2},
        {{{"etc/redhat-release", "no digits here\n7.1\n"}}, DISTRO_REDHAT, 0, 0},
        {{{"etc/redhat-release", "Release 7\n"}}, DISTRO_REDHAT, 7, 0},
        {{{"etc/mandrake-release", "Mandrake 8.1\n"}, {"etc/redhat-release", "6.2\n"}},
         DISTRO_MANDRAKE, 8, 1},
        {{{"etc/issue", "Welcome\nOpenLinux 2.4 here\n"}}, DISTRO_CALDERA, 0, 0},
    };
    for (const DistroCase& c : cases) {
        vntest::TempDir root;
        for (const auto& f : c.files)
            root.write(f.first, f.second);
        detect_set_root(root.path().c_str());
        int maj = -1, min = -1;
        EXPECT_EQ(c.expected, detect_distro(&maj, &min));
        EXPECT_EQ(c.maj, maj);
        EXPECT_EQ(c.min, min);
    }
    detect_set_root(nullptr);
}

TEST(Detect, FindStringAndVersion)
{
    vntest::TempDir dir;
    dir.write("f", "first line\nsecond OpenLinux line\n");
    EXPECT_EQ(1, find_string(dir.file("f").c_str(), "OpenLinux"));
    EXPECT_EQ(0, find_string(dir.file("f").c_str(), "Nothing"));
    EXPECT_EQ(0, find_string(dir.file("missing").c_str(), "x"));
    int maj = 5, min = 5;
    find_version(dir.file("missing").c_str(), &maj, &min);
    EXPECT_EQ(0, maj);
    EXPECT_EQ(0, min);
}

TEST(Detect, HomeIsCachedAndOverridable)
{
    detect_set_home("/some/where");
    EXPECT_STREQ(detect_home(), "/some/where");
    detect_set_home(nullptr);
    std::string first = detect_home();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, detect_home());
}

} // namespace
