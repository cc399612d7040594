// The strip of members through one member, sweep candidacy and the shape
// tests of a sequence of sides.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "mutAngles.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Absolute threshold: in checkSequenceSpacing a mean gap below it counts as no gap at all, which
// also keeps the division by the gap away from zero.
constexpr double kEps = 1.1920928955078125e-7;

using Point = std::array<double, 3>;

// Falls back to 4 when there is no tool factory; isSweepCandidate accepts only 6 and 7, so it then
// answers false.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

double distance(const Point& a, const Point& b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The side's two end positions in its direction (end vertex first for a
// direction below 1); false when a vertex is missing or has no node.
bool endPositions(ISuperMeshEdge* side, Point& first, Point& second)
{
    IMeshVertex* start = side->queryStartVertex();
    IMeshVertex* end = side->queryEndVertex();
    if (start == nullptr || end == nullptr || start->queryNode() == nullptr || end->queryNode() == nullptr)
        return false;
    Point a{}, b{};
    start->queryCoordinates(a.data());
    end->queryCoordinates(b.data());
    if (side->queryDirection() < 1)
        std::swap(a, b);
    // Both outputs are written only here, so after a false return the caller's points still hold
    // their old values.
    first = a;
    second = b;
    return true;
}

// The face blocks a swept distribution: point sizes, seams, hard points or
// a host flag on its geometry face.
bool faceBlocksSweep(IMeshFace* face)
{
    if (CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
        return true;
    std::vector<IMeshEdge*> seams;
    if (CUtilMeshFace::getSeamMasterEdges(face, seams))
        return true;
    if (face->hasHardPoints(0))
        return true;
    IFace* geom = face->queryGeomFace();
    return geom != nullptr && (geom->querySurfaceFlag() || geom->queryHostFaceFlag());
}

}  // namespace

// Walks from start across each face to the opposite side, then through that side's twin into the
// next face, until no twin is left. A second walk from start's own twin covers the other
// direction, and the two chains are joined around start. A branching, broken or closed strip gives
// false, and sequence and startIndex are written only on success.
bool CSuperMeshEdgeClan::getSimpleSequence(ISuperMeshEdge* start, SuperEdgeSequence& sequence, int* startIndex)
{
    if (start == nullptr || start->queryNumSharingSuperEdges() > 1)
        return false;
    SuperEdgeSequence sorted = members();
    // The binary search in inClan needs this order, so the same Less must be used in both places.
    std::sort(sorted.begin(), sorted.end(), ISuperMeshEdge::Less());
    const auto inClan = [&sorted](ISuperMeshEdge* side) {
        if (side == nullptr)
            return false;
        auto it = std::lower_bound(sorted.begin(), sorted.end(), side, ISuperMeshEdge::Less());
        return it != sorted.end() && *it == side;
    };
    if (!inClan(start))
        return false;
    // One more than the members: with 4 members a chain may hold 4 sides, and a fifth entry
    // rejects the strip.
    const size_t limit = sorted.size() + 1;

    ISuperMeshEdge* forwardSeed = start;
    // A side without a twin has nothing behind it, so the second chain stays empty and start ends
    // up at index 0.
    ISuperMeshEdge* backwardSeed = start->queryNumSharingSuperEdges() == 1 ? start->queryTwin() : nullptr;
    SuperEdgeSequence chains[2];
    ISuperMeshEdge* seeds[2] = {forwardSeed, backwardSeed};
    for (int c = 0; c < 2; ++c) {
        ISuperMeshEdge* s = seeds[c];
        if (s == nullptr)
            continue;
        SuperEdgeSequence& chain = chains[c];
        // The clan may hold either side of a twin pair; the chain records the one that is a member
        // and falls back to the twin.
        ISuperMeshEdge* first = inClan(s) ? s : s->queryTwin();
        if (first == nullptr)
            return false;
        chain.push_back(first);
        while (s != nullptr) {
            if (s->queryChainLength() != 1)
                return false;
            ISuperMeshEdge* o = s->queryOpposite();
            if (o == nullptr || o->queryNumSharingSuperEdges() > 1)
                return false;
            ISuperMeshEdge* next = inClan(o) ? o : o->queryTwin();
            if (next == nullptr)
                return false;
            chain.push_back(next);
            // The walk goes on from the twin of o, not from next, because next may be either side
            // of the pair. A null twin is the open end of the strip and ends the loop normally.
            s = o->queryTwin();
            // A ring of faces never ends.
            if (chain.size() >= limit)
                return false;
        }
    }

    SuperEdgeSequence result;
    const SuperEdgeSequence& backward = chains[1];
    // The first entry of each chain stands for start, so both loops leave it out. Backward S, B1,
    // B2 and forward S, F1 become B2, B1, S, F1, with start at index 2.
    for (size_t i = backward.size(); i > 1; --i)
        result.push_back(backward[i - 1]);
    const int index = static_cast<int>(result.size());
    result.push_back(start);
    const SuperEdgeSequence& forward = chains[0];
    for (size_t i = 1; i < forward.size(); ++i)
        result.push_back(forward[i]);
    sequence.swap(result);
    if (startIndex)
        *startIndex = index;
    return true;
}

bool CSuperMeshEdgeClan::isSweepCandidate()
{
    if (hasFrozenIntervals() || m_iNumIntervals > 0)
        return false;
    const int mode = meshingMode();
    if (mode != 6 && mode != 7)
        return false;
    const SuperEdgeSequence all = members();
    for (ISuperMeshEdge* member : all) {
        if (!member->isCurved() || member->queryNumHardPoints() >= 1)
            return false;
        // The status is recomputed, not taken from the cache. 1 to 4 mean that a member edge is
        // frozen or meshed; 0, 5 and 6 mean at most counts, which do not stand in the way.
        const int kind = member->queryIntervalStatus(true);
        if (kind >= 1 && kind <= 4)
            return false;
        int neighbours = 0;
        getNeighbourClans(member, &neighbours, nullptr);
        if (neighbours > 0)
            return false;
        IMeshFace* face = member->queryFace();
        if (face == nullptr || faceBlocksSweep(face))
            return false;
    }
    // The empty test has to precede all.front() below.
    if (all.empty() || qorOptionCache::getSuperEdgeSweepOption() == 0 || m_iOrigin == 2)
        return false;
    SuperEdgeSequence sequence;
    int startIndex = 0;
    return getSimpleSequence(all.front(), sequence, &startIndex) && checkSequenceSpacing(sequence, 1.0);
}

// The gap between two neighbours is the mean of the distances between their first ends and between
// their second ends. End distances of 2 and 4 give a gap of 3, so with ratio 1.0 the earlier side
// must be at least 3 long. A sequence of one side has no gap and passes.
bool checkSequenceSpacing(const SuperEdgeSequence& sequence, double ratio)
{
    std::vector<std::array<Point, 2>> ends(sequence.size());
    for (size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i] == nullptr || !endPositions(sequence[i], ends[i][0], ends[i][1]))
            return false;
    }
    for (size_t i = 1; i < sequence.size(); ++i) {
        const double gap = 0.5 * (distance(ends[i - 1][0], ends[i][0]) + distance(ends[i - 1][1], ends[i][1]));
        if (gap < kEps || sequence[i - 1]->queryLength() / gap < ratio)
            return false;
    }
    return true;
}

// Lays the rows of neighbouring sides next to each other and tests the corner angles of each
// quadrilateral between them. Two rows with 2 inner points each hold 4 points and form 3
// quadrilaterals.
bool checkRowQuads(const SuperEdgeSequence& sequence, const SweepDataMap& data, const double angleRange[2])
{
    // Each side's full row: its first end, its rows, its second end.
    std::vector<std::vector<Point>> rows(sequence.size());
    for (size_t k = 0; k < sequence.size(); ++k) {
        ISuperMeshEdge* side = sequence[k];
        if (side == nullptr)
            return false;
        Point first{}, second{};
        // The row stays empty. Two empty neighbours are passed over below, while an empty row next
        // to a filled one fails on the size comparison.
        if (!endPositions(side, first, second))
            continue;
        rows[k].push_back(first);
        auto it = data.find(side);
        if (it != data.end())
            rows[k].insert(rows[k].end(), it->second.points.begin(), it->second.points.end());
        rows[k].push_back(second);
    }
    for (size_t k = 1; k < rows.size(); ++k) {
        const std::vector<Point>& p = rows[k - 1];
        const std::vector<Point>& q = rows[k];
        if (p.empty() && q.empty())
            continue;
        // Rows that do not pair up cannot form quadrilaterals.
        if (p.size() != q.size())
            return false;
        for (size_t i = 0; i + 1 < p.size(); ++i) {
            double quad[12];
            // Runs along p and back along q, so that the outline does not cross itself.
            const Point* corners[4] = {&p[i], &p[i + 1], &q[i + 1], &q[i]};
            for (int c = 0; c < 4; ++c)
                std::copy(corners[c]->begin(), corners[c]->end(), quad + 3 * c);
            double angles[4] = {0.0, 0.0, 0.0, 0.0};
            bool lastReflex = false;
            const auto anyReflex = [&angles]() {
                return std::any_of(angles, angles + 4, [](double a) { return a >= 180.0; });
            };
            if (mutPolygonCornerAnglesOfPoints(quad, 4, angles, &lastReflex, nullptr) != 0)
                return false;
            // A corner of 180 or more may come only from the direction of travel, so the outline
            // is measured again in reverse. The second call overwrites angles, and the range test
            // below then uses those values.
            if (anyReflex()) {
                double reversed[12];
                for (int c = 0; c < 4; ++c)
                    std::copy(quad + 3 * (3 - c), quad + 3 * (3 - c) + 3, reversed + 3 * c);
                if (mutPolygonCornerAnglesOfPoints(reversed, 4, angles, &lastReflex, nullptr) != 0 || anyReflex())
                    return false;
            }
            for (double a : angles)
                if (a < angleRange[0] || a > angleRange[1])
                    return false;
        }
    }
    return true;
}
