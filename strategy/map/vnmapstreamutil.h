#pragma once
// The map's streams hold 4-byte floats whatever the caller's stream was set
// up for; the caller's setting is restored afterwards.
#include <QDataStream>

class VnSinglePrecision
{
public:
    explicit VnSinglePrecision(QDataStream& stream) : mStream(stream), mOld(stream.floatingPointPrecision())
    {
        mStream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    }
    ~VnSinglePrecision() { mStream.setFloatingPointPrecision(mOld); }
    VnSinglePrecision(const VnSinglePrecision&) = delete;
    VnSinglePrecision& operator=(const VnSinglePrecision&) = delete;

private:
    QDataStream& mStream;
    QDataStream::FloatingPointPrecision mOld;
};
