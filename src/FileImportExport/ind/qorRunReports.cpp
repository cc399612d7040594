#include "qorRunReports.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "CFeWorkSpace.h"
#include "CSuperMeshEdge.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"
#include "qorReportChannels.h"
#include "AMedialObject.h"
#include "TimerFactory.h"

void qorPrintSoftPointReport(int faceCount, IMeshFace* const* faces, int flag)
{
    if (flag != 1 || faceCount <= 0 || !faces)
        return;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(countEdgesOfFaces(faceCount, faces), 0)));
    if (edges.empty())
        return;
    edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(faceCount, faces, edges.data()), 0)));
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    std::vector<ISoftPoint*> softPoints;  // reused for every edge
    for (IMeshEdge* edge : edges) {
        if (!edge)
            continue;
        const int count = edge->queryNumSoftPoints();
        if (count <= 0)
            continue;
        softPoints.assign(static_cast<size_t>(count), nullptr);
        const int got = std::clamp(edge->getSoftPoints(softPoints.data()), 0, count);
        IEdge* geomEdge = edge->queryGeomEdge();
        for (int i = 0; i < got; ++i) {
            ISoftPoint* softPoint = softPoints[static_cast<size_t>(i)];
            // A soft point is filed in the database as a node of its own id.
            const INode* asNode = dynamic_cast<const INode*>(softPoint);
            INode* node = asNode ? database->findNode(asNode->queryId()) : nullptr;
            if (!node)
                continue;
            qorLogPrintf(" A soft-point (Id=%d) nodeID = %d was created on MeshEdge tag=%d, YB Edge-Id=%d \n",
                         softPoint->queryId(), node->queryId(), edge->queryId(), edge->queryDisplayId());
            if (!geomEdge)
                continue;
            double xyz[3];
            node->queryCoordinates(xyz);
            double t = 0.0;
            geomEdge->queryParameterAtPoint(xyz, &t);
            qorLogPrintf(" The soft-point is at a parametric location of =%g \n", t);
        }
    }
}

int CSuperMeshEdge::reportCountAdjusted()
{
    if (isCountAdjusted() <= 0)
        return 0;
    char text[128];
    std::snprintf(text, sizeof(text), "This SuperMeshEdge was count-adjusted = %d\n", queryId());
    qorLogOpen(1);
    qorLogWrite(1, text);
    qorLogClose(1);
    return 0;
}

void qorDumpShellToSolidPyramidInput(const std::vector<std::pair<int, int>>& diagonalEdgePairs)
{
    const char* directory = qorReportDirectory();
    if (!directory)
        return;
    const std::string path = std::string(directory) + "INPUT_SOLID_FROM_SHELL_PYRAMID_DATA_RUN.txt";
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return;
    std::fprintf(file, "int  nDiagonalEdges =  %d;", static_cast<int>(diagonalEdgePairs.size()));
    std::fputs("\n", file);
    std::fflush(file);
    std::fputs("int aiDiagonalEdgePairIndices[] = {\n", file);
    for (const auto& [first, second] : diagonalEdgePairs)
        std::fprintf(file, "%d, %d,\n", first, second);
    std::fputs("};\n", file);
    std::fclose(file);
}

void qorPrintMedialObjectSummary(int faceCount, IMeshFace* const* faces)
{
    const char* equals = "=======================================================================\n";
    qorLogOpen(1);
    qorLogWrite(1, equals);
    qorLogWrite(1, "          MEDIAL     OBJECT     INFORMATION    SUMMARY                 \n");
    qorLogWrite(1, "=======================================================================\n\n");
    char line[64];
    std::snprintf(line, sizeof line, "Number of faces = %d\n", faceCount);
    qorLogWrite(1, line);
    if (faces != nullptr)
        for (int i = 0; i < faceCount; ++i)
            reportMedialObject(faces[i]);
    qorLogWrite(1, equals);
    qorPrintPerformanceSummary();
    qorLogClose(1);
}
