/*
 * Generates shell meshes of known shape: closed solids, a flat patch and single elements of
 * several sizes. A factory adds nodes before the elements that use them, because addElement takes
 * 0-based node indices and stores the ids found there. triangleIndices reverses that lookup, and
 * area works on its result. The cylinder, sphere and torus get their orientation from
 * addOutwardTriangle, while the box gets it from its face table. New ids are taken from the
 * current counts, so shifting ids belongs after the last node and element are added.
 */
#include "ReferencePartitionSurfaces.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace qorhost {

namespace {

using Vec3 = std::array<double, 3>;

// The index is a 0-based position, not a node id, and must be below numNodes() since it is not
// checked here.
Vec3 partitionNodeAt(const ReferencePartitionSurface& s, int index)
{
    return {s.xyz[3 * index], s.xyz[3 * index + 1], s.xyz[3 * index + 2]};
}

Vec3 partitionCross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 partitionMinus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

double partitionDot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Adds triangle (a, b, c), reversed when its normal points against the
// outward direction at its centre.
template <class Outward>
void addOutwardTriangle(ReferencePartitionSurface& s, int a, int b, int c, Outward outward)
{
    const Vec3 pa = partitionNodeAt(s, a), pb = partitionNodeAt(s, b), pc = partitionNodeAt(s, c);
    const Vec3 centre = {(pa[0] + pb[0] + pc[0]) / 3.0, (pa[1] + pb[1] + pc[1]) / 3.0, (pa[2] + pb[2] + pc[2]) / 3.0};
    // Only the sign of the dot product counts, so neither this normal nor the outward direction
    // needs unit length. A dot product of exactly zero keeps the given order.
    const Vec3 n = partitionCross(partitionMinus(pb, pa), partitionMinus(pc, pa));
    if (partitionDot(n, outward(centre)) < 0.0)
        s.addElement({a, c, b});
    else
        s.addElement({a, b, c});
}

}  // namespace

int ReferencePartitionSurface::addNode(double x, double y, double z)
{
    // The id is taken before the list grows and the index after it, so the first node gets id 1
    // and index 0.
    nodeIds.push_back(numNodes() + 1);
    xyz.insert(xyz.end(), {x, y, z});
    return numNodes() - 1;
}

int ReferencePartitionSurface::addElement(const std::vector<int>& nodeIndices)
{
    elementIds.push_back(numElements() + 1);
    // at() throws std::out_of_range for an index that has no node yet.
    for (int index : nodeIndices)
        connectivity.push_back(nodeIds.at(index));
    // The counts stay empty while only triangles are added, which keeps nodeCounts() null. The new
    // element's id is already in elementIds, hence the - 1 in the backfill: two triangles followed
    // by a quadrilateral give {3, 3} and then {3, 3, 4}.
    if (!nodesPerElement.empty() || nodeIndices.size() != 3) {
        // The first element of another size gives every element its count.
        if (nodesPerElement.empty())
            nodesPerElement.assign(elementIds.size() - 1, 3);
        nodesPerElement.push_back(static_cast<int>(nodeIndices.size()));
    }
    return numElements() - 1;
}

std::vector<int> ReferencePartitionSurface::triangleIndices() const
{
    // Ids need not be positions, for instance after shiftIds, so they are looked up instead of
    // being reduced by 1. An id without a node makes at() throw.
    std::map<int, int> indexOf;
    for (int i = 0; i < numNodes(); ++i)
        indexOf[nodeIds[i]] = i;
    std::vector<int> out;
    out.reserve(connectivity.size());
    for (int id : connectivity)
        out.push_back(indexOf.at(id));
    return out;
}

void ReferencePartitionSurface::shiftIds(int nodeOffset, int elementOffset)
{
    // Node ids and connectivity must move by the same offset, or the elements would no longer
    // resolve to their nodes.
    for (int& id : nodeIds)
        id += nodeOffset;
    for (int& id : connectivity)
        id += nodeOffset;
    for (int& id : elementIds)
        id += elementOffset;
}

double ReferencePartitionSurface::area() const
{
    const std::vector<int> tri = triangleIndices();
    double sum = 0.0;
    // Writing t + 2 < size keeps the unsigned arithmetic from wrapping on an empty list, for which
    // the area is 0.
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        const Vec3 a = partitionNodeAt(*this, tri[t]), b = partitionNodeAt(*this, tri[t + 1]),
                   c = partitionNodeAt(*this, tri[t + 2]);
        const Vec3 n = partitionCross(partitionMinus(b, a), partitionMinus(c, a));
        // Half the length of the cross product is the triangle's area, whichever way the triangle
        // is turned.
        sum += 0.5 * std::sqrt(partitionDot(n, n));
    }
    return sum;
}

void ReferencePartitionSurface::append(const ReferencePartitionSurface& other)
{
    // The offsets come from the last id, not from the count: after a last id of 10, the other
    // surface's ids 1 and 2 become 11 and 12. This relies on the last id being the largest. The
    // other surface must be a different object, as its lists are read while these grow.
    const int nodeOffset = nodeIds.empty() ? 0 : nodeIds.back();
    const int elementOffset = elementIds.empty() ? 0 : elementIds.back();
    for (int id : other.nodeIds)
        nodeIds.push_back(id + nodeOffset);
    xyz.insert(xyz.end(), other.xyz.begin(), other.xyz.end());
    for (int id : other.connectivity)
        connectivity.push_back(id + nodeOffset);
    // This has to run before the element ids are appended, while elementIds.size() still counts
    // this surface's own elements. If just one side has counts, the other side's triangles are
    // written out as 3s; if neither has, the list stays empty.
    if (!nodesPerElement.empty() || !other.nodesPerElement.empty()) {
        if (nodesPerElement.empty())
            nodesPerElement.assign(elementIds.size(), 3);
        if (other.nodesPerElement.empty())
            nodesPerElement.insert(nodesPerElement.end(), other.elementIds.size(), 3);
        else
            nodesPerElement.insert(nodesPerElement.end(), other.nodesPerElement.begin(), other.nodesPerElement.end());
    }
    for (int id : other.elementIds)
        elementIds.push_back(id + elementOffset);
}

ReferencePartitionSurface ReferencePartitionSurface::box(double lx, double ly, double lz, int cells,
                                                         std::array<double, 3> origin)
{
    if (cells < 1)
        throw std::invalid_argument("box: cells < 1");
    ReferencePartitionSurface s;
    // Nodes by their grid position on the box (i, j, k in 0..cells), so the
    // faces share the nodes of their common edges.
    std::map<std::tuple<int, int, int>, int> nodeOf;
    auto node = [&](int i, int j, int k) {
        const auto key = std::make_tuple(i, j, k);
        auto it = nodeOf.find(key);
        if (it != nodeOf.end())
            return it->second;
        // The product is a double before it is divided, so nothing is truncated: lx = 3, i = 1 and
        // cells = 2 give 1.5.
        const int index = s.addNode(origin[0] + lx * i / cells, origin[1] + ly * j / cells, origin[2] + lz * k / cells);
        nodeOf.emplace(key, index);
        return index;
    };
    // Per face: the fixed axis, its grid value and the two in-plane axes
    // (u x v points outwards).
    struct Face {
        int fixed, value, u, v;
    };
    // The first row fixes z = 0 with u = y and v = x, and y cross x is -z, outwards at the bottom.
    // The second swaps them for +z at the top. Swapping u and v in a row would turn that face
    // inwards.
    const Face faces[6] = {{2, 0, 1, 0}, {2, cells, 0, 1}, {1, 0, 0, 2},
                           {1, cells, 2, 0}, {0, 0, 2, 1}, {0, cells, 1, 2}};
    for (const Face& f : faces) {
        for (int a = 0; a < cells; ++a) {
            for (int b = 0; b < cells; ++b) {
                auto at = [&](int da, int db) {
                    int g[3];
                    // The three axes of a row are all different, so these assignments fill the
                    // whole of g.
                    g[f.fixed] = f.value;
                    g[f.u] = a + da;
                    g[f.v] = b + db;
                    return node(g[0], g[1], g[2]);
                };
                // Both triangles run round the cell from u towards v and meet on the diagonal p00
                // to p11. With 2 cells the box has 48 triangles over 26 nodes.
                const int p00 = at(0, 0), p10 = at(1, 0), p11 = at(1, 1), p01 = at(0, 1);
                s.addElement({p00, p10, p11});
                s.addElement({p11, p01, p00});
            }
        }
    }
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::twoDisjointBoxes()
{
    ReferencePartitionSurface s = box();
    // The second box spans x = 5 to 7, clear of the first one's 0 to 2, and its node ids start at
    // 27.
    s.append(box(2.0, 3.0, 4.0, 2, {5.0, 0.0, 0.0}));
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::closedCylinder(int around)
{
    if (around < 3)
        throw std::invalid_argument("closedCylinder: around < 3");
    ReferencePartitionSurface s;
    const double pi = std::acos(-1.0);
    // The rings are added first, row by row, because ring() computes positions from that order.
    // The cap centres follow at 3 * around and 3 * around + 1, which is 48 and 49 for 16 facets.
    for (int row = 0; row <= 2; ++row)
        for (int i = 0; i < around; ++i)
            s.addNode(std::cos(2.0 * pi * i / around), std::sin(2.0 * pi * i / around), static_cast<double>(row));
    const int bottom = s.addNode(0.0, 0.0, 0.0);
    const int top = s.addNode(0.0, 0.0, 2.0);
    // The modulo joins the last facet to the first without a second set of seam nodes: with 16
    // facets, ring(1, 16) is 16, the same as ring(1, 0).
    auto ring = [&](int row, int i) { return row * around + (i % around); };
    auto radial = [](const Vec3& c) { return Vec3{c[0], c[1], 0.0}; };
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < around; ++i) {
            addOutwardTriangle(s, ring(row, i), ring(row, i + 1), ring(row + 1, i + 1), radial);
            addOutwardTriangle(s, ring(row + 1, i + 1), ring(row + 1, i), ring(row, i), radial);
        }
    for (int i = 0; i < around; ++i) {
        // The caps reuse the ring nodes of the side, which closes the surface. This fan is passed
        // counter-clockwise about +z and is therefore reversed, while the top fan keeps its order.
        addOutwardTriangle(s, bottom, ring(0, i), ring(0, i + 1), [](const Vec3&) { return Vec3{0.0, 0.0, -1.0}; });
        addOutwardTriangle(s, top, ring(2, i), ring(2, i + 1), [](const Vec3&) { return Vec3{0.0, 0.0, 1.0}; });
    }
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::icosphere(int level)
{
    if (level < 0)
        throw std::invalid_argument("icosphere: level < 0");
    // The golden ratio, for which the 12 points below are the corners of a regular icosahedron.
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Vec3> points = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    auto unit = [](Vec3 p) {
        const double l = std::sqrt(partitionDot(p, p));
        return Vec3{p[0] / l, p[1] / l, p[2] / l};
    };
    for (Vec3& p : points)
        p = unit(p);
    std::vector<std::array<int, 3>> tris = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                            {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                            {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                            {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> midOf;
        auto mid = [&](int a, int b) {
            // The smaller index goes first so that both triangles on an edge find the same
            // midpoint; otherwise the surface would split open along its edges.
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            auto it = midOf.find(key);
            if (it != midOf.end())
                return it->second;
            // These references point into the vector that grows below. They are read only while
            // the argument is computed, before push_back can move the storage.
            const Vec3& pa = points[a];
            const Vec3& pb = points[b];
            // The sum need not be halved, because unit() rescales it to length 1 anyway.
            points.push_back(unit({pa[0] + pb[0], pa[1] + pb[1], pa[2] + pb[2]}));
            const int index = static_cast<int>(points.size()) - 1;
            midOf.emplace(key, index);
            return index;
        };
        std::vector<std::array<int, 3>> finer;
        // Each triangle becomes four, three at its corners and one in the middle: 20 grow to 80
        // and then 320 at level 2, over 12, 42 and 162 nodes.
        finer.reserve(4 * tris.size());
        for (const auto& tri : tris) {
            const int ab = mid(tri[0], tri[1]), bc = mid(tri[1], tri[2]), ca = mid(tri[2], tri[0]);
            finer.push_back({tri[0], ab, ca});
            finer.push_back({tri[1], bc, ab});
            finer.push_back({tri[2], ca, bc});
            finer.push_back({ab, bc, ca});
        }
        tris.swap(finer);
    }
    ReferencePartitionSurface s;
    for (const Vec3& p : points)
        s.addNode(p[0], p[1], p[2]);
    // The sphere is centred at the origin, so the centre of a triangle serves as its own outward
    // direction.
    for (const auto& tri : tris)
        addOutwardTriangle(s, tri[0], tri[1], tri[2], [](const Vec3& c) { return c; });
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::torus(int major, int minor)
{
    if (major < 3 || minor < 3)
        throw std::invalid_argument("torus: fewer than 3 divisions");
    const double pi = std::acos(-1.0), R = 2.0, r = 0.75;
    ReferencePartitionSurface s;
    for (int i = 0; i < major; ++i) {
        const double theta = 2.0 * pi * i / major;
        for (int j = 0; j < minor; ++j) {
            const double phi = 2.0 * pi * j / minor;
            s.addNode((R + r * std::cos(phi)) * std::cos(theta), (R + r * std::cos(phi)) * std::sin(theta),
                      r * std::sin(phi));
        }
    }
    // Matches the order the nodes were added in, tube circle after tube circle. Both indices wrap,
    // so the surface closes both ways: with 24 x 12, node(24, 12) is 0.
    auto node = [&](int i, int j) { return (i % major) * minor + (j % minor); };
    // Outwards: away from the nearest point of the centre circle.
    auto outward = [R](const Vec3& c) {
        const double d = std::hypot(c[0], c[1]);
        // At (2.5, 0, 0) this gives (0.5, 0, 0), and at (1.5, 0, 0) it gives (-0.5, 0, 0), towards
        // the hole. The direction from the origin would be wrong on that inner side.
        return Vec3{c[0] - R * c[0] / d, c[1] - R * c[1] / d, c[2]};
    };
    for (int i = 0; i < major; ++i)
        for (int j = 0; j < minor; ++j) {
            addOutwardTriangle(s, node(i, j), node(i + 1, j), node(i + 1, j + 1), outward);
            addOutwardTriangle(s, node(i + 1, j + 1), node(i, j + 1), node(i, j), outward);
        }
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::flatPatchWithFlippedTriangle(int flipped)
{
    ReferencePartitionSurface s;
    for (int j = 0; j <= 3; ++j)
        for (int i = 0; i <= 3; ++i)
            s.addNode(i, j, 0.0);
    auto node = [](int i, int j) { return j * 4 + i; };
    // Counts triangles in the order they are added, two per square, and advances whether or not
    // one matches. The value 8 picks the first triangle of the middle square; a value outside 0 to
    // 17 flips none.
    int next = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int p00 = node(i, j), p10 = node(i + 1, j), p11 = node(i + 1, j + 1), p01 = node(i, j + 1);
            if (next++ == flipped)
                s.addElement({p00, p11, p10});
            else
                s.addElement({p00, p10, p11});
            if (next++ == flipped)
                s.addElement({p11, p00, p01});
            else
                s.addElement({p11, p01, p00});
        }
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::splitQuadsSharingDiagonal()
{
    ReferencePartitionSurface s;
    const int a = s.addNode(0.0, 0.0, 0.0);
    const int b = s.addNode(0.5, -1.0, 0.0);
    const int c = s.addNode(1.0, 0.0, 0.0);
    const int d = s.addNode(0.5, 1.0, 0.0);
    const int e = s.addNode(0.5, 0.0, -1.0);
    const int f = s.addNode(0.5, 0.0, 1.0);
    // Nodes a and c are opposite corners in both elements, so the line they share is a diagonal
    // and not an edge of either.
    s.addElement({a, b, c, d});
    s.addElement({a, e, c, f});
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::sixNodeTriangle(const std::array<std::array<double, 3>, 3>& mids)
{
    ReferencePartitionSurface s;
    s.addNode(0.0, 0.0, 0.0);
    s.addNode(1.0, 0.0, 0.0);
    s.addNode(0.0, 1.0, 0.0);
    for (const auto& m : mids)
        s.addNode(m[0], m[1], m[2]);
    s.addElement({0, 1, 2, 3, 4, 5});
    // Replaces the id 1 that addElement gave, so the element's id differs from its position.
    s.elementIds.back() = 7;
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::straightSixNodeTriangle()
{
    return sixNodeTriangle({{{0.5, 0.0, 0.0}, {0.5, 0.5, 0.0}, {0.0, 0.5, 0.0}}});
}

ReferencePartitionSurface ReferencePartitionSurface::eightNodeQuad()
{
    ReferencePartitionSurface s;
    s.addNode(0.0, 0.0, 0.0);
    s.addNode(1.0, 0.0, 0.0);
    s.addNode(1.0, 1.0, 0.0);
    s.addNode(0.0, 1.0, 0.0);
    s.addNode(0.5, 0.0, 0.0);
    s.addNode(1.0, 0.5, 0.0);
    s.addNode(0.5, 1.0, 0.0);
    s.addNode(0.0, 0.5, 0.0);
    // Indices 4 to 7 lie on the sides 0-1, 1-2, 2-3 and 3-0, in that order.
    s.addElement({0, 1, 2, 3, 4, 5, 6, 7});
    s.elementIds.back() = 9;
    return s;
}

ReferencePartitionSurface ReferencePartitionSurface::fourNodeQuad()
{
    ReferencePartitionSurface s;
    s.addNode(0.0, 0.0, 0.0);
    s.addNode(1.0, 0.0, 0.0);
    s.addNode(1.0, 1.0, 0.0);
    s.addNode(0.0, 1.0, 0.0);
    // Four nodes make addElement record the count {4} even for a first element, where there is
    // nothing to backfill.
    s.addElement({0, 1, 2, 3});
    s.elementIds.back() = 5;
    return s;
}

}  // namespace qorhost
