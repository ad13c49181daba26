/*
 * Checks a widget that shows a 4x4 matrix as sixteen texts, one per element, and can mark elements
 * that differ from another matrix. Texts, held matrix and marks are separate state: setting a
 * matrix rewrites the texts but leaves the marks, and comparing changes the marks but leaves the
 * texts. Elements are numbered column by column, so index = column * 4 + row.
 */
#include "vnmatrix.h"
#include "vnmatrixwidget.h"

#include "harness/childprocess.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(VnMatrixWidget, NewWidgetShowsNothingButHoldsIdentity)
{
    VnMatrixWidget w;
    for (unsigned int i = 0; i < 16; i++) {
        EXPECT_TRUE(w.text(i).isEmpty());
    }
    EXPECT_TRUE(w.matrix().isEqual(VnMatrix(), 0.0f));
    EXPECT_EQ(w.precision(), 6);
}

TEST(VnMatrixWidget, IdentityAndTranslationTexts)
{
    VnMatrixWidget w;
    w.setIdentity();
    for (unsigned int i = 0; i < 16; i++) {
        // The diagonal lies at 0, 5, 10 and 15, the multiples of 5.
        EXPECT_EQ(w.text(i), (i % 5 == 0) ? QStringLiteral("1.000000") : QStringLiteral("0.000000")) << i;
    }
    VnMatrix t;
    t.translate(1, 2, 3);
    w.setMatrix(t);
    EXPECT_EQ(w.text(12), QStringLiteral("1.000000"));
    EXPECT_EQ(w.text(13), QStringLiteral("2.000000"));
    EXPECT_EQ(w.text(14), QStringLiteral("3.000000"));
    VnMatrix negative;
    negative.setElement(4, -0.25f);
    w.setMatrix(&negative);
    EXPECT_EQ(w.text(4), QStringLiteral("-0.250000"));
}

TEST(VnMatrixWidget, ArrayFormTakesColumnFirst)
{
    VnMatrixWidget w;
    float m[4][4] = {};
    // First index is the column: 3 * 4 + 0 = element 12, the x translation.
    m[3][0] = 5;
    w.setMatrix(m);
    EXPECT_EQ(w.text(12), QStringLiteral("5.000000")); // row 0, column 3
    EXPECT_EQ(w.matrix()[12], 5.0f);
}

TEST(VnMatrixWidget, PrecisionAppliesToLaterMatrices)
{
    VnMatrixWidget w;
    w.setIdentity();
    w.setPrecision(3);
    // Changing the precision does not reformat texts already shown; the next matrix set does.
    EXPECT_EQ(w.text(0), QStringLiteral("1.000000"));
    w.setIdentity();
    EXPECT_EQ(w.text(0), QStringLiteral("1.000"));
}

TEST(VnMatrixWidget, NullMatrixIsRefused)
{
    // The child's exit code reports whether the old texts survived, and its error output holds the
    // message.
    auto r = vntest::runInChild([] {
        VnMatrixWidget w;
        w.setIdentity();
        w.setMatrix((const VnMatrix*)nullptr);
        _exit(w.text(0) == QStringLiteral("1.000000") ? 0 : 1);
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.err.find("NULL matrix"), std::string::npos) << r.err;
}

TEST(VnMatrixWidget, CompareMarksDifferencesAndKeepsMarks)
{
    VnMatrixWidget w;
    w.setIdentity();
    VnMatrix other;
    other.setElement(1, 0.5f);    // exactly the tolerance: equal
    other.setElement(2, 0.5001f); // beyond it: marked
    EXPECT_FALSE(w.compareMatrices(other, 0.5f));
    EXPECT_FALSE(w.isMarked(1));
    EXPECT_TRUE(w.isMarked(2));
    EXPECT_EQ(w.text(2), QStringLiteral("0.000000")); // texts stay
    w.setIdentity();
    EXPECT_TRUE(w.isMarked(2)); // a later setMatrix keeps the marks
    w.clear();
    EXPECT_FALSE(w.isMarked(2));
    // Holds at zero tolerance only if the widget still has an exact identity after clear().
    EXPECT_TRUE(w.compareMatrices(VnMatrix(), 0.0f));

    w.mark(16); // ignored
    w.unmark(99);
    w.mark(15);
    EXPECT_TRUE(w.isMarked(15));
    w.unmark(15);
    EXPECT_FALSE(w.isMarked(15));
}

TEST(VnMatrixWidget, CompareTwoWidgets)
{
    VnMatrixWidget a;
    VnMatrixWidget b;
    a.setIdentity();
    VnMatrix t;
    t.translate(0, 0, 2);
    b.setMatrix(t);
    EXPECT_FALSE(a.compareMatrices(&b, 0.001f));
    // Element 14 is the z translation, 0 against 2; both widgets get the mark.
    EXPECT_TRUE(a.isMarked(14));
    EXPECT_TRUE(b.isMarked(14));
    EXPECT_FALSE(a.isMarked(0));
    EXPECT_FALSE(a.compareMatrices((VnMatrixWidget*)nullptr, 0.001f));
    b.setIdentity();
    EXPECT_TRUE(a.compareMatrices(&b, 0.001f));
    // An equal comparison removes earlier marks from both widgets, with no clear() needed.
    EXPECT_FALSE(a.isMarked(14));
    EXPECT_FALSE(b.isMarked(14));
}
