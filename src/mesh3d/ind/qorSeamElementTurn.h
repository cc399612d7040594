// The turn of a face's elements in its parameter plane when the face's loop
// runs over its seam: each element's corners are taken on one side of the
// seam (a seam node or its clone, whichever lies nearer the element's other
// corners), so that an element across the seam is judged as it lies.
#ifndef QOR_SEAM_ELEMENT_TURN_H
#define QOR_SEAM_ELEMENT_TURN_H

#include <cstddef>
#include <vector>

class IElement;
class IMeshFace;

namespace qorSeamElementTurn {

// True when some loop of the face uses an edge twice.
bool hasSeamLoop(IMeshFace* face);

// Positions (into `elements`) of the first-order triangles and
// quadrilaterals that are flat or turned against the face's other elements
// in (u, v); elements of other kinds and null entries are passed over.
// False when some corner has no (u, v): nothing was judged.
bool findTurnedElements(IMeshFace* face, const std::vector<IElement*>& elements, std::vector<size_t>& turned);

}  // namespace qorSeamElementTurn

#endif
