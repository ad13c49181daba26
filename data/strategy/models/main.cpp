// vnmodelgen <dir> [--broken <dir>] [--large <file> <faces>] [--grid <file> <faces>] [--fixtures <dir>]
//            [--animated <file> <bones> <frames> <keys>] [--large-file <file> <megabytes>] [--lit <file>]
//            [--many <file> nodes|nested|meshes|materials <count>]
#include "vnmodelgen.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Turns the command line into calls of the vnmodelgen writers. The sample and unit models are
// written into the first argument's folder on every valid start, before the options are read; each
// option then runs its writer at once, in the order given. A failed writer does not stop the later
// ones but makes the exit code 1, while an argument that isn't understood ends the run at once
// with 2, leaving the files already written.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s <dir> [--broken <dir>] [--large <file> <faces>] [--grid <file> <faces>] [--fixtures <dir>]\n"
                     "       [--animated <file> <bones> <frames> <keys>] [--large-file <file> <megabytes>] [--lit <file>]\n"
                     "       [--many <file> nodes|nested|meshes|materials <count>]\n",
                     argv[0]);
        return 2;
    }
    bool ok = vnmodelgen::writeSampleModels(argv[1]);
    // The call stands before && ok so that it still runs after an earlier failure; the other way
    // round it would be skipped.
    ok = vnmodelgen::writeUnitModels(argv[1]) && ok;
    for (int i = 2; i < argc; i++) {
        const std::string arg = argv[i];
        // The bound makes sure the option's values exist. An option with too few of them matches
        // no branch and is reported as unknown.
        if (arg == "--broken" && i + 1 < argc) {
            ok = vnmodelgen::writeBrokenModels(argv[++i]) && ok;
        } else if (arg == "--large" && i + 2 < argc) {
            // The path is taken in a statement of its own because two increments of i within one
            // call's arguments would have no defined order.
            const char* path = argv[++i];
            ok = vnmodelgen::writeLargeModel(path, std::atoi(argv[++i])) && ok;
        } else if (arg == "--grid" && i + 2 < argc) {
            const char* path = argv[++i];
            ok = vnmodelgen::writeGridModel(path, std::atoi(argv[++i])) && ok;
        } else if (arg == "--fixtures" && i + 1 < argc) {
            ok = vnmodelgen::writeLoaderFixtures(argv[++i]) && ok;
        } else if (arg == "--animated" && i + 4 < argc) {
            const char* path = argv[++i];
            const int bones = std::atoi(argv[++i]);
            const int frames = std::atoi(argv[++i]);
            ok = vnmodelgen::writeAnimatedModel(path, bones, frames, std::atoi(argv[++i])) && ok;
        } else if (arg == "--large-file" && i + 2 < argc) {
            const char* path = argv[++i];
            // Shifting by 20 turns megabytes into bytes: 3 becomes 3145728. atoll gives a 64-bit
            // value, so sizes of 2048 and more fit.
            ok = vnmodelgen::writeLargeFileModel(path, std::atoll(argv[++i]) << 20) && ok;
        } else if (arg == "--lit" && i + 1 < argc) {
            ok = vnmodelgen::writeLitModel(argv[++i]) && ok;
        } else if (arg == "--many" && i + 3 < argc) {
            const struct {
                const char* name;
                vnmodelgen::Many many;
            } kinds[] = { { "nodes", vnmodelgen::Many::Nodes }, { "nested", vnmodelgen::Many::NestedNodes },
                          { "meshes", vnmodelgen::Many::Meshes }, { "materials", vnmodelgen::Many::Materials } };
            const char* path = argv[++i];
            const std::string kind = argv[++i];
            const int count = std::atoi(argv[++i]);
            bool known = false;
            for (const auto& k : kinds) {
                if (kind == k.name) {
                    known = true;
                    ok = vnmodelgen::writeManyModel(path, k.many, count) && ok;
                }
            }
            if (!known) {
                std::fprintf(stderr, "unknown kind of part %s\n", kind.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    return ok ? 0 : 1;
}
