// Curvature radii of edges and super edges measured on their tessellation,
// the super edge's joined polyline, and tessellation points located in a
// face's triangle map.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ISuperMeshEdge.h"
#include "ITriangleMap.h"
#include "geomEdgeHelpers.h"
#include "mutElementMeasures.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Curvatures closer to zero than this count as straight, which corresponds to radii above about
// 8.4 million length units.
constexpr double kEps = 1.1920928955078125e-7;
// The radius that stands for a straight curve. Code below tests for it with ==, so it has to be
// the exact value that the circumradius routine reports for flat points.
constexpr double kStraight = 1e30;

// Segment i runs from point i to point i + 1, so i may be at most the number of points minus 2.
double segmentLength(const double* points, int i)
{
    const double* a = points + 3 * i;
    const double* b = points + 3 * (i + 1);
    return std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
}

// The size of the curvature vector at mid-edge: 0 for a straight curve.
double curvatureValue(IEdge* geom)
{
    double vector[3] = {0.0, 0.0, 0.0};
    if (geom->queryCurvatureVector(0.5, vector) != 0) {
        // A geometry that cannot deliver its curvature is treated as straight, not as an error.
        return 0.0;
    }
    return std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
}

// True for either partner of a copy relation. Callers do not rely on the curvature of such
// geometry and turn to the tessellation.
bool isLinked(IEdge* geom)
{
    return geom->hasCopyEdge() || geom->isCopyEdge();
}

// Entries may be null, so callers check each one. The senses run parallel to the members.
std::vector<IMeshEdge*> membersOf(ISuperMeshEdge* superEdge, std::vector<int>* senses)
{
    const int n = std::max(superEdge->queryNumEdges(), 0);
    std::vector<IMeshEdge*> members(static_cast<size_t>(n), nullptr);
    if (n > 0) {
        superEdge->getEdges(members.data());
    }
    if (senses != nullptr) {
        // Preset to 1, the forward sense, for entries that the query leaves unwritten.
        senses->assign(static_cast<size_t>(n), 1);
        if (n > 0) {
            superEdge->getEdgeSenses(senses->data());
        }
    }
    return members;
}

// Points of the polyline with their radii (0 at the ends, 1e30 where flat).
std::vector<double> circumradii(const std::vector<double>& points, int n)
{
    std::vector<double> radii(static_cast<size_t>(n), 0.0);
    mutPolylineCircumradii(n, points.data(), radii.data());
    return radii;
}

// The facet-point measure of Part-style common steps 2 to 7 on a polyline.
// kind/id/length name the entity in the log line.
double facetMeasure(std::vector<double>& points, int n, double length, bool superEdge, int id, double* range)
{
    // Without an interior point there is no circumradius; range is left as the caller set it.
    if (n < 3) {
        return kStraight;
    }
    std::vector<double> radii = circumradii(points, n);
    int numFlat = 0;
    double flatLength = 0.0;
    // Flat points are zeroed and the segments beside them summed. With radii 0, 5, 1e30, 1e30, 7,
    // 0, point 2 adds segments 1 and 2, while point 3 adds segment 3 alone: point 2 is already
    // zero by then, so segment 2 is not counted twice.
    for (int i = 1; i <= n - 2; ++i) {
        if (radii[static_cast<size_t>(i)] == kStraight) {
            radii[static_cast<size_t>(i)] = 0.0;
            ++numFlat;
            flatLength += segmentLength(points.data(), i);
            if (radii[static_cast<size_t>(i - 1)] > 0.0) {
                flatLength += segmentLength(points.data(), i - 1);
            }
        }
    }
    // Flat points are dropped if at least three points remain, both ends included, as fewer would
    // leave no circumradius to measure. Five points with two flat ones are reduced to three; with
    // three flat ones they stay as they are.
    if (numFlat >= 1 && n - numFlat >= 3) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "  .... %s  Id %d arc length : %g - # facet points = %d; # flat spots found = %d; # outliers "
                      "found = %d; keeping %d active Facet Points\n",
                      superEdge ? "Super Mesh Edge" : "Mesh Edge", id, length, n, numFlat, 0, n - numFlat);
        qorLogWrite(1, line);
        int kept = 0;
        // The points are compacted in place. kept is never ahead of i, so no point is overwritten
        // before it has been read. The ends have radius 0 as well and are therefore kept by index.
        // The caller's array is changed.
        for (int i = 0; i < n; ++i) {
            if (i == 0 || i == n - 1 || radii[static_cast<size_t>(i)] != 0.0) {
                std::copy_n(points.data() + 3 * i, 3, points.data() + 3 * kept);
                ++kept;
            }
        }
        n = kept;
        // Removing points gives the remaining ones new neighbours, so the earlier radii no longer
        // apply.
        radii = circumradii(points, n);
    }
    // The ends carry a placeholder radius of 0 and are left out, as they would pull down both the
    // minimum and the median.
    std::vector<double> interior(radii.begin() + 1, radii.begin() + (n - 1));
    std::sort(interior.begin(), interior.end());
    range[0] = interior.front();
    range[1] = interior.back();
    const size_t m = interior.size();
    // The median resists single extreme radii: 2, 4, 9 gives 4, and 2, 4, 8, 10 gives (4 + 8) / 2
    // = 6.
    const double median = (m % 2 == 1) ? interior[m / 2] : 0.5 * (interior[m / 2 - 1] + interior[m / 2]);
    // An edge that is flat over more than half its length counts as straight: a flat length of 6
    // out of 10 gives 0.6 and so 1e30. The flat length was summed before any points were dropped,
    // and range keeps the measured radii.
    if (numFlat >= 1 && length > 0.0 && flatLength / length > 0.5) {
        return kStraight;
    }
    // With no usable length there is no share to compute, so any flat point decides for straight.
    if (numFlat >= 1 && length <= 0.0) {
        return kStraight;
    }
    return median;
}

// The polyline of a super edge: its size, and points filled when it joins.
// Answers false when a member does not join the chain.
bool superEdgePolyline(ISuperMeshEdge* superEdge, std::vector<double>& points, int& n)
{
    n = 0;
    int numMembers = 0;
    for (IMeshEdge* edge : membersOf(superEdge, nullptr)) {
        if (edge != nullptr) {
            n += std::max(edge->queryNumTessPoints(), 0);
            ++numMembers;
        }
    }
    if (numMembers > 1) {
        // Neighbouring members share a point, which buildSuperEdgePolyline stores once: members of
        // 5, 4 and 3 points give 12 - 2 = 10.
        n -= numMembers - 1;
    }
    n = std::max(n, 0);
    // One point more than counted, so the buffers are not empty even when n is 0.
    points.assign(3 * static_cast<size_t>(n) + 3, 0.0);
    std::vector<int> ids(static_cast<size_t>(n) + 1, -1);
    return CUtilMeshEdge::buildSuperEdgePolyline(superEdge, points.data(), ids.data()) == 0;
}

// The largest curvature value of the members' own (not linked) geometry
// edges; -1.0 when no member has one.
double largestMemberBend(const std::vector<IMeshEdge*>& members)
{
    // This start value lies outside the band of kEps around zero, so a super edge without own
    // geometry is not taken for straight and goes on to the tessellation.
    double bend = -1.0;
    for (IMeshEdge* edge : members) {
        IEdge* geom = edge != nullptr ? edge->queryGeomEdge() : nullptr;
        if (geom != nullptr && !isLinked(geom))
            bend = std::max(bend, curvatureValue(geom));
    }
    return bend;
}

}  // namespace

// Chains the members' tessellation points by matching node ids at their ends. The caller provides
// both arrays. A member that is null, has no points or does not fit sets the status to 1, but the
// loop goes on and whatever was gathered is still copied out.
int CUtilMeshEdge::buildSuperEdgePolyline(ISuperMeshEdge* superEdge, double* points, int* ids)
{
    if (superEdge == nullptr) {
        return 1;
    }
    std::vector<int> senses;
    const std::vector<IMeshEdge*> members = membersOf(superEdge, &senses);
    std::vector<double> polyPoints;
    std::vector<int> polyIds;
    std::vector<double> edgePoints;
    std::vector<int> edgeIds;
    int status = 0;
    for (size_t k = 0; k < members.size(); ++k) {
        IMeshEdge* edge = members[k];
        if (edge == nullptr) {
            status = 1;
            continue;
        }
        const int count = std::max(edge->queryNumTessPoints(), 0);
        edgePoints.assign(3 * static_cast<size_t>(count), 0.0);
        edgeIds.assign(static_cast<size_t>(count), -1);
        if (count > 0) {
            edge->getTessPoints(edgeIds.data(), edgePoints.data());
        }
        if (count == 0) {
            status = 1;
            continue;
        }
        // The stored sense settles the direction of the first member; for later ones a matching
        // end id overrides it.
        bool reversed = senses[k] == -1;
        // The first point of a continuing member is already the last one in the chain, so it is
        // left out.
        size_t skip = 1;
        if (polyIds.empty()) {
            skip = 0;
        } else {
            const int last = polyIds.back();
            const int first = edgeIds.front();
            const int lastOfEdge = edgeIds.back();
            // The member ends where the chain ends and is walked backwards: chain 1, 2, 3 with
            // member 5, 4, 3 appends 4 and 5.
            if (lastOfEdge == last) {
                reversed = true;
            } else if (first == last) {
                reversed = false;
            } else if (k == 1 && polyIds.front() == first) {
                // The first member was laid down the wrong way round, which can still be corrected
                // while the chain consists of that member alone, hence k == 1. Chain 3, 2, 1 with
                // member 3, 4, 5 is turned into 1, 2, 3 and then gains 4 and 5.
                std::reverse(polyIds.begin(), polyIds.end());
                // Coordinates are swapped in groups of three so that each point stays with its id.
                for (size_t a = 0, b = polyIds.size() - 1; a < b; ++a, --b) {
                    std::swap_ranges(polyPoints.begin() + 3 * a, polyPoints.begin() + 3 * a + 3,
                                     polyPoints.begin() + 3 * b);
                }
                reversed = false;
            } else if (k == 1 && polyIds.front() == lastOfEdge) {
                // Both have to turn: chain 3, 2, 1 with member 5, 4, 3 becomes 1, 2, 3, and the
                // member read backwards adds 4 and 5.
                std::reverse(polyIds.begin(), polyIds.end());
                for (size_t a = 0, b = polyIds.size() - 1; a < b; ++a, --b) {
                    std::swap_ranges(polyPoints.begin() + 3 * a, polyPoints.begin() + 3 * a + 3,
                                     polyPoints.begin() + 3 * b);
                }
                reversed = true;
            } else {
                // The member does not continue the chain from either end.
                status = 1;
            }
        }
        for (size_t j = skip; j < static_cast<size_t>(count); ++j) {
            // For a reversed member of three points, j = 1 and 2 read entries 1 and 0.
            const size_t from = reversed ? static_cast<size_t>(count) - 1 - j : j;
            polyIds.push_back(edgeIds[from]);
            polyPoints.insert(polyPoints.end(), edgePoints.begin() + 3 * from, edgePoints.begin() + 3 * from + 3);
        }
    }
    std::copy(polyIds.begin(), polyIds.end(), ids);
    std::copy(polyPoints.begin(), polyPoints.end(), points);
    return status;
}

// Mean circumradius of the joined polyline, weighted by segment length. 1e30 means straight; 0
// means a null super edge, a chain that does not join or an exception.
double CUtilMeshEdge::superEdgeMeanRadius(ISuperMeshEdge* superEdge, double* range)
{
    range[0] = kStraight;
    range[1] = kStraight;
    try {
        if (superEdge == nullptr) {
            return 0.0;
        }
        const std::vector<IMeshEdge*> members = membersOf(superEdge, nullptr);
        const double bend = largestMemberBend(members);
        // Straight geometry is accepted without measuring if no member has flag B set or flag A
        // missing; one such member sends the whole super edge to the tessellation.
        if (-kEps < bend && bend < kEps) {
            int flagged = 0;
            for (IMeshEdge* edge : members) {
                if (edge != nullptr && (edge->queryHostFlagB() || !edge->queryHostFlagA())) {
                    ++flagged;
                }
            }
            if (flagged == 0) {
                return kStraight;
            }
        }
        std::vector<double> points;
        int n = 0;
        if (!superEdgePolyline(superEdge, points, n)) {
            return 0.0;
        }
        if (n <= 2) {
            return kStraight;
        }
        std::vector<double> radii = circumradii(points, n);
        // End points have no circumradius of their own and borrow their neighbour's; left at 0
        // they would make the end segments look partly straight.
        radii[0] = radii[1];
        radii[static_cast<size_t>(n - 1)] = radii[static_cast<size_t>(n - 2)];
        // Copied before the next step, so that range still reports 1e30 for flat points.
        std::vector<double> sorted = radii;
        // From here on 0 marks a flat point, which keeps 1e30 out of the averages.
        std::replace(radii.begin(), radii.end(), kStraight, 0.0);
        double curved = 0.0;
        double weighted = 0.0;
        double mixed = 0.0;
        double straight = 0.0;
        double total = 0.0;
        int numCurved = 0;
        int numMixed = 0;
        for (int i = 0; i + 1 < n; ++i) {
            const double l = segmentLength(points.data(), i);
            const double a = radii[static_cast<size_t>(i)];
            const double b = radii[static_cast<size_t>(i + 1)];
            // A segment curved at both ends counts with the mean of its two radii: length 2 with
            // radii 4 and 6 adds 2 to curved and 10 to weighted.
            if (a != 0.0 && b != 0.0) {
                curved += l;
                weighted += l * (a + b) / 2.0;
                ++numCurved;
            } else if (a != 0.0 || b != 0.0) {
                // One end is flat: the length is recorded for the verdict below but does not enter
                // the mean.
                mixed += l;
                ++numMixed;
            } else {
                straight += l;
            }
            total += l;
        }
        std::sort(sorted.begin(), sorted.end());
        range[0] = sorted.front();
        range[1] = sorted.back();
        // Straight if over a tenth of the length is flat, if nothing is curved, or if the mixed
        // segments are longer in total although the curved ones are more than twice as many. Eight
        // curved segments of total length 4 against three mixed ones of length 5 meet the last
        // test: 5 > 4 and 0.5 * 8 > 3.
        if ((total > 0.0 && straight / total > 0.1) || curved <= 0.0 ||
            (mixed > curved && 0.5 * numCurved > numMixed)) {
            return kStraight;
        }
        return weighted / curved;
    } catch (...) {
        return 0.0;
    }
}

// Works on the radii the edge itself supplies at its tessellation points, not on circumradii.
// Unlike the super edge methods it answers 0, not 1e30, when there are too few points or nothing
// is curved.
double CUtilMeshEdge::meanCurvatureRadius(IMeshEdge* edge, double* range)
{
    range[0] = 0.0;
    range[1] = 0.0;
    try {
        if (edge == nullptr) {
            return 0.0;
        }
        const int n = edge->queryNumTessPoints();
        if (n <= 2) {
            return 0.0;
        }
        std::vector<double> points(3 * static_cast<size_t>(n), 0.0);
        std::vector<int> ids(static_cast<size_t>(n), -1);
        edge->getTessPoints(ids.data(), points.data());
        // Preset to straight, so a point for which no value is written counts as flat.
        std::vector<double> radii(static_cast<size_t>(n), kStraight);
        edge->getSurfCurvatureAtTessPoints(radii.data());
        // Sorted before flat values are replaced by 0, so range can report 1e30.
        std::vector<double> sorted = radii;
        std::sort(sorted.begin(), sorted.end());
        std::replace(radii.begin(), radii.end(), kStraight, 0.0);
        double length = 0.0;
        double weighted = 0.0;
        for (int i = 0; i + 1 < n; ++i) {
            // A flat end enters as 0: radii 8 and 1e30 give 4 for the segment. With both ends flat
            // the mean is 0, and the segment is left out of the length as well.
            const double a = (radii[static_cast<size_t>(i)] + radii[static_cast<size_t>(i + 1)]) / 2.0;
            if (a > 0.0) {
                const double l = segmentLength(points.data(), i);
                length += l;
                weighted += l * a;
            }
        }
        range[0] = sorted.front();
        range[1] = sorted.back();
        return length > 0.0 ? weighted / length : 0.0;
    } catch (...) {
        return 0.0;
    }
}

// Two independent signs are enough: another sharp edge at both end vertices, or normals at the two
// ends that point in nearly opposite directions. The first is tried before the geometry's normals
// are computed.
bool CUtilMeshEdge::isBridgingSharpFeatures(IMeshEdge* edge)
{
    if (edge == nullptr) {
        return false;
    }
    // Counts the sharp edges at a vertex. The edge under test is excluded, otherwise it could
    // count as its own neighbour.
    auto featureNeighbours = [edge](IMeshVertex* vertex) {
        int count = 0;
        if (vertex == nullptr) {
            return 0;
        }
        const int n = vertex->queryNumEdges();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(n, 0)), nullptr);
        if (n > 0) {
            vertex->getEdges(edges.data());
        }
        for (IMeshEdge* other : edges) {
            if (other != nullptr && other != edge) {
                IEdge* geom = other->queryGeomEdge();
                if (geom != nullptr && geomEdgeIsSharp(geom)) {
                    ++count;
                }
            }
        }
        return count;
    };
    if (featureNeighbours(edge->queryStartVertex()) > 0 && featureNeighbours(edge->queryEndVertex()) > 0) {
        return true;
    }
    char line[256];
    IEdge* geom = edge->queryGeomEdge();
    double cosine = 0.0;
    // A cosine below -0.95 is an angle of more than about 162 degrees. It is used if the helper
    // reports success; without geometry or normals the answer is false.
    if (geom != nullptr && geomEdgeEndNormalsCosine(geom, &cosine) && cosine < -0.95) {
        std::snprintf(line, sizeof line,
                      " \t +++++ edge YB-Id %d was found bridging sharp features cos(End points normals) = %g \n",
                      edge->queryAppId(), cosine);
        qorLogWrite(1, line);
        return true;
    }
    std::snprintf(line, sizeof line,
                  " \t +++++ edge YB-Id %d was found not bridging sharp features (neighbor feature edges exists) \n",
                  edge->queryAppId());
    qorLogWrite(1, line);
    return false;
}

// Writes one entry per tessellation point, so the caller's array needs as many as the edge has.
// Returns 0 on success and otherwise 1 or the code carried by the exception.
int CUtilMeshEdge::locateTessPointsOnFace(IMeshEdge* edge, IMeshFace* face, int* triangles)
{
    try {
        if (edge == nullptr || face == nullptr) {
            return 1;
        }
        const int n = edge->queryNumTessPoints();
        if (n < 1) {
            return 1;
        }
        std::vector<double> points(3 * static_cast<size_t>(n), 0.0);
        std::vector<int> ids(static_cast<size_t>(n), -1);
        // A count that differs from the announced one is rejected before anything is written to
        // triangles.
        if (edge->getTessPoints(ids.data(), points.data()) != n) {
            return 1;
        }
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr) {
            return 1;
        }
        for (int i = 0; i < n; ++i) {
            // The map's answer is stored unchanged; a point it does not find does not change the
            // return value.
            triangles[i] = map->FindTriangle3d(points.data() + 3 * i);
        }
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    } catch (int code) {
        return code;
    } catch (...) {
        // A failure that carries no code is still a failure.
        return 1;
    }
}

// Median radius of the edge's facet points, as computed by facetMeasure. The early returns do not
// touch range, so a caller that reads it should set it beforehand.
double CUtilMeshEdge::computeFacetCurvatureRadius(IMeshEdge* edge, double* range)
{
    if (edge == nullptr) {
        return kStraight;
    }
    IEdge* geom = edge->queryGeomEdge();
    if (geom != nullptr) {
        const double value = curvatureValue(geom);
        // The quick answer needs geometry that is straight, not linked and on an edge without flag
        // B; otherwise the tessellation decides.
        if (-kEps < value && value < kEps && !edge->queryHostFlagB() && !isLinked(geom)) {
            return kStraight;
        }
    }
    const int n = edge->queryNumTessPoints();
    if (n < 3) {
        return kStraight;
    }
    std::vector<double> points(3 * static_cast<size_t>(n), 0.0);
    std::vector<int> ids(static_cast<size_t>(n), -1);
    edge->getTessPoints(ids.data(), points.data());
    // points is a local copy, so facetMeasure may compact it.
    return facetMeasure(points, n, edge->queryLength(), false, edge->queryId(), range);
}

// The facet median for a joined super edge, with the same shortcut for straight members as
// superEdgeMeanRadius. range is preset, so it holds 1e30 twice whenever the method returns before
// measuring.
double CUtilMeshEdge::computeSuperEdgeFacetCurvatureRadius(ISuperMeshEdge* superEdge, double* range)
{
    range[0] = kStraight;
    range[1] = kStraight;
    try {
        if (superEdge == nullptr) {
            return 0.0;
        }
        const std::vector<IMeshEdge*> members = membersOf(superEdge, nullptr);
        const double bend = largestMemberBend(members);
        if (-kEps < bend && bend < kEps) {
            bool flagged = false;
            for (IMeshEdge* edge : members) {
                if (edge != nullptr && (edge->queryHostFlagB() || !edge->queryHostFlagA())) {
                    flagged = true;
                }
            }
            if (!flagged) {
                return kStraight;
            }
        }
        std::vector<double> points;
        int n = 0;
        if (!superEdgePolyline(superEdge, points, n)) {
            // Points of a chain that does not join are not measured; 0 sets this apart from the
            // 1e30 of a straight one.
            return 0.0;
        }
        return facetMeasure(points, n, superEdge->queryLength(), true, superEdge->queryId(), range);
    } catch (...) {
        return 0.0;
    }
}

double CUtilMeshEdge::computeSuperEdgeCurvatureRadius(ISuperMeshEdge* superEdge, double* range)
{
    if (superEdge == nullptr) {
        return 0.0;
    }
    // Super edges made up wholly of master or of seam slave edges get the median of the facet
    // points; the rest get the length-weighted mean. The two can differ for the same polyline, as
    // the median ignores segment lengths.
    if (superEdge->areAllMasterTopoEdges() || superEdge->areAllSeamSlaveTopoEdges()) {
        return computeSuperEdgeFacetCurvatureRadius(superEdge, range);
    }
    return superEdgeMeanRadius(superEdge, range);
}
