// Face and geometry values the free mesher reads for which the mesh face and
// the host interface have no question yet: each answers what a face without
// that host data has, so that the meshers take their plain road.
#ifndef QOR_SURFACE_FREE_MESHER_FACE_VALUES_H
#define QOR_SURFACE_FREE_MESHER_FACE_VALUES_H

#include "IFace.h"
#include "IMeshFace.h"

class IMeshLoop;

namespace qorFreeMesherFaceValues {

// The host surface class of a geometry face, read from its surface type
// (4: known through its facets only).
inline int querySurfaceClass(IFace* geometry) { return geometry != nullptr ? geometry->querySurfaceType() : 0; }

// No host aspect-ratio limit (0: none).
inline double queryHostAspectRatioLimit(IMeshFace*) { return 0.0; }

// Free-map status: unset (-1); nothing is stored.
inline int queryFreeMapStatus(IMeshFace*) { return -1; }
inline void setFreeMapStatus(IMeshFace*, int) {}

// Loop flags handed to the planar generator: no size cap, no inner-loop
// mark; the face's outer-loop flag is off; the strip mark is the face's.
inline int querySizeCapFlag(IMeshLoop*) { return 0; }
inline int queryInnerFlag(IMeshLoop*) { return 0; }
inline int queryOuterLoopFlag(IMeshFace*) { return 0; }
inline bool isStripFace(IMeshFace* face) { return face->isStripFace(); }

// The mark of a two-loop face whose second loop is made of free edges: set
// by the multiblock preparation, which no pass runs yet (no face has it).
inline bool hasFreeEdgeLoop(IMeshFace*) { return false; }

}  // namespace qorFreeMesherFaceValues

#endif
