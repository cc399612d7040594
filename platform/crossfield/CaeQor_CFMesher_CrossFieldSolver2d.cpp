// A harmonic N-fold direction field: each node carries the unit complex
// number z = exp(i N theta).  Boundary nodes take the mean of their chain
// segments' tangents (turned by the alignment), the interior solves the
// cotangent Laplace equation with those values held (sparse LDLT, one
// factorisation for the real and the imaginary part), and theta = arg(z) / N.
// A triangle is singular when arg(z) turns by a non-zero multiple of 2 pi
// around it.
#include "CaeQor_CFMesher_CrossFieldSolver2d.h"

#include <Eigen/Sparse>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

namespace TYX::CaeQor::CFMesher {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Brings an angle into the range above -pi and up to pi, so 3 pi / 2 becomes -pi / 2. The caller
// passes differences of two arguments, at most 2 pi in size, so one step is enough.
double wrapAngle(double a)
{
    while (a > kPi)
        a -= 2.0 * kPi;
    while (a <= -kPi)
        a += 2.0 * kPi;
    return a;
}

// Calls build on each other: initialise checks and stores the mesh and sums the boundary tangents,
// solve fills the field and the angles, and locateSingularities reads the solved field. The two
// flags guard that order.
class HarmonicCrossFieldSolver final : public ICrossFieldSolver2d {
public:
    bool initialise(int nodeCount, const double* uv, int triangleCount, const int* triangles, int edgeCount,
                    const int* edgeNodeCounts, const int* edgeNodes, double alignment, int symmetry) override;
    void setLogFile(bool enable, const char* fileName, bool append) override;
    bool solve() override;
    void locateSingularities() override;
    void getNodeAngles(double* angles) const override;
    void getNumSingularElements(int* count) const override;
    void getSingularElements(int* elementIndices, int* values) const override;

private:
    // Twice the signed (u, v) area of triangle t.
    double twiceArea(size_t t) const;
    void report(const char* text);

    std::vector<double> m_uv;
    std::vector<int> m_triangles;
    std::vector<std::complex<double>> m_boundary;  // summed tangent values
    // First tangent value met at each node, the fallback when the sum in m_boundary cancels out.
    std::vector<std::complex<double>> m_firstTangent;
    // 1 for a node touched by a chain segment of non-zero length; its field value is prescribed
    // and not solved for.
    std::vector<char> m_held;
    // One complex value per node. Solved values are not scaled back to unit length, since the
    // later steps use their argument and whether they are zero.
    std::vector<std::complex<double>> m_field;
    std::vector<double> m_angles;
    // Runs parallel to m_singularValues: entry k of both describes the same triangle.
    std::vector<int> m_singularTriangles;
    std::vector<int> m_singularValues;
    int m_symmetry = 4;
    double m_alignment = 0.0;
    bool m_initialised = false;
    bool m_solved = false;
    bool m_log = false;
    bool m_logAppend = true;
    std::string m_logFile;
};

// All input is checked before the new mesh is stored, and m_initialised is set last, so solve
// refuses to run after a rejected call. Empty meshes and empty chains are accepted.
bool HarmonicCrossFieldSolver::initialise(int nodeCount, const double* uv, int triangleCount,
                                          const int* triangles, int edgeCount, const int* edgeNodeCounts,
                                          const int* edgeNodes, double alignment, int symmetry)
{
    m_initialised = m_solved = false;
    m_uv.clear();
    m_triangles.clear();
    m_singularTriangles.clear();
    m_singularValues.clear();
    if (nodeCount < 0 || triangleCount < 0 || edgeCount < 0 || symmetry < 1 || !std::isfinite(alignment))
        return false;
    if ((nodeCount > 0 && uv == nullptr) || (triangleCount > 0 && triangles == nullptr) ||
        (edgeCount > 0 && edgeNodeCounts == nullptr))
        return false;
    const size_t n = static_cast<size_t>(nodeCount);
    for (size_t k = 0; k < 2 * n; ++k)
        if (!std::isfinite(uv[k]))
            return false;
    // Every index is checked here and for the chains below, because the later loops use them as
    // subscripts without a further test.
    for (size_t k = 0; k < 3 * static_cast<size_t>(triangleCount); ++k)
        if (triangles[k] < 0 || triangles[k] >= nodeCount)
            return false;
    size_t chainNodes = 0;
    for (int e = 0; e < edgeCount; ++e) {
        if (edgeNodeCounts[e] < 0)
            return false;
        chainNodes += static_cast<size_t>(edgeNodeCounts[e]);
    }
    if (chainNodes > 0 && edgeNodes == nullptr)
        return false;
    for (size_t k = 0; k < chainNodes; ++k)
        if (edgeNodes[k] < 0 || edgeNodes[k] >= nodeCount)
            return false;

    m_symmetry = symmetry;
    m_alignment = alignment;
    m_uv.assign(uv, uv + 2 * n);
    m_triangles.assign(triangles, triangles + 3 * static_cast<size_t>(triangleCount));
    m_boundary.assign(n, {0.0, 0.0});
    m_firstTangent.assign(n, {0.0, 0.0});
    m_held.assign(n, 0);
    m_field.assign(n, {0.0, 0.0});
    m_angles.assign(n, 0.0);

    // Each chain segment adds its tangent value to both of its ends.
    size_t at = 0;
    for (int e = 0; e < edgeCount; ++e) {
        const size_t c = static_cast<size_t>(edgeNodeCounts[e]);
        // A chain of 0 or 1 nodes has no segment; writing k + 1 < c avoids the unsigned wrap of c
        // - 1 for an empty one. The last node is not joined to the first, so a closed loop must
        // repeat its first node.
        for (size_t k = 0; k + 1 < c; ++k) {
            const int a = edgeNodes[at + k], b = edgeNodes[at + k + 1];
            const double du = m_uv[2 * b] - m_uv[2 * a], dv = m_uv[2 * b + 1] - m_uv[2 * a + 1];
            // A segment without length has no tangent, and atan2 would still return an angle for
            // it.
            if (a == b || (du == 0.0 && dv == 0.0))
                continue;
            // Multiplying the angle by N makes equivalent directions equal. For N = 4 and no
            // alignment, tangents at 0 and 90 degrees both give 1, so a square corner adds up to 2
            // instead of averaging to a diagonal.
            const std::complex<double> value = std::polar(1.0, symmetry * (std::atan2(dv, du) + alignment));
            for (int end : {a, b}) {
                if (!m_held[end])
                    m_firstTangent[end] = value;
                m_held[end] = 1;
                m_boundary[end] += value;
            }
        }
        // Moves on by the full chain length, including nodes whose segments were skipped, to stay
        // in step with edgeNodes.
        at += c;
    }
    m_initialised = true;
    return true;
}

void HarmonicCrossFieldSolver::setLogFile(bool enable, const char* fileName, bool append)
{
    m_log = enable && fileName != nullptr && fileName[0] != '\0';
    m_logFile = m_log ? fileName : "";
    m_logAppend = append;
}

// Opens and closes the file for each report. A file that cannot be opened is passed over, so
// logging does not affect the result of solve.
void HarmonicCrossFieldSolver::report(const char* text)
{
    if (!m_log)
        return;
    FILE* file = std::fopen(m_logFile.c_str(), m_logAppend ? "a" : "w");
    if (file == nullptr)
        return;
    std::fputs(text, file);
    std::fclose(file);
    // Once the first report has started the file anew, later ones must add to it and not wipe it.
    m_logAppend = true;
}

// Positive when the corners run counter-clockwise: (0,0), (1,0), (0,1) gives 1, for an area of
// 0.5.
double HarmonicCrossFieldSolver::twiceArea(size_t t) const
{
    const int a = m_triangles[3 * t], b = m_triangles[3 * t + 1], c = m_triangles[3 * t + 2];
    return (m_uv[2 * b] - m_uv[2 * a]) * (m_uv[2 * c + 1] - m_uv[2 * a + 1]) -
           (m_uv[2 * b + 1] - m_uv[2 * a + 1]) * (m_uv[2 * c] - m_uv[2 * a]);
}

// Fixes the held nodes first, since their values feed the right-hand side. Then a field without
// held nodes is set constant, a partly held one is solved, and a fully held one needs no system at
// all.
bool HarmonicCrossFieldSolver::solve()
{
    m_solved = false;
    if (!m_initialised)
        return false;
    const size_t n = m_held.size();
    size_t heldCount = 0;
    for (size_t k = 0; k < n; ++k) {
        if (!m_held[k])
            continue;
        ++heldCount;
        // Tangents that cancel (a corner of 1/(2N) turn) keep the first.
        const double length = std::abs(m_boundary[k]);
        m_field[k] = length > 1e-9 ? m_boundary[k] / length : m_firstTangent[k];
    }

    if (heldCount == 0) {
        // Nothing to align with: one constant direction, along u.
        std::fill(m_field.begin(), m_field.end(), std::complex<double>(std::polar(1.0, m_symmetry * m_alignment)));
    } else if (heldCount < n) {
        // Free nodes are numbered among themselves.
        std::vector<int> freeIndex(n, -1);
        // Held nodes keep -1 in freeIndex, which is how the assembly below tells them from
        // unknowns.
        int freeCount = 0;
        for (size_t k = 0; k < n; ++k)
            if (!m_held[k])
                freeIndex[k] = freeCount++;
        std::vector<Eigen::Triplet<double>> entries;
        entries.reserve(m_triangles.size() * 4 + static_cast<size_t>(freeCount));
        Eigen::MatrixX2d rhs = Eigen::MatrixX2d::Zero(freeCount, 2);
        std::vector<double> diagonal(static_cast<size_t>(freeCount), 0.0);
        double weightSum = 0.0;
        const size_t triangleCount = m_triangles.size() / 3;
        for (size_t t = 0; t < triangleCount; ++t) {
            // The absolute value makes the weights independent of the triangle's orientation.
            // Triangles without area are skipped, as the division below would fail for them.
            const double area2 = std::fabs(twiceArea(t));
            if (!(area2 > 0.0))
                continue;
            for (int corner = 0; corner < 3; ++corner) {
                // The angle at `o` weighs the side (i, j) opposite it.
                const int o = m_triangles[3 * t + corner];
                const int i = m_triangles[3 * t + (corner + 1) % 3];
                const int j = m_triangles[3 * t + (corner + 2) % 3];
                // Dot product over twice the area is the cotangent of the angle at o, and half of
                // it is the weight. In the triangle (0,0), (1,0), (0,1) the corner at (1,0) has
                // dot product 1 and area2 1, so the opposite side gets 0.5; the right angle gives
                // 0.
                const double ux = m_uv[2 * i] - m_uv[2 * o], uy = m_uv[2 * i + 1] - m_uv[2 * o + 1];
                const double vx = m_uv[2 * j] - m_uv[2 * o], vy = m_uv[2 * j + 1] - m_uv[2 * o + 1];
                // Obtuse angles would give negative weights and lose the
                // maximum principle: they weigh nothing.
                const double w = std::max(0.0, 0.5 * (ux * vx + uy * vy) / area2);
                if (w == 0.0)
                    continue;
                weightSum += w;
                const int fi = freeIndex[static_cast<size_t>(i)], fj = freeIndex[static_cast<size_t>(j)];
                // Each free end gets the equation that the weighted differences to its neighbours
                // sum to zero. A free neighbour goes into the matrix with -w, while a held one is
                // known and moves to the right-hand side. A side with both ends held adds no
                // equation.
                if (fi >= 0) {
                    diagonal[static_cast<size_t>(fi)] += w;
                    if (fj >= 0)
                        entries.emplace_back(fi, fj, -w);
                    else {
                        rhs(fi, 0) += w * m_field[static_cast<size_t>(j)].real();
                        rhs(fi, 1) += w * m_field[static_cast<size_t>(j)].imag();
                    }
                }
                if (fj >= 0) {
                    diagonal[static_cast<size_t>(fj)] += w;
                    if (fi >= 0)
                        entries.emplace_back(fj, fi, -w);
                    else {
                        rhs(fj, 0) += w * m_field[static_cast<size_t>(i)].real();
                        rhs(fj, 1) += w * m_field[static_cast<size_t>(i)].imag();
                    }
                }
            }
        }
        // A free node cut off from every held one ends at 0 instead of
        // making the system singular.
        const double regular = 1e-12 * (weightSum > 0.0 ? weightSum / static_cast<double>(freeCount) : 1.0);
        // The diagonal was summed separately, so each row gets one diagonal entry here. The added
        // term follows the mean weight, which keeps it tiny beside the real entries.
        for (int f = 0; f < freeCount; ++f)
            entries.emplace_back(f, f, diagonal[static_cast<size_t>(f)] + regular);
        Eigen::SparseMatrix<double> matrix(freeCount, freeCount);
        // Triplets for the same position are added up, which merges the contributions of two
        // triangles sharing a side.
        matrix.setFromTriplets(entries.begin(), entries.end());
        Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(matrix);
        if (solver.info() != Eigen::Success)
            return false;
        // Both columns are solved with the one factorisation: column 0 holds the real parts and
        // column 1 the imaginary parts.
        const Eigen::MatrixX2d z = solver.solve(rhs);
        if (solver.info() != Eigen::Success || !z.allFinite())
            return false;
        for (size_t k = 0; k < n; ++k)
            if (freeIndex[k] >= 0)
                m_field[k] = {z(freeIndex[k], 0), z(freeIndex[k], 1)};
    }

    for (size_t k = 0; k < n; ++k) {
        // Dividing by N gives the representative nearest the u axis, within pi / N of it; the
        // others follow in steps of 2 pi / N. For N = 4, z = i gives pi / 8. A zero value has no
        // direction and is reported as angle 0.
        const std::complex<double> z = m_field[k];
        m_angles[k] = z == std::complex<double>(0.0, 0.0) ? 0.0 : std::arg(z) / m_symmetry;
    }
    m_solved = true;
    char line[160];
    std::snprintf(line, sizeof line, "Cross field: %zu nodes, %zu triangles, %zu boundary nodes\n", n,
                  m_triangles.size() / 3, heldCount);
    report(line);
    return true;
}

// The lists are emptied before the check of m_solved, so without a solved field the count is 0 and
// not that of an earlier run.
void HarmonicCrossFieldSolver::locateSingularities()
{
    m_singularTriangles.clear();
    m_singularValues.clear();
    if (!m_solved)
        return;
    const size_t triangleCount = m_triangles.size() / 3;
    for (size_t t = 0; t < triangleCount; ++t) {
        const double area2 = twiceArea(t);
        if (area2 == 0.0 || !std::isfinite(area2))
            continue;
        double turn = 0.0;
        bool defined = true;
        for (int corner = 0; corner < 3; ++corner) {
            const std::complex<double> a = m_field[static_cast<size_t>(m_triangles[3 * t + corner])];
            const std::complex<double> b = m_field[static_cast<size_t>(m_triangles[3 * t + (corner + 1) % 3])];
            // A zero value has no argument, so no turn can be measured around this triangle.
            if (a == std::complex<double>(0.0, 0.0) || b == std::complex<double>(0.0, 0.0)) {
                defined = false;
                break;
            }
            // Each step takes the shorter way round. Arguments of 0, 120 and -120 degrees give
            // steps of 120, 120 (wrapped from -240) and 120, so the turn is 360 and the index 1.
            turn += wrapAngle(std::arg(b) - std::arg(a));
        }
        if (!defined)
            continue;
        // The turn is a multiple of 2 pi up to rounding error, which lround removes. Three steps
        // of at most pi each limit the index to -1, 0 or 1.
        int index = static_cast<int>(std::lround(turn / (2.0 * kPi)));
        // A clockwise triangle was walked the other way round, so its sign is flipped to count
        // counter-clockwise turns.
        if (area2 < 0.0)
            index = -index;
        if (index != 0) {
            m_singularTriangles.push_back(static_cast<int>(t));
            m_singularValues.push_back(index);
        }
    }
}

// The caller's array needs room for one double per node of the mesh.
void HarmonicCrossFieldSolver::getNodeAngles(double* angles) const
{
    if (angles != nullptr)
        std::copy(m_angles.begin(), m_angles.end(), angles);
}

void HarmonicCrossFieldSolver::getNumSingularElements(int* count) const
{
    if (count != nullptr)
        *count = static_cast<int>(m_singularTriangles.size());
}

// Size both arrays with getNumSingularElements first; either may be null if it is not wanted.
void HarmonicCrossFieldSolver::getSingularElements(int* elementIndices, int* values) const
{
    if (elementIndices != nullptr)
        std::copy(m_singularTriangles.begin(), m_singularTriangles.end(), elementIndices);
    if (values != nullptr)
        std::copy(m_singularValues.begin(), m_singularValues.end(), values);
}

}  // namespace

// Each call gives the caller a new solver of its own, which needs initialise before solve.
std::unique_ptr<ICrossFieldSolver2d> CrossFieldSolver2dFactory::Create()
{
    return std::make_unique<HarmonicCrossFieldSolver>();
}

}  // namespace TYX::CaeQor::CFMesher
