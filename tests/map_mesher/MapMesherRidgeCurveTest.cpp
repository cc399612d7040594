// A fillet that its width analysis takes is meshed along its ridge curves
// (the medial rails the analysis leaves on the face): the face road of the
// flat interface on the reference host makes them edges of the face, meshes
// them and hands them to the planar generator, whose elements then follow
// them.  A fillet taken as map-meshable keeps its mapped grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"
#include "qorSurfaceGeneralMesher.h"

namespace {

// A face's mesh as the flat queries give it.
struct RidgeMeshReading {
    int elements = 0;
    int nodes = 0;        // nodes the face reports
    int usedNodes = 0;    // nodes some element uses
    int openEdges = 0;    // element sides used once
    int nonPositive = 0;  // elements turned against the face or of no area
    double area = 0.0;
    std::map<int, std::array<double, 3>> at;    // node id -> point
    std::set<std::pair<int, int>> elementSides;  // node id pairs, smaller first
};

class FilletRidgeCurves : public ::testing::Test {
protected:
    void TearDown() override { finish(); }

    void finish()
    {
        if (m_bStarted)
            qorEnd();
        m_bStarted = false;
    }

    // The face road with attempt mapping, quadrilaterals and the mapped
    // mesher option; a fillet flag on every face, the host's largest size
    // and quad target length, and the feature abstraction that lets the
    // width analysis run.
    void start(qorhost::ReferenceGeometry model, double scale, int abstraction, double target = 0.1,
               int mesherOption = 3)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = mesherOption;
        options.defaultFaceSize = 0.25 * scale;
        m_zModel = std::move(model);
        m_pzRun = std::make_unique<qorhost::FlatRun>(m_zModel, options);
        m_pzRun->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        m_pzRun->host().face.on_isFillet = [](int) { return true; };
        m_pzRun->host().meshOptions.on_queryFeatureAbstraction = [abstraction] { return abstraction; };
        m_pzRun->host().meshOptions.on_queryMaxElementSize = [scale] { return 2.5 * scale; };
        m_pzRun->host().meshOptions.on_queryTargetMELForQuadMeshing = [scale, target] { return target * scale; };
        m_pzRun->host().meshOptions.on_queryTargetMELQuadMeshing = [] { return true; };
        ASSERT_EQ(m_pzRun->init(), 0);
        m_bStarted = true;
    }

    static IMeshFace* meshFace(int id) { return CMeshGeomFactory::getInstance()->getMeshSurface(id, 0, 0); }

    static RidgeMeshReading read(int face)
    {
        RidgeMeshReading r;
        r.nodes = qorQueryNumFaceNodes(face);
        std::vector<int> ids(static_cast<size_t>(std::max(r.nodes, 0)) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int got = r.nodes > 0 ? qorQueryFaceNodes(face, ids.data(), xyz.data(), uv.data()) : 0;
        for (int k = 0; k < got; ++k)
            r.at[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};

        r.elements = qorQueryNumFaceElements(face);
        std::vector<int> elementIds(static_cast<size_t>(std::max(r.elements, 0)) + 1);
        std::vector<int> counts(elementIds.size()), connectivity(8 * elementIds.size());
        if (r.elements > 0)
            qorQueryFaceElements(face, elementIds.data(), counts.data(), connectivity.data());
        std::set<int> used;
        std::map<std::pair<int, int>, int> sides;
        for (int e = 0; e < r.elements; ++e) {
            const int c = counts[static_cast<size_t>(e)];
            double twice = 0.0;
            for (int k = 0; k < c; ++k) {
                const int a = std::abs(connectivity[static_cast<size_t>(8 * e + k)]);
                const int b = std::abs(connectivity[static_cast<size_t>(8 * e + (k + 1) % c)]);
                used.insert(a);
                ++sides[{std::min(a, b), std::max(a, b)}];
                twice += r.at[a][0] * r.at[b][1] - r.at[b][0] * r.at[a][1];
            }
            // The plates lie in z = 0 and run counter-clockwise.
            r.nonPositive += twice > 0.0 ? 0 : 1;
            r.area += 0.5 * twice;
        }
        r.usedNodes = static_cast<int>(used.size());
        for (const auto& [side, count] : sides) {
            r.elementSides.insert(side);
            r.openEdges += count == 1 ? 1 : 0;
        }
        return r;
    }

    // The segments of the model's edge meshes: the element sides along the
    // boundary of a conforming mesh.
    int edgeSegments() const
    {
        int segments = 0;
        for (const qorhost::ReferenceGeometry::Edge& edge : m_zModel.edges())
            segments += qorQueryNumEdgeNodes(edge.id) - 1;
        return segments;
    }

    // The mesh is sound: every node used, no element turned or flat, the
    // boundary exactly the edge meshes, the areas summing to the face's
    // (within the chords' share on curved edges).
    void expectSoundMesh(const RidgeMeshReading& r, double area, double tolerance = 1e-9)
    {
        EXPECT_GT(r.elements, 0);
        EXPECT_EQ(r.usedNodes, r.nodes);
        EXPECT_EQ(r.nonPositive, 0);
        EXPECT_EQ(r.openEdges, edgeSegments());
        EXPECT_NEAR(r.area, area, tolerance * area);
    }

    // The id of the face node at the point (0 when none lies within tol).
    static int nodeAt(const RidgeMeshReading& r, const double* p, double tol)
    {
        for (const auto& [id, q] : r.at)
            if (std::fabs(q[0] - p[0]) <= tol && std::fabs(q[1] - p[1]) <= tol && std::fabs(q[2] - p[2]) <= tol)
                return id;
        return 0;
    }

    // The face's mesh along its ridge curves: per curve, the face nodes
    // that lie on the curve's polyline (within tol), in order along it, how
    // many of their consecutive pairs are element sides, and the curve's
    // length.
    struct RidgeCurveInMesh {
        int nodes = 0;
        int joined = 0;
        double length = 0.0;
    };
    static std::vector<RidgeCurveInMesh> ridgeCurvesInMesh(IMeshFace* face, const RidgeMeshReading& r, double tol)
    {
        std::vector<RidgeCurveInMesh> found;
        const int curves = face->queryNumRidgeCurveDefs();
        if (curves <= 0)
            return found;
        std::vector<int> counts(static_cast<size_t>(curves), 0);
        face->getRidgeCurvePointCounts(counts.data());
        size_t total = 0;
        for (int c : counts)
            total += static_cast<size_t>(std::max(c, 0));
        std::vector<int> ids(total + 1, 0);
        std::vector<double> xyz(3 * total + 3, 0.0);
        double widths[2] = {0.0, 0.0};
        face->getRidgeCurveDefinition(ids.data(), xyz.data(), widths);
        size_t first = 0;
        for (int c : counts) {
            // Each node's place along the curve (its arc length), when it
            // lies on one of the curve's segments.
            std::vector<std::pair<double, int>> along;
            for (const auto& [id, q] : r.at) {
                double walked = 0.0;
                for (int k = 0; k + 1 < c; ++k) {
                    const double* a = &xyz[3 * (first + static_cast<size_t>(k))];
                    const double* b = a + 3;
                    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                    const double w[3] = {q[0] - a[0], q[1] - a[1], q[2] - a[2]};
                    const double t = length > 0.0 ? (w[0] * d[0] + w[1] * d[1] + w[2] * d[2]) / length : 0.0;
                    const double off[3] = {w[0] - t * d[0] / std::max(length, 1e-300),
                                           w[1] - t * d[1] / std::max(length, 1e-300),
                                           w[2] - t * d[2] / std::max(length, 1e-300)};
                    if (t >= -tol && t <= length + tol &&
                        std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]) <= tol) {
                        along.emplace_back(walked + t, id);
                        break;
                    }
                    walked += length;
                }
            }
            std::sort(along.begin(), along.end());
            RidgeCurveInMesh curve;
            curve.nodes = static_cast<int>(along.size());
            for (size_t k = 0; k + 1 < along.size(); ++k) {
                const int a = along[k].second, b = along[k + 1].second;
                curve.joined += r.elementSides.count({std::min(a, b), std::max(a, b)}) != 0 ? 1 : 0;
            }
            for (int k = 0; k + 1 < c; ++k) {
                const double* a = &xyz[3 * (first + static_cast<size_t>(k))];
                curve.length += std::sqrt((a[3] - a[0]) * (a[3] - a[0]) + (a[4] - a[1]) * (a[4] - a[1]) +
                                          (a[5] - a[2]) * (a[5] - a[2]));
            }
            found.push_back(curve);
            first += static_cast<size_t>(std::max(c, 0));
        }
        return found;
    }

    qorhost::ReferenceGeometry m_zModel;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    bool m_bStarted = false;
};

// A strip of even width 1 and length 8 with pointed ends: no four corners,
// so the face road meshes it free.  Its width analysis takes it (fillet
// mesh kind 1) and leaves its medial rail on it.
qorhost::ReferenceGeometry evenStrip(double scale)
{
    return qorhost::ReferenceGeometry::planarPolygon(
               {{0.0, 0.0}, {8.0, 0.0}, {8.5, 0.5}, {8.0, 1.0}, {0.0, 1.0}, {-0.5, 0.5}}, 4)
        .scaled(scale);
}

}  // namespace

TEST_F(FilletRidgeCurves, AnAcceptedFilletIsMeshedAlongItsRidgeCurveAtEveryScale)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        int elements[2] = {0, 0};
        for (int abstraction : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " abstraction " << abstraction);
            start(evenStrip(scale), scale, abstraction);
            int face = m_zModel.faces().front().id;
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            const RidgeMeshReading r = read(face);
            expectSoundMesh(r, 8.5 * scale * scale);
            elements[abstraction] = r.elements;
            IMeshFace* f = meshFace(face);
            ASSERT_NE(f, nullptr);
            if (abstraction == 0) {
                // Not analysed: no ridge curve, the face meshed as before.
                EXPECT_EQ(f->queryFilletMeshKind(), -1);
                EXPECT_EQ(f->queryNumRidgeCurveDefs(), 0);
                EXPECT_EQ(f->queryNumRidgeCurves(), 0);
            } else {
                EXPECT_EQ(f->queryFilletMeshKind(), 1);
                EXPECT_GT(f->queryNumRidgeCurveDefs(), 0);
                // Taken with ridge curves, the face carries the mapped
                // fallback of its meshing mode: had the generation failed,
                // it would have been meshed again without them.
                EXPECT_EQ(f->queryMappedFallback(), 3);
                // Its rails became edges meshed at the face's size, and
                // the elements follow them from end to end.
                ASSERT_GT(f->queryNumRidgeCurves(), 0);
                // The rail runs most of the strip's length of 8; its edge
                // takes length / 0.25 intervals, the fraction counting from
                // 0.4 up.
                const std::vector<RidgeCurveInMesh> curves = ridgeCurvesInMesh(f, r, 1e-6 * scale);
                ASSERT_EQ(curves.size(), 1u);
                const double m = curves[0].length / (0.25 * scale);
                EXPECT_GT(m, 28.0);
                const int intervals = static_cast<int>(std::floor(m)) + (m - std::floor(m) > 0.4 ? 1 : 0);
                EXPECT_EQ(curves[0].nodes, intervals + 1);
                EXPECT_EQ(curves[0].joined, intervals);
            }
            finish();
        }
        // The rule changes the mesh.
        EXPECT_NE(elements[0], elements[1]) << "scale " << scale;
    }
}

// The quarter annulus as a fillet with the host's count per quarter circle
// is mapped (free-map status 4) before its
// width analysis runs: the analysis takes it as map-meshable (fillet mesh
// kind 0), which makes no ridge-curve edge, and the face keeps the mapped
// grid it gets without the analysis.
TEST_F(FilletRidgeCurves, AMapMeshableFilletKeepsItsGridWithoutRidgeCurveEdges)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        int elements[2] = {0, 0};
        for (int abstraction : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " abstraction " << abstraction);
            start(qorhost::ReferenceGeometry::quarterAnnulus().scaled(scale), scale, abstraction);
            int face = m_zModel.faces().front().id;
            // The host's count per quarter circle, which the fillet's arcs take.
            m_pzRun->host().meshFace.on_queryFilletElementCount = [face](int id, int* whole) {
                if (whole)
                    *whole = 0;
                return id == face ? 12 : 0;
            };
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            const RidgeMeshReading r = read(face);
            expectSoundMesh(r, 0.75 * M_PI * scale * scale, 0.02);
            elements[abstraction] = r.elements;
            IMeshFace* f = meshFace(face);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->queryFilletMeshKind(), abstraction == 0 ? -1 : 0);
            EXPECT_EQ(f->queryNumRidgeCurves(), 0);
            EXPECT_EQ(qorWasFaceMappedMeshed(face), 1);
            finish();
        }
        EXPECT_EQ(elements[0], elements[1]) << "scale " << scale;
    }
}

// The general mesher's size preparation lowers the element size of a fillet
// with ridge curves: at size 0.25 with a quad target length of 0.1 and
// widths of 1, the size becomes 0.7 x 0.25; a face without ridge curves
// keeps its size.
TEST_F(FilletRidgeCurves, TheSizePreparationLowersTheSizeOfAFilletWithRidgeCurves)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        for (int abstraction : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " abstraction " << abstraction);
            start(evenStrip(scale), scale, abstraction);
            int face = m_zModel.faces().front().id;
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            IMeshFace* f = meshFace(face);
            ASSERT_NE(f, nullptr);
            qorSurfaceGeneralMesher* general = qorSurfaceGeneralMesher::getInstance();
            ASSERT_NE(general, nullptr);
            EXPECT_EQ(general->prepareFaceSizes(1, &f), 0);
            double size = 0.0;
            f->queryElementSize(&size);
            EXPECT_NEAR(size, (abstraction == 1 ? 0.7 : 1.0) * 0.25 * scale, 1e-12 * scale);
            finish();
        }
    }
}

// Other planar generators and a fillet too narrow for the ridge road: with
// the PASS and tri/quad generators the face follows its ridge curve too; a
// quad target length of 0.45 leaves a width of 1 no room for rows either
// side of the curve (1 <= 2.4 x 0.45): no ridge-curve edge is kept, the
// fillet counts as not taken (kind -1) and is meshed over its boundary.
TEST_F(FilletRidgeCurves, OtherGeneratorsFollowTheRidgeCurveAndATooNarrowFilletIsMeshedWithoutIt)
{
    struct Case {
        const char* name;
        int mesherOption;
        double target;
        bool followed;
    };
    const Case cases[] = {
        {"PASS", 1, 0.1, true},
        {"tri/quad", 0, 0.1, true},
        {"too narrow", 3, 0.45, false},
    };
    for (const Case& c : cases) {
        for (double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << c.name << " scale " << scale);
            start(evenStrip(scale), scale, 1, c.target, c.mesherOption);
            int face = m_zModel.faces().front().id;
            ASSERT_EQ(qorMeshFaces(1, &face), 0);
            const RidgeMeshReading r = read(face);
            expectSoundMesh(r, 8.5 * scale * scale);
            IMeshFace* f = meshFace(face);
            ASSERT_NE(f, nullptr);
            if (c.followed) {
                EXPECT_EQ(f->queryFilletMeshKind(), 1);
                EXPECT_GT(f->queryNumRidgeCurves(), 0);
                for (const RidgeCurveInMesh& curve : ridgeCurvesInMesh(f, r, 1e-6 * scale)) {
                    EXPECT_GE(curve.nodes, 20);
                    EXPECT_EQ(curve.joined, curve.nodes - 1);
                }
            } else {
                EXPECT_EQ(f->queryFilletMeshKind(), -1);
                EXPECT_EQ(f->queryNumRidgeCurves(), 0);
            }
            finish();
        }
    }
}
