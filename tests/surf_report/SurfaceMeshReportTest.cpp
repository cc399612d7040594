// The surface-mesh run report over the faces of a meshing run, written to
// report channel 1, and its helpers: flattening-method names, the special
// method test and the (value, tag) sort.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoadedFaceTestBase.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorFaceReportNames.h"
#include "qorReportChannels.h"
#include "qorRunReports.h"
#include "qorSurfaceMeshReport.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

using SurfaceMeshReport = ReportCaptureTest<LoadedFaceTestBase>;

// Counts the places where part begins in text. The search resumes one character after each hit, so
// overlapping hits count too: "aa" is found twice in "aaa". An empty part matches at each position
// and at the end, giving the length of text plus one.
size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Two faces of one model, set up as the free mesher leaves them.
class TwoFaceReport : public SurfaceMeshReport {
protected:
    // Puts two faces into a healthy meshed state by setters alone, without running a mesher. State
    // 0 is success, and the figures lie on the good side of the report's limits: flattening score
    // 0.9 against 0.1, aspect ratio 2.0 against 10.0. Each test then spoils just the values it is
    // about, so a count of 1 in the report can be traced to one face.
    void SetUp() override
    {
        SurfaceMeshReport::SetUp();
        use(qorhost::ReferenceGeometry::threeFacesOnOneLine());
        for (int i = 0; i < 2; ++i) {
            IMeshFace* face = factory().getMeshSurface(model.faces()[static_cast<size_t>(i)].id, 0, 0);
            ASSERT_NE(face, nullptr);
            face->setMeshState(0);
            face->setMesherUsed(4);
            face->setElementType(3);
            face->setFlatteningResult(3, 0.9);
            face->setMinStretch(0.5);
            face->setMaxAspectRatio(2.0);
            faces[i] = face;
        }
    }
    IMeshFace* faces[2] = {nullptr, nullptr};
};

TEST_F(TwoFaceReport, ReportsEachFaceThenTheSummary)
{
    setMeshingMode(4);
    // Face 1 becomes the bad one on both lists, while face 0 keeps stretch 0.5 and aspect ratio
    // 2.0. Both counts below must therefore be 1 and the worst aspect ratio 12.5.
    faces[1]->setMinStretch(0.05);
    faces[1]->setMaxAspectRatio(12.5);
    EXPECT_EQ(qorPrintSurfaceMeshReport(2, faces), 0);
    const std::string text = channel1();
    const std::string tag0 = std::to_string(faces[0]->queryAppId());
    const std::string tag1 = std::to_string(faces[1]->queryAppId());

    EXPECT_NE(text.find("\nNumber of faces to mesh = 2\n"), std::string::npos);
    // Both faces' own blocks come before the summary.
    const size_t summary = text.find("\nWorst Tria Aspect Ratio = 12.5\n");
    // The position found here is the yardstick for the next two checks. A face block that is
    // absent gives npos, the largest size_t, so it fails the less-than test just as a block
    // printed too late would.
    ASSERT_NE(summary, std::string::npos) << text;
    EXPECT_LT(text.find("Meshed Face Tag        = " + tag0 + "\n"), summary);
    EXPECT_LT(text.find("Meshed Face Tag        = " + tag1 + "\n"), summary);
    EXPECT_NE(text.find("\nNumber of faces with a low Min Stretch  = 1\n"), std::string::npos);
    EXPECT_NE(text.find("\tFace Tag =" + tag1 + " Min. Stretch = 0.05 "), std::string::npos);
    EXPECT_NE(text.find("\nNumber of faces with aspect ratio > 10.0 = 1\n"), std::string::npos);
    EXPECT_NE(text.find("\nAll faces meshed fine\n"), std::string::npos);
    // Both faces carry method 3 and mesher 4 from SetUp, which the report turns into these two
    // names.
    EXPECT_NE(text.find("Number of faces flattened using Maximum Area Plane   = 2\n"), std::string::npos);
    EXPECT_NE(text.find("Number of faces meshed by Free-Mapped-Mesher                   = 2\n"), std::string::npos);
    // Outside meshing mode 3 no area summary and no percent lines.
    EXPECT_EQ(text.find("F A C E      S U M M A R Y"), std::string::npos);
    EXPECT_EQ(text.find("Percent of Total Area"), std::string::npos);
    EXPECT_NE(text.find("Total Number of Nodes    = "), std::string::npos);
    EXPECT_NE(text.find("Total Number of Elements = "), std::string::npos);
    // The headline counts went to the host too.
    bool hostGotStretch = false;
    // The comparison is on the whole string, so the host must receive the line as one text with
    // both its newlines.
    for (const std::string& printed : host.debug.printedTexts)
        hostGotStretch |= printed == "\nNumber of faces with a low Min Stretch  = 1\n";
    EXPECT_TRUE(hostGotStretch);
}

TEST_F(TwoFaceReport, FailedFaceIsListedWithItsFlatteningMethodAndAddsNoTotals)
{
    setMeshingMode(3);
    // State 1 marks face 0 as failed. Its score of 0.05 is below 0.1, so it must also appear in
    // the low-score count, while face 1 with 0.9 stays out.
    faces[0]->setMeshState(1);
    faces[0]->setFlatteningResult(5, 0.05);
    EXPECT_EQ(qorPrintSurfaceMeshReport(2, faces), 0);
    const std::string text = channel1();
    EXPECT_NE(text.find("\nNumber of faces failed to mesh = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\tFace Tag =" + std::to_string(faces[0]->queryAppId()) + " Weighted Edge Method-1\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nNumber of faces failed to flatten or mesh = 1\n"), std::string::npos);
    EXPECT_NE(text.find("Number of faces with flattening score lower than 0.1         = 1\n"), std::string::npos);
    // Mode 3: the face summary head, no worst-aspect line.
    EXPECT_NE(text.find("Total number of faces to mesh                                  = 2\n"), std::string::npos);
    EXPECT_EQ(text.find("Worst Tria Aspect Ratio"), std::string::npos);
    // The failed face's stretch counts as 1.0: no low-stretch list.
    EXPECT_EQ(text.find("low Min Stretch"), std::string::npos);
    // The total must equal the node count of face 1 alone; anything added for the failed face
    // would change the number.
    const std::string nodesLine = "Total Number of Nodes    = " + std::to_string(faces[1]->queryNumNodes()) + "\n";
    EXPECT_NE(text.find(nodesLine), std::string::npos);
}

TEST_F(TwoFaceReport, QuadThresholdsAreStrict)
{
    setMeshingMode(3);
    for (IMeshFace* face : faces) {
        face->setElementType(4);
        // Harmless values for both faces first; the skew of 60.0 is replaced below by values at
        // and just under the limit.
        face->setWorstDistortion(1.0);
        face->setWorstSkew(60.0);
    }
    // Face 0 sits exactly on both limits, warp 15.0 and skew 30.0, and must not be listed. Face 1
    // is just past them with 15.01 and 29.9.
    faces[0]->setWorstWarp(15.0);
    faces[0]->setWorstSkew(30.0);
    faces[1]->setWorstWarp(15.01);
    faces[1]->setWorstSkew(29.9);
    EXPECT_EQ(qorPrintSurfaceMeshReport(2, faces), 0);
    const std::string text = channel1();
    const std::string tag1 = std::to_string(faces[1]->queryAppId());
    // The searched text joins the count to the first listed tag, so it proves both that one face
    // is counted and that it is face 1.
    EXPECT_NE(text.find("\nNumber of faces with Bad Warp ( > 15.0) = 1\n\tFace Tag =" + tag1 + " Worst Warp = 15.01 \n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nNumber of faces with Bad Skew ( < 30.0) = 1\n\tFace Tag =" + tag1 + " Worst Skew = 29.9 \n"),
              std::string::npos);
}

TEST_F(TwoFaceReport, NoQuadListsWhenTheLastFaceIsTriangles)
{
    setMeshingMode(3);
    faces[0]->setElementType(4);
    // Warp 40.0 is far beyond the 15.0 limit, so the list would show face 0 if it were printed.
    // Face 1 keeps element type 3 from SetUp, and as the last face it keeps the list out.
    faces[0]->setWorstWarp(40.0);
    EXPECT_EQ(qorPrintSurfaceMeshReport(2, faces), 0);
    EXPECT_EQ(channel1().find("Bad Warp"), std::string::npos);
}

TEST_F(SurfaceMeshReport, WritesNothingWithoutFaces)
{
    use(qorhost::ReferenceGeometry::unitSquare());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    face->setMeshState(0);
    IMeshFace* faces[] = {face};
    // A zero count, a negative count and a null array each return 0 without writing a report head.
    EXPECT_EQ(qorPrintSurfaceMeshReport(0, faces), 0);
    EXPECT_EQ(qorPrintSurfaceMeshReport(-1, faces), 0);
    IMeshFace* none[] = {nullptr};
    EXPECT_EQ(qorPrintSurfaceMeshReport(1, nullptr), 0);
    // With nothing printed, the channel may have no name or no file yet, so both are tested before
    // reading; otherwise an empty text stands in.
    const std::string text = qorLogFileName(1) && std::filesystem::exists(qorLogFileName(1)) ? channel1() : "";
    EXPECT_EQ(text.find("Number of faces to mesh"), std::string::npos);
    // Null entries are skipped; the report still runs.
    EXPECT_EQ(qorPrintSurfaceMeshReport(1, none), 0);
    // The number printed is the count passed in, not the number of usable entries: one null entry
    // still gives 1.
    EXPECT_NE(channel1().find("\nNumber of faces to mesh = 1\n"), std::string::npos);
}

// QOR_REPORT is not set in this process: no report directory.
using SurfaceMeshReportNoDirectory = LoadedFaceTestBase;

TEST_F(SurfaceMeshReportNoDirectory, WritesNothing)
{
    // Removes any value inherited from the environment, and the assertion below confirms that no
    // directory is in effect before the report is tried.
    unsetenv("QOR_REPORT");
    ASSERT_EQ(qorReportDirectory(), nullptr);
    use(qorhost::ReferenceGeometry::unitSquare());
    IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    // The faces are not even asked: a face in no state at all is fine.
    IMeshFace* faces[] = {face};
    EXPECT_EQ(qorPrintSurfaceMeshReport(1, faces), 0);
    // A null name shows that the call did not open channel 1 either.
    EXPECT_EQ(qorLogFileName(1), nullptr);
}

TEST(FlatteningMethodNames, TableAndSpecialMethods)
{
    struct Case {
        int method;
        const char* name;
        bool special;
    };
    // The name and the special flag are checked independently. Method 7 lies between the special
    // methods 6 and 8 without being special, and 21 has no name yet still counts as special,
    // whereas -1 has neither. A change to one function must not assume the other's range.
    const Case cases[] = {{0, "Flattening Method Undefined (possibly frozen and skipped)", false},
                          {1, "WHEM Full", false},
                          {4, "ARAP OR A VARIANT", false},
                          {5, "Weighted Edge Method-1", true},
                          {6, "Weighted Edge Method-2", true},
                          {7, "Cylinder Axis Based Domain", false},
                          {8, "Weighted Edge Method-3", true},
                          {10, "NTI Full Solve", false},
                          {11, "Decimate Fast Unroll", true},
                          {19, "Nodeloop Maximum Area Plane", true},
                          {-1, "NO NAME FOR ENUM", false},
                          {21, "NO NAME FOR ENUM", true}};
    for (const Case& c : cases) {
        EXPECT_STREQ(qorFlatteningMethodName(c.method), c.name) << c.method;
        EXPECT_EQ(qorIsSpecialFlatteningMethod(c.method), c.special) << c.method;
    }
}

TEST(SortValuesWithTags, AscendingByValueThenTag)
{
    // Values 1.0 and 3.0 each occur twice with the larger tag first, so sorting by value alone,
    // even stably, would leave 9 before 2 and 7 before 1. The pairs must come out as (1.0, 2),
    // (1.0, 9) and (3.0, 1), (3.0, 7), each tag having moved with its value.
    double values[] = {3.0, 1.0, 2.0, 1.0, 3.0, -0.5};
    int tags[] = {7, 9, 4, 2, 1, 5};
    qorSortValuesWithTags(6, values, tags);
    const double wantValues[] = {-0.5, 1.0, 1.0, 2.0, 3.0, 3.0};
    const int wantTags[] = {5, 2, 9, 4, 1, 7};
    for (int i = 0; i < 6; ++i) {
        // Exact comparison of doubles is right here, because sorting moves the values without
        // computing new ones.
        EXPECT_EQ(values[i], wantValues[i]) << i;
        EXPECT_EQ(tags[i], wantTags[i]) << i;
    }
    qorSortValuesWithTags(0, nullptr, nullptr);  // nothing to sort
}

}  // namespace
