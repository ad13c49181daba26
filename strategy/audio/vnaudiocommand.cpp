#include "vnaudiocommand.h"

namespace {

// Qt strings share their data between copies; a command may move to another
// thread in the audio process, so it keeps a detached copy of its own.
QString deepCopy(const QString& s)
{
    if (s.isNull())
        return QString();
    return QString(s.constData(), s.size());
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

VnAudioCommand::VnAudioCommand(int type_, int dataInt_, const QString& dataString1_, const QString& dataString2_)
    : type(type_), dataInt(dataInt_), dataString1(deepCopy(dataString1_)), dataString2(deepCopy(dataString2_))
{
}

VnAudioCommand::VnAudioCommand(int type_, const QString& species_, int dataInt_, const QString& dataString1_,
                               const QString& dataString2_)
    : type(type_), dataInt(dataInt_), dataString1(deepCopy(dataString1_)), dataString2(deepCopy(dataString2_)),
      species(deepCopy(species_))
{
}

QByteArray VnAudioCommand::toLine() const
{
    QByteArray line = QByteArray::number(type);
    if (species.isEmpty()) {
        line += " 0";
    } else {
        line += " 1 ";
        line += encodeField(species);
    }
    line += ' ';
    line += QByteArray::number(dataInt);
    line += ' ';
    line += encodeField(dataString1);
    line += ' ';
    line += encodeField(dataString2);
    return line;
}

QByteArray VnAudioCommand::encodeField(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    QByteArray out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        switch (c) {
        case '%':
            out += "%25";
            break;
        case ' ':
            out += "%20";
            break;
        case '\n':
            out += "%0A";
            break;
        case '\r':
            out += "%0D";
            break;
        case '\\':
            out += "%5C";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString VnAudioCommand::decodeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); i++) {
        const char c = field.at(i);
        if (c == '%' && i + 2 < field.size()) {
            const int hi = hexValue(field.at(i + 1));
            const int lo = hexValue(field.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return QString::fromLatin1(out);
}
