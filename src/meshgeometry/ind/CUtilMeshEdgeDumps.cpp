// Debug dumps of the boundary edges of faces.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "CQorUnvWrite.h"
#include "CUtilMeshEdge.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "SM_alloc.h"
#include "qorEdgeNodeArrays.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"

using qoredge::NodeArray;
using qoredge::readChain;

// Writes the edges of the given faces to a debug file in two passes: node records first, then beam
// elements that refer to those nodes by label. Both passes read the node chains afresh into the
// same array.
void CUtilMeshEdge::writeBoundaryEdgesDiscretization(int count, IMeshFace* const* faces)
{
    if (count <= 0 || faces == nullptr)
        return;
    const int nEdges = countEdgesOfFaces(count, faces);
    std::vector<IMeshEdge*, TYX::Memory::SMAlloc<IMeshEdge*>> edges(static_cast<size_t>(std::max(nEdges, 0)),
                                                                    nullptr);
    if (nEdges > 0)
        edges.resize(static_cast<size_t>(std::max(queryEdgesOfFaces(count, faces, edges.data()), 0)));

    // A single face puts its id in the file name, or 0 if the pointer is null; several faces share
    // one name.
    const std::string fileName =
        count == 1 ? qorDebugUnvFileName(faces[0] ? faces[0]->queryAppId() : 0, "boundaryEdgesDiscretization_FaceID_",
                                         false)
                   : qorDebugUnvFileName(1, "boundaryEdgesDiscretization_All", false);
    CQorUnvWrite writer(fileName, true);
    FILE* file = writer.queryFile();
    if (file == nullptr)
        return;

    // Nodes: a vertex node shared by several edges is written once.
    NodeArray nodes;
    std::set<int> endLabels;
    CQorUnvWrite::writeDelimiter(file);
    CQorUnvWrite::beginNodes(file);
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        readChain(edge, nodes);
        if (nodes.empty()) {
            // With checking switched on, an edge without nodes is reported unless it copies its
            // nodes or has a master edge. It is skipped either way.
            if (MACH__checking_level && !edge->isNodeCopySlave() && !edge->hasMasterEdge())
                ERROR_assertion_failed("meshgeometry/ind/CUtilMeshEdge", __LINE__,
                                       "bdryEdge->isSeamSlaveTopoEdge() || bdryEdge->isSlaveTopoEdge()");
            continue;
        }
        const size_t last = nodes.size() - 1;
        for (size_t k = 0; k <= last; ++k) {
            INode* node = nodes[k];
            if (node == nullptr)
                continue;
            const int label = node->queryLabel();
            // Only chain ends go through the label set, since neighbouring edges meet there. A
            // closed chain with the same node at both ends also gets it written once.
            if ((k == 0 || k == last) && !endLabels.insert(label).second)
                continue;
            double point[3];
            node->queryCoordinates(point);
            CQorUnvWrite::writeNodeRecord(file, label, point);
        }
    }
    CQorUnvWrite::writeDelimiter(file);

    // One beam per pair of consecutive nodes; every edge takes the next
    // property number, edges without nodes included.
    CQorUnvWrite::writeDelimiter(file);
    CQorUnvWrite::beginElements(file);
    int32_t elementLabel = 0;
    int32_t property = 0;
    for (IMeshEdge* edge : edges) {
        // Counted before the null test, so numbers follow the position in the edge list. It also
        // means property is at least 1 when it serves as a divisor below.
        ++property;
        if (edge == nullptr)
            continue;
        readChain(edge, nodes);
        // Testing k + 1 against the size avoids unsigned wrap-around on an empty chain. A null
        // node drops both beams that touch it.
        for (size_t k = 0; k + 1 < nodes.size(); ++k) {
            if (nodes[k] == nullptr || nodes[k + 1] == nullptr)
                continue;
            const int32_t ends[2] = {nodes[k]->queryLabel(), nodes[k + 1]->queryLabel()};
            // The last argument varies with the property number: property 3 gives 256 % 3 + 1 = 2
            // and property 7 gives 5. Element labels run on across edges.
            CQorUnvWrite::writeBeamRecord(file, ++elementLabel, ends, 0, property, property, (256 % property) + 1);
        }
    }
    CQorUnvWrite::writeDelimiter(file);
}

void CUtilMeshEdge::writeBoundaryEdgesLineCurvature(const char* /*fileName*/, int /*count*/,
                                                    IMeshFace* const* /*faces*/)
{
    // Switched off: no face is selected for this dump.
}
