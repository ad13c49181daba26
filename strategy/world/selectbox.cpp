/*
 * Builds the selection look as compiled GL lists in one shared SelectBoxData: cube corner brackets
 * plus a health bar whose filled length depends on the level. A SelectBox turns its health factor
 * into a list id through SelectBoxData::list(), which compiles every level on the first request
 * made with a current GL context and afterwards only looks ids up. The shared data is made by the
 * first SelectBox constructor, so a box must exist before anything goes through global().
 */
#include "selectbox.h"

#include "vndebug.h"
#include "vornatexturearray.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <GL/gl.h>
#include <algorithm>

namespace {
SelectBoxData* gBoxData = nullptr;

void vertex(float x, float y, float z)
{
    glVertex3f(x, y, z);
}

// Draws in a unit cube: each edge gets a 0.3 piece at both ends and leaves the middle 0.4 open.
// The z loop covers the bottom and top edges, the corner loop the four upright ones. Texturing is
// switched back on at the end because the bar that follows needs it.
void cornerBrackets()
{
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    for (float z : {0.0f, 1.0f}) {
        vertex(0, 0, z), vertex(0.3f, 0, z);
        vertex(0.7f, 0, z), vertex(1, 0, z);
        vertex(1, 0, z), vertex(1, 0.3f, z);
        vertex(1, 0.7f, z), vertex(1, 1, z);
        vertex(0.7f, 1, z), vertex(1, 1, z);
        vertex(0, 1, z), vertex(0.3f, 1, z);
        vertex(0, 1, z), vertex(0, 0.7f, z);
        vertex(0, 0, z), vertex(0, 0.3f, z);
    }
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : corners) {
        vertex(c[0], c[1], 0), vertex(c[0], c[1], 0.3f);
        vertex(c[0], c[1], 1), vertex(c[0], c[1], 0.7f);
    }
    glEnd();
    glLineWidth(1.0f);
    glEnable(GL_TEXTURE_2D);
}

void healthBar(int level)
{
    // Level 7 gives l = 0.5, a half-filled bar; level 0 gives a bar of no length, so just the
    // outline is seen.
    const float l = float(level) / 14.0f;
    const float s = 0.15f;
    glDisable(GL_BLEND);
    glTranslatef(0.0f, 0.85f, 0.85f);
    glBegin(GL_QUADS);
    // x doubles as the texture coordinate, so a shorter bar shows just the left part of the
    // gradient instead of squeezing all of it in.
    auto v = [](float x, float y, float z, float t) {
        glTexCoord2f(x, t);
        glVertex3f(x, y, z);
    };
    // z = 0 and z = s
    for (float z : {0.0f, s}) {
        v(0, 0, z, 0), v(l, 0, z, 0), v(l, s, z, 0), v(0, s, z, 0);
    }
    // y = 0 and y = s
    for (float y : {0.0f, s}) {
        v(0, y, 0, 0), v(l, y, 0, 0), v(l, y, s, 0), v(0, y, s, 0);
    }
    // the end faces carry the gradient's height
    for (float x : {0.0f, l}) {
        v(x, 0, 0, 0), v(x, 0, s, 0), v(x, s, s, 1), v(x, s, 0, 1);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
    // The outline runs the full length of 1 whatever the level, which makes the missing health
    // visible as an empty frame.
    const float outline[6][4][3] = {
        {{0, 0, 0}, {1, 0, 0}, {1, s, 0}, {0, s, 0}},
        {{0, 0, s}, {1, 0, s}, {1, s, s}, {0, s, s}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, s}, {0, 0, s}},
        {{0, s, 0}, {1, s, 0}, {1, s, s}, {0, s, s}},
        {{0, 0, 0}, {0, 0, s}, {0, s, s}, {0, s, 0}},
        {{1, 0, 0}, {1, 0, s}, {1, s, s}, {1, s, 0}},
    };
    for (const auto& strip : outline) {
        glBegin(GL_LINE_STRIP);
        for (const auto& p : strip)
            glVertex3fv(p);
        glEnd();
    }
    // Takes back the shift made above, so the bar leaves the matrix as it found it.
    glTranslatef(0.0f, -0.85f, -0.85f);
    glColor3f(1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
}
} // namespace

SelectBoxData::SelectBoxData() : mTextures(nullptr) {}

SelectBoxData::~SelectBoxData() = default;

SelectBoxData* SelectBoxData::global()
{
    return gBoxData;
}

int SelectBoxData::level(double factor)
{
    // Health above the type's maximum (after an upgrade) or a bad factor
    // would otherwise ask for a level that does not exist.
    if (!(factor >= 0.0))
        factor = 0.0;
    factor = std::min(factor, 1.0);
    // Rounds down: 0.5 gives 7 and 0.99 (13.86) gives 13, so the full bar of level 14 needs a
    // factor of 1.
    return int(factor * 14.0);
}

QImage SelectBoxData::gradientImage()
{
    QImage image(48, 6, QImage::Format_RGB32);
    QPainter painter(&image);
    // From the centre of the first pixel column to that of the last.
    QLinearGradient gradient(0.5, 0, 47.5, 0);
    gradient.setColorAt(0.0, Qt::blue);
    gradient.setColorAt(1.0, Qt::green);
    painter.fillRect(image.rect(), gradient);
    return image;
}

unsigned int SelectBoxData::list(double factor)
{
    const int l = level(factor);
    // Looking for one level is enough, since loadBoxes() enters all of them together.
    if (!mBoxes.contains(l)) {
        // Units change health outside any GL context (servers, tests); the
        // lists are made once the view draws.
        if (!VornaTextureArray::hasCurrentContext())
            return 0;
        loadBoxes();
    }
    if (!mBoxes.contains(l)) {
        VN_ERROR() << "Unable to generate a SelectBox for "
                  << QString::number(factor, 'g', 6) << endl;
        return 0;
    }
    return mBoxes.value(l);
}

void SelectBoxData::loadBoxes()
{
    // The ids are consecutive, so level i is found at base + i.
    const GLuint base = glGenLists(levels());
    if (mTextures) {
        VN_WARNING() << "textures loaded before" << endl;
        delete mTextures;
    }
    glEnable(GL_TEXTURE_2D);
    mTextures = new VornaTextureArray(QList<QImage>() << gradientImage(), true, false);
    if (mTextures->count() == 0 || mTextures->texture(0) == 0)
        VN_WARNING() << "textures got loaded improperly" << endl;
    mCompileCount++;
    for (int i = 0; i < levels(); i++) {
        glNewList(base + i, GL_COMPILE);
        // Centres the unit cube on the origin in x and y. The shift is part of the list and
        // remains in the matrix after the list is called.
        glTranslatef(-0.5f, -0.5f, 0.0f);
        cornerBrackets();
        // The bind is recorded with the texture's id, so the textures must live as long as the
        // lists.
        glBindTexture(GL_TEXTURE_2D, mTextures->texture(0));
        healthBar(i);
        glEndList();
        mBoxes.insert(i, base + i);
    }
}

SelectBox::SelectBox(VornaItem*, VornaCanvas*, bool)
{
    if (!gBoxData)
        gBoxData = new SelectBoxData;
}

SelectBox::~SelectBox() = default;

void SelectBox::update(double factor)
{
    mFactor = float(std::clamp(factor, 0.0, 1.0));
    // The id is stored, not looked up when drawing: a box updated without a GL context holds 0
    // until its next update.
    mDisplayList = gBoxData->list(factor);
}

bool SelectBox::dataCreated()
{
    return gBoxData != nullptr;
}
