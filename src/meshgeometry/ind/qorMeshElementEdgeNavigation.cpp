// The element-edge, aggregate and virtual-vertex questions of the
// navigation functions.
#include "AElement.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshNavigationScratch.h"

using namespace qorNavigation;

namespace {

// Adds the element edges of the element to the set, one per id.
void addElementEdges(IElement* element, IdSet<IElementEdge>& set, Scratch<IElementEdge*>& scratch)
{
    // The scratch is shared by a run of elements, so the clearing and refilling below must finish
    // for one element before the next is handled.
    if (!element)
        return;
    // The count sizes the buffer and the second call's answer is clamped to 0..n, so with n = 12
    // an answer of 13 is read as 12 and an answer of -1 adds nothing.
    const int n = countElementEdgesOfElement(element);
    if (n <= 0)
        return;
    // The previous element's pointers may still be in the scratch, so assign nulls them; slots the
    // query does not fill then fail the null test below.
    scratch.assign(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(queryElementEdgesOfElement(element, scratch.data()), 0, n);
    for (int i = 0; i < got; ++i)
        if (IElementEdge* edge = scratch[static_cast<size_t>(i)])
            set.emplace(edge->queryId(), edge);
}

// The element edges of the face's elements (read through getElements).
IdSet<IElementEdge> elementEdgesOfFace(IMeshFace* face)
{
    IdSet<IElementEdge> set;
    const int n = face->queryNumElements();
    if (n <= 0)
        return set;
    Scratch<IElement*> elements(static_cast<size_t>(n), nullptr);
    elements.resize(static_cast<size_t>(std::clamp(face->getElements(elements.data()), 0, n)));
    Scratch<IElementEdge*> scratch;
    for (IElement* element : elements)
        addElementEdges(element, set, scratch);
    return set;
}

// The virtual vertices standing on the nodes of the face's edges, one per
// id, added to the set.
void addVirtualVerticesOfFace(IMeshFace* face, IdSet<IMeshVertex>& set)
{
    Scratch<IMeshVertex*> vertices;
    for (IMeshEdge* edge : edgesOfFace(face)) {
        if (!edge)
            continue;
        const int n = CUtilMeshEdge::countVirtualVerticesAtNodes(edge);
        if (n <= 0)
            continue;
        vertices.assign(static_cast<size_t>(n), nullptr);
        const int got = std::clamp(CUtilMeshEdge::getVirtualVerticesAtNodes(edge, vertices.data()), 0, n);
        for (int i = 0; i < got; ++i)
            if (IMeshVertex* vertex = vertices[static_cast<size_t>(i)])
                set.emplace(vertex->queryId(), vertex);
    }
}

// The edges of the array that are not short.
template <class Visit>
void forEachLongEdge(int count, IMeshEdge* const* edges, Visit visit)
{
    // A null array stops the loop at its first test, whatever the count, and visit receives only
    // non-null edges.
    for (int i = 0; edges && i < count; ++i)
        if (IMeshEdge* edge = edges[i]; edge && !CUtilMeshEdge::isShort(edge))
            visit(edge);
}

}  // namespace

// ---- Element edges

std::vector<IElementEdge*> collectElementEdgesOfMeshEdge(IMeshEdge* edge)
{
    std::vector<IElementEdge*> result;
    if (!edge)
        return result;
    std::vector<INode*> chain;
    edge->queryNodeChain(chain);
    if (chain.size() < 2)
        return result;
    // The mid-nodes have to go before the pairs are formed: a chain A, m, B becomes A, B and is
    // looked up once as A-B, instead of as A-m and m-B.
    if (edge->queryElementOrder() == 2)
        chain.erase(std::remove_if(chain.begin(), chain.end(),
                                   [](INode* node) { return node && (node->isMidnode() || node->isDropMidNode()); }),
                    chain.end());
    // A chain of k nodes gives at most k - 1 element edges, in chain order; a pair without one is
    // left out, so positions in the result need not match positions in the chain.
    for (size_t i = 1; i < chain.size(); ++i)
        if (IElementEdge* elementEdge = getElementEdgeBetweenNodes(chain[i - 1], chain[i]))
            result.push_back(elementEdge);
    return result;
}

// Exceptions pass through to the caller here, and the elements come from getElementVector;
// queryElementEdgesOfFace reads them through getElements and turns an exception into 0.
std::vector<IElementEdge*> collectElementEdgesOfFace(IMeshFace* face)
{
    std::vector<IElementEdge*> result;
    if (!face)
        return result;
    std::vector<IElement*> elements;
    face->getElementVector(elements);
    IdSet<IElementEdge> set;
    Scratch<IElementEdge*> scratch;
    for (IElement* element : elements)
        addElementEdges(element, set, scratch);
    result.reserve(set.size());
    for (const auto& entry : set)
        result.push_back(entry.second);
    return result;
}

int queryElementEdgesOfFace(IMeshFace* face, IElementEdge** out)
{
    if (!face)
        return 0;
    // The set is built inside the try, so a failure while gathering ends as 0, the same answer as
    // for a face with no element edges.
    try {
        return copyIdSet(elementEdgesOfFace(face), out);
    } catch (...) {
        return 0;
    }
}

int queryOwnElementEdgesOfFace(IMeshFace* face, IElementEdge** out)
{
    if (!face)
        return 0;
    try {
        int n = 0;
        for (const auto& entry : elementEdgesOfFace(face)) {
            if (CUtilElementEdge::IsOnGeomFace(entry.second) != face)
                continue;
            if (out)
                out[n] = entry.second;
            ++n;
        }
        return n;
    } catch (...) {
        return 0;
    }
}

// ---- Aggregates over arrays

int countSuperEdgesOfEdges(int count, IMeshEdge* const* edges)
{
    try {
        int n = 0;
        // Negative numbers count as zero and nothing is merged: an edge listed twice with 3 super
        // edges adds 6.
        forEachLongEdge(count, edges, [&](IMeshEdge* edge) { n += std::max(0, edge->queryNumSuperEdges()); });
        return n;
    } catch (...) {
        return 0;
    }
}

int querySuperEdgesOfEdges(int count, IMeshEdge* const* edges, ISuperMeshEdge** out)
{
    if (!out)
        return countSuperEdgesOfEdges(count, edges);
    try {
        int n = 0;
        forEachLongEdge(count, edges, [&](IMeshEdge* edge) {
            // Each edge writes straight behind the entries of the edges before it, so out needs
            // room for the total that countSuperEdgesOfEdges answers for the same array.
            if (edge->queryNumSuperEdges() > 0)
                n += std::max(0, edge->getSuperEdges(out + n));
        });
        return n;
    } catch (...) {
        return 0;
    }
}

int countOwnedEdgesOfFaces(int count, IMeshFace* const* faces)
{
    int n = 0;
    for (int i = 0; faces && i < count; ++i)
        if (faces[i])
            n += std::max(0, faces[i]->queryNumVirtualEdges());
    return n;
}

int queryOwnedEdgesOfFaces(int count, IMeshFace* const* faces, IMeshEdge** out)
{
    if (!out)
        return countOwnedEdgesOfFaces(count, faces);
    int n = 0;
    // The write position grows by the number each face delivers: faces that deliver 2 and 3 edges
    // fill slots 0-1 and 2-4.
    for (int i = 0; faces && i < count; ++i)
        if (faces[i] && faces[i]->queryNumVirtualEdges() > 0)
            n += std::max(0, faces[i]->getVirtualEdges(out + n));
    return n;
}

// ---- Virtual vertices

int countVirtualVerticesOfFace(IMeshFace* face) { return queryVirtualVerticesOfFace(face, nullptr); }

int queryVirtualVerticesOfFace(IMeshFace* face, IMeshVertex** out)
{
    IdSet<IMeshVertex> set;
    addVirtualVerticesOfFace(face, set);
    return copyIdSet(set, out);
}

int countVirtualVerticesOfFaces(int count, IMeshFace* const* faces)
{
    return queryVirtualVerticesOfFaces(count, faces, nullptr);
}

int queryVirtualVerticesOfFaces(int count, IMeshFace* const* faces, IMeshVertex** out)
{
    // Only the two exception types listed below are turned into 0; another type reaches the
    // caller.
    try {
        // One set spans all the faces, so a vertex found from two faces is entered once; adding up
        // the answers of countVirtualVerticesOfFace would count it twice.
        IdSet<IMeshVertex> set;
        for (int i = 0; faces && i < count; ++i)
            if (faces[i])
                addVirtualVerticesOfFace(faces[i], set);
        return copyIdSet(set, out);
    } catch (int) {
        return 0;
    } catch (qor_TeGeneralErrorType) {
        return 0;
    }
}
