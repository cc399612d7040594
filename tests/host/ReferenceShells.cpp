/*
 * Builds small reference shells of triangles and quadrilaterals and measures shells given as plain
 * arrays. A shell is a set of flat lists in which elements refer to nodes by id, not by list
 * position. Plates come from a grid, and many folded and branching shapes from a builder that
 * merges nodes at equal positions, which is what joins their sheets. The C functions hand out the
 * named shells, sizes first and contents second, and compute edge use, volume, area and node
 * matches; the C++ measures pass their shell's arrays on to them.
 */
#include "ReferenceShells.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

namespace qorhost {

namespace {

// Builds a shell node by node; a position given twice gets its first id.
class ShellBuilder {
public:
    // Ids count up by one in the order in which positions are first seen; plateWithFin and
    // crossingFins rely on this.
    explicit ShellBuilder(int firstId = 1) : m_iNextId(firstId) {}

    int node(double x, double y, double z)
    {
        // Positions are compared exactly, without a tolerance. A shared node must therefore come
        // out of the arithmetic with the same bits each time, or it becomes a second node and the
        // seam opens.
        const std::array<double, 3> aKey = {x, y, z};
        const auto it = m_zIds.find(aKey);
        if (it != m_zIds.end())
            return it->second;
        const int iId = m_iNextId++;
        m_zShell.nodeIds.push_back(iId);
        m_zShell.xyz.insert(m_zShell.xyz.end(), {x, y, z});
        m_zIds.emplace(aKey, iId);
        return iId;
    }
    void quadrilateral(int a, int b, int c, int d) { m_zShell.quadrilaterals.insert(m_zShell.quadrilaterals.end(), {a, b, c, d}); }
    void triangle(int a, int b, int c) { m_zShell.triangles.insert(m_zShell.triangles.end(), {a, b, c}); }

    // A strip of quadrilaterals between the row base and the row base + dir;
    // normal (base[i+1] - base[i]) x dir, or the opposite when flipped.
    // Answers the new row.
    std::vector<int> strip(const std::vector<int>& base, double dx, double dy, double dz, bool flipped)
    {
        std::vector<int> zRow;
        for (int iId : base) {
            // The base ids must belong to this builder, since position answers null for others.
            // The pointer leads into xyz, which node may reallocate, so it is fetched anew for
            // each id; the three sums are worked out before the call adds anything.
            const double* p = m_zShell.position(iId);
            zRow.push_back(node(p[0] + dx, p[1] + dy, p[2] + dz));
        }
        for (size_t i = 0; i + 1 < base.size(); ++i) {
            // Both orders go round the same four nodes. The unflipped one runs the base edge from
            // i to i + 1 and the flipped one from i + 1 to i, so the flag also decides whether two
            // strips on the same row use its edges in opposite directions.
            if (flipped)
                quadrilateral(base[i], zRow[i], zRow[i + 1], base[i + 1]);
            else
                quadrilateral(base[i], base[i + 1], zRow[i + 1], zRow[i]);
        }
        return zRow;
    }

    // Elements may be put in directly through this reference, but nodes must go through node, or
    // the position table would not know them.
    ReferenceShell& shell() { return m_zShell; }

private:
    ReferenceShell m_zShell;
    std::map<std::array<double, 3>, int> m_zIds;
    int m_iNextId;
};

// An nx x ny grid of unit cells in z = 0 with node (i, j) numbered
// firstId + idStep * (j * (nx + 1) + i); only the cells for which keep holds,
// only the nodes they use (in id order).
template <class Keep>
ReferenceShell gridShell(int nx, int ny, ReferenceShell::Cells cells, int firstId, int idStep, Keep keep)
{
    ReferenceShell zShell;
    // With nx = 4, firstId = 10 and idStep = 10, node (1, 1) gets 10 + 10 * (5 + 1) = 70.
    auto id = [&](int i, int j) { return firstId + idStep * (j * (nx + 1) + i); };
    std::vector<bool> zUsed(static_cast<size_t>((nx + 1) * (ny + 1)), false);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (!keep(i, j))
                continue;
            const int a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            // Mixed cells alternate like a chessboard: (0, 0) is a quadrilateral, (1, 0) a pair of
            // triangles. The pair keeps the counter-clockwise turn of a, b, c, d, so neighbours of
            // either kind run their common edge in opposite directions.
            const bool bQuad = cells == ReferenceShell::Cells::Quadrilaterals ||
                               (cells == ReferenceShell::Cells::Mixed && (i + j) % 2 == 0);
            if (bQuad)
                zShell.quadrilaterals.insert(zShell.quadrilaterals.end(), {a, b, c, d});
            else
                zShell.triangles.insert(zShell.triangles.end(), {a, b, c, a, c, d});
            for (const auto& aCorner : {std::pair<int, int>{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}})
                zUsed[static_cast<size_t>(aCorner.second * (nx + 1) + aCorner.first)] = true;
        }
    // Unused nodes are dropped without renumbering the others, so the ids can have gaps.
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            if (zUsed[static_cast<size_t>(j * (nx + 1) + i)]) {
                zShell.nodeIds.push_back(id(i, j));
                zShell.xyz.insert(zShell.xyz.end(), {double(i), double(j), 0.0});
            }
    return zShell;
}

}  // namespace

const double* ReferenceShell::position(int id) const
{
    // A search is needed because ids may have gaps or a step and so give no index. The answer
    // points into xyz and is lost when that vector reallocates.
    for (size_t k = 0; k < nodeIds.size(); ++k)
        if (nodeIds[k] == id)
            return &xyz[3 * k];
    return nullptr;
}

ReferenceShell ReferenceShell::scaled(double factor) const
{
    ReferenceShell zShell = *this;
    for (double& d : zShell.xyz)
        d *= factor;
    return zShell;
}

ReferenceShell ReferenceShell::plate(int nx, int ny, Cells cells, int firstId, int idStep)
{
    return gridShell(nx, ny, cells, firstId, idStep, [](int, int) { return true; });
}

ReferenceShell ReferenceShell::plateWithSquareHole()
{
    // Leaves out the four middle cells. Only their common node (2, 2), id 13, is then unused,
    // which leaves 12 quadrilaterals and 24 nodes with ids 1 to 25 except 13.
    return gridShell(4, 4, Cells::Quadrilaterals, 1, 1,
                     [](int i, int j) { return !(i >= 1 && i <= 2 && j >= 1 && j <= 2); });
}

ReferenceShell ReferenceShell::rightAngleFold()
{
    ShellBuilder zBuilder;
    const int a = zBuilder.node(0, 0, 0), b = zBuilder.node(1, 0, 0), c = zBuilder.node(1, 1, 0),
              d = zBuilder.node(0, 1, 0), e = zBuilder.node(0, 1, 1), f = zBuilder.node(0, 0, 1);
    zBuilder.quadrilateral(a, b, c, d);  // normal +z, fold edge d -> a
    zBuilder.quadrilateral(a, d, e, f);  // normal +x, fold edge a -> d
    return zBuilder.shell();
}

ReferenceShell ReferenceShell::coincidentOppositeTriangles()
{
    ShellBuilder zBuilder;
    const int a = zBuilder.node(0, 0, 0), b = zBuilder.node(1, 0, 0), c = zBuilder.node(0, 1, 0);
    // Each of the three edges is used once in each direction, so edgeUseFaults answers 0 although
    // nothing is enclosed: the volume is 0 and the area 0.5 + 0.5 = 1.
    zBuilder.triangle(a, b, c);
    zBuilder.triangle(a, c, b);
    return zBuilder.shell();
}

ReferenceShell ReferenceShell::threeSheetsOnChain(int chainEdges, int widest)
{
    ShellBuilder zBuilder;
    std::vector<int> zChain;
    for (int i = 0; i <= chainEdges; ++i)
        zChain.push_back(zBuilder.node(i, 0, 0));
    const double s = std::sqrt(3.0) / 2.0;
    // Unit directions in the (y, z) plane, 120 degrees apart about the chain.
    const double aDirections[3][2] = {{1.0, 0.0}, {-0.5, s}, {-0.5, -s}};
    for (int k = 0; k < 3; ++k) {
        // Each sheet starts again from the chain, and further strips of the first one build on the
        // row just made. No strip is flipped, so with widest at least 1 a chain edge has three
        // uses, all in the same direction.
        std::vector<int> zRow = zChain;
        for (int w = 0; w < (k == 0 ? widest : 1); ++w)
            zRow = zBuilder.strip(zRow, 0.0, aDirections[k][0], aDirections[k][1], false);
    }
    return zBuilder.shell();
}

namespace {

// The 4 x 2 plate with a 4 x 1 fin on y = 1 whose top row is at
// (x, 1 + dy, dz).
ReferenceShell plateWithFin(double dx, double dy, double dz)
{
    ShellBuilder zBuilder;
    const ReferenceShell zPlate = ReferenceShell::plate(4, 2, ReferenceShell::Cells::Quadrilaterals);
    // Replaying the plate's nodes in their order gives them the same ids, 1 to 15, so its
    // quadrilaterals can be taken over unchanged.
    for (int k = 0; k < zPlate.numNodes(); ++k)
        zBuilder.node(zPlate.xyz[3 * k], zPlate.xyz[3 * k + 1], zPlate.xyz[3 * k + 2]);
    zBuilder.shell().quadrilaterals = zPlate.quadrilaterals;
    std::vector<int> zMiddle;
    // These positions exist already, so node adds nothing and answers the plate's ids 6 to 10.
    // That attaches the fin to the plate and gives the four edges between them a third use.
    for (int i = 0; i <= 4; ++i)
        zMiddle.push_back(zBuilder.node(i, 1, 0));
    zBuilder.strip(zMiddle, dx, dy, dz, false);
    return zBuilder.shell();
}

}  // namespace

ReferenceShell ReferenceShell::tJunction() { return plateWithFin(0.0, 0.0, 1.0); }

ReferenceShell ReferenceShell::shallowFinJunction(double degrees, double shear)
{
    // The angle is measured from the side of the plate with y > 1: 30 degrees puts the top row at
    // y = 1.866, z = 0.5. The shear slides that row along x, which turns the fin's cells into
    // parallelograms.
    const double dAngle = degrees * M_PI / 180.0;
    return plateWithFin(shear, std::cos(dAngle), std::sin(dAngle));
}

ReferenceShell ReferenceShell::fourSheetsOnLine()
{
    ShellBuilder zBuilder;
    std::vector<int> zLine;
    for (int i = 0; i <= 4; ++i)
        zLine.push_back(zBuilder.node(i, 0, 0));
    // Each edge of the line ends up with four uses, two in each direction. The directions cancel,
    // but the number of uses still makes the edge a fault in edgeUseFaults.
    zBuilder.strip(zLine, 0, 1, 0, false);   // +y, normal +z
    zBuilder.strip(zLine, 0, -1, 0, true);   // -y, normal +z
    zBuilder.strip(zLine, 0, 0, 1, false);   // +z, normal -y
    zBuilder.strip(zLine, 0, 0, -1, true);   // -z, normal -y
    return zBuilder.shell();
}

ReferenceShell ReferenceShell::crossingFins()
{
    ShellBuilder zBuilder;
    const ReferenceShell zPlate = plate(4, 4, Cells::Quadrilaterals);
    for (int k = 0; k < zPlate.numNodes(); ++k)
        zBuilder.node(zPlate.xyz[3 * k], zPlate.xyz[3 * k + 1], zPlate.xyz[3 * k + 2]);
    zBuilder.shell().quadrilaterals = zPlate.quadrilaterals;
    std::vector<int> zAlongX, zAlongY;
    for (int i = 0; i <= 4; ++i) {
        zAlongX.push_back(zBuilder.node(i, 2, 0));
        zAlongY.push_back(zBuilder.node(2, i, 0));
    }
    zBuilder.strip(zAlongX, 0, 0, 1, false);  // in y = 2, normal -y
    // Node (2, 2, 0) is in both rows and (2, 2, 1) was made by the first fin, so the fins share
    // the edge between them, with four quadrilaterals on it.
    zBuilder.strip(zAlongY, 0, 0, 1, false);  // in x = 2, normal +x
    return zBuilder.shell();
}

ReferenceShell ReferenceShell::cornerTouchingSheets()
{
    ShellBuilder zBuilder;
    for (int iSheet = 0; iSheet < 2; ++iSheet) {
        // The second sheet starts at (2, 2), the far corner of the first, and node answers id 9
        // for it. That is the only common node, so there are 17 nodes and no shared edge.
        const double o = 2.0 * iSheet;
        int aIds[3][3];
        for (int j = 0; j <= 2; ++j)
            for (int i = 0; i <= 2; ++i)
                aIds[j][i] = zBuilder.node(o + i, o + j, 0);
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                zBuilder.quadrilateral(aIds[j][i], aIds[j][i + 1], aIds[j + 1][i + 1], aIds[j + 1][i]);
    }
    return zBuilder.shell();
}

ReferenceShell ReferenceShell::cubeSurface(double side, int cells, Cells kind)
{
    ShellBuilder zBuilder;
    // Exact at the far corner, so that the faces share their edge nodes.
    auto step = [&](int i) { return i == cells ? side : side * i / cells; };
    // Each face: a corner, then two axes whose cross product points out.
    struct Face {
        // The corner is 0 along both u and v, so adding a step gives the same doubles on
        // neighbouring faces and their edge nodes merge.
        double o[3];
        int u, v;
    };
    // Axes 0, 1 and 2 are x, y and z. The bottom face takes y before x because y cross x is -z,
    // which points out of the cube.
    const Face aFaces[6] = {{{0, 0, 0}, 1, 0}, {{0, 0, side}, 0, 1}, {{0, 0, 0}, 0, 2},
                            {{0, side, 0}, 2, 0}, {{0, 0, 0}, 2, 1}, {{side, 0, 0}, 1, 2}};
    for (const Face& f : aFaces) {
        auto at = [&](int i, int j) {
            double p[3] = {f.o[0], f.o[1], f.o[2]};
            p[f.u] += step(i);
            p[f.v] += step(j);
            // Neighbouring cells and faces ask for the same positions again, and the merging
            // closes the surface: cells = 2 gives 26 nodes, not 6 * 9 = 54.
            return zBuilder.node(p[0], p[1], p[2]);
        };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const int a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                if (kind == Cells::Quadrilaterals || (kind == Cells::Mixed && (i + j) % 2 == 0)) {
                    zBuilder.quadrilateral(a, b, c, d);
                } else {
                    zBuilder.triangle(a, b, c);
                    zBuilder.triangle(a, c, d);
                }
            }
    }
    return zBuilder.shell();
}

ReferenceShell ReferenceShell::twistedStrip(int segments, int halfTwists)
{
    ReferenceShell zShell;
    // Nodes 2k + 1 and 2k + 2 across the strip at angle 2 pi k / segments;
    // the direction across turns by half the angle.
    for (int k = 0; k < segments; ++k) {
        const double a = 2.0 * M_PI * k / segments;
        const double w = halfTwists * a / 2;
        // The centre line is a circle of radius 2 and the strip is 0.5 wide, 0.25 to each side
        // along this direction.
        const double ax[3] = {std::cos(w) * std::cos(a), std::cos(w) * std::sin(a), std::sin(w)};
        for (int s = -1; s <= 1; s += 2) {
            zShell.nodeIds.push_back(static_cast<int>(zShell.nodeIds.size()) + 1);
            zShell.xyz.insert(zShell.xyz.end(), {2.0 * std::cos(a) + 0.25 * s * ax[0],
                                                  2.0 * std::sin(a) + 0.25 * s * ax[1], 0.25 * s * ax[2]});
        }
    }
    for (int k = 0; k < segments; ++k) {
        const int lo = 2 * k + 1, hi = 2 * k + 2;
        // After an odd number of half turns the direction across is
        // reversed: the sides swap at the seam.
        const bool bSeam = k + 1 == segments && halfTwists % 2 != 0;
        // With 8 segments the last one joins nodes 15 and 16 to 1 and 2 after an even number of
        // half turns, and to 2 and 1 after an odd number. In the odd case the first and last cells
        // run the edge 1-2 in the same direction, so the strip has no consistent orientation.
        const int nextLo = bSeam ? 2 : (2 * k + 2) % (2 * segments) + 1;
        const int nextHi = bSeam ? 1 : (2 * k + 3) % (2 * segments) + 1;
        zShell.quadrilaterals.insert(zShell.quadrilaterals.end(), {lo, nextLo, nextHi, hi});
    }
    return zShell;
}

ReferenceShell ReferenceShell::plateWithShortFin(Cells plateCells, Cells finCells, int from, int to)
{
    ReferenceShell zShell = plate(4, 2, plateCells);
    int iNextId = zShell.numNodes() + 1;
    int iPreviousTop = 0;
    // Needs 0 <= from and to <= 4, the ends of the plate's middle row. The fin has to - from
    // cells; with from == to a single node is added and no element uses it.
    for (int i = from; i <= to; ++i) {
        const int iTop = iNextId++;
        zShell.nodeIds.push_back(iTop);
        zShell.xyz.insert(zShell.xyz.end(), {static_cast<double>(i), 1.0, 1.0});
        if (i > from) {
            // The row y = 1 holds ids 6 to 10, so i = 2 stands on nodes 7 and 8.
            const int iFoot = 5 + i;  // node (i - 1, 1)
            if (finCells == Cells::Quadrilaterals)
                zShell.quadrilaterals.insert(zShell.quadrilaterals.end(), {iFoot, iFoot + 1, iTop, iPreviousTop});
            else
                zShell.triangles.insert(zShell.triangles.end(),
                                        {iFoot, iFoot + 1, iTop, iFoot, iTop, iPreviousTop});
        }
        iPreviousTop = iTop;
    }
    return zShell;
}

std::vector<std::string> ReferenceShell::names()
{
    // Each name here has its branch in named, and the two must be kept in step. A name without a
    // branch would give an empty shell.
    return {"Plate4x2Quads",      "Plate4x2Triangles", "Plate4x2Mixed",      "PlateWithSquareHole",
            "RightAngleFold",     "CoincidentOppositeTriangles", "ThreeSheetsOnChain", "TJunction",
            "FourSheetsOnLine",   "CrossingFins",      "CornerTouchingSheets", "ShallowFinJunction"};
}

ReferenceShell ReferenceShell::named(const std::string& name)
{
    if (name == "Plate4x2Quads")
        return plate(4, 2, Cells::Quadrilaterals);
    if (name == "Plate4x2Triangles")
        return plate(4, 2, Cells::Triangles);
    // The ids run 10, 20, up to 150, so they differ from the list positions.
    if (name == "Plate4x2Mixed")
        return plate(4, 2, Cells::Mixed, 10, 10);
    if (name == "PlateWithSquareHole")
        return plateWithSquareHole();
    if (name == "RightAngleFold")
        return rightAngleFold();
    if (name == "CoincidentOppositeTriangles")
        return coincidentOppositeTriangles();
    if (name == "ThreeSheetsOnChain")
        return threeSheetsOnChain();
    if (name == "TJunction")
        return tJunction();
    if (name == "FourSheetsOnLine")
        return fourSheetsOnLine();
    if (name == "CrossingFins")
        return crossingFins();
    if (name == "CornerTouchingSheets")
        return cornerTouchingSheets();
    if (name == "ShallowFinJunction")
        return shallowFinJunction();
    // The C functions take a shell without nodes as the sign of an unknown name.
    return ReferenceShell();
}

int edgeUseFaults(const ReferenceShell& shell)
{
    // The data pointer of an empty list may be null; its count of 0 keeps it from being read.
    return qorhostCEdgeUseFaults(shell.numTriangles(), shell.triangles.data(), shell.numQuadrilaterals(),
                                 shell.quadrilaterals.data());
}

double enclosedVolume(const ReferenceShell& shell)
{
    return qorhostCEnclosedVolume(shell.numNodes(), shell.nodeIds.data(), shell.xyz.data(), shell.numTriangles(),
                                  shell.triangles.data(), shell.numQuadrilaterals(), shell.quadrilaterals.data());
}

double surfaceArea(const ReferenceShell& shell)
{
    return qorhostCSurfaceArea(shell.numNodes(), shell.nodeIds.data(), shell.xyz.data(), shell.numTriangles(),
                               shell.triangles.data(), shell.numQuadrilaterals(), shell.quadrilaterals.data());
}

int nodesAt(const ReferenceShell& result, const ReferenceShell& shell, double eps)
{
    return qorhostCNodesAt(result.numNodes(), result.xyz.data(), shell.numNodes(), shell.xyz.data(), eps);
}

}  // namespace qorhost

namespace {

// Sums f(p, q, r) over the triangles of the elements, a quadrilateral as the
// mean of its two splits; NaN when an element names an unknown id.
template <class F>
double sumOverTriangles(int nodeCount, const int* nodeIds, const double* xyz, int triangleCount,
                        const int* triangles, int quadrilateralCount, const int* quadrilaterals, F f)
{
    // Elements name ids, which need not follow list order, so positions are looked up by id. If an
    // id occurs twice, its last position counts.
    std::unordered_map<int, const double*> zPositions;
    for (int k = 0; k < nodeCount; ++k)
        zPositions[nodeIds[k]] = xyz + 3 * k;
    auto at = [&](int id) -> const double* {
        const auto it = zPositions.find(id);
        return it == zPositions.end() ? nullptr : it->second;
    };
    double dSum = 0.0;
    for (int t = 0; t < triangleCount; ++t) {
        const double* p = at(triangles[3 * t]);
        const double* q = at(triangles[3 * t + 1]);
        const double* r = at(triangles[3 * t + 2]);
        if (!p || !q || !r)
            return std::numeric_limits<double>::quiet_NaN();
        dSum += f(p, q, r);
    }
    for (int e = 0; e < quadrilateralCount; ++e) {
        const double* c[4];
        for (int k = 0; k < 4; ++k) {
            c[k] = at(quadrilaterals[4 * e + k]);
            if (!c[k])
                return std::numeric_limits<double>::quiet_NaN();
        }
        // The first two terms split along c0-c2, the last two along c1-c3. Halving their sum makes
        // the result of a warped quadrilateral independent of the choice of diagonal; a unit
        // square has area 0.5 * (4 * 0.5) = 1.
        dSum += 0.5 * (f(c[0], c[1], c[2]) + f(c[0], c[2], c[3]) + f(c[1], c[2], c[3]) + f(c[1], c[3], c[0]));
    }
    return dSum;
}

void shellCross(const double* u, const double* v, double* w)
{
    // The result must not share storage with u or v: w[0] is written before u[0] and v[0] are
    // read.
    w[0] = u[1] * v[2] - u[2] * v[1];
    w[1] = u[2] * v[0] - u[0] * v[2];
    w[2] = u[0] * v[1] - u[1] * v[0];
}

}  // namespace

extern "C" {

int qorhostCShellSize(const char* name, int* nodeCount, int* triangleCount, int* quadrilateralCount)
{
    if (!name)
        return -1;
    const qorhost::ReferenceShell zShell = qorhost::ReferenceShell::named(name);
    if (zShell.nodeIds.empty())
        return -1;
    // These counts size the arrays for qorhostCShell: one int per node id, three doubles per node,
    // three ints per triangle and four per quadrilateral.
    if (nodeCount)
        *nodeCount = zShell.numNodes();
    if (triangleCount)
        *triangleCount = zShell.numTriangles();
    if (quadrilateralCount)
        *quadrilateralCount = zShell.numQuadrilaterals();
    return 0;
}

int qorhostCShell(const char* name, int* nodeIds, double* xyz, int* triangles, int* quadrilaterals)
{
    // No capacity is passed, so each array given must already hold the whole shell; a null array
    // is skipped.
    if (!name)
        return -1;
    const qorhost::ReferenceShell zShell = qorhost::ReferenceShell::named(name);
    if (zShell.nodeIds.empty())
        return -1;
    if (nodeIds)
        std::memcpy(nodeIds, zShell.nodeIds.data(), zShell.nodeIds.size() * sizeof(int));
    if (xyz)
        std::memcpy(xyz, zShell.xyz.data(), zShell.xyz.size() * sizeof(double));
    // An empty list may have a null data pointer, which memcpy must not be given even for 0 bytes.
    // The node lists need no such test, as the shell has nodes by this point.
    if (triangles && !zShell.triangles.empty())
        std::memcpy(triangles, zShell.triangles.data(), zShell.triangles.size() * sizeof(int));
    if (quadrilaterals && !zShell.quadrilaterals.empty())
        std::memcpy(quadrilaterals, zShell.quadrilaterals.data(), zShell.quadrilaterals.size() * sizeof(int));
    return zShell.numNodes();
}

int qorhostCEdgeUseFaults(int triangleCount, const int* triangles, int quadrilateralCount, const int* quadrilaterals)
{
    // Per edge (lower id, higher id): number of uses and the sum of their
    // directions (+1 from lower to higher).
    std::map<std::pair<int, int>, std::pair<int, int>> zUses;
    int iFaults = 0;
    auto use = [&](int a, int b) {
        if (a == b) {
            // An edge from a node to itself has no direction, so it counts as a fault at once and
            // stays out of the table.
            ++iFaults;
            return;
        }
        // A new entry starts at (0, 0). Two neighbours of the same orientation run their edge in
        // opposite directions and bring it to (2, 0).
        auto& zUse = zUses[{std::min(a, b), std::max(a, b)}];
        ++zUse.first;
        zUse.second += a < b ? 1 : -1;
    };
    for (int t = 0; t < triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            use(triangles[3 * t + k], triangles[3 * t + (k + 1) % 3]);
    for (int e = 0; e < quadrilateralCount; ++e)
        for (int k = 0; k < 4; ++k)
            use(quadrilaterals[4 * e + k], quadrilaterals[4 * e + (k + 1) % 4]);
    // An open border has one use per edge, so the shell Plate4x2Quads gives 12 faults for its 12
    // border edges. Two uses in the same direction sum to 2 or -2 and count as well.
    for (const auto& zEntry : zUses)
        if (zEntry.second.first != 2 || zEntry.second.second != 0)
            ++iFaults;
    return iFaults;
}

double qorhostCEnclosedVolume(int nodeCount, const int* nodeIds, const double* xyz, int triangleCount,
                              const int* triangles, int quadrilateralCount, const int* quadrilaterals)
{
    return sumOverTriangles(nodeCount, nodeIds, xyz, triangleCount, triangles, quadrilateralCount, quadrilaterals,
                            [](const double* p, const double* q, const double* r) {
                                // Signed volume of the tetrahedron from the origin to the
                                // triangle: (1, 0, 0), (0, 1, 0), (0, 0, 1) gives 1/6. The sum is
                                // the enclosed volume only for a closed shell, positive when the
                                // normals point out; for an open one it depends on where the
                                // origin lies.
                                double w[3];
                                shellCross(q, r, w);
                                return (p[0] * w[0] + p[1] * w[1] + p[2] * w[2]) / 6.0;
                            });
}

double qorhostCSurfaceArea(int nodeCount, const int* nodeIds, const double* xyz, int triangleCount,
                           const int* triangles, int quadrilateralCount, const int* quadrilaterals)
{
    return sumOverTriangles(nodeCount, nodeIds, xyz, triangleCount, triangles, quadrilateralCount, quadrilaterals,
                            [](const double* p, const double* q, const double* r) {
                                // Half the length of the cross product of two sides: sides of 3
                                // and 4 at a right angle give 6. Orientation does not matter here.
                                const double u[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                                const double v[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                                double w[3];
                                shellCross(u, v, w);
                                return 0.5 * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
                            });
}

int qorhostCNodesAt(int nodeCount, const double* xyz, int pointCount, const double* points, double eps)
{
    int iCount = 0;
    for (int k = 0; k < nodeCount; ++k)
        for (int j = 0; j < pointCount; ++j)
            if (std::fabs(xyz[3 * k] - points[3 * j]) <= eps && std::fabs(xyz[3 * k + 1] - points[3 * j + 1]) <= eps &&
                std::fabs(xyz[3 * k + 2] - points[3 * j + 2]) <= eps) {
                ++iCount;
                break;
            }
    return iCount;
}

}  // extern "C"
