// The read operations of the medial object: the full and pruned views,
// segments, and the cut lines chosen for block decomposition.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "AMedialObject.h"
#include "ITriangleMap.h"
#include "PointDistribution.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutSegmentCrossings.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Divisor guard for the slenderness tests: a mean width or variance below this value counts as
// zero, so the ratio test that would divide by it is taken as passed. An edge shorter than this is
// not slender at all.
constexpr double kMachineEpsilon = 2.220446049250313e-16;  // 2^-52
// Guard for the relative width comparisons, where the mean or middle width is the divisor.
constexpr double kZeroLength = 1.1920928955078125e-07;    // 2^-23

// The view a pruned object shows: the family of the axis it keeps.
enum class PrunedFamily { All, JunctionJunction, CornerCorner, NormalNormal };

// Copies a list into the caller's list unless it is empty (an empty source
// leaves the caller's list as it was).
template <class List>
void assignUnlessEmpty(List& target, const List& source)
{
    // Because an empty source changes nothing, a caller's record that is reused keeps its former
    // list here. The vector forms start from default records, so nothing old can show through
    // them.
    if (!source.empty())
        target = source;
}

// Copies n points of the given width into a new array of the record.
void copyPointArray(MedialEdgeRecord& target, const double* source, int n, bool uv)
{
    // With no source points the target's array is left exactly as it was.
    if (source == nullptr || n <= 0)
        return;
    // The width follows the flag: two doubles a point for (u, v), three for (x, y, z). With n = 5
    // that copies 10 or 15 doubles. The allocation must come first, since the copy writes straight
    // into the record's array.
    if (uv) {
        target.allocateUV(n);
        std::copy(source, source + 2 * static_cast<size_t>(n), target.m_pdUV);
    } else {
        target.allocateXYZ(n);
        std::copy(source, source + 3 * static_cast<size_t>(n), target.m_pdXYZ);
    }
}

double distance2D(const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// The (u, v) of a triangle's foot points (four doubles), or null.
const double* footPointsOf(const AMedialObject::DoubleListMap& footPoints, int triangle)
{
    const auto it = footPoints.find(triangle);
    // The list holds u0, v0, u1, v1. A list of another length is treated like a missing one, so
    // callers can read feet[0] to feet[3] once the pointer is not null. The pointer refers into
    // the map and holds only while that entry is unchanged.
    if (it == footPoints.end() || it->second.size() != 4)
        return nullptr;
    return it->second.data();
}

// The midpoint of a triangle's two foot points.
void footMidpoint(const double* feet, double* mid)
{
    mid[0] = 0.5 * (feet[0] + feet[2]);
    mid[1] = 0.5 * (feet[1] + feet[3]);
}

// Whether a protected point lies closer than distance to either foot point.
bool nearProtectedPoint(const AMedialObject::DoubleListMap& protectedPoints, const double* feet, double distance)
{
    // The test is strict, so a point exactly at the distance does not count as near. The map's
    // keys play no part, and entries with fewer than two values are passed over.
    for (const auto& entry : protectedPoints) {
        const std::vector<double>& point = entry.second;
        if (point.size() < 2)
            continue;
        if (distance2D(point.data(), feet) < distance || distance2D(point.data(), feet + 2) < distance)
            return true;
    }
    return false;
}

// Whether the segment between the two foot points crosses the polyline.
bool crossesPolyline(const double* feet, const std::vector<double>& polyline)
{
    const size_t n = polyline.size() / 2;
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap for an empty polyline. With
    // fewer than two points there is no segment to test and the result is false.
    for (size_t i = 0; i + 1 < n; ++i) {
        double s = 0.0;
        double t = 0.0;
        // The parameters s and t are required by the call but not used; only the yes or no answer
        // matters here.
        if (mutIntersectTwoSegments(feet[0], feet[1], feet[2], feet[3], polyline[2 * i], polyline[2 * i + 1],
                                    polyline[2 * i + 2], polyline[2 * i + 3], &s, &t))
            return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- views

namespace {

// Picks the family by precedence. For a pruned object, any jj edge wins; otherwise any jc edge
// brings back the whole view; then cc, then nn. For example, pruned with jj = 0, jc = 0, cc = 2
// and nn = 0 gives CornerCorner. An object that is not pruned, or has none of the four, shows
// everything.
PrunedFamily prunedEdgeFamily(bool pruned, int jj, int jc, int cc, int nn)
{
    if (!pruned || jj > 0)
        return pruned ? PrunedFamily::JunctionJunction : PrunedFamily::All;
    if (jc > 0)
        return PrunedFamily::All;
    if (cc > 0)
        return PrunedFamily::CornerCorner;
    if (nn > 0)
        return PrunedFamily::NormalNormal;
    return PrunedFamily::All;
}

}  // namespace

// Maps the family to the edge type number it keeps: 0, 2 or 3. These numbers differ from the
// vertex numbers in viewKeepsVertex, so the two switches can't be merged.
bool AMedialObject::viewKeepsEdge(int type) const
{
    switch (prunedEdgeFamily(m_bIsMedialObjectPruned, m_nNumJJEdges, m_nNumJCEdges, m_nNumCCEdges, m_nNumNNEdges)) {
    case PrunedFamily::JunctionJunction:
        return type == 0;
    case PrunedFamily::CornerCorner:
        return type == 2;
    case PrunedFamily::NormalNormal:
        return type == 3;
    case PrunedFamily::All:
        break;
    }
    return true;
}

// Uses the edge counts, not vertex counts, to choose the family, so that vertices and edges are
// filtered by the same decision. The vertex types kept are 0, 1 or 2.
bool AMedialObject::viewKeepsVertex(int type) const
{
    switch (prunedEdgeFamily(m_bIsMedialObjectPruned, m_nNumJJEdges, m_nNumJCEdges, m_nNumCCEdges, m_nNumNNEdges)) {
    case PrunedFamily::JunctionJunction:
        return type == 0;
    case PrunedFamily::CornerCorner:
        return type == 1;
    case PrunedFamily::NormalNormal:
        return type == 2;
    case PrunedFamily::All:
        break;
    }
    return true;
}

// Recomputes the member count on each call, which is why the method is not const. When the object
// is pruned and all four family counts are zero, no branch applies and the last stored value is
// returned.
int AMedialObject::queryNumMedialEdges()
{
    if (!m_bIsMedialObjectPruned)
        m_nNumMedialEdges = static_cast<int>(m_zMedialEdges.size());
    else if (m_nNumJJEdges > 0)
        m_nNumMedialEdges = m_nNumJJEdges;
    else if (m_nNumJCEdges > 0)
        m_nNumMedialEdges = static_cast<int>(m_zMedialEdges.size());
    else if (m_nNumNNEdges > 0)
        m_nNumMedialEdges = m_nNumNNEdges;
    else if (m_nNumCCEdges > 0)
        m_nNumMedialEdges = m_nNumCCEdges;
    return m_nNumMedialEdges;
}

// The choice is steered by the edge counts while the value comes from the vertex counts, matching
// the way viewKeepsVertex decides. It stores its result in the member as queryNumMedialEdges does.
int AMedialObject::queryNumMedialVertices()
{
    if (!m_bIsMedialObjectPruned)
        m_nNumMedialVertices = static_cast<int>(m_zMedialVertices.size());
    else if (m_nNumJJEdges > 0)
        m_nNumMedialVertices = m_nNumJVertices;
    else if (m_nNumJCEdges > 0)
        m_nNumMedialVertices = static_cast<int>(m_zMedialVertices.size());
    else if (m_nNumCCEdges > 0)
        m_nNumMedialVertices = m_nNumCVertices;
    else if (m_nNumNNEdges > 0)
        m_nNumMedialVertices = m_nNumNVertices;
    return m_nNumMedialVertices;
}

// The copies write no more records than the view's count, the number of
// records the vector forms (and callers of the pointer forms) provide.
int AMedialObject::copyMedialEdges(MedialEdgeRecord* edges)
{
    if (edges == nullptr)
        return 0;
    // Asking for the count here also refreshes the stored member. The limit bounds the writes even
    // if more records than that pass the type filter, so the caller's array can't be overrun as
    // long as it holds this many records.
    const int limit = queryNumMedialEdges();
    int written = 0;
    for (const MedialEdgeRecord& source : m_zMedialEdges) {
        if (written >= limit)
            break;
        // Skipped records don't advance the write position, so the output is packed from index 0
        // and an index in it need not match one in m_zMedialEdges. Use m_nId to identify an edge.
        if (!viewKeepsEdge(source.m_nType))
            continue;
        MedialEdgeRecord& target = edges[written];
        target.m_dLength = source.m_dLength;
        target.m_nId = source.m_nId;
        target.m_nType = source.m_nType;
        assignUnlessEmpty(target.m_zPointIds, source.m_zPointIds);
        assignUnlessEmpty(target.m_zPointValues, source.m_zPointValues);
        // One point count serves both arrays of the source; either may be null, and copyPointArray
        // then leaves that one alone.
        const int n = source.queryNumPoints();
        copyPointArray(target, source.m_pdUV, n, true);
        copyPointArray(target, source.m_pdXYZ, n, false);
        ++written;
    }
    return written;
}

int AMedialObject::copyMedialVertices(MedialVertexRecord* vertices)
{
    if (vertices == nullptr)
        return 0;
    const int limit = queryNumMedialVertices();
    // The family is needed apart from the keep test, because it also decides which edge lists a
    // vertex may show: a pruned view must not refer to edges it hides.
    const PrunedFamily family =
        prunedEdgeFamily(m_bIsMedialObjectPruned, m_nNumJJEdges, m_nNumJCEdges, m_nNumCCEdges, m_nNumNNEdges);
    int written = 0;
    for (const MedialVertexRecord& source : m_zMedialVertices) {
        if (written >= limit)
            break;
        if (!viewKeepsVertex(source.m_nType))
            continue;
        MedialVertexRecord& target = vertices[written];
        target.m_nId = source.m_nId;
        target.m_nType = source.m_nType;
        target.m_bIsObtuseCorner = source.m_bIsObtuseCorner;
        target.m_dWidth = source.m_dWidth;
        switch (family) {
        case PrunedFamily::All:
            assignUnlessEmpty(target.m_zEdgeIds, source.m_zEdgeIds);
            assignUnlessEmpty(target.m_zJJEdgeIds, source.m_zJJEdgeIds);
            assignUnlessEmpty(target.m_zEdgeEndsHere, source.m_zEdgeEndsHere);
            break;
        case PrunedFamily::JunctionJunction:
            // The general list is cleared since it can name edges outside this view; the JJ list
            // takes its place.
            target.m_zEdgeIds.clear();
            // The ids and their end flags are copied together, so flags are not taken over when
            // the source has no ids to go with them.
            if (!source.m_zJJEdgeIds.empty()) {
                target.m_zJJEdgeIds = source.m_zJJEdgeIds;
                assignUnlessEmpty(target.m_zJJEdgeEndsHere, source.m_zJJEdgeEndsHere);
            }
            break;
        case PrunedFamily::CornerCorner:
        case PrunedFamily::NormalNormal:
            assignUnlessEmpty(target.m_zEdgeIds, source.m_zEdgeIds);
            assignUnlessEmpty(target.m_zEdgeEndsHere, source.m_zEdgeEndsHere);
            // These views contain no type 0 edges, so JJ ids left in a reused record are removed.
            target.m_zJJEdgeIds.clear();
            break;
        }
        ++written;
    }
    return written;
}

int AMedialObject::queryNumMedialSegments() { return static_cast<int>(m_zMedialSegments.size()); }

// Segments are not subject to pruning: all of them are copied, so the array must hold
// queryNumMedialSegments() records. Just the id, the point values and the (u, v) ends are written;
// other fields of the target stay as they are.
int AMedialObject::copyMedialSegments(MedialEdgeRecord* segments)
{
    if (segments == nullptr)
        return 0;
    int written = 0;
    for (const MedialEdgeRecord& source : m_zMedialSegments) {
        MedialEdgeRecord& target = segments[written];
        target.m_nId = source.m_nId;
        target.m_zPointValues = source.m_zPointValues;
        if (source.m_pdUV != nullptr) {
            // A segment has exactly two points, hence four doubles. The source's array must hold
            // at least that many when it is not null.
            target.allocateUV(2);
            std::copy(source.m_pdUV, source.m_pdUV + 4, target.m_pdUV);
        }
        ++written;
    }
    return written;
}

namespace {

// Empties the caller's vector (every record reset first) and sizes it to
// count default records.
template <class Record, class Alloc>
void resetRecords(std::vector<Record, Alloc>& records, int count)
{
    // Each record is overwritten with a default one before the vector is emptied and resized, and
    // a negative count is treated as zero.
    for (Record& record : records)
        record = Record();
    records.clear();
    records.resize(static_cast<size_t>(std::max(count, 0)));
}

}  // namespace

int AMedialObject::getMedialEdges(MedialEdgeList& edges)
{
    // The vector must be sized before the copy, which writes by index and never grows it. Both
    // steps use queryNumMedialEdges(), so the size and the copy's limit agree. With a count of
    // zero the copy writes nothing.
    resetRecords(edges, queryNumMedialEdges());
    return copyMedialEdges(edges.data());
}

int AMedialObject::getMedialVertices(MedialVertexList& vertices)
{
    resetRecords(vertices, queryNumMedialVertices());
    return copyMedialVertices(vertices.data());
}

int AMedialObject::getMedialSegments(MedialEdgeList& segments)
{
    resetRecords(segments, queryNumMedialSegments());
    return copyMedialSegments(segments.data());
}

// Returns the stored counter, not a count of the map; copyReservedPairs reports how many pairs it
// finds there.
int AMedialObject::queryNumReserved() { return m_nNumReserved; }

int AMedialObject::copyReservedPairs(int (*pairs)[2])
{
    if (m_zReservedPairs == nullptr)
        return 0;
    int written = 0;
    for (const auto& entry : *m_zReservedPairs) {
        if (entry.second.size() < 2)
            continue;
        // A null array is allowed and turns the call into a pure count, which a caller can use to
        // size the array before a second call. Entries with fewer than two values are neither
        // written nor counted.
        if (pairs != nullptr) {
            pairs[written][0] = entry.second[0];
            pairs[written][1] = entry.second[1];
        }
        ++written;
    }
    return written;
}

// ---------------------------------------------------------------- cut lines

void AMedialObject::appendCutLine(IntListMap& cuts, int key, int triangle) const
{
    // Indexing creates the entry even when no node pair is found for the triangle, so a key can
    // end up with an empty line and still count in cuts.size(). Nodes are added at the end, so
    // several cuts under one key follow one another in a single list.
    std::vector<int>& line = cuts[key];
    if (m_zSideNodePairs == nullptr)
        return;
    const auto it = m_zSideNodePairs->find(triangle);
    if (it != m_zSideNodePairs->end())
        line.insert(line.end(), it->second.begin(), it->second.end());
}

// Cuts each JJ edge in one of three ways: a closed edge gets two cuts half a loop apart, a slender
// open edge gets one near each end, and any other edge gets the single best square cut if there is
// one. Paired cuts use new keys above the highest edge id; a single cut uses the edge's own id.
// The result is the number of keys in cuts, including those the caller brought along.
int AMedialObject::computeJunctionCuts(IntListMap& cuts, const std::set<int>& protectedNodes)
{
    if (m_pzTriangleMap == nullptr)
        return 1;
    if (m_zJJEdges == nullptr || m_zBoundaryEdgeMap == nullptr || m_zEdgeTriangles == nullptr)
        return static_cast<int>(cuts.size());

    // Diagonal of the box of the boundary nodes.
    std::vector<double> us;
    std::vector<double> vs;
    us.reserve(m_zBoundaryEdgeMap->size());
    vs.reserve(m_zBoundaryEdgeMap->size());
    // The keys of the boundary map are the boundary nodes, so each node enters the box once. The
    // diagonal makes cut lengths in the score below independent of the model's size.
    for (const auto& entry : *m_zBoundaryEdgeMap) {
        double uv[2] = {0.0, 0.0};
        m_pzTriangleMap->GetNodeParam(entry.first, uv);
        us.push_back(uv[0]);
        vs.push_back(uv[1]);
    }
    double box[4] = {0.0, 0.0, 0.0, 0.0};
    double diagonal = 0.0;
    mutPolygonBoundingBox2D(static_cast<int>(us.size()), us.data(), vs.data(), box, &diagonal);

    // Edges with two or more protected nodes get no cut.
    std::set<int> skipped;
    for (const auto& entry : *m_zJJEdges) {
        const auto tris = m_zEdgeTriangles->find(entry.first);
        if (tris == m_zEdgeTriangles->end())
            continue;
        // A set, because neighbouring triangles share corners: a protected node used by three
        // triangles must still count as one hit. With protected nodes 5 and 9, triangles (5, 6, 7)
        // and (5, 7, 9) give two hits and the edge is skipped, while the first triangle alone
        // gives one.
        std::set<int> nodes;
        for (int t : tris->second) {
            int corners[3] = {0, 0, 0};
            m_pzTriangleMap->GetTriangle(t, corners);
            nodes.insert(corners, corners + 3);
        }
        int hits = 0;
        for (int node : nodes)
            hits += protectedNodes.count(node) != 0 ? 1 : 0;
        if (hits >= 2)
            skipped.insert(entry.first);
    }

    // New keys start above the highest edge id so that they can't collide with the ids used for
    // single cuts. With edges 2, 5 and 8 the first pair gets keys 9 and 10.
    int counter = m_zJJEdges->empty() ? 0 : m_zJJEdges->rbegin()->first;
    const int quadType = 4;
    // A triangle without a width counts as zero, which also pulls down the mean taken over the
    // edge.
    auto widthOf = [this](int t) {
        if (m_zTriangleWidth == nullptr)
            return 0.0;
        const auto it = m_zTriangleWidth->find(t);
        return it != m_zTriangleWidth->end() ? it->second : 0.0;
    };
    auto uvOf = [this](int node, double* uv) { m_pzTriangleMap->GetNodeParam(node, uv); };

    for (const auto& entry : *m_zJJEdges) {
        const int edge = entry.first;
        if (skipped.count(edge) != 0)
            continue;
        const auto trisIt = m_zEdgeTriangles->find(edge);
        if (trisIt == m_zEdgeTriangles->end() || trisIt->second.empty())
            continue;
        const std::vector<int>& tris = trisIt->second;
        const int count = static_cast<int>(tris.size());
        double length = 0.0;
        if (m_zEdgeLength != nullptr) {
            const auto it = m_zEdgeLength->find(edge);
            if (it != m_zEdgeLength->end() && !it->second.empty())
                length = it->second.front();
        }
        double meanWidth = 0.0;
        if (m_zEdgeMeanWidth != nullptr) {
            const auto it = m_zEdgeMeanWidth->find(edge);
            if (it != m_zEdgeMeanWidth->end())
                meanWidth = it->second;
        }
        double variance = 0.0;
        if (m_zEdgeWidthVariance != nullptr) {
            const auto it = m_zEdgeWidthVariance->find(edge);
            if (it != m_zEdgeWidthVariance->end())
                variance = it->second;
        }

        // Candidate cuts: sides meeting the boundary nearly square.
        int bestTriangle = -1;
        double bestScore = 0.0;
        double widthSum = 0.0;
        for (int t : tris) {
            // Summed before the tests below, so that the mean covers all triangles of the edge and
            // not just the candidates.
            widthSum += widthOf(t);
            if (m_zSideNodePairs == nullptr || m_zBoundaryNodeNeighbours == nullptr)
                continue;
            const auto pairIt = m_zSideNodePairs->find(t);
            if (pairIt == m_zSideNodePairs->end() || pairIt->second.size() != 2)
                continue;
            const int ends[2] = {pairIt->second[0], pairIt->second[1]};
            bool usable = true;
            double sumSquares = 0.0;
            double penalty = 0.0;
            double endUV[2][2];
            uvOf(ends[0], endUV[0]);
            uvOf(ends[1], endUV[1]);
            for (int k = 0; k < 2 && usable; ++k) {
                const auto neighbours = m_zBoundaryNodeNeighbours->find(ends[k]);
                // A boundary node needs exactly two neighbours for the boundary to have one
                // direction ahead and one behind; a triangle with any other end is no candidate.
                if (neighbours == m_zBoundaryNodeNeighbours->end() || neighbours->second.size() != 2) {
                    usable = false;
                    break;
                }
                // The boundary runs from a through its first neighbour when
                // that neighbour follows a in the boundary orientation.
                const auto next = m_zBoundaryEdgeMap->find(ends[k]);
                // The neighbour list has no fixed order. The boundary map gives the node that
                // follows this one, and that settles which neighbour lies ahead and which behind.
                const bool forward = next != m_zBoundaryEdgeMap->end() && next->second == neighbours->second[0];
                const int ahead = forward ? neighbours->second[0] : neighbours->second[1];
                const int behind = forward ? neighbours->second[1] : neighbours->second[0];
                double aheadUV[2];
                double behindUV[2];
                uvOf(ahead, aheadUV);
                uvOf(behind, behindUV);
                const double* other = endUV[1 - k];
                double bisector[2] = {0.0, 0.0};
                // The two angles at this end lie between the cut and the boundary ahead, and
                // between the cut and the boundary behind. They are in degrees, as the comparison
                // with 90 and the conversion for the cosine show. The bisector is an unused
                // by-product.
                const double angles[2] = {mutAngleAndBisector2D(aheadUV, endUV[k], other, bisector),
                                          mutAngleAndBisector2D(other, endUV[k], behindUV, bisector)};
                for (double angle : angles) {
                    sumSquares += (angle - 90.0) * (angle - 90.0);
                    const double cosine = std::cos(angle * std::numbers::pi / 180.0);
                    penalty += cornerAnglePenalty(&quadType, &cosine);
                }
            }
            // Root mean square deviation of the four angles from 90 degrees. Angles of 80, 100, 90
            // and 90 give sqrt(200 / 4), about 7.1, and pass; four angles that are each 35 off
            // give exactly 35 and fail.
            if (!usable || std::sqrt(sumSquares / 4.0) >= 35.0)
                continue;
            // Lower is better: a short cut relative to the boundary box, plus the corner penalties
            // of all four angles. On equal scores the earlier triangle stays.
            const double score = distance2D(endUV[0], endUV[1]) * 5.0 / diagonal + penalty;
            if (bestTriangle < 0 || score < bestScore) {
                bestTriangle = t;
                bestScore = score;
            }
        }

        bool slender = false;
        // Both ratios must pass. Length 10, mean width 4 and variance 0.5 give 10 / 4 = 2.5 > 2
        // and 100 / 0.5 = 200 > 150, so the edge is slender; with a mean width of 5 the first
        // ratio is just 2 and it is not.
        if (length >= kMachineEpsilon)
            slender = (meanWidth < kMachineEpsilon || length / meanWidth > 2.0) &&
                      (variance < kMachineEpsilon || length * length / variance > 150.0);

        if (tris.front() == tris.back()) {
            // A closed edge: two cuts a half-loop apart.
            if (counter > 0) {
                // Positions a quarter and three quarters along the list, rounded up and held
                // within it. With 9 triangles these are ceil(2.25) = 3 and ceil(6.75) = 7.
                const int first = tris[static_cast<size_t>(std::min(count - 1, static_cast<int>(std::ceil(0.25 * count))))];
                const int second = tris[static_cast<size_t>(std::min(count - 1, static_cast<int>(std::ceil(0.75 * count))))];
                // A key the caller has already filled is left alone, but the counter still moves
                // on by two, so later edges get the same keys either way.
                if (cuts.find(counter + 1) == cuts.end())
                    appendCutLine(cuts, counter + 1, first);
                if (cuts.find(counter + 2) == cuts.end())
                    appendCutLine(cuts, counter + 2, second);
                counter += 2;
            }
            continue;
        }

        bool cutBothEnds = false;
        if (slender && count >= 3 && m_zFootPoints != nullptr && length > 0.0) {
            const double mean = widthSum / count;
            // Adds the distance between the foot midpoints of two triangles to the running length.
            // It returns false and adds nothing when either has no foot points, and the caller
            // then goes on to the next pair.
            auto pairStep = [this](int a, int b, double& accumulated) {
                const double* fa = footPointsOf(*m_zFootPoints, a);
                const double* fb = footPointsOf(*m_zFootPoints, b);
                if (fa == nullptr || fb == nullptr)
                    return false;
                double ma[2];
                double mb[2];
                footMidpoint(fa, ma);
                footMidpoint(fb, mb);
                accumulated += distance2D(ma, mb);
                return true;
            };
            int startCut = -1;
            double accumulated = 0.0;
            for (int i = 0; i + 2 < count; ++i) {
                if (!pairStep(tris[static_cast<size_t>(i + 1)], tris[static_cast<size_t>(i + 2)], accumulated))
                    continue;
                const double fraction = accumulated / length;
                const int t = tris[static_cast<size_t>(i + 2)];
                const double deviation = mean > kZeroLength ? std::fabs(widthOf(t) - mean) / mean : 0.0;
                // The cut must lie 5 to 15 percent along the edge, where the width is within 30
                // percent of the mean. With length 20 and mean 4, a triangle at 1.5 with width 4.4
                // gives 0.075 and 0.1 and is taken.
                if (fraction >= 0.05 && fraction <= 0.15 && deviation < 0.3) {
                    startCut = t;
                    break;
                }
            }
            int endCut = -1;
            accumulated = 0.0;
            // The same search run backwards from the last triangle, with its own running length,
            // so the fraction here is measured from the far end.
            for (int n = count; n >= 2; --n) {
                if (!pairStep(tris[static_cast<size_t>(n - 1)], tris[static_cast<size_t>(n - 2)], accumulated))
                    continue;
                const double fraction = accumulated / length;
                const int t = tris[static_cast<size_t>(n - 2)];
                const double deviation = std::fabs(widthOf(t) - mean) / mean;
                if (fraction >= 0.05 && fraction <= 0.15 && deviation < 0.3) {
                    endCut = t;
                    break;
                }
            }
            // Short edges are accepted as uniform without a check. Beyond 11 triangles, the widths
            // four places either side of the middle must be within 1 percent of the middle width.
            // The limit also keeps the indices valid: 12 triangles give m = 6 and indices 2 and
            // 10.
            bool uniform = count <= 11;
            if (!uniform) {
                const int m = count / 2;
                const double middle = widthOf(tris[static_cast<size_t>(m)]);
                uniform = middle <= kZeroLength ||
                          (std::fabs(widthOf(tris[static_cast<size_t>(m - 4)]) - middle) / middle <= 0.01 &&
                           std::fabs(widthOf(tris[static_cast<size_t>(m + 4)]) - middle) / middle <= 0.01);
            }
            // Paired cuts need two different triangles; if any condition fails, neither is made
            // and the edge falls back to its single best cut below.
            if (startCut >= 0 && endCut >= 0 && startCut != endCut && uniform && counter >= 1) {
                if (cuts.find(counter + 1) == cuts.end())
                    appendCutLine(cuts, counter + 1, startCut);
                if (cuts.find(counter + 2) == cuts.end())
                    appendCutLine(cuts, counter + 2, endCut);
                counter += 2;
                cutBothEnds = true;
            }
        }
        if (!cutBothEnds && bestTriangle >= 0)
            appendCutLine(cuts, edge, bestTriangle);
    }
    return static_cast<int>(cuts.size());
}

// Looks for one long strip in the shape, then cuts it near both ends, away from protected points.
// Both cuts go under the strip's own key. A result of 1 says that a strip was recognised and its
// axis could be built, not that a cut was added; 0 leaves cuts unchanged.
int AMedialObject::computeStripCuts(IntListMap& cuts, const DoubleListMap& protectedPoints, double distance)
{
    // A missing table (an object not built) or a missing table entry gives
    // no cuts.
    if (m_zEdgeSegments == nullptr || m_zCCEdges == nullptr || m_zJJEdges == nullptr || m_zJCEdges == nullptr ||
        m_zEdgeTriangles == nullptr || m_zTriangleCentre == nullptr || m_zFootPoints == nullptr)
        return 0;

    MedialVertexList vertices;
    // This reads the current view, so in a pruned object with JJ edges just type 0 vertices arrive
    // and the type 1 test below has nothing to reject.
    getMedialVertices(vertices);
    for (const MedialVertexRecord& vertex : vertices)
        if (vertex.m_nType == 1 && vertex.m_bIsObtuseCorner == 0)
            return 0;

    auto lookup = [](const DoubleMap* table, int key, double& value) {
        if (table == nullptr)
            return false;
        const auto it = table->find(key);
        if (it == table->end())
            return false;
        value = it->second;
        return true;
    };
    auto edgeFigures = [&](int edge, double& length, double& variance, double& width) {
        if (m_zEdgeLength == nullptr)
            return false;
        const auto it = m_zEdgeLength->find(edge);
        if (it == m_zEdgeLength->end() || it->second.empty())
            return false;
        length = it->second.front();
        return lookup(m_zEdgeWidthVariance, edge, variance) && lookup(m_zEdgeMeanWidth, edge, width);
    };
    // Slenderness of an edge; false for an edge without its figures.
    auto slender = [&](int edge) {
        double length = 0.0;
        double variance = 0.0;
        double width = 0.0;
        if (!edgeFigures(edge, length, variance, width))
            return false;
        // Stricter on width than computeJunctionCuts, at 3 rather than 2, and looser on variance,
        // at 100 rather than 150. Length 10, width 3 and variance 0.9 give 3.3 and 111 and pass.
        // In host patch mode the width ratio is not looked at.
        return length >= kMachineEpsilon && (variance < kMachineEpsilon || length * length / variance > 100.0) &&
               (qorRunState::isHostPatchMode() || width < kMachineEpsilon || length / width > 3.0);
    };
    // Length over mean width of an edge; -1 for an edge without its figures.
    auto aspect = [&](int edge) {
        double length = 0.0;
        double variance = 0.0;
        double width = 0.0;
        if (!edgeFigures(edge, length, variance, width))
            return -1.0;
        return length / width;
    };

    int strip = -1;
    // Three shapes are accepted, tried in this order: a single segment edge that is a CC edge,
    // exactly one slender JJ edge with short JC edges, or, without JJ edges, exactly one long JC
    // edge. The first branch that matches decides; a failure inside it does not try the others.
    if (m_zEdgeSegments->size() == 1 && m_zCCEdges->size() == 1) {
        strip = m_zCCEdges->begin()->first;
        if (!slender(strip))
            return 0;
    } else if (!m_zJJEdges->empty()) {
        int passing = 0;
        for (const auto& entry : *m_zJJEdges)
            if (slender(entry.first)) {
                ++passing;
                strip = entry.first;
            }
        if (passing != 1)
            return 0;
        for (const auto& entry : *m_zJCEdges) {
            const double ratio = aspect(entry.first);
            // The negated comparison also stops on a NaN ratio, which 0 / 0 gives and which a
            // plain ratio >= 0.1 would let through. The negative case is an edge without figures.
            if (ratio < 0.0 || !(ratio < 0.1))
                return 0;
        }
    } else if (!m_zJCEdges->empty()) {
        // Tests the full vertex list, unlike the check at the top, which went through the view.
        for (const MedialVertexRecord& vertex : m_zMedialVertices)
            if (vertex.m_nType == 1 && vertex.m_bIsObtuseCorner == 0)
                return 0;
        int longEdges = 0;
        for (const auto& entry : *m_zJCEdges) {
            const double ratio = aspect(entry.first);
            if (ratio < 0.0)
                return 0;
            if (ratio > 0.1) {
                ++longEdges;
                strip = entry.first;
            }
        }
        if (longEdges != 1 || !slender(strip))
            return 0;
    } else {
        return 0;
    }

    const auto trisIt = m_zEdgeTriangles->find(strip);
    if (trisIt == m_zEdgeTriangles->end())
        return 0;
    const std::vector<int>& tris = trisIt->second;
    const int count = static_cast<int>(tris.size());
    std::vector<double> polyline;
    polyline.reserve(2 * tris.size());
    for (int t : tris) {
        // The axis is the chain of triangle centres in edge order. One missing centre would leave
        // a false shortcut in it, so the whole search is given up.
        const auto centre = m_zTriangleCentre->find(t);
        if (centre == m_zTriangleCentre->end() || centre->second.size() < 2)
            return 0;
        polyline.push_back(centre->second[0]);
        polyline.push_back(centre->second[1]);
    }

    // Searches along the pairs (near, far) for the first far triangle whose
    // cut line crosses the axis beyond the distance.
    auto searchCut = [&](auto pairAt, int pairs) {
        double accumulated = 0.0;
        for (int i = 0; i < pairs; ++i) {
            int near = 0;
            int far = 0;
            pairAt(i, near, far);
            const double* fn = footPointsOf(*m_zFootPoints, near);
            const double* ff = footPointsOf(*m_zFootPoints, far);
            if (fn == nullptr || ff == nullptr)
                continue;
            double mn[2];
            double mf[2];
            footMidpoint(fn, mn);
            footMidpoint(ff, mf);
            // The length is added before the protected point test, so a rejected triangle still
            // moves the search along the strip. Pairs without foot points add nothing.
            accumulated += distance2D(mn, mf);
            if (nearProtectedPoint(protectedPoints, ff, distance))
                continue;
            // Both conditions are needed: the far triangle lies more than the distance along the
            // strip, and the line between its foot points really crosses the axis.
            if (accumulated > distance && crossesPolyline(ff, polyline))
                return far;
        }
        return -1;
    };
    // Each search leaves out the step at its own starting end. With 6 triangles there are 4 pairs:
    // forwards (1, 2), (2, 3), (3, 4), (4, 5) and backwards (4, 3), (3, 2), (2, 1), (1, 0). The
    // maximum keeps edges with fewer than two triangles from giving a negative count.
    const int pairs = std::max(count - 2, 0);
    const int startCut = searchCut(
        [&](int i, int& near, int& far) {
            near = tris[static_cast<size_t>(i + 1)];
            far = tris[static_cast<size_t>(i + 2)];
        },
        pairs);
    const int endCut = searchCut(
        [&](int i, int& near, int& far) {
            const int u = count - 3 - i;
            near = tris[static_cast<size_t>(u + 1)];
            far = tris[static_cast<size_t>(u)];
        },
        pairs);
    if (startCut >= 0)
        appendCutLine(cuts, strip, startCut);
    if (endCut >= 0)
        appendCutLine(cuts, strip, endCut);
    return 1;
}

// The triangles of a closed medial loop from a start that does not depend
// on how the triangulator numbered its triangles: the loop begins at the
// triangle whose cut line holds the lowest boundary node (then the lowest
// other node) and runs counter-clockwise.  Ties among near-cocircular
// boundary points are broken by rounding, which differs with the model's
// unit; the boundary nodes themselves are numbered the same at every unit.
std::vector<int> AMedialObject::canonicalLoopOrder(const std::vector<int>& tris) const
{
    std::vector<int> out(tris);
    if (out.size() < 3 || m_zSideNodePairs == nullptr || m_zTriangleCentre == nullptr)
        return out;
    // A closed loop may repeat its first triangle at the end.
    if (out.front() == out.back())
        out.pop_back();
    size_t best = out.size();
    std::pair<int, int> bestKey{0, 0};
    for (size_t i = 0; i < out.size(); ++i) {
        const auto it = m_zSideNodePairs->find(out[i]);
        if (it == m_zSideNodePairs->end() || it->second.size() < 2)
            continue;
        // The smaller node comes first in the key, so the order in which the pair was stored does
        // not matter. Keys compare by lowest node, then by the other: (2, 5) comes before (2, 6),
        // and both before (4, 8).
        const std::pair<int, int> key{std::min(it->second[0], it->second[1]), std::max(it->second[0], it->second[1])};
        if (best == out.size() || key < bestKey) {
            best = i;
            bestKey = key;
        }
    }
    if (best == out.size())
        return tris;
    // Shoelace sum over the triangle centres, with the last joined to the first. Its sign gives
    // the direction, positive for counter-clockwise. A missing centre makes the direction unknown,
    // and the given order is returned.
    double twiceArea = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto a = m_zTriangleCentre->find(out[i]);
        const auto b = m_zTriangleCentre->find(out[(i + 1) % out.size()]);
        if (a == m_zTriangleCentre->end() || b == m_zTriangleCentre->end() || a->second.size() < 2 ||
            b->second.size() < 2)
            return tris;
        twiceArea += a->second[0] * b->second[1] - b->second[0] * a->second[1];
    }
    std::rotate(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(best), out.end());
    // Reversing all but the first element turns the direction and keeps the start. For example 7,
    // 3, 9, 7 with 9 holding the lowest key becomes 9, 7, 3 after rotation, 9, 3, 7 if it ran
    // clockwise, and 9, 3, 7, 9 once closed again.
    if (twiceArea < 0.0)
        std::reverse(out.begin() + 1, out.end());
    if (tris.front() == tris.back())
        out.push_back(out.front());
    return out;
}

// Applies just to a shape whose single segment edge is a single NN loop. It places a starting cut,
// then cuts at even fractions of the loop length, all under the loop's key. As in
// computeStripCuts, a result of 1 does not promise that any cut was found.
int AMedialObject::computeLoopCuts(IntListMap& cuts, const DoubleListMap& protectedPoints, double distance,
                                   int pieces)
{
    if (m_zEdgeSegments == nullptr || m_zNNEdges == nullptr || m_zEdgeSegments->size() != 1 ||
        m_zNNEdges->size() != 1 || m_zEdgeTriangles == nullptr || m_zTriangleCentre == nullptr ||
        m_zFootPoints == nullptr)
        return 0;
    const int loop = m_zNNEdges->begin()->first;
    double length = 0.0;
    if (m_zEdgeLength != nullptr) {
        const auto it = m_zEdgeLength->find(loop);
        if (it != m_zEdgeLength->end() && !it->second.empty())
            length = it->second.front();
    }
    const auto trisIt = m_zEdgeTriangles->find(loop);
    if (trisIt == m_zEdgeTriangles->end())
        return 0;
    const std::vector<int> tris = canonicalLoopOrder(trisIt->second);
    const int count = static_cast<int>(tris.size());

    // A triangle whose foot points keep clear of every protected point.
    auto clear = [&](int t) {
        // A triangle without foot points has nothing to compare and counts as clear.
        const double* feet = footPointsOf(*m_zFootPoints, t);
        return feet == nullptr || !nearProtectedPoint(protectedPoints, feet, distance);
    };
    auto centreOf = [&](int t) -> const double* {
        const auto it = m_zTriangleCentre->find(t);
        return it != m_zTriangleCentre->end() && it->second.size() >= 2 ? it->second.data() : nullptr;
    };

    int startCut = -1;
    for (int j = 0; j + 1 < count; ++j)
        if (clear(tris[static_cast<size_t>(j)])) {
            startCut = tris[static_cast<size_t>(j + 1)];
            break;
        }

    std::vector<int> found;
    // Without a positive length there are no fractions to compare, and just the starting cut can
    // be made.
    if (pieces > 0 && length > 0.0) {
        double accumulated = 0.0;
        int next = 1;
        for (int i = 0; i + 1 < count; ++i) {
            const double* a = centreOf(tris[static_cast<size_t>(i)]);
            const double* b = centreOf(tris[static_cast<size_t>(i + 1)]);
            if (a != nullptr && b != nullptr)
                accumulated += distance2D(a, b);
            const int t = tris[static_cast<size_t>(i + 1)];
            if (!clear(t))
                continue;
            // Targets are met in order, each within 1 percent of the loop length. With pieces = 4
            // and length 10, a triangle at 2.45 gives 0.245 against 0.25 and is taken, and the
            // next target is 0.5. The search ends after the third, as the starting cut supplies
            // the fourth.
            if (std::fabs(accumulated / length - static_cast<double>(next) / pieces) <= 0.01) {
                found.push_back(t);
                ++next;
                if (next == pieces)
                    break;
            }
        }
    }
    // The starting cut goes in first, so the list under the loop's key follows the loop from its
    // start.
    if (startCut >= 0)
        appendCutLine(cuts, loop, startCut);
    for (int t : found)
        appendCutLine(cuts, loop, t);
    return 1;
}
