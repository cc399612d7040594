/*
 * Answers where sizes are sampled along one mesh edge and what element size applies at each
 * sample. Callers ask for the point count, allocate arrays, then fetch sizes and parameters.
 * getSizes picks a sizing method from the global option, unless a frozen snapshot exists, which
 * takes precedence. The curvature method finishes in applyEndVertexSizes, which can also propose
 * sizes to the end vertices, so reading sizes is not free of side effects. getDistributionInRange
 * builds on these queries, refines the samples, cuts them to a part range and may replace the
 * caller's blocks.
 */
#include "CurveSizeControl.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

using WorkArray = std::vector<double, TYX::Memory::SMAlloc<double>>;
using FlagArray = std::vector<int, TYX::Memory::SMAlloc<int>>;

// Distances and sizes below this are degenerate (in proportion on a line
// shorter than 1, see inProportion); parameters closer than it coincide.
constexpr double kTolerance = 1.1920928955078125e-5;   // 100 * 2^-23
// Radii at or below this are no curvature (in proportion as above).
constexpr double kRadiusFloor = 1.1920928955078125e-7; // 2^-23
// Stands for "flat" in the radius arrays: multiplied by the deviation factor it is far above
// normal element sizes, so the clamp in computeCurvatureSizes brings the result down to the
// maximum size.
constexpr double kNoRadius = 1e30;
constexpr double kParameterEps = 2.220446049250313e-16; // 2^-52

// A length tolerance meant for a part of size about 1, for a line of the
// given length: in proportion below 1, so that a part modelled small is
// sized as at 1; unchanged from 1 up.
double inProportion(double tolerance, double length)
{
    return length > 0.0 && length < 1.0 ? tolerance * length : tolerance;
}

// Without a tool factory the mode is 0, so neither the test for mode 4 nor the one for mode 9
// takes effect.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 0;
}

// A missing vertex gives -1, which callers treat like a size of 0: they test for a value above 0
// before using it.
double vertexSize(IMeshVertex* vertex)
{
    if (!vertex)
        return -1.0;
    double size = 0.0;
    vertex->querySize(&size);
    return size;
}

// The vertex's averaged size when it reports one, else 0.
double averagedSize(IMeshVertex* vertex)
{
    if (!vertex || !vertex->isFrozen())
        return 0.0;
    const double size = vertex->queryMeanSizeSample();
    return size > 0.0 ? size : 0.0;
}

double distance(const double* p, const double* q)
{
    const double dx = p[0] - q[0];
    const double dy = p[1] - q[1];
    const double dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Moves v towards target by halving from the target side until the pair
// (v, other) at distance m grows by at most beta, four halvings at most.
double bisectTowards(double v, double target, double other, double m, double beta)
{
    // Worked example: v = 4, target = 1.378, other = 1, m = 1, beta = 2. The candidates are 2.689,
    // 2.033, 1.705 and 1.541; the growth exp(0.541) = 1.72 is the first within 2, so 1.541 is
    // returned. If the fourth candidate still exceeds beta it is returned anyway, a sixteenth of
    // the way from the target, and a later pass has to finish the work.
    double d = 1.0;
    double e = v;
    for (int i = 0; i < 4; ++i) {
        d *= 0.5;
        e = target + d * (v - target);
        if (std::exp(std::fabs(e - other) / m) <= beta)
            break;
    }
    return e;
}

// One pass of the shock correction.  bisect selects the gradual move of
// correctSizeShocks; without it a violating pair is corrected in one step.
int shockPass(double beta, int n, const double* points, double* h, const int* fixed, bool forward, bool bisect,
              bool& changedCurrent)
{
    auto isFree = [fixed](int i) { return !fixed || fixed[i] == 0; };
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        length += distance(points + 3 * i, points + 3 * (i + 1));
    // The tolerance scales with the summed length of the polyline, so a line of length 0.1 uses a
    // tenth of kTolerance for both distances and sizes.
    const double tolerance = inProportion(kTolerance, length);
    int corrections = 0;
    for (int step = 0; step < n - 1; ++step) {
        // A forward step compares i with i + 1, a backward step i with i - 1. Values are corrected
        // in place, so a change made to j is already seen when j becomes the current point of the
        // next step.
        const int i = forward ? step : n - 1 - step;
        const int j = forward ? i + 1 : i - 1;
        const double e = h[i];
        const double f = h[j];
        const double diff = std::fabs(f - e);
        // Sizes that differ by less than 1% of their mean are accepted. This also sends equal
        // positive sizes away before the division by diff below.
        if ((e + f) * 0.5 * 0.01 > diff)
            continue;
        const double m = distance(points + 3 * i, points + 3 * j);
        if (m < tolerance || e < tolerance || f < tolerance)
            continue;
        // Growth is measured as exp(size difference / distance), so the same jump counts for more
        // between close points. For sizes 1 and 4 at distance 1 it is exp(3), about 20.
        const double g = std::exp(diff / m);
        if (!(g > beta))
            continue;
        ++corrections;
        const double ratio = std::max(f / e, e / f);
        // Equals ratio^(ln(beta) * m / diff - 1), so the larger size times b is the smaller size
        // times a reduced power of the ratio. With sizes 1 and 4, m = 1 and beta = 2 the power is
        // 0.693 / 3 = 0.231, and 4 * b = 4^0.231 = 1.378.
        const double b = std::pow(beta / g, std::log(ratio) * m / diff);
        // A factor this small would cut a size more than a hundredfold, so the mean is used
        // instead. It also catches an overflowing growth: a difference of 1 over a distance of
        // 0.001 makes g infinite and b zero, and dividing by b in the branches below would then
        // fail.
        if (b < 0.01) {
            if (isFree(j))
                h[j] = (e + f) * 0.5;
            else if (isFree(i))
                h[i] = (e + f) * 0.5;
        } else if (e < f) {
            // The larger size is lowered where it may change; the smaller one is raised only when
            // the larger is fixed. With both fixed the pair stays as it is, yet it has been
            // counted as a correction.
            if (isFree(j)) {
                h[j] = bisect ? bisectTowards(f, f * b, e, m, beta) : f * b;
            } else if (isFree(i)) {
                h[i] = bisect ? bisectTowards(e, e / b, f, m, beta) : e / b;
                // The current point was already compared with the one before it in this sweep.
                // Changing it can break that earlier pair, so the flag asks the caller for a sweep
                // in the other direction.
                changedCurrent = true;
            }
        } else {
            if (isFree(i)) {
                h[i] = bisect ? bisectTowards(e, e * b, f, m, beta) : e * b;
                changedCurrent = true;
            } else if (isFree(j)) {
                h[j] = bisect ? bisectTowards(f, f / b, e, m, beta) : f / b;
            }
        }
    }
    return corrections;
}

// Copies at most count values of a source of n values.
void copyOut(int count, double* out, int n, const double* source)
{
    // Entries of out beyond n keep what they held, so a caller that asks for more values than
    // exist must not read the rest as results.
    const int k = std::min(count, n);
    for (int i = 0; i < k; ++i)
        out[i] = source[i];
}

// Replaces a caller's block by one of length values (released with SM_free).
void replaceBlock(double** block, int length)
{
    // A null pointer or a null block means the caller did not ask for this array, and nothing is
    // allocated. Otherwise the new block is obtained before the old one is released. Old values
    // are not carried over, so the caller of this function has to fill the block.
    if (!block || !*block)
        return;
    double* fresh = static_cast<double*>(SM_alloc(static_cast<size_t>(length) * sizeof(double)));
    SM_free(*block);
    *block = fresh;
}

// Work arrays released on every path; the refinement may swap the blocks.
struct WorkBlocks {
    // Owns both blocks through the raw pointers, which may be handed by address to code that
    // replaces them; the destructor releases whatever they point to at the end. Do not copy an
    // instance, as both copies would release the same blocks.
    double* pdParameters = nullptr;
    double* pdSizes = nullptr;
    // Blocks for a distribution of n points (two at least).
    void allocate(int n, bool parameters, bool sizes)
    {
        const size_t bytes = static_cast<size_t>(std::max(n, 2)) * sizeof(double);
        if (parameters)
            pdParameters = static_cast<double*>(SM_alloc(bytes));
        if (sizes)
            pdSizes = static_cast<double*>(SM_alloc(bytes));
    }
    ~WorkBlocks()
    {
        SM_free(pdParameters);
        SM_free(pdSizes);
    }
};

// A null range or one of width 1 or more means the whole edge; {0.2, 0.7} is a part range.
bool isPartRange(const double* range) { return range && range[1] - range[0] < 1.0; }

}  // namespace

CurveSizeControl::~CurveSizeControl() { releaseFrozen(m_pzFrozen); }

// Arrays come from SM_alloc and the record from new, so the release has to match each. The
// pointers start as null, which lets freezeDistribution hand over a record that was only partly
// filled when an exception came.
void CurveSizeControl::releaseFrozen(FrozenDistribution* frozen)
{
    if (!frozen)
        return;
    SM_free(frozen->pdParameters);
    SM_free(frozen->pdSizes);
    SM_free(frozen->pdPoints);
    delete frozen;
}

// Must choose its source in the same order as getParameters: snapshot, the two ends for options
// below 2, grading points, then tessellation points. Otherwise arrays sized by this count would
// not fit the parameters.
int CurveSizeControl::queryNumPoints()
{
    if (m_pzFrozen)
        return m_pzFrozen->iCount;
    if (qorOptionCache::getSizeControlOption() < 2)
        return 2;
    const int grading = m_pzEdge->queryNumGradingPoints();
    return grading != 0 ? grading : m_pzEdge->queryNumTessPoints();
}

// The count for a part range is found by building the distribution and discarding the values, so
// it costs as much as fetching them.
int CurveSizeControl::queryNumPointsInRange(const double* range)
{
    const int n = queryNumPoints();
    if (!isPartRange(range))
        return n;
    WorkBlocks blocks;
    blocks.allocate(n, true, true);
    int count = 0;
    getDistributionInRange(&count, &blocks.pdParameters, &blocks.pdSizes, range);
    return count;
}

int CurveSizeControl::getSizesInRange(int count, double* sizes, const double* range)
{
    // The whole-edge sizes are written first and act as the answer when no part range is given.
    // For a part range the leading entries are then overwritten; entries beyond the part's count
    // keep the whole-edge values.
    const int result = getSizes(count, sizes);
    if (!isPartRange(range) || result != 0)
        return result;
    // The part range is read into work arrays of our own: the caller's
    // array is only written, never released or replaced.
    WorkBlocks blocks;
    blocks.allocate(queryNumPoints(), false, true);
    int n = 0;
    const int status = getDistributionInRange(&n, nullptr, &blocks.pdSizes, range);
    copyOut(count, sizes, n, blocks.pdSizes);
    return status;
}

int CurveSizeControl::getParametersInRange(int count, double* parameters, const double* range)
{
    const int result = getParameters(count, parameters);
    if (!isPartRange(range) || result != 0)
        return result;
    WorkBlocks blocks;
    blocks.allocate(queryNumPoints(), true, false);
    int n = 0;
    const int status = getDistributionInRange(&n, &blocks.pdParameters, nullptr, range);
    copyOut(count, parameters, n, blocks.pdParameters);
    return status;
}

int CurveSizeControl::getSizes(int count, double* sizes)
{
    // An edge with uniform spacing is treated as constant for options 2 and up. The change is made
    // to the local copy, so the point count still follows the global option.
    int option = qorOptionCache::getSizeControlOption();
    if (option >= 2 && m_pzEdge->queryUniformSpacing() == 1)
        option = 1;
    if (m_pzFrozen) {
        getFrozenSizes(count, sizes);
        return 0;
    }
    if (option < -1 || option > 5)
        return 1;
    if (option <= 1) {
        computeConstantSizes(count, sizes);
        return 0;
    }
    // A control with a snapshot has returned above, so option 5 reaching this line finds none and
    // getFrozenSizes answers 1.
    if (option == 5)
        return getFrozenSizes(count, sizes);
    if (option == 4)
        computeSmartSizes(count, sizes);
    else
        computeCurvatureSizes(count, sizes);
    if (count <= 0)
        return 0;

    IMeshVertex* ends[2] = {nullptr, nullptr};
    m_pzEdge->queryVertices(ends);
    for (int k = 0; k < 2; ++k) {
        IMeshVertex* vertex = ends[k];
        if (!vertex)
            continue;
        double& end = sizes[k == 0 ? 0 : count - 1];
        // An averaged size replaces the end value and may even raise it. In its absence, or in
        // meshing mode 9, the vertex's own size can only lower the end: a computed 2 with a vertex
        // size of 3 stays 2, with 0.5 it becomes 0.5.
        const double averaged = averagedSize(vertex);
        if (averaged > 0.0 && meshingMode() != 9) {
            end = averaged;
        } else {
            const double own = vertexSize(vertex);
            if (own > 0.0)
                end = std::min(end, own);
        }
    }
    return 0;
}

int CurveSizeControl::getParameters(int count, double* parameters)
{
    if (m_pzFrozen) {
        copyOut(count, parameters, m_pzFrozen->iCount, m_pzFrozen->pdParameters);
        return 0;
    }
    if (qorOptionCache::getSizeControlOption() >= 2) {
        const int grading = m_pzEdge->queryNumGradingPoints();
        const int n = grading != 0 ? grading : m_pzEdge->queryNumTessPoints();
        if (n <= 0)
            return 0;
        // The edge writes all n values without being told the caller's capacity, so they go to a
        // buffer of full length and copyOut cuts them to count.
        WorkArray values(static_cast<size_t>(n), 0.0);
        if (grading != 0)
            m_pzEdge->getGradingPositions(values.data());
        else
            m_pzEdge->getTessParameters(values.data());
        copyOut(count, parameters, n, values.data());
        return 0;
    }
    const double ends[2] = {0.0, 1.0};
    copyOut(count, parameters, 2, ends);
    return 0;
}

int CurveSizeControl::getPoints(int count, double* xyz)
{
    // Here count is in points and the array in doubles, three per point, hence the factor 3 in
    // both copies.
    if (count <= 0)
        return 0;
    if (m_pzFrozen) {
        copyOut(3 * count, xyz, 3 * m_pzFrozen->iCount, m_pzFrozen->pdPoints);
        return 0;
    }
    const int n = m_pzEdge->queryNumTessPoints();
    if (n <= 0)
        return 0;
    WorkArray points(static_cast<size_t>(3 * n), 0.0);
    m_pzEdge->getTessPoints(nullptr, points.data());
    copyOut(3 * count, xyz, 3 * n, points.data());
    return 0;
}

// Blocks passed in must come from SM_alloc and hold queryNumPoints values. They may be released
// and replaced when more samples result, so the caller has to read its pointers again afterwards
// and free those. Any of count, parameters and sizes may be null. The answer is 0 on success and 1
// on failure or a degenerate range; a part range otherwise passes on the refinement's status.
int CurveSizeControl::getDistributionInRange(int* count, double** parameters, double** sizes, const double* range)
{
    if (count)
        *count = 0;
    WorkBlocks work;
    try {
        // Values are read through the control the edge reports, not directly through this object.
        // No edge or no control ends in the int handler below, with a count of 0.
        CurveSizeControl* control = m_pzEdge ? m_pzEdge->querySizeControl() : nullptr;
        if (!control)
            throw -1;
        const int n = control->queryNumPoints();
        if (n <= 0) {
            // The caller sized its arrays for no point: the two end values
            // go into blocks of two.
            replaceBlock(parameters, 2);
            replaceBlock(sizes, 2);
            if (sizes && *sizes)
                control->getSizes(2, *sizes);
            if (parameters && *parameters)
                control->getParameters(2, *parameters);
            return 0;
        }

        work.pdParameters = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
        work.pdSizes = static_cast<double*>(SM_alloc(static_cast<size_t>(n) * sizeof(double)));
        if (control->getSizes(n, work.pdSizes) != 0)
            return 1;
        control->getParameters(n, work.pdParameters);

        // The refinement receives the count and both blocks by address, so from here on m, not n,
        // is the number of samples, and the pointers must be read from work again.
        int m = n;
        const int refined = CUtilMeshEdge::refineSamplingOfStraightEdge(m_pzEdge, &m, &work.pdParameters, &work.pdSizes);
        // A closed edge starts and ends at its one vertex: a vertex size
        // below the edge's own grades from the vertex both ways, back up to
        // the edge's size half way round, instead of holding the whole edge
        // at the vertex size.
        if (m == 2 && m_pzEdge->isClosed()) {
            const double own = m_pzEdge->queryElementSize();
            const double* z = work.pdSizes;
            if (own > 0.0 && z[0] < own && z[1] < own) {
                // With an edge size of 1 and vertex sizes of 0.2, parameters 0, 1 become 0, 0.5, 1
                // and sizes become 0.2, 1, 0.2. The swap leaves the old blocks in grown, whose
                // destructor releases them.
                WorkBlocks grown;
                grown.allocate(3, true, true);
                grown.pdParameters[0] = work.pdParameters[0];
                grown.pdParameters[1] = 0.5 * (work.pdParameters[0] + work.pdParameters[1]);
                grown.pdParameters[2] = work.pdParameters[1];
                grown.pdSizes[0] = z[0];
                grown.pdSizes[1] = own;
                grown.pdSizes[2] = z[1];
                std::swap(work.pdParameters, grown.pdParameters);
                std::swap(work.pdSizes, grown.pdSizes);
                m = 3;
            }
        }
        // The caller's blocks were sized for n samples. They must be exchanged before
        // outParameters and outSizes are taken, or those would point to released memory.
        if (m > n) {
            replaceBlock(parameters, m);
            replaceBlock(sizes, m);
        }
        double* outParameters = parameters ? *parameters : nullptr;
        double* outSizes = sizes ? *sizes : nullptr;
        const double* p = work.pdParameters;
        const double* s = work.pdSizes;

        if (!isPartRange(range) || m < 2) {
            for (int i = 0; i < m; ++i) {
                if (outParameters)
                    outParameters[i] = p[i];
                if (outSizes)
                    outSizes[i] = s[i];
            }
            if (count)
                *count = m;
            return 0;
        }

        const double a = range[0];
        const double b = range[1];
        // g becomes the first sample after index 0 that lies above a, or the last sample; k moves
        // on from g while the next sample is below b. For samples 0, 0.25, 0.5, 0.75, 1 and the
        // range 0.3 to 0.6 both are 2. The cap at m - 2 keeps p[k + 1] valid below. With two
        // samples g = 1 and k = 0, so no interior sample is copied.
        int g = 1;
        int k = 0;
        if (m > 2) {
            while (g < m - 1 && !(p[g] > a))
                ++g;
            k = g;
            while (k < m - 2 && p[k + 1] < b)
                ++k;
            k = std::min(k, m - 2);
        }
        const int e = g - 1;

        // At most m points: one before g, g..k (k <= m-2, g >= 1), one after.
        int out = 0;
        auto put = [&](double t, double size) {
            if (outParameters)
                outParameters[out] = t;
            if (outSizes)
                outSizes[out] = size;
            ++out;
        };
        double firstParameter = 0.0;
        double lastParameter = 0.0;
        // Has to run before put for the same point: put advances out, and the first parameter is
        // recognised by out still being 0.
        auto record = [&](double t) {
            if (out == 0)
                firstParameter = t;
            lastParameter = t;
        };
        // The range start is added with an interpolated size unless sample g practically coincides
        // with it, which would give two points in one place. In the example a = 0.3 lies a fifth
        // of the way from 0.25 to 0.5, so its size is s[1] + 0.2 * (s[2] - s[1]).
        if (p[g] - a > kTolerance) {
            const double dp = p[g] - p[e];
            const double size = dp < kTolerance ? s[e] : s[e] + (a - p[e]) / dp * (s[g] - s[e]);
            record(a);
            put(a, size);
        }
        for (int i = g; i <= k; ++i) {
            record(p[i]);
            put(p[i], s[i]);
        }
        // The range end is left out when sample k already stands there. The test for 0 matters
        // with two samples, where k is 0: a range ending within the tolerance of the edge's start
        // still gets its end point.
        if (b - p[k] > kTolerance || p[k] == 0.0) {
            const double dp = p[k + 1] - p[k];
            const double size = dp < kTolerance ? s[k + 1] : s[k] + (b - p[k]) / dp * (s[k + 1] - s[k]);
            record(b);
            put(b, size);
        }
        if (count)
            *count = out;

        // Renormalise to the part range.
        const double span = lastParameter - firstParameter;
        // A span this small cannot be divided by, so interior values are merely shifted and the
        // call answers 1. Otherwise 0.3, 0.5, 0.6 become 0, 0.667, 1, with the ends set outright
        // so that rounding cannot move them off 0 and 1.
        const bool degenerate = span < kParameterEps;
        if (outParameters) {
            for (int i = 1; i < out - 1; ++i)
                outParameters[i] = degenerate ? outParameters[i] - firstParameter
                                              : (outParameters[i] - firstParameter) / span;
            if (out > 0)
                outParameters[0] = 0.0;
            if (out > 1)
                outParameters[out - 1] = 1.0;
        }
        return degenerate ? 1 : refined;
    } catch (int) {
        return 1;
    } catch (qor_TeGeneralErrorType) {
        return 1;
    }
}

int CurveSizeControl::freezeDistribution()
{
    if (!m_pzEdge)
        return 1;
    // The first snapshot is kept for the life of the control; a second call changes nothing and
    // still reports success.
    if (m_pzFrozen)
        return 0;
    FrozenDistribution* frozen = nullptr;
    try {
        frozen = new FrozenDistribution;
        // An edge that is not frozen or has no nodes still gets a record, with a count of 0. From
        // then on the control counts as frozen and reports zero points.
        if (m_pzEdge->isFrozen()) {
            const int n = m_pzEdge->queryNumNodes();
            if (n > 0) {
                std::vector<INode*, TYX::Memory::SMAlloc<INode*>> nodes(static_cast<size_t>(n), nullptr);
                // Limits the count to the slots provided, in case the edge reports more nodes than
                // it announced.
                const int got = std::min(n, m_pzEdge->getNodes(nodes.data()));
                frozen->pdParameters = static_cast<double*>(SM_alloc(static_cast<size_t>(got) * sizeof(double)));
                frozen->pdSizes = static_cast<double*>(SM_alloc(static_cast<size_t>(got) * sizeof(double)));
                frozen->pdPoints = static_cast<double*>(SM_alloc(static_cast<size_t>(3 * got) * sizeof(double)));
                for (int i = 0; i < got; ++i) {
                    frozen->pdParameters[i] = nodes[i]->queryThirdSize();
                    frozen->pdSizes[i] = nodes[i]->queryFirstSize();
                    nodes[i]->queryCoordinates(frozen->pdPoints + 3 * i);
                }
                // The end parameters are pinned to 0 and 1 whatever the nodes hold, as readers
                // expect the distribution to span the whole edge.
                if (got > 0) {
                    frozen->pdParameters[0] = 0.0;
                    frozen->pdParameters[got - 1] = 1.0;
                }
                frozen->iCount = got;
            }
        }
    } catch (qor_TeGeneralErrorType) {
        releaseFrozen(frozen);
        return 1;
    } catch (const std::bad_alloc&) {
        releaseFrozen(frozen);
        return 1;
    }
    // Stored only once the record is complete, so a failure above leaves the control unfrozen and
    // still computing its sizes.
    m_pzFrozen = frozen;
    return 0;
}

double CurveSizeControl::queryMidSize() { return 0.0; }

// Fills in the edge size and lets the end vertices lower their own entry. With an edge size of 2
// and vertex sizes of 0.5 and 3 the result is 0.5, 2, ..., 2. A vertex without a positive size
// counts as having the edge size.
int CurveSizeControl::computeConstantSizes(int count, double* sizes)
{
    const double s = m_pzEdge->queryElementSize();
    IMeshVertex* ends[2] = {nullptr, nullptr};
    m_pzEdge->queryVertices(ends);
    double first = vertexSize(ends[0]);
    double last = vertexSize(ends[1]);
    if (!(first > 0.0))
        first = s;
    if (!(last > 0.0))
        last = s;
    if (count <= 0)
        return 0;
    for (int i = 0; i < count; ++i)
        sizes[i] = s;
    sizes[0] = std::min(s, first);
    sizes[count - 1] = std::min(s, last);
    return 0;
}

int CurveSizeControl::computeSmartSizes(int count, double* sizes)
{
    const int grading = m_pzEdge->queryNumGradingPoints();
    // Without grading points the curvature method takes over. It still sees option 4 and then uses
    // the minimum size as lower bound and reads the curve radii too.
    if (grading <= 0)
        return computeCurvatureSizes(count, sizes);
    WorkArray values(static_cast<size_t>(grading), 0.0);
    m_pzEdge->getGradingSizes(values.data());
    copyOut(count, sizes, grading, values.data());
    return 0;
}

int CurveSizeControl::computeCurvatureSizes(int count, double* sizes)
{
    const double alpha = qorOptionCache::getCircleDeviationAlpha();
    const double ratio = qorOptionCache::getMinElementSizeRatio();
    const int option = qorOptionCache::getSizeControlOption();
    try {
        const double d = m_pzEdge->queryElementSize();
        double f = 0.0;
        m_pzEdge->queryFallbackSize(&f);
        const double hmax = d > 0.0 ? d : f;
        const double hmin = ratio * hmax;
        // An edge size clearly below the fallback size wins over curvature: lower equals hmax and
        // the clamp leaves one value. With d = 1 and f = 2 every computed size is 1. With d = 1.9,
        // not below 1.8, and a ratio of 0.1, sizes may fall to 0.19.
        double lower = (d > 0.0 && d < 0.9 * f) ? hmax : hmin;
        if (option == 4)
            lower = hmin;

        const int tess = m_pzEdge->queryNumTessPoints();
        // The edge writes tess radii while the loop below reads count of them, so the arrays must
        // hold the larger number. Entries that are not written stay at kNoRadius and give hmax.
        const size_t length = static_cast<size_t>(std::max({count, tess, 0}));
        WorkArray surface(length, kNoRadius);
        WorkArray curve(length, kNoRadius);
        const double radiusFloor = inProportion(kRadiusFloor, m_pzEdge->queryLength());

        bool surfaceRead = false;
        if (tess > 0) {
            if (m_pzEdge->getSurfCurvatureAtTessPoints(surface.data()) != 0)
                std::fill(surface.begin(), surface.end(), kNoRadius);
            else
                surfaceRead = true;
        }
        // The curve's own radii at the tessellation points, in one call of
        // the geometry edge (a query per parameter would rescan the
        // tessellation for every point).
        auto readCurveRadii = [&]() {
            IEdge* geometry = m_pzEdge->queryGeomEdge();
            if (tess <= 0 || !geometry)
                return;
            if (geometry->queryFacetRadii(curve.data(), 0.1) != 0)
                std::fill(curve.begin(), curve.end(), kNoRadius);
        };
        // An edge without faces has no surface around it to give radii: it
        // is sized by its own curve's radii, whatever the meshing mode.
        const bool wire = m_pzEdge->hasNoFaces();
        if (wire) {
            readCurveRadii();
        } else if (meshingMode() != 4 && surfaceRead) {
            // The curve's own radii are fetched when the surface shows no usable curvature, that
            // is, no radius between the floor and 1e6.
            bool anyFinite = false;
            for (int i = 0; i < tess; ++i)
                if (surface[i] > radiusFloor && surface[i] < 1e6)
                    anyFinite = true;
            if (!anyFinite)
                readCurveRadii();
        }
        if (option == 4 && !wire)
            readCurveRadii();

        for (int i = 0; i < count; ++i) {
            double r1 = surface[i];
            double r2 = curve[i];
            // A zero or tiny radius means no curvature was reported. Left in place it would win
            // the minimum and push the size down to the lower bound.
            if (r1 < radiusFloor)
                r1 = kNoRadius;
            if (r2 < radiusFloor)
                r2 = kNoRadius;
            const double radius = std::min(r1, r2);
            // With alpha = 0.5, hmax = 2 and lower = 0.2, a radius of 1 gives 0.5, a radius of 10
            // gives 2 and a radius of 0.1 gives 0.2.
            sizes[i] = std::max(lower, std::min(hmax, alpha * radius));
        }
    } catch (int) {
        // The sizes computed so far stay; the end-vertex step still runs.
    }
    return applyEndVertexSizes(option, count, sizes);
}

int CurveSizeControl::getFrozenSizes(int count, double* sizes)
{
    if (!m_pzFrozen)
        return 1;
    copyOut(count, sizes, m_pzFrozen->iCount, m_pzFrozen->pdSizes);
    return 0;
}

int CurveSizeControl::applyEndVertexSizes(int option, int count, double* sizes)
{
    // These edges keep their computed sizes, and nothing is proposed to their vertices either.
    if (count <= 0 || count == 2 || CUtilMeshEdge::isFreeMatchedEdge(m_pzEdge) ||
        CUtilMeshEdge::isPairedFreeMatchEdge(m_pzEdge))
        return 0;

    IMeshVertex* ends[2] = {nullptr, nullptr};
    m_pzEdge->queryVertices(ends);
    bool fixedByAverage[2] = {false, false};

    if (option < 3) {
        IEdge* geometry = m_pzEdge->queryGeomEdge();
        const double tolerance = geometry ? geometry->querySizeJumpTolerance() : 0.0;
        // Below option 3 a large jump between neighbours flattens the whole edge to its mean. With
        // a tolerance of 1, sizes 1, 1, 4 contain a jump of 3 and all become 2.
        if (tolerance > 0.5) {
            double largest = 0.0;
            for (int i = 0; i + 1 < count; ++i) {
                const double jump = std::fabs(sizes[i + 1] - sizes[i]);
                if (jump > tolerance)
                    largest = std::max(largest, jump);
            }
            if (largest > tolerance) {
                double sum = 0.0;
                for (int i = 0; i < count; ++i)
                    sum += sizes[i];
                const double mean = sum / count;
                for (int i = 0; i < count; ++i)
                    sizes[i] = mean;
            }
        }
    } else {
        // Flags the ends whose size comes from a vertex average. The shock correction must not
        // change those, so the interior adapts to them instead.
        FlagArray fixed(static_cast<size_t>(count), 0);
        for (int k = 0; k < 2; ++k) {
            IMeshVertex* vertex = ends[k];
            if (!vertex)
                continue;
            const int at = k == 0 ? 0 : count - 1;
            const double averaged = vertex->queryMeanSizeSample();
            if (averaged > 0.0) {
                sizes[at] = averaged;
                fixed[at] = 1;
                fixedByAverage[k] = true;
            } else {
                const double own = vertexSize(vertex);
                if (own > 0.0)
                    sizes[at] = std::min(sizes[at], own);
            }
        }
        const double beta = qorOptionCache::getBetaShockCorrectionThreshold();
        const int tess = m_pzEdge->queryNumTessPoints();
        // Has to hold the tess points the edge writes as well as the count positions the
        // correction reads.
        WorkArray points(static_cast<size_t>(3 * std::max(count, tess)), 0.0);
        if (tess > 0)
            m_pzEdge->getTessPoints(nullptr, points.data());
        // One pass may leave pairs above beta, because the gradual move can stop short and a
        // correction can disturb a neighbouring pair. Passes repeat until one reports no
        // correction; the limit of count passes ends the loop when two fixed sizes keep violating.
        for (int pass = 0; pass < count; ++pass)
            if (correctSizeShocks(&beta, count, points.data(), sizes, fixed.data(), m_pzEdge) == 0)
                break;
    }

    // The final end sizes are offered to the vertices after the correction. An end set from the
    // vertex's own average is skipped, since it would only hand the value back.
    for (int k = 0; k < 2; ++k)
        if (ends[k] && !fixedByAverage[k])
            ends[k]->proposeSize(sizes[k == 0 ? 0 : count - 1]);
    return 0;
}

int CurveSizeControl::correctSizeShocksAtTessPoints(int count, double* sizes, const int* fixed)
{
    if (count < 2)
        return 0;
    const double beta = qorOptionCache::getBetaShockCorrectionThreshold();
    const int tess = m_pzEdge->queryNumTessPoints();
    WorkArray points(static_cast<size_t>(3 * std::max(count, tess)), 0.0);
    if (tess > 0)
        m_pzEdge->getTessPoints(nullptr, points.data());
    bool changedCurrent = false;
    int corrections = shockPass(beta, count, points.data(), sizes, fixed, true, false, changedCurrent);
    // The backward sweep is needed only when a point behind the sweep was changed. Its number of
    // corrections then replaces that of the forward sweep.
    if (corrections > 0 && changedCurrent) {
        bool unused = false;
        corrections = shockPass(beta, count, points.data(), sizes, fixed, false, false, unused);
    }
    return corrections;
}

int CurveSizeControl::correctSizeShocks(const double* beta, int n, const double* points, double* sizes,
                                        const int* fixed, IMeshEdge* edge)
{
    if (n < 2 || !beta || !points || !sizes)
        return 0;
    // Two tessellation points mean a straight edge. A null edge counts as not straight and skips
    // the mirroring below.
    const bool straight = edge && edge->queryNumTessPoints() == 2;
    bool changedCurrent = false;
    int corrections = shockPass(*beta, n, points, sizes, fixed, true, true, changedCurrent);
    if (corrections > 0 && changedCurrent) {
        bool unused = false;
        corrections = shockPass(*beta, n, points, sizes, fixed, false, true, unused);
    }
    // Equal ends on a straight edge: make the list mirror-symmetric.  Every
    // mirrored pair is averaged, the middle pair of an even count included.
    if (straight && std::fabs(sizes[0] - sizes[n - 1]) / sizes[0] <= kTolerance) {
        // The sweeps treat the two directions differently, so equal ends alone do not give a
        // symmetric list. For n = 6 the pairs are (1, 4) and (2, 3); for n = 5 only (1, 3), with
        // the middle left alone. The ends stay untouched, but interior entries are averaged
        // without regard to the fixed flags.
        for (int j = 1; j <= n / 2 - 1; ++j) {
            const double mean = (sizes[j] + sizes[n - 1 - j]) * 0.5;
            sizes[j] = mean;
            sizes[n - 1 - j] = mean;
        }
    }
    return corrections;
}
