/*
 * Turns plain arrays into facet line records and derives node loops from lines stored on a face.
 * buildFacetLine() copies its input and touches no face; createFacetLineLoop() reads a stored line
 * and adds a new loop record to the same face. The lookup pair fetches the workspace once and
 * reuses it for many ids, so initWorkspaceNodeLookup() has to run before workspaceNodeLookup().
 */
#include "qorFacetLines.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "CFeWorkSpace.h"
#include "IMeshFace.h"
#include "INode.h"

CFacetLine buildFacetLine(int id, int count, const int* nodeIds, const double* points)
{
    // Tested before the cast, which would turn -1 into a huge size.
    if (count < 0)
        throw std::length_error("buildFacetLine: negative node count");
    const size_t n = static_cast<size_t>(count);
    CFacetLine line;
    line.id = id;
    line.nodeIds.assign(nodeIds, nodeIds + n);
    line.points.assign(points, points + 3 * n);
    line.spacings.assign(n, 0.0);
    if (n < 2)
        return line;
    auto segment = [&line](size_t k) {
        const double* a = &line.points[3 * k];
        const double* b = &line.points[3 * (k + 1)];
        return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                         (b[2] - a[2]) * (b[2] - a[2]));
    };
    // Two nodes have no inner node whose spacing the ends could copy, so they are handled apart.
    if (n == 2) {
        line.spacings[0] = line.spacings[1] = segment(0);
        return line;
    }
    // Segments of 2, 4 and 6 give inner spacings 3 and 5, and with the ends 3, 3, 5, 5.
    double before = segment(0);
    for (size_t k = 1; k + 1 < n; ++k) {
        const double after = segment(k);
        line.spacings[k] = 0.5 * (before + after);
        before = after;
    }
    line.spacings[0] = line.spacings[1];
    line.spacings[n - 1] = line.spacings[n - 2];
    return line;
}

const CFacetLineLoop* createFacetLineLoop(IMeshFace* face, int facetLineId)
{
    if (face == nullptr || !CFeWorkSpace::hasInstance() || face->queryNumFaceLines() <= 0)
        return nullptr;
    const CFacetLine* line = face->findFaceLine(facetLineId);
    if (line == nullptr || line->nodeIds.empty())
        return nullptr;

    std::vector<INode*> nodes;
    face->lookupNodes(nodes, line->nodeIds);
    const size_t n = nodes.size();
    CFacetLineLoop loop;
    loop.facetLineIds.push_back(facetLineId);
    loop.nodeLabels.reserve(n > 1 ? 2 * n - 2 : n);
    // Forward along the line, then back without repeating its two ends.
    auto label = [](INode* node) { return node ? node->queryLabel() : 0; };
    for (size_t k = 0; k < n; ++k)
        loop.nodeLabels.push_back(label(nodes[k]));
    // For n = 4 this adds nodes 2 and 1 after 0, 1, 2, 3: six labels, as reserved. With one or two
    // nodes it adds none.
    for (size_t k = n - 1; k-- > 1;)
        loop.nodeLabels.push_back(label(nodes[k]));
    loop.id = face->queryNextFacetLoopId();
    face->addFaceLineRecord(loop);
    // Answers the face's own record, since the local loop ends with this call.
    return face->findFaceLineRecord(loop.id);
}

void initWorkspaceNodeLookup(WorkspaceNodeLookup& lookup)
{
    // Asking does not create a workspace.
    lookup.workspace = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
}

INode* workspaceNodeLookup(const WorkspaceNodeLookup& lookup, int nodeId)
{
    return lookup.workspace ? lookup.workspace->findNode(nodeId) : nullptr;
}
