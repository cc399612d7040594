// A quadrilateral of the cleaner's mesh: corners in the order given, edge i
// joins corner i and corner i + 1.
#ifndef QOR_ELM_Q_CLASS_H
#define QOR_ELM_Q_CLASS_H

#include "elmBase.h"

class elmQClass : public elmBase {
public:
    // Finds or makes the four side edges and, with an owner, appends the
    // quadrilateral to owner->quads.
    elmQClass(nodClass* n0, nodClass* n1, nodClass* n2, nodClass* n3, fmuCleanMesh* owner);
    ~elmQClass() override;

    int nodeCount() const override { return 4; }
    void getNodes(nodClass** out) const override;
    nodClass* prevNode(const nodClass* node) override;
    nodClass* nextNode(const nodClass* node) override;
    void getEdges(fmuEdge** out) const override;
    void displayAsk(int code) override;
    // Debug display without asking.
    virtual void display(int code);
    // The corner two places after the node; null when it is no corner.
    nodClass* oppositeNode(const nodClass* node);

    nodClass* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
    fmuEdge* edges[4] = {nullptr, nullptr, nullptr, nullptr};

    // Answer of "Display cleaner element generation?" for quadrilaterals,
    // kept for the whole process: 0 not asked, 2 yes (ask again), 1 show
    // unasked, -1 never show.
    static int displayState;

private:
    int corner(const nodClass* node);
    void show(int code, int mode);
};

#endif
