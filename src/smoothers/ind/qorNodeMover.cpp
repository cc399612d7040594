// The node mover: lifts the ends of element edges shorter than the minimum
// element length (MEL) off the geometry, along the angle-weighted normal of
// the mesh around them, by the smaller of the displacements (up or down)
// that put the node 1.01 x MEL away from its neighbours.  It works on the
// local coordinate table only and hands the final positions of the moved
// nodes back to its caller.
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "CFeWorkSpace.h"
#include "INode.h"
#include "qorLengthFixers.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

constexpr double kFloatEpsilon = 1.1920928955078125e-7;  // 2^-23

const char* const kRule = "=======================================================================\n";

void writeMoverReport(int moved, int before, int after)
{
    char line[256];
    qorLogOpen(1);
    qorLogWrite(1, kRule);
    qorLogWrite(1, "                   NODE MOVER RESULT         \n");
    qorLogWrite(1, kRule);
    std::snprintf(line, sizeof line,
                  " Number of Nodes Moved Off Geometry along the Angle Weighted Normal = %d  \n", moved);
    qorLogWrite(1, line);
    std::snprintf(line, sizeof line,
                  " Number of Elements Failing MEL Before Node Adjustment along the Angle Weighted Normal = %d and "
                  "After = %d  \n",
                  before, after);
    qorLogWrite(1, line);
    qorLogWrite(1, kRule);
    qorLogClose(1);
}

// The displacement along the normal that a neighbour asks for, and the
// position it gives; the mover keeps the largest upward and the smallest
// downward one (beyond them no neighbour lies closer than the target).
struct Candidate {
    bool found = false;
    double t = 0.0;
    std::array<double, 3> position{};
};

}  // namespace

bool checkMoverTrialPosition(int node, double mel, const qorIdSet& neighbours, const qorCoordinateTable& trial)
{
    const auto self = trial.find(node);
    if (self == trial.end())
        return true;
    size_t farEnough = 0;
    for (int k : neighbours) {
        const auto other = trial.find(k);
        if (other == trial.end())
            continue;
        double d[3];
        vectorSubtract3(self->second.data(), other->second.data(), d);
        if (vectorNorm3(d) >= mel)
            ++farEnough;
    }
    return farEnough != neighbours.size();
}

int nodeMoverFixMel(qorVectorTable& newPositions, const ElementIdSet& elements, int criterion)
{
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    if (workspace == nullptr)
        return 0;

    try {
        double mel = qorOptionCache::getTargetMELForQuadMeshing();
        if (mel < kFloatEpsilon)
            mel = qorRunState::getFaceTargetSize();
        const double target = 1.01 * mel;
        const double target2 = target * target;

        LengthFixerRun run;
        auto& [partners, movable, fixed, failingNodes, priority, moved, coordinates, nodeElements, neighbours,
               elementNodes] = run;
        qorVectorTable normals;

        int before = 0;
        int after = 0;
        if (run.begin(elements, criterion, &before) != 0)
            throw 1;
        if (computeNodeNormals(failingNodes, normals, coordinates, nodeElements, elementNodes) != 0)
            throw 1;
        if (priority.empty())
            return 0;

        const qorIdSet noNeighbours;
        // A node without owning mesh geometry keeps the size of the node
        // before it; the first such node of a run has none, so its size is 0
        // and no move of it is accepted.
        double size = 0.0;
        int movedCount = 0;
        size_t iterations = 0;
        while (!priority.empty()) {
            const int j = priority.front();
            queryLocalElementSize(workspace->findNode(j), &size);

            Candidate up;
            Candidate down;
            const auto neighbourEntry = neighbours.find(j);
            const qorIdSet& ring = neighbourEntry != neighbours.end() ? neighbourEntry->second : noNeighbours;
            const auto normalEntry = normals.find(j);
            const auto self = coordinates.find(j);
            if (normalEntry != normals.end() && normalEntry->second.size() >= 3 && self != coordinates.end()) {
                const double* n = normalEntry->second.data();
                const double* xj = self->second.data();
                for (int k : ring) {
                    const auto other = coordinates.find(k);
                    if (other == coordinates.end())
                        continue;
                    // |x_J + t n - x_K| = D, solved for t.
                    double w[3];
                    vectorSubtract3(xj, other->second.data(), w);
                    const double qa = vectorDot3(n, n);
                    const double qb = 2.0 * vectorDot3(w, n);
                    const double qc = vectorDot3(w, w) - target2;
                    const double disc = qb * qb - 4.0 * qa * qc;
                    if (!(disc > kFloatEpsilon) || !(std::fabs(2.0 * qa) > kFloatEpsilon))
                        continue;
                    const double root = std::sqrt(disc);
                    const double tPlus = (root - qb) / (2.0 * qa);
                    const double tMinus = (-qb - root) / (2.0 * qa);
                    if (!up.found || tPlus > up.t) {
                        up.found = true;
                        up.t = tPlus;
                        for (int i = 0; i < 3; ++i)
                            up.position[static_cast<size_t>(i)] = xj[i] + tPlus * n[i];
                    }
                    if (!down.found || tMinus < down.t) {
                        down.found = true;
                        down.t = tMinus;
                        for (int i = 0; i < 3; ++i)
                            down.position[static_cast<size_t>(i)] = xj[i] + tMinus * n[i];
                    }
                }
            }

            if (!up.found || !down.found) {
                // No neighbour gave a candidate: give the node up.
                fixed.insert(j);
                priority.erase(priority.begin());
                continue;
            }

            // The smaller displacement wins; a tie goes upwards.
            const Candidate& pick = std::fabs(down.t) >= std::fabs(up.t) ? up : down;
            const std::array<double, 3> original = self->second;
            double step[3];
            vectorSubtract3(pick.position.data(), original.data(), step);
            const double w = vectorNorm3(step);

            // The trial table is the coordinate table with J at the candidate.
            self->second = pick.position;
            const bool rejected = checkMoverTrialPosition(j, mel, ring, coordinates);
            if (w < size / 8.0 && !rejected && mel > size / 8.0) {
                moved.push_back(j);
                ++movedCount;
            } else {
                self->second = original;
                fixed.insert(j);
            }

            if (run.recollect(criterion, &after) != 0)
                throw 1;
            ++iterations;
            if (iterations == coordinates.size() || movable.empty())
                break;
        }

        if (movedCount > 0) {
            writeMoverReport(movedCount, before, after);
            for (int id : moved) {
                const std::array<double, 3>& p = coordinates.at(id);
                newPositions[id] = {p[0], p[1], p[2]};
            }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}
