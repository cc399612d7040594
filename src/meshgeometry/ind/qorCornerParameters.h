// The corner list a mapped face keeps: the surface parameters (u, v) of its
// three or four corners, handed to the 2-D generators as two parallel lists
// of six 64-bit entries (each entry the bits of its parameter value).
#ifndef QOR_QOR_CORNER_PARAMETERS_H
#define QOR_QOR_CORNER_PARAMETERS_H

#include <cmath>
#include <cstdint>
#include <cstring>

struct qorCornerParameters {
    static constexpr int kMostCorners = 6;
    int count = 0;
    double u[kMostCorners] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double v[kMostCorners] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    // Keeps the first count (at most six) entries; a list with a missing
    // array or a value that is not finite clears it instead.
    void set(int n, const double* us, const double* vs)
    {
        count = 0;
        if (n < 1 || us == nullptr || vs == nullptr)
            return;
        const int kept = n < kMostCorners ? n : kMostCorners;
        for (int k = 0; k < kept; ++k)
            if (!std::isfinite(us[k]) || !std::isfinite(vs[k]))
                return;
        for (int k = 0; k < kMostCorners; ++k) {
            u[k] = k < kept ? us[k] : 0.0;
            v[k] = k < kept ? vs[k] : 0.0;
        }
        count = kept;
    }

    // Copies the six entries of each list (where given); the count in use.
    int query(int64_t* first, int64_t* second) const
    {
        for (int k = 0; k < kMostCorners; ++k) {
            const double a = k < count ? u[k] : 0.0, b = k < count ? v[k] : 0.0;
            if (first != nullptr)
                std::memcpy(&first[k], &a, sizeof a);
            if (second != nullptr)
                std::memcpy(&second[k], &b, sizeof b);
        }
        return count;
    }
};

#endif
