// Frames per second of the rendering tester's model preview drawing the
// sample tank at each level of detail, beside a bare glDrawArrays loop over
// the same triangles under the same camera, in the same GL context.
//
// The bare loop draws what the preview's model pass draws, with the same
// state: each mesh's texture, texture coordinates, per-corner normals,
// depth test, the same clear. Both sides are warmed alike and measured in
// alternating rounds; the figure is the median round. The driver takes a few
// hundred frames of model and bitmap text together to settle, so whichever
// level came first used to look several times slower than the others.
// The 40 ms frame period is a budget line.
#include "benchutil.h"
#include "modelpreview.h"
#include "speciestheme.h"
#include "unitproperties.h"
#include "vncamera.h"
#include "vnframe.h"
#include "vnglobal.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnmeshlod.h"
#include "vnstandarddirs.h"
#include "vornaconfig.h"
#include "vornamodel.h"

#include "harness/xvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <GL/gl.h>
#include <GL/glx.h>

namespace {

const int kFrames = 250;
const int kRounds = 5;
const int kWarmFrames = 400;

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
    GLuint texture;
    std::vector<float> vertices;  // x, y, z per corner
    std::vector<float> texels;    // s, t per corner
    std::vector<float> normals;   // x, y, z per corner
};

// Every face of the level, corner by corner, as the mesh's chain draws them.
std::vector<MeshTriangles> triangles(const VornaModel* model, VnFrame* frame, unsigned int lod)
{
    std::vector<MeshTriangles> list;
    const float* points = model->pointArray();
    for (unsigned int i = 0; i < frame->meshCount(); i++) {
        VnMesh* mesh = frame->mesh(i);
        if (!mesh || !frame->matrix(int(i)))
            continue;
        const VnMeshLOD* level = mesh->levelOfDetail(std::min(lod, mesh->currentLodCount() - 1));
        MeshTriangles t{frame->matrix(int(i)), mesh->textureObject(), {}, {}, {}};
        for (unsigned int f = 0; level && f < level->facesCount(); f++) {
            const VnFace* face = level->face(f);
            // The mesh skips a face the loader refused.
            if (face->pointIndex[0] < 0 || face->pointIndex[1] < 0 || face->pointIndex[2] < 0)
                continue;
            for (unsigned int c = 0; c < 3; c++) {
                const float* p = points + face->pointIndex[c] * VnMesh::pointSize();
                const float* v = p + VnMesh::vertexPos();
                const float* s = p + VnMesh::texelPos();
                t.vertices.insert(t.vertices.end(), {v[0], v[1], v[2]});
                t.texels.insert(t.texels.end(), {s[0], s[1]});
                t.normals.insert(t.normals.end(), {face->normals[c].x(), face->normals[c].y(), face->normals[c].z()});
            }
        }
        list.push_back(std::move(t));
    }
    return list;
}

// Frames per second of both sides: warmed alike, then rounds that take
// turns at going first.
void framesPerSecond(const std::function<void()>& first, const std::function<void()>& second, double* firstFps,
                     double* secondFps)
{
    const int frames = kFrames / kRounds;
    auto round = [frames](const std::function<void()>& draw) {
        return [frames, &draw] {
            glFinish();
            return bench::seconds_of([&] {
                for (int i = 0; i < frames; i++)
                    draw();
                glFinish();
            });
        };
    };
    const bench::Medians m = bench::compare(round(first), round(second), kRounds, kWarmFrames / frames);
    *firstFps = frames / m.ours;
    *secondFps = frames / m.reference;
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
        printf("sample tank, %u meshes, %d x %d pixels, %d frames each in %d alternating rounds after %d warm frames\n",
               model->frame(0)->meshCount(), preview.width(), preview.height(), kFrames, kRounds, kWarmFrames);
        for (unsigned int lod = 0; lod < VornaModel::lodCount(); lod++) {
            emit preview.signalLODChanged(int(lod));
            preview.makeCurrent();
            const std::vector<MeshTriangles> meshes = triangles(model, model->frame(0), lod);
            size_t count = 0;
            for (const MeshTriangles& m : meshes)
                count += m.vertices.size() / 9;
            const QColor bg = vnConfig() ? vnConfig()->colorValue(QStringLiteral("VnRenderBackgroundColor"), Qt::black)
                                          : QColor(Qt::black);
            auto bare = [&] {
                glMatrixMode(GL_MODELVIEW);
                glLoadIdentity();
                preview.camera()->applyCameraToScene();
                glClearColor(bg.red() / 255.0f, bg.green() / 255.0f, bg.blue() / 255.0f, 0.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                glColor3ub(255, 255, 255);
                glEnable(GL_TEXTURE_2D);
                glEnable(GL_DEPTH_TEST);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
                for (const MeshTriangles& m : meshes) {
                    glPushMatrix();
                    glMultMatrixf(m.matrix->data());
                    glBindTexture(GL_TEXTURE_2D, m.texture);
                    glVertexPointer(3, GL_FLOAT, 0, m.vertices.data());
                    glTexCoordPointer(2, GL_FLOAT, 0, m.texels.data());
                    glNormalPointer(GL_FLOAT, 0, m.normals.data());
                    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m.vertices.size() / 3));
                    glPopMatrix();
                }
                glDisableClientState(GL_VERTEX_ARRAY);
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
                glDisableClientState(GL_NORMAL_ARRAY);
                glDisable(GL_TEXTURE_2D);
                glDisable(GL_DEPTH_TEST);
                preview.swapBuffers();
            };
            double previewFps = 0.0;
            double bareFps = 0.0;
            framesPerSecond([&] { preview.drawOnce(); }, bare, &previewFps, &bareFps);
            printf("level %u: %zu triangles  preview %8.1f fps  bare glDrawArrays %8.1f fps\n", lod, count,
                   previewFps, bareFps);
            bench::ratio("preview_vs_bare_lod" + std::to_string(lod), previewFps > 0 ? bareFps / previewFps : 99.0,
                         "<=", 3);
            bench::budget("preview_frame_ms_lod" + std::to_string(lod), previewFps > 0 ? 1000.0 / previewFps : 1e9,
                          "<=", 40);
        }
    }
    VnGlobal::mVnGlobal->destroyGlobalObjects();
    return status ? status : bench::status();
}
