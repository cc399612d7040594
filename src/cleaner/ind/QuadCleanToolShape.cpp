// The shape pass: folded quadrilaterals and large corner angles; node
// removal by fan re-meshing.
#include "QuadCleanTool.h"

#include "qor_error.h"

int QuadCleanTool::removeNodeByFan(nodClass* f, fmuNodeList& ring, fmuEdgeList& edges, fmuQuadList& quads)
{
    if (!f)
        return 0;
    for (fmuEdge* e : edges)
        if (e && e->isBoundary)
            return 0;
    const unsigned g = quads.count();
    // Callers hand over fans without checking that they closed: only a ring
    // of 2g present nodes around g present quadrilaterals is re-meshed.
    if (g == 0 || ring.count() != 2 * g)
        return 0;
    for (nodClass* n : ring)
        if (!n)
            return 0;
    for (elmQClass* q : quads)
        if (!q)
            return 0;
    const unsigned j = ring.cursor();
    nodClass* a = ring.next(1);
    if (!a)
        return 0;
    if (showSteps)
        for (elmQClass* q : quads)
            q->displayAsk(7);
    for (unsigned i = 0; i < g; ++i) {
        deleteQuad(quads.get(i));
        quads.at(i) = nullptr;
    }
    for (unsigned i = 0; i < edges.count(); ++i)
        if (fmuEdge* e = edges.get(i)) {
            if (deleteEdge(e) == 2)
                return 2;
            edges.at(i) = nullptr;
        }
    if (deleteNode(f) == 2)
        return 2;
    for (unsigned k = 1; k < g; ++k) {
        elmQClass* q = mesh->makeQuad(a, ring.next(2 * k), ring.next(2 * k + 1), ring.next(2 * k + 2));
        if (!q)
            return 6401;
        quads.at(k - 1) = q;
    }
    smoothNodes(ring);
    if (showSteps)
        for (unsigned k = 0; k + 1 < g; ++k)
            quads.get(k)->displayAsk(4);
    for (nodClass* n : ring)
        queueNode(n);
    ring.setCursor(j);
    return 1;
}

int QuadCleanTool::shapeClean()
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::fixFoldedQuad(elmQClass* /*e*/, nodClass* /*c0*/, nodClass* /*c1*/, nodClass* /*c2*/, nodClass* /*c3*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::removeFoldedCorner(elmQClass* /*e*/, nodClass* /*k*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::splitEdgePair(fmuEdge* /*edge*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::fixLargeAngle(elmQClass* /*e*/, nodClass* /*k*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::removeOppositeNode(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::removeThreeValentOpposite(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*n*/, nodClass* /*o*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::reshapeCornerPatch(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*n*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::relievePrevDiagonal(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*p*/)
{
    QOR_NOT_YET_BUILT();
}

int QuadCleanTool::relieveNextDiagonal(elmQClass* /*e*/, nodClass* /*k*/, nodClass* /*n*/)
{
    QOR_NOT_YET_BUILT();
}
