// Diagonal edges and dropped mid-nodes of frozen quadrilateral face meshes:
// the volume was meshed on a triangulated copy of the host's frozen
// quadrilaterals, so every element edge of such a face that is no edge of
// the frozen mesh is a split diagonal.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CHshTbl.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qor3dMeshPostProcess.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace qor3dMeshPostProcess {

namespace {

// Node labels per frozen element in the host's arrays.
constexpr int kFrozenLabels = 8;

// A frozen edge table item: the two corner labels, smaller first.
struct FrozenEdgeKey {
    uint64_t words[2];
};
static_assert(sizeof(FrozenEdgeKey) == 16, "a frozen edge item is two 64-bit words");

// Two elements sharing a side may list it in opposite directions; sorting makes both give one key,
// so (7, 3) and (3, 7) become {3, 7}.
FrozenEdgeKey frozenEdgeKey(int a, int b)
{
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    return {{static_cast<uint64_t>(low), static_cast<uint64_t>(high)}};
}

// Thrown inside the collection for a frozen mesh it cannot read.
struct FrozenMeshFailure {};

// Ordering by id instead of address keeps the order in which curves are processed independent of
// memory layout. Edges with equal ids count as one, and null must be filtered out before inserting
// because both arguments are dereferenced.
struct MeshEdgeByIdLess {
    bool operator()(IMeshEdge* a, IMeshEdge* b) const { return a->queryId() < b->queryId(); }
};

// A face of the quad-face list and whether its frozen mesh is quadratic.
struct QuadFace {
    IMeshFace* face;
    bool quadratic;
};

// Does not return null: a missing factory or a refused node throws FrozenMeshFailure, which
// collectFrozenQuadDiagonalEdges turns into the return value 1.
INode* createDroppedMidNode(const double* point)
{
    IFemFactory* factory = CFemFactory::getInstance();
    INode* node = factory != nullptr ? factory->createDropMidNode(point) : nullptr;
    if (node == nullptr)
        throw FrozenMeshFailure{};
    return node;
}

// Gives the element edge of each mid-node on the chains of the faces' mesh
// edges with a second-order frozen mesh a dropped mid-node in its place.
void dropMidNodesOnFrozenCurves(const std::vector<QuadFace>& quadFaces)
{
    // A mesh edge bounding several of the faces is entered once, so its chain is processed once.
    std::set<IMeshEdge*, MeshEdgeByIdLess> curves;
    std::vector<IMeshEdge*> edges;
    for (const QuadFace& entry : quadFaces) {
        // Faces whose own frozen mesh is quadratic are passed over; what remains are linear faces
        // bounded by curves whose frozen mesh is second order.
        if (entry.quadratic)
            continue;
        edges.assign(static_cast<size_t>(std::max(entry.face->queryNumEdges(), 0)), nullptr);
        edges.resize(static_cast<size_t>(std::max(entry.face->getEdges(edges.data()), 0)));
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && edge->queryFrozenElementOrder() == 2)
                curves.insert(edge);
    }
    std::vector<INode*> chain;
    for (IMeshEdge* curve : curves) {
        chain.clear();
        curve->queryNodeChain(chain);
        for (size_t i = 1; i < chain.size(); ++i) {
            INode* node = chain[i];
            // A node used by a single element edge is only a candidate; the test below confirms
            // that this edge really holds it as mid-node and not as an end.
            if (node == nullptr || node->queryNumElementEdges() != 1)
                continue;
            IElementEdge* edge = *node->beginElementEdges();
            if (edge == nullptr || edge->queryMidNode() != node)
                continue;
            double point[3];
            node->queryCoordinates(point);
            // The replacement is created before the edge is touched, so a throw here leaves the
            // old mid-node in place. It takes the old node's coordinates, which keeps the edge's
            // shape.
            INode* dropped = createDroppedMidNode(point);
            // setMidNode detaches the edge from the old mid-node.
            edge->setMidNode(dropped);
            // release is called only once no element edge uses the node, and the node is deleted
            // only when release returns 0.
            if (node->queryNumElementEdges() == 0 && node->release() == 0)
                delete node;
        }
    }
}

}  // namespace

// Sorts the element edges of each frozen face with quadrilaterals into frozen edges and diagonals
// by comparing end labels with the frozen mesh, then supplies dropped mid-nodes where needed.
// Returns 0 on success and 1 for a null volume or a FrozenMeshFailure. diagonalEdges is added to,
// not cleared, and after a failure it keeps what was already inserted.
int collectFrozenQuadDiagonalEdges(IMeshVolume* volume, ElementEdgeIdSet& diagonalEdges)
{
    if (volume == nullptr)
        return 1;
    // Both flags build up over all faces and are not reset per face. droppedOrLinear is set by a
    // linear face or a label of -1, dropped only by the label.
    bool droppedOrLinear = false;
    bool dropped = false;
    std::vector<QuadFace> quadFaces;
    ElementEdgeIdSet frozenEdges;
    try {
        const int appId = volume->queryAppId();
        std::vector<int> ids, counts, labels;
        std::vector<IElement*> elements;
        for (IMeshFace* face : volume->getFaceVector()) {
            if (face == nullptr || !face->isFrozen())
                continue;
            // Boundary-layer faces get their diagonals from the layer mesher.
            int type = 0, layers = 0;
            double first = 0.0, value = 0.0;
            if (face->queryBoundaryLayer(appId, &type, &layers, &first, &value))
                continue;

            const int count = face->queryNumFrozenElements();
            if (count <= 0)
                continue;
            ids.assign(static_cast<size_t>(count), 0);
            counts.assign(static_cast<size_t>(count), 0);
            // Each element takes eight label places whatever its node count, so element 2 starts
            // at index 16. Its corners come first.
            labels.assign(static_cast<size_t>(count) * kFrozenLabels, 0);
            int order = 0;
            face->getFrozenElements(ids.data(), counts.data(), labels.data(), &order);
            const bool quadratic = order == 2;
            // Eight or six nodes are accepted only in a quadratic mesh, while four or three are
            // accepted in either order.
            auto isQuad = [&](int nodes) { return nodes == 4 || (quadratic && nodes == 8); };
            auto isTria = [&](int nodes) { return nodes == 3 || (quadratic && nodes == 6); };

            // A face of triangles alone has no split quadrilaterals, so its edges enter neither
            // set.
            const auto firstQuad = std::find_if(counts.begin(), counts.end(), isQuad);
            if (firstQuad == counts.end())
                continue;
            // Only the first quadrilateral tells whether the host dropped
            // mid-nodes; its labels beyond its node count are not read.
            const size_t at = static_cast<size_t>(firstQuad - counts.begin()) * kFrozenLabels;
            for (int k = 0; k < std::min(*firstQuad, kFrozenLabels); ++k)
                if (labels[at + static_cast<size_t>(k)] == -1)
                    droppedOrLinear = dropped = true;
            if (!quadratic)
                droppedOrLinear = true;
            if (!quadratic || droppedOrLinear)
                quadFaces.push_back({face, quadratic});

            // The table is rebuilt for each face, so an edge is compared only with the frozen mesh
            // of the face it was reached from. An element inserts at most four sides, so 100
            // linear elements need no more than the 400 requested here.
            auto table = std::make_unique<CHshTblFix>(static_cast<uint64_t>(count) * (quadratic ? 8u : 4u), 2u,
                                                      static_cast<uint32_t>(sizeof(FrozenEdgeKey)));
            for (int e = 0; e < count; ++e) {
                const int nodes = counts[static_cast<size_t>(e)];
                const int sides = isQuad(nodes) ? 4 : isTria(nodes) ? 3 : 0;
                // One element with an unexpected node count ends the whole collection, not just
                // this face.
                if (sides == 0)
                    throw FrozenMeshFailure{};
                const int* corner = labels.data() + static_cast<size_t>(e) * kFrozenLabels;
                for (int s = 0; s < sides; ++s) {
                    // The modulo closes the outline: for a quadrilateral, side 3 joins corner 3 to
                    // corner 0. Mid-node labels are not used for keys.
                    const FrozenEdgeKey key = frozenEdgeKey(corner[s], corner[(s + 1) % sides]);
                    void* found = nullptr;
                    if (table->findOrInsertItem(&key, &found) < 0)
                        throw FrozenMeshFailure{};
                }
            }

            elements.assign(static_cast<size_t>(std::max(face->queryNumElements(), 0)), nullptr);
            elements.resize(static_cast<size_t>(std::max(face->getElements(elements.data()), 0)));
            for (IElement* element : elements) {
                if (element == nullptr)
                    continue;
                IElementEdge* edges[12] = {};
                const int edgeCount = std::min(element->queryElementEdges(edges), 12);
                for (int k = 0; k < edgeCount; ++k) {
                    if (edges[k] == nullptr)
                        continue;
                    INode* ends[2] = {nullptr, nullptr};
                    edges[k]->getEndNodes(ends);
                    if (ends[0] == nullptr || ends[1] == nullptr)
                        continue;
                    // This works only if the mesh nodes carry the labels used in the frozen
                    // arrays. For a quadrilateral 1, 2, 3, 4 split from 1 to 3, the table holds
                    // {1, 2}, {2, 3}, {3, 4} and {1, 4}; {1, 3} is not found, so that edge is a
                    // diagonal.
                    const FrozenEdgeKey key = frozenEdgeKey(ends[0]->queryLabel(), ends[1]->queryLabel());
                    if (table->findItem(key.words) != nullptr)
                        frozenEdges.insert(edges[k]);
                    else
                        diagonalEdges.insert(edges[k]);
                }
            }
        }

        // A linear volume over linear faces leaves here with its diagonals collected and no
        // mid-nodes made. A second-order volume goes on if any face was linear or had a dropped
        // node; a label of -1 is enough at any order.
        if (!((volume->queryElementOrder() == 2 && droppedOrLinear) || dropped))
            return 0;
        if (!quadFaces.empty())
            dropMidNodesOnFrozenCurves(quadFaces);
        for (IElementEdge* edge : frozenEdges) {
            // Edges that already have a mid-node keep it, including those just given one on the
            // curves, so a curved position is not replaced by the straight midpoint.
            if (edge->queryMidNode() != nullptr)
                continue;
            INode* ends[2] = {nullptr, nullptr};
            edge->getEndNodes(ends);
            if (ends[0] == nullptr || ends[1] == nullptr)
                continue;
            double a[3], b[3];
            ends[0]->queryCoordinates(a);
            ends[1]->queryCoordinates(b);
            // Ends at (0, 0, 0) and (2, 4, 0) give a mid-node at (1, 2, 0).
            const double middle[3] = {0.5 * (a[0] + b[0]), 0.5 * (a[1] + b[1]), 0.5 * (a[2] + b[2])};
            edge->setMidNode(createDroppedMidNode(middle));
        }
    } catch (const FrozenMeshFailure&) {
        // Mid-nodes set before the failure are not taken back. Other exception types pass through
        // to the caller.
        return 1;
    }

    // The count comes from the workspace rather than from this call, and the report is skipped
    // when no workspace exists or the count is zero.
    if (CFeWorkSpace::hasInstance()) {
        const int droppedCount = CFeWorkSpace::getInstance()->queryDropMidNodeCount();
        if (droppedCount > 0) {
            const std::string rule(51, '@');
            char line[128];
            std::snprintf(line, sizeof line, " \t >>>>> # of dropped midnodes = %d  <<<<< \n", droppedCount);
            qorLogOpen(1);
            qorLogWrite(1, (rule + "\n").c_str());
            qorLogWrite(1, line);
            qorLogWrite(1, (rule + "\n").c_str());
            qorLogClose(1);
        }
    }
    return 0;
}

}  // namespace qor3dMeshPostProcess
