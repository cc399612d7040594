/*
 * Makes the cleaner's objects in one pool per kind, destroys them again and keeps the recorded
 * slots of listed nodes. Each maker stamps the object with its mesh and the destroy functions
 * follow that stamp, so they also serve objects made by new, which carry none. Destroying an edge
 * or element leaves its list entry behind; releaseAll therefore destroys what the lists hold first
 * and empties them afterwards.
 */
#include "fmuCleanMesh.h"

#include <algorithm>
#include <new>
#include <vector>

nodClass* fmuCleanMesh::makeNode(double x, double y, double z, bool owned)
{
    nodClass* node = m_nodePool.make(x, y, z, owned ? this : nullptr);
    node->pool = this;
    return node;
}

fmuEdge* fmuCleanMesh::makeEdge(nodClass* a, nodClass* b, elmBase* element)
{
    // The constructor that takes an element counts it without a test, so a null one has to go to
    // the other constructor.
    fmuEdge* edge = element ? m_edgePool.make(a, b, element, this) : m_edgePool.make(a, b, this);
    edge->pool = this;
    return edge;
}

fmuEdge* fmuCleanMesh::makeBoundaryEdge(nodClass* a, nodClass* b)
{
    fmuEdge* edge = makeEdge(a, b, nullptr);
    edge->isBoundary = 1;
    return edge;
}

elmQClass* fmuCleanMesh::makeQuad(nodClass* n0, nodClass* n1, nodClass* n2, nodClass* n3)
{
    elmQClass* quad = m_quadPool.make(n0, n1, n2, n3, this);
    quad->pool = this;
    return quad;
}

elmTClass* fmuCleanMesh::makeTria(nodClass* n0, nodClass* n1, nodClass* n2)
{
    elmTClass* tria = m_triaPool.make(n0, n1, n2, this);
    tria->pool = this;
    return tria;
}

void fmuCleanMesh::destroyNode(nodClass* node)
{
    if (!node)
        return;
    if (node->pool)
        node->pool->m_nodePool.destroy(node);
    else
        delete node;
}

void fmuCleanMesh::destroyEdge(fmuEdge* edge)
{
    if (!edge)
        return;
    if (edge->pool)
        edge->pool->m_edgePool.destroy(edge);
    else
        delete edge;
}

void fmuCleanMesh::destroyElement(elmBase* element)
{
    if (!element)
        return;
    fmuCleanMesh* pool = element->pool;
    if (!pool)
        delete element;
    else if (element->nodeCount() == 4)
        pool->m_quadPool.destroy(static_cast<elmQClass*>(element));
    else
        pool->m_triaPool.destroy(static_cast<elmTClass*>(element));
}

void fmuCleanMesh::placeNode(unsigned position, nodClass* node)
{
    nodes.at(position) = node;
    if (node)
        node->nodeSlot = static_cast<int>(position);
}

bool fmuCleanMesh::clearNodeSlot(nodClass* node)
{
    if (!node)
        return false;
    // placeNode records the slot of every listed node: one without a slot
    // is not listed, and is not searched for.
    int slot = node->nodeSlot;
    // The recorded slot can be out of date, so it counts only while the list still holds this node
    // there; otherwise the list is searched.
    if (slot >= 0 && nodes.get(static_cast<unsigned>(slot)) != node)
        slot = nodes.indexOf(node);
    if (slot < 0)
        return false;
    nodes.setCursor(static_cast<unsigned>(slot));
    // Nulling the position instead of closing the gap keeps the slots of the other nodes valid.
    nodes.at(static_cast<unsigned>(slot)) = nullptr;
    node->nodeSlot = -1;
    return true;
}

void fmuCleanMesh::releaseAll()
{
    // Elements go before edges, since their destructors update the edges and a still referenced
    // edge prints a message. Edges go before nodes, since ~fmuEdge calls removeEdge on both ends.
    for (elmQClass* quad : quads)
        destroyElement(quad);
    for (elmTClass* tria : trias)
        destroyElement(tria);
    for (fmuEdge* edge : edges)
        destroyEdge(edge);
    quads.release();
    trias.release();
    edges.release();

    // A node can sit in the node list, a chain and a chain copy: each goes once.
    std::vector<nodClass*> all;
    bool gathered = true;
    try {
        // This covers the node list only, so chain nodes can make the vector grow and fail
        // halfway. No node is destroyed by then, and the partial vector is simply not used.
        all.reserve(nodes.count());
        for (nodClass* node : nodes)
            if (node)
                all.push_back(node);
        for (fmuList<fmuChain>* chains : {&loops, &loopCopies})
            for (fmuChain* chain : *chains)
                if (chain)
                    for (nodClass* node : *chain)
                        if (node)
                            all.push_back(node);
    } catch (const std::bad_alloc&) {
        gathered = false;
    }
    if (gathered) {
        // Sorting brings equal pointers together for unique: a node listed in nodes, a loop and a
        // loop copy appears three times but is destroyed once.
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        for (nodClass* node : all)
            destroyNode(node);
    } else {
        // Out of memory (release runs from the destructor, too): mark each
        // node's first listing through its queue slot, which nothing reads
        // any more, and null every later listing, then destroy what is left.
        auto eachListing = [this](auto&& visit) {
            for (unsigned i = 0; i < nodes.count(); ++i)
                visit(nodes.at(i));
            for (fmuList<fmuChain>* chains : {&loops, &loopCopies})
                for (fmuChain* chain : *chains)
                    if (chain)
                        for (unsigned i = 0; i < chain->count(); ++i)
                            visit(chain->at(i));
        };
        eachListing([](nodClass*& node) {
            if (node)
                node->queueSlot = -2;
        });
        // For a node listed twice, the first visit finds -2, sets -3 and keeps the listing; the
        // second finds -3 and nulls it. Nodes are destroyed only in the next pass, so queueSlot
        // can still be read here.
        eachListing([](nodClass*& node) {
            if (!node)
                return;
            if (node->queueSlot == -2)
                node->queueSlot = -3;
            else
                node = nullptr;
        });
        eachListing([](nodClass*& node) {
            destroyNode(node);
            node = nullptr;
        });
    }
    all = std::vector<nodClass*>();
    nodes.release();
    for (fmuList<fmuChain>* chains : {&loops, &loopCopies}) {
        for (fmuChain* chain : *chains)
            delete chain;
        chains->release();
    }
}
