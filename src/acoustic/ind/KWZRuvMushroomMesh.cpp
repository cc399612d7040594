/*
 * Holds the input ring of the opening and tests whether a mushroom surface can be built on it. The
 * checks pass data on through members: SetParameters stores the run's values, CheckPlane derives
 * the projected ring, centre, mean radius and fold-back offset, and CheckSection and
 * CheckFoldBackRadius work from these. A failed check reports to the reporter, if there is one,
 * and throws an error value, except for CheckSection, which only warns.
 */
#include "KWZRuvMushroomMesh.h"

#include "KWZRuvMushroomProgressReporter.h"

#include <climits>
#include <cmath>
#include <cstdio>

bool KWZRuvNodeEdges::Insert(const KWZEdgePtr& edge)
{
    // The set decides whether an edge over the same two nodes is already held, while the list
    // keeps insertion order. WalkRing tries the first listed edge first, so that order fixes the
    // direction in which the ring is walked.
    if (!m_zSeen.insert(edge).second)
        return false;
    m_zOrder.push_back(edge);
    return true;
}

KWZRuvMushroomMesh::KWZRuvMushroomMesh(KWZNodeSet&& inputNodes, KWZRuvEdgeSet&& inputEdges,
                                       KWZRuvNodeEdgeMap&& inputNodeEdges)
    : nodes(std::move(inputNodes)), edges(std::move(inputEdges)), nodeEdges(std::move(inputNodeEdges))
{
    // A moved-from container is valid but its content is unspecified; clearing makes the caller's
    // three reliably empty.
    inputNodes.clear();
    inputEdges.clear();
    inputNodeEdges.clear();
}

KWZRuvMushroomMesh::~KWZRuvMushroomMesh() = default;

void KWZRuvMushroomMesh::SetParameters(double dFoldBackDistance, double dFoldBackRadius, const KWZVec3& zNormal,
                                       const KWZNIB3DPlane& zPlane, double dRadius, double dElementSize)
{
    foldBackDistance = dFoldBackDistance;
    foldBackRadius = dFoldBackRadius;
    normal = zNormal;
    plane = zPlane;
    radius = dRadius;
    elementSize = dElementSize;
    double dSum = 0.0;
    for (const KWZEdgePtr& zEdge : edges)
        dSum += zEdge->Length();
    // Generate adds half of this mean to the fold radius and hands it to the tube mesher.
    meanEdgeLength = edges.empty() ? 0.0 : dSum / static_cast<double>(edges.size());
}

bool KWZRuvMushroomMesh::CheckRing(KWZRuvMushroomProgressReporter* pzReporter)
{
    // An empty model is no ring either.
    bool bRing = !nodes.empty();

    // Every node has exactly two edges.
    for (const KWZNodePtr& zNode : nodes) {
        const auto it = nodeEdges.find(zNode);
        // Edges over the same two nodes count once, so two nodes joined by a double edge have size
        // 1 and fail here.
        if (it == nodeEdges.end() || it->second.size() != 2) {
            bRing = false;
            break;
        }
    }

    // One walk from the lowest serial back to it visits every node and edge.
    if (bRing) {
        // Two edges per node are not enough: two separate triangles pass the test above, but a
        // walk from one reaches only three of the six nodes.
        KWZNodeSet zVisitedNodes;
        KWZRuvEdgeSet zVisitedEdges;
        const KWZNodePtr zStart = *nodes.begin();
        KWZNodePtr zCurrent = zStart;
        for (;;) {
            zVisitedNodes.insert(zCurrent);
            KWZEdgePtr zNext;
            const auto it = nodeEdges.find(zCurrent);
            if (it != nodeEdges.end()) {
                for (const KWZEdgePtr& zEdge : it->second.Edges()) {
                    if (zVisitedEdges.count(zEdge) == 0) {
                        zNext = zEdge;
                        break;
                    }
                }
            }
            if (!zNext) {
                bRing = false;
                break;
            }
            zVisitedEdges.insert(zNext);
            zCurrent = zNext->GetOtherNode(zCurrent);
            // Tested before the visited check, because the start is itself in the visited set and
            // would otherwise count as a premature return.
            if (zCurrent == zStart)
                break;
            if (zVisitedNodes.count(zCurrent) != 0) {
                bRing = false;
                break;
            }
        }
        if (bRing) {
            for (const KWZNodePtr& zNode : nodes)
                bRing = bRing && zVisitedNodes.count(zNode) != 0;
            // Catches an edge of the model that the edge lists of the nodes don't lead to.
            for (const KWZEdgePtr& zEdge : edges)
                bRing = bRing && zVisitedEdges.count(zEdge) != 0;
        }
    }

    if (!bRing) {
        if (pzReporter != nullptr)
            pzReporter->ReportMessage("  The input nodes and edges don't form a ring.\n");
        throw QOR_OPEN_DUCT_NOT_A_RING;
    }
    return true;
}

bool KWZRuvMushroomMesh::CheckPlane(const double* centrePoint, KWZRuvMushroomProgressReporter* pzReporter,
                                    double tol)
{
    // The ring projected onto the plane of the opening.
    for (const KWZNodePtr& zNode : nodes) {
        // Each projection is a new node, so the input nodes keep their positions; the two maps
        // link both ways for OrderedRing and Generate. ringNodes follows the order of the node
        // set, not the walk round the ring, and a second call would append another set.
        KWZNodePtr zProjected = KWZMakeNode(plane.Project(zNode->Position(), tol));
        projectedOf[zNode] = zProjected;
        originalOf[zProjected] = zNode;
        ringNodes.push_back(std::move(zProjected));
    }

    // The centre: the given point unchanged, else the mean of the ring.
    KWZVec3 zCentre{0.0, 0.0, 0.0};
    if (centrePoint != nullptr) {
        zCentre = KWZVecSet(centrePoint[0], centrePoint[1], centrePoint[2]);
    } else if (!ringNodes.empty()) {
        for (const KWZNodePtr& zNode : ringNodes)
            zCentre = KWZVecAdd(zCentre, zNode->Position());
        zCentre = KWZVecDiv(zCentre, static_cast<double>(ringNodes.size()));
    }
    centre = KWZMakeNode(zCentre);

    double dSum = 0.0;
    for (const KWZNodePtr& zNode : ringNodes)
        dSum += KWZVecDistance(zNode->Position(), zCentre);
    meanRingRadius = ringNodes.empty() ? 0.0 : dSum / static_cast<double>(ringNodes.size());
    // The fold-back radius is a percentage of the mean ring radius: 120 with a mean of 50 gives an
    // offset of 10, and a value below 100 gives a negative one.
    foldBackOffset = (foldBackRadius - 100.0) * meanRingRadius / 100.0;

    for (const KWZNodePtr& zNode : nodes) {
        // The limit scales with the ring, so this test has to wait for the mean radius; a mean of
        // 50 allows a distance of 2.
        if (plane.Distance(zNode->Position(), tol) > 0.04 * meanRingRadius) {
            if (pzReporter != nullptr)
                pzReporter->ReportMessage(
                    "  The input nodes and edges are not in the same plane. This case is currently not supported.\n");
            throw QOR_OPEN_DUCT_NOT_PLANAR;
        }
    }
    return true;
}

KWZRuvPoint2D KWZRuvMushroomMesh::SectionPoint(const KWZVec3& zP, const KWZVec3& zA, const KWZVec3& zAOpposite,
                                               const KWZVec3& zB, const KWZVec3& zBOpposite, double a, double b,
                                               double tol)
{
    // At an axis end the exact coordinates make the ellipse equation in CheckSection hold without
    // rounding error.
    if (PointsCoincide(zP, zA, tol))
        return KWZRuvPoint2D(a, 0.0);
    if (PointsCoincide(zP, zAOpposite, tol))
        return KWZRuvPoint2D(-a, 0.0);
    if (PointsCoincide(zP, zB, tol))
        return KWZRuvPoint2D(0.0, b);
    if (PointsCoincide(zP, zBOpposite, tol))
        return KWZRuvPoint2D(0.0, -b);
    // The distance of P from the line through a point X and its opposite X'
    // (|X - X'| = 2r), from the distances p = |P - X| and q = |P - X'|; a
    // radicand that rounding makes negative counts as 0.
    const auto lineDistance = [](double p, double q, double r) {
        // dFoot / 4r is the distance from X' to the foot of the perpendicular, and Pythagoras
        // gives the rest. With X = (5, 0), X' = (-5, 0) and P = (3, 4), p² = 20, q² = 80 and r =
        // 5: dFoot is 160, the foot lies 8 from X', and the distance is the root of 80 - 64, which
        // is 4.
        const double dFoot = q * q - p * p + 4.0 * r * r;
        const double dRadicand = q * q - dFoot * dFoot / (16.0 * r * r);
        const double dDistance = std::sqrt(dRadicand > 0.0 ? dRadicand : 0.0);
        // The sign tells only which end of the axis is nearer; CheckSection squares both
        // coordinates, so it has no effect there.
        return p > q ? -dDistance : dDistance;
    };
    const double y = lineDistance(KWZVecDistance(zP, zA), KWZVecDistance(zP, zAOpposite), a);
    const double x = lineDistance(KWZVecDistance(zP, zB), KWZVecDistance(zP, zBOpposite), b);
    return KWZRuvPoint2D(x, y);
}

bool KWZRuvMushroomMesh::CheckSection(KWZRuvMushroomProgressReporter* pzReporter, double tol)
{
    const KWZVec3 zCentre = centre ? centre->Position() : KWZVec3{0.0, 0.0, 0.0};
    const double e = 0.9 * foldBackOffset;

    // A circle within the tolerance.
    bool bCircle = true;
    for (const KWZNodePtr& zNode : ringNodes) {
        // Written as a negated <= so that a NaN distance also counts as no circle. With a negative
        // offset no node can pass.
        if (!(std::fabs(KWZVecDistance(zNode->Position(), zCentre) - meanRingRadius) <= e)) {
            bCircle = false;
            break;
        }
    }
    if (bCircle) {
        largestRingRadius = meanRingRadius;
        return true;
    }

    // The major axis end A: the first node farthest from the centre.
    KWZNodePtr zA;
    double a = 0.0;
    for (const KWZNodePtr& zNode : ringNodes) {
        const double d = KWZVecDistance(zNode->Position(), zCentre);
        if (!zA || d > a) {
            zA = zNode;
            a = d;
        }
    }
    largestRingRadius = a;
    // zA is set here, since an empty ring has already returned as a circle.
    const KWZVec3 zAPos = zA->Position();
    // The opposite end is A mirrored through the centre; it need not be a node of the ring.
    const KWZVec3 zAOpposite = KWZVecSub(zCentre, KWZVecMul(Normalize(KWZVecSub(zAPos, zCentre)), a));

    // The minor axis end B: the first node nearest to the centre below a.
    KWZNodePtr zB;
    double b = 0.0;
    for (const KWZNodePtr& zNode : ringNodes) {
        const double d = KWZVecDistance(zNode->Position(), zCentre);
        if (d < a && (!zB || d < b)) {
            zB = zNode;
            b = d;
        }
    }
    // No node is nearer than a when all distances are equal, which can get this far if the offset
    // is zero or negative. Without a minor axis the ring is accepted with no message.
    if (!zB)
        return true;
    const KWZVec3 zBPos = zB->Position();
    const KWZVec3 zBOpposite = KWZVecSub(zCentre, KWZVecMul(Normalize(KWZVecSub(zBPos, zCentre)), b));

    // The two axes at a right angle, then every node on the ellipse.
    const double dAB = KWZVecDistance(zAPos, zBPos);
    // The axes are perpendicular when |AB|² = a² + b²; for a = 5 and b = 3 that is 34.
    bool bSection = !(std::fabs(dAB * dAB - b * b - a * a) > 25.0 * e);
    if (bSection) {
        for (const KWZNodePtr& zNode : ringNodes) {
            const KWZRuvPoint2D zPoint = SectionPoint(zNode->Position(), zAPos, zAOpposite, zBPos, zBOpposite, a, b, tol);
            if (std::fabs(zPoint.y * zPoint.y / (b * b) + zPoint.x * zPoint.x / (a * a) - 1.0) > 25.0 * e) {
                bSection = false;
                break;
            }
        }
    }
    if (!bSection && pzReporter != nullptr)
        pzReporter->ReportMessage("  The input nodes don't form a circular or ellipsoidal shaped section. This case "
                                  "is currently not supported.\n");
    return true;
}

bool KWZRuvMushroomMesh::CheckFoldBackRadius(KWZRuvMushroomProgressReporter* pzReporter)
{
    if (!(meanRingRadius > 0.0))
        return true;
    // Solves largest radius + offset = 0.75 * radius for the percentage. With a radius of 100 and
    // largest and mean ring radii of 50, the maximum is 2500 / 50 + 100 = 150, whose offset of 25
    // brings the ring to 75.
    const double dMaximum = (75.0 * radius - 100.0 * largestRingRadius) / meanRingRadius + 100.0;
    if (foldBackRadius > dMaximum) {
        // Truncated towards zero (within the range of an int).
        const double dShown = std::trunc(dMaximum);
        // Converting a double outside the range of int is undefined behaviour, so the value is
        // clamped first.
        const int iShown = dShown >= static_cast<double>(INT_MAX)   ? INT_MAX
                           : dShown <= static_cast<double>(INT_MIN) ? INT_MIN
                                                                     : static_cast<int>(dShown);
        char acMessage[160];
        std::snprintf(acMessage, sizeof acMessage,
                      "  The selected fold back radius is too large. The maximum value you can select is %d.\n",
                      iShown);
        if (pzReporter != nullptr)
            pzReporter->ReportMessage(acMessage);
        throw QOR_OPEN_DUCT_FOLD_BACK_RADIUS_TOO_LARGE;
    }
    return true;
}
