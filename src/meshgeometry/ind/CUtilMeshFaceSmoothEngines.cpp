// Face smoothing through the planar smoothing driver, the distortion
// smoother and the variational smoother of the quad-patch library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <unordered_set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "QuadPatch_VariationalSmooth.h"
#include "SM_alloc.h"
#include "qorNodeLocation.h"
#include "qorPlanarSmoothing.h"
#include "qorSkewDistortion.h"
#include "qorWarpSmoothing.h"
#include "qor_error.h"

namespace {

// The arrays whose raw pointers go to the planar driver and the variational smoother use this
// allocator. The distortion smoother takes its records in ordinary std::vector containers instead.
template <typename T>
using SmVector = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Distortion node kinds handed to the distortion smoother.
constexpr int kKindFree = 0;
constexpr int kKindOnEdge = 7;
constexpr int kKindOnFreeElementEdge = 10;
constexpr int kKindFreeMapFace = 11;
// Mesher-used code of a free-map meshed face.
constexpr int kFreeMapMesher = 4;
// Face mark of a node held during variational smoothing.
constexpr int kHeldNodeMark = 1;

// distinctNodes sorts with this order and indexOf in the variational smoother searches with it, so
// both must keep the same comparison or the lookup misses nodes that are present.
bool byNodeId(const INode* a, const INode* b)
{
    return a->queryId() < b->queryId();
}

// Gives the distortion smoother an element order by id, independent of the order in which the face
// hands its elements out.
bool byElementId(const IElement* a, const IElement* b)
{
    return a->queryId() < b->queryId();
}

std::vector<IElement*> faceElements(IMeshFace* face)
{
    // The reported count sizes the buffer before getElements fills it; a negative count is taken
    // as 0.
    std::vector<IElement*> elements(static_cast<size_t>(std::max(face->queryNumElements(), 0)));
    // The count getElements returns is held between 0 and the buffer size. With 10 slots, a return
    // of 8 keeps 8 entries, -1 keeps none, and 12 keeps 10 instead of appending null pointers.
    elements.resize(static_cast<size_t>(std::clamp(face->getElements(elements.data()), 0,
                                                   static_cast<int>(elements.size()))));
    // Callers dereference the elements without a test, so null entries have to go here.
    elements.erase(std::remove(elements.begin(), elements.end(), nullptr), elements.end());
    return elements;
}

// The distinct nodes of the elements in ascending node id.
std::vector<INode*> distinctNodes(const std::vector<IElement*>& elements, bool cornersOnly)
{
    std::vector<INode*> nodes;
    for (IElement* element : elements) {
        if (cornersOnly) {
            for (INode* node : element->queryKeyNodeVector())
                if (node)
                    nodes.push_back(node);
        } else {
            for (INode* node : element->queryNodeVector())
                if (node)
                    nodes.push_back(node);
        }
    }
    // Elements that share a node push it several times; sorting by id brings the copies together,
    // which std::unique needs. Two quadrilaterals with a common edge push 8 corners and leave 6.
    // Because unique compares pointers, different nodes must have different ids.
    std::sort(nodes.begin(), nodes.end(), byNodeId);
    nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
    return nodes;
}

}  // namespace

// Flattens the face mesh into arrays, lets SmoothMesh3D work on the (u,v) values and writes them
// back to the movable nodes only. Returns 0 on success or for a frozen face, and 1 when the face
// has no mesh or no nodes or the driver reports 0.
int CUtilMeshFace::smoothFaceOnFacets(IMeshFace* face, int settings[7])
{
    try {
        // A frozen face counts as done, not as failed, so SmoothFace still goes on to its mid-node
        // and projection steps.
        if (face->isFrozen())
            return 0;
        if (!face->isMeshed())
            return 1;
        auto* geometry = dynamic_cast<IMeshGeometry*>(face);

        // Every node the elements use, boundary nodes included.
        const std::vector<IElement*> elements = faceElements(face);
        const std::vector<INode*> nodes = distinctNodes(elements, false);
        if (nodes.empty())
            return 1;
        const size_t n = nodes.size();
        // The fixed flags start at 1, so a node is held unless the test below clears it.
        SmVector<int> ids(n, 0), fixed(n, 1), freeIds;
        SmVector<double> u(n, 0.0), v(n, 0.0), result(n, 0.0);
        freeIds.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            INode* node = nodes[i];
            // Nodes are known to the driver by label. The ids, freeIds and elementNodeIds arrays
            // must all use queryLabel, or the connectivity would not match the node list.
            ids[i] = node->queryLabel();
            get2dLocationUV(node, face, u[i], v[i]);
            // Only a node owned by this very face may move. Nodes owned by an edge, a vertex or
            // another face differ in geometry and stay fixed, as do hard points, nodes on flagged
            // elements and nodes marked as held.
            const bool movable = node->queryGeometry() == geometry && !node->isHardPoint() &&
                                 !isNodeOnFlaggedElement(node) && face->queryNodeMark(node) != kHeldNodeMark;
            if (movable) {
                fixed[i] = 0;
                freeIds.push_back(ids[i]);
            }
        }

        if (elements.empty())
            throw 1;
        const size_t m = elements.size();
        // Each element has four node slots whatever its shape, so element 2 starts at slot 8. A
        // triangle leaves its fourth slot at 0, and its count of 3 tells the two shapes apart.
        SmVector<int> elementIds(m, 0), counts(m, 0), elementNodeIds(4 * m, 0);
        for (size_t e = 0; e < m; ++e) {
            IElement* element = elements[e];
            const ElementNodeList& list = element->queryNodeVector();
            const int count = static_cast<int>(list.size());
            // Shells with mid-nodes also end here. The throw lands in the handler at the end of
            // the method, before any node has been moved.
            if (count != 3 && count != 4)
                throw 1;
            elementIds[e] = element->queryId();
            counts[e] = count;
            for (int k = 0; k < count; ++k)
                elementNodeIds[4 * e + static_cast<size_t>(k)] = list[static_cast<size_t>(k)]->queryLabel();
        }

        // The settings are read by position, so callers must keep this order. SmoothFace passes 0
        // for the first five and 1 for weighting and validate.
        SmoothingOptions options;
        options.method = settings[0];
        options.mode = settings[1];
        options.limitMove = settings[2];
        options.centroidBox = settings[3];
        options.swapEdges = settings[4];
        options.weighting = settings[5];
        options.validate = settings[6];
        AngleLimits limits;
        limits.minTriangle = 10.0;
        limits.maxTriangle = 170.0;
        limits.minQuad = 10.0;
        limits.maxQuad = 170.0;
        // The u and v arrays carry the start positions in and are read again after the call; the
        // result array is not looked at here.
        const int smoothed = vs_smooth::SmoothMesh3D(
            face, nullptr, 30, static_cast<int>(n), ids.data(), fixed.data(), u.data(), v.data(), result.data(),
            static_cast<int>(m), elementIds.data(), counts.data(), elementNodeIds.data(),
            static_cast<int>(freeIds.size()), freeIds.data(), options, limits, 1e10);
        // A failed engine leaves every node where it was; that is no success.
        if (smoothed == 0)
            return 1;
        for (size_t i = 0; i < n; ++i)
            if (fixed[i] == 0)
                nodes[i]->setParametricLocation(geometry, u[i], v[i]);
        return 0;
    } catch (...) {
        // Has to come first: an exception it rethrows must reach the caller and not be turned into
        // a return code.
        qorRethrowIfNotBuiltOrAborted();
        int code = 1;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        return 1;
    }
}

// Works on x, y, z coordinates, unlike the other two smoothers here, which work on the face's
// (u,v). Nodes and elements are copied into records keyed by label, and the smoothed records are
// matched back to nodes through the database.
int CUtilMeshFace::SmoothFaceDistortionOptimiser(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    // One fifth of the element size: a size of 2.0 gives a step of 0.4.
    const double step = 0.2 * size;

    std::vector<IElement*> elements = faceElements(face);
    std::sort(elements.begin(), elements.end(), byElementId);
    const std::vector<INode*> nodes = distinctNodes(elements, false);

    const bool freeMapFace = face->queryMesherUsed() == kFreeMapMesher;
    std::vector<SmoothNodeRecord> nodeRecords;
    nodeRecords.reserve(nodes.size());
    for (INode* node : nodes) {
        SmoothNodeRecord record;
        record.id = node->queryLabel();
        record.kind = kKindFree;
        // The tests run from weakest to strongest and the last match wins. A node on a geometry
        // edge that also lies on a free element edge ends as 10, and on a free-map face each node
        // ends as 11.
        if (node->isOnGeometryBelowDimension(2))
            record.kind = kKindOnEdge;
        if (isNodeOnFreeElementEdge(node))
            record.kind = kKindOnFreeElementEdge;
        if (freeMapFace)
            record.kind = kKindFreeMapFace;
        node->queryCoordinates(record.x, record.y, record.z);
        nodeRecords.push_back(record);
    }
    std::vector<SmoothElementRecord> elementRecords;
    elementRecords.reserve(elements.size());
    for (IElement* element : elements) {
        const ElementNodeList& list = element->queryNodeVector();
        // The records hold linear shells only; anything else is not smoothed.
        if (list.size() != 3 && list.size() != 4)
            return 1;
        SmoothElementRecord record;
        record.id = element->queryLabel();
        record.count = static_cast<int32_t>(list.size());
        for (size_t k = 0; k < list.size(); ++k)
            record.nodes[k] = list[k]->queryLabel();
        elementRecords.push_back(record);
    }

    std::vector<SmoothNodeRecord> nodesOut;
    std::vector<SmoothElementRecord> elementsOut;
    const int result =
        skewDistortionSmooth(0.45, step, 30, nodeRecords, elementRecords, nodesOut, elementsOut, false, false);
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    // Records whose label finds no node in the database are skipped.
    for (const SmoothNodeRecord& record : nodesOut)
        if (INode* node = database->findNode(record.id))
            node->setCoordinates(record.x, record.y, record.z);
    return result;
}

// Smooths corner nodes in the face's (u,v) space. Each entry of moved must be a corner of one of
// the face's elements; for another node indexOf throws, and nothing in this method catches it.
int CUtilMeshFace::SmoothFaceQuadPatchVariational(IMeshFace* face, const std::vector<INode*>& moved)
{
    using namespace TYX::CaeQor::QuadPatch::Geom;
    auto* geometry = dynamic_cast<IMeshGeometry*>(face);

    // Corner nodes only: the mid-nodes of second-order shells follow later.
    const std::vector<IElement*> elements = faceElements(face);
    std::vector<std::pair<std::array<INode*, 4>, size_t>> cornerLists;
    cornerLists.reserve(elements.size());
    for (IElement* element : elements) {
        const std::vector<INode*> corners = element->queryKeyNodeVector();
        if ((corners.size() != 3 && corners.size() != 4) ||
            std::count(corners.begin(), corners.end(), nullptr) != 0)
            return 1;
        // A triangle leaves the fourth slot null, so the corner count is stored beside the slots
        // and must bound each loop over them.
        std::array<INode*, 4> slots{};
        std::copy(corners.begin(), corners.end(), slots.begin());
        cornerLists.emplace_back(slots, corners.size());
    }
    const std::vector<INode*> nodes = distinctNodes(elements, true);
    // A node's index is its position in the sorted list, found by binary search on the id. The
    // pointer comparison rejects a different node that happens to carry the same id.
    auto indexOf = [&nodes](INode* node) -> uint64_t {
        auto at = std::lower_bound(nodes.begin(), nodes.end(), node, byNodeId);
        if (!node || at == nodes.end() || *at != node)
            throw std::out_of_range("invalid map<K, T> key");
        return static_cast<uint64_t>(at - nodes.begin());
    };

    // Coordinates are interleaved: node 3 has u at 6 and v at 7.
    SmVector<double> uv(2 * nodes.size(), 0.0);
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->queryParametricLocation(geometry, uv[2 * i], uv[2 * i + 1]);

    // A triangle as itself; a quadrilateral as the two triangles of each
    // diagonal, so that every one of its corners is held against a turn.
    SmVector<uint64_t> connectivity;
    // Twelve indices per element is the upper bound, four triangles of three corners for a
    // quadrilateral.
    connectivity.reserve(12 * cornerLists.size());
    for (const auto& [corners, count] : cornerLists) {
        uint64_t c[4] = {};
        for (size_t k = 0; k < count; ++k)
            c[k] = indexOf(corners[k]);
        if (count == 3) {
            connectivity.insert(connectivity.end(), {c[0], c[1], c[2]});
        } else {
            // Corners 0, 1, 2, 3 give 0-1-2 and 0-2-3 here, then 1-2-3 and 1-3-0 from the other
            // diagonal. All four keep the turning direction of the element.
            connectivity.insert(connectivity.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
            connectivity.insert(connectivity.end(), {c[1], c[2], c[3], c[1], c[3], c[0]});
        }
    }
    // Entry i belongs to moved[i]; the write-back depends on this pairing.
    SmVector<uint64_t> movedIndices;
    movedIndices.reserve(moved.size());
    for (INode* node : moved)
        movedIndices.push_back(indexOf(node));

    SmootherPrincipleWeights weights;
    weights[SmootherPrinciple::Uniformity] = 1.0;
    weights[SmootherPrinciple::Shape] = 0.25;
    const bool smoothed = VariationalSmooth_local(3, connectivity.size() / 3, connectivity.data(),
                                                  movedIndices.size(), movedIndices.data(), nodes.size(),
                                                  uv.data(), 1, weights, 3, 4, -1, nullptr);
    // Only the moved nodes take new positions, and only when the smoother reports success.
    if (smoothed && !moved.empty())
        for (size_t i = 0; i < moved.size(); ++i) {
            const uint64_t k = movedIndices[i];
            moved[i]->setParametricLocation(geometry, uv[2 * k], uv[2 * k + 1]);
        }
    return 0;
}
