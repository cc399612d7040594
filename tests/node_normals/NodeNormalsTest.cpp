// Node normals of a shell mesh for the node movers: the angle-weighted ring
// normal, the mean element normal where the ring cannot be built, and what a
// failure leaves in the normals table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "../face_noderings/PlateMeshFixture.h"
#include "qorLengthFixers.h"

namespace {

using Vector = std::array<double, 3>;

Vector unit(Vector v)
{
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

void expectNormal(const qorVectorTable& normals, const INode* node, const Vector& want, const std::string& what)
{
    const auto it = normals.find(node->queryId());
    ASSERT_NE(it, normals.end()) << what;
    ASSERT_EQ(it->second.size(), 3u) << what;
    for (size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(it->second[c], want[c], 1e-12) << what << " component " << c;
}

class NodeNormals : public PlateMeshTest {
protected:
    int run(const std::vector<INode*>& nodes, qorVectorTable& normals, const Tables& t)
    {
        NodeIdSet set;
        set.insert(nodes.begin(), nodes.end());
        return computeNodeNormals(set, normals, t.coordinates, t.nodeElements, t.elementNodes);
    }

    // Two counter-clockwise triangles in z = 0 that meet only at `centre`
    // (no ring); `folded` turns the second one over.
    INode* bowTie(double x, double y, bool folded)
    {
        INode* centre = node(x, y);
        tria(centre, node(x + 0.2, y), node(x + 0.2, y + 0.2));
        INode* d = node(x - 0.2, y);
        INode* e = node(x - 0.2, y - 0.2);
        if (folded)
            tria(centre, e, d);
        else
            tria(centre, d, e);
        return centre;
    }
};

}  // namespace

// A 3 x 3 grid on the plane z = 0.5 x + 0.25 y, each square cut from (i, j)
// to (i + 1, j + 1): every node, inside, on a side or at a corner (open
// rings spanning 45 to 180 degrees), gets the plane's normal.
TEST_F(NodeNormals, EveryNodeOfAFlatPatchGetsThePlaneNormal)
{
    INode* g[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            g[i][j] = node(0.5 * i, 0.5 * j, 0.25 * i + 0.125 * j);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            tria(g[i][j], g[i + 1][j], g[i + 1][j + 1]);
            tria(g[i][j], g[i + 1][j + 1], g[i][j + 1]);
        }
    std::vector<INode*> all;
    for (auto& row : g)
        all.insert(all.end(), row, row + 3);

    qorVectorTable normals;
    normals[123456] = {4.0, 5.0, 6.0};
    normals[g[1][1]->queryId()] = {9.0, 9.0, 9.0};
    ASSERT_EQ(run(all, normals, tables()), 0);
    const Vector plane = unit({-0.5, -0.25, 1.0});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            expectNormal(normals, g[i][j], plane, "node (" + std::to_string(i) + ", " + std::to_string(j) + ")");
    // Entries of other nodes stay as they were.
    EXPECT_EQ(normals.size(), 10u);
    EXPECT_EQ(normals.at(123456), (std::vector<double>{4.0, 5.0, 6.0}));
}

TEST_F(NodeNormals, ARingWhoseNormalsCancelStoresTheZeroVector)
{
    // The second triangle folds back onto the first (its last node lies on
    // the first one's second node).
    INode* centre = node(0.5, 0.5);
    INode* b = node(0.5, 0.8);
    tria(centre, node(0.8, 0.5), b);
    tria(centre, b, node(0.8, 0.5));
    qorVectorTable normals;
    ASSERT_EQ(run({centre}, normals, tables()), 0);
    expectNormal(normals, centre, {0.0, 0.0, 0.0}, "folded ring");
}

TEST_F(NodeNormals, WithoutARingTheMeanElementNormalFromTheTablesIsUsed)
{
    INode* same = bowTie(0.3, 0.3, false);
    INode* folded = bowTie(0.7, 0.7, true);
    Tables t = tables();
    qorVectorTable normals;
    ASSERT_EQ(run({same, folded}, normals, t), 0);
    // Element normals are -(P1 - P0) x (P2 - P1): -z for counter-clockwise
    // triangles.  Two that face opposite ways leave no entry.
    expectNormal(normals, same, {0.0, 0.0, -1.0}, "same side");
    EXPECT_EQ(normals.count(folded->queryId()), 0u);

    // The positions come from the coordinate table: turned about the axis
    // (1, 1, 1) by (x, y, z) -> (z, x, y), the normal follows.
    for (auto& [id, p] : t.coordinates)
        p = {p[2], p[0], p[1]};
    normals.clear();
    ASSERT_EQ(run({same}, normals, t), 0);
    expectNormal(normals, same, {-1.0, 0.0, 0.0}, "turned table");
}

TEST_F(NodeNormals, ANodeMissingFromTheElementTableEndsTheRun)
{
    INode* before = node(0.2, 0.2);
    fan(before, 6);
    INode* missing = bowTie(0.5, 0.5, false);
    INode* after = node(0.8, 0.8);
    fan(after, 6);
    ASSERT_LT(before->queryId(), missing->queryId());
    ASSERT_LT(missing->queryId(), after->queryId());
    Tables t = tables();
    t.nodeElements.erase(missing->queryId());
    qorVectorTable normals;
    EXPECT_EQ(run({after, missing, before}, normals, t), 1);
    expectNormal(normals, before, {0.0, 0.0, 1.0}, "node before the failure");
    EXPECT_EQ(normals.count(missing->queryId()), 0u);
    EXPECT_EQ(normals.count(after->queryId()), 0u);
}
