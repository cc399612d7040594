// The check of a face's boundary as the host gives it, made once before the
// face is loaded for meshing: every loop the host names is known and closed,
// and every edge still to be meshed has a length that is finite, positive,
// not vanishing against the face, not shorter than the curve through its own
// points, the same when asked again, and answers finite points along its
// parameter range.  A face over a boundary that fails is left out of the
// request: no mesh of it could be sound (an edge meshed as one element at a
// length no curve has, a face meshed inside a loop that does not close).
// After meshing, a face over an edge the edge mesher failed on (at a
// parameter the check did not ask about) loses its mesh and fails too.
#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "CErrorContainer.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor/qor_supports.h"

namespace {

constexpr const char* kScreenText = "mesh3d/qorSurfaceMesherAdaptor::screenFaceBoundary";
constexpr int kBadInput = 111;
constexpr int kLoopNotClosed = 35;
constexpr int kEdgeNotMeshed = 45;
constexpr int kSurface = 1;
constexpr int kEdgeKind = 3;
// Parameters at which an edge's curve is sampled (its range is [0, 1]).
constexpr std::array<double, 5> kSampleParameters = {0.0, 0.25, 0.5, 0.75, 1.0};
// An edge shorter than this share of its face's extent is no edge a mesh can
// follow (a length of 1e-300 on a part of size 10).
constexpr double kVanishingShare = 1e-12;
// A length below this share of the polyline through the edge's own points
// contradicts them (the curve is never shorter than a chord path); the margin
// leaves room for a host whose lengths are approximate.
constexpr double kChordShare = 0.5;
// Two answers of one edge's length further apart than this (relative) are two
// different edges.
constexpr double kRepeatTolerance = 1e-9;

struct EdgeSample {
    IMeshEdge* edge = nullptr;
    double length = 0.0;
    double chordPath = 0.0;
    bool pointsFailed = false;  // an answer other than 0, or a point not finite
    int failedAt = -1;          // index into kSampleParameters
};

bool isFinitePoint(const double* p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Edges whose mesh the request makes from the host's curve: not meshed yet,
// not frozen by the host, over a host edge of their own.
bool isCheckedEdge(IMeshEdge* edge)
{
    if (edge == nullptr || edge->isVirtual() || edge->isSubEdge() || edge->isRepairEdge())
        return false;
    if (edge->queryGeomEdge() == nullptr || edge->queryNumElements() > 0)
        return false;
    return !edge->isFrozen();
}

// Samples the edge's points into the bounding box (when finite) and the
// chord path; the length is the one the meshing uses (read once and kept).
void sampleEdge(EdgeSample& s, std::array<double, 6>& box, bool& boxSet)
{
    IEdge* geometry = s.edge->queryGeomEdge();
    s.length = geometry->queryLength();
    double previous[3] = {0.0, 0.0, 0.0};
    for (size_t k = 0; k < kSampleParameters.size(); ++k) {
        double p[3] = {NAN, NAN, NAN};
        if (geometry->queryPointAtParameter(kSampleParameters[k], p) != 0 || !isFinitePoint(p)) {
            s.pointsFailed = true;
            s.failedAt = static_cast<int>(k);
            return;
        }
        if (k > 0)
            s.chordPath += std::sqrt((p[0] - previous[0]) * (p[0] - previous[0]) +
                                     (p[1] - previous[1]) * (p[1] - previous[1]) +
                                     (p[2] - previous[2]) * (p[2] - previous[2]));
        std::copy(p, p + 3, previous);
        for (int c = 0; c < 3; ++c) {
            box[static_cast<size_t>(c)] = boxSet ? std::min(box[static_cast<size_t>(c)], p[c]) : p[c];
            box[static_cast<size_t>(c + 3)] = boxSet ? std::max(box[static_cast<size_t>(c + 3)], p[c]) : p[c];
        }
        boxSet = true;
    }
}

// The host's length of the edge asked again: an answer that changes between
// two questions leaves no length to mesh at.
bool lengthHoldsWhenAskedAgain(IMeshEdge* edge, double kept)
{
    TYX::CaeQor::IEdgeSupport* support = qorServices::getEdgeSupport();
    if (support == nullptr)
        return true;
    const double again = support->queryLength(edge->queryAppId());
    if (again == kept)
        return true;
    return std::isfinite(again) && std::fabs(again - kept) <= kRepeatTolerance * std::fabs(kept);
}

// Reports the face left out over the edge: the line in channel 1, and the
// fatal error on the edge and on the face.
int failOverEdge(int faceId, IMeshEdge* edge, const char* why, double value)
{
    qorLogPrintf(" Face %d : edge %d %s (%g): the face is not meshed \n", faceId, edge->queryAppId(), why, value);
    REPORT_FATAL_ERROR(kScreenText, kBadInput, edge->queryAppId(), kEdgeKind);
    REPORT_FATAL_ERROR(kScreenText, kBadInput, faceId, kSurface);
    return kBadInput;
}

int screenLoops(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    if (geometry == nullptr || geometry->isRepairFace())
        return 0;
    const int faceId = face->queryAppId();
    int unreadId = 0;
    if (geometry->queryUnreadLoop(&unreadId)) {
        qorLogPrintf(" Face %d : the host gives no edges for its loop %d: the face is not meshed \n", faceId,
                     unreadId);
        REPORT_FATAL_ERROR(kScreenText, kBadInput, faceId, kSurface);
        return kBadInput;
    }
    const int count = geometry->queryNumLoops();
    if (count <= 0)
        return 0;
    std::vector<ILoop*> loops(static_cast<size_t>(count), nullptr);
    const int got = std::min(count, geometry->queryLoops(loops.data()));
    for (int k = 0; k < got; ++k) {
        ILoop* loop = loops[static_cast<size_t>(k)];
        if (loop == nullptr || loop->isClosed())
            continue;
        qorLogPrintf(" Face %d : loop %d of %d does not close (its edges do not meet end to start): the face is "
                     "not meshed \n",
                     faceId, k + 1, got);
        REPORT_FATAL_ERROR(kScreenText, kLoopNotClosed, faceId, kSurface);
        return kLoopNotClosed;
    }
    return 0;
}

int screenEdges(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<EdgeSample> samples;
    samples.reserve(edges.size());
    std::array<double, 6> box{};
    bool boxSet = false;
    // A seam's edge is listed twice: it is checked once.
    std::unordered_set<int> seen;
    seen.reserve(edges.size());
    for (IMeshEdge* edge : edges) {
        if (!isCheckedEdge(edge) || !seen.insert(edge->queryAppId()).second)
            continue;
        EdgeSample s;
        s.edge = edge;
        sampleEdge(s, box, boxSet);
        samples.push_back(s);
    }
    const double extent = boxSet ? std::sqrt((box[3] - box[0]) * (box[3] - box[0]) +
                                             (box[4] - box[1]) * (box[4] - box[1]) +
                                             (box[5] - box[2]) * (box[5] - box[2]))
                                 : 0.0;
    const int faceId = face->queryAppId();
    for (const EdgeSample& s : samples) {
        if (!std::isfinite(s.length) || !(s.length > 0.0))
            return failOverEdge(faceId, s.edge, "answers a length that is not finite and positive", s.length);
        if (s.pointsFailed)
            return failOverEdge(faceId, s.edge, "answers no finite point at parameter",
                                kSampleParameters[static_cast<size_t>(s.failedAt)]);
        if (s.length < kVanishingShare * extent)
            return failOverEdge(faceId, s.edge, "answers a length vanishing against the face", s.length);
        if (s.length < kChordShare * s.chordPath)
            return failOverEdge(faceId, s.edge, "answers a length shorter than the path through its points",
                                s.length);
        if (!lengthHoldsWhenAskedAgain(s.edge, s.length))
            return failOverEdge(faceId, s.edge, "answers another length when asked again", s.length);
    }
    return 0;
}

// Whether the host was told of a failure of the edge (any code).
bool hasReportedFailure(int edgeId)
{
    if (!CErrorContainer::hasInstance())
        return false;
    const CErrorContainer::CErrorStore* store = CErrorContainer::getInstance()->queryEdgeStore();
    if (store == nullptr)
        return false;
    const int types = store->queryNumErrorTypes();
    for (int k = 0; k < types; ++k)
        if (store->hasError(store->queryErrorTypeByIndex(k), edgeId))
            return true;
    return false;
}

// An edge of the face that the run was to mesh from its curve and left
// without its mesh, reported failed (the edge mesher failed on it): the face
// was meshed over a boundary that is not the edge's.  An edge meshed by
// other means (a seam's copy, a layer's row) is no failed edge.
IMeshEdge* unmeshedEdgeOf(IMeshFace* face, std::vector<IMeshEdge*>& edges)
{
    edges.clear();
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr || edge->isVirtual() || edge->isSubEdge() || edge->isRepairEdge() ||
            edge->queryGeomEdge() == nullptr)
            continue;
        if (edge->hasMasterEdge() && edge->isNodeSharingSlave())
            continue;
        if (!edge->isFrozenDataLoaded() && hasReportedFailure(edge->queryAppId()))
            return edge;
    }
    return nullptr;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

int failFacesOverUnmeshedEdges(int count, IMeshFace** faces)
{
    int code = 0;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; faces != nullptr && i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr || face->isVirtual() || face->isRepairFace() || !face->isMeshed())
            continue;
        IMeshEdge* edge = unmeshedEdgeOf(face, edges);
        if (edge == nullptr)
            continue;
        qorLogPrintf(" Face %d : edge %d has no mesh: the face's mesh is not kept \n", face->queryAppId(),
                     edge->queryAppId());
        // The elements go, and the face's nodes with them; the meshes of its
        // other edges stay (a neighbour may hold them).
        face->deleteMesh(false);
        detachOrphanNodes(1, &face, false);
        REPORT_FATAL_ERROR(kScreenText, kEdgeNotMeshed, face->queryAppId(), kSurface);
        if (code == 0)
            code = kEdgeNotMeshed;
    }
    return code;
}

int screenFaceBoundary(IMeshFace* face)
{
    if (face == nullptr || face->isVirtual() || face->isRepairFace())
        return 0;
    const int loops = screenLoops(face);
    return loops != 0 ? loops : screenEdges(face);
}

}  // namespace qorSurfaceMesherAdaptor
