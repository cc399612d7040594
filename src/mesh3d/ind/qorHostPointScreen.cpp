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

namespace {

constexpr const char* kScreenText = "mesh3d/qorHostPointScreen::checkFace";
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

// One geometry edge of the face with its curve evaluated at the sample
// parameters (not evaluated when the host could not answer a sound point).
struct SampledEdge {
    IEdge* edge = nullptr;
    bool evaluated = false;
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    Box box;
};

SampledEdge sampleEdge(IEdge* edge)
{
    SampledEdge s;
    s.edge = edge;
    double p[3];
    for (int i = 0; i < kSampleCount; ++i) {
        p[0] = p[1] = p[2] = std::numeric_limits<double>::quiet_NaN();
        if (edge->queryPointAtParameter(kSampleParameters[i], p) != 0 || !isSanePoint(p))
            return s;
        s.box.add(p);
        if (i == 0)
            std::copy(p, p + 3, s.start);
        if (i == kSampleCount - 1)
            std::copy(p, p + 3, s.end);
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
        IVertex* ends[2] = {s.edge->queryStartVertex(), s.edge->queryEndVertex()};
        const double tolerance = std::max(kEndTolerance * s.box.diagonal(), faceFloor);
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
            bad = true;
            const int vertexId = vertex->queryAppId();
            if (!m_zReportedVertices.insert(vertexId).second)
                continue;
            if (!sane)
                qorLogPrintf(" Face %d : vertex %d has unusable coordinates (%g, %g, %g) \n", faceId, vertexId,
                             xyz[0], xyz[1], xyz[2]);
            else
                qorLogPrintf(" Face %d : vertex %d at (%g, %g, %g) lies %g from the %s of edge %d at (%g, %g, %g) \n",
                             faceId, vertexId, xyz[0], xyz[1], xyz[2], off, k == 0 ? "start" : "end",
                             s.edge->queryAppId(), curveEnd[0], curveEnd[1], curveEnd[2]);
            REPORT_FATAL_ERROR(kScreenText, kBadInput, vertexId, kVertexKind);
        }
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
