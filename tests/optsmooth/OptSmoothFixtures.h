// Small meshes shared by the optimisation-smoother tests.
#ifndef OPTSMOOTH_TEST_FIXTURES_H
#define OPTSMOOTH_TEST_FIXTURES_H

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "OptSmoothEvaluators.h"

namespace optsmooth_test {

using OptSmooth::Element;
using OptSmooth::Point;

// (n + 1) x (n + 1) nodes of unit quadrilaterals in z = 0, counter-clockwise;
// node (i, j) has index j * (n + 1) + i.
inline void quadGrid(int n, std::vector<Point>& nodes, std::vector<Element>& elements)
{
    nodes.clear();
    elements.clear();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) nodes.push_back({double(i), double(j), 0.0});
    auto id = [n](int i, int j) { return uint64_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) elements.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
}

inline std::vector<OptSmooth::GeometryLimit> runnerAngleLimits()
{
    return {{1, 20.0 * M_PI / 180.0, 140.0 * M_PI / 180.0}, {2, 30.0 * M_PI / 180.0, 150.0 * M_PI / 180.0}};
}

inline std::vector<OptSmooth::QualityBound> taperTarget()
{
    return {{&OptSmooth::EvalQuadTaper, -DBL_MAX, 0.5, 0, nullptr}};
}

inline std::string tempDir()
{
    const char* d = std::getenv("QOR_TEST_TMP");
    return d ? std::string(d) : std::string("/tmp");
}

}  // namespace optsmooth_test

#endif
