#pragma once
// Reads one .3ds scene through lib3ds into the model loader's data: one
// material per file material, one mesh per lib3ds mesh that a node shows
// (children first, "$$$DUMMY" nodes skipped) and one frame per key frame.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

#include <lib3ds/types.h>

class VnFrame;
class VnMatrix;
class VnMesh;
class VornaModelLoaderData;

class Vn3DSLoad
{
public:
    Vn3DSLoad(const QString& dir, const QString& file, VornaModelLoaderData* data);
    ~Vn3DSLoad();
    Vn3DSLoad(const Vn3DSLoad&) = delete;
    Vn3DSLoad& operator=(const Vn3DSLoad&) = delete;

    bool loadModel();

    static QStringList textures(Lib3dsFile* file);
    // The mesh's name begins with "teamcolor", in any case.
    static bool isTeamColor(const Lib3dsMesh* mesh);
    static void findAdjacentFaces(QList<Lib3dsFace*>* adjacent, Lib3dsMesh* mesh, Lib3dsFace* start = nullptr);
    // The material named by the mesh's first face.
    static Lib3dsMaterial* material(const Lib3dsMesh* mesh, Lib3dsFile* file);
    static QString textureName(const Lib3dsMesh* mesh, Lib3dsFile* file);
    // The texture-coordinate matrix of a mesh and its material's first map,
    // built the way the GL texture-matrix stack would build it.
    static VnMatrix textureMatrix(const Lib3dsMesh* mesh, const Lib3dsMaterial* material);
    // Faces whose three point indices lie inside the mesh's points.
    static unsigned int validFaceCount(const Lib3dsMesh* mesh);
    // The steps of lib3ds's evaluation of every frame of a loaded file and
    // the loader's making of them, against Vn3dsFileCheck::evaluationLimit.
    static quint64 evaluationSteps(const Lib3dsFile* file);

private:
    QString absoluteFileName() const { return mDirectory + mFileName; }
    bool loadMaterials(VornaModelLoaderData* data, Lib3dsMaterial* firstMaterial);
    // Each of the three walks top's subtree, children first.
    void loadMesh(Lib3dsNode* top);
    void loadNodeMesh(Lib3dsNode* node);
    void loadVertices(VnMesh* vnMesh, Lib3dsMesh* mesh);
    void loadTexels(VnMesh* vnMesh, Lib3dsMesh* mesh, Lib3dsMaterial* material);
    void loadFaces(VnMesh* vnMesh, Lib3dsMesh* mesh);
    bool loadFrame(int frame);
    void countMeshNodes(Lib3dsNode* top, int* count);
    void loadFrameNode(VnFrame* frame, int* index, Lib3dsNode* node);
    void placeNodeMesh(VnFrame* frame, int* index, Lib3dsNode* node);
    void findNodeMeshes();
    // The mesh lib3ds_file_mesh_by_name finds for the node's name.
    Lib3dsMesh* meshOf(const Lib3dsNode* node) const;

    Lib3dsFile* mFile;
    QString mDirectory;
    QString mFileName;
    VornaModelLoaderData* mData;
    QHash<Lib3dsMesh*, VnMesh*> mMesh2Mesh;
    QHash<const Lib3dsNode*, Lib3dsMesh*> mNodeMeshes;
    // The nodes on the way down a walk of the node tree.
    std::vector<Lib3dsNode*> mPath;
};
