// The tetra layer's crossing-triangle check against TetGen's own detection
// run, on good skins and on skins that cross, touch or fold.
#include <gtest/gtest.h>

#include <set>

#include "TetraDriverFixtures.h"
#include "qorTetraTetGen.h"

namespace {

using tetfix::Skin;

std::set<int> layerCrossing(const Skin& s)
{
    qorTetGenInput in;
    in.pointCount = s.nodeCount();
    in.points = s.xyz.data();
    in.triangleCount = s.triangleCount();
    in.triangles = s.triangles.data();
    std::vector<std::pair<int, int>> pairs;
    qorTetGenFindCrossingTriangles(in, pairs);
    std::set<int> out;
    for (auto [a, b] : pairs) {
        out.insert(a);
        out.insert(b);
    }
    return out;
}

std::set<int> tetgenCrossing(const Skin& s)
{
    qorTetGenInput in;
    in.pointCount = s.nodeCount();
    in.points = s.xyz.data();
    in.triangleCount = s.triangleCount();
    in.triangles = s.triangles.data();
    std::vector<std::array<int, 3>> faces;
    EXPECT_EQ(qorTetGenDetectIntersections(in, faces), 0);
    std::set<std::array<int, 3>> wanted;
    for (auto f : faces) {
        std::sort(f.begin(), f.end());
        wanted.insert(f);
    }
    std::set<int> out;
    for (int t = 0; t < s.triangleCount(); ++t) {
        std::array<int, 3> key{s.triangles[3 * t], s.triangles[3 * t + 1], s.triangles[3 * t + 2]};
        std::sort(key.begin(), key.end());
        if (wanted.count(key))
            out.insert(t);
    }
    return out;
}

TEST(TetraSkinCheck, AgreesWithTheDetectionRun)
{
    struct Case {
        const char* what;
        Skin skin;
        bool crossing;
    };
    std::vector<Case> cases;
    {
        Skin s;
        tetfix::addBox(s, {0, 0, 0}, {2, 3, 4}, 3);
        cases.push_back({"box", s, false});
    }
    {
        Skin s;
        tetfix::addBox(s, {0, 0, 0}, {10, 10, 6}, 3);
        tetfix::addBox(s, {3, 3, 2}, {7, 7, 4}, 2, true);
        cases.push_back({"nested shells", s, false});
    }
    {
        Skin s;
        tetfix::addBox(s, {0, 0, 0}, {2, 2, 2}, 1);
        tetfix::addBox(s, {1, 1, 1}, {3, 3, 3}, 1);
        cases.push_back({"overlapping boxes", s, true});
    }
    {
        Skin s;
        tetfix::addBox(s, {0, 0, 0}, {2, 2, 2}, 2);
        tetfix::addBox(s, {0.5, 0.5, 1.5}, {1.5, 1.5, 2.5}, 3);
        cases.push_back({"box through a face", s, true});
    }
    {
        // The middle node of the top face pushed out through the bottom.
        Skin s;
        tetfix::addBox(s, {0, 0, 0}, {2, 2, 2}, 2);
        for (int i = 0; i < s.nodeCount(); ++i)
            if (s.xyz[3 * i] == 1.0 && s.xyz[3 * i + 1] == 1.0 && s.xyz[3 * i + 2] == 2.0)
                s.xyz[3 * i + 2] = -1.0;
        cases.push_back({"spike through the bottom", s, true});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::set<int> mine = layerCrossing(c.skin);
        const std::set<int> theirs = tetgenCrossing(c.skin);
        EXPECT_EQ(!mine.empty(), c.crossing);
        EXPECT_EQ(!theirs.empty(), c.crossing);
        // Every triangle TetGen names is named here too.
        for (int t : theirs)
            EXPECT_TRUE(mine.count(t)) << t;
    }
}

TEST(TetraSkinCheck, TouchingAndFoldedTrianglesAreFound)
{
    {
        // Two boxes pressed face to face without sharing nodes.
        Skin s;
        tetfix::addBox(s, {0, 0, 0}, {1, 1, 1}, 1);
        tetfix::addBox(s, {1, 0, 0}, {2, 1, 1}, 1);
        EXPECT_FALSE(layerCrossing(s).empty());
    }
    {
        // A triangle folded flat onto its neighbour across their edge.
        Skin s;
        s.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0.2, 0.2, 0, 5, 5, 5};
        s.triangles = {0, 1, 2, 1, 0, 3};
        EXPECT_EQ(layerCrossing(s), (std::set<int>{0, 1}));
        // Unfolded (the fourth node on the other side): nothing.
        s.xyz[3 * 3 + 1] = -0.2;
        EXPECT_TRUE(layerCrossing(s).empty());
    }
    {
        // Two coplanar triangles sharing a vertex, one inside the other's angle.
        Skin s;
        s.xyz = {0, 0, 0, 2, 0, 0, 0, 2, 0, 1, 0.2, 0, 0.2, 1, 0};
        s.triangles = {0, 1, 2, 0, 3, 4};
        EXPECT_EQ(layerCrossing(s), (std::set<int>{0, 1}));
    }
}

}  // namespace
