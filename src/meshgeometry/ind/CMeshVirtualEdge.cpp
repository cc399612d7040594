// Virtual edge: construction, ids, vertices and faces, sizes, intervals,
// definition points and the plain fields.
#include "CMeshVirtualEdge.h"

#include <algorithm>
#include <cmath>

#include "CFeWorkSpace.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "mutCountDistribution.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

// Face sizes at or below this count as no size at all.
constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

// Null when the vertex is null or its object is not also an ITopology.
ITopology* topologyOf(IMeshVertex* vertex) { return dynamic_cast<ITopology*>(vertex); }

}  // namespace

// The counter is raised before it is returned, so the first id is one above the starting bound: a
// bound of 57 gives 58, and no workspace gives 1. Ids are therefore positive, which keeps the
// negated host id below zero.
int CMeshVirtualEdge::nextVirtualEdgeId()
{
    static int counter = -1;
    // Negative means not started yet. Clamping the bound to 0 makes sure this runs once; later
    // calls do not consult the workspace again.
    if (counter < 0)
        counter = CFeWorkSpace::hasInstance() ? std::max(CFeWorkSpace::getInstance()->queryNextGeomEdgeId(), 0) : 0;
    return ++counter;
}

// Registers the new edge with both end vertices, so a vertex knows the edge as soon as it exists;
// the destructor undoes this.
CMeshVirtualEdge::CMeshVirtualEdge(int id, IMeshVertex* startVertex, IMeshVertex* endVertex, bool frozen)
    : AMeshGeometry(id, 1), m_pStartVertex(startVertex), m_pEndVertex(endVertex), m_iFrozen(frozen ? 1 : 0)
{
    m_zNodes.reserve(10);
    m_zElements.reserve(10);
    m_zSuperEdges.reserve(10);
    bindVertex(m_pStartVertex);
    bindVertex(m_pEndVertex);
}

CMeshVirtualEdge::~CMeshVirtualEdge()
{
    unbindVertex(m_pStartVertex);
    // A closed edge may have one vertex at both ends, which is then released a single time.
    if (m_pEndVertex != m_pStartVertex)
        unbindVertex(m_pEndVertex);
    m_zNodes.clear();
    m_zElements.clear();
    std::vector<double>().swap(m_zStoredParameters);
    std::vector<ISuperMeshEdge*>().swap(m_zSuperEdges);
    std::vector<int>().swap(m_zDefinitionIds);
    std::vector<std::pair<double, double>>().swap(m_zDefinitionPairs);
    std::vector<std::array<double, 3>>().swap(m_zDefinitionPoints);
}

// ---- vertices and faces

void CMeshVirtualEdge::queryVertices(IMeshVertex** pair)
{
    pair[0] = m_pStartVertex;
    pair[1] = m_pEndVertex;
}

// Faces are kept as topology uses, not in a list of their own; a face that is not an ITopology is
// ignored.
void CMeshVirtualEdge::addFace(IMeshFace* face)
{
    if (ITopology* use = dynamic_cast<ITopology*>(face))
        addUse(use);
}

void CMeshVirtualEdge::removeFace(IMeshFace* face)
{
    if (ITopology* use = dynamic_cast<ITopology*>(face))
        removeUse(use);
}

// Links both ways: the edge records the vertex as a bound and the vertex records the edge. Null is
// accepted and leaves that end open.
void CMeshVirtualEdge::bindVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return;
    addBound(topologyOf(vertex));
    vertex->addEdge(this);
}

// The vertex drops the edge, the edge drops the bound.
void CMeshVirtualEdge::unbindVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return;
    vertex->removeEdge(this);
    removeBound(topologyOf(vertex));
}

// The old start is released only if the end does not share it. On an edge from A to A, setting the
// start to C keeps A bound for the end; on an edge from A to B, A is released first.
void CMeshVirtualEdge::setStartVertex(IMeshVertex* vertex)
{
    if (m_pStartVertex != m_pEndVertex)
        unbindVertex(m_pStartVertex);
    m_pStartVertex = vertex;
    bindVertex(vertex);
}

// Mirrors setStartVertex: the old end vertex stays bound while it is also the start.
void CMeshVirtualEdge::setEndVertex(IMeshVertex* vertex)
{
    if (m_pEndVertex != m_pStartVertex)
        unbindVertex(m_pEndVertex);
    m_pEndVertex = vertex;
    bindVertex(vertex);
}

void CMeshVirtualEdge::queryFaces(std::vector<IMeshFace*>& out)
{
    out.clear();
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            out.push_back(face);
}

// Uses that are not faces are skipped, so queryNumFaces, which counts all uses, is an upper bound
// for out.
int CMeshVirtualEdge::getFaces(IMeshFace** out)
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            out[n++] = face;
    return n;
}

bool CMeshVirtualEdge::isEndVertex(const IMeshVertex* vertex)
{
    return vertex && (vertex == m_pStartVertex || vertex == m_pEndVertex);
}

// One-sided, unlike unbindVertex: the edge keeps its own bounds and its end pointers.
int CMeshVirtualEdge::detachFromBounds()
{
    for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
        if (vertex)
            vertex->removeEdge(this);
    return 0;
}

// A virtual face keeps its edges as uses; another face keeps them in its
// virtual-edge list.
bool CMeshVirtualEdge::isUsedByFace(const IMeshFace* face)
{
    IMeshFace* asked = const_cast<IMeshFace*>(face);
    if (!asked)
        return false;
    if (asked->isVirtual()) {
        for (ITopology* use : queryUses())
            if (dynamic_cast<IMeshFace*>(use) == asked)
                return true;
        return false;
    }
    const int n = asked->queryNumVirtualEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    // Cuts the list to the number actually written; a negative answer counts as none.
    edges.resize(static_cast<size_t>(std::max(asked->getVirtualEdges(edges.data()), 0)));
    return std::find(edges.begin(), edges.end(), static_cast<IMeshEdge*>(this)) != edges.end();
}

// Only the first face among the uses is asked, even if its base face is null.
IMeshFace* CMeshVirtualEdge::firstBaseFace()
{
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            return face->queryBaseFace();
    return nullptr;
}

// The base face is reported even when it has no loaded map, so a caller can tell the two cases
// apart.
ITriangleMap* CMeshVirtualEdge::firstBaseFaceMap(IMeshFace** baseFace)
{
    IMeshFace* base = firstBaseFace();
    if (baseFace)
        *baseFace = base;
    return base ? base->getLoadedTriangleMap() : nullptr;
}

// ---- sizes

int CMeshVirtualEdge::querySizeControlOption() { return qorOptionCache::getSizeControlOption(); }

// The mean of the using faces' positive sizes; with none positive the last
// face's value; without faces nothing is written.
int CMeshVirtualEdge::queryFallbackSize(double* out)
{
    double sum = 0.0;
    double last = 0.0;
    int count = 0;
    bool anyFace = false;
    for (ITopology* use : queryUses()) {
        IMeshFace* face = dynamic_cast<IMeshFace*>(use);
        if (!face)
            continue;
        anyFace = true;
        double size = 0.0;
        face->queryElementSize(&size);
        last = size;
        if (size > 0.0) {
            sum += size;
            ++count;
        }
    }
    // Sizes 2, 0 and 4 give 3, since the zero is left out of the mean; sizes 0 and -1 give -1, the
    // last one.
    if (anyFace)
        *out = count > 0 ? sum / count : last;
    return 0;
}

double CMeshVirtualEdge::queryMinAdjacentFaceSize()
{
    // Zero doubles as "none found yet" and as the answer when no face has a usable size: sizes 0,
    // 3 and 2 give 2.
    double smallest = 0.0;
    for (ITopology* use : queryUses()) {
        IMeshFace* face = dynamic_cast<IMeshFace*>(use);
        if (!face)
            continue;
        const double size = face->queryMinElementSize();
        if (size > kSmallValue && (smallest <= 0.0 || size < smallest))
            smallest = size;
    }
    return smallest;
}

// Drops the interval count, where resetIntervals allows it, before storing the size;
// offerElementSize stores the size alone. The size is stored even on a frozen edge.
void CMeshVirtualEdge::setElementSize(double size)
{
    resetIntervals(false);
    m_dElementSize = size;
}

// The patch map records one value per host id: it stands for both the
// interval count and the size.
int CMeshVirtualEdge::queryHostIntervals()
{
    // The key is the host id, which is negative for a virtual edge.
    const auto& map = qorRunState::getPatchEdgeValueMap();
    const auto it = map.find(queryAppId());
    if (it == map.end())
        return 0;
    const int count = truncatedCount(it->second);
    return count > 0 ? count : 0;
}

double CMeshVirtualEdge::queryHostSize()
{
    const auto& map = qorRunState::getPatchEdgeValueMap();
    const auto it = map.find(queryAppId());
    // Uses the same count test as queryHostIntervals, so a record that yields no intervals yields
    // no size either.
    if (it == map.end() || truncatedCount(it->second) <= 0)
        return 0.0;
    return it->second;
}

// ---- intervals

int CMeshVirtualEdge::computeIntervals(int* count)
{
    *count = -1;
    // The -1 handed back equals the unset value of m_iNumIntervals; the stored count is not
    // touched.
    return 0;
}

// Raises the stored count to the one asked for, or leaves it as it is; the caller's count is only
// read.
void CMeshVirtualEdge::raiseIntervals(int* count)
{
    if (!count)
        return;
    // A count fixed by assignIntervalCount sets both of these and must not be changed by later
    // requests.
    if (m_bMeshTouched != 0 && m_iNumIntervals >= 1)
        return;
    const double length = queryLength();
    const double smallest = queryMinAdjacentFaceSize();
    IMeshFace* base = firstBaseFace();
    const double factor = base && base->isCircular() ? 1.05 : 1.2;
    if (smallest > kSmallValue) {
        // Limits how finely the edge may be cut relative to the smallest adjacent face size. With
        // length 11 and size 2 the limit is 4 (11 / 2.4), or 5 on a circular base face (11 / 2.1).
        // A larger request is dropped whole, not cut down to the limit. The floor of 1 still lets
        // a very short edge take one interval.
        const double limit = std::max(1.0, std::trunc(length / (factor * smallest)));
        if (*count > limit)
            return;
    }
    // Taking the maximum means a smaller request cannot lower a count already set.
    m_iNumIntervals = std::max(m_iNumIntervals, *count);
}

// The force argument has no effect; a frozen edge keeps everything.
void CMeshVirtualEdge::resetIntervals(bool /*force*/)
{
    if (isFrozen())
        return;
    // Under the quad-only option a count above 1 survives, and the auxiliary count with it.
    if (qorOptionCache::getEffectiveQuadOnlyOption() > 0 && m_iNumIntervals > 1)
        return;
    // A touched edge keeps its interval count, though the auxiliary count below is still cleared.
    if (m_bMeshTouched == 0)
        m_iNumIntervals = -1;
    if (m_iAuxCount > 0)
        m_iAuxCount = 0;
}

// Negative counts are ignored, so the stored value stays at zero or above.
void CMeshVirtualEdge::setAuxCount(int count)
{
    if (count >= 0)
        m_iAuxCount = count;
}

// ---- links

void CMeshVirtualEdge::setRepairPartner(IMeshEdge* edge)
{
    if (m_pPartnerEdge)
        m_pPartnerEdge->setRepairPartner(edge);
}

IMeshEdge* CMeshVirtualEdge::queryRepairPartner()
{
    return m_pPartnerEdge ? m_pPartnerEdge->queryRepairPartner() : nullptr;
}

// Null entries are skipped, so queryNumSuperEdges is an upper bound for out.
int CMeshVirtualEdge::getSuperEdges(ISuperMeshEdge** out)
{
    int n = 0;
    for (ISuperMeshEdge* superEdge : m_zSuperEdges)
        if (superEdge)
            out[n++] = superEdge;
    return n;
}

// The edge is its own single piece, so code that gathers the pieces of a face's edges, as
// CMeshVertexQueue does, gets the edge itself.
int CMeshVirtualEdge::getSubEdges(IMeshEdge** out)
{
    out[0] = this;
    return 1;
}

int CMeshVirtualEdge::queryMatchDefinitions(std::vector<TYX::CaeQor::qorFreeMatchDefinition>& /*out*/) { return 0; }

// ---- stored parameters

void CMeshVirtualEdge::releaseVector(std::vector<double>& values)
{
    // Releasing {0.2} and then {0.5, 0.7} leaves three stored values; releasing an empty vector
    // afterwards leaves none.
    if (values.empty())
        m_zStoredParameters.clear();
    else
        m_zStoredParameters.insert(m_zStoredParameters.end(), values.begin(), values.end());
    // Swapping with a temporary gives the memory back, where clear would keep the capacity.
    std::vector<double>().swap(values);
}

int CMeshVirtualEdge::getStoredParameters(std::vector<double>& out) const
{
    out.insert(out.end(), m_zStoredParameters.begin(), m_zStoredParameters.end());
    return 0;
}

// The array needs room for queryNumStoredParameters values; null is accepted and copies nothing.
int CMeshVirtualEdge::getStoredParameters(double* out)
{
    if (out)
        std::copy(m_zStoredParameters.begin(), m_zStoredParameters.end(), out);
    return 0;
}

// ---- grading points

int CMeshVirtualEdge::setNumGradingPoints(int* count)
{
    // The result of setCount is passed on here, whereas the position and size setters return 0
    // whatever happens.
    return m_zGradingPoints.setCount(*count);
}

int CMeshVirtualEdge::setGradingPositions(int* count, const double* values)
{
    m_zGradingPoints.setPositions(*count, values);
    return 0;
}

int CMeshVirtualEdge::setGradingSizes(int* count, const double* values)
{
    m_zGradingPoints.setSizes(*count, values);
    return 0;
}

int CMeshVirtualEdge::getGradingPositions(double* out)
{
    m_zGradingPoints.getPositions(out);
    return 0;
}

int CMeshVirtualEdge::getGradingSizes(double* out)
{
    m_zGradingPoints.getSizes(out);
    return 0;
}

// ---- definition points and closed marks

void CMeshVirtualEdge::setDefinitionPoints(int count, const int* ids, const double* pairs, const double* points)
{
    // A negative count is stored as 0, which also keeps the conversion to size_t from wrapping.
    m_iNumDefinitionPoints = std::max(count, 0);
    const size_t n = static_cast<size_t>(m_iNumDefinitionPoints);
    // A null array leaves the values stored earlier in place, so it does not follow the new count.
    if (ids)
        m_zDefinitionIds.assign(ids, ids + n);
    if (pairs) {
        m_zDefinitionPairs.resize(n);
        for (size_t i = 0; i < n; ++i)
            m_zDefinitionPairs[i] = {pairs[2 * i], pairs[2 * i + 1]};
    }
    if (points) {
        m_zDefinitionPoints.resize(n);
        // Coordinates come interleaved: point 1 is read from entries 3, 4 and 5, and pair 1 above
        // from entries 2 and 3.
        for (size_t i = 0; i < n; ++i)
            m_zDefinitionPoints[i] = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
    }
}

int CMeshVirtualEdge::getDefinitionPointIds(int* out)
{
    if (out && !m_zDefinitionIds.empty())
        std::copy(m_zDefinitionIds.begin(), m_zDefinitionIds.end(), out);
    return m_iNumDefinitionPoints;
}

// Either array may be null to skip it. Each copy runs over the length of its own stored list,
// while the returned number is the last count set.
int CMeshVirtualEdge::getDefinitionPoints(double* pairs, double* points)
{
    if (pairs)
        for (size_t i = 0; i < m_zDefinitionPairs.size(); ++i) {
            pairs[2 * i] = m_zDefinitionPairs[i].first;
            pairs[2 * i + 1] = m_zDefinitionPairs[i].second;
        }
    if (points)
        for (size_t i = 0; i < m_zDefinitionPoints.size(); ++i)
            std::copy(m_zDefinitionPoints[i].begin(), m_zDefinitionPoints[i].end(), points + 3 * i);
    return m_iNumDefinitionPoints;
}

// Each of the three closed marks also sets the common flag, so isClosed holds once any one of them
// is set.
void CMeshVirtualEdge::setClosedPolygon()
{
    m_bClosedPolygon = 1;
    m_bClosed = 1;
}

void CMeshVirtualEdge::setSecondClosedMark()
{
    m_bSecondClosedMark = 1;
    m_bClosed = 1;
}

void CMeshVirtualEdge::setThirdClosedMark()
{
    m_bThirdClosedMark = 1;
    m_bClosed = 1;
}

void CMeshVirtualEdge::refreshFaceSizes() { refreshFaceSizesOfEdge(this); }
