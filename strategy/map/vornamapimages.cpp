// Heights and single texture weights as grey images, one pixel per corner.
#include "vornamap.h"

#include "vndebug.h"
#include "vnheightmap.h"
#include "vnstream.h"
#include "vntexmap.h"
#include "vornagroundtheme.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace {

QByteArray encodePNG(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return bytes;
}

// Grey means equal red, green and blue. A palette image is grey when every
// table entry is, whatever their order (Qt only accepts the identity table).
bool isGreyImage(const QImage& image)
{
    if (image.isNull())
        return false;
    if (image.colorCount() > 0) {
        for (QRgb c : image.colorTable()) {
            if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c))
                return false;
        }
        return true;
    }
    return image.isGrayscale();
}

} // namespace

float VornaMap::greyToHeight(int grey)
{
    return (float)((grey - 105) / 10.0);
}

int VornaMap::heightToGrey(float height)
{
    return ((int)((double)height * 10.0 + 105.0)) & 0xff;
}

bool VornaMap::importHeightMapImage(const QImage& image)
{
    if (image.isNull())
        return false;
    if ((unsigned int)image.width() != width() + 1 || (unsigned int)image.height() != height() + 1) {
        VN_WARNING() << "image is of size " << image.width() << "*" << image.height()
                    << " we need: " << width() + 1 << "*" << height() + 1 << endl;
        return false;
    }
    // Refused before it reaches the loader, whose fallback would replace the
    // user's heights with a flat map.
    if (!isGreyImage(image)) {
        VN_ERROR() << "not a grayscale image" << endl;
        return false;
    }
    return loadHeightMapImage(encodePNG(image));
}

bool VornaMap::loadHeightMapImage(const QByteArray& data)
{
    if (!isValidMapGeo(width(), height())) {
        VN_ERROR() << "invalid map geo" << endl;
        return false;
    }
    if (data.isEmpty())
        return loadFlatHeightMap();

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A header may claim any size. An image larger than the map is never
    // decoded whole, so a lying file cannot make us allocate a huge image:
    // whether it is grey is read from its header or from a copy decoded at
    // the map's size (a grey image stays grey when made small). A format
    // that cannot be decoded small is refused for its size.
    const QSize headerSize = reader.size();
    const bool oversized = headerSize.isValid() &&
                           (headerSize.width() > (int)width() + 1 || headerSize.height() > (int)height() + 1);
    QImage image;
    bool grey = true;
    if (!oversized) {
        image = reader.read();
        grey = isGreyImage(image);
    } else if (reader.imageFormat() != QImage::Format_Grayscale8 && reader.imageFormat() != QImage::Format_Grayscale16
               && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        reader.setScaledSize(QSize((int)width() + 1, (int)height() + 1));
        grey = isGreyImage(reader.read());
    }
    if (!grey) {
        VN_ERROR() << "not a grayscale image" << endl;
        loadFlatHeightMap();
        return false;
    }
    const int imageWidth = oversized ? headerSize.width() : image.width();
    const int imageHeight = oversized ? headerSize.height() : image.height();
    if ((unsigned int)imageHeight != height() + 1) {
        VN_ERROR() << "invalid height of heightmap: " << imageHeight
                  << " must be: " << height() + 1 << endl;
        loadFlatHeightMap();
        return false;
    }
    if ((unsigned int)imageWidth != width() + 1) {
        VN_ERROR() << "invalid widthof heightmap: " << imageWidth
                  << " must be: " << width() + 1 << endl;
        loadFlatHeightMap();
        return false;
    }
    VnHeightMap heightMap(width() + 1, height() + 1);
    for (unsigned int y = 0; y <= height(); y++) {
        for (unsigned int x = 0; x <= width(); x++) {
            // The grey level is the blue of the pixel's colour: for a palette
            // image that is the table entry's grey, not its index.
            heightMap.setHeightAt(x, y, greyToHeight(qBlue(image.pixel(x, y))));
        }
    }
    return loadHeightMapThroughStream(&heightMap);
}

bool VornaMap::loadFlatHeightMap()
{
    VnHeightMap heightMap(width() + 1, height() + 1);
    return loadHeightMapThroughStream(&heightMap);
}

// Heights enter the map only through their stream form, so the loader's
// clamp and the normal recalculation apply to images too.
bool VornaMap::loadHeightMapThroughStream(VnHeightMap* heightMap)
{
    QByteArray bytes;
    {
        VnDataStream stream(&bytes, QIODevice::WriteOnly);
        if (!heightMap->save(stream)) {
            VN_LINE_IN(vnError(), "bool VornaMap::loadHeightMapImage(const QByteArray&)")
                      << "unable to create heightMap stream" << endl;
            return false;
        }
    }
    VnDataStream stream(bytes);
    const bool result = loadHeightMap(stream);
    if (!result) {
        VN_LINE_IN(vnError(), "bool VornaMap::loadHeightMapImage(const QByteArray&)")
                  << "unable to load heightmap from stream" << endl;
    }
    return result;
}

QByteArray VornaMap::saveHeightMapImage()
{
    return saveGreyImage(Q_FUNC_INFO, "Unable to create height map!", [this](unsigned int x, unsigned int y) {
        return mHeightMap ? heightToGrey(mHeightMap->heightAt(x, y)) : 105;
    });
}

QByteArray VornaMap::saveTexMapImage(unsigned int texture)
{
    if (width() > 0 && height() > 0 && mTexMap && texture >= mTexMap->textureCount()) {
        VN_ERROR() << "invalid texture " << texture << endl;
        return QByteArray();
    }
    return saveGreyImage(Q_FUNC_INFO, "Unable to create texmap!", [this, texture](unsigned int x, unsigned int y) {
        return mTexMap ? (int)mTexMap->texValue(texture, x, y) : 0;
    });
}

// One opaque grey pixel per corner, as PNG bytes; empty on failure.
QByteArray VornaMap::saveGreyImage(const char* caller, const char* createError,
                                   const std::function<int(unsigned int, unsigned int)>& grey)
{
    if (width() == 0 || height() == 0) {
        VN_LINE_IN(vnError(), caller) << "Cannot save empty map" << endl;
        return QByteArray();
    }
    QImage image(width() + 1, height() + 1, QImage::Format_RGB32);
    if (image.isNull()) {
        VN_LINE_IN(vnError(), caller) << createError << endl;
        return QByteArray();
    }
    for (unsigned int y = 0; y <= height(); y++) {
        QRgb* line = (QRgb*)image.scanLine(y);
        for (unsigned int x = 0; x <= width(); x++) {
            const int g = grey(x, y);
            line[x] = qRgb(g, g, g);
        }
    }
    if (!image.isGrayscale()) {
        VN_LINE_IN(vnError(), caller) << "not a grayscale image!!" << endl;
        return QByteArray();
    }
    return encodePNG(image);
}

bool VornaMap::createNewMap(unsigned int width, unsigned int height, VornaGroundTheme* theme)
{
    if (!isValidMapGeo(width, height)) {
        VN_ERROR() << width << " * " << height << " is no valid map geo!" << endl;
        return false;
    }
    VN_CHECK_POINTER(theme, false);
    // The old pieces go first; a new map never keeps anything of them.
    deleteCells();
    deleteArrays();
    mMapWidth = width;
    mMapHeight = height;
    mGroundTheme = theme;
    mHeightMap = new VnHeightMap(width + 1, height + 1);
    mTexMap = new VnTexMap(width + 1, height + 1, theme->textureCount());
    const bool cellsOk = generateCellsFromTexMap();
    if (!cellsOk)
        VN_ERROR() << "unable to generate cells from texmap" << endl;

    // A new map passes through the same stream form and loader as a saved one.
    QByteArray bytes;
    bool written = false;
    if (cellsOk) {
        VnDataStream stream(&bytes, QIODevice::WriteOnly);
        written = saveCompleteMap(stream);
    }
    deleteCells();
    deleteArrays();
    if (written) {
        VnDataStream stream(bytes);
        if (loadCompleteMap(stream))
            return true;
        VN_ERROR()
                  << "unable to load previously saved map from stream! looks like an internal error" << endl;
        // As the reader leaves a map it could not finish: the new size, no
        // cells, no arrays, and no theme, as the one given was not found
        // again in the registry (it stays the caller's).
        mGroundTheme = nullptr;
        return false;
    }
    VN_ERROR() << "map could not be saved to stream" << endl;
    mMapWidth = 0;
    mMapHeight = 0;
    mGroundTheme = nullptr;
    return false;
}

void VornaMap::resize(unsigned int width, unsigned int height)
{
    if (width == 0 || height == 0) {
        VN_ERROR() << "invalid map dimensions: " << width << "x" << height << endl;
        return;
    }
    if (mCells) {
        VN_ERROR() << "only resizing from NULL cells is implemented!" << endl;
        return;
    }
    loadMapGeo(width, height);
}
