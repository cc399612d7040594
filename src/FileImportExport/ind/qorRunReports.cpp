/*
 * Turns the results of single meshing steps into text for a person or another tool to read. Short
 * reports go line by line through report channel 1, while the pyramid input and the OBJ input each
 * open a file of their own in the report directory and give up quietly when there is no directory
 * or the open fails. Lists from the mesh are fetched by asking for a count, sizing a vector and
 * then filling it. The OBJ writer gathers and checks its data before it opens its file, so bad
 * chords leave no partial file behind.
 */
#include "qorRunReports.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "CFeWorkSpace.h"
#include "CPassContourloop.h"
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
    // The count is raised to at least 0 before the cast, because a negative int would turn into a
    // huge size_t and a failing allocation.
    std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(countEdgesOfFaces(faceCount, faces), 0)));
    if (edges.empty())
        return;
    // Cut to the number of edges really delivered, which may be lower than the count asked for
    // first.
    edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(faceCount, faces, edges.data()), 0)));
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    std::vector<ISoftPoint*> softPoints;  // reused for every edge
    for (IMeshEdge* edge : edges) {
        if (!edge)
            continue;
        const int count = edge->queryNumSoftPoints();
        if (count <= 0)
            continue;
        // Refilling with nulls wipes the pointers of the previous edge, so none of them can be
        // reported again here.
        softPoints.assign(static_cast<size_t>(count), nullptr);
        // Keeps the loop inside the buffer: with a count of 3, an answer of 5 reads 3 entries and
        // an answer of -1 reads none.
        const int got = std::clamp(edge->getSoftPoints(softPoints.data()), 0, count);
        IEdge* geomEdge = edge->queryGeomEdge();
        for (int i = 0; i < got; ++i) {
            ISoftPoint* softPoint = softPoints[static_cast<size_t>(i)];
            // A soft point is filed in the database as a node of its own id.
            const INode* asNode = dynamic_cast<const INode*>(softPoint);
            // The cast also gives null for a null entry, so the test on node below covers that
            // case too.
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

// Only a positive answer of isCountAdjusted is reported; the return value is 0 either way and
// tells the caller nothing.
int CSuperMeshEdge::reportCountAdjusted()
{
    if (isCountAdjusted() <= 0)
        return 0;
    char text[128];
    std::snprintf(text, sizeof(text), "This SuperMeshEdge was count-adjusted = %d\n", queryId());
    qorLogOpen(1);
    qorLogWrite(1, text);
    // Closing flushes the line. A later write in the same run reopens the channel for appending,
    // so the lines of several edges add up.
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
    // The number is that of pairs, not of array entries: the pairs (3, 7) and (4, 9) give 2 here
    // and the four values 3, 7, 4, 9 below.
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
    // A null array still yields the banner and the face count; entries of a given array are passed
    // on without a null check.
    if (faces != nullptr)
        for (int i = 0; i < faceCount; ++i)
            reportMedialObject(faces[i]);
    qorLogWrite(1, equals);
    // Runs before the close, so that the channel is still open while the performance summary
    // follows the faces.
    qorPrintPerformanceSummary();
    qorLogClose(1);
}

void writeMultiblockInputObj(int faceId, const std::vector<CPassContourloop*>& loops, const std::vector<int>& chords,
                             bool nodeGroups)
{
    if (loops.empty() || chords.empty() || chords.size() % 2 != 0)
        return;
    const char* directory = qorReportDirectory();
    if (directory == nullptr)
        return;
    // Distinct nodes in ascending number; the first position seen wins.
    std::map<int, std::pair<double, double>> nodes;
    for (const CPassContourloop* loop : loops) {
        if (loop == nullptr)
            continue;
        // The shortest of the node count and the three arrays sets the limit, so a loop with
        // uneven arrays is never read past an end.
        const std::size_t n = std::min({static_cast<std::size_t>(std::max(loop->m_nNodes, 0)), loop->m_NodeIds.size(),
                                        loop->m_U.size(), loop->m_V.size()});
        for (std::size_t i = 0; i < n; ++i)
            nodes.emplace(loop->m_NodeIds[i], std::make_pair(loop->m_U[i], loop->m_V[i]));
    }
    std::map<int, int> vertexNumber;
    // Numbers start at 1, as OBJ vertex references do: the size is read before the insertion.
    // Nodes 10, 20 and 30 become vertices 1, 2 and 3.
    for (const auto& entry : nodes)
        vertexNumber.emplace(entry.first, static_cast<int>(vertexNumber.size()) + 1);
    // Checking every chord end here means the lookups with [] further down find an existing entry
    // instead of inserting a 0.
    for (int end : chords)
        if (vertexNumber.find(end) == vertexNumber.end())
            return;
    const char* model = qorUsableModelName();
    const std::string path = std::string(directory) + (model != nullptr ? model : "qor") + "_mb_inp_fId" +
                             std::to_string(faceId) + ".obj";
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return;
    // Both maps are sorted by node number, so the position of each "v" line equals the number
    // stored in vertexNumber.
    for (const auto& [id, uv] : nodes)
        std::fprintf(file, "v %.6f %.6f %.6f\n", uv.first, uv.second, 0.0);
    int k = 0;
    for (const CPassContourloop* loop : loops) {
        if (loop == nullptr)
            continue;
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(loop->m_nNodes, 0)), loop->m_NodeIds.size());
        // k advances for non-null loops only, so group names stay consecutive when an entry is
        // skipped.
        std::fprintf(file, "g loop_%d\nl", k++);
        for (std::size_t i = 0; i < n; ++i)
            std::fprintf(file, " %d", vertexNumber[loop->m_NodeIds[i]]);
        // Repeats the first vertex to close the polygon: a loop over nodes 10, 30, 20 is written
        // as "l 1 3 2 1".
        if (n > 0)
            std::fprintf(file, " %d", vertexNumber[loop->m_NodeIds[0]]);
        std::fputs("\n", file);
    }
    // Chord ends lie in pairs, so i / 2 is the chord's index: entries 2 and 3 form virtual_edge_1.
    for (std::size_t i = 0; i + 1 < chords.size(); i += 2)
        std::fprintf(file, "g virtual_edge_%zu\nl %d %d \n", i / 2, vertexNumber[chords[i]], vertexNumber[chords[i + 1]]);
    std::fputs("\n", file);
    // A line from a vertex to itself has no length; it serves to carry the node's own number in
    // the group name next to its vertex number.
    if (nodeGroups)
        for (const auto& [id, number] : vertexNumber)
            std::fprintf(file, "g node_%d\nl %d %d\n", id, number, number);
    std::fclose(file);
}
