#pragma once
// A bit array as plain text that can stand inside an XML element: a size
// prefix and one byte per bit, six bits per character over a fixed
// 64-character alphabet, with a line break after every 64 characters.
#include <QBitArray>
#include <QByteArray>
#include <QString>

class VnBinCoder
{
public:
    static QString bitArrayToString(const QBitArray& bits);
    // Reads a text back. A size prefix beyond the cells of the largest map
    // (a damaged or hostile save) gives an empty array and an error; data
    // shorter than the prefix announces gives clear bits at the end.
    static QBitArray toBinary(const QString& text);

    // The byte coding both directions are built from.
    static QString encodeBytes(const QByteArray& bytes);
    static QByteArray decodeBytes(const QString& text, int start, unsigned int count);
};
