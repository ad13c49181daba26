#pragma once
// The background music of the audio process: a list of files, one piece at
// a time, and in loop mode a new random piece whenever one has ended. The
// 500 ms ticker is a deadline that the audio thread tests between commands,
// so it never runs while a command is executed.
#include "vornaabstractmusicinterface.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

class VornaAudio;

class VornaMusic : public QObject, public VornaAbstractMusicInterface
{
    Q_OBJECT
public:
    explicit VornaMusic(VornaAudio* parent);
    ~VornaMusic() override;

    void setMusic(bool on) override;
    bool music() const override;
    void playMusic() override;
    void stopMusic() override;
    void startMusicLoop() override;
    void addToMusicList(const QString& file) override;
    void clearMusicList() override;
    bool musicLoop() const;

    bool loadMusic(const QString& file);

    // The file of the loaded piece; empty when none is loaded.
    QString currentFile() const;
    QStringList musicList() const;
    // Milliseconds until the next tick is due (0 when overdue), or -1 while
    // the ticker is stopped.
    qint64 tickerRemaining() const;
    // Runs the tick when it is due.
    void checkTicker();

protected Q_SLOTS:
    void slotUpdateTicker();

private:
    void startTicker();

    class VornaMusicPrivate;
    VornaMusicPrivate* d;
};
