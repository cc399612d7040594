// Surface-mesh post-processing passes of quad-dominant shell meshes:
// merging pairs of triangles into quadrilaterals, skew and distortion
// smoothing of the faces' nodes, and moving the diagonal between a triangle
// with a too small corner angle and a neighbouring quadrilateral, with the
// small size and scoring helpers of that swap.
#ifndef QOR_3D_MESH_POST_PROCESS_TRI_QUAD_H
#define QOR_3D_MESH_POST_PROCESS_TRI_QUAD_H

#include <vector>

#include "qorElementIdSets.h"
#include "qorIdTables.h"
#include "qorWarpSmoothing.h"

class IMeshFace;
class INode;

namespace qor3dMeshPostProcess {

// Merges pairs of adjacent linear triangles of each face (frozen faces
// skipped) into one quadrilateral when the quadrilateral's corner angles
// lie strictly inside the quad angle limits and, with warpTest, its warp is
// below the warp limit; better-shaped triangles choose first.  Answers 0
// when a gate closes or the database holds no element, 1 outside meshing
// modes 3, 9 and 10 or after a failure, otherwise the status of the last
// sub-step.
int combineTrisToQuads(int count, IMeshFace** faces, bool warpTest);

// Runs the skew (skewMode) or distortion smoother once over the nodes and
// elements of the faces (frozen faces skipped) and writes the moved
// coordinates back.  Answers 0 when a gate closes, 1 outside meshing modes
// 3, 9 and 10 or when the smoother or the record building fails, otherwise
// the smoother's result.
int skewDistortionSmoothFaces(int count, IMeshFace** faces, double angleLimit, bool skewMode);
// The smoother's records of the faces (frozen faces skipped): one per
// distinct node in id order (kind 0 free, 7 on an edge or vertex, 10 on a
// free element edge, 11 brought first by a face of mesher 4, 12 not
// movable; later tests win), `nodes` in the same order, and one per
// distinct element in id order; `size` receives 0.2 times the mean element
// size of the faces (0 without faces).
void collectSkewSmoothRecords(int count, IMeshFace** faces, std::vector<SmoothNodeRecord>& nodeRecords,
                              std::vector<SmoothElementRecord>& elementRecords, std::vector<INode*>& nodes,
                              double* size);

// Replaces a triangle whose smallest corner angle is below the minimum
// triangle angle and a neighbouring quadrilateral of the same face by the
// best other split of the pentagon they form, when that split meets every
// angle limit (and, by the flags, the warp limit and the element size
// limits).  Answers 0 when a gate closes or the database holds no element,
// 1 outside meshing modes 3, 9 and 10 or after a failure, otherwise the
// status of the last sub-step.
int edgeSwapToFixMinTriAngle(int count, IMeshFace** faces, bool warpTest, bool smallElementTest,
                             bool largeElementTest);

// Size tests of a candidate polygon given as `count` (3 or 4) corner points,
// three doubles each.  Below the target minimum element length: the quad
// meshing target length (or the face target size when that is below 2^-23)
// is at least the host's selected length measure, or, with the default
// measure, at least one side's length; false when no target is set.
bool isBelowTargetMinElementLength(const double* corners, int count);
// Some side at least as long as the maximum element size option; false when
// the option is below 2^-23.
bool exceedsMaxElementSize(const double* corners, int count);

// Mean of |angle - (n - 2) * 180 / n| over the n corner angles (degrees);
// answers 0.
int meanAngleDeviation(int n, const double* angles, double* out);

// The neighbourhood of the nodes that the node normals need: each node's
// coordinates and elements, and each such element's corner node ids with
// their coordinates.  Answers 0.
int gatherRegionAdjacency(const NodeIdSet& nodes, qorCoordinateTable& coordinates, qorIdSetTable& nodeElements,
                          qorElementNodeTable& elementNodes);

// One candidate split of a triangle-quad pair: its score (lower is better)
// and the split triangle's three node ids, the split quad's four node ids
// and the id of the quad being replaced.  Ordered by score, then by the id
// list.
struct TriQuadCandidate {
    double score = 0.0;
    std::vector<int> ids;

    bool operator<(const TriQuadCandidate& other) const
    {
        if (score != other.score)
            return score < other.score;
        return ids < other.ids;
    }
};

}  // namespace qor3dMeshPostProcess

#endif
