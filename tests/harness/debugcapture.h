#pragma once
// Collects the debug lines written while it lives (the debug output goes to
// standard error by default), so tests can check exact messages.
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <cstdio>

class DebugCapture
{
public:
    DebugCapture() { testing::internal::CaptureStderr(); }
    ~DebugCapture()
    {
        if (!mDone)
            testing::internal::GetCapturedStderr();
    }

    // Ends the capture; the lines written since it began.
    QStringList lines()
    {
        if (!mDone) {
            fflush(stderr);
            mText = QString::fromStdString(testing::internal::GetCapturedStderr());
            mDone = true;
        }
        return mText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The lines that contain a text.
    QStringList linesWith(const QString& text) { return lines().filter(text); }

private:
    QString mText;
    bool mDone = false;
};

// "ERROR: [signature] text" as the map's reports read.
inline QString report(const char* level, const QString& signature, const QString& text)
{
    return QString::fromLatin1(level) + QLatin1String(": [") + signature + QLatin1String("] ") + text;
}
