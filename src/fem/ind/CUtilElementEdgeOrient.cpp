// The two triangles at an element edge in the one view collapse, swap and
// split work with: (A, B, N_AB, N_BA) and the triangle running A -> B first.
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "mutAngles.h"
#include "qorReportChannels.h"

namespace {

// Finds the two triangles that meet at an element edge and puts them in a fixed order, so that
// callers need not look at windings themselves. orientAdjacentTrisKeyNodes checks its pointers and
// hands over to orient, which picks two elements, uses the face hints to choose when three or four
// share the edge, and reads each winding through readAroundOther. Failures travel as exceptions
// inside and leave as a return code. queryDihedralAngleCosine builds on the same result and works
// from the coordinates of the four nodes.
const char* const kNotInterior =
    "Not an interior edge to a Face or non-manifold edge shared by 4 elements with a given Face hint";

// The cast gives null for an owner that is not a face, so null stands for no element, no owner or
// another kind of owner.
IMeshFace* faceOf(const IElement* element)
{
    IMeshGeometry* owner = element ? element->queryOwner() : nullptr;
    return owner ? dynamic_cast<IMeshFace*>(owner) : nullptr;
}

// The list is dereferenced untested; orient calls this only after haveHints has ruled out a null
// list.
bool hasHint(const std::vector<IMeshFace*>* hints, const IMeshFace* face)
{
    for (IMeshFace* hint : *hints)
        if (hint == face)
            return true;
    return false;
}

// The element's corners (nodes that are neither the mid-node of their
// element edge nor dropped mid-nodes), at most three, into c; their number.
int cornersOf(const IElement* element, INode** c)
{
    int n = 0;
    for (INode* node : element->queryNodeVector()) {
        if (!node || node->isMidnode() || node->isDropMidNode())
            continue;
        c[n++] = node;
        // The caller's array has three slots, so the loop must stop here even when more corners
        // follow.
        if (n == 3)
            break;
    }
    return n;
}

// Reads the triangle (c0, c1, c2) as (X, C, Y) with C the last corner that
// is neither end node: X precedes C and Y follows it.
void readAroundOther(INode* const* c, int count, const INode* a, const INode* b, INode*& x, INode*& other)
{
    int i = -1;
    for (int k = 0; k < count; ++k)
        if (c[k] != a && c[k] != b)
            i = k;
    if (count != 3 || i < 0)
        throw std::logic_error(" Something went terribly wrong - could not find Other node");
    // Adding 2 modulo 3 steps back one place in the cycle. With corners (A, B, N), i is 2 and x is
    // c[1] = B, so the triangle runs B, N, A and from there A -> B; with (B, A, N) x is A and it
    // runs B -> A.
    x = c[(i + 2) % 3];
    other = c[i];
}

int orient(IElementEdge* edge, INode** keyNodes, IElement** trias, std::vector<IMeshFace*>* hints)
{
    const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
    const size_t n = elements.size();
    const bool haveHints = hints && !hints->empty();
    IElement* first = nullptr;
    IElement* second = nullptr;
    if (n < 2)
        throw std::logic_error(kNotInterior);
    if (n == 2) {
        first = elements[0];
        second = elements[1];
        // Two different faces mean the edge separates them, which is refused; an element without a
        // face is let through. Hints do not affect the choice in this branch.
        IMeshFace* f0 = faceOf(first);
        IMeshFace* f1 = faceOf(second);
        if (f0 && f1 && f0 != f1)
            throw std::logic_error(" Not an interior edge to a face");
    } else if (n <= 4) {
        if (!haveHints)
            throw std::logic_error(kNotInterior);
        // Exactly two of the three or four elements must lie on hinted faces. Counting goes on
        // past two so that a third match is noticed and refused.
        int found = 0;
        for (IElement* element : elements) {
            if (!hasHint(hints, faceOf(element)))
                continue;
            if (found == 0)
                first = element;
            else if (found == 1)
                second = element;
            ++found;
        }
        if (found != 2)
            throw std::logic_error(" Something went terribly wrong - could not identify to sharing elements only");
    } else {
        throw std::logic_error("More than 4 elements sharing an element edge is not supported");
    }

    // With two hints the caller's list is reordered in place: here so that entry 0 is the face of
    // the first element, and once more below if that element runs B -> A. Entry 0 then goes with
    // the A -> B triangle and entry 1 with the other.
    const bool twoHints = hints && hints->size() == 2;
    if (twoHints && (*hints)[0] != faceOf(first))
        std::swap((*hints)[0], (*hints)[1]);

    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    INode* const a = ends[0];
    INode* const b = ends[1];
    INode* nAB = nullptr;
    INode* nBA = nullptr;
    IElement* forward = nullptr;   // runs A -> B
    IElement* backward = nullptr;  // runs B -> A

    INode* corners[3] = {nullptr, nullptr, nullptr};
    const int numCorners = cornersOf(first, corners);
    INode* x = nullptr;
    INode* other = nullptr;
    readAroundOther(corners, numCorners, a, b, x, other);
    if (x == b) {
        nAB = other;
        forward = first;
    } else if (x == a) {
        nBA = other;
        backward = first;
        if (twoHints)
            std::swap((*hints)[0], (*hints)[1]);
    } else {
        throw std::logic_error(" Something went terribly wrong - could not match edge end nodes to first element");
    }

    if (!second)
        throw std::logic_error(" Second element is nullptr");
    // The count is tested before the nodes are read into keys below, which has room for three.
    const int numKeys = second->queryNumKeyNodes();
    if (numKeys != 3) {
        std::vector<INode*> keys(static_cast<size_t>(numKeys > 0 ? numKeys : 0), nullptr);
        if (numKeys > 0)
            second->queryKeyNodes(keys.data());
        std::string text = " Second element Id: " + std::to_string(second->queryId()) + "is not a Tri3 - " +
                           std::to_string(numKeys) + " Key Nodes : ";
        for (INode* key : keys)
            text += std::to_string(key ? key->queryId() : 0) + " ";
        throw std::logic_error(text);
    }
    INode* keys[3] = {nullptr, nullptr, nullptr};
    second->queryKeyNodes(keys);
    INode* w = nullptr;
    INode* d = nullptr;
    readAroundOther(keys, 3, a, b, w, d);
    if (w == b) {
        nAB = d;
        forward = second;
    } else if (w == a) {
        nBA = d;
        backward = second;
    } else {
        throw std::logic_error(" Something went terribly wrong - could not match edge end nodes to second element");
    }

    // Outputs are written before the consistency test. If both triangles run A -> B, trias[0]
    // holds the second one, trias[1] and N_BA stay null, and the result is 1.
    keyNodes[0] = a;
    keyNodes[1] = b;
    keyNodes[2] = nAB;
    keyNodes[3] = nBA;
    trias[0] = forward;
    trias[1] = backward;
    if (!forward || !backward) {
        char line[256];
        std::snprintf(line, sizeof line,
                      " \t Tris %d  and %d are not consistently oriented (normals pointing in the same direction) \n",
                      first->queryId(), second->queryId());
        qorLogWrite(1, line);
        return 1;
    }
    return 0;
}

}  // namespace

int CUtilElementEdge::orientAdjacentTrisKeyNodes(IElementEdge* edge, INode** keyNodes, IElement** trias,
                                                 std::vector<IMeshFace*>* faceHints)
{
    try {
        if (!edge || !keyNodes || !trias)
            throw std::logic_error(kNotInterior);
        return orient(edge, keyNodes, trias, faceHints);
    } catch (const std::logic_error& e) {
        qorLogPrintf(" CUtilElementEdge::orientAdjacentTrisKeyNodes : Logic error - %s\n", e.what());
        return 1;
    } catch (const std::exception& e) {
        qorLogPrintf(" CUtilElementEdge::orientAdjacentTrisKeyNodes : Exception thrown - %s\n", e.what());
        return 1;
    } catch (int code) {
        // A thrown int is passed on unchanged as the result; the other handlers return 1.
        return code;
    } catch (...) {
        return 1;
    }
}

double CUtilElementEdge::queryDihedralAngleCosine(IElementEdge* edge)
{
    try {
        INode* keys[4] = {nullptr, nullptr, nullptr, nullptr};
        IElement* trias[2] = {nullptr, nullptr};
        // No hints are passed, so an edge shared by three or four elements fails here. Failures
        // give 1.0, the cosine for normals that point the same way.
        if (orientAdjacentTrisKeyNodes(edge, keys, trias, nullptr) != 0)
            return 1.0;
        // Three doubles for each node in the order A, B, N_AB, N_BA, so N_AB starts at points[6].
        double points[12];
        for (int i = 0; i < 4; ++i)
            keys[i]->queryCoordinates(points + 3 * i);
        return mutCosAngleBetweenTriangleNormals(points);
    } catch (...) {
        return 1.0;
    }
}
