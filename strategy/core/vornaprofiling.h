#pragma once
// Timings of the strategy game's expensive work: rendered frames, advance
// calls of the canvas, unit-type loads and numbered events. Callers only mark
// starts and ends; the profiling dialog reads the records, and a profiling
// log keeps them for later (save/load, big-endian Qt data stream).
#include "vnglobal.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QtGlobal>
#include <memory>

class QDataStream;

// Wall-clock time of day, seconds and microseconds, as the log stores it.
struct ProfileTimeStamp {
    qint32 mSec = 0;
    qint32 mUsec = 0;
};

struct ProfileTimes {
    ProfileTimeStamp mStart;
    ProfileTimeStamp mStop;
};

// Microseconds from t->mStart to t->mStop; 0 for null. Computed in 64 bits,
// so a benchmark of hours neither wraps nor turns negative.
qint64 compareTimes(const ProfileTimes* t);

struct RenderGLTimes {
    ProfileTimes mFunction;
    ProfileTimes mClear;
    ProfileTimes mCells;
    ProfileTimes mUnits;
    ProfileTimes mMissiles;
    ProfileTimes mParticles;
    ProfileTimes mFOW;
    ProfileTimes mText;
    quint32 mUnitCount = 0;
};

struct ProfileItemAdvance {
    ProfileTimes mFunction;
    ProfileTimes mAdvance;
    ProfileTimes mAdvanceFunction;
    ProfileTimes mMove;
    int mRtti = 0;
    quint32 mId = 0;
    int mWork = 0;
};

struct ProfileSlotAdvance {
    ProfileTimes mFunction;
    ProfileTimes mAdvanceFunction;
    ProfileTimes mDeleteUnusedShots;
    ProfileTimes mParticles;
    ProfileTimes mMaximalAdvanceCount;
    quint32 mAdvanceCount = 0;
    QList<ProfileItemAdvance> mItems;
};

// Numbered operations of the event records. Any other int works as well.
enum ProfilingEvent {
    LoadGameData1 = 0,
    LoadTiles = 1,
    LoadGameData3 = 2,
    LoadModel = 3,
    LoadModelTextures = 4,
    LoadModelDisplayLists = 5,
    LoadModelDummy = 6,
    AddUnitsXML = 7,
    SaveGameToXML = 20,
    SaveKGameToXML = 21,
    SavePlayersToXML = 22,
    SavePlayerToXML = 23,
    SavePlayFieldToXML = 24,
    SaveGameToXMLWriteFile = 25,
    SaveCanvasToXML = 26,
    SaveExternalToXML = 27,
    PreLoadPlayFields = 40,
    LoadPlayField = 41,
    FindPath = 100,
    GenerateLOD = 702,
    BuildLOD = 703,
    ComputerIOReaction = 900,
    SaveGameLogs = 1743,
    WriteGameLog = 1744,
    CompressGameLog = 1745
};

class VornaProfiling
{
public:
    // Lists of frames, advance calls and each event's durations keep this many.
    static const int MaxEntries = 300;
    // The only log version written.
    static const int LogVersion = 8;

    VornaProfiling();
    // A snapshot through the log form: no current records, no benchmark.
    VornaProfiling(const VornaProfiling& other);
    VornaProfiling& operator=(const VornaProfiling&) = delete;
    ~VornaProfiling();

    void loadUnit();
    void loadUnitDone(unsigned long unitType);

    void render(bool start);
    void renderClear(bool start);
    void renderCells(bool start);
    void renderUnits(bool start, unsigned int number = 0);
    void renderMissiles(bool start);
    void renderParticles(bool start);
    void renderFOW(bool start);
    void renderText(bool start);
    unsigned int renderEntries() const;

    void advance(bool start, unsigned int advanceCount);
    void advanceFunction(bool start);
    void advanceDeleteUnusedShots(bool start);
    void advanceParticles(bool start);
    void advanceMaximalAdvanceCount(bool start);
    void advanceItemStart(int rtti, unsigned long id, int work);
    void advanceItem(bool start);
    void advanceItemFunction(bool start);
    void advanceItemMove(bool start);
    void advanceItemStop();

    void start(int event);
    // Microseconds since start(event); an event never started gives 0.
    qint64 stop(int event, bool keep = true);

    void setGLUpdateInterval(int ms) { mGLUpdateInterval = ms; }
    int glUpdateInterval() const { return mGLUpdateInterval; }
    void setGameSpeed(int speed) { mGameSpeed = speed; }
    int gameSpeed() const { return mGameSpeed; }
    int version() const { return mVersion; }

    // Read access for the profiling dialog; all lists oldest first.
    const QMap<quint32, QList<qint32>>& unitTimes() const { return mUnitTimes; }
    const QMap<int, QList<qint32>>& eventTimes() const { return mTimes; }
    const QList<RenderGLTimes>& renderTimes() const { return mRenderTimes; }
    const QList<ProfileSlotAdvance>& slotAdvanceTimes() const { return mSlotAdvanceTimes; }

    bool save(QDataStream& stream) const;
    // Replaces the recorded data only when the whole log was read.
    bool load(QDataStream& stream);
    bool saveToFile(const QString& fileName);
    bool loadFromFile(const QString& fileName);

    void startBenchmark();
    void endBenchmark(const QString& name = QString());

    // Where time stamps come from; null restores the system's time of day.
    using TimeSource = ProfileTimeStamp (*)();
    static void setTimeSource(TimeSource source);
    static ProfileTimeStamp now();

private:
    struct Benchmark;

    ProfileTimeStamp mUnitLoadStart;
    QMap<quint32, QList<qint32>> mUnitTimes;
    QList<RenderGLTimes> mRenderTimes;
    std::unique_ptr<RenderGLTimes> mCurrentRenderTimes;
    QList<ProfileSlotAdvance> mSlotAdvanceTimes;
    std::unique_ptr<ProfileSlotAdvance> mCurrentSlotAdvanceTimes;
    std::unique_ptr<ProfileItemAdvance> mCurrentItemAdvanceTimes;
    QMap<int, ProfileTimeStamp> mTimeStarts;
    QMap<int, QList<qint32>> mTimes;
    int mGLUpdateInterval = 0;
    int mGameSpeed = -1;
    int mVersion = LogVersion;
    std::unique_ptr<Benchmark> mBenchmark;
};

// Marks one occurrence of an event on the global profiling object: started
// when made, recorded by pop() or, failing that, when it goes out of scope.
class VornaProfiler
{
public:
    explicit VornaProfiler(int event);
    ~VornaProfiler();
    VornaProfiler(const VornaProfiler&) = delete;
    VornaProfiler& operator=(const VornaProfiler&) = delete;

    void pop();

private:
    int mEvent;
    bool mPopped = false;
};

VornaProfiling* vnProfiling();
