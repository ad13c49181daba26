// Model loading and level-of-detail build on a generated grid of about
// 50,000 faces (bench_models [faces]). The floor is lib3ds alone behind the
// file check the loader reads through (load and evaluating the key frames),
// measured in the same run beside our whole load without GL; the
// level-of-detail build is timed apart.
#include "vn3dsfilecheck.h"
#include "vnlodbuilder.h"
#include "vnmesh.h"
#include "vnmodelgen.h"
#include "vornamodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <vector>

namespace {

template <class F>
double msOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS"))
        qputenv("XDG_CONFIG_DIRS", VN_BENCH_CONFIG_DIR);
    QCoreApplication app(argc, argv);
    const int faces = argc > 1 ? std::atoi(argv[1]) : 50000;
    QTemporaryDir tmp;
    const QString file = QStringLiteral("grid.3ds");
    if (!tmp.isValid() || !vnmodelgen::writeGridModel((tmp.path() + "/" + file).toStdString(), faces)) {
        std::fprintf(stderr, "could not write the benchmark model\n");
        return 1;
    }

    // The model writes its "no GL context" notes; keep them out of the figures.
    const int saved = dup(2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);

    const QByteArray path = (tmp.path() + "/" + file).toLocal8Bit();
    const double floor = msOf([&] {
        Lib3dsFile* f = Vn3dsFileCheck::load(QString::fromLocal8Bit(path), nullptr, Vn3dsFileCheck::HideFarCorners);
        if (f) {
            for (int i = 0; i < f->frames; i++)
                lib3ds_file_eval(f, (float)i);
            lib3ds_file_free(f);
        }
    });
    unsigned int meshFaces = 0;
    unsigned int levelFaces[5] = {};
    const double whole = msOf([&] {
        VornaModel model(tmp.path(), file, 1.0f, 1.0f);
        model.loadModel();
        if (VnMesh* m = model.mesh(0)) {
            meshFaces = m->facesCount(0);
            for (unsigned int l = 0; l < m->currentLodCount() && l < 5; l++)
                levelFaces[l] = m->facesCount(l);
        }
    });

    // The level-of-detail build alone on the model's first mesh.
    VornaModel model(tmp.path(), file, 1.0f, 1.0f);
    model.loadModel();
    double build = 0;
    double levels = 0;
    if (VnMesh* m = model.mesh(0)) {
        VnLODBuilder* builder = nullptr;
        build = msOf([&] { builder = new VnLODBuilder(m, m->levelOfDetail(0)); });
        levels = msOf([&] {
            for (unsigned int l = 1; l < 5; l++)
                builder->generateLOD(l);
        });
        delete builder;
    }
    const double normals = msOf([&] {
        if (VnMesh* m = model.mesh(0))
            m->calculateNormals();
    });

    // Reference for the normals: lib3ds's own smoothing-group normals of
    // the full level, once.
    double lib3dsNormals = 0;
    if (Lib3dsFile* f = Vn3dsFileCheck::load(QString::fromLocal8Bit(path), nullptr, Vn3dsFileCheck::HideFarCorners)) {
        if (Lib3dsMesh* mesh = f->meshes) {
            std::vector<Lib3dsVector> normalL(3 * (size_t)mesh->faces);
            lib3dsNormals = msOf([&] { lib3ds_mesh_calculate_normals(mesh, normalL.data()); });
        }
        lib3ds_file_free(f);
    }

    dup2(saved, 2);
    std::printf("model: %u faces in one mesh\n", meshFaces);
    std::printf("lib3ds load + eval (floor):   %9.1f ms\n", floor);
    std::printf("VornaModel::loadModel (all):  %9.1f ms  (%.1f x the floor)\n", whole, floor > 0 ? whole / floor : 0.0);
    std::printf("  level build (collapse all): %9.1f ms\n", build);
    std::printf("  levels 1-4 replayed:        %9.1f ms\n", levels);
    std::printf("  normals of 5 levels:        %9.1f ms  (lib3ds, full level only: %.1f ms)\n", normals,
                lib3dsNormals);
    std::printf("faces per level:");
    for (unsigned int f : levelFaces)
        std::printf(" %u", f);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}
