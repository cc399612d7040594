/*
 * Links two nodes with at most two elements, and answers what lies on the other side of an edge or
 * what two edges share. Construction registers the edge with both nodes, and destruction withdraws
 * it. Elements enter and leave through addElement and removeElement, which keep elmCount in step
 * with the two element pointers.
 */
#include "fmuEdge.h"

#include <cstdio>

#include "elmBase.h"
#include "elmQClass.h"
#include "fmuCleanMesh.h"
#include "nodClass.h"

fmuEdge::fmuEdge(nodClass* a, nodClass* b, elmBase* element, fmuCleanMesh* owner)
    : node1(a), node2(b), elm1(element), elmCount(1)
{
    attach(owner);
}

fmuEdge::fmuEdge(nodClass* a, nodClass* b, fmuCleanMesh* owner) : node1(a), node2(b)
{
    attach(owner);
}

void fmuEdge::attach(fmuCleanMesh* owner)
{
    node1->addEdge(this);
    node2->addEdge(this);
    if (owner) {
        index = owner->edges.count();
        owner->edges.append(this);
    }
}

fmuEdge::~fmuEdge()
{
    if (elmCount > 0)
        std::printf("Destructor called for referenced edge\n");
    if (node1)
        node1->removeEdge(this);
    if (node2)
        node2->removeEdge(this);
}

void fmuEdge::addElement(elmBase* element)
{
    // A repeated element must not be counted twice, and a third one is ignored.
    if (elmCount >= 2 || element == elm1 || element == elm2)
        return;
    if (!elm1)
        elm1 = element;
    else
        elm2 = element;
    ++elmCount;
}

void fmuEdge::removeElement(const elmBase* element)
{
    if (!element)
        return;
    if (element == elm1) {
        // The second element moves up so that a lone element is in elm1: with A and B, removing A
        // leaves B, null and a count of 1.
        elm1 = elm2;
        elm2 = nullptr;
        --elmCount;
    } else if (element == elm2) {
        elm2 = nullptr;
        --elmCount;
    }
}

elmBase* fmuEdge::otherElement(const elmBase* element) const
{
    if (element == elm1)
        return elm2;
    if (element == elm2)
        return elm1;
    // An element that is not on this edge gives null, the same answer as a side without a
    // neighbour.
    return nullptr;
}

nodClass* fmuEdge::otherNode(const nodClass* node) const
{
    if (node == node1)
        return node2;
    if (node == node2)
        return node1;
    return nullptr;
}

elmQClass* fmuEdge::otherQuad(const elmBase* element) const
{
    elmBase* other = nullptr;
    if (element == elm1)
        other = elm2;
    else if (element == elm2)
        other = elm1;
    return other && other->nodeCount() == 4 ? static_cast<elmQClass*>(other) : nullptr;
}

elmBase* fmuEdge::commonElement(const fmuEdge* other) const
{
    if (!other)
        return nullptr;
    // Testing elm1 for null first keeps two empty places from matching as a shared element.
    if (elm1 && (elm1 == other->elm1 || elm1 == other->elm2))
        return elm1;
    if (elm2 && (elm2 == other->elm1 || elm2 == other->elm2))
        return elm2;
    return nullptr;
}

elmQClass* fmuEdge::commonQuad(const fmuEdge* other) const
{
    elmBase* element = commonElement(other);
    return element && element->nodeCount() == 4 ? static_cast<elmQClass*>(element) : nullptr;
}
