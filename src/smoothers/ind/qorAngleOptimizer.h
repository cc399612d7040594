// Angle-gradient optimiser: a post-process step for linear triangle and
// quadrilateral shell meshes that opens corner angles below the minimum-angle
// limits by moving one node at a time a few short steps along the gradient of
// a corner angle, keeping a move only when every element around the node
// still meets the quality limits.
#ifndef QOR_ANGLE_OPTIMIZER_H
#define QOR_ANGLE_OPTIMIZER_H

#include <array>
#include <map>
#include <vector>

#include "qorIdTables.h"

class IElement;

// Quality limits of the optimiser (angles in degrees), in this order.
struct AngleQualityLimits {
    double maxQuadAngle = 0.0;
    double minQuadAngle = 0.0;
    double maxTriangleAngle = 0.0;
    double minTriangleAngle = 0.0;
    double warpLimit = 0.0;
    double jacobianRatioLimit = 0.0;
};

// Element id -> unit normal taken before a move.
using qorNormalTable = std::map<int, std::array<double, 3>>;

// Runs the optimiser over `elements` (null entries and elements that are not
// triangles or quadrilaterals are skipped).  Answers the status of the last
// local element size query of the run (1 when that node had no owning mesh
// geometry), 0 when there was none or it succeeded.
int angleOptimizer(const std::vector<IElement*>& elements, const AngleQualityLimits& limits);

// One attempt to open a failing corner of `element` by moving `node` (the
// middle of the corner triple previous, node, next) along the gradient of
// its corner angle: opening it when `moveFailingCorner`, closing it to give
// room otherwise.  True when a trial position was accepted and applied to
// the node and to `coordinates`.
bool optimizeNodeByAngleGradient(IElement* element, int failingCount, int previousNode, int node, int nextNode,
                                 bool moveFailingCorner, const AngleQualityLimits& limits, double minLength,
                                 double step, qorCoordinateTable& coordinates, const qorIdSetTable& nodeElements,
                                 const qorIdSetTable& nodeNeighbours, const qorElementNodeTable& elementNodes);

// Sets `rejected` when the trial position of `node` in `working` breaks a
// limit for any element around it.  Answers the status of the last quality
// routine called (1: it could not evaluate the element).
int isAngleMoveAcceptable(int node, double minLength, const qorIdSet& elements, const qorIdSet& neighbours,
                          const qorElementNodeTable& elementNodes, const qorCoordinateTable& working,
                          const qorNormalTable& referenceNormals, const AngleQualityLimits& limits,
                          bool* rejected);

#endif
