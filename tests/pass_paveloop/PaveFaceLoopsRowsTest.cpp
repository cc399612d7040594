// The paving driver's passes over real rows: which loops get rows in which
// pass, and what a face whose loops all refuse their first row gets back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MeshGeometryTestBase.h"
#include "PavedFaceLoops.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

using qorhost::PavedFaceLoops;
using qorhost::PlaneLoop;
using qorhost::squareLoop;

class PaveFaceLoopsRowsTest : public ReferenceHostTestBase {};

// Elements the driver leaves in the context of a fresh face; the loops are
// left to `check` afterwards when given.
int pavedElements(const std::vector<PlaneLoop>& loops, double size, int shape, int passes, bool skipOuter,
                  const std::function<void(PavedFaceLoops&)>& prepare = nullptr,
                  const std::function<void(PavedFaceLoops&)>& check = nullptr)
{
    PavedFaceLoops face(loops, size, shape);
    face.context.skipOuterLoopRows = skipOuter ? 1 : 0;
    if (prepare)
        prepare(face);
    int code = 0;
    try {
        code = face.pave(passes);
    } catch (const TYX::CaeQor::Error& error) {
        code = 1000 + error.queryCode();
    }
    EXPECT_EQ(code, 0);
    int turned = -1;
    face.elementArea(&turned);
    EXPECT_EQ(turned, 0);
    if (check)
        check(face);
    return static_cast<int>(face.context.elements.size());
}

// In triangle mode a hole gets rows in passes 0 to 9 only: ten passes and
// fourteen give the same mesh, nine fewer elements.
TEST_F(PaveFaceLoopsRowsTest, TriangleModeGivesAnInnerLoopAtMostTenRows)
{
    const std::vector<PlaneLoop> loops = {squareLoop(0, 0, 60, 60), squareLoop(29, 29, 2, 2)};
    const int nine = pavedElements(loops, 1.0, 3, 9, true);
    const int ten = pavedElements(loops, 1.0, 3, 10, true);
    const int fourteen = pavedElements(loops, 1.0, 3, 14, true);
    EXPECT_GT(nine, 0);
    EXPECT_LT(nine, ten);
    EXPECT_EQ(ten, fourteen);
}

// A one-node loop without a point record is paved like a hole (a ring of
// six triangles in triangle mode); one whose record asks for rows is a
// point loop: no ordinary rows, its rows belong to the point steps.
TEST_F(PaveFaceLoopsRowsTest, OneNodeLoopWithAPointRecordGetsNoOrdinaryRows)
{
    const std::vector<PlaneLoop> loops = {squareLoop(0, 0, 40, 40, false), {{20.0, 20.0}}};
    const auto ringOfSix = [](PavedFaceLoops& face) {
        EXPECT_EQ(face.front(1).size(), 6u);
        EXPECT_GT(qorhost::signedArea(face.front(1)), 0.0);
    };
    EXPECT_EQ(pavedElements(loops, 2.0, 3, 1, true, nullptr, ringOfSix), 6);
    const auto withRecord = [](PavedFaceLoops& face) { face.addPointRecord(1, 2.0, 0.0, 2); };
    const auto unchanged = [](PavedFaceLoops& face) { EXPECT_EQ(face.frontIds(1), (std::vector<int>{161})); };
    EXPECT_EQ(pavedElements(loops, 2.0, 3, 3, true, withRecord, unchanged), 0);
}

// Outside host patch mode the pass count rules; in host patch mode every
// loop of more than one node has a row count of 1 (2 in meshing mode 9)
// and is done when the pass reaches it.
TEST_F(PaveFaceLoopsRowsTest, HostPatchModeRowCountsEndTheLoopsRows)
{
    const std::vector<PlaneLoop> loops = {squareLoop(0, 0, 20, 20)};
    std::vector<int> byPasses;
    for (int passes = 1; passes <= 3; ++passes)
        byPasses.push_back(pavedElements(loops, 1.0, 4, passes, false));
    EXPECT_LT(byPasses[0], byPasses[1]);
    EXPECT_LT(byPasses[1], byPasses[2]);

    qorRunState::setHostPatchMode(1);
    EXPECT_EQ(pavedElements(loops, 1.0, 4, 3, false), byPasses[0]);
    qorMeshToolFactory::getInstance()->setMeshingMode(9);
    EXPECT_EQ(pavedElements(loops, 1.0, 4, 3, false), byPasses[1]);
    qorRunState::setHostPatchMode(0);
}

// When every loop refuses its first row (here the hole, whose node spans
// spread too far for a quadrilateral row, while the outer loop is left out)
// the call ends before pass 1 with 0 and the loops go back unchanged, the
// clockwise hole now counter-clockwise.
TEST_F(PaveFaceLoopsRowsTest, NoRowInPassZeroEndsTheCallWithTheLoopsBack)
{
    PlaneLoop hole;
    for (int i = 0; i < 16; ++i)
        hole.push_back({8.0 + 0.25 * i, 8.0});
    hole.push_back({12.0, 12.0});
    hole.push_back({8.0, 12.0});
    PlaneLoop clockwise = hole;
    std::reverse(clockwise.begin() + 1, clockwise.end());
    const std::vector<PlaneLoop> loops = {squareLoop(0, 0, 20, 20), clockwise};
    const auto back = [&](PavedFaceLoops& face) {
        EXPECT_EQ(face.front(0), loops[0]);
        EXPECT_EQ(face.front(1), hole);
        EXPECT_EQ(face.ends, (std::vector<int>{80, 98}));
    };
    EXPECT_EQ(pavedElements(loops, 1.0, 4, 5, true, nullptr, back), 0);
}

}  // namespace
