/*
 * Implements the mesh edge's links to vertices, faces and partner edges, its host queries and its
 * ownership of nodes and beams. Construction binds the edge to its vertices before frozen data is
 * loaded, and a failure there undoes the binding. Geometry questions are forwarded to the geometry
 * edge and host questions to the support object under the id from queryAppId; each has a fallback
 * when that pointer is null. Several answers are cached in members whose initial value means "not
 * asked yet". Sizes and interval counts pass through an order of preference that changes in
 * meshing mode 9, where a local patch remesh can override the host. Nodes and beams come from
 * AMeshGeometry and are then entered in the edge's own lists.
 */
#include "CMeshEdge.h"

#include <algorithm>
#include <cstring>

#include "CAppWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "IEdge.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "qorBoundingVolumeLoad.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"

using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorFreeMatchDefinition;

namespace {

// Patch and face sizes below this count as not given in queryHostSize.
constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

// Without a tool factory the answer is 4, so the branches for mode 9 stay off.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

// A cross-cast between two bases of the vertex object; a null vertex gives null.
ITopology* topologyOf(IMeshVertex* vertex) { return dynamic_cast<ITopology*>(vertex); }

}  // namespace

// The vertices are bound first and asked for frozen data only once both know the edge. Either
// vertex may be null and is then skipped. The try block covers everything after the size control
// is allocated, since that is held by a raw pointer.
CMeshEdge::CMeshEdge(int id, TYX::CaeQor::IMeshEdgeSupport* meshEdgeSupport,
                     TYX::CaeQor::IPatchSupport* patchSupport, IEdge* geomEdge, IMeshVertex* startVertex,
                     IMeshVertex* endVertex)
    : AMeshGeometry(id, 1),
      m_pMeshEdgeSupport(meshEdgeSupport),
      m_pPatchSupport(patchSupport),
      m_pGeomEdge(geomEdge),
      m_pStartVertex(startVertex),
      m_pEndVertex(endVertex)
{
    m_zNodes.reserve(10);
    m_zElements.reserve(10);
    m_zFrozenNodeIds.reserve(5);
    m_zSuperEdges.reserve(10);
    m_zSubEdges.reserve(10);
    m_pSizeControl = new CurveSizeControl(this);
    try {
        for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
            if (vertex) {
                addBound(topologyOf(vertex));
                vertex->addEdge(this);
            }
        // Both ask the host, which may stop the run here.
        for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
            if (vertex)
                vertex->loadFrozenData();
        isFrozen();
    } catch (...) {
        // No destructor runs for an edge whose constructor throws: its vertices
        // forget it and its size control goes before the error goes on.
        for (IMeshVertex* vertex : {m_pStartVertex, m_pEndVertex})
            if (vertex)
                try {
                    // An error from one vertex is swallowed so that the other is still unbound and
                    // the original error is the one rethrown.
                    vertex->removeEdge(this);
                } catch (...) {
                }
        delete m_pSizeControl;
        m_pSizeControl = nullptr;
        throw;
    }
}

CMeshEdge::~CMeshEdge()
{
    delete m_pSizeControl;
    ::operator delete(m_pFaceUseRecords);
    // The pieces of a split edge go with it; their vertices stay.
    CUtilMeshEdge::deleteSubEdges(this, false);
    std::vector<qorBoundingVolumeData>().swap(m_zBoundingVolumes);
    std::vector<qorFreeMatchDefinition>().swap(m_zMatchDefinitions);
    std::vector<ISuperMeshEdge*>().swap(m_zSuperEdges);
    std::vector<IMeshEdge*>().swap(m_zSubEdges);
    std::vector<int>().swap(m_zFrozenNodeIds);
}

// ---- identity

int CMeshEdge::queryAppId() const { return m_pGeomEdge ? m_pGeomEdge->queryAppId() : -1; }
int CMeshEdge::queryDisplayId() { return m_pGeomEdge ? m_pGeomEdge->queryUserId() : 0; }

// ---- vertices and faces

void CMeshEdge::queryVertices(IMeshVertex** pair)
{
    pair[0] = m_pStartVertex;
    pair[1] = m_pEndVertex;
}

// Only -1 means reversed; every other sense, 0 included, is read as forward.
IMeshVertex* CMeshEdge::queryFirstVertex(int sense) { return sense == -1 ? m_pEndVertex : m_pStartVertex; }
IMeshVertex* CMeshEdge::queryLastVertex(int sense) { return sense == -1 ? m_pStartVertex : m_pEndVertex; }

// A face is recorded as a topology use of the edge, so queryUses is the single store behind all
// the face queries below. A null face fails the cast and is ignored.
void CMeshEdge::addFace(IMeshFace* face)
{
    if (ITopology* use = dynamic_cast<ITopology*>(face))
        addUse(use);
}

void CMeshEdge::removeFace(IMeshFace* face)
{
    if (ITopology* use = dynamic_cast<ITopology*>(face))
        removeUse(use);
}

// Registers both directions: the vertex as a bound of the edge and the edge in the vertex's list.
// unbindVertex is the mirror image, and the two must stay in step. The vertex members are left to
// the caller.
void CMeshEdge::bindVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return;
    addBound(topologyOf(vertex));
    vertex->addEdge(this);
}

void CMeshEdge::unbindVertex(IMeshVertex* vertex)
{
    if (!vertex)
        return;
    removeBound(topologyOf(vertex));
    vertex->removeEdge(this);
}

// The old vertex is released while the member still points to it, then the new one is bound. Null
// is accepted and leaves the edge without a start vertex.
void CMeshEdge::setStartVertex(IMeshVertex* vertex)
{
    unbindVertex(m_pStartVertex);
    m_pStartVertex = vertex;
    bindVertex(vertex);
}

void CMeshEdge::setEndVertex(IMeshVertex* vertex)
{
    unbindVertex(m_pEndVertex);
    m_pEndVertex = vertex;
    bindVertex(vertex);
}

void CMeshEdge::queryFaces(std::vector<IMeshFace*>& out)
{
    out.clear();
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            out.push_back(face);
}

// The caller provides the array; queryNumFaces is a sufficient size, because uses that are not
// faces are skipped and the returned count can only be smaller.
int CMeshEdge::getFaces(IMeshFace** out)
{
    int n = 0;
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            out[n++] = face;
    return n;
}

bool CMeshEdge::isEndVertex(const IMeshVertex* vertex)
{
    // Null is refused first, since an edge lacking a vertex holds null there and would otherwise
    // match it.
    return vertex && (vertex == m_pStartVertex || vertex == m_pEndVertex);
}

bool CMeshEdge::isUsedByFace(const IMeshFace* face)
{
    // A use that is not a face casts to null, so a null argument would match it without this test.
    if (!face)
        return false;
    for (ITopology* use : queryUses())
        if (dynamic_cast<IMeshFace*>(use) == face)
            return true;
    return false;
}

// ---- size control and tessellation

int CMeshEdge::querySizeControlOption() { return qorOptionCache::getSizeControlOption(); }
int CMeshEdge::queryNumTessPoints() { return m_pGeomEdge ? m_pGeomEdge->queryNumFacetPoints() : 0; }
int CMeshEdge::getTessPoints(int* ids, double* xyz) { return m_pGeomEdge ? m_pGeomEdge->queryFacetPoints(ids, xyz) : 0; }
int CMeshEdge::getTessParameters(double* t) { return m_pGeomEdge ? m_pGeomEdge->queryFacetParameters(t) : 0; }

int CMeshEdge::getTessPointIds(int* ids)
{
    const int n = queryNumTessPoints();
    // A missing geometry edge gives a count of 0, so this return also guards the dereference
    // below.
    if (n <= 0)
        return n;
    return m_pGeomEdge->queryFacetPointIds(ids);
}

double CMeshEdge::queryLength() { return m_pGeomEdge ? m_pGeomEdge->queryLength() : 0.0; }

int CMeshEdge::queryPointAtParameter(double t, double* xyz)
{
    return m_pGeomEdge ? m_pGeomEdge->queryPointAtParameter(t, xyz) : -1;
}

bool CMeshEdge::isClosed() { return m_pGeomEdge && m_pGeomEdge->isClosed(); }

// Edge parameters are normalised: the range is 0 to 1 whatever the geometry edge is.
void CMeshEdge::queryParameterRange(double* range)
{
    range[0] = 0.0;
    range[1] = 1.0;
}

// ---- geometry forwarders (their meaning is the geometry edge's)

int CMeshEdge::queryGeomEdgeA() { return m_pGeomEdge ? m_pGeomEdge->queryEdgeType() : 0; }
bool CMeshEdge::queryGeomEdgeB() { return m_pGeomEdge && m_pGeomEdge->isMarkedByHost(); }
double CMeshEdge::queryCurvatureRadius(double t) { return m_pGeomEdge ? m_pGeomEdge->queryRadiusAtParameter(t) : 0.0; }
double CMeshEdge::queryGeomEdgeC() { return m_pGeomEdge ? m_pGeomEdge->queryFacetTolerance() : 0.0; }
int CMeshEdge::queryGeomEdgeD() { return m_pGeomEdge ? m_pGeomEdge->queryIndicator() : 0; }
int CMeshEdge::queryGeomEdgeE(double* tangents) { return m_pGeomEdge ? m_pGeomEdge->queryFacetTangentsFromFaces(tangents) : 0; }
double CMeshEdge::queryGeomEdgeF() { return m_pGeomEdge ? m_pGeomEdge->queryMeanRadius() : 0.0; }
bool CMeshEdge::queryGeomEdgeG(int value) { return m_pGeomEdge && m_pGeomEdge->hasIndicator(value); }

// Only a yes is kept. While the answer is below 1 the geometry edge is asked again on each call,
// and setGeomAnswer can force the yes.
bool CMeshEdge::queryGeomAnswer()
{
    if (m_iGeomAnswer < 1 && m_pGeomEdge && m_pGeomEdge->isMarkedByHost())
        m_iGeomAnswer = 1;
    return m_iGeomAnswer == 1;
}

bool CMeshEdge::isOnCylindricalFace()
{
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use))
            if (IFace* geom = face->queryGeomFace(); geom && geom->isCylindrical())
                return true;
    return false;
}

// The mean of the faces' positive element sizes, a virtual face standing
// in place of its base face.
int CMeshEdge::queryMeanFaceSize(double* out)
{
    if (queryNumFaces() < 1) {
        *out = 0.0;
        return 1;
    }
    double sum = 0.0;
    int count = 0;
    for (IMeshFace* face : collectVisibleFacesOfEdge(this)) {
        double size = 0.0;
        // The comma expression fills size before it is tested; a face that leaves it at 0.0 is not
        // counted.
        if (face && (face->queryElementSize(&size), size > 0.0)) {
            sum += size;
            ++count;
        }
    }
    *out = count > 0 ? sum / count : 0.0;
    return 0;
}

// Zero doubles as "none found yet" and as the answer when no face has a positive size. Sizes 0, 4
// and 2 take the running value from 0 to 4 and then to 2.
double CMeshEdge::queryMinAdjacentFaceSize()
{
    double smallest = 0.0;
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use)) {
            const double size = face->queryMinElementSize();
            if (size > 0.0 && (smallest <= 0.0 || size < smallest))
                smallest = size;
        }
    return smallest;
}

// The faces are looked at only when uniform spacing is set on the edge; with it at 0 the answer is
// 0 even beside a fillet.
int CMeshEdge::isOnFilletFace()
{
    if (m_iUniformSpacing == 0)
        return 0;
    for (ITopology* use : queryUses())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(use); face && face->isFillet())
            return 1;
    return 0;
}

// ---- links

int CMeshEdge::getSuperEdges(ISuperMeshEdge** out)
{
    int n = 0;
    for (ISuperMeshEdge* superEdge : m_zSuperEdges)
        if (superEdge)
            out[n++] = superEdge;
    return n;
}

// Sets both ends of the link: when the master is itself a CMeshEdge, its setSlaveEdge calls back
// to give this edge slave kind 1 and short-edge status 2. Null is ignored, so an existing link
// cannot be cleared this way.
int CMeshEdge::setMasterEdge(IMeshEdge* master)
{
    if (!master)
        return 0;
    m_pMasterEdge = master;
    master->setShortEdgeStatus(2);
    master->setSlaveEdge(this);
    return 0;
}

// Marks the slave but does not set its master pointer; setMasterEdge on the slave is the call that
// links both sides.
int CMeshEdge::setSlaveEdge(IMeshEdge* slave)
{
    if (!slave)
        return 0;
    slave->setSlaveKind(1);
    m_pSlaveEdge = slave;
    slave->setShortEdgeStatus(2);
    return 0;
}

// From -1 any kind is taken. From 1 a positive kind keeps 1, zero changes it to 0 and a negative
// one returns it to -1. Once it is 0 it stays 0: the calls 1, 0, 1 end at 0, so node sharing wins
// over node copying.
void CMeshEdge::setSlaveKind(int kind)
{
    if (m_iSlaveKind == -1)
        m_iSlaveKind = kind;
    else if (m_iSlaveKind == 1)
        m_iSlaveKind = kind > 0 ? 1 : (kind == 0 ? 0 : -1);
}

// An unsplit edge counts as its own single piece, so callers can loop over sub-edges without a
// special case; getSubEdges keeps to the same convention.
int CMeshEdge::queryNumSubEdges() { return m_zSubEdges.empty() ? 1 : static_cast<int>(m_zSubEdges.size()); }

int CMeshEdge::getSubEdges(IMeshEdge** out)
{
    if (m_zSubEdges.empty()) {
        out[0] = this;
        return 1;
    }
    int n = 0;
    for (IMeshEdge* sub : m_zSubEdges)
        if (sub)
            out[n++] = sub;
    return n;
}

// True only when the host names a pair that is registered as a mesh edge and is not this edge.
// *out may have been written, even with null, when the answer is false, so the return value must
// be tested first.
bool CMeshEdge::queryPairedEdge(IMeshEdge** out, bool* flag)
{
    *flag = false;
    int pairedId = -1;
    if (!support() || !support()->queryPairedEdge(queryAppId(), &pairedId, flag))
        return false;
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    *out = app->findMeshEdge(pairedId);
    return *out != nullptr && *out != app->findMeshEdge(queryAppId());
}

// Returns the host's answer, not whether an edge was found: true can come with *out untouched.
// Callers should set *out to null beforehand and test it afterwards.
bool CMeshEdge::queryMatchEdge(IMeshEdge** out, bool* flag, int* extra)
{
    *flag = false;
    int matchId = -1;
    if (!support())
        return false;
    const bool answer = support()->queryMatchEdge(queryAppId(), &matchId, flag, extra);
    if (!answer)
        return answer;
    // A registered edge is preferred; a new one is made from the host id only when there is none.
    if (IMeshEdge* registered = CAppWorkSpace::getInstance()->findMeshEdge(matchId)) {
        *out = registered;
        return answer;
    }
    CGeomFactory* geometry = CGeomFactory::getInstance();
    IEdge* geomEdge = geometry ? geometry->createEdge(matchId) : nullptr;
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    if (!geomEdge || !factory)
        return answer;
    IMeshEdge* made = factory->createMeshEdge(geomEdge);
    // A newly made match edge is handed out only if it is frozen.
    if (made && made->isFrozen())
        *out = made;
    return answer;
}

// ---- marks and requests

void CMeshEdge::resetIntervalState()
{
    m_iIntervalMark = 0;
    if (m_iNumIntervals >= 0)
        m_iNumIntervals = -1;
}

void CMeshEdge::setAuxCount(int count)
{
    if (count >= 0)
        m_iAuxCount = count;
}

// A negative count is stored as it stands and so withdraws an earlier request. Otherwise the
// request can only grow and must exceed the host hard points plus one: with 3 hard points a count
// of 4 is ignored and 5 is stored, after which 6 replaces it but 5 does not.
void CMeshEdge::requestNodeCount(int* count)
{
    if (*count < 0) {
        m_iRequestedNodeCount = *count;
        return;
    }
    const int hardPoints = queryNumHostHardPoints();
    if (hardPoints + 1 < *count && m_iRequestedNodeCount < *count)
        m_iRequestedNodeCount = *count;
}

// The host is asked once, while the stored value is negative. Without a support the answer is 0
// but nothing is stored.
int CMeshEdge::isCollapsible()
{
    if (m_iCollapsible < 0 && support())
        m_iCollapsible = support()->isTinyEdgeCollapsible(queryAppId()) > 0 ? 1 : 0;
    return m_iCollapsible < 0 ? 0 : m_iCollapsible;
}

// ---- host point sets, records and flags

int CMeshEdge::queryNumHostEdgePoints() { return support() ? support()->queryNumEdgePointSet(queryAppId()) : 0; }

int CMeshEdge::getHostEdgePoints(double* first, double* second)
{
    return support() ? support()->getEdgePointSet(queryAppId(), first, second) : 0;
}

// The arrays arrive as pointers to pointers, and either may be null, in which case null is passed
// on for it. The third argument is ignored.
int CMeshEdge::getHostEdgePointSet(int* n, double** first, void*, double** second)
{
    const int count = getHostEdgePoints(first ? *first : nullptr, second ? *second : nullptr);
    if (n)
        *n = count;
    return count;
}

// The state is -1 until the host has been asked, then 0 or 1. A state of 2 set through
// setHostSizeState also counts as yes and keeps the host from being asked.
bool CMeshEdge::hasHostElementSize()
{
    if (m_iHostSizeState == -1 && support())
        m_iHostSizeState = support()->hasElementSize(queryAppId()) ? 1 : 0;
    return m_iHostSizeState != 0 && m_iHostSizeState != -1;
}

// Asked afresh on each call, and the member holds only the latest count. Arrays for the
// getFaceRecord calls are sized from it.
int CMeshEdge::queryNumFaceRecords()
{
    m_iNumFaceRecords = support() ? support()->queryNumFaceRecords(queryAppId()) : 0;
    return m_iNumFaceRecords;
}

int CMeshEdge::getFaceRecordFaces(int* ids) { return support() ? support()->getFaceRecordFaces(queryAppId(), ids) : 0; }
int CMeshEdge::getFaceRecordFlags(unsigned char* out) { return support() ? support()->getFaceRecordFlags(queryAppId(), out) : 0; }
int CMeshEdge::getFaceRecordInts(int* out) { return support() ? support()->getFaceRecordInts(queryAppId(), out) : 0; }
int CMeshEdge::getFaceRecordValues(double* out) { return support() ? support()->getFaceRecordValues(queryAppId(), out) : 0; }
double CMeshEdge::queryHostEdgeSize() { return support() ? support()->queryElementSize(queryAppId()) : 0.0; }

// Each registered face of a face record files one edge record: the edge's
// host id, the face's id and the host's int and value of that entry.
void CMeshEdge::loadFaceUseRecords()
{
    if (!hasHostElementSize())
        return;
    // The records may be loaded once only: a block left by an earlier call makes this one throw.
    // An edge without a host size has already returned by then.
    if (m_pFaceUseRecords)
        throw -2;
    const int n = queryNumFaceRecords();
    if (n <= 0)
        return;
    std::vector<int> ids(static_cast<size_t>(n), 0);
    std::vector<int> ints(static_cast<size_t>(n), 0);
    std::vector<double> values(static_cast<size_t>(n), 0.0);
    // Raw storage of 56 bytes per entry, released with the matching operator delete in the
    // destructor. The nothrow form turns a failed allocation into the thrown code 28.
    m_pFaceUseRecords = ::operator new(static_cast<size_t>(n) * 56, std::nothrow);
    if (!m_pFaceUseRecords)
        throw 28;
    const int k = getFaceRecordFaces(ids.data());
    getFaceRecordInts(ints.data());
    getFaceRecordValues(values.data());
    queryHostEdgeSize();
    const int h = queryAppId();
    // k is the number of faces the host reported and n the length of the arrays, so both limit the
    // loop.
    for (int i = 0; i < k && i < n; ++i) {
        IMeshFace* face = CAppWorkSpace::getInstance()->findMeshFace(ids[static_cast<size_t>(i)]);
        // Ids with no registered mesh face are passed over; the other entries are still filed.
        if (!face)
            continue;
        MeshFaceEdgeRecord record;
        record.key = h;
        record.faceTag = ids[static_cast<size_t>(i)];
        record.valuesA[1] = values[static_cast<size_t>(i)];
        record.ints[0] = ints[static_cast<size_t>(i)];
        face->storeEdgeRecord(record);
    }
}

// The map is consulted only in mode 9, and the target is written only when true is returned.
// Callers zero it first and treat a count or size that is not positive as no override.
bool CMeshEdge::queryPatchRemeshTarget(QOR_TzLocalMappedHoleData& target)
{
    if (meshingMode() != 9 || qorRunState::getPatchEdgeValueMap().count(queryAppId()) == 0)
        return false;
    qorRunState::getLocalPatchRemeshTarget(target);
    return true;
}

// A positive count in the patch target replaces the host's: target 6 and host 4 give 6, target 0
// gives 4.
int CMeshEdge::queryHostIntervals()
{
    const int host = support() ? support()->queryIntervals(queryAppId()) : 0;
    QOR_TzLocalMappedHoleData target{};
    if (!queryPatchRemeshTarget(target))
        return host;
    return target.iFirstCount > 0 ? target.iFirstCount : host;
}

// Outside a patch remesh the host's value is returned directly. Inside one, the first positive
// value wins, in the order target size, host edge value, queryHostSize. With target 0, host value
// 0 and size 1.5 the answer is 1.5.
double CMeshEdge::queryHostEdgeValue()
{
    const double host = support() ? support()->queryEdgeValue(queryAppId()) : 0.0;
    QOR_TzLocalMappedHoleData target{};
    if (!queryPatchRemeshTarget(target))
        return host;
    if (target.dSize > 0.0)
        return target.dSize;
    if (host > 0.0)
        return host;
    const double size = queryHostSize();
    return size > 0.0 ? size : host;
}

// In mode 9 the patch map's value comes first, then the host's size, then the first face's element
// size. With no map entry, host 0 and a face size of 2.5, size goes from 0 to 0 and then to 2.5.
// In other modes the host's size is returned unchanged.
double CMeshEdge::queryHostSize()
{
    const double host = support() ? support()->querySize(queryAppId()) : 0.0;
    if (meshingMode() != 9)
        return host;
    const auto& map = qorRunState::getPatchEdgeValueMap();
    const auto it = map.find(queryAppId());
    // find is used rather than indexing, since the edge may be absent from the map and the map is
    // const here.
    double size = it == map.end() ? 0.0 : it->second;
    if (size < kSmallValue)
        size = host;
    if (size <= 0.0) {
        // The element size of the edge's first face stands in.
        std::vector<IMeshFace*> faces;
        queryFaces(faces);
        if (!faces.empty() && faces.front())
            faces.front()->queryElementSize(&size);
        // If the face gives no usable size either, the answer falls back to what the host said,
        // which is zero or negative at this point.
        if (size < kSmallValue)
            size = host;
    }
    return size;
}

void CMeshEdge::refreshFaceSizes() { refreshFaceSizesOfEdge(this); }

bool CMeshEdge::isSweepDirectionEdge() { return ::isSweepDirectionEdge(this); }

bool CMeshEdge::queryHostEdgeFlag() { return support() && support()->queryHostEdgeFlag(queryAppId()); }

bool CMeshEdge::queryHostEdgeFlagWithValue(int* value)
{
    return support() && support()->queryHostEdgeFlagWithValue(queryAppId(), value);
}

// Both yes and no are kept after the first question, unlike queryHostFlagB, which asks again for
// as long as the answer is no.
bool CMeshEdge::queryHostFlagA()
{
    if (m_iHostFlagA == -1 && support())
        m_iHostFlagA = support()->queryFlagA(queryAppId()) ? 1 : 0;
    return m_iHostFlagA == 1;
}

bool CMeshEdge::queryHostFlagB()
{
    if (m_iHostFlagB < 1 && support())
        m_iHostFlagB = support()->queryFlagB(queryAppId()) ? 1 : 0;
    return m_iHostFlagB > 0;
}

// All outputs are cleared first so that they are defined even without a support. second and third
// are untyped but must each have room for 8 bytes; any of the four may be null as far as the
// clearing goes.
int CMeshEdge::getEdgeSettings(int* first, void* second, void* third, int* fourth)
{
    const long long zero = 0;
    if (first)
        *first = 0;
    if (second)
        std::memcpy(second, &zero, sizeof(zero));
    if (third)
        std::memcpy(third, &zero, sizeof(zero));
    if (fourth)
        *fourth = 0;
    return support() ? support()->getEdgeSettings(queryAppId(), first, second, third, fourth) : 0;
}

bool CMeshEdge::getEdgeSettingsEx(int callerValue, void* first, void* second, void* third, void* fourth)
{
    return support() && support()->getEdgeSettingsEx(callerValue, queryAppId(), first, second, third, fourth);
}

int CMeshEdge::queryNumMatchDefinitions()
{
    std::vector<qorFreeMatchDefinition> copy;
    return queryMatchDefinitions(copy);
}

// Fetched at most once. The flag is set before the support is tested, so an edge without one
// settles on an empty list. The caller gets a copy.
int CMeshEdge::queryMatchDefinitions(std::vector<qorFreeMatchDefinition>& out)
{
    if (!m_bMatchDefinitionsFetched) {
        m_bMatchDefinitionsFetched = 1;
        if (support())
            m_zMatchDefinitions = support()->getMatchDefinitions(queryAppId());
    }
    out = m_zMatchDefinitions;
    return static_cast<int>(out.size());
}

int CMeshEdge::queryBoundingVolumes(std::vector<qorBoundingVolumeData>& out)
{
    // Volumes are loaded only while the edge has no faces. An edge with faces answers the stored
    // list, empty if nothing was loaded earlier, and can still load later if its faces go.
    if (!m_bBoundingVolumesFetched && queryNumFaces() < 1) {
        qorLoadDistinctBoundingVolumes(support(), queryAppId(), m_zBoundingVolumes);
        m_bBoundingVolumesFetched = 1;
    }
    out = m_zBoundingVolumes;
    return static_cast<int>(out.size());
}

bool CMeshEdge::hasBoundingVolumes()
{
    std::vector<qorBoundingVolumeData> copy;
    return queryBoundingVolumes(copy) > 0;
}

// ---- element order and size

int CMeshEdge::queryElementOrder()
{
    if (m_iElementOrder <= 0 && support())
        m_iElementOrder = support()->queryElementOrder(queryAppId());
    return m_iElementOrder;
}

bool CMeshEdge::queryMeshControl(qorMeshControlRecord* out)
{
    // This test comes before the cache and leaves it alone, so a control record already fetched is
    // available again once the mode is no longer 9.
    if (meshingMode() == 9)
        return false;
    if (!m_bMeshControlAsked) {
        if (!support())
            return false;
        m_bMeshControlAsked = 1;
        m_bHasMeshControl = support()->queryMeshControl(queryAppId(), &m_zMeshControl) ? 1 : 0;
    }
    if (!m_bHasMeshControl)
        return false;
    if (out)
        *out = m_zMeshControl;
    return true;
}

// Only a control record of type 5 supplies an element size; every other type gives 0.0, meaning
// none.
double CMeshEdge::queryHostElementSize()
{
    qorMeshControlRecord record;
    if (queryMeshControl(&record) && record.type == 5)
        return record.value1;
    return 0.0;
}

// A positive size, whether set, offered or fetched earlier, wins over the host. Otherwise the
// host's control is consulted on each call, which costs little because queryMeshControl keeps its
// record.
double CMeshEdge::queryElementSize()
{
    if (m_dElementSize > 0.0)
        return m_dElementSize;
    m_dElementSize = queryHostElementSize();
    return m_dElementSize;
}

// An unset size (0.0) takes any offer; after that offers can only shrink it, and not once frozen
// data is loaded. From 2.0, an offer of 3.0 is ignored and 1.5 is taken. setElementSize is the
// unconditional way.
void CMeshEdge::offerElementSize(double size)
{
    if (m_dElementSize == 0.0)
        m_dElementSize = size;
    else if (m_dElementSize > 0.0 && size < m_dElementSize && !isFrozenDataLoaded())
        m_dElementSize = size;
}

void CMeshEdge::setElementSize(double size)
{
    // Interval counts derived from the old size are reset, without force, before the new size is
    // stored.
    resetIntervals(false);
    m_dElementSize = size;
}

// ---- mesh-geometry part

void CMeshEdge::ownNode(INode* node)
{
    if (!node)
        return;
    // A creation may answer an existing node; one the edge owns already
    // stays where it is (taking it again would first drop it).
    if (node->queryGeometry() == static_cast<IMeshGeometry*>(this) &&
        std::find(m_zNodes.begin(), m_zNodes.end(), node) != m_zNodes.end())
        return;
    node->setGeometry(this);
    addNode(node);
}

// Takes the node off the list without freeing it, and answers 0 whether or not it was there.
// Losing the last own node also returns the edge to its unmeshed state, so a caller that only
// wants to swap nodes should add the new one first.
int CMeshEdge::removeNode(INode* node)
{
    auto it = std::find(m_zNodes.begin(), m_zNodes.end(), node);
    if (it == m_zNodes.end())
        return 0;
    const bool wasLast = m_zNodes.size() == 1;
    m_zNodes.erase(it);
    if (wasLast) {
        // With no nodes left, the frozen data no longer counts as loaded and the touched mark is
        // cleared.
        setFrozenDataLoaded(false);
        m_bMeshTouched = 0;
        // The short-edge status goes back to unmarked unless a meshed or frozen face still relies
        // on the collapsed edge.
        if (!isTinyEdgeInUse())
            setShortEdgeStatus(-1);
        // Uniform spacing is dropped too, except while the run holds the spacing lock.
        if (!qorRunState::getEdgeSpacingLock())
            setUniformSpacing(0);
    }
    return 0;
}

// The base class makes the beam; here the edge becomes its owner and lists it, which is what
// queryNumElements counts. A null result is returned without being listed.
IElement* CMeshEdge::createBeam(INode* const* nodes)
{
    IElement* beam = AMeshGeometry::createBeam(nodes);
    if (beam) {
        beam->setOwner(static_cast<IMeshGeometry*>(this));
        m_zElements.push_back(beam);
    }
    return beam;
}

// The node returned may be one that already existed; ownNode then moves it to this edge or leaves
// it in place if it is already listed. The two creation methods below work the same way.
INode* CMeshEdge::createNodeWithIdAtPoint(int id, const double* point)
{
    INode* node = AMeshGeometry::createNodeWithIdAtPoint(id, point);
    ownNode(node);
    return node;
}

INode* CMeshEdge::createNodeAtPoint(const double* point)
{
    INode* node = AMeshGeometry::createNodeAtPoint(point);
    ownNode(node);
    return node;
}

INode* CMeshEdge::createDropMidNode(const double* point)
{
    INode* node = AMeshGeometry::createDropMidNode(point);
    ownNode(node);
    return node;
}
