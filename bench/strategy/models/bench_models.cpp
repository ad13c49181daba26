// Model loading and level-of-detail build on a generated grid of about
// 50,000 faces (bench_models [faces] [rounds]).
// - Whole load: our VornaModel::loadModel without GL beside the floor,
//   lib3ds alone behind the file check the loader reads through (load and
//   evaluating the key frames).
// - Level-of-detail chain: our builder (the collapse of the whole mesh plus
//   levels 1-4) beside meshopt_simplify asked for the same face counts, each
//   level simplified from the one above it.
// Both sides of a figure read the same data, warm; the order alternates over
// the rounds and the median counts.
#include "vn3dsfilecheck.h"
#include "vnlodbuilder.h"
#include "vnmesh.h"
#include "vnmeshlod.h"
#include "vnmodelgen.h"
#include "vornamodel.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <lib3ds/file.h>
#include <lib3ds/mesh.h>
#include <meshoptimizer.h>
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : (v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]));
}

// Runs both sides rounds times, alternating which goes first.
template <class A, class B>
void alternate(int rounds, A&& ours, B&& reference)
{
    for (int r = 0; r < rounds; r++) {
        if (r % 2 == 0) {
            ours();
            reference();
        } else {
            reference();
            ours();
        }
    }
}

void ratio(const char* name, double value, const char* op, double goal)
{
    std::printf("ratio %s %.2f goal %s %.2f\n", name, value, op, goal);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS"))
        qputenv("XDG_CONFIG_DIRS", VN_BENCH_CONFIG_DIR);
    QCoreApplication app(argc, argv);
    const int faces = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir tmp;
    const QString file = QStringLiteral("grid.3ds");
    if (!tmp.isValid() || !vnmodelgen::writeGridModel((tmp.path() + "/" + file).toStdString(), faces)) {
        std::fprintf(stderr, "could not write the benchmark model\n");
        return 1;
    }

    // The model writes its "no GL context" notes; keep them out of the figures.
    std::fflush(stdout);
    const int saved = dup(2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);

    const QString path = tmp.path() + "/" + file;
    std::vector<double> floorMs, wholeMs;
    unsigned int meshFaces = 0;
    unsigned int lib3dsFaces = 0;
    std::vector<unsigned int> levelFaces;
    alternate(
        rounds,
        [&] {
            wholeMs.push_back(msOf([&] {
                VornaModel model(tmp.path(), file, 1.0f, 1.0f);
                model.loadModel();
                levelFaces.clear();
                if (VnMesh* m = model.mesh(0)) {
                    meshFaces = m->facesCount(0);
                    for (unsigned int l = 0; l < m->currentLodCount(); l++)
                        levelFaces.push_back(m->facesCount(l));
                }
            }));
        },
        [&] {
            floorMs.push_back(msOf([&] {
                Lib3dsFile* f = Vn3dsFileCheck::load(path, nullptr, Vn3dsFileCheck::HideFarCorners);
                if (f) {
                    for (int i = 0; i < f->frames; i++)
                        lib3ds_file_eval(f, (float)i);
                    lib3dsFaces = f->meshes ? f->meshes->faces : 0;
                    lib3ds_file_free(f);
                }
            }));
        });

    // The level-of-detail chain on the model's first mesh.
    VornaModel model(tmp.path(), file, 1.0f, 1.0f);
    model.loadModel();
    VnMesh* mesh = model.mesh(0);
    if (!mesh) {
        dup2(saved, 2);
        std::fprintf(stderr, "the benchmark model has no mesh\n");
        return 1;
    }
    std::vector<float> positions;
    for (unsigned int i = 0; i < mesh->pointCount(); i++) {
        const VnVector3 v = mesh->vertex(i);
        positions.insert(positions.end(), { v.x(), v.y(), v.z() });
    }
    std::vector<unsigned int> indices;
    const VnMeshLOD* full = mesh->levelOfDetail(0);
    const int first = mesh->pointIndex();
    for (unsigned int i = 0; i < full->facesCount(); i++) {
        for (int k = 0; k < 3; k++)
            indices.push_back((unsigned int)(full->face(i)->pointIndex[k] - first));
    }
    std::vector<double> oursLod, refLod;
    std::vector<unsigned int> ourCounts(4), refCounts(4);
    alternate(
        rounds,
        [&] {
            oursLod.push_back(msOf([&] {
                VnLODBuilder builder(mesh, full);
                for (unsigned int l = 1; l < 5; l++)
                    ourCounts[l - 1] = (unsigned int)builder.generateLOD(l).count();
            }));
        },
        [&] {
            refLod.push_back(msOf([&] {
                std::vector<unsigned int> source = indices;
                std::vector<unsigned int> dest(indices.size());
                for (unsigned int l = 1; l < 5; l++) {
                    const size_t target = 3 * (size_t)(ourCounts[l - 1] ? ourCounts[l - 1] : levelFaces.at(l));
                    const size_t n = meshopt_simplify(dest.data(), source.data(), source.size(), positions.data(),
                                                      positions.size() / 3, 3 * sizeof(float), target, 1e9f);
                    refCounts[l - 1] = (unsigned int)(n / 3);
                    source.assign(dest.begin(), dest.begin() + (long)n);
                }
            }));
        });

    dup2(saved, 2);
    const double floor = median(floorMs), whole = median(wholeMs);
    std::printf("model: %u faces in one mesh (lib3ds: %u)%s\n", meshFaces, lib3dsFaces,
                meshFaces == lib3dsFaces ? "" : "  MISMATCH");
    std::printf("lib3ds load + eval (floor):   %9.1f ms\n", floor);
    std::printf("VornaModel::loadModel (all):  %9.1f ms  (median of %d, order alternated)\n", whole, rounds);
    ratio("model_load_vs_lib3ds", whole / floor, "<=", 10.0);

    bool reached = true;
    std::printf("faces per level, ours / meshopt_simplify:");
    for (unsigned int l = 0; l < 4; l++) {
        std::printf(" %u/%u", ourCounts[l], refCounts[l]);
        // The reference stops at or just below the count it is asked for.
        if (refCounts[l] > ourCounts[l] || refCounts[l] + ourCounts[l] / 20 + 2 < ourCounts[l])
            reached = false;
    }
    std::printf("%s\n", reached ? "" : "  (the reference missed a count)");
    const double ours = median(oursLod), ref = median(refLod);
    std::printf("level-of-detail chain: ours %.1f ms, meshopt_simplify %.1f ms (median of %d, order alternated)\n",
                ours, ref, rounds);
    ratio("lod_chain_vs_meshopt", ours / ref, "<=", 5.0);
    std::fflush(stdout);
    return meshFaces == lib3dsFaces && reached ? 0 : 1;
}
