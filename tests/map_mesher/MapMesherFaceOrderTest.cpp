// The map mesher's face order by adjacency (meshing mode 7): neighbour
// after neighbour, else the last open face next to the faces taken, else
// the first open face; a list it cannot walk through keeps its order.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMapMesher.h"

namespace {

// An edge that lists the faces meeting at it through plain pointers it does not own. getFaces
// writes queryNumFaces() entries and checks no capacity, so the caller sizes the array first.
class OrderEdge : public qorhost::MeshEdgeAdapter {
public:
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        for (size_t k = 0; k < faces.size(); ++k)
            out[k] = faces[k];
        return static_cast<int>(faces.size());
    }
    std::vector<IMeshFace*> faces;
};

// A face whose id is its one-letter name, so that an order of faces can be read back as text. It
// keeps its own frozen flag and visit mark, the two states that decide whether a walk may take it.
class OrderFace : public qorhost::MeshFaceAdapter {
public:
    explicit OrderFace(char faceName) : name(faceName) {}
    int queryId() const override { return name; }
    int queryAppId() const override { return name; }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        for (size_t k = 0; k < edges.size(); ++k)
            out[k] = edges[k];
        return static_cast<int>(edges.size());
    }
    bool isFrozen() override { return frozen; }
    // Zero reads the mark without changing it and any other value sets it. Taking the mark off
    // again needs clearVisitMark.
    int markVisited(int mark) override
    {
        if (mark != 0)
            picked = true;
        return picked ? 1 : 0;
    }
    void clearVisitMark() override { picked = false; }
    char name;
    std::vector<IMeshEdge*> edges;
    bool frozen = false, picked = false;
};

// Faces by name and the edges between the pairs given, in that order.
class FaceGraph {
public:
    // Both letters of a join must occur in names, because face() throws for an unknown one. One
    // edge object is entered in both faces, so a join can be walked from either end.
    explicit FaceGraph(const std::string& names, const std::vector<std::pair<char, char>>& joins)
    {
        for (char c : names)
            m_zFaces.emplace(c, c);
        for (auto [a, b] : joins) {
            OrderEdge& edge = m_zEdges.emplace_back();
            edge.faces = {&face(a), &face(b)};
            face(a).edges.push_back(&edge);
            face(b).edges.push_back(&edge);
        }
    }
    OrderFace& face(char c) { return m_zFaces.at(c); }
    std::vector<IMeshFace*> list(const std::string& names)
    {
        std::vector<IMeshFace*> out;
        for (char c : names)
            out.push_back(&face(c));
        return out;
    }
    static std::string names(const std::vector<IMeshFace*>& faces)
    {
        std::string out;
        for (IMeshFace* f : faces)
            out += static_cast<char>(f->queryId());
        return out;
    }

private:
    // Faces and edges hold pointers to each other, so both containers must keep their elements in
    // place while growing. A map and a deque filled at its end do; a vector could reallocate and
    // leave the pointers dangling.
    std::map<char, OrderFace> m_zFaces;
    std::deque<OrderEdge> m_zEdges;
};

class MapMesherFaceOrder : public ::testing::Test {
protected:
    // The meshing mode belongs to a shared factory instance, so it is saved here and put back in
    // TearDown, which also runs when an ASSERT ends the test early.
    void SetUp() override { m_iMode = qorMeshToolFactory::getInstance()->getMeshingMode(); }
    void TearDown() override { qorMeshToolFactory::getInstance()->setMeshingMode(m_iMode); }
    static qorSurfaceMapMesher* mesher() { return qorSurfaceMapMesher::getInstance(); }
    int m_iMode = 0;
};

TEST_F(MapMesherFaceOrder, FacesFollowTheirNeighboursInMeshingMode7)
{
    struct Row {
        const char* what;
        std::string faces;
        std::vector<std::pair<char, char>> joins;
        std::string list;
        std::string frozen;
        int mode;
        std::string expected;
    };
    // In the dead-end row the list AXBC starts at A and goes to its neighbour B. B has no open
    // neighbour, but C touches A, so C comes before X although X is earlier in the list. In the
    // last row F is frozen and not in the list; D touches it and so goes before C.
    const std::vector<Row> rows = {
        {"a strip in any order", "ABCDE", {{'A', 'B'}, {'B', 'C'}, {'C', 'D'}, {'D', 'E'}}, "ADBEC", "", 7, "ABCDE"},
        {"other modes keep the order", "ABCDE", {{'A', 'B'}, {'B', 'C'}, {'C', 'D'}, {'D', 'E'}}, "ADBEC", "", 6,
         "ADBEC"},
        {"a dead end goes on next to the faces taken, before the first open face", "ABCX",
         {{'A', 'B'}, {'A', 'C'}}, "AXBC", "", 7, "ABCX"},
        {"an island is taken last", "ABX", {{'A', 'B'}}, "AXB", "", 7, "ABX"},
        {"a frozen face cannot be reached: the order stays", "ABC", {{'A', 'B'}, {'B', 'C'}}, "ACB", "B", 7,
         "ACB"},
        {"a frozen neighbour makes its open neighbours next", "ABCDF",
         {{'A', 'B'}, {'F', 'D'}, {'C', 'D'}}, "ACDB", "F", 7, "ABDC"},
    };
    for (const Row& row : rows) {
        // A new graph for each row keeps visit marks and frozen flags from leaking into the next
        // one.
        FaceGraph graph(row.faces, row.joins);
        for (char c : row.frozen)
            graph.face(c).frozen = true;
        std::vector<IMeshFace*> faces = graph.list(row.list);
        qorMeshToolFactory::getInstance()->setMeshingMode(row.mode);
        mesher()->orderFacesByAdjacency(static_cast<int>(faces.size()), faces.data());
        EXPECT_EQ(FaceGraph::names(faces), row.expected) << row.what;
        // Ordering must leave no visit mark behind; the second walk below uses the same faces and
        // would skip a marked one.
        for (IMeshFace* face : faces)
            EXPECT_EQ(face->markVisited(0), 0) << row.what;

        // The same walk by getNextAdjacentFace one face at a time.
        if (row.mode != 7 || !row.frozen.empty())
            continue;
        // The list is built again because faces has been reordered by now, and the walk has to
        // start from the same input.
        std::vector<IMeshFace*> given = graph.list(row.list);
        std::vector<IMeshFace*> walk = {given[0]};
        // Here the test marks the faces taken, the first one included, before it asks for the
        // next.
        given[0]->markVisited(1);
        while (walk.size() < given.size()) {
            IMeshFace* next = mesher()->getNextAdjacentFace(static_cast<int>(given.size()), given.data(), walk.back());
            ASSERT_NE(next, nullptr) << row.what;
            next->markVisited(1);
            walk.push_back(next);
        }
        EXPECT_EQ(FaceGraph::names(walk), row.expected) << row.what;
        // With each face of the list marked there is nothing left to take, which is reported as
        // null.
        EXPECT_EQ(mesher()->getNextAdjacentFace(static_cast<int>(given.size()), given.data(), walk.back()), nullptr);
    }
    // An empty list has to be accepted with null pointers, in the mode that does the ordering.
    qorMeshToolFactory::getInstance()->setMeshingMode(7);
    mesher()->orderFacesByAdjacency(0, nullptr);
    EXPECT_EQ(mesher()->getNextAdjacentFace(0, nullptr, nullptr), nullptr);
}

}  // namespace
