// Face meshing through qorMeshFaces against Gmsh's Delaunay.
//
// The four planar reference faces (plate with a square hole, plate with a
// circular hole, L-plate, quarter annulus) are meshed with triangles through
// the flat interface (element shape 3, 2-D mesher option 5, option flag
// 0x2) at three element sizes: the base size, a quarter and a sixteenth of
// it.  Ours is the wall time of the whole qorMeshFaces call (edge meshing,
// sample stage, final stage, post-processing).  Gmsh meshes the same faces
// with its Delaunay (Mesh.Algorithm 5), each curve given our edge mesh's
// node count (an arc of more than a quarter turn is split into equal
// pieces that share the count), every point sized at the element size; its
// time is its own 2-D wall time (generate(2) after the curves are meshed),
// on one thread.  One line per face and size:
//   <face> size <h> | ours <T> tris <s> s <r> tri/s min <a> deg | gmsh ... | ratio <ours/gmsh in tri/s>
// and beside it the same face and size with the 2-D mesher option 0 (the
// sampler and the free mesher's triangle-quad generator, option flags 0)
// and with the option 1 (triangle rows paved along the loops, the rest
// decomposed, option flags 0), each with its element count over the count
// the area takes at that size, area / (sqrt(3)/4 h^2), option 1 also with
// its rate over Gmsh's:
//   <face> size <h> option 0 | ours <T> tris <s> s <r> tri/s min <a> deg | count/target <c>
//   <face> size <h> option 1 | ours ... | count/target <c> | ratio <ours/gmsh in tri/s>
// Then the same faces and sizes with second-order elements (every face and
// edge answering order 2), one line each:
//   <face> size <h> order 2 | ours <T> tris <s> s ... | mid-nodes <m> s (<p>% of the run)
// where the mid-node time is the order-2 run's wall time less the linear
// run's.  Last, quad-dominant meshes (element shape 4, quad-only option 0)
// of the same faces and sizes with the 2-D mesher options 1 and 6, beside
// Gmsh's recombined meshes (Mesh.RecombineAll on, Mesh.Algorithm 8, the
// curves given our option-1 edge mesh's node counts; Gmsh runs in a child
// process, and where algorithm 8 crashes, as Gmsh 4.8.4's does on these
// faces, algorithm 6 recombined is used), one line each:
//   <face> size <h> quad | ours option 1 <n> elems <q>% quads min quad <a> deg <r> elem/s count/target <c>
//     | ours option 6 ... | gmsh ... | ratio <ours option 1 / gmsh in elem/s>
// where the target count is area / h^2 (the face's own size map sets the
// element size inside the face in this mode).  Last, the plate with a
// square hole in the host's default settings (2-D mesher option 0,
// triangles, size 1) scaled with its size by 1e-6, 1 and 1e6: the wall time
// of qorInit and qorMeshFaces (face loading and meshing), the best of three
// runs, and the largest over the smallest:
//   PlateWithSquareHole unit scale | 1e-06 <T> s <n> tris | 1 ... | 1e+06 ... | largest/smallest <r>
// Then the adaptive remesh of that plate (2-D mesher option 5, triangles)
// meshed at sizes 1, 0.5 and 0.25, every node given the reduction factor
// 0.5 with the minimum element size a quarter of the size: the triangles
// after the remesh, the wall time of qorAdaptiveRemesh, triangles per
// second and the smallest angle:
//   PlateWithSquareHole size <h> adaptive | <n> tris <T> s <r> tri/s min <a> deg
// Before the quad-dominant lines: the quarter annulus map meshed through
// qorMapMeshFaces (element shape 4, 2-D mesher option 3) at the three
// sizes, beside Gmsh's transfinite mesh of the same face (the curves given
// our edge mesh's node counts, recombined into quadrangles), one line each:
//   QuarterAnnulus size <h> mapped | ours <n> elems <q>% quads min quad <a> deg <r> elem/s count/target <c>
//     | gmsh transfinite ... | ratio <ours / gmsh in elem/s>
// where ours is the wall time of the whole qorMapMeshFaces call and Gmsh's
// its generate(2).
// Nothing is asserted; a failed run prints its code and goes on.
#include <gmsh.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>
#include <vector>

#include "ReferenceAnalysis.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"

namespace {

using Clock = std::chrono::steady_clock;
using qorhost::ReferenceGeometry;

constexpr double kPi = 3.14159265358979323846;

struct Model {
    const char* name;
    ReferenceGeometry (*make)();
    double size;
    double area;
};

struct Figures {
    bool ok = false;
    long triangles = 0;
    double seconds = 0.0;
    double smallestAngle = 180.0;
};

// A quad-dominant mesh: elements, quadrilaterals, the smallest corner angle
// of the quadrilaterals and the wall time.
struct QuadFigures {
    bool ok = false;
    long elements = 0;
    long quads = 0;
    double seconds = 0.0;
    double smallestQuadAngle = 180.0;
};

double angleAt(const double* a, const double* b, const double* c)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPi;
}

double smallestAngle(const double* a, const double* b, const double* c)
{
    return std::min({angleAt(a, b, c), angleAt(b, c, a), angleAt(c, a, b)});
}

double smallestQuadAngle(const double* const p[4])
{
    double smallest = 180.0;
    for (int k = 0; k < 4; ++k)
        smallest = std::min(smallest, angleAt(p[k], p[(k + 1) % 4], p[(k + 3) % 4]));
    return smallest;
}

// Our run; the edge node counts of the face's edges are kept for Gmsh.
Figures runOurs(const ReferenceGeometry& model, double size, std::map<int, int>& edgeNodeCounts, int order = 1,
                int mesherOption = 5, int optionFlags = 0x2)
{
    Figures f;
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = mesherOption;
    options.optionFlags = optionFlags;
    options.defaultFaceSize = size;
    options.faceElementOrder = order;
    options.install(host);
    host.meshEdge.on_queryElementOrder = [order](int) { return order; };
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch, &t.meshVolume,
            &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions, &t.hybridMesher,
            &t.blOptions, nullptr, nullptr, nullptr);
    int faceId = model.faces().front().id;
    const Clock::time_point start = Clock::now();
    const int code = qorMeshFaces(1, &faceId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (code != 0) {
        std::printf(" | ours failed with %d", code);
        qorEnd();
        return f;
    }
    const int numNodes = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(numNodes) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    std::unordered_map<int, const double*> point;
    for (int i = 0; i < got; ++i)
        point[std::abs(ids[static_cast<size_t>(i)])] = &xyz[3 * static_cast<size_t>(i)];
    const int numElements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(numElements) + 1), counts(elementIds.size()),
        nodes(8 * elementIds.size());
    qorQueryFaceElements(faceId, elementIds.data(), counts.data(), nodes.data());
    for (int e = 0; e < numElements; ++e) {
        // Corners: all three nodes, or every other one of a six-node list.
        const int n = counts[static_cast<size_t>(e)];
        if (n != 3 && n != 6)
            continue;
        const int step = n / 3;
        const int* c = &nodes[8 * static_cast<size_t>(e)];
        const auto a = point.find(std::abs(c[0])), b = point.find(std::abs(c[step])),
                   d = point.find(std::abs(c[2 * step]));
        if (a != point.end() && b != point.end() && d != point.end())
            f.smallestAngle = std::min(f.smallestAngle, smallestAngle(a->second, b->second, d->second));
        ++f.triangles;
    }
    for (const ReferenceGeometry::Edge& edge : model.edges())
        edgeNodeCounts[edge.id] = qorQueryNumEdgeNodes(edge.id);
    qorEnd();
    f.ok = f.triangles > 0;
    return f;
}

// The model's face in Gmsh's built-in kernel, each curve given the node
// count of our edge mesh; the surface tag.
int addGmshFace(const ReferenceGeometry& model, double size, const std::map<int, int>& edgeNodeCounts)
{
    gmsh::model::add("face");
    namespace geo = gmsh::model::geo;
    std::map<int, int> pointOf;  // vertex id -> gmsh point
    for (const ReferenceGeometry::Vertex& v : model.vertices())
        pointOf[v.id] = geo::addPoint(v.p[0], v.p[1], v.p[2], size);
    // Each edge as a chain of gmsh curves from its start to its end.
    std::map<int, std::vector<int>> curvesOf;
    for (const ReferenceGeometry::Edge& e : model.edges()) {
        const auto counted = edgeNodeCounts.find(e.id);
        const int segments = std::max(1, (counted != edgeNodeCounts.end() ? counted->second : 2) - 1);
        std::vector<int>& curves = curvesOf[e.id];
        if (!e.arc) {
            curves.push_back(geo::addLine(pointOf[e.v[0]], pointOf[e.v[1]]));
            geo::mesh::setTransfiniteCurve(curves.back(), segments + 1);
            continue;
        }
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(e.sweep) / (0.5 * kPi) - 1e-9)));
        const int centre = geo::addPoint(e.centre[0], e.centre[1], e.centre[2], size);
        const ReferenceGeometry::Vertex* start = model.vertex(e.v[0]);
        const double rx = start->p[0] - e.centre[0], ry = start->p[1] - e.centre[1];
        const double a0 = std::atan2(ry, rx), radius = std::hypot(rx, ry);
        int previous = pointOf[e.v[0]];
        for (int k = 1; k <= pieces; ++k) {
            int next = pointOf[e.v[1]];
            if (k < pieces) {
                const double a = a0 + e.sweep * k / pieces;
                next = geo::addPoint(e.centre[0] + radius * std::cos(a), e.centre[1] + radius * std::sin(a),
                                     e.centre[2], size);
            }
            curves.push_back(geo::addCircleArc(previous, centre, next));
            const int share = segments / pieces + (k - 1 < segments % pieces ? 1 : 0);
            geo::mesh::setTransfiniteCurve(curves.back(), std::max(1, share) + 1);
            previous = next;
        }
    }
    std::vector<int> wires;
    for (const ReferenceGeometry::Loop& loop : model.faces().front().loops) {
        std::vector<int> signedCurves;
        for (size_t i = 0; i < loop.edges.size(); ++i) {
            const std::vector<int>& curves = curvesOf[loop.edges[i]];
            if (loop.senses[i] > 0)
                for (int c : curves)
                    signedCurves.push_back(c);
            else
                for (auto c = curves.rbegin(); c != curves.rend(); ++c)
                    signedCurves.push_back(-*c);
        }
        wires.push_back(geo::addCurveLoop(signedCurves));
    }
    const int surface = geo::addPlaneSurface(wires);
    geo::synchronize();
    return surface;
}

Figures runGmsh(const ReferenceGeometry& model, double size, const std::map<int, int>& edgeNodeCounts)
{
    Figures f;
    const int surface = addGmshFace(model, size, edgeNodeCounts);
    gmsh::model::mesh::generate(1);
    const Clock::time_point start = Clock::now();
    gmsh::model::mesh::generate(2);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<std::size_t> tags;
    std::vector<double> coords, parametric;
    gmsh::model::mesh::getNodes(tags, coords, parametric, -1, -1, false, false);
    std::unordered_map<std::size_t, const double*> point;
    for (size_t i = 0; i < tags.size(); ++i)
        point[tags[i]] = &coords[3 * i];
    std::vector<std::size_t> elementTags, nodeTags;
    gmsh::model::mesh::getElementsByType(2, elementTags, nodeTags, surface);
    for (size_t e = 0; e < elementTags.size(); ++e)
        f.smallestAngle = std::min(f.smallestAngle, smallestAngle(point[nodeTags[3 * e]], point[nodeTags[3 * e + 1]],
                                                                  point[nodeTags[3 * e + 2]]));
    f.triangles = static_cast<long>(elementTags.size());
    gmsh::model::remove();
    f.ok = f.triangles > 0;
    return f;
}

// Our quad-dominant run (element shape 4, quad-only option 0, option flags
// 0); the edge node counts are kept for Gmsh.
QuadFigures runOursQuad(const ReferenceGeometry& model, double size, std::map<int, int>& edgeNodeCounts,
                        int mesherOption)
{
    QuadFigures f;
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = mesherOption;
    options.optionFlags = 0;
    options.defaultFaceSize = size;
    options.install(host);
    host.meshOptions.on_queryQuadOnlyOption = [] { return 0; };
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch, &t.meshVolume,
            &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions, &t.hybridMesher,
            &t.blOptions, nullptr, nullptr, nullptr);
    int faceId = model.faces().front().id;
    const Clock::time_point start = Clock::now();
    const int code = qorMeshFaces(1, &faceId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (code != 0) {
        std::printf(" | ours option %d failed with %d", mesherOption, code);
        qorEnd();
        return f;
    }
    const int numNodes = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(numNodes) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    std::unordered_map<int, const double*> point;
    for (int i = 0; i < got; ++i)
        point[std::abs(ids[static_cast<size_t>(i)])] = &xyz[3 * static_cast<size_t>(i)];
    const int numElements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(numElements) + 1), counts(elementIds.size()),
        nodes(8 * elementIds.size());
    qorQueryFaceElements(faceId, elementIds.data(), counts.data(), nodes.data());
    for (int e = 0; e < numElements; ++e) {
        const int n = counts[static_cast<size_t>(e)];
        ++f.elements;
        if (n != 4)
            continue;
        ++f.quads;
        const int* c = &nodes[8 * static_cast<size_t>(e)];
        const double* p[4];
        bool found = true;
        for (int k = 0; k < 4; ++k) {
            const auto at = point.find(std::abs(c[k]));
            found = found && at != point.end();
            p[k] = found ? at->second : nullptr;
        }
        if (found)
            f.smallestQuadAngle = std::min(f.smallestQuadAngle, smallestQuadAngle(p));
    }
    for (const ReferenceGeometry::Edge& edge : model.edges())
        edgeNodeCounts[edge.id] = qorQueryNumEdgeNodes(edge.id);
    qorEnd();
    f.ok = f.elements > 0;
    return f;
}

// Our mapped run of the face through qorMapMeshFaces; the edge node counts
// are kept for Gmsh.
QuadFigures runOursMapped(const ReferenceGeometry& model, double size, std::map<int, int>& edgeNodeCounts)
{
    QuadFigures f;
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 3;
    options.optionFlags = 0;
    options.defaultFaceSize = size;
    options.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch, &t.meshVolume,
            &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions, &t.hybridMesher,
            &t.blOptions, nullptr, nullptr, nullptr);
    int faceId = model.faces().front().id;
    const Clock::time_point start = Clock::now();
    const int code = qorMapMeshFaces(1, &faceId);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (code != 0) {
        std::printf(" | ours mapped failed with %d", code);
        qorEnd();
        return f;
    }
    const int numNodes = qorQueryNumFaceNodes(faceId);
    std::vector<int> ids(static_cast<size_t>(numNodes) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    std::unordered_map<int, const double*> point;
    for (int i = 0; i < got; ++i)
        point[std::abs(ids[static_cast<size_t>(i)])] = &xyz[3 * static_cast<size_t>(i)];
    const int numElements = qorQueryNumFaceElements(faceId);
    std::vector<int> elementIds(static_cast<size_t>(numElements) + 1), counts(elementIds.size()),
        nodes(8 * elementIds.size());
    qorQueryFaceElements(faceId, elementIds.data(), counts.data(), nodes.data());
    for (int e = 0; e < numElements; ++e) {
        ++f.elements;
        if (counts[static_cast<size_t>(e)] != 4)
            continue;
        ++f.quads;
        const int* c = &nodes[8 * static_cast<size_t>(e)];
        const double* p[4];
        bool found = true;
        for (int k = 0; k < 4; ++k) {
            const auto at = point.find(std::abs(c[k]));
            found = found && at != point.end();
            p[k] = found ? at->second : nullptr;
        }
        if (found)
            f.smallestQuadAngle = std::min(f.smallestQuadAngle, smallestQuadAngle(p));
    }
    for (const ReferenceGeometry::Edge& edge : model.edges())
        edgeNodeCounts[edge.id] = qorQueryNumEdgeNodes(edge.id);
    qorEnd();
    f.ok = f.elements > 0;
    return f;
}

// Gmsh's transfinite mesh of a four-sided face, recombined into
// quadrangles, timed over generate(2).
QuadFigures runGmshTransfinite(const ReferenceGeometry& model, double size, const std::map<int, int>& edgeNodeCounts)
{
    QuadFigures f;
    const int surface = addGmshFace(model, size, edgeNodeCounts);
    gmsh::model::geo::mesh::setTransfiniteSurface(surface);
    gmsh::model::geo::mesh::setRecombine(2, surface);
    gmsh::model::geo::synchronize();
    gmsh::model::mesh::generate(1);
    const Clock::time_point start = Clock::now();
    gmsh::model::mesh::generate(2);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<std::size_t> tags;
    std::vector<double> coords, parametric;
    gmsh::model::mesh::getNodes(tags, coords, parametric, -1, -1, false, false);
    std::unordered_map<std::size_t, const double*> point;
    for (size_t i = 0; i < tags.size(); ++i)
        point[tags[i]] = &coords[3 * i];
    std::vector<std::size_t> elementTags, nodeTags;
    gmsh::model::mesh::getElementsByType(2, elementTags, nodeTags, surface);
    f.elements += static_cast<long>(elementTags.size());
    gmsh::model::mesh::getElementsByType(3, elementTags, nodeTags, surface);
    f.elements += static_cast<long>(elementTags.size());
    f.quads = static_cast<long>(elementTags.size());
    for (size_t e = 0; e < elementTags.size(); ++e) {
        const double* p[4];
        for (size_t k = 0; k < 4; ++k)
            p[k] = point[nodeTags[4 * e + k]];
        f.smallestQuadAngle = std::min(f.smallestQuadAngle, smallestQuadAngle(p));
    }
    gmsh::model::remove();
    f.ok = f.elements > 0;
    return f;
}

// Gmsh's recombined mesh of the face: Frontal-Delaunay for quads with the
// triangles recombined (Mesh.RecombineAll), timed over generate(2).
QuadFigures runGmshRecombined(const ReferenceGeometry& model, double size, const std::map<int, int>& edgeNodeCounts)
{
    QuadFigures f;
    const int surface = addGmshFace(model, size, edgeNodeCounts);
    gmsh::model::mesh::generate(1);
    const Clock::time_point start = Clock::now();
    gmsh::model::mesh::generate(2);
    f.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<std::size_t> tags;
    std::vector<double> coords, parametric;
    gmsh::model::mesh::getNodes(tags, coords, parametric, -1, -1, false, false);
    std::unordered_map<std::size_t, const double*> point;
    for (size_t i = 0; i < tags.size(); ++i)
        point[tags[i]] = &coords[3 * i];
    std::vector<std::size_t> elementTags, nodeTags;
    // Element type 2: 3-node triangles; 3: 4-node quadrangles.
    gmsh::model::mesh::getElementsByType(2, elementTags, nodeTags, surface);
    f.elements += static_cast<long>(elementTags.size());
    gmsh::model::mesh::getElementsByType(3, elementTags, nodeTags, surface);
    f.elements += static_cast<long>(elementTags.size());
    f.quads = static_cast<long>(elementTags.size());
    for (size_t e = 0; e < elementTags.size(); ++e) {
        const double* p[4];
        for (size_t k = 0; k < 4; ++k)
            p[k] = point[nodeTags[4 * e + k]];
        f.smallestQuadAngle = std::min(f.smallestQuadAngle, smallestQuadAngle(p));
    }
    gmsh::model::remove();
    f.ok = f.elements > 0;
    return f;
}

// Gmsh 4.8's quad algorithm can crash on some faces (inside its background
// mesh lookup): it runs in a child process, whose figures come back through
// a pipe; a child that dies is reported and the benchmark goes on.
QuadFigures runGmshRecombinedApart(const ReferenceGeometry& model, double size,
                                   const std::map<int, int>& edgeNodeCounts)
{
    QuadFigures f;
    int fds[2];
    if (pipe(fds) != 0)
        return f;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const QuadFigures theirs = runGmshRecombined(model, size, edgeNodeCounts);
        const ssize_t written = write(fds[1], &theirs, sizeof theirs);
        _exit(written == static_cast<ssize_t>(sizeof theirs) ? 0 : 1);
    }
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return f;
    }
    QuadFigures got;
    const ssize_t n = read(fds[0], &got, sizeof got);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (n == static_cast<ssize_t>(sizeof got) && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return got;
    std::printf(" | gmsh failed (%s %d)", WIFSIGNALED(status) ? "signal" : "exit",
                WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    return f;
}

void printQuad(const char* who, const QuadFigures& f, double target)
{
    if (!f.ok)
        return;
    std::printf(" | %s %ld elems %.0f%% quads min quad %.2f deg %.0f elem/s count/target %.2f", who, f.elements,
                100.0 * f.quads / std::max(f.elements, 1L), f.smallestQuadAngle,
                f.elements / std::max(f.seconds, 1e-9), f.elements / target);
}

void print(const char* who, const Figures& f)
{
    if (!f.ok)
        return;
    std::printf(" | %s %ld tris %.3f s %.0f tri/s min %.2f deg", who, f.triangles, f.seconds,
                f.triangles / std::max(f.seconds, 1e-9), f.smallestAngle);
}

}  // namespace

// The plate with a square hole scaled by `scale` (its size too) in the
// host's default settings: the best wall time of three runs of qorInit and
// qorMeshFaces, and the triangle count; a negative time when a run failed.
double unitScaleRun(double scale, long* elements)
{
    double best = -1.0;
    for (int run = 0; run < 3; ++run) {
        qorhost::ReferenceHost host;
        const ReferenceGeometry model = ReferenceGeometry::squarePlateWithSquareHole().scaled(scale);
        model.install(host);
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 0;
        options.defaultFaceSize = scale;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        int faceId = model.faces().front().id;
        const Clock::time_point start = Clock::now();
        const int init = qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace,
                                 &t.patch, &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug,
                                 &t.element, &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
        const int code = init == 0 ? qorMeshFaces(1, &faceId) : init;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        *elements = code == 0 ? qorQueryNumFaceElements(faceId) : 0;
        qorEnd();
        if (code != 0) {
            std::printf(" | scale %g failed with %d", scale, code);
            return -1.0;
        }
        best = best < 0.0 ? seconds : std::min(best, seconds);
    }
    return best;
}

void printUnitScaleLine()
{
    std::printf("%-22s unit scale", "PlateWithSquareHole");
    double smallest = 0.0, largest = 0.0;
    bool ok = true;
    for (const double scale : {1e-6, 1.0, 1e6}) {
        long elements = 0;
        const double seconds = unitScaleRun(scale, &elements);
        if (seconds < 0.0) {
            ok = false;
            continue;
        }
        std::printf(" | %g %.3f s %ld tris", scale, seconds, elements);
        smallest = smallest == 0.0 ? seconds : std::min(smallest, seconds);
        largest = std::max(largest, seconds);
    }
    if (ok && smallest > 0.0)
        std::printf(" | largest/smallest %.2f", largest / smallest);
    std::printf("\n");
    std::fflush(stdout);
}

// The plate with a square hole triangulated at `size`, then remeshed
// adaptively with factor 0.5 on every node and the minimum element size
// size / 4 (the local element modification): triangles per second of the
// adaptive remesh and its smallest angle.  Reported, not asserted.
void printAdaptiveLine(double size)
{
    std::printf("%-22s size %.5f adaptive", "PlateWithSquareHole", size);
    qorhost::ReferenceHost host;
    const ReferenceGeometry model = ReferenceGeometry::squarePlateWithSquareHole();
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = size;
    options.install(host);
    qorhost::ReferenceAnalysis analysis;
    analysis.install(host);
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    QOR_PolyContainerAccess* access = qorCreatePolyContainerAccess();
    qorPolyContainerAccessInit(access);
    qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch, &t.meshVolume,
            &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element, &t.meshOptions, &t.hybridMesher,
            &t.blOptions, nullptr, nullptr, nullptr);
    int faceId = model.faces().front().id;
    int code = qorMeshFaces(1, &faceId);
    if (code == 0) {
        const int numNodes = qorQueryNumFaceNodes(faceId);
        std::vector<int> ids(static_cast<size_t>(numNodes) + 1);
        std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
        const int n = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        for (int k = 0; k < n; ++k) {
            analysis.nodeIds.push_back(std::abs(ids[static_cast<size_t>(k)]));
            analysis.values.push_back(0.5);
        }
        analysis.minElementSize = 0.25 * size;
        const Clock::time_point start = Clock::now();
        code = qorAdaptiveRemesh(1, &faceId);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (code == 0) {
            const int numElements = qorQueryNumFaceElements(faceId);
            const int numAfter = qorQueryNumFaceNodes(faceId);
            std::vector<int> nodeIds(static_cast<size_t>(numAfter) + 1);
            std::vector<double> at(3 * nodeIds.size()), atUV(2 * nodeIds.size());
            const int m = qorQueryFaceNodes(faceId, nodeIds.data(), at.data(), atUV.data());
            std::map<int, const double*> byId;
            for (int k = 0; k < m; ++k)
                byId[std::abs(nodeIds[static_cast<size_t>(k)])] = &at[3 * static_cast<size_t>(k)];
            std::vector<int> elementIds(static_cast<size_t>(numElements) + 1), counts(elementIds.size()),
                conn(8 * elementIds.size());
            const int e = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), conn.data());
            double smallest = 180.0;
            long triangles = 0;
            for (int k = 0; k < e; ++k) {
                if (counts[static_cast<size_t>(k)] != 3)
                    continue;
                const double* p[3] = {byId[std::abs(conn[8 * k])], byId[std::abs(conn[8 * k + 1])],
                                      byId[std::abs(conn[8 * k + 2])]};
                if (p[0] == nullptr || p[1] == nullptr || p[2] == nullptr)
                    continue;
                smallest = std::min(smallest, smallestAngle(p[0], p[1], p[2]));
                ++triangles;
            }
            std::printf(" | %ld tris %.3f s %.0f tri/s min %.2f deg", triangles, seconds,
                        triangles / std::max(seconds, 1e-9), smallest);
        }
    }
    if (code != 0)
        std::printf(" | failed with %d", code);
    std::printf("\n");
    std::fflush(stdout);
    qorEnd();
    qorPolyContainerAccessInit(nullptr);
    qorDeletePolyContainerAccess(access);
}

int main()
{
    gmsh::initialize(0, nullptr, false);
    gmsh::option::setNumber("General.Terminal", 0);
    gmsh::option::setNumber("Mesh.Algorithm", 5);
    gmsh::option::setNumber("Mesh.MaxNumThreads2D", 1);
    gmsh::option::setNumber("General.NumThreads", 1);

    const Model models[] = {
        {"PlateWithSquareHole", &ReferenceGeometry::squarePlateWithSquareHole, 1.0, 84.0},
        {"PlateWithCircularHole", &ReferenceGeometry::plateWithCircularHole, 1.0, 100.0 - 4.0 * kPi},
        {"LPlate", &ReferenceGeometry::lShapedPlate, 0.25, 3.0},
        {"QuarterAnnulus", &ReferenceGeometry::quarterAnnulus, 0.2, 0.75 * kPi},
    };
    for (const double factor : {1.0, 0.25, 0.0625})
        for (const Model& m : models) {
            const ReferenceGeometry model = m.make();
            const double size = m.size * factor;
            std::printf("%-22s size %.5f", m.name, size);
            std::map<int, int> edgeNodeCounts;
            const Figures ours = runOurs(model, size, edgeNodeCounts);
            print("ours", ours);
            Figures theirs;
            if (ours.ok) {
                theirs = runGmsh(model, size, edgeNodeCounts);
                print("gmsh", theirs);
                if (theirs.ok)
                    std::printf(" | ratio %.2f", (ours.triangles / std::max(ours.seconds, 1e-9)) /
                                                     (theirs.triangles / std::max(theirs.seconds, 1e-9)));
            }
            std::printf("\n");
            std::printf("%-22s size %.5f option 0", m.name, size);
            std::map<int, int> optionZeroCounts;
            const Figures optionZero = runOurs(model, size, optionZeroCounts, 1, 0, 0);
            print("ours", optionZero);
            if (optionZero.ok) {
                const double target = m.area / (std::sqrt(3.0) / 4.0 * size * size);
                std::printf(" | count/target %.2f", optionZero.triangles / target);
            }
            std::printf("\n");
            std::printf("%-22s size %.5f option 1", m.name, size);
            std::map<int, int> optionOneCounts;
            const Figures optionOne = runOurs(model, size, optionOneCounts, 1, 1, 0);
            print("ours", optionOne);
            if (optionOne.ok) {
                const double target = m.area / (std::sqrt(3.0) / 4.0 * size * size);
                std::printf(" | count/target %.2f", optionOne.triangles / target);
                if (theirs.ok)
                    std::printf(" | ratio %.2f", (optionOne.triangles / std::max(optionOne.seconds, 1e-9)) /
                                                     (theirs.triangles / std::max(theirs.seconds, 1e-9)));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    for (const double factor : {1.0, 0.25, 0.0625})
        for (const Model& m : models) {
            const ReferenceGeometry model = m.make();
            const double size = m.size * factor;
            std::map<int, int> counts;
            const Figures linear = runOurs(model, size, counts, 1);
            const Figures quadratic = runOurs(model, size, counts, 2);
            std::fflush(stdout);
            std::printf("%-22s size %.5f order 2", m.name, size);
            print("ours", quadratic);
            if (linear.ok && quadratic.ok) {
                const double mid = std::max(0.0, quadratic.seconds - linear.seconds);
                std::printf(" | mid-nodes %.3f s (%.0f%% of the run)", mid,
                            100.0 * mid / std::max(quadratic.seconds, 1e-9));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    for (const double factor : {1.0, 0.25, 0.0625}) {
        const ReferenceGeometry model = ReferenceGeometry::quarterAnnulus();
        const double size = 0.2 * factor;
        const double target = 0.75 * kPi / (size * size);
        std::printf("%-22s size %.5f mapped", "QuarterAnnulus", size);
        std::map<int, int> mappedCounts;
        const QuadFigures mapped = runOursMapped(model, size, mappedCounts);
        printQuad("ours", mapped, target);
        if (mapped.ok) {
            const QuadFigures theirs = runGmshTransfinite(model, size, mappedCounts);
            printQuad("gmsh transfinite", theirs, target);
            if (theirs.ok)
                std::printf(" | ratio %.2f", (mapped.elements / std::max(mapped.seconds, 1e-9)) /
                                                 (theirs.elements / std::max(theirs.seconds, 1e-9)));
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    for (const double factor : {1.0, 0.25, 0.0625})
        for (const Model& m : models) {
            const ReferenceGeometry model = m.make();
            const double size = m.size * factor;
            const double target = m.area / (size * size);
            std::printf("%-22s size %.5f quad", m.name, size);
            std::map<int, int> optionOneCounts, optionSixCounts;
            const QuadFigures optionOne = runOursQuad(model, size, optionOneCounts, 1);
            printQuad("ours option 1", optionOne, target);
            const QuadFigures optionSix = runOursQuad(model, size, optionSixCounts, 6);
            printQuad("ours option 6", optionSix, target);
            if (optionOne.ok) {
                gmsh::option::setNumber("Mesh.RecombineAll", 1);
                gmsh::option::setNumber("Mesh.Algorithm", 8);
                QuadFigures theirs = runGmshRecombinedApart(model, size, optionOneCounts);
                const char* who = "gmsh";
                if (!theirs.ok) {
                    // Frontal-Delaunay (6) recombined instead.
                    gmsh::option::setNumber("Mesh.Algorithm", 6);
                    theirs = runGmshRecombinedApart(model, size, optionOneCounts);
                    who = "gmsh algorithm 6";
                }
                gmsh::option::setNumber("Mesh.RecombineAll", 0);
                gmsh::option::setNumber("Mesh.Algorithm", 5);
                printQuad(who, theirs, target);
                if (theirs.ok)
                    std::printf(" | ratio %.2f", (optionOne.elements / std::max(optionOne.seconds, 1e-9)) /
                                                     (theirs.elements / std::max(theirs.seconds, 1e-9)));
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    printUnitScaleLine();
    for (const double size : {1.0, 0.5, 0.25})
        printAdaptiveLine(size);
    gmsh::finalize();
    return 0;
}
