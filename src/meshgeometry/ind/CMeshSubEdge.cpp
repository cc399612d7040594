// Sub-edge: construction, the operations handed to the parent, faces,
// master and slave pieces, sizes, interval counts and host values.
#include "CMeshSubEdge.h"

#include <algorithm>
#include <cmath>

#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "IVertex.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

// Without a tool factory the mode is 0, so the special case for mode 9 in queryHostSize stays off.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 0;
}

// The per-edge patch value of the parent, when the run holds one.
bool patchValueOf(IMeshEdge& parent, double* value)
{
    // The lookup uses the parent's id, so all pieces of one parent see the same entry. When there
    // is none, the caller's value is left untouched.
    const auto& map = qorRunState::getPatchEdgeValueMap();
    const auto it = map.find(parent.queryAppId());
    if (it == map.end())
        return false;
    *value = it->second;
    return true;
}

}  // namespace

// The parent is not given here. It has to be set through setParentEdge before any forwarded call,
// since those throw until then.
CMeshSubEdge::CMeshSubEdge(int index, IMeshVertex* startVertex, IMeshVertex* endVertex)
    : m_iIndex(index), m_pStartVertex(startVertex), m_pEndVertex(endVertex)
{
    m_zFaces.reserve(2);
}

// The faces are not told: the piece goes with its parent's split.
CMeshSubEdge::~CMeshSubEdge() { std::vector<IMeshFace*>().swap(m_zFaces); }

// The single gate for forwarded calls: a piece without a parent throws the integer 18.
// queryMeanFaceSize and computeEndSizes turn that into return code 1, while the plain forwarders
// let it through to their caller.
IMeshEdge& CMeshSubEdge::parent() const
{
    if (m_pParent == nullptr)
        throw 18;
    return *m_pParent;
}

// ---- handed to the parent

int CMeshSubEdge::queryAppId() const { return parent().queryAppId(); }
IEdge* CMeshSubEdge::queryGeomEdge() { return parent().queryGeomEdge(); }
void CMeshSubEdge::bindVertex(IMeshVertex* vertex) { parent().bindVertex(vertex); }
INode* CMeshSubEdge::createNodeOnEdgeWithId(int id, const double* xyz) { return parent().createNodeOnEdgeWithId(id, xyz); }
INode* CMeshSubEdge::createNodeOnEdge(const double* xyz) { return parent().createNodeOnEdge(xyz); }
INode* CMeshSubEdge::createHardPointOnEdge(int id, const double* xyz) { return parent().createHardPointOnEdge(id, xyz); }
IElement* CMeshSubEdge::createBeamElement(INode* const* pair) { return parent().createBeamElement(pair); }
// Deletion is forwarded without the piece's range, so the request addresses the parent edge and
// not just this stretch. The same holds for deleteNodes.
int CMeshSubEdge::deleteElements(bool withNodes) { return parent().deleteElements(withNodes); }
int CMeshSubEdge::deleteNodes(bool resetFlag) { return parent().deleteNodes(resetFlag); }
CurveSizeControl* CMeshSubEdge::querySizeControl() { return parent().querySizeControl(); }
int CMeshSubEdge::querySizeControlOption() { return parent().querySizeControlOption(); }
// The tessellation count and arrays come from the parent together, so a buffer sized with this
// count fits the parent's points, not a subset for the piece.
int CMeshSubEdge::queryNumTessPoints() { return parent().queryNumTessPoints(); }
int CMeshSubEdge::getTessPoints(int* ids, double* xyz) { return parent().getTessPoints(ids, xyz); }
int CMeshSubEdge::getTessParameters(double* t) { return parent().getTessParameters(t); }
int CMeshSubEdge::getTessPointsAtTolerance(double* xyz) { return parent().getTessPointsAtTolerance(xyz); }
int CMeshSubEdge::queryNumGradingPoints() { return parent().queryNumGradingPoints(); }
int CMeshSubEdge::getGradingPositions(double* out) { return parent().getGradingPositions(out); }
int CMeshSubEdge::getGradingSizes(double* out) { return parent().getGradingSizes(out); }
int CMeshSubEdge::setNumGradingPoints(int* count) { return parent().setNumGradingPoints(count); }
int CMeshSubEdge::setGradingPositions(int* count, const double* values) { return parent().setGradingPositions(count, values); }
int CMeshSubEdge::setGradingSizes(int* count, const double* values) { return parent().setGradingSizes(count, values); }
bool CMeshSubEdge::isNodeCopySlave() { return parent().isNodeCopySlave(); }
bool CMeshSubEdge::isNodeSharingSlave() { return parent().isNodeSharingSlave(); }
int CMeshSubEdge::queryNumSuperEdges() { return parent().queryNumSuperEdges(); }
int CMeshSubEdge::getSuperEdges(ISuperMeshEdge** out) { return parent().getSuperEdges(out); }
void CMeshSubEdge::addSuperEdge(ISuperMeshEdge* superEdge) { parent().addSuperEdge(superEdge); }
bool CMeshSubEdge::hasSlaveEdge() { return parent().hasSlaveEdge(); }
bool CMeshSubEdge::hasMasterEdge() { return parent().hasMasterEdge(); }
int CMeshSubEdge::getTessPointIds(int* ids) { return parent().getTessPointIds(ids); }
int CMeshSubEdge::queryGeomEdgeA() { return parent().queryGeomEdgeA(); }
bool CMeshSubEdge::queryGeomEdgeB() { return parent().queryGeomEdgeB(); }
void CMeshSubEdge::sortNodes() { parent().sortNodes(); }
double CMeshSubEdge::queryCurvatureRadius(double t) { return parent().queryCurvatureRadius(t); }
void CMeshSubEdge::clearSuperEdges() { parent().clearSuperEdges(); }
int CMeshSubEdge::queryNumHostEdgePoints() { return parent().queryNumHostEdgePoints(); }
int CMeshSubEdge::getHostEdgePoints(double* first, double* second) { return parent().getHostEdgePoints(first, second); }
void CMeshSubEdge::refreshFaceSizes() { parent().refreshFaceSizes(); }
int CMeshSubEdge::queryElementOrder() { return parent().queryElementOrder(); }
int CMeshSubEdge::queryFrozenElementOrder() { return parent().queryFrozenElementOrder(); }
bool CMeshSubEdge::hasFixedIntervals() { return parent().hasFixedIntervals(); }
// Goes to the parent only; the piece's own interval count, which queryIntervals returns, is not
// written here.
void CMeshSubEdge::setFixedIntervals(int* count) { parent().setFixedIntervals(count); }
void CMeshSubEdge::setAuxCount(int count) { parent().setAuxCount(count); }
int CMeshSubEdge::queryAuxCount() { return parent().queryAuxCount(); }
int CMeshSubEdge::queryNumLockedNodePairs() { return parent().queryNumLockedNodePairs(); }
int CMeshSubEdge::getLockedNodePairs(int* pairs) { return parent().getLockedNodePairs(pairs); }
int CMeshSubEdge::queryNumFrozenKeyNodes() { return parent().queryNumFrozenKeyNodes(); }
int CMeshSubEdge::setSubEdgeIntervals(int count, const int* values) { return parent().setSubEdgeIntervals(count, values); }
int CMeshSubEdge::getSubEdgeIntervals(int count, int* out) { return parent().getSubEdgeIntervals(count, out); }
double CMeshSubEdge::queryGeomEdgeF() { return parent().queryGeomEdgeF(); }
bool CMeshSubEdge::isSweepDirectionEdge() { return parent().isSweepDirectionEdge(); }
bool CMeshSubEdge::hasHostElementSize() { return parent().hasHostElementSize(); }
int CMeshSubEdge::getFaceRecordValues(double* out) { return parent().getFaceRecordValues(out); }
double CMeshSubEdge::queryHostEdgeSize() { return parent().queryHostEdgeSize(); }
bool CMeshSubEdge::queryHostEdgeFlag() { return parent().queryHostEdgeFlag(); }
bool CMeshSubEdge::queryHostEdgeFlagWithValue(int* value) { return parent().queryHostEdgeFlagWithValue(value); }
double CMeshSubEdge::queryMinAdjacentFaceSize() { return parent().queryMinAdjacentFaceSize(); }
int CMeshSubEdge::queryBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& out)
{
    return parent().queryBoundingVolumes(out);
}
bool CMeshSubEdge::hasBoundingVolumes() { return parent().hasBoundingVolumes(); }
bool CMeshSubEdge::hasSideMark() { return parent().hasSideMark(); }
bool CMeshSubEdge::hasFaceMark() { return parent().hasFaceMark(); }
void CMeshSubEdge::setGeomAnswer() { parent().setGeomAnswer(); }
bool CMeshSubEdge::queryGeomAnswer() { return parent().queryGeomAnswer(); }
bool CMeshSubEdge::queryGeomEdgeG(int value) { return parent().queryGeomEdgeG(value); }

// The parent makes the soft point; the piece attaches it to itself.
ISoftPoint* CMeshSubEdge::createSoftPointOnEdge(int id, int type, double t, const double* xyz, const double* size,
                                                double scale)
{
    ISoftPoint* point = parent().createSoftPointOnEdge(id, type, t, xyz, size, scale);
    // Attaching comes after creation, so the piece replaces whatever object the parent attached. A
    // null result is passed on as it is.
    if (point != nullptr)
        point->setAttachedObject(this);
    return point;
}

// ---- vertices and faces

void CMeshSubEdge::queryVertices(IMeshVertex** pair)
{
    pair[0] = m_pStartVertex;
    pair[1] = m_pEndVertex;
}

// Null and duplicate faces are ignored, so each face is listed once.
void CMeshSubEdge::addFace(IMeshFace* face)
{
    if (face == nullptr || std::find(m_zFaces.begin(), m_zFaces.end(), face) != m_zFaces.end())
        return;
    // The face is stored before it is told about the edge. Should it call back into addFace, the
    // duplicate test ends the exchange instead of recursing.
    m_zFaces.push_back(face);
    face->addEdge(this);
}

// One-sided: the face is not told, so a caller that wants both links gone has to remove the edge
// from the face itself. The order of the remaining faces is kept, which matters to queryHostSize,
// as it reads the first.
void CMeshSubEdge::removeFace(IMeshFace* face)
{
    m_zFaces.erase(std::remove(m_zFaces.begin(), m_zFaces.end(), face), m_zFaces.end());
}

// Counts by the same rule as getFaces, so the result is the buffer size getFaces needs.
int CMeshSubEdge::queryNumFaces()
{
    return static_cast<int>(std::count_if(m_zFaces.begin(), m_zFaces.end(), [](IMeshFace* f) { return f; }));
}

void CMeshSubEdge::queryFaces(std::vector<IMeshFace*>& out)
{
    out.clear();
    for (IMeshFace* face : m_zFaces)
        if (face)
            out.push_back(face);
}

int CMeshSubEdge::getFaces(IMeshFace** out)
{
    int n = 0;
    for (IMeshFace* face : m_zFaces)
        if (face)
            out[n++] = face;
    return n;
}

// A null vertex leaves the end as it is; nothing else is linked.
void CMeshSubEdge::setStartVertex(IMeshVertex* vertex)
{
    if (vertex)
        m_pStartVertex = vertex;
}

void CMeshSubEdge::setEndVertex(IMeshVertex* vertex)
{
    if (vertex)
        m_pEndVertex = vertex;
}

// ---- master and slave pieces

int CMeshSubEdge::setMasterEdge(IMeshEdge* master)
{
    m_pMasterEdge = master;
    if (master)
        master->setSlaveEdge(this);
    return 0;
}

// Does not set the slave's master in return, so pairing has to begin with setMasterEdge. The slave
// gets short edge status 2, which has no effect when it is itself a sub-edge.
int CMeshSubEdge::setSlaveEdge(IMeshEdge* slave)
{
    m_pSlaveEdge = slave;
    if (slave)
        slave->setShortEdgeStatus(2);
    return 0;
}

// ---- sizes

double CMeshSubEdge::queryLength()
{
    double range[2] = {-1.0, -1.0};
    queryParameterRange(range);
    if (range[0] < 0.0 || range[1] < 0.0)
        return -1.0;
    IEdge* geometry = parent().queryGeomEdge();
    return geometry ? geometry->queryLength() * (range[1] - range[0]) : 0.0;
}

// The first positive size wins: later offers change neither the piece nor the parent. Zero,
// negative and NaN sizes fail the test and are dropped.
void CMeshSubEdge::offerElementSize(double size)
{
    if (!(size > 0.0) || m_dElementSize > 0.0)
        return;
    m_dElementSize = size;
    parent().offerElementSize(size);
}

double CMeshSubEdge::queryElementSize()
{
    // A stored size at or below the threshold counts as unset, and the parent's size is used.
    return m_dElementSize > kSmallValue ? m_dElementSize : parent().queryElementSize();
}

// Averages the positive sizes of the piece's own faces and asks the parent only when it has no
// faces. Sizes 2, 4 and 0 give 3, as the zero is not counted. If no face has a size, the output is
// 0 and the call still succeeds.
int CMeshSubEdge::queryMeanFaceSize(double* out)
{
    try {
        if (queryNumFaces() < 1)
            return parent().queryMeanFaceSize(out);
        double sum = 0.0;
        int count = 0;
        for (IMeshFace* face : m_zFaces) {
            double size = 0.0;
            // The size is reset for each face and queried before it is tested, so a face that
            // writes nothing cannot pass on its neighbour's value.
            if (face && (face->queryElementSize(&size), size > 0.0)) {
                sum += size;
                ++count;
            }
        }
        *out = count > 0 ? sum / count : 0.0;
        return 0;
    } catch (...) {
        return 1;
    }
}

int CMeshSubEdge::computeEndSizes(double* out)
{
    // A loaded piece or one with a master succeeds without writing the output, so callers have to
    // initialise it.
    if (m_bLoaded != 0 || m_pMasterEdge != nullptr)
        return 0;
    try {
        const double length = queryLength();
        CurveSizeControl* control = parent().querySizeControl();
        if (control == nullptr)
            return 1;
        const int m = control->queryNumPoints();
        if (m < 1)
            return 1;
        std::vector<double> samples(static_cast<size_t>(m), 0.0);
        control->getSizes(m, samples.data());
        double size = queryElementSize();
        // The fallback is the mean face size. Zeroing first makes a failed fallback end in the
        // check below.
        if (!(size > 0.0)) {
            size = 0.0;
            queryFallbackSize(&size);
        }
        if (!(size > 0.0))
            return 1;
        // The lower bound is a share of the element size and is applied last in both branches, so
        // it wins even over the piece's length.
        const double lower = qorOptionCache::getMinElementSizeRatio() * size;
        double ends[2] = {0.0, 0.0};
        // Uniform spacing ignores the curve samples: length 12 with 4 intervals proposes 3 at both
        // ends, unless the lower bound is larger.
        if (parent().queryUniformSpacing() != 0 && m_iNumIntervals > 0) {
            const double h = std::min(length / m_iNumIntervals, length);
            ends[0] = ends[1] = std::max(lower, h);
        } else {
            // Otherwise each end takes the control's first or last sample, capped by the piece's
            // length: a sample of 8 on a length of 5 with a lower bound of 1 gives 5.
            ends[0] = std::max(lower, std::min(samples.front(), length));
            ends[1] = std::max(lower, std::min(samples.back(), length));
        }
        IMeshVertex* vertices[2] = {m_pStartVertex, m_pEndVertex};
        for (int i = 0; i < 2; ++i) {
            // A missing vertex only skips the proposal; its size is still returned.
            if (vertices[i])
                vertices[i]->proposeSize(ends[i]);
            out[i] = ends[i];
        }
        return 0;
    } catch (...) {
        return 1;
    }
}

// ---- interval counts and requests

int CMeshSubEdge::computeIntervals(int* count)
{
    *count = m_iNumIntervals;
    return 0;
}

// Takes a count only while none is set; once it is 1 or more, later offers are ignored until
// resetIntervals clears it.
void CMeshSubEdge::raiseIntervals(int* count)
{
    if (m_iNumIntervals >= 1)
        return;
    const int offer = *count;
    if (qorOptionCache::isTargetMELQuadMeshingOn() != 0 && qorOptionCache::getMultiblockOption() == 1) {
        const double faceSize = queryMinAdjacentFaceSize();
        if (faceSize > kSmallValue) {
            // An offer above the limit is dropped, not reduced. With length 10 and a face size of
            // 1, the quotient is about 9.8 and the limit 9, so 9 is stored and 10 leaves the count
            // unset. The limit is at least 1, so a single interval always passes.
            const int limit = std::max(1, static_cast<int>(queryLength() / (1.02 * faceSize)));
            if (offer > limit)
                return;
        }
    }
    m_iNumIntervals = offer;
}

// During the free map meshing phase the count is kept, whatever the argument says.
void CMeshSubEdge::resetIntervals(bool /*force*/)
{
    if (!qorRunState::isFreeMapMeshingPhase())
        m_iNumIntervals = 0;
}

void CMeshSubEdge::requestNodeCount(int* count)
{
    const int request = *count;
    // A positive request can only raise the stored one and has to exceed the hard point count plus
    // one. With 2 hard points, 3 is ignored, 4 is taken, and after it 6 but not 5 if 6 came first.
    // Any negative value is stored at once, which withdraws earlier requests.
    if (request < 0 || (request > queryNumHostHardPoints() + 1 && request > m_iRequestedNodeCount))
        m_iRequestedNodeCount = request;
}

// ---- host values, patch values first

int CMeshSubEdge::queryHostIntervals()
{
    double value = 0.0;
    // The patch value is cut to an integer before the test: 4.7 gives 4, while 0.9 becomes 0 and
    // leaves the answer to the parent.
    if (patchValueOf(parent(), &value) && static_cast<int>(value) > 0)
        return static_cast<int>(value);
    return parent().queryHostIntervals();
}

double CMeshSubEdge::queryHostEdgeValue()
{
    double value = 0.0;
    // A patch value below the threshold counts as absent.
    if (patchValueOf(parent(), &value) && value >= kSmallValue)
        return value;
    return parent().queryHostEdgeValue();
}

double CMeshSubEdge::queryHostSize()
{
    double size = 0.0;
    // Unlike the two queries above, any patch entry is taken here, even zero, and the parent is
    // then not asked.
    if (!patchValueOf(parent(), &size))
        size = parent().queryHostSize();
    // In mode 9 a size too small to count is replaced by that of the first face; other faces are
    // not consulted.
    if (size < kSmallValue && meshingMode() == 9 && !m_zFaces.empty() && m_zFaces.front())
        m_zFaces.front()->queryElementSize(&size);
    return size;
}

// ---- coincident ends

namespace {

// The id an end stands for: its geometry vertex's host id, or the host id
// of a type-2 soft point under it (0 when neither).
void endIds(IMeshVertex* vertex, int* vertexId, int* softId)
{
    *vertexId = 0;
    *softId = 0;
    if (vertex == nullptr)
        return;
    // A geometry vertex settles the matter at once, so at most one of the two ids is set. Virtual
    // vertices, and others without geometry, are identified through their node.
    if (!vertex->isVirtual()) {
        if (IVertex* geometry = vertex->queryGeomVertex()) {
            *vertexId = geometry->queryAppId();
            return;
        }
    }
    INode* node = vertex->queryNode();
    // The node may be the soft point itself or only refer to one; both forms are accepted.
    ISoftPoint* soft = node && node->isSoftPoint() ? dynamic_cast<ISoftPoint*>(node) : nullptr;
    if (soft == nullptr && node != nullptr)
        soft = node->querySoftPoint();
    if (soft != nullptr && soft->queryKind() == 2)
        *softId = soft->queryVertexId();
}

}  // namespace

// The ends coincide when one is a geometry vertex and the other a soft point standing for it, or
// when both soft points stand for the same vertex. A start vertex with id 7 and an end soft point
// holding 7 match. Ids of zero never match, and two geometry vertices are not compared with each
// other.
bool CMeshSubEdge::hasCoincidentEnds()
{
    int startVertex = 0, startSoft = 0, endVertex = 0, endSoft = 0;
    endIds(m_pStartVertex, &startVertex, &startSoft);
    endIds(m_pEndVertex, &endVertex, &endSoft);
    return (startVertex > 0 && startVertex == endSoft) || (endVertex > 0 && endVertex == startSoft) ||
           (startSoft > 0 && startSoft == endSoft);
}
