#pragma once
// A ground theme: the terrain textures a map is painted with. Each texture
// names its image files (animation frames), how much of a cell it makes land
// and water, its minimap colour, its animation speed and a button picture.
// Themes are found as "vorna/themes/grounds/<dir>/index.ground" files and
// registered with the data registry under their identifier.
#include <QPixmap>
#include <QRgb>
#include <QString>
#include <map>
#include <memory>

class VornaTextureArray;

struct GroundTexture {
    QString file;               // image name prefix inside the theme folder
    unsigned char amountOfLand = 0;
    unsigned char amountOfWater = 0;
    QRgb miniMapColor = 0;      // 0xffRRGGBB
    unsigned int animationDelay = 1; // advance calls per animation frame
    QString pixmapFile;         // button picture; null when not given
};

class VornaGroundTheme
{
public:
    VornaGroundTheme();
    ~VornaGroundTheme();
    VornaGroundTheme(const VornaGroundTheme&) = delete;
    VornaGroundTheme& operator=(const VornaGroundTheme&) = delete;

    // The most textures a theme may have.
    static constexpr unsigned int maxTextures() { return 200; }

    // Finds every installed theme and registers it with the data registry.
    static bool createGroundThemeList();

    // Reads the records and the identifier; a broken file changes nothing.
    bool loadGroundThemeConfig(const QString& file);
    // Loads the images of every texture from the theme folder (needs a
    // current GL context for the textures).
    bool loadGroundTheme(QString directory);
    void loadTextureImages(const QString& directory, unsigned int texture);

    unsigned int textureCount() const;
    const QString& identifier() const;
    unsigned char amountOfLand(unsigned int texture) const;
    unsigned char amountOfWater(unsigned int texture) const;
    QRgb textureMiniMapColor(unsigned int texture) const;
    // Never 0, whatever the theme's file says.
    unsigned int textureAnimationDelay(unsigned int texture) const;
    QString textureFileName(unsigned int texture) const;
    QString texturePixmapFileName(unsigned int texture) const;
    // Null until the theme is loaded and when the texture's images are missing.
    VornaTextureArray* textures(unsigned int texture) const;
    QPixmap pixmap(unsigned int texture) const;

private:
    class VornaGroundThemePrivate;
    std::unique_ptr<VornaGroundThemePrivate> d;
    std::map<unsigned int, std::unique_ptr<VornaTextureArray>> mTextures;
    std::map<unsigned int, QPixmap> mPixmaps;
};
