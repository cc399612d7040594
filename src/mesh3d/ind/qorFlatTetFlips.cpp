/*
 * Improves a tetrahedral mesh by replacing small groups of tetrahedra around flat ones with
 * better-shaped groups over the same nodes. flipFlatTetrahedra checks the input and hands the node
 * array to SliverFlipper, which edits it in place. The flipper scores tetrahedra, queues those
 * below the floor and uses a map from faces to tetrahedra to find neighbours. For a queued
 * tetrahedron it plans face flips and edge removals and applies the plan with the best worst
 * shape. The node array and the face map must change together, because neighbours are found
 * through the map while corners are read from the array.
 */
#include "qorFlatTetFlips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace TYX::CaeQor {

namespace {

// Triple product of the edges from a, which is six times the volume. It is positive for a at the
// origin and b, c, d on the x, y and z axes, and swapping two nodes changes its sign.
double signedVolume6(const double* a, const double* b, const double* c, const double* d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

// A face as its sorted node triple.
struct FaceKey {
    std::array<int, 3> n;
    bool operator==(const FaceKey& o) const { return n == o.n; }
};

struct FaceKeyHash {
    // The fold depends on the order of the nodes, so equal faces hash alike only because keyOf has
    // sorted them.
    std::size_t operator()(const FaceKey& k) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (int x : k.n)
            h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// Sorting drops the face's orientation, so both neighbours get the same key: (7, 2, 5) and (5, 7,
// 2) both become {2, 5, 7}.
FaceKey keyOf(int a, int b, int c)
{
    FaceKey k{{a, b, c}};
    std::sort(k.n.begin(), k.n.end());
    return k;
}

// Stands for an absent tetrahedron, both in the second place of a boundary face's entry and as the
// answer when there is no neighbour.
constexpr std::size_t kNoTet = static_cast<std::size_t>(-1);
// Rings of more tetrahedra around an edge are left alone.
constexpr int kMaxRing = 12;

using Tet = std::array<int, 4>;

// One flip: the tetrahedra it replaces and those it makes.
struct FlipPlan {
    std::vector<std::size_t> old;
    std::vector<Tet> made;
    // The starting values are the neutral ends: an empty plan loses to any finite worstNew, and
    // worstOld can be lowered by taking minimums.
    double worstNew = -HUGE_VAL;
    double worstOld = HUGE_VAL;
    void clear()
    {
        old.clear();
        made.clear();
        worstNew = -HUGE_VAL;
        worstOld = HUGE_VAL;
    }
};

class SliverFlipper {
public:
    // Keeps references to both arrays, so they must outlive the object. The node ids must already
    // be in range, since at() does not check them.
    SliverFlipper(std::vector<int>& tets, const std::vector<double>& xyz, double floor)
        : m_tets(tets), m_xyz(xyz), m_floor(floor)
    {
    }

    int run()
    {
        const std::size_t count = m_tets.size() / 4;
        std::vector<std::size_t> work;
        double orientation = 0.0;
        for (std::size_t t = 0; t < count; ++t) {
            // The sign that counts as upright is not known yet, so this pass uses the raw shape
            // and tests its magnitude.
            const double s = tetrahedronShape(at(m_tets[4 * t]), at(m_tets[4 * t + 1]), at(m_tets[4 * t + 2]),
                                              at(m_tets[4 * t + 3]));
            if (std::isfinite(s))
                orientation += s;
            if (std::fabs(s) < m_floor)
                work.push_back(t);
        }
        if (work.empty())
            return 0;
        // The sign of the summed shapes decides the mesh's orientation. If they sum to -500,
        // m_sign becomes -1 and the ordinary tetrahedra get positive quality.
        m_sign = orientation >= 0.0 ? 1.0 : -1.0;
        m_faces.reserve(2 * count);
        for (std::size_t t = 0; t < count; ++t)
            addFaces(t);

        // Each flip raises the worst shape of the tetrahedra it touches; the
        // cap only guards against cycling on ties of rounding.
        const std::size_t cap = 8 * work.size() + 64;
        int flips = 0;
        for (int round = 0; round < 4 && !work.empty(); ++round) {
            const int before = flips;
            // improve() appends to work during this loop, so the list is walked by index and its
            // size is read again at each step.
            for (std::size_t w = 0; w < work.size() && static_cast<std::size_t>(flips) < cap; ++w) {
                const std::size_t t = work[w];
                // An earlier flip may have removed this slot or refilled it with a good
                // tetrahedron since it was queued.
                if (isDead(t) || quality(t) >= m_floor)
                    continue;
                if (improve(t, work))
                    ++flips;
            }
            if (flips == before)
                break;
            // The list is rebuilt from the whole mesh because a flip nearby can make possible what
            // failed for a tetrahedron before.
            work.clear();
            for (std::size_t t = 0; t < m_tets.size() / 4; ++t)
                if (!isDead(t) && quality(t) < m_floor)
                    work.push_back(t);
        }
        // Slots of removed tetrahedra go.
        std::size_t kept = 0;
        // Packs the live tetrahedra forward in order. kept never passes t, so no unread slot is
        // overwritten. Slot numbers change here, so m_faces no longer matches the array
        // afterwards.
        for (std::size_t t = 0; t < m_tets.size() / 4; ++t) {
            if (isDead(t))
                continue;
            for (std::size_t k = 0; k < 4; ++k)
                m_tets[4 * kept + k] = m_tets[4 * t + k];
            ++kept;
        }
        m_tets.resize(4 * kept);
        return flips;
    }

private:
    const double* at(int i) const { return &m_xyz[3 * static_cast<std::size_t>(i)]; }
    // Shape with the mesh's orientation taken out: positive is upright, negative is inverted. It
    // is meaningful only after run() has set m_sign.
    double quality(const Tet& n) const { return m_sign * tetrahedronShape(at(n[0]), at(n[1]), at(n[2]), at(n[3])); }
    double quality(std::size_t t) const { return quality(tetAt(t)); }
    Tet tetAt(std::size_t t) const
    {
        return {m_tets[4 * t], m_tets[4 * t + 1], m_tets[4 * t + 2], m_tets[4 * t + 3]};
    }
    // One id is enough to tell, since input ids are not negative and a removed slot is filled with
    // -1.
    bool isDead(std::size_t t) const { return m_tets[4 * t] < 0; }

    // The face of tetrahedron t opposite its corner i.
    FaceKey faceOf(std::size_t t, int i) const
    {
        int f[3];
        int m = 0;
        for (int k = 0; k < 4; ++k)
            if (k != i)
                f[m++] = m_tets[4 * t + static_cast<std::size_t>(k)];
        return keyOf(f[0], f[1], f[2]);
    }

    // Interior faces to their two tetrahedra (a third use is left alone).
    void addFaces(std::size_t t)
    {
        for (int i = 0; i < 4; ++i) {
            auto found = m_faces.try_emplace(faceOf(t, i), std::array<std::size_t, 2>{t, kNoTet});
            if (!found.second && found.first->second[0] != t && found.first->second[1] == kNoTet)
                found.first->second[1] = t;
        }
    }
    // Finds the faces from the nodes now in slot t, so it must run before the slot is overwritten.
    // The remaining user moves to the first place, and an entry without users is erased so that
    // faceExists() stays true to the mesh.
    void dropFaces(std::size_t t)
    {
        for (int i = 0; i < 4; ++i) {
            auto found = m_faces.find(faceOf(t, i));
            if (found == m_faces.end())
                continue;
            auto& two = found->second;
            if (two[0] == t) {
                two[0] = two[1];
                two[1] = kNoTet;
            } else if (two[1] == t) {
                two[1] = kNoTet;
            }
            if (two[0] == kNoTet)
                m_faces.erase(found);
        }
    }
    bool faceExists(int a, int b, int c) const { return m_faces.count(keyOf(a, b, c)) != 0; }
    // The tetrahedron across face k from t, if the face is interior.
    std::size_t across(std::size_t t, const FaceKey& k) const
    {
        const auto found = m_faces.find(k);
        if (found == m_faces.end() || found->second[1] == kNoTet)
            return kNoTet;
        if (found->second[0] == t)
            return found->second[1];
        return found->second[1] == t ? found->second[0] : kNoTet;
    }

    // Two into three across the face of t opposite its corner i: the three
    // fill the two exactly when the segment between the far corners crosses
    // the face, i.e. when they share one sense.
    bool planFaceFlip(std::size_t t, int i, FlipPlan& plan) const
    {
        plan.clear();
        const FaceKey face = faceOf(t, i);
        const std::size_t other = across(t, face);
        if (other == kNoTet)
            return false;
        const int p = m_tets[4 * t + static_cast<std::size_t>(i)];
        int q = -1;
        for (std::size_t k = 0; k < 4; ++k) {
            const int v = m_tets[4 * other + k];
            if (std::find(face.n.begin(), face.n.end(), v) == face.n.end())
                q = v;
        }
        // q equals p when both tetrahedra have the same four nodes, which leaves nothing to flip.
        if (q < 0 || q == p)
            return false;
        plan.worstOld = std::min(quality(t), quality(other));
        // Groups holding an inverted tetrahedron are left alone, as the new ones would not fill
        // the same space.
        if (plan.worstOld < 0.0)
            return false;
        const auto& f = face.n;
        const int edges[3][2] = {{f[0], f[1]}, {f[1], f[2]}, {f[2], f[0]}};
        double firstSense = 0.0;
        double worst = HUGE_VAL;
        for (const auto& e : edges) {
            Tet n{e[0], e[1], p, q};
            double s = quality(n);
            if (firstSense == 0.0)
                firstSense = s;
            // A zero shape means the segment p q meets the line of a face edge, and mixed signs
            // mean it passes outside the face.
            if (s == 0.0 || (s > 0.0) != (firstSense > 0.0))
                return false;
            // All three may come out negative, depending on which side p lies. Swapping two nodes
            // turns the tetrahedron over and only negates its shape, so -0.3 is stored as 0.3.
            if (s < 0.0) {
                std::swap(n[0], n[1]);
                s = -s;
            }
            // The new inner faces each join p and q to one corner of the old face, and e[0] runs
            // through those three corners. One that already exists would gain too many users.
            if (faceExists(e[0], p, q))
                return false;
            worst = std::min(worst, s);
            plan.made.push_back(n);
        }
        plan.worstNew = worst;
        plan.old.push_back(t);
        plan.old.push_back(other);
        return true;
    }

    // Removal of the edge a b of t: the ring of tetrahedra around it (closed,
    // so the edge is interior) is replaced by joining a and b to the best
    // triangulation of the ring's polygon (the one whose worst tetrahedron is
    // best).
    bool planEdgeRemoval(std::size_t t, int ia, int ib, FlipPlan& plan) const
    {
        plan.clear();
        const Tet tet = tetAt(t);
        const int a = tet[static_cast<std::size_t>(ia)];
        const int b = tet[static_cast<std::size_t>(ib)];
        int cd[2];
        int m = 0;
        for (int k = 0; k < 4; ++k)
            if (k != ia && k != ib)
                cd[m++] = tet[static_cast<std::size_t>(k)];
        // The corners around the edge in walking order, starting with the two of t. When the walk
        // closes there are as many corners as old tetrahedra.
        std::array<int, kMaxRing> ring{};
        int n = 0;
        ring[static_cast<std::size_t>(n++)] = cd[0];
        ring[static_cast<std::size_t>(n++)] = cd[1];
        plan.old.push_back(t);
        std::size_t prev = t;
        int cur = cd[1];
        for (;;) {
            // Steps through the face holding the edge and the latest corner. A boundary face has
            // no neighbour, so an edge on the surface ends the plan here.
            const std::size_t u = across(prev, keyOf(a, b, cur));
            if (u == kNoTet || u == t)
                return false;
            int next = -1;
            int shared = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const int v = m_tets[4 * u + k];
                if (v == a || v == b || v == cur)
                    ++shared;
                else
                    next = v;
            }
            if (shared != 3 || next < 0)
                return false;
            plan.old.push_back(u);
            if (next == cd[0]) {
                // The ring is closed only if the last tetrahedron also meets t across the face
                // with the first corner.
                if (across(u, keyOf(a, b, cd[0])) != t)
                    return false;
                break;
            }
            if (n == kMaxRing || std::find(ring.begin(), ring.begin() + n, next) != ring.begin() + n)
                return false;
            ring[static_cast<std::size_t>(n++)] = next;
            prev = u;
            cur = next;
        }
        for (std::size_t u : plan.old)
            plan.worstOld = std::min(plan.worstOld, quality(u));
        if (plan.worstOld < 0.0)
            return false;
        // Old tetrahedron k joins ring corners k and k + 1; its best-shaped
        // one tells which way the ring runs around a b.
        std::size_t sure = 0;
        for (std::size_t k = 1; k < plan.old.size(); ++k)
            if (quality(plan.old[k]) > quality(plan.old[sure]))
                sure = k;
        const int r0 = ring[sure];
        const int r1 = ring[(sure + 1) % static_cast<std::size_t>(n)];
        const double sense = quality(Tet{a, b, r0, r1}) > 0.0 ? 1.0 : -1.0;
        // The two tetrahedra over ring triangle i < k < j, one to a and one to b. The apexes lie
        // on opposite sides, so one of the two has its first nodes swapped to keep both upright.
        auto pair = [&](int i, int k, int j) {
            const int x = ring[static_cast<std::size_t>(i)];
            const int y = ring[static_cast<std::size_t>(k)];
            const int z = ring[static_cast<std::size_t>(j)];
            return sense > 0.0 ? std::array<Tet, 2>{Tet{y, x, z, a}, Tet{x, y, z, b}}
                               : std::array<Tet, 2>{Tet{x, y, z, a}, Tet{y, x, z, b}};
        };
        // best[i][j] is the highest worst quality reachable for the part of the polygon from
        // corner i to corner j, and split[i][j] is the third corner of the triangle on side i j.
        // Shorter spans are solved first, and a single ring side needs no tetrahedron, hence
        // HUGE_VAL.
        double best[kMaxRing][kMaxRing];
        int split[kMaxRing][kMaxRing];
        for (int i = 0; i + 1 < n; ++i)
            best[i][i + 1] = HUGE_VAL;
        for (int len = 2; len < n; ++len)
            for (int i = 0; i + len < n; ++i) {
                const int j = i + len;
                best[i][j] = -HUGE_VAL;
                split[i][j] = -1;
                for (int k = i + 1; k < j; ++k) {
                    double q = std::min(best[i][k], best[k][j]);
                    // The worst of the two parts already caps this choice, so the shapes of its
                    // tetrahedra need not be computed.
                    if (q <= best[i][j])
                        continue;
                    const auto two = pair(i, k, j);
                    q = std::min({q, quality(two[0]), quality(two[1])});
                    if (q > best[i][j]) {
                        best[i][j] = q;
                        split[i][j] = k;
                    }
                }
            }
        plan.worstNew = best[0][n - 1];
        // A ring of n corners gives 2(n - 2) tetrahedra: 3 become 2, 4 become 4, 5 become 6. They
        // must all be upright and their worst strictly better than the old worst.
        if (!(plan.worstNew > 0.0) || !(plan.worstNew > plan.worstOld))
            return false;
        // Reads the chosen triangles back from split. Each triangle takes one span off and puts
        // two on, so 12 corners with 10 triangles need at most 11 places.
        std::array<std::array<int, 2>, kMaxRing> stack{};
        int depth = 0;
        stack[static_cast<std::size_t>(depth++)] = {0, n - 1};
        auto isRingSide = [n](int i, int j) { return j - i == 1 || (i == 0 && j == n - 1); };
        while (depth > 0) {
            const auto [i, j] = stack[static_cast<std::size_t>(--depth)];
            if (j - i < 2)
                continue;
            const int k = split[i][j];
            const int x = ring[static_cast<std::size_t>(i)];
            const int y = ring[static_cast<std::size_t>(k)];
            const int z = ring[static_cast<std::size_t>(j)];
            if (faceExists(x, y, z))
                return false;
            const int sides[3][2] = {{i, k}, {k, j}, {i, j}};
            // Faces from a or b to a ring side are already there as the outside of the ring, so
            // only the polygon's diagonals make new faces to check.
            for (const auto& s : sides)
                if (!isRingSide(s[0], s[1]) && (faceExists(a, ring[static_cast<std::size_t>(s[0])],
                                                           ring[static_cast<std::size_t>(s[1])]) ||
                                                faceExists(b, ring[static_cast<std::size_t>(s[0])],
                                                           ring[static_cast<std::size_t>(s[1])])))
                    return false;
            const auto two = pair(i, k, j);
            plan.made.push_back(two[0]);
            plan.made.push_back(two[1]);
            stack[static_cast<std::size_t>(depth++)] = {i, k};
            stack[static_cast<std::size_t>(depth++)] = {k, j};
        }
        return true;
    }

    // The best flip among those around t; made when it raises the worst
    // shape of what it touches.
    bool improve(std::size_t t, std::vector<std::size_t>& work)
    {
        // Plans are ranked by their worst new shape, not by their gain, and the first of equals
        // stays. Swapping keeps the vectors' storage for reuse, since each planner clears the
        // trial first.
        m_best.clear();
        for (int i = 0; i < 4; ++i)
            if (planFaceFlip(t, i, m_trial) && m_trial.worstNew > m_trial.worstOld &&
                m_trial.worstNew > m_best.worstNew)
                std::swap(m_best, m_trial);
        for (int ia = 0; ia < 4; ++ia)
            for (int ib = ia + 1; ib < 4; ++ib)
                if (planEdgeRemoval(t, ia, ib, m_trial) && m_trial.worstNew > m_best.worstNew)
                    std::swap(m_best, m_trial);
        if (m_best.made.empty())
            return false;
        // All old faces go before any slot is rewritten, because a new tetrahedron may take over a
        // face of an old one.
        for (std::size_t u : m_best.old)
            dropFaces(u);
        // New tetrahedra fill the old slots first. Two into three reuses two slots and appends
        // one; three into two reuses two and marks the third removed.
        std::size_t k = 0;
        for (; k < m_best.made.size(); ++k) {
            std::size_t slot = 0;
            if (k < m_best.old.size()) {
                slot = m_best.old[k];
                std::copy(m_best.made[k].begin(), m_best.made[k].end(),
                          m_tets.begin() + static_cast<std::ptrdiff_t>(4 * slot));
            } else {
                slot = m_tets.size() / 4;
                m_tets.insert(m_tets.end(), m_best.made[k].begin(), m_best.made[k].end());
            }
            addFaces(slot);
            // A new tetrahedron can still be below the floor while better than what it replaced,
            // so it is queued for another try.
            if (quality(slot) < m_floor)
                work.push_back(slot);
        }
        for (; k < m_best.old.size(); ++k)
            std::fill_n(m_tets.begin() + static_cast<std::ptrdiff_t>(4 * m_best.old[k]), 4, -1);
        return true;
    }

    std::vector<int>& m_tets;
    const std::vector<double>& m_xyz;
    const double m_floor;
    double m_sign = 1.0;
    // Users of each face by sorted nodes; the second place is kNoTet on the boundary.
    std::unordered_map<FaceKey, std::array<std::size_t, 2>, FaceKeyHash> m_faces;
    FlipPlan m_best;
    FlipPlan m_trial;
};

}  // namespace

// Signed volume against the cube of the mean edge length, so it does not depend on size. A regular
// tetrahedron gives 1 or -1, and a unit cube's corner with edges 1, 1, 1 and three of sqrt(2)
// gives about 0.80.
double tetrahedronShape(const double* a, const double* b, const double* c, const double* d)
{
    const double* p[4] = {a, b, c, d};
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            sum += std::sqrt((p[i][0] - p[j][0]) * (p[i][0] - p[j][0]) + (p[i][1] - p[j][1]) * (p[i][1] - p[j][1]) +
                             (p[i][2] - p[j][2]) * (p[i][2] - p[j][2]));
    const double mean = sum / 6.0;
    // Four coincident points, or a coordinate that is not a number, count as flat instead of
    // dividing by zero.
    if (!(mean > 0.0))
        return 0.0;
    // A regular tetrahedron of edge l has 6 V = l^3 / sqrt(2).
    return std::sqrt(2.0) * signedVolume6(a, b, c, d) / (mean * mean * mean);
}

// Returns the number of flips made. A length that is no multiple of four or an id outside the
// points gives 0 and leaves tets as it was. Negative ids must be refused because they mark removed
// slots.
int flipFlatTetrahedra(std::vector<int>& tets, const std::vector<double>& xyz, double floor)
{
    const std::size_t nodes = xyz.size() / 3;
    if (tets.size() % 4 != 0)
        return 0;
    for (int v : tets)
        if (v < 0 || static_cast<std::size_t>(v) >= nodes)
            return 0;
    SliverFlipper flipper(tets, xyz, floor);
    return flipper.run();
}

}  // namespace TYX::CaeQor
