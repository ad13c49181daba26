// "KGameProperty" elements of a save game read into a property handler that
// holds one property of every type the game stores.
#include "vornapropertyxml.h"

#include "kgamepropertylist.h"

#include "fuzzsupport.h"
#include "qtfuzz.h"

#include <QDomDocument>
#include <QPoint>
#include <kgame/kgameproperty.h>
#include <kgame/kgamepropertyhandler.h>

namespace {

// The handler is declared before the properties, so it is destroyed after them and is still there
// when they unregister themselves.
struct Properties {
    Properties()
    {
        handler.setId(12);
        int id = 300;
        // The order of this list sets the ids: intProp gets 300 and pointsProp 309. Saved elements
        // are matched by id, so a new property belongs at the end; put elsewhere, it would shift
        // the ids that existing seeds use.
        for (KGamePropertyBase* p : std::initializer_list<KGamePropertyBase*>{
                 &intProp, &uintProp, &longProp, &ulongProp, &floatProp, &charProp, &stringProp, &boolProp,
                 &pointProp, &pointsProp})
            p->registerData(id++, &handler, KGamePropertyBase::PolicyLocal);
    }
    KGamePropertyHandler handler;
    KGameProperty<int> intProp;
    KGameProperty<unsigned int> uintProp;
    KGameProperty<long int> longProp;
    KGameProperty<unsigned long int> ulongProp;
    KGameProperty<float> floatProp;
    KGameProperty<char> charProp;
    KGameProperty<QString> stringProp;
    KGamePropertyBool boolProp;
    KGameProperty<QPoint> pointProp;
    KGamePropertyList<QPoint> pointsProp;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vnfuzz::startQt();
    if (!vnfuzz::seedFolder().empty()) {
        Properties properties;
        properties.intProp.setValue(-5);
        // Above 2147483647, so the value only survives if it is written and read as unsigned.
        properties.uintProp.setValue(4000000000u);
        properties.longProp.setValue(-7);
        // The largest 32-bit value, which fits an unsigned long on platforms where that type has
        // 32 bits as well as 64.
        properties.ulongProp.setValue(4294967295ul);
        properties.floatProp.setValue(0.5f);
        properties.charProp.setValue('x');
        properties.stringProp.setValue(QStringLiteral("text"));
        properties.boolProp.setValue(true);
        properties.pointProp.setValue(QPoint(3, -4));
        QDomDocument doc;
        QDomElement root = doc.createElement(QStringLiteral("Properties"));
        doc.appendChild(root);
        // pointsProp was given no points, so the seed holds it as an empty list.
        VornaPropertyXML().saveAsXML(root, &properties.handler);
        vnfuzz::writeSeed("properties.xml", doc.toByteArray().toStdString());
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QDomDocument doc;
    if (!doc.setContent(vnfuzz::bytes(data, size)))
        return 0;
    Properties properties;
    VornaPropertyXML xml;
    // The name of the root element is not checked, so any well-formed document gets as far as the
    // reader.
    QDomElement root = doc.documentElement();
    xml.loadFromXML(root, &properties.handler);
    // Looks up the id of intProp straight in the XML, without the handler. The input may have no
    // such element, and the answer is not used.
    VornaPropertyXML::propertyValue(root, 300);
    QDomDocument out;
    QDomElement saved = out.createElement(QStringLiteral("Properties"));
    // Runs whatever the load made of the input, so a handler that was filled only in part must
    // still be fit to save.
    xml.saveAsXML(saved, &properties.handler);
    return 0;
}
