// The counts of a cylindrical face by assignCylinderCounts: around the axis
// from the host's ring count, ring size or count per quarter circle, else
// the element size with at least 6; along the axis from the host's count or
// size; each pair capped by its own largest counts; an even ring for a
// quadrilateral-only sweep.  On short and long cylinders at three scales;
// then once through the map entry of the flat interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CurveSizeControl.h"
#include "FaceAdapter.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "ReferenceMeshAttributes.h"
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
    int start(double height, double size, double scale, const CylinderCountHost& host,
              const std::function<void(qorhost::ReferenceHost&)>& beforeInit = {})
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
        if (beforeInit)
            beforeInit(m_pzRun->host());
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
        // The seamed side passes its own cylinder test: the ring size's
        // count itself, not four times its quarter.
        {"ring size 0.2: 31 around", 2.0, 0.5, {0, 0.2, 0, 0, 0.0}, 31, 0},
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

TEST_F(CylinderCounts, InTheMapModesTheAxisTakesTheElementSizeTheHostDidNotGive)
{
    // Without the host's axial count or size the map modes (5 to 7) count
    // the axis by the element size, at least the one element; other modes
    // leave it to the sizes (0).  The host's values still lead, and the
    // axis's largest count (2 / 0.1 = 20) caps.
    struct Case {
        const char* name;
        double height, size;
        CylinderCountHost host;
        int along;  // in the map modes
    };
    const Case cases[] = {
        {"height 2, size 0.5", 2.0, 0.5, {}, 4},
        {"height 2.3, size 0.5", 2.3, 0.5, {}, 5},
        {"height 0.2, size 0.5: one element", 0.2, 0.5, {}, 1},
        {"height 20, size 0.5", 20.0, 0.5, {}, 40},
        {"height 2, size 0.05: capped", 2.0, 0.05, {}, 20},
        {"the host's axial count", 2.0, 0.5, {0, 0.0, 0, 7, 0.0}, 7},
        {"the host's axial size", 2.0, 0.5, {0, 0.0, 0, 0, 0.25}, 8},
        {"negative host values", 2.0, 0.5, {0, 0.0, 0, -7, -0.25}, 4},
    };
    for (int mode : {3, 4, 5, 6, 7})
        for (double scale : {1e-6, 1.0, 1e6})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << " in mode " << mode << " at scale " << scale);
                ASSERT_EQ(start(c.height, c.size, scale, c.host), 0);
                qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
                ASSERT_NE(tools, nullptr);
                const int before = tools->getMeshingMode();
                tools->setMeshingMode(mode);
                int status = 0;
                const std::vector<int> counts = countFace(&status);
                tools->setMeshingMode(before);
                ASSERT_EQ(counts.size(), 4u);
                const bool hostAxis = c.host.axialCount > 0 || c.host.axialSize > 0.0;
                const int along = mode >= 5 || hostAxis ? c.along : 0;
                EXPECT_EQ(counts[0], along);
                EXPECT_EQ(counts[2], along);
                EXPECT_EQ(counts[1], counts[3]);
                EXPECT_GE(counts[1], 6);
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

TEST_F(CylinderCounts, AHostCountOnOneRimLeadsTheOtherThroughTheFlatEntries)
{
    // The host counts one rim's edge (9, or 4); the other rim follows it,
    // through qorMeshFaces with mapping attempted and through
    // qorMapMeshFaces, as a sound mapped grid; without it both take 13.
    // (Before the rims' fixed counts were read, qorMeshFaces gave both 13.)
    // A host's count is never replaced: where the rule does not follow it
    // the face is meshed freely.
    const CylinderCountFacets facets;
    for (bool mapEntry : {false, true})
        for (double scale : {1e-6, 1.0, 1e6})
            for (int rim : {0, 2})
                for (int given : {0, 9, 4}) {
                    SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " rim edge " << rim
                                                    << " host count " << given << " scale " << scale);
                    int rimEdge = 0;
                    const auto hostCount = [&](qorhost::ReferenceHost& host) {
                        rimEdge = m_zModel.faces().front().loops.front().edges[static_cast<size_t>(rim)];
                        if (!mapEntry)
                            host.meshOptions.on_queryAttemptMapping = [] { return true; };
                        if (given < 1)
                            return;
                        const qorhost::HostMeshControl control{3, static_cast<double>(given), {0.0, 0.0, 1.0}};
                        host.meshEdge.on_queryMeshControl = [rimEdge, control](int id, void* record) {
                            if (id != rimEdge)
                                return false;
                            if (record)
                                std::memcpy(record, &control, sizeof(control));
                            return true;
                        };
                    };
                    ASSERT_EQ(start(2.0, 0.5, scale, {}, hostCount), 0);
                    const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
                    int id = f.id;
                    ASSERT_EQ(mapEntry ? qorMapMeshFaces(1, &id) : qorMeshFaces(1, &id), 0);
                    // Off the map entry the cylinder rule does not follow a
                    // count below 6 unless it is on side 1 (the rim after
                    // the seam's first use, loop edge 2): the other rim
                    // takes the size's 13, and the host's rim keeps its
                    // count, so that the face does not map and is meshed
                    // freely.
                    const bool givesWay = !mapEntry && given > 0 && given < 6 && rim == 0;
                    const int around = given > 0 && !givesWay ? given : 13;
                    const std::vector<int>& loop = f.loops.front().edges;
                    EXPECT_EQ(qorQueryNumEdgeNodes(loop[0]) - 1, givesWay ? given : around);
                    EXPECT_EQ(qorQueryNumEdgeNodes(loop[2]) - 1, around);
                    EXPECT_EQ(qorQueryNumEdgeNodes(loop[1]) - 1, 4);
                    if (givesWay) {
                        EXPECT_GT(qorQueryNumFaceElements(id), 0);
                        EXPECT_EQ(qorWasFaceMappedMeshed(id), 0);
                    } else {
                        EXPECT_EQ(qorQueryNumFaceElements(id), 4 * around);
                        EXPECT_EQ(qorWasFaceMappedMeshed(id), 1);
                    }
                    stop();
                }
}

TEST_F(CylinderCounts, TheSeamsOwnCountLeadsTheHostsAxialCountThroughTheFlatEntries)
{
    // The host's axial count 5 sets the seam's count; a count the host
    // gives the seam's edge (7) leads it, off the map entry and on it.
    // (Before the axial sides' own counts were read, qorMeshFaces gave 5.)
    const CylinderCountFacets facets;
    for (bool mapEntry : {false, true})
        for (double scale : {1e-6, 1.0, 1e6})
            for (int given : {0, 7}) {
                SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " seam count " << given << " scale "
                                                << scale);
                const auto hostCount = [&](qorhost::ReferenceHost& host) {
                    const int seam = m_zModel.faces().front().loops.front().edges[1];
                    if (!mapEntry)
                        host.meshOptions.on_queryAttemptMapping = [] { return true; };
                    if (given < 1)
                        return;
                    const qorhost::HostMeshControl control{3, static_cast<double>(given), {0.0, 0.0, 1.0}};
                    host.meshEdge.on_queryMeshControl = [seam, control](int id, void* record) {
                        if (id != seam)
                            return false;
                        if (record)
                            std::memcpy(record, &control, sizeof(control));
                        return true;
                    };
                };
                CylinderCountHost axial;
                axial.axialCount = 5;
                ASSERT_EQ(start(2.0, 0.5, scale, axial, hostCount), 0);
                const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
                int id = f.id;
                ASSERT_EQ(mapEntry ? qorMapMeshFaces(1, &id) : qorMeshFaces(1, &id), 0);
                const int along = given > 0 ? given : 5;
                const std::vector<int>& loop = f.loops.front().edges;
                EXPECT_EQ(qorQueryNumEdgeNodes(loop[0]) - 1, 13);
                EXPECT_EQ(qorQueryNumEdgeNodes(loop[2]) - 1, 13);
                EXPECT_EQ(qorQueryNumEdgeNodes(loop[1]) - 1, along);
                EXPECT_EQ(qorQueryNumFaceElements(id), 13 * along);
                EXPECT_EQ(qorWasFaceMappedMeshed(id), 1);
                stop();
            }
}

// A cone's or cylinder's side for the arc test: a length and a radius, no
// edges, no constraint.
class ConeSide : public qorhost::SuperMeshEdgeAdapter {
public:
    ConeSide(double sideLength, double sideRadius) : length(sideLength), radius(sideRadius), largestRadius(sideRadius)
    {
    }
    int queryId() const override { return 1; }
    double queryLength() override { return length; }
    double queryMeanCurveRadius() override { return radius; }
    double queryCurvatureRadius(double* range) override
    {
        range[0] = radius;
        range[1] = largestRadius;
        return radius;
    }
    int queryMaxIntervals() override { return 1000000; }
    int queryIntervalStatus(bool /*recompute*/) override { return 0; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge** /*out*/) override { return 0; }
    double length, radius, largestRadius;
};

class ConeGeometry : public qorhost::FaceAdapter {
public:
    int isCylindrical() override { return geometric ? 1 : 0; }
    int querySurfaceType() override { return surfaceType; }
    bool geometric = true;
    int surfaceType = 0;  // 1 with an axial count: a cylinder by the host's values
};

class ConeFace : public qorhost::MeshFaceAdapter {
public:
    int queryId() const override { return 9; }
    int queryAppId() const override { return 9; }
    IFace* queryGeomFace() override { return &geometry; }
    bool isCylinderLike() override { return !geometry.geometric || ownTest; }
    bool hasWeldRows() override { return weldRows; }
    bool hasFlaggedLoopEdge() override { return flaggedEdges; }
    int queryLoopElementCount() override { return ringCount; }
    double queryLoopElementSize() override { return ringSize; }
    bool isFillet() override { return fillet; }
    int queryFilletElementCount(int* whole) override
    {
        if (whole)
            *whole = 0;
        return quarterCount;
    }
    int queryElementSize(double* value) override
    {
        *value = size;
        return 0;
    }
    int queryHostSideValue(double* value) override
    {
        *value = axialSize;
        return axialCount;
    }
    bool hasMapSides() override { return sides[0] != nullptr; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        std::copy(sides, sides + 4, out);
        return 4;
    }
    int queryMeshType() override { return meshType; }
    void setMeshType(int type) override { meshType = type; }
    ConeGeometry geometry;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    int meshType = 0;
    bool weldRows = false, fillet = false, flaggedEdges = false;
    bool ownTest = false;  // cylinder-like by the host's values as well
    double size = 0.5, ringSize = 0.0, axialSize = 0.0;
    int ringCount = 0, quarterCount = 0, axialCount = 0;
};

TEST(CylinderCountArcs, ArcsMoreThanTwiceUnequalDoNotMapOutsideTheMapModes)
{
    // Rims of radii 1 and r around an axis of length 2 (the axial sides
    // straight), element size 0.5, at three scales.  With weld rows each
    // rim keeps the count of its own length (2 pi / 0.5 and 5 pi / 0.5);
    // in a map mode the axis takes 2 / 0.5 from the element size.
    struct Case {
        const char* name;
        double otherRadius;
        bool weldRows, geometric, mapMode, maps;
        int rims[2], along;
    };
    const Case cases[] = {
        {"radii 1 and 1.9", 1.9, false, true, false, true, {0, 0}, 0},
        {"radii 1 and 2.5", 2.5, false, true, false, false, {0, 0}, 0},
        {"radii 1 and 2.5 with weld rows", 2.5, true, true, false, true, {13, 31}, 0},
        {"radii 1 and 1.9 with weld rows", 1.9, true, true, false, true, {0, 0}, 0},
        {"radii 1 and 2.5, a patch by the host's values", 2.5, false, false, false, true, {0, 0}, 4},
        {"radii 1 and 2.5 in a map mode", 2.5, false, true, true, true, {0, 0}, 4},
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
            if (!c.geometric) {
                // A patch is cylinder-like by the host's surface type and
                // axial count.
                face.geometry.surfaceType = 1;
                face.axialCount = 4;
            }
            tools->setMeshingMode(c.mapMode ? 5 : 3);
            int counts[4] = {-1, -1, -1, -1};
            const bool maps =
                qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts);
            tools->setMeshingMode(mode);
            EXPECT_EQ(maps, c.maps);
            if (maps && c.rims[0] > 0) {
                EXPECT_EQ(counts[1], c.rims[0]);
                EXPECT_EQ(counts[3], c.rims[1]);
            } else if (maps) {
                // The longer rim's 2 pi r / 0.5 comes from the floor given
                // (1) only through the curvature rule, which is off: 6 at
                // least on a geometric cylinder.
                EXPECT_EQ(counts[1], counts[3]);
                EXPECT_GE(counts[1], c.geometric ? 6 : 1);
            }
            if (maps) {
                EXPECT_EQ(counts[0], c.along);
                EXPECT_EQ(counts[2], c.along);
            }
        }
    // An arc of no length cannot be counted.
    ConeSide axis0(2.0, 1e30), axis2(2.0, 1e30), rim1(0.0, 1.0), rim3(2.0 * M_PI, 1.0);
    ISuperMeshEdge* sides[4] = {&axis0, &rim1, &axis2, &rim3};
    ConeFace face;
    int counts[4];
    EXPECT_FALSE(qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts));
}

TEST(CylinderCountArcs, APatchsVanishingArcRadiusStandsForItsLargestRadius)
{
    // A patch of a cylinder (the host's values only) with quarter-circle
    // arcs of radius 1 and 8 around the full circle: 2 elements an arc.  An
    // arc whose radius vanishes against the face (below 2^-23 of it) is
    // read at its largest radius along it; with none either, the arcs keep
    // the count they start from (1).  At three scales.
    struct Case {
        const char* name;
        double radius, largest;
        int arcs;
    };
    const Case cases[] = {
        {"radius 1", 1.0, 1.0, 2},
        {"a vanishing radius, largest 1", 1e-9, 1.0, 2},
        {"a vanishing radius, largest 2", 1e-9, 2.0, 1},
        {"a vanishing radius, largest 0.5", 1e-9, 0.5, 4},
        {"a vanishing radius, no larger one", 1e-9, 1e-9, 1},
        {"a vanishing radius, largest no number", 1e-9, std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            const double straight = 1e30, arc = 0.5 * M_PI * scale;
            ConeSide axis0(2.0 * scale, straight), axis2(2.0 * scale, straight);
            ConeSide rim1(arc, c.radius * scale), rim3(arc, c.radius * scale);
            rim1.largestRadius = rim3.largestRadius = c.largest * scale;
            ISuperMeshEdge* sides[4] = {&axis0, &rim1, &axis2, &rim3};
            ConeFace face;
            face.geometry.geometric = false;
            face.size = 4.0 * scale;
            face.ringCount = 8;
            face.axialCount = 2;
            int counts[4] = {-1, -1, -1, -1};
            ASSERT_TRUE(
                qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts));
            EXPECT_EQ(counts[1], c.arcs);
            EXPECT_EQ(counts[3], c.arcs);
            EXPECT_EQ(counts[0], 2);
        }
}

// The edge of a side double: a count the host fixed, a frozen mesh, the
// faces it lies on, a size control and a host count.
class CylRuleEdge : public qorhost::MeshEdgeAdapter {
public:
    int queryId() const override { return 3; }
    int queryAppId() const override { return 3; }
    bool isFrozen() override { return frozenNodes > 0; }
    bool isFrozenDataLoaded() override { return false; }
    bool hasMasterEdge() override { return false; }
    IMeshEdge* queryMasterEdge() override { return nullptr; }
    int queryNumNodes() override { return frozenNodes; }
    bool hasFixedIntervals() override { return fixed > 0; }
    int queryIntervals() override { return fixed; }
    void queryFaces(std::vector<IMeshFace*>& out) override { out = faces; }
    CurveSizeControl* querySizeControl() override { return sized ? &control : nullptr; }
    int queryHostIntervals() override { return hostCount; }
    int queryNumElements() override { return 0; }
    double queryLength() override { return 1.0; }
    void setFixedIntervals(int* count) override { fixed = count != nullptr ? *count : 0; }
    int fixed = 0, frozenNodes = 0, hostCount = 0;
    bool sized = false;
    std::vector<IMeshFace*> faces;
    CurveSizeControl control{nullptr};
};

// A side of one edge; neighbours share part of its edges.
class CylRuleSide : public qorhost::SuperMeshEdgeAdapter {
public:
    CylRuleSide(double sideLength, double sideRadius) : length(sideLength), radius(sideRadius) {}
    int queryId() const override { return 2; }
    double queryLength() override { return length; }
    double queryMeanCurveRadius() override { return radius; }
    int queryMaxIntervals() override { return 1000000; }
    int queryIntervalStatus(bool recompute) override
    {
        if (recompute)
            ++refreshed;
        return 0;
    }
    int queryNumEdges() override { return 1; }
    int getEdges(IMeshEdge** out) override
    {
        out[0] = &edge;
        return 1;
    }
    IMeshFace* queryFace() override { return face; }
    int queryNumSharingSuperEdges() override { return 0; }
    int getSharingSuperEdges(ISuperMeshEdge** /*out*/) override { return 0; }
    int queryNumPartlySharingSuperEdges() override { return static_cast<int>(neighbours.size()); }
    int getPartlySharingSuperEdges(ISuperMeshEdge** out) override
    {
        std::copy(neighbours.begin(), neighbours.end(), out);
        return static_cast<int>(neighbours.size());
    }
    ISuperMeshEdge* queryOpposite() override { return opposite; }
    int queryChainLength() override { return opposite != nullptr ? 1 : 0; }
    int getChain(ISuperMeshEdge** out, int capacity) override
    {
        if (opposite == nullptr || capacity < 1)
            return 0;
        out[0] = opposite;
        return 1;
    }
    double length, radius;
    CylRuleEdge edge;
    IMeshFace* face = nullptr;
    ISuperMeshEdge* opposite = nullptr;
    std::vector<ISuperMeshEdge*> neighbours;
    int refreshed = 0;
};

// Per side 0 to 3 (0 and 2 along the axis, 1 and 3 the rims).
struct CylRuleSides {
    int fixed[4] = {0, 0, 0, 0};
    int frozenNodes[4] = {0, 0, 0, 0};
    int hostCount[4] = {0, 0, 0, 0};
    bool sized[4] = {false, false, false, false};
    bool shared[4] = {false, false, false, false};
    int neighbourCount[4] = {0, 0, 0, 0};
};

struct CylRuleHost {
    int ringCount = 0, quarterCount = 0, axialCount = 0;
    double axialSize = 0.0;  // at scale 1
    bool flaggedEdges = false;
    double ringSize = 0.0;   // at scale 1
    bool ownTest = false;    // a geometric face passing its own test as well
};

// The rule on a face of radius 1 and height 2 at the scale: the counts of
// sides 0 to 3 (arcFloor: what the element size asks of the rims).
std::vector<int> countCylRuleFace(bool geometric, int arcFloor, const CylRuleHost& host, const CylRuleSides& given,
                                  double scale, bool* maps)
{
    const double straight = 1e30;
    CylRuleSide axis0(2.0 * scale, straight), rim1(2.0 * M_PI * scale, scale), axis2(2.0 * scale, straight),
        rim3(2.0 * M_PI * scale, scale);
    CylRuleSide* sides[4] = {&axis0, &rim1, &axis2, &rim3};
    ConeFace face, other;
    face.geometry.geometric = geometric;
    face.ringCount = host.ringCount;
    face.quarterCount = host.quarterCount;
    face.axialCount = host.axialCount;
    face.axialSize = host.axialSize * scale;
    face.flaggedEdges = host.flaggedEdges;
    face.ringSize = host.ringSize * scale;
    face.ownTest = host.ownTest;
    face.size = 0.5 * scale;
    std::vector<std::unique_ptr<CylRuleSide>> neighbours;
    for (int k = 0; k < 4; ++k) {
        CylRuleSide& side = *sides[k];
        side.face = &face;
        side.edge.fixed = given.fixed[k];
        side.edge.frozenNodes = given.frozenNodes[k];
        side.edge.hostCount = given.hostCount[k];
        side.edge.sized = given.sized[k];
        side.edge.faces = {&face};
        if (given.shared[k])
            side.edge.faces.push_back(&other);
        if (given.neighbourCount[k] > 0) {
            neighbours.push_back(std::make_unique<CylRuleSide>(side.length, side.radius));
            neighbours.back()->edge.fixed = given.neighbourCount[k];
            neighbours.back()->face = &other;
            side.neighbours.push_back(neighbours.back().get());
        }
    }
    ISuperMeshEdge* list[4] = {sides[0], sides[1], sides[2], sides[3]};
    int counts[4] = {-1, -1, -1, -1};
    *maps = qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, list, arcFloor, true, true, counts);
    return {counts[0], counts[1], counts[2], counts[3]};
}

TEST(CylinderCountSides, TheOwnCylinderTestAndTheGeometrySetTheArcRules)
{
    // Rims a full circle of radius 1 (13 by the element size, 2 on a
    // coarse face), on a face that is a geometric cylinder or not and
    // passes its own cylinder test or not (a face doing neither is no
    // cylinder: nothing is counted).  The own test: the ring size's count
    // 2 pi / 0.2 = 31 itself (else four times its quarter, 28); the ring
    // count of 16 by the arcs' turn (four quarters: 16); no least count of
    // 6.  Passing only its own test the arcs are taken as half a circle: 2
    // per quarter count (6 a quarter: 12, else 24).
    enum Kind { Geometric, GeometricAndOwnTest, OwnTestOnly, Neither };
    struct Case {
        Kind kind;
        int floor;
        CylRuleHost host;
        int around;
    };
    const auto ring = [](int count, double size, int quarter, int axial) {
        CylRuleHost h;
        h.ringCount = count;
        h.ringSize = size;
        h.quarterCount = quarter;
        h.axialCount = axial;
        return h;
    };
    const Case cases[] = {
        {Geometric, 13, ring(0, 0.0, 0, 0), 13},
        {Geometric, 13, ring(0, 0.2, 0, 0), 28},
        {Geometric, 13, ring(16, 0.0, 0, 0), 16},
        {Geometric, 13, ring(0, 0.0, 6, 0), 24},
        {Geometric, 13, ring(0, 0.0, 6, 5), 24},
        {Geometric, 2, ring(0, 0.0, 0, 5), 6},
        {GeometricAndOwnTest, 13, ring(0, 0.0, 0, 0), 13},
        {GeometricAndOwnTest, 13, ring(0, 0.2, 0, 0), 31},
        {GeometricAndOwnTest, 13, ring(16, 0.0, 0, 0), 16},
        {GeometricAndOwnTest, 13, ring(0, 0.0, 6, 0), 24},
        {GeometricAndOwnTest, 13, ring(0, 0.0, 6, 5), 24},
        {GeometricAndOwnTest, 2, ring(0, 0.0, 0, 5), 2},
        {OwnTestOnly, 13, ring(0, 0.0, 0, 0), 13},
        {OwnTestOnly, 13, ring(0, 0.2, 0, 0), 31},
        {OwnTestOnly, 13, ring(16, 0.0, 0, 0), 16},
        {OwnTestOnly, 13, ring(0, 0.0, 6, 0), 13},
        {OwnTestOnly, 4, ring(0, 0.0, 6, 0), 12},
        {OwnTestOnly, 13, ring(0, 0.0, 6, 5), 13},
        {OwnTestOnly, 4, ring(0, 0.0, 6, 5), 12},
        {OwnTestOnly, 2, ring(0, 0.0, 0, 5), 2},
        {Neither, 13, ring(0, 0.2, 0, 5), 0},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << " floor " << c.floor << " ring "
                                            << c.host.ringCount << "/" << c.host.ringSize << " quarter "
                                            << c.host.quarterCount << " axial " << c.host.axialCount << " scale "
                                            << scale);
            CylRuleHost host = c.host;
            host.ownTest = c.kind == GeometricAndOwnTest;
            // The stand-in face passes its own test whenever it is no
            // geometric cylinder; Neither is a face failing it as well.
            bool maps = false;
            const bool geometric = c.kind == Geometric || c.kind == GeometricAndOwnTest;
            if (c.kind == Neither) {
                struct : ConeFace {
                    bool isCylinderLike() override { return false; }
                } plain;
                plain.geometry.geometric = false;
                CylRuleSide axis0(2.0 * scale, 1e30), rim1(2.0 * M_PI * scale, scale), axis2(2.0 * scale, 1e30),
                    rim3(2.0 * M_PI * scale, scale);
                ISuperMeshEdge* list[4] = {&axis0, &rim1, &axis2, &rim3};
                int counts[4] = {-1, -1, -1, -1};
                EXPECT_TRUE(
                    qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&plain, list, c.floor, true, true, counts));
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(counts[k], 0);
                continue;
            }
            const std::vector<int> counts = countCylRuleFace(geometric, c.floor, host, {}, scale, &maps);
            EXPECT_TRUE(maps);
            EXPECT_EQ(counts[1], c.around);
            EXPECT_EQ(counts[3], c.around);
        }
}

TEST(CylinderCountSides, TheArcsFollowTheSidesHostAndNeighbourCounts)
{
    // Rims 2 pi around, 13 by the element size 0.5 (3 on a coarse face, 1
    // on a patch); sides 1 and 2 by position lead without a host ring.
    struct Case {
        const char* name;
        bool geometric;
        int floor;
        CylRuleHost host;
        CylRuleSides sides;
        int around, along;
    };
    const auto fixedOn = [](int k, int n) {
        CylRuleSides s;
        s.fixed[k] = n;
        return s;
    };
    CylRuleSides frozenSide2;
    frozenSide2.frozenNodes[2] = 5;
    CylRuleSides rim1And2;
    rim1And2.fixed[1] = 9;
    rim1And2.fixed[2] = 5;
    CylRuleSides rim1Shared17;
    rim1Shared17.shared[1] = true;
    rim1Shared17.neighbourCount[1] = 17;
    CylRuleSides rim1SharedBare;
    rim1SharedBare.shared[1] = true;
    CylRuleSides bothShared = rim1Shared17;
    bothShared.shared[2] = true;
    CylRuleSides side2Shared9;
    side2Shared9.shared[2] = true;
    side2Shared9.neighbourCount[2] = 9;
    CylRuleSides hostTen;
    hostTen.hostCount[1] = 10;
    CylRuleSides sizedRim;
    sizedRim.sized[1] = true;
    CylRuleSides rim1Twelve = fixedOn(1, 12);
    CylRuleSides hostNegative;
    hostNegative.hostCount[1] = -10;
    const Case cases[] = {
        {"nothing given: the size's 13", true, 13, {}, {}, 13, 0},
        {"rim 1 fixed 9 (at least 6)", true, 13, {}, fixedOn(1, 9), 9, 0},
        {"rim 1 fixed 4: its count leads", true, 13, {}, fixedOn(1, 4), 4, 0},
        {"rim 3 fixed 20 (at least 6)", true, 13, {}, fixedOn(3, 20), 20, 0},
        {"rim 3 fixed 4: below 6, the size's 13", true, 13, {}, fixedOn(3, 4), 13, 0},
        {"side 2 frozen with 4 elements", true, 13, {}, frozenSide2, 4, 0},
        {"side 2 fixed 20", true, 13, {}, fixedOn(2, 20), 20, 0},
        {"rim 1 fixed 9 and side 2 fixed 5: 9 stays", true, 13, {}, rim1And2, 9, 0},
        {"rim 1 shared, its neighbour carries 17", true, 13, {}, rim1Shared17, 17, 0},
        {"rim 1 shared, its neighbour carries nothing", true, 13, {}, rim1SharedBare, 13, 0},
        {"rim 1 and side 2 shared: neither leads", true, 13, {}, bothShared, 13, 0},
        {"side 2 shared alone, its neighbour carries 9", true, 13, {}, side2Shared9, 9, 0},
        {"coarse, host count 10 on rim 1: 11", true, 3, {}, hostTen, 11, 0},
        {"host count 10 below the size's 13", true, 13, {}, hostTen, 13, 0},
        {"coarse, host count 10 with a flagged loop edge: 6", true, 3, {0, 0, 0, 0.0, true}, hostTen, 6, 0},
        {"coarse, host count 10 with an axial count: 6", true, 3, {0, 0, 5, 0.0, false}, hostTen, 6, 5},
        {"a patch, coarse", false, 1, {}, {}, 1, 0},
        {"a patch with a size control on rim 1: 6", false, 1, {}, sizedRim, 6, 0},
        // With the host's axial count the arcs take their largest count.
        {"axial count 5, quarter count 5: 20", true, 13, {0, 5, 5, 0.0, false}, {}, 20, 5},
        {"a patch, axial count 3, rim 3 fixed 4: the fixed count", false, 1, {0, 0, 3, 0.0, false},
         fixedOn(3, 4), 4, 3},
        {"a patch without axial count, rim 3 fixed 4", false, 1, {}, fixedOn(3, 4), 1, 0},
        {"a patch, axial count 3, quarter count 5: 10", false, 1, {0, 5, 3, 0.0, false}, {}, 10, 3},
        {"a patch, axial count 3, quarter count 5, rim 1 fixed 12", false, 1, {0, 5, 3, 0.0, false}, rim1Twelve,
         12, 3},
        {"ring 8 and axial count 5 on a coarse face: 8", true, 3, {8, 0, 5, 0.0, false}, {}, 8, 5},
        {"ring 8, axial count 5, rim 3 fixed 20: 20", true, 3, {8, 0, 5, 0.0, false}, fixedOn(3, 20), 20, 5},
        // Along the axis the sides' own fixed counts lead the host's.
        {"axial count 5, side 0 fixed 7: 7 along", true, 13, {0, 0, 5, 0.0, false}, fixedOn(0, 7), 13, 7},
        {"axial size 0.4: 5 along", true, 13, {0, 0, 0, 0.4, false}, {}, 13, 5},
        // What a host should not give.
        {"a NaN axial size is not given", true, 13, {0, 0, 0, std::nan(""), false}, {}, 13, 0},
        {"coarse, a negative host count on rim 1: none", true, 3, {}, hostNegative, 6, 0},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            bool maps = false;
            const std::vector<int> counts = countCylRuleFace(c.geometric, c.floor, c.host, c.sides, scale, &maps);
            ASSERT_TRUE(maps);
            EXPECT_EQ(counts[1], c.around);
            EXPECT_EQ(counts[3], c.around);
            EXPECT_EQ(counts[0], c.along);
            EXPECT_EQ(counts[2], c.along);
        }
}

TEST(CylinderCountSides, ArcsOfVanishingElementsAgainstTheFaceAreNotCounted)
{
    // Rims of radius r around an axis of length 2: an element of the rim
    // shorter than 1e-5 of the axis fails, whatever the scale.
    for (double scale : {1e-6, 1.0, 1e6})
        for (double r : {1e-6, 1e-4}) {
            SCOPED_TRACE(testing::Message() << "radius " << r << " at scale " << scale);
            const double straight = 1e30;
            CylRuleSide axis0(2.0 * scale, straight), axis2(2.0 * scale, straight),
                rim1(2.0 * M_PI * r * scale, r * scale), rim3(2.0 * M_PI * r * scale, r * scale);
            ISuperMeshEdge* sides[4] = {&axis0, &rim1, &axis2, &rim3};
            ConeFace face;
            face.size = 0.5 * scale;
            for (CylRuleSide* side : {&axis0, &rim1, &axis2, &rim3}) {
                side->face = &face;
                side->edge.faces = {&face};
            }
            int counts[4];
            EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts),
                      r > 1e-5);
            // So does a count fixed on a rim that leaves its elements that
            // short.
            if (r > 1e-5) {
                rim3.edge.fixed = 2000000000;
                EXPECT_FALSE(
                    qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts));
                rim3.edge.fixed = 20;
                EXPECT_TRUE(
                    qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts));
                EXPECT_EQ(counts[1], 20);
            }
        }
}

TEST(CylinderCountSides, WithoutAnAxialCountTheSeamsChainReadsItsCountsAfresh)
{
    // Side 0 (the seam) and its chain (its opposite, side 2) read their
    // counts again once the arcs are held; with the host's axial count the
    // axial sides take that count instead.
    for (int axial : {0, 5}) {
        SCOPED_TRACE(testing::Message() << "axial count " << axial);
        const double straight = 1e30;
        CylRuleSide axis0(2.0, straight), axis2(2.0, straight), rim1(2.0 * M_PI, 1.0), rim3(2.0 * M_PI, 1.0);
        axis0.opposite = &axis2;
        ConeFace face;
        face.axialCount = axial;
        face.sides[0] = &axis0;
        face.sides[1] = &rim1;
        face.sides[2] = &axis2;
        face.sides[3] = &rim3;
        for (CylRuleSide* side : {&axis0, &rim1, &axis2, &rim3}) {
            side->face = &face;
            side->edge.faces = {&face};
        }
        qorSurfaceFreeMapMesher::getInstance()->assignCylinderCounts(&face);
        EXPECT_NE(face.meshType, 5);
        EXPECT_EQ(rim1.edge.fixed, 13);
        EXPECT_EQ(rim3.edge.fixed, 13);
        EXPECT_EQ(axis0.edge.fixed, axial);
        EXPECT_EQ(axis2.edge.fixed, axial);
        EXPECT_EQ(axis0.refreshed > 0, axial == 0);
        EXPECT_EQ(axis2.refreshed > 0, axial == 0);
    }
}

class CylinderCountWarnings : public ReportCaptureTest<::testing::Test> {};

TEST_F(CylinderCountWarnings, AHostFilletThatCannotMapIsReportedInSurfaceMeshing)
{
    // Rims of radii 1 and 2.5: no map outside the map modes; a host fillet
    // in meshing mode 3 or 0 is reported with warning 68 unless feature
    // abstraction is on.
    struct Case {
        const char* name;
        int mode;
        bool fillet, abstraction;
        int warnings;
    };
    const Case cases[] = {
        {"fillet, mode 3", 3, true, false, 1},   {"fillet, mode 0", 0, true, false, 1},
        {"fillet, mode 4", 4, true, false, 0},   {"not a fillet, mode 3", 3, false, false, 0},
        {"fillet, mode 3, abstraction on", 3, true, true, 0},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::unitSquare().scaled(scale);
            qorhost::FlatRun run(model, qorhost::FlatRun::plateOptions());
            run.host().meshOptions.on_queryFeatureAbstraction = [c]() { return c.abstraction ? 1 : 0; };
            ASSERT_EQ(run.init(), 0);
            qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
            ASSERT_NE(tools, nullptr);
            const int mode = tools->getMeshingMode();
            tools->setMeshingMode(c.mode);
            const double straight = 1e30;
            CylRuleSide axis0(2.0 * scale, straight), axis2(2.0 * scale, straight), rim1(2.0 * M_PI * scale, scale),
                rim3(2.0 * M_PI * 2.5 * scale, 2.5 * scale);
            ISuperMeshEdge* sides[4] = {&axis0, &rim1, &axis2, &rim3};
            ConeFace face;
            face.fillet = c.fillet;
            face.size = 0.5 * scale;
            int counts[4];
            const size_t before = run.host().errorHandler.warnings.size();
            EXPECT_FALSE(
                qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, sides, 1, true, true, counts));
            tools->setMeshingMode(mode);
            const auto& warnings = run.host().errorHandler.warnings;
            ASSERT_EQ(warnings.size() - before, static_cast<size_t>(c.warnings));
            if (c.warnings > 0) {
                EXPECT_EQ(warnings.back().code, 68);
                EXPECT_EQ(warnings.back().entityKind, 1);
                EXPECT_EQ(warnings.back().entityId, face.queryAppId());
            }
            qorEnd();
        }
}

TEST_F(CylinderCountWarnings, UnequalArcsAreCountedBeforeTheFaceFails)
{
    // Rims of radii 1 and 2.5 around an axis of length 2, element size 0.5
    // (31 for the longer rim), the host's axial count 4, at three scales.
    // Outside the map modes such a face still takes its counts (its
    // neighbours read them) and then fails; a host fillet in meshing mode
    // 3 or 0 fails at once and is reported.  A geometric cylinder that is
    // cylinder-like by the host's values as well maps.
    struct Case {
        const char* name;
        int mode;
        double otherRadius;
        bool fillet, weldRows, ownTest;
        bool counted, marked;  // countCylinderSides' answer and mark
        int rims[2], along, status;
        int warnings;
    };
    const Case cases[] = {
        {"radii 1 and 2.5", 3, 2.5, false, false, false, true, true, {31, 31}, 4, 5, 0},
        {"radii 1 and 2.5, mode 4", 4, 2.5, false, false, false, true, true, {31, 31}, 4, 5, 0},
        {"radii 1 and 2.5, fillet, mode 4", 4, 2.5, true, false, false, true, true, {31, 31}, 4, 5, 0},
        {"radii 1 and 2.5, fillet, mode 3", 3, 2.5, true, false, false, false, false, {0, 0}, 0, 5, 1},
        {"radii 1 and 2.5, fillet, mode 0", 0, 2.5, true, false, false, false, false, {0, 0}, 0, 5, 1},
        {"radii 1 and 2.5, weld rows", 3, 2.5, false, true, false, true, false, {13, 31}, 4, 0, 0},
        {"radii 1 and 2.5, also cylinder-like", 3, 2.5, false, false, true, true, false, {31, 31}, 4, 0, 0},
        {"radii 1 and 2.5, fillet, mode 3, also cylinder-like", 3, 2.5, true, false, true, true, false,
         {31, 31}, 4, 0, 0},
        {"radii 1 and 1.9", 3, 1.9, false, false, false, true, false, {24, 24}, 4, 0, 0},
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::unitSquare().scaled(scale);
            qorhost::FlatRun run(model, qorhost::FlatRun::plateOptions());
            ASSERT_EQ(run.init(), 0);
            qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
            ASSERT_NE(tools, nullptr);
            const int mode = tools->getMeshingMode();
            tools->setMeshingMode(c.mode);
            const double straight = 1e30;
            CylRuleSide axis0(2.0 * scale, straight), axis2(2.0 * scale, straight), rim1(2.0 * M_PI * scale, scale),
                rim3(2.0 * M_PI * c.otherRadius * scale, c.otherRadius * scale);
            axis0.opposite = &axis2;
            ConeFace face;
            face.fillet = c.fillet;
            face.weldRows = c.weldRows;
            face.ownTest = c.ownTest;
            face.geometry.surfaceType = c.ownTest ? 1 : 0;
            face.size = 0.5 * scale;
            face.axialCount = 4;
            face.sides[0] = &axis0;
            face.sides[1] = &rim1;
            face.sides[2] = &axis2;
            face.sides[3] = &rim3;
            for (CylRuleSide* side : {&axis0, &rim1, &axis2, &rim3}) {
                side->face = &face;
                side->edge.faces = {&face};
            }
            const size_t before = run.host().errorHandler.warnings.size();
            ISuperMeshEdge* list[4] = {&axis0, &rim1, &axis2, &rim3};
            int counts[4] = {-1, -1, -1, -1};
            bool marked = !c.marked;
            // The floor assignCylinderCounts starts the rims from.
            const int floor = std::max(13, static_cast<int>(std::lround(4.0 * M_PI * c.otherRadius)));
            EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->countCylinderSides(&face, list, floor, true, true,
                                                                                  counts, &marked),
                      c.counted);
            if (c.counted) {
                EXPECT_EQ(marked, c.marked);
                EXPECT_EQ(counts[1], c.rims[0]);
                EXPECT_EQ(counts[3], c.rims[1]);
                EXPECT_EQ(counts[0], c.along);
            }
            qorSurfaceFreeMapMesher::getInstance()->assignCylinderCounts(&face);
            tools->setMeshingMode(mode);
            EXPECT_EQ(face.meshType, c.status);
            EXPECT_EQ(rim1.edge.fixed, c.rims[0]);
            EXPECT_EQ(rim3.edge.fixed, c.rims[1]);
            EXPECT_EQ(axis0.edge.fixed, c.along);
            EXPECT_EQ(axis2.edge.fixed, c.along);
            const auto& warnings = run.host().errorHandler.warnings;
            ASSERT_EQ(warnings.size() - before, static_cast<size_t>(2 * c.warnings));
            if (c.warnings > 0)
                EXPECT_EQ(warnings.back().code, 68);
            qorEnd();
        }
}

}  // namespace
