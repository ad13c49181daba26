#pragma once
// What kind of system the installer and the product database run on.

enum distribution {
    DISTRO_NONE = 0,
    DISTRO_REDHAT,
    DISTRO_MANDRAKE,
    DISTRO_SUSE,
    DISTRO_DEBIAN,
    DISTRO_SLACKWARE,
    DISTRO_CALDERA,
    DISTRO_LINUXPPC,
    DISTRO_YELLOWDOG,
    DISTRO_TURBO,
    DISTRO_FREEBSD,
    DISTRO_SOLARIS,
    DISTRO_HPUX,
    DISTRO_IRIX,
    DISTRO_SCO,
    DISTRO_AIX,
    NUM_DISTRIBUTIONS
};

extern const char* const distribution_symbol[NUM_DISTRIBUTIONS];
extern const char* const distribution_name[NUM_DISTRIBUTIONS];

const char* detect_arch();
const char* detect_os();
const char* detect_libc();
const char* detect_home();
distribution detect_distro(int* maj_ver, int* min_ver);
void find_version(const char* file, int* maj, int* min);
int find_string(const char* file, const char* text);

// Test seams: the home directory cache (null forgets it), and the folder the
// distribution and C library files are looked up in ("" is the real root).
void detect_set_home(const char* home);
void detect_set_root(const char* root);
