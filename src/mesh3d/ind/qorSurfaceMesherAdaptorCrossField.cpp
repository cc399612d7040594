// The cross field of a set of faces: a background triangle mesh over the
// faces and, at each of its nodes, two orthogonal unit directions in model
// space, solved face by face in the parameter plane, with the triangles
// where the field is singular.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CaeQor_CFMesher_CrossFieldSolver2d.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "mutVectorHelpers.h"
#include "qorBackgroundMesher.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

using CrossFieldVec3 = std::array<double, 3>;
using CrossFieldVec2 = std::array<double, 2>;
using CrossFieldClock = std::chrono::steady_clock;

// 2^-52: the unit and degeneracy tests of the frames.
constexpr double kFrameEps = 2.220446049250313e-16;
// These bounds are compared with a squared length, strictly on both sides, so in double precision
// just 1 and the value directly below it count as unit already. Such a vector is left alone, which
// spares it a further rounding.
constexpr double kUnitLow = 0.9999999999999998;
constexpr double kUnitHigh = 1.0000000000000002;
constexpr double kTwoPi = 6.283185307179586;

double crossFieldSeconds(CrossFieldClock::time_point from, CrossFieldClock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// A null report directory switches off the banners, the timing summaries and the solver's log file
// in generateCrossField, whatever its verbose argument says.
bool crossFieldReporting() { return qorReportDirectory() != nullptr; }

double dot3(const CrossFieldVec3& a, const CrossFieldVec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Divides by the length unless the vector is already unit or, against
// `tiny` (a squared length), degenerate; false when degenerate.
template <size_t N>
bool normaliseFrameVector(std::array<double, N>& v, double tiny)
{
    double q = 0.0;
    for (double x : v)
        q += x * x;
    if (q > kUnitLow && q < kUnitHigh)
        return true;
    // Written as a negated comparison so that a NaN length is refused too. A refused vector is
    // left exactly as it came in, not zeroed.
    if (!(q >= tiny))
        return false;
    const double l = std::sqrt(q);
    for (double& x : v)
        x /= l;
    return true;
}

// Squared extent of a point set (the diagonal of its box), 1 for an empty
// or single-point set: the degeneracy tests are relative to it.
template <size_t N>
double squaredExtent(const std::vector<std::array<double, N>>& points)
{
    if (points.size() < 2)
        return 1.0;
    std::array<double, N> lo = points[0], hi = points[0];
    for (const auto& p : points)
        for (size_t k = 0; k < N; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    // The result is the squared diagonal, to match the squared lengths it scales. A 3 by 4 box
    // gives 25, so computeNodeFrames calls an edge degenerate below 25 * 2^-52 squared, about
    // 7.5e-8 long.
    double q = 0.0;
    for (size_t k = 0; k < N; ++k)
        q += (hi[k] - lo[k]) * (hi[k] - lo[k]);
    // Coincident points or non-finite coordinates fall back to 1, so the tolerance derived from it
    // is neither zero nor infinite.
    return q > 0.0 && std::isfinite(q) ? q : 1.0;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Gives each node a normal, the sum of its triangles' unit normals weighted by their corner
// angles, and a reference direction, the edge leaving the node in its first triangle. That one
// edge is recorded in the parameter plane, in space and as an angle, which lets generateCrossField
// carry an angle from the plane to the surface. uv and xyz are indexed by the same node number,
// and the result is false when a triangle names a node outside either list.
bool computeNodeFrames(const std::vector<std::array<double, 2>>& uv, const std::vector<std::array<double, 3>>& xyz,
                       const std::vector<std::array<int, 3>>& triangles, std::vector<std::array<double, 3>>& normals,
                       std::vector<std::array<double, 2>>& referenceDirections2d,
                       std::vector<std::array<double, 3>>& referenceDirections3d,
                       std::vector<double>& referenceAngles)
{
    const size_t n = xyz.size();
    normals.assign(n, {0.0, 0.0, 0.0});
    referenceDirections2d.assign(n, {0.0, 0.0});
    referenceDirections3d.assign(n, {0.0, 0.0, 0.0});
    referenceAngles.assign(n, 0.0);

    // The triangles of each node, in triangle order (compressed rows).
    std::vector<size_t> start(n + 1, 0);
    for (const auto& t : triangles)
        for (int c : t) {
            if (c < 0 || static_cast<size_t>(c) >= n || static_cast<size_t>(c) >= uv.size())
                return false;
            // Counts are stored one slot late, so that the running sum below turns start[k] into
            // the first entry of node k. Triangles {0,1,2} and {0,2,3} count as 0,2,1,2,1 and sum
            // to 0,2,3,5,6: node 2 owns entries 3 and 4.
            ++start[static_cast<size_t>(c) + 1];
        }
    for (size_t k = 0; k < n; ++k)
        start[k + 1] += start[k];
    std::vector<int> nodeTriangles(start[n]);
    // A moving copy of the row starts. start itself must stay intact, because the node loop below
    // reads its ranges from it.
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int c : triangles[t])
            nodeTriangles[fill[static_cast<size_t>(c)]++] = static_cast<int>(t);

    // One tolerance for each space, since parameter values and model coordinates can differ widely
    // in scale.
    const double tinyXyz = kFrameEps * squaredExtent(xyz);
    const double tinyUv = kFrameEps * squaredExtent(uv);
    for (size_t k = 0; k < n; ++k) {
        CrossFieldVec3& normal = normals[k];
        for (size_t l = start[k]; l < start[k + 1]; ++l) {
            const std::array<int, 3>& t = triangles[static_cast<size_t>(nodeTriangles[l])];
            int j = 0;
            // Finds which corner of the triangle is node k, so that the two edges can be taken as
            // leaving it.
            while (j < 3 && static_cast<size_t>(t[j]) != k)
                ++j;
            if (j == 3)
                return false;
            // Going round cyclically keeps the triangle's own orientation at every corner: for
            // corner 1, next is t[2] and prev is t[0]. Triangles wound the same way therefore add
            // normals on the same side instead of cancelling.
            const size_t next = static_cast<size_t>(t[(j + 1) % 3]), prev = static_cast<size_t>(t[(j + 2) % 3]);
            CrossFieldVec3 e1{xyz[next][0] - xyz[k][0], xyz[next][1] - xyz[k][1], xyz[next][2] - xyz[k][2]};
            CrossFieldVec3 e2{xyz[prev][0] - xyz[k][0], xyz[prev][1] - xyz[k][1], xyz[prev][2] - xyz[k][2]};
            // A triangle with a degenerate edge at this node has no usable corner angle or normal
            // and adds nothing to the sum.
            if (!normaliseFrameVector(e1, tinyXyz) || !normaliseFrameVector(e2, tinyXyz))
                continue;
            CrossFieldVec3 c;
            mutCrossProduct3D(c.data(), e1.data(), e2.data());
            // Brought to unit length so that the corner angle alone is the weight; otherwise the
            // sine of the angle would enter as well.
            normaliseFrameVector(c, kFrameEps);
            // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos
            // would return NaN and spoil the whole normal.
            const double angle = std::acos(std::clamp(dot3(e1, e2), -1.0, 1.0));
            for (int m = 0; m < 3; ++m)
                normal[static_cast<size_t>(m)] += c[static_cast<size_t>(m)] * angle;
            // Only the node's first triangle sets the reference. The plane direction and the space
            // direction must come from the same edge, k to next, or the angle measured in one
            // would mean nothing in the other.
            if (l == start[k]) {
                CrossFieldVec2 d{uv[next][0] - uv[k][0], uv[next][1] - uv[k][1]};
                normaliseFrameVector(d, tinyUv);
                referenceDirections2d[k] = d;
                referenceDirections3d[k] = e1;
                double a = std::atan2(d[1], d[0]);
                // Brings the angle from atan2's range into 0 up to 2 pi: a direction of (0, -1)
                // gives -pi/2 and is stored as 3 pi/2. The fmod turns a sum that rounds up to 2 pi
                // back into 0.
                if (a < 0.0)
                    a = std::fmod(a + kTwoPi, kTwoPi);
                referenceAngles[k] = a;
            }
        }
        normaliseFrameVector(normal, kFrameEps);
    }
    for (size_t k = 0; k < n; ++k) {
        const CrossFieldVec3& normal = normals[k];
        CrossFieldVec3& r = referenceDirections3d[k];
        const double q = dot3(normal, normal);
        // Removes the part of the reference along the normal, so that it lies in the tangent plane
        // and stays there when rotated about the normal. With normal (0,0,1) and reference
        // (0.6,0,0.8), f is 0.8 and the result, once normalised, is (1,0,0). Dividing by q allows
        // for a normal that is not unit, and the test keeps a vanishing one out of the division.
        if (q >= 1e-12) {
            const double f = dot3(normal, r) / q;
            for (int m = 0; m < 3; ++m)
                r[static_cast<size_t>(m)] -= normal[static_cast<size_t>(m)] * f;
        }
        normaliseFrameVector(r, kFrameEps);
    }
    return true;
}

// Lays the background mesh over the faces, then solves each face in its parameter plane and turns
// the resulting angles into directions in space. Both direction lists run parallel to nodes, and
// singularElements is keyed by position in elements, not by element id. Returns 0 on success and 1
// when a meshing, retrieval or frame step fails; nodes and elements may already be filled by then.
int generateCrossField(const std::vector<int>& faceIds, const QOR_TzCrossFieldParams& params,
                       bool backgroundMeshOnly, bool verbose, std::vector<std::array<double, 3>>& nodes,
                       std::vector<std::array<int, 3>>& elements, std::vector<std::array<double, 3>>& firstDirections,
                       std::vector<std::array<double, 3>>& secondDirections, std::map<int, int>& singularElements)
{
    nodes.clear();
    elements.clear();
    firstDirections.clear();
    secondDirections.clear();
    singularElements.clear();
    const bool reporting = crossFieldReporting();
    const bool talk = verbose && reporting;

    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    std::vector<IMeshFace*> faces;
    std::vector<int> faceList;
    if (factory != nullptr)
        for (int id : faceIds)
            if (IMeshFace* face = factory->getMeshSurface(id, 1, 0)) {
                // A face met again (meshed earlier) may have let its
                // triangle map go: the background mesh is laid over it.
                if (face->getTriangleMap() == nullptr)
                    face->load();
                // faces and faceList grow together, so index f means the same face in both
                // throughout the field loop. Ids that yield no face are dropped here.
                faces.push_back(face);
                faceList.push_back(face->queryId());
            }

    qorBackgroundMesher mesher;
    const CrossFieldClock::time_point initStart = CrossFieldClock::now();
    // The mesher is driven in a fixed order: load the faces, mesh their edges, mesh their
    // interiors, and only then ask for meshes and edge chains.
    const bool loaded = mesher.loadFaces(faceList);
    const double initTime = crossFieldSeconds(initStart, CrossFieldClock::now());
    if (!loaded)
        return 1;
    if (!mesher.meshEdges(params.dElementSize, params.dMel, params.dEdgeAngleThreshold, params.dEdgeMaxGrowthRate,
                          params.bEdgeSmoothNodeInterpolation, params.dEdgeDisconAngleThreshold,
                          params.bAllowInteriorNodes, params.dMinTriaAngle, verbose))
        return 1;
    const CrossFieldClock::time_point meshStart = CrossFieldClock::now();
    const bool meshed = mesher.meshFaces();
    const CrossFieldClock::time_point meshEnd = CrossFieldClock::now();
    if (!meshed)
        return 1;
    std::vector<int> nodeIds, elementIds;
    std::vector<std::array<int, 3>> connectivity;
    if (!mesher.getBackgroundMesh(faceList.data(), static_cast<int>(faceList.size()), nodeIds, elementIds,
                                  connectivity, nodes))
        return 1;
    {
        // The mesher speaks in ids, the caller gets positions in nodes. With nodeIds 7, 3, 9, a
        // triangle 9, 7, 3 becomes 2, 0, 1.
        std::unordered_map<int, int> position;
        position.reserve(nodeIds.size());
        for (size_t i = 0; i < nodeIds.size(); ++i)
            position.emplace(nodeIds[i], static_cast<int>(i));
        elements.reserve(connectivity.size());
        for (const auto& t : connectivity)
            elements.push_back({position.at(t[0]), position.at(t[1]), position.at(t[2])});
    }
    const double meshTime = crossFieldSeconds(meshStart, meshEnd);
    const double retrievalTime = crossFieldSeconds(meshEnd, CrossFieldClock::now());
    if (reporting) {
        qorLogPrintf("\n---------------------------------------------\n");
        qorLogPrintf("Final Mesh Info \n");
        qorLogPrintf("---------------------------------------------\n");
        qorLogPrintf("Total Number of Faces = %d\n", static_cast<int>(faces.size()));
        qorLogPrintf("Total Number of Nodes = %d\n", static_cast<int>(nodes.size()));
        qorLogPrintf("Total Number of Elements = %d\n", static_cast<int>(elements.size()));
    }
    // Stops before any solving, so both direction lists and singularElements stay empty on this
    // successful return.
    if (backgroundMeshOnly) {
        if (reporting) {
            qorLogPrintf("\n============== P E R F O R M A N C E     S U M M A R Y ================ \n");
            qorLogPrintf("###Initialisation Time = %f\n", initTime);
            qorLogPrintf("###Meshing Time = % f\n", meshTime);
            qorLogPrintf("###Mesh Retrieval Time = % f\n", retrievalTime);
        }
        return 0;
    }

    if (!faces.empty() && talk) {
        qorLogPrintf("\n---------------------------------------------\n");
        qorLogPrintf("Cross-field Solver Info \n");
        qorLogPrintf("---------------------------------------------\n");
    }
    const char* solverLog = talk ? qorLogFileName(1) : nullptr;

    // Gathered by mesh-wide id, because the faces are solved one at a time with their own local
    // numbering. They are put into the order of the output lists after the loop.
    std::unordered_map<int, CrossFieldVec3> firstOf, secondOf;
    std::map<int, int> singularOf;
    double fieldInitTime = 0.0, solveTime = 0.0, fieldRetrievalTime = 0.0;
    // Per-face work lists, kept across faces for their capacity.
    std::vector<int> faceNodeIds, faceElementIds, edgeCounts, boundary, chain;
    std::vector<std::array<int, 3>> faceConnectivity, localTriangles;
    std::vector<qorBGUV> uvs;
    std::vector<qorBGPoint> points;
    std::vector<IMeshEdge*> edges;
    std::vector<CrossFieldVec3> normals, reference3d;
    std::vector<CrossFieldVec2> reference2d;
    std::vector<double> referenceAngles, angles;
    std::vector<int> singularIndices, singularValues;
    std::unordered_map<int, int> local;

    for (size_t f = 0; f < faces.size(); ++f) {
        const int faceId = faceList[f];
        const CrossFieldClock::time_point faceStart = CrossFieldClock::now();
        if (!mesher.getFaceMesh(faceId, faceNodeIds, faceElementIds, &faceConnectivity, &uvs, &points))
            return 1;
        // Node numbers local to this face, which the frames and the solver work with. The map must
        // be rebuilt for each face, as its positions hold only for the current uvs and points.
        local.clear();
        for (size_t i = 0; i < uvs.size() && i < faceNodeIds.size(); ++i)
            local.emplace(faceNodeIds[i], static_cast<int>(i));
        localTriangles.clear();
        for (const auto& t : faceConnectivity)
            localTriangles.push_back({local.at(t[0]), local.at(t[1]), local.at(t[2])});

        const int edgeTotal = std::max(faces[f]->queryNumEdges(), 0);
        edges.assign(static_cast<size_t>(edgeTotal), nullptr);
        // getEdges fills the buffer sized just above, and its answer is clamped so that a negative
        // or too large count cannot resize the list beyond what was allocated for it.
        if (edgeTotal > 0)
            edges.resize(static_cast<size_t>(std::clamp(faces[f]->getEdges(edges.data()), 0, edgeTotal)));
        // The boundary goes to the solver as one flat list of local node numbers, with edgeCounts
        // telling how many belong to each edge. Chains of 3 and 2 nodes around a skipped edge give
        // counts 3, 0, 2 and five boundary entries.
        edgeCounts.clear();
        boundary.clear();
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr || mesher.isSharedSeamSecondSide(edge->queryId(), faceId)) {
                // A skipped edge still gets its entry, with a count of zero, so edgeCounts stays
                // in step with edges. For a shared seam this means its nodes are entered from one
                // side only.
                edgeCounts.push_back(0);
                continue;
            }
            // A face whose edges cannot be read gives no field: that is no
            // success, whatever else was delivered.
            if (!mesher.getEdgeNodeChain(edge->queryId(), faceId, chain))
                return 1;
            edgeCounts.push_back(static_cast<int>(chain.size()));
            for (int id : chain)
                boundary.push_back(local.at(id));
        }
        if (!computeNodeFrames(uvs, points, localTriangles, normals, reference2d, reference3d, referenceAngles))
            return 1;

        std::unique_ptr<TYX::CaeQor::CFMesher::ICrossFieldSolver2d> solver =
            TYX::CaeQor::CFMesher::CrossFieldSolver2dFactory::Create();
        if (solverLog != nullptr)
            solver->setLogFile(true, solverLog, true);
        const int nodeCount = static_cast<int>(uvs.size());
        // The coordinates and triangles are passed as plain number arrays starting at the first
        // element, which relies on the small arrays lying packed in their vectors. Empty lists
        // pass null because there is no first element to take an address from.
        const bool accepted = solver->initialise(
            nodeCount, uvs.empty() ? nullptr : uvs[0].data(), static_cast<int>(localTriangles.size()),
            localTriangles.empty() ? nullptr : localTriangles[0].data(), static_cast<int>(edgeCounts.size()),
            edgeCounts.data(), boundary.data(), 0.0, 4);
        fieldInitTime += crossFieldSeconds(faceStart, CrossFieldClock::now());
        if (!accepted)
            continue;
        if (nodeCount > 0 && talk) {
            qorLogOpen(1);
            qorLogPrintf("\n---------------------------------------------\n");
            qorLogPrintf("Face Id - %d\n", faceId);
            qorLogPrintf("---------------------------------------------\n");
            qorLogClose(1);
        }
        const CrossFieldClock::time_point solveStart = CrossFieldClock::now();
        const bool solved = solver->solve();
        const CrossFieldClock::time_point solveEnd = CrossFieldClock::now();
        solveTime += crossFieldSeconds(solveStart, solveEnd);
        int interior = 0;
        mesher.getFaceMeshCounts(faceId, &interior, nullptr);
        if (interior == 0 && talk)
            qorLogPrintf("No interior nodes\n");
        if (!solved) {
            if (talk) {
                qorLogOpen(1);
                qorLogPrintf("ERROR\n");
                qorLogClose(1);
            }
            continue;
        }

        angles.assign(static_cast<size_t>(nodeCount), 0.0);
        solver->getNodeAngles(angles.data());
        // The singular triangles must be located before they are counted, and the count then sizes
        // both buffers that getSingularElements fills.
        solver->locateSingularities();
        int singularCount = 0;
        solver->getNumSingularElements(&singularCount);
        singularCount = std::max(singularCount, 0);
        singularIndices.assign(static_cast<size_t>(singularCount), 0);
        singularValues.assign(static_cast<size_t>(singularCount), 0);
        solver->getSingularElements(singularIndices.data(), singularValues.data());
        // The face's solver has given all it holds.
        solver.reset();
        // The solver numbers triangles within the face, so faceElementIds turns each index into a
        // mesh-wide element id. The checked access throws on an index outside the face.
        for (int k = 0; k < singularCount; ++k)
            singularOf.emplace(faceElementIds.at(static_cast<size_t>(singularIndices[static_cast<size_t>(k)])),
                               singularValues[static_cast<size_t>(k)]);

        for (int k = 0; k < nodeCount; ++k) {
            const size_t i = static_cast<size_t>(k);
            CrossFieldVec3 first = reference3d[i];
            // Angles from the solver and the reference angles are both taken in the parameter
            // plane, so their difference is the turn from the reference edge to the field. An
            // angle of 2.0 at a node whose reference is at 0.5 turns the space reference by 1.5
            // about the normal.
            mutRotateVectorAboutAxis(first.data(), angles[i] - referenceAngles[i], normals[i].data());
            mutNormalizeWithTolerance(first.data(), kFrameEps);
            CrossFieldVec3 second;
            // The cross product with the normal makes the second direction perpendicular to the
            // first and keeps it in the tangent plane.
            mutCrossProduct3D(second.data(), normals[i].data(), first.data());
            // emplace does not overwrite, so a node that belongs to several faces keeps both
            // directions from the first face that delivered them. The pair therefore comes from
            // one solve and stays orthogonal.
            firstOf.emplace(faceNodeIds[i], first);
            secondOf.emplace(faceNodeIds[i], second);
        }
        fieldRetrievalTime += crossFieldSeconds(solveEnd, CrossFieldClock::now());
    }

    firstDirections.reserve(nodeIds.size());
    secondDirections.reserve(nodeIds.size());
    // Reading back in nodeIds order is what makes entry i of each list belong to nodes[i].
    for (int id : nodeIds) {
        firstDirections.push_back(firstOf.at(id));
        secondDirections.push_back(secondOf.at(id));
    }
    {
        // Turns element ids into positions in elements, as was done for the nodes: with elementIds
        // 40, 41, 57, a singular element 57 is reported under key 2.
        std::unordered_map<int, int> position;
        position.reserve(elementIds.size());
        for (size_t i = 0; i < elementIds.size(); ++i)
            position.emplace(elementIds[i], static_cast<int>(i));
        for (const auto& [elementId, value] : singularOf)
            singularElements.emplace(position.at(elementId), value);
    }
    if (reporting) {
        qorLogOpen(1);
        qorLogPrintf("\n============== P E R F O R M A N C E     S U M M A R Y ================ \n");
        qorLogPrintf("###Meshing Initialisation Time = %f\n", initTime);
        qorLogPrintf("###Meshing Time = % f\n", meshTime);
        qorLogPrintf("###Mesh Retrieval Time = % f\n", retrievalTime);
        qorLogPrintf("###Cross-Field Initialisation Time = %f\n", fieldInitTime);
        qorLogPrintf("###Cross-Field Solver Time = % f\n", solveTime);
        qorLogPrintf("###Cross-Field Data Retrieval Time = % f\n", fieldRetrievalTime);
        qorLogClose(1);
    }
    return 0;
}

}  // namespace qorSurfaceMesherAdaptor
