// The repair volume's construction, creation of its nodes and elements, its
// face lists (source, target and walls), the host's answers it keeps and the
// small lists it holds for the repair (host ids, free and repair edges).
#include "CMeshRepairVolume.h"

#include <algorithm>

#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

using TYX::CaeQor::qorBoundingVolumeData;

// The support is kept as a plain pointer and not freed by the destructor. It may be null: the host
// queries below test it before each use and then work with 0.
CMeshRepairVolume::CMeshRepairVolume(int id, TYX::CaeQor::IRepairVolumeSupport* support)
    : AMeshVolume(id), m_pSupport(support)
{
}

// The lists only hold pointers to entities of the workspaces.
CMeshRepairVolume::~CMeshRepairVolume() = default;

// ---- identity

int CMeshRepairVolume::queryAppId() const { return ATopology::queryId(); }
int CMeshRepairVolume::queryDisplayId() { return ATopology::queryId(); }

// ---- creation: nodes are bound to the volume, elements owned by it, and
// both join the own lists.

INode* CMeshRepairVolume::createNodeWithId(int id, const double* point)
{
    // The base is named explicitly because this class overrides createNodeWithIdAtPoint to call
    // back here; an unqualified call would recurse without end. The other overloads that take an
    // id lead here too, so a node joins the list once per creation.
    INode* node = AMeshGeometry::createNodeWithIdAtPoint(id, point);
    if (node) {
        node->setGeometry(this);
        m_zNodes.push_back(node);
    }
    return node;
}

INode* CMeshRepairVolume::createNode(double x, double y, double z)
{
    INode* node = AMeshGeometry::createNode(x, y, z);
    if (node) {
        node->setGeometry(this);
        m_zNodes.push_back(node);
    }
    return node;
}

INode* CMeshRepairVolume::createNodeWithIdAtPoint(int id, const double* point) { return createNodeWithId(id, point); }

INode* CMeshRepairVolume::createNodeAtPoint(const double* point)
{
    // Only the null test is done here; createNode binds and lists the node, so adding it here as
    // well would enter it twice.
    return point ? createNode(point[0], point[1], point[2]) : nullptr;
}

INode* CMeshRepairVolume::createNodeWithId(int id, double x, double y, double z)
{
    const double point[3] = {x, y, z};
    return createNodeWithId(id, point);
}

// A repair volume carries no hard points.
IHardPoint* CMeshRepairVolume::createHardPoint(int, const double*) { return nullptr; }

// ---- tetrahedral controls: no host volume behind them

double CMeshRepairVolume::queryOmegaWeight(double) { return 1.0; }
double CMeshRepairVolume::queryGradation() { return 1.05; }
double CMeshRepairVolume::queryMaxEdgeSize() { return -1.0; }

// ---- faces

void CMeshRepairVolume::addFace(IMeshFace* face)
{
    // Bounds are stored as ITopology pointers, so the face is cast before it is added. A null face
    // fails the cast, and a face already bound returns early, which keeps both the bound list and
    // the face's link back to this volume free of a second entry.
    ITopology* bound = dynamic_cast<ITopology*>(face);
    if (!bound || hasFace(face))
        return;
    addBound(bound);
    face->addVolume(this);
}

bool CMeshRepairVolume::hasFace(IMeshFace* face)
{
    // The search needs the ITopology pointer, since the list holds that type; a null face gives
    // false.
    const ITopology* bound = dynamic_cast<const ITopology*>(face);
    if (!bound)
        return false;
    const TopologyList& bounds = queryBounds();
    return std::find(bounds.begin(), bounds.end(), bound) != bounds.end();
}

// ---- frozen data: a repair volume has none

int CMeshRepairVolume::loadFrozenData() { return 0; }

// ---- host answers, asked by the volume's id.  Non-positive answers are
// not kept and are asked again next time.

int CMeshRepairVolume::queryElementSize(double* size)
{
    // The cached size is the raw host value, and the reduction is applied afresh on each answer.
    // Storing the reduced value instead would reduce it again on the next call.
    if (m_dElementSize > 0.0) {
        if (size)
            *size = applyElemSizeReduction(m_dElementSize);
        return 0;
    }
    double asked = 0.0;
    if (m_pSupport)
        m_pSupport->queryElementSize(queryAppId(), &asked);
    if (asked > 0.0)
        m_dElementSize = asked;
    if (size)
        *size = applyElemSizeReduction(asked);
    return 0;
}

namespace {
// Cache for the three integer host answers below. With cache 0, an answer of 2 is stored and later
// calls return 2 without asking; an answer of -1 is returned as it is while the cache stays 0.
template <class Ask>
int keptWhilePositive(int& cache, Ask ask)
{
    if (cache <= 0) {
        const int asked = ask();
        if (asked <= 0)
            return asked;
        cache = asked;
    }
    return cache;
}
}  // namespace

int CMeshRepairVolume::queryElementShape()
{
    return keptWhilePositive(m_iElementShape,
                             [this] { return m_pSupport ? m_pSupport->queryElementShape(queryAppId()) : 0; });
}

int CMeshRepairVolume::querySweepType()
{
    return keptWhilePositive(m_iSweepType,
                             [this] { return m_pSupport ? m_pSupport->querySweepType(queryAppId()) : 0; });
}

int CMeshRepairVolume::queryElementOrder()
{
    return keptWhilePositive(m_iElementOrder,
                             [this] { return m_pSupport ? m_pSupport->queryElementOrder(queryAppId()) : 0; });
}

// Unlike the shape, sweep type and order, this answer is not cached, so each call reaches the
// host.
int CMeshRepairVolume::queryDivisionCount() { return m_pSupport ? m_pSupport->queryNumLayers(queryAppId()) : 0; }

// The record is (p1, p4, p2, p5, p3, p6) in the setter's order.
void CMeshRepairVolume::setVolumeRecord(int a, double b, int c, double d, int e, double f)
{
    m_iRecordP1 = a;
    m_dRecordP4 = b;
    m_iRecordP2 = c;
    m_dRecordP5 = d;
    m_iRecordP3 = e;
    m_dRecordP6 = f;
}

int CMeshRepairVolume::queryVolumeRecord(int* a, double* b, int* c, double* d, int* e, double* f)
{
    // The record counts as unset while these four fields are all zero; the third integer and the
    // last double do not take part. The outputs are then left untouched, so a caller must look at
    // the return value before reading them.
    if (m_iRecordP1 == 0 && m_iRecordP2 == 0 && m_dRecordP4 == 0.0 && m_dRecordP5 == 0.0)
        return 0;
    if (a)
        *a = m_iRecordP1;
    if (b)
        *b = m_dRecordP4;
    if (c)
        *c = m_iRecordP2;
    if (d)
        *d = m_dRecordP5;
    if (e)
        *e = m_iRecordP3;
    if (f)
        *f = m_dRecordP6;
    return 1;
}

// ---- source and target faces

void CMeshRepairVolume::addSourceFace(IMeshFace* face)
{
    // The first source face wins: a second one is ignored until clearSweepFaces empties the list.
    if (face && m_zSourceFaces.empty())
        m_zSourceFaces.push_back(face);
}

void CMeshRepairVolume::addTargetFace(IMeshFace* face)
{
    // Here the last face wins, and null is ignored, so an earlier target can't be removed through
    // this call.
    if (face)
        m_pTargetFace = face;
}

int CMeshRepairVolume::getSourceFaces(IMeshFace** out) const
{
    if (out)
        std::copy(m_zSourceFaces.begin(), m_zSourceFaces.end(), out);
    return static_cast<int>(m_zSourceFaces.size());
}

bool CMeshRepairVolume::isSourceFace(IMeshFace* face)
{
    return face && std::find(m_zSourceFaces.begin(), m_zSourceFaces.end(), face) != m_zSourceFaces.end();
}

int CMeshRepairVolume::getTargetFaces(IMeshFace** out)
{
    if (out)
        out[0] = m_pTargetFace;
    return 0;
}

// ---- walls

std::vector<IMeshFace*> CMeshRepairVolume::wallFaceList()
{
    // Built anew on each call from the current faces. While no source or target is recorded, every
    // non-null face counts as a wall.
    std::vector<IMeshFace*> walls;
    for (IMeshFace* face : getFaceVector())
        if (face && !isSourceFace(face) && !isTargetFace(face))
            walls.push_back(face);
    return walls;
}

int CMeshRepairVolume::queryNumWallFaces() { return static_cast<int>(wallFaceList().size()); }

int CMeshRepairVolume::getWallFaces(IMeshFace** out)
{
    const std::vector<IMeshFace*> walls = wallFaceList();
    if (out)
        std::copy(walls.begin(), walls.end(), out);
    return static_cast<int>(walls.size());
}

// A wall that touches both a source face and the target face across edges.
bool CMeshRepairVolume::hasWallFaceBetweenSourceAndTarget()
{
    if (!m_pTargetFace)
        return false;
    std::vector<IMeshFace*> adjacent;
    for (IMeshFace* wall : wallFaceList()) {
        // The buffer is sized from the count, then cut to what the query really delivered. With a
        // count of 4, an answer of 3 leaves three entries, while 6 is held to 4 and a negative one
        // to 0, so the loop never reads past the buffer.
        adjacent.assign(static_cast<size_t>(std::max(countAdjacentFaces(wall), 0)), nullptr);
        adjacent.resize(static_cast<size_t>(std::clamp(queryAdjacentFaces(wall, adjacent.data()), 0,
                                                       static_cast<int>(adjacent.size()))));
        bool touchesSource = false;
        bool touchesTarget = false;
        for (IMeshFace* face : adjacent) {
            touchesSource = touchesSource || isSourceFace(face);
            touchesTarget = touchesTarget || isTargetFace(face);
        }
        if (touchesSource && touchesTarget)
            return true;
    }
    return false;
}

// ---- face scale

void CMeshRepairVolume::setFaceScale(double scale)
{
    m_dFaceScale = scale;
    // Only a scale of exactly 1.0 is passed on to the faces; other values are just stored here.
    if (scale == 1.0)
        resetFaceScales();
}

void CMeshRepairVolume::resetFaceScales()
{
    for (IMeshFace* face : getFaceVector())
        if (face)
            face->setSizeScale(1.0);
}

// ---- repair lists

bool CMeshRepairVolume::queryRepairCondition()
{
    if (m_zSourceFaces.empty())
        return false;
    // One matching vertex on the recorded source face is enough.
    for (IMeshVertex* vertex : collectVerticesOfFace(m_zSourceFaces.front()))
        if (vertex && vertex->isOnSingleSweepSourceFace())
            return true;
    return false;
}

void CMeshRepairVolume::addValues(int count, const std::int64_t* values)
{
    // Values are appended, duplicates included, and pile up over calls until clearValues.
    if (count > 0 && values)
        m_zHostIds.insert(m_zHostIds.end(), values, values + count);
}

int CMeshRepairVolume::getValues(std::int64_t* out)
{
    if (out)
        std::copy(m_zHostIds.begin(), m_zHostIds.end(), out);
    return static_cast<int>(m_zHostIds.size());
}

int CMeshRepairVolume::getRepairFaces(IMeshEdge** out)
{
    // The entries are the free edges, despite the method's name. With a null array only the count
    // is returned, so a caller can size its array first.
    if (out)
        std::copy(m_zFreeEdges.begin(), m_zFreeEdges.end(), out);
    return static_cast<int>(m_zFreeEdges.size());
}

void CMeshRepairVolume::setRepairFaces(int count, IMeshEdge* const* edges)
{
    // Cleared before the arguments are tested, so a zero count or a null array empties the list.
    m_zFreeEdges.clear();
    if (count > 0 && edges)
        m_zFreeEdges.assign(edges, edges + count);
}

int CMeshRepairVolume::getRepairItems(IMeshEdge** out) const
{
    if (out)
        std::copy(m_zRepairEdges.begin(), m_zRepairEdges.end(), out);
    return static_cast<int>(m_zRepairEdges.size());
}

int CMeshRepairVolume::getBoundingVolumes(std::vector<qorBoundingVolumeData>& out)
{
    // Emptied so that no entries from an earlier call remain in the caller's vector.
    out.clear();
    return 0;
}
