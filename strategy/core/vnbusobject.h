#pragma once
// An object that another process can call by function signature, published
// on the desktop session bus when there is one. Calls arrive as
// process(signature, data) so the dispatch can be tested without a bus.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class VnBusBridge;

class VnBusObject
{
public:
    explicit VnBusObject(const QByteArray& objId);
    virtual ~VnBusObject();

    QByteArray objId() const { return mObjId; }

    // Runs the function of that signature. Returns false for an unknown one.
    virtual bool process(const QByteArray& fun, const QByteArray& data, QByteArray& replyType, QByteArray& replyData);
    // The callable functions as "return-type signature".
    virtual QStringList functions();
    virtual QStringList interfaces();

    // Whether the object is published on the session bus.
    bool isPublished() const;

protected:
    // Publishes the object with one method per entry of functions() that
    // takes no arguments; calls come back through process().
    void publish();

private:
    QByteArray mObjId;
    VnBusBridge* mBridge = nullptr;
};
