// An edge of the cleaner's mesh: two end nodes and at most two elements.
#ifndef QOR_FMU_EDGE_H
#define QOR_FMU_EDGE_H

class nodClass;
class elmBase;
class elmQClass;
class fmuCleanMesh;

class fmuEdge {
public:
    // An edge of one element (elmCount 1).
    fmuEdge(nodClass* a, nodClass* b, elmBase* element, fmuCleanMesh* owner);
    // An edge without element (boundary edges; the maker sets isBoundary).
    fmuEdge(nodClass* a, nodClass* b, fmuCleanMesh* owner);
    // Says so on standard output when elements still use the edge; takes the
    // edge off both nodes' edge lists.
    ~fmuEdge();
    fmuEdge(const fmuEdge&) = delete;
    fmuEdge& operator=(const fmuEdge&) = delete;

    // Ignored when the edge has two elements or already has this one.
    void addElement(elmBase* element);
    // elm2 moves up when elm1 goes.
    void removeElement(const elmBase* element);
    void getElements(elmBase** out) const
    {
        out[0] = elm1;
        out[1] = elm2;
    }
    elmBase* otherElement(const elmBase* element) const;
    nodClass* otherNode(const nodClass* node) const;
    // The other adjacent element when it is a quadrilateral.
    elmQClass* otherQuad(const elmBase* element) const;
    // This edge's element that the other edge also has (elm1 tried first).
    elmBase* commonElement(const fmuEdge* other) const;
    elmQClass* commonQuad(const fmuEdge* other) const;

    nodClass* node1 = nullptr;
    nodClass* node2 = nullptr;
    elmBase* elm1 = nullptr;
    elmBase* elm2 = nullptr;
    unsigned elmCount = 0;
    unsigned index = 0;
    unsigned char isBoundary = 0;
    fmuCleanMesh* pool = nullptr;

private:
    void attach(fmuCleanMesh* owner);
};

#endif
