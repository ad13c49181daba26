// Model loading and level-of-detail build on generated grids of about
// 50,000 and 500,000 faces (bench_models [faces] [rounds]).
// - Whole load: our VornaModel::loadModel without GL beside the floor,
//   lib3ds alone behind the file check the loader reads through (load and
//   evaluating the key frames), at both sizes, with the growth from the
//   smaller to the larger beside the growth in faces.
// - Level-of-detail chain: our builder (the collapse of the whole mesh plus
//   levels 1-4) beside meshopt_simplify asked for the same face counts, each
//   level simplified from the one above it.
// - The largest models, a long skeletal animation, a skeleton of 300 bones
//   keyed 1200 times in each track over 2000 frames and a unit's file past
//   256 MB: the whole load beside lib3ds's own reading of the file and its
//   evaluation of every frame.
// Both sides of a figure read the same data, warm; the order alternates over
// the rounds and the median counts.
#include "benchutil.h"
#include "vn3dsfilecheck.h"
#include "vnlodbuilder.h"
#include "vnmesh.h"
#include "vnmeshlod.h"
#include "vnmodelgen.h"
#include "vornamodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>
#include <lib3ds/tracks.h>
#include <cmath>
#include <cstring>
#include <meshoptimizer.h>
#include <vector>

namespace {

// A model of about faceCount faces: waving grids of about 50,000 faces
// each (a .3ds mesh holds at most 65535 points), side by side, each with a
// node that keeps it where it is.
bool writeGrids(const std::string& path, int faceCount)
{
    const int perMesh = 50000;
    const int meshes = std::max(1, (faceCount + perMesh / 2) / perMesh);
    int n = 1;
    while (2 * (n + 1) * (n + 1) <= std::min(faceCount, perMesh))
        n++;
    Lib3dsFile* file = lib3ds_file_new();
    file->frames = 1;
    Lib3dsMaterial* paint = lib3ds_material_new();
    std::strcpy(paint->name, "grid_paint");
    paint->diffuse[0] = paint->diffuse[1] = paint->diffuse[2] = paint->diffuse[3] = 1.0f;
    lib3ds_file_insert_material(file, paint);
    for (int m = 0; m < meshes; m++) {
        char name[16];
        std::snprintf(name, sizeof name, "grid%d", m);
        Lib3dsMesh* mesh = lib3ds_mesh_new(name);
        lib3ds_mesh_new_point_list(mesh, Lib3dsDword((n + 1) * (n + 1)));
        lib3ds_mesh_new_texel_list(mesh, Lib3dsDword((n + 1) * (n + 1)));
        for (int y = 0, i = 0; y <= n; y++)
            for (int x = 0; x <= n; x++, i++) {
                mesh->pointL[i].pos[0] = float(x) / float(n) * 4.0f - 2.0f + 4.5f * float(m);
                mesh->pointL[i].pos[1] = float(y) / float(n) * 4.0f - 2.0f;
                mesh->pointL[i].pos[2] = 0.3f * std::sin(float(x) * 0.7f) * std::cos(float(y) * 0.5f);
                mesh->texelL[i][0] = float(x) / float(n);
                mesh->texelL[i][1] = float(y) / float(n);
            }
        lib3ds_mesh_new_face_list(mesh, Lib3dsDword(2 * n * n));
        for (int y = 0, f = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                const int a = y * (n + 1) + x;
                const int corners[6] = {a, a + 1, a + n + 2, a, a + n + 2, a + n + 1};
                for (int k = 0; k < 6; k++) {
                    Lib3dsFace& face = mesh->faceL[f + k / 3];
                    face.points[k % 3] = Lib3dsWord(corners[k]);
                    std::strcpy(face.material, "grid_paint");
                    face.flags = 7;
                    face.smoothing = 1;
                }
                f += 2;
            }
        lib3ds_matrix_identity(mesh->matrix);
        lib3ds_file_insert_mesh(file, mesh);
        Lib3dsNode* node = lib3ds_node_new_object();
        std::strcpy(node->name, name);
        node->node_id = Lib3dsWord(m);
        node->parent_id = LIB3DS_NO_PARENT;
        node->data.object.scl[0] = node->data.object.scl[1] = node->data.object.scl[2] = 1.0f;
        node->data.object.rot[3] = 1.0f;
        Lib3dsLin3Key* position = lib3ds_lin3_key_new();
        lib3ds_lin3_track_insert(&node->data.object.pos_track, position);
        Lib3dsQuatKey* rotation = lib3ds_quat_key_new();
        rotation->axis[2] = 1.0f;
        lib3ds_quat_track_insert(&node->data.object.rot_track, rotation);
        Lib3dsLin3Key* scale = lib3ds_lin3_key_new();
        scale->value[0] = scale->value[1] = scale->value[2] = 1.0f;
        lib3ds_lin3_track_insert(&node->data.object.scl_track, scale);
        lib3ds_file_insert_node(file, node);
    }
    const bool ok = lib3ds_file_save(file, path.c_str());
    lib3ds_file_free(file);
    return ok;
}

struct LoadFigures {
    bench::Medians times;
    unsigned int meshFaces = 0;   // the model's meshes
    unsigned int lib3dsFaces = 0; // lib3ds's meshes
};

// The whole load of a model of about that many faces beside lib3ds alone;
// the faces of the model's first mesh, per level, in *levelFaces.
LoadFigures loadFigures(const QTemporaryDir& tmp, int faces, int rounds, std::vector<unsigned int>* levelFaces)
{
    const QString file = QStringLiteral("grid%1.3ds").arg(faces);
    const QString path = tmp.path() + "/" + file;
    if (!writeGrids(path.toStdString(), faces))
        return {};
    unsigned int meshFaces = 0;
    unsigned int lib3dsFaces = 0;
    const bench::Medians m = bench::compare(
        [&] {
            VornaModel model(tmp.path(), file, 1.0f, 1.0f);
            model.loadModel();
            levelFaces->clear();
            meshFaces = 0;
            for (unsigned int i = 0; i < model.meshCount(); i++)
                meshFaces += model.mesh(i)->facesCount(0);
            if (VnMesh* mesh = model.mesh(0)) {
                for (unsigned int l = 0; l < mesh->currentLodCount(); l++)
                    levelFaces->push_back(mesh->facesCount(l));
            }
        },
        [&] {
            Lib3dsFile* f = Vn3dsFileCheck::load(path, nullptr, Vn3dsFileCheck::HideFarCorners);
            if (f) {
                for (int i = 0; i < f->frames; i++)
                    lib3ds_file_eval(f, (float)i);
                lib3dsFaces = 0;
                for (Lib3dsMesh* mesh = f->meshes; mesh; mesh = mesh->next)
                    lib3dsFaces += mesh->faces;
                lib3ds_file_free(f);
            }
        },
        rounds);
    std::printf("model: %u faces (lib3ds: %u)\n", meshFaces, lib3dsFaces);
    std::printf("lib3ds load + eval (floor):   %9.1f ms\n", m.reference * 1e3);
    std::printf("VornaModel::loadModel (all):  %9.1f ms  (median of %d, order alternated)\n", m.ours * 1e3, rounds);
    return {m, meshFaces, lib3dsFaces};
}

// The meshes a model shows, as the game counts them: the distinct meshes
// with faces that object nodes other than "$$$DUMMY" name.
unsigned int shownMeshes(Lib3dsFile* f)
{
    std::vector<Lib3dsMesh*> shown;
    std::vector<Lib3dsNode*> nodes;
    for (Lib3dsNode* n = f->nodes; n; n = n->next)
        nodes.push_back(n);
    for (size_t i = 0; i < nodes.size(); i++) {
        for (Lib3dsNode* c = nodes[i]->childs; c; c = c->next)
            nodes.push_back(c);
        if (nodes[i]->type != LIB3DS_OBJECT_NODE || std::strcmp(nodes[i]->name, "$$$DUMMY") == 0)
            continue;
        Lib3dsMesh* mesh = lib3ds_file_mesh_by_name(f, nodes[i]->name);
        if (mesh && mesh->faces > 0 && std::find(shown.begin(), shown.end(), mesh) == shown.end())
            shown.push_back(mesh);
    }
    return (unsigned int)shown.size();
}

// A whole model of the game, loaded by VornaModel::loadModel, beside lib3ds's
// own reading of the file and its evaluation of every frame: both must give
// the same frames and shown meshes.
bench::Medians wholeLoad(const QTemporaryDir& tmp, const QString& file, int rounds, int warm = 1)
{
    const std::string path = (tmp.path() + "/" + file).toStdString();
    unsigned int ours[2] = { 0, 0 };
    unsigned int reference[2] = { 0, 0 };
    const bench::Medians m = bench::compare(
        [&] {
            VornaModel model(tmp.path(), file, 1.0f, 1.0f);
            model.loadModel();
            ours[0] = model.frames();
            ours[1] = model.meshCount();
        },
        [&] {
            Lib3dsFile* f = lib3ds_file_load(path.c_str());
            if (f) {
                for (int i = 0; i < f->frames; i++)
                    lib3ds_file_eval(f, (float)i);
                reference[0] = (unsigned int)f->frames;
                reference[1] = shownMeshes(f);
                lib3ds_file_free(f);
            }
        },
        rounds, warm);
    const QByteArray name = file.toLatin1();
    bench::check_equal(name + ": frames", ours[0], reference[0]);
    bench::check_equal(name + ": shown meshes", ours[1], reference[1]);
    std::printf("%s: %u frames, %u shown meshes\n", name.constData(), reference[0], reference[1]);
    std::printf("lib3ds_file_load + eval of every frame: %9.1f ms\n", m.reference * 1e3);
    std::printf("VornaModel::loadModel (all):             %9.1f ms  (median of %d, order alternated)\n", m.ours * 1e3,
                rounds);
    return m;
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
    if (!tmp.isValid())
        return 1;

    // The model writes its "no GL context" notes; keep them out of the figures.
    std::fflush(stdout);
    const int saved = dup(2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);

    std::vector<unsigned int> levelFaces;
    const LoadFigures largeLoad = loadFigures(tmp, faces * 10, std::max(3, rounds / 2), &levelFaces);
    const LoadFigures smallLoad = loadFigures(tmp, faces, rounds, &levelFaces);
    const bench::Medians& small = smallLoad.times;
    const bench::Medians& large = largeLoad.times;
    bench::ratio("model_load_" + std::to_string(faces) + "_vs_lib3ds", small.ratio(), "<=", 10.0);
    bench::ratio("model_load_" + std::to_string(faces * 10) + "_vs_lib3ds", large.ratio(), "<=", 10.0);
    bench::scaling("model_load_" + std::to_string(faces * 10) + "_vs_" + std::to_string(faces), small.ours, large.ours,
                   faces, faces * 10.0);
    bench::scaling("lib3ds_load_" + std::to_string(faces * 10) + "_vs_" + std::to_string(faces), small.reference,
                   large.reference, faces, faces * 10.0);
    const QString file = QStringLiteral("grid%1.3ds").arg(faces);

    // The largest models: the longest animation of the tests (60 bones keyed
    // every frame over 1250 frames), an artist's skeleton whose frames lib3ds
    // takes about half of its evaluation bound over (300 bones keyed 1200
    // times in each of three tracks over 2000 frames) and a unit's file past
    // 256 MB.
    const std::string dir = tmp.path().toStdString();
    if (!vnmodelgen::writeAnimatedModel(dir + "/skeleton_60x1250.3ds", 60, 1250, 1250) ||
        !vnmodelgen::writeAnimatedModel(dir + "/keyed_300x2000.3ds", 300, 2000, 1200) ||
        !vnmodelgen::writeLargeFileModel(dir + "/past_256mb.3ds", 257ll << 20)) {
        dup2(saved, 2);
        std::fprintf(stderr, "could not write the largest models\n");
        return 1;
    }
    const bench::Medians animation = wholeLoad(tmp, QStringLiteral("skeleton_60x1250.3ds"), std::max(3, rounds / 2));
    // lib3ds takes some ten seconds over this one: two rounds, not warmed.
    const bench::Medians keyed = wholeLoad(tmp, QStringLiteral("keyed_300x2000.3ds"), 2, 0);
    QFile::remove(tmp.path() + "/keyed_300x2000.3ds");
    const bench::Medians largest = wholeLoad(tmp, QStringLiteral("past_256mb.3ds"), std::max(3, rounds / 2));
    QFile::remove(tmp.path() + "/past_256mb.3ds");
    bench::ratio("model_load_skeleton_60x1250_vs_lib3ds", animation.ratio(), "<=", 1.5);
    bench::ratio("model_load_keyed_300x2000_vs_lib3ds", keyed.ratio(), "<=", 1.5);
    bench::ratio("model_load_past_256mb_vs_lib3ds", largest.ratio(), "<=", 2.0);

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
    std::vector<unsigned int> ourCounts(4), refCounts(4);
    const bench::Medians lod = bench::compare(
        [&] {
            VnLODBuilder builder(mesh, full);
            for (unsigned int l = 1; l < 5; l++)
                ourCounts[l - 1] = (unsigned int)builder.generateLOD(l).count();
        },
        [&] {
            std::vector<unsigned int> source = indices;
            std::vector<unsigned int> dest(indices.size());
            for (unsigned int l = 1; l < 5; l++) {
                const size_t target = 3 * (size_t)(ourCounts[l - 1] ? ourCounts[l - 1] : levelFaces.at(l));
                const size_t n = meshopt_simplify(dest.data(), source.data(), source.size(), positions.data(),
                                                  positions.size() / 3, 3 * sizeof(float), target, 1e9f);
                refCounts[l - 1] = (unsigned int)(n / 3);
                source.assign(dest.begin(), dest.begin() + (long)n);
            }
        },
        rounds);

    dup2(saved, 2);
    for (const LoadFigures* f : {&smallLoad, &largeLoad}) {
        bench::check(f->meshFaces > 0, "the benchmark model did not load");
        bench::check_equal("faces of the model", f->meshFaces, f->lib3dsFaces);
    }

    bool reached = true;
    std::printf("faces per level, ours / meshopt_simplify:");
    for (unsigned int l = 0; l < 4; l++) {
        std::printf(" %u/%u", ourCounts[l], refCounts[l]);
        // The reference stops at or just below the count it is asked for.
        if (refCounts[l] > ourCounts[l] || refCounts[l] + ourCounts[l] / 20 + 2 < ourCounts[l])
            reached = false;
    }
    std::printf("\n");
    bench::check(reached, "meshopt_simplify missed a level's face count");
    std::printf("level-of-detail chain: ours %.1f ms, meshopt_simplify %.1f ms (median of %d, order alternated)\n",
                lod.ours * 1e3, lod.reference * 1e3, rounds);
    bench::ratio("lod_chain_vs_meshopt", lod.ratio(), "<=", 5.0);
    return bench::status();
}
