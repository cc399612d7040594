// Laplace smoothing of volume-mesh nodes (plain, and constrained to moves
// that improve the solid elements) and HC Laplace smoothing of node sets in
// one, two or three dimensions.
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "CUtilElementEdge.h"
#include "ERROR_assertion.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorLaplaceKernels.h"
#include "qorNodeLocation.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Moves nodes towards their neighbours and decides whether each move may stay. The two volume
// smoothers work node by node: NodeRing computes a position, the node is moved at once, and
// isNodeSolidQualityValid judges the solids around it, with setBlend pulling a bad move back in
// steps. laplaceSmoothFairingHC instead copies the whole node set and its surrounding ring into
// arrays, smooths them in one kernel call and writes the moving nodes back without a quality
// check. All three turn exceptions into a result code through smootherFailureCode.
constexpr const char* kSourceFile = "mesh3d/ind/qor3dMeshPostProcessLaplace";

// Passes of the kernel over one node and its fixed ring.
constexpr int kNodeKernelPasses = 2;
// Back-off: blend weights start here and shrink by this factor while they
// stay above the floor.
constexpr double kBlendStart = 0.8;
// Gives ten trial blends, 0.8, 0.64, 0.512 and so on down to about 0.107; the next value, about
// 0.086, is under the floor and ends the back-off.
constexpr double kBlendFactor = 0.8;
constexpr double kBlendFloor = 0.1;
// Nodes whose elements reach this radius quality are left alone by the
// constrained smoother.
constexpr double kGoodQuality = 0.1;

const char* const kDashes = "--------------------------------------------------------------\n";

// Inside a catch handler of the smoothers: their answer for the failure.
// Integer errors answer 1, the library's errors (and exhausted memory)
// their code, anything else 1; the not-built error and the abort go on.
int smootherFailureCode()
{
    // Has to come first, since the catch-all below would otherwise turn these two errors into
    // ordinary result codes.
    qorRethrowIfNotBuiltOrAborted();
    try {
        // Raises the exception being handled again so that its type can be sorted here once for
        // all smoothers. Without an active exception this would end the program, so call it only
        // from a handler.
        throw;
    } catch (int) {
        return 1;
    } catch (...) {
        return qorCodeOfCurrentException();
    }
}

void logRun(const char* name, bool inverseDistance, size_t count)
{
    char line[200];
    std::snprintf(line, sizeof line, " \t >>>>> Running qor3dMeshPostProcess::%s (%s) on %d  nodes <<<<< \n", name,
                  inverseDistance ? "inverse distance weights" : "equal weights", static_cast<int>(count));
    qorLogWrite(1, kDashes);
    qorLogWrite(1, line);
    qorLogWrite(1, kDashes);
}

// The working arrays of one node's smoothing, reused from node to node:
// point 0 the node, points 1..n its neighbours, one adjacency row.
struct NodeRing {
    // The arrays keep their capacity between nodes, so a long node list does not allocate anew for
    // each one.
    std::vector<INode*> neighbours;
    std::vector<double> points;
    std::vector<int> ring;

    // Runs the kernel over the node against the current positions of its
    // neighbours and writes the new position to `out`; the kernel's answer.
    int smooth(INode* node, int coordinates, bool inverseDistance, double out[3])
    {
        // The edge count gives the room needed, and the max keeps a negative count from turning
        // into a huge size. queryAdjacentNodes then reports how many entries it really filled.
        neighbours.resize(static_cast<size_t>(std::max(node->queryNumElementEdges(), 0)));
        const int count = neighbours.empty() ? 0 : node->queryAdjacentNodes(neighbours.data());
        points.resize(3 * static_cast<size_t>(count + 1));
        ring.resize(static_cast<size_t>(count));
        node->queryCoordinates(points.data());
        for (int i = 0; i < count; ++i) {
            neighbours[static_cast<size_t>(i)]->queryCoordinates(points.data() + 3 * (i + 1));
            ring[static_cast<size_t>(i)] = i + 1;
        }
        // Offsets bound the single adjacency row. With three neighbours points holds 12 numbers,
        // ring is {1, 2, 3} and the row runs from 0 to 3.
        const int offsets[2] = {0, count};
        const int result = laplaceSmoothAdjacency(coordinates, 1, points.data(), offsets, ring.data(),
                                                  kNodeKernelPasses, inverseDistance);
        // Only point 0 is handed back. The node itself has not moved yet; the caller sets the
        // position and can still undo it.
        std::copy(points.begin(), points.begin() + 3, out);
        return result;
    }
};

// The weight is the share of the moved position: with 0.8, a coordinate going from 0 to 10 lands
// on 8. Each blend starts from the two end positions, not from the previous blend, so the steps do
// not compound.
void setBlend(INode* node, double weight, const double* moved, const double* old)
{
    node->setCoordinates(weight * moved[0] + (1.0 - weight) * old[0], weight * moved[1] + (1.0 - weight) * old[1],
                         weight * moved[2] + (1.0 - weight) * old[2]);
}

// Nodes on geometry of lower dimension than a volume must stay put, or the smoothers would change
// the shape of the body.
bool isVolumeBoundaryNode(const INode* node) { return node->isOnGeometryBelowDimension(3); }

}  // namespace

namespace qor3dMeshPostProcess {

// Nodes are moved one after the other in list order, and each ring is read at current positions,
// so later nodes see the moves of earlier ones and the order affects the result. If an exception
// ends the run, nodes already handled keep their new places.
int laplaceSmooth(int passes, const std::vector<INode*>& nodes, bool inverseDistance)
{
    if (nodes.empty())
        return 0;
    logRun("laplaceSmooth", inverseDistance, nodes.size());
    int result = 0;
    try {
        NodeRing work;
        for (INode* node : nodes) {
            if (!node || isVolumeBoundaryNode(node))
                continue;
            const bool wasValid = isNodeSolidQualityValid(node, nullptr);
            double old[3];
            double moved[3];
            node->queryCoordinates(old);
            result = work.smooth(node, passes, inverseDistance, moved);
            node->setCoordinates(moved);
            // Blend a move that spoils an element back towards the old
            // position; a node that was valid never ends invalid.
            double weight = kBlendStart;
            // Tests the full move first, then smaller blends, and stops at the first valid
            // position. If none is valid, a node that started valid goes back to its old place,
            // while one that was already invalid keeps the last blend, about 0.107 of the move.
            while (!isNodeSolidQualityValid(node, nullptr)) {
                if (!(weight > kBlendFloor)) {
                    if (wasValid)
                        node->setCoordinates(old);
                    break;
                }
                setBlend(node, weight, moved, old);
                weight *= kBlendFactor;
            }
        }
    } catch (...) {
        result = smootherFailureCode();
    }
    return result;
}

int constrainedLaplaceSmooth(int passes, const std::vector<INode*>& nodes, bool inverseDistance)
{
    if (nodes.empty())
        return 0;
    logRun("constrainedLaplaceSmooth", inverseDistance, nodes.size());
    int result = 0;
    try {
        NodeRing work;
        for (INode* node : nodes) {
            // Stricter than laplaceSmooth, which does not test for mid-nodes or locked nodes.
            if (!node || isVolumeBoundaryNode(node) || node->isMidnode() || isNodeLocked(node))
                continue;
            double quality = 0.0;
            // The quality is the smallest radius ratio among the judged solids. A node with no
            // such solids reports DBL_MAX and counts as valid, so the next test skips it.
            const bool wasValid = isNodeSolidQualityValid(node, &quality);
            if (wasValid && quality >= kGoodQuality)
                continue;
            double old[3];
            double moved[3];
            node->queryCoordinates(old);
            result = work.smooth(node, passes, inverseDistance, moved);
            node->setCoordinates(moved);
            // Keep the move (or a blend of it) only where the quality rises.
            bool restore = false;
            double weight = kBlendStart;
            for (;;) {
                double now = 0.0;
                // An invalid position gives up at once instead of trying a smaller blend as
                // laplaceSmooth does.
                if (!isNodeSolidQualityValid(node, &now)) {
                    restore = true;
                    break;
                }
                if (now > quality) {
                    // By now weight holds the next blend, not the one just tested. Blends down to
                    // about 0.134 can be kept, as the next weight is 0.107; after the tenth, at
                    // 0.107, the next is 0.086 and the node is restored despite the gain.
                    restore = !(weight >= kBlendFloor);
                    break;
                }
                if (!(weight > kBlendFloor)) {
                    restore = true;
                    break;
                }
                setBlend(node, weight, moved, old);
                weight *= kBlendFactor;
            }
            if (restore) {
                node->setCoordinates(old);
                // The old position was invalid as well, so going back leaves the node with a bad
                // element, which is worth a message.
                if (!wasValid) {
                    char line[160];
                    std::snprintf(line, sizeof line,
                                  " \t ##### node ID %d has negative volume before and after constrainedLaplaceSmooth"
                                  "  ##### \n",
                                  node->queryId());
                    qorLogWrite(3, line);
                }
            }
        }
    } catch (...) {
        result = smootherFailureCode();
    }
    return result;
}

// Dimension 3 smooths spatial coordinates, 2 the parameters on the face, and any other value the
// node's third size. An empty list, or dimension 2 without a face, answers 0 and changes nothing.
int laplaceSmoothFairingHC(int dimension, double alpha, double beta, double hcFactor, int passes,
                           bool inverseDistance, bool /*reserved*/, const std::vector<INode*>& nodes, IMeshFace* face)
{
    if (nodes.empty() || (dimension == 2 && !face))
        return 0;
    if (face) {
        char line[80];
        std::snprintf(line, sizeof line, " ----->  laplaceSmoothFairingHC : Face ID %d \n", face->queryLabel());
        qorLogWrite(3, line);
    } else {
        qorLogWrite(3, " ----->  laplaceSmoothFairingHC\n");
    }
    int result = 0;
    try {
        // Node order: the moving nodes in list order (each once), then the
        // neighbours that do not move, by ascending id.  `index` maps node
        // ids to positions in that order.
        std::vector<INode*> order;
        std::vector<std::pair<int, int>> index;
        order.reserve(nodes.size());
        index.reserve(nodes.size());
        for (INode* node : nodes)
            if (node)
                index.emplace_back(node->queryId(), -1);
        std::sort(index.begin(), index.end());
        index.erase(std::unique(index.begin(), index.end()), index.end());
        const auto find = [&index](const INode* node) {
            // Searching for the id with -1 finds the entry whether or not its position is filled
            // in, since -1 is the smallest second value used. Ids are unique after the erase, so
            // writing positions later keeps the order sorted.
            const auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(node->queryId(), -1));
            return it != index.end() && it->first == node->queryId() ? it : index.end();
        };
        // Keeps the first occurrence of each id. Ids 7, 3, 7 give 7 position 0 and 3 position 1,
        // and the second 7 is skipped because its position is already set.
        for (INode* node : nodes) {
            if (!node)
                continue;
            const auto it = find(node);
            if (it->second >= 0)
                continue;
            it->second = static_cast<int>(order.size());
            order.push_back(node);
        }
        // The dividing line in order: entries below it are smoothed and written back, those from
        // here on only serve as neighbours.
        const size_t moving = order.size();

        std::vector<INode*> neighbours;
        std::vector<INode*> fixed;
        for (size_t i = 0; i < moving; ++i) {
            INode* node = order[i];
            neighbours.resize(static_cast<size_t>(std::max(node->queryNumElementEdges(), 0)));
            const int count = neighbours.empty() ? 0 : node->queryAdjacentNodes(neighbours.data());
            for (int k = 0; k < count; ++k)
                if (INode* other = neighbours[static_cast<size_t>(k)]; other && find(other) == index.end())
                    fixed.push_back(other);
        }
        std::sort(fixed.begin(), fixed.end(),
                  [](const INode* a, const INode* b) { return a->queryId() < b->queryId(); });
        // Compares pointers, which works because sorting by id has put repeated entries of the
        // same node side by side.
        fixed.erase(std::unique(fixed.begin(), fixed.end()), fixed.end());
        std::vector<std::pair<int, int>> fixedIndex;
        fixedIndex.reserve(fixed.size());
        for (INode* node : fixed) {
            fixedIndex.emplace_back(node->queryId(), static_cast<int>(order.size()));
            order.push_back(node);
        }
        // Looks among the moving nodes first and then among the fixed ones; -1 means the node is
        // in neither.
        const auto position = [&](const INode* node) {
            const auto it = find(node);
            if (it != index.end())
                return it->second;
            const auto f = std::lower_bound(fixedIndex.begin(), fixedIndex.end(), std::make_pair(node->queryId(), -1));
            return f != fixedIndex.end() && f->first == node->queryId() ? f->second : -1;
        };

        // Each node takes three slots whatever the dimension; slots that a lower dimension does
        // not use stay zero.
        std::vector<double> coordinates(3 * order.size(), 0.0);
        std::vector<int> ids(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            INode* node = order[i];
            double* value = coordinates.data() + 3 * i;
            ids[i] = node->queryId();
            if (dimension == 3) {
                node->queryCoordinates(value);
            } else if (dimension == 2) {
                if (!get2dLocation(node, face, value)) {
                    // Leaving here is harmless to the mesh, as no node is written before the
                    // kernel has run.
                    reportGet2dLocationFailure(node, face, value);
                    return 1;
                }
            } else {
                value[0] = node->queryThirdSize();
            }
        }

        // Used only in dimension 2, where the check at the top guarantees a face; for a null face
        // the cast simply gives null.
        IMeshGeometry* const geometry = dynamic_cast<IMeshGeometry*>(face);
        // Only moving nodes get a row. Fixed nodes appear inside the rows of others, by their
        // position in order.
        std::vector<std::vector<int>> adjacency(moving);
        for (size_t i = 0; i < moving; ++i) {
            INode* node = order[i];
            neighbours.resize(static_cast<size_t>(std::max(node->queryNumElementEdges(), 0)));
            const int count = neighbours.empty() ? 0 : node->queryAdjacentNodes(neighbours.data());
            adjacency[i].reserve(static_cast<size_t>(count));
            for (int k = 0; k < count; ++k) {
                INode* other = neighbours[static_cast<size_t>(k)];
                const int at = other ? position(other) : -1;
                if (at < 0) {
                    // The first walk has already collected each non-null neighbour, so this mainly
                    // meets null entries; the slot is left out of the row.
                    ERROR_ASSERT_AT(!"Something went wrong!", kSourceFile, __LINE__);
                    continue;
                }
                adjacency[i].push_back(at);
            }
        }

        // The kernel works on the copied coordinates in place. The adjacency is moved into the
        // call and must not be used afterwards.
        result = laplaceHCSmoothPoints(dimension, static_cast<int>(moving), ids, coordinates, std::move(adjacency),
                                       alpha, beta, hcFactor, passes, inverseDistance);

        // Written back only once the whole set is computed, so no node is smoothed against a
        // half-updated mesh.
        for (size_t i = 0; i < moving; ++i) {
            INode* node = order[i];
            const double* value = coordinates.data() + 3 * i;
            if (dimension == 3)
                node->setCoordinates(value);
            else if (dimension == 2)
                node->setParametricLocation(geometry, value);
            else
                node->setThirdSize(value[0]);
        }
    } catch (...) {
        result = smootherFailureCode();
    }
    return result;
}

}  // namespace qor3dMeshPostProcess
