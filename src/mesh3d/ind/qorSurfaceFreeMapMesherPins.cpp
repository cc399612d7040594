// Sides that must keep nodes at given places: the host's hard points on
// their edges and the soft points a face's interior hard points left on
// them.  A side's count is shared out piece by piece between those places,
// and a face's opposite sides are cut at the same places (each side's own
// places and the mirror of the other's), so that in the mapped grid the
// line from a place on one side ends at its partner on the other side and
// passes through the hard point between them.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "SM_alloc.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qorCurveMesherHelpers.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

// Two places on an edge closer than this (in its unit parameter) are one.
constexpr double kSameParameter = 1e-9;
// Places of two opposite sides this close (in side fraction) are one cut.
constexpr double kSameCut = 0.0025;

struct EdgePin {
    double t = 0.0;
    bool hard = false;
    int id = 0;
    std::array<double, 3> xyz{};
};

// The host arrays of an edge's hard points, released on every path.
struct HardArrays {
    int n = 0;
    double* xyz = nullptr;
    double* t = nullptr;
    int* ids = nullptr;
    ~HardArrays()
    {
        SM_free(xyz);
        SM_free(t);
        SM_free(ids);
    }
};

bool isMeshedEdge(IMeshEdge* edge) { return edge->isFrozen() || edge->isFrozenDataLoaded(); }

// The places on the edge (unit parameter, ascending) that must stay nodes:
// its host hard points and its soft points, each once (a hard point wins).
std::vector<EdgePin> edgePins(IMeshEdge* edge)
{
    std::vector<EdgePin> pins;
    if (edge == nullptr)
        return pins;
    {
        HardArrays hard;
        edge->getHardPointsOnEdge(&hard.n, &hard.xyz, &hard.t, &hard.ids);
        for (int i = 0; i < hard.n && hard.t != nullptr; ++i) {
            EdgePin pin;
            pin.t = hard.t[i];
            pin.hard = true;
            pin.id = hard.ids != nullptr ? hard.ids[i] : 0;
            if (hard.xyz != nullptr)
                pin.xyz = {hard.xyz[3 * i], hard.xyz[3 * i + 1], hard.xyz[3 * i + 2]};
            pins.push_back(pin);
        }
    }
    const int numSoft = edge->queryNumSoftPoints();
    if (numSoft > 0) {
        std::vector<ISoftPoint*> soft(static_cast<size_t>(numSoft), nullptr);
        const int got = std::clamp(edge->getSoftPoints(soft.data()), 0, numSoft);
        for (int i = 0; i < got; ++i) {
            INode* node = dynamic_cast<INode*>(soft[static_cast<size_t>(i)]);
            if (node == nullptr)
                continue;
            EdgePin pin;
            pin.t = node->queryThirdSize();
            node->queryCoordinates(pin.xyz.data());
            if (pin.t == DBL_MAX)
                edge->projectPointOnEdge(pin.xyz.data(), nullptr, &pin.t, nullptr, false);
            pins.push_back(pin);
        }
    }
    std::vector<EdgePin> kept;
    for (const EdgePin& pin : pins)
        if (std::isfinite(pin.t) && pin.t > kSameParameter && pin.t < 1.0 - kSameParameter)
            kept.push_back(pin);
    std::stable_sort(kept.begin(), kept.end(), [](const EdgePin& a, const EdgePin& b) {
        return a.t < b.t || (a.t == b.t && a.hard && !b.hard);
    });
    std::vector<EdgePin> unique;
    for (const EdgePin& pin : kept)
        if (unique.empty() || pin.t - unique.back().t > kSameParameter)
            unique.push_back(pin);
    return unique;
}

struct SideMembers {
    std::vector<IMeshEdge*> edges;
    std::vector<int> senses;
    std::vector<double> starts;  // side fraction where each member starts
    std::vector<double> ends;
    double length = 0.0;
};

bool sideMembers(ISuperMeshEdge* side, SideMembers& m)
{
    if (side == nullptr)
        return false;
    const int n = side->queryNumEdges();
    if (n < 1)
        return false;
    m.edges.assign(static_cast<size_t>(n), nullptr);
    m.senses.assign(static_cast<size_t>(n), 1);
    if (side->getEdges(m.edges.data()) != n)
        return false;
    side->getEdgeSenses(m.senses.data());
    m.length = 0.0;
    for (IMeshEdge* edge : m.edges) {
        if (edge == nullptr)
            return false;
        const double l = edge->queryLength();
        if (!(l > 0.0) || !std::isfinite(l))
            return false;
        m.length += l;
    }
    double before = 0.0;
    for (IMeshEdge* edge : m.edges) {
        m.starts.push_back(before / m.length);
        before += edge->queryLength();
        m.ends.push_back(before / m.length);
    }
    m.ends.back() = 1.0;
    return true;
}

// Unit parameter on member k of a side fraction inside it.
double memberParameter(const SideMembers& m, size_t k, double fraction)
{
    const double span = m.ends[k] - m.starts[k];
    const double p = span > 0.0 ? (fraction - m.starts[k]) / span : 0.0;
    return std::clamp(m.senses[k] == -1 ? 1.0 - p : p, 0.0, 1.0);
}

// Meshes an open edge with nodes at the unit parameters (ascending, inside
// (0, 1)); each pin of the edge must be one of them and keeps its node (a
// host hard point gets its hard-point node).  0, or 1 with nothing made.
int meshEdgeAtParameters(IMeshEdge* edge, const std::vector<double>& params)
{
    if (edge == nullptr || isMeshedEdge(edge) || edge->hasMasterEdge() || edge->isClosed())
        return 1;
    const std::vector<EdgePin> pins = edgePins(edge);
    // Every place is a pin or a point of the curve, found before anything
    // is made.
    std::vector<int> pinAt(params.size(), -1);
    std::vector<std::array<double, 3>> points(params.size());
    size_t matched = 0;
    size_t next = 0;  // both lists ascend: the first pin not passed yet
    for (size_t i = 0; i < params.size(); ++i) {
        const double p = params[i];
        if (!(p > 0.0 && p < 1.0) || (i > 0 && !(p > params[i - 1])))
            return 1;
        while (next < pins.size() && pins[next].t < p - 1e-7)
            ++next;
        if (next < pins.size() && std::fabs(pins[next].t - p) <= 1e-7)
            pinAt[i] = static_cast<int>(next++);
        if (pinAt[i] >= 0) {
            ++matched;
            continue;
        }
        if (edge->queryPointAtParameter(p, points[i].data()) != 0)
            return 1;
        for (double c : points[i])
            if (!std::isfinite(c))
                return 1;
    }
    if (matched != pins.size())
        return 1;

    const double length = edge->queryLength();
    const auto spacing = [&](size_t i) {
        const double before = i > 0 ? params[i - 1] : 0.0;
        const double after = i + 1 < params.size() ? params[i + 1] : 1.0;
        return 0.5 * (after - before) * length;
    };
    CFeWorkSpace* workspace = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    for (size_t i = 0; i < params.size(); ++i) {
        INode* node = nullptr;
        if (pinAt[i] >= 0) {
            const EdgePin& pin = pins[static_cast<size_t>(pinAt[i])];
            if (!pin.hard)
                continue;
            if (pin.id > 0 && workspace != nullptr)
                node = dynamic_cast<INode*>(workspace->findHardPoint(1, pin.id));
            if (node == nullptr)
                node = edge->createHardPointOnEdge(pin.id, pin.xyz.data());
            if (node == nullptr)
                throw 1;
            node->setThirdSize(pin.t);
        } else {
            node = edge->createNodeOnEdge(points[i].data());
            if (node == nullptr)
                throw 1;
            node->setThirdSize(CUtilMeshEdge::subEdgeParameterToParent(edge, params[i]));
        }
        qorCurveMesherHelpers::lowerNodeSize(node, spacing(i));
    }
    IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    for (int k = 0; k < 2; ++k) {
        if (ends[k] == nullptr)
            continue;
        INode* node = ends[k]->createNode(nullptr);
        const double gap = params.empty() ? 1.0 : (k == 0 ? params.front() : 1.0 - params.back());
        qorCurveMesherHelpers::lowerNodeSize(node, gap * length);
    }
    edge->sortNodes();
    edge->setFrozenDataLoaded(true);
    return 0;
}

}  // namespace

int qorSurfaceFreeMapMesher::placeFaceHardPoints(IMeshFace* face)
{
    try {
        return placeHardPointsOnFaceSides(face);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (...) {
        return 1;
    }
}

std::vector<double> qorSurfaceFreeMapMesher::queryPinnedFractions(ISuperMeshEdge* side)
{
    std::vector<double> fractions;
    SideMembers m;
    if (!sideMembers(side, m))
        return fractions;
    for (size_t k = 0; k < m.edges.size(); ++k)
        for (const EdgePin& pin : edgePins(m.edges[k])) {
            const double p = m.senses[k] == -1 ? 1.0 - pin.t : pin.t;
            fractions.push_back(m.starts[k] + (m.ends[k] - m.starts[k]) * p);
        }
    std::sort(fractions.begin(), fractions.end());
    return fractions;
}

bool qorSurfaceFreeMapMesher::pieceFractions(int total, const std::vector<double>& ends, const std::vector<int>& counts,
                                             std::vector<double>& fractions)
{
    fractions.clear();
    if (ends.size() < 2 || counts.size() + 1 != ends.size())
        return false;
    int sum = 0;
    for (int c : counts) {
        if (c < 1)
            return false;
        sum += c;
    }
    if (sum != total)
        return false;
    for (size_t j = 0; j < counts.size(); ++j) {
        const double a = ends[j], b = ends[j + 1];
        if (!(b > a))
            return false;
        for (int i = 1; i < counts[j]; ++i)
            fractions.push_back(a + (b - a) * i / counts[j]);
        if (j + 1 < counts.size())
            fractions.push_back(b);
    }
    return static_cast<int>(fractions.size()) == total - 1;
}

bool qorSurfaceFreeMapMesher::pairedSideFractions(int total, ISuperMeshEdge* a, ISuperMeshEdge* b,
                                                  std::vector<double>& onA, std::vector<double>& onB, int* pieces)
{
    onA.clear();
    onB.clear();
    if (pieces != nullptr)
        *pieces = 0;
    SideMembers ma, mb;
    if (!sideMembers(a, ma) || !sideMembers(b, mb))
        return false;
    // The cuts of each side: its member ends and its pins.  b runs against
    // a: fraction x of b lies across from 1 - x of a.
    struct Cut {
        double onA;
        double onB;
        int from;  // 0 a, 1 b, 2 both
    };
    std::vector<Cut> cuts;
    for (size_t k = 0; k + 1 < ma.ends.size(); ++k)
        cuts.push_back({ma.ends[k], 1.0 - ma.ends[k], 0});
    for (double f : queryPinnedFractions(a))
        cuts.push_back({f, 1.0 - f, 0});
    for (size_t k = 0; k + 1 < mb.ends.size(); ++k)
        cuts.push_back({1.0 - mb.ends[k], mb.ends[k], 1});
    for (double f : queryPinnedFractions(b))
        cuts.push_back({1.0 - f, f, 1});
    std::stable_sort(cuts.begin(), cuts.end(), [](const Cut& x, const Cut& y) { return x.onA < y.onA; });
    // A cut of a beside one of b is one cut through both places.
    std::vector<Cut> merged;
    for (const Cut& cut : cuts) {
        if (!(cut.onA > 0.0 && cut.onA < 1.0))
            continue;
        if (!merged.empty()) {
            Cut& last = merged.back();
            if (cut.onA - last.onA <= kSameParameter && cut.from == last.from)
                continue;
            if (cut.onA - last.onA <= kSameCut && last.from != 2 && cut.from != last.from) {
                if (cut.from == 0)
                    last.onA = cut.onA;
                else
                    last.onB = cut.onB;
                last.from = 2;
                continue;
            }
        }
        merged.push_back(cut);
    }
    std::vector<double> endsA{0.0}, endsB{1.0}, lengths;
    for (const Cut& cut : merged) {
        endsA.push_back(cut.onA);
        endsB.push_back(cut.onB);
    }
    endsA.push_back(1.0);
    endsB.push_back(0.0);
    for (size_t j = 0; j + 1 < endsA.size(); ++j) {
        if (!(endsA[j + 1] > endsA[j]) || !(endsB[j] > endsB[j + 1]))
            return false;
        lengths.push_back(endsA[j + 1] - endsA[j]);
    }
    if (pieces != nullptr)
        *pieces = static_cast<int>(lengths.size());
    std::vector<int> counts;
    if (!splitCount(total, lengths, counts))
        return false;
    if (!pieceFractions(total, endsA, counts, onA))
        return false;
    // The same pieces from b's end: reversed.
    std::vector<double> reversedEnds(endsB.rbegin(), endsB.rend());
    std::vector<int> reversedCounts(counts.rbegin(), counts.rend());
    return pieceFractions(total, reversedEnds, reversedCounts, onB);
}

int qorSurfaceFreeMapMesher::meshSideAtFractions(ISuperMeshEdge* side, const std::vector<double>& fractions)
{
    SideMembers m;
    if (!sideMembers(side, m))
        return 1;
    for (IMeshEdge* edge : m.edges)
        if (isMeshedEdge(edge) || edge->hasMasterEdge() || edge->isClosed())
            return 1;
    // Each member takes the places inside it; its ends are the vertices
    // between members, which must be places too.
    std::vector<std::vector<double>> params(m.edges.size());
    size_t at = 0;  // the places ascend along the side
    for (size_t k = 0; k < m.edges.size(); ++k) {
        const double span = m.ends[k] - m.starts[k];
        const double eps = 1e-9 * std::max(span, 1e-300);
        for (; at < fractions.size() && fractions[at] < m.ends[k] - eps; ++at) {
            if (fractions[at] <= m.starts[k] + eps)
                return 1;
            params[k].push_back(memberParameter(m, k, fractions[at]));
        }
        if (m.senses[k] == -1)
            std::reverse(params[k].begin(), params[k].end());
        if (k + 1 < m.edges.size()) {
            if (at >= fractions.size() || std::fabs(fractions[at] - m.ends[k]) > eps)
                return 1;
            ++at;
        }
    }
    if (at != fractions.size())
        return 1;
    for (size_t k = 0; k < m.edges.size(); ++k)
        if (meshEdgeAtParameters(m.edges[k], params[k]) != 0)
            return 1;
    return 0;
}

int qorSurfaceFreeMapMesher::meshEdgeWithPins(IMeshEdge* edge, int count)
{
    if (edge == nullptr)
        return 1;
    const std::vector<EdgePin> pins = edgePins(edge);
    std::vector<double> ends{0.0}, lengths;
    for (const EdgePin& pin : pins)
        ends.push_back(pin.t);
    ends.push_back(1.0);
    for (size_t j = 0; j + 1 < ends.size(); ++j)
        lengths.push_back(ends[j + 1] - ends[j]);
    std::vector<int> counts;
    std::vector<double> params;
    if (!splitCount(count, lengths, counts) || !pieceFractions(count, ends, counts, params))
        return 1;
    return meshEdgeAtParameters(edge, params);
}

bool qorSurfaceFreeMapMesher::hasPinnedEdge(ISuperMeshEdge* side)
{
    SideMembers m;
    if (!sideMembers(side, m))
        return false;
    for (IMeshEdge* edge : m.edges)
        if (!isMeshedEdge(edge) && !edgePins(edge).empty())
            return true;
    return false;
}

bool qorSurfaceFreeMapMesher::keepsPlaces(IMeshEdge* edge) { return edge != nullptr && !edgePins(edge).empty(); }
