// Shared helpers of the merge tests: an empty volumizer mesh whose tables a
// test fills by hand, a reporter that records what it is told, and makers of
// nodes, edges and records.
#ifndef QOR_TEST_MERGENODESFIXTURE_H
#define QOR_TEST_MERGENODESFIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolMesh.h"

const double kMergeTol = 1e-7;

// Records the reporter's messages and flushes.
class MergeRecordingReporter : public KWZRuvVolProgressReporter {
public:
    void ReportMessage(const char* text) override { messages.emplace_back(text); }
    void Flush() override { ++flushes; }
    std::vector<std::string> messages;
    int flushes = 0;
};

inline std::unique_ptr<KWZRuvVolMesh> mergeEmptyMesh(double thickness)
{
    std::unique_ptr<KWZRuvVolMesh> mesh = KWZRuvVolMeshFromArrays(0, nullptr, nullptr, 0, nullptr, 0, nullptr);
    mesh->thickness = thickness;
    return mesh;
}

inline KWZEdgePtr mergeEdge(const KWZNodePtr& a, const KWZNodePtr& b) { return KWZCftMake<KWZNIB3DEdge>(a, b); }

// Enters an edge into the mesh's nodeEdges entries of both its nodes.
inline void mergeAddNodeEdge(KWZRuvVolMesh& mesh, const KWZEdgePtr& edge)
{
    mesh.nodeEdges[edge->First()].insert(edge);
    mesh.nodeEdges[edge->Second()].insert(edge);
}

// A record at node with up to two surface edges to the far points (an empty
// far point gives no edge).
inline MergeRecord mergeRecordWithEdges(const KWZNodePtr& node, const KWZNodePtr& far1, const KWZNodePtr& far2)
{
    MergeRecord r;
    r.node = node;
    if (far1) {
        r.edge1 = mergeEdge(node, far1);
        r.point1 = far1;
    }
    if (far2) {
        r.edge2 = mergeEdge(node, far2);
        r.point2 = far2;
    }
    return r;
}

inline void mergeExpectAt(const KWZVec3& expected, const KWZNodePtr& node, double tol = 1e-9)
{
    ASSERT_TRUE(node);
    EXPECT_NEAR(expected[0], node->x, tol);
    EXPECT_NEAR(expected[1], node->y, tol);
    EXPECT_NEAR(expected[2], node->z, tol);
}

// Runs f and expects std::logic_error with the text.
template <class F>
void mergeExpectLogicError(F&& f, const std::string& text)
{
    try {
        f();
        ADD_FAILURE() << "no logic error, expected: " << text;
    } catch (const std::logic_error& error) {
        EXPECT_EQ(text, error.what());
    }
}

#endif
