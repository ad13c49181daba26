/*
 * Answers questions about the host from environment variables, uname, the password database and a
 * few well-known files. Release and C library files are looked up below file_root, which
 * detect_set_root changes; detect_distro and detect_libc share it through rooted(). The home
 * directory is worked out once and cached, while the other answers are found anew on each call.
 * Failures give a fallback value rather than an error.
 */
#include "detect.h"

#include <glob.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Indexed by the distribution enum, as is distribution_name below, so the order of both must
// follow the enum: a new entry goes at the same position in all three.
const char* const distribution_symbol[NUM_DISTRIBUTIONS] = {
    "none", "redhat", "mandrake", "suse", "debian", "slackware", "caldera", "linuxppc",
    "yellowdog", "turbo", "freebsd", "solaris", "hpux", "irix", "sco", "aix"};

const char* const distribution_name[NUM_DISTRIBUTIONS] = {
    "N/A", "RedHat Linux (or similar)", "Mandrake Linux", "SuSE Linux",
    "Debian GNU/Linux (or similar)", "Slackware", "Caldera OpenLinux", "Linux/PPC",
    "Yellow Dog Linux", "TurboLinux", "FreeBSD", "Sun Solaris", "HP-UX", "SGI IRIX",
    "SCO UnixWare/OpenServer", "IBM AIX"};

namespace {

const char* const libclist[] = {"/lib/libc.so.6", "/lib/libc.so.6.1", nullptr};
// Where a multiarch system keeps the C library instead: a folder named for
// the machine and system, such as /lib/x86_64-linux-gnu.
const char* const multiarch_libc[] = {"/lib/*-linux-*/libc.so.6", "/usr/lib/*-linux-*/libc.so.6", nullptr};

// Kept apart from home_dir because an empty home is a valid cached answer too.
bool home_known = false;
std::string home_dir;
// Put straight before an absolute path, so it carries no trailing slash: "/tmp/r" and "/etc/issue"
// give "/tmp/r/etc/issue".
std::string file_root;

std::string rooted(const char* path) { return file_root + path; }

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// The C library file the detection looks at: the first of the classic
// places, else the first multiarch one; empty when there is none.
std::string libc_file()
{
    for (int i = 0; libclist[i]; ++i) {
        std::string path = rooted(libclist[i]);
        if (exists(path))
            return path;
    }
    for (int i = 0; multiarch_libc[i]; ++i) {
        glob_t g;
        std::string found;
        // glob sorts its matches, so with several machine folders the alphabetically first is
        // taken. It is copied because globfree releases the list.
        if (glob(rooted(multiarch_libc[i]).c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0)
            found = g.gl_pathv[0];
        globfree(&g);
        if (!found.empty())
            return found;
    }
    return std::string();
}

// Whether a (binary) file holds the text anywhere; pieces overlap so that a
// match across a read boundary is found too.
bool file_contains(const std::string& path, const char* text)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    const size_t tlen = std::strlen(text);
    std::string window;
    char buf[65536];
    size_t n;
    bool found = false;
    while (!found && (n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        window.append(buf, n);
        found = window.find(text) != std::string::npos;
        // Only the last tlen bytes stay. For the nine characters of "GLIBC_2.1", a block ending in
        // "GLIBC_" is still there when the next one begins with "2.1", and the window never
        // outgrows one block plus nine bytes.
        if (window.size() > tlen)
            window.erase(0, window.size() - tlen);
    }
    std::fclose(f);
    return found;
}

} // namespace

void detect_set_home(const char* home)
{
    home_known = home != nullptr;
    home_dir = home ? home : "";
}

void detect_set_root(const char* root) { file_root = root ? root : ""; }

const char* detect_arch()
{
    const char* arch = std::getenv("SETUP_ARCH");
    return arch ? arch : "x86";
}

const char* detect_os()
{
    // Static, since the caller receives a pointer into it.
    static struct utsname name;
    if (uname(&name) < 0)
        return "Linux";
    if (std::strcmp(name.sysname, "OpenUNIX") == 0)
        return "SCO_SV";
    return name.sysname;
}

// SETUP_LIBC overrides the lookup. No libc.so.6 at all means libc5; otherwise the version text
// inside the library decides. It is a plain substring match, so a library naming GLIBC_2.17 also
// gives "glibc-2.1".
const char* detect_libc()
{
    const char* libc = std::getenv("SETUP_LIBC");
    if (libc)
        return libc;
    std::string path = libc_file();
    if (path.empty())
        return "libc5";
    // Looked up in-process rather than through a shell command line.
    return file_contains(path, "GLIBC_2.1") ? "glibc-2.1" : "glibc-2.0";
}

// Asks the password database for the effective user first, then HOME, and settles for an empty
// string. The pointer holds until detect_set_home changes the cached string.
const char* detect_home()
{
    if (!home_known) {
        struct passwd* pw = getpwuid(geteuid());
        if (pw && pw->pw_dir)
            home_dir = pw->pw_dir;
        else if (const char* env = std::getenv("HOME"))
            home_dir = env;
        else
            home_dir.clear();
        home_known = true;
    }
    return home_dir.c_str();
}

// Reads the first number pair on the first line that is not blank: "release 7.2" gives 7 and 2, a
// lone "8" gives 8 and 0. Without a digit on that line, or without the file, both stay 0.
void find_version(const char* file, int* maj, int* min)
{
    *maj = 0;
    *min = 0;
    FILE* f = std::fopen(file, "r");
    if (!f)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        const char* p = line;
        while (*p && std::isspace((unsigned char)*p))
            ++p;
        if (!*p)
            continue;
        while (*p && !std::isdigit((unsigned char)*p))
            ++p;
        if (*p)
            std::sscanf(p, "%d.%d", maj, min);
        break;
    }
    std::fclose(f);
}

int find_string(const char* file, const char* text)
{
    FILE* f = std::fopen(file, "r");
    if (!f)
        return 0;
    char line[256];
    int found = 0;
    while (!found && std::fgets(line, sizeof line, f))
        found = std::strstr(line, text) != nullptr;
    std::fclose(f);
    return found;
}

// The first file present wins, so the order matters: Red Hat derivatives may carry
// /etc/redhat-release as well and must be tried before it. With DISTRO_NONE the two version
// numbers are left unwritten.
distribution detect_distro(int* maj_ver, int* min_ver)
{
    static const struct {
        const char* file;
        distribution distro;
    } files[] = {
        {"/etc/mandrake-release", DISTRO_MANDRAKE},   {"/etc/SuSE-release", DISTRO_SUSE},
        {"/etc/yellowdog-release", DISTRO_YELLOWDOG}, {"/etc/turbolinux-release", DISTRO_TURBO},
        {"/etc/redhat-release", DISTRO_REDHAT},       {"/etc/debian_version", DISTRO_DEBIAN},
        {"/etc/slackware-version", DISTRO_SLACKWARE},
    };
    for (const auto& entry : files) {
        std::string path = rooted(entry.file);
        if (exists(path)) {
            find_version(path.c_str(), maj_ver, min_ver);
            return entry.distro;
        }
    }
    std::string issue = rooted("/etc/issue");
    if (find_string(issue.c_str(), "OpenLinux")) {
        find_version(issue.c_str(), maj_ver, min_ver);
        return DISTRO_CALDERA;
    }
    return DISTRO_NONE;
}
