// The edge node chains of a one-loop face, walked in loop order (each chain
// turned to follow the loop).  Empty when the face has not exactly one loop.
#ifndef QOR_TEST_FACE_LOOP_SIDES_H
#define QOR_TEST_FACE_LOOP_SIDES_H

#include <algorithm>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "INode.h"

namespace qorhost {

inline std::vector<std::vector<INode*>> faceLoopSides(IMeshFace* face)
{
    std::vector<std::vector<INode*>> sides;
    IMeshLoop* loops[4] = {};
    if (face->queryNumLoops() != 1 || face->getLoops(loops) != 1)
        return sides;
    const int n = loops[0]->queryNumEdges();
    std::vector<IMeshEdge*> edges(static_cast<std::size_t>(n));
    std::vector<int> senses(static_cast<std::size_t>(n));
    loops[0]->getEdgesAndSenses(edges.data(), senses.data());
    for (int k = 0; k < n; ++k) {
        std::vector<INode*> chain(static_cast<std::size_t>(edges[k]->queryNumChainNodes()));
        chain.resize(static_cast<std::size_t>(edges[k]->getNodes(chain.data())));
        if (senses[k] < 0)
            std::reverse(chain.begin(), chain.end());
        sides.push_back(chain);
    }
    return sides;
}

}  // namespace qorhost

#endif
