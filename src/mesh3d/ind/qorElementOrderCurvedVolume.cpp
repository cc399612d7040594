// Curved second-order volume meshes: the elements around those that fail the
// Jacobian check are grouped into connected patches, the faces they touch
// and the volume are curved by the mesh optimisation (whole, or patch by
// patch), and elements that still fail are repaired by moving their interior
// nodes to the centroid of their neighbours.
#include "qorElementOrder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <numeric>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

constexpr const char* kCurvedVolumeSource = "mesh3d/ind/qorElementOrder";
// Hex-sweep meshing curves volumes below this element count as a whole.
constexpr int kHexSweepMeshingMode = 5;
// The comparison is strict: a list of 9999 elements is curved whole in hex-sweep mode, one of
// 10000 goes patch by patch.
constexpr std::size_t kWholeVolumeCurvingLimit = 10000;
// Upper bound on the repair rounds; a round that leaves the number of failing elements unchanged
// ends the loop earlier.
constexpr int kRepairIterations = 4;

// Dimension of the geometry that owns the node, or -1 when there is none. A node without geometry
// therefore matches neither the face test (2) nor the volume test (3), and a caller that wants
// such nodes must ask for null geometry itself.
int geometryDimension(const INode* node)
{
    const IMeshGeometry* geometry = node->queryGeometry();
    return geometry != nullptr ? geometry->queryDimension() : -1;
}

// Union-find over the region's positions.
int findRoot(std::vector<int>& parent, int i)
{
    // Each step hangs the visited entry on its grandparent, which shortens the path for later
    // searches. With the chain 3 -> 2 -> 1 -> 0, a search from 3 sets parent[3] = 1, goes on at 1
    // and ends at 0.
    while (parent[static_cast<std::size_t>(i)] != i) {
        int& up = parent[static_cast<std::size_t>(i)];
        up = parent[static_cast<std::size_t>(up)];
        i = up;
    }
    return i;
}

// Connected patches of the region: two elements are connected when keysOf
// names one key (element edge or face) for both.  keysOf(element, out)
// writes at most 12 keys and answers their count.
template <class KeysOf>
std::vector<ElementIdSet> splitIntoConnectedPatches(const ElementIdSet& region, KeysOf keysOf)
{
    // The index in members is the identity used by the union-find below, so null entries are
    // dropped first and the order must not change afterwards.
    std::vector<IElement*> members;
    members.reserve(region.size());
    for (IElement* element : region)
        if (element != nullptr)
            members.push_back(element);
    // One (key, member index) pair per element edge or face. Null keys are left out, since they
    // would otherwise count as one shared key and join unrelated elements.
    std::vector<std::pair<const void*, int>> incidences;
    incidences.reserve(members.size() * 6);
    const void* keys[12];
    for (std::size_t i = 0; i < members.size(); ++i) {
        const int n = std::min(keysOf(members[i], keys), 12);
        for (int k = 0; k < n; ++k)
            if (keys[k] != nullptr)
                incidences.emplace_back(keys[k], static_cast<int>(i));
    }
    // Grouping only: the patches do not depend on the key order.
    std::sort(incidences.begin(), incidences.end());
    std::vector<int> parent(members.size());
    std::iota(parent.begin(), parent.end(), 0);
    // After the sort the users of one key stand side by side, so joining each with its predecessor
    // is enough. A key used by members 0, 2 and 5 gives the joins (0, 2) and (2, 5), which puts
    // all three into one patch.
    for (std::size_t i = 1; i < incidences.size(); ++i) {
        if (incidences[i].first != incidences[i - 1].first)
            continue;
        const int a = findRoot(parent, incidences[i - 1].second);
        const int b = findRoot(parent, incidences[i].second);
        // The lower root wins, so a root is always the lowest member index of its group. The patch
        // order built below relies on this.
        if (a != b)
            parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
    // Members are in id order, so a patch starts at its lowest id.
    std::vector<ElementIdSet> patches;
    // Patch number of each root, -1 until its first member is met. Going through the members in
    // ascending order numbers the patches by their lowest member.
    std::vector<int> patchOfRoot(members.size(), -1);
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto root = static_cast<std::size_t>(findRoot(parent, static_cast<int>(i)));
        if (patchOfRoot[root] < 0) {
            patchOfRoot[root] = static_cast<int>(patches.size());
            patches.emplace_back();
        }
        patches[static_cast<std::size_t>(patchOfRoot[root])].insert(members[i]);
    }
    return patches;
}

}  // namespace

// Steps in order: patches around failing elements, then the faces they touch, then the volume,
// then the repair. The face step and the repair run only with checkOff equal to 1, and the same
// value is handed to the curving functions as their strategy.
void qorElementOrder::generateCurvedParabolicVolumeMesh(IMeshVolume* volume, std::vector<IElement*>& elements,
                                                        int checkOff)
{
    try {
        // Built before anything is curved, because the patches choose both the faces and the
        // volume regions. When no element fails there are no patches: no face is selected and the
        // patch-wise volume curving gets an empty list.
        std::vector<ElementIdSet> patches = buildFailedElementPatches(elements);

        // Faces not curved yet: those the patches touch, in face-id order.
        if (!m_bFacesCurved && checkOff == 1) {
            // Keyed by face id, so a face met through many nodes is curved once and the order does
            // not depend on pointer values.
            std::map<int, IMeshFace*> faces;
            for (const ElementIdSet& patch : patches)
                for (IElement* element : patch)
                    for (INode* node : element->queryNodeVector()) {
                        // Only nodes owned by a face count. Nodes owned by a mesh edge or vertex
                        // do not bring in the faces next to them.
                        if (node == nullptr || geometryDimension(node) != 2)
                            continue;
                        if (auto* face = dynamic_cast<IMeshFace*>(node->queryGeometry()))
                            faces.emplace(face->queryId(), face);
                    }
            std::vector<IElement*> faceElements;
            for (const auto& entry : faces) {
                IMeshFace* face = entry.second;
                // Sized by the announced element count, then cut to the number getElements really
                // delivered. A negative answer from either call is taken as zero.
                faceElements.assign(static_cast<std::size_t>(std::max(face->queryNumElements(), 0)), nullptr);
                faceElements.resize(static_cast<std::size_t>(std::max(face->getElements(faceElements.data()), 0)));
                CurveSurfaceMeshGlobal(m_zCurvedFaceSet, face, faceElements, checkOff);
            }
        }

        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        // Without a tool factory the mode is unknown and the volume is curved patch by patch.
        if (tools != nullptr && tools->getMeshingMode() == kHexSweepMeshingMode &&
            elements.size() < kWholeVolumeCurvingLimit)
            CurveVolumeMeshGlobal(m_zCurvedFaceSet, volume, elements, checkOff);
        else
            CurveVolumeMeshLocalPatch(m_zCurvedFaceSet, volume, patches, checkOff);

        if (checkOff == 1)
            repairFailedElementsAfterCurving(elements);
        // Reached only when no step has thrown; after an error the flag keeps its former value.
        m_bVolumeCurved = true;
    } catch (const TYX::CaeQor::Error& error) {
        // On an abort the mesh database stays: the callers still hold its
        // elements and release it themselves.
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            qorLogPrintf("qorElementOrder::generateCurvedParabolicVolumeMesh - User Abort \n");
        else
            qorLogPrintf("qorElementOrder::generateCurvedParabolicVolumeMesh - catching an error\n");
        // Both handlers only log. The exception goes on to the caller unchanged, so an abort can
        // still be told from other errors by its code.
        throw;
    } catch (...) {
        qorLogPrintf("qorElementOrder::generateCurvedParabolicVolumeMesh - catching an error\n");
        throw;
    }
}

// Tests each element once, widens the failing ones by their corner-node neighbours and splits that
// region into connected parts. The neighbours give the optimiser room, as a failing element alone
// would leave few nodes to move.
std::vector<ElementIdSet> qorElementOrder::buildFailedElementPatches(const std::vector<IElement*>& elements)
{
    std::vector<ElementIdSet> patches;
    if (elements.empty())
        return patches;
    // Ids of the given elements. The adjacency search needs them because a node may also report
    // elements outside this list.
    std::unordered_set<int32_t> ids;
    ids.reserve(elements.size());
    ElementIdSet failed;
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        ids.insert(element->queryId());
        if (!isElementAcceptable(element, m_dJacobianLimit, m_bApplyJacobianCheck))
            failed.insert(element);
    }
    if (failed.empty())
        return patches;

    // With the element-face switch on the nodes know their elements.
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    const ElementIdSet region = options != nullptr && options->isElementFaceSwitchOn()
                                    ? addNodeNeighboursByAdjacency(failed, ids)
                                    : addNodeNeighboursByScan(failed, elements);
    if (region.empty())
        return patches;
    // The first element decides the dimension for the whole region, so a region is expected to
    // hold either solids or shells, not both. Another dimension gives no patches.
    IElement* first = *region.begin();
    const int dimension = first != nullptr ? first->queryDimension() : -1;
    if (dimension == 3) {
        const std::vector<IElement*> list(region.begin(), region.end());
        // The element faces must exist before the split, which uses them as its connection keys.
        // Solids without faces would share no key, and each would end up as a patch of its own.
        CreateSolidElementsBRep(list);
        setSolidElementsMidNodes(list);
        return splitSolidElementsIntoPatches(region);
    }
    if (dimension == 2)
        return splitShellElementsIntoPatches(region);
    return patches;
}

// Two passes: the first gathers the corner nodes of the failed elements, the second keeps the
// listed elements that use one of them. It needs no node-to-element links, at the price of
// visiting the whole list. A failed element from the list finds its own corners and so stays in
// the region.
ElementIdSet qorElementOrder::addNodeNeighboursByScan(const ElementIdSet& failed, const std::vector<IElement*>& elements)
{
    NodeIdSet corners;
    INode* keys[20];
    for (IElement* element : failed) {
        if (element == nullptr)
            continue;
        const int n = std::min(element->queryKeyNodes(keys), 20);
        corners.insert(keys, keys + n);
    }
    corners.erase(nullptr);
    ElementIdSet region;
    if (corners.empty())
        return region;
    for (IElement* element : elements) {
        if (element == nullptr)
            continue;
        const int n = std::min(element->queryKeyNodes(keys), 20);
        for (int k = 0; k < n; ++k)
            if (keys[k] != nullptr && corners.count(keys[k]) != 0) {
                region.insert(element);
                // One common corner is enough, so the remaining corners need no look-up.
                break;
            }
    }
    return region;
}

// Goes directly from the corners to their elements, so the cost follows the number of failed
// elements rather than the size of the mesh.
ElementIdSet qorElementOrder::addNodeNeighboursByAdjacency(const ElementIdSet& failed,
                                                           const std::unordered_set<int32_t>& elementIds)
{
    ElementIdSet region;
    INode* keys[20];
    for (IElement* element : failed) {
        if (element == nullptr)
            continue;
        // At most eight key nodes are visited, the corner count of a hexahedron.
        const int n = std::min(element->queryKeyNodes(keys), 8);
        for (int k = 0; k < n; ++k) {
            if (keys[k] == nullptr)
                continue;
            // The id filter keeps the region inside the caller's elements; the set absorbs
            // elements reached through several corners.
            for (IElement* user : keys[k]->queryElementVector())
                if (user != nullptr && elementIds.count(user->queryId()) != 0)
                    region.insert(user);
        }
    }
    return region;
}

// Shells that touch only at a node share no element edge. A region gathered through corner nodes
// can therefore fall into several patches here.
std::vector<ElementIdSet> qorElementOrder::splitShellElementsIntoPatches(const ElementIdSet& region)
{
    return splitIntoConnectedPatches(region, [](IElement* element, const void** keys) {
        IElementEdge* edges[12] = {};
        const int n = std::min(element->queryElementEdges(edges), 12);
        // Copied one by one because an array of edge pointers cannot be passed as an array of
        // const void pointers; each pointer is converted on its own.
        std::copy(edges, edges + n, keys);
        return n;
    });
}

// The keys are the element face objects, so two solids are connected only when both refer to the
// same one. Contact along an edge or at a node does not join them.
std::vector<ElementIdSet> qorElementOrder::splitSolidElementsIntoPatches(const ElementIdSet& region)
{
    return splitIntoConnectedPatches(region, [](IElement* element, const void** keys) {
        IElementFace* faces[6] = {};
        const int n = std::min(element->queryElementFaces(faces), 6);
        std::copy(faces, faces + n, keys);
        return n;
    });
}

// Works in rounds: each candidate node is moved to the mean of its neighbours, the move is undone
// if an element around it fails, and the failing set is then computed anew over all elements.
// Boundary nodes are not moved, so the curved surface keeps its shape.
void qorElementOrder::repairFailedElementsAfterCurving(const std::vector<IElement*>& elements)
{
    ElementIdSet all;
    for (IElement* element : elements)
        if (element != nullptr)
            all.insert(element);
    ElementIdSet failed = collectFailedElements(all);
    if (failed.empty())
        return;
    NodeIdSet candidates = collectInteriorNodes(failed);
    if (candidates.empty())
        return;
    // candidates are the nodes to move in this round, current those whose surrounding elements may
    // still lack element faces, and visited all nodes that were ever in current.
    NodeIdSet current = candidates;
    NodeIdSet visited = candidates;

    std::vector<IElement*> around;
    std::vector<INode*> neighbours;
    for (int iteration = 0; iteration < kRepairIterations; ++iteration) {
        const std::size_t failedBefore = failed.size();

        // The element faces give the nodes their neighbourhoods.
        const std::vector<IElement*> faceless = collectElementsAroundNodes(all, current);
        CreateSolidElementsBRep(faceless);
        setSolidElementsMidNodes(faceless);

        for (INode* node : candidates) {
            // A nonzero answer means no usable neighbourhood, and the node stays where it is in
            // this round.
            if (collectMidNodeNeighbourhood(node, around, neighbours) != 0)
                continue;
            // Plain mean of the neighbours that are not null: x values 0, 1 and 5 give 6 / 3 = 2.
            // With no neighbour counted the node is skipped, which also avoids a division by zero.
            double centroid[3] = {0.0, 0.0, 0.0};
            int counted = 0;
            for (INode* neighbour : neighbours) {
                if (neighbour == nullptr)
                    continue;
                const std::array<double, 3> p = neighbour->queryCoordinates();
                centroid[0] += p[0];
                centroid[1] += p[1];
                centroid[2] += p[2];
                ++counted;
            }
            if (counted == 0)
                continue;
            for (double& c : centroid)
                c /= counted;
            // The position is kept because the acceptance test reads the nodes' current
            // coordinates, so the move has to be made before it can be judged. An accepted move
            // stays in place and is seen by the candidates after it.
            const std::array<double, 3> saved = node->queryCoordinates();
            node->setCoordinates(centroid);
            const bool spoils = std::any_of(around.begin(), around.end(), [this](IElement* element) {
                return element != nullptr && !isElementAcceptable(element, m_dJacobianLimit, m_bApplyJacobianCheck);
            });
            // Taken back as soon as one surrounding element fails, even if the move improved
            // others.
            if (spoils)
                node->setCoordinates(saved.data());
        }

        // Tested over the full set, as a moved node also changes elements that were not failing
        // before.
        failed = collectFailedElements(all);
        if (failed.empty())
            return;
        candidates = collectInteriorNodes(failed);
        if (candidates.empty())
            return;
        // Only nodes seen for the first time need their surroundings prepared. Nodes from earlier
        // rounds are still moved again through candidates.
        current.clear();
        for (INode* node : candidates)
            if (visited.insert(node).second)
                current.insert(node);
        // Compares counts, not members: 8 failing before and 8 after ends the loop, even if they
        // are different elements.
        if (failed.size() == failedBefore)
            break;
    }
    // Reached after a round without change in the count or after the last round. The elements are
    // appended, so entries from earlier calls remain.
    m_vFailedElements.reserve(m_vFailedElements.size() + failed.size());
    m_vFailedElements.insert(m_vFailedElements.end(), failed.begin(), failed.end());
}

ElementIdSet qorElementOrder::collectFailedElements(const ElementIdSet& elements) const
{
    ElementIdSet failed;
    for (IElement* element : elements)
        if (element != nullptr && !isElementAcceptable(element, m_dJacobianLimit, m_bApplyJacobianCheck))
            failed.insert(failed.end(), element);
    return failed;
}

// Looks at the full node list, not just the corners. A node without geometry counts as interior
// and is tested separately, because geometryDimension answers -1 for it.
NodeIdSet qorElementOrder::collectInteriorNodes(const ElementIdSet& failed)
{
    NodeIdSet interior;
    for (IElement* element : failed) {
        if (element == nullptr)
            continue;
        for (INode* node : element->queryNodeVector())
            if (node != nullptr && (node->queryGeometry() == nullptr || geometryDimension(node) == 3))
                interior.insert(node);
    }
    return interior;
}

// An element that already has faces is passed over before its nodes are examined, which keeps
// repeated calls cheap. The result keeps the order of the given set.
std::vector<IElement*> qorElementOrder::collectElementsAroundNodes(const ElementIdSet& elements,
                                                                   const NodeIdSet& nodes)
{
    std::vector<IElement*> around;
    if (nodes.empty())
        return around;
    for (IElement* element : elements) {
        if (element == nullptr || element->queryNumElementFaces() != 0)
            continue;
        const ElementNodeList& list = element->queryNodeVector();
        const bool uses = std::any_of(list.begin(), list.end(),
                                      [&nodes](INode* node) { return node != nullptr && nodes.count(node) != 0; });
        if (!uses)
            continue;
        // Checked only when a checking level is set: the callers give these elements solid element
        // faces, which makes sense for 3-D elements only.
        if (MACH__checking_level.value() != 0 && element->queryDimension() != 3)
            ERROR_assertion_failed(kCurvedVolumeSource, __LINE__, "3 == pElem->queryDimension()");
        around.push_back(element);
    }
    return around;
}
