// The small quality passes of the surface-mesh post-processing chain: node
// movement states, quad splitting, angle optimisation, element-length fixes
// and warp correction over the meshes of a face list.  Each pass works on
// linear meshes only, hands the work to a kernel and writes the kernel's node
// positions back into the mesh database.  Faces with a frozen mesh are
// skipped (splitBadQuadsOfFaces visits all faces).
#ifndef QOR_3D_MESH_POST_PROCESS_QUALITY_H
#define QOR_3D_MESH_POST_PROCESS_QUALITY_H

#include <array>

#include "qorAngleOptimizer.h"

class IMeshFace;
class INode;

namespace qor3dMeshPostProcess {

// Angle targets in degrees: maximum and minimum quadrilateral angle, maximum
// and minimum triangle angle.
using AngleTargetList = std::array<double, 4>;
inline constexpr AngleTargetList kDefaultAngleTargets = {150.0, 30.0, 140.0, 20.0};

// Registers the initial state of every node of the faces' elements (a node
// that already has a state keeps it).
void recordInitialNodeStates(int count, IMeshFace** faces);
// Splits the quads failing the warp and Jacobian-ratio limits, face by face.
// Answers the last face's result.
int splitBadQuadsOfFaces(int count, IMeshFace** faces);
// Splits the quads failing the angle limits; the floor switch replaces the
// minimum triangle angle by 1 degree.  Answers the last face's result.
int splitQuadsFailingAngleLimits(int count, IMeshFace** faces, bool floorSwitch);
// Runs the angle optimiser over every element of the mesh database with the
// host's angle limits (the faces are not read).
int optimiseAngles(int count, IMeshFace** faces);
// The same with each limit widened to its target (never stricter).
int optimiseAnglesTowardsTargets(int count, const AngleTargetList& targets, IMeshFace** faces);
// Widens each angle limit to its target (a larger maximum, a smaller
// minimum), so the limits are never stricter than the targets.
void widenAngleLimitsToTargets(AngleQualityLimits& limits, const AngleTargetList& targets);
// Slides and then moves nodes of elements below the minimum element length.
int fixMinElementLength(int count, IMeshFace** faces);
// Slides nodes of elements above the maximum element size.
int fixMaxElementLength(int count, IMeshFace** faces);
// Lowers the warp of the faces' quadrilaterals.
int correctWarp(int count, IMeshFace** faces);
// The node kind the warp correction hands over (later tests win): 7 on
// geometry below dimension 2, 2 on a vertex, 1 on an edge, 12 when the node
// may not move, else 0.
int warpCorrectionNodeKind(INode* node);

}  // namespace qor3dMeshPostProcess

#endif
