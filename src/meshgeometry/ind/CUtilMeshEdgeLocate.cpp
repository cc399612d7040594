// Points related to a mesh edge: location on its tessellation polyline,
// kinks and self-intersection of that polyline, projection onto the faces
// next to the edge, (u, v) between edge nodes, node insertion into an edge
// mesh and soft points at projections.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "AElement.h"
#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CaeQor_DiscreteEdgeAnalysis.h"
#include "CaeUtils_Segment.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qorEdgeTessellation.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Size of the image arrays in interpolateUVOnFace and of both sides of the table in
// chooseImagesBySharedSide. findImages clamps its count to it, which keeps later indexes within
// those arrays.
constexpr int kMaxImages = 20;

// The local vertices of a node of the map (ascending): by its id and the
// point of its first local vertex.  0 when the map does not know the node.
int findImages(ITriangleMap* map, int nodeId, int* images)
{
    const int first = map->GetNodeIndex(nodeId);
    if (first < 0)
        return 0;
    double point[3] = {0.0, 0.0, 0.0};
    map->GetNodeCoords(first, point);
    const int n = std::clamp(map->FindNodes3d(nodeId, point, images), 0, kMaxImages);
    // The ascending order is a contract with the callers: chooseImagesBySharedSide searches the
    // list with lower_bound, and interpolateUVOnFace reads entry 0 as the first image and entry 1
    // as the second.
    std::sort(images, images + n);
    return n;
}

// Left without a square root because the caller compares these values with each other and needs no
// true length.
double squaredUVDistance(ITriangleMap* map, int a, int b)
{
    double p[2] = {0.0, 0.0}, q[2] = {0.0, 0.0};
    map->GetNodeParam(a, p);
    map->GetNodeParam(b, q);
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]);
}

// Among the pairs (image of A, image of B) that are a side of a triangle of
// the map, the one nearest in (u, v) (the first found on ties).  One pass
// over the triangles marks the pairs that are sides.
bool chooseImagesBySharedSide(ITriangleMap* map, const int* imagesA, int countA, const int* imagesB, int countB,
                              int& chosenA, int& chosenB)
{
    // Rows and columns are positions in the two image lists, not vertex numbers, so the table
    // stays small however large the map is.
    bool side[kMaxImages][kMaxImages] = {};
    // Binary search for the vertex in an image list, which must be ascending; -1 when the vertex
    // is no image of the node.
    auto position = [](const int* images, int count, int vertex) {
        const int* it = std::lower_bound(images, images + count, vertex);
        return it != images + count && *it == vertex ? static_cast<int>(it - images) : -1;
    };
    const int triangles = map->GetNumTriangles();
    for (int t = 0; t < triangles; ++t) {
        int corners[3] = {-1, -1, -1};
        map->GetTriangle(t, corners);
        for (int k = 0; k < 3; ++k) {
            // The wrap-around makes k = 2 the side from the last corner back to the first.
            const int u = corners[k], v = corners[(k + 1) % 3];
            const int ua = position(imagesA, countA, u), vb = position(imagesB, countB, v);
            if (ua >= 0 && vb >= 0)
                side[ua][vb] = true;
            // A triangle may run along the side from B to A, so the pair is tested the other way
            // round too. With images {4, 9} of A, {5} of B and the triangle (5, 9, 2), the side
            // 5-9 has va = 1 and ub = 0 and marks side[1][0].
            const int va = position(imagesA, countA, v), ub = position(imagesB, countB, u);
            if (va >= 0 && ub >= 0)
                side[va][ub] = true;
        }
    }
    double best = DBL_MAX;
    bool found = false;
    for (int i = 0; i < countA; ++i)
        for (int j = 0; j < countB; ++j) {
            if (!side[i][j])
                continue;
            const double d = squaredUVDistance(map, imagesA[i], imagesB[j]);
            if (!found || d < best) {
                best = d;
                chosenA = imagesA[i];
                chosenB = imagesB[j];
                found = true;
            }
        }
    // On false the chosen vertices keep the values the caller gave them.
    return found;
}

}  // namespace

// Each of params, closest and distances may be null and is then skipped. Every failing return
// comes before the first write to them, so on false the caller's arrays are unchanged. A negative
// count is treated as zero.
bool CUtilMeshEdge::projectPointsOntoTessellation(IMeshEdge* edge, int count, const double* points, double* params,
                                                  double* closest, double* distances)
{
    std::vector<int> ids;
    std::vector<double> xyz;
    const int n = readGeomEdgeTessellation(edge, ids, xyz);
    if (n <= 0 || (count > 0 && points == nullptr))
        return false;
    const size_t m = static_cast<size_t>(std::max(count, 0));
    // Results go to local arrays first because the search fills them together, whichever outputs
    // the caller wants.
    std::vector<double> foot(3 * m, 0.0), squared(m, 0.0), along(m, 0.0);
    std::vector<int32_t> segment(m, -1);
    if (!DiscreteEdgeAnalysis::findClosestPointsOnPolyline(n, xyz.data(), static_cast<int32_t>(m), points,
                                                            foot.data(), squared.data(), segment.data(),
                                                            along.data()))
        return false;
    // The arc length parameters are computed for this output alone; without it a failure to
    // measure them cannot fail the call.
    if (params != nullptr) {
        std::vector<double> s(static_cast<size_t>(n), 0.0);
        if (!DiscreteEdgeAnalysis::computeArcLengthParameters(n, xyz.data(), s.data()))
            return false;
        for (size_t q = 0; q < m; ++q) {
            const int i = segment[q];
            // The parameter is blended between the ends of the hit segment: with s = 0.2 and 0.6
            // there and along = 0.25 it is 0.75 * 0.2 + 0.25 * 0.6 = 0.3. The last point starts no
            // segment, so it takes its own value instead of reading past the end; a polyline of
            // one point ends there too.
            params[q] = i >= n - 1 ? s[static_cast<size_t>(n - 1)]
                                   : (1.0 - along[q]) * s[static_cast<size_t>(i)] + along[q] * s[static_cast<size_t>(i + 1)];
        }
    }
    if (closest != nullptr)
        std::copy(foot.begin(), foot.end(), closest);
    if (distances != nullptr)
        for (size_t q = 0; q < m; ++q)
            distances[q] = std::sqrt(squared[q]);
    return true;
}

// The three lists are optional and run parallel: entry i of each describes the same kink. They are
// cleared before anything can fail, so no results of an earlier call survive. False means that the
// tessellation could not be read or that the parameters could not be measured; finding no kink is
// still true.
bool CUtilMeshEdge::findTessellationKinks(IMeshEdge* edge, const double window[2], double spacing, double gap,
                                          std::vector<int>* ids, std::vector<std::array<double, 3>>* points,
                                          std::vector<double>* params)
{
    if (ids != nullptr)
        ids->clear();
    if (points != nullptr)
        points->clear();
    if (params != nullptr)
        params->clear();
    std::vector<int> tessIds;
    std::vector<double> xyz;
    const int n = readGeomEdgeTessellation(edge, tessIds, xyz);
    if (n < 1)
        return false;
    // A kink needs a point with a neighbour on both sides, so one or two points are a valid
    // polyline without kinks.
    if (n < 3)
        return true;
    std::vector<int32_t> kinks;
    // A spacing above the gap finds nothing; that is no failure.
    DiscreteEdgeAnalysis::findCornerVertices(n, xyz.data(), window, spacing, gap, kinks);
    std::vector<double> s;
    bool measured = true;
    // s must have n entries before the loop below reads s[i]. It stays empty when there are no
    // kinks, since that loop then does not run.
    if (params != nullptr && !kinks.empty()) {
        s.assign(static_cast<size_t>(n), 0.0);
        measured = DiscreteEdgeAnalysis::computeArcLengthParameters(n, xyz.data(), s.data());
    }
    for (int32_t k : kinks) {
        const size_t i = static_cast<size_t>(k);
        if (ids != nullptr)
            ids->push_back(tessIds[i]);
        if (points != nullptr)
            points->push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        if (params != nullptr)
            params->push_back(s[i]);
    }
    // False here concerns the parameters; the ids and points collected above are still filled.
    return measured;
}

// An edge whose tessellation cannot be read answers false, the same as one without a crossing.
bool CUtilMeshEdge::isTessellationSelfIntersecting(IMeshEdge* edge, double tolerance)
{
    std::vector<int> ids;
    std::vector<double> xyz;
    const int n = readGeomEdgeTessellation(edge, ids, xyz);
    if (n < 1)
        return false;
    // Closure is judged by node id, not by position: ends that coincide in space under different
    // ids make an open polyline.
    const bool closed = ids.front() == ids.back();
    // The search reports the segments and the crossing point as well; this method passes on its
    // yes or no and drops them.
    int32_t segments[4] = {0, 0, 0, 0};
    double hit[3] = {0.0, 0.0, 0.0};
    return DiscreteEdgeAnalysis::findSelfIntersection(n, xyz.data(), closed, segments, hit, tolerance);
}

int CUtilMeshEdge::projectPointOntoAdjacentFaces(IMeshEdge* edge, const double point[3], double closest[3])
{
    // Repair, virtual and sub edges are refused before their faces are asked for.
    if (edge == nullptr || point == nullptr || edge->isRepairEdge() || edge->isVirtual() || edge->isSubEdge())
        return 1;
    const int n = countRealFacesOfEdge(edge);
    if (n <= 0)
        return 1;
    std::vector<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
    // The list is cut to the number of faces the query reports, held between 0 and the size
    // allocated for it.
    faces.resize(static_cast<size_t>(std::clamp(queryRealFacesOfEdge(edge, faces.data()), 0, n)));
    int status = 1;
    double best = 1e10;
    double nearest[3] = {0.0, 0.0, 0.0};
    bool found = false;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        ITriangleMap* map = face->getTriangleMap();
        // The nearest point is copied out after the loop, so this return leaves closest as the
        // caller had it.
        if (map == nullptr)
            return 1;
        double projected[3] = {0.0, 0.0, 0.0};
        status = map->ProjectPointsClosest(1, point, projected, nullptr, nullptr);
        if (status != 0)
            continue;
        const double d = std::sqrt((projected[0] - point[0]) * (projected[0] - point[0]) +
                                   (projected[1] - point[1]) * (projected[1] - point[1]) +
                                   (projected[2] - point[2]) * (projected[2] - point[2]));
        if (d < best) {
            best = d;
            // The foot is kept locally, since a later face may still be nearer.
            std::copy(projected, projected + 3, nearest);
            found = true;
        }
    }
    if (found && closest != nullptr)
        std::copy(nearest, nearest + 3, closest);
    return status;
}

// Each node of the pair may have several vertices in the map, with different (u, v). The main work
// is to pick one for each node so that both belong together; the blend by x then follows. uv is
// written just before a true return, so on false it is unchanged.
bool CUtilMeshEdge::interpolateUVOnFace(IMeshEdge* edge, IMeshFace* face, const std::pair<int, int>& pair, double x,
                                        double uv[2])
{
    if (face == nullptr || uv == nullptr)
        return false;
    // The pair names tessellation points: a face whose mesher has dropped
    // its working map still holds them in the map made at loading.
    ITriangleMap* map = face->getTriangleMap();
    if (map == nullptr)
        map = face->getLoadedTriangleMap();
    if (map == nullptr)
        return false;
    int imagesA[kMaxImages], imagesB[kMaxImages];
    const int countA = findImages(map, pair.first, imagesA);
    const int countB = findImages(map, pair.second, imagesB);
    int a = -1, b = -1;
    // Equal counts are settled from the counts and the role of the edge. Unequal ones, such as 1
    // and 2, need the triangles to tell which images face each other.
    if (countA == countB) {
        if (countA == 1) {
            a = imagesA[0];
            b = imagesB[0];
        } else if (countA == 2 && edge != nullptr && edge->hasSlaveEdge()) {
            // A master edge takes the first images, a slave edge the second.
            a = imagesA[0];
            b = imagesB[0];
        } else if (countA == 2 && edge != nullptr && edge->hasMasterEdge()) {
            a = imagesA[1];
            b = imagesB[1];
        } else {
            // Reached when neither node is in the map, when both have two images but the edge has
            // neither a slave nor a master, and when both have three or more.
            return false;
        }
    } else if (countA == 0 || countB == 0 ||
               !chooseImagesBySharedSide(map, imagesA, countA, imagesB, countB, a, b)) {
        return false;
    }
    double p[2] = {0.0, 0.0};
    map->GetNodeParam(a, p);
    // Both nodes led to the same vertex, so x has no effect.
    if (a == b) {
        uv[0] = p[0];
        uv[1] = p[1];
        return true;
    }
    double q[2] = {0.0, 0.0};
    map->GetNodeParam(b, q);
    // x is the fraction of the way from the first node to the second: from (1, 4) to (3, 8) with x
    // = 0.25 the result is (1.5, 5). It is not clamped, so a value outside 0 to 1 extrapolates.
    uv[0] = (1.0 - x) * p[0] + x * q[0];
    uv[1] = (1.0 - x) * p[1] + x * q[1];
    return true;
}

// Each non-virtual face gets a list with one (u, v) per fraction, stored under the face id. The
// first null face or failed interpolation ends the call with false, and lists of faces handled
// before it stay in points.
bool CUtilMeshEdge::collectNodeUVsOnFaces(IMeshEdge* edge, const std::vector<std::pair<int, int>>& pairs,
                                          const std::vector<double>& fractions,
                                          std::unordered_map<int, std::vector<std::array<double, 2>>>& points)
{
    if (edge == nullptr)
        return false;
    const int n = edge->queryNumFaces();
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(n, 0)), nullptr);
    faces.resize(static_cast<size_t>(std::clamp(edge->getFaces(faces.data()), 0, std::max(n, 0))));
    // One (u, v) per fraction; a pair beyond the pair list counts as a
    // placeholder.
    const size_t count = fractions.size();
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            return false;
        if (face->isVirtual())
            continue;
        // Filled with zeros so that skipped placeholders keep their slot and index i still matches
        // fractions[i].
        std::vector<std::array<double, 2>> uvs(count, std::array<double, 2>{0.0, 0.0});
        for (size_t i = 0; i < count; ++i) {
            if (i >= pairs.size() || pairs[i].first < 0 || pairs[i].second < 0)
                continue;
            if (!interpolateUVOnFace(edge, face, pairs[i], fractions[i], uvs[i].data()))
                return false;
        }
        // emplace does not overwrite: if points already holds this face id, the old list stays and
        // the new one is dropped.
        points.emplace(face->queryId(), std::move(uvs));
    }
    return true;
}

// The node is placed by its nearest element edge. Inside that edge, the adjoining elements are
// split at the node; at an end, the node takes over from the end node there. Returns 0 on success,
// 1 when there is nothing to insert into, or the code of a failed split.
int CUtilMeshEdge::insertNodeIntoEdgeMesh(IMeshEdge* edge, INode* node, double tolerance)
{
    if (edge == nullptr || node == nullptr)
        return 1;
    double point[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(point);
    const std::vector<IElementEdge*> elementEdges = collectElementEdgesOfMeshEdge(edge);
    IElementEdge* nearest = nullptr;
    INode* nearestEnds[2] = {nullptr, nullptr};
    int location = -1;
    double best = DBL_MAX;
    for (IElementEdge* elementEdge : elementEdges) {
        INode* ends[2] = {nullptr, nullptr};
        if (elementEdge != nullptr)
            elementEdge->getEndNodes(ends);
        // An element edge without both end nodes cannot take the node.
        if (ends[0] == nullptr || ends[1] == nullptr)
            continue;
        double a[3] = {0.0, 0.0, 0.0}, b[3] = {0.0, 0.0, 0.0};
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        const auto [squared, where] = TYX::CaeUtils::ElemMath::Segment::DistanceSquared(a, b, point, tolerance);
        // The strict comparison keeps the first element edge on ties, which arise where two of
        // them meet at a node.
        if (squared < best) {
            best = squared;
            nearest = elementEdge;
            nearestEnds[0] = ends[0];
            nearestEnds[1] = ends[1];
            location = where;
        }
    }
    if (nearest == nullptr || location < 0)
        return 1;

    double closest[3] = {0.0, 0.0, 0.0}, t = 0.0, distance = 0.0;
    // Wanted for t alone, the position on the edge that joinEdge stores in the node. The closest
    // point is not used and the node is not moved.
    edge->projectPointOnEdge(point, closest, &t, &distance, false);
    // Used by both branches below. The parameter and the geometry are set on the node before the
    // mesh edge adds it and sorts its nodes.
    auto joinEdge = [&]() {
        node->setThirdSize(t);
        node->setGeometry(dynamic_cast<IMeshGeometry*>(edge));
        if (auto* meshEdge = dynamic_cast<CMeshEdge*>(edge)) {
            meshEdge->addNode(node);
            meshEdge->sortNodes();
        }
    };

    if (location == TYX::CaeUtils::ElemMath::Segment::INSIDE) {
        qorLogPrintf("Falls on edge\n");
        int status = 0;
        // An exception from the split is turned into a status code, so the caller sees both kinds
        // of failure in the same way and the node is not joined.
        try {
            status = CUtilElementEdge::splitElementsAtMidNode(nearest, node, false, true);
        } catch (...) {
            status = qorCodeOfCurrentException();
        }
        // The node stays off the edge when its elements were not split.
        if (status == 0)
            joinEdge();
        return status;
    }

    qorLogPrintf("Falls on a node\n");
    INode* replaced = nearestEnds[location == TYX::CaeUtils::ElemMath::Segment::AT_FIRST_END ? 0 : 1];
    // With checking switched on, the end node must belong to this same edge; a node owned by other
    // geometry, such as a vertex, trips the assertion.
    if (MACH__checking_level.value() != 0 && dynamic_cast<IMeshEdge*>(replaced->queryGeometry()) != edge)
        ERROR_assertion_failed("meshgeometry/ind/CUtilMeshEdge", __LINE__,
                               "dynamic_cast<IMeshEdge*>(nodeToReplace->queryGeometry()) == edge");
    joinEdge();
    // The node already is that end node, so nothing has to be swapped or deleted.
    if (replaced == node)
        return 0;
    // Elements and element edges each hold their own node references, so both sets are moved to
    // the new node.
    for (IElement* element : replaced->queryElementVector())
        if (element != nullptr)
            element->replaceNode(replaced, node);
    for (IElementEdge* elementEdge : replaced->queryElementEdgeVector())
        if (elementEdge != nullptr)
            elementEdge->replaceNode(replaced, node);
    // The order of the tests matters: release is called once no element or element edge is left on
    // the old node, and the delete follows when it returns 0.
    if (replaced->queryNumElements() == 0 && replaced->queryNumElementEdges() == 0 && replaced->release() == 0)
        delete replaced;
    return 0;
}

// Null unless the node's own geometry is this very edge. The soft point is placed at the foot of
// the projection, not at the node's position.
ISoftPoint* CUtilMeshEdge::createNodeAtProjection(IMeshEdge* edge, INode* node, double size, int kind)
{
    if (edge == nullptr || node == nullptr)
        return nullptr;
    IMeshGeometry* owner = dynamic_cast<IMeshGeometry*>(edge);
    if (owner == nullptr || node->queryGeometry() != owner)
        return nullptr;
    double point[3] = {0.0, 0.0, 0.0};
    node->queryCoordinates(point);
    double closest[3] = {0.0, 0.0, 0.0}, t = 0.0, distance = 0.0;
    edge->projectPointOnEdge(point, closest, &t, &distance, false);
    // The id is requested after the checks above, so a refused call does not ask for one.
    const int id = CFeWorkSpace::getInstance()->queryNextSoftPointId();
    // A size of zero or less is passed as a null pointer, meaning that no size is given. Otherwise
    // the pointer refers to this call's own parameter.
    return edge->createSoftPointOnEdge(id, kind, t, closest, size > 0.0 ? &size : nullptr, 0.0);
}
