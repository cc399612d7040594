/*
 * Keeps a node's edge list free of duplicates and, when an owner mesh is given, enters the node in
 * that mesh as it is constructed.
 */
#include "nodClass.h"

#include <cstdio>

#include "fmuCleanMesh.h"
#include "fmuEdge.h"

nodClass::nodClass(double ax, double ay, double az, fmuCleanMesh* owner) : x(ax), y(ay), z(az)
{
    if (owner) {
        owner->appendNode(this);
        id = ++owner->lastNodeId;
    }
}

nodClass::~nodClass()
{
    if (edges.count() > 0)
        std::printf("Destructor called for referenced node\n");
}

bool nodClass::addEdge(fmuEdge* edge)
{
    if (!edges.contains(edge))
        edges.append(edge);
    return true;
}

void nodClass::removeEdge(fmuEdge* edge)
{
    edges.remove(edge);
}

fmuEdge* nodClass::findEdgeTo(const nodClass* other) const
{
    // Null entries are skipped. Either end may match, so the order of an edge's two nodes is
    // irrelevant.
    for (fmuEdge* edge : edges)
        if (edge && (edge->node1 == other || edge->node2 == other))
            return edge;
    return nullptr;
}
