/*
 * Stores a triangulated surface with its labels and preset edge and node lists, and answers
 * index-based queries about the virtual faces, edges and loops of its partition. One shared
 * instance is made on first request and lives until deleteInstance. The results refer to each
 * other by position: a face lists loop numbers, a loop lists pairs of edge and sense, and an edge
 * lists positions among the feature nodes, which lead to mesh nodes. Node labels replace node
 * positions in many answers when the mesh was given with labels. Count queries come before the
 * queries that fill a buffer, because the host needs the count to size it. discardRunResults
 * empties the results but keeps the input.
 */
#include "AMeshPartitioner.h"

#include <algorithm>
#include <new>

#include "qor_error.h"

namespace {

// Owned here: getInstance fills it, deleteInstance frees it, and null means that there is no
// instance.
AMeshPartitioner* g_pzMeshPartitioner = nullptr;

// True when 0 <= index < size.
template <class Container>
bool partitionIndexValid(const Container& container, int index)
{
    return index >= 0 && static_cast<size_t>(index) < container.size();
}

}  // namespace

// Creates the instance on the first call. When there is no memory for the object the answer is
// null, and the next call tries again.
IqorMeshPartition* AMeshPartitioner::getInstance()
{
    if (g_pzMeshPartitioner == nullptr)
        g_pzMeshPartitioner = new (std::nothrow) AMeshPartitioner();
    return g_pzMeshPartitioner;
}

// Clearing the pointer lets the next getInstance build a fresh partitioner without mesh or
// results. Pointers handed out earlier are invalid afterwards. Calling it without an instance does
// nothing.
void AMeshPartitioner::deleteInstance()
{
    delete g_pzMeshPartitioner;
    g_pzMeshPartitioner = nullptr;
}

// Does not create anything, so a caller can find out whether a partitioner exists without bringing
// one into being.
AMeshPartitioner* AMeshPartitioner::queryExistingInstance()
{
    return g_pzMeshPartitioner;
}

// Before any run the counts are zero, except for the virtual volumes, which start at 1, and the
// entity id is -1 until it is set.
AMeshPartitioner::AMeshPartitioner()
    : m_nEntityId(-1),
      m_dCosFeatureDA(0.0),
      m_dCosLowerBoundDA(0.0),
      m_dFeatureNodeTA(0.0),
      m_nFeatureEdges(0),
      m_nVirtualEdges(0),
      m_nVirtualVertices(0),
      m_nFeatureNodes(0),
      m_nVirtualFaces(0),
      m_nColoredVirtualFaces(0),
      m_nVirtualVolumes(1),
      m_nManifoldGroups(0),
      m_bPrintVirtualFaces(false),
      m_bPruneNonPhysicalScarFeatureEdges(true),
      m_bSnapToClosestExistingFeatureNode(true),
      m_bPruneDanglingChains(false),
      m_pProgressMonitor(nullptr),
      m_bRunDiscarded(false)
{
}

AMeshPartitioner::~AMeshPartitioner() = default;

void AMeshPartitioner::startStageTimer(StageTimer timer)
{
    // Reset before the start, so that a stage entered again is timed from zero and does not add to
    // its earlier time.
    m_azStageTimers[static_cast<size_t>(timer)].Reset();
    m_azStageTimers[static_cast<size_t>(timer)].Start();
}

void AMeshPartitioner::haltStageTimer(StageTimer timer)
{
    m_azStageTimers[static_cast<size_t>(timer)].Stop();
}

// ---------------------------------------------------------------------------
// Input

void AMeshPartitioner::setEntityId(int id)
{
    m_nEntityId = id;
}

int AMeshPartitioner::queryEntityId()
{
    return m_nEntityId;
}

// Checks everything before it stores anything, so a refused mesh leaves the partitioner as it was.
// Throws -2 when coordinates are already held, and 1 for negative counts, missing arrays or a
// triangle that names a node outside the mesh.
void AMeshPartitioner::setInputMesh(int nNodes, const int* nodeLabels, const double* coordinates, int nTris,
                                    const int* triangleLabels, const int* triangleNodes)
{
    if (m_adNodeCoords != nullptr)
        throw -2;
    // Counts must be usable and every triangle must name stored nodes:
    // the passes index the coordinates with them.
    if (nNodes < 0 || nTris < 0 || (nNodes > 0 && coordinates == nullptr) || (nTris > 0 && triangleNodes == nullptr))
        throw 1;
    // The product is formed in size_t, since 3 * nTris can exceed the int range: 800 million
    // triangles have 2.4 billion corners.
    for (size_t k = 0; k < 3 * static_cast<size_t>(nTris); ++k) {
        // Nodes are named by zero-based position, not by label: with 4 nodes, 0 to 3 pass and 4 is
        // refused.
        if (triangleNodes[k] < 0 || triangleNodes[k] >= nNodes)
            throw 1;
    }
    copySurface(nNodes, coordinates, nTris, triangleNodes);
    // Labels are optional. Without them the array stays empty, which the queries take as the sign
    // to answer node positions instead.
    if (nodeLabels != nullptr && nNodes > 0)
        m_aiNodeLabels.assign(nodeLabels, nodeLabels + nNodes);
    if (triangleLabels != nullptr && nTris > 0)
        m_aiTriLabels.assign(triangleLabels, triangleLabels + nTris);
}

// Both lists replace what was set before; they are not added to it. The address tests let a caller
// pass the stored lists back in without copying them onto themselves.
void AMeshPartitioner::setInactiveEntities(const std::set<int>& nodes, const std::vector<std::pair<int, int>>& edges)
{
    if (&nodes != &m_setInactiveNodes)
        m_setInactiveNodes = nodes;
    if (&edges != &m_aiInactiveEdgePairs)
        m_aiInactiveEdgePairs = edges;
}

void AMeshPartitioner::setFixedFeatureEdges(const std::vector<int>& pairs)
{
    if (&pairs != &m_aiFixedFeatureEdgePairs)
        m_aiFixedFeatureEdgePairs = pairs;
}

void AMeshPartitioner::setBeamFeatureEdges(const std::vector<int>& pairs, const std::vector<int>& values)
{
    // Each list is tested on its own, so one may be the stored list while the other is new.
    if (&pairs != &m_aiBeamEdgePairs)
        m_aiBeamEdgePairs = pairs;
    if (&values != &m_aiBeamEdgeValues)
        m_aiBeamEdgeValues = values;
}

// Counts and arrays are reset together because the queries check an index against both. The mesh,
// its labels, the preset edge lists, the feature nodes and the split-quad parent elements are not
// touched, nor is the count of virtual volumes.
void AMeshPartitioner::discardRunResults()
{
    m_aiTriVirtualFace.clear();
    m_nFeatureEdges = 0;
    m_aiFeatureEdges.clear();
    m_mapEdgeToFeatureEdge.clear();
    m_nVirtualEdges = 0;
    m_aaiVirtualEdgeNodes.clear();
    m_nVirtualVertices = 0;
    m_aiVirtualVertices.clear();
    m_setVirtualVertices.clear();
    m_aaiVirtualEdgeFeatureEdges.clear();
    m_aiFeatureEdgeVirtualEdge.clear();
    m_nVirtualFaces = 0;
    m_nColoredVirtualFaces = 0;
    m_aaiVirtualFaceTris.clear();
    m_aaiVirtualFaceInteriorNodes.clear();
    m_aaiVirtualFaceNodes.clear();
    m_aaiVirtualFaceElements.clear();
    m_aaiVirtualFaceEdges.clear();
    m_aaiVirtualFaceLoops.clear();
    m_aiNonZeroGenusFaces.clear();
    m_aaiVirtualFaceLocalTris.clear();
    m_aadVirtualFaceNodeNormals.clear();
    m_aaVirtualLoops.clear();
    m_nManifoldGroups = 0;
    m_aaiManifoldGroupTris.clear();
    m_aaiManifoldGroupFaces.clear();
    // The mesh is still stored, so its node count cannot show that the results are gone; this flag
    // makes queryNumberOfVirtualVolumeNodes answer 0.
    m_bRunDiscarded = true;
}

// ---------------------------------------------------------------------------
// Queries: an index outside the count writes nothing and answers 0.

void AMeshPartitioner::queryPartitionFreeEdges(int& freeEdges, int& nonManifoldEdges)
{
    freeEdges = m_nFreeEdges;
    nonManifoldEdges = m_nNonManifoldEdges;
}

int AMeshPartitioner::queryNumberOfVirtualFeatureEdges()
{
    return m_nFeatureEdges;
}

void AMeshPartitioner::queryVirtualFeatureEdgeNodepair(int index, int* nodes)
{
    if (index < 0 || index >= m_nFeatureEdges || !partitionIndexValid(m_aiFeatureEdges, index) || nodes == nullptr)
        return;
    // Two steps lead to the nodes: the feature edge gives a mesh edge, and that gives its two
    // nodes. Feature edge 0 may be mesh edge 12 with nodes 4 and 9, answered as their labels when
    // there are any.
    const int iEdge = m_aiFeatureEdges[static_cast<size_t>(index)];
    if (!partitionIndexValid(m_aaiEdgeNodes, iEdge))
        return;
    const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(iEdge)];
    const bool bLabels = !m_aiNodeLabels.empty();
    nodes[0] = bLabels ? m_aiNodeLabels[static_cast<size_t>(aiNodes[0])] : aiNodes[0];
    nodes[1] = bLabels ? m_aiNodeLabels[static_cast<size_t>(aiNodes[1])] : aiNodes[1];
}

int AMeshPartitioner::queryNumberOfVirtualVolumes()
{
    return m_nVirtualVolumes;
}

int AMeshPartitioner::queryNumberOfManifoldGroups()
{
    return m_nManifoldGroups;
}

// The volume argument plays no part: the whole mesh's nodes are answered for whichever volume is
// asked.
int AMeshPartitioner::queryNumberOfVirtualVolumeNodes(int)
{
    return m_bRunDiscarded ? 0 : m_nNodes;
}

void AMeshPartitioner::queryVirtualVolumeNode(int, int node, int& label, double* coordinates)
{
    // Tested against the count query, not the stored node count, so after discardRunResults this
    // writes nothing although the mesh is still held.
    if (node < 0 || node >= queryNumberOfVirtualVolumeNodes(0))
        return;
    label = m_aiNodeLabels.empty() ? node : m_aiNodeLabels[static_cast<size_t>(node)];
    // Three coordinates per node, one node after the other: node 2 is read from entries 6 to 8.
    if (coordinates != nullptr)
        std::copy(m_adNodeCoords + 3 * static_cast<size_t>(node), m_adNodeCoords + 3 * static_cast<size_t>(node) + 3,
                  coordinates);
}

int AMeshPartitioner::queryNumberVirtualEdges(int)
{
    return m_nVirtualEdges;
}

void AMeshPartitioner::queryVirtualEdge(int, int edge, int& id, int& nodeCount)
{
    if (edge < 0 || edge >= m_nVirtualEdges || !partitionIndexValid(m_aaiVirtualEdgeNodes, edge))
        return;
    // Ids given to the host start at 1 while the index asked for starts at 0, so edge 0 has id 1.
    id = edge + 1;
    // Tells the host how many entries queryVirtualEdgeNodes will write for this edge.
    nodeCount = static_cast<int>(m_aaiVirtualEdgeNodes[static_cast<size_t>(edge)].size());
}

void AMeshPartitioner::queryVirtualEdgeNodes(int, int edge, int* nodes, int* labels)
{
    if (edge < 0 || edge >= m_nVirtualEdges || !partitionIndexValid(m_aaiVirtualEdgeNodes, edge))
        return;
    // The virtual edge holds feature-node positions.
    const std::vector<int>& aiPositions = m_aaiVirtualEdgeNodes[static_cast<size_t>(edge)];
    // Without node labels in the mesh the labels buffer is left as the caller passed it; the node
    // positions still go to nodes.
    const bool bLabels = labels != nullptr && !m_aiNodeLabels.empty();
    for (size_t k = 0; k < aiPositions.size(); ++k) {
        const int iPosition = aiPositions[k];
        // The stored number is a place in the feature-node list, not a mesh node: position 3 means
        // the node held in entry 3 of that list. A position outside the list is answered as node
        // -1, and its label is -1 too.
        const int iNode = partitionIndexValid(m_aiFeatureNodes, iPosition) ? m_aiFeatureNodes[static_cast<size_t>(iPosition)]
                                                                           : -1;
        if (nodes != nullptr)
            nodes[k] = iNode;
        if (bLabels)
            labels[k] = iNode >= 0 && iNode < m_nNodes ? m_aiNodeLabels[static_cast<size_t>(iNode)] : -1;
    }
}

int AMeshPartitioner::queryNumberOfVirtualFaces(int)
{
    return m_nVirtualFaces;
}

void AMeshPartitioner::queryVirtualFace(int, int face, int& id, int& triangles, int& localNodes, int& elements,
                                        int& interiorNodes)
{
    if (face < 0 || face >= m_nVirtualFaces)
        return;
    const size_t f = static_cast<size_t>(face);
    id = face + 1;
    // Each array is checked by itself, as one may hold fewer faces than the face count; the
    // missing part is then answered as 0.
    triangles = f < m_aaiVirtualFaceTris.size() ? static_cast<int>(m_aaiVirtualFaceTris[f].size()) : 0;
    // Three doubles per local node, so 12 stored values mean 4 local nodes.
    localNodes = f < m_aadVirtualFaceNodeNormals.size() ? static_cast<int>(m_aadVirtualFaceNodeNormals[f].size() / 3)
                                                         : 0;
    elements = f < m_aaiVirtualFaceElements.size() ? static_cast<int>(m_aaiVirtualFaceElements[f].size()) : 0;
    interiorNodes =
        f < m_aaiVirtualFaceInteriorNodes.size() ? static_cast<int>(m_aaiVirtualFaceInteriorNodes[f].size()) : 0;
}

// The triangle index counts within the face; the face's list turns it into the number of a mesh
// triangle. The nodes are answered as mesh positions, not labels.
void AMeshPartitioner::queryVirtualFaceTris(int, int face, int triangle, int* nodes, int* localNodes)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aaiVirtualFaceTris, face))
        return;
    const std::vector<int>& aiTris = m_aaiVirtualFaceTris[static_cast<size_t>(face)];
    if (!partitionIndexValid(aiTris, triangle))
        return;
    const int t = aiTris[static_cast<size_t>(triangle)];
    if (t < 0 || t >= m_nTris)
        return;
    if (nodes != nullptr)
        std::copy(m_aiTriNodes + 3 * static_cast<size_t>(t), m_aiTriNodes + 3 * static_cast<size_t>(t) + 3, nodes);
    // The local corners follow the order of the face's triangle list, three per triangle, so they
    // are indexed by the place within the face and not by t: triangle 2 uses entries 6 to 8. When
    // the list is too short localNodes stays as it was.
    if (localNodes != nullptr && partitionIndexValid(m_aaiVirtualFaceLocalTris, face)) {
        const std::vector<int>& aiLocal = m_aaiVirtualFaceLocalTris[static_cast<size_t>(face)];
        const size_t k = 3 * static_cast<size_t>(triangle);
        if (k + 3 <= aiLocal.size())
            std::copy(aiLocal.begin() + static_cast<std::ptrdiff_t>(k),
                      aiLocal.begin() + static_cast<std::ptrdiff_t>(k + 3), localNodes);
    }
}

void AMeshPartitioner::queryVirtualFaceNormals(int, int face, int localNode, double* normal)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aadVirtualFaceNodeNormals, face) ||
        normal == nullptr || localNode < 0)
        return;
    const std::vector<double>& adNormals = m_aadVirtualFaceNodeNormals[static_cast<size_t>(face)];
    const size_t k = 3 * static_cast<size_t>(localNode);
    // The last of the three values must lie inside the array: with 12 values, local node 3 reads 9
    // to 11 and local node 4 is refused.
    if (k + 3 > adNormals.size())
        return;
    std::copy(adNormals.begin() + static_cast<std::ptrdiff_t>(k), adNormals.begin() + static_cast<std::ptrdiff_t>(k + 3),
              normal);
}

// A face with an element list is answered from that list; a face without one falls back to its
// triangles.
int AMeshPartitioner::queryVirtualFaceElementLabel(int, int face, int index)
{
    if (face < 0 || face >= m_nVirtualFaces)
        return 0;
    const size_t f = static_cast<size_t>(face);
    // Once the list has entries, an index beyond its end gives 0 and does not fall through to the
    // triangles.
    if (f < m_aaiVirtualFaceElements.size() && !m_aaiVirtualFaceElements[f].empty())
        return partitionIndexValid(m_aaiVirtualFaceElements[f], index)
                   ? m_aaiVirtualFaceElements[f][static_cast<size_t>(index)]
                   : 0;
    // This is the triangle's zero-based number in the mesh, not its label.
    if (f < m_aaiVirtualFaceTris.size() && partitionIndexValid(m_aaiVirtualFaceTris[f], index))
        return m_aaiVirtualFaceTris[f][static_cast<size_t>(index)];
    return 0;
}

int AMeshPartitioner::queryVirtualFaceInteriorNodeLabel(int, int face, int index)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aaiVirtualFaceInteriorNodes, face))
        return 0;
    const std::vector<int>& aiNodes = m_aaiVirtualFaceInteriorNodes[static_cast<size_t>(face)];
    if (!partitionIndexValid(aiNodes, index))
        return 0;
    const int iNode = aiNodes[static_cast<size_t>(index)];
    // A node number outside the mesh has no label to look up and is answered unchanged.
    return m_aiNodeLabels.empty() || iNode < 0 || iNode >= m_nNodes ? iNode : m_aiNodeLabels[static_cast<size_t>(iNode)];
}

// Takes the face id, which starts at 1, unlike the zero-based index of the queries around it: id 1
// reads entry 0, and id 0 gives an empty list. Entries of 0 are left out, so the result can be
// shorter than the element count that queryVirtualFace reports.
std::vector<int> AMeshPartitioner::queryVirtualFaceElementList(int face)
{
    std::vector<int> aiElements;
    const int f = face - 1;
    if (!partitionIndexValid(m_aaiVirtualFaceElements, f))
        return aiElements;
    for (const int iElement : m_aaiVirtualFaceElements[static_cast<size_t>(f)]) {
        if (iElement != 0)
            aiElements.push_back(iElement);
    }
    return aiElements;
}

int AMeshPartitioner::queryNumberOfVirtualFaceNodes(int, int face)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aaiVirtualFaceNodes, face))
        return 0;
    return static_cast<int>(m_aaiVirtualFaceNodes[static_cast<size_t>(face)].size());
}

// The index runs up to queryNumberOfVirtualFaceNodes. The stored node position is turned into its
// label where the mesh has labels.
int AMeshPartitioner::queryVirtualFaceNodeLabel(int, int face, int index)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aaiVirtualFaceNodes, face))
        return 0;
    const std::vector<int>& aiNodes = m_aaiVirtualFaceNodes[static_cast<size_t>(face)];
    if (!partitionIndexValid(aiNodes, index))
        return 0;
    const int iNode = aiNodes[static_cast<size_t>(index)];
    return m_aiNodeLabels.empty() || iNode < 0 || iNode >= m_nNodes ? iNode : m_aiNodeLabels[static_cast<size_t>(iNode)];
}

int AMeshPartitioner::queryNumberOfNonZeroGenusFaces(int)
{
    return static_cast<int>(m_aiNonZeroGenusFaces.size());
}

// The buffer needs room for as many entries as queryNumberOfNonZeroGenusFaces answers; no length
// is checked here.
void AMeshPartitioner::queryNonZeroGenusFaces(int, int* faces)
{
    if (faces != nullptr)
        std::copy(m_aiNonZeroGenusFaces.begin(), m_aiNonZeroGenusFaces.end(), faces);
}

int AMeshPartitioner::queryNumberOfVirtualLoops(int, int face)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aaiVirtualFaceLoops, face))
        return 0;
    return static_cast<int>(m_aaiVirtualFaceLoops[static_cast<size_t>(face)].size());
}

// Turns a loop's place within its face into its number in the list of loops for the whole
// partition. With loops {4, 7} on a face, loop 1 sets globalLoop to 7. When the face or loop does
// not exist, globalLoop keeps its old value and the answer is 0.
int AMeshPartitioner::queryNumEdgesInVirtualLoop(int, int face, int loop, int& globalLoop)
{
    if (face < 0 || face >= m_nVirtualFaces || !partitionIndexValid(m_aaiVirtualFaceLoops, face))
        return 0;
    const std::vector<int>& aiLoops = m_aaiVirtualFaceLoops[static_cast<size_t>(face)];
    if (!partitionIndexValid(aiLoops, loop))
        return 0;
    const int iLoop = aiLoops[static_cast<size_t>(loop)];
    if (!partitionIndexValid(m_aaVirtualLoops, iLoop))
        return 0;
    globalLoop = iLoop;
    return static_cast<int>(m_aaVirtualLoops[static_cast<size_t>(iLoop)].size());
}

void AMeshPartitioner::queryVirtualEdgeUse(int volume, int face, int loop, int use, int& edge, int& sense)
{
    int iLoop = -1;
    const int nUses = queryNumEdgesInVirtualLoop(volume, face, loop, iLoop);
    // A face or loop that was not found gives a count of 0, so this test also stops the -1 in
    // iLoop from being used as an index.
    if (use < 0 || use >= nUses)
        return;
    const std::pair<int, int>& zUse = m_aaVirtualLoops[static_cast<size_t>(iLoop)][static_cast<size_t>(use)];
    // Raised by 1 to match the id that queryVirtualEdge gives for the same edge.
    edge = zUse.first + 1;
    sense = zUse.second;
}

// Builds the group's face list as well as counting it, and queryManifoldGroupFaces relies on that
// list.
int AMeshPartitioner::queryNumberOfFacesInManifoldGroup(int group)
{
    if (m_nManifoldGroups == 1) {
        if (group != 0)
            return 0;
        // A single group holds all virtual faces, so the list is simply 0 to count - 1. It is
        // written anew on each call and thus follows the current face count.
        m_aaiManifoldGroupFaces.assign(1, {});
        std::vector<int>& aiFaces = m_aaiManifoldGroupFaces[0];
        aiFaces.resize(static_cast<size_t>(std::max(m_nVirtualFaces, 0)));
        for (int f = 0; f < m_nVirtualFaces; ++f)
            aiFaces[static_cast<size_t>(f)] = f;
        return m_nVirtualFaces;
    }
    if (group < 0 || group >= m_nManifoldGroups)
        return 0;
    // Growing the outer list keeps the face lists already built for other groups.
    if (m_aaiManifoldGroupFaces.size() < static_cast<size_t>(m_nManifoldGroups))
        m_aaiManifoldGroupFaces.resize(static_cast<size_t>(m_nManifoldGroups));
    std::vector<int>& aiFaces = m_aaiManifoldGroupFaces[static_cast<size_t>(group)];
    // The list is built once and then reused; an empty list counts as not built yet. The set
    // removes repeats and sorts: triangles on faces 2, 0 and 2 give the list 0, 2. Triangles
    // without a face entry are skipped.
    if (aiFaces.empty() && partitionIndexValid(m_aaiManifoldGroupTris, group)) {
        std::set<int> setFaces;
        for (const int t : m_aaiManifoldGroupTris[static_cast<size_t>(group)]) {
            if (partitionIndexValid(m_aiTriVirtualFace, t))
                setFaces.insert(m_aiTriVirtualFace[static_cast<size_t>(t)]);
        }
        aiFaces.assign(setFaces.begin(), setFaces.end());
    }
    return static_cast<int>(aiFaces.size());
}

void AMeshPartitioner::queryManifoldGroupFaces(int group, int* faces)
{
    if (group < 0 || group >= m_nManifoldGroups || faces == nullptr)
        return;
    // The list is built by the count query; build it here when the host
    // did not ask for the count first.
    if (!partitionIndexValid(m_aaiManifoldGroupFaces, m_nManifoldGroups == 1 ? 0 : group) ||
        m_aaiManifoldGroupFaces[static_cast<size_t>(m_nManifoldGroups == 1 ? 0 : group)].empty())
        queryNumberOfFacesInManifoldGroup(group);
    // The count query may have built nothing for this group, so its place is checked again before
    // the copy.
    if (!partitionIndexValid(m_aaiManifoldGroupFaces, group))
        return;
    const std::vector<int>& aiFaces = m_aaiManifoldGroupFaces[static_cast<size_t>(group)];
    // The caller must have room for the number of faces that queryNumberOfFacesInManifoldGroup
    // answers.
    std::copy(aiFaces.begin(), aiFaces.end(), faces);
}

int AMeshPartitioner::queryNumberOfBadElemToReportBack()
{
    return static_cast<int>(m_setSplitQuadParentElements.size());
}

// Writes as many entries as queryNumberOfBadElemToReportBack answers, so the buffer has to be
// sized from that call. The set outlives discardRunResults, so it can still be read after the
// results were dropped.
void AMeshPartitioner::queryBadElemToReportBack(int* elements)
{
    if (elements != nullptr)
        std::copy(m_setSplitQuadParentElements.begin(), m_setSplitQuadParentElements.end(), elements);
}
