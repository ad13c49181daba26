#pragma once
// One level of detail of a mesh: its triangles, one node per triangle, a
// chain through the nodes that fixes the drawing order and primitive, the
// point indices in chain order (the point cache) and a display list.
#include "vnvector3.h"

#include <QList>
#include <QString>
#include <GL/gl.h>
#include <vector>

// One triangle: indices into the mesh's (after merging: the model's) points.
struct VnFace {
    int pointIndex[3] = { -1, -1, -1 };
    int smoothGroup = 0;
    VnVector3 normals[3];
};

// The level that makes a node counts its memory.
class VnFaceNode
{
public:
    explicit VnFaceNode(VnFace* face) : mFace(face) {}
    VnFaceNode(const VnFaceNode&) = delete;
    VnFaceNode& operator=(const VnFaceNode&) = delete;

    void setNext(VnFaceNode* n);
    void setPrevious(VnFaceNode* p);
    VnFaceNode* next() const { return mNext; }
    VnFaceNode* previous() const { return mPrevious; }
    VnFace* face() const { return mFace; }

    // For a node after the first: the corner (0..2) it adds to a strip. For
    // the first node of a strip: three corners packed first*16+second*4+third.
    int relevantPoint() const { return mRelevantPoint; }
    void setRelevantPoint(int p) { mRelevantPoint = p; }

    // The first corner holding that point index, -1 if none.
    int findPoint(int pointIndex) const;
    // At least two of this face's point indices occur in the other face.
    bool isAdjacent(const VnFaceNode* other) const;
    void unlink();
    QString debugString() const;

private:
    VnFaceNode* mNext = nullptr;
    VnFaceNode* mPrevious = nullptr;
    int mRelevantPoint = -1;
    VnFace* mFace;
};

class VnMeshLOD
{
public:
    VnMeshLOD();
    ~VnMeshLOD();
    VnMeshLOD(const VnMeshLOD&) = delete;
    VnMeshLOD& operator=(const VnMeshLOD&) = delete;

    void createFaces(unsigned int count);
    unsigned int facesCount() const { return (unsigned int)mFaces.size(); }
    VnFace* face(unsigned int index);
    const VnFace* face(unsigned int index) const;
    void setFace(int index, const VnFace& face) { mFaces[index] = face; }
    // vertex -1 sets all three corners.
    void setNormal(unsigned int face, int vertex, const VnVector3& normal);
    void movePoints(int offset);

    const QList<VnFaceNode*>& nodes() const { return mNodes; }
    // Chains the nodes in face order as separate triangles.
    void addNodes();
    // Lets the face connector try to chain the nodes as one strip.
    void connectNodes();
    void disconnectNodes() { connectNodes(); }

    void createPointCache();
    // Clamps every cache entry into [min, max].
    void ensurePointCacheValid(unsigned int min, unsigned int max);

    VnFaceNode* firstNode() const { return mFirstNode; }
    int type() const { return mType; }
    const unsigned int* pointCache() const { return mPointCache; }
    unsigned int pointCacheSize() const { return mPointCacheSize; }
    GLuint displayList() const { return mDisplayList; }
    void setDisplayList(GLuint list) { mDisplayList = list; }

private:
    void deleteNodes();
    void freePointCache();

    // Nodes point into this array: it is only resized together with
    // rebuilding the nodes.
    std::vector<VnFace> mFaces;
    // The nodes live in blocks of a fixed size that a freed level hands on
    // to the next one made.
    std::vector<void*> mNodeBlocks;
    QList<VnFaceNode*> mNodes; // in mNodeBlocks
    VnFaceNode* mFirstNode = nullptr;
    int mType = GL_TRIANGLES;
    unsigned int* mPointCache = nullptr;
    unsigned int mPointCacheSize = 0;
    GLuint mDisplayList = 0;
};
