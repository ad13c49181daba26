/*
 * Converts between a KGamePropertyHandler's typed properties and XML elements that hold an id
 * attribute and the value as text. Saving walks the handler's properties and turns each into text
 * by its runtime type. Loading collects the elements below a root, looks each id up in the handler
 * and parses the text back by the same type test. Types outside the built-in list are passed to
 * receivers of two signals, one for each direction. Two further methods work on the XML alone,
 * finding or removing elements by id.
 */
#include "vornapropertyxml.h"

#include "vndebug.h"

#include <QDomDocument>
#include <QVector>
#include <algorithm>
#include <kgame/kgameproperty.h>
#include <kgame/kgamepropertyhandler.h>

namespace {

// Both names are part of the saved format: saving writes them and every lookup here matches on
// them, so changing one makes existing XML unreadable.
const QString kElement = QStringLiteral("KGameProperty");
const QString kId = QStringLiteral("Id");

// The cast is unchecked. T must be exactly the type that prop->typeinfo() reported, so callers
// compare that first.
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

// The "KGameProperty" elements below root in document order, at any depth
// (what elementsByTagName finds, walked once rather than through a node
// list that checks the document for changes on every access).
QVector<QDomElement> propertyElements(const QDomElement& root)
{
    QVector<QDomElement> elements;
    QDomNode node = root.firstChild();
    while (!node.isNull()) {
        if (node.isElement() && node.nodeName() == kElement)
            elements.append(node.toElement());
        // Children come before siblings. With root holding A and C, and A holding B, the visits
        // are A, B, C; from C the climb reaches root, next stays null and the outer loop ends.
        QDomNode next = node.firstChild();
        // Up to the next sibling of the node or of its nearest ancestor below
        // root that has one.
        while (next.isNull() && node != root) {
            next = node.nextSibling();
            if (next.isNull())
                node = node.parentNode();
        }
        node = next;
    }
    return elements;
}

// Up to nine decimal digits after an optional minus sign: the value
// QString::toInt and toUInt give them, without their locale machinery (a
// save game holds thousands of numbers). Anything else (signs, spaces,
// overflow) is left to those.
template <class T>
bool plainNumber(const QString& text, int digits, bool allowMinus, T* value)
{
    const int n = text.size();
    const QChar* c = text.constData();
    const bool minus = allowMinus && n > 0 && c[0] == QLatin1Char('-');
    const int start = minus ? 1 : 0;
    // Rejects an empty text and a lone minus. The limit of nine digits that callers pass keeps v
    // at or below 999999999, so the sum below cannot overflow 32 bits.
    if (n - start < 1 || n - start > digits)
        return false;
    T v = 0;
    for (int i = start; i < n; i++) {
        const ushort d = c[i].unicode();
        if (d < '0' || d > '9')
            return false;
        // For "-12", v goes 1, 12 and is negated at the end. The output is written only on
        // success.
        v = T(v * 10 + T(d - '0'));
    }
    *value = minus ? T(-v) : v;
    return true;
}

int toInt(const QString& text, bool* ok)
{
    int value = 0;
    if (plainNumber(text, 9, true, &value)) {
        *ok = true;
        return value;
    }
    // Ten-digit values such as 2147483647 are converted here; on overflow Qt gives 0 and sets ok
    // to false.
    return text.toInt(ok, 10);
}

// An element's text: most hold a single text node, whose value it is.
QString elementText(const QDomElement& element)
{
    const QDomNode child = element.firstChild();
    if (child.isText() && child.nextSibling().isNull()) {
        const QString value = child.nodeValue();
        // Like text(), never null.
        return value.isNull() ? QString(QLatin1String("")) : value;
    }
    return element.text();
}

} // namespace

VornaPropertyXML::VornaPropertyXML(QObject* parent) : QObject(parent) {}

VornaPropertyXML::~VornaPropertyXML() = default;

// Null means "no value", while an empty string counts as a value. A float keeps six significant
// digits, so 1234567 becomes "1.23457e+06". A char goes through unsigned char, so -28 is written
// as code 228 and not as a sign-extended one. A qint8 serves as a boolean: any nonzero value is
// written as "True" and read back as 1.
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

    // Receivers must fill value during the emit, as it is tested right after.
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
    // Stays true in branches that parse nothing. A failed numeric conversion still stores the 0
    // that Qt returns, and the error is logged afterwards.
    bool ok = true;
    const std::type_info* t = prop->typeinfo();
    if (*t == typeid(int)) {
        setValueOf<int>(prop, toInt(value, &ok));
    } else if (*t == typeid(unsigned int)) {
        unsigned int number = 0;
        // With a minus disallowed, "-5" falls through to toUInt, which reports the failure through
        // ok.
        if (!plainNumber(value, 9, false, &number))
            number = value.toUInt(&ok, 10);
        setValueOf<unsigned int>(prop, number);
    } else if (*t == typeid(long int)) {
        setValueOf<long int>(prop, value.toLong(&ok, 10));
    } else if (*t == typeid(unsigned long int)) {
        setValueOf<unsigned long int>(prop, value.toULong(&ok, 10));
    } else if (*t == typeid(float)) {
        setValueOf<float>(prop, value.toFloat(&ok));
    } else if (*t == typeid(char)) {
        // An empty text leaves the property unchanged; a code above 255 has no char equivalent
        // here and is stored as 0.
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
    // The hash yields its values in no defined order; sorting by id makes the output order
    // predictable.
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

// Returns false only for a null handler. A bad element is logged and skipped, so the rest still
// load; if an id occurs twice, the later element wins.
bool VornaPropertyXML::loadFromXML(const QDomElement& root, KGamePropertyHandler* dataHandler)
{
    if (!dataHandler) {
        VN_ERROR() << "NULL pointer: " << "dataHandler" << endl;
        return false;
    }
    // Silences the handler alone: this object's signalRequestSetValue still reaches its receivers
    // during the load.
    dataHandler->blockSignals(true);
    const QVector<QDomElement> elements = propertyElements(root);
    for (const QDomElement& element : elements) {
        bool ok = false;
        const QString idText = element.attribute(kId);
        const int id = toInt(idText, &ok);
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
        const QString value = elementText(element);
        if (value.isEmpty()) {
            VN_ERROR() << "empty value for property " << id << endl;
            continue;
        }
        propertySetValue(prop, value);
    }
    dataHandler->blockSignals(false);
    return true;
}

// Gives the first match in document order, or null if there is none. Ids are compared as text, so
// "007" does not match 7 here, although loadFromXML would accept it.
QString VornaPropertyXML::propertyValue(const QDomElement& root, unsigned long int id)
{
    const QString idText = QString::number(id);
    for (const QDomElement& element : propertyElements(root)) {
        if (element.attribute(kId) == idText)
            return elementText(element);
    }
    return QString();
}

bool VornaPropertyXML::removeProperty(QDomElement& root, unsigned long int id)
{
    const QString idText = QString::number(id);
    bool found = false;
    // Removes every match, not just the first. The elements were collected beforehand, so changing
    // the tree does not disturb the loop.
    for (QDomElement element : propertyElements(root)) {
        if (element.attribute(kId) != idText)
            continue;
        // An element deeper than a child of root is removed from its own
        // parent: root cannot remove it, and "found" must mean "removed".
        element.parentNode().removeChild(element);
        found = true;
    }
    return found;
}
