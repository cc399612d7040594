/*
 * Unrolls one closed 3-D node loop into a plane and answers point queries by looking nodes up in
 * the result. The constructor reads positions and normals from the family's first loop, unfold
 * turns them into edge lengths and signed turning angles, and buildPolygon walks these into plane
 * points. Positions and plane points share one index per node, which both mappings rely on. The
 * validity flag is set last, so a constructor that stops early leaves mappings that find nothing.
 */
#include "NodeLoopNormalsStrategy.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "CMeshNodeLoop.h"
#include "CMeshNodeLoopFamily.h"
#include "INode.h"

namespace {

constexpr double kTinyLength = 2.220446049250313e-16;  // 2^-52
// One absolute tolerance serves for normals, angle sums, the closing gap and point lookup; it does
// not scale with the size of the model.
constexpr double kMatch = 1e-10;
constexpr double kTwoPi = 6.283185307179586;

void cross(const double a[3], const double b[3], double out[3])
{
    const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::copy(c, c + 3, out);
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Unit length unless the vector already is (within 2^-52) or is too short
// to have a direction.
void normalise(double v[3])
{
    const double l2 = dot(v, v);
    // The test is on the squared length, so vectors shorter than about 1.5e-8 are left as they are
    // and no division by zero can follow.
    if (std::fabs(l2 - 1.0) <= kTinyLength || l2 < kTinyLength)
        return;
    const double l = std::sqrt(l2);
    for (int c = 0; c < 3; ++c)
        v[c] /= l;
}

}  // namespace

NodeLoopNormalsStrategy::NodeLoopNormalsStrategy(IMeshNodeLoopFamily* family)
{
    try {
        auto* normalsFamily = dynamic_cast<CMeshNodeLoopNormalsFamily*>(family);
        if (normalsFamily == nullptr)
            return;
        const std::vector<IMeshNodeLoop*> loops = normalsFamily->loops();
        auto* loop = loops.empty() ? nullptr : dynamic_cast<CMeshNodeLoopNormals*>(loops.front());
        if (loop == nullptr)
            return;
        const int count = loop->queryNumNodes();
        if (count <= 0)
            return;
        std::vector<INode*> nodes(static_cast<size_t>(count), nullptr);
        const int n = std::min(loop->getNodes(nodes.data()), count);
        if (n <= 0)
            return;
        nodes.resize(static_cast<size_t>(n));
        m_zPositions.assign(3 * static_cast<size_t>(n), 0.0);
        m_zNormals.assign(3 * static_cast<size_t>(n), 0.0);
        for (int i = 0; i < n; ++i) {
            // A missing node ends the construction before any plane location is written, because
            // the locations are set in a separate loop after unfold.
            if (nodes[static_cast<size_t>(i)] == nullptr)
                return;
            nodes[static_cast<size_t>(i)]->queryCoordinates(m_zPositions.data() + 3 * i);
            loop->queryNormal(i, m_zNormals.data() + 3 * i);
        }
        unfold();
        for (int i = 0; i < n; ++i)
            nodes[static_cast<size_t>(i)]->setParametricLocation(nullptr, m_zPoints2D.data() + 2 * i);
        m_bValid = true;
    } catch (...) {
        m_bValid = false;
    }
}

void NodeLoopNormalsStrategy::unfold()
{
    const size_t n = m_zPositions.size() / 3;
    std::vector<double> lengths(n, 0.0);
    std::vector<double> turns(n, 0.0);
    double turnSum = 0.0;
    double lengthSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero: with n
        // = 4, node 0 gets predecessor 3.
        const double* p = m_zPositions.data() + 3 * ((i + n - 1) % n);
        const double* s = m_zPositions.data() + 3 * i;
        const double* q = m_zPositions.data() + 3 * ((i + 1) % n);
        const double* normal = m_zNormals.data() + 3 * i;
        double a[3] = {s[0] - p[0], s[1] - p[1], s[2] - p[2]};
        double b[3] = {q[0] - s[0], q[1] - s[1], q[2] - s[2]};
        lengths[i] = std::sqrt(dot(b, b));
        double m[3];
        cross(a, b, m);
        normalise(m);
        // An edge cross product pointing against the node normal marks a reflex corner, whose turn
        // counts negative. Collinear edges give a zero product, which counts as not concave.
        const bool concave = dot(m, normal) < 0.0;
        normalise(a);
        normalise(b);
        bool offNormal = false;
        for (int c = 0; c < 3; ++c)
            offNormal = offNormal || std::fabs(m[c] - normal[c]) > kMatch;
        if (offNormal) {
            // Only the parts of the two directions in the node's tangent
            // plane turn about its normal.
            double t[3];
            // For a unit normal, normal x (a x normal) is a without its component along the
            // normal; b is treated the same way.
            cross(a, normal, t);
            cross(normal, t, a);
            cross(b, normal, t);
            cross(normal, t, b);
        }
        // Rounding can push the dot product just outside [-1, 1], where acos gives NaN.
        const double angle = std::acos(std::max(-1.0, std::min(1.0, dot(a, b))));
        turns[i] = concave ? -angle : angle;
        turnSum += turns[i];
        lengthSum += lengths[i];
    }
    // A closed plane polygon turns once round: the shortfall is shared out
    // by edge length.
    if (std::fabs(turnSum - kTwoPi) > kMatch && lengthSum > 0.0)
        for (size_t i = 0; i < n; ++i)
            turns[i] += lengths[i] / lengthSum * (kTwoPi - turnSum);

    if (buildPolygon(lengths, turns))
        return;

    // One least-squares correction of the edge lengths that closes the
    // polygon.
    double s1 = 0.0, s2 = 0.0, s3 = 0.0, s4 = 0.0, s5 = 0.0;
    std::vector<double> phi(n, 0.0);
    double running = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // These directions start with turns[0], which buildPolygon leaves out. That only rotates
        // the whole polygon, and whether it closes does not depend on rotation.
        running += turns[i];
        phi[i] = running;
        const double c = std::cos(running), s = std::sin(running);
        s1 += lengths[i] * s;
        s2 += lengths[i] * c * c;
        s3 += lengths[i] * s * s;
        s4 += lengths[i] * c;
        s5 += lengths[i] * s * c;
    }
    double lambda = 0.0, mu = 0.0;
    if (!(std::fabs(s4) < 1e-20 && std::fabs(s1) < 1e-20)) {
        // Edge i is shortened by the fraction lambda cos(phi) + mu sin(phi). Requiring the new
        // edge vectors to sum to zero gives s2 lambda + s5 mu = s4 and s5 lambda + s3 mu = s1, and
        // d is the determinant of that pair.
        const double d = s2 * s3 - s5 * s5;
        if (std::fabs(d) > 1e-20) {
            lambda = (s4 * s3 - s1 * s5) / d;
            mu = (s1 * s2 - s5 * s4) / d;
        } else {
            lambda = std::fabs(s2) > 1e-20 ? s4 / s2 : 0.0;
            mu = std::fabs(s3) > 1e-20 ? s1 / s3 : 0.0;
        }
    }
    for (size_t i = 0; i < n; ++i)
        lengths[i] *= 1.0 - lambda * std::cos(phi[i]) - mu * std::sin(phi[i]);
    buildPolygon(lengths, turns);
}

bool NodeLoopNormalsStrategy::buildPolygon(const std::vector<double>& lengths, const std::vector<double>& turns)
{
    const size_t n = lengths.size();
    m_zPoints2D.assign(2 * n, 0.0);
    if (n < 2)
        return true;
    // Point 0 stays at the origin and edge 0 lies along +u, which fixes position and rotation. For
    // a unit square with four turns of pi/2 the points become (0,0), (1,0), (1,1), (0,1), and the
    // last edge, at 3pi/2, returns to (0,0).
    m_zPoints2D[2] = lengths[0];
    double phi = 0.0;
    for (size_t k = 1; k + 1 < n; ++k) {
        phi += turns[k];
        m_zPoints2D[2 * (k + 1)] = m_zPoints2D[2 * k] + lengths[k] * std::cos(phi);
        m_zPoints2D[2 * (k + 1) + 1] = m_zPoints2D[2 * k + 1] + lengths[k] * std::sin(phi);
    }
    phi += turns[n - 1];
    const double endU = m_zPoints2D[2 * (n - 1)] + lengths[n - 1] * std::cos(phi);
    const double endV = m_zPoints2D[2 * (n - 1) + 1] + lengths[n - 1] * std::sin(phi);
    return std::fabs(endU) <= kMatch && std::fabs(endV) <= kMatch;
}

int NodeLoopNormalsStrategy::mapToPlane(double x, double y, double z, double* u, double* v)
{
    // An invalid strategy searches zero nodes and falls through to the DBL_MAX answer.
    const size_t n = m_bValid ? m_zPositions.size() / 3 : 0;
    for (size_t i = 0; i < n; ++i) {
        const double* p = m_zPositions.data() + 3 * i;
        if (std::fabs(p[0] - x) <= kMatch && std::fabs(p[1] - y) <= kMatch && std::fabs(p[2] - z) <= kMatch) {
            *u = m_zPoints2D[2 * i];
            *v = m_zPoints2D[2 * i + 1];
            return 0;
        }
    }
    *u = *v = DBL_MAX;
    return 1;
}

int NodeLoopNormalsStrategy::mapToSpace(double u, double v, double* x, double* y, double* z, int /*interpolation*/)
{
    const size_t n = m_bValid ? m_zPoints2D.size() / 2 : 0;
    for (size_t i = 0; i < n; ++i) {
        if (std::fabs(m_zPoints2D[2 * i] - u) <= kMatch && std::fabs(m_zPoints2D[2 * i + 1] - v) <= kMatch) {
            *x = m_zPositions[3 * i];
            *y = m_zPositions[3 * i + 1];
            *z = m_zPositions[3 * i + 2];
            return 0;
        }
    }
    *x = *y = *z = DBL_MAX;
    return 1;
}
