// The host's values of cylindrical faces on the free-map road: the count
// and size along the axis, the count and size around the full circle, on a
// closed cylinder side, on patches of a cylinder's side, and on cylinders
// stacked end to end; through the map entry and the face entry with attempt
// mapping, read back through the flat queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FaceMeshAudit.h"
#include "PolyContainerEigen.h"
#include "ReferenceFlatRun.h"
#include "ReferenceHostC.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceFreeMapMesher.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"

namespace {

// Host values of one face; 0 (or less) is not given.
struct CylinderControls {
    int ringCount = 0;
    double ringSize = 0.0;
    int axialCount = 0;
    double axialSize = 0.0;
};

void installCylinderControls(qorhost::ReferenceHost& host, int face, const CylinderControls& c)
{
    auto count = host.meshFace.on_queryLoopElementCount;
    host.meshFace.on_queryLoopElementCount = [count, face, c](int id) {
        return id == face ? c.ringCount : (count ? count(id) : 0);
    };
    auto size = host.meshFace.on_queryLoopElementSize;
    host.meshFace.on_queryLoopElementSize = [size, face, c](int id) {
        return id == face ? c.ringSize : (size ? size(id) : 0.0);
    };
    auto hints = host.meshFace.on_queryIntervalHints;
    host.meshFace.on_queryIntervalHints = [hints, face, c](int id, int* first, int* second) {
        if (id != face && hints)
            return hints(id, first, second);
        if (first)
            *first = 0;
        if (second)
            *second = id == face ? c.axialCount : 0;
        return 0;
    };
    auto side = host.meshFace.on_querySideElementSize;
    host.meshFace.on_querySideElementSize = [side, face, c](int id) {
        return id == face ? c.axialSize : (side ? side(id) : 0.0);
    };
}

// The segments of a face's loop edges in loop order, and whether its mesh
// is a sound grid of quadrilaterals (every inner node in four elements).
struct CylinderHostReading {
    int elements = 0, quads = 0, badInnerNodes = 0;
    std::vector<int> segments;
};

CylinderHostReading readCylinderHostFace(const qorhost::ReferenceGeometry::Face& f)
{
    CylinderHostReading r;
    r.elements = qorQueryNumFaceElements(f.id);
    std::vector<int> ids(static_cast<size_t>(std::max(r.elements, 0)) + 1);
    std::vector<int> counts(ids.size()), connectivity(8 * ids.size());
    if (r.elements > 0)
        qorQueryFaceElements(f.id, ids.data(), counts.data(), connectivity.data());
    std::map<int, int> uses;
    std::map<std::pair<int, int>, int> edges;
    for (int e = 0; e < r.elements; ++e) {
        const int c = counts[static_cast<size_t>(e)];
        r.quads += c == 4;
        for (int k = 0; k < c; ++k) {
            const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
            const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % c)]);
            ++uses[a];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    std::set<int> boundary;
    for (const auto& [edge, n] : edges)
        if (n == 1) {
            boundary.insert(edge.first);
            boundary.insert(edge.second);
        }
    for (const auto& [node, n] : uses)
        if (boundary.count(node) == 0 && n != 4)
            ++r.badInnerNodes;
    for (int edge : f.loops.front().edges)
        r.segments.push_back(qorQueryNumEdgeNodes(edge) - 1);
    return r;
}

// The host's facet container, through which a face over its seam is
// flattened.
struct CylinderHostFacets {
    TYX::PolyContainer::EigenPolyContainerAccess access;
    CylinderHostFacets() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&access); }
    ~CylinderHostFacets() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr); }
};

class CylinderHostValues : public ReportCaptureTest<::testing::Test> {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
        ReportCaptureTest<::testing::Test>::TearDown();
    }

    // Quadrilaterals, the given face size; the smallest size the host allows
    // a tenth of the scale, so that the host's counts are not capped.
    int start(qorhost::ReferenceGeometry model, double size, double scale, bool attemptMapping)
    {
        m_zModel = std::move(model);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = m_iElementShape;
        options.faceElementType = m_iElementShape;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, options);
        if (attemptMapping)
            m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        const double smallest = 0.1 * scale;
        m_pzRun->host().meshFace.on_queryTargetSize = [smallest](int) { return smallest; };
        if (m_iPointsOnCircle > 0) {
            // Curvature size control, so many elements on a full circle.
            const int points = m_iPointsOnCircle;
            m_pzRun->host().meshOptions.on_querySizeControlOption = [] { return 2; };
            m_pzRun->host().meshOptions.on_queryNumPointsOnCircle = [points] { return points; };
        }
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

    int meshOne(int face, bool mapEntry) { return mapEntry ? qorMapMeshFaces(1, &face) : qorMeshFaces(1, &face); }

    qorhost::ReferenceGeometry m_zModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
    int m_iPointsOnCircle = 0;
    int m_iElementShape = 4;
};

TEST_F(CylinderHostValues, TheHostsAxialAndRingValuesSetTheCylindersGrid)
{
    // Radius 1, height 2, element size 0.5: 13 around and 4 along by size.
    // Sizes are given at the model's scale.
    struct Case {
        CylinderControls controls;
        int around, along;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {{}, 13, 4},
        {{0, 0.0, 5, 0.0}, 13, 5},     // the host's axial count
        {{0, 0.0, 0, 0.4}, 13, 5},     // its axial size: 2 / 0.4
        {{0, 0.0, 7, 0.4}, 13, 7},     // a count before a size
        {{16, 0.0, 0, 0.0}, 16, 4},    // 16 around: at least 16 on each rim
        {{40, 0.0, 0, 0.0}, 40, 4},
        // Ring size 0.2: 31 around (the seamed side passes its own
        // cylinder test, so its arcs take the size's count itself).
        {{0, 0.2, 0, 0.0}, 31, 4},
        {{8, 0.0, 0, 0.0}, 13, 4},     // a ring below the size's count
        {{-16, -0.2, -5, -0.4}, 13, 4},  // negative values are not given
        {{0, nan, 0, nan}, 13, 4},
        // Counts beyond what the sides take: capped by the host's smallest
        // size 0.1 (the rims' 16 facets, 62 a rim, 20 along).
        {{2000000000, 0.0, 2000000000, 0.0}, 62, 20},
    };
    const CylinderHostFacets facets;
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " scale " << scale << " ring "
                                                << c.controls.ringCount << "/" << c.controls.ringSize << " axial "
                                                << c.controls.axialCount << "/" << c.controls.axialSize);
                ASSERT_EQ(start(qorhost::ReferenceGeometry::cylinderSide().scaled(scale), 0.5 * scale, scale,
                                !mapEntry),
                          0);
                const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
                CylinderControls controls = c.controls;
                controls.ringSize *= scale;
                controls.axialSize *= scale;
                installCylinderControls(m_pzRun->host(), f.id, controls);
                ASSERT_EQ(meshOne(f.id, mapEntry), 0);
                const CylinderHostReading r = readCylinderHostFace(f);
                ASSERT_EQ(r.segments.size(), 4u);
                // Loop: bottom rim, seam, top rim, seam.
                EXPECT_EQ(r.segments[0], c.around);
                EXPECT_EQ(r.segments[2], c.around);
                EXPECT_EQ(r.segments[1], c.along);
                EXPECT_EQ(r.elements, c.around * c.along);
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_EQ(qorWasFaceMappedMeshed(f.id), 1);
                stop();
            }
}

TEST_F(CylinderHostValues, APatchOfACylinderCountsItsArcsByTheirTurn)
{
    // Patches of radius 1 and height 2 that the host gives an axial count
    // for (cylinder-like without a seam): a count of 8 around the circle
    // gives a 90-degree arc 2 elements and a 45-degree one 1, a count of 16
    // gives a half circle 8; without the axial count the patch is a plain
    // face and its arcs follow the element size 2 (one element).
    struct Case {
        double turn;
        CylinderControls controls;
        int arcs, along;
    };
    const double pi = M_PI;
    const Case cases[] = {
        {0.5 * pi, {8, 0.0, 2, 0.0}, 2, 2},
        {0.25 * pi, {8, 0.0, 2, 0.0}, 1, 2},
        {pi, {16, 0.0, 3, 0.0}, 8, 3},
        {0.5 * pi, {8, 0.0, 0, 0.0}, 1, 1},
        {0.5 * pi, {0, 0.5, 2, 0.0}, 3, 2},  // ring size 0.5 along the arc: 1.57 / 0.5
    };
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " scale " << scale << " turn "
                                                << c.turn << " ring " << c.controls.ringCount << "/"
                                                << c.controls.ringSize << " axial " << c.controls.axialCount);
                qorhost::ReferenceGeometry g;
                g.addCylinderPatch(0, 0, 0, 1.0, 2.0, 0.0, c.turn, 16, 4);
                ASSERT_EQ(start(g.scaled(scale), 2.0 * scale, scale, !mapEntry), 0);
                const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
                CylinderControls controls = c.controls;
                controls.ringSize *= scale;
                installCylinderControls(m_pzRun->host(), f.id, controls);
                ASSERT_EQ(meshOne(f.id, mapEntry), 0);
                const CylinderHostReading r = readCylinderHostFace(f);
                ASSERT_EQ(r.segments.size(), 4u);
                // Loop: bottom arc, side at the end angle, top arc, side at
                // the start angle.
                EXPECT_EQ(r.segments[0], c.arcs);
                EXPECT_EQ(r.segments[2], c.arcs);
                EXPECT_EQ(r.segments[1], c.along);
                EXPECT_EQ(r.segments[3], c.along);
                EXPECT_EQ(r.elements, c.arcs * c.along);
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_EQ(qorWasFaceMappedMeshed(f.id), 1);
                stop();
            }
}

TEST_F(CylinderHostValues, AStackSharesItsRingCountAndKeepsEachAxialCount)
{
    // Three cylinders on each other's rims at size 0.25 (25 around, 8
    // along): on both entries the host's count around the circle on the
    // middle one reaches every rim of the stack (the map mesher counts the
    // cylinder with the host's ring before the ends that share its rims).
    // An axial count stays with its own cylinder.
    const CylinderHostFacets facets;
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " scale " << scale);
            ASSERT_EQ(start(qorhost::ReferenceGeometry::stackedCylinderSides(3).scaled(scale), 0.25 * scale, scale,
                            !mapEntry),
                      0);
            const std::vector<qorhost::ReferenceGeometry::Face>& faces = m_zModel.faces();
            ASSERT_EQ(faces.size(), 3u);
            installCylinderControls(m_pzRun->host(), faces[1].id, {40, 0.0, 0, 0.0});
            installCylinderControls(m_pzRun->host(), faces[2].id, {0, 0.0, 5, 0.0});
            std::vector<int> ids = {faces[2].id, faces[0].id, faces[1].id};
            ASSERT_EQ(mapEntry ? qorMapMeshFaces(3, ids.data()) : qorMeshFaces(3, ids.data()), 0);
            const int along[3] = {8, 8, 5};
            const int around = 40;
            for (size_t k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                const CylinderHostReading r = readCylinderHostFace(faces[k]);
                ASSERT_EQ(r.segments.size(), 4u);
                EXPECT_EQ(r.segments[0], around);
                EXPECT_EQ(r.segments[2], around);
                EXPECT_EQ(r.segments[1], along[k]);
                EXPECT_EQ(r.elements, around * along[k]);
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_EQ(qorWasFaceMappedMeshed(faces[k].id), 1);
            }
            // The face road reports the stack it counted along (the map
            // mesher keeps its list's order).
            if (!mapEntry)
                EXPECT_NE(channel1().find("Number of cylindrical face stacks = 1"), std::string::npos);
            stop();
        }
}

TEST_F(CylinderHostValues, OnTheMapEntryTheAxisOfACylinderFollowsTheElementSize)
{
    // Cylinders of radius 1 and several heights at size 0.5 (13 around):
    // the map entry counts the axis from the element size the host gave
    // the face (the map modes), the face entry from its edges' sizes; the
    // host's axial count still leads.  Each a sound grid over the seam.
    struct Case {
        double height;
        CylinderControls controls;
        int along;
    };
    const Case cases[] = {
        {2.0, {}, 4},
        {2.3, {}, 5},
        {0.2, {}, 1},
        {5.0, {}, 10},
        {2.24, {}, 4},
        {2.0, {0, 0.0, 3, 0.0}, 3},
        {2.0, {0, 0.0, -3, -0.5}, 4},
    };
    const CylinderHostFacets facets;
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " scale " << scale << " height "
                                                << c.height << " axial " << c.controls.axialCount);
                qorhost::ReferenceGeometry g;
                g.addCylinderSide(0, 0, 0, 1.0, c.height, 16, 4);
                ASSERT_EQ(start(g.scaled(scale), 0.5 * scale, scale, !mapEntry), 0);
                const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
                CylinderControls controls = c.controls;
                controls.axialSize *= scale;
                installCylinderControls(m_pzRun->host(), f.id, controls);
                ASSERT_EQ(meshOne(f.id, mapEntry), 0);
                const CylinderHostReading r = readCylinderHostFace(f);
                ASSERT_EQ(r.segments.size(), 4u);
                EXPECT_EQ(r.segments[0], 13);
                EXPECT_EQ(r.segments[2], 13);
                EXPECT_EQ(r.segments[1], c.along);
                EXPECT_EQ(r.elements, 13 * c.along);
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_EQ(qorWasFaceMappedMeshed(f.id), 1);
                stop();
            }
}

TEST_F(CylinderHostValues, TheFacesOwnCylinderTestSetsTheRulesOfItsArcs)
{
    // Radius 1, height 2, element size 0.5 (13 around a full circle, 6 on
    // a half).  A seamed side is a geometric cylinder and passes its own
    // cylinder test as well (a geometric cylinder failing it does not come
    // from a host); a half side passes only its own test when the host
    // gives it an axial count, else it is a plain face.  Host values: a
    // ring count of 16 (4 a quarter), a ring size of 0.2, an axial count, a
    // count of 6 per quarter circle, curvature control with 24 elements on
    // a circle.
    // The seamed side: 16 around from the ring (its arcs' turn times 4);
    // the ring size's own count 2 pi / 0.2 = 31; 6 a quarter on its four
    // quarters 24; 24 on the circle; with an axial count at size 1.5 the
    // size's 4 (the least 6 is for faces failing their own test).  The
    // half side by its own test: 16 gives half a circle 8, the ring size
    // pi / 0.2 = 16, half the circle's 24 is 12; else its size's 6.  The
    // plain half side follows the size (6 by 4).
    enum Model { Seamed, OwnTestOnly, Plain };
    struct Case {
        Model model;
        CylinderControls controls;
        int quarter, points;
        double size;
        int around, along;
    };
    const Case cases[] = {
        {Seamed, {}, 0, 0, 0.5, 13, 4},
        {Seamed, {16, 0.0, 0, 0.0}, 0, 0, 0.5, 16, 4},
        {Seamed, {0, 0.2, 0, 0.0}, 0, 0, 0.5, 31, 4},
        {Seamed, {0, 0.0, 5, 0.0}, 0, 0, 0.5, 13, 5},
        {Seamed, {16, 0.0, 5, 0.0}, 0, 0, 0.5, 16, 5},
        {Seamed, {0, 0.2, 5, 0.0}, 0, 0, 0.5, 31, 5},
        {Seamed, {}, 6, 0, 0.5, 24, 4},
        {Seamed, {0, 0.0, 5, 0.0}, 6, 0, 0.5, 24, 5},
        {Seamed, {}, 0, 24, 0.5, 24, 4},
        {Seamed, {0, 0.0, 1, 0.0}, 0, 0, 1.5, 4, 1},
        {OwnTestOnly, {0, 0.0, 5, 0.0}, 0, 0, 0.5, 6, 5},
        {OwnTestOnly, {16, 0.0, 5, 0.0}, 0, 0, 0.5, 8, 5},
        {OwnTestOnly, {0, 0.2, 5, 0.0}, 0, 0, 0.5, 16, 5},
        {OwnTestOnly, {0, 0.0, 5, 0.0}, 0, 24, 0.5, 12, 5},
        {Plain, {}, 0, 0, 0.5, 6, 4},
        {Plain, {16, 0.0, 0, 0.0}, 0, 0, 0.5, 6, 4},
        {Plain, {0, 0.2, 0, 0.0}, 0, 0, 0.5, 6, 4},
    };
    const CylinderHostFacets facets;
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " scale " << scale << " model "
                                                << c.model << " ring " << c.controls.ringCount << "/"
                                                << c.controls.ringSize << " axial " << c.controls.axialCount
                                                << " quarter " << c.quarter << " points " << c.points << " size "
                                                << c.size);
                qorhost::ReferenceGeometry g;
                const double turn = c.model == Seamed ? 2.0 * M_PI : M_PI;
                if (c.model == Seamed)
                    g.addCylinderSide(0, 0, 0, 1.0, 2.0, 16, 4);
                else
                    g.addCylinderPatch(0, 0, 0, 1.0, 2.0, 0.0, turn, 16, 4);
                m_iPointsOnCircle = c.points;
                ASSERT_EQ(start(g.scaled(scale), c.size * scale, scale, !mapEntry), 0);
                const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
                CylinderControls controls = c.controls;
                controls.ringSize *= scale;
                installCylinderControls(m_pzRun->host(), f.id, controls);
                const int quarter = c.quarter, id = f.id;
                m_pzRun->host().meshFace.on_queryFilletElementCount = [quarter, id](int face, int* whole) {
                    if (whole)
                        *whole = 0;
                    return face == id ? quarter : 0;
                };
                ASSERT_EQ(meshOne(f.id, mapEntry), 0);
                const CylinderHostReading r = readCylinderHostFace(f);
                ASSERT_EQ(r.segments.size(), 4u);
                // Loop: bottom arc, the seam or the side at the end angle,
                // top arc, the seam or the side at the start angle.
                EXPECT_EQ(r.segments[0], c.around);
                EXPECT_EQ(r.segments[2], c.around);
                EXPECT_EQ(r.segments[1], c.along);
                EXPECT_EQ(r.segments[3], c.along);
                EXPECT_EQ(r.elements, c.around * c.along);
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_EQ(qorWasFaceMappedMeshed(f.id), 1);
                // Sound: every element faces one way about the axis with a
                // positive area, the areas sum to the mapped grid's (the
                // bottom arc's polygon times the height, to 2 %, less than
                // a column of elements; no more than the face's own area),
                // every element edge off the edge meshes shared, every edge
                // segment used as the loop uses it.
                auto radial = [](double sign) {
                    return [sign](const qorhost::AuditPoint& p) { return qorhost::AuditPoint{sign * p.x, sign * p.y, 0.0}; };
                };
                qorhost::FaceMeshAudit audit = qorhost::auditCurvedFaceMesh(m_zModel, f.id, radial(1.0));
                if (audit.area < 0.0)
                    audit = qorhost::auditCurvedFaceMesh(m_zModel, f.id, radial(-1.0));
                std::vector<int> bottom;
                std::vector<qorhost::AuditPoint> points;
                qorhost::queryEdgeChain(f.loops.front().edges.front(), bottom, points);
                double polygon = 0.0;
                for (size_t k = 0; k + 1 < points.size(); ++k)
                    polygon += std::hypot(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y,
                                          points[k + 1].z - points[k].z);
                audit.enclosed = polygon * 2.0 * scale;
                EXPECT_TRUE(audit.soundAnyShape(0.02)) << audit.describe();
                EXPECT_LE(audit.area, turn * 2.0 * scale * scale * (1.0 + 1e-9));
                stop();
            }
}

// The side of a truncated cone, radii 1 and r about the z axis, height 2,
// at element size 0.5.  On the face road (attempt mapping on, meshing mode
// 3 for quadrilaterals, 0 for triangles) the free-map mesher takes it
// (status 4) only while its rims are at most twice unequal, or when the
// host's axial count makes it a cylinder; else it fails (status 5) once its
// rims carry the count of the longer one, and the two-dimensional stage
// meshes it.  A weld row (an edge with the host's size) lets each rim keep
// its own count.  The map entry takes it at any ratio.  In meshing modes 3
// and 0 a host fillet is not taken as a cylinder: the fillet walk decides
// it, whatever its rims, and it fails there without the cylinder rule's
// warning 68 (that warning is the rule's own, tested on its own).
TEST_F(CylinderHostValues, AConesUnequalRimsMapOnlyWhereTheRulesAllowIt)
{
    struct Case {
        const char* name;
        double topRadius;
        bool mapEntry;
        int axialCount;
        bool weldRow, fillet, abstraction;
        int shape;   // 4: quadrilaterals (meshing mode 3), 3: triangles (mode 0)
        int status;  // the free-map status after the run (0: not read)
        int rims[2];  // bottom and top
        int warnings;
    };
    const Case cases[] = {
        {"radii 1 and 2.5", 2.5, false, 0, false, false, false, 4, 5, {31, 31}, 0},
        {"radii 1 and 0.4", 0.4, false, 0, false, false, false, 4, 5, {13, 13}, 0},
        {"radii 1 and 2.5, triangles", 2.5, false, 0, false, false, false, 3, 5, {31, 31}, 0},
        {"radii 1 and 1.5", 1.5, false, 0, false, false, false, 4, 4, {19, 19}, 0},
        {"radii 1 and 2.5, the host's axial count", 2.5, false, 3, false, false, false, 4, 4, {31, 31}, 0},
        {"radii 1 and 2.5, a weld row", 2.5, false, 0, true, false, false, 4, 0, {13, 31}, 0},
        {"radii 1 and 2.5, map entry", 2.5, true, 0, false, false, false, 4, 4, {31, 31}, 0},
        {"radii 1 and 2.5, fillet, mode 3", 2.5, false, 0, false, true, false, 4, 5, {31, 31}, 0},
        {"radii 1 and 2.5, fillet, mode 0", 2.5, false, 0, false, true, false, 3, 5, {31, 31}, 0},
        {"radii 1 and 2.5, fillet, mode 3, abstraction", 2.5, false, 0, false, true, true, 4, 5, {31, 31}, 0},
        {"radii 1 and 1.5, fillet, mode 3", 1.5, false, 0, false, true, false, 4, 5, {19, 19}, 0},
    };
    const CylinderHostFacets facets;
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at scale " << scale);
            m_iElementShape = c.shape;
            ASSERT_EQ(start(qorhost::ReferenceGeometry::coneSide(1.0, c.topRadius, 2.0).scaled(scale), 0.5 * scale,
                            scale, !c.mapEntry),
                      0);
            const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
            installCylinderControls(m_pzRun->host(), f.id, {0, 0.0, c.axialCount, 0.0});
            qorhost::ReferenceHost& host = m_pzRun->host();
            const int id = f.id, bottomRim = f.loops.front().edges.front();
            if (c.fillet)
                host.face.on_isFillet = [id](int face) { return face == id; };
            if (c.weldRow)
                host.meshEdge.on_hasElementSize = [bottomRim](int edge) { return edge == bottomRim; };
            host.meshOptions.on_queryFeatureAbstraction = [c] { return c.abstraction ? 1 : 0; };
            const size_t before = host.errorHandler.warnings.size();
            ASSERT_EQ(meshOne(f.id, c.mapEntry), 0);
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 0, 0);
            ASSERT_NE(face, nullptr);
            if (c.status > 0)
                EXPECT_EQ(face->queryMeshType(), c.status);
            const auto& warnings = host.errorHandler.warnings;
            const auto mapFailures = std::count_if(warnings.begin() + static_cast<long>(before), warnings.end(),
                                                   [](const auto& w) { return w.code == 68; });
            EXPECT_EQ(mapFailures, c.warnings);
            const CylinderHostReading r = readCylinderHostFace(f);
            ASSERT_EQ(r.segments.size(), 4u);
            // Loop: bottom rim, seam, top rim, seam.
            EXPECT_EQ(r.segments[0], c.rims[0]);
            EXPECT_EQ(r.segments[2], c.rims[1]);
            // Rims alike give a grid, on whichever road; rims unlike a free
            // mesh.
            EXPECT_EQ(qorWasFaceMappedMeshed(f.id), c.rims[0] == c.rims[1] ? 1 : 0);
            if (c.rims[0] == c.rims[1])
                EXPECT_EQ(r.elements, (c.shape == 3 ? 2 : 1) * c.rims[0] * r.segments[1]);
            const double slope = (c.topRadius - 1.0) / 2.0;
            auto outward = [slope](double sign) {
                return [sign, slope](const qorhost::AuditPoint& p) {
                    return qorhost::AuditPoint{sign * p.x, sign * p.y, -sign * slope * std::hypot(p.x, p.y)};
                };
            };
            qorhost::FaceMeshAudit audit = qorhost::auditCurvedFaceMesh(m_zModel, f.id, outward(1.0));
            if (audit.area < 0.0)
                audit = qorhost::auditCurvedFaceMesh(m_zModel, f.id, outward(-1.0));
            const double coneArea =
                M_PI * (1.0 + c.topRadius) * std::hypot(2.0, c.topRadius - 1.0) * scale * scale;
            audit.enclosed = coneArea;
            EXPECT_TRUE(audit.soundAnyShape(0.03)) << audit.describe();
            EXPECT_LE(audit.area, coneArea * (1.0 + 1e-9));
            stop();
        }
}

// A cone of radii 1 and 0.4 (height 2, element size 0.5) under a disc on
// its top rim, meshed together on the face road in either order: the cone
// fails the free-map mesher (rims more than twice unequal) once its rims
// carry the longer rim's 13, and the disc, a plain face, meshes on the 13
// segments its rim took from the cone (not the 5 of its own length).
TEST_F(CylinderHostValues, AFailedConesRimCountsReachThePlainFaceOnItsRim)
{
    const CylinderHostFacets facets;
    for (bool discFirst : {false, true})
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << "disc first " << discFirst << " scale " << scale);
            qorhost::ReferenceGeometry g;
            const int cone = g.addConeSide(0, 0, 0, 1.0, 0.4, 2.0, 32, 4);
            const int topRim = g.face(cone)->loops.front().edges[2];
            const int disc = g.addPlanarFace({{{topRim, 1}}});
            ASSERT_EQ(start(g.scaled(scale), 0.5 * scale, scale, true), 0);
            int ids[2] = {discFirst ? disc : cone, discFirst ? cone : disc};
            ASSERT_EQ(qorMeshFaces(2, ids), 0);
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(cone, 0, 0);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->queryMeshType(), 5);
            const CylinderHostReading r = readCylinderHostFace(*m_zModel.face(cone));
            ASSERT_EQ(r.segments.size(), 4u);
            EXPECT_EQ(r.segments[0], 13);
            EXPECT_EQ(r.segments[2], 13);
            const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(m_zModel, disc);
            EXPECT_TRUE(audit.soundAnyShape(1e-9)) << audit.describe();
            stop();
        }
}

TEST(CylinderHostCounts, APatchsArcsFollowTheirTurnAndTheAxisTheHostsCountOrSize)
{
    const double pi = M_PI, nan = std::numeric_limits<double>::quiet_NaN();
    struct ArcCase {
        int count;
        double arc, radius;
        int quarter, limit, expected;
    };
    const ArcCase arcs[] = {
        {1, 0.5 * pi, 1.0, 2, 0, 2},            // a quarter circle, 2 a quarter
        {1, 0.25 * pi, 1.0, 2, 0, 1},           // half a quarter
        {1, pi, 1.0, 4, 0, 8},                  // a half circle, 16 around
        {10, 0.5 * pi, 1.0, 2, 0, 10},          // a larger own count stays
        {1, pi, 1.0, 4, 5, 5},                  // capped by the pair's limit
        {1, 0.5e-6 * pi, 1e-6, 2, 0, 2},
        {1, 0.5e6 * pi, 1e6, 2, 0, 2},
        {3, 0.5 * pi, nan, 2, 0, 3},            // no radius: the own count
        {3, 0.5 * pi, 0.0, 2, 0, 3},
        {3, 0.5 * pi, 1.0, 0, 0, 3},            // no host count
        {1, 0.5 * pi, 1.0, 2000000000, 0, 1000000},
    };
    for (const ArcCase& c : arcs)
        EXPECT_EQ(qorSurfaceFreeMapMesher::cylinderPatchArcCount(c.count, c.arc, c.radius, c.quarter, c.limit),
                  c.expected)
            << c.count << " " << c.arc << " " << c.radius << " " << c.quarter << " " << c.limit;
    struct AxialCase {
        int count;
        double size, longer;
        int present, limit, expected;
    };
    const AxialCase axial[] = {
        {5, 0.0, 2.0, -1, 0, 5},          // the host's count
        {0, 0.4, 2.0, -1, 0, 5},          // its size over the longer side
        {0, 0.4, 2.0, 7, 0, 7},           // not below the present count
        {7, 0.4, 2.0, -1, 0, 7},          // a count before a size
        {0, 0.0, 2.0, 3, 0, 0},           // nothing from the host
        {0, nan, 2.0, 3, 0, 0},
        {-4, -0.4, 2.0, 3, 0, 0},
        {9, 0.0, 2.0, -1, 6, 6},          // capped by the pair's limit
        {0, 0.4e-6, 2e-6, -1, 0, 5},
        {0, 0.4e6, 2e6, -1, 0, 5},
        {2000000000, 0.0, 2.0, -1, 0, 1000000},
    };
    for (const AxialCase& c : axial)
        EXPECT_EQ(qorSurfaceFreeMapMesher::cylinderAxialCount(c.count, c.size, c.longer, c.present, c.limit),
                  c.expected)
            << c.count << " " << c.size << " " << c.longer << " " << c.present << " " << c.limit;
}

TEST(CylinderHostValuesThroughTheCInstaller, AHalfCylinderSideTakesTheAxialCountOrSizeGiven)
{
    // The C host's cylinder: its first face is a half side of radius 1 and
    // height 2 (arc, straight side, arc, straight side); at size 0.5 its
    // straight sides take 4 by size, an axial count of 3 gives 3; a size
    // alone does not make the patch cylinder-like (4), beside a count it
    // gives way to the count (sizes at the model's scale).
    struct Case {
        int axialCount;
        double axialSize;
        int along;
    };
    for (double scale : {1e-6, 1.0, 1e6})
        for (const Case& c : {Case{0, 0.0, 4}, Case{3, 0.0, 3}, Case{0, 0.4, 4}, Case{2, 0.4, 2}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " axial " << c.axialCount << "/" << c.axialSize);
            ASSERT_EQ(qorhostCSetModelScale(scale), 0);
            QorhostCTables t{};
            const int face = qorhostCInstallModel("Cylinder", 4, 3, 0, 0.5 * scale, &t);
            ASSERT_GT(face, 0);
            ASSERT_EQ(qorhostCSetAttemptMapping(1), 0);
            ASSERT_EQ(qorhostCSetCylinderControls(face, 0, 0.0, c.axialCount, c.axialSize * scale), 0);
            ASSERT_EQ(qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch,
                              t.meshVolume, t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element,
                              t.meshOptions, t.hybridMesher, t.blOptions, nullptr, nullptr, nullptr),
                      0);
            int id = face;
            EXPECT_EQ(qorMeshFaces(1, &id), 0);
            ASSERT_EQ(qorhostCSelectFace(face), 0);
            int edges[8] = {0}, senses[8] = {0};
            ASSERT_EQ(qorhostCFaceLoopEdges(0, edges, senses, 8), 4);
            const int arcs = qorQueryNumEdgeNodes(edges[0]) - 1;
            EXPECT_EQ(qorQueryNumEdgeNodes(edges[2]) - 1, arcs);
            EXPECT_EQ(qorQueryNumEdgeNodes(edges[1]) - 1, c.along);
            EXPECT_EQ(qorQueryNumEdgeNodes(edges[3]) - 1, c.along);
            EXPECT_EQ(qorQueryNumFaceElements(face), arcs * c.along);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            qorEnd();
            qorhostCRelease();
        }
    qorhostCSetModelScale(1.0);
}

TEST(CylinderHostValuesThroughTheCInstaller, AConesUnequalRimsMapOnlyWithTheHostsAxialCount)
{
    // The C host's cone (rims of radii 1 and 2.5, the seam 2.5 long) at
    // size 0.5 on the face road: both rims take one count (the host's
    // sizes decide it); the host's axial count of 3 makes it a cylinder
    // that the free-map mesher maps with 3 along the seam, else the cone
    // fails it and the seam keeps the 5 of its length.
    for (double scale : {1e-6, 1.0, 1e6})
        for (int axial : {0, 3}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " axial " << axial);
            ASSERT_EQ(qorhostCSetModelScale(scale), 0);
            QorhostCTables t{};
            const int face = qorhostCInstallModel("Cone", 4, 3, 0, 0.5 * scale, &t);
            ASSERT_GT(face, 0);
            ASSERT_EQ(qorhostCSetAttemptMapping(1), 0);
            ASSERT_EQ(qorhostCSetCylinderControls(face, 0, 0.0, axial, 0.0), 0);
            ASSERT_EQ(qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch,
                              t.meshVolume, t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element,
                              t.meshOptions, t.hybridMesher, t.blOptions, nullptr, nullptr, nullptr),
                      0);
            const CylinderHostFacets facets;
            int id = face;
            EXPECT_EQ(qorMeshFaces(1, &id), 0);
            ASSERT_EQ(qorhostCSelectFace(face), 0);
            int edges[8] = {0}, senses[8] = {0};
            ASSERT_EQ(qorhostCFaceLoopEdges(0, edges, senses, 8), 4);
            const int arcs = qorQueryNumEdgeNodes(edges[0]) - 1;
            EXPECT_GE(arcs, 6);
            EXPECT_EQ(qorQueryNumEdgeNodes(edges[2]) - 1, arcs);
            const int along = axial > 0 ? axial : 5;
            EXPECT_EQ(qorQueryNumEdgeNodes(edges[1]) - 1, along);
            EXPECT_EQ(qorQueryNumFaceElements(face), arcs * along);
            IMeshFace* mesh = CMeshGeomFactory::getInstance()->getMeshSurface(face, 0, 0);
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->queryMeshType(), axial > 0 ? 4 : 5);
            qorEnd();
            qorhostCRelease();
        }
    qorhostCSetModelScale(1.0);
}

// The element aspect of a cylinder with a ring count of 40 (rims 2 pi / 40,
// seams 2 / 4): about 3.2, accepted under a limit of 5 (5 / 1.07 above it),
// refused under 3; a cylinder without ring values always passes.
TEST_F(CylinderHostValues, TheCylindersElementAspectIsHeldAgainstItsLimit)
{
    const CylinderHostFacets facets;
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        for (int ring : {40, 0}) {
            ASSERT_EQ(start(qorhost::ReferenceGeometry::cylinderSide().scaled(scale), 0.5 * scale, scale, false), 0);
            const qorhost::ReferenceGeometry::Face& f = m_zModel.faces().front();
            installCylinderControls(m_pzRun->host(), f.id, {ring, 0.0, 0, 0.0});
            ASSERT_EQ(meshOne(f.id, true), 0);
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 0, 0);
            ASSERT_NE(face, nullptr);
            ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
            ASSERT_EQ(face->getMapSides(sides), 4);
            int flag = 7;
            face->setMaxAspectRatio(5.0);
            EXPECT_TRUE(qorSurfaceFreeMapMesher::checkCylinderAspectRatio(face, sides, &flag));
            EXPECT_EQ(flag, 0);
            face->setMaxAspectRatio(3.0);
            EXPECT_EQ(qorSurfaceFreeMapMesher::checkCylinderAspectRatio(face, sides, &flag), ring == 0);
            EXPECT_TRUE(qorSurfaceFreeMapMesher::checkCylinderAspectRatio(nullptr, sides, &flag));
            stop();
        }
    }
}

}  // namespace
