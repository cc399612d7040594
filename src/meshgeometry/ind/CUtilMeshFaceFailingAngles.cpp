// Failing corner angles of a triangle face mesh: which element edges the
// triangle post-processing should split or swap so that no corner angle stays
// below the minimum or above the maximum triangle angle, and which failing
// triangles it must leave alone (slivers pinned in a face corner or between
// two boundary edges, and the failing triangles chained to them).  Nothing
// here changes the mesh.
#include <algorithm>
#include <array>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "mutAngles.h"
#include "qor3dMeshPostProcess.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"

namespace {

// FindFailingMinMaxAngle passes each triangle to an AngleClassifier, which fills sets of edges to
// work on, nodes with failing angles, failing triangles and triangles to leave alone. If any are
// to be left alone, the failing triangles chained to them are dropped and
// recomputeFailingMinMaxAngle rebuilds the results from what remains, this time without the
// pinned-corner tests. Topological sliver faces skip that filtering. In report mode the classifier
// is not run and only the angle extremes are gathered.
constexpr unsigned int kSliverFace = 0x400;
constexpr unsigned int kTopologicalSliverFace = 0x800;

// The angle limits in degrees; false when neither host option is on.
struct AngleLimits {
    double minimum = 0.0;
    double maximum = 180.0;
};

bool readAngleLimits(AngleLimits& limits)
{
    double minimum = 0.0, maximum = 0.0;
    const bool minimumOn = qorOptionCache::getMinTriAngleThreshold(&minimum);
    const bool maximumOn = qorOptionCache::getMaxTriAngleThreshold(&maximum);
    if (!minimumOn && !maximumOn)
        return false;
    // A limit that is off gets a bound no corner can cross, since no angle is below 0 or above
    // 180. The classifier therefore needs no separate switch for each limit.
    limits.minimum = minimumOn ? minimum : 0.0;
    limits.maximum = maximumOn ? maximum : 180.0;
    return true;
}

// Reads the limits and starts the angle extremes at (180, 0); false, and
// nothing written, when neither limit is on.
bool startAngleSearch(AngleLimits& limits, double* extremes)
{
    if (!readAngleLimits(limits))
        return false;
    // The extremes start at the wrong ends so that the first recorded angle replaces them. A pair
    // still at (180, 0) means that no angle was recorded.
    extremes[0] = 180.0;
    extremes[1] = 0.0;
    return true;
}

// A face mesh with an element that is no triangle is left to the caller:
// nothing found stays.
bool giveUpOnNonTriangle(NodeIdSet& smallAngleNodes, NodeIdSet& largeAngleNodes, ElementEdgeIdSet& edges)
{
    // The true returned below is how both searches signal a mesh that is not all triangles; a
    // completed search returns false. Edges the caller had in the set beforehand are cleared as
    // well.
    smallAngleNodes.clear();
    largeAngleNodes.clear();
    edges.clear();
    return true;
}

bool isTriangle(const IElement* element) { return element && element->queryNumKeyNodes() == 3; }

// The three corner angles of a triangle (degrees), at its corners in order.
std::array<double, 3> cornerAngles(INode* const* corners)
{
    double p[3][3];
    for (int i = 0; i < 3; ++i)
        corners[i]->queryCoordinates(p[i]);
    std::array<double, 3> angles{};
    mutTriangleMinAngle(3, p[0], p[1], p[2], angles.data());
    return angles;
}

// Sorts the failing corners of triangles into the sets of one search.
class AngleClassifier {
public:
    AngleClassifier(const AngleLimits& limits, bool boundaryEdgesOnlyAtCorner, bool pinnedTests,
                    ElementEdgeIdSet& edges, NodeIdSet& smallAngleNodes, NodeIdSet& largeAngleNodes,
                    ElementIdSet& failing, ElementIdSet& removal, NodeIdSet* singularCorners, double* extremes,
                    int faceLabel)
        : m_zLimits(limits),
          m_bBoundaryOnly(boundaryEdgesOnlyAtCorner),
          m_bPinnedTests(pinnedTests),
          m_zEdges(edges),
          m_zSmall(smallAngleNodes),
          m_zLarge(largeAngleNodes),
          m_zFailing(failing),
          m_zRemoval(removal),
          m_pzSingular(singularCorners),
          m_pdExtremes(extremes),
          m_iFaceLabel(faceLabel)
    {
    }

    // Counts the corners outside the limits first, because a corner is treated differently when a
    // second one is also too small. Each failing corner then adds the edges that could mend it, or
    // marks the triangle as one to leave alone.
    void classify(IElement* triangle)
    {
        INode* corners[3] = {};
        triangle->queryKeyNodes(corners);
        const std::array<double, 3> angles = cornerAngles(corners);
        int small = 0, large = 0;
        // With limits of 20 and 140, angles of 10, 15 and 155 give small = 2 and large = 1.
        for (double angle : angles) {
            small += angle < m_zLimits.minimum ? 1 : 0;
            large += angle > m_zLimits.maximum ? 1 : 0;
        }
        // Only small angles enter a triangle here; one that fails on its large angle alone can
        // still add an edge below.
        if (small > 0)
            m_zFailing.insert(triangle);
        if (small == 0 && large == 0)
            return;

        IElementEdge* edges[3] = {};
        bool boundary[3] = {}, frozen[3] = {};
        // Such a triangle adds no edges, but stays in the failing set if it has a small angle.
        if (triangle->queryNumEdges() != 3)
            return;
        const int n = std::clamp(triangle->queryElementEdges(edges), 0, 3);
        int onBoundary = 0, lockedOnBoundary = 0;
        for (int e = 0; e < n; ++e) {
            boundary[e] = edges[e] && CUtilElementEdge::isOnFaceBoundary(edges[e]);
            frozen[e] = edges[e] && CUtilElementEdge::isOnFrozenMeshEdge(edges[e]);
            onBoundary += boundary[e] ? 1 : 0;
            lockedOnBoundary += boundary[e] && frozen[e] ? 1 : 0;
        }

        for (int c = 0; c < 3; ++c) {
            INode* node = corners[c];
            if (angles[static_cast<size_t>(c)] < m_zLimits.minimum) {
                // A sliver between boundary edges cannot be repaired here.
                if (small >= 2 && (onBoundary > 1 || lockedOnBoundary > 0)) {
                    // The break leaves the remaining corners unread. With a minimum of 10 and
                    // corners of 5, 5 and 170 in that order, the 170 adds no edge.
                    m_zRemoval.insert(triangle);
                    break;
                }
                int atCorner[3] = {};
                int count = 0;
                // Collects the edges that meet at the corner. With m_bBoundaryOnly the interior
                // ones are passed over, so count can be 0.
                for (int e = 0; e < n; ++e)
                    if (edges[e] && edges[e]->hasNode(node) && (!m_bBoundaryOnly || boundary[e]))
                        atCorner[count++] = e;
                // Unlike the sliver case above, the other corners are still examined, so the
                // triangle may add edges for them even though it is marked to be left alone.
                if (m_bPinnedTests && isPinnedCorner(node, corners, boundary, atCorner, count)) {
                    m_pzSingular->insert(node);
                    m_zRemoval.insert(triangle);
                    continue;
                }
                // Reached only with a single small corner, since two or more on such a triangle
                // end in the break above. The corner adds no edge and the triangle stays in the
                // failing set.
                if (m_bPinnedTests && onBoundary == 2 &&
                    std::any_of(atCorner, atCorner + count, [&](int e) { return frozen[e]; })) {
                    qorLogPrintf(" Removing Elem ID %d w. 2 bdry elem edges and one is locked, Face ID %d",
                                 triangle->queryId(), m_iFaceLabel);
                    continue;
                }
                bool added = false;
                for (int k = 0; k < count; ++k)
                    if (!frozen[atCorner[k]]) {
                        m_zEdges.insert(edges[atCorner[k]]);
                        added = true;
                    }
                // The node and the extreme are recorded only when some edge at the corner is free
                // to change, so the smallest angle reported by a search can be larger than the
                // smallest in the mesh.
                if (added) {
                    m_zSmall.insert(node);
                    m_pdExtremes[0] = std::min(m_pdExtremes[0], angles[static_cast<size_t>(c)]);
                }
            }
            if (angles[static_cast<size_t>(c)] > m_zLimits.maximum) {
                // A large angle is mended through the edge facing it, not the edges meeting at it.
                // With angles of 20, 20 and 140 that edge is the longest side, and splitting or
                // swapping it breaks up the 140.
                int opposite = -1;
                for (int e = 0; e < n && opposite < 0; ++e)
                    if (edges[e] && !edges[e]->hasNode(node))
                        opposite = e;
                if (opposite >= 0 && !frozen[opposite]) {
                    m_zEdges.insert(edges[opposite]);
                    m_zLarge.insert(node);
                    m_pdExtremes[1] = std::max(m_pdExtremes[1], angles[static_cast<size_t>(c)]);
                }
            }
        }
    }

private:
    // The corner sits on a mesh vertex, the other two corners on edges or
    // vertices, and its edges all bound the face: a corner of the face that
    // no split or swap can open.
    static bool isPinnedCorner(INode* node, INode* const* corners, const bool* boundary, const int* atCorner,
                               int count)
    {
        if (!node->isOnVertex())
            return false;
        for (int i = 0; i < 3; ++i)
            if (corners[i] != node && !corners[i]->isOnGeometryBelowDimension(2))
                return false;
        // With no edges listed this is true, so when the boundary-only filter has passed over
        // every edge at the corner, the node tests alone decide.
        return std::all_of(atCorner, atCorner + count, [&](int e) { return boundary[e]; });
    }

    // Held by reference like the sets below, so the limits must outlive the classifier.
    const AngleLimits& m_zLimits;
    bool m_bBoundaryOnly;
    bool m_bPinnedTests;
    ElementEdgeIdSet& m_zEdges;
    NodeIdSet& m_zSmall;
    NodeIdSet& m_zLarge;
    ElementIdSet& m_zFailing;
    ElementIdSet& m_zRemoval;
    // May be null only when m_bPinnedTests is false, because classify writes through it behind
    // that flag.
    NodeIdSet* m_pzSingular;
    double* m_pdExtremes;
    int m_iFaceLabel;
};

// On a sliver face with a paired free-match edge only boundary element
// edges count at a corner.
bool boundaryEdgesOnlyAtCorner(IMeshFace* face)
{
    // A null face gives false, which matters to recomputeFailingMinMaxAngle, as it accepts one.
    return face && (face->queryAttributeFlags() & kSliverFace) != 0 && CUtilMeshFace::hasPairedFreeMatchEdge(face);
}

std::string summaryLine(IMeshFace* face, bool report, bool smallFound, bool largeFound, const double* extremes)
{
    const unsigned int attributes = face->queryAttributeFlags();
    const bool topological = (attributes & kTopologicalSliverFace) != 0;
    std::ostringstream text;
    if (report) {
        text << "\t ..... Reporting";
        if (topological)
            text << " TOPO SLIVER";
        else if ((attributes & kSliverFace) != 0)
            text << " SLIVER";
        text << " Face ID " << face->queryLabel() << " smallest min angle = " << extremes[0]
             << ";  largest max angle = " << extremes[1] << "\n";
        return text.str();
    }
    // The node sets decide whether a line is printed and which extremes it shows, so a starting
    // value of 180 or 0 is not printed as if it had been found. The empty string tells the caller
    // to log nothing.
    if (!smallFound && !largeFound)
        return std::string();
    text << "\t >>>>>";
    if (topological)
        text << " TOPO SLIVER";
    text << " Face ID " << face->queryLabel();
    if (smallFound) {
        text << " smallest min angle = " << extremes[0];
        if (largeFound)
            text << "largest max angle = " << extremes[1];
    } else {
        text << " largest max angle  = " << extremes[1];
    }
    text << "\n";
    return text.str();
}

}  // namespace

// Returns true only when an element that is not a triangle makes it give up. A null or frozen
// face, limits that are both off and a completed search all return false, so the findings are read
// from the arguments. extremes takes two values, smallest angle first, and may be null, as may
// flag. flag is only ever set to 1, so the caller must clear it beforehand.
bool CUtilMeshFace::FindFailingMinMaxAngle(IMeshFace* face, ElementEdgeIdSet& edges, double* extremes, char* flag,
                                           bool report)
{
    if (!face || face->isFrozen())
        return false;
    AngleLimits limits;
    double scratch[2];
    if (!extremes)
        extremes = scratch;
    if (!startAngleSearch(limits, extremes))
        return false;

    const int label = face->queryLabel();
    NodeIdSet smallAngleNodes, largeAngleNodes, singularCorners;
    ElementIdSet failing, removal;
    AngleClassifier classifier(limits, !report && boundaryEdgesOnlyAtCorner(face), true, edges, smallAngleNodes,
                               largeAngleNodes, failing, removal, &singularCorners, extremes, label);

    std::vector<IElement*> elements;
    face->getElementVector(elements);
    for (IElement* element : elements) {
        if (!element)
            continue;
        if (!isTriangle(element))
            return giveUpOnNonTriangle(smallAngleNodes, largeAngleNodes, edges);
        // A report takes in every corner of every triangle, within the limits or not, while a
        // search records only failing corners that have an edge free to change.
        if (report) {
            INode* corners[3] = {};
            element->queryKeyNodes(corners);
            for (double angle : cornerAngles(corners)) {
                extremes[0] = std::min(extremes[0], angle);
                extremes[1] = std::max(extremes[1], angle);
            }
            continue;
        }
        classifier.classify(element);
    }

    // The failing triangles chained to the ones left out go with them.
    const bool topological = (face->queryAttributeFlags() & kTopologicalSliverFace) != 0;
    if (!report && !topological && !removal.empty()) {
        const size_t before = failing.size();
        for (IElement* triangle : removal) {
            failing.erase(triangle);
            // Starts empty for each triangle, so the second step sees only the edges recorded by
            // this triangle's own chain walk.
            ElementEdgeIdSet visited;
            qor3dMeshPostProcess::dropChainOfFailedElements(triangle, visited, failing);
            if (!visited.empty())
                qor3dMeshPostProcess::dropFailedElementsTouchingEdges(face, visited, failing);
        }
        // A triangle in removal has a small angle and therefore began in failing as well. With 12
        // failing, 2 of them in removal and 3 more chained to those, the log says 5 and 7 are
        // classified again.
        if (failing.size() < before) {
            qorLogPrintf(" \t -----> filtering out  %d tris connected to singular elements \n",
                         static_cast<int>(before - failing.size()));
            const std::vector<IElement*> remaining(failing.begin(), failing.end());
            // The sets and extremes do not record which triangle an entry came from, so entries of
            // dropped triangles cannot be taken out one by one and everything is rebuilt.
            recomputeFailingMinMaxAngle(face, remaining, smallAngleNodes, largeAngleNodes, edges, extremes);
        }
    }

    // Large angles alone do not raise the flag, as both sets are filled from small angles only.
    if (flag && (!failing.empty() || !removal.empty()))
        *flag = 1;

    const std::string line = summaryLine(face, report, !smallAngleNodes.empty(), !largeAngleNodes.empty(), extremes);
    if (!line.empty())
        qorLogPrintf("%s", line.c_str());

    if (!smallAngleNodes.empty() && !singularCorners.empty()) {
        qorLogPrintf("\t Face ID %d; Found %d Singular Corner nodes (skipping them) \n", label,
                     static_cast<int>(singularCorners.size()));
        qorLogPrintf("\t Nodes Ids :");
        for (INode* node : singularCorners)
            qorLogPrintf(" %d ", node->queryLabel());
        qorLogPrintf("\n");
    }

    // An edge inside a plain surface mesh joins two elements. One with more is logged but stays in
    // the result.
    for (IElementEdge* edge : edges)
        if (countElementsOfElementEdge(edge) > 2) {
            qorLogPrintf(" \t .... WARNING : Non-Manifold Element Edge ID %d detected in "
                         "CUtilMeshFace::FindFailingMinMaxAngle \n",
                         edge->queryId());
            CUtilElementEdge::reportElementEdgeManifoldness(edge);
        }
    return false;
}

// Replaces the contents of the three sets with the findings for the given triangles only. With
// both limits off it returns false before clearing anything, so earlier contents remain.
bool CUtilMeshFace::recomputeFailingMinMaxAngle(IMeshFace* face, const std::vector<IElement*>& triangles,
                                                NodeIdSet& smallAngleNodes, NodeIdSet& largeAngleNodes,
                                                ElementEdgeIdSet& edges, double* extremes)
{
    AngleLimits limits;
    double scratch[2];
    if (!extremes)
        extremes = scratch;
    if (!startAngleSearch(limits, extremes))
        return false;
    smallAngleNodes.clear();
    largeAngleNodes.clear();
    edges.clear();

    // The classifier needs both sets to write to, but their contents are not used afterwards.
    ElementIdSet failing, removal;
    AngleClassifier classifier(limits, boundaryEdgesOnlyAtCorner(face), false, edges, smallAngleNodes,
                               largeAngleNodes, failing, removal, nullptr, extremes, face ? face->queryLabel() : 0);
    for (IElement* triangle : triangles) {
        // A null entry counts as a non-triangle here and ends the search with empty sets, whereas
        // FindFailingMinMaxAngle skips null elements before this test.
        if (!isTriangle(triangle))
            return giveUpOnNonTriangle(smallAngleNodes, largeAngleNodes, edges);
        classifier.classify(triangle);
    }
    return false;
}
