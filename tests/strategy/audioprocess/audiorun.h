#pragma once
// Runs the built audio process with the SDL disk writer as its device, so a
// test can write command lines, let sound render, close the input and then
// read back what was played.
#include "harness/tempdir.h"

#include <QProcess>
#include <QStringList>
#include <vector>

class AudioRun
{
public:
    // driver: the SDL audio driver ("disk" records into a file).
    explicit AudioRun(const QString& driver = QStringLiteral("disk"));
    ~AudioRun();

    bool started() const { return mStarted; }
    void send(const QString& line);
    // Waits until this much more audio than now has been rendered.
    void render(double seconds);
    // Closes the input and waits for the end; false when it did not end.
    bool finish();

    int exitCode() const { return mProcess.exitCode(); }
    bool crashed() const { return mProcess.exitStatus() != QProcess::NormalExit; }
    QString err() const { return mErr; }
    // The left channel of what was rendered.
    std::vector<short> samples() const;
    qint64 renderedBytes() const;

    static QString soundFile(const QString& name);
    static QString musicFile(const QString& name);

private:
    vntest::TempDir mDir;
    QProcess mProcess;
    QString mErr;
    bool mStarted = false;
};

// 44100 frames a second, two 16-bit channels.
const int kRate = 44100;
const int kBytesPerSecond = kRate * 4;

short peak(const std::vector<short>& s, size_t from = 0, size_t to = size_t(-1));
// The pitch of a stretch from its zero crossings; 0 for silence.
double pitch(const std::vector<short>& s, size_t from, size_t to);
