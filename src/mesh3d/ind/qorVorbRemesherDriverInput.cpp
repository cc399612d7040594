// Hand-over of the remesher's input: the surface meshes of the facade and of
// the additive-manufacturing mesher, and the facets of host faces, with the
// size controls that go with them.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "IVertex.h"
#include "qorDebugWrappers.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

// Returned when the host asks for an abort. It differs from the failure code, so a caller can tell
// a cancelled hand-over from one that went wrong.
constexpr int kAbortCode = 27;
constexpr int kRemeshFailureCode = 289;

// Runs the input timer over a hand-over when timing is on.
class InputTiming {
public:
    // Resetting before starting means the timer holds the time of the latest hand-over only, not a
    // sum over several.
    InputTiming(TYX::CaeUtils::Timer& timer, bool enabled) : m_zTimer(timer), m_bEnabled(enabled)
    {
        if (m_bEnabled) {
            m_zTimer.Reset();
            m_zTimer.Start();
        }
    }
    // Stopping in the destructor covers every way out of a hand-over: the early returns, the
    // normal end and an exception passing through. The hand-over methods therefore declare this
    // object first and never stop the timer themselves.
    ~InputTiming()
    {
        if (m_bEnabled)
            m_zTimer.Stop();
    }
    InputTiming(const InputTiming&) = delete;
    InputTiming& operator=(const InputTiming&) = delete;

private:
    // Held by reference, so the timer must outlive this object. Here it is a member of the driver
    // whose method is running.
    TYX::CaeUtils::Timer& m_zTimer;
    bool m_bEnabled;
};

// The root is left out, so callers must compare against a squared tolerance.
double squaredDistance(const double* a, const double* b)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// ---------------------------------------------------------------------------
// Surface meshes

int qorVorbRemesherDriver::sendMeshToRemesher(const std::vector<int>& nodeIds, const std::vector<double>& points,
                                              const std::vector<unsigned>& triangles,
                                              const std::vector<unsigned>& facePartIds,
                                              const std::vector<unsigned>& featureEdges,
                                              const std::vector<unsigned>& edgePartIds,
                                              const std::vector<unsigned>& frozenNodeIds)
{
    // Tags are the only link between the caller's part ids and the remesher's entities. This
    // method lays them out in three rising ranges, for frozen nodes, feature edges and faces, and
    // keeps the start of the last two in m_uEdgeTagBase and m_uFaceTagBase. The size-control
    // methods add the same bases to find a part again.
    InputTiming timing(m_zInputTimer, m_bTimingEnabled);
    if (m_pfnGetTables == nullptr)
        return kRemeshFailureCode;
    const size_t pointCount = points.size() / 3;
    // The arrays must agree before any of them is indexed. Two triangles, for instance, need six
    // corner ids and two part ids. An empty nodeIds is allowed and means that each point is named
    // by its position.
    if (points.size() % 3 != 0 || (!nodeIds.empty() && nodeIds.size() != pointCount) ||
        triangles.size() != 3 * facePartIds.size() || featureEdges.size() != 2 * edgePartIds.size()) {
        qorLogPrintf("ERROR when sending mesh to the remesher: the node, triangle or feature-edge arrays do not "
                     "match their counts\n");
        return kRemeshFailureCode;
    }
    try {
        // The reset comes before the settings test and before the mesh is fetched, so both are
        // looked at in the state the reset leaves them in.
        resetInputMesh();
        if (!m_pzSettings)
            return kRemeshFailureCode;
        PXB_MeshToolkit::SurfaceMesh& mesh = *m_zInput.mesh;
        // A set makes the lookup for each point cheap and lets a node be listed as frozen more
        // than once without effect.
        const std::unordered_set<unsigned> frozen(frozenNodeIds.begin(), frozenNodeIds.end());
        for (size_t i = 0; i < pointCount; ++i) {
            const unsigned id = nodeIds.empty() ? static_cast<unsigned>(i) : static_cast<unsigned>(nodeIds[i]);
            // A frozen node is tagged with its own id, every other node with 0. Raising the
            // highest tag here is what keeps the edge and face tags that follow from colliding
            // with a frozen node's tag.
            const unsigned tag = frozen.count(id) != 0 ? id : 0;
            raiseHighestTag(tag);
            if (!mesh.createVertex(id, &points[3 * i], tag))
                qorLogPrintf("ERROR when sending mesh to the remesher: createVertex returned false on point %u\n", id);
        }
        // Must be read after the vertex loop and before the first edge tag. If the highest tag is
        // 12 at this point, edge parts 1 and 2 get tags 13 and 14. Edges that share a part id
        // share a tag.
        m_uEdgeTagBase = m_uHighestTag;
        for (size_t k = 0; k < edgePartIds.size(); ++k) {
            const unsigned tag = m_uEdgeTagBase + edgePartIds[k];
            raiseHighestTag(tag);
            const unsigned id = static_cast<unsigned>(k + 1);
            if (!mesh.createFeatureEdge(id, &featureEdges[2 * k], tag))
                qorLogPrintf("ERROR when sending mesh to the remesher: createFeatureEdge returned false on edge %u\n",
                             id);
        }
        // Taken once the edges have raised the highest tag, so face tags start above theirs. With
        // edge tags up to 14, face part 1 becomes tag 15.
        m_uFaceTagBase = m_uHighestTag;
        for (size_t k = 0; k < facePartIds.size(); ++k) {
            const unsigned tag = m_uFaceTagBase + facePartIds[k];
            // The set collects the tags that stand for faces, each once, however many triangles a
            // part has.
            m_zFaceTags.insert(tag);
            raiseHighestTag(tag);
            const unsigned id = static_cast<unsigned>(k + 1);
            if (!mesh.createFace(id, &triangles[3 * k], tag))
                qorLogPrintf("ERROR when sending mesh to the remesher: createFace returned false on face %u\n", id);
        }
        // The mesh is committed after the last vertex, edge and face has been created, and the
        // normals are checked on the committed mesh.
        mesh.commit();
        checkInputNormals();
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorLogPrintf("ERROR: unknown exception caught in SetInputMesh\n");
        return kRemeshFailureCode;
    }
}

int qorVorbRemesherDriver::sendSurfaceMeshToRemesher(unsigned int nodeCount, unsigned int* nodeIds, double* points,
                                                     unsigned int triangleCount, unsigned int* triangles,
                                                     unsigned int quadCount, unsigned int* quads,
                                                     unsigned int meshCount, unsigned int* meshIds,
                                                     unsigned int* trianglesPerMesh, unsigned int* quadsPerMesh,
                                                     unsigned int featureEdgeCount, unsigned int* featureEdgeNodes,
                                                     unsigned int frozenNodeCount, unsigned int* frozenNodeIds)
{
    InputTiming timing(m_zInputTimer, m_bTimingEnabled);
    // The abort is tested before the toolkit tables, so a cancelled run answers with the abort
    // code even when the tables are missing too.
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    if (m_pfnGetTables == nullptr)
        return kRemeshFailureCode;

    // The input is checked whole before anything is sent: every array a
    // count asks for is given, there is something to remesh, the per-mesh
    // counts add up to the triangles and quadrilaterals given (an element
    // no mesh lists would be dropped and the run would answer success over
    // a surface with holes), and every quadrilateral corner is one of the
    // given nodes (its position is looked up).
    const auto missing = [](unsigned int count, const void* array) { return count > 0 && array == nullptr; };
    if (missing(nodeCount, nodeIds) || missing(nodeCount, points) || missing(triangleCount, triangles) ||
        missing(quadCount, quads) || missing(meshCount, meshIds) || missing(meshCount, trianglesPerMesh) ||
        missing(meshCount, quadsPerMesh) || missing(featureEdgeCount, featureEdgeNodes) ||
        missing(frozenNodeCount, frozenNodeIds)) {
        qorLogPrintf("ERROR when sending mesh to the remesher: an array is missing for a non-zero count\n");
        return kRemeshFailureCode;
    }
    if (nodeCount == 0 || meshCount == 0 || (triangleCount == 0 && quadCount == 0)) {
        qorLogPrintf("ERROR when sending mesh to the remesher: no nodes, meshes or elements are given\n");
        return kRemeshFailureCode;
    }
    // The sums are 64 bits wide because 32-bit counts could wrap and match by accident: 4294967295
    // and 2 would add up to 1. Once the totals agree, the running indices used later to walk the
    // element arrays cannot leave them.
    uint64_t trianglesListed = 0, quadsListed = 0;
    for (unsigned int m = 0; m < meshCount; ++m) {
        trianglesListed += trianglesPerMesh[m];
        quadsListed += quadsPerMesh[m];
    }
    if (trianglesListed != triangleCount || quadsListed != quadCount) {
        qorLogPrintf("ERROR when sending mesh to the remesher: the meshes list %llu triangles and %llu "
                     "quadrilaterals, %u and %u are given\n",
                     static_cast<unsigned long long>(trianglesListed), static_cast<unsigned long long>(quadsListed),
                     triangleCount, quadCount);
        return kRemeshFailureCode;
    }
    // Every node once, at a finite point; every triangle corner one of
    // them (the toolkit would drop what it refuses and the run would answer
    // success over a mesh with holes).
    std::unordered_map<unsigned int, unsigned int> pointOfNode;
    pointOfNode.reserve(nodeCount);
    for (unsigned int i = 0; i < nodeCount; ++i) {
        const double* p = points + 3 * static_cast<size_t>(i);
        // The coordinates are tested first, so a node enters the map only at a finite point. The
        // emplace then fails when the id is already there, which is how a duplicate is found.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) ||
            !pointOfNode.emplace(nodeIds[i], i).second) {
            qorLogPrintf("ERROR when sending mesh to the remesher: node %u is given twice or not at a finite point\n",
                         nodeIds[i]);
            return kRemeshFailureCode;
        }
    }
    // The loop runs over corners, not triangles, so dividing by 3 gives the triangle to report:
    // corner 7 belongs to triangle 2, counted from 0.
    for (uint64_t t = 0; t < 3 * trianglesListed; ++t)
        if (pointOfNode.count(triangles[t]) == 0) {
            qorLogPrintf("ERROR when sending mesh to the remesher: triangle %llu names node %u, which is not among "
                         "the given nodes\n",
                         static_cast<unsigned long long>(t / 3), triangles[t]);
            return kRemeshFailureCode;
        }
    if (quadsListed > 0) {
        for (uint64_t q = 0; q < 4 * quadsListed; ++q)
            if (pointOfNode.count(quads[q]) == 0) {
                qorLogPrintf("ERROR when sending mesh to the remesher: quadrilateral %llu names node %u, which is "
                             "not among the given nodes\n",
                             static_cast<unsigned long long>(q / 4), quads[q]);
                return kRemeshFailureCode;
            }
    }

    try {
        // Nothing of the previous input is touched until all the checks above have passed. A
        // rejected call leaves the driver's mesh as it was.
        resetInputMesh();
        if (!m_pzSettings)
            return kRemeshFailureCode;
        PXB_MeshToolkit::SurfaceMesh& mesh = *m_zInput.mesh;
        const std::unordered_set<unsigned int> frozen(frozenNodeIds, frozenNodeIds + frozenNodeCount);
        for (unsigned int i = 0; i < nodeCount; ++i) {
            const unsigned int id = nodeIds[i];
            const unsigned int tag = frozen.count(id) != 0 ? id : 0;
            raiseHighestTag(tag);
            if (!mesh.createVertex(id, points + 3 * static_cast<size_t>(i), tag))
                qorLogPrintf("ERROR when sending mesh to the remesher: createVertex returned false on point %u\n", id);
        }
        // Face tags start above the highest frozen-node tag. With a highest tag of 40, mesh id 3
        // gets tag 43. addSurfaceControlOnMesh relies on this base to address the same mesh.
        m_uFaceTagBase = m_uHighestTag;

        // Face ids run on from 0 across all meshes and both element kinds, and each split
        // quadrilateral takes two of them. They are therefore not indices into the caller's
        // arrays.
        unsigned int faceId = 0;
        // These two positions are never reset between meshes. The elements of each mesh must
        // follow those of the mesh before it, in the order of meshIds.
        size_t triangle = 0, quad = 0;
        // The id is used up even when the toolkit refuses the face, so later faces keep the
        // numbers they would have had.
        const auto sendFace = [&mesh, &faceId](const unsigned int* corners, unsigned int tag) {
            const unsigned int id = faceId++;
            if (!mesh.createFace(id, corners, tag))
                qorLogPrintf("ERROR when sending mesh to the remesher: createFace returned false on face %u\n", id);
        };
        // All elements of one mesh carry the same tag, including both halves of its
        // quadrilaterals. Two entries with the same mesh id end up under one tag.
        for (unsigned int m = 0; m < meshCount; ++m) {
            const unsigned int tag = m_uFaceTagBase + meshIds[m];
            m_zFaceTags.insert(tag);
            raiseHighestTag(tag);
            for (unsigned int k = 0; k < trianglesPerMesh[m]; ++k, ++triangle)
                sendFace(triangles + 3 * triangle, tag);
            for (unsigned int k = 0; k < quadsPerMesh[m]; ++k, ++quad) {
                const unsigned int* q = quads + 4 * quad;
                double corners[12];
                for (int c = 0; c < 4; ++c) {
                    // Corners are node ids, not indices, so the position goes through the map. The
                    // lookup cannot fail here because every quadrilateral corner was checked
                    // before the reset.
                    const double* p = points + 3 * static_cast<size_t>(pointOfNode.at(q[c]));
                    corners[3 * c] = p[0];
                    corners[3 * c + 1] = p[1];
                    corners[3 * c + 2] = p[2];
                }
                // A degenerate quadrilateral leaves the choice unwritten: it
                // is split along 0-2.
                int32_t split[2] = {0, 2};
                chooseQuadSplitDiagonal(corners, split);
                // One end of the diagonal is enough to tell which it is, since 0 and 2 lie on one
                // and 1 and 3 on the other. Both splits go round the corners in the
                // quadrilateral's own order, so the two triangles keep its orientation.
                if (split[0] == 0 || split[0] == 2) {
                    const unsigned int first[3] = {q[0], q[1], q[2]}, second[3] = {q[0], q[2], q[3]};
                    sendFace(first, tag);
                    sendFace(second, tag);
                } else {
                    const unsigned int first[3] = {q[0], q[1], q[3]}, second[3] = {q[1], q[2], q[3]};
                    sendFace(first, tag);
                    sendFace(second, tag);
                }
            }
        }

        // Every feature edge carries one tag, one above the highest face tag.
        raiseHighestTag(m_uHighestTag + 1);
        const unsigned int edgeTag = m_uHighestTag;
        for (unsigned int k = 0; k < featureEdgeCount; ++k)
            if (!mesh.createFeatureEdge(k, featureEdgeNodes + 2 * static_cast<size_t>(k), edgeTag))
                qorLogPrintf("ERROR when sending mesh to the remesher: createFeatureEdge returned false on edge %u\n",
                             k);
        // The control entry refers to the edge tag, so it is added only when at least one edge was
        // offered under that tag.
        if (featureEdgeCount > 0) {
            const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
            const PxbNode entry = addSizeControlEntry(nullptr);
            appendFaceTag(entry, edgeTag);
            s.setBool(s.option(entry, 37), false);
        }
        mesh.commit();
        checkInputNormals();
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorLogPrintf("ERROR: unknown exception caught in SetInputMesh\n");
        return kRemeshFailureCode;
    }
}

// Makes the face orientation uniform and notes whether that turned the whole surface over. The
// callers run it after commit. It answers 0 in every case, since reoriented faces are reported in
// the log and not treated as a failure.
int qorVorbRemesherDriver::checkInputNormals()
{
    if (!m_zInput.mesh)
        return 0;
    const int reversed = m_zInput.mesh->orientConsistently();
    // This case has to come first. An empty mesh gives 0 reversed of 0 faces, which the next
    // comparison would take for a fully switched surface.
    if (reversed < 1) {
        m_bNormalsSwitched = false;
    } else if (static_cast<unsigned>(reversed) == m_zInput.mesh->numFaces()) {
        // Every face was turned, so the input was consistent but faced the other way. The flag
        // keeps that fact for later use; with 100 faces it takes exactly 100 reversals to set it.
        qorLogPrintf("All element normals were switched for the remesher\n");
        m_bNormalsSwitched = true;
    } else {
        qorLogPrintf("Inconsistent normals were found in input mesh. Number of elements that were reoriented: %d\n",
                     reversed);
    }
    return 0;
}

// Must follow sendMeshToRemesher, which sets the edge tag base. Called earlier, it would add the
// part id to a base that does not belong to the current mesh. Without settings it does nothing.
void qorVorbRemesherDriver::addElementSizeOnMesh(unsigned edgePartId, double elementSize, double minimumElementSize)
{
    if (!m_pzSettings)
        return;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    char name[64];
    std::snprintf(name, sizeof name, "Element size on mesh %u ", edgePartId);
    const PxbNode entry = addSizeControlEntry(name);
    appendFaceTag(entry, edgePartId + m_uEdgeTagBase);
    s.setDouble(s.option(entry, 39), elementSize);
    s.setDouble(s.option(entry, 19), minimumElementSize);
}

// Needs the face tag base of the current mesh, so it must come after the mesh has been sent. Each
// call adds an entry of its own.
void qorVorbRemesherDriver::addSurfaceControlOnMesh(unsigned facePartId, const qorRemeshParameters& p)
{
    if (!m_pzSettings)
        return;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    char name[64];
    std::snprintf(name, sizeof name, "Surface control on mesh %u ", facePartId);
    const PxbNode entry = addSurfaceControlEntry(name);
    appendFaceTag(entry, facePartId + m_uFaceTagBase);
    s.setDouble(s.option(entry, 39), p.elementSize);
    // The minimum is given as a fraction of the element size, not as a length: size 2.0 with ratio
    // 0.1 writes 0.2.
    s.setDouble(s.option(entry, 19), p.elementSize * p.minimumSizeRatio);
    s.setDouble(s.option(entry, 15), p.sizeOption15);
    // The returned node is the one that takes the remaining proximity options, while the sizes
    // above go on the entry itself.
    const PxbNode proximity = writeCircleAndProximityNode(entry, p);
    // The settings count the modes from 1, so modes 0, 1 and 2 are written as 1, 2 and 3. Another
    // value is logged and leaves the option untouched, and the rest of the control is still
    // written.
    if (p.proximityMode >= 0 && p.proximityMode <= 2)
        s.setInt(s.option(proximity, 38), p.proximityMode + 1);
    else
        qorLogPrintf("ERROR: proximity mode %d of surface control on mesh %u is not 0, 1 or 2; not written\n",
                     static_cast<int>(p.proximityMode), facePartId);
    s.setDouble(s.option(proximity, 29), p.proximityPointsInGap);
    // Options with a flag are written only when the flag is set. Otherwise the node keeps whatever
    // it already holds, which is not the same as writing a zero.
    if (p.proximityOption30Set)
        s.setDouble(s.option(proximity, 30), p.proximityOption30);
    if (p.proximityOption31Set)
        s.setDouble(s.option(proximity, 31), p.proximityOption31);
    // The group is not even asked for when it is disabled, so its options stay untouched.
    if (p.group12Enabled) {
        const PxbNode group12 = s.group(entry, 12);
        s.setDouble(s.option(group12, 26), p.group12Option26);
        if (p.group12Option31Set)
            s.setDouble(s.option(group12, 31), p.group12Option31);
        if (p.group12Option30Set)
            s.setDouble(s.option(group12, 30), p.group12Option30);
    }
}

// ---------------------------------------------------------------------------
// Tessellations of host faces

unsigned qorVorbRemesherDriver::appendTopologyId(int id)
{
    m_aiTopologyIds.push_back(id);
    const unsigned tag = static_cast<unsigned>(m_aiTopologyIds.size());
    raiseHighestTag(tag);
    return tag;
}

int qorVorbRemesherDriver::sendTessellationToRemesher(const std::vector<IMeshFace*>& faces)
{
    InputTiming timing(m_zInputTimer, m_bTimingEnabled);
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    if (m_pfnGetTables == nullptr)
        return kRemeshFailureCode;
    try {
        // The work is done in a method of its own so that this one holds only the timing, the
        // entry checks and the translation of exceptions into return codes.
        return sendTessellation(faces);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        qorLogPrintf("ERROR Unknown exception caught in qorVorbRemesherDriver, while setting input mesh from "
                     "tesselation.\n");
        // An exception raised while an abort is pending is answered as an abort, because unwinding
        // may be just how the cancelled work ended.
        return qorDebugIsAbortRequested() ? kAbortCode : kRemeshFailureCode;
    }
}

int qorVorbRemesherDriver::sendTessellation(const std::vector<IMeshFace*>& faces)
{
    resetInputMesh();
    if (!m_pzSettings)
        return kRemeshFailureCode;
    PXB_MeshToolkit::SurfaceMesh& mesh = *m_zInput.mesh;
    // Point ids already handled, shared by the vertex, edge and face passes. The order of the
    // passes matters: a point on a vertex or edge must be created there first, with its tag,
    // because the face pass creates what is left with tag 0.
    std::set<int> createdPoints;

    for (IMeshVertex* vertex : collectVerticesOfFaces(faces)) {
        // A vertex that refers to a cloned vertex is passed over and gets no tag.
        if (vertex == nullptr || vertex->queryClonedVertex() != nullptr)
            continue;
        // The tag is taken before the position is known, so a vertex without a node still occupies
        // a place in the topology list and later tags do not depend on it.
        const unsigned tag = appendTopologyId(vertex->queryId());
        // The vertex's node; before the vertex has one, the node the host
        // gives its geometry vertex (the same facet point).
        int point = 0;
        double xyz[3] = {0.0, 0.0, 0.0};
        if (INode* node = vertex->queryNode()) {
            point = node->queryId();
            node->queryCoordinates(xyz);
        } else if (IVertex* geometry = vertex->queryGeomVertex()) {
            geometry->queryNodeIdAndPoint(&point, xyz);
        } else {
            qorLogPrintf("ERROR when sending tessellation to the remesher: vertex %d has no node\n",
                         vertex->queryId());
            continue;
        }
        if (!mesh.createVertex(static_cast<unsigned>(point), xyz, tag))
            qorLogPrintf("ERROR when sending tessellation to the remesher: createVertex returned false on vertex "
                         "point %d\n",
                         point);
        createdPoints.insert(point);
    }

    unsigned featureEdgeCounter = 0;
    // Edges that are slaves of node copying or node sharing are left out and so get neither
    // feature edges nor a curve control.
    for (IMeshEdge* edge : collectEdgesOfFaces(faces))
        if (edge != nullptr && !edge->isNodeCopySlave() && !edge->isNodeSharingSlave())
            sendTessellationEdge(edge, featureEdgeCounter, createdPoints);

    unsigned faceCounter = 0;
    std::vector<int> pointIds;
    std::vector<double> coordinates;
    std::vector<int> facets;
    for (size_t j = 0; j < faces.size(); ++j) {
        IMeshFace* face = faces[j];
        if (face == nullptr)
            continue;
        const unsigned tag = appendTopologyId(face->queryId());
        // Allows the host face to be found again from its topology id. Null faces never get in.
        m_zFacesByTopologyId[face->queryId()] = face;
        IFace* geometry = face->queryGeomFace();
        // A face without geometry counts as having no points and no facets. It still has a tag and
        // a place in the map.
        const int pointCount = geometry != nullptr ? geometry->queryNumFacetNodes() : 0;
        if (pointCount > 0) {
            pointIds.assign(static_cast<size_t>(pointCount), 0);
            coordinates.assign(3 * static_cast<size_t>(pointCount), 0.0);
            geometry->queryFacetNodes(pointIds.data(), coordinates.data(), nullptr, nullptr);
            for (int k = 0; k < pointCount; ++k) {
                const int point = pointIds[static_cast<size_t>(k)];
                // The facet nodes of a face can include points on its border that the earlier
                // passes created, or that a neighbouring face did. The failed insertion recognises
                // them and keeps each point from being created twice.
                if (!createdPoints.insert(point).second)
                    continue;
                if (!mesh.createVertex(static_cast<unsigned>(point), &coordinates[3 * static_cast<size_t>(k)], 0))
                    qorLogPrintf("ERROR when sending tessellation to the remesher: createVertex returned false on "
                                 "face interior point %d\n",
                                 point);
            }
        }
        const int facetCount = geometry != nullptr ? geometry->queryNumFacets() : 0;
        if (facetCount > 0) {
            // Only a face that has facets enters the set of face tags, and the size control
            // further down is likewise limited to such faces.
            m_zFaceTags.insert(tag);
            facets.assign(3 * static_cast<size_t>(facetCount), 0);
            const int written = geometry->queryFacets(facets.data());
            // The number of facets written may differ from the number announced. A negative answer
            // counts as none, and a larger one is cut to the buffer: 12 announced and 10 written
            // sends 10, so the zero-filled rest never becomes faces.
            const int usable = written < 0 ? 0 : std::min(written, facetCount);
            for (int k = 0; k < usable; ++k) {
                const int* f = &facets[3 * static_cast<size_t>(k)];
                const unsigned corners[3] = {static_cast<unsigned>(f[0]), static_cast<unsigned>(f[1]),
                                             static_cast<unsigned>(f[2])};
                ++faceCounter;
                if (!mesh.createFace(faceCounter, corners, tag))
                    qorLogPrintf("ERROR when sending tessellation to the remesher: createFace returned false on face "
                                 "%u\n",
                                 faceCounter);
            }
            double size = 0.0;
            // Both conditions are needed: the face must have an override, and it must be positive.
            // The entry is named after the face's position in the list, but it acts through the
            // tag.
            if (face->queryOverrideSize(&size) && size > 0.0) {
                char name[64];
                std::snprintf(name, sizeof name, "Surface Control %d ", static_cast<int>(j));
                const PxbNode entry = addSurfaceControlEntry(name);
                appendFaceTag(entry, tag);
                setElementSizeOption(entry, size);
            }
        }
        // Asked once per face, so a long list can be cancelled midway. The mesh is then left
        // uncommitted.
        if (qorDebugIsAbortRequested())
            return kAbortCode;
    }

    addBoundingVolumeControlsOfFaces(faces);
    mesh.commit();
    const int result = checkInputNormals();
    if (qorDebugIsAbortRequested())
        return kAbortCode;
    return result;
}

void qorVorbRemesherDriver::sendTessellationEdge(IMeshEdge* edge, unsigned& featureEdgeCounter,
                                                 std::set<int>& createdPoints)
{
    PXB_MeshToolkit::SurfaceMesh& mesh = *m_zInput.mesh;
    const int edgeId = edge->queryId();
    // This tag belongs to the first piece of the edge. Without split points it is the only one.
    unsigned tag = appendTopologyId(edgeId);
    std::vector<unsigned> pieceTags{tag};

    const int n = edge->queryNumTessPoints();
    // An edge with no points adds nothing to the mesh, but the curve control below is still
    // considered for it. With one point there are no segments either, and with two there is a
    // single segment and no interior point.
    if (n >= 1) {
        std::vector<int> ids(static_cast<size_t>(n), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(n), 0.0);
        edge->getTessPoints(ids.data(), xyz.data());
        // Split points: the first interior point at each soft point of kind
        // 10 starts a new piece of the edge and carries a tag of its own.
        std::vector<unsigned> splitTag(static_cast<size_t>(n), 0);
        const int softCount = edge->queryNumSoftPoints();
        if (softCount > 0 && n > 2) {
            std::vector<ISoftPoint*> soft(static_cast<size_t>(softCount), nullptr);
            const int got = edge->getSoftPoints(soft.data());
            // The smaller of the two counts guards the array, and a negative answer gives no
            // iterations at all.
            for (int s = 0; s < std::min(got, softCount); ++s) {
                ISoftPoint* point = soft[static_cast<size_t>(s)];
                INode* node = point != nullptr ? dynamic_cast<INode*>(point) : nullptr;
                if (node == nullptr || point->queryKind() != 10)
                    continue;
                double at[3];
                node->queryCoordinates(at);
                for (int k = 1; k <= n - 2; ++k)
                    if (squaredDistance(&xyz[3 * static_cast<size_t>(k)], at) < 1e-10) {
                        // Two soft points at the same tessellation point share one tag. The id -1
                        // marks an entry in the topology list that has no host entity of its own.
                        if (splitTag[static_cast<size_t>(k)] == 0)
                            splitTag[static_cast<size_t>(k)] = appendTopologyId(-1);
                        break;
                    }
            }
        }
        // The end points are skipped because they belong to the vertex pass. A split point gets
        // its own tag here, other interior points get 0.
        for (int k = 1; k <= n - 2; ++k) {
            const int point = ids[static_cast<size_t>(k)];
            if (!mesh.createVertex(static_cast<unsigned>(point), &xyz[3 * static_cast<size_t>(k)],
                                   splitTag[static_cast<size_t>(k)]))
                qorLogPrintf("ERROR when sending tessellation to the remesher: createVertex returned false on edge "
                             "interior point %d\n",
                             point);
            createdPoints.insert(point);
        }
        for (int k = 0; k + 1 < n; ++k) {
            // The new piece starts with the segment that leaves the split point. Say the edge has
            // five points, tag 7 and a split at index 2: the split point takes tag 8, segments 0-1
            // and 1-2 keep 7, and segments 2-3 and 3-4 get 9. Tags 7 and 9 both lead back to the
            // same edge id.
            if (splitTag[static_cast<size_t>(k)] != 0) {
                tag = appendTopologyId(edgeId);
                pieceTags.push_back(tag);
            }
            const unsigned segment[2] = {static_cast<unsigned>(ids[static_cast<size_t>(k)]),
                                         static_cast<unsigned>(ids[static_cast<size_t>(k) + 1])};
            ++featureEdgeCounter;
            if (!mesh.createFeatureEdge(featureEdgeCounter, segment, tag))
                qorLogPrintf("ERROR when sending tessellation to the remesher: createFeatureEdge returned false on "
                             "edge %u\n",
                             featureEdgeCounter);
        }
    }

    // A curve control when the edge has a size of its own above the
    // single-precision epsilon.
    const double size = edge->queryHostEdgeSize();
    if (size > static_cast<double>(FLT_EPSILON)) {
        char name[64];
        std::snprintf(name, sizeof name, "Curve Control of edge %d ", edgeId);
        const PxbNode entry = addSizeControlEntry(name);
        // One control names every piece, so the size applies to the whole edge and not just to the
        // part before the first split.
        for (unsigned pieceTag : pieceTags)
            appendFaceTag(entry, pieceTag);
        setElementSizeOption(entry, size);
    }
}

// ---------------------------------------------------------------------------
// Bounding volumes

void qorVorbRemesherDriver::addBoundingVolumeControlsOfFaces(const std::vector<IMeshFace*>& faces)
{
    // The set keeps one copy of volumes that its ordering treats as equal, so a volume reported by
    // several faces leads to one control.
    std::set<TYX::CaeQor::qorBoundingVolumeData> volumes;
    std::vector<TYX::CaeQor::qorBoundingVolumeData> ofFace;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        ofFace.clear();
        face->getBoundingVolumes(ofFace);
        // Elements may be moved out because the list is only a buffer and is cleared before the
        // next face fills it. Entries without a shape are dropped.
        for (TYX::CaeQor::qorBoundingVolumeData& volume : ofFace)
            if (volume.m_pzShape != nullptr)
                volumes.insert(std::move(volume));
    }
    setBoundingVolumeControls(volumes);
}

// Writes two things for each volume: a named topology that describes the shape, and a control that
// refers to it by that name and carries the size. The two must use the same name or the control
// would point at nothing.
void qorVorbRemesherDriver::setBoundingVolumeControls(const std::set<TYX::CaeQor::qorBoundingVolumeData>& volumes)
{
    if (!m_pzSettings)
        return;
    const PxbSettingsFunctions& s = m_pzSettings->settingsFunctions();
    const PxbNode root = m_pzSettings->root();
    const PxbNode topologies = s.option(s.group(root, 24), 25);
    const PxbNode remesher = remesherGroupOf(root);
    int counter = 0;
    for (const TYX::CaeQor::qorBoundingVolumeData& volume : volumes) {
        const TYX::CaeQor::qorIBvShape* shape = volume.m_pzShape;
        if (shape == nullptr)
            continue;
        const int type = shape->GetType();
        // Other shapes are left out before any node is requested for them, so no topology without
        // a description results.
        if (type != TYX::CaeQor::qorBvShapeBox && type != TYX::CaeQor::qorBvShapeCylinder &&
            type != TYX::CaeQor::qorBvShapeSphere)
            continue;
        char topologyName[256];
        std::snprintf(topologyName, sizeof topologyName, "topology_bvmc%d", counter);
        // The topology is addressed by its name, and the counter keeps the names within one call
        // apart.
        const PxbNode topology = s.childByName(topologies, topologyName);
        if (type == TYX::CaeQor::qorBvShapeBox) {
            const auto* box = static_cast<const TYX::CaeQor::qorBvBox*>(shape);
            s.setString(s.option(topology, 32), "oriented_box");
            s.setVector(s.childByName(topology, "origin"), box->m_adCorner);
            const PxbNode axes = s.childByName(topology, "axes");
            // An axis is the full edge vector from the corner, not a unit vector, so it also
            // carries the box's extent. A corner at (1, 1, 1) and an edge end at (4, 1, 1) give
            // (3, 0, 0). The edges are listed from the last to the first.
            for (int e = 2; e >= 0; --e) {
                const double axis[3] = {box->m_adEdgeEnds[e][0] - box->m_adCorner[0],
                                        box->m_adEdgeEnds[e][1] - box->m_adCorner[1],
                                        box->m_adEdgeEnds[e][2] - box->m_adCorner[2]};
                s.setVector(s.appendItem(axes), axis);
            }
        } else if (type == TYX::CaeQor::qorBvShapeCylinder) {
            const auto* cylinder = static_cast<const TYX::CaeQor::qorBvCylinder*>(shape);
            s.setString(s.option(topology, 32), "cylinder");
            s.setDouble(s.childByName(topology, "radius"), cylinder->m_dRadius);
            const PxbNode axis = s.childByName(topology, "axis");
            // The axis is a list of two points, start and then end, and not a direction. The
            // height of the cylinder is their distance.
            s.setVector(s.appendItem(axis), cylinder->m_adStart);
            s.setVector(s.appendItem(axis), cylinder->m_adEnd);
        } else {
            const auto* sphere = static_cast<const TYX::CaeQor::qorBvSphere*>(shape);
            s.setString(s.option(topology, 32), "sphere");
            s.setVector(s.childByName(topology, "origin"), sphere->m_adCentre);
            s.setDouble(s.childByName(topology, "radius"), sphere->m_dRadius);
        }
        char controlName[256];
        std::snprintf(controlName, sizeof controlName, "BoundingVolumeControl_on_%s", topologyName);
        const PxbNode entry = s.addListEntry(s.option(remesher, 9), 40, controlName);
        s.setString(s.option(entry, 7), s.keyName(remesher, 40));
        // This is the link to the shape: the control lists the topology by name, where the mesh
        // controls list tags.
        s.setString(s.appendItem(s.option(entry, 22)), topologyName);
        s.setDouble(s.option(entry, 39), volume.m_dSize);
        // Advanced only for a volume that was written, so the names have no gaps: a box, an
        // unsupported shape and a sphere give numbers 0 and 1.
        ++counter;
    }
}
