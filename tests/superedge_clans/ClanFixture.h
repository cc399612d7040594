// Clan tests: the reference host with fresh factories and scripted sides
// whose counts, statuses and neighbours the test sets directly, so that the
// clan's own decisions are tested apart from the super edge's count
// operations.
#ifndef SUPER_EDGE_CLAN_TEST_FIXTURE_H
#define SUPER_EDGE_CLAN_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

#include "CFemFactory.h"
#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "MeshGeometryTestBase.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshVertexAdapter.h"
#include "SuperMeshEdgeAdapter.h"

namespace clan_test {

// A vertex at a point, with or without a node.
struct FakeVertex : qorhost::MeshVertexAdapter {
    // The one id answers all three id queries. The node may be null, which gives a vertex on which
    // no node has been placed.
    FakeVertex(int id, std::array<double, 3> p, INode* node) : m_iId(id), point(p), node(node) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryDisplayId() const override { return m_iId; }
    // Writes exactly three doubles, so the caller's buffer needs room for three.
    void queryCoordinates(double* xyz) const override
    {
        for (int k = 0; k < 3; ++k)
            xyz[k] = point[static_cast<size_t>(k)];
    }
    INode* queryNode() const override { return node; }
    int m_iId;
    std::array<double, 3> point;
    INode* node;
};

// A mesh edge that answers the faces it bounds.
struct FakeEdge : qorhost::MeshEdgeAdapter {
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    // Copies the pointers without a bound, so the caller sizes its array by queryNumFaces, which
    // reads the same vector and cannot disagree with the count returned here.
    int getFaces(IMeshFace** out) override
    {
        for (size_t i = 0; i < faces.size(); ++i)
            out[i] = faces[i];
        return static_cast<int>(faces.size());
    }
    // Borrowed pointers: the test keeps the faces alive for as long as the edge may be asked for
    // them.
    std::vector<IMeshFace*> faces;
};

// A face that answers its element size.
struct FakeFace : qorhost::MeshFaceAdapter {
    explicit FakeFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    bool isFillet() override { return fillet; }
    int queryMeshType() override { return meshType; }
    int m_iId;
    double elementSize = 1.0;
    bool fillet = false;
    int meshType = 0;
};

// A side with scripted answers.  Clan ids follow the super edge's modes;
// the calls that hand counts to a side are recorded.
struct FakeSide : qorhost::SuperMeshEdgeAdapter {
    explicit FakeSide(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }

    // Mode 0 claims a side only while it is free and returns 1 otherwise; mode 1 overwrites
    // whatever is there. With clanId 2, setClanId(5, 0) returns 1 and leaves 2, while setClanId(5,
    // 1) stores 5 and setClanId(0, 1) frees the side. Any other mode changes nothing and returns
    // 0.
    int setClanId(int id, int mode) override
    {
        if (mode == 0) {
            if (clanId > 0)
                return 1;
            clanId = id;
        } else if (mode == 1) {
            clanId = id;
        }
        return 0;
    }
    int queryClanId() override { return clanId; }

    int queryIntervalStatus(bool) override { return kind; }
    int queryNumNodes() override { return nodes; }
    int queryNumAllNodes() override { return allNodes; }
    bool isClosed() override { return closed; }
    double queryLength() override { return length; }
    int queryNumEdges() override { return edges; }
    int queryNumSegments() override { return segments; }
    int computeIntervals(bool, bool) override { return natural; }
    int countEdgeIntervals(bool) override { return counted; }
    void getIntervalBounds(int* lo, int* hi) override
    {
        *lo = lower;
        *hi = upper;
    }
    // The count is optional. A locked value of zero or below means not locked, and then 0 is
    // written rather than the raw value.
    bool getLockedIntervals(int* count) override
    {
        if (count)
            *count = locked > 0 ? locked : 0;
        return locked > 0;
    }
    int computeIntervalSum() override { return sum; }
    // Recorded in setSum and not in sum, so that a test can tell this call from
    // distributeIntervals; computeIntervalSum keeps its old answer after it.
    void setIntervalSum(int n) override
    {
        setSum = n;
        ++touched;
    }
    // Unlike setIntervalSum this changes sum as well, so the side no longer deviates from the
    // clan's count when it is asked again.
    void distributeIntervals(int n) override
    {
        distributed = n;
        sum = n;
        ++touched;
    }
    // Counts the calls but keeps the force flag of the last one alone. The sum is left as it was:
    // a release by itself does not make the side report zero intervals.
    void releaseEdgeIntervals(bool force) override
    {
        ++released;
        releasedForced = force;
        ++touched;
    }
    // Leaves touched alone, as the two matching calls below do. A test that expects touched to be
    // 0 therefore says nothing about propagation.
    void propagateToOpposite() override { ++propagated; }
    void matchSegmentIntervals(ISuperMeshEdge*) override { ++matchedSegments; }
    // The comma operator counts the call and then returns 0, whatever the new count is.
    int matchOpposite(ISuperMeshEdge*) override { return ++matchedOpposite, 0; }
    int isCountAdjusted() override { return countAdjusted; }
    int queryNumSoftPointIds() override { return softPointIds; }
    int queryNumSubEdges() override { return subEdges; }

    ISuperMeshEdge* queryOpposite() override { return opposite; }
    ISuperMeshEdge* queryTwin() override { return twin; }
    int queryNumSharingSuperEdges() override { return static_cast<int>(sharing.size()); }
    int getSharingSuperEdges(ISuperMeshEdge** out) override
    {
        for (size_t i = 0; i < sharing.size(); ++i)
            out[i] = sharing[i];
        return static_cast<int>(sharing.size());
    }
    int queryNumShorterSharingSuperEdges() override { return 0; }
    int queryNumPartlySharingSuperEdges() override { return 0; }
    bool hasSimilarSplits(ISuperMeshEdge*) override { return similarSplits; }
    int queryChainLength() override { return chainLength; }

    int queryDirection() override { return direction; }
    void setDirection(int sign, int) override { direction = sign; }
    // Answers a scripted sign without storing it; direction changes through setDirection alone, so
    // a test can see whether the clan passed the sign on.
    int resolveDirection() override { return resolvedDirection; }
    int queryOrientation() override { return orientation; }
    IMeshVertex* queryStartVertex() override { return start; }
    IMeshVertex* queryEndVertex() override { return end; }
    IMeshFace* queryFace() override { return face; }

    bool isInFirstDirection() override { return firstDirection; }
    bool isInSecondDirection() override { return secondDirection; }
    // A flag of zero or below clears the mark. The two direction marks are independent here:
    // setting one does not clear the other, so a clan that turns a side has to make both calls.
    void setInFirstDirection(int flag) override { firstDirection = flag > 0; }
    void setInSecondDirection(int flag) override { secondDirection = flag > 0; }
    // Fills from meshEdges, while queryNumEdges answers the separate field edges. A test that
    // lists mesh edges has to keep edges at least as large, or a caller that sizes its array by
    // queryNumEdges is overrun.
    int getEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < meshEdges.size(); ++i)
            out[i] = meshEdges[i];
        return static_cast<int>(meshEdges.size());
    }
    // The largest count is optional and goes to the first pointer; the second is ignored and left
    // unwritten.
    int computeTargetIntervals(int* maxOut, int*) override
    {
        if (maxOut)
            *maxOut = maxTarget;
        return target;
    }
    bool isCurved() override { return curved; }
    int queryNumHardPoints() override { return hardPoints; }
    bool areAllEdgesMarked() override { return settled; }
    bool areFacesOfKind2() override { return false; }
    // Answers for kind 3 alone, so a flagged side is found only if the clan asks for that kind.
    bool isSingleFreeMatchOfKind(int k) override { return k == 3 && flagged; }

    int m_iId;
    int clanId = 0;
    int kind = 0;
    int nodes = 0;
    int allNodes = 0;
    bool closed = false;
    double length = 1.0;
    int edges = 1;
    int segments = 0;
    int natural = 0;
    int counted = 0;
    int lower = 1;
    // Together with lower this is the unrestricted range; the range tests treat 10000 as an open
    // upper bound.
    int upper = 10000;
    int locked = 0;
    int sum = 0;
    // The value -1 here and in distributed means that no count was ever handed over, which keeps
    // that apart from a count of 0.
    int setSum = -1;
    int distributed = -1;
    int released = 0;
    bool releasedForced = false;
    int propagated = 0;
    int matchedSegments = 0;
    int matchedOpposite = 0;
    // Sum of the setIntervalSum, distributeIntervals and releaseEdgeIntervals calls; 0 shows that
    // the clan left the side's counts alone.
    int touched = 0;
    int countAdjusted = 0;
    int softPointIds = 0;
    int subEdges = 0;
    ISuperMeshEdge* opposite = nullptr;
    ISuperMeshEdge* twin = nullptr;
    std::vector<ISuperMeshEdge*> sharing;
    bool similarSplits = false;
    int chainLength = 1;
    int direction = 0;
    int resolvedDirection = 0;
    int orientation = 1;
    IMeshVertex* start = nullptr;
    IMeshVertex* end = nullptr;
    IMeshFace* face = nullptr;
    bool firstDirection = false;
    bool secondDirection = false;
    std::vector<IMeshEdge*> meshEdges;  // getEdges (queryNumEdges: edges)
    int target = 0;
    int maxTarget = 10000;
    bool curved = false;
    int hardPoints = 0;
    bool settled = false;
    bool flagged = false;
};

class ClanTest : public MeshGeometryTestBase {
protected:
    // A side kept by the fixture (it outlives the mesh database).
    FakeSide* fake(int id)
    {
        // Each side has its own allocation, so growth of the vector moves the owning pointers and
        // not the sides. Pointers handed out earlier stay valid for the clans and for the links
        // between sides.
        m_zSides.push_back(std::make_unique<FakeSide>(id));
        return m_zSides.back().get();
    }

    // A clan made and filed by the factory.
    ISuperMeshEdgeClan* clanOf(std::vector<ISuperMeshEdge*> sides)
    {
        return factory().createSuperMeshEdgeClan(static_cast<int>(sides.size()), sides.data());
    }

    static std::vector<ISuperMeshEdge*> membersOf(ISuperMeshEdgeClan* clan)
    {
        // One slot more than needed keeps data() pointing at real storage for an empty clan. The
        // resize then cuts the list to the count that getMembers reports, so the spare null does
        // not reach the comparison.
        std::vector<ISuperMeshEdge*> out(static_cast<size_t>(clan->queryNumMembers()) + 1, nullptr);
        out.resize(static_cast<size_t>(clan->getMembers(out.data())));
        return out;
    }

    // The work space is a single shared instance, so the factory, the sweeps and the tests look at
    // the same clan registry.
    static CFeWorkSpace* db() { return CFeWorkSpace::getInstance(); }

private:
    std::vector<std::unique_ptr<FakeSide>> m_zSides;
};

}  // namespace clan_test

#endif
