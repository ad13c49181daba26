#pragma once
// One command of the audio client for the audio process. The client writes
// it as one Latin-1 text line; the process reads the line back into a
// record. Both programs compile this file, so the line format lives here once.
#include <QByteArray>
#include <QString>

enum VnAudioCommandType {
    CreateMusicObject = 0,
    CreateSoundObject = 1,
    EnableMusic = 2,
    EnableSound = 3,
    StartMusic = 10,
    StopMusic = 11,
    ClearMusicList = 12,
    AddToMusicList = 13,
    StartMusicLoop = 14,
    PlaySound = 50,
    AddUnitSound = 51,
    AddGeneralSound = 52
};

class VnAudioCommand
{
public:
    VnAudioCommand(int type, int dataInt, const QString& dataString1, const QString& dataString2);
    VnAudioCommand(int type, const QString& species, int dataInt, const QString& dataString1,
                   const QString& dataString2);

    // The line without its line feed: "type tag [species] dataInt s1 s2".
    QByteArray toLine() const;

    // String fields end at the next space, so the characters that would end
    // a field or a line travel percent-encoded: "%", space, line feed,
    // carriage return and backslash. Everything else is written as it is,
    // which keeps plain paths and names byte for byte unchanged.
    static QByteArray encodeField(const QString& text);
    // The reverse; a "%" not followed by two hex digits stays a "%".
    static QString decodeField(const QByteArray& field);

    int type;
    int dataInt;
    QString dataString1;
    QString dataString2;
    QString species;
};
