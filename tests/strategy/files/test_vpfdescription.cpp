/*
 * Checks a map description kept as XML and the dialog that edits it. The description tests set
 * texts by element name, then parse toString() with a fresh QDomDocument or description, so that
 * the written form is tested as well as the object in memory. Lookups that fail or are ambiguous
 * show in the debug output, which a DebugCapture alive during the call collects. The dialog tests
 * find widgets by object name, click the buttons and read the result back from the description
 * they handed over.
 */
#include "vpfdescription.h"

#include "harness/debugcapture.h"
#include "vpfdescriptiondialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDomNodeList>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Visits direct children only and skips text nodes, so the list shows the order and any duplicates
// of the top level.
QStringList childTags(const QDomElement& root)
{
    QStringList tags;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        tags.append(e.tagName());
    return tags;
}

TEST(VPFDescriptionTest, EmptyDescription)
{
    VPFDescription d;
    EXPECT_EQ(d.textOfElement("Language"), QStringLiteral("C"));
    const QString name = d.textOfElement("Name");
    EXPECT_TRUE(name.isEmpty());
    // An element that exists without text gives an empty string that is not null; LookupMessages
    // expects the null string where no text can be read.
    EXPECT_FALSE(name.isNull());
    EXPECT_FALSE(d.textOfElement("Comment").isNull());

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(d.toString()));
    EXPECT_EQ(doc.doctype().name(), QStringLiteral("VornaMapDescription"));
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("VornaMapDescription"));
    EXPECT_EQ(childTags(doc.documentElement()), QStringList({"Language", "Name", "Comment"}));
}

TEST(VPFDescriptionTest, SettingTexts)
{
    VPFDescription d;
    d.setTextForElement("Name", "First");
    d.setTextForElement("Name", "Second");
    // The second call has to replace the text node. If it added one, the element would have two
    // children and the lookup would still return "First".
    EXPECT_EQ(d.element("Name").childNodes().count(), 1);
    EXPECT_EQ(d.textOfElement("Name"), QStringLiteral("Second"));

    // A new description has no Author, so setting it creates the element, behind the three that
    // are there from the start.
    d.setTextForElement("Author", "Me");
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(d.toString()));
    EXPECT_EQ(childTags(doc.documentElement()), QStringList({"Language", "Name", "Comment", "Author"}));

    d.setTextForElement("Comment", "Line one\nLine two");
    // Reading the text back through a second object shows that the line break survives both
    // writing and parsing.
    VPFDescription reread(d.toString());
    EXPECT_EQ(reread.textOfElement("Comment"), QStringLiteral("Line one\nLine two"));
    EXPECT_EQ(reread.textOfElement("Author"), QStringLiteral("Me"));
}

TEST(VPFDescriptionTest, LookupMessages)
{
    // The rows cover which match wins, what counts as text and which lookups stay silent. A name
    // is found at any depth, and with two matches the first is used with a warning. Only a leading
    // text node is read: "a<b/>c" gives "a", while "<b>bold</b>" gives a null string. The root's
    // own tag is not checked, so "Other" works too.
    const struct {
        const char* xml;
        const char* name;
        const char* expected; // null: a null string
        const char* message;  // a line the lookup writes, or null
    } cases[] = {
        {"<VornaMapDescription><Name>Top</Name><Group><Name>Deep</Name></Group></VornaMapDescription>", "Name", "Top",
         "WARNING: [QDomElement VPFDescription::element(const QString&) const] more than 1 element for Name"},
        {"<VornaMapDescription><Group><Name>Deep</Name></Group></VornaMapDescription>", "Name", "Deep", nullptr},
        {"<VornaMapDescription><Name><b>bold</b></Name></VornaMapDescription>", "Name", nullptr,
         "ERROR: [QString VPFDescription::textOfElement(const QString&) const] first child of Name is not a text node"},
        {"<VornaMapDescription><Name>a<b/>c</Name></VornaMapDescription>", "Name", "a",
         "WARNING: more than one child nodes for Name"},
        {"<VornaMapDescription/>", "Name", nullptr,
         "ERROR: [QDomElement VPFDescription::element(const QString&) const] no element for Name"},
        {"<Other><Comment>still found</Comment></Other>", "Comment", "still found", nullptr},
        {"<broken", "Name", nullptr, "no element for Name"},
    };
    for (const auto& c : cases) {
        VPFDescription d(QString::fromUtf8(c.xml));
        // Starts after the constructor, so that anything written while parsing, as for "<broken",
        // is not counted as a line of the lookup.
        DebugCapture capture;
        const QString text = d.textOfElement(c.name);
        // QString compares a null string equal to an empty one, so the null case needs isNull()
        // rather than EXPECT_EQ.
        if (c.expected)
            EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.xml;
        else
            EXPECT_TRUE(text.isNull()) << c.xml;
        const QStringList lines = capture.lines();
        // An expected message must occur in exactly one line, though other lines may stand beside
        // it; a row without a message allows no output at all.
        if (c.message)
            EXPECT_EQ(lines.filter(c.message).count(), 1) << c.xml << "\n" << qPrintable(lines.join('\n'));
        else
            EXPECT_TRUE(lines.isEmpty()) << c.xml;
    }
}

TEST(VPFDescriptionTest, NestedDuplicateIsWrittenInDocumentOrder)
{
    VPFDescription d(QStringLiteral("<VornaMapDescription><Group><Name>Deep</Name></Group><Name>Top</Name>"
                                    "</VornaMapDescription>"));
    // The first match in document order is written, whatever its depth: "Deep" lies before "Top",
    // so the nested Name becomes "New" and the direct child keeps its text.
    d.setTextForElement("Name", "New");
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(d.toString()));
    const QDomNodeList names = doc.elementsByTagName("Name");
    ASSERT_EQ(names.count(), 2);
    EXPECT_EQ(names.item(0).toElement().text(), QStringLiteral("New"));
    EXPECT_EQ(names.item(1).toElement().text(), QStringLiteral("Top"));
}

TEST(VPFDescriptionTest, BrokenDocumentRefusesToSet)
{
    VPFDescription d(QStringLiteral("not xml"));
    // The text has no root element to put a Name into, so the setter must report once; the
    // constructor's own output is left out here as well.
    DebugCapture capture;
    d.setTextForElement("Name", "x");
    EXPECT_EQ(capture.linesWith("] oops").count(), 1);
}

TEST(VPFDescriptionDialogTest, ObjectNamesAndLayout)
{
    VPFDescriptionDialog dialog(nullptr, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("vpfdescriptiondialog"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Map Description"));
    // The other dialog tests find their widgets by some of these names, so renaming one in the
    // dialog breaks them too.
    for (const char* name : {"toplayout", "hbox", "groupbox", "namelabel", "namelineedit", "commentedit", "language"})
        EXPECT_NE(dialog.findChild<QObject*>(name), nullptr) << name;
    auto* combo = dialog.findChild<QComboBox*>("language");
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("C"));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    // Return presses the default button of a dialog, so here it cancels instead of writing the
    // texts.
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->isDefault());
    EXPECT_NE(buttons->button(QDialogButtonBox::Apply), nullptr);
    EXPECT_NE(buttons->button(QDialogButtonBox::Ok), nullptr);
}

TEST(VPFDescriptionDialogTest, ApplyWritesBothTexts)
{
    // Declared before the dialog and so destroyed after it: the dialog writes through the pointer
    // given to setDescription().
    VPFDescription d;
    d.setTextForElement("Name", "Old name");
    VPFDescriptionDialog dialog;
    dialog.setDescription(&d);
    auto* name = dialog.findChild<QLineEdit*>("namelineedit");
    auto* comment = dialog.findChild<QTextEdit*>("commentedit");
    EXPECT_EQ(name->text(), QStringLiteral("Old name"));
    name->setText(QStringLiteral("Neue Karte \u00e4\u00f6\u00fc"));
    comment->setPlainText(QStringLiteral("two\nlines"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(d.textOfElement("Name"), QStringLiteral("Neue Karte \u00e4\u00f6\u00fc"));
    EXPECT_EQ(d.textOfElement("Comment"), QStringLiteral("two\nlines"));
    // Apply writes the texts but must not accept the dialog; Ok below does both.
    EXPECT_FALSE(dialog.result() == QDialog::Accepted);

    comment->setPlainText(QStringLiteral("after ok"));
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(d.textOfElement("Comment"), QStringLiteral("after ok"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(VPFDescriptionDialogTest, MissingNameAndNullDescription)
{
    VPFDescriptionDialog dialog;
    {
        // A capture for each step keeps its count to the lines of that one call.
        DebugCapture capture;
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
        EXPECT_EQ(capture.linesWith("NULL pointer: d->mDescription").count(), 1);
    }
    {
        DebugCapture capture;
        dialog.setDescription(nullptr);
        EXPECT_EQ(capture.linesWith("NULL pointer: description").count(), 1);
    }
    VPFDescription d(QStringLiteral("<VornaMapDescription><Comment>c</Comment></VornaMapDescription>"));
    {
        DebugCapture capture;
        dialog.setDescription(&d);
        EXPECT_EQ(capture.linesWith("no element for Name").count(), 1);
    }
    EXPECT_TRUE(dialog.findChild<QLineEdit*>("namelineedit")->text().isEmpty());
    dialog.findChild<QLineEdit*>("namelineedit")->setText("Made");
    // Apply creates the missing Name and writes the Comment back as it was loaded, so "c" must
    // come through unchanged.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply)->click();
    EXPECT_EQ(d.textOfElement("Name"), QStringLiteral("Made"));
    EXPECT_EQ(d.textOfElement("Comment"), QStringLiteral("c"));
}

} // namespace
