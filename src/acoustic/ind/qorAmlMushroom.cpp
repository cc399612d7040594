/*
 * Runs the job of closing a duct opening with a mesh: borrowed ring input is checked, turned into
 * shared node and edge objects, given a plane of the opening, handed to KWZRuvMushrmAlgo, and the
 * result is exported through a collector. The setters only store values and pointers, so they come
 * before run, and the borrowed arrays must stay alive until run returns. run wraps runChecked,
 * turning exceptions into return codes and closing the log. The queries read no member of the job;
 * they forward to free functions, so they belong after a run that returned 0.
 */
#include "qorAmlMushroom.h"

#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "KWZNIB3DEdge.h"
#include "KWZNIB3DNode.h"
#include "KWZNIB3DPlane.h"
#include "KWZRuvMeshTest.h"
#include "KWZRuvMushroomMesh.h"
#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvMushrmAlgo.h"
#include "KWZRuvResultQueries.h"
#include "qorReportChannels.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

qorAmlMushroom* s_pzAmlMushroomInstance = nullptr;

// The run's fixed tolerance.
constexpr double kAmlMushroomTolerance = 1e-7;

// A debug file of the run: the run's file-name prefix put into the format
// (one %s), followed by the value for a %g when the format has one.
std::string amlMushroomDebugPath(const char* psFormat, double dValue)
{
    // An empty prefix gives an empty path, which the callers take as the sign to write no debug
    // file.
    const std::string sPrefix = qorLogPathPrefix();
    if (sPrefix.empty())
        return std::string();
    // The first snprintf only measures. The buffer gets one character more for the terminating
    // null, which the resize then drops. A format without %g leaves dValue unused, which printf
    // formatting permits.
    const int iLength = std::snprintf(nullptr, 0, psFormat, sPrefix.c_str(), dValue);
    if (iLength <= 0)
        return std::string();
    std::string sPath(static_cast<std::size_t>(iLength) + 1, '\0');
    std::snprintf(sPath.data(), sPath.size(), psFormat, sPrefix.c_str(), dValue);
    sPath.resize(static_cast<std::size_t>(iLength));
    return sPath;
}

// Closes log channel 1 whichever way the run ends.
struct AmlMushroomLogCloser {
    AmlMushroomLogCloser() = default;
    // Copying is barred so that one run closes the channel once.
    AmlMushroomLogCloser(const AmlMushroomLogCloser&) = delete;
    AmlMushroomLogCloser& operator=(const AmlMushroomLogCloser&) = delete;
    ~AmlMushroomLogCloser() { qorLogClose(1); }
};

} // namespace

qorAmlMushroom* qorAmlMushroom::getInstance()
{
    if (s_pzAmlMushroomInstance == nullptr)
        s_pzAmlMushroomInstance = new qorAmlMushroom();
    return s_pzAmlMushroomInstance;
}

void qorAmlMushroom::releaseInstance()
{
    delete s_pzAmlMushroomInstance;
    // Clearing the pointer lets the next getInstance build a fresh job with default values;
    // pointers handed out earlier are dead by then.
    s_pzAmlMushroomInstance = nullptr;
}

qorAmlMushroom::qorAmlMushroom() = default;

qorAmlMushroom::~qorAmlMushroom() = default;

int qorAmlMushroom::setNodes(int nodeCount, const int* nodeIds, const double* coordinates)
{
    // Nothing is checked or copied here; runChecked judges the count and the pointers together.
    m_iNodeCount = nodeCount;
    m_piNodeIds = nodeIds;
    m_pdCoordinates = coordinates;
    return 0;
}

int qorAmlMushroom::setEdges(int edgeCount, const int* edges)
{
    m_iEdgeCount = edgeCount;
    m_piEdges = edges;
    return 0;
}

int qorAmlMushroom::setParameters(double radius, double foldBackRadius, double foldBackDistance,
                                  double elementSize, const double* centrePoint)
{
    m_dRadius = radius;
    m_dFoldBackRadius = foldBackRadius;
    m_dFoldBackDistance = foldBackDistance;
    m_dElementSize = elementSize;
    m_pdCentrePoint = centrePoint;
    return 0;
}

int qorAmlMushroom::run()
{
    qorLogReset();
    qorLogStart(1);
    // Declared outside the try block, so the channel is still open while a handler works out the
    // return code and closes after that.
    const AmlMushroomLogCloser zCloser;
    try {
        return runChecked();
    } catch (qor_Te_OPEN_DUCT_ErrorType eError) {
        return static_cast<int>(eError);
    } catch (...) {
        // Has to be called inside the handler, where the exception is still the current one.
        return qorCodeOfCurrentException();
    }
}

int qorAmlMushroom::runChecked()
{
    const double dTol = kAmlMushroomTolerance;
    const int iNodeCount = m_iNodeCount;
    // A negative count is treated as no edges, so the loops below need no further check.
    const int iEdgeCount = m_iEdgeCount > 0 ? m_iEdgeCount : 0;

    // Input that cannot form a ring is refused before any of it is read:
    // fewer than three nodes, a missing array with a positive count, or an
    // edge naming an id that no input node carries.
    bool bRingInput = iNodeCount >= 3 && m_pdCoordinates != nullptr && (iEdgeCount == 0 || m_piEdges != nullptr);
    // Serves only to test that edge ids exist. With four nodes and null ids the known ids are 1 to
    // 4, so an edge 4-5 ends the loop and the input is refused.
    std::map<int, int> zIdPositions;
    if (bRingInput) {
        for (int i = 0; i < iNodeCount; ++i)
            zIdPositions[m_piNodeIds != nullptr ? m_piNodeIds[i] : i + 1] = i;
        for (int k = 0; k < 2 * iEdgeCount && bRingInput; ++k)
            bRingInput = zIdPositions.count(m_piEdges[k]) != 0;
    }
    // This return comes before m_pzAlgorithm is reset, so a refused input leaves the algorithm
    // object of the previous run in place.
    if (!bRingInput) {
        KWZRuvMushroomTestReporter zReporter;
        zReporter.ReportMessage("  The input nodes and edges don't form a ring.\n");
        return QOR_OPEN_DUCT_NOT_A_RING;
    }

    // Debug input: the nodes as one closed loop (the edges are not written).
    if (qorReportDirectory() != nullptr) {
        const std::string sPath = amlMushroomDebugPath("%s_openDuct_input.unv", 0.0);
        if (!sPath.empty()) {
            // The writer gets an explicit id array, so the implied ids 1 to n are filled in when
            // the caller gave none.
            std::vector<int32_t> zIds(static_cast<std::size_t>(iNodeCount));
            for (int i = 0; i < iNodeCount; ++i)
                zIds[static_cast<std::size_t>(i)] = m_piNodeIds != nullptr ? m_piNodeIds[i] : i + 1;
            CQorUnvWrite zWriter(sPath, false);
            zWriter.writePointPolyline(iNodeCount, zIds.data(), m_pdCoordinates, 1);
        }
    }

    char acLine[512];
    std::snprintf(acLine, sizeof acLine,
                  "\n  qorAmlMushroon Running - m_dFoldBackDistance : %g  m_dRadius : %g m_dFoldBackRadius : %g "
                  "m_dElementSize : %g lToleranceValue : %g \n\n",
                  m_dFoldBackDistance, m_dRadius, m_dFoldBackRadius, m_dElementSize, dTol);
    qorLogWrite(1, acLine);
    if (m_pdCentrePoint != nullptr) {
        std::snprintf(acLine, sizeof acLine, "\n  qorAmlMushroon input Center Point : %g %g %g \n\n",
                      m_pdCentrePoint[0], m_pdCentrePoint[1], m_pdCentrePoint[2]);
        qorLogWrite(1, acLine);
    }

    // Nodes: input order, the set by serial, and the id table (a repeated
    // id names the later node).
    KWZNodeList zInputOrder;
    zInputOrder.reserve(static_cast<std::size_t>(iNodeCount));
    KWZNodeSet zNodes;
    std::map<int, KWZNodePtr> zIdTable;
    for (int i = 0; i < iNodeCount; ++i) {
        const int iId = m_piNodeIds != nullptr ? m_piNodeIds[i] : i + 1;
        // Three coordinates per node; the cast makes the product a size_t, so it cannot overflow
        // int.
        const double* pdPoint = m_pdCoordinates + 3 * static_cast<std::size_t>(i);
        KWZNodePtr zNode = KWZMakeNode(KWZVecSet(pdPoint[0], pdPoint[1], pdPoint[2]), iId);
        zInputOrder.push_back(zNode);
        zNodes.insert(zNode);
        zIdTable[iId] = zNode;
    }

    // Edges: a repeated edge (either direction) counts once.
    KWZRuvEdgeSet zEdges;
    KWZRuvNodeEdgeMap zNodeEdges;
    for (int k = 0; k < iEdgeCount; ++k) {
        // The check above proved that each id is present, so operator[] finds a node here and
        // never inserts a null one.
        const KWZNodePtr& zA = zIdTable[m_piEdges[2 * k]];
        const KWZNodePtr& zB = zIdTable[m_piEdges[2 * k + 1]];
        const KWZEdgePtr zEdge = KWZCftMake<KWZNIB3DEdge>(zA, zB);
        zEdges.insert(zEdge);
        zNodeEdges[zA].Insert(zEdge);
        zNodeEdges[zB].Insert(zEdge);
    }

    // Plane of the opening through the nodes at 0, n/4 and n/2, or, when
    // those are collinear, through the first node off P0 and the next node
    // off their line.
    const std::size_t n = zInputOrder.size();
    const KWZNodePtr& zP0 = zInputOrder[0];
    // For n = 8 these are positions 2 and 4. For n = 3 they are 0 and 1, which repeats P0 and
    // spans no plane, so other nodes have to be searched for. Both are copies of the pointers
    // because the search may reassign them.
    KWZNodePtr zQ1 = zInputOrder[n / 4];
    KWZNodePtr zQ2 = zInputOrder[n / 2];
    if (zP0->AreCollinear(*zQ1, *zQ2, dTol)) {
        // The last position is the default when no node lies off P0; the second search then has
        // nothing to visit.
        std::size_t iQ1 = n - 1;
        for (std::size_t i = 1; i < n; ++i) {
            if (!PointsCoincide(zInputOrder[i]->Position(), zP0->Position(), dTol)) {
                iQ1 = i;
                break;
            }
        }
        zQ1 = zInputOrder[iQ1];
        zQ2 = zInputOrder[n - 1];
        // Starts after iQ1 because the nodes between P0 and iQ1 coincide with P0 and cannot leave
        // the line.
        for (std::size_t i = iQ1 + 1; i < n; ++i) {
            if (!zInputOrder[i]->AreCollinear(*zP0, *zQ1, dTol)) {
                zQ2 = zInputOrder[i];
                break;
            }
        }
    }
    const KWZNIB3DPlane zPlane(zP0->Position(), zQ1->Position(), zQ2->Position());
    const KWZVec3 zNormal = Normalize(zPlane.Normal());

    std::printf("Create mesh object\n");
    // The three containers are moved from and must not be read afterwards; zInputOrder still holds
    // the nodes.
    KWZRuvMushroomMesh zMesh(std::move(zNodes), std::move(zEdges), std::move(zNodeEdges));
    KWZRuvMushroomTestReporter zReporter;
    // The old algorithm goes first, so the member is empty if building the new one throws. The new
    // one receives the address of the local zMesh, which ends with this method, so later code must
    // not reach the mesh through it.
    m_pzAlgorithm.reset();
    m_pzAlgorithm = std::make_unique<KWZRuvMushrmAlgo>(&zMesh);

    std::printf("Run algorithm\n");
    // The argument order differs from setParameters: the fold-back distance comes first and the
    // radius only after the plane. The centre point is passed on even when null.
    m_pzAlgorithm->Run(m_dFoldBackDistance, m_dFoldBackRadius, m_pdCentrePoint, zNormal, zPlane, m_dRadius,
                       m_dElementSize, dTol, &zReporter);

    KWZRuvMeshTest zCollector(0, false);
    m_pzAlgorithm->OutputNodes(&zCollector);
    m_pzAlgorithm->OutputElements(&zCollector);
    zCollector.Export();

    // Debug result: the quality report and the whole mesh database.
    if (qorReportDirectory() != nullptr) {
        // The element size becomes part of the name: prefix run and size 0.5 give
        // run_amlMushroom_0.5.unv.
        const std::string sPath = amlMushroomDebugPath("%s_amlMushroom_%g.unv", m_dElementSize);
        if (!sPath.empty()) {
            qorSurfaceMesherAdaptor::evaluateUnvSurfaceMeshQuality(m_dElementSize);
            // Writes the workspace rather than zMesh, so this block has to stay after Export.
            CQorUnvWrite zWriter(sPath, false);
            zWriter.writeWorkspace(CFeWorkSpace::getInstance());
        }
    }
    return 0;
}

int qorAmlMushroom::queryNumNodes()
{
    return KWZRuvQueryNumNodes();
}

int qorAmlMushroom::queryNodes(int* nodeIds, double* coordinates)
{
    // The arrays carry no length, so the caller must size them beforehand, with the count from
    // queryNumNodes.
    return KWZRuvQueryNodes(nodeIds, coordinates);
}

int qorAmlMushroom::queryNumElements(int& triangleCount, int& quadrilateralCount)
{
    return KWZRuvQueryNumElements(triangleCount, quadrilateralCount);
}

int qorAmlMushroom::queryElements(int* triangleNodes, int* quadrilateralNodes)
{
    // Triangles and quadrilaterals go to separate arrays, matching the two counts of
    // queryNumElements.
    return KWZRuvQueryElements(triangleNodes, quadrilateralNodes);
}
