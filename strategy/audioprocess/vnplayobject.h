#pragma once
// One sound file of a species, loaded into a mixer chunk and played on
// whichever channel is free.
#include <QString>

struct Mix_Chunk;
class VornaSound;

class VnPlayObject
{
public:
    VnPlayObject(VornaSound* parent, const QString& file);
    ~VnPlayObject();
    VnPlayObject(const VnPlayObject&) = delete;
    VnPlayObject& operator=(const VnPlayObject&) = delete;

    // Loads the file afresh; on failure the loaded chunk stays as it was.
    void reload();
    void play();
    void playFromBeginning();
    bool isNull() const { return !mChunk; }

    VornaSound* parent;
    QString file;
    // Started since it was last loaded.
    bool played = false;

private:
    void halt();

    Mix_Chunk* mChunk = nullptr;
    int mChannel = -1;
};
