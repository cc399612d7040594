// The toolkit's surface meshes through the dispatch tables: ids as given,
// refusals, retagging, counts and handle lifetimes.
#include "PxbToolkitFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace pxbtest {
namespace {

using SurfaceMeshTables = ToolkitTest;

// Asking for the tables a second time must give the same address, so pointers taken in SetUp stay
// valid for later callers. The entries are then checked for null, since a gap would otherwise show
// up as a crash in some other test.
TEST_F(SurfaceMeshTables, TheGetterAnswersOneRecordWithEveryCalledSlot)
{
    EXPECT_EQ(tables, loader.getDispatchTableFunction()());
    ASSERT_NE(nullptr, tables->getVersion);
    // The prefix is 17 characters long including its final space, so whatever follows it may
    // change freely.
    EXPECT_EQ(0, std::strncmp("qor mesh toolkit ", tables->getVersion(), 17)) << tables->getVersion();
    // The entries have different signatures, so they are cast to one pointer type to fit in a
    // single list.
    for (const void* p : {(const void*)mesh->create, (const void*)mesh->destroy, (const void*)mesh->firstId,
                          (const void*)mesh->numIntersections, (const void*)mesh->getIntersection,
                          (const void*)mesh->orientConsistently, (const void*)mesh->commit,
                          (const void*)queries->numVertices, (const void*)queries->numEdges,
                          (const void*)queries->numFaces, (const void*)queries->maxVertexId,
                          (const void*)queries->maxEdgeId, (const void*)queries->maxFaceId,
                          (const void*)queries->getVertex, (const void*)queries->getEdge, (const void*)queries->getFace,
                          (const void*)edits->createVertex, (const void*)edits->createFeatureEdge,
                          (const void*)edits->createFace, (const void*)tables->slot2, (const void*)tables->slot3,
                          (const void*)remesher->create, (const void*)remesher->destroy,
                          (const void*)remesher->setCallback, (const void*)remesher->execute,
                          (const void*)remesher->statusReport})
        EXPECT_NE(nullptr, p);
}

// Ids are chosen by the caller and may be sparse and arrive in any order. Here vertices 7, the
// largest unsigned value and 0 are created in that order, and counts, highest ids and contents
// must reflect exactly those.
TEST_F(SurfaceMeshTables, IdsAreKeptAsGivenAndCountsFollowThem)
{
    const PxbSurfaceMeshHandle h = newMesh();
    EXPECT_EQ(0u, mesh->firstId(h));
    EXPECT_EQ(0u, queries->numVertices(h));
    // An empty mesh answers 0 as its highest id, the same as a mesh holding just vertex 0, so the
    // count is what tells them apart.
    EXPECT_EQ(0u, queries->maxVertexId(h));
    // The largest possible id is an ordinary one. Loops up to maxVertexId plus one would wrap to 0
    // on such a mesh.
    const unsigned big = std::numeric_limits<unsigned>::max();
    ASSERT_TRUE(addVertex(h, 7, 1, 2, 3, 70));
    ASSERT_TRUE(addVertex(h, big, -1e4, 1e-4, 0, 5));
    ASSERT_TRUE(addVertex(h, 0, 0, 0, 1));
    // The corners must exist first, which is why the vertices are created before the face and the
    // edge.
    ASSERT_TRUE(addFace(h, 100000, 7, big, 0, 9));
    const unsigned ends[2] = {0, 7};
    ASSERT_TRUE(edits->createFeatureEdge(h, 3, ends, 4));
    mesh->commit(h);

    EXPECT_EQ(3u, queries->numVertices(h));
    EXPECT_EQ(big, queries->maxVertexId(h));
    EXPECT_EQ(1u, queries->numFaces(h));
    EXPECT_EQ(100000u, queries->maxFaceId(h));
    EXPECT_EQ(1u, queries->numEdges(h));
    EXPECT_EQ(3u, queries->maxEdgeId(h));

    double xyz[3] = {0, 0, 0};
    unsigned tag = 0;
    ASSERT_TRUE(queries->getVertex(h, big, xyz, &tag));
    // Exact comparison is intended: coordinates are kept as doubles and must come back unchanged.
    EXPECT_EQ(-1e4, xyz[0]);
    EXPECT_EQ(1e-4, xyz[1]);
    EXPECT_EQ(5u, tag);
    EXPECT_FALSE(queries->getVertex(h, 8, xyz, &tag));
    unsigned v[3] = {0, 0, 0};
    ASSERT_TRUE(queries->getFace(h, 100000, 3, 0, v, &tag));
    // Corners come back in the order given, 7, big, 0, and not sorted by id. That order carries
    // the orientation of the face.
    EXPECT_EQ(7u, v[0]);
    EXPECT_EQ(big, v[1]);
    EXPECT_EQ(0u, v[2]);
    EXPECT_EQ(9u, tag);
    EXPECT_FALSE(queries->getFace(h, 100000, 4, 0, v, &tag));  // triangles only
    EXPECT_FALSE(queries->getFace(h, 99999, 3, 0, v, &tag));
    unsigned e[2] = {9, 9};
    ASSERT_TRUE(queries->getEdge(h, 3, e, &tag));
    EXPECT_EQ(0u, e[0]);
    EXPECT_EQ(7u, e[1]);
    EXPECT_EQ(4u, tag);
    // Outputs not given are not written.
    EXPECT_TRUE(queries->getVertex(h, 7, nullptr, nullptr));
    EXPECT_TRUE(queries->getFace(h, 100000, 3, 0, nullptr, nullptr));
}

// Each bad edit has to answer false and leave the mesh as it was. A small valid mesh is built
// first, so that each row can be wrong in its own way.
TEST_F(SurfaceMeshTables, RefusedEditsChangeNothing)
{
    const PxbSurfaceMeshHandle h = newMesh();
    ASSERT_TRUE(addVertex(h, 1, 0, 0, 0));
    ASSERT_TRUE(addVertex(h, 2, 1, 0, 0));
    ASSERT_TRUE(addVertex(h, 3, 0, 1, 0));
    ASSERT_TRUE(addFace(h, 1, 1, 2, 3));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        bool accepted;
    };
    const unsigned sameEnds[2] = {2, 2};
    const unsigned unknownEnd[2] = {2, 9};
    const unsigned unknownCorner[3] = {1, 2, 9};
    const unsigned repeatedCorner[3] = {1, 2, 1};
    const double nanPoint[3] = {0, nan, 0};
    const double infPoint[3] = {inf, 0, 0};
    // The edits run here, while the array is being filled, and the loop below only looks at their
    // answers. The counts that follow are therefore taken after every attempt.
    const Case cases[] = {
        {"vertex id in use", addVertex(h, 2, 5, 5, 5)},
        {"NaN coordinate", edits->createVertex(h, 10, nanPoint, 0)},
        {"infinite coordinate", edits->createVertex(h, 11, infPoint, 0)},
        {"null coordinates", edits->createVertex(h, 12, nullptr, 0)},
        {"edge on one vertex", edits->createFeatureEdge(h, 1, sameEnds, 0)},
        {"edge to an unknown vertex", edits->createFeatureEdge(h, 1, unknownEnd, 0)},
        {"face on an unknown vertex", edits->createFace(h, 2, unknownCorner, 1)},
        {"face naming a corner twice", edits->createFace(h, 3, repeatedCorner, 1)},
        {"new face without corners", edits->createFace(h, 4, nullptr, 1)},
        {"vertex on a destroyed-looking handle", edits->createVertex(h ^ 0xff00000000ull, 20, nanPoint, 0)},
        {"vertex on handle 0", addVertex(0, 21, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.accepted) << c.what;
    // Still the three vertices, no edge and the one face from the start, so no refused edit left
    // anything behind.
    EXPECT_EQ(3u, queries->numVertices(h));
    EXPECT_EQ(0u, queries->numEdges(h));
    EXPECT_EQ(1u, queries->numFaces(h));
    double xyz[3];
    ASSERT_TRUE(queries->getVertex(h, 2, xyz, nullptr));
    // The first row tried to put vertex 2 at 5, 5, 5. Its x must still be 1, since an id in use is
    // refused and not overwritten, unlike a face id, which is retagged.
    EXPECT_EQ(1.0, xyz[0]);
}

// For an id already in use, createFace changes the tag and ignores the corners it is given. Face 1
// of the square has corners 0, 2, 3, so offering 3, 2, 1 with tag 12 must give 0, 2, 3 with tag
// 12. Changing the corners of a face therefore cannot be done this way.
TEST_F(SurfaceMeshTables, CreateFaceOnAnExistingIdRetagsAndKeepsTheCorners)
{
    const PxbSurfaceMeshHandle h = newMesh();
    addSquare(h, 1.0, 4);
    const unsigned other[3] = {3, 2, 1};
    ASSERT_TRUE(edits->createFace(h, 1, other, 12));
    // Even without corners (a retag needs none).
    ASSERT_TRUE(edits->createFace(h, 0, nullptr, 13));
    // Retagging adds no faces.
    EXPECT_EQ(2u, queries->numFaces(h));
    unsigned v[3];
    unsigned tag = 0;
    ASSERT_TRUE(queries->getFace(h, 1, 3, 0, v, &tag));
    EXPECT_EQ(12u, tag);
    EXPECT_EQ(0u, v[0]);
    EXPECT_EQ(2u, v[1]);
    EXPECT_EQ(3u, v[2]);
    ASSERT_TRUE(queries->getFace(h, 0, 3, 0, v, &tag));
    EXPECT_EQ(13u, tag);
}

// Stores 20000 vertices under widely spaced ids and looks up each one, together with a
// neighbouring id that was never stored.
TEST_F(SurfaceMeshTables, ManyIdsInAnyOrderAreAllFound)
{
    const PxbSurfaceMeshHandle h = newMesh();
    const unsigned n = 20000;
    // A scrambled order of sparse ids.
    for (unsigned i = 0; i < n; ++i) {
        // 7919 shares no factor with 20000, so the remainder takes each value from 0 to 19999 once
        // and no id repeats. For i = 1 the id is 7919003, and for i = 3 it is 3757003, so the
        // order jumps back and forth. The largest product, 19999 times 7919, still fits in 32
        // bits.
        const unsigned id = (i * 7919u) % n * 1000u + 3u;
        ASSERT_TRUE(addVertex(h, id, i, 0, 0, i));
    }
    EXPECT_EQ(n, queries->numVertices(h));
    for (unsigned i = 0; i < n; ++i) {
        const unsigned id = (i * 7919u) % n * 1000u + 3u;
        double xyz[3];
        unsigned tag = 0;
        ASSERT_TRUE(queries->getVertex(h, id, xyz, &tag));
        // The tag holds the loop index, so this confirms that the right vertex was found and not
        // just some vertex.
        ASSERT_EQ(i, tag);
        // Every stored id ends in 003, so the next number up is always absent.
        ASSERT_FALSE(queries->getVertex(h, id + 1, xyz, &tag));
    }
    // The largest remainder is 19999, which gives 19999003 as the highest id.
    EXPECT_EQ((n - 1) * 1000u + 3u, queries->maxVertexId(h));
}

// Once destroyed, a mesh handle answers like an empty mesh: counts are 0, lookups fail and commit
// returns quietly. The mesh is created directly because the test destroys it itself.
TEST_F(SurfaceMeshTables, DestroyedOrForeignHandlesAnswerNothing)
{
    const PxbSurfaceMeshHandle h = mesh->create(nullptr);
    addSquare(h, 2.0);
    mesh->destroy(h);
    mesh->destroy(h);  // twice: ignored
    EXPECT_EQ(0u, queries->numVertices(h));
    EXPECT_EQ(0u, queries->numFaces(h));
    EXPECT_FALSE(queries->getVertex(h, 0, nullptr, nullptr));
    EXPECT_EQ(0, mesh->orientConsistently(h));
    EXPECT_EQ(0u, mesh->numIntersections(h));
    mesh->commit(h);

    // A new mesh may reuse the slot; the old handle still reaches nothing.
    const PxbSurfaceMeshHandle again = newMesh();
    // The new handle must differ from the old one even when storage is reused, otherwise a stale
    // copy would silently read and edit the new mesh.
    EXPECT_NE(h, again);
    addVertex(again, 0, 0, 0, 0);
    // The new mesh has one vertex, so a 0 here shows that the old handle does not lead to it.
    EXPECT_EQ(0u, queries->numVertices(h));
    EXPECT_EQ(1u, queries->numVertices(again));

    // A settings node is no mesh, and made-up values are nothing.
    const PxbNode root = newSettings();
    // The live settings root matters most in this list, being a valid handle of another kind.
    // Counting, adding and destroying through each value must have no effect.
    for (PxbHandle bogus : {PxbHandle(0), PxbHandle(root), PxbHandle(1), ~PxbHandle(0), PxbHandle(0x0100000100000000ull)}) {
        EXPECT_EQ(0u, queries->numVertices(bogus));
        EXPECT_FALSE(addVertex(bogus, 0, 0, 0, 0));
        mesh->destroy(bogus);
    }
    // The one vertex is still there, so none of the destroy calls or additions above reached the
    // live mesh.
    EXPECT_EQ(1u, queries->numVertices(again));
}

// Building and committing a mesh records no intersections, so the count is 0 and even index 0 is
// out of range.
TEST_F(SurfaceMeshTables, IntersectionsOfAMeshWithoutRunAreNone)
{
    const PxbSurfaceMeshHandle h = newMesh();
    addSquare(h, 1.0);
    EXPECT_EQ(0u, mesh->numIntersections(h));
    // Filled with recognisable values, so the checks below can tell that a failed call writes
    // nothing to its outputs.
    double at[3] = {7, 7, 7};
    unsigned edge = 5, face = 5;
    EXPECT_EQ(0, mesh->getIntersection(h, 0, at, &edge, &face));
    EXPECT_EQ(7.0, at[0]);
    EXPECT_EQ(5u, edge);
}

}  // namespace
}  // namespace pxbtest
