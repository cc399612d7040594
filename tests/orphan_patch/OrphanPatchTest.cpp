// The orphan element patch as the element factory makes it from a host's
// mesh: the stored input, the settings derived at construction, the id
// translations, the anchor points and the preparation of the virtual faces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "AOrphanElementPatch.h"
#include "CAppWorkSpace.h"
#include "CFemFactory.h"
#include "IEdge.h"
#include "IFace.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceOrphanPatches.h"
#include "SM_alloc.h"

namespace {

using qorhost::ReferenceOrphanPatch;

// Builds a patch through the factory the way a host would, handing over raw pointers into the
// host's vectors and the addresses of its four id maps. With withMaps false all four maps are
// passed as null, which is how the tests reach a patch that cannot translate ids. The returned
// pointer owns the patch, so a test that registers it elsewhere has to release it first.
std::unique_ptr<AOrphanElementPatch> makePatch(ReferenceOrphanPatch& host, bool withMaps = true)
{
    const QOR_TzBoundaryFrozenElementEdgeData frozen = host.frozenEdges();
    return std::unique_ptr<AOrphanElementPatch>(CFemFactory::getInstance()->createOrphanElementPatch(
        host.patchId, host.numElements(), host.elementIds.data(), host.nodesPerElement.data(),
        host.connectivity.data(), host.numNodes(), host.nodeIds.data(), host.xyz.data(),
        withMaps ? &host.nodeIndex : nullptr, withMaps ? &host.nodeId : nullptr,
        withMaps ? &host.elementIndex : nullptr, withMaps ? &host.elementId : nullptr, host.definition,
        host.holeData, frozen));
}

// Reads back id, mode, nodes and elements in the order the host gave them. The mode starts at 0
// and changes only through setMode here, not through the construction input.
TEST(OrphanPatch, KeepsTheInputMeshAsGiven)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::twoTriangles();
    auto patch = makePatch(host);
    ASSERT_NE(patch, nullptr);
    EXPECT_EQ(patch->queryId(), 8);
    EXPECT_EQ(patch->queryMode(), 0);
    patch->setMode(2);
    EXPECT_EQ(patch->queryMode(), 2);

    ASSERT_EQ(patch->queryNumNodes(), 4);
    std::vector<int> ids(4);
    std::vector<double> xyz(12);
    EXPECT_EQ(patch->queryNodes(ids.data(), xyz.data()), 4);
    EXPECT_EQ(ids, host.nodeIds);
    EXPECT_EQ(xyz, host.xyz);

    ASSERT_EQ(patch->queryNumElements(), 2);
    // Connectivity takes four slots per element whatever its node count, so two triangles need 8
    // entries, not 6.
    std::vector<int> elementIds(2), counts(2), connectivity(8);
    EXPECT_EQ(patch->queryElements(elementIds.data(), counts.data(), connectivity.data()), 2);
    EXPECT_EQ(elementIds, (std::vector<int>{21, 22}));
    EXPECT_EQ(counts, (std::vector<int>{3, 3}));
    // The fourth entry of a triangle's row is what the host passed.
    EXPECT_EQ(connectivity, (std::vector<int>{1, 2, 3, 99, 1, 3, 4, 99}));
}

// Element size from the size factor, and the hole distance from the layer
// count, at construction.
TEST(OrphanPatch, DerivesSizesAtConstruction)
{
    // Each triangle of the split unit square has sides 1, 1 and sqrt(2), so its mean is about
    // 1.138. The shared diagonal counts once in each triangle; counting it once for the whole
    // patch would give (4 + sqrt(2)) / 5, about 1.083, and fail the last case.
    const double triangleMean = (2.0 + std::sqrt(2.0)) / 3.0;
    // Each case gives the size, factor, layer count and distance as input, then the expected size
    // and distance. A nonzero factor replaces the size by factor times mean edge length, and a
    // distance of 0 becomes layers times size. The order matters: in the fourth case the distance
    // is 2 * 0.5 = 1.0 from the derived size, where the given size would yield 2 * 0.2 = 0.4.
    struct Case {
        const char* name;
        bool triangles;
        double size, factor;
        int layers;
        double distance;
        double expectSize, expectDistance;
    } cases[] = {
        {"factor 0.5 on the unit quad", false, 0.2, 0.5, 0, 0.0, 0.5, 0.0},
        {"no factor keeps the size", false, 0.2, 0.0, 0, 0.0, 0.2, 0.0},
        {"2 layers, distance 0, size 0.5", false, 0.5, 0.0, 2, 0.0, 0.5, 1.0},
        {"layers follow the derived size", false, 0.2, 0.5, 2, 0.0, 0.5, 1.0},
        {"a given distance stays", false, 0.5, 0.0, 2, 0.3, 0.5, 0.3},
        {"factor 1 on two triangles", true, 0.2, 1.0, 3, 0.0, triangleMean, 3.0 * triangleMean},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReferenceOrphanPatch host =
            c.triangles ? ReferenceOrphanPatch::twoTriangles() : ReferenceOrphanPatch::unitSquareQuad();
        host.definition.dElementSize = c.size;
        host.definition.dSizeFactor = c.factor;
        // The second count, 5, takes no part in the derivation and has to come back unchanged in
        // every case.
        host.holeData = {c.layers, 5, c.distance};
        auto patch = makePatch(host);
        ASSERT_NE(patch, nullptr);
        QOR_TzLocalRemeshMeshDefinition definition{};
        patch->queryRemeshDefinition(definition);
        EXPECT_DOUBLE_EQ(definition.dElementSize, c.expectSize);
        EXPECT_DOUBLE_EQ(definition.dSizeFactor, c.factor);
        EXPECT_EQ(definition.iElementShape, host.definition.iElementShape);
        QOR_TzLocalMappedHoleData hole{};
        patch->queryHoleData(hole);
        EXPECT_EQ(hole.iFirstCount, c.layers);
        EXPECT_EQ(hole.iSecondCount, 5);
        EXPECT_DOUBLE_EQ(hole.dSize, c.expectDistance);
    }
}

// The mean is all or nothing: without an index map, with one element node missing from it, or with
// no elements, the result is 0 and not an average over what can be resolved.
TEST(OrphanPatch, MeanEdgeLengthNeedsEveryNodeInTheIndexMap)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    EXPECT_DOUBLE_EQ(makePatch(host)->computeMeanElementEdgeLength(), 1.0);

    // The factor is applied even when the mean is 0, so the size read back below is 0.5 * 0 = 0
    // and the size given in the definition is not kept.
    host.definition.dSizeFactor = 0.5;
    auto withoutMaps = makePatch(host, false);
    EXPECT_DOUBLE_EQ(withoutMaps->computeMeanElementEdgeLength(), 0.0);
    QOR_TzLocalRemeshMeshDefinition definition{};
    withoutMaps->queryRemeshDefinition(definition);
    EXPECT_DOUBLE_EQ(definition.dElementSize, 0.0);

    // Only the map entry goes; node 3 stays in the node list. The lookup therefore runs through
    // the map and does not fall back on searching the ids.
    host.nodeIndex.erase(3);
    EXPECT_DOUBLE_EQ(makePatch(host)->computeMeanElementEdgeLength(), 0.0);

    // Nodes and maps stay filled here, so the 0 comes from the empty element list alone and not
    // from a failed lookup.
    ReferenceOrphanPatch empty = ReferenceOrphanPatch::unitSquareQuad();
    empty.elementIds.clear();
    empty.nodesPerElement.clear();
    empty.connectivity.clear();
    EXPECT_DOUBLE_EQ(makePatch(empty)->computeMeanElementEdgeLength(), 0.0);
}

// Local positions count from 1: position 2 holds host id 20, and host id 40 sits at position 4.
// Either direction answers -1 for a value its map does not hold.
TEST(OrphanPatch, TranslatesIdsThroughTheGivenMaps)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::twoTriangles();
    // Host ids that differ from their positions.
    host.nodeIds = {10, 20, 30, 40};
    host.buildIdMaps();
    auto patch = makePatch(host);
    EXPECT_EQ(patch->queryHostNodeId(2), 20);
    EXPECT_EQ(patch->queryLocalNodeIndex(40), 4);
    EXPECT_EQ(patch->queryHostNodeId(-1), -1);
    EXPECT_EQ(patch->queryHostNodeId(9), -1);
    EXPECT_EQ(patch->queryLocalNodeIndex(-10), -1);
    // 2 is a valid position but no host id, so a lookup that mixed up the two directions would
    // return something other than -1.
    EXPECT_EQ(patch->queryLocalNodeIndex(2), -1);

    auto withoutMaps = makePatch(host, false);
    EXPECT_EQ(withoutMaps->queryHostNodeId(1), -1);
    EXPECT_EQ(withoutMaps->queryLocalNodeIndex(10), -1);
}

TEST(OrphanPatch, CopiesTheFrozenBoundaryEdges)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    host.frozenPairs = {1, 2, 2, 3};
    auto patch = makePatch(host);
    host.frozenPairs.assign(4, 0);  // the patch holds its own copy

    int pairs[4] = {0, 0, 0, 0};
    // The caller supplies the pair array through the record and must size it at two ints per edge;
    // the query fills it and sets the edge count.
    QOR_TzBoundaryFrozenElementEdgeData record{0, 0, pairs};
    patch->queryBoundaryFrozenEdges(record);
    EXPECT_EQ(record.iNumEdges, 2);
    EXPECT_EQ(record.piNodePairs, pairs);
    EXPECT_EQ(std::vector<int>(pairs, pairs + 4), (std::vector<int>{1, 2, 2, 3}));

    ReferenceOrphanPatch none = ReferenceOrphanPatch::unitSquareQuad();
    auto plain = makePatch(none);
    // Starts with a nonzero count and a valid pointer to show that a patch without frozen edges
    // resets both, so the caller's array pointer is gone from the record after the call.
    QOR_TzBoundaryFrozenElementEdgeData empty{7, 7, pairs};
    plain->queryBoundaryFrozenEdges(empty);
    EXPECT_EQ(empty.iNumEdges, 0);
    EXPECT_EQ(empty.piNodePairs, nullptr);
}

// addFaces appends and does not merge duplicates: {1, 2} followed by {2} reads back as three
// entries.
TEST(OrphanPatch, KeepsTheFaceListAsAdded)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    auto patch = makePatch(host);
    EXPECT_EQ(patch->queryNumFaces(), 0);
    const int first[] = {1, 2};
    const int second[] = {2};
    patch->addFaces(2, first);
    patch->addFaces(1, second);
    std::vector<int> faces(3);
    EXPECT_EQ(patch->queryFaces(faces.data()), 3);
    EXPECT_EQ(faces, (std::vector<int>{1, 2, 2}));
    // No mesh face is registered under these ids.
    IMeshFace* meshFaces[3] = {};
    EXPECT_EQ(patch->queryMeshFaces(meshFaces), 0);
    // Nothing to prepare without faces.
    auto bare = makePatch(host);
    // A return of 0 does not mean that the providers exist. With an empty face list prepare
    // succeeds and both stay null, so callers have to check the pointers.
    EXPECT_EQ(bare->prepare(), 0);
    EXPECT_EQ(bare->queryEdgeSupportProvider(), nullptr);
    EXPECT_EQ(bare->queryFaceSupportProvider(), nullptr);
}

// The second record for point 5 names another edge, position and parameter, and none of them may
// show up in the answer.
TEST(OrphanPatch, EdgeAnchorRecordsKeepTheFirstEntry)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    auto patch = makePatch(host);
    const double p[3] = {0.5, 0.0, 0.0};
    const double q[3] = {9.0, 9.0, 9.0};
    patch->addEdgeAnchorPoint(5, 201, p, 0.5);
    patch->addEdgeAnchorPoint(5, 202, q, 0.25);

    int edge = 0;
    double xyz[3] = {0.0, 0.0, 0.0}, t = 0.0;
    EXPECT_TRUE(patch->queryEdgeAnchorPoint(5, &edge, xyz, &t));
    EXPECT_EQ(edge, 201);
    EXPECT_DOUBLE_EQ(xyz[0], 0.5);
    EXPECT_DOUBLE_EQ(t, 0.5);
    // Each output pointer may be null, which turns the query into a plain test of whether the
    // point has been placed.
    EXPECT_TRUE(patch->queryEdgeAnchorPoint(5, nullptr, nullptr, nullptr));
    // The marker value shows that a miss leaves the caller's variable untouched, so only the
    // return value tells whether the output is valid.
    edge = -3;
    EXPECT_FALSE(patch->queryEdgeAnchorPoint(6, &edge, xyz, &t));
    EXPECT_EQ(edge, -3);
}

// Per-edge anchor queries walk the anchor list in order and count only the
// points placed on the asked edge.
TEST(OrphanPatch, ReportsTheAnchorPointsOfAnEdge)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    auto patch = makePatch(host);
    int ids[] = {31, 32, 33, 34};
    double xyz[] = {0.2, 0.0, 0.0, 1.0, 0.5, 0.0, 0.7, 0.0, 0.0, 0.5, 0.5, 0.0};
    patch->setAnchorPoints({4, ids, xyz});
    // Placed out of list order; 34 is not placed at all.
    patch->addEdgeAnchorPoint(33, 201, &xyz[6], 0.7);
    patch->addEdgeAnchorPoint(32, 202, &xyz[3], 0.5);
    patch->addEdgeAnchorPoint(31, 201, &xyz[0], 0.2);

    EXPECT_EQ(patch->queryNumEdgeAnchorPoints(201), 2);
    EXPECT_EQ(patch->queryNumEdgeAnchorPoints(202), 1);
    EXPECT_EQ(patch->queryNumEdgeAnchorPoints(203), 0);

    // The query appends at the running count and advances it. Starting from 1, points 31 and 33 go
    // to slots 1 and 2, slot 0 keeps its -1, and the count ends at 3. Coordinates follow the same
    // offset, so outXYZ[6] is the x of slot 2. The return value is a status of 0, not the number
    // of points.
    int count = 1;  // the caller's running count
    int outIds[3] = {-1, -1, -1};
    double outXYZ[9] = {};
    double outT[3] = {-1.0, -1.0, -1.0};
    EXPECT_EQ(patch->queryEdgeAnchorPoints(201, count, outIds, outXYZ, outT), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(outIds, outIds + 3), (std::vector<int>{-1, 31, 33}));
    EXPECT_DOUBLE_EQ(outT[1], 0.2);
    EXPECT_DOUBLE_EQ(outT[2], 0.7);
    EXPECT_DOUBLE_EQ(outXYZ[6], 0.7);

    // With no point on the edge the count stays as it was, and the null coordinate and parameter
    // arrays are not written.
    int none = 2;
    EXPECT_EQ(patch->queryEdgeAnchorPoints(203, none, outIds, nullptr, nullptr), 0);
    EXPECT_EQ(none, 2);
}

TEST(OrphanPatch, HandsOutItsOwnCopyOfTheAnchorPoints)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    auto patch = makePatch(host);
    int ids[] = {1, 2};
    double xyz[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    patch->setAnchorPoints({2, ids, xyz});
    ids[0] = 77;  // the patch took a copy

    // The record's old arrays are given back to the allocator.
    OrphanPatchAnchorPoints out;
    // The arrays must come from SM_alloc because the query frees them before it stores its own;
    // memory from new or the stack would break that.
    out.iCount = 1;
    out.piIds = static_cast<int*>(SM_alloc(sizeof(int)));
    out.pdXYZ = static_cast<double*>(SM_alloc(3 * sizeof(double)));
    patch->queryAnchorPoints(out);
    ASSERT_EQ(out.iCount, 2);
    EXPECT_EQ(std::vector<int>(out.piIds, out.piIds + 2), (std::vector<int>{1, 2}));
    EXPECT_EQ(std::vector<double>(out.pdXYZ, out.pdXYZ + 6), std::vector<double>(xyz, xyz + 6));

    // Clearing the list makes the next query hand out null arrays. That query also gives back the
    // arrays from the first one, so the test has nothing left to free.
    patch->setAnchorPoints({0, nullptr, nullptr});
    patch->queryAnchorPoints(out);
    EXPECT_EQ(out.iCount, 0);
    EXPECT_EQ(out.piIds, nullptr);
    EXPECT_EQ(out.pdXYZ, nullptr);
}

TEST(OrphanPatch, FactoryHandsOutAnUnfiledPatch)
{
    ReferenceOrphanPatch host = ReferenceOrphanPatch::unitSquareQuad();
    auto patch = makePatch(host);
    ASSERT_NE(patch, nullptr);
    EXPECT_TRUE(!CFeWorkSpace::hasInstance() || CFeWorkSpace::getInstance()->findOrphanElementPatch(7) == nullptr);
    // Registered, the mesh database owns and deletes it.
    EXPECT_EQ(CFeWorkSpace::getInstance()->addOrphanElementPatch(7, patch.get()), 0);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findOrphanElementPatch(7), patch.get());
    // Release comes after the comparison above, since get() is null from then on, and before
    // deleteInstance, which deletes the patch. Without it the unique_ptr would delete the same
    // patch a second time.
    patch.release();
    CFeWorkSpace::deleteInstance();
}

// Preparation over the reference host, whose faces stand in for the
// virtual faces of the partitioned patch.
class OrphanPatchPrepare : public ReferenceHostTestBase {
protected:
    // Keeps the geometry in the fixture as well as installing it, because edgeThrough later looks
    // up edge end points in the model. It has to run before prepare, which makes its faces from
    // the installed host.
    void use(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
    }

    // Passes on the points gathered so far, so every anchor call must come first; the patch copies
    // them, and later additions to the vectors do not reach it.
    std::unique_ptr<AOrphanElementPatch> patchWithAnchors(ReferenceOrphanPatch& orphan)
    {
        auto patch = makePatch(orphan);
        patch->setAnchorPoints({static_cast<int>(m_aiAnchorIds.size()), m_aiAnchorIds.data(), m_adAnchorXYZ.data()});
        return patch;
    }

    void anchor(int id, double x, double y)
    {
        m_aiAnchorIds.push_back(id);
        m_adAnchorXYZ.insert(m_adAnchorXYZ.end(), {x, y, 0.0});
    }

    // The host id of the edge of face 301 that runs through (x, y).
    int edgeThrough(double x, double y)
    {
        // The face exists in the workspace only once prepare has made it, so this helper must not
        // be called earlier.
        IFace* face = CAppWorkSpace::getInstance()->findFace(301);
        std::vector<IEdge*> edges(static_cast<size_t>(face->queryNumEdges()));
        face->queryEdges(edges.data());
        for (IEdge* edge : edges) {
            const auto& e = *model.edge(edge->queryAppId());
            const auto& a = e.points.front();
            const auto& b = e.points.back();
            // Twice the signed area of the triangle from the edge's ends to the point, which is 0
            // when the three are collinear. For (0.5, 0) the bottom edge gives 0 and the right
            // edge a magnitude of 0.5. The test is against the whole line, not the segment, and a
            // corner matches two edges, of which the first wins.
            const double cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            if (std::fabs(cross) < 1e-12)
                return edge->queryAppId();
        }
        return -1;
    }

    // Runs parallel to the coordinates below: entry i owns the three values from 3 * i on.
    std::vector<int> m_aiAnchorIds;
    std::vector<double> m_adAnchorXYZ;
};

TEST_F(OrphanPatchPrepare, MakesTheGeometryFacesOfTheFaceList)
{
    use(qorhost::ReferenceOrphanPatch::twoTriangleFaces());
    ReferenceOrphanPatch orphan = ReferenceOrphanPatch::twoTriangles();
    auto patch = makePatch(orphan);
    const int faces[] = {301, 302};
    patch->addFaces(2, faces);
    // Checks that the face is absent beforehand, so finding it later proves that prepare made it.
    ASSERT_EQ(CAppWorkSpace::getInstance()->findFace(301), nullptr);
    patch->prepare();
    for (int id : faces) {
        IFace* face = CAppWorkSpace::getInstance()->findFace(id);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->queryOrphanPatchId(), 8);
    }
    // The edge provider is made over the patch before it is loaded.
    EXPECT_NE(patch->queryEdgeSupportProvider(), nullptr);
}

// Anchor points land on the edge they lie on, strictly inside it; the face
// is found by its host id even though its workspace id differs.
TEST_F(OrphanPatchPrepare, PlacesAnchorPointsOnTheSingleFacesEdges)
{
    use(qorhost::ReferenceGeometry::unitSquare());
    ReferenceOrphanPatch orphan = ReferenceOrphanPatch::unitSquareQuad();  // element size 0.2
    anchor(1, 0.5, 0.004);     // near the bottom edge, inside the projection tolerance 0.01
    anchor(2, 1.0, 0.25);      // on the right edge
    anchor(3, 0.0, 0.0);       // a corner: an edge end
    anchor(4, 0.5, 0.5);       // the middle of the face
    anchor(5, 0.3, 0.02);      // beyond the projection tolerance
    anchor(6, 1e-9, 0.0);      // within 2^-23 of an edge end
    auto patch = patchWithAnchors(orphan);
    const int face = 301;
    patch->addFaces(1, &face);
    patch->prepare();
    ASSERT_NE(CAppWorkSpace::getInstance()->findFace(301), nullptr);
    // Guards the premise of the test: if both ids were 301, a lookup by the wrong one would pass
    // unnoticed.
    ASSERT_NE(CAppWorkSpace::getInstance()->findFace(301)->queryId(), 301);

    int edge = 0;
    double xyz[3], t = 0.0;
    ASSERT_TRUE(patch->queryEdgeAnchorPoint(1, &edge, xyz, &t));
    EXPECT_EQ(edge, edgeThrough(0.5, 0.0));
    // The parameter belongs to the projected point, so the offset of 0.004 does not shift it from
    // 0.5, while the stored position keeps that offset.
    EXPECT_NEAR(t, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(xyz[1], 0.004);  // the given position, not the projection
    ASSERT_TRUE(patch->queryEdgeAnchorPoint(2, &edge, xyz, &t));
    EXPECT_EQ(edge, edgeThrough(1.0, 0.5));
    EXPECT_NEAR(t, 0.25, 1e-12);
    for (int unplaced : {3, 4, 5, 6})
        EXPECT_FALSE(patch->queryEdgeAnchorPoint(unplaced, nullptr, nullptr, nullptr)) << unplaced;
    // Points 3, 5 and 6 also lie on or close to the bottom edge, yet only point 1 counts.
    EXPECT_EQ(patch->queryNumEdgeAnchorPoints(edgeThrough(0.5, 0.0)), 1);
}

// Anchor points are placed only when the patch has a single face. The point (0.5, 0) lies inside
// the bottom edge and would be placed on a one-face patch; here both faces are still made but no
// record is written.
TEST_F(OrphanPatchPrepare, PlacesNoAnchorPointsOnAPatchOfTwoFaces)
{
    use(qorhost::ReferenceOrphanPatch::twoTriangleFaces());
    ReferenceOrphanPatch orphan = ReferenceOrphanPatch::twoTriangles();
    anchor(1, 0.5, 0.0);
    auto patch = patchWithAnchors(orphan);
    const int faces[] = {301, 302};
    patch->addFaces(2, faces);
    patch->prepare();
    EXPECT_NE(CAppWorkSpace::getInstance()->findFace(302), nullptr);
    EXPECT_FALSE(patch->queryEdgeAnchorPoint(1, nullptr, nullptr, nullptr));
}

}  // namespace
