// The counts of a cylindrical face by assignCylinderCounts: around the axis
// from the host's ring count, ring size or count per quarter circle, else
// the element size with at least 6; along the axis from the host's count or
// size; each pair capped by its own largest counts; an even ring for a
// quadrilateral-only sweep.  On short and long cylinders at three scales;
// then once through the map entry of the flat interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "FaceAdapter.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

// Host values of the cylinder; 0 is not given.
struct CylinderCountHost {
    int ringCount = 0;
    double ringSize = 0.0;  // at scale 1
    int quarterCount = 0;
    int axialCount = 0;
    double axialSize = 0.0;  // at scale 1
};

void installCylinderCountHost(qorhost::ReferenceHost& host, int face, const CylinderCountHost& c, double scale)
{
    host.meshFace.on_queryLoopElementCount = [face, c](int id) { return id == face ? c.ringCount : 0; };
    host.meshFace.on_queryLoopElementSize = [face, c, scale](int id) {
        return id == face ? c.ringSize * scale : 0.0;
    };
    host.meshFace.on_queryFilletElementCount = [face, c](int id, int* whole) {
        if (whole)
            *whole = 0;
        return id == face ? c.quarterCount : 0;
    };
    host.meshFace.on_queryIntervalHints = [face, c](int id, int* first, int* second) {
        if (first)
            *first = 0;
        if (second)
            *second = id == face ? c.axialCount : 0;
        return 0;
    };
    host.meshFace.on_querySideElementSize = [face, c, scale](int id) {
        return id == face ? c.axialSize * scale : 0.0;
    };
}

// The count fixed on a side's edges, 0 when an edge has none.
int fixedCountOfSide(ISuperMeshEdge* side)
{
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    edges.resize(static_cast<size_t>(std::max(side->getEdges(edges.data()), 0)));
    int sum = 0;
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || !edge->hasFixedIntervals())
            return 0;
        sum += edge->queryIntervals();
    }
    return edges.empty() ? 0 : sum;
}

// The host's facet container, through which a face over its seam is
// flattened for its mesh.
struct CylinderCountFacets {
    TYX::PolyContainer::EigenPolyContainerAccess access;
    CylinderCountFacets() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&access); }
    ~CylinderCountFacets() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr); }
};

class CylinderCounts : public ReportCaptureTest<::testing::Test> {
protected:
    void TearDown() override
    {
        stop();
        qorOptionCache::resetQuadOnlyOption();
        ReportCaptureTest<::testing::Test>::TearDown();
    }

    // A cylinder side of radius 1 and the given height at the scale; the
    // host's smallest size a tenth of the scale caps the counts (the rims'
    // 16 facets: 62 a rim).
    int start(double height, double size, double scale, const CylinderCountHost& host)
    {
        m_zModel = qorhost::ReferenceGeometry();
        m_zModel.addCylinderSide(0, 0, 0, 1.0, height, 16, 4);
        m_zModel = m_zModel.scaled(scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size * scale;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, options);
        const double smallest = 0.1 * scale;
        m_pzRun->host().meshFace.on_queryTargetSize = [smallest](int) { return smallest; };
        installCylinderCountHost(m_pzRun->host(), m_zModel.faces().front().id, host, scale);
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return 0;
    }

    void stop()
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
    }

    // assignCylinderCounts on the face's seam sides: the counts fixed on
    // sides 0 to 3 (0 none) and its free-map status.
    std::vector<int> countFace(int* status)
    {
        IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_zModel.faces().front().id, 1, 0);
        if (face == nullptr)
            return {};
        qorSurfaceFreeMapMesher* mesher = qorSurfaceFreeMapMesher::getInstance();
        if (mesher->createCylinderSides(face) != 0)
            return {};
        mesher->assignCylinderCounts(face);
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        if (face->getMapSides(sides) != 4)
            return {};
        std::vector<int> counts;
        for (ISuperMeshEdge* side : sides)
            counts.push_back(fixedCountOfSide(side));
        *status = face->queryMeshType();
        face->resetMapSides();
        return counts;
    }

    qorhost::ReferenceGeometry m_zModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

TEST_F(CylinderCounts, TheRingAndAxialCountsFollowTheHostAndTheElementSize)
{
    // Sides 0 and 2 are the seam's uses (along the axis), 1 and 3 the rims
    // (around it, 2 pi long).  Along 0: the axis left to the sizes.
    struct Case {
        const char* name;
        double height, size;
        CylinderCountHost host;
        int around, along;
    };
    const Case cases[] = {
        {"none: 2 pi / 0.5", 2.0, 0.5, {}, 13, 0},
        {"none, coarse: raised to 6", 2.0, 2.0, {}, 6, 0},
        {"ring count 16", 2.0, 0.5, {16, 0.0, 0, 0, 0.0}, 16, 0},
        {"ring count 40", 2.0, 0.5, {40, 0.0, 0, 0, 0.0}, 40, 0},
        {"ring count 8 below the size's 13", 2.0, 0.5, {8, 0.0, 0, 0, 0.0}, 13, 0},
        {"ring count 8 on a coarse face: not raised to 6", 2.0, 2.0, {8, 0.0, 0, 0, 0.0}, 8, 0},
        {"ring size 0.2: 31 around, 7 a quarter", 2.0, 0.5, {0, 0.2, 0, 0, 0.0}, 28, 0},
        {"quarter count 5", 2.0, 0.5, {0, 0.0, 5, 0, 0.0}, 20, 0},
        {"axial count 5", 2.0, 0.5, {0, 0.0, 0, 5, 0.0}, 13, 5},
        {"axial size 0.4", 2.0, 0.5, {0, 0.0, 0, 0, 0.4}, 13, 5},
        {"axial count before size", 2.0, 0.5, {0, 0.0, 0, 7, 0.4}, 13, 7},
        {"short cylinder, axial size 0.4", 0.2, 0.5, {0, 0.0, 0, 0, 0.4}, 13, 1},
        {"long cylinder, axial size 0.4", 20.0, 0.5, {0, 0.0, 0, 0, 0.4}, 13, 50},
        // Each pair capped by its own sides' largest counts (rims 62; the
        // axis 2 / 0.1 = 20), not the other pair's.
        {"counts beyond the sides", 2.0, 0.5, {2000000000, 0.0, 0, 2000000000, 0.0}, 62, 20},
        {"negative values are not given", 2.0, 0.5, {-16, -0.2, -3, -5, -0.4}, 13, 0},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            ASSERT_EQ(start(c.height, c.size, scale, c.host), 0);
            int status = 0;
            const std::vector<int> counts = countFace(&status);
            ASSERT_EQ(counts.size(), 4u);
            EXPECT_EQ(counts[1], c.around);
            EXPECT_EQ(counts[3], c.around);
            EXPECT_EQ(counts[0], c.along);
            EXPECT_EQ(counts[2], c.along);
            EXPECT_NE(status, 5);
            stop();
        }
}

TEST_F(CylinderCounts, AQuadOnlySweepTakesAnEvenRing)
{
    // 13 by size is odd: a quadrilateral-only sweep takes 14; another
    // meshing mode keeps 13; 16 from the host is even already.
    struct Case {
        bool sweep, quadOnly;
        int ringCount, around;
    };
    const Case cases[] = {{true, true, 0, 14}, {true, false, 0, 13}, {false, true, 0, 13}, {true, true, 16, 16}};
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "sweep " << c.sweep << " quad only " << c.quadOnly << " ring "
                                            << c.ringCount << " scale " << scale);
            CylinderCountHost host;
            host.ringCount = c.ringCount;
            ASSERT_EQ(start(2.0, 0.5, scale, host), 0);
            qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
            ASSERT_NE(tools, nullptr);
            const int mode = tools->getMeshingMode();
            tools->setMeshingMode(c.sweep ? 5 : mode);
            qorOptionCache::overrideQuadOnlyOption(c.quadOnly ? 1 : 0);
            int status = 0;
            const std::vector<int> counts = countFace(&status);
            tools->setMeshingMode(mode);
            qorOptionCache::resetQuadOnlyOption();
            ASSERT_EQ(counts.size(), 4u);
            EXPECT_EQ(counts[1], c.around);
            EXPECT_EQ(counts[3], c.around);
            stop();
        }
}

TEST_F(CylinderCounts, AFaceWithoutSidesOrNoCylinderIsLeftOrFailed)
{
    ASSERT_EQ(start(2.0, 0.5, 1.0, {}), 0);
    qorSurfaceFreeMapMesher* mesher = qorSurfaceFreeMapMesher::getInstance();
    mesher->assignCylinderCounts(nullptr);
    // A cylinder without sides cannot be counted.
    IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(m_zModel.faces().front().id, 1, 0);
    ASSERT_NE(face, nullptr);
    mesher->assignCylinderCounts(face);
    EXPECT_EQ(face->queryMeshType(), 5);
    stop();

    // A plane is no cylinder: nothing changes.
    m_zModel = qorhost::ReferenceGeometry::unitSquare();
    m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, qorhost::FlatRun::plateOptions());
    ASSERT_EQ(m_pzRun->init(), 0);
    m_bStarted = true;
    IMeshFace* plane = CMeshGeomFactory::getInstance()->getMeshSurface(m_zModel.faces().front().id, 1, 0);
    ASSERT_NE(plane, nullptr);
    const int before = plane->queryMeshType();
    qorSurfaceFreeMapMesher::getInstance()->assignCylinderCounts(plane);
    EXPECT_EQ(plane->queryMeshType(), before);
}

TEST_F(CylinderCounts, TheHostsQuarterCountSetsTheRingThroughTheMapEntry)
{
    // Through qorMapMeshFaces: the rims take 13 by size, 20 for a host
    // count of 5 per quarter circle; a sound grid either way.
    const CylinderCountFacets facets;
    for (double scale : {1e-6, 1.0, 1e6})
        for (int quarter : {0, 5}) {
            SCOPED_TRACE(testing::Message() << "quarter " << quarter << " scale " << scale);
            CylinderCountHost host;
            host.quarterCount = quarter;
            ASSERT_EQ(start(2.0, 0.5, scale, host), 0);
            const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
            int id = f.id;
            ASSERT_EQ(qorMapMeshFaces(1, &id), 0);
            const int around = quarter > 0 ? 20 : 13;
            const std::vector<int>& loop = f.loops.front().edges;
            ASSERT_EQ(loop.size(), 4u);
            EXPECT_EQ(qorQueryNumEdgeNodes(loop[0]) - 1, around);
            EXPECT_EQ(qorQueryNumEdgeNodes(loop[2]) - 1, around);
            EXPECT_EQ(qorQueryNumEdgeNodes(loop[1]) - 1, 4);
            EXPECT_EQ(qorQueryNumFaceElements(id), 4 * around);
            EXPECT_EQ(qorWasFaceMappedMeshed(id), 1);
            stop();
        }
}

// A cone's or cylinder's side for the arc test: a length and a radius, no
// edges, no constraint.
class ConeSide : public qorhost::SuperMeshEdgeAdapter {
public:
    ConeSide(double sideLength, double sideRadius) : length(sideLength), radius(sideRadius) {}
    int queryId() const override { return 1; }
    double queryLength() override { return length; }
    double queryMeanCurveRadius() override { return radius; }
    int queryMaxIntervals() override { return 1000000; }
    int queryIntervalStatus(bool /*recompute*/) override { return 0; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge** /*out*/) override { return 0; }
    double length, radius;
};

class ConeGeometry : public qorhost::FaceAdapter {
public:
    int isCylindrical() override { return geometric ? 1 : 0; }
    bool geometric = true;
};

class ConeFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 9; }
    int queryAppId() const override { return 9; }
    IFace* queryGeomFace() override { return &geometry; }
    bool isCylinderLike() override { return !geometry.geometric; }
    bool hasWeldRows() override { return weldRows; }
    int queryLoopElementCount() override { return 0; }
    double queryLoopElementSize() override { return 0.0; }
    bool isFillet() override { return false; }
    int queryFilletElementCount(int* whole) override
    {
        if (whole)
            *whole = 0;
        return 0;
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    int queryHostSideValue(double* value) override
    {
        *value = 0.0;
        return 0;
    }
    ConeGeometry geometry;
    bool weldRows = false;
    double size = 0.5;
};

TEST(CylinderCountArcs, ArcsMoreThanTwiceUnequalDoNotMapOutsideTheMapModes)
{
    // Rims of radii 1 and r around an axis of length 2 (the axial sides
    // straight), element size 0.5, at three scales.
    struct Case {
        const char* name;
        double otherRadius;
        bool weldRows, geometric, mapMode, maps;
    };
    const Case cases[] = {
        {"radii 1 and 1.9", 1.9, false, true, false, true},
        {"radii 1 and 2.5", 2.5, false, true, false, false},
        {"radii 1 and 2.5 with weld rows", 2.5, true, true, false, true},
        {"radii 1 and 2.5, a patch by the host's values", 2.5, false, false, false, true},
        {"radii 1 and 2.5 in a map mode", 2.5, false, true, true, true},
    };
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    ASSERT_NE(tools, nullptr);
    const int mode = tools->getMeshingMode();
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            const double straight = 1e30;
            ConeSide axis0(2.0 * scale, straight), axis2(2.0 * scale, straight);
            ConeSide rim1(2.0 * M_PI * scale, scale), rim3(2.0 * M_PI * c.otherRadius * scale, c.otherRadius * scale);
            ISuperMeshEdge* sides[4] = {&axis0, &rim1, &axis2, &rim3};
            ConeFace face;
            face.geometry.geometric = c.geometric;
            face.weldRows = c.weldRows;
            face.size = 0.5 * scale;
            tools->setMeshingMode(c.mapMode ? 5 : 3);
            int counts[4] = {-1, -1, -1, -1};
            const bool maps =
                qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts);
            tools->setMeshingMode(mode);
            EXPECT_EQ(maps, c.maps);
            if (maps) {
                // The longer rim's 2 pi r / 0.5 comes from the floor given
                // (1) only through the curvature rule, which is off: 6 at
                // least on a geometric cylinder.
                EXPECT_EQ(counts[1], counts[3]);
                EXPECT_GE(counts[1], c.geometric ? 6 : 1);
                EXPECT_EQ(counts[0], 0);
            }
        }
    // An arc of no length cannot be counted.
    ConeSide axis0(2.0, 1e30), axis2(2.0, 1e30), rim1(0.0, 1.0), rim3(2.0 * M_PI, 1.0);
    ISuperMeshEdge* sides[4] = {&axis0, &rim1, &axis2, &rim3};
    ConeFace face;
    int counts[4];
    EXPECT_FALSE(qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts));
}

}  // namespace
