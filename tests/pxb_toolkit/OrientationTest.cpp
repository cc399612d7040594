// orientConsistently: one orientation per connected component, the majority
// kept, the number of faces turned answered.
#include "PxbToolkitFixture.h"

#include <map>
#include <utility>

namespace pxbtest {
namespace {

using Orientation = ToolkitTest;

// Every edge shared by exactly two faces is run in opposite directions.
void expectConsistent(const PxbSurfaceMeshQueries* q, PxbSurfaceMeshHandle h, unsigned maxFaceId)
{
    std::map<std::pair<unsigned, unsigned>, int> directed;
    std::map<std::pair<unsigned, unsigned>, int> undirected;
    for (unsigned f = 0; f <= maxFaceId; ++f) {
        unsigned v[3];
        if (!q->getFace(h, f, 3, 0, v, nullptr))
            continue;
        for (int k = 0; k < 3; ++k) {
            const unsigned a = v[k], b = v[(k + 1) % 3];
            ++directed[{a, b}];
            ++undirected[{std::min(a, b), std::max(a, b)}];
        }
    }
    for (const auto& [edge, count] : undirected) {
        if (count != 2)
            continue;
        EXPECT_EQ(1, directed[edge]) << edge.first << "-" << edge.second;
    }
}

// A strip of `n` triangles over vertices 0..n+1 in the plane, every face
// oriented the same way; faces listed in `flipped` are entered reversed.
void addStrip(ToolkitTest& t, PxbSurfaceMeshHandle h, unsigned n, std::initializer_list<unsigned> flipped,
              unsigned firstVertex = 0, unsigned firstFace = 0, double z = 0)
{
    for (unsigned i = 0; i < n + 2; ++i)
        t.addVertex(h, firstVertex + i, i / 2, i % 2, z);
    for (unsigned f = 0; f < n; ++f) {
        unsigned a = firstVertex + f, b = firstVertex + f + 1, c = firstVertex + f + 2;
        if (f % 2 == 1)
            std::swap(b, c);
        bool flip = false;
        for (unsigned x : flipped)
            flip = flip || x == f;
        if (flip)
            std::swap(b, c);
        t.addFace(h, firstFace + f, a, b, c);
    }
}

TEST_F(Orientation, FacesTurnedAndWhichOrientationStays)
{
    struct Case {
        const char* what;
        unsigned faces;
        std::initializer_list<unsigned> flipped;
        int turned;
        bool firstFaceKept;
    };
    const Case cases[] = {
        {"already consistent", 5, {}, 0, true},
        {"one face of five reversed", 5, {3}, 1, true},
        {"the first face of five reversed", 5, {0}, 1, false},
        {"three of five reversed: the majority stays", 5, {1, 2, 4}, 2, false},
        {"two of four reversed: a tie keeps the first face", 4, {2, 3}, 2, true},
        {"a single face", 1, {}, 0, true},
    };
    for (const Case& c : cases) {
        const PxbSurfaceMeshHandle h = newMesh();
        addStrip(*this, h, c.faces, c.flipped);
        mesh->commit(h);
        const auto before = faceCorners(h, 0);
        EXPECT_EQ(c.turned, mesh->orientConsistently(h)) << c.what;
        expectConsistent(queries, h, c.faces - 1);
        EXPECT_EQ(c.firstFaceKept, faceCorners(h, 0) == before) << c.what;
        // A second call finds nothing to do.
        EXPECT_EQ(0, mesh->orientConsistently(h)) << c.what;
    }
}

TEST_F(Orientation, ComponentsAreOrientedOnTheirOwn)
{
    const PxbSurfaceMeshHandle h = newMesh();
    // Component A: three faces, one reversed.  Component B (apart): three
    // faces, two reversed.
    addStrip(*this, h, 3, {1}, 0, 0, 0.0);
    addStrip(*this, h, 3, {0, 2}, 100, 10, 5.0);
    mesh->commit(h);
    EXPECT_EQ(2, mesh->orientConsistently(h));
    expectConsistent(queries, h, 12);
}

TEST_F(Orientation, AClosedBoxEnteredWithMixedOrientationsBecomesConsistent)
{
    const PxbSurfaceMeshHandle h = newMesh();
    for (unsigned i = 0; i < 8; ++i)
        addVertex(h, i, i & 1, (i >> 1) & 1, (i >> 2) & 1);
    // Outward triangles of the unit cube; faces 2, 5 and 9 entered reversed.
    const unsigned tri[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                 {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (unsigned f = 0; f < 12; ++f) {
        const bool flip = f == 2 || f == 5 || f == 9;
        addFace(h, f, tri[f][0], flip ? tri[f][2] : tri[f][1], flip ? tri[f][1] : tri[f][2]);
    }
    mesh->commit(h);
    EXPECT_EQ(3, mesh->orientConsistently(h));
    expectConsistent(queries, h, 11);
    for (unsigned f = 0; f < 12; ++f) {
        const auto v = faceCorners(h, f);
        EXPECT_EQ((std::array<unsigned, 3>{tri[f][0], tri[f][1], tri[f][2]}), v) << f;
    }
}

TEST_F(Orientation, ANonManifoldEdgeDoesNotJoinItsFaces)
{
    const PxbSurfaceMeshHandle h = newMesh();
    // Three fins on the edge 0-1, orientations arbitrary: no fin is turned
    // because of another.
    addVertex(h, 0, 0, 0, 0);
    addVertex(h, 1, 1, 0, 0);
    addVertex(h, 2, 0.5, 1, 0);
    addVertex(h, 3, 0.5, -1, 0);
    addVertex(h, 4, 0.5, 0, 1);
    addFace(h, 0, 0, 1, 2);
    addFace(h, 1, 0, 1, 3);
    addFace(h, 2, 1, 0, 4);
    mesh->commit(h);
    EXPECT_EQ(0, mesh->orientConsistently(h));
}

TEST_F(Orientation, AnEmptyMeshTurnsNothing)
{
    const PxbSurfaceMeshHandle h = newMesh();
    EXPECT_EQ(0, mesh->orientConsistently(h));
}

}  // namespace
}  // namespace pxbtest
