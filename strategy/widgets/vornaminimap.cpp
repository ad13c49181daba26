/*
 * Draws the map as a small picture, one colour per cell, with the outline of the current view over
 * it. Two pixmaps are kept: one with a pixel per cell, and one enlarged by scale times zoom, which
 * is what gets copied to the screen. Changes to units, fog and ground end in setPoint, which
 * writes both, and repaintMiniMap posts a paint that the event filter turns into paintMapArea.
 * setMap comes first, then initMap makes black pictures, and initFogOfWar fills them cell by cell.
 */
#include "vornaminimap.h"

#include "cell.h"
#include "player.h"
#include "unit.h"
#include "vndebug.h"
#include "vnitemlist.h"
#include "vnstandarddirs.h"
#include "vntexmap.h"
#include "vornaconfig.h"
#include "vornagroundtheme.h"
#include "vornamap.h"

#include <KLocalizedString>

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>

#include <algorithm>

namespace {
// Canvas units per cell.
const float cellSize = 48.0f;
} // namespace

class VornaMiniMapPrivate
{
public:
    // Four lines of two points each, in cells; slotMoveRect sets the points by index, so all eight
    // must exist from the start.
    QPolygon mViewRect{8};
    double mScale = 1.0;
    double mZoom = 1.0;
    double mViewOffsetX = 0.0;
    double mViewOffsetY = 0.0;
    QWidget* mMapArea = nullptr;
    QPushButton* mZoomIn = nullptr;
    QPushButton* mZoomOut = nullptr;
    QPushButton* mZoomDefault = nullptr;
    QPixmap* mLogo = nullptr;
    bool mShowMap = false;
    // While the whole map is drawn (initFogOfWar): the two pictures as
    // images that cells are written into, given back to the pixmaps at the
    // end. A cell through a painter of its own costs more than the blend of
    // its colour.
    QImage* mGroundImage = nullptr;
    QImage* mUnZoomedImage = nullptr;
};

namespace {
// Whether a colour goes straight into an image's pixels: an opaque one in
// an image of 32 bits per pixel, where a painter's fill writes its rgba().
bool writesDirectly(const QImage& image, QRgb rgb)
{
    // With full alpha the plain and the premultiplied form of a colour have the same bits, so one
    // value fits all three formats.
    if (qAlpha(rgb) != 255)
        return false;
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

void fillCell(QImage& image, int x, int y, int size, QRgb rgb)
{
    const QRect cell = QRect(x, y, size, size) & image.rect();
    for (int row = cell.top(); row <= cell.bottom(); row++) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        // right() is the last pixel inside, hence the + 1: a cell at 4 with size 2 has right() 5
        // and fills pixels 4 and 5.
        std::fill(line + cell.left(), line + cell.right() + 1, rgb);
    }
}
} // namespace

VornaMiniMap::VornaMiniMap(QWidget* parent, const char* name) : QWidget(parent)
{
    setObjectName(QLatin1String(name ? name : "minimap"));
    d = new VornaMiniMapPrivate;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QGridLayout* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->mMapArea = new QWidget(this);
    d->mMapArea->setObjectName(QStringLiteral("maparea"));
    layout->addWidget(d->mMapArea, 0, 0, 6, 2);
    d->mZoomIn = new QPushButton(this);
    d->mZoomIn->setObjectName(QStringLiteral("zoomin"));
    d->mZoomDefault = new QPushButton(this);
    d->mZoomDefault->setObjectName(QStringLiteral("zoomdefault"));
    d->mZoomOut = new QPushButton(this);
    d->mZoomOut->setObjectName(QStringLiteral("zoomout"));
    layout->addWidget(d->mZoomIn, 0, 2);
    layout->addWidget(d->mZoomDefault, 2, 2);
    layout->addWidget(d->mZoomOut, 4, 2);
    // Qt paints a widget only in its own paint event: the map area's.
    d->mMapArea->installEventFilter(this);
    d->mZoomIn->setToolTip(i18n("Zoom in"));
    d->mZoomDefault->setToolTip(i18n("Default zoom factor"));
    d->mZoomOut->setToolTip(i18n("Zoom out"));

    setPixmapTheme(QStringLiteral("standard"));
    connect(d->mZoomIn, &QPushButton::clicked, this, &VornaMiniMap::slotZoomIn);
    connect(d->mZoomDefault, &QPushButton::clicked, this, &VornaMiniMap::slotZoomDefault);
    connect(d->mZoomOut, &QPushButton::clicked, this, &VornaMiniMap::slotZoomOut);
    slotShowMap(false);
}

VornaMiniMap::~VornaMiniMap()
{
    delete d->mGroundImage;
    delete d->mUnZoomedImage;
    delete mGround;
    delete mUnZoomedGround;
    delete d->mLogo;
    delete d;
}

QWidget* VornaMiniMap::mapArea() const
{
    return d->mMapArea;
}

// Only stores the pointer; both pictures keep the old map's size and content until initMap.
void VornaMiniMap::setMap(VornaMap* map)
{
    if (!map)
        VN_WARNING() << "NULL map" << endl;
    mMap = map;
}

int VornaMiniMap::mapWidth() const
{
    VN_CHECK_POINTER(map(), 0);
    return int(map()->width());
}

int VornaMiniMap::mapHeight() const
{
    VN_CHECK_POINTER(map(), 0);
    return int(map()->height());
}

void VornaMiniMap::initMap()
{
    // Turning updates back on makes Qt post an update by itself, so this branch needs no
    // repaintMiniMap.
    if (map()) {
        setUpdatesEnabled(false);
        createMap();
        setUpdatesEnabled(true);
    } else {
        createMap();
        repaintMiniMap();
    }
}

void VornaMiniMap::createMap()
{
    delete mGround;
    mGround = nullptr;
    delete mUnZoomedGround;
    mUnZoomedGround = nullptr;
    VN_CHECK_POINTER(map());
    mUnZoomedGround = new QPixmap(mapWidth(), mapHeight());
    mUnZoomedGround->fill(Qt::black);
    createGround();
    d->mMapArea->setFixedSize(100, 100);
    updateGeometry();
}

// Enlarges the unzoomed picture, so a new zoom costs one scaled draw instead of working out each
// cell's colour again. A map 100 cells wide at scale 2.0 and zoom 1.5 gives 300 pixels.
void VornaMiniMap::createGround()
{
    delete mGround;
    const double factor = d->mZoom * d->mScale;
    mGround = new QPixmap(int(mapWidth() * factor), int(mapHeight() * factor));
    mGround->fill(Qt::black);
    if (mGround->isNull() || !mUnZoomedGround)
        return;
    QPainter p(mGround);
    p.scale(factor, factor);
    p.drawPixmap(0, 0, *mUnZoomedGround);
}

// Colours a cell by its ground: the textures are mixed at each of its four corners, and the corner
// colours are averaged. Neighbouring cells share corners, so the last column and row read the
// texture map at mapWidth() and mapHeight().
void VornaMiniMap::calculateGround(int x, int y)
{
    VN_CHECK_POINTER(ground());
    VN_CHECK_POINTER(map());
    VnTexMap* texMap = map()->texMap();
    if (!texMap || !texMap->textureData(0)) {
        VN_NULL_POINTER(map()->texMap());
        return;
    }
    if (x < 0 || y < 0 || x >= mapWidth() || y >= mapHeight())
        return;
    const unsigned int textures = map()->groundTheme() ? map()->groundTheme()->textureCount() : 0;
    const int corners[4][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}};
    int totalR = 0;
    int totalG = 0;
    int totalB = 0;
    for (const auto& corner : corners) {
        int r = 0;
        int g = 0;
        int b = 0;
        int alphaSum = 0;
        // Without a ground theme the count is 0 and the cell comes out black.
        for (unsigned int t = 0; t < textures && t < texMap->textureCount(); t++) {
            const int a = texMap->texValue(t, corner[0], corner[1]);
            alphaSum += a;
            const QRgb color = map()->miniMapColor(t);
            r += qRed(color) * a / 255;
            g += qGreen(color) * a / 255;
            b += qBlue(color) * a / 255;
        }
        // Dividing by the sum of the weights evens out corners whose alphas do not add up to 255.
        // Two textures of alpha 255 with red 200 and 100 give r 300 and a sum of 510, so 300 * 255
        // / 510 = 150. A corner without any texture adds nothing, and the test keeps it from
        // dividing by zero.
        if (alphaSum != 0) {
            totalR += r * 255 / alphaSum;
            totalG += g * 255 / alphaSum;
            totalB += b * 255 / alphaSum;
        }
    }
    setPoint(x, y, QColor(totalR / 4, totalG / 4, totalB / 4));
}

// Writes one cell into both pictures, so that a later change of zoom starts from current colours.
// It does not ask for a repaint itself.
void VornaMiniMap::setPoint(int x, int y, const QColor& color)
{
    VN_CHECK_POINTER(ground());
    QColor c = color;
    if (!c.isValid()) {
        VN_WARNING() << "invalid color" << endl;
        c = Qt::black;
    }
    // Scale 2.0 and zoom 1.5 give 3 pixels per cell. A factor below 1 gives 0, and the cell then
    // goes into the unzoomed picture alone.
    const int s = int(d->mZoom * d->mScale);
    if (d->mGroundImage && d->mUnZoomedImage) {
        const QRgb rgb = c.rgba();
        if (writesDirectly(*d->mGroundImage, rgb) && writesDirectly(*d->mUnZoomedImage, rgb)) {
            if (s > 0)
                fillCell(*d->mGroundImage, x * s, y * s, s, rgb);
            fillCell(*d->mUnZoomedImage, x, y, 1, rgb);
            return;
        }
    }
    QPainter* p = nullptr;
    QPainter* unZoomed = nullptr;
    if (d->mGroundImage && d->mUnZoomedImage) {
        p = new QPainter(d->mGroundImage);
        unZoomed = new QPainter(d->mUnZoomedImage);
    } else {
        p = new QPainter(mGround);
        unZoomed = new QPainter(mUnZoomedGround);
    }
    if (s > 0)
        p->fillRect(x * s, y * s, s, s, c);
    unZoomed->setPen(c);
    unZoomed->drawPoint(x, y);
    delete p;
    delete unZoomed;
}

// Fog wins over a unit, and a unit over the ground.
void VornaMiniMap::updateCell(int x, int y)
{
    VN_CHECK_POINTER(map());
    VN_CHECK_POINTER(ground());
    Cell* c = map()->cell(x, y);
    if (!c) {
        VN_ERROR() << x << "," << y << " is no valid cell!" << endl;
        return;
    }
    if (mLocalPlayer && mLocalPlayer->isFogged(x, y)) {
        slotFog(x, y);
        return;
    }
    drawUnfogged(x, y);
}

void VornaMiniMap::drawUnfogged(int x, int y)
{
    Cell* c = map()->cell(x, y);
    if (!c)
        return;
    const QList<Unit*> units = c->items()->units<Unit>(false, true, nullptr);
    if (units.isEmpty()) {
        calculateGround(x, y);
        return;
    }
    // The first unit in the list stands for the cell, and its whole footprint is drawn again, not
    // just this cell. Without old cells moveUnit has nothing to compare and goes straight to
    // drawing.
    Unit* unit = units.first();
    QVector<Cell*> cells;
    makeCellList(&cells, unit, unit->x(), unit->y());
    moveUnit(unit, &cells, nullptr);
}

void VornaMiniMap::makeCellList(QVector<Cell*>* cells, const Unit* unit, float x, float y)
{
    VN_CHECK_POINTER(unit);
    VN_CHECK_POINTER(map());
    const int left = int(x / cellSize);
    const int top = int(y / cellSize);
    // The - 1 keeps a unit that ends on a cell border out of the next cell: at x 48 with width 96
    // the right cell is int(143 / 48) = 2, where 144 / 48 would give 3.
    int right = int((x + unit->width() - 1) / cellSize);
    int bottom = int((y + unit->height() - 1) / cellSize);
    right = qMin(right, qMax(mapWidth() - 1, 0));
    bottom = qMin(bottom, qMax(mapHeight() - 1, 0));
    VornaItem::makeCells(map()->cells(), cells, left, right, top, bottom, mapWidth(), mapHeight());
}

void VornaMiniMap::moveUnit(Unit* unit, const QVector<Cell*>* newCells, const QVector<Cell*>* oldCells)
{
    VN_CHECK_POINTER(mLocalPlayer);
    VN_CHECK_POINTER(unit);
    VN_CHECK_POINTER(map());
    VN_CHECK_POINTER(newCells);
    if (oldCells) {
        // A living unit that moved within the same cells changes no pixel, so the repaint is saved
        // too. At health 0 the cells have to be drawn again even if they are the same.
        if (oldCells->count() == newCells->count() && unit->health() != 0 && *oldCells == *newCells)
            return;
        for (Cell* c : *oldCells) {
            if (c && !newCells->contains(c))
                updateCell(c->x(), c->y());
        }
    }
    const QColor* team = unit->owner() ? unit->owner()->teamColor() : nullptr;
    const QColor color = team ? *team : QColor();
    for (Cell* c : *newCells) {
        if (!c)
            continue;
        // A unit must not show through the local player's fog.
        if (mLocalPlayer->isFogged(c->x(), c->y()))
            continue;
        if (unit->health() != 0)
            setPoint(c->x(), c->y(), color);
        else
            updateCell(c->x(), c->y());
    }
    repaintMiniMap();
}

void VornaMiniMap::slotUpdateCell(int x, int y)
{
    updateCell(x, y);
    repaintMiniMap();
}

void VornaMiniMap::slotAddUnit(Unit*, int, int)
{
}

// Each corner is stored as the end of one line and the start of another, because drawLines takes
// its points in pairs.
void VornaMiniMap::slotMoveRect(const QPoint& topLeft, const QPoint& topRight, const QPoint& bottomLeft,
                                const QPoint& bottomRight)
{
    d->mViewRect.setPoint(0, topLeft);
    d->mViewRect.setPoint(1, topRight);
    d->mViewRect.setPoint(2, topRight);
    d->mViewRect.setPoint(3, bottomRight);
    d->mViewRect.setPoint(4, bottomRight);
    d->mViewRect.setPoint(5, bottomLeft);
    d->mViewRect.setPoint(6, bottomLeft);
    d->mViewRect.setPoint(7, topLeft);
    repaintMiniMap();
}

void VornaMiniMap::slotMoveUnit(Unit* unit, float oldX, float oldY)
{
    VN_CHECK_POINTER(unit);
    QVector<Cell*> newCells;
    QVector<Cell*> oldCells;
    makeCellList(&newCells, unit, unit->x(), unit->y());
    makeCellList(&oldCells, unit, oldX, oldY);
    moveUnit(unit, &newCells, &oldCells);
}

// Passes no old cells and relies on the unit's health: at 0 moveUnit sends the unfogged cells to
// updateCell instead of painting them in the team colour.
void VornaMiniMap::slotUnitDestroyed(Unit* unit)
{
    VN_CHECK_POINTER(unit);
    QVector<Cell*> cells;
    makeCellList(&cells, unit, unit->x(), unit->y());
    moveUnit(unit, &cells, nullptr);
}

void VornaMiniMap::slotFog(int x, int y)
{
    VN_CHECK_POINTER(map());
    if (!mUseFog)
        return;
    if (!map()->cell(x, y)) {
        VN_ERROR() << "invalid cell " << x << "," << y << endl;
        return;
    }
    // The old colour is not kept anywhere; slotUnfog works it out anew from units and ground.
    setPoint(x, y, Qt::black);
}

void VornaMiniMap::slotUnfog(int x, int y)
{
    VN_CHECK_POINTER(map());
    if (!mUseFog)
        return;
    if (!map()->cell(x, y)) {
        VN_ERROR() << "invalid cell " << x << "," << y << endl;
        return;
    }
    drawUnfogged(x, y);
}

// Draws the whole map anew. With a null player every cell goes through slotUnfog, and fog is
// switched off afterwards.
void VornaMiniMap::initFogOfWar(Player* player)
{
    VN_CHECK_POINTER(map());
    // moveUnit asks for a repaint per unit, and a paint during the loop would find empty pixmaps;
    // repaintMiniMap does nothing while updates are off.
    setUpdatesEnabled(false);
    if (mGround && mUnZoomedGround) {
        // The pixmaps let go of their pictures, so that the images are the
        // only owners and are written without a copy.
        d->mGroundImage = new QImage(mGround->toImage());
        d->mUnZoomedImage = new QImage(mUnZoomedGround->toImage());
        *mGround = QPixmap();
        *mUnZoomedGround = QPixmap();
    }
    // slotFog and slotUnfog return at once while this is false, so it is on for the loop even
    // without a player.
    mUseFog = true;
    for (int x = 0; x < mapWidth(); x++) {
        for (int y = 0; y < mapHeight(); y++) {
            if (player && player->isFogged(x, y))
                slotFog(x, y);
            else
                slotUnfog(x, y);
        }
    }
    if (!player)
        mUseFog = false;
    if (d->mGroundImage && d->mUnZoomedImage) {
        *mGround = QPixmap::fromImage(std::move(*d->mGroundImage), Qt::NoFormatConversion);
        *mUnZoomedGround = QPixmap::fromImage(std::move(*d->mUnZoomedImage), Qt::NoFormatConversion);
    }
    delete d->mGroundImage;
    delete d->mUnZoomedImage;
    // setPoint chooses between images and pixmaps by these pointers, so they must be null once the
    // images are gone.
    d->mGroundImage = nullptr;
    d->mUnZoomedImage = nullptr;
    setUpdatesEnabled(true);
    repaintMiniMap();
}

void VornaMiniMap::slotShowMap(bool show)
{
    d->mZoomIn->setEnabled(show);
    d->mZoomOut->setEnabled(show);
    d->mZoomDefault->setEnabled(show);
    d->mShowMap = show;
    repaintMiniMap();
}

QPixmap VornaMiniMap::pixmapFromTheme(const QString& file, const QString& theme) const
{
    const QString pattern = QStringLiteral("vorna/themes/ui/%1/%2");
    QString path = VnStandardDirs::global()->locate(QStringLiteral("data"), pattern.arg(theme).arg(file));
    if (!path.isEmpty() && QFile::exists(path))
        return QPixmap(path);
    path = VnStandardDirs::global()->locate(QStringLiteral("data"), pattern.arg(QStringLiteral("standard")).arg(file));
    if (!path.isEmpty() && QFile::exists(path))
        return QPixmap(path);
    VN_ERROR() << "Can't find " << path << " in " << theme << " or standard" << endl;
    return QPixmap();
}

void VornaMiniMap::setPixmapTheme(const QString& theme)
{
    QPixmap logo = pixmapFromTheme(QStringLiteral("minimap-logo.png"), theme);
    if (!logo.isNull()) {
        delete d->mLogo;
        d->mLogo = new QPixmap(logo);
    } else {
        VN_ERROR() << "Could not load minimap-logo.png from " << theme << endl;
        // A logo loaded earlier stays; the red square is made only when there is none yet, so
        // mLogo is set after the first call.
        if (!d->mLogo) {
            d->mLogo = new QPixmap(100, 100);
            d->mLogo->fill(Qt::red);
        }
    }
    const struct {
        const char* file;
        QPushButton* button;
    } buttons[] = {{"minimap-zoom-in.png", d->mZoomIn},
                   {"minimap-zoom-out.png", d->mZoomOut},
                   {"minimap-zoom-default.png", d->mZoomDefault}};
    for (const auto& b : buttons) {
        QPixmap p = pixmapFromTheme(QLatin1String(b.file), theme);
        if (p.isNull()) {
            VN_ERROR() << "Could not load " << b.file << " from " << theme << endl;
            continue;
        }
        b.button->setIcon(QIcon(p));
        b.button->setIconSize(p.size());
    }
    if (!d->mShowMap)
        repaintMiniMap();
}

void VornaMiniMap::slotZoomIn()
{
    VornaConfig* config = vnConfig();
    if (!config)
        return;
    // Steps of 0.5 up to and including 3.0: 2.5 goes to 3.0, and there it stays. Only the setting
    // changes here; paintMapArea notices the difference and has the picture rebuilt.
    if (config->miniMapZoom() + 0.5 <= 3.0) {
        config->setMiniMapZoom(config->miniMapZoom() + 0.5);
        repaintMiniMap();
    }
}

void VornaMiniMap::slotZoomOut()
{
    VornaConfig* config = vnConfig();
    if (!config)
        return;
    // From 1.0 this goes to 0.5 and no further, since 0.5 - 0.5 = 0 is not above 0.1. paintMapArea
    // divides by the zoom, so it must not reach 0.
    if (config->miniMapZoom() - 0.5 > 0.1) {
        config->setMiniMapZoom(config->miniMapZoom() - 0.5);
        repaintMiniMap();
    }
}

void VornaMiniMap::slotZoomDefault()
{
    VornaConfig* config = vnConfig();
    if (!config)
        return;
    config->setMiniMapZoom(1.0);
    repaintMiniMap();
}

void VornaMiniMap::repaintMiniMap()
{
    // Posted, so that the changes of one turn of the event loop paint once.
    if (updatesEnabled())
        d->mMapArea->update(d->mMapArea->visibleRegion());
}

bool VornaMiniMap::eventFilter(QObject* o, QEvent* e)
{
    if (o == d->mMapArea && e->type() == QEvent::Paint)
        paintMapArea();
    return QWidget::eventFilter(o, e);
}

void VornaMiniMap::paintMapArea()
{
    if (!mGround)
        return;
    VornaConfig* config = vnConfig();
    const double scale = config ? config->miniMapScale() : 2.0;
    const double zoom = config ? config->miniMapZoom() : 1.0;
    QPainter p(d->mMapArea);
    // The enlarged picture still has the old factor. Both members are set before createGround,
    // which reads them.
    if (d->mScale != scale || d->mZoom != zoom) {
        d->mScale = scale;
        d->mZoom = zoom;
        p.fillRect(d->mMapArea->rect(), d->mMapArea->palette().window());
        createGround();
    }
    if (d->mShowMap) {
        const QPoint topLeft = d->mViewRect.point(0);
        // An area of 100 pixels at scale 2.0 shows 50 cells at zoom 1.0 and 25 at zoom 2.0.
        const double shown = 50.0 / d->mZoom;
        // The offset shifts the map against the area, in cells. Near the right or lower edge it
        // stops where the last cells still fill the area: with 120 cells, 50 shown and a view from
        // cell 90, 90 + 50 passes the edge and the offset is -(120 - 50) = -70.
        d->mViewOffsetX = topLeft.x() + shown < mapWidth() ? -topLeft.x() : -(mapWidth() - shown);
        d->mViewOffsetY = topLeft.y() + shown < mapHeight() ? -topLeft.y() : -(mapHeight() - shown);
        const double factor = d->mScale * d->mZoom;
        // The picture is already enlarged, so it is drawn before the painter is scaled, and its
        // source corner counts in enlarged pixels: offset -70 at factor 2 starts at pixel 140.
        p.drawPixmap(QPoint(0, 0), *mGround,
                     QRect(int(-d->mViewOffsetX * factor), int(-d->mViewOffsetY * factor), d->mMapArea->width(),
                           d->mMapArea->height()));
        p.scale(d->mScale, d->mScale);
        p.scale(d->mZoom, d->mZoom);
        p.translate(d->mViewOffsetX, d->mViewOffsetY);
        p.setPen(Qt::white);
        // White combined by exclusive or inverts the colours below, so the outline shows on dark
        // and bright ground alike.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.drawLines(d->mViewRect);
    } else if (d->mLogo && !d->mLogo->isNull()) {
        p.drawPixmap(0, 0, *d->mLogo);
    } else {
        VN_WARNING() << "oops - invalid logo for minimap" << endl;
    }
}

// Presses on the map area arrive here because a plain QWidget ignores them and Qt then hands them
// to the parent.
void VornaMiniMap::mousePressEvent(QMouseEvent* e)
{
    if (e->type() != QEvent::MouseButtonPress || !d->mShowMap)
        return;
    const QPoint pos = e->pos();
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= d->mMapArea->width() || pos.y() >= d->mMapArea->height())
        return;
    const double factor = d->mScale * d->mZoom;
    // Undoes the shift and scaling of the last paint: a press at x 20 with factor 2 and offset -70
    // means cell 20 / 2 + 70 = 80.
    const int cellX = int(pos.x() / factor - d->mViewOffsetX);
    const int cellY = int(pos.y() / factor - d->mViewOffsetY);
    if (e->button() == Qt::LeftButton) {
        emit signalReCenterView(QPoint(cellX, cellY));
        e->accept();
    } else if (e->button() == Qt::RightButton) {
        emit signalMoveSelection(cellX, cellY);
    }
}
