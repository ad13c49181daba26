#include "vornaglfont.h"

#include "vncontext.h"
#include "vndebug.h"

#include <QStringList>

#include <vector>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
const char* renderLineSig = "int VornaGLFont::renderLine(int, int, const QString&, int, bool)";

bool isBlank(const XCharStruct* ch)
{
    return ch->rbearing == ch->lbearing || ch->ascent + ch->descent <= 0;
}

// The metrics glXUseXFont makes a character's list from: its own in the
// font's table (the font's minimum without a table), none outside the
// font's range.
const XCharStruct* listMetrics(const XFontStruct* font, unsigned int c)
{
    const bool inRange = c >= font->min_char_or_byte2 && c <= font->max_char_or_byte2;
    const bool oneRow = font->max_byte1 == font->min_byte1;
    if (!inRange || (!oneRow && font->min_byte1 != 0))
        return nullptr;
    return font->per_char ? &font->per_char[c - font->min_char_or_byte2] : &font->min_bounds;
}

// The metrics the blank glyph repair below reads.
const XCharStruct* repairMetrics(const XFontStruct* font, unsigned int c)
{
    if (!font->per_char)
        return &font->max_bounds;
    if (c < font->min_char_or_byte2 || c > font->max_char_or_byte2 || font->min_byte1 != 0)
        return nullptr;
    return &font->per_char[c - font->min_char_or_byte2];
}

bool isRepaired(const XFontStruct* font, unsigned int c)
{
    const XCharStruct* ch = repairMetrics(font, c);
    return ch && isBlank(ch) && ch->width != 0;
}

const GLubyte kBlank[4] = {0, 0, 0, 0};

// Mesa compiles a glyph without pixels (the space) into a list that fails
// with GL_OUT_OF_MEMORY and keeps no advance, so words ran together. Such
// glyphs get a list of their own: one blank pixel and the glyph's advance.
// The failure it left behind is taken off the error flag, so the next
// caller's error check does not blame itself.
void redefineBlankGlyphs(const XFontStruct* font, GLuint base)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    for (unsigned int c = 0; c < 256; c++) {
        if (!isRepaired(font, c))
            continue;
        glNewList(base + c, GL_COMPILE);
        glBitmap(1, 1, 0.0f, 0.0f, GLfloat(repairMetrics(font, c)->width), 0.0f, kBlank);
        glEndList();
    }
}

} // namespace

// The glyphs of the 256 lists, as bitmaps in client memory. Mesa keeps each
// display-listed bitmap as a texture of its own and draws it alone, a full
// change of state per character; bitmaps given to glBitmap directly are
// gathered into one texture per line of text.
class VnBitmapGlyphs
{
public:
    // Reads the glyphs from the X server as glXUseXFont does: each drawn
    // into a one-bit pixmap at its origin and read back. Null when they
    // cannot be read.
    static std::unique_ptr<VnBitmapGlyphs> load(Display* dpy, const XFontStruct* font);

    // What glCallLists draws for the characters, from the same raster
    // position on.
    void draw(const char* text, int count) const;

private:
    struct Glyph {
        // An empty list draws nothing and does not advance.
        bool empty = true;
        int width = 0;
        int height = 0;
        GLfloat xorig = 0.0f;
        GLfloat yorig = 0.0f;
        GLfloat xmove = 0.0f;
        const GLubyte* rows = kBlank; // bottom row first, rows of whole bytes
    };
    Glyph mGlyphs[256];
    std::vector<GLubyte> mBits;
};

std::unique_ptr<VnBitmapGlyphs> VnBitmapGlyphs::load(Display* dpy, const XFontStruct* font)
{
    std::unique_ptr<VnBitmapGlyphs> glyphs(new VnBitmapGlyphs);
    // Each glyph with pixels gets a cell of a 16 x 16 grid.
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<size_t> offsets(256, 0);
    size_t bytes = 0;
    for (unsigned int c = 0; c < 256; c++) {
        Glyph& g = glyphs->mGlyphs[c];
        if (isRepaired(font, c)) {
            g.empty = false;
            g.width = 1;
            g.height = 1;
            g.xmove = GLfloat(repairMetrics(font, c)->width);
            continue;
        }
        const XCharStruct* ch = listMetrics(font, c);
        if (!ch || isBlank(ch))
            continue;
        g.empty = false;
        g.width = ch->rbearing - ch->lbearing;
        g.height = ch->ascent + ch->descent;
        g.xorig = GLfloat(-ch->lbearing);
        // One row above the baseline, as glXUseXFont places its glyphs.
        g.yorig = GLfloat(ch->descent - 1);
        g.xmove = GLfloat(ch->width);
        offsets[c] = bytes;
        bytes += size_t((g.width + 7) / 8) * size_t(g.height);
        cellWidth = qMax(cellWidth, 8 * ((g.width + 7) / 8));
        cellHeight = qMax(cellHeight, g.height);
    }
    if (cellWidth == 0)
        return glyphs;
    if (16 * cellWidth > 32767 || 16 * cellHeight > 32767)
        return nullptr;
    const unsigned int width = 16 * unsigned(cellWidth);
    const unsigned int height = 16 * unsigned(cellHeight);
    const Pixmap pixmap = XCreatePixmap(dpy, DefaultRootWindow(dpy), width, height, 1);
    const GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XSetFont(dpy, gc, font->fid);
    XSetForeground(dpy, gc, 0);
    XFillRectangle(dpy, pixmap, gc, 0, 0, width, height);
    XSetForeground(dpy, gc, 1);
    for (unsigned int c = 0; c < 256; c++) {
        const Glyph& g = glyphs->mGlyphs[c];
        if (g.empty || isRepaired(font, c))
            continue;
        const XCharStruct* ch = listMetrics(font, c);
        XChar2b code;
        code.byte1 = 0;
        code.byte2 = (unsigned char)c;
        XDrawString16(dpy, pixmap, gc, int(c % 16) * cellWidth - ch->lbearing, int(c / 16) * cellHeight + ch->ascent,
                      &code, 1);
    }
    XImage* image = XGetImage(dpy, pixmap, 0, 0, width, height, 1, XYPixmap);
    XFreeGC(dpy, gc);
    XFreePixmap(dpy, pixmap);
    if (!image)
        return nullptr;
    glyphs->mBits.assign(bytes, 0);
    for (unsigned int c = 0; c < 256; c++) {
        Glyph& g = glyphs->mGlyphs[c];
        if (g.empty || isRepaired(font, c))
            continue;
        const int rowBytes = (g.width + 7) / 8;
        GLubyte* rows = glyphs->mBits.data() + offsets[c];
        const int left = int(c % 16) * cellWidth;
        const int top = int(c / 16) * cellHeight;
        // X counts rows downwards, GL upwards.
        for (int y = 0; y < g.height; y++)
            for (int x = 0; x < g.width; x++)
                if (XGetPixel(image, left + x, top + y))
                    rows[(g.height - 1 - y) * rowBytes + x / 8] |= GLubyte(0x80 >> (x % 8));
        g.rows = rows;
    }
    XDestroyImage(image);
    return glyphs;
}

void VnBitmapGlyphs::draw(const char* text, int count) const
{
    // The rows as glXUseXFont gave them to its lists, whatever the caller's
    // unpacking.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < count; i++) {
        const Glyph& g = mGlyphs[(unsigned char)text[i]];
        if (!g.empty)
            glBitmap(g.width, g.height, g.xorig, g.yorig, g.xmove, 0.0f, g.rows);
    }
    glPopClientAttrib();
}

VornaGLFont::VornaGLFont(const QString& family) : mListBase(0), mHasMetrics(false), mMaxWidth(0), mLineHeight(0)
{
    static const char* sig = "VornaGLFont::VornaGLFont(const QString&)";
    if (!VnContext::currentContext()) {
        VN_LINE_IN(vnError(), sig) << "NULL current context" << endl;
        return;
    }
    Display* dpy = VnContext::display();
    if (!dpy)
        return;
    XFontStruct* font = XLoadQueryFont(dpy, family.toLatin1().constData());
    if (font) {
        mFontName = family;
    } else {
        VN_LINE_IN(vnError(), sig) << "qt could not load any bitmap font!" << endl;
        int count = 0;
        char** names = XListFonts(dpy, "*", 65535, &count);
        for (int i = 0; i < count && !font; i++) {
            font = XLoadQueryFont(dpy, names[i]);
            if (font)
                mFontName = QString::fromLatin1(names[i]);
        }
        if (names)
            XFreeFontNames(names);
        if (!font) {
            VN_LINE_IN(vnError(), sig) << "no bitmap font found. cannot display GL text" << endl;
            return;
        }
    }
    mListBase = glGenLists(256);
    glXUseXFont(font->fid, 0, 256, int(mListBase));
    redefineBlankGlyphs(font, mListBase);
    mGlyphs = VnBitmapGlyphs::load(dpy, font);
    // Fixed pitch: every character as wide as the widest one.
    mMaxWidth = font->max_bounds.width;
    mLineHeight = font->ascent + font->descent;
    mHasMetrics = true;
    XFreeFont(dpy, font);
}

VornaGLFont::~VornaGLFont()
{
    if (mListBase && VnContext::currentContext())
        glDeleteLists(mListBase, 256);
}

int VornaGLFont::width(const QString& text) const
{
    if (!mHasMetrics)
        return 0;
    return mMaxWidth * text.length();
}

int VornaGLFont::height(const QString& text, int maxWidth) const
{
    const int lineHeight = height();
    if (!mHasMetrics || mMaxWidth <= 0)
        return lineHeight;
    if (width(text) < maxWidth)
        return lineHeight;
    const int n = text.length();
    const int perLine = maxWidth / mMaxWidth;
    int lines = 0;
    if (perLine < 2) {
        // A line of one character (or none) would never advance the count
        // below: every character gets a line of its own.
        lines = qMax(1, n);
    } else {
        int pos = 0;
        while (n - pos >= perLine) {
            pos += perLine - 1;
            lines++;
        }
        if (pos < n)
            lines++;
    }
    return lines * lineHeight;
}

int VornaGLFont::renderLine(int x, int y, const QString& text, int maxWidth, bool background)
{
    const int w = width(text);
    const int n = text.length();
    const int h = height(text, maxWidth);
    if (background) {
        glEnable(GL_BLEND);
        glColor4f(0.0f, 0.0f, 0.0f, 0.5f);
        glRecti(x, y - h, x + w, y);
        glDisable(GL_BLEND);
        glColor3ub(255, 255, 255);
    }
    // Without glyphs or metrics there is nothing to draw.
    if (!mListBase || !mHasMetrics || mMaxWidth <= 0)
        return h;
    const QByteArray bytes = text.toLatin1();
    // The lists, or their glyphs drawn directly: the same pixels.
    auto draw = [this](const char* text, int count) {
        if (mGlyphs)
            mGlyphs->draw(text, count);
        else
            glCallLists(count, GL_UNSIGNED_BYTE, text);
    };
    if (w < maxWidth) {
        glRasterPos2i(x, y - h);
        draw(bytes.constData(), n);
        return h;
    }
    const int lineHeight = height();
    int pos = 0;
    int k = 0;
    while (pos < n) {
        const int remaining = n - pos;
        int count;
        if (remaining * mMaxWidth < maxWidth) {
            count = remaining;
        } else {
            count = maxWidth / mMaxWidth;
            if (count <= 0)
                count = remaining;
        }
        k++;
        int lineY = y - k * lineHeight;
        if (k * lineHeight > h) {
            VN_LINE_IN(vnError(), renderLineSig) << "oops - invalid height! h= " << k * lineHeight
                      << " maxHeight=" << h << endl;
            lineY = y - h;
        }
        glRasterPos2i(x, lineY);
        draw(bytes.constData() + pos, count);
        pos += count;
    }
    return h;
}

int VornaGLFont::renderText(int x, int y, const QString& text, int maxWidth, bool background)
{
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    const QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int total = 0;
    for (const QString& part : parts)
        total += renderLine(x, y - total, part, maxWidth, background);
    return total;
}
