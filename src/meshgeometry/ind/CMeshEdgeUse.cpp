// Edge uses of a loop and their polylines in the face's parameter plane.
#include "CMeshEdgeUse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "IEdge.h"
#include "IMeshEdge.h"

namespace {

// Below this a squared length or a total length counts as zero.
constexpr double kTiny = 0x1p-126;

}  // namespace

// ---------------------------------------------------------------------------
// CMeshEdgeUse2DCurve

CMeshEdgeUse2DCurve::~CMeshEdgeUse2DCurve()
{
    // Adopted points are released here too, so an array handed over to setPoints must come from
    // new[] and must not be freed by the caller.
    delete[] m_pPoints;
    delete[] m_pArcLengths;
}

// With adopt the curve takes over the array, otherwise it copies the values. A count of zero or
// less returns -1 and changes nothing, so the caller still owns the array then.
int CMeshEdgeUse2DCurve::setPoints(int n, double (*points)[2], bool adopt)
{
    if (n <= 0)
        return -1;
    // A curve is set once: refuse before anything changes, so that the
    // caller keeps its array and the curve stays consistent.
    if (m_pArcLengths != nullptr)
        throw -2;
    if (adopt) {
        if (m_pPoints != points)
            delete[] m_pPoints;
        m_pPoints = points;
    } else {
        if (m_pPoints != nullptr)
            throw -2;
        m_pPoints = new double[static_cast<size_t>(n)][2];
        std::copy(&points[0][0], &points[0][0] + 2 * static_cast<size_t>(n), &m_pPoints[0][0]);
    }
    m_iNumPoints = n;
    m_pArcLengths = new double[static_cast<size_t>(n)];
    m_pArcLengths[0] = 0.0;
    // Running sums of the segment lengths: the points (0,0), (3,4), (3,10) give 0, 5, 11. The
    // values never decrease, which the bisection in pointAtArcLength relies on.
    for (int i = 1; i < n; ++i)
        m_pArcLengths[i] = m_pArcLengths[i - 1] +
                           std::hypot(m_pPoints[i][0] - m_pPoints[i - 1][0], m_pPoints[i][1] - m_pPoints[i - 1][1]);
    const double total = m_pArcLengths[n - 1];
    // A curve whose points all coincide gets 0 here, which avoids a division by zero.
    m_dInvLength = total >= kTiny ? 1.0 / total : 0.0;
    return 0;
}

double CMeshEdgeUse2DCurve::queryTotalLength() const
{
    return m_pArcLengths != nullptr && m_iNumPoints > 0 ? m_pArcLengths[m_iNumPoints - 1] : 0.0;
}

// The point is clamped to the ends of the curve, but the return value differs: before the start it
// is -1, past the end it is 0. out is filled in every case, with zeros for a curve without points.
int CMeshEdgeUse2DCurve::pointAtArcLength(double s, double out[2]) const
{
    if (m_pPoints == nullptr || m_iNumPoints <= 0) {
        out[0] = out[1] = 0.0;
        return -1;
    }
    if (m_pArcLengths == nullptr || s < m_pArcLengths[0]) {
        out[0] = m_pPoints[0][0];
        out[1] = m_pPoints[0][1];
        return -1;
    }
    const int last = m_iNumPoints - 1;
    // A single point has no segment to search, so it is returned directly.
    if (s > m_pArcLengths[last] || last == 0) {
        out[0] = m_pPoints[last][0];
        out[1] = m_pPoints[last][1];
        return 0;
    }
    // Segment [lo, lo + 1] with arc(lo) < s <= arc(lo + 1); s at the start
    // falls in the first segment.
    int lo = 0;
    int hi = last;
    // With arc lengths 0, 5, 11 and s = 8, mid is 1 and 5 < 8 moves lo to 1. The fraction is then
    // (8 - 5) / 6 = 0.5, and between (3,4) and (3,10) the result is (3,7).
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (m_pArcLengths[mid] < s)
            lo = mid;
        else
            hi = mid;
    }
    const double length = m_pArcLengths[lo + 1] - m_pArcLengths[lo];
    // Repeated points at the start give a segment of length zero when s is 0; its first point is
    // returned instead of dividing by zero.
    if (length < kTiny) {
        out[0] = m_pPoints[lo][0];
        out[1] = m_pPoints[lo][1];
        return 0;
    }
    const double f = (s - m_pArcLengths[lo]) / length;
    out[0] = m_pPoints[lo][0] + f * (m_pPoints[lo + 1][0] - m_pPoints[lo][0]);
    out[1] = m_pPoints[lo][1] + f * (m_pPoints[lo + 1][1] - m_pPoints[lo][1]);
    return 0;
}

// t is a fraction of the total length, not of the point count. The inner return value is ignored
// on purpose of clamping: a t below 0 gives the first point and one above 1 the last, both with
// return 0.
int CMeshEdgeUse2DCurve::pointAtParameter(double t, double out[2]) const
{
    if (m_pPoints == nullptr || m_iNumPoints <= 0) {
        out[0] = out[1] = 0.0;
        return -1;
    }
    pointAtArcLength(t * queryTotalLength(), out);
    return 0;
}

// Gives a unit vector in the order of the stored points, over the first s of the curve with
// fromStart and over the last s without it. An s of at least the total length uses the chord
// between the end points. If the two points coincide, as for the whole of a closed curve, out
// stays zero and -1 is returned.
int CMeshEdgeUse2DCurve::chordDirection(double out[2], double s, bool fromStart) const
{
    out[0] = out[1] = 0.0;
    if (m_pPoints == nullptr || m_iNumPoints <= 0)
        return -1;
    const double total = queryTotalLength();
    double from[2] = {m_pPoints[0][0], m_pPoints[0][1]};
    double to[2] = {m_pPoints[m_iNumPoints - 1][0], m_pPoints[m_iNumPoints - 1][1]};
    if (s < total) {
        if (fromStart)
            pointAtArcLength(s, to);
        else
            pointAtArcLength(total - s, from);
    }
    const double dx = to[0] - from[0];
    const double dy = to[1] - from[1];
    const double squared = dx * dx + dy * dy;
    if (squared < kTiny)
        return -1;
    const double length = std::sqrt(squared);
    out[0] = dx / length;
    out[1] = dy / length;
    return 0;
}

// ---------------------------------------------------------------------------
// CMeshEdgeUse

CMeshEdgeUse::~CMeshEdgeUse()
{
    // A curve shared with the twin goes with whichever twin is left last.
    if (m_pTwin == nullptr || m_pTwin->m_p2DCurve != m_p2DCurve)
        delete m_p2DCurve;
    // Clearing the twin's pointer keeps it from dangling, and also makes the twin delete a shared
    // curve in its own destructor. It must follow the comparison above, which still needs the
    // twin.
    if (m_pTwin != nullptr && m_pTwin->m_pTwin == this)
        m_pTwin->m_pTwin = nullptr;
}

// The curve and twin pointers are reset without freeing anything, so this is meant for a use that
// holds no curve. Assigning the flags afresh also drops a cached length; the links to the
// neighbours are not touched.
int CMeshEdgeUse::init(CMeshEdgeUseLoopData* loopData, IMeshEdge* edge, int sense)
{
    m_pEdge = edge;
    m_pLoopData = loopData;
    m_iFlags = sense == -1 ? kReversed : 0;
    m_p2DCurve = nullptr;
    m_pTwin = nullptr;
    m_iKey = edge != nullptr ? edge->queryDisplayId() : 0;
    IEdge* geometry = edge != nullptr ? edge->queryGeomEdge() : nullptr;
    if (geometry != nullptr && geometry->hasCopyEdge())
        m_iFlags |= kLinkedGeometry;
    return 0;
}

// Only this pair is linked; former neighbours keep their pointers. Linking the last use to the
// first closes the loop.
int CMeshEdgeUse::linkNext(CMeshEdgeUse* next)
{
    m_pNext = next;
    if (next != nullptr)
        next->m_pPrev = this;
    return 0;
}

// Sorting by key brings uses of the same edge side by side: keys 7, 3, 7, 5 become 3, 5, 7, 7 and
// the last two are made twins. The walk stops at a null link or back at this use. Pairing has to
// precede build2DCurve, which shares a curve only with a twin it already knows.
int CMeshEdgeUse::pairTwins()
{
    std::vector<CMeshEdgeUse*> uses;
    CMeshEdgeUse* use = this;
    do {
        uses.push_back(use);
        use = use->m_pNext;
    } while (use != nullptr && use != this);
    std::stable_sort(uses.begin(), uses.end(),
                     [](const CMeshEdgeUse* a, const CMeshEdgeUse* b) { return a->m_iKey < b->m_iKey; });
    // With four uses of one key, each new pairing releases the one before, so only the last two
    // end up as twins.
    for (size_t i = 1; i < uses.size(); ++i) {
        if (uses[i - 1]->m_iKey == uses[i]->m_iKey) {
            // A third use of a key takes the second from the first: twins
            // point at each other, so the first is left without one.
            CMeshEdgeUse* former = uses[i - 1]->m_pTwin;
            if (former != nullptr && former->m_pTwin == uses[i - 1])
                former->m_pTwin = nullptr;
            uses[i - 1]->m_pTwin = uses[i];
            uses[i]->m_pTwin = uses[i - 1];
        }
    }
    return 0;
}

// Both twins get the flag, so either can be asked. It must be set before build2DCurve, which reads
// it when deciding whether the twins share a curve.
int CMeshEdgeUse::markSeparateTwinCurves()
{
    if (m_pTwin != nullptr && (m_iFlags & kSeparateTwinCurves) == 0 && m_pEdge != nullptr &&
        m_pEdge->isNodeCopySlave()) {
        m_iFlags |= kSeparateTwinCurves;
        m_pTwin->m_iFlags |= kSeparateTwinCurves;
    }
    return 0;
}

// Only this use is changed; the twin keeps its flag until it is cleared there as well.
int CMeshEdgeUse::clearSeparateTwinCurves()
{
    m_iFlags &= ~kSeparateTwinCurves;
    return 0;
}

bool CMeshEdgeUse::isTwinNext() const
{
    return m_pTwin != nullptr && m_pTwin == m_pNext && (m_iFlags & kSeparateTwinCurves) == 0;
}

// The return value tells whether the length was computed now (1) or was already cached (0); the
// length itself is in m_dLength. The twin receives it too, and a use without an edge caches 0.
int CMeshEdgeUse::queryLength()
{
    if ((m_iFlags & kLengthCached) != 0)
        return 0;
    double length = 0.0;
    if (m_pEdge != nullptr) {
        IEdge* geometry = m_pEdge->queryGeomEdge();
        length = geometry != nullptr ? geometry->queryLength() : m_pEdge->queryLength();
    }
    m_dLength = length;
    m_iFlags |= kLengthCached;
    if (m_pTwin != nullptr) {
        m_pTwin->m_dLength = length;
        m_pTwin->m_iFlags |= kLengthCached;
    }
    return 1;
}

// Linked geometry takes precedence over having a twin, so the two flags are never both true.
void CMeshEdgeUse::faceQueryFlags(bool* first, bool* second) const
{
    if ((m_iFlags & kLinkedGeometry) != 0) {
        *first = true;
        *second = false;
    } else {
        *first = false;
        *second = m_pTwin != nullptr;
    }
}

// The curve is attached before its points are fetched. Without geometry, a face or facet points it
// therefore stays empty, and later calls return at once without trying again.
int CMeshEdgeUse::build2DCurve()
{
    if (m_p2DCurve != nullptr)
        return 0;
    m_p2DCurve = new CMeshEdgeUse2DCurve();
    // Sharing the still empty curve is enough, since both twins point to the same object and see
    // the points once they are set.
    if ((m_iFlags & kSeparateTwinCurves) == 0 && m_pTwin != nullptr && m_pTwin->m_p2DCurve == nullptr)
        m_pTwin->m_p2DCurve = m_p2DCurve;
    IEdge* geometry = m_pEdge != nullptr ? m_pEdge->queryGeomEdge() : nullptr;
    IMeshFace* face = m_pLoopData != nullptr ? m_pLoopData->queryUseFace() : nullptr;
    if (geometry == nullptr || face == nullptr)
        return 0;
    const int n = geometry->queryNumFacetPoints();
    if (n <= 0)
        return 0;
    bool first = false;
    bool second = false;
    faceQueryFlags(&first, &second);
    auto* points = new double[static_cast<size_t>(n)][2]();
    try {
        geometry->queryFacetPointsOnFace(face, &points[0][0], first, second, nullptr);
    } catch (...) {
        delete[] points;
        throw;
    }
    // Ownership of the array passes to the curve here, so it is not freed in this method after a
    // successful query.
    m_p2DCurve->setPoints(n, points, true);
    return 0;
}

// Returns 0 even when the edge has no geometry; xyz is then left untouched, so the caller should
// give it a value beforehand.
int CMeshEdgeUse::evaluateAt(double t, double xyz[3])
{
    IEdge* geometry = m_pEdge != nullptr ? m_pEdge->queryGeomEdge() : nullptr;
    if (geometry == nullptr)
        return 0;
    // The facet tangents, when the edge has them, give the cubic between
    // facet points; without them the point lies on the chord.
    double* tangents = nullptr;
    if (geometry->queryFacetTangents(&tangents) != 0)
        tangents = nullptr;
    bool first = false;
    bool second = false;
    faceQueryFlags(&first, &second);
    geometry->queryInterpolatedPoint(t, tangents, xyz, 0.99995, nullptr, first, second);
    return 0;
}

// The angle turns from p to q, positive counter-clockwise: from (1,0) to (0,1) it is pi/2, to
// (0,-1) it is -pi/2. If either vector is practically zero the result is -10, which lies outside
// the range -pi to pi and so marks an undefined angle.
double CMeshEdgeUse::signedAngle(const double p[2], const double q[2])
{
    const double pp = p[0] * p[0] + p[1] * p[1];
    const double qq = q[0] * q[0] + q[1] * q[1];
    if (pp * qq < kTiny)
        return -10.0;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos would give NaN;
    // hence the clamp.
    const double c = std::clamp((p[0] * q[0] + p[1] * q[1]) / std::sqrt(pp * qq), -1.0, 1.0);
    const double angle = std::acos(c);
    return p[0] * q[1] - p[1] * q[0] < 0.0 ? -angle : angle;
}

// a and b are lengths along the two curves. A reversed use runs against its stored points, so it
// ends at their start: the chord is taken there and negated. A missing curve leaves a zero vector,
// which signedAngle answers with -10.
double CMeshEdgeUse::queryAngleToNext(double a, double b) const
{
    double in[2] = {0.0, 0.0};
    double out[2] = {0.0, 0.0};
    const bool reversed = (m_iFlags & kReversed) != 0;
    if (m_p2DCurve != nullptr && m_p2DCurve->chordDirection(in, a, reversed) == 0 && reversed) {
        in[0] = -in[0];
        in[1] = -in[1];
    }
    if (m_pNext != nullptr && m_pNext->m_p2DCurve != nullptr) {
        const bool nextReversed = (m_pNext->m_iFlags & kReversed) != 0;
        if (m_pNext->m_p2DCurve->chordDirection(out, b, !nextReversed) == 0 && nextReversed) {
            out[0] = -out[0];
            out[1] = -out[1];
        }
    }
    return signedAngle(in, out);
}

// Here a and b are fractions of the curve lengths. A twin that follows directly doubles back on
// the same curve, and the exactly opposite legs would give +pi from signedAngle, so -pi is
// returned explicitly.
double CMeshEdgeUse::queryAngleToNextAt(double a, double b) const
{
    if (isTwinNext())
        return -std::numbers::pi;
    if (m_p2DCurve == nullptr || m_pNext == nullptr || m_pNext->m_p2DCurve == nullptr)
        return -10.0;
    const bool reversed = (m_iFlags & kReversed) != 0;
    const bool nextReversed = (m_pNext->m_iFlags & kReversed) != 0;
    double pa[2], e[2], pb[2];
    // With a = 0.1 a forward use is sampled at 0.9 and a reversed one at 0.1, in both cases just
    // before the corner.
    m_p2DCurve->pointAtParameter(reversed ? a : 1.0 - a, pa);
    m_p2DCurve->pointAtParameter(reversed ? 0.0 : 1.0, e);
    m_pNext->m_p2DCurve->pointAtParameter(nextReversed ? 1.0 - b : b, pb);
    const double in[2] = {e[0] - pa[0], e[1] - pa[1]};
    // Both legs are measured from the corner on this curve; the next curve's own start point is
    // not consulted.
    const double out[2] = {pb[0] - e[0], pb[1] - e[1]};
    return signedAngle(in, out);
}
