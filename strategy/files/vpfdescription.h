#pragma once
// The description of a map in one language: its display name and a free
// comment, kept as the "VornaMapDescription" XML document stored as
// "description.xml" in a playfield package.
#include <QDomDocument>
#include <QDomElement>
#include <QString>

class VPFDescription
{
public:
    // The empty description: Language "C", empty Name and Comment.
    VPFDescription();
    // An unparsable text leaves an empty document.
    explicit VPFDescription(const QString& xml);
    ~VPFDescription();
    VPFDescription(const VPFDescription&) = delete;
    VPFDescription& operator=(const VPFDescription&) = delete;

    // The first element of that name anywhere below the root.
    QDomElement element(const QString& name) const;
    QString textOfElement(const QString& name) const;
    void setTextForElement(const QString& name, const QString& text);

    QString toString() const { return mDoc.toString(); }

private:
    QDomDocument mDoc;
};
