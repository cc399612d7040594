// Every mesh entity that owns nodes and elements (vertex, edge, face, volume,
// node loop and node-loop family).
#ifndef IMESHGEOMETRY_H
#define IMESHGEOMETRY_H

class INode;
class IElement;

class IMeshGeometry {
public:
    virtual ~IMeshGeometry() = default;
    // 0 vertex, 1 edge, 2 face, 3 volume, -1 node loop or family.
    virtual int queryDimension() const = 0;
    // Drops the node / element from the entity's own list; 0.
    virtual int removeNode(INode* node) = 0;
    virtual int removeElement(IElement* element) = 0;
    // Takes the node (a hard point also from the hard-point registry) /
    // the element out of the mesh database; 0, or 1 without an object or a
    // database.  Neither frees the object.
    virtual int deleteNode(INode* node) = 0;
    virtual int deleteElement(IElement* element) = 0;
};

#endif
