// Blend and element dispatch by node class, the outcomes of failures inside
// a pass (allocation failure lines, thrown codes), and the end nodes of part
// fronts.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "PassAlgorithmFixtures.h"
#include "pass_algorithm.h"
#include "pass_frontblender.h"
#include "pass_loopfront.h"
#include "qor_error.h"

using namespace passalgo;

namespace {

// A blender that records which operation the dispatch chose and answers a
// given value, or throws what it is told to.
class RecordingBlender : public loop_front_blender {
public:
    // Holds the name from the latest call only. It stays empty until an operation runs, so an
    // empty string is how the tests see that the dispatch made no call.
    std::string called;
    // Returned by the blend and create operations alike; 0 counts as success in the dispatch tests
    // below.
    int answer = 0;
    int throwKind = 0;  // 1 bad_alloc, 2 int, 3 runtime_error, 4 library error 3, 5 int 0

    // Shared body of the twelve overrides. The name is stored before the switch, so it is recorded
    // even when the call then throws. Kinds outside 1 to 5, including the default 0, return the
    // answer.
    int act(const char* name)
    {
        called = name;
        switch (throwKind) {
        case 1:
            throw std::bad_alloc();
        case 2:
            throw 4;
        case 3:
            throw std::runtime_error("odd");
        case 4:
            throw ::TYX::CaeQor::Error(3);
        case 5:
            throw 0;
        default:
            return answer;
        }
    }
    // None of the overrides reads its front or its lists, so the tests can pass an empty element
    // list and a front whose geometry was never worked out.
    int blendSharpEnd(loop_front*, PaveNodeList*, PaveElementList*) override { return act("blendSharpEnd"); }
    int blendEnd(loop_front*, PaveNodeList*, PaveElementList*) override { return act("blendEnd"); }
    int blendWideEnd(loop_front*, PaveNodeList*, PaveElementList*) override { return act("blendWideEnd"); }
    int blendSide(loop_front*, PaveNodeList*, PaveElementList*) override { return act("blendSide"); }
    int blendCorner(loop_front*, PaveNodeList*, PaveElementList*) override { return act("blendCorner"); }
    int blendReversal(loop_front*, PaveNodeList*, PaveElementList*) override { return act("blendReversal"); }
    int createSharpEndElements(loop_front*, PaveNodeList*, PaveElementList*) override
    {
        return act("createSharpEndElements");
    }
    int createWideEndElements(loop_front*, PaveNodeList*, PaveElementList*) override
    {
        return act("createWideEndElements");
    }
    int createEndElements(loop_front*, PaveNodeList*, PaveElementList*) override { return act("createEndElements"); }
    int createSideElements(loop_front*, PaveNodeList*, PaveElementList*) override
    {
        return act("createSideElements");
    }
    int createCornerElements(loop_front*, PaveNodeList*, PaveElementList*) override
    {
        return act("createCornerElements");
    }
    int createReversalElements(loop_front*, PaveNodeList*, PaveElementList*) override
    {
        return act("createReversalElements");
    }
};

// Member order matters: the node list and the front are both built from the paver, so it has to be
// declared first. Destruction runs in reverse, so the front goes before the paver whose raw
// pointer it was given.
struct DispatchSetup {
    std::unique_ptr<CPassLoopPaverObj> paver = makePaver(rectangleLoop(1, 1, 1.0), 1.0, 20);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    std::vector<MeshElement2D> elements;
    // The last three arguments are zero-based loop positions: previous node 0, own node 1, next
    // node 2.
    std::unique_ptr<loop_front> front{new loop_front(1, paver.get(), 0, 1, 2)};
};

}  // namespace

TEST(StepDispatch, EachClassReachesItsBlendAndElementOperation)
{
    struct Row {
        int nodeClass;
        const char* blend;
        const char* create;
    };
    // Classes 0 to 5 each have one blend and one create operation. An empty name marks a class
    // that must be refused: 6, and the values -1 and 7 on either side of the known ones.
    const Row rows[] = {{0, "blendEnd", "createEndElements"},
                        {1, "blendSharpEnd", "createSharpEndElements"},
                        {2, "blendWideEnd", "createWideEndElements"},
                        {3, "blendSide", "createSideElements"},
                        {4, "blendCorner", "createCornerElements"},
                        {5, "blendReversal", "createReversalElements"},
                        {6, "", ""},
                        {-1, "", ""},
                        {7, "", ""}};
    for (const Row& row : rows) {
        DispatchSetup s;
        RecordingBlender blender;
        s.front->setNodeClass(row.nodeClass);
        algorithm step;
        // The first character of an empty name is the terminating zero, so those rows expect 1.
        // For class 3 the name starts with 'b' and the expected result is 0, the blender's default
        // answer.
        const int expected = row.blend[0] ? 0 : 1;
        EXPECT_EQ(expected, step.pass_BlendLoopFront(&blender, s.front.get(), &s.elements, &s.nodes));
        EXPECT_EQ(row.blend, blender.called);
        // Without this reset, the name left by the blend call would still be there if the create
        // call never reached the blender.
        blender.called.clear();
        EXPECT_EQ(expected, step.pass_CreateElement(&blender, s.front.get(), &s.elements, &s.nodes));
        EXPECT_EQ(row.create, blender.called);
    }
}

TEST(StepDispatch, BlendAnswerPassesUnchangedElementFailureBecomesOne)
{
    DispatchSetup s;
    RecordingBlender blender;
    // A value other than 0 and 1 tells the two paths apart: the blend step hands 5 through, while
    // the create step turns any such failure into 1.
    blender.answer = 5;
    s.front->setNodeClass(3);
    algorithm step;
    EXPECT_EQ(5, step.pass_BlendLoopFront(&blender, s.front.get(), &s.elements, &s.nodes));
    EXPECT_EQ(1, step.pass_CreateElement(&blender, s.front.get(), &s.elements, &s.nodes));
    // Missing pieces.
    EXPECT_EQ(1, step.pass_BlendLoopFront(&blender, s.front.get(), nullptr, &s.nodes));
    // The blender still answers 5, but a create failure comes back as 1 in any case, so this
    // result alone does not tell whether the blender was reached.
    EXPECT_EQ(1, step.pass_CreateElement(&blender, s.front.get(), &s.elements, nullptr));
    EXPECT_EQ(1, step.pass_CreateElement(nullptr, s.front.get(), &s.elements, &s.nodes));
}

TEST(StepDispatch, SkippedOrClosedFrontsMakeNoElement)
{
    for (int variant = 0; variant < 2; ++variant) {
        DispatchSetup s;
        RecordingBlender blender;
        // With a failing answer, a create call that did reach the blender would no longer return
        // 0, so the result and the empty name check the same thing twice.
        blender.answer = 1;
        s.front->setNodeClass(4);
        if (variant == 0)
            s.front->setSkipElements(1);
        else
            s.front->setClosing(2);
        algorithm step;
        EXPECT_EQ(0, step.pass_CreateElement(&blender, s.front.get(), &s.elements, &s.nodes));
        EXPECT_TRUE(blender.called.empty());
    }
}

TEST(StepDispatch, AllocationFailureInsideBlendOrElementPrintsThreeLines)
{
    struct Row {
        bool blend;
        const char* header;
    };
    const Row rows[] = {{true, "Error: algorithm::pass_BlendLoopFront ..\n"},
                        {false, "Error: algorithm::pass_CreateElement ..\n"}};
    for (const Row& row : rows) {
        DispatchSetup s;
        RecordingBlender blender;
        blender.throwKind = 1;
        s.front->setNodeClass(3);
        algorithm step;
        // Capture covers just the one call. It is ended before the expectations, because gtest
        // prints its own failure messages to stdout and they would be swallowed or mixed in.
        testing::internal::CaptureStdout();
        const int result = row.blend ? step.pass_BlendLoopFront(&blender, s.front.get(), &s.elements, &s.nodes)
                                     : step.pass_CreateElement(&blender, s.front.get(), &s.elements, &s.nodes);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(28, result);
        // The text of what() differs between standard libraries, so the expected last line is
        // built from a fresh bad_alloc and not written out.
        EXPECT_EQ(std::string(row.header) + "... catch(bad_alloc&) ...\n... exception: " +
                      std::bad_alloc().what() + "\n",
                  out);
    }
}

TEST(StepDispatch, ThrownCodesBecomeTheirValueOrOne)
{
    // Pairs of throwKind and expected result. Kind 2 throws the int 4, which comes back as 4; kind
    // 3 throws a runtime_error, which becomes 1; kind 5 throws the int 0, which also becomes 1, so
    // a throw is never mistaken for success.
    const int table[][2] = {{2, 4}, {3, 1}, {5, 1}};
    for (const auto& row : table) {
        DispatchSetup s;
        RecordingBlender blender;
        blender.throwKind = row[0];
        s.front->setNodeClass(0);
        algorithm step;
        EXPECT_EQ(row[1], step.pass_BlendLoopFront(&blender, s.front.get(), &s.elements, &s.nodes)) << row[0];
    }
    // A call into a part of the library not built passes on as code 3.
    DispatchSetup s;
    RecordingBlender blender;
    blender.throwKind = 4;
    s.front->setNodeClass(0);
    algorithm step;
    try {
        step.pass_BlendLoopFront(&blender, s.front.get(), &s.elements, &s.nodes);
        // Reached only if the call returns normally, which means the step caught the error itself.
        ADD_FAILURE() << "code 3 was swallowed";
    } catch (const ::TYX::CaeQor::Error& error) {
        EXPECT_EQ(3, error.queryCode());
    }
}

namespace {

// A step whose blends all run out of memory.
class StarvedStep : public algorithm {
public:
    // Replaces the blender the row passes in with a starved one, then runs the normal dispatch, so
    // the real handler for bad_alloc prints its lines and returns its code.
    int pass_BlendLoopFront(loop_front_blender*, loop_front* front, PaveElementList* elements,
                            PaveNodeList* nodes) override
    {
        RecordingBlender starved;
        starved.throwKind = 1;
        // The qualified name picks the base version; a plain call would come back to this override
        // and recurse without end.
        return algorithm::pass_BlendLoopFront(&starved, front, elements, nodes);
    }
};

}  // namespace

TEST(StepDispatch, RowFailsWithOneWhenABlendRunsOutOfMemory)
{
    auto paver = makePaver(rectangleLoop(2, 2, 1.0), 1.0, 20);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    std::vector<MeshElement2D> elements;
    auto contour = callerContour(paver->m_nNodes);
    StarvedStep step;
    // The contour is handed over before the row runs and stays owned by the test, so it must
    // outlive the step's use of it.
    step.setContourLoop(contour.get());
    testing::internal::CaptureStdout();
    const int result = step.pass_SetLoop(paver.get(), &elements, &nodes);
    const std::string out = testing::internal::GetCapturedStdout();
    // The blend step reports 28 for bad_alloc, as tested above, but the row gives its caller a
    // plain 1.
    EXPECT_EQ(1, result);
    EXPECT_NE(std::string::npos, out.find("Error: algorithm::pass_BlendLoopFront ..\n... catch(bad_alloc&) ...\n"
                                          "... exception: "));
    // The failure is reported once, at the blend. The row passes it on as a return value and adds
    // no header of its own.
    EXPECT_EQ(std::string::npos, out.find("Error: algorithm::pass_SetLoop"));
}

TEST(StepDispatch, JoinIndicesFollowTheFrontClasses)
{
    auto paver = makePaver(rectangleLoop(2, 2, 1.0), 1.0, 20);
    struct Row {
        int firstClass, stopClass;
        int result, begin, end;
    };
    // First front over 7,0,1; stop front over 3,4,5.
    const Row rows[] = {{0, 2, 0, 7, 5}, {3, 4, 0, 0, 4}, {5, 1, 0, 0, 5}, {6, 0, 1, -1, -1}, {2, 6, 1, -1, -1}};
    // In the first row, classes 0 and 2 join at the outer neighbours: previous node 7 of the first
    // front and next node 5 of the stop front. With classes 3 and 4 both join at their own nodes,
    // 0 and 4. One refused class on either side fails the whole call.
    for (const Row& row : rows) {
        loop_front first(0, paver.get(), 7, 0, 1);
        loop_front stop(4, paver.get(), 3, 4, 5);
        first.setNodeClass(row.firstClass);
        stop.setNodeClass(row.stopClass);
        algorithm step;
        // Starting at -1 shows that a failing call leaves no index behind, even in the last row,
        // where the first front's class 2 is valid by itself.
        int begin = -1, end = -1;
        EXPECT_EQ(row.result, step.pass_GetJoinIndices(paver.get(), &first, &stop, &begin, &end));
        EXPECT_EQ(row.begin, begin);
        EXPECT_EQ(row.end, end);
    }
}

TEST(StepDispatch, PartFrontEndNodesCarryRoleTwoAndTheTag)
{
    auto paver = makePaver(rectangleLoop(2, 2, 1.0), 1.0, 20);
    struct Row {
        int nodeClass;
        int32_t frontNode;  // appended by pass_AddFrontNode
        int32_t endNode;    // appended by pass_AddPartEndNode
    };
    // Classes 0 and 2 append the front's previous node 2 and then its next node 4, while 3 and 5
    // append own node 3 both times. A zero stands for a refused class, where both calls return 1
    // and the list keeps its 8 loop nodes.
    const Row rows[] = {{0, 2, 4}, {2, 2, 4}, {3, 3, 3}, {5, 3, 3}, {6, 0, 0}};
    for (const Row& row : rows) {
        loop_front front(2, paver.get(), 1, 2, 3);  // nodes 2, 3, 4
        front.setNodeClass(row.nodeClass);
        front.setNodeTag(17);
        std::vector<MeshNode2D> nodes = loopNodeList(*paver);
        algorithm step;
        EXPECT_EQ(row.frontNode ? 0 : 1, step.pass_AddFrontNode(&front, &nodes));
        // The element list may be null here; the end node is still appended.
        EXPECT_EQ(row.endNode ? 0 : 1, step.pass_AddPartEndNode(paver.get(), &front, nullptr, &nodes));
        if (!row.frontNode) {
            EXPECT_EQ(8u, nodes.size());
            continue;
        }
        ASSERT_EQ(10u, nodes.size());
        EXPECT_EQ(row.frontNode, nodes[8].id);
        EXPECT_EQ(row.endNode, nodes[9].id);
        // Positions 8 and 9 follow the 8 loop nodes, so they are the two records just appended.
        for (int k = 8; k < 10; ++k) {
            EXPECT_EQ(2, nodes[k].aux0);
            EXPECT_EQ(17, nodes[k].aux1);
            EXPECT_EQ(7, nodes[k].tag);
        }
        // End nodes repeat loop nodes under their existing ids, so no new id is taken from the
        // counter.
        EXPECT_EQ(20, paver->m_iNextNodeId);
    }
}

TEST(StepDispatch, PartEndDropsAnUnusedLastNewNodeAndGivesItsIdBack)
{
    auto paver = makePaver(rectangleLoop(2, 2, 1.0), 1.0, 22);
    loop_front front(2, paver.get(), 1, 2, 3);
    front.setNodeClass(3);
    // Links the front to node 21, the last new node, which is the one expected to be dropped.
    front.setRowLink1(21);
    std::vector<MeshNode2D> nodes = loopNodeList(*paver);
    nodes.push_back(listNode(20, 0.5, 0.5, 1.0, 1));
    nodes.push_back(listNode(21, 1.5, 0.5, 1.0, 1));
    // Five elements; none of the first or last three uses node 21; the last
    // one lacks its fourth node.
    std::vector<MeshElement2D> elements;
    for (int e = 0; e < 5; ++e) {
        MeshElement2D quad;
        quad.id = e + 1;
        quad.nodeCount = 4;
        quad.nodes[0] = 1;
        quad.nodes[1] = 2;
        quad.nodes[2] = 20;
        // Only the fifth element gets 0 in its fourth place, the gap that the call has to fill.
        quad.nodes[3] = e == 4 ? 0 : 8;
        elements.push_back(quad);
    }
    paver->m_iCrackCheck = 1;
    algorithm step;
    EXPECT_EQ(0, step.pass_AddPartEndNode(paver.get(), &front, &elements, &nodes));
    // Dropping node 21 moves the counter from 22 back to 21, so the next new node reuses that id.
    // The front's link to it has to be cleared as well, or it would name a node that is gone.
    EXPECT_EQ(21, paver->m_iNextNodeId);
    EXPECT_EQ(0, front.getRowLink1());
    // 8 loop nodes plus 20 and 21, less the dropped 21, plus the end node 3, makes 10.
    ASSERT_EQ(10u, nodes.size());
    EXPECT_EQ(20, nodes[8].id);
    EXPECT_EQ(3, nodes[9].id);
    EXPECT_EQ(2, nodes[9].aux0);
    // The gap is closed with the end node: a class 3 front ends at its own node, which has id 3.
    EXPECT_EQ(3, elements.back().nodes[3]);

    // A last record that is no new node of this row (loop node 8, unused)
    // goes, but the id counter stays: ids stay dense.
    std::vector<MeshNode2D> loopOnly = loopNodeList(*paver);
    std::vector<MeshElement2D> farElements(elements.begin(), elements.begin() + 1);
    // The copied element used node 8 as its fourth node. Putting 4 there leaves node 8 unused,
    // which this case needs.
    farElements[0].nodes[3] = 4;
    const int32_t before = paver->m_iNextNodeId;
    EXPECT_EQ(0, step.pass_AddPartEndNode(paver.get(), &front, &farElements, &loopOnly));
    EXPECT_EQ(before, paver->m_iNextNodeId);
    // One record dropped and one appended keeps the size at 8, so the last id is checked too: node
    // 3 now stands where node 8 was.
    ASSERT_EQ(8u, loopOnly.size());
    EXPECT_EQ(3, loopOnly.back().id);
}
