// Face utilities of the adaptive remeshers.
#include <map>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"

// Two independent passes over a caller's face list: one marks the nodes of edges that the listed
// faces have in common, the other raises leftover lower-order elements on second-order faces. Null
// entries are skipped, and the node marks are left set for the caller.
void CUtilMeshFace::flagSharedFaceNodes(int count, IMeshFace* const* faces)
{
    if (faces == nullptr || count <= 0)
        return;
    // Uses of each edge among the listed faces.
    std::map<IMeshEdge*, int> uses;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < count; ++i) {
        if (faces[i] == nullptr)
            continue;
        faces[i]->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            if (edge != nullptr)
                ++uses[edge];
    }
    std::vector<INode*> nodes;
    for (const auto& [edge, n] : uses) {
        // A count of 2 means two listed faces meet at the edge, but a face listed twice also
        // brings all its edges to 2.
        if (n < 2)
            continue;
        nodes.assign(static_cast<size_t>(edge->queryNumNodes()), nullptr);
        nodes.resize(static_cast<size_t>(edge->getNodes(nodes.data())));
        for (INode* node : nodes)
            if (node != nullptr)
                node->markNode();
    }
}

void CUtilMeshFace::restoreElementMidNodes(int count, IMeshFace* const* faces)
{
    if (faces == nullptr || count <= 0)
        return;
    std::vector<IElement*> elements;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->queryElementOrder() != 2)
            continue;
        face->getElementVector(elements);
        for (IElement* element : elements)
            if (element != nullptr && element->queryOrder() != 2)
                element->raiseOrderFromMidNodes();
    }
}
