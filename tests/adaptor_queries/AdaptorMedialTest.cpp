// Medial objects through the surface-meshing adaptor: the request's checks,
// sizes and switches, the face's parameter plane left as it was on every
// way out, and the developer entry over a triangle mesh read from a file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "IMedialObject.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReportCaptureTestBase.h"
#include "qor/qor_records.h"
#include "qorSurfaceMesherAdaptor.h"

using qorhost::ReferenceGeometry;

namespace {

constexpr double kPiMedialTest = 3.14159265358979323846;

class AdaptorMedial : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<LoadedFaceTestBase>::SetUp();
        host.meshFace.on_queryElementSize = [](int, double* size) {
            if (size != nullptr)
                *size = 0.5;
            return 0;
        };
        use(ReferenceGeometry::squarePlateWithSquareHole());
        faceId = model.faces()[0].id;
    }

    static MedialAxisGenerationParameters plain()
    {
        MedialAxisGenerationParameters p{};
        p.dPointSpacing = 0.5;
        return p;
    }
    // The face as the request finds it, flattened.
    IMeshFace* face() { return factory().getMeshSurface(faceId, 1, 0); }
    static std::vector<double> positions(IMeshFace* face)
    {
        ITriangleMap* map = face->getTriangleMap();
        std::vector<double> uv;
        for (int i = 0; map != nullptr && i < map->GetNumNodes(); ++i) {
            double p[2];
            map->GetNodeParam(i, p);
            uv.insert(uv.end(), p, p + 2);
        }
        return uv;
    }
    int run(MedialAxisGenerationParameters p)
    {
        vertices = edges = -1;
        return qorSurfaceMesherAdaptor::GenerateMedialObject(1, &faceId, p, &vertices, &edges);
    }

    int faceId = 0;
    int vertices = -1;
    int edges = -1;
};

TEST_F(AdaptorMedial, BuildsTheMedialObjectAndAnswersItsCounts)
{
    ASSERT_EQ(run(plain()), 0);
    IMedialObject* medial = face()->queryMedialObject();
    ASSERT_NE(medial, nullptr);
    EXPECT_GT(vertices, 0);
    EXPECT_GT(edges, 0);
    EXPECT_EQ(vertices, medial->queryNumMedialVertices());
    EXPECT_EQ(edges, medial->queryNumMedialEdges());
    EXPECT_FALSE(medial->isPruned());
    MedialAxisGenerationParameters p = plain();
    p.bPruned = 1;
    ASSERT_EQ(run(p), 0);
    EXPECT_TRUE(face()->queryMedialObject()->isPruned());
}

// Refused requests answer 1 with their log line, before anything is built.
TEST_F(AdaptorMedial, RefusesProjectionWithSlantAndAZeroNormal)
{
    struct Case {
        bool project;
        bool slant;
        double normalZ;
        double axisX;
        double angle;
        const char* line;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {true, true, 1.0, 1.0, 0.5, "projection and slant cannot be activated simultaneously"},
        {true, false, 0.0, 1.0, 0.5, "Medial axis computation: Invalid projection direction"},
        {true, false, nan, 1.0, 0.5, "Medial axis computation: Invalid projection direction"},
        {false, true, 1.0, 0.0, 0.5, "Medial axis computation: Invalid rotation vector norm"},
        {false, true, 1.0, nan, 0.5, "Medial axis computation: Invalid rotation vector norm"},
        {false, true, 1.0, 1.0, nan, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MedialAxisGenerationParameters p = plain();
        p.bProject = c.project;
        p.bSlant = c.slant;
        p.adProjectionNormal[2] = c.normalZ;
        p.adSlantPoint1[0] = 1.0;
        p.adSlantPoint1[1] = 1.0;
        p.adSlantPoint2[0] = 1.0 + c.axisX;
        p.adSlantPoint2[1] = 1.0;
        p.dSlantAngle = c.angle;
        EXPECT_EQ(run(p), 1);
        EXPECT_EQ(vertices, c.project && c.slant ? -1 : 0);
        EXPECT_EQ(face()->queryMedialObject(), nullptr);
        EXPECT_NE(channel1().find(c.line), std::string::npos);
    }
}

// Every road leaves the face's parameter plane exactly as before; a slant
// by whole turns builds on unchanged positions too.
TEST_F(AdaptorMedial, LeavesTheParameterPositionsAsTheyWere)
{
    const std::vector<double> before = positions(face());
    ASSERT_FALSE(before.empty());
    struct Case {
        bool project;
        bool slant;
        double angle;
    };
    for (const Case& c : {Case{false, false, 0.0}, Case{true, false, 0.0}, Case{false, true, 2.0 * kPiMedialTest},
                          Case{false, true, 0.4}, Case{false, true, -4.0 * kPiMedialTest}}) {
        SCOPED_TRACE(c.angle);
        MedialAxisGenerationParameters p = plain();
        p.bProject = c.project;
        p.adProjectionNormal[0] = 0.2;
        p.adProjectionNormal[2] = 1.0;
        p.bSlant = c.slant;
        p.adSlantPoint1[0] = 2.0;
        p.adSlantPoint1[1] = 1.0;
        p.adSlantPoint2[0] = 2.0;
        p.adSlantPoint2[1] = 8.0;
        p.dSlantAngle = c.angle;
        const int code = run(p);
        EXPECT_EQ(positions(face()), before);
        if (!c.project && (!c.slant || std::fabs(std::remainder(c.angle, 2.0 * kPiMedialTest)) < 1e-12)) {
            EXPECT_EQ(code, 0);
        }
    }
    EXPECT_NE(channel1().find("Medial axis computation will be made on a face projected to a plane with normal"),
              std::string::npos);
}

// A host callback that throws in the middle of the build: the positions
// are put back all the same, and the request fails.
TEST_F(AdaptorMedial, AnExceptionInsideLeavesThePositionsAsTheyWere)
{
    const std::vector<double> before = positions(face());
    ASSERT_FALSE(before.empty());
    for (bool project : {true, false}) {
        SCOPED_TRACE(project);
        MedialAxisGenerationParameters p = plain();
        p.bProject = project;
        p.adProjectionNormal[1] = 0.3;
        p.adProjectionNormal[2] = 1.0;
        p.bSlant = !project;
        p.adSlantPoint1[0] = 2.0;
        p.adSlantPoint2[1] = 8.0;
        p.dSlantAngle = 0.7;
        int calls = 0;
        // The edges' points, asked while the loops are sampled.
        qorhost::CallLog::setCallObserver([&calls](const char* name) {
            if (std::string(name) == "queryPointAtParameter" && ++calls == 5)
                throw std::runtime_error("host failure");
        });
        const int code = run(p);
        qorhost::CallLog::setCallObserver(nullptr);
        EXPECT_GE(calls, 5);
        EXPECT_NE(code, 0);
        EXPECT_EQ(positions(face()), before);
    }
}

// A projection onto the face's own plane builds the same medial object as
// the plain request.
TEST_F(AdaptorMedial, ProjectionOntoTheFacePlaneBuildsTheSameObject)
{
    ASSERT_EQ(run(plain()), 0);
    const int plainVertices = vertices;
    const int plainEdges = edges;
    MedialAxisGenerationParameters p = plain();
    p.bProject = true;
    p.adProjectionNormal[2] = 3.0;
    ASSERT_EQ(run(p), 0);
    EXPECT_EQ(vertices, plainVertices);
    EXPECT_EQ(edges, plainEdges);
}

// A plate standing in the x-z plane projected along y: the plane's own
// coordinates carry the face, and the medial object is that of the plate
// lying flat.
TEST_F(AdaptorMedial, AStandingPlateProjectsOntoItsOwnPlane)
{
    ASSERT_EQ(run(plain()), 0);
    const int flatEdges = edges;
    restart();
    host.meshFace.on_queryElementSize = [](int, double* size) {
        if (size != nullptr)
            *size = 0.5;
        return 0;
    };
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(0, 0, 10), c = g.addVertex(10, 0, 10),
              d = g.addVertex(10, 0, 0);
    const int p = g.addVertex(3, 0, 3), q = g.addVertex(3, 0, 7), r = g.addVertex(7, 0, 7), t = g.addVertex(7, 0, 3);
    g.addPlanarFace({{{g.addLine(a, b, 5), 1}, {g.addLine(b, c, 5), 1}, {g.addLine(c, d, 5), 1}, {g.addLine(d, a, 5), 1}},
                     {{g.addLine(p, t, 2), 1}, {g.addLine(t, r, 2), 1}, {g.addLine(r, q, 2), 1}, {g.addLine(q, p, 2), 1}}});
    use(std::move(g));
    faceId = model.faces()[0].id;
    const std::vector<double> before = positions(face());
    MedialAxisGenerationParameters m = plain();
    m.bProject = true;
    m.adProjectionNormal[1] = -2.0;
    ASSERT_EQ(run(m), 0);
    EXPECT_GT(vertices, 0);
    EXPECT_EQ(edges, flatEdges);
    EXPECT_EQ(positions(face()), before);
}

// A target size of 0 keeps the face's own element size; the scale is 1.0
// in every case.
TEST_F(AdaptorMedial, TargetSizeZeroKeepsTheFaceSize)
{
    face()->setSizeScale(0.25);
    MedialAxisGenerationParameters p = plain();
    p.dPointSpacing = 0.0;
    run(p);
    EXPECT_DOUBLE_EQ(face()->querySizeScale(), 1.0);
    double size = 0.0;
    face()->queryElementSize(&size);
    EXPECT_GT(size, 0.0);
    p.dPointSpacing = 0.75;
    run(p);
    face()->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 0.75);
    EXPECT_DOUBLE_EQ(face()->querySizeScale(), 1.0);
}

class OrphanMeshMedial : public ReportCaptureTest<MeshGeometryTestBase> {
protected:
    // A 4 x 1 rectangle of eight triangles; `last` the last line of CELLS.
    std::string writeMesh(const std::string& last = "3 3 9 8")
    {
        const std::string base = (m_zDir / "plate").string();
        std::ofstream vtk(base + ".vtk");
        vtk << "# vtk DataFile Version 3.0\nplate\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 10 double\n";
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 5; ++i)
                vtk << i << " " << j << " 0\n";
        vtk << "CELLS 8 32\n";
        for (int i = 0; i < 4; ++i) {
            vtk << "3 " << i << " " << i + 1 << " " << i + 6 << "\n";
            if (i < 3)
                vtk << "3 " << i << " " << i + 6 << " " << i + 5 << "\n";
        }
        vtk << last << "\nCELL_TYPES 8\n5\n5\n5\n5\n5\n5\n5\n5\n";
        return base;
    }
    // The rectangle [0, 4] x [0, 1] triangulated from its boundary points
    // alone (spacing 0.5): an ear at each corner, a triangle without a
    // boundary side at each end and a strip between them; its medial axis
    // branches to the four corners.
    std::string writeEaredRectangle()
    {
        const std::string base = (m_zDir / "eared").string();
        std::ofstream vtk(base + ".vtk");
        vtk << "# vtk DataFile Version 3.0\neared\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 20 double\n";
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i <= 8; ++i)
                vtk << 0.5 * i << " " << j << " 0\n";
        vtk << "0 0.5 0\n4 0.5 0\n";
        const int left = 18, right = 19;
        auto b = [](int i) { return i; };
        auto t = [](int i) { return 9 + i; };
        std::vector<std::array<int, 3>> cells = {{b(0), b(1), left}, {t(0), left, t(1)}, {left, b(1), t(1)}};
        for (int i = 1; i <= 6; ++i) {
            cells.push_back({b(i), b(i + 1), t(i + 1)});
            cells.push_back({b(i), t(i + 1), t(i)});
        }
        cells.push_back({right, t(7), b(7)});
        cells.push_back({b(7), b(8), right});
        cells.push_back({t(7), right, t(8)});
        vtk << "CELLS " << cells.size() << " " << 4 * cells.size() << "\n";
        for (const auto& c : cells)
            vtk << "3 " << c[0] << " " << c[1] << " " << c[2] << "\n";
        vtk << "CELL_TYPES " << cells.size() << "\n";
        for (size_t k = 0; k < cells.size(); ++k)
            vtk << "5\n";
        return base;
    }
    void writeSettings(const std::string& base, const std::vector<std::string>& lines)
    {
        std::ofstream settings(base + "_settings.txt");
        for (const std::string& line : lines)
            settings << line << "\n";
    }
};

// The edge count of the last medial report in the text, -1 when none.
int lastReportedEdgeCount(const std::string& report)
{
    const std::string key = "Number of Medial Edges = ";
    const size_t at = report.rfind(key);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + key.size());
}

TEST_F(OrphanMeshMedial, BuildsFromTheFileAndReportsTheEdges)
{
    const std::string base = writeEaredRectangle();
    writeSettings(base, {"m_dPointTolerance = 0.001", "m_bIsMedialObjectPruned = 0"});
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh((base + ".vtk").c_str()), 0);
    const std::string report = channel1();
    EXPECT_NE(report.find("MEDIAL EDGE DATA"), std::string::npos);
    EXPECT_NE(report.find("MEDIAL OBJECT ORPHAN MESH"), std::string::npos);
    const int all = lastReportedEdgeCount(report);
    EXPECT_GT(all, 1);
    // "1" switches pruning on: the corner branches go.
    writeSettings(base, {"m_bIsMedialObjectPruned = 1", "m_dPointTolerance = 0.001"});
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh((base + ".vtk").c_str()), 0);
    const int pruned = lastReportedEdgeCount(channel1());
    EXPECT_GT(pruned, 0);
    EXPECT_LT(pruned, all);
    // The base name without ".vtk" names the same files.
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh(base.c_str()), 0);
}

// What cannot be read or used answers 1, never a success.
TEST_F(OrphanMeshMedial, UnusableInputAnswersOne)
{
    struct Case {
        const char* name;
        std::string lastCell;
        std::vector<std::string> settings;
        bool writeSettingsFile;
    };
    const Case cases[] = {
        {"no settings file", "3 3 9 8", {}, false},
        {"three settings lines", "3 3 9 8", {"m_dPointTolerance = 0.001", "a = 1", "b = 2"}, true},
        {"a triangle index beyond the nodes", "3 3 9 10", {"m_dPointTolerance = 0.001", "x"}, true},
        {"a negative triangle index", "3 3 -1 8", {"m_dPointTolerance = 0.001", "x"}, true},
        {"a cut-short cell list", "3 3 9", {"m_dPointTolerance = 0.001", "x"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = writeMesh(c.lastCell);
        std::remove((base + "_settings.txt").c_str());
        if (c.writeSettingsFile)
            writeSettings(base, c.settings);
        EXPECT_EQ(qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh((base + ".vtk").c_str()), 1);
    }
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh(
                  (m_zDir / "missing.vtk").string().c_str()),
              1);
}

// A settings line of fewer than three tokens is passed over, a line of
// another key too.
TEST(MedialSettingsText, SplitsAtWhiteSpaceAndReadsLines)
{
    EXPECT_EQ(qorSurfaceMesherAdaptor::splitAtWhiteSpace("  m_dPointTolerance \t= 0.5 "),
              (std::vector<std::string>{"m_dPointTolerance", "=", "0.5"}));
    EXPECT_TRUE(qorSurfaceMesherAdaptor::splitAtWhiteSpace(" \t ").empty());
    std::vector<std::string> lines;
    EXPECT_FALSE(qorSurfaceMesherAdaptor::readTextLines("/nonexistent/dir/x.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST_F(OrphanMeshMedial, ShortSettingsLinesAreIgnored)
{
    const std::string base = writeMesh();
    writeSettings(base, {"m_dPointTolerance", "m_bIsMedialObjectPruned ="});
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateMedialObjectFromOrphanDelaunayMesh((base + ".vtk").c_str()), 0);
}

}  // namespace
