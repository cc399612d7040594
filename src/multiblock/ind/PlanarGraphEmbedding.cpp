#include "PlanarGraphEmbedding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "CPassContourloop.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"

namespace {

constexpr int kEmbeddingTimer = 63;
constexpr double kTinySquaredLength = 2.220446049250313e-16;  // 2^-52

class EmbeddingTimer {
public:
    EmbeddingTimer() : m_pzMonitor(qorProgressMonitor::getInstance())
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->startTimer(kEmbeddingTimer);
    }
    ~EmbeddingTimer()
    {
        if (m_pzMonitor != nullptr)
            m_pzMonitor->stopTimer(kEmbeddingTimer);
    }
    EmbeddingTimer(const EmbeddingTimer&) = delete;
    EmbeddingTimer& operator=(const EmbeddingTimer&) = delete;

private:
    qorProgressMonitor* m_pzMonitor;
};

int rankOf(const std::unordered_map<int, int>& ranks, int node)
{
    auto it = ranks.find(node);
    if (it == ranks.end())
        throw 1;
    return it->second;
}

void appendUnique(std::vector<int>& list, int centre, int node)
{
    if (node == centre)
        return;
    if (std::find(list.begin() + 1, list.end(), node) == list.end())
        list.push_back(node);
}

}  // namespace

bool PlanarGraphEmbedding::buildChains(const std::vector<CPassContourloop*>& loops, const std::vector<int>& chords,
                                       Work& work)
{
    work.chains.assign(loops.size() + chords.size() / 2, {});
    work.loopChains.assign(loops.size(), {});
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const CPassContourloop* loop = loops[i];
        std::vector<int>& chain = work.chains[i];
        const int n = loop != nullptr ? std::max(0, loop->m_nNodes) : 0;
        if (loop != nullptr && (static_cast<std::size_t>(n) > loop->m_NodeIds.size() ||
                                static_cast<std::size_t>(n) > loop->m_U.size() ||
                                static_cast<std::size_t>(n) > loop->m_V.size()))
            return false;
        chain.reserve(static_cast<std::size_t>(n) + 1);
        for (int j = 0; j < n; ++j) {
            const int id = loop->m_NodeIds[static_cast<std::size_t>(j)];
            chain.push_back(id);
            work.nodes.emplace(id, Point{loop->m_U[static_cast<std::size_t>(j)], loop->m_V[static_cast<std::size_t>(j)]});
        }
        if (n > 0)
            chain.push_back(chain.front());
        work.loopChains[i] = chain;
    }
    work.points.reserve(work.nodes.size());
    work.ranks.reserve(work.nodes.size());
    for (const auto& [id, p] : work.nodes) {
        work.ranks.emplace(id, static_cast<int>(work.points.size()));
        work.points.push_back(p);
    }
    for (std::size_t c = 0; c + 1 < chords.size(); c += 2)
        work.chains[loops.size() + c / 2] = {chords[c], chords[c + 1]};
    return !work.chains.empty() && !work.loopChains.empty() && chords.size() % 2 == 0;
}

bool PlanarGraphEmbedding::everyLoopHasChordEnd(const std::vector<CPassContourloop*>& loops,
                                                const std::vector<int>& chordRanks)
{
    std::size_t total = 0;
    for (const CPassContourloop* loop : loops)
        total += loop != nullptr ? static_cast<std::size_t>(std::max(0, loop->m_nNodes)) : 0;
    std::vector<char> bits(total, 0);
    for (int r : chordRanks)
        if (r >= 0 && static_cast<std::size_t>(r) < total)
            bits[static_cast<std::size_t>(r)] = 1;
    std::size_t offset = 0;
    for (const CPassContourloop* loop : loops) {
        const std::size_t n = loop != nullptr ? static_cast<std::size_t>(std::max(0, loop->m_nNodes)) : 0;
        if (std::find(bits.begin() + static_cast<std::ptrdiff_t>(offset),
                      bits.begin() + static_cast<std::ptrdiff_t>(offset + n), 1) ==
            bits.begin() + static_cast<std::ptrdiff_t>(offset + n))
            return false;
        offset += n;
    }
    return true;
}

void PlanarGraphEmbedding::buildNeighbourLists(Work& work)
{
    // Every node x of 1..N collects, over the chains in order and the
    // positions in order, its two cyclic chain neighbours: one pass over the
    // chains gives each node's list in that same order.
    const int count = static_cast<int>(work.points.size());
    work.rows.assign(static_cast<std::size_t>(count), {});
    for (int x = 1; x <= count; ++x) {
        (void)rankOf(work.ranks, x);
        work.rows[static_cast<std::size_t>(x - 1)].push_back(x);
    }
    for (const std::vector<int>& chain : work.chains) {
        const std::size_t n = chain.size();
        for (std::size_t k = 0; k < n; ++k) {
            const int x = chain[k];
            if (x < 1 || x > count)
                continue;
            const int p = k == 0 ? chain[n - 1] : chain[k - 1];
            const int q = k + 1 == n ? chain[0] : chain[k + 1];
            std::vector<int>& row = work.rows[static_cast<std::size_t>(x - 1)];
            appendUnique(row, x, p);
            appendUnique(row, x, q);
        }
    }
}

void PlanarGraphEmbedding::sortNeighboursByAngle(Work& work)
{
    std::vector<std::pair<double, int>> keyed;
    for (std::vector<int>& row : work.rows) {
        const Point& c = work.points[static_cast<std::size_t>(rankOf(work.ranks, row[0]))];
        keyed.clear();
        for (std::size_t i = 1; i < row.size(); ++i) {
            const Point& p = work.points[static_cast<std::size_t>(rankOf(work.ranks, row[i]))];
            double du = p[0] - c[0];
            double dv = p[1] - c[1];
            const double len2 = du * du + dv * dv;
            if (len2 < kTinySquaredLength) {
                du = 0.0;
                dv = 0.0;
            } else {
                const double len = std::sqrt(len2);
                du /= len;
                dv /= len;
            }
            keyed.emplace_back(std::atan2(dv, du), row[i]);
        }
        // Equal angles keep no particular order; the node number settles them
        // so that a run repeats.
        std::sort(keyed.begin(), keyed.end());
        for (std::size_t i = 0; i < keyed.size(); ++i)
            row[i + 1] = keyed[i].second;
    }
}

bool PlanarGraphEmbedding::isBoundaryLoopRegion(const Work& work, const std::vector<int>& face,
                                                std::vector<int>& stamps)
{
    for (std::size_t c = 0; c < work.loopChains.size(); ++c) {
        const std::vector<int>& chain = work.loopChains[c];
        if (chain.size() != face.size())
            continue;
        const int stamp = static_cast<int>(c) + 1;
        for (int id : chain)
            if (id >= 0 && static_cast<std::size_t>(id) < stamps.size())
                stamps[static_cast<std::size_t>(id)] = stamp;
        bool all = true;
        for (std::size_t i = 1; i < face.size() && all; ++i) {
            const int id = face[i];
            all = id >= 0 && static_cast<std::size_t>(id) < stamps.size() &&
                  stamps[static_cast<std::size_t>(id)] == stamp;
        }
        for (int id : chain)
            if (id >= 0 && static_cast<std::size_t>(id) < stamps.size())
                stamps[static_cast<std::size_t>(id)] = 0;
        if (all)
            return true;
    }
    return false;
}

bool PlanarGraphEmbedding::traceRegions(const Work& work, std::vector<std::vector<int>>& regions)
{
    const std::vector<std::vector<int>>& rows = work.rows;
    std::vector<std::vector<char>> visited(rows.size());
    std::size_t entries = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        visited[r].assign(rows[r].size(), 0);
        entries += rows[r].size();
    }
    std::vector<int> stamps(rows.size() + 1, 0);
    const int rowCount = static_cast<int>(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<int>& row = rows[r];
        for (std::size_t k = 1; k < row.size(); ++k) {
            if (std::find(visited[r].begin() + 1, visited[r].end(), 0) == visited[r].end())
                visited[r][0] = 1;
            if (visited[r][0] != 0 || visited[r][k] != 0)
                continue;
            const int s = row[0];
            int t = row[k];
            int u = s;
            std::vector<int> face{s, t};
            visited[r][k] = 1;
            // Sweeps over the rows in order: a step is taken at the row of
            // the current node when the sweep reaches it; the walk ends when a
            // sweep ends on the start node.  Each step that advances marks a
            // new entry, so a walk longer than the entry count cannot close.
            int position = -1;
            std::size_t steps = 0;
            for (;;) {
                const int tr = t - 1;
                if (tr < 0 || tr >= rowCount)
                    throw 1;
                if (tr <= position) {
                    if (t == s)
                        break;
                    position = -1;
                    continue;
                }
                position = tr;
                if (++steps > entries + 1)
                    return false;
                const std::vector<int>& at = rows[static_cast<std::size_t>(tr)];
                std::size_t m = 1;
                while (m < at.size() && at[m] != u)
                    ++m;
                if (m >= at.size())
                    return false;
                const std::size_t next = m > 1 ? m - 1 : at.size() - 1;
                if (visited[static_cast<std::size_t>(tr)][next] == 0) {
                    visited[static_cast<std::size_t>(tr)][next] = 1;
                    face.push_back(at[next]);
                    u = t;
                    t = at[next];
                } else {
                    u = t;
                }
            }
            if (!isBoundaryLoopRegion(work, face, stamps))
                regions.push_back(std::move(face));
        }
    }
    return true;
}

bool PlanarGraphEmbedding::embed(const std::vector<CPassContourloop*>& loops, const std::vector<int>& chords,
                                 std::vector<CPassContourloop*>& regions)
{
    if (loops.empty() || chords.empty() || chords.size() % 2 != 0)
        return false;
    EmbeddingTimer timer;
    Work work;
    if (!buildChains(loops, chords, work))
        return false;
    std::vector<int> chordRanks;
    chordRanks.reserve(chords.size());
    for (int end : chords)
        chordRanks.push_back(rankOf(work.ranks, end));
    if (!everyLoopHasChordEnd(loops, chordRanks))
        return false;
    buildNeighbourLists(work);
    sortNeighboursByAngle(work);
    if (work.rows.empty())
        return false;
    std::vector<std::vector<int>> found;
    if (!traceRegions(work, found))
        return false;

    std::vector<std::vector<int>> indices;
    indices.reserve(found.size());
    for (const std::vector<int>& face : found) {
        std::vector<int> list;
        list.reserve(face.size());
        for (int id : face)
            list.push_back(rankOf(work.ranks, id) + 1);
        indices.push_back(std::move(list));
    }
    std::vector<CPassContourloop*> made;
    made.reserve(found.size());
    try {
        for (const std::vector<int>& face : found) {
            const int n = static_cast<int>(face.size()) - 1;
            std::vector<double> u(static_cast<std::size_t>(n)), v(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                const Point& p = work.points[static_cast<std::size_t>(rankOf(work.ranks, face[static_cast<std::size_t>(i)]))];
                u[static_cast<std::size_t>(i)] = p[0];
                v[static_cast<std::size_t>(i)] = p[1];
            }
            made.push_back(new CPassContourloop(n, 1, face.data(), u.data(), v.data(), nullptr));
        }
    } catch (...) {
        for (CPassContourloop* loop : made)
            delete loop;
        throw;
    }
    m_RegionNodes = std::move(found);
    m_RegionPointIndices = std::move(indices);
    m_Points = std::move(work.points);
    regions.insert(regions.end(), made.begin(), made.end());
    return true;
}

void writePlanarGraphEmbeddingObj(const PlanarGraphEmbedding&, int faceId,
                                  const std::vector<PlanarGraphEmbedding::Point>& pts,
                                  const std::vector<std::vector<int>>& pointIndexRegions)
{
    if (pts.empty() || pointIndexRegions.empty())
        return;
    const char* dir = qorReportDirectory();
    if (dir == nullptr)
        return;
    const char* model = qorUsableModelName();
    const std::string name = std::string(dir) + (model != nullptr ? model : "qor") + "_PlanarGraphEmbedding_faceID_" +
                             std::to_string(faceId) + ".obj";
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file == nullptr)
        return;
    for (const PlanarGraphEmbedding::Point& p : pts)
        std::fprintf(file, "v %.6f %.6f %.6f\n", p[0], p[1], 0.0);
    std::fprintf(file, "\n");
    for (std::size_t i = 0; i < pointIndexRegions.size(); ++i) {
        std::fprintf(file, "g virtual_face_%zu\nf ", i);
        for (int index : pointIndexRegions[i])
            std::fprintf(file, "%d ", index);
        std::fprintf(file, "\n");
    }
    std::fprintf(file, "\n");
    std::fclose(file);
}
