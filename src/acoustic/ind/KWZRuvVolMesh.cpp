// The volumizer mesh: construction, scaling, angles and the reporting rule
// of unsupported configurations.
#include "KWZRuvVolMesh.h"

#include "KWZRuvMushroomProgressReporter.h"
#include "qor_error.h"

#include <cstdio>
#include <stdexcept>
#include <string>

KWZRuvVolMesh::KWZRuvVolMesh(KWZNodeSet&& nodeSet, KWZEdgeHashSet&& edgeSet, KWZElementList&& elementList,
                             KWZNodeHashMap<KWZElementSet>&& nodeElementTable,
                             KWZNodeHashMap<KWZEdgeHashSet>&& nodeEdgeTable,
                             KWZEdgeHashMap<KWZElementSet>&& edgeElementTable)
    : nodes(std::move(nodeSet)), edges(std::move(edgeSet)), elements(std::move(elementList)),
      nodeElements(std::move(nodeElementTable)), nodeEdges(std::move(nodeEdgeTable)),
      edgeElements(std::move(edgeElementTable))
{
    nodeSet.clear();
    edgeSet.clear();
    elementList.clear();
    nodeElementTable.clear();
    nodeEdgeTable.clear();
    edgeElementTable.clear();
    originalNodes = nodes;
    originalEdges = edges;
    originalElements = elements;
    for (const auto& entry : edgeElements)
        if (entry.second.size() > 2)
            nonManifoldEdges.push_back(entry.first);
    for (int& flag : caseEnabled)
        flag = 1;
}

// Fields go in reverse order of declaration, the last first.
KWZRuvVolMesh::~KWZRuvVolMesh() = default;

void KWZRuvVolMesh::RaiseCase(int caseNumber, KWZRuvVolProgressReporter* reporter)
{
    if (reporter == nullptr || caseNumber < 0 || caseNumber >= kCaseCount || caseEnabled[caseNumber] == 0)
        return;
    caseEnabled[caseNumber] = 0;
    const bool merge2 = caseNumber == 4 || caseNumber == 5 || caseNumber == 6 || caseNumber == 11 ||
                        caseNumber == 15 || caseNumber == 16;
    const bool merge3 = caseNumber >= 18 && caseNumber <= 21;
    char acShort[96];
    std::snprintf(acShort, sizeof acShort, "Parts of this mesh are unsupported (case %d).", caseNumber);
    const char* psOperation = merge2 ? "KWZRuvVolMesh::Merge2Nodes" : merge3 ? "KWZRuvVolMesh::Merge3Nodes"
                                                                             : "KWZRuvVolMesh::MergeDomains";
    if (merge2 || merge3) {
        const std::string sLine = std::string(acShort) + "\n";
        reporter->ReportMessage(sLine.c_str());
    }
    throw std::logic_error(std::string(psOperation) + ": " + acShort);
}

std::unique_ptr<KWZRuvVolMesh> KWZRuvVolMeshFromArrays(int nodeCount, const int* nodeIds, const double* coordinates,
                                                       int triangleCount, const int* triangleNodes,
                                                       int quadrilateralCount, const int* quadrilateralNodes)
{
    KWZNodeSet nodeSet;
    std::map<int, KWZNodePtr> idTable;
    for (int i = 0; i < nodeCount; ++i) {
        KWZNodePtr node =
            KWZMakeNode({coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]}, nodeIds[i]);
        nodeSet.insert(node);
        idTable[nodeIds[i]] = node;
    }

    KWZEdgeHashSet edgeSet;
    KWZElementList elementList;
    KWZNodeHashMap<KWZElementSet> nodeElementTable;
    KWZNodeHashMap<KWZEdgeHashSet> nodeEdgeTable;
    KWZEdgeHashMap<KWZElementSet> edgeElementTable;
    // One edge object per node pair, in the edge order.
    std::map<std::pair<KWZNIB3DNode*, KWZNIB3DNode*>, KWZEdgePtr> localEdges;
    auto edgeOf = [&](const KWZNodePtr& a, const KWZNodePtr& b) {
        KWZEdgePtr edge = KWZCftMake<KWZNIB3DEdge>(a, b);
        auto inserted = localEdges.emplace(std::make_pair(edge->First().get(), edge->Second().get()), edge);
        return inserted.first->second;
    };
    auto addElement = [&](int label, const int* ids, int count) {
        KWZNodeList elementNodes;
        elementNodes.reserve(count);
        for (int k = 0; k < count; ++k)
            elementNodes.push_back(idTable.at(ids[k]));
        KWZEdgeList elementEdges;
        elementEdges.reserve(count);
        for (int k = 0; k < count; ++k)
            elementEdges.push_back(edgeOf(elementNodes[k], elementNodes[(k + 1) % count]));
        KWZElementPtr element = KWZCftMake<KWZNIB3DElement>(label, elementNodes, elementEdges);
        for (const KWZEdgePtr& edge : elementEdges)
            edgeSet.insert(edge);
        elementList.push_back(element);
        for (const KWZNodePtr& node : elementNodes)
            nodeElementTable[node].insert(element);
        for (const KWZEdgePtr& edge : elementEdges) {
            nodeEdgeTable[edge->First()].insert(edge);
            nodeEdgeTable[edge->Second()].insert(edge);
        }
        for (const KWZEdgePtr& edge : elementEdges)
            edgeElementTable[edge].insert(element);
    };
    for (int q = 0; q < quadrilateralCount; ++q)
        addElement(q + 1, quadrilateralNodes + 4 * q, 4);
    for (int t = 0; t < triangleCount; ++t)
        addElement(quadrilateralCount + t + 1, triangleNodes + 3 * t, 3);

    return std::make_unique<KWZRuvVolMesh>(std::move(nodeSet), std::move(edgeSet), std::move(elementList),
                                           std::move(nodeElementTable), std::move(nodeEdgeTable),
                                           std::move(edgeElementTable));
}

// ---- stubs, replaced by their owners ----------------------------------
void KWZRuvVolMesh::ScaleUp() { QOR_NOT_YET_BUILT(); }
void KWZRuvVolMesh::ScaleBack() { QOR_NOT_YET_BUILT(); }
double KWZRuvVolMesh::SignedAngle(const KWZVec3&, const KWZVec3&, const KWZVec3&, const KWZVec3&,
                                  const KWZNIB3DPlane&, double)
{
    QOR_NOT_YET_BUILT();
}
double KWZRuvVolMesh::Angle(const KWZVec3&, const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
bool KWZRuvVolMesh::IsNonManifoldEdge(const KWZEdgePtr&) const { QOR_NOT_YET_BUILT(); }
