// The patch containers of the Eigen access: polygon groups, border loops as
// closed node chains, and the loops cut into runs along registered edges
// and at hard nodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AbsPolyContainer.h"
#include "PolyContainerEigen.h"

namespace patchtest {

using TYX::PolyContainer::EigenPolyContainerAccess;
using TYX::PolyContainer::IAbsPolyContainer;
using TYX::PolyContainer::IAbsPolyContainerAccess;
using TYX::PolyContainer::IPolyContainer;
using TYX::PolyContainer::IPolyContainerGroup;
using TYX::PolyContainer::IPolyContainerPolygons;

// Deleter for the container handle: it gives the object back through its own release call where
// unique_ptr would otherwise use delete. unique_ptr skips the deleter for a null pointer, so the
// check only matters for direct calls.
struct PatchRelease {
    void operator()(IPolyContainer* c) const
    {
        if (c)
            c->release(1);
    }
};
using PatchPtr = std::unique_ptr<IPolyContainer, PatchRelease>;

// Polygons over node ids with labels, as the library hands them over.
struct PolygonSet {
    // labels and counts run in parallel, one entry a polygon, while ids holds the node lists end
    // to end. Two triangles give counts {3, 3} and six ids.
    std::vector<int> labels, counts, ids;
    void add(int label, std::vector<int> nodes)
    {
        labels.push_back(label);
        counts.push_back(static_cast<int>(nodes.size()));
        ids.insert(ids.end(), nodes.begin(), nodes.end());
    }
    int size() const { return static_cast<int>(labels.size()); }
    // Precondition: 0 <= p < size(). The start is found by summing the counts before p, so a walk
    // over all polygons through this method is quadratic in their number, which is fine for small
    // patches only.
    std::vector<int> polygon(int p) const
    {
        size_t at = 0;
        for (int i = 0; i < p; ++i)
            at += static_cast<size_t>(counts[static_cast<size_t>(i)]);
        return {ids.begin() + static_cast<std::ptrdiff_t>(at),
                ids.begin() + static_cast<std::ptrdiff_t>(at) + counts[static_cast<size_t>(p)]};
    }
};

// Node (i, j) of a grid with nx cells a row.
int gridNode(int nx, int i, int j) { return 1 + i + j * (nx + 1); }

// The cells of an nx by ny grid for which keep answers true, as
// counter-clockwise quads labelled 1000 + cell index.
PolygonSet gridCells(int nx, int ny, const std::function<bool(int, int)>& keep = {})
{
    // An empty keep function, the default, keeps every cell. For a 2 by 2 grid the first cell
    // becomes {1, 2, 5, 4} under label 1000.
    PolygonSet s;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            if (!keep || keep(i, j))
                s.add(1000 + i + j * nx, {gridNode(nx, i, j), gridNode(nx, i + 1, j), gridNode(nx, i + 1, j + 1),
                                          gridNode(nx, i, j + 1)});
    return s;
}

// A container with its access, filled from a PolygonSet and by default built at once. The
// unique_ptr member makes it non-copyable.
struct Patch {
    // Must stay declared before container: members are initialised in this order, and container is
    // created from access. Destruction runs in reverse, so the container is released while its
    // access still exists.
    EigenPolyContainerAccess access;
    PatchPtr container;
    // Borrowed from the container and not freed here.
    IPolyContainerPolygons* polygons = nullptr;

    // Pass build = false when the test needs the return code of the build or expects the input to
    // be refused, since the constructor drops what buildSequence returns.
    explicit Patch(const PolygonSet& s, bool build = true) : container(access.createContainer())
    {
        polygons = access.getPolygons(container.get());
        // An empty set skips the call, so the container is then built without a single polygon
        // having been offered.
        if (!s.labels.empty()) {
            EXPECT_EQ(0, polygons->addPolygons(s.size(), s.labels.data(), s.counts.data(), s.ids.data()));
        }
        if (build)
            buildSequence();
    }
    // Runs the steps in the order the container is driven in: polygons prepared and finished
    // first, then the container prepared and its groups built. Only the code of buildGroups is
    // returned; the results of the earlier steps are dropped.
    int buildSequence()
    {
        polygons->prepare();
        polygons->setBuildFlag(true);
        polygons->finish();
        container->prepare();
        // The flag is raised a second time, directly before buildGroups. Code that calls
        // buildGroups on its own after adding edges or hard nodes has to raise it too.
        polygons->setBuildFlag(true);
        return container->buildGroups(16, 0, 0);
    }
    IPolyContainerGroup* group(int g) { return access.getGroup(container.get(), g, 0); }
    // Asks for the length first and then fetches exactly that many nodes. With closed set, the
    // start node is repeated at the end, so a loop of 12 nodes gives 13 entries.
    std::vector<int> chain(int loopId, bool closed = true)
    {
        const int n = polygons->queryNumLoopNodes(loopId, closed);
        // An unknown loop is answered with -1; cast to size_t unclamped, that would ask for a huge
        // vector.
        std::vector<int> out(static_cast<size_t>(std::max(n, 0)), 0);
        EXPECT_EQ(n, polygons->getLoopNodes(loopId, n, closed, out.data()));
        return out;
    }
    // Every loop id, in group order.
    std::vector<int> loopIds()
    {
        // Tests that number loops with a running id rely on this order: groups ascending, and
        // within a group its loops ascending.
        std::vector<int> out;
        for (int g = 0; g < container->queryNumGroups(); ++g)
            for (int l = 0; l < group(g)->queryNumLoops(); ++l)
                out.push_back(group(g)->queryLoopId(l));
        return out;
    }
    // Needed before records(), as groups that are not active contribute nothing to the record
    // list.
    void activateAll()
    {
        for (int g = 0; g < container->queryNumGroups(); ++g)
            group(g)->activate(1);
    }
    // Two calls: the first gives the number of records and, through ints, the total length; the
    // second fills a buffer of that length. A record is an id, its nodes and a closing -1, so
    // {500, 1, 2, 3, 6, 9, 8, 7, 4, 1, -1} is one record of 11 ints.
    std::vector<int> records()
    {
        int ints = -1;
        const int n = container->queryVirtualEdgeInfoSize(&ints);
        EXPECT_GE(n, 0);
        // EXPECT_GE does not leave the function, and after a failed query ints may still be -1,
        // which must not become a vector size.
        if (n < 0)
            return {};
        std::vector<int> out(static_cast<size_t>(ints), 0);
        EXPECT_EQ(n, container->getVirtualEdgeInfo(n, ints, out.data()));
        return out;
    }
};

using NodePair = std::pair<int, int>;
// Puts the smaller node first, so that 1->2 and 2->1 give the same key.
NodePair undirected(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// The border edges of the polygons: undirected edges of exactly one polygon.
std::set<NodePair> borderEdges(const PolygonSet& s)
{
    // Counts how many polygons use an edge. In a 2 by 2 grid the 16 quad sides fall on 12 edges: 8
    // with one use, the border, and 4 inner ones with two.
    std::map<NodePair, int> uses;
    for (int p = 0; p < s.size(); ++p) {
        const std::vector<int> poly = s.polygon(p);
        // The modulo adds the side from the last node back to the first.
        for (size_t k = 0; k < poly.size(); ++k)
            ++uses[undirected(poly[k], poly[(k + 1) % poly.size()])];
    }
    std::set<NodePair> out;
    for (const auto& [edge, count] : uses)
        if (count == 1)
            out.insert(edge);
    return out;
}

// Loops closed, every border edge in exactly one loop, and (with
// consistently wound polygons) every loop step along its polygon's winding.
void expectLoopsCoverBorder(Patch& patch, const PolygonSet& s, bool checkWinding = true)
{
    // Every polygon side in its winding direction. A border edge belongs to one polygon, so only
    // one of its two directions is in here, and a loop walked backwards is noticed.
    std::set<NodePair> directed;
    for (int p = 0; p < s.size(); ++p) {
        const std::vector<int> poly = s.polygon(p);
        for (size_t k = 0; k < poly.size(); ++k)
            directed.insert({poly[k], poly[(k + 1) % poly.size()]});
    }
    // A multiset, because an edge walked twice has to show up as a count of 2 instead of being
    // merged.
    std::multiset<NodePair> walked;
    for (int loopId : patch.loopIds()) {
        const std::vector<int> c = patch.chain(loopId);
        // The shortest loop is a triangle: three nodes plus the repeated start. A failing ASSERT
        // leaves this helper only; the calling test goes on.
        ASSERT_GE(c.size(), 4u);
        EXPECT_EQ(c.front(), c.back());
        // A simple loop: no node passed twice.
        std::vector<int> open(c.begin(), c.end() - 1);
        // Sorting brings equal ids together for adjacent_find. The last entry was dropped before,
        // since the repeated start would otherwise count as a duplicate.
        std::sort(open.begin(), open.end());
        EXPECT_EQ(open.end(), std::adjacent_find(open.begin(), open.end())) << "loop " << loopId;
        for (size_t k = 0; k + 1 < c.size(); ++k) {
            walked.insert(undirected(c[k], c[k + 1]));
            if (checkWinding) {
                EXPECT_TRUE(directed.count({c[k], c[k + 1]})) << c[k] << "->" << c[k + 1];
            }
        }
    }
    const std::set<NodePair> border = borderEdges(s);
    // Equal sizes together with a count of one for each border edge also rule out steps along
    // edges that are not on the border.
    EXPECT_EQ(border.size(), walked.size());
    for (const NodePair& e : border)
        EXPECT_EQ(1u, walked.count(e)) << e.first << "-" << e.second;
}

// The polygons of each group against the edge-connected components.
void expectGroupsAreComponents(Patch& patch, const PolygonSet& s)
{
    // Lists all polygons on an edge, with no limit of two, so the flood fill below also crosses
    // edges shared by three or more.
    std::map<NodePair, std::vector<int>> byEdge;
    for (int p = 0; p < s.size(); ++p) {
        const std::vector<int> poly = s.polygon(p);
        for (size_t k = 0; k < poly.size(); ++k)
            byEdge[undirected(poly[k], poly[(k + 1) % poly.size()])].push_back(p);
    }
    std::vector<int> component(static_cast<size_t>(s.size()), -1);
    int components = 0;
    for (int p = 0; p < s.size(); ++p) {
        if (component[static_cast<size_t>(p)] >= 0)
            continue;
        // Flood fill from the first polygon without a component. Seeds are taken in ascending
        // order, so components are numbered by their lowest polygon index.
        std::vector<int> stack{p};
        component[static_cast<size_t>(p)] = components;
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            const std::vector<int> poly = s.polygon(q);
            for (size_t k = 0; k < poly.size(); ++k)
                for (int r : byEdge[undirected(poly[k], poly[(k + 1) % poly.size()])])
                    if (component[static_cast<size_t>(r)] < 0) {
                        // Marked when pushed, not when popped; otherwise a polygon reachable over
                        // two edges could be on the stack twice.
                        component[static_cast<size_t>(r)] = components;
                        stack.push_back(r);
                    }
        }
        ++components;
    }
    ASSERT_EQ(components, patch.container->queryNumGroups());
    // Starts below 0 so that polygon index 0 passes the strict comparison for the first group.
    int previousFirst = -1;
    for (int g = 0; g < components; ++g) {
        IPolyContainerGroup* group = patch.group(g);
        ASSERT_NE(group, nullptr);
        // Despite its name the query takes a position: it gives the polygon index at that place in
        // the group, and -1 past the end, which ends the member loop below.
        const int first = group->queryFirstPolygon(0);
        EXPECT_GT(first, previousFirst);  // groups in the order of their first polygon
        previousFirst = first;
        int members = 0;
        for (int i = 0; group->queryFirstPolygon(i) >= 0; ++i, ++members)
            EXPECT_EQ(component[static_cast<size_t>(first)],
                      component[static_cast<size_t>(group->queryFirstPolygon(i))]);
        // The loop above shows only that no foreign polygon is in the group; comparing the number
        // of members also shows that none is missing.
        EXPECT_EQ(std::count(component.begin(), component.end(), component[static_cast<size_t>(first)]), members);
    }
}

}  // namespace patchtest

using namespace patchtest;

TEST(PatchContainer, SquarePatchHasOneCounterClockwiseLoop)
{
    // Nodes are 1 to 16, four a row. The border has 12 of them, hence 12 open and 13 closed.
    const PolygonSet s = gridCells(3, 3);
    Patch patch(s);
    ASSERT_EQ(1, patch.container->queryNumGroups());
    IPolyContainerGroup* group = patch.group(0);
    ASSERT_EQ(1, group->queryNumLoops());
    const int loopId = group->queryLoopId(0);
    EXPECT_EQ(13, patch.polygons->queryNumLoopNodes(loopId, true));
    EXPECT_EQ(12, patch.polygons->queryNumLoopNodes(loopId, false));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 8, 12, 16, 15, 14, 13, 9, 5, 1}), patch.chain(loopId));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 8, 12, 16, 15, 14, 13, 9, 5}), patch.chain(loopId, false));
    // Labels are asked for by polygon index: 0 to 8 exist here, and an index outside that range
    // gives -1.
    EXPECT_EQ(1000, patch.polygons->queryPolygonLabel(0));
    EXPECT_EQ(1008, patch.polygons->queryPolygonLabel(8));
    EXPECT_EQ(-1, patch.polygons->queryPolygonLabel(9));
    EXPECT_EQ(-1, patch.polygons->queryPolygonLabel(-1));
}

TEST(PatchContainer, HoleLoopRunsTheOtherWay)
{
    // The cell left out has the corners 6, 7, 11 and 10.
    const PolygonSet s = gridCells(3, 3, [](int i, int j) { return !(i == 1 && j == 1); });
    Patch patch(s);
    ASSERT_EQ(1, patch.container->queryNumGroups());
    ASSERT_EQ(2, patch.group(0)->queryNumLoops());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 8, 12, 16, 15, 14, 13, 9, 5, 1}),
              patch.chain(patch.group(0)->queryLoopId(0)));
    // Loops keep the polygons on their left, so the hole is walked clockwise: the cell below it is
    // {2, 3, 7, 6}, and its side 7->6 is the first step here.
    EXPECT_EQ((std::vector<int>{7, 6, 10, 11, 7}), patch.chain(patch.group(0)->queryLoopId(1)));
    expectLoopsCoverBorder(patch, s);
}

TEST(PatchContainer, GroupsAreEdgeConnectedRegions)
{
    struct GroupCase {
        std::string name;
        std::function<bool(int, int)> keep;
        int groups;
    };
    // On the checkerboard no two kept cells share an edge, so each is a group: rows 0, 2 and 4
    // hold three, rows 1 and 3 hold two, 9 + 4 = 13.
    const std::vector<GroupCase> cases = {
        {"two separate blocks", [](int i, int) { return i != 2; }, 2},
        {"cells touching at one corner", [](int i, int j) { return (i == 0 && j == 0) || (i == 1 && j == 1); }, 2},
        {"checkerboard", [](int i, int j) { return (i + j) % 2 == 0; }, 13},
        {"one cell", [](int i, int j) { return i == 4 && j == 4; }, 1},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PolygonSet s = gridCells(5, 5, c.keep);
        Patch patch(s);
        EXPECT_EQ(c.groups, patch.container->queryNumGroups());
        expectGroupsAreComponents(patch, s);
        expectLoopsCoverBorder(patch, s);
        // None of these regions encloses a hole, so the outer border is the only loop of a group.
        for (int g = 0; g < patch.container->queryNumGroups(); ++g)
            EXPECT_EQ(1, patch.group(g)->queryNumLoops());
    }
}

TEST(PatchContainer, PinchedRegionLoopsCoverTheBorderOnce)
{
    // A ring of cells whose inner hole touches the outer border at one node
    // (two cells meet there at a corner only).
    const std::set<std::pair<int, int>> cells = {{1, 1}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}};
    // The enclosed empty cell is (2, 1). Cells (1, 1) and (2, 2) meet at its corner (2, 2), which
    // is node 1 + 2 + 2 * 5 = 13 and has four border edges.
    const PolygonSet s = gridCells(4, 4, [&cells](int i, int j) { return cells.count({i, j}) > 0; });
    Patch patch(s);
    ASSERT_EQ(1, patch.container->queryNumGroups());
    // The border is cut at the pinch: the outside and the hole.
    EXPECT_EQ(2, patch.group(0)->queryNumLoops());
    expectLoopsCoverBorder(patch, s);
    // The pinch node is passed once by each loop.
    const int pinch = gridNode(4, 2, 2);
    // Counted over open chains: in a closed one, a loop starting at the pinch node would count it
    // twice.
    int passes = 0;
    for (int loopId : patch.loopIds())
        for (int id : patch.chain(loopId, false))
            passes += id == pinch;
    EXPECT_EQ(2, passes);
}

TEST(PatchContainer, TrianglesOfAPatternedRegion)
{
    // Cells split into triangles with alternating diagonals, some cells left
    // out in a fixed pattern: many groups, holes and pinches.
    const int n = 24;
    PolygonSet s;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if ((i * 7 + j * 13) % 5 == 0 || (i * j) % 11 == 3)
                continue;
            const int a = gridNode(n, i, j), b = gridNode(n, i + 1, j), c = gridNode(n, i + 1, j + 1),
                      d = gridNode(n, i, j + 1);
            // Even cells are cut along a-c, odd ones along b-d. All four triangles are
            // counter-clockwise, which the winding check below needs, and 2 * cell and 2 * cell +
            // 1 keep the labels distinct.
            if ((i + j) % 2 == 0) {
                s.add(2 * (i + j * n), {a, b, c});
                s.add(2 * (i + j * n) + 1, {a, c, d});
            } else {
                s.add(2 * (i + j * n), {a, b, d});
                s.add(2 * (i + j * n) + 1, {b, c, d});
            }
        }
    Patch patch(s);
    EXPECT_GT(patch.container->queryNumGroups(), 0);
    expectGroupsAreComponents(patch, s);
    expectLoopsCoverBorder(patch, s);
}

TEST(PatchContainer, MixedWindingStillClosesEveryLoop)
{
    // Every quad takes four ids, so positions 4 to 7 are the second polygon, cell (1, 0): {2, 3,
    // 8, 7} becomes {7, 8, 3, 2} when reversed in place.
    PolygonSet s = gridCells(4, 3, [](int i, int j) { return !(i == 2 && j == 1); });
    // Wind one cell the other way.
    std::reverse(s.ids.begin() + 4, s.ids.begin() + 8);
    Patch patch(s);
    ASSERT_EQ(1, patch.container->queryNumGroups());
    EXPECT_EQ(2, patch.group(0)->queryNumLoops());
    // The winding check is off: the turned cell lies on the outer border, and a loop cannot follow
    // its direction and that of its neighbours at once.
    expectLoopsCoverBorder(patch, s, false);
}

TEST(PatchContainer, LargeGridWithManyHolesBuildsQuickly)
{
    // 90000 cells, every ninth cell a hole of its own: a pass quadratic in
    // polygons or loops would not finish within the test's time.
    const int n = 300;
    const PolygonSet s = gridCells(n, n, [](int i, int j) { return !(i % 3 == 1 && j % 3 == 1); });
    Patch patch(s);
    ASSERT_EQ(1, patch.container->queryNumGroups());
    // 100 * 100 holes plus the outer loop make 10001. The outer loop comes first with 4 * 300
    // nodes and the repeated start, 1201 in all; a hole has 4 + 1.
    EXPECT_EQ(1 + (n / 3) * (n / 3), patch.group(0)->queryNumLoops());
    EXPECT_EQ(4 * n + 1, patch.polygons->queryNumLoopNodes(patch.group(0)->queryLoopId(0), true));
    EXPECT_EQ(5, patch.polygons->queryNumLoopNodes(patch.group(0)->queryLoopId(1), true));
}

// ---------------------------------------------------------------------------
// Runs

namespace patchtest {

// A 2 by 2 cell patch over nodes 1..9: its border 1 2 3 6 9 8 7 4.
struct RunCase {
    std::string name;
    std::vector<std::pair<int, std::vector<int>>> edges;  // edge id, node chain
    // Nodes at which a run has to end, even where the id does not change.
    std::vector<int> hard;
    std::vector<int> chainAfter;                          // closed chain after the build
    // The expected list in full: id, nodes and -1 for one run after another.
    std::vector<int> records;
};

}  // namespace patchtest

TEST(PatchContainer, LoopsAreCutIntoRunsAtEdgesAndHardNodes)
{
    // The id the loop itself is registered under; stretches of the border that follow no
    // registered edge are reported with it.
    const int own = 500;
    // Read a case against the border 1 2 3 6 9 8 7 4. With edge 77 on {1, 2, 3}, the steps 1-2 and
    // 2-3 go to 77, and the rest, 3 6 9 8 7 4 1, to 500. Runs follow the loop even if the edge was
    // given backwards, and a change of id cuts without a hard node. If node 1 is no cut, the chain
    // is turned to start at one.
    const std::vector<RunCase> cases = {
        {"no edges, no hard nodes: one closed run", {}, {}, {1, 2, 3, 6, 9, 8, 7, 4, 1},
         {own, 1, 2, 3, 6, 9, 8, 7, 4, 1, -1}},
        {"along an edge between vertex nodes", {{77, {1, 2, 3}}}, {1, 3}, {1, 2, 3, 6, 9, 8, 7, 4, 1},
         {77, 1, 2, 3, -1, own, 3, 6, 9, 8, 7, 4, 1, -1}},
        {"edge given against the loop", {{77, {3, 2, 1}}}, {1, 3}, {1, 2, 3, 6, 9, 8, 7, 4, 1},
         {77, 1, 2, 3, -1, own, 3, 6, 9, 8, 7, 4, 1, -1}},
        {"a hard node inside the mesh run", {{77, {1, 2, 3}}}, {1, 3, 9}, {1, 2, 3, 6, 9, 8, 7, 4, 1},
         {77, 1, 2, 3, -1, own, 3, 6, 9, -1, own, 9, 8, 7, 4, 1, -1}},
        {"chain turned to start at a run", {{88, {3, 6, 9}}}, {3, 9}, {3, 6, 9, 8, 7, 4, 1, 2, 3},
         {88, 3, 6, 9, -1, own, 9, 8, 7, 4, 1, 2, 3, -1}},
        {"two edges meeting without a hard node", {{77, {1, 2, 3}}, {88, {3, 6, 9}}}, {},
         {1, 2, 3, 6, 9, 8, 7, 4, 1}, {77, 1, 2, 3, -1, 88, 3, 6, 9, -1, own, 9, 8, 7, 4, 1, -1}},
        {"a missing key node ends the edge's stretch", {{77, {1, 2, -1}}}, {}, {1, 2, 3, 6, 9, 8, 7, 4, 1},
         {77, 1, 2, -1, own, 2, 3, 6, 9, 8, 7, 4, 1, -1}},
        {"a face edge off the border changes nothing", {{66, {5, 6}}}, {}, {1, 2, 3, 6, 9, 8, 7, 4, 1},
         {own, 1, 2, 3, 6, 9, 8, 7, 4, 1, -1}},
        {"one hard node: a closed run from it", {}, {9}, {9, 8, 7, 4, 1, 2, 3, 6, 9},
         {own, 9, 8, 7, 4, 1, 2, 3, 6, 9, -1}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new patch for each case, because edge ids, loop ids and hard nodes stay registered
        // with their container.
        Patch patch(gridCells(2, 2));
        ASSERT_EQ(1, patch.container->queryNumGroups());
        // Loop ids exist only after a build, so the patch is built once in the constructor and
        // again once the edges and hard nodes are in.
        const int loopId = patch.group(0)->queryLoopId(0);
        EXPECT_EQ(0, patch.container->addLoopEdge(own, loopId));
        for (const auto& [id, nodes] : c.edges)
            EXPECT_EQ(0, patch.container->addEdge(1, id, static_cast<int>(nodes.size()), nodes.data()));
        if (!c.hard.empty()) {
            EXPECT_EQ(0, patch.container->addHardNodes(static_cast<int>(c.hard.size()), c.hard.data()));
        }
        // Without the flag the second buildGroups would have nothing asked of it, and the new
        // edges and hard nodes would not be cut in.
        patch.polygons->setBuildFlag(true);
        EXPECT_EQ(0, patch.container->buildGroups(16, 0, 0));
        // The loop keeps its id over the build.
        EXPECT_EQ(loopId, patch.group(0)->queryLoopId(0));
        EXPECT_EQ(c.chainAfter, patch.chain(loopId));
        patch.activateAll();
        EXPECT_EQ(c.records, patch.records());
    }
}

TEST(PatchContainer, EverySegmentLiesInExactlyOneRecord)
{
    // Several groups with holes, edges along parts of the borders, hard
    // nodes here and there.
    const int n = 9;
    // Column 4 is missing, which leaves two blocks. Cells (1, 6) and (7, 6) are holes, so there
    // are two groups with two loops each, registered below as 9001 to 9004.
    const PolygonSet s = gridCells(n, n, [](int i, int j) { return i != 4 && !(j == 6 && i % 3 == 1); });
    Patch patch(s);
    int next = 9000;
    for (int loopId : patch.loopIds())
        EXPECT_EQ(0, patch.container->addLoopEdge(++next, loopId));
    // bottom spans the whole width, including the step 5-6 below the missing column. That edge
    // belongs to no polygon, so no run may carry it.
    std::vector<int> bottom, left;
    for (int i = 0; i <= n; ++i)
        bottom.push_back(gridNode(n, i, 0));
    for (int j = n; j >= 0; --j)
        left.push_back(gridNode(n, 0, j));
    EXPECT_EQ(0, patch.container->addEdge(1, 71, static_cast<int>(bottom.size()), bottom.data()));
    EXPECT_EQ(0, patch.container->addEdge(1, 72, static_cast<int>(left.size()), left.data()));
    // In turn: the corner shared by both edges, a corner of the left block's hole, a node on the
    // top of the right block, and one on its side facing the gap.
    const std::vector<int> hard = {gridNode(n, 0, 0), gridNode(n, 2, 6), gridNode(n, 7, 9), gridNode(n, 5, 3)};
    EXPECT_EQ(0, patch.container->addHardNodes(static_cast<int>(hard.size()), hard.data()));
    EXPECT_EQ(0, patch.buildSequence());
    patch.activateAll();
    const std::vector<int> list = patch.records();
    std::multiset<NodePair> seen;
    std::set<NodePair> along71, along72;
    for (size_t i = 0; i + 1 < bottom.size(); ++i)
        along71.insert(undirected(bottom[i], bottom[i + 1]));
    for (size_t i = 0; i + 1 < left.size(); ++i)
        along72.insert(undirected(left[i], left[i + 1]));
    // Reads one record a pass: the id, then nodes up to the -1, which the extra increment steps
    // over.
    for (size_t i = 0; i < list.size();) {
        const int id = list[i++];
        std::vector<int> run;
        while (i < list.size() && list[i] != -1)
            run.push_back(list[i++]);
        ++i;
        ASSERT_GE(run.size(), 2u);
        for (size_t k = 0; k + 1 < run.size(); ++k) {
            const NodePair e = undirected(run[k], run[k + 1]);
            seen.insert(e);
            const bool on71 = along71.count(e) > 0, on72 = along72.count(e) > 0;
            // Tested in both directions: a run under 71 holds only steps of that edge, and such a
            // step is found under no other id.
            EXPECT_EQ(id == 71, on71);
            EXPECT_EQ(id == 72, on72);
        }
        // A hard node never lies inside a run.
        for (size_t k = 1; k + 1 < run.size(); ++k)
            EXPECT_EQ(hard.end(), std::find(hard.begin(), hard.end(), run[k]));
    }
    const std::set<NodePair> border = borderEdges(s);
    EXPECT_EQ(border.size(), seen.size());
    for (const NodePair& e : border)
        EXPECT_EQ(1u, seen.count(e));
}

TEST(PatchContainer, OnlyActiveGroupsGiveRecords)
{
    // Cells 0 and 1 form one group, 3 and 4 the other. Their loops get the ids 601 and 602.
    Patch patch(gridCells(5, 1, [](int i, int) { return i != 2; }));
    ASSERT_EQ(2, patch.container->queryNumGroups());
    int next = 600;
    for (int loopId : patch.loopIds())
        patch.container->addLoopEdge(++next, loopId);
    int ints = -1;
    // With no active group the query succeeds and writes 0 to ints, so nothing to report differs
    // from a failure, which answers below zero.
    EXPECT_EQ(0, patch.container->queryVirtualEdgeInfoSize(&ints));
    EXPECT_EQ(0, ints);
    EXPECT_FALSE(patch.group(0)->isUsable());
    patch.group(1)->activate(1);
    EXPECT_FALSE(patch.group(0)->isUsable());
    EXPECT_TRUE(patch.group(1)->isUsable());
    const std::vector<int> list = patch.records();
    ASSERT_FALSE(list.empty());
    // The list opens with the id of its first record; 602 shows that the inactive first group was
    // skipped.
    EXPECT_EQ(602, list.front());
    patch.group(1)->activate(0);
    EXPECT_FALSE(patch.group(1)->isUsable());
}

TEST(PatchContainer, RunWithoutAnIdFailsTheRecordList)
{
    Patch patch(gridCells(2, 2));
    patch.activateAll();
    int ints = -1;
    // The loop was given no id and no edge covers it, so its run has nothing to be reported under.
    // The query fails as a whole and leaves ints untouched.
    EXPECT_LT(patch.container->queryVirtualEdgeInfoSize(&ints), 0);
    EXPECT_EQ(-1, ints);
    std::vector<int> buffer(64, 0);
    EXPECT_LT(patch.container->getVirtualEdgeInfo(1, 11, buffer.data()), 0);
    // With the loop's id: counts must be those announced.
    patch.container->addLoopEdge(500, patch.group(0)->queryLoopId(0));
    // Registering the id is enough, with no new build: 1 id + 9 chain nodes + 1 end mark = 11.
    ASSERT_EQ(1, patch.container->queryVirtualEdgeInfoSize(&ints));
    EXPECT_EQ(11, ints);
    // The buffer has 64 places, so these two refusals come from the counts differing from the
    // announced ones, not from lack of room.
    EXPECT_LT(patch.container->getVirtualEdgeInfo(2, 11, buffer.data()), 0);
    EXPECT_LT(patch.container->getVirtualEdgeInfo(1, 10, buffer.data()), 0);
    EXPECT_LT(patch.container->getVirtualEdgeInfo(1, 11, nullptr), 0);
    EXPECT_EQ(1, patch.container->getVirtualEdgeInfo(1, 11, buffer.data()));
}

TEST(PatchContainer, BadInputIsRefusedAndBuildsNothing)
{
    // The valid parts describe the triangles 1 2 3 and 1 3 4. Each case swaps in one bad argument:
    // two shortens the first polygon to two nodes, repeated gives it node 2 twice.
    const int labels[2] = {1, 2};
    const int counts[2] = {3, 3};
    const int ids[6] = {1, 2, 3, 1, 3, 4};
    const int two[2] = {2, 3};
    const int repeated[6] = {1, 2, 2, 1, 3, 4};
    struct InputCase {
        std::string name;
        std::function<int(IPolyContainerPolygons*)> add;
        // -1 stands for unusable arguments or counts, -2 for node ids that do not make a polygon.
        int code;
    };
    const std::vector<InputCase> cases = {
        {"negative count", [&](IPolyContainerPolygons* p) { return p->addPolygons(-1, labels, counts, ids); }, -1},
        {"missing labels", [&](IPolyContainerPolygons* p) { return p->addPolygons(2, nullptr, counts, ids); }, -1},
        {"missing node ids", [&](IPolyContainerPolygons* p) { return p->addPolygons(2, labels, counts, nullptr); },
         -1},
        {"a polygon of two nodes", [&](IPolyContainerPolygons* p) { return p->addPolygons(2, labels, two, ids); },
         -1},
        {"a node twice in a polygon",
         [&](IPolyContainerPolygons* p) { return p->addPolygons(2, labels, counts, repeated); }, -2},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        Patch patch(PolygonSet{}, false);
        EXPECT_EQ(c.code, c.add(patch.polygons));
        // A refused add carries through: every later step answers -1 as well, and group() returns
        // null, so callers have to check it.
        EXPECT_EQ(-1, patch.polygons->prepare());
        EXPECT_EQ(-1, patch.polygons->finish());
        EXPECT_EQ(-1, patch.container->prepare());
        EXPECT_EQ(-1, patch.container->buildGroups(16, 0, 0));
        EXPECT_EQ(0, patch.container->queryNumGroups());
        EXPECT_EQ(nullptr, patch.group(0));
        EXPECT_EQ(-1, patch.polygons->queryNumLoopNodes(1, true));
        EXPECT_EQ(-1, patch.polygons->queryPolygonLabel(0));
    }
    // Nothing given: no groups, no records.
    Patch empty(PolygonSet{});
    EXPECT_EQ(0, empty.container->queryNumGroups());
    int ints = -1;
    EXPECT_EQ(0, empty.container->queryVirtualEdgeInfoSize(&ints));
    EXPECT_EQ(0, ints);
}

TEST(PatchContainer, EdgeLoopAndQueryArgumentsAreChecked)
{
    Patch patch(gridCells(2, 2));
    // The patch has a single loop, so loopId + 1 below is an id that no loop has.
    const int loopId = patch.group(0)->queryLoopId(0);
    const int chain[3] = {1, 2, 3};
    EXPECT_EQ(-1, patch.container->addEdge(2, 70, 3, chain));
    // A chain of one node has no segment and is refused.
    EXPECT_EQ(-1, patch.container->addEdge(1, 70, 1, chain));
    EXPECT_EQ(-1, patch.container->addEdge(1, 70, 3, nullptr));
    EXPECT_EQ(0, patch.container->addEdge(1, 70, 3, chain));
    // Edges and loops share one set of ids. 70 is taken by the edge, so using it again for an edge
    // or a loop gives -2; the same happens further down with 501, taken by the loop.
    EXPECT_EQ(-2, patch.container->addEdge(1, 70, 3, chain));
    EXPECT_EQ(-2, patch.container->addLoopEdge(70, loopId));
    EXPECT_EQ(-1, patch.container->addLoopEdge(501, loopId + 1));
    EXPECT_EQ(-1, patch.container->addLoopEdge(501, 0));
    EXPECT_EQ(0, patch.container->addLoopEdge(501, loopId));
    // The id 502 is free, but the loop already has one and does not take a second.
    EXPECT_EQ(-1, patch.container->addLoopEdge(502, loopId));
    EXPECT_EQ(-2, patch.container->addEdge(1, 501, 3, chain));
    EXPECT_EQ(-1, patch.container->addHardNodes(-1, chain));
    EXPECT_EQ(-1, patch.container->addHardNodes(2, nullptr));
    // A null pointer is accepted when the count is 0, unlike the count of 2 above.
    EXPECT_EQ(0, patch.container->addHardNodes(0, nullptr));

    std::vector<int> out(9, 0);
    // The count has to match exactly: the closed chain is 8 border nodes plus the repeated start,
    // so 8 is refused and 9 accepted.
    EXPECT_EQ(-1, patch.polygons->getLoopNodes(loopId, 8, true, out.data()));
    EXPECT_EQ(-1, patch.polygons->getLoopNodes(loopId, 9, true, nullptr));
    EXPECT_EQ(-1, patch.polygons->getLoopNodes(loopId + 1, 9, true, out.data()));
    EXPECT_EQ(9, patch.polygons->getLoopNodes(loopId, 9, true, out.data()));
    IPolyContainerGroup* group = patch.group(0);
    EXPECT_EQ(-1, group->queryLoopId(1));
    EXPECT_EQ(-1, group->queryLoopId(-1));
    // Positions 0 to 3 give the four cells; 4 and -1 lie outside and give -1.
    EXPECT_EQ(0, group->queryFirstPolygon(0));
    EXPECT_EQ(3, group->queryFirstPolygon(3));
    EXPECT_EQ(-1, group->queryFirstPolygon(4));
    EXPECT_EQ(-1, group->queryFirstPolygon(-1));
    EXPECT_EQ(nullptr, patch.group(1));
    EXPECT_EQ(nullptr, patch.group(-1));
}

TEST(PatchContainer, RebuildKeepsGroupsAndLoopIdsUntilPolygonsChange)
{
    // Cells 0 and 2 of a strip with nodes 1 to 4 below and 5 to 8 above. They share no node, so
    // they form two groups.
    Patch patch(gridCells(3, 1, [](int i, int) { return i != 1; }));
    ASSERT_EQ(2, patch.container->queryNumGroups());
    IPolyContainerGroup* second = patch.group(1);
    const int loopId = second->queryLoopId(0);
    second->activate(1);
    // Node 4 is the lower right corner of the second group.
    const int hard[1] = {4};
    patch.container->addHardNodes(1, hard);
    EXPECT_EQ(0, patch.buildSequence());
    // Compares pointers: the group object itself outlives the rebuild, along with its loop id and
    // active state.
    EXPECT_EQ(second, patch.group(1));
    EXPECT_EQ(loopId, second->queryLoopId(0));
    EXPECT_TRUE(second->isUsable());
    // A build with nothing new asked is no work.
    EXPECT_EQ(0, patch.container->buildGroups(16, 0, 0));
    // The middle cell joins the two groups into one.
    const PolygonSet middle = gridCells(3, 1, [](int i, int) { return i == 1; });
    // The middle cell {2, 3, 7, 6} shares edge 2-6 with the first cell and 3-7 with the last. From
    // here on the test fetches the group anew and no longer uses second.
    EXPECT_EQ(0, patch.polygons->addPolygons(1, middle.labels.data(), middle.counts.data(), middle.ids.data()));
    EXPECT_EQ(0, patch.buildSequence());
    EXPECT_EQ(1, patch.container->queryNumGroups());
    EXPECT_EQ(1, patch.group(0)->queryNumLoops());
    // Added last, the middle cell has polygon index 2 although it lies between the others.
    EXPECT_EQ(2, patch.group(0)->queryFirstPolygon(2));
}

TEST(PatchContainer, AccessWithoutPatchContainersAnswersNone)
{
    // Overrides only two functions; the calls below reach the defaults of the interface, which
    // answer null.
    struct FlatteningOnly : IAbsPolyContainerAccess {
        IAbsPolyContainer* createContainer(int, int, int, const int*, const int*, const double*, int) override
        {
            return nullptr;
        }
        void* getFaceHandle(IAbsPolyContainer*, int, int) override { return nullptr; }
    };
    FlatteningOnly bare;
    // The reference to the base is needed: the override of createContainer hides the overload
    // without arguments, so bare.createContainer() would not compile.
    IAbsPolyContainerAccess& access = bare;
    EXPECT_EQ(nullptr, access.createContainer());
    EXPECT_EQ(nullptr, access.getGroup(nullptr, 0, 0));
    EXPECT_EQ(nullptr, access.getPolygons(nullptr));
    // The full access also answers a null container with null.
    EigenPolyContainerAccess eigen;
    EXPECT_EQ(nullptr, eigen.getGroup(nullptr, 0, 0));
    EXPECT_EQ(nullptr, eigen.getPolygons(nullptr));
}

TEST(PatchContainer, PolygonUnderATakenLabelIsLeftOut)
{
    PolygonSet s = gridCells(2, 2);
    // The first cell again, in the same call and in a later one.
    s.add(1000, {1, 2, 5, 4});
    Patch patch(s);
    // Five polygons were given and the call still returned 0, yet index 4 has no label: the one
    // under the taken label was dropped without an error.
    EXPECT_EQ(-1, patch.polygons->queryPolygonLabel(4));
    const PolygonSet again = gridCells(2, 2, [](int i, int j) { return i == 0 && j == 0; });
    EXPECT_EQ(0, patch.polygons->addPolygons(1, again.labels.data(), again.counts.data(), again.ids.data()));
    EXPECT_EQ(0, patch.buildSequence());
    EXPECT_EQ(-1, patch.polygons->queryPolygonLabel(4));
    ASSERT_EQ(1, patch.container->queryNumGroups());
    EXPECT_EQ(1, patch.group(0)->queryNumLoops());
    // Had the copy been kept, edges 1-2 and 1-4 would have two polygons and drop out of the
    // border. The unchanged chain shows that it has no effect.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 6, 9, 8, 7, 4, 1}), patch.chain(patch.group(0)->queryLoopId(0)));
}

TEST(PatchContainer, EdgeOfThreePolygonsLeavesABorderThatCannotClose)
{
    // Three triangles on one edge: each end of it has three border edges,
    // which no set of closed loops can take; the build fails and leaves
    // no groups rather than open loops.
    PolygonSet s;
    // The shared edge 1-2 has three uses and so is no border edge. Node 1 keeps the border edges
    // to 3, 4 and 5; a closed loop takes two at each pass, so an odd number cannot be used up.
    s.add(1, {1, 2, 3});
    s.add(2, {2, 1, 4});
    s.add(3, {1, 2, 5});
    // Not built in the constructor, which would drop the code checked next.
    Patch patch(s, false);
    EXPECT_EQ(-3, patch.buildSequence());
    EXPECT_EQ(0, patch.container->queryNumGroups());
    EXPECT_EQ(nullptr, patch.group(0));
    int ints = -1;
    // A failed build makes the size query fail, whereas a patch without polygons answers 0.
    EXPECT_LT(patch.container->queryVirtualEdgeInfoSize(&ints), 0);
}
