#include "PlanarDebugDisplay.h"

#include <cstddef>
#include <vector>

#include "qorDebugWrappers.h"

void displayLoop2D(int n, const double* u, const double* v)
{
    if (!qorDebugDisplayFlag() || n <= 0 || u == nullptr || v == nullptr)
        return;
    try {
        // The first point again closes the polyline.
        std::vector<int> ids(static_cast<std::size_t>(n) + 1);
        std::vector<double> points(2 * (static_cast<std::size_t>(n) + 1));
        for (int i = 0; i <= n; ++i) {
            const int k = i % n;
            ids[static_cast<std::size_t>(i)] = k + 1;
            points[2 * static_cast<std::size_t>(i)] = u[k];
            points[2 * static_cast<std::size_t>(i) + 1] = v[k];
        }
        qorDebugDrawPolyline(-1, -1, n + 1, ids.data(), points.data(), 0);
        qorDebugAsk("Display Loop ?", 0);
    } catch (...) {
        // The display never affects the mesh.
    }
}
