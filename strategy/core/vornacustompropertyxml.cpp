/*
 * Converts point properties and point-list properties to text and back, on top of what the base
 * class does. The constructor hooks two slots to the base class's request signals; one writes the
 * text, the other parses it with a small cursor-based reader. Both tell the kinds apart by the
 * property's run-time type, and a property of another type passes through untouched. The written
 * form must stay readable by the parser: numbers separated by exactly one character.
 */
#include "vornacustompropertyxml.h"

#include "kgamepropertylist.h"
#include "vndebug.h"

#include <QPoint>

namespace {

// Reads the point texts of the custom properties: numbers that cannot be
// read count as 0, as the game always did.
class TextReader
{
public:
    // Keeps only a reference, so the text must outlive the reader.
    explicit TextReader(const QString& text) : mText(text) {}

    bool atEnd() const { return mPos >= mText.length(); }

    long long readNumber()
    {
        // Skips blanks, then takes an optional sign and digits. For "-12 7" it returns -12 and
        // stops on the blank; for a lone "-" it returns 0 with the sign consumed.
        while (!atEnd() && mText.at(mPos).isSpace())
            ++mPos;
        const int start = mPos;
        if (!atEnd() && (mText.at(mPos) == QLatin1Char('-') || mText.at(mPos) == QLatin1Char('+')))
            ++mPos;
        while (!atEnd() && mText.at(mPos).isDigit())
            ++mPos;
        bool ok = false;
        const long long n = mText.mid(start, mPos - start).toLongLong(&ok);
        return ok ? n : 0;
    }

    // The one character between numbers.
    void skipSeparator()
    {
        if (!atEnd())
            ++mPos;
    }

    QPoint readPoint()
    {
        const int x = int(readNumber());
        skipSeparator();
        const int y = int(readNumber());
        return QPoint(x, y);
    }

private:
    const QString& mText;
    int mPos = 0;
};

QString pointText(const QPoint& p)
{
    return QString::number(p.x()) + QLatin1Char(' ') + QString::number(p.y());
}

KGamePropertyList<QPoint>* pointList(KGamePropertyBase* prop)
{
    // The type check comes first; the cast then singles out the lists whose elements are points.
    if (*prop->typeinfo() != typeid(KGamePropertyBase*))
        return nullptr;
    return dynamic_cast<KGamePropertyList<QPoint>*>(prop);
}

} // namespace

VornaCustomPropertyXML::VornaCustomPropertyXML(QObject* parent) : VornaPropertyXML(parent)
{
    connect(this, &VornaPropertyXML::signalRequestValue, this, &VornaCustomPropertyXML::slotRequestValue);
    connect(this, &VornaPropertyXML::signalRequestSetValue, this, &VornaCustomPropertyXML::slotRequestSetValue);
}

VornaCustomPropertyXML::~VornaCustomPropertyXML() = default;

void VornaCustomPropertyXML::slotRequestValue(KGamePropertyBase* prop, QString& value)
{
    VN_CHECK_POINTER(prop);
    if (*prop->typeinfo() == typeid(QPoint)) {
        value = pointText(static_cast<KGameProperty<QPoint>*>(prop)->value());
    } else if (KGamePropertyList<QPoint>* list = pointList(prop)) {
        value = QString::number(list->count());
        for (const QPoint& p : qAsConst(*list))
            value += QLatin1Char(' ') + pointText(p);
    }
}

void VornaCustomPropertyXML::slotRequestSetValue(KGamePropertyBase* prop, const QString& value)
{
    VN_CHECK_POINTER(prop);
    TextReader reader(value);
    if (*prop->typeinfo() == typeid(QPoint)) {
        static_cast<KGameProperty<QPoint>*>(prop)->setValue(reader.readPoint());
    } else if (KGamePropertyList<QPoint>* list = pointList(prop)) {
        // With "2 1 2 3 4" the count is 2, and each round skips one separator before reading a
        // point: (1,2), then (3,4).
        const long long count = reader.readNumber();
        // The count is outside input: the points actually present bound it.
        for (long long i = 0; i < count; ++i) {
            if (reader.atEnd()) {
                VN_ERROR() << "Could not convert string " << value << " for "
                          << prop->id() << endl;
                return;
            }
            reader.skipSeparator();
            list->append(reader.readPoint());
        }
    }
}
