// Face classes read from the corner angles of the loops' point clusters: a
// box around a circular or convex polygonal hole, and a rectilinear face.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "mutAngles.h"
#include "mutPolygonOrientation.h"
#include "qorFaceEntityLists.h"
#include "qorDebugWrappers.h"
#include "qorFaceLoopPointClusters.h"
#include "qor_error.h"

namespace {

// Smallest tolerance a caller can pass that still counts. Zero or a negative value falls back to
// the defaults below.
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
// Degrees a hole's angle may stray from 180 before it counts as a corner.
constexpr double kInnerTolerance = 15.0;
// Degrees around 90 and around 180 for the outer loop, so right angles span 65 to 115 and straight
// ones 155 to 205.
constexpr double kOuterTolerance = 25.0;
// With an edge control whose flag byte is set.
constexpr double kInnerToleranceControlled = 17.0;
constexpr double kOuterToleranceControlled = 27.0;

// Corner angles (0 to 360, counter-clockwise) at the loop's cluster points
// that stand on a loop vertex.  Empty without cluster points.
std::vector<double> vertexAngles(IMeshLoop* loop)
{
    std::vector<double> angles;
    const int n = loop->queryNumClusterPoints();
    if (n <= 0)
        return angles;
    const size_t m = static_cast<size_t>(n);
    std::vector<int> ids(m), marks(m), edgeIds(m);
    std::vector<double> uv(2 * m), xyz(3 * m), u(m), v(m);
    loop->getClusterPoints(ids.data(), marks.data(), edgeIds.data(), uv.data(), xyz.data());
    for (size_t i = 0; i < m; ++i) {
        u[i] = uv[2 * i];
        v[i] = uv[2 * i + 1];
    }
    // Holes are turned counter-clockwise too, so a square hole reads 90 at its corners, not 270.
    // The marks are passed along so that they stay matched to the points; ids and edgeIds are not,
    // so don't index them by point after this.
    mutOrientPolygonCCW(n, marks.data(), u.data(), v.data(), nullptr);
    for (size_t i = 0; i < m; ++i) {
        // Unmarked points give no angle but still serve as neighbours, so an angle is measured to
        // the adjacent cluster points, not to the next vertex.
        if (marks[i] <= 0)
            continue;
        // Adding m first keeps the unsigned index from wrapping: with m = 8, point 0 gets
        // neighbour 7.
        const size_t before = (i + m - 1) % m;
        const size_t after = (i + 1) % m;
        const double p[2] = {u[before], v[before]};
        const double c[2] = {u[i], v[i]};
        const double q[2] = {u[after], v[after]};
        double bisector[2] = {0.0, 0.0};
        angles.push_back(mutAngleAndBisector2D(p, c, q, bisector));
    }
    return angles;
}

// Builds the face's loop point clusters at a tenth of its element size
// when it has none, and clears them again on leaving.
class TemporaryClusters {
public:
    explicit TemporaryClusters(IMeshFace* face) : m_pzFace(face)
    {
        // Clusters that already exist belong to someone else, so they are used as they are and not
        // cleared.
        if (countFaceLoopPointClusterNodes(face) != 0)
            return;
        double size = 0.0;
        face->queryElementSize(&size);
        m_bBuilt = true;
        buildFaceLoopPointClusters(face, size / 10.0);
    }
    ~TemporaryClusters()
    {
        if (!m_bBuilt)
            return;
        try {
            clearFaceLoopPointClusters(m_pzFace);
        } catch (...) {
            // Clearing never masks the answer.
        }
    }
    // A copy would clear the same clusters a second time.
    TemporaryClusters(const TemporaryClusters&) = delete;
    TemporaryClusters& operator=(const TemporaryClusters&) = delete;

private:
    IMeshFace* m_pzFace;
    bool m_bBuilt = false;
};

}  // namespace

// Kind 9 is a hole without corners, 11 a convex hole with corners. Once the stored kind has been
// read, a test that returns false leaves that value in *kind, so go by the return value.
bool CUtilMeshFace::classifyBoxWithHole(IMeshFace* face, int* kind, const double tolerances[2])
{
    if (kind != nullptr)
        *kind = 0;
    try {
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        if (loops.size() != 2)
            return false;
        int result = face->queryBoxWithHoleKind();
        if (kind != nullptr)
            *kind = result;
        // A stored 9 or 11 is final here: the geometry is not read again and the tolerances have
        // no effect.
        if (result == 9 || result == 11)
            return true;

        TemporaryClusters clusters(face);
        IMeshLoop* outer = nullptr;
        IMeshLoop* inner = nullptr;
        for (IMeshLoop* loop : loops) {
            // Whatever is not the first outer loop lands in inner, even a null entry, hence the
            // null checks below.
            if (outer == nullptr && loop != nullptr && loop->isOuterLoop())
                outer = loop;
            else
                inner = loop;
        }
        if (outer != nullptr && inner != nullptr && inner->queryNumClusterPoints() > 0) {
            const double innerTolerance =
                tolerances != nullptr && tolerances[0] > kEps52 ? tolerances[0] : kInnerTolerance;
            int corners = 0;
            int reflex = 0;
            for (double angle : vertexAngles(inner)) {
                // A hole sampled as a regular 36-gon reads 170 at each vertex, 10 off straight,
                // and so has no corners at the default 15.
                if (std::fabs(angle - 180.0) > innerTolerance)
                    ++corners;
                if (angle > 180.0)
                    ++reflex;
            }
            // Angles slightly over 180 are tolerated on a smooth hole, but beside a real corner
            // even 181 makes the hole non-convex.
            if (corners > 0 && reflex > 0)
                return false;

            const double outerTolerance =
                tolerances != nullptr && tolerances[1] > kEps52 ? tolerances[1] : kOuterTolerance;
            int right = 0;
            int all = 0;
            for (double angle : vertexAngles(outer)) {
                if (angle >= 90.0 - outerTolerance && angle <= 90.0 + outerTolerance) {
                    ++right;
                    ++all;
                } else if (std::fabs(angle - 180.0) > outerTolerance) {
                    ++all;
                }
            }
            // An L-shape passes with five right angles and one of 270 (right 5, all 6). A
            // rectangle with one corner cut off has three right angles and two of 135, and fails.
            if (right < 4 || right > 6 || all > 6)
                return false;
            result = corners == 0 ? 9 : 11;
        }
        if (kind != nullptr)
            *kind = result;
        return result == 9 || result == 11;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        if (kind != nullptr)
            *kind = 0;
        return false;
    }
}

void CUtilMeshFace::storeBoxWithHoleKind(IMeshFace* face)
{
    const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
    if (loops.size() != 2)
        return;
    double tolerances[2] = {kInnerTolerance, kOuterTolerance};
    for (IMeshLoop* loop : loops) {
        QOR_TzEdgeControlRecord record{};
        // The first loop that yields a record decides, even when its flag byte is zero.
        if (loop != nullptr && loop->queryEdgeControlRecord(&record)) {
            if (record.byFirstFlag != 0) {
                tolerances[0] = kInnerToleranceControlled;
                tolerances[1] = kOuterToleranceControlled;
            }
            break;
        }
    }
    int kind = 0;
    classifyBoxWithHole(face, &kind, tolerances);
    // Zero means no class was found, and the face then keeps the kind it has.
    if (kind != 0)
        face->setBoxWithHoleKind(kind);
}

// Returns 5 for a rectilinear loop, otherwise 0. Index 0 means the first outer loop wherever it
// stands in the list; other values are list positions, and one out of range gives 0.
int CUtilMeshFace::classifyFaceShape(IMeshFace* face, int loopIndex, double angleTolerance, double straightTolerance,
                                     double minRightPercent)
{
    try {
        qorDebugUpdateDisplay();
        int group = 0;
        face->queryMultiblockState(&group);
        TemporaryClusters clusters(face);

        IMeshLoop* chosen = nullptr;
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        for (size_t i = 0; i < loops.size() && chosen == nullptr; ++i) {
            IMeshLoop* loop = loops[i];
            if (loop == nullptr)
                continue;
            if (loopIndex == 0 ? loop->isOuterLoop() : static_cast<int>(i) == loopIndex)
                chosen = loop;
        }
        if (chosen == nullptr)
            return 0;

        if (angleTolerance <= 0.0)
            angleTolerance = 15.0;
        if (straightTolerance < 0.0)
            straightTolerance = 0.0;
        // Only an exact zero selects the default share.
        if (minRightPercent == 0.0)
            minRightPercent = 67.0;

        const double a = angleTolerance;
        int right = 0;
        int corners = 0;
        for (double angle : vertexAngles(chosen)) {
            // Both bounds are strict, and 270 counts as right so that notches stay rectilinear.
            if ((angle > 90.0 - a && angle < 90.0 + a) || (angle > 270.0 - a && angle < 270.0 + a)) {
                ++right;
                ++corners;
            } else if (!(straightTolerance > 0.0 && angle > 180.0 - straightTolerance &&
                         angle < 180.0 + straightTolerance)) {
                ++corners;
            }
        }
        // Also keeps the division below from having a zero divisor.
        if (corners == 0)
            return 0;
        // A rectangle with two extra vertices at 180 scores 4 of 6, or 66.7, and misses 67 when
        // straightTolerance is 0; with 10 those vertices drop out and it scores 100. For group 1
        // and up, exactly four right angles are required, so a six-cornered L gives 0.
        if (100.0 * right / corners >= minRightPercent)
            return group >= 1 && right != 4 ? 0 : 5;
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}
