// Discretisation of a geometry edge's parameter span at a given spacing.
#include <cmath>

#include "CEdge.h"
#include "SM_alloc.h"
#include "qor_error.h"

namespace {

// More points than this is a spacing no mesher asks for; refusing it keeps
// a bad spacing from exhausting memory.
constexpr double kMaxSegments = 16777216.0;

}  // namespace

int CEdge::discretize(double tStart, double tEnd, double spacing, int* count, double** points, double** parameters)
{
    if (!count || !points || !parameters)
        return 1;
    *count = 0;
    *points = nullptr;
    *parameters = nullptr;
    if (!std::isfinite(tStart) || !std::isfinite(tEnd) || !std::isfinite(spacing) || spacing <= 0.0)
        return 1;
    double* xyz = nullptr;
    double* t = nullptr;
    try {
        const double length = queryLength();
        const double span = std::fabs(tEnd - tStart) * length;
        if (!std::isfinite(span) || span <= 0.0)
            return 1;
        // Equal steps no longer than the spacing; a span that is a whole
        // number of spacings (up to rounding) is not given an extra step.
        const double steps = std::ceil(span / spacing - 1e-9);
        if (steps > kMaxSegments)
            return 1;
        const int n = steps < 1.0 ? 1 : static_cast<int>(steps);
        const int m = n + 1;
        xyz = static_cast<double*>(SM_alloc(3 * sizeof(double) * static_cast<size_t>(m)));
        t = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<size_t>(m)));
        for (int i = 0; i < m; ++i) {
            t[i] = i == n ? tEnd : tStart + (tEnd - tStart) * i / n;
            const int status = queryPointAtParameter(t[i], xyz + 3 * i);
            if (status != 0) {
                SM_free(xyz);
                SM_free(t);
                return status;
            }
        }
        *count = m;
        *points = xyz;
        *parameters = t;
        return 0;
    } catch (...) {
        // Host failures and exhausted memory alike: nothing is handed out.
        SM_free(xyz);
        SM_free(t);
        const int code = qorCodeOfCurrentException();
        return code != 0 ? code : 1;
    }
}
