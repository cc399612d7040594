// Debug display of meshes: gathers a mesh entity's nodes and elements and
// hands them to the drawing wrappers of the host's debug interface.
#ifndef QOR_DEBUG_DISPLAY_H
#define QOR_DEBUG_DISPLAY_H

class IMeshFace;

// Shows the face's mesh in model space under the base face's host id, after
// a reset of the display.  Draws only with a debug interface, a face and a
// non-zero debug level; answers the host's answer, 0 when nothing was drawn.
int qorDebugShowFaceMesh3D(IMeshFace* face);

#endif
