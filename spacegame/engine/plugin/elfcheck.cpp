// Reads a plug-in file's ELF header, program headers and section header
// table bounds, and checks them as the dynamic loader would rely on them.
#include "elfcheck.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

#if __SIZEOF_POINTER__ == 8
constexpr unsigned char kClass = ELFCLASS64;
#else
constexpr unsigned char kClass = ELFCLASS32;
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kByteOrder = ELFDATA2LSB;
#else
constexpr unsigned char kByteOrder = ELFDATA2MSB;
#endif

// The machine this program runs on; EM_NONE where it is not listed here,
// and then the machine is left to the loader.
#if defined(__x86_64__)
constexpr int kMachine = EM_X86_64;
#elif defined(__i386__)
constexpr int kMachine = EM_386;
#elif defined(__aarch64__)
constexpr int kMachine = EM_AARCH64;
#elif defined(__arm__)
constexpr int kMachine = EM_ARM;
#elif defined(__riscv)
constexpr int kMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr int kMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr int kMachine = EM_S390;
#else
constexpr int kMachine = EM_NONE;
#endif

class file_descriptor {
public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    ~file_descriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads exactly size bytes at offset; false on a short read or an error.
bool read_at(int fd, void* buffer, size_t size, uint64_t offset)
{
    char* p = static_cast<char*>(buffer);
    while (size > 0) {
        ssize_t n = pread(fd, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// The end of a table of count entries of entry_size bytes at offset, or
// UINT64_MAX when it lies beyond any file.
uint64_t table_end(uint64_t offset, uint64_t count, uint64_t entry_size)
{
    uint64_t end = 0;
    if (__builtin_mul_overflow(count, entry_size, &end) || __builtin_add_overflow(end, offset, &end))
        return UINT64_MAX;
    return end;
}

std::string number(uint64_t n) { return std::to_string(n); }

std::string class_name(unsigned char elf_class)
{
    if (elf_class == ELFCLASS32)
        return "32-bit";
    if (elf_class == ELFCLASS64)
        return "64-bit";
    return "class " + number(elf_class);
}

std::string too_short(uint64_t size, uint64_t needed)
{
    if (needed == UINT64_MAX)
        return "the file's ELF headers describe parts beyond any file (the file is " + number(size) + " bytes)";
    return "the file is " + number(size) + " bytes, shorter than the " + number(needed) +
           " bytes its ELF headers describe";
}

} // namespace

std::string plugin_file_fault(const char* path)
{
    // Non-blocking, so a named pipe in the plug-in's place cannot stall the
    // start-up here; it is refused below as no regular file.
    file_descriptor file(open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0)
        return std::string();
    struct stat st;
    if (fstat(file.get(), &st) != 0)
        return std::string();
    if (!S_ISREG(st.st_mode))
        return "not a regular file";
    const uint64_t size = static_cast<uint64_t>(st.st_size);

    ElfW(Ehdr) header;
    std::memset(&header, 0, sizeof header);
    if (size < SELFMAG || !read_at(file.get(), header.e_ident, SELFMAG, 0) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return "not an ELF file";
    if (size < EI_NIDENT || !read_at(file.get(), header.e_ident, EI_NIDENT, 0))
        return too_short(size, sizeof header);
    if (header.e_ident[EI_CLASS] != kClass)
        return "a " + class_name(header.e_ident[EI_CLASS]) + " ELF file; this program is " + class_name(kClass);
    if (header.e_ident[EI_DATA] != kByteOrder)
        return "an ELF file of another byte order";
    if (header.e_ident[EI_VERSION] != EV_CURRENT)
        return "an ELF file of version " + number(header.e_ident[EI_VERSION]);
    if (header.e_ident[EI_OSABI] != ELFOSABI_SYSV && header.e_ident[EI_OSABI] != ELFOSABI_GNU)
        return "an ELF file for another system (OS ABI " + number(header.e_ident[EI_OSABI]) + ")";
    if (size < sizeof header || !read_at(file.get(), &header, sizeof header, 0))
        return too_short(size, sizeof header);
    if (header.e_version != EV_CURRENT)
        return "an ELF file of version " + number(header.e_version);
    if (kMachine != EM_NONE && header.e_machine != kMachine)
        return "built for another machine (ELF machine " + number(header.e_machine) + ")";
    if (header.e_type != ET_DYN)
        return "not a shared object (ELF type " + number(header.e_type) + ")";
    if (header.e_phentsize != sizeof(ElfW(Phdr)))
        return "program headers of " + number(header.e_phentsize) + " bytes, not " + number(sizeof(ElfW(Phdr)));
    if (header.e_phnum == 0)
        return "no program headers";

    // Every part the headers place in the file must lie within it: the two
    // header tables and the file part of each segment.
    uint64_t needed = table_end(header.e_phoff, header.e_phnum, header.e_phentsize);
    if (needed > size)
        return too_short(size, needed);
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!read_at(file.get(), segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return too_short(size, needed);
    bool loadable = false;
    for (const ElfW(Phdr)& segment : segments) {
        loadable = loadable || segment.p_type == PT_LOAD;
        uint64_t end = table_end(segment.p_offset, 1, segment.p_filesz);
        if (end > needed)
            needed = end;
    }
    if (header.e_shoff != 0) {
        uint64_t sections = header.e_shnum;
        // More sections than the header's field holds: the count is the
        // first section header's size field.
        if (sections == 0) {
            ElfW(Shdr) first;
            uint64_t first_end = table_end(header.e_shoff, 1, sizeof first);
            if (first_end > size || !read_at(file.get(), &first, sizeof first, header.e_shoff))
                return too_short(size, first_end);
            sections = first.sh_size;
        }
        uint64_t end = table_end(header.e_shoff, sections, header.e_shentsize);
        if (end > needed)
            needed = end;
    }
    if (needed > size)
        return too_short(size, needed);
    if (!loadable)
        return "no loadable segments";
    return std::string();
}
