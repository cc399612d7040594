// Clean-up passes over a face's split edges (its list of straight virtual
// edges that cut it into blocks): edges meeting at sharp angles, crossing
// edges and edges meeting the boundary too flat leave the list; the edge
// objects stay.  Of two conflicting edges the one further from right
// angles at its own ends goes.  The face keeps the edges taken off its list
// alive until it goes (qorRetireVirtualEdge).
#ifndef QOR_SPLIT_EDGE_CLEANUP_H
#define QOR_SPLIT_EDGE_CLEANUP_H

class IMeshEdge;
class IMeshFace;

// Faces that are not cylindrical: of two split edges meeting at a boundary
// vertex under less than 30 degrees (folded), one goes.  A second such pair
// ends the pass with 1 (the removal made stays).  0 otherwise.
int removeSharpSplitEdgePairs(IMeshFace* face);
// Faces that are not cylindrical: of two split edges crossing in the
// parameter plane one goes; with removeAdjacent, of two edges sharing a
// vertex the later goes.  0; 1 without a triangle map or on failure.
int removeCrossingSplitEdges(IMeshFace* face, bool removeAdjacent);
// Cylindrical faces only: a split edge between two virtual vertices that
// leaves the boundary under less than 30 degrees at either end goes.  The
// status of the last parameter-plane mapping (0 normally); 1 without a
// triangle map or on failure.
int removeSplitEdgesAtSharpBoundaryAngles(IMeshFace* face);

// The same passes with any escaping exception turned into a result (an
// int thrown gives that int, anything else 1).
int removeSharpSplitEdgePairsGuarded(IMeshFace* face);
int removeCrossingSplitEdgesGuarded(IMeshFace* face, bool removeAdjacent);
int removeSplitEdgesAtSharpBoundaryAnglesGuarded(IMeshFace* face);

// Mean deviation from a right angle of the corner angles the split edge
// makes with its neighbours on the face at both ends; -1 when it makes none.
double splitEdgeMeanDeviation(IMeshFace* face, IMeshEdge* edge);

#endif
