#pragma once
// One mesh of a model: interleaved points (vertex x, y, z, texel s, t), the
// triangles of five levels of detail, an optional material, a team-colour
// flag and a box. After the model merged its points, a mesh's face indices
// address the model's merged array, which the drawers bind once per model.
#include "vnvector3.h"

#include <QString>
#include <GL/gl.h>

class QColor;
struct VnFace;
class VnMaterial;
class VnMatrix;
class VnMeshLOD;

// Faces and corners drawn by VnMesh::renderMesh since the view last reset them.
extern unsigned int renderedFaces;
extern unsigned int renderedVertices;

class BoundingObject
{
public:
    virtual ~BoundingObject() = default;
    virtual void render() = 0;
};

class BoundingBox : public BoundingObject
{
public:
    // Six quads, four corners each, around the box.
    BoundingBox(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);
    void render() override;
    const VnVector3* corners() const { return mCorners; }

private:
    VnVector3 mCorners[24];
};

class VnMeshPoints
{
public:
    VnMeshPoints() = default;
    ~VnMeshPoints();
    VnMeshPoints(const VnMeshPoints&) = delete;
    VnMeshPoints& operator=(const VnMeshPoints&) = delete;

    void allocatePoints(unsigned int count);
    void setVertex(unsigned int i, const VnVector3& v);
    void setTexel(unsigned int i, const VnVector3& v);
    VnVector3 vertex(unsigned int i) const;
    // Copies the points into array at point index and frees its own array.
    unsigned int movePoints(float* array, int index);

    const float* points() const { return mPoints; }
    int pointIndex() const { return mPointIndex; }
    unsigned int pointCount() const { return mPointCount; }

private:
    // The floats of point i, or null after reporting why not.
    float* writablePoint(unsigned int i, const char* caller);

    float* mPoints = nullptr;
    float* mAllocatedPoints = nullptr;
    int mPointIndex = 0;
    unsigned int mPointCount = 0;
};

class VnMesh
{
public:
    VnMesh(unsigned int faces, const QString& name);
    ~VnMesh();
    VnMesh(const VnMesh&) = delete;
    VnMesh& operator=(const VnMesh&) = delete;

    static int pointSize() { return 5; }
    static int vertexPos() { return 0; }
    static int texelPos() { return 3; }
    static unsigned int lodCount() { return 5; }

    const QString& name() const;
    void setMaterial(VnMaterial* material);
    VnMaterial* material() const;
    GLuint textureObject() const;
    void setIsTeamColor(bool teamColor);
    bool isTeamColor() const;

    void allocatePoints(unsigned int count);
    void setVertex(unsigned int point, const VnVector3& v);
    void setTexel(unsigned int point, const VnVector3& v);
    VnVector3 vertex(unsigned int point) const;
    unsigned int pointCount() const;
    // Index of the first point in the merged array (0 before moving).
    int pointIndex() const;
    const float* points() const;
    unsigned int movePoints(float* array, int index);

    // Sets a face of level 0. Faces with a point index outside the mesh's
    // points are refused: drawing and the level builder trust the indices.
    bool setFace(int index, const VnFace& face);
    unsigned int facesCount(unsigned int lod) const;
    VnVector3 vertex(unsigned int face, unsigned int corner, unsigned int lod) const;

    VnMeshLOD* levelOfDetail(unsigned int lod) const;
    unsigned int currentLodCount() const;
    void generateLOD();
    void addNodes();
    void connectNodes();
    void disconnectNodes() { connectNodes(); }
    void createPointCache();

    void calculateNormals(unsigned int lod);
    void calculateNormals();

    void renderMesh(const QColor* teamColor, unsigned int lod);
    void renderVertexPoints(unsigned int lod);
    void loadDisplayLists(const QColor* teamColor, bool reload = false);
    void loadDisplayList(VnMeshLOD* lod, const QColor* teamColor, bool reload = false);
    GLuint displayList(unsigned int lod) const;

    // A null matrix means the identity.
    void calculateMaxMin(const VnMatrix* matrix = nullptr);
    float minX() const;
    float maxX() const;
    float minY() const;
    float maxY() const;
    float minZ() const;
    float maxZ() const;
    void createBoundingObject();
    BoundingObject* boundingObject() const;
    void renderBoundingObject();
    bool isVisible();

private:
    void forEachLevel(void (VnMeshLOD::*operation)(), const char* caller);
    // The level a drawer uses for lod (the coarsest held one when lod is
    // past them), or null when it has nothing to draw.
    VnMeshLOD* levelToDraw(unsigned int lod, const char* caller) const;

    struct VnMeshPrivate;
    VnMeshPrivate* d;
};
