/*
 * Keeps three tables by edge id for the geometry edges of a set of faces: edges whose whole point
 * chain is frozen, edges of convex inner loops with the loop's perimeter, and mesh size records.
 * loadFrozenBoundaryEdges fills the first, and the node queries answer only for edges in it.
 * loadHoleEdgeSizes first runs findConvexHoleEdges, because the size records are worked out from
 * the perimeters found there. The tables add up over several calls, and an edge already entered
 * keeps its first values. Both load methods turn an exception into the answer 1.
 */
#include "AKVDEdgeSupportProvider.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "IOrphanElementPatch.h"
#include "mutSortHelpers.h"
#include "qor_error.h"

namespace {

// The geometry edges of the faces, each once, in the order met.
std::vector<IEdge*> collectDistinctEdges(int count, const int* faceIds)
{
    std::vector<IEdge*> result;
    if (count <= 0 || faceIds == nullptr || !CAppWorkSpace::hasInstance())
        return result;
    const CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    std::unordered_set<IEdge*> seen;
    std::vector<IEdge*> edges;
    for (int i = 0; i < count; ++i) {
        IFace* face = registry->findFace(faceIds[i]);
        if (face == nullptr)
            continue;
        const int n = face->queryNumEdges();
        if (n <= 0)
            continue;
        edges.assign(static_cast<size_t>(n), nullptr);
        // The answered count is held to the size of the buffer, so a differing count cannot lead
        // the loop past its end. Slots left null are skipped below.
        const int got = std::clamp(face->queryEdges(edges.data()), 0, n);
        // An edge between two of the faces is reported by both; the insert into seen succeeds for
        // the first one only.
        for (int k = 0; k < got; ++k)
            if (edges[static_cast<size_t>(k)] != nullptr && seen.insert(edges[static_cast<size_t>(k)]).second)
                result.push_back(edges[static_cast<size_t>(k)]);
    }
    return result;
}

// Tessellation points of an edge: ids and 3 coordinates each.
int tessPoints(IEdge* edge, std::vector<int>& ids, std::vector<double>& xyz)
{
    // Both vectors are resized to fit, so callers can reuse them from edge to edge. The answer n
    // equals ids.size(), and xyz holds 3 * n values.
    const int n = edge->queryNumFacetPoints();
    if (n <= 0) {
        ids.clear();
        xyz.clear();
        return 0;
    }
    ids.assign(static_cast<size_t>(n), 0);
    xyz.assign(3 * static_cast<size_t>(n), 0.0);
    edge->queryFacetPoints(ids.data(), xyz.data());
    return n;
}

// Sum of the edge lengths of a loop.
double loopLength(ILoop* loop)
{
    const int n = loop->queryNumEdges();
    if (n <= 0)
        return 0.0;
    std::vector<IEdge*> edges(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(loop->queryEdges(edges.data()), 0, n);
    double sum = 0.0;
    for (int k = 0; k < got; ++k)
        if (edges[static_cast<size_t>(k)] != nullptr)
            sum += edges[static_cast<size_t>(k)]->queryLength();
    return sum;
}

// The loop of the largest perimeter (the first of equal ones); null when
// it cannot be told.
ILoop* pickLongestLoop(const std::vector<ILoop*>& loops)
{
    try {
        // A face with a single loop needs no measuring, so its edges are not asked for their
        // lengths.
        if (loops.size() == 1)
            return loops.front();
        ILoop* best = nullptr;
        // Starting below zero lets a loop of length 0 still be chosen when there is nothing
        // longer.
        double bestLength = -1.0;
        for (ILoop* loop : loops) {
            if (loop == nullptr)
                continue;
            const double length = loopLength(loop);
            if (length > bestLength) {
                bestLength = length;
                best = loop;
            }
        }
        return best;
    } catch (...) {
        return nullptr;
    }
}

// A closed polygon in space is convex when it turns the same way at every
// corner about its mean plane's normal.  Repeated points (the junctions of
// the edges, the closing point) are dropped first; straight corners are
// passed over.
bool isLoopConvex3D(const std::vector<double>& input)
{
    const size_t m = input.size() / 3;
    if (m < 3)
        return false;
    // The largest coordinate distance from the first point sets the scale for both tolerances
    // below, so the result does not depend on the units of the model. If it is 0, all points
    // coincide and there is no polygon.
    double extent = 0.0;
    for (size_t i = 0; i < m; ++i)
        for (size_t k = 0; k < 3; ++k)
            extent = std::max(extent, std::fabs(input[3 * i + k] - input[k]));
    if (!(extent > 0.0))
        return false;
    // Measured per axis: with an extent of 100, points closer than 1e-7 in x, y and z count as
    // one.
    const double same = 1e-9 * extent;
    std::vector<double> xyz;
    xyz.reserve(input.size());
    auto differs = [&](const double* a, const double* b) {
        return std::fabs(a[0] - b[0]) > same || std::fabs(a[1] - b[1]) > same || std::fabs(a[2] - b[2]) > same;
    };
    for (size_t i = 0; i < m; ++i) {
        const double* p = &input[3 * i];
        // The comparison is with the last point kept, not with the last one read, so a run of
        // closely spaced points cannot vanish as a whole.
        if (xyz.empty() || differs(p, &xyz[xyz.size() - 3]))
            xyz.insert(xyz.end(), p, p + 3);
    }
    // Removes the closing point that repeats the start, which would otherwise form a side of no
    // length. The size check keeps at least one point.
    while (xyz.size() >= 6 && !differs(&xyz[0], &xyz[xyz.size() - 3]))
        xyz.resize(xyz.size() - 3);
    const size_t n = xyz.size() / 3;
    if (n < 3)
        return false;
    // Newell's sum over the sides gives a normal even when the points are not quite in one plane.
    // Its length is twice the enclosed area: the unit square taken counterclockwise gives (0, 0,
    // 2).
    double normal[3] = {0.0, 0.0, 0.0};
    for (size_t i = 0; i < n; ++i) {
        const double* a = &xyz[3 * i];
        const double* b = &xyz[3 * ((i + 1) % n)];
        normal[0] += (a[1] - b[1]) * (a[2] + b[2]);
        normal[1] += (a[2] - b[2]) * (a[0] + b[0]);
        normal[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // With no enclosed area, as for points that run out and back along a line, there is no normal
    // to judge the turns by.
    if (!(length > 0.0))
        return false;
    // A turn is a product of two side lengths, hence the square of the extent: 1e-6 for an extent
    // of 100.
    const double tolerance = 1e-10 * extent * extent;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const double* a = &xyz[3 * ((i + n - 1) % n)];
        const double* b = &xyz[3 * i];
        const double* c = &xyz[3 * ((i + 1) % n)];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
        // The cross product of the incoming and outgoing side, projected on the unit normal, is
        // positive for a left turn and negative for a right turn. In the L shape (0,0), (2,0),
        // (2,1), (1,1), (1,2), (0,2) the corner (1,1) gives -1 where the others are positive, so
        // the loop is refused.
        const double turn = ((u[1] * v[2] - u[2] * v[1]) * normal[0] + (u[2] * v[0] - u[0] * v[2]) * normal[1] +
                             (u[0] * v[1] - u[1] * v[0]) * normal[2]) /
                            length;
        if (std::fabs(turn) <= tolerance)
            continue;
        const int s = turn > 0.0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return false;
        sign = s;
    }
    return sign != 0;
}

// The standard library has no hash for pairs. The first number takes the upper 32 bits and the
// second the lower ones; the unsigned cast stops a negative second number from spreading into the
// upper half.
struct PairHash {
    size_t operator()(const std::pair<int, int>& p) const
    {
        return std::hash<long long>()((static_cast<long long>(p.first) << 32) ^ static_cast<unsigned>(p.second));
    }
};

}  // namespace

int AKVDEdgeSupportProvider::queryPatchId() const { return m_pzPatch != nullptr ? m_pzPatch->queryId() : 0; }

bool AKVDEdgeSupportProvider::isProviderEdge(int edgeId) const { return m_zProviderEdges.count(edgeId) != 0; }

int AKVDEdgeSupportProvider::queryNumEdgeNodes(int edgeId) const
{
    if (m_pzPatch == nullptr || !isProviderEdge(edgeId) || !CAppWorkSpace::hasInstance())
        return 0;
    IEdge* edge = CAppWorkSpace::getInstance()->findEdge(edgeId);
    if (edge == nullptr)
        return 0;
    // An upper limit for what queryEdgeNodes writes, so buffers of this many ids and parameters,
    // and three times as many coordinates, are large enough. Both methods share the same entry
    // checks.
    return std::max(edge->queryNumFacetPoints(), 0) + std::max(m_pzPatch->queryNumEdgeAnchorPoints(edgeId), 0);
}

int AKVDEdgeSupportProvider::queryEdgeNodes(int edgeId, int* nodeIds, double* xyz, double* parameters) const
{
    if (m_pzPatch == nullptr || !isProviderEdge(edgeId) || !CAppWorkSpace::hasInstance())
        return 0;
    IEdge* edge = CAppWorkSpace::getInstance()->findEdge(edgeId);
    if (edge == nullptr)
        return 0;
    std::vector<int> ids;
    std::vector<double> points;
    const int count = tessPoints(edge, ids, points);
    std::vector<double> t(static_cast<size_t>(count), 0.0);
    if (count > 0)
        edge->queryFacetParameters(t.data());
    // Points that the patch knows are given by their patch label; the others keep the id that the
    // edge reported.
    for (int& id : ids) {
        const int label = m_pzPatch->queryNodeLabel(id);
        if (label > 0)
            id = label;
    }
    // The patch's new nodes on the edge join the chain in parameter order.
    const int added = m_pzPatch->queryNumEdgeAnchorPoints(edgeId);
    if (added > 0) {
        std::vector<int> newIds(static_cast<size_t>(added), 0);
        std::vector<double> newXYZ(3 * static_cast<size_t>(added), 0.0);
        std::vector<double> newT(static_cast<size_t>(added), 0.0);
        int written = 0;
        m_pzPatch->queryEdgeAnchorPoints(edgeId, written, newIds.data(), newXYZ.data(), newT.data());
        // Fewer points may be written than were announced; only those join the chain, so the
        // zero-filled rest cannot appear as nodes.
        written = std::clamp(written, 0, added);
        ids.insert(ids.end(), newIds.begin(), newIds.begin() + written);
        points.insert(points.end(), newXYZ.begin(), newXYZ.begin() + 3 * written);
        t.insert(t.end(), newT.begin(), newT.begin() + written);
    }
    const int total = static_cast<int>(ids.size());
    std::vector<int> order(static_cast<size_t>(total));
    std::iota(order.begin(), order.end(), 0);
    // order says which gathered entry goes to each output place: edge parameters 0, 0.5, 1 and an
    // added node at 0.25 give 0, 3, 1, 2. With nothing added it stays the identity and the points
    // keep the edge's own sequence.
    if (added > 0)
        mutSortByKeys(total, t.data(), order.data());
    std::sort(t.begin(), t.end());
    for (int k = 0; k < total; ++k) {
        const size_t from = static_cast<size_t>(order[static_cast<size_t>(k)]);
        // Each output array is optional. Ids and points are fetched through order, while the
        // parameters come straight from the sorted t.
        if (nodeIds != nullptr)
            nodeIds[k] = ids[from];
        if (xyz != nullptr)
            std::copy(&points[3 * from], &points[3 * from] + 3, xyz + 3 * k);
        if (parameters != nullptr)
            parameters[k] = t[static_cast<size_t>(k)];
    }
    return total;
}

// When the edge has no record the caller's record is left untouched.
bool AKVDEdgeSupportProvider::queryEdgeSizeRecord(int edgeId, KVDEdgeSizeRecord& record) const
{
    auto found = m_zSizeRecords.find(edgeId);
    if (found == m_zSizeRecords.end())
        return false;
    record = found->second;
    return true;
}

int AKVDEdgeSupportProvider::loadHoleEdgeSizes(int count, const int* faceIds, const QOR_TzLocalMappedHoleData& holeData)
{
    try {
        if (!CAppWorkSpace::hasInstance())
            return 0;
        // Has to come first: it fills the hole table, which both the test below and the size
        // calculation read. A non-zero code is passed on before any record is made.
        if (const int code = findConvexHoleEdges(count, faceIds))
            return code;
        for (IEdge* edge : collectDistinctEdges(count, faceIds))
            if (isHoleEdge(edge->queryAppId()))
                setEdgeSizeRecord(edge->queryAppId(), holeData);
        return 0;
    } catch (...) {
        return 1;
    }
}

int AKVDEdgeSupportProvider::findConvexHoleEdges(int count, const int* faceIds)
{
    if (count <= 0 || faceIds == nullptr || !CAppWorkSpace::hasInstance())
        return 0;
    const CAppWorkSpace* registry = CAppWorkSpace::getInstance();
    std::vector<IEdge*> edges;
    std::vector<int> senses;
    std::vector<int> ids;
    std::vector<double> points;
    std::vector<double> chain;
    for (int i = 0; i < count; ++i) {
        IFace* face = registry->findFace(faceIds[i]);
        if (face == nullptr)
            continue;
        const int numLoops = face->queryNumLoops();
        if (numLoops <= 0)
            continue;
        std::vector<ILoop*> loops(static_cast<size_t>(numLoops), nullptr);
        // The list is cut to the loops actually delivered, so that the single-loop shortcut in
        // pickLongestLoop sees the true number.
        loops.resize(static_cast<size_t>(std::clamp(face->queryLoops(loops.data()), 0, numLoops)));
        ILoop* outer = pickLongestLoop(loops);

        for (ILoop* loop : loops) {
            // The longest loop is taken as the outer boundary and the rest as hole candidates, so
            // a face with one loop contributes nothing. Marked loops are passed over. If
            // pickLongestLoop answers null, no loop is held back as the outer one.
            if (loop == nullptr || loop == outer || loop->isMarked())
                continue;
            const int n = loop->queryNumEdges();
            if (n <= 0)
                continue;
            edges.assign(static_cast<size_t>(n), nullptr);
            // Sense 1 means that the edge runs along the loop; it is also the value for entries
            // that the call leaves unset.
            senses.assign(static_cast<size_t>(n), 1);
            const int got = std::clamp(loop->queryEdgesAndSenses(edges.data(), senses.data()), 0, n);
            chain.clear();
            double perimeter = 0.0;
            for (int k = 0; k < got; ++k) {
                IEdge* edge = edges[static_cast<size_t>(k)];
                if (edge == nullptr)
                    continue;
                perimeter += edge->queryLength();
                const int m = tessPoints(edge, ids, points);
                for (int j = 0; j < m; ++j) {
                    // Edges that run against the loop are read from the back, so the chain goes
                    // around in one direction. Without this the turn signs in isLoopConvex3D would
                    // be meaningless. Junction points occur twice here and are dropped there.
                    const int at = senses[static_cast<size_t>(k)] == 1 ? j : m - 1 - j;
                    chain.insert(chain.end(), &points[3 * static_cast<size_t>(at)],
                                 &points[3 * static_cast<size_t>(at)] + 3);
                }
            }
            if (!isLoopConvex3D(chain))
                continue;
            // Each edge gets the perimeter of the whole loop rather than its own length, since the
            // element count later divides the whole hole.
            for (int k = 0; k < got; ++k)
                if (edges[static_cast<size_t>(k)] != nullptr)
                    addHoleEdge(edges[static_cast<size_t>(k)]->queryAppId(), perimeter);
        }
    }
    return 0;
}

int AKVDEdgeSupportProvider::loadFrozenBoundaryEdges(int count, const int* faceIds,
                                                     const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges)
{
    if (m_pzPatch == nullptr || frozenEdges.iNumEdges <= 0 || frozenEdges.piNodePairs == nullptr)
        return 0;
    try {
        std::unordered_set<std::pair<int, int>, PairHash> pairs;
        pairs.reserve(static_cast<size_t>(frozenEdges.iNumEdges));
        for (int k = 0; k < frozenEdges.iNumEdges; ++k) {
            const int a = frozenEdges.piNodePairs[2 * k];
            const int b = frozenEdges.piNodePairs[2 * k + 1];
            // Labels start at 1, so pairs with a smaller number are ignored. The smaller label
            // goes first, which makes the lookup independent of direction.
            if (a >= 1 && b >= 1)
                pairs.insert({std::min(a, b), std::max(a, b)});
        }
        std::vector<int> ids;
        std::vector<double> points;
        for (IEdge* edge : collectDistinctEdges(count, faceIds)) {
            const int n = tessPoints(edge, ids, points);
            if (n <= 0)
                continue;
            bool inPatch = true;
            // The points are translated to patch labels, the numbering in which the frozen pairs
            // are looked up. One point without a label rules the whole edge out.
            for (int& id : ids) {
                id = m_pzPatch->queryNodeLabel(id);
                inPatch = inPatch && id >= 1;
            }
            if (!inPatch)
                continue;
            const bool closed = n > 1 && ids.front() == ids.back();
            auto held = [&](int a, int b) { return pairs.count({std::min(a, b), std::max(a, b)}) != 0; };
            int found = 0;
            for (int i = 0; i + 1 < n; ++i)
                found += held(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(i) + 1]) ? 1 : 0;
            if (closed)
                found += held(ids.back(), ids.front()) ? 1 : 0;
            // For an open edge, each step between neighbouring points has to be frozen: labels 11,
            // 12, 13 need both 11-12 and 12-13, and one hit against the required two leaves the
            // edge out. The test for found > 0 excludes an edge of a single point, where n - 1 is
            // 0 as well.
            if (found > 0 && found == (closed ? n : n - 1))
                m_zProviderEdges.insert(edge->queryAppId());
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// emplace keeps the first entry, so an edge met again in another hole loop retains the perimeter
// of the first.
void AKVDEdgeSupportProvider::addHoleEdge(int edgeId, double perimeter) { m_zHoleEdges.emplace(edgeId, perimeter); }

bool AKVDEdgeSupportProvider::isHoleEdge(int edgeId) const { return m_zHoleEdges.count(edgeId) != 0; }

void AKVDEdgeSupportProvider::setEdgeSizeRecord(int edgeId, const QOR_TzLocalMappedHoleData& holeData)
{
    // The first record made for an edge stands, even when a later call brings other hole data.
    // Without a patch no record is made.
    if (m_pzPatch == nullptr || m_zSizeRecords.count(edgeId) != 0)
        return;
    KVDEdgeSizeRecord record;
    record.iFirst = holeData.iFirstCount;
    record.iCount = holeData.iSecondCount;
    record.dValue = holeData.dSize;
    // A given count divides the hole's perimeter evenly: 60 with a count of 12 gives an element
    // size of 5 on each edge of that loop. Counts below 1 would make the division useless, so the
    // patch's general element size is taken instead.
    if (holeData.iSecondCount >= 1) {
        auto hole = m_zHoleEdges.find(edgeId);
        record.dElementSize = (hole != m_zHoleEdges.end() ? hole->second : 0.0) / holeData.iSecondCount;
    } else {
        QOR_TzLocalRemeshMeshDefinition definition{};
        m_pzPatch->queryRemeshDefinition(definition);
        record.dElementSize = definition.dElementSize;
    }
    m_zSizeRecords.emplace(edgeId, record);
}
