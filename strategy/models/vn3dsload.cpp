/*
 * Turns a .3ds file into the materials, meshes and frames of the loader data. loadModel drives it:
 * it reads the file, copies the materials, refuses frame counts that cost too much time or memory,
 * builds a VnMesh for each usable mesh that a node shows, and then evaluates and fills frame after
 * frame. The steps share a table from node to lib3ds mesh and one from lib3ds mesh to VnMesh, so
 * the first must be filled before meshes are built and the second before nodes are counted.
 * Counting and placing must select the same nodes, because the count sizes the frame.
 */
#include "vn3dsload.h"

#include "vn3dsfilecheck.h"

#include "vndebug.h"
#include "vnframe.h"
#include "vnmaterial.h"
#include "vnmatrix.h"
#include "vnmesh.h"
#include "vnmeshlod.h"
#include "vornamodelloader.h"

#include <QFile>

#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

const char* dummyName = "$$$DUMMY";

// Nodes with the dummy name are not drawn themselves, but the tree walks still pass through them
// to their children.
bool isShownObjectNode(const Lib3dsNode* node)
{
    return node->type == LIB3DS_OBJECT_NODE && std::strcmp(node->name, dummyName) != 0;
}

// A name may fill its field without a closing zero, so the length search stops at the field's
// size.
QString latin1(const char* text, size_t size)
{
    return QString::fromLatin1(text, (int)strnlen(text, size));
}

// What one frame of a model takes: the frame with its entries in the
// loader's and the model's lists and its four arrays' bookkeeping, and for
// each mesh it places a matrix, the matrix's and the mesh's pointer and the
// hidden flag.
const qint64 FrameBytes = (qint64)sizeof(VnFrame) + 128;
const qint64 SlotBytes = (qint64)(sizeof(VnMatrix) + sizeof(VnMatrix*) + sizeof(VnMesh*) + sizeof(bool));
// lib3ds evaluates every node in every frame, which costs it about as much
// as walking two dozen track keys; making a frame of its own costs the
// loader about as much as five dozen.
const quint64 NodeEvaluationSteps = 24;
const quint64 FrameSteps = 64;

// Calls visit for every node of top's subtree, children before their parent
// and siblings in list order, without recursion: a node tree may nest deeper
// than the stack holds frames of a recursive walk. path keeps the nodes on
// the way down.
template <class Visit>
void childrenFirst(Lib3dsNode* top, std::vector<Lib3dsNode*>* path, Visit visit)
{
    // The vector is reused from walk to walk and keeps its storage, which spares allocations in
    // every frame. A visitor must therefore not start another walk with the same path.
    path->clear();
    // Pushes a node and its chain of first children, so that the deepest one lies on top and is
    // taken first.
    auto down = [path](Lib3dsNode* node) {
        for (; node; node = node->childs)
            path->push_back(node);
    };
    // If A has the children B and C, and B has the child D, this pushes A, B, D. D is visited,
    // then B, whose sibling C is pushed and visited, and A comes last.
    down(top);
    while (!path->empty()) {
        Lib3dsNode* node = path->back();
        path->pop_back();
        visit(node);
        // Below top its next sibling's subtree comes next; top's siblings
        // are the caller's.
        if (!path->empty())
            down(node->next);
    }
}

// Point numbers start at 0, so a corner equal to the point count is already outside.
bool faceIsValid(const Lib3dsMesh* mesh, const Lib3dsFace& face)
{
    return face.points[0] < mesh->points && face.points[1] < mesh->points && face.points[2] < mesh->points;
}

} // namespace

// Only stores its arguments; nothing is read before loadModel. The data stays the caller's and is
// not freed here.
Vn3DSLoad::Vn3DSLoad(const QString& dir, const QString& file, VornaModelLoaderData* data)
    : mFile(nullptr), mDirectory(dir), mFileName(file), mData(data)
{
}

// Frees the lib3ds file alone. The meshes made from it belong to the loader data, but the keys of
// both lookup tables point into the file and end with it.
Vn3DSLoad::~Vn3DSLoad()
{
    if (mFile) {
        lib3ds_file_free(mFile);
        mFile = nullptr;
    }
}

// Meant for one call per object, on data that holds no materials or frames yet. After a false
// return the data may already contain materials, meshes or some of the frames.
bool Vn3DSLoad::loadModel()
{
    if (mFileName.isEmpty() || mDirectory.isEmpty()) {
        VN_ERROR(100) << "No file has been specified for loading" << endl;
        return false;
    }
    VN_CHECK_POINTER(mData, false);
    QString reason;
    mFile = Vn3dsFileCheck::load(absoluteFileName(), &reason, Vn3dsFileCheck::HideFarCorners);
    if (!mFile) {
        VN_ERROR(100) << "Can't load " << absoluteFileName() << endl;
        if (!reason.isEmpty())
            VN_ERROR(100) << absoluteFileName() << ": " << reason << endl;
        return false;
    }
    if (!loadMaterials(mData, mFile->materials)) {
        VN_ERROR() << "unable to load materials" << endl;
        return false;
    }
    // Meshes are reached through nodes alone, so a file that has meshes but no nodes cannot be
    // shown and is refused.
    if (!mFile->nodes) {
        VN_ERROR(100) << "Could not load file " << absoluteFileName() << " correctly"
                     << endl;
        return false;
    }
    // Has to come before the cast to unsigned below, which would turn a negative count into an
    // enormous one.
    if (mFile->frames < 1) {
        VN_ERROR(100) << "No frames in " << absoluteFileName() << endl;
        return false;
    }
    // A header may claim more frames than any machine holds or lib3ds walks
    // in a lifetime; only what the frames really take is refused.
    const quint64 frames = (quint64)mFile->frames;
    const quint64 nodes = Vn3dsFileCheck::nodeCount(mFile);
    const quint64 keys = Vn3dsFileCheck::trackKeys(mFile);
    // Decided before any mesh is built, so a file that would take too long costs little more than
    // the counting.
    if (evaluationSteps(mFile) > Vn3dsFileCheck::evaluationLimit()) {
        VN_ERROR(100) << "Too many frames in " << absoluteFileName() << ": " << (unsigned long long)frames
                     << " frames of " << (unsigned long long)nodes << " nodes with " << (unsigned long long)keys
                     << " track keys take lib3ds too long to evaluate" << endl;
        return false;
    }
    try {
        // Must run first: meshOf only reads the table filled here, and with an empty one every
        // node would seem to have no mesh.
        findNodeMeshes();
        for (Lib3dsNode* node = mFile->nodes; node; node = node->next)
            loadMesh(node);
        // Counted after the meshes are built, since a node counts only if its mesh became a
        // VnMesh.
        int meshNodes = 0;
        for (Lib3dsNode* node = mFile->nodes; node; node = node->next)
            countMeshNodes(node, &meshNodes);
        // 1000 frames with 20 mesh nodes count as 1000 times the frame part and 20000 times the
        // slot part. The sum is formed in 64 bits, so a large frame count does not wrap below the
        // limit.
        const quint64 frameBytes = frames * (quint64)(FrameBytes + meshNodes * SlotBytes);
        const qint64 limit = Vn3dsFileCheck::memoryLimit();
        if (frameBytes > (quint64)limit) {
            VN_ERROR(100) << "Too many frames in " << absoluteFileName() << ": " << (unsigned long long)frames
                         << " frames of " << meshNodes << " meshes take " << (unsigned long long)(frameBytes >> 20)
                         << " MB, more than the " << (long long)(limit >> 20) << " MB this machine can give" << endl;
            return false;
        }
        for (int f = 0; f < mFile->frames; f++) {
            // The number f serves both as the time to evaluate and as the index of the frame to
            // fill, so the two must agree.
            const int index = mData->addFrame();
            if (index != f) {
                VN_ERROR() << "frame " << f << " has unexpected index " << index << endl;
                return false;
            }
            loadFrame(f);
        }
    } catch (const std::bad_alloc&) {
        // What was made so far stays with the loader's data, which frees it.
        VN_ERROR(100) << "Not enough memory to load " << absoluteFileName() << endl;
        return false;
    }
    return true;
}

// Estimates work rather than time, in units of one track key walked. No file or no frames costs
// nothing.
quint64 Vn3DSLoad::evaluationSteps(const Lib3dsFile* file)
{
    if (!file || file->frames < 1)
        return 0;
    // Each frame lib3ds evaluates every node, walking each track up to the
    // key in force, and the loader makes the frame.
    const quint64 frames = (quint64)file->frames;
    const quint64 walks = Vn3dsFileCheck::keyWalks(file, frames);
    // 100 frames of 10 nodes give 100 * (64 + 24 * 10) = 30400 steps, to which the key walks are
    // added.
    const quint64 nodeSteps = frames * (FrameSteps + NodeEvaluationSteps * Vn3dsFileCheck::nodeCount(file));
    // A sum that would overflow becomes the largest value instead, so that it cannot wrap round
    // and slip under the limit.
    return walks > ~0ull - nodeSteps ? ~0ull : nodeSteps + walks;
}

// Gives the names in material order. Materials without a texture are passed over, and a texture
// used by two materials appears twice.
QStringList Vn3DSLoad::textures(Lib3dsFile* file)
{
    QStringList list;
    if (!file) {
        VN_ERROR(100) << "NULL file" << endl;
        return list;
    }
    for (Lib3dsMaterial* m = file->materials; m; m = m->next) {
        const QString name = latin1(m->texture1_map.name, sizeof(m->texture1_map.name));
        if (!name.isEmpty())
            list.append(name);
    }
    return list;
}

// Goes by the start of the mesh name, in any case: TeamColor01 counts, my_teamcolor does not.
bool Vn3DSLoad::isTeamColor(const Lib3dsMesh* mesh)
{
    VN_CHECK_POINTER(mesh, false);
    return latin1(mesh->name, sizeof(mesh->name)).startsWith(QLatin1String("teamcolor"), Qt::CaseInsensitive);
}

// The first face speaks for the whole mesh, because a VnMesh is given a single material; differing
// materials on later faces are not looked at. An empty name on that face means no material.
Lib3dsMaterial* Vn3DSLoad::material(const Lib3dsMesh* mesh, Lib3dsFile* file)
{
    if (!mesh || mesh->faces < 1 || !mesh->faceL || !file)
        return nullptr;
    const char* name = mesh->faceL[0].material;
    if (name[0] == '\0')
        return nullptr;
    return lib3ds_file_material_by_name(file, name);
}

// Empty for a mesh without texels or material, and also for a team colour mesh, even if its
// material names a texture.
QString Vn3DSLoad::textureName(const Lib3dsMesh* mesh, Lib3dsFile* file)
{
    if (!mesh || mesh->faces < 1 || mesh->texels < 1)
        return QString();
    Lib3dsMaterial* m = material(mesh, file);
    if (!m || isTeamColor(mesh))
        return QString();
    return latin1(m->texture1_map.name, sizeof(m->texture1_map.name));
}

// Must agree with what loadFaces keeps, because the VnMesh is created with this many faces; both
// use faceIsValid. A null mesh or a missing face list gives 0.
unsigned int Vn3DSLoad::validFaceCount(const Lib3dsMesh* mesh)
{
    unsigned int count = 0;
    for (Lib3dsDword i = 0; mesh && mesh->faceL && i < mesh->faces; i++) {
        if (faceIsValid(mesh, mesh->faceL[i]))
            count++;
    }
    return count;
}

// Collects the faces connected to start, directly or through others. The list is both result and
// queue: each entry is compared with the faces not reached yet, and new matches go to its end. It
// is not cleared first, so entries already in it are followed too. The pointers lead into the
// mesh's own face list and last no longer than that.
void Vn3DSLoad::findAdjacentFaces(QList<Lib3dsFace*>* adjacent, Lib3dsMesh* mesh, Lib3dsFace* start)
{
    if (!adjacent || !mesh || !mesh->faceL || mesh->faces < 1)
        return;
    if (!start)
        start = &mesh->faceL[0];
    QList<Lib3dsFace*> candidates;
    for (Lib3dsDword i = 0; i < mesh->faces; i++) {
        if (&mesh->faceL[i] != start)
            candidates.append(&mesh->faceL[i]);
    }
    // Compares by position and not by point number. A corner past the points is not looked up and
    // keeps the vector's initial value.
    auto triangle = [mesh](const Lib3dsFace* f, VnVector3* t) {
        for (int k = 0; k < 3; k++) {
            if (f->points[k] < mesh->points)
                t[k] = VnVector3(mesh->pointL[f->points[k]].pos);
        }
    };
    adjacent->append(start);
    for (int i = 0; i < adjacent->count(); i++) {
        VnVector3 face[3];
        triangle(adjacent->at(i), face);
        // Matches are gathered first, because removing from candidates inside the loop over them
        // would upset that loop. A face leaves the candidates once found, so it is appended once
        // and the search ends. In a strip of faces 0, 1, 2, face 0 finds 1, and then 1 finds 2.
        QList<Lib3dsFace*> matches;
        for (Lib3dsFace* c : candidates) {
            VnVector3 other[3];
            triangle(c, other);
            if (VnVector3::isAdjacent(face, other))
                matches.append(c);
        }
        for (Lib3dsFace* m : matches) {
            adjacent->append(m);
            candidates.removeOne(m);
        }
    }
}

// Creates all materials first and then fills them in list order, so index i in the data matches
// position i in the lib3ds list. loadNodeMesh depends on that match.
bool Vn3DSLoad::loadMaterials(VornaModelLoaderData* data, Lib3dsMaterial* firstMaterial)
{
    if (!data) {
        VN_ERROR() << "NULL pointer: " << "modelData" << endl;
        return false;
    }
    if (!firstMaterial) {
        VN_ERROR() << "NULL pointer: " << "firstMaterial" << endl;
        return false;
    }
    // Materials already present would shift the indexes against the lib3ds list.
    if (data->materialCount() > 0) {
        VN_ERROR() << "materials already loaded" << endl;
        return false;
    }
    for (Lib3dsMaterial* m = firstMaterial; m; m = m->next)
        data->addMaterial();
    Lib3dsMaterial* m = firstMaterial;
    for (int i = 0; i < data->materialCount(); i++, m = m ? m->next : nullptr) {
        VnMaterial* mat = data->material(i);
        if (!mat) {
            VN_ERROR() << "NULL mat at index=" << i << endl;
            return false;
        }
        if (!m) {
            VN_ERROR() << "NULL m at index=" << i << endl;
            return false;
        }
        mat->setName(QString::fromLocal8Bit(m->name, (int)strnlen(m->name, sizeof(m->name))));
        mat->setAmbient(m->ambient);
        mat->setDiffuse(m->diffuse);
        mat->setSpecular(m->specular);
        mat->setShininess(m->shininess);
        mat->setShininessStrength(m->shin_strength);
        mat->setBlur(m->blur);
        mat->setTransparency(m->transparency);
        mat->setFalloff(m->falloff);
        mat->setAdditive(m->additive != 0);
        mat->setUseFalloff(m->use_falloff != 0);
        mat->setSelfIllumination(m->self_illum != 0);
        mat->setShading((int)m->shading);
        mat->setSoften(m->soften != 0);
        mat->setFaceMap(m->face_map != 0);
        mat->setTwoSided(m->two_sided != 0);
        mat->setMapDecal(m->map_decal != 0);
        mat->setUseWire(m->use_wire != 0);
        mat->setUseWireAbsolute(m->use_wire_abs != 0);
        mat->setWireSize(m->wire_size);
        mat->setTextureName(latin1(m->texture1_map.name, sizeof(m->texture1_map.name)));
    }
    return true;
}

// Covers top and everything below it, but not top's siblings; the caller loops over those.
void Vn3DSLoad::loadMesh(Lib3dsNode* top)
{
    childrenFirst(top, &mPath, [this](Lib3dsNode* node) { loadNodeMesh(node); });
}

// Builds one VnMesh per lib3ds mesh, even if several nodes show it. A mesh that is turned down is
// not entered in the table, so another node showing it goes through the checks and the message
// again.
void Vn3DSLoad::loadNodeMesh(Lib3dsNode* node)
{
    if (!isShownObjectNode(node))
        return;
    Lib3dsMesh* mesh = meshOf(node);
    if (!mesh || mMesh2Mesh.contains(mesh))
        return;
    const QString meshName = latin1(mesh->name, sizeof(mesh->name));
    if (mesh->faces < 1) {
        VN_WARNING() << "no faces in mesh " << meshName << " of " << absoluteFileName()
                    << endl;
        return;
    }
    if (mesh->points < 1) {
        VN_WARNING() << "no points in mesh " << meshName << " of " << absoluteFileName()
                    << endl;
        return;
    }
    // Texels are stored per point, so a mesh has either none or exactly one for each point.
    if (mesh->texels != 0 && mesh->texels != mesh->points) {
        VN_ERROR(100) << "hmm.. points: " << (unsigned int)mesh->points
                     << " , texels: " << (unsigned int)mesh->texels << endl;
        return;
    }
    // Faces that reach past the points would make drawing read past the
    // model's point array: they are left out (loadFaces names each one).
    const unsigned int faces = validFaceCount(mesh);
    if (faces < 1) {
        VN_WARNING() << "no faces in mesh " << meshName << " of " << absoluteFileName()
                    << endl;
        return;
    }

    VnMesh* vnMesh = new VnMesh(faces, latin1(node->name, sizeof(node->name)));
    // The table only borrows the pointer; the mesh is handed to the loader data on the next line.
    mMesh2Mesh.insert(mesh, vnMesh);
    mData->addMesh(vnMesh);

    Lib3dsMaterial* mat = material(mesh, mFile);
    if (mat) {
        int index = 0;
        int position = 0;
        // Turns the lib3ds material into its list position: the third in the list gives index 2,
        // which is the same material in the loader data.
        for (Lib3dsMaterial* m = mFile->materials; m; m = m->next, position++) {
            if (m == mat) {
                index = position;
                break;
            }
        }
        vnMesh->setMaterial(mData->material(index));
    }
    vnMesh->setIsTeamColor(isTeamColor(mesh));
    // The arrays must exist before vertices and texels are stored in them by index.
    vnMesh->allocatePoints(mesh->points);
    loadVertices(vnMesh, mesh);
    loadTexels(vnMesh, mesh, mat);
    loadFaces(vnMesh, mesh);
}

// The file keeps points already moved by the mesh matrix. Its inverse takes them back to the
// mesh's own space, so that the node matrix of each frame can place them anew in placeNodeMesh.
void Vn3DSLoad::loadVertices(VnMesh* vnMesh, Lib3dsMesh* mesh)
{
    VN_CHECK_POINTER(vnMesh);
    VN_CHECK_POINTER(mesh);
    if (mesh->points < 1) {
        VN_ERROR() << "no points in mesh" << endl;
        return;
    }
    Lib3dsMatrix inverse;
    // The inversion works in place, so it is done on a copy and the mesh keeps its matrix.
    lib3ds_matrix_copy(inverse, mesh->matrix);
    lib3ds_matrix_inv(inverse);
    VnMatrix matrix(&inverse[0][0]);
    for (Lib3dsDword i = 0; i < mesh->points; i++) {
        const VnVector3 position(mesh->pointL[i].pos);
        VnVector3 v;
        matrix.transform(&v, &position);
        vnMesh->setVertex(i, v);
    }
}

VnMatrix Vn3DSLoad::textureMatrix(const Lib3dsMesh* mesh, const Lib3dsMaterial* material)
{
    VnMatrix m;
    if (!mesh || !material)
        return m;
    const Lib3dsTextureMap& map = material->texture1_map;
    // A scale of 0 in both directions is taken as not set; applied, it would shrink the whole
    // texture to one point.
    const bool noScale = map.scale[0] == 0.0f && map.scale[1] == 0.0f;
    const bool unitScale = map.scale[0] == 1.0f && map.scale[1] == 1.0f;
    if (!noScale && !unitScale) {
        // Moves by half the difference so that scaling leaves the texture's centre in place: at
        // scale 2, the coordinate 0.5 becomes 2 * 0.5 - 0.5 = 0.5.
        m.translate((1.0f - map.scale[0]) * 0.5f, (1.0f - map.scale[1]) * 0.5f, 0.0f);
        m.scale(map.scale[0], map.scale[1], 1.0f);
    }
    if (map.rotation != 0.0f)
        m.rotate(-map.rotation, 0.0f, 0.0f, 1.0f);
    // As on the GL stack, the step written last acts on a texel first, so the mesh's own map scale
    // and position take effect before the material's offset, rotation and scale. Changing the
    // order of the calls changes the picture.
    m.translate(-map.offset[0], -map.offset[1], 0.0f);
    m.translate(mesh->map_data.pos[0], mesh->map_data.pos[1], mesh->map_data.pos[2]);
    const float s = mesh->map_data.scale;
    if (s != 0.0f && s != 1.0f)
        m.scale(s, s, 1.0f);

    bool allZero = true;
    for (int i = 0; i < 16; i++)
        allZero = allZero && m[i] == 0.0f;
    // A matrix of zeros would send every texel to the same place, so the texture coordinates are
    // used unchanged instead.
    if (allZero) {
        VN_WARNING(100) << "Invalid texture matrix was generated!" << endl;
        m.loadIdentity();
    }
    return m;
}

// Without texels or a material it returns quietly and sets no texture coordinates.
void Vn3DSLoad::loadTexels(VnMesh* vnMesh, Lib3dsMesh* mesh, Lib3dsMaterial* material)
{
    VN_CHECK_POINTER(vnMesh);
    VN_CHECK_POINTER(mesh);
    if (mesh->texels < 1 || mesh->faces < 1 || mesh->points < 1 || !material)
        return;
    if (mesh->texels != mesh->points) {
        VN_ERROR(100) << "texels != points" << endl;
        return;
    }
    // The same sequence the GL texture-matrix stack would run, done on a
    // matrix of our own so loading needs no GL context.
    const VnMatrix m = textureMatrix(mesh, material);
    for (Lib3dsDword i = 0; i < mesh->texels; i++) {
        const VnVector3 in(mesh->texelL[i][0], mesh->texelL[i][1], 0.0f);
        VnVector3 out;
        m.transform(&out, &in);
        vnMesh->setTexel(i, out);
    }
}

void Vn3DSLoad::loadFaces(VnMesh* vnMesh, Lib3dsMesh* mesh)
{
    VN_CHECK_POINTER(vnMesh);
    VN_CHECK_POINTER(mesh);
    // Counts only the faces kept, so the VnMesh has no gaps: if face 1 of three is bad, face 2 of
    // the file becomes face 1 here. The final value equals validFaceCount.
    int index = 0;
    for (Lib3dsDword i = 0; i < mesh->faces; i++) {
        const Lib3dsFace& f = mesh->faceL[i];
        if (!faceIsValid(mesh, f)) {
            VN_ERROR(100) << "face " << (unsigned int)i << " of mesh "
                         << latin1(mesh->name, sizeof(mesh->name)) << " uses points " << (unsigned int)f.points[0]
                         << "," << (unsigned int)f.points[1] << "," << (unsigned int)f.points[2] << " of only "
                         << (unsigned int)mesh->points << " - face left out" << endl;
            continue;
        }
        VnFace face;
        for (int k = 0; k < 3; k++)
            face.pointIndex[k] = f.points[k];
        face.smoothGroup = (int)f.smoothing;
        vnMesh->setFace(index++, face);
    }
}

bool Vn3DSLoad::loadFrame(int f)
{
    // Evaluation overwrites the matrices in the nodes, so they have to be copied into this frame
    // before the next one is evaluated.
    lib3ds_file_eval(mFile, (float)f);
    mFile->current_frame = f;
    VnFrame* frame = mData->frame(f);
    if (!frame) {
        VN_ERROR() << "NULL pointer: " << "f" << endl;
        return false;
    }
    int count = 0;
    for (Lib3dsNode* node = mFile->nodes; node; node = node->next)
        countMeshNodes(node, &count);
    // The slots must exist before nodes are placed, which is why the tree is walked once to count
    // and once to fill.
    frame->allocMeshes(count);
    int index = 0;
    for (Lib3dsNode* node = mFile->nodes; node; node = node->next)
        loadFrameNode(frame, &index, node);
    return true;
}

// Adds to the count without resetting it, so that the caller can sum over the top nodes; it has to
// start at zero.
void Vn3DSLoad::countMeshNodes(Lib3dsNode* top, int* count)
{
    childrenFirst(top, &mPath, [this, count](Lib3dsNode* node) {
        if (!isShownObjectNode(node))
            return;
        // Only nodes whose mesh really became a VnMesh get a slot: a mesh
        // the loader dropped would leave a slot without mesh behind.
        Lib3dsMesh* mesh = meshOf(node);
        if (mesh && mesh->faces > 0 && mMesh2Mesh.contains(mesh))
            (*count)++;
    });
}

// The index carries on from one top node to the next, so their meshes fill consecutive slots of
// the same frame.
void Vn3DSLoad::loadFrameNode(VnFrame* frame, int* index, Lib3dsNode* node)
{
    if (!frame) {
        VN_ERROR() << "NULL pointer: " << "frame" << endl;
        return;
    }
    if (!index) {
        VN_ERROR() << "NULL pointer: " << "index" << endl;
        return;
    }
    if (!node) {
        VN_ERROR() << "NULL pointer: " << "node" << endl;
        return;
    }
    childrenFirst(node, &mPath, [this, frame, index](Lib3dsNode* n) { placeNodeMesh(frame, index, n); });
}

// Fills the next free slot and advances the index only then, so skipped nodes leave no gap.
void Vn3DSLoad::placeNodeMesh(VnFrame* frame, int* index, Lib3dsNode* node)
{
    if (!isShownObjectNode(node))
        return;
    Lib3dsMesh* mesh = meshOf(node);
    if (!mesh) {
        VN_WARNING(100) << "NULL mesh for node " << latin1(node->name, sizeof(node->name)) << endl;
        return;
    }
    if (mesh->faces < 1) {
        VN_WARNING(100) << "no faces in node " << latin1(node->name, sizeof(node->name)) << endl;
        return;
    }
    VnMesh* vnMesh = mMesh2Mesh.value(mesh);
    if (!vnMesh) {
        VN_ERROR() << "NULL pointer: " << "mesh" << endl;
        return;
    }
    // Guards the frame's arrays should more nodes arrive here than were counted.
    if ((unsigned int)*index >= frame->meshCount())
        return;
    frame->setMesh((unsigned int)*index, vnMesh);
    VnMatrix* matrix = frame->matrix(*index);
    matrix->loadMatrix(&node->matrix[0][0]);
    const float* pivot = node->data.object.pivot;
    // The pivot is taken off the vertex before the node matrix acts on it, so a vertex lying at
    // the pivot lands on the node's origin and the mesh turns about that point.
    matrix->translate(-pivot[0], -pivot[1], -pivot[2]);
    (*index)++;
}

// Nodes find their meshes by name in every frame: each node's is looked up
// once, the first mesh of a name counting, as lib3ds_file_mesh_by_name finds
// it.
void Vn3DSLoad::findNodeMeshes()
{
    QHash<QByteArray, Lib3dsMesh*> byName;
    for (Lib3dsMesh* mesh = mFile->meshes; mesh; mesh = mesh->next) {
        const QByteArray name(mesh->name, (int)strnlen(mesh->name, sizeof(mesh->name)));
        if (!byName.contains(name))
            byName.insert(name, mesh);
    }
    QList<const Lib3dsNode*> nodes;
    for (const Lib3dsNode* n = mFile->nodes; n; n = n->next)
        nodes.append(n);
    // The list grows while it is walked, which reaches all levels without recursion. An index is
    // used because appending may move the list's storage.
    for (int i = 0; i < nodes.count(); i++) {
        const Lib3dsNode* node = nodes[i];
        Lib3dsMesh* mesh = byName.value(QByteArray(node->name, (int)strnlen(node->name, sizeof(node->name))));
        if (mesh)
            mNodeMeshes.insert(node, mesh);
        // Only children are added, as the top nodes are already in the list; so each node is
        // looked up once.
        for (const Lib3dsNode* c = node->childs; c; c = c->next)
            nodes.append(c);
    }
}

// Gives null for a node whose name matched no mesh, without adding an entry to the table.
Lib3dsMesh* Vn3DSLoad::meshOf(const Lib3dsNode* node) const
{
    return mNodeMeshes.value(node);
}
