/*
 * Repairs corners of triangles and quads whose angle is below the minimum by shifting one node per
 * element. angleOptimizer first finds the failing corners, then gathers the surrounding mesh into
 * a RunTables object, and finally tries nodes element by element. Each try goes to
 * optimizeNodeByAngleGradient, which steps along the angle gradient and asks isAngleMoveAcceptable
 * about every trial position. An accepted move updates both the mesh node and the shared
 * coordinate table, so elements handled later see it.
 */
#include "qorAngleOptimizer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <stdexcept>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "mutAngles.h"
#include "mutVectorHelpers.h"
#include "qorElementJacobians.h"
#include "qorElementLengthMeasures.h"
#include "qorLengthFixers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorShellMetrics.h"
#include "qor_error.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
// Smallest cosine between an element normal and the ring normal for the
// node to be moved at all (about 89 degrees).
constexpr double kNormalAgreement = 0.017;
constexpr int kTrials = 5;
constexpr double kMaxEdgeRatio = 8.0;
// Size of the stack buffers that receive element nodes. Node counts are compared with it before a
// buffer is filled.
constexpr int kMaxElementNodes = 32;
const char kRule[] = "=======================================================================\n";

using Point = std::array<double, 3>;

Point difference(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// (p0 - p1) x (p2 - p1), made unit when it has a length.
Point cornerNormal(const Point& p0, const Point& p1, const Point& p2)
{
    // For (0,0), (1,0), (1,1) the result points to -z, against the usual right-hand normal of that
    // order. Collinear points leave a zero vector, whose dot product with anything is 0, so the
    // normal tests below refuse it.
    const Point a = difference(p0, p1), b = difference(p2, p1);
    Point n{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = vectorNorm3(n.data());
    if (length > 0.0)
        vectorScale3(n.data(), 1.0 / length);
    return n;
}

// Shell metric kind by node count; other counts keep the previous kind.
int shellKindOf(size_t nodeCount, int previous)
{
    switch (nodeCount) {
    case 3: return 2;
    case 6: return 3;
    case 4: return 5;
    case 8: return 6;
    default: return previous;
    }
}

// Corner angle at p between the sides to a and b, degrees in [0, 180]; 0
// when a side is degenerate.
double cornerAngle(const double* a, const double* p, const double* b)
{
    double toB[3], toA[3];
    vectorSubtract3(b, p, toB);
    vectorSubtract3(a, p, toA);
    // The 0 returned here lies below any positive minimum, so detectFailingCorners files a corner
    // with a collapsed side as failing.
    if (vectorNorm3(toB) < kEps23 || vectorNorm3(toA) < kEps23)
        return 0.0;
    double axis[3];
    // The axis comes from the two sides themselves, so the angle is the smaller one between them:
    // a reflex corner of 270 degrees reads as 90.
    mutCrossProduct3D(axis, toB, toA);
    mutNormalizeWithTolerance(axis, kEps52);
    double angle = 0.0;
    if (mutAngleAroundAxisAtOrigin(&angle, toB, toA, axis) != 0)
        return 0.0;
    return angle;
}

// The working tables of one optimiser run.
struct RunTables {
    // This table and failingPositions are filled together, and equal indices in their lists
    // describe the same corner. Positions run from 1 to n, where n stands for corner 0 and is
    // wrapped by atPosition.
    std::map<int, std::vector<int>> failingCorners;    // element -> failing corner nodes
    std::map<int, std::vector<int>> failingPositions;  // element -> their positions (k + 1)
    std::map<int, IElement*> failingElements;
    qorIdSet failingNodes;
    // Positions are read from the mesh once per node; after that optimizeNodeByAngleGradient keeps
    // this table in step with the nodes it moves.
    qorCoordinateTable coordinates;
    // Element and neighbour sets are gathered in full for failing nodes and their direct
    // neighbours, which are the nodes angleOptimizer may try to move. Sets of nodes further out
    // can be partial.
    qorIdSetTable nodeElements;
    qorElementNodeTable elementNodes;
    qorIdSetTable neighbours;
    qorIdSet fixed;
    qorIdSet tested;
    std::map<int, INode*> nodes;
    std::vector<INode*> buffer;

    void storeNode(INode* node)
    {
        const int id = node->queryId();
        if (coordinates.find(id) == coordinates.end())
            coordinates.emplace(id, node->queryCoordinates());
        nodes.emplace(id, node);
    }

    // A node is fixed on a mesh vertex or edge, or when smoothing may not
    // move it on a face.  Each node is tested once.
    void testFixed(INode* node)
    {
        const int id = node->queryId();
        // A failed insertion means the node was tested before, and its verdict already stands in
        // fixed.
        if (!tested.insert(id).second)
            return;
        IMeshGeometry* owner = node->queryGeometry();
        if ((owner != nullptr && owner->queryDimension() < 2) || !isNodeMovable(node, 2))
            fixed.insert(id);
    }

    // Files a new element's node ids and the coordinates of its nodes; with
    // `register`, the element also joins the element set of each of its
    // nodes, which get the fixed test.  False when already filed.
    bool storeElement(IElement* element, bool registerWithNodes)
    {
        const int id = element->queryId();
        if (elementNodes.find(id) != elementNodes.end())
            return false;
        INode* list[kMaxElementNodes];
        // An element with too many nodes is filed with an empty list, which the later tests for
        // fewer than three nodes turn away.
        const int n = element->queryNumNodes() <= kMaxElementNodes ? element->queryNodes(list) : 0;
        std::vector<int>& ids = elementNodes[id];
        ids.reserve(static_cast<size_t>(std::max(n, 0)));
        for (int k = 0; k < n; ++k) {
            if (list[k] == nullptr)
                continue;
            ids.push_back(list[k]->queryId());
            storeNode(list[k]);
            if (registerWithNodes) {
                nodeElements[list[k]->queryId()].insert(id);
                testFixed(list[k]);
            }
        }
        return true;
    }

    // The other ends of the node's element edges.
    const std::vector<INode*>& adjacentNodes(INode* node)
    {
        // The buffer is sized by the number of element edges, one slot for the far end of each.
        // The returned reference is valid only until the next call, which refills the same buffer.
        buffer.assign(static_cast<size_t>(std::max(node->queryNumElementEdges(), 0)), nullptr);
        buffer.resize(static_cast<size_t>(std::max(node->queryAdjacentNodes(buffer.data()), 0)));
        return buffer;
    }

    // Collects two layers around a failing node: its own elements and neighbours, then the
    // elements and neighbours of each neighbour. This lets either the failing node or a neighbour
    // be moved and judged later without going back to the mesh. A repeated call for the same node
    // adds nothing, as the tables are sets and maps.
    void gather(INode* failing)
    {
        const int f = failing->queryId();
        testFixed(failing);
        storeNode(failing);
        for (IElement* element : failing->queryElementVector()) {
            if (element == nullptr)
                continue;
            // Filed here and not left to storeElement, which returns early for an element already
            // known from another node.
            nodeElements[f].insert(element->queryId());
            storeElement(element, true);
        }
        // This must be a copy: the loop calls adjacentNodes again for each neighbour and would
        // otherwise overwrite the list it walks.
        const std::vector<INode*> around = adjacentNodes(failing);
        for (INode* neighbour : around) {
            if (neighbour == nullptr)
                continue;
            const int n = neighbour->queryId();
            neighbours[f].insert(n);
            testFixed(neighbour);
            for (IElement* element : neighbour->queryElementVector()) {
                if (element == nullptr)
                    continue;
                nodeElements[n].insert(element->queryId());
                storeElement(element, false);
            }
            for (INode* next : adjacentNodes(neighbour)) {
                if (next == nullptr)
                    continue;
                neighbours[n].insert(next->queryId());
                testFixed(next);
            }
        }
    }
};

// Failing corners of one element: corner k + 1 (between k and k + 2,
// cyclic) fails when its angle is below the limit of the element's kind.
void detectFailingCorners(IElement* element, const AngleQualityLimits& limits, RunTables& tables)
{
    const int kind = element->queryNeutralType();
    if (kind != 1 && kind != 2)
        return;
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    element->checkQuality(7, values);
    const double limit = kind == 2 ? limits.minQuadAngle : limits.minTriangleAngle;
    // An element whose quality value already reaches the limit is dismissed before its corners are
    // measured one by one.
    if (!(limit > values[0]))
        return;
    INode* list[kMaxElementNodes];
    if (element->queryNumNodes() > kMaxElementNodes)
        return;
    const int n = element->queryNodes(list);
    if (n < 3)
        return;
    Point p[kMaxElementNodes];
    for (int k = 0; k < n; ++k) {
        if (list[k] == nullptr)
            return;
        p[k] = list[k]->queryCoordinates();
    }
    const int id = element->queryId();
    for (int k = 0; k < n; ++k) {
        // For a quad and k = 3 the corner examined is 0, between nodes 3 and 1, and the position
        // recorded is 4.
        const int at = (k + 1) % n;
        const double angle = cornerAngle(p[k].data(), p[at].data(), p[(k + 2) % n].data());
        if (!(angle < limit))
            continue;
        const int node = list[at]->queryId();
        tables.failingCorners[id].push_back(node);
        tables.failingPositions[id].push_back(k + 1);
        tables.failingNodes.insert(node);
        tables.failingElements[id] = element;
    }
}

void writeReportLine(const char* text)
{
    qorLogWrite(1, text);
}

// Inside a catch handler that answers a failure itself: exhausted memory,
// the abort error and a call into a part not built yet go on.
void rethrowIfFatal()
{
    // Throwing the current exception again lets it be sorted by type. This works only while a
    // handler is active; with no exception in flight, a bare throw ends the program.
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // If this call returns, the exception was an ordinary one and the calling handler goes on
        // to report its own failure value.
        qorRethrowIfNotBuiltOrAborted();
    }
}

}  // namespace

int angleOptimizer(const std::vector<IElement*>& elements, const AngleQualityLimits& limits)
{
    try {
        // Shortest length a move may leave behind; when no target is set, the target size of the
        // current face takes its place.
        double minLength = qorOptionCache::getTargetMELForQuadMeshing();
        if (minLength < kEps23)
            minLength = qorRunState::getFaceTargetSize();

        RunTables tables;
        for (IElement* element : elements)
            if (element != nullptr)
                detectFailingCorners(element, limits, tables);
        if (tables.failingCorners.empty())
            return 0;

        // Gathering waits until the failing corners are known, so a mesh without any costs no more
        // than the angle checks.
        for (const auto& [id, corners] : tables.failingCorners)
            for (int node : corners) {
                INode* failing = nullptr;
                INode* list[kMaxElementNodes];
                IElement* element = tables.failingElements[id];
                // The fixed buffer suffices here, since detectFailingCorners files no element with
                // more nodes than it holds.
                const int n = element->queryNodes(list);
                for (int k = 0; k < n && failing == nullptr; ++k)
                    if (list[k] != nullptr && list[k]->queryId() == node)
                        failing = list[k];
                if (failing != nullptr)
                    tables.gather(failing);
            }

        // The channel is opened only once there is something to write, so
        // a mesh without failing corners leaves no trace in the report.
        qorLogOpen(1);
        writeReportLine(kRule);
        writeReportLine("                   ANGLE OPTIMIZER RESULT         \n");
        writeReportLine(kRule);

        // Holds the outcome of the latest size query, which becomes the return value; an
        // unsuccessful move does not change it.
        int status = 0;
        int attempts = 0;
        for (const auto& failing : tables.failingCorners) {
            // Named copies of the pair's parts: the lambdas below use them.
            const auto id = failing.first;
            const auto& corners = failing.second;
            IElement* element = tables.failingElements[id];
            // The recorded positions index this list. They match because detectFailingCorners
            // refuses elements with a null node, so none was dropped when the list was filed.
            const std::vector<int>& nodes = tables.elementNodes.at(id);
            const std::vector<int>& positions = tables.failingPositions[id];
            const int m = static_cast<int>(corners.size());
            const int n = static_cast<int>(nodes.size());
            if (n < 3)
                continue;

            qorIdSet patch;
            for (int f : corners) {
                const auto it = tables.neighbours.find(f);
                if (it != tables.neighbours.end())
                    patch.insert(it->second.begin(), it->second.end());
            }
            // Candidates are corners of this element joined by an edge to one of its failing
            // corners and failing in no element themselves. In a quad 1, 2, 3, 4 with corner 1
            // failing these are 2 and 4; the opposite corner 3 drops out unless some other edge
            // joins it to 1.
            std::vector<int> candidates;
            for (int node : nodes)
                if (patch.count(node) != 0 && tables.failingNodes.count(node) == 0)
                    candidates.push_back(node);

            double size = 0.0;
            bool sizeFailed = false;
            // Size from the node; false (and the element is left) when the
            // node has no owning mesh geometry.
            auto sizeFrom = [&](int node) {
                // Writes the size that attempt turns into a step, so it has to run before each
                // attempt.
                status = queryLocalElementSize(tables.nodes.at(node), &size);
                sizeFailed = status == 1;
                return !sizeFailed;
            };
            // The step is a tenth of the local element size: a size of 5 gives steps of 0.5.
            auto attempt = [&](int previous, int node, int next, bool moveFailingCorner) {
                ++attempts;
                return optimizeNodeByAngleGradient(element, m, previous, node, next, moveFailingCorner, limits,
                                                   minLength, 0.1 * size, tables.coordinates, tables.nodeElements,
                                                   tables.neighbours, tables.elementNodes);
            };
            // Wraps in both directions: with n = 4, position -1 becomes 3 and position 4 becomes
            // 0. The extra addition is needed because the remainder of a negative number is not
            // positive in C++.
            auto atPosition = [&](int p) { return nodes[static_cast<size_t>(((p % n) + n) % n)]; };
            auto indexOf = [&](int node) {
                return static_cast<int>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
            };
            // Stricter than the fixed set, as nodes on a free element edge are excluded too.
            auto mayMove = [&](int node) {
                INode* object = tables.nodes.at(node);
                return !isNodeOnFreeElementEdge(object) && isNodeMovable(object, 2);
            };
            // A non-failing corner closed to give room to the failing one.
            auto tryCandidate = [&](int node) {
                if (!mayMove(node))
                    return false;
                if (!sizeFrom(node))
                    return false;
                const int at = indexOf(node);
                // The false flag makes the node step against the gradient, which closes its own
                // angle.
                return attempt(atPosition(at - 1), node, atPosition(at + 1), false);
            };
            auto tryFailing = [&](int k) {
                const int p = positions[static_cast<size_t>(k)];
                if (!sizeFrom(corners[static_cast<size_t>(k)]))
                    return false;
                return attempt(atPosition(p - 1), corners[static_cast<size_t>(k)], atPosition(p + 1), true);
            };

            // A single failing corner that is not fixed is tried first. Otherwise the first
            // candidate comes first, then the last one, and the failing corner is the final
            // resort. The first success ends the work on the element, so it gets at most one move.
            bool triedFirstFailing = false;
            if (m == 1 && tables.fixed.count(corners[0]) == 0) {
                triedFirstFailing = true;
                if (tryFailing(0))
                    continue;
            } else if (!candidates.empty()) {
                if (tryCandidate(candidates.front()))
                    continue;
            }
            if (sizeFailed)
                continue;
            if (candidates.size() >= 2) {
                if (tryCandidate(candidates.back()))
                    continue;
                if (sizeFailed)
                    continue;
            }
            // The flag keeps the same corner from being tried twice; nothing follows in the loop,
            // so the result is not needed.
            if (!triedFirstFailing && mayMove(corners[0]))
                tryFailing(0);
        }

        // Counts tries, not successes: the line is left out as soon as one node was tried, even if
        // it could not be moved.
        if (attempts == 0)
            writeReportLine("No Elements were attempted for Angle Optimization\n");
        writeReportLine(kRule);
        qorLogClose(1);
        return status;
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in angleOptimizer..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        // Exhausted memory leaves as this error code instead of std::bad_alloc, including the case
        // where a nested call let the exception through.
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        rethrowIfFatal();
        return 1;
    }
}

// Moves one node along the gradient of its angle between previousNode and nextNode, opening a
// failing corner or closing one that has room to give. True means that a trial was accepted and
// written to both the mesh and the coordinate table; on false no position has changed.
bool optimizeNodeByAngleGradient(IElement* element, int failingCount, int previousNode, int node, int nextNode,
                                 bool moveFailingCorner, const AngleQualityLimits& limits, double minLength,
                                 double step, qorCoordinateTable& coordinates, const qorIdSetTable& nodeElements,
                                 const qorIdSetTable& nodeNeighbours, const qorElementNodeTable& elementNodes)
{
    try {
        const Point a = coordinates.at(previousNode);
        Point p = coordinates.at(node);
        const Point b = coordinates.at(nextNode);

        std::vector<int> ring, ringElements;
        bool open = false;
        // Without an ordered ring there is no dependable normal to compare the elements with, so
        // the node is left alone.
        if (CUtilMeshFace::getOrderedNodeRing(ring, ringElements, &open, node, nodeNeighbours, nodeElements,
                                              elementNodes) != 0)
            return false;
        std::vector<std::vector<double>> ringPoints;
        ringPoints.reserve(ring.size());
        for (int q : ring) {
            const Point& c = coordinates.at(q);
            ringPoints.emplace_back(c.begin(), c.end());
        }
        double ringNormal[3] = {0.0, 0.0, 0.0};
        CUtilMeshFace::computeAreaWeightedNodeNormal(ringNormal, p.data(), ringPoints, open);

        // The node's elements and everything they and its neighbours touch:
        // the only positions the acceptance test reads.
        const qorIdSet& around = nodeElements.at(node);
        const qorIdSet& neighbours = nodeNeighbours.at(node);
        // Trial positions go into this copy, so rejected ones leave the shared table untouched.
        // The reference normals are taken before the first trial and describe the unmoved
        // elements.
        qorCoordinateTable working;
        qorNormalTable referenceNormals;
        for (int e : around) {
            const std::vector<int>& list = elementNodes.at(e);
            // An element without three nodes has no corner normal, so a node attached to one is
            // not moved.
            if (list.size() < 3)
                return false;
            for (int q : list)
                working.emplace(q, coordinates.at(q));
            const Point n = cornerNormal(working.at(list[0]), working.at(list[1]), working.at(list[2]));
            if (vectorDot3(n.data(), ringNormal) < kNormalAgreement)
                return false;
            referenceNormals.emplace(e, n);
        }
        for (int q : neighbours)
            working.emplace(q, coordinates.at(q));

        // A rejected trial is the starting point of the next, with the gradient computed afresh
        // there. The node therefore walks on with the same step factor rather than retrying a
        // shorter one.
        for (int trial = 0; trial < kTrials; ++trial) {
            double g[3];
            if (mutAngleGradient(g, a.data(), p.data(), b.data()) != 0)
                return false;
            // A positive factor follows the gradient and opens the angle; a negative one closes
            // it.
            const double s = moveFailingCorner ? step : -step;
            const Point t{p[0] + s * g[0], p[1] + s * g[1], p[2] + s * g[2]};
            working[node] = t;
            bool rejected = false;
            // Two answers are read here: a return value of 1 abandons the node, while the rejected
            // flag alone leads to the next trial.
            if (isAngleMoveAcceptable(node, minLength, around, neighbours, elementNodes, working, referenceNormals,
                                      limits, &rejected) == 1)
                return false;
            p = t;
            if (rejected)
                continue;

            // The node is looked up before anything is written, so that mesh and table change
            // together or not at all.
            INode* object = CFeWorkSpace::getInstance()->findNode(node);
            if (object == nullptr)
                return false;
            object->setCoordinates(t.data());
            coordinates[node] = t;
            const bool triangle = element != nullptr && element->queryNeutralType() == 1;
            char line[200];
            std::snprintf(line, sizeof line,
                          " Number of Minimum Angle Failures Resolved by Angle Gradient Optimization on %s Element "
                          "%d = %d \n",
                          triangle ? "Tri" : "Quad", element != nullptr ? element->queryId() : 0, failingCount);
            qorLogOpen(1);
            qorLogWrite(1, line);
            qorLogClose(1);
            return true;
        }
        return false;
    } catch (...) {
        // Failures such as an id absent from a table end here as a plain false; memory exhaustion
        // and the abort error pass through to angleOptimizer.
        rethrowIfFatal();
        return false;
    }
}

// Judges a trial position by testing the elements around the node with the positions in working.
// The checks cover length, quad warp, edge ratio, corner angles, quad Jacobian ratio and
// orientation, and the first miss sets rejected and returns. Many limits are written as a negated
// comparison so that a NaN counts as a miss. A return value of 1 tells the caller to give up
// instead of trying further.
int isAngleMoveAcceptable(int node, double minLength, const qorIdSet& elements, const qorIdSet& neighbours,
                          const qorElementNodeTable& elementNodes, const qorCoordinateTable& working,
                          const qorNormalTable& referenceNormals, const AngleQualityLimits& limits, bool* rejected)
{
    *rejected = false;
    try {
        ElementLengthFunction lengthMeasure;
        // The mode decides how length is judged: 0 compares the distances to the neighbours with
        // minLength once, before the elements; other modes apply the selected measure to each
        // element in the loop.
        const int mode = selectElementAreaFunction(lengthMeasure);
        const Point& t = working.at(node);
        if (mode == 0) {
            for (int q : neighbours) {
                const Point d = difference(working.at(q), t);
                if (vectorNorm3(d.data()) < minLength) {
                    *rejected = true;
                    return 0;
                }
            }
        }

        int status = 0;
        int code = 2;
        double xyz[3 * kMaxElementNodes];
        for (int e : elements) {
            const std::vector<int>& list = elementNodes.at(e);
            // Fewer than three nodes (a beam) or more than the buffer holds:
            // not a shell this test can judge.
            if (list.size() < 3 || list.size() > static_cast<size_t>(kMaxElementNodes)) {
                *rejected = true;
                return 1;
            }
            for (size_t k = 0; k < list.size(); ++k) {
                const Point& c = working.at(list[k]);
                std::copy(c.begin(), c.end(), xyz + 3 * k);
            }
            // Counts other than 3, 4, 6 and 8 keep the code of the element before, or the initial
            // 2 if there was none.
            code = shellKindOf(list.size(), code);

            if (mode != 0 && lengthMeasure) {
                double length = 0.0;
                lengthMeasure(code, xyz, &length);
                if (length < minLength) {
                    *rejected = true;
                    return status;
                }
            }
            if (code == 5) {
                double warp = 0.0;
                // The host's element support computes the warp when it is present; quadWarpRatio
                // stands in when it is not. Either way the value meets the same limit.
                if (TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport()) {
                    double smallest = 0.0, ratio = 0.0, extra = 0.0;
                    support->queryElementQuality(xyz, &warp, &smallest, &ratio, &extra, false);
                } else {
                    status = quadWarpRatio(5, xyz, &warp);
                }
                if (!(warp <= limits.warpLimit)) {
                    *rejected = true;
                    return status;
                }
            }
            double shortest = 0.0, longest = 0.0, ratio = 0.0;
            status = shellEdgeLengthRatio(code, 1, xyz, &shortest, &longest, &ratio);
            // A longest edge of 8 with a shortest of 1 still passes, 9 to 1 does not.
            if (!(ratio <= kMaxEdgeRatio)) {
                *rejected = true;
                return status;
            }
            const bool triangle = code == 2 || code == 3;
            const bool quad = code == 5 || code == 6;
            if (triangle || quad) {
                int count = 0;
                double angles[4] = {0.0, 0.0, 0.0, 0.0};
                // A degenerate edge or an unhandled node count: the angles
                // cannot be judged.
                status = shellCornerAngles(static_cast<int>(list.size()), xyz, &count, angles) == 0 ? 0 : 1;
                if (status != 0 || count <= 0) {
                    *rejected = true;
                    return 1;
                }
                const double smallest = *std::min_element(angles, angles + count);
                const double largest = *std::max_element(angles, angles + count);
                const double maxLimit = triangle ? limits.maxTriangleAngle : limits.maxQuadAngle;
                const double minLimit = triangle ? limits.minTriangleAngle : limits.minQuadAngle;
                // The limits include their end values, so a corner exactly at the minimum is good
                // enough, matching the strict test in detectFailingCorners.
                if (!(largest <= maxLimit && smallest >= minLimit)) {
                    *rejected = true;
                    return status;
                }
                // The Jacobian ratio is tested for four-node quads alone.
                if (code == 5) {
                    double jacobianRatio = 0.0, minimum = 0.0;
                    computeElementJacobians(4, xyz, 2, &jacobianRatio, &minimum);
                    if (!(jacobianRatio <= limits.jacobianRatioLimit)) {
                        *rejected = true;
                        return status;
                    }
                }
            }
            const Point normal = cornerNormal(working.at(list[0]), working.at(list[1]), working.at(list[2]));
            const Point& reference = referenceNormals.at(e);
            // Both normals come from cornerNormal on the same three nodes, so its direction
            // convention cancels out. A move that turns the corner by 90 degrees or more gives a
            // product of 0 or less and is refused, as is one that flattens the corner to a line.
            if (!(vectorDot3(normal.data(), reference.data()) > kEps23)) {
                *rejected = true;
                return status;
            }
        }
        return status;
    } catch (...) {
        // An ordinary exception means that the trial could not be judged, so it is rejected and
        // the caller is told to stop.
        rethrowIfFatal();
        *rejected = true;
        return 1;
    }
}
