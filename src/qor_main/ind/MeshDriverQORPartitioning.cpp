// The driver's partition run: a shell mesh of linear and quadratic
// triangles and quadrilaterals turned into linear triangles, its node ids
// into node indices, handed to a fresh partitioner and run; and the
// developer test of the geodesic paths.
#include "qor/qor_driver.h"

#include <array>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AMeshPartitioner.h"
#include "Geodesic.h"
#include "qorDriverFrames.h"
#include "qorReportChannels.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace TYX::CaeQor {

namespace {

// Every refusal of the input (a node id not in the node list, an index
// outside it, a missing array, a negative count) ends the run with 1.
constexpr int kPartitionInputFailure = 1;
// A threshold the run cannot work with (a dihedral cosine outside [-1, 1]
// or not a number, a turning angle that is not finite): "Bad input".
constexpr int kPartitionBadParameter = 111;

using PartitionVec3 = std::array<double, 3>;

PartitionVec3 partitionDifference(const double* from, const double* to)
{
    return {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
}

PartitionVec3 partitionCrossProduct(const PartitionVec3& a, const PartitionVec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double partitionDotProduct(const PartitionVec3& a, const PartitionVec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Unit length, except that a squared length within 2^-52 of 1 is taken as
// 1 and one below 2^-52 as 0 (the vector is then left as it is).
PartitionVec3 partitionUnit(PartitionVec3 v)
{
    const double dEpsilon = std::ldexp(1.0, -52);
    const double dSquared = partitionDotProduct(v, v);
    if (std::fabs(dSquared - 1.0) <= dEpsilon || dSquared < dEpsilon)
        return v;
    const double dLength = std::sqrt(dSquared);
    return {v[0] / dLength, v[1] / dLength, v[2] / dLength};
}

// The shell mesh as the partitioner takes it.
class PartitionInputBuilder {
public:
    PartitionInputBuilder(int nodeCount, const int* nodeIds, const double* coordinates)
        : m_nNodes(nodeCount), m_piNodeIds(nodeIds), m_pdCoordinates(coordinates)
    {
        if (nodeIds != nullptr) {
            m_mapIdToIndex.reserve(static_cast<size_t>(nodeCount));
            for (int i = 0; i < nodeCount; ++i)
                // A node id given twice leaves the map ambiguous.
                if (!m_mapIdToIndex.emplace(nodeIds[i], i).second)
                    throw kPartitionInputFailure;
        }
    }

    // Node index of a host node id (without node ids: the id is the index).
    int indexOf(int id) const
    {
        if (m_piNodeIds == nullptr) {
            if (id < 0 || id >= m_nNodes)
                throw kPartitionInputFailure;
            return id;
        }
        const auto it = m_mapIdToIndex.find(id);
        if (it == m_mapIdToIndex.end())
            throw kPartitionInputFailure;
        return it->second;
    }
    const double* pointOf(int id) const { return m_pdCoordinates + 3 * static_cast<size_t>(indexOf(id)); }

    // One element's node ids by its template.
    void addElement(int elementId, bool hasElementId, int count, const int* ids);
    // Node pairs (ids) as node indices.
    std::vector<int> pairsAsIndices(int count, const int* ids) const
    {
        std::vector<int> aiPairs(2 * static_cast<size_t>(count));
        for (size_t k = 0; k < aiPairs.size(); ++k)
            aiPairs[k] = indexOf(ids[k]);
        return aiPairs;
    }

    std::vector<int> m_aiTriNodes;  // node indices, 3 per triangle
    std::vector<int> m_aiTriLabels;
    std::set<int> m_setMidSideNodes;
    std::vector<std::pair<int, int>> m_aDiagonals;

private:
    void addTriangle(const int* ids, int a, int b, int c, int elementId, bool hasElementId)
    {
        m_aiTriNodes.push_back(indexOf(ids[a]));
        m_aiTriNodes.push_back(indexOf(ids[b]));
        m_aiTriNodes.push_back(indexOf(ids[c]));
        if (hasElementId)
            m_aiTriLabels.push_back(elementId);
    }
    void addDiagonal(int first, int second)
    {
        const int a = indexOf(first), b = indexOf(second);
        if (first < second)
            m_aDiagonals.emplace_back(a, b);
        else
            m_aDiagonals.emplace_back(b, a);
    }
    void addSixNodeTriangle(int elementId, bool hasElementId, const int* ids);

    int m_nNodes;
    const int* m_piNodeIds;
    const double* m_pdCoordinates;
    std::unordered_map<int, int> m_mapIdToIndex;
};

void PartitionInputBuilder::addElement(int elementId, bool hasElementId, int count, const int* ids)
{
    switch (count) {
    case 3:
        addTriangle(ids, 0, 1, 2, elementId, hasElementId);
        break;
    case 4: {
        int32_t aiSplit[2] = {0, 2};
        if (m_piNodeIds != nullptr) {
            double adQuad[12];
            for (int k = 0; k < 4; ++k) {
                const double* pdPoint = pointOf(ids[k]);
                for (int c = 0; c < 3; ++c)
                    adQuad[3 * k + c] = pdPoint[c];
            }
            chooseQuadSplitDiagonal(adQuad, aiSplit);
        }
        if (aiSplit[0] == 1) {
            addTriangle(ids, 1, 2, 3, elementId, hasElementId);
            addTriangle(ids, 3, 0, 1, elementId, hasElementId);
            addDiagonal(ids[1], ids[3]);
        } else {
            addTriangle(ids, 0, 1, 2, elementId, hasElementId);
            addTriangle(ids, 2, 3, 0, elementId, hasElementId);
            addDiagonal(ids[0], ids[2]);
        }
        break;
    }
    case 6:
        addSixNodeTriangle(elementId, hasElementId, ids);
        for (int k = 3; k < 6; ++k)
            m_setMidSideNodes.insert(indexOf(ids[k]));
        break;
    case 8: {
        static const int aiTemplate[6][3] = {{0, 4, 7}, {1, 5, 4}, {4, 5, 7}, {5, 2, 6}, {6, 3, 7}, {5, 6, 7}};
        for (const auto& tri : aiTemplate)
            addTriangle(ids, tri[0], tri[1], tri[2], elementId, hasElementId);
        for (int k = 4; k < 8; ++k)
            m_setMidSideNodes.insert(indexOf(ids[k]));
        break;
    }
    default:
        // Another node count adds no triangles; its ids are still checked.
        for (int k = 0; k < count; ++k)
            indexOf(ids[k]);
        break;
    }
}

void PartitionInputBuilder::addSixNodeTriangle(int elementId, bool hasElementId, const int* ids)
{
    const double* P[6];
    for (int k = 0; k < 6; ++k)
        P[k] = pointOf(ids[k]);
    const PartitionVec3 adCorner =
        partitionUnit(partitionCrossProduct(partitionDifference(P[0], P[1]), partitionDifference(P[0], P[2])));
    const PartitionVec3 adCentre =
        partitionUnit(partitionCrossProduct(partitionDifference(P[3], P[4]), partitionDifference(P[3], P[5])));
    if (partitionDotProduct(adCorner, adCentre) >= 0.0) {
        static const int aiTemplate[4][3] = {{5, 0, 3}, {3, 1, 4}, {4, 2, 5}, {5, 3, 4}};
        for (const auto& tri : aiTemplate)
            addTriangle(ids, tri[0], tri[1], tri[2], elementId, hasElementId);
        return;
    }
    // The centre triangle is reversed: split on the edge whose mid-side node
    // lies most outside (the smallest signed size of the triangle edge start,
    // edge end, mid-side node).
    qorLogPrintf("\t %s : Fixing Parabolic Element label %i split in 4 tri3 general template \n",
                 "runMeshPartitioning", elementId);
    static const int aiEdge[3][3] = {{0, 1, 3}, {1, 2, 4}, {2, 0, 5}};
    static const int aiTemplates[3][4][3] = {
        {{5, 0, 3}, {3, 1, 4}, {3, 2, 5}, {4, 2, 3}},
        {{5, 0, 4}, {3, 1, 4}, {4, 2, 5}, {4, 0, 3}},
        {{5, 0, 3}, {3, 1, 5}, {4, 2, 5}, {5, 1, 4}},
    };
    int iChosen = 0;
    double dSmallest = 0.0;
    for (int e = 0; e < 3; ++e) {
        const double* A = P[aiEdge[e][0]];
        const double* B = P[aiEdge[e][1]];
        const double* M = P[aiEdge[e][2]];
        const PartitionVec3 adNormal = partitionCrossProduct(partitionDifference(A, B), partitionDifference(A, M));
        double dSize = std::sqrt(partitionDotProduct(adNormal, adNormal));
        if (partitionDotProduct(partitionUnit(adNormal), adCorner) < 0.0)
            dSize = -dSize;
        if (e == 0 || dSize < dSmallest) {
            dSmallest = dSize;
            iChosen = e;
        }
    }
    const auto& aiTemplate = aiTemplates[iChosen];
    for (const auto& tri : aiTemplate)
        addTriangle(ids, tri[0], tri[1], tri[2], elementId, hasElementId);
    const PartitionVec3 adFourth = partitionUnit(partitionCrossProduct(
        partitionDifference(P[aiTemplate[3][0]], P[aiTemplate[3][1]]),
        partitionDifference(P[aiTemplate[3][0]], P[aiTemplate[3][2]])));
    if (partitionDotProduct(adFourth, adCorner) < 0.0)
        qorLogPrintf("\t\t %s : Failed fixing Parabolic Element label %i split in 4 tri3 - overlapped tri3 remaining \n",
                     "runMeshPartitioning", elementId);
}

int partitionShellMesh(int nodeCount, int elementCount, const int* nodeIds, const double* coordinates,
                       const int* elementIds, const int* nodeCounts, const int* elementNodeIds, int featureEdgeCount,
                       const int* featureEdgeNodeIds, int frozenEdgeCount, const int* frozenEdgeNodeIds,
                       const int* frozenEdgeIds, double dihedralCosine, double turningAngle, bool keepInternalEdges,
                       bool secondSwitch)
{
    if (!(dihedralCosine >= -1.0 && dihedralCosine <= 1.0) || !std::isfinite(turningAngle)) {
        qorLogPrintf("\t runMeshPartitioning : dihedral angle cosine %g or turning angle %g is out of range \n",
                     dihedralCosine, turningAngle);
        throw kPartitionBadParameter;
    }
    if (nodeCount < 0 || elementCount < 0 || featureEdgeCount < 0 || frozenEdgeCount < 0 ||
        (nodeCount > 0 && coordinates == nullptr) || (elementCount > 0 && elementNodeIds == nullptr) ||
        (featureEdgeCount > 0 && featureEdgeNodeIds == nullptr) ||
        (frozenEdgeCount > 0 && (frozenEdgeNodeIds == nullptr || frozenEdgeIds == nullptr)))
        throw kPartitionInputFailure;

    PartitionInputBuilder zInput(nodeCount, nodeIds, coordinates);
    const std::vector<int> aiFrozenIds(frozenEdgeIds, frozenEdgeIds + frozenEdgeCount);
    const bool bElementIds = elementIds != nullptr;
    zInput.m_aiTriNodes.reserve(3 * static_cast<size_t>(elementCount));
    const int* piIds = elementNodeIds;
    for (int e = 0; e < elementCount; ++e) {
        const int iCount = nodeCounts != nullptr ? nodeCounts[e] : 3;
        if (iCount < 0)
            throw kPartitionInputFailure;
        zInput.addElement(bElementIds ? elementIds[e] : 0, bElementIds, iCount, piIds);
        piIds += iCount;
    }
    const std::vector<int> aiFeaturePairs = zInput.pairsAsIndices(featureEdgeCount, featureEdgeNodeIds);
    const std::vector<int> aiFrozenPairs = zInput.pairsAsIndices(frozenEdgeCount, frozenEdgeNodeIds);

    // Every request starts from a fresh partitioner.
    AMeshPartitioner::deleteInstance();
    IqorMeshPartition* pzPartitioner = AMeshPartitioner::getInstance();
    if (pzPartitioner == nullptr)
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    const int nTris = static_cast<int>(zInput.m_aiTriNodes.size() / 3);
    pzPartitioner->setInputMesh(nodeCount, nodeIds, coordinates, nTris,
                                bElementIds ? zInput.m_aiTriLabels.data() : nullptr, zInput.m_aiTriNodes.data());
    pzPartitioner->setInactiveEntities(zInput.m_setMidSideNodes, zInput.m_aDiagonals);
    pzPartitioner->setFixedFeatureEdges(aiFeaturePairs);
    pzPartitioner->setBeamFeatureEdges(aiFrozenPairs, aiFrozenIds);
    return pzPartitioner->run(dihedralCosine, 0.94, turningAngle, keepInternalEdges, secondSwitch);
}

// The answer of a failed driver operation: an Error's code, a thrown
// integer's value, 28 when memory ran out, otherwise 1 (never 0).
int partitionFailureCode()
{
    const int iCode = qorCodeOfCurrentException(QOR_FRAME_INT);
    return iCode != 0 ? iCode : QOR_GENERAL_FAILED;
}

}  // namespace

int MeshDriverQOR::runMeshPartitioning(const int& nodeCount, const int& elementCount, const int* nodeIds,
                                       const double* coordinates, const int* elementIds, const int* nodeCounts,
                                       const int* elementNodeIds, const int& featureEdgeCount,
                                       const int* featureEdgeNodeIds, const int& frozenEdgeCount,
                                       const int* frozenEdgeNodeIds, const int* frozenEdgeIds,
                                       const double& dihedralCosine, const double& turningAngle,
                                       const bool& keepInternalEdges, const bool& secondSwitch) const
{
    const qorOperationScope zOperation;
    int iResult = 0;
    // Nothing of an earlier run outlives this request, whatever its end.
    AMeshPartitioner::deleteInstance();
    try {
        qorLogReset();
        qorLogOpen(1);
        iResult = partitionShellMesh(nodeCount, elementCount, nodeIds, coordinates, elementIds, nodeCounts,
                                     elementNodeIds, featureEdgeCount, featureEdgeNodeIds, frozenEdgeCount,
                                     frozenEdgeNodeIds, frozenEdgeIds, dihedralCosine, turningAngle,
                                     keepInternalEdges, secondSwitch);
    } catch (...) {
        iResult = partitionFailureCode();
    }
    // A failed run leaves no topology to read back (input refused before
    // the partitioner was made leaves none at all).
    if (iResult != 0)
        if (AMeshPartitioner* pzPartitioner = AMeshPartitioner::queryExistingInstance())
            pzPartitioner->discardRunResults();
    qorLogClose(1);
    return zOperation.answer(iResult);
}

int MeshDriverQOR::runGeodesicTest(const int& nodeCount, const int& triangleCount, const double* coordinates,
                                   const int* triangles) const
{
    // Paths from the nodes 212 and 220 to the node 294.
    static const int aiSources[2] = {212, 220};
    static const int iTarget = 294;
    const qorOperationScope zOperation;
    int iResult = 0;
    try {
        qorLogReset();
        qorLogOpen(1);
        if (nodeCount <= iTarget || triangleCount < 0 || coordinates == nullptr ||
            (triangleCount > 0 && triangles == nullptr))
            throw kPartitionInputFailure;
        Geodesic zGeodesic(nodeCount, coordinates, triangleCount, triangles);
        std::vector<std::vector<int>> aaiPaths;
        iResult = zGeodesic.runGeodesicPaths(std::vector<int>(aiSources, aiSources + 2), {iTarget}, aaiPaths);
    } catch (...) {
        iResult = partitionFailureCode();
    }
    qorLogClose(1);
    return zOperation.answer(iResult);
}

}  // namespace TYX::CaeQor
