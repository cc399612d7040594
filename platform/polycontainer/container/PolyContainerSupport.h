// Small helpers of the Eigen poly container: undirected edge keys and a
// union-find over indices.
#ifndef POLY_CONTAINER_SUPPORT_H
#define POLY_CONTAINER_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace TYX::PolyContainer::support {

// The undirected edge between two node indices (both >= 0) as one key,
// lower index in the high half.
inline uint64_t edgeKey(int a, int b)
{
    const uint32_t lo = static_cast<uint32_t>(a < b ? a : b), hi = static_cast<uint32_t>(a < b ? b : a);
    return (static_cast<uint64_t>(lo) << 32) | hi;
}
inline int keyFirst(uint64_t key) { return static_cast<int>(key >> 32); }
inline int keySecond(uint64_t key) { return static_cast<int>(key & 0xffffffffu); }

class UnionFind {
public:
    UnionFind() = default;
    explicit UnionFind(size_t n) { reset(n); }
    // Reuses the storage for n singletons.
    void reset(size_t n)
    {
        m_parent.resize(n);
        std::iota(m_parent.begin(), m_parent.end(), size_t{0});
    }
    size_t find(size_t i)
    {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    void join(size_t a, size_t b)
    {
        a = find(a);
        b = find(b);
        if (a != b)
            m_parent[a > b ? a : b] = a > b ? b : a;
    }

private:
    std::vector<size_t> m_parent;
};

}  // namespace TYX::PolyContainer::support

#endif
