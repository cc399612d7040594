// Topology of a background triangulation given as plain arrays: the
// triangles of every node, the unique edges (boundary edges first, lower
// node index first) with their triangles and opposite corners, triangle
// neighbours and node neighbour lists.  Nodes and triangles are 0-based;
// -99 marks a missing triangle and an interior node.
#ifndef QOR_TRIANGLE_TOPOLOGY_H
#define QOR_TRIANGLE_TOPOLOGY_H

#include <map>
#include <vector>

// Empties n lists.
void clearAdjacencyLists(int& n, std::vector<int>* lists);

// Appends each triangle's index to the lists of its three nodes, in triangle
// order (nPoin lists).  0, or 1 when a triangle names a node outside
// 0 .. nPoin - 1 or an array is missing (the lists are then partial).
int buildNodeTriangleLists(int& nElem, int& nPoin, const int* triangles, std::vector<int>* lists);

// The same lists in one array: the triangles of node i are items[offsets[i]]
// .. items[offsets[i + 1] - 1], in triangle order (nPoin + 1 offsets).  0, or
// 1 as buildNodeTriangleLists (the arrays then say nothing); the abort is
// polled once per triangle as there.
int buildNodeTriangleOffsets(int nElem, int nPoin, const int* triangles, std::vector<int>& offsets,
                             std::vector<int>& items);

// The unique edges of the triangles (nodesPerElement entries per triangle,
// the first three used) from their node-triangle lists.  Edge k of a triangle
// joins its corners k + 1 and k + 2 and lies opposite corner k.  Boundary
// edges (one triangle) come first; each boundary node is listed once, in the
// order met, with its position in bdryPosition (or else bdryMap; -99 for
// interior nodes in bdryPosition).  Of an edge's two triangles the first is
// the one whose corners k + 1 -> k + 2 run from the lower to the higher node.
// Work arrays hold 3 x nElem pairs.  0; the number of triangles on an edge
// that has more than two (after printing three lines to standard output);
// 1 when the lists are inconsistent with the triangles.
int extractTriangleEdges(int& nPoin, int& nElem, int nodesPerElement, int& nEdge, int& nBdryEdge, int& nBdryPts,
                         const int* triangles, const std::vector<int>* nodeTriangles, std::map<int, int>* bdryMap,
                         int* bdryPosition, int* bdryNodes, int* edgeNodes, int* edgeTriangles, int* edgeLocal);
// The same from the lists buildNodeTriangleOffsets made of these triangles
// (nodesPerElement 3 or less: the rows it read).
int extractTriangleEdges(int& nPoin, int& nElem, int nodesPerElement, int& nEdge, int& nBdryEdge, int& nBdryPts,
                         const int* triangles, const int* nodeTriangleOffsets, const int* nodeTriangles,
                         std::map<int, int>* bdryMap, int* bdryPosition, int* bdryNodes, int* edgeNodes,
                         int* edgeTriangles, int* edgeLocal);

// For every edge writes each side's triangle into the other side's entry at
// its opposite corner; -99 across boundary edges.  0.
int buildTriangleNeighbours(int& nElem, int& nBdryEdge, int& nEdge, const int* edgeTriangles, const int* edgeLocal,
                            int* neighbours);

// For each edge (a, b) appends b to the list of a and a to the list of b.
// 1 when no edge pairs are given, else 0.  The list form needs one list per
// node; the indirect form grows the lists to hold every node named.
int buildNodeNeighbourLists(int& nEdge, const int* edges, std::vector<int>* lists);
int buildNodeNeighbourListsIndirect(int& nEdge, const int* edges, std::vector<std::vector<int>>& lists);

#endif
