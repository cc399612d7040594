// Cut passes of the multiblock decomposition for faces that wrap around an
// axis: faces on cylinders are cut into strips parallel to their seam, and
// faces whose facets fit a cylinder into strips parallel to the fitted
// axis.  The cuts' crossings with the boundary become split vertices paired
// across each cut; later passes join them by split edges.
#ifndef QOR_CYLINDER_CUTS_H
#define QOR_CYLINDER_CUTS_H

#include <set>
#include <vector>

class IMeshFace;

// Faces on cylinders whose seam has two well aligned images are cut into
// estimateStripCount strips parallel to the seam.  Faces with a host
// element count or size stay uncut.  0; 1 when a face's cuts cannot be
// built (a strip estimate of 0 included) or split, or on an error: the
// faces after it are not visited.
int cutPeriodicFacesAtSeam(int faceCount, IMeshFace** faces);

// Strips across a face on a cylinder: the host count when given, else the
// outer loop's length less its matched edges in element sizes (halved above
// 50, and halved for faces with holes); 0 when below 2 or not cylindrical.
int estimateStripCount(IMeshFace* face);

// Orders faces by id, so that sets of faces are walked the same way in
// every run.
struct FaceById {
    bool operator()(IMeshFace* a, IMeshFace* b) const;
};
using FaceSet = std::set<IMeshFace*, FaceById>;

// Analytic-cylinder faces are ranked (soft-point coverage of the outer
// boundary and area), the first that can be cut is cut, and the cut spreads
// to its marked neighbours in ascending id before the rest is ranked again.
// A face whose cut fails loses its mark.  0; 1 on an error.
int cutAnalyticCylinderFaces(int faceCount, IMeshFace** faces);

// Sorts the candidates by descending score (weights[0] times the share of
// the outer boundary on edges with soft points, plus weights[1] times the
// relative area, over 3) and drops those in the done set; a face whose
// share exceeds one half joins the done set.  0; 1 on an error.
int rankAnalyticCylinderFaces(std::vector<IMeshFace*>& candidates, const double weights[2], FaceSet& done);

// The marked neighbours of the face not yet done join the front.
void collectAnalyticCylinderNeighbours(IMeshFace* face, const FaceSet& done, FaceSet& front);

// Cuts one marked face parallel to its fitted axis.  0 when cut; 1
// otherwise.  Every attempt that gets past the mark test joins the done set.
int cutAnalyticCylinderFace(IMeshFace* face, FaceSet& done);

#endif
