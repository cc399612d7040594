// Structured mesh of a sweep wall face between its source and target loops:
// one column of nodes from every source loop node straight to its image on
// the target loop, and a ring of quadrilateral strips between the columns.
#include <functional>
#include <new>
#include <vector>

#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSweepErrorTypes.h"
#include "qorWallFaceColumns.h"
#include "qor_error.h"

namespace {

constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshFace";
// Mesher-used code of a map-meshed face.
constexpr int kMapMesher = 5;

using NodeVector = std::vector<INode*, TYX::Memory::SMAlloc<INode*>>;

void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// A loop's nodes in loop order and its element order.
struct LoopNodes {
    NodeVector nodes;
    int order = 1;
};

LoopNodes loopNodesOf(IMeshLoop* loop)
{
    LoopNodes out;
    const int count = countLoopNodes(loop, false);
    if (count <= 0)
        return out;
    out.nodes.assign(static_cast<size_t>(count), nullptr);
    const int got = getLoopNodes(loop, out.nodes.data());
    out.nodes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    if (out.nodes.size() > 1 && out.nodes[1] && out.nodes[1]->isMidnode())
        out.order = 2;
    return out;
}

// Builds the columns and strips of one wall face.
class WallMesher {
public:
    WallMesher(IMeshFace* face, const std::function<INode*(INode*)>& targetOf, int layers)
        : m_face(face), m_targetOf(targetOf), m_layers(layers)
    {
    }

    void run(INode* const* nodes, size_t n, int order)
    {
        const size_t o = static_cast<size_t>(order);
        const size_t p = static_cast<size_t>(m_layers);
        const bool quadratic = o == 2;
        NodeVector previous, current, first;
        NodeVector previousMids, currentMids, firstMids;
        NodeVector previousMidColumn, currentMidColumn;
        // Fewer than three columns make no ring: refused before building.
        size_t columns = 0;
        for (size_t k = 0; k < n; k += o) {
            if (!nodes[k] || (quadratic && !nodes[k + 1]))
                throw 1;
            if (quadratic || !(nodes[k]->isMidnode() || nodes[k]->isDropMidNode()))
                ++columns;
        }
        if (columns < 3)
            throw 1;

        bool haveFirst = false;
        for (size_t k = 0; k < n; k += o) {
            INode* s = nodes[k];
            if (!quadratic && (s->isMidnode() || s->isDropMidNode()))
                continue;
            column(s, current);
            if (quadratic) {
                currentMids.assign(p, nullptr);
                for (size_t j = 0; j < p; ++j)
                    currentMids[j] = nodeBetween(current[j], current[j + 1], 0.5);
                column(nodes[k + 1], currentMidColumn);
            }
            if (!haveFirst) {
                first = current;
                firstMids = currentMids;
                haveFirst = true;
            } else {
                strip(previous, current, previousMidColumn, currentMids, previousMids);
            }
            previous.swap(current);
            if (quadratic) {
                previousMids.swap(currentMids);
                previousMidColumn.swap(currentMidColumn);
            }
        }
        if (haveFirst)
            strip(previous, first, previousMidColumn, firstMids, previousMids);
    }

private:
    // Entry 0 the source node, entry p its target, new nodes evenly on the
    // straight line between them.
    void column(INode* s, NodeVector& out)
    {
        INode* t = m_targetOf(s);
        if (!t)
            throw QOR_SWEEP_FROZEN_TARGET_NOT_MAPPED;
        const size_t p = static_cast<size_t>(m_layers);
        out.assign(p + 1, nullptr);
        out[0] = s;
        out[p] = t;
        for (size_t i = 1; i < p; ++i)
            out[i] = nodeBetween(s, t, static_cast<double>(i) / static_cast<double>(p));
    }

    INode* nodeBetween(INode* a, INode* b, double fraction)
    {
        double pa[3], pb[3];
        a->queryCoordinates(pa);
        b->queryCoordinates(pb);
        const double point[3] = {pa[0] + (pb[0] - pa[0]) * fraction, pa[1] + (pb[1] - pa[1]) * fraction,
                                 pa[2] + (pb[2] - pa[2]) * fraction};
        INode* node = m_face->createNodeAtPoint(point);
        if (!node)
            throw 1;
        return node;
    }

    // The p quadrilaterals between columns a and b; quadratic meshes put the
    // mid-nodes on the element edges that have none: edge 0 (a to b) from
    // the mid column between them, edge 1 from b's column mids, edge 2 from
    // the mid column's next entry, edge 3 from a's column mids.
    void strip(const NodeVector& a, const NodeVector& b, const NodeVector& midColumn, const NodeVector& bMids,
               const NodeVector& aMids)
    {
        const size_t p = static_cast<size_t>(m_layers);
        for (size_t j = 0; j < p; ++j) {
            INode* corners[4] = {a[j], b[j], b[j + 1], a[j + 1]};
            IElement* element = m_face->addQuad(corners, false);
            if (!element)
                throw 1;
            if (midColumn.empty())
                continue;
            INode* mids[4] = {midColumn[j], bMids[j], midColumn[j + 1], aMids[j]};
            setMidNodes(element, corners, mids);
        }
    }

    static void setMidNodes(IElement* element, INode* const* corners, INode* const* mids)
    {
        IElementEdge* edges[12] = {};
        const int count = element->queryNumEdges();
        check(count == 4, __LINE__, "4 == nEdgesThisElem");
        if (count <= 0 || count > 12)
            return;
        element->queryElementEdges(edges);
        for (int e = 0; e < 4; ++e) {
            INode* from = corners[e];
            INode* to = corners[(e + 1) % 4];
            for (int i = 0; i < count; ++i) {
                IElementEdge* edge = edges[i];
                if (edge && edge->hasNode(from) && edge->hasNode(to)) {
                    if (edge->queryNumNodes() < 3)
                        edge->setMidNode(mids[e]);
                    break;
                }
            }
        }
    }

    IMeshFace* m_face;
    const std::function<INode*(INode*)>& m_targetOf;
    int m_layers;
};

}  // namespace

void buildWallFaceColumns(IMeshFace* face, INode* const* sourceNodes, size_t count, int order, int layers,
                          const std::function<INode*(INode*)>& targetOf)
{
    if (layers < 1 || (order != 1 && order != 2) || (order == 2 && count % 2 != 0))
        throw 1;
    WallMesher(face, targetOf, layers).run(sourceNodes, count, order);
}

int CUtilMeshFace::mapMeshWallFace(IMeshFace* face, int* layers)
{
    try {
        const int p = layers ? *layers : 0;
        if (p < 1 || face->queryNumLoops() != 2)
            return 1;
        IMeshLoop* loops[2] = {};
        if (face->getLoops(loops) != 2 || !loops[0] || !loops[1])
            return 1;
        const LoopNodes firstLoop = loopNodesOf(loops[0]);
        const LoopNodes secondLoop = loopNodesOf(loops[1]);
        check(firstLoop.nodes.size() == secondLoop.nodes.size() || firstLoop.order != secondLoop.order, __LINE__,
              "(iFirstLoopNumNodes == iSecondLoopNumNodes) || (iSrcLoopElemOrder != iTrgtLoopElemOrder)");

        qorSurfaceDependencyMesher* mesher = qorMeshToolFactory::getInstance()->getSurfaceDependencyMesher();
        if (!mesher || !mesher->hasDependencyObject())
            return 1;

        // A loop without nodes, or a quadratic loop without a mid-node after
        // each corner, cannot be mapped.
        if (firstLoop.nodes.empty() || secondLoop.nodes.empty())
            return 1;
        const LoopNodes* source = &firstLoop;
        if (!mesher->getTargetNode(firstLoop.nodes[0])) {
            source = &secondLoop;
            check(mesher->getTargetNode(secondLoop.nodes[0]) != nullptr, __LINE__,
                  "0 != (pzTgtNode = pzDependencyMesher->getTargetNode(apzSecondLoopNodes[0]))");
        }
        if (source->order == 2 && source->nodes.size() % 2 != 0)
            return 1;

        buildWallFaceColumns(face, source->nodes.data(), source->nodes.size(), source->order, p,
                             [mesher](INode* node) { return mesher->getTargetNode(node); });
        face->setMeshState(0);
        face->setMesherUsed(kMapMesher);
        return 0;
    } catch (int code) {
        return code;
    } catch (qor_TeSweepErrorType) {
        throw;
    } catch (qor_TeGeneralErrorType) {
        // Out of memory reaches the caller as such.
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
