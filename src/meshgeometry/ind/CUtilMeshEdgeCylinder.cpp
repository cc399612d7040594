// Whether a short edge runs between the closed rims of a cylinder.
#include <algorithm>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"

// Looks at the edges just before and after this one in each loop of its cylindrical faces; one
// closed neighbour, a full rim, is enough for true. The edge's length plays no part in the test.
bool CUtilMeshEdge::isShortEdgeOnCylinder(IMeshEdge* edge)
{
    if (!edge)
        return false;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    std::vector<IMeshLoop*> loops;
    for (IMeshFace* face : faces) {
        if (!face)
            continue;
        IFace* geometry = face->queryGeomFace();
        // Faces that are block decomposed or use the base face size are passed over even when they
        // are cylindrical.
        if (!geometry || !geometry->isCylindrical() || face->isBlockDecomposed() || face->usesBaseFaceSize())
            continue;
        loops.assign(static_cast<size_t>(std::max(face->queryNumLoops(), 0)), nullptr);
        if (!loops.empty())
            loops.resize(static_cast<size_t>(std::max(face->getLoops(loops.data()), 0)));
        for (IMeshLoop* loop : loops) {
            if (!loop || !loop->containsEdge(edge))
                continue;
            IMeshEdge* neighbour = nullptr;
            int sense = 1;
            // Comparing with the edge itself keeps a closed edge that is its own loop neighbour
            // from counting as a rim.
            if (loop->queryPreviousEdge(edge, &neighbour, &sense) == 0 && neighbour && neighbour != edge &&
                neighbour->isClosed())
                return true;
            // Cleared so that the previous edge cannot be taken for the answer of the next query.
            neighbour = nullptr;
            if (loop->queryNextEdge(edge, &neighbour, &sense) == 0 && neighbour && neighbour != edge &&
                neighbour->isClosed())
                return true;
        }
    }
    return false;
}
