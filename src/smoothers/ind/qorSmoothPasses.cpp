/*
 * Runs the smoothing loop over a list of free nodes and picks, at each node visit, the algorithm
 * that computes the new position. SmoothPasses prepares the node's record, has CreateMover build a
 * mover from the record's method code, lets ConfigureMover apply the options, then writes the
 * computed position straight back into the shared node map. A mover lives for one node visit; what
 * carries over to the next node or pass is the state in the records. The squared displacements
 * summed over a pass decide whether another pass runs.
 */
#include "qorSmoothPasses.h"

#include <memory>
#include <new>
#include <vector>

#include "qorDebugWrappers.h"
#include "qorNodeMovers.h"
#include "qorTaperMover.h"

namespace vs_smooth {

namespace {

// Jacobian-ratio floor of the validity test when moves are validated.
constexpr double ValidateJacobianRatio = 0.333333;

mover* newMoverFor(const nodesmooth& record)
{
    const int weight = record.getWeightMode();
    switch (record.getMethodCode()) {
    case 1:
    case 2: {
        laplace* m = new laplace();
        // Code 2 passes its weight on whatever it is, while code 1 does so only for 1 or 2. With
        // weight 0, code 1 therefore keeps the mover's own default and code 2 sets 0 explicitly.
        if (record.getMethodCode() == 2 || weight == 1 || weight == 2)
            m->setWeightMode(weight);
        return m;
    }
    case 4: {
        isolaplace* m = new isolaplace();
        m->setOppositeWeight(0.5);
        return m;
    }
    case 5: {
        isolaplace* m = new isolaplace();
        m->setOppositeWeight(1.0);
        return m;
    }
    case 6: {
        incenter* m = new incenter();
        if (weight == 1 || weight == 2)
            m->setWeightMode(weight);
        return m;
    }
    case 7:
        return new winslow();
    case 10:
        return new taper();
    default:
        // 3, 8, 9 and unknown codes have no mover.
        return nullptr;
    }
}

}  // namespace

void ConfigureMover(mover* m, const SmoothingOptions& options, const AngleLimits& limits, double maxMove)
{
    m->setMethod(options.method);
    m->setAngleCheck(options.mode, limits);
    m->setMoveLimit(options.limitMove, maxMove);
    m->setCentroidBoxCheck(options.centroidBox);
    // Other values leave the mover's own defaults in place instead of switching the test off, so
    // this expects a freshly created mover.
    if (options.validate == 1) {
        m->setValidateMoves(1);
        m->setJacobianRatioLimit(ValidateJacobianRatio);
    }
}

int CreateMover(nodesmooth* record, mover** out)
{
    *out = nullptr;
    if (record == nullptr)
        return 0;
    mover* m = nullptr;
    try {
        m = newMoverFor(*record);
        if (m == nullptr)
            return 0;
        // The mover keeps its own copy; a stack buffer covers the usual
        // element counts without a heap allocation per node.
        const int count = record->getElementCount();
        int local[32];
        std::vector<int> spill;
        int* ids = local;
        // 32 ids still fit the stack buffer, 33 go to the vector. The vector is declared outside
        // this block because ids must stay valid until setElements has run.
        if (count > 32) {
            spill.resize(count);
            ids = spill.data();
        }
        if (count > 0)
            record->copyElementIds(ids);
        m->setNode(record);
        m->setElements(count, ids);
    } catch (const std::bad_alloc&) {
        delete m;
        return 1;
    }
    *out = m;
    return 0;
}

int SmoothPasses(int passes, SmoothNodeMap& nodes, SmoothElementMap& elements, int freeCount, const int* freeIds,
                 const AngleLimits& limits, const SmoothingOptions& options, double maxMove, double absoluteTolerance,
                 double relativeTolerance)
{
    if (passes < 0)
        return 1;
    if (passes == 0)
        passes = 30;

    double firstSum = 0.0;
    for (int pass = 0; pass < passes; ++pass) {
        qorDebugAbortPoll();
        double sum = 0.0;
        for (int i = 0; i < freeCount; ++i) {
            const int id = freeIds[i];
            if (id == 0)
                continue;
            const auto it = nodes.find(id);
            if (it == nodes.end() || !it->second)
                return 0;
            nodesmooth* record = it->second.get();

            double old[3];
            record->getPosition(old);

            record->prepare(options, elements);
            mover* created = nullptr;
            if (CreateMover(record, &created) != 0 || created == nullptr)
                return 0;
            // Ownership is taken before anything else can throw, so the mover is released on each
            // way out of this iteration.
            const std::unique_ptr<mover> m(created);

            ConfigureMover(m.get(), options, limits, maxMove);

            // Nodes move in place: later nodes of the pass see this one's
            // new position.
            double moved[3] = {0.0, 0.0, 0.0};
            m->computePosition(nodes, elements, &moved[0], &moved[1], &moved[2]);
            record->setPosition(moved);

            const double dx = moved[0] - old[0];
            const double dy = moved[1] - old[1];
            const double dz = moved[2] - old[2];
            sum += dx * dx + dy * dy + dz * dz;
        }

        // Both sums are squared lengths, so the tolerances apply to squared movement: with a first
        // sum of 4.0 and a relative tolerance of 0.01, the loop stops once a pass sums below 0.04.
        // A positive absolute tolerance also ends a motionless first pass here, before the
        // division by firstSum.
        if (sum < absoluteTolerance)
            break;
        if (pass == 0)
            firstSum = sum;
        if (sum / firstSum < relativeTolerance)
            break;
    }
    return 1;
}

}  // namespace vs_smooth
