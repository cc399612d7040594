// Every mesh entity that owns nodes and elements (vertex, edge, face, volume,
// node loop and node-loop family).
#ifndef IMESHGEOMETRY_H
#define IMESHGEOMETRY_H

#include <vector>

#include "IElement.h"
#include "SM_alloc.h"
#include "qor_error.h"

class INode;

using MeshElementList = std::vector<IElement*, TYX::Memory::SMAlloc<IElement*>>;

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

    // The mesh entities are not in this build yet: until they are, these
    // fail with code 3.
    // The entity's own node list and element list, owned by the entity and
    // read live.
    virtual NodeList* queryNodeList() { QOR_NOT_YET_BUILT(); }
    virtual MeshElementList* queryElementList() { QOR_NOT_YET_BUILT(); }
    // The number of the entity's bounding entities (a face's edges, an
    // edge's vertices), and a copy of those that are mesh-geometry entities
    // into out; answers how many were copied.
    virtual int queryNumBounds() const { QOR_NOT_YET_BUILT(); }
    virtual int queryBoundingGeometries(IMeshGeometry** /*out*/) const { QOR_NOT_YET_BUILT(); }

    // The mesh database is about to delete every node and element (a release
    // of the mesh memory, or the database going away): the entity forgets
    // them, so that nothing reads them afterwards.  This empties the own node
    // and element lists; an entity that remembers nodes or elements anywhere
    // else (a vertex's node, an edge's hard points) forgets those too.
    virtual void forgetMesh()
    {
        if (NodeList* pzNodes = queryNodeList())
            pzNodes->clear();
        if (MeshElementList* pzElements = queryElementList())
            pzElements->clear();
    }
};

#endif
