#pragma once
// Per-corner data of a map: a map of w x h cells has (w + 1) x (h + 1)
// corners, and corner (x, y) sits at x + y * width() of every corner array.
// Each derived array allocates its elements once and is never resized: the
// map replaces a whole array when its size changes.
class QDataStream;

class VnMapCornerArray
{
public:
    VnMapCornerArray(unsigned int width, unsigned int height) : mWidth(width), mHeight(height) {}
    virtual ~VnMapCornerArray() = default;
    VnMapCornerArray(const VnMapCornerArray&) = delete;
    VnMapCornerArray& operator=(const VnMapCornerArray&) = delete;

    unsigned int width() const { return mWidth; }
    unsigned int height() const { return mHeight; }

    virtual bool save(QDataStream& stream) = 0;
    virtual bool load(QDataStream& stream) = 0;

    bool isInside(int x, int y) const
    {
        return x >= 0 && y >= 0 && (unsigned int)x < mWidth && (unsigned int)y < mHeight;
    }
    unsigned int arrayPos(int x, int y) const { return (unsigned int)x + (unsigned int)y * mWidth; }
    unsigned int cornerCount() const { return mWidth * mHeight; }

protected:
    // Writers refuse an array without corners; the report names the caller.
    bool checkDimensions(const char* caller) const;

private:
    unsigned int mWidth;
    unsigned int mHeight;
};
