// Small run reports and input dumps of single meshing steps: the soft-point
// list, the count-adjusted sides (CSuperMeshEdge::reportCountAdjusted) and
// the diagonal edge pairs of the shell-to-solid pyramid step.  They only
// write; a failure to write is skipped silently.
#ifndef QOR_RUN_REPORTS_H
#define QOR_RUN_REPORTS_H

#include <utility>
#include <vector>

class CPassContourloop;
class IMeshFace;

// With flag 1, writes two report lines per soft point on the distinct edges
// of the faces: the soft point's id, its node's id, the edge's workspace id
// and host label, then the parameter of the node's position on the edge's
// geometry edge (left out when the edge has no geometry edge).  A soft point
// whose node is not in the mesh database is skipped.  Any other flag writes
// nothing.
void qorPrintSoftPointReport(int faceCount, IMeshFace* const* faces, int flag);

// Writes the pairs as declaration text into
// "<report directory>INPUT_SOLID_FROM_SHELL_PYRAMID_DATA_RUN.txt"
// (truncated); nothing without a report directory.
void qorDumpShellToSolidPyramidInput(const std::vector<std::pair<int, int>>& diagonalEdgePairs);

// The medial-object summary on report channel 1: a banner, the face count,
// each face's medial report (reportMedialObject) and the performance
// summary.
void qorPrintMedialObjectSummary(int faceCount, IMeshFace* const* faces);

// The surface-mesh run report over the faces (null entries skipped);
// answers 0.
int qorPrintSurfaceMeshReport(int faceCount, IMeshFace* const* faces);

// The input of a face's block decomposition as an OBJ file
// "<report directory><model>_mb_inp_fId<faceId>.obj": one "v u v 0" line per
// distinct loop node (ascending node number; a node in several loops keeps
// its first position), per loop "g loop_<k>" and a closed "l" line, per
// chord "g virtual_edge_<k>" and an "l" line of its two vertex numbers, an
// empty line, and with node groups "g node_<id>" lines.  Nothing without a
// report directory, with no loop, with an empty or odd chord list, or when a
// chord end is not a loop node.
void writeMultiblockInputObj(int faceId, const std::vector<CPassContourloop*>& loops, const std::vector<int>& chords,
                             bool nodeGroups);

#endif
