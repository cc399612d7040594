// Two-to-three face flips that reduce the tetrahedra around a diagonal edge
// until the edge has one interior face left (the state a merge of the two
// remaining tetrahedra into a pyramid needs).
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CaeUtils_ElemMath.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qor3dMeshPostProcess.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

namespace {

// A flip is made only when its value is strictly above this.
constexpr double kFlipThreshold = 0.09;
constexpr int kTetraNeutralType = 3;

using FlipRecord = std::array<INode*, 12>;
using FlipRecords = std::vector<FlipRecord, TYX::Memory::SMAlloc<FlipRecord>>;

struct FlipCandidate {
    int position;
    double value;
};
using FlipCandidates = std::vector<FlipCandidate, TYX::Memory::SMAlloc<FlipCandidate>>;

// Validity (signed volume) and shape quality (radius ratio) of a tetrahedron.
void tetraQuality(INode* const* corners, double& validity, double& shape)
{
    double xyz[12];
    for (int i = 0; i < 4; ++i)
        corners[i]->queryCoordinates(xyz + 3 * i);
    double quality[9];
    TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(xyz, quality);
    validity = quality[0];
    shape = quality[1];
}

// The corner nodes of the face in the order the element defines it; the
// number of corners (0 when the element does not use the face).
int faceCornersInElement(IElement* element, IElementFace* face, INode* corners[4])
{
    INode* nodes[8] = {};
    const int count = element->queryElementFaceNodes(face, 0, nodes);
    // A second-order element interleaves corners and mid-nodes.
    const int step = element->queryOrder() == 2 ? 2 : 1;
    const int corner = count / step;
    if (corner < 3 || corner > 4)
        return 0;
    for (int i = 0; i < corner; ++i)
        corners[i] = nodes[i * step];
    return corner;
}

// The corner of the tetrahedron that is not one of the three face corners.
INode* cornerOffFace(IElement* tetra, INode* const* face)
{
    INode* corners[20] = {};
    const int count = std::min(tetra->queryKeyNodes(corners), 4);
    for (int i = 0; i < count; ++i)
        if (corners[i] != face[0] && corners[i] != face[1] && corners[i] != face[2])
            return corners[i];
    return nullptr;
}

// The distinct elements using the element faces of the edge, in the order of
// the edge's faces and their elements.
std::vector<IElement*> elementsAroundEdge(IElementEdge* edge)
{
    std::vector<IElement*> elements;
    for (IElementFace* face : edge->queryElementFaceList()) {
        if (face == nullptr)
            continue;
        for (IElement* element : face->queryElements())
            if (element != nullptr && std::find(elements.begin(), elements.end(), element) == elements.end())
                elements.push_back(element);
    }
    return elements;
}

// The two boundary faces of the edge: the faces of its two surface triangles
// when it has surface elements, else its faces with one element.  False
// when they are not exactly two.
bool boundaryFacesOfEdge(IElementEdge* edge, IElementFace* boundary[2])
{
    int found = 0;
    std::vector<IElement*> surface;
    for (IElement* element : elementsAroundEdge(edge))
        if (element->queryDimension() == 2)
            surface.push_back(element);
    if (surface.empty()) {
        for (IElementFace* face : edge->queryElementFaceList()) {
            if (face == nullptr || face->queryNumElements() != 1)
                continue;
            if (found == 2)
                return false;
            boundary[found++] = face;
        }
        return found == 2;
    }
    if (surface.size() != 2)
        return false;
    for (IElement* element : surface) {
        IElementFace* faces[6] = {};
        if (element->queryNumNodes() != 3 || element->queryNumElementFaces() != 1 ||
            element->queryElementFaces(faces) != 1 || faces[0] == nullptr)
            return false;
        boundary[found++] = faces[0];
    }
    return boundary[0] != boundary[1];
}

void deleteElement(IElement* element)
{
    if (element->release(false) == 0)
        delete element;
}

// Whether the exception being handled ends more than the one edge: the
// not-built error, the abort and exhausted memory go on.
void rethrowIfNotEdgeFailure()
{
    qorRethrowIfNotBuiltOrAborted();
    int code = 0;
    if (qorKnownCodeOfCurrentException(code) && code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
        throw;
}

}  // namespace

int transformDiagonalEdges(IMeshVolume* volume, ElementEdgeIdSet& diagonalEdges)
{
    std::vector<std::pair<INode*, INode*>, TYX::Memory::SMAlloc<std::pair<INode*, INode*>>> pairs;
    pairs.reserve(diagonalEdges.size());
    for (IElementEdge* edge : diagonalEdges) {
        if (edge == nullptr)
            continue;
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        pairs.emplace_back(ends[0], ends[1]);
    }
    diagonalEdges.clear();

    int threeFaced = 0;
    for (const auto& [first, second] : pairs) {
        IElementEdge* edge = getElementEdgeBetweenNodes(first, second);
        if (edge == nullptr) {
            qorLogPrintf("  skipping deleted diagonal Edge with nodes : %d, %d \n", first ? first->queryId() : 0,
                         second ? second->queryId() : 0);
            continue;
        }
        try {
            if (reduceDiagonalEdgeShell(volume, edge) == 0)
                ++threeFaced;
        } catch (...) {
            rethrowIfNotEdgeFailure();
        }
    }
    for (const auto& [first, second] : pairs)
        if (IElementEdge* edge = getElementEdgeBetweenNodes(first, second))
            diagonalEdges.insert(edge);
    return threeFaced;
}

int reduceDiagonalEdgeShell(IMeshVolume* volume, IElementEdge* edge)
{
    if (edge == nullptr)
        return 1;
    std::vector<IElementFace*> ring;
    if (tetrahedralTransformations(edge, ring) != 0)
        return 1;
    if (ring.empty())
        return 0;
    const int n = static_cast<int>(ring.size());
    FlipRecords records(static_cast<size_t>(n));
    FlipCandidates candidates;
    candidates.reserve(static_cast<size_t>(std::max(n - 2, 0)));
    for (int position = 1; position <= n - 2; ++position)
        candidates.push_back({position, 0.0});
    for (FlipCandidate& candidate : candidates)
        candidate.value = evaluateFaceFlip(edge, ring[candidate.position], records[candidate.position].data());

    while (candidates.size() > 1) {
        // Strictly larger from 0.0: the first of equal values wins.
        double best = 0.0;
        int chosen = -1;
        for (int i = 0; i < static_cast<int>(candidates.size()); ++i)
            if (candidates[i].value > best) {
                best = candidates[i].value;
                chosen = i;
            }
        if (chosen < 0 || !(best > kFlipThreshold))
            break;
        const int position = candidates[chosen].position;
        if (flipFace(volume, edge, ring[position], records[position].data()) != 0)
            break;
        if (candidates.size() > 2)
            for (const int neighbour : {chosen - 1, chosen + 1})
                if (neighbour >= 0 && neighbour < static_cast<int>(candidates.size())) {
                    FlipCandidate& next = candidates[neighbour];
                    next.value = evaluateFaceFlip(edge, ring[next.position], records[next.position].data());
                }
        candidates.erase(candidates.begin() + chosen);
    }
    return 1;
}

int tetrahedralTransformations(IElementEdge* edge, std::vector<IElementFace*>& ring)
{
    ring.clear();
    if (edge == nullptr)
        return 1;
    const int k = edge->queryNumElementFaces();
    if (k == 3)
        return 0;
    for (IElementFace* face : edge->queryElementFaceList())
        ring.push_back(face);
    if (static_cast<int>(ring.size()) != k || std::find(ring.begin(), ring.end(), nullptr) != ring.end()) {
        ring.clear();
        return 1;
    }
    IElementFace* boundary[2] = {nullptr, nullptr};
    if (!boundaryFacesOfEdge(edge, boundary)) {
        ring.clear();
        return 1;
    }
    // First boundary face in front, the second at the back, the interior
    // faces between them in the edge's order.
    std::vector<IElementFace*> ordered;
    ordered.reserve(ring.size());
    ordered.push_back(boundary[0]);
    for (IElementFace* face : ring)
        if (face != boundary[0] && face != boundary[1])
            ordered.push_back(face);
    ordered.push_back(boundary[1]);
    ring.swap(ordered);

    IElementFace* current = ring[0];
    IElement* previous = nullptr;
    int next = 1;
    while (next < k - 1) {
        const std::vector<IElement*> adjacent = current->queryElements();
        if (adjacent.size() > 2) {
            qorLogPrintf("!!!!! HOT-SIGNAL : qor3dMeshPostProcess::tetrahedralTransformations iNumElts = %d - should "
                         "NEVER happen \n",
                         static_cast<int>(adjacent.size()));
            ring.clear();
            return 1;
        }
        IElement* solid = nullptr;
        for (IElement* element : adjacent)
            if (element != nullptr && element != previous && element->queryDimension() == 3) {
                solid = element;
                break;
            }
        if (solid == nullptr) {
            qorLogPrintf("----- WARNING : qor3dMeshPostProcess::tetrahedralTransformations no solid element found "
                         "attached to Element Face \n");
            ring.clear();
            return 1;
        }
        IElementFace* faces[6] = {};
        if (solid->queryNumElementFaces() != 4 || solid->queryElementFaces(faces) != 4) {
            ring.clear();
            return 1;
        }
        bool advanced = false;
        for (IElementFace* face : faces) {
            auto found = std::find(ring.begin() + next, ring.begin() + (k - 1), face);
            if (face == nullptr || found == ring.begin() + (k - 1))
                continue;
            std::iter_swap(ring.begin() + next, found);
            current = ring[next];
            ++next;
            advanced = true;
            break;
        }
        if (!advanced) {
            ring.clear();
            return 1;
        }
        previous = solid;
    }
    return 0;
}

double evaluateFaceFlip(IElementEdge*, IElementFace* face, INode* slots[12])
{
    if (face == nullptr || slots == nullptr || face->queryNumSides() != 3)
        return -1.0;
    IElement* adjacent[4] = {};
    if (face->queryNumElements() != 2 || face->getElements(adjacent) != 2)
        return -1.0;
    IElement* first = adjacent[0];
    IElement* second = adjacent[1];
    if (first == nullptr || second == nullptr || first->queryNeutralType() != kTetraNeutralType ||
        second->queryNeutralType() != kTetraNeutralType)
        return -1.0;
    INode* o[4] = {};
    if (faceCornersInElement(first, face, o) != 3)
        return -1.0;
    INode* p = cornerOffFace(first, o);
    INode* q = cornerOffFace(second, o);
    if (p == nullptr || q == nullptr)
        return -1.0;

    double validity = 0.0, shape = 0.0;
    INode* const current[2][4] = {{o[0], o[1], o[2], p}, {o[1], o[0], o[2], q}};
    double smallest = 0.0;
    for (int t = 0; t < 2; ++t) {
        tetraQuality(current[t], validity, shape);
        smallest = t == 0 ? validity : std::min(smallest, validity);
    }
    if (smallest < 0.0)
        return -1.0;

    INode* const made[12] = {p, q, o[0], o[2], p, q, o[2], o[1], p, q, o[1], o[0]};
    std::copy(made, made + 12, slots);
    double lowestValidity = 0.0, lowestShape = 0.0;
    for (int t = 0; t < 3; ++t) {
        tetraQuality(made + 4 * t, validity, shape);
        lowestValidity = t == 0 ? validity : std::min(lowestValidity, validity);
        lowestShape = t == 0 ? shape : std::min(lowestShape, shape);
        if (!(lowestValidity > 0.0))
            return lowestValidity;
    }
    return lowestShape;
}

int flipFace(IMeshVolume* volume, IElementEdge*, IElementFace* face, INode* slots[12])
{
    if (volume == nullptr || face == nullptr || slots == nullptr)
        return 1;
    IElement* old[4] = {};
    if (face->queryNumElements() != 2 || face->getElements(old) != 2 || old[0] == nullptr || old[1] == nullptr)
        return 1;
    // The three new tetrahedra first: a refused one takes the others back
    // and the two old ones stay, so the mesh never has a hole.
    IElement* made[3] = {nullptr, nullptr, nullptr};
    for (int t = 0; t < 3; ++t) {
        made[t] = volume->createTetra(slots + 4 * t);
        if (made[t] == nullptr) {
            for (int u = 0; u < t; ++u)
                deleteElement(made[u]);
            return 1;
        }
    }
    deleteElement(old[0]);
    deleteElement(old[1]);
    return 0;
}

}  // namespace qor3dMeshPostProcess
