// Edges of the acoustic mesh kit.
#include "KWZNIB3DEdge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

// Stores the two nodes in address order, so edges built as (a, b) and (b, a) hold the same pair.
// KWZEdgeLess relies on this when it compares first with first and second with second. std::less
// is used because a plain < on unrelated pointers has no guaranteed order.
KWZNIB3DEdge::KWZNIB3DEdge(const KWZNodePtr& a, const KWZNodePtr& b) : m_first(a), m_second(b)
{
    if (std::less<KWZNIB3DNode*>()(m_second.get(), m_first.get()))
        m_first.swap(m_second);
}

KWZNIB3DEdge::~KWZNIB3DEdge()
{
    // Drops the second handle before the first; a node whose last handle goes here is deleted at
    // once.
    m_second.reset();
    m_first.reset();
}

// Compares by node identity, not position. A node that is not on the edge gets the first node
// back, so the caller must pass one of the two ends.
KWZNodePtr KWZNIB3DEdge::GetOtherNode(const KWZNodePtr& node) const { return node == m_first ? m_second : m_first; }

double KWZNIB3DEdge::Length() const { return KWZVecDistance(m_second->Position(), m_first->Position()); }

bool KWZNIB3DEdge::IsParallel(const KWZNIB3DEdge& e, double tol) const
{
    const KWZVec3 d = KWZVecSub(m_second->Position(), m_first->Position());
    const KWZVec3 f = KWZVecSub(e.m_second->Position(), e.m_first->Position());
    const double de = KWZVecDot(d, f);
    // This is the squared length of the cross product of the two directions, so tol is measured
    // against a squared area and long edges are judged more strictly than short ones. Directions
    // (1, 0, 0) and (1, 0.1, 0) give 1 * 1.01 - 1 = 0.01.
    return KWZVecDot(d, d) * KWZVecDot(f, f) - de * de < tol;
}

bool KWZNIB3DEdge::IsCollinear(const KWZNIB3DEdge& e, double tol) const
{
    const KWZVec3 p0 = m_first->Position();
    const KWZVec3 d = KWZVecSub(m_second->Position(), p0);
    for (const KWZNodePtr* q : {&e.m_first, &e.m_second}) {
        const KWZVec3 cross = KWZVecCross(d, KWZVecSub((*q)->Position(), p0));
        // Each component is an area, the edge length times the distance from its line, so the test
        // tightens as this edge grows. Written as a negation so that a NaN counts as not
        // collinear.
        if (!(std::fabs(cross[0]) < tol && std::fabs(cross[1]) < tol && std::fabs(cross[2]) < tol))
            return false;
    }
    return true;
}

// Finds the closest points p0 + s * u and q0 + t * v with s and t held in 0 to 1, then returns a
// new node halfway between them. Both parameters are kept as numerator and denominator until the
// end, so clamping needs no division. Example: (0,0,0)-(2,0,0) and (1,1,1)-(1,-1,1) give det = 16,
// sN = tN = 8, s = t = 0.5 and the midpoint (1, 0, 0.5).
KWZNodePtr KWZNIB3DEdge::ClosestPointMidpoint(const KWZNIB3DEdge& e, double tol) const
{
    const KWZVec3 p0 = m_first->Position();
    const KWZVec3 q0 = e.m_first->Position();
    const KWZVec3 u = KWZVecSub(m_second->Position(), p0);
    const KWZVec3 v = KWZVecSub(e.m_second->Position(), q0);
    const KWZVec3 w = KWZVecSub(p0, q0);
    const double a = KWZVecDot(u, u);
    const double b = KWZVecDot(u, v);
    const double c = KWZVecDot(v, v);
    const double d = KWZVecDot(u, w);
    const double f = KWZVecDot(v, w);
    const double det = a * c - b * b;
    double sN, sD, tN, tD;
    if (det < tol) {
        // Near-parallel: fix the first segment's start.
        sN = 0.0;
        sD = 1.0;
        tN = f;
        tD = c;
    } else {
        sD = tD = det;
        sN = b * f - c * d;
        tN = a * f - b * d;
        // When s leaves its range it is fixed at that end, and t is recomputed as the projection
        // of that end onto the second segment: f / c for the start, (f + b) / c for the far end.
        if (sN < 0.0) {
            sN = 0.0;
            tN = f;
            tD = c;
        } else if (sN > sD) {
            sN = sD;
            tN = f + b;
            tD = c;
        }
    }
    // The same in the other direction: t is fixed at an end, and s becomes that end's projection
    // onto the first segment, -d / a or (b - d) / a, clamped again.
    if (tN < 0.0) {
        tN = 0.0;
        if (-d < 0.0) {
            sN = 0.0;
        } else if (-d > a) {
            sN = sD;
        } else {
            sN = -d;
            sD = a;
        }
    } else if (tN > tD) {
        tN = tD;
        const double g = -d + b;
        if (g < 0.0) {
            sN = 0.0;
        } else if (g > a) {
            sN = sD;
        } else {
            sN = g;
            sD = a;
        }
    }
    // With a positive tol, a zero numerator never reaches the division, which matters when the
    // second segment has no length and tN and tD are both 0.
    const double s = std::fabs(sN) < tol ? 0.0 : sN / sD;
    const double t = std::fabs(tN) < tol ? 0.0 : tN / tD;
    const KWZVec3 onFirst = KWZVecAdd(p0, KWZVecMul(u, s));
    const KWZVec3 onSecond = KWZVecAdd(q0, KWZVecMul(v, t));
    return KWZMakeNode(KWZVecMul(KWZVecAdd(onFirst, onSecond), 0.5));
}

KWZNodePtr KWZNIB3DEdge::IntersectPlane(const KWZVec3& a, const KWZVec3& b, const KWZVec3& c1, const KWZVec3& c2,
                                        const KWZVec3& r, double dist, double tol, bool checkDistances,
                                        bool allThree) const
{
    const KWZVec3 midpoint = KWZVecMul(KWZVecAdd(a, b), 0.5);
    // Normal of the plane through b, c1 and c2; it is not scaled to unit length, so i below grows
    // with the size of that triangle as well as with the edge.
    const KWZVec3 n = KWZVecCross(KWZVecSub(c1, b), KWZVecSub(c2, b));
    const KWZVec3 p0 = m_first->Position();
    const KWZVec3 d = KWZVecSub(m_second->Position(), p0);
    const double i = KWZVecDot(d, n);
    // An edge nearly parallel to the plane, a flat triangle or a NaN ends here with the midpoint
    // of a and b instead of a division by a tiny i.
    if (!(std::fabs(i) > 100000.0 * tol))
        return KWZMakeNode(midpoint);
    // Meets the infinite line of the edge, so x may lie beyond either end node.
    KWZVec3 x = KWZVecAdd(p0, KWZVecMul(d, KWZVecDot(KWZVecSub(b, p0), n) / i));
    if (checkDistances) {
        if (allThree) {
            const double limit = 1.5 * dist;
            // Here x is rejected only if it is far from r, a and b alike. With dist = 2 the limit
            // is 3: a point 4 from r but 2.5 from a is kept, while the branch below would replace
            // it.
            if (KWZVecDistance(r, x) > limit && KWZVecDistance(a, x) > limit && KWZVecDistance(b, x) > limit)
                x = midpoint;
        } else if (KWZVecDistance(r, x) > dist) {
            x = midpoint;
        }
    }
    return KWZMakeNode(x);
}

// Orders by node addresses, so the order of edges in a sorted container can differ from run to
// run.
bool KWZEdgeLess::operator()(const KWZEdgePtr& a, const KWZEdgePtr& b) const
{
    const std::less<KWZNIB3DNode*> lower;
    KWZNIB3DNode* const a0 = a->First().get();
    KWZNIB3DNode* const b0 = b->First().get();
    if (a0 != b0)
        return lower(a0, b0);
    return lower(a->Second().get(), b->Second().get());
}

std::size_t KWZEdgeHash::operator()(const KWZEdgePtr& e) const
{
    // The pair of serials, smaller first, mixed: a plain XOR of the two
    // serials sends every edge between serials 2k and 2k + 1 to one bucket,
    // which made the edge tables of large shells quadratic.
    const uint32_t first = static_cast<uint32_t>(e->First()->serial);
    const uint32_t second = static_cast<uint32_t>(e->Second()->serial);
    // Serials 7 and 3 pack to 3 in the high half and 7 in the low half, whichever node comes first
    // by address.
    uint64_t x = (uint64_t(std::min(first, second)) << 32) | std::max(first, second);
    // Each shift-and-XOR and each multiplication by an odd constant can be undone in 64 bits, so
    // different serial pairs keep different values of x.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return static_cast<std::size_t>(x);
}

// Goes through SameNodes instead of the handles' own ==, which would tell apart two edge objects
// on the same nodes.
bool KWZEdgeEqual::operator()(const KWZEdgePtr& a, const KWZEdgePtr& b) const { return a->SameNodes(*b); }
