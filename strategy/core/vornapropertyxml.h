#pragma once
// Network properties to text and back, and a property handler's properties
// to "KGameProperty" elements of a save game and back. Types this class
// does not know are offered to receivers of the request signals.
#include "vnstream.h"

#include <QDomElement>
#include <QObject>
#include <QString>

class KGamePropertyBase;
class KGamePropertyHandler;

class VornaPropertyXML : public QObject
{
    Q_OBJECT
public:
    explicit VornaPropertyXML(QObject* parent = nullptr);
    ~VornaPropertyXML() override;

    // A null string when the value has no text form.
    QString propertyValue(KGamePropertyBase* prop);
    void propertySetValue(KGamePropertyBase* prop, const QString& value);

    // One element per property, in ascending id order; readers must not
    // rely on the order.
    bool saveAsXML(QDomElement& root, const KGamePropertyHandler* dataHandler);
    // Problems with single elements are reported and skipped; only a null
    // handler fails.
    bool loadFromXML(const QDomElement& root, KGamePropertyHandler* dataHandler);

    static QString propertyValue(const QDomElement& root, unsigned long int id);
    // Removes every "KGameProperty" element below root with that id.
    static bool removeProperty(QDomElement& root, unsigned long int id);

Q_SIGNALS:
    void signalRequestValue(KGamePropertyBase* prop, QString& value);
    void signalRequestSetValue(KGamePropertyBase* prop, const QString& value);
};
