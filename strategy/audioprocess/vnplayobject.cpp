/*
 * Loads one sound file into a mixer chunk and starts it on a free channel. The chunk is owned here
 * and the channel is only remembered, so halt() first checks that the channel still holds this
 * chunk.
 */
#include "vnplayobject.h"

#include "vndebug.h"
#include "vornaaudio.h"
#include "vornasound.h"

#include <SDL_mixer.h>

#include <QFile>
#include <QMimeDatabase>

VnPlayObject::VnPlayObject(VornaSound* parent_, const QString& file_) : parent(parent_), file(file_)
{
}

VnPlayObject::~VnPlayObject()
{
    halt();
    if (mChunk)
        Mix_FreeChunk(mChunk);
}

void VnPlayObject::halt()
{
    // A channel may have moved on to another chunk since this one started.
    if (mChunk && mChannel >= 0 && Mix_GetChunk(mChannel) == mChunk)
        Mix_HaltChannel(mChannel);
    mChannel = -1;
}

void VnPlayObject::reload()
{
    const QString mimeType = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchExtension).name();
    if (!parent || !parent->audio() || !parent->audio()->server()) {
        vnWarning(200) << "NULL server" << endl;
        return;
    }
    // Loaded before the old chunk is released, so a failure leaves the old one playable.
    Mix_Chunk* chunk = Mix_LoadWAV(QFile::encodeName(file).constData());
    if (!chunk) {
        vnError(200) << "NULL playobject - file=" << file << " mimetype=" << mimeType << endl;
        return;
    }
    halt();
    if (mChunk)
        Mix_FreeChunk(mChunk);
    mChunk = chunk;
    played = false;
}

void VnPlayObject::play()
{
    if (!mChunk)
        return;
    // Yields -1 when no channel is free; the sound is then skipped.
    mChannel = Mix_PlayChannel(-1, mChunk, 0);
    played = true;
    if (mChannel >= 0 && parent && parent->audio())
        parent->audio()->notePlayed();
}

void VnPlayObject::playFromBeginning()
{
    if (!mChunk) {
        vnWarning(200) << "isNull" << endl;
        return;
    }
    // Reloading halts the earlier playback, so the sound restarts instead of overlapping itself.
    if (played)
        reload();
    play();
}
