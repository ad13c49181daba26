// The prompt layer: real message boxes answered as modal widgets, file
// questions answered from the queue in order.
#include "vnprompt.h"

#include "harness/qtharness.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Clicks the button of the shown box whose role matches.
void clickButton(QWidget* box, QDialogButtonBox::StandardButton which)
{
    // ASSERT_* returns from this helper alone, which is why it is void; the calling test carries
    // on after a failure.
    auto* buttons = box->findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    QPushButton* button = buttons->button(which);
    ASSERT_NE(button, nullptr);
    button->click();
}

TEST(VnPrompt, QuestionAnswersFollowTheClickedButton)
{
    const struct {
        QDialogButtonBox::StandardButton click;
        KMessageBox::ButtonCode expected;
    } cases[] = {
        {QDialogButtonBox::Yes, KMessageBox::Yes},
        {QDialogButtonBox::No, KMessageBox::No},
    };
    for (const auto& c : cases) {
        // The answer is set up before the question is asked, because the call below returns only
        // once its box has been closed.
        vntest::answerNextModal([&](QWidget* box) { clickButton(box, c.click); });
        EXPECT_EQ(VnPrompt::questionYesNo(nullptr, QStringLiteral("Go on?")), c.expected);
    }
    vntest::answerNextModal([](QWidget* box) { clickButton(box, QDialogButtonBox::Cancel); });
    EXPECT_EQ(VnPrompt::warningYesNoCancel(nullptr, QStringLiteral("Save first?")), KMessageBox::Cancel);
}

TEST(VnPrompt, QueuedFileAnswersAreTakenInOrderAndEmptyMeansCancel)
{
    // The queue belongs to VnPrompt itself, not to an object, so answers left by another test
    // would shift the ones queued here.
    VnPrompt::clearFileAnswers();
    VnPrompt::queueFileAnswers({QStringLiteral("/tmp/a.vpf"), QString(), QStringLiteral("/tmp/dir")});
    EXPECT_EQ(VnPrompt::getSaveFileName(nullptr, {}, {}, {}), QStringLiteral("/tmp/a.vpf"));
    // The null entry is used up like a real answer: after two calls, three queued answers have
    // become one.
    EXPECT_TRUE(VnPrompt::getOpenFileName(nullptr, {}, {}, {}).isEmpty());
    EXPECT_EQ(VnPrompt::pendingFileAnswers(), 1);
    EXPECT_EQ(VnPrompt::getExistingDirectory(nullptr, {}, {}), QStringLiteral("/tmp/dir"));
    EXPECT_EQ(VnPrompt::pendingFileAnswers(), 0);
}

} // namespace
