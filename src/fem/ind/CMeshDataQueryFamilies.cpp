// The result queries over node-loop families, face dependencies, adaptive
// local patches and medial objects.  Each finds its data, copies it into the
// host's arrays and answers a count or a status; only the node map may
// create the source/target mapper.
#include "CMeshDataQuery.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshSurface.h"
#include "IElement.h"
#include "IMedialObject.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorSourceTargetMapper.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor/qor_fem.h"
#include "qor_error.h"

namespace {

// Temporary arrays of the family and patch queries: an allocation failure
// there ends the copy with what was written.
template <class T>
using ArrayOf = std::vector<T, TYX::Memory::SMAlloc<T>>;

// Ints per element row of the family and patch element reads.
constexpr int kRowWidth = 8;
// Squared length below which a normal is left as evaluated (2^-104).
constexpr double kTinySquaredLength = 4.930380657631324e-32;
// The triangle map's normal evaluation mode.
constexpr int kNormalMode = 4;

IMeshNodeLoopFamily* findFamily(int familyId)
{
    CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
    return pzApp != nullptr ? pzApp->findMeshNodeLoopFamily(familyId) : nullptr;
}

IMeshFace* findFace(int faceId)
{
    CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
    return pzApp != nullptr ? pzApp->findMeshFace(faceId) : nullptr;
}

// The family's nodes (all of them, or only its own interior nodes) without
// null entries.
void familyNodes(IMeshNodeLoopFamily* pzFamily, bool bOwnOnly, ArrayOf<INode*>& zNodes)
{
    const int nNodes = bOwnOnly ? pzFamily->queryNumOwnNodes() : pzFamily->queryNumNodes();
    if (nNodes <= 0)
        return;
    zNodes.assign(static_cast<size_t>(nNodes), nullptr);
    const int nCopied = bOwnOnly ? pzFamily->getOwnNodes(zNodes.data()) : pzFamily->getNodes(zNodes.data());
    zNodes.resize(static_cast<size_t>(std::clamp(nCopied, 0, nNodes)));
    zNodes.erase(std::remove(zNodes.begin(), zNodes.end(), nullptr), zNodes.end());
}

void familyElements(IMeshNodeLoopFamily* pzFamily, ArrayOf<IElement*>& zElements)
{
    const int nElements = pzFamily->queryNumElements();
    if (nElements <= 0)
        return;
    zElements.assign(static_cast<size_t>(nElements), nullptr);
    const int nCopied = pzFamily->getElements(zElements.data());
    zElements.resize(static_cast<size_t>(std::clamp(nCopied, 0, nElements)));
    zElements.erase(std::remove(zElements.begin(), zElements.end(), nullptr), zElements.end());
}

// The (u,v) a node keeps for the family it was flattened in.  A node with
// none answers as the plain look-up without a face does: the largest double
// in both values, or, with bKeep, the pair left as it was.
void familyLocation(INode* pzNode, IMeshNodeLoopFamily* pzFamily, double* pdUV, bool bKeep)
{
    if (pzNode->findStoredParametricLocation(dynamic_cast<IMeshGeometry*>(pzFamily), pdUV))
        return;
    if (bKeep)
        get2dLocationUV(pzNode, nullptr, pdUV[0], pdUV[1]);
    else
        get2dLocation(pzNode, nullptr, pdUV);
}

// How the coordinates of a family node read go out.
enum class FamilyCoordinates { None, UV, XYZ };

// Writes the nodes' plain ids and, when asked and given an array, their
// (u,v) or xyz multiplied by factor; answers the number written.
int writeFamilyNodes(IMeshNodeLoopFamily* pzFamily, bool bOwnOnly, FamilyCoordinates eForm, double dFactor,
                     int* piNodeIds, double* pdCoordinates)
{
    if (pzFamily == nullptr)
        return 0;
    int nWritten = 0;
    try {
        ArrayOf<INode*> zNodes;
        familyNodes(pzFamily, bOwnOnly, zNodes);
        if (pdCoordinates == nullptr)
            eForm = FamilyCoordinates::None;
        for (INode* pzNode : zNodes) {
            if (piNodeIds != nullptr)
                piNodeIds[nWritten] = pzNode->queryId();
            if (eForm == FamilyCoordinates::XYZ) {
                double* pdXYZ = pdCoordinates + 3 * nWritten;
                pzNode->queryCoordinates(pdXYZ);
                for (int k = 0; k < 3; ++k)
                    pdXYZ[k] *= dFactor;
            } else if (eForm == FamilyCoordinates::UV) {
                double* pdUV = pdCoordinates + 2 * nWritten;
                familyLocation(pzNode, pzFamily, pdUV, false);
                pdUV[0] *= dFactor;
                pdUV[1] *= dFactor;
            }
            ++nWritten;
        }
    } catch (qor_TeGeneralErrorType) {
    }
    return nWritten;
}

FamilyCoordinates coordinatesOfDimension(int iDimension)
{
    if (iDimension == 2)
        return FamilyCoordinates::UV;
    if (iDimension == 3)
        return FamilyCoordinates::XYZ;
    return FamilyCoordinates::None;
}

double inverseScale(IMeshNodeLoopFamily* pzFamily)
{
    return pzFamily != nullptr ? 1.0 / pzFamily->queryScaleFactor() : 1.0;
}

// One element row: the id at k, the node count at k and the plain node ids
// in row k (at most a row's width); the rest of the row stays untouched.
void writeElementRow(const IElement* pzElement, int k, int* piElementIds, int* piNodeCounts, int* piNodeIds)
{
    const ElementNodeList& zNodes = pzElement->queryNodeVector();
    const int nNodes = std::min(static_cast<int>(zNodes.size()), kRowWidth);
    if (piElementIds != nullptr)
        piElementIds[k] = pzElement->queryId();
    if (piNodeCounts != nullptr)
        piNodeCounts[k] = nNodes;
    if (piNodeIds != nullptr)
        for (int j = 0; j < nNodes; ++j) {
            const INode* pzNode = zNodes[static_cast<size_t>(j)];
            piNodeIds[kRowWidth * k + j] = pzNode != nullptr ? pzNode->queryId() : 0;
        }
}

// A thrown error of the library that marks a part not built yet passes on;
// anything else is the caller's to turn into its answer.
void rethrowNotBuilt()
{
    try {
        throw;
    } catch (const TYX::CaeQor::Error& zError) {
        if (zError.queryCode() == 3)
            throw;
    } catch (...) {
    }
}

// The dependency mesher when both faces exist and are its current master and
// target faces, else null.
qorSurfaceDependencyMesher* currentDependency(IMeshFace* pzMaster, IMeshFace* pzTarget)
{
    qorMeshToolFactory* pzTools = qorMeshToolFactory::getInstance();
    qorSurfaceDependencyMesher* pzMesher = pzTools != nullptr ? pzTools->getSurfaceDependencyMesher() : nullptr;
    if (pzMesher == nullptr || pzMaster == nullptr || pzTarget == nullptr)
        return nullptr;
    if (pzMesher->queryMasterFace() != pzMaster || pzMesher->queryTargetFace() != pzTarget)
        return nullptr;
    return pzMesher;
}

// The elements of the face's local patch faces, in patch order, when the
// face is a plain mesh face; none otherwise.  Null entries are left out.
void localPatchElements(int iFaceId, ArrayOf<IElement*>& zElements)
{
    auto* pzFace = dynamic_cast<CMeshSurface*>(findFace(iFaceId));
    if (pzFace == nullptr)
        return;
    const int nPatches = pzFace->queryNumChildFaces();
    if (nPatches <= 0)
        return;
    ArrayOf<IMeshFace*> zPatches(static_cast<size_t>(nPatches), nullptr);
    zPatches.resize(static_cast<size_t>(std::clamp(pzFace->getChildFaces(zPatches.data()), 0, nPatches)));
    for (IMeshFace* pzPatch : zPatches) {
        const int nElements = pzPatch != nullptr ? pzPatch->queryNumElements() : 0;
        if (nElements <= 0)
            continue;
        const size_t uStart = zElements.size();
        zElements.resize(uStart + static_cast<size_t>(nElements), nullptr);
        const int nCopied = pzPatch->getElements(zElements.data() + uStart);
        zElements.resize(uStart + static_cast<size_t>(std::clamp(nCopied, 0, nElements)));
    }
    zElements.erase(std::remove(zElements.begin(), zElements.end(), nullptr), zElements.end());
}

// The ids of the elements the adaptive meshing created on the face.
void adaptiveCreatedIds(qorSurfaceAdaptiveMeshing* pzMeshing, int iFaceId, ArrayOf<int>& zIds)
{
    const int nIds = pzMeshing->queryNumFaceExtraItems(iFaceId);
    if (nIds <= 0)
        return;
    zIds.assign(static_cast<size_t>(nIds), 0);
    zIds.resize(static_cast<size_t>(std::clamp(pzMeshing->queryFaceExtraItems(iFaceId, zIds.data()), 0, nIds)));
}

IMedialObject* medialObjectOf(int iFaceId)
{
    IMeshFace* pzFace = findFace(iFaceId);
    return pzFace != nullptr ? pzFace->queryMedialObject() : nullptr;
}

// The edge record at a 0-based index, copied; null when the face, its medial
// object or the index is missing.
const MedialEdgeRecord* medialEdgeAt(int iFaceId, int iIndex, MedialEdgeList& zEdges)
{
    IMedialObject* pzMedial = medialObjectOf(iFaceId);
    if (pzMedial == nullptr || iIndex < 0 || iIndex >= pzMedial->queryNumMedialEdges())
        return nullptr;
    pzMedial->getMedialEdges(zEdges);
    if (iIndex >= static_cast<int>(zEdges.size()))
        return nullptr;
    return &zEdges[static_cast<size_t>(iIndex)];
}

// The edge's points (width doubles each, from the given array) and its
// per-point values; 1 without the edge.
int writeMedialEdgePoints(const MedialEdgeRecord* pzEdge, bool bXYZ, double* pdPoints, double* pdValues)
{
    if (pzEdge == nullptr)
        return 1;
    const int nWidth = bXYZ ? 3 : 2;
    const double* pdSource = bXYZ ? pzEdge->m_pdXYZ : pzEdge->m_pdUV;
    if (pdPoints != nullptr && pdSource != nullptr)
        std::copy(pdSource, pdSource + static_cast<size_t>(nWidth) * pzEdge->queryNumPoints(), pdPoints);
    if (pdValues != nullptr)
        std::copy(pzEdge->m_zPointValues.begin(), pzEdge->m_zPointValues.end(), pdValues);
    return 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Node-loop families

int CMeshDataQuery::queryNumLoopFamilyNodes(int familyId)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    return pzFamily != nullptr ? pzFamily->queryNumNodes() : 0;
}

int CMeshDataQuery::queryLoopFamilyNodes(int familyId, int dimension, int* nodeIds, double* coordinates)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    return writeFamilyNodes(pzFamily, false, coordinatesOfDimension(dimension), inverseScale(pzFamily), nodeIds,
                            coordinates);
}

// This form reports the coordinates as the nodes hold them, unscaled.
int CMeshDataQuery::queryLoopFamilyNodes(int familyId, int* nodeIds, double* coordinates)
{
    return writeFamilyNodes(findFamily(familyId), false, FamilyCoordinates::XYZ, 1.0, nodeIds, coordinates);
}

int CMeshDataQuery::queryNumLoopFamilyInteriorNodes(int familyId)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    return pzFamily != nullptr ? pzFamily->queryNumOwnNodes() : 0;
}

// Three normals per element (one per corner, at 9i + 3j), each the triangle
// map's normal at the node's (u,v), made unit length unless nearly zero.
// Only triangles have a row of nine: an element of any other node count is
// left out (its row untouched) and makes the answer 1.
int CMeshDataQuery::queryLoopFamilyFacetNormals(int familyId, double* normals)
{
    try {
        IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
        if (pzFamily == nullptr || normals == nullptr)
            return 1;
        auto* pzMap = dynamic_cast<ITriangleMap*>(pzFamily->queryImprint());
        if (pzMap == nullptr)
            return 1;
        ArrayOf<IElement*> zElements;
        familyElements(pzFamily, zElements);
        if (zElements.empty())
            return 1;
        int iResult = 0;
        for (size_t i = 0; i < zElements.size(); ++i) {
            const ElementNodeList& zNodes = zElements[i]->queryNodeVector();
            if (zNodes.size() != 3) {
                iResult = 1;
                continue;
            }
            for (size_t j = 0; j < 3; ++j) {
                double* pdNormal = normals + 9 * i + 3 * j;
                double adUV[2] = {0.0, 0.0};
                if (zNodes[j] != nullptr)
                    familyLocation(zNodes[j], pzFamily, adUV, true);
                pzMap->Interpolate2d(adUV[0], adUV[1], kNormalMode, pdNormal, 0);
                const double dSquared =
                    pdNormal[0] * pdNormal[0] + pdNormal[1] * pdNormal[1] + pdNormal[2] * pdNormal[2];
                if (dSquared >= kTinySquaredLength) {
                    const double dLength = std::sqrt(dSquared);
                    for (int k = 0; k < 3; ++k)
                        pdNormal[k] /= dLength;
                }
            }
        }
        return iResult;
    } catch (...) {
        rethrowNotBuilt();
        return 1;
    }
}

int CMeshDataQuery::queryLoopFamilyInteriorNodes(int familyId, int dimension, int* nodeIds, double* coordinates)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    return writeFamilyNodes(pzFamily, true, coordinatesOfDimension(dimension), inverseScale(pzFamily), nodeIds,
                            coordinates);
}

int CMeshDataQuery::queryLoopFamilyInteriorNodes(int familyId, int* nodeIds, double* coordinates)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    return writeFamilyNodes(pzFamily, true, FamilyCoordinates::XYZ, inverseScale(pzFamily), nodeIds, coordinates);
}

int CMeshDataQuery::queryNumLoopFamilyElements(int familyId)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    return pzFamily != nullptr ? pzFamily->queryNumElements() : 0;
}

int CMeshDataQuery::queryLoopFamilyElements(int familyId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    IMeshNodeLoopFamily* pzFamily = findFamily(familyId);
    if (pzFamily == nullptr)
        return 0;
    int nWritten = 0;
    try {
        ArrayOf<IElement*> zElements;
        familyElements(pzFamily, zElements);
        for (IElement* pzElement : zElements)
            writeElementRow(pzElement, nWritten++, elementIds, nodeCounts, nodeIds);
    } catch (qor_TeGeneralErrorType) {
    }
    return nWritten;
}

// ---------------------------------------------------------------------------
// Face dependencies

int CMeshDataQuery::queryMasterTargetNodeMap(int masterFaceId, int targetFaceId, int* masterNodes, int* targetNodes)
{
    IMeshFace* pzMaster = findFace(masterFaceId);
    IMeshFace* pzTarget = findFace(targetFaceId);
    // Only an existing dependency mesher with a record counts: asking the
    // tool factory would make one and hide the mapper's pairs.
    qorSurfaceDependencyMesher* pzMesher = nullptr;
    if (qorSurfaceDependencyMesher::hasInstance()) {
        qorSurfaceDependencyMesher* pzExisting = qorSurfaceDependencyMesher::getInstance();
        if (pzExisting != nullptr && pzExisting->hasDependencyObject())
            pzMesher = pzExisting;
    }
    if (pzMesher == nullptr || pzMaster == nullptr || pzTarget == nullptr) {
        // No dependency pair: the pairs of the last source/target mapping of
        // exactly these two faces.
        qorSourceTargetMapper* pzMapper = qorSourceTargetMapper::getInstance();
        if (pzMapper == nullptr)
            return 0;
        int iSource = 0;
        int iTarget = 0;
        pzMapper->queryMappedFaces(iSource, iTarget);
        if (iSource != masterFaceId || iTarget != targetFaceId)
            return 0;
        return pzMapper->queryNodePairs(masterNodes, targetNodes);
    }
    if (pzMesher->queryMasterFace() != pzMaster || pzMesher->queryTargetFace() != pzTarget)
        return 0;

    // Every node of the master face's bounding edges, in the face's
    // boundary-node order, with the node it maps to (a clone's master in
    // place of the clone), -1 for none.
    const int nNodes = pzMaster->queryNumBoundaryNodes();
    if (nNodes <= 0)
        return 0;
    std::vector<INode*, TYX::Memory::SMAlloc<INode*>> zNodes(static_cast<size_t>(nNodes), nullptr);
    const int nListed = std::clamp(pzMaster->getBoundaryNodes(zNodes.data()), 0, nNodes);
    int nWritten = 0;
    for (int k = 0; k < nListed; ++k) {
        INode* pzNode = zNodes[static_cast<size_t>(k)];
        if (pzNode == nullptr)
            continue;
        INode* pzTargetNode = pzMesher->getTargetNode(pzNode);
        if (pzTargetNode != nullptr && pzTargetNode->queryMasterScarNode() != nullptr)
            pzTargetNode = pzTargetNode->queryMasterScarNode();
        if (masterNodes != nullptr)
            masterNodes[nWritten] = pzNode->queryLabel();
        if (targetNodes != nullptr)
            targetNodes[nWritten] = pzTargetNode != nullptr ? pzTargetNode->queryLabel() : -1;
        ++nWritten;
    }
    return nWritten;
}

int CMeshDataQuery::queryAffineTransformation(int masterFaceId, int targetFaceId, double matrix[3][3],
                                              double vector[3])
{
    qorSurfaceDependencyMesher* pzMesher = currentDependency(findFace(masterFaceId), findFace(targetFaceId));
    if (pzMesher == nullptr)
        return 0;
    return queryDependencyAffineTransformation(pzMesher, &matrix[0][0], vector);
}

int CMeshDataQuery::queryAffineTransformationErrors(int masterFaceId, int targetFaceId, double& first,
                                                    double& second)
{
    qorSurfaceDependencyMesher* pzMesher = currentDependency(findFace(masterFaceId), findFace(targetFaceId));
    if (pzMesher == nullptr)
        return 0;
    return queryDependencyAffineTransformationErrors(pzMesher, first, second);
}

// ---------------------------------------------------------------------------
// Adaptive and local-patch elements

int CMeshDataQuery::queryAdaptLocalPatchNumElements(int faceId)
{
    if (qorSurfaceAdaptiveLocalRemesh* pzRemesh = qorSurfaceAdaptiveLocalRemesh::queryInstance())
        return pzRemesh->queryNumPatchElements(faceId);
    if (qorSurfaceAdaptiveMeshing* pzMeshing = qorSurfaceAdaptiveMeshing::queryInstance())
        return pzMeshing->queryNumFaceListItems(faceId);
    return 0;
}

// Both objects are asked when both exist; the last one's ids and count stay.
int CMeshDataQuery::queryAdaptLocalPatchElements(int faceId, int* elementIds)
{
    int nElements = 0;
    if (qorSurfaceAdaptiveLocalRemesh* pzRemesh = qorSurfaceAdaptiveLocalRemesh::queryInstance()) {
        nElements = pzRemesh->queryNumPatchElements(faceId);
        if (elementIds != nullptr)
            pzRemesh->getPatchElements(faceId, elementIds);
    }
    if (qorSurfaceAdaptiveMeshing* pzMeshing = qorSurfaceAdaptiveMeshing::queryInstance()) {
        nElements = pzMeshing->queryNumFaceListItems(faceId);
        if (elementIds != nullptr)
            pzMeshing->queryFaceListItems(faceId, elementIds);
    }
    return nElements;
}

int CMeshDataQuery::queryLocalPatchNumNewElements(int faceId)
{
    if (qorSurfaceAdaptiveMeshing* pzMeshing = qorSurfaceAdaptiveMeshing::queryInstance())
        return pzMeshing->queryNumFaceExtraItems(faceId);
    auto* pzFace = dynamic_cast<CMeshSurface*>(findFace(faceId));
    if (pzFace == nullptr)
        return 0;
    const int nPatches = pzFace->queryNumChildFaces();
    if (nPatches <= 0)
        return 0;
    // The patch list comes from the system allocator: its failure (28) goes
    // to the caller.
    ArrayOf<IMeshFace*> zPatches(static_cast<size_t>(nPatches), nullptr);
    zPatches.resize(static_cast<size_t>(std::clamp(pzFace->getChildFaces(zPatches.data()), 0, nPatches)));
    int nElements = 0;
    for (IMeshFace* pzPatch : zPatches)
        if (pzPatch != nullptr)
            nElements += pzPatch->queryNumElements();
    return nElements;
}

int CMeshDataQuery::queryLocalPatchNewElements(int faceId, TYX::CaeQor::Element** elements)
{
    int nWritten = 0;
    try {
        if (qorSurfaceAdaptiveMeshing* pzMeshing = qorSurfaceAdaptiveMeshing::queryInstance()) {
            ArrayOf<int> zIds;
            adaptiveCreatedIds(pzMeshing, faceId, zIds);
            CFeWorkSpace* pzDatabase = CFeWorkSpace::getInstance();
            for (int iId : zIds)
                if (IElement* pzElement = pzDatabase->findElement(iId)) {
                    if (elements != nullptr)
                        elements[nWritten] = dynamic_cast<TYX::CaeQor::Element*>(pzElement);
                    ++nWritten;
                }
            if (nWritten > 0)
                return nWritten;
        }
        ArrayOf<IElement*> zElements;
        localPatchElements(faceId, zElements);
        for (IElement* pzElement : zElements) {
            if (elements != nullptr)
                elements[nWritten] = dynamic_cast<TYX::CaeQor::Element*>(pzElement);
            ++nWritten;
        }
    } catch (qor_TeGeneralErrorType) {
    }
    return nWritten;
}

int CMeshDataQuery::queryLocalPatchNewElements(int faceId, int* elementIds, int* nodeCounts, int* nodeIds)
{
    int nWritten = 0;
    try {
        if (qorSurfaceAdaptiveMeshing* pzMeshing = qorSurfaceAdaptiveMeshing::queryInstance()) {
            // Every id goes to its position; rows are written for the
            // elements found with nodes, and those are counted.
            ArrayOf<int> zIds;
            adaptiveCreatedIds(pzMeshing, faceId, zIds);
            CFeWorkSpace* pzDatabase = CFeWorkSpace::getInstance();
            for (size_t k = 0; k < zIds.size(); ++k) {
                if (elementIds != nullptr)
                    elementIds[k] = zIds[k];
                IElement* pzElement = pzDatabase->findElement(zIds[k]);
                if (pzElement == nullptr || pzElement->queryNodeVector().empty())
                    continue;
                writeElementRow(pzElement, static_cast<int>(k), nullptr, nodeCounts, nodeIds);
                ++nWritten;
            }
            if (nWritten > 0)
                return nWritten;
        }
        ArrayOf<IElement*> zElements;
        localPatchElements(faceId, zElements);
        for (IElement* pzElement : zElements)
            writeElementRow(pzElement, nWritten++, elementIds, nodeCounts, nodeIds);
    } catch (qor_TeGeneralErrorType) {
    }
    return nWritten;
}

int CMeshDataQuery::queryAdaptiveRemeshMethodUsedInternally()
{
    if (qorSurfaceAdaptiveLocalRemesh::queryInstance() != nullptr)
        return 2;
    if (qorSurfaceAdaptiveMeshing::queryInstance() != nullptr)
        return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Medial objects.  Each call copies the object's records afresh.

int CMeshDataQuery::queryMedialEdgeData(int faceId, int* edgeIds, double* values, int* counts)
{
    IMedialObject* pzMedial = medialObjectOf(faceId);
    if (pzMedial == nullptr)
        return 0;
    MedialEdgeList zEdges;
    pzMedial->getMedialEdges(zEdges);
    for (size_t k = 0; k < zEdges.size(); ++k) {
        if (edgeIds != nullptr)
            edgeIds[k] = zEdges[k].m_nId;
        if (values != nullptr)
            values[k] = zEdges[k].m_dLength;
        if (counts != nullptr)
            counts[k] = zEdges[k].queryNumPoints();
    }
    return 0;
}

int CMeshDataQuery::queryMedialEdgeXYZData(int faceId, int edgeId, double* first, double* second)
{
    MedialEdgeList zEdges;
    return writeMedialEdgePoints(medialEdgeAt(faceId, edgeId, zEdges), true, first, second);
}

int CMeshDataQuery::queryMedialEdgeUVData(int faceId, int edgeId, double* first, double* second)
{
    MedialEdgeList zEdges;
    return writeMedialEdgePoints(medialEdgeAt(faceId, edgeId, zEdges), false, first, second);
}

// A corner vertex with its marker set
// is reported with type 3.
int CMeshDataQuery::queryMedialVertexData(int faceId, int* vertexIds, int* edgeCounts, int* types, double* values)
{
    IMedialObject* pzMedial = medialObjectOf(faceId);
    if (pzMedial == nullptr)
        return 1;
    MedialVertexList zVertices;
    pzMedial->getMedialVertices(zVertices);
    for (size_t k = 0; k < zVertices.size(); ++k) {
        const MedialVertexRecord& zVertex = zVertices[k];
        if (vertexIds != nullptr)
            vertexIds[k] = zVertex.m_nId;
        if (edgeCounts != nullptr)
            edgeCounts[k] = static_cast<int>(zVertex.m_zEdgeIds.size());
        if (types != nullptr)
            types[k] = (zVertex.m_nType == 1 && zVertex.m_bIsObtuseCorner != 0) ? 3 : zVertex.m_nType;
        if (values != nullptr)
            values[k] = zVertex.m_dWidth;
    }
    return 0;
}

int CMeshDataQuery::queryMedialVertexEdgeIds(int faceId, int vertexId, int* first, int* second)
{
    IMedialObject* pzMedial = medialObjectOf(faceId);
    if (pzMedial == nullptr || vertexId < 0 || vertexId >= pzMedial->queryNumMedialVertices())
        return 1;
    MedialVertexList zVertices;
    pzMedial->getMedialVertices(zVertices);
    if (vertexId >= static_cast<int>(zVertices.size()))
        return 1;
    const MedialVertexRecord& zVertex = zVertices[static_cast<size_t>(vertexId)];
    if (first != nullptr)
        std::copy(zVertex.m_zEdgeIds.begin(), zVertex.m_zEdgeIds.end(), first);
    if (second != nullptr)
        std::copy(zVertex.m_zEdgeEndsHere.begin(), zVertex.m_zEdgeEndsHere.end(), second);
    return 0;
}
