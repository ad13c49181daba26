#pragma once
// The stored form of an XML member of a package or file map: the document's
// text in UTF-8 followed by one zero byte that counts in the member's size.
// Every reader decodes the bytes before the first zero byte as UTF-8, so
// names and comments outside ASCII survive any number of save and load
// cycles (ASCII documents read the same under any decoding).
#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace VnXmlMember {

inline QString text(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? bytes.left(end) : bytes);
}

inline QByteArray bytes(const QString& text)
{
    QByteArray b = text.toUtf8();
    b.append('\0');
    return b;
}

inline QByteArray bytes(const QDomDocument& doc)
{
    QByteArray b = doc.toByteArray();
    b.append('\0');
    return b;
}

} // namespace VnXmlMember
