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

// The codes the writer makes, and the characters they stand for. Any other
// "%" in a field is the character itself: a file may be named a%41.wav.
const struct {
    char code[3];
    char character;
} escapes[] = {
    { "25", '%' }, { "20", ' ' }, { "0A", '\n' }, { "0D", '\r' }, { "5C", '\\' },
};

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
        const char* code = nullptr;
        for (const auto& e : escapes) {
            if (c == e.character)
                code = e.code;
        }
        if (code)
            out += '%' + QByteArray(code);
        else
            out += c;
    }
    return out;
}

QString VnAudioCommand::decodeField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); i++) {
        const char c = field.at(i);
        char decoded = 0;
        if (c == '%' && i + 2 < field.size()) {
            for (const auto& e : escapes) {
                if (field.at(i + 1) == e.code[0] && field.at(i + 2) == e.code[1])
                    decoded = e.character;
            }
        }
        if (decoded) {
            out += decoded;
            i += 2;
        } else {
            out += c;
        }
    }
    return QString::fromLatin1(out);
}
