// The path finder on small ASCII maps: every way a search ends, the costs
// it charges (terrain, fog, units standing or moving) and the straight walk
// before the A* search. Repeated searches give the same list; among nodes
// of equal cost the newest is taken first, and searches on a seeded map
// keep the ways recorded in golden/paths.txt.
#include "worldfixture.h"

#include "mobileunit.h"
#include "unitproperties.h"
#include "vornapath.h"

#include "harness/debugcapture.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <random>

namespace {

// One character per cell: '.' land, '#' water, 'f' fogged land, 'w' fogged
// water, 'S' the walking tank, 'G' the goal, 'M' a moving tank of the other
// player, 'T' a standing one, 'A' a flying one. Every cell not fogged is
// visible to player 0.
class PathTest : public WorldFixture
{
protected:
    void SetUp() override { makeWorld(40, 40, -1); }

    void load(const QStringList& rows)
    {
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 40; x++)
                mMap->cell(x, y)->makeCell(255, 0);
        // A player keeps the fog bits it already holds, so each map starts
        // from a cleared record to be fogged all over again.
        player(0)->initMap(nullptr);
        player(0)->initMap(mMap.get(), true);
        mUnit = nullptr;
        for (int y = 0; y < rows.count(); y++) {
            for (int x = 0; x < rows[y].length(); x++) {
                const QChar c = rows[y][x];
                const bool water = c == '#' || c == 'w';
                mMap->cell(x, y)->makeCell(water ? 0 : 255, water ? 255 : 0);
                if (c != 'f' && c != 'w')
                    player(0)->unfog(x, y);
                if (c == 'S') {
                    mUnit = unitAt(0, 2, x * 48.0f, y * 48.0f);
                    if (!rows.join(QString()).contains('G'))
                        mGoal = QPoint(x, y);
                }
                else if (c == 'G')
                    mGoal = QPoint(x, y);
                else if (c == 'M' || c == 'T' || c == 'A') {
                    Unit* other = unitAt(1, c == 'A' ? 3 : 2, x * 48.0f, y * 48.0f);
                    other->setMoving(c == 'M');
                }
            }
        }
        // Rows beyond the drawing stay visible land.
        for (int y = rows.count(); y < 40; y++)
            for (int x = 0; x < 40; x++)
                player(0)->unfog(x, y);
        for (int y = 0; y < rows.count(); y++)
            for (int x = rows[y].length(); x < 40; x++)
                player(0)->unfog(x, y);
    }

    static QPoint centre(int x, int y) { return QPoint(x * 48 + 24, y * 48 + 24); }

    Unit* mUnit = nullptr;
    QPoint mGoal;
};

const QPoint endMark(-1, -1);

TEST_F(PathTest, StraightWalks)
{
    struct Case {
        const char* name;
        QStringList rows;
        unsigned long sight;
        QList<QPoint> path;
    } cases[] = {
        {"three steps to the goal, with the end mark", {"..S..G"}, 5,
         {centre(3, 0), centre(4, 0), centre(5, 0), endMark}},
        {"already there", {"S"}, 5, {endMark}},
        {"a diagonal squeeze between water", {"S#.", "#..", "..G"}, 5, {centre(1, 1), centre(2, 2), endMark}},
        {"fog costs 8 whatever lies under it", {"SwfG"}, 5, {centre(1, 0), centre(2, 0), centre(3, 0), endMark}},
        {"x first while farther in x", {"S....", "....G"}, 5,
         {centre(1, 0), centre(2, 0), centre(3, 0), centre(4, 1), endMark}},
    };
    for (const Case& c : cases) {
        load(c.rows);
        ASSERT_NE(mUnit, nullptr) << c.name;
        player(0)->speciesTheme()->nonConstUnitProperties(2)->setSightRange(c.sight);
        EXPECT_EQ(VornaPath::findPath(mUnit, mGoal.x() * 48 + 24, mGoal.y() * 48 + 24, 0), c.path) << c.name;
        deleteAllItems();
    }
}

TEST_F(PathTest, StraightWalkLengthFollowsSight)
{
    struct Case {
        unsigned long sight;
        int points;
    } cases[] = {{0, 4}, {2, 4}, {5, 5}, {25, 25}, {40, 25}};
    load({"S"});
    for (const Case& c : cases) {
        player(0)->speciesTheme()->nonConstUnitProperties(2)->setSightRange(c.sight);
        // 30 cells east: the walk stops short, without the end mark.
        const QList<QPoint> path = VornaPath::findPath(mUnit, 30 * 48 + 24, 24, 0);
        ASSERT_EQ(path.count(), c.points) << c.sight;
        EXPECT_EQ(path.last(), centre(c.points, 0)) << c.sight;
    }
}

// Each consecutive pair of points is one step apart and no point is on water.
void expectWalkable(const QList<QPoint>& path, QPoint from, VornaMap* map)
{
    for (const QPoint& p : path) {
        if (p == endMark)
            continue;
        EXPECT_LE(std::max(std::abs(p.x() - from.x()), std::abs(p.y() - from.y())), 48) << p.x() << "," << p.y();
        EXPECT_TRUE(map->cell(p.x() / 48, p.y() / 48)->isLand()) << p.x() << "," << p.y();
        from = p;
    }
}

TEST_F(PathTest, SearchEndStates)
{
    struct Case {
        const char* name;
        QStringList rows;
        VornaPath::EndState state;
        int range;          // after the search
        bool endMark;
        bool result;
    } cases[] = {
        {"found around a wall", {"..#...", "S.#.G.", "..#...", "......"}, VornaPath::StateFound, 0, true, true},
        // The goal and its first ring are water (the goal is made water
        // below); the second ring is land, so the range widens to 2.
        {"approach: range widened to 2", {"..........", ".....###..", "S#...#G#..", ".....###.."},
         VornaPath::StateFound, 2, true, true},
        {"none: walled in", {"###...", "#S#...", "###.G."}, VornaPath::StateNone, 0, true, false},
    };
    for (const Case& c : cases) {
        load(c.rows);
        if (QString::fromLatin1(c.name).startsWith("approach"))
            mMap->cell(mGoal.x(), mGoal.y())->makeCell(0, 255);
        ASSERT_NE(mUnit, nullptr) << c.name;
        const QPoint start(int(mUnit->x()) / 48, int(mUnit->y()) / 48);
        VornaPath path(mUnit, start.x(), start.y(), mGoal.x(), mGoal.y(), 0);
        EXPECT_EQ(path.findPath(), c.result) << c.name;
        EXPECT_TRUE(path.usedSlowPath()) << c.name;
        EXPECT_EQ(path.endState(), c.state) << c.name;
        EXPECT_EQ(path.range(), c.range) << c.name;
        ASSERT_FALSE(path.path().isEmpty()) << c.name;
        EXPECT_EQ(path.path().last() == endMark, c.endMark) << c.name;
        if (c.state == VornaPath::StateFound) {
            const QPoint last = path.path().at(path.path().count() - 2);
            EXPECT_LE(std::abs(last.x() / 48 - mGoal.x()), c.range) << c.name;
            EXPECT_LE(std::abs(last.y() / 48 - mGoal.y()), c.range) << c.name;
            expectWalkable(path.path(), centre(start.x(), start.y()), mMap.get());
        } else {
            EXPECT_EQ(path.path(), QList<QPoint>({endMark})) << c.name;
        }
        deleteAllItems();
    }
}

TEST_F(PathTest, FarGoalEndsAtTheDepthLimit)
{
    // The straight walk meets water at once; the goal is 30 cells away.
    load({"S#", ".."});
    const QList<QPoint> full = VornaPath::findPath(mUnit, 30 * 48 + 24, 24, 0);
    VornaPath path(mUnit, 0, 0, 30, 0, 0);
    EXPECT_TRUE(path.findPath());
    EXPECT_EQ(path.endState(), VornaPath::StateDepthLimit);
    EXPECT_EQ(path.path(), full);
    ASSERT_FALSE(full.isEmpty());
    EXPECT_NE(full.last(), endMark);
    // The first node taken at depth 25 is 25 cells on.
    EXPECT_EQ(full.count(), 25);
    EXPECT_EQ(full.last().x() / 48, 25);
    expectWalkable(full, centre(0, 0), mMap.get());
}

TEST_F(PathTest, UnitsInTheWay)
{
    // A moving tank costs 12: too dear for the straight walk, but the
    // search may pass through it. A standing one is impassable, a flying
    // one no obstacle at all.
    struct Case {
        const char* name;
        QStringList rows;
        bool slow;
        bool throughMiddle;
    } cases[] = {
        {"moving tank in a corridor", {"#####", "SM..G", "#####"}, true, true},
        {"standing tank: around it", {".....", "ST..G", "....."}, true, false},
        {"flyer: straight on", {".....", "SA..G", "....."}, false, true},
    };
    for (const Case& c : cases) {
        load(c.rows);
        ASSERT_NE(mUnit, nullptr) << c.name;
        VornaPath path(mUnit, 0, 1, 4, 1, 0);
        EXPECT_TRUE(path.findPath()) << c.name;
        EXPECT_EQ(path.usedSlowPath(), c.slow) << c.name;
        ASSERT_FALSE(path.path().isEmpty()) << c.name;
        EXPECT_EQ(path.path().first() == centre(1, 1), c.throughMiddle) << c.name;
        EXPECT_EQ(path.path().last(), endMark) << c.name;
        deleteAllItems();
    }
}

TEST_F(PathTest, BlockedGoalBesideTheStartGivesNothing)
{
    load({"S#"});
    DebugCapture capture;
    EXPECT_TRUE(VornaPath::findPath(mUnit, 48 + 24, 24, 0).isEmpty());
    EXPECT_EQ(capture.linesWith("no path found").count(), 1);
    EXPECT_TRUE(VornaPath::findPath(nullptr, 0, 0, 0).isEmpty());
}

// Detours of equal cost on either side of a wall: which one the path takes
// is decided by the order among equal f alone (the newest node first), and
// every client must take the same one.
TEST_F(PathTest, EqualCostsTakeTheNewestFirst)
{
    struct Case {
        const char* name;
        QStringList rows;
        const char* cells; // the path's cells, "end" for the end mark
    } cases[] = {
        {"around a wall east",
         {".........", "....#....", "S...#...G", "....#....", "........."},
         "1,2 2,2 3,3 4,4 5,3 6,2 7,2 8,2 end"},
        {"around a wall south",
         {"..S..", ".....", ".....", ".###.", ".....", ".....", "..G.."},
         "2,1 1,2 0,3 1,4 2,5 2,6 end"},
        {"a ring of fog round the goal",
         {"fffffff", "f.....f", "f.#.#.f", "S.#G#.f", "f.###.f", "f.....f", "fffffff"},
         "1,2 2,1 3,2 3,3 end"},
    };
    for (const Case& c : cases) {
        load(c.rows);
        ASSERT_NE(mUnit, nullptr) << c.name;
        const QList<QPoint> path = VornaPath::findPath(mUnit, mGoal.x() * 48 + 24, mGoal.y() * 48 + 24, 0);
        QStringList cells;
        for (const QPoint& p : path)
            cells << (p == endMark ? QStringLiteral("end") : QStringLiteral("%1,%2").arg(p.x() / 48).arg(p.y() / 48));
        EXPECT_EQ(cells.join(' ').toStdString(), c.cells) << c.name;
        deleteAllItems();
    }
}

// 150 searches on one seeded 40 x 40 map of land, water, fog and standing,
// moving and flying units, between starts and goals up to 30 cells apart
// (some off the map, some with a range), against the ways recorded in
// golden/paths.txt: the map, then one line per search with how it ended
// and every point of its path. A change of tie order or costs shows here.
TEST_F(PathTest, SeededSearchesKeepTheirWays)
{
    std::mt19937 rng(20240611u);
    QStringList rows;
    for (int y = 0; y < 40; y++) {
        QString row;
        for (int x = 0; x < 40; x++) {
            const unsigned r = rng() % 100;
            const char c = r < 25 ? '#' : r < 29 ? 'w' : r < 38 ? 'f' : r < 41 ? 'T' : r < 44 ? 'M' : r < 45 ? 'A' : '.';
            row += QLatin1Char(c);
        }
        rows << row;
    }
    rows[0][0] = QLatin1Char('S');
    load(rows);
    ASSERT_NE(mUnit, nullptr);
    QString text;
    QTextStream out(&text);
    for (const QString& row : rows)
        out << row << "\n";
    for (int q = 0; q < 150; q++) {
        const int sx = int(rng() % 40);
        const int sy = int(rng() % 40);
        const int apart = q % 4 == 0 ? 30 : 12;
        const int gx = std::clamp(sx + int(rng() % unsigned(2 * apart + 1)) - apart, -2, 41);
        const int gy = std::clamp(sy + int(rng() % unsigned(2 * apart + 1)) - apart, -2, 41);
        const int range = q % 5 == 0 ? int(rng() % 4) : 0;
        mUnit->moveBy(sx * 48.0f - mUnit->x(), sy * 48.0f - mUnit->y(), 0.0f);
        VornaPath path(mUnit, sx, sy, gx, gy, range);
        const bool found = path.findPath();
        out << sx << "," << sy << " -> " << gx << "," << gy << " range " << range << ": " << found
            << (path.usedSlowPath() ? " search" : " walk") << " state " << int(path.endState()) << " nodes "
            << path.nodesTaken() << " range " << path.range() << ":";
        for (const QPoint& p : path.path())
            out << " " << p.x() << "," << p.y();
        out << "\n";
    }
    out.flush();
    QFile golden(qEnvironmentVariable("VN_SOURCE_DIR") + QStringLiteral("/tests/strategy/units/golden/paths.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QStringList want = QString::fromLatin1(golden.readAll()).split('\n');
    const QStringList got = text.split('\n');
    if (got != want) {
        // The whole record beside the golden one, for a diff.
        // In the test's build folder, which stays after the run.
        QFile actual(QDir::current().absoluteFilePath(QStringLiteral("paths.actual")));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(text.toLatin1());
        for (int i = 0; i < std::min(got.count(), want.count()); i++)
            ASSERT_EQ(got[i].toStdString(), want[i].toStdString())
                << "line " << i + 1 << "; all in " << actual.fileName().toStdString();
        ASSERT_EQ(got.count(), want.count()) << "all in " << actual.fileName().toStdString();
    }
}

TEST_F(PathTest, RepeatedSearchesAgree)
{
    load({"..........", "S...##....", "....##..G.", "...###....", ".........."});
    const QPoint goal = centre(mGoal.x(), mGoal.y());
    const QList<QPoint> first = VornaPath::findPath(mUnit, goal.x(), goal.y(), 0);
    ASSERT_GT(first.count(), 2);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(VornaPath::findPath(mUnit, goal.x(), goal.y(), 0), first);
    EXPECT_TRUE(VornaPath::findLocations(player(0), 5, 5, 3, 4, VornaPath::Minerals).isEmpty());
}

} // namespace
