/*
 * Keeps a mesh's points, its faces at one or more levels of detail and a bounding box, and draws a
 * chosen level through GL. Points are allocated before faces are set on level 0, from which
 * generateLOD() builds further levels. movePoints() copies the points into a larger array; face
 * indices count from that array's start, so lookups subtract pointIndex(). Drawing needs a level
 * with nodes and a point cache, and takes its normals from the face corners, not from the points.
 */
#include "vnmesh.h"

#include "vndebug.h"
#include "vnlodbuilder.h"
#include "vnmaterial.h"
#include "vnmatrix.h"
#include "vnmemorytrace.h"
#include "vnmeshlod.h"

#include <QColor>
#include <algorithm>
#include <cstring>
#include <vector>

// Running totals that renderMesh() adds to and nothing here resets. A mesh drawn from its display
// list is counted when the list is compiled, not when it is replayed.
unsigned int renderedFaces = 0;
unsigned int renderedVertices = 0;

namespace {

VnMemoryTrace* memoryTrace()
{
    VnMemoryTrace::initStatic();
    return VnMemoryTrace::self();
}

// Mostly every face of a level is in the same smoothing group and names
// points of the mesh: then each point's sum takes all its faces, and adding
// each face's normal to its points (each point once per face) as the faces
// come adds them in face order, as the general way does. Changes nothing
// and answers false for any other level.
bool oneGroupNormals(VnFace* faces, unsigned int count, const float* points, int base, unsigned int pointTotal)
{
    // Group 0 means unsmoothed, so such a level is left to the general way.
    if (!faces || count == 0 || !points || faces[0].smoothGroup == 0)
        return false;
    const int group = faces[0].smoothGroup;
    std::vector<VnVector3> sums(pointTotal);
    // An index below base wraps to a huge unsigned value, so one comparison with pointTotal
    // catches both ends: index 5 with base 7 gives -2, far above any total. Widening first keeps
    // the subtraction from overflowing int.
    auto slot = [&](int index) { return (unsigned long long)((long long)index - base); };
    for (unsigned int i = 0; i < count; i++) {
        const VnFace& f = faces[i];
        const unsigned long long p0 = slot(f.pointIndex[0]);
        const unsigned long long p1 = slot(f.pointIndex[1]);
        const unsigned long long p2 = slot(f.pointIndex[2]);
        if (f.smoothGroup != group || p0 >= pointTotal || p1 >= pointTotal || p2 >= pointTotal)
            return false;
        const VnVector3 a(points + p0 * VnMesh::pointSize() + VnMesh::vertexPos());
        const VnVector3 b(points + p1 * VnMesh::pointSize() + VnMesh::vertexPos());
        const VnVector3 c(points + p2 * VnMesh::pointSize() + VnMesh::vertexPos());
        // Both edges start at corner b. Normalising gives each face the same weight in the sums,
        // whatever its area.
        VnVector3 n = VnVector3::crossProduct(c - b, a - b);
        n.normalize();
        sums[p0].add(n);
        if (p1 != p0)
            sums[p1].add(n);
        if (p2 != p0 && p2 != p1)
            sums[p2].add(n);
    }
    // Points no face uses stay zero, which normalising leaves alone.
    for (VnVector3& sum : sums)
        sum.normalize();
    // Faces are written only after the first loop has accepted every one of them; this is what
    // lets an early false leave them untouched.
    for (unsigned int i = 0; i < count; i++) {
        VnFace& f = faces[i];
        for (int j = 0; j < 3; j++)
            f.normals[j] = sums[slot(f.pointIndex[j])];
    }
    return true;
}

} // namespace

BoundingBox::BoundingBox(float x, float X, float y, float Y, float z, float Z)
{
    // Six quads of four corners, small letters for the low end and capitals for the high end of an
    // axis. The first quad, for example, holds X fixed and is the side at high x.
    const float c[24][3] = {
        { X, Y, Z }, { X, Y, z }, { X, y, z }, { X, y, Z }, //
        { X, Y, Z }, { X, y, Z }, { x, y, Z }, { x, Y, Z }, //
        { X, Y, Z }, { x, Y, Z }, { x, Y, z }, { X, Y, z }, //
        { X, Y, z }, { x, Y, z }, { x, y, z }, { X, y, z }, //
        { X, y, Z }, { X, y, z }, { x, y, z }, { x, y, Z }, //
        { x, Y, Z }, { x, y, Z }, { x, y, z }, { x, Y, z },
    };
    for (int i = 0; i < 24; i++)
        mCorners[i].set(c[i][0], c[i][1], c[i][2]);
}

void BoundingBox::render()
{
    glBegin(GL_QUADS);
    for (const VnVector3& corner : mCorners)
        glVertex3fv(corner.data());
    glEnd();
}

VnMeshPoints::~VnMeshPoints()
{
    if (mAllocatedPoints)
        memoryTrace()->freeFloatArray(mAllocatedPoints);
}

void VnMeshPoints::allocatePoints(unsigned int count)
{
    // A second call is reported but still carried out: the old block is released and its point
    // values are lost.
    if (mAllocatedPoints) {
        VN_ERROR() << "points already allocated!" << endl;
        if (mPoints == mAllocatedPoints)
            mPoints = nullptr;
        memoryTrace()->freeFloatArray(mAllocatedPoints);
    }
    if (mPoints) {
        VN_ERROR() << "non-NULL points array!" << endl;
        mPoints = nullptr;
    }
    mPointCount = count;
    mAllocatedPoints = memoryTrace()->allocateFloatArray((int)(count * VnMesh::pointSize()));
    // Points that are never set therefore read as zero rather than as random memory.
    std::memset(mAllocatedPoints, 0, sizeof(float) * count * VnMesh::pointSize());
    mPoints = mAllocatedPoints;
}

// Finds the start of point i, or logs and returns null, in which case the setters drop the write.
// caller carries the setter's name, so the log shows that instead of this helper.
float* VnMeshPoints::writablePoint(unsigned int i, const char* caller)
{
    if (!mPoints) {
        VN_LINE_IN(vnError(), caller) << "NULL pointer: " << "mPoints" << endl;
        return nullptr;
    }
    if (i >= mPointCount) {
        VN_LINE_IN(vnError(), caller) << "invalid index " << i << " max=" << mPointCount << endl;
        return nullptr;
    }
    return mPoints + i * VnMesh::pointSize();
}

void VnMeshPoints::setVertex(unsigned int i, const VnVector3& v)
{
    if (float* p = writablePoint(i, Q_FUNC_INFO)) {
        p[VnMesh::vertexPos() + 0] = v.x();
        p[VnMesh::vertexPos() + 1] = v.y();
        p[VnMesh::vertexPos() + 2] = v.z();
    }
}

// Texture coordinates are two-dimensional here: z is ignored.
void VnMeshPoints::setTexel(unsigned int i, const VnVector3& v)
{
    if (float* p = writablePoint(i, Q_FUNC_INFO)) {
        p[VnMesh::texelPos() + 0] = v.x();
        p[VnMesh::texelPos() + 1] = v.y();
    }
}

VnVector3 VnMeshPoints::vertex(unsigned int i) const
{
    if (!mPoints) {
        VN_ERROR() << "no points allocated" << endl;
        return VnVector3();
    }
    if (i >= mPointCount) {
        VN_ERROR() << "invalid point " << i << " max=" << mPointCount << endl;
        return VnVector3();
    }
    return VnVector3(mPoints + i * VnMesh::pointSize() + VnMesh::vertexPos());
}

// index counts points, not floats, and array needs room for index + mPointCount points. With index
// 100 the copy starts at float 100 * pointSize(). The result is the number of points copied, which
// a caller can add to index for the next mesh, or 0 if there was nothing to move.
unsigned int VnMeshPoints::movePoints(float* array, int index)
{
    if (!mAllocatedPoints) {
        VN_ERROR() << "no points allocated" << endl;
        return 0;
    }
    float* to = array + index * VnMesh::pointSize();
    std::memcpy(to, mAllocatedPoints, sizeof(float) * mPointCount * VnMesh::pointSize());
    memoryTrace()->freeFloatArray(mAllocatedPoints);
    // From here on reads and writes go to the caller's array, which must outlive their use. Point
    // numbers passed to setVertex() and vertex() still start at 0.
    mPoints = to;
    mPointIndex = index;
    return mPointCount;
}

struct VnMesh::VnMeshPrivate {
    bool mIsTeamColor = false;
    // Not owned: the destructor leaves it alone, so it must outlive the mesh.
    VnMaterial* mMaterial = nullptr;
    VnMeshPoints mPoints;
    // Owned. Entry 0 is the level that setFace() fills and the others are built from.
    std::vector<VnMeshLOD*> mLODs;
    // Filled by calculateMaxMin() and not updated when points change later.
    float mMinX = 0.0f, mMaxX = 0.0f, mMinY = 0.0f, mMaxY = 0.0f, mMinZ = 0.0f, mMaxZ = 0.0f;
    BoundingObject* mBoundingObject = nullptr;
    QString mName;
};

VnMesh::VnMesh(unsigned int faces, const QString& name) : d(new VnMeshPrivate)
{
    // Level 0 exists from the start, even for a mesh of no faces, because the next lines and
    // setFace() use it.
    d->mLODs.push_back(new VnMeshLOD);
    d->mName = name;
    d->mLODs[0]->createFaces(faces);
}

VnMesh::~VnMesh()
{
    for (VnMeshLOD* lod : d->mLODs)
        delete lod;
    delete d->mBoundingObject;
    delete d;
}

const QString& VnMesh::name() const
{
    return d->mName;
}

void VnMesh::setMaterial(VnMaterial* material)
{
    d->mMaterial = material;
}

VnMaterial* VnMesh::material() const
{
    return d->mMaterial;
}

GLuint VnMesh::textureObject() const
{
    return d->mMaterial ? d->mMaterial->textureObject() : 0;
}

void VnMesh::setIsTeamColor(bool teamColor)
{
    d->mIsTeamColor = teamColor;
}

bool VnMesh::isTeamColor() const
{
    return d->mIsTeamColor;
}

void VnMesh::allocatePoints(unsigned int count)
{
    d->mPoints.allocatePoints(count);
}

void VnMesh::setVertex(unsigned int point, const VnVector3& v)
{
    d->mPoints.setVertex(point, v);
}

void VnMesh::setTexel(unsigned int point, const VnVector3& v)
{
    d->mPoints.setTexel(point, v);
}

VnVector3 VnMesh::vertex(unsigned int point) const
{
    return d->mPoints.vertex(point);
}

unsigned int VnMesh::pointCount() const
{
    return d->mPoints.pointCount();
}

int VnMesh::pointIndex() const
{
    return d->mPoints.pointIndex();
}

const float* VnMesh::points() const
{
    return d->mPoints.points();
}

unsigned int VnMesh::movePoints(float* array, int index)
{
    const unsigned int count = d->mPoints.movePoints(array, index);
    for (unsigned int i = 0; i < d->mLODs.size(); i++) {
        if (!d->mLODs[i]) {
            VN_ERROR(100) << "NULL LOD " << i << endl;
            continue;
        }
        d->mLODs[i]->movePoints(index);
    }
    return count;
}

// Sets a face of level 0 only. Its indices use the numbering that starts at pointIndex(), so
// points must be allocated first: with pointIndex() 100 and 8 points, 100 to 107 pass and 108 is
// refused. A refused face leaves the level's entry as it was.
bool VnMesh::setFace(int index, const VnFace& face)
{
    VnMeshLOD* lod = d->mLODs.empty() ? nullptr : d->mLODs[0];
    if (!lod) {
        VN_ERROR(100) << "NULL default LOD" << endl;
        return false;
    }
    if (index < 0 || (unsigned int)index >= lod->facesCount()) {
        VN_ERROR(100) << "invalid face " << index << " have only " << lod->facesCount()
                     << endl;
        return false;
    }
    const int first = pointIndex();
    const int end = first + (int)pointCount();
    for (int k = 0; k < 3; k++) {
        if (face.pointIndex[k] < first || face.pointIndex[k] >= end) {
            VN_ERROR(100) << "invalid point index " << face.pointIndex[k] << " in face "
                         << index << " max=" << pointCount() << endl;
            return false;
        }
    }
    lod->setFace(index, face);
    return true;
}

unsigned int VnMesh::facesCount(unsigned int lod) const
{
    if (lod >= d->mLODs.size() || !d->mLODs[lod]) {
        VN_ERROR(100) << "NULL LOD " << lod << endl;
        return 0;
    }
    return d->mLODs[lod]->facesCount();
}

VnVector3 VnMesh::vertex(unsigned int face, unsigned int corner, unsigned int lod) const
{
    const VnMeshLOD* l = lod < d->mLODs.size() ? d->mLODs[lod] : nullptr;
    if (!l) {
        VN_ERROR() << "NULL LOD " << lod << endl;
        return VnVector3();
    }
    if (face >= l->facesCount()) {
        VN_ERROR() << "invalid face " << face << " have only " << l->facesCount() << endl;
        return VnVector3();
    }
    // A bad corner is reported and then wrapped instead of failing: 4 becomes 1.
    if (corner > 2) {
        VN_ERROR() << " vertex index must be 0..2, not " << corner << endl;
        corner = corner % 3;
    }
    const VnFace* f = l->face(face);
    if (!f) {
        VN_ERROR(100) << "NULL face " << face << endl;
        return VnVector3();
    }
    // The face's index counts from the start of the larger array, the point store's from 0. An
    // index below pointIndex() wraps to a huge number, which the store reports, returning a
    // default vector.
    return d->mPoints.vertex((unsigned int)(f->pointIndex[corner] - d->mPoints.pointIndex()));
}

VnMeshLOD* VnMesh::levelOfDetail(unsigned int lod) const
{
    if (d->mLODs.empty()) {
        VN_ERROR(100) << "NULL LOD pointer" << endl;
        return nullptr;
    }
    if (lod >= d->mLODs.size()) {
        VN_ERROR(100) << "invalid lod: " << lod << " have only "
                     << (unsigned int)d->mLODs.size() << endl;
        return nullptr;
    }
    return d->mLODs[lod];
}

unsigned int VnMesh::currentLodCount() const
{
    return (unsigned int)d->mLODs.size();
}

// Brings the mesh up to lodCount() levels, never dropping any it already holds and never aiming
// below one. Once enough levels exist, a further call does nothing.
void VnMesh::generateLOD()
{
    unsigned int n = lodCount();
    const unsigned int held = currentLodCount();
    if (held > n) {
        VN_ERROR(100) << "must at least preserve existing LODs (" << held << ")!" << endl;
        n = held;
    }
    if (n == 0) {
        VN_WARNING(100) << "must create at least one LOD" << endl;
        n = 1;
    }
    if (held >= n)
        return;
    while (d->mLODs.size() < n)
        d->mLODs.push_back(new VnMeshLOD);
    VnLODBuilder builder(this, d->mLODs[0]);
    // Starting at held keeps existing levels as they are: with 1 held and 5 wanted, levels 1 to 4
    // are built. Normals follow at once, since each level has faces of its own.
    for (unsigned int i = held; i < n; i++) {
        builder.generateLOD(i, d->mLODs[i]);
        calculateNormals(i);
    }
}

// Runs one member function on every level, skipping null entries. caller is the public method's
// name, for the log.
void VnMesh::forEachLevel(void (VnMeshLOD::*operation)(), const char* caller)
{
    for (unsigned int i = 0; i < d->mLODs.size(); i++) {
        if (!d->mLODs[i]) {
            VN_LINE_IN(vnError(100), caller) << "NULL LOD at " << i << endl;
            continue;
        }
        (d->mLODs[i]->*operation)();
    }
}

void VnMesh::addNodes()
{
    forEachLevel(&VnMeshLOD::addNodes, Q_FUNC_INFO);
}

void VnMesh::connectNodes()
{
    forEachLevel(&VnMeshLOD::connectNodes, Q_FUNC_INFO);
}

void VnMesh::createPointCache()
{
    // The bounds come from the present position of the points, 100 and 108 for 8 points at index
    // 100, so move the points before making the cache.
    const unsigned int min = (unsigned int)pointIndex();
    const unsigned int max = min + pointCount();
    for (VnMeshLOD* lod : d->mLODs) {
        if (!lod)
            continue;
        lod->createPointCache();
        lod->ensurePointCacheValid(min, max);
    }
}

// A corner's normal is the normalised sum of the normals of those faces at its point that share a
// smoothing group bit with its own face. The quick way is tried first; otherwise a list of faces
// per point is built, so each sum visits just the faces around that point. Point indices and
// smoothing groups must be set beforehand.
void VnMesh::calculateNormals(unsigned int lod)
{
    VnMeshLOD* l = lod < d->mLODs.size() ? d->mLODs[lod] : nullptr;
    if (!l) {
        VN_NULL_POINTER(lod);
        return;
    }
    const unsigned int count = l->facesCount();
    // All faces are reached by stepping from this pointer, so a level must keep them in one
    // contiguous array.
    VnFace* faces = count ? l->face(0) : nullptr;
    if (oneGroupNormals(faces, count, d->mPoints.points(), d->mPoints.pointIndex(), d->mPoints.pointCount()))
        return;
    std::vector<VnVector3> normals(count);
    // Corners are read straight from the points; one out of range takes
    // the checked way, which reports it.
    const float* points = d->mPoints.points();
    const int base = d->mPoints.pointIndex();
    const unsigned int pointTotal = d->mPoints.pointCount();
    auto corner = [&](const VnFace* f, unsigned int i, int k) {
        const unsigned int p = (unsigned int)(f->pointIndex[k] - base);
        if (points && p < pointTotal)
            return VnVector3(points + p * pointSize() + vertexPos());
        return vertex(i, (unsigned int)k, lod);
    };
    for (unsigned int i = 0; i < count; i++) {
        const VnFace* f = faces + i;
        const VnVector3 a = corner(f, i, 0);
        const VnVector3 b = corner(f, i, 1);
        const VnVector3 c = corner(f, i, 2);
        VnVector3 n = VnVector3::crossProduct(c - b, a - b);
        n.normalize();
        normals[i] = n;
    }
    // Faces by point index, ascending and each once, so the sums add in face
    // order just as a scan over all faces would. The lists are packed in one
    // array over the range of point indices the faces use.
    int lowest = 0;
    // highest below lowest marks an empty range. It stays that way if every face is in group 0,
    // and the tables below then have no points.
    int highest = -1;
    for (unsigned int i = 0; i < count; i++) {
        const VnFace* f = faces + i;
        if (f->smoothGroup == 0)
            continue;
        for (int k = 0; k < 3; k++) {
            if (highest < lowest) {
                lowest = highest = f->pointIndex[k];
            } else {
                lowest = std::min(lowest, f->pointIndex[k]);
                highest = std::max(highest, f->pointIndex[k]);
            }
        }
    }
    size_t range = highest >= lowest ? (size_t)((long long)highest - lowest) + 1 : 0;
    // Indices spread far apart (broken files) are first ranked, so that the
    // lists never need more room than the faces have corners or the mesh has
    // points. A coarse level uses few faces over all of the mesh's points:
    // that range is direct.
    std::vector<int> ranked;
    // Example: 2 faces using points 10 to 5000009 span a range of 5000000, far above 3 * 2 + 1024
    // = 1030. In a mesh of 100 points that range is ranked, leaving six slots at most.
    if (range > 3 * (size_t)count + 1024 && range > (size_t)pointTotal) {
        for (unsigned int i = 0; i < count; i++) {
            const VnFace* f = faces + i;
            if (f->smoothGroup != 0)
                ranked.insert(ranked.end(), f->pointIndex, f->pointIndex + 3);
        }
        std::sort(ranked.begin(), ranked.end());
        // lower_bound in slot() needs the list sorted, and dropping repeats makes each position a
        // dense slot number: 7, 7, 900000 leaves 7 in slot 0 and 900000 in slot 1.
        ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
        range = ranked.size();
    }
    auto slot = [&](int point) {
        if (ranked.empty())
            return (size_t)((long long)point - lowest);
        return (size_t)(std::lower_bound(ranked.begin(), ranked.end(), point) - ranked.begin());
    };
    // The faces of point p end up in facesOfPoint from start[p] up to, not including, start[p +
    // 1]. Faces (0,1,2) and (1,2,3) give the counts 1, 2, 2, 1, stored one place up; the running
    // total turns them into 0, 1, 3, 5, 6, and the lists read 0 / 0 1 / 0 1 / 1.
    std::vector<unsigned int> start(range + 1, 0);
    auto forEachPointOnce = [&](const VnFace* f, auto&& visit) {
        for (int k = 0; k < 3; k++) {
            // A face with points 4, 4, 7 visits 4 once, so its normal is not added there twice.
            // Counting and filling both go through this visitor; if they differed, the lists would
            // overrun their places.
            if ((k > 0 && f->pointIndex[k] == f->pointIndex[0]) || (k > 1 && f->pointIndex[k] == f->pointIndex[1]))
                continue;
            visit(slot(f->pointIndex[k]));
        }
    };
    for (unsigned int i = 0; i < count; i++) {
        const VnFace* f = faces + i;
        if (f->smoothGroup != 0)
            forEachPointOnce(f, [&](size_t p) { start[p + 1]++; });
    }
    for (size_t p = 0; p < range; p++)
        start[p + 1] += start[p];
    std::vector<unsigned int> facesOfPoint(range ? start[range] : 0);
    {
        // A moving copy of the starts: start itself must stay intact, as the sums below read their
        // limits from it.
        std::vector<unsigned int> fill(start.begin(), start.end() - 1);
        for (unsigned int i = 0; i < count; i++) {
            const VnFace* f = faces + i;
            if (f->smoothGroup != 0)
                forEachPointOnce(f, [&](size_t p) { facesOfPoint[fill[p]++] = i; });
        }
    }
    std::vector<int> groups(count);
    for (unsigned int i = 0; i < count; i++)
        groups[i] = faces[i].smoothGroup;
    // A point's sum depends only on the point and the asking face's group:
    // each point keeps its last sum with that group (0: none yet, since
    // faces of group 0 never ask).
    std::vector<int> sumGroup(range, 0);
    std::vector<VnVector3> sums(range);
    for (unsigned int p = 0; p < count; p++) {
        VnFace* f = faces + p;
        const int group = groups[p];
        if (group == 0) {
            f->normals[0] = f->normals[1] = f->normals[2] = normals[p];
            continue;
        }
        for (int j = 0; j < 3; j++) {
            const size_t point = slot(f->pointIndex[j]);
            // Compares the whole group, not just shared bits, because groups 1 and 3 overlap and
            // yet collect different faces. A point whose faces alternate between groups is summed
            // again at each change.
            if (sumGroup[point] != group) {
                VnVector3 sum;
                for (unsigned int k = start[point]; k < start[point + 1]; k++) {
                    const unsigned int i = facesOfPoint[k];
                    // Groups are bit masks: a face of group 3 takes in neighbours of groups 1 and
                    // 2, while those two do not take in each other.
                    if (groups[i] & group)
                        sum.add(normals[i]);
                }
                sum.normalize();
                sums[point] = sum;
                sumGroup[point] = group;
            }
            f->normals[j] = sums[point];
        }
    }
}

void VnMesh::calculateNormals()
{
    for (unsigned int i = 0; i < d->mLODs.size(); i++)
        calculateNormals(i);
}

// Picks the level for a drawing call. A number past the end falls back to the last level, so 7
// becomes 2 when there are three. Null means draw nothing; a mesh without levels or a level
// without nodes gives that silently.
VnMeshLOD* VnMesh::levelToDraw(unsigned int lod, const char* caller) const
{
    if (d->mLODs.empty())
        return nullptr;
    if (lod >= d->mLODs.size())
        lod = (unsigned int)d->mLODs.size() - 1;
    VnMeshLOD* l = d->mLODs[lod];
    if (!l) {
        VN_LINE_IN(vnError(), caller) << "NULL pointer: lod" << endl;
        return nullptr;
    }
    return l->firstNode() ? l : nullptr;
}

// glArrayElement reads the client's vertex arrays, so the caller must have enabled them and
// pointed them at the array that the face indices count in. Only normals are sent from here, each
// before its corner, since the vertex takes the normal current at that moment.
void VnMesh::renderMesh(const QColor* teamColor, unsigned int lod)
{
    VnMeshLOD* l = levelToDraw(lod, Q_FUNC_INFO);
    if (!l)
        return;
    VnMaterial::activate(d->mMaterial);
    bool pushed = false;
    // The team colour applies only to meshes without a material. The saved attributes bring the
    // previous colour back after drawing.
    if (!d->mMaterial && d->mIsTeamColor && teamColor) {
        glPushAttrib(GL_CURRENT_BIT);
        glColor3ub((GLubyte)teamColor->red(), (GLubyte)teamColor->green(), (GLubyte)teamColor->blue());
        pushed = true;
    }
    if (l->pointCache() && l->pointCacheSize() > 0) {
        if (l->type() == GL_TRIANGLE_STRIP) {
            // A strip chain: the first face gives three corners, every later
            // node the corner it adds.
            const unsigned int* cache = l->pointCache();
            const VnFace* first = l->firstNode()->face();
            glBegin(GL_TRIANGLE_STRIP);
            const int r = l->firstNode()->relevantPoint();
            // Three corner numbers packed two bits each, the first one highest: r = 6 is binary 00
            // 01 10 and gives corners 0, 1, 2.
            const int positions[3] = { (r >> 4) & 3, (r >> 2) & 3, r & 3 };
            unsigned int k = 0;
            for (int position : positions) {
                // Two bits can also hold 3, which is no corner; the normal of corner 0 stands in
                // so that the array is not overrun.
                glNormal3fv(first->normals[position < 3 ? position : 0].data());
                glArrayElement((GLint)cache[k++]);
            }
            for (VnFaceNode* node = l->firstNode()->next(); node && k < l->pointCacheSize(); node = node->next()) {
                const int p = node->relevantPoint();
                if (p < 0 || p > 2)
                    continue;
                glNormal3fv(node->face()->normals[p].data());
                glArrayElement((GLint)cache[k++]);
                renderedFaces += 1;
                renderedVertices += 1;
            }
            // The first face costs three vertices and each later node one, so a strip of 10 faces
            // counts 12 vertices where separate triangles count 30.
            renderedFaces += 1;
            renderedVertices += 3;
        } else {
            glBegin(GL_TRIANGLES);
            for (VnFaceNode* node = l->firstNode(); node; node = node->next()) {
                const VnFace* f = node->face();
                if (f->pointIndex[0] < 0 || f->pointIndex[1] < 0 || f->pointIndex[2] < 0)
                    continue; // a face the loader refused: never set
                for (int k = 0; k < 3; k++) {
                    glNormal3fv(f->normals[k].data());
                    glArrayElement(f->pointIndex[k]);
                }
                renderedFaces += 1;
                renderedVertices += 3;
            }
        }
        glEnd();
        // The last corner's normal would otherwise stay current in GL and affect whatever is drawn
        // next without a normal of its own.
        const float up[3] = { 0.0f, 0.0f, 1.0f };
        glNormal3fv(up);
    } else {
        VN_ERROR() << "no point cache!" << endl;
    }
    if (pushed)
        glPopAttrib();
    // Going back to the default also matters for display lists: if this material stayed current,
    // the next mesh using it would compile a list without any material calls.
    if (d->mMaterial)
        VnMaterial::activate(nullptr);
}

// Reads the stored points directly, so it needs no vertex arrays. A point shared by several faces
// is drawn once for each corner using it.
void VnMesh::renderVertexPoints(unsigned int lod)
{
    const VnMeshLOD* l = levelToDraw(lod, Q_FUNC_INFO);
    if (!l)
        return;
    glBegin(GL_POINTS);
    for (VnFaceNode* node = l->firstNode(); node; node = node->next()) {
        for (int k = 0; k < 3; k++) {
            const VnVector3 v = d->mPoints.vertex((unsigned int)(node->face()->pointIndex[k] - pointIndex()));
            glVertex3f(v.x(), v.y(), v.z());
        }
    }
    glEnd();
}

void VnMesh::loadDisplayLists(const QColor* teamColor, bool reload)
{
    for (VnMeshLOD* lod : d->mLODs)
        loadDisplayList(lod, teamColor, reload);
}

void VnMesh::loadDisplayList(VnMeshLOD* lod, const QColor* teamColor, bool reload)
{
    if (!lod) {
        VN_NULL_POINTER(lod);
        return;
    }
    GLuint list = lod->displayList();
    if (list != 0) {
        if (!reload) {
            VN_WARNING() << "mesh was already loaded!" << endl;
            return;
        }
        // On reload the list's number is kept and only its content replaced, so numbers fetched
        // earlier through displayList() stay usable.
        glDeleteLists(list, 1);
    } else {
        list = glGenLists(1);
        if (list == 0) {
            VN_ERROR() << "NULL display list generated" << endl;
            return;
        }
        lod->setDisplayList(list);
    }
    // GL_COMPILE only records: nothing appears on screen until the list is called.
    glNewList(list, GL_COMPILE);
    renderMesh(teamColor, 0);
    glEndList();
}

GLuint VnMesh::displayList(unsigned int lod) const
{
    if (lod >= d->mLODs.size() || !d->mLODs[lod]) {
        VN_ERROR(100) << "NULL lod " << lod << endl;
        return 0;
    }
    return d->mLODs[lod]->displayList();
}

// Null stands for no transformation. With a matrix the limits are those of the transformed points;
// the points themselves do not change. A mesh without points keeps its earlier limits.
void VnMesh::calculateMaxMin(const VnMatrix* matrix)
{
    const VnMatrix identity;
    if (!matrix)
        matrix = &identity;
    for (unsigned int i = 0; i < pointCount(); i++) {
        VnVector3 v;
        const VnVector3 in = vertex(i);
        matrix->transform(&v, &in);
        // The first point sets both ends, which is why else-if is enough below. Starting from 0
        // instead would pull in the origin: x values from 5 to 9 would give 0 to 9.
        if (i == 0) {
            d->mMinX = d->mMaxX = v.x();
            d->mMinY = d->mMaxY = v.y();
            d->mMinZ = d->mMaxZ = v.z();
            continue;
        }
        if (v.x() < d->mMinX)
            d->mMinX = v.x();
        else if (v.x() > d->mMaxX)
            d->mMaxX = v.x();
        if (v.y() < d->mMinY)
            d->mMinY = v.y();
        else if (v.y() > d->mMaxY)
            d->mMaxY = v.y();
        if (v.z() < d->mMinZ)
            d->mMinZ = v.z();
        else if (v.z() > d->mMaxZ)
            d->mMaxZ = v.z();
    }
}

float VnMesh::minX() const { return d->mMinX; }
float VnMesh::maxX() const { return d->mMaxX; }
float VnMesh::minY() const { return d->mMinY; }
float VnMesh::maxY() const { return d->mMaxY; }
float VnMesh::minZ() const { return d->mMinZ; }
float VnMesh::maxZ() const { return d->mMaxZ; }

void VnMesh::createBoundingObject()
{
    delete d->mBoundingObject;
    // Recomputes the limits from the untransformed points, so minX() and the others no longer
    // reflect a matrix passed earlier.
    calculateMaxMin(nullptr);
    d->mBoundingObject = new BoundingBox(d->mMinX, d->mMaxX, d->mMinY, d->mMaxY, d->mMinZ, d->mMaxZ);
}

BoundingObject* VnMesh::boundingObject() const
{
    return d->mBoundingObject;
}

void VnMesh::renderBoundingObject()
{
    // The box is made once and then kept; after points change, createBoundingObject() must be
    // called to renew it.
    if (!d->mBoundingObject)
        createBoundingObject();
    d->mBoundingObject->render();
}

bool VnMesh::isVisible()
{
    // No box is made here: until createBoundingObject() or renderBoundingObject() has run, the
    // mesh counts as not visible.
    if (!d->mBoundingObject)
        return false;
    // The occlusion test of this extension is missing from most drivers:
    // without it every mesh counts as visible.
    const char* extensions = (const char*)glGetString(GL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "GL_HP_occlusion_test"))
        return true;
    const GLenum occlusionTest = 0x8165;
    const GLenum occlusionResult = 0x8166;
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glEnable(occlusionTest);
    renderBoundingObject();
    // GL leaves the variable alone if it rejects the query, so the answer is then not visible.
    GLboolean result = GL_FALSE;
    glGetBooleanv(occlusionResult, &result);
    glDisable(occlusionTest);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    return result == GL_TRUE;
}
