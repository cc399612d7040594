// Interval counts of a face's hole loops that carry a host interval count:
// which loops get one, the size taken, and the rounding of length / size.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CMeshSurface.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "MeshLoopAdapter.h"

namespace {

// A loop that answers from its fields and records the totals it is given.
struct HostLoop : qorhost::MeshLoopAdapter {
    // The defaults describe a loop that qualifies: host intervals present, count 4, and length 2.5
    // over size 1.0, which gives a total of 2. A test changes just the field it is about.
    bool outer = false;
    bool hostIntervals = true;
    int intervals = 4;
    double hostValue = 1.0;
    double hostSize = 1.0;
    bool kindB = false;
    int kindBValue = 4;
    double length = 2.5;
    std::vector<int> totals;

    bool isOuterLoop() override { return outer; }
    bool hasEdgeWithHostIntervals() override { return hostIntervals; }
    int queryHostIntervals() override { return intervals; }
    // The flag is cleared whenever a pointer is passed, so no case here covers a raised flag.
    double queryLoopHostValue(bool* flag) override
    {
        if (flag)
            *flag = false;
        return hostValue;
    }
    bool hasHostFlaggedEdgeA() override { return false; }
    // The value is written only when kindB is set; otherwise the caller's variable keeps what it
    // held.
    bool hasHostFlaggedEdgeB(int* value) override
    {
        if (kindB && value)
            *value = kindBValue;
        return kindB;
    }
    double queryHostSize() override { return hostSize; }
    double queryLength() override { return length; }
    // The total arrives by pointer and is copied at once, so the record does not depend on the
    // caller's variable afterwards. An empty totals means the loop was never given a count. The
    // two argument checks run on every call, whichever test made it.
    void distributeIntervals(int resetCounts, int applyMode, int* total) override
    {
        EXPECT_EQ(resetCounts, 0);
        EXPECT_EQ(applyMode, 0);
        totals.push_back(*total);
    }
};

// A family over such loops, the outer loop first; it owns them.
struct HostLoopFamily : IMeshLoopFamily {
    std::vector<HostLoop*> loops;
    ~HostLoopFamily() override
    {
        for (HostLoop* loop : loops)
            delete loop;
    }
    HostLoop* add()
    {
        loops.push_back(new HostLoop());
        return loops.back();
    }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    // The caller's array needs room for queryNumLoops() pointers; the loops stay owned by the
    // family.
    int getLoops(IMeshLoop** out) override
    {
        for (size_t i = 0; i < loops.size(); ++i)
            out[i] = loops[i];
        return static_cast<int>(loops.size());
    }
    IMeshFace* queryFace() override { return nullptr; }
    void setFace(IMeshFace*) override {}
    // This goes by position while isOuterLoop() goes by the field, so a test with an outer loop
    // adds it first and also sets its outer flag.
    IMeshLoop* queryOuterLoop() override { return loops.empty() ? nullptr : loops.front(); }
    int ensureFaceOuterLoops(IMeshFace*, int, int) override { return 0; }
    int queryNumLoopNodes() override { return 0; }
    int getLoopNodes(INode**) override { return 0; }
};

// A face without host whose first family is the given one.
struct LoopFace : CMeshSurface {
    LoopFace() : CMeshSurface(7, nullptr, nullptr, nullptr) {}
    // The family is created on the first call and reused after that. The cast holds only as long
    // as nothing else puts a family of another type at the front.
    HostLoopFamily* family()
    {
        if (m_zLoopFamilies.empty())
            m_zLoopFamilies.push_back(new HostLoopFamily());
        return static_cast<HostLoopFamily*>(m_zLoopFamilies.front());
    }
};

class LayerLoopIntervalsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The meshing mode lives in the factory singleton, and the table test ends in mode 0.
        // Deleting the instance keeps that from reaching the next test, which sets no mode itself.
        qorMeshToolFactory::deleteInstance();
        qorOptionCache::resetAll();
        qorRunState::resetAll();
    }
};

// One outer loop and one hole; the hole's answers vary.  The face's element
// size is 2.0.
TEST_F(LayerLoopIntervalsTest, HoleGetsLengthOverSizeRoundedAboveOneHalf)
{
    struct Case {
        const char* name;
        int mode;
        bool hostIntervals;
        int intervals;
        double hostValue;
        double hostSize;
        bool kindB;
        int kindBValue;
        double length;
        // Expected totals in call order; an empty list means the hole must not be given a count.
        std::vector<int> totals;
    };
    const double root3 = std::sqrt(3.0);
    // An exact half rounds down: 2.5 gives 2, while 2.51 gives 3. With a face size of 2.0, length
    // 5.1 is 2.55 sizes and gives 3; with the host size 1.0 it is 5.1 sizes and gives 5, so the
    // two sources cannot be confused.
    const Case cases[] = {
        {"2.5 sizes", 3, true, 4, 1.0, 1.0, false, 4, 2.5, {2}},
        {"2.51 sizes", 3, true, 4, 1.0, 1.0, false, 4, 2.51, {3}},
        {"3.2 sizes", 3, true, 4, 1.0, 1.0, false, 4, 3.2, {3}},
        {"no host interval edge", 3, false, 4, 1.0, 1.0, false, 4, 2.5, {}},
        {"host count 0", 3, true, 0, 1.0, 1.0, false, 4, 2.5, {}},
        {"host value 0", 3, true, 4, 0.0, 1.0, false, 4, 2.5, {}},
        {"no size", 3, true, 4, 1.0, 0.0, false, 4, 2.5, {}},
        {"kind-B edge of kind 4 takes the face size", 3, true, 4, 1.0, 0.0, true, 4, 5.1, {3}},
        {"kind-B edge of another kind", 3, true, 4, 1.0, 0.0, true, 3, 5.1, {}},
        {"kind-B edge keeps a host size", 3, true, 4, 1.0, 1.0, true, 4, 5.1, {5}},
        // Mode 0 without a size: (h / k) sqrt(3) / 2 = sqrt(3) for h 8, k 4.
        {"mode 0 from host value", 0, true, 4, 8.0, 0.0, false, 4, 2.6 * root3, {3}},
        {"mode 0 with a size", 0, true, 4, 8.0, 1.0, false, 4, 2.5, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each row, since the factory outlives the face and would otherwise carry over the
        // previous row's mode.
        qorMeshToolFactory::getInstance()->setMeshingMode(c.mode);
        LoopFace face;
        face.setElementSize(2.0);
        HostLoop* outer = face.family()->add();
        outer->outer = true;
        HostLoop* hole = face.family()->add();
        hole->hostIntervals = c.hostIntervals;
        hole->intervals = c.intervals;
        hole->hostValue = c.hostValue;
        hole->hostSize = c.hostSize;
        hole->kindB = c.kindB;
        hole->kindBValue = c.kindBValue;
        hole->length = c.length;
        face.setLayerLoopIntervals();
        // Comparing the whole list also catches a second call with the same total.
        EXPECT_EQ(hole->totals, c.totals);
        // Apart from its outer flag this loop keeps the qualifying defaults, so a count here would
        // mean the outer loop was treated as a hole.
        EXPECT_TRUE(outer->totals.empty());
    }
}

TEST_F(LayerLoopIntervalsTest, WallFacesAndSingleLoopsAreLeftAlone)
{
    {
        LoopFace face;
        face.setElementSize(2.0);
        // The outer flag stays false, so isOuterLoop() is not what spares this loop.
        HostLoop* only = face.family()->add();
        face.setLayerLoopIntervals();
        EXPECT_TRUE(only->totals.empty());
    }
    {
        LoopFace face;
        face.setElementSize(2.0);
        face.family()->add()->outer = true;
        HostLoop* hole = face.family()->add();
        // The hole has the same defaults as the first hole of the next block, which does get 2, so
        // the wall mark alone makes the difference.
        face.setWallFace();
        face.setLayerLoopIntervals();
        EXPECT_TRUE(hole->totals.empty());
    }
    {
        // Every hole of the first family is handled.
        LoopFace face;
        face.setElementSize(2.0);
        face.family()->add()->outer = true;
        HostLoop* first = face.family()->add();
        HostLoop* second = face.family()->add();
        // Different lengths give different totals, 2.5 to 2 and 4.0 to 4, which shows that each
        // hole is measured by its own length.
        second->length = 4.0;
        face.setLayerLoopIntervals();
        EXPECT_EQ(first->totals, std::vector<int>{2});
        EXPECT_EQ(second->totals, std::vector<int>{4});
    }
}

}  // namespace
