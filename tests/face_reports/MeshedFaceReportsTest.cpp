// The meshed-face block of the mesh summary (channel 1) and of the mapped
// mesh summary (channel 2), written over the reference host's unit square.
#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <functional>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CMeshGeomFactory.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "ReportCaptureTestBase.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

const std::string kRule = "==================================================\n";

// The unit square's mesh face; its edges answer a facet tolerance of 0.01,
// which becomes the face's abstraction tolerance.
IMeshFace* unitSquareFace(qorhost::ReferenceHost& host, const qorhost::ReferenceGeometry& model)
{
    host.edge.on_queryFacetTolerance = [](int) { return 0.01; };
    return CMeshGeomFactory::getInstance()->getMeshSurface(model.faces()[0].id, 0, 0);
}

// The face's block: the text from the rule line before the first tag line
// on (the channel's banner comes first).
std::string faceBlock(const std::string& text)
{
    const size_t tag = text.find("Meshed Face Tag");
    const size_t at = tag == std::string::npos || tag < kRule.size() ? std::string::npos : text.rfind(kRule, tag);
    return at == std::string::npos ? std::string() : text.substr(at);
}

class NoReportDirectory : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("QOR_REPORT");
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
    }
};

TEST_F(NoReportDirectory, NeitherReportWritesAnythingNorReadsTheFace)
{
    IMeshFace* face = unitSquareFace(host, model);
    ASSERT_NE(face, nullptr);
    // A source face would stop at a face test that is not built yet; without
    // a report directory the reports return before reading anything.
    face->setSweepSource();
    face->setMeshFaceStatus(0x400);
    EXPECT_NO_THROW(face->writeMeshedFaceReport());
    EXPECT_NO_THROW(face->writeMappedFaceReport());
    EXPECT_EQ(qorLogFileName(1), nullptr);
    EXPECT_EQ(qorLogFileName(2), nullptr);
}

// One kind of face: what is set on it, and the lines it adds before and
// after the abstraction tolerance line.
struct FaceCase {
    const char* name;
    std::function<void(IMeshFace*)> setUp;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

void PrintTo(const FaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class MeshedFaceReport : public ReportCaptureTestBase, public ::testing::WithParamInterface<FaceCase> {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        // The run started with transition control and switched to smart
        // size control for the remesh.
        host.meshOptions.on_querySizeControlOption = [] { return 3; };
        ASSERT_EQ(qorOptionCache::getSizeControlOption(), 3);
        qorOptionCache::overrideSizeControlOption(4);
    }
};

TEST_P(MeshedFaceReport, RowsUpToTheSizeControlComeOutInOrder)
{
    const FaceCase& c = GetParam();
    IMeshFace* face = unitSquareFace(host, model);
    ASSERT_NE(face, nullptr);
    face->setMeshFaceStatus(0x400);
    if (c.setUp)
        c.setUp(face);

    // Without a kind-1 pairing record the flange-row test after the
    // size-control lines answers no: the block closes with its rule line.
    EXPECT_NO_THROW(face->writeMeshedFaceReport());

    const int tag = model.faces()[0].id;
    std::string expected = kRule + "Meshed Face Tag        = " + std::to_string(tag) + "\n" +
                           "Meshed Face YB-Id     = " + std::to_string(tag + ReferenceGeometry::kUserIdOffset) + "\n";
    for (const std::string& line : c.before)
        expected += line;
    expected += "Face Abstraction Tolerance = 0.01 \n";
    for (const std::string& line : c.after)
        expected += line;
    expected += "Smart size remesh enabled \n"
                "Size Control Option used : Smart Size Control. Original one was Transition Control\n" + kRule;
    EXPECT_EQ(faceBlock(channel1()), expected);
}

const FaceCase kFaceCases[] = {
    {"PlainFace", nullptr, {}, {}},
    {"DuplicatedFacets", [](IMeshFace* f) { f->setMeshFaceStatus(0x80); },
     {"FACETS INVALID INPUT MESH - DUPLICATED ELEMENTS FOUND\n"}, {}},
    {"WallFace", [](IMeshFace* f) { f->setWallFace(); }, {"This is a wall  face\n"}, {}},
    {"TargetFace", [](IMeshFace* f) { f->setSweepTarget(); }, {"This is a target face\n"}, {}},
    {"FlangeFace", [](IMeshFace* f) { f->setFlange(); }, {"This is a flange face\n"}, {}},
    {"ClonedVertices", [](IMeshFace* f) { f->addClonedVertex(); }, {}, {"\tThis Face has cloned vertices \n"}},
    {"CylindricalAnalyticFace", [](IMeshFace* f) { f->setCylindricalAnalytic(); }, {},
     {"This is a cylindrical analytic type face\n"}},
    {"AllMarksTogether",
     [](IMeshFace* f) {
         f->setCylindricalAnalytic();
         f->addClonedVertex();
         f->setFlange();
         f->setSweepTarget();
         f->setWallFace();
         f->setMeshFaceStatus(0x80);
     },
     {"FACETS INVALID INPUT MESH - DUPLICATED ELEMENTS FOUND\n", "This is a wall  face\n", "This is a target face\n",
      "This is a flange face\n"},
     {"\tThis Face has cloned vertices \n", "This is a cylindrical analytic type face\n"}},
};

INSTANTIATE_TEST_SUITE_P(Faces, MeshedFaceReport, ::testing::ValuesIn(kFaceCases),
                         [](const ::testing::TestParamInfo<FaceCase>& info) { return info.param.name; });

class FaceReportLines : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
    }

    std::string channel2()
    {
        const char* name = qorLogFileName(2);
        EXPECT_NE(name, nullptr);
        qorLogClose(2);
        return name ? qortest::readWholeFile(name) : std::string();
    }
};

TEST_F(FaceReportLines, TheMappedReportOfAFaceWithoutMapSidesWritesItsTagsAndNoSuperEdge)
{
    IMeshFace* face = unitSquareFace(host, model);
    ASSERT_NE(face, nullptr);
    face->writeMappedFaceReport();

    const int tag = model.faces()[0].id;
    EXPECT_EQ(faceBlock(channel2()),
              kRule + "Meshed Face Tag       = " + std::to_string(tag) + "\n" + "Meshed Face YB-Id     = " +
                  std::to_string(tag + ReferenceGeometry::kUserIdOffset) + "\n" +
                  "This face has no Super-Mesh-Edge\n" + kRule);
}

TEST_F(FaceReportLines, NeighbourLinesListTheDistinctTagsOfTheFacesAcrossTheEdgesInAscendingOrder)
{
    use(ReferenceGeometry::boxVolume());
    std::vector<IMeshFace*> faces;
    for (const auto& f : model.faces())
        faces.push_back(CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 0, 0));
    auto* face = dynamic_cast<AMeshSurface*>(faces[0]);
    ASSERT_NE(face, nullptr);

    // The box faces that share an edge with the first one.
    const auto& first = model.faces()[0];
    std::set<int> firstEdges;
    for (const auto& loop : first.loops)
        firstEdges.insert(loop.edges.begin(), loop.edges.end());
    std::set<int> neighbours;
    for (const auto& f : model.faces())
        for (const auto& loop : f.loops)
            for (int edge : loop.edges)
                if (f.id != first.id && firstEdges.count(edge) != 0)
                    neighbours.insert(f.id);
    ASSERT_EQ(neighbours.size(), 4u);

    face->writeNeighbourFaceReport();
    std::string expected = " Face Tag: " + std::to_string(first.id) + " has 4 neighbors \n" +
                           "Neighboring Face Tags   :\n";
    for (int id : neighbours)
        expected += "Face Tag               = " + std::to_string(id) + "\n";
    const std::string log = channel1();
    const size_t at = log.find(" Face Tag: ");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.substr(at), expected);
}

}  // namespace
