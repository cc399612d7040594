// Whether an edge or a vertex lies on a face, and the count-adjusted report
// line of a super edge.
#include <cstdlib>
#include <filesystem>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "../meshgeometry/MeshGeometryFixture.h"
#include "CSuperMeshEdge.h"
#include "EdgeUtilDoubles.h"
#include "qorGeometryOnFace.h"
#include "qorReportChannels.h"

using edgeutil::FaceDouble;
using qorhost::ReferenceGeometry;

namespace {

class GeometryOnFaceTest : public MeshGeometryTest {};

TEST_F(GeometryOnFaceTest, AnEdgeOfTheFaceHasKindZero)
{
    use(ReferenceGeometry::unitSquare());
    IMeshEdge* used = factory().getMeshEdge(model.edges()[0].id);
    IMeshEdge* other = factory().getMeshEdge(model.edges()[1].id);
    FaceDouble face(1);
    used->addFace(&face);
    // Neither outcome produces 7, so finding 0 or -1 afterwards proves that the call wrote the
    // value.
    int kind = 7;
    EXPECT_TRUE(isGeometryOnFace(used, &face, &kind));
    EXPECT_EQ(kind, 0);
    // The kind is optional: a null pointer must not change the answer.
    EXPECT_TRUE(isGeometryOnFace(used, &face, nullptr));
    kind = 7;
    EXPECT_FALSE(isGeometryOnFace(other, &face, &kind));
    EXPECT_EQ(kind, -1);
    kind = 7;
    // The cast selects the edge overload, as a bare nullptr would fit the vertex overload equally
    // well.
    EXPECT_FALSE(isGeometryOnFace(static_cast<IMeshEdge*>(nullptr), &face, &kind));
    EXPECT_EQ(kind, -1);
    // The face is a local object while the edge comes from the fixture's factory, so the use is
    // taken off before the face is destroyed.
    used->removeFace(&face);
}

TEST_F(GeometryOnFaceTest, AVertexAnswersItsPlaceOnTheFace)
{
    ReferenceGeometry g;
    // The third vertex ends no line and lies away from the first two, so it serves as the vertex
    // off the face.
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(5, 5, 0);
    const int ab = g.addLine(a, b, 1);
    use(std::move(g));
    IMeshEdge* edge = factory().getMeshEdge(ab);
    IMeshVertex* far = factory().getMeshVertex(c);
    FaceDouble face(1);
    // The link is set in both directions: the face lists the edge, and the edge carries the face
    // in its use list.
    face.edges = {edge};
    edge->addFace(&face);
    int kind = 7;
    EXPECT_TRUE(isGeometryOnFace(edge->queryStartVertex(), &face, &kind));
    EXPECT_EQ(kind, 0);
    kind = 7;
    EXPECT_FALSE(isGeometryOnFace(far, &face, &kind));
    EXPECT_EQ(kind, -1);
    edge->removeFace(&face);
}

// Gives each test an empty report directory and installed services, then reads back what was
// written to channel 1.
class CountAdjustedReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zDir = qortest::freshTempDir();
        setenv("QOR_REPORT", m_zDir.string().c_str(), 1);
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override
    {
        qorLogReset();
        qorServices::clear();
    }
    std::string channel1()
    {
        // The channel is closed before reading so that the file holds all that was reported. Calls
        // that should appear in the text must come before this one.
        qorLogClose(1);
        return qortest::readWholeFile(m_zDir / "QOR_MESH_SUMMARY.txt");
    }

    std::filesystem::path m_zDir;
    qorhost::ReferenceHost m_zHost;
    // Its address is handed to qorServices, so it has to live until TearDown clears the
    // registration.
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
};

// A side without members whose id and count-adjusted answer are scripted.
struct ScriptedSide : CSuperMeshEdge {
    ScriptedSide(int id, int countAdjusted) : CSuperMeshEdge(0, nullptr), id(id), countAdjusted(countAdjusted) {}
    int queryId() const override { return id; }
    int isCountAdjusted() override { return countAdjusted; }
    int id;
    int countAdjusted;
};

TEST_F(CountAdjustedReport, OnlyACountAdjustedSideIsReported)
{
    ScriptedSide plain(4, 0), adjusted(7, 2);
    // Both sides return 0, so the return value cannot tell them apart; only the report text shows
    // which one was written.
    EXPECT_EQ(plain.reportCountAdjusted(), 0);
    EXPECT_EQ(adjusted.reportCountAdjusted(), 0);
    const std::string text = channel1();
    EXPECT_NE(text.find("This SuperMeshEdge was count-adjusted = 7\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("count-adjusted = 4"), std::string::npos);
}

}  // namespace
