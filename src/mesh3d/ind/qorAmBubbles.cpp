// Bubbles of the classified background mesh: pieces of the powder or of a
// support cut off from the rest of their class go to the class around them.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "CaeUtils_Timer.h"
#include "MAdWrapper.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"

namespace {

MAd::pEntity amBubbleEntity(MAd::pRegion region) { return reinterpret_cast<MAd::pEntity>(region); }

}  // namespace

// Flood fill from the seed through shared faces, joining neighbours classified on the same model
// region. The seed itself goes in untested, so the caller must take it from the class it asks for.
// An explicit stack replaces recursion, so a piece with very many tetrahedra cannot exhaust the
// call stack.
void qorAmSupportMesher::collectConnectedRegions(MAd::pRegion seed, RegionSubset& subset, RegionSubset& visited,
                                                 bool powderMode, int support)
{
    MAd::pGRegion pzTarget = nullptr;
    if (powderMode) {
        pzTarget = m_zState.powderRegion ? reinterpret_cast<MAd::pGRegion>(m_zState.powderRegion->get()) : nullptr;
    } else if (support >= 0 && static_cast<std::size_t>(support) < m_zState.supportRegions.size() &&
               m_zState.supportRegions[static_cast<std::size_t>(support)]) {
        pzTarget = reinterpret_cast<MAd::pGRegion>(m_zState.supportRegions[static_cast<std::size_t>(support)]->get());
    }
    std::vector<MAd::pRegion> zStack{seed};
    while (!zStack.empty()) {
        MAd::pRegion r = zStack.back();
        zStack.pop_back();
        // A region can be pushed by several neighbours before it is popped; the failed insertion
        // drops the repeats.
        if (!subset.insert(r).second) {
            continue;
        }
        visited.insert(r);
        for (int k = 0; k < 4; ++k) {
            MAd::pFace f = MAd::R_face(r, k);
            if (!f || MAd::F_numRegions(f) != 2) {
                continue;
            }
            for (int j = 0; j < 2; ++j) {
                MAd::pRegion n = MAd::F_region(f, j);
                if (n && n != r && MAd::R_whatIn(n) == pzTarget && subset.count(n) == 0) {
                    zStack.push_back(n);
                }
            }
        }
    }
}

// Lets the corners of the bubble's tetrahedra vote for the supports that hold them. A vertex votes
// once per tetrahedron of the subset that uses it, so a node shared by five of them weighs five,
// and a node inside two supports votes for both. When no support wins, the result is -1 and count
// keeps the caller's value.
int qorAmSupportMesher::findMajoritySupport(const RegionSubset& subset, int excluded, unsigned& count,
                                            unsigned& noneCount)
{
    const std::size_t uSupports = m_zState.supports.size();
    std::vector<unsigned> zCounts(uSupports, 0u);
    noneCount = 0;
    for (MAd::pRegion r : subset) {
        for (int v = 0; v < 4; ++v) {
            if (uSupports == 0) {
                ++noneCount;
                continue;
            }
            const NodeData& zNode = *getNodeData(MAd::R_vertex(r, v));
            bool bAny = false;
            for (std::size_t i = 0; i < uSupports && i < zNode.status.size(); ++i) {
                if (zNode.status[i] == 2 || zNode.status[i] == 3) {
                    ++zCounts[i];
                    bAny = true;
                }
            }
            // A corner counts here only if it is in no support at all; being inside the excluded
            // one is enough to keep it out.
            noneCount += bAny ? 0u : 1u;
        }
    }
    int iBest = -1;
    unsigned uBest = 0;
    for (std::size_t i = 0; i < uSupports; ++i) {
        // The strict comparison gives a tie to the lower index and keeps a support without votes
        // from winning: votes 4, 7, 7 yield support 1, or support 2 when 1 is excluded.
        if (static_cast<int>(i) != excluded && zCounts[i] > uBest) {
            uBest = zCounts[i];
            iBest = static_cast<int>(i);
        }
    }
    if (iBest >= 0) {
        count = uBest;
    }
    return iBest;
}

// Moves the bubble in all three records of its class: the region sets, the vertices' status and
// the mesh classification. They must change together, since later passes seed from the sets,
// spread by the classification and vote by the status. A negative source means the powder, whose
// set is the last one, so sets must not be empty.
void qorAmSupportMesher::convertBubbleToSupport(const RegionSubset& subset, int target, int source, RegionSets& sets)
{
    qorLogPrintf("       A bubble will be converted to support %d\n", target);
    const std::size_t uPowder = sets.size() - 1;
    const std::size_t uSource = source < 0 ? uPowder : static_cast<std::size_t>(source);
    const std::size_t uTarget = static_cast<std::size_t>(target);
    // The regions in id order, so that the work does not depend on hashing.
    std::vector<MAd::pRegion> zRegions(subset.begin(), subset.end());
    std::sort(zRegions.begin(), zRegions.end(), RegionById());
    for (MAd::pRegion r : zRegions) {
        sets[uSource].erase(r);
        sets[uTarget].insert(r);
        for (int v = 0; v < 4; ++v) {
            NodeData& zNode = *getNodeData(MAd::R_vertex(r, v));
            if (uTarget < zNode.status.size()) {
                // Vertices on the bubble's rim belong to neighbouring tetrahedra too, so those see
                // the new status as well. The statuses for other supports stay as they are.
                zNode.status[uTarget] = 2;
            }
        }
        if (uTarget < m_zState.supportRegions.size() && m_zState.supportRegions[uTarget]) {
            MAd::EN_setWhatIn(amBubbleEntity(r), m_zState.supportRegions[uTarget]->get());
        }
    }
}

// Counterpart of convertBubbleToSupport. Here source indexes the sets directly and must name a
// support; a negative value has no meaning.
void qorAmSupportMesher::convertBubbleToPowder(const RegionSubset& subset, int source, RegionSets& sets)
{
    qorLogPrintf("       A bubble will be converted to powder\n");
    const std::size_t uPowder = sets.size() - 1;
    std::vector<MAd::pRegion> zRegions(subset.begin(), subset.end());
    std::sort(zRegions.begin(), zRegions.end(), RegionById());
    for (MAd::pRegion r : zRegions) {
        sets[static_cast<std::size_t>(source)].erase(r);
        sets[uPowder].insert(r);
        for (int v = 0; v < 4; ++v) {
            NodeData& zNode = *getNodeData(MAd::R_vertex(r, v));
            // The status is reset for every support, not just the source, because a powder vertex
            // is inside none. Rim vertices lose theirs too, which can shift the vote for bubbles
            // handled afterwards.
            std::fill(zNode.status.begin(), zNode.status.end(), 1u);
        }
        if (m_zState.powderRegion) {
            MAd::EN_setWhatIn(amBubbleEntity(r), m_zState.powderRegion->get());
        }
    }
}

namespace {

// The connected pieces of one class, the class's regions in id order; stops
// after a first piece that is the whole class.
template <class Set, class Collect>
void amFindSubsets(const Set& set, std::vector<qorAmSupportMesher::RegionSubset>& subsets, Collect&& collect)
{
    // The vector may be reused from one support to the next, so old pieces go first. An empty
    // class leaves it empty, which is different from the single piece that means no bubbles.
    subsets.clear();
    qorAmSupportMesher::RegionSubset zVisited;
    for (MAd::pRegion r : set) {
        if (zVisited.count(r) != 0) {
            continue;
        }
        subsets.emplace_back();
        collect(r, subsets.back(), zVisited);
        if (subsets.back().size() == set.size()) {
            return;
        }
    }
}

void amTimingLine(const TYX::CaeUtils::Timer& timer, bool timed, const char* task)
{
    if (timed) {
        qorAmReportTaskTime(timer, task);
    }
    qorLogPrintf("\n");
}

}  // namespace

// Finds all pieces first and converts afterwards, because a conversion edits the very set the
// search walks through. Returns 27 on an abort request and 0 otherwise.
int qorAmSupportMesher::eliminatePowderBubbles(RegionSets& sets, unsigned threshold)
{
    const bool bTimed = qorReportDirectory() != nullptr;
    TYX::CaeUtils::Timer zTimer;
    if (bTimed) {
        zTimer.Start();
    }
    qorLogPrintf(" --- Powder bubble meshes elimination (volumic method) - START ---\n");
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    if (sets.empty()) {
        sets.resize(m_zState.supports.size() + 1);
    }
    std::vector<RegionSubset> zSubsets;
    amFindSubsets(sets.back(), zSubsets, [&](MAd::pRegion r, RegionSubset& subset, RegionSubset& visited) {
        collectConnectedRegions(r, subset, visited, true, -1);
    });
    // A single piece is the powder itself and is kept even if it is smaller than the threshold.
    if (zSubsets.size() == 1) {
        qorLogPrintf("   No powder bubbles found\n");
        qorLogPrintf(" --- Powder bubble meshes elimination (volumic method) - END ---\n");
        return 0;
    }
    qorLogPrintf("   Found %d subsets\n", static_cast<int>(zSubsets.size()));
    std::vector<std::size_t> zRetained;
    for (std::size_t k = 0; k < zSubsets.size(); ++k) {
        const int n = static_cast<int>(zSubsets[k].size());
        // The limit itself is not a bubble: with a threshold of 50, pieces of 49 and 50 tetrahedra
        // give one bubble, the first.
        if (zSubsets[k].size() < threshold) {
            qorLogPrintf("       Found a subset with %d tets => bubble\n", n);
            zRetained.push_back(k);
        } else {
            qorLogPrintf("       Found a subset with %d tets => ignore\n", n);
        }
    }
    qorLogPrintf("   Retained %d subsets for elimination\n", static_cast<int>(zRetained.size()));
    for (std::size_t k : zRetained) {
        unsigned uCount = 0, uNone = 0;
        const int m = findMajoritySupport(zSubsets[k], -1, uCount, uNone);
        if (m < 0) {
            qorLogPrintf("       A bubble is not in contact with any support and will be ignored\n");
        } else {
            convertBubbleToSupport(zSubsets[k], m, -1, sets);
        }
    }
    qorLogPrintf(" --- Powder bubble meshes elimination (volumic method) - END ---\n");
    if (bTimed) {
        zTimer.Stop();
    }
    amTimingLine(zTimer, bTimed, "Powder bubble meshes elimination (volumic method)");
    return 0;
}

// Takes the supports in index order. A bubble given to a later support is in that support's set
// before its turn comes, so it is judged again as part of it; one given to an earlier support is
// not looked at again.
int qorAmSupportMesher::eliminateSupportBubbles(RegionSets& sets, unsigned threshold)
{
    const bool bTimed = qorReportDirectory() != nullptr;
    TYX::CaeUtils::Timer zTimer;
    if (bTimed) {
        zTimer.Start();
    }
    qorLogPrintf(" --- Support bubble meshes elimination (volumic method) - START ---\n");
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    if (sets.size() <= 1) {
        qorLogPrintf("   No supports found\n");
    }
    const std::size_t uSupports = sets.empty() ? 0u : std::min(sets.size() - 1, m_zState.supports.size());
    std::vector<RegionSubset> zSubsets;
    for (std::size_t i = 0; i < uSupports; ++i) {
        const int iSupport = static_cast<int>(i);
        amFindSubsets(sets[i], zSubsets, [&](MAd::pRegion r, RegionSubset& subset, RegionSubset& visited) {
            collectConnectedRegions(r, subset, visited, false, iSupport);
        });
        if (zSubsets.size() == 1) {
            qorLogPrintf("   %d) No bubbles found on support %d\n", iSupport + 1, iSupport);
            continue;
        }
        qorLogPrintf("   %d) Found %d subsets on support %d\n", iSupport + 1, static_cast<int>(zSubsets.size()),
                     iSupport);
        std::vector<std::size_t> zRetained;
        for (std::size_t k = 0; k < zSubsets.size(); ++k) {
            const int n = static_cast<int>(zSubsets[k].size());
            if (zSubsets[k].size() < threshold) {
                qorLogPrintf("       Found a subset with %d tets => bubble\n", n);
                zRetained.push_back(k);
            } else {
                qorLogPrintf("       Found a subset with %d tets => ignore\n", n);
            }
        }
        qorLogPrintf("      Retained %d subsets for elimination\n", static_cast<int>(zRetained.size()));
        for (std::size_t k : zRetained) {
            unsigned uCount = 0, uNone = 0;
            // The bubble's corners normally lie inside its own support, which would win the vote
            // and hand the bubble back to where it came from.
            const int m = findMajoritySupport(zSubsets[k], iSupport, uCount, uNone);
            // The powder wins ties: 5 votes for the best support against 3 corners in none convert
            // to that support, 4 against 4 go to powder.
            if (m < 0 || uNone >= uCount) {
                convertBubbleToPowder(zSubsets[k], iSupport, sets);
            } else {
                convertBubbleToSupport(zSubsets[k], m, iSupport, sets);
            }
        }
    }
    qorLogPrintf(" --- Support bubble meshes elimination (volumic method) - END ---\n");
    if (bTimed) {
        zTimer.Stop();
    }
    amTimingLine(zTimer, bTimed, "Support bubble meshes elimination (volumic method)");
    return 0;
}
