// A host whose answers about one face's boundary cannot hold (an edge length
// not finite, negative, zero, vanishing or changing between questions, an
// edge with no finite point at a parameter, a loop missing an edge, an
// unknown loop id) asks, through the flat interface, for the mesh of that
// face (the 10 x 10 plate with a square hole, face 301) and of an honest
// square beside it (face 302).  The request fails with the failure's code,
// the host is told the face (and the edge where one lies), channel 1 names
// them, the lying face keeps no mesh, and the honest face gets the sound mesh
// it gets when nothing lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "FaceMeshAudit.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorReportChannels.h"

namespace {

constexpr int kLyingFace = 301;
constexpr int kHonestFace = 302;
constexpr int kRightEdge = 202;  // (10, 0) to (10, 10), length 10
constexpr int kHoleEdge = 206;   // a side of the hole, length 4
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct LieCase {
    const char* name;
    int edge;                     // the lying edge (0: a loop lie)
    std::vector<double> lengths;  // queryLength answers these in turn
    bool pointFails;
    bool pointNaN;
    std::array<double, 2> failWindow;  // queryPointAtParameter fails strictly inside
    int droppedEdge;    // left out of the plate's loops
    int unknownLoopId;  // answered for the plate's outer loop
    int code;           // the request's answer
};

const LieCase kLieCases[] = {
    {"LengthNotANumber", kRightEdge, {kNaN}, false, false, {}, 0, 0, 111},
    {"LengthNegative", kRightEdge, {-5.0}, false, false, {}, 0, 0, 111},
    {"LengthZero", kRightEdge, {0.0}, false, false, {}, 0, 0, 111},
    {"LengthInfinite", kRightEdge, {kInf}, false, false, {}, 0, 0, 111},
    {"LengthVanishing", kRightEdge, {1e-300}, false, false, {}, 0, 0, 111},
    {"LengthShorterThanItsPoints", kRightEdge, {2.0}, false, false, {}, 0, 0, 111},
    {"LengthAlternating", kRightEdge, {10.0, 20.0}, false, false, {}, 0, 0, 111},
    {"LengthAlternatingDoubleFirst", kRightEdge, {20.0, 10.0}, false, false, {}, 0, 0, 111},
    {"HoleEdgeLengthNegative", kHoleEdge, {-5.0}, false, false, {}, 0, 0, 111},
    {"PointAtParameterFails", kRightEdge, {}, true, false, {}, 0, 0, 111},
    {"PointAtParameterNotANumber", kRightEdge, {}, false, true, {}, 0, 0, 111},
    {"HolePointAtParameterFails", kHoleEdge, {}, true, false, {}, 0, 0, 111},
    // Only somewhere along the curve: the edge mesher meets it and fails
    // the edge (45); the face over it does not keep its mesh.
    {"PointAtParameterFailsAlongTheCurve", kRightEdge, {}, false, false, {0.1, 0.2}, 0, 0, 45},
    {"LoopMissingAnEdge", 0, {}, false, false, {}, kRightEdge, 0, 35},
    {"LoopMissingAHoleEdge", 0, {}, false, false, {}, kHoleEdge, 0, 35},
    {"UnknownOuterLoopId", 0, {}, false, false, {}, 0, 699, 111},
};

void applyLie(const LieCase& c, qorhost::ReferenceGeometry& model, int face)
{
    if (c.edge != 0) {
        qorhost::ReferenceGeometry::EdgeLie& lie = model.edgeLies[c.edge];
        lie.lengths = c.lengths;
        lie.pointFails = c.pointFails;
        lie.pointNaN = c.pointNaN;
        lie.failFrom = c.failWindow[0];
        lie.failTo = c.failWindow[1];
    } else {
        qorhost::ReferenceGeometry::LoopLie& lie = model.loopLies[face];
        lie.droppedEdge = c.droppedEdge;
        lie.unknownLoopId = c.unknownLoopId;
    }
}

struct LieParam {
    int lie;     // index into kLieCases
    int option;  // 2-D mesher option
};

void PrintTo(const LieParam& p, std::ostream* out) { *out << kLieCases[p.lie].name << " option " << p.option; }

std::string lieParamName(const ::testing::TestParamInfo<LieParam>& info)
{
    return std::string(kLieCases[info.param.lie].name) + "Option" + std::to_string(info.param.option);
}

// A face's mesh as the host reads it, independent of ids: each element as
// its corner coordinates from its smallest corner on, the elements sorted.
using ElementCorners = std::vector<std::array<double, 3>>;

std::vector<ElementCorners> faceMeshShape(int faceId)
{
    std::vector<ElementCorners> shape;
    const int nNodes = qorQueryNumFaceNodes(faceId);
    const int nElements = qorQueryNumFaceElements(faceId);
    if (nNodes <= 0 || nElements <= 0)
        return shape;
    std::vector<int> ids(static_cast<size_t>(nNodes) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    std::vector<int> elements(static_cast<size_t>(nElements) + 1), counts(elements.size()),
        nodes(8 * elements.size());
    const int written = qorQueryFaceElements(faceId, elements.data(), counts.data(), nodes.data());
    for (int e = 0; e < written; ++e) {
        ElementCorners corners;
        for (int k = 0; k < counts[static_cast<size_t>(e)] && k < 8; ++k) {
            const int node = nodes[static_cast<size_t>(8 * e + k)];
            const auto at = std::find(ids.begin(), ids.begin() + got, node);
            if (at == ids.begin() + got) {
                corners.push_back({kNaN, kNaN, kNaN});
                continue;
            }
            const size_t i = static_cast<size_t>(at - ids.begin());
            corners.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        }
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        shape.push_back(corners);
    }
    std::sort(shape.begin(), shape.end());
    return shape;
}

class BoundaryLiesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_reportDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_reportDir.string().c_str(), 1);
        model = qorhost::ReferenceGeometry::squarePlateWithSquareHoleAndSquare();
        model.install(host);
    }

    void TearDown() override
    {
        if (m_started)
            qorEnd();
        qorLogReset();
        unsetenv("QOR_REPORT");
    }

    void start(int option)
    {
        options.elementShape = 3;
        options.faceElementType = 3;
        options.mesherOption = option;
        options.optionFlags = 0;
        options.defaultFaceSize = 0.4;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
        m_started = true;
    }

    void stop()
    {
        qorEnd();
        m_started = false;
        qorLogReset();
    }

    int meshBoth()
    {
        int ids[2] = {kLyingFace, kHonestFace};
        return qorMeshFaces(2, ids);
    }

    std::string channel1()
    {
        const char* name = qorLogFileName(1);
        if (name == nullptr)
            return std::string();
        const std::string path = name;
        qorLogClose(1);
        return std::filesystem::exists(path) ? qortest::readWholeFile(path) : std::string();
    }

    bool reported(int code, int kind, int id) const
    {
        return std::any_of(host.errorHandler.fatalErrors.begin(), host.errorHandler.fatalErrors.end(),
                           [&](const qorhost::HostErrorReport& r) {
                               return r.code == code && r.entityKind == kind &&
                                      (r.entityId == id || r.entityId == id + qorhost::ReferenceGeometry::kUserIdOffset);
                           });
    }

    std::string reports() const
    {
        std::string text;
        for (const qorhost::HostErrorReport& r : host.errorHandler.fatalErrors)
            text += " [code " + std::to_string(r.code) + " kind " + std::to_string(r.entityKind) + " id " +
                    std::to_string(r.entityId) + "]";
        return text;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;

private:
    std::filesystem::path m_reportDir;
    bool m_started = false;
};

class BoundaryLies : public BoundaryLiesFixture, public ::testing::WithParamInterface<LieParam> {};

TEST_P(BoundaryLies, TheLyingFaceFailsAndTheHonestOneIsMeshedAsWithoutTheLie)
{
    const LieCase& c = kLieCases[GetParam().lie];
    const int option = GetParam().option;

    // Nothing lies: both faces answer 0; the honest face's mesh is kept.
    start(option);
    ASSERT_EQ(meshBoth(), 0) << reports();
    const std::vector<ElementCorners> honest = faceMeshShape(kHonestFace);
    ASSERT_FALSE(honest.empty());
    stop();
    host.errorHandler.fatalErrors.clear();

    applyLie(c, model, kLyingFace);
    start(option);
    EXPECT_EQ(meshBoth(), c.code) << reports();

    // The host is told the face, and the edge that lies.
    EXPECT_TRUE(reported(c.code, 1, kLyingFace)) << reports();
    if (c.edge != 0) {
        EXPECT_TRUE(reported(c.code, 3, c.edge)) << reports();
    }
    const std::string log = channel1();
    EXPECT_NE(log.find("Face " + std::to_string(kLyingFace)), std::string::npos) << log;
    if (c.edge != 0) {
        EXPECT_NE(log.find("edge " + std::to_string(c.edge)), std::string::npos) << log;
    }

    // No mesh of the lying face or its edges is handed back.
    EXPECT_LE(qorQueryNumFaceElements(kLyingFace), 0);
    EXPECT_LE(qorQueryNumFaceNodes(kLyingFace), 0);
    for (int edge = 201; edge <= 208; ++edge) {
        EXPECT_LE(qorQueryNumEdgeNodes(edge), 0) << "edge " << edge;
    }

    // The honest face is meshed as it is when nothing lies, soundly.
    EXPECT_TRUE(faceMeshShape(kHonestFace) == honest);
    const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, kHonestFace);
    EXPECT_TRUE(audit.sound()) << audit.describe();
}

std::vector<LieParam> allLieParams()
{
    std::vector<LieParam> params;
    for (int lie = 0; lie < static_cast<int>(sizeof kLieCases / sizeof kLieCases[0]); ++lie)
        for (int option : {0, 5})
            params.push_back({lie, option});
    return params;
}

INSTANTIATE_TEST_SUITE_P(Host, BoundaryLies, ::testing::ValuesIn(allLieParams()), lieParamName);

// Two 4 x 4 and 2 x 4 rectangles sharing the side x = 4 (edge 202): face 301
// over edges 201 to 204 from (0, 0) counter-clockwise, face 302 over 205,
// 206, 207 and 202 against its sense.
qorhost::ReferenceGeometry rectanglesSharingASide()
{
    qorhost::ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(4, 0, 0), c = g.addVertex(4, 4, 0), d = g.addVertex(0, 4, 0);
    const int e = g.addVertex(6, 0, 0), f = g.addVertex(6, 4, 0);
    const int bottom = g.addLine(a, b, 4), shared = g.addLine(b, c, 4), top = g.addLine(c, d, 4),
              left = g.addLine(d, a, 4);
    const int bottom2 = g.addLine(b, e, 2), right2 = g.addLine(e, f, 4), top2 = g.addLine(f, c, 2);
    g.addPlanarFace({{{bottom, 1}, {shared, 1}, {top, 1}, {left, 1}}});
    g.addPlanarFace({{{bottom2, 1}, {right2, 1}, {top2, 1}, {shared, -1}}});
    return g;
}

constexpr int kSharedSide = 202;
constexpr int kOwnSide = 204;  // face 301's side x = 0

const LieCase kNeighbourCases[] = {
    {"OwnSideLengthNotANumber", kOwnSide, {kNaN}, false, false, {}, 0, 0, 111},
    {"OwnSideFailsAlongTheCurve", kOwnSide, {}, false, false, {0.1, 0.2}, 0, 0, 45},
    {"LoopMissingItsOwnSide", 0, {}, false, false, {}, kOwnSide, 0, 35},
};

struct NeighbourParam {
    int lie;     // index into kNeighbourCases
    int option;  // 2-D mesher option
};

void PrintTo(const NeighbourParam& p, std::ostream* out)
{
    *out << kNeighbourCases[p.lie].name << " option " << p.option;
}

class BoundaryLiesBesideANeighbour : public BoundaryLiesFixture,
                                     public ::testing::WithParamInterface<NeighbourParam> {};

// The lying face shares a side with the honest one: it fails as alone, and
// the honest face keeps the mesh of the shared side and its own mesh as
// without the lie.
TEST_P(BoundaryLiesBesideANeighbour, TheSharedSideAndTheNeighbourAreKept)
{
    const int lie = GetParam().lie;
    const int option = GetParam().option;
    const LieCase& c = kNeighbourCases[lie];
    model = rectanglesSharingASide();
    model.install(host);

    start(option);
    ASSERT_EQ(meshBoth(), 0) << reports();
    const std::vector<ElementCorners> honest = faceMeshShape(kHonestFace);
    ASSERT_FALSE(honest.empty());
    stop();
    host.errorHandler.fatalErrors.clear();

    applyLie(c, model, kLyingFace);
    start(option);
    EXPECT_EQ(meshBoth(), c.code) << reports();
    EXPECT_TRUE(reported(c.code, 1, kLyingFace)) << reports();
    EXPECT_LE(qorQueryNumFaceElements(kLyingFace), 0);
    EXPECT_GT(qorQueryNumEdgeNodes(kSharedSide), 2);
    EXPECT_TRUE(faceMeshShape(kHonestFace) == honest);
    const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, kHonestFace);
    EXPECT_TRUE(audit.sound()) << audit.describe();
}

INSTANTIATE_TEST_SUITE_P(Host, BoundaryLiesBesideANeighbour,
                         ::testing::Values(NeighbourParam{0, 0}, NeighbourParam{0, 5}, NeighbourParam{1, 0},
                                           NeighbourParam{1, 5}, NeighbourParam{2, 0}, NeighbourParam{2, 5}),
                         [](const ::testing::TestParamInfo<NeighbourParam>& info) {
                             return std::string(kNeighbourCases[info.param.lie].name) + "Option" +
                                    std::to_string(info.param.option);
                         });

// The honest host's plate is meshed at the length it gives, each edge with as
// many elements as its length over the size asks (the length read once and
// kept: 25 on the right side, never twice that).
TEST(BoundaryLiesHonest, EveryEdgeIsMeshedAtItsOneLength)
{
    const std::filesystem::path dir = qortest::freshTempDir();
    setenv("QOR_REPORT", dir.string().c_str(), 1);
    qorhost::ReferenceHost host;
    const qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::squarePlateWithSquareHoleAndSquare();
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.faceElementType = 3;
    options.mesherOption = 5;
    options.defaultFaceSize = 0.4;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                      &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                      &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
              0);
    int ids[2] = {kLyingFace, kHonestFace};
    EXPECT_EQ(qorMeshFaces(2, ids), 0);
    EXPECT_EQ(qorQueryNumEdgeNodes(kRightEdge), 26);
    EXPECT_EQ(qorQueryNumEdgeNodes(kHoleEdge), 11);
    qorEnd();
    qorLogReset();
    unsetenv("QOR_REPORT");
}

}  // namespace
