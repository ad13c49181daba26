#include "vornaglfont.h"

#include "vncontext.h"
#include "vndebug.h"

#include <QStringList>

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {
const char* renderLineSig = "int VornaGLFont::renderLine(int, int, const QString&, int, bool)";
// Mesa compiles a glyph without pixels (the space) into a list that fails
// with GL_OUT_OF_MEMORY and keeps no advance, so words ran together. Such
// glyphs get a list of their own: one blank pixel and the glyph's advance.
// The failure it left behind is taken off the error flag, so the next
// caller's error check does not blame itself.
void redefineBlankGlyphs(const XFontStruct* font, GLuint base)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    static const GLubyte blank[4] = {0, 0, 0, 0};
    for (unsigned int c = 0; c < 256; c++) {
        const XCharStruct* ch = &font->max_bounds;
        if (font->per_char) {
            if (c < font->min_char_or_byte2 || c > font->max_char_or_byte2 || font->min_byte1 != 0)
                continue;
            ch = &font->per_char[c - font->min_char_or_byte2];
        }
        const bool blankGlyph = ch->rbearing == ch->lbearing || ch->ascent + ch->descent <= 0;
        if (!blankGlyph || ch->width == 0)
            continue;
        glNewList(base + c, GL_COMPILE);
        glBitmap(1, 1, 0.0f, 0.0f, GLfloat(ch->width), 0.0f, blank);
        glEndList();
    }
}

} // namespace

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
    if (w < maxWidth) {
        glRasterPos2i(x, y - h);
        glCallLists(n, GL_UNSIGNED_BYTE, bytes.constData());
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
        glCallLists(count, GL_UNSIGNED_BYTE, bytes.constData() + pos);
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
