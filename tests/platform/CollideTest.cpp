// Collision queries: meeting pairs, pairs within the padding, goals and
// paddings, degenerate triangles, scales, and a large flat mesh.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CaeFem_Collide.h"

namespace Collide = TYX::CaeFem::Collide;

namespace {

// The list must hold nine numbers, x, y and z for each corner in turn; the iterator advances
// without checking for the end.
Collide::Triangle collideTri(unsigned id, std::initializer_list<double> c)
{
    Collide::Triangle t;
    t.id = id;
    auto it = c.begin();
    for (int k = 0; k < 3; ++k)
        for (int a = 0; a < 3; ++a)
            t.corners[k][a] = *it++;
    return t;
}

// Takes the triangle by value, so the caller's copy keeps its size. Scaling is about the origin
// and leaves the id alone, which lets results at different scales be compared by id.
Collide::Triangle collideScaled(Collide::Triangle t, double scale)
{
    for (auto& corner : t.corners)
        for (double& v : corner)
            v *= scale;
    return t;
}

// Runs a list against itself by handing one model to both sides of the manager. The clearance is
// stored with the model while the distance goes to the query; the padding decides which of the two
// widens the search. The pairs come back by value, so they outlive the local model and manager.
std::vector<Collide::CollisionPair> collideSelf(const std::vector<Collide::Triangle>& tris, double clearance,
                                                Collide::Goal goal = Collide::Goal::Contacts,
                                                Collide::Padding padding = Collide::Padding::ModelClearance,
                                                double distance = 0.0)
{
    // Declared before the manager, so it is destroyed after the manager that was built on it.
    auto model = Collide::Manager::CreateModel(tris, clearance, goal, padding);
    Collide::Manager manager(*model, *model);
    manager.PerformCollide(goal, distance);
    return manager.GetCollisions();
}

}  // namespace

// Pairs of two triangles: the base triangle in z = 0 and a second one placed
// to cross it, touch it, pass close by or stay far, at several scales.
TEST(CollideTest, PairOfTrianglesAcrossScales)
{
    struct Case {
        const char* name;
        Collide::Triangle second;
        // Given for scale 1; the loop multiplies it by the same factor as the corners, so the
        // expected answer holds at every scale.
        double clearance;
        int pairs;
        bool intersect;
    };
    const Collide::Triangle base = collideTri(1, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    // The crossing triangle has an edge that pierces z = 0 at (0.2, 0.2), inside the base because
    // 0.2 + 0.2 < 1. The folded one lies flat on the base, so overlap within one plane counts as
    // intersecting too. The corner at (0.501, 0.501) is 0.002 / sqrt(2), about 0.0014, from the
    // base's slanted edge, well within 1e-2.
    const Case cases[] = {
        {"crossing", collideTri(2, {0.2, 0.2, -1, 0.2, 0.2, 1, 0.3, 0.3, 1}), 0.0, 1, true},
        {"shared vertex", collideTri(2, {0, 0, 0, -1, 0, 0.5, 0, -1, 0.5}), 0.0, 1, true},
        {"shared edge folded", collideTri(2, {0, 0, 0, 1, 0, 0, 0.2, 0.2, 0}), 0.0, 1, true},
        {"parallel within clearance", collideTri(2, {0, 0, 1e-3, 1, 0, 1e-3, 0, 1, 1e-3}), 2e-3, 1, false},
        {"parallel beyond clearance", collideTri(2, {0, 0, 1e-3, 1, 0, 1e-3, 0, 1, 1e-3}), 0.5e-3, 0, false},
        {"corner near an edge", collideTri(2, {0.501, 0.501, 0, 1.5, 1.5, 0.5, 1.5, 1.5, -0.5}), 1e-2, 1, false},
        {"far apart", collideTri(2, {5, 5, 5, 6, 5, 5, 5, 6, 5}), 0.1, 0, false},
    };
    // At 1e-4 the parallel gap of 1e-3 shrinks to 1e-7 and at 1e4 it grows to 10, so a fixed
    // absolute tolerance in the query would break one end or the other.
    for (const double scale : {1e-4, 1.0, 1e4}) {
        for (const Case& c : cases) {
            const auto pairs = collideSelf({collideScaled(base, scale), collideScaled(c.second, scale)},
                                           c.clearance * scale);
            // Fatal on a mismatch, because pairs[0] is read next. A count of 1 also rules out a
            // triangle paired with itself and the same pair reported again in reverse.
            ASSERT_EQ(c.pairs, static_cast<int>(pairs.size())) << c.name << " at scale " << scale;
            if (c.pairs == 1) {
                EXPECT_EQ(1u, pairs[0].id1) << c.name;
                EXPECT_EQ(2u, pairs[0].id2) << c.name;
                EXPECT_EQ(c.intersect, pairs[0].intersect) << c.name << " at scale " << scale;
            }
        }
    }
}

// The goal and the padding decide whether a near pair counts.
TEST(CollideTest, GoalAndPaddingSelectNearPairs)
{
    // Two parallel triangles 0.01 apart that never touch, so each expected count below depends
    // only on which padding applies and whether it exceeds 0.01.
    const std::vector<Collide::Triangle> tris = {collideTri(7, {0, 0, 0, 1, 0, 0, 0, 1, 0}),
                                                 collideTri(9, {0, 0, 0.01, 1, 0, 0.01, 0, 1, 0.01})};
    struct Case {
        Collide::Goal goal;
        Collide::Padding padding;
        double clearance;
        double distance;
        int pairs;
    };
    // The clearance of 0.02 covers the gap, but Intersections ignores near pairs and None ignores
    // the clearance. With CollideDistance only the query's distance matters: 0.02 finds the pair,
    // while 0.005 misses it although the clearance is 0.02. A NaN or negative clearance yields no
    // near pair.
    const Case cases[] = {
        {Collide::Goal::Contacts, Collide::Padding::ModelClearance, 0.02, 0.0, 1},
        {Collide::Goal::Intersections, Collide::Padding::ModelClearance, 0.02, 0.0, 0},
        {Collide::Goal::Contacts, Collide::Padding::None, 0.02, 0.0, 0},
        {Collide::Goal::Contacts, Collide::Padding::CollideDistance, 0.0, 0.02, 1},
        {Collide::Goal::Contacts, Collide::Padding::CollideDistance, 0.02, 0.005, 0},
        {Collide::Goal::Contacts, Collide::Padding::ModelClearance, std::numeric_limits<double>::quiet_NaN(), 0.0, 0},
        {Collide::Goal::Contacts, Collide::Padding::ModelClearance, -1.0, 0.0, 0},
    };
    for (const Case& c : cases) {
        const auto pairs = collideSelf(tris, c.clearance, c.goal, c.padding, c.distance);
        EXPECT_EQ(c.pairs, static_cast<int>(pairs.size()))
            << "goal " << static_cast<int>(c.goal) << " padding " << static_cast<int>(c.padding);
        for (const auto& p : pairs) {
            EXPECT_FALSE(p.intersect);
        }
    }
}

// Collinear and point-like triangles are placed as segments and points;
// corners that are not finite leave the triangle out.
TEST(CollideTest, DegenerateAndNonFiniteTriangles)
{
    const Collide::Triangle base = collideTri(1, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Collide::Triangle other;
        double clearance;
        int pairs;
        bool intersect;
    };
    // The needles are collinear corners along the line x = y = 0.2. The first runs from z = -1 to
    // 1 and pierces the base, the second starts at 0.5 and stays clear, and the third comes within
    // 0.01 against a clearance of 0.02. The NaN row has a generous clearance of 1.0, so its zero
    // comes from the bad corner and not from distance.
    const Case cases[] = {
        {"needle through", collideTri(2, {0.2, 0.2, -1, 0.2, 0.2, 0, 0.2, 0.2, 1}), 0.0, 1, true},
        {"needle above", collideTri(2, {0.2, 0.2, 0.5, 0.2, 0.2, 1, 0.2, 0.2, 0.75}), 0.0, 0, false},
        {"needle near", collideTri(2, {0.2, 0.2, 0.01, 0.2, 0.2, 1, 0.2, 0.2, 0.5}), 0.02, 1, false},
        {"point on", collideTri(2, {0.2, 0.2, 0, 0.2, 0.2, 0, 0.2, 0.2, 0}), 0.0, 1, true},
        {"point near", collideTri(2, {0.2, 0.2, 0.01, 0.2, 0.2, 0.01, 0.2, 0.2, 0.01}), 0.02, 1, false},
        {"not finite", collideTri(2, {0.2, 0.2, nan, 0.2, 0.2, 1, 0.3, 0.3, 1}), 1.0, 0, false},
    };
    for (const Case& c : cases) {
        const auto pairs = collideSelf({base, c.other}, c.clearance);
        ASSERT_EQ(c.pairs, static_cast<int>(pairs.size())) << c.name;
        if (c.pairs == 1) {
            EXPECT_EQ(c.intersect, pairs[0].intersect) << c.name;
        }
    }
    // Index 5 must stay the "not finite" row. The count of 1 shows that the triangle is already
    // dropped when the model is built, not merely skipped by the query.
    auto model = Collide::Manager::CreateModel({base, cases[5].other}, 0.0, Collide::Goal::Contacts,
                                               Collide::Padding::None);
    EXPECT_EQ(1u, model->GetNumTriangles());
}

// Two models: every pair names a triangle of the first model, then one of
// the second; FirstContact stops at one pair.
TEST(CollideTest, TwoModelsAndFirstContact)
{
    // Triangle 20 pierces 10 at (0.2, 0.2, 0), and 21 pierces 11 at (5.2, 0.2, 0). Triangle 22
    // meets nothing, so two of the six combinations remain.
    const std::vector<Collide::Triangle> first = {collideTri(10, {0, 0, 0, 1, 0, 0, 0, 1, 0}),
                                                  collideTri(11, {5, 0, 0, 6, 0, 0, 5, 1, 0})};
    const std::vector<Collide::Triangle> second = {collideTri(20, {0.2, 0.2, -1, 0.2, 0.2, 1, 0.3, 0.3, 1}),
                                                   collideTri(21, {5.2, 0.2, -1, 5.2, 0.2, 1, 5.3, 0.3, 1}),
                                                   collideTri(22, {9, 9, 9, 10, 9, 9, 9, 10, 9})};
    auto a = Collide::Manager::CreateModel(first, 0.0, Collide::Goal::Contacts, Collide::Padding::ModelClearance);
    auto b = Collide::Manager::CreateModel(second, 0.0, Collide::Goal::Contacts, Collide::Padding::ModelClearance);
    Collide::Manager manager(*a, *b);
    // PerformCollide returns the number of pairs; the fatal check protects the reads of pairs[0]
    // and pairs[1].
    ASSERT_EQ(2u, manager.PerformCollide(Collide::Goal::Contacts, 0.0));
    const auto& pairs = manager.GetCollisions();
    EXPECT_EQ(10u, pairs[0].id1);
    EXPECT_EQ(20u, pairs[0].id2);
    EXPECT_EQ(11u, pairs[1].id1);
    EXPECT_EQ(21u, pairs[1].id2);
    // Reuses the same manager: a count of 1 rather than 3 shows that a new query replaces the
    // earlier pairs instead of adding to them.
    EXPECT_EQ(1u, manager.PerformCollide(Collide::Goal::FirstContact, 0.0));
    EXPECT_EQ(10u, manager.GetCollisions()[0].id1);
}

// A flat grid of 2 x 150 x 150 triangles against itself: exactly the pairs
// that share a vertex meet, nothing else is near, and it takes well under a
// second (no pass over all pairs).
TEST(CollideTest, LargeFlatGridFindsOnlyNeighbours)
{
    const int n = 150;
    std::vector<Collide::Triangle> tris;
    std::vector<std::vector<int>> cornerIds;
    // Numbers the nodes row by row with n + 1 = 151 to a row, so node(2, 1) is 153.
    auto node = [n](int i, int j) { return i + (n + 1) * j; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = i, y = j;
            // The id is the list's size before the push, hence the triangle's own index. cornerIds
            // must grow in step, since the expected pairs are built from its indices and compared
            // with these ids.
            tris.push_back(collideTri(static_cast<unsigned>(tris.size()), {x, y, 0, x + 1, y, 0, x + 1, y + 1, 0}));
            cornerIds.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1)});
            tris.push_back(collideTri(static_cast<unsigned>(tris.size()), {x, y, 0, x + 1, y + 1, 0, x, y + 1, 0}));
            cornerIds.push_back({node(i, j), node(i + 1, j + 1), node(i, j + 1)});
        }
    std::map<int, std::vector<unsigned>> facesOfNode;
    for (unsigned f = 0; f < cornerIds.size(); ++f)
        for (int v : cornerIds[f])
            facesOfNode[v].push_back(f);
    // Two triangles with a common edge meet at two nodes, as 0 and 1 do at both ends of their
    // diagonal; the set keeps such a pair once. Taking only a < b leaves out self pairs and
    // mirrored ones.
    std::set<std::pair<unsigned, unsigned>> sharing;
    for (const auto& [v, faces] : facesOfNode)
        for (unsigned a : faces)
            for (unsigned b : faces)
                if (a < b)
                    sharing.emplace(a, b);

    const auto start = std::chrono::steady_clock::now();
    // The clearance is far below the grid spacing of 1, so it brings in no pair without a shared
    // vertex. The time measured includes building the model.
    const auto pairs = collideSelf(tris, 1e-3);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // 45,000 triangles; a pass over all pairs would take minutes.  A
    // sanitizer build runs several times slower.
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(seconds, 120.0);
#else
    EXPECT_LT(seconds, 10.0);
#endif
    ASSERT_EQ(sharing.size(), pairs.size());
    for (const auto& p : pairs) {
        EXPECT_TRUE(p.intersect);
        // The order of ids within a pair is not relied on here, so both are sorted to match the a
        // < b form of the set. Together with the equal counts, this makes the two sets agree as
        // long as no pair is reported twice.
        EXPECT_EQ(1u, sharing.count({std::min(p.id1, p.id2), std::max(p.id1, p.id2)}));
    }
}
