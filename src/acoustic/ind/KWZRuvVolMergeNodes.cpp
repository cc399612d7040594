// Merging two or three side copies at a junction node into one node: where
// the surface edges of each record meet the local surface plane of the
// others, or where the local planes of three records meet.
#include "KWZRuvVolMesh.h"

#include <cmath>
#include <vector>

namespace {

// The four intersection points of two records with two surface edges each
// are accepted when they lie between 0.45 and 0.55 of the thickness from the
// side copy whose edge they lie on.
bool mnAcceptedDistance(double thickness, double distance)
{
    return 0.1 * thickness > std::fabs(thickness - 2.0 * distance);
}

KWZVec3 mnMiddle(const KWZVec3& a, const KWZVec3& b) { return KWZVecMul(KWZVecAdd(a, b), 0.5); }

// The sine of the angle at o between the directions to p and q; 0 when a
// direction has no length.
double mnSineAt(const KWZVec3& o, const KWZVec3& p, const KWZVec3& q)
{
    const KWZVec3 u = KWZVecSub(p, o);
    const KWZVec3 v = KWZVecSub(q, o);
    const double lengths = KWZVecLength(u) * KWZVecLength(v);
    return lengths > 0.0 ? KWZVecLength(KWZVecCross(u, v)) / lengths : 0.0;
}

// Below this sine the two edges of a record (nearly) continue each other
// and span no plane.
constexpr double kMergeFlatSine = 1e-3;

// The third point of record w's local plane: w.point2, unless the record's
// two edges run on one line (a node inside a plate of triangles where the
// chosen edges pass straight through it); then the far end of the free
// edge of w that spans the plane best with w.point1.
KWZNodePtr mnPlanePoint(const MergeRecord& w)
{
    const KWZVec3 o = w.node->Position();
    const KWZVec3 p = w.point1->Position();
    if (mnSineAt(o, p, w.point2->Position()) >= kMergeFlatSine)
        return w.point2;
    KWZNodePtr best = w.point2;
    double bestSine = kMergeFlatSine;
    for (const KWZEdgePtr& edge : w.freeEdges) {
        if (!edge)
            continue;
        const KWZNodePtr other = edge->GetOtherNode(w.node);
        if (!other)
            continue;
        const double sine = mnSineAt(o, p, other->Position());
        if (sine > bestSine) {
            bestSine = sine;
            best = other;
        }
    }
    return best;
}

// Where edge's line meets the local plane of record w (through w.node,
// w.point1, w.point2), with the side copy a on the edge and the junction node
// r as the reference of the distance checks; empty when a point is missing.
KWZNodePtr mnIntersectRecordPlane(const KWZEdgePtr& edge, const KWZNodePtr& a, const MergeRecord& w,
                                  const KWZNodePtr& r, double thickness, double tol, bool allThree)
{
    if (!edge || !a || !w.node || !w.point1 || !w.point2 || !r)
        return {};
    return edge->IntersectPlane(a->Position(), w.node->Position(), w.point1->Position(),
                                mnPlanePoint(w)->Position(), r->Position(), thickness, tol, true, allThree);
}

}  // namespace

void KWZRuvVolMesh::TakeEdgesFromElement(MergeRecord& r)
{
    if (r.edge1 || !r.element || !r.node)
        return;
    const auto it = nodeEdges.find(r.node);
    if (it == nodeEdges.end())
        return;
    for (const KWZEdgePtr& G : it->second) {
        if (!r.element->HasEdge(*G))
            continue;
        if (!r.edge1) {
            r.edge1 = G;
            r.point1 = G->GetOtherNode(r.node);
        } else {
            r.edge2 = G;
            r.point2 = G->GetOtherNode(r.node);
        }
    }
}

void KWZRuvVolMesh::Merge2Nodes(const KWZNodePtr& n, MergeRecord& a, MergeRecord& b,
                                KWZRuvVolProgressReporter* reporter, double tol)
{
    if (!a.node || !b.node) {
        RaiseCase(6, reporter);
        return;
    }
    if (PointsCoincide(a.node->Position(), b.node->Position(), tol)) {
        const KWZNodePtr merged = KWZMakeNode(a.node->Position());
        a.mergedNode = merged;
        b.mergedNode = merged;
        return;
    }
    TakeEdgesFromElement(a);
    TakeEdgesFromElement(b);
    if (!a.edge1 || !b.edge1)
        return;

    const double T = thickness;
    KWZNodePtr X;
    if (a.edge2 && b.edge2) {
        // Each surface edge against the other record's local plane.
        const KWZNodePtr X1 = mnIntersectRecordPlane(b.edge1, b.node, a, n, T, tol, true);
        const KWZNodePtr X2 = mnIntersectRecordPlane(a.edge1, a.node, b, n, T, tol, true);
        const KWZNodePtr X3 = mnIntersectRecordPlane(b.edge2, b.node, a, n, T, tol, true);
        const KWZNodePtr X4 = mnIntersectRecordPlane(a.edge2, a.node, b, n, T, tol, true);
        if (X1 && X2 && X3 && X4) {
            const KWZNodePtr points[4] = {X1, X2, X3, X4};
            const KWZNodePtr owners[4] = {b.node, a.node, b.node, a.node};
            KWZVec3 accepted{0.0, 0.0, 0.0};
            KWZVec3 all{0.0, 0.0, 0.0};
            int iAccepted = 0;
            for (int k = 0; k < 4; ++k) {
                const KWZVec3 p = points[k]->Position();
                all = KWZVecAdd(all, p);
                if (mnAcceptedDistance(T, KWZVecDistance(p, owners[k]->Position()))) {
                    accepted = KWZVecAdd(accepted, p);
                    ++iAccepted;
                }
            }
            X = KWZMakeNode(iAccepted > 0 ? KWZVecDiv(accepted, iAccepted) : KWZVecDiv(all, 4.0));
        } else {
            RaiseCase(5, reporter);
            RaiseCase(16, reporter);
        }
    } else if (a.edge2) {
        if (a.point2) {
            X = mnIntersectRecordPlane(b.edge1, b.node, a, n, T, tol, false);
            if (!X) {
                RaiseCase(11, reporter);
                RaiseCase(16, reporter);
            }
        } else {
            RaiseCase(16, reporter);
        }
    } else if (b.edge2) {
        if (b.point2) {
            X = mnIntersectRecordPlane(a.edge1, a.node, b, n, T, tol, false);
            if (!X) {
                RaiseCase(15, reporter);
                RaiseCase(16, reporter);
            }
        } else {
            RaiseCase(16, reporter);
        }
    } else {
        X = a.edge1->ClosestPointMidpoint(*b.edge1, tol);
        if (!X) {
            RaiseCase(4, reporter);
            RaiseCase(16, reporter);
        }
    }
    if (X) {
        a.mergedNode = X;
        b.mergedNode = X;
    }
}

void KWZRuvVolMesh::MakeCornerElement(MergeRecord& r)
{
    if (r.edge1) {
        if (!r.edge2 || !r.point1 || !r.point2 || !r.node)
            return;
        const KWZEdgePtr closing = KWZCftMake<KWZNIB3DEdge>(r.point2, r.point1);
        r.element = KWZCftMake<KWZNIB3DElement>(-1, KWZNodeList{r.point1, r.node, r.point2},
                                                KWZEdgeList{r.edge1, r.edge2, closing});
        return;
    }
    if (!r.element || !r.node)
        return;
    const auto it = nodeEdges.find(r.node);
    if (it == nodeEdges.end())
        return;
    bool bFirst = true;
    for (const KWZEdgePtr& G : it->second) {
        if (!r.element->HasEdge(*G))
            continue;
        if (bFirst) {
            r.point1 = G->GetOtherNode(r.node);
            bFirst = false;
        } else {
            r.point2 = G->GetOtherNode(r.node);
        }
    }
}

void KWZRuvVolMesh::Merge3Nodes(const KWZNodePtr& n, MergeRecord& r1, MergeRecord& r2, MergeRecord& r3,
                                KWZRuvVolProgressReporter* reporter, double tol)
{
    // Without a side copy there is nothing to place: no merged node.
    if (!r1.node || !r2.node || !r3.node) {
        RaiseCase(21, reporter);
        return;
    }
    if (PointsCoincide(r1.node->Position(), r2.node->Position(), tol) &&
        PointsCoincide(r2.node->Position(), r3.node->Position(), tol)) {
        const KWZNodePtr merged = KWZMakeNode(r1.node->Position());
        r1.mergedNode = merged;
        r2.mergedNode = merged;
        r3.mergedNode = merged;
        return;
    }

    MakeCornerElement(r1);
    MakeCornerElement(r2);
    MakeCornerElement(r3);
    std::vector<const MergeRecord*> with;
    std::vector<const MergeRecord*> without;
    for (const MergeRecord* r : {&r1, &r2, &r3})
        (r->element ? with : without).push_back(r);

    const double T = thickness;
    KWZNodePtr X;
    if (with.size() == 3) {
        // The common point of the three corner planes, else the centroid.
        X = r1.element->IntersectThreePlanes(r1.node, *r2.element, r2.node, *r3.element, r3.node, tol);
        if (!X) {
            const KWZVec3 sum = KWZVecAdd(KWZVecAdd(r1.node->Position(), r2.node->Position()), r3.node->Position());
            X = KWZMakeNode(KWZVecDiv(sum, 3.0));
        }
    } else if (with.size() == 2) {
        const MergeRecord& V = *without[0];
        if (V.edge1) {
            const KWZNodePtr Y0 = mnIntersectRecordPlane(V.edge1, V.node, *with[0], n, T, tol, false);
            const KWZNodePtr Y1 = mnIntersectRecordPlane(V.edge1, V.node, *with[1], n, T, tol, false);
            if (Y0 && Y1)
                X = KWZMakeNode(mnMiddle(Y0->Position(), Y1->Position()));
            else
                RaiseCase(18, reporter);
        }
    } else if (with.size() == 1) {
        const MergeRecord& W0 = *with[0];
        const MergeRecord& V0 = *without[0];
        const MergeRecord& V1 = *without[1];
        if (V0.edge1 && V1.edge1) {
            const KWZNodePtr Y0 = mnIntersectRecordPlane(V0.edge1, V0.node, W0, n, T, tol, false);
            const KWZNodePtr Y1 = mnIntersectRecordPlane(V1.edge1, V1.node, W0, n, T, tol, false);
            if (Y0 && Y1)
                X = KWZMakeNode(mnMiddle(Y0->Position(), Y1->Position()));
            else
                RaiseCase(19, reporter);
        }
    } else {
        const MergeRecord& V0 = *without[0];
        const MergeRecord& V1 = *without[1];
        const MergeRecord& V2 = *without[2];
        if (V0.edge1 && V1.edge1 && V2.edge1) {
            const KWZNodePtr Z0 = V0.edge1->ClosestPointMidpoint(*V1.edge1, tol);
            const KWZNodePtr Z1 = V1.edge1->ClosestPointMidpoint(*V2.edge1, tol);
            if (Z0 && Z1)
                X = KWZMakeNode(mnMiddle(Z0->Position(), Z1->Position()));
            else
                RaiseCase(20, reporter);
        }
    }

    if (X) {
        r1.mergedNode = X;
        r2.mergedNode = X;
        r3.mergedNode = X;
    } else {
        RaiseCase(21, reporter);
    }
}
