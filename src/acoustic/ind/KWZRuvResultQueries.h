// The result queries shared by the acoustic jobs.  They read the mesh
// database as a whole: a job's result together with whatever else it holds.
#ifndef QOR_KWZRUVRESULTQUERIES_H
#define QOR_KWZRUVRESULTQUERIES_H

// Number of nodes in the mesh database.
int KWZRuvQueryNumNodes();
// Every node's id into ids[i] and its position into coordinates[3i..3i+2],
// in database order; null arrays are left alone.  Returns 0.
int KWZRuvQueryNodes(int* ids, double* coordinates);
// Counts the database's triangles and quadrilaterals (other types are not
// counted).  Returns 0.
int KWZRuvQueryNumElements(int& numTriangles, int& numQuadrilaterals);
// Node ids of every triangle into triangleNodes and of every quadrilateral
// into quadNodes, in database order.  Returns 0.
int KWZRuvQueryElements(int* triangleNodes, int* quadNodes);

#endif
