// Curving of second-order face meshes in the face's parameter plane: what
// is left alone, what is held, and how the inside follows a curved boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CUtilMeshFace.h"
#include "AMeshGeometry.h"
#include "CFemFactory.h"
#include "IHardPoint.h"
#include "CurvingFixture.h"
#include "IMeshEdge.h"

namespace {

bool onBoundary(const INode* n) { return curvingNodeDimension(n) < 2; }

}  // namespace

// A linear face has no element to curve: no run, nothing moves, and the
// whole-face operation does not record it; the patch operation records it.
TEST_F(CurvingFaceTest, ALinearFaceMovesNothing)
{
    IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25, 0, 0.0, 1);
    ASSERT_EQ(elementsOf(face).front()->queryOrder(), 1);
    const FaceNodeSnapshot before = snapshot(face);
    std::vector<IElement*> all;
    CurveSurfaceMeshGlobal(curved, face, all, 0);
    EXPECT_TRUE(curved.empty());
    std::vector<IElement*> elements = elementsOf(face);
    std::vector<ElementIdSet> patches(1, ElementIdSet(elements.begin(), elements.end()));
    CurveSurfaceMeshLocalPatch(curved, face, patches, 0, false);
    EXPECT_EQ(curved.count(face->queryLabel()), 1u);
    const FaceNodeSnapshot after = snapshot(face);
    EXPECT_EQ(before.uv, after.uv);
    EXPECT_EQ(before.xyz, after.xyz);
    EXPECT_EQ(channel1().find("FAILED"), std::string::npos);
}

// Boundary mid-nodes at their straight positions prescribe nothing worth a
// run: the face stays as it is and is not recorded as curved.
TEST_F(CurvingFaceTest, StraightBoundaryMidNodesGiveNoRun)
{
    IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
    ASSERT_EQ(elementsOf(face).front()->queryNumNodes(), 6);
    const FaceNodeSnapshot before = snapshot(face);
    std::vector<IElement*> all;
    CurveSurfaceMeshGlobal(curved, face, all, 0);
    EXPECT_TRUE(curved.empty());
    const FaceNodeSnapshot after = snapshot(face);
    EXPECT_EQ(before.uv, after.uv);
    EXPECT_EQ(before.xyz, after.xyz);
}

// Faces that carry a frozen mesh, have a frozen boundary edge or are
// already curved are left as they are, even with a curved boundary.
TEST_F(CurvingFaceTest, FrozenOrAlreadyCurvedFacesAreUntouched)
{
    enum Kind { kCurvedBefore, kFrozenMesh, kFrozenEdge };
    for (Kind kind : {kCurvedBefore, kFrozenMesh, kFrozenEdge}) {
        SCOPED_TRACE(kind);
        restart();
        curved.clear();
        IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
        INode* mid = boundaryMidNode(face);
        ASSERT_NE(mid, nullptr);
        double uv[2];
        ASSERT_TRUE(get2dLocation(mid, face, uv));
        setUv(mid, face, 0.9 * uv[0] + 0.05, 0.9 * uv[1] + 0.05);
        if (kind == kCurvedBefore)
            curved.insert(face->queryLabel());
        if (kind == kFrozenMesh)
            face->treatAsFrozen();
        if (kind == kFrozenEdge) {
            std::vector<IMeshEdge*> edges;
            face->getEdgeVector(edges);
            ASSERT_FALSE(edges.empty());
            edges.front()->setFrozen();
        }
        const FaceNodeSnapshot before = snapshot(face);
        std::vector<IElement*> all;
        CurveSurfaceMeshGlobal(curved, face, all, 0);
        std::vector<IElement*> elements = elementsOf(face);
        std::vector<ElementIdSet> patches(1, ElementIdSet(elements.begin(), elements.end()));
        CurveSurfaceMeshLocalPatch(curved, face, patches, 1, true);
        EXPECT_EQ(curved.size(), kind == kCurvedBefore ? 1u : 0u);
        const FaceNodeSnapshot after = snapshot(face);
        EXPECT_EQ(before.uv, after.uv);
        EXPECT_EQ(before.xyz, after.xyz);
    }
}

// One boundary mid-node pulled into the face by a tenth of the element
// size: the free nodes follow (the nearest one towards the pull), every
// node on an edge or vertex keeps its (u, v) and position, the moved nodes
// lie on the face at their new (u, v), and the face is recorded.  At every
// scale, with either strategy, through the whole-face operation.
TEST_F(CurvingFaceTest, ACurvedBoundaryMidNodePullsTheInsideAlong)
{
    struct Case {
        double scale;
        int strategy;
    } cases[] = {{1.0, 0}, {1.0, 1}, {1e-4, 0}, {1e4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " strategy " << c.strategy);
        restart();
        curved.clear();
        IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare().scaled(c.scale), 0.25 * c.scale);
        INode* mid = boundaryMidNode(face);
        ASSERT_NE(mid, nullptr);
        double uv[2];
        ASSERT_TRUE(get2dLocation(mid, face, uv));
        // Towards the middle of the face's (u, v) box.
        double lo[2] = {1e300, 1e300};
        double hi[2] = {-1e300, -1e300};
        for (const auto& [id, p] : snapshot(face).uv)
            for (int i = 0; i < 2; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        const double centre[2] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1])};
        const double length = std::hypot(centre[0] - uv[0], centre[1] - uv[1]);
        ASSERT_GT(length, 0.0);
        const double pull = 0.025 * (hi[0] - lo[0]);
        const double d[2] = {pull * (centre[0] - uv[0]) / length, pull * (centre[1] - uv[1]) / length};
        setUv(mid, face, uv[0] + d[0], uv[1] + d[1]);

        const FaceNodeSnapshot before = snapshot(face);
        std::vector<IElement*> all;
        CurveSurfaceMeshGlobal(curved, face, all, c.strategy);
        EXPECT_EQ(curved.count(face->queryLabel()), 1u);
        const FaceNodeSnapshot after = snapshot(face);

        EXPECT_EQ(largestUvMove(face, before, after, onBoundary), 0.0);
        EXPECT_EQ(largestXyzMove(face, before, after, onBoundary), 0.0);
        const double moved = largestUvMove(face, before, after, [](const INode* n) { return !onBoundary(n); });
        EXPECT_GT(moved, 0.05 * pull);
        EXPECT_LT(moved, 2.0 * pull);

        // The free node nearest to the pulled mid-node moved with the pull.
        INode* nearest = nullptr;
        double best = 1e300;
        for (INode* n : elementNodesOf(face)) {
            if (onBoundary(n))
                continue;
            const auto& p = before.uv.at(n->queryId());
            const double r = std::hypot(p[0] - uv[0], p[1] - uv[1]);
            if (r < best) {
                best = r;
                nearest = n;
            }
        }
        ASSERT_NE(nearest, nullptr);
        const auto& b = before.uv.at(nearest->queryId());
        const auto& a = after.uv.at(nearest->queryId());
        EXPECT_GT((a[0] - b[0]) * d[0] + (a[1] - b[1]) * d[1], 0.0);

        // Moved nodes sit at the face point of their new (u, v).
        for (INode* n : elementNodesOf(face)) {
            if (onBoundary(n) || before.uv.at(n->queryId()) == after.uv.at(n->queryId()))
                continue;
            const auto& p = after.uv.at(n->queryId());
            double xyz[3];
            ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, p[0], p[1], xyz), 0);
            const auto q = n->queryCoordinates();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(q[i], xyz[i], 1e-9 * c.scale);
        }
        EXPECT_EQ(channel1().find("FAILED"), std::string::npos);
    }
}

// The element list names the elements to curve: only their nodes move.
TEST_F(CurvingFaceTest, OnlyTheListedElementsTakePart)
{
    IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
    IElement* owner = nullptr;
    INode* mid = boundaryMidNode(face, &owner);
    ASSERT_NE(mid, nullptr);
    double uv[2];
    ASSERT_TRUE(get2dLocation(mid, face, uv));
    setUv(mid, face, 0.95 * uv[0] + 0.025, 0.95 * uv[1] + 0.025);
    const FaceNodeSnapshot before = snapshot(face);
    std::vector<IElement*> listed = {owner};
    CurveSurfaceMeshGlobal(curved, face, listed, 0);
    const FaceNodeSnapshot after = snapshot(face);
    std::unordered_set<int> ownNodes;
    for (INode* n : owner->queryNodeVector())
        ownNodes.insert(n->queryId());
    int movedOutside = 0;
    for (const auto& [id, p] : before.uv)
        if (ownNodes.count(id) == 0 && after.uv.at(id) != p)
            ++movedOutside;
    EXPECT_EQ(movedOutside, 0);
    EXPECT_EQ(curved.count(face->queryLabel()), 1u);
}

namespace {

// An interior node (owned by the face) that is a corner of some element,
// with that element.
INode* interiorCorner(IMeshFace* face, IElement** owner, INode* avoid = nullptr)
{
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* e : elements) {
        const auto& n = e->queryNodeVector();
        bool hasAvoided = false;
        for (INode* node : n)
            hasAvoided = hasAvoided || node == avoid;
        if (hasAvoided)
            continue;
        for (size_t k = 0; k < n.size(); k += 2)
            if (curvingNodeDimension(n[k]) == 2) {
                *owner = e;
                return n[k];
            }
    }
    return nullptr;
}

// The element with one node replaced.
void replaceNodeIn(IElement* element, INode* from, INode* to)
{
    std::vector<INode*> list(element->queryNodeVector().begin(), element->queryNodeVector().end());
    std::replace(list.begin(), list.end(), from, to);
    ASSERT_EQ(element->setNodes(static_cast<int>(list.size()), list.data()), 0);
}

}  // namespace

// Nodes held by the curving runs: anything not owned by a face, and hard
// points; a node owned by a face moves.
TEST_F(CurvingFaceTest, FixedNodesAreThoseOffTheFaceAndHardPoints)
{
    IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
    std::map<int, int> byDimension;
    for (INode* n : elementNodesOf(face)) {
        const int dimension = dimensionOf(n);
        byDimension[dimension] += 1;
        EXPECT_EQ(isFixedCurvingNode(n), dimension != 2) << dimension;
    }
    EXPECT_GT(byDimension[0], 0);
    EXPECT_GT(byDimension[1], 0);
    EXPECT_GT(byDimension[2], 0);
    EXPECT_TRUE(isFixedCurvingNode(nullptr));
    const double p[3] = {0.5, 0.5, 0.0};
    IHardPoint* hard = face->createHardPoint(77, p);
    ASSERT_NE(hard, nullptr);
    INode* hardNode = dynamic_cast<INode*>(hard);
    ASSERT_NE(hardNode, nullptr);
    EXPECT_EQ(dimensionOf(hardNode), 2);
    EXPECT_TRUE(isFixedCurvingNode(hardNode));
    INode* loose = CFemFactory::getInstance()->createNodeAtPoint(p);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(isFixedCurvingNode(loose));
}

// A dropped mid-node stands in for a missing mid-node: whether it belongs
// to the face or to nothing, it is held where it is while a curved
// boundary moves the rest of the face.
TEST_F(CurvingFaceTest, ADroppedMidNodeIsHeldAndNeverMoved)
{
    for (bool faceOwned : {false, true}) {
        SCOPED_TRACE(faceOwned ? "owned by the face" : "without owner");
        restart();
        curved.clear();
        IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
        IElement* pulledElement = nullptr;
        INode* pulled = boundaryMidNode(face, &pulledElement);
        ASSERT_NE(pulled, nullptr);
        double uv[2];
        ASSERT_TRUE(get2dLocation(pulled, face, uv));
        setUv(pulled, face, 0.9 * uv[0] + 0.05, 0.9 * uv[1] + 0.05);

        // An interior mid-node of an element beside the pulled one becomes
        // a dropped mid-node off its straight position.
        IElement* target = nullptr;
        INode* replaced = nullptr;
        for (IElement* e : elementsOf(face)) {
            if (e == pulledElement)
                continue;
            const auto& n = e->queryNodeVector();
            for (size_t k = 1; k < n.size() && replaced == nullptr; k += 2)
                if (dimensionOf(n[k]) == 2) {
                    target = e;
                    replaced = n[k];
                }
            if (replaced != nullptr)
                break;
        }
        ASSERT_NE(replaced, nullptr);
        const auto p = replaced->queryCoordinates();
        INode* dropped = faceOwned ? dynamic_cast<AMeshGeometry*>(face)->createDropMidNode(p.data())
                                   : CFemFactory::getInstance()->createDropMidNode(p.data());
        ASSERT_NE(dropped, nullptr);
        ASSERT_TRUE(dropped->isDropMidNode());
        double own[2];
        ASSERT_TRUE(get2dLocation(replaced, face, own));
        setUv(dropped, face, own[0] + 0.01, own[1] - 0.01);
        replaceNodeIn(target, replaced, dropped);

        const FaceNodeSnapshot before = snapshot(face);
        std::vector<IElement*> all;
        CurveSurfaceMeshGlobal(curved, face, all, 0);
        EXPECT_EQ(curved.count(face->queryLabel()), 1u);
        const FaceNodeSnapshot after = snapshot(face);
        EXPECT_EQ(before.uv.at(dropped->queryId()), after.uv.at(dropped->queryId()));
        EXPECT_EQ(before.xyz.at(dropped->queryId()), after.xyz.at(dropped->queryId()));
        EXPECT_GT(largestUvMove(face, before, after, [](const INode* n) { return !onBoundary(n); }), 0.0);
    }
}

// A node of the face without (u, v) ends either operation before any run:
// nothing moves and the face is not recorded; the whole-face operation says
// which node.
TEST_F(CurvingFaceTest, ANodeWithoutUvEndsTheOperation)
{
    for (bool patchwise : {false, true}) {
        SCOPED_TRACE(patchwise ? "patch by patch" : "whole face");
        restart();
        curved.clear();
        IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
        INode* pulled = boundaryMidNode(face);
        ASSERT_NE(pulled, nullptr);
        double uv[2];
        ASSERT_TRUE(get2dLocation(pulled, face, uv));
        setUv(pulled, face, 0.9 * uv[0] + 0.05, 0.9 * uv[1] + 0.05);
        IElement* owner = nullptr;
        INode* corner = interiorCorner(face, &owner);
        ASSERT_NE(corner, nullptr);
        const auto p = corner->queryCoordinates();
        INode* bare = face->createNodeAtPoint(p.data());
        ASSERT_NE(bare, nullptr);
        replaceNodeIn(owner, corner, bare);
        double none[2];
        ASSERT_FALSE(get2dLocation(bare, face, none));

        const FaceNodeSnapshot before = snapshot(face);
        if (patchwise) {
            std::vector<IElement*> elements = elementsOf(face);
            std::vector<ElementIdSet> patches(1, ElementIdSet(elements.begin(), elements.end()));
            CurveSurfaceMeshLocalPatch(curved, face, patches, 0, false);
        } else {
            std::vector<IElement*> all;
            CurveSurfaceMeshGlobal(curved, face, all, 0);
        }
        EXPECT_TRUE(curved.empty());
        const FaceNodeSnapshot after = snapshot(face);
        EXPECT_EQ(before.uv, after.uv);
        EXPECT_EQ(before.xyz, after.xyz);
        const std::string log = channel1();
        const std::string expected = "FAILED: CurveSurfaceMeshGlobal -  node " + std::to_string(bare->queryId()) +
                                     " (u,v) not found  Face ID : " + std::to_string(face->queryLabel()) + "\n";
        EXPECT_EQ(log.find(expected) != std::string::npos, !patchwise) << log;
    }
}

// Patch by patch: a patch the optimiser refuses (a node at NaN, a collapsed
// element) is reported with its index and leaves its nodes; an empty patch
// and a patch without second-order elements are passed over; the later
// patches still run and the face is recorded at the end.  An empty patch
// list records the face and moves nothing.
TEST_F(CurvingFaceTest, AFailingPatchLeavesItsNodesAndTheNextPatchRuns)
{
    IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
    std::vector<ElementIdSet> none;
    CurveSurfaceMeshLocalPatch(curved, face, none, 0, false);
    EXPECT_EQ(curved.count(face->queryLabel()), 1u);
    curved.clear();

    IElement* first = nullptr;
    INode* nan = interiorCorner(face, &first);
    ASSERT_NE(nan, nullptr);
    IElement* second = nullptr;
    INode* collapsed = interiorCorner(face, &second, nan);
    ASSERT_NE(collapsed, nullptr);
    const auto& n = second->queryNodeVector();
    INode* other = n[0] != collapsed ? n[0] : n[2];
    double target[2];
    ASSERT_TRUE(get2dLocation(other, face, target));
    setUv(collapsed, face, target[0], target[1]);
    setUv(nan, face, std::nan(""), 0.5);

    const FaceNodeSnapshot before = snapshot(face);
    std::vector<ElementIdSet> patches(4);
    patches[0].insert(first);
    patches[2].insert(second);
    patches[3].insert(nullptr);
    CurveSurfaceMeshLocalPatch(curved, face, patches, 1, true);
    EXPECT_EQ(curved.count(face->queryLabel()), 1u);
    const FaceNodeSnapshot after = snapshot(face);
    for (const auto& [id, p] : before.uv) {
        const auto& q = after.uv.at(id);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE((std::isnan(p[i]) && std::isnan(q[i])) || p[i] == q[i]) << id;
    }
    const std::string log = channel1();
    const std::string head = "FAILED: solver->RunMeshOptimiser - CurveSurfaceMeshLocalPatch Surface ID " +
                             std::to_string(face->queryLabel()) + " Patch ";
    EXPECT_NE(log.find(head + "0\n"), std::string::npos) << log;
    EXPECT_EQ(log.find(head + "1\n"), std::string::npos);
    EXPECT_NE(log.find(head + "2\n"), std::string::npos);
    EXPECT_EQ(log.find(head + "3\n"), std::string::npos);
}

// When every node of the run is held there is nothing to optimise: no run,
// nothing moves, the face is not recorded.
TEST_F(CurvingFaceTest, EveryNodeHeldGivesNoRun)
{
    IMeshFace* face = quadraticFace(qorhost::ReferenceGeometry::unitSquare(), 0.25);
    INode* pulled = boundaryMidNode(face);
    ASSERT_NE(pulled, nullptr);
    IMeshGeometry* edge = pulled->queryGeometry();
    double uv[2];
    ASSERT_TRUE(get2dLocation(pulled, face, uv));
    for (INode* n : elementNodesOf(face)) {
        double own[2];
        ASSERT_TRUE(get2dLocation(n, face, own));
        if (dimensionOf(n) == 2) {
            n->setGeometryDirect(edge);
            setUv(n, face, own[0], own[1]);
        }
    }
    setUv(pulled, face, 0.9 * uv[0] + 0.05, 0.9 * uv[1] + 0.05);
    const FaceNodeSnapshot before = snapshot(face);
    std::vector<IElement*> all;
    CurveSurfaceMeshGlobal(curved, face, all, 0);
    EXPECT_TRUE(curved.empty());
    const FaceNodeSnapshot after = snapshot(face);
    EXPECT_EQ(before.uv, after.uv);
    EXPECT_EQ(before.xyz, after.xyz);
}
