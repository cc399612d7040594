/*
 * Answers the element size wanted at a point of the parameter plane by linear interpolation over a
 * background triangulation. The constructor builds that mesh either from the samples alone, inside
 * a box around them, or from the owner's boundary loops plus the samples, and buildTopology then
 * derives the edges and neighbours. A query walks from triangle to triangle, starting at the last
 * one found, and get2DGrading scans the whole mesh when the walk fails. Queries change the visit
 * stamps and the last triangle found, so one map must not serve two threads at once.
 */
#include "CSizeMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "A2DMeshGeneration.h"
#include "I2DLinMeshGen.h"
#include "Mesh2DRecords.h"
#include "MeshRequest2D.h"
#include "PlanarLoopTools.h"
#include "TriangleTopology.h"
#include "qor_2DMeshInterface.h"
#include "qor_error.h"

namespace {

// Marks a triangle side without a neighbour. Triangle indices count from 0, so a negative value
// cannot clash with one.
constexpr int kNoTriangle = -99;
// Slack on the barycentric weights, not a distance: it lets points on a shared edge or on the
// border count as inside despite rounding.
constexpr double kInsideTolerance = 1e-6;

// A generator whose Generate runs only the triangle-quad driver on its own
// fresh records: the background mesh of standalone samples is neither
// cleaned nor smoothed.
class SampleTriangulator : public A2DMeshGeneration {
public:
    int Generate() override { return qor_meshLoopsTQM(m_pzRequest, m_pzResult, m_piStatus); }
};

// The nodes and elements of a generator's result as plain arrays.
struct BackgroundMesh {
    // Pairs in one run: node k, counted from 0, has u at 2k and v at 2k + 1.
    std::vector<double> uv;
    std::vector<double> values;
    std::vector<int> triangles;  // 1-based node indices
};

// Takes a generator's triangles and node coordinates; node k of the result
// goes to position id - 1.  1 when a node id or element lies outside.
int readGeneratorMesh(A2DMeshGeneration& generator, BackgroundMesh& mesh)
{
    std::vector<MeshNode2D> nodes;
    std::vector<MeshElement2D> elements;
    generator.copyMeshOut(&nodes, &elements);
    // Back from the generator's unit scale to the points it was given.
    const double s = generator.getRequest() != nullptr ? generator.getRequest()->dUnitScale : 1.0;
    const int n = static_cast<int>(nodes.size());
    mesh.uv.assign(2 * nodes.size(), 0.0);
    mesh.values.assign(nodes.size(), 0.0);
    for (const MeshNode2D& node : nodes) {
        // Ids index the arrays, so one outside 1..n has to be refused before the writes below. Id
        // 3 fills uv[4], uv[5] and values[2].
        if (node.id < 1 || node.id > n)
            return 1;
        mesh.uv[2 * static_cast<size_t>(node.id - 1)] = node.u / s;
        mesh.uv[2 * static_cast<size_t>(node.id - 1) + 1] = node.v / s;
        // A size is a length in the generator's scale, so it is divided back like the coordinates.
        mesh.values[static_cast<size_t>(node.id - 1)] = node.size / s;
    }
    mesh.triangles.clear();
    mesh.triangles.reserve(3 * elements.size());
    for (const MeshElement2D& element : elements) {
        // The map interpolates over triangles only; any other element makes the whole mesh
        // unusable.
        if (element.nodeCount != 3)
            return 1;
        for (int k = 0; k < 3; ++k) {
            if (element.nodes[k] < 1 || element.nodes[k] > n)
                return 1;
            mesh.triangles.push_back(element.nodes[k]);
        }
    }
    return 0;
}

// Samples at finite points with finite positive sizes; a size of zero or
// less would drive the meshers towards elements of no size.
bool samplesUsable(int n, const double* u, const double* v, const double* values)
{
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(u[k]) || !std::isfinite(v[k]) || !std::isfinite(values[k]) || !(values[k] > 0.0))
            return false;
    }
    return true;
}

}  // namespace

// Builds from the samples alone when there is no owner or its sample set is marked standalone,
// otherwise from the owner's boundary. A build that answers a code leaves an empty map with a
// non-zero m_buildResult; running out of memory is thrown.
CSizeMap::CSizeMap(MeshRequest2D* owner, SizeSampleSet* samples, const double* u, const double* v,
                   const double* values, double elementSize)
    : m_elementSize(elementSize)
{
    m_lastFound = 0;
    const int n = samples != nullptr ? samples->iCount : 0;
    if (owner == nullptr || (owner->pzSizeSamples != nullptr && owner->pzSizeSamples->iStandalone == 1))
        m_buildResult = buildFromSamples(n, u, v, values);
    else
        m_buildResult = buildFromRequest(owner, n, u, v, values);
    // A build that reports success but yields no triangles counts as a failure too and gets code
    // 1.
    if (m_buildResult != 0 || nElem == 0) {
        // Nothing usable: no triangle answers any point.
        nElem = 0;
        m_triangles.clear();
        m_neighbours.clear();
        if (m_buildResult == 0)
            m_buildResult = 1;
    }
    // Also runs for an empty map, so that the edge, neighbour and visit arrays fit the triangle
    // count of zero.
    buildTopology();
}

void CSizeMap::buildTopology()
{
    try {
        nodesPerElement = 3;
        std::vector<std::vector<int>> nodeTriangles(static_cast<size_t>(nPoin));
        buildNodeTriangleLists(nElem, nPoin, m_triangles.data(), nodeTriangles.data());

        // Three edges per triangle is the most there can be, reached when none is shared; the
        // extra one keeps the arrays from being empty. Each edge takes two entries.
        const size_t work = 3 * static_cast<size_t>(nElem) + 1;
        std::vector<int> edgeNodes(2 * work), edgeTriangles(2 * work), edgeLocal(2 * work);
        std::vector<int> bdryNodes(static_cast<size_t>(nPoin) + 1), bdryPosition(static_cast<size_t>(nPoin) + 1);
        // Reset here because the edge extraction is skipped for an empty mesh, and the counts are
        // used below all the same.
        nEdge = nBdryEdge = nBdryPts = 0;
        if (nElem > 0)
            (void)extractTriangleEdges(nPoin, nElem, nodesPerElement, nEdge, nBdryEdge, nBdryPts, m_triangles.data(),
                                       nodeTriangles.data(), nullptr, bdryPosition.data(), bdryNodes.data(),
                                       edgeNodes.data(), edgeTriangles.data(), edgeLocal.data());

        std::printf(" nPoin = %i \n", nPoin);
        std::printf(" nElem = %i \n", nElem);
        std::printf(" nEdge = %i \n", nEdge);
        std::printf(" nBdryEdge = %i \n", nBdryEdge);
        std::printf(" nBdryPts = %i \n", nBdryPts);

        // The work arrays were sized for the worst case; only the pairs of the edges found are
        // kept.
        m_edgeNodes.assign(edgeNodes.begin(), edgeNodes.begin() + 2 * nEdge);
        m_edgeTriangles.assign(edgeTriangles.begin(), edgeTriangles.begin() + 2 * nEdge);
        m_edgeLocal.assign(edgeLocal.begin(), edgeLocal.begin() + 2 * nEdge);
        // Filled beforehand so that a side for which no neighbour is entered reads as border.
        m_neighbours.assign(3 * static_cast<size_t>(nElem), kNoTriangle);
        if (nElem > 0)
            buildTriangleNeighbours(nElem, nBdryEdge, nEdge, m_edgeTriangles.data(), m_edgeLocal.data(),
                                    m_neighbours.data());
        // Stamps start at 0 and the first walk uses 1, so no triangle looks visited at first.
        m_visit.assign(static_cast<size_t>(nElem), 0u);
        m_stamp = 0;
        int lists = static_cast<int>(nodeTriangles.size());
        clearAdjacencyLists(lists, nodeTriangles.data());
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Takes over the mesh and turns the 1-based node numbers into 0-based indices: nodes 1, 2, 5
// become 0, 1, 4. The counts are set last, after the arrays have been filled.
int CSizeMap::storeMesh(int nodeCount, const double* uv, const double* values, int elementCount, const int* nodes)
{
    try {
        m_coords.assign(uv, uv + 2 * static_cast<size_t>(nodeCount));
        m_values.assign(values, values + nodeCount);
        m_triangles.resize(3 * static_cast<size_t>(elementCount));
        for (size_t k = 0; k < m_triangles.size(); ++k)
            m_triangles[k] = nodes[k] - 1;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    nPoin = nodeCount;
    nElem = elementCount;
    return 0;
}

// Triangulates a box around the samples, with the four corners as outer loop and each sample as an
// inner loop of one point. The nodes are expected in that order, corners first, so values can be
// given by position. Answers 0, or a non-zero code when no mesh comes about.
int CSizeMap::buildFromSamples(int n, const double* u, const double* v, const double* values)
{
    if (n < 1 || u == nullptr || v == nullptr || values == nullptr)
        return 1;
    if (!samplesUsable(n, u, v, values))
        return 1;
    try {
        SampleTriangulator generator;
        const double umin = minOfValues(n, u), umax = maxOfValues(n, u);
        const double vmin = minOfValues(n, v), vmax = maxOfValues(n, v);
        const double t = std::hypot(umax - umin, vmax - vmin);
        if (!std::isfinite(t))
            return 1;
        // A single sample (or samples at one point) spans no square: the
        // margin falls back to the element size so the point lies inside.
        const double margin = t > 0.0 ? 0.1 * t : (m_elementSize > 0.0 ? m_elementSize : 1.0);
        // Ten times the samples' extent when they spread out, so the requested size far exceeds
        // the box. Samples spanning (0, 0) to (3, 4) give t = 5, margin 0.5, corners from (-0.5,
        // -0.5) to (3.5, 4.5) and node size 50.
        const double nodeSize = 100.0 * margin;
        double su[4] = {umin - margin, umax + margin, umax + margin, umin - margin};
        double sv[4] = {vmin - margin, vmin - margin, vmax + margin, vmax + margin};
        double sizes[4] = {nodeSize, nodeSize, nodeSize, nodeSize};

        if (generator.setElementShape(3, &nodeSize) != 0 || generator.setNumInnerLoops(n) != 0 ||
            generator.setOuterLoop(4, nullptr, su, sv, sizes) != 0)
            return 1;
        for (int k = 0; k < n; ++k) {
            double pu = u[k], pv = v[k], ps = nodeSize;
            if (generator.addInnerLoop(1, nullptr, &pu, &pv, &ps) != 0)
                return 1;
        }
        const int code = generator.Generate();
        if (code != 0)
            return code;
        int nodeCount = 0;
        generator.queryMeshCount(0, &nodeCount);
        // The values below go by position, so an added or missing node would shift them onto the
        // wrong points.
        if (nodeCount != 4 + n)
            return 1;
        BackgroundMesh mesh;
        if (readGeneratorMesh(generator, mesh) != 0)
            return 1;
        // The corners carry the general element size, so the answer passes from the sample values
        // to that size towards the rim of the box.
        for (int k = 0; k < 4; ++k)
            mesh.values[static_cast<size_t>(k)] = m_elementSize;
        for (int k = 0; k < n; ++k)
            mesh.values[4 + static_cast<size_t>(k)] = values[k];
        return storeMesh(nodeCount, mesh.uv.data(), mesh.values.data(),
                         static_cast<int>(mesh.triangles.size() / 3), mesh.triangles.data());
    } catch (int code) {
        // A thrown 0 becomes 1, since the caller reads 0 as success.
        return code != 0 ? code : 1;
    } catch (qor_TeGeneralErrorType code) {
        // Lack of memory is passed on as an exception; the other codes of this type become the
        // method's answer.
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
            throw;
        return static_cast<int>(code) != 0 ? static_cast<int>(code) : 1;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 1;
    }
}

// Triangulates the owner's own boundary loops with each sample as a one-point inner loop, so the
// map covers the region to be meshed rather than a box. Nodes keep the order boundary, then
// samples, through all arrays here. Without samples the boundary nodes alone carry the sizes.
int CSizeMap::buildFromRequest(MeshRequest2D* owner, int n, const double* u, const double* v, const double* values)
{
    if (owner == nullptr)
        return 1;
    const int b = owner->iBoundaryNodeCount;
    if (b < 1 || owner->pdU == nullptr || owner->pdV == nullptr || owner->piLoopEnds == nullptr)
        return 1;
    if (n > 0 && (u == nullptr || v == nullptr || values == nullptr))
        return 1;
    if (n < 0)
        n = 0;
    if (n > 0 && !samplesUsable(n, u, v, values))
        return 1;
    std::unique_ptr<I2DLinMeshGen> made(create2DMeshGenerator(0));
    A2DMeshGeneration* generator = dynamic_cast<A2DMeshGeneration*>(made.get());
    // The cast also gives null when no generator was made, so both cases end here.
    if (generator == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    try {
        // Points: the owner's boundary nodes, then the samples.
        std::vector<double> pu(owner->pdU, owner->pdU + b), pv(owner->pdV, owner->pdV + b);
        pu.insert(pu.end(), u, u + n);
        pv.insert(pv.end(), v, v + n);
        const int total = b + n;
        const double umin = minOfValues(total, pu.data()), umax = maxOfValues(total, pu.data());
        const double vmin = minOfValues(total, pv.data()), vmax = maxOfValues(total, pv.data());
        const double t = std::hypot(umax - umin, vmax - vmin);
        // Unlike in buildFromSamples there is no fallback margin: a boundary of no extent encloses
        // nothing to triangulate.
        if (!(t > 0.0) || !std::isfinite(t))
            return 1;
        // Far larger than the region, so the requested size itself asks for no subdivision.
        const double nodeSize = 10.0 * t;
        std::vector<double> sizes(static_cast<size_t>(total), nodeSize);

        const int innerLoops = owner->iInnerLoopCount > 0 ? owner->iInnerLoopCount : 0;
        if (generator->setElementShape(3, &nodeSize) != 0 || generator->setNumInnerLoops(innerLoops + n) != 0)
            return 1;
        int start = 0;
        for (int loop = 0; loop <= innerLoops; ++loop) {
            // Each entry is the index just past its loop's last node. Ends 4 and 7 with 7 boundary
            // nodes make nodes 0 to 3 the outer loop and 4 to 6 an inner one. An empty loop or an
            // end beyond the boundary nodes is refused.
            const int end = owner->piLoopEnds[loop];
            if (end <= start || end > b)
                return 1;
            const int count = end - start;
            const int answer =
                loop == 0 ? generator->setOuterLoop(count, nullptr, pu.data() + start, pv.data() + start,
                                                    sizes.data() + start)
                          : generator->addInnerLoop(count, nullptr, pu.data() + start, pv.data() + start,
                                                    sizes.data() + start);
            if (answer != 0)
                return 1;
            start = end;
        }
        // Every boundary node must belong to a loop; otherwise the samples, which follow at index
        // b, would not match the generator's nodes.
        if (start != b)
            return 1;
        for (int k = 0; k < n; ++k) {
            if (generator->addInnerLoop(1, nullptr, pu.data() + b + k, pv.data() + b + k, sizes.data() + b + k) != 0)
                return 1;
        }
        const int code = generator->Generate();
        if (code != 0)
            return code;
        int boundaryCount = 0;
        generator->queryMeshCount(2, &boundaryCount);
        // The sizes are handed over by position, so the generator must hold exactly the nodes it
        // was given.
        if (boundaryCount != total)
            return 1;

        // Values: the owner's node sizes, then the sample values.  Intake may
        // have turned a loop round (keeping its first node): each node takes
        // the size of the owner's node at its place.
        std::vector<double> gradings(static_cast<size_t>(total), m_elementSize);
        if (owner->pdSizes != nullptr) {
            const MeshRequest2D* taken = generator->getRequest();
            if (taken == nullptr || taken->pdU == nullptr || taken->pdV == nullptr)
                return 1;
            // The generator holds the points times its own unit scale (a
            // power of two: the products compare exactly).
            const double s = taken->dUnitScale;
            int first = 0;
            for (int loop = 0; loop <= innerLoops; ++loop) {
                const int count = owner->piLoopEnds[loop] - first;
                bool same = true, reversed = true;
                for (int j = 0; j < count && (same || reversed); ++j) {
                    // The place of node j in a loop turned round with its first node kept: with 4
                    // nodes, j = 0, 1, 2, 3 gives places 0, 3, 2, 1.
                    const int r = first + (count - j) % count;
                    same = same && taken->pdU[first + j] == s * owner->pdU[first + j] &&
                           taken->pdV[first + j] == s * owner->pdV[first + j];
                    reversed = reversed && taken->pdU[first + j] == s * owner->pdU[r] &&
                               taken->pdV[first + j] == s * owner->pdV[r];
                }
                // If neither direction matches, a node's size could not be told from its place, so
                // the build gives up.
                if (!same && !reversed)
                    return 1;
                // When both directions match, as in a loop of one or two nodes, the owner's order
                // is used.
                for (int j = 0; j < count; ++j)
                    gradings[static_cast<size_t>(first + j)] =
                        owner->pdSizes[same ? first + j : first + (count - j) % count];
                first += count;
            }
        }
        std::copy(values, values + n, gradings.begin() + b);
        // Has to come before the mesh is read, because readGeneratorMesh takes the map's values
        // from the node sizes.
        if (generator->setNodeGradings(&total, gradings.data()) != 0)
            return 1;
        BackgroundMesh mesh;
        if (readGeneratorMesh(*generator, mesh) != 0)
            return 1;
        return storeMesh(static_cast<int>(mesh.values.size()), mesh.uv.data(), mesh.values.data(),
                         static_cast<int>(mesh.triangles.size() / 3), mesh.triangles.data());
    } catch (int code) {
        // As in buildFromSamples, a thrown 0 must not pass for success.
        return code != 0 ? code : 1;
    } catch (const std::bad_alloc&) {
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
}

// Solves for the weights of the second and third corner by ratios of determinants; the first gets
// the rest, so the three add up to 1. Dividing by the signed det makes the result independent of
// the triangle's orientation. For corners (0, 0), (1, 0), (0, 1) the point (0.25, 0.5) gives l1 =
// 0.25, l2 = 0.5, l0 = 0.25, and (1, 1) gives l0 = -1, hence outside.
void CSizeMap::barycentric(int t, double u, double v, double& l0, double& l1, double& l2) const
{
    const int* tri = &m_triangles[3 * static_cast<size_t>(t)];
    const double u0 = m_coords[2 * static_cast<size_t>(tri[0])], v0 = m_coords[2 * static_cast<size_t>(tri[0]) + 1];
    const double u1 = m_coords[2 * static_cast<size_t>(tri[1])], v1 = m_coords[2 * static_cast<size_t>(tri[1]) + 1];
    const double u2 = m_coords[2 * static_cast<size_t>(tri[2])], v2 = m_coords[2 * static_cast<size_t>(tri[2]) + 1];
    const double det = (u1 - u0) * (v2 - v0) - (u2 - u0) * (v1 - v0);
    // The weights of -1 fail the callers' inside test and avoid a division by zero.
    if (det == 0.0) {
        // A degenerate triangle holds no point.
        l0 = l1 = l2 = -1.0;
        return;
    }
    l1 = ((u - u0) * (v2 - v0) - (u2 - u0) * (v - v0)) / det;
    l2 = ((u1 - u0) * (v - v0) - (u - u0) * (v1 - v0)) / det;
    l0 = 1.0 - l1 - l2;
}

// Does the walk alone, without the full scan of get2DGrading, so -1 need not mean that the point
// lies outside the mesh.
int CSizeMap::locateTriangle(double u, double v, int start)
{
    double weights[3];
    return locateWithWeights(u, v, start, weights);
}

// Walks towards the point, leaving each triangle by the side of its smallest weight where
// possible. The weights are written only when a triangle is found; -1 means the walk came to a
// dead end, not that no triangle holds the point.
int CSizeMap::locateWithWeights(double u, double v, int start, double weights[3])
{
    if (nElem <= 0 || !std::isfinite(u) || !std::isfinite(v))
        return -1;
    if (start < 0 || start >= nElem)
        start = 0;
    // A new stamp makes all earlier marks stale without clearing the array. When the counter wraps
    // to 0 the marks are cleared, as old ones could otherwise equal a new stamp.
    if (++m_stamp == 0) {
        std::fill(m_visit.begin(), m_visit.end(), 0u);
        m_stamp = 1;
    }
    int current = start;
    int previous = -1;
    // Each move enters a triangle not yet visited, so nElem rounds are enough.
    for (int moves = 0; moves < nElem; ++moves) {
        double l0 = 0.0, l1 = 0.0, l2 = 0.0;
        barycentric(current, u, v, l0, l1, l2);
        if (std::min({l0, l1, l2}) >= -kInsideTolerance && std::max({l0, l1, l2}) <= 1.0 + kInsideTolerance) {
            weights[0] = l0;
            weights[1] = l1;
            weights[2] = l2;
            return current;
        }
        m_visit[static_cast<size_t>(current)] = m_stamp;
        // The smallest weight belongs to the corner the point lies farthest beyond; ties go to the
        // lower index. Weights 0.5, -0.3, 0.8 give k = 1, and the sides are tried in the order 1,
        // 2, 0.
        const int k = (l2 < l0 && l2 < l1) ? 2 : (l1 < l0 ? 1 : 0);
        int next = -1;
        for (int j = 0; j < 3; ++j) {
            const int neighbour = m_neighbours[3 * static_cast<size_t>(current) + static_cast<size_t>((k + j) % 3)];
            if (neighbour == kNoTriangle)
                continue;
            const bool visited = m_visit[static_cast<size_t>(neighbour)] == m_stamp;
            // Going straight back is no progress, so the next side is tried instead.
            if (visited && neighbour == previous)
                continue;
            // Meeting any other visited triangle would start a circle, so the walk gives up here.
            if (visited)
                return -1;
            next = neighbour;
            break;
        }
        if (next < 0)
            return -1;
        previous = current;
        current = next;
    }
    return -1;
}

double CSizeMap::get2DGrading(double u, double v, double /*extra*/, double /*defaultSize*/)
{
    // The walk's weights in the triangle it found are the ones computed
    // again below for a triangle the whole scan finds.
    double weights[3] = {0.0, 0.0, 0.0};
    int found = locateWithWeights(u, v, m_lastFound, weights);
    // Repeats the walk's own entry tests: an empty map or a point that is not finite would make
    // the scan pointless.
    if (found < 0 && nElem > 0 && std::isfinite(u) && std::isfinite(v)) {
        // The walk stops at a boundary edge or at a triangle it passed, which
        // happens for points inside a non-convex triangulation: look at
        // every triangle before calling the point outside.
        for (int t = 0; t < nElem; ++t) {
            double l0 = 0.0, l1 = 0.0, l2 = 0.0;
            barycentric(t, u, v, l0, l1, l2);
            if (std::min({l0, l1, l2}) >= -kInsideTolerance && std::max({l0, l1, l2}) <= 1.0 + kInsideTolerance) {
                found = t;
                weights[0] = l0;
                weights[1] = l1;
                weights[2] = l2;
                break;
            }
        }
    }
    if (found < 0) {
        std::printf(" #### Pt : %g %g NOT FOUND ##### \n", u, v);
        std::fflush(stdout);
        // The default size passed in is not used for a point outside, so callers have to recognise
        // the negative answer.
        return -1.0;
    }
    // Kept only after a hit, so a failed query does not spoil the starting point; a nearby next
    // query then needs few moves.
    m_lastFound = found;
    const double l1 = weights[1], l2 = weights[2];
    const int* tri = &m_triangles[3 * static_cast<size_t>(found)];
    // The corner values weighted and summed: weights 0.25, 0.25, 0.5 with values 1, 2, 4 give 0.25
    // + 0.5 + 2 = 2.75. The first weight is formed again from the other two, just as barycentric
    // does it.
    return (1.0 - l1 - l2) * m_values[static_cast<size_t>(tri[0])] + l1 * m_values[static_cast<size_t>(tri[1])] +
           l2 * m_values[static_cast<size_t>(tri[2])];
}

void CSizeMap::writeFieldData(int /*format*/, const char* /*name*/, int /*dimension*/, int /*fieldType*/) {}
