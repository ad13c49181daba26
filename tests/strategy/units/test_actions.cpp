// Actions a species offers and the records that bind them to units.
#include "unitaction.h"
#include "vnaction.h"
#include "vnconfigfile.h"
#include "vnspecificaction.h"

#include "harness/debugcapture.h"
#include "harness/tempdir.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// Knows one picture and hands out the address of its own member, so it must outlive any use of the
// returned pointer.
class Pictures : public VnActionPixmaps
{
public:
    QPixmap* pixmap(const QString& name) override
    {
        // Noted before the name is checked, so requests that find nothing are recorded too.
        asked.append(name);
        if (name != QLatin1String("known.png"))
            return nullptr;
        return &known;
    }
    QPixmap known = QPixmap(8, 8);
    QStringList asked;
};

TEST(VnAction, FromAConfigurationGroup)
{
    vntest::TempDir dir;
    dir.write("actions.vorna", "[ActionMove]\nPixmap=known.png\nText=Move\n[Bare]\n");
    VnConfigFile config(QString::fromStdString(dir.file("actions.vorna")), KConfig::SimpleConfig);
    Pictures pictures;
    struct Case {
        const char* group;
        bool pixmap;
        const char* text;
    } cases[] = {{"ActionMove", true, "Move"}, {"Bare", false, ""}};
    for (const Case& c : cases) {
        DebugCapture capture;
        VnAction action(&config, QString::fromLatin1(c.group), &pictures);
        const QStringList lines = capture.lines();
        SCOPED_TRACE(c.group);
        EXPECT_EQ(action.id(), QString::fromLatin1(c.group));
        EXPECT_EQ(action.pixmap() != nullptr, c.pixmap);
        EXPECT_EQ(action.text(), QString::fromLatin1(c.text));
        // The Bare group has no Pixmap entry: its lookup finds nothing, and that is reported
        // exactly once.
        EXPECT_EQ(lines.filter(QStringLiteral("NULL pixmap")).count(), c.pixmap ? 0 : 1);
        // The constructor leaves the configuration on the group it read, so code that needs
        // another group must set it again afterwards.
        EXPECT_EQ(config.group(), QString::fromLatin1(c.group));
    }
    // Two actions were built from groups, so there are two lookups, in that order.
    EXPECT_EQ(pictures.asked, QStringList({"known.png", ""}));
    QPixmap p(4, 4);
    VnAction plain(QStringLiteral("ProduceAction-3"), &p, QStringLiteral("Produce"));
    EXPECT_EQ(plain.pixmap(), &p);
    EXPECT_EQ(plain.text(), QStringLiteral("Produce"));
}

TEST(VnSpecificAction, DefaultFromActionAndCopies)
{
    VnSpecificAction none;
    EXPECT_FALSE(none.isValid());
    EXPECT_EQ(none.type(), 0);
    EXPECT_EQ(none.action(), nullptr);
    EXPECT_EQ(none.unit(), nullptr);
    EXPECT_EQ(none.owner(), nullptr);
    EXPECT_EQ(none.weapon(), nullptr);
    EXPECT_EQ(none.productionId(), 0u);

    VnAction action(QStringLiteral("a"), nullptr, QString());
    VnSpecificAction made(&action);
    EXPECT_TRUE(made.isValid());
    // Building from an action makes the record valid but chooses no type; that stays 0 until
    // setType.
    EXPECT_EQ(made.type(), 0);
    EXPECT_EQ(made.action(), &action);
    made.setType(ActionStartUnitProduction);
    made.setProductionId(7);
    const VnSpecificAction copy = made;
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.action(), &action);
    // The literal pins the number behind ActionStartUnitProduction, so renumbering the enum fails
    // here.
    EXPECT_EQ(copy.type(), 51);
    EXPECT_EQ(copy.productionId(), 7u);
    made.reset();
    EXPECT_FALSE(made.isValid());
    EXPECT_EQ(made.action(), nullptr);
}

TEST(VnSpecificAction, ProductionType)
{
    // Types 51 and 53 give 1, types 52 and 54 give 2. The neighbours 50 and 55 give 0, which fixes
    // both ends of the range.
    const struct {
        int type, production;
    } cases[] = {{51, 1}, {53, 1}, {52, 2}, {54, 2}, {50, 0}, {55, 0}, {101, 0}, {2, 0}};
    for (const auto& c : cases) {
        VnSpecificAction a;
        // Only the type is set, so the result must not depend on the record having an action.
        a.setType(c.type);
        EXPECT_EQ(a.productionType(), c.production) << c.type;
    }
}

} // namespace
