// The reference host's planar-face harness, standing in for a surface
// mesher: a planar reference face's edges are meshed with the library's
// edge mesher, the face's loops (nodes in loop order, (u, v) in the face
// plane, the node objects) go in intake order to a planar generator, and
// the generated mesh is read back and checked: conformity (every edge in two
// elements or on one boundary segment), positive areas, total area,
// V - E + F = 1 - h, the boundary nodes' intake indices and the node map.
//
// The three reference plates: a 10 x 10 square; the 10 x 10 plate with a
// 4 x 4 square hole; a 10 x 10 plate with a 2 x 2 and a 3 x 2 hole.
#ifndef QOR_PLANAR_FACE_HARNESS_H
#define QOR_PLANAR_FACE_HARNESS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "I2DLinMeshGen.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "ReferenceGeometry.h"
#include "ReferenceMeshAttributes.h"
#include "ReferenceShapeFaces.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qor_error.h"

namespace qorhost {

enum class ReferencePlate { Square, SquareHole, TwoHoles };

struct ReferencePlateData {
    const char* name;
    int holes;
    double area;
};

inline ReferencePlateData referencePlateData(ReferencePlate plate)
{
    switch (plate) {
    case ReferencePlate::Square: return {"Square", 0, 100.0};
    case ReferencePlate::SquareHole: return {"SquareHole", 1, 84.0};
    case ReferencePlate::TwoHoles: return {"TwoHoles", 2, 90.0};
    }
    return {"", 0, 0.0};
}

// The plate's model; its face is the model's first face.
inline ReferenceGeometry referencePlate(ReferencePlate plate)
{
    const Corners2 outer{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    switch (plate) {
    case ReferencePlate::Square: return ReferenceGeometry::planarPolygon(outer, 5);
    case ReferencePlate::SquareHole: return ReferenceGeometry::squarePlateWithSquareHole();
    case ReferencePlate::TwoHoles:
        return plateWithPolygonHoles(outer, {{{2, 2}, {4, 2}, {4, 4}, {2, 4}}, {{5, 5}, {8, 5}, {8, 7}, {5, 7}}}, 2);
    }
    return ReferenceGeometry();
}

// One loop as a planar generator takes it.
struct PlanarLoop {
    std::vector<INode*> nodes;
    std::vector<double> u, v, sizes;
    int size() const { return static_cast<int>(nodes.size()); }
};

// A face's loops after edge meshing: the outer loop first, then the holes,
// each counter-clockwise in (u, v) as the generators take them (or as the
// face walks them, see planarLoopsOf).
struct PlanarFace {
    int faceId = 0;
    std::vector<PlanarLoop> loops;
    int holes() const { return static_cast<int>(loops.size()) - 1; }
    int nodeCount() const
    {
        int n = 0;
        for (const PlanarLoop& loop : loops)
            n += loop.size();
        return n;
    }
};

// Every edge of the face meshed at the element size (the host's edge mesh
// control, kind 5); must be set before the edges are first asked for.
inline void setFaceEdgeSize(ReferenceMeshAttributes& attributes, const ReferenceGeometry& model, int faceId,
                            double size)
{
    for (const ReferenceGeometry::Loop& loop : model.face(faceId)->loops)
        for (int edge : loop.edges)
            attributes.edgeMeshControls[edge] = {5, size};
}

// Meshes the face's edges with the library's edge mesher; 0 or the first
// failure (every edge is still meshed).
inline int meshFaceEdges(CMeshGeomFactory& factory, const ReferenceGeometry& model, int faceId)
{
    std::vector<IMeshEdge*> edges;
    for (const ReferenceGeometry::Loop& loop : model.face(faceId)->loops)
        for (int edge : loop.edges)
            edges.push_back(factory.getMeshEdge(edge));
    return qorMeshToolFactory::getInstance()->get1DMesher(0)->meshEdges(static_cast<int>(edges.size()),
                                                                        edges.data());
}

inline double signedLoopArea(const PlanarLoop& loop)
{
    double area = 0.0;
    const size_t n = loop.nodes.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        area += loop.u[i] * loop.v[j] - loop.u[j] * loop.v[i];
    }
    return 0.5 * area;
}

// The face's loops from its meshed edges: each edge use's node chain in the
// use's sense, the end node left to the next use.  A clockwise loop (the
// holes, as the face walks them) is turned behind its first node unless
// `asWalked`.  Nodes take the edge's element size.  Answers false (with the
// reason) when the chains do not close up.
inline bool planarLoopsOf(CMeshGeomFactory& factory, const ReferenceGeometry& model, int faceId, double size,
                          PlanarFace& out, std::string* why = nullptr, bool asWalked = false)
{
    const ReferenceGeometry::Face* face = model.face(faceId);
    out = PlanarFace();
    out.faceId = faceId;
    std::vector<INode*> chain;
    for (const ReferenceGeometry::Loop& loop : face->loops) {
        PlanarLoop planar;
        INode* last = nullptr;
        for (size_t k = 0; k < loop.edges.size(); ++k) {
            chain.clear();
            factory.getMeshEdge(loop.edges[k])->queryNodeChain(chain);
            if (loop.senses[k] < 0)
                std::reverse(chain.begin(), chain.end());
            if (chain.size() < 2 || (last != nullptr && chain.front() != last)) {
                if (why != nullptr)
                    *why = "edge " + std::to_string(loop.edges[k]) + " does not continue its loop";
                return false;
            }
            planar.nodes.insert(planar.nodes.end(), chain.begin(), chain.end() - 1);
            last = chain.back();
        }
        if (planar.nodes.empty() || last != planar.nodes.front()) {
            if (why != nullptr)
                *why = "loop " + std::to_string(loop.id) + " is not closed";
            return false;
        }
        for (INode* node : planar.nodes) {
            const std::array<double, 3> p = node->queryCoordinates();
            double d[3] = {p[0] - face->origin[0], p[1] - face->origin[1], p[2] - face->origin[2]};
            planar.u.push_back(d[0] * face->axis1[0] + d[1] * face->axis1[1] + d[2] * face->axis1[2]);
            planar.v.push_back(d[0] * face->axis2[0] + d[1] * face->axis2[1] + d[2] * face->axis2[2]);
            planar.sizes.push_back(size);
        }
        if (!asWalked && signedLoopArea(planar) < 0.0) {
            std::reverse(planar.nodes.begin() + 1, planar.nodes.end());
            std::reverse(planar.u.begin() + 1, planar.u.end());
            std::reverse(planar.v.begin() + 1, planar.v.end());
        }
        out.loops.push_back(std::move(planar));
    }
    return true;
}

// True when the loop's (u, v) are those of `original` turned behind the
// first node.
inline bool turnedBehindFirst(const PlanarLoop& loop, const PlanarLoop& original)
{
    const size_t n = original.u.size();
    if (n < 3 || loop.u.size() != n || loop.v.size() != n || loop.u[0] != original.u[0] ||
        loop.v[0] != original.v[0])
        return false;
    for (size_t i = 1; i < n; ++i)
        if (loop.u[i] != original.u[n - i] || loop.v[i] != original.v[n - i])
            return false;
    return true;
}

// Hands the face to the generator in intake order (face id, element shape
// (3 triangles, 4 quadrilaterals) of the size, inner loop count, outer loop,
// holes) on copies of the loops (intake may turn arrays in place).  When
// `asTaken` is given it receives the loops as intake left them: (u, v) and
// sizes as turned, and the nodes turned with them where a loop's (u, v)
// were turned behind its first node, which is how the intake indices then
// count.  Answers the first non-zero code.
inline int handInPlanarFace(I2DLinMeshGen& generator, const PlanarFace& face, double size, int shape = 3,
                            PlanarFace* asTaken = nullptr)
{
    if (asTaken != nullptr)
        *asTaken = face;
    generator.setFaceId(face.faceId);
    int code = generator.setElementShape(shape, &size);
    if (code == 0)
        code = generator.setNumInnerLoops(face.holes());
    for (size_t k = 0; code == 0 && k < face.loops.size(); ++k) {
        PlanarLoop loop = face.loops[k];
        code = k == 0 ? generator.setOuterLoop(loop.size(), loop.nodes.data(), loop.u.data(), loop.v.data(),
                                               loop.sizes.data())
                      : generator.addInnerLoop(loop.size(), loop.nodes.data(), loop.u.data(), loop.v.data(),
                                               loop.sizes.data());
        if (asTaken != nullptr) {
            if (turnedBehindFirst(loop, face.loops[k]))
                std::reverse(loop.nodes.begin() + 1, loop.nodes.end());
            asTaken->loops[k] = std::move(loop);
        }
    }
    return code;
}

// Generates the face as a surface mesher does: a fresh generator of the
// kind from the mesh tool factory takes the loops; when Generate fails and
// the generator asks for a retry, the face goes once more to a fresh
// generator with the retry flag set.  Answers the last code (a library
// error thrown by its code); `used` receives the last generator (the
// factory's, valid until the next get2DMesher).
inline int generatePlanarFace(int kind, const PlanarFace& face, double size, int shape, I2DLinMeshGen** used)
{
    int code = 1;
    bool retry = false;
    for (int round = 0; round < 2; ++round) {
        I2DLinMeshGen* generator = qorMeshToolFactory::getInstance()->get2DMesher(kind);
        *used = generator;
        if (generator == nullptr)
            return 1;
        code = handInPlanarFace(*generator, face, size, shape);
        if (code != 0)
            return code;
        if (retry)
            generator->setRetryFlag();
        try {
            code = generator->Generate();
        } catch (const TYX::CaeQor::Error& error) {
            code = error.queryCode();
        }
        if (code == 0 || retry || generator->isRetryFlagSet() == 0)
            return code;
        retry = true;
    }
    return code;
}

// A generated mesh as read back through the interface.
struct PlanarMesh {
    int nodeCount = 0;
    int elementCount = 0;
    int boundaryCount = 0;
    std::vector<double> uv;          // (u, v) per node
    std::vector<int> nodeCounts;     // 3 or 4 per element
    std::vector<int> marks;
    std::vector<int> nodes;          // four 1-based indices per element
    std::vector<int> boundaryIds;    // intake index per handed-in node (empty when none)
    std::vector<std::pair<int, INode*>> nodeMap;

    const double* at(int index) const { return &uv[2 * static_cast<size_t>(index - 1)]; }
    int corners(int e) const { return nodeCounts[static_cast<size_t>(e)] == 4 ? 4 : 3; }
    int node(int e, int k) const { return nodes[4 * static_cast<size_t>(e) + static_cast<size_t>(k)]; }
};

// Reads the mesh back; answers the first non-zero code of the queries.
inline int readPlanarMesh(I2DLinMeshGen& generator, int handedIn, PlanarMesh& mesh)
{
    mesh = PlanarMesh();
    int code = generator.queryMeshCount(0, &mesh.nodeCount);
    if (code == 0)
        code = generator.queryMeshCount(1, &mesh.elementCount);
    if (code == 0)
        code = generator.queryMeshCount(2, &mesh.boundaryCount);
    if (code != 0 || mesh.nodeCount < 0 || mesh.elementCount < 0)
        return code != 0 ? code : 1;
    const int first = 1;
    mesh.uv.assign(2 * static_cast<size_t>(mesh.nodeCount), 0.0);
    if (mesh.nodeCount > 0 && (code = generator.queryNodes(&mesh.nodeCount, &first, mesh.uv.data())) != 0)
        return code;
    mesh.nodeCounts.assign(static_cast<size_t>(mesh.elementCount), 0);
    mesh.marks.assign(static_cast<size_t>(mesh.elementCount), 0);
    mesh.nodes.assign(4 * static_cast<size_t>(mesh.elementCount), 0);
    if (mesh.elementCount > 0 &&
        (code = generator.queryElements(&mesh.elementCount, &first, mesh.nodeCounts.data(), mesh.marks.data(),
                                        mesh.nodes.data())) != 0)
        return code;
    if (const int* ids = generator.queryBoundaryNodeIds(); ids != nullptr)
        mesh.boundaryIds.assign(ids, ids + handedIn);
    if (const GeneratorNodeMap* map = generator.queryNodeMap(); map != nullptr)
        mesh.nodeMap.assign(map->begin(), map->end());
    return 0;
}

inline double elementArea(const PlanarMesh& mesh, int e)
{
    const int n = mesh.corners(e);
    double area = 0.0;
    for (int k = 0; k < n; ++k) {
        const double* a = mesh.at(mesh.node(e, k));
        const double* b = mesh.at(mesh.node(e, (k + 1) % n));
        area += a[0] * b[1] - b[0] * a[1];
    }
    return 0.5 * area;
}

// Undirected edges of the elements (smaller index first), sorted, with
// repeats: each appears once per element that has it.
inline std::vector<std::pair<int, int>> elementEdges(const PlanarMesh& mesh)
{
    std::vector<std::pair<int, int>> edges;
    edges.reserve(4 * static_cast<size_t>(mesh.elementCount));
    for (int e = 0; e < mesh.elementCount; ++e) {
        const int n = mesh.corners(e);
        for (int k = 0; k < n; ++k) {
            const int a = mesh.node(e, k), b = mesh.node(e, (k + 1) % n);
            edges.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

// Boundary segments by intake index: consecutive nodes of each loop.
inline std::vector<std::pair<int, int>> boundarySegments(const PlanarFace& face, const PlanarMesh& mesh)
{
    std::vector<std::pair<int, int>> segments;
    size_t base = 0;
    for (const PlanarLoop& loop : face.loops) {
        const size_t n = loop.nodes.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t p = base + i, q = base + (i + 1) % n;
            const int a = p < mesh.boundaryIds.size() ? mesh.boundaryIds[p] : static_cast<int>(p) + 1;
            const int b = q < mesh.boundaryIds.size() ? mesh.boundaryIds[q] : static_cast<int>(q) + 1;
            segments.emplace_back(std::min(a, b), std::max(a, b));
        }
        base += n;
    }
    std::sort(segments.begin(), segments.end());
    return segments;
}

// Every element's nodes exist and every edge lies in two elements, or in
// one element and on one boundary segment; every boundary segment is an
// element edge.  Empty when it holds, else the first fault.
inline std::string checkConformity(const PlanarFace& face, const PlanarMesh& mesh)
{
    for (int e = 0; e < mesh.elementCount; ++e)
        for (int k = 0; k < mesh.corners(e); ++k)
            if (mesh.node(e, k) < 1 || mesh.node(e, k) > mesh.nodeCount)
                return "element " + std::to_string(e + 1) + " names node " + std::to_string(mesh.node(e, k));
    const std::vector<std::pair<int, int>> edges = elementEdges(mesh);
    const std::vector<std::pair<int, int>> segments = boundarySegments(face, mesh);
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        const bool boundary = std::binary_search(segments.begin(), segments.end(), edges[i]);
        const size_t uses = j - i;
        if (uses != (boundary ? 1u : 2u))
            return "edge " + std::to_string(edges[i].first) + "-" + std::to_string(edges[i].second) + " in " +
                   std::to_string(uses) + " elements" + (boundary ? " (boundary)" : "");
        i = j;
    }
    for (const auto& s : segments)
        if (!std::binary_search(edges.begin(), edges.end(), s))
            return "boundary segment " + std::to_string(s.first) + "-" + std::to_string(s.second) + " is no edge";
    return {};
}

// Index of the first element whose area is not positive, or 0.
inline int firstNonPositiveElement(const PlanarMesh& mesh)
{
    for (int e = 0; e < mesh.elementCount; ++e)
        if (!(elementArea(mesh, e) > 0.0))
            return e + 1;
    return 0;
}

inline double totalArea(const PlanarMesh& mesh)
{
    double area = 0.0;
    for (int e = 0; e < mesh.elementCount; ++e)
        area += elementArea(mesh, e);
    return area;
}

// V - E + F of the mesh (V the nodes, E the distinct element edges).
inline int eulerCharacteristic(const PlanarMesh& mesh)
{
    std::vector<std::pair<int, int>> edges = elementEdges(mesh);
    const int distinct = static_cast<int>(std::unique(edges.begin(), edges.end()) - edges.begin());
    return mesh.nodeCount - distinct + mesh.elementCount;
}

// The boundary nodes carry their intake indices: handed-in node p (0-based,
// all loops in order) has index p + 1, the result's node p + 1 sits at its
// (u, v), and the boundary count is the number handed in.
inline std::string checkIntakeIndices(const PlanarFace& face, const PlanarMesh& mesh)
{
    const int n = face.nodeCount();
    if (mesh.boundaryCount != n)
        return "boundary count " + std::to_string(mesh.boundaryCount) + " for " + std::to_string(n) + " nodes";
    if (static_cast<int>(mesh.boundaryIds.size()) != n)
        return "no boundary node ids";
    int p = 0;
    for (const PlanarLoop& loop : face.loops)
        for (int i = 0; i < loop.size(); ++i, ++p) {
            if (mesh.boundaryIds[static_cast<size_t>(p)] != p + 1)
                return "node " + std::to_string(p) + " has index " +
                       std::to_string(mesh.boundaryIds[static_cast<size_t>(p)]);
            const double* uv = mesh.at(p + 1);
            if (std::abs(uv[0] - loop.u[static_cast<size_t>(i)]) > 1e-12 ||
                std::abs(uv[1] - loop.v[static_cast<size_t>(i)]) > 1e-12)
                return "node " + std::to_string(p + 1) + " moved";
        }
    return {};
}

// The node map holds, in ascending order, every boundary node as
// (index - 1, the host node handed in with it).
inline std::string checkNodeMap(const PlanarFace& face, const PlanarMesh& mesh)
{
    if (static_cast<int>(mesh.nodeMap.size()) != face.nodeCount())
        return "node map holds " + std::to_string(mesh.nodeMap.size()) + " for " +
               std::to_string(face.nodeCount()) + " nodes";
    size_t p = 0;
    for (const PlanarLoop& loop : face.loops)
        for (INode* node : loop.nodes) {
            const auto& [key, mapped] = mesh.nodeMap[p];
            if (key != static_cast<int>(p) || mapped != node)
                return "node map entry " + std::to_string(p) + " is (" + std::to_string(key) + ", " +
                       (mapped != nullptr ? std::to_string(mapped->queryId()) : std::string("null")) +
                       ") for host node " + std::to_string(node->queryId());
            ++p;
        }
    return {};
}

// All checks of a generated face with h holes and the given area; empty
// when all hold, else the faults found, one a line.
inline std::string checkPlanarMesh(const PlanarFace& face, const PlanarMesh& mesh, double area)
{
    std::ostringstream faults;
    if (mesh.elementCount == 0)
        faults << "no elements\n";
    if (std::string s = checkConformity(face, mesh); !s.empty())
        faults << "conformity: " << s << "\n";
    if (const int e = firstNonPositiveElement(mesh); e != 0)
        faults << "element " << e << " has area " << elementArea(mesh, e - 1) << "\n";
    if (const double a = totalArea(mesh); std::abs(a - area) > 1e-9 * area)
        faults << "total area " << a << " for " << area << "\n";
    if (const int chi = eulerCharacteristic(mesh); chi != 1 - face.holes())
        faults << "V - E + F = " << chi << " for " << face.holes() << " holes\n";
    if (std::string s = checkIntakeIndices(face, mesh); !s.empty())
        faults << "intake: " << s << "\n";
    if (std::string s = checkNodeMap(face, mesh); !s.empty())
        faults << "node map: " << s << "\n";
    return faults.str();
}

// Size figures of a mesh against the element size h: the element count
// against the count a face of the area would take (area / (sqrt(3)/4 h^2)
// for triangles, area / h^2 for quadrilaterals, by the element kind that
// is the majority) and the mean length of the distinct element edges over h.
struct PlanarSizeFigures {
    double countRatio = 0.0;
    double meanEdgeOverSize = 0.0;
    int quadrilaterals = 0;
};

inline PlanarSizeFigures planarSizeFigures(const PlanarMesh& mesh, double area, double h)
{
    PlanarSizeFigures figures;
    for (int e = 0; e < mesh.elementCount; ++e)
        figures.quadrilaterals += mesh.corners(e) == 4 ? 1 : 0;
    const bool quads = 2 * figures.quadrilaterals > mesh.elementCount;
    const double ideal = quads ? area / (h * h) : area / (std::sqrt(3.0) / 4.0 * h * h);
    figures.countRatio = mesh.elementCount / ideal;
    std::vector<std::pair<int, int>> edges = elementEdges(mesh);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    double length = 0.0;
    for (const auto& [a, b] : edges) {
        const double* p = mesh.at(a);
        const double* q = mesh.at(b);
        length += std::hypot(q[0] - p[0], q[1] - p[1]);
    }
    figures.meanEdgeOverSize = edges.empty() ? 0.0 : length / static_cast<double>(edges.size()) / h;
    return figures;
}

// Figures of a mesh of quadrilaterals and triangles for comparisons: the
// share of quadrilaterals, their smallest and largest corner angles (a
// reflex corner counts above 180), the interior nodes (on no free element
// edge) whose valence is not 4, and the irregularity counts: interior nodes
// with exactly three elements around them, triangles that share a node with
// another triangle, and triangles with a node on a free element edge.
struct QuadMeshFigures {
    double quadShare = 0.0;
    double smallestQuadAngle = 360.0;
    double largestQuadAngle = 0.0;
    int irregularInteriorNodes = 0;
    int trivalentInteriorNodes = 0;
    int nonIsolatedTriangles = 0;
    int boundaryTriangles = 0;
};

inline QuadMeshFigures quadMeshFigures(const PlanarMesh& mesh)
{
    QuadMeshFigures figures;
    const size_t nodes = static_cast<size_t>(mesh.nodeCount) + 1;
    std::vector<std::pair<int, int>> edges = elementEdges(mesh);
    std::vector<char> onFreeEdge(nodes, 0);
    std::vector<int> valence(nodes, 0), around(nodes, 0), trianglesAround(nodes, 0);
    for (size_t i = 0; i < edges.size();) {
        size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        const auto [a, b] = edges[i];
        if (a >= 1 && b >= 1 && a <= mesh.nodeCount && b <= mesh.nodeCount) {
            ++valence[static_cast<size_t>(a)];
            ++valence[static_cast<size_t>(b)];
            if (j - i == 1)
                onFreeEdge[static_cast<size_t>(a)] = onFreeEdge[static_cast<size_t>(b)] = 1;
        }
        i = j;
    }
    int quads = 0;
    for (int e = 0; e < mesh.elementCount; ++e) {
        const int n = mesh.corners(e);
        for (int k = 0; k < n; ++k) {
            const int id = mesh.node(e, k);
            if (id < 1 || id > mesh.nodeCount)
                continue;
            ++around[static_cast<size_t>(id)];
            if (n == 3)
                ++trianglesAround[static_cast<size_t>(id)];
        }
        if (n != 4)
            continue;
        ++quads;
        for (int k = 0; k < 4; ++k) {
            const double* o = mesh.at(mesh.node(e, k));
            const double* q = mesh.at(mesh.node(e, (k + 1) % 4));
            const double* r = mesh.at(mesh.node(e, (k + 3) % 4));
            const double ux = q[0] - o[0], uy = q[1] - o[1], vx = r[0] - o[0], vy = r[1] - o[1];
            double angle = std::atan2(ux * vy - uy * vx, ux * vx + uy * vy) * 180.0 / 3.14159265358979323846;
            if (angle < 0.0)
                angle += 360.0;
            figures.smallestQuadAngle = std::min(figures.smallestQuadAngle, angle);
            figures.largestQuadAngle = std::max(figures.largestQuadAngle, angle);
        }
    }
    figures.quadShare = mesh.elementCount > 0 ? static_cast<double>(quads) / mesh.elementCount : 0.0;
    for (int id = 1; id <= mesh.nodeCount; ++id) {
        const size_t i = static_cast<size_t>(id);
        if (onFreeEdge[i] || around[i] == 0)
            continue;
        figures.irregularInteriorNodes += valence[i] != 4 ? 1 : 0;
        figures.trivalentInteriorNodes += around[i] == 3 ? 1 : 0;
    }
    for (int e = 0; e < mesh.elementCount; ++e) {
        if (mesh.corners(e) != 3)
            continue;
        bool shares = false, boundary = false;
        for (int k = 0; k < 3; ++k) {
            const int id = mesh.node(e, k);
            if (id < 1 || id > mesh.nodeCount)
                continue;
            shares = shares || trianglesAround[static_cast<size_t>(id)] >= 2;
            boundary = boundary || onFreeEdge[static_cast<size_t>(id)] != 0;
        }
        figures.nonIsolatedTriangles += shares ? 1 : 0;
        figures.boundaryTriangles += boundary ? 1 : 0;
    }
    return figures;
}

// Smallest corner angle of a triangle, in degrees.
inline double smallestAngle(const double* a, const double* b, const double* c)
{
    const double* p[3] = {a, b, c};
    double smallest = 180.0;
    for (int k = 0; k < 3; ++k) {
        const double* o = p[k];
        const double* q = p[(k + 1) % 3];
        const double* r = p[(k + 2) % 3];
        const double ux = q[0] - o[0], uy = q[1] - o[1], vx = r[0] - o[0], vy = r[1] - o[1];
        const double angle = std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy);
        smallest = std::min(smallest, angle * 180.0 / 3.14159265358979323846);
    }
    return smallest;
}

// Smallest corner angle over all elements (triangles and quadrilaterals),
// in degrees: at each corner, between the sides to its two neighbours.
inline double smallestCornerAngle(const PlanarMesh& mesh)
{
    double smallest = 180.0;
    for (int e = 0; e < mesh.elementCount; ++e) {
        const int n = mesh.corners(e);
        for (int k = 0; k < n; ++k) {
            const double* o = mesh.at(mesh.node(e, k));
            const double* q = mesh.at(mesh.node(e, (k + 1) % n));
            const double* r = mesh.at(mesh.node(e, (k + n - 1) % n));
            const double ux = q[0] - o[0], uy = q[1] - o[1], vx = r[0] - o[0], vy = r[1] - o[1];
            const double angle = std::atan2(std::abs(ux * vy - uy * vx), ux * vx + uy * vy);
            smallest = std::min(smallest, angle * 180.0 / 3.14159265358979323846);
        }
    }
    return smallest;
}

// Circumcentre of a triangle; false when it is degenerate.
inline bool circumcentre(const double* a, const double* b, const double* c, double* centre)
{
    const double bx = b[0] - a[0], by = b[1] - a[1], cx = c[0] - a[0], cy = c[1] - a[1];
    const double d = 2.0 * (bx * cy - by * cx);
    if (d == 0.0)
        return false;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    centre[0] = a[0] + (cy * b2 - by * c2) / d;
    centre[1] = a[1] + (bx * c2 - cx * b2) / d;
    return true;
}

// Crossing-number test of the point against all loops of the face.
inline bool insideFace(const PlanarFace& face, const double* p)
{
    bool inside = false;
    for (const PlanarLoop& loop : face.loops) {
        const size_t n = loop.nodes.size();
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            if ((loop.v[i] > p[1]) != (loop.v[j] > p[1]) &&
                p[0] < (loop.u[j] - loop.u[i]) * (p[1] - loop.v[i]) / (loop.v[j] - loop.v[i]) + loop.u[i])
                inside = !inside;
        }
    }
    return inside;
}

// True when the point lies strictly inside the diametral circle of some
// boundary segment of the face.
inline bool encroachesSegment(const PlanarFace& face, const double* p)
{
    for (const PlanarLoop& loop : face.loops) {
        const size_t n = loop.nodes.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t j = (i + 1) % n;
            const double mx = 0.5 * (loop.u[i] + loop.u[j]), my = 0.5 * (loop.v[i] + loop.v[j]);
            const double rx = 0.5 * (loop.u[j] - loop.u[i]), ry = 0.5 * (loop.v[j] - loop.v[i]);
            const double dx = p[0] - mx, dy = p[1] - my;
            if (dx * dx + dy * dy < rx * rx + ry * ry)
                return true;
        }
    }
    return false;
}

// Smallest angle over the triangles that a quality refinement without
// boundary splits must have improved: those whose circumcentre lies inside
// the face and encroaches no boundary segment.  180 when there are none;
// `checked` receives their number.
inline double smallestRefinableAngle(const PlanarFace& face, const PlanarMesh& mesh, int* checked = nullptr)
{
    double smallest = 180.0;
    int count = 0;
    for (int e = 0; e < mesh.elementCount; ++e) {
        if (mesh.corners(e) != 3)
            continue;
        const double *a = mesh.at(mesh.node(e, 0)), *b = mesh.at(mesh.node(e, 1)), *c = mesh.at(mesh.node(e, 2));
        double centre[2];
        if (!circumcentre(a, b, c, centre) || !insideFace(face, centre) || encroachesSegment(face, centre))
            continue;
        ++count;
        smallest = std::min(smallest, smallestAngle(a, b, c));
    }
    if (checked != nullptr)
        *checked = count;
    return smallest;
}

// Figures of a triangle mesh for comparisons: the smallest angle and the
// interior nodes (indices above the boundary count) whose valence is not 6.
struct TriangleMeshFigures {
    double smallestAngle = 180.0;
    int irregularInteriorNodes = 0;
};

inline TriangleMeshFigures triangleMeshFigures(int nodeCount, const double* uv, int triangleCount,
                                               const int* triangles, int stride, const std::vector<char>& boundary)
{
    TriangleMeshFigures figures;
    std::vector<std::pair<int, int>> edges;
    edges.reserve(3 * static_cast<size_t>(triangleCount));
    for (int t = 0; t < triangleCount; ++t) {
        const int* tri = triangles + static_cast<size_t>(t) * static_cast<size_t>(stride);
        figures.smallestAngle = std::min(
            figures.smallestAngle, smallestAngle(uv + 2 * (tri[0] - 1), uv + 2 * (tri[1] - 1), uv + 2 * (tri[2] - 1)));
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(std::min(tri[k], tri[(k + 1) % 3]), std::max(tri[k], tri[(k + 1) % 3]));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<int> valence(static_cast<size_t>(nodeCount) + 1, 0);
    for (const auto& [a, b] : edges) {
        ++valence[static_cast<size_t>(a)];
        ++valence[static_cast<size_t>(b)];
    }
    for (int i = 1; i <= nodeCount; ++i)
        if (!boundary[static_cast<size_t>(i)] && valence[static_cast<size_t>(i)] > 0 &&
            valence[static_cast<size_t>(i)] != 6)
            ++figures.irregularInteriorNodes;
    return figures;
}

}  // namespace qorhost

#endif
