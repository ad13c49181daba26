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

// Network properties of long, unsigned long and char values travel in the
// 32-bit and 8-bit forms the game's peers use; Qt has no operators of its own
// for these types (and would widen a char to 4 bytes).
inline QDataStream& operator<<(QDataStream& s, long v)
{
    return s << qint32(v);
}
inline QDataStream& operator>>(QDataStream& s, long& v)
{
    qint32 x = 0;
    s >> x;
    v = x;
    return s;
}
inline QDataStream& operator<<(QDataStream& s, unsigned long v)
{
    return s << quint32(v);
}
inline QDataStream& operator>>(QDataStream& s, unsigned long& v)
{
    quint32 x = 0;
    s >> x;
    v = x;
    return s;
}
inline QDataStream& operator<<(QDataStream& s, char v)
{
    return s << qint8(v);
}
inline QDataStream& operator>>(QDataStream& s, char& v)
{
    qint8 x = 0;
    s >> x;
    v = char(x);
    return s;
}
