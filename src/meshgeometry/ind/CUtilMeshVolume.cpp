// Stateless routines over mesh volumes: stray-node removal over several
// volumes, the fatal-error volume list, face filters and tests, collapsed
// tetrahedra, bounding-volume controls and the node-smoothing wrappers.
#include "CUtilMeshVolume.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CHshTbl.h"
#include "CMeshVolume.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementFace.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qor/qor_flat.h"
#include "qor/qor_supports.h"
#include "qor3dMeshPostProcess.h"
#include "qorDebugWrappers.h"
#include "qorElementOrder.h"
#include "qorErrorText.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

// Two faces with equal ids are equivalent here, so a MeshFaceIdSet keeps just the first of them.
// The ids are read through the pointers: null must be filtered out before an insert or a lookup,
// and an id must not change while its face sits in a set.
bool MeshFaceIdLess::operator()(IMeshFace* a, IMeshFace* b) const { return a->queryId() < b->queryId(); }

// Same rules as for faces: no null pointers, and ids that stay fixed while a set holds the node.
bool MeshNodeIdLess::operator()(INode* a, INode* b) const { return a->queryId() < b->queryId(); }

namespace {

// Nodes of one element that the used-node table takes at most.
constexpr size_t kMaxElementNodes = 20;
// kTetrahedron and kPyramid are compared with queryNeutralType, kTriangleShape with
// queryFrozenElementType. The two 3s answer different queries, so they must not be merged into one
// constant.
constexpr int kTetrahedron = 3;
constexpr int kPyramid = 7;
constexpr int kTriangleShape = 3;

// As the deleter of a unique_ptr this runs on normal exit and during unwinding alike, so the table
// is emptied and then freed even when an insert throws.
struct TableRelease {
    void operator()(CHshTblFix* table) const
    {
        table->clear();
        delete table;
    }
};
using UsedNodeTable = std::unique_ptr<CHshTblFix, TableRelease>;

// The label is widened with its sign: 7 gives key 7, -1 gives a key of 64 set bits. Inserts and
// lookups both go through this function, otherwise a node could be missed in the table and taken
// for unused.
uint64_t labelKey(const INode* node) { return static_cast<uint64_t>(static_cast<int64_t>(node->queryLabel())); }

void insertLabel(CHshTblFix& table, const INode* node)
{
    // The table is handed the address of the key, so the key needs a variable of its own. A
    // negative answer becomes the library's memory error, which removeStrayNodesUsingHashTable
    // passes on unchanged.
    const uint64_t key = labelKey(node);
    if (table.insertItem(&key) < 0)
        throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
}

void insertElementNodes(CHshTblFix& table, const IElement* element)
{
    const ElementNodeList& nodes = element->queryNodeVector();
    // The limit counts list positions, not nodes found: in a list of 8 with one null entry, all 8
    // positions are visited and 7 labels go in.
    const size_t count = std::min(nodes.size(), kMaxElementNodes);
    for (size_t i = 0; i < count; ++i)
        if (const INode* node = nodes[i])
            insertLabel(table, node);
}

std::vector<IElement*> elementsOf(IMeshVolume* volume)
{
    // The count sizes the buffer, and the number actually delivered then trims it. With a count of
    // 10, an answer of 8 leaves 8 entries and an answer of -1 leaves none. Entries may still be
    // null, so callers test each one.
    const int count = volume->queryNumElements();
    if (count <= 0)
        return {};
    std::vector<IElement*> elements(static_cast<size_t>(count), nullptr);
    elements.resize(static_cast<size_t>(std::clamp(volume->getElements(elements.data()), 0, count)));
    return elements;
}

// Fills out (reused between calls) with the face's elements.
void elementsOfFace(IMeshFace* face, std::vector<IElement*>& out)
{
    const int count = face->queryNumElements();
    // assign overwrites whatever the previous face left and keeps the capacity, so a loop over
    // many faces seldom allocates.
    out.assign(static_cast<size_t>(std::max(count, 0)), nullptr);
    if (count > 0)
        out.resize(static_cast<size_t>(std::clamp(face->getElements(out.data()), 0, count)));
}

std::vector<IMeshFace*> sourceFacesOf(IMeshVolume* volume)
{
    const int count = volume->queryNumSourceFaces();
    if (count <= 0)
        return {};
    // Trimmed to the delivered number as in elementsOf; null entries can remain in the result.
    std::vector<IMeshFace*> faces(static_cast<size_t>(count), nullptr);
    faces.resize(static_cast<size_t>(std::clamp(volume->getSourceFaces(faces.data()), 0, count)));
    return faces;
}

std::vector<IMeshFace*> targetFacesOf(IMeshVolume* volume)
{
    const int count = volume->queryNumTargetFaces();
    if (count <= 0)
        return {};
    std::vector<IMeshFace*> faces(static_cast<size_t>(count), nullptr);
    // No delivered number is taken from this call, so the buffer starts out null and the slots
    // left unfilled are erased afterwards. Unlike sourceFacesOf, the result therefore holds no
    // null.
    volume->getTargetFaces(faces.data());
    std::erase(faces, nullptr);
    return faces;
}

bool isTriangleFrozenAtOrder(IMeshFace* face, int order)
{
    // All three conditions must hold. A frozen triangle face of another order does not pass, and
    // its nodes are examined like those of an unfrozen face.
    return face->isFrozen() && face->queryFrozenOrder() == order && face->queryFrozenElementType() == kTriangleShape;
}

// The face nodes that no element of the table uses leave their owner.
void releaseUnusedFaceNodes(const MeshFaceIdSet& faces, int volumeOrder, const CHshTblFix& table)
{
    // The table must already hold the nodes of every volume and face element when this runs, since
    // a label missing from it is the sole sign that a node is unused.
    std::vector<INode*> nodes;
    for (IMeshFace* face : faces) {
        if (isTriangleFrozenAtOrder(face, volumeOrder))
            continue;
        const int count = face->queryNumNodes();
        if (count <= 0)
            continue;
        nodes.assign(static_cast<size_t>(count), nullptr);
        // The nodes are copied into a local list first, so detaching one does not disturb the
        // loop.
        nodes.resize(static_cast<size_t>(std::clamp(face->getNodes(nodes.data()), 0, count)));
        const int appId = face->queryAppId();
        for (INode* node : nodes) {
            if (!node)
                continue;
            const uint64_t key = labelKey(node);
            if (table.findItem(&key))
                continue;
            // The owner is asked of the node itself and need not be the face being visited. A node
            // without an owner has nothing to be detached from.
            IMeshGeometry* owner = node->queryGeometry();
            if (!owner)
                continue;
            // The label is read for the log before the detach, while the node is still in its old
            // state. The face id logged is that of the face being visited.
            qorLogPrintf("Removed Orphan Node         = %d\n", node->queryLabel());
            qorLogPrintf("From Owning Face            = %d\n", appId);
            qorLogPrintf("Deleting Node %d ...\n", node->queryLabel());
            node->detachFromGeometry(owner);
        }
    }
}

// With the node-cleanup switch on: own nodes that no element reaches leave
// the plain mesh volumes (a repair volume keeps its own).
void deleteUnreachedOwnNodes(int count, IMeshVolume* const* volumes, const CHshTblFix& table)
{
    // A node met in several volumes counts once, because the set is ordered by node id.
    MeshNodeIdSet allNodes;
    std::vector<INode*> nodes;
    for (int v = 0; v < count; ++v) {
        IMeshVolume* volume = volumes[v];
        const int n = volume ? volume->queryNumMeshNodes() : 0;
        if (n <= 0)
            continue;
        nodes.assign(static_cast<size_t>(n), nullptr);
        nodes.resize(static_cast<size_t>(std::clamp(volume->getMeshNodes(nodes.data()), 0, n)));
        for (INode* node : nodes)
            if (node)
                allNodes.insert(node);
    }
    if (table.QryTotal() == static_cast<uint64_t>(allNodes.size()))
        return;
    for (int v = 0; v < count; ++v) {
        // The cast gives null for a null entry and for a volume of another class; both end up with
        // n = 0 and are skipped.
        auto* volume = dynamic_cast<CMeshVolume*>(volumes[v]);
        const int n = volume ? volume->queryNumNodes() : 0;
        if (n <= 0)
            continue;
        // Works on a copy of the node list, as release and delete change what the volume holds.
        // The tests below run in order: release is called only for a node that has no elements and
        // belongs to this very volume, and the delete follows only when release answers 0.
        nodes.assign(static_cast<size_t>(n), nullptr);
        nodes.resize(static_cast<size_t>(std::clamp(volume->getNodes(nodes.data()), 0, n)));
        // Leaving the database does not free a node: release takes it out
        // through the volume (and drops its relations), then it is freed.
        for (INode* node : nodes)
            if (node && node->queryNumElements() == 0 && node->queryGeometry() == static_cast<IMeshGeometry*>(volume) &&
                node->release() == 0)
                delete node;
    }
}

}  // namespace

// ---- stray nodes over several volumes

void CUtilMeshVolume::removeStrayNodesUsingHashTable(int count, IMeshVolume* const* volumes)
{
    // Works by marking and sweeping. The labels of all nodes used by volume elements and then by
    // face elements go into a hash table; after that, face nodes missing from the table are
    // detached, and with the mid-node option on, unreached nodes of the volumes go too. Marking
    // has to be complete before the first node is released.
    if (count < 1 || !volumes)
        return;
    // Tested before any node is touched and outside the try block, so an abort leaves the volumes
    // unchanged.
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
    // A single volume takes this path without the orphan-check test and without a table.
    if (count == 1) {
        if (volumes[0])
            volumes[0]->removeStrayNodes();
        return;
    }

    IMeshVolume* first = volumes[0];
    qorLogPrintf("Searching for orphan nodes in CUtilMeshVolume::removeStrayNodesUsingHashTable (nVolumes = %d, "
                 "first Volume ID : %d ) ...\n",
                 count, first ? first->queryAppId() : 0);

    bool anyChecked = false;
    // One volume that answers 1 is enough: the steps below then cover all the volumes, including
    // those that did not ask for the check.
    for (int v = 0; v < count && !anyChecked; ++v)
        anyChecked = volumes[v] && volumes[v]->queryOrphanCheck() == 1;
    if (!anyChecked)
        return;
    // The workspace's node count gives the size of the table; with no nodes there is nothing to
    // remove.
    const int workspaceNodes = CFeWorkSpace::getInstance()->queryNodeCount();
    if (workspaceNodes <= 0)
        return;

    // Declared outside the try block, so the table lives until the function is left and is
    // released on every way out.
    UsedNodeTable table;
    try {
        // The item size must match the 64-bit key that labelKey produces.
        table.reset(new CHshTblFix(static_cast<uint64_t>(workspaceNodes), 1, sizeof(uint64_t)));

        // Nodes of any volume's elements are in use, whatever the cleanup
        // switch: a face shared with a meshed volume keeps that volume's nodes.
        for (int v = 0; v < count; ++v) {
            if (!volumes[v])
                continue;
            for (IElement* element : elementsOf(volumes[v]))
                if (element)
                    insertElementNodes(*table, element);
        }

        // A face shared by two of the volumes enters the set once and has its nodes examined once.
        MeshFaceIdSet faces;
        for (int v = 0; v < count; ++v) {
            if (!volumes[v])
                continue;
            for (IMeshFace* face : volumes[v]->getFaceVector())
                if (face)
                    faces.insert(face);
        }
        // Face elements are marked as well, so a node that carries surface mesh but is not reached
        // by any solid element stays.
        std::vector<IElement*> faceElements;
        for (IMeshFace* face : faces) {
            elementsOfFace(face, faceElements);
            for (IElement* element : faceElements)
                if (element)
                    insertElementNodes(*table, element);
        }

        // The first volume's order decides for all faces which frozen triangle faces are left
        // alone; a null first volume gives order 0.
        releaseUnusedFaceNodes(faces, first ? first->queryElementOrder() : 0, *table);

        qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
        if (options && options->getMidnodeOption())
            deleteUnreachedOwnNodes(count, volumes, *table);
    } catch (const TYX::CaeQor::Error&) {
        // Keeps the original error code, including the memory error from insertLabel, away from
        // the catch-all below.
        throw;
    } catch (...) {
        // Exhausted memory is a library error; anything else is swallowed.
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw TYX::CaeQor::Error(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
}

// ---- fatal errors

void CUtilMeshVolume::reportVolumesWithFatalErrors()
{
    // Runs through the recorded error types by index, asks for the volumes of each code and prints
    // one line per volume. Without recorded types not even the heading is printed.
    const int numTypes = qorQueryNumBodyErrorTypes();
    if (numTypes <= 0)
        return;
    const char* separator = "==================================================\n";
    qorLogPrintf("%s", separator);
    qorLogPrintf(" LIST VOLUMES WITH FATAL ERROR TYPE : \n");
    qorLogPrintf(" THERE ARE %d DIFFERENT TYPES OF FATAL ERRORS \n", numTypes);
    qorLogPrintf("%s", separator);
    std::vector<int> ids;
    char text[512];
    for (int i = 0; i < numTypes; ++i) {
        const int code = qorQueryBodyErrorTypesByIndex(i);
        const int numVolumes = qorQueryNumBodyForErrorType(code);
        // Sized before the query fills it. A type with no volumes leaves the list empty and prints
        // just the blank line that closes each group.
        ids.assign(static_cast<size_t>(std::max(numVolumes, 0)), 0);
        if (numVolumes > 0)
            qorQueryBodyForErrorType(code, ids.data());
        decodeErrorText(code, text, sizeof text);
        for (int id : ids)
            qorLogPrintf("REPORT_FATAL_ERROR: %s VOLUME TAG = %d \n", text, id);
        qorLogPrintf("\n");
    }
}

// ---- face filters and tests

bool CUtilMeshVolume::filterExclusiveFaces(IMeshVolume* volume, MeshFaceIdSet& faces)
{
    // Example: the set holds faces 1, 2 and 3, the volume has 1 and 2, and 2 is also used by
    // another volume with elements. Faces 3 and 2 leave, face 1 stays and the answer is true.
    if (!volume)
        return true;
    // Faces to drop are gathered first, because erasing from the set inside the loop over it would
    // invalidate the iterator.
    std::vector<IMeshFace*> leaving;
    std::vector<IMeshVolume*> users;
    for (IMeshFace* face : faces) {
        if (!volume->hasFace(face)) {
            leaving.push_back(face);
            continue;
        }
        // The volume itself is known to have the face at this point, so a count of one or less
        // means there is no other user to look at.
        const int numUsers = face->queryNumVolumes();
        if (numUsers <= 1)
            continue;
        users.assign(static_cast<size_t>(numUsers), nullptr);
        users.resize(static_cast<size_t>(std::clamp(face->getVolumes(users.data()), 0, numUsers)));
        // A neighbour without elements does not claim the face. Two meshed neighbours list the
        // face twice, which does no harm: the second erase finds nothing.
        for (IMeshVolume* other : users)
            if (other && other != volume && other->queryNumElements() > 0)
                leaving.push_back(face);
    }
    for (IMeshFace* face : leaving)
        faces.erase(face);
    return !faces.empty();
}

void CUtilMeshVolume::resetFailedFaces(IMeshVolume* volume)
{
    if (!volume)
        return;
    for (IMeshFace* face : volume->getFaceVector()) {
        if (!face || face->queryMeshState() != 1)
            continue;
        // The state is set after the deletion, so the face ends at -1 whatever deleteMesh does to
        // it.
        face->deleteMesh(true);
        face->setMeshState(-1);
    }
}

std::vector<IElement*>& CUtilMeshVolume::gatherFaceElements(std::vector<IElement*>& out, IMeshVolume* volume)
{
    out.clear();
    if (!volume)
        return out;
    // Both passes run over this one list. The first adds up the counts so that out is allocated
    // once, the second writes each face's elements straight into it.
    const std::vector<IMeshFace*> faces = volume->getFaceVector();
    size_t total = 0;
    for (IMeshFace* face : faces)
        if (face)
            total += static_cast<size_t>(std::max(face->queryNumElements(), 0));
    out.assign(total, nullptr);
    size_t filled = 0;
    for (IMeshFace* face : faces) {
        const int count = face ? face->queryNumElements() : 0;
        if (count <= 0)
            continue;
        // Each face writes where the previous one stopped. With counts 4 and 3, total is 7; if the
        // first face delivers 3, the second starts at index 3 and out ends with 6 entries instead
        // of a gap.
        filled += static_cast<size_t>(std::clamp(face->getElements(out.data() + filled), 0, count));
    }
    out.resize(filled);
    return out;
}

bool CUtilMeshVolume::hasNonManifoldFace(IMeshVolume* volume)
{
    if (!volume)
        return false;
    // Stops at the first such face, so the edge test is not run on the rest.
    for (IMeshFace* face : volume->getFaceVector())
        if (face && CUtilMeshFace::hasNonManifoldEdge(face))
            return true;
    return false;
}

bool CUtilMeshVolume::hasFlaggedSweepFaces(IMeshVolume* volume)
{
    if (!volume)
        return false;
    // The tests go in stages: some face needs a flagged loop edge, some target's geometry needs
    // the host flag, no sweep face may be disqualified, and a source must carry the flagged edge.
    // Failing any stage answers false.
    bool flaggedFace = false;
    for (IMeshFace* face : volume->getFaceVector())
        if (face && face->hasFlaggedLoopEdge()) {
            flaggedFace = true;
            break;
        }
    if (!flaggedFace)
        return false;

    // The list is kept because the targets are needed again below, together with the sources.
    const std::vector<IMeshFace*> targets = targetFacesOf(volume);
    bool flaggedTarget = false;
    for (IMeshFace* face : targets) {
        IFace* geom = face ? face->queryGeomFace() : nullptr;
        if (geom && geom->queryHostFaceFlag()) {
            flaggedTarget = true;
            break;
        }
    }
    if (!flaggedTarget)
        return false;

    std::vector<IMeshFace*> sweepFaces = sourceFacesOf(volume);
    sweepFaces.insert(sweepFaces.end(), targets.begin(), targets.end());
    // A single face with the surface flag, a frozen mesh or a decomposition flag rules out the
    // whole volume, whichever side of the sweep it is on.
    for (IMeshFace* face : sweepFaces) {
        if (!face)
            continue;
        IFace* geom = face->queryGeomFace();
        if ((geom && geom->querySurfaceFlag()) || face->isFrozen() || face->queryDecompositionFlagA() != 0 ||
            face->queryDecompositionFlagB() != 0)
            return false;
    }
    // The first test accepted a flagged edge on any face of the volume. Here it must lie on a
    // sweep source, so flags on walls or on targets alone give false.
    for (IMeshFace* face : sweepFaces)
        if (face && face->isSweepSource() && face->hasFlaggedLoopEdge())
            return true;
    return false;
}

// ---- elements

void CUtilMeshVolume::collectCollapsedTets(IMeshVolume* volume, std::vector<INode*>& outNodes,
                                           std::vector<IElement*>& outTets)
{
    // Both output lists are appended to and not emptied, so a caller can gather over several
    // volumes.
    TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport();
    if (!support || !volume)
        return;
    std::vector<IElementFace*> elementFaces;
    std::vector<IElement*> neighbours;
    for (IElement* tet : elementsOf(volume)) {
        if (!tet || tet->queryNeutralType() != kTetrahedron)
            continue;
        const ElementNodeList& nodes = tet->queryNodeVector();
        // All four corners are read below, so an element with a missing corner is passed over.
        if (nodes.size() < 4 || !nodes[0] || !nodes[1] || !nodes[2] || !nodes[3])
            continue;
        // Corner k fills the entries from 3k on: corner 2, for example, lies in corners[6] to
        // corners[8].
        double corners[12];
        for (size_t k = 0; k < 4; ++k)
            nodes[k]->queryCoordinates(corners + 3 * k);
        if (!support->checkTet(corners))
            continue;
        outTets.push_back(tet);

        // Neighbours are found through element faces. A collapsed tetrahedron without them is
        // still listed, but adds no nodes.
        const int numFaces = tet->queryNumElementFaces();
        if (numFaces <= 0)
            continue;
        elementFaces.assign(static_cast<size_t>(numFaces), nullptr);
        elementFaces.resize(static_cast<size_t>(std::clamp(tet->queryElementFaces(elementFaces.data()), 0, numFaces)));
        for (IElementFace* elementFace : elementFaces) {
            const int numElements = elementFace ? elementFace->queryNumElements() : 0;
            if (numElements <= 0)
                continue;
            neighbours.assign(static_cast<size_t>(numElements), nullptr);
            neighbours.resize(
                static_cast<size_t>(std::clamp(elementFace->getElements(neighbours.data()), 0, numElements)));
            for (IElement* other : neighbours) {
                if (!other || other == tet || other->queryNeutralType() != kPyramid)
                    continue;
                // For a tetrahedron a, b, c, d beside a pyramid that contains a, b and c, node d
                // is added. The break limits this to one node per pyramid; the same node can be
                // added again for another pyramid.
                const ElementNodeList& pyramid = other->queryNodeVector();
                for (INode* node : nodes)
                    if (node && std::find(pyramid.begin(), pyramid.end(), node) == pyramid.end()) {
                        outNodes.push_back(node);
                        break;
                    }
            }
        }
    }
}

// ---- bounding volumes

int CUtilMeshVolume::collectBoundingVolumes(const std::vector<IMeshVolume*>& volumes,
                                            std::vector<TYX::CaeQor::qorBoundingVolumeData>& out)
{
    out.clear();
    // The set removes duplicates and sorts by the records' own ordering. Volumes with records {A,
    // B} and {B, C} give A, B and C once each, and the answer 3.
    std::set<TYX::CaeQor::qorBoundingVolumeData> distinct;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> records;
    for (IMeshVolume* volume : volumes) {
        if (!volume)
            continue;
        // Emptied per volume, so records of the previous one are not gone through again should the
        // call append.
        records.clear();
        volume->getBoundingVolumes(records);
        for (const TYX::CaeQor::qorBoundingVolumeData& record : records)
            distinct.insert(record);
    }
    out.assign(distinct.begin(), distinct.end());
    return static_cast<int>(out.size());
}

// ---- element faces and smoothing

void CUtilMeshVolume::buildBRepAtNodes(IMeshVolume* volume, const MeshNodeIdSet& nodes)
{
    if (nodes.empty() || !volume)
        return;
    std::vector<IElement*> selected;
    for (IElement* element : elementsOf(volume)) {
        // Elements that already have element faces are left as they are, so a second call for the
        // same nodes does not build them twice.
        if (!element || element->queryNumElementFaces() > 0)
            continue;
        for (INode* node : element->queryNodeVector())
            if (node && nodes.count(node) != 0) {
                // The break keeps an element that touches several of the nodes from being listed
                // more than once.
                selected.push_back(element);
                break;
            }
    }
    // An empty list gets nothing done.
    if (!selected.empty())
        qorElementOrder::CreateSolidElementsBRep(selected);
}

namespace {

MeshNodeIdSet nodeSetOf(const std::vector<INode*>& nodes)
{
    // Nulls are dropped because MeshNodeIdLess reads the id through the pointer; repeated nodes
    // merge into one.
    MeshNodeIdSet set;
    for (INode* node : nodes)
        if (node)
            set.insert(node);
    return set;
}

constexpr int kSmoothingPasses = 3;

}  // namespace

int CUtilMeshVolume::smoothNodesLaplace(IMeshVolume* volume, const std::vector<INode*>& nodes, bool inverseDistance)
{
    // The element faces are built before the smoother runs. The set serves only this step; the
    // smoother gets the caller's list as it is, with its order and repeats. With a null volume no
    // element faces are built, but the smoothing still runs.
    buildBRepAtNodes(volume, nodeSetOf(nodes));
    return qor3dMeshPostProcess::laplaceSmooth(kSmoothingPasses, nodes, inverseDistance);
}

int CUtilMeshVolume::smoothNodesConstrainedLaplace(IMeshVolume* volume, const std::vector<INode*>& nodes,
                                                   bool inverseDistance)
{
    // Same preparation as in smoothNodesLaplace; the two differ in the smoother called.
    buildBRepAtNodes(volume, nodeSetOf(nodes));
    return qor3dMeshPostProcess::constrainedLaplaceSmooth(kSmoothingPasses, nodes, inverseDistance);
}

// The hex sweep builds its target faces from its last layer, so a sweep
// volume needs no edge uses of its own: only a target face that takes its
// mesh from a source face through a dependency is copied after the walls.
bool CUtilMeshVolume::buildVolumeEdgeUses(IMeshVolume* volume)
{
    // Builds nothing itself: it answers whether at least one target face depends on a source face.
    if (volume == nullptr)
        return false;
    std::vector<IMeshFace*> targets(static_cast<size_t>(std::max(0, volume->queryNumTargetFaces())), nullptr);
    volume->getTargetFaces(targets.data());
    std::erase(targets, nullptr);
    for (IMeshFace* face : targets) {
        // Reset for each face, so an id from an earlier face cannot count for this one. A
        // dependency with source 0 does not count either.
        int source = 0;
        if (face != nullptr && face->queryDependencySource(&source) && source != 0)
            return true;
    }
    return false;
}
