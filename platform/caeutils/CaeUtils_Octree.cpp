/*
 * Covers a box with root cells, splits them near each added body, measures how much of each leaf a
 * body fills, and turns the leaves into hexahedra, pyramids and tetrahedra. Adding a body refines,
 * balances, fills fractions and sums volumes in that order; owners are chosen later, when an
 * export or a volume asks for them. Cells live in one vector that only grows, and each body's
 * fraction list is kept at its length, so a cell index fits both. The conformal flag is read only
 * at export.
 */
#include "CaeUtils_Octree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "CaeUtils_Tesselation.h"

namespace TYX::CaeUtils {

namespace {

// 33554432 cells, split ones included, since split compares the length of the whole cell vector
// with it.
constexpr long long kCellBudget = 1LL << 25;
// Leaf levels stay below this (integer cell positions then fit in 32 bits
// for any root count the budget allows).
constexpr int kMaxLevel = 24;

// Position and level alone give the cell's box: at level 2, i = 5 starts five quarters of a root
// size from the origin, inside root 1. The eight children lie in consecutive entries from child
// on, with x in bit 0 of the offset, y in bit 1 and z in bit 2.
struct OctCell {
    int32_t i, j, k;  // position at its own level
    int32_t child;    // first of eight children, -1 for a leaf
    int8_t level;
};

// Holds a copy of the caller's record and the figures derived from it. The surface is only pointed
// to, and every later addBody may measure it again, so the tessellation has to outlive its use by
// the tree.
struct OctBody {
    qorVoxelBodyRecord record;
    const Tesselation* surface = nullptr;
    double halfThickness = 0.0;  // sheets: half the thickness; solids 0
    int level = 0;
    double resolution = 0.0;
    double filter = 0.0;
    BoundingBox box;
};

// A point in whole steps of a grid finer than the smallest leaf, so the same corner reached from
// different cells compares equal without any rounding.
struct GridKey {
    int64_t x, y, z;
    bool operator==(const GridKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct GridKeyHash {
    size_t operator()(const GridKey& key) const
    {
        // Mixing in the running hash makes the axis order count; a plain xor of the coordinates
        // would give (1, 2, 0) and (2, 1, 0) the same value. The unsigned arithmetic wraps by
        // definition.
        uint64_t h = static_cast<uint64_t>(key.x) * 0x9E3779B97F4A7C15ULL;
        h ^= static_cast<uint64_t>(key.y) + 0x7F4A7C159E3779B9ULL + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(key.z) * 0xC2B2AE3D27D4EB4FULL + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// Thrown by split and caught in addBody, so the loops of refineFor and balance need no error
// codes.
struct BudgetExceeded {};

// m_zBodies[b] and m_zFractions[b] share the index b, while owners are stored as b + 1 so that 0
// can mean none. Splitting a cell or adding a body clears m_bAssigned, which makes the next assign
// start afresh.
class Octree final : public IOctree {
public:
    Octree(const BoundingBox& domain, int nx, int ny, int nz)
    {
        m_aiRoots[0] = nx;
        m_aiRoots[1] = ny;
        m_aiRoots[2] = nz;
        for (int a = 0; a < 3; ++a) {
            m_adOrigin[a] = domain.GetMin()[a];
            m_adSize[a] = domain.Delta(a) / m_aiRoots[a];
        }
        const long long nRoots = static_cast<long long>(nx) * ny * nz;
        m_zCells.reserve(static_cast<size_t>(nRoots));
        // x runs fastest, so root (i, j, k) has the index i + nx * (j + ny * k) that locate
        // computes. With 4 x 3 x 2 roots, (1, 2, 1) is 1 + 4 * (2 + 3) = 21.
        for (int k = 0; k < nz; ++k)
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i)
                    m_zCells.push_back(OctCell{i, j, k, -1, 0});
    }

    // Returns 1 for a body that is missing, empty or outside the domain, 2 when it needs cells
    // that are too fine or too many, and 0 when it was added. The two volumes are written only
    // with 0.
    int addBody(qorVoxelBodyRecord* body, double elementSize, bool refineInsideSolids, double targetVfResolution,
                double lowerFilterOnVf, double* computedVolume, double* clippedVolume) override
    {
        if (body == nullptr || body->tessellation == nullptr || body->tessellation->GetNumTriangles() == 0)
            return 1;
        OctBody b;
        b.record = *body;
        b.surface = body->tessellation;
        b.halfThickness = body->isSheet ? 0.5 * std::max(body->sheetThickness, 0.0) : 0.0;
        b.resolution = targetVfResolution;
        b.filter = std::isfinite(lowerFilterOnVf) ? lowerFilterOnVf : 0.0;
        b.box = b.surface->GetBoundingBox();
        if (b.box.IsEmpty())
            return 1;
        BoundingBox domain;
        domain.EnlargeBox(m_adOrigin);
        domain.EnlargeBox(m_adOrigin[0] + m_adSize[0] * m_aiRoots[0], m_adOrigin[1] + m_adSize[1] * m_aiRoots[1],
                          m_adOrigin[2] + m_adSize[2] * m_aiRoots[2]);
        // The padding lets in a sheet whose middle surface lies just outside but whose thickness
        // reaches the domain, and absorbs rounding at the boundary.
        if (!domain.OverlapBox(b.box, 1e-10 * domain.DiagonalLength() + b.halfThickness))
            return 1;
        // The level whose cells first reach the element size on every axis.
        const double tol = 1e-10 * std::max({m_adSize[0], m_adSize[1], m_adSize[2]});
        int level = 0;
        if (std::isfinite(elementSize) && elementSize > 0.0) {
            for (int a = 0; a < 3; ++a) {
                double size = m_adSize[a];
                int l = 0;
                // Root size 10 with element size 3 goes 10, 5, 2.5 and gives level 2. The
                // tolerance prevents one more split when halving lands on the element size up to
                // rounding. An element size that is zero, negative or not finite leaves level 0,
                // so the body splits nothing.
                while (size - tol > elementSize && l <= kMaxLevel) {
                    size *= 0.5;
                    ++l;
                }
                level = std::max(level, l);
            }
        }
        // The loop above stops at 25, which marks a level too deep. The second test bounds cell
        // positions: with 100 roots on the longest axis, level 23 gives 838860800 and passes,
        // while level 24 gives 1677721600, beyond 1073741824, and is refused.
        if (level > kMaxLevel || (static_cast<long long>(maxRoots()) << level) >= (1LL << 30))
            return 2;
        b.level = level;
        const size_t bodyIndex = m_zBodies.size();
        m_zBodies.push_back(b);
        // Added before the refinement, so that split lengthens this list along with the others.
        m_zFractions.emplace_back(m_zCells.size(), -1.0f);
        m_bAssigned = false;
        try {
            // The order matters: balance evens out the level jumps that refineFor leaves, and
            // fractions can be measured only once both have stopped splitting.
            refineFor(bodyIndex, refineInsideSolids);
            balance();
        } catch (const BudgetExceeded&) {
            // The body is dropped; cells already split stay (they are valid
            // leaves of the bodies before).
            m_zBodies.pop_back();
            m_zFractions.pop_back();
            // Cells split before the exception are new leaves without a fraction for the earlier
            // bodies, so those are measured now.
            fillFractions();
            return 2;
        }
        fillFractions();
        double computed = 0.0;
        double clipped = 0.0;
        measure(bodyIndex, computed, clipped);
        if (computedVolume != nullptr)
            *computedVolume = computed;
        if (clippedVolume != nullptr)
            *clippedVolume = clipped;
        return 0;
    }

    void makeConformal() override { m_bConformal = true; }

    void exportMesh(OctreeExport& out, int mode, bool filterHanging, std::vector<double>& hexaValues,
                    std::vector<double>& pyraValues, std::vector<double>& tetraValues) override
    {
        out = OctreeExport();
        hexaValues.clear();
        pyraValues.clear();
        tetraValues.clear();
        // Mode -1 exports only leaves with an owner and -2 every leaf; other modes leave the
        // output empty.
        if (mode != -1 && mode != -2)
            return;
        assign();
        // A copy, so that filtering affects this export only and computeVolume still sees the
        // unfiltered owners.
        std::vector<int> zOwner = m_zOwner;
        if (filterHanging)
            filterLoneLeaves(zOwner);

        const int finest = finestLevel();
        // R is the number of grid steps along one root, two per finest leaf, so that edge middles,
        // face centres and cell centres are whole numbers. With finest level 3, R is 16: a level 3
        // leaf spans S = 2 steps and a level 1 leaf 8.
        const int64_t R = int64_t(1) << (finest + 1);
        std::unordered_set<GridKey, GridKeyHash> zCorners;
        if (m_bConformal) {
            zCorners.reserve(static_cast<size_t>(numberOfLeaves()) * 2);
            // The corners of all leaves are gathered before any element is made, because a cell's
            // shape depends on neighbours that may come later in the vector. Leaves without an
            // owner count too, so a cell is cut the same way in both modes.
            for (size_t c = 0; c < m_zCells.size(); ++c) {
                const OctCell& cell = m_zCells[c];
                if (cell.child >= 0)
                    continue;
                const int64_t S = R >> cell.level;
                for (int v = 0; v < 8; ++v)
                    zCorners.insert(GridKey{(cell.i + (v & 1)) * S, (cell.j + ((v >> 1) & 1)) * S,
                                            (cell.k + ((v >> 2) & 1)) * S});
            }
        }
        std::unordered_map<GridKey, int, GridKeyHash> zIndex;
        // Gives each grid point one node, numbered in order of first use, so elements that share a
        // point share its id.
        auto node = [&](int64_t x, int64_t y, int64_t z) {
            const GridKey key{x, y, z};
            const auto found = zIndex.find(key);
            if (found != zIndex.end())
                return found->second;
            const int id = static_cast<int>(out.nodes.size() / 3);
            const int64_t g[3] = {x, y, z};
            for (int a = 0; a < 3; ++a) {
                // Nodes on the far side of the domain sit exactly on it.
                const int64_t far = static_cast<int64_t>(m_aiRoots[a]) * R;
                out.nodes.push_back(g[a] == far ? m_adOrigin[a] + m_adSize[a] * m_aiRoots[a]
                                                : m_adOrigin[a] + m_adSize[a] * (static_cast<double>(g[a]) / R));
            }
            zIndex.emplace(key, id);
            return id;
        };
        auto exists = [&](int64_t x, int64_t y, int64_t z) { return zCorners.count(GridKey{x, y, z}) != 0; };

        for (size_t c = 0; c < m_zCells.size(); ++c) {
            const OctCell& cell = m_zCells[c];
            if (cell.child >= 0)
                continue;
            const int owner = zOwner[c];
            if (mode == -1 && owner <= 0)
                continue;
            // The value is the owner's own fraction in this leaf, also where filterLoneLeaves
            // handed the leaf to a body that fills little of it.
            const double value =
                owner > 0 ? std::max(0.0, static_cast<double>(m_zFractions[static_cast<size_t>(owner - 1)][c])) : 0.0;
            const int64_t S = R >> cell.level;
            const int64_t H = S / 2;
            const int64_t base[3] = {cell.i * S, cell.j * S, cell.k * S};
            // Point of the cell at half-size steps (0, 1, 2 per axis).
            auto at = [&](int hx, int hy, int hz, bool make) {
                const int64_t x = base[0] + hx * H, y = base[1] + hy * H, z = base[2] + hz * H;
                return make ? node(x, y, z) : (exists(x, y, z) ? 1 : 0);
            };
            // The cell has to be cut when another leaf's corner lies on an edge middle (one
            // coordinate is 1) or a face centre (two are 1). Its own corners and centre say
            // nothing about that and are left out. Without makeConformal each leaf stays one
            // hexahedron, hanging nodes included.
            bool bSplit = false;
            if (m_bConformal) {
                for (int hx = 0; hx <= 2 && !bSplit; ++hx)
                    for (int hy = 0; hy <= 2 && !bSplit; ++hy)
                        for (int hz = 0; hz <= 2 && !bSplit; ++hz) {
                            const int ones = (hx == 1) + (hy == 1) + (hz == 1);
                            if ((ones == 1 || ones == 2) && at(hx, hy, hz, false))
                                bSplit = true;
                        }
            }
            if (!bSplit) {
                static const int kHex[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                               {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
                for (const auto& p : kHex)
                    out.hexas.push_back(at(p[0], p[1], p[2], true));
                out.hexaBodies.push_back(owner);
                hexaValues.push_back(value);
                continue;
            }
            // All six faces build their pieces up to this one apex, so the pieces fill the cell
            // however each face is cut.
            const int centre = at(1, 1, 1, true);
            for (int axis = 0; axis < 3; ++axis) {
                for (int side = 0; side < 2; ++side) {
                    // axis, u and v follow each other cyclically, so a loop running from u towards
                    // v has its normal along +axis, which points into the cell on side 0.
                    const int u = (axis + 1) % 3;
                    const int v = (axis + 2) % 3;
                    // Face point (p, q) in half steps along u and v.
                    auto facePoint = [&](int p, int q, bool make) {
                        int h[3];
                        h[axis] = 2 * side;
                        h[u] = p;
                        h[v] = q;
                        return at(h[0], h[1], h[2], make);
                    };
                    // The face's loop, turned so its normal points into the
                    // cell (toward the apex of its pyramids and tetrahedra).
                    int loop[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
                    // On side 1 the inward normal points the other way. Entry 0 stays and the
                    // other seven are reversed, so entry i becomes 8 - i: corners remain at even
                    // indices and edge middles at odd ones.
                    if (side == 1)
                        std::reverse(&loop[1], &loop[8]);
                    if (facePoint(1, 1, false)) {
                        // The neighbour is split: four quadrants.
                        for (int q = 0; q < 4; ++q) {
                            // A quadrant is its corner, the next edge middle, the face centre and
                            // the previous edge middle. For q = 3 these are entries 6 and 7, the
                            // centre, and entry (6 + 7) % 8 = 5.
                            const int* c0 = loop[2 * q];
                            const int* c1 = loop[(2 * q + 1) % 8];
                            const int* c3 = loop[(2 * q + 7) % 8];
                            out.pyras.push_back(facePoint(c0[0], c0[1], true));
                            out.pyras.push_back(facePoint(c1[0], c1[1], true));
                            out.pyras.push_back(facePoint(1, 1, true));
                            out.pyras.push_back(facePoint(c3[0], c3[1], true));
                            out.pyras.push_back(centre);
                            out.pyraBodies.push_back(owner);
                            pyraValues.push_back(value);
                        }
                        continue;
                    }
                    bool bMid = false;
                    for (int e = 1; e < 8; e += 2)
                        bMid = bMid || facePoint(loop[e][0], loop[e][1], false);
                    // No corner of another leaf lies inside the face or on its edge middles, so
                    // one pyramid over the four corners is enough.
                    if (!bMid) {
                        for (int e = 0; e < 8; e += 2)
                            out.pyras.push_back(facePoint(loop[e][0], loop[e][1], true));
                        out.pyras.push_back(centre);
                        out.pyraBodies.push_back(owner);
                        pyraValues.push_back(value);
                        continue;
                    }
                    // Edge nodes on the face: a fan of triangles around the
                    // face centre (made by both cells of the face alike).
                    const int fc = facePoint(1, 1, true);
                    std::vector<int> ring;
                    // Corners are taken regardless, edge middles only where another leaf has a
                    // corner. One such middle gives a ring of 5 points and 5 tetrahedra, four give
                    // 8. The face centre used here never enters zCorners, so it does not alter how
                    // later cells are cut.
                    for (int e = 0; e < 8; ++e)
                        if (e % 2 == 0 || facePoint(loop[e][0], loop[e][1], false))
                            ring.push_back(facePoint(loop[e][0], loop[e][1], true));
                    for (size_t r = 0; r < ring.size(); ++r) {
                        out.tetras.push_back(ring[r]);
                        out.tetras.push_back(ring[(r + 1) % ring.size()]);
                        out.tetras.push_back(fc);
                        out.tetras.push_back(centre);
                        out.tetraBodies.push_back(owner);
                        tetraValues.push_back(value);
                    }
                }
            }
        }
    }

    long long numberOfLeaves() const override
    {
        long long n = 0;
        for (const OctCell& cell : m_zCells)
            n += cell.child < 0 ? 1 : 0;
        return n;
    }

    int finestLevel() const override
    {
        int finest = 0;
        for (const OctCell& cell : m_zCells)
            if (cell.child < 0)
                finest = std::max(finest, static_cast<int>(cell.level));
        return finest;
    }

    // The total adds the whole volume of each owned leaf, not its filled part: a leaf of volume 2
    // with fraction 0.6 adds 2. clipped is instead summed over bodies from the fractions that did
    // not pass their filters.
    double computeVolume(double* clipped) override
    {
        assign();
        double total = 0.0;
        for (size_t c = 0; c < m_zCells.size(); ++c)
            if (m_zCells[c].child < 0 && m_zOwner[c] > 0)
                total += cellVolume(m_zCells[c]);
        if (clipped != nullptr) {
            double sum = 0.0;
            for (size_t b = 0; b < m_zBodies.size(); ++b) {
                double computed = 0.0;
                double lost = 0.0;
                measure(b, computed, lost);
                sum += lost;
            }
            *clipped = sum;
        }
        return total;
    }

private:
    int maxRoots() const { return std::max({m_aiRoots[0], m_aiRoots[1], m_aiRoots[2]}); }

    // The scale is an exact power of two. With origin 0, root size 8, level 2 and index 3, the
    // size is 2 and the cell runs from 6 to 8.
    void cellBox(const OctCell& cell, double lo[3], double hi[3]) const
    {
        const int32_t idx[3] = {cell.i, cell.j, cell.k};
        const double scale = std::ldexp(1.0, -cell.level);
        for (int a = 0; a < 3; ++a) {
            const double size = m_adSize[a] * scale;
            lo[a] = m_adOrigin[a] + size * idx[a];
            hi[a] = lo[a] + size;
        }
    }

    double cellVolume(const OctCell& cell) const
    {
        const double scale = std::ldexp(1.0, -cell.level);
        return m_adSize[0] * m_adSize[1] * m_adSize[2] * scale * scale * scale;
    }

    // Boxes that only touch, or lie within pad of each other, count as meeting.
    static bool boxMeets(const double lo[3], const double hi[3], const BoundingBox& box, double pad)
    {
        for (int a = 0; a < 3; ++a)
            if (hi[a] < box.GetMin()[a] - pad || lo[a] > box.GetMax()[a] + pad)
                return false;
        return true;
    }

    void split(size_t c)
    {
        // Tested before anything changes, so the exception leaves the tree consistent.
        if (static_cast<long long>(m_zCells.size()) + 8 > kCellBudget)
            throw BudgetExceeded();
        // A copy, because push_back may move the vector's storage and leave a reference dangling.
        const OctCell parent = m_zCells[c];
        const int32_t first = static_cast<int32_t>(m_zCells.size());
        for (int v = 0; v < 8; ++v)
            m_zCells.push_back(OctCell{2 * parent.i + (v & 1), 2 * parent.j + ((v >> 1) & 1),
                                       2 * parent.k + ((v >> 2) & 1), -1, static_cast<int8_t>(parent.level + 1)});
        m_zCells[c].child = first;
        // The children start as -1 for every body, so fillFractions picks out just them. The
        // parent keeps its old fraction, which is no longer read because the users of fractions
        // skip split cells.
        for (auto& fractions : m_zFractions)
            fractions.resize(m_zCells.size(), -1.0f);
        m_bAssigned = false;
    }

    // Walks down from the roots the body's box meets and splits cells coarser than the body's
    // level where the surface may pass. Cells already split for earlier bodies are followed as
    // well, so refinement only adds to what is there.
    void refineFor(size_t bodyIndex, bool refineInside)
    {
        const OctBody& b = m_zBodies[bodyIndex];
        std::vector<size_t> zStack;
        const size_t nRoots = static_cast<size_t>(m_aiRoots[0]) * m_aiRoots[1] * m_aiRoots[2];
        for (size_t r = 0; r < nRoots; ++r) {
            double lo[3], hi[3];
            cellBox(m_zCells[r], lo, hi);
            if (boxMeets(lo, hi, b.box, b.halfThickness))
                zStack.push_back(r);
        }
        while (!zStack.empty()) {
            const size_t c = zStack.back();
            zStack.pop_back();
            if (m_zCells[c].level >= b.level)
                continue;
            double lo[3], hi[3];
            cellBox(m_zCells[c], lo, hi);
            if (!boxMeets(lo, hi, b.box, b.halfThickness))
                continue;
            const double centre[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
            const double halfDiag =
                0.5 * std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                                (hi[2] - lo[2]) * (hi[2] - lo[2]));
            // No point of a cell is farther from its centre than half the diagonal, about 0.866
            // for a unit cube, so a surface crossing the cell cannot be missed. Some cells it only
            // comes near are split too.
            bool meets = b.surface->IsWithinDistance(centre, halfDiag + b.halfThickness);
            // Cells wholly inside a solid are beyond the surface test, so they need the inside
            // test to reach the body's level. Sheets have no inside.
            if (!meets && refineInside && !b.record.isSheet)
                meets = b.surface->IsInside(centre, 0.0);
            if (!meets)
                continue;
            if (m_zCells[c].child < 0)
                split(c);
            const int32_t first = m_zCells[c].child;
            for (int v = 0; v < 8; ++v)
                zStack.push_back(static_cast<size_t>(first + v));
        }
    }

    // The deepest cell at level `level` or coarser that holds the level's
    // cell (i, j, k); -1 outside the domain.
    long long locate(int64_t i, int64_t j, int64_t k, int level) const
    {
        // Dropping the low level bits gives the root: at level 2, i = 6 lies in root 1.
        const int64_t ri = i >> level, rj = j >> level, rk = k >> level;
        if (i < 0 || j < 0 || k < 0 || ri >= m_aiRoots[0] || rj >= m_aiRoots[1] || rk >= m_aiRoots[2])
            return -1;
        size_t c = static_cast<size_t>(ri + m_aiRoots[0] * (rj + static_cast<int64_t>(m_aiRoots[1]) * rk));
        while (m_zCells[c].child >= 0 && m_zCells[c].level < level) {
            // The remaining bits choose the child at each step, highest first. For i = 6 at level
            // 2, binary 110, the first step takes the upper child in x and the second the lower.
            const int shift = level - m_zCells[c].level - 1;
            const int v = static_cast<int>(((i >> shift) & 1) + 2 * ((j >> shift) & 1) + 4 * ((k >> shift) & 1));
            c = static_cast<size_t>(m_zCells[c].child + v);
        }
        return static_cast<long long>(c);
    }

    // Leaves that touch (also at an edge or a corner) differ by one level
    // at most.
    void balance()
    {
        // exportMesh looks only at half-size points of a cell, which is enough only while touching
        // leaves are no more than one level apart. Leaves of level 0 and 1 cannot be too fine for
        // a neighbour, so the work starts from level 2.
        std::vector<size_t> zWork;
        for (size_t c = 0; c < m_zCells.size(); ++c)
            if (m_zCells[c].child < 0 && m_zCells[c].level >= 2)
                zWork.push_back(c);
        while (!zWork.empty()) {
            const size_t c = zWork.back();
            zWork.pop_back();
            // A leaf may have been split after it was queued; its children were queued then and
            // stand in for it.
            if (m_zCells[c].child >= 0)
                continue;
            const OctCell cell = m_zCells[c];
            for (int dz = -1; dz <= 1; ++dz)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if (dx == 0 && dy == 0 && dz == 0)
                            continue;
                        // One split may not be enough: beside a leaf of level 5, a neighbour of
                        // level 2 is split to 3 and then to 4. Each round locates the neighbour
                        // again, since the leaf touching this cell is now a child.
                        for (;;) {
                            const long long n = locate(cell.i + dx, cell.j + dy, cell.k + dz, cell.level);
                            if (n < 0 || m_zCells[static_cast<size_t>(n)].level >= cell.level - 1)
                                break;
                            split(static_cast<size_t>(n));
                            const int32_t first = m_zCells[static_cast<size_t>(n)].child;
                            // The new leaves may in turn be too fine for their own neighbours, so
                            // the refinement spreads outwards until no pair is left.
                            for (int v = 0; v < 8; ++v)
                                zWork.push_back(static_cast<size_t>(first + v));
                        }
                    }
        }
    }

    double fraction(size_t c, const OctBody& b) const
    {
        double lo[3], hi[3];
        cellBox(m_zCells[c], lo, hi);
        if (!boxMeets(lo, hi, b.box, b.halfThickness))
            return 0.0;
        const double centre[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
        const double ext[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
        const double halfDiag = 0.5 * std::sqrt(ext[0] * ext[0] + ext[1] * ext[1] + ext[2] * ext[2]);
        // A surface that cannot reach the cell leaves it wholly on one side, so its centre decides
        // for the whole cell and sampling is saved.
        if (!b.surface->IsWithinDistance(centre, halfDiag + b.halfThickness))
            return (!b.record.isSheet && b.surface->IsInside(centre, 0.0)) ? 1.0 : 0.0;
        int m[3];
        for (int a = 0; a < 3; ++a) {
            // Samples per axis are the extent over the resolution, rounded up and held between 2
            // and 16, or 8 without a usable resolution. An extent of 1 at resolution 0.3 gives 4.
            // The small deduction keeps a ratio of 3 with rounding noise from becoming 4.
            if (!(b.resolution > 0.0) || !std::isfinite(b.resolution))
                m[a] = 8;
            else
                m[a] = static_cast<int>(std::min(16.0, std::max(2.0, std::ceil(ext[a] / b.resolution - 1e-9))));
        }
        long long inside = 0;
        double p[3];
        for (int z = 0; z < m[2]; ++z) {
            // Samples sit in the middle of equal slices and so never on a face of the cell: four
            // over 0 to 1 lie at 0.125, 0.375, 0.625 and 0.875.
            p[2] = lo[2] + ext[2] * (z + 0.5) / m[2];
            for (int y = 0; y < m[1]; ++y) {
                p[1] = lo[1] + ext[1] * (y + 0.5) / m[1];
                for (int x = 0; x < m[0]; ++x) {
                    p[0] = lo[0] + ext[0] * (x + 0.5) / m[0];
                    const bool in = b.record.isSheet ? b.surface->IsWithinDistance(p, b.halfThickness)
                                                     : b.surface->IsInside(p, 0.0);
                    inside += in ? 1 : 0;
                }
            }
        }
        return static_cast<double>(inside) / (static_cast<double>(m[0]) * m[1] * m[2]);
    }

    // Only negative entries are measured, so a leaf is sampled once per body and repeated calls
    // pay just for leaves made since the last one.
    void fillFractions()
    {
        for (size_t b = 0; b < m_zBodies.size(); ++b) {
            std::vector<float>& fractions = m_zFractions[b];
            fractions.resize(m_zCells.size(), -1.0f);
            for (size_t c = 0; c < m_zCells.size(); ++c)
                if (m_zCells[c].child < 0 && fractions[c] < 0.0f)
                    fractions[c] = static_cast<float>(fraction(c, m_zBodies[b]));
        }
    }

    // The clipped volume is a part of the computed one. With filter 0.2 and two leaves of volume 1
    // filled to 0.5 and 0.1, computed is 0.6 and clipped 0.1.
    void measure(size_t b, double& computed, double& clipped) const
    {
        computed = 0.0;
        clipped = 0.0;
        const std::vector<float>& fractions = m_zFractions[b];
        for (size_t c = 0; c < m_zCells.size(); ++c) {
            if (m_zCells[c].child >= 0 || !(fractions[c] > 0.0f))
                continue;
            const double v = fractions[c] * cellVolume(m_zCells[c]);
            computed += v;
            if (!(fractions[c] > m_zBodies[b].filter))
                clipped += v;
        }
    }

    // Each leaf to the body with the largest fraction above its filter
    // (the first body on a tie); 0 for none.
    void assign()
    {
        if (m_bAssigned && m_zOwner.size() == m_zCells.size())
            return;
        m_zOwner.assign(m_zCells.size(), 0);
        for (size_t c = 0; c < m_zCells.size(); ++c) {
            if (m_zCells[c].child >= 0)
                continue;
            double best = 0.0;
            for (size_t b = 0; b < m_zBodies.size(); ++b) {
                const double f = m_zFractions[b][c];
                // Each body is held to its own filter, so the fuller one does not always win:
                // fractions 0.6 and 0.3 with filters 0.7 and 0.1 give the leaf to the second.
                if (f > m_zBodies[b].filter && f > best) {
                    best = f;
                    m_zOwner[c] = static_cast<int>(b) + 1;
                }
            }
        }
        m_bAssigned = true;
    }

    // Body leaves with no face neighbour of their body go to the body most
    // of their face neighbours have (decided on the owners before the pass).
    void filterLoneLeaves(std::vector<int>& owner) const
    {
        const std::vector<int>& before = m_zOwner;
        std::vector<int> zNeighbours;
        for (size_t c = 0; c < m_zCells.size(); ++c) {
            const OctCell& cell = m_zCells[c];
            if (cell.child >= 0 || before[c] <= 0)
                continue;
            zNeighbours.clear();
            bool bSame = false;
            for (int axis = 0; axis < 3 && !bSame; ++axis) {
                for (int dir = -1; dir <= 1 && !bSame; dir += 2) {
                    int64_t p[3] = {cell.i, cell.j, cell.k};
                    p[axis] += dir;
                    // The answer may be a coarser leaf, a leaf of the same level or a split cell
                    // of that level, which is why the two cases below are told apart. Outside the
                    // domain there is no neighbour to count.
                    const long long n = locate(p[0], p[1], p[2], cell.level);
                    if (n < 0)
                        continue;
                    const OctCell& other = m_zCells[static_cast<size_t>(n)];
                    if (other.child < 0) {
                        zNeighbours.push_back(before[static_cast<size_t>(n)]);
                    } else {
                        // Finer neighbours: the four children on the face.
                        for (int v = 0; v < 8; ++v) {
                            const int bit = (axis == 0) ? (v & 1) : (axis == 1 ? (v >> 1) & 1 : (v >> 2) & 1);
                            // The children touching this leaf are those on its side: the upper
                            // ones (bit 1) when looking down the axis, the lower ones (bit 0) when
                            // looking up.
                            if (bit == (dir < 0 ? 1 : 0))
                                zNeighbours.push_back(before[static_cast<size_t>(other.child + v)]);
                        }
                    }
                    for (const int o : zNeighbours)
                        bSame = bSame || o == before[c];
                }
            }
            if (bSame || zNeighbours.empty())
                continue;
            int bestOwner = 0;
            int bestCount = 0;
            for (const int candidate : zNeighbours) {
                const int count = static_cast<int>(std::count(zNeighbours.begin(), zNeighbours.end(), candidate));
                // On a tie the smaller owner wins, so 0, no body, beats any body: neighbours 2, 0,
                // 0, 2, 3 give 0, and mode -1 then leaves the leaf out.
                if (count > bestCount || (count == bestCount && candidate < bestOwner)) {
                    bestCount = count;
                    bestOwner = candidate;
                }
            }
            owner[c] = bestOwner;
        }
    }

    int m_aiRoots[3] = {1, 1, 1};
    double m_adOrigin[3] = {0.0, 0.0, 0.0};
    double m_adSize[3] = {1.0, 1.0, 1.0};
    // Roots come first, then groups of eight children in the order of splitting. Entries are never
    // removed or reordered, so stored indices stay valid.
    std::vector<OctCell> m_zCells;
    std::vector<OctBody> m_zBodies;
    // Per body, per cell: the body's volume fraction in the leaf (-1 not
    // yet measured).
    std::vector<std::vector<float>> m_zFractions;
    // Per cell, the owning body's index plus 1, or 0 for none and for split cells. Valid only
    // after assign.
    std::vector<int> m_zOwner;
    bool m_bAssigned = false;
    bool m_bConformal = false;
};

}  // namespace

long long OctreeCellBudget() { return kCellBudget; }

// Throws on bad input instead of returning null; the new tree belongs to the caller.
IOctree* MakeOctree(const BoundingBox& domain, int nx, int ny, int nz)
{
    if (domain.IsEmpty() || nx < 1 || ny < 1 || nz < 1)
        throw std::invalid_argument("MakeOctree: empty domain or no cells");
    // A flat axis would give cells of size zero. The negated comparison also catches NaN.
    for (int a = 0; a < 3; ++a)
        if (!(domain.Delta(a) > 0.0) || !std::isfinite(domain.Delta(a)))
            throw std::invalid_argument("MakeOctree: flat or unbounded domain");
    // Widening nx first keeps the product out of int: 2000 x 2000 x 2000 is 8000000000, which is
    // refused here.
    if (static_cast<long long>(nx) * ny * nz > kCellBudget)
        throw std::invalid_argument("MakeOctree: too many cells");
    return new Octree(domain, nx, ny, nz);
}

}  // namespace TYX::CaeUtils
