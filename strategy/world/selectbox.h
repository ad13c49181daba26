#pragma once
// The selection box of one selected item: corner brackets with a health bar
// on top. All boxes share one SelectBoxData that compiles a display list per
// health level (0..14) once, in the game view's GL context; a box only
// remembers the list of its current level.
#include <QImage>
#include <QMap>

class VornaCanvas;
class VornaItem;
class VornaTextureArray;

class SelectBoxData
{
public:
    SelectBoxData();
    ~SelectBoxData();
    SelectBoxData(const SelectBoxData&) = delete;
    SelectBoxData& operator=(const SelectBoxData&) = delete;

    static constexpr int levels() { return 15; }
    // The health level of a factor; the factor is clamped to 0..1 first, so
    // health above the type's maximum shows a full bar.
    static int level(double factor);
    // The list of the factor's level, compiling all lists on first use; 0
    // without a current GL context.
    unsigned int list(double factor);
    void loadBoxes();

    // The process-wide data, made by the first box.
    static SelectBoxData* global();
    // The bar's gradient: 48 x 6, blue on the left to green on the right.
    static QImage gradientImage();
    // How often loadBoxes has compiled the lists.
    int compileCount() const { return mCompileCount; }
    const VornaTextureArray* textures() const { return mTextures; }

private:
    QMap<int, unsigned int> mBoxes;
    VornaTextureArray* mTextures;
    int mCompileCount = 0;
};

class SelectBox
{
public:
    SelectBox(VornaItem* item, VornaCanvas* canvas, bool markAsLeader = false);
    ~SelectBox();
    SelectBox(const SelectBox&) = delete;
    SelectBox& operator=(const SelectBox&) = delete;

    // Chooses the box's look for a health factor from 0 to 1.
    void update(double factor);

    unsigned int displayList() const { return mDisplayList; }
    float factor() const { return mFactor; }
    static bool dataCreated();

private:
    unsigned int mDisplayList = 0;
    float mFactor = 1.0f;
};
