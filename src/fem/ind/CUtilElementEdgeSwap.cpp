// Swapping the diagonal of the quadrilateral formed by the two triangles at
// an element edge: the 3-D swap with its acceptance test, and the swap in a
// face's parameter plane.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CUtilElementEdge.h"
#include "CUtilElementEdgeInternal.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "mutAngles.h"
#include "mutSegmentCrossings.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

constexpr double kFoldCosine = 0.5;
constexpr double kFoldedOntoItselfCosine = -0.8666;
constexpr double kFlatCosine = 0.999;
// Angles at or above this limit are not tested for relative loss, so a non-strict swap may lower
// them freely.
constexpr double kSmallMinAngle = 10.0;
// The loss is measured against the angle before the swap: from 16 to 9 it is 7/16 = 0.4375 and too
// much, from 12 to 9 it is 0.25 and accepted.
constexpr double kMaxRelativeDegradation = 0.4;

double minAngle3D(const double* p, const double* q, const double* r)
{
    return mutTriangleMinAngle(3, p, q, r, nullptr);
}

double minAngle2D(const double* p, const double* q, const double* r)
{
    return mutTriangleMinAngle(2, p, q, r, nullptr);
}

// Twice the signed area of the planar triangle (p, q, r).
double signedArea2D(const double* p, const double* q, const double* r)
{
    // The sign gives the orientation: (0,0), (1,0), (0,1) yields 1, and exchanging two of the
    // points yields -1. The fold test relies on that sign.
    return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
}

// In the parameter plane such a node can have more than one place, so the planar swap looks up its
// (u,v) near a partner node.
bool hasClone(const INode* node) { return node && node->querySlaveScarNode() != nullptr; }

}  // namespace

namespace qorElementEdgeOps {

// A null node, or one without geometry, counts as not lying on an edge or vertex.
bool liesOnEdgeOrVertex(const INode* node)
{
    const IMeshGeometry* geometry = node ? node->queryGeometry() : nullptr;
    return geometry && geometry->queryDimension() < 2;
}

void writeLine(const char* format, ...)
{
    // Longer text is cut to 1023 characters plus the terminator. The arguments must match the
    // format, as nothing here checks them.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qorLogWrite(1, text);
}

bool canDeleteElement(const IElement* element)
{
    if (!element)
        return false;
    // An element the mesh database no longer files under its id is stale:
    // deleting it would unhook nothing that is still part of the mesh.
    if (CFeWorkSpace::hasInstance() && CFeWorkSpace::getInstance()->findElement(element->queryId()) != element)
        return false;
    return true;
}

// A null result is passed on without a throw, so the caller has to test it. Without a face the
// factory makes the triangle and registerEdges has no effect.
IElement* createTriangle(IMeshFace* face, INode* const* nodes, bool registerEdges)
{
    if (face)
        return face->addTria(nodes, registerEdges);
    CFemFactory* factory = CFemFactory::getInstance();
    return factory ? factory->createTria(nodes) : nullptr;
}

}  // namespace qorElementEdgeOps

using qorElementEdgeOps::canDeleteElement;
using qorElementEdgeOps::createTriangle;
using qorElementEdgeOps::liesOnEdgeOrVertex;
using qorElementEdgeOps::writeLine;

// Accepts a swap when exactly two elements meet at the edge, neither has four key nodes, at least
// one opposite node is off the mesh edges and vertices, and the new diagonal is not too long in
// the face's plane.
bool CUtilElementEdge::isSwapAcceptableIn2D(IElementEdge* edge, IMeshFace* face)
{
    try {
        if (!edge)
            return false;
        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        if (elements.size() != 2)
            return false;
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        INode* opposite[2] = {};
        bool allowed = false;
        for (int i = 0; i < 2; ++i) {
            const std::vector<INode*> keys = elements[static_cast<size_t>(i)]->queryKeyNodeVector();
            if (keys.size() == 4)
                return false;
            for (INode* key : keys)
                if (key != ends[0] && key != ends[1]) {
                    opposite[i] = key;
                    break;
                }
            if (!opposite[i])
                return false;
            // One such node is enough. If both opposite nodes lie on mesh edges or vertices, the
            // new diagonal would join two of them, and the swap is refused.
            if (!liesOnEdgeOrVertex(opposite[i]))
                allowed = true;
        }
        if (!allowed)
            return false;

        INode* const nodes[4] = {ends[0], ends[1], opposite[0], opposite[1]};
        double uv[4][2] = {};
        for (int i = 0; i < 4; ++i)
            if (!computeNode2dLocation(nodes[i], face, uv[i])) {
                reportGet2dLocationFailure(nodes[i], face, uv[i]);
                return false;
            }
        auto squared = [](const double* p, const double* q) {
            return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
        };
        // Comparing squares allows the new diagonal up to about 1.414 times the old length. For an
        // old edge of 3 the limit is 18: a diagonal of 4 gives 16 and passes, one of 5 gives 25
        // and fails.
        return squared(uv[2], uv[3]) <= 2.0 * squared(uv[0], uv[1]);
    } catch (const TYX::CaeQor::Error&) {
        // Errors of this type go on to the caller; any other exception counts as a refusal.
        throw;
    } catch (...) {
        return false;
    }
}

bool CUtilElementEdge::is3DSwapOk(IElementEdge* edge, IMeshFace* face, INode* const* keyNodes,
                                  IElement* const* /*pair*/, bool strict)
{
    // Tells the last handler whether an exception came from writing the failure message. In that
    // case the answer stays false; other exceptions caught there give true.
    bool writingFailure = false;
    try {
        double P[12];
        // The key nodes come as A, B, NAB, NBA: the two ends of the edge, then the node opposite
        // it in each triangle.
        for (int i = 0; i < 4; ++i)
            keyNodes[i]->queryCoordinates(P + 3 * i);
        const double* A = P;
        const double* B = P + 3;
        const double* NAB = P + 6;
        const double* NBA = P + 9;

        // Three ranges follow. From 0.5 up the test goes on. Between -0.8666 and 0.5 it goes on
        // only with a face, so 0.2 without one is refused. At -0.8666 or below the pair is folded
        // onto itself and the swap may repair it.
        const double before = mutCosAngleBetweenTriangleNormals(P);
        if (before >= kFoldCosine) {
            // A nearly flat pair accepts no loss of angle.
            if (before > kFlatCosine)
                strict = true;
        } else if (before > kFoldedOntoItselfCosine && !face) {
            return false;
        }

        // The same layout as P for the swapped pair: the new edge first, then its opposite nodes.
        // B comes before A because B lies on the side of NAB-NBA that NAB took for A-B; the other
        // order would reverse both triangles.
        double Q[12];
        std::copy(NAB, NAB + 3, Q);
        std::copy(NBA, NBA + 3, Q + 3);
        std::copy(B, B + 3, Q + 6);
        std::copy(A, A + 3, Q + 9);
        const double after = mutCosAngleBetweenTriangleNormals(Q);
        if (after < kFoldCosine)
            return false;
        // The cosine after the swap is at least 0.5 here, so the product is negative exactly when
        // the pair was folded before. This is only reported; the tests below still apply.
        if (after * before < 0.0 && before < 0.0)
            writeLine(" \t\t Force Swap to fix folded facets-new Edge (swapped) %d %d. dDihedralAngleCosAfterSwap =  %g "
                      "dDihedralAngleCosBeforeSwap = %g (Threshold = %g) \n",
                      keyNodes[2]->queryId(), keyNodes[3]->queryId(), after, before, kFoldCosine);

        const double m1 = std::min(minAngle3D(A, B, NAB), minAngle3D(A, NBA, B));
        const double m2 = std::min(minAngle3D(NBA, NAB, A), minAngle3D(NBA, B, NAB));
        // A swap that keeps or raises the smallest angle skips this block. Otherwise strict
        // refuses any loss, while non-strict looks at the relative loss only if the new angle is
        // below 10: from 40 to 12 passes.
        if (m1 > m2) {
            if (strict)
                return false;
            if (m2 < kSmallMinAngle) {
                const double g = (m1 - m2) / m1;
                if (g >= kMaxRelativeDegradation) {
                    writingFailure = true;
                    writeLine(" \t\t degenerate case .... d3DMinAngleRelativeDegradation = %g d3DMinAngleBeforeSwap %g "
                              "d3DMinAngleAfterSwap %g -FAILURE\n",
                              g, m1, m2);
                    return false;
                }
                writeLine(" \t\t degenerate case .... d3DMinAngleRelativeDegradation = %g d3DMinAngleBeforeSwap %g "
                          "d3DMinAngleAfterSwap %g - SUCCESS \n",
                          g, m1, m2);
            }
        }

        // A second element edge between the same two nodes must not arise, so a diagonal that
        // already exists elsewhere in the mesh rules the swap out.
        if (IElementEdge* existing = getElementEdgeBetweenNodes(keyNodes[2], keyNodes[3])) {
            INode* ends[2] = {};
            existing->getEndNodes(ends);
            writeLine(" \t\t is3DSwapOk - Rejecting swap for edgeID %d : ( %d, %d) the new edge to be created already "
                      "exist as edge ID  %d :  (%d, %d) \n",
                      edge ? edge->queryId() : -1, keyNodes[0]->queryId(), keyNodes[1]->queryId(), existing->queryId(),
                      keyNodes[2]->queryId(), keyNodes[3]->queryId());
            return false;
        }
        return true;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return !writingFailure;
    }
}

// Orients the pair, tests the swap, deletes both old triangles and then creates the new ones. It
// returns 0 only if both new triangles exist; refusals before the deletion leave the mesh as it
// was.
int CUtilElementEdge::swapElementEdge3D(IElementEdge* edge, IMeshFace* face, IElement** newPair,
                                        std::vector<IElement*>& removed, bool strict)
{
    INode* keys[4] = {};
    IElement* pair[2] = {};
    const int status = orientAdjacentTrisKeyNodes(edge, keys, pair, nullptr);
    if (status != 0)
        return status;
    if (!is3DSwapOk(edge, face, keys, pair, strict))
        return 1;

    if (face && face->queryMeshType() == 2) {
        for (IElement* triangle : pair) {
            IElementEdge* edges[12] = {};
            const int n = queryElementEdgesOfElement(triangle, edges);
            // The edge being swapped is exempt; one of the outer edges lying on a frozen mesh edge
            // is enough to refuse.
            for (int i = 0; i < n; ++i)
                if (edges[i] != edge && isOnFrozenMeshEdge(edges[i]))
                    return 1;
        }
    }

    // Both triangles must be deletable before either goes, or a failure of
    // the second would leave a hole where the first was.
    if (pair[0] == pair[1] || !canDeleteElement(pair[0]) || !canDeleteElement(pair[1]))
        return 1;
    for (IElement* triangle : pair) {
        // Recorded before the release, so after a successful swap the list holds addresses of
        // deleted triangles, fit for comparison but not for access.
        removed.push_back(triangle);
        const int released = triangle->release(false);
        if (released != 0)
            return released;
        delete triangle;
    }

    // The new triangles run along the shared edge in opposite directions, which gives both the
    // orientation of the old pair.
    INode* const first[3] = {keys[3], keys[2], keys[0]};
    INode* const second[3] = {keys[2], keys[3], keys[1]};
    IElement* created[2] = {createTriangle(face, first, false), createTriangle(face, second, false)};
    // Filled even when a creation failed, so an entry can be null if the function returns 1.
    if (newPair) {
        newPair[0] = created[0];
        newPair[1] = created[1];
    }
    // The old pair is gone: a new triangle that could not be made is a hole,
    // not a swap.
    return created[0] && created[1] ? 0 : 1;
}

int CUtilElementEdge::stableSwapBridgingEdge(IMeshFace* face, IElementEdge* edge, int strict)
{
    // An exception before the orientation step returns this 1.
    int status = 1;
    try {
        if (!edge)
            return 1;
        INode* ends[2] = {};
        edge->getEndNodes(ends);
        INode* A = ends[0];
        INode* B = ends[1];
        INode* mid = edge->queryMidNode();

        const std::vector<IElement*> elements = collectElementsOfElementEdge(edge);
        if (elements.size() < 2)
            return 1;
        // With two elements the face can be taken from the first one. With more, the caller must
        // name it, and exactly two elements must belong to it: owners F, F, G work for face F,
        // owners F, G, H do not.
        if (elements.size() == 2) {
            if (!face)
                face = dynamic_cast<IMeshFace*>(elements[0]->queryOwner());
            if (!face)
                return 1;
        } else {
            if (!face)
                return 1;
            int onFace = 0;
            for (IElement* element : elements)
                if (dynamic_cast<IMeshFace*>(element->queryOwner()) == face)
                    ++onFace;
            if (onFace != 2)
                return 1;
        }

        INode* keys[4] = {};
        IElement* pair[2] = {};
        std::vector<IMeshFace*> hints{face};
        status = orientAdjacentTrisKeyNodes(edge, keys, pair, &hints);
        if (status != 0) {
            writeLine(" CUtilElementEdge::stableSwapBridgingEdge: Logic error - %s\n",
                      "CUtilElementEdge::orientAdjacentTrisKeyNodes returned an error");
            return status;
        }

        double uA[2] = {}, uB[2] = {}, uC[2] = {}, uD[2] = {};
        if (!get2dLocation(A, face, uA)) {
            reportGet2dLocationFailure(A, face, uA);
            return 1;
        }
        if (!get2dLocation(B, face, uB)) {
            reportGet2dLocationFailure(B, face, uB);
            return 1;
        }
        const bool bothEndsSeam = hasClone(A) && hasClone(B);
        // When just one end has a clone, its (u,v) is taken again near the other end, so that both
        // lie on the same side of the seam. With clones at both ends there is no fixed reference,
        // and the swap is refused below.
        if (hasClone(A) && !hasClone(B) && !get2dLocationNearNode(A, B, face, uA))
            return 1;
        if (hasClone(B) && !hasClone(A) && !get2dLocationNearNode(B, A, face, uB))
            return 1;

        INode* NAB = keys[2];
        INode* NBA = keys[3];
        if (!NAB || !NBA)
            return 1;
        if (!get2dLocation(NBA, face, uD)) {
            reportGet2dLocationFailure(NBA, face, uD);
            return 1;
        }
        if (!get2dLocation(NAB, face, uC)) {
            reportGet2dLocationFailure(NAB, face, uC);
            return 1;
        }
        if (hasClone(NBA) && !hasClone(NAB) && !get2dLocationNearNode(NBA, NAB, face, uD))
            return 1;
        if (hasClone(NAB) && !hasClone(NBA) && !get2dLocationNearNode(NAB, NBA, face, uC))
            return 1;

        // The new diagonal must cross the old one inside the quadrilateral. With A (0,0) and B
        // (4,0), the nodes (1,2) and (1,-2) cross it at (1,0), while (5,1) and (5,-1) pass beyond
        // B and are refused.
        if ((hasClone(NAB) && hasClone(NBA)) || bothEndsSeam || !mutSegmentsMeet2D(uA, uB, uD, uC))
            return 1;

        // Both areas have the same sign when the opposite nodes lie on different sides of A-B.
        // With A (0,0), B (4,0), C (1,2), a D at (1,-2) gives 8 * 8, while one at (1,1) gives 8 *
        // -4 and counts as folded.
        const bool folded = signedArea2D(uA, uB, uC) * signedArea2D(uB, uA, uD) < 0.0;
        // A folded pair skips the angle test unless strict is set, since the swap may then cost
        // some angle.
        if (strict != 0 || !folded) {
            const double m1 = std::min(minAngle2D(uA, uB, uC), minAngle2D(uA, uD, uB));
            const double m2 = std::min(minAngle2D(uD, uC, uA), minAngle2D(uD, uB, uC));
            if (m1 > m2) {
                if (strict != 0)
                    return 1;
                if (m2 < kSmallMinAngle) {
                    const bool smallLoss = (m1 - m2) / m1 < kMaxRelativeDegradation;
                    // Below 10 even a small loss is refused when both ends of the new edge lie on
                    // mesh edges or vertices.
                    if (!smallLoss || (liesOnEdgeOrVertex(NAB) && liesOnEdgeOrVertex(NBA)))
                        return 1;
                }
            }
        }

        // The swap.  Both triangles must be deletable before either goes.
        if (pair[0] == pair[1] || !canDeleteElement(pair[0]) || !canDeleteElement(pair[1]))
            return 1;
        if (mid) {
            // The count is tested first, because the begin iterator of an empty list must not be
            // dereferenced.
            const bool ownMidNode = mid->queryNumElementEdges() > 0 && *mid->beginElementEdges() == edge;
            if (ownMidNode) {
                edge->detachMidNode(true);
                // Cleared so that the release further down does not touch a node already handed to
                // detachMidNode().
                mid = nullptr;
            }
        }
        for (IElement* triangle : pair) {
            face->deleteElement(triangle);
            status = triangle->release(false);
            if (status == 0)
                delete triangle;
        }
        if (mid && mid->release() == 0)
            delete mid;
        INode* const first[3] = {NBA, NAB, A};
        INode* const second[3] = {NAB, NBA, B};
        // Unlike the 3-D swap, the new triangles register their element edges with the face here.
        IElement* created[2] = {face->addTria(first, true), face->addTria(second, true)};
        if (status == 0 && !(created[0] && created[1]))
            status = 1;
        return status;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (const std::exception& error) {
        writeLine(" CUtilElementEdge::stableSwapBridgingEdge: Exception thrown - %s\n", error.what());
        return status;
    } catch (...) {
        return status;
    }
}
