// Support tessellations: the host facets, extended by the support's contact
// surface (restricted by its XY offset) for block and contour supports, the
// closed extended copy of shape-honouring supports, the exact path, and the
// support's reference values.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "CaeUtils_FacetRayCast.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"
#include "qor/qor_supports.h"
#include "qor/qor_values.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qorAmTessellationRemesh.h"
#include "qorReportChannels.h"

using TYX::CaeQor::IAmSupport;
using TYX::CaeUtils::Tesselation;
using TYX::CaeUtils::typeSegment3;

namespace {

// Host offsets and distances are absolute lengths compared with this margin.
constexpr double kMargin = 1e-10;

// A support without a host tessellation yields an empty one, not a null pointer, so callers can
// dereference the result or append to it without a check.
std::unique_ptr<Tesselation> hostCopy(IAmSupport& support)
{
    const TYX::CaeQor::Tessellation* pzHost = support.queryTessellation();
    if (!pzHost) {
        return std::make_unique<Tesselation>();
    }
    std::vector<int> zFacets(pzHost->m_zFacets.begin(), pzHost->m_zFacets.end());
    return std::make_unique<Tesselation>(pzHost->m_zNodes, zFacets);
}

// The face's distinct nodes: its bounding edges' and its own.
std::vector<INode*> faceNodes(IMeshFace* face)
{
    // The announced count only sizes the buffer; the count returned by the fill call then decides
    // the length. Negative counts become zero. Entries can still be null as far as this function
    // is concerned, so callers test each one.
    std::vector<INode*> zNodes(static_cast<std::size_t>(std::max(face->queryNumAllNodes(), 0)), nullptr);
    if (!zNodes.empty()) {
        zNodes.resize(static_cast<std::size_t>(std::max(face->getAllNodes(zNodes.data()), 0)));
    }
    return zNodes;
}

// Scales v to unit length, except when its squared length is already within machine epsilon of 1
// or lies below epsilon (a length under about 1.5e-8). Such a tiny vector comes back unchanged, so
// the result is not unit length in every case.
void normaliseInPlace(double v[3])
{
    const double e = std::numeric_limits<double>::epsilon();
    const double q = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if ((q > 1.0 - e && q < 1.0 + e) || q < e) {
        return;
    }
    const double n = std::sqrt(q);
    v[0] /= n;
    v[1] /= n;
    v[2] /= n;
}

}  // namespace


void qorAmSupportRecord::ComputeReferenceValues()
{
    offset = support.queryOffset();
    offsetToRemove = offset * support.queryOffsetRemoval();
    // The floor of 0.1 keeps the search distance at 0.2 or more for small and zero offsets: an
    // offset of 0.02 gives 0.2, an offset of 0.5 gives 1.0.
    maxDistanceToSupport = 2.0 * std::max(offset, 0.1);
    qorLogPrintf("Reference values for support %u:\n", index);
    qorLogPrintf("    Offset:                  %f:\n", offset);
    qorLogPrintf("    Offset to be removed:    %f:\n", offsetToRemove);
    qorLogPrintf("    Max distance to support: %f:\n", maxDistanceToSupport);
}

void qorAmSupportRecord::BuildTessellation(const qorAmSupportParameters& parameters, const qorAmSpecimenList& specimens)
{
    // Honouring the shape takes precedence: for such a support the exactTessellation parameter is
    // not looked at.
    if (support.isHonorShape()) {
        BuildExtendedTessellation(parameters, specimens);
    } else if (parameters.exactTessellation) {
        BuildExactTessellation(parameters);
    } else {
        BuildTessellationWithContactSurface(parameters);
    }
}

// Measures against the current tessellation, so that has to be in place before the call;
// BuildTessellationWithContactSurface calls it right after copying the host facets. The limit
// comes straight from the support, not from the offset member, and therefore does not depend on
// ComputeReferenceValues. The first node too far away ends the search.
bool qorAmSupportRecord::IsContactSurfaceReliable()
{
    const double dLimit = 2.0 * support.queryOffset();
    for (IMeshFace* pzFace : GetContactFaces()) {
        for (INode* pzNode : faceNodes(pzFace)) {
            if (!pzNode) {
                continue;
            }
            double p[3];
            pzNode->queryCoordinates(p);
            if (!IsWithinDistance(p, dLimit)) {
                return false;
            }
        }
    }
    return true;
}

// Leaves the table empty. Whoever constructs a contour has to file each segment under its position
// in the segments vector, as MakeFlatContour does, because queries use the returned numbers as
// indices into that vector.
qorAmContour::qorAmContour(std::vector<typeSegment3> list, const double boxMin[3], const double boxMax[3], int cellsX,
                           int cellsY, int cellsZ)
    : segments(std::move(list)), table(boxMin, boxMax, cellsX, cellsY, cellsZ)
{
    candidates.reserve(64);
}

std::unique_ptr<qorAmContour> MakeFlatContour(const std::vector<double>& segmentEnds)
{
    std::vector<typeSegment3> zList;
    zList.reserve(segmentEnds.size() / 6);
    TYX::CaeUtils::BoundingBox zBox;
    // A trailing group of fewer than six doubles is ignored.
    for (std::size_t i = 0; i + 5 < segmentEnds.size(); i += 6) {
        zList.emplace_back(&segmentEnds[i], &segmentEnds[i + 3]);
        zBox.EnlargeBox(&segmentEnds[i]);
        zBox.EnlargeBox(&segmentEnds[i + 3]);
    }
    double lo[3] = {zBox.GetMin()[0], zBox.GetMin()[1], -kMargin};
    double hi[3] = {zBox.GetMax()[0], zBox.GetMax()[1], kMargin};
    // Aims at about one cell per segment: 10 segments give ceil(3.16) = 4, hence 4 x 4 x 1 cells.
    // The lower bound of 1 keeps the grid valid for an empty list. The count has to be taken
    // before the list is moved into the contour.
    const int n = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(zList.size())))));
    auto pzContour = std::make_unique<qorAmContour>(std::move(zList), lo, hi, n, n, 1);
    // The table is flat: segments are filed by their horizontal extent.
    for (std::size_t s = 0; s < pzContour->segments.size(); ++s) {
        const typeSegment3& g = pzContour->segments[s];
        // Only the copies filed in the table are flattened to z = 0; the stored segments keep
        // their heights. Lookup is thus horizontal while the distances computed later are spatial.
        // The end b is passed twice because the table takes triangles, and a segment is a triangle
        // with two equal corners.
        const double a[3] = {g.p0[0], g.p0[1], 0.0};
        const double b[3] = {g.p1[0], g.p1[1], 0.0};
        pzContour->table.HashAndAddTriangle(a, b, b, static_cast<int>(s), 1);
    }
    return pzContour;
}

namespace {

// Smallest squared distance from point to a candidate segment within the
// horizontal square of half side radius; -1 without a candidate.
double nearestCandidate(const double point[3], const qorAmContour& contour, double radius)
{
    // A segment within radius in space is also within radius horizontally, so the square covers
    // every segment that could count. It can also return segments farther away than radius, for
    // instance at its corners or at another height, which is why both callers compare or clamp the
    // result.
    const double lo[3] = {point[0] - radius, point[1] - radius, 0.0};
    const double hi[3] = {point[0] + radius, point[1] + radius, 0.0};
    // The candidate list belongs to the contour and is shared by its queries, so it has to be
    // emptied first, and two queries on one contour must not run at the same time.
    contour.candidates.clear();
    contour.table.FindTriangles(lo, hi, contour.candidates);
    double best = -1.0;
    for (int s : contour.candidates) {
        const double d = contour.segments[static_cast<std::size_t>(s)].DistanceSquared(point);
        if (best < 0.0 || d < best) {
            best = d;
        }
    }
    return best;
}

}  // namespace

bool IsNearContour(const double point[3], const qorAmContour& contour, double radius)
{
    if (contour.segments.empty()) {
        return false;
    }
    const double d = nearestCandidate(point, contour, radius);
    // The value -1 for no candidate has to be excluded explicitly, since it would pass the
    // comparison with the squared radius. A point exactly at radius counts as near.
    return d >= 0.0 && d <= radius * radius;
}

double DistanceToContour(const double point[3], const qorAmContour& contour, double radius)
{
    if (contour.segments.empty()) {
        return 0.0;
    }
    const double d = nearestCandidate(point, contour, radius);
    // No candidate means that nothing lies within radius, so the clamped answer is radius itself.
    // With radius 0.5, a nearest segment at 0.3 gives 0.3 and one at 0.7 gives 0.5.
    if (d < 0.0) {
        return radius;
    }
    return std::sqrt(std::min(radius * radius, d));
}

void qorAmSupportRecord::BuildTessellationWithContactSurface(const qorAmSupportParameters&)
{
    // The host facets come first because the reliability check below measures against them. They
    // are also the result of each early return: the contact surface is only ever appended to them.
    tessellation = hostCopy(support);
    const int iType = static_cast<int>(support.queryType());
    if (iType == IAmSupport::Block || iType == IAmSupport::Contour) {
        qorLogPrintf("Support %u: Will include contact surface in support tesselation\n", index);
    } else if (iType >= 0 && iType <= 13) {
        qorLogPrintf("Support %u: Will NOT include contact surface in support tesselation (irrelevant support type "
                     "%s)\n",
                     index, IAmSupport::GetTypeName(static_cast<IAmSupport::Type>(iType)));
        return;
    }
    if (!IsContactSurfaceReliable()) {
        qorLogPrintf("Support %u: skipped (contact surface is not reliable)\n", index);
        return;
    }
    // The contact surface: every linear triangle of the contact faces, each
    // node once (by id), in the elements' orientation.
    std::vector<double> zPoints;
    std::vector<int> zTriangles;
    // Maps a node id to its point number. The size is read before the insertion, so a new node
    // gets the next free number, which matches its place in zPoints: ids 17, 42, 17 become 0, 1,
    // 0. Nodes shared between elements or faces thus stay shared, and the free edges found later
    // are real borders rather than seams.
    std::unordered_map<int, int> zIndexOfNode;
    std::vector<IElement*> zElements;
    for (IMeshFace* pzFace : GetContactFaces()) {
        zElements.clear();
        pzFace->getElementVector(zElements);
        for (IElement* pzElement : zElements) {
            if (!pzElement) {
                continue;
            }
            const std::vector<INode*> zNodes = pzElement->queryKeyNodeVector();
            const int iCount = pzElement->queryNumNodes();
            if (iCount != 3 || zNodes.size() != 3 || !zNodes[0] || !zNodes[1] || !zNodes[2]) {
                qorLogPrintf("ERROR: found a contact surface element with %d nodes, expected only linear triangles\n",
                             iCount);
                continue;
            }
            for (INode* pzNode : zNodes) {
                const auto [it, bNew] = zIndexOfNode.emplace(pzNode->queryId(), static_cast<int>(zIndexOfNode.size()));
                if (bNew) {
                    const std::array<double, 3> p = pzNode->queryCoordinates();
                    zPoints.insert(zPoints.end(), p.begin(), p.end());
                }
                zTriangles.push_back(it->second);
            }
        }
    }
    if (zPoints.empty() || zTriangles.empty()) {
        return;
    }
    double adOffsets[3] = {0.0, 0.0, 0.0};
    support.queryOffsets(adOffsets);
    const double o = adOffsets[2];
    // An offset below the margin, including a negative one, means no restriction, and the whole
    // contact surface is appended. The negated comparison sends a NaN the same way.
    if (!(o >= kMargin)) {
        tessellation->Append(zPoints, zTriangles);
        return;
    }

    // Restriction by the XY offset: facets with all three corners within o
    // of the contact surface's contour are dropped.
    const Tesselation zContact(zPoints, zTriangles);
    std::vector<double> zSegments;
    zContact.GetFreeEdgeSegments(zSegments);
    const std::unique_ptr<qorAmContour> pzContour = MakeFlatContour(zSegments);
    std::vector<double> zRPoints;
    std::vector<int> zRTriangles;
    std::unordered_map<int, int> zRNumber;
    for (std::size_t t = 0; t + 2 < zTriangles.size(); t += 3) {
        bool bKeep = false;
        for (std::size_t k = 0; k < 3 && !bKeep; ++k) {
            // One corner farther than o from the contour is enough to keep the facet. With o =
            // 0.5, corner distances 0.2, 0.4 and 0.6 keep it, while 0.2, 0.4 and 0.5 drop it. A
            // kept facet can therefore still reach into the border strip, which the pull-back
            // below corrects.
            bKeep = !IsNearContour(&zPoints[3 * static_cast<std::size_t>(zTriangles[t + k])], *pzContour, o);
        }
        if (!bKeep) {
            continue;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const int iNode = zTriangles[t + k];
            // Kept corners are renumbered from zero, so the restricted surface carries no points
            // of dropped facets.
            const auto [it, bNew] = zRNumber.emplace(iNode, static_cast<int>(zRNumber.size()));
            if (bNew) {
                const double* p = &zPoints[3 * static_cast<std::size_t>(iNode)];
                zRPoints.insert(zRPoints.end(), p, p + 3);
            }
            zRTriangles.push_back(it->second);
        }
    }
    if (zRPoints.empty() || zRTriangles.empty()) {
        return;
    }
    const Tesselation zRestricted(zRPoints, zRTriangles);
    std::vector<std::pair<int, int>> zFree;
    zRestricted.GetFreeEdges(zFree);
    if (zFree.empty()) {
        return;
    }
    // Each free edge is a facet number and a local edge k running from corner k to corner (k + 1)
    // % 3. It is entered at both its ends, so a node on a simple border collects the two edges
    // that meet there.
    std::map<int, std::vector<std::size_t>> zFreeOfNode;
    for (std::size_t e = 0; e < zFree.size(); ++e) {
        const std::size_t t = 3 * static_cast<std::size_t>(zFree[e].first);
        const int k = zFree[e].second;
        zFreeOfNode[zRTriangles[t + static_cast<std::size_t>(k)]].push_back(e);
        zFreeOfNode[zRTriangles[t + static_cast<std::size_t>((k + 1) % 3)]].push_back(e);
    }
    // Boundary pull-back: a boundary node nearer than o to the contour moves
    // horizontally inward by what it lacks.  Distances are measured against
    // the contour of the whole contact surface, which does not move.
    std::vector<double> zMoved = zRPoints;
    for (const auto& [iNode, zEdges] : zFreeOfNode) {
        const double* p = &zRPoints[3 * static_cast<std::size_t>(iNode)];
        // The distance is clamped to o, so h is zero for a node far enough inside and positive for
        // one too close: with o = 0.5 and a distance of 0.3, h is 0.2.
        const double h = o - DistanceToContour(p, *pzContour, o);
        if (!(h > kMargin)) {
            continue;
        }
        double s[3] = {0.0, 0.0, 0.0};
        for (std::size_t e : zEdges) {
            const std::size_t t = 3 * static_cast<std::size_t>(zFree[e].first);
            const int k = zFree[e].second;
            const double* a = &zRPoints[3 * static_cast<std::size_t>(zRTriangles[t + static_cast<std::size_t>(k)])];
            const double* b =
                &zRPoints[3 * static_cast<std::size_t>(zRTriangles[t + static_cast<std::size_t>((k + 1) % 3)])];
            const std::array<double, 3> m = FacetNormal(&zRPoints[3 * static_cast<std::size_t>(zRTriangles[t])],
                                                        &zRPoints[3 * static_cast<std::size_t>(zRTriangles[t + 1])],
                                                        &zRPoints[3 * static_cast<std::size_t>(zRTriangles[t + 2])]);
            const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            // Facet normal times edge direction lies in the facet's plane and points from the edge
            // into the facet. For a normal (0, 0, 1) and an edge along (1, 0, 0) it is (0, 1, 0),
            // the side of the third corner. Reversing the facet flips both factors, so the
            // direction stays inward. Each edge is normalised before summing so that long edges do
            // not outweigh short ones.
            double v[3] = {m[1] * d[2] - m[2] * d[1], m[2] * d[0] - m[0] * d[2], m[0] * d[1] - m[1] * d[0]};
            normaliseInPlace(v);
            s[0] += v[0];
            s[1] += v[1];
            s[2] += v[2];
        }
        normaliseInPlace(s);
        // A nearly vertical direction has no usable horizontal part to scale, so the node stays
        // where it is.
        if (1.0 - std::fabs(s[2]) < kMargin) {
            continue;
        }
        // Scaled so that the horizontal part of the move has length h; the height changes along
        // with it. For s = (0.6, 0, 0.8) and h = 0.3 the factor is 0.5 and the move is (0.3, 0,
        // 0.4). The move is written to zMoved while zRPoints is read, so the result does not
        // depend on the order of the nodes.
        const double f = h / std::sqrt(s[0] * s[0] + s[1] * s[1]);
        double* q = &zMoved[3 * static_cast<std::size_t>(iNode)];
        q[0] += s[0] * f;
        q[1] += s[1] * f;
        q[2] += s[2] * f;
    }
    tessellation->Append(zMoved, zRTriangles);
}

void qorAmSupportRecord::BuildExactTessellation(const qorAmSupportParameters& parameters)
{
    qorLogPrintf("Creating exact tesselation for support %u ...\n", index);
    // Dropped before anything else, so no return below leaves an earlier surface in place. The
    // remeshing starts from a fresh copy of the host facets instead.
    tessellation.reset();
    const std::unique_ptr<Tesselation> pzTemporary = hostCopy(support);
    const std::string zName = "RefinedTesselation_" + std::to_string(index) + "_";
    const std::unique_ptr<Tesselation> pzRefined = RemeshTessellation(
        *pzTemporary, support.queryOffset() * parameters.supportRemeshFactor, 6.0, zName.c_str());
    if (!pzRefined) {
        qorLogPrintf(" ERROR: could not remesh the non-exact tesselation of support %u\n", index);
        return;
    }
    // The envelope of the refined surface is not made.
    qorLogPrintf(" ERROR: could not create alpha shape for tesselation of support %u\n", index);
}

// Sorts the nodes into top, bottom and neither, shifts them by the support's own offsets, measures
// how far the top still has to rise, shifts again and closes the surface. The class of a node is
// fixed before the first shift and not revised afterwards. A host without usable nodes or facets
// ends the method with no tessellation and the exact flag untouched.
void qorAmSupportRecord::BuildExtendedTessellation(const qorAmSupportParameters&, const qorAmSpecimenList& specimens)
{
    qorLogPrintf("Creating extended tesselation for support %u\n", index);
    tessellation.reset();
    const TYX::CaeQor::Tessellation* pzHost = support.queryTessellation();
    if (!pzHost || pzHost->m_zNodes.size() < 3 || pzHost->m_zFacets.size() < 3) {
        return;
    }
    // Coordinates that do not complete a triple are cut off: 7 values leave 2 nodes.
    std::vector<double> zXYZ(pzHost->m_zNodes.begin(), pzHost->m_zNodes.end() - pzHost->m_zNodes.size() % 3);
    const std::size_t uNodes = zXYZ.size() / 3;
    std::vector<int> zFacets;
    zFacets.reserve(pzHost->m_zFacets.size());
    unsigned uBadFacets = 0;
    for (std::size_t i = 0; i + 2 < pzHost->m_zFacets.size(); i += 3) {
        const int a = pzHost->m_zFacets[i], b = pzHost->m_zFacets[i + 1], c = pzHost->m_zFacets[i + 2];
        const int n = static_cast<int>(uNodes);
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) {
            ++uBadFacets;
            continue;
        }
        zFacets.insert(zFacets.end(), {a, b, c});
    }
    if (uBadFacets > 0) {
        qorLogPrintf(" ERROR: %u facets of support %u name nodes it does not have and are left out\n", uBadFacets,
                     index);
    }
    if (zFacets.empty()) {
        return;
    }

    // Contact surface: the downward-facing triangles of the contact faces.
    std::vector<double> zCPoints;
    std::vector<int> zCTriangles;
    std::vector<IElement*> zElements;
    for (IMeshFace* pzFace : GetContactFaces()) {
        // Numbering restarts with each face, so a node shared by two contact faces gets a point
        // for each of them. That is harmless here because the contact surface serves only distance
        // queries and ray casts, not a search for free edges.
        std::unordered_map<int, int> zPointOfNode;
        for (INode* pzNode : faceNodes(pzFace)) {
            if (!pzNode) {
                continue;
            }
            zPointOfNode.emplace(pzNode->queryId(), static_cast<int>(zCPoints.size() / 3));
            const std::array<double, 3> p = pzNode->queryCoordinates();
            zCPoints.insert(zCPoints.end(), p.begin(), p.end());
        }
        zElements.clear();
        pzFace->getElementVector(zElements);
        for (IElement* pzElement : zElements) {
            if (!pzElement || pzElement->queryNumKeyNodes() != 3) {
                qorLogPrintf("ERROR: found a contact surface element with %d nodes, expected only linear triangles\n",
                             pzElement ? pzElement->queryNumKeyNodes() : 0);
                continue;
            }
            const std::vector<INode*> zNodes = pzElement->queryKeyNodeVector();
            int aiPoint[3];
            bool bKnown = zNodes.size() == 3;
            // The search stops at the first corner that is null or not among the face's nodes;
            // aiPoint is complete only if bKnown is still true afterwards.
            for (std::size_t k = 0; k < 3 && bKnown; ++k) {
                const auto it = zNodes[k] ? zPointOfNode.find(zNodes[k]->queryId()) : zPointOfNode.end();
                bKnown = it != zPointOfNode.end();
                if (bKnown) {
                    aiPoint[k] = it->second;
                }
            }
            if (!bKnown) {
                qorLogPrintf("ERROR: found a contact surface element with %d nodes, expected only linear triangles\n",
                             3);
                continue;
            }
            const std::array<double, 3> n = FacetNormal(&zCPoints[3 * static_cast<std::size_t>(aiPoint[0])],
                                                        &zCPoints[3 * static_cast<std::size_t>(aiPoint[1])],
                                                        &zCPoints[3 * static_cast<std::size_t>(aiPoint[2])]);
            // The sign of z depends on the element's node order. Facets that are vertical, face
            // upwards or have no area are left out.
            if (n[2] < 0.0) {
                zCTriangles.insert(zCTriangles.end(), aiPoint, aiPoint + 3);
            }
        }
    }
    const bool bContact = !zCPoints.empty() && !zCTriangles.empty();
    std::unique_ptr<Tesselation> pzContact;
    if (bContact) {
        pzContact = std::make_unique<Tesselation>(zCPoints, zCTriangles);
    }

    // This distance serves several purposes below: the reach for recognising top nodes and nearby
    // specimens, the longest accepted ray, and the sink depth of the bottom.
    const double S = support.queryGluingDistance();
    double adOffsets[3] = {0.0, 0.0, 0.0};
    support.queryOffsets(adOffsets);
    const double L = adOffsets[0];
    const double U = adOffsets[1];
    // Class 0 is top and moves up, class 1 is bottom and moves down, and -1 keeps its height.
    std::vector<int> zClass(uNodes, -1);

    if (bContact) {
        for (std::size_t k = 0; k < uNodes; ++k) {
            const double* p = &zXYZ[3 * k];
            double q[3];
            // The order of the tests matters. A node at plate level is bottom even if the contact
            // surface is close, and closeness to the contact surface outranks closeness to a
            // specimen. With S = 0.5, a node 0.4 from the contact surface has 0.16 < 0.25 and
            // becomes top. A node that meets none of the tests keeps -1.
            if (p[2] < kMargin) {
                zClass[k] = 1;
            } else if (const double d2 = pzContact->SquaredDistanceWithClosestPoint(p, q); d2 >= 0.0 && d2 < S * S) {
                zClass[k] = 0;
            } else if (IsInsideOrNearSpecimen(specimens, p, S)) {
                zClass[k] = 1;
            }
        }
    } else {
        // From the facet normals: the heaviest steep facet at a node decides.
        const std::size_t uFacets = zFacets.size() / 3;
        std::vector<double> zZ(uFacets), zW(uFacets);
        std::vector<std::vector<int>> zFacetsOfNode(uNodes);
        for (std::size_t j = 0; j < uFacets; ++j) {
            std::array<double, 3> n = FacetNormal(&zXYZ[3 * static_cast<std::size_t>(zFacets[3 * j])],
                                                  &zXYZ[3 * static_cast<std::size_t>(zFacets[3 * j + 1])],
                                                  &zXYZ[3 * static_cast<std::size_t>(zFacets[3 * j + 2])]);
            const double e = std::numeric_limits<double>::epsilon();
            const double q = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
            // The weight is the length of the unnormalised normal, which is twice the facet's
            // area: a right triangle with legs of 0.1 weighs 0.01. Facets with practically no area
            // get weight 0, which rules them out below.
            double w = 1.0;
            if (q < e) {
                w = 0.0;
            } else if (!(q > 1.0 - e && q < 1.0 + e)) {
                w = std::sqrt(q);
                n[2] /= w;
            }
            zW[j] = w;
            zZ[j] = n[2];
            for (std::size_t c = 0; c < 3; ++c) {
                zFacetsOfNode[static_cast<std::size_t>(zFacets[3 * j + c])].push_back(static_cast<int>(j));
            }
        }
        for (std::size_t k = 0; k < uNodes; ++k) {
            const double* p = &zXYZ[3 * k];
            if (p[2] < kMargin) {
                zClass[k] = 1;
                continue;
            }
            // A node without facet keeps class -1.
            std::vector<int>& zMine = zFacetsOfNode[k];
            // A facet naming the node twice is listed twice, hence the removal of duplicates. In
            // ascending order, and with the strict comparison below, the lowest facet number wins
            // between equal weights.
            std::sort(zMine.begin(), zMine.end());
            zMine.erase(std::unique(zMine.begin(), zMine.end()), zMine.end());
            double best = std::numeric_limits<double>::min();
            int winner = -1;
            for (int j : zMine) {
                // Facets within about half a degree of vertical say nothing reliable about up or
                // down, and those with an area under 0.0005 are too small to decide.
                if (std::fabs(zZ[static_cast<std::size_t>(j)]) >= 0.01 && zW[static_cast<std::size_t>(j)] >= 0.001 &&
                    zW[static_cast<std::size_t>(j)] > best) {
                    best = zW[static_cast<std::size_t>(j)];
                    winner = j;
                }
            }
            if (winner >= 0) {
                zClass[k] = zZ[static_cast<std::size_t>(winner)] > 0.0 ? 0 : 1;
                continue;
            }
            if (zMine.empty()) {
                continue;
            }
            // Reached by nodes whose facets are all too steep or too small, such as those in the
            // middle of a vertical wall. The closest specimen point decides for them.
            double d2Best = std::numeric_limits<double>::max();
            double zc = 0.0;
            for (const auto& pzSpecimen : specimens) {
                if (!pzSpecimen || !pzSpecimen->tessellation) {
                    continue;
                }
                double q[3];
                const double d2 = pzSpecimen->tessellation->SquaredDistanceWithClosestPoint(p, q);
                if (d2 >= 0.0 && d2 < d2Best) {
                    d2Best = d2;
                    zc = q[2];
                }
            }
            // The plate at z = 0 is closer than any specimen, so the node counts as bottom: at
            // height 2 with the nearest specimen 3 away, 9 > 4. Without a usable specimen d2Best
            // keeps its huge start value and leads here too.
            if (d2Best > p[2] * p[2]) {
                zClass[k] = 1;
            } else if (std::fabs(zc - p[2]) < kMargin) {
                zClass[k] = -1;
            } else {
                bool bInside = false;
                for (const auto& pzSpecimen : specimens) {
                    if (pzSpecimen && pzSpecimen->tessellation && pzSpecimen->tessellation->IsInside(p, 0.0) &&
                        !pzSpecimen->tessellation->IsWithinDistance(p, 0.0)) {
                        bInside = true;
                        break;
                    }
                }
                // Outside a body, a surface point below means the node stands on it (bottom) and
                // one above means it reaches up to it (top). Inside a body the meaning flips,
                // because the node has already passed through that surface. For a node at height 5
                // and a surface point at 4.8, the class is 1 outside and 0 inside.
                if (bInside) {
                    zClass[k] = zc >= p[2] ? 1 : 0;
                } else {
                    zClass[k] = zc < p[2] ? 1 : 0;
                }
            }
        }
    }

    // First shift by the support's own offsets.
    for (std::size_t k = 0; k < uNodes; ++k) {
        double& z = zXYZ[3 * k + 2];
        if (zClass[k] == 0) {
            z += U;
        } else if (zClass[k] == 1 && z > kMargin) {
            z -= L;
        }
    }

    // Top offset: how far the top must rise to reach the contact surface.
    double f = S;
    if (bContact) {
        using TYX::CaeUtils::FacetRayCast;
        FacetRayCast zCaster(static_cast<int>(zCPoints.size() / 3), zCPoints.data(), nullptr);
        zCaster.AddTriangles(static_cast<int>(zCTriangles.size() / 3), zCTriangles.data());
        f = 0.0;
        const double adUp[3] = {0.0, 0.0, 1.0};
        // The ray may travel far, but a hit counts only up to S, so a distant part of the contact
        // surface does not raise the whole top.
        const double adUpRange[2] = {0.0, 10000.0};
        for (std::size_t k = 0; k < uNodes; ++k) {
            if (zClass[k] != 0) {
                continue;
            }
            double* p = &zXYZ[3 * k];
            double t = 0.0;
            int iHit = -1;
            if (zCaster.FirstIntx(p, adUp, adUpRange, 0.0, 0, false, t, iHit) && t <= S) {
                f = std::max(f, t);
                continue;
            }
            double q[3];
            if (pzContact->SquaredDistanceWithClosestPoint(p, q) >= 0.0) {
                // Starts the second ray just past the closest point, so that a node slightly
                // outside the contact surface ends up under it: x = 10 with a closest x of 10.2
                // becomes 10.202. Since p points into zXYZ, this sideways move stays in the final
                // surface, even if the second ray misses.
                p[0] += 1.01 * (q[0] - p[0]);
                p[1] += 1.01 * (q[1] - p[1]);
            }
            if (zCaster.FirstIntx(p, adUp, adUpRange, 0.0, 0, false, t, iHit) && t <= S) {
                f = std::max(f, t);
            }
        }
        // Top facets: the contact surface must not lie deeper than f below
        // the top.
        std::vector<double> zTPoints;
        std::vector<int> zTTriangles;
        std::unordered_map<int, int> zTNumber;
        for (std::size_t i = 0; i < zFacets.size(); i += 3) {
            // Only facets with three top corners belong to the top; those leading down the walls
            // would give false hits for the downward rays.
            if (zClass[static_cast<std::size_t>(zFacets[i])] != 0 ||
                zClass[static_cast<std::size_t>(zFacets[i + 1])] != 0 ||
                zClass[static_cast<std::size_t>(zFacets[i + 2])] != 0) {
                continue;
            }
            for (std::size_t c = 0; c < 3; ++c) {
                const auto [it, bNew] = zTNumber.emplace(zFacets[i + c], static_cast<int>(zTNumber.size()));
                if (bNew) {
                    const double* p = &zXYZ[3 * static_cast<std::size_t>(zFacets[i + c])];
                    zTPoints.insert(zTPoints.end(), p, p + 3);
                }
                zTTriangles.push_back(it->second);
            }
        }
        if (!zTPoints.empty() && !zTTriangles.empty()) {
            FacetRayCast zTop(static_cast<int>(zTPoints.size() / 3), zTPoints.data(), nullptr);
            zTop.AddTriangles(static_cast<int>(zTTriangles.size() / 3), zTTriangles.data());
            const double adDown[3] = {0.0, 0.0, -1.0};
            const double adDownRange[2] = {0.0, S};
            // Casts from the contact surface down to the top, which finds gaps between top nodes
            // that the upward rays miss. If those rays gave 0.12 and a contact triangle's centre
            // lies 0.2 above the top, f becomes 0.2. Gaps larger than S are out of range and
            // ignored.
            auto castDown = [&](const double* origin) {
                double t = 0.0;
                int iHit = -1;
                if (zTop.FirstIntx(origin, adDown, adDownRange, 0.0, 0, false, t, iHit)) {
                    f = std::max(f, t);
                }
            };
            for (std::size_t i = 0; i + 2 < zCTriangles.size(); i += 3) {
                double c[3] = {0.0, 0.0, 0.0};
                for (std::size_t k = 0; k < 3; ++k) {
                    for (std::size_t a = 0; a < 3; ++a) {
                        c[a] += zCPoints[3 * static_cast<std::size_t>(zCTriangles[i + k]) + a] / 3.0;
                    }
                }
                castDown(c);
            }
            for (std::size_t i = 0; i + 2 < zCPoints.size(); i += 3) {
                castDown(&zCPoints[i]);
            }
        }
    }
    // The extra 0.01 carries the top past the contact surface instead of leaving the two just
    // touching. Without a contact surface the rise is S + 0.01.
    f += 0.01;
    qorLogPrintf("Top offset:    %f\n", f);

    double g = 1e-4;
    // One bottom node above the plate is enough to switch to the larger sink depth, hence the
    // break. If the whole bottom rests on the plate, it sinks by just 1e-4, enough to avoid lying
    // exactly in the plate's plane.
    for (std::size_t k = 0; k < uNodes; ++k) {
        if (zClass[k] == 1 && zXYZ[3 * k + 2] > kMargin) {
            if (S >= 1e-4) {
                g = S;
            }
            break;
        }
    }
    qorLogPrintf("Bottom offset: %e\n", g);

    // One rise for the whole top and one sink depth for the whole bottom, so each keeps its shape.
    // Facets joining differently classed nodes are stretched.
    for (std::size_t k = 0; k < uNodes; ++k) {
        if (zClass[k] == 0) {
            zXYZ[3 * k + 2] += f;
        } else if (zClass[k] == 1) {
            zXYZ[3 * k + 2] -= g;
        }
    }

    // Set only once a surface is about to be built; from then on the proximity queries count
    // points inside the support as well. That relies on a closed surface, which the call to
    // MakeWatertight below provides for.
    exact = true;
    tessellation = std::make_unique<Tesselation>(zXYZ, zFacets);
    const unsigned uAdded = tessellation->MakeWatertight(3);
    if (uAdded > 0) {
        qorLogPrintf("Adding %u new facets to a tesselation to make it watertight, total number of facets: %u\n",
                     uAdded, static_cast<unsigned>(tessellation->GetNumTriangles()));
    }
}
