// Common base of the quadrilateral and triangle cleaning tools.
#ifndef QOR_CLEAN_TOOL_H
#define QOR_CLEAN_TOOL_H

#include "PointDistribution.h"
#include "fmuVector.h"

class fmuCleanMesh;

class CleanTool {
public:
    CleanTool() = default;
    virtual ~CleanTool() = default;

    fmuCleanMesh* mesh = nullptr;  // worked on, not owned
    fmuVector normal;              // (0, 0, 1) or (0, 0, -1): the mesh's orientation
    SizeCallback sizeCallback = nullptr;
    unsigned char showSteps = 0;   // per-step debug displays of the passes
};

#endif
