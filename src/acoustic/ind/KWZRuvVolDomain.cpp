// Domains of the shell volumizer: construction of the incidence tables.
#include "KWZRuvVolDomain.h"

int KWZRuvVolDomain::sideElementCounter = 0;

KWZRuvVolDomain::KWZRuvVolDomain(KWZElementList&& elementList, KWZEdgeHashSet&& nonManifoldEdgeSet)
    : elements(std::move(elementList)), nonManifoldEdges(std::move(nonManifoldEdgeSet))
{
    // Moving from a container leaves it valid but not necessarily empty, so the clears are what
    // guarantee the caller gets both back empty.
    elementList.clear();
    nonManifoldEdgeSet.clear();
    for (const KWZElementPtr& element : elements) {
        for (const KWZNodePtr& node : element->nodes) {
            nodes.insert(node);
            nodeElements[node].insert(element);
        }
        // An edge shared by two elements is visited twice: the edge sets keep it once, while its
        // edgeElements entry gathers both elements.
        for (const KWZEdgePtr& edge : element->edges) {
            edges.insert(edge);
            edgeElements[edge].insert(element);
            nodeEdges[edge->First()].insert(edge);
            nodeEdges[edge->Second()].insert(edge);
        }
    }
}
