// The hybrid-hex module: per component (a closed shell, or the whole input)
// a core of cubes of the resolution on the given axes, kept where a cube
// lies inside the shell at least `distance` cubes (at least 1) from it; a
// pyramid on every exposed core face; one envelope per region left between
// the shell and the core.
//
// What the settings mean here:
//  - resolution: the cube edge (no core when it is not positive);
//  - distance: the smallest gap between a kept cube and the shell, in cubes;
//  - a control whose resolution is finer than the cubes removes the cubes it
//    touches (their space goes to the tetrahedra); a coarser one does nothing;
//  - a hard point inside the core removes the cubes around it (3 x 3 x 3),
//    so it lies in an envelope;
//  - all components on: every connected shell is its own component; off: the
//    whole input is component 0.
// Pyramid apexes stand 0.3 of a cube off their face: at half a cube the
// apexes of two pyramids on the faces of a concave core edge would meet.
// The core is kept manifold: cubes that touch only along an edge or at a
// corner are removed until none do.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>
#include <vector>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include "HHMM_Interfaces.h"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_3;
using Triangle = K::Triangle_3;
using TriangleList = std::vector<Triangle>;
using Primitive = CGAL::AABB_triangle_primitive<K, TriangleList::const_iterator>;
using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;

constexpr unsigned kRevision = 1;
// A fraction of the cube edge, measured outward from the face. With an edge of 10 the apex stands
// 3 above it, and two pyramids facing each other across one empty cube still leave 4 between their
// apexes.
constexpr double kApexHeight = 0.3;
// Candidate cubes per component; beyond it no core is made (all tetrahedra).
constexpr long long kMaxCells = 1LL << 22;

// The points in p depend on the shape: a box uses all four (the corner, then the ends of its three
// edges), a cylinder p[0] and p[1] as the ends of its axis, a sphere p[0] alone. They stay in the
// caller's global coordinates, whereas the cube grid is built in local ones.
struct Control {
    int shape = 0;  // 0 box, 1 cylinder, 2 sphere
    double resolution = 0.0;
    double radius = 0.0;
    double p[4][3] = {};
};

// One region between the shell and the core, as two triangulated sides. Everything is stored as
// node numbers, not indices, and positions are looked up through the mesher's node tables when
// asked for. A cavity inside the core has a hex side only.
struct Envelope {
    std::vector<int64_t> hexNodes;               // numbers
    std::vector<std::array<int64_t, 3>> hexFaces;
    std::vector<int64_t> inputNodes;
    std::vector<std::array<int64_t, 3>> inputFaces;
    std::vector<int64_t> hardPoints;
};

// The result for one shell. Once built, envelopes[0] is the region next to the shell and the later
// entries are cavities of the core. When no core is made, the hexa and pyramid lists stay empty
// and edge stays 0.
struct Component {
    std::vector<int64_t> nodes;                  // hexa corners and apexes
    std::vector<std::array<int64_t, 8>> hexas;
    std::vector<std::array<int64_t, 5>> pyramids;
    std::vector<Envelope> envelopes;
    double edge = 0.0;
};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Parity of the crossings of rays from p; the majority of three directions.
bool insideSurface(const Tree& tree, const Point& p)
{
    // Three skew directions, because a ray that runs through an edge or corner shared by several
    // triangles counts more than one hit and can flip the parity. One such ray is outvoted by the
    // other two.
    static const double kDirections[3][3] = {
        {0.5773502691896258, 0.5773502691896257, 0.5773502691896259},
        {-0.3162277660168379, 0.8944271909999159, 0.3162277660168380},
        {0.2672612419124244, -0.5345224838248488, 0.8017837257372732}};
    int votes = 0;
    for (const auto& d : kDirections) {
        const K::Ray_3 ray(p, K::Vector_3(d[0], d[1], d[2]));
        // An odd number of hits means the ray started inside a closed surface. Between two nested
        // shells a ray crosses 1 and the point is inside; within the inner shell it crosses 2 and
        // the point is outside.
        votes += (tree.number_of_intersected_primitives(ray) % 2 == 1) ? 1 : 0;
    }
    return votes >= 2;
}

// Collects input through the Add and Set calls, builds everything in Run, and then answers the Get
// calls from the stored components. Run drops unusable triangles, groups the rest by component and
// gives each group to buildComponent, which marks the cubes to keep, has makeManifold thin them
// out, lets emitCore create hexas, pyramids and envelope faces, and finally assigns the hard
// points. Input and generated nodes share the same tables, so one number lookup serves both.
// Settings take effect at the next Run.
class HHMMMesher final : public IHHMMMesher {
public:
    const char* GetName() const override { return "TESK_HHMM"; }
    unsigned GetRevision() override { return kRevision; }

    void AddNode(int64_t number, double x, double y, double z) override
    {
        // The first position given for a number wins; a repeat is ignored, so the index map, the
        // number list and the coordinate list stay in step.
        if (m_zNodeIndex.count(number) != 0)
            return;
        // The index is taken before the number is appended. Node i therefore has its number at
        // m_zNumbers[i] and its coordinates at m_zXyz[3i] to m_zXyz[3i + 2].
        m_zNodeIndex.emplace(number, m_zNumbers.size());
        m_zNumbers.push_back(number);
        m_zXyz.insert(m_zXyz.end(), {x, y, z});
    }
    // Nodes are not looked up here, so triangles may arrive before their nodes; Run resolves the
    // numbers. The face number is not stored.
    void AddTriangle(int64_t, int64_t n0, int64_t n1, int64_t n2) override { m_zTriangles.push_back({n0, n1, n2}); }
    void AddQuad(int64_t, int64_t n0, int64_t n1, int64_t n2, int64_t n3) override
    {
        // Split along the diagonal n0-n2, both halves keeping the quad's turning direction. The
        // input side of an envelope therefore consists of triangles only, and a quad shows up
        // there as two faces.
        m_zTriangles.push_back({n0, n1, n2});
        m_zTriangles.push_back({n0, n2, n3});
    }
    void SetBoxControl(int, double resolution, const double corner[3], const double e1[3], const double e2[3],
                       const double e3[3]) override
    {
        Control c;
        c.shape = 0;
        c.resolution = resolution;
        // The order corner, e1, e2, e3 matters: controlRemoves takes the edges as p[1], p[2] and
        // p[3] minus p[0], so the last three are end points, not direction vectors.
        const double* pts[4] = {corner, e1, e2, e3};
        for (int i = 0; i < 4; ++i)
            std::copy(pts[i], pts[i] + 3, c.p[i]);
        m_zControls.push_back(c);
    }
    void SetSphereControl(int, double resolution, double radius, const double centre[3]) override
    {
        Control c;
        c.shape = 2;
        c.resolution = resolution;
        c.radius = radius;
        std::copy(centre, centre + 3, c.p[0]);
        m_zControls.push_back(c);
    }
    void SetCylinderControl(int, double resolution, double radius, const double start[3], const double end[3]) override
    {
        Control c;
        c.shape = 1;
        c.resolution = resolution;
        c.radius = radius;
        std::copy(start, start + 3, c.p[0]);
        std::copy(end, end + 3, c.p[1]);
        m_zControls.push_back(c);
    }
    // The point is kept in global coordinates and turned into local ones in each Run, so the axes
    // may be set before or after it.
    void AddHardPoint(int64_t id, double x, double y, double z) override { m_zHardPoints.push_back({id, {x, y, z}}); }
    void SetResolution(double resolution) override { m_dResolution = resolution; }
    void SetDistance(unsigned distance) override { m_uDistance = distance; }
    void SetCoordinateSystem(const double x[3], const double y[3], const double z[3]) override
    {
        // Orthonormalised; a degenerate set keeps the axes as they were.
        double a[3][3];
        std::copy(x, x + 3, a[0]);
        std::copy(y, y + 3, a[1]);
        std::copy(z, z + 3, a[2]);
        // Gram-Schmidt: each axis loses its share along the axes already finished, then is scaled
        // to length 1. With x = (1,0,0) and y = (1,1,0) the share is 1, so y becomes (0,1,0). The
        // x direction is kept, and y and z give way.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < i; ++j) {
                const double d = dot3(a[i], a[j]);
                for (int c = 0; c < 3; ++c)
                    a[i][c] -= d * a[j][c];
            }
            const double len = std::sqrt(dot3(a[i], a[i]));
            // Written as a negated comparison so that a NaN length is refused too. Work is done on
            // the copy a, so leaving here has not touched m_adAxes. Two parallel axes end up here,
            // because the second shrinks to about zero.
            if (!(len > 1e-12) || !std::isfinite(len))
                return;
            for (int c = 0; c < 3; ++c)
                a[i][c] /= len;
        }
        // Right-handed, so the cubes keep their corner order's orientation.
        const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        // Only the third axis is turned round, which makes the determinant +1. emitCore relies on
        // this as well: it tells an outer surface from a cavity by the sign of a volume, and a
        // left-handed set would swap the two.
        if (det < 0.0)
            for (int c = 0; c < 3; ++c)
                a[2][c] = -a[2][c];
        std::copy(&a[0][0], &a[0][0] + 9, &m_adAxes[0][0]);
    }
    void SetPyramidCreation(bool on) override { m_bPyramids = on; }
    void SetAllComponents(bool on) override { m_bAllComponents = on; }

    // Returns 1 when no usable triangle is left, with the component list empty, and 0 otherwise. A
    // component for which no core could be made still counts as success and has its shell
    // envelope.
    int Run() override
    {
        m_zComponents.clear();
        m_iNextNumber = 0;
        // Generated nodes are numbered above the largest number known, and from 0 at the least:
        // with 120 as the largest input number the first new node is 121. Nodes generated by an
        // earlier Run stay in the tables, so a later Run continues above them.
        for (const int64_t n : m_zNumbers)
            m_iNextNumber = std::max(m_iNextNumber, n + 1);
        // Triangles over known nodes only.
        std::vector<std::array<size_t, 3>> tris;
        // From here on triangles hold node indices instead of numbers. A triangle with an unknown
        // node, or with the same node twice, is left out. Newly generated nodes are only appended,
        // so these indices stay valid while components are being built.
        for (const auto& t : m_zTriangles) {
            std::array<size_t, 3> v{};
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k) {
                const auto found = m_zNodeIndex.find(t[k]);
                ok = found != m_zNodeIndex.end();
                if (ok)
                    v[k] = found->second;
            }
            if (ok && v[0] != v[1] && v[1] != v[2] && v[0] != v[2])
                tris.push_back(v);
        }
        if (tris.empty())
            return 1;
        // Components: connected triangle sets (or everything).
        std::vector<size_t> parent(m_zNumbers.size());
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](size_t a) {
            // Each step also hooks the node onto its grandparent, which keeps the chains short for
            // later lookups.
            while (parent[a] != a)
                a = parent[a] = parent[parent[a]];
            return a;
        };
        if (m_bAllComponents)
            for (const auto& t : tris) {
                parent[find(t[1])] = find(t[0]);
                parent[find(t[2])] = find(t[0]);
            }
        // An ordered map, so components come out in the order of their root index and the same
        // input gives the same component numbers. With all components off every triangle gets key
        // 0 and there is a single group.
        std::map<size_t, std::vector<size_t>> byRoot;
        for (size_t t = 0; t < tris.size(); ++t)
            byRoot[m_bAllComponents ? find(tris[t][0]) : 0].push_back(t);
        for (const auto& entry : byRoot)
            buildComponent(tris, entry.second);
        return 0;
    }

    int64_t GetNumComponents() override { return static_cast<int64_t>(m_zComponents.size()); }
    int64_t GetNumEnvelopes(int64_t comp) override
    {
        return validComp(comp) ? static_cast<int64_t>(m_zComponents[comp].envelopes.size()) : 0;
    }
    void GetHexEnvelopeSizes(int64_t comp, int64_t env, int64_t& nodes, int64_t& faces) override
    {
        // Zeroed first, so an index out of range reads as an empty envelope.
        nodes = faces = 0;
        if (const Envelope* e = envelope(comp, env)) {
            nodes = static_cast<int64_t>(e->hexNodes.size());
            faces = static_cast<int64_t>(e->hexFaces.size());
        }
    }
    void GetHexEnvelopeNode(int64_t comp, int64_t env, int64_t idx, int64_t& number, double& x, double& y,
                            double& z) override
    {
        const Envelope* e = envelope(comp, env);
        // On a bad index the outputs keep whatever the caller had in them; the caller has to stay
        // within the sizes reported.
        if (e == nullptr || idx < 0 || idx >= static_cast<int64_t>(e->hexNodes.size()))
            return;
        number = e->hexNodes[idx];
        coordinates(number, x, y, z);
    }
    void GetHexEnvelopeFace(int64_t comp, int64_t env, int64_t idx, int64_t& corners, int64_t numbers[4]) override
    {
        // A corner count of 0 tells the caller that the index was bad. A valid face has 3 corners,
        // and numbers[3] is then left unwritten.
        corners = 0;
        const Envelope* e = envelope(comp, env);
        if (e == nullptr || idx < 0 || idx >= static_cast<int64_t>(e->hexFaces.size()))
            return;
        corners = 3;
        std::copy(e->hexFaces[idx].begin(), e->hexFaces[idx].end(), numbers);
    }
    void GetInputEnvelopeSizes(int64_t comp, int64_t env, int64_t& nodes, int64_t& faces) override
    {
        nodes = faces = 0;
        if (const Envelope* e = envelope(comp, env)) {
            nodes = static_cast<int64_t>(e->inputNodes.size());
            faces = static_cast<int64_t>(e->inputFaces.size());
        }
    }
    void GetInputEnvelopeNode(int64_t comp, int64_t env, int64_t idx, int64_t& number, double& x, double& y,
                              double& z) override
    {
        const Envelope* e = envelope(comp, env);
        if (e == nullptr || idx < 0 || idx >= static_cast<int64_t>(e->inputNodes.size()))
            return;
        number = e->inputNodes[idx];
        coordinates(number, x, y, z);
    }
    void GetInputEnvelopeFace(int64_t comp, int64_t env, int64_t idx, int64_t& corners, int64_t numbers[4]) override
    {
        corners = 0;
        const Envelope* e = envelope(comp, env);
        if (e == nullptr || idx < 0 || idx >= static_cast<int64_t>(e->inputFaces.size()))
            return;
        corners = 3;
        std::copy(e->inputFaces[idx].begin(), e->inputFaces[idx].end(), numbers);
    }
    // Counts the hard points that buildComponent put in this envelope. A point that lies in no
    // region of the component is listed in none of its envelopes.
    int GetNumEnvelopeHardPoints(int64_t comp, int64_t env) override
    {
        const Envelope* e = envelope(comp, env);
        return e != nullptr ? static_cast<int>(e->hardPoints.size()) : 0;
    }
    void GetEnvelopeHardPoint(int64_t comp, int64_t env, int64_t idx, int64_t& id) override
    {
        const Envelope* e = envelope(comp, env);
        if (e != nullptr && idx >= 0 && idx < static_cast<int64_t>(e->hardPoints.size()))
            id = e->hardPoints[idx];
    }
    // Counts generated nodes only, that is cube corners and pyramid apexes; the shell's own nodes
    // are reached through the input side of envelope 0.
    int64_t GetNumNodes(int64_t comp) override
    {
        return validComp(comp) ? static_cast<int64_t>(m_zComponents[comp].nodes.size()) : 0;
    }
    void GetNode(int64_t comp, int64_t idx, int64_t& number, double& x, double& y, double& z) override
    {
        if (!validComp(comp) || idx < 0 || idx >= static_cast<int64_t>(m_zComponents[comp].nodes.size()))
            return;
        number = m_zComponents[comp].nodes[idx];
        coordinates(number, x, y, z);
    }
    int64_t GetNumAdditionalNodes(int64_t) override { return 0; }
    // The cubes are all of one size, so this is simply the resolution, or 0 when the component had
    // no usable cube grid.
    double GetSmallestEdge(int64_t comp) override { return validComp(comp) ? m_zComponents[comp].edge : 0.0; }
    int64_t GetNumHexas(int64_t comp) override
    {
        return validComp(comp) ? static_cast<int64_t>(m_zComponents[comp].hexas.size()) : 0;
    }
    void GetHexa(int64_t comp, int64_t idx, int64_t numbers[8]) override
    {
        if (validComp(comp) && idx >= 0 && idx < static_cast<int64_t>(m_zComponents[comp].hexas.size()))
            std::copy(m_zComponents[comp].hexas[idx].begin(), m_zComponents[comp].hexas[idx].end(), numbers);
    }
    int64_t GetNumPyramids(int64_t comp) override
    {
        return validComp(comp) ? static_cast<int64_t>(m_zComponents[comp].pyramids.size()) : 0;
    }
    void GetPyramid(int64_t comp, int64_t idx, int64_t numbers[5]) override
    {
        if (validComp(comp) && idx >= 0 && idx < static_cast<int64_t>(m_zComponents[comp].pyramids.size()))
            std::copy(m_zComponents[comp].pyramids[idx].begin(), m_zComponents[comp].pyramids[idx].end(), numbers);
    }

private:
    bool validComp(int64_t comp) const { return comp >= 0 && comp < static_cast<int64_t>(m_zComponents.size()); }
    const Envelope* envelope(int64_t comp, int64_t env) const
    {
        if (!validComp(comp) || env < 0 || env >= static_cast<int64_t>(m_zComponents[comp].envelopes.size()))
            return nullptr;
        return &m_zComponents[comp].envelopes[env];
    }
    // Finds input and generated nodes alike. An unknown number leaves x, y and z unchanged, which
    // is why insideFaces sets them to 0 first.
    void coordinates(int64_t number, double& x, double& y, double& z) const
    {
        const auto found = m_zNodeIndex.find(number);
        if (found == m_zNodeIndex.end())
            return;
        x = m_zXyz[3 * found->second];
        y = m_zXyz[3 * found->second + 1];
        z = m_zXyz[3 * found->second + 2];
    }
    // Appends to the same three tables as AddNode. m_zXyz may move in memory here, so a pointer
    // into it must not be held across this call.
    int64_t newNode(const double p[3])
    {
        const int64_t number = m_iNextNumber++;
        m_zNodeIndex.emplace(number, m_zNumbers.size());
        m_zNumbers.push_back(number);
        m_zXyz.insert(m_zXyz.end(), {p[0], p[1], p[2]});
        return number;
    }
    // Local (axis) coordinates and back.
    void toLocal(const double* p, double* q) const
    {
        // The rows of m_adAxes are orthonormal, so the dot products give the local coordinates
        // directly and toGlobal can undo them with the transposed matrix. Lengths are the same in
        // both systems.
        for (int a = 0; a < 3; ++a)
            q[a] = dot3(p, m_adAxes[a]);
    }
    void toGlobal(const double* q, double* p) const
    {
        for (int c = 0; c < 3; ++c)
            p[c] = q[0] * m_adAxes[0][c] + q[1] * m_adAxes[1][c] + q[2] * m_adAxes[2][c];
    }

    // Treats the cube as a ball of radius halfDiag round its centre. The test therefore errs
    // towards removing: a cube that comes close to the control without touching it may go as well.
    bool controlRemoves(const Control& c, const double centre[3], double halfDiag) const
    {
        // A control counts only when its resolution is positive and strictly finer than the cubes;
        // at an equal resolution nothing is removed. The negated forms also turn away NaN.
        if (!(c.resolution > 0.0) || !(c.resolution < m_dResolution))
            return false;
        if (c.shape == 2) {
            const double d[3] = {centre[0] - c.p[0][0], centre[1] - c.p[0][1], centre[2] - c.p[0][2]};
            return std::sqrt(dot3(d, d)) <= c.radius + halfDiag;
        }
        if (c.shape == 1) {
            const double axis[3] = {c.p[1][0] - c.p[0][0], c.p[1][1] - c.p[0][1], c.p[1][2] - c.p[0][2]};
            const double len2 = dot3(axis, axis);
            if (!(len2 > 0.0))
                return false;
            const double d[3] = {centre[0] - c.p[0][0], centre[1] - c.p[0][1], centre[2] - c.p[0][2]};
            // The position along the axis as a fraction, 0 at the start and 1 at the end. The
            // allowance halfDiag is a length, so it is divided by len: for an axis of 10 and a
            // halfDiag of 0.87, t may run from -0.087 to 1.087.
            const double t = dot3(d, axis) / len2;
            const double len = std::sqrt(len2);
            if (t < -halfDiag / len || t > 1.0 + halfDiag / len)
                return false;
            // What remains of d without its part along the axis, so its length is the distance
            // from the axis line.
            const double r[3] = {d[0] - t * axis[0], d[1] - t * axis[1], d[2] - t * axis[2]};
            return std::sqrt(dot3(r, r)) <= c.radius + halfDiag;
        }
        // Box: the parallelepiped on the corner's three edges.
        double e[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k)
                e[i][k] = c.p[i + 1][k] - c.p[0][k];
        const double d[3] = {centre[0] - c.p[0][0], centre[1] - c.p[0][1], centre[2] - c.p[0][2]};
        // Each edge bounds a slab along its own direction, widened by halfDiag at both ends, and
        // the centre has to lie in all three. An edge of zero length disables the control.
        for (int i = 0; i < 3; ++i) {
            const double len = std::sqrt(dot3(e[i], e[i]));
            if (!(len > 0.0))
                return false;
            const double t = dot3(d, e[i]) / (len * len);
            if (t < -halfDiag / len || t > 1.0 + halfDiag / len)
                return false;
        }
        return true;
    }

    // Works in local coordinates, where the cubes are aligned with the axes and box tests are
    // enough. The triangles and the limits lo and hi are local; nodes go back to global when they
    // are created.
    void buildComponent(const std::vector<std::array<size_t, 3>>& allTris, const std::vector<size_t>& mine)
    {
        m_zComponents.emplace_back();
        Component& comp = m_zComponents.back();
        // The component's shell in local coordinates.
        TriangleList triangles;
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        std::vector<size_t> shellNodes;
        for (const size_t t : mine) {
            Point p[3];
            for (int k = 0; k < 3; ++k) {
                double q[3];
                toLocal(&m_zXyz[3 * allTris[t][k]], q);
                p[k] = Point(q[0], q[1], q[2]);
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], q[a]);
                    hi[a] = std::max(hi[a], q[a]);
                }
                shellNodes.push_back(allTris[t][k]);
            }
            // Collinear triangles have no area and are kept out of the search tree. They still
            // appear among the envelope's input faces below, so the caller gets back every
            // triangle of the component.
            if (!CGAL::collinear(p[0], p[1], p[2]))
                triangles.emplace_back(p[0], p[1], p[2]);
        }
        // Triangles share nodes, so each index occurs several times; sorting brings the repeats
        // together for unique and leaves the nodes in the order they were added.
        std::sort(shellNodes.begin(), shellNodes.end());
        shellNodes.erase(std::unique(shellNodes.begin(), shellNodes.end()), shellNodes.end());
        Envelope main;
        for (const size_t n : shellNodes)
            main.inputNodes.push_back(m_zNumbers[n]);
        for (const size_t t : mine)
            main.inputFaces.push_back({m_zNumbers[allTris[t][0]], m_zNumbers[allTris[t][1]], m_zNumbers[allTris[t][2]]});

        const double r = m_dResolution;
        long long dims[3] = {0, 0, 0};
        bool core = r > 0.0 && std::isfinite(r) && !triangles.empty();
        // Whole cubes that fit along each axis, rounded down: a length of 10.7 at resolution 2
        // gives 5. An axis shorter than one cube, as in a flat shell, ends the search for a core.
        for (int a = 0; a < 3 && core; ++a) {
            const double n = std::floor((hi[a] - lo[a]) / r);
            core = n >= 1.0 && n < 1e6;
            dims[a] = core ? static_cast<long long>(n) : 0;
        }
        // Each count is below a million, so the product stays below 1e18 and cannot overflow a
        // 64-bit integer before it is compared.
        core = core && dims[0] * dims[1] * dims[2] <= kMaxCells;
        std::vector<char> kept;
        Tree tree;
        if (core) {
            // The tree's primitives refer to the entries of triangles by iterator, so that list
            // must not change or go away while the tree is in use.
            tree.insert(triangles.begin(), triangles.end());
            tree.build();
            tree.accelerate_distance_queries();
            // Cubes centred in the box of the shell.
            double origin[3];
            for (int a = 0; a < 3; ++a)
                origin[a] = 0.5 * (lo[a] + hi[a]) - 0.5 * dims[a] * r;
            // A distance of 0 counts as 1. The tiny shrink keeps cubes that lie exactly at the
            // gap: in a shell box of side 5 with resolution 1, the cube starting at 1 grows to
            // 1e-9 and misses the wall at 0, so cubes 1 to 3 stay on each axis, 27 in all.
            const double gap = std::max(1u, m_uDistance) * r * (1.0 - 1e-9);
            const double halfDiag = 0.5 * std::sqrt(3.0) * r;
            // One flag per cube at i + dims[0] * (j + dims[1] * k), i running fastest.
            // makeManifold and emitCore compute the same index, so a change has to be made in all
            // of them.
            kept.assign(static_cast<size_t>(dims[0] * dims[1] * dims[2]), 0);
            std::vector<std::array<double, 3>> hardLocal;
            for (const auto& hp : m_zHardPoints) {
                std::array<double, 3> q{};
                toLocal(hp.second.data(), q.data());
                hardLocal.push_back(q);
            }
            for (long long k = 0; k < dims[2]; ++k)
                for (long long j = 0; j < dims[1]; ++j)
                    for (long long i = 0; i < dims[0]; ++i) {
                        const double cmin[3] = {origin[0] + i * r, origin[1] + j * r, origin[2] + k * r};
                        const double c[3] = {cmin[0] + 0.5 * r, cmin[1] + 0.5 * r, cmin[2] + 0.5 * r};
                        const CGAL::Bbox_3 grown(cmin[0] - gap, cmin[1] - gap, cmin[2] - gap, cmin[0] + r + gap,
                                                 cmin[1] + r + gap, cmin[2] + r + gap);
                        // If the grown box misses the shell, the whole box lies on one side of it
                        // and testing the centre alone decides for the cube. The box test goes
                        // first, which spares the rays for cubes near the wall.
                        if (tree.do_intersect(grown) || !insideSurface(tree, Point(c[0], c[1], c[2])))
                            continue;
                        double g[3];
                        // Controls are compared in global coordinates, hard points in local ones,
                        // so the centre is needed in both.
                        toGlobal(c, g);
                        bool removed = false;
                        for (const Control& control : m_zControls)
                            removed = removed || controlRemoves(control, g, halfDiag);
                        // A limit of 1.5 edges between centre and point takes in the cube that
                        // holds the point and its neighbours on both sides. For a point exactly on
                        // a cube face the strict comparison takes two cubes along that axis
                        // instead of three.
                        for (const auto& q : hardLocal)
                            removed = removed || (std::fabs(q[0] - c[0]) < 1.5 * r && std::fabs(q[1] - c[1]) < 1.5 * r &&
                                                  std::fabs(q[2] - c[2]) < 1.5 * r);
                        if (!removed)
                            kept[static_cast<size_t>(i + dims[0] * (j + dims[1] * k))] = 1;
                    }
            // Must come before emitCore, which joins surface pieces by shared nodes: a cavity that
            // met the outside at one corner would be taken for part of the outer surface.
            makeManifold(kept, dims);
            emitCore(comp, kept, dims, origin, r, main);
        }
        // emitCore has appended the cavities, so the shell's envelope is put in front of them to
        // get index 0. The hard-point loop below starts at 1 for that reason.
        comp.envelopes.insert(comp.envelopes.begin(), std::move(main));
        // Hard points: to the cavity that holds them, else to the shell's
        // envelope when inside the shell.
        for (const auto& hp : m_zHardPoints) {
            double q[3];
            toLocal(hp.second.data(), q);
            const Point p(q[0], q[1], q[2]);
            // The size of the list stands for "not found yet". Cavities are tried first, because a
            // point in a cavity is inside the shell too. A point outside everything keeps this
            // value and is not recorded for the component.
            size_t target = comp.envelopes.size();
            for (size_t e = 1; e < comp.envelopes.size() && target == comp.envelopes.size(); ++e)
                if (insideFaces(comp.envelopes[e].hexFaces, p))
                    target = e;
            if (target == comp.envelopes.size() && !triangles.empty()) {
                // Without a core the tree is still empty, so it is filled for the first hard point
                // that needs it. The flag then stops the following points from inserting the
                // triangles again.
                if (!core) {
                    tree.insert(triangles.begin(), triangles.end());
                    tree.build();
                    core = true;  // the tree exists now
                }
                if (insideSurface(tree, p))
                    target = 0;
            }
            if (target < comp.envelopes.size())
                comp.envelopes[target].hardPoints.push_back(hp.first);
        }
    }

    // Builds a tree over the given faces on every call, so its cost grows with hard points times
    // cavity faces. The faces must form a closed surface for the parity test to mean anything.
    bool insideFaces(const std::vector<std::array<int64_t, 3>>& faces, const Point& p) const
    {
        TriangleList list;
        for (const auto& f : faces) {
            Point v[3];
            for (int k = 0; k < 3; ++k) {
                double x = 0, y = 0, z = 0, q[3];
                coordinates(f[k], x, y, z);
                const double g[3] = {x, y, z};
                toLocal(g, q);
                v[k] = Point(q[0], q[1], q[2]);
            }
            if (!CGAL::collinear(v[0], v[1], v[2]))
                list.emplace_back(v[0], v[1], v[2]);
        }
        if (list.empty())
            return false;
        Tree tree(list.begin(), list.end());
        return insideSurface(tree, p);
    }

    // Removes cubes until no two kept cubes meet only along an edge or at
    // a corner (and no corner is pinched between removed cubes).
    static void makeManifold(std::vector<char>& kept, const long long dims[3])
    {
        // Cells beyond the grid read as not kept, which lets the block scan run over the grid's
        // border without special cases.
        auto at = [&](long long i, long long j, long long k) -> char {
            if (i < 0 || j < 0 || k < 0 || i >= dims[0] || j >= dims[1] || k >= dims[2])
                return 0;
            return kept[static_cast<size_t>(i + dims[0] * (j + dims[1] * k))];
        };
        auto clear = [&](long long i, long long j, long long k) {
            if (i >= 0 && j >= 0 && k >= 0 && i < dims[0] && j < dims[1] && k < dims[2])
                kept[static_cast<size_t>(i + dims[0] * (j + dims[1] * k))] = 0;
        };
        // Face-connected within a 2 x 2 x 2 block (cells by bit index).
        auto connected = [](int mask) {
            if (mask == 0)
                return true;
            int first = 0;
            while (!(mask & (1 << first)))
                ++first;
            // Flood fill with bit masks: grow holds the cells found in the last step, and flipping
            // one of the three index bits gives the neighbour across a face. Cells 0 and 7 alone
            // differ in three bits, so 7 is never found and the result is false.
            int seen = 1 << first, grow = seen;
            while (grow) {
                int next = 0;
                for (int c = 0; c < 8; ++c)
                    if (grow & (1 << c))
                        for (int b = 0; b < 3; ++b) {
                            const int n = c ^ (1 << b);
                            if ((mask & (1 << n)) && !(seen & (1 << n)))
                                next |= 1 << n;
                        }
                seen |= next;
                grow = next;
            }
            return seen == mask;
        };
        // Clearing cubes can spoil blocks already visited, so passes repeat until one changes
        // nothing. This ends, because every bad block has at least one kept cube and loses it.
        for (bool changed = true; changed;) {
            changed = false;
            // i, j, k is a grid corner here, not a cube, hence the <=. The mask collects the up to
            // eight cubes round it: bit 0 of c picks the side in i, bit 1 in j, bit 2 in k.
            for (long long k = 0; k <= dims[2]; ++k)
                for (long long j = 0; j <= dims[1]; ++j)
                    for (long long i = 0; i <= dims[0]; ++i) {
                        int mask = 0;
                        for (int c = 0; c < 8; ++c)
                            if (at(i - 1 + (c & 1), j - 1 + ((c >> 1) & 1), k - 1 + ((c >> 2) & 1)))
                                mask |= 1 << c;
                        if (mask == 0 || mask == 255)
                            continue;
                        // Both the kept and the empty cells have to hang together through faces.
                        // The second test catches the reverse case, where two empty cells meet
                        // only at this corner between six kept cubes.
                        bool bad = !connected(mask) || !connected(~mask & 255);
                        // Around each of the three edges from this corner in
                        // the block: two diagonal cubes alone.
                        for (int axis = 0; axis < 3 && !bad; ++axis)
                            for (int side = 0; side < 2 && !bad; ++side) {
                                // The four cells round one edge, read in index order, so positions
                                // 0 and 3 are diagonal, as are 1 and 2. This is needed beside the
                                // test above, since two diagonal cubes may be connected through
                                // the other layer of the block.
                                int ring = 0, count = 0;
                                for (int c = 0; c < 8; ++c)
                                    if (((c >> axis) & 1) == side) {
                                        ring |= ((mask >> c) & 1) << count;
                                        ++count;
                                    }
                                bad = ring == 0b1001 || ring == 0b0110;
                            }
                        if (!bad)
                            continue;
                        // All kept cubes of the block go, not just the offending pair. That costs
                        // a few cubes but leaves the corner free of the core at once.
                        for (int c = 0; c < 8; ++c)
                            if (mask & (1 << c))
                                clear(i - 1 + (c & 1), j - 1 + ((c >> 1) & 1), k - 1 + ((c >> 2) & 1));
                        changed = true;
                    }
        }
    }

    void emitCore(Component& comp, const std::vector<char>& kept, const long long dims[3], const double origin[3],
                  double r, Envelope& main)
    {
        comp.edge = r;
        // Grid corners that already have a node, so neighbouring cubes share their corners. The
        // map lives for one component, and corners that no kept cube uses never get a node.
        std::unordered_map<long long, int64_t> grid;
        // Corners per axis, one more than cubes. Using dims here would give two different corners
        // the same key.
        const long long nx = dims[0] + 1, ny = dims[1] + 1;
        auto gridNode = [&](long long i, long long j, long long k) {
            const long long key = i + nx * (j + ny * k);
            const auto found = grid.find(key);
            if (found != grid.end())
                return found->second;
            const double q[3] = {origin[0] + i * r, origin[1] + j * r, origin[2] + k * r};
            double p[3];
            toGlobal(q, p);
            const int64_t number = newNode(p);
            grid.emplace(key, number);
            comp.nodes.push_back(number);
            return number;
        };
        auto isKept = [&](long long i, long long j, long long k) {
            if (i < 0 || j < 0 || k < 0 || i >= dims[0] || j >= dims[1] || k >= dims[2])
                return false;
            return kept[static_cast<size_t>(i + dims[0] * (j + dims[1] * k))] != 0;
        };
        std::vector<std::array<int64_t, 3>> hexTris;
        for (long long k = 0; k < dims[2]; ++k)
            for (long long j = 0; j < dims[1]; ++j)
                for (long long i = 0; i < dims[0]; ++i) {
                    if (!isKept(i, j, k))
                        continue;
                    // Runs round the lower face and then the upper one in the same order, so
                    // corner v + 4 lies above v as the interface demands.
                    static const int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
                    std::array<int64_t, 8> hexa{};
                    for (int v = 0; v < 8; ++v)
                        hexa[v] = gridNode(i + kCorner[v][0], j + kCorner[v][1], k + kCorner[v][2]);
                    comp.hexas.push_back(hexa);
                    if (!m_bPyramids)
                        continue;
                    for (int axis = 0; axis < 3; ++axis)
                        for (int side = 0; side < 2; ++side) {
                            long long n[3] = {i, j, k};
                            n[axis] += side == 0 ? -1 : 1;
                            // A face is exposed when the cube beyond it is not kept; beyond the
                            // grid counts as not kept.
                            if (isKept(n[0], n[1], n[2]))
                                continue;
                            // axis, u and v follow each other cyclically, so u cross v points
                            // along +axis. That is outward on side 1; on side 0 swapping two
                            // opposite corners reverses the turn.
                            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                            // Base turned so its normal points out (to the apex).
                            int quad[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                            if (side == 0)
                                std::swap(quad[1], quad[3]);
                            std::array<int64_t, 5> pyr{};
                            for (int c = 0; c < 4; ++c) {
                                long long g[3] = {i, j, k};
                                g[axis] += side;
                                g[u] += quad[c][0];
                                g[v] += quad[c][1];
                                // These corners belong to the current cube and already have nodes,
                                // so the lookup finds them and the pyramid shares its base with
                                // the hexa.
                                pyr[c] = gridNode(g[0], g[1], g[2]);
                            }
                            double q[3] = {origin[0] + (i + 0.5) * r, origin[1] + (j + 0.5) * r,
                                           origin[2] + (k + 0.5) * r};
                            // Starts at the cube's centre, so 0.5 reaches the face and 0.3 goes
                            // beyond. The cube was kept with a gap of at least about one edge, so
                            // the apex stays about 0.7 of an edge from the shell.
                            q[axis] += (side == 0 ? -1.0 : 1.0) * (0.5 + kApexHeight) * r;
                            double p[3];
                            toGlobal(q, p);
                            pyr[4] = newNode(p);
                            comp.nodes.push_back(pyr[4]);
                            comp.pyramids.push_back(pyr);
                            // Side triangles turned into the pyramid (out of
                            // the envelope's space, like the shell's).
                            for (int c = 0; c < 4; ++c)
                                hexTris.push_back({pyr[(c + 1) % 4], pyr[c], pyr[4]});
                        }
                }
        // The hex-side surface in connected parts: a part that bounds a core
        // piece joins the shell's envelope, one around a cavity is an
        // envelope of its own.
        std::unordered_map<int64_t, size_t> owner;
        // Another union-find, this time over triangles: each is joined to the first triangle seen
        // at each of its nodes, so every closed surface becomes one set.
        std::vector<size_t> parent(hexTris.size());
        std::iota(parent.begin(), parent.end(), 0);
        auto find = [&](size_t a) {
            while (parent[a] != a)
                a = parent[a] = parent[parent[a]];
            return a;
        };
        for (size_t t = 0; t < hexTris.size(); ++t)
            for (const int64_t n : hexTris[t]) {
                const auto found = owner.find(n);
                if (found == owner.end())
                    owner.emplace(n, t);
                else
                    parent[find(t)] = find(found->second);
            }
        std::map<size_t, std::vector<size_t>> parts;
        for (size_t t = 0; t < hexTris.size(); ++t)
            parts[find(t)].push_back(t);
        // The determinants add up to six times the signed volume within the surface, of which only
        // the sign is used. The triangles face into the pyramids: round a core piece that is
        // inward and the sum is negative, round a cavity it is away from the hollow and the sum is
        // positive.
        for (const auto& part : parts) {
            double volume = 0.0;
            for (const size_t t : part.second) {
                double p[3][3];
                for (int c = 0; c < 3; ++c)
                    coordinates(hexTris[t][c], p[c][0], p[c][1], p[c][2]);
                volume += p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                          p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                          p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0]);
            }
            Envelope cavity;
            Envelope& target = volume < 0.0 ? main : cavity;
            std::vector<int64_t> nodes;
            for (const size_t t : part.second) {
                target.hexFaces.push_back(hexTris[t]);
                nodes.insert(nodes.end(), hexTris[t].begin(), hexTris[t].end());
            }
            std::sort(nodes.begin(), nodes.end());
            nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
            // Appending without a further duplicate check is enough even when several core pieces
            // go to the shell's envelope, because parts that shared a node would have been joined
            // into one.
            target.hexNodes.insert(target.hexNodes.end(), nodes.begin(), nodes.end());
            if (volume >= 0.0)
                comp.envelopes.push_back(std::move(cavity));
        }
    }

    // Maps a node number to its index in m_zNumbers, and three times that index to its place in
    // m_zXyz. The three change together, in AddNode and newNode only.
    std::unordered_map<int64_t, size_t> m_zNodeIndex;
    std::vector<int64_t> m_zNumbers;
    std::vector<double> m_zXyz;
    std::vector<std::array<int64_t, 3>> m_zTriangles;
    std::vector<Control> m_zControls;
    std::vector<std::pair<int64_t, std::array<double, 3>>> m_zHardPoints;
    double m_dResolution = 0.0;
    unsigned m_uDistance = 1;
    // One unit axis per row, in global coordinates, always orthonormal and right-handed;
    // SetCoordinateSystem replaces all three or none.
    double m_adAxes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    bool m_bPyramids = true;
    bool m_bAllComponents = false;
    int64_t m_iNextNumber = 0;
    std::vector<Component> m_zComponents;
};

}  // namespace

// Exported under its plain C name so that it can be looked up at run time. The caller owns the
// object and hands it back to DeleteInstance, so that it is freed by the module that allocated it.
extern "C" __attribute__((visibility("default"))) IHHMMMesher* CreateInstance() { return new HHMMMesher(); }

// Deletes through the interface's virtual destructor, which also frees all stored results; a null
// pointer does nothing.
extern "C" __attribute__((visibility("default"))) void DeleteInstance(IHHMMMesher* mesher) { delete mesher; }
