/*
 * Answers one remote call, matched by its signature text, by dropping the held debug settings, and
 * passes every other call to the base class.
 */
#include "vndebugiface.h"

#include "vndebug.h"

VnDebugDCOPIface::VnDebugDCOPIface() : VnBusObject("VnDebug-Interface")
{
    publish();
}

VnDebugDCOPIface::~VnDebugDCOPIface() = default;

void VnDebugDCOPIface::notifyVnDebugConfigChanged()
{
    vnClearDebugConfig();
}

bool VnDebugDCOPIface::process(const QByteArray& fun, const QByteArray& data, QByteArray& replyType,
                               QByteArray& replyData)
{
    // The text must equal the signature given in functions() without its return type; change the
    // two together, or callers will name a call that is not matched here.
    if (fun == "notifyVnDebugConfigChanged()") {
        replyType = "void";
        replyData.clear();
        notifyVnDebugConfigChanged();
        return true;
    }
    return VnBusObject::process(fun, data, replyType, replyData);
}

QStringList VnDebugDCOPIface::functions()
{
    QStringList list = VnBusObject::functions();
    list.append(QStringLiteral("void notifyVnDebugConfigChanged()"));
    return list;
}

QStringList VnDebugDCOPIface::interfaces()
{
    QStringList list = VnBusObject::interfaces();
    list.append(QStringLiteral("VnDebugDCOPIface"));
    return list;
}
