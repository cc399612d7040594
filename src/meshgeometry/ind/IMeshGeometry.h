// Every mesh entity that owns nodes and elements (vertex, edge, face, volume,
// node loop and node-loop family).  Node and element creation goes through
// the element factory; the new object is not put in the entity's own lists,
// the caller appends it through getNodeList / getElementList.
#ifndef IMESHGEOMETRY_H
#define IMESHGEOMETRY_H

#include <vector>

#include "IElement.h"
#include "SM_alloc.h"
#include "qor_error.h"

class INode;
class IHardPoint;

using MeshElementList = std::vector<IElement*, TYX::Memory::SMAlloc<IElement*>>;

class IMeshGeometry {
public:
    virtual ~IMeshGeometry() = default;
    // 0 vertex, 1 edge, 2 face, 3 volume, -1 node loop or family.
    virtual int queryDimension() const = 0;
    virtual int queryNumNodes() const = 0;
    virtual int queryNodeCapacity() const = 0;
    // Drops the node / element from the entity's own list; 0.
    virtual int removeNode(INode* node) = 0;
    virtual int removeElement(IElement* element) = 0;
    // Creation through the element factory (null without one).  The flag
    // byte of the triangle forms is handed on unread.
    virtual IElement* createQuadWithId(int /*id*/, INode* const* /*nodes*/) = 0;
    virtual IElement* createQuad(INode* const* /*nodes*/) = 0;
    virtual IElement* createTriaWithId(int /*id*/, INode* const* /*nodes*/, unsigned char /*flag*/) = 0;
    virtual IElement* createTria(INode* const* /*nodes*/, unsigned char /*flag*/) = 0;
    virtual IElement* createTetra(INode* const* /*nodes*/) = 0;
    virtual IElement* createHexa(INode* const* /*nodes*/) = 0;
    virtual IElement* createPenta(INode* const* /*nodes*/) = 0;
    // The two end nodes of the beam.
    virtual IElement* createBeam(INode* const* /*nodes*/) = 0;
    virtual INode* createNode(double /*x*/, double /*y*/, double /*z*/) = 0;
    virtual INode* createNodeWithIdAtPoint(int /*id*/, const double* /*point*/) = 0;
    virtual INode* createNodeAtPoint(const double* /*point*/) = 0;
    virtual INode* createHardlineNode(int /*id*/, const double* /*point*/) = 0;
    virtual IHardPoint* createHardPoint(int /*hardPointId*/, const double* /*point*/) = 0;
    // Takes the node (a hard point also from the hard-point registry) /
    // the element out of the mesh database; 0, or 1 without an object or a
    // database.  Neither frees the object nor touches the own lists.
    virtual int deleteNode(INode* node) = 0;
    virtual int deleteElement(IElement* element) = 0;
    virtual void reserveNodes(int /*count*/) = 0;
    virtual void reserveElements(int /*count*/) = 0;
    // The entity's own node list and element list, read live.
    virtual NodeList* getNodeList() = 0;
    virtual MeshElementList* getElementList() = 0;
    // The number of the entity's bounding entities (a face's edges, an
    // edge's vertices), and a copy of those that are mesh-geometry entities
    // into out; answers how many were copied.
    virtual int queryNumBounds() const = 0;
    virtual int queryBoundingGeometries(IMeshGeometry** /*out*/) const = 0;

    // The mesh database is about to delete every node and element (a release
    // of the mesh memory, or the database going away): the entity forgets
    // them, so that nothing reads them afterwards.  This empties the own node
    // and element lists; an entity that remembers nodes or elements anywhere
    // else (a vertex's node, an edge's hard points) forgets those too.
    virtual void forgetMesh() = 0;
};

#endif
