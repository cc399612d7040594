// Mapped meshing through the flat interface on the reference host: the
// map entry (qorMapMeshFaces) and the face entry with the attempt-mapping
// option, read back through the flat queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "PolyContainerEigen.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "ReferenceFlatRun.h"
#include "ReferenceHardPoints.h"
#include "ReferenceLayerEdges.h"
#include "qor/qor.h"
#include "qor/qor_driver.h"
#include "qorFaceEntityLists.h"
#include "qorRunState.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

// The grid a face's mesh forms, as the flat queries give it.
struct MappedGridReading {
    int elements = 0;
    int quads = 0;
    int nodes = 0;
    int badInnerNodes = 0;  // inner nodes not in exactly four elements
    int openEdges = 0;      // element edges used once
    int nonPositive = 0;    // elements of no or negative area
    double area = 0.0;
    std::vector<int> edgeSegments;  // per edge of the face's loops, loop order
};

class MapMeshFaces : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (m_bStarted)
            qorEnd();
    }

    int start(qorhost::ReferenceGeometry model, double size, bool attemptMapping = false)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
        if (attemptMapping)
            m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        if (m_pzRun->init() != 0)
            return -1;
        m_bStarted = true;
        return 0;
    }

    const qorhost::ReferenceGeometry::Face* modelFace(int id) const
    {
        for (const qorhost::ReferenceGeometry::Face& f : m_zGeometry.faces())
            if (f.id == id)
                return &f;
        return nullptr;
    }

    MappedGridReading read(int faceId)
    {
        MappedGridReading r;
        const int n = qorQueryNumFaceNodes(faceId);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = n > 0 ? qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data()) : 0;
        std::map<int, std::array<double, 3>> at;
        for (int k = 0; k < got; ++k)
            at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};

        r.elements = qorQueryNumFaceElements(faceId);
        std::vector<int> elementIds(static_cast<size_t>(std::max(r.elements, 0)) + 1);
        std::vector<int> counts(elementIds.size()), connectivity(8 * elementIds.size());
        if (r.elements > 0)
            qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
        std::map<int, int> uses;
        std::map<std::pair<int, int>, int> edges;
        // Element orientation against the face's summed vector area.
        std::vector<std::array<double, 3>> normals(static_cast<size_t>(std::max(r.elements, 0)));
        std::array<double, 3> total{0.0, 0.0, 0.0};
        for (int e = 0; e < r.elements; ++e) {
            const int c = counts[static_cast<size_t>(e)];
            r.quads += c == 4;
            double twice = 0.0;
            std::array<double, 3>& normal = normals[static_cast<size_t>(e)];
            normal = {0.0, 0.0, 0.0};
            for (int k = 0; k < c; ++k) {
                const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
                const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % c)]);
                ++uses[a];
                ++edges[{std::min(a, b), std::max(a, b)}];
                twice += at[a][0] * at[b][1] - at[b][0] * at[a][1];
                const std::array<double, 3>&p = at[a], &q = at[b];
                normal[0] += p[1] * q[2] - p[2] * q[1];
                normal[1] += p[2] * q[0] - p[0] * q[2];
                normal[2] += p[0] * q[1] - p[1] * q[0];
            }
            r.area += 0.5 * twice;
            for (int k = 0; k < 3; ++k)
                total[static_cast<size_t>(k)] += normal[static_cast<size_t>(k)];
        }
        for (const std::array<double, 3>& normal : normals)
            r.nonPositive += normal[0] * total[0] + normal[1] * total[1] + normal[2] * total[2] > 0.0 ? 0 : 1;
        std::set<int> boundary;
        for (const auto& [edge, count] : edges)
            if (count == 1) {
                ++r.openEdges;
                boundary.insert(edge.first);
                boundary.insert(edge.second);
            }
        r.nodes = static_cast<int>(uses.size());
        for (const auto& [node, count] : uses)
            if (boundary.count(node) == 0 && count != 4)
                ++r.badInnerNodes;
        if (const qorhost::ReferenceGeometry::Face* f = modelFace(faceId))
            for (const qorhost::ReferenceGeometry::Loop& loop : f->loops)
                for (int edge : loop.edges)
                    r.edgeSegments.push_back(qorQueryNumEdgeNodes(edge) - 1);
        return r;
    }

    // The face's mesh is an m x n grid over its four edges.
    void expectMappedGrid(int faceId, double area, double areaTolerance)
    {
        const MappedGridReading r = read(faceId);
        ASSERT_EQ(r.edgeSegments.size(), 4u) << "face " << faceId;
        const int m = r.edgeSegments[0], n = r.edgeSegments[1];
        EXPECT_GT(m, 0);
        EXPECT_GT(n, 0);
        EXPECT_EQ(r.edgeSegments[2], m) << "face " << faceId;
        EXPECT_EQ(r.edgeSegments[3], n) << "face " << faceId;
        EXPECT_EQ(r.elements, m * n) << "face " << faceId;
        EXPECT_EQ(r.quads, r.elements) << "face " << faceId;
        EXPECT_EQ(r.nodes, (m + 1) * (n + 1)) << "face " << faceId;
        EXPECT_EQ(r.badInnerNodes, 0) << "face " << faceId;
        EXPECT_EQ(r.openEdges, 2 * (m + n)) << "face " << faceId;
        EXPECT_EQ(r.nonPositive, 0) << "face " << faceId;
        if (area > 0.0) {
            EXPECT_NEAR(r.area, area, areaTolerance * area) << "face " << faceId;
        }
        EXPECT_EQ(qorWasFaceMappedMeshed(faceId), 1) << "face " << faceId;
    }

    IMeshFace* meshFace(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }

    // The number of the face's elements that use a node lying within tol
    // of the point (0 when no node lies there).
    static int elementsAt(int face, const std::array<double, 3>& p, double tol)
    {
        const int n = qorQueryNumFaceNodes(face);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = n > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
        std::set<int> there;
        for (int k = 0; k < got; ++k)
            if (std::fabs(xyz[3 * k] - p[0]) <= tol && std::fabs(xyz[3 * k + 1] - p[1]) <= tol &&
                std::fabs(xyz[3 * k + 2] - p[2]) <= tol)
                there.insert(std::abs(ids[static_cast<size_t>(k)]));
        const int elements = qorQueryNumFaceElements(face);
        std::vector<int> elementIds(static_cast<size_t>(std::max(elements, 0)) + 1);
        std::vector<int> counts(elementIds.size()), connectivity(8 * elementIds.size());
        if (elements > 0)
            qorQueryFaceElements(face, elementIds.data(), counts.data(), connectivity.data());
        int uses = 0;
        for (int e = 0; e < elements; ++e)
            for (int k = 0; k < counts[static_cast<size_t>(e)]; ++k)
                uses += there.count(std::abs(connectivity[static_cast<size_t>(8 * e + k)])) != 0 ? 1 : 0;
        return uses;
    }

    void use(qorhost::ReferenceGeometry geometry) { m_zGeometry = std::move(geometry); }

    qorhost::ReferenceGeometry m_zGeometry;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

TEST_F(MapMeshFaces, TheQuarterAnnulusBecomesAGridWithEqualOppositeCounts)
{
    use(qorhost::ReferenceGeometry::quarterAnnulus());
    ASSERT_EQ(start(m_zGeometry, 0.2), 0);
    int face = m_zGeometry.faces().front().id;
    ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
    expectMappedGrid(face, 0.75 * M_PI, 0.02);
}

// A face given four corners for mapping keeps their surface parameters
// (four (u, v) spanning the face's area) and marks its edges as lying on a
// mapped face, through the map entry and through the face road with
// attempt mapping, at every scale.
TEST_F(MapMeshFaces, AMappedFaceKeepsItsCornersSurfaceParameters)
{
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(std::string(mapEntry ? "map entry" : "face road") + " at " + std::to_string(scale));
            use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {3.0, 0.0}, {3.0, 2.0}, {0.0, 2.0}}, 4)
                    .scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.2 * scale, !mapEntry), 0);
            int face = m_zGeometry.faces().front().id;
            ASSERT_EQ(mapEntry ? qorMapMeshFaces(1, &face) : qorMeshFaces(1, &face), 0);
            expectMappedGrid(face, 6.0 * scale * scale, 1e-6);
            int64_t first[6], second[6];
            ASSERT_EQ(meshFace(face)->queryMappedBoundary(first, second), 4);
            double u[4], v[4], twiceArea = 0.0;
            for (int k = 0; k < 4; ++k) {
                std::memcpy(&u[k], &first[k], sizeof(double));
                std::memcpy(&v[k], &second[k], sizeof(double));
            }
            for (int k = 0; k < 4; ++k)
                twiceArea += u[k] * v[(k + 1) % 4] - u[(k + 1) % 4] * v[k];
            EXPECT_NEAR(std::fabs(0.5 * twiceArea), 6.0 * scale * scale, 1e-6 * scale * scale);
            // Its edges carry the mapped-face mark.
            for (IMeshEdge* edge : qorFaceLists::edges(meshFace(face)))
                EXPECT_EQ(edge->queryUniformSpacing(), 1);
            qorEnd();
            m_bStarted = false;
            m_pzRun.reset();
        }
}

TEST_F(MapMeshFaces, TheGridKeepsItsCountsAtAnyScale)
{
    for (double scale : {1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        m_bStarted = false;
        use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.2 * scale), 0);
        int face = m_zGeometry.faces().front().id;
        ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
        const MappedGridReading r = read(face);
        ASSERT_EQ(r.edgeSegments.size(), 4u);
        EXPECT_EQ(r.edgeSegments[0], 5);
        // The arcs' clan is bounded by the elements of the size that fit
        // the longer arc: trunc(pi / 0.2).
        EXPECT_EQ(r.edgeSegments[1], 15);
        expectMappedGrid(face, 0.75 * M_PI * scale * scale, 0.02);
        qorEnd();
    }
    m_bStarted = false;
}

TEST_F(MapMeshFaces, ASideOfTwoEdgesTakesTheOppositeCount)
{
    // A 4 x 1 rectangle whose top side bends by 10 degrees at its middle.
    const double t = std::tan(5.0 * M_PI / 180.0);
    use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 1.0}, {2.0, 1.0 + 2.0 * t}, {0.0, 1.0}},
                                                  4));
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    int face = m_zGeometry.faces().front().id;
    ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
    const MappedGridReading r = read(face);
    ASSERT_EQ(r.edgeSegments.size(), 5u);
    const int m = r.edgeSegments[0], n = r.edgeSegments[1];
    EXPECT_EQ(m, 16);
    EXPECT_EQ(r.edgeSegments[2] + r.edgeSegments[3], m);
    EXPECT_EQ(r.edgeSegments[4], n);
    EXPECT_EQ(r.elements, m * n);
    EXPECT_EQ(r.quads, r.elements);
    EXPECT_EQ(r.nodes, (m + 1) * (n + 1));
    EXPECT_EQ(r.badInnerNodes, 0);
}

TEST_F(MapMeshFaces, AFaceWithTwoLoopsIsNoFreeMapFaceAndGetsNoSides)
{
    use(qorhost::ReferenceGeometry::squarePlateWithSquareHole());
    ASSERT_EQ(start(m_zGeometry, 1.0), 0);
    int face = m_zGeometry.faces().front().id;
    // Every face failed: the host is told the face's failure.
    EXPECT_NE(qorMapMeshFaces(1, &face), 0);
    IMeshFace* f = meshFace(face);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->queryMeshType(), 6);
    EXPECT_FALSE(f->hasMapSides());
    EXPECT_EQ(qorQueryNumFaceElements(face), 0);
    EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
}

TEST_F(MapMeshFaces, AFaceWithAnInteriorHardPointIsMappedThroughIt)
{
    use(qorhost::ReferenceGeometry::quarterAnnulus());
    ASSERT_EQ(start(m_zGeometry, 0.2, true), 0);
    m_pzRun->host().meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
    m_pzRun->host().meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        if (ids != nullptr)
            ids[0] = 9001;
        if (xyz != nullptr) {
            xyz[0] = 1.0;
            xyz[1] = 1.0;
            xyz[2] = 0.0;
        }
        return 1;
    };
    int face = m_zGeometry.faces().front().id;
    ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
    expectMappedGrid(face, 0.75 * M_PI, 0.02);
    EXPECT_EQ(meshFace(face)->queryMeshType(), 4);
    EXPECT_EQ(elementsAt(face, {1.0, 1.0, 0.0}, 1e-9), 4);
}

TEST_F(MapMeshFaces, AFaceTheHostDeclaresNoFreeMapFaceIsNotMapped)
{
    for (bool mapEntry : {true, false}) {
        SCOPED_TRACE(mapEntry);
        use(qorhost::ReferenceGeometry::quarterAnnulus());
        ASSERT_EQ(start(m_zGeometry, 0.2, true), 0);
        m_pzRun->host().meshFace.on_queryMeshType = [](int) { return 6; };
        int face = m_zGeometry.faces().front().id;
        if (mapEntry) {
            EXPECT_NE(qorMapMeshFaces(1, &face), 0);
            EXPECT_EQ(qorQueryNumFaceElements(face), 0);
        } else {
            EXPECT_EQ(qorMeshFaces(1, &face), 0);
            EXPECT_GT(qorQueryNumFaceElements(face), 0);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
        }
        EXPECT_FALSE(meshFace(face)->hasMapSides());
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, AnEdgeHardPointIsANodeOfTheMappedGridAndOfTheFreeMesh)
{
    for (bool mapEntry : {true, false}) {
        SCOPED_TRACE(mapEntry);
        use(qorhost::ReferenceGeometry::quarterAnnulus());
        ASSERT_EQ(start(m_zGeometry, 0.2, true), 0);
        // A hard point halfway along the line (1, 0)-(2, 0).
        qorhost::ReferenceHardPoints points;
        const int edge = m_zGeometry.faces().front().loops.front().edges.front();
        points.edgeHardPoints[edge] = {qorhost::HostHardPoint{9100, {1.55, 0.0, 0.0}}};
        points.install(m_pzRun->host());
        int face = m_zGeometry.faces().front().id;
        if (mapEntry) {
            // The line's count is shared out on both sides of the point.
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            expectMappedGrid(face, 0.75 * M_PI, 0.02);
        } else {
            // The face road keeps faces with hard points from the free-map
            // mesher: a free mesh through the point.
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
        }
        // The hard point is a node of the edge mesh.
        const int n = qorQueryNumEdgeNodes(edge);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1), extra(ids.size());
        std::vector<double> xyz(3 * ids.size());
        const int got = qorQueryEdgeNodes(edge, ids.data(), xyz.data(), extra.data());
        bool found = false;
        for (int k = 0; k < got; ++k)
            found = found || (std::fabs(xyz[3 * k] - 1.55) < 1e-9 && std::fabs(xyz[3 * k + 1]) < 1e-9);
        EXPECT_TRUE(found);
        qorEnd();
        m_bStarted = false;
    }
}

// The clans bound their counts against the run's free-map face size
// (length x 10 / size at most), which the first face of a map request gives:
// the block's default of 25 would hold a side of 4 to 2 elements where its
// size asks for 16.
TEST_F(MapMeshFaces, TheFirstFaceOfAMapRequestGivesTheRunsFreeMapFaceSize)
{
    for (double scale : {1.0, 1e-6, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 1.0}, {0.0, 1.0}}, 4)
                .scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
        const int first = m_zGeometry.faces().front().id;
        m_pzRun->host().meshFace.on_queryElementSize = [first, scale](int id, double* size) {
            if (size != nullptr)
                *size = (id == first ? 0.25 : 0.5) * scale;
            return 0;
        };
        int face = first;
        ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
        EXPECT_DOUBLE_EQ(qorRunState::getFreeMapFaceSize(), 0.25 * scale);
        const MappedGridReading r = read(face);
        EXPECT_EQ(r.elements, 16 * 4);
        qorEnd();
        m_bStarted = false;
        m_pzRun.reset();
    }
}

TEST_F(MapMeshFaces, SomeFacesFailingAnswerZeroAndAllFailingMinusTheirNumber)
{
    // Face 301 is the plate with the hole, face 302 the 2 x 2 square apart.
    use(qorhost::ReferenceGeometry::squarePlateWithSquareHoleAndSquare());
    ASSERT_EQ(start(m_zGeometry, 0.5), 0);
    int both[2] = {301, 302};
    EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(2, both), 0);
    expectMappedGrid(302, 4.0, 1e-9);
    EXPECT_EQ(qorQueryNumFaceElements(301), 0);
    // Alone, the holed plate leaves nothing to map: no face can be given
    // sides.
    int holed = 301;
    EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(1, &holed), 1);
}

// Every face of the request failing before any could be given sides (the
// plates have two loops each): the entry answers 1 and no face keeps a
// mesh; the flat interface tells the host a failure of the faces (a
// positive code).  Faces failing after their sides answer minus their
// number (AFaceWhoseMeshedRailsDisagreeFailsAfterItsSides).
TEST_F(MapMeshFaces, EveryFaceFailingBeforeItsSidesAnswersOne)
{
    for (int plates : {2, 3}) {
        SCOPED_TRACE(plates);
        for (bool flat : {false, true}) {
            use(qorhost::ReferenceGeometry::squarePlatesWithSquareHoles(plates));
            ASSERT_EQ(start(m_zGeometry, 0.5), 0);
            std::vector<int> ids;
            for (const auto& face : m_zGeometry.faces())
                ids.push_back(face.id);
            ASSERT_EQ(static_cast<int>(ids.size()), plates);
            if (flat)
                EXPECT_GT(qorMapMeshFaces(plates, ids.data()), 0);
            else
                EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(plates, ids.data()), 1);
            for (int id : ids)
                EXPECT_EQ(qorQueryNumFaceElements(id), 0) << id;
            qorEnd();
            m_bStarted = false;
            m_pzRun.reset();
        }
    }
}

TEST_F(MapMeshFaces, NoFaceOfTheRequestGivesTwentyEightAndAnUnknownOneNineteen)
{
    use(qorhost::ReferenceGeometry::unitSquare());
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    int unknown = 999999;
    EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(0, nullptr), 28);
    EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(-3, &unknown), 28);
    EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(1, &unknown), 19);
    // The known face is mapped all the same; the request answers the id
    // left out.
    int ids[3] = {unknown, m_zGeometry.faces().front().id, m_zGeometry.faces().front().id};
    EXPECT_EQ(qorMapMeshFaces(3, ids), 19);
    expectMappedGrid(ids[1], 1.0, 1e-9);
    const MappedGridReading r = read(ids[1]);
    EXPECT_EQ(r.elements, 16);
}

TEST_F(MapMeshFaces, SizesThatCannotBeMeshedAreRefusedWithoutAMesh)
{
    struct Case {
        double size;
        int code;
    };
    // The host answers a size of no length, a negative or endless one, not
    // a number, or one asking for a grid of 10^12 elements (the common
    // final mesh answers that it has no memory for it).
    for (const Case c : {Case{0.0, 111}, Case{-1.0, 111}, Case{std::nan(""), 111},
                         Case{std::numeric_limits<double>::infinity(), 111}, Case{1e-6, 28}, Case{1e-5, 28}}) {
        SCOPED_TRACE(c.size);
        use(qorhost::ReferenceGeometry::unitSquare());
        ASSERT_EQ(start(m_zGeometry, 0.25), 0);
        const double answer = c.size;
        m_pzRun->host().meshFace.on_queryElementSize = [answer](int, double* size) {
            if (size != nullptr)
                *size = answer;
            return 0;
        };
        int face = m_zGeometry.faces().front().id;
        // The refusal comes with the counts, before any grid is made.
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(qorMapMeshFaces(1, &face), c.code);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 10.0);
        EXPECT_EQ(qorQueryNumFaceElements(face), 0);
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, TheBoxWallsShareTheirCountsThroughTheirCommonEdges)
{
    use(qorhost::ReferenceGeometry::boxVolume());
    ASSERT_EQ(start(m_zGeometry, 0.5), 0);
    std::vector<int> faces;
    for (const qorhost::ReferenceGeometry::Face& f : m_zGeometry.faces())
        faces.push_back(f.id);
    ASSERT_EQ(faces.size(), 6u);
    ASSERT_EQ(qorMapMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
    for (int id : faces)
        expectMappedGrid(id, 0.0, 0.0);
    // Edges along one axis carry one count: 2, 3 and 4 long at size 0.5.
    std::set<int> counts;
    for (const qorhost::ReferenceGeometry::Edge& e : m_zGeometry.edges())
        counts.insert(qorQueryNumEdgeNodes(e.id) - 1);
    EXPECT_EQ(counts, (std::set<int>{4, 6, 8}));
    // The sides sit in one clan of the mesh database per axis: opposite
    // sides together, sides over a common edge together.
    std::set<int> clans;
    for (int id : faces) {
        IMeshFace* face = meshFace(id);
        ASSERT_TRUE(face->hasMapSides()) << id;
        ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(face->getMapSides(sides), 4);
        for (int k = 0; k < 4; ++k) {
            ASSERT_GT(sides[k]->queryClanId(), 0);
            clans.insert(sides[k]->queryClanId());
        }
        EXPECT_EQ(sides[0]->queryClanId(), sides[2]->queryClanId());
        EXPECT_EQ(sides[1]->queryClanId(), sides[3]->queryClanId());
        EXPECT_NE(sides[0]->queryClanId(), sides[1]->queryClanId());
    }
    EXPECT_EQ(clans.size(), 3u);
}

TEST_F(MapMeshFaces, AttemptMappingMapsFacesThatShareALineAndTheHoledPlateBeside)
{
    // Three rectangles on one line, then the holed plate and the square.
    use(qorhost::ReferenceGeometry::threeFacesOnOneLine());
    ASSERT_EQ(start(m_zGeometry, 0.5, true), 0);
    std::vector<int> faces;
    for (const qorhost::ReferenceGeometry::Face& f : m_zGeometry.faces())
        faces.push_back(f.id);
    ASSERT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
    for (int id : faces)
        expectMappedGrid(id, 0.0, 0.0);
    qorEnd();

    use(qorhost::ReferenceGeometry::squarePlateWithSquareHoleAndSquare());
    ASSERT_EQ(start(m_zGeometry, 0.5, true), 0);
    int both[2] = {301, 302};
    ASSERT_EQ(qorMeshFaces(2, both), 0);
    expectMappedGrid(302, 4.0, 1e-9);
    EXPECT_GT(qorQueryNumFaceElements(301), 0);
    EXPECT_EQ(qorWasFaceMappedMeshed(301), 0);
}

// The mesh of a closed cylinder side (axis z through the origin) read in
// space: a grid closing on its seam, every element facing outwards.
struct CylinderGridReading {
    int elements = 0, quads = 0, nodes = 0, badInnerNodes = 0, openEdges = 0, inward = 0;
    double area = 0.0;
    int seamSegments = 0, rimSegments[2] = {0, 0};
};

CylinderGridReading readCylinderGrid(const qorhost::ReferenceGeometry& model, size_t index = 0)
{
    CylinderGridReading r;
    const qorhost::ReferenceGeometry::Face& f = model.faces().at(index);
    const int faceId = f.id;
    const int n = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = n > 0 ? qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data()) : 0;
    std::map<int, std::array<double, 3>> at;
    for (int k = 0; k < got; ++k)
        at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    r.elements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(std::max(r.elements, 0)) + 1);
    std::vector<int> counts(elementIds.size()), connectivity(8 * elementIds.size());
    if (r.elements > 0)
        qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
    std::map<int, int> uses;
    std::map<std::pair<int, int>, int> edges;
    for (int e = 0; e < r.elements; ++e) {
        const int c = counts[static_cast<size_t>(e)];
        r.quads += c == 4;
        std::array<double, 3> normal{0.0, 0.0, 0.0}, centre{0.0, 0.0, 0.0};
        for (int k = 0; k < c; ++k) {
            const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
            const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % c)]);
            ++uses[a];
            ++edges[{std::min(a, b), std::max(a, b)}];
            const std::array<double, 3>&p = at[a], &q = at[b];
            normal[0] += p[1] * q[2] - p[2] * q[1];
            normal[1] += p[2] * q[0] - p[0] * q[2];
            normal[2] += p[0] * q[1] - p[1] * q[0];
            for (int d = 0; d < 3; ++d)
                centre[static_cast<size_t>(d)] += p[static_cast<size_t>(d)] / c;
        }
        r.area += 0.5 * std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
        r.inward += normal[0] * centre[0] + normal[1] * centre[1] > 0.0 ? 0 : 1;
    }
    std::set<int> boundary;
    for (const auto& [edge, count] : edges)
        if (count == 1) {
            ++r.openEdges;
            boundary.insert(edge.first);
            boundary.insert(edge.second);
        }
    r.nodes = static_cast<int>(uses.size());
    for (const auto& [node, count] : uses)
        if (boundary.count(node) == 0 && count != 4)
            ++r.badInnerNodes;
    const std::vector<int>& loop = f.loops.front().edges;
    r.rimSegments[0] = qorQueryNumEdgeNodes(loop[0]) - 1;
    r.seamSegments = qorQueryNumEdgeNodes(loop[1]) - 1;
    r.rimSegments[1] = qorQueryNumEdgeNodes(loop[2]) - 1;
    return r;
}

// The host's facet container, registered for one test as a host registers
// its own: the library flattens a face over its seam through it.
struct HostFacetContainer {
    TYX::PolyContainer::EigenPolyContainerAccess access;
    HostFacetContainer() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&access); }
    ~HostFacetContainer() { TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr); }
};

TEST_F(MapMeshFaces, ACylinderSideIsMappedAsAGridClosingOnItsSeam)
{
    // Radius 1, height 2, its loop over the seam twice; through the map
    // entry and through the face road with attempt mapping.  The arcs take
    // at least 6 elements, or four per host count of a quarter circle.
    // Under curvature size control the arcs take the host's points per
    // circle.
    struct Case {
        double size;
        int ring, circlePoints, around, along;
    };
    const Case cases[] = {{0.25, 0, 0, 25, 8}, {1.0, 0, 0, 6, 2}, {0.5, 40, 0, 40, 4}, {0.5, 0, 40, 40, 4}};
    const HostFacetContainer container;
    for (bool mapEntry : {true, false})
        for (double scale : {1e-6, 1.0, 1e6})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "map entry " << mapEntry << " scale " << scale << " size " << c.size
                                                << " ring " << c.ring << " points " << c.circlePoints);
                use(qorhost::ReferenceGeometry::cylinderSide().scaled(scale));
                ASSERT_EQ(start(m_zGeometry, c.size * scale, !mapEntry), 0);
                int face = m_zGeometry.faces().front().id;
                const int ring = c.ring;
                m_pzRun->host().meshFace.on_queryFilletElementCount = [face, ring](int id, int* whole) {
                    if (whole != nullptr)
                        *whole = 1;
                    return id == face ? ring : 0;
                };
                // The ring count may go below the element size down to the
                // host's smallest size.
                const double smallest = ring > 0 || c.circlePoints > 0 ? 0.1 * scale : 0.0;
                if (c.circlePoints > 0) {
                    const int points = c.circlePoints;
                    m_pzRun->host().meshOptions.on_querySizeControlOption = [] { return 2; };
                    m_pzRun->host().meshOptions.on_queryNumPointsOnCircle = [points] { return points; };
                    m_pzRun->host().meshOptions.on_queryMinElementSizeRatio = [] { return 0.1; };
                }
                m_pzRun->host().meshFace.on_queryTargetSize = [smallest](int) { return smallest; };
                ASSERT_EQ(mapEntry ? qorMapMeshFaces(1, &face) : qorMeshFaces(1, &face), 0);
                const CylinderGridReading r = readCylinderGrid(m_zGeometry);
                const int m = r.rimSegments[0], n = r.seamSegments;
                EXPECT_EQ(m, c.around);
                EXPECT_EQ(r.rimSegments[1], m);
                EXPECT_EQ(n, c.along);
                EXPECT_EQ(r.elements, m * n);
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_EQ(r.nodes, m * (n + 1));
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_EQ(r.openEdges, 2 * m);
                EXPECT_EQ(r.inward, 0);
                // The chords of m segments around, within 2 % (the inner
                // nodes lie on the host's 16 facets around).
                const double expected = 4.0 * M_PI * scale * scale * std::sin(M_PI / m) / (M_PI / m);
                EXPECT_NEAR(r.area, expected, 0.02 * expected);
                EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
                qorEnd();
                m_bStarted = false;
            }
    // Without attempt mapping the face road meshes it freely.
    use(qorhost::ReferenceGeometry::cylinderSide());
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    int face = m_zGeometry.faces().front().id;
    ASSERT_EQ(qorMeshFaces(1, &face), 0);
    EXPECT_GT(qorQueryNumFaceElements(face), 0);
    EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
}

TEST_F(MapMeshFaces, StackedCylindersAreMappedWithTheirRimsShared)
{
    const HostFacetContainer container;
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::stackedCylinderSides(3).scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
        std::vector<int> ids = {303, 301, 302};
        ASSERT_EQ(qorMapMeshFaces(3, ids.data()), 0);
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const CylinderGridReading r = readCylinderGrid(m_zGeometry, k);
            const int m = r.rimSegments[0], n = r.seamSegments;
            EXPECT_EQ(m, 25);
            EXPECT_EQ(r.rimSegments[1], m);
            EXPECT_EQ(n, 8);
            EXPECT_EQ(r.elements, m * n);
            EXPECT_EQ(r.quads, r.elements);
            EXPECT_EQ(r.nodes, m * (n + 1));
            EXPECT_EQ(r.badInnerNodes, 0);
            EXPECT_EQ(r.inward, 0);
            EXPECT_EQ(qorWasFaceMappedMeshed(m_zGeometry.faces()[k].id), 1);
        }
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, CylindersStackEndToEndAndOtherFacesFollowInIdOrder)
{
    // Three cylinders on each other's rims and a plate apart.
    qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::stackedCylinderSides(3);
    const int a = model.addVertex(5, 0, 0), b = model.addVertex(6, 0, 0);
    const int c = model.addVertex(6, 1, 0), d = model.addVertex(5, 1, 0);
    model.addPlanarFace(
        {{{model.addLine(a, b, 2), 1}, {model.addLine(b, c, 2), 1}, {model.addLine(c, d, 2), 1}, {model.addLine(d, a, 2), 1}}});
    use(model);
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    IMeshFace* f[4] = {meshFace(301), meshFace(302), meshFace(303), meshFace(304)};
    for (IMeshFace* face : f)
        ASSERT_NE(face, nullptr);
    qorSurfaceFreeMapMesher* mesher = qorSurfaceFreeMapMesher::getInstance();
    struct Case {
        std::vector<int> in;
        bool reorder;
        std::vector<int> out;
    };
    const Case cases[] = {
        {{3, 1, 0, 2}, true, {0, 1, 2, 3}},   // from the end of lower id, the plate last
        {{2, 0, 1}, true, {0, 1, 2}},
        {{3, 1, 0, 2}, false, {3, 1, 0, 2}},  // kept without reorder
        {{2}, true, {2}},                     // one face: nothing to stack
        {{1, 3}, true, {1, 3}},               // the cylinder alone, then the plate
    };
    for (const Case& c : cases) {
        std::vector<IMeshFace*> list;
        for (int i : c.in)
            list.push_back(f[i]);
        mesher->buildCylinderStacks(static_cast<int>(list.size()), list.data(), c.reorder);
        std::vector<int> got;
        for (IMeshFace* face : list)
            got.push_back(static_cast<int>(std::find(f, f + 4, face) - f));
        EXPECT_EQ(got, c.out);
    }
    IMeshFace* twice[3] = {f[0], f[1], f[0]};
    EXPECT_TRUE(qorSurfaceFreeMapMesher::hasDuplicateFace(3, twice));
    EXPECT_FALSE(qorSurfaceFreeMapMesher::hasDuplicateFace(2, twice));
}

TEST_F(MapMeshFaces, ACylinderSideWithoutTheHostsFacetContainerIsRefused)
{
    // Its facets cannot be flattened over the seam: no mesh, an error.
    use(qorhost::ReferenceGeometry::cylinderSide());
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    int face = m_zGeometry.faces().front().id;
    EXPECT_EQ(qorMapMeshFaces(1, &face), 14);
    EXPECT_EQ(qorQueryNumFaceElements(face), 0);
    EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
}

TEST_F(MapMeshFaces, AttemptMappingTurnsTheFaceRoadToAMappedGrid)
{
    // Without the answer the quarter annulus is meshed freely (its arcs take
    // counts of their own); with it a rectangle becomes a grid.
    for (bool attempt : {false, true}) {
        SCOPED_TRACE(attempt);
        if (attempt)
            use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {3.0, 0.0}, {3.0, 2.0}, {0.0, 2.0}}, 4));
        else
            use(qorhost::ReferenceGeometry::quarterAnnulus());
        ASSERT_EQ(start(m_zGeometry, 0.2, attempt), 0);
        int face = m_zGeometry.faces().front().id;
        ASSERT_EQ(qorMeshFaces(1, &face), 0);
        const MappedGridReading r = read(face);
        ASSERT_EQ(r.edgeSegments.size(), 4u);
        if (attempt) {
            expectMappedGrid(face, 6.0, 0.02);
        } else {
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
            EXPECT_NE(r.edgeSegments[1], r.edgeSegments[3]);
        }
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, TheFaceRoadMapsATaperedFaceOnlyAsAFillet)
{
    // The quarter annulus's arcs differ by far more than the side-ratio
    // limit's element lengths: the face road leaves a plain face to the free
    // mesher and maps it only when the host calls it a fillet (and gives
    // its count per quarter circle, which the fillet's arcs take).
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (bool fillet : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " fillet " << fillet);
            use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.2 * scale, true), 0);
            int face = m_zGeometry.faces().front().id;
            m_pzRun->host().face.on_isFillet = [face, fillet](int id) { return fillet && id == face; };
            m_pzRun->host().meshFace.on_queryFilletElementCount = [face](int id, int* whole) {
                if (whole)
                    *whole = 0;
                return id == face ? 12 : 0;
            };
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            const double area = 0.75 * M_PI * scale * scale;
            if (fillet) {
                expectMappedGrid(face, area, 0.02);
            } else {
                const MappedGridReading r = read(face);
                EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
                EXPECT_GT(r.elements, 0);
                EXPECT_EQ(r.nonPositive, 0);
                EXPECT_NEAR(r.area, area, 0.02 * area);
            }
            qorEnd();
            m_bStarted = false;
        }
    }
}

TEST_F(MapMeshFaces, AThreeSidedFaceIsMappedWithItsFacingSidesEqual)
{
    // A right triangle: the right angle is the collapsed side's corner, its
    // two sides face each other, the hypotenuse takes its own count.
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}}, 4).scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
        int face = m_zGeometry.faces().front().id;
        ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
        const MappedGridReading r = read(face);
        ASSERT_EQ(r.edgeSegments.size(), 3u);
        const int m = r.edgeSegments[0], n = r.edgeSegments[1];
        EXPECT_EQ(m, 8);
        EXPECT_EQ(n, 11);
        EXPECT_EQ(r.edgeSegments[2], m);
        // An m x n grid whose last row of n cells closes on the corner.
        EXPECT_EQ(r.elements, m * n);
        EXPECT_EQ(r.quads, m * n - n);
        EXPECT_EQ(r.nodes, (m + 1) * (n + 1) - n);
        EXPECT_EQ(r.badInnerNodes, 0);
        EXPECT_EQ(r.openEdges, 2 * m + n);
        EXPECT_EQ(r.nonPositive, 0);
        EXPECT_NEAR(r.area, 2.0 * scale * scale, 1e-9 * scale * scale);
        EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
        EXPECT_TRUE(meshFace(face)->isThreeSidedMapFace());
        qorEnd();
        m_bStarted = false;
    }
    // A corner of 169 degrees is outside the window: no sides, nothing to
    // map, not meshed.
    use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {2.0, 0.0}, {1.0, 0.1}}, 4));
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    int flat = m_zGeometry.faces().front().id;
    EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(1, &flat), 1);
    EXPECT_EQ(qorQueryNumFaceElements(flat), 0);
    EXPECT_FALSE(meshFace(flat)->hasMapSides());
}

TEST_F(MapMeshFaces, ACylinderSideGetsItsSeamTwiceAndItsRimsAsSides)
{
    use(qorhost::ReferenceGeometry::cylinderSide());
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    const int id = m_zGeometry.faces().front().id;
    IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(id, 1, 0);
    ASSERT_NE(face, nullptr);
    qorSurfaceFreeMapMesher* mesher = qorSurfaceFreeMapMesher::getInstance();
    ASSERT_EQ(mesher->createCylinderSides(face), 0);
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(face->getMapSides(sides), 4);
    // Sides 0 and 2 are the seam's two uses, 1 and 3 the rims around.
    int seamIds[2] = {0, 0};
    for (int k : {0, 2}) {
        ASSERT_EQ(sides[k]->queryNumEdges(), 1);
        IMeshEdge* edge = nullptr;
        ASSERT_EQ(sides[k]->getEdges(&edge), 1);
        seamIds[k / 2] = edge->queryAppId();
    }
    EXPECT_EQ(seamIds[0], seamIds[1]);
    for (int k : {1, 3}) {
        EXPECT_EQ(sides[k]->queryNumEdges(), 1);
        EXPECT_NEAR(sides[k]->queryLength(), 2.0 * M_PI, 0.05);
    }
    EXPECT_NEAR(sides[0]->queryLength(), 2.0, 1e-9);
    EXPECT_EQ(qorSurfaceFreeMapMesher::cylinderArcPair(face, sides), 1);
    face->resetMapSides();

    // A plane is no cylinder.
    qorEnd();
    m_bStarted = false;
    use(qorhost::ReferenceGeometry::unitSquare());
    ASSERT_EQ(start(m_zGeometry, 0.25), 0);
    IMeshFace* square = CMeshGeomFactory::getInstance()->getMeshSurface(m_zGeometry.faces().front().id, 1, 0);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(qorSurfaceFreeMapMesher::getInstance()->createCylinderSides(square), 1);
    EXPECT_FALSE(square->hasMapSides());
}

TEST(MapMesherCylinders, CurvatureSizesFollowTheDeviationWithinTheirBounds)
{
    struct Case {
        double size, otherArc, alpha, ratio, expected;
    };
    const double circle = 2.0 * M_PI, nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0.5, circle, circle / 40.0, 0.1, circle / 40.0},  // alpha x radius
        {0.5, circle, circle / 40.0, 0.5, 0.25},           // not below ratio x size
        {0.5, circle, 2.0, 0.1, 0.5},                      // never above the size
        {0.5e-6, circle * 1e-6, circle / 40.0, 0.1, circle / 40.0 * 1e-6},
        {0.5, circle, nan, 0.1, 0.5},                      // no deviation: the size
        {0.5, -1.0, circle / 40.0, 0.1, 0.5},
        {0.5, circle, circle / 40.0, nan, circle / 40.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(qorSurfaceFreeMapMesher::cylinderArcSize(c.size, c.otherArc, c.alpha, c.ratio), c.expected,
                    1e-12 * c.size)
            << c.size << " " << c.otherArc << " " << c.alpha << " " << c.ratio;
}

TEST(MapMesherCylinders, ArcsTakeSixAtLeastOrFourPerHostQuarterCount)
{
    struct Case {
        int first, second, quarter, limit, expected;
    };
    const Case cases[] = {
        {3, 4, 0, 0, 6},       // raised to 6
        {13, 12, 0, 0, 13},    // the larger own count
        {7, 3, 0, 0, 7},       // a pair below 6 does not lower the larger count
        {3, 3, 4, 0, 16},      // host count 16 around: 16 on each arc
        {20, 18, 4, 0, 20},    // a larger own count stays
        {13, 13, 0, 10, 10},   // capped by the pair's own limit
        {3, 3, 4, 10, 10},
        {0, 0, 0, 0, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qorSurfaceFreeMapMesher::cylinderCircumferentialCount(c.first, c.second, c.quarter, c.limit),
                  c.expected)
            << c.first << " " << c.second << " " << c.quarter << " " << c.limit;
}

// Two rectangles over a common edge, a quarter-annulus fillet, a half
// cylinder and a right triangle, apart from each other in one model.
qorhost::ReferenceGeometry mappableFacesModel(std::vector<int>& faces, int& fillet, int& triangle)
{
    qorhost::ReferenceGeometry g;
    const double pi = M_PI;
    faces.clear();
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(2, 0, 0), c = g.addVertex(2, 1, 0), d = g.addVertex(0, 1, 0);
    const int e = g.addVertex(4, 0, 0), f = g.addVertex(4, 1, 0);
    const int ab = g.addLine(a, b, 4), bc = g.addLine(b, c, 2), cd = g.addLine(c, d, 4), da = g.addLine(d, a, 2);
    const int be = g.addLine(b, e, 4), ef = g.addLine(e, f, 2), fc = g.addLine(f, c, 4);
    faces.push_back(g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}}));
    faces.push_back(g.addPlanarFace({{{be, 1}, {ef, 1}, {fc, 1}, {bc, -1}}}));
    // The quarter annulus about (10, 0): radii 1 and 2.
    const int p = g.addVertex(11, 0, 0), q = g.addVertex(12, 0, 0), r = g.addVertex(10, 2, 0), t = g.addVertex(10, 1, 0);
    const int bottom = g.addLine(p, q, 2);
    const int outer = g.addArc(q, r, {10, 0, 0}, {0, 0, 1}, 0.5 * pi, 12);
    const int side = g.addLine(r, t, 2);
    const int inner = g.addArc(p, t, {10, 0, 0}, {0, 0, 1}, 0.5 * pi, 8);
    fillet = g.addPlanarFace({{{bottom, 1}, {outer, 1}, {side, 1}, {inner, -1}}});
    faces.push_back(fillet);
    faces.push_back(g.addCylinderPatch(20, 0, 0, 1.0, 2.0, 0.0, pi, 8, 4));
    const int u = g.addVertex(30, 0, 0), v = g.addVertex(32, 0, 0), w = g.addVertex(30, 2, 0);
    const int uv = g.addLine(u, v, 4), vw = g.addLine(v, w, 4), wu = g.addLine(w, u, 4);
    triangle = g.addPlanarFace({{{uv, 1}, {vw, 1}, {wu, 1}}});
    faces.push_back(triangle);
    return g;
}

TEST_F(MapMeshFaces, AModelOfMappableFacesMeshesIntoStructuredGridsAtAnyScale)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        std::vector<int> faces;
        int fillet = 0, triangle = 0;
        use(mappableFacesModel(faces, fillet, triangle).scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
        const int filletId = fillet;
        m_pzRun->host().face.on_isFillet = [filletId](int id) { return id == filletId; };
        // Eight around the circle: two per quarter on the fillet's arcs.
        m_pzRun->host().meshFace.on_queryFilletElementCount = [filletId](int id, int* whole) {
            if (whole != nullptr)
                *whole = 1;
            return id == filletId ? 8 : 0;
        };
        ASSERT_EQ(qorMapMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
        // The fillet's arcs of two elements each: the area of their chords.
        const double areas[5] = {2.0, 2.0, 3.0 * std::sin(0.25 * M_PI), M_PI * 2.0, 2.0};
        for (size_t k = 0; k < faces.size(); ++k) {
            SCOPED_TRACE(faces[k]);
            if (faces[k] == triangle) {
                const MappedGridReading r = read(faces[k]);
                ASSERT_EQ(r.edgeSegments.size(), 3u);
                const int m = r.edgeSegments[0], n = r.edgeSegments[1];
                EXPECT_EQ(r.edgeSegments[2], m);
                EXPECT_EQ(r.elements, m * n);
                EXPECT_EQ(r.nodes, (m + 1) * (n + 1) - n);
                EXPECT_EQ(r.nonPositive, 0);
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_NEAR(r.area, 2.0 * scale * scale, 1e-9 * scale * scale);
                EXPECT_EQ(qorWasFaceMappedMeshed(faces[k]), 1);
                continue;
            }
            // Planar faces: their area in the plane (the half cylinder's is
            // not read in the plane).
            const bool planar = k != 3;
            expectMappedGrid(faces[k], planar ? areas[k] * scale * scale : 0.0, 0.02);
        }
        // The rectangles share their common edge's count; the fillet's arcs
        // take the host count (2 each), its straight rails their size.
        const MappedGridReading left = read(faces[0]), right = read(faces[1]);
        EXPECT_EQ(left.edgeSegments[1], right.edgeSegments[3]);
        EXPECT_EQ(left.edgeSegments[0], 8);
        EXPECT_EQ(left.edgeSegments[1], 4);
        const MappedGridReading blend = read(fillet);
        EXPECT_EQ(blend.edgeSegments[0], 4);
        EXPECT_EQ(blend.edgeSegments[1], 2);
        EXPECT_EQ(blend.edgeSegments[3], 2);
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, AFaceWithBoundaryLayerEdgesIsMeshedFirstWithTheLayerMesherTold)
{
    use(qorhost::ReferenceGeometry::quarterAnnulus());
    ASSERT_EQ(start(m_zGeometry, 0.2), 0);
    const int face = m_zGeometry.faces().front().id;
    const int edge = m_zGeometry.faces().front().loops.front().edges.front();
    qorhost::installLayerEdges(m_pzRun->host(), {{{edge, face}, qorhost::LayerEdgeSetting{1, 2, 0.02, 1.2}}});
    int asked = 0;
    auto answer = m_pzRun->host().meshEdge.on_getEdgeSettingsEx;
    m_pzRun->host().meshEdge.on_getEdgeSettingsEx = [&asked, answer, face](int id, int e, void* a, void* b, void* c,
                                                                         void* d) {
        asked += id == face ? 1 : 0;
        return answer(id, e, a, b, c, d);
    };
    int ids[1] = {face};
    ASSERT_EQ(qorMapMeshFaces(1, ids), 0);
    // The face was asked for its edges' layers; without a layer module it
    // keeps its mapped grid.
    EXPECT_GT(asked, 0);
    expectMappedGrid(face, 0.75 * M_PI, 0.02);
}

TEST_F(MapMeshFaces, TheFaceRoadWithAttemptMappingMapsTheFourSidedFacesOfTheModel)
{
    std::vector<int> faces;
    int fillet = 0, triangle = 0;
    use(mappableFacesModel(faces, fillet, triangle));
    ASSERT_EQ(start(m_zGeometry, 0.25, true), 0);
    const int filletId = fillet;
    m_pzRun->host().face.on_isFillet = [filletId](int id) { return id == filletId; };
    ASSERT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
    for (size_t k = 0; k + 1 < faces.size(); ++k)
        expectMappedGrid(faces[k], 0.0, 0.0);
    // The three-sided face is meshed freely there: the planar kernel maps
    // three-sided regions in the map mesher only.
    const MappedGridReading r = read(triangle);
    EXPECT_GT(r.elements, 0);
    EXPECT_EQ(r.nonPositive, 0);
    EXPECT_NEAR(r.area, 2.0, 1e-9);
    EXPECT_EQ(qorWasFaceMappedMeshed(triangle), 0);
}

TEST_F(MapMeshFaces, TheLPlateIsMappedByItsRightAnglesWithTheReflexCornerOnASide)
{
    // The same 64-cell grid at every scale (the corners no longer hang on
    // rounding).
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::lShapedPlate().scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
        int face = m_zGeometry.faces().front().id;
        ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
        const MappedGridReading r = read(face);
        EXPECT_EQ(r.elements, 64);
        EXPECT_EQ(r.nonPositive, 0);
        EXPECT_NEAR(r.area, 3.0 * scale * scale, 1e-9 * scale * scale);
        EXPECT_EQ(r.quads, r.elements);
        EXPECT_EQ(r.badInnerNodes, 0);
        // A structured grid: nodes = cells + boundary segments / 2 + 1.
        EXPECT_EQ(r.nodes, r.elements + r.openEdges / 2 + 1);
        EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, TheLPlateTakesTheSameCornersInEveryUnit)
{
    // Five equal right angles: which four are the corners must not hang on
    // rounding, so the plate at size 0.2 maps to the same grid (attempt
    // mapping on) at every scale.
    int elements = -1, nodes = -1;
    for (double scale : {1.0, 1e-6, 1e-3, 1e-2, 1e3, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::lShapedPlate().scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.2 * scale, true), 0);
        int face = m_zGeometry.faces().front().id;
        ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
        const MappedGridReading r = read(face);
        EXPECT_EQ(r.nonPositive, 0);
        EXPECT_NEAR(r.area, 3.0 * scale * scale, 1e-9 * scale * scale);
        EXPECT_EQ(r.quads, r.elements);
        EXPECT_EQ(r.badInnerNodes, 0);
        EXPECT_EQ(r.nodes, r.elements + r.openEdges / 2 + 1);
        EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
        if (elements < 0) {
            elements = r.elements;
            nodes = r.nodes;
        }
        EXPECT_EQ(r.elements, elements);
        EXPECT_EQ(r.nodes, nodes);
        qorEnd();
        m_bStarted = false;
    }
}

}  // namespace

namespace {

TEST_F(MapMeshFaces, AThreeSidedFacesMiddleSideTakesTheHostQuarterCount)
{
    // The right triangle of legs 2 at size 0.25 has 8 on its facing sides
    // and 11 on the hypotenuse.  A three-sided fillet alone in the request
    // is counted by its size: the three-sided fillets take the host's count
    // only beside four-sided fillets, so a host count of 56 around the
    // circle (14 per quarter) leaves 11 as 16 does.
    struct Case {
        int ring, middle;
    };
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const Case& c : {Case{56, 11}, Case{16, 11}}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " ring " << c.ring);
            use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}}, 4).scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
            int face = m_zGeometry.faces().front().id;
            // The host gives counts around the circle for its fillets.
            m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
            const int ring = c.ring;
            m_pzRun->host().meshFace.on_queryFilletElementCount = [face, ring](int id, int* whole) {
                if (whole != nullptr)
                    *whole = 1;
                return id == face ? ring : 0;
            };
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 3u);
            const int m = r.edgeSegments[0], n = r.edgeSegments[1];
            EXPECT_EQ(m, 8);
            EXPECT_EQ(n, c.middle);
            EXPECT_EQ(r.edgeSegments[2], m);
            EXPECT_EQ(r.elements, m * n);
            EXPECT_EQ(r.nodes, (m + 1) * (n + 1) - n);
            EXPECT_EQ(r.badInnerNodes, 0);
            EXPECT_EQ(r.nonPositive, 0);
            EXPECT_NEAR(r.area, 2.0 * scale * scale, 1e-9 * scale * scale);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            qorEnd();
            m_bStarted = false;
        }
    }
}

}  // namespace

namespace {

// The right triangle of legs 2 with its hypotenuse and second leg meshed
// beforehand with 9 elements each: under quad-only meshing the two turn to
// face each other (the first leg between them takes an even 8, where the
// legs facing each other would leave an odd boundary of 27 and no mesh);
// otherwise the legs face each other and the first leg follows the second.
TEST_F(MapMeshFaces, AThreeSidedFacesEqualMeshedSidesFaceEachOtherUnderQuadOnly)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (bool quadOnly : {true, false}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " quad-only " << quadOnly);
            use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {2.0, 0.0}, {0.0, 2.0}}, 4).scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
            if (quadOnly)
                m_pzRun->host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
            int face = m_zGeometry.faces().front().id;
            const std::vector<int>& edges = m_zGeometry.faces().front().loops.front().edges;
            ASSERT_EQ(edges.size(), 3u);
            for (size_t k : {size_t(1), size_t(2)}) {
                QOR_TzEdgeDensityData density{};
                density.type = 0;
                density.value1 = 9;
                density.value2 = 1.0;
                ASSERT_EQ(qorMeshEdgeDensity(edges[k], &density), 0);
            }
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 3u);
            EXPECT_EQ(r.edgeSegments[0], quadOnly ? 8 : 9);
            EXPECT_EQ(r.edgeSegments[1], 9);
            EXPECT_EQ(r.edgeSegments[2], 9);
            EXPECT_EQ(r.nonPositive, 0);
            EXPECT_NEAR(r.area, 2.0 * scale * scale, 1e-9 * scale * scale);
            if (quadOnly) {
                // Quadrilaterals only: the planar kernel meshes the even
                // boundary freely (it maps three-sided regions with
                // triangles in their last row).
                EXPECT_EQ(r.quads, r.elements);
                EXPECT_GT(r.elements, 0);
            } else {
                // An m x n grid closing on the corner between the facing
                // sides.
                const int m = 9, n = 9;
                EXPECT_EQ(r.elements, m * n);
                EXPECT_EQ(r.nodes, (m + 1) * (n + 1) - n);
                EXPECT_EQ(r.badInnerNodes, 0);
                EXPECT_EQ(r.openEdges, 2 * m + n);
                EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            }
            qorEnd();
            m_bStarted = false;
        }
    }
}

// The quarter-annulus fillet at size 0.2: its arcs (pi / 2 and pi) take 15
// elements (the size's elements that fit the longer arc), its straight
// rails of 1 take 5.  The map mesher's fillet rule bounds the arcs by an
// eighth of the size only: the host's minimum element size 0.5 of the face
// leaves the rails their 5 (the face road's fillet rule lowers them).
TEST_F(MapMeshFaces, AFilletsMinimumElementSizeLowersItsRailCount)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (double minimum : {0.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " minimum " << minimum);
            use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.2 * scale), 0);
            int face = m_zGeometry.faces().front().id;
            m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
            const double least = minimum * scale;
            m_pzRun->host().meshFace.on_queryMinElementSize = [face, least](int id) {
                return id == face ? least : 0.0;
            };
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 4u);
            expectMappedGrid(face, 0.75 * M_PI * scale * scale, 0.03);
            EXPECT_EQ(r.edgeSegments[1], 15);
            EXPECT_EQ(r.edgeSegments[0], 5);
            qorEnd();
            m_bStarted = false;
        }
    }
}

}  // namespace

namespace {

// A thin three-sided fillet (legs 8 and 1) gets no sides on the face
// road, so no free-map status: with feature abstraction on it is analysed
// with its medial object (a coarse sample mesh, then restored), without it
// is not; either way the face road meshes it soundly over its own boundary.
TEST_F(MapMeshFaces, ANarrowFilletLeftOutOfTheAssignmentIsMeshedSoundlyAfterItsAnalysis)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (int abstraction : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " abstraction " << abstraction);
            use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {8.0, 0.0}, {0.0, 1.0}}, 4).scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.25 * scale, true), 0);
            int face = m_zGeometry.faces().front().id;
            m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
            m_pzRun->host().meshOptions.on_queryFeatureAbstraction = [abstraction] { return abstraction; };
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            EXPECT_GT(r.elements, 0);
            EXPECT_EQ(r.nonPositive, 0);
            EXPECT_NEAR(r.area, 4.0 * scale * scale, 1e-9 * scale * scale);
            // The boundary as the edges were meshed: each edge's segments
            // are element sides used once.
            int segments = 0;
            for (int n : r.edgeSegments)
                segments += n;
            EXPECT_EQ(r.openEdges, segments);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
            qorEnd();
            m_bStarted = false;
        }
    }
}

}  // namespace

namespace {

// A 4 x 2 rectangle whose bottom edge may carry a hard point and whose
// inside may carry one: the places the mapped grid must pass through.
struct HardPointPlate {
    const char* name;
    bool onSide;
    bool inside;
};

}  // namespace

TEST_F(MapMeshFaces, HardPointsOfARectangleAreNodesOfItsMappedGrid)
{
    const HardPointPlate plates[] = {
        {"side", true, false},
        {"inside", false, true},
        {"both", true, true},
    };
    for (const HardPointPlate& plate : plates) {
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << plate.name << " scale " << scale);
            use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}, {0.0, 2.0}}, 4)
                    .scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.5 * scale), 0);
            const int face = m_zGeometry.faces().front().id;
            const int bottom = m_zGeometry.faces().front().loops.front().edges.front();
            // Places off the even spacing of the sides (0.5): 1.3 along
            // the bottom, (2.7, 0.65) inside.
            const std::array<double, 3> side{1.3 * scale, 0.0, 0.0};
            const std::array<double, 3> inner{2.7 * scale, 0.65 * scale, 0.0};
            qorhost::ReferenceHardPoints points;
            if (plate.onSide)
                points.edgeHardPoints[bottom] = {qorhost::HostHardPoint{9100, side}};
            points.install(m_pzRun->host());
            if (plate.inside) {
                m_pzRun->host().meshFace.on_queryNumInteriorHardPoints = [face](int id) { return id == face ? 1 : 0; };
                m_pzRun->host().meshFace.on_getInteriorHardPoints = [face, inner](int id, int* ids, double* xyz) {
                    if (id != face)
                        return 0;
                    if (ids != nullptr)
                        ids[0] = 9001;
                    if (xyz != nullptr)
                        std::copy(inner.begin(), inner.end(), xyz);
                    return 1;
                };
            }
            int ids[1] = {face};
            ASSERT_EQ(qorMapMeshFaces(1, ids), 0);
            expectMappedGrid(face, 8.0 * scale * scale, 1e-9);
            const double tol = 1e-9 * scale;
            if (plate.onSide) {
                EXPECT_EQ(elementsAt(face, side, tol), 2);
            }
            if (plate.inside) {
                EXPECT_EQ(elementsAt(face, inner, tol), 4);
                // The grid lines through it end on the sides across from
                // each other.
                EXPECT_EQ(elementsAt(face, {inner[0], 0.0, 0.0}, tol), 2);
                EXPECT_EQ(elementsAt(face, {inner[0], 2.0 * scale, 0.0}, tol), 2);
                EXPECT_EQ(elementsAt(face, {0.0, inner[1], 0.0}, tol), 2);
                EXPECT_EQ(elementsAt(face, {4.0 * scale, inner[1], 0.0}, tol), 2);
            }
            qorEnd();
            m_bStarted = false;
        }
    }
}

TEST_F(MapMeshFaces, TheFaceRoadMeshesARectangleWithHardPointsThroughThem)
{
    // With attempt mapping a face with hard points is no free-map candidate
    // of the face road: it is meshed freely, through its hard points.
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}, {0.0, 2.0}}, 4)
                .scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.5 * scale, true), 0);
        const int face = m_zGeometry.faces().front().id;
        const int bottom = m_zGeometry.faces().front().loops.front().edges.front();
        const std::array<double, 3> side{1.3 * scale, 0.0, 0.0};
        const std::array<double, 3> inner{2.7 * scale, 0.65 * scale, 0.0};
        qorhost::ReferenceHardPoints points;
        points.edgeHardPoints[bottom] = {qorhost::HostHardPoint{9100, side}};
        points.install(m_pzRun->host());
        m_pzRun->host().meshFace.on_queryNumInteriorHardPoints = [face](int id) { return id == face ? 1 : 0; };
        m_pzRun->host().meshFace.on_getInteriorHardPoints = [face, inner](int id, int* ids, double* xyz) {
            if (id != face)
                return 0;
            if (ids != nullptr)
                ids[0] = 9001;
            if (xyz != nullptr)
                std::copy(inner.begin(), inner.end(), xyz);
            return 1;
        };
        int ids[1] = {face};
        ASSERT_EQ(qorMeshFaces(1, ids), 0);
        const MappedGridReading r = read(face);
        EXPECT_GT(r.elements, 0);
        EXPECT_EQ(r.nonPositive, 0);
        EXPECT_NEAR(r.area, 8.0 * scale * scale, 1e-9 * scale * scale);
        int segments = 0;
        for (int n : r.edgeSegments)
            segments += n;
        EXPECT_EQ(r.openEdges, segments);
        EXPECT_GE(elementsAt(face, side, 1e-9 * scale), 1);
        EXPECT_GE(elementsAt(face, inner, 1e-9 * scale), 3);
        EXPECT_EQ(qorWasFaceMappedMeshed(face), 0);
        qorEnd();
        m_bStarted = false;
    }
}

TEST_F(MapMeshFaces, HardPointsNearASideInPairsOrOffTheFaceAreMappedOrRefusedSoundly)
{
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> points;
        bool mapped;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"near the bottom", {{2.0, 0.02, 0.0}}, true},
        {"two", {{1.0, 0.5, 0.0}, {3.1, 1.45, 0.0}}, true},
        {"on one grid line", {{1.0, 0.5, 0.0}, {1.0, 1.5, 0.0}}, true},
        {"off the face", {{5.0, 1.0, 0.0}}, false},
        {"not a number", {{nan, 1.0, 0.0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {4.0, 0.0}, {4.0, 2.0}, {0.0, 2.0}}, 4));
        ASSERT_EQ(start(m_zGeometry, 0.5), 0);
        const int face = m_zGeometry.faces().front().id;
        const std::vector<std::array<double, 3>> points = c.points;
        m_pzRun->host().meshFace.on_queryNumInteriorHardPoints = [face, points](int id) {
            return id == face ? static_cast<int>(points.size()) : 0;
        };
        m_pzRun->host().meshFace.on_getInteriorHardPoints = [face, points](int id, int* ids, double* xyz) {
            if (id != face)
                return 0;
            for (size_t k = 0; k < points.size(); ++k) {
                if (ids != nullptr)
                    ids[k] = 9001 + static_cast<int>(k);
                if (xyz != nullptr)
                    std::copy(points[k].begin(), points[k].end(), xyz + 3 * k);
            }
            return static_cast<int>(points.size());
        };
        int ids[1] = {face};
        const int code = qorMapMeshFaces(1, ids);
        if (c.mapped) {
            ASSERT_EQ(code, 0);
            expectMappedGrid(face, 8.0, 1e-9);
            for (const std::array<double, 3>& p : points)
                EXPECT_EQ(elementsAt(face, p, 1e-9), 4);
        } else {
            EXPECT_NE(code, 0);
            EXPECT_EQ(qorQueryNumFaceElements(face), 0);
        }
        qorEnd();
        m_bStarted = false;
    }
}

namespace {

// A fillet of even width 1 and length 9 with pointed ends (no four
// right-angled corners: it is not mapped whole), and a sliver that narrows
// from 1 to nothing.
struct NarrowFilletCase {
    const char* name;
    std::vector<std::array<double, 2>> corners;
    bool taken;
    double smallest, largest;  // the width record, in units of the scale
};

}  // namespace

// Widths the face already records win over the measured ones in every
// unit: a record of a tenth of the fillet's width (below 2^-23 in absolute
// terms at 1e-6) is neither ignored nor overwritten by the analysis.
TEST_F(MapMeshFaces, AWidthRecordTheFaceHoldsWinsOverTheMeasuredOneAtEveryScale)
{
    const std::vector<std::array<double, 2>> corners = {{0.0, 0.0}, {8.0, 0.0}, {8.5, 0.5},
                                                        {8.0, 1.0}, {0.0, 1.0}, {-0.5, 0.5}};
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::planarPolygon(corners, 4).scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.25 * scale, true), 0);
        int face = m_zGeometry.faces().front().id;
        m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
        m_pzRun->host().meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        m_pzRun->host().meshOptions.on_queryMaxElementSize = [scale] { return 2.5 * scale; };
        m_pzRun->host().meshOptions.on_queryTargetMELForQuadMeshing = [scale] { return 0.25 * scale; };
        const double record[3] = {0.05 * scale, 0.1 * scale, 0.08 * scale};
        meshFace(face)->setFeatureSizes(record);
        ASSERT_EQ(qorMeshFaces(1, &face), 0);
        double widths[3] = {0.0, 0.0, 0.0};
        ASSERT_EQ(meshFace(face)->getMedialWidths(widths), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(widths[k], record[k]) << k;
        const MappedGridReading r = read(face);
        EXPECT_GT(r.elements, 0);
        EXPECT_EQ(r.nonPositive, 0);
        qorEnd();
        m_bStarted = false;
    }
}

// The width analysis of a narrow fillet runs on the host's road: the face
// keeps its width record; an even fillet is taken (fillet mesh kind 1, its
// medial object kept), a sliver is not.  Without feature abstraction no
// analysis runs.  The host's sample generator refines (its interior nodes
// are not part of the medial build), so the analysis triangulates the
// sample's boundary alone.
TEST_F(MapMeshFaces, ANarrowFilletKeepsItsWidthRecordAtEveryScale)
{
    const NarrowFilletCase cases[] = {
        {"even", {{0.0, 0.0}, {8.0, 0.0}, {8.5, 0.5}, {8.0, 1.0}, {0.0, 1.0}, {-0.5, 0.5}}, true, 1.0, 1.0},
        {"sliver", {{0.0, 0.0}, {8.0, 0.0}, {0.0, 1.0}}, false, 0.0, 0.94},
    };
    for (const NarrowFilletCase& c : cases) {
        for (double scale : {1e-6, 1.0, 1e6}) {
            for (int abstraction : {0, 1}) {
                SCOPED_TRACE(testing::Message() << c.name << " scale " << scale << " abstraction " << abstraction);
                use(qorhost::ReferenceGeometry::planarPolygon(c.corners, 4).scaled(scale));
                ASSERT_EQ(start(m_zGeometry, 0.25 * scale, true), 0);
                int face = m_zGeometry.faces().front().id;
                m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
                m_pzRun->host().meshOptions.on_queryFeatureAbstraction = [abstraction] { return abstraction; };
                m_pzRun->host().meshOptions.on_queryMaxElementSize = [scale] { return 2.5 * scale; };
                m_pzRun->host().meshOptions.on_queryTargetMELForQuadMeshing = [scale] { return 0.25 * scale; };
                ASSERT_EQ(qorMeshFaces(1, &face), 0);
                IMeshFace* f = meshFace(face);
                double widths[3] = {0.0, 0.0, 0.0};
                f->getMedialWidths(widths);
                if (abstraction == 0) {
                    EXPECT_EQ(widths[1], 0.0);
                    EXPECT_EQ(f->queryFilletMeshKind(), -1);
                } else {
                    EXPECT_NEAR(widths[0], c.smallest * scale, 0.02 * scale);
                    EXPECT_NEAR(widths[1], c.largest * scale, 0.02 * scale);
                    EXPECT_LE(widths[0], widths[2]);
                    EXPECT_LE(widths[2], widths[1]);
                    EXPECT_EQ(f->queryFilletMeshKind(), c.taken ? 1 : -1);
                    EXPECT_EQ(f->queryMedialObject() != nullptr, c.taken);
                }
                // The mesh is sound either way.
                const MappedGridReading r = read(face);
                EXPECT_GT(r.elements, 0);
                EXPECT_EQ(r.nonPositive, 0);
                int segments = 0;
                for (int n : r.edgeSegments)
                    segments += n;
                EXPECT_EQ(r.openEdges, segments);
                qorEnd();
                m_bStarted = false;
            }
        }
    }
}

namespace {

// The quarter annulus as a fillet at size 0.2, with the host's count per
// quarter circle: its arcs (a quarter turn each) take that count, not the
// 15 their size gives, unless their elements would be shorter than an
// eighth of the size (80 per quarter: the inner arc of pi / 2 takes the 63
// elements of 0.025 that fit); without a host count the size decides (the
// elements of 0.2 that fit the longer arc).  The straight rails keep their
// 5.
struct QuarterCountRow {
    int quarterCount;
    int arcs;
};

}  // namespace

TEST_F(MapMeshFaces, AFilletsArcsTakeTheHostsCountPerQuarterCircleThroughTheFlatInterface)
{
    // A count beyond reason is held by the eighth of the size as well; a
    // negative one is none.
    const QuarterCountRow rows[] = {{0, 15}, {4, 4}, {12, 12}, {80, 63}, {2000000000, 63}, {-4, 15}};
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const QuarterCountRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " quarter count " << row.quarterCount);
            use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.2 * scale), 0);
            int face = m_zGeometry.faces().front().id;
            m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
            const int quarter = row.quarterCount;
            m_pzRun->host().meshFace.on_queryFilletElementCount = [face, quarter](int id, int* whole) {
                if (whole != nullptr)
                    *whole = 0;
                return id == face ? quarter : 0;
            };
            ASSERT_EQ(qorMapMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 4u);
            expectMappedGrid(face, 0.75 * M_PI * scale * scale, 0.03);
            EXPECT_EQ(r.edgeSegments[1], row.arcs);
            EXPECT_EQ(r.edgeSegments[3], row.arcs);
            EXPECT_EQ(r.edgeSegments[0], 5);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            qorEnd();
            m_bStarted = false;
        }
    }
}

// The same fillet through the face road (attempt mapping: the free-map
// mesher's fillet walk counts it): the arcs take the host's count per
// quarter circle, above the 7 elements of 0.2 the inner arc holds; a
// negative count is none, and 2 per quarter (elements of 0.79 and 1.57
// at size 0.2) is refused by the arcs' edges as too coarse: the sizes
// decide then (16 on the outer arc, rounded).  The rails keep their 5 at
// every scale.  A count beyond reason is held to elements of an eighth of
// the size (62 of them fit the inner arc).
TEST_F(MapMeshFaces, TheFilletWalkGivesTheArcsTheHostsCountPerQuarterCircleOnTheFaceRoad)
{
    const QuarterCountRow rows[] = {{2, 16}, {4, 4}, {12, 12}, {-4, 16}, {80, 62}, {2000000000, 62}};
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const QuarterCountRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " quarter count " << row.quarterCount);
            use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.2 * scale, true), 0);
            int face = m_zGeometry.faces().front().id;
            m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
            const int quarter = row.quarterCount;
            m_pzRun->host().meshFace.on_queryFilletElementCount = [face, quarter](int id, int* whole) {
                if (whole != nullptr)
                    *whole = 0;
                return id == face ? quarter : 0;
            };
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 4u);
            expectMappedGrid(face, 0.75 * M_PI * scale * scale, 0.03);
            EXPECT_EQ(r.edgeSegments[1], row.arcs);
            EXPECT_EQ(r.edgeSegments[3], row.arcs);
            EXPECT_EQ(r.edgeSegments[0], 5);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            qorEnd();
            m_bStarted = false;
        }
    }
}

namespace {

// Two quarter annuli side by side (a half annulus cut at its middle), the
// straight side from (0, 1) to (0, 2) shared: the second face's loop runs
// it backwards.
qorhost::ReferenceGeometry twoQuarterAnnuli()
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(1, 0, 0);
    const int b = g.addVertex(2, 0, 0);
    const int c = g.addVertex(0, 2, 0);
    const int d = g.addVertex(0, 1, 0);
    const int e = g.addVertex(-2, 0, 0);
    const int f = g.addVertex(-1, 0, 0);
    const int bottom = g.addLine(a, b, 2);
    const int outer = g.addArc(b, c, {0, 0, 0}, {0, 0, 1}, 0.5 * M_PI, 12);
    const int shared = g.addLine(c, d, 2);
    const int inner = g.addArc(a, d, {0, 0, 0}, {0, 0, 1}, 0.5 * M_PI, 8);
    const int outer2 = g.addArc(c, e, {0, 0, 0}, {0, 0, 1}, 0.5 * M_PI, 12);
    const int left = g.addLine(e, f, 2);
    const int inner2 = g.addArc(d, f, {0, 0, 0}, {0, 0, 1}, 0.5 * M_PI, 8);
    g.addPlanarFace({{{bottom, 1}, {outer, 1}, {shared, 1}, {inner, -1}}});
    g.addPlanarFace({{{shared, -1}, {outer2, 1}, {left, 1}, {inner2, -1}}});
    return g;
}

}  // namespace

// Two fillets sharing a rail through the face road: their clans meet over
// the shared side, the walk counts one and then its neighbour (the shared
// rail counted by then), and both are 12 x 5 grids that agree along the
// shared side, at every scale.
TEST_F(MapMeshFaces, TwoFilletsSharingARailAreWalkedIntoAgreeingGrids)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        use(twoQuarterAnnuli().scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.2 * scale, true), 0);
        std::vector<int> faces;
        for (const auto& face : m_zGeometry.faces())
            faces.push_back(face.id);
        ASSERT_EQ(faces.size(), 2u);
        const std::vector<int> fillets = faces;
        m_pzRun->host().face.on_isFillet = [fillets](int id) {
            return std::find(fillets.begin(), fillets.end(), id) != fillets.end();
        };
        m_pzRun->host().meshFace.on_queryFilletElementCount = [](int, int* whole) {
            if (whole != nullptr)
                *whole = 0;
            return 12;
        };
        ASSERT_EQ(qorMeshFaces(static_cast<int>(faces.size()), faces.data()), 0);
        for (int face : faces) {
            SCOPED_TRACE(face);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 4u);
            expectMappedGrid(face, 0.75 * M_PI * scale * scale, 0.03);
            EXPECT_EQ(r.elements, 60);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(r.edgeSegments[static_cast<size_t>(k)], k % 2 == 0 ? 5 : 12) << k;
        }
        qorEnd();
        m_bStarted = false;
    }
}

// A host count given for the whole circle is a quarter of it per quarter
// circle for every caller of the run, not only for the first that asks:
// 16 around gives arcs of 4, 48 around arcs of 12, by the map entry and by
// the face road with attempt mapping.
TEST_F(MapMeshFaces, AFilletsWholeCircleCountIsAQuarterPerArcForEveryCaller)
{
    const QuarterCountRow rows[] = {{16, 4}, {48, 12}};
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (const QuarterCountRow& row : rows) {
          for (bool faceRoad : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " whole count " << row.quarterCount
                                            << (faceRoad ? " face road" : " map entry"));
            use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.2 * scale, faceRoad), 0);
            int face = m_zGeometry.faces().front().id;
            m_pzRun->host().face.on_isFillet = [face](int id) { return id == face; };
            const int around = row.quarterCount;
            int asked = 0;
            m_pzRun->host().meshFace.on_queryFilletElementCount = [face, around, &asked](int id, int* whole) {
                ++asked;
                if (whole != nullptr)
                    *whole = id == face ? 1 : 0;
                return id == face ? around : 0;
            };
            ASSERT_EQ(faceRoad ? qorMeshFaces(1, &face) : qorMapMeshFaces(1, &face), 0);
            const MappedGridReading r = read(face);
            ASSERT_EQ(r.edgeSegments.size(), 4u);
            expectMappedGrid(face, 0.75 * M_PI * scale * scale, 0.03);
            EXPECT_EQ(r.edgeSegments[1], row.arcs);
            EXPECT_EQ(r.edgeSegments[3], row.arcs);
            EXPECT_EQ(r.edgeSegments[0], 5);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            EXPECT_EQ(asked, 1);  // asked once, kept with its whole-circle answer
            qorEnd();
            m_bStarted = false;
          }
        }
    }
}

// A face given its sides whose opposite rails were meshed with different
// counts beforehand cannot be mapped: the request answers minus the number
// of its faces, as it does when every face fails after its sides were
// found; a request none of whose faces can be given sides answers 1.
TEST_F(MapMeshFaces, AFaceWhoseMeshedRailsDisagreeFailsAfterItsSides)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(scale);
        use(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale));
        ASSERT_EQ(start(m_zGeometry, 0.2 * scale), 0);
        int face = m_zGeometry.faces().front().id;
        const int rails[2][2] = {{m_zGeometry.edges()[0].id, 3}, {m_zGeometry.edges()[2].id, 5}};
        for (const auto& [edge, count] : rails) {
            QOR_TzEdgeDensityData density{};
            density.type = 0;
            density.value1 = count;
            density.value2 = 1.0;
            ASSERT_EQ(qorMeshEdgeDensity(edge, &density), 0);
        }
        EXPECT_EQ(qorSurfaceMesherAdaptor::mapMeshFaces(1, &face), -1);
        EXPECT_EQ(qorQueryNumFaceElements(face), 0);
        EXPECT_TRUE(meshFace(face)->hasMapSides());
        EXPECT_EQ(meshFace(face)->queryMeshType(), 5);
        qorEnd();
        m_bStarted = false;
    }
}

namespace {

// A strip of unit squares side by side, each sharing its vertical edges
// with its neighbours; the host gives each face its own element size.
struct StripCase {
    const char* name;
    std::vector<double> sizes;  // per face, left to right
    int across;                 // the count every vertical edge carries
};

qorhost::ReferenceGeometry squareStrip(size_t faces)
{
    qorhost::ReferenceGeometry g;
    std::vector<int> bottom, top, verticals;
    for (size_t k = 0; k <= faces; ++k) {
        bottom.push_back(g.addVertex(static_cast<double>(k), 0, 0));
        top.push_back(g.addVertex(static_cast<double>(k), 1, 0));
    }
    for (size_t k = 0; k <= faces; ++k)
        verticals.push_back(g.addLine(bottom[k], top[k], 1));
    for (size_t k = 0; k < faces; ++k) {
        const int below = g.addLine(bottom[k], bottom[k + 1], 1);
        const int above = g.addLine(top[k + 1], top[k], 1);
        g.addPlanarFace({{{below, 1}, {verticals[k + 1], 1}, {above, 1}, {verticals[k], -1}}});
    }
    return g;
}

// Faces that share a side with different wishes, and a chain of three:
// the shared sides' clan gives every vertical edge one count, each face's
// own pair keeps its size's count, and every face is a sound grid, at
// every scale.  Equal wishes give the size's count.
TEST_F(MapMeshFaces, FacesSharingSidesWithDifferentSizesAgreeThroughTheirClans)
{
    const StripCase cases[] = {{"equal wishes", {0.25, 0.25}, 4},
                               {"two faces", {0.25, 0.1}, 10},
                               {"chain of three", {0.25, 0.5, 0.1}, 10}};
    for (double scale : {1.0, 1e-6, 1e6})
        for (const StripCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
            use(squareStrip(c.sizes.size()).scaled(scale));
            ASSERT_EQ(start(m_zGeometry, 0.25 * scale), 0);
            std::vector<int> ids;
            std::map<int, double> sizeOf;
            for (size_t k = 0; k < m_zGeometry.faces().size(); ++k) {
                ids.push_back(m_zGeometry.faces()[k].id);
                sizeOf[ids.back()] = c.sizes[k] * scale;
            }
            m_pzRun->host().meshFace.on_queryElementSize = [sizeOf](int id, double* size) {
                auto found = sizeOf.find(id);
                if (size != nullptr && found != sizeOf.end())
                    *size = found->second;
                return 0;
            };
            ASSERT_EQ(qorMapMeshFaces(static_cast<int>(ids.size()), ids.data()), 0);
            for (size_t k = 0; k < ids.size(); ++k) {
                SCOPED_TRACE(k);
                expectMappedGrid(ids[k], scale * scale, 1e-9);
                const MappedGridReading r = read(ids[k]);
                ASSERT_EQ(r.edgeSegments.size(), 4u);
                EXPECT_EQ(r.edgeSegments[1], c.across);
                EXPECT_EQ(r.edgeSegments[3], c.across);
            }
            EXPECT_TRUE(m_pzRun->host().errorHandler.fatalErrors.empty());
            qorEnd();
            m_bStarted = false;
        }
}

}  // namespace
