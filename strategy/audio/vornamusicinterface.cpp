/*
 * Turns music calls into commands and hands them to the parent, which owns the on/off switch; no
 * music state is kept here. A play list is sent as a clear, one command for each file and then the
 * loop start, so the order of these calls matters. The default list is gathered from the data
 * folders and takes the same path.
 */
#include "vornamusicinterface.h"

#include "vnaudiocommand.h"
#include "vnstandarddirs.h"
#include "vornaaudiointerface.h"

#include <QDirIterator>
#include <QFile>

VornaMusicInterface::VornaMusicInterface(VornaAudioInterface* parent) : mParent(parent)
{
}

void VornaMusicInterface::send(int type, const QString& file)
{
    mParent->sendCommand(new VnAudioCommand(type, -1, file, QString()));
}

void VornaMusicInterface::playMusic()
{
    if (music())
        send(StartMusic);
}

void VornaMusicInterface::stopMusic()
{
    // Sent without asking music(): setMusic(false) in the parent has already turned the switch off
    // when it calls this.
    send(StopMusic);
}

void VornaMusicInterface::startMusicLoop()
{
    send(StartMusicLoop);
}

void VornaMusicInterface::addToMusicList(const QString& file)
{
    // A missing file is left out silently, and the rest of a list still goes through.
    if (file.isEmpty() || !QFile::exists(file))
        return;
    send(AddToMusicList, file);
}

void VornaMusicInterface::clearMusicList()
{
    send(ClearMusicList);
}

void VornaMusicInterface::setMusic(bool on)
{
    mParent->setMusic(on);
}

bool VornaMusicInterface::music() const
{
    return mParent->music();
}

bool VornaMusicInterface::musicLoop() const
{
    return false;
}

void VornaMusicInterface::playMusicList(const QStringList& files)
{
    clearMusicList();
    // An empty list still clears the old one, but starts no loop.
    if (files.isEmpty())
        return;
    for (const QString& file : files)
        addToMusicList(file);
    startMusicLoop();
}

void VornaMusicInterface::playDefaultMusic()
{
    playMusicList(defaultMusicList());
}

QStringList VornaMusicInterface::defaultMusicList() const
{
    QStringList list;
    const QStringList dirs = VnStandardDirs::global()->resourceDirs(QStringLiteral("data"));
    // The pattern is the outer loop, so with two data folders the order is mp3 of the first, mp3
    // of the second, ogg of the first, ogg of the second.
    for (const QString& pattern : {QStringLiteral("*.mp3"), QStringLiteral("*.ogg")}) {
        for (const QString& dir : dirs) {
            QStringList found;
            // The folder is joined without a separator, so each entry of dirs must end in a slash.
            QDirIterator it(dir + QStringLiteral("vorna/music"), QStringList(pattern), QDir::Files,
                            QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
            while (it.hasNext())
                found.append(it.next());
            // Directory listings come in no fixed order.
            found.sort();
            list += found;
        }
    }
    return list;
}
