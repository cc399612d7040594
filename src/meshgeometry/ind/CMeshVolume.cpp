/*
 * Makes the nodes of a volume, ties the volume to its bounding faces and answers the meshers'
 * questions about it. Each creation path calls the base class, then binds the new node to the
 * volume and files it in the node list. Most questions go to the host support under the geometry
 * volume's app id, with a fixed answer when there is no support. Some answers are kept in fields
 * after the first useful reply, and values set locally take precedence over the host's.
 */
#include "CMeshVolume.h"

#include <algorithm>

#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshFace.h"
#include "INode.h"
#include "IVolume.h"

using TYX::CaeQor::qorBoundingVolumeData;

// Either pointer may be null, as the queries test them before use. Both are borrowed: the
// defaulted destructor does not delete them.
CMeshVolume::CMeshVolume(int id, TYX::CaeQor::IMeshVolumeSupport* support, IVolume* geomVolume)
    : AMeshVolume(id), m_pSupport(support), m_pGeomVolume(geomVolume)
{
}

CMeshVolume::~CMeshVolume() = default;

// ---- identity

int CMeshVolume::queryAppId() const { return m_pGeomVolume ? m_pGeomVolume->queryAppId() : -1; }
// The fallbacks differ: without a geometry volume the display id is 0 but the app id is -1, and
// that -1 is what the host calls below then receive.
int CMeshVolume::queryDisplayId() { return m_pGeomVolume ? m_pGeomVolume->queryUserId() : 0; }

// ---- creation: nodes are bound to the volume, elements owned by it, and
// both join the own lists.

INode* CMeshVolume::createNodeWithId(int id, const double* point)
{
    // The qualified call is needed: the volume's own createNodeWithIdAtPoint leads back to this
    // method, so a virtual call would recurse without end.
    INode* node = AMeshGeometry::createNodeWithIdAtPoint(id, point);
    if (node) {
        // The orphan passes read this binding back through queryGeometry and skip nodes that have
        // none.
        node->setGeometry(this);
        m_zNodes.push_back(node);
    }
    return node;
}

INode* CMeshVolume::createNode(double x, double y, double z)
{
    INode* node = AMeshGeometry::createNode(x, y, z);
    if (node) {
        node->setGeometry(this);
        m_zNodes.push_back(node);
    }
    return node;
}

INode* CMeshVolume::createNodeWithIdAtPoint(int id, const double* point) { return createNodeWithId(id, point); }

size_t CMeshVolume::createNodes(size_t count, const double* xyz, INode** out)
{
    const size_t made = AMeshGeometry::createNodes(count, xyz, out);
    m_zNodes.reserve(m_zNodes.size() + made);
    // Runs over the number made, not the number asked for, so entries of out past that are never
    // dereferenced.
    for (size_t i = 0; i < made; ++i) {
        out[i]->setGeometry(this);
        m_zNodes.push_back(out[i]);
    }
    return made;
}

INode* CMeshVolume::createNodeAtPoint(const double* point)
{
    return point ? createNode(point[0], point[1], point[2]) : nullptr;
}

INode* CMeshVolume::createNodeWithId(int id, double x, double y, double z)
{
    const double point[3] = {x, y, z};
    return createNodeWithId(id, point);
}

IHardPoint* CMeshVolume::createHardPoint(int hardPointId, const double* point)
{
    IHardPoint* hardPoint = AMeshGeometry::createHardPoint(hardPointId, point);
    // The node interface is reached by a cross-cast. A failed creation gives null here too, so
    // nothing is filed and the null is returned.
    if (INode* node = dynamic_cast<INode*>(hardPoint)) {
        node->setGeometry(this);
        addNode(node);
    }
    return hardPoint;
}

// ---- nodes and faces

void CMeshVolume::addFace(IMeshFace* face)
{
    // Bounds are stored as ITopology, hence the cast. A null face also casts to null and leaves
    // before face is dereferenced.
    ITopology* bound = dynamic_cast<ITopology*>(face);
    if (!bound)
        return;
    addBound(bound);
    // The link is kept on both sides: the volume lists the face as a bound, and the face is told
    // of its volume.
    face->addVolume(this);
}

bool CMeshVolume::hasFace(IMeshFace* face)
{
    const ITopology* bound = dynamic_cast<const ITopology*>(face);
    if (!bound)
        return false;
    const TopologyList& bounds = queryBounds();
    // Compares ITopology addresses, the form addFace stored, in a linear search.
    return std::find(bounds.begin(), bounds.end(), bound) != bounds.end();
}

// ---- host answers.  Without a host support the answers are those of a
// host that gives no callback.

double CMeshVolume::queryOmegaWeight(double defaultValue)
{
    // The default is only passed on to the host; without a support the answer is 0.0 whatever the
    // caller gave.
    return m_pSupport ? m_pSupport->queryOmegaWeight(defaultValue) : 0.0;
}

double CMeshVolume::queryGradation() { return m_pSupport ? m_pSupport->queryGradation() : 1.05; }

double CMeshVolume::queryMaxEdgeSize() { return m_pSupport ? m_pSupport->queryMaxEdgeSize() : -1.0; }

bool CMeshVolume::isFrozen()
{
    // -1 means not asked yet. The answer is then kept for good, so a later change in the host goes
    // unseen. reportFrozenStatus reads the field directly and treats a volume as frozen only after
    // this has run.
    if (m_iFrozenState == -1)
        m_iFrozenState = (m_pSupport && m_pSupport->isVolumeFrozen(queryAppId())) ? 1 : 0;
    return m_iFrozenState == 1;
}

int CMeshVolume::queryNumFrozenNodes() { return m_pSupport ? m_pSupport->queryNumFrozenNodes(queryAppId()) : 0; }

int CMeshVolume::getFrozenNodes(int* labels, double* xyz)
{
    return m_pSupport ? m_pSupport->getFrozenNodes(queryAppId(), labels, xyz) : 0;
}

int CMeshVolume::queryNumFrozenElements()
{
    return m_pSupport ? m_pSupport->queryNumFrozenElements(queryAppId()) : 0;
}

int CMeshVolume::getFrozenElements(int* ids, int* nodeCounts, int* labels, int* order)
{
    return m_pSupport ? m_pSupport->getFrozenElements(queryAppId(), ids, nodeCounts, labels, order) : 0;
}

int CMeshVolume::queryVolumeSettingA() { return m_pSupport ? m_pSupport->queryVolumeSettingA(queryAppId()) : -1; }

int CMeshVolume::queryVolumeSettingB() { return m_pSupport ? m_pSupport->queryVolumeSettingB(queryAppId()) : 3; }

int CMeshVolume::queryVolumeSettingPair(int* first, int* second)
{
    // The host fills the outputs itself; without one they are zeroed, and either pointer may be
    // null.
    if (m_pSupport)
        return m_pSupport->queryVolumeSettingPair(queryAppId(), first, second);
    if (first)
        *first = 0;
    if (second)
        *second = 0;
    return 0;
}

int CMeshVolume::queryElementSize(double* size)
{
    // A kept size answers 0 at once, whatever code the host returned when it was first asked.
    if (m_dElementSize > 0.0) {
        if (size)
            *size = applyElemSizeReduction(m_dElementSize);
        return 0;
    }
    double asked = 0.0;
    const int result = m_pSupport ? m_pSupport->queryElementSize(queryAppId(), &asked) : -1;
    // The unreduced size is kept and the reduction applied on each read, so it is never applied
    // twice. An answer of 0 or less is not kept, and the host is asked again.
    if (asked > 0.0)
        m_dElementSize = asked;
    if (size)
        *size = applyElemSizeReduction(asked);
    return result;
}

namespace {
// A host answer kept once it is above 0; a non-positive answer is asked
// again next time.
template <class Ask>
int keptWhilePositive(int& cache, Ask ask)
{
    // With a cache of 0 and host answers -1 then 2, the first call returns -1 and keeps nothing,
    // the second stores and returns 2, and the third returns 2 without asking.
    if (cache <= 0) {
        const int asked = ask();
        if (asked <= 0)
            return asked;
        cache = asked;
    }
    return cache;
}
}  // namespace

int CMeshVolume::queryElementShape()
{
    return keptWhilePositive(m_iElementShape,
                             [this] { return m_pSupport ? m_pSupport->queryElementShape(queryAppId()) : -1; });
}

int CMeshVolume::querySweepType()
{
    return keptWhilePositive(m_iSweepType,
                             [this] { return m_pSupport ? m_pSupport->querySweepType(queryAppId()) : -1; });
}

int CMeshVolume::queryElementOrder()
{
    return keptWhilePositive(m_iElementOrder,
                             [this] { return m_pSupport ? m_pSupport->queryElementOrder(queryAppId()) : -1; });
}

int CMeshVolume::queryVolumeSettingD()
{
    // Here -1 means unset, so a local 0 counts as a value, and setting -1 hands the question back
    // to the host.
    if (m_iLocalSettingD != -1)
        return m_iLocalSettingD;
    return m_pSupport ? m_pSupport->queryVolumeSettingD(queryAppId()) : -1;
}

void CMeshVolume::setVolumeRecord(int a, double b, int c, double d, int e, double f)
{
    m_iRecordA = a;
    m_dRecordB = b;
    m_iRecordC = c;
    m_dRecordD = d;
    m_iRecordE = e;
    m_dRecordF = f;
}

int CMeshVolume::queryVolumeRecord(int* a, double* b, int* c, double* d, int* e, double* f)
{
    // Only a, b, c and d show that a record was set. Setting 0, 0.0, 0, 0.0, 5, 1.5 leaves the
    // test false, so the host is asked and the 5 and 1.5 are not returned.
    if (m_iRecordA != 0 || m_iRecordC != 0 || m_dRecordB != 0.0 || m_dRecordD != 0.0) {
        if (a)
            *a = m_iRecordA;
        if (b)
            *b = m_dRecordB;
        if (c)
            *c = m_iRecordC;
        if (d)
            *d = m_dRecordD;
        if (e)
            *e = m_iRecordE;
        if (f)
            *f = m_dRecordF;
        return 1;
    }
    if (m_pSupport)
        return m_pSupport->queryVolumeRecord(queryAppId(), a, b, c, d, e, f);
    if (a)
        *a = 0;
    if (b)
        *b = 0.0;
    if (c)
        *c = 0;
    if (d)
        *d = 0.0;
    if (e)
        *e = 0;
    if (f)
        *f = 0.0;
    return 0;
}

int CMeshVolume::queryNumAdditionalPyramidEdges()
{
    return m_pSupport ? m_pSupport->queryNumAdditionalPyramidEdges(queryAppId()) : 0;
}

int CMeshVolume::getAdditionalPyramidEdges(int* ids, double* xyz, double* values)
{
    return m_pSupport ? m_pSupport->getAdditionalPyramidEdges(queryAppId(), ids, xyz, values) : 0;
}

// ---- value list

void CMeshVolume::addValues(int count, const std::int64_t* values)
{
    // Appends to what is there, duplicates included; a null array or a count of 0 or less changes
    // nothing.
    if (count > 0 && values)
        m_zValues.insert(m_zValues.end(), values, values + count);
}

int CMeshVolume::getValues(std::int64_t* out)
{
    // With a null out this only counts; otherwise out must have room for queryNumValues entries.
    if (out)
        std::copy(m_zValues.begin(), m_zValues.end(), out);
    return static_cast<int>(m_zValues.size());
}
