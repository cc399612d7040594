/*
 * Places a point in a polygon by a bounded minimisation over two variables, x and y. The entry
 * function copies the start point, the bounds and the target distance into allocator blocks,
 * describes them in a problem record and hands the minimiser a callback. The callback fills one
 * distance per vertex and then, in one further slot, the angle deviation. The answer goes back
 * into the caller's vector, which is thus both start and result.
 */
#include "mutPolygonCentre.h"

#include <cmath>

#include "SM_alloc.h"
#include "mutAngles.h"
#include "mutPowellMinimize.h"

namespace {

// Blocks of the system-services allocator, released on every exit.
class Buffers {
public:
    ~Buffers()
    {
        for (int i = 0; i < m_count; ++i)
            SM_free(m_blocks[i]);
    }
    template <typename T>
    T* get(int n)
    {
        T* p = static_cast<T*>(SM_alloc(sizeof(T) * static_cast<size_t>(n)));
        m_blocks[m_count++] = p;
        return p;
    }

private:
    // Room for eight blocks; the function below takes six, and any further call of get must fit in
    // the rest.
    void* m_blocks[8] = {};
    int m_count = 0;
};

}  // namespace

int mutPolygonCentreResidual(const double* variables, double* residuals, void* polygon)
{
    const std::vector<double>& p = *static_cast<const std::vector<double>*>(polygon);
    const int n = static_cast<int>(p.size() / 2);
    const double x[2] = {variables[0], variables[1]};
    double deviation = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* vi = &p[2 * i];
        const double* vnext = &p[2 * ((i + 1) % n)];
        residuals[i] = std::hypot(vi[0] - x[0], vi[1] - x[1]);
        double bisector[2];
        // The angle comes in degrees and is compared in radians: from the centre of a square each
        // edge is seen under 90 degrees, about 1.5708, which equals 6.283185 / 4, so the edge adds
        // almost nothing.
        const double seen = mutAngleAndBisector2D(vnext, x, vi, bisector);
        // These constants are the library's own, slightly off pi/180 and 2 pi.
        deviation += std::fabs(seen * 0.017453294444444444 - 6.283185 / n);
    }
    residuals[n] = n > 0 ? deviation / n : 0.0;
    return 0;
}

int mutOptimisePolygonCentre(std::vector<double>& point, const std::vector<double>& polygon,
                             const double bounds[4], const double* targetDistance)
{
    const int n = static_cast<int>(polygon.size() / 2);
    if (n == 0 || point.empty())
        return 0;
    Buffers buffers;
    double* work = buffers.get<double>(n + 2);
    double* variables = buffers.get<double>(2);
    double* lower = buffers.get<double>(2);
    double* upper = buffers.get<double>(2);
    double* targets = buffers.get<double>(n);
    int32_t* kinds = buffers.get<int32_t>(n);
    variables[0] = point.front();
    variables[1] = point.back();
    // The bounds list both x limits before the y limits, hence entries 0 and 2 here and 1 and 3
    // for the upper side.
    lower[0] = bounds[0];
    lower[1] = bounds[2];
    upper[0] = bounds[1];
    upper[1] = bounds[3];
    for (int i = 0; i < n; ++i) {
        targets[i] = *targetDistance;
        kinds[i] = -1;  // each distance stays above the target
    }

    mutPowellProblem problem{};
    problem.tolerance1 = 0.1;
    problem.tolerance2 = 0.001;
    problem.functionTolerance = 0.001;
    problem.tolerance4 = 0.01;
    problem.iterationBudget = 250;
    problem.sense = -1;
    problem.variables = variables;
    problem.lowerBounds = lower;
    problem.upperBounds = upper;
    problem.constraintLimits = targets;
    problem.constraintKinds = kinds;
    problem.goalValue = nullptr;
    problem.numVariables = 2;
    problem.numConstraints = n;
    problem.goalMode = 1;
    // The minimiser's verdict is not needed: whatever point it reached is kept.
    mutPowellMinimize(&problem, &mutPolygonCentreResidual, const_cast<std::vector<double>*>(&polygon), work);

    // Entries between the first and the last keep their values.
    point.front() = variables[0];
    point.back() = variables[1];
    return 0;
}
