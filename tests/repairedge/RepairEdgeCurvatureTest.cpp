// A repair edge's surface curvature at its two points, the mesh edge's pass
// over the repair edge's own points, on the reference cylinder side (radius
// 1) with the face loaded under curvature sizing; and the answers a repair
// edge, a sub-edge and a virtual edge give for pairing, sections and face
// constraints.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshRepairEdge.h"
#include "CMeshSubEdge.h"
#include "CMeshVirtualEdge.h"
#include "IMeshVertex.h"
#include "MeshGeometryTestBase.h"
#include "PolyContainerEigen.h"
#include "TriangleMapDoubles.h"
#include "qor/qor_driver.h"
#include "qorOptionCache.h"

namespace {

// A map that locates no point and does not pass over unlocated ones.
struct BlindTriangleMap : EmptyTriangleMap {
    void SetTargetSize(double) override {}
    bool queryModeFlag() override { return false; }
};

class RepairEdgeCurvatureTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        host.meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
        host.meshOptions.on_querySizeControlOption = [] { return 2; };
        qorOptionCache::resetAll();
    }
    void TearDown() override
    {
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        MeshGeometryTestBase::TearDown();
    }

    TYX::PolyContainer::EigenPolyContainerAccess container;
};

TEST_F(RepairEdgeCurvatureTest, ValuesAtTheTwoPointsAreThoseOfTheMeshEdgeOverTheSamePoints)
{
    qorhost::ReferenceGeometry g = qorhost::ReferenceGeometry::cylinderSide();
    g.withholdParameters = false;
    use(std::move(g));
    // The seam runs from the bottom vertex to the top vertex.
    const int seamId = model.faces()[0].loops[0].edges[1];
    IMeshEdge* seam = factory().getMeshEdge(seamId);
    ASSERT_NE(seam, nullptr);
    IMeshVertex* bottom = seam->queryStartVertex();
    IMeshVertex* top = seam->queryEndVertex();
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(top, nullptr);
    IMeshEdge* repair = factory().createMeshRepairEdge(bottom, top);
    ASSERT_NE(repair, nullptr);
    double both[2] = {-1.0, -1.0};
    // Without a face: 1, nothing written.
    EXPECT_EQ(repair->getSurfCurvatureAtTessPoints(both), 1);
    EXPECT_EQ(both[0], -1.0);

    auto* face = dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
    ASSERT_NE(face, nullptr);
    face->load();
    ASSERT_NE(face->getLoadedTriangleMap(), nullptr);
    repair->addFace(face);
    ASSERT_EQ(repair->queryNumFaces(), 1);

    const int n = seam->queryNumTessPoints();
    ASSERT_GE(n, 2);
    std::vector<double> along(static_cast<size_t>(n), -1.0);
    ASSERT_EQ(seam->getSurfCurvatureAtTessPoints(along.data()), 0);
    ASSERT_EQ(repair->getSurfCurvatureAtTessPoints(both), 0);
    EXPECT_EQ(both[0], along.front());
    EXPECT_EQ(both[1], along.back());
    // The cylinder's radius, not the flat answer of a map without curvature.
    EXPECT_NEAR(both[0], 1.0, 0.05);
    EXPECT_NEAR(both[1], 1.0, 0.05);
}

TEST_F(RepairEdgeCurvatureTest, UnlocatedPointIsReportedUnderTheRepairEdgesName)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    IMeshVertex* a = factory().getMeshVertex(model.vertices()[0].id);
    IMeshVertex* b = factory().getMeshVertex(model.vertices()[1].id);
    IMeshEdge* repair = factory().createMeshRepairEdge(a, b);
    ASSERT_NE(repair, nullptr);
    // A face whose map finds no point: the pass stops with -1 and a warning.
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    face->setLoadedTriangleMap(new BlindTriangleMap);
    repair->addFace(face);
    const size_t warnings = host.errorHandler.warnings.size();
    const size_t texts = host.debug.printedTexts.size();
    double values[2] = {0.0, 0.0};
    EXPECT_EQ(repair->getSurfCurvatureAtTessPoints(values), -1);
    ASSERT_EQ(host.errorHandler.warnings.size(), warnings + 1);
    EXPECT_EQ(host.errorHandler.warnings.back().code, 37);
    EXPECT_EQ(host.errorHandler.warnings.back().entityKind, 3);
    EXPECT_EQ(host.errorHandler.warnings.back().entityId, repair->queryAppId());
    bool named = false;
    for (size_t i = texts; i < host.debug.printedTexts.size(); ++i)
        named = named || host.debug.printedTexts[i].find(
                             "In CMeshRepairEdge::getSurfCurvatureAtTessPointsfor nPtUse = 0 for edge " +
                             std::to_string(repair->queryAppId()) + " and  Face " +
                             std::to_string(face->queryAppId())) != std::string::npos;
    EXPECT_TRUE(named);
}

// No edge class of the library is paired by setPairedEdge outside a sweep
// edge, none answers a face constraint, and a sub-edge has no host
// sections.
TEST_F(RepairEdgeCurvatureTest, PairingSectionsAndFaceConstraintsOfTheLibrarysEdges)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    IMeshVertex* a = factory().getMeshVertex(model.vertices()[0].id);
    IMeshVertex* b = factory().getMeshVertex(model.vertices()[1].id);
    IMeshEdge* hostEdge = factory().getMeshEdge(model.edges()[0].id);
    ASSERT_NE(hostEdge, nullptr);
    IMeshEdge* repair = factory().createMeshRepairEdge(a, b);
    ASSERT_NE(repair, nullptr);
    auto virtualEdge = std::make_unique<CMeshVirtualEdge>(CMeshVirtualEdge::nextVirtualEdgeId(), a, b, false);
    CMeshSubEdge piece{1, nullptr, nullptr};
    piece.setParentEdge(hostEdge);
    const double range[2] = {0.0, 0.5};
    piece.setParameterRange(range);

    const int faceId = model.faces()[0].id;
    for (IMeshEdge* edge : {hostEdge, repair, static_cast<IMeshEdge*>(virtualEdge.get()),
                            static_cast<IMeshEdge*>(&piece)}) {
        EXPECT_FALSE(edge->queryHostFaceConstraint(faceId));
        EXPECT_FALSE(edge->queryHostFaceConstraint(-1));
    }
    for (IMeshEdge* edge : {repair, static_cast<IMeshEdge*>(virtualEdge.get()), static_cast<IMeshEdge*>(&piece)}) {
        edge->setPairedEdge(hostEdge);
        IMeshEdge* paired = hostEdge;
        bool flag = true;
        EXPECT_FALSE(edge->queryPairedEdge(&paired, &flag));
    }
    EXPECT_EQ(piece.queryNumSections(), 0);
    std::vector<QOR_TzEdgeSection> sections;
    EXPECT_EQ(piece.querySections(&sections), 0);
    EXPECT_TRUE(sections.empty());
}

}  // namespace
