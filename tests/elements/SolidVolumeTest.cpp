// Volumes of the solid kinds against the volume their faces enclose.  The
// faces are the 3/6-node triangles and 4/8-node quadrilaterals that a
// neighbouring element shares; the enclosed volume is computed here by the
// divergence theorem over the faces' own maps, independently of the
// element formulas.
#include "ElementFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "CSolidElement.h"
#include "qorElementTypes.h"

namespace {

using Point = std::array<double, 3>;

// One solid kind: reference corners, faces as corner loops with outward
// normals, and the library's second-order node list as corner pairs
// ({k, k} a corner, {a, b} the mid-side node of edge a-b).
struct Kind {
    const char* name;
    int type;
    std::vector<Point> corners;
    std::vector<std::vector<int>> faces;
    std::vector<std::pair<int, int>> order2;
    double straightVolume;
};

std::vector<Kind> kinds()
{
    using P = std::pair<int, int>;
    return {
        {"tetra",
         QOR_TETRA,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}},
         {P{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 3}},
         1.0 / 6},
        {"pyramid",
         QOR_PYRAMID,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0.8}},
         {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}},
         {P{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}},
         0.8 / 3},
        {"penta",
         QOR_PENTA,
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}},
         {P{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 0}, {0, 3}, {1, 4}, {2, 5}, {3, 3}, {3, 4}, {4, 4}, {4, 5},
          {5, 5}, {5, 3}},
         0.5},
        {"hexa",
         QOR_HEXA,
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
         {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}},
         {P{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
          {4, 4}, {4, 5}, {5, 5}, {5, 6}, {6, 6}, {6, 7}, {7, 7}, {7, 4}},
         1.0},
    };
}

// Small deterministic generator (the same numbers on every platform).
class Random {
public:
    explicit Random(uint64_t seed) : m_nState(seed) {}
    // Uniform in [-1, 1).
    double next()
    {
        m_nState = m_nState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(m_nState >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    uint64_t m_nState;
};

// Gauss-Legendre, 8 points on [-1, 1].
constexpr double kGx[8] = {-0.9602898564975363, -0.7966664774136267, -0.5255324099163290, -0.1834346424956498,
                           0.1834346424956498,  0.5255324099163290,  0.7966664774136267,  0.9602898564975363};
constexpr double kGw[8] = {0.1012285362903763, 0.2223810344533745, 0.3137066458778873, 0.3626837833783620,
                           0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

Point add(Point a, const Point& b, double s)
{
    for (int c = 0; c < 3; ++c)
        a[c] += s * b[c];
    return a;
}

double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Point cross(const Point& a, const Point& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// A quadratic face: corners and the mid-side node of each side (side i
// from corner i to corner i + 1).  Position and its two tangents at a
// parameter point; triangles over (u, v) with corner 0 at (0, 0), 1 at
// (1, 0), 2 at (0, 1); quadrilaterals over [-1, 1]^2 with the corners
// counter-clockwise from (-1, -1).
struct Face {
    std::vector<Point> corner, mid;

    void evaluate(double u, double v, Point& x, Point& xu, Point& xv) const
    {
        x = xu = xv = Point{0, 0, 0};
        if (corner.size() == 3) {
            const double L[3] = {1 - u - v, u, v};
            const double Lu[3] = {-1, 1, 0}, Lv[3] = {-1, 0, 1};
            for (int i = 0; i < 3; ++i) {
                x = add(x, corner[i], L[i] * (2 * L[i] - 1));
                xu = add(xu, corner[i], (4 * L[i] - 1) * Lu[i]);
                xv = add(xv, corner[i], (4 * L[i] - 1) * Lv[i]);
                const int j = (i + 1) % 3;
                x = add(x, mid[i], 4 * L[i] * L[j]);
                xu = add(xu, mid[i], 4 * (Lu[i] * L[j] + L[i] * Lu[j]));
                xv = add(xv, mid[i], 4 * (Lv[i] * L[j] + L[i] * Lv[j]));
            }
            return;
        }
        const int s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const double a = 1 + s[i][0] * u, b = 1 + s[i][1] * v, t = s[i][0] * u + s[i][1] * v - 1;
            x = add(x, corner[i], a * b * t / 4);
            xu = add(xu, corner[i], s[i][0] * b * (t + a) / 4);
            xv = add(xv, corner[i], s[i][1] * a * (t + b) / 4);
        }
        // Mid-side nodes at (0, -1), (1, 0), (0, 1), (-1, 0).
        x = add(x, mid[0], (1 - u * u) * (1 - v) / 2);
        xu = add(xu, mid[0], -u * (1 - v));
        xv = add(xv, mid[0], -(1 - u * u) / 2);
        x = add(x, mid[1], (1 - v * v) * (1 + u) / 2);
        xu = add(xu, mid[1], (1 - v * v) / 2);
        xv = add(xv, mid[1], -v * (1 + u));
        x = add(x, mid[2], (1 - u * u) * (1 + v) / 2);
        xu = add(xu, mid[2], -u * (1 + v));
        xv = add(xv, mid[2], (1 - u * u) / 2);
        x = add(x, mid[3], (1 - v * v) * (1 - u) / 2);
        xu = add(xu, mid[3], -(1 - v * v) / 2);
        xv = add(xv, mid[3], -v * (1 - u));
    }

    // Integral of x . n dA over the face (n along xu x xv).
    double flux() const
    {
        double sum = 0;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                Point x, xu, xv;
                if (corner.size() == 3) {
                    // Collapsed square: u = p, v = q (1 - p).
                    const double p = (1 + kGx[i]) / 2, q = (1 + kGx[j]) / 2;
                    evaluate(p, q * (1 - p), x, xu, xv);
                    sum += kGw[i] * kGw[j] / 4 * (1 - p) * dot(x, cross(xu, xv));
                } else {
                    evaluate(kGx[i], kGx[j], x, xu, xv);
                    sum += kGw[i] * kGw[j] * dot(x, cross(xu, xv));
                }
            }
        return sum;
    }
};

// Nodes of one element: corners and mid-side nodes by corner pair.
struct Shape {
    std::vector<Point> corner;
    std::map<std::pair<int, int>, Point> mid;

    const Point& midOf(int a, int b) const { return mid.at({std::min(a, b), std::max(a, b)}); }

    // Enclosed volume: a third of the flux of x through the outward faces.
    double enclosedVolume(const Kind& kind) const
    {
        double sum = 0;
        for (const auto& loop : kind.faces) {
            Face f;
            const int n = static_cast<int>(loop.size());
            for (int i = 0; i < n; ++i) {
                f.corner.push_back(corner[loop[i]]);
                f.mid.push_back(midOf(loop[i], loop[(i + 1) % n]));
            }
            sum += f.flux();
        }
        return sum / 3;
    }
};

// Corners moved by up to `cornerMove`, mid-side nodes off their edge's
// middle by up to `midMove` in each direction.
Shape perturbed(const Kind& kind, Random& random, double cornerMove, double midMove)
{
    Shape s;
    for (const Point& p : kind.corners)
        s.corner.push_back({p[0] + cornerMove * random.next(), p[1] + cornerMove * random.next(),
                            p[2] + cornerMove * random.next()});
    for (const auto& pair : kind.order2) {
        if (pair.first == pair.second)
            continue;
        const Point& a = s.corner[pair.first];
        const Point& b = s.corner[pair.second];
        Point m;
        for (int c = 0; c < 3; ++c)
            m[c] = (a[c] + b[c]) / 2 + midMove * random.next();
        s.mid[{std::min(pair.first, pair.second), std::max(pair.first, pair.second)}] = m;
    }
    return s;
}

}  // namespace

class SolidVolumeTest : public ElementTest {
protected:
    // The element of the kind over the shape's nodes, first or second order.
    std::unique_ptr<CSolidElement> element(const Kind& kind, const Shape& shape, int order)
    {
        std::vector<INode*> first;
        for (const Point& p : shape.corner)
            first.push_back(node(p[0], p[1], p[2]));
        std::unique_ptr<CSolidElement> e;
        switch (kind.type) {
        case QOR_TETRA: e = std::make_unique<CTetra>(1, first.data()); break;
        case QOR_PYRAMID: e = std::make_unique<CPyramid>(1, first.data()); break;
        case QOR_PENTA: e = std::make_unique<CPenta>(1, first.data()); break;
        default: e = std::make_unique<CHexa>(1, first.data()); break;
        }
        if (order == 2) {
            std::vector<INode*> all;
            for (const auto& pair : kind.order2) {
                if (pair.first == pair.second) {
                    all.push_back(first[pair.first]);
                } else {
                    const Point& m = shape.midOf(pair.first, pair.second);
                    all.push_back(node(m[0], m[1], m[2]));
                }
            }
            e->setNodes(static_cast<int>(all.size()), all.data());
            e->setRawOrder(2);
        }
        return e;
    }
};

TEST_F(SolidVolumeTest, EveryKindFillsTheVolumeItsFacesEnclose)
{
    Random random(20260613);
    for (const Kind& kind : kinds()) {
        // The reference shape first: the face integral reproduces the exact
        // straight volume, so the faces are oriented and evaluated right.
        const Shape straight = perturbed(kind, random, 0.0, 0.0);
        EXPECT_NEAR(straight.enclosedVolume(kind), kind.straightVolume, 1e-13) << kind.name;
        EXPECT_NEAR(element(kind, straight, 1)->computeVolume(), kind.straightVolume, 1e-13) << kind.name;
        EXPECT_NEAR(element(kind, straight, 2)->computeVolume(), kind.straightVolume, 1e-13) << kind.name;

        for (int trial = 0; trial < 20; ++trial) {
            SCOPED_TRACE(testing::Message() << kind.name << " trial " << trial);
            // First order: straight edges, bilinear quadrilateral faces.
            const Shape linear = perturbed(kind, random, 0.15, 0.0);
            const double linearVolume = linear.enclosedVolume(kind);
            EXPECT_NEAR(element(kind, linear, 1)->computeVolume(), linearVolume, 1e-12 * std::fabs(linearVolume));
            // Second order: curved edges and faces.
            const Shape curved = perturbed(kind, random, 0.1, 0.12);
            const double curvedVolume = curved.enclosedVolume(kind);
            EXPECT_NEAR(element(kind, curved, 2)->computeVolume(), curvedVolume, 1e-12 * std::fabs(curvedVolume));
        }
    }
}

TEST_F(SolidVolumeTest, CurvedPyramidSharesTheFacesOfItsNeighbours)
{
    // A pyramid with one bent apex edge: the two triangles at that edge
    // bulge as the 6-node triangles of the tetrahedra beside it do.  The
    // bulge adds a third of the area-weighted normal displacement of each
    // of those faces (the integral of 4 L_a L_b over a triangle is a third
    // of its area).
    const Kind kind = kinds()[1];
    Random random(1);
    Shape shape = perturbed(kind, random, 0.0, 0.0);
    const double lift = 0.1;
    shape.mid[{0, 4}][0] -= lift;  // m04 moved outward in -x
    // Faces at edge 0-4: (0, 1, 4), normal with no x part; (3, 0, 4) with
    // outward normal (-0.8, 0, 0.5) times its parameter area.
    const Point a = shape.corner[3], b = shape.corner[0], c = shape.corner[4];
    const Point n = cross(add(b, a, -1), add(c, a, -1));  // twice the area times the unit normal
    const double exact = kind.straightVolume + (1.0 / 3) * 0.5 * (-lift * n[0]);
    EXPECT_NEAR(shape.enclosedVolume(kind), exact, 1e-14);
    EXPECT_NEAR(element(kind, shape, 2)->computeVolume(), exact, 1e-14);
}
