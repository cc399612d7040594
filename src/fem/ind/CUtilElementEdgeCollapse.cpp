// Collapsing a short element edge of a triangle surface mesh: the node to
// replace is merged into the node to keep, the two triangles at the edge
// disappear and every other triangle of the replaced node is rebuilt on the
// kept node.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeInternal.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qor_error.h"

using qorElementEdgeOps::canDeleteElement;
using qorElementEdgeOps::createTriangle;
using qorElementEdgeOps::liesOnEdgeOrVertex;
using qorElementEdgeOps::writeLine;

namespace {

// Collapses an element edge in stages that go from checks to changes. collapseElementEdge tests
// the geometry, clears trivalent neighbours, hands the edge to bruteForceCollapseElementEdge and
// finally swaps edges around the kept node. The brute-force step makes its own tests, including
// wouldReplacementFold, before it deletes the first triangle, so a refusal there leaves the mesh
// as it was. Integer results use 0 for success, and TYX::CaeQor::Error passes through to the
// caller.
constexpr double kFoldCosine = -0.8666;
// A cosine of 0.5 lets the normal of a rebuilt triangle turn by at most 60 degrees.
constexpr double kRotationCosine = 0.5;
constexpr int kMaxTrivalentPasses = 10;
constexpr int kMaxSwapPasses = 10;
// Collapsing an inner edge removes the edge itself and merges two pairs of side edges. With 6
// edges at each end there are 11 distinct edges before and 8 at the kept node after, a difference
// of 3.
constexpr int kExpectedRemovedEdges = 3;

IMeshVertex* vertexOf(const INode* node) { return dynamic_cast<IMeshVertex*>(node->queryGeometry()); }
IMeshEdge* meshEdgeOf(const INode* node) { return dynamic_cast<IMeshEdge*>(node->queryGeometry()); }

// The geometry allows merging the two end nodes; a refusal writes its line.
bool geometryAllowsMerge(INode* a, INode* b)
{
    IMeshVertex* va = vertexOf(a);
    IMeshVertex* vb = vertexOf(b);
    IMeshEdge* ea = meshEdgeOf(a);
    IMeshEdge* eb = meshEdgeOf(b);
    if (va && vb) {
        writeLine(" \t .... element Edge Nodes : %d, %d - NOT COLLAPSIBLE - nodes associated to different geometrical "
                  "vertices \n\n",
                  a->queryId(), b->queryId());
        return false;
    }
    // Nodes of the same mesh edge may merge, since the kept node still lies on that edge.
    if (ea && eb) {
        if (ea == eb)
            return true;
        writeLine(" \t .... element Edge Nodes : %d, %d - NOT COLLAPSIBLE - nodes associated to different geometrical "
                  "edges \n\n",
                  a->queryId(), b->queryId());
        return false;
    }
    IMeshEdge* edge = ea ? ea : eb;
    IMeshVertex* vertex = va ? va : vb;
    // A vertex and a mesh edge go together when the vertex is one of its ends; otherwise the merge
    // would tie the edge to a foreign vertex.
    if (edge && vertex && !edge->isEndVertex(vertex)) {
        writeLine(" \t .... element Edge Nodes : %d, %d - NOT COLLAPSIBLE - vertex does not bound the edge \n\n",
                  a->queryId(), b->queryId());
        return false;
    }
    return true;
}

IMeshFace* faceOf(const IElement* element) { return dynamic_cast<IMeshFace*>(element->queryOwner()); }

// Unit normal of (t0 - t1) x (t0 - t2), left as it is when it is already of
// unit length or degenerate.
std::array<double, 3> normalOf(const double* t0, const double* t1, const double* t2)
{
    const double u[3] = {t0[0] - t1[0], t0[1] - t1[1], t0[2] - t1[2]};
    const double v[3] = {t0[0] - t2[0], t0[1] - t2[1], t0[2] - t2[2]};
    std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double squared = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const bool unit = squared > 0.9999999999999998 && squared < 1.0000000000000002;
    // Below 2^-52 the squared length is too small to divide by reliably, so the tiny vector is
    // returned unscaled. Its dot product with a unit normal is then close to 0, which
    // wouldReplacementFold counts as a fold.
    if (!unit && squared >= 0x1.0p-52) {
        const double length = std::sqrt(squared);
        for (double& c : n)
            c /= length;
    }
    return n;
}

void writeDuplicateTriangleReport(INode* a, INode* b, INode* replace, INode* keep, INode* repeated,
                                  const IElement* t0, const IElement* t1)
{
    writeLine(" \t checking YB_ASSERT failure - vecLeftRighNodeToEdge[0] == vecLeftRighNodeToEdge[1] = %d \n\n",
              repeated->queryId());
    writeLine(" \t collapseTris - Duplicate Tri Nodes %d %d %d \n\n", replace->queryId(), keep->queryId(),
              repeated->queryId());
    if (liesOnEdgeOrVertex(a) && liesOnEdgeOrVertex(b) && liesOnEdgeOrVertex(repeated))
        writeLine(" \t All 3 nodes are associated to boundary (edge or vertex) \n");
    else
        writeLine(" \t NOT All 3 nodes are associated to boundary (edge or vertex) \n");
    for (const IElement* t : {t0, t1}) {
        if (!t)
            continue;
        const IMeshFace* face = faceOf(t);
        writeLine(" \t Element ID  %d is associated to Face ID %d \n", t->queryId(), face ? face->queryAppId() : -1);
    }
}

int countDistinctEdges(const INode* a, const INode* b)
{
    std::vector<int> ids;
    ids.reserve(static_cast<size_t>(a->queryNumElementEdges() + b->queryNumElementEdges()));
    for (const INode* n : {a, b})
        for (auto it = n->beginElementEdges(); it != n->endElementEdges(); ++it)
            ids.push_back((*it)->queryId());
    // The element edge joining a and b is listed by both nodes; unique drops neighbouring equals,
    // so the ids must be sorted first.
    std::sort(ids.begin(), ids.end());
    return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

}  // namespace

// Compares the normal of each surviving triangle before and after the replaced node moves to the
// kept node's position. A normal turned by 70 degrees gives a cosine of about 0.34, below 0.5, and
// counts as a fold. The mesh is not touched.
bool CUtilElementEdge::wouldReplacementFold(INode* keep, INode* replace)
{
    const std::vector<IElement*> elements = replace->queryElementVector();
    // With three elements or fewer at the replaced node no normals are compared.
    if (elements.size() <= 3)
        return false;
    const std::array<double, 3> keepXyz = keep->queryCoordinates();
    for (const IElement* element : elements) {
        const std::vector<INode*> keys = element->queryKeyNodeVector();
        // Triangles that contain the kept node disappear in the collapse, so their normals do not
        // matter.
        if (keys.size() != 3 || std::find(keys.begin(), keys.end(), keep) != keys.end())
            continue;
        std::array<double, 3> before[3];
        std::array<double, 3> after[3];
        for (int i = 0; i < 3; ++i) {
            before[i] = keys[static_cast<size_t>(i)]->queryCoordinates();
            after[i] = keys[static_cast<size_t>(i)] == replace ? keepXyz : before[i];
        }
        const std::array<double, 3> n0 = normalOf(before[0].data(), before[1].data(), before[2].data());
        const std::array<double, 3> n1 = normalOf(after[0].data(), after[1].data(), after[2].data());
        if (n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2] < kRotationCosine)
            return true;
    }
    return false;
}

// Takes the node to replace before the node to keep, the reverse of wouldReplacementFold; both are
// INode pointers, so the compiler does not notice a swap.
int CUtilElementEdge::bruteForceCollapseElementEdge(IElementEdge* edge, INode* replace, INode* keep)
{
    try {
        if (!edge || !replace || !keep || replace == keep)
            return 1;
        if (!qor3dMeshPostProcess::passesLinkCondition(edge))
            return 1;
        const double cosine = queryDihedralAngleCosine(edge);
        if (cosine < kFoldCosine) {
            writeLine(" \t >>>>> bruteForceCollapseElementEdge : Rejecting Replace Node  %d With Keep Node %d "
                      "dCosDihedralAngle = %g \n",
                      replace->queryId(), keep->queryId(), cosine);
            return 1;
        }

        // Key nodes and faces are copied out first because the elements are deleted before their
        // replacements are made. triples and faces run in parallel, one entry per element.
        const std::vector<IElement*> elements = replace->queryElementVector();
        std::vector<std::array<INode*, 3>> triples;
        std::vector<IMeshFace*> faces;
        triples.reserve(elements.size());
        faces.reserve(elements.size());
        for (const IElement* element : elements) {
            const std::vector<INode*> keys = element->queryKeyNodeVector();
            // Only triangles can be rebuilt on the kept node.
            if (keys.size() != 3 || !canDeleteElement(element))
                return 1;
            triples.push_back({keys[0], keys[1], keys[2]});
            faces.push_back(faceOf(element));
        }
        if (wouldReplacementFold(keep, replace))
            return 1;
        // Replacing in place keeps the node order, and with it the orientation of each triangle.
        // (R, X, Y) becomes (K, X, Y), while (R, K, X) becomes (K, K, X) and is skipped below as
        // degenerate.
        for (auto& triple : triples)
            std::replace(triple.begin(), triple.end(), replace, keep);

        // From here on the mesh changes: every failure answers non-zero.
        for (IElement* element : elements) {
            const int released = element->release(false);
            if (released != 0)
                throw released;
            delete element;
        }
        bool createdAll = true;
        for (size_t i = 0; i < triples.size(); ++i) {
            const auto& t = triples[i];
            if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
                continue;
            // One failed triangle does not stop the loop: the others are still made and the
            // replaced node is still removed, but the result is 1.
            if (!createTriangle(faces[i], t.data(), false))
                createdAll = false;
        }
        // The node goes last, after the elements that used it have been released.
        if (replace->release() != 0)
            throw 1;
        delete replace;
        return createdAll ? 0 : 1;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

// edges is filled before the collapse and stays filled when a later step refuses it, so callers
// have to look at the result before using the list.
int CUtilElementEdge::collapseElementEdge(IElementEdge* edge, INode* keep, std::vector<IElementEdge*>& edges)
{
    int result = 1;
    try {
        if (!edge || !keep)
            return 1;
        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        if (elements.size() != 2)
            return 1;
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        INode* A = ends[0];
        INode* B = ends[1];
        if (elements[0]->queryOwner() && liesOnEdgeOrVertex(A) && liesOnEdgeOrVertex(B) && !geometryAllowsMerge(A, B))
            return 1;
        // The node to keep must be an end node of the edge.
        if (keep != A && keep != B)
            return 1;
        INode* replace = keep == A ? B : A;
        // Read now, because the passes below may delete the element it comes from.
        IMeshFace* face = faceOf(elements[0]);

        // Clear trivalent neighbours first: collapsing next to one would
        // leave a doubled triangle.  A and B are never removed here, so the
        // edge is found again between them after each pass.
        bool removedTrivalent = false;
        for (int pass = 0; pass < kMaxTrivalentPasses; ++pass) {
            edge = getElementEdgeBetweenNodes(A, B);
            if (!edge)
                return 1;
            INode* keys[4] = {};
            IElement* pair[2] = {};
            // A failed orientation uses up a pass and tries again with the edge looked up afresh.
            if (orientAdjacentTrisKeyNodes(edge, keys, pair, nullptr) != 0)
                continue;
            INode* left = keys[2];
            INode* right = keys[3];
            if (left == right)
                writeDuplicateTriangleReport(A, B, replace, keep, left, pair[0], pair[1]);
            // Zero means nothing was removed, so the neighbours have settled. Removing one node
            // can make another trivalent, hence the repeated passes.
            if (qor3dMeshPostProcessLEM::removeTrivalentNodes({left, right}, face, 3) == 0)
                break;
            removedTrivalent = true;
        }

        // Has to run while the replaced node still exists; a successful collapse deletes it.
        qor3dMeshPostProcess::elementEdgesOnlyAtNode(replace, keep, edges);
        // The passes above may have reduced A or B to a trivalent node. If one of them is removed
        // here, the collapse is given up.
        if (removedTrivalent && qor3dMeshPostProcessLEM::removeTrivalentNodes({A, B}, face, 3) > 0)
            return 1;

        // Counted after the trivalent clean-up so that the difference reflects the collapse alone.
        const int before = countDistinctEdges(A, B);
        edge = getElementEdgeBetweenNodes(A, B);
        if (!edge)
            return 1;
        // Both ids are saved for the message below, since the collapse may delete the edge and the
        // replaced node.
        const int edgeId = edge->queryId();
        const int replaceId = replace->queryId();
        result = bruteForceCollapseElementEdge(edge, replace, keep);
        if (result == 0) {
            const int removed = before - keep->queryNumElementEdges();
            if (removed != kExpectedRemovedEdges) {
                writeLine(" \t checking YB_ASSERT failure - nElementEdgesRemoved = %d \n\n", removed);
                writeLine(" \t collapseTris - replacing node id %d with node to keep id %d - element Edge Id %d \n\n",
                          replaceId, keep->queryId(), edgeId);
            }
            // The edge list is fetched anew in each pass because a swap changes the edges at the
            // node. The loop ends at the first pass that swaps nothing or after ten passes.
            for (int pass = 0; pass < kMaxSwapPasses; ++pass) {
                std::vector<IElementEdge*> notSwapped;
                if (qor3dMeshPostProcess::swapRingEdges(keep->queryElementEdgeVector(), notSwapped) == 0)
                    break;
            }
        }
        return result;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        // result is already 0 when the collapse succeeded and a later step threw, so a finished
        // collapse is still reported as one.
        return result;
    }
}
