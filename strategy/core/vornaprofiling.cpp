/*
 * Measures how long rendering, game advances, unit loading and freely numbered events take, and
 * keeps the results for a binary log. A start call creates a current record, the phase calls stamp
 * times into it, and the stop call files the finished record in a capped list and, while a
 * benchmark runs, in the benchmark too. Phase calls outside such a pair do nothing. Items are
 * timed the same way and join the advance that is current when they stop. Saving and loading share
 * one field order, which must change on both sides together.
 */
#include "vornaprofiling.h"

#include "vndebug.h"
#include "vnstream.h"

#include <QBuffer>
#include <QFile>
#include <limits>
#include <sys/time.h>

// What a running benchmark collects. Its lists are not capped, so the totals cover the whole run
// even when the normal lists have dropped old entries.
struct VornaProfiling::Benchmark {
    QList<ProfileSlotAdvance> mAdvances;
    QList<RenderGLTimes> mFrames;
    ProfileTimes mTimes;
};

namespace {

// Written first in every log and compared on loading; changing it makes existing logs unreadable.
const QString kMagic = QStringLiteral("VornaProfiling");

ProfileTimeStamp systemTime()
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    ProfileTimeStamp t;
    t.mSec = qint32(tv.tv_sec);
    t.mUsec = qint32(tv.tv_usec);
    return t;
}

// Null selects the system clock. Shared by all profiling objects of the process.
VornaProfiling::TimeSource gTimeSource = nullptr;

// Result in microseconds. From 10 s 900000 us to 12 s 100000 us is 2 * 1000000 - 800000 = 1200000.
// The casts come before the subtraction so that the seconds cannot overflow 32 bits when
// multiplied. It is negative if the clock was set back in between.
qint64 duration(const ProfileTimeStamp& from, const ProfileTimeStamp& to)
{
    return (qint64(to.mSec) - qint64(from.mSec)) * 1000000 + (qint64(to.mUsec) - qint64(from.mUsec));
}

// The log keeps durations in 32 bits; longer ones are kept at the limit
// rather than wrapped into nonsense.
qint32 toLogDuration(qint64 d)
{
    // The upper limit, 2147483647 microseconds, is a little under 36 minutes.
    return qint32(qBound<qint64>(std::numeric_limits<qint32>::min(), d, std::numeric_limits<qint32>::max()));
}

// Keeps the newest MaxEntries values: the new one goes in at the end and the oldest drops out at
// the front.
template <class T>
void appendCapped(QList<T>& list, const T& value)
{
    list.append(value);
    if (list.count() > VornaProfiling::MaxEntries)
        list.removeFirst();
}

// The common part of all phase calls. A null record means that no frame, advance or item is being
// timed, and the call is dropped without reading the clock.
void mark(ProfileTimes* times, bool start)
{
    if (!times)
        return;
    if (start)
        times->mStart = VornaProfiling::now();
    else
        times->mStop = VornaProfiling::now();
}

// Log form -------------------------------------------------------------

void writeTimes(QDataStream& s, const ProfileTimes& t)
{
    // Four 32-bit numbers, start before stop; readTimes relies on this order.
    s << t.mStart.mSec << t.mStart.mUsec << t.mStop.mSec << t.mStop.mUsec;
}

void readTimes(QDataStream& s, ProfileTimes& t)
{
    s >> t.mStart.mSec >> t.mStart.mUsec >> t.mStop.mSec >> t.mStop.mUsec;
}

// Qt's own map operator writes keys in descending order; the log wants them
// ascending, so maps are written by hand.
template <class Key>
void writeDurationMap(QDataStream& s, const QMap<Key, QList<qint32>>& map)
{
    // Layout: number of keys, then for each key the key itself, its number of durations and the
    // durations. The template serves both the unit types and the event numbers, whose key types
    // differ in signedness.
    s << quint32(map.count());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        s << it.key() << quint32(it.value().count());
        for (qint32 d : it.value())
            s << d;
    }
}

// Counts come from the file: nothing is reserved for them, and reading stops
// at the first short read, so a lying count costs no more than the file.
template <class Key>
bool readDurationMap(QDataStream& s, QMap<Key, QList<qint32>>& map)
{
    quint32 entries = 0;
    s >> entries;
    for (quint32 i = 0; i < entries && s.status() == QDataStream::Ok; ++i) {
        Key key;
        quint32 count = 0;
        s >> key >> count;
        // A key that occurs twice in the stream gets its durations joined in one list.
        QList<qint32>& list = map[key];
        for (quint32 j = 0; j < count && s.status() == QDataStream::Ok; ++j) {
            qint32 d = 0;
            s >> d;
            list.append(d);
        }
    }
    return s.status() == QDataStream::Ok;
}

// The unit count, then eight time pairs with no tags between them. Adding or reordering a phase
// changes the log format and needs the same change in readRender.
void writeRender(QDataStream& s, const RenderGLTimes& r)
{
    s << r.mUnitCount;
    writeTimes(s, r.mClear);
    writeTimes(s, r.mCells);
    writeTimes(s, r.mUnits);
    writeTimes(s, r.mMissiles);
    writeTimes(s, r.mParticles);
    writeTimes(s, r.mFOW);
    writeTimes(s, r.mText);
    writeTimes(s, r.mFunction);
}

void readRender(QDataStream& s, RenderGLTimes& r)
{
    s >> r.mUnitCount;
    readTimes(s, r.mClear);
    readTimes(s, r.mCells);
    readTimes(s, r.mUnits);
    readTimes(s, r.mMissiles);
    readTimes(s, r.mParticles);
    readTimes(s, r.mFOW);
    readTimes(s, r.mText);
    readTimes(s, r.mFunction);
}

void writeItem(QDataStream& s, const ProfileItemAdvance& item)
{
    writeTimes(s, item.mFunction);
    writeTimes(s, item.mAdvance);
    writeTimes(s, item.mAdvanceFunction);
    writeTimes(s, item.mMove);
    // The id goes out as a signed number and readItem converts it back through quint32, so
    // 4294967295 is stored as -1 and returns unchanged.
    s << qint32(item.mRtti) << qint32(item.mId) << qint32(item.mWork);
}

void readItem(QDataStream& s, ProfileItemAdvance& item)
{
    readTimes(s, item.mFunction);
    readTimes(s, item.mAdvance);
    readTimes(s, item.mAdvanceFunction);
    readTimes(s, item.mMove);
    qint32 rtti = 0;
    qint32 id = 0;
    qint32 work = 0;
    s >> rtti >> id >> work;
    item.mRtti = rtti;
    item.mId = quint32(id);
    item.mWork = work;
}

// Fixed fields first, then the number of items and the items, because their number varies from
// advance to advance.
void writeSlotAdvance(QDataStream& s, const ProfileSlotAdvance& a)
{
    s << a.mAdvanceCount;
    writeTimes(s, a.mFunction);
    writeTimes(s, a.mAdvanceFunction);
    writeTimes(s, a.mDeleteUnusedShots);
    writeTimes(s, a.mParticles);
    writeTimes(s, a.mMaximalAdvanceCount);
    s << quint32(a.mItems.count());
    for (const ProfileItemAdvance& item : a.mItems)
        writeItem(s, item);
}

bool readSlotAdvance(QDataStream& s, ProfileSlotAdvance& a)
{
    s >> a.mAdvanceCount;
    readTimes(s, a.mFunction);
    readTimes(s, a.mAdvanceFunction);
    readTimes(s, a.mDeleteUnusedShots);
    readTimes(s, a.mParticles);
    readTimes(s, a.mMaximalAdvanceCount);
    quint32 items = 0;
    s >> items;
    for (quint32 i = 0; i < items && s.status() == QDataStream::Ok; ++i) {
        ProfileItemAdvance item;
        readItem(s, item);
        // An item cut off by the end of the stream is not kept; the loop condition then ends the
        // reading.
        if (s.status() == QDataStream::Ok)
            a.mItems.append(item);
    }
    return s.status() == QDataStream::Ok;
}

// Benchmark tables ------------------------------------------------------

struct PhaseSum {
    qint64 sum = 0;
    qint64 max = 0;
    void add(const ProfileTimes& t)
    {
        const qint64 d = compareTimes(&t);
        sum += d;
        max = qMax(max, d);
    }
};

// Accepts 5 or 6 columns: the local arrays hold six values, and any count other than 5 prints six.
// titles and phases must have as many elements as columns says.
void printTable(const char* const* titles, const PhaseSum* phases, int columns, int records)
{
    double total[6];
    double average[6];
    double max[6];
    for (int i = 0; i < columns; ++i) {
        // Microseconds become milliseconds: a sum of 2500 prints as 2.500, and over 2 records the
        // average is 1.250.
        total[i] = double(phases[i].sum) / 1000.0;
        // A benchmark without records shows zeros rather than dividing by 0.
        average[i] = records > 0 ? total[i] / records : 0.0;
        max[i] = double(phases[i].max) / 1000.0;
    }
    if (columns == 5) {
        vnDebug().form("%10s |%15s |%15s |%15s |%15s |%15s", "", titles[0], titles[1], titles[2], titles[3],
                       titles[4])
            << endl;
        const struct {
            const char* label;
            const double* v;
        } rows[] = {{"TOTAL", total}, {"average", average}, {"max", max}};
        for (const auto& row : rows) {
            vnDebug().form("%10s |%15.3f |%15.3f |%15.3f |%15.3f |%15.3f", row.label, row.v[0], row.v[1], row.v[2],
                           row.v[3], row.v[4])
                << endl;
        }
    } else {
        vnDebug().form("%10s |%15s |%15s |%15s |%15s |%15s |%15s", "", titles[0], titles[1], titles[2], titles[3],
                       titles[4], titles[5])
            << endl;
        const struct {
            const char* label;
            const double* v;
        } rows[] = {{"TOTAL", total}, {"average", average}, {"max", max}};
        for (const auto& row : rows) {
            vnDebug().form("%10s |%15.3f |%15.3f |%15.3f |%15.3f |%15.3f |%15.3f", row.label, row.v[0], row.v[1],
                           row.v[2], row.v[3], row.v[4], row.v[5])
                << endl;
        }
    }
}

} // namespace

// Stop minus start in microseconds. A phase that was never stamped counts with whatever its two
// stamps were initialized to.
qint64 compareTimes(const ProfileTimes* t)
{
    if (!t)
        return 0;
    return duration(t->mStart, t->mStop);
}

// Lets a caller supply the clock. Switch it only between measurements, since a start and a stop
// taken from different clocks give a meaningless difference.
void VornaProfiling::setTimeSource(TimeSource source)
{
    gTimeSource = source;
}

ProfileTimeStamp VornaProfiling::now()
{
    return gTimeSource ? gTimeSource() : systemTime();
}

VornaProfiling::VornaProfiling() = default;

// Copies by writing the other object as a log and reading it back, so only what the log holds is
// carried over: measurements in progress and a running benchmark are not. If save refuses, the new
// object keeps its initial state.
VornaProfiling::VornaProfiling(const VornaProfiling& other)
{
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read.
        VnDataStream out(&bytes, QIODevice::WriteOnly);
        if (!other.save(out))
            return;
    }
    VnDataStream in(bytes);
    load(in);
}

VornaProfiling::~VornaProfiling() = default;

void VornaProfiling::loadUnit()
{
    // One start stamp serves all unit types, so unit loads must not overlap; a second call
    // restarts the measurement.
    mUnitLoadStart = now();
}

void VornaProfiling::loadUnitDone(unsigned long unitType)
{
    mUnitTimes[quint32(unitType)].append(toLogDuration(duration(mUnitLoadStart, now())));
}

// Brackets one frame. The phase methods below work only between render(true) and render(false).
void VornaProfiling::render(bool start)
{
    if (start) {
        // A frame still open here never got its stop call. It is reported and thrown away, so that
        // a half-timed frame does not reach the lists.
        if (mCurrentRenderTimes) {
            VN_ERROR() << "current rendertime object is non-NULL" << endl;
            mCurrentRenderTimes.reset();
        }
        mCurrentRenderTimes = std::make_unique<RenderGLTimes>();
        mCurrentRenderTimes->mFunction.mStart = now();
        return;
    }
    if (!mCurrentRenderTimes)
        return;
    mCurrentRenderTimes->mFunction.mStop = now();
    // Must follow the stop stamp, since the benchmark takes a copy of the record.
    if (mBenchmark)
        mBenchmark->mFrames.append(*mCurrentRenderTimes);
    appendCapped(mRenderTimes, *mCurrentRenderTimes);
    mCurrentRenderTimes.reset();
}

void VornaProfiling::renderClear(bool start)
{
    mark(mCurrentRenderTimes ? &mCurrentRenderTimes->mClear : nullptr, start);
}

void VornaProfiling::renderCells(bool start)
{
    mark(mCurrentRenderTimes ? &mCurrentRenderTimes->mCells : nullptr, start);
}

void VornaProfiling::renderUnits(bool start, unsigned int number)
{
    if (!mCurrentRenderTimes)
        return;
    mark(&mCurrentRenderTimes->mUnits, start);
    // The number counts only on the stop call; whatever is passed with the start is ignored.
    if (!start)
        mCurrentRenderTimes->mUnitCount = number;
}

void VornaProfiling::renderMissiles(bool start)
{
    mark(mCurrentRenderTimes ? &mCurrentRenderTimes->mMissiles : nullptr, start);
}

void VornaProfiling::renderParticles(bool start)
{
    mark(mCurrentRenderTimes ? &mCurrentRenderTimes->mParticles : nullptr, start);
}

void VornaProfiling::renderFOW(bool start)
{
    mark(mCurrentRenderTimes ? &mCurrentRenderTimes->mFOW : nullptr, start);
}

void VornaProfiling::renderText(bool start)
{
    mark(mCurrentRenderTimes ? &mCurrentRenderTimes->mText : nullptr, start);
}

unsigned int VornaProfiling::renderEntries() const
{
    return mRenderTimes.count();
}

// Brackets one game advance in the way render() brackets a frame, with the advance number as a
// cross-check between start and stop.
void VornaProfiling::advance(bool start, unsigned int advanceCount)
{
    if (start) {
        if (mCurrentSlotAdvanceTimes) {
            VN_ERROR() << "current SlotAdvanceTime object is non-NULL" << endl;
            mCurrentSlotAdvanceTimes.reset();
        }
        mCurrentSlotAdvanceTimes = std::make_unique<ProfileSlotAdvance>();
        mCurrentSlotAdvanceTimes->mAdvanceCount = advanceCount;
        mCurrentSlotAdvanceTimes->mFunction.mStart = now();
        return;
    }
    if (!mCurrentSlotAdvanceTimes)
        return;
    mCurrentSlotAdvanceTimes->mFunction.mStop = now();
    if (mBenchmark) {
        ProfileSlotAdvance copy = *mCurrentSlotAdvanceTimes;
        // The benchmark tables use no per-item data, and its uncapped list would grow quickly if
        // the items were kept.
        copy.mItems.clear();
        mBenchmark->mAdvances.append(copy);
    }
    appendCapped(mSlotAdvanceTimes, *mCurrentSlotAdvanceTimes);
    // On a mismatch the number given at the stop wins. The record has already been copied into the
    // list, so the correction goes to the list's last element; the benchmark's copy keeps the
    // number from the start.
    if (advanceCount != mCurrentSlotAdvanceTimes->mAdvanceCount) {
        VN_ERROR()
                  << "Internal advance profiling error!! - advance count differs from expected advancecount!" << endl;
        mSlotAdvanceTimes.last().mAdvanceCount = advanceCount;
    }
    mCurrentSlotAdvanceTimes.reset();
}

void VornaProfiling::advanceFunction(bool start)
{
    mark(mCurrentSlotAdvanceTimes ? &mCurrentSlotAdvanceTimes->mAdvanceFunction : nullptr, start);
}

void VornaProfiling::advanceDeleteUnusedShots(bool start)
{
    mark(mCurrentSlotAdvanceTimes ? &mCurrentSlotAdvanceTimes->mDeleteUnusedShots : nullptr, start);
}

void VornaProfiling::advanceParticles(bool start)
{
    mark(mCurrentSlotAdvanceTimes ? &mCurrentSlotAdvanceTimes->mParticles : nullptr, start);
}

void VornaProfiling::advanceMaximalAdvanceCount(bool start)
{
    mark(mCurrentSlotAdvanceTimes ? &mCurrentSlotAdvanceTimes->mMaximalAdvanceCount : nullptr, start);
}

// Begins a new item record, silently replacing one that was never stopped. Only one item is timed
// at a time.
void VornaProfiling::advanceItemStart(int rtti, unsigned long id, int work)
{
    mCurrentItemAdvanceTimes = std::make_unique<ProfileItemAdvance>();
    mCurrentItemAdvanceTimes->mRtti = rtti;
    mCurrentItemAdvanceTimes->mId = quint32(id);
    mCurrentItemAdvanceTimes->mWork = work;
    mCurrentItemAdvanceTimes->mFunction.mStart = now();
}

void VornaProfiling::advanceItem(bool start)
{
    mark(mCurrentItemAdvanceTimes ? &mCurrentItemAdvanceTimes->mAdvance : nullptr, start);
}

void VornaProfiling::advanceItemFunction(bool start)
{
    mark(mCurrentItemAdvanceTimes ? &mCurrentItemAdvanceTimes->mAdvanceFunction : nullptr, start);
}

void VornaProfiling::advanceItemMove(bool start)
{
    mark(mCurrentItemAdvanceTimes ? &mCurrentItemAdvanceTimes->mMove : nullptr, start);
}

void VornaProfiling::advanceItemStop()
{
    if (!mCurrentItemAdvanceTimes)
        return;
    mCurrentItemAdvanceTimes->mFunction.mStop = now();
    // An item that stops while no advance is open has nowhere to go and is discarded.
    if (mCurrentSlotAdvanceTimes)
        mCurrentSlotAdvanceTimes->mItems.append(*mCurrentItemAdvanceTimes);
    mCurrentItemAdvanceTimes.reset();
}

void VornaProfiling::start(int event)
{
    // Starting an event again before it is stopped overwrites its start, so nested timings of the
    // same event number measure from the innermost start.
    mTimeStarts.insert(event, now());
}

qint64 VornaProfiling::stop(int event, bool keep)
{
    // Taken before the lookup, so that the lookup is not part of the measured time.
    const ProfileTimeStamp end = now();
    // An event that was never started has no duration to speak of; counting
    // from the epoch would record decades.
    const auto it = mTimeStarts.constFind(event);
    // The start stamp stays in the map, so several stops after one start all measure from that
    // start. A never started event yields 0, and with keep set that 0 is recorded.
    const qint64 d = it == mTimeStarts.constEnd() ? 0 : duration(it.value(), end);
    if (keep)
        appendCapped(mTimes[event], toLogDuration(d));
    // The caller gets the full 64-bit duration even where the recorded one was limited to 32 bits.
    return d;
}

// Writes the header, both duration maps, the frames and the advances, in the order load() reads
// them. True means only that the version was accepted; write errors stay in the stream's status,
// which saveToFile() checks.
bool VornaProfiling::save(QDataStream& stream) const
{
    if (mVersion != LogVersion) {
        VN_ERROR() << "Can save new logs only! old logs can't be saved!" << endl;
        return false;
    }
    stream << kMagic << qint32(mVersion) << qint32(mGLUpdateInterval) << qint32(mGameSpeed);
    writeDurationMap(stream, mUnitTimes);
    writeDurationMap(stream, mTimes);
    stream << quint32(mRenderTimes.count());
    for (const RenderGLTimes& r : mRenderTimes)
        writeRender(stream, r);
    stream << quint32(mSlotAdvanceTimes.count());
    for (const ProfileSlotAdvance& a : mSlotAdvanceTimes)
        writeSlotAdvance(stream, a);
    return true;
}

bool VornaProfiling::load(QDataStream& stream)
{
    QString magic;
    stream >> magic;
    if (magic != kMagic) {
        VN_ERROR() << "Invalid stream - not a profiling stream" << endl;
        return false;
    }
    qint32 version = 0;
    stream >> version;
    // Versions up to 5 are refused. Version 6 has neither of the next two fields, version 7 adds
    // the interval and version 8 the speed; a field the log lacks keeps its default, 0 or -1.
    if (stream.status() != QDataStream::Ok || version <= 5) {
        VN_ERROR() << "Invalid profiling format version " << int(version) << endl;
        return false;
    }
    qint32 interval = 0;
    qint32 speed = -1;
    if (version >= 7)
        stream >> interval;
    if (version >= 8)
        stream >> speed;

    // Everything is read aside first, so a log that ends early leaves this
    // object as it was.
    QMap<quint32, QList<qint32>> unitTimes;
    QMap<int, QList<qint32>> times;
    QList<RenderGLTimes> renderTimes;
    QList<ProfileSlotAdvance> slotAdvanceTimes;
    // The second map is read only if the first was complete, as the stream position would
    // otherwise mean nothing.
    bool ok = readDurationMap(stream, unitTimes) && readDurationMap(stream, times);
    quint32 count = 0;
    if (ok) {
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            RenderGLTimes r;
            readRender(stream, r);
            if (stream.status() == QDataStream::Ok)
                renderTimes.append(r);
        }
        count = 0;
        stream >> count;
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            ProfileSlotAdvance a;
            if (readSlotAdvance(stream, a))
                slotAdvanceTimes.append(a);
        }
        ok = stream.status() == QDataStream::Ok;
    }
    if (!ok) {
        VN_ERROR() << "Invalid stream - profiling data ends early" << endl;
        return false;
    }
    // The log's own version is kept, and save() later compares it with LogVersion. From here on
    // nothing can fail, so the object changes as a whole.
    mVersion = version;
    mGLUpdateInterval = interval;
    mGameSpeed = speed;
    mUnitTimes.swap(unitTimes);
    mTimes.swap(times);
    mRenderTimes.swap(renderTimes);
    mSlotAdvanceTimes.swap(slotAdvanceTimes);
    return true;
}

bool VornaProfiling::saveToFile(const QString& fileName)
{
    // An old log is refused before the file is opened, which would empty it.
    if (mVersion != LogVersion) {
        // save() does the refusing here, so the error message has a single source; it returns
        // before writing anything to the scratch buffer.
        QByteArray unused;
        VnDataStream refused(&unused, QIODevice::WriteOnly);
        return save(refused);
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        VN_ERROR() << "Could not open " << fileName << " for writing" << endl;
        return false;
    }
    VnDataStream stream(&file);
    const bool ok = save(stream);
    // Closing flushes buffered data, so an error such as a full disk may appear only now. That is
    // why file.error() is checked after the close and not before.
    file.close();
    if (ok && (stream.status() != QDataStream::Ok || file.error() != QFileDevice::NoError)) {
        VN_ERROR() << "Could not write " << fileName << endl;
        return false;
    }
    return ok;
}

bool VornaProfiling::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        VN_ERROR() << "Could not open " << fileName << " for reading" << endl;
        return false;
    }
    VnDataStream stream(&file);
    const bool ok = load(stream);
    if (!ok)
        VN_ERROR() << "Invalid file " << fileName << endl;
    file.close();
    return ok;
}

// Frames and advances are collected from here until endBenchmark(). An unfinished benchmark is
// reported and dropped without printing its tables.
void VornaProfiling::startBenchmark()
{
    if (mBenchmark) {
        VN_ERROR() << "Old benchmark exists! Deleting" << endl;
        mBenchmark.reset();
    }
    mBenchmark = std::make_unique<Benchmark>();
    mBenchmark->mTimes.mStart = now();
}

void VornaProfiling::endBenchmark(const QString& name)
{
    if (!mBenchmark) {
        VN_ERROR() << "No benchmark" << endl;
        return;
    }
    mBenchmark->mTimes.mStop = now();

    // The index of each phase here must match its place in the title arrays below; nothing else
    // ties a column to its heading.
    PhaseSum advance[5];
    for (const ProfileSlotAdvance& a : qAsConst(mBenchmark->mAdvances)) {
        advance[0].add(a.mFunction);
        advance[1].add(a.mAdvanceFunction);
        advance[2].add(a.mDeleteUnusedShots);
        advance[3].add(a.mParticles);
        advance[4].add(a.mMaximalAdvanceCount);
    }
    PhaseSum frame[6];
    for (const RenderGLTimes& r : qAsConst(mBenchmark->mFrames)) {
        frame[0].add(r.mFunction);
        frame[1].add(r.mClear);
        frame[2].add(r.mCells);
        frame[3].add(r.mUnits);
        frame[4].add(r.mParticles);
        frame[5].add(r.mText);
    }

    vnDebug() << "Benchmark " << name << endl;
    static const char* const advanceTitles[] = {"function", "advancefunc", "deleteshots", "particles", "maxadvcount"};
    printTable(advanceTitles, advance, 5, mBenchmark->mAdvances.count());
    static const char* const frameTitles[] = {"function", "clear", "cells", "items", "particles", "text"};
    printTable(frameTitles, frame, 6, mBenchmark->mFrames.count());

    const int frames = mBenchmark->mFrames.count();
    // 300 frames in 5000000 microseconds give 5.0 seconds and 60.00 FPS. The time is that of the
    // whole benchmark, including what passes between frames. A span of zero or less shows 0 FPS
    // instead of dividing by it.
    const double seconds = double(compareTimes(&mBenchmark->mTimes)) / 1000000.0;
    const double fps = seconds > 0.0 ? frames / seconds : 0.0;
    vnDebug().form("%d frames were rendered in %.3f sec - average FPS was %.2f", frames, seconds, fps) << endl;
    mBenchmark.reset();
}

// Times an event over the life of a scope: started here, stopped and recorded by pop() or, failing
// that, by the destructor.
VornaProfiler::VornaProfiler(int event) : mEvent(event)
{
    if (VornaProfiling* p = vnProfiling())
        p->start(mEvent);
}

VornaProfiler::~VornaProfiler()
{
    if (!mPopped)
        pop();
}

void VornaProfiler::pop()
{
    if (mPopped)
        return;
    // Set before stopping, so an explicit pop() followed by the destructor records the event once.
    mPopped = true;
    // Looked up afresh rather than remembered from the constructor, because the global object may
    // be gone by now.
    if (VornaProfiling* p = vnProfiling())
        p->stop(mEvent, true);
}

// Null while the global object does not exist; the scope timer then measures nothing.
VornaProfiling* vnProfiling()
{
    return VnGlobal::mVnGlobal ? VnGlobal::mVnGlobal->mProfiling : nullptr;
}
