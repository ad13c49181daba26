/*
 * Checks how VornaProfiling records times, keeps them in lists, saves and loads them as a binary
 * log and prints benchmark tables. Time comes from a clock that the tests set by hand, so each
 * duration is an exact number. Expected logs are built byte by byte with a separate helper, so a
 * mistake shared by save and load would still show up. Cases that print errors run in a child
 * process, which installs the fake clock itself and reports through standard output as a row of
 * digits.
 */
#include "vnglobal.h"
#include "vnstream.h"
#include "vornaprofiling.h"

#include "harness/childprocess.h"
#include "harness/tempdir.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A clock the tests move by hand.
ProfileTimeStamp gNow;
ProfileTimeStamp fakeNow()
{
    return gNow;
}
void setNow(qint32 sec, qint32 usec)
{
    gNow.mSec = sec;
    gNow.mUsec = usec;
}

// Sets the clock and installs it before a test body creates its profiling object. Clearing it
// afterwards keeps the fake time out of other tests.
class ProfilingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        setNow(1000, 0);
        VornaProfiling::setTimeSource(&fakeNow);
    }
    void TearDown() override { VornaProfiling::setTimeSource(nullptr); }
};

// Big-endian bytes of 32-bit numbers, independent of QDataStream.
struct Bytes {
    std::string data;
    // Appends the highest byte first: 28 becomes 00 00 00 1c. The helpers return the object
    // itself, so a whole log can be written as one chain.
    Bytes& u32(quint32 v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(char((v >> shift) & 0xff));
        return *this;
    }
    Bytes& i32(qint32 v) { return u32(quint32(v)); }
    // One start and stop pair, seconds before microseconds, 16 bytes in all.
    Bytes& times(qint32 s1, qint32 u1, qint32 s2, qint32 u2) { return i32(s1).i32(u1).i32(s2).i32(u2); }
    Bytes& zeroTimes(int n)
    {
        for (int i = 0; i < n; ++i)
            times(0, 0, 0, 0);
        return *this;
    }
    // The layout QDataStream uses for a QString: the length in bytes, then two bytes per
    // character. The 14 letters give 28; the zero before each letter is the high byte.
    Bytes& magic()
    {
        u32(28);
        for (char c : std::string("VornaProfiling")) {
            data.push_back('\0');
            data.push_back(c);
        }
        return *this;
    }
};

QByteArray saved(const VornaProfiling& p)
{
    QByteArray bytes;
    VnDataStream s(&bytes, QIODevice::WriteOnly);
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(p.save(s));
    return bytes;
}

bool loadBytes(VornaProfiling& p, const std::string& bytes)
{
    // The length is passed explicitly, since a log is full of zero bytes and even starts with one.
    VnDataStream s(QByteArray(bytes.data(), int(bytes.size())));
    return p.load(s);
}

std::string str(const QByteArray& b)
{
    return std::string(b.constData(), size_t(b.size()));
}

TEST_F(ProfilingTest, FreshObjectSavesTheSixtyByteEmptyLog)
{
    VornaProfiling p;
    EXPECT_EQ(p.glUpdateInterval(), 0);
    EXPECT_EQ(p.gameSpeed(), -1);
    EXPECT_EQ(p.version(), 8);
    // 4 + 28 bytes of magic and seven 4-byte numbers make 60. After the version come interval and
    // speed, then four empty counts: unit loads, events, frames and advance calls.
    const std::string expected = Bytes().magic().i32(8).i32(0).i32(-1).u32(0).u32(0).u32(0).u32(0).data;
    ASSERT_EQ(expected.size(), 60u);
    EXPECT_EQ(str(saved(p)), expected);
}

// One record of every kind, marked at known times.
void recordSample(VornaProfiling& p)
{
    p.setGLUpdateInterval(20);
    p.setGameSpeed(5);
    setNow(1000, 0);
    p.loadUnit();
    setNow(1000, 250);
    // Files 250 microseconds under unit 7. The id is given only when the load is done, not when it
    // starts.
    p.loadUnitDone(7);
    p.start(LoadModel);
    setNow(1000, 350);
    p.stop(LoadModel);
    // Starts at 350 and stops at 550, so the event's list becomes 100, 200 in the order of the
    // stops.
    p.start(LoadModel);
    setNow(1000, 550);
    p.stop(LoadModel);

    setNow(2000, 1);
    p.render(true);
    setNow(2000, 2);
    p.renderClear(true);
    setNow(2000, 3);
    p.renderClear(false);
    setNow(2000, 4);
    p.renderUnits(true, 99);
    setNow(2000, 5);
    // The count given at the stop is the one that is kept: the log holds 17, not the 99 passed at
    // the start.
    p.renderUnits(false, 17);
    setNow(2000, 6);
    p.renderText(true);
    setNow(2000, 7);
    p.renderText(false);
    setNow(2000, 8);
    p.render(false);

    setNow(3000, 10);
    p.advance(true, 4);
    setNow(3000, 11);
    p.advanceFunction(true);
    // Starts the item at 11, the same time as the advance function. Its stop at 14 encloses the
    // item's own advance from 12 to 13.
    p.advanceItemStart(201, 42, 3);
    setNow(3000, 12);
    p.advanceItem(true);
    setNow(3000, 13);
    p.advanceItem(false);
    setNow(3000, 14);
    p.advanceItemStop();
    setNow(3000, 15);
    p.advanceFunction(false);
    setNow(3000, 16);
    p.advance(false, 4);
}

TEST_F(ProfilingTest, RecordsAreWrittenByteForByte)
{
    VornaProfiling p;
    recordSample(p);
    Bytes b;
    b.magic().i32(8).i32(20).i32(5);
    b.u32(1).u32(7).u32(1).i32(250);                 // unit-load map
    b.u32(1).i32(3).u32(2).i32(100).i32(200);        // event map
    b.u32(1).u32(17);                                // one frame, its unit count
    b.times(2000, 2, 2000, 3);                       // clear
    // Parts that were never marked are still written, as zeros, so each frame record has the same
    // size.
    b.zeroTimes(1);                                  // cells
    b.times(2000, 4, 2000, 5);                       // units
    b.zeroTimes(3);                                  // missiles, particles, fog of war
    b.times(2000, 6, 2000, 7);                       // text
    b.times(2000, 1, 2000, 8);                       // the whole frame comes last
    b.u32(1).u32(4);                                 // one advance call, its count
    b.times(3000, 10, 3000, 16);                     // the whole call comes first
    b.times(3000, 11, 3000, 15);                     // advance function
    b.zeroTimes(3);                                  // shots, particles, per-cycle work
    b.u32(1);                                        // one item
    b.times(3000, 11, 3000, 14);                     // item function
    b.times(3000, 12, 3000, 13);                     // item advance
    b.zeroTimes(2);                                  // item function, move
    b.i32(201).i32(42).i32(3);
    EXPECT_EQ(str(saved(p)), b.data);
}

TEST_F(ProfilingTest, SaveAndLoadReproduceEveryField)
{
    VornaProfiling p;
    recordSample(p);
    VornaProfiling q;
    // Two frames recorded beforehand must be gone after the load, which replaces the contents
    // instead of adding to them.
    q.render(true);
    q.render(false);
    q.render(true);
    q.render(false);
    VnDataStream in(saved(p));
    ASSERT_TRUE(q.load(in));
    EXPECT_EQ(str(saved(q)), str(saved(p)));
    ASSERT_EQ(q.renderEntries(), 1u);
    const RenderGLTimes& r = q.renderTimes().first();
    EXPECT_EQ(r.mFunction.mStart.mUsec, 1);
    EXPECT_EQ(r.mFunction.mStop.mUsec, 8);
    EXPECT_EQ(r.mClear.mStart.mUsec, 2);
    EXPECT_EQ(r.mUnitCount, 17u);
    const ProfileSlotAdvance& a = q.slotAdvanceTimes().first();
    // compareTimes returns stop minus start in microseconds: 16 - 10 = 6 here and 15 - 11 = 4
    // below.
    EXPECT_EQ(compareTimes(&a.mFunction), 6);
    EXPECT_EQ(compareTimes(&a.mAdvanceFunction), 4);
    ASSERT_EQ(a.mItems.count(), 1);
    EXPECT_EQ(a.mItems.first().mId, 42u);
    EXPECT_EQ(a.mItems.first().mRtti, 201);
    EXPECT_EQ(q.unitTimes().value(7), QList<qint32>{250});
    EXPECT_EQ(q.eventTimes().value(LoadModel), (QList<qint32>{100, 200}));
    EXPECT_EQ(q.glUpdateInterval(), 20);
    EXPECT_EQ(q.gameSpeed(), 5);

    VornaProfiling copy(p);
    EXPECT_EQ(str(saved(copy)), str(saved(p)));
}

TEST_F(ProfilingTest, OlderLogVersionsLoadWithTheirDefaults)
{
    // The header grows with the version: 6 has neither field, 7 adds the update interval and 8 the
    // game speed. Missing fields load as 0 and -1. Version 9 is read with the layout of 8 and
    // keeps its own number.
    struct Case {
        int version;
        std::vector<qint32> header;
        int interval;
        int speed;
    } cases[] = {
        {6, {}, 0, -1},
        {7, {33}, 33, -1},
        {8, {33, 2}, 33, 2},
        {9, {33, 2}, 33, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Bytes b;
        b.magic().i32(c.version);
        for (qint32 v : c.header)
            b.i32(v);
        b.u32(1).u32(12).u32(2).i32(5).i32(6);      // unit 12 loaded twice
        b.u32(0);                                   // no events
        // Seven unmarked parts, then the whole frame, which lasts 40 microseconds.
        b.u32(1).u32(3).zeroTimes(7).times(1, 0, 1, 40);
        b.u32(0);
        VornaProfiling p;
        // Set to a value that no case expects, so that versions 6 and 7 pass only if the load
        // really puts the speed back to -1.
        p.setGameSpeed(9);
        ASSERT_TRUE(loadBytes(p, b.data));
        EXPECT_EQ(p.version(), c.version);
        EXPECT_EQ(p.glUpdateInterval(), c.interval);
        EXPECT_EQ(p.gameSpeed(), c.speed);
        EXPECT_EQ(p.unitTimes().value(12), (QList<qint32>{5, 6}));
        ASSERT_EQ(p.renderEntries(), 1u);
        EXPECT_EQ(compareTimes(&p.renderTimes().first().mFunction), 40);
    }
}

TEST_F(ProfilingTest, BadLogsAreRefusedAndLeaveTheObjectAsItWas)
{
    // A valid log with one unit load. Cutting its last 6 bytes removes the advance count and half
    // of the frame count, which makes the truncated case below.
    const std::string full = Bytes().magic().i32(8).i32(20).i32(5).u32(1).u32(7).u32(1).i32(250).u32(0).u32(0).u32(0).data;
    // The huge cases announce far more records than the bytes that follow them, in the frame list,
    // the unit map and its inner list, and the item list. The load has to end with the ordinary
    // error instead of trusting such a count. Version 5 lies just below the oldest one that loads.
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"other magic", Bytes().u32(4).i32(0x00410042).i32(8).data, "Invalid stream - not a profiling stream"},
        {"empty", std::string(), "Invalid stream - not a profiling stream"},
        {"version 5", Bytes().magic().i32(5).u32(0).u32(0).u32(0).u32(0).data, "Invalid profiling format version 5"},
        {"negative version", Bytes().magic().i32(-8).data, "Invalid profiling format version -8"},
        {"truncated", full.substr(0, full.size() - 6), "Invalid stream - profiling data ends early"},
        {"huge frame count", Bytes().magic().i32(8).i32(0).i32(0).u32(0).u32(0).u32(0xfffffff0u).zeroTimes(2).data,
         "Invalid stream - profiling data ends early"},
        {"huge map", Bytes().magic().i32(8).i32(0).i32(0).u32(0x7fffffffu).u32(1).u32(0xffffffffu).i32(1).data,
         "Invalid stream - profiling data ends early"},
        {"huge item count",
         Bytes().magic().i32(8).i32(0).i32(0).u32(0).u32(0).u32(0).u32(1).u32(1).zeroTimes(5).u32(0x80000000u).data,
         "Invalid stream - profiling data ends early"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vntest::ChildResult r = vntest::runInChild([&] {
            VornaProfiling::setTimeSource(&fakeNow);
            VornaProfiling p;
            recordSample(p);
            // The saved bytes stand for the whole state, so a load that fails halfway but has
            // already changed a list or a header field would show up as a difference.
            const QByteArray before = saved(p);
            const bool ok = loadBytes(p, c.bytes);
            printf("%d %d", ok, saved(p) == before);
        });
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.out, "0 1");
        EXPECT_EQ(r.err, std::string("ERROR: [bool VornaProfiling::load(QDataStream&)] ") + c.error + "\n");
    }
}

TEST_F(ProfilingTest, FilesAreWrittenAndReadWithClearErrors)
{
    vntest::TempDir dir;
    const QString good = QString::fromStdString(dir.file("good.vnprof"));
    const QString old = QString::fromStdString(dir.file("old.vnprof"));
    // The parent folder does not exist, so the path can be opened neither for reading nor for
    // writing.
    const QString missing = QString::fromStdString(dir.file("nothing/here.vnprof"));
    const std::string oldLog = Bytes().magic().i32(6).u32(0).u32(0).u32(0).u32(0).data;
    dir.write("old.vnprof", oldLog);
    dir.write("junk.vnprof", "not a log at all");

    const vntest::ChildResult r = vntest::runInChild([&] {
        VornaProfiling::setTimeSource(&fakeNow);
        VornaProfiling p;
        recordSample(p);
        printf("%d", p.saveToFile(good));
        VornaProfiling q;
        const bool loaded = q.loadFromFile(good);
        printf("%d%d", loaded, saved(q) == saved(p));
        VornaProfiling o;
        printf("%d", o.loadFromFile(old));
        // An object read from an old log can be shown but neither saved nor copied.
        printf("%d", o.saveToFile(old));
        // The copy goes through save as well, so it prints the same refusal a second time and ends
        // up with no frames. That is why oldSave is expected twice.
        VornaProfiling copy(o);
        printf("%d", copy.renderEntries());
        printf("%d", p.saveToFile(missing));
        printf("%d", p.loadFromFile(missing));
        // Reports two errors: first the stream is refused, then loadFromFile names the file.
        printf("%d", p.loadFromFile(QString::fromStdString(dir.file("junk.vnprof"))));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "111100000");
    // The refused save left the old log alone.
    EXPECT_EQ(vntest::readFile(dir.file("old.vnprof")), oldLog);
    const std::string oldSave =
        "ERROR: [bool VornaProfiling::save(QDataStream&) const] Can save new logs only! old logs can't be saved!\n";
    EXPECT_EQ(r.err, oldSave + oldSave +
                         "ERROR: [bool VornaProfiling::saveToFile(const QString&)] Could not open " + missing.toStdString() +
                         " for writing\n"
                         "ERROR: [bool VornaProfiling::loadFromFile(const QString&)] Could not open " +
                         missing.toStdString() +
                         " for reading\n"
                         "ERROR: [bool VornaProfiling::load(QDataStream&)] Invalid stream - not a profiling stream\n"
                         "ERROR: [bool VornaProfiling::loadFromFile(const QString&)] Invalid file " +
                         dir.file("junk.vnprof") + "\n");
}

TEST_F(ProfilingTest, ListsKeepTheNewestThreeHundred)
{
    VornaProfiling p;
    // One record more than the limit. Each round is stamped with its own number, so the first
    // entry left must be 2 and the last 301.
    for (int i = 1; i <= 301; ++i) {
        setNow(i, 0);
        p.render(true);
        p.render(false);
        p.advance(true, i);
        p.advance(false, i);
        p.start(FindPath);
        // Makes the event last i microseconds, so the oldest duration kept is 2.
        setNow(i, i);
        p.stop(FindPath, true);
    }
    // The limit counts per event: a full FindPath list takes nothing from this one.
    p.start(BuildLOD);
    p.stop(BuildLOD, true);
    EXPECT_EQ(p.renderEntries(), 300u);
    EXPECT_EQ(p.renderTimes().first().mFunction.mStart.mSec, 2);
    EXPECT_EQ(p.renderTimes().last().mFunction.mStart.mSec, 301);
    EXPECT_EQ(p.slotAdvanceTimes().count(), 300);
    EXPECT_EQ(p.slotAdvanceTimes().first().mAdvanceCount, 2u);
    EXPECT_EQ(p.eventTimes().value(FindPath).count(), 300);
    EXPECT_EQ(p.eventTimes().value(FindPath).first(), 2);
    EXPECT_EQ(p.eventTimes().value(BuildLOD).count(), 1);
    // Unit load times have no such limit. Each call adds an entry, even without a loadUnit before
    // it.
    for (int i = 0; i < 400; ++i)
        p.loadUnitDone(5);
    EXPECT_EQ(p.unitTimes().value(5).count(), 400);
}

TEST_F(ProfilingTest, EventStopsAndScopedProfilers)
{
    VornaProfiling p;
    setNow(10, 0);
    p.start(SaveGameToXML);
    setNow(10, 700);
    // With false the duration is only returned and nothing is filed, not even an empty list for
    // the event.
    EXPECT_EQ(p.stop(SaveGameToXML, false), 700);
    EXPECT_TRUE(p.eventTimes().isEmpty());
    // Never started: nothing to measure.
    EXPECT_EQ(p.stop(LoadPlayField, true), 0);
    // The zero is recorded all the same, because the flag asked for it.
    EXPECT_EQ(p.eventTimes().value(LoadPlayField), QList<qint32>{0});
    EXPECT_EQ(compareTimes(nullptr), 0);

    const vntest::ChildResult r = vntest::runInChild([] {
        VornaProfiling::setTimeSource(&fakeNow);
        VnGlobalObject<VornaProfiling> global(GlobalProfiling);
        // Creates the registered object; the scoped profilers below reach it through
        // vnProfiling().
        VnGlobal::mVnGlobal->initGlobalObjects();
        {
            setNow(20, 0);
            VornaProfiler popped(ComputerIOReaction);
            setNow(20, 5);
            // Files 5 microseconds. The second pop at 9 and the destructor must add nothing, so
            // this block gives one entry.
            popped.pop();
            setNow(20, 9);
            popped.pop();
        }
        {
            setNow(30, 0);
            VornaProfiler scoped(ComputerIOReaction);
            // No pop here: the destructor files the 3 microseconds when the block ends.
            setNow(30, 3);
        }
        for (qint32 d : vnProfiling()->eventTimes().value(ComputerIOReaction))
            printf("%d ", d);
        VnGlobal::mVnGlobal->destroyGlobalObjects();
        // Built and destroyed while there is no global object, which has to work without a crash;
        // r.exited confirms it.
        VornaProfiler withoutObject(FindPath);
        printf("%d", vnProfiling() == nullptr);
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "5 3 1");
}

TEST_F(ProfilingTest, LeftOverRecordsAndCountMismatchAreReported)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        VornaProfiling::setTimeSource(&fakeNow);
        VornaProfiling p;
        setNow(1, 0);
        p.render(true);
        p.renderUnits(true, 17);
        setNow(2, 0);
        // The frame from second 1 was never closed. It is reported and dropped, and a new one
        // starts at second 2. Its units are started but not stopped, so their count stays 0.
        p.render(true);
        p.renderUnits(true, 17);
        p.render(false);
        printf("%u %d %u|", p.renderEntries(), p.renderTimes().first().mFunction.mStart.mSec,
               p.renderTimes().first().mUnitCount);
        p.advance(true, 1);
        p.advance(true, 3);
        // The open call expects 3, so 4 is reported as a mismatch, yet the record is filed with
        // the count given here.
        p.advance(false, 4);
        printf("%d %u|", int(p.slotAdvanceTimes().count()), p.slotAdvanceTimes().first().mAdvanceCount);
        // Marks outside a frame or call are ignored.
        p.render(false);
        p.renderText(true);
        p.advanceFunction(true);
        p.advanceItemStop();
        p.advance(false, 1);
        printf("%u %d", p.renderEntries(), int(p.slotAdvanceTimes().count()));
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "1 2 0|1 4|1 1");
    EXPECT_EQ(r.err,
              "ERROR: [void VornaProfiling::render(bool)] current rendertime object is non-NULL\n"
              "ERROR: [void VornaProfiling::advance(bool, unsigned int)] current SlotAdvanceTime object is non-NULL\n"
              "ERROR: [void VornaProfiling::advance(bool, unsigned int)] Internal advance profiling error!! - "
              "advance count differs from expected advancecount!\n");
}

TEST_F(ProfilingTest, BenchmarkPrintsItsTables)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        VornaProfiling::setTimeSource(&fakeNow);
        VornaProfiling p;
        p.endBenchmark("none");
        setNow(100, 0);
        p.startBenchmark();
        for (int i = 0; i < 250; ++i) {
            // 25 frames per second, 40 ms apart. The last starts at 109.96 s, so adding 2 ms never
            // carries the microseconds past a full second.
            setNow(100 + i / 25, (i % 25) * 40000);
            p.render(true);
            p.renderCells(true);
            // Cells take 1 ms and the frame 2 ms, which over 250 frames gives the totals 250 and
            // 500.
            gNow.mUsec += 1000;
            p.renderCells(false);
            gNow.mUsec += 1000;
            p.render(false);
        }
        for (int i = 0; i < 4; ++i) {
            setNow(200, i * 1000);
            p.advance(true, i);
            // The calls last 0.5, 1, 1.5 and 2 ms: 5 in total, 1.25 on average, 2 at most.
            gNow.mUsec += 500 * (i + 1);
            p.advance(false, i);
        }
        // The clock goes back to 110, before the advance calls at 200. The benchmark's length is
        // its end minus its start, 10 s, whatever the records say, so 250 frames give 25 FPS.
        setNow(110, 0);
        p.endBenchmark("run");
        printf("%u", p.renderEntries());
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.out, "250");
    EXPECT_EQ(r.err,
              "ERROR: [void VornaProfiling::endBenchmark(const QString&)] No benchmark\n"
              "Benchmark run\n"
              "           |       function |    advancefunc |    deleteshots |      particles |    maxadvcount\n"
              "     TOTAL |          5.000 |          0.000 |          0.000 |          0.000 |          0.000\n"
              "   average |          1.250 |          0.000 |          0.000 |          0.000 |          0.000\n"
              "       max |          2.000 |          0.000 |          0.000 |          0.000 |          0.000\n"
              "           |       function |          clear |          cells |          items |      particles |"
              "           text\n"
              "     TOTAL |        500.000 |          0.000 |        250.000 |          0.000 |          0.000 |"
              "          0.000\n"
              "   average |          2.000 |          0.000 |          1.000 |          0.000 |          0.000 |"
              "          0.000\n"
              "       max |          2.000 |          0.000 |          1.000 |          0.000 |          0.000 |"
              "          0.000\n"
              "250 frames were rendered in 10.000 sec - average FPS was 25.00\n");
}

TEST_F(ProfilingTest, LongBenchmarksKeepEveryRecordAndStayPositive)
{
    const vntest::ChildResult r = vntest::runInChild([] {
        VornaProfiling::setTimeSource(&fakeNow);
        VornaProfiling p;
        setNow(0, 0);
        p.startBenchmark();
        // Starting again while a benchmark runs reports an error and replaces the old one.
        p.startBenchmark();
        // More than the 300 records kept otherwise; during a benchmark all 400 have to be counted.
        for (int i = 0; i < 400; ++i) {
            setNow(i, 0);
            p.render(true);
            p.render(false);
        }
        // Two hours: beyond what 32-bit microseconds can hold.
        setNow(7200, 0);
        // 7200 s are 7.2 billion microseconds, while 32 bits end near 4.29 billion even unsigned.
        // 400 / 7200 is 0.0556, printed as 0.06.
        p.endBenchmark("long");
    });
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_NE(r.err.find("ERROR: [void VornaProfiling::startBenchmark()] Old benchmark exists! Deleting\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("400 frames were rendered in 7200.000 sec - average FPS was 0.06\n"), std::string::npos)
        << r.err;
}

} // namespace
