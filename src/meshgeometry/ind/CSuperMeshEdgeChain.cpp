// The super edge as one curve: member senses, end vertices, closure, length,
// fractions to points and back, projection, vertex and node fractions, the
// chain's nodes and faces, curvature, member predicates, the other super
// edges over the same members and the neighbouring sides of the face.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "CSuperMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qor/qor_supports.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;          // 2^-23
constexpr double kCoincident2 = 4.930380657631324e-32;  // 2^-104, squared distance
// Radius answered by queryMeanCurveRadius() when the mean is at most kEps, so callers get a huge
// radius instead of zero.
constexpr double kStraight = 1e30;
// Radius that a virtual member adds to the mean without its geometry being asked.
constexpr double kVirtualRadius = 1e10;
constexpr double kEvaluationFactor = 0.99995;

// Super edges by ascending id; distinct objects of one id are both kept.
struct IdThenAddressLess {
    bool operator()(const ISuperMeshEdge* a, const ISuperMeshEdge* b) const
    {
        const int ia = a->queryId(), ib = b->queryId();
        // std::less orders pointers to unrelated objects totally, which the built-in comparison
        // does not promise and the set relies on.
        return ia != ib ? ia < ib : std::less<const ISuperMeshEdge*>()(a, b);
    }
};

using SuperEdgeSet = std::set<ISuperMeshEdge*, IdThenAddressLess, TYX::Memory::SMAlloc<ISuperMeshEdge*>>;
using EdgeVector = std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>>;

// Answers the full list size even for a null array, so the same call can count or copy; a given
// array must hold that many entries.
int copyOut(const std::vector<ISuperMeshEdge*, TYX::Memory::SMAlloc<ISuperMeshEdge*>>& list, ISuperMeshEdge** out)
{
    if (out)
        std::copy(list.begin(), list.end(), out);
    return static_cast<int>(list.size());
}

// The members of a super edge, sorted by address for membership tests.
EdgeVector sortedMembers(ISuperMeshEdge* side)
{
    EdgeVector members(static_cast<size_t>(std::max(side->queryNumEdges(), 0)), nullptr);
    // Cut to the number of members really written, so that unused null slots do not enter the sort
    // and the later searches.
    members.resize(static_cast<size_t>(std::max(side->getEdges(members.data()), 0)));
    std::sort(members.begin(), members.end(), std::less<IMeshEdge*>());
    return members;
}

// The kind of a host free-match entry: the int that opens its record.
int freeMatchKind(const TYX::CaeQor::qorFreeMatchDefinition& entry)
{
    int kind = 0;
    // Copied bytewise, so the record needs no int alignment.
    std::memcpy(&kind, entry.aucData, sizeof kind);
    return kind;
}

}  // namespace

// ---- senses and end vertices

CSuperMeshEdge::SenseList CSuperMeshEdge::senses()
{
    SenseList out(m_zEdges.size(), 1);
    getEdgeSenses(out.data());
    return out;
}

// Follows the chain vertex by vertex from the stored start. A member met at its own start gets 1,
// one met at its own end gets -1. With start vertex v1 and members (v1, v2) and (v3, v2), the walk
// reaches v2 through the first, meets the second at its end and gives 1 and -1. The array must
// hold one entry per member.
void CSuperMeshEdge::getEdgeSenses(int* senses)
{
    const int n = static_cast<int>(m_zEdges.size());
    if (senses == nullptr || n == 0)
        return;
    // These are also the final values when an end vertex is missing or a member touches neither
    // side of the walk.
    std::fill(senses, senses + n, 1);
    // Only vertices stored on the side are read; none are derived here.
    if (m_pStartVertex == nullptr || m_pEndVertex == nullptr)
        return;
    if (n == 1) {
        if (m_zEdges[0]->queryStartVertex() != m_pStartVertex)
            senses[0] = -1;
        return;
    }
    IMeshEdge* last = m_zEdges[static_cast<size_t>(n - 1)];
    // When the stored start vertex lies on the last member, the walk visits the members from back
    // to front. Senses are still written at the member's own index, so the array keeps the chain
    // order.
    const bool backwards = m_pStartVertex == last->queryStartVertex() || m_pStartVertex == last->queryEndVertex();
    IMeshVertex* current = m_pStartVertex;
    for (int step = 0; step < n; ++step) {
        const int k = backwards ? n - 1 - step : step;
        IMeshEdge* edge = m_zEdges[static_cast<size_t>(k)];
        IMeshVertex* start = edge->queryStartVertex();
        IMeshVertex* end = edge->queryEndVertex();
        // A member that does not touch the current vertex leaves the vertex and its own sense
        // unchanged, and the walk goes on with the next member.
        if (current == start) {
            current = end;
        } else if (current == end) {
            current = start;
            senses[k] = -1;
        }
    }
}

// A missing vertex is taken from the first member's own start and stored. The query thus changes
// the side: once both end vertices are stored, getEdgeSenses() derives senses from them instead of
// answering 1 throughout.
IMeshVertex* CSuperMeshEdge::queryStartVertex()
{
    if (m_pStartVertex == nullptr && !m_zEdges.empty())
        m_pStartVertex = m_zEdges.front()->queryStartVertex();
    return m_pStartVertex;
}

// Stored on first use like the start vertex, here from the last member's own end.
IMeshVertex* CSuperMeshEdge::queryEndVertex()
{
    if (m_pEndVertex == nullptr && !m_zEdges.empty())
        m_pEndVertex = m_zEdges.back()->queryEndVertex();
    return m_pEndVertex;
}

bool CSuperMeshEdge::isClosed()
{
    if (m_zEdges.size() == 1)
        return m_zEdges[0]->isClosed();
    if (m_pStartVertex == m_pEndVertex)
        return true;
    if (m_zEdges.empty())
        return false;
    // Different vertex objects can still close the chain, so the outer vertices are compared next,
    // each taken in its member's sense: first by identity, then by position.
    const SenseList s = senses();
    IMeshVertex* first = m_zEdges.front()->queryFirstVertex(s.front());
    IMeshVertex* last = m_zEdges.back()->queryLastVertex(s.back());
    if (first == last)
        return true;
    if (first == nullptr || last == nullptr)
        return false;
    double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
    first->queryCoordinates(a);
    last->queryCoordinates(b);
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    // Both sides are squared, which saves the root: the ends coincide when they are less than
    // 2^-52 apart.
    return dx * dx + dy * dy + dz * dz < kCoincident2;
}

// Summed anew on each call and not cached, so locate() and fractionOf() work with the members'
// current lengths.
double CSuperMeshEdge::queryLength()
{
    double length = 0.0;
    for (IMeshEdge* edge : m_zEdges)
        if (edge)
            length += edge->queryLength();
    return length;
}

// One member with sense 1 is enough for 1; -1 means that every member is reversed or that there
// are none.
int CSuperMeshEdge::queryOrientation()
{
    for (int sense : senses())
        if (sense == 1)
            return 1;
    return -1;
}

// ---- fractions, points and projection

bool CSuperMeshEdge::locate(double t, const SenseList& s, int* member, double* parameter)
{
    // The fraction becomes a length along the chain, and the member that covers it is searched.
    // With lengths 2 and 6, t = 0.5 gives target 4; the first member ends at 2, so the second
    // holds it at (4 - 2) / 6 = 1/3, or at 2/3 if its sense is -1.
    const double target = t * queryLength();
    double before = 0.0;
    for (size_t k = 0; k < m_zEdges.size(); ++k) {
        const double length = m_zEdges[k]->queryLength();
        // Equality counts, so a target exactly on a joint belongs to the earlier member, at that
        // member's far end.
        if (before + length >= target) {
            // A member without length holds the target at its start.
            double p = length > 0.0 ? (target - before) / length : 0.0;
            if (s[k] == -1)
                p = 1.0 - p;
            *member = static_cast<int>(k);
            *parameter = p;
            return true;
        }
        before += length;
    }
    return false;
}

// The inverse of locate(). With lengths 2 and 6, parameter 0.25 on the second member with sense -1
// is first turned to 0.75, and (2 + 6 * 0.75) / 8 gives 0.8125. The chain must have a positive
// length, since the result is divided by it.
double CSuperMeshEdge::fractionOf(int k, double t, int sense)
{
    double before = 0.0;
    for (int i = 0; i < k; ++i)
        before += m_zEdges[static_cast<size_t>(i)]->queryLength();
    const double p = sense == -1 ? 1.0 - t : t;
    return (before + m_zEdges[static_cast<size_t>(k)]->queryLength() * p) / queryLength();
}

int CSuperMeshEdge::evaluateAt(double fraction, double* xyz, bool* written)
{
    *written = false;
    int k = 0;
    double p = 0.0;
    if (!locate(fraction, senses(), &k, &p))
        return 1;
    IMeshEdge* edge = m_zEdges[static_cast<size_t>(k)];
    // The fraction does lie on the chain, so the answer is 0, but xyz stays untouched and written
    // stays false.
    if (edge->isVirtual())
        return 0;
    IEdge* geometry = edge->queryGeomEdge();
    if (geometry == nullptr)
        return 1;
    // The geometry edge's facet tangents, when it has them, give the
    // cubic between facet points; without them the point is on the chord.
    double* tangents = nullptr;
    // A failed query must not leave a pointer that the interpolation would then use.
    if (geometry->queryFacetTangents(&tangents) != 0)
        tangents = nullptr;
    // Evaluated into a local point, so a failed interpolation leaves the caller's xyz unchanged.
    double point[3] = {0.0, 0.0, 0.0};
    if (geometry->queryInterpolatedPoint(p, tangents, point, kEvaluationFactor, nullptr, false, false) != 0)
        return 1;
    std::copy(point, point + 3, xyz);
    *written = true;
    return 0;
}

// Drops the written flag: on a virtual member the answer is 0 while xyz keeps what the caller put
// there. Code that must tell the two cases apart uses evaluateAt(), as queryPolylineLength() does.
int CSuperMeshEdge::evaluatePoint(double fraction, double* xyz)
{
    bool written = false;
    return evaluateAt(fraction, xyz, &written);
}

void CSuperMeshEdge::projectPoint(const double* point, double* closest, double* fraction, double* distance,
                                  bool withVertices)
{
    // All outputs are optional. They are cleared first, so a chain on which no member projects the
    // point answers zeros.
    if (closest)
        std::fill(closest, closest + 3, 0.0);
    if (fraction)
        *fraction = 0.0;
    if (distance)
        *distance = 0.0;
    const SenseList s = senses();
    double best = 1e30, bestPoint[3] = {0.0, 0.0, 0.0}, bestT = 0.0;
    int winner = -1;
    for (size_t k = 0; k < m_zEdges.size(); ++k) {
        double c[3] = {0.0, 0.0, 0.0}, t = 0.0, d = 0.0;
        // A member without tessellation points projects nothing (its zero
        // outputs are no distance).
        if (m_zEdges[k]->projectPointOnEdge(point, c, &t, &d, withVertices) <= 0)
            continue;
        // The comparison is strict, so of two members at equal distance, as at a shared joint, the
        // earlier one wins.
        if (d < best) {
            best = d;
            bestT = t;
            std::copy(c, c + 3, bestPoint);
            winner = static_cast<int>(k);
        }
    }
    if (winner < 0)
        return;
    if (distance)
        *distance = best;
    if (closest)
        std::copy(bestPoint, bestPoint + 3, closest);
    // The member's own parameter is turned into a chain fraction only for the winner, with the
    // winner's sense.
    if (fraction)
        *fraction = fractionOf(winner, bestT, s[static_cast<size_t>(winner)]);
}

// Writes the fractions of the joints between members, without the chain ends 0 and 1. Lengths 2, 3
// and 5 give 0.2 and 0.5 and the answer 2. The array needs one entry less than there are members.
int CSuperMeshEdge::getVertexFractions(double* out)
{
    const int n = static_cast<int>(m_zEdges.size());
    if (n < 2)
        return 0;
    const double length = queryLength();
    double sum = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        sum += m_zEdges[static_cast<size_t>(i)]->queryLength();
        out[i] = sum / length;
    }
    return n - 1;
}

// Appends three coordinates for each interior vertex and keeps what the list already holds.
// Vertices are told apart by display id, so two objects with the same id give one point.
int CSuperMeshEdge::getInteriorVertexPoints(PointTripleList& points)
{
    const int n = static_cast<int>(m_zEdges.size());
    if (n < 2)
        return 0;
    // These queries must come before senses(): they store missing end vertices, without which
    // every sense is answered as 1.
    IMeshVertex* start = queryStartVertex();
    IMeshVertex* end = queryEndVertex();
    const int startLabel = start ? start->queryDisplayId() : 0;
    const int endLabel = end ? end->queryDisplayId() : 0;
    const SenseList s = senses();
    std::vector<int, TYX::Memory::SMAlloc<int>> seen;
    for (int k = 0; k < n; ++k) {
        IMeshEdge* edge = m_zEdges[static_cast<size_t>(k)];
        IMeshVertex* ends[2] = {edge->queryFirstVertex(s[static_cast<size_t>(k)]),
                                edge->queryLastVertex(s[static_cast<size_t>(k)])};
        for (IMeshVertex* v : ends) {
            if (v == nullptr)
                continue;
            const int label = v->queryDisplayId();
            // The pointers are tested along with the labels, because a missing end vertex has
            // label 0 and must not hide a vertex that really carries that label.
            if ((start && label == startLabel) || (end && label == endLabel))
                continue;
            // Each joint is met twice, as the last vertex of one member and the first of the next;
            // only the first meeting adds a point.
            if (std::find(seen.begin(), seen.end(), label) != seen.end())
                continue;
            double xyz[3] = {0.0, 0.0, 0.0};
            v->queryCoordinates(xyz);
            points.insert(points.end(), xyz, xyz + 3);
            seen.push_back(label);
        }
    }
    return n - 1;
}

// Finds each node's fraction by projecting its coordinates onto the chain. The fractions array
// must hold queryNumNodes() entries; the optional points array takes three doubles per node and
// receives the node's own position, not the projected one.
int CSuperMeshEdge::getNodeFractions(double* fractions, double* points)
{
    const int count = queryNumNodes();
    if (count <= 0)
        return 0;
    std::vector<INode*, TYX::Memory::SMAlloc<INode*>> nodes(static_cast<size_t>(count), nullptr);
    const int n = std::min(getNodes(nodes.data()), count);
    if (n <= 0)
        return 0;
    for (int i = 0; i < n; ++i) {
        double xyz[3] = {0.0, 0.0, 0.0}, closest[3], d = 0.0;
        nodes[static_cast<size_t>(i)]->queryCoordinates(xyz);
        projectPoint(xyz, closest, &fractions[i], &d, false);
        if (points)
            std::copy(xyz, xyz + 3, points + 3 * i);
    }
    // Projection can put an end node slightly outside 0 to 1. Both ends are tested against both
    // bounds, because on a reversed chain the last node is the one near 0. Interior fractions stay
    // as projected.
    double& first = fractions[0];
    double& last = fractions[n - 1];
    if (last < 0.0)
        last = 0.0;
    else if (first < 0.0)
        first = 0.0;
    if (last > 1.0)
        last = 1.0;
    else if (first > 1.0)
        first = 1.0;
    return n;
}

// Adds up n chords between n + 1 evenly spaced fractions; n = 2 samples 0, 0.5 and 1. The sum
// approaches the curve length as n grows, and n below 1 answers 0.
double CSuperMeshEdge::queryPolylineLength(int n)
{
    if (n < 1)
        return 0.0;
    double sum = 0.0, previous[3] = {0.0, 0.0, 0.0};
    bool havePrevious = false;
    for (int i = 0; i <= n; ++i) {
        double point[3] = {0.0, 0.0, 0.0};
        bool written = false;
        evaluateAt(static_cast<double>(i) / n, point, &written);
        // Fractions on virtual members give no point; the polyline joins
        // the points that exist rather than measuring from the origin.
        if (!written)
            continue;
        if (havePrevious) {
            const double dx = point[0] - previous[0], dy = point[1] - previous[1], dz = point[2] - previous[2];
            sum += std::sqrt(dx * dx + dy * dy + dz * dz);
        }
        std::copy(point, point + 3, previous);
        havePrevious = true;
    }
    return sum;
}

// ---- chain nodes, element order and faces

int CSuperMeshEdge::queryNumNodes()
{
    // A joint node belongs to two members but counts once, so each member after the first gives
    // one node less: 5 and 4 nodes make 8. The clamps keep a member without nodes from lowering
    // the count.
    int count = 0;
    for (size_t k = 0; k < m_zEdges.size(); ++k) {
        const int n = m_zEdges[k]->queryNumNodes();
        count += k == 0 ? std::max(n, 0) : std::max(n - 1, 0);
    }
    return count;
}

int CSuperMeshEdge::getNodes(INode** out)
{
    if (out == nullptr)
        return 0;
    std::vector<INode*, TYX::Memory::SMAlloc<INode*>> scratch;
    int count = 0;
    for (size_t k = 0; k < m_zEdges.size(); ++k) {
        IMeshEdge* edge = m_zEdges[k];
        if (k == 0) {
            // The first member writes straight into the caller's array, its first node included.
            count += std::max(edge->getNodes(out), 0);
            continue;
        }
        // Every later member's first node is its joint with the chain so
        // far; the rest is appended.
        scratch.assign(static_cast<size_t>(std::max(edge->queryNumNodes(), 0)), nullptr);
        const int n = scratch.empty() ? 0 : edge->getNodes(scratch.data());
        for (int i = 1; i < n; ++i)
            out[count++] = scratch[static_cast<size_t>(i)];
    }
    return count;
}

int CSuperMeshEdge::queryNumAllNodes()
{
    // Needed because the joint correction below would turn an empty chain into 1.
    if (m_zEdges.empty())
        return 0;
    int count = 0;
    for (IMeshEdge* edge : m_zEdges)
        count += edge->queryNumChainNodes();
    // Members in a chain share one node per joint, and there is one joint less than there are
    // members: 5 and 4 nodes give 9 - 1 = 8.
    return count - (static_cast<int>(m_zEdges.size()) - 1);
}

int CSuperMeshEdge::getAllNodes(INode** out)
{
    if (out == nullptr)
        return 0;
    // Each member starts on the last node written before it, so that the
    // shared vertex node is written once.
    int count = 0;
    for (IMeshEdge* edge : m_zEdges) {
        // With two members of three nodes, the first fills slots 0 to 2; the second starts at slot
        // 2, writes the joint node again and ends with a count of 5. A member that writes nothing
        // leaves the count as it was.
        const int start = count > 0 ? count - 1 : 0;
        const int n = edge->getNodeChain(out + start);
        if (n > 0)
            count = start + n;
    }
    return count;
}

// The first frozen member in chain order decides, since its order takes precedence over the first
// member's; a side without members answers 1.
int CSuperMeshEdge::queryElementOrder()
{
    if (m_zEdges.empty())
        return 1;
    for (IMeshEdge* edge : m_zEdges)
        if (edge->isFrozen())
            return edge->queryFrozenElementOrder();
    return m_zEdges.front()->queryElementOrder();
}

CSuperMeshEdge::FaceList CSuperMeshEdge::collectFaces()
{
    FaceList faces;
    // The set only answers whether a face was seen. The order comes from the vector, so it does
    // not depend on addresses.
    std::set<IMeshFace*, std::less<IMeshFace*>, TYX::Memory::SMAlloc<IMeshFace*>> seen;
    FaceList scratch;
    for (IMeshEdge* edge : m_zEdges) {
        scratch.assign(static_cast<size_t>(std::max(edge->queryNumFaces(), 0)), nullptr);
        const int n = scratch.empty() ? 0 : edge->getFaces(scratch.data());
        for (int i = 0; i < n; ++i) {
            IMeshFace* face = scratch[static_cast<size_t>(i)];
            if (face && seen.insert(face).second)
                faces.push_back(face);
        }
    }
    return faces;
}

int CSuperMeshEdge::queryNumFaces()
{
    // An exception while gathering, such as a failed allocation, is answered as no faces and does
    // not reach the caller.
    try {
        return static_cast<int>(collectFaces().size());
    } catch (...) {
        return 0;
    }
}

int CSuperMeshEdge::getFaces(IMeshFace** out)
{
    try {
        const FaceList faces = collectFaces();
        // A null array still gets the count; otherwise it must hold queryNumFaces() entries.
        if (out)
            std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    } catch (...) {
        return 0;
    }
}

double CSuperMeshEdge::queryMeanCurveRadius()
{
    double sum = 0.0;
    for (IMeshEdge* edge : m_zEdges) {
        if (edge->isVirtual()) {
            sum += kVirtualRadius;
            continue;
        }
        // A member without a geometry edge adds nothing to the sum but still counts in the
        // divisor.
        if (IEdge* geometry = edge->queryGeomEdge())
            sum += geometry->queryMeanRadius();
    }
    const double mean = m_zEdges.empty() ? 0.0 : sum / static_cast<double>(m_zEdges.size());
    return mean <= kEps ? kStraight : mean;
}

// The side's own face decides when usesFaceSize() holds. Otherwise the sizes of the adjacent faces
// are averaged, and fillet faces take precedence: sizes 2, 4 and 6 average to 4, but if only the
// first is a fillet the answer is 2. Without faces it answers 1 and leaves size untouched.
int CSuperMeshEdge::getFaceElementSize(double* size)
{
    if (usesFaceSize()) {
        double faceSize = 0.0;
        m_pFace->queryElementSize(&faceSize);
        if (size)
            *size = faceSize;
        return 0;
    }
    FaceList faces;
    try {
        faces = collectFaces();
    } catch (...) {
        // A failed gathering is treated like a side without faces.
        faces.clear();
    }
    if (faces.empty())
        return 1;
    double positiveSum = 0.0, mappedSum = 0.0;
    int positiveCount = 0, mappedCount = 0;
    for (IMeshFace* face : faces) {
        double faceSize = 0.0;
        face->queryElementSize(&faceSize);
        if (faceSize > 0.0) {
            positiveSum += faceSize;
            ++positiveCount;
        }
        if (face->isFillet()) {
            mappedSum += faceSize;
            ++mappedCount;
        }
    }
    double result = 0.0;
    if (mappedSum > 0.0)
        result = mappedSum / mappedCount;
    else if (positiveCount > 0)
        result = positiveSum / positiveCount;
    if (size)
        *size = result;
    return 0;
}

// ---- predicates over the members

bool CSuperMeshEdge::allMembers(bool (*test)(IMeshEdge*))
{
    // Stops at the first member that fails. An empty chain passes, so callers that need at least
    // one member test for that themselves.
    for (IMeshEdge* edge : m_zEdges)
        if (!test(edge))
            return false;
    return true;
}

bool CSuperMeshEdge::areAllSeamSlaveTopoEdges()
{
    return allMembers([](IMeshEdge* e) { return e->isNodeCopySlave(); });
}

bool CSuperMeshEdge::areAllMasterTopoEdges()
{
    return allMembers([](IMeshEdge* e) { return e->hasSlaveEdge(); });
}

bool CSuperMeshEdge::areAllSlaveTopoEdges()
{
    return allMembers([](IMeshEdge* e) { return e->hasMasterEdge(); });
}

bool CSuperMeshEdge::areAllEdgesMarked()
{
    // The test for members comes first because allMembers() is true for an empty chain.
    return !m_zEdges.empty() && allMembers([](IMeshEdge* e) { return e->hasEdgeMark(); });
}

bool CSuperMeshEdge::areAllEdgesVirtual()
{
    return allMembers([](IMeshEdge* e) { return e->isVirtual(); });
}

bool CSuperMeshEdge::areAllFacesMappable()
{
    const FaceList faces = collectFaces();
    // Without faces the loop below would find nothing to refuse and answer true.
    if (faces.empty())
        return false;
    for (IMeshFace* face : faces)
        if (!face->isFillet())
            return false;
    return true;
}

// A single marked member has a looser rule than other sides. For it no face may have state 0 and
// at least one must have state 2, so states 2 and 1 pass while 1 and 1 or 2 and 0 fail. Otherwise
// every face of every member must have state 2, and 2 and 1 fail.
bool CSuperMeshEdge::areFacesOfKind2()
{
    if (m_zEdges.empty())
        return false;
    FaceList faces;
    IMeshEdge* single = m_zEdges.size() == 1 ? m_zEdges[0] : nullptr;
    if (single && single->hasEdgeMark()) {
        faces.assign(static_cast<size_t>(std::max(single->queryNumFaces(), 0)), nullptr);
        faces.resize(static_cast<size_t>(faces.empty() ? 0 : std::max(single->getFaces(faces.data()), 0)));
        if (faces.empty())
            return false;
        bool anyKind2 = false;
        for (IMeshFace* face : faces) {
            const int kind = face->queryWallState();
            if (kind == 0)
                return false;
            anyKind2 = anyKind2 || kind == 2;
        }
        return anyKind2;
    }
    for (IMeshEdge* edge : m_zEdges) {
        faces.assign(static_cast<size_t>(std::max(edge->queryNumFaces(), 0)), nullptr);
        const int n = faces.empty() ? 0 : edge->getFaces(faces.data());
        for (int i = 0; i < n; ++i)
            if (faces[static_cast<size_t>(i)]->queryWallState() != 2)
                return false;
    }
    return true;
}

bool CSuperMeshEdge::isSingleFreeMatchOfKind(int kind)
{
    if (m_zEdges.size() != 1)
        return false;
    IMeshEdge* edge = m_zEdges[0];
    if (edge->isSubEdge() || edge->isRepairEdge() || edge->isVirtual())
        return false;
    std::vector<TYX::CaeQor::qorFreeMatchDefinition> entries;
    // Both the call's answer and the length of the list must be 1, so reading entries[0] below is
    // always valid.
    if (edge->queryMatchDefinitions(entries) != 1 || entries.size() != 1)
        return false;
    return freeMatchKind(entries[0]) == kind;
}

bool CSuperMeshEdge::isTwinLocked()
{
    ISuperMeshEdge* twin = queryTwin();
    return twin != nullptr && twin->hasLockedIntervals();
}

bool CSuperMeshEdge::usesFaceSize()
{
    // The null test comes first, and getFaceElementSize() relies on it: it uses m_pFace unchecked
    // once this answers true. An override has to keep that promise.
    return m_pFace != nullptr && (m_pFace->isVirtual() || m_pFace->queryNumVirtualFaces() > 0);
}

// ---- super edges over the same members

CSuperMeshEdge::SuperEdgeList CSuperMeshEdge::collectSharingSuperEdges()
{
    // A super edge that covers several members is reported by each of them; the set keeps it once.
    // Ordering by id rather than by address alone makes the result repeatable between runs.
    SuperEdgeSet found;
    SuperEdgeList scratch;
    for (IMeshEdge* edge : m_zEdges) {
        scratch.assign(static_cast<size_t>(std::max(edge->queryNumSuperEdges(), 0)), nullptr);
        const int n = scratch.empty() ? 0 : edge->getSuperEdges(scratch.data());
        for (int i = 0; i < n; ++i) {
            ISuperMeshEdge* other = scratch[static_cast<size_t>(i)];
            if (other && other != this)
                found.insert(other);
        }
    }
    return SuperEdgeList(found.begin(), found.end());
}

CSuperMeshEdge::SuperEdgeList CSuperMeshEdge::collectPartlySharing()
{
    SuperEdgeList kept;
    const size_t n = m_zEdges.size();
    for (ISuperMeshEdge* other : collectSharingSuperEdges()) {
        // Sides with fewer members belong to collectShorterSharing(), so the two lists never
        // overlap. For members a and b, a side over b and c is kept here, one over a, b and c is
        // not, and one over b alone is left to the other list.
        if (other->queryNumEdges() < static_cast<int>(n))
            continue;
        const EdgeVector theirs = sortedMembers(other);
        for (IMeshEdge* edge : m_zEdges) {
            if (!std::binary_search(theirs.begin(), theirs.end(), edge, std::less<IMeshEdge*>())) {
                kept.push_back(other);
                // One missing member is enough; going on could add the same side twice.
                break;
            }
        }
    }
    return kept;
}

CSuperMeshEdge::SuperEdgeList CSuperMeshEdge::collectShorterSharing()
{
    SuperEdgeList kept;
    for (ISuperMeshEdge* other : collectSharingSuperEdges())
        if (other->queryNumEdges() < static_cast<int>(m_zEdges.size()))
            kept.push_back(other);
    return kept;
}

int CSuperMeshEdge::queryNumSharingSuperEdges()
{
    // Gathering allocates, and an exception from it is answered as no sharing sides.
    try {
        return static_cast<int>(collectSharingSuperEdges().size());
    } catch (...) {
        return 0;
    }
}

int CSuperMeshEdge::getSharingSuperEdges(ISuperMeshEdge** out)
{
    try {
        return copyOut(collectSharingSuperEdges(), out);
    } catch (...) {
        return 0;
    }
}

// These four gather afresh on every call and let exceptions pass. An array sized from a count must
// be filled before the members' super edges change.
int CSuperMeshEdge::queryNumPartlySharingSuperEdges() { return static_cast<int>(collectPartlySharing().size()); }
int CSuperMeshEdge::getPartlySharingSuperEdges(ISuperMeshEdge** out) { return copyOut(collectPartlySharing(), out); }
int CSuperMeshEdge::queryNumShorterSharingSuperEdges() { return static_cast<int>(collectShorterSharing().size()); }
int CSuperMeshEdge::getShorterSharingSuperEdges(ISuperMeshEdge** out) { return copyOut(collectShorterSharing(), out); }

// The twin is the one other super edge over exactly the same members, in any order. As soon as a
// second super edge touches any member there is no twin, even if one of them matches fully.
ISuperMeshEdge* CSuperMeshEdge::queryTwin()
{
    const SuperEdgeList sharing = collectSharingSuperEdges();
    const int n = static_cast<int>(m_zEdges.size());
    if (sharing.size() != 1 || n < 1)
        return nullptr;
    ISuperMeshEdge* other = sharing.front();
    // The equal count also guarantees that the array of n entries below is large enough for the
    // other side's members.
    if (other->queryNumEdges() != n)
        return nullptr;
    // Pairs of equal members, counted over all pairs.
    EdgeVector ours(m_zEdges.begin(), m_zEdges.end());
    std::sort(ours.begin(), ours.end(), std::less<IMeshEdge*>());
    EdgeVector theirs(static_cast<size_t>(n), nullptr);
    theirs.resize(static_cast<size_t>(std::max(other->getEdges(theirs.data()), 0)));
    long matches = 0;
    for (IMeshEdge* edge : theirs) {
        // With distinct members each one finds at most one partner, so n matches mean equal sets:
        // (a, b) against (b, a) gives 2 and is a twin, (a, b) against (b, c) gives 1 and is not.
        const auto range = std::equal_range(ours.begin(), ours.end(), edge, std::less<IMeshEdge*>());
        matches += range.second - range.first;
    }
    return matches == n ? other : nullptr;
}

// ---- neighbouring sides of the face

int CSuperMeshEdge::getAdjacentSides(ISuperMeshEdge** pair)
{
    if (m_pFace == nullptr || pair == nullptr)
        return 0;
    // Slots the face does not fill stay null, so a neighbour in the pair can be null.
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int n = std::min(m_pFace->getMapSides(sides), 4);
    for (int i = 0; i < n; ++i) {
        if (sides[i] == this) {
            // The sides form a ring of four: adding 1 gives the next and adding 3 the previous one
            // without a negative index. Side 0 gets sides 1 and 3, side 3 gets sides 0 and 2.
            pair[0] = sides[(i + 1) % 4];
            pair[1] = sides[(i + 3) % 4];
            return 2;
        }
    }
    // The face does not list this side among its map sides; the pair is left untouched.
    return 0;
}

// Radius of curvature measured on the members' facet points; -1.0 for a side
// without members.
double CSuperMeshEdge::queryCurvatureRadius(double* range)
{
    if (m_zEdges.empty())
        return -1.0;
    return CUtilMeshEdge::computeSuperEdgeCurvatureRadius(this, range);
}

bool CSuperMeshEdge::runsAlongSweep()
{
    // The loop alone would answer true for a side without members.
    if (m_zEdges.empty())
        return false;
    for (IMeshEdge* edge : m_zEdges)
        if (edge == nullptr || !edge->isSweepDirectionEdge())
            return false;
    return true;
}

// True only when every member has a host interval count of at least 1; a single member without one
// makes the whole side answer false.
bool CSuperMeshEdge::hasOwnSweepCount()
{
    if (m_zEdges.empty())
        return false;
    for (IMeshEdge* edge : m_zEdges)
        if (edge == nullptr || edge->queryHostIntervals() < 1)
            return false;
    return true;
}
