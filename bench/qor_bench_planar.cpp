// Planar Delaunay meshing against Gmsh's Frontal-Delaunay.
//
// The three reference plates of the planar-face harness (a 10 x 10 square,
// the plate with a 4 x 4 hole, the plate with a 2 x 2 and a 3 x 2 hole) get
// their edges meshed by the library's edge mesher at a spacing chosen for
// about 10 k, 100 k and 1 M triangles of a uniform mesh.  The same boundary
// nodes go to
//   - the library's Delaunay generator (mesh tool factory type 2, quality
//     mode 1: refinement to the triangulator's default angle bound), and
//   - Gmsh (Mesh.Algorithm 6, Frontal-Delaunay), each boundary segment one
//     straight line of one interval, every point sized at the spacing.
// Only the 2-D meshing is timed (Generate; gmsh::model::mesh::generate(2)
// after the lines are meshed), as wall-clock time with Gmsh on one thread;
// ours is the fastest of five generations (a fresh generator each), Gmsh's
// one run.  The target counts are those of a uniform mesh at the spacing,
// which Gmsh (sizes extended from the boundary) comes close to; our
// generator refines only to the angle bound, grading inward from the
// boundary, so its meshes hold far fewer triangles: the rates compare
// meshes of the same boundary, not of the same count.  One line per face
// and size:
//   <face> <target> spacing <h> boundary <n> | ours <T> tris <s> s <r> tri/s
//   min <a> deg irregular <k> | gmsh ... | ratio <ours/gmsh in tri/s>
// where irregular counts the interior nodes whose valence is not 6.
// Then quadrilaterals on the same plates at about 10 k and 100 k elements
// (spacing sqrt(area / target)): the paving generator (type 1, element
// shape 4, meshing mode 3: rows paved along the loops, the rest decomposed,
// cleaned and smoothed) and the tria-to-quad converter (type 6, shape 4)
// against Gmsh's Frontal-Delaunay with recombination (Mesh.Algorithm 6,
// Mesh.RecombineAll 1) on the same boundary nodes, timed as above (Gmsh's
// generate(2) includes its recombination).  One line per face and size:
//   <face> <target> quads spacing <h> | pave <E> elems <s> s <r> el/s quads <q>%
//   angles <min>..<max> deg irregular <k> trivalent <t> non-isolated <i>
//   boundary tris <b> | convert ... | gmsh ... | ratios pave <x> convert <y>
// where irregular counts the interior nodes whose valence is not 4, the
// next three are the mesh irregularity counts (interior nodes with three
// elements, triangles sharing a node with another triangle, triangles
// touching the boundary) and the ratios are elements per second over
// Gmsh's.
// Nothing is asserted; a failed run prints its code and goes on.
#include <gmsh.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "PlanarFaceHarness.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    bool ok = false;
    long triangles = 0;
    double seconds = 0.0;
    qorhost::TriangleMeshFigures shape;
};

// The reference host over one plate, its edges meshed at the spacing and
// its loops read; the registries are released on destruction.
struct PlateRun {
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshAttributes attributes;
    TYX::CaeQor::MeshGeomSupportServices record{};
    qorhost::PlanarFace face;
    bool ready = false;

    PlateRun(qorhost::ReferencePlate plate, double spacing) : model(qorhost::referencePlate(plate))
    {
        record = host.services();
        qorServices::set(&record);
        CGeomFactory::resetInstance();
        CMeshGeomFactory::resetInstance();
        model.install(host);
        attributes.install(host);
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, spacing);
        std::string why;
        const int code = qorhost::meshFaceEdges(*CMeshGeomFactory::getInstance(), model, faceId);
        if (code != 0)
            std::printf("  edge meshing failed with %d\n", code);
        else if (!qorhost::planarLoopsOf(*CMeshGeomFactory::getInstance(), model, faceId, spacing, face, &why))
            std::printf("  loops: %s\n", why.c_str());
        else
            ready = true;
    }

    ~PlateRun()
    {
        CMeshGeomFactory::deleteInstance();
        CGeomFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorOptionCache::resetAll();
        qorRunState::resetAll();
        qorServices::clear();
    }
};

Figures runOurs(const qorhost::PlanarFace& face, double spacing)
{
    Figures f;
    qorhost::PlanarMesh mesh;
    f.seconds = 1e30;
    for (int run = 0; run < 5; ++run) {
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(2);
        if (generator == nullptr)
            return f;
        generator->setQualityMode(2);
        int code = qorhost::handInPlanarFace(*generator, face, spacing);
        if (code == 0) {
            const Clock::time_point start = Clock::now();
            code = generator->Generate();
            f.seconds = std::min(f.seconds, since(start));
        }
        if (code == 0)
            code = qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh);
        if (code != 0) {
            std::printf("  ours failed with %d\n", code);
            return f;
        }
    }
    std::vector<char> boundary(static_cast<size_t>(mesh.nodeCount) + 1, 0);
    for (int i = 1; i <= mesh.boundaryCount && i <= mesh.nodeCount; ++i)
        boundary[static_cast<size_t>(i)] = 1;
    f.shape = qorhost::triangleMeshFigures(mesh.nodeCount, mesh.uv.data(), mesh.elementCount, mesh.nodes.data(), 4,
                                           boundary);
    f.triangles = mesh.elementCount;
    f.ok = true;
    return f;
}

Figures runGmsh(const qorhost::PlanarFace& face, double spacing)
{
    Figures f;
    gmsh::model::add("plate");
    std::vector<int> wires;
    int next = 1;
    for (const qorhost::PlanarLoop& loop : face.loops) {
        const int first = next;
        const int n = loop.size();
        for (int i = 0; i < n; ++i)
            gmsh::model::geo::addPoint(loop.u[static_cast<size_t>(i)], loop.v[static_cast<size_t>(i)], 0.0, spacing,
                                       first + i);
        std::vector<int> lines;
        for (int i = 0; i < n; ++i) {
            lines.push_back(gmsh::model::geo::addLine(first + i, first + (i + 1) % n, first + i));
            gmsh::model::geo::mesh::setTransfiniteCurve(first + i, 2);
        }
        wires.push_back(gmsh::model::geo::addCurveLoop(lines));
        next += n;
    }
    const int surface = gmsh::model::geo::addPlaneSurface(wires);
    gmsh::model::geo::synchronize();
    gmsh::model::mesh::generate(1);
    const Clock::time_point start = Clock::now();
    gmsh::model::mesh::generate(2);
    f.seconds = since(start);

    // All nodes, then those on the points and lines (the boundary).
    std::vector<std::size_t> tags, boundaryTags, lineTags;
    std::vector<double> coords, parametric, unused;
    gmsh::model::mesh::getNodes(tags, coords, parametric, -1, -1, false, false);
    gmsh::model::mesh::getNodes(boundaryTags, unused, parametric, 0, -1, false, false);
    gmsh::model::mesh::getNodes(lineTags, unused, parametric, 1, -1, false, false);
    boundaryTags.insert(boundaryTags.end(), lineTags.begin(), lineTags.end());
    std::unordered_map<std::size_t, int> index;
    std::vector<double> uv;
    for (size_t i = 0; i < tags.size(); ++i) {
        index.emplace(tags[i], static_cast<int>(i) + 1);
        uv.push_back(coords[3 * i]);
        uv.push_back(coords[3 * i + 1]);
    }
    std::vector<char> boundary(tags.size() + 1, 0);
    for (std::size_t t : boundaryTags)
        boundary[static_cast<size_t>(index[t])] = 1;
    std::vector<std::size_t> elementTags, nodeTags;
    gmsh::model::mesh::getElementsByType(2, elementTags, nodeTags, surface);
    std::vector<int> triangles;
    triangles.reserve(nodeTags.size());
    for (std::size_t t : nodeTags)
        triangles.push_back(index[t]);
    f.triangles = static_cast<long>(elementTags.size());
    f.shape = qorhost::triangleMeshFigures(static_cast<int>(tags.size()), uv.data(), static_cast<int>(f.triangles),
                                           triangles.data(), 3, boundary);
    long boundaryNodes = 0;
    for (char b : boundary)
        boundaryNodes += b;
    if (boundaryNodes != face.nodeCount())
        std::printf("  gmsh has %ld boundary nodes for %d\n", boundaryNodes, face.nodeCount());
    gmsh::model::remove();
    f.ok = f.triangles > 0;
    return f;
}

void print(const char* who, const Figures& f)
{
    if (!f.ok) {
        std::printf(" | %s failed", who);
        return;
    }
    std::printf(" | %s %ld tris %.3f s %.0f tri/s min %.2f deg irregular %d", who, f.triangles, f.seconds,
                f.triangles / std::max(f.seconds, 1e-9), f.shape.smallestAngle, f.shape.irregularInteriorNodes);
}

struct QuadFigures {
    bool ok = false;
    long elements = 0;
    double seconds = 0.0;
    qorhost::QuadMeshFigures shape;
};

// Our quadrilateral run with generator type `kind` (fastest of three).
QuadFigures runOursQuads(const qorhost::PlanarFace& face, double spacing, int kind)
{
    QuadFigures f;
    qorhost::PlanarMesh mesh;
    f.seconds = 1e30;
    for (int run = 0; run < 3; ++run) {
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(kind);
        if (generator == nullptr)
            return f;
        int code = qorhost::handInPlanarFace(*generator, face, spacing, 4);
        if (code == 0) {
            const Clock::time_point start = Clock::now();
            try {
                code = generator->Generate();
            } catch (const TYX::CaeQor::Error& e) {
                code = e.queryCode();
            }
            f.seconds = std::min(f.seconds, since(start));
        }
        if (code == 0)
            code = qorhost::readPlanarMesh(*generator, face.nodeCount(), mesh);
        if (code != 0) {
            std::printf("  type %d failed with %d", kind, code);
            return f;
        }
    }
    f.shape = qorhost::quadMeshFigures(mesh);
    f.elements = mesh.elementCount;
    f.ok = mesh.elementCount > 0;
    return f;
}

// Gmsh's Frontal-Delaunay with recombination on the same boundary nodes.
QuadFigures runGmshQuads(const qorhost::PlanarFace& face, double spacing)
{
    QuadFigures f;
    gmsh::model::add("plate");
    std::vector<int> wires;
    int next = 1;
    for (const qorhost::PlanarLoop& loop : face.loops) {
        const int first = next;
        const int n = loop.size();
        for (int i = 0; i < n; ++i)
            gmsh::model::geo::addPoint(loop.u[static_cast<size_t>(i)], loop.v[static_cast<size_t>(i)], 0.0, spacing,
                                       first + i);
        std::vector<int> lines;
        for (int i = 0; i < n; ++i) {
            lines.push_back(gmsh::model::geo::addLine(first + i, first + (i + 1) % n, first + i));
            gmsh::model::geo::mesh::setTransfiniteCurve(first + i, 2);
        }
        wires.push_back(gmsh::model::geo::addCurveLoop(lines));
        next += n;
    }
    const int surface = gmsh::model::geo::addPlaneSurface(wires);
    gmsh::model::geo::synchronize();
    gmsh::model::mesh::generate(1);
    const Clock::time_point start = Clock::now();
    gmsh::model::mesh::generate(2);
    f.seconds = since(start);

    std::vector<std::size_t> tags;
    std::vector<double> coords, parametric;
    gmsh::model::mesh::getNodes(tags, coords, parametric, -1, -1, false, false);
    qorhost::PlanarMesh mesh;
    std::unordered_map<std::size_t, int> index;
    for (size_t i = 0; i < tags.size(); ++i) {
        index.emplace(tags[i], static_cast<int>(i) + 1);
        mesh.uv.push_back(coords[3 * i]);
        mesh.uv.push_back(coords[3 * i + 1]);
    }
    mesh.nodeCount = static_cast<int>(tags.size());
    for (const int type : {2, 3}) {
        std::vector<std::size_t> elementTags, nodeTags;
        gmsh::model::mesh::getElementsByType(type, elementTags, nodeTags, surface);
        const size_t corners = type == 2 ? 3 : 4;
        for (size_t e = 0; e < elementTags.size(); ++e) {
            mesh.nodeCounts.push_back(static_cast<int>(corners));
            mesh.marks.push_back(0);
            for (size_t k = 0; k < 4; ++k)
                mesh.nodes.push_back(k < corners ? index[nodeTags[corners * e + k]] : -1);
        }
    }
    mesh.elementCount = static_cast<int>(mesh.nodeCounts.size());
    f.shape = qorhost::quadMeshFigures(mesh);
    f.elements = mesh.elementCount;
    gmsh::model::remove();
    f.ok = f.elements > 0;
    return f;
}

void printQuads(const char* who, const QuadFigures& f)
{
    if (!f.ok) {
        std::printf(" | %s failed", who);
        return;
    }
    const qorhost::QuadMeshFigures& s = f.shape;
    std::printf(" | %s %ld elems %.3f s %.0f el/s quads %.1f%% angles %.1f..%.1f deg irregular %d trivalent %d "
                "non-isolated %d boundary tris %d",
                who, f.elements, f.seconds, f.elements / std::max(f.seconds, 1e-9), 100.0 * s.quadShare,
                s.smallestQuadAngle, s.largestQuadAngle, s.irregularInteriorNodes, s.trivalentInteriorNodes,
                s.nonIsolatedTriangles, s.boundaryTriangles);
}

double rateRatio(const QuadFigures& ours, const QuadFigures& theirs)
{
    return (ours.elements / std::max(ours.seconds, 1e-9)) / (theirs.elements / std::max(theirs.seconds, 1e-9));
}

}  // namespace

int main()
{
    gmsh::initialize(0, nullptr, false);
    gmsh::option::setNumber("General.Terminal", 0);
    gmsh::option::setNumber("Mesh.Algorithm", 6);
    gmsh::option::setNumber("Mesh.MaxNumThreads2D", 1);
    gmsh::option::setNumber("General.NumThreads", 1);

    const qorhost::ReferencePlate plates[] = {qorhost::ReferencePlate::Square, qorhost::ReferencePlate::SquareHole,
                                              qorhost::ReferencePlate::TwoHoles};
    for (const double target : {1e4, 1e5, 1e6})
        for (const qorhost::ReferencePlate plate : plates) {
            const qorhost::ReferencePlateData data = qorhost::referencePlateData(plate);
            // A uniform mesh of spacing h has about area / (sqrt(3) / 4 h^2) triangles.
            const double spacing = std::sqrt(4.0 * data.area / (std::sqrt(3.0) * target));
            PlateRun run(plate, spacing);
            std::printf("%-10s %8.0f spacing %.5f boundary %d", data.name, target, spacing, run.face.nodeCount());
            if (!run.ready) {
                std::printf("\n");
                continue;
            }
            const Figures ours = runOurs(run.face, spacing);
            const Figures theirs = runGmsh(run.face, spacing);
            print("ours", ours);
            print("gmsh", theirs);
            if (ours.ok && theirs.ok)
                std::printf(" | ratio %.2f", (ours.triangles / std::max(ours.seconds, 1e-9)) /
                                                 (theirs.triangles / std::max(theirs.seconds, 1e-9)));
            std::printf("\n");
            std::fflush(stdout);
        }
    gmsh::option::setNumber("Mesh.RecombineAll", 1);
    for (const double target : {1e4, 1e5})
        for (const qorhost::ReferencePlate plate : plates) {
            const qorhost::ReferencePlateData data = qorhost::referencePlateData(plate);
            // A uniform mesh of quadrilaterals of side h has about area / h^2 elements.
            const double spacing = std::sqrt(data.area / target);
            PlateRun run(plate, spacing);
            std::printf("%-10s %8.0f quads spacing %.5f boundary %d", data.name, target, spacing,
                        run.face.nodeCount());
            if (!run.ready) {
                std::printf("\n");
                continue;
            }
            const QuadFigures pave = runOursQuads(run.face, spacing, 1);
            const QuadFigures convert = runOursQuads(run.face, spacing, 6);
            const QuadFigures theirs = runGmshQuads(run.face, spacing);
            printQuads("pave", pave);
            printQuads("convert", convert);
            printQuads("gmsh", theirs);
            if (theirs.ok)
                std::printf(" | ratios pave %.2f convert %.2f", pave.ok ? rateRatio(pave, theirs) : 0.0,
                            convert.ok ? rateRatio(convert, theirs) : 0.0);
            std::printf("\n");
            std::fflush(stdout);
        }
    gmsh::finalize();
    return 0;
}
