// Face meshes of the reference box (structured quad grids, see
// GlobalSmoothFixture) under the host's quality options, for the surface-mesh
// post-processing passes: the options a test sets before the driver is made,
// and the corner-angle and edge-length measures the tests judge by.
#ifndef QOR_POST_QUALITY_FIXTURE_H
#define QOR_POST_QUALITY_FIXTURE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "GlobalSmoothFixture.h"
#include "IElement.h"
#include "INode.h"
#include "qorShellMetrics.h"

// The host's quality options (an empty threshold is off).
struct PostQualityOptions {
    bool checks = true;
    bool correction = true;
    int elementOrder = 1;
    std::optional<double> maxQuadAngle, minQuadAngle, maxTriAngle, minTriAngle;
    std::optional<double> warp, jacobianRatio, taper, skew;
    int targetMelOn = 0;
    double targetMel = -1.0;
    int maxSizeOn = 0;
    double maxSize = -1.0;
    int lengthMeasure = 0;
    int quadOnly = 0;
    int featureAbstraction = 0;
    // The host measures warp as the warp ratio of a quadrilateral (else its
    // element quality query writes nothing).
    bool hostWarpRatio = false;
    // Element type every face answers (4: quadrilaterals, as the grids).
    int faceElementType = 4;

    void install(qorhost::ReferenceHost& host) const
    {
        auto& o = host.meshOptions;
        const bool c = checks, q = correction;
        o.on_queryQualityChecks = [c] { return c; };
        o.on_queryQualityCorrection = [q] { return q; };
        const int order = elementOrder;
        o.on_queryElementOrder = [order] { return order; };
        auto threshold = [](std::optional<double> v) {
            return [v](double* out) {
                if (!v)
                    return false;
                *out = *v;
                return true;
            };
        };
        o.on_queryMaxQuadAngleThreshold = threshold(maxQuadAngle);
        o.on_queryMinQuadAngleThreshold = threshold(minQuadAngle);
        o.on_queryMaxTriAngleThreshold = threshold(maxTriAngle);
        o.on_queryMinTriAngleThreshold = threshold(minTriAngle);
        o.on_queryWarpThreshold = threshold(warp);
        o.on_queryJacobianRatioThreshold = threshold(jacobianRatio);
        o.on_queryQuadTaperThreshold = threshold(taper);
        o.on_queryQuadSkewThreshold = threshold(skew);
        const int melOn = targetMelOn, sizeOn = maxSizeOn, measure = lengthMeasure, quads = quadOnly;
        const double mel = targetMel, size = maxSize;
        o.on_queryTargetMELQuadMeshing = [melOn] { return melOn; };
        o.on_queryTargetMELForQuadMeshing = [mel] { return mel; };
        o.on_queryUseMaxElementSize = [sizeOn] { return sizeOn; };
        o.on_queryMaxElementSize = [size] { return size; };
        o.on_queryElementSizeMeasure = [measure] { return measure; };
        o.on_queryQuadOnlyOption = [quads] { return quads; };
        const int abstraction = featureAbstraction;
        o.on_queryFeatureAbstraction = [abstraction] { return abstraction; };
        const int type = faceElementType;
        host.meshFace.on_queryElementType = [type](int) { return type; };
        if (hostWarpRatio)
            host.element.on_queryElementQuality = [](const double* corners, double* warp, double*, double*, double*,
                                                     bool) {
                double w = 0.0;
                if (quadWarpRatio(5, corners, &w) == 0)
                    *warp = w;
                return true;
            };
    }
};

class PostQualityFixture : public GlobalSmoothFixture {
protected:
    void configureHost() override { quality.install(host); }

    // A driver over `geometry` at element size `size` under the current
    // `quality` options (a fresh one when a driver exists already), with the
    // cached quality answers of an earlier driver forgotten, as at the start
    // of a host request.
    void startFresh(qorhost::ReferenceGeometry geometry, double size)
    {
        if (driver != nullptr)
            restart(std::move(geometry), size);
        else
            start(std::move(geometry), size);
        qorOptionCache::resetQualityThresholds();
    }

    // The box at element size `size` under the current options, every face's
    // edges meshed and every face filled with its grid.
    std::vector<FaceGrid> freshMeshedBox(double size)
    {
        startFresh(qorhost::ReferenceGeometry::boxVolume(), size);
        meshEdgesOf(faces);
        std::vector<FaceGrid> grids;
        for (IMeshFace* face : faces)
            grids.push_back(fillGrid(face));
        return grids;
    }

    // Corner angles (degrees) of a linear triangle or quadrilateral.
    static std::vector<double> cornerAngles(IElement* element)
    {
        INode* corners[4] = {};
        const int n = element->queryKeyNodes(corners);
        std::vector<double> angles;
        for (int k = 0; k < n; ++k) {
            const auto c = xyzOf(corners[k]);
            const auto a = xyzOf(corners[(k + 1) % n]);
            const auto b = xyzOf(corners[(k + n - 1) % n]);
            double u[3], v[3];
            for (int d = 0; d < 3; ++d) {
                u[d] = a[static_cast<std::size_t>(d)] - c[static_cast<std::size_t>(d)];
                v[d] = b[static_cast<std::size_t>(d)] - c[static_cast<std::size_t>(d)];
            }
            const double cosine = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) /
                                  std::sqrt((u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
            angles.push_back(std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / M_PI);
        }
        return angles;
    }

    // Elements whose corner angles leave [low, high] degrees of their kind.
    static int countAngleFailures(const std::vector<IElement*>& elements, double quadLow, double quadHigh,
                                  double triLow, double triHigh)
    {
        int failing = 0;
        for (IElement* element : elements) {
            const std::vector<double> angles = cornerAngles(element);
            const bool tri = angles.size() == 3;
            const double low = tri ? triLow : quadLow, high = tri ? triHigh : quadHigh;
            const auto [mn, mx] = std::minmax_element(angles.begin(), angles.end());
            if (*mn < low || *mx > high)
                ++failing;
        }
        return failing;
    }

    // Shortest and longest corner-to-corner edge of an element.
    static std::array<double, 2> edgeRange(IElement* element)
    {
        INode* corners[4] = {};
        const int n = element->queryKeyNodes(corners);
        std::array<double, 2> range{1e300, 0.0};
        for (int k = 0; k < n; ++k) {
            const auto a = xyzOf(corners[k]), b = xyzOf(corners[(k + 1) % n]);
            const double l = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                                       (a[2] - b[2]) * (a[2] - b[2]));
            range[0] = std::min(range[0], l);
            range[1] = std::max(range[1], l);
        }
        return range;
    }

    // Positions of every node of the grids, by node.
    static std::map<INode*, std::array<double, 3>> snapshot(const std::vector<FaceGrid>& grids)
    {
        std::map<INode*, std::array<double, 3>> out;
        for (const FaceGrid& g : grids)
            for (const auto& row : g.nodes)
                for (INode* n : row)
                    out[n] = xyzOf(n);
        return out;
    }

    static double distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }

    PostQualityOptions quality;
};

#endif
