// Mesh seaming of quad-dominant surface meshes: collapse of short element
// edges and of the shortest edge of badly shaped elements, removal of the
// nodes the collapses left without elements, and the summary of the mesh's
// irregular spots.
#ifndef QOR_3D_MESH_POST_PROCESS_SEAM_H
#define QOR_3D_MESH_POST_PROCESS_SEAM_H

class IElement;
class IMeshFace;

namespace qor3dMeshPostProcess {

// Collapses, in up to three scans over the elements of the faces that are
// not frozen, the element edges shorter than length (only with target-length
// quad meshing on; otherwise length counts as 0) and, with angleTest /
// maxAngleTest / aspectTest on, the shortest edge of triangles whose corner
// angles fail the angle thresholds or of elements whose aspect ratio fails.
// collapseMode is the collapse's pre-check mode.  changed (may be null) is
// cleared at entry and raised when a collapse rebuilt elements.  Answers 0
// when nothing was to be done or every collapse succeeded, 1 for a refused
// meshing mode or a failed scan, else the last collapse's result.
int seamMesh(int count, IMeshFace** faces, double length, int angleTest, int maxAngleTest, bool aspectTest,
             int collapseMode, int* changed);
// True when a node of the element has a slave copy or a master node; false
// when none has or the nodes cannot be read.
bool elementHasCloneLinkedNode(IElement* element);
// Detaches from their geometry the nodes of the faces that no triangle or
// quadrilateral uses any more (after a failed face, or while seaming runs).
void removeOrphanNodes(int count, IMeshFace** faces);
// Writes the irregularity block (interior trivalent nodes, non-isolated
// triangles, triangles on the boundary) to report channel 1 when any count
// is positive.
void reportMeshIrregularity(int count, IMeshFace** faces);

}  // namespace qor3dMeshPostProcess

#endif
