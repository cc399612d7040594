// Mesh loop: interval totals, spreading a total over the edges, minimum
// counts of loops of few edges, matched seam sides of a cylindrical face,
// and the driving side of each pair of opposite mapped sides.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CMeshLoop.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoopFamily.h"
#include "ISuperMeshEdge.h"
#include "mutCountDistribution.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"

namespace {

// Size and average edge length below this are unusable to equaliseMatchedSides, which then takes
// the face size or gives up.
constexpr double kSmallSize = 1e-5;
// chooseDrivingSides reads an element size at or below this as not set and compares side lengths
// instead.
constexpr double kUnsetSize = 1.1920928955078125e-7;  // 2^-23
// Turns the length of a full circle into its radius.
constexpr double kOneOverTwoPi = 0.15915494309189535;
// Thrown and caught as an int inside chooseDrivingSides, where it ends the search but keeps the
// pairs already decided.
constexpr int kSideError = 29;  // "Failed to get Pseudo-edge"

// Without a tool factory the mode is 4, so the test for mode 5 in enforceMinimumIntervals fails.
int meshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools ? tools->getMeshingMode() : 4;
}

// Round half up: the larger of floor(x) and floor(x + 0.5).
int roundHalfUp(double x)
{
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    const double r = std::max(std::floor(x), std::floor(x + 0.5));
    // Casting a double outside the int range is undefined, so large values are held at the int
    // limits before the cast.
    if (!(r < 2147483647.0))
        return 2147483647;
    if (!(r > -2147483648.0))
        return r != r ? 0 : -2147483647 - 1;
    return static_cast<int>(r);
}

// The catch blocks below rethrow this one error and swallow the others.
bool isNotYetBuilt(const TYX::CaeQor::Error& error) { return error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED; }

// Cumulative edge lengths over their total as parameters 0 .. 1; false when
// the edges have no length.
bool lengthParameters(const std::vector<double>& lengths, std::vector<double>& table)
{
    // The table has one entry more than there are edges: lengths 1 and 3 give 0, 0.25 and 1.
    table.assign(lengths.size() + 1, 0.0);
    for (size_t i = 0; i < lengths.size(); ++i)
        table[i + 1] = table[i] + lengths[i];
    const double total = table.back();
    // The negated test also refuses a total that is not a number, so the division below has a
    // positive divisor.
    if (!(total > 0.0))
        return false;
    for (double& t : table)
        t /= total;
    table.back() = 1.0;
    return true;
}

// The size an edge of a matched side counts with: its element size, else
// its positive fallback size.
double sideEdgeSize(IMeshEdge* edge)
{
    double size = edge->queryElementSize();
    if (size <= 0.0) {
        double fallback = 0.0;
        edge->queryFallbackSize(&fallback);
        if (fallback > 0.0)
            size = fallback;
    }
    // Can still be zero or less when neither size is set; the caller averages it in and takes the
    // face size if the result is too small.
    return size;
}

}  // namespace

// Edges without a count add nothing, so a positive total does not prove that each edge has one.
int CMeshLoop::queryNumIntervals()
{
    int total = 0;
    for (IMeshEdge* edge : m_zEdges) {
        if (edge->queryNumSubEdges() > 1) {
            const int pieces = CUtilMeshEdge::subEdgeIntervalSum(edge);
            // A split edge whose pieces give no sum makes the whole total 0, whereas an unsplit
            // edge without a count is just passed over.
            if (pieces <= 0)
                return 0;
            total += pieces;
            continue;
        }
        const int count = edge->queryIntervals();
        if (count > 0)
            total += count;
    }
    return total;
}

// Gathers the counts that are already settled, has mutDistributeCounts work on the rest by edge
// length, then hands the results back to the edges.
void CMeshLoop::distributeIntervals(int resetCounts, int applyMode, int* total)
{
    const int n = static_cast<int>(m_zEdges.size());
    if (n == 0)
        return;
    std::vector<double> lengths;
    std::vector<double> table;
    std::vector<int> counts;
    try {
        lengths.resize(static_cast<size_t>(n));
        // An entry of -1 marks an edge whose count is still open.
        counts.assign(static_cast<size_t>(n), -1);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as the int 28, the same code the distribution call
        // gives below.
        throw 28;
    }
    for (int i = 0; i < n; ++i) {
        IMeshEdge* edge = m_zEdges[static_cast<size_t>(i)];
        lengths[static_cast<size_t>(i)] = edge->queryLength();
        if (edge->isFrozen()) {
            // A frozen edge keeps the count of its existing nodes, 5 nodes being 4 intervals. This
            // comes before the reset so that a frozen edge is not reset.
            counts[static_cast<size_t>(i)] = edge->queryNumNodes() - 1;
            continue;
        }
        if (resetCounts != 0) {
            // The entry stays -1, so the old count does not enter the distribution.
            edge->resetIntervals(false);
            continue;
        }
        const int count = edge->queryIntervals();
        if (count > 0)
            counts[static_cast<size_t>(i)] = count;
    }
    // A loop without length ends here, after any resets above have been made.
    if (!lengthParameters(lengths, table))
        return;
    if (mutDistributeCounts(total, &n, table.data(), counts.data()) == 28)
        throw 28;
    // Segments the distribution left without a count keep what they have.
    for (int i = 0; i < n; ++i) {
        int count = counts[static_cast<size_t>(i)];
        if (count <= 0)
            continue;
        IMeshEdge* edge = m_zEdges[static_cast<size_t>(i)];
        if (applyMode == 1)
            edge->requestNodeCount(&count);
        else
            edge->raiseIntervals(&count);
    }
}

// Returns 0 on each normal path, so the result shows only in the sizes and requested counts of the
// edges.
int CMeshLoop::enforceMinimumIntervals()
{
    try {
        int minimum = qorOptionCache::getSizeControlOption() < 2 ? 3 : 6;
        int elementType = 3;
        const int mode = meshingMode();

        // A loop whose edges all have a requested node count is left alone. An empty loop leaves
        // here too, which keeps n above zero for the divisions and for counts[0] below.
        bool allRequested = true;
        for (IMeshEdge* edge : m_zEdges)
            if (edge->queryRequestedNodeCount() <= 0) {
                allRequested = false;
                break;
            }
        if (allRequested)
            return 0;

        double faceSize = 0.0;
        int numLoops = 0;
        if (m_pzFamily) {
            IMeshFace* face = m_pzFamily->queryFace();
            bool cylindrical = false;
            if (face) {
                elementType = face->queryElementType();
                face->queryElementSize(&faceSize);
                IFace* geometry = face->queryGeomFace();
                cylindrical = geometry && geometry->isCylindrical() == 1;
            }
            numLoops = m_pzFamily->queryNumLoops();
            // The only loop of a cylindrical face needs its two sides to agree, so it goes to
            // equaliseMatchedSides, unless its map sides are complete with mesh type 4 or the mode
            // is 5.
            if (face && numLoops == 1 && cylindrical) {
                if ((face->queryMeshType() == 4 && face->hasCompleteMapSides() == 1) || mode == 5)
                    return 0;
                equaliseMatchedSides(face);
                return 0;
            }
        }
        if (isEdgePairLoop())
            return 0;
        // A single loop replaces the 3 or 6 chosen above. Without a family numLoops is still 0 and
        // the earlier minimum stands.
        if (numLoops == 1)
            minimum = elementType == 4 && qorOptionCache::getEffectiveQuadOnlyOption() == 1 ? 4 : 3;
        const int n = static_cast<int>(m_zEdges.size());
        // With one interval per edge such a loop already reaches the minimum.
        if (n >= minimum)
            return 0;

        std::vector<double> sizes(static_cast<size_t>(n), 0.0);
        std::vector<double> lengths(static_cast<size_t>(n), 0.0);
        bool allFrozenMeshed = true;
        double sizeSum = 0.0;
        for (int j = 0; j < n; ++j) {
            IMeshEdge* edge = m_zEdges[static_cast<size_t>(j)];
            double size = edge->queryElementSize();
            if (size <= 0.0)
                size = faceSize;
            sizes[static_cast<size_t>(j)] = size;
            sizeSum += size;
            if (!(edge->isFrozen() && edge->isFrozenDataLoaded()))
                allFrozenMeshed = false;
            // One edge without geometry ends the work for the whole loop; no edge has been changed
            // up to here.
            if (!edge->queryGeomEdge())
                return 0;
            lengths[static_cast<size_t>(j)] = edge->queryLength();
        }
        if (allFrozenMeshed)
            return 0;

        double totalLength = 0.0;
        for (double length : lengths)
            totalLength += length;
        // The size at which the loop gets just the minimum count. With length 12 and minimum 3 it
        // is 4: a mean edge size of 5 is too coarse and goes on, a mean of 3 returns.
        const double h = totalLength / minimum;
        if (!(sizeSum / n > h))
            return 0;
        std::vector<double> table;
        if (!lengthParameters(lengths, table))
            return 0;
        std::vector<int> counts(static_cast<size_t>(n), 0);
        if (mutDistributeCountsByLength(&minimum, &n, table.data(), counts.data()) != 0)
            return 0;

        // Follows the count of edge 0 so that the second edge of a pair can take it into account.
        int firstCount = counts[0];
        for (int j = 0; j < n; ++j) {
            IMeshEdge* edge = m_zEdges[static_cast<size_t>(j)];
            const int target = counts[static_cast<size_t>(j)];
            const int current = edge->queryIntervals();
            if (current >= target)
                continue;
            if (current > 0)
                edge->resetIntervals(false);
            if (edge->queryElementSize() <= 0.0) {
                double fallback = 0.0;
                edge->queryFallbackSize(&fallback);
                if (fallback > 0.0)
                    edge->offerElementSize(fallback);
            }
            // Compares with the size read in the first pass, which may be the face size, and not
            // with the fallback just offered.
            if (!(h > sizes[static_cast<size_t>(j)]))
                edge->offerElementSize(h);
            int reduced = target;
            double reducedSize = 0.0;
            if (!CUtilMeshEdge::reduceCountForMinSize(edge, target, &reduced, &reducedSize))
                continue;
            // A lone edge cut in two would be a chord there and the same chord back, enclosing
            // nothing.
            if (n == 1 && reduced <= 2)
                continue;
            // If the first edge has one interval, the second must keep its target. A split of 1
            // and 2 reduced to 1 and 1 would leave two chords between the same ends.
            if (n == 2 && j == 1 && firstCount == 1)
                continue;
            edge->setElementSize(reducedSize);
            edge->setRequestedNodeCount(reduced);
            if (j == 0)
                firstCount = reduced;
        }
    } catch (const TYX::CaeQor::Error& error) {
        // Other errors are dropped, and edges treated before the error keep their new sizes.
        if (isNotYetBuilt(error))
            throw;
    } catch (...) {
    }
    return 0;
}

// Walks the loop from its master seam edge to collect the two sides between the seams, then offers
// edge sizes that give both sides one common count. It acts only when a side would get fewer than
// 6 intervals.
void CMeshLoop::equaliseMatchedSides(IMeshFace* face)
{
    try {
        if (!face)
            return;
        IFace* geometry = face->queryGeomFace();
        if (!geometry || geometry->isCylindrical() != 1 || face->queryBaseFace() != face)
            return;
        const int numFaceEdges = face->queryNumEdges();
        if (numFaceEdges <= 0)
            return;
        std::vector<IMeshEdge*> masters(static_cast<size_t>(numFaceEdges), nullptr);
        // Exactly one master edge is required, because the walk below starts from it and expects
        // one seam pair.
        if (CUtilMeshFace::getMasterEdges(face, masters.data()) != 1)
            return;
        IMeshEdge* master = masters[0];

        // Side A runs from the master to the first edge with a master (its
        // slave), side B from there to the next edge with a slave.
        const size_t limit = m_zEdges.size();
        std::vector<IMeshEdge*> sides[2];
        IMeshEdge* current = master;
        for (int s = 0; s < 2; ++s) {
            bool closed = false;
            // The step limit ends the walk if the closing seam edge never turns up.
            for (size_t step = 0; step < limit; ++step) {
                IMeshEdge* next = nullptr;
                int sense = 0;
                if (queryNextEdge(current, &next, &sense) != 0 || !next)
                    return;
                current = next;
                // The seam edge that closes a side is not added to it; it is where the next walk
                // starts.
                if (s == 0 ? next->hasMasterEdge() : next->hasSlaveEdge()) {
                    closed = true;
                    break;
                }
                sides[s].push_back(next);
            }
            if (!closed)
                return;
        }
        if (sides[0].empty() || sides[1].empty())
            return;

        double faceSize = 0.0;
        face->queryElementSize(&faceSize);
        double length[2] = {0.0, 0.0};
        double size[2] = {0.0, 0.0};
        for (int s = 0; s < 2; ++s) {
            double sizeSum = 0.0;
            for (IMeshEdge* edge : sides[s]) {
                length[s] += edge->queryLength();
                sizeSum += sideEdgeSize(edge);
            }
            // A face without a size brings both values down to zero here, and the test after the
            // loop then returns.
            size[s] = std::min(faceSize, sizeSum / static_cast<double>(sides[s].size()));
            if (size[s] < kSmallSize)
                size[s] = faceSize;
        }
        if (size[0] < kSmallSize || size[1] < kSmallSize)
            return;
        if (qorOptionCache::getSizeControlOption() > 1) {
            const double alpha = qorOptionCache::getCircleDeviationAlpha();
            const double ratio = qorOptionCache::getMinElementSizeRatio();
            // Treats the side as a full circle. With length 6.283, alpha 0.5, ratio 0.1 and size 2
            // the radius is 1, so the size becomes 0.5; the ratio keeps it from falling below 0.2.
            for (int s = 0; s < 2; ++s)
                size[s] = std::min(size[s], std::max(alpha * length[s] * kOneOverTwoPi, ratio * size[s]));
        }
        // Also rules out a zero length, by which the next test would divide.
        for (int s = 0; s < 2; ++s)
            if (length[s] / static_cast<double>(sides[s].size()) < kSmallSize)
                return;
        if (std::max(length[0], length[1]) / std::min(length[0], length[1]) > 3.0)
            return;
        const int countA = roundHalfUp(length[0] / size[0]);
        const int countB = roundHalfUp(length[1] / size[1]);
        // Two sides that both reach 6 are left alone even if their counts differ.
        if (countA >= 6 && countB >= 6)
            return;
        // The larger count wins, with 6 as the floor. Lengths 12 and 15 at size 3 give 4 and 5, so
        // g is 6 and the sizes become 2 and 2.5.
        const int g = std::max({countA, countB, 6});
        size[0] = length[0] / g;
        size[1] = length[1] / g;
        if (size[0] <= kSmallSize || size[1] <= kSmallSize)
            return;

        for (int s = 0; s < 2; ++s) {
            std::vector<IMeshEdge*>& side = sides[s];
            if (side.size() >= 2) {
                auto longest = std::max_element(side.begin(), side.end(), [](IMeshEdge* a, IMeshEdge* b) {
                    return a->queryLength() < b->queryLength();
                });
                // The last edge takes up the rounding difference, which shows least on the longest
                // one. Only this local list is reordered.
                std::iter_swap(longest, side.end() - 1);
            }
            int total = 0;
            for (size_t i = 0; i < side.size(); ++i) {
                IMeshEdge* edge = side[i];
                const double edgeLength = edge->queryLength();
                double edgeSize = size[s];
                const int count = std::max(1, roundHalfUp(edgeLength / edgeSize));
                // Edges of 2.9, 2.9 and 6.2 at size 2 round to 1, 1 and 3, one short of 6, so the
                // last gets size 6.2 / 4 = 1.55 and thus 4 intervals. If the others already use up
                // g, the common size stays.
                if (i + 1 == side.size() && total + count != g && g - total > 0)
                    edgeSize = edgeLength / (g - total);
                total += count;
                edge->offerElementSize(edgeSize);
            }
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (isNotYetBuilt(error))
            throw;
    } catch (...) {
    }
}

// Pairs side 0 with 2 and side 1 with 3, and tries fixed status, status 4 to 6, hard points and
// computed counts in that order. Returns the number of pairs decided; if the second pair fails,
// the first answer stays and 1 is returned.
int CMeshLoop::chooseDrivingSides(ISuperMeshEdge** pair)
{
    pair[0] = nullptr;
    pair[1] = nullptr;
    int chosen = 0;
    try {
        if (!m_pzSides)
            throw kSideError;
        ISuperMeshEdge* sides[4] = {m_pzSides[0], m_pzSides[1], m_pzSides[2], m_pzSides[3]};
        for (ISuperMeshEdge* side : sides)
            if (!side)
                throw kSideError;
        double lengths[4];
        int kinds[4];
        for (int i = 0; i < 4; ++i) {
            lengths[i] = sides[i]->queryLength();
            kinds[i] = sides[i]->queryIntervalStatus(false);
        }
        const auto fixedKind = [](int kind) { return kind == 1 || kind == 3; };
        for (int p = 0; p < 2; ++p) {
            const int a = p;
            const int b = p + 2;
            ISuperMeshEdge* first = sides[a];
            ISuperMeshEdge* second = sides[b];
            int kindA = kinds[a];
            int kindB = kinds[b];
            if (fixedKind(kindA) && fixedKind(kindB)) {
                const int nodesA = first->queryNumNodes();
                const int nodesB = second->queryNumNodes();
                // Fixed sides that disagree are accepted only if one consists of seam slave edges
                // and the other has nodes.
                if (nodesA != nodesB) {
                    if (nodesA > 0 && second->areAllSeamSlaveTopoEdges())
                        kindA = 1;
                    else if (nodesB > 0 && first->areAllSeamSlaveTopoEdges())
                        kindB = 1;
                    else
                        throw kSideError;
                }
            }
            ISuperMeshEdge* driving = nullptr;
            if (fixedKind(kindA))
                driving = first;
            else if (fixedKind(kindB))
                driving = second;
            // A lower status wins whichever side has it, and the first side wins a tie: statuses 5
            // and 4 choose the second side.
            for (int kind = 4; !driving && kind <= 6; ++kind) {
                if (kindA == kind)
                    driving = first;
                else if (kindB == kind)
                    driving = second;
            }
            if (!driving) {
                const int hardA = first->queryNumHardPoints();
                const int hardB = second->queryNumHardPoints();
                if (hardA != hardB) {
                    driving = hardA > hardB ? first : second;
                } else {
                    double sizeA = 0.0;
                    double sizeB = 0.0;
                    first->getElementSize(&sizeA);
                    second->getElementSize(&sizeB);
                    // Without both sizes no counts can be compared, so the longer side drives, the
                    // first one on equal lengths.
                    if (sizeA <= kUnsetSize || sizeB <= kUnsetSize) {
                        driving = lengths[b] > lengths[a] ? second : first;
                    } else {
                        const int countA = std::max(first->computeIntervals(false, false),
                                                    roundHalfUp(lengths[a] / sizeA));
                        const int countB = std::max(second->computeIntervals(false, false),
                                                    roundHalfUp(lengths[b] / sizeB));
                        // The second side also drives when its present interval sum exceeds what
                        // the first side would get.
                        driving = countA < countB || countA < second->queryIntervalSum() ? second : first;
                    }
                }
            }
            pair[p] = driving;
            ++chosen;
        }
    } catch (int code) {
        if (code != kSideError)
            throw;
    }
    return chosen;
}
