#pragma once
// Data streams with the byte layout the game's files and network data use:
// big-endian numbers, floats as 4 bytes, strings as a 32-bit byte length and
// UTF-16. Every stream whose bytes are fixed is made here.
#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

namespace VnStream {

inline void setup(QDataStream& stream)
{
    stream.setVersion(QDataStream::Qt_3_3);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
}

} // namespace VnStream

class VnDataStream : public QDataStream
{
public:
    VnDataStream() { VnStream::setup(*this); }
    explicit VnDataStream(QIODevice* device) : QDataStream(device) { VnStream::setup(*this); }
    VnDataStream(QByteArray* bytes, QIODevice::OpenMode mode) : QDataStream(bytes, mode) { VnStream::setup(*this); }
    explicit VnDataStream(const QByteArray& bytes) : QDataStream(bytes) { VnStream::setup(*this); }
};
