// The audio process's command reader (readCommands: the input cut into
// lines and each parsed into a command) over 200,000 command lines in a
// file, beside a plain getline + strtol loop parsing the same fields of the
// same lines, in the same process. The two take turns at going first over
// the rounds and the medians count; both must read the same commands.
#include "benchutil.h"
#include "commandreader.h"
#include "vnaudiocommand.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

struct Tally {
    long commands = 0;
    long numbers = 0; // the sum of every type and number
    std::string last; // the last command's species and strings
    std::string fields[3];

    bool operator==(const Tally& o) const { return commands == o.commands && numbers == o.numbers && last == o.last; }
};

std::ostream& operator<<(std::ostream& out, const Tally& t)
{
    return out << t.commands << " commands, numbers " << t.numbers << ", last '" << t.last << "'";
}

// Takes the field up to the next space off the line.
std::string field(const char*& p)
{
    const char* start = p;
    while (*p && *p != ' ')
        p++;
    std::string out(start, size_t(p - start));
    if (*p == ' ')
        p++;
    return out;
}

// The line's fields as the reader takes them: type, tag, the species when
// the tag is 1, a number and two strings.
bool parsePlain(const std::string& line, Tally* t)
{
    const char* p = line.c_str();
    char* end = nullptr;
    const long type = std::strtol(p, &end, 10);
    if (end == p || (*end != ' ' && *end))
        return false;
    p = *end ? end + 1 : end;
    const long tag = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = *end ? end + 1 : end;
    std::string species = tag == 1 ? field(p) : std::string();
    const long number = std::strtol(p, &end, 10);
    if (end == p)
        return false;
    p = *end ? end + 1 : end;
    std::string s1 = field(p);
    std::string s2 = field(p);
    t->commands++;
    t->numbers += type + number;
    t->fields[0] = std::move(species);
    t->fields[1] = std::move(s1);
    t->fields[2] = std::move(s2);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int lines = 200000;
    const std::string dir = bench::scratch_dir("vnbenchaudio");
    const std::string input = dir + "/commands";
    {
        std::ofstream out(input);
        for (int i = 0; i < lines; i++)
            out << "50 1 /no/such/species/ " << (i % 1000) - 1 << " order_move" << (i % 7) << " \n";
    }

    Tally ours, plain;
    const bench::Medians m = bench::compare(
        [&] {
            ours = Tally();
            VnAudioCommand* last = nullptr;
            const int fd = open(input.c_str(), O_RDONLY);
            const int error = readCommands(fd, [&](VnAudioCommand* c) {
                ours.commands++;
                ours.numbers += c->type + c->dataInt;
                delete last;
                last = c;
            });
            close(fd);
            if (last)
                ours.last = (last->species + "|" + last->dataString1 + "|" + last->dataString2).toStdString();
            delete last;
            bench::check(error == 0, "the reader failed: %s", std::strerror(error));
        },
        [&] {
            plain = Tally();
            std::ifstream in(input);
            std::string line;
            while (std::getline(in, line))
                parsePlain(line, &plain);
            plain.last = plain.fields[0] + "|" + plain.fields[1] + "|" + plain.fields[2];
        },
        7);
    bench::check_equal("commands read", ours, plain);
    bench::check_equal("commands", ours.commands, long(lines));
    bench::remove_tree(dir);
    std::printf("%d command lines from a file, median of 7 rounds, order alternated\n", lines);
    std::printf("getline + strtol loop           %8.1f ms\n", m.reference * 1e3);
    std::printf("readCommands                    %8.1f ms\n", m.ours * 1e3);
    bench::ratio("reader_vs_parse_loop", m.ratio(), "<=", 3);
    return bench::status();
}
