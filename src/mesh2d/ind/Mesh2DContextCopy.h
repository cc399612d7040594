// A whole working context copied, for tests that must not disturb the
// context they look at.
#ifndef QOR_MESH2D_CONTEXT_COPY_H
#define QOR_MESH2D_CONTEXT_COPY_H

struct Mesh2DContext;

// Makes out a copy of source: every parameter and setting, its own node and
// element lists and node index, and its own copies of the hard-point and
// point arrays (released by out's clearMesh).  Borrowed pointers (triangle
// map, surface evaluator, size function) are shared.  Whatever out owned is
// released first.  Exhausted memory raises the general error 28 and leaves
// out as it was.
void copyMesh2DContext(Mesh2DContext* out, const Mesh2DContext* source);

#endif
