// The paving driver over its preparatory row steps, as a host drives it: a
// plate whose hole asks rows and whose hard point asks rows gets those
// first, then the ordinary passes, and hands every front back whole.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "MeshPointRowRequest.h"
#include "PavedFaceLoops.h"

namespace {

using qorhost::PavedFaceLoops;
using qorhost::PlaneLoop;
using qorhost::squareLoop;

class PreparatoryRowsHostTest : public ReferenceHostTestBase {};

// A ring count and row sizes for the point record of one-node loop k.
void askPointRows(PavedFaceLoops& face, int k, int rows, int ringNodes)
{
    face.addPointRecord(k, 1.0, 0.0, rows);
    PointRecord& record = face.points.rbegin()->second;
    MeshPointRowRequest request = readPointRowRequest(record.abyEntityRecord);
    request.iFillSwitch = ringNodes;
    for (int r = 0; r < rows && r < kMaxPointRowSizes; ++r)
        request.adRowSizes[r] = 1.0;
    writePointRowRequest(request, record.abyEntityRecord);
}

TEST_F(PreparatoryRowsHostTest, HoleAndPointRowsComeBeforeTheOrdinaryPasses)
{
    const struct {
        const char* name;
        int holeRows;
        int pointRows;
        int passes;
    } cases[] = {
        {"hole rows only", 2, 0, 1},
        {"point rows only", 0, 3, 1},
        {"both, then two passes", 2, 3, 2},
        {"six point rows", 0, 6, 1},
    };
    for (const auto& c : cases) {
        const std::vector<PlaneLoop> loops = {squareLoop(0, 0, 40, 40), squareLoop(24, 16, 8, 8),
                                              {{10.0, 20.0}}};
        PavedFaceLoops face(loops, 1.0, 4, 4096);
        std::vector<HoleRowRecord> holes(3);
        if (c.holeRows > 0) {
            holes[1].iFlag = 1;
            holes[1].iRowsAsked = c.holeRows;
        }
        if (c.pointRows > 0)
            askPointRows(face, 2, c.pointRows, 6);
        ASSERT_EQ(face.pave(c.passes, c.holeRows > 0 ? holes.data() : nullptr), 0) << c.name;
        EXPECT_EQ(holes[1].iRowsDone, c.holeRows) << c.name;
        if (c.pointRows > 0) {
            EXPECT_EQ(readPointRowRequest(face.points.rbegin()->second.abyEntityRecord).iRowsDone, c.pointRows)
                << c.name;
        }
        int turned = -1;
        face.elementArea(&turned);
        EXPECT_EQ(turned, 0) << c.name;
        ASSERT_EQ(face.ends.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const PlaneLoop front = face.front(k);
            if (front.size() > 1) {
                EXPECT_GT(qorhost::signedArea(front), 0.0) << c.name << " loop " << k;
            }
        }
        // The point's loop is its last ring; the hole's lies rows further out.
        if (c.pointRows > 0) {
            EXPECT_EQ(face.front(2).size(), 6u) << c.name;
        }
        if (c.holeRows > 0) {
            EXPECT_GT(face.front(1).size(), loops[1].size()) << c.name;
        }
        // The ordinary passes paved the outer loop inward.
        EXPECT_LT(face.front(0).size(), loops[0].size()) << c.name;
    }
}

}  // namespace
