#include "qorFlatTetFlips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace TYX::CaeQor {

namespace {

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
    std::size_t operator()(const FaceKey& k) const
    {
        std::uint64_t h = 1469598103934665603ull;
        for (int x : k.n)
            h = (h ^ static_cast<std::uint32_t>(x)) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

FaceKey keyOf(int a, int b, int c)
{
    FaceKey k{{a, b, c}};
    std::sort(k.n.begin(), k.n.end());
    return k;
}

// The face of tetrahedron t opposite its corner i.
FaceKey faceOf(const std::vector<int>& tets, std::size_t t, int i)
{
    int f[3];
    int m = 0;
    for (int k = 0; k < 4; ++k)
        if (k != i)
            f[m++] = tets[4 * t + static_cast<std::size_t>(k)];
    return keyOf(f[0], f[1], f[2]);
}

}  // namespace

double tetrahedronShape(const double* a, const double* b, const double* c, const double* d)
{
    const double* p[4] = {a, b, c, d};
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            sum += std::sqrt((p[i][0] - p[j][0]) * (p[i][0] - p[j][0]) + (p[i][1] - p[j][1]) * (p[i][1] - p[j][1]) +
                             (p[i][2] - p[j][2]) * (p[i][2] - p[j][2]));
    const double mean = sum / 6.0;
    if (!(mean > 0.0))
        return 0.0;
    // A regular tetrahedron of edge l has 6 V = l^3 / sqrt(2).
    return std::sqrt(2.0) * signedVolume6(a, b, c, d) / (mean * mean * mean);
}

int flipFlatTetrahedra(std::vector<int>& tets, const std::vector<double>& xyz, double floor)
{
    const std::size_t count = tets.size() / 4;
    const std::size_t nodes = xyz.size() / 3;
    auto at = [&xyz](int i) { return &xyz[3 * static_cast<std::size_t>(i)]; };
    auto shape = [&](std::size_t t) {
        return tetrahedronShape(at(tets[4 * t]), at(tets[4 * t + 1]), at(tets[4 * t + 2]), at(tets[4 * t + 3]));
    };
    for (int v : tets)
        if (v < 0 || static_cast<std::size_t>(v) >= nodes)
            return 0;
    std::vector<std::size_t> flat;
    double orientation = 0.0;
    for (std::size_t t = 0; t < count; ++t) {
        const double s = shape(t);
        orientation += s;
        if (std::fabs(s) < floor)
            flat.push_back(t);
    }
    if (flat.empty())
        return 0;
    const double sign = orientation >= 0.0 ? 1.0 : -1.0;

    // Interior faces to their two tetrahedra (a third use is left alone).
    std::unordered_map<FaceKey, std::array<std::size_t, 2>, FaceKeyHash> faces;
    faces.reserve(2 * count);
    const std::size_t none = static_cast<std::size_t>(-1);
    auto addFaces = [&](std::size_t t) {
        for (int i = 0; i < 4; ++i) {
            auto found = faces.try_emplace(faceOf(tets, t, i), std::array<std::size_t, 2>{t, none});
            if (!found.second && found.first->second[0] != t && found.first->second[1] == none)
                found.first->second[1] = t;
        }
    };
    auto dropFaces = [&](std::size_t t) {
        for (int i = 0; i < 4; ++i) {
            auto found = faces.find(faceOf(tets, t, i));
            if (found == faces.end())
                continue;
            auto& two = found->second;
            if (two[0] == t) {
                two[0] = two[1];
                two[1] = none;
            } else if (two[1] == t) {
                two[1] = none;
            }
            if (two[0] == none)
                faces.erase(found);
        }
    };
    for (std::size_t t = 0; t < count; ++t)
        addFaces(t);

    int flips = 0;
    for (std::size_t t : flat) {
        if (std::fabs(shape(t)) >= floor)
            continue;
        for (int i = 0; i < 4; ++i) {
            auto found = faces.find(faceOf(tets, t, i));
            if (found == faces.end() || found->second[1] == none)
                continue;
            const std::size_t other = found->second[0] == t ? found->second[1] : found->second[0];
            const int p = tets[4 * t + static_cast<std::size_t>(i)];
            int q = -1;
            for (int k = 0; k < 4; ++k) {
                const int v = tets[4 * other + static_cast<std::size_t>(k)];
                if (std::find(found->first.n.begin(), found->first.n.end(), v) == found->first.n.end())
                    q = v;
            }
            if (q < 0 || q == p)
                continue;
            const auto& f = found->first.n;
            std::array<std::array<int, 4>, 3> made{};
            const int edges[3][2] = {{f[0], f[1]}, {f[1], f[2]}, {f[2], f[0]}};
            double worstNew = HUGE_VAL;
            double firstSign = 0.0;
            bool valid = true;
            for (int e = 0; e < 3 && valid; ++e) {
                std::array<int, 4> n{edges[e][0], edges[e][1], p, q};
                double s = tetrahedronShape(at(n[0]), at(n[1]), at(n[2]), at(n[3]));
                // The three share one sense exactly when the segment p q
                // crosses the face: then they fill the two old ones.
                if (e == 0)
                    firstSign = s;
                valid = s != 0.0 && (s > 0.0) == (firstSign > 0.0);
                if (s * sign < 0.0) {
                    std::swap(n[0], n[1]);
                    s = -s;
                }
                worstNew = std::min(worstNew, s);
                made[static_cast<std::size_t>(e)] = n;
            }
            const double worstOld = std::min(std::fabs(shape(t)), std::fabs(shape(other)));
            if (!valid || !(worstNew > worstOld))
                continue;
            dropFaces(t);
            dropFaces(other);
            std::copy(made[0].begin(), made[0].end(), tets.begin() + static_cast<std::ptrdiff_t>(4 * t));
            std::copy(made[1].begin(), made[1].end(), tets.begin() + static_cast<std::ptrdiff_t>(4 * other));
            tets.insert(tets.end(), made[2].begin(), made[2].end());
            addFaces(t);
            addFaces(other);
            addFaces(tets.size() / 4 - 1);
            ++flips;
            break;
        }
    }
    return flips;
}

}  // namespace TYX::CaeQor
