/*
 * Keeps a small XML document and reads or writes the text of its elements by tag name, with the
 * document itself as the only state. Reading and writing both find their element through
 * element().
 */
#include "vpfdescription.h"

#include "vndebug.h"

#include <QDomNodeList>
#include <QDomText>

// The root has to be in place first, as setTextForElement gives up without one.
VPFDescription::VPFDescription() : mDoc(QStringLiteral("VornaMapDescription"))
{
    mDoc.appendChild(mDoc.createElement(QStringLiteral("VornaMapDescription")));
    setTextForElement(QStringLiteral("Language"), QStringLiteral("C"));
    setTextForElement(QStringLiteral("Name"), QString());
    setTextForElement(QStringLiteral("Comment"), QString());
}

VPFDescription::VPFDescription(const QString& xml)
{
    if (!mDoc.setContent(xml, false))
        mDoc = QDomDocument();
}

VPFDescription::~VPFDescription() = default;

QDomElement VPFDescription::element(const QString& name) const
{
    const QDomNodeList list = mDoc.documentElement().elementsByTagName(name);
    if (list.count() == 0) {
        VN_ERROR() << "no element for " << name << endl;
        return QDomElement();
    }
    if (list.count() > 1)
        VN_WARNING() << "more than 1 element for " << name << endl;
    return list.item(0).toElement();
}

// A missing element and one without children, such as an empty Name tag just parsed, both give a
// null string.
QString VPFDescription::textOfElement(const QString& name) const
{
    const QDomElement e = element(name);
    if (e.isNull())
        return QString();
    if (!e.hasChildNodes())
        return QString();
    if (e.childNodes().count() > 1)
        vnWarning() << "more than one child nodes for " << name << endl;
    const QDomNode first = e.firstChild();
    if (first.isText()) {
        // An empty text node reads as an empty, not a null, text.
        const QString value = first.toText().data();
        return value.isNull() ? QLatin1String("") : value;
    }
    VN_ERROR() << "first child of " << name << " is not a text node" << endl;
    return QString();
}

// Replaces all children with one text node. On the empty document left by an unparsable text it
// changes nothing.
void VPFDescription::setTextForElement(const QString& name, const QString& text)
{
    QDomElement root = mDoc.documentElement();
    if (root.isNull()) {
        VN_ERROR() << "oops" << endl;
        return;
    }
    // Creating the element first spares element() its error message.
    if (root.elementsByTagName(name).count() == 0)
        root.appendChild(mDoc.createElement(name));
    QDomElement e = element(name);
    while (e.hasChildNodes())
        e.removeChild(e.firstChild());
    e.appendChild(mDoc.createTextNode(text));
}
