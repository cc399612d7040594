/*
 * Builds a mixed mesh of hexahedra, pyramids and tetrahedra inside a closed triangle shell.
 * generateTetMesh drives the steps in a fixed order and stops at the first nonzero result: linear
 * input, meshing, storing points and cells, mid-nodes, component tags. The meshing step takes the
 * core cells and the remaining envelopes from the hybrid mesher, runs the tetrahedral mesher on
 * each envelope and keeps the results in one record per component. Points must be stored before
 * cells, because that step builds the maps by which cell corners are renumbered. Output labels run
 * through the input nodes first, then the new linear points, then the mid-nodes.
 */
#include "qorShellToHybrid.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <set>
#include <stdexcept>

#include "CaeUtils_Timer.h"
#include "qorDebugWrappers.h"
#include "qorEnvSwitches.h"
#include "qorErrorReport.h"
#include "qorHybridHexMesher.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorTetraDriver.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

namespace {

// Carried by the Error that hybridAbortCheck throws. That type is rethrown by the meshing and
// driving methods, so an abort reaches the caller as an exception and not as a result code.
constexpr int kHybridAborted = 27;

// Corners 0 to 3 are the base and 4 the apex. The order matters: edge e has its mid-node in slot 5
// + e of the row, so edge {0, 4} at index 4 uses slot 9, and the base edges must stay the first
// four.
const int kPyramidEdges[8][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
// Edge e has its mid-node in slot 8 + e of a 20-node row: {0, 1} uses slot 8 and {4, 5}, at index
// 8, uses slot 16.
const int kHexaEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                               {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};

void hybridExceptionText(const char* what)
{
    // snprintf cuts a longer message to fit the buffer, so the log line may lose its end and its
    // line break.
    char text[512];
    std::snprintf(text, sizeof text, "Error: exception thrown... %s\n", what);
    qorLogWrite(1, text);
}

// Throws instead of returning a code so that it can leave the nested component and envelope loops
// in one step.
void hybridAbortCheck()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kHybridAborted);
}

}  // namespace

// Fixes the row lengths that all later stores use.
qorShellToHybrid::qorShellToHybrid(int id, bool quadraticInput, bool quadraticOutput,
                                   const qorTetraParameters* parameters, int nodeCount, int triangleCount,
                                   const int* triangles, const double* coordinates,
                                   const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes)
    : qorShellToVolume(id, quadraticInput, quadraticOutput, parameters, nodeCount, triangleCount, triangles,
                       coordinates, boundingVolumes)
{
    try {
        m_pzHybrid = qorHybridHexMesher::getInstance();
        // Five corners, plus eight edge nodes for quadratic output.
        m_nPyramidNodes = quadraticOutput ? 13 : 5;
        // Quadratic output with first-order hexahedra is a mixed case: hexahedra keep 8-node rows
        // while pyramids still have 13 slots, of which the base ones stay empty.
        m_bLinearHexas = quadraticOutput && m_pzHybrid->GetHexaOrder() == 1;
        m_nHexaNodes = quadraticOutput && !m_bLinearHexas ? 20 : 8;
    } catch (const std::bad_alloc&) {
        // Only a lack of memory reaches the caller. Any other failure leaves a constructed object
        // whose two row lengths are 0.
        throw;
    } catch (...) {
        m_nPyramidNodes = 0;
        m_nHexaNodes = 0;
    }
}

qorShellToHybrid::~qorShellToHybrid() = default;

// Each step runs only when those before it answered 0, since each reads what the previous one
// stored. Thrown ints become the result and Error passes through. Other exceptions turn into the
// general failure code.
int qorShellToHybrid::generateTetMesh(const char* /*timerName*/)
{
    int iResult = 0;
    try {
        qorLogMemoryDump(1, " Before lineariseInput");
        iResult = lineariseInput();
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before generateLinearHybridMesh");
            iResult = generateLinear3DMesh();
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before storeLinearMesh");
            iResult = storeLinearMesh();
        }
        if (iResult == 0) {
            qorLogMemoryDump(1, " Before generateMidNodes");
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
    return iResult;
}

// Meshes in two stages: the hybrid mesher makes the core and leaves envelopes, then the
// tetrahedral mesher fills these one at a time. Nothing is numbered for output here; the results
// stay in m_zComponents for the store methods, and only the totals are set.
int qorShellToHybrid::generateLinear3DMesh()
{
    try {
        // A fresh report for each run, so failed nodes of an earlier run do not turn this run's
        // code into 160.
        m_pzFailureReport = std::make_unique<qorTetFailureReport>();
        qorDebugAbortCheckpoint();
        {
            // The whole shell must be a boundary the tetrahedral mesher takes.
            qor_InpMesh_Tria zShell;
            fillShellToVolumeBuffers(zShell, m_nLinPoin, m_nTriangles, nullptr, nullptr, m_adLinearCoordinates.data(),
                                     m_aiLinearTriangles.data(), 0, nullptr, nullptr, nullptr, 0);
            const int iCheck = runDisteneTetraBoundaryMesher(*m_pzParameters, zShell, *m_pzFailureReport);
            // Thrown rather than returned, so that the handler below can translate the code as it
            // does for an envelope run.
            if (iCheck != 0)
                throw iCheck;
        }
        m_pzHybrid->MeshSolidFromShellEnvelope(m_nLinPoin, m_nTriangles, m_adLinearCoordinates.data(),
                                               m_aiLinearTriangles.data(),
                                               std::list<TYX::CaeQor::qorBoundingVolumeData>(
                                                   m_zBoundingVolumes.begin(), m_zBoundingVolumes.end()),
                                               m_pzParameters->allComponents);
        m_nComponents = m_pzHybrid->GetNumComponentsFromShell();
        // No module object: nothing was meshed, which is a failure.
        if (m_nComponents < 1)
            return QOR_GENERAL_FAILED;
        m_zComponents.clear();
        m_zComponents.reserve(static_cast<size_t>(m_nComponents));
        long long envelopeNodes = 0, tetNodes = 0, hexaNodes = 0;
        // The totals are summed up again below, so they must start at zero together with the
        // cleared component list.
        m_nTets = m_nPyramids = m_nHexas = 0;
        for (int j = 0; j < m_nComponents; ++j) {
            m_zComponents.emplace_back();
            qorHybridComponentRecord& R = m_zComponents.back();
            R.envelopeCount = m_pzHybrid->GetNumEnvelopes(nullptr, j);
            for (int e = 0; e < R.envelopeCount; ++e) {
                auto I = std::make_unique<qor_InpMesh_Tria>();
                auto T = std::make_unique<qorTetMeshTempObject>();
                T->subdomainCount = 1;
                std::vector<int64_t> numbers;
                std::vector<double> coordinates;
                std::vector<int> triangles;
                // h is the number of leading envelope nodes on the core's side. storeLinearNodes
                // splits the nodes by it: positions below h are shared with core cells, the rest
                // up to the input count lie on the shell.
                int h = 0;
                m_pzHybrid->GetTetMeshEnvelopeFromShell(j, e, numbers, coordinates, triangles, h);
                R.hexSideCounts.push_back(h);
                std::map<int, int64_t> nodeMap;
                // Position k in the envelope to the library's number. The map is pushed before the
                // mesher runs, so copyFailedNodes can translate node ids when this very envelope
                // fails.
                for (size_t k = 0; k < numbers.size(); ++k)
                    nodeMap.emplace(static_cast<int>(k), numbers[k]);
                R.envelopeNodeMaps.push_back(std::move(nodeMap));
                fillShellToVolumeBuffers(*I, static_cast<int>(coordinates.size() / 3),
                                         static_cast<int>(triangles.size() / 3), nullptr, nullptr, coordinates.data(),
                                         triangles.data(), 0, nullptr, nullptr, nullptr, 0);
                // The record takes ownership before the run, because the stores later need the
                // input's node count to tell envelope nodes from the mesher's new ones.
                R.tetInputs.push_back(std::move(I));
                hybridAbortCheck();
                qor_InpMesh_Tria& input = *R.tetInputs.back();
                int iRun = 0;
                try {
                    // In the checks-only mode just the boundary is examined, and T stays as it was
                    // constructed.
                    if (qorEnvGhs3dIntersectionChecksOnly() == 1)
                        iRun = runDisteneTetraBoundaryMesher(*m_pzParameters, input, *m_pzFailureReport);
                    else
                        iRun = runDisteneTetraMesher(*m_pzParameters, input, *T, *m_pzFailureReport);
                } catch (int iCode) {
                    // A thrown code is turned back into a value so that it gets the same error
                    // report as a returned one before it is thrown on.
                    iRun = iCode;
                } catch (const std::bad_alloc& error) {
                    hybridExceptionText(error.what());
                    return QOR_GENERAL_FAILED;
                }
                if (iRun != 0) {
                    REPORT_FATAL_ERROR("qorShellToHybrid::generateLinear3DMesh", iRun, 0, 0);
                    throw iRun;
                }
                // Summed so that the boundary nodes, which each tetrahedral result holds again,
                // can be taken off in the total below.
                envelopeNodes += input.nodeCount;
                tetNodes += T->vertexCount;
                R.tetCount += T->tetCount;
                R.tetResults.push_back(std::move(T));
                hybridAbortCheck();
            }
            R.pyramidCount = m_pzHybrid->GetNumPyrasFromShell(j);
            R.hexaCount = m_pzHybrid->GetNumHexasFromShell(j);
            hexaNodes += m_pzHybrid->GetNumNodesFromShell(j) + m_pzHybrid->GetNumAdditionalNodesFromShell(j);
            m_nTets += R.tetCount;
            m_nPyramids += R.pyramidCount;
            m_nHexas += R.hexaCount;
        }
        // Core points plus the points added inside the envelopes. With 80 core points, 130
        // tetrahedral vertices and 100 envelope nodes this is 80 + 130 - 100 = 110.
        // storeLinearNodes uses it as its capacity and lowers it to the number really stored.
        m_nNewLinPts = static_cast<int>(hexaNodes + tetNodes - envelopeNodes);
        return 0;
    } catch (int iCode) {
        // Checked before the failed nodes, so 3000 becomes 161 even when the report holds nodes.
        if (iCode == 3000)
            return 161;
        // 160 replaces the mesher's own code whenever the report holds failed nodes, which
        // copyFailedNodes can then hand out.
        if (m_pzFailureReport && m_pzFailureReport->hasFailedNodes())
            return 160;
        return iCode;
    } catch (const TYX::CaeQor::Error&) {
        // An abort between envelopes keeps its code.
        throw;
    } catch (const std::bad_alloc& error) {
        hybridExceptionText(error.what());
        return QOR_GENERAL_FAILED;
    } catch (...) {
        return 158;
    }
}

// Points go first: the three cell stores look up the maps and the final point count that
// storeLinearNodes leaves. The || chain stops at the first negative answer, so later kinds of cell
// are not stored after a failure.
int qorShellToHybrid::storeLinearMesh()
{
    try {
        if (storeLinearNodes() < 0)
            return QOR_GENERAL_FAILED;
        // A failed store never answers success.
        if (storeLinearTetConnectivity() < 0 || storeLinearPyraConnectivty() < 0 || storeLinearHexaConnectivty() < 0)
            return QOR_GENERAL_FAILED;
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Gives each new point one place in m_adNewLinearCoordinates and records how to find it: by
// library number in m_zNewNodes for points shared with core cells, by local position in
// newPointMaps for tetrahedron corners. Returns the number of points stored.
int qorShellToHybrid::storeLinearNodes()
{
    try {
        // With no new points the maps are not built, and the tetrahedron store then reads vertex
        // positions directly as shell nodes.
        if (m_nNewLinPts < 1)
            return m_nNewLinPts;
        // Points can be stored once only; a second call answers -2 and leaves the first result as
        // it is.
        if (!m_adNewLinearCoordinates.empty())
            throw -2;
        m_adNewLinearCoordinates.assign(3 * static_cast<size_t>(m_nNewLinPts), 0.0);
        m_zNewNodes.clear();
        int i = 0;
        // Copies one point into the next free place and returns that place. Running past the
        // estimated total throws, so the array is never overrun.
        auto put = [&](const double* p) {
            if (i >= m_nNewLinPts)
                throw std::logic_error("qorShellToHybrid::storeLinearNodes(): could not store hex interior nodes!");
            std::copy_n(p, 3, &m_adNewLinearCoordinates[3 * static_cast<size_t>(i)]);
            return i++;
        };
        for (size_t j = 0; j < m_zComponents.size(); ++j) {
            qorHybridComponentRecord& R = m_zComponents[j];
            // Both lists are rebuilt with exactly one entry per envelope, empty ones included, so
            // that index e fits them as it fits the other lists of the record.
            R.inputSideMaps.clear();
            R.newPointMaps.clear();
            for (int e = 0; e < R.envelopeCount; ++e) {
                std::map<int, int64_t> inputSide;
                std::map<int, int> newPoints;
                if (static_cast<size_t>(e) < R.tetInputs.size() && static_cast<size_t>(e) < R.tetResults.size()) {
                    const qor_InpMesh_Tria& I = *R.tetInputs[static_cast<size_t>(e)];
                    const qorTetMeshTempObject& T = *R.tetResults[static_cast<size_t>(e)];
                    const int h = R.hexSideCounts[static_cast<size_t>(e)];
                    for (int k = 0; k < T.vertexCount; ++k) {
                        const double* p = T.coordinates + 3 * static_cast<size_t>(k);
                        // With 100 input nodes and h = 60, vertices from 100 on are the mesher's
                        // own points, 0 to 59 lie on the core's side and 60 to 99 are shell nodes,
                        // which already have a label and get no new place.
                        if (k >= I.nodeCount) {
                            newPoints[k] = put(p);
                        } else if (k < h) {
                            int64_t number = -1;
                            m_pzHybrid->GetHexMeshEnvNodeByIndex(static_cast<int>(j), e, k, number);
                            // Looked up before storing: a core node met again in another envelope
                            // reuses its first place. Storing it twice would separate tetrahedra
                            // that should share the node.
                            auto found = m_zNewNodes.find(number);
                            if (found == m_zNewNodes.end())
                                found = m_zNewNodes.emplace(number, put(p)).first;
                            newPoints[k] = found->second;
                        } else {
                            inputSide[k] = R.envelopeNodeMaps[static_cast<size_t>(e)].at(k);
                        }
                    }
                }
                R.inputSideMaps.push_back(std::move(inputSide));
                R.newPointMaps.push_back(std::move(newPoints));
            }
        }
        // Core nodes that touch no envelope have not been met above and are added here. Their
        // total is checked against the capacity before the first of them is stored.
        int s = 0;
        for (size_t j = 0; j < m_zComponents.size(); ++j)
            s += m_pzHybrid->GetNumberOfInternalHexaNodesFromShell(static_cast<int>(j));
        if (s > 0) {
            if (m_nNewLinPts < i + s)
                throw std::logic_error("qorShellToHybrid::storeLinearNodes(): could not store hex interior nodes!");
            for (size_t j = 0; j < m_zComponents.size(); ++j) {
                const int n = m_pzHybrid->GetNumberOfInternalHexaNodesFromShell(static_cast<int>(j));
                for (int k = 0; k < n; ++k) {
                    int64_t number = -1;
                    double p[3] = {0, 0, 0};
                    m_pzHybrid->GetExtraInteriorNodeFromShell(static_cast<int>(j), k, number, p);
                    // The place i is entered before put runs, because put fills place i and then
                    // moves i on. A number already known means the node is not interior after all,
                    // and the store fails.
                    if (!m_zNewNodes.emplace(number, i).second)
                        throw std::logic_error("qorShellToHybrid::storeLinearNodes(): could not insert new nodeID "
                                               "(ID existed already?) -- that's a problem.");
                    put(p);
                }
            }
        }
        // Only the points stored are reported (no node without a place).
        m_nNewLinPts = i;
        // Cut to the points stored, so that the array agrees with m_nNewLinPts, after which the
        // mid-node labels begin.
        m_adNewLinearCoordinates.resize(3 * static_cast<size_t>(i));
        return i;
    } catch (int iCode) {
        return iCode;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Writes the four corners of every tetrahedron as output labels, envelope by envelope. The rows
// follow component order, which storeComponentTags relies on when it tags them by counting.
// Returns the number of rows.
int qorShellToHybrid::storeLinearTetConnectivity()
{
    try {
        if (!m_aiTetConnectivity.empty())
            throw -2;
        // The slots past the four corners hold -1 until mid-nodes are labelled.
        m_aiTetConnectivity.assign(static_cast<size_t>(m_nTets) * static_cast<size_t>(m_nNodesPerTet), -1);
        const int N = inputNodeCount();
        size_t t = 0;
        for (const qorHybridComponentRecord& R : m_zComponents)
            for (int e = 0; e < R.envelopeCount && static_cast<size_t>(e) < R.tetResults.size(); ++e) {
                const qor_InpMesh_Tria& I = *R.tetInputs[static_cast<size_t>(e)];
                const qorTetMeshTempObject& T = *R.tetResults[static_cast<size_t>(e)];
                const std::map<int, int64_t>& inputSide = R.inputSideMaps[static_cast<size_t>(e)];
                const std::map<int, int>& newPoints = R.newPointMaps[static_cast<size_t>(e)];
                for (int k = 0; k < T.tetCount; ++k, ++t) {
                    for (int c = 0; c < 4; ++c) {
                        const int b = T.tetVertices[4 * static_cast<size_t>(k) + c];
                        int label = -1;
                        // No new points means that every vertex is a shell node, so its position
                        // is translated directly, or kept when there is no linear-to-input table.
                        if (m_nNewLinPts == 0) {
                            label = m_aiLinearToInput.empty() ? b : m_aiLinearToInput.at(static_cast<size_t>(b));
                        } else {
                            // Only shell-side nodes are in inputSide. A core-side node also lies
                            // below the input count but is not found there, and so falls through
                            // to the new points.
                            const auto side = b < I.nodeCount ? inputSide.find(b) : inputSide.end();
                            if (side != inputSide.end()) {
                                const int64_t shell = side->second;
                                label = m_aiLinearToInput.empty()
                                            ? static_cast<int>(shell)
                                            : m_aiLinearToInput.at(static_cast<size_t>(shell));
                            } else {
                                const auto point = newPoints.find(b);
                                if (point == newPoints.end())
                                    throw std::logic_error("qorShellToHybrid::storeLinearHybridTetConnectivity(): "
                                                           "local index node unknown");
                                // New points come after the input nodes: with N = 500, new point 7
                                // gets label 507.
                                label = N + point->second;
                            }
                        }
                        m_aiTetConnectivity[t * static_cast<size_t>(m_nNodesPerTet) + static_cast<size_t>(c)] = label;
                    }
                }
            }
        return static_cast<int>(t);
    } catch (const std::bad_alloc& error) {
        hybridExceptionText(error.what());
        return -1;
    } catch (int iCode) {
        return iCode;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

namespace {

// The rows of one kind of core cell (pyramids or hexahedra) for every
// component, each corner the library's point renumbered past the input
// nodes; the number of rows, or -1 / -2 / a code as the connectivity stores
// answer.
template <int Corners, class CountOf, class Fetch>
int storeCoreCells(int total, int rowLength, std::vector<int>& rows, size_t components,
                   const std::map<int64_t, int>& newNodes, int inputNodes, CountOf countOf, Fetch fetch,
                   const char* notFound)
{
    try {
        // No cells of this kind is a normal case and answers 0 without touching the rows.
        if (total < 1)
            return 0;
        if (!rows.empty())
            throw -2;
        // A row may be longer than the corner count. The mid-node slots keep -1 until
        // generateMidNodes fills them.
        rows.assign(static_cast<size_t>(total) * static_cast<size_t>(rowLength), -1);
        size_t row = 0;
        for (size_t j = 0; j < components; ++j)
            for (int c = 0; c < countOf(j); ++c, ++row) {
                int64_t numbers[Corners] = {};
                fetch(static_cast<int>(j), c, numbers);
                for (int k = 0; k < Corners; ++k) {
                    const auto found = newNodes.find(numbers[k]);
                    // Every core corner must have been met by storeLinearNodes, on an envelope or
                    // as an interior node. An unknown number fails the whole store instead of
                    // leaving a gap in the row.
                    if (found == newNodes.end())
                        throw std::logic_error(notFound);
                    rows[row * static_cast<size_t>(rowLength) + static_cast<size_t>(k)] = inputNodes + found->second;
                }
            }
        return static_cast<int>(row);
    } catch (const std::bad_alloc& error) {
        hybridExceptionText(error.what());
        return -1;
    } catch (int iCode) {
        return iCode;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

}  // namespace

// Five corners are filled per row, whatever the row length, which is 13 for quadratic output.
int qorShellToHybrid::storeLinearPyraConnectivty()
{
    return storeCoreCells<5>(
        m_nPyramids, m_nPyramidNodes, m_aiPyramids, m_zComponents.size(), m_zNewNodes, inputNodeCount(),
        [this](size_t j) { return m_zComponents[j].pyramidCount; },
        [this](int j, int p, int64_t* numbers) { m_pzHybrid->GetPyraFromShell(j, p, numbers); },
        "qorShellToHybrid::storeLinearPyraConnectivty(): could not find node ID for pyra");
}

// As for the pyramids, with eight corners; rows are 20 long only when the hexahedra are quadratic
// too.
int qorShellToHybrid::storeLinearHexaConnectivty()
{
    return storeCoreCells<8>(
        m_nHexas, m_nHexaNodes, m_aiHexas, m_zComponents.size(), m_zNewNodes, inputNodeCount(),
        [this](size_t j) { return m_zComponents[j].hexaCount; },
        [this](int j, int h, int64_t* numbers) { m_pzHybrid->GetHexaFromShell(j, h, numbers); },
        "qorShellToHybrid::storeLinearHexaConnectivty(): could not find node ID for hexa");
}

// Labels the edges from firstEdge up to, but not including, edgeCount in each row and returns how
// many new labels were made. next is the first free label and moves on with each new one.
int qorShellToHybrid::numberEdges(std::vector<int>& rows, int count, int rowLength, const int (*edges)[2],
                                  int firstEdge, int edgeCount, int firstPosition, int& next)
{
    int made = 0;
    for (int r = 0; r < count; ++r) {
        int* row = &rows[static_cast<size_t>(r) * static_cast<size_t>(rowLength)];
        for (int e = firstEdge; e < edgeCount; ++e) {
            // The smaller label goes first so that direction does not matter: 12-7 in one cell and
            // 7-12 in its neighbour both look up (7, 12) and share one mid-node.
            const int a = std::min(row[edges[e][0]], row[edges[e][1]]);
            const int b = std::max(row[edges[e][0]], row[edges[e][1]]);
            int64_t label = 0;
            if (const int64_t* found = findEdgeLabel(a, b)) {
                label = *found;
            } else {
                label = next;
                if (insertEdgeLabel(a, b, label) < 0) {
                    // The throw skips the caller's addition, so the labels already made are added
                    // here to keep the count true.
                    m_nNewParaPts += made;
                    throw 1;
                }
                ++next;
                ++made;
            }
            // e is the index in the full edge table, so starting at edge 4 fills pyramid slots 9
            // to 12 and leaves 5 to 8 alone.
            row[firstPosition + e] = static_cast<int>(label);
        }
    }
    return made;
}

// Tetrahedra are labelled first, then pyramids, then hexahedra, each continuing the numbering of
// the last. Coordinates are computed at the end, when all mid-nodes have labels.
int qorShellToHybrid::generateMidNodes()
{
    if (!m_bQuadraticOutput)
        return 0;
    try {
        const int iTets = assignTetMidNodeLabels();
        if (iTets != 0)
            return iTets;
        const int N = inputNodeCount();
        // The first free label after input nodes, linear points and the mid-nodes made so far: 500
        // + 110 + 300 = 910.
        int next = N + m_nNewLinPts + m_nNewParaPts;
        if (m_nPyramids > 0) {
            // Linear hexahedra: the base edges keep no mid-node.
            const int first = m_bLinearHexas ? 4 : 0;
            if (m_bLinearHexas)
                for (int r = 0; r < m_nPyramids; ++r)
                    for (int k = 5; k <= 8; ++k)
                        m_aiPyramids[static_cast<size_t>(r) * static_cast<size_t>(m_nPyramidNodes) + k] = -1;
            m_nNewParaPts += numberEdges(m_aiPyramids, m_nPyramids, m_nPyramidNodes, kPyramidEdges, first, 8, 5, next);
        }
        if (m_nHexas > 0 && m_nHexaNodes == 20) {
            // Taken again from the counts, which now include the pyramids' mid-nodes.
            next = N + m_nNewLinPts + m_nNewParaPts;
            m_nNewParaPts += numberEdges(m_aiHexas, m_nHexas, 20, kHexaEdges, 0, 12, 8, next);
        }
        return computeNewMidNodeCoordinates();
    } catch (int iCode) {
        return iCode;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Tags each cell with its component, counted from 1. Cells were stored component by component, so
// counts suffice: components with 3 and 2 pyramids give 1, 1, 1, 2, 2.
int qorShellToHybrid::storeComponentTags()
{
    // A single component needs no tags; the arrays stay empty and the component copy methods skip
    // them.
    if (m_nComponents == 1)
        return 0;
    try {
        if (!m_aiTetComponents.empty() || !m_aiPyramidComponents.empty() || !m_aiHexaComponents.empty())
            return -2;
        m_aiTetComponents.assign(static_cast<size_t>(m_nTets), 0);
        m_aiPyramidComponents.assign(static_cast<size_t>(m_nPyramids), 0);
        m_aiHexaComponents.assign(static_cast<size_t>(m_nHexas), 0);
        size_t t = 0, p = 0, h = 0;
        for (size_t j = 0; j < m_zComponents.size(); ++j) {
            const int tag = static_cast<int>(j) + 1;
            for (int k = 0; k < m_zComponents[j].tetCount && t < m_aiTetComponents.size(); ++k)
                m_aiTetComponents[t++] = tag;
            for (int k = 0; k < m_zComponents[j].pyramidCount && p < m_aiPyramidComponents.size(); ++k)
                m_aiPyramidComponents[p++] = tag;
            for (int k = 0; k < m_zComponents[j].hexaCount && h < m_aiHexaComponents.size(); ++k)
                m_aiHexaComponents[h++] = tag;
        }
        return 0;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// A null array just asks for the count. Otherwise the array must hold the returned count times
// queryPyramidNodeCount() ints, as whole rows are copied.
int qorShellToHybrid::copyPyramids(int* out)
{
    if (out != nullptr && m_nPyramids > 0)
        std::copy(m_aiPyramids.begin(), m_aiPyramids.end(), out);
    return m_nPyramids;
}

// The array needs room for the count times queryHexaNodeCount() ints; null only asks for the
// count.
int qorShellToHybrid::copyHexas(int* out)
{
    if (out != nullptr && m_nHexas > 0)
        std::copy(m_aiHexas.begin(), m_aiHexas.end(), out);
    return m_nHexas;
}

// Returns the number of components, not of pyramids. Below two components there are no tags and
// the array is left untouched; otherwise it needs one int per pyramid.
int qorShellToHybrid::copyPyramidComponents(int* out)
{
    if (m_nComponents < 2)
        return m_nComponents;
    if (out != nullptr)
        std::copy(m_aiPyramidComponents.begin(), m_aiPyramidComponents.end(), out);
    return m_nComponents;
}

// Same contract as copyPyramidComponents, with one int per hexahedron.
int qorShellToHybrid::copyHexaComponents(int* out)
{
    if (m_nComponents < 2)
        return m_nComponents;
    if (out != nullptr)
        std::copy(m_aiHexaComponents.begin(), m_aiHexaComponents.end(), out);
    return m_nComponents;
}

// Writes the failed node ids in ascending order of their run index and returns their number. Null
// only counts, so a caller can size its array first.
int qorShellToHybrid::copyFailedNodes(int* out)
{
    if (!m_pzFailureReport)
        return 0;
    std::vector<int64_t> ids;
    for (const auto& entry : m_pzFailureReport->queryIds())
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    const std::map<int, int64_t>* last = nullptr;
    // Meshing stops at the first envelope that fails, and its map was pushed before the run, so
    // the last map is the one that fits the ids. When the check of the whole shell fails on a
    // first run there is no map, and the ids go out as they are.
    if (!m_zComponents.empty() && !m_zComponents.back().envelopeNodeMaps.empty())
        last = &m_zComponents.back().envelopeNodeMaps.back();
    int n = 0;
    for (const int64_t id : ids) {
        int64_t value = id;
        if (last != nullptr) {
            const auto found = last->find(static_cast<int>(id));
            // A node the last envelope does not hold keeps its run index.
            if (found != last->end())
                value = found->second;
        }
        if (out != nullptr)
            out[n] = static_cast<int>(value);
        ++n;
    }
    return n;
}
