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
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceFaceDependencies.h"
#include "ReferenceFlatRun.h"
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

    // Installs the model and meshes the master, face 301, with the given
    // element shape (3 triangles with the Delaunay mesher, 4 quadrilaterals).
    void start(qorhost::ReferenceGeometry model, int shape = 3)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = shape;
        options.faceElementType = shape;
        options.mesherOption = shape == 3 ? 5 : 1;
        options.defaultFaceSize = 0.25;
        m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
        dependencies.install(m_pzRun->host());
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
        int master = 301;
        ASSERT_EQ(qorMeshFaces(1, &master), 0);
        ASSERT_TRUE(face(301)->isMeshed());
    }

    qorhost::ReferenceHost& host() { return m_pzRun->host(); }
    static IMeshFace* face(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }
    static IMeshEdge* edge(int id) { return CMeshGeomFactory::getInstance()->getMeshEdge(id); }

    // The mesher holding the record, its target face made first.
    static qorSurfaceDependencyMesher* mesherFor(const SquareRecord& r)
    {
        face(r.record.iTargetFaceId);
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
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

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

TEST_F(DerivedSquaresTest, TheTargetIsTheMasterMovedNodeForNode)
{
    start(D::separateSquares(2));
    SquareRecord r(0, 1);
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->buildSourceTargetMaps(), 0);
    IMeshFace* master = face(301);
    IMeshFace* target = face(302);
    EXPECT_EQ(target->queryNumElements(), master->queryNumElements());
    EXPECT_EQ(target->queryNumNodes(), master->queryNumNodes());
    expectMovedCopy(m, master, {2.0, 0.0, 0.0});
    // Kind 3: nothing moved through a coordinate system, no debug file.
    EXPECT_FALSE(hasFileEndingIn(m_zDir, "_To_Target_FID_302.unv"));

    // While the mesher holds the record the host reads the boundary pairs.
    const int n = master->queryNumBoundaryNodes();
    ASSERT_GT(n, 4);
    std::vector<int> masters(static_cast<size_t>(n) + 1, -7), targets(static_cast<size_t>(n) + 1, -7);
    CMeshDataQuery* query = CMeshDataQuery::getInstance();
    ASSERT_EQ(query->queryMasterTargetNodeMap(301, 302, masters.data(), targets.data()), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_GT(masters[static_cast<size_t>(i)], 0);
        EXPECT_GT(targets[static_cast<size_t>(i)], 0);
        EXPECT_NE(masters[static_cast<size_t>(i)], targets[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(query->queryMasterTargetNodeMap(302, 301, masters.data(), targets.data()), 0);
}

TEST_F(DerivedSquaresTest, WithTheDuplicateFlagTargetsTakeTheMasterPositions)
{
    start(D::separateSquares(2));
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->buildSourceTargetMaps(), 0);
    expectMovedCopy(m, face(301), {0.0, 0.0, 0.0});
}

TEST_F(DerivedSquaresTest, ATransformationWritesItsNodePairs)
{
    start(D::separateSquares(2));
    SquareRecord r(0, 1);
    r.record.iCsysKind = 0;  // rectangular: the anchor pair's translation
    r.record.zCsys.adAxes[0] = r.record.zCsys.adAxes[4] = r.record.zCsys.adAxes[8] = 1.0;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->buildSourceTargetMaps(), 0);
    expectMovedCopy(m, face(301), {2.0, 0.0, 0.0});
    EXPECT_TRUE(hasFileEndingIn(m_zDir, "Transformed_MapSegments_Master_FID_301_To_Target_FID_302.unv"));
}

TEST_F(DerivedSquaresTest, VertexNodesMappedOntoThemselvesGiveNoAnchor)
{
    start(D::separateSquares(2));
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
    start(D::separateSquares(2));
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
    start(std::move(g));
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
    // The whole derivation over the reversed pair.
    qorSurfaceDependencyMesher::releaseInstance();
    m = mesherFor(r);
    face(302)->deleteMesh(true);
    for (int side = 0; side < 4; ++side)
        edge(D::squareEdge(1, side))->deleteNodes(true), edge(D::squareEdge(1, side))->setFrozenDataLoaded(false);
    ASSERT_EQ(m->buildSourceTargetMaps(), 0);
    expectMovedCopy(m, face(301), {2.0, 0.0, 0.0});
}

TEST_F(DerivedSquaresTest, AFrozenTargetIsNotDuplicated)
{
    dependencies.frozenFaces.insert(D::squareFace(1));
    start(D::separateSquares(2));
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

TEST_F(DerivedSquaresTest, TheDuplicateCopiesNodeForNode)
{
    start(D::separateSquares(2));
    SquareRecord r(0, 1);
    r.record.bDuplicateMesh = true;
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->DuplicateMasterMeshOntoTargetFace(), 0);
    EXPECT_EQ(face(302)->queryNumElements(), face(301)->queryNumElements());
    expectMovedCopy(m, face(301), {0.0, 0.0, 0.0});
}

// Reversed orientation: the interior transfer turns (A, B, C, D) into the
// targets of (D, C, B, A), the duplicate into those of (A, D, C, B).
TEST_F(DerivedSquaresTest, ReversedOrientationTurnsTheNodeOrder)
{
    start(D::separateSquares(3), 4);
    for (bool duplicate : {false, true}) {
        SCOPED_TRACE(duplicate);
        SquareRecord r(0, duplicate ? 2 : 1);
        r.record.bReverseOrientation = true;
        r.record.bDuplicateMesh = duplicate;
        qorSurfaceDependencyMesher* m = mesherFor(r);
        ASSERT_EQ(duplicate ? m->DuplicateMasterMeshOntoTargetFace() : m->buildSourceTargetMaps(), 0);
        std::vector<IElement*> made = elements(face(r.record.iTargetFaceId));
        int quads = 0;
        for (IElement* e : elements(face(301))) {
            const std::vector<INode*> a = e->queryKeyNodeVector();
            const size_t k = a.size();
            std::vector<INode*> expected(k, nullptr);
            for (size_t j = 0; j < k; ++j)
                expected[j] = m->getTargetNode(a[duplicate ? (j == 0 ? 0 : k - j) : k - 1 - j]);
            bool found = false;
            for (IElement* t : made)
                if (t->queryKeyNodeVector() == expected)
                    found = true;
            EXPECT_TRUE(found);
            quads += k == 4;
        }
        EXPECT_GT(quads, 0);
        qorSurfaceDependencyMesher::releaseInstance();
    }
}

TEST_F(DerivedSquaresTest, AMasterNodeOutsideEveryTriangleIsStillPlaced)
{
    start(D::separateSquares(2));
    SquareRecord r(0, 1);
    qorSurfaceDependencyMesher* m = mesherFor(r);
    ASSERT_EQ(m->discretizeTargetBoundary(), 0);
    ASSERT_EQ(m->meshTargetTriangleMap(), 0);
    ASSERT_EQ(m->createMasterFaceTriangleMap(), 0);
    std::vector<INode*> interior = faceNodes(face(301));
    ASSERT_FALSE(interior.empty());
    const std::array<double, 3> kept = interior[0]->queryCoordinates();
    interior[0]->setCoordinates(-0.2, 0.5, 0.0);
    EXPECT_EQ(m->mapMasterNodes(), 0);
    interior[0]->setCoordinates(kept.data());
    EXPECT_NE(m->getTargetNode(interior[0]), nullptr);
    const std::string log = channel1();
    EXPECT_NE(log.find("did not fall into any triangle of the master triangle map -  Key Corner Node "),
              std::string::npos);
    EXPECT_EQ(static_cast<int>(faceNodes(face(302)).size()), static_cast<int>(interior.size()));
}

}  // namespace
