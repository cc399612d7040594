// A region of the planar split of a virtual face (a contour loop of loop
// point-cluster node numbers) as the base face's vertices and edges around it.
#ifndef QOR_REGION_CONTOUR_LOOP_H
#define QOR_REGION_CONTOUR_LOOP_H

// Label offset of the decomposition's debug point displays (process-wide,
// one request at a time); starts at 1000.
extern int debugPointLabelCounter;

#endif
