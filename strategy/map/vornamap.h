#pragma once
// The terrain of one game: width x height cells (10 to 500 a side) whose
// corners carry heights, ground-texture weights and normals. Every edit keeps
// the derived data (cell land/water amounts, normals) in step locally: a
// changed corner alpha recalculates at most the four cells around it, a
// changed height only the normals of the 3 x 3 corners around it.
#include <QByteArray>
#include <QObject>
#include <QRgb>
#include <QString>
#include <functional>

class Cell;
class QDataStream;
class QImage;
class VnHeightMap;
class VnNormalMap;
class VnTexMap;
class VornaGroundTheme;

class VornaMap : public QObject
{
    Q_OBJECT
public:
    explicit VornaMap(QObject* parent = nullptr);
    ~VornaMap() override;

    // What the map asks of the running game: whether it is in game mode (as
    // opposed to editor mode) and how many advance calls it has made. The
    // game object installs these on the map of its playfield and takes them
    // away when it goes; without them the map has no game and refuses the
    // operations that need one.
    struct GameHooks {
        std::function<bool()> gameMode;
        std::function<unsigned int()> advanceCallsCount;
    };
    void setGameHooks(const GameHooks& hooks);
    GameHooks gameHooks() const;

    unsigned int width() const { return mMapWidth; }
    unsigned int height() const { return mMapHeight; }
    VornaGroundTheme* groundTheme() const { return mGroundTheme; }
    VnHeightMap* heightMap() const { return mHeightMap; }
    VnTexMap* texMap() const { return mTexMap; }
    VnNormalMap* normalMap() const { return mNormalMap; }

    // Looks the theme up in the data registry; the result is stored even
    // when nothing was found.
    bool loadGroundTheme(const QString& id);
    void createCells();
    static bool isValidMapGeo(unsigned int width, unsigned int height);
    Cell* cell(int x, int y) const;
    // The cell array, row by row (index x + y * width); null before createCells().
    Cell* cells() const { return mCells; }

    float heightAtCorner(int x, int y) const;
    void setHeightAtCorner(int x, int y, float height);
    // The midpoint of the lowest and the highest corner of the cell.
    float cellAverageHeight(int x, int y);

    // The GL texture name of the frame of a ground texture to draw now.
    int currentTexture(int texture) const;
    // Covers every corner with one texture; cells keep their amounts.
    void fill(unsigned int texture);
    bool generateCellsFromTexMap();
    QRgb miniMapColor(unsigned int texture) const;
    void recalculateCell(int x, int y);
    void recalculateNormalMap();
    void recalculateNormalsInRect(int x1, int y1, int x2, int y2);

    // map.xml, the cell stream and the complete-map stream.
    bool loadMapFromFile(const QByteArray& mapXML);
    QByteArray saveMapToFile();
    bool loadMapGeo(unsigned int width, unsigned int height);
    bool loadHeightMap(QDataStream& stream);
    bool saveHeightMap(QDataStream& stream);
    bool loadTexMap(QDataStream& stream);
    bool saveTexMap(QDataStream& stream);
    bool loadCells(QDataStream& stream);
    bool saveCells(QDataStream& stream);
    bool loadCell(QDataStream& stream, unsigned char& amountOfLand, unsigned char& amountOfWater);
    void saveCell(QDataStream& stream, unsigned char amountOfLand, unsigned char amountOfWater);
    // Reads all four pieces; on failure the map stays as it was.
    bool loadCompleteMap(QDataStream& stream);
    bool saveCompleteMap(QDataStream& stream);

    // Heights as grey images: grey 105 is height 0, ten grey levels per unit.
    static float greyToHeight(int grey);
    static int heightToGrey(float height);
    bool importHeightMapImage(const QImage& image);
    bool loadHeightMapImage(const QByteArray& data);
    QByteArray saveHeightMapImage();
    QByteArray saveTexMapImage(unsigned int texture);

    bool createNewMap(unsigned int width, unsigned int height, VornaGroundTheme* theme);
    void resize(unsigned int width, unsigned int height);

public Q_SLOTS:
    void slotChangeCell(int x, int y, unsigned char amountOfLand, unsigned char amountOfWater);
    void slotChangeTexMap(int x, int y, unsigned int textureCount, unsigned int* textures, unsigned char* alpha);

Q_SIGNALS:
    void signalGroundThemeChanged(VornaGroundTheme* theme);
    void signalCellChanged(int x, int y);

private:
    void deleteCells();
    void deleteArrays();
    bool loadFlatHeightMap();
    bool loadHeightMapThroughStream(VnHeightMap* heightMap);
    QByteArray saveGreyImage(const char* caller, const char* createError,
                             const std::function<int(unsigned int, unsigned int)>& grey);
    // Takes over every piece of another map (after a complete load).
    void takeOver(VornaMap& other);

    class VornaMapPrivate;
    VornaMapPrivate* d;
    Cell* mCells;
    VnHeightMap* mHeightMap;
    VnNormalMap* mNormalMap;
    VnTexMap* mTexMap;
    unsigned int mMapWidth;
    unsigned int mMapHeight;
    VornaGroundTheme* mGroundTheme;
};
