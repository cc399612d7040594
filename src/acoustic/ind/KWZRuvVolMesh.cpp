// The volumizer mesh: construction, scaling, angles and the reporting rule
// of unsupported configurations.
#include "KWZRuvVolMesh.h"

#include "KWZRuvMushroomProgressReporter.h"
#include "qor_error.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <string>

// Turns flat node, triangle and quadrilateral arrays into linked tables of nodes, edges and
// elements, and keeps the state that the merge steps read. KWZRuvVolMeshFromArrays fills the
// tables and moves them into the constructor, which empties the caller's containers, keeps a
// second set of handles to the same objects, and lists each edge with more than two elements as
// non-manifold. ScaleUp reads that list to choose a factor, applies it to node coordinates and
// thickness, and stores it for ScaleBack. RaiseCase shares one flag per case number, armed in the
// constructor, so a case is raised at most once per mesh.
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
    // A null reporter silences the case without using up its flag, so a later call with a reporter
    // still raises it.
    if (reporter == nullptr || caseNumber < 0 || caseNumber >= kCaseCount || caseEnabled[caseNumber] == 0)
        return;
    // The flag is cleared before the throw, so the next raise of this number returns quietly. When
    // Merge2Nodes raises 5 and then 16, the first failure throws from 5, the second passes 5 and
    // throws from 16, and a third returns with no merged node.
    caseEnabled[caseNumber] = 0;
    // Numbers outside both groups, such as 3 from BuildMergeRecords, are thrown under the
    // MergeDomains name and send no message to the reporter.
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
        // A repeated id keeps the last node given, and elements are linked to that one.
        idTable[nodeIds[i]] = node;
    }

    KWZEdgeHashSet edgeSet;
    KWZElementList elementList;
    KWZNodeHashMap<KWZElementSet> nodeElementTable;
    KWZNodeHashMap<KWZEdgeHashSet> nodeEdgeTable;
    KWZEdgeHashMap<KWZElementSet> edgeElementTable;
    // One edge object per node pair, in the edge order.
    std::map<std::pair<KWZNIB3DNode*, KWZNIB3DNode*>, KWZEdgePtr> localEdges;
    // An existing entry is left alone by emplace, so a neighbouring element gets the first edge
    // object and the new one is dropped. The element counts per edge rest on this sharing.
    auto edgeOf = [&](const KWZNodePtr& a, const KWZNodePtr& b) {
        KWZEdgePtr edge = KWZCftMake<KWZNIB3DEdge>(a, b);
        auto inserted = localEdges.emplace(std::make_pair(edge->First().get(), edge->Second().get()), edge);
        return inserted.first->second;
    };
    // Edge k joins node k to node k + 1, and the modulo closes the ring: a quadrilateral gets 0-1,
    // 1-2, 2-3 and 3-0. An id that has no node makes at() throw std::out_of_range.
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
    // Labels run on from quadrilaterals to triangles: with two quadrilaterals, the first triangle
    // gets label 3. They start at 1, apart from the -1 that MakeCornerElement gives its elements.
    for (int q = 0; q < quadrilateralCount; ++q)
        addElement(q + 1, quadrilateralNodes + 4 * q, 4);
    for (int t = 0; t < triangleCount; ++t)
        addElement(quadrilateralCount + t + 1, triangleNodes + 3 * t, 3);

    return std::make_unique<KWZRuvVolMesh>(std::move(nodeSet), std::move(edgeSet), std::move(elementList),
                                           std::move(nodeElementTable), std::move(nodeEdgeTable),
                                           std::move(edgeElementTable));
}

// ---- scaling ----------------------------------------------------------

void KWZRuvVolMesh::ScaleUp()
{
    KWZNodeSet ends;
    for (const KWZEdgePtr& edge : nonManifoldEdges) {
        ends.insert(edge->First());
        ends.insert(edge->Second());
    }
    // Set before the early returns, so that ScaleBack does nothing when no scaling took place.
    scaleFactor = 1.0;
    if (ends.empty())
        return;
    // The shortest positive length among the edges at those nodes; edges of
    // length 0 (coincident nodes) would otherwise stop any scaling.
    double shortest = 0.0;
    for (const KWZNodePtr& node : ends) {
        const auto found = nodeEdges.find(node);
        if (found == nodeEdges.end())
            continue;
        for (const KWZEdgePtr& edge : found->second) {
            const double length = edge->Length();
            if (length > 0.0 && (shortest == 0.0 || length < shortest))
                shortest = length;
        }
    }
    if (!(shortest > 0.0 && shortest < 1.0))
        return;
    // The smallest power of ten that brings the shortest length to 1 or more;
    // the logarithm gives the exponent up to rounding, which is corrected.  A
    // length so short that its inverse leaves the doubles is not scaled.
    const double inverse = 1.0 / shortest;
    if (!std::isfinite(inverse))
        return;
    // For a shortest length of 0.03 the inverse is about 33.3 and its logarithm 1.52, so the
    // exponent is 2 and the length becomes 3.
    int exponent = static_cast<int>(std::ceil(std::log10(inverse)));
    // Steps down when rounding pushed the logarithm just above a whole number; the loop below
    // handles the opposite error.
    while (exponent > 1 && shortest * std::pow(10.0, exponent - 1) >= 1.0)
        --exponent;
    while (shortest * std::pow(10.0, exponent) < 1.0)
        ++exponent;
    scaleFactor = std::pow(10.0, exponent);
    for (const KWZNodePtr& node : nodes)
        node->Scale(scaleFactor);
    // Thickness must grow with the coordinates, because the merge functions compare it with
    // distances between nodes. It has to be set before this call.
    thickness *= scaleFactor;
}

// Scales the nodes held at the time of the call, so nodes inserted since ScaleUp are brought back
// too. Coordinates return only up to rounding.
void KWZRuvVolMesh::ScaleBack()
{
    if (!(scaleFactor > 1.0))
        return;
    const double factor = 1.0 / scaleFactor;
    for (const KWZNodePtr& node : nodes)
        node->Scale(factor);
}

// ---- angles and membership ---------------------------------------------

double KWZRuvVolMesh::SignedAngle(const KWZVec3& O, const KWZVec3& P, const KWZVec3& N, const KWZVec3& X,
                                  const KWZNIB3DPlane& L, double tol)
{
    // Measures the turn about the axis O-P from the half-plane through N to the one through X. The
    // cross products with the axis drop the parts along it, so the angle between u and w is the
    // angle between the half-planes.
    const KWZVec3 a = Normalize(KWZVecSub(P, O));
    const KWZVec3 b = Normalize(KWZVecSub(N, O));
    const KWZVec3 d = Normalize(KWZVecSub(X, O));
    const KWZVec3 u = KWZVecCross(a, b);
    const KWZVec3 w = KWZVecCross(a, d);
    const double f = L.Evaluate(X);
    // Tested before the axis check, so a point that lies both on L and on the axis gives pi, not
    // 0.
    if (std::fabs(f) < tol)
        return std::numbers::pi;
    // A half-plane without direction (a point on the axis) measures no angle.
    const double denominator = KWZVecLength(w) * KWZVecLength(u);
    if (!(denominator > 0.0))
        return 0.0;
    // Rounding can push the quotient slightly past 1, where acos would return NaN.
    const double g = std::clamp(KWZVecDot(w, u) / denominator, -1.0, 1.0);
    // The arc cosine covers only 0 to pi, so the side of L decides the rest: perpendicular
    // half-planes give pi/2 on the positive side and 3 pi/2 on the negative.
    if (f > tol)
        return std::acos(g);
    return 2.0 * std::numbers::pi - std::acos(g);
}

// Unsigned, from 0 to pi. mrSmallestDeviation also takes pi minus this value, so a direction 170
// degrees from a junction edge counts as 10 degrees off its line.
double KWZRuvVolMesh::Angle(const KWZVec3& O, const KWZVec3& P, const KWZVec3& Q)
{
    const KWZVec3 p = KWZVecSub(P, O);
    const KWZVec3 q = KWZVecSub(Q, O);
    // A direction of length 0 makes no angle.
    const double denominator = KWZVecLength(p) * KWZVecLength(q);
    if (!(denominator > 0.0))
        return 0.0;
    return std::acos(std::clamp(KWZVecDot(p, q) / denominator, -1.0, 1.0));
}

bool KWZRuvVolMesh::IsNonManifoldEdge(const KWZEdgePtr& edge) const
{
    if (!edge)
        return false;
    // Compares end nodes instead of handles, so an edge object built separately on the same two
    // nodes is found as well.
    for (const KWZEdgePtr& entry : nonManifoldEdges)
        if (entry->SameNodes(*edge))
            return true;
    return false;
}
