// Helpers shared by the swap and collapse of element edges.
#ifndef QOR_CUTILELEMENTEDGE_INTERNAL_H
#define QOR_CUTILELEMENTEDGE_INTERNAL_H

class IElement;
class IMeshFace;
class INode;

namespace qorElementEdgeOps {
// The node lies on a mesh edge or vertex (its geometry has dimension below 2).
bool liesOnEdgeOrVertex(const INode* node);
// Formats one line (at most 1023 characters) and writes it to report channel 1.
void writeLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The element is still part of the mesh, so that deleting it cannot fail
// half-way.
bool canDeleteElement(const IElement* element);
// A linear triangle on the face (through the element factory without one);
// null when it could not be made.
IElement* createTriangle(IMeshFace* face, INode* const* nodes, bool registerEdges);
}  // namespace qorElementEdgeOps

#endif
