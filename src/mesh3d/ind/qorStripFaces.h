// Narrow strip faces for quad meshing: a face that runs as a long narrow
// strip along free edges is marked before the faces are meshed, and later
// (inside the free-map mesher's pass over special faces) given its ends,
// long sides, end intervals, row count and band width, and the end edges of
// strips without sides are seeded so that the rows run on across faces.
#ifndef QOR_STRIP_FACES_H
#define QOR_STRIP_FACES_H

class IMeshFace;

namespace qorSurfaceMesherAdaptor {

// Marks the qualifying faces as strip faces and the free edges of each
// one's longest loop as strip edges.  1 without a tool factory, for fewer
// than two faces, or when a marked face has no longest loop with free edges
// (the pass ends there; faces marked before stay marked, as does a failure
// inside); 0 outside meshing mode 3 and otherwise.
int markStripFaces(int count, IMeshFace** faces);
// Whether the face is a narrow strip along free edges (meshing mode 3, or
// no tool factory); false on a failure inside.
bool qualifiesAsStripFace(IMeshFace* face);

// Ends, long sides, clans, end intervals, rows and end-edge seeding of the
// strip faces of the list; the seeding result of the last face (0 for fewer
// than two faces).
int prepareStripFaces(int count, IMeshFace** faces);
// The per-face steps of prepareStripFaces, in that order.
// Ends (end mark) and long sides (side mark) of a four-sided strip face.
int assignStripSides(IMeshFace* face);
// At least three intervals on the ends of a strip face with sides: 1 when
// no end is marked, else 0.
int ensureStripEndIntervals(IMeshFace* face);
// The strip record (rows and band width) of a strip face long enough for
// one: 0 without a record, else the width measurement's code.
int recordStripRows(IMeshFace* face);
// Soft points on the end edges of a strip face without sides, one per row
// of the strip faces beyond them: the outcome of the last corner handled.
int seedStripEndEdges(IMeshFace* face);

}  // namespace qorSurfaceMesherAdaptor

#endif
