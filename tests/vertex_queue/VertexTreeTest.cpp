// The vertex tree's nodes and the queue's chain of them, without a host:
// nodes stand for no vertex here, only the links and marks matter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CMeshVertexQueue.h"
#include "CMeshVertexTreeNode.h"

namespace {

using Node = CMeshVertexTreeNode;

// Collects the nodes it is handed.
struct PathRecorder : IMeshVertexTreeNodeVisitor {
    void visit(IMeshVertexTreeNode* node) override { path.push_back(node); }
    std::vector<IMeshVertexTreeNode*> path;
};

// A node that counts its destruction, to see which nodes a queue deletes.
struct CountedNode : CMeshVertexTreeNode {
    explicit CountedNode(int* deleted) : CMeshVertexTreeNode(nullptr), m_piDeleted(deleted) {}
    ~CountedNode() override { ++*m_piDeleted; }
    int* m_piDeleted;
};

// root (its own parent) with children x, y, z; y has the child w.
class VertexTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        root.setParent(&root);
        for (Node* child : {&x, &y, &z}) {
            root.addChild(child);
            child->setParent(&root);
        }
        y.addChild(&w);
        w.setParent(&y);
    }

    std::vector<IMeshVertexTreeNode*> markedPathFrom(Node& start)
    {
        PathRecorder recorder;
        start.visitMarkedPath(recorder);
        return recorder.path;
    }

    Node root{nullptr}, x{nullptr}, y{nullptr}, z{nullptr}, w{nullptr};
};

}  // namespace

TEST_F(VertexTree, ANewNodeIsUnmarkedWithoutIdParentOrChildren)
{
    Node n(nullptr);
    EXPECT_EQ(n.queryId(), -1);
    EXPECT_EQ(n.isMarked(), 0);
    EXPECT_EQ(n.queryParent(), nullptr);
    EXPECT_EQ(n.queryNumChildren(), 0);
    EXPECT_EQ(n.queryVertex(), nullptr);
}

TEST_F(VertexTree, MarkingTheLeafsPathMarksUpToTheRootAndTheVisitFollowsIt)
{
    w.markPathToRoot();
    EXPECT_EQ(root.isMarked(), 1);
    EXPECT_EQ(y.isMarked(), 1);
    EXPECT_EQ(w.isMarked(), 1);
    EXPECT_EQ(x.isMarked(), 0);
    EXPECT_EQ(z.isMarked(), 0);
    const std::vector<IMeshVertexTreeNode*> path = {&root, &y, &w};
    EXPECT_EQ(markedPathFrom(root), path);

    // A second marked child after y is not followed: only the first
    // marked branch is.
    z.mark();
    EXPECT_EQ(markedPathFrom(root), path);
    // An unmarked start visits nothing.
    EXPECT_TRUE(markedPathFrom(x).empty());
    root.unmark();
    EXPECT_TRUE(markedPathFrom(root).empty());
}

TEST_F(VertexTree, MarkingTheParentStopsAtARoot)
{
    Node orphan(nullptr);
    struct Case {
        Node* node;
        IMeshVertexTreeNode* parent;
        bool changesParent;
    };
    // The root is its own parent; a node without parent counts as a root.
    for (const Case& c : {Case{&w, &y, true}, Case{&root, &root, false}, Case{&orphan, nullptr, false}}) {
        Node* const all[] = {&root, &x, &y, &z, &w, &orphan};
        for (Node* n : all)
            n->unmark();
        EXPECT_EQ(c.node->markParent(), c.parent);
        int marked = 0;
        for (Node* n : all)
            marked += n->isMarked();
        EXPECT_EQ(marked, c.changesParent ? 1 : 0);
        if (c.changesParent) {
            EXPECT_EQ(c.parent->isMarked(), 1);
        }

        for (Node* n : all)
            n->mark();
        EXPECT_EQ(c.node->unmarkParent(), c.parent);
        int unmarked = 0;
        for (Node* n : all)
            unmarked += 1 - n->isMarked();
        EXPECT_EQ(unmarked, c.changesParent ? 1 : 0);
    }
    // The climb of markPathToRoot ends at a node without parent too.
    orphan.unmark();
    orphan.markPathToRoot();
    EXPECT_EQ(orphan.isMarked(), 1);
}

TEST_F(VertexTree, DescendantsAreFoundThroughEveryChild)
{
    struct Case {
        Node* ancestor;
        const IMeshVertexTreeNode* node;
        int expected;
    };
    const Case cases[] = {
        {&root, &x, 1}, {&root, &z, 1}, {&root, &w, 1}, {&y, &w, 1},
        {&x, &w, 0},    {&w, &root, 0}, {&y, &y, 0},    {&root, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ancestor->hasDescendant(c.node), c.expected);
}

TEST_F(VertexTree, NullChildrenAreCountedButNotHandedOut)
{
    root.addChild(nullptr);
    EXPECT_EQ(root.queryNumChildren(), 4);
    IMeshVertexTreeNode* out[4] = {};
    ASSERT_EQ(root.getChildren(out), 3);
    EXPECT_EQ(out[0], &x);
    EXPECT_EQ(out[1], &y);
    EXPECT_EQ(out[2], &z);
}

// ---- the queue's chain

TEST(VertexQueueChain, AppendedNodesChainFromHeadToTail)
{
    int deleted = 0;
    auto* head = new CountedNode(&deleted);
    CMeshVertexQueue queue(107, head);
    EXPECT_EQ(queue.queryId(), 107);
    EXPECT_EQ(queue.queryNumNodes(), 1);
    IMeshVertexTreeNode* out[3] = {};
    ASSERT_EQ(queue.getNodes(out), 1);
    EXPECT_EQ(out[0], head);

    Node middle(nullptr);
    auto* tail = new CountedNode(&deleted);
    queue.appendNode(&middle);
    queue.appendNode(tail);
    EXPECT_EQ(middle.queryParent(), head);
    EXPECT_EQ(tail->queryParent(), &middle);
    EXPECT_EQ(head->queryNumChildren(), 1);
    ASSERT_EQ(queue.queryNumNodes(), 3);
    ASSERT_EQ(queue.getNodes(out), 3);
    EXPECT_EQ(out[0], head);
    EXPECT_EQ(out[1], &middle);
    EXPECT_EQ(out[2], tail);
    EXPECT_EQ(head->hasDescendant(tail), 1);
}

TEST(VertexQueueChain, TheChainFollowsFirstChildrenAndStopsAtAChildlessNode)
{
    // A branch added to a chain node after its chain child stays off the chain.
    Node middle(nullptr), side(nullptr);
    CMeshVertexQueue queue(1, new Node(nullptr));
    queue.appendNode(&middle);
    middle.addChild(&side);
    queue.appendNode(new Node(nullptr));
    EXPECT_EQ(queue.queryNumNodes(), 3);

    // A head whose first child is not on the chain: the walk ends at that
    // childless child.
    Node stray(nullptr), next(nullptr);
    auto* head = new Node(nullptr);
    head->addChild(&stray);
    CMeshVertexQueue branched(2, head);
    branched.appendNode(&next);
    branched.appendNode(new Node(nullptr));
    EXPECT_EQ(branched.queryNumNodes(), 2);
    IMeshVertexTreeNode* out[3] = {};
    ASSERT_EQ(branched.getNodes(out), 2);
    EXPECT_EQ(out[1], &stray);
}

TEST(VertexQueueChain, TheQueueDeletesItsHeadAndTailOnly)
{
    struct Case {
        int middles;
        int deletedByQueue;
    };
    for (const Case& c : {Case{-1, 1}, Case{0, 2}, Case{2, 2}}) {
        int deleted = 0;
        std::vector<std::unique_ptr<Node>> middles;
        for (int i = 0; i < c.middles; ++i)
            middles.push_back(std::make_unique<Node>(nullptr));
        {
            CMeshVertexQueue queue(1, new CountedNode(&deleted));
            for (auto& m : middles)
                queue.appendNode(m.get());
            if (c.middles >= 0)
                queue.appendNode(new CountedNode(&deleted));
        }
        EXPECT_EQ(deleted, c.deletedByQueue) << c.middles;
    }
}

// An empty queue writes nothing into an array sized by its count (0).
TEST(VertexQueueChain, AQueueWithoutHeadIsEmpty)
{
    CMeshVertexQueue queue(3, nullptr);
    EXPECT_EQ(queue.queryNumNodes(), 0);
    IMeshVertexTreeNode* sentinel = reinterpret_cast<IMeshVertexTreeNode*>(&queue);
    IMeshVertexTreeNode* out[1] = {sentinel};
    EXPECT_EQ(queue.getNodes(out), 0);
    EXPECT_EQ(out[0], sentinel);
}
