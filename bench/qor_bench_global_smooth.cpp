// Global smoothing of one face of the reference box (the 2 x 3 face at
// z = 0, the box made with that face only) filled with a structured grid of
// about 100 k quadrilaterals: the driver meshes the face's edges, the grid's
// interior nodes are jittered in (u, v) by a fixed pattern, and the global
// smoother runs its calling sequence over the face (3 + 2 iterations, every
// interior node moving).  Reported: the time of the smoothing passes, nodes
// per second per iteration, and the smallest corner angle and scaled
// Jacobian of the grid before and after.  Reported, never asserted.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "FaceLoopSides.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorGlobalSmoother.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"

namespace {

using Clock = std::chrono::steady_clock;
using P3 = std::array<double, 3>;

P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 cross(const P3& a, const P3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const P3& a) { return std::sqrt(dot(a, a)); }

P3 xyzOf(INode* n)
{
    P3 p{};
    n->queryCoordinates(p.data());
    return p;
}

std::array<double, 2> uvOf(INode* n, IMeshFace* face)
{
    double uv[2] = {0.0, 0.0};
    get2dLocation(n, face, uv);
    return {uv[0], uv[1]};
}

// Holds node pointers, not positions, so coordinates are read from the nodes each time they are
// needed. With nx by ny cells there are (nx + 1) * (ny + 1) entries; i runs fastest, so for nx =
// 258 node (3, 2) sits at 2 * 259 + 3 = 521. The index is not range-checked.
struct Grid {
    int nx = 0, ny = 0;
    std::vector<INode*> nodes;  // (i, j) at j * (nx + 1) + i
    INode*& at(int i, int j) { return nodes[static_cast<std::size_t>(j * (nx + 1) + i)]; }
};

// The face's four sides in loop order, each a node chain; opposite sides
// alike.
bool loopSides(IMeshFace* face, std::vector<std::vector<INode*>>& sides)
{
    // Equal counts on opposite sides are what lets the face take a structured grid: each row then
    // has the same number of cells, and so does each column.
    sides = qorhost::faceLoopSides(face);
    return sides.size() == 4 && sides[0].size() == sides[2].size() && sides[1].size() == sides[3].size();
}

// Transfinite grid inside the sides, interior (u, v) jittered by up to 0.35
// of a cell, positions evaluated on the face.
bool fillJitteredGrid(IMeshFace* face, Grid& grid)
{
    std::vector<std::vector<INode*>> sides;
    if (!loopSides(face, sides))
        return false;
    // A side's chain includes both of its end nodes, so a chain of 259 nodes gives 258 cells.
    grid.nx = static_cast<int>(sides[0].size()) - 1;
    grid.ny = static_cast<int>(sides[1].size()) - 1;
    const int nx = grid.nx, ny = grid.ny;
    grid.nodes.assign(static_cast<std::size_t>((nx + 1) * (ny + 1)), nullptr);
    // The sides follow one another around the loop, so sides 2 and 3 run against increasing i and
    // j and are read backwards. Each corner belongs to two sides and is written twice; (0, ny),
    // for example, comes from sides[2][nx] and then from sides[3][0].
    for (int i = 0; i <= nx; ++i) {
        grid.at(i, 0) = sides[0][static_cast<std::size_t>(i)];
        grid.at(i, ny) = sides[2][static_cast<std::size_t>(nx - i)];
    }
    for (int j = 0; j <= ny; ++j) {
        grid.at(nx, j) = sides[1][static_cast<std::size_t>(j)];
        grid.at(0, j) = sides[3][static_cast<std::size_t>(ny - j)];
    }
    // The border (u, v) values are fetched once here because the interpolation below reads them
    // again for every interior node.
    std::vector<std::array<double, 2>> bottom, top, left, right;
    for (int i = 0; i <= nx; ++i) {
        bottom.push_back(uvOf(grid.at(i, 0), face));
        top.push_back(uvOf(grid.at(i, ny), face));
    }
    for (int j = 0; j <= ny; ++j) {
        left.push_back(uvOf(grid.at(0, j), face));
        right.push_back(uvOf(grid.at(nx, j), face));
    }
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    for (int j = 1; j < ny; ++j)
        for (int i = 1; i < nx; ++i) {
            const double s = static_cast<double>(i) / nx, t = static_cast<double>(j) / ny;
            double uv[2];
            // Blends the bottom and top borders by t and the left and right borders by s, then
            // subtracts the bilinear blend of the four corners, which the two border blends count
            // twice. At s = t = 0.5 the four border points weigh 0.5 each, summing to 2, and the
            // corners take off 0.25 each, leaving a total weight of 1.
            for (int c = 0; c < 2; ++c)
                uv[c] = (1 - t) * bottom[static_cast<std::size_t>(i)][c] + t * top[static_cast<std::size_t>(i)][c] +
                        (1 - s) * left[static_cast<std::size_t>(j)][c] + s * right[static_cast<std::size_t>(j)][c] -
                        ((1 - s) * (1 - t) * bottom[0][c] + s * (1 - t) * bottom[static_cast<std::size_t>(nx)][c] +
                         s * t * top[static_cast<std::size_t>(nx)][c] + (1 - s) * t * top[0][c]);
            // Mean cell size in parameter space, signed. It takes u to vary along the bottom side
            // and v along the left one.
            const double du = (bottom[static_cast<std::size_t>(nx)][0] - bottom[0][0]) / nx;
            const double dv = (left[static_cast<std::size_t>(ny)][1] - left[0][1]) / ny;
            // The remainder lies in 0..4, so the factor after subtracting 2 and halving is -1,
            // -0.5, 0, 0.5 or 1. At (1, 1), 10 % 5 = 0 shifts u by -0.35 du, and 8 % 5 = 3 shifts
            // v by +0.175 dv. Being a pure function of i and j, the pattern is the same on every
            // run.
            uv[0] += 0.35 * du * (((7 * i + 3 * j) % 5) - 2) / 2.0;
            uv[1] += 0.35 * dv * (((3 * i + 5 * j) % 5) - 2) / 2.0;
            double xyz[3];
            if (CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], xyz) != 0)
                return false;
            INode* node = face->createNode(xyz[0], xyz[1], xyz[2]);
            node->setParametricLocation(geometry, uv[0], uv[1]);
            grid.at(i, j) = node;
        }
    // Runs after all nodes are in place, since a cell also needs the nodes of the next row.
    // Corners go round the cell in the same order that quality() walks them.
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            INode* quad[4] = {grid.at(i, j), grid.at(i + 1, j), grid.at(i + 1, j + 1), grid.at(i, j + 1)};
            if (face->addQuad(quad, true) == nullptr)
                return false;
        }
    return true;
}

// Smallest corner angle (degrees) and scaled Jacobian of the grid's cells.
void quality(Grid& grid, const P3& normal, double& minAngle, double& minJacobian)
{
    minAngle = 180.0;
    minJacobian = 1.0;
    for (int j = 0; j < grid.ny; ++j)
        for (int i = 0; i < grid.nx; ++i) {
            const P3 p[4] = {xyzOf(grid.at(i, j)), xyzOf(grid.at(i + 1, j)), xyzOf(grid.at(i + 1, j + 1)),
                             xyzOf(grid.at(i, j + 1))};
            for (int c = 0; c < 4; ++c) {
                const P3 a = sub(p[(c + 1) % 4], p[c]), b = sub(p[(c + 3) % 4], p[c]);
                const double la = norm(a), lb = norm(b);
                // Rounding can push the cosine slightly past 1 in magnitude, where acos returns
                // NaN, hence the clamp.
                minAngle = std::min(minAngle, std::acos(std::clamp(dot(a, b) / (la * lb), -1.0, 1.0)) * 180.0 / M_PI);
                minJacobian = std::min(minJacobian, dot(cross(a, b), normal) / (la * lb));
            }
        }
}

}  // namespace

int main()
{
    // 258 x 387 cells on the 2 x 3 face: 99 846 quadrilaterals.
    const double size = 2.0 / 258.0;
    const qorhost::ReferenceGeometry model =
        qorhost::ReferenceGeometry::boxVolumeWithFaces({true, false, false, false, false, false});
    qorhost::ReferenceHost host;
    qorhost::ReferenceMeshAttributes attributes;
    model.install(host);
    attributes.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.defaultFaceSize = size;
    options.install(host);
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    TYX::CaeQor::MeshDriverQOR* driver = CreateMeshDriver(&services);
    if (driver == nullptr) {
        std::printf("no driver\n");
        return 1;
    }
    int faceId = model.faces()[0].id;
    IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(faceId, 0, 0);
    // Loads the face only if it has no triangle map yet, and gives up only if the map is still
    // absent after load().
    if (face == nullptr || (face->getLoadedTriangleMap() == nullptr && (face->load(), face->getLoadedTriangleMap() == nullptr))) {
        std::printf("face not loaded\n");
        DestroyMeshDriver();
        return 1;
    }
    // Has to precede the grid fill, which takes its border nodes and cell counts from the meshed
    // edges.
    if (driver->meshFaceEdges(1, &faceId) != 0) {
        std::printf("edge meshing failed\n");
        DestroyMeshDriver();
        return 1;
    }
    Grid grid;
    if (!fillJitteredGrid(face, grid)) {
        std::printf("grid fill failed\n");
        DestroyMeshDriver();
        return 1;
    }
    // One normal serves all cells because the face is planar. It is built from border nodes, which
    // carry no jitter, and its sign follows the grid's own i and j directions, so correctly
    // oriented cells get positive Jacobians whichever way the loop runs.
    const P3 normal = [&] {
        const P3 n = cross(sub(xyzOf(grid.at(1, 0)), xyzOf(grid.at(0, 0))), sub(xyzOf(grid.at(0, 1)), xyzOf(grid.at(0, 0))));
        const double l = norm(n);
        return P3{n[0] / l, n[1] / l, n[2] / l};
    }();
    double angle0 = 0.0, jacobian0 = 0.0;
    quality(grid, normal, angle0, jacobian0);
    std::printf("face %d: %d x %d quadrilaterals, %zu nodes\n", faceId, grid.nx, grid.ny, grid.nodes.size());

    // The calling sequence over the one face.
    const int firstIterations = 3, secondIterations = 2;
    qorGlobalSmoothFaceSettings settings;
    settings.ringCount = -1;
    const double powers[2] = {0.0, 1.0};
    const Clock::time_point t0 = Clock::now();
    qorGlobalSmoother smoother;
    smoother.setTargetSize(0.0);
    smoother.setLocalMode(false);
    smoother.setElementOrder(qorOptionCache::getElementOrder());
    // 0 means the smoothed positions were written back, 2 that the validity check refused them,
    // and 1 that the build, a pass or the write-back failed.
    int result = 1;
    double passSeconds = 0.0;
    if (smoother.build(1, &face)) {
        smoother.computeLaplacianWeights(powers);
        smoother.setConvergenceTolerance(0.0016);
        smoother.setFaceSettings(face->queryId(), settings);
        // This inner clock covers both batches of passes and the reset between them, while t0 also
        // takes in setup, build, the validity check and write-back.
        const Clock::time_point p0 = Clock::now();
        bool ok = smoother.runSmoothingPasses(firstIterations);
        if (ok) {
            smoother.resetAllConvergence();
            smoother.setFaceSettings(face->queryId(), settings);
            ok = smoother.runSmoothingPasses(secondIterations);
        }
        passSeconds = std::chrono::duration<double>(Clock::now() - p0).count();
        if (ok)
            result = smoother.areFreeFacesValid() ? (smoother.writeBack() ? 0 : 1) : 2;
    }
    const double total = std::chrono::duration<double>(Clock::now() - t0).count();
    double angle1 = 0.0, jacobian1 = 0.0;
    quality(grid, normal, angle1, jacobian1);
    const double nodes = static_cast<double>(smoother.globalMesh().nodeIds.size());
    // Node updates per second over all five iterations: 100000 nodes in 0.5 s would give 1000000.
    // The time stays 0 when the build fails, and the rate is then reported as 0 instead of
    // dividing by zero.
    const double perSecond = passSeconds > 0.0 ? nodes * (firstIterations + secondIterations) / passSeconds : 0.0;
    std::printf("run result %d; build, passes and write-back %.3f s, passes %.3f s\n", result, total, passSeconds);
    DestroyMeshDriver();
    std::printf("global smoothing %.0f nodes/s per iteration; min angle %.2f -> %.2f; min scaled Jacobian %.4f -> "
                "%.4f\n",
                perSecond, angle0, angle1, jacobian0, jacobian1);
    // The exit code depends on the run result alone, with 1 and 2 both becoming 1; poor quality
    // figures do not change it.
    return result == 0 ? 0 : 1;
}
