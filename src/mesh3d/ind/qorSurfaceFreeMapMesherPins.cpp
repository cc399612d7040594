// Sides that must keep nodes at given places: the host's hard points on
// their edges and the soft points a face's interior hard points left on
// them.  A face's opposite sides are cut at the same places (each side's
// own places and the mirror of the other's) and each piece between two cuts
// takes its share of the count on both sides, so that in the mapped grid the
// line from a place on one side ends at its partner on the other side and
// passes through the hard point between them.  The places go onto the edges
// as soft points and the shares as the counts of the edges' pieces; the
// curve mesher puts the nodes there when the sampler meshes the edges.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

// Two places on an edge closer than this (in its unit parameter) are one.
constexpr double kSameParameter = 1e-9;
// Places of two opposite sides this close (in side fraction) are one cut.
constexpr double kSameCut = 0.0025;
// The soft points a side takes at the places across from the other side's:
// a new id from the mesh database, the kind of points that carry another
// side's nodes.
constexpr int kNewPlaceId = -1;
constexpr int kPlaceKind = 0;

struct EdgePin {
    double t = 0.0;
    bool hard = false;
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

// The soft point of that id leaves every side over its edge, the edge and
// the mesh database.
void dropPlacedSoftPoint(int id)
{
    CFeWorkSpace* fe = CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance() : nullptr;
    ISoftPoint* point = fe != nullptr ? fe->findSoftPoint(id) : nullptr;
    INode* node = dynamic_cast<INode*>(point);
    if (node == nullptr)
        return;
    if (IMeshEdge* edge = dynamic_cast<IMeshEdge*>(node->queryGeometry())) {
        std::vector<ISuperMeshEdge*> sides(static_cast<size_t>(std::max(edge->queryNumSuperEdges(), 0)), nullptr);
        const int got = sides.empty() ? 0 : std::clamp(edge->getSuperEdges(sides.data()), 0, static_cast<int>(sides.size()));
        for (int j = 0; j < got; ++j)
            if (ISuperMeshEdge* side = sides[static_cast<size_t>(j)])
                side->removeSoftPointId(id);
    }
    if (node->release() == 0)
        delete node;
}

// The counts the curve mesher gives the stretches of a piece between its
// hard points (unit parameters ascending, the piece's ends first and last),
// as it shares the piece's count out; empty when it cannot.
std::vector<int> hardStretchCounts(int total, std::vector<double> ends)
{
    int segments = static_cast<int>(ends.size()) - 1;
    std::vector<int> counts(static_cast<size_t>(std::max(segments, 0)), -1);
    if (segments < 1 || mutDistributeCounts(&total, &segments, ends.data(), counts.data()) != 0)
        return {};
    return counts;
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

bool qorSurfaceFreeMapMesher::pairedSideCuts(int total, ISuperMeshEdge* a, ISuperMeshEdge* b,
                                             std::vector<double>& endsA, std::vector<double>& endsB,
                                             std::vector<int>& counts, int* pieces)
{
    endsA.assign(1, 0.0);
    endsB.assign(1, 1.0);
    counts.clear();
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
    std::vector<double> lengths;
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
    return splitCount(total, lengths, counts);
}

int qorSurfaceFreeMapMesher::placeSideCuts(ISuperMeshEdge* side, const std::vector<double>& ends,
                                           const std::vector<int>& counts, double size)
{
    SideMembers m;
    if (!sideMembers(side, m) || ends.size() < 2 || counts.size() + 1 != ends.size())
        return 1;
    for (IMeshEdge* edge : m.edges)
        if (isMeshedEdge(edge) || edge->hasMasterEdge() || edge->isClosed() || edge->queryNumSubEdges() > 1 ||
            edge->hasFixedIntervals())
            return 1;
    for (int c : counts)
        if (c < 1)
            return 1;
    // Each edge's share of the cuts: the pieces it holds (their counts and
    // the unit parameters between them, in the edge's own order) and which
    // of the cuts inside it carry a soft point.
    struct EdgeCuts {
        std::vector<double> t{0.0};
        std::vector<int> counts;
        std::vector<bool> soft;
        std::vector<double> fractions;  // side fractions of the cuts inside
    };
    std::vector<EdgeCuts> cut(m.edges.size());
    size_t k = 0;
    for (size_t j = 0; j < counts.size(); ++j) {
        const double from = ends[j], to = ends[j + 1];
        if (!(to > from))
            return 1;
        while (k < m.edges.size() && from >= m.ends[k] - 1e-9)
            ++k;
        // A piece lies inside one edge: the vertices between them are cuts.
        if (k >= m.edges.size() || from < m.starts[k] - 1e-9 || to > m.ends[k] + 1e-9)
            return 1;
        cut[k].counts.push_back(counts[j]);
        // (The unit parameter along the side's way; turned below for an
        // edge that runs against it.)
        if (to < m.ends[k] - 1e-9) {
            cut[k].t.push_back((to - m.starts[k]) / (m.ends[k] - m.starts[k]));
            cut[k].fractions.push_back(to);
        }
    }
    for (size_t e = 0; e < m.edges.size(); ++e) {
        EdgeCuts& c = cut[e];
        if (c.counts.empty())
            return 1;
        c.t.push_back(1.0);
        if (m.senses[e] == -1) {
            std::reverse(c.counts.begin(), c.counts.end());
            std::reverse(c.fractions.begin(), c.fractions.end());
            for (double& t : c.t)
                t = 1.0 - t;
            std::reverse(c.t.begin(), c.t.end());
        }
    }

    // Cuts where an edge keeps no place yet get soft points (the side's
    // places across from the other side's); everything made here is taken
    // back when a later step fails.
    std::vector<PlacedEdge> placed(m.edges.size());
    const auto undo = [&]() {
        for (PlacedEdge& edge : placed)
            forgetPlaces(edge);
    };
    for (size_t e = 0; e < m.edges.size(); ++e) {
        IMeshEdge* edge = m.edges[e];
        EdgeCuts& c = cut[e];
        placed[e].edge = edge;
        const std::vector<EdgePin> pins = edgePins(edge);
        for (size_t i = 1; i + 1 < c.t.size(); ++i) {
            const double t = c.t[i];
            const auto pin = std::find_if(pins.begin(), pins.end(),
                                          [t](const EdgePin& p) { return std::fabs(p.t - t) <= 1e-7; });
            if (pin != pins.end()) {
                c.soft.push_back(!pin->hard);
                continue;
            }
            const double fraction = c.fractions[i - 1];
            ISoftPoint* point = side->createSoftPoint(kNewPlaceId, kPlaceKind, fraction, 0.0, size);
            INode* node = dynamic_cast<INode*>(point);
            if (node == nullptr || dynamic_cast<IMeshEdge*>(node->queryGeometry()) != edge ||
                std::fabs(node->queryThirdSize() - t) > 1e-6) {
                if (point != nullptr)
                    placed[e].softIds.push_back(point->queryId());
                undo();
                return 1;
            }
            placed[e].softIds.push_back(point->queryId());
            c.soft.push_back(true);
        }
    }

    // Each edge split at its soft points; each piece takes the counts of
    // the cuts' pieces it holds, its stretches between hard points as the
    // curve mesher will share them out.
    std::vector<std::vector<IMeshEdge*>> pieces(m.edges.size());
    std::vector<std::vector<int>> pieceCounts(m.edges.size());
    for (size_t e = 0; e < m.edges.size(); ++e) {
        IMeshEdge* edge = m.edges[e];
        const EdgeCuts& c = cut[e];
        const size_t numSoft = static_cast<size_t>(std::count(c.soft.begin(), c.soft.end(), true));
        if (numSoft > 0) {
            CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
            placed[e].split = true;
            const int n = edge->queryNumSubEdges();
            if (n != static_cast<int>(numSoft) + 1) {
                undo();
                return 1;
            }
            pieces[e].assign(static_cast<size_t>(n), nullptr);
            if (edge->getSubEdges(pieces[e].data()) != n) {
                undo();
                return 1;
            }
            std::sort(pieces[e].begin(), pieces[e].end(), [](IMeshEdge* x, IMeshEdge* y) {
                double rx[2] = {0.0, 1.0}, ry[2] = {0.0, 1.0};
                x->queryParameterRange(rx);
                y->queryParameterRange(ry);
                return rx[0] < ry[0];
            });
        } else {
            pieces[e].push_back(edge);
        }
        // The stretches of each piece: its cuts' pieces between hard cuts.
        size_t at = 0;
        for (IMeshEdge* piece : pieces[e]) {
            std::vector<double> stretchEnds{c.t[at]};
            std::vector<int> stretchCounts;
            int total = 0;
            while (true) {
                stretchCounts.push_back(c.counts[at]);
                total += c.counts[at];
                stretchEnds.push_back(c.t[at + 1]);
                ++at;
                if (at >= c.counts.size() || c.soft[at - 1])
                    break;
            }
            double range[2] = {0.0, 1.0};
            piece->queryParameterRange(range);
            if (std::fabs(range[0] - stretchEnds.front()) > 1e-6 || std::fabs(range[1] - stretchEnds.back()) > 1e-6 ||
                (stretchCounts.size() > 1 && hardStretchCounts(total, stretchEnds) != stretchCounts)) {
                undo();
                return 1;
            }
            pieceCounts[e].push_back(total);
        }
        if (at != c.counts.size()) {
            undo();
            return 1;
        }
    }

    // The counts go on: the pieces', and each edge's sum as its working
    // count for the sampler.
    for (size_t e = 0; e < m.edges.size(); ++e) {
        int sum = 0;
        for (size_t i = 0; i < pieces[e].size(); ++i) {
            int n = pieceCounts[e][i];
            sum += n;
            if (pieces[e][i] == m.edges[e])
                continue;
            pieces[e][i]->resetIntervals(true);
            pieces[e][i]->raiseIntervals(&n);
            if (pieces[e][i]->queryIntervals() != n) {
                undo();
                return 1;
            }
        }
        if (!holdEdgeCount(m.edges[e], sum)) {
            undo();
            return 1;
        }
        placed[e].held = sum;
    }
    for (PlacedEdge& edge : placed)
        m_zPlacedEdges.push_back(std::move(edge));
    return 0;
}

void qorSurfaceFreeMapMesher::forgetPlaces(PlacedEdge& placed)
{
    IMeshEdge* edge = placed.edge;
    if (edge == nullptr || isMeshedEdge(edge))
        return;
    if (placed.split)
        CUtilMeshEdge::deleteSubEdges(edge, true);
    for (int id : placed.softIds)
        dropPlacedSoftPoint(id);
    if (placed.held > 0 && !edge->hasFixedIntervals() && edge->queryIntervals() == placed.held)
        releaseEdgeCount(edge);
    placed = PlacedEdge{};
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

int qorSurfaceFreeMapMesher::countPlaces(IMeshEdge* edge)
{
    return edge != nullptr ? static_cast<int>(edgePins(edge).size()) : 0;
}
