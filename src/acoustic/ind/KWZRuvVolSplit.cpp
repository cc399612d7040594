// Split of the volumizer mesh into consistently oriented domains.
#include "KWZRuvVolMesh.h"

#include "qorReportChannels.h"

#include <cstddef>
#include <cstdio>
#include <iterator>

void KWZRuvVolMesh::SetThickness(double value) { thickness = value; }

void KWZRuvVolMesh::SplitMeshInDomains(KWZRuvVolProgressReporter* reporter)
{
    char acLine[128];
    for (const KWZElementPtr& element : elements)
        element->visited = 0;

    int domainCounter = 1;
    for (const KWZElementPtr& seed : elements) {
        if (seed->visited)
            continue;
        // Breadth-first over manifold edges; the list grows while it is walked.
        KWZElementList domainElements;
        domainElements.push_back(seed);
        seed->visited = 1;
        for (std::size_t i = 0; i < domainElements.size(); ++i) {
            const KWZElementPtr current = domainElements[i];
            for (const KWZEdgePtr& edge : current->edges) {
                const auto found = edgeElements.find(edge);
                if (found == edgeElements.end() || found->second.size() != 2)
                    continue;
                const KWZElementPtr& first = *found->second.begin();
                const KWZElementPtr& neighbour = first == current ? *std::next(found->second.begin()) : first;
                if (neighbour->visited)
                    continue;
                if (!HaveOppositeEdgeDirections(edge, current, neighbour))
                    neighbour->ReverseNodes();
                domainElements.push_back(neighbour);
                neighbour->visited = 1;
            }
        }
        if (reporter) {
            std::snprintf(acLine, sizeof acLine, "    Domain %i contains %zd elements\n", domainCounter,
                          static_cast<std::ptrdiff_t>(domainElements.size()));
            qorLogWrite(1, acLine);
        }
        KWZEdgeHashSet nonManifoldEdgeSet(nonManifoldEdges.begin(), nonManifoldEdges.end());
        domains.push_back(KWZCftMake<KWZRuvVolDomain>(std::move(domainElements), std::move(nonManifoldEdgeSet)));
        ++domainCounter;
    }
    if (reporter) {
        std::snprintf(acLine, sizeof acLine, "    Created %i domains\n", static_cast<int>(domains.size()));
        qorLogWrite(1, acLine);
    }
}

namespace {

// The last position of the node in the element's node list, -1 when absent.
int kwzLastNodePosition(const KWZNIB3DElement& element, const KWZNodePtr& node)
{
    int position = -1;
    for (int i = 0; i < static_cast<int>(element.nodes.size()); ++i)
        if (element.nodes[i] == node)
            position = i;
    return position;
}

// Whether the element runs through the edge from its first to its second node.
bool kwzRunsForward(const KWZNIB3DElement& element, const KWZNIB3DEdge& edge)
{
    const int p = kwzLastNodePosition(element, edge.First());
    const int q = kwzLastNodePosition(element, edge.Second());
    const bool adjacent = p - q <= 1 && q - p <= 1;
    // Adjacent positions step forward from p to q; otherwise the step runs
    // from the last position back to the first.
    return adjacent ? p < q : p >= q;
}

}  // namespace

bool KWZRuvVolMesh::HaveOppositeEdgeDirections(const KWZEdgePtr& edge, const KWZElementPtr& a,
                                               const KWZElementPtr& b)
{
    return kwzRunsForward(*a, *edge) != kwzRunsForward(*b, *edge);
}
