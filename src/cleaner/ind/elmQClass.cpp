/*
 * Builds a quadrilateral on its four side edges and finds the corners around a given node.
 * Construction looks up or makes each side and registers the element on it, and destruction takes
 * that registration back, so the edges know which elements use them. The display helpers, which
 * the triangles use as well, turn step codes into colours and decide from the user's answer
 * whether to draw.
 */
#include "elmQClass.h"

#include "PlanarDebugDisplay.h"
#include "fmuCleanMesh.h"
#include "qorDebugWrappers.h"

int elmQClass::displayState = 0;

int cleanerDisplayColour(int code)
{
    static const int colours[10] = {8, 6, 8, 5, 7, 9, 4, 10, 3, 1};
    return code >= 1 && code <= 9 ? colours[code] : 8;
}

// Finds or makes the side edge from a to b for element e.
static fmuEdge* cleanerSideEdge(nodClass* a, nodClass* b, elmBase* e, fmuCleanMesh* owner)
{
    fmuEdge* edge = a->findEdgeTo(b);
    if (edge) {
        edge->addElement(e);
        return edge;
    }
    // Without an owner the edge is made by new and enters no mesh list.
    return owner ? owner->makeEdge(a, b, e) : new fmuEdge(a, b, e, nullptr);
}

elmQClass::elmQClass(nodClass* n0, nodClass* n1, nodClass* n2, nodClass* n3, fmuCleanMesh* owner)
    : nodes{n0, n1, n2, n3}
{
    for (int i = 0; i < 4; ++i)
        edges[i] = cleanerSideEdge(nodes[i], nodes[(i + 1) % 4], this, owner);
    if (owner) {
        // The count before the append is this element's own position, so the first one gets 0.
        index = static_cast<int>(owner->quads.count());
        owner->quads.append(this);
    }
}

elmQClass::~elmQClass()
{
    for (fmuEdge* edge : edges)
        if (edge)
            edge->removeElement(this);
}

void elmQClass::getNodes(nodClass** out) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = nodes[i];
}

void elmQClass::getEdges(fmuEdge** out) const
{
    for (int i = 0; i < 4; ++i)
        out[i] = edges[i];
}

int elmQClass::corner(const nodClass* node)
{
    if (cornerCursor >= 0 && cornerCursor < 4 && nodes[cornerCursor] == node)
        return cornerCursor;
    for (int i = 0; i < 4; ++i)
        if (nodes[i] == node) {
            // Remembering the hit lets a following lookup of the same node skip the search.
            cornerCursor = i;
            return i;
        }
    cornerCursor = 0;
    return -1;
}

nodClass* elmQClass::prevNode(const nodClass* node)
{
    const int k = corner(node);
    // Adding 3 instead of subtracting 1 keeps the index from going negative: corner 0 gives 3,
    // corner 2 gives 5 % 4 = 1.
    return k < 0 ? nullptr : nodes[(k + 3) % 4];
}

nodClass* elmQClass::nextNode(const nodClass* node)
{
    const int k = corner(node);
    return k < 0 ? nullptr : nodes[(k + 1) % 4];
}

nodClass* elmQClass::oppositeNode(const nodClass* node)
{
    const int k = corner(node);
    return k < 0 ? nullptr : nodes[(k + 2) % 4];
}

void elmQClass::show(int code, int mode)
{
    int ids[4];
    double points[8];
    for (int i = 0; i < 4; ++i) {
        ids[i] = nodes[i]->id;
        points[2 * i] = nodes[i]->x;
        points[2 * i + 1] = nodes[i]->y;
    }
    displayQuad2D(index, ids, points, cleanerDisplayColour(code), mode);
}

bool cleanerElementDisplayAllowed(int& state)
{
    // Tested first, so with the debug switch off nothing is asked and the state stays as it is.
    if (!qorDebugCleanerFlag())
        return false;
    if (state == 0 || state == 2) {
        const int answer = qorDebugAsk("Display cleaner element generation?", 1);
        if (answer == 7) {
            state = -1;
            return false;
        }
        state = answer == 6 ? 2 : 1;
    }
    return state != -1;
}

void elmQClass::displayAsk(int code)
{
    if (cleanerElementDisplayAllowed(displayState))
        show(code, displayState);
}

void elmQClass::display(int code)
{
    if (qorDebugCleanerFlag())
        show(code, 1);
}
