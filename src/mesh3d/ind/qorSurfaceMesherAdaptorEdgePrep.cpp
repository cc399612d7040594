// Edge conditioning before the faces of a request are meshed: vertex nodes
// of collapsed short frozen edges, minimum element counts, free match pairs,
// and sized soft points near bounding-volume size controls and at kinks of
// the edge geometry.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "IVertex.h"
#include "mutBoundingVolumes.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"
#include "qorFreeMatchEdgePair.h"
#include "qorMeshFaceAdjacency.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

// Each of these three flags is a separate bit, and none overlaps the piece flags 0x4000 and 0x8000
// of the vertex-size seeding, so one edge can carry several at once.
constexpr int kStraightEdgeFlag = 0x40000;
constexpr int kPairedFreeMatchFlag = 0x20000;
constexpr int kTwoElementsFlag = 0x100000;
constexpr int kBoundingVolumeSoftPoint = 7;
constexpr int kDiscontinuitySoftPoint = 10;
// The three small limits have different jobs: below kTinySize an edge's own size counts as unset,
// a volume size must exceed kGeometricZero to be used, and a face size must reach kMachineEpsilon
// to enter a mean.
constexpr double kTinySize = 1e-10;
constexpr double kGeometricZero = 1.1920928955078125e-7;
constexpr double kMachineEpsilon = 2.220446049250313e-16;

// Orders edges or faces by id instead of by address, so a set is walked in the same order on every
// run. Two pointers with equal ids count as one entry.
struct ById {
    template <class T>
    bool operator()(T* a, T* b) const
    {
        return a->queryId() < b->queryId();
    }
};

// Counts first, then fills. Negative counts are raised to zero before the cast to size_t, which
// would otherwise turn them into huge sizes. Callers still test each entry for null.
std::vector<IMeshEdge*> distinctEdges(int count, IMeshFace** faces)
{
    std::vector<IMeshEdge*> edges;
    if (count <= 0 || faces == nullptr)
        return edges;
    edges.assign(static_cast<size_t>(std::max(countEdgesOfFaces(count, faces), 0)), nullptr);
    edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(count, faces, edges.data()), 0)));
    return edges;
}

// Meshed edges hold their final nodes.
bool isMeshed(IMeshEdge* edge) { return edge->isFrozenDataLoaded(); }

bool isSeamSlave(IMeshEdge* edge) { return edge->isNodeCopySlave(); }

// The record is filled and dropped; the answer is just whether the edge has one.
bool hasDensityData(IMeshEdge* edge)
{
    qorMeshControlRecord record;
    return edge->queryMeshControl(&record);
}

// Stays 0.0 when the query sets nothing, and callers have to cope with that as "no size known".
double adjacentFaceSize(IMeshEdge* edge)
{
    double size = 0.0;
    edge->queryMeanFaceSize(&size);
    return size;
}

void requestMinimumCount(IMeshEdge* edge, int count) { edge->requestNodeCount(&count); }

// A new soft point gets a virtual vertex on its node carrying the size.
void giveVirtualVertex(ISoftPoint* soft, double size)
{
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    // The soft point is cast across to its node interface. If it has none, the point stays without
    // a vertex and keeps the size its caller set on it.
    INode* node = dynamic_cast<INode*>(soft);
    if (factory == nullptr || node == nullptr)
        return;
    if (IMeshVertex* vertex = factory->createMeshVirtualVertex(node)) {
        vertex->setSize(&size);
        soft->setVertexId(vertex->queryId());
    }
}

// Kind-7 soft points along one edge: sampled every e = L / n, a point is
// placed where the bounding-volume size there is below the length walked
// since the last placed point.
void seedEdgeForBoundingVolumes(IMeshEdge* edge, const std::vector<TYX::CaeQor::qorBoundingVolumeData>& volumes,
                                double growth)
{
    // The expected size d is the edge's own size, else the mean of its faces. On an edge with a
    // slave, a positive mean size control can lower it further but cannot raise it.
    const double c0 = edge->hasSlaveEdge() ? CUtilMeshEdge::getMeanSizeControlValue(edge) : 0.0;
    double d = edge->queryElementSize();
    if (d < kTinySize)
        d = adjacentFaceSize(edge);
    if (c0 > 0.0)
        d = std::min(c0, d);
    // With no usable size on the edge, the huge start value leaves the sampling to the volumes:
    // sizes 2 and 5 give s = 2.
    double s = d < kTinySize ? 1e16 : d;
    // A volume without a usable size would make the sample count unbounded.
    for (const TYX::CaeQor::qorBoundingVolumeData& volume : volumes)
        if (volume.m_dSize > kGeometricZero)
            s = std::min(s, volume.m_dSize);

    const double length = edge->queryLength();
    // Ten samples per smallest size: length 10 with s = 2 gives 10 / 0.2 = 50 samples, 0.2 apart.
    // The cap is applied while the value is still a double, because casting one beyond the int
    // range is undefined. A NaN fails the comparison and gives one sample.
    const double samples = std::ceil(length / (0.1 * s));
    const int n = samples >= 1.0 ? static_cast<int>(std::min(samples, static_cast<double>(INT_MAX - 1))) : 1;
    const double step = length / n;
    if (!(step > 0.0))
        return;

    double point[3] = {0.0, 0.0, 0.0};
    IMeshVertex* end = edge->queryEndVertex();
    if (end == nullptr)
        return;
    end->queryCoordinates(point);
    bool inside = false;
    double g0 = mutGradedSizeFromBoundingVolumes(volumes, point, growth, &inside);
    // Outside the volumes the graded size may be coarser than what the edge gets anyway, so d
    // limits it.
    if (!inside)
        g0 = std::min(g0, d);

    // The walk stops about a fifth of the end size before the end vertex, so that no point crowds
    // it. With g0 = 2, step 0.2 and n = 50, l is 2 and the last sample tried is k = 47.
    const long long l = std::llround(0.2 * g0 / step);
    if (static_cast<long long>(n) - l <= 1)
        return;
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    double walked = 0.0;
    for (long long k = 1; k <= static_cast<long long>(n) - l - 1; ++k) {
        // Added before the sample is evaluated, so samples skipped below still count towards the
        // distance from the last point.
        walked += step;
        if (edge->queryPointAtParameter(static_cast<double>(k) / n, point) != 0)
            continue;
        const double m = mutGradedSizeFromBoundingVolumes(volumes, point, growth, &inside);
        // Outside the volumes a graded size above d asks for nothing finer than the edge already
        // has.
        if (!inside && m > d)
            continue;
        if (!(m > kGeometricZero))
            continue;
        // Looks one step ahead, placing the point at the last sample before the gap would exceed
        // m. With step 0.2 and m = 0.9, the sample at 0.8 is taken because the next would be at
        // 1.0. The small slack keeps rounding from triggering a point one sample early when m is a
        // multiple of the step.
        if (!(m < walked + step - kTinySize))
            continue;
        double closest[3] = {point[0], point[1], point[2]};
        double t = 0.0, distance = 0.0;
        edge->projectPointOnEdge(point, closest, &t, &distance, false);
        const int id = database->queryNextSoftPointId();
        const double placement = step / 2.0;
        ISoftPoint* soft = edge->createSoftPointOnEdge(id, kBoundingVolumeSoftPoint, t, closest, &placement, m);
        // Just a point that came back under the id asked for gets the size and the vertex and
        // restarts the walk. Otherwise the distance keeps growing and the next sample is tested
        // against it.
        if (soft != nullptr && soft->queryId() == id) {
            soft->setSize(m);
            giveVirtualVertex(soft, m);
            walked = 0.0;
        }
    }
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// For each short frozen edge, moves the node of one end vertex onto the geometric vertex and makes
// the mesh vertex the node's geometry. An int thrown on the way becomes the return value; edges
// handled before it stay changed.
int snapShortFrozenEdgeVertexNodes(int count, IMeshFace** faces)
{
    try {
        for (IMeshEdge* edge : distinctEdges(count, faces)) {
            if (edge == nullptr || !edge->isFrozen() || !CUtilMeshEdge::isShort(edge))
                continue;
            IMeshVertex* start = edge->queryStartVertex();
            IMeshVertex* end = edge->queryEndVertex();
            IMeshVertex* vertex = nullptr;
            // One end at most is treated, the start being preferred when both have a node-copy
            // slave edge. With neither, the edge is left as it is.
            if (start != nullptr && start->hasNodeCopySlaveEdge())
                vertex = start;
            else if (end != nullptr && end->hasNodeCopySlaveEdge())
                vertex = end;
            if (vertex == nullptr)
                continue;
            IVertex* geometry = vertex->queryGeomVertex();
            INode* node = vertex->queryNode();
            if (geometry == nullptr || node == nullptr)
                continue;
            double position[3] = {0.0, 0.0, 0.0};
            geometry->queryCoordinates(position);
            node->setCoordinates(position);
            node->setGeometry(dynamic_cast<IMeshGeometry*>(vertex));
        }
    } catch (int code) {
        return code;
    }
    return 0;
}

// Works on all mesh edges of the database, not on the faces of a request. Straight edges and
// circular arcs are marked in full passes before the counts are requested edge by edge.
int setMinimumEdgeElementCounts()
{
    try {
        const int closedMinimum = qorOptionCache::getElementShape() == 4 ? 4 : 6;
        const int twoMinimum = 2;
        qorVolumeMesherOptions* volumeOptions = qorVolumeMesherOptions::getInstance();
        const bool twoElements = volumeOptions != nullptr && volumeOptions->isTwoElementsThroughThickness();

        if (!CFeWorkSpace::hasInstance())
            return 0;
        CFeWorkSpace* database = CFeWorkSpace::getInstance();
        const int total = database->queryMeshEdgeCount();
        if (total <= 0)
            return 0;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(total), nullptr);
        edges.resize(static_cast<size_t>(std::max(database->queryAllMeshEdges(edges.data()), 0)));
        if (edges.empty())
            return 0;

        for (IMeshEdge* edge : edges)
            if (edge != nullptr && CUtilMeshEdge::isStraightEdge(edge))
                edge->addEdgeFlags(kStraightEdgeFlag);

        TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
        const int arcCount = options != nullptr ? options->queryElementsPerQuarterCircle() : 0;
        if (arcCount > 0)
            for (IMeshEdge* edge : edges)
                if (edge != nullptr)
                    CUtilMeshEdge::markCircularArc(edge, arcCount);

        // First edge seen between each (smaller, larger) pair of vertex ids.
        std::unordered_map<std::uint64_t, IMeshEdge*> firstByVertexPair;
        firstByVertexPair.reserve(edges.size());
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            IMeshVertex* start = edge->queryStartVertex();
            IMeshVertex* end = edge->queryEndVertex();
            if (start == nullptr || end == nullptr)
                continue;
            // A closed edge needs several elements to enclose anything. This test precedes the
            // master test, so closed slaves get the minimum too, and closed edges stay out of the
            // vertex-pair map.
            if (start == end) {
                requestMinimumCount(edge, closedMinimum);
                continue;
            }
            if (edge->hasMasterEdge())
                continue;
            if (twoElements && CUtilMeshEdge::needsTwoElements(edge) && !CUtilMeshEdge::isShort(edge))
                requestMinimumCount(edge, twoMinimum);

            // Smaller id first makes the key independent of edge direction: ids 7 and 3 both ways
            // give (3 << 32) | 7. Going through 32 bits unsigned keeps a negative id from
            // spreading its sign into the upper half.
            const std::uint32_t a = static_cast<std::uint32_t>(std::min(start->queryId(), end->queryId()));
            const std::uint32_t b = static_cast<std::uint32_t>(std::max(start->queryId(), end->queryId()));
            const std::uint64_t key = (static_cast<std::uint64_t>(a) << 32) | b;
            // An existing entry is kept, so a third edge between the same vertices is compared
            // with the first one, not with the second.
            auto [it, entered] = firstByVertexPair.emplace(key, edge);
            if (entered)
                continue;
            IMeshEdge* other = it->second;
            const double firstLength = other->queryLength();
            const double secondLength = edge->queryLength();
            // Two edges over the same two vertices, each meshed with one element, would share both
            // end nodes and coincide. With face size 1, h is 2: lengths 3 and 1.5 give the minimum
            // to the longer edge alone, while 1.5 and 1.2 give it to both. On equal lengths above
            // h the earlier edge gets it.
            const double h = 2.0 * adjacentFaceSize(edge);
            if (firstLength > h || secondLength > h) {
                requestMinimumCount(secondLength > firstLength ? edge : other, twoMinimum);
            } else {
                requestMinimumCount(other, twoMinimum);
                requestMinimumCount(edge, twoMinimum);
            }
            // Both edges are flagged, even when one alone was given the minimum.
            other->addEdgeFlags(kTwoElementsFlag);
            edge->addEdgeFlags(kTwoElementsFlag);
        }
    } catch (...) {
        // Has to be called inside the handler, while the current exception can still be rethrown.
        // Whatever is not rethrown ends as return value 1.
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    return 0;
}

// Returns 1 when no pair was meshed, otherwise the code of the last pair, since each pair
// overwrites the one before. A thrown int is returned instead.
int pairFreeMatchEdges(int count, IMeshFace** faces)
{
    int result = 1;
    try {
        const std::vector<IMeshEdge*> edges = distinctEdges(count, faces);
        // The edge with fewer nodes than its partner gives its mesh up.
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || edge->isFrozen() || isSeamSlave(edge))
                continue;
            IMeshEdge* partner = nullptr;
            bool sameSense = true;
            if (!edge->queryPairedEdge(&partner, &sameSense) || partner == nullptr)
                continue;
            // The comparison is strict, so equal partners both keep their nodes; of 5 and 8 nodes,
            // the edge with 5 loses them. This pass must come first because the next loop passes
            // over edges that count as meshed.
            if (edge->queryNumNodes() < partner->queryNumNodes())
                edge->deleteNodes(true);
        }
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || edge->isFrozen() || isMeshed(edge) || isSeamSlave(edge))
                continue;
            IMeshEdge* partner = nullptr;
            bool sameSense = true;
            if (!edge->queryPairedEdge(&partner, &sameSense) || partner == nullptr)
                continue;
            edge->addEdgeFlags(kPairedFreeMatchFlag);
            partner->addEdgeFlags(kPairedFreeMatchFlag);
            qorFreeMatchEdgePair pair;
            pair.first = edge;
            pair.partner = partner;
            result = pair.meshPair(sameSense);
        }
    } catch (int code) {
        return code;
    }
    return result;
}

int seedEdgesForBoundingVolumeSizes(int count, IMeshFace** faces)
{
    if (!qorRunState::isMeshingModeZeroOrTet())
        return 0;
    qorVolumeMesherOptions* volumeOptions = qorVolumeMesherOptions::getInstance();
    if (volumeOptions != nullptr && volumeOptions->getVolumeMesherType() == 6)
        return 0;
    if (count <= 0 || faces == nullptr || !CFeWorkSpace::hasInstance())
        return 0;
    // Whatever its name says, this option value is used here as the growth argument of the graded
    // volume size.
    const double growth = qorOptionCache::getBetaShockCorrectionThreshold();

    std::vector<TYX::CaeQor::qorBoundingVolumeData> volumes;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        double hostValue = 0.0;
        // A face with an override size contributes no volumes, though its edges can still be
        // seeded through a neighbouring face of the request.
        if (face->queryOverrideSize(&hostValue))
            continue;
        volumes.clear();
        if (face->getBoundingVolumes(volumes) <= 0 || volumes.empty())
            continue;
        edges.clear();
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges) {
            // The soft-point test also keeps an edge shared by two faces from being seeded twice:
            // the first face whose volumes place a point on it decides.
            if (edge == nullptr || isMeshed(edge) || edge->queryNumSoftPoints() > 0 || hasDensityData(edge) ||
                edge->hasMasterEdge())
                continue;
            seedEdgeForBoundingVolumes(edge, volumes, growth);
        }
        volumes.clear();
    }
    return 0;
}

// Gathers the edges of the eligible faces, derives one size per edge from those faces, and turns
// the kinks found into soft points of that size. An edge must pass every test first; failing one
// leaves it without new points.
void seedEdgeDiscontinuities(int count, IMeshFace** faces)
{
    TYX::CaeQor::IMeshOptionsSupport* options = qorServices::getMeshOptionsSupport();
    if (options == nullptr || !options->queryEdgeDiscontinuity() || !qorRunState::isMeshingModeZeroOrTet())
        return;
    if (count <= 0 || faces == nullptr || !CFeWorkSpace::hasInstance())
        return;
    // The option cannot push the factor below 0.1: an option of 0.05 and a mean size of 2 give a
    // reach of 0.2 and a tolerance of 0.0002.
    const double factor = std::max(0.1, qorOptionCache::getSmallFeatureFactor());

    // Shared edges enter once, and the id order fixes the order in which new soft-point ids are
    // handed out.
    std::set<IMeshEdge*, ById> edges;
    std::set<IMeshFace*, ById> faceSet;
    std::vector<IMeshEdge*> faceEdges;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        // Faces skipped here are not asked for their scale, so they cannot switch the step off.
        if (face == nullptr || face->isBlockDecomposed() || face->isVirtual() || face->isFrozen())
            continue;
        // A scaled-down face switches the step off for the whole request.
        if (face->querySizeScale() < 1.0)
            return;
        faceEdges.clear();
        face->getEdgeVector(faceEdges);
        for (IMeshEdge* edge : faceEdges)
            if (edge != nullptr)
                edges.insert(edge);
        faceSet.insert(face);
    }

    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    const double window[2] = {-0.996, 0.707};
    std::vector<IMeshFace*> edgeFaces;
    std::vector<std::array<double, 3>> points;
    std::vector<double> params;
    for (IMeshEdge* edge : edges) {
        // A point put on one edge of a match would have no counterpart on the other, so matched
        // edges of either role are left out along with frozen and meshed ones.
        if (isMeshed(edge) || edge->isFrozen() || edge->hasSlaveEdge() || edge->hasMasterEdge() ||
            CUtilMeshEdge::isFreeMatchedEdge(edge) || countVirtualFacesOfEdge(edge) >= 1)
            continue;
        edgeFaces.clear();
        edge->queryFaces(edgeFaces);
        double sum = 0.0;
        int sized = 0;
        for (IMeshFace* face : edgeFaces) {
            if (face == nullptr || faceSet.find(face) == faceSet.end())
                continue;
            double size = 0.0;
            face->queryElementSize(&size);
            // Unsized faces are left out of the divisor as well: sizes 2, 0 and 4 average to 3,
            // not 2. If none is sized, the edge is skipped, which also avoids dividing by zero.
            if (size >= kMachineEpsilon) {
                sum += size;
                ++sized;
            }
        }
        if (sized == 0)
            continue;
        const double a = sum / sized;
        const double reach = a * factor;
        const double tolerance = 0.001 * reach;

        points.clear();
        params.clear();
        if (!CUtilMeshEdge::findTessellationKinks(edge, window, tolerance, reach, nullptr, &points, &params) ||
            points.empty())
            continue;
        // The angle is in radians, about 10 degrees. The test looks at all non-virtual faces of
        // the edge, including those outside the request.
        if (isEdgeAtSharpFaceCorner(edge, 0.1745, reach > 0.0 ? reach : a / 2.0))
            continue;
        if (CUtilMeshEdge::isTessellationSelfIntersecting(edge, tolerance))
            continue;
        bool rejected = false;
        // One objecting face discards all kink points of the edge, not just those near it.
        for (IMeshFace* face : edgeFaces)
            if (face != nullptr && !face->isVirtual() &&
                CUtilMeshFace::rejectDiscontinuityPoints(face, points, reach)) {
                rejected = true;
                break;
            }
        if (rejected)
            continue;
        for (size_t k = 0; k < points.size() && k < params.size(); ++k) {
            // Parameters run from 0 to 1 along the edge; a kink reported outside that range has no
            // place on it.
            if (params[k] < 0.0 || params[k] > 1.0)
                continue;
            const int id = database->queryNextSoftPointId();
            ISoftPoint* soft =
                edge->createSoftPointOnEdge(id, kDiscontinuitySoftPoint, params[k], points[k].data(), &reach, a);
            // Unlike the bounding-volume points, these get a size but no virtual vertex.
            if (soft != nullptr && soft->queryId() == id)
                soft->setSize(a);
        }
    }
}

}  // namespace qorSurfaceMesherAdaptor
