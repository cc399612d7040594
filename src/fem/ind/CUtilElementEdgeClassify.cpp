// Where an element edge lies (inside a face, along a mesh edge, on a seam
// or frozen edge, on a face boundary), its lengths and the two orderings
// used to rank element edges.
#include <algorithm>
#include <cmath>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorVertexHelpers.h"

namespace {

// Classifies one element edge against the mesh geometry and measures it. Two kinds of evidence are
// combined: the geometry the two end nodes sit on, and the distinct mesh faces owning the elements
// around the edge, gathered by collectEdgeFaces. IsOnGeomFace comes first; IsOnGeomEdge rejects
// whatever it accepts, and the frozen-edge test and the loop lookup build on IsOnGeomEdge in turn.
// The length functions work mostly on squared distances, which the ordering compares directly. No
// state is kept here between calls, though isAlongMatchedMeshEdge has the mesh edge sort its
// nodes.
constexpr const char* kSourceFile = "fem/ind/CUtilElementEdgeClassify";
// Edge flag bits that pin a mesh edge for the element-edge utilities.
constexpr int kPinnedEdgeFlag = 0x200000;

// A checking level of zero suppresses the report but not the failed condition, so callers still
// have to leave by themselves, as the returns after the calls below do.
void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// Gives -1 for a null node as well as for a node without geometry, so one test for a negative
// value catches both.
int dimensionOf(const INode* node)
{
    IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry ? geometry->queryDimension() : -1;
}

IMeshEdge* meshEdgeOf(const INode* node)
{
    return node ? dynamic_cast<IMeshEdge*>(node->queryGeometry()) : nullptr;
}

IMeshVertex* meshVertexOf(const INode* node)
{
    return node ? dynamic_cast<IMeshVertex*>(node->queryGeometry()) : nullptr;
}

// The distinct mesh faces owning the edge's elements (ascending face id)
// and the number of shell elements that have one.
struct EdgeFaces {
    IMeshFace* faces[8] = {};
    int numFaces = 0;
    bool overflow = false;  // more distinct faces than the array holds
    int shellsWithFace = 0;

    // A face already stored is dropped before the capacity test, so meeting it again when the
    // array is full does not set overflow.
    void add(IMeshFace* face)
    {
        for (int i = 0; i < numFaces; ++i)
            if (faces[i] == face)
                return;
        if (numFaces == 8) {
            overflow = true;
            return;
        }
        faces[numFaces++] = face;
    }
    // Overflow adds one so that the result exceeds the stored number: eight stored faces and a
    // refused ninth give 9. The callers compare with 0, 1 and 2, so the exact number beyond that
    // does not matter to them.
    int count() const { return overflow ? numFaces + 1 : numFaces; }
};

EdgeFaces collectEdgeFaces(const IElementEdge* edge)
{
    EdgeFaces out;
    for (IElement* element : collectElementsOfElementEdge(edge)) {
        IMeshGeometry* owner = element ? element->queryOwner() : nullptr;
        if (!owner || owner->queryDimension() != 2)
            continue;
        IMeshFace* face = dynamic_cast<IMeshFace*>(owner);
        if (!face)
            continue;
        out.add(face);
        // Counts elements, not faces: two triangles of one face give numFaces 1 and shellsWithFace
        // 2, which is how the callers tell an inner edge from a free one.
        if (element->queryDimension() == 2)
            ++out.shellsWithFace;
    }
    // Sorting by id makes faces[0] independent of the order in which the elements around the edge
    // were delivered.
    std::sort(out.faces, out.faces + out.numFaces,
              [](IMeshFace* a, IMeshFace* b) { return a->queryId() < b->queryId(); });
    return out;
}

// A face is periodic, or one of its edges is slaved to a master: its
// parameter plane has seams.
bool hasSeams(IMeshFace* face)
{
    return face->isTessellationChanged() || CUtilMeshFace::hasScarEdges(face);
}

// Whether the element edge lies along one of the face's seam-master edges.
bool isOnSeamMasterOfFace(IMeshFace* face, const IElementEdge* edge)
{
    const int count = face->queryNumEdges();
    if (count <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(count), nullptr);
    // The array has room for count entries, so the number getEdges reports is capped before the
    // loop reads them.
    const int got = std::min(face->getEdges(edges.data()), count);
    for (int i = 0; i < got; ++i) {
        IMeshEdge* meshEdge = edges[static_cast<size_t>(i)];
        if (!meshEdge || !meshEdge->hasSlaveEdge())
            continue;
        for (IElementEdge* along : collectElementEdgesOfMeshEdge(meshEdge))
            if (along == edge)
                return true;
    }
    return false;
}

void coordinatesOf(const INode* node, double* xyz) { node->queryCoordinates(xyz); }

double distanceSquared(const double* p, const double* q)
{
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// Null covers several cases: no face, two or more faces, a free edge and a seam edge. With two
// triangles of face F, count() is 1 and shellsWithFace is 2, so F is returned unless the edge runs
// along one of its seam masters. isOnFaceBoundary applies the same free-edge and seam tests with
// the opposite answer, so the two have to change together.
IMeshFace* CUtilElementEdge::IsOnGeomFace(IElementEdge* edge)
{
    if (!edge)
        return nullptr;
    const EdgeFaces found = collectEdgeFaces(edge);
    if (found.count() != 1)
        return nullptr;
    // A single triangle: a free edge of its face.
    if (found.shellsWithFace == 1)
        return nullptr;
    IMeshFace* face = found.faces[0];
    if (hasSeams(face) && isOnSeamMasterOfFace(face, edge))
        return nullptr;
    return face;
}

// The out parameter is cleared before any test, so it is null after a false answer. An end node
// lying on a mesh edge names that edge directly, the first end before the second; the search
// between vertices is needed when neither does.
bool CUtilElementEdge::IsOnGeomEdge(IElementEdge* edge, IMeshEdge** meshEdge)
{
    if (meshEdge)
        *meshEdge = nullptr;
    if (!edge || IsOnGeomFace(edge))
        return false;
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    // Both ends must sit on a mesh edge or vertex. A failure is reported except in host patch
    // mode, and the answer is false either way.
    if (!ends[0] || !ends[1] || !ends[0]->isOnGeometryBelowDimension(2) || !ends[1]->isOnGeometryBelowDimension(2)) {
        check(qorRunState::isHostPatchMode(), __LINE__,
              "CUtilElementEdge::IsOnGeomFace handles this case - should never get here");
        return false;
    }
    IMeshEdge* found = meshEdgeOf(ends[0]);
    if (!found)
        found = meshEdgeOf(ends[1]);
    if (!found) {
        IMeshVertex* a = meshVertexOf(ends[0]);
        IMeshVertex* b = meshVertexOf(ends[1]);
        if (a && b) {
            found = findEdgeBetweenVertices(a, b);
            // The partner of b is tried when a has no partner at all; a partner of a that leads to
            // no edge ends the search.
            if (!found) {
                // A short edge collapsed onto one end vertex: try its partner.
                if (IMeshVertex* partner = getShortEdgePartnerVertex(a))
                    found = findEdgeBetweenVertices(partner, b);
                else if (IMeshVertex* other = getShortEdgePartnerVertex(b))
                    found = findEdgeBetweenVertices(a, other);
            }
        }
        if (!found) {
            check(qorRunState::isHostPatchMode(), __LINE__, "Common edge search should never fail here");
            return false;
        }
    }
    if (meshEdge)
        *meshEdge = found;
    return true;
}

// Two nodes of one mesh edge joined by an element edge are taken as
// consecutive: an element edge across inner nodes of that mesh edge would
// overlap its own segments.
bool CUtilElementEdge::findMasterSeamEdge(IElementEdge* edge, IMeshEdge** masterEdge)
{
    if (masterEdge)
        *masterEdge = nullptr;
    if (!edge)
        return false;
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    if (!ends[0] || !ends[1])
        return false;
    IMeshEdge* onEdge[2] = {meshEdgeOf(ends[0]), meshEdgeOf(ends[1])};
    IMeshVertex* onVertex[2] = {meshVertexOf(ends[0]), meshVertexOf(ends[1])};
    // A mesh edge holds an end when the node lies on it or on one of its end vertices. A candidate
    // must hold both ends, so an end on some other mesh edge rules it out.
    const auto holds = [&](IMeshEdge* meshEdge, int k) {
        return onEdge[k] == meshEdge || (onVertex[k] && meshEdge->isEndVertex(onVertex[k]));
    };
    IMeshEdge* found = nullptr;
    for (IMeshEdge* candidate : onEdge)
        if (candidate && candidate->hasSlaveEdge() && holds(candidate, 0) && holds(candidate, 1)) {
            found = candidate;
            break;
        }
    // With both ends on vertices neither node names a mesh edge, so the edges around the first
    // vertex are searched for one that reaches the second.
    if (!found && onVertex[0] && onVertex[1] && onVertex[0] != onVertex[1]) {
        const int count = onVertex[0]->queryNumEdges();
        std::vector<IMeshEdge*> around(static_cast<size_t>(std::max(count, 0)), nullptr);
        const int got = count > 0 ? std::min(onVertex[0]->getEdges(around.data()), count) : 0;
        for (int i = 0; i < got && !found; ++i) {
            IMeshEdge* candidate = around[static_cast<size_t>(i)];
            // A mesh edge with nodes of its own is passed over: with nodes V1, n, V2 along it, an
            // element edge from V1 to V2 would skip n and is not one of its segments.
            if (candidate && candidate->hasSlaveEdge() && candidate->isEndVertex(onVertex[1]) &&
                candidate->queryNumOwnNodes() == 0)
                found = candidate;
        }
    }
    if (masterEdge)
        *masterEdge = found;
    return found != nullptr;
}

bool CUtilElementEdge::isOnFaceBoundary(IElementEdge* edge)
{
    if (!edge)
        return false;
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    // One end inside a face settles the answer before any elements are collected.
    if (dimensionOf(ends[0]) == 2 || dimensionOf(ends[1]) == 2)
        return false;
    const EdgeFaces found = collectEdgeFaces(edge);
    if (found.count() >= 2)
        return true;
    if (found.count() == 0)
        return false;
    if (found.shellsWithFace == 1)
        return true;
    IMeshFace* face = found.faces[0];
    return hasSeams(face) && isOnSeamMasterOfFace(face, edge);
}

bool CUtilElementEdge::isOnFrozenMeshEdge(IElementEdge* edge)
{
    IMeshEdge* meshEdge = nullptr;
    if (!IsOnGeomEdge(edge, &meshEdge) || !meshEdge)
        return false;
    // Each of the three conditions is enough. The flag test is a mask, so other bits set in the
    // edge flags have no effect.
    return meshEdge->isFrozen() || CUtilMeshEdge::isPairedFreeMatchEdge(meshEdge) ||
           (meshEdge->queryEdgeFlags() & kPinnedEdgeFlag) != 0;
}

// The ends must be neighbours on a mesh edge that has a slave edge, or its two vertices when no
// node lies between them. An exception gives false, because answer is set as the last step of each
// successful path.
bool CUtilElementEdge::isAlongMatchedMeshEdge(IElementEdge* edge, IMeshEdge** meshEdge)
{
    if (meshEdge)
        *meshEdge = nullptr;
    if (!edge)
        return false;
    bool answer = false;
    try {
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        const int a = dimensionOf(ends[0]), b = dimensionOf(ends[1]);
        if (a < 0 || b < 0 || a > 1 || b > 1)
            return false;
        if (a == 1 || b == 1) {
            // X on a mesh edge (B when both are), Y the other end.
            INode* x = b == 1 ? ends[1] : ends[0];
            INode* y = x == ends[1] ? ends[0] : ends[1];
            IMeshEdge* chainEdge = meshEdgeOf(x);
            IMeshEdge* yEdge = meshEdgeOf(y);
            // A y on a vertex has no mesh edge and passes here; the neighbour test below decides
            // whether it is the right vertex.
            if (!chainEdge || (yEdge && yEdge != chainEdge))
                return false;
            if (!chainEdge->querySlaveEdge())
                return false;
            // The neighbour test relies on positions, so the nodes have to be in order along the
            // edge before getNodes copies them.
            chainEdge->sortNodes();
            const int numKeyNodes = chainEdge->queryNumNodes();
            if (numKeyNodes <= 0)
                return false;
            std::vector<INode*> chain(static_cast<size_t>(numKeyNodes), nullptr);
            const int got = std::min(chainEdge->getNodes(chain.data()), numKeyNodes);
            int position = -1;
            for (int i = 0; i < got; ++i)
                if (chain[static_cast<size_t>(i)] == x) {
                    position = i;
                    break;
                }
            const int iNodePositionFound = position, iNumKeyNodes = got;
            check((iNodePositionFound > 0) && (iNodePositionFound < (iNumKeyNodes - 1)), __LINE__,
                  "(iNodePositionFound > 0) && (iNodePositionFound < (iNumKeyNodes-1) )");
            // Leaving here also keeps position - 1 and position + 1 inside the chain.
            if (position <= 0 || position >= got - 1)
                return false;
            // In a chain of 5 nodes with x at position 2, y has to be at position 1 or 3; a y at
            // position 4 is on the same mesh edge but gives false.
            if (chain[static_cast<size_t>(position - 1)] == y || chain[static_cast<size_t>(position + 1)] == y) {
                if (meshEdge)
                    *meshEdge = chainEdge;
                answer = true;
            }
            return answer;
        }
        IMeshEdge* joining = findEdgeBetweenVertices(meshVertexOf(ends[0]), meshVertexOf(ends[1]));
        if (joining && joining->querySlaveEdge() && joining->queryNumNodes() <= 2) {
            if (meshEdge)
                *meshEdge = joining;
            answer = true;
        }
    } catch (...) {
    }
    return answer;
}

// Null stands for every failure, exceptions included. When several faces share the mesh edge, the
// loop comes from the first one getFaces delivers.
IMeshLoop* CUtilElementEdge::queryLoopOfElementEdge(IElementEdge* edge)
{
    try {
        IMeshEdge* meshEdge = nullptr;
        if (!IsOnGeomEdge(edge, &meshEdge) || !meshEdge)
            return nullptr;
        const int count = meshEdge->queryNumFaces();
        if (count <= 0)
            return nullptr;
        std::vector<IMeshFace*> faces(static_cast<size_t>(count), nullptr);
        if (meshEdge->getFaces(faces.data()) <= 0 || !faces.front())
            return nullptr;
        return findFaceLoopOfEdge(faces.front(), meshEdge);
    } catch (...) {
        return nullptr;
    }
}

void CUtilElementEdge::reportElementEdgeManifoldness(IElementEdge* edge)
{
    if (!edge)
        return;
    const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
    if (elements.size() > 2)
        qorLogPrintf(" \t .... WARNING : Non-Manifold Element Edge ID %d ", edge->queryId());
    else
        qorLogPrintf(" \t .... Manifold Element Edge ID %d ", edge->queryId());
    INode* ends[2] = {nullptr, nullptr};
    edge->getEndNodes(ends);
    qorLogPrintf(" Node IDs %d  %d  \n", ends[0] ? ends[0]->queryId() : 0, ends[1] ? ends[1]->queryId() : 0);
    int number = 0;
    for (IElement* element : elements) {
        // keys has three slots, so elements with another number of key nodes are skipped; they do
        // not advance the printed number either.
        if (!element || element->queryNumKeyNodes() != 3)
            continue;
        INode* keys[3] = {nullptr, nullptr, nullptr};
        element->queryKeyNodes(keys);
        qorLogPrintf(" \t .... is shared by %d Element ID %d  with  key nodes %d %d %d \n", ++number,
                     element->queryId(), keys[0] ? keys[0]->queryId() : 0, keys[1] ? keys[1]->queryId() : 0,
                     keys[2] ? keys[2]->queryId() : 0);
    }
}

// A missing edge or end node gives 0.0, which a caller cannot tell from two coinciding ends.
double getElementEdgeLengthSquared(const IElementEdge* edge)
{
    INode* ends[2] = {nullptr, nullptr};
    if (!edge)
        return 0.0;
    edge->getEndNodes(ends);
    if (!ends[0] || !ends[1])
        return 0.0;
    double a[3], b[3];
    coordinatesOf(ends[0], a);
    coordinatesOf(ends[1], b);
    return distanceSquared(a, b);
}

// Gives the mean length of the element edges at the node, not a range. The root is taken per edge
// before summing: squared lengths 4 and 16 give 2 and 4, so the mean is 3.
double queryMeshEdgeElementLengthRange(const INode* node)
{
    if (node == nullptr)
        return 0.0;
    int count = 0;
    double sum = 0.0;
    for (auto it = node->beginElementEdges(); it != node->endElementEdges(); ++it) {
        sum += std::sqrt(getElementEdgeLengthSquared(*it));
        ++count;
    }
    return count > 0 ? sum / count : 0.0;
}

// The result is a squared length, in parameter units normally and in model units when an end has a
// slave scar node. Both locations are computed before that case is chosen, so a failed location
// throws the int 1 there too.
double getElementEdgeLengthUV(IElementEdge* edge, IMeshFace* face)
{
    INode* ends[2] = {nullptr, nullptr};
    if (edge)
        edge->getEndNodes(ends);
    if (!ends[0] || !ends[1])
        throw 1;
    double uvA[2] = {0.0, 0.0}, uvB[2] = {0.0, 0.0};
    if (!computeNode2dLocation(ends[0], face, uvA)) {
        reportGet2dLocationFailure(ends[0], face, uvA);
        throw 1;
    }
    if (!computeNode2dLocation(ends[1], face, uvB)) {
        reportGet2dLocationFailure(ends[1], face, uvB);
        throw 1;
    }
    // Across a seam the (u,v) of the two sides do not compare.
    if (ends[0]->querySlaveScarNode() || ends[1]->querySlaveScarNode())
        return getElementEdgeLengthSquared(edge);
    const double du = uvA[0] - uvB[0], dv = uvA[1] - uvB[1];
    return du * du + dv * dv;
}

// Squares order the same way as lengths, so no root is needed. Equal lengths fall back to the
// label, which keeps a sort repeatable; both edges must be non-null because that step reads them.
bool compareElementEdgesByLength(const IElementEdge* a, const IElementEdge* b)
{
    const double la = getElementEdgeLengthSquared(a), lb = getElementEdgeLengthSquared(b);
    if (la < lb)
        return true;
    if (la > lb)
        return false;
    return a->queryLabel() < b->queryLabel();
}
