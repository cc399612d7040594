// Skew and distortion smoothing of linear shell meshes: the record entry, the
// core over flat arrays and the passes that relax each failing element.
#include "qorSkewDistortion.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <set>
#include <vector>

#include "SM_alloc.h"
#include "qorSmoothRecordArrays.h"
#include "mutElementMeasures.h"
#include "mutSpatialProjections.h"
#include "qorReportChannels.h"
#include "qorShellMetrics.h"
#include "qorSmoothStore.h"
#include "qor_error.h"

namespace {

// Records or flat arrays are turned into a node table and an element table, nodes are moved inside
// those tables, and the positions are copied back only when the run answers 1.
// skewDistortionSmooth converts the records and calls skewDistortionSmoothCore, which stores the
// tables and starts the Passes object through skewDistortionSmoothPasses. Each pass hands its
// failing elements to relaxFailingElement, and tolerances on the movement end the run. Errors
// travel as thrown integer codes: the core passes the memory code on and answers its result for
// others, while the record entry returns the memory code.
constexpr double kEps23 = 1.1920928955078125e-7;  // 2^-23
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
constexpr int kDefaultPasses = 10;
// Passes 0 to 2 decide which elements take part in the later passes.
constexpr int kActivePasses = 3;
const char kRule[] = "=======================================================================\n";

// Maps a caller's node code to the kind in the node table: 7 is constrained
// (moved like a free node), 10 to 12 are fixed.
int tableKind(int recordKind)
{
    if (recordKind == 7)
        return SmoothNodeConstrained;
    if (recordKind >= 10 && recordKind <= 12)
        return SmoothNodeFixed;
    return SmoothNodeFree;
}

double distance3(const double* a, const double* b)
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Channel 1 stays open only while the passes run.
struct ChannelGuard {
    ChannelGuard() { qorLogOpen(1); }
    // Runs on each way out of run(), including the early return and a rethrown exception.
    ~ChannelGuard() { qorLogClose(1); }
};

bool isMemoryCode(int code)
{
    return code == QOR_GENERAL_NOT_ENOUGH_MEMORY;
}

// One smoothing run over tables owned by the caller, which must outlive it; nodes are moved in
// place. An object serves a single run(), since the history, the active set and the largest
// movement build up from pass to pass and are not reset.
class Passes {
public:
    Passes(SmoothNodeMap& nodes, SmoothElementMap& elements, double threshold, double cap, bool skewMode,
           bool trianglesExcluded)
        : nodes_(nodes),
          elements_(elements),
          threshold_(threshold),
          cap_(cap),
          skewMode_(skewMode),
          trianglesExcluded_(trianglesExcluded),
          visitCount_(static_cast<int>(elements.size()))
    {
    }

    int run(int passCount, double absoluteTolerance, double relativeTolerance)
    {
        ChannelGuard channel;
        qorLogWrite(1, kRule);
        qorLogWrite(1, skewMode_ ? "                   SKEW SMOOTHING RESULT         \n"
                                 : "                   DISTORTION SMOOTHING RESULT         \n");
        qorLogWrite(1, kRule);
        try {
            referenceNormals();
            for (int pass = 0; pass < passCount; ++pass) {
                const bool more = runPass(pass, absoluteTolerance, relativeTolerance);
                // Nothing failed on the first look, so no node was moved. The answer is still 1,
                // and the closing lines are left out.
                if (pass == 0 && failing_ == 0) {
                    qorLogWrite(1, skewMode_ ? "No elements fail Skew\n" : "No elements fail Distortion\n");
                    return 1;
                }
                if (!more)
                    break;
            }
            // From pass 3 on only active elements are measured, so failing_ may leave others out.
            // Distortion mode measures all elements again for the closing count; in skew mode the
            // count of the last pass stands.
            if (!skewMode_ && static_cast<int>(active_.size()) < visitCount_)
                recount();
        } catch (...) {
            // A non-zero integer code other than the memory code ends the run with result 0 and
            // the closing lines still written; everything else goes on to the caller. Nodes moved
            // so far stay moved in the table, but the core does not copy them back on 0.
            int code = 0;
            if (!qorIntegerCodeOfCurrentException(code) || code == 0 || isMemoryCode(code))
                throw;
            closingLines();
            return 0;
        }
        closingLines();
        return 1;
    }

private:
    struct Visit {
        int count = 0;
        nodesmooth* node[4] = {nullptr, nullptr, nullptr, nullptr};
        double position[4][3] = {};
    };

    nodesmooth* node(int id) const
    {
        const auto it = nodes_.find(id);
        if (it == nodes_.end() || !it->second)
            throw QOR_GENERAL_FAILED;
        return it->second.get();
    }

    // The nodes of an element with their current positions; empty node
    // slots are passed over.
    Visit gather(const ElementRecord& element) const
    {
        Visit v;
        const int slots = element.count < 4 ? element.count : 4;
        for (int i = 0; i < slots; ++i) {
            // Filled slots close up, so v.count and not element.count decides the shape: four
            // slots of which one is 0 are handled as a triangle.
            if (element.nodes[i] == 0)
                continue;
            v.node[v.count] = node(element.nodes[i]);
            v.node[v.count]->getPosition(v.position[v.count]);
            ++v.count;
        }
        return v;
    }

    // The element's measure (skew angle, distortion or triangle shape) and
    // whether it fails the threshold.  A measure that cannot be computed
    // stays 0.
    bool fails(int count, const double (*p)[3], double* measure) const
    {
        *measure = 0.0;
        if (count == 4) {
            double flat[12];
            for (int k = 0; k < 4; ++k)
                for (int c = 0; c < 3; ++c)
                    flat[3 * k + c] = p[k][c];
            // Kind 5 is the four-node quadrilateral. A rectangle measures 90 degrees, so larger is
            // better: with a threshold of 60 an element at 45 fails and one at 75 passes. The
            // comparison below is strict, so a measure equal to the threshold passes.
            if (skewMode_)
                quadSkewAngle(5, flat, measure);
            else
                mutQuadCornerQuality3D(measure, flat, 1);
            return threshold_ > *measure;
        }
        if (count != 3 || trianglesExcluded_)
            return false;
        if (!skewMode_) {
            double flat[9];
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    flat[3 * k + c] = p[k][c];
            mutTriangleShapeQuality3D(measure, flat);
        }
        return threshold_ > *measure;
    }

    template <class Visitor>
    void forEachVisited(Visitor&& visit)
    {
        // Keys run from 1 to the element count taken at construction, and gaps are passed over.
        // The order matters: a node moved for one element is seen at its new place by the elements
        // after it in the same pass.
        for (int id = 1; id <= visitCount_; ++id) {
            const auto it = elements_.find(id);
            if (it != elements_.end())
                visit(it->second);
        }
    }

    void referenceNormals()
    {
        forEachVisited([&](const ElementRecord& element) {
            const Visit v = gather(element);
            if (v.count < 1)
                return;
            // The normals come from the initial positions, so they stay the same however far the
            // nodes move later. An element whose normals cannot be computed gets no entry.
            double initial[4][3];
            for (int k = 0; k < v.count; ++k)
                v.node[k]->getInitialPosition(initial[k]);
            double unit[4][3] = {};
            if (mutPolygonCornerNormals3D(&initial[0][0], v.count, &unit[0][0]) != 0)
                return;
            auto& stored = normals_[element.id];
            for (int k = 0; k < 4; ++k)
                stored[static_cast<size_t>(k)] = {unit[k][0], unit[k][1], unit[k][2]};
        });
    }

    // One pass; false when the run ends after it.
    bool runPass(int pass, double absoluteTolerance, double relativeTolerance)
    {
        double s1 = 0.0, s2 = 0.0;
        failing_ = 0;
        forEachVisited([&](const ElementRecord& element) {
            if (pass >= kActivePasses && active_.count(element.id) == 0)
                return;
            Visit v = gather(element);
            double before[4][3], after[4][3], initial[4][3];
            for (int k = 0; k < v.count; ++k) {
                v.node[k]->getInitialPosition(initial[k]);
                // after starts equal to before, so an element that passes, or whose relaxation
                // does not answer 0, adds nothing to the movement sums.
                for (int c = 0; c < 3; ++c)
                    before[k][c] = after[k][c] = v.position[k][c];
            }
            double measure = 0.0;
            if (fails(v.count, before, &measure)) {
                ++failing_;
                if (relaxFailingElement(element, nodes_, elements_, measure, cap_, threshold_, normals_, skewMode_,
                                        trianglesExcluded_) == 0)
                    for (int k = 0; k < v.count; ++k)
                        v.node[k]->getPosition(after[k]);
            }
            // Movement is summed per axis over the element's nodes before it is squared. Two nodes
            // moving 0.1 and 0.2 in x give 0.3, which adds 0.3 to s1 and 0.09 to s2.
            double sum[3] = {0.0, 0.0, 0.0};
            double moved = 0.0;
            for (int k = 0; k < v.count; ++k) {
                for (int c = 0; c < 3; ++c)
                    sum[c] += std::fabs(after[k][c] - before[k][c]);
                // Unlike the sums, this is the distance from the initial position, not from the
                // start of the pass. An element therefore also becomes active when a neighbour has
                // moved one of its nodes, even if it does not fail itself.
                const double d = distance3(after[k], initial[k]);
                if (d > maxMovement_)
                    maxMovement_ = d;
                moved += d;
            }
            s1 += sum[0] + sum[1] + sum[2];
            s2 += sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2];
            if (pass < kActivePasses && moved > kEps23)
                active_.insert(element.id);
        });

        if (failing_ == 0)
            return false;
        // Ends the run when failing elements remain but hardly move. If this happens in pass 0,
        // the line with the count before smoothing is not written.
        if (s2 < absoluteTolerance)
            return false;
        // Keeps the divisor of the next pass's ratio away from 0. Each pass that lets the run go
        // on adds one entry to history_, so the index equals the pass number.
        if (std::fabs(s1) < kEps52)
            s1 = kEps52;
        history_.push_back(s1);
        if (pass >= kActivePasses) {
            // Stops a run that has levelled off: s1 within 25 percent of the previous pass and at
            // most 1 percent of the first. With 100 in pass 0, then 0.9 and 0.8 in the last two,
            // the ratio is 0.89 and 0.8 is below 1, so the run ends; with 5 and 4.5 it goes on.
            const double ratio = history_[static_cast<size_t>(pass)] / history_[static_cast<size_t>(pass - 1)];
            if (std::fabs(std::fabs(ratio) - 1.0) < 0.25 && s1 <= 0.01 * history_[0])
                return false;
        }
        if (pass == 0) {
            firstSquared_ = s2;
            char line[128];
            std::snprintf(line, sizeof line,
                          skewMode_ ? "Number of elements failing Skew before smoothing =%d \n"
                                    : "Number of elements failing Distortion before smoothing =%d \n",
                          failing_);
            qorLogWrite(1, line);
        }
        // With the core's tolerances, 0.001 absolute and 1e-6 relative, this test stops the run
        // before the absolute one only if firstSquared_ is above 1000: from 5000 it stops below
        // 0.005.
        const double relative = firstSquared_ > kEps23 ? s2 / firstSquared_ : 0.0;
        return !(relative < relativeTolerance);
    }

    // Counts the failing elements again at their final positions.
    void recount()
    {
        failing_ = 0;
        forEachVisited([&](const ElementRecord& element) {
            const Visit v = gather(element);
            for (int k = 0; k < v.count; ++k) {
                double initial[3];
                v.node[k]->getInitialPosition(initial);
                const double d = distance3(v.position[k], initial);
                if (d > maxMovement_)
                    maxMovement_ = d;
            }
            double measure = 0.0;
            if (fails(v.count, v.position, &measure))
                ++failing_;
        });
    }

    void closingLines() const
    {
        char line[128];
        std::snprintf(line, sizeof line,
                      skewMode_ ? "Number of elements failing Skew after smoothing  =%d \n"
                                : "Number of elements failing Distortion after smoothing  =%d \n",
                      failing_);
        qorLogWrite(1, line);
        std::snprintf(line, sizeof line, "Maximum Nodal Movement                           =%g \n", maxMovement_);
        qorLogWrite(1, line);
        qorLogWrite(1, kRule);
    }

    SmoothNodeMap& nodes_;
    SmoothElementMap& elements_;
    const double threshold_;
    const double cap_;
    const bool skewMode_;
    const bool trianglesExcluded_;
    const int visitCount_;
    ReferenceNormalTable normals_;
    std::set<int> active_;
    std::vector<double> history_;
    double maxMovement_ = 0.0;
    double firstSquared_ = 0.0;
    // Elements that failed when visited in the latest pass, counted before their own relaxation in
    // it; recount() replaces the number.
    int failing_ = 0;
};

}  // namespace

int skewDistortionSmoothPasses(int passes, SmoothNodeMap& nodes, SmoothElementMap& elements, double threshold,
                               double cap, double absoluteTolerance, double relativeTolerance, bool skewMode,
                               bool trianglesExcluded)
{
    Passes run(nodes, elements, threshold, cap, skewMode, trianglesExcluded);
    return run.run(passes, absoluteTolerance, relativeTolerance);
}

int skewDistortionSmoothCore(double threshold, double cap, int passes, int nodeCount, const int* nodeIds,
                             const int* kinds, double* x, double* y, double* z, int elementCount,
                             const int* elementIds, const int* nodeCounts, const int* elementNodeIds, bool skewMode,
                             bool trianglesExcluded)
{
    if (passes < 1)
        passes = kDefaultPasses;
    int result = 0;
    try {
        SmoothNodeMap nodes;
        SmoothElementMap elements;
        if (vs_store::vs_StoreNodes(nodeCount, nodeIds, kinds, x, y, z, nodes) != 0)
            return 0;
        int meshKind = 0;
        if (vs_store::vs_StoreElements(elementCount, elementIds, nodeCounts, elementNodeIds, nodes, elements,
                                       &meshKind) != 0)
            return 0;
        result = skewDistortionSmoothPasses(passes, nodes, elements, threshold, cap, 0.001, 1e-6, skewMode,
                                            trianglesExcluded);
        // The element node lists come back unchanged, so only the positions
        // are written back.
        if (result == 1)
            vs_store::vs_RetrieveNodes(nodeCount, nodeIds, x, y, z, nodes);
        return result;
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in vs_smooth::SmoothMesh3D ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code)) {
            if (isMemoryCode(code))
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            // result is still 0 here unless the copying back itself threw, in which case it is 1.
            return result;
        }
        qorRethrowIfNotBuiltOrAborted();
        return result;
    }
}

int skewDistortionSmooth(double threshold, double cap, int passes, const std::vector<SmoothNodeRecord>& nodes,
                         const std::vector<SmoothElementRecord>& elements, std::vector<SmoothNodeRecord>& nodesOut,
                         std::vector<SmoothElementRecord>& elementsOut, bool skewMode, bool trianglesExcluded)
{
    SmoothRecordArrays a;
    try {
        a.fill(nodes, elements, tableKind);
        // The core's result is dropped: after a 0 the records are still appended below, without
        // positions copied back from the node table, and the answer is 0 either way.
        skewDistortionSmoothCore(threshold, cap, passes, a.nodeCount, a.nodeIds, a.kinds, a.x, a.y, a.z,
                                 a.elementCount, a.elementIds, a.counts, a.elementNodes, skewMode,
                                 trianglesExcluded);
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code) && isMemoryCode(code))
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        // If this call returns, the answer is 0 although no output records have been appended.
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }

    try {
        a.appendRecords(nodes, elements, nodesOut, elementsOut);
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in qor_vssmooth::qor_vsSmooth ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    return 0;
}
