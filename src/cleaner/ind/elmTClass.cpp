/*
 * Builds a triangle on its three side edges and finds the corners before and after a given node.
 * The constructor joins or makes the sides, lists the triangle with its owner and last tests for a
 * sharp corner between two boundary sides. The destructor takes the triangle off its edges but
 * leaves those in place.
 */
#include "elmTClass.h"

#include <cmath>

#include "PlanarDebugDisplay.h"
#include "fmuCleanMesh.h"
#include "qorDebugWrappers.h"

int elmTClass::displayState = 0;

elmTClass::elmTClass(nodClass* n0, nodClass* n1, nodClass* n2, fmuCleanMesh* owner) : nodes{n0, n1, n2}
{
    for (int i = 0; i < 3; ++i) {
        nodClass* a = nodes[i];
        nodClass* b = nodes[(i + 1) % 3];
        fmuEdge* edge = a->findEdgeTo(b);
        if (edge)
            edge->addElement(this);
        else
            edge = owner ? owner->makeEdge(a, b, this) : new fmuEdge(a, b, this, nullptr);
        edges[i] = edge;
    }
    if (owner) {
        index = static_cast<int>(owner->trias.count());
        owner->trias.append(this);
    }
    // Has to follow the loop above, because the test reads isBoundary from the edges stored there.
    markSharpCorner();
}

elmTClass::~elmTClass()
{
    for (fmuEdge* edge : edges)
        if (edge)
            edge->removeElement(this);
}

void elmTClass::markSharpCorner()
{
    double u[3][2];
    for (int i = 0; i < 3; ++i) {
        const nodClass* a = nodes[i];
        const nodClass* b = nodes[(i + 1) % 3];
        const double dx = b->x - a->x, dy = b->y - a->y;
        const double length = std::sqrt(dx * dx + dy * dy);
        u[i][0] = dx / length;
        u[i][1] = dy / length;
    }
    // Side i and side i + 1 meet at corner i + 1: sharp when -u_i . u_(i+1)
    // is above 0.707 (an angle below about 45 degrees).
    for (int i = 0; i < 3; ++i) {
        // Side i points into the corner and side j out of it, so the minus sign gives the cosine
        // of the interior angle. With corners (0,0), (1,0), (0,1), corner 1 has u_0 = (1,0) and
        // u_1 = (-0.7071,0.7071), which gives 0.7071: exactly 45 degrees still counts when both
        // sides are boundary.
        const int j = (i + 1) % 3;
        if (edges[i]->isBoundary && edges[j]->isBoundary && -(u[i][0] * u[j][0] + u[i][1] * u[j][1]) > 0.707) {
            // Only set here, so a repeated call does not clear an earlier mark.
            isSharpCorner = 1;
            return;
        }
    }
}

void elmTClass::getNodes(nodClass** out) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = nodes[i];
}

void elmTClass::getEdges(fmuEdge** out) const
{
    for (int i = 0; i < 3; ++i)
        out[i] = edges[i];
}

int elmTClass::corner(const nodClass* node)
{
    if (cornerCursor >= 0 && cornerCursor < 3 && nodes[cornerCursor] == node)
        return cornerCursor;
    for (int i = 0; i < 3; ++i)
        if (nodes[i] == node) {
            cornerCursor = i;
            return i;
        }
    cornerCursor = 0;
    return -1;
}

nodClass* elmTClass::prevNode(const nodClass* node)
{
    const int k = corner(node);
    return k < 0 ? nullptr : nodes[(k + 2) % 3];
}

nodClass* elmTClass::nextNode(const nodClass* node)
{
    const int k = corner(node);
    return k < 0 ? nullptr : nodes[(k + 1) % 3];
}

void elmTClass::show(int code, int mode)
{
    int ids[3];
    double points[6];
    for (int i = 0; i < 3; ++i) {
        ids[i] = nodes[i]->id;
        points[2 * i] = nodes[i]->x;
        points[2 * i + 1] = nodes[i]->y;
    }
    displayTria2D(index, ids, points, cleanerDisplayColour(code), mode);
}

void elmTClass::displayAsk(int code)
{
    // The call may change displayState, so show gets the updated value, 1 or 2, as its mode.
    if (cleanerElementDisplayAllowed(displayState))
        show(code, displayState);
}

void elmTClass::display(int code)
{
    if (qorDebugCleanerFlag())
        show(code, 1);
}
