// The abstract element of the cleaner's mesh (quadrilateral or triangle).
#ifndef QOR_ELM_BASE_H
#define QOR_ELM_BASE_H

class nodClass;
class fmuEdge;
class fmuCleanMesh;

class elmBase {
public:
    // Detaches the element from its edges (edges and nodes stay).
    virtual ~elmBase() = default;
    virtual int nodeCount() const = 0;
    virtual void getNodes(nodClass** out) const = 0;
    // Corner before / after the node, cyclic; null when it is no corner.
    virtual nodClass* prevNode(const nodClass* node) = 0;
    virtual nodClass* nextNode(const nodClass* node) = 0;
    virtual void getEdges(fmuEdge** out) const = 0;
    // Debug display after asking once per element kind (see elmQClass).
    virtual void displayAsk(int code) = 0;

    // Position in the owner's quads or trias list at construction.
    int index = 0;
    // Corner found by the last corner lookup, tried first by the next.
    int cornerCursor = 0;
    // Triangle with two boundary sides meeting at a sharp angle.
    unsigned char isSharpCorner = 0;
    fmuCleanMesh* pool = nullptr;

protected:
    elmBase() = default;
    elmBase(const elmBase&) = delete;
    elmBase& operator=(const elmBase&) = delete;
};

// Display colour of a step code.
int cleanerDisplayColour(int code);
// Whether an element of a kind with this answer state is shown (only under
// the cleaner's debug switch).  States 0 and 2 ask "Display cleaner element
// generation?": yes (6) shows and keeps asking (2), no (7) stops every later
// display of the kind (-1), another answer shows unasked from then on (1).
bool cleanerElementDisplayAllowed(int& state);

#endif
