// An element face: the ring of element edges bounding a triangle or
// quadrilateral (or the single edge of a beam) and the elements using it.
#ifndef IELEMENTFACE_H
#define IELEMENTFACE_H

#include <vector>

class INode;
class IElement;
class IElementEdge;

class IElementFace {
public:
    virtual ~IElementFace() = default;
    // 0 released (the caller deletes the face), non-zero still in use.
    virtual int release(bool deleteUnusedEdges) = 0;
    virtual int queryId() const = 0;
    virtual int queryLabel() const = 0;
    virtual int queryNumElementEdges() const = 0;
    virtual int getElementEdges(IElementEdge** out) const = 0;
    // 0 when already listed, else the entry index (0..3); 4 when full.
    virtual int addElement(IElement* element) = 0;
    virtual void removeElement(IElement* element) = 0;
    virtual int queryNumElements() const = 0;
    virtual int getElements(IElement** out) const = 0;
    virtual std::vector<IElement*> queryElements() const = 0;
    virtual int queryNumSides() const = 0;
    virtual int getCornerNodes(INode** out) const = 0;
    virtual int queryNumNodes() const = 0;
    // Answers queryNumNodes, but a face with any mid-node writes the full
    // corner, mid-node layout (2 x sides entries, null where an edge has no
    // mid-node): out needs room for 8 entries.
    virtual int getNodes(INode** out) const = 0;
    virtual int getElementNodesOnFace(IElement* element, INode** out) = 0;
    virtual int getNodeCoordinates(double* out) const = 0;
    virtual int getNodeCoordinatesCopy(double* out) const = 0;
    virtual IElementEdge* queryCommonElementEdge(const IElementFace* other) const = 0;
    virtual int queryMidNodeMask() const = 0;
    virtual double queryFaceValue() const = 0;
};

#endif
