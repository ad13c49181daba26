#include "vndebug.h"

#include "vnstandarddirs.h"

#include <KConfig>
#include <KConfigGroup>
#include <KLocalizedString>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QRect>
#include <QVariant>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <syslog.h>
#include <vector>

namespace {

struct LevelInfo {
    const char* prefix;
    const char* modeKey;
    const char* fileKey;
    const char* caption;
    int priority;
};

const LevelInfo kLevels[] = {
    {"", "InfoOutput", "InfoFilename", "Info", LOG_INFO},
    {"WARNING: ", "WarnOutput", "WarnFilename", "Warning", LOG_WARNING},
    {"ERROR: ", "ErrorOutput", "ErrorFilename", "Error", LOG_ERR},
    {"FATAL: ", "FatalOutput", "FatalFilename", "Fatal Error", LOG_CRIT},
};

const LevelInfo& levelInfo(unsigned int level)
{
    // Any unknown level is handled like an error.
    return level <= 3 ? kLevels[level] : kLevels[2];
}

struct vnDebugPrivate {
    QString areaName;
    unsigned int currentArea = 0;
    std::unique_ptr<KConfig> config;
    KConfigGroup group;
};

// Per area and level (info, warning, error): 0 not decided yet, 1 shown,
// 2 switched off. Decided when a line first asks, forgotten with the
// settings. Plain static data: the look-up needs no guard. Like the rest
// of the debug state it is never destroyed: objects that are themselves
// static (texture caches, registries) still write lines while the process
// exits, after ordinary statics are gone.
std::vector<unsigned char>& gMuted = *new std::vector<unsigned char>;

// Areas above this are never switched off early; their lines take the
// ordinary way to the back end.
const unsigned int kMutedAreas = 1u << 16;

vnDebugPrivate* vnDebug_data()
{
    static vnDebugPrivate* data = new vnDebugPrivate;
    return data;
}

VnSyslogSink& syslogSink()
{
    static VnSyslogSink* sink = new VnSyslogSink;
    return *sink;
}

bool instanceExists()
{
    return QCoreApplication::instance() != nullptr;
}

QString instanceName()
{
    return QCoreApplication::applicationName();
}

VnDebugBoxes& debugBoxes()
{
    // The GUI part installs its boxes while static objects are being built.
    static VnDebugBoxes boxes;
    return boxes;
}

// A box needs a QApplication (not only a core application) and the GUI part
// that draws it.
bool guiApplicationExists()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("QApplication") && debugBoxes().showLine && debugBoxes().showMissingAreas;
}

} // namespace

// ---------------------------------------------------------------- area names

namespace {

struct KDebugCache {
    bool created = false;
    QHash<unsigned int, QString> entries;
};

KDebugCache& debugCache()
{
    static KDebugCache* cache = new KDebugCache;
    return *cache;
}

void readAreasFile(QFile& file, QHash<unsigned int, QString>& entries)
{
    while (!file.atEnd()) {
        QString line = QString::fromLatin1(file.readLine());
        // Only the line feed ends the line: a carriage return before it
        // belongs to the description, which is kept as it stands.
        if (line.endsWith(QLatin1Char('\n')))
            line.chop(1);
        // A comment only counts in the first column.
        if (line.isEmpty() || line.at(0) == QLatin1Char('#'))
            continue;
        int i = 0;
        while (i < line.length() && line.at(i).isSpace())
            ++i;
        const int numberStart = i;
        while (i < line.length() && line.at(i) >= QLatin1Char('0') && line.at(i) <= QLatin1Char('9'))
            ++i;
        if (i == numberStart)
            continue; // no area number of its own: skipped
        bool ok = false;
        const unsigned int number = line.mid(numberStart, i - numberStart).toUInt(&ok);
        if (!ok)
            continue;
        while (i < line.length() && line.at(i).isSpace())
            ++i;
        entries.insert(number, line.mid(i));
    }
}

} // namespace

QString getDescrFromNum(unsigned int area)
{
    KDebugCache& cache = debugCache();
    cache.created = true;
    auto it = cache.entries.constFind(area);
    if (it != cache.entries.constEnd())
        return it.value();
    if (!cache.entries.isEmpty())
        return QString();

    const QString path = VnStandardDirs::global()->locate(QStringLiteral("config"), QStringLiteral("vndebug.areas"));
    if (path.isEmpty()) {
        qDebug("oops - vndebug.areas not found! check your installation!");
        const QString title = i18n("Fatal error");
        const QString text = i18n("vndebug.areas not found!\nCheck your installation!");
        // A box needs a GUI application; without one the text goes to stderr.
        if (guiApplicationExists())
            debugBoxes().showMissingAreas(title, text);
        else
            fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        exit(1);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("Couldn't open %s", path.toLocal8Bit().constData());
        return QString();
    }
    readAreasFile(file, cache.entries);
    return cache.entries.value(area);
}

void vnClearDebugAreas()
{
    debugCache().entries.clear();
}

// ---------------------------------------------------------------- back end

void vnSetSyslogSink(VnSyslogSink sink)
{
    syslogSink() = std::move(sink);
}

void vnSetDebugBoxes(const VnDebugBoxes& boxes)
{
    debugBoxes() = boxes;
}

void vnClearDebugConfig()
{
    vnDebugPrivate* d = vnDebug_data();
    d->group = KConfigGroup();
    d->config.reset();
    d->currentArea = 0;
    d->areaName.clear();
    gMuted.clear();
}

namespace {

void openDebugConfig(vnDebugPrivate* d)
{
    if (!d->config && instanceExists()) {
        d->config = std::make_unique<KConfig>(QStringLiteral("vndebugrc"), KConfig::NoGlobals,
                                              QStandardPaths::GenericConfigLocation);
        d->group = d->config->group(QStringLiteral("0"));
        d->currentArea = 0;
        d->areaName = instanceName();
    }
}

bool isOutputMode(int mode)
{
    return mode == 0 || mode == 1 || mode == 2 || mode == 3 || mode == 5;
}

// Whether the settings send lines of this area and level nowhere. Fatal
// lines are never switched off early: they abort all the same.
bool lineMuted(unsigned int area, unsigned int level)
{
    if (level > 2 || area >= kMutedAreas)
        return false;
    const size_t slot = size_t(area) * 3 + level;
    if (slot < gMuted.size() && gMuted[slot] != 0)
        return gMuted[slot] == 2;
    vnDebugPrivate* d = vnDebug_data();
    openDebugConfig(d);
    if (!d->config)
        return false; // no settings without an application: standard error
    // The first line of an area checks the areas file, as the back end would.
    if (area != 0)
        getDescrFromNum(area);
    const int mode = d->config->group(QString::number(area)).readEntry(levelInfo(level).modeKey, 2);
    if (gMuted.size() <= slot)
        gMuted.resize(slot + 1, 0);
    gMuted[slot] = isOutputMode(mode) ? 1 : 2;
    return gMuted[slot] == 2;
}

} // namespace

void kDebugBackend(unsigned short level, unsigned int area, const char* text)
{
    vnDebugPrivate* d = vnDebug_data();
    openDebugConfig(d);
    if (d->config && area != d->currentArea) {
        d->group = d->config->group(QString::number(area));
        d->currentArea = area;
        d->areaName.clear();
        if (area != 0 && instanceExists())
            d->areaName = getDescrFromNum(area);
        if (d->areaName.isEmpty())
            d->areaName = instanceName();
    }

    const LevelInfo& info = levelInfo(level);
    int mode = d->config ? d->group.readEntry(info.modeKey, 2) : 2;
    if (mode == 1 && !guiApplicationExists())
        mode = 2;

    switch (mode) {
    case 0: {
        QString fileName = d->config ? d->group.readEntry(info.fileKey, QStringLiteral("vndebug.dbg"))
                                     : QStringLiteral("vndebug.dbg");
        char buf[4096];
        memset(buf, 0, sizeof buf);
        int n;
        if (!d->areaName.isEmpty())
            n = snprintf(buf, sizeof buf, "%s: %s", d->areaName.toLocal8Bit().constData(), text);
        else
            n = snprintf(buf, sizeof buf, "%s", text);
        if (n < 0 || n > int(sizeof buf) - 1)
            n = sizeof buf - 1;
        QFile file(fileName);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(buf, n);
        break;
    }
    case 1: {
        QString caption = QString::fromLatin1(info.caption);
        if (!d->areaName.isEmpty())
            caption += QLatin1Char('(') + d->areaName + QLatin1Char(')');
        debugBoxes().showLine(caption, QString::fromLocal8Bit(text));
        break;
    }
    case 2:
        if (!d->areaName.isEmpty())
            fprintf(stderr, "%s: ", d->areaName.toLocal8Bit().constData());
        fputs(text, stderr);
        break;
    case 3:
        if (syslogSink())
            syslogSink()(info.priority, text);
        else
            syslog(info.priority, "%s", text);
        break;
    case 5:
        if (VnDebug* debug = VnDebug::selfNonCreate())
            Q_EMIT debug->notify(d->areaName, text, level);
        break;
    default:
        break;
    }

    if (level == 3) {
        const bool abortFatal = d->config ? d->group.readEntry("AbortFatal", 1) != 0 : true;
        if (abortFatal) {
            fflush(stderr);
            abort();
        }
    }
}

QString vnBacktrace(int)
{
    return QString();
}

QString vnBacktrace()
{
    return QString();
}

// ---------------------------------------------------------------- stream

void vndbgstream::begin()
{
    if (lineMuted(mArea, mLevel)) {
        mPrint = false;
        mMuted = true;
        // The level's text alone already waits for an end.
        mPending = levelInfo(mLevel).prefix[0] != '\0';
        return;
    }
    mOutput = QString::fromLatin1(levelInfo(mLevel).prefix);
}

vndbgstream::vndbgstream(const vndbgstream& other)
    : mOutput(other.mOutput), mArea(other.mArea), mLevel(other.mLevel), mPrint(other.mPrint),
      mMuted(other.mMuted), mPending(other.mPending)
{
}

void vndbgstream::end()
{
    if (mMuted) {
        if (mPending)
            fputs("ASSERT: debug output not ended with \\n\n", stderr);
        return;
    }
    if (!mOutput.isEmpty()) {
        fputs("ASSERT: debug output not ended with \\n\n", stderr);
        if (mPrint)
            appendText(QStringLiteral("\n"));
    }
}

vndbgstream& vndbgstream::skipText(bool nonEmpty, bool endsLine)
{
    // An empty piece changes nothing; any other either ends the line or
    // leaves it waiting.
    if (mMuted && nonEmpty)
        mPending = !endsLine;
    return *this;
}

vndbgstream& vndbgstream::appendText(const QString& text)
{
    if (!mPrint)
        return skipText(!text.isEmpty(), text.endsWith(QLatin1Char('\n')));
    mOutput += text;
    if (mOutput.endsWith(QLatin1Char('\n')))
        flush();
    return *this;
}

vndbgstream& vndbgstream::appendNumber(const QString& number)
{
    if (mPrint)
        mOutput += number;
    return *this;
}

void vndbgstream::flush()
{
    if (mMuted)
        mPending = false;
    if (mOutput.isEmpty() || !mPrint)
        return;
    const QByteArray text = mOutput.toLocal8Bit();
    mOutput.clear();
    kDebugBackend(mLevel, mArea, text.constData());
}

vndbgstream& vndbgstream::appendCString(const char* text)
{
    return appendText(QString::fromUtf8(text ? text : ""));
}

vndbgstream& vndbgstream::operator<<(const QString& text)
{
    return appendText(text);
}

vndbgstream& vndbgstream::operator<<(const QByteArray& text)
{
    if (!mPrint)
        return skipText(!text.isEmpty(), text.endsWith('\n'));
    return appendText(QString::fromUtf8(text));
}

vndbgstream& vndbgstream::operator<<(char c)
{
    if (!mPrint)
        return skipText(true, c == '\n');
    return appendText(QString(QLatin1Char(c)));
}

vndbgstream& vndbgstream::appendWidget(const QObject* widget)
{
    if (!mPrint)
        return skipText(true, false);
    if (!widget)
        return appendText(QStringLiteral("[Null pointer]"));
    QString s = QLatin1Char('[') + QString::fromLatin1(widget->metaObject()->className()) + QLatin1String(" pointer ")
              + QLatin1String("(0x") + QString::number(reinterpret_cast<quintptr>(widget), 16) + QLatin1Char(')');
    if (!widget->objectName().isEmpty())
        s += QLatin1String(" to widget ") + widget->objectName() + QLatin1String(", ");
    else
        s += QLatin1String(" to unnamed widget, ");
    const QRect g = widget->property("geometry").toRect();
    s += QStringLiteral("geometry=%1x%2+%3+%4]").arg(g.width()).arg(g.height()).arg(g.x()).arg(g.y());
    return appendText(s);
}

vndbgstream& vndbgstream::form(const char* format, ...)
{
    // Nothing is formatted for a line that goes nowhere; whether it ends is
    // read from the format.
    if (!mPrint)
        return skipText(format && *format, format && *format && format[strlen(format) - 1] == '\n');
    char buf[4096];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return appendText(QString::fromUtf8(buf));
}

vndbgstream& endl(vndbgstream& s)
{
    return s.appendText(QStringLiteral("\n"));
}

vndbgstream& perror(vndbgstream& s)
{
    return s.appendText(QString::fromLocal8Bit(strerror(errno)));
}

// ---------------------------------------------------------------- VnDebug

VnDebug* VnDebug::mDebug = nullptr;

struct VnDebugHolder {
    ~VnDebugHolder()
    {
        delete VnDebug::mDebug;
        VnDebug::mDebug = nullptr;
    }
};

VnDebug::VnDebug() = default;

VnDebug* VnDebug::self()
{
    if (!mDebug) {
        static VnDebugHolder holder;
        mDebug = new VnDebug;
    }
    return mDebug;
}

VnDebug* VnDebug::selfNonCreate()
{
    return mDebug;
}
