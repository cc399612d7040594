/*
 * Permutes the node lists of second-order elements between library and host order through one set
 * of tables. Each table maps a host position to a library position, so ReorderNodesQORToPW gathers
 * through it into the caller's array, while ReorderNodesPWToQOR scatters through it and stores the
 * result in the element. The first picks its table by node count, the second by neutral kind.
 */
#include "CaeQor_QorPWNodeOrdering.h"

#include <algorithm>

#include "ERROR_assertion.h"
#include "IElement.h"

namespace {

// Entry k is the library position of host position k: host triangle A B C ab bc ca goes to slots 0
// 2 4 1 3 5, giving A ab B bc C ca.
constexpr int kTria[6] = {0, 2, 4, 1, 3, 5};
constexpr int kQuad[8] = {0, 2, 4, 6, 1, 3, 5, 7};
constexpr int kTetra[10] = {0, 2, 4, 9, 1, 3, 5, 6, 7, 8};
constexpr int kPyramid[13] = {0, 2, 4, 6, 12, 1, 3, 5, 7, 8, 9, 10, 11};
constexpr int kPenta[15] = {0, 2, 4, 9, 11, 13, 1, 3, 5, 6, 7, 8, 10, 12, 14};
constexpr int kHexa[20] = {0, 2, 4, 6, 12, 14, 16, 18, 1, 3, 5, 7, 8, 9, 10, 11, 13, 15, 17, 19};

// Host table of a neutral kind (1 triangle, 2 quadrilateral, 3 tetrahedron,
// 4 hexahedron, 6 wedge, 7 pyramid) with its node count.
const int* tableOfKind(int kind, int* count)
{
    switch (kind) {
    case 1: *count = 6; return kTria;
    case 2: *count = 8; return kQuad;
    case 3: *count = 10; return kTetra;
    case 4: *count = 20; return kHexa;
    case 6: *count = 15; return kPenta;
    case 7: *count = 13; return kPyramid;
    default: *count = 0; return nullptr;
    }
}

}  // namespace

const int* queryHostOrderTable(int nodeCount)
{
    switch (nodeCount) {
    case 6: return kTria;
    case 8: return kQuad;
    case 10: return kTetra;
    case 13: return kPyramid;
    case 15: return kPenta;
    case 20: return kHexa;
    default: return nullptr;
    }
}

int ReorderNodesQORToPW(const IElement* element, INode** out)
{
    if (!element || !out)
        return 0;
    INode* nodes[20] = {};
    const int n = std::min(element->queryNumNodes(), 20);
    const auto& list = element->queryNodeVector();
    std::copy(list.begin(), list.begin() + n, nodes);
    // The order test is needed because counts overlap: a first-order wedge also has 6 nodes and
    // would otherwise be permuted as a triangle.
    const int* table = element->queryOrder() == 2 ? queryHostOrderTable(n) : nullptr;
    if (element->queryOrder() == 2 && !table && MACH__checking_level.value() != 0)
        ERROR_assertion_failed(__FILE__, __LINE__, "ReorderNodesQORToPW - Element Type Not supported");
    for (int k = 0; k < n; ++k)
        out[k] = table ? nodes[table[k]] : nodes[k];
    return n;
}

void ReorderNodesPWToQOR(int count, IElement* const* elements)
{
    for (int e = 0; e < count; ++e) {
        IElement* element = elements ? elements[e] : nullptr;
        if (!element || element->queryOrder() != 2)
            continue;
        int expected = 0;
        const int* table = tableOfKind(element->queryNeutralType(), &expected);
        const int n = element->queryNumNodes();
        // A list that does not have the kind's length cannot be permuted.
        if (!table || n != expected)
            continue;
        const auto& host = element->queryNodeVector();
        // Filled separately because host refers to the element's own list. Converting the same
        // element twice would scramble it, as nothing records that it is already in library order.
        INode* library[20] = {};
        for (int k = 0; k < n; ++k)
            library[table[k]] = host[k];
        element->setNodes(n, library);
    }
}
