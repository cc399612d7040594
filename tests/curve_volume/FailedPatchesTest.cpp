// Patches around the elements that fail the Jacobian check: the region of
// elements at their corner nodes, split into parts connected through element
// faces (solids) or element edges (shells).
#include "CurveVolumeFixture.h"

#include "IElementEdge.h"
#include "IElementFace.h"

namespace curve_volume_test {
namespace {

class FailedPatchesTest : public CurveVolumeTest {
protected:
    // Every element of the list that shares a corner with `failed`.
    static std::set<int> cornerRegion(const Lattice& l, size_t failed)
    {
        std::set<int> ids;
        const auto& f = l.tetCorners[failed];
        for (size_t t = 0; t < l.tets.size(); ++t)
            for (INode* n : l.tetCorners[t])
                if (std::find(f.begin(), f.end(), n) != f.end()) {
                    ids.insert(l.tets[t]->queryId());
                    break;
                }
        return ids;
    }
};

TEST_F(FailedPatchesTest, NoFailingElementGivesNoPatches)
{
    qorElementOrder order;
    checkOn(order, true);
    EXPECT_TRUE(order.buildFailedElementPatches({}).empty());
    Lattice l = lattice(2, 1, 1);
    EXPECT_TRUE(order.buildFailedElementPatches(l.tets).empty());
    EXPECT_GT(verdicts, 0);
    // Nothing failed: no element faces were made.
    for (IElement* tet : l.tets)
        EXPECT_EQ(tet->queryNumElementFaces(), 0);
}

// Failing tetrahedra at both ends of a row of five cubes give two patches,
// each the tetrahedra at the failing one's corners, whether the nodes know
// their elements (element faces made with the elements) or the list is
// scanned; the patch of the lower element id comes first.
TEST_F(FailedPatchesTest, FailingElementsFarApartGiveOnePatchEach)
{
    for (const bool facesWithElements : {false, true}) {
        SCOPED_TRACE(facesWithElements ? "adjacency" : "scan");
        restart();
        failingCentroids.clear();
        if (facesWithElements)
            qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
        Lattice l = lattice(5, 1, 1);
        ASSERT_EQ(l.tets.size(), 30u);
        const size_t first = 2;
        const size_t last = 27;
        failingCentroids = {l.centroidOf(last), l.centroidOf(first)};
        qorElementOrder order;
        checkOn(order, true);
        // The list in reverse: the patches still follow the element ids.
        std::vector<IElement*> list(l.tets.rbegin(), l.tets.rend());
        const std::vector<ElementIdSet> patches = order.buildFailedElementPatches(list);
        ASSERT_EQ(patches.size(), 2u);
        EXPECT_EQ(idsOf(patches[0]), cornerRegion(l, first));
        EXPECT_EQ(idsOf(patches[1]), cornerRegion(l, last));
        EXPECT_EQ(patches[0].count(l.tets[first]), 1u);
        // The region's solids have their element faces now.
        for (IElement* tet : patches[1])
            EXPECT_EQ(tet->queryNumElementFaces(), 4);
        EXPECT_EQ(qorVolumeMesherOptions::getInstance()->isElementFaceSwitchOn(), facesWithElements);
    }
}

// Two failing tetrahedra whose corner regions touch make one patch.
TEST_F(FailedPatchesTest, NeighbouringFailuresShareOnePatch)
{
    Lattice l = lattice(2, 1, 1);
    failingCentroids = {l.centroidOf(0), l.centroidOf(11)};
    qorElementOrder order;
    checkOn(order, true);
    const std::vector<ElementIdSet> patches = order.buildFailedElementPatches(l.tets);
    ASSERT_EQ(patches.size(), 1u);
    std::set<int> expected = cornerRegion(l, 0);
    const std::set<int> other = cornerRegion(l, 11);
    expected.insert(other.begin(), other.end());
    EXPECT_EQ(idsOf(patches[0]), expected);
}

// The neighbours through the nodes' elements stay inside the given ids.
TEST_F(FailedPatchesTest, AdjacencyKeepsToTheGivenElements)
{
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    Lattice l = lattice(2, 1, 1);
    ElementIdSet failed{l.tets[0]};
    std::unordered_set<int32_t> ids;
    for (IElement* tet : l.tets)
        ids.insert(tet->queryId());
    const ElementIdSet all = qorElementOrder::addNodeNeighboursByAdjacency(failed, ids);
    const ElementIdSet scanned = qorElementOrder::addNodeNeighboursByScan(failed, l.tets);
    EXPECT_EQ(idsOf(all), idsOf(scanned));
    EXPECT_EQ(all.count(l.tets[0]), 1u);

    IElement* dropped = *std::next(all.begin(), 1);
    ids.erase(dropped->queryId());
    const ElementIdSet fewer = qorElementOrder::addNodeNeighboursByAdjacency(failed, ids);
    EXPECT_EQ(fewer.size(), all.size() - 1);
    EXPECT_EQ(fewer.count(dropped), 0u);
    EXPECT_TRUE(qorElementOrder::addNodeNeighboursByScan(ElementIdSet{}, l.tets).empty());
}

// Solids connect through element faces only, shells through element edges
// only: a shared edge or a shared corner does not join two patches.
TEST_F(FailedPatchesTest, PatchesConnectThroughFacesOfSolidsAndEdgesOfShells)
{
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    IMeshGeometry* v = volumeGeometry();
    INode* a = nodeAt({1, 1, 1}, v);
    INode* b = nodeAt({1.5, 1, 1}, v);
    INode* c = nodeAt({1, 1.5, 1}, v);
    INode* d = nodeAt({1, 1, 1.5}, v);
    INode* e = nodeAt({1.2, 0.6, 0.7}, v);
    INode* f = nodeAt({0.6, 1.2, 0.7}, v);
    INode* g = nodeAt({1.3, 1.3, 0.5}, v);
    INode* t1[4] = {a, b, c, d};
    INode* t2[4] = {a, c, b, g};  // shares the face a b c
    INode* t3[4] = {a, b, e, f};  // shares only the edge a b with t1
    IElement* s1 = fem->createTetra(t1);
    IElement* s2 = fem->createTetra(t2);
    IElement* s3 = fem->createTetra(t3);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    ASSERT_NE(s3, nullptr);
    std::vector<ElementIdSet> solids = qorElementOrder::splitSolidElementsIntoPatches(ElementIdSet{s3, s2, s1});
    ASSERT_EQ(solids.size(), 2u);
    EXPECT_EQ(solids[0], (ElementIdSet{s1, s2}));
    EXPECT_EQ(solids[1], (ElementIdSet{s3}));

    IMeshGeometry* onFace = faceGeometry();
    INode* p[6] = {nodeAt({0, 0, 0}, onFace), nodeAt({1, 0, 0}, onFace), nodeAt({0, 1, 0}, onFace),
                   nodeAt({1, 1, 0}, onFace), nodeAt({2, 1, 0}, onFace), nodeAt({2, 2, 0}, onFace)};
    INode* r1[3] = {p[0], p[1], p[2]};
    INode* r2[3] = {p[1], p[3], p[2]};  // shares the edge p1 p2
    INode* r3[3] = {p[3], p[4], p[5]};  // shares only the corner p3
    IElement* q1 = fem->createTria(r1);
    IElement* q2 = fem->createTria(r2);
    IElement* q3 = fem->createTria(r3);
    const std::vector<ElementIdSet> shells = qorElementOrder::splitShellElementsIntoPatches(ElementIdSet{q3, q1, q2});
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[0], (ElementIdSet{q1, q2}));
    EXPECT_EQ(shells[1], (ElementIdSet{q3}));
    EXPECT_TRUE(qorElementOrder::splitSolidElementsIntoPatches(ElementIdSet{}).empty());
}

// Failing triangles of a second-order strip: shell patches, no element
// faces of solids made.
TEST_F(FailedPatchesTest, FailingShellsGiveShellPatches)
{
    IMeshGeometry* onFace = faceGeometry();
    const int quads = 6;
    std::vector<INode*> row[2];
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i <= quads; ++i)
            row[j].push_back(nodeAt({0.25 * i, 0.25 * j, 0}, onFace));
    std::vector<IElement*> triangles;
    std::vector<P3> centroids;
    auto tri6 = [&](INode* x, INode* y, INode* z) {
        INode* corners[3] = {x, y, z};
        IElement* t = fem->createTria(corners);
        P3 c{0, 0, 0};
        INode* nodes[6];
        for (int k = 0; k < 3; ++k) {
            const P3 pa = at(corners[k]), pb = at(corners[(k + 1) % 3]);
            nodes[2 * k] = corners[k];
            nodes[2 * k + 1] = nodeAt({0.5 * (pa[0] + pb[0]), 0.5 * (pa[1] + pb[1]), 0}, onFace);
            for (int i = 0; i < 3; ++i)
                c[static_cast<size_t>(i)] += pa[static_cast<size_t>(i)] / 3.0;
        }
        t->setOrder(2);
        t->setNodes(6, nodes);
        triangles.push_back(t);
        centroids.push_back(c);
    };
    for (int i = 0; i < quads; ++i) {
        tri6(row[0][i], row[0][i + 1], row[1][i + 1]);
        tri6(row[0][i], row[1][i + 1], row[1][i]);
    }
    failingCentroids = {centroids[0], centroids[11]};
    qorElementOrder order;
    checkOn(order, true);
    const std::vector<ElementIdSet> patches = order.buildFailedElementPatches(triangles);
    ASSERT_EQ(patches.size(), 2u);
    // Quadrilaterals 0 and 1, and 4 and 5 (the corners' neighbours).
    EXPECT_EQ(patches[0], (ElementIdSet{triangles[0], triangles[1], triangles[2], triangles[3]}));
    EXPECT_EQ(patches[1], (ElementIdSet{triangles[8], triangles[9], triangles[10], triangles[11]}));
}

}  // namespace
}  // namespace curve_volume_test
