// Seams: after a row, narrow spikes of the next loop are closed by merging
// the spike node's two neighbours at their midpoint, then the node and
// element lists are rebuilt with dense numbering.
#ifndef QOR_PASS_SEAMS_H
#define QOR_PASS_SEAMS_H

#include <cstdint>
#include <vector>

#include "CPassContourloop.h"
#include "Mesh2DRecords.h"
#include "NodeMap2D.h"

// Closes spikes of the loop one at a time.  1 when at least one seam was
// closed (and the run did not end with status 2), else 0; status receives 0
// (no further spike), 1 (a merge was rejected), 2 (single element or missing
// node or element) or a map code from loading.
int seamNarrowLoopAngles(std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements,
                         CPassContourloop* loop, int* status);
// Numbers the elements 1..n in list order, lists each element on its nodes
// and enters it in the element map; the first failing map code, else 0.
int loadElementsIntoMaps(std::vector<MeshElement2D>& elements, NodeMap2D* nodeMap, ElementMap2D* elementMap);
// Whether the loop node at position is a spike to be seamed.
bool isSeamCandidate(const CPassContourloop* loop, const NodeMap2D* nodeMap, int position);
// Merges removed into kept at their midpoint: 0 merged, 1 rejected, 2 single
// element or missing node or element.
int mergeSeamNodes(int kept, int removed, ElementMap2D* elementMap, NodeMap2D* nodeMap);
// Replaces removed by kept in the element: 0, 1 when the element holds
// removed twice or already holds kept, or a map code.
int replaceElementNode(int kept, int removed, int elementId, NodeMap2D* nodeMap, ElementMap2D* elementMap);
// Drops the spike node and the removed node (ids) from the loop.
void removeSeamedLoopNodes(CPassContourloop* loop, int spikeNode, int removedNode);
// Walks the node map in id order renumbering nodes past the first
// firstNewOrdinal to firstLoopId - firstNewOrdinal - 1 + ordinal (elements
// and loop follow) and appends each node record to the list; 0 or a code.
int renumberNodesFromMap(NodeMap2D* nodeMap, ElementMap2D* elementMap, CPassContourloop* loop, int firstNewOrdinal,
                         int firstLoopId, std::vector<MeshNode2D>& nodes);
// Empties the lists and refills them from the maps (renumbered), the loop
// taking its nodes' positions; element marks 0.  0 or a code.
int rebuildMeshFromMaps(NodeMap2D* nodeMap, ElementMap2D* elementMap, CPassContourloop* loop, int firstNewOrdinal,
                        int firstLoopId, std::vector<MeshNode2D>& nodes, std::vector<MeshElement2D>& elements);

#endif
