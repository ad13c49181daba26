#pragma once
// Ground-texture weights of a map: one alpha byte per texture and corner, in
// one contiguous plane of width() * height() bytes per texture.
#include "vnmapcornerarray.h"

class QImage;

class VnTexMap : public VnMapCornerArray
{
public:
    // Texture 0 covers every corner (alpha 255), every other texture has 0.
    VnTexMap(unsigned int width, unsigned int height, unsigned int textureCount);
    ~VnTexMap() override;

    // The largest texture count a texture-map stream is written with; the
    // ground-theme loader accepts as many textures.
    static constexpr unsigned int maxSavedTextures() { return 200; }

    unsigned int textureCount() const { return mTextureCount; }
    // The texture must be valid; corners outside are not checked here.
    unsigned char texValue(unsigned int texture, int x, int y) const
    {
        return mTexMap[texture * cornerCount() + arrayPos(x, y)];
    }
    void setTexValue(unsigned int texture, int x, int y, unsigned char alpha)
    {
        if (isInside(x, y) && texture < mTextureCount)
            mTexMap[texture * cornerCount() + arrayPos(x, y)] = alpha;
    }
    unsigned char* textureData(unsigned int texture) { return mTexMap + texture * cornerCount(); }
    const unsigned char* textureData(unsigned int texture) const { return mTexMap + texture * cornerCount(); }

    // texture < 0 fills every texture.
    void fillTexture(int texture, unsigned char alpha);
    // Red, green, blue (and alpha, with four textures or more) of each pixel
    // become the weights of textures 0, 1, 2 (and 3) at that corner.
    bool importTexMap(const QImage* image);
    bool copyTexture(unsigned int texture, const VnTexMap* src, unsigned int srcTexture);

    // Cookie "VnTexMap", version 1, texture count, then the planes with the
    // corners of column 0 first.
    bool save(QDataStream& stream) override;
    // A stream may carry fewer textures than the map (the others are
    // cleared), never more. Any failure leaves the weights as they were.
    bool load(QDataStream& stream) override;

private:
    unsigned char* mTexMap;
    unsigned int mTextureCount;
};
