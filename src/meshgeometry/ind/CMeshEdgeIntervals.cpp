// Mesh edge: interval counts (working and fixed), sub-edge counts, grading
// points, the element sizes at the two ends and the graded interval count.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "CMeshEdge.h"
#include "CUtilMeshEdge.h"
#include "CurveSizeControl.h"
#include "ERROR_assertion.h"
#include "IEdge.h"
#include "IMeshVertex.h"
#include "PointDistribution.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

// Keeps the interval counts of a mesh edge and derives the sizes at its two ends. A fixed count
// outranks the working count, and a negative working count means none is known yet, so a query
// computes one and stores it. Raising and resetting change only the working count, and both leave
// it alone once a count is fixed. Uniform end sizes are taken from the interval count, so asking
// for them can itself settle that count. Grading positions and sizes go in only after their number
// has been set.
constexpr const char* kSourceFile = "meshgeometry/ind/CMeshEdge";

int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

// Interval count for a target size over a length.
int countForSize(double length, double size) { return intervalCountForSize(length, size) + 1; }

bool isNotYetBuilt(const TYX::CaeQor::Error& error) { return error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED; }

// Hands the edge's sub-edges (and how many it gave, at most `count`) to
// `visit` when the edge has exactly `count` of them; 0 then and when it has
// another number, 1 when a call fails (a service not yet built still throws).
template <class Visit>
int withSubEdges(CMeshEdge& edge, int count, Visit visit)
{
    try {
        if (count != edge.queryNumSubEdges())
            return 0;
        std::vector<IMeshEdge*> pieces(static_cast<size_t>(count), nullptr);
        // The array has room for count entries, so a larger reported number is cut to what a
        // visitor may index.
        const int got = std::min(edge.getSubEdges(pieces.data()), count);
        visit(pieces, got);
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        if (isNotYetBuilt(error))
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}


}  // namespace

// ---- interval counts

int CMeshEdge::queryIntervals()
{
    if (m_iFixedIntervals > 0)
        return m_iFixedIntervals;
    // Zero is a valid stored answer; only a negative value leads to a new computation.
    if (m_iNumIntervals >= 0)
        return m_iNumIntervals;
    int count = 0;
    computeIntervals(&count);
    // When no source gave a count, this lifts -1 to 0, so later queries answer 0 without computing
    // until a reset brings back -1.
    raiseIntervals(&count);
    return count;
}

// A first count from the host's mesh control or the faces' host size; a
// count found this way is fixed from then on.
int CMeshEdge::computeIntervals(int* count)
{
    if (m_iFixedIntervals > 0) {
        *count = m_iFixedIntervals;
        return 0;
    }
    if (isFrozen()) {
        *count = 0;
        return 0;
    }
    if (meshingMode() == 10) {
        // With zero stored as the working count, later queries answer 0 at once.
        m_iNumIntervals = 0;
        m_iFixedIntervals = 0;
        *count = 0;
        return 0;
    }
    qorMeshControlRecord control;
    if (queryMeshControl(&control) && control.type >= 0) {
        // Types 3 and 6 carry the count itself, type 5 an element size to divide the length by.
        // Any other type from 0 up leaves the count as passed in and does not fall through to the
        // face size.
        if (control.type == 3 || control.type == 6)
            *count = truncatedCount(control.value1);
        else if (control.type == 5 && control.value1 > 0.0)
            *count = countForSize(queryLength(), control.value1);
    } else {
        // A face size below 1e-10 of the edge's length is no size, in any
        // unit.
        double size = 0.0;
        if (CUtilMeshEdge::getMinAdjacentFaceValue(this, &size) && size > 1e-10 * queryLength())
            *count = countForSize(queryLength(), size);
    }
    if (*count > 0) {
        // Setting both makes later raises and resets of this edge do nothing.
        m_iNumIntervals = *count;
        m_iFixedIntervals = *count;
    }
    return 0;
}

// Lifts the working count but never lowers it: with 6 stored, 4 changes nothing and 9 gives 9.
void CMeshEdge::raiseIntervals(int* count)
{
    if (m_iFixedIntervals <= 0 && m_iNumIntervals < *count)
        m_iNumIntervals = *count;
}

// The first positive count stays. It is passed on to the slave edge, which applies the same test,
// so a slave with its own fixed count keeps it.
void CMeshEdge::setFixedIntervals(int* count)
{
    if (m_iFixedIntervals > 0)
        return;
    m_iFixedIntervals = *count;
    if (m_pSlaveEdge && m_pSlaveEdge != this)
        m_pSlaveEdge->setFixedIntervals(count);
}

// Forgets the working count when the meshing context allows it.
void CMeshEdge::resetIntervals(bool force)
{
    if (m_iFixedIntervals > 0 || isFrozen())
        return;
    const int mode = meshingMode();
    // This mode forgets the count before the quad-only, fillet and mesh control tests below are
    // asked.
    if (mode == 5) {
        m_iNumIntervals = -1;
        return;
    }
    // Under the quad-only option a count above 1 is kept, except in mode 6.
    if (qorOptionCache::getEffectiveQuadOnlyOption() > 0 && m_iNumIntervals > 1 && mode != 6)
        return;
    // Force overrides only the fillet face test; a running seeding or multiblock step, or a mesh
    // control on the parent loop, still keeps the count.
    if ((force || !isOnFilletFace()) && !qorRunState::isBoundarySeedingRunning() &&
        !qorRunState::isMultiblockRunning() && !CUtilMeshEdge::hasMeshControlOnParentLoop(this))
        m_iNumIntervals = -1;
    if (m_iAuxCount > 0)
        m_iAuxCount = 0;
}

int CMeshEdge::setSubEdgeIntervals(int count, const int* values)
{
    // Each sub-edge is raised to its value, then this edge to their sum: 3 and 5 give 8. The sum
    // uses the requested values, even where a sub-edge already holds more.
    return withSubEdges(*this, count, [&](const std::vector<IMeshEdge*>& pieces, int got) {
        int sum = 0;
        for (int i = 0; i < count; ++i) {
            int value = values[i];
            if (i < got && pieces[static_cast<size_t>(i)])
                pieces[static_cast<size_t>(i)]->raiseIntervals(&value);
            sum += values[i];
        }
        // Raising cannot lower a count, so the old one is dropped first; if the reset is refused,
        // a larger old count stays.
        resetIntervals(true);
        raiseIntervals(&sum);
    });
}

int CMeshEdge::getSubEdgeIntervals(int count, int* out)
{
    // Entries past the number of sub-edges received are left as the caller had them, and a null
    // sub-edge reads as 0.
    return withSubEdges(*this, count, [&](const std::vector<IMeshEdge*>& pieces, int got) {
        for (int i = 0; i < got; ++i)
            out[i] = pieces[static_cast<size_t>(i)] ? pieces[static_cast<size_t>(i)]->queryIntervals() : 0;
    });
}

// ---- grading points

int CMeshEdge::setNumGradingPoints(int* count)
{
    return m_zGradingPoints.setCount(*count);
}

bool CMeshEdge::checkGradingCount(int count) const
{
    const int nGradingPoints = count;
    ERROR_ASSERT_AT(m_zGradingPoints.queryCount() == nGradingPoints, kSourceFile, __LINE__);
    return m_zGradingPoints.queryCount() == nGradingPoints;
}

// The count must match the one given to setNumGradingPoints; on a mismatch nothing is stored, and
// the return value is 0 either way.
int CMeshEdge::setGradingPositions(int* count, const double* values)
{
    if (!checkGradingCount(*count))
        return 0;
    m_zGradingPoints.setPositions(*count, values);
    return 0;
}

int CMeshEdge::setGradingSizes(int* count, const double* values)
{
    if (!checkGradingCount(*count))
        return 0;
    m_zGradingPoints.setSizes(*count, values);
    return 0;
}

int CMeshEdge::getGradingPositions(double* out)
{
    m_zGradingPoints.getPositions(out);
    return 0;
}

int CMeshEdge::getGradingSizes(double* out)
{
    m_zGradingPoints.getSizes(out);
    return 0;
}

// ---- end sizes and graded counts

int CMeshEdge::computeEndSizes(double* out)
{
    // These edges return success with the output untouched, so the caller should fill it
    // beforehand.
    if (isFrozenDataLoaded() || hasMasterEdge() || CUtilMeshEdge::isShort(this))
        return 0;
    try {
        const double length = m_pGeomEdge ? m_pGeomEdge->queryLength() : 0.0;
        if (!m_pSizeControl)
            throw -1;
        double size = queryElementSize();
        if (size <= 0.0) {
            size = 0.0;
            queryFallbackSize(&size);
        }
        if (size <= 0.0)
            throw 0;
        const double ratio = qorOptionCache::getMinElementSizeRatio();
        const double factor = qorOptionCache::getSmallFeatureFactor();
        const double target = qorOptionCache::getTargetMELForQuadMeshing();
        double lower = ratio * size;
        // Without a positive target length, an edge is small when shorter than the factor times
        // the size. A zero factor stands for 0.001: size 10 gives a limit of 0.01.
        const bool small = target > 0.0 ? length < target : length < (factor == 0.0 ? 0.001 : factor) * size;
        if (small && factor == 0.0)
            lower = size;

        double ends[2] = {0.0, 0.0};
        int intervals = 0;
        // The count is queried only for uniform spacing, and the query may compute and fix it.
        const bool uniform = queryUniformSpacing() == 1 && (intervals = queryIntervals()) > 0;
        if (uniform) {
            ends[0] = ends[1] = std::max(lower, length / intervals);
        } else {
            double span = length;
            const int requested = queryRequestedNodeCount();
            if (requested > 1)
                span = length / requested;
            // The size control's samples are read only here, where they are used.
            const int m = m_pSizeControl->queryNumPoints();
            if (m < 1)
                throw -1;
            std::vector<double> samples(static_cast<size_t>(m), 0.0);
            m_pSizeControl->getSizes(m, samples.data());
            // The sample is capped by the span, then lifted to the lower bound: length 100 with 5
            // requested nodes gives span 20, so a sample of 30 becomes 20.
            ends[0] = std::max(lower, std::min(samples.front(), span));
            ends[1] = std::max(lower, std::min(samples.back(), span));
            // This cap matters only where the lower bound exceeds ten spans: bound 50 and span 2
            // give 20. A small edge keeps its bound.
            if (!small) {
                ends[0] = std::min(ends[0], 10.0 * span);
                ends[1] = std::min(ends[1], 10.0 * span);
            }
        }
        IMeshVertex* vertices[2] = {m_pStartVertex, m_pEndVertex};
        for (int i = 0; i < 2; ++i) {
            if (IMeshVertex* vertex = vertices[i]) {
                if (vertex->isFrozen()) {
                    // A frozen vertex's positive mean replaces the computed size, without the
                    // bounds above being applied again.
                    const double mean = vertex->queryMeanSizeSample();
                    if (mean > 0.0)
                        ends[i] = mean;
                }
                vertex->proposeSize(ends[i]);
            }
            out[i] = ends[i];
        }
        return 0;
    } catch (int) {
        return 1;
    } catch (qor_TeGeneralErrorType) {
        return 1;
    }
}

// Returns 0 when the edge is frozen, has no size control, or the counting throws one of the two
// caught types.
int CMeshEdge::computeGradedIntervals()
{
    if (isFrozen() || isFrozenDataLoaded() || !m_pSizeControl)
        return 0;
    // Uniform spacing is off while the samples are read and back on after,
    // whichever way the reading ends.
    struct SpacingGuard {
        // Stays null unless spacing was switched off here, so an edge that was not uniform is not
        // made so.
        CMeshEdge* edge = nullptr;
        ~SpacingGuard()
        {
            if (edge)
                edge->setUniformSpacing(1);
        }
    } guard;
    if (qorRunState::getFreeMapEdgeResetSwitch() != 0 && m_iUniformSpacing == 1) {
        m_iUniformSpacing = 0;
        guard.edge = this;
    }
    int result = 0;
    try {
        result = CUtilMeshEdge::countGradedIntervalsOfControl(m_pSizeControl, queryLength());
    } catch (int) {
    } catch (qor_TeGeneralErrorType) {
    }
    return result;
}
