// The check of the host's points a face depends on (vertices at its edges'
// ends, facet points of its edges, facet nodes of the face), made once per
// face request before the face is loaded and meshed.
#include "qorHostPointScreen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "IEdge.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IVertex.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qor/qor_supports.h"

namespace {

constexpr const char* kScreenText = "mesh3d/qorHostPointScreen::checkFace";
constexpr const char* kEdgeScreenText = "mesh3d/qorHostPointScreen::checkEdges";
constexpr int kBadInput = 111;
constexpr int kFaceKind = 1;
constexpr int kEdgeKind = 3;
constexpr int kVertexKind = 4;
// A vertex may lie this far from its edge's end, relative to the edge's
// extent: far beyond any modelling tolerance, yet a vertex moved onto its
// neighbour lies the whole edge away.
constexpr double kEndTolerance = 1e-3;
// ... and always this far, relative to the face's extent, so that the tiny
// edges of a tolerant model are not refused.
constexpr double kFaceEndTolerance = 1e-6;
// Parameters at which an edge's curve is evaluated for its ends and extent.
constexpr double kSampleParameters[] = {0.0, 0.25, 0.5, 0.75, 1.0};
constexpr int kSampleCount = 5;

bool isSanePoint(const double* p)
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(p[k]) || std::fabs(p[k]) > qorHostPointScreen::kFarCoordinate)
            return false;
    return true;
}

double distanceBetween(const double* a, const double* b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A box growing over the points put in it.
struct Box {
    double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    void add(const double* p)
    {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
    void add(const Box& other)
    {
        if (!other.empty()) {
            add(other.lo);
            add(other.hi);
        }
    }
    bool empty() const { return !(lo[0] <= hi[0]); }
    double diagonal() const { return empty() ? 0.0 : distanceBetween(lo, hi); }
};

// Two answers for one point of an edge further apart than this, relative to
// the edge's extent, are two different points: the host's curve moves.
constexpr double kRepeatTolerance = 1e-9;
// A length below this share of the extent of all edges checked together is
// no length a mesh can follow (1e-300 on a part of size 10).
constexpr double kVanishingShare = 1e-12;
// A length below this share of the path through the edge's own points
// contradicts them (a curve is never shorter than a chord path); the margin
// leaves room for a host whose lengths are approximate.
constexpr double kChordShare = 0.5;

// One geometry edge of the face with its curve evaluated at the sample
// parameters (not evaluated when the host could not answer a sound point,
// or answered another point when its start was asked again).
struct SampledEdge {
    IEdge* edge = nullptr;
    bool evaluated = false;
    int failedAt = -1;   // index into kSampleParameters of a point not answered
    bool moved = false;  // the start answered again is somewhere else
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    double path = 0.0;   // through the sampled points
    Box box;
};

SampledEdge sampleEdge(IEdge* edge)
{
    SampledEdge s;
    s.edge = edge;
    double p[3];
    double previous[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < kSampleCount; ++i) {
        p[0] = p[1] = p[2] = std::numeric_limits<double>::quiet_NaN();
        if (edge->queryPointAtParameter(kSampleParameters[i], p) != 0 || !isSanePoint(p)) {
            s.failedAt = i;
            return s;
        }
        s.box.add(p);
        if (i > 0)
            s.path += distanceBetween(previous, p);
        std::copy(p, p + 3, previous);
        if (i == 0)
            std::copy(p, p + 3, s.start);
        if (i == kSampleCount - 1)
            std::copy(p, p + 3, s.end);
    }
    // The start once more, an odd number of calls later: a host whose
    // answers alternate from one call to the next answers it elsewhere.
    p[0] = p[1] = p[2] = std::numeric_limits<double>::quiet_NaN();
    const int again = edge->queryPointAtParameter(kSampleParameters[0], p);
    if (again != 0 || !isSanePoint(p) || distanceBetween(p, s.start) > kRepeatTolerance * s.box.diagonal()) {
        s.moved = true;
        return s;
    }
    s.evaluated = true;
    return s;
}

// The geometry edges of the face, each once (a seam is used twice).
std::vector<IEdge*> geometryEdgesOf(IMeshFace* face)
{
    std::vector<IMeshEdge*> meshEdges;
    face->getEdgeVector(meshEdges);
    std::vector<IEdge*> edges;
    edges.reserve(meshEdges.size());
    for (IMeshEdge* meshEdge : meshEdges) {
        IEdge* edge = meshEdge != nullptr ? meshEdge->queryGeomEdge() : nullptr;
        if (edge == nullptr || edge->isRepairEdge())
            continue;
        if (std::find(edges.begin(), edges.end(), edge) == edges.end())
            edges.push_back(edge);
    }
    return edges;
}

// The first facet point (position) of the edge that is not a sound point,
// or -1.
int firstBadEdgeFacetPoint(IEdge* edge)
{
    const int n = edge->queryNumFacetPoints();
    if (n <= 0)
        return -1;
    std::vector<double> xyz(3 * static_cast<size_t>(n), std::numeric_limits<double>::quiet_NaN());
    const int written = edge->queryFacetPoints(nullptr, xyz.data());
    const int count = written < 0 ? n : std::min(written, n);
    for (int i = 0; i < count; ++i)
        if (!isSanePoint(&xyz[3 * static_cast<size_t>(i)]))
            return i;
    return -1;
}

// The id of the first facet node of the face that is not a sound point
// (nodes the host counted but did not write included); 0 when all are.
// `position` gets its place in the host's list.
int firstBadFacetNode(IFace* face, int* position)
{
    *position = -1;
    if (face == nullptr || !face->hasFacets())
        return 0;
    const int n = face->queryNumFacetNodes();
    if (n <= 0)
        return 0;
    const size_t nodes = static_cast<size_t>(n);
    std::vector<int> ids(nodes, 0);
    std::vector<double> xyz(3 * nodes, std::numeric_limits<double>::quiet_NaN());
    std::vector<double> uv(2 * nodes, 0.0);
    std::vector<double> vectors(3 * nodes, 0.0);
    const int written = face->queryFacetNodes(ids.data(), xyz.data(), uv.data(), vectors.data());
    const int count = written < 0 ? n : std::min(written, n);
    for (int i = 0; i < count; ++i) {
        if (!isSanePoint(&xyz[3 * static_cast<size_t>(i)])) {
            *position = i;
            return ids[static_cast<size_t>(i)] != 0 ? ids[static_cast<size_t>(i)] : -1;
        }
    }
    return 0;
}

// Whether the vertices at the edge's ends lie, sound, at its curve's ends
// (within `tolerance`); each bad vertex not reported before is reported
// with a line that names `what` (the face or the request).
bool endsHold(const SampledEdge& s, double tolerance, const char* text, const char* what, int whatId,
              std::unordered_set<int>& reported)
{
    IVertex* ends[2] = {s.edge->queryStartVertex(), s.edge->queryEndVertex()};
    bool sound = true;
    for (int k = 0; k < 2; ++k) {
        IVertex* vertex = ends[k];
        if (vertex == nullptr)
            continue;
        double xyz[3];
        vertex->queryCoordinates(xyz);
        const double* curveEnd = k == 0 ? s.start : s.end;
        const bool sane = isSanePoint(xyz);
        const double off = sane && s.evaluated ? distanceBetween(xyz, curveEnd) : 0.0;
        if (sane && off <= tolerance)
            continue;
        sound = false;
        const int vertexId = vertex->queryAppId();
        if (!reported.insert(vertexId).second)
            continue;
        if (!sane)
            qorLogPrintf(" %s %d : vertex %d has unusable coordinates (%g, %g, %g) \n", what, whatId, vertexId,
                         xyz[0], xyz[1], xyz[2]);
        else
            qorLogPrintf(" %s %d : vertex %d at (%g, %g, %g) lies %g from the %s of edge %d at (%g, %g, %g) \n",
                         what, whatId, vertexId, xyz[0], xyz[1], xyz[2], off, k == 0 ? "start" : "end",
                         s.edge->queryAppId(), curveEnd[0], curveEnd[1], curveEnd[2]);
        REPORT_FATAL_ERROR(text, kBadInput, vertexId, kVertexKind);
    }
    return sound;
}

// Edges a request meshes from the host's curve: not meshed yet, not frozen
// by the host, over a host edge of their own.
bool isScreenedEdge(IMeshEdge* edge)
{
    if (edge == nullptr || edge->isVirtual() || edge->isSubEdge() || edge->isRepairEdge())
        return false;
    if (edge->queryGeomEdge() == nullptr || edge->queryGeomEdge()->isRepairEdge())
        return false;
    return edge->queryNumElements() <= 0 && !edge->isFrozen();
}

// The host's length of the edge asked again (past the edge's cache): an
// answer that changes between two questions leaves no length to mesh at.
bool lengthHoldsWhenAskedAgain(IEdge* edge, double kept)
{
    TYX::CaeQor::IEdgeSupport* support = qorServices::getEdgeSupport();
    if (support == nullptr)
        return true;
    const double again = support->queryLength(edge->queryAppId());
    if (again == kept)
        return true;
    return std::isfinite(again) && std::fabs(again - kept) <= kRepeatTolerance * std::fabs(kept);
}

}  // namespace

int qorHostPointScreen::checkFace(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    const int faceId = face->queryAppId();
    std::vector<SampledEdge> sampled;
    Box faceBox;
    for (IEdge* edge : geometryEdgesOf(face)) {
        sampled.push_back(sampleEdge(edge));
        faceBox.add(sampled.back().box);
    }
    const double faceFloor = kFaceEndTolerance * faceBox.diagonal();

    bool bad = false;
    for (const SampledEdge& s : sampled) {
        if (s.moved) {
            bad = true;
            if (m_zReportedEdges.insert(s.edge->queryAppId()).second) {
                qorLogPrintf(" Face %d : edge %d answers another point at its start when asked again \n", faceId,
                             s.edge->queryAppId());
                REPORT_FATAL_ERROR(kScreenText, kBadInput, s.edge->queryAppId(), kEdgeKind);
            }
            continue;
        }
        const double tolerance = std::max(kEndTolerance * s.box.diagonal(), faceFloor);
        if (!endsHold(s, tolerance, kScreenText, "Face", faceId, m_zReportedVertices))
            bad = true;
        const int badPoint = firstBadEdgeFacetPoint(s.edge);
        if (badPoint >= 0) {
            bad = true;
            if (!m_zReportedEdges.insert(s.edge->queryAppId()).second)
                continue;
            qorLogPrintf(" Face %d : facet point %d of edge %d has unusable coordinates \n", faceId, badPoint,
                         s.edge->queryAppId());
            REPORT_FATAL_ERROR(kScreenText, kBadInput, s.edge->queryAppId(), kEdgeKind);
        }
    }

    int position = -1;
    const int badNode = firstBadFacetNode(face->queryGeomFace(), &position);
    if (badNode != 0) {
        bad = true;
        qorLogPrintf(" Face %d : facet node %d (number %d of the face) has unusable coordinates \n", faceId,
                     badNode, position);
    }
    if (!bad)
        return 0;
    REPORT_FATAL_ERROR(kScreenText, kBadInput, faceId, kFaceKind);
    return kBadInput;
}

int qorHostPointScreen::checkEdges(std::vector<IMeshEdge*>& edges)
{
    struct Checked {
        IMeshEdge* edge;
        SampledEdge sample;
        double length;
    };
    std::vector<Checked> checked;
    checked.reserve(edges.size());
    std::unordered_set<IMeshEdge*> seen;
    seen.reserve(edges.size());
    Box all;
    for (IMeshEdge* edge : edges) {
        if (!isScreenedEdge(edge) || !seen.insert(edge).second)
            continue;
        IEdge* geometry = edge->queryGeomEdge();
        checked.push_back({edge, sampleEdge(geometry), geometry->queryLength()});
        all.add(checked.back().sample.box);
    }
    const double extent = all.diagonal();
    const double floor = kFaceEndTolerance * extent;

    std::unordered_set<IMeshEdge*> refused;
    for (const Checked& c : checked) {
        const SampledEdge& s = c.sample;
        const int edgeId = c.edge->queryAppId();
        const char* why = nullptr;
        double value = c.length;
        if (s.failedAt >= 0) {
            why = "answers no finite point at parameter";
            value = kSampleParameters[s.failedAt];
        } else if (s.moved) {
            why = "answers another point at its start when asked again";
            value = 0.0;
        } else if (!endsHold(s, std::max(kEndTolerance * s.box.diagonal(), floor), kEdgeScreenText, "Edge", edgeId,
                             m_zReportedVertices)) {
            why = "has a vertex off its ends";
            value = 0.0;
        } else if (const int badPoint = firstBadEdgeFacetPoint(s.edge); badPoint >= 0) {
            why = "has a facet point with unusable coordinates, number";
            value = badPoint;
        } else if (!std::isfinite(c.length) || !(c.length > 0.0)) {
            why = "answers a length that is not finite and positive";
        } else if (c.length < kVanishingShare * extent) {
            why = "answers a length vanishing against the edges asked for";
        } else if (c.length < kChordShare * s.path) {
            why = "answers a length shorter than the path through its points";
        } else if (!lengthHoldsWhenAskedAgain(s.edge, c.length)) {
            why = "answers another length when asked again";
        }
        if (why == nullptr)
            continue;
        refused.insert(c.edge);
        if (!m_zReportedEdges.insert(edgeId).second)
            continue;
        qorLogPrintf(" Edge %d %s (%g): the edge is not meshed \n", edgeId, why, value);
        REPORT_FATAL_ERROR(kEdgeScreenText, kBadInput, edgeId, kEdgeKind);
    }
    if (refused.empty())
        return 0;
    edges.erase(std::remove_if(edges.begin(), edges.end(), [&](IMeshEdge* e) { return refused.count(e) > 0; }),
                edges.end());
    return kBadInput;
}
