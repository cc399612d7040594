// Debug display of meshes: gathers a mesh entity's nodes and elements and
// hands them to the drawing wrappers of the host's debug interface.
#ifndef QOR_DEBUG_DISPLAY_H
#define QOR_DEBUG_DISPLAY_H

#include "MedialRecords.h"

class IMeshFace;

// Shows the mesh of the face's base face in model space (kind 1, the base
// face's host id), after a reset of the display: its nodes with their model
// coordinates and its elements, rows of eight node ids (an element with
// more nodes shows its first eight).  Draws only with a debug interface, a
// face and a non-zero debug level, and when the base face has nodes and
// elements; answers the host's answer, 0 when nothing was drawn.
int qorDebugShowFaceMesh3D(IMeshFace* face);

// Node displays of faces and node-loop family meshes.
class IMeshNodeLoopFamily;

// Shows the face's nodes in its parameter plane under the face's host id.
// Answers 1 without drawing as soon as a node has no parameter-plane
// position; otherwise the host's answer, 0 when nothing was drawn (no debug
// interface, face, nodes or debug level).
int qorDebugShowFaceNodes2D(IMeshFace* face);
// Shows the base face's nodes in model space under the base face's host id,
// only at a non-zero debug level; the host's answer, 0 when nothing was drawn.
int qorDebugShowFaceNodes3D(IMeshFace* face);
// Shows the family's mesh in model space (kind 6, the family's id) after a
// reset of the display.  Rows of the connectivity hold eight node ids, so an
// element with more nodes shows only its first eight.  The host's answer, 0
// when nothing was drawn (no debug interface, family, nodes, elements or
// debug level).
int qorDebugShowNodeLoopMesh(IMeshNodeLoopFamily* family);

// Triangle map displays.  Node labels are index + 1, element labels 1 to the
// triangle count; nothing is drawn (answer 0) when the map has no nodes or
// no triangles, or lacks the coordinates asked for.
class ITriangleMap;

// The map in its parameter plane (kind 1, the given entity id), only with a
// debug interface and a non-zero debug level.
int qorDebugShowElements(int entityId, ITriangleMap* map);
// The map in model space, under the same condition.
int qorDebugShowElements3D(int entityId, ITriangleMap* map);
// The map in model space whenever a debug interface exists, with node labels
// from nextLabel on (node index i gets nextLabel + i); afterwards nextLabel
// has grown by the node count, unless nothing was drawn.
int qorDebugShowElements3DNumbered(int entityId, int& nextLabel, ITriangleMap* map);

// Medial curves: each record's points get the next labels after label,
// continuing across records.  Kind 2 draws the plane points of each record
// as a polyline (only at a non-zero debug level), kind 3 its model points
// (whenever a debug interface exists); a record without the points asked
// for takes its labels and is not drawn.  Afterwards label holds the last
// label used.
void qorDebugShowMedialCurves(int kind, int& label, const MedialEdgeList& records);

#endif
