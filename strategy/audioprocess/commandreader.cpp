#include "commandreader.h"

#include "vnaudiocommand.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

QString firstField(const QString& line)
{
    const int space = line.indexOf(QLatin1Char(' '));
    return space < 0 ? line : line.left(space);
}

void dropFirstField(QString& line)
{
    const int space = line.indexOf(QLatin1Char(' '));
    if (space < 0)
        line.clear();
    else
        line.remove(0, space + 1);
}

void handleLine(const QString& line, const std::function<void(VnAudioCommand*)>& sink)
{
    VnAudioCommand* command = parseCommand(line);
    if (command)
        sink(command);
    else
        fprintf(stderr, "parsing error on command %s\n", line.toLatin1().constData());
}

} // namespace

bool parseIntField(QString& line, int& value)
{
    const QString field = firstField(line);
    if (field.isEmpty()) {
        fprintf(stderr, "Could not parse integer - command: %s\n", line.toLatin1().constData());
        return false;
    }
    bool ok = false;
    value = field.toInt(&ok);
    if (!ok)
        fprintf(stderr, "Parsed value not an integer - command: %s\n", line.toLatin1().constData());
    dropFirstField(line);
    return ok;
}

bool parseStringField(QString& line, QString& value)
{
    // The client encodes the characters that would end a field or a line.
    value = VnAudioCommand::decodeField(firstField(line).toLatin1());
    dropFirstField(line);
    return true;
}

VnAudioCommand* parseCommand(QString line)
{
    int type = 0;
    if (!parseIntField(line, type)) {
        fprintf(stderr, "Could not parse type\n");
        return nullptr;
    }
    int tag = 0;
    if (!parseIntField(line, tag)) {
        fprintf(stderr, "Could not parse sound/music tag\n");
        return nullptr;
    }
    QString species;
    if (tag == 1)
        parseStringField(line, species);
    else if (tag != 0)
        fprintf(stderr, "Invalid sound/music tag %d\n", tag);
    int dataInt = 0;
    if (!parseIntField(line, dataInt)) {
        fprintf(stderr, "Could not parse dataInt\n");
        return nullptr;
    }
    QString s1;
    QString s2;
    parseStringField(line, s1);
    parseStringField(line, s2);
    if (tag != 0)
        return new VnAudioCommand(type, species, dataInt, s1, s2);
    return new VnAudioCommand(type, dataInt, s1, s2);
}

void printCommands()
{
    printf("Valid commands:\n");
    printf("(usual format: <type> <is_sound> [<species>] <data_int> <data_string> <data_string2>)\n");
    printf("(note: <data_int> is 0 when unused. the <data_string>s can be empty, but the spaces between them are "
           "mandatory!)\n");
    printf("The quotation marks \"\" do not belong to the command. they emphasize the number of spaces only.\n");
    printf("\n");
    printf("General:\n");
    printf("\"%d 0 0  \" - Create the music object\n", CreateMusicObject);
    printf("\"%d 1 <species> 0  \" - Create a sound object for the species\n", CreateSoundObject);
    printf("\"%d 0 0  \" - Disable music\n", EnableMusic);
    printf("\"%d 0 1  \" - Enable music\n", EnableMusic);
    printf("\"%d 0 0  \" - Disable sound\n", EnableSound);
    printf("\"%d 0 1  \" - Enable sound\n", EnableSound);
    printf("\n");
    printf("Music:\n");
    printf("\"%d 0 0  \"       - Start playing music\n", StartMusic);
    printf("\"%d 0 0  \"       - Stop playing music\n", StopMusic);
    printf("\"%d 0 0  \"       - Clear music list (playlist)\n", ClearMusicList);
    printf("\"%d 0 0 <file> \" - Add file to music list\n", AddToMusicList);
    printf("\"%d 0 0  \"       - Start looping list\n", StartMusicLoop);
    printf("\n");
    printf("Sound:\n");
    printf("\"%d 1 <species> 0 <name> \" - Play a unit sound\n", PlaySound);
    printf("\"%d 1 <species> <id>  \" - Play a general sound\n", PlaySound);
    printf("\"%d 1 <species> 0 <name> <file>\" - Add a unit sound\n", AddUnitSound);
    printf("\"%d 1 <species> <id>  <file>\" - Add a general sound\n", AddGeneralSound);
    printf("\n");
}

int readCommands(int fd, const std::function<void(VnAudioCommand*)>& sink)
{
    QString collected;
    // After an overlong line the rest of it, through its line feed, is
    // dropped rather than read as a command of its own.
    bool discarding = false;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return errno;
        }
        if (n == 0)
            return 0; // end of input; an unfinished line is no command
        for (ssize_t i = 0; i < n; i++) {
            const char c = buffer[i];
            if (discarding) {
                if (c == '\n')
                    discarding = false;
                continue;
            }
            // The length is tested before each character is taken, so a
            // line of exactly the limit is accepted.
            if (collected.size() > kMaxCommandLength) {
                fprintf(stderr, "command too long\n");
                collected.clear();
                if (c != '\n')
                    discarding = true;
                continue;
            }
            if (c == '\n') {
                const QString line = collected;
                collected.clear();
                handleLine(line, sink);
            } else {
                collected.append(QChar(uchar(c)));
            }
        }
        fflush(stderr);
    }
}
