// Deriving a target face's mesh from its meshed master: the reference
// host's unit squares two apart along x (square i is face 301 + i), the
// master meshed through the flat interface, then the dependent-face mesher
// run on a record as the adaptor hands it over: boundary copy, interior
// transfer, duplication, the coordinate-system step and the node-map query.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CMeshDataQuery.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
#include "ReferenceFrozenEdges.h"
#include "ReferenceMeshAttributes.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

using D = qorhost::ReferenceFaceDependencies;

// A record of master square `from` and target square `to` whose sides pair
// in order; targetSenses gives the target's sense per side.
struct SquareRecord {
    std::vector<int32_t> masters, masterSenses, targets, targetSenses;
    QOR_TzFaceDependency record{};

    SquareRecord(int from, int to, int sides = 4, std::array<int, 4> senses = {1, 1, 1, 1})
    {
        for (int side = 0; side < sides; ++side) {
            masters.push_back(D::squareEdge(from, side));
            masterSenses.push_back(1);
            targets.push_back(D::squareEdge(to, side));
            targetSenses.push_back(senses[static_cast<size_t>(side)]);
        }
        record.iMasterFaceId = D::squareFace(from);
        record.iTargetFaceId = D::squareFace(to);
        record.iNumEdgePairs = sides;
        record.piMasterEdgeIds = masters.data();
        record.piMasterEdgeSenses = masterSenses.data();
        record.piTargetEdgeIds = targets.data();
        record.piTargetEdgeSenses = targetSenses.data();
        record.iCsysKind = 3;
    }
};

// Runs the flat interface over the squares; no test body calls qorEnd.
class SquaresRunBase : public ::testing::Test {
protected:
    void TearDown() override
    {
        qorSurfaceDependencyMesher::releaseInstance();
        if (m_bStarted)
            qorEnd();
    }

    // Installs the model and meshes the faces (the master, face 301, alone
    // unless more are given) with the given element shape (3 triangles with
    // the Delaunay mesher, 4 quadrilaterals); answers the run's code.
    int start(qorhost::ReferenceGeometry model, int shape = 3, std::vector<int> faces = {301}, int order = 1)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.faceElementOrder = order;
        for (const qorhost::ReferenceGeometry::Edge& e : model.edges())
            attributes.edgeElementOrders[e.id] = order;
        options.elementShape = shape;
        options.faceElementType = shape;
        options.mesherOption = shape == 3 ? 5 : 1;
        options.defaultFaceSize = 0.25;
        m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
        attributes.install(m_pzRun->host());
        frozen.install(m_pzRun->host());
        dependencies.install(m_pzRun->host());
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return qorMeshFaces(static_cast<int>(faces.size()), faces.data());
    }

    qorhost::ReferenceHost& host() { return m_pzRun->host(); }
    static IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }
    static IMeshEdge* edge(int id) { return CMeshGeomFactory::getInstance()->getMeshEdge(id); }

    // The mesher holding the record, its target face made first.
    static qorSurfaceDependencyMesher* mesherFor(const SquareRecord& r)
    {
        // The target loaded and flattened as a request prepares its faces.
        IMeshFace* target = face(r.record.iTargetFaceId);
        if (target->getSpaceStrategy() == nullptr) {
            target->load();
            std::vector<IMeshFace*> faces{target};
            CUtilMeshFace::qorFlattening(faces);
        }
        qorSurfaceDependencyMesher* m = qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher();
        qorSurfaceDependencyMesher::setDependencyObject(&r.record);
        return m;
    }

    static std::vector<INode*> faceNodes(IMeshFace* f)
    {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(f->queryNumNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(f->getNodes(nodes.data()), 0)));
        return nodes;
    }
    static std::vector<IElement*> elements(IMeshFace* f)
    {
        std::vector<IElement*> out;
        f->getElementVector(out);
        return out;
    }
    // The target node of every node of every master element sits at the
    // master node moved by the shift.
    static void expectMovedCopy(qorSurfaceDependencyMesher* m, IMeshFace* master, const std::array<double, 3>& shift)
    {
        int checked = 0;
        for (IElement* e : elements(master)) {
            for (INode* n : e->queryKeyNodeVector()) {
                INode* t = m->getTargetNode(n);
                ASSERT_NE(t, nullptr);
                const std::array<double, 3> p = n->queryCoordinates();
                const std::array<double, 3> q = t->queryCoordinates();
                for (int a = 0; a < 3; ++a)
                    EXPECT_NEAR(q[a], p[a] + shift[a], 1e-9);
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }

    qorhost::ReferenceFaceDependencies dependencies;
    qorhost::ReferenceMeshAttributes attributes;
    qorhost::ReferenceFrozenEdges frozen;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

// The distinct nodes of the face's edges.
std::vector<INode*> edgeNodesOf(IMeshFace* f)
{
    std::vector<IMeshEdge*> edges;
    f->getEdgeVector(edges);
    std::vector<INode*> all;
    for (IMeshEdge* e : edges) {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(e->queryNumNodes(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(e->getNodes(nodes.data()), 0)));
        all.insert(all.end(), nodes.begin(), nodes.end());
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    all.erase(std::remove(all.begin(), all.end(), nullptr), all.end());
    return all;
}

// Runs that derive the target through qorMeshFaces (no report directory:
// the meshed-face report of a target-dependent face is not built yet), and
// the mesher's steps run by hand with the report channels captured.
using DerivedSquaresRunTest = SquaresRunBase;
using DerivedSquaresTest = ReportCaptureTest<SquaresRunBase>;

bool hasFileEndingIn(const std::filesystem::path& dir, const std::string& suffix)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// Where a master point lands on square 1, two apart along x.
std::array<double, 3> shifted(const std::array<double, 3>& p)
{
    return {p[0] + 2.0, p[1], p[2]};
}

// Equal places on the unit squares; interior nodes go through the faces'
// parameter planes and back, which costs them a few digits.
bool near(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::fabs(a[0] - b[0]) < 1e-7 && std::fabs(a[1] - b[1]) < 1e-7 && std::fabs(a[2] - b[2]) < 1e-7;
}

// Whether some element of the target has key nodes at the given places, in
// that cyclic order (the request's post-processing of the face may start an
// element at another corner; the turning sense is what counts).
bool hasElementAt(IMeshFace* target, const std::vector<std::array<double, 3>>& places)
{
    std::vector<IElement*> all;
    target->getElementVector(all);
    for (IElement* e : all) {
        const std::vector<INode*> nodes = e->queryKeyNodeVector();
        const size_t k = nodes.size();
        if (k != places.size())
            continue;
        for (size_t start = 0; start < k; ++start) {
            bool same = true;
            for (size_t j = 0; j < k && same; ++j)
                same = near(nodes[(start + j) % k]->queryCoordinates(), places[j]);
            if (same)
                return true;
        }
    }
    return false;
}

// Each master element has its image, with the node order `order` gives
// (index into the master's key nodes per target position).
void expectImages(IMeshFace* master, IMeshFace* target,
                  std::array<double, 3> (*image)(const std::array<double, 3>&),
                  std::vector<size_t> (*order)(size_t))
{
    std::vector<IElement*> all;
    master->getElementVector(all);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(target->queryNumElements(), master->queryNumElements());
    for (IElement* e : all) {
        const std::vector<INode*> nodes = e->queryKeyNodeVector();
        std::vector<std::array<double, 3>> places;
        for (size_t j : order(nodes.size()))
            places.push_back(image(nodes[j]->queryCoordinates()));
        EXPECT_TRUE(hasElementAt(target, places)) << "master element " << e->queryLabel();
    }
}

std::vector<size_t> sameOrder(size_t k)
{
    std::vector<size_t> o;
    for (size_t j = 0; j < k; ++j)
        o.push_back(j);
    return o;
}
std::vector<size_t> reversedOrder(size_t k)
{
    std::vector<size_t> o;
    for (size_t j = 0; j < k; ++j)
        o.push_back(k - 1 - j);
    return o;
}

TEST_F(DerivedSquaresRunTest, TheTargetIsTheMasterMovedNodeForNode)
{
    dependencies.addSquareTarget(1, 0);
    ASSERT_EQ(start(D::separateSquares(2), 3, {301, 302}), 0);
    IMeshFace* master = face(301);
    IMeshFace* target = face(302);
    EXPECT_EQ(target->queryNumNodes(), master->queryNumNodes());
    expectImages(master, target, shifted, sameOrder);

}

// While the mesher holds the record the host reads the boundary pairs.
TEST_F(DerivedSquaresTest, TheHostReadsTheBoundaryPairs)
{
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->discretizeTargetBoundary(), 0);
    IMeshFace* master = face(301);
    // The boundary list counts the edges' interval marks, which a request
    // keeps while it runs.
    std::vector<IMeshEdge*> masterEdges;
    master->getEdgeVector(masterEdges);
    for (IMeshEdge* e : masterEdges)
        e->setIntervalMark(e->queryNumNodes() - 1);
    const int n = master->queryNumBoundaryNodes();
    ASSERT_GT(n, 4);
    std::vector<INode*> boundary(static_cast<size_t>(n), nullptr);
    ASSERT_EQ(master->getBoundaryNodes(boundary.data()), n);
    std::vector<int> masters(static_cast<size_t>(n) + 1, -7), targets(static_cast<size_t>(n) + 1, -7);
    CMeshDataQuery* query = CMeshDataQuery::getInstance();
    ASSERT_EQ(query->queryMasterTargetNodeMap(301, 302, masters.data(), targets.data()), n);
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        EXPECT_EQ(masters[k], boundary[k]->queryLabel());
        ASSERT_NE(m->getTargetNode(boundary[k]), nullptr);
        EXPECT_EQ(targets[k], m->getTargetNode(boundary[k])->queryLabel());
        EXPECT_TRUE(near(m->getTargetNode(boundary[k])->queryCoordinates(), shifted(boundary[k]->queryCoordinates())));
    }
    EXPECT_EQ(masters[static_cast<size_t>(n)], -7);
    EXPECT_EQ(query->queryMasterTargetNodeMap(302, 301, masters.data(), targets.data()), 0);
}

// The coordinate-system step over the boundary pairs: kind 3 leaves the
// nodes and writes nothing; the rectangular kind moves each target by the
// anchor pair's translation and writes the pairs.
TEST_F(DerivedSquaresTest, ATransformationWritesItsNodePairs)
{
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->discretizeTargetBoundary(), 0);
    const std::vector<INode*> boundary = edgeNodesOf(face(301));
    ASSERT_EQ(boundary.size(), 16u);
    // A target out of place shows whether the step moved it.
    INode* moved = m->getTargetNode(boundary.back());
    ASSERT_NE(moved, nullptr);
    moved->setCoordinates(9.0, 9.0, 9.0);
    EXPECT_EQ(m->transformTargetNodes(), 0);
    EXPECT_TRUE(near(moved->queryCoordinates(), {9.0, 9.0, 9.0}));
    EXPECT_FALSE(hasFileEndingIn(m_zDir, "_To_Target_FID_302.unv"));

    r.record.iCsysKind = 0;
    qorSurfaceDependencyMesher::setDependencyObject(&r.record);
    EXPECT_EQ(m->transformTargetNodes(), 0);
    for (INode* n : boundary)
        EXPECT_TRUE(near(m->getTargetNode(n)->queryCoordinates(), shifted(n->queryCoordinates())));
    EXPECT_TRUE(hasFileEndingIn(m_zDir, "Transformed_MapSegments_Master_FID_301_To_Target_FID_302.unv"));
}

// Reversed orientation: the host pairs square 0 with square 1 reflected
// across y = 1/2 (bottom with top, each pair reversed), so the master's
// elements reach the target turned over; the interior transfer turns
// (A, B, C, D) into the targets of (D, C, B, A), which runs the right way
// round on the target.
std::array<double, 3> reflected(const std::array<double, 3>& p)
{
    return {p[0] + 2.0, 1.0 - p[1], p[2]};
}

TEST_F(DerivedSquaresRunTest, ReversedOrientationTurnsTheElements)
{
    qorhost::HostFaceDependency d{D::squareFace(0), std::nullopt};
    const int across[4] = {2, 1, 0, 3};
    for (int side = 0; side < 4; ++side)
        d.edgePairs.push_back({D::squareEdge(0, side), 1, D::squareEdge(1, across[side]), -1});
    d.reverseOrientation = true;
    dependencies.targets[D::squareFace(1)] = d;
    ASSERT_EQ(start(D::separateSquares(2), 4, {301, 302}), 0);
    expectImages(face(301), face(302), reflected, reversedOrder);
    int quads = 0;
    std::vector<IElement*> all;
    face(302)->getElementVector(all);
    for (IElement* e : all)
        quads += e->queryNumKeyNodes() == 4;
    EXPECT_GT(quads, 0);
}

// Quadratic elements under reversed orientation: each mid-side node stays
// between the same two corners, at the middle of the straight side.
TEST_F(DerivedSquaresRunTest, ReversedQuadraticElementsKeepTheirMidSideNodes)
{
    qorhost::HostFaceDependency d{D::squareFace(0), std::nullopt};
    const int across[4] = {2, 1, 0, 3};
    for (int side = 0; side < 4; ++side)
        d.edgePairs.push_back({D::squareEdge(0, side), 1, D::squareEdge(1, across[side]), -1});
    d.reverseOrientation = true;
    dependencies.targets[D::squareFace(1)] = d;
    ASSERT_EQ(start(D::separateSquares(2), 3, {301, 302}, 2), 0);
    expectImages(face(301), face(302), reflected, reversedOrder);
    std::vector<IElement*> all;
    face(302)->getElementVector(all);
    ASSERT_FALSE(all.empty());
    for (IElement* e : all) {
        const ElementNodeList& list = e->queryNodeVector();
        ASSERT_EQ(list.size(), 6u);
        for (size_t i = 0; i < 3; ++i) {
            const std::array<double, 3> a = list[2 * i]->queryCoordinates();
            const std::array<double, 3> b = list[(2 * i + 2) % 6]->queryCoordinates();
            const std::array<double, 3> middle = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
            EXPECT_TRUE(near(list[2 * i + 1]->queryCoordinates(), middle)) << "element " << e->queryLabel();
        }
    }
}

// A free coincident copy with the opposite normal: square 1 lies on square
// 0 with its loop the other way round.  The reversed duplicate of the
// quadratic mesh keeps each element's first corner and each mid-side node
// between the same two corners, at the master's nodes.
TEST_F(DerivedSquaresRunTest, TheReversedQuadraticDuplicateKeepsItsMidSideNodes)
{
    qorhost::ReferenceGeometry g = D::separateSquares(1);
    const int v0 = g.addVertex(0, 0, 0);
    const int v1 = g.addVertex(1, 0, 0);
    const int v2 = g.addVertex(1, 1, 0);
    const int v3 = g.addVertex(0, 1, 0);
    const int bottom = g.addLine(v0, v1, 2);
    const int right = g.addLine(v1, v2, 2);
    const int top = g.addLine(v2, v3, 2);
    const int left = g.addLine(v3, v0, 2);
    g.addPlanarFace({{{left, -1}, {top, -1}, {right, -1}, {bottom, -1}}});
    dependencies.addSquareTarget(1, 0);
    dependencies.targets[302].duplicateMasterMesh = true;
    dependencies.targets[302].reverseOrientation = true;
    ASSERT_EQ(start(std::move(g), 3, {301, 302}, 2), 0);
    std::vector<IElement*> masters, targets;
    face(301)->getElementVector(masters);
    face(302)->getElementVector(targets);
    ASSERT_EQ(targets.size(), masters.size());
    for (IElement* e : masters) {
        const ElementNodeList& m = e->queryNodeVector();
        ASSERT_EQ(m.size(), 6u);
        // (c1, m12, c2, m23, c3, m31) becomes (c1, m31, c3, m23, c2, m12).
        const size_t order[6] = {0, 5, 4, 3, 2, 1};
        bool found = false;
        for (IElement* t : targets) {
            const ElementNodeList& n = t->queryNodeVector();
            if (n.size() != 6)
                continue;
            bool same = true;
            for (size_t j = 0; j < 6 && same; ++j)
                same = near(n[j]->queryCoordinates(), m[order[j]]->queryCoordinates()) && n[j] != m[order[j]];
            found = found || same;
        }
        EXPECT_TRUE(found) << "master element " << e->queryLabel();
    }
}

// The duplicate turns (A, B, C, D) into the targets of (A, D, C, B).
TEST_F(DerivedSquaresTest, TheReversedDuplicateKeepsTheFirstNode)
{
    ASSERT_EQ(start(D::coincidentSquares(2), 4), 0);
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    r.record.bReverseOrientation = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->DuplicateMasterMeshOntoTargetFace(), 0);
    std::vector<IElement*> made = elements(face(302));
    EXPECT_EQ(made.size(), elements(face(301)).size());
    int quads = 0;
    for (IElement* e : elements(face(301))) {
        const std::vector<INode*> a = e->queryKeyNodeVector();
        const size_t k = a.size();
        std::vector<INode*> expected;
        for (size_t j = 0; j < k; ++j)
            expected.push_back(m->getTargetNode(a[j == 0 ? 0 : k - j]));
        bool found = false;
        for (IElement* t : made)
            found = found || t->queryKeyNodeVector() == expected;
        EXPECT_TRUE(found);
        quads += k == 4;
    }
    EXPECT_GT(quads, 0);
}

TEST_F(DerivedSquaresTest, TheDuplicateCopiesNodeForNode)
{
    ASSERT_EQ(start(D::coincidentSquares(2)), 0);
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->DuplicateMasterMeshOntoTargetFace(), 0);
    EXPECT_EQ(face(302)->queryNumElements(), face(301)->queryNumElements());
    EXPECT_EQ(face(302)->queryNumNodes(), face(301)->queryNumNodes());
    expectMovedCopy(m, face(301), {0.0, 0.0, 0.0});
}

TEST_F(DerivedSquaresTest, AFrozenTargetIsNotDuplicated)
{
    dependencies.frozenFaces.insert(D::squareFace(1));
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    host().errorHandler.fatalErrors.clear();
    EXPECT_EQ(m->DuplicateMasterMeshOntoTargetFace(), 271);
    const auto& reports = host().errorHandler.fatalErrors;
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, 271);
    EXPECT_EQ(reports[0].entityId, 301);
    EXPECT_EQ(reports[0].entityKind, 1);
    EXPECT_EQ(reports[1].code, 271);
    EXPECT_EQ(reports[1].entityId, 302);
    EXPECT_EQ(face(302)->queryNumElements(), 0);
    EXPECT_EQ(face(302)->queryNumNodes(), 0);
    EXPECT_EQ(m->queryNumMappedPairs(), 0);
}

// A frozen target keeps its interior: only its boundary is paired (and,
// with the duplicate flag, placed on the master's nodes).
TEST_F(DerivedSquaresTest, AFrozenTargetGetsNoInteriorNode)
{
    dependencies.frozenFaces.insert(D::squareFace(1));
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->buildSourceTargetMaps(), 0);
    EXPECT_EQ(face(302)->queryNumNodes(), 0);
    EXPECT_EQ(face(302)->queryNumElements(), 0);
    const std::vector<INode*> boundary = edgeNodesOf(face(301));
    ASSERT_EQ(boundary.size(), 16u);
    EXPECT_EQ(m->queryNumMappedPairs(), static_cast<int>(boundary.size()));
    for (INode* n : boundary) {
        INode* t = m->getTargetNode(n);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(near(t->queryCoordinates(), n->queryCoordinates()));
    }
}

TEST_F(DerivedSquaresTest, VertexNodesMappedOntoThemselvesGiveNoAnchor)
{
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    r.record.iCsysKind = 0;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    for (int side = 0; side < 4; ++side) {
        INode* node = edge(D::squareEdge(0, side))->queryStartVertex()->queryNode();
        ASSERT_NE(node, nullptr);
        m->addNodePair(node, node);
    }
    EXPECT_EQ(m->transformTargetNodes(), 1);
    r.record.iCsysKind = 3;
    qorSurfaceDependencyMesher::setDependencyObject(&r.record);
    EXPECT_EQ(m->transformTargetNodes(), 0);
}

TEST_F(DerivedSquaresTest, ATargetEdgeTheRecordDoesNotPairIsReported)
{
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1, 3);  // the left side is not paired
    qorSurfaceDependencyMesher* m = mesherFor(r);
    host().errorHandler.fatalErrors.clear();
    EXPECT_EQ(m->discretizeTargetBoundary(), 271);
    ASSERT_EQ(host().errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].code, 271);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].entityKind, 3);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].entityId, D::squareEdge(1, 3));
    EXPECT_NE(channel1().find("qorSurfaceDependencyMesher::queryMasterEdge"), std::string::npos);
}

// Square 1's bottom runs from (3, 0) to (2, 0), against its master's.
TEST_F(DerivedSquaresTest, AReversedPairMirrorsTheEdgeParameters)
{
    qorhost::ReferenceGeometry g;
    for (int i = 0; i < 2; ++i) {
        const double x = 2.0 * i;
        const int v0 = g.addVertex(x, 0, 0);
        const int v1 = g.addVertex(x + 1, 0, 0);
        const int v2 = g.addVertex(x + 1, 1, 0);
        const int v3 = g.addVertex(x, 1, 0);
        const int bottom = i == 0 ? g.addLine(v0, v1, 2) : g.addLine(v1, v0, 2);
        const int right = g.addLine(v1, v2, 2);
        const int top = g.addLine(v2, v3, 2);
        const int left = g.addLine(v3, v0, 2);
        g.addPlanarFace({{{bottom, i == 0 ? 1 : -1}, {right, 1}, {top, 1}, {left, 1}}});
    }
    ASSERT_EQ(start(std::move(g)), 0);
    SquareRecord r(0, 1, 4, {-1, 1, 1, 1});
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->discretizeTargetBoundary(), 0);
    std::vector<INode*> own;
    edge(D::squareEdge(0, 0))->queryOwnNodes(own);
    ASSERT_EQ(own.size(), 3u);
    int quarter = 0;
    for (INode* n : own) {
        INode* t = m->getTargetNode(n);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->queryThirdSize(), 1.0 - n->queryThirdSize(), 1e-12);
        EXPECT_NEAR(t->queryCoordinates()[0], n->queryCoordinates()[0] + 2.0, 1e-9);
        if (std::fabs(n->queryThirdSize() - 0.25) < 1e-9) {
            EXPECT_NEAR(t->queryThirdSize(), 0.75, 1e-12);
            ++quarter;
        }
    }
    EXPECT_EQ(quarter, 1);
    // The first master interior node lands next to the target edge's end.
    std::vector<INode*> targetOwn;
    edge(D::squareEdge(1, 0))->queryOwnNodes(targetOwn);
    EXPECT_EQ(targetOwn.size(), 3u);
}

// Square 1's bottom (2, 0) to (3, 0) frozen by the host with `segments`
// segments; its master edge has four.
void freezeTargetBottom(qorhost::ReferenceMeshAttributes& attributes, qorhost::ReferenceFrozenEdges& frozen,
                        int segments)
{
    const int id = D::squareEdge(1, 0);
    attributes.frozenEdges.insert(id);
    qorhost::HostFrozenEdge e;
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        e.nodeIds.push_back(9001 + i);
        e.xyz.push_back({2.0 + t, 0.0, 0.0});
        e.parameters.push_back(t);
    }
    frozen.edges[id] = e;
}

TEST_F(DerivedSquaresTest, AFrozenTargetEdgeOfAnotherCountEmptiesTheMaps)
{
    freezeTargetBottom(attributes, frozen, 3);
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    qorSurfaceDependencyMesher* m = mesherFor(r);
    IMeshEdge* bottom = edge(D::squareEdge(1, 0));
    bottom->loadFrozenData();
    ASSERT_TRUE(bottom->isFrozenDataLoaded());
    const std::vector<INode*> some = edgeNodesOf(face(301));
    m->addNodePair(some[0], some[1]);
    host().errorHandler.fatalErrors.clear();
    EXPECT_EQ(m->discretizeTargetBoundary(), 271);
    EXPECT_EQ(m->queryNumMappedPairs(), 0);
    ASSERT_FALSE(host().errorHandler.fatalErrors.empty());
    EXPECT_EQ(host().errorHandler.fatalErrors[0].code, 271);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].entityKind, 3);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].entityId, D::squareEdge(1, 0));
    EXPECT_NE(channel1().find(" Source edge ID : 201 Target Edge ID : 205 number node mismatch - Element Order = 1"),
              std::string::npos);
}

TEST_F(DerivedSquaresTest, TheDuplicateStopsAtAFrozenTargetEdgeOneNodeShort)
{
    freezeTargetBottom(attributes, frozen, 3);
    ASSERT_EQ(start(D::separateSquares(2)), 0);
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    edge(D::squareEdge(1, 0))->loadFrozenData();
    host().errorHandler.fatalErrors.clear();
    EXPECT_EQ(m->DuplicateMasterMeshOntoTargetFace(), 111);
    ASSERT_EQ(host().errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].code, 111);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].entityId, 302);
    EXPECT_EQ(host().errorHandler.fatalErrors[0].entityKind, 1);
    EXPECT_EQ(face(302)->queryNumElements(), 0);
    EXPECT_NE(channel1().find("MapFrozenEdgeNodesToTarget failure : iNumFromInternalNodes 3 !=  iNumToInternalNodes 2\n "
                              "Target Edge 205 (Master Edge 201)"),
              std::string::npos);
}

// A quadratic master edge (square 2's bottom, five own nodes) against a
// meshed linear target edge (square 3's bottom, two interior nodes): the
// target gets a mid-side node at the middle of each of its three segments,
// and the five own nodes pair in order.
TEST_F(DerivedSquaresTest, ALinearTargetEdgeGetsTheQuadraticMastersMidSideNodes)
{
    const int masterId = D::squareEdge(2, 0);
    const int targetId = D::squareEdge(3, 0);
    const struct {
        int id, segments, order;
        double x;
    } frozenSides[2] = {{masterId, 6, 2, 4.0}, {targetId, 3, 1, 6.0}};
    for (const auto& side : frozenSides) {
        attributes.frozenEdges.insert(side.id);
        attributes.edgeElementOrders[side.id] = side.order;
        qorhost::HostFrozenEdge e;
        e.order = side.order;
        for (int i = 0; i <= side.segments; ++i) {
            const double t = static_cast<double>(i) / side.segments;
            e.nodeIds.push_back(9000 + 10 * side.order + i);
            e.xyz.push_back({side.x + t, 0.0, 0.0});
            e.parameters.push_back(t);
        }
        frozen.edges[side.id] = e;
    }
    ASSERT_EQ(start(D::separateSquares(4)), 0);
    face(303);
    face(304);
    IMeshEdge* master = edge(masterId);
    IMeshEdge* target = edge(targetId);
    master->loadFrozenData();
    target->loadFrozenData();
    std::vector<INode*> own;
    master->queryOwnNodes(own);
    ASSERT_EQ(own.size(), 5u);
    qorSurfaceDependencyMesher* m = qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher();
    ASSERT_EQ(m->mapFrozenEdgeNodes(master, target, false), 0);
    std::vector<INode*> made;
    target->queryOwnNodes(made);
    ASSERT_EQ(made.size(), 5u);
    std::sort(made.begin(), made.end(),
              [](INode* a, INode* b) { return a->queryCoordinates()[0] < b->queryCoordinates()[0]; });
    const double expected[5] = {6.0 + 1.0 / 6.0, 6.0 + 1.0 / 3.0, 6.5, 6.0 + 2.0 / 3.0, 6.0 + 5.0 / 6.0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(made[i]->queryCoordinates()[0], expected[i], 1e-9) << i;
    std::sort(own.begin(), own.end(),
              [](INode* a, INode* b) { return a->queryCoordinates()[0] < b->queryCoordinates()[0]; });
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m->getTargetNode(own[i]), made[i]) << i;
    EXPECT_EQ(m->queryNumMappedPairs(), 7);  // with the two end pairs
}

}  // namespace
