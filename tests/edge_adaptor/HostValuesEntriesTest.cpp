// The driver's edge entries, and their flat forms a C host calls, given
// values no mesh can follow or counts beyond the node limit: the answer is
// the code of what went wrong (111 bad input, with a warning on the edge;
// 28 beyond the limit), reported on the edge, and the edge keeps no node.
// Over the reference plate (bottom edge 201 from (0,0,0) to (10,0,0)).
#include <limits>
#include <vector>

#include "EdgeAdaptorFixture.h"

namespace {

constexpr int kBottomHostValuesEntries = 201;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class HostValuesEntries : public EdgeAdaptorTest {
protected:
    void startPlate()
    {
        setFaceSize(1.0);
        start(qorhost::ReferenceGeometry::plateWithCircularHole());
    }
    bool hasWarning(int code, int id) const
    {
        for (const auto& r : host.errorHandler.warnings)
            if (r.code == code && r.entityKind == 3 && r.entityId == id)
                return true;
        return false;
    }
    void expectFailedWith(int code)
    {
        EXPECT_TRUE(hasFatal(code, 3, kBottomHostValuesEntries));
        EXPECT_FALSE(isMeshed(kBottomHostValuesEntries));
        EXPECT_TRUE(edgeNodes(kBottomHostValuesEntries).empty());
    }
};

TEST_F(HostValuesEntries, MeshEdgesAnswersBadInputForASizeThatIsNoNumber)
{
    attributes.edgeMeshControls[kBottomHostValuesEntries] = {5, kNaN};
    startPlate();
    std::vector<int> ids = {kBottomHostValuesEntries};
    EXPECT_EQ(driver->meshEdges(1, ids.data()), 111);
    EXPECT_TRUE(hasWarning(111, kBottomHostValuesEntries));
    expectFailedWith(111);
    EXPECT_EQ(qorMeshEdges(1, ids.data()), 111);
}

TEST_F(HostValuesEntries, MeshEdgesAnswersTwentyEightForACountBeyondTheLimit)
{
    attributes.edgeMeshControls[kBottomHostValuesEntries] = {6, 5e6};
    startPlate();
    std::vector<int> ids = {kBottomHostValuesEntries};
    EXPECT_EQ(qorMeshEdges(1, ids.data()), 28);
    expectFailedWith(28);
}

// The record that once wrote 16 GB before its buffer, through the flat
// entry: tiny sizes keep their limit of 100 intervals; sizes that are not
// numbers answer 111.
TEST_F(HostValuesEntries, DensityEntryWithTinyOrNoNumberSizes)
{
    startPlate();
    QOR_TzEdgeDensityData tiny{3, 1e-9, 1e-9, 0.0, 1.0};
    EXPECT_EQ(qorMeshEdgeDensity(kBottomHostValuesEntries, &tiny), 0);
    EXPECT_EQ(edgeNodes(kBottomHostValuesEntries).size(), 101u);

    DestroyMeshDriver();
    host = qorhost::ReferenceHost();
    SetUp();
    startPlate();
    QOR_TzEdgeDensityData lying{3, kNaN, kNaN, 0.0, 1.0};
    EXPECT_EQ(qorMeshEdgeDensity(kBottomHostValuesEntries, &lying), 111);
    EXPECT_TRUE(hasWarning(111, kBottomHostValuesEntries));
    expectFailedWith(111);
}

TEST_F(HostValuesEntries, SectionsEntryAnswersBadInputForACountThatIsNoNumber)
{
    startPlate();
    QOR_TzEdgeSection s{};
    s.adEnd[0] = 10.0;
    s.iDensityType = 1;
    s.value1 = kNaN;
    s.iNumNodes = -1;
    EXPECT_EQ(driver->meshEdgeSections(kBottomHostValuesEntries, {s}), 111);
    EXPECT_TRUE(hasWarning(111, kBottomHostValuesEntries));
    expectFailedWith(111);
}

}  // namespace
