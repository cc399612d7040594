// Boundary polygons of a face in its parameter plane: outer polygon, hole
// points and crossing tests. Each crossing test answers true when it found
// a crossing.
#ifndef QOR_BG_FACE_POLYGONS_H
#define QOR_BG_FACE_POLYGONS_H

#include "qorBGTypes.h"

#include <vector>

bool findOuterLoop(const std::vector<std::vector<qorBGUV>>& polygons, int& index, double& area);
bool findHolePoint(const std::vector<qorBGUV>& polygon, qorBGUV& point);

bool loopsIntersect(const std::vector<std::vector<qorBGUV>>& polygons);
bool loopSelfIntersects(const std::vector<qorBGUV>& polygon);
bool loopPairsIntersect(const std::vector<std::vector<qorBGUV>>& polygons);
bool twoLoopsIntersect(const std::vector<qorBGUV>& first, const std::vector<qorBGUV>& second);

bool seamChainsCrossLoops(const std::vector<std::vector<int>>& polygonNodeIds,
                          const std::vector<std::vector<qorBGUV>>& polygonUVs,
                          const std::vector<std::vector<int>>& chainNodeIds,
                          const std::vector<std::vector<qorBGUV>>& chainUVs);
bool seamChainsIntersect(const std::vector<std::vector<int>>& chainNodeIds,
                         const std::vector<std::vector<qorBGUV>>& chainUVs);

bool segmentsIntersect(const qorBGUV& p0, const qorBGUV& p1, const qorBGUV& q0, const qorBGUV& q1);

#endif
