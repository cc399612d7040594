/*
 * Turns a closed triangle shell into tetrahedra, plus pyramids where diagonals are given, by a
 * chain of steps that stops at the first nonzero result. The shell is made linear, interior points
 * are seeded, the tetra library runs, and its output is stored as labelled nodes and connectivity,
 * followed by mid-nodes and component tags. Without diagonals the output goes straight into
 * arrays; with them it passes through a mesh volume and is read back. Labels tie the steps
 * together: input nodes first, then new linear points, then new mid-nodes. Steps read members
 * filled by earlier ones, so their order is fixed.
 */
#include "qorShellToSolid.h"

#include <algorithm>
#include <cstdio>
#include <array>
#include <cstring>
#include <new>
#include <string>

#include "AElement.h"
#include "CHshTbl.h"
#include "CMeshGeomFactory.h"
#include "CQorUnvWrite.h"
#include "CaeUtils_Tesselation.h"
#include "CaeUtils_Timer.h"
#include "IElement.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qor3dMeshPostProcess.h"
#include "qorDebugResults.h"
#include "qorDebugWrappers.h"
#include "qorElementTypes.h"
#include "qorEnvSwitches.h"
#include "qorErrorReport.h"
#include "qorINRIATetMesher.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorTetraDriver.h"
#include "qorVolumeMesherOptions.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

// The host id of the mesh volume the pyramid route builds in.
constexpr int kPyramidVolumeId = 1;
// "Volume not found": the answer without that mesh volume.
constexpr int kPyramidVolumeNotFound = 20;

// Corners 0 to 3 form the base ring and corner 4 is the apex. The mid-node of base row e is stored
// in slot 5 + e of a 13-node pyramid, that of apex row e in slot 9 + e, so edge {2, 4} has its
// mid-node in slot 11. Reordering the rows changes the output numbering.
const int kPyramidBaseEdges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
const int kPyramidApexEdges[4][2] = {{0, 4}, {1, 4}, {2, 4}, {3, 4}};

// Corner labels of a tetrahedron in ascending order: the key of a
// tetrahedron whatever the order of its corners.
std::array<int, 4> sortedCorners(const int* corners)
{
    // Sorts a copy, because the corner order in the connectivity carries the orientation and has
    // to stay as it is.
    std::array<int, 4> aKey = {corners[0], corners[1], corners[2], corners[3]};
    std::sort(aKey.begin(), aKey.end());
    return aKey;
}

void writeExceptionText(const char* what)
{
    // snprintf cuts a long text to the buffer and still terminates it, so the length of the
    // exception text does not matter here.
    char acText[1024];
    std::snprintf(acText, sizeof acText, "Error: exception thrown... %s\n", what);
    qorDebugWriteProgressText(acText);
}

void writePyramidVolume(IMeshVolume* volume, const char* fileName)
{
    // Without a report directory the dump is skipped silently. The file name is appended to the
    // directory text as it stands, with no separator added.
    if (qorReportDirectory() == nullptr)
        return;
    CQorUnvWrite zWriter(std::string(qorReportDirectory()) + fileName, false);
    zWriter.writeMeshObject(volume, false);
}

}  // namespace

qorShellToSolid::qorShellToSolid(int id, bool quadraticInput, bool quadraticOutput,
                                 const qorTetraParameters* parameters, int nodeCount, int triangleCount,
                                 const int* triangles, const double* coordinates,
                                 const std::vector<int>& pyramidDiagonals, int hardPointCount,
                                 const int* hardPointIds, const double* hardPointCoordinates,
                                 const double* hardPointSizes, const std::vector<int>& requiredEdges,
                                 const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes)
    : qorShellToVolume(id, quadraticInput, quadraticOutput, parameters, nodeCount, triangleCount, triangles,
                       coordinates, boundingVolumes),
      m_aiRequiredEdges(requiredEdges),
      m_aiPyramidDiagonals(pyramidDiagonals)
{
    // The test also keeps a negative count away from the conversion to size_t, where it would
    // become a huge length.
    if (hardPointCount > 0) {
        const size_t n = static_cast<size_t>(hardPointCount);
        if (hardPointIds != nullptr)
            m_aiHardPointIds.assign(hardPointIds, hardPointIds + n);
        if (hardPointCoordinates != nullptr)
            m_adHardPointCoordinates.assign(hardPointCoordinates, hardPointCoordinates + 3 * n);
        if (hardPointSizes != nullptr)
            m_adHardPointSizes.assign(hardPointSizes, hardPointSizes + n);
        else
            m_adHardPointSizes.assign(n, 0.0);
        // Points without coordinates cannot reach the run.
        m_nHardPoints = hardPointCoordinates != nullptr ? hardPointCount : 0;
        // The given count is remembered apart from the running one: generateHardPointsFromBvData
        // compares the two to see whether points have been seeded already.
        m_nGivenHardPoints = m_nHardPoints;
    }
}

qorShellToSolid::~qorShellToSolid() = default;

int qorShellToSolid::copyPyramids(int* out)
{
    // Returns the number of pyramids, not of integers. The caller can pass null to learn the count
    // and then provide count times queryNodesPerPyramid() entries: 3 quadratic pyramids return 3
    // and write 39 integers.
    if (m_nPyramids < 1)
        return 0;
    if (out != nullptr)
        std::copy(m_aiPyramidConnectivity.begin(), m_aiPyramidConnectivity.end(), out);
    return m_nPyramids;
}

// ---------------------------------------------------------------------------
// The whole conversion

int qorShellToSolid::generateTetMesh(const char* timerName)
{
    // The name serves the time summary at the end and gives way to the caller's name, cut to 78
    // characters.
    char acTimer[79] = "qorShellToSolid::generateTetMesh";
    if (timerName != nullptr) {
        std::strncpy(acTimer, timerName, sizeof acTimer - 1);
        // strncpy writes no terminator when the source fills the length it is given, so the last
        // byte is set by hand.
        acTimer[sizeof acTimer - 1] = '\0';
    }
    TYX::CaeUtils::Timer zTimer;
    zTimer.Start();
    int iResult = 0;
    // Steps report failure by return value or by throwing an int, and both end up in iResult. A
    // qorError passes on to the caller and skips the time summary; other exceptions become
    // QOR_GENERAL_FAILED.
    try {
        qorLogMemoryDump(1, " Before lineariseInput");
        // Has to come first: seeding, the run and the vertex labels all use m_nLinPoin and the
        // linear arrays, which a quadratic shell gets only here.
        iResult = lineariseInput();
        // The pyramids are made in the host's mesh volume: a host without
        // it (no volume tables) gets "Volume not found" before any run.
        if (iResult == 0 && !m_aiPyramidDiagonals.empty()) {
            // From here on a non-null m_pzPyramidVolume is the switch for the pyramid route;
            // storeLinearNodes and storeLinearTetConnectivity test the pointer, not the diagonals.
            if (CMeshGeomFactory* pzFactory = CMeshGeomFactory::getInstance())
                m_pzPyramidVolume = pzFactory->getMeshVolume(kPyramidVolumeId, 1);
            if (m_pzPyramidVolume == nullptr)
                iResult = kPyramidVolumeNotFound;
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before generateHardPointsFromBvData");
            iResult = generateHardPointsFromBvData();
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before generateLinear3DMesh");
            iResult = generateLinear3DMesh();
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before storeLinearMesh");
            iResult = storeLinearMesh();
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before generateMidNodes");
            // Follows storeLinearMesh because new mid-nodes are labelled after the new linear
            // points, whose number the pyramid route may still change while storing.
            iResult = generateMidNodes();
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before WriteUnvFile");
            iResult = storeComponentTags();
        }
    } catch (int iCode) {
        iResult = iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        iResult = QOR_GENERAL_FAILED;
    }
    zTimer.Stop();
    qorLogPrintf("============== P E R F O R M A N C E     S U M M A R Y ================ \n");
    qorLogPrintf("### Time spent in '%s' = %g sec\n", acTimer, zTimer.GetTime());
    return iResult;
}

// ---------------------------------------------------------------------------
// Hard points seeded in the bounding volumes

int qorShellToSolid::generateHardPointsFromBvData()
{
    // A running count that differs from the given one means an earlier call has added points, so a
    // repeated call adds none.
    if (m_zBoundingVolumes.empty() || m_nHardPoints != m_nGivenHardPoints)
        return 0;
    // The linear skin is handed to the seeding together with the volumes.
    const TYX::CaeUtils::Tesselation zSkin(m_nLinPoin, m_adLinearCoordinates.data(), m_nTriangles,
                                           m_aiLinearTriangles.data());
    // Brings both arrays to exactly m_nHardPoints entries before seeding. With 5 sizes given but
    // no coordinates, m_nHardPoints is 0 and the 5 sizes are dropped, so sizes and coordinates
    // stay in step.
    m_adHardPointCoordinates.resize(3 * static_cast<size_t>(m_nHardPoints));
    m_adHardPointSizes.resize(static_cast<size_t>(m_nHardPoints));
    const int k = qorINRIATetMesher::createHardPointsFromBoundingVolumes(m_zBoundingVolumes, &zSkin, true,
                                                                         m_adHardPointCoordinates,
                                                                         m_adHardPointSizes);
    // No seeded point is a normal outcome, not an error.
    if (k < 1)
        return 0;
    if (!m_aiHardPointIds.empty()) {
        // New ids continue after the largest given id or the last skin index, whichever is
        // greater: with given ids 12 and 40 and 30 skin points, m is max(40, 29) = 40 and the
        // seeded points get 41, 42 and so on. If the caller gave no ids, the list stays empty.
        int m = *std::max_element(m_aiHardPointIds.begin(), m_aiHardPointIds.end());
        m = std::max(m, m_nLinPoin < 2 ? 0 : m_nLinPoin - 1);
        for (int i = 1; i <= k; ++i)
            m_aiHardPointIds.push_back(m + i);
    }
    m_nHardPoints += k;
    return 0;
}

// ---------------------------------------------------------------------------
// The run

int qorShellToSolid::generateLinear3DMesh()
{
    try {
        // Clearing the lowest bit leaves whole pairs of end points: 7 entries count as 6, and a
        // single entry counts as 0, which passes a null pointer below.
        const int nEdgeInts = static_cast<int>(m_aiRequiredEdges.size() & ~static_cast<size_t>(1));
        fillShellToVolumeBuffers(*m_pzSkin, m_nLinPoin, m_nTriangles, nullptr, nullptr,
                                 m_adLinearCoordinates.data(), m_aiLinearTriangles.data(), m_nHardPoints,
                                 m_adHardPointCoordinates.data(), m_adHardPointSizes.data(),
                                 nEdgeInts > 0 ? m_aiRequiredEdges.data() : nullptr, nEdgeInts);
        // Created before the run and renewed for each one, so that the catch block below and the
        // failed-node queries can look into it after a failure.
        m_pzFailureReport = std::make_unique<qorTetFailureReport>();
        qorDebugAbortCheckpoint();
        int iResult = 0;
        // The inner try gives running out of memory its own text and QOR_GENERAL_FAILED; in the
        // outer handlers it would turn into 158.
        try {
            // With the switch set, just the boundary mesher runs. It is not given m_pzOutput, so
            // it fills no tetrahedra there.
            if (qorEnvGhs3dIntersectionChecksOnly() != 0)
                iResult = runDisteneTetraBoundaryMesher(*m_pzParameters, *m_pzSkin, *m_pzFailureReport);
            else
                iResult = runDisteneTetraMesher(*m_pzParameters, *m_pzSkin, *m_pzOutput, *m_pzFailureReport);
        } catch (const std::bad_alloc& zError) {
            writeExceptionText(zError.what());
            return QOR_GENERAL_FAILED;
        }
        if (iResult != 0) {
            REPORT_FATAL_ERROR("qorShellToSolid::generateLinear3DMesh", iResult, 0, 0);
            return iResult;
        }
        // The output lists the skin vertices first, so the surplus is new: 140 output vertices
        // over 100 skin points give 40. A vertexCount of 0 yields no points and no tetrahedra
        // instead of a negative difference.
        m_nNewLinPts = m_pzOutput->vertexCount > 0 ? m_pzOutput->vertexCount - m_nLinPoin : 0;
        m_nTets = m_pzOutput->vertexCount > 0 ? m_pzOutput->tetCount : 0;
        m_nComponents = m_pzOutput->subdomainCount;
        // Fewer output vertices than skin points would break the rule that the first m_nLinPoin
        // vertices are the skin, on which all labels rest.
        if (m_nNewLinPts < 0)
            return QOR_GENERAL_FAILED;
        qorDebugAbortCheckpoint();
        return 0;
    } catch (int iCode) {
        // Thrown codes are translated for the caller: 3000 becomes 161 and 5602 becomes 165. These
        // two are tested before the failed nodes, so a filled report cannot hide them behind 160.
        // Other codes pass unchanged when no node failed.
        if (iCode == 3000)
            return 161;
        if (iCode == 5602)
            return 165;
        if (m_pzFailureReport && m_pzFailureReport->hasFailedNodes())
            return 160;
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return 158;
    }
}

// ---------------------------------------------------------------------------
// Storing the run's result

int qorShellToSolid::storeLinearMesh()
{
    // Nodes go before tetrahedra because the pyramid route looks up the corners in m_zLabelToNode,
    // which storeLinearNodes fills. An int thrown while storing nodes is caught here and becomes
    // QOR_GENERAL_FAILED, so its value does not reach the caller.
    try {
        const int iNodes = storeLinearNodes();
        if (iNodes < 0)
            return QOR_GENERAL_FAILED;
        // A failed store never answers success.
        return storeLinearTetConnectivity();
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Returns the number of new linear points. On the plain route their coordinates are copied to
// m_adNewLinearCoordinates; on the pyramid route nodes are created in the volume instead, skin
// included, and the coordinates follow when the volume is read back.
int qorShellToSolid::storeLinearNodes()
{
    const double* pCoordinates = m_pzOutput->coordinates;
    // The node's id is the run's vertex index while the map key is the output label. The read-back
    // depends on this: it recognises skin nodes by an id below m_nLinPoin.
    auto createNode = [&](int vertex, int label) {
        INode* pzNode = m_pzPyramidVolume->createNodeWithId(vertex, pCoordinates + 3 * static_cast<size_t>(vertex));
        if (pzNode == nullptr)
            throw static_cast<int>(QOR_GENERAL_FAILED);
        m_zLabelToNode[label] = pzNode;
    };
    // Even when the run added no vertex, the tetrahedra in the volume need the skin nodes as
    // corners.
    if (m_nNewLinPts < 1) {
        if (m_pzPyramidVolume != nullptr)
            for (int v = 0; v < m_nLinPoin; ++v)
                createNode(v, outputVertexLabel(v));
        return m_nNewLinPts;
    }
    // Filled coordinates mean the mesh was stored before; a second store is refused rather than
    // mixed with the first.
    if (m_pzPyramidVolume == nullptr) {
        if (!m_adNewLinearCoordinates.empty())
            throw -2;
        m_adNewLinearCoordinates.resize(3 * static_cast<size_t>(m_nNewLinPts));
    }
    for (int v = 0; m_pzPyramidVolume != nullptr && v < m_nLinPoin; ++v)
        createNode(v, outputVertexLabel(v));
    int iRet = 0;
    // v walks the run's vertices and iRet the new points, so vertex m_nLinPoin + i lands at entry
    // i of the coordinate array.
    for (int v = m_nLinPoin; v < m_pzOutput->vertexCount; ++v, ++iRet) {
        if (m_pzPyramidVolume != nullptr)
            createNode(v, outputVertexLabel(v));
        else
            std::copy_n(pCoordinates + 3 * static_cast<size_t>(v), 3,
                        &m_adNewLinearCoordinates[3 * static_cast<size_t>(iRet)]);
    }
    return iRet;
}

int qorShellToSolid::storeLinearTetConnectivity()
{
    try {
        // Stored connectivity from an earlier call is not overwritten; the thrown -2 becomes the
        // return value below.
        if (!m_aiTetConnectivity.empty())
            throw -2;
        // With quadratic output the stride is 10: corners take slots 0 to 3, and slots 4 to 9 hold
        // -1 until generateMidNodes fills them. Corner 1 of tetrahedron 2 then sits at 2 * 10 + 1
        // = 21.
        m_aiTetConnectivity.assign(static_cast<size_t>(m_nTets) * static_cast<size_t>(m_nNodesPerTet), -1);
        for (int t = 0; t < m_nTets; ++t)
            for (int c = 0; c < 4; ++c) {
                const int v = m_pzOutput->tetVertices[4 * static_cast<size_t>(t) + c];
                // Checked before the label is asked for, because outputVertexLabel uses the index
                // unchecked.
                if (v < 0 || v >= m_pzOutput->vertexCount)
                    throw static_cast<int>(QOR_GENERAL_FAILED);
                m_aiTetConnectivity[static_cast<size_t>(t) * m_nNodesPerTet + c] = outputVertexLabel(v);
            }
        if (m_pzPyramidVolume == nullptr)
            return 0;
        return storeThroughPyramidVolume();
    } catch (const std::bad_alloc& zError) {
        writeExceptionText(zError.what());
        return -1;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Builds the run's tetrahedra in the volume, finds the diagonals as element edges, inserts the
// pyramid layers and replaces the stored tetrahedra, points and counts by what the volume then
// holds. Ints thrown here are turned into return codes by storeLinearTetConnectivity.
int qorShellToSolid::storeThroughPyramidVolume()
{
    if (qorVolumeMesherOptions* pzOptions = qorVolumeMesherOptions::getInstance())
        pzOptions->setElementFaceSwitchOn();
    auto nodeOfLabel = [&](int label) -> INode* {
        const auto it = m_zLabelToNode.find(label);
        if (it == m_zLabelToNode.end())
            throw static_cast<int>(QOR_GENERAL_FAILED);
        return it->second;
    };
    // The run's tetrahedra with their labels, for the tags after insertion.
    const std::vector<int> aiRunTets(m_aiTetConnectivity);
    // All tetrahedra are created before the first diagonal is looked up, since a diagonal is found
    // as an edge of these elements.
    for (int t = 0; t < m_nTets; ++t) {
        INode* apNodes[4];
        for (int c = 0; c < 4; ++c)
            apNodes[c] = nodeOfLabel(aiRunTets[static_cast<size_t>(t) * m_nNodesPerTet + c]);
        if (m_pzPyramidVolume->createTetra(apNodes) == nullptr)
            throw static_cast<int>(QOR_GENERAL_FAILED);
    }
    // Diagonals are pairs of output labels. The bound k + 1 ignores an unpaired last entry: 5
    // entries give the pairs (0, 1) and (2, 3).
    for (size_t k = 0; k + 1 < m_aiPyramidDiagonals.size(); k += 2) {
        IElementEdge* pzEdge =
            getElementEdgeBetweenNodes(nodeOfLabel(m_aiPyramidDiagonals[k]), nodeOfLabel(m_aiPyramidDiagonals[k + 1]));
        // A diagonal that is no edge of the tetrahedra cannot carry a pyramid.
        if (pzEdge == nullptr)
            throw static_cast<int>(QOR_GENERAL_FAILED);
        m_zDiagonalEdges.insert(pzEdge);
    }
    writePyramidVolume(m_pzPyramidVolume, "qorShellToSolid_before_pyr_insertion.unv");
    // The insertion gets its own copy, so m_zDiagonalEdges keeps the edges found above.
    ElementEdgeIdSet zDiagonals(m_zDiagonalEdges);
    const int iInserted = qor3dMeshPostProcess::pyramidLayersInsertion(m_pzPyramidVolume, zDiagonals);
    if (iInserted != 0)
        return iInserted;

    // The volume read back: skin nodes keep their labels, the others follow.
    const int nNodes = m_pzPyramidVolume->queryNumNodes();
    std::vector<INode*> apNodes(static_cast<size_t>(std::max(nNodes, 0)));
    if (nNodes > 0)
        m_pzPyramidVolume->getNodes(apNodes.data());
    std::map<const INode*, int> zNodeLabel;
    m_adNewLinearCoordinates.clear();
    // Points that are not skin are numbered in the order the volume returns them. Coordinates are
    // appended in the same order, so label inputNodeCount() + i belongs to entry i;
    // copyInteriorNodes and the mid-node computation rely on that pairing.
    int iNextLabel = inputNodeCount();
    for (INode* pzNode : apNodes) {
        const int j = pzNode->queryId();
        if (j >= 0 && j < m_nLinPoin) {
            // For a quadratic shell the linear index differs from the input label, so the skin
            // node gets its label through the mapping.
            zNodeLabel[pzNode] = outputVertexLabel(j);
            continue;
        }
        zNodeLabel[pzNode] = iNextLabel++;
        const std::array<double, 3> aPoint = pzNode->queryCoordinates();
        m_adNewLinearCoordinates.insert(m_adNewLinearCoordinates.end(), aPoint.begin(), aPoint.end());
    }
    // Replaces the count taken from the run, since the insertion may have changed the number of
    // nodes. New mid-node labels start after this count.
    m_nNewLinPts = iNextLabel - inputNodeCount();
    auto labelOf = [&](INode* node) {
        const auto it = zNodeLabel.find(node);
        if (it == zNodeLabel.end())
            throw static_cast<int>(QOR_GENERAL_FAILED);
        return it->second;
    };
    const int nElements = m_pzPyramidVolume->queryNumElements();
    std::vector<IElement*> apElements(static_cast<size_t>(std::max(nElements, 0)));
    if (nElements > 0)
        m_pzPyramidVolume->getElements(apElements.data());
    std::vector<int> aiTets;
    std::vector<int> aiPyramids;
    for (IElement* pzElement : apElements) {
        const int iShape = pzElement->queryShape();
        // Elements of other shapes in the volume are left out of the result.
        if (iShape != QOR_TETRA && iShape != QOR_PYRAMID)
            continue;
        std::vector<INode*> apCorners = pzElement->queryKeyNodeVector();
        const size_t nCorners = iShape == QOR_TETRA ? 4 : 5;
        // The flat lists are cut into groups of 4 and 5 below, so one wrong corner count would
        // shift all elements after it.
        if (apCorners.size() != nCorners)
            throw static_cast<int>(QOR_GENERAL_FAILED);
        std::vector<int>& aiTarget = iShape == QOR_TETRA ? aiTets : aiPyramids;
        for (INode* pzCorner : apCorners)
            aiTarget.push_back(labelOf(pzCorner));
    }
    m_nTets = static_cast<int>(aiTets.size() / 4);
    m_nPyramids = static_cast<int>(aiPyramids.size() / 5);
    // 5 corners, 4 base mid-nodes and 4 apex mid-nodes make 13. Slots 5 to 12 hold -1 until
    // generatePyramidMidNodes.
    m_nNodesPerPyramid = m_bQuadraticOutput ? 13 : 5;
    m_aiPyramidConnectivity.assign(static_cast<size_t>(m_nPyramids) * m_nNodesPerPyramid, -1);
    for (int p = 0; p < m_nPyramids; ++p)
        std::copy_n(&aiPyramids[5 * static_cast<size_t>(p)], 5,
                    &m_aiPyramidConnectivity[static_cast<size_t>(p) * m_nNodesPerPyramid]);
    m_aiTetConnectivity.assign(static_cast<size_t>(m_nTets) * m_nNodesPerTet, -1);
    for (int t = 0; t < m_nTets; ++t)
        std::copy_n(&aiTets[4 * static_cast<size_t>(t)], 4, &m_aiTetConnectivity[static_cast<size_t>(t) * m_nNodesPerTet]);
    writePyramidVolume(m_pzPyramidVolume, "qorShellToSolid_after_pyr_insertion.unv");
    // Needs the new m_nTets and m_aiTetConnectivity in place, and the run's tetrahedra from the
    // copy, as the member no longer holds them.
    carryTagsThroughPyramids(aiRunTets);
    return 0;
}

// After the pyramid layers the stored tetrahedra are no longer the run's: a
// kept tetrahedron takes the tag of the run's tetrahedron with its corners,
// a new one the tag of a tagged neighbour across a face (repeated until no
// tag spreads), any left the first tag of the run.
void qorShellToSolid::carryTagsThroughPyramids(const std::vector<int>& runTets)
{
    // Set before the early return, so storeComponentTags takes the zeros below rather than copying
    // run tags by position onto a changed list of tetrahedra.
    m_bTagsCarried = true;
    m_aiCarriedTags.assign(static_cast<size_t>(m_nTets), 0);
    const int nRunTets = m_pzOutput->tetCount;
    const size_t nRunStride = static_cast<size_t>(m_nNodesPerTet);
    if (m_nComponents == 1 || m_pzOutput->tetTags == nullptr || nRunTets < 1 ||
        runTets.size() < static_cast<size_t>(nRunTets) * nRunStride)
        return;
    std::map<std::array<int, 4>, int> zRunTag;
    // Run tetrahedron {8, 3, 5, 1} and stored tetrahedron {1, 5, 3, 8} both have the key {1, 3, 5,
    // 8} and so share a tag.
    for (int t = 0; t < nRunTets; ++t)
        zRunTag[sortedCorners(&runTets[static_cast<size_t>(t) * nRunStride])] = m_pzOutput->tetTags[t];
    // Known tags need a separate mark because 0 may itself be a tag of the run.
    std::vector<uint8_t> abKnown(static_cast<size_t>(m_nTets), 0);
    std::map<std::array<int, 3>, std::vector<int>> zFaceTets;
    for (int t = 0; t < m_nTets; ++t) {
        const std::array<int, 4> aKey = sortedCorners(&m_aiTetConnectivity[static_cast<size_t>(t) * m_nNodesPerTet]);
        const auto it = zRunTag.find(aKey);
        if (it != zRunTag.end()) {
            m_aiCarriedTags[static_cast<size_t>(t)] = it->second;
            abKnown[static_cast<size_t>(t)] = 1;
        }
        // Dropping one corner from a sorted key leaves a sorted face: {1, 3, 5, 8} without
        // position 1 gives {1, 5, 8}. Two tetrahedra on the same face therefore meet in one map
        // entry.
        for (int skip = 0; skip < 4; ++skip) {
            std::array<int, 3> aFace{};
            for (int c = 0, k = 0; c < 4; ++c)
                if (c != skip)
                    aFace[static_cast<size_t>(k++)] = aKey[static_cast<size_t>(c)];
            zFaceTets[aFace].push_back(t);
        }
    }
    // Each further pass requires that the last one marked at least one tetrahedron, and marks are
    // not taken back, so the loop ends.
    for (bool bSpread = true; bSpread;) {
        bSpread = false;
        for (const auto& zEntry : zFaceTets) {
            const std::vector<int>& aiTets = zEntry.second;
            // A face with a single tetrahedron has no neighbour to exchange a tag with, as on the
            // skin or against a pyramid.
            if (aiTets.size() != 2)
                continue;
            const size_t a = static_cast<size_t>(aiTets[0]);
            const size_t b = static_cast<size_t>(aiTets[1]);
            // Tags cross a face only from a known to an unknown side. Two known neighbours with
            // different tags keep them, so the border between components stays where it was.
            if (abKnown[a] != abKnown[b]) {
                const size_t from = abKnown[a] ? a : b;
                const size_t to = abKnown[a] ? b : a;
                m_aiCarriedTags[to] = m_aiCarriedTags[from];
                abKnown[to] = 1;
                bSpread = true;
            }
        }
    }
    // Reached by groups without a face path to a tagged tetrahedron. Reading tetTags[0] is
    // possible because the early return has ruled out a null array and an empty run.
    for (int t = 0; t < m_nTets; ++t)
        if (!abKnown[static_cast<size_t>(t)])
            m_aiCarriedTags[static_cast<size_t>(t)] = m_pzOutput->tetTags[0];
}

int qorShellToSolid::storeComponentTags()
{
    try {
        // With one component the tag array stays empty, and copyTetComponents answers with the
        // count alone.
        if (m_nComponents == 1)
            return 0;
        if (!m_aiTetComponents.empty())
            throw -2;
        if (m_bTagsCarried) {
            m_aiTetComponents = m_aiCarriedTags;
            return 0;
        }
        // One tag per tetrahedron of the run, never read past its count.
        m_aiTetComponents.assign(static_cast<size_t>(m_nTets), 0);
        // Tetrahedra beyond the run's count, or all of them when the run gave no tags, keep tag 0.
        if (m_pzOutput->tetTags != nullptr)
            std::copy_n(m_pzOutput->tetTags, std::min(m_nTets, m_pzOutput->tetCount), m_aiTetComponents.begin());
        return 0;
    } catch (int iCode) {
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// ---------------------------------------------------------------------------
// Mid-nodes

int qorShellToSolid::generateMidNodes()
{
    if (!m_bQuadraticOutput)
        return 0;
    try {
        // Pyramids go before tetrahedra because both share the edge table. A base edge missing
        // from the table is entered with -1 here, and a tetrahedron on that edge then finds the -1
        // and takes it over; in the reverse order it would have received a mid-node first.
        int iResult = generatePyramidMidNodes();
        if (iResult == 0)
            iResult = assignTetMidNodeLabels();
        if (iResult == 0)
            iResult = computeNewMidNodeCoordinates();
        return iResult;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Fills slots 5 to 12 of the pyramids. A base edge takes the label already in the table or is
// entered without a mid-node, whereas an apex edge not yet in the table gets a new one.
int qorShellToSolid::generatePyramidMidNodes()
{
    if (!m_bQuadraticOutput || m_nPyramids < 1)
        return 0;
    // With 50 input nodes, 20 new linear points and no mid-node so far, the first new label is 70.
    int iNextLabel = inputNodeCount() + m_nNewLinPts + m_nNewParaPts;
    int nNewMidNode = 0;
    int iResult = 0;
    try {
        for (int p = 0; p < m_nPyramids; ++p) {
            int* pPyramid = &m_aiPyramidConnectivity[static_cast<size_t>(p) * m_nNodesPerPyramid];
            for (int e = 0; e < 4; ++e) {
                const int a = pPyramid[kPyramidBaseEdges[e][0]];
                const int b = pPyramid[kPyramidBaseEdges[e][1]];
                int64_t iLabel = -1;
                if (const int64_t* pFound = findEdgeLabel(a, b)) {
                    iLabel = *pFound;
                } else {
                    if (insertEdgeLabel(a, b, -1) < 0)
                        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
                    // Counted once per edge: a second pyramid on the same base edge finds the
                    // stored -1 and goes the other way.
                    ++m_nDropMidNodes;
                }
                pPyramid[5 + e] = static_cast<int>(iLabel);
            }
            for (int e = 0; e < 4; ++e) {
                const int a = pPyramid[kPyramidApexEdges[e][0]];
                const int b = pPyramid[kPyramidApexEdges[e][1]];
                int64_t iLabel = 0;
                if (const int64_t* pFound = findEdgeLabel(a, b)) {
                    iLabel = *pFound;
                } else {
                    iLabel = iNextLabel++;
                    if (insertEdgeLabel(a, b, iLabel) < 0)
                        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
                    ++nNewMidNode;
                }
                pPyramid[9 + e] = static_cast<int>(iLabel);
            }
        }
    } catch (const TYX::CaeQor::Error&) {
        // Labels handed out before the failure are in the edge table, so they are counted on this
        // path as well.
        m_nNewParaPts += nNewMidNode;
        throw;
    } catch (...) {
        // Any other failure is reported as 1, including the thrown memory code.
        iResult = 1;
    }
    m_nNewParaPts += nNewMidNode;
    return iResult;
}
