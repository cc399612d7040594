// Tests of matching opposite super edges.  Besides the super-edge fixture
// (reference host, factories, member doubles) this gives a side whose
// soft points, pieces, segments and counts can be scripted, so that the
// matching rules are checked on exactly the state they read; an operation
// left unscripted answers as the super edge itself does.
#ifndef SUPER_EDGE_MATCH_FIXTURE_H
#define SUPER_EDGE_MATCH_FIXTURE_H

#include <memory>
#include <optional>
#include <vector>

#include "../superedge/SuperEdgeFixture.h"
#include "CFeWorkSpace.h"
#include "CSuperMeshEdge.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdgeClan.h"
#include "SuperMeshEdgeClanAdapter.h"

namespace match_test {

using superedge_test::FakeFace;
using superedge_test::FakeVertex;
using superedge_test::ScriptedEdge;

// A member with counts, points and pieces.
struct CountedEdge : ScriptedEdge {
    // With no count given the member starts at 0, which the sides read as not yet counted.
    CountedEdge(int id, double length, int count = 0) : ScriptedEdge(id, length), count(count) {}
    int queryIntervals() override { return count; }
    void resetIntervals(bool force) override
    {
        // The count drops to 0 whether forced or not, but only forced resets are tallied, so a
        // test can tell the two kinds apart.
        count = 0;
        resets += force ? 1 : 0;
    }
    void raiseIntervals(int* c) override
    {
        // A count can only grow here: with count 2, raising to 4 gives 4, and raising to 1 leaves
        // 2. Lowering it takes a reset first.
        if (*c > count)
            count = *c;
    }
    bool isFrozenDataLoaded() override { return meshed; }
    int queryNumSoftPoints() override { return softPoints; }
    int queryNumHostHardPoints() override { return hardPoints; }
    int queryNumNodes() override { return nodeCount >= 0 ? nodeCount : ScriptedEdge::queryNumNodes(); }
    // An unsplit member counts as one piece, yet getSubEdges then writes nothing and returns 0.
    // Only a filled pieces list makes the two agree.
    int queryNumSubEdges() override { return pieces.empty() ? 1 : static_cast<int>(pieces.size()); }
    int getSubEdges(IMeshEdge** out) override
    {
        for (size_t i = 0; i < pieces.size(); ++i)
            out[i] = pieces[i];
        return static_cast<int>(pieces.size());
    }

    int count;
    int resets = 0;
    bool meshed = false;
    int softPoints = 0;
    int hardPoints = 0;
    // Negative means unscripted and falls back to ScriptedEdge, so that 0 nodes can still be
    // scripted.
    int nodeCount = -1;
    // Borrowed pointers: the test that fills the list keeps the pieces alive while the member is
    // in use.
    std::vector<IMeshEdge*> pieces;
};

// A soft point that keeps what it is told.
struct FakeSoftPoint : ISoftPoint {
    explicit FakeSoftPoint(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    void setParent(ISoftPoint* p) override
    {
        // The first parent stays; later calls change nothing, and passing null does not clear it.
        if (!parent)
            parent = p;
    }
    ISoftPoint* queryParent() const override { return parent; }
    // False for a new point, whose parent is null; it turns true only once the point has been made
    // its own parent.
    bool isOwnParent() const override { return parent == this; }
    int pushValue(int v) override
    {
        values.push_back(v);
        // Returns the index of the value just stored, so the first push gives 0.
        return static_cast<int>(values.size()) - 1;
    }
    int queryValues(int* out) const override
    {
        for (size_t i = 0; i < values.size(); ++i)
            out[i] = values[i];
        return static_cast<int>(values.size());
    }
    int clearValues() override
    {
        values.clear();
        return 0;
    }
    int queryVertexId() const override { return 0; }
    void setVertexId(int) override {}
    void setKind(int) override {}
    int queryKind() const override { return 0; }
    void setEdgeId(int) override {}
    int queryEdgeId() const override { return 0; }
    IMeshVertex* queryMeshVertex() const override { return nullptr; }
    void setAttachedObject(void*) override {}
    void* queryAttachedObject() const override { return nullptr; }
    double querySize() const override { return 0.0; }
    void setSize(double) override {}
    void setExtent(double) override {}
    double queryExtent() const override { return 0.0; }

    int m_iId;
    ISoftPoint* parent = nullptr;
    std::vector<int> values;
};

// A clan that keeps its vertex-map state.
struct FakeClan : qorhost::SuperMeshEdgeClanAdapter {
    explicit FakeClan(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    void setVertexMapState(int state) override { vertexMapState = state; }
    int m_iId;
    int vertexMapState = -1;
};

// A super edge whose neighbouring operations can be scripted.
struct TestSide : CSuperMeshEdge {
    explicit TestSide(const std::vector<IMeshEdge*>& members)
        : CSuperMeshEdge(static_cast<int>(members.size()), members.data())
    {
    }

    // Counts.
    int queryIntervalStatus(bool recompute) override
    {
        // A scripted status wins whatever recompute says; the real calculation does not run then.
        return status ? *status : CSuperMeshEdge::queryIntervalStatus(recompute);
    }
    int isCountAdjusted() override { return adjusted ? *adjusted : CSuperMeshEdge::isCountAdjusted(); }
    void markCountAdjusted(int mark) override
    {
        // The mark goes into the scripted value and not to the base class, so from here on
        // isCountAdjusted answers with it even if it was unscripted before.
        ++marks;
        adjusted = mark;
    }
    int countEdgeIntervals(bool noDefault) override
    {
        return edgeIntervals ? *edgeIntervals : CSuperMeshEdge::countEdgeIntervals(noDefault);
    }
    void releaseEdgeIntervals(bool) override { ++releases; }
    // Only the total is noted; no member receives a count from this call.
    void distributeIntervals(int total) override { distributed.push_back(total); }
    int distributeByLength(int total, int n, const double* fractions, int* counts, const int*) override
    {
        spreadTotal = total;
        // There are n + 1 fractions because they bound n segments: three segments read four
        // values, such as 0, 0.3, 0.6 and 1.
        spreadFractions.assign(fractions, fractions + n + 1);
        // The incoming counts must be copied before the loop overwrites them, since they show what
        // the caller preset.
        spreadPreset.assign(counts, counts + n);
        // A spreadResult shorter than n leaves the remaining counts at their preset values.
        for (int i = 0; i < n && i < static_cast<int>(spreadResult.size()); ++i)
            counts[i] = spreadResult[static_cast<size_t>(i)];
        // The scripted counts are written even on failure, so a test can check that the caller
        // drops them: with 9, 9, 9 and a failure the expected counts are still the preset 0, 0, 4.
        return spreadFails ? 1 : 0;
    }

    // Soft points, pieces and segments.
    int queryNumSoftPointIds() override { return softIds ? *softIds : CSuperMeshEdge::queryNumSoftPointIds(); }
    int queryNumHardPoints() override { return hardPoints ? *hardPoints : CSuperMeshEdge::queryNumHardPoints(); }
    // Setting segments also switches getSegmentEnds and getSegmentIntervals to their scripted
    // lists.
    int queryNumSegments() override { return segments ? *segments : CSuperMeshEdge::queryNumSegments(); }
    int getSegmentEnds(double* out) override
    {
        if (!segments)
            return CSuperMeshEdge::getSegmentEnds(out);
        for (size_t i = 0; i < segmentEnds.size(); ++i)
            out[i] = segmentEnds[i];
        // The list's own size is returned, not the segments value, so a test has to keep the two
        // equal.
        return static_cast<int>(segmentEnds.size());
    }
    int getSegmentIntervals(int* out) override
    {
        if (!segments)
            return CSuperMeshEdge::getSegmentIntervals(out);
        for (size_t i = 0; i < segmentIntervals.size(); ++i)
            out[i] = segmentIntervals[i];
        return static_cast<int>(segmentIntervals.size());
    }
    int queryNumSubEdges() override { return pieces ? *pieces : CSuperMeshEdge::queryNumSubEdges(); }
    int getSubEdgeFractions(double* out) override
    {
        // For n pieces the list should hold n + 1 fractions, from 0 to 1; its length is not
        // checked against pieces.
        if (!pieces)
            return CSuperMeshEdge::getSubEdgeFractions(out);
        for (size_t i = 0; i < pieceFractions.size(); ++i)
            out[i] = pieceFractions[i];
        return 0;
    }
    // The output array is left untouched, so a caller finds in it only what it put there itself.
    int splitAtSoftPoints(int, IMeshEdge**) override { return splitResult; }
    void deleteSubEdges() override { ++pieceDeletions; }
    int assignSubEdgeIntervals(int n, const int* counts) override
    {
        // Recorded before the result is returned, so counts that the pieces refuse can be seen as
        // well.
        assigned.assign(counts, counts + n);
        return assignResult;
    }
    ISoftPoint* createSoftPoint(int, int kind, double fraction, double, double) override
    {
        // Thrown before anything is recorded, so a failed creation leaves requested and made
        // unchanged.
        if (throwOnCreate)
            throw -2;
        // Noted before the range check, so requests at or beyond the ends are listed too, and
        // requested stays in step with requestedKinds.
        requested.push_back(fraction);
        requestedKinds.push_back(kind);
        if (fraction <= 0.0 || fraction >= 1.0)
            return nullptr;
        // Ids run from 1 in order of creation, as the size is read before the new point is added.
        made.push_back(std::make_unique<FakeSoftPoint>(static_cast<int>(made.size()) + 1));
        // A new point cuts one segment in two, so a scripted count of 1 becomes 2. The scripted
        // ends and intervals are not extended with it.
        if (segments)
            ++*segments;
        return made.back().get();
    }
    int removeCrowdedSoftPoints(int n) override
    {
        crowdedRemovals.push_back(n);
        return crowdedResult;
    }
    void deleteSoftPoints() override { ++softPointDeletions; }

    // Matching, recorded when asked to.
    void matchSegmentIntervals(ISuperMeshEdge* other) override
    {
        // Recording stops the call here, so propagateToOpposite can be checked without running the
        // real matching on the opposite side.
        if (recordMatches) {
            matchedWith.push_back(other);
            return;
        }
        CSuperMeshEdge::matchSegmentIntervals(other);
    }

    // Empty means the super edge answers itself; 0 is a scripted answer like any other.
    std::optional<int> status, adjusted, edgeIntervals, softIds, hardPoints, segments, pieces;
    std::vector<double> segmentEnds, pieceFractions;
    std::vector<int> segmentIntervals;
    int marks = 0, releases = 0, pieceDeletions = 0, softPointDeletions = 0;
    std::vector<int> distributed;
    // Stays -1 until distributeByLength is called, which lets a test prove that no spreading took
    // place.
    int spreadTotal = -1;
    std::vector<double> spreadFractions;
    std::vector<int> spreadPreset, spreadResult;
    bool spreadFails = false;
    int splitResult = 0, assignResult = 0, crowdedResult = 0;
    std::vector<int> assigned, crowdedRemovals;
    bool throwOnCreate = false;
    std::vector<double> requested;
    std::vector<int> requestedKinds;
    // The side owns its points, and holding them by pointer keeps the addresses handed out valid
    // as the list grows.
    std::vector<std::unique_ptr<FakeSoftPoint>> made;
    bool recordMatches = false;
    std::vector<ISuperMeshEdge*> matchedWith;
};

// Builds sides and clans the way the tests need them: allocated with new, then handed to the
// workspace, so a test uses the returned pointers without deleting them.
class MatchTest : public superedge_test::SuperEdgeTest {
protected:
    // A scripted side over the members, filed in the mesh database (its
    // owner) and known to the members, as the factory does.
    TestSide* scripted(std::vector<IMeshEdge*> members, IMeshVertex* start = nullptr, IMeshVertex* end = nullptr)
    {
        auto* made = new TestSide(members);
        // This is a scripted 0, so the super edge's own piece count and fractions are not
        // consulted until a test clears the value.
        made->pieces = 0;  // nothing split
        CFeWorkSpace::getInstance()->addSuperMeshEdge(made);
        for (IMeshEdge* member : members)
            member->addSuperEdge(made);
        // One given vertex is enough to set both ends; the missing one is passed as null.
        if (start || end) {
            IMeshVertex* ends[2] = {start, end};
            made->setEndVertices(ends);
        }
        return made;
    }

    // A clan filed in the mesh database.
    FakeClan* clan(int id)
    {
        auto* made = new FakeClan(id);
        CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(made);
        return made;
    }
};

}  // namespace match_test

#endif
