#pragma once
// Lets another process tell the program that "vndebugrc" changed, so the next
// debug line reads the new settings.
#include "vnbusobject.h"

class VnDebugDCOPIface : virtual public VnBusObject
{
public:
    VnDebugDCOPIface();
    ~VnDebugDCOPIface() override;

    void notifyVnDebugConfigChanged();

    bool process(const QByteArray& fun, const QByteArray& data, QByteArray& replyType, QByteArray& replyData) override;
    QStringList functions() override;
    QStringList interfaces() override;
};
