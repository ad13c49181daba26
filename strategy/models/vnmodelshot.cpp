// vnmodelshot: developer tool that loads one model file the way the game
// does and draws one frame at one level of detail into a PNG, seen from
// above and from the side.
//   vnmodelshot [--frame N] [--lod L] [--size S] [--team #rrggbb] model.3ds out.png
#include "vnframe.h"
#include "vnmesh.h"
#include "vornamodel.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <GL/gl.h>
#include <cstdio>

namespace {

// Returns the code so that main can report and leave in one statement: 2 stands for a bad command
// line, 1 for trouble with files or OpenGL.
int fail(const QString& text, int code)
{
    std::fprintf(stderr, "vnmodelshot: %s\n", qPrintable(text));
    return code;
}

// Draws one square view whose left edge is at pixel x. Both matrices are reset here, so a view
// does not depend on the one drawn before it.
void drawView(VornaModel& model, VnFrame* frame, const QColor& team, unsigned int lod, int x, int size, float tilt)
{
    glViewport(x, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A model fitted to a 2 by 2 area and centred on the origin spans -1 to 1, which leaves a
    // margin of 0.2 on each side.
    glOrtho(-1.2, 1.2, -1.2, 1.2, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(tilt, 1, 0, 0);
    // OpenGL applies the last call to the points first, so the model is lowered by 0.5 and then
    // tilted about that height.
    glTranslatef(0, 0, -0.5f);
    model.setArrayPointers();
    frame->renderFrame(&team, lod);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vnmodelshot"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws one frame of a model file into a PNG image."));
    parser.addHelpOption();
    const QCommandLineOption frameOption(QStringLiteral("frame"), QStringLiteral("Animation frame."),
                                         QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption lodOption(QStringLiteral("lod"), QStringLiteral("Level of detail, 0 to 4."),
                                       QStringLiteral("l"), QStringLiteral("0"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Height of the image in pixels."),
                                        QStringLiteral("s"), QStringLiteral("256"));
    const QCommandLineOption teamOption(QStringLiteral("team"), QStringLiteral("Team colour."),
                                        QStringLiteral("colour"), QStringLiteral("#ff0000"));
    parser.addOptions({ frameOption, lodOption, sizeOption, teamOption });
    parser.addPositionalArgument(QStringLiteral("model"), QStringLiteral("The .3ds file."));
    parser.addPositionalArgument(QStringLiteral("image"), QStringLiteral("The PNG file to write."));
    // Handles --help and unknown options itself and ends the program in those cases.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.count() != 2)
        return fail(QStringLiteral("expected a model file and an image file (see --help)"), 2);
    // Each conversion overwrites ok, so it has to be tested before the next one. toUInt also
    // refuses negative numbers.
    bool ok = true;
    const unsigned int frameNumber = parser.value(frameOption).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("--frame needs a number"), 2);
    const unsigned int lod = parser.value(lodOption).toUInt(&ok);
    if (!ok || lod >= VornaModel::lodCount())
        return fail(QStringLiteral("--lod needs a number from 0 to 4"), 2);
    const int size = parser.value(sizeOption).toInt(&ok);
    if (!ok || size < 16 || size > 4096)
        return fail(QStringLiteral("--size needs a number from 16 to 4096"), 2);
    const QColor team(parser.value(teamOption));
    if (!team.isValid())
        return fail(QStringLiteral("--team needs a colour such as #ff0000"), 2);
    const QFileInfo file(args[0]);
    if (!file.isFile())
        return fail(QStringLiteral("no such model file: %1").arg(args[0]), 1);

    // The context must be current before the model loads, because loadModel stops before it
    // assigns textures and builds the point caches when there is none.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return fail(QStringLiteral("no OpenGL context (is an X display with GLX available?)"), 1);

    // Declared outside the block so that the picture outlives it. The model and the framebuffer
    // are destroyed at the end of the block, while the context they need is still current.
    QImage image;
    {
        VornaModel model(file.absolutePath(), file.fileName(), 2.0f, 2.0f);
        model.loadModel();
        // loadModel returns nothing, so a model that failed to load without any frames shows up
        // here as a null frame.
        VnFrame* frame = model.frame(frameNumber);
        if (!frame) {
            return fail(QStringLiteral("%1 has no frame %2 (it has %3)")
                            .arg(args[0])
                            .arg(frameNumber)
                            .arg(model.frames()),
                        1);
        }
        // Two square views lie side by side: size 256 gives an image of 512 by 256 pixels.
        QOpenGLFramebufferObject fbo(2 * size, size, QOpenGLFramebufferObject::Depth);
        if (!fbo.bind())
            return fail(QStringLiteral("could not make an offscreen buffer"), 1);
        glClearColor(0.15f, 0.15f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor3ub(255, 255, 255);
        drawView(model, frame, team, lod, 0, size, 0.0f);
        drawView(model, frame, team, lod, size, size, -70.0f);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        image = fbo.toImage();
        fbo.release();
    }
    if (!image.save(args[1], "PNG"))
        return fail(QStringLiteral("could not write %1").arg(args[1]), 1);
    // renderedFaces is not reset between the two drawView calls, so the number covers both views.
    std::printf("%s: frame %u, level %u, %u faces drawn\n", qPrintable(args[1]), frameNumber, lod, renderedFaces);
    return 0;
}
