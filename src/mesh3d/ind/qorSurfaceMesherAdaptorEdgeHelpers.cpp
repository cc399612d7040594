// Edge helpers of the face preparation.
//
// Vertex-size seeding of a split edge: an edge split at its soft points is
// meshed piece by piece, pieces within reach of a vertex with a host size
// control at that size and the pieces next to them graded towards it.
//
// The sharp-corner test: whether one of the edge's faces narrows to a spike
// at an end of the edge, judged in the face's parameter plane (the face
// angle between the edge and its loop neighbour, measured a given distance
// away from the corner).
#include "qorSurfaceMesherAdaptor.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "PointDistribution.h"
#include "geomEdgePolyline.h"
#include "qorCurveFreeMesher.h"
#include "qorCurveMesherHelpers.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

namespace {

using qorCurveMesherHelpers::isSizeFor;

constexpr double kEps52 = 2.220446049250313e-16;
constexpr double kTwoPi = 6.283185307179586476925286766559;
// Piece flags: a uniform size from a vertex size control; graded between
// its end sizes.
constexpr int kUniformPieceFlag = 0x4000;
constexpr int kGradedPieceFlag = 0x8000;
// A vertex size control reaches this much further than its distance.
constexpr double kReachAllowance = 1.2;
// Soft points that carry a node size control.
constexpr int kNodeSizeSoftPointKind = 6;

// The adaptor leaves alone match slaves, edges with frozen mesh and meshed
// edges.
bool isLeftAlone(IMeshEdge* edge)
{
    return edge->hasMasterEdge() || edge->isFrozen() || edge->isFrozenDataLoaded();
}

struct SizeControl {
    double size = 0.0;
    double reach = 0.0;
};

SizeControl sizeControlOf(IMeshVertex* vertex)
{
    SizeControl control;
    if (vertex != nullptr)
        vertex->queryHostSize(&control.size, &control.reach);
    return control;
}

bool hasSizeControl(IMeshVertex* vertex, double length)
{
    const SizeControl control = sizeControlOf(vertex);
    return isSizeFor(control.size, length) && isSizeFor(control.reach, length);
}

// A vertex standing on a soft point that carries a node size control.
bool isSizeSoftPointVertex(IMeshVertex* vertex)
{
    if (vertex == nullptr || !vertex->isVirtual())
        return false;
    const ISoftPoint* soft = dynamic_cast<const ISoftPoint*>(vertex->queryNode());
    return soft != nullptr && soft->queryKind() == kNodeSizeSoftPointKind;
}

// The edge's pieces from its start vertex to its end vertex.
void chainPieces(IMeshEdge* edge, std::vector<IMeshEdge*>& pieces)
{
    const int n = std::max(edge->queryNumSubEdges(), 1);
    pieces.assign(static_cast<size_t>(n), nullptr);
    const int chained = CUtilMeshEdge::getSubEdgeChain(edge, edge->queryStartVertex(), pieces.data());
    pieces.resize(static_cast<size_t>(std::clamp(chained, 0, n)));
}

double vertexSize(IMeshVertex* vertex)
{
    double size = 0.0;
    if (vertex != nullptr)
        vertex->querySize(&size);
    return size;
}

// The piece's element size, else the mean element size of its faces.
double pieceSize(IMeshEdge* piece, double length)
{
    double size = piece->queryElementSize();
    if (!isSizeFor(size, length)) {
        size = 0.0;
        piece->queryMeanFaceSize(&size);
    }
    return size;
}

// Meshes one flagged piece through the curve mesher; a failure is thrown as
// its code.
int meshPiece(qorCurveFreeMesher* mesher, IMeshEdge* piece)
{
    const int flags = piece->queryEdgeFlags();
    QOR_TzEdgeDensityData record{0, 0.0, 0.0, 0.0, 1.0};
    const double length = piece->queryLength();
    const double size = pieceSize(piece, length);
    if (flags & kUniformPieceFlag) {
        const int count = isSizeFor(size, length) ? intervalCountForSize(length, size) + 1 : 0;
        record.type = 0;
        record.value1 = count;
        record.value2 = 1.0;
    } else if (flags & kGradedPieceFlag) {
        IMeshVertex* start = piece->queryStartVertex();
        IMeshVertex* end = piece->queryEndVertex();
        double first = vertexSize(start);
        double last = vertexSize(end);
        if (!isSizeFor(first, length))
            first = size;
        if (!isSizeFor(last, length))
            last = size;
        // The larger end size is held near the smaller so that the grading
        // stays gentle.
        if (isSizeFor(first, length) && isSizeFor(last, length)) {
            const double lowered = std::max(std::min(first, last), (first + last) / 3.0);
            if (first > last)
                first = lowered;
            else
                last = lowered;
        }
        if (start != nullptr)
            start->proposeSize(first);
        if (end != nullptr)
            end->proposeSize(last);
        record.type = 7;
        record.value1 = first;
        record.value2 = last;
    } else {
        return 0;
    }
    const int code = mesher->meshWithDensity(piece, &record);
    if (code != 0)
        throw code;
    return code;
}

// ---- the sharp-corner test

// A polyline in a face's parameter plane, points as (u, v, 0).
struct PlanePolyline {
    std::vector<double> uv;
    std::vector<double> points;
    int count = 0;
    double length = 0.0;
};

// The edge's tessellation on the face; count 0 when it cannot be placed.
void polylineOnFace(IMeshEdge* edge, IMeshFace* face, PlanePolyline& line)
{
    line.count = 0;
    line.length = 0.0;
    IEdge* geometry = edge->queryGeomEdge();
    if (geometry == nullptr)
        return;
    const int n = geometry->queryNumFacetPoints();
    if (n < 2)
        return;
    line.uv.assign(2 * static_cast<size_t>(n), 0.0);
    if (geometry->queryFacetPointsOnFace(face, line.uv.data(), false, false, nullptr) != n)
        return;
    line.points.assign(3 * static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        line.points[3 * i] = line.uv[2 * i];
        line.points[3 * i + 1] = line.uv[2 * i + 1];
    }
    for (int i = 1; i < n; ++i)
        line.length += std::hypot(line.uv[2 * i] - line.uv[2 * i - 2], line.uv[2 * i + 1] - line.uv[2 * i - 1]);
    line.count = n;
}

struct PlanePoint {
    double u = 0.0;
    double v = 0.0;
};

PlanePoint pointAt(const PlanePolyline& line, double fraction)
{
    double out[3] = {0.0, 0.0, 0.0};
    geomPolylinePointAtParameter(line.count, line.points.data(), line.length, fraction, out);
    return {out[0], out[1]};
}

PlanePoint firstPoint(const PlanePolyline& line) { return {line.uv[0], line.uv[1]}; }

PlanePoint lastPoint(const PlanePolyline& line)
{
    const size_t i = 2 * static_cast<size_t>(line.count - 1);
    return {line.uv[i], line.uv[i + 1]};
}

// Counter-clockwise angle in [0, 2 pi) from the direction a - s to b - s.
double angleBetween(PlanePoint s, PlanePoint a, PlanePoint b)
{
    const double au = a.u - s.u, av = a.v - s.v;
    const double bu = b.u - s.u, bv = b.v - s.v;
    double angle = std::atan2(au * bv - bu * av, au * bu + av * bv);
    if (angle < 0.0)
        angle += kTwoPi;
    return angle;
}

// The loop neighbours of the edge on the face (cyclically), from the first
// loop that holds it; false when none does.
bool findLoopNeighbours(IMeshFace* face, IMeshEdge* edge, std::vector<IMeshLoop*>& loops, IMeshEdge*& previous,
                        IMeshEdge*& next)
{
    const int numLoops = face->queryNumLoops();
    if (numLoops <= 0)
        return false;
    loops.assign(static_cast<size_t>(numLoops), nullptr);
    const int got = std::clamp(face->getLoops(loops.data()), 0, numLoops);
    for (int l = 0; l < got; ++l) {
        IMeshLoop* loop = loops[static_cast<size_t>(l)];
        int sense = 0;
        if (loop == nullptr || loop->queryPreviousEdge(edge, &previous, &sense) != 0)
            continue;
        loop->queryNextEdge(edge, &next, &sense);
        return previous != nullptr && next != nullptr;
    }
    return false;
}

int vertexId(IMeshVertex* vertex) { return vertex != nullptr ? vertex->queryId() : 0; }

// Scratch of the sharp-corner test, reused over the faces.
struct CornerScratch {
    std::vector<IMeshLoop*> loops;
    PlanePolyline edgeLine;
    PlanePolyline neighbourLine;
};

enum class FaceVerdict { Sharp, NotSharp };

// An edge that forms its loop alone: the angle at its first point between
// the points at t and 1 - t.
FaceVerdict closedEdgeVerdict(const PlanePolyline& line, double angle, double distance)
{
    const double f = distance / line.length;
    if (f > 0.5)
        return FaceVerdict::NotSharp;
    const double t = std::min(f, 0.25);
    const double spanned = angleBetween(firstPoint(line), pointAt(line, t), pointAt(line, 1.0 - t));
    return spanned < angle ? FaceVerdict::Sharp : FaceVerdict::NotSharp;
}

FaceVerdict faceVerdict(IMeshEdge* edge, IMeshFace* face, double angle, double distance, CornerScratch& scratch)
{
    IMeshEdge* previous = nullptr;
    IMeshEdge* next = nullptr;
    if (!findLoopNeighbours(face, edge, scratch.loops, previous, next))
        return FaceVerdict::NotSharp;
    PlanePolyline& line = scratch.edgeLine;
    polylineOnFace(edge, face, line);
    if (line.count < 2 || line.length < kEps52)
        return FaceVerdict::NotSharp;
    if (previous == edge && next == edge)
        return closedEdgeVerdict(line, angle, distance);

    IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
    for (int side = 0; side < 2; ++side) {
        IMeshEdge* neighbour = side == 0 ? previous : next;
        IMeshVertex* neighbourEnds[2] = {neighbour->queryStartVertex(), neighbour->queryEndVertex()};
        // The shared vertex: the edge's start before its end, each tried
        // against the neighbour's start before its end.
        int edgeEnd = -1;
        int neighbourEnd = -1;
        for (int a = 0; a < 2 && edgeEnd < 0; ++a)
            for (int b = 0; b < 2; ++b)
                if (ends[a] != nullptr && neighbourEnds[b] != nullptr &&
                    vertexId(ends[a]) == vertexId(neighbourEnds[b])) {
                    edgeEnd = a;
                    neighbourEnd = b;
                    break;
                }
        if (edgeEnd < 0)
            return FaceVerdict::NotSharp;

        PlanePolyline& other = scratch.neighbourLine;
        polylineOnFace(neighbour, face, other);
        if (other.count < 2)
            continue;
        const PlanePoint s = edgeEnd == 0 ? firstPoint(line) : lastPoint(line);
        const double f1 = std::min(distance / line.length, 1.0);
        const PlanePoint q1 = pointAt(line, edgeEnd == 0 ? f1 : 1.0 - f1);
        if (other.length < kEps52)
            return FaceVerdict::NotSharp;
        const double f2 = std::min(distance / other.length, 1.0);
        const PlanePoint q2 = pointAt(other, neighbourEnd == 0 ? f2 : 1.0 - f2);
        // With the face to the left of its loops this is the angle the face
        // spans at the corner.
        const double spanned = side == 0 ? angleBetween(s, q1, q2) : angleBetween(s, q2, q1);
        if (spanned < angle)
            return FaceVerdict::Sharp;
    }
    return FaceVerdict::NotSharp;
}

}  // namespace


int assignSubEdgeSizesFromVertices(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 0;
    try {
        if (isLeftAlone(edge))
            return 0;
        if (edge->queryNumSubEdges() <= 1)
            CUtilMeshEdge::splitEdgeAtSoftPoints(edge);
        std::vector<IMeshEdge*> pieces;
        chainPieces(edge, pieces);

        IMeshEdge* before = nullptr;
        for (IMeshEdge* piece : pieces) {
            IMeshVertex* start = piece->queryStartVertex();
            IMeshVertex* end = piece->queryEndVertex();
            const SizeControl a = sizeControlOf(start);
            const SizeControl b = sizeControlOf(end);
            const double length = piece->queryLength();
            double size = 0.0;
            if (length <= kReachAllowance * a.reach)
                size = a.size;
            if (length <= kReachAllowance * b.reach)
                size = isSizeFor(size, length) ? 0.5 * (size + b.size) : b.size;

            if (isSizeFor(size, length)) {
                piece->setElementSize(size);
                piece->addEdgeFlags(kUniformPieceFlag);
            } else if (before != nullptr && (before->queryEdgeFlags() & kUniformPieceFlag) &&
                       isSizeSoftPointVertex(start) && isSizeSoftPointVertex(end)) {
                piece->addEdgeFlags(kGradedPieceFlag);
            }
            before = piece;
        }
        return 0;
    } catch (int code) {
        return code;
    }
}

int seedSubEdgesFromVertexSizes(IMeshEdge* edge)
{
    if (edge == nullptr)
        return 0;
    int last = 0;
    try {
        qorCurveFreeMesher* mesher = qorMeshToolFactory::getInstance()->get1DMesher(0);
        if (isLeftAlone(edge))
            return 0;
        const double length = edge->queryLength();
        if (!hasSizeControl(edge->queryStartVertex(), length) && !hasSizeControl(edge->queryEndVertex(), length))
            return 0;
        assignSubEdgeSizesFromVertices(edge);

        std::vector<IMeshEdge*> pieces;
        chainPieces(edge, pieces);
        // Unflagged pieces next to a uniformly sized one grade towards it.
        std::vector<IMeshVertex*> sizedEnds;
        sizedEnds.reserve(2 * pieces.size());
        for (IMeshEdge* piece : pieces)
            if (piece->queryEdgeFlags() & kUniformPieceFlag) {
                sizedEnds.push_back(piece->queryStartVertex());
                sizedEnds.push_back(piece->queryEndVertex());
            }
        std::sort(sizedEnds.begin(), sizedEnds.end());
        for (IMeshEdge* piece : pieces) {
            if (piece->queryEdgeFlags() & (kUniformPieceFlag | kGradedPieceFlag))
                continue;
            if (std::binary_search(sizedEnds.begin(), sizedEnds.end(), piece->queryStartVertex()) ||
                std::binary_search(sizedEnds.begin(), sizedEnds.end(), piece->queryEndVertex()))
                piece->addEdgeFlags(kGradedPieceFlag);
        }

        if (mesher == nullptr)
            throw static_cast<int>(QOR_GENERAL_NOT_IMPLEMENTED);
        for (IMeshEdge* piece : pieces)
            last = meshPiece(mesher, piece);
        edge->sortNodes();
        return last;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return code;
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return last;
    }
}

bool isEdgeAtSharpFaceCorner(IMeshEdge* edge, double angle, double distance)
{
    if (edge == nullptr)
        return false;
    std::vector<IMeshFace*> faces;
    edge->queryFaces(faces);
    CornerScratch scratch;
    for (IMeshFace* face : faces) {
        if (face == nullptr || face->isVirtual())
            continue;
        if (faceVerdict(edge, face, angle, distance, scratch) == FaceVerdict::Sharp)
            return true;
    }
    return false;
}

}  // namespace qorSurfaceMesherAdaptor
