// The tables between the library's elements and the optimiser's cells: cell
// types, node order (corners first) and the corners of each mid-node, checked
// against the library's own second-order node layout.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "qorElementOrder.h"
#include "qorElementTypes.h"

namespace {

// The library's second-order node list of each type: corner k as k, the
// mid-node of element edge e as 100 + e, with the element edges' corners.
struct LibraryLayout {
    int type;
    int corners;
    std::vector<std::array<int, 2>> edges;
    std::vector<int> list;
};

const std::vector<LibraryLayout>& libraryLayouts()
{
    static const std::vector<LibraryLayout> layouts = {
        {QOR_TRIA, 3, {{0, 1}, {1, 2}, {2, 0}}, {0, 100, 1, 101, 2, 102}},
        {QOR_QUAD, 4, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, {0, 100, 1, 101, 2, 102, 3, 103}},
        {QOR_TETRA, 4, {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}}, {0, 100, 1, 101, 2, 102, 103, 104, 105, 3}},
        {QOR_PYRAMID,
         5,
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}},
         {0, 100, 1, 101, 2, 102, 3, 103, 104, 105, 106, 107, 4}},
        {QOR_PENTA,
         6,
         {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 4}, {4, 5}, {5, 3}},
         {0, 100, 1, 101, 2, 102, 103, 104, 105, 3, 106, 4, 107, 5, 108}},
        {QOR_HEXA,
         8,
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}},
         {0, 100, 1, 101, 2, 102, 3, 103, 104, 105, 106, 107, 4, 108, 5, 109, 6, 110, 7, 111}},
    };
    return layouts;
}

}  // namespace

TEST(CurvingTables, CellTypesByElementTypeAndOrder)
{
    struct Row {
        int type;
        int linear;
        int quadratic;
    } rows[] = {{QOR_POINT, 0, 0},   {QOR_BEAM, 1, 1},     {QOR_TRIA, 2, 2},  {QOR_QUAD, 3, 9},  {QOR_TETRA, 5, 5},
                {QOR_PYRAMID, 6, 10}, {QOR_PENTA, 7, 11}, {QOR_HEXA, 8, 12}, {QOR_UNKNOWN, 13, 13}, {42, 13, 13}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(toSolverCellType(r.type, 1), r.linear);
        EXPECT_EQ(toSolverCellType(r.type, 2), r.quadratic);
    }
}

// For every type: the solver's first positions are the corners in order,
// each mid-node position holds the library's mid-node of exactly the edge
// between the two corners the mid-node table names, and every node is
// used once.
TEST(CurvingTables, NodeOrderAndMidNodeTableAgreeWithTheLibraryLayout)
{
    for (const LibraryLayout& layout : libraryLayouts()) {
        SCOPED_TRACE(queryElementTypeName(layout.type));
        const int n = static_cast<int>(layout.list.size());
        ASSERT_EQ(n, queryElementNodeCount(layout.type, 2));
        int order[20] = {};
        ASSERT_EQ(toSolverNodeOrder(layout.type, n, order), n);
        std::set<int> used(order, order + n);
        EXPECT_EQ(static_cast<int>(used.size()), n);
        EXPECT_EQ(*used.begin(), 0);
        EXPECT_EQ(*used.rbegin(), n - 1);
        for (int k = 0; k < layout.corners; ++k)
            EXPECT_EQ(layout.list[static_cast<size_t>(order[k])], k);

        const std::map<int, std::pair<int, int>> table = buildSolverMidNodeTable(layout.type);
        EXPECT_EQ(static_cast<int>(table.size()), n - layout.corners);
        for (int k = layout.corners; k < n; ++k) {
            SCOPED_TRACE(k);
            const auto it = table.find(k);
            ASSERT_NE(it, table.end());
            const int code = layout.list[static_cast<size_t>(order[k])];
            ASSERT_GE(code, 100);
            const std::array<int, 2>& edge = layout.edges[static_cast<size_t>(code - 100)];
            EXPECT_EQ(std::minmax(edge[0], edge[1]), std::minmax(it->second.first, it->second.second));
        }
    }
}

// Linear lists, and lists of a count no second-order table knows, keep the
// element's own order; types without mid-nodes have an empty table.
TEST(CurvingTables, OtherListsKeepTheirOrder)
{
    struct Row {
        int type;
        int count;
    } rows[] = {{QOR_TRIA, 3}, {QOR_QUAD, 4}, {QOR_TETRA, 4}, {QOR_PYRAMID, 5}, {QOR_PENTA, 6},
                {QOR_HEXA, 8}, {QOR_TRIA, 7}, {QOR_BEAM, 3},  {QOR_UNKNOWN, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.type << " " << r.count);
        int order[20] = {};
        ASSERT_EQ(toSolverNodeOrder(r.type, r.count, order), r.count);
        for (int k = 0; k < r.count; ++k)
            EXPECT_EQ(order[k], k);
    }
    for (int type : {0, 1, 2, 99})
        EXPECT_TRUE(buildSolverMidNodeTable(type).empty());
}
