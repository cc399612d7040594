// A triangle of the cleaner's mesh: corners in the order given, edge i joins
// corner i and corner i + 1.
#ifndef QOR_ELM_T_CLASS_H
#define QOR_ELM_T_CLASS_H

#include "elmBase.h"

class elmTClass : public elmBase {
public:
    // Finds or makes the three side edges, appends the triangle to
    // owner->trias (with an owner) and marks a sharp boundary corner.
    elmTClass(nodClass* n0, nodClass* n1, nodClass* n2, fmuCleanMesh* owner);
    ~elmTClass() override;

    int nodeCount() const override { return 3; }
    void getNodes(nodClass** out) const override;
    nodClass* prevNode(const nodClass* node) override;
    nodClass* nextNode(const nodClass* node) override;
    void getEdges(fmuEdge** out) const override;
    void displayAsk(int code) override;
    virtual void display(int code);
    // Sets isSharpCorner when two boundary sides meet below about 45 degrees.
    void markSharpCorner();

    nodClass* nodes[3] = {nullptr, nullptr, nullptr};
    fmuEdge* edges[3] = {nullptr, nullptr, nullptr};

    // The triangles' answer state, as elmQClass::displayState.
    static int displayState;

private:
    int corner(const nodClass* node);
    void show(int code, int mode);
};

#endif
