/*
 * Checks how game properties are turned into XML text and back, how they travel through binary
 * streams, and how a point list passes its changes to a peer. Most XML tests start from a
 * Properties fixture, which puts ten typed properties on one handler, and then save, load or set
 * single values through the custom converter. Tests that expect diagnostics run their body in a
 * child process and compare its printed values and its error output as whole strings, so wording
 * and order both count. The stream and list tests build their own handlers and compare exact bytes
 * in hex.
 */
#include "kgamepropertylist.h"
#include "vornacustompropertyxml.h"
#include "vornapropertyxml.h"

#include "harness/childprocess.h"

#include <QBuffer>
#include <QDomDocument>
#include <QPoint>
#include <gtest/gtest.h>
#include <kgame/kgameproperty.h>
#include <kgame/kgamepropertyhandler.h>
#include <memory>

namespace {

// The values run without gaps from 300 to 309, and texts() loops from the first to the last. The
// expected XML, error messages and message bytes spell the numbers out, so a new id in the middle
// would shift literals in many tests.
enum Ids {
    IdInt = 300,
    IdUInt,
    IdLong,
    IdULong,
    IdFloat,
    IdChar,
    IdString,
    IdBool,
    IdPoint,
    IdPoints
};

// One property of every supported type on a real handler.
struct Properties {
    // With the default local policy a setValue() takes effect at once, which fill() and the tests
    // rely on when they read a value straight after setting it.
    explicit Properties(KGamePropertyBase::PropertyPolicy policy = KGamePropertyBase::PolicyLocal)
    {
        // This id shows up in the expected errors as "in datahandler 12".
        handler.setId(12);
        add(intProp, IdInt, policy);
        add(uintProp, IdUInt, policy);
        add(longProp, IdLong, policy);
        add(ulongProp, IdULong, policy);
        add(floatProp, IdFloat, policy);
        add(charProp, IdChar, policy);
        add(stringProp, IdString, policy);
        add(boolProp, IdBool, policy);
        add(pointProp, IdPoint, policy);
        add(pointsProp, IdPoints, policy);
    }
    // Takes the base class by reference so that one helper can register every property type, the
    // point list included.
    void add(KGamePropertyBase& p, int id, KGamePropertyBase::PropertyPolicy policy)
    {
        p.registerData(id, &handler, policy);
        // The change counter in the load test needs properties that emit their signal; without
        // this a count of zero after loading would prove nothing.
        p.setEmittingSignal(true);
    }

    // Declared before the properties, so it is constructed before them and destroyed after them.
    // Each property is registered with its address, so it has to outlive them.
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

// The values sit where a wrong conversion would show: 4000000000 does not fit a signed 32-bit int,
// 4294967295 is the largest 32-bit unsigned value, and 0.5 is exact in binary, so it can be
// compared without rounding.
void fill(Properties& p)
{
    p.intProp.setValue(-5);
    p.uintProp.setValue(4000000000u);
    p.longProp.setValue(-7);
    p.ulongProp.setValue(4294967295ul);
    p.floatProp.setValue(0.5f);
    // 0xe9 is é in Latin-1 and lies outside ASCII. It must come out in the XML as the character
    // U+00E9, whether or not plain char is signed.
    p.charProp.setValue(char(0xe9));
    p.stringProp.setValue(QStringLiteral("two words"));
    p.boolProp.setValue(qint8(1));
    p.pointProp.setValue(QPoint(3, -4));
    p.pointsProp.append(QPoint(1, 2));
    p.pointsProp.append(QPoint(5, 6));
}

// Flattens a document to one string such as "300=-5;301=4000000000;", so that two documents can be
// compared at once. It reads the elements, not the properties; an id without an element adds
// "id=;" with nothing after the equals sign.
QString texts(const QDomElement& root)
{
    QString out;
    for (int id = IdInt; id <= IdPoints; ++id)
        out += QString::number(id) + QLatin1Char('=') + VornaPropertyXML::propertyValue(root, id) + QLatin1Char(';');
    return out;
}

TEST(PropertyXML, EveryTypeSavesItsTextForm)
{
    Properties p;
    fill(p);
    QDomDocument doc;
    QDomElement root = doc.createElement("Unit");
    doc.appendChild(root);
    VornaCustomPropertyXML xml;
    EXPECT_TRUE(xml.saveAsXML(root, &p.handler));
    // An indent of -1 makes Qt add no line breaks or spaces, so the whole document can be compared
    // as one string. The list is written as its count followed by x and y of each point: two
    // points give "2 1 2 5 6".
    EXPECT_EQ(doc.toString(-1),
              QString::fromUtf8("<Unit>"
                                "<KGameProperty Id=\"300\">-5</KGameProperty>"
                                "<KGameProperty Id=\"301\">4000000000</KGameProperty>"
                                "<KGameProperty Id=\"302\">-7</KGameProperty>"
                                "<KGameProperty Id=\"303\">4294967295</KGameProperty>"
                                "<KGameProperty Id=\"304\">0.5</KGameProperty>"
                                "<KGameProperty Id=\"305\">\u00e9</KGameProperty>"
                                "<KGameProperty Id=\"306\">two words</KGameProperty>"
                                "<KGameProperty Id=\"307\">True</KGameProperty>"
                                "<KGameProperty Id=\"308\">3 -4</KGameProperty>"
                                "<KGameProperty Id=\"309\">2 1 2 5 6</KGameProperty>"
                                "</Unit>"));
}

// Each case hands one text straight to the converter, without a document. The char cases show the
// limits: "Az" keeps its first character, U+00FF still fits in one byte, and U+0100 has no Latin-1
// form and gives 0.
TEST(PropertyXML, TextsLoadIntoEveryType)
{
    struct Case {
        int id;
        const char* text;
        std::function<bool(Properties&)> check;
    } cases[] = {
        {IdInt, "-5", [](Properties& p) { return p.intProp.value() == -5; }},
        {IdUInt, "4000000000", [](Properties& p) { return p.uintProp.value() == 4000000000u; }},
        {IdLong, "-2147483648", [](Properties& p) { return p.longProp.value() == -2147483648l; }},
        {IdULong, "4294967295", [](Properties& p) { return p.ulongProp.value() == 4294967295ul; }},
        {IdFloat, "0.5", [](Properties& p) { return p.floatProp.value() == 0.5f; }},
        {IdFloat, "1.23457e+06", [](Properties& p) { return p.floatProp.value() == 1234570.0f; }},
        {IdChar, "Az", [](Properties& p) { return p.charProp.value() == 'A'; }},
        {IdChar, "\xc3\xbf", [](Properties& p) { return p.charProp.value() == char(0xff); }},
        {IdChar, "\xc4\x80", [](Properties& p) { return p.charProp.value() == 0; }},
        {IdString, " spaced ", [](Properties& p) { return p.stringProp.value() == " spaced "; }},
        {IdBool, "True", [](Properties& p) { return p.boolProp.value() == 1; }},
        {IdBool, "False", [](Properties& p) { return p.boolProp.value() == 0; }},
        {IdPoint, "3 -4", [](Properties& p) { return p.pointProp.value() == QPoint(3, -4); }},
        {IdPoint, "7,8", [](Properties& p) { return p.pointProp.value() == QPoint(7, 8); }},
        {IdPoints, "2 1 2 5 6",
         [](Properties& p) { return p.pointsProp == QList<QPoint>{QPoint(1, 2), QPoint(5, 6)}; }},
        {IdPoints, "0", [](Properties& p) { return p.pointsProp.isEmpty(); }},
    };
    // Every case gets a fresh fixture, so a value set by one case cannot make a later one pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Properties p;
        // These two start away from zero. Otherwise the cases that expect 0, "False" and U+0100,
        // would pass even if the converter wrote nothing.
        p.boolProp.setValue(qint8(1));
        p.charProp.setValue('q');
        VornaCustomPropertyXML xml;
        xml.propertySetValue(p.handler.find(c.id), QString::fromUtf8(c.text));
        EXPECT_TRUE(c.check(p));
    }
}

TEST(PropertyXML, SavedDocumentLoadsBackWithoutChangeSignals)
{
    Properties saved;
    fill(saved);
    QDomDocument doc;
    QDomElement root = doc.createElement("Player");
    doc.appendChild(root);
    VornaCustomPropertyXML xml;
    ASSERT_TRUE(xml.saveAsXML(root, &saved.handler));
    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(doc.toString()));

    Properties loaded;
    int changes = 0;
    QObject::connect(&loaded.handler, &KGamePropertyHandler::signalPropertyChanged, [&] { ++changes; });
    // A list loaded from a save game is appended to, not replaced.
    loaded.pointsProp.append(QPoint(9, 9));
    // The append above may already have raised the counter, so it is reset to count only what the
    // load emits.
    changes = 0;
    EXPECT_TRUE(xml.loadFromXML(reread.documentElement(), &loaded.handler));
    EXPECT_EQ(changes, 0);
    // The handler must not stay silenced after loading. The setValue() at the end confirms it: the
    // property holds -5 from the load, and changing it to 1 raises the counter by exactly one.
    EXPECT_FALSE(loaded.handler.signalsBlocked());
    // Both strings come from documents, so this checks that writing and parsing keep the texts.
    // What reached the loaded properties is checked below by saving them again.
    EXPECT_EQ(texts(root), texts(reread.documentElement()).replace("3 9 9 1 2 5 6", "2 1 2 5 6"));
    QDomDocument again;
    QDomElement againRoot = again.createElement("Player");
    again.appendChild(againRoot);
    xml.saveAsXML(againRoot, &loaded.handler);
    // The point that was there before stays in front and the loaded ones follow: three points,
    // (9,9), (1,2) and (5,6).
    EXPECT_EQ(VornaPropertyXML::propertyValue(againRoot, IdPoints), "3 9 9 1 2 5 6");
    EXPECT_EQ(VornaPropertyXML::propertyValue(againRoot, IdString), "two words");
    loaded.intProp.setValue(1);
    EXPECT_EQ(changes, 1);
}

TEST(PropertyXML, ProblemsAreReportedAndSkipped)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        Properties p;
        p.intProp.setValue(11);
        p.charProp.setValue('c');
        p.boolProp.setValue(qint8(1));
        QDomDocument doc;
        // Four bad elements come before one good one, which must still be loaded. The element
        // inside Deeper is reached as well, since its value is reported; "true" fails because the
        // accepted spelling is "True".
        doc.setContent(QStringLiteral("<Root>"
                                      "<KGameProperty Id=\"abc\">5</KGameProperty>"
                                      "<KGameProperty Id=\"999\">5</KGameProperty>"
                                      "<KGameProperty Id=\"300\"></KGameProperty>"
                                      "<Deeper><KGameProperty Id=\"307\">true</KGameProperty></Deeper>"
                                      "<KGameProperty Id=\"301\">12</KGameProperty>"
                                      "</Root>"));
        VornaCustomPropertyXML xml;
        printf("%d ", xml.loadFromXML(doc.documentElement(), &p.handler));
        printf("%d %u %d ", p.intProp.value(), p.uintProp.value(), p.boolProp.value());
        // A null string is refused with an error. The empty but non-null string on the next line
        // brings no message and leaves the char at 'c', while "12x" is reported and sets the int
        // to 0.
        xml.propertySetValue(&p.intProp, QString());
        xml.propertySetValue(&p.charProp, QStringLiteral(""));
        xml.propertySetValue(&p.intProp, QStringLiteral("12x"));
        printf("%d %c ", p.intProp.value(), p.charProp.value());
        QDomElement root = doc.documentElement();
        printf("%d", xml.loadFromXML(root, nullptr));
        printf(" %d", xml.saveAsXML(root, nullptr));
    });
    ASSERT_TRUE(r.exited) << r.err;
    // In order: the load returns true despite the problems; the int keeps 11 because an empty
    // element is skipped; the unsigned int gets 12; the bool falls from 1 to 0 on the failed
    // conversion; the int is 0 and the char 'c' after the direct calls; loading and saving with a
    // null handler both return false.
    EXPECT_EQ(r.out, "1 11 12 0 0 c 0 0");
    // The messages carry the full signature of the reporting method, so renaming it or changing
    // its parameters changes the expected text here and in the other tests.
    const std::string load = "ERROR: [bool VornaPropertyXML::loadFromXML(const QDomElement&, KGamePropertyHandler*)] ";
    const std::string set = "ERROR: [void VornaPropertyXML::propertySetValue(KGamePropertyBase*, const QString&)] ";
    EXPECT_EQ(r.err, load + "attribute Id is not a valid number: abc\n" + load +
                         "Can't find property 999 in datahandler 12\n" + load + "empty value for property 300\n" +
                         set + "Could not convert string true for 307\n" + set + "null value!\n" + set +
                         "Could not convert string 12x for 300\n" +
                         "ERROR: [bool VornaPropertyXML::loadFromXML(const QDomElement&, KGamePropertyHandler*)] "
                         "NULL pointer: dataHandler\n"
                         "ERROR: [bool VornaPropertyXML::saveAsXML(QDomElement&, const KGamePropertyHandler*)] "
                         "NULL pointer: dataHandler\n");
}

// Numbers in the Id attribute and in int and unsigned int values read as
// QString::toInt and toUInt read them: signs, spaces, leading zeros and
// overflow included.
TEST(PropertyXML, NumbersReadAsQtReadsThem)
{
    // The texts cluster around the edges of both ranges. For example, 2147483648 is one too large
    // for int but valid as unsigned int, so one element fails while the other succeeds. Inside
    // this test the array hides the texts() helper.
    const char* texts[] = { "0",          "-0",          "007",         "-42",        "123456789", "-123456789",
                            "+5",         " 5",          "5 ",          "1e3",        "0x10",      "2147483647",
                            "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296", "-1",
                            "--1",        "-",           "12345678901", "00000000300" };
    const std::string load = "ERROR: [bool VornaPropertyXML::loadFromXML(const QDomElement&, KGamePropertyHandler*)] ";
    const std::string set = "ERROR: [void VornaPropertyXML::propertySetValue(KGamePropertyBase*, const QString&)] ";
    for (const char* text : texts) {
        bool intOk = false;
        bool uintOk = false;
        // Qt's own result, taken in the parent process, is the reference. Base 10 is given
        // explicitly, so "0x10" is not read as hexadecimal.
        const int asInt = QString::fromLatin1(text).toInt(&intOk, 10);
        const unsigned int asUInt = QString::fromLatin1(text).toUInt(&uintOk, 10);
        const vntest::ChildResult r = vntest::runInChild([&] {
            Properties p;
            // 77 is not among the texts, so a failed conversion, which must leave 0, can be told
            // from a property that was never touched.
            p.intProp.setValue(77);
            p.uintProp.setValue(77);
            QDomDocument doc;
            QDomElement root = doc.createElement("Root");
            doc.appendChild(root);
            auto add = [&](const QString& id, const QString& value) {
                QDomElement e = doc.createElement("KGameProperty");
                e.setAttribute("Id", id);
                e.appendChild(doc.createTextNode(value));
                root.appendChild(e);
            };
            add(QString::number(IdInt), QString::fromLatin1(text));
            add(QString::number(IdUInt), QString::fromLatin1(text));
            // The same text now serves as the Id. "00000000300" reads as 300, so this element
            // overwrites the int property with 8, and it must come last for that.
            add(QString::fromLatin1(text), QStringLiteral("8"));
            VornaCustomPropertyXML xml;
            xml.loadFromXML(root, &p.handler);
            printf("%d %u", p.intProp.value(), p.uintProp.value());
        });
        ASSERT_TRUE(r.exited) << r.err;
        // The third element, found by its Id, sets 8.
        const int intValue = intOk && asInt == IdInt ? 8 : (intOk ? asInt : 0);
        const unsigned int uintValue = intOk && asInt == IdUInt ? 8u : (uintOk ? asUInt : 0u);
        EXPECT_EQ(r.out, std::to_string(intValue) + " " + std::to_string(uintValue)) << text;
        std::string expected;
        // Errors are collected in element order: the int value, the unsigned value, then the Id.
        // With "007" both values are 7 and the only message is "Can't find property 7", which
        // prints the parsed number rather than the text.
        if (!intOk)
            expected += set + "Could not convert string " + text + " for " + std::to_string(IdInt) + "\n";
        if (!uintOk)
            expected += set + "Could not convert string " + text + " for " + std::to_string(IdUInt) + "\n";
        if (!intOk)
            expected += load + "attribute Id is not a valid number: " + text + "\n";
        else if (asInt < IdInt || asInt > IdPoints)
            expected += load + "Can't find property " + std::to_string(asInt) + " in datahandler 12\n";
        EXPECT_EQ(r.err, expected) << text;
    }
}

// The base converter has no text form for a point. Saving warns and leaves the element out but
// still returns true, and the int property is written as usual.
TEST(PropertyXML, PlainConverterSkipsPointsWithWarnings)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        KGamePropertyHandler handler;
        KGameProperty<QPoint> point;
        point.registerData(IdPoint, &handler, KGamePropertyBase::PolicyLocal);
        KGameProperty<int> number;
        number.registerData(IdInt, &handler, KGamePropertyBase::PolicyLocal);
        number.setValue(4);
        QDomDocument doc;
        QDomElement root = doc.createElement("Root");
        doc.appendChild(root);
        VornaPropertyXML xml;
        printf("%d", xml.saveAsXML(root, &handler));
        printf(" %s", qPrintable(doc.toString(-1)));
        // Unknown types are handed to the signal and count as set.
        xml.propertySetValue(&point, QStringLiteral("1 2"));
        // No slot is connected to this converter, so the point keeps its x of 0, and the error
        // output gains no line from the attempt.
        printf(" %d", point.value().x());
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "1 <Root><KGameProperty Id=\"300\">4</KGameProperty></Root> 0");
    EXPECT_EQ(r.err,
              "WARNING: [QString VornaPropertyXML::propertyValue(KGamePropertyBase*)] Unknown value for 308\n"
              "WARNING: [bool VornaPropertyXML::saveAsXML(QDomElement&, const KGamePropertyHandler*)] "
              "invalid null value for 308\n");
}

TEST(PropertyXML, LyingPointCountsStopAtTheEndOfTheText)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        Properties p;
        VornaCustomPropertyXML xml;
        // The text claims two billion points but holds one. That point is kept, the mismatch is
        // reported, and reading ends with the text.
        xml.propertySetValue(&p.pointsProp, QStringLiteral("2000000000 1 2"));
        printf("%d ", int(p.pointsProp.count()));
        // Claims three points and holds one, which is added behind the point from the first call,
        // so the count becomes 2.
        xml.propertySetValue(&p.pointsProp, QStringLiteral("3 4 5"));
        printf("%d", int(p.pointsProp.count()));
        for (const QPoint& pt : qAsConst(p.pointsProp))
            printf(" (%d,%d)", pt.x(), pt.y());
        // Unlike the list, a single point that cannot be read brings no message here; it prints as
        // (0,0).
        xml.propertySetValue(&p.pointProp, QStringLiteral("x"));
        printf(" (%d,%d)", p.pointProp.value().x(), p.pointProp.value().y());
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "1 2 (1,2) (4,5) (0,0)");
    const std::string slot = "ERROR: [void VornaCustomPropertyXML::slotRequestSetValue(KGamePropertyBase*, const QString&)] ";
    EXPECT_EQ(r.err, slot + "Could not convert string 2000000000 1 2 for 309\n" + slot +
                         "Could not convert string 3 4 5 for 309\n");
}

TEST(PropertyXML, ElementsAreFoundAndRemovedById)
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<Root>"
                                  "<KGameProperty Id=\"5\">a</KGameProperty>"
                                  "<KGameProperty Id=\"05\">b</KGameProperty>"
                                  "<Inner><KGameProperty Id=\"5\">c</KGameProperty></Inner>"
                                  "<KGameProperty Id=\"6\">d</KGameProperty>"
                                  "</Root>"));
    QDomElement root = doc.documentElement();
    // Two elements carry the Id "5", and the first in document order supplies the value.
    EXPECT_EQ(VornaPropertyXML::propertyValue(root, 5), "a");
    EXPECT_EQ(VornaPropertyXML::propertyValue(root, 6), "d");
    // A null string, not merely an empty one, tells the caller that there is no such element.
    EXPECT_TRUE(VornaPropertyXML::propertyValue(root, 7).isNull());
    EXPECT_FALSE(VornaPropertyXML::removeProperty(root, 7));
    // One call removes both elements with Id "5", including the nested one, and leaves Inner
    // behind empty. "05" survives because the Id is matched as text here, whereas loading parses
    // it as a number.
    EXPECT_TRUE(VornaPropertyXML::removeProperty(root, 5));
    EXPECT_EQ(doc.toString(-1), "<Root><KGameProperty Id=\"05\">b</KGameProperty><Inner/>"
                                "<KGameProperty Id=\"6\">d</KGameProperty></Root>");
    EXPECT_TRUE(VornaPropertyXML::propertyValue(root, 5).isNull());
}

// A long may be 64 bits wide on the platform, yet it is streamed in four bytes: -2 becomes
// fffffffe. The char takes a single byte, 41 for 'A'.
TEST(PropertyStreams, LongAndCharTravelInTheirThirtyTwoAndEightBitForms)
{
    KGamePropertyHandler handler;
    KGameProperty<long int> longProp;
    KGameProperty<unsigned long int> ulongProp;
    KGameProperty<char> charProp;
    longProp.registerData(IdLong, &handler, KGamePropertyBase::PolicyLocal);
    ulongProp.registerData(IdULong, &handler, KGamePropertyBase::PolicyLocal);
    charProp.registerData(IdChar, &handler, KGamePropertyBase::PolicyLocal);
    longProp.setValue(-2);
    ulongProp.setValue(4294967295ul);
    charProp.setValue('A');
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        longProp.save(out);
        ulongProp.save(out);
        charProp.save(out);
    }
    EXPECT_EQ(bytes.toHex(), "fffffffe" "ffffffff" "41");
    // Cleared first, so that the values compared below can only come from the stream. The bytes
    // hold no ids or separators, so loading must follow the order of saving.
    longProp.setValue(0);
    ulongProp.setValue(0);
    charProp.setValue(0);
    QDataStream in(bytes);
    longProp.load(in);
    ulongProp.load(in);
    charProp.load(in);
    EXPECT_EQ(longProp.value(), -2);
    EXPECT_EQ(ulongProp.value(), 4294967295ul);
    EXPECT_EQ(charProp.value(), 'A');
}

TEST(KGamePropertyList, LocalChangesAndStreamForm)
{
    KGamePropertyHandler handler;
    KGamePropertyList<QPoint> list;
    list.registerData(IdPoints, &handler, KGamePropertyBase::PolicyLocal);
    list.append(QPoint(1, 2));
    list.append(QPoint(3, 4));
    list.insert(0, QPoint(0, 0));
    list.removeAt(1);
    // Index 7 is past the end and must change nothing. Before this the list went from (1,2),(3,4)
    // to (0,0),(1,2),(3,4), and removing index 1 left (0,0),(3,4).
    list.removeAt(7);
    EXPECT_EQ(list, (QList<QPoint>{QPoint(0, 0), QPoint(3, 4)}));
    EXPECT_TRUE(list.isDirty());
    // The list reports the type of a base class pointer, not of QList or QPoint, so typeinfo()
    // alone does not tell what it holds.
    EXPECT_EQ(*list.typeinfo(), typeid(KGamePropertyBase*));

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        list.save(out);
    }
    // A 32-bit count comes first, then x and y of each point as 32-bit big-endian numbers.
    EXPECT_EQ(bytes.toHex(), "00000002" "0000000000000000" "0000000300000004");
    KGamePropertyList<QPoint> copy;
    copy.registerData(IdPoints + 1, &handler, KGamePropertyBase::PolicyLocal);
    QDataStream in(bytes);
    copy.load(in);
    EXPECT_EQ(copy, list);
    // A stream that claims more points than it holds stops where it ends.
    QByteArray lying = QByteArray::fromHex("7fffffff0000000100000002");
    QDataStream lyingIn(lying);
    copy.load(lyingIn);
    // Loading from a stream replaces the old contents, here the two points from the load before,
    // while loading from XML appends.
    EXPECT_EQ(copy, QList<QPoint>{QPoint(1, 2)});
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

TEST(KGamePropertyList, CleanChangesTravelAsCommandsToThePeer)
{
    KGamePropertyHandler sender;
    KGamePropertyHandler peer;
    sender.setId(3);
    peer.setId(3);
    KGamePropertyList<QPoint> mine;
    KGamePropertyList<QPoint> theirs;
    mine.registerData(IdPoints, &sender, KGamePropertyBase::PolicyClean);
    theirs.registerData(IdPoints, &peer, KGamePropertyBase::PolicyClean);
    QList<QByteArray> messages;
    // Stands in for the network: it keeps a copy of each message's bytes and sets the flag to say
    // that the message was sent. The cast is unchecked and relies on the stream being backed by a
    // QBuffer.
    QObject::connect(&sender, &KGamePropertyHandler::signalSendMessage, [&](int, QDataStream& s, bool* sent) {
        messages.append(static_cast<QBuffer*>(s.device())->data());
        *sent = true;
    });
    mine.append(QPoint(7, 8));
    mine.append(QPoint(9, 10));
    // The list is still empty at this point, so the indexes of this insert and of the removal
    // below refer to the list as it will be once the earlier messages have been applied.
    mine.insert(1, QPoint(0, 1));
    mine.removeAt(0);
    // A clean property waits for its own message to come back.
    EXPECT_TRUE(mine.isEmpty());
    // Must stop the test on failure, because messages[2] is read next.
    ASSERT_EQ(messages.count(), 4);
    // What peers read: the property command (id, property, command) and
    // the command's arguments, here an insert's index and point.
    EXPECT_EQ(messages[2].toHex().toStdString(), "0012" "0135" "3d" "00000001" "00000000" "00000001");
    // Messages are replayed in sending order, since the indexes depend on it: (7,8); then
    // (7,8),(9,10); then (7,8),(0,1),(9,10); then (0,1),(9,10). Reading uses up a stream, so each
    // handler gets its own over the same bytes.
    for (const QByteArray& m : qAsConst(messages)) {
        QDataStream a(m);
        EXPECT_TRUE(sender.processMessage(a, 3, true));
        QDataStream b(m);
        EXPECT_TRUE(peer.processMessage(b, 3, false));
    }
    const QList<QPoint> expected{QPoint(0, 1), QPoint(9, 10)};
    EXPECT_EQ(mine, expected);
    EXPECT_EQ(theirs, expected);

    // Without anyone to send through, the change is made locally.
    KGamePropertyHandler alone;
    // Nothing is connected to this handler's send signal, so no one sets the sent flag and the
    // point appears at once, despite the clean policy.
    KGamePropertyList<QPoint> single;
    single.registerData(IdPoints, &alone, KGamePropertyBase::PolicyClean);
    single.append(QPoint(2, 2));
    EXPECT_EQ(single, QList<QPoint>{QPoint(2, 2)});
}

} // namespace
