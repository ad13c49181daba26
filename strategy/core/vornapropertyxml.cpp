#include "vornapropertyxml.h"

#include "vndebug.h"

#include <QDomDocument>
#include <QDomNodeList>
#include <algorithm>
#include <kgame/kgameproperty.h>
#include <kgame/kgamepropertyhandler.h>

namespace {

const QString kElement = QStringLiteral("KGameProperty");
const QString kId = QStringLiteral("Id");

template <class T>
const T& valueOf(KGamePropertyBase* prop)
{
    return static_cast<KGameProperty<T>*>(prop)->value();
}

template <class T>
void setValueOf(KGamePropertyBase* prop, const T& value)
{
    static_cast<KGameProperty<T>*>(prop)->setValue(value);
}

// The "KGameProperty" elements below root in document order; anything else
// the search turns up is reported with its position and left out.
QList<QDomElement> propertyElements(const QDomElement& root, const char* signature)
{
    QList<QDomElement> elements;
    const QDomNodeList list = root.elementsByTagName(kElement);
    for (int i = 0; i < list.count(); ++i) {
        const QDomNode node = list.item(i);
        if (!node.isElement()) {
            VN_LINE_IN(vnError(), signature) << "item " << i << " is not an element" << endl;
            continue;
        }
        elements.append(node.toElement());
    }
    return elements;
}

} // namespace

VornaPropertyXML::VornaPropertyXML(QObject* parent) : QObject(parent) {}

VornaPropertyXML::~VornaPropertyXML() = default;

QString VornaPropertyXML::propertyValue(KGamePropertyBase* prop)
{
    QString value;
    const std::type_info* t = prop->typeinfo();
    if (*t == typeid(int))
        value = QString::number(valueOf<int>(prop));
    else if (*t == typeid(unsigned int))
        value = QString::number(valueOf<unsigned int>(prop));
    else if (*t == typeid(long int))
        value = QString::number(valueOf<long int>(prop));
    else if (*t == typeid(unsigned long int))
        value = QString::number(valueOf<unsigned long int>(prop));
    else if (*t == typeid(float))
        value = QString::number(double(valueOf<float>(prop)), 'g', 6);
    else if (*t == typeid(char))
        value = QString(QChar(ushort(static_cast<unsigned char>(valueOf<char>(prop)))));
    else if (*t == typeid(QString))
        value = valueOf<QString>(prop);
    else if (*t == typeid(qint8))
        value = valueOf<qint8>(prop) ? QStringLiteral("True") : QStringLiteral("False");

    if (value.isNull())
        Q_EMIT signalRequestValue(prop, value);
    if (value.isNull())
        VN_WARNING() << "Unknown value for " << prop->id() << endl;
    return value;
}

void VornaPropertyXML::propertySetValue(KGamePropertyBase* prop, const QString& value)
{
    if (value.isNull()) {
        VN_ERROR() << "null value!" << endl;
        return;
    }
    bool ok = true;
    const std::type_info* t = prop->typeinfo();
    if (*t == typeid(int)) {
        setValueOf<int>(prop, value.toInt(&ok, 10));
    } else if (*t == typeid(unsigned int)) {
        setValueOf<unsigned int>(prop, value.toUInt(&ok, 10));
    } else if (*t == typeid(long int)) {
        setValueOf<long int>(prop, value.toLong(&ok, 10));
    } else if (*t == typeid(unsigned long int)) {
        setValueOf<unsigned long int>(prop, value.toULong(&ok, 10));
    } else if (*t == typeid(float)) {
        setValueOf<float>(prop, value.toFloat(&ok));
    } else if (*t == typeid(char)) {
        if (!value.isEmpty()) {
            const ushort code = value.at(0).unicode();
            setValueOf<char>(prop, char(code <= 255 ? code : 0));
        }
    } else if (*t == typeid(QString)) {
        setValueOf<QString>(prop, value);
    } else if (*t == typeid(qint8)) {
        if (value == QLatin1String("True")) {
            setValueOf<qint8>(prop, qint8(1));
        } else {
            ok = value == QLatin1String("False");
            setValueOf<qint8>(prop, qint8(0));
        }
    } else {
        Q_EMIT signalRequestSetValue(prop, value);
    }
    if (!ok) {
        VN_ERROR() << "Could not convert string " << value << " for " << prop->id()
                  << endl;
    }
}

bool VornaPropertyXML::saveAsXML(QDomElement& root, const KGamePropertyHandler* dataHandler)
{
    if (!dataHandler) {
        VN_ERROR() << "NULL pointer: " << "dataHandler" << endl;
        return false;
    }
    QDomDocument doc = root.ownerDocument();
    const QMultiHash<int, KGamePropertyBase*>& dict = dataHandler->dict();
    QList<KGamePropertyBase*> properties = dict.values();
    std::stable_sort(properties.begin(), properties.end(),
                     [](KGamePropertyBase* a, KGamePropertyBase* b) { return a->id() < b->id(); });
    for (KGamePropertyBase* prop : qAsConst(properties)) {
        const QString value = propertyValue(prop);
        if (value.isNull()) {
            VN_WARNING() << "invalid null value for " << prop->id() << endl;
            continue;
        }
        QDomElement element = doc.createElement(kElement);
        element.setAttribute(kId, prop->id());
        element.appendChild(doc.createTextNode(value));
        root.appendChild(element);
    }
    return true;
}

bool VornaPropertyXML::loadFromXML(const QDomElement& root, KGamePropertyHandler* dataHandler)
{
    if (!dataHandler) {
        VN_ERROR() << "NULL pointer: " << "dataHandler" << endl;
        return false;
    }
    dataHandler->blockSignals(true);
    const QList<QDomElement> elements = propertyElements(root, Q_FUNC_INFO);
    for (const QDomElement& element : elements) {
        bool ok = false;
        const QString idText = element.attribute(kId);
        const int id = idText.toInt(&ok, 10);
        if (!ok) {
            VN_ERROR() << "attribute Id is not a valid number: " << idText << endl;
            continue;
        }
        KGamePropertyBase* prop = dataHandler->find(id);
        if (!prop) {
            VN_ERROR() << "Can't find property " << id << " in datahandler "
                      << dataHandler->id() << endl;
            continue;
        }
        const QString value = element.text();
        if (value.isEmpty()) {
            VN_ERROR() << "empty value for property " << id << endl;
            continue;
        }
        propertySetValue(prop, value);
    }
    dataHandler->blockSignals(false);
    return true;
}

QString VornaPropertyXML::propertyValue(const QDomElement& root, unsigned long int id)
{
    const QString idText = QString::number(id);
    for (const QDomElement& element : propertyElements(root, Q_FUNC_INFO)) {
        if (element.attribute(kId) == idText)
            return element.text();
    }
    return QString();
}

bool VornaPropertyXML::removeProperty(QDomElement& root, unsigned long int id)
{
    const QString idText = QString::number(id);
    bool found = false;
    for (QDomElement element : propertyElements(root, Q_FUNC_INFO)) {
        if (element.attribute(kId) != idText)
            continue;
        // An element deeper than a child of root is removed from its own
        // parent: root cannot remove it, and "found" must mean "removed".
        element.parentNode().removeChild(element);
        found = true;
    }
    return found;
}
