/*
 * Keeps one textured sprite per cursor mode and draws the current one at the position the view
 * asks for. loadSpriteCursor turns a theme folder into textures and one display list per frame,
 * insertMode stores the result under its mode, and setCursor or setCurrentData picks the one to
 * draw. From then on a timer drives slotAdvance through the lists, and renderCursor calls
 * whichever list mCurrentList names. Loading, drawing and deleting sprites all call OpenGL, so the
 * context that holds the lists must be current for them.
 */
#include "vornaopenglcursor.h"

#include "vnconfigfile.h"
#include "vndebug.h"
#include "vornatexturearray.h"

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

// The lists bind the texture names, so both are given up together. glGenLists handed out the list
// names as one block, so the first name and the count free them all. A sprite whose loading
// stopped early has no lists, and the tests skip that part.
VornaOpenGLCursorData::~VornaOpenGLCursorData()
{
    delete textures;
    if (displayLists && frameCount > 0 && glIsList(displayLists[0]))
        glDeleteLists(displayLists[0], GLsizei(frameCount));
    delete[] displayLists;
}

class VornaOpenGLCursorPrivate
{
public:
    QTimer timer;
    // Index into the current sprite's displayLists; slotAdvance wraps it at frameCount.
    int frame = 0;
    // Angle in degrees, changed once per animation cycle and kept between -359 and 359.
    int rotation = 0;
    // Owns the inserted sprites; the destructor and insertMode delete them.
    QMap<int, VornaOpenGLCursorData*> modes;
};

VornaOpenGLCursor::VornaOpenGLCursor() : d(new VornaOpenGLCursorPrivate), mCurrentData(nullptr), mCurrentList(0)
{
    connect(&d->timer, &QTimer::timeout, this, &VornaOpenGLCursor::slotAdvance);
}

VornaOpenGLCursor::~VornaOpenGLCursor()
{
    d->timer.stop();
    qDeleteAll(d->modes);
    d->modes.clear();
    delete d;
}

int VornaOpenGLCursor::currentFrame() const
{
    return d->frame;
}

int VornaOpenGLCursor::currentRotation() const
{
    return d->rotation;
}

bool VornaOpenGLCursor::animationRunning() const
{
    return d->timer.isActive();
}

void VornaOpenGLCursor::setWidgetCursor(QWidget* widget)
{
    if (!widget)
        return;
    // The sprite stands in for the window system's pointer, which is hidden over the widget. The
    // test avoids setting the same shape again.
    if (widget->cursor().shape() != Qt::BlankCursor)
        widget->setCursor(QCursor(Qt::BlankCursor));
}

bool VornaOpenGLCursor::insertMode(int mode, QString baseDir, QString cursorDir)
{
    return insertMode(mode, loadSpriteCursor(baseDir, cursorDir));
}

bool VornaOpenGLCursor::insertMode(int mode, VornaOpenGLCursorData* data)
{
    if (d->modes.contains(mode)) {
        VN_WARNING() << "Mode already inserted - removing first" << endl;
        VornaOpenGLCursorData* old = d->modes.take(mode);
        // The sprite on screen must not outlive its data: nothing is drawn
        // until the next mode or sprite is chosen.
        if (old == mCurrentData) {
            d->timer.stop();
            mCurrentData = nullptr;
            mCurrentList = 0;
        }
        delete old;
    }
    // A null data, such as the result of a failed load, ends here after the old sprite has gone,
    // so the mode stays empty.
    if (!data)
        return false;
    d->modes.insert(mode, data);
    // The first sprite inserted, or the replacement of the one on screen, is shown at once without
    // a call to setCursor.
    if (!mCurrentData)
        setCurrentData(data);
    return true;
}

VornaOpenGLCursorData* VornaOpenGLCursor::loadSpriteCursor(QString baseDir, QString cursorDir)
{
    if (!baseDir.endsWith(QLatin1Char('/')))
        baseDir += QLatin1Char('/');
    const QString indexFile = baseDir + cursorDir + QStringLiteral("/index.cursor");
    VnConfigFile conf(QFileInfo(indexFile).absoluteFilePath(), KConfig::SimpleConfig);
    // A group without keys is still the group the file names.
    const QStringList groups = conf.fileGroupList();
    if (!groups.contains(QStringLiteral("Vorna Cursor"))) {
        VN_WARNING() << "index.cursor is missing default group" << endl;
        return nullptr;
    }
    conf.setGroup(QStringLiteral("Vorna Cursor"));
    const QString prefix = conf.readEntry(QStringLiteral("FilePrefix"), QStringLiteral("cursor-"));
    const unsigned int hotspotX = conf.readUnsignedNumEntry(QStringLiteral("HotspotX"), 0);
    const unsigned int hotspotY = conf.readUnsignedNumEntry(QStringLiteral("HotspotY"), 0);
    const bool isAnimated = conf.readBoolEntry(QStringLiteral("IsAnimated"), false);
    // Without IsAnimated or without an Animation group the sprite is one still frame, read from
    // the file numbered 0000.
    unsigned int frameCount = 1;
    bool animated = false;
    unsigned int speed = 0;
    int rotateDegree = 0;
    if (isAnimated && groups.contains(QStringLiteral("Animation"))) {
        conf.setGroup(QStringLiteral("Animation"));
        animated = true;
        frameCount = conf.readUnsignedNumEntry(QStringLiteral("FrameCount"), 1);
        speed = conf.readUnsignedNumEntry(QStringLiteral("Speed"), 0);
        rotateDegree = conf.readNumEntry(QStringLiteral("RotateDegree"), 0);
    }
    // A theme file names its own frame count: keep a hostile number from
    // making the loop below run for ever.
    frameCount = std::min(frameCount, 1024u);
    QList<QImage> images;
    for (unsigned int i = 0; i < frameCount; i++) {
        // Frame numbers are padded to four digits: with the default prefix, frame 12 of folder
        // "move" under "themes/" is themes/move/cursor-0012.png.
        const QString file = QStringLiteral("%1%2/%3%4.png")
                                 .arg(baseDir, cursorDir, prefix)
                                 .arg(i, 4, 10, QLatin1Char('0'));
        QImage image;
        if (!image.load(file))
            VN_ERROR() << "Could not load " << file << endl;
        // An image that failed to load still takes its place, so the later frames keep their
        // numbers.
        images.append(image);
    }
    // Reached only with a FrameCount of 0.
    if (images.isEmpty()) {
        VN_ERROR() << "Could not load from " << baseDir + cursorDir << endl;
        return nullptr;
    }
    VornaOpenGLCursorData* data = new VornaOpenGLCursorData;
    data->hotspotX = hotspotX;
    data->hotspotY = hotspotY;
    bool ok = false;
    // Textures and lists need a current context. Without one ok stays false and the caller gets
    // null.
    if (VornaTextureArray::hasCurrentContext()) {
        data->textures = new VornaTextureArray(images, false, true);
        if (data->textures->count() > 0 && data->textures->texture(0) != 0) {
            const unsigned int count = data->textures->count();
            const GLuint base = glGenLists(GLsizei(count));
            if (base != 0) {
                data->displayLists = new GLuint[count];
                data->frameCount = count;
                const float hx = float(hotspotX);
                const float hy = float(hotspotY);
                for (unsigned int i = 0; i < count; i++) {
                    data->displayLists[i] = base + i;
                    glNewList(base + i, GL_COMPILE);
                    glBindTexture(GL_TEXTURE_2D, data->textures->texture(i));
                    glBegin(GL_QUADS);
                    // The quad is 48 units wide and high and is shifted so that the hotspot lies
                    // at the origin. A hotspot of (10, 4) gives corners from (-10, -4) to (38,
                    // 44).
                    glTexCoord2f(0.0f, 0.0f);
                    glVertex3f(-hx, -hy, 0.0f);
                    glTexCoord2f(0.0f, 1.0f);
                    glVertex3f(-hx, 48.0f - hy, 0.0f);
                    glTexCoord2f(1.0f, 1.0f);
                    glVertex3f(48.0f - hx, 48.0f - hy, 0.0f);
                    glTexCoord2f(1.0f, 0.0f);
                    glVertex3f(48.0f - hx, -hy, 0.0f);
                    glEnd();
                    glEndList();
                }
                ok = true;
            }
        }
    }
    if (!ok) {
        VN_ERROR() << "Unable to generate textured display lists for cursor "
                  << baseDir << "," << cursorDir << endl;
        delete data;
        return nullptr;
    }
    data->animated = animated;
    data->speed = int(speed);
    data->rotateDegree = rotateDegree;
    return data;
}

void VornaOpenGLCursor::setCursor(int mode)
{
    if (mode == cursorMode())
        return;
    VornaCursor::setCursor(mode);
    d->timer.stop();
    if (mode < 0)
        return;
    VornaOpenGLCursorData* data = d->modes.value(mode, nullptr);
    if (!data) {
        VN_WARNING() << "NULL array for " << mode << endl;
        return;
    }
    if (!data->displayLists || data->frameCount == 0) {
        VN_ERROR() << "display lists not valid for mode=" << mode << endl;
        return;
    }
    setCurrentData(data);
}

void VornaOpenGLCursor::setCurrentData(VornaOpenGLCursorData* data)
{
    if (data == mCurrentData)
        return;
    if (!data) {
        VN_WARNING() << "NULL data" << endl;
        mCurrentData = nullptr;
        mCurrentList = 0;
        return;
    }
    if (!data->displayLists || data->frameCount == 0) {
        VN_ERROR() << "invalid display lists" << endl;
        return;
    }
    mCurrentData = data;
    mCurrentList = data->displayLists[0];
    // The index may come from a sprite with more frames, so one beyond this sprite's lists goes
    // back to 0.
    if (d->frame >= int(data->frameCount))
        d->frame = 0;
    d->rotation = 0;
    // The speed is the timer's interval in milliseconds; 0 starts no timer.
    if (data->animated && data->speed != 0)
        d->timer.start(data->speed);
}

void VornaOpenGLCursor::renderCursor(float x, float y)
{
    if (!mCurrentData || !mCurrentList)
        return;
    glEnable(GL_BLEND);
    glPushMatrix();
    // The translation comes before the rotation so that the sprite turns round its hotspot, which
    // the lists place at the origin. The other order would swing it round the corner of the
    // overlay.
    glTranslatef(x, y, 0.0f);
    glRotatef(float(d->rotation), 0.0f, 0.0f, 1.0f);
    glCallList(mCurrentList);
    glPopMatrix();
    glDisable(GL_BLEND);
}

void VornaOpenGLCursor::slotAdvance()
{
    VornaOpenGLCursorData* data = mCurrentData;
    // The timer can still be running after a change to a still or null sprite; such a tick does
    // nothing.
    if (!data || !data->displayLists || data->frameCount == 0 || !data->animated || data->speed <= 0)
        return;
    d->frame++;
    if (d->frame >= int(data->frameCount)) {
        d->frame = 0;
        // The sprite turns after its last frame. With a RotateDegree of 90 the angle goes 0, 90,
        // 180, 270 and back to 0; with 100 it goes 0, 100, 200, 300 and then 0, because 400 is not
        // carried over as 40.
        const int rotation = d->rotation + data->rotateDegree;
        d->rotation = std::abs(rotation) >= 360 ? 0 : rotation;
    }
    mCurrentList = data->displayLists[d->frame];
}
