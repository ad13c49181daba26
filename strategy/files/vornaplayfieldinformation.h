#pragma once
// The cheap facts of a playfield package, read without building its map:
// the map size in cells and the number of player slots.
#include <QByteArray>

class VPFFile;

class VornaPlayFieldInformation
{
public:
    VornaPlayFieldInformation();

    bool loadInformation(VPFFile* file);
    bool loadPlayersInformation(const QByteArray& playersXML);
    bool loadMapInformation(const QByteArray& mapXML);

    unsigned int mapWidth() const { return mMapWidth; }
    unsigned int mapHeight() const { return mMapHeight; }
    int minPlayers() const { return mMinPlayers; }
    int maxPlayers() const { return mMaxPlayers; }

private:
    unsigned int mMapWidth;
    unsigned int mMapHeight;
    int mMinPlayers;
    int mMaxPlayers;
};
