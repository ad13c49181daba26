// A file in an outfit plug-in's place, checked as the loader checks it
// before dlopen. With VNFUZZ_SEEDS set, writes the seeds instead: a small
// good plug-in whole and cut at several lengths, and with single header
// fields changed.
#include "elfcheck.h"

#include "fuzzsupport.h"
#include "harness/tempdir.h"

#include <cstdlib>
#include <cstring>
#include <elf.h>
#include <link.h>

namespace {

void write_seeds()
{
    const std::string good = vntest::readFile(NYXAL_SEED_PLUGIN);
    if (good.size() < sizeof(ElfW(Ehdr)))
        std::abort();
    ElfW(Ehdr) header;
    std::memcpy(&header, good.data(), sizeof header);
    vnfuzz::writeSeed("whole.so", good);
    const struct {
        const char* name;
        size_t length;
    } cuts[] = {
        {"cut-in-ident.so", 10},
        {"cut-in-header.so", 40},
        {"header-only.so", sizeof header},
        {"one-program-header.so", header.e_phoff + header.e_phentsize},
        {"cut-1000.so", 1000},
        {"cut-half.so", good.size() / 2},
        {"cut-before-sections.so", header.e_shoff},
        {"cut-last-byte.so", good.size() - 1},
    };
    for (const auto& cut : cuts)
        vnfuzz::writeSeed(cut.name, good.substr(0, cut.length));
    // The changed headers keep their program headers and the start of the
    // first segment, so a reader that passes the field meets the rest.
    auto changed = [&](const char* name, void (*change)(ElfW(Ehdr)&)) {
        ElfW(Ehdr) h = header;
        change(h);
        std::string bytes = good.substr(0, 1000);
        bytes.replace(0, sizeof h, reinterpret_cast<const char*>(&h), sizeof h);
        vnfuzz::writeSeed(name, bytes);
    };
    changed("class32.so", [](ElfW(Ehdr)& h) { h.e_ident[EI_CLASS] = ELFCLASS32; });
    changed("machine.so", [](ElfW(Ehdr)& h) { h.e_machine = EM_S390; });
    changed("executable.so", [](ElfW(Ehdr)& h) { h.e_type = ET_EXEC; });
    changed("many-sections.so", [](ElfW(Ehdr)& h) { h.e_shnum = 0; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!vnfuzz::seedFolder().empty()) {
        write_seeds();
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = vnfuzz::writeInput("plugin.so", data, size);
    plugin_file_fault(path.c_str());
    return 0;
}
