#pragma once
// The overview map of the side panel: one square per cell in the ground's
// colour, a unit's team colour or fog black, with the outline of what the
// active view shows. Clicks re-centre the view or send the selection.
#include <QPoint>
#include <QVector>
#include <QWidget>

class Cell;
class Player;
class QPixmap;
class Unit;
class VornaMap;
class VornaMiniMapPrivate;

class VornaMiniMap : public QWidget
{
    Q_OBJECT
public:
    explicit VornaMiniMap(QWidget* parent = nullptr, const char* name = nullptr);
    ~VornaMiniMap() override;

    void setMap(VornaMap* map);
    VornaMap* map() const { return mMap; }
    QPixmap* ground() const { return mGround; }
    // The picture with one pixel per cell, the source of ground().
    QPixmap* unZoomedGround() const { return mUnZoomedGround; }
    void setLocalPlayer(Player* player) { mLocalPlayer = player; }

    int mapWidth() const;
    int mapHeight() const;
    void initMap();
    void initFogOfWar(Player* player);

    // The area the map is drawn into; its paint event draws everything.
    QWidget* mapArea() const;
    bool eventFilter(QObject* o, QEvent* e) override;

public Q_SLOTS:
    void slotUpdateCell(int x, int y);
    void slotAddUnit(Unit* unit, int x, int y);
    void slotMoveRect(const QPoint& topLeft, const QPoint& topRight, const QPoint& bottomLeft,
                      const QPoint& bottomRight);
    void slotMoveUnit(Unit* unit, float oldX, float oldY);
    void slotUnitDestroyed(Unit* unit);
    void slotUnfog(int x, int y);
    void slotFog(int x, int y);
    void slotShowMap(bool show);
    void setPixmapTheme(const QString& theme);

protected Q_SLOTS:
    void slotZoomIn();
    void slotZoomOut();
    void slotZoomDefault();

Q_SIGNALS:
    void signalReCenterView(const QPoint& pos);
    void signalMoveSelection(int cellX, int cellY);

protected:
    void mousePressEvent(QMouseEvent* e) override;

    void createMap();
    void createGround();
    void calculateGround(int x, int y);
    void setPoint(int x, int y, const QColor& color);
    void updateCell(int x, int y);
    void makeCellList(QVector<Cell*>* cells, const Unit* unit, float x, float y);
    void moveUnit(Unit* unit, const QVector<Cell*>* newCells, const QVector<Cell*>* oldCells);
    QPixmap pixmapFromTheme(const QString& file, const QString& theme) const;
    void repaintMiniMap();

private:
    // The cell drawn as it looks without fog: ground or the first unit on it.
    void drawUnfogged(int x, int y);
    void paintMapArea();

    VornaMiniMapPrivate* d;
    QPixmap* mGround = nullptr;
    QPixmap* mUnZoomedGround = nullptr;
    bool mUseFog = false;
    VornaMap* mMap = nullptr;
    Player* mLocalPlayer = nullptr;
};
