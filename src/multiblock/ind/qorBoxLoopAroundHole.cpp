// The square box loop the box shaper builds around a hole for its ring
// block, and the alignment of a circular hole's start vertex with the box.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CBoxShaper.h"
#include "CMeshLoop.h"
#include "CMeshVirtualEdge.h"
#include "IEdge.h"
#include "INode.h"
#include "IVertex.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "ITriangleMap.h"
#include "PlanarDebugDisplay.h"
#include "mutAngles.h"
#include "mutBoxesAxes.h"
#include "mutPolygonOrientation.h"
#include "qorDecompositionEntities.h"
#include "qorLoopTests.h"
#include "qorMultiblockDecomposition.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kBoxLoopEps = 1.1920928955078125e-7;

double faceElementSize(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

// Nearest whole count, an exact half going down.
int roundHalfDown(double q)
{
    const double below = std::floor(q);
    return static_cast<int>(q - below > 0.5 ? below + 1.0 : below);
}

void turnClockwiseDegrees(double a, double& x, double& y)
{
    const double r = a * M_PI / 180.0;
    const double nx = x * std::cos(r) + y * std::sin(r);
    const double ny = y * std::cos(r) - x * std::sin(r);
    x = nx;
    y = ny;
}

}  // namespace

int boxShaperAnalyseFace(IMeshFace* face, IMeshLoop* hole, int* intervals, int* mode)
{
    int ownIntervals = 0, ownMode = 0;
    int& n = intervals != nullptr ? *intervals : ownIntervals;
    int& m = mode != nullptr ? *mode : ownMode;
    n = 0;
    m = 0;
    if (face == nullptr || hole == nullptr)
        return 0;
    if (qorRunState::classifyPatchRemeshMode(face) == 2 || countLoopFreeEdges(hole) != 1)
        return 0;
    IMeshEdge* edge = hole->queryFirstEdge();
    IEdge* curve = edge != nullptr ? edge->queryGeomEdge() : nullptr;
    if (curve == nullptr || !curve->hasIndicator(0))
        return 0;
    double box[8];
    if (hole->getHoleBoxCorners(box) != 0)
        return 1;
    IMeshVertex* start = edge->queryStartVertex();
    if (start == nullptr)
        return 0;
    double startPoint[3] = {0.0, 0.0, 0.0};
    if (start->queryLocation(startPoint) == nullptr) {
        if (IVertex* geomVertex = start->queryGeomVertex())
            geomVertex->queryCoordinates(startPoint);
        else if (INode* node = start->queryNode())
            node->queryCoordinates(startPoint);
    }
    const double s = faceElementSize(face);
    double g = hole->queryHostSize();
    if (!(g > kBoxLoopEps))
        g = s;
    const double length = hole->queryLength();
    if (!(g > kBoxLoopEps) || !(length > 0.0) || !std::isfinite(length))
        return 0;
    const double q = std::trunc(length / g);
    if (!(q >= 1.0))
        return 0;
    if (q > 1e6)
        return 0;  // no circle is meshed with that many intervals
    const int F = static_cast<int>(q);
    n = F;
    if (F < 4)
        return 0;
    const double r = length / (2.0 * M_PI);

    std::vector<double> samples(2 * static_cast<size_t>(F), 0.0);
    for (int j = 0; j < F; ++j)
        curve->queryInterpolatedPointOnFace(face, static_cast<double>(j) / F, nullptr, samples.data() + 2 * j);
    ITriangleMap* map = face->getTriangleMap();
    double P0[2] = {samples[0], samples[1]};
    if (map != nullptr) {
        double uv[2] = {0.0, 0.0};
        if (map->Interpolate3d(startPoint[0], startPoint[1], startPoint[2], 0, uv) == 0) {
            P0[0] = uv[0];
            P0[1] = uv[1];
        }
    }
    double C[2] = {0.0, 0.0};
    for (int j = 0; j < F; ++j) {
        C[0] += samples[2 * j];
        C[1] += samples[2 * j + 1];
    }
    C[0] /= F;
    C[1] /= F;
    const double M[2] = {(box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0};
    const double d = std::hypot(M[0] - C[0], M[1] - C[1]);
    // The box centre on the circle's centre, relative to the circle's size.
    if (!(d > kBoxLoopEps * r))
        return 0;
    double dir[2] = {(M[0] - C[0]) * r / d, (M[1] - C[1]) * r / d};
    const double step = 360.0 / F;
    double offset = 0.0;
    if (F == 8 || F == 16) {
        m = 2;
    } else {
        m = 1;
        offset = step / 2.0;
    }
    if (offset > kBoxLoopEps)
        turnClockwiseDegrees(offset, dir[0], dir[1]);
    int best = 0;
    double bestDistance = 1e10;
    double ideal[2] = {0.0, 0.0};
    for (int k = 0; k < F; ++k) {
        if (k > 0)
            turnClockwiseDegrees(step, dir[0], dir[1]);
        const double I[2] = {C[0] + dir[0], C[1] + dir[1]};
        const double dd = (I[0] - P0[0]) * (I[0] - P0[0]) + (I[1] - P0[1]) * (I[1] - P0[1]);
        if (dd < bestDistance) {
            bestDistance = dd;
            best = k;
            ideal[0] = I[0];
            ideal[1] = I[1];
        }
    }
    (void)best;
    double bisector[2];
    const double A = mutAngleAndBisector2D(P0, C, ideal, bisector);
    double Q = A / 360.0;
    if (F % 4 != 0 && Q > 0.25)
        Q = 1.0 - Q;
    if (F == 4 && map != nullptr) {
        std::vector<double> turned(samples.size());
        if (mutRotatePointsAboutCentroid2D(F, samples.data(), A, turned.data()) == 0) {
            double xyz[3] = {0.0, 0.0, 0.0};
            if (map->Interpolate2d(turned[0], turned[1], 1, xyz, qorOptionCache::getInterpolationOption()) == 0) {
                double t0 = 0.0;
                if (curve->queryParameterAtPoint(xyz, &t0) == 0) {
                    double at0[3], atQ[3];
                    curve->queryPointAtParameter(t0, at0);
                    curve->queryPointAtParameter(Q, atQ);
                    const double d0 = std::hypot(xyz[0] - at0[0], xyz[1] - at0[1], xyz[2] - at0[2]);
                    const double dQ = std::hypot(xyz[0] - atQ[0], xyz[1] - atQ[1], xyz[2] - atQ[2]);
                    if (d0 < dQ)
                        Q = t0;
                }
            }
        }
    }
    if (std::fabs(Q - start->queryValue()) > 0.0001)
        start->setValue(Q);
    return 0;
}

CMeshLoop* buildBoxLoopAroundHole(CBoxShaper* shaper, IMeshFace* face, IMeshLoop* hole, int loopCount, int loopIndex,
                                  int n, const double* u, const double* v)
{
    if (shaper == nullptr || face == nullptr || hole == nullptr || !hole->hasEdgeWithHostIntervals())
        return nullptr;
    const double s = faceElementSize(face);
    double g = hole->queryHostSize();
    if (!(g > kBoxLoopEps))
        g = s;
    if (!(g > kBoxLoopEps))
        return nullptr;
    const double length = hole->queryLength();
    if (!(length / g >= 0.0) || !std::isfinite(length / g))
        return nullptr;
    const int e = roundHalfDown(std::min(length / g, 1e9));
    if (e < 4)
        return nullptr;
    CMeshLoop* box = nullptr;
    try {
        MappedHoleControl control{};
        const MappedHoleControl* controlRecord = hole->getMappedHoleControl(&control) ? &control : nullptr;
        double corners[8];
        const bool hadBox = hole->getHoleBoxCorners(corners) == 0;
        int type = 0, a = 0, b = 0;
        bool storeCounts = false;
        if (!hadBox) {
            shaper->chooseHoleTemplate(face, hole, &type, &a, &b, controlRecord);
            // Without a box that fits there is nothing to build around.
            if (shaper->computeHoleBox(face, hole, &type, &a, &b, corners, controlRecord) != 0)
                return nullptr;
            storeCounts = type != 0;
            const int labels[4] = {9000, 9001, 9002, 9003};
            const double cu[4] = {corners[0], corners[2], corners[4], corners[6]};
            const double cv[4] = {corners[1], corners[3], corners[5], corners[7]};
            displayPoints2D(4, labels, cu, cv, 0, 0);
        }
        for (int k = 0; k < 4; ++k) {
            int status = 0;
            if (mutPointInPolygon2D(corners[2 * k], corners[2 * k + 1], n, u, v, s / 10.0, &status) != 1 ||
                status != 0)
                return nullptr;
        }
        if (!hadBox) {
            hole->setHoleBox(corners, loopCount, loopIndex);
            if (storeCounts)
                hole->setHoleBoxPair(a, b);
        }
        IMeshVertex* vertices[4];
        for (int k = 0; k < 4; ++k) {
            vertices[k] = createDecompositionVertex(face, 2, corners + 2 * k);
            if (vertices[k] == nullptr)
                return nullptr;
        }
        IMeshEdge* edges[4];
        for (int k = 0; k < 4; ++k) {
            CMeshVirtualEdge* edge = createVirtualEdgeBetweenVertices(face, vertices[k], vertices[(k + 1) % 4], false);
            if (edge == nullptr)
                return nullptr;
            edge->setBoxSide(1);
            edges[k] = edge;
        }
        box = createLoopFromEdges(face, 4, edges);
        if (box == nullptr)
            return nullptr;
        int intervals = 0, mode = 0;
        boxShaperAnalyseFace(face, hole, &intervals, &mode);
        if (intervals < 1)
            intervals = e;
        int counts[4] = {0, 0, 0, 0};
        shaper->computeBoxSideCounts(face, hole, corners, counts, intervals, mode);
        if (counts[0] > 0 && counts[1] > 0) {
            for (int k = 0; k < 4; ++k) {
                int count = counts[k] != 0 ? counts[k] : counts[k % 2];
                edges[k]->raiseIntervals(&count);
                edges[k]->setMeshTouched();
            }
        }
        return box;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return box;
    }
}
