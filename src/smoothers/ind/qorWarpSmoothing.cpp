// Warp smoothing: the corners of each quadrilateral whose warp exceeds the
// limit are pulled toward the element's mean plane in up to five relaxed
// steps, guarded against short edges and spoiled corner angles.  The mesh is
// worked on as a copy in the smoothing tables; the caller applies the
// positions returned in the output records.
#include "qorWarpSmoothing.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "SM_alloc.h"
#include "qorSmoothRecordArrays.h"
#include "mutSpatialProjections.h"
#include "mutVectorHelpers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorShellMetrics.h"
#include "qorSmoothStore.h"
#include "qor_error.h"

namespace {

constexpr double kEps23 = 1.1920928955078125e-7;   // 2^-23
constexpr double kEps52 = 2.220446049250313e-16;   // 2^-52
const char kRule[] = "=======================================================================\n";

// Caller kinds of the records and the kinds of the smoothing tables.
constexpr int kCallerFree = 0;
constexpr int kCallerNotMovable = 12;

double length3(const double v[3])
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Warp of a polygon of n corners: the host's quality query when there is an
// element support, else the warp ratio of a quadrilateral (0 for a
// triangle).  Answers the measure's status.
int measureWarp(TYX::CaeQor::IElementSupport* support, const double (*corners)[3], int n, double* warp)
{
    // A triangle fills nine of the twelve values and leaves the rest zero; corners past the fourth
    // are not read.
    double xyz[12] = {};
    for (int k = 0; k < n && k < 4; ++k)
        for (int d = 0; d < 3; ++d)
            xyz[3 * k + d] = corners[k][d];
    *warp = 0.0;
    if (support != nullptr) {
        double smallest = 0.0, ratio = 0.0, extra = 0.0;
        support->queryElementQuality(xyz, warp, &smallest, &ratio, &extra, false);
        return 0;
    }
    // Without an element support, a polygon that is not a quadrilateral reports warp 0 with status
    // 0, so it passes any limit that is not negative.
    if (n != 4)
        return 0;
    return quadWarpRatio(5, xyz, warp);
}

// The minimum length the guards keep: 1.01 times the minimum element length
// of the post-process fixers.
double guardLength()
{
    const double mel = qorOptionCache::getTargetMELForQuadMeshing();
    // A length setting below 2^-23 counts as unset, and the face target size takes its place. With
    // a setting of 2.0 the guards keep sides longer than 2.02.
    if (mel < kEps23)
        return 1.01 * qorRunState::getFaceTargetSize();
    return 1.01 * mel;
}

// Angle limits (minimum and maximum triangle angle, minimum and maximum
// quadrilateral angle); true when all four are enabled.
bool angleLimits(double limits[4])
{
    // The call stands to the left of && so that each getter runs even after an earlier one
    // answered false. The skew angle limit is asked for only when all four are enabled.
    bool on = qorOptionCache::getMinTriAngleThreshold(&limits[0]);
    on = qorOptionCache::getMaxTriAngleThreshold(&limits[1]) && on;
    on = qorOptionCache::getMinQuadAngleThreshold(&limits[2]) && on;
    on = qorOptionCache::getMaxQuadAngleThreshold(&limits[3]) && on;
    if (on)
        qorOptionCache::getSkewAngleLimit(limits[0]);
    return on;
}

// Closes report channel 1 when the passes are left by an exception.
class ChannelCloser {
public:
    // Regular exits clear armed before they close the channel themselves, so the channel is not
    // closed a second time here.
    ~ChannelCloser()
    {
        if (armed)
            qorLogClose(1);
    }
    bool armed = true;
};

}  // namespace

int warpSmooth(double limit, double cap, int iterations, const std::vector<SmoothNodeRecord>& nodes,
               const std::vector<SmoothElementRecord>& elements, std::vector<SmoothNodeRecord>& nodesOut,
               std::vector<SmoothElementRecord>& elementsOut)
{
    SmoothRecordArrays a;
    try {
        // This mapping does not produce the frozen kind; the movement cap in flattenWarpedElement
        // assigns it during the passes.
        a.fill(nodes, elements, [](int kind) {
            return kind == kCallerFree ? SmoothNodeFree : kind == kCallerNotMovable ? SmoothNodeFixed
                                                                                    : SmoothNodeConstrained;
        });
        // The answer of the core is not looked at. When the mesh was refused or a node was
        // missing, the passes' positions were not written back to the arrays, and the call still
        // appends its records and answers 0.
        warpSmoothCore(limit, cap, iterations, a.nodeCount, a.nodeIds, a.kinds, a.x, a.y, a.z, a.elementCount,
                       a.elementIds, a.counts, a.elementNodes);
        a.appendRecords(nodes, elements, nodesOut, elementsOut);
        return 0;
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in qor_vssmooth::qor_vsSmooth ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        // warpSmoothCore throws the bare code when memory runs out, so that failure arrives here
        // as a code and not as bad_alloc.
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

int warpSmoothCore(double limit, double cap, int iterations, int nodeCount, const int* nodeIds, const int* kinds,
                   double* x, double* y, double* z, int elementCount, const int* elementIds, const int* counts,
                   const int* elementNodeIds)
{
    SmoothNodeMap nodeMap;
    SmoothElementMap elementMap;
    try {
        // A nonzero status from either store call means the mesh was refused; the answer is then 0
        // and the write-back below is not reached.
        if (vs_store::vs_StoreNodes(nodeCount, nodeIds, kinds, x, y, z, nodeMap) != 0)
            return 0;
        int meshKind = 0;
        if (vs_store::vs_StoreElements(elementCount, elementIds, counts, elementNodeIds, nodeMap, elementMap,
                                       &meshKind) != 0)
            return 0;
        // A count of zero or less becomes 10 here, so the fallback of 1 inside warpSmoothPasses
        // matters only when that function is called directly. The 0.001 lands in its unnamed
        // parameter and has no effect; 1e-6 is the convergence ratio.
        const int r = warpSmoothPasses(iterations > 0 ? iterations : 10, nodeMap, elementMap, limit, cap, 0.001,
                                       1e-6);
        // The passes never change an element's nodes, so only the positions
        // go back.
        if (r == 1)
            vs_store::vs_RetrieveNodes(nodeCount, nodeIds, x, y, z, nodeMap);
        return r;
    } catch (const std::bad_alloc& e) {
        std::printf("Error: in vs_smooth::SmoothMesh3D ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", e.what());
        elementMap.clear();
        nodeMap.clear();
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        if (qorCodeOfCurrentException() == QOR_GENERAL_NOT_ENOUGH_MEMORY) {
            elementMap.clear();
            nodeMap.clear();
            throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

int warpSmoothPasses(int iterations, SmoothNodeMap& nodes, SmoothElementMap& elements, double limit, double cap,
                     double, double convergenceRatio)
{
    ChannelCloser closer;
    char line[256];
    qorLogOpen(1);
    qorLogWrite(1, kRule);
    qorLogWrite(1, "                   WARP SMOOTHING RESULT         \n");
    qorLogWrite(1, kRule);

    TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport();
    const int n = static_cast<int>(elements.size());
    const int passes = iterations > 0 ? iterations : 1;
    double largestMove = 0.0;
    double reference = 0.0;
    int failing = 0;
    bool complete = true;

    for (int p = 0; p < passes && complete; ++p) {
        double sum = 0.0;
        failing = 0;
        // Elements are looked up by the keys 1 to n, and a key without an entry is passed over.
        // Each element sees the positions that earlier elements of the same pass have already
        // changed, so the visiting order affects the result.
        for (int e = 1; e <= n; ++e) {
            const auto found = elements.find(e);
            if (found == elements.end())
                continue;
            const ElementRecord& element = found->second;
            const int m = element.count < 4 ? element.count : 4;
            nodesmooth* corner[4] = {};
            // c holds the corners as this visit finds them, o where they started the run and d
            // where the visit leaves them. d begins equal to c, so an element that is left alone
            // contributes no movement.
            double c[4][3], o[4][3], d[4][3];
            for (int i = 0; i < m && complete; ++i) {
                const auto it = nodes.find(element.nodes[i]);
                // One missing corner ends the whole run with answer 0. Earlier elements may
                // already have moved nodes in the table by then, but warpSmoothCore does not copy
                // those positions back.
                if (it == nodes.end() || !it->second) {
                    complete = false;
                    break;
                }
                corner[i] = it->second.get();
                corner[i]->getPosition(c[i]);
                corner[i]->getInitialPosition(o[i]);
                for (int k = 0; k < 3; ++k)
                    d[i][k] = c[i][k];
            }
            if (!complete)
                break;

            if (m == 4) {
                double warp = 0.0;
                measureWarp(support, c, 4, &warp);
                // The element is counted before it is flattened, so a pass that repairs the last
                // bad element still reports it. A further pass has to find nothing before the
                // count reaches 0.
                if (warp > limit) {
                    ++failing;
                    // Answer 0 also covers a trial that brought no gain. The nodes were then left
                    // alone, and the positions read back equal c.
                    if (flattenWarpedElement(element, nodes, elements, warp, cap, limit) == 0)
                        for (int i = 0; i < m; ++i)
                            corner[i]->getPosition(d[i]);
                }
            }

            double moved[3] = {0.0, 0.0, 0.0};
            for (int i = 0; i < m; ++i) {
                double fromInitial[3];
                for (int k = 0; k < 3; ++k) {
                    moved[k] += d[i][k] - c[i][k];
                    fromInitial[k] = d[i][k] - o[i][k];
                }
                // The distance runs from the start of the run, not from the last pass, and the
                // maximum is kept over all passes. It can therefore exceed the final displacement
                // of a node that moved back later.
                const double l = length3(fromInitial);
                if (l > largestMove)
                    largestMove = l;
            }
            sum += moved[0] * moved[0] + moved[1] * moved[1] + moved[2] * moved[2];
        }
        if (!complete)
            break;

        if (failing == 0) {
            // Nothing was flattened in a first pass without failures, yet the answer is 1, so the
            // core still takes its normal write-back path.
            if (p == 0) {
                qorLogWrite(1, "No elements fail warp\n");
                closer.armed = false;
                qorLogClose(1);
                return 1;
            }
            break;
        }
        if (p == 0) {
            // The first pass sets the scale for convergence. With a ratio of 1e-6 and a first sum
            // of 4.0, the passes end once a later sum drops below 0.000004.
            reference = sum;
            std::snprintf(line, sizeof line, "Number of elements failing warp before smoothing =%d \n", failing);
            qorLogWrite(1, line);
        }
        // Converged once the pass moved far less than the first one did; a
        // first pass that moved nothing never counts as converged.
        if (reference > 0.0 && convergenceRatio * reference > sum)
            break;
    }

    std::snprintf(line, sizeof line, "Number of elements failing warp after smoothing  =%d \n", failing);
    qorLogWrite(1, line);
    std::snprintf(line, sizeof line, "Maximum Nodal Movement                           =%g \n", largestMove);
    qorLogWrite(1, line);
    qorLogWrite(1, kRule);
    closer.armed = false;
    qorLogClose(1);
    return complete ? 1 : 0;
}

int flattenWarpedElement(const ElementRecord& element, SmoothNodeMap& nodes, SmoothElementMap& elements,
                         double warp, double cap, double limit)
{
    // Positions are not written to the nodes until a trial has been accepted, so an unsupported
    // corner count or a failed projection leaves the element's shape alone.
    const int n = element.count;
    if (n != 3 && n != 4)
        return 1;

    nodesmooth* corner[4] = {};
    int kind[4] = {};
    bool held[4] = {};
    double p[4][3], q[4][3], s[4][3], t[4][3];
    int marks[4];
    double G[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < n; ++k) {
        const auto it = nodes.find(element.nodes[k]);
        if (it == nodes.end() || !it->second)
            return 1;
        corner[k] = it->second.get();
        // The held flag is rebuilt from the node's kind on each visit. A fixed node is held; a
        // frozen node is not, and stays in place because its target below is its own position.
        corner[k]->clearHeld();
        corner[k]->getPosition(p[k]);
        kind[k] = corner[k]->getKind();
        if (kind[k] == SmoothNodeFixed)
            corner[k]->setHeld();
        held[k] = corner[k]->isHeld();
        for (int d = 0; d < 3; ++d)
            G[d] += p[k][d] / n;
    }

    TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport();
    double entryWarp = 0.0;
    if (support != nullptr)
        measureWarp(support, p, n, &entryWarp);
    else if (n == 4) {
        // Without a support the caller's measure is reused, and only a value below 2^-23 is
        // measured again. With a support the warp is always measured afresh, for triangles too.
        entryWarp = warp;
        if (warp < kEps23)
            measureWarp(nullptr, p, 4, &entryWarp);
    }

    // Mean plane: through the centroid, normal to the mean corner normal.
    double normal[3] = {0.0, 0.0, 0.0};
    // The corner normals are normalised before they are averaged, so a corner between long edges
    // weighs no more than one between short edges.
    for (int k = 0; k < n; ++k) {
        const double* next = p[(k + 1) % n];
        const double* prev = p[(k + n - 1) % n];
        const double a[3] = {next[0] - p[k][0], next[1] - p[k][1], next[2] - p[k][2]};
        const double b[3] = {prev[0] - p[k][0], prev[1] - p[k][1], prev[2] - p[k][2]};
        double m[3];
        mutCrossProduct3D(m, a, b);
        mutNormalizeWithTolerance(m, kEps52);
        for (int d = 0; d < 3; ++d)
            normal[d] += m[d] / n;
    }
    mutNormalizeWithTolerance(normal, kEps52);

    for (int k = 0; k < n; ++k) {
        if (kind[k] == SmoothNodeFrozen || held[k]) {
            // With the target equal to the entry position, the blends below reproduce the entry
            // position at each weight.
            for (int d = 0; d < 3; ++d)
                q[k][d] = p[k][d];
            continue;
        }
        double distance = 0.0;
        const int status = mutProjectPointOnPlane3D(q[k], &distance, p[k], nullptr, G, normal);
        if (status != 0)
            return status;
    }
    // s is the fallback of the steps: the last positions that were kept, at first the entry
    // positions.
    for (int k = 0; k < n; ++k)
        for (int d = 0; d < 3; ++d)
            s[k][d] = p[k][d];

    const double L = guardLength();
    double limits[4] = {0.0, 0.0, 0.0, 0.0};
    const bool angleGuard = angleLimits(limits);

    // Relaxed steps toward the plane: weights 0.2, 0.4, ..., 1.0; each step
    // starts from what the previous one kept.
    double omega = 0.2;
    double trialWarp = 0.0;
    int trialStatus = 0;
    // The blend always runs between entry position and target, so its weight is absolute. A corner
    // 1.0 off the plane is tried at 0.8 and then at 0.6; if the second trial is rejected the
    // corner returns to 0.8, and the third trial still aims at 0.4.
    for (int j = 0;; ++j) {
        for (int k = 0; k < n; ++k) {
            for (int d = 0; d < 3; ++d) {
                if (j > 0)
                    s[k][d] = t[k][d];
                t[k][d] = held[k] ? s[k][d] : (1.0 - omega) * p[k][d] + omega * q[k][d];
            }
            marks[k] = -1;
        }

        bool shortSide = false;
        if (L > kEps23)
            for (int k = 0; k < n && !shortSide; ++k) {
                const double* a = t[k];
                const double* b = t[(k + 1) % n];
                const double side[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                // The negated comparison makes a NaN length count as short. A guard length of
                // 2^-23 or less switches this test off.
                shortSide = !(length3(side) > L);
            }
        // A short side of the element itself rejects the step for all movable corners, and the
        // test after the warp measurement then ends the loop.
        if (shortSide) {
            for (int k = 0; k < n; ++k)
                if (!held[k])
                    for (int d = 0; d < 3; ++d)
                        t[k][d] = s[k][d];
        } else {
            // These guards reject single corners: a marked corner returns to its last kept
            // position while the others keep the trial, so the warp has to be measured on the
            // mixed result.
            markShortEdgeCorners(corner, t, element, nodes, elements, marks, L);
            if (angleGuard)
                markAngleViolatingCorners(t, s, corner, element, nodes, elements, limits, marks);
            for (int k = 0; k < n; ++k)
                if (marks[k] >= 0)
                    for (int d = 0; d < 3; ++d)
                        t[k][d] = s[k][d];
        }

        // A trial the measure cannot judge (a degenerate polygon) never
        // counts as flat enough.
        trialStatus = measureWarp(support, t, n, &trialWarp);
        // The loop stops at the first weight that meets the limit, so the larger weights are not
        // tried.
        if (trialStatus == 0 && trialWarp <= limit)
            break;
        // After the fifth step or a short side, a partial gain is enough: an entry warp of 9
        // lowered to 6 is kept even under a limit of 5. Without a gain the trial's status is
        // returned and the nodes stay where they were.
        if (shortSide || j >= 4) {
            if (trialStatus == 0 && entryWarp > trialWarp)
                break;
            return trialStatus;
        }
        omega += 0.2;
    }

    for (int k = 0; k < n; ++k) {
        if (element.nodes[k] == 0 || kind[k] == SmoothNodeFrozen)
            continue;
        const auto it = nodes.find(element.nodes[k]);
        if (it == nodes.end() || !it->second)
            return 1;
        nodesmooth* node = it->second.get();
        double target[3] = {t[k][0], t[k][1], t[k][2]};
        // The cap is measured from the start of the run, and a value up to 2^-23 disables it. With
        // a cap of 1.0, a node making its first move of 1.25 gets f = 0.8 and lands 1.0 away.
        if (cap > kEps23) {
            double initial[3];
            node->getInitialPosition(initial);
            const double away[3] = {t[k][0] - initial[0], t[k][1] - initial[1], t[k][2] - initial[2]};
            const double d = length3(away);
            if (d > cap) {
                // Pulled back along the line from the entry position; the
                // node stays where it is for the rest of the run.
                const double f = cap / d;
                for (int c = 0; c < 3; ++c)
                    target[c] = (1.0 - f) * p[k][c] + f * t[k][c];
                // Later visits, in this pass and the following ones, see the frozen kind, keep the
                // node as its own target and skip it when they write positions.
                node->setKind(SmoothNodeFrozen);
            }
        }
        node->setPosition(target);
    }
    return 0;
}
