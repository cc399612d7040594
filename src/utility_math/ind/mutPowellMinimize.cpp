/*
 * Minimises a callback's objective inside a box by repeated line searches, working through one
 * shared state, g_zPowell. mutPowellMinimize fills that state, scales the penalty from the value
 * at the start point and runs powellIterate. Each direction goes through lineMinimize, which
 * brackets a minimum and refines it with Brent's method. Every trial step t passes from
 * lineObjective to boundedObjective to penalizedObjective, where the callback is called. The state
 * must therefore be filled before any of these helpers runs. A failed evaluation leaves the whole
 * chain by exception.
 */
#include "mutPowellMinimize.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "SM_alloc.h"

namespace {

// Sizes the fixed arrays below, so the variable count must be checked against it before they are
// filled.
constexpr int kMaxVariables = 10;
constexpr double kGold = 1.618034;
// Longest parabolic step in the bracketing, as a multiple of the distance from b to c.
constexpr double kGrowLimit = 10.0;
constexpr double kTiny = 1e-20;
constexpr double kBrentTolerance = 0.002;
constexpr int kBrentIterations = 100;
constexpr int kPowellIterations = 20;
constexpr double kCGold = 0.381966;
constexpr double kInitialLargeValue = 10000.0;

template <class T>
using Vec = std::vector<T, TYX::Memory::SMAlloc<T>>;

// An evaluation failed: the run ends with -1.
struct EvaluationFailed {};

// scratch has m + 1 places: the constraint values, then the objective at index m. lineBase and
// lineDir describe the line being searched, whose points are lineBase + t * lineDir.
struct PowellState {
    mutObjectiveCallback callback = nullptr;
    void* data = nullptr;
    Vec<double> lower, upper, limits, scratch;
    Vec<int32_t> kinds;
    bool goal = false;
    double goalValue = 0.0;
    int sense = -1;
    double penaltyWeight = 0.0;
    double largeValue = kInitialLargeValue;
    bool penalties = false;
    double ftol = 0.0;
    int n = 0;
    int m = 0;
    double lineBase[kMaxVariables] = {};
    double lineDir[kMaxVariables] = {};
    int lineCount = 0;

    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // largeValue is left alone and so carries over to the next run.
    void release()
    {
        Vec<double>().swap(lower);
        Vec<double>().swap(upper);
        Vec<double>().swap(limits);
        Vec<double>().swap(scratch);
        Vec<int32_t>().swap(kinds);
        callback = nullptr;
        data = nullptr;
    }
};

PowellState g_zPowell;

inline bool minimising()
{
    return g_zPowell.sense != 1;
}

// Objective with constraint penalties; e receives the objective value used.
double penalizedObjective(const double* x, double* e)
{
    PowellState& s = g_zPowell;
    const int r = s.callback(x, s.scratch.data(), s.data);
    if (r == -1)
        throw EvaluationFailed();
    double value;
    // A declined point gets a large value on the bad side of the current sense. Its constraints
    // are pushed past their limits by the same amount, so the penalty applies as well.
    if (r < 1) {
        value = s.scratch[s.m];
    } else {
        value = minimising() ? s.largeValue : -s.largeValue;
        for (int j = 0; j < s.m; ++j) {
            if (s.kinds[j] == 1)
                s.scratch[j] = s.limits[j] + s.largeValue;
            else if (s.kinds[j] == -1)
                s.scratch[j] = s.limits[j] - s.largeValue;
        }
    }
    if (e)
        *e = value;
    double base;
    // The search code only minimises, so maximising negates the value. Goal mode squares the
    // distance to the goal: value 7 with goal 5 gives 4.
    if (minimising())
        base = s.goal ? (value - s.goalValue) * (value - s.goalValue) : value;
    else
        base = -value;
    double violation = 0.0;
    bool violated = false;
    for (int j = 0; j < s.m; ++j) {
        const double c = s.scratch[j], L = s.limits[j];
        // The limit itself counts as violated but adds 0, so the penalty grows smoothly from
        // there. With kind 1, a stored limit of 5 and c = 7, it adds 4.
        if ((s.kinds[j] == 1 && c >= L) || (s.kinds[j] == -1 && c <= L)) {
            violated = true;
            violation += (c - L) * (c - L);
        }
    }
    if (s.penalties && violated)
        return base + s.penaltyWeight * violation;
    return base;
}

// A point outside the box gets the large value without a call, so the callback sees no such point
// during the search.
double boundedObjective(const double* x)
{
    const PowellState& s = g_zPowell;
    for (int i = 0; i < s.n; ++i)
        if (x[i] < s.lower[i] || x[i] > s.upper[i])
            return s.largeValue;
    return penalizedObjective(x, nullptr);
}

double lineObjective(double t)
{
    const PowellState& s = g_zPowell;
    double x[kMaxVariables];
    for (int i = 0; i < s.lineCount; ++i)
        x[i] = s.lineBase[i] + t * s.lineDir[i];
    return boundedObjective(x);
}

inline double withSign(double a, double b)
{
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// Goes downhill from a and b until the middle point b is no higher than c; c is output only. All
// points outside the box share one value, so the loop ends at the latest when b and c are both
// outside it.
void bracketMinimum(double& a, double& b, double& c)
{
    double fa = lineObjective(a), fb = lineObjective(b);
    // Makes a to b the downhill direction, so the search can also run towards negative t. If f(1)
    // > f(0), then a = 1, b = 0 and c = -1.618034.
    if (fb > fa) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    c = b + kGold * (b - a);
    double fc = lineObjective(c);
    while (fb > fc) {
        const double r = (b - a) * (fb - fc);
        const double q = (b - c) * (fb - fa);
        // Lowest point of the parabola through the three points; kTiny keeps the divisor off zero
        // while its sign is preserved. For (t - 3)^2 with a = 0, b = 1, c = 2.618 it gives u = 3.
        double u = b - ((b - c) * q - (b - a) * r) / (2.0 * withSign(std::max(std::fabs(q - r), kTiny), q - r));
        const double ulim = b + kGrowLimit * (c - b);
        double fu;
        // The parabola's point lies between b and c. If it is lower than c, then b, u, c bracket a
        // minimum; if it is higher than b, then a, b, u do. Otherwise it has told nothing and a
        // golden step past c is taken.
        if ((b - u) * (u - c) > 0.0) {
            fu = lineObjective(u);
            if (fu < fc) {
                a = b;
                b = u;
                return;
            }
            if (fu > fb) {
                c = u;
                return;
            }
            u = c + kGold * (c - b);
            fu = lineObjective(u);
        } else if ((c - u) * (u - ulim) > 0.0) {
            // Beyond c but within the limit. If the value still falls there, the points move up by
            // one and a further golden step is tried.
            fu = lineObjective(u);
            if (fu < fc) {
                b = c;
                c = u;
                u = c + kGold * (c - b);
                fb = fc;
                fc = fu;
                fu = lineObjective(u);
            }
        } else if ((u - ulim) * (ulim - c) >= 0.0) {
            u = ulim;
            fu = lineObjective(u);
        } else {
            u = c + kGold * (c - b);
            fu = lineObjective(u);
        }
        // Drops the oldest point; the three values must move together with their positions.
        a = b;
        b = c;
        c = u;
        fa = fb;
        fb = fc;
        fc = fu;
    }
}

// Returns false when the iteration limit was reached.
bool brentMinimize(double a, double b, double c, double* xmin, double* fmin)
{
    const PowellState& s = g_zPowell;
    // The bracket can run in either direction, so its ends are sorted first.
    double lo = std::min(a, c), hi = std::max(a, c);
    // x is the best point so far, w the second best and v the previous w; all three start at b.
    double x = b, w = b, v = b;
    double fx = lineObjective(b), fw = fx, fv = fx;
    // d is the latest step and e the one before it, against which a parabolic step is judged.
    double e = 0.0, d = 0.0;
    const double fScale = fx < 0.0001 ? fx / 10.0 : 0.0001;
    for (int iter = 0; iter < kBrentIterations; ++iter) {
        const double xm = 0.5 * (lo + hi);
        const double tol1 = kBrentTolerance * std::fabs(x) + 1e-10;
        const double tol2 = 2.0 * tol1;
        // True when the farther end of the bracket is within tol2 of x.
        if (std::fabs(x - xm) <= tol2 - 0.5 * (hi - lo)) {
            *xmin = x;
            *fmin = fx;
            return true;
        }
        bool golden = true;
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // A parabolic step is taken only when it is shorter than half the step before last and
            // lands inside the bracket. This forces the steps to shrink; otherwise the golden
            // section is used.
            if (!(std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (lo - x) || p >= q * (hi - x))) {
                golden = false;
                d = p / q;
                const double u = x + d;
                if (u - lo < tol2 || hi - u < tol2)
                    d = withSign(tol1, xm - x);
            }
        }
        if (golden) {
            // Steps into the larger part of the bracket. With lo = 0, hi = 1 and x = 0.2, e is 0.8
            // and d about 0.306.
            e = x >= xm ? lo - x : hi - x;
            d = kCGold * e;
        }
        // Moves at least tol1 away from x, since a closer point would tell nothing new.
        const double u = std::fabs(d) >= tol1 ? x + d : x + withSign(tol1, d);
        const double fu = lineObjective(u);
        if (2.0 * std::fabs(fu - fx) <= fScale * (std::fabs(fx) + std::fabs(fu))) {
            *xmin = u;
            *fmin = fu;
            return true;
        }
        if (s.goal && std::fabs(fu) <= fScale) {
            *xmin = u;
            *fmin = fu;
            return true;
        }
        // The new point is the best: the old x becomes the bracket end on the side away from u,
        // and the older points move down one place.
        if (fu <= fx) {
            if (u >= x)
                lo = x;
            else
                hi = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (u < x)
                lo = u;
            else
                hi = u;
            // The equality tests cover the first rounds, when x, w and v still coincide and their
            // values cannot rank u.
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    *xmin = x;
    *fmin = fx;
    return false;
}

// Moves p along d (d is rescaled to the step taken); 3 at Brent's limit.
int lineMinimize(double* p, double* d, double* fret)
{
    PowellState& s = g_zPowell;
    // The line must be in the shared state before bracketMinimum, which evaluates only through
    // lineObjective.
    s.lineCount = s.n;
    for (int i = 0; i < s.n; ++i) {
        s.lineBase[i] = p[i];
        s.lineDir[i] = d[i];
    }
    double a = 0.0, b = 1.0, c = 0.0;
    bracketMinimum(a, b, c);
    double smin, fmin;
    const bool converged = brentMinimize(a, b, c, &smin, &fmin);
    for (int i = 0; i < s.n; ++i) {
        // With p = (1,2), d = (0,1) and smin = 0.5, d becomes (0,0.5) and p becomes (1,2.5). p
        // also moves when Brent's limit was reached.
        d[i] *= smin;
        p[i] += d[i];
    }
    *fret = fmin;
    return converged ? 0 : 3;
}

// Sweeps along n directions, at first the coordinate axes, and after a sweep may exchange one for
// the overall move. p is updated in place and holds the latest point on every return.
int powellIterate(double* p)
{
    const PowellState& s = g_zPowell;
    const int n = s.n;
    double xi[kMaxVariables][kMaxVariables] = {};
    for (int i = 0; i < n; ++i)
        xi[i][i] = 1.0;
    double fret = boundedObjective(p);
    double pt[kMaxVariables], ptt[kMaxVariables], xit[kMaxVariables];
    std::copy(p, p + n, pt);
    for (int k = 0;; ++k) {
        const double fp = fret;
        double del = 0.0;
        int ibig = 0;
        for (int i = 0; i < n; ++i) {
            // Works on a copy because lineMinimize rescales its direction, while the stored one
            // must stay as it is.
            std::copy(xi[i], xi[i] + n, xit);
            const double before = fret;
            const int r = lineMinimize(p, xit, &fret);
            if (r != 0)
                return r;
            if (s.goal && std::fabs(fret) <= s.ftol)
                return 1;
            // Remembers the direction with the largest change, the candidate for replacement
            // below.
            if (std::fabs(before - fret) > del) {
                del = std::fabs(before - fret);
                ibig = i;
            }
        }
        // Relative change over a whole sweep. With ftol 0.01, fp = 10 and fret = 9.95, 0.1 <=
        // 0.1995 ends the run.
        if (2.0 * std::fabs(fp - fret) <= s.ftol * (std::fabs(fp) + std::fabs(fret)))
            return 1;
        if (s.goal && std::fabs(fret) <= s.ftol)
            return 1;
        // k starts at 0 and is tested after the sweep, so up to 21 sweeps are made.
        if (k >= kPowellIterations)
            return 3;
        for (int j = 0; j < n; ++j) {
            // Looks as far beyond p as the sweep has moved: from pt = (0,0) to p = (1,2) the trial
            // point is (2,4).
            ptt[j] = 2.0 * p[j] - pt[j];
            xit[j] = p[j] - pt[j];
            pt[j] = p[j];
        }
        const double fptt = boundedObjective(ptt);
        if (fptt < fp) {
            // Powell's test of whether the overall move is worth keeping as a direction. With fp =
            // 10, fret = 6, del = 2 and fptt = 5, t is 24 - 50 = -26, so it is.
            const double t = 2.0 * (fp - 2.0 * fret + fptt) * (fp - fret - del) * (fp - fret - del) -
                             del * (fp - fptt) * (fp - fptt);
            if (t < 0.0) {
                const int r = lineMinimize(p, xit, &fret);
                if (r != 0)
                    return r;
                // The last direction fills the place of the one with the largest change, and the
                // new one goes last. Dropping that one helps keep the set from becoming linearly
                // dependent, as the new direction consists largely of it.
                std::copy(xi[n - 1], xi[n - 1] + n, xi[ibig]);
                std::copy(xit, xit + n, xi[n - 1]);
            }
        }
    }
}

}  // namespace

double mutPowellLargeValue()
{
    return g_zPowell.largeValue;
}

void mutPowellResetState()
{
    // release() keeps the large value and the penalty weight, so both are set back separately.
    g_zPowell.release();
    g_zPowell.largeValue = kInitialLargeValue;
    g_zPowell.penaltyWeight = 0.0;
}

int32_t mutPowellMinimize(mutPowellProblem* problem, mutObjectiveCallback callback, void* data, double* output)
{
    const int n = problem->numVariables;
    const int m = std::max(problem->numConstraints, 0);
    // The line arrays hold 10 variables; anything else cannot be solved.
    if (n < 1 || n > kMaxVariables || !callback)
        return -1;
    PowellState& s = g_zPowell;
    // Frees the shared state on every way out from here, also when an allocation throws.
    struct Release {
        ~Release() { g_zPowell.release(); }
    } release;

    s.callback = callback;
    s.data = data;
    s.goal = problem->goalMode == 1 && problem->goalValue != nullptr;
    s.goalValue = s.goal ? *problem->goalValue : 0.0;
    // Goal mode minimises the squared distance to the goal, whatever sense the problem asks for.
    s.sense = s.goal ? -1 : problem->sense;
    s.ftol = problem->functionTolerance;
    s.n = n;
    s.m = m;
    s.lower.assign(problem->lowerBounds, problem->lowerBounds + n);
    s.upper.assign(problem->upperBounds, problem->upperBounds + n);
    s.kinds.assign(m, 0);
    s.limits.assign(m, 0.0);
    for (int j = 0; j < m; ++j) {
        s.kinds[j] = problem->constraintKinds[j];
        s.limits[j] = problem->constraintLimits[j] * 0.99;
    }
    s.scratch.assign(m + 1, 0.0);
    s.penalties = m > 0;

    double p[kMaxVariables];
    for (int i = 0; i < n; ++i) {
        p[i] = problem->variables[i];
        // A start value outside its bounds moves to the middle of them: 12 with bounds 0 and 10
        // becomes 5.
        if (p[i] < s.lower[i] || p[i] > s.upper[i])
            p[i] = 0.5 * (s.lower[i] + s.upper[i]);
    }

    int32_t result;
    try {
        double e = 0.0;
        // The first evaluation only measures the size of the objective, which sets the weights.
        // For e = 2 the large value is 2,000,000 and the penalty weight 20,000, doubled below to
        // 40,000.
        s.penaltyWeight = 0.0;
        penalizedObjective(p, &e);
        const double scale = std::fabs(e);
        s.penaltyWeight = s.penalties ? 10000.0 * scale : 0.0;
        s.largeValue = 100.0 * 10000.0 * scale;
        if (s.sense == 0)
            s.sense = -1;
        if (s.penalties)
            s.penaltyWeight *= 2.0;
        result = powellIterate(p);
    } catch (const EvaluationFailed&) {
        result = -1;
    }

    // The point reached is handed back after a failed evaluation too.
    std::copy(p, p + n, problem->variables);
    Vec<double> last(m + 1, 0.0);
    // A direct call, so output gets the callback's own values without penalty, sign change or goal
    // distance.
    callback(p, last.data(), data);
    std::copy(last.begin(), last.end(), output);
    return result;
}
