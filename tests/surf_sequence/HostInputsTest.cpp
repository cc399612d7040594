// Triangle face meshing through the flat interface (element shape 3, 2-D
// mesher option 5, option flag 0x2) fed what an outside host may hand over:
// edges far below the element size, a face named twice, unknown face ids,
// sizes that cannot be meshed, a maximum element size.  Each mesh is read
// back through the flat queries and compared with the request.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "FaceMeshAudit.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace {

using qorhost::ReferenceGeometry;

class HostInputs : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (started)
            qorEnd();
    }

    // Installs the model and the triangle options at the face size, then
    // starts the library through the callback tables.
    void start(const ReferenceGeometry& geometry, double faceSize)
    {
        model = geometry;
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = faceSize;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
        started = true;
    }

    std::vector<int> faceIds() const
    {
        std::vector<int> ids;
        for (const ReferenceGeometry::Face& f : model.faces())
            ids.push_back(f.id);
        return ids;
    }

    int meshAll()
    {
        std::vector<int> ids = faceIds();
        return qorMeshFaces(static_cast<int>(ids.size()), ids.data());
    }

    void expectSoundMeshes()
    {
        for (int id : faceIds()) {
            const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, id);
            EXPECT_TRUE(audit.sound()) << "face " << id << ": " << audit.describe();
        }
    }

    // The fatal reports the host received, for failure messages.
    std::string reports() const
    {
        std::string text;
        for (const qorhost::HostErrorReport& r : host.errorHandler.fatalErrors)
            text += " [code " + std::to_string(r.code) + " kind " + std::to_string(r.entityKind) + " id " +
                    std::to_string(r.entityId) + "]";
        return text;
    }

    int fatalReports(int code) const
    {
        return static_cast<int>(std::count_if(host.errorHandler.fatalErrors.begin(),
                                              host.errorHandler.fatalErrors.end(),
                                              [code](const qorhost::HostErrorReport& r) { return r.code == code; }));
    }

    qorhost::ReferenceHost host;
    ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    bool started = false;
};

// ---------------------------------------------------------------- short edges

// Polygons scaled by `scale`, meshed at `size` x scale.
struct ShortEdgeCase {
    const char* name;
    std::vector<std::array<double, 2>> corners;
    double size;
    double scale;
};

void PrintTo(const ShortEdgeCase& c, std::ostream* out) { *out << c.name; }

std::vector<std::array<double, 2>> scaled(std::vector<std::array<double, 2>> corners, double scale)
{
    for (auto& p : corners)
        p = {p[0] * scale, p[1] * scale};
    return corners;
}

// A 10 x 10 square whose corner (10, 10) is cut by an edge 0.07 long, at
// element size 1.
const std::vector<std::array<double, 2>> kCutCorner = {
    {0, 0}, {10, 0}, {10, 10 - 0.07 / std::sqrt(2.0)}, {10 - 0.07 / std::sqrt(2.0), 10}, {0, 10}};
// A strip 5 long and 0.02 wide at element size 0.25.
const std::vector<std::array<double, 2>> kStrip = {{0, 0}, {5, 0}, {5, 0.02}, {0, 0.02}};

const ShortEdgeCase kShortEdgeCases[] = {
    {"CutCorner", kCutCorner, 1.0, 1.0},
    {"CutCornerAtScaleSmall", kCutCorner, 1.0, 1e-4},
    {"CutCornerAtScaleLarge", kCutCorner, 1.0, 1e4},
    {"Strip", kStrip, 0.25, 1.0},
    {"StripAtScaleLarge", kStrip, 0.25, 1e4},
};

class ShortEdges : public HostInputs, public ::testing::WithParamInterface<ShortEdgeCase> {};

// An edge far below the element size that is not collapsed keeps its
// element: the face is meshed over it, no boundary node is left out.
TEST_P(ShortEdges, TheFaceIsMeshedOverAnEdgeThatWasNotCollapsed)
{
    const ShortEdgeCase& c = GetParam();
    host.meshOptions.on_querySmallFeatureFactor = [] { return -1.0; };  // the library's default factor
    start(ReferenceGeometry::planarPolygon(scaled(c.corners, c.scale), 1), c.size * c.scale);
    ASSERT_EQ(meshAll(), 0) << reports();
    expectSoundMeshes();
}

INSTANTIATE_TEST_SUITE_P(Polygons, ShortEdges, ::testing::ValuesIn(kShortEdgeCases),
                         [](const ::testing::TestParamInfo<ShortEdgeCase>& info) { return info.param.name; });

// Two 10 x 10 squares side by side at element size 1; their common side is
// cut into three edges, the middle one 0.07 long.  Both faces hold the short
// edge's segment: no crack between them.
TEST_F(HostInputs, NeighbourFacesMeetOverAShortEdge)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(20, 0, 0);
    const int d = g.addVertex(20, 10, 0), e = g.addVertex(10, 10, 0), f = g.addVertex(0, 10, 0);
    const int p = g.addVertex(10, 5, 0), q = g.addVertex(10, 5.07, 0);
    const int ab = g.addLine(a, b, 1), bc = g.addLine(b, c, 1), cd = g.addLine(c, d, 1), de = g.addLine(d, e, 1);
    const int ef = g.addLine(e, f, 1), fa = g.addLine(f, a, 1);
    const int bp = g.addLine(b, p, 1), pq = g.addLine(p, q, 1), qe = g.addLine(q, e, 1);
    g.addPlanarFace({{{ab, 1}, {bp, 1}, {pq, 1}, {qe, 1}, {ef, 1}, {fa, 1}}});
    g.addPlanarFace({{{bc, 1}, {cd, 1}, {de, 1}, {qe, -1}, {pq, -1}, {bp, -1}}});
    host.meshOptions.on_querySmallFeatureFactor = [] { return -1.0; };
    start(g, 1.0);
    ASSERT_EQ(meshAll(), 0) << reports();
    expectSoundMeshes();
}

// ---------------------------------------------------------------- ids

// A face named twice in one request is meshed once; under size-control
// option 3 the grading of the faces' sizes would otherwise work on the same
// face twice, side by side.
TEST_F(HostInputs, AFaceNamedTwiceIsMeshedOnce)
{
    host.meshOptions.on_querySizeControlOption = [] { return 3; };
    start(ReferenceGeometry::separateUnitSquares(2, 1), 0.2);
    const std::vector<int> faces = faceIds();
    int ids[] = {faces[0], faces[1], faces[0], faces[1], faces[0]};
    ASSERT_EQ(qorMeshFaces(5, ids), 0);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty()) << reports();
    // Each face is loaded once.
    for (int face : faces) {
        const std::string loading = "Task::Loading Faces - Face YB-Id = " + std::to_string(face) + " ";
        EXPECT_EQ(std::count_if(host.debug.progressTexts.begin(), host.debug.progressTexts.end(),
                                [&loading](const std::string& text) { return text.find(loading) == 0; }),
                  1)
            << "face " << face;
    }
    expectSoundMeshes();
}

// Ids the host does not know are reported with code 19, each with its id;
// the known faces of the request are meshed all the same.
TEST_F(HostInputs, UnknownFaceIdsAreReportedAndTheOthersMeshed)
{
    start(ReferenceGeometry::unitSquare(), 0.25);
    const int face = faceIds().front();
    int ids[] = {9999, face, -4};
    EXPECT_EQ(qorMeshFaces(3, ids), 19);
    EXPECT_EQ(fatalReports(19), 2);
    for (const qorhost::HostErrorReport& r : host.errorHandler.fatalErrors)
        if (r.code == 19) {
            EXPECT_EQ(r.entityKind, 1);
            EXPECT_TRUE(r.entityId == 9999 || r.entityId == -4) << r.entityId;
        }
    expectSoundMeshes();
}

// A request of unknown ids only: one report for each, with its id, and none
// besides.
TEST_F(HostInputs, OnlyUnknownFaceIdsAreEachReportedOnce)
{
    start(ReferenceGeometry::unitSquare(), 0.25);
    int ids[] = {9999, -4};
    EXPECT_EQ(qorMeshFaces(2, ids), 19);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 2u) << reports();
    EXPECT_EQ(fatalReports(19), 2) << reports();
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, 9999);
    EXPECT_EQ(host.errorHandler.fatalErrors[1].entityId, -4);
}

// Without face support no id can be found.
TEST_F(HostInputs, WithoutFaceSupportNoFaceIsFound)
{
    model = ReferenceGeometry::unitSquare();
    model.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    ASSERT_EQ(qorInit(&t.vertex, &t.edge, nullptr, &t.volume, &t.meshVertex, &t.meshEdge, nullptr, &t.patch,
                      &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                      &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
              0);
    started = true;
    int id = model.faces().front().id;
    EXPECT_EQ(qorMeshFaces(1, &id), 19);
    EXPECT_EQ(fatalReports(19), 1);
    EXPECT_EQ(qorQueryNumFaceElements(id), 0);
}

// ---------------------------------------------------------------- sizes

const char* const kSizeNames[] = {"Zero", "Negative", "NaN", "Infinite", "Tiny"};

class UnmeshableSizes : public HostInputs, public ::testing::WithParamInterface<double> {};

// A face size that cannot be meshed is bad input (111), with a warning
// naming the face; the other face of the request is meshed.
TEST_P(UnmeshableSizes, AreRefusedWithAWarningNamingTheFace)
{
    start(ReferenceGeometry::separateUnitSquares(2, 1), 0.25);
    const std::vector<int> faces = faceIds();
    const double bad = GetParam();
    const int badFace = faces[1];
    host.meshFace.on_queryElementSize = [bad, badFace](int id, double* size) {
        *size = id == badFace ? bad : 0.25;
        return 0;
    };
    int ids[] = {faces[0], faces[1]};
    EXPECT_EQ(qorMeshFaces(2, ids), 111);
    const bool warned = std::any_of(host.errorHandler.warnings.begin(), host.errorHandler.warnings.end(),
                                    [badFace](const qorhost::HostErrorReport& r) {
                                        return r.code == 111 && r.entityKind == 1 && r.entityId == badFace;
                                    });
    EXPECT_TRUE(warned);
    EXPECT_EQ(qorQueryNumFaceElements(badFace), 0);
    const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, faces[0]);
    EXPECT_TRUE(audit.sound()) << audit.describe();
}

// The only face of the request left out for its size: the warning is the
// one report the host gets (no fatal report naming no face and no code).
TEST_P(UnmeshableSizes, OnTheOnlyFaceGiveTheWarningAlone)
{
    start(ReferenceGeometry::unitSquare(), 0.25);
    int face = faceIds().front();
    const double bad = GetParam();
    host.meshFace.on_queryElementSize = [bad](int, double* size) {
        *size = bad;
        return 0;
    };
    const int code = qorMeshFaces(1, &face);
    EXPECT_EQ(code, 111);
    EXPECT_STREQ(qorDecodeError(code), "Bad input");
    ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 111);
    EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
    EXPECT_EQ(host.errorHandler.warnings[0].entityId, face);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty()) << reports();
    EXPECT_EQ(qorQueryNumFaceElements(face), 0);
    EXPECT_EQ(qorQueryNumFaceNodes(face), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, UnmeshableSizes,
                         ::testing::Values(0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), 1e-300),
                         [](const ::testing::TestParamInfo<double>& info) { return kSizeNames[info.index]; });

// A size larger than the face meshes the face coarsely.
TEST_F(HostInputs, ASizeLargerThanTheFaceMeshesItCoarsely)
{
    host.meshOptions.on_querySmallFeatureFactor = [] { return -1.0; };
    start(ReferenceGeometry::unitSquare(), 100.0);
    ASSERT_EQ(meshAll(), 0);
    expectSoundMeshes();
}

// ---------------------------------------------------------------- maximum element size

// Element edges longer than the host's maximum size are halved; the halves
// of boundary segments join their edge's node chain in order along it.
TEST_F(HostInputs, SplitsAtTheMaximumSizeKeepEdgeNodesInOrder)
{
    host.meshOptions.on_queryUseMaxElementSize = [] { return 1; };
    host.meshOptions.on_queryMaxElementSize = [] { return 0.45; };
    start(ReferenceGeometry::planarPolygon({{0, 0}, {10, 0}, {10, 2}, {0, 2}}, 1), 1.0);
    ASSERT_EQ(meshAll(), 0);
    for (const ReferenceGeometry::Edge& edge : model.edges()) {
        std::vector<int> ids;
        std::vector<qorhost::AuditPoint> points;
        qorhost::queryEdgeChain(edge.id, ids, points);
        ASSERT_GE(points.size(), 2u);
        const qorhost::AuditPoint& s = points.front();
        double last = -1.0;
        for (const qorhost::AuditPoint& p : points) {
            const double along = std::hypot(p.x - s.x, p.y - s.y);
            EXPECT_GT(along, last) << "edge " << edge.id << " node at (" << p.x << ", " << p.y << ")";
            last = along;
        }
        for (size_t k = 0; k + 1 < points.size(); ++k)
            EXPECT_LE(std::hypot(points[k + 1].x - points[k].x, points[k + 1].y - points[k].y), 0.45 * (1 + 1e-6))
                << "edge " << edge.id;
    }
    expectSoundMeshes();
}

const char* const kScaleNames[] = {"ScaleSmall", "ScaleTenth", "ScaleOne", "ScaleLarge"};

class SegmentAtMaximum : public HostInputs, public ::testing::WithParamInterface<double> {};

// A boundary segment exactly as long as the maximum size stays whole, at
// any scale: a 3 x 3 square at element size 1 and maximum size 1, scaled.
TEST_P(SegmentAtMaximum, IsNotSplit)
{
    const double scale = GetParam();
    host.meshOptions.on_queryUseMaxElementSize = [] { return 1; };
    host.meshOptions.on_queryMaxElementSize = [scale] { return scale; };
    start(ReferenceGeometry::planarPolygon({{0, 0}, {3 * scale, 0}, {3 * scale, 3 * scale}, {0, 3 * scale}}, 1),
          scale);
    ASSERT_EQ(meshAll(), 0);
    for (const ReferenceGeometry::Edge& edge : model.edges())
        EXPECT_EQ(qorQueryNumEdgeNodes(edge.id), 4) << "edge " << edge.id;
    expectSoundMeshes();
}

INSTANTIATE_TEST_SUITE_P(Scales, SegmentAtMaximum, ::testing::Values(1e-4, 0.1, 1.0, 1e4),
                         [](const ::testing::TestParamInfo<double>& info) { return kScaleNames[info.index]; });

// ---------------------------------------------------------------- slits and cracks

// A 10 x 10 square with a slit: an edge inside the face that its loops use
// in both senses, either as a loop of its own (an interior slit) or reached
// from the boundary (a crack).
ReferenceGeometry squareWithSlit(bool fromBoundary)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(10, 0, 0), c = g.addVertex(10, 10, 0);
    const int d = g.addVertex(0, 10, 0);
    const int ab = g.addLine(a, b, 1), bc = g.addLine(b, c, 1), cd = g.addLine(c, d, 1);
    if (fromBoundary) {
        const int m = g.addVertex(0, 5, 0), tip = g.addVertex(5, 5, 0);
        const int dm = g.addLine(d, m, 1), ma = g.addLine(m, a, 1), slit = g.addLine(m, tip, 1);
        g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {dm, 1}, {slit, 1}, {slit, -1}, {ma, 1}}});
    } else {
        const int da = g.addLine(d, a, 1);
        const int p = g.addVertex(3, 5, 0), q = g.addVertex(7, 5, 0);
        const int slit = g.addLine(p, q, 1);
        g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}, {{slit, 1}, {slit, -1}}});
    }
    return g;
}

class Slits : public HostInputs, public ::testing::WithParamInterface<bool> {};

// Whatever becomes of such a face, a failure names the face.
TEST_P(Slits, AFailureNamesTheFace)
{
    start(squareWithSlit(GetParam()), 1.0);
    const int face = faceIds().front();
    const int code = meshAll();
    for (const qorhost::HostErrorReport& r : host.errorHandler.fatalErrors)
        EXPECT_TRUE(r.entityKind == 1 && r.entityId == face)
            << "code " << r.code << " kind " << r.entityKind << " id " << r.entityId;
    if (code == 0)
        expectSoundMeshes();
    else
        EXPECT_FALSE(host.errorHandler.fatalErrors.empty()) << "code " << code;
}

INSTANTIATE_TEST_SUITE_P(Faces, Slits, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Crack" : "InteriorSlit");
                         });

}  // namespace
