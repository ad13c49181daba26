#pragma once
// One pose of a model: for every mesh slot the mesh, the matrix that places
// it and whether it is hidden. Frames share the model's meshes but own their
// matrices.
#include <QList>
#include <GL/gl.h>

class QColor;
class VnMatrix;
class VnMesh;

class VnFrame
{
public:
    VnFrame();
    // Copies the slots first .. first + count - 1.
    VnFrame(const VnFrame& frame, unsigned int first, unsigned int count);
    // Copies the listed slots, in that order (entries may repeat).
    VnFrame(const VnFrame& frame, const unsigned int* meshes, unsigned int count);
    ~VnFrame();
    VnFrame(const VnFrame&) = delete;
    VnFrame& operator=(const VnFrame&) = delete;

    void allocMeshes(int count);
    void setMesh(unsigned int index, VnMesh* mesh);
    VnMatrix* matrix(int index) const { return mMatrices[index]; }
    void setHidden(unsigned int index, bool hidden);

    unsigned int meshCount() const { return mMeshCount; }
    VnMesh* mesh(unsigned int index) const { return mMeshes[index]; }
    bool hidden(unsigned int index) const { return mHidden[index]; }
    float depthMultiplier() const { return mDepthMultiplier; }
    void setDepthMultiplier(float d) { mDepthMultiplier = d; }
    GLuint displayList() const { return mDisplayList; }

    // The drawer has bound the model's merged array (VornaModel::setArrayPointers).
    void renderFrame(const QColor* teamColor, unsigned int lod = 0, int mode = GL_RENDER);
    // Larger meshes first.
    void sortByDepth();

private:
    void init();
    void copyMeshes(const VnFrame& frame, const unsigned int* meshes, unsigned int count);

    GLuint mDisplayList;
    float mDepthMultiplier;
    unsigned int mMeshCount;
    // Slot order; sorting moves the pointers, the block owns the matrices.
    VnMatrix** mMatrices;
    VnMatrix* mMatrixBlock;
    VnMesh** mMeshes;
    bool* mHidden;
};

class VnMeshSorter
{
public:
    struct Mesh {
        VnMatrix* matrix = nullptr;
        VnMesh* mesh = nullptr;
        bool hidden = false;
    };
    // By the volume of each mesh's box under its matrix, largest first; of
    // equal sizes the later entry first.
    static void sortByMaxSize(QList<Mesh>* meshes);
    // By the lowest z (useMaxZ false: highest first) or the highest z
    // (useMaxZ true: lowest first) of each mesh under its matrix.
    static void sortByZ(QList<Mesh>* meshes, bool useMaxZ);
};
