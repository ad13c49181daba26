/*
 * Offers an object's argument-less functions to other processes over the session bus. publish()
 * registers a bridge under a path made from the object id; a call reaching the bridge becomes a
 * signature for the virtual process(), whose result decides whether the bridge replies. The object
 * owns its bridge, and mBridge is set only after registration has succeeded. Without a bus,
 * process() can still be called directly.
 */
#include "vnbusobject.h"

#include "vndebug.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>

#include <cctype>

// Maps bus calls "<interface>.<name>" onto process("<name>()").
class VnBusBridge : public QDBusVirtualObject
{
public:
    explicit VnBusBridge(VnBusObject* object) : mObject(object) {}

    QString introspect(const QString&) const override
    {
        QString xml = QStringLiteral("<interface name=\"%1\">").arg(interfaceName());
        for (const QString& f : mObject->functions()) {
            // Cuts at the first space, so the return type has to be one word: "QStringList
            // functions()" gives "functions()", listed as method "functions".
            const QString signature = f.section(QLatin1Char(' '), 1);
            if (!signature.endsWith(QLatin1String("()")))
                continue;
            xml += QStringLiteral("<method name=\"%1\"/>").arg(signature.left(signature.length() - 2));
        }
        return xml + QStringLiteral("</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false makes Qt answer with an error. Calls with arguments are refused because
        // the signature built below has an empty argument list.
        if (message.type() != QDBusMessage::MethodCallMessage || !message.arguments().isEmpty())
            return false;
        QByteArray replyType;
        QByteArray replyData;
        const QByteArray function = message.member().toLatin1() + "()";
        if (!mObject->process(function, QByteArray(), replyType, replyData))
            return false;
        QDBusMessage reply = message.createReply();
        // The two lists are the answer of these calls: a bare reply would tell
        // the caller there is nothing.
        if (function == "functions()")
            reply << mObject->functions();
        else if (function == "interfaces()")
            reply << mObject->interfaces();
        connection.send(reply);
        return true;
    }

    static QString interfaceName() { return QStringLiteral("org.vorna.DebugInterface"); }

private:
    VnBusObject* mObject;
};

namespace {

// A path element may hold only ASCII letters, digits and underscores, so "unit-7" becomes
// "/unit_7". Ids that differ only in replaced characters share a path.
QString busPath(const QByteArray& objId)
{
    QString path = QStringLiteral("/");
    for (char c : objId)
        path += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? QLatin1Char(c) : QLatin1Char('_');
    return path;
}

} // namespace

VnBusObject::VnBusObject(const QByteArray& objId) : mObjId(objId) {}

VnBusObject::~VnBusObject()
{
    if (mBridge) {
        // The path is freed first, so the bus no longer refers to the bridge when it is deleted.
        QDBusConnection::sessionBus().unregisterObject(busPath(mObjId));
        delete mBridge;
    }
}

// An override has to pass signatures it doesn't know on to this version, or the two lists can no
// longer be called. Only the type is set here; the bridge adds the lists themselves.
bool VnBusObject::process(const QByteArray& fun, const QByteArray&, QByteArray& replyType, QByteArray&)
{
    if (fun == "functions()" || fun == "interfaces()") {
        replyType = "QStringList";
        return true;
    }
    return false;
}

QStringList VnBusObject::functions()
{
    return {QStringLiteral("QStringList interfaces()"), QStringLiteral("QStringList functions()")};
}

QStringList VnBusObject::interfaces()
{
    return {QStringLiteral("VnBusObject")};
}

bool VnBusObject::isPublished() const
{
    return mBridge != nullptr;
}

void VnBusObject::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // Shared by all objects, so the message appears once per process and names only the first
        // object.
        static bool told = false;
        if (!told) {
            told = true;
            VN_DEBUG() << "no session bus: " << QString::fromLatin1(mObjId)
                      << " is not published" << endl;
        }
        return;
    }
    auto* bridge = new VnBusBridge(this);
    if (!bus.registerVirtualObject(busPath(mObjId), bridge)) {
        VN_WARNING() << "could not publish " << QString::fromLatin1(mObjId) << endl;
        delete bridge;
        return;
    }
    mBridge = bridge;
}
