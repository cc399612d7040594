// Triangle patches of a face: the groups of three-node elements joined
// through sides that exactly two of them share, on triangles picked from a
// fan of six around a centre node (node 0 the centre, nodes 1..6 the ring,
// fan triangle k = (centre, ring k, ring k+1)).
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "TriangleMeshTestBase.h"

namespace {

using Patches = std::map<int, std::set<int>>;
using Adjacency = std::unordered_map<int, std::set<int>>;

class TrianglePatches : public TriangleMeshTestBase {
protected:
    static constexpr int kFace = 301;

    // The fan's model and nodes with the given triangles (corner triples).
    bool buildWith(const std::vector<std::array<int, 3>>& triangles)
    {
        Mesh m = Mesh::fanOfSix(false);
        m.trias.clear();
        for (const auto& t : triangles)
            m.addTria(kFace, t[0], t[1], t[2]);
        return build(m);
    }
    static std::array<int, 3> fan(int k) { return {0, 1 + k, 1 + (k + 1) % 6}; }

    // Element ids of the triangles at these indices of the built list.
    std::set<int> ids(const std::vector<int>& indices)
    {
        std::set<int> out;
        for (int i : indices)
            out.insert(tria(i)->queryLabel());
        return out;
    }

    int run()
    {
        patches.clear();
        adjacency.clear();
        return CUtilMeshFace::findTrianglePatches(face(kFace), patches, adjacency);
    }

    // The patches as a set of sets (their numbering is free).
    std::set<std::set<int>> patchSets() const
    {
        std::set<std::set<int>> out;
        for (const auto& [number, members] : patches)
            out.insert(members);
        return out;
    }

    Patches patches;
    Adjacency adjacency;
};

TEST_F(TrianglePatches, PatchesAreTheGroupsJoinedThroughSidesOfTwoTriangles)
{
    const struct Case {
        const char* name;
        std::vector<std::array<int, 3>> triangles;
        std::set<std::set<int>> expected;  // indices into the triangle list
        size_t withNeighbours;             // adjacency keys
    } cases[] = {
        {"the whole fan", {fan(0), fan(1), fan(2), fan(3), fan(4), fan(5)}, {{0, 1, 2, 3, 4, 5}}, 6},
        {"two triangles sharing one side", {fan(0), fan(1)}, {{0, 1}}, 2},
        {"a lone triangle", {fan(2)}, {}, 0},
        {"two pairs touching only at the centre node", {fan(0), fan(1), fan(3), fan(4)}, {{0, 1}, {2, 3}}, 4},
        {"three triangles around one side", {{0, 1, 2}, {1, 0, 6}, {0, 1, 4}}, {}, 0},
        {"a third triangle on a side cuts the fan there", {fan(0), fan(1), fan(2), {0, 2, 5}}, {{1, 2}}, 2},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first)
            restart();
        first = false;
        ASSERT_TRUE(buildWith(c.triangles));

        ASSERT_EQ(run(), 0);

        std::set<std::set<int>> expected;
        for (const std::set<int>& group : c.expected)
            expected.insert(ids({group.begin(), group.end()}));
        EXPECT_EQ(patchSets(), expected);
        EXPECT_EQ(adjacency.size(), c.withNeighbours);
        // Patch numbers run from 0.
        int number = 0;
        for (const auto& entry : patches)
            EXPECT_EQ(entry.first, number++);
    }
}

// Fan neighbours: each triangle is joined to the two next to it in the fan
// and to nothing else; a pair are each other's only neighbour.
TEST_F(TrianglePatches, NeighboursAreTheTrianglesAcrossSharedSides)
{
    ASSERT_TRUE(buildWith({fan(0), fan(1), fan(2), fan(3), fan(4), fan(5)}));
    ASSERT_EQ(run(), 0);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(adjacency[tria(k)->queryLabel()], ids({(k + 1) % 6, (k + 5) % 6}));
    }

    restart();
    ASSERT_TRUE(buildWith({fan(0), fan(1)}));
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(adjacency[tria(0)->queryLabel()], ids({1}));
    EXPECT_EQ(adjacency[tria(1)->queryLabel()], ids({0}));
}

// Only three-node elements take part: quadrilaterals and second-order
// triangles leave both maps empty; a face without elements too.
TEST_F(TrianglePatches, ElementsOtherThanThreeNodeTrianglesTakeNoPart)
{
    ASSERT_TRUE(buildWith({}));
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(patches.empty());
    EXPECT_TRUE(adjacency.empty());

    INode* const first[4] = {node(0), node(1), node(2), node(3)};
    INode* const second[4] = {node(0), node(3), node(4), node(5)};
    ASSERT_NE(face(kFace)->addQuad(first, false), nullptr);
    ASSERT_NE(face(kFace)->addQuad(second, false), nullptr);
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(patches.empty());
    EXPECT_TRUE(adjacency.empty());

    restart();
    ASSERT_TRUE(buildWith({fan(0), fan(1)}));
    // Both triangles of the pair become six-node triangles.
    for (int k = 0; k < 2; ++k) {
        const std::vector<INode*> corners = tria(k)->queryKeyNodeVector();
        INode* list[6] = {};
        for (int i = 0; i < 3; ++i) {
            const auto a = corners[static_cast<size_t>(i)]->queryCoordinates();
            const auto b = corners[static_cast<size_t>((i + 1) % 3)]->queryCoordinates();
            const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
            list[2 * i] = corners[static_cast<size_t>(i)];
            list[2 * i + 1] = face(kFace)->createNodeAtPoint(mid);
        }
        tria(k)->setNodes(6, list);
        tria(k)->setRawOrder(2);
        ASSERT_EQ(tria(k)->queryNumNodes(), 6);
    }
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(patches.empty());
    EXPECT_TRUE(adjacency.empty());
}

}  // namespace
