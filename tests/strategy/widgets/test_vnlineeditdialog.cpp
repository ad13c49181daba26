// The one-line question with a number validator, as the editor asks for a
// player's stock: what confirms, what cannot be confirmed, and cancelling.
#include "vnlineeditdialog.h"

#include "harness/qtharness.h"

#include <QDialogButtonBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    QString text;
    bool ok = false;
    bool okEnabled = false;
    QString label;
    QString shown;
};

// Types the text over the preset value and presses Return, then closes the
// dialog if it is still open.
Outcome ask(const QString& typed, bool setDirectly)
{
    Outcome outcome;
    vntest::answerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<VnLineEditDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        outcome.label = dialog->findChild<QLabel*>()->text();
        QLineEdit* edit = dialog->lineEdit();
        if (setDirectly) {
            edit->setText(typed);
        } else {
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        outcome.shown = edit->text();
        outcome.okEnabled = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->isEnabled();
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject();
    });
    QIntValidator validator(0, 1000000);
    outcome.text = VnLineEditDialog::getText(QString(), QStringLiteral("Minerals for player a"), QStringLiteral("1000"),
                                             &outcome.ok, nullptr, &validator);
    return outcome;
}

TEST(VnLineEditDialog, OnlyNumbersInRangeCanBeConfirmed)
{
    const struct {
        const char* typed;
        bool setDirectly;
        bool ok;
        const char* text;
    } cases[] = {
        {"250", false, true, "250"},
        {"0", false, true, "0"},
        {"1000000", false, true, "1000000"},
        // Typed or set past the validator: the text shows, OK stays disabled.
        {"1000001", false, false, ""},
        {"1000001", true, false, ""},
        {"-5", true, false, ""},
        {"", true, false, ""},
        {"abc", true, false, ""},
    };
    for (const auto& c : cases) {
        const Outcome o = ask(QString::fromLatin1(c.typed), c.setDirectly);
        EXPECT_EQ(o.ok, c.ok) << c.typed;
        EXPECT_EQ(o.okEnabled, c.ok) << c.typed;
        EXPECT_EQ(o.text, QString::fromLatin1(c.text)) << c.typed;
        EXPECT_EQ(o.label, QStringLiteral("Minerals for player a"));
        if (c.setDirectly || c.ok)
            EXPECT_EQ(o.shown, QString::fromLatin1(c.typed)) << c.typed;
    }
}

TEST(VnLineEditDialog, CancelGivesNullText)
{
    vntest::answerNextModal([](QWidget* w) {
        static_cast<QDialog*>(w)->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    bool ok = true;
    const QString text = VnLineEditDialog::getText(QString(), QStringLiteral("Oil"), QStringLiteral("7"), &ok, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(text.isNull());
}

} // namespace
