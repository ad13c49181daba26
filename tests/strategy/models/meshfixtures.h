/*
 * Turns small point and face tables into heap-allocated VnMesh objects that the caller owns. The
 * grid and box makers only fill the tables; makeMesh does the building for both, and corner values
 * index the point table from 0. Indices are not checked here, so a new table has to keep them in
 * range itself.
 */
#pragma once
// Meshes built by hand from point and face tables, for the model tests.
#include "vnmesh.h"
#include "vnmeshlod.h"

#include <initializer_list>
#include <memory>
#include <vector>

struct FaceSpec {
    int a, b, c;
    // Rows that give only three corners, such as the box's, land in group 0.
    int smoothGroup = 0;
};

inline std::unique_ptr<VnMesh> makeMesh(const std::vector<VnVector3>& points, const std::vector<FaceSpec>& faces,
                                        const char* name = "mesh")
{
    auto mesh = std::make_unique<VnMesh>((unsigned int)faces.size(), QString::fromLatin1(name));
    mesh->allocatePoints((unsigned int)points.size());
    for (unsigned int i = 0; i < points.size(); i++)
        mesh->setVertex(i, points[i]);
    for (unsigned int i = 0; i < faces.size(); i++) {
        VnFace f;
        f.pointIndex[0] = faces[i].a;
        f.pointIndex[1] = faces[i].b;
        f.pointIndex[2] = faces[i].c;
        f.smoothGroup = faces[i].smoothGroup;
        mesh->setFace((int)i, f);
    }
    return mesh;
}

// An n x n grid of unit quads in the z = 0 plane: (n+1)^2 points, 2 n^2 faces.
inline std::unique_ptr<VnMesh> makeGridMesh(int n, float wave = 0.0f)
{
    std::vector<VnVector3> points;
    std::vector<FaceSpec> faces;
    // Row by row, so point (x, y) has index y * (n + 1) + x. The wave factor runs from 0 to 4.
    for (int y = 0; y <= n; y++) {
        for (int x = 0; x <= n; x++)
            points.emplace_back((float)x, (float)y, wave * (float)((x * 7 + y * 3) % 5));
    }
    for (int y = 0; y < n; y++) {
        for (int x = 0; x < n; x++) {
            const int a = y * (n + 1) + x;
            // Both triangles share the diagonal from a to a + n + 2. With n = 6, x = 2, y = 1: a =
            // 9, giving { 9, 10, 17 } and { 9, 17, 16 }.
            faces.push_back({ a, a + 1, a + n + 2, 1 });
            faces.push_back({ a, a + n + 2, a + n + 1, 1 });
        }
    }
    return makeMesh(points, faces, "grid");
}

// A closed box: 8 points, 12 faces.
inline std::unique_ptr<VnMesh> makeBoxMesh()
{
    const std::vector<VnVector3> points = {
        { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 1 }, { 0, 1, 1 },
    };
    // Corners run counter-clockwise seen from outside, two faces per side.
    const std::vector<FaceSpec> faces = {
        { 0, 2, 1 }, { 0, 3, 2 }, { 4, 5, 6 }, { 4, 6, 7 }, { 0, 1, 5 }, { 0, 5, 4 },
        { 1, 2, 6 }, { 1, 6, 5 }, { 2, 3, 7 }, { 2, 7, 6 }, { 3, 0, 4 }, { 3, 4, 7 },
    };
    return makeMesh(points, faces, "box");
}
