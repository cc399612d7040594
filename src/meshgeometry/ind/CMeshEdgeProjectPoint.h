// What CMeshEdge::projectPoint throws (by value) on a call it cannot answer.
#ifndef CMESHEDGEPROJECTPOINT_H
#define CMESHEDGEPROJECTPOINT_H

enum CMeshEdge_ProjectPoint_Warnings {
    CMeshEdge_ProjectPoint_NoPoints = 1,         // count <= 0
    CMeshEdge_ProjectPoint_NullArgument = 2,     // an input or output array is null
    CMeshEdge_ProjectPoint_NoGeomEdge = 3,       // the edge has no geometry edge
    CMeshEdge_ProjectPoint_NoTessPoints = 4      // the geometry edge has no tessellation
};

enum CMeshEdge_ProjectPoint_Errors {
    CMeshEdge_ProjectPoint_SingleTessPoint = 1   // the tessellation is a single point
};

#endif
