/*
 * Edits a mesh through indices while keeping two records in step: the corners stored in an element
 * and the element lists stored in its nodes. The mark methods turn those lists into set
 * operations, and elementsOnEdge combines them to intersect two nodes' lists.
 */
#include "qorMesh.h"

#include <algorithm>

qorElement::qorElement(int elementType, const int* nodeIndices)
    : type(elementType), nodeCount(elementType == 1 ? 4 : 3)
{
    for (int i = 0; i < nodeCount; ++i)
        nodes[i] = nodeIndices[i];
}

void qorElement::getNodes(int& count, int* nodeIndices) const
{
    count = nodeCount;
    for (int i = 0; i < nodeCount; ++i)
        nodeIndices[i] = nodes[i];
}

void qorElement::replaceNode(int oldIndex, int newIndex)
{
    for (int i = 0; i < nodeCount; ++i)
        if (nodes[i] == oldIndex)
            nodes[i] = newIndex;
}

qorMesh::qorMesh(int nodeCount, int elementCount1, int elementCount2)
{
    if (nodeCount > 0)
        nodes.reserve(static_cast<size_t>(nodeCount));
    // Summed in 64 bits because two large int counts could overflow; negative counts add nothing.
    const long long total = static_cast<long long>(std::max(elementCount1, 0)) + std::max(elementCount2, 0);
    if (total > 0)
        elements.reserve(static_cast<size_t>(total));
}

int qorMesh::addNode(double u, double v)
{
    nodes.emplace_back(u, v);
    return numNodes() - 1;
}

int qorMesh::addElement(int type, const int* nodeIndices)
{
    const int count = type == 1 ? 4 : 3;
    // The corners are checked before the append, so a refused element leaves no entry in a node's
    // list.
    for (int i = 0; i < count; ++i)
        if (nodeIndices[i] < 0)
            return -1;
    const int index = numElements();
    elements.emplace_back(type, nodeIndices);
    for (int i = 0; i < count; ++i)
        nodes[static_cast<size_t>(nodeIndices[i])].elements.push_back(index);
    return index;
}

void qorMesh::deleteElement(int index)
{
    qorElement& e = element(index);
    e.invalidate();
    // One entry is erased per corner, matching the one addElement pushed per corner, so an element
    // naming a node twice still leaves its list completely.
    for (int i = 0; i < e.nodeCount; ++i) {
        std::vector<int>& list = node(e.nodes[i]).elements;
        auto it = std::find(list.begin(), list.end(), index);
        if (it != list.end())
            list.erase(it);
    }
}

void qorMesh::deleteNode(int index)
{
    qorNode& n = node(index);
    n.invalidate();
    n.elements.clear();
}

void qorMesh::markElementsOfNode(int nodeIndex, uint8_t mark)
{
    for (int e : node(nodeIndex).elements)
        element(e).setMark(mark);
}

std::vector<int> qorMesh::markedElementsOfNode(int nodeIndex)
{
    std::vector<int> result;
    for (int e : node(nodeIndex).elements)
        if (element(e).getMark() != 0)
            result.push_back(e);
    return result;
}

std::vector<int> qorMesh::unmarkedElementsOfNode(int nodeIndex)
{
    std::vector<int> result;
    for (int e : node(nodeIndex).elements)
        if (element(e).getMark() == 0)
            result.push_back(e);
    return result;
}

std::vector<int> qorMesh::elementsOnEdge(int a, int b)
{
    // The order matters: elements shared with b are set to 1 and then back to 0. With lists {3, 5}
    // for a and {5, 8} for b, only 5 is unmarked in a's list.
    markElementsOfNode(a, 1);
    markElementsOfNode(b, 0);
    return unmarkedElementsOfNode(a);
}
