#pragma once
// Text in an OpenGL view from an X core font: 256 display lists, one per
// Latin-1 character code, and fixed-pitch metrics from the same font.
// Callers make a context current, set a 2-D projection in window pixels (y
// upwards) and call glListBase(displayList()) before drawing.
#include <QString>

#include <memory>

class VnBitmapGlyphs;

class VornaGLFont
{
public:
    explicit VornaGLFont(const QString& family);
    ~VornaGLFont();
    VornaGLFont(const VornaGLFont&) = delete;
    VornaGLFont& operator=(const VornaGLFont&) = delete;

    unsigned int displayList() const { return mListBase; }
    bool hasMetrics() const { return mHasMetrics; }
    // The X font actually loaded, or empty.
    const QString& fontName() const { return mFontName; }

    int width(const QString& text) const;
    int height(const QString& text, int maxWidth) const;
    int height() const { return mHasMetrics ? mLineHeight : 0; }
    int maxCharWidth() const { return mHasMetrics ? mMaxWidth : 0; }

    int renderLine(int x, int y, const QString& text, int maxWidth, bool background);
    int renderText(int x, int y, const QString& text, int maxWidth, bool background);

private:
    unsigned int mListBase;
    // The lists' glyphs in client memory, which renderLine draws from; null
    // when they could not be read (the lists serve then).
    std::unique_ptr<VnBitmapGlyphs> mGlyphs;
    bool mHasMetrics;
    int mMaxWidth;
    int mLineHeight;
    QString mFontName;
};
