// Soft points, pieces and segments of a super edge.
//
// The side keeps the ids of the soft points that belong to it; the soft
// points themselves are nodes on the members, filed in the mesh database by
// id.  Splitting the members at their soft points turns the chain into
// pieces; the segments are the spans between consecutive member ends, soft
// points and hard points.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CSuperMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "SM_alloc.h"
#include "mutSortHelpers.h"
#include "qor_error.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kFractionTolerance = 0.0025;

using EdgeVector = std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>>;
using IntVector = std::vector<int, TYX::Memory::SMAlloc<int>>;
using DoubleVector = std::vector<double, TYX::Memory::SMAlloc<double>>;

// The library's own errors that must reach the caller even where a
// routine answers failures with a code: a service not built yet, an abort.
bool mustPropagate(const TYX::CaeQor::Error& error)
{
    return error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED;
}

CFeWorkSpace* database() { return CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr; }

// The normalised parameter of a node on the edge: its stored value, or its
// projection onto the edge when none is stored.
double parameterOn(INode* node, IMeshEdge* edge)
{
    double t = node->queryThirdSize();
    if (t != DBL_MAX)
        return t;
    double xyz[3] = {0.0, 0.0, 0.0}, closest[3] = {0.0, 0.0, 0.0}, distance = 0.0;
    node->queryCoordinates(xyz);
    t = 0.0;
    edge->projectPointOnEdge(xyz, closest, &t, &distance, false);
    return t;
}

// The mesh edge a node lies on (null when it lies on something else).
IMeshEdge* edgeOf(INode* node)
{
    return node ? dynamic_cast<IMeshEdge*>(node->queryGeometry()) : nullptr;
}

int hardPointCount(IMeshEdge* edge) { return std::max(edge->queryNumHostHardPoints(), 0); }
int softPointCount(IMeshEdge* edge) { return std::max(edge->queryNumSoftPoints(), 0); }

// The pieces of one member in its own order (the member itself when it is
// not split).
EdgeVector piecesOf(IMeshEdge* edge)
{
    const int n = std::max(edge->queryNumSubEdges(), 1);
    EdgeVector pieces(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(edge->getSubEdges(pieces.data()), 0, n);
    pieces.resize(static_cast<size_t>(got));
    if (pieces.empty())
        pieces.push_back(edge);
    return pieces;
}

// Point lists of a member handed out by the member (system allocator).
struct PointArrays {
    int n = 0;
    double* t = nullptr;
    int* ids = nullptr;
    ~PointArrays()
    {
        SM_free(t);
        SM_free(ids);
    }
};

}  // namespace

// ---- the soft-point id list

int CSuperMeshEdge::addSoftPointId(int id)
{
    // Appends whatever removals left of the list before.
    try {
        m_zSoftPointIds.push_back(id);
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    return 0;
}

bool CSuperMeshEdge::hasSoftPointId(int id)
{
    return std::find(m_zSoftPointIds.begin(), m_zSoftPointIds.end(), id) != m_zSoftPointIds.end();
}

int CSuperMeshEdge::removeSoftPointId(int id)
{
    auto it = std::find(m_zSoftPointIds.begin(), m_zSoftPointIds.end(), id);
    if (it == m_zSoftPointIds.end())
        return 1;
    m_zSoftPointIds.erase(it);
    if (CFeWorkSpace* fe = database())
        fe->removeSoftPoint(id);
    return 0;
}

int CSuperMeshEdge::queryNumSoftPointIds() { return static_cast<int>(m_zSoftPointIds.size()); }

int CSuperMeshEdge::getSoftPointIds(int* out)
{
    if (out)
        std::copy(m_zSoftPointIds.begin(), m_zSoftPointIds.end(), out);
    return static_cast<int>(m_zSoftPointIds.size());
}

// ---- counts of the members' points

int CSuperMeshEdge::queryNumSoftPoints()
{
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        n += softPointCount(edge);
    return n;
}

int CSuperMeshEdge::queryNumHardPoints()
{
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        n += hardPointCount(edge);
    return n;
}

// ---- creating a soft point at a fraction

ISoftPoint* CSuperMeshEdge::createSoftPoint(int id, int kind, double fraction, double tolerance, double sizeHint)
{
    // Meshed or frozen members take no new points.
    const int status = queryIntervalStatus(false);
    if (status >= 1 && status <= 4)
        return nullptr;

    double e = tolerance == 0.0 ? kFractionTolerance : 0.0;
    double factor = 5.0;
    int k = -1;
    double p = 0.0;
    const SenseList s = senses();
    const bool found = locate(fraction, s, &k, &p);
    if (!found)
        return nullptr;
    const double length = queryLength();
    double s0 = 0.0, s1 = 0.0;
    {
        double before = 0.0;
        for (int i = 0; i < k; ++i)
            before += m_zEdges[static_cast<size_t>(i)]->queryLength();
        const double after = before + m_zEdges[static_cast<size_t>(k)]->queryLength();
        s0 = length > 0.0 ? before / length : 0.0;
        s1 = length > 0.0 ? after / length : 0.0;
    }

    // Near a chain vertex (a member end) no point is made, unless it carries
    // a projected interior vertex.
    if (tolerance != 0.0 && length > kEps) {
        e = tolerance / length;
        if (kind != 8) {
            const double radius = queryMeanCurveRadius();
            factor = radius < 20.0 ? 4.0 : 5.0;
            if (radius <= 500.0)
                e = std::max(e, factor * kFractionTolerance);
            if (e > std::fabs(s0 - fraction) || e > std::fabs(s1 - fraction))
                return nullptr;
        }
    }

    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    if (fe == nullptr)
        return nullptr;
    if (id <= 0)
        id = fe->queryNextSoftPointId();

    IMeshEdge* member = m_zEdges[static_cast<size_t>(k)];
    double xyz[3] = {0.0, 0.0, 0.0};
    if (!member->isVirtual()) {
        bool written = false;
        // A point that cannot be evaluated would stand at the origin.
        if (evaluateAt(fraction, xyz, &written) != 0 || !written)
            return nullptr;
    }

    // An existing node at the place blocks it (only with a tolerance).
    const double limit = std::min(e, factor * kFractionTolerance);
    {
        const int count = member->queryNumOwnNodes();
        std::vector<INode*, TYX::Memory::SMAlloc<INode*>> nodes(static_cast<size_t>(std::max(count, 0)), nullptr);
        const int got = nodes.empty() ? 0 : std::clamp(member->getOwnNodes(nodes.data()), 0, count);
        for (int i = 0; i < got; ++i) {
            INode* node = nodes[static_cast<size_t>(i)];
            if (node == nullptr)
                continue;
            const double d = std::fabs(parameterOn(node, member) - p);
            if (d < limit && d * length < tolerance)
                return nullptr;
        }
    }

    // So does a hard point of the member.
    {
        const double hardTolerance = tolerance == 0.0 ? kFractionTolerance : tolerance;
        PointArrays hard;
        member->getHardPointsOnEdge(&hard.n, nullptr, &hard.t, nullptr);
        for (int i = 0; i < hard.n && hard.t; ++i)
            if (std::fabs(hard.t[i] - p) < hardTolerance)
                return nullptr;
    }

    if (tolerance != 0.0) {
        const double memberLength = member->queryLength();
        if (memberLength > 0.0)
            e = tolerance / memberLength;
    }
    if (!(p > e && std::fabs(1.0 - p) > e))
        return nullptr;
    ISoftPoint* point = member->createSoftPointOnEdge(id, kind, p, xyz, nullptr, sizeHint);
    if (point && !hasSoftPointId(point->queryId()))
        addSoftPointId(point->queryId());
    return point;
}

// ---- membership

bool CSuperMeshEdge::containsSoftPoint(ISoftPoint* point)
{
    if (point == nullptr || database() == nullptr)
        return false;
    if (hasSoftPointId(point->queryId()))
        return true;
    IMeshEdge* edge = edgeOf(dynamic_cast<INode*>(point));
    if (edge == nullptr || std::find(m_zEdges.begin(), m_zEdges.end(), edge) == m_zEdges.end())
        return false;
    addSoftPointId(point->queryId());
    return true;
}

bool CSuperMeshEdge::hasMatchingSoftPoint(ISoftPoint* point)
{
    if (point == nullptr)
        return false;
    int theirs[2] = {0, 0};
    point->queryValues(theirs);
    ISoftPoint* theirParent = point->queryParent();
    std::vector<ISoftPoint*, TYX::Memory::SMAlloc<ISoftPoint*>> own;
    for (IMeshEdge* edge : m_zEdges) {
        own.assign(static_cast<size_t>(softPointCount(edge)), nullptr);
        const int n = own.empty() ? 0 : std::clamp(edge->getSoftPoints(own.data()), 0, static_cast<int>(own.size()));
        for (int i = 0; i < n; ++i) {
            ISoftPoint* candidate = own[static_cast<size_t>(i)];
            if (candidate == nullptr)
                continue;
            ISoftPoint* parent = candidate->queryParent();
            if (parent && (parent == point || parent == theirParent))
                return true;
            int ours[2] = {0, 0};
            candidate->queryValues(ours);
            for (int a : ours)
                for (int b : theirs)
                    if (a > 0 && a == b)
                        return true;
        }
    }
    return false;
}

// ---- fractions of soft and hard points

double CSuperMeshEdge::querySoftPointFraction(int id)
{
    CFeWorkSpace* fe = database();
    ISoftPoint* point = fe ? fe->findSoftPoint(id) : nullptr;
    INode* node = dynamic_cast<INode*>(point);
    IMeshEdge* edge = edgeOf(node);
    auto it = std::find(m_zEdges.begin(), m_zEdges.end(), edge);
    // A point off the chain has no fraction on it.
    if (edge == nullptr || it == m_zEdges.end() || !(queryLength() > 0.0))
        return -1.0;
    const int k = static_cast<int>(it - m_zEdges.begin());
    return fractionOf(k, parameterOn(node, edge), senses()[static_cast<size_t>(k)]);
}

double CSuperMeshEdge::queryHardPointFraction(int id)
{
    CFeWorkSpace* fe = database();
    IHardPoint* point = fe ? fe->findHardPoint(0, id) : nullptr;
    INode* node = dynamic_cast<INode*>(point);
    IMeshEdge* edge = edgeOf(node);
    auto it = std::find(m_zEdges.begin(), m_zEdges.end(), edge);
    if (edge == nullptr || it == m_zEdges.end() || !(queryLength() > 0.0))
        return -1.0;
    const int k = static_cast<int>(it - m_zEdges.begin());
    return fractionOf(k, parameterOn(node, edge), senses()[static_cast<size_t>(k)]);
}

// ---- deleting soft points

void CSuperMeshEdge::deleteSoftPoints()
{
    for (IMeshEdge* edge : m_zEdges)
        edge->deleteSoftPoints();
    m_zSoftPointIds.clear();
}

void CSuperMeshEdge::deleteSoftPointsOfKind(int kind)
{
    for (IMeshEdge* edge : m_zEdges)
        edge->deleteSoftPointsOfType(kind);
    m_zSoftPointIds.clear();
}

int CSuperMeshEdge::removeCrowdedSoftPoints(int n)
{
    try {
        const int total = queryNumSoftPoints();
        if (n > total)
            return 1;
        if (n == total) {
            deleteSoftPoints();
            return 0;
        }
        // Each point's room: the member length times the smaller gap to its
        // neighbours on the member (or to the member's ends).
        DoubleVector spacing;
        IntVector ids;
        spacing.reserve(static_cast<size_t>(total));
        ids.reserve(static_cast<size_t>(total));
        for (IMeshEdge* edge : m_zEdges) {
            PointArrays soft;
            edge->getSoftPointsOnEdge(&soft.n, nullptr, &soft.t, &soft.ids);
            const double length = edge->queryLength();
            for (int j = 0; j < soft.n; ++j) {
                const double previous = j == 0 ? 0.0 : soft.t[j - 1];
                const double next = j == soft.n - 1 ? 1.0 : soft.t[j + 1];
                spacing.push_back(length * std::min(next - soft.t[j], soft.t[j] - previous));
                ids.push_back(soft.ids[j]);
            }
        }
        IntVector order(spacing.size(), 0);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        mutSortByKeys(static_cast<int>(order.size()), spacing.data(), order.data());
        CFeWorkSpace* fe = database();
        const int m = std::min(n, static_cast<int>(order.size()));
        for (int i = 0; i < m; ++i) {
            const int id = ids[static_cast<size_t>(order[static_cast<size_t>(i)])];
            ISoftPoint* point = fe ? fe->findSoftPoint(id) : nullptr;
            if (point == nullptr)
                continue;
            removeSoftPointId(id);
            INode* node = dynamic_cast<INode*>(point);
            if (node == nullptr)
                continue;
            // The other sides over the point's edge forget it too, so that no
            // list names a freed point; then the node leaves its edge and the
            // database and is freed.
            if (IMeshEdge* edge = edgeOf(node)) {
                std::vector<ISuperMeshEdge*, TYX::Memory::SMAlloc<ISuperMeshEdge*>> sides(
                    static_cast<size_t>(std::max(edge->queryNumSuperEdges(), 0)), nullptr);
                const int got =
                    sides.empty() ? 0 : std::clamp(edge->getSuperEdges(sides.data()), 0, static_cast<int>(sides.size()));
                for (int j = 0; j < got; ++j)
                    if (ISuperMeshEdge* side = sides[static_cast<size_t>(j)]; side && side != this)
                        side->removeSoftPointId(id);
            }
            if (node->release() == 0)
                delete node;
        }
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        if (mustPropagate(error))
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}

// ---- pieces

int CSuperMeshEdge::splitAtSoftPoints(int n, IMeshEdge** out)
{
    for (IMeshEdge* edge : m_zEdges)
        CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
    const int members = static_cast<int>(m_zEdges.size());
    // n = 0 never asks for the pieces: an unsplit chain answers 0 pieces but
    // would hand out its members.
    if (n > 0 && n == queryNumSubEdges()) {
        if (out)
            getSubEdges(out);
        return 0;
    }
    if (n == members) {
        if (out)
            std::copy(m_zEdges.begin(), m_zEdges.end(), out);
        return 0;
    }
    return 1;
}

int CSuperMeshEdge::queryNumSubEdges()
{
    int sum = 0;
    for (IMeshEdge* edge : m_zEdges)
        sum += std::max(edge->queryNumSubEdges(), 1);
    return sum == static_cast<int>(m_zEdges.size()) ? 0 : sum;
}

int CSuperMeshEdge::getSubEdges(IMeshEdge** out)
{
    const SenseList s = senses();
    int count = 0;
    for (size_t k = 0; k < m_zEdges.size(); ++k) {
        EdgeVector pieces = piecesOf(m_zEdges[k]);
        if (s[k] == -1)
            std::reverse(pieces.begin(), pieces.end());
        for (IMeshEdge* piece : pieces) {
            if (out)
                out[count] = piece;
            ++count;
        }
    }
    return count;
}

void CSuperMeshEdge::deleteSubEdges()
{
    for (IMeshEdge* edge : m_zEdges)
        CUtilMeshEdge::deleteSubEdges(edge, false);
}

int CSuperMeshEdge::getSubEdgeFractions(double* out)
{
    const double length = queryLength();
    // A chain without length has no fractions to describe either.
    if (m_zEdges.empty() || out == nullptr || !(length > 0.0))
        return 1;
    EdgeVector pieces(static_cast<size_t>(getSubEdges(nullptr)), nullptr);
    getSubEdges(pieces.data());
    out[0] = 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        sum += pieces[i]->queryLength();
        out[i + 1] = sum / length;
    }
    return 0;
}

int CSuperMeshEdge::assignSubEdgeIntervals(int n, const int* counts)
{
    const int members = static_cast<int>(m_zEdges.size());
    int k = queryNumSubEdges();
    if (k == 0)
        k = members;
    if (k > 0 && k != n)
        return 1;
    if (n <= 0 || counts == nullptr)
        return 0;

    IntVector remembered(m_zEdges.size(), 0);
    for (size_t i = 0; i < m_zEdges.size(); ++i)
        remembered[i] = m_zEdges[i]->queryIntervals();

    // Each piece in chain order takes its entry; a split member takes the
    // sum of its pieces' entries.
    const SenseList s = senses();
    int position = 0;
    EdgeVector splitPieces;
    for (size_t m = 0; m < m_zEdges.size(); ++m) {
        EdgeVector pieces = piecesOf(m_zEdges[m]);
        if (s[m] == -1)
            std::reverse(pieces.begin(), pieces.end());
        int sum = 0;
        for (IMeshEdge* piece : pieces) {
            int value = position < n ? counts[position] : 0;
            ++position;
            piece->resetIntervals(true);
            piece->raiseIntervals(&value);
            sum += value;
        }
        if (pieces.size() > 1) {
            m_zEdges[m]->resetIntervals(true);
            m_zEdges[m]->raiseIntervals(&sum);
            splitPieces.insert(splitPieces.end(), pieces.begin(), pieces.end());
        }
    }

    // A count the opposite side has settled otherwise wins: the members get
    // back what they had and the pieces forget theirs.  An unsplit member is
    // its own piece and keeps the count given back to it.
    if (hasOppositeCountConflict()) {
        for (size_t i = 0; i < m_zEdges.size(); ++i) {
            m_zEdges[i]->resetIntervals(true);
            m_zEdges[i]->raiseIntervals(&remembered[i]);
        }
        for (IMeshEdge* piece : splitPieces)
            piece->resetIntervals(true);
    }
    return 0;
}

// ---- segments

int CSuperMeshEdge::queryNumSegments()
{
    int n = 0;
    for (IMeshEdge* edge : m_zEdges)
        n += softPointCount(edge) + hardPointCount(edge) + 1;
    return n;
}

int CSuperMeshEdge::getSegmentEnds(double* out)
{
    if (out == nullptr)
        return 0;
    const double length = queryLength();
    // Never more values than the caller sized for the segments.
    const int capacity = queryNumSegments();
    double running = 0.0;
    int written = 0;
    DoubleVector fractions;
    IntVector order;
    HardPointList hard;
    std::vector<ISoftPoint*, TYX::Memory::SMAlloc<ISoftPoint*>> soft;
    for (IMeshEdge* edge : m_zEdges) {
        running += edge->queryLength();
        if (softPointCount(edge) + hardPointCount(edge) > 0) {
            fractions.clear();
            edge->queryHardPoints(hard);
            for (IHardPoint* point : hard)
                if (point)
                    fractions.push_back(queryHardPointFraction(point->queryId()));
            soft.assign(static_cast<size_t>(softPointCount(edge)), nullptr);
            const int n = soft.empty() ? 0 : std::clamp(edge->getSoftPoints(soft.data()), 0, static_cast<int>(soft.size()));
            for (int i = 0; i < n; ++i)
                if (soft[static_cast<size_t>(i)])
                    fractions.push_back(querySoftPointFraction(soft[static_cast<size_t>(i)]->queryId()));
            // Points not found on the chain (-1) have no place on it.
            fractions.erase(std::remove_if(fractions.begin(), fractions.end(), [](double f) { return f < 0.0; }),
                            fractions.end());
            order.resize(fractions.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = static_cast<int>(i);
            mutSortByKeys(static_cast<int>(order.size()), fractions.data(), order.data());
            for (int index : order)
                if (written < capacity - 1)
                    out[written++] = fractions[static_cast<size_t>(index)] * length;
        }
        if (written < capacity)
            out[written++] = running;
    }
    return written;
}

int CSuperMeshEdge::getSegmentIntervals(int* out)
{
    const int segments = queryNumSegments();
    if (out == nullptr)
        return 0;
    std::fill(out, out + std::max(segments, 0), 0);
    EdgeVector pieces(static_cast<size_t>(getSubEdges(nullptr)), nullptr);
    getSubEdges(pieces.data());
    // Never more entries than the caller sized for the segments.
    const int n = std::min(static_cast<int>(pieces.size()), segments);
    for (int i = 0; i < n; ++i) {
        IMeshEdge* piece = pieces[static_cast<size_t>(i)];
        out[i] = piece->isFrozen() ? piece->queryNumNodes() - 1 : piece->queryIntervals();
    }
    return n;
}

// ---- counts settled by the opposite sides

bool CSuperMeshEdge::hasOppositeCountConflict()
{
    try {
        std::vector<ISuperMeshEdge*, TYX::Memory::SMAlloc<ISuperMeshEdge*>> sides;
        for (IMeshEdge* edge : m_zEdges) {
            sides.assign(static_cast<size_t>(std::max(edge->queryNumSuperEdges(), 0)), nullptr);
            const int n =
                sides.empty() ? 0 : std::clamp(edge->getSuperEdges(sides.data()), 0, static_cast<int>(sides.size()));
            for (int i = 0; i < n; ++i) {
                ISuperMeshEdge* q = sides[static_cast<size_t>(i)];
                ISuperMeshEdge* r = q ? q->queryOpposite() : nullptr;
                if (r == nullptr || r->isCountAdjusted() <= 0)
                    continue;
                const int a = r->countEdgeIntervals(false);
                const int b = q->countEdgeIntervals(false);
                if (a > 0 && b > 0 && a != b)
                    return true;
            }
        }
        return false;
    } catch (const TYX::CaeQor::Error& error) {
        if (mustPropagate(error))
            throw;
        return false;
    } catch (...) {
        return false;
    }
}
