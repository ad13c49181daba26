#include "commandreader.h"

#include "vnaudiocommand.h"

#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

// What is left of a command line: the fields are taken off its front one by
// one, each ending at the next space. A busy game sends a line for every
// order and sound, so nothing here allocates but the strings the command
// keeps.
class LineFields
{
public:
    LineFields(const char* line, int size) : mPos(line), mEnd(line + size) {}

    bool intField(int& value);
    void stringField(QString& value);

private:
    // The length of the first field.
    int fieldLength() const
    {
        const void* space = std::memchr(mPos, ' ', size_t(mEnd - mPos));
        return space ? int(static_cast<const char*>(space) - mPos) : int(mEnd - mPos);
    }
    void dropField(int length) { mPos = length < mEnd - mPos ? mPos + length + 1 : mEnd; }
    // The messages show the rest of the line as a C string.
    const char* rest() const { return mPos; }

    const char* mPos;
    const char* mEnd;
};

// Decimal digits with an optional minus sign, short enough not to overflow:
// the value QString::toInt gives them. Anything else goes to QString::toInt
// itself (signs, white space and overflow are its rules).
bool plainInt(const char* field, int length, int& value)
{
    const bool negative = length > 0 && field[0] == '-';
    const int digits = length - (negative ? 1 : 0);
    if (digits < 1 || digits > 9)
        return false;
    int v = 0;
    for (const char* c = field + (negative ? 1 : 0); c < field + length; c++) {
        if (*c < '0' || *c > '9')
            return false;
        v = v * 10 + (*c - '0');
    }
    value = negative ? -v : v;
    return true;
}

bool LineFields::intField(int& value)
{
    const int length = fieldLength();
    if (length == 0) {
        fprintf(stderr, "Could not parse integer - command: %s\n", rest());
        return false;
    }
    bool ok = plainInt(mPos, length, value);
    if (!ok)
        value = QString::fromLatin1(mPos, length).toInt(&ok);
    if (!ok)
        fprintf(stderr, "Parsed value not an integer - command: %s\n", rest());
    dropField(length);
    return ok;
}

void LineFields::stringField(QString& value)
{
    const int length = fieldLength();
    // The client encodes the characters that would end a field or a line;
    // a field without a "%" decodes to itself. Text ends at a zero byte, as
    // for every decoded field.
    if (std::memchr(mPos, '%', size_t(length)))
        value = VnAudioCommand::decodeField(QByteArray(mPos, length));
    else
        value = QString::fromLatin1(mPos, int(strnlen(mPos, size_t(length))));
    dropField(length);
}

void handleLine(const std::string& line, const std::function<void(VnAudioCommand*)>& sink)
{
    VnAudioCommand* command = parseCommand(line.c_str(), int(line.size()));
    if (command)
        sink(command);
    else
        fprintf(stderr, "parsing error on command %s\n", line.c_str());
}

} // namespace

VnAudioCommand* parseCommand(const char* line, int size)
{
    LineFields fields(line, size);
    int type = 0;
    if (!fields.intField(type)) {
        fprintf(stderr, "Could not parse type\n");
        return nullptr;
    }
    int tag = 0;
    if (!fields.intField(tag)) {
        fprintf(stderr, "Could not parse sound/music tag\n");
        return nullptr;
    }
    QString species;
    if (tag == 1)
        fields.stringField(species);
    else if (tag != 0)
        fprintf(stderr, "Invalid sound/music tag %d\n", tag);
    int dataInt = 0;
    if (!fields.intField(dataInt)) {
        fprintf(stderr, "Could not parse dataInt\n");
        return nullptr;
    }
    QString s1;
    QString s2;
    fields.stringField(s1);
    fields.stringField(s2);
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
    std::string collected;
    collected.reserve(kMaxCommandLength + 2);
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
        const char* pos = buffer;
        const char* const end = buffer + n;
        while (pos < end) {
            const char* newline = static_cast<const char*>(std::memchr(pos, '\n', size_t(end - pos)));
            if (discarding) {
                if (!newline)
                    break;
                discarding = false;
                pos = newline + 1;
                continue;
            }
            // The length is tested before each character is taken, so a
            // line of exactly the limit is accepted; the character that
            // finds the line too long is dropped with it.
            const size_t room = size_t(kMaxCommandLength + 1) - collected.size();
            const size_t text = size_t((newline ? newline : end) - pos);
            if (text > room) {
                fprintf(stderr, "command too long\n");
                collected.clear();
                discarding = true;
                pos += room + 1;
                continue;
            }
            collected.append(pos, text);
            if (!newline)
                break;
            pos = newline + 1;
            if (collected.size() > size_t(kMaxCommandLength)) {
                fprintf(stderr, "command too long\n");
            } else {
                handleLine(collected, sink);
            }
            collected.clear();
        }
        fflush(stderr);
    }
}
