// The soft-point list, the count-adjusted line of a side and the declaration
// dump of the shell-to-solid pyramid step's diagonal edge pairs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../FileImportExport/FileImportExportTestUtil.h"
#include "CFeWorkSpace.h"
#include "CSuperMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "MeshGeometryTestBase.h"
#include "ReportCaptureTestBase.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "MeshEdgeAdapter.h"

namespace {

constexpr const char* kPyramidFile = "INPUT_SOLID_FROM_SHELL_PYRAMID_DATA_RUN.txt";

class RunReportsTest : public ReportCaptureTestBase {
protected:
    // Channel 1's text, or empty when the channel file was never written.
    std::string channel1IfAny()
    {
        // The channel is closed before its file is read, so the text is complete on disk. Output
        // written afterwards must add to the same file, because the count-adjusted test calls this
        // twice and cuts the first result off the second.
        const char* name = qorLogFileName(1);
        qorLogClose(1);
        return name && std::filesystem::exists(name) ? qortest::readWholeFile(name) : std::string();
    }
};

// ---- soft points

class SoftPointReportTest : public RunReportsTest {
protected:
    // The plate with a circular hole; its face and a soft point of the id at
    // parameter t of the bottom edge (201, (0,0,0) to (10,0,0)).
    IMeshFace* plate()
    {
        use(qorhost::ReferenceGeometry::plateWithCircularHole());
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        EXPECT_NE(face, nullptr);
        return face;
    }
    ISoftPoint* softPoint(int id, double t)
    {
        // The position comes from the edge itself at t, so the point lies on the edge and a later
        // query from position back to parameter can return the same t.
        IMeshEdge* edge = factory().getMeshEdge(201);
        double xyz[3] = {0.0, 0.0, 0.0};
        edge->queryPointAtParameter(t, xyz);
        ISoftPoint* point = edge->createSoftPointOnEdge(id, 6, t, xyz, nullptr, 0.0);
        // This is a non-fatal check because fatal gtest assertions cannot be used in a function
        // that returns a value. A null point is therefore passed on, and a caller that
        // dereferences it has to check first.
        EXPECT_NE(point, nullptr);
        return point;
    }
};

TEST_F(SoftPointReportTest, FlagOtherThanOneWritesNothing)
{
    IMeshFace* face = plate();
    softPoint(17, 0.3);
    for (int flag : {0, 2, -1})
        qorPrintSoftPointReport(1, &face, flag);
    // An absent channel file and an empty one both satisfy this, since the helper returns an empty
    // string for either.
    EXPECT_EQ(channel1IfAny(), "");
}

TEST_F(SoftPointReportTest, EverySoftPointGetsItsNodeEdgeAndParameterLines)
{
    IMeshFace* face = plate();
    ISoftPoint* first = softPoint(17, 0.3);
    ISoftPoint* second = softPoint(18, 0.7);
    ASSERT_TRUE(first && second);
    IMeshEdge* edge = factory().getMeshEdge(201);
    ASSERT_EQ(edge->queryNumSoftPoints(), 2);

    qorPrintSoftPointReport(1, &face, 1);
    const std::string text = channel1IfAny();
    for (ISoftPoint* point : {first, second}) {
        // The node interface is reached by a cast from the soft point, so one object must serve
        // both. Its soft-point id and its node id are queried separately and may differ.
        INode* node = dynamic_cast<INode*>(point);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(node->queryId()), node);
        char line[256];
        std::snprintf(line, sizeof(line),
                      " A soft-point (Id=%d) nodeID = %d was created on MeshEdge tag=%d, YB Edge-Id=%d \n",
                      point->queryId(), node->queryId(), edge->queryId(), edge->queryDisplayId());
        double xyz[3];
        node->queryCoordinates(xyz);
        // The start value lies outside the parameters used here, 0.3 and 0.7, so a query that
        // leaves t untouched shows up as -1 in the expected text.
        double t = -1.0;
        edge->queryGeomEdge()->queryParameterAtPoint(xyz, &t);
        char parameter[128];
        std::snprintf(parameter, sizeof(parameter), " The soft-point is at a parametric location of =%g \n", t);
        // Both lines are searched as one string, so the parameter line must follow directly after
        // the line of its own point.
        EXPECT_NE(text.find(std::string(line) + parameter), std::string::npos) << line << "in\n" << text;
    }
    // Ids as given, so the two points are told apart.
    EXPECT_NE(text.find("(Id=17)"), std::string::npos);
    EXPECT_NE(text.find("(Id=18)"), std::string::npos);
    // The loop computes its expected parameter with a query on the same edge. This literal ties
    // the report to the 0.3 the first point was created with.
    EXPECT_NE(text.find("=0.3 \n"), std::string::npos) << text;
}

// ---- count-adjusted sides

// A member whose frozen state and count-adjusted mark are set.
struct MemberEdge : qorhost::MeshEdgeAdapter {
    MemberEdge(int id, bool frozen, int mark) : id(id), frozen(frozen), mark(mark) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    bool isFrozen() override { return frozen; }
    int queryAuxCount() override { return mark; }
    void setAuxCount(int count) override { mark = count; }
    int id;
    bool frozen;
    int mark;
};

TEST_F(RunReportsTest, CountAdjustedLineOnlyForASideThatAnswersAdjusted)
{
    struct Case {
        const char* name;
        std::vector<bool> frozen;
        std::vector<int> marks;
        bool markSide;  // the count adjustment marks the side's members first
        bool reported;
    };
    // Only unfrozen members count. With frozen {false, true} and marks {1, 0} the second member's
    // missing mark is ignored and the side is reported, while {false, false} with the same marks
    // is not. A side with no unfrozen member is not reported either.
    const std::vector<Case> cases = {
        {"all members frozen", {true, true}, {0, 0}, false, false},
        {"an unfrozen member without mark", {false, false}, {1, 0}, false, false},
        {"unfrozen members all marked", {false, true}, {1, 0}, false, true},
        {"members marked by the adjustment", {false, false}, {0, 0}, true, true},
    };
    for (const Case& c : cases) {
        std::vector<MemberEdge> members;
        for (size_t i = 0; i < c.frozen.size(); ++i)
            members.emplace_back(static_cast<int>(10 + i), c.frozen[i], c.marks[i]);
        // Addresses are collected in a second loop, after the vector has its final size, because
        // emplace_back may move the members and leave earlier pointers dangling.
        std::vector<IMeshEdge*> pointers;
        for (MemberEdge& m : members)
            pointers.push_back(&m);
        CSuperMeshEdge side(static_cast<int>(pointers.size()), pointers.data());
        // In the one case that gets here both marks start at 0, so the line can appear only if
        // this call reaches the members through setAuxCount.
        if (c.markSide)
            side.markCountAdjusted(1);
        const std::string before = channel1IfAny();
        EXPECT_EQ(side.reportCountAdjusted(), 0) << c.name;
        // The channel accumulates over the cases, so only the text added by this side is examined.
        const std::string added = channel1IfAny().substr(before.size());
        const std::string line = "This SuperMeshEdge was count-adjusted = " + std::to_string(side.queryId()) + "\n";
        EXPECT_EQ(added.find(line) != std::string::npos, c.reported) << c.name << ": " << added;
        if (!c.reported) {
            EXPECT_EQ(added.find("count-adjusted"), std::string::npos) << c.name;
        }
    }
}

// ---- the pyramid step's declaration dump

class PyramidDumpTest : public RunReportsTest {
protected:
    std::string dumped() { return qortest::readWholeFile(m_zDir / kPyramidFile); }
};

TEST_F(PyramidDumpTest, DeclarationTextOfThePairs)
{
    qorDumpShellToSolidPyramidInput({});
    EXPECT_EQ(dumped(), "int  nDiagonalEdges =  0;\nint aiDiagonalEdgePairIndices[] = {\n};\n");
    // A later dump replaces the file.
    qorDumpShellToSolidPyramidInput({{3, 4}, {10, -12}});
    // Comparing the whole file shows that nothing of the empty dump remains, and that a negative
    // index keeps its sign.
    EXPECT_EQ(dumped(), "int  nDiagonalEdges =  2;\nint aiDiagonalEdgePairIndices[] = {\n3, 4,\n10, -12,\n};\n");
}

// Without a report directory the dump writes nothing, not even into the
// working directory.
TEST(PyramidDumpWithoutReportDirectory, WritesNoFile)
{
    unsetenv("QOR_REPORT");
    const std::filesystem::path dir = qortest::freshTempDir();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    qorDumpShellToSolidPyramidInput({{1, 2}});
    // The working directory belongs to the whole process, so it is put back before the checks and
    // later tests do not run inside the temporary folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(qorReportDirectory(), nullptr);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
