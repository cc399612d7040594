// The node slider: repairs element edges shorter than MEL (or longer than
// MAXEL) by sliding their end nodes along the edge itself, apart or
// together, one failing edge at a time in ascending order of its node ids.
// A move stands when it is small against the local element size and leaves
// the other edges at the node and the corner angles around it within
// limits.  The slider works on the local coordinate table and hands the
// final positions back; it moves no node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "INode.h"
#include "mutAngles.h"
#include "qorLengthFixers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// A size option below this counts as not set: MEL then falls back to the face target size, while a
// MAXEL run ends at once with nothing moved.
constexpr double kLengthTolerance = 1.1920928955078125e-7;  // 2^-23

// Corner limits of the elements around a moved node (degrees).
constexpr double kMaxTriangleAngle = 150.0;
constexpr double kMaxQuadAngle = 175.0;
// The lower limit holds for triangles and quads alike; only the upper limit depends on the number
// of corners.
constexpr double kMinCornerAngle = 10.0;

const char* const kSeparator = "=======================================================================\n";

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    double d[3];
    vectorSubtract3(a.data(), b.data(), d);
    return vectorNorm3(d);
}

// Writes the summary to report channel 1. The counts before and after are elements failing the
// criterion, while moved counts accepted node moves. Any criterion other than MEL gets the MAXEL
// wording, so the caller has to filter other values out.
void writeReport(int criterion, int moved, int before, int after)
{
    const bool mel = criterion == kLengthCriterionMel;
    char line[256];
    qorLogOpen(1);
    qorLogWrite(1, kSeparator);
    qorLogWrite(1, mel ? "                   NODE SLIDER TO FIX MEL RESULT         \n"
                       : "                   NODE SLIDER TO FIX MAXEL RESULT         \n");
    qorLogWrite(1, kSeparator);
    std::snprintf(line, sizeof line,
                  mel ? " Number of Nodes Repositioned Along Shortest Edge Direction = %d  \n"
                      : " Number of Nodes Repositioned Along Longest Edge Direction = %d  \n",
                  moved);
    qorLogWrite(1, line);
    std::snprintf(
        line, sizeof line,
        mel ? " Number of Elements Failing MEL Before Shorest Edge Node Adjustment = %d and After = %d  \n"
            : " Number of Elements Failing MAXEL Before Longest Edge Node Adjustment = %d and After = %d  \n",
        before, after);
    qorLogWrite(1, line);
    qorLogWrite(1, kSeparator);
    qorLogClose(1);
}

// The first failing edge by its ordered pair of node ids (smaller first),
// with its length in the coordinate table.
bool firstFailingEdge(const qorIdSetTable& partners, const qorCoordinateTable& coordinates, int* u, int* v,
                      double* length)
{
    // Either end of an edge can be the key, so the whole table is scanned and each pair is put in
    // ascending order before comparing: key 7 with partner 3 gives (3, 7), which comes before (4,
    // 5). Testing found first keeps *u and *v from being read before they are set here.
    bool found = false;
    for (const auto& [key, others] : partners)
        for (int other : others) {
            const std::pair<int, int> pair = std::minmax(key, other);
            if (!found || pair < std::make_pair(*u, *v)) {
                *u = pair.first;
                *v = pair.second;
                found = true;
            }
        }
    if (found)
        *length = distance(coordinates.at(*u), coordinates.at(*v));
    return found;
}

}  // namespace

// Answers true when the trial position must be rejected. The trial table has to hold the node, its
// neighbours and all nodes of its elements, since a missing id makes at() throw. The edge to the
// partner is not measured, because it is the one being corrected.
bool checkSliderTrialPosition(int node, int partner, double mel, double maxel, const qorIdSet& nodeElements,
                              const qorIdSet& neighbours, const qorElementNodeTable& elementNodes,
                              const qorCoordinateTable& trial, int criterion)
{
    // The other edges at the node keep to the length criterion.
    const std::array<double, 3>& here = trial.at(node);
    size_t passes = 0;
    for (int other : neighbours) {
        if (other == partner)
            continue;
        const double l = distance(here, trial.at(other));
        // MEL asks only for the lower bound. MAXEL asks for both, since a slide that shortens one
        // long edge can stretch or shrink the others at the node.
        if ((criterion == kLengthCriterionMel && l >= mel) ||
            (criterion == kLengthCriterionMaxel && l >= mel && l <= maxel))
            ++passes;
    }
    // The one added to passes stands for the skipped partner: with five neighbours, the other four
    // must all pass. An empty neighbour set gives 0 against 1, so a node without recorded edges is
    // rejected.
    if (neighbours.size() != passes + 1)
        return true;

    // The corners at the node and at its two neighbours in each element.
    std::vector<std::vector<double>> polygon;
    std::vector<int> corners(3);
    std::vector<double> angles;
    for (int elementId : nodeElements) {
        const std::vector<int>& nodes = elementNodes.at(elementId);
        const int n = static_cast<int>(nodes.size());
        // Only linear triangles and quadrilaterals have their corners
        // settled here; anything else is not moved around.
        if (n != 3 && n != 4)
            return true;
        const auto at = std::find(nodes.begin(), nodes.end(), node);
        if (at == nodes.end())
            return true;
        const int i = static_cast<int>(at - nodes.begin());
        // Adding n before the modulo keeps the index from going negative at corner 0. In a quad
        // with the node at corner 0 this gives 3, 0, 1, sorted to 0, 1, 3, and the opposite corner
        // 2 is left out; in a triangle all three corners are taken.
        corners[0] = (i + n - 1) % n;
        corners[1] = i;
        corners[2] = (i + 1) % n;
        std::sort(corners.begin(), corners.end());
        polygon.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            const std::array<double, 3>& p = trial.at(nodes[static_cast<size_t>(k)]);
            polygon[static_cast<size_t>(k)].assign(p.begin(), p.end());
        }
        // A failed angle measure is an error and not a rejection: the throw leaves the loop of
        // nodeSliderFixMel and ends the whole run.
        if (mutPolygonCornerAngles(polygon, corners, angles) != 0)
            throw QOR_GENERAL_FAILED;
        const auto [low, high] = std::minmax_element(angles.begin(), angles.end());
        const double maxAngle = n == 3 ? kMaxTriangleAngle : kMaxQuadAngle;
        // Angles exactly on a limit pass.
        if (*high > maxAngle || *low < kMinCornerAngle)
            return true;
    }
    return false;
}

// Returns 0 when the work is done or the options switch it off, and 1 on a failure that is not
// rethrown. newPositions is filled only after the loop, so a failure during the iterations leaves
// it untouched.
int nodeSliderFixMel(qorVectorTable& newPositions, const ElementIdSet& elements, int criterion)
{
    if (!CFeWorkSpace::hasInstance())
        return 0;
    // Either condition is enough to go on: orphan patch remeshing, or feature abstraction switched
    // on.
    if (!qorRunState::isOrphanPatchRemeshing() && qorOptionCache::getFeatureAbstraction() == 0)
        return 0;
    if (!qorOptionCache::isQualityChecksOn() || !qorOptionCache::isQualityCorrectionOn())
        return 0;

    double mel = qorOptionCache::getTargetMELForQuadMeshing();
    if (mel < kLengthTolerance)
        mel = qorRunState::getFaceTargetSize();
    double maxel = 0.0;
    if (criterion == kLengthCriterionMaxel) {
        maxel = qorOptionCache::getMaxElementSize();
        if (maxel < kLengthTolerance)
            return 0;
    }
    // The target lies one percent inside the limit so that a corrected edge does not end right on
    // it: MEL 2 aims at 2.02, MAXEL 10 at 9.9.
    const double target = criterion == kLengthCriterionMel     ? 1.01 * mel
                          : criterion == kLengthCriterionMaxel ? 0.99 * maxel
                                                               : 0.0;

    try {
        LengthFixerRun run;
        // These are references into run, so positions written to coordinates and ids added to
        // fixed are there for recollect, and what it changes shows in the loop's own tests.
        auto& partners = run.partners;
        auto& movable = run.movable;
        auto& fixed = run.fixed;
        auto& failingNodes = run.failingNodes;
        auto& priority = run.priority;
        auto& moved = run.moved;
        auto& coordinates = run.coordinates;
        auto& nodeElements = run.nodeElements;
        auto& neighbours = run.neighbours;
        auto& elementNodes = run.elementNodes;
        int before = 0;
        int after = 0;
        if (run.begin(elements, criterion, &before) != 0)
            throw QOR_GENERAL_FAILED;
        after = before;

        CFeWorkSpace* db = CFeWorkSpace::getInstance();
        // entryOf returns a reference, so the empty set for unknown ids has to outlive each call.
        const qorIdSet none;
        auto entryOf = [&none](const qorIdSetTable& table, int id) -> const qorIdSet& {
            const auto it = table.find(id);
            return it != table.end() ? it->second : none;
        };
        // Rejected when the node's trial position breaks its neighbourhood.
        auto rejects = [&](int x, int y, const qorCoordinateTable& trial) {
            return checkSliderTrialPosition(x, y, mel, maxel, entryOf(nodeElements, x), entryOf(neighbours, x),
                                            elementNodes, trial, criterion);
        };

        int movedCount = 0;
        int iterations = 0;
        // A node without owning mesh geometry leaves the size as it was; the
        // first such node of a run has no earlier size, and 0 accepts no move.
        double size = 0.0;
        qorCoordinateTable trial;
        while (!partners.empty()) {
            int u = 0;
            int v = 0;
            double length = 0.0;
            if (!firstFailingEdge(partners, coordinates, &u, &v, &length))
                break;
            INode* nodeU = db->findNode(u);
            INode* nodeV = db->findNode(v);
            if (nodeU != nullptr)
                queryLocalElementSize(nodeU, &size);

            // Neither end may move, so the positions stay and both ends are only marked as fixed
            // before the failing edges are collected again.
            if (movable.count(u) == 0 && movable.count(v) == 0) {
                fixed.insert(u);
                fixed.insert(v);
            } else {
                const std::array<double, 3> xU = coordinates.at(u);
                const std::array<double, 3> xV = coordinates.at(v);
                // Half the correction, with a sign: positive pushes the ends apart, negative pulls
                // them together. With MEL 2 and length 1.6 it is (2.02 - 1.6) / 2 = 0.21; with
                // MAXEL 10 and length 10.5 it is (9.9 - 10.5) / 2 = -0.3.
                const double delta = (target - length) / 2.0;
                double eU[3];
                vectorSubtract3(xU.data(), xV.data(), eU);
                // The direction runs from V to U, hence +delta for U and -delta for V. An edge of
                // zero length has no direction, and the test avoids dividing by zero.
                if (length > 0.0)
                    vectorScale3(eU, 1.0 / length);
                auto along = [](const std::array<double, 3>& from, const double* dir, double t) {
                    return std::array<double, 3>{from[0] + t * dir[0], from[1] + t * dir[1], from[2] + t * dir[2]};
                };
                const std::array<double, 3> pU = along(xU, eU, delta);
                const std::array<double, 3> pV = along(xV, eU, -delta);

                // Both ends are shifted in the same trial table, so each is judged with the other
                // already at its new place.
                trial = coordinates;
                trial[u] = pU;
                trial[v] = pV;
                const bool mU = nodeU != nullptr && isNodeMovable(nodeU, 1);
                const bool mV = nodeV != nullptr && isNodeMovable(nodeV, 1);
                // The false for an immovable end lets nothing through, because the joint move
                // below also requires mU and mV.
                const bool rU = mU ? rejects(u, v, trial) : false;
                const bool rV = mV ? rejects(v, u, trial) : false;
                // The full change of edge length, 0.42 in the MEL example. It must stay strictly
                // below the local size, which is the one queried at U, even when each end moves
                // only half of it.
                const double whole = std::fabs(2.0 * delta);
                const bool inU = movable.count(u) != 0;
                const bool inV = movable.count(v) != 0;

                if (size > whole && !rU && !rV && inU && inV && mU && mV) {
                    // Both ends by half of the correction.
                    coordinates[u] = pU;
                    coordinates[v] = pV;
                    moved.push_back(u);
                    moved.push_back(v);
                    movedCount += 2;
                } else {
                    // One end by the whole correction: U first, then V.
                    bool done = false;
                    auto tryAlone = [&](int x, int y, const std::array<double, 3>& from, double sign) {
                        // Starting again from coordinates puts the other end back at its present
                        // place, so this end must cover the full 2 * delta: 0.42 alone takes 1.6
                        // to 2.02.
                        trial = coordinates;
                        trial[x] = along(from, eU, sign * 2.0 * delta);
                        if (whole < size && !rejects(x, y, trial)) {
                            coordinates[x] = trial[x];
                            moved.push_back(x);
                            ++movedCount;
                            return true;
                        }
                        // An end that fails alone is marked as fixed, even if the other end then
                        // succeeds.
                        fixed.insert(x);
                        return false;
                    };
                    if (mU && inU)
                        done = tryAlone(u, v, xU, 1.0);
                    if (!done && mV && inV)
                        tryAlone(v, u, xV, -1.0);
                }
            }

            // Runs after every round, also when nothing moved, because both the positions and the
            // fixed set affect what is left to do.
            if (run.recollect(criterion, &after) != 0)
                throw QOR_GENERAL_FAILED;
            ++iterations;
            // The number of rounds is capped at the number of nodes in the coordinate table, so
            // the loop ends even if failing edges keep being reported.
            if (iterations == static_cast<int>(coordinates.size()) || movable.empty())
                break;
        }

        if (movedCount > 0 && (criterion == kLengthCriterionMel || criterion == kLengthCriterionMaxel)) {
            qorVectorTable result;
            // A node moved in several rounds is listed several times; keyed by id it gives one
            // entry, with its last position.
            for (int id : moved) {
                const std::array<double, 3>& p = coordinates.at(id);
                result[id] = {p[0], p[1], p[2]};
            }
            writeReport(criterion, movedCount, before, after);
            // Entries for the moved nodes are replaced, and other entries of the caller's table
            // stay.
            for (auto& [id, p] : result)
                newPositions[id] = std::move(p);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
