// The planar meshers' node and element records under the names the cleaner,
// the smoothing step and the edge multimap use.  They are the records of
// Mesh2DRecords.h: the same fields in the same places.  In the node record
// the word after (u, v) holds the third coordinate w, the next 8 bytes (the
// size slot) the geometry reference the node lies on, the two aux words a
// further 8-byte field and flags the pin (1 fixes the node whatever its tag).
#ifndef QOR_PLANAR_RECORDS_H
#define QOR_PLANAR_RECORDS_H

#include "Mesh2DRecords.h"

using planarNodeRecord = Mesh2DNode;
using planarElementRecord = Mesh2DElement;

#endif
