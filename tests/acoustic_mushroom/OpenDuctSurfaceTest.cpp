// The open-duct job end to end through the driver: the mushroom over a duct
// opening lands in the database as one disc bounded by the opening's ring,
// numbered after what the database already holds.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "INode.h"
#include "OpenDuctJobFixture.h"

namespace {

using qorhost::OpenDuctParameters;
using qorhost::OpenDuctResult;
using qorhost::ReferenceRing;

class OpenDuctSurface : public qorhost::OpenDuctJobTest {
protected:
    // The database's element ids in database order.
    static std::vector<int> elementIds()
    {
        CFeWorkSpace* pzSpace = CFeWorkSpace::getInstance();
        std::vector<IElement*> zElements(static_cast<size_t>(pzSpace->queryElementCount()));
        pzSpace->queryAllElements(zElements.data());
        std::vector<int> zIds;
        for (IElement* pzElement : zElements)
            zIds.push_back(pzElement->queryId());
        return zIds;
    }

    // The result is one consistently oriented disc bounded by the ring's
    // edges.
    static void expectDisc(const OpenDuctResult& r, const ReferenceRing& ring, const char* psName)
    {
        const qorhost::OpenDuctSurfaceEdges zEdges = qorhost::surfaceEdges(r, ring.edges);
        // Each node pair of the ring once, however often the host listed it.
        std::set<std::pair<int, int>> zRingEdges;
        for (size_t k = 0; k + 1 < ring.edges.size(); k += 2)
            zRingEdges.insert(std::minmax(ring.edges[k], ring.edges[k + 1]));
        EXPECT_EQ(zEdges.ringEdgesOnce, static_cast<int>(zRingEdges.size())) << psName;
        EXPECT_EQ(zEdges.otherEdgesOnce, 0) << psName;
        EXPECT_EQ(zEdges.usedThrice, 0) << psName;
        EXPECT_EQ(r.numNodes - zEdges.distinct + r.numTriangles + r.numQuadrilaterals, 1) << psName;
        // Run consistently: each shared edge once in each direction, the
        // normals out of the region the disc closes with the opening.
        const qorhost::OpenDuctEdgeDirections zDirections = qorhost::edgeDirections(r, ring.edges);
        EXPECT_EQ(zDirections.sharedSameWay, 0) << psName;
        EXPECT_GT(zDirections.signedVolume, 0.0) << psName;
    }
};

TEST_F(OpenDuctSurface, TheSixteenNodeCircleBecomesADiscNumberedAfterTheRing)
{
    const ReferenceRing zRing = ReferenceRing::named("Circle16");
    const OpenDuctResult r = run(zRing);
    ASSERT_EQ(r.code, 0);
    expectDisc(r, zRing, "circle");
    // The tube's 10 layers of 16 and the cylinder's 3 layers of 38.
    EXPECT_GE(r.numQuadrilaterals, 160 + 114);
    // Ring ids 1 to 16 at their positions, then 17 onwards in creation order.
    ASSERT_EQ(r.nodeIds.size(), static_cast<size_t>(r.numNodes));
    std::vector<int> zSorted = r.nodeIds;
    std::sort(zSorted.begin(), zSorted.end());
    for (int i = 0; i < r.numNodes; ++i)
        EXPECT_EQ(zSorted[static_cast<size_t>(i)], i + 1);
    for (size_t i = 0; i < r.nodeIds.size(); ++i) {
        if (r.nodeIds[i] > 16)
            continue;
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(r.xyz[3 * i + k], zRing.xyz[3 * static_cast<size_t>(r.nodeIds[i] - 1) + k]);
    }
    // Elements 2 to M + 1.
    std::vector<int> zElementIds = elementIds();
    ASSERT_EQ(zElementIds.size(), static_cast<size_t>(r.numTriangles + r.numQuadrilaterals));
    std::sort(zElementIds.begin(), zElementIds.end());
    for (size_t i = 0; i < zElementIds.size(); ++i)
        EXPECT_EQ(zElementIds[i], static_cast<int>(i) + 2);
    // The user saw no message: the circle passes every check.
    EXPECT_TRUE(hostMessages().empty());
    // Both debug files of the run.
    EXPECT_EQ(reportFiles("_openDuct_input.unv").size(), 1u);
    EXPECT_EQ(reportFiles("_amlMushroom_5.unv").size(), 1u);
}

TEST_F(OpenDuctSurface, RingsGivenInOtherWaysGiveDiscsToo)
{
    const struct {
        const char* psName;
        ReferenceRing zRing;
        bool bWithIds;
    } azCases[] = {
        {"no node ids", ReferenceRing::named("Circle16"), false},
        {"every edge twice", [] {
             ReferenceRing zRing = ReferenceRing::named("Circle16");
             const std::vector<int> zEdges = zRing.edges;
             for (size_t k = 0; k < zEdges.size(); k += 2)
                 zRing.edges.insert(zRing.edges.end(), {zEdges[k + 1], zEdges[k]});
             return zRing;
         }(), true},
        {"nodes in shuffled order", [] {
             ReferenceRing zRing = ReferenceRing::named("Circle16");
             ReferenceRing zShuffled = zRing;
             for (size_t i = 0; i < 16; ++i) {
                 const size_t j = (i * 5) % 16;
                 zShuffled.ids[i] = zRing.ids[j];
                 for (size_t k = 0; k < 3; ++k)
                     zShuffled.xyz[3 * i + k] = zRing.xyz[3 * j + k];
             }
             return zShuffled;
         }(), true},
        // The nodes at 0, n/4 and n/2 on one straight run: a D-shaped opening.
        {"straight first half", [] {
             ReferenceRing zRing;
             for (int i = 0; i < 16; ++i) {
                 zRing.ids.push_back(i + 1);
                 if (i <= 8) {
                     zRing.xyz.insert(zRing.xyz.end(), {-10.0 + 2.5 * i, 0.0, 0.0});
                 } else {
                     const double dAngle = M_PI * (i - 8) / 8.0;
                     zRing.xyz.insert(zRing.xyz.end(), {10.0 * std::cos(dAngle), -10.0 * std::sin(dAngle), 0.0});
                 }
                 zRing.edges.insert(zRing.edges.end(), {i + 1, (i + 1) % 16 + 1});
             }
             return zRing;
         }(), true},
        // A circle in the plane x = 5 about (5, 1, 2).
        {"another plane", [] {
             ReferenceRing zRing = ReferenceRing::named("Circle16");
             for (size_t i = 0; i < 16; ++i) {
                 const double dX = zRing.xyz[3 * i], dY = zRing.xyz[3 * i + 1];
                 zRing.xyz[3 * i] = 5.0;
                 zRing.xyz[3 * i + 1] = 1.0 + dX;
                 zRing.xyz[3 * i + 2] = 2.0 + dY;
             }
             return zRing;
         }(), true},
    };
    for (const auto& zCase : azCases) {
        SCOPED_TRACE(zCase.psName);
        CFeWorkSpace::getInstance()->clear();
        const OpenDuctResult r = run(zCase.zRing, OpenDuctParameters(), zCase.bWithIds);
        ASSERT_EQ(r.code, 0);
        expectDisc(r, zCase.zRing, zCase.psName);
        std::set<int> zIds(r.nodeIds.begin(), r.nodeIds.end());
        for (int iId = 1; iId <= 16; ++iId)
            EXPECT_EQ(zIds.count(iId), 1u) << iId;
        EXPECT_EQ(zIds.size(), r.nodeIds.size());
    }
}

// Scales 1e-2 and 1e4 of the circle give the same surface.  (Below a ring
// radius of about 0.0126 the fixed tolerance makes the plane of the opening
// degenerate and the run answers 275.)
TEST_F(OpenDuctSurface, TheDiscDoesNotDependOnTheScale)
{
    const ReferenceRing zUnit = ReferenceRing::named("Circle16");
    CFeWorkSpace::getInstance()->clear();
    const OpenDuctResult zReference = run(zUnit);
    ASSERT_EQ(zReference.code, 0);
    for (const double dScale : {1e-2, 1e4}) {
        SCOPED_TRACE(dScale);
        CFeWorkSpace::getInstance()->clear();
        ReferenceRing zRing = zUnit;
        for (double& d : zRing.xyz)
            d *= dScale;
        OpenDuctParameters p;
        p.radius *= dScale;
        p.foldBackDistance *= dScale;
        p.elementSize *= dScale;
        const OpenDuctResult r = run(zRing, p);
        ASSERT_EQ(r.code, 0);
        expectDisc(r, zRing, "scaled");
        EXPECT_EQ(r.numNodes, zReference.numNodes);
        EXPECT_EQ(r.numTriangles, zReference.numTriangles);
        EXPECT_EQ(r.numQuadrilaterals, zReference.numQuadrilaterals);
    }
}

TEST_F(OpenDuctSurface, ASecondRunJoinsTheSameRingAndMeetsNoEarlierId)
{
    const ReferenceRing zRing = ReferenceRing::named("Circle16");
    const OpenDuctResult zFirst = run(zRing);
    ASSERT_EQ(zFirst.code, 0);
    const int iFirstElements = zFirst.numTriangles + zFirst.numQuadrilaterals;
    const OpenDuctResult zSecond = run(zRing);
    ASSERT_EQ(zSecond.code, 0);
    // The ring's nodes are met again; every new node and element is new.
    EXPECT_EQ(zSecond.numNodes, 2 * zFirst.numNodes - 16);
    EXPECT_EQ(zSecond.numTriangles, 2 * zFirst.numTriangles);
    EXPECT_EQ(zSecond.numQuadrilaterals, 2 * zFirst.numQuadrilaterals);
    const std::set<int> zNodeIds(zSecond.nodeIds.begin(), zSecond.nodeIds.end());
    EXPECT_EQ(zNodeIds.size(), zSecond.nodeIds.size());
    const std::vector<int> zElementIds = elementIds();
    const std::set<int> zDistinct(zElementIds.begin(), zElementIds.end());
    EXPECT_EQ(zDistinct.size(), static_cast<size_t>(2 * iFirstElements));
}

TEST_F(OpenDuctSurface, SizesTheSurfaceCannotTakeAddNothing)
{
    const ReferenceRing zRing = ReferenceRing::named("Circle16");
    const struct {
        const char* psName;
        double dRadius, dFoldBackRadius, dFoldBackDistance, dElementSize;
        int iCode;
    } azCases[] = {
        // Fold-back radius 50: fold radius about 6.95, fold-back limit 51.
        {"radius below the fold radius", 6.8, 50.0, 40.0, 5.0, 278},
        {"fold-back distance too short", 30.0, 120.0, 20.0, 5.0, 279},
        {"radius NaN", std::nan(""), 120.0, 40.0, 5.0, 278},
        {"no element size", 30.0, 120.0, 40.0, 0.0, 279},
        {"negative element size", 30.0, 120.0, 40.0, -5.0, 279},
        {"an element size too small to count", 30.0, 120.0, 40.0, 1e-9, 28},
    };
    for (const auto& zCase : azCases) {
        OpenDuctParameters p;
        p.radius = zCase.dRadius;
        p.foldBackRadius = zCase.dFoldBackRadius;
        p.foldBackDistance = zCase.dFoldBackDistance;
        p.elementSize = zCase.dElementSize;
        const OpenDuctResult r = run(zRing, p);
        EXPECT_EQ(r.code, zCase.iCode) << zCase.psName;
        EXPECT_EQ(r.numNodes, 0) << zCase.psName;
        EXPECT_EQ(r.numTriangles + r.numQuadrilaterals, 0) << zCase.psName;
        EXPECT_TRUE(reportFiles("_amlMushroom_5.unv").empty()) << zCase.psName;
    }
    // Only the section warning, which a fold-back radius below 100 always
    // gives (its tolerance is then negative).
    EXPECT_EQ(hostMessages(), (std::vector<std::string>{"  The input nodes don't form a circular or ellipsoidal "
                                                         "shaped section. This case is currently not supported.\n"}));
}

}  // namespace
