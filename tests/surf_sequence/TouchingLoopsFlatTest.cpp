// Faces whose loops touch at a vertex, meshed through the flat interface:
// a square whose hole meets its outer loop at one vertex, a plate whose one
// loop touches itself, and a square with a slit, in any unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

constexpr int kTouchingFace = 301;

struct TouchingCase {
    const char* name;
    qorhost::ReferenceGeometry (*make)();
    double area;   // of the domain at scale 1
    int vertices;  // of the model
};

struct TouchingMesh {
    int code = -1;
    int nodes = 0;
    int elements = 0;
    int interiorNodes = 0;
    int unused = 0;            // face nodes no element names
    int repeatedIds = 0;       // node ids listed twice
    int unknown = 0;           // element corners naming no listed node
    int samePlace = 0;         // two nodes at one place
    int nonPositive = 0;       // elements of area <= 0
    double area = 0.0;
};

TouchingMesh meshTouching(const TouchingCase& c, int shape, double scale)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = shape;
    options.faceElementType = shape;
    options.mesherOption = 0;
    options.defaultFaceSize = 0.5 * scale;
    qorhost::FlatRun run(c.make().scaled(scale), options);
    TouchingMesh mesh;
    if (run.init() != 0)
        return mesh;
    mesh.code = qorMeshFaces(static_cast<int>(run.faceIds().size()), run.faceIds().data());
    mesh.nodes = qorQueryNumFaceNodes(kTouchingFace);
    mesh.elements = qorQueryNumFaceElements(kTouchingFace);
    mesh.interiorNodes = qorQueryNumFaceInteriorNodes(kTouchingFace);
    std::vector<int> ids(static_cast<size_t>(std::max(mesh.nodes, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = mesh.nodes > 0 ? qorQueryFaceNodes(kTouchingFace, ids.data(), xyz.data(), uv.data()) : 0;
    std::map<int, std::array<double, 3>> at;
    std::set<std::array<long long, 2>> places;
    const double cell = 1e-9 * scale;
    for (int i = 0; i < got; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (!at.emplace(ids[k], std::array<double, 3>{xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]}).second)
            ++mesh.repeatedIds;
        const std::array<long long, 2> key{std::llround(xyz[3 * k] / cell), std::llround(xyz[3 * k + 1] / cell)};
        if (!places.insert(key).second)
            ++mesh.samePlace;
    }
    std::vector<int> elements(static_cast<size_t>(std::max(mesh.elements, 0)) + 1), counts(elements.size()),
        rows(8 * elements.size());
    const int written =
        mesh.elements > 0 ? qorQueryFaceElements(kTouchingFace, elements.data(), counts.data(), rows.data()) : 0;
    std::set<int> used;
    for (int e = 0; e < written; ++e) {
        const int m = counts[static_cast<size_t>(e)];
        double twice = 0.0;
        for (int j = 0; j < m && j < 8; ++j) {
            const int a = rows[static_cast<size_t>(8 * e + j)];
            const int b = rows[static_cast<size_t>(8 * e + (j + 1) % m)];
            used.insert(a);
            if (at.count(a) == 0 || at.count(b) == 0) {
                ++mesh.unknown;
                continue;
            }
            twice += at[a][0] * at[b][1] - at[b][0] * at[a][1];
        }
        if (!(twice > 0.0))
            ++mesh.nonPositive;
        mesh.area += 0.5 * twice / (scale * scale);
    }
    for (const auto& [id, p] : at)
        mesh.unused += used.count(id) == 0 ? 1 : 0;
    qorEnd();
    return mesh;
}

// A mesh handed back (answer 0) covers the domain with elements of positive
// area and lists each node once, every node in an element.  A face that
// fails hands back no element and no node of its own: what it lists are at
// most the nodes of the model's vertices, one per vertex.
TEST(TouchingLoopsFlat, WhatIsHandedBackIsAWholeMeshOrNone)
{
    const TouchingCase cases[] = {
        {"hole touching the outer loop", &qorhost::ReferenceGeometry::touchingHoleSquare, 14.0, 8},
        {"loop touching itself", &qorhost::ReferenceGeometry::touchingLoopPlate, 8.0, 7},
        {"slit", &qorhost::ReferenceGeometry::slitSquare, 16.0, 6},
    };
    for (const TouchingCase& c : cases)
        for (int shape : {3, 4})
            for (double scale : {1.0, 1e-6, 1e6}) {
                SCOPED_TRACE(c.name);
                SCOPED_TRACE(shape);
                SCOPED_TRACE(scale);
                const TouchingMesh mesh = meshTouching(c, shape, scale);
                EXPECT_EQ(mesh.repeatedIds, 0);
                EXPECT_EQ(mesh.samePlace, 0);
                if (mesh.code == 0) {
                    EXPECT_GT(mesh.elements, 0);
                    EXPECT_EQ(mesh.unknown, 0);
                    EXPECT_EQ(mesh.unused, 0);
                    EXPECT_EQ(mesh.nonPositive, 0);
                    EXPECT_NEAR(mesh.area, c.area, 1e-9 * c.area);
                } else {
                    EXPECT_GT(mesh.code, 0);
                    EXPECT_EQ(mesh.elements, 0);
                    EXPECT_EQ(mesh.interiorNodes, 0);
                    EXPECT_LE(mesh.nodes, c.vertices);
                }
            }
    // The loop touching itself is meshed in triangles.
    EXPECT_EQ(meshTouching(cases[1], 3, 1.0).code, 0);
}

}  // namespace
