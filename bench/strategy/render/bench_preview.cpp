// Frames per second of the rendering tester's model preview drawing the
// sample tank at each level of detail, beside a bare glDrawArrays loop over
// the same triangles under the same camera, in the same GL context.
#include "modelpreview.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "vncamera.h"
#include "vnframe.h"
#include "vnglobal.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornamodel.h"

#include "harness/xvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GL/gl.h>
#include <GL/glx.h>

namespace {

const int kFrames = 250;

// A preview whose frame drawing can be called without the timer.
class BenchPreview : public ModelPreview
{
public:
    using ModelPreview::ModelPreview;
    void drawOnce()
    {
        paintGL();
        swapBuffers();
    }
};

struct MeshTriangles {
    const VnMatrix* matrix;
    std::vector<float> vertices;
};

std::vector<MeshTriangles> triangles(VnFrame* frame, unsigned int lod)
{
    std::vector<MeshTriangles> list;
    for (unsigned int i = 0; i < frame->meshCount(); i++) {
        VnMesh* mesh = frame->mesh(i);
        if (!mesh || !frame->matrix(int(i)))
            continue;
        MeshTriangles t{frame->matrix(int(i)), {}};
        for (unsigned int f = 0; f < mesh->facesCount(lod); f++) {
            for (unsigned int c = 0; c < 3; c++) {
                const VnVector3 v = mesh->vertex(f, c, lod);
                t.vertices.insert(t.vertices.end(), {v.x(), v.y(), v.z()});
            }
        }
        list.push_back(std::move(t));
    }
    return list;
}

double framesPerSecond(const std::function<void()>& draw)
{
    for (int i = 0; i < 10; i++)
        draw();
    glFinish();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kFrames; i++)
        draw();
    glFinish();
    const double seconds = timer.nsecsElapsed() / 1e9;
    return seconds > 0 ? kFrames / seconds : 0.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!getenv("DISPLAY") && vntest::ensureXvfb().empty()) {
        fprintf(stderr, "bench_preview: no X display and no Xvfb\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_DATA_DIRS", VN_BENCH_DATA_DIR, 1);
    setenv("XDG_CONFIG_DIRS", VN_BENCH_DATA_DIR "/config", 1);
    QApplication app(argc, argv);
    VnGlobal::initStatic();
    VnGlobalConfigObject config;
    VnGlobal::mVnGlobal->initGlobalObjects();

    int status = 0;
    {
        const QString dir = SpeciesTheme::speciesDirectory(QStringLiteral("Human"));
        SpeciesTheme theme(dir, QColor());
        theme.readUnitConfigs(false);
        const UnitProperties* tank = theme.unitProperties(2);
        BenchPreview preview(nullptr);
        preview.resize(640, 480);
        preview.show();
        (void)QTest::qWaitForWindowExposed(&preview);
        QTest::qWait(200);
        if (!tank || !preview.isValid()) {
            fprintf(stderr, "bench_preview: no sample tank or no GL context\n");
            return 1;
        }
        preview.load(&theme, tank);
        VornaModel* model = preview.model();
        if (!model) {
            fprintf(stderr, "bench_preview: the tank did not load\n");
            return 1;
        }
        printf("sample tank, %u meshes, %d x %d pixels, %d frames each\n", model->frame(0)->meshCount(),
               preview.width(), preview.height(), kFrames);
        for (unsigned int lod = 0; lod < VornaModel::lodCount(); lod++) {
            emit preview.signalLODChanged(int(lod));
            preview.makeCurrent();
            const double previewFps = framesPerSecond([&] { preview.drawOnce(); });

            const std::vector<MeshTriangles> meshes = triangles(model->frame(0), lod);
            size_t count = 0;
            for (const MeshTriangles& m : meshes)
                count += m.vertices.size() / 9;
            const double bareFps = framesPerSecond([&] {
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                preview.camera()->applyCameraToScene();
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glEnableClientState(GL_VERTEX_ARRAY);
                for (const MeshTriangles& m : meshes) {
                    glPushMatrix();
                    glMultMatrixf(m.matrix->data());
                    glVertexPointer(3, GL_FLOAT, 0, m.vertices.data());
                    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m.vertices.size() / 3));
                    glPopMatrix();
                }
                glDisableClientState(GL_VERTEX_ARRAY);
                preview.swapBuffers();
            });
            printf("level %u: %zu triangles  preview %8.1f fps  bare glDrawArrays %8.1f fps\n", lod, count,
                   previewFps, bareFps);
            printf("ratio preview_frame_budget_lod%u %.3f goal <= 1\n", lod,
                   previewFps > 0 ? (1000.0 / previewFps) / 40.0 : 99.0);
            printf("ratio preview_vs_bare_lod%u %.2f goal <= 3\n", lod, previewFps > 0 ? bareFps / previewFps : 99.0);
        }
    }
    VnGlobal::mVnGlobal->destroyGlobalObjects();
    return status;
}
