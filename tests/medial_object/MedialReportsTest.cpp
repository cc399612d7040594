// The medial reports on report channel 1 (the face report, the summary over
// faces and the dump of one object) and the display of medial curves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AMedialObject.h"
#include "MedialObjectFaces.h"
#include "ReportCaptureTestBase.h"
#include "qorDebugDisplay.h"
#include "qorRunReports.h"

namespace {

const std::string kFaceEquals = "==================================================\n";

// Counts overlapping matches, since the search moves on by one character and not by the length of
// part. Adjacent equals lines need this when a newline is put in front of the pattern: the newline
// that ends one match also starts the next.
int occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class MedialReports : public ReportCaptureTestBase {};

}  // namespace

TEST_F(MedialReports, AFaceWithoutObjectSaysSoAfterItsLines)
{
    medialtest::ToleranceFace face;
    face.geom.tolerance = 0.125;
    reportMedialObject(&face);
    const std::string text = channel1();
    // One unbroken string checks the order of the lines and the closing equals line as well as the
    // words. The blank after 0.125 belongs to the report's format.
    const std::string expected = kFaceEquals +
                                 "Meshed Face Tag        = 17\n"
                                 "Meshed Face YB-Id     = 170\n"
                                 "Face Abstraction Tolerance = 0.125 \n"
                                 "No Medial Objects were found\n" +
                                 kFaceEquals;
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(MedialReports, TheFaceLinesFollowItsMarksInOrder)
{
    medialtest::ToleranceFace face;
    // The cylindrical and fillet marks sit on the geometry face, the others on the mesh face, yet
    // the report mixes them: fillet comes after the scar line.
    face.geom.cylindrical = true;
    face.geom.fillet = true;
    face.weldRows = true;
    face.mappedHoles = true;
    face.annular = true;
    // The double has no scar question to answer directly. This flag makes it return one edge whose
    // isNodeSharingSlave is true, and the scar line has to come from that edge.
    face.scar = true;
    face.blockDecomposed = true;
    face.virtualFaces = 4;
    reportMedialObject(&face);
    const std::string text = channel1();
    const std::string expected =
        "This is a cylindrical face\n"
        "This face has weld rows\n"
        "This face has mapped holes\n"
        "This is an Annular Face\n"
        "This face has Scar Edges \n"
        "This face is a fillet\n"
        "This face was block decomposed for meshing\n"
        "Number of Virtual Faces = 4\n\n"
        "No Medial Objects were found\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(MedialReports, AnObjectWithoutVerticesWritesNoSummary)
{
    // Built without a map and never computed, so it holds no edges or vertices.
    AMedialObject medial(static_cast<ITriangleMap*>(nullptr), 1e-5);
    medialtest::ToleranceFace face;
    // The double only borrows the pointer, so an object on the stack is fine here.
    face.medial = &medial;
    reportMedialObject(&face);
    medial.dumpMedialObject();
    const std::string text = channel1();
    EXPECT_EQ(text.find("No Medial Objects"), std::string::npos);
    EXPECT_EQ(text.find("MEDIAL"), std::string::npos);
    // The face report's two equals lines, then the dump's two (whole lines:
    // the channel's banner has longer ones).
    EXPECT_EQ(occurrences(text, "\n" + kFaceEquals), 4);
    // The three equals lines in a row are the one that closes the face report and the two from the
    // dump, with no text between them.
    EXPECT_NE(text.find("Face Abstraction Tolerance = 1e-05 \n" + kFaceEquals + kFaceEquals + kFaceEquals),
              std::string::npos)
        << text;
}

TEST_F(MedialReports, TheSummaryFramesEveryFacesReport)
{
    medialtest::ToleranceFace first;
    medialtest::ToleranceFace second;
    IMeshFace* faces[2] = {&first, &second};
    qorPrintMedialObjectSummary(2, faces);
    const std::string text = channel1();
    const std::string equals(71, '=');
    // The title stands between two lines of 71 equals signs. The first face's own shorter line
    // follows the face count directly, with no blank line between.
    const std::string head = equals + "\n" +
                             "          MEDIAL     OBJECT     INFORMATION    SUMMARY                 \n" + equals +
                             "\n\nNumber of faces = 2\n" + kFaceEquals;
    EXPECT_NE(text.find(head), std::string::npos) << text;
    // Neither face has an object, so each one's report contributes this line once.
    EXPECT_EQ(occurrences(text, "No Medial Objects were found\n"), 2);
    // After the last face's closing line a single 71-wide line ends the summary.
    EXPECT_NE(text.find("No Medial Objects were found\n" + kFaceEquals + equals + "\n"), std::string::npos);
}

TEST(MedialReportsWithoutDirectory, NothingIsAskedOrWritten)
{
    // No report directory in this process: the reports return at once.
    unsetenv("QOR_REPORT");
    // The checks below mean something only if no directory is known, so the test stops here
    // otherwise.
    ASSERT_EQ(qorReportDirectory(), nullptr);
    // Counts how often the geometry face is asked for. The tolerance line is read through it, so a
    // count of 0 shows that the report returned before gathering its data.
    struct AskedFace : medialtest::ToleranceFace {
        IFace* queryGeomFace() override
        {
            ++asked;
            return medialtest::ToleranceFace::queryGeomFace();
        }
        int asked = 0;
    } face;
    reportMedialObject(&face);
    EXPECT_EQ(face.asked, 0);
    AMedialObject medial(static_cast<ITriangleMap*>(nullptr), 1e-5);
    // There is no text to compare here; the call only has to return normally.
    medial.dumpMedialObject();
}

TEST_F(MedialReports, MedialCurvesTakeRunningLabels)
{
    MedialEdgeList records(2);
    // The first record gets its three points through the values and the second its four through
    // the ids, so the display has to cope with either list being empty.
    records[0].m_zPointValues = {1, 2, 3};
    records[0].allocateUV(3);
    records[0].allocateXYZ(3);
    records[1].m_zPointIds = {5, 6, 7, 8};
    records[1].allocateUV(4);
    records[1].allocateXYZ(4);
    for (int i = 0; i < 3; ++i) {
        const double p[3] = {1.0 * i, 2.0, 3.0};
        records[0].setUV(i, i, 0.5);
        records[0].setXYZ(i, p);
    }
    for (int i = 0; i < 4; ++i) {
        const double p[3] = {0.0, 1.0 * i, 0.0};
        records[1].setUV(i, 0.5, i);
        records[1].setXYZ(i, p);
    }

    host.debug.debugLevel = 1;
    // The label is the last number used, so the first point gets 8. Three and four points take 8
    // to 10 and 11 to 14, which leaves 14 for the next call to go on from.
    int label = 7;
    qorDebugShowMedialCurves(2, label, records);
    EXPECT_EQ(label, 14);
    qorDebugShowMedialCurves(3, label, records);
    EXPECT_EQ(label, 21);
    ASSERT_EQ(host.debug.drawings.size(), 4u);
    EXPECT_EQ(host.debug.drawings[0].operation, "displayPolyline");
    EXPECT_EQ(host.debug.drawings[0].ids, (std::vector<int>{8, 9, 10}));
    // The labels are the running ones, not the record's own point ids 5 to 8.
    EXPECT_EQ(host.debug.drawings[1].ids, (std::vector<int>{11, 12, 13, 14}));
    // Kind 2 draws the uv pairs as one polyline for each record; kind 3 below draws the xyz
    // triples as nodes.
    EXPECT_EQ(host.debug.drawings[1].points, (std::vector<double>{0.5, 0, 0.5, 1, 0.5, 2, 0.5, 3}));
    EXPECT_EQ(host.debug.drawings[2].operation, "displayNodes3D");
    EXPECT_EQ(host.debug.drawings[2].ids, (std::vector<int>{15, 16, 17}));
    EXPECT_EQ(host.debug.drawings[3].points, (std::vector<double>{0, 0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0}));

    // At level 0 only the model points are drawn; the labels run on.
    host.debug.debugLevel = 0;
    // Nothing is drawn by this call, yet the label still moves on by the seven points, from 21 to
    // 28.
    qorDebugShowMedialCurves(2, label, records);
    EXPECT_EQ(label, 28);
    qorDebugShowMedialCurves(3, label, records);
    EXPECT_EQ(label, 35);
    // The four earlier drawings plus one for each of the two records from the kind 3 call.
    EXPECT_EQ(host.debug.drawings.size(), 6u);

    // Another kind, or no records, changes nothing.
    qorDebugShowMedialCurves(1, label, records);
    qorDebugShowMedialCurves(2, label, MedialEdgeList());
    EXPECT_EQ(label, 35);
}
