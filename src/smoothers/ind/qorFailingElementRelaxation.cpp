// One failing element of skew/distortion smoothing: its corners step toward
// right (quadrilateral) or 60-degree (triangle) corners in up to five
// relaxed iterations; guards send back the corners whose move would spoil
// the mesh around them.
#include <cmath>
#include <new>
#include <vector>

#include "mutAngles.h"
#include "mutElementMeasures.h"
#include "mutSpatialProjections.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorShellMetrics.h"
#include "qorSkewDistortion.h"
#include "qor_error.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23
constexpr int kIterations = 5;
// Smallest cosine between a corner normal and its reference normal before a
// neighbouring element counts as tilted over.
constexpr double kNormalAgreement = 0.98;
constexpr int kMaxNodeElements = 20;

double distance3(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Corner angles (degrees, 0 to 360) at every corner of an element polygon of
// 3 or 4 points; 1 when they cannot be computed.  The scratch polygon is kept
// per thread so the guards allocate nothing once warm.
int elementCornerAngles(const double (*points)[3], int count, double* angles)
{
    thread_local std::vector<std::vector<double>> polygons[2] = {
        std::vector<std::vector<double>>(3, std::vector<double>(3)),
        std::vector<std::vector<double>>(4, std::vector<double>(3))};
    thread_local std::vector<double> out;
    static const std::vector<int> corners[2] = {{0, 1, 2}, {0, 1, 2, 3}};
    if (count != 3 && count != 4)
        return 1;
    std::vector<std::vector<double>>& polygon = polygons[count - 3];
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < 3; ++c)
            polygon[k][c] = points[k][c];
    if (mutPolygonCornerAngles(polygon, corners[count - 3], out) != 0 || static_cast<int>(out.size()) != count)
        return 1;
    for (int k = 0; k < count; ++k)
        angles[k] = out[k];
    return 0;
}

// The element measure of the run on positions of one element: skew angle or
// strict distortion for a quadrilateral, shape quality for a triangle.  A
// measure that cannot be computed leaves value as it is.
void measureQuad(const double (*p)[3], bool skewMode, double* value)
{
    double flat[12];
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            flat[3 * k + c] = p[k][c];
    if (skewMode)
        quadSkewAngle(5, flat, value);
    else
        mutQuadCornerQuality3D(value, flat, 1);
}

double triangleQuality(const double (*p)[3])
{
    double flat[9];
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            flat[3 * k + c] = p[k][c];
    double q = 0.0;
    mutTriangleShapeQuality3D(&q, flat);
    return q;
}

struct AngleLimits4 {
    double values[4] = {0.0, 0.0, 0.0, 0.0};  // min tri, max tri, min quad, max quad
    bool allOn = false;
};

AngleLimits4 readAngleLimits()
{
    AngleLimits4 limits;
    const bool minTri = qorOptionCache::getMinTriAngleThreshold(&limits.values[0]);
    const bool maxTri = qorOptionCache::getMaxTriAngleThreshold(&limits.values[1]);
    const bool minQuad = qorOptionCache::getMinQuadAngleThreshold(&limits.values[2]);
    const bool maxQuad = qorOptionCache::getMaxQuadAngleThreshold(&limits.values[3]);
    if (minTri)
        qorOptionCache::getSkewAngleLimit(limits.values[0]);
    limits.allOn = minTri && maxTri && minQuad && maxQuad;
    return limits;
}

nodesmooth* findNode(const SmoothNodeMap& nodes, int id)
{
    const auto it = nodes.find(id);
    if (it == nodes.end() || !it->second)
        throw QOR_GENERAL_FAILED;
    return it->second.get();
}

// Exhausted memory, the abort error and a call into an unbuilt part are no
// failure of the element: they go on to the caller.
void rethrowIfFatal()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (qor_TeGeneralErrorType code) {
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
    } catch (int code) {
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
}

}  // namespace

int relaxFailingElement(const ElementRecord& element, SmoothNodeMap& nodes, SmoothElementMap& elements,
                        double measure, double cap, double threshold, const ReferenceNormalTable& normals,
                        bool skewMode, bool trianglesExcluded)
{
    try {
        const int n = element.count;
        if (n != 3 && n != 4)
            return 1;

        double minLength = qorOptionCache::getTargetMELForQuadMeshing();
        if (minLength < kEps23)
            minLength = qorRunState::getFaceTargetSize();
        const AngleLimits4 limits = readAngleLimits();

        nodesmooth* corner[4] = {nullptr, nullptr, nullptr, nullptr};
        int kind[4] = {0, 0, 0, 0};
        double base[4][3] = {}, trial[4][3] = {};
        int marks[4] = {-1, -1, -1, -1};
        for (int k = 0; k < n; ++k) {
            // Every corner slot of a stored element names a node.
            if (element.nodes[k] == 0)
                throw QOR_GENERAL_FAILED;
            corner[k] = findNode(nodes, element.nodes[k]);
            corner[k]->clearHeld();
            corner[k]->getPosition(base[k]);
            kind[k] = corner[k]->getKind();
            if (kind[k] == SmoothNodeFixed)
                corner[k]->setHeld();
        }
        // Kinds 8 and 9 were frozen by a capped move earlier in the run.
        auto frozen = [&](int k) { return kind[k] == SmoothNodeFrozen || kind[k] == SmoothNodeFrozenAlt; };
        auto stays = [&](int k) { return corner[k]->isHeld() || frozen(k); };

        if (n == 4) {
            if (measure < kEps23)
                measureQuad(base, skewMode, &measure);
        } else {
            measure = triangleQuality(base);
        }
        if (measure >= threshold)
            return 1;

        bool meetsThreshold = false;
        for (int j = 0; j < kIterations && !meetsThreshold; ++j) {
            // Each corner steps from the polygon as it stands: in later
            // iterations the corners before it already hold their results.
            for (int k = 0; k < n; ++k) {
                if (j > 0)
                    for (int c = 0; c < 3; ++c)
                        base[k][c] = trial[k][c];
                if (stays(k)) {
                    for (int c = 0; c < 3; ++c)
                        trial[k][c] = base[k][c];
                } else if (mutRelocateElementCorner3D(trial[k], 0.0, &base[0][0], k, n, trianglesExcluded) != 0) {
                    throw QOR_GENERAL_FAILED;
                }
                marks[k] = -1;
            }

            bool shortSide = false;
            if (minLength > kEps23)
                for (int k = 0; k < n && !shortSide; ++k)
                    shortSide = distance3(trial[k], trial[(k + 1) % n]) <= minLength;
            if (shortSide) {
                // The element stays as it was: a quadrilateral writes nothing,
                // a triangle (always in its first iteration) its entry
                // positions.
                if (n == 4)
                    return 0;
                for (int k = 0; k < n; ++k)
                    if (!corner[k]->isHeld())
                        for (int c = 0; c < 3; ++c)
                            trial[k][c] = base[k][c];
                break;
            }

            const int r1 = markShortEdgeCorners(corner, trial, element, nodes, elements, marks, minLength);
            const int r2 = markFoldingCorners(trial, corner, element, nodes, elements, marks, normals);
            const int r3 = limits.allOn ? markAngleViolatingCorners(trial, base, corner, element, nodes, elements,
                                                                    limits.values, marks)
                                        : 0;
            if (r1 != 0 || r2 != 0 || r3 != 0)
                for (int k = 0; k < n; ++k)
                    if (marks[k] == k)
                        for (int c = 0; c < 3; ++c)
                            trial[k][c] = base[k][c];

            if (n == 3)
                break;
            double value = 0.0;
            measureQuad(trial, skewMode, &value);
            meetsThreshold = value >= threshold;
            if (!meetsThreshold && j == kIterations - 1)
                return 0;
        }

        for (int k = 0; k < n; ++k) {
            if (frozen(k))
                continue;
            nodesmooth* node = findNode(nodes, element.nodes[k]);
            if (node->isHeld())
                continue;
            node->setPosition(trial[k]);
            if (cap > kEps23) {
                double initial[3];
                node->getInitialPosition(initial);
                const double d = distance3(trial[k], initial);
                if (d > cap) {
                    const double f = cap / d;
                    const double capped[3] = {initial[0] + f * (trial[k][0] - initial[0]),
                                              initial[1] + f * (trial[k][1] - initial[1]),
                                              initial[2] + f * (trial[k][2] - initial[2])};
                    node->setPosition(capped);
                    node->setKind(SmoothNodeFrozenAlt);
                }
            }
        }
        return 0;
    } catch (...) {
        rethrowIfFatal();
        return 1;
    }
}

int markFoldingCorners(const double (*trial)[3], nodesmooth* const* corners, const ElementRecord& element,
                       const SmoothNodeMap& nodes, const SmoothElementMap& elements, int* marks,
                       const ReferenceNormalTable& normals)
{
    int result = 0;
    try {
        const int n = element.count < 4 ? element.count : 4;
        // Positions of a neighbouring element: trial positions for the
        // corners of the moving element, stored positions for the others.
        auto positionOf = [&](int id, double* p) {
            for (int k = 0; k < n; ++k)
                if (element.nodes[k] == id && id != 0) {
                    p[0] = trial[k][0], p[1] = trial[k][1], p[2] = trial[k][2];
                    return;
                }
            findNode(nodes, id)->getPosition(p);
        };

        int fixedIds[kMaxNodeElements];
        std::vector<int> moreIds;
        for (int k = 0; k < n; ++k) {
            if (corners[k] == nullptr)
                continue;
            const int count = corners[k]->getElementCount();
            int* ids = fixedIds;
            if (count > kMaxNodeElements) {
                moreIds.resize(static_cast<size_t>(count));
                ids = moreIds.data();
            }
            corners[k]->getElementIds(ids);
            for (int e = 0; e < count; ++e) {
                const auto found = elements.find(ids[e]);
                if (found == elements.end())
                    throw QOR_GENERAL_FAILED;
                const ElementRecord& around = found->second;
                const int m = around.count;
                if (m != 3 && m != 4)
                    throw QOR_GENERAL_FAILED;
                double polygon[4][3];
                for (int i = 0; i < m; ++i)
                    positionOf(around.nodes[i], polygon[i]);

                double angles[4];
                if (elementCornerAngles(polygon, m, angles) != 0)
                    throw QOR_GENERAL_FAILED;
                bool folds = false;
                for (int i = 0; i < m && !folds; ++i)
                    folds = angles[i] > 180.0;

                const auto reference = normals.find(around.id);
                if (!folds && reference != normals.end()) {
                    // A corner whose normal cannot be computed has collapsed
                    // and counts as tilted over, as do the corners after it.
                    double current[4][3] = {};
                    mutPolygonCornerNormals3D(&polygon[0][0], m, &current[0][0]);
                    for (int i = 0; i < m && !folds; ++i) {
                        const auto& r = reference->second[static_cast<size_t>(i)];
                        folds = current[i][0] * r[0] + current[i][1] * r[1] + current[i][2] * r[2] <
                                kNormalAgreement;
                    }
                }
                if (folds) {
                    marks[k] = k;
                    result = 1;
                    break;
                }
            }
        }
        return result;
    } catch (...) {
        rethrowIfFatal();
        return 1;
    }
}
