// Element connectivity of a face as plain integer arrays.
#include <algorithm>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"

// Flattens a face's elements into arrays the caller has sized: ids[i] and nodeCounts[i] describe
// element i, and its node ids start at nodeIds[8 * i]. Returns the number of elements described.
int CUtilMeshFace::getElementConnectivity(IMeshFace* face, int* ids, int* nodeCounts, int* nodeIds)
{
    const int count = face->queryNumElements();
    if (count <= 0)
        return 0;
    std::vector<IElement*> elements(static_cast<size_t>(count), nullptr);
    const int got = std::clamp(face->getElements(elements.data()), 0, count);
    for (int i = 0; i < got; ++i) {
        const IElement* element = elements[static_cast<size_t>(i)];
        const int numNodes = element->queryNumNodes();
        ids[i] = element->queryId();
        nodeCounts[i] = numNodes;
        if (numNodes <= 0)
            continue;
        // The node list read in place (it is what queryNodes copies).
        const ElementNodeList& nodes = element->queryNodeVector();
        int* row = nodeIds + 8 * static_cast<size_t>(i);
        // nodeCounts keeps the full number, so a 10-node element reports 10 while its row holds 8
        // ids. Unfilled places in a row are left as the caller had them.
        const int kept = std::min({numNodes, 8, static_cast<int>(nodes.size())});
        for (int k = 0; k < kept; ++k)
            row[k] = nodes[static_cast<size_t>(k)] != nullptr ? nodes[static_cast<size_t>(k)]->queryId() : 0;
    }
    return got;
}
