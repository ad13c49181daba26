/*
 * Stores how strongly each ground texture shows at each map corner, and moves these weights to and
 * from streams and images. All planes share one allocation, and textureData gives the start of a
 * plane for the bulk operations. In memory a position within a plane comes from arrayPos, while
 * the stream has its own fixed order, so save and load convert corner by corner. Import, copy and
 * load check their input completely before they change the first weight.
 */
#include "vntexmap.h"

#include "vndebug.h"

#include <QDataStream>
#include <QImage>
#include <cstring>
#include <vector>

namespace {
const char* const texMapCookie = "VnTexMap";
const qint32 texMapVersion = 1;
}

// The trailing parentheses zero all the planes, so afterwards only the first one needs filling.
// The guard matters for a count of 0, where the array is empty and the memset would write past it.
VnTexMap::VnTexMap(unsigned int width, unsigned int height, unsigned int textureCount)
    : VnMapCornerArray(width, height), mTexMap(new unsigned char[size_t(width) * height * textureCount]()),
      mTextureCount(textureCount)
{
    if (textureCount > 0)
        memset(mTexMap, 255, cornerCount());
}

VnTexMap::~VnTexMap()
{
    delete[] mTexMap;
}

// A negative texture recurses once per plane. A texture past the last plane is ignored without a
// message.
void VnTexMap::fillTexture(int texture, unsigned char alpha)
{
    if (texture < 0) {
        for (unsigned int t = 0; t < mTextureCount; t++)
            fillTexture(t, alpha);
        return;
    }
    if ((unsigned int)texture >= mTextureCount)
        return;
    memset(textureData(texture), alpha, cornerCount());
}

// The image must have exactly one pixel per corner; nothing is scaled. Planes that receive no
// colour channel keep their previous weights, so the caller has to clear them if they should not
// show through.
bool VnTexMap::importTexMap(const QImage* img)
{
    VN_CHECK_POINTER(img, false);
    if (img->isNull()) {
        VN_ERROR() << "null image" << endl;
        return false;
    }
    if (img->depth() != 32) {
        VN_ERROR() << "only 32 bits per pixel are supported! image has: " << img->depth()
                  << endl;
        return false;
    }
    if (textureCount() < 3) {
        VN_ERROR()
                  << "cannot import an image into an array with less than 3 textures. textureCount() == "
                  << textureCount() << endl;
        return false;
    }
    // With exactly three textures there is no plane for the alpha channel, so the colours are
    // still imported and alpha is dropped with a warning.
    bool useAlpha = img->hasAlphaChannel();
    if (useAlpha && textureCount() < 4) {
        VN_WARNING() << "won't import alpha buffer" << endl;
        useAlpha = false;
    }
    if ((unsigned int)img->width() != width()) {
        VN_ERROR() << "image width must be " << width() << ", is: " << img->width() << endl;
        return false;
    }
    if ((unsigned int)img->height() != height()) {
        VN_ERROR() << "image height must be " << height() << ", is: " << img->height()
                  << endl;
        return false;
    }
    VN_CHECK_POINTER(mTexMap, false);
    for (unsigned int y = 0; y < height(); y++) {
        for (unsigned int x = 0; x < width(); x++) {
            const QRgb p = img->pixel(x, y);
            const unsigned int pos = arrayPos(x, y);
            textureData(0)[pos] = qRed(p);
            textureData(1)[pos] = qGreen(p);
            textureData(2)[pos] = qBlue(p);
            if (useAlpha)
                textureData(3)[pos] = qAlpha(p);
        }
    }
    return true;
}

// Replaces one whole plane; the other planes are not rebalanced. Equal dimensions are required
// because the plane is copied as a block of cornerCount() bytes.
bool VnTexMap::copyTexture(unsigned int texture, const VnTexMap* src, unsigned int srcTexture)
{
    VN_CHECK_POINTER(src, false);
    if (src->width() != width() || src->height() != height()) {
        VN_ERROR() << "src and dst must be of the same size!" << endl;
        return false;
    }
    if (srcTexture >= src->textureCount()) {
        VN_ERROR() << "src does not have a texture " << srcTexture << endl;
        return false;
    }
    if (texture >= textureCount()) {
        VN_ERROR() << "we don't have a texture " << texture << endl;
        return false;
    }
    memcpy(textureData(texture), src->textureData(srcTexture), cornerCount());
    return true;
}

// The checks come before the first write, so a refused save adds nothing to the stream.
bool VnTexMap::save(QDataStream& stream)
{
    VN_CHECK_POINTER(mTexMap, false);
    if (!checkDimensions(Q_FUNC_INFO))
        return false;
    if (textureCount() > maxSavedTextures()) {
        VN_ERROR() << "texture count > 100: " << textureCount()
                  << " - won't save anything." << endl;
        return false;
    }
    if (textureCount() == 0) {
        VN_ERROR() << "need at least one texture!" << endl;
        return false;
    }
    stream << QString::fromLatin1(texMapCookie);
    stream << texMapVersion;
    stream << (qint32)textureCount();
    // Column-major within each plane, as the stream has always been.
    std::vector<char> column(height());
    // After the header, the weight of texture t at corner (x, y) is byte (t * width + x) * height
    // + y. With 11x11 corners, texture 1 at (2, 3) is byte (11 + 2) * 11 + 3 = 146. Changing the
    // loop order would make existing streams load with their corners swapped.
    for (unsigned int t = 0; t < textureCount(); t++) {
        const unsigned char* plane = textureData(t);
        for (unsigned int x = 0; x < width(); x++) {
            for (unsigned int y = 0; y < height(); y++)
                column[y] = (char)plane[arrayPos(x, y)];
            // Raw bytes carry no length prefix, so load has to work out the size from the texture
            // count and its own dimensions.
            stream.writeRawData(column.data(), column.size());
        }
    }
    return true;
}

bool VnTexMap::load(QDataStream& stream)
{
    if (stream.atEnd()) {
        VN_ERROR() << "empty stream" << endl;
        return false;
    }
    VN_CHECK_POINTER(mTexMap, false);
    if (cornerCount() == 0) {
        VN_ERROR() << "width=" << width() << " height=" << height() << endl;
        return false;
    }
    if (textureCount() == 0) {
        VN_ERROR() << "0 textures in array??" << endl;
        return false;
    }
    QString cookie;
    stream >> cookie;
    if (cookie != QLatin1String(texMapCookie)) {
        VN_ERROR() << "invalid cookie" << endl;
        return false;
    }
    qint32 version = 0;
    stream >> version;
    if (version != texMapVersion) {
        VN_ERROR() << "version " << version << " not supported" << endl;
        return false;
    }
    // Written as a signed number but read as unsigned: a negative count turns into a huge one and
    // is refused by the comparison with textureCount().
    quint32 count = 0;
    stream >> count;
    if (count == 0) {
        VN_ERROR() << "0 textures is not possible" << endl;
        return false;
    }
    // This limit also bounds the buffer allocated below, so it has to stay ahead of that
    // allocation.
    if (count > textureCount()) {
        VN_ERROR()
                  << "textureCount from map stream must not be greater than texture count from VnTexMap!"
                  << " textureCount=" << count << " VnTexMap textureCount=" << textureCount() << endl;
        return false;
    }
    if (stream.atEnd()) {
        VN_ERROR() << "stream at end" << endl;
        return false;
    }
    if (count != textureCount()) {
        VN_WARNING() << "only " << count << " textures in stream - expected "
                    << textureCount() << endl;
    }
    // Read into a buffer first, so a truncated stream changes nothing.
    const size_t planeSize = cornerCount();
    std::vector<char> alphas(size_t(count) * planeSize);
    // The total must fit an int for this call. 200 textures on 501x501 corners come to 50,200,200
    // bytes, well within range.
    if (stream.readRawData(alphas.data(), alphas.size()) != (int)alphas.size() || stream.status() != QDataStream::Ok) {
        VN_ERROR() << "stream at end" << endl;
        return false;
    }
    size_t i = 0;
    for (unsigned int t = 0; t < count; t++) {
        unsigned char* plane = textureData(t);
        for (unsigned int x = 0; x < width(); x++) {
            for (unsigned int y = 0; y < height(); y++)
                plane[arrayPos(x, y)] = (unsigned char)alphas[i++];
        }
    }
    // Planes that the stream does not carry are zeroed, so weights from before the load cannot mix
    // with the loaded ones.
    for (unsigned int t = count; t < textureCount(); t++)
        memset(textureData(t), 0, planeSize);
    return true;
}
