// Builders shared by the row blender tests: a loop paver over given points,
// the loop's node list, and a row driven front by front through the blender
// with the classes and positions of the row node placement.
#ifndef QOR_TEST_FRONT_BLENDER_FIXTURES_H
#define QOR_TEST_FRONT_BLENDER_FIXTURES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Mesh2DRecords.h"
#include "pass_frontblender.h"
#include "pass_loopfront.h"
#include "pass_loopobj.h"
#include "pass_rownodes.h"

namespace blendtest {

struct LoopPoint {
    double u;
    double v;
};

// A paver over the loop with ids firstId, firstId + 1, ... and one node size;
// its next free node id follows the loop's ids.
inline std::unique_ptr<CPassLoopPaverObj> makePaver(const std::vector<LoopPoint>& points, double size,
                                                    int firstId = 1)
{
    auto paver = std::make_unique<CPassLoopPaverObj>();
    const int n = static_cast<int>(points.size());
    paver->m_nNodes = n;
    paver->m_NodeIds.assign(10 * n + 10, 0);
    paver->m_U.assign(10 * n + 10, 0.0);
    paver->m_V.assign(10 * n + 10, 0.0);
    paver->m_W.assign(10 * n + 10, 0.0);
    for (int i = 0; i < n; ++i) {
        paver->m_NodeIds[i] = firstId + i;
        paver->m_U[i] = points[i].u;
        paver->m_V[i] = points[i].v;
        paver->m_W[i] = size;
    }
    paver->m_iNextNodeId = firstId + n;
    return paver;
}

// The loop's nodes as the node list of a row begins (kind 7).
inline PaveNodeList loopNodes(const CPassLoopPaverObj& paver)
{
    PaveNodeList nodes;
    for (int i = 0; i < paver.m_nNodes; ++i) {
        MeshNode2D record;
        record.id = paver.m_NodeIds[i];
        record.tag = 7;
        record.u = paver.m_U[i];
        record.v = paver.m_V[i];
        record.size = paver.m_W[i];
        nodes.push_back(record);
    }
    return nodes;
}

// Counter-clockwise square of side count x h from (0, 0), count nodes per
// side, rotated to begin at node `start`.
inline std::vector<LoopPoint> squareLoop(int perSide, double h, int start = 0)
{
    std::vector<LoopPoint> points;
    const double side = perSide * h;
    for (int k = 0; k < perSide; ++k)
        points.push_back({k * h, 0.0});
    for (int k = 0; k < perSide; ++k)
        points.push_back({side, k * h});
    for (int k = 0; k < perSide; ++k)
        points.push_back({side - k * h, side});
    for (int k = 0; k < perSide; ++k)
        points.push_back({0.0, side - k * h});
    std::rotate(points.begin(), points.begin() + start, points.end());
    return points;
}

inline const MeshNode2D* findRecord(const PaveNodeList& nodes, int32_t id)
{
    for (const MeshNode2D& record : nodes)
        if (record.id == id)
            return &record;
    return nullptr;
}

// Signed area of an element over the node list; NaN when a node is missing.
inline double elementArea(const PaveNodeList& nodes, const MeshElement2D& element)
{
    double area = 0.0;
    for (int k = 0; k < element.nodeCount; ++k) {
        const MeshNode2D* a = findRecord(nodes, element.nodes[k]);
        const MeshNode2D* b = findRecord(nodes, element.nodes[(k + 1) % element.nodeCount]);
        if (!a || !b)
            return std::nan("");
        area += a->u * b->v - b->u * a->v;
    }
    return area / 2.0;
}

// One row around the whole loop, front by front, as the step class drives
// the blender: each front is classified and placed by the row node
// placement, blended and made into elements by its class.  Answers the
// first non-zero blend or create answer (0 when the row completed).
struct RowRun {
    CPassLoopPaverObj* paver = nullptr;
    PaveNodeList nodes;
    PaveElementList elements;
    std::vector<int> classes;  // class of each front after blending
    int result = 0;
    int failedFront = -1;
};

inline int blendByClass(loop_front_blender& blender, loop_front* front, PaveNodeList* nodes,
                        PaveElementList* elements)
{
    switch (front->getNodeClass()) {
    case 0: return blender.blendEnd(front, nodes, elements);
    case 1: return blender.blendSharpEnd(front, nodes, elements);
    case 2: return blender.blendWideEnd(front, nodes, elements);
    case 3: return blender.blendSide(front, nodes, elements);
    case 4: return blender.blendCorner(front, nodes, elements);
    case 5: return blender.blendReversal(front, nodes, elements);
    default: return 1;
    }
}

inline int createByClass(loop_front_blender& blender, loop_front* front, PaveNodeList* nodes,
                         PaveElementList* elements)
{
    if (front->getSkipElements() == 1 || front->getClosing() == 2)
        return 0;
    int result = 1;
    switch (front->getNodeClass()) {
    case 0: result = blender.createEndElements(front, nodes, elements); break;
    case 1: result = blender.createSharpEndElements(front, nodes, elements); break;
    case 2: result = blender.createWideEndElements(front, nodes, elements); break;
    case 3: result = blender.createSideElements(front, nodes, elements); break;
    case 4: result = blender.createCornerElements(front, nodes, elements); break;
    case 5: result = blender.createReversalElements(front, nodes, elements); break;
    default: break;
    }
    return result != 0 ? 1 : 0;
}

// Classifies and places the front's node (forced class 6: by angle).
inline int placeFront(loop_front* front, CPassLoopPaverObj* paver, int counter, std::vector<double>& spans)
{
    int p = 0, q = 0, r = 0;
    front->getNodeIndices(&p, &q, &r);
    const double P[2] = {paver->m_U[p], paver->m_V[p]};
    const double Q[2] = {paver->m_U[q], paver->m_V[q]};
    const double N[2] = {paver->m_U[r], paver->m_V[r]};
    const double sizes[3] = {paver->m_W[p], paver->m_W[q], paver->m_W[r]};
    double mean = 0.0;
    int count = 0, wide = 0;
    double positions[10] = {};
    const double L = std::hypot(P[0] - Q[0], P[1] - Q[1]) + std::hypot(N[0] - Q[0], N[1] - Q[1]);
    const int nodeClass = placeRowNodes(paver, 6, P, Q, N, sizes, &mean, 0, L, counter, spans.data(), &count,
                                        positions, &wide, nullptr);
    front->setNodeClass(nodeClass);
    front->setNewNodeCount(count);
    for (int i = 0; i < count && i < 5; ++i) {
        front->m_NewNodes[i].u = positions[2 * i];
        front->m_NewNodes[i].v = positions[2 * i + 1];
        front->m_NewNodes[i].size = mean;
    }
    front->m_iWide = wide;
    return nodeClass;
}

// usePave: the front classifies and places itself (loop_front::pave) instead
// of the bare row node placement.
inline RowRun runRow(CPassLoopPaverObj* paver, bool usePave = false)
{
    RowRun run;
    run.paver = paver;
    run.nodes = loopNodes(*paver);
    const int n = paver->m_nNodes;
    std::vector<double> spans(static_cast<size_t>(n) * 10 + 20, -1.0);
    auto blender = std::make_unique<loop_front_blender>();
    loop_front* front = nullptr;
    for (int i = 0; i < n; ++i) {
        front = blender->createFront(i, paver, (i + n - 1) % n, i, (i + 1) % n);
        if (!front) {
            run.result = 1;
            run.failedFront = i;
            break;
        }
        if (usePave)
            front->pave(blender->m_iRunningCounter, spans.data(), &run.nodes);
        else
            placeFront(front, paver, blender->m_iRunningCounter, spans);
        int answer = blendByClass(*blender, front, &run.nodes, &run.elements);
        if (answer == 0)
            answer = createByClass(*blender, front, &run.nodes, &run.elements);
        run.classes.push_back(front->getNodeClass());
        if (answer != 0) {
            run.result = answer;
            run.failedFront = i;
            delete front;
            front = nullptr;
            break;
        }
        if (i == 0)
            blender->rememberFirstFront(front);
        blender->setPreviousFront(front);
    }
    delete front;  // deletes the chain of earlier fronts it holds
    return run;
}

}  // namespace blendtest

#endif
