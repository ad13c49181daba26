/*
 * Turns command lines into samples that a test can measure. The constructor prepares the
 * environment and starts the program, send() feeds its input, and the growing out.raw serves
 * render() as its clock. finish() fills the text that err() returns and lets the output become
 * complete, so it comes before both err() and a final samples(). The free functions peak() and
 * pitch() then judge the samples.
 */
#include "audiorun.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <cmath>

#include "harness/tempdir.h"

AudioRun::AudioRun(const QString& driver)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), driver);
    env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), QString::fromStdString(mDir.file("out.raw")));
    // A short wait per buffer renders faster than real time.
    env.insert(QStringLiteral("SDL_DISKAUDIODELAY"), QStringLiteral("10"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/config");
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(mDir.file("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(mDir.path()));
    mProcess.setProcessEnvironment(env);
    mProcess.setWorkingDirectory(QString::fromStdString(mDir.path()));
    mProcess.start(QStringLiteral(VN_AUDIOPROCESS), QStringList());
    mStarted = mProcess.waitForStarted(10000);
}

AudioRun::~AudioRun()
{
    // Reached with a live child when a failed assertion left the test before finish().
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished(5000);
    }
}

void AudioRun::send(const QString& line)
{
    // The line goes out unencoded, so the caller must encode a space inside a field.
    mProcess.write(line.toLatin1() + '\n');
    mProcess.waitForBytesWritten(5000);
}

qint64 AudioRun::renderedBytes() const
{
    return QFileInfo(QString::fromStdString(mDir.file("out.raw"))).size();
}

void AudioRun::render(double seconds)
{
    // render(0.5) waits for 88200 more bytes. The loop gives up after about 20 seconds or when the
    // process ends, without telling the caller.
    const qint64 goal = renderedBytes() + qint64(seconds * kBytesPerSecond);
    for (int i = 0; i < 2000 && renderedBytes() < goal && mProcess.state() == QProcess::Running; i++)
        QThread::msleep(10);
}

bool AudioRun::finish()
{
    mProcess.closeWriteChannel();
    const bool ended = mProcess.waitForFinished(20000);
    mErr = QString::fromLatin1(mProcess.readAllStandardError());
    return ended;
}

std::vector<short> AudioRun::samples() const
{
    const std::string raw = vntest::readFile(mDir.file("out.raw"));
    std::vector<short> left;
    // A frame is four bytes, left then right, low byte first: 0x34 0x12 gives 4660. Stepping by
    // four skips the right channel, and an incomplete last frame is dropped.
    for (size_t i = 0; i + 4 <= raw.size(); i += 4)
        left.push_back(short(uint8_t(raw[i]) | (uint8_t(raw[i + 1]) << 8)));
    return left;
}

QString AudioRun::soundFile(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/themes/species/human/sounds/" + name;
}

QString AudioRun::musicFile(const QString& name)
{
    return QString::fromLocal8Bit(qgetenv("VN_DATA_DIR")) + "/vorna/music/" + name;
}

short peak(const std::vector<short>& s, size_t from, size_t to)
{
    short p = 0;
    // The magnitude of -32768 does not fit a short, so it is capped at 32767.
    for (size_t i = from; i < std::min(to, s.size()); i++)
        p = std::max<short>(p, short(std::abs(int(s[i])) > 32767 ? 32767 : std::abs(int(s[i]))));
    return p;
}

double pitch(const std::vector<short>& s, size_t from, size_t to)
{
    to = std::min(to, s.size());
    if (to <= from + 1 || peak(s, from, to) < 1000)
        return 0.0;
    int crossings = 0;
    for (size_t i = from + 1; i < to; i++) {
        if ((s[i - 1] < 0) != (s[i] < 0))
            crossings++;
    }
    // A wave crosses zero twice per period: 176 crossings in 8820 samples, 0.2 seconds, give 440.
    return crossings / 2.0 / (double(to - from) / kRate);
}
