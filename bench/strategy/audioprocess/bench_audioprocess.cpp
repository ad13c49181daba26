// The audio process's command reader against `wc -l` on the same kind of
// pipe: 200,000 lines for a species that has no sound object, so every line
// is read, parsed, queued and dropped.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double runMs(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main()
{
    const int lines = 200000;
    char dir[] = "/tmp/vnbenchaudioXXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string input = std::string(dir) + "/commands";
    FILE* f = std::fopen(input.c_str(), "w");
    if (!f)
        return 1;
    for (int i = 0; i < lines; i++)
        std::fprintf(f, "50 1 /no/such/species/ -1 order_move \n");
    std::fclose(f);

    const std::string env = "SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=" + std::string(dir) + " ";
    const double wc = runMs("cat '" + input + "' | wc -l > /dev/null");
    const double reader = runMs("cat '" + input + "' | " + env + "'" VN_AUDIOPROCESS "' 2>/dev/null");
    std::printf("%d command lines through a pipe\n", lines);
    std::printf("wc -l                           %8.1f ms\n", wc);
    std::printf("vornaaudioprocess               %8.1f ms\n", reader);
    std::printf("ratio reader_vs_wc %.2f goal <= 20\n", reader / wc);
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());
    return 0;
}
