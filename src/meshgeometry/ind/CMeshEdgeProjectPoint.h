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

// Projects count points onto the polyline of n >= 2 points (3 doubles each)
// whose length is `length` (at least 1e-15).  With a range (a piece of the
// edge), a foot counts only when its normalised arc-length parameter lies
// in range[0]..range[1]; a whole edge passes null.  The first point may fall before the polyline's start and the
// last beyond its end (parameter 0 or 1, the nearer on a tie the start); a
// point without a foot goes to the nearer end point.
void projectPointsOnEdgePolyline(const double* tess, int n, double length, const double range[2], int count,
                                 const double (*in)[3], double (*closest)[3], double* t, double* dist);

#endif
