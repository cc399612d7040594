// Feature paths: open feature lines are continued edge by edge across the
// triangulation (locally strong edges, shadow lines from concave corners,
// seed loops on smooth closed surfaces, continuations of host-fixed edges)
// until they reach an existing feature node or no continuation is accepted.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "mutAngles.h"
#include "qorReportChannels.h"

namespace {

// These bits share m_aiEdgeFlags, so one edge can carry several at once. Tests must mask with &
// rather than compare for equality.
constexpr int kEdgeLocallyStrong = 0x4;
constexpr int kEdgeShadow = 0x8;
constexpr int kEdgeInactive = 0x100;
constexpr int kEdgeFixed = 0x200;
// 0x10E is 0x100 + 0x8 + 0x4 + 0x2: inactive, shadow, locally strong and one bit that has no
// constant here. kEdgeFixed (0x200) is outside the mask, so an edge carrying just the fixed bit
// still passes as available.
constexpr int kEdgeFeatureOrInactive = 0x10E;
// 0x120 is 0x100 + 0x20. It holds no feature bit, so the terminal tests that use it still see
// shadow and locally strong edges.
constexpr int kEdgeInactiveOrPruned = 0x120;
// Node bits are numbered independently of edge bits: 0x4 means non-manifold on a node but locally
// strong on an edge. Never apply a node constant to edge flags.
constexpr int kNodeOnFreeEdge = 0x2;
constexpr int kNodeOnNonManifoldEdge = 0x4;
constexpr int kNodeConcaveCorner = 0x40;
constexpr double kTiny = 2.220446049250313e-16;  // 2^-52

// An index outside the array reads as 0, so an edge without stored flags counts as active, not
// fixed and not yet a feature.
int pathEdgeFlags(const std::vector<int>& flags, int edge)
{
    return edge >= 0 && static_cast<size_t>(edge) < flags.size() ? flags[static_cast<size_t>(edge)] : 0;
}

// Appends value when the list does not hold it yet; true when appended.
bool appendOnce(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) != list.end())
        return false;
    list.push_back(value);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Bookkeeping

void AMeshPartitioner::sizeFeatureListsForGrowth()
{
    // The upper bound is the whole mesh, since an edge or node takes at most one position in the
    // lists. Until cutFeatureLists runs, the vectors are longer than the real content, so loops
    // must be bounded by m_nFeatureEdges and m_nFeatureNodes and not by size().
    const size_t nEdges = static_cast<size_t>(std::max(m_nEdges, m_nFeatureEdges));
    const size_t nNodes = static_cast<size_t>(std::max(m_nNodes, m_nFeatureNodes));
    if (m_aiFeatureEdges.size() < nEdges)
        m_aiFeatureEdges.resize(nEdges, -1);
    if (m_aiFeatureNodes.size() < nNodes)
        m_aiFeatureNodes.resize(nNodes, -1);
    if (m_aaiFeatureNodeEdges.size() < nNodes)
        m_aaiFeatureNodeEdges.resize(nNodes);
}

// Drops the unused tail so that vector sizes equal the counters again. Every way out of a function
// that called sizeFeatureListsForGrowth has to pass through here.
void AMeshPartitioner::cutFeatureLists()
{
    m_aiFeatureEdges.resize(static_cast<size_t>(m_nFeatureEdges));
    m_aiFeatureNodes.resize(static_cast<size_t>(m_nFeatureNodes));
    m_aaiFeatureNodeEdges.resize(static_cast<size_t>(m_nFeatureNodes));
}

// Writes at the counter, not at the vector's end, because the lists may be padded. It does not
// look for duplicates: the caller must first check m_mapNodeToFeatureNode, or the map would be
// redirected to a second entry and the edges of the first would be lost to lookups. The result is
// a list position, not a mesh node.
int AMeshPartitioner::addFeatureNode(int node)
{
    const int position = m_nFeatureNodes;
    const size_t p = static_cast<size_t>(position);
    if (m_aiFeatureNodes.size() <= p)
        m_aiFeatureNodes.resize(p + 1, -1);
    if (m_aaiFeatureNodeEdges.size() <= p)
        m_aaiFeatureNodeEdges.resize(p + 1);
    m_aiFeatureNodes[p] = node;
    // Callers rely on a new feature node starting without edges: its edge count later tells
    // whether a path may go on from it.
    m_aaiFeatureNodeEdges[p].clear();
    m_mapNodeToFeatureNode[node] = position;
    ++m_nFeatureNodes;
    return position;
}

// Links a mesh edge to the feature node at list position featureNode and to the node at its other
// end. The result steers the walking loops: the position of the far node if it was just created,
// featureNode itself if the far node was known but something was added, -1 if nothing changed.
// From position 5 with one edge, reaching a new node returns, say, 6 and the walk goes on;
// reaching a known node returns 5, which now has two edges, so the walk stops.
int AMeshPartitioner::registerFeaturePathEdge(int edge, int featureNode, int bit)
{
    const int v = m_aiFeatureNodes[static_cast<size_t>(featureNode)];
    const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(edge)];
    // The edge must contain v. If it does not, ends[0] is silently taken as the far node.
    const int w = ends[0] == v ? ends[1] : ends[0];

    // An edge that is a feature edge already keeps its one position.
    bool changed = false;
    int position;
    const auto known = m_mapEdgeToFeatureEdge.find(edge);
    if (known == m_mapEdgeToFeatureEdge.end()) {
        position = m_nFeatureEdges;
        m_mapEdgeToFeatureEdge.emplace(edge, position);
        if (m_aiFeatureEdges.size() <= static_cast<size_t>(position))
            m_aiFeatureEdges.resize(static_cast<size_t>(position) + 1, -1);
        m_aiFeatureEdges[static_cast<size_t>(position)] = edge;
        ++m_nFeatureEdges;
        changed = true;
    } else {
        position = known->second;
    }
    // The bit is also set on an edge that was already registered, but a new bit alone does not
    // count as a change in the returned result.
    if (static_cast<size_t>(edge) < m_aiEdgeFlags.size())
        m_aiEdgeFlags[static_cast<size_t>(edge)] |= bit;
    // appendOnce stands left of || on purpose: with changed already true, the reverse order would
    // short-circuit and skip the append.
    changed = appendOnce(m_aaiFeatureNodeEdges[static_cast<size_t>(featureNode)], position) || changed;

    const auto far = m_mapNodeToFeatureNode.find(w);
    if (far == m_mapNodeToFeatureNode.end()) {
        const int next = addFeatureNode(w);
        // The node was created a line ago with an empty list, so no duplicate check is needed.
        m_aaiFeatureNodeEdges[static_cast<size_t>(next)].push_back(position);
        return next;
    }
    changed = appendOnce(m_aaiFeatureNodeEdges[static_cast<size_t>(far->second)], position) || changed;
    return changed ? featureNode : -1;
}

void AMeshPartitioner::ensureAngleDefects()
{
    // Reuses defects that already cover all nodes, so several closing passes share one
    // computation. The timer runs just when the curvature is really computed.
    if (m_adAngleDefect.size() >= static_cast<size_t>(m_nNodes) && !m_adAngleDefect.empty())
        return;
    startStageTimer(TimerCurvature);
    computeDiscreteInvariantCurvature(m_bDebugFiles);
    haltStageTimer(TimerCurvature);
}

// ---------------------------------------------------------------------------
// The continuation step

double AMeshPartitioner::computeTurningAngle(int node, int incomingEdge, int outgoingEdge)
{
    const std::vector<int>& in = m_aaiEdgeNodes[static_cast<size_t>(incomingEdge)];
    const std::vector<int>& out = m_aaiEdgeNodes[static_cast<size_t>(outgoingEdge)];
    const int u = in[0] == node ? in[1] : in[0];
    const int w = out[0] == node ? out[1] : out[0];
    const double* pu = m_adNodeCoords + 3 * static_cast<size_t>(u);
    const double* pv = m_adNodeCoords + 3 * static_cast<size_t>(node);
    const double* pw = m_adNodeCoords + 3 * static_cast<size_t>(w);
    // Both vectors point in the direction of travel, u to node and node to w, so a straight
    // continuation gives the smallest angle. With u = (0,0,0), node = (1,0,0) and w = (2,0,0) both
    // are (1,0,0) and there is no turn; w = (1,1,0) gives a right angle.
    const double a[3] = {pv[0] - pu[0], pv[1] - pu[1], pv[2] - pu[2]};
    const double b[3] = {pw[0] - pv[0], pw[1] - pv[1], pw[2] - pv[2]};
    return mutAngleBetweenVectors(3, a, b);
}

// Tries rules of falling certainty and stops at the first that gives an answer; mode decides what
// happens when all four fail. Success is signalled by nextEdge >= 0, not by the return code: 0
// also comes back when nothing was found, and 1 means an exception or a failed snap in mode 1.
int AMeshPartitioner::findNextFeatureEdge(int edge, int node, double& cosLowerBound, int mode, int& nextEdge,
                                          int& nextNode)
{
    nextEdge = -1;
    nextNode = -1;
    try {
        struct Candidate {
            int edge;
            int farNode;
            double cosDA;
            double turning;
        };
        std::vector<Candidate> candidates;
        for (const int e : queryNodeEdges(node)) {
            // Edges that are features already stay in the running, so a path can run into an
            // existing line. registerFeaturePathEdge then reports whether that added anything.
            if (e == edge || (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeInactive))
                continue;
            const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(e)];
            // A smaller cosine means a sharper edge, so the fallback 0.0 ranks an edge without a
            // stored value ahead of nearly flat ones close to 1.
            const double cosDA = static_cast<size_t>(e) < m_adEdgeCosDA.size() ? m_adEdgeCosDA[static_cast<size_t>(e)]
                                                                                : 0.0;
            candidates.push_back({e, ends[0] == node ? ends[1] : ends[0], cosDA, computeTurningAngle(node, edge, e)});
        }
        if (candidates.empty())
            return 0;
        auto answer = [&](const Candidate& c) {
            nextEdge = c.edge;
            nextNode = c.farNode;
            return 0;
        };

        // Rule 1: the sharpest candidate, alone below the lower bound.
        std::vector<Candidate> byDA = candidates;
        std::stable_sort(byDA.begin(), byDA.end(),
                         [](const Candidate& a, const Candidate& b) { return a.cosDA < b.cosDA; });
        // With a bound of 0.8, cosines 0.3, 0.95 and 0.99 give one sharp edge and the first is
        // taken at once. Cosines 0.3, 0.5 and 0.99 give two, which is ambiguous, so the later
        // rules must decide.
        int nSharp = 0;
        for (const Candidate& c : byDA)
            if (c.cosDA < cosLowerBound)
                ++nSharp;
        const Candidate h = byDA.front();
        if (nSharp == 1)
            return answer(h);

        // Rule 2: the straightest candidate, when it is also the sharpest.
        std::vector<Candidate> byTA = std::move(candidates);
        // The stable sort keeps the order of queryNodeEdges among equal turning angles, which
        // makes the choice repeatable for the same input order.
        std::stable_sort(byTA.begin(), byTA.end(),
                         [](const Candidate& a, const Candidate& b) { return a.turning < b.turning; });
        const Candidate t = byTA.front();
        if (t.edge == h.edge)
            return answer(t);

        // Rule 3: the candidate along the crease direction.
        int k = -1;
        // Crease directions are computed on first need, since many steps are settled by the first
        // two rules.
        if (m_adNodeCreaseDirection.empty())
            computeMedialQuadricCreaseDirections();
        if (static_cast<size_t>(node) < m_adNodeCreaseDirection.size()) {
            double D[3] = {m_adNodeCreaseDirection[static_cast<size_t>(node)][0],
                           m_adNodeCreaseDirection[static_cast<size_t>(node)][1],
                           m_adNodeCreaseDirection[static_cast<size_t>(node)][2]};
            const double length = normaliseVector(D);
            const std::vector<int>& cur = m_aaiEdgeNodes[static_cast<size_t>(edge)];
            const double* p0 = m_adNodeCoords + 3 * static_cast<size_t>(cur[0]);
            const double* p1 = m_adNodeCoords + 3 * static_cast<size_t>(cur[1]);
            double g[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            normaliseVector(g);
            // The rule is skipped when the node has no usable direction or when the crease is
            // exactly perpendicular to the current edge. The absolute value makes the stored order
            // of the edge's end nodes irrelevant.
            if (length > kTiny && std::fabs(D[0] * g[0] + D[1] * g[1] + D[2] * g[2]) > 0.0) {
                double best = -1.0;
                const double* pn = m_adNodeCoords + 3 * static_cast<size_t>(node);
                // Candidates come straightest first and the comparison below is strict, so the
                // straighter one wins a tie in alignment.
                for (const Candidate& c : byTA) {
                    const double* pf = m_adNodeCoords + 3 * static_cast<size_t>(c.farNode);
                    double u[3] = {pf[0] - pn[0], pf[1] - pn[1], pf[2] - pn[2]};
                    normaliseVector(u);
                    const double score = std::fabs(u[0] * D[0] + u[1] * D[1] + u[2] * D[2]);
                    if (score > best) {
                        best = score;
                        k = c.edge;
                    }
                }
                // When crease and straightness disagree, k is kept for rule 4. It stays -1 if the
                // crease was unusable, which no edge matches, so rule 4 cannot fire then. The
                // limit 0.984 there is the cosine of about 10.3 degrees and keeps nearly flat
                // edges out.
                if (k == t.edge)
                    return answer(t);
            }
        }

        // Rule 4: no sharp candidate, but the sharpest one follows the crease.
        if (nSharp == 0 && k == h.edge && h.cosDA < 0.984)
            return answer(h);

        // Mode 1 accepts a doubtful step just when it closes the line, that is, when a nearly
        // straight candidate ends at an existing feature node.
        if (mode == 1) {
            std::vector<int> straight;
            for (const Candidate& c : byTA) {
                // byTA is sorted by turning angle, so the first candidate at or above the limit
                // ends the search and the list stays ordered from straightest on.
                if (!(c.turning < m_dFeatureNodeTA))
                    break;
                straight.push_back(c.edge);
            }
            return snapToClosestExistingFeatureNode(edge, node, straight, nextEdge, nextNode) ? 1 : 0;
        }
        // Mode 2 takes the straightest edge whatever its sharpness. Smooth surfaces have no sharp
        // edges to follow, so a path there would otherwise stop at once.
        if (mode == 2)
            return answer(t);
        return 0;
    } catch (...) {
        return 1;
    }
}

bool AMeshPartitioner::snapToClosestExistingFeatureNode(int previousEdge, int node, const std::vector<int>& candidates,
                                                        int& nextEdge, int& nextNode)
{
    // The return value is inverted compared with common use: true means nothing to snap to, false
    // means nextEdge and nextNode are set.
    nextEdge = -1;
    nextNode = -1;
    if (candidates.empty())
        return true;
    std::set<int> nodes;
    std::vector<std::pair<int, int>> reachedBy;  // (node, first candidate edge reaching it)
    for (const int e : candidates) {
        if (e == previousEdge || (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeFeatureOrInactive))
            continue;
        for (const int n : m_aaiEdgeNodes[static_cast<size_t>(e)]) {
            // A node reached by several candidates is recorded with the first edge. The caller
            // passes edges straightest first, so that is the straightest one.
            if (n != node && nodes.insert(n).second)
                reachedBy.emplace_back(n, e);
        }
    }
    const double* pn = m_adNodeCoords + 3 * static_cast<size_t>(node);
    int kept = -1;
    double keptD2 = 0.0;
    // The set runs in ascending node number and the distance test is strict, so the lowest number
    // wins between equally distant nodes.
    for (const int n : nodes) {
        if (m_mapNodeToFeatureNode.find(n) == m_mapNodeToFeatureNode.end())
            continue;
        const double* p = m_adNodeCoords + 3 * static_cast<size_t>(n);
        // The squared length is enough for ranking and avoids a square root.
        const double d2 = (p[0] - pn[0]) * (p[0] - pn[0]) + (p[1] - pn[1]) * (p[1] - pn[1]) +
                          (p[2] - pn[2]) * (p[2] - pn[2]);
        qorLogPrintf("\n\t\t ..... found Feature node candidate Label: %d to snap to iPreviousNode Label : %d  d^2 = %g \n",
                n + 1, node + 1, d2);
        // keptD2 starts at 0.0 and means nothing until a node is kept, hence the kept < 0 test
        // first.
        if (kept < 0 || d2 < keptD2) {
            kept = n;
            keptD2 = d2;
        }
    }
    if (kept < 0)
        return true;
    qorLogPrintf("\n\t\t Retaining Feature node Label: %d with shortest distance \n", kept + 1);
    for (const auto& [n, e] : reachedBy) {
        if (n == kept) {
            nextEdge = e;
            break;
        }
    }
    nextNode = kept;
    return false;
}

// ---------------------------------------------------------------------------
// Closing open lines

double AMeshPartitioner::closeOpenFeatureEdgesLocallyStrong()
{
    startStageTimer(TimerCloseOpenLocallyStrong);
    // A feature threshold below -0.9 switches the closing off. The timer is still halted, so start
    // and stop stay paired.
    if (m_dCosFeatureDA < -0.9) {
        haltStageTimer(TimerCloseOpenLocallyStrong);
        return m_azStageTimers[TimerCloseOpenLocallyStrong].GetTime();
    }
    ensureAngleDefects();

    // Open ends are gathered before any walk because walks append feature nodes. The stored
    // positions stay valid, since entries are appended and not moved.
    std::vector<int> ends;
    for (int i = 0; i < m_nFeatureNodes; ++i) {
        if (m_aaiFeatureNodeEdges[static_cast<size_t>(i)].size() != 1)
            continue;
        const int node = m_aiFeatureNodes[static_cast<size_t>(i)];
        const double ad = static_cast<size_t>(node) < m_adAngleDefect.size() ? m_adAngleDefect[static_cast<size_t>(node)]
                                                                              : 0.0;
        // A line may end for good at a strongly curved vertex. A defect of 0.3 is extended, while
        // 1.2 or -0.7 is logged and left as a true end. A node without a stored defect counts as
        // 0.0 and is extended.
        if (ad > -0.5 && ad < 1.1)
            ends.push_back(i);
        else if (ad >= 1.1)
            qorLogPrintf("\n \t +++++++++ unconditionally strong (spherical) vertex : node labels %d Angle Defect %g \n",
                    reportNodeLabel(node), ad);
        else
            qorLogPrintf("\n \t --------- unconditionally strong (Hyperbolic) vertex : node labels %d Angle Defect %g \n",
                    reportNodeLabel(node), ad);
    }

    if (!ends.empty()) {
        sizeFeatureListsForGrowth();
        for (const int end : ends) {
            const std::vector<int>& incident = m_aaiFeatureNodeEdges[static_cast<size_t>(end)];
            if (incident.empty())
                continue;
            const int firstEdge = m_aiFeatureEdges[static_cast<size_t>(incident.front())];
            // Lines that hang on a single host-fixed edge are left to
            // closeApplicationFixedFeatureEdges.
            if (incident.size() == 1 && (pathEdgeFlags(m_aiEdgeFlags, firstEdge) & kEdgeFixed))
                continue;
            const std::vector<int>& ends2 = m_aaiEdgeNodes[static_cast<size_t>(firstEdge)];
            qorLogPrintf("\n unconditionally strong terminal Feature to close : node labels ( %d - %d ) \n",
                    reportNodeLabel(ends2[0]), reportNodeLabel(ends2[1]));
            int current = end;
            // One incident edge means the line is still open here. An end that an earlier walk has
            // reached meanwhile has two or more, so its loop does not start.
            while (current >= 0 && m_aaiFeatureNodeEdges[static_cast<size_t>(current)].size() == 1) {
                const int node = m_aiFeatureNodes[static_cast<size_t>(current)];
                // The list holds a position in m_aiFeatureEdges, not a mesh edge, hence the double
                // lookup. With a single entry it is the edge the walk arrived by.
                const int edge = m_aiFeatureEdges[static_cast<size_t>(m_aaiFeatureNodeEdges[static_cast<size_t>(current)][0])];
                int nextEdge = -1, nextNode = -1;
                findNextFeatureEdge(edge, node, m_dCosLowerBoundDA, 1, nextEdge, nextNode);
                if (nextEdge < 0)
                    break;
                qorLogPrintf("\n \t\t locally strong Feature Edge found - iPreviousNode Label : %d iNextNode Label: %d \n",
                        reportNodeLabel(node), reportNodeLabel(nextNode));
                // Moves on to a newly created node. If the far node was already a feature, current
                // comes back with two edges, or as -1, and the loop ends.
                current = registerFeaturePathEdge(nextEdge, current, kEdgeLocallyStrong);
            }
        }
    }
    cutFeatureLists();
    haltStageTimer(TimerCloseOpenLocallyStrong);
    return m_azStageTimers[TimerCloseOpenLocallyStrong].GetTime();
}

// ---------------------------------------------------------------------------
// Shadow lines at concave corners

int AMeshPartitioner::findBestAvailableDASeedToStartNewFeatureEdge(int node, int& farNode)
{
    farNode = -1;
    try {
        int seed = -1;
        double seedCos = 0.0;
        for (const int e : queryNodeEdges(node)) {
            // Existing feature edges are skipped, because the seed has to open a new line rather
            // than repeat one.
            if (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeFeatureOrInactive)
                continue;
            const double c = static_cast<size_t>(e) < m_adEdgeCosDA.size() ? m_adEdgeCosDA[static_cast<size_t>(e)] : 0.0;
            if (seed < 0 || c < seedCos) {
                seed = e;
                seedCos = c;
            }
        }
        // 0.9 is the cosine of about 25.8 degrees. If the sharpest free edge has 0.93, the corner
        // gets no shadow line; with 0.7 that edge becomes the seed.
        if (seed < 0 || seedCos > 0.9)
            return -1;
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(seed)];
        farNode = ends[0] == node ? ends[1] : ends[0];
        qorLogPrintf("\n \t\t Starting a new seed for shadow feature edges - iPreviousNode Label : %d iNextNode Label: %d "
                "iNextSeedEdgeID = %d \n",
                reportNodeLabel(node), reportNodeLabel(farNode), seed);
        return seed;
    } catch (...) {
        // farNode may have been set before the exception, so it is reset to match the -1 result.
        farNode = -1;
        return -1;
    }
}

void AMeshPartitioner::checkForShadowFeatureEdgesAtConcaveCorners()
{
    if (m_dCosFeatureDA < -0.9)
        return;
    ensureAngleDefects();

    std::vector<int> corners;
    for (int i = 0; i < m_nFeatureNodes; ++i) {
        const size_t nIncident = m_aaiFeatureNodeEdges[static_cast<size_t>(i)].size();
        const int node = m_aiFeatureNodes[static_cast<size_t>(i)];
        // Three or more feature edges already describe the corner; the shadow search serves nodes
        // with at most two.
        if (nIncident > 2 || static_cast<size_t>(node) >= m_adAngleDefect.size())
            continue;
        const double ad = m_adAngleDefect[static_cast<size_t>(node)];
        // Written as a negated comparison so that a NaN defect is rejected too. Nodes on free or
        // non-manifold edges are left out as well.
        if (!(ad < -1.0) || (queryNodeFlags(node) & (kNodeOnFreeEdge | kNodeOnNonManifoldEdge)))
            continue;
        // The flag is set on detection, so a corner keeps it even if no seed edge is found for it
        // later.
        setNodeFlags(node, kNodeConcaveCorner);
        qorLogPrintf("\n\t checkForShadowFeatureEdgesAtConcaveCorners detected concave corner- AD = %g @ interior node label "
                "%d  that has only %d adjacent Feature edges \n",
                ad, reportNodeLabel(node), static_cast<int>(nIncident));
        corners.push_back(i);
    }
    if (corners.empty())
        return;

    sizeFeatureListsForGrowth();
    for (const int corner : corners) {
        // Corners were collected with at most two edges, but the walk from an earlier corner may
        // have ended here and added a third.
        if (m_aaiFeatureNodeEdges[static_cast<size_t>(corner)].size() >= 3)
            continue;
        const int node = m_aiFeatureNodes[static_cast<size_t>(corner)];
        int farNode = -1;
        const int seed = findBestAvailableDASeedToStartNewFeatureEdge(node, farNode);
        if (seed < 0)
            continue;
        // The result is ignored because the walk has to start at the far node, which is looked up
        // in the map after this call has registered it.
        registerFeaturePathEdge(seed, corner, kEdgeShadow);
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(seed)];
        qorLogPrintf("\n findBestAvailableDASeedToStartNewFeatureEdge - Seed Edge to close : node labels ( %d - %d ) \n",
                reportNodeLabel(ends[0]), reportNodeLabel(ends[1]));

        const auto far = m_mapNodeToFeatureNode.find(farNode);
        int current = far == m_mapNodeToFeatureNode.end() ? -1 : far->second;
        // A far node created by the seed has exactly one edge and is walked on from. One that
        // already lay on a feature line now has at least two, so the shadow line is finished.
        while (current >= 0 && m_aaiFeatureNodeEdges[static_cast<size_t>(current)].size() == 1) {
            const int at = m_aiFeatureNodes[static_cast<size_t>(current)];
            const int edge = m_aiFeatureEdges[static_cast<size_t>(m_aaiFeatureNodeEdges[static_cast<size_t>(current)][0])];
            int nextEdge = -1, nextNode = -1;
            findNextFeatureEdge(edge, at, m_dCosLowerBoundDA, 1, nextEdge, nextNode);
            if (nextEdge < 0)
                break;
            qorLogPrintf("\n \t\t Shadow - locally strong Feature Edge found - iPreviousNode Label : %d iNextNode Label: %d \n",
                    reportNodeLabel(at), reportNodeLabel(nextNode));
            current = registerFeaturePathEdge(nextEdge, current, kEdgeShadow);
        }
    }
    cutFeatureLists();
}

// ---------------------------------------------------------------------------
// Seed lines on smooth closed surfaces

void AMeshPartitioner::findSeedEdgeOnPrincipalPlane(int& edge, int& startNode, int axis)
{
    edge = -1;
    startNode = -1;
    if (m_nEdges <= 0)
        return;
    // Axis 2 selects Y and 4 selects Z; any other value, including the 1 passed in this file,
    // falls back to X.
    const std::array<double, 3>& a = axis == 2 ? m_adPrincipalAxisY : axis == 4 ? m_adPrincipalAxisZ : m_adPrincipalAxisX;
    const std::array<double, 3>& o = m_adPrincipalCentre;
    auto distance = [&](int node) {
        const double* p = m_adNodeCoords + 3 * static_cast<size_t>(node);
        // Distance to the plane through the principal centre, normal to the chosen axis, provided
        // the axis has unit length.
        return std::fabs((p[0] - o[0]) * a[0] + (p[1] - o[1]) * a[1] + (p[2] - o[2]) * a[2]);
    };
    int best = -1;
    double bestMean = 0.0;
    for (int e = 0; e < m_nEdges; ++e) {
        if (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeFeatureOrInactive)
            continue;
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(e)];
        const double d0 = distance(ends[0]), d1 = distance(ends[1]);
        // An edge with both ends this close counts as lying in the plane and ends the search, so
        // the first one wins. The tolerance is absolute and does not scale with the model.
        if (d0 < 1e-4 && d1 < 1e-4) {
            best = e;
            break;
        }
        // Without an edge in the plane, the smallest mean distance wins: ends at 0.2 and 0.4 give
        // 0.3, which beats 0.1 and 0.7 with 0.4.
        const double mean = 0.5 * (d0 + d1);
        if (best < 0 || mean < bestMean) {
            best = e;
            bestMean = mean;
        }
    }
    // If all edges are flagged as feature or inactive, edge 0 is returned, so a mesh with edges
    // always yields a seed.
    edge = best < 0 ? 0 : best;
    startNode = m_aaiEdgeNodes[static_cast<size_t>(edge)][0];
}

int AMeshPartitioner::findBestSurrEdgeOrthogonalToSeed(int seedEdge, int, const std::vector<int>& edges)
{
    qorLogWrite(1, "\t AMeshPartitioner::findBestSurrEdgeOrthogonalToSeed is turned ON \n");
    if (seedEdge < 0 || seedEdge >= m_nEdges)
        return -1;
    auto direction = [&](int e, double d[3]) {
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(e)];
        const double* p0 = m_adNodeCoords + 3 * static_cast<size_t>(ends[0]);
        const double* p1 = m_adNodeCoords + 3 * static_cast<size_t>(ends[1]);
        d[0] = p1[0] - p0[0];
        d[1] = p1[1] - p0[1];
        d[2] = p1[2] - p0[2];
        // With unit directions the dot product taken below is the cosine of the angle between the
        // two edges.
        normaliseVector(d);
    };
    double s[3];
    direction(seedEdge, s);
    int best = -1;
    double bestCos = 0.0;
    for (const int e : edges) {
        if (e == seedEdge || e < 0 || e >= m_nEdges || (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeFeatureOrInactive))
            continue;
        double d[3];
        direction(e, d);
        const double c = std::fabs(d[0] * s[0] + d[1] * s[1] + d[2] * s[2]);
        // Rejects parallel edges as well as a NaN cosine.
        if (!(c < 1.0))
            continue;
        // The smallest absolute cosine is the closest to perpendicular: of 0.9 and 0.1, the edge
        // with 0.1 is kept.
        if (best < 0 || c < bestCos) {
            best = e;
            bestCos = c;
        }
    }
    return best;
}

// Makes startNode a feature node, then walks away from it across seedEdge. With a negative seed,
// or one that does not touch startNode, just the node is registered.
void AMeshPartitioner::startNewFeatureEdgePath(int seedEdge, int startNode)
{
    if (startNode < 0 || startNode >= m_nNodes)
        return;
    int farNode = -1;
    if (seedEdge >= 0 && seedEdge < m_nEdges) {
        const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(seedEdge)];
        if (ends[0] == startNode)
            farNode = ends[1];
        else if (ends[1] == startNode)
            farNode = ends[0];
    }
    sizeFeatureListsForGrowth();
    const auto start = m_mapNodeToFeatureNode.find(startNode);
    const int startFeature = start == m_mapNodeToFeatureNode.end() ? addFeatureNode(startNode) : start->second;
    if (seedEdge < 0 || farNode < 0) {
        cutFeatureLists();
        return;
    }

    if (static_cast<size_t>(seedEdge) < m_aiEdgeFlags.size())
        m_aiEdgeFlags[static_cast<size_t>(seedEdge)] |= kEdgeShadow;
    // A seed that is a feature edge already, such as a host-fixed one, just gains the shadow bit
    // above and the walk continues from its far end.
    if (m_mapEdgeToFeatureEdge.find(seedEdge) == m_mapEdgeToFeatureEdge.end())
        registerFeaturePathEdge(seedEdge, startFeature, kEdgeShadow);
    const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(seedEdge)];
    qorLogPrintf("\n Starting new FEdge path with node labels ( %d - %d ) \n", reportNodeLabel(ends[0]),
            reportNodeLabel(ends[1]));

    const auto far = m_mapNodeToFeatureNode.find(farNode);
    int current = far == m_mapNodeToFeatureNode.end() ? -1 : far->second;
    // The entry test accepts a far node with several edges, so at least one continuation is tried.
    // After that step the stricter test at the end of the loop applies.
    while (current >= 0 && !m_aaiFeatureNodeEdges[static_cast<size_t>(current)].empty()) {
        const int at = m_aiFeatureNodes[static_cast<size_t>(current)];
        const int edge = m_aiFeatureEdges[static_cast<size_t>(m_aaiFeatureNodeEdges[static_cast<size_t>(current)][0])];
        int nextEdge = -1, nextNode = -1;
        findNextFeatureEdge(edge, at, m_dCosLowerBoundDA, 2, nextEdge, nextNode);
        if (nextEdge < 0)
            break;
        qorLogPrintf("\n \t\t Shadow - locally strong Feature Edge found (TA criteria only)  - iPreviousNode Label : %d "
                "iNextNode Label: %d \n",
                reportNodeLabel(at), reportNodeLabel(nextNode));
        current = registerFeaturePathEdge(nextEdge, current, kEdgeShadow);
        // On a closed surface the walk normally ends when it meets a known feature node, possibly
        // its own start: the closing edge gives the current node a second edge.
        if (current < 0 || m_aaiFeatureNodeEdges[static_cast<size_t>(current)].size() != 1)
            break;
    }
    cutFeatureLists();
}

void AMeshPartitioner::seedFeatureEdgesOnSmoothClosedSurface()
{
    // Runs just for a surface without free edges on which no feature has been found, so existing
    // lines are not disturbed.
    if (m_nFreeEdges != 0 || m_nFeatureEdges != 0 || m_nFeatureNodes != 0)
        return;
    m_bPruneDanglingChains = true;
    computePrincipalComponentAxis();
    int seed = -1, startNode = -1;
    findSeedEdgeOnPrincipalPlane(seed, startNode, 1);
    if (seed < 0)
        return;
    startNewFeatureEdgePath(seed, startNode);
    // With a hole, a second line is started from the same node, roughly across the first. The
    // first line's edges carry the shadow bit by now and are not picked again. If no edge fits,
    // second is -1 and no further line is walked.
    if (m_nHoles >= 1) {
        const int second = findBestSurrEdgeOrthogonalToSeed(seed, startNode, queryNodeEdges(startNode));
        startNewFeatureEdgePath(second, startNode);
    }
}

// ---------------------------------------------------------------------------
// Host-fixed edges

bool AMeshPartitioner::isTerminalFeatureEdge(int edge)
{
    const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(edge)];
    qorLogPrintf("\n Is Edge  w. node labels ( %d - %d )  a terminal edge ?  ", reportNodeLabel(ends[0]),
            reportNodeLabel(ends[1]));
    // Counts the ends that touch another active feature edge, so the result is 0, 1 or 2. The edge
    // is terminal unless both ends are continued; an isolated edge counts as terminal too.
    int counted = 0;
    for (const int node : ends) {
        for (const int e : queryNodeEdges(node)) {
            if (e == edge || (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeInactiveOrPruned) ||
                m_mapEdgeToFeatureEdge.find(e) == m_mapEdgeToFeatureEdge.end())
                continue;
            const std::vector<int>& other = m_aaiEdgeNodes[static_cast<size_t>(e)];
            qorLogPrintf("  The edge is surr. by Feature Edge with node labels ( %d - %d ) at seed edge node label %d\n",
                    reportNodeLabel(other[0]), reportNodeLabel(other[1]), reportNodeLabel(node));
            ++counted;
            // One neighbour is enough for this end. Without the break, two neighbours at the same
            // end would look like both ends being connected.
            break;
        }
    }
    if (counted == 2) {
        qorLogWrite(1, " NO! This is a NOT Terminal Feature Edge \n");
        return false;
    }
    qorLogWrite(1, " YES! This is a Terminal Feature Edge \n");
    return true;
}

bool AMeshPartitioner::isTerminalNode(int edge, int node)
{
    const std::vector<int>& ends = m_aaiEdgeNodes[static_cast<size_t>(edge)];
    qorLogPrintf("\n Edge  ( %d - %d )  is node %d a terminal node : \n", reportNodeLabel(ends[0]), reportNodeLabel(ends[1]),
            node);
    // The same neighbour test as in isTerminalFeatureEdge, but for one end, so the caller learns
    // at which end the line is open.
    for (const int e : queryNodeEdges(node)) {
        if (e == edge || (pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeInactiveOrPruned) ||
            m_mapEdgeToFeatureEdge.find(e) == m_mapEdgeToFeatureEdge.end())
            continue;
        const std::vector<int>& other = m_aaiEdgeNodes[static_cast<size_t>(e)];
        qorLogPrintf(" NO. surr. by Feature Edge with node labels ( %d - %d ) \n", reportNodeLabel(other[0]),
                reportNodeLabel(other[1]));
        return false;
    }
    qorLogWrite(1, " YES. \n");
    return true;
}

void AMeshPartitioner::closeApplicationFixedFeatureEdges()
{
    if (m_aiFixedFeatureEdgePairs.empty())
        return;
    // Collected before any path is started, because new paths connect edges and would change the
    // answers during the scan.
    std::vector<int> terminal;
    for (int e = 0; e < m_nEdges; ++e)
        if ((pathEdgeFlags(m_aiEdgeFlags, e) & kEdgeFixed) && isTerminalFeatureEdge(e))
            terminal.push_back(e);

    int closed = 0;
    for (const int e : terminal) {
        const std::vector<int> ends = m_aaiEdgeNodes[static_cast<size_t>(e)];
        bool started = false;
        for (int i = 0; i < 2; ++i) {
            const int n = ends[static_cast<size_t>(i)];
            // Asked again at this moment, so an end that a path from an earlier edge has reached
            // is not extended a second time.
            if (!isTerminalNode(e, n))
                continue;
            qorLogPrintf("\n #%d Application given Feature Edge to close : Fixed seed edge node labels ( %d - %d ) \n",
                    closed + 1, reportNodeLabel(ends[0]), reportNodeLabel(ends[1]));
            // The opposite end is passed as start so that the path leaves through the open one.
            // For edge (3, 7) open at 7, the start is 3 and the walk continues from 7.
            startNewFeatureEdgePath(e, ends[static_cast<size_t>(1 - i)]);
            started = true;
        }
        // Counts edges, not ends: an edge open at both ends starts two paths but adds one.
        if (started)
            ++closed;
    }
    // Emptying the pairs makes a repeated call return at once, until new ones are stored.
    m_aiFixedFeatureEdgePairs.clear();
    qorLogPrintf("\t total # (u-fixed only) fixed (terminal) Feature Edges attempted to close = %d \n", closed);
}
