// The dependent-face (master/target) mesher singleton.
#ifndef QOR_QOR_SURFACE_DEPENDENCY_MESHER_H
#define QOR_QOR_SURFACE_DEPENDENCY_MESHER_H

#include <vector>

#include "qorNodeMap.h"

class IMeshEdge;
class IMeshFace;
class INode;
struct QOR_TzFaceDependency;

class qorSurfaceDependencyMesher {
public:
    static qorSurfaceDependencyMesher* getInstance();
    static void releaseInstance();
    static void setDependencyObject(QOR_TzFaceDependency* dependency);
    // True while a source/target dependency record is set.
    bool hasDependencyObject();
    // The target edge of a master edge under the current record; reversed
    // (when asked) tells whether the two run against each other.
    IMeshEdge* queryTargetEdge(IMeshEdge* masterEdge, bool* reversed);
    // The mesh faces the current record names as master and target (null
    // without a record).
    IMeshFace* queryMasterFace();
    IMeshFace* queryTargetFace();
    // The target node a master node is mapped to, or null.
    INode* getTargetNode(INode* masterNode);
    // The mark of a target node: 1 held during target smoothing, 0 none.
    int queryNodeMark(INode* node);
    // Warns about cyclic (edge both master and target) and one-to-many
    // target-edge definitions among the faces' records; true when none.
    bool checkFaceDependencies(const std::vector<IMeshFace*>& faces);
    // Builds the current record's target mesh through source/target maps.
    int buildSourceTargetMaps();
    // Copies the master mesh of the current record onto its target face.
    int DuplicateMasterMeshOntoTargetFace();
};

// The first pair of the map (in key order) whose master node lies on a
// vertex and whose target node is another node: their coordinates.  0 when
// found, 1 when not.
int findTransformAnchorPair(const NodeToNodeMap& map, double* masterPoint, double* targetPoint);

// The current pair's affine transformation: the matrix (nine entries, row
// by row) and the translation; answers the number of points it was fitted
// to.
int queryDependencyAffineTransformation(qorSurfaceDependencyMesher* mesher, double* matrix, double* translation);
// The current pair's mean squared error and largest distance; answers the
// number of points as above.
int queryDependencyAffineTransformationErrors(qorSurfaceDependencyMesher* mesher, double& meanSquaredError,
                                              double& largestDistance);

#endif
