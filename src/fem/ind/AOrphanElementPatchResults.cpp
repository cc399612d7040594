// After the virtual faces of an orphan patch are meshed: point location over
// each face's (u,v) plane built from the input elements, the input element
// of every new element and node, the nearest input node and the depth of
// every new node, and the reports of new nodes and elements.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "AElement.h"  // the public element type
#include "AOrphanElementPatch.h"
#include "CAppWorkSpace.h"
#include "GroundTruthVectors.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "mutElementMeasures.h"
#include "qor_error.h"

namespace {

// Sizes and scales up to about this value (2^-23) count as zero when the scale of a record is
// chosen.
constexpr double kEps23 = 1.1920928955078125e-7;
// A node of a patch face without a (u,v) on it.
constexpr int kNoParametricLocation = 15;

// Answer of a mapping step after an exception: a thrown integer code as it
// is, 1 for any other failure.  A call into a part not built yet is no
// answer and goes on.
int answerOfFailedStep()
{
    // Has to be called from inside a catch block, as it examines the exception being handled.
    int iCode = 0;
    if (qorIntegerCodeOfCurrentException(iCode))
        return iCode;
    qorRethrowIfNotBuilt();
    return 1;
}

// The corner nodes of an element, at most 4 (patch meshes are of order 1; a
// second-order element gives its corners).
int cornerNodesOf(const IElement* element, INode* out[4])
{
    // For order 1 the node list holds just the corners and is read directly. Entries of out beyond
    // the returned count are not written, so callers clear the array first.
    if (element->queryOrder() == 1) {
        const ElementNodeList& zNodes = element->queryNodeVector();
        const int n = std::min(static_cast<int>(zNodes.size()), 4);
        std::copy_n(zNodes.begin(), n, out);
        return n;
    }
    const std::vector<INode*> zCorners = element->queryKeyNodeVector();
    const int n = std::min(static_cast<int>(zCorners.size()), 4);
    std::copy_n(zCorners.begin(), n, out);
    return n;
}

std::vector<IElement*> elementsOfFace(IMeshFace* face)
{
    // The face's count sizes the buffer, and the list is then cut to what getElements reports as
    // written. Negative answers count as 0. Entries may be null, which callers test for.
    std::vector<IElement*> zElements(static_cast<size_t>(std::max(face->queryNumElements(), 0)), nullptr);
    zElements.resize(static_cast<size_t>(std::max(face->getElements(zElements.data()), 0)));
    return zElements;
}

// The face's tessellation map: the current map, else the map the face was
// loaded with (meshing a virtual face of a patch leaves no current map).
ITriangleMap* tessellationMapOf(IMeshFace* face)
{
    ITriangleMap* map = face->getTriangleMap();
    return map != nullptr ? map : face->getLoadedTriangleMap();
}

std::vector<INode*> allNodesOfFace(IMeshFace* face)
{
    std::vector<INode*> zNodes(static_cast<size_t>(std::max(face->queryNumAllNodes(), 0)), nullptr);
    zNodes.resize(static_cast<size_t>(std::max(face->getAllNodes(zNodes.data()), 0)));
    return zNodes;
}

}  // namespace

// The registered mesh faces of the patch, in face-list order.
static std::vector<IMeshFace*> meshFacesOf(const AOrphanElementPatch& patch)
{
    // Cut to the faces actually found, since queryMeshFaces skips ids without a registered mesh
    // face.
    std::vector<IMeshFace*> zFaces(static_cast<size_t>(std::max(patch.queryNumFaces(), 0)), nullptr);
    zFaces.resize(static_cast<size_t>(std::max(patch.queryMeshFaces(zFaces.data()), 0)));
    return zFaces;
}

// The distinct nodes of all the patch's faces in ascending id (the first
// node met under an id).
static std::map<int, INode*> distinctNodesOf(const AOrphanElementPatch& patch)
{
    // A node on an edge shared by two faces is listed by both, and emplace keeps one entry for it.
    // The ordered map also gives queryNewNodes the same sequence on each call over an unchanged
    // mesh.
    std::map<int, INode*> zNodes;
    for (IMeshFace* pzFace : meshFacesOf(patch))
        for (INode* pzNode : allNodesOfFace(pzFace))
            if (pzNode != nullptr)
                zNodes.emplace(pzNode->queryId(), pzNode);
    return zNodes;
}

// Gives the input elements of one face with the (u,v) of their corners. It depends on
// m_zTessellationIndex, which computeGroundTruth fills for a face just before calling this; the
// index of another face would give wrong positions. Any answer other than 0 can leave the output
// vectors partly filled.
int AOrphanElementPatch::queryFacePatchMesh(int faceId, std::vector<int>& elementIndices,
                                            std::vector<int>& nodesPerElement, std::vector<int>& connectivity,
                                            std::vector<int>& nodeIds, std::vector<double>& nodeUV,
                                            std::vector<double>& elementUV)
{
    IMeshFace* pzFace = CAppWorkSpace::hasInstance() ? CAppWorkSpace::getInstance()->findMeshFace(faceId) : nullptr;
    if (pzFace == nullptr)
        return 1;
    ITriangleMap* pzMap = tessellationMapOf(pzFace);
    if (pzMap == nullptr)
        return 1;
    const int iAnswer = queryFaceElementIndices(faceId, elementIndices);
    if (iAnswer != 0)
        return iAnswer;

    const size_t nElements = elementIndices.size();
    // Rows have four node ids and four (u,v) pairs per element. Corner 1 of element 2 is at
    // connectivity[9] and at elementUV[18] and [19]. A triangle leaves its last slots at zero.
    nodesPerElement.assign(nElements, 0);
    connectivity.assign(4 * nElements, 0);
    elementUV.assign(8 * nElements, 0.0);
    std::map<int, std::array<double, 2>> zMet;  // host node id -> (u,v), first wins
    for (size_t i = 0; i < nElements; ++i) {
        const int k = elementIndices[i];
        // The partitioner's indices are 1-based, so k - 1 is the row in the input arrays.
        if (k < 1 || k > m_iNumElements)
            return 1;
        // The loop bound is held to 0..4 so that it stays within a connectivity row.
        const int nNodes = std::min(std::max(m_aiNodesPerElement[k - 1], 0), 4);
        nodesPerElement[i] = m_aiNodesPerElement[k - 1];
        for (int j = 0; j < nNodes; ++j) {
            const int e = m_aaiConnectivity[k - 1][j];
            connectivity[4 * i + j] = e;
            // A corner is resolved in three steps: host node id to local index, local index to
            // position in the facet-node list, and position to (u,v) in the tessellation map. A
            // missing link in the first two fails the whole face with 1.
            const auto itLocal = m_zNodeIndexMap.find(e);
            if (itLocal == m_zNodeIndexMap.end())
                return 1;
            const auto itPosition = m_zTessellationIndex.find(itLocal->second);
            if (itPosition == m_zTessellationIndex.end())
                return 1;
            // A negative position means no (u,v): the corner keeps (0,0) in elementUV and adds
            // nothing to the node list.
            if (itPosition->second < 0)
                continue;
            std::array<double, 2> uv = {0.0, 0.0};
            pzMap->GetNodeParam(itPosition->second, uv.data());
            elementUV[8 * i + 2 * j] = uv[0];
            elementUV[8 * i + 2 * j + 1] = uv[1];
            zMet.emplace(e, uv);
        }
    }
    nodeIds.clear();
    nodeUV.clear();
    nodeIds.reserve(zMet.size());
    nodeUV.reserve(2 * zMet.size());
    // Writes each node once, in ascending host id, with nodeUV[2i] and nodeUV[2i + 1] belonging to
    // nodeIds[i].
    for (const auto& [iId, uv] : zMet) {
        nodeIds.push_back(iId);
        nodeUV.push_back(uv[0]);
        nodeUV.push_back(uv[1]);
    }
    return 0;
}

// Builds for each face a record of its input elements in the (u,v) plane and hands it to the face.
// mapNewElements and mapNewNodes locate points in these records and answer 1 for a face without
// one, so this step comes first. An error stops the run, but faces already handled keep their new
// records.
int AOrphanElementPatch::computeGroundTruth()
{
    try {
        for (IMeshFace* pzListed : meshFacesOf(*this)) {
            IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(pzListed->queryAppId());
            if (pzFace == nullptr)
                continue;
            ITriangleMap* pzMap = tessellationMapOf(pzFace);
            if (pzMap == nullptr)
                continue;

            // Each face's lookups must give positions in its own facet-node
            // list, so the index starts empty for every face.
            m_zTessellationIndex.clear();
            const int nMapNodes = pzMap->GetNumNodes();
            IFace* pzGeomFace = pzFace->queryGeomFace();
            if (pzGeomFace != nullptr && nMapNodes > 0) {
                // The buffers are sized by the larger of the two node counts, because
                // queryFacetNodes fills them by the geometry face's count, which may differ from
                // the map's.
                const size_t nRoom = static_cast<size_t>(std::max(nMapNodes, pzGeomFace->queryNumFacetNodes()));
                std::vector<int> zIds(nRoom, 0);
                std::vector<double> zXyz(3 * nRoom, 0.0), zUV(2 * nRoom, 0.0), zVectors(3 * nRoom, 0.0);
                const int nFilled = pzGeomFace->queryFacetNodes(zIds.data(), zXyz.data(), zUV.data(), zVectors.data());
                // Stops at the smaller count, so each stored position is also a valid node number
                // in the tessellation map. The ids serve as local node indices, and the first
                // position of a repeated id is kept.
                for (int p = 0; p < std::min(nFilled, nMapNodes); ++p)
                    m_zTessellationIndex.emplace(zIds[static_cast<size_t>(p)], p);
            }

            std::vector<int> zIndices, zNodesPerElement, zConnectivity, zNodeIds;
            std::vector<double> zNodeUV, zElementUV;
            const int iAnswer = queryFacePatchMesh(pzFace->queryAppId(), zIndices, zNodesPerElement, zConnectivity,
                                                   zNodeIds, zNodeUV, zElementUV);
            if (iAnswer != 0)
                return iAnswer;

            std::vector<Mesh2DNode> zNodes(zNodeIds.size());
            for (size_t i = 0; i < zNodeIds.size(); ++i) {
                Mesh2DNode& zNode = zNodes[i];
                zNode.id = zNodeIds[i];
                zNode.u = zNodeUV[2 * i];
                zNode.v = zNodeUV[2 * i + 1];
                zNode.aux0 = -1;
                zNode.aux1 = -1;
            }
            std::vector<Mesh2DElement> zElements(zIndices.size());
            for (size_t i = 0; i < zIndices.size(); ++i) {
                Mesh2DElement& zElement = zElements[i];
                // Translates the local element index back to the host's element id, or -1 if it
                // has none. This id is what point location later returns as the input element, so
                // the mapping results are in host ids.
                const auto itId = m_zElementIdMap.find(zIndices[i]);
                zElement.id = itId != m_zElementIdMap.end() ? itId->second : -1;
                zElement.nodeCount = zNodesPerElement[i];
                std::copy_n(zConnectivity.begin() + static_cast<std::ptrdiff_t>(4 * i), 4, zElement.nodes);
            }

            auto pzRecord = std::make_unique<GroundTruthVectors>();
            // A record without a usable scale gets a third of the element size, so 1.5 gives 0.5.
            // If the element size is about zero, or so small that its third is below kEps23, the
            // scale becomes 0.1.
            if (pzRecord->queryScale() <= kEps23) {
                const double dSize = m_zRemeshDefinition.dElementSize;
                double dScale = dSize > kEps23 ? dSize / 3.0 : 0.0;
                if (dScale < kEps23)
                    dScale = 0.1;
                pzRecord->setScale(dScale);
            }
            // The scale is set before the build, and the boxes follow it because they are computed
            // for the cells the build creates.
            pzRecord->buildFromMesh2D(zElements, zNodes);
            pzRecord->computeCellBoundingBoxes();
            // A record from an earlier run over the same face is replaced (the
            // face frees it).
            pzFace->setGroundTruthVectors(pzRecord.release());
        }
    } catch (...) {
        return answerOfFailedStep();
    }
    return 0;
}

// Finds the input element under each new element by locating its centroid in the face's record. It
// needs computeGroundTruth beforehand and has to precede mapNewNodes, which falls back on the
// element mapping made here.
int AOrphanElementPatch::mapNewElements()
{
    try {
        for (IMeshFace* pzFace : meshFacesOf(*this)) {
            GroundTruthVectors* pzRecord = pzFace->getGroundTruthVectors();
            if (pzRecord == nullptr)
                return 1;
            IMeshGeometry* pzGeometry = dynamic_cast<IMeshGeometry*>(pzFace);
            for (IElement* pzElement : elementsOfFace(pzFace)) {
                if (pzElement == nullptr)
                    continue;
                INode* apCorners[4] = {};
                const int nCorners = cornerNodesOf(pzElement, apCorners);
                double adUV[4][2] = {};
                double adCentroid[2] = {0.0, 0.0};
                for (int j = 0; j < nCorners; ++j) {
                    // One corner without a (u,v) on this face ends the whole step. Elements mapped
                    // before that keep their entries.
                    if (!apCorners[j]->queryParametricLocation(pzGeometry, adUV[j]))
                        return kNoParametricLocation;
                    adCentroid[0] += adUV[j][0];
                    adCentroid[1] += adUV[j][1];
                }
                if (nCorners > 0) {
                    // The centroid is the plain average of the corners: (0,0), (2,0), (2,1) and
                    // (0,1) sum to (4,2) and give (1, 0.5). The test before it avoids dividing by
                    // zero for an element without corners.
                    adCentroid[0] /= nCorners;
                    adCentroid[1] /= nCorners;
                }
                // The centroid is tried first because it lies inside the new element, whereas a
                // corner can sit on a border between input elements and fit more than one. The
                // corners help when the centroid falls in no cell, and the first one that hits
                // decides.
                GroundTruthCell* pzCell = pzRecord->findQuadContainingPoint(adCentroid);
                for (int j = 0; pzCell == nullptr && j < nCorners; ++j)
                    pzCell = pzRecord->findQuadContainingPoint(adUV[j]);
                // An element that hits no cell gets no entry and is later reported with -1. An id
                // that already has an entry keeps it, also when this step is run again.
                if (pzCell != nullptr)
                    m_zOldElementOfNewElement.emplace(pzElement->queryId(), pzCell->id);
            }
        }
    } catch (...) {
        return answerOfFailedStep();
    }
    return 0;
}

// Records for each new node the input element it lies in, the nearest corner of that element and a
// depth. Run it after mapNewElements, whose results serve nodes that fall in no cell. All three
// maps keep the first entry for an id, so a node shared by two faces keeps what the earlier face
// found.
int AOrphanElementPatch::mapNewNodes()
{
    try {
        std::set<int> zFrozen;
        // Limited by the stored pairs as well as by the count, because the count may be set
        // without any pairs. Edge 3, for instance, needs entries 6 and 7.
        for (int i = 0; i < m_iNumFrozenEdges && 2 * static_cast<size_t>(i) + 1 < m_aiFrozenEdgePairs.size(); ++i) {
            const int a = m_aiFrozenEdgePairs[2 * static_cast<size_t>(i)];
            const int b = m_aiFrozenEdgePairs[2 * static_cast<size_t>(i) + 1];
            // A pair with a non-positive id is dropped as a whole, so its valid end is not frozen
            // through this pair.
            if (a > 0 && b > 0) {
                zFrozen.insert(a);
                zFrozen.insert(b);
            }
        }

        for (IMeshFace* pzFace : meshFacesOf(*this)) {
            GroundTruthVectors* pzRecord = pzFace->getGroundTruthVectors();
            if (pzRecord == nullptr)
                return 1;
            IMeshGeometry* pzGeometry = dynamic_cast<IMeshGeometry*>(pzFace);
            for (INode* pzNode : allNodesOfFace(pzFace)) {
                if (pzNode == nullptr)
                    continue;
                const int g = pzNode->queryId();
                double adUV[2] = {0.0, 0.0};
                // Comes before the frozen test, so a frozen node without a (u,v) also ends the
                // step with code 15.
                if (!pzNode->queryParametricLocation(pzGeometry, adUV))
                    return kNoParametricLocation;
                double adXyz[3];
                pzNode->queryCoordinates(adXyz);

                // A frozen node is an input node that was kept: it is its own nearest node, has no
                // input element (-1) and gets no depth entry, which queryNewNodes reports as 0.0.
                if (g > 0 && zFrozen.count(g) != 0) {
                    m_zNearestOldNodeOfNewNode.emplace(g, g);
                    m_zOldElementOfNewNode.emplace(g, -1);
                    continue;
                }

                int iOld = -1;
                if (GroundTruthCell* pzCell = pzRecord->findQuadContainingPoint(adUV)) {
                    iOld = pzCell->id;
                } else {
                    // Outside every cell, the node takes the input element of the first adjoining
                    // new element that has a mapping. The flag is needed because a mapped value
                    // may itself be -1, and that too ends the search.
                    const std::vector<IElement*> zAround = pzNode->queryElementVector();
                    bool bFound = false;
                    for (IElement* pzElement : zAround) {
                        const auto it = m_zOldElementOfNewElement.find(pzElement->queryId());
                        if (it != m_zOldElementOfNewElement.end()) {
                            iOld = it->second;
                            bFound = true;
                            break;
                        }
                    }
                    // As a last resort, an adjoining element may itself be an input element,
                    // recognised by its id in the element index map. There is no break here, so
                    // the last match is used; with no match the node keeps -1.
                    if (!bFound)
                        for (IElement* pzElement : zAround)
                            if (m_zElementIndexMap.count(pzElement->queryId()) != 0)
                                iOld = pzElement->queryId();
                }
                m_zOldElementOfNewNode.emplace(g, iOld);

                // Stays 0 when no input element or no usable corner is found. That differs from
                // the -1 queryNewNodes gives for a node this step did not record at all.
                int iNearest = 0;
                const auto itIndex = m_zElementIndexMap.find(iOld);
                // The map's value is 1-based and is checked against the element count before it is
                // used as a row number. An unknown element, including -1, skips both the nearest
                // corner and the depth.
                if (itIndex != m_zElementIndexMap.end() && itIndex->second >= 1 && itIndex->second <= m_iNumElements) {
                    const size_t k = static_cast<size_t>(itIndex->second - 1);
                    const int nCorners = std::min(std::max(m_aiNodesPerElement[k], 0), 4);
                    double adCorners[12] = {};
                    double dBest = 0.0;
                    int nPlaced = 0;
                    bool bHaveNearest = false;
                    for (int j = 0; j < nCorners; ++j) {
                        const int iHostNode = m_aaiConnectivity[k][static_cast<size_t>(j)];
                        const auto itLocal = m_zNodeIndexMap.find(iHostNode);
                        // Corners that cannot be resolved are left out and the others move up in
                        // adCorners, so nPlaced, not nCorners, is the number of valid points
                        // passed on below.
                        if (itLocal == m_zNodeIndexMap.end() || itLocal->second < 1 || itLocal->second > m_iNumNodes)
                            continue;
                        const std::array<double, 3>& P = m_aadNodeXYZ[static_cast<size_t>(itLocal->second - 1)];
                        std::copy(P.begin(), P.end(), adCorners + 3 * nPlaced);
                        ++nPlaced;
                        const double d = std::sqrt((P[0] - adXyz[0]) * (P[0] - adXyz[0]) +
                                                   (P[1] - adXyz[1]) * (P[1] - adXyz[1]) +
                                                   (P[2] - adXyz[2]) * (P[2] - adXyz[2]));
                        // A strict comparison keeps the earlier corner on a tie: distances 0.5,
                        // 0.2, 0.2 select the second corner. The stored id is the host's node id,
                        // not the local index.
                        if (!bHaveNearest || d < dBest) {
                            bHaveNearest = true;
                            dBest = d;
                            iNearest = iHostNode;
                        }
                    }
                    // The depth is computed from the corner positions packed above and the new
                    // node's coordinates in space, not from its (u,v).
                    m_zDepthOfNewNode.emplace(g, mutElementCentreShape3D(nPlaced, adCorners, adXyz));
                }
                m_zNearestOldNodeOfNewNode.emplace(g, iNearest);
            }
        }
    } catch (...) {
        return answerOfFailedStep();
    }
    return 0;
}

// Counts the same distinct nodes that queryNewNodes writes, so the answer can size its arrays.
int AOrphanElementPatch::queryNumNewNodes()
{
    if (m_aiFaces.empty())
        return 0;
    return static_cast<int>(distinctNodesOf(*this).size());
}

// Each array is optional. Nodes come in ascending id, so separate calls for different arrays agree
// index by index as long as the mesh is unchanged.
int AOrphanElementPatch::queryNewNodes(int* ids, double* xyz, int* nearestNodePairs, int* oldElementPairs,
                                       double* depths)
{
    const std::map<int, INode*> zNodes = distinctNodesOf(*this);
    size_t k = 0;
    for (const auto& [iId, pzNode] : zNodes) {
        if (ids != nullptr)
            ids[k] = iId;
        if (xyz != nullptr)
            pzNode->queryCoordinates(xyz + 3 * k);
        if (nearestNodePairs != nullptr) {
            // Pairs are stored as new id, then input id: node 812 with nearest input node 40 gives
            // 812, 40. A node that was not mapped gets -1 in second place.
            const auto it = m_zNearestOldNodeOfNewNode.find(iId);
            nearestNodePairs[2 * k] = iId;
            nearestNodePairs[2 * k + 1] = it != m_zNearestOldNodeOfNewNode.end() ? it->second : -1;
        }
        // The depths are written whether or not the nearest-node pairs are
        // asked for: the driver asks for depths alone.
        if (depths != nullptr) {
            // The value 0.0 also stands for a node without a recorded depth, such as a frozen one
            // or one without an input element.
            const auto it = m_zDepthOfNewNode.find(iId);
            depths[k] = it != m_zDepthOfNewNode.end() ? it->second : 0.0;
        }
        if (oldElementPairs != nullptr) {
            const auto it = m_zOldElementOfNewNode.find(iId);
            oldElementPairs[2 * k] = iId;
            oldElementPairs[2 * k + 1] = it != m_zOldElementOfNewNode.end() ? it->second : -1;
        }
        ++k;
    }
    return static_cast<int>(k);
}

// Adds up the counts the faces report. queryNewElements leaves out null entries, so this gives the
// room to provide, while the other's return value tells how many rows were filled.
int AOrphanElementPatch::queryNumNewElements()
{
    int nElements = 0;
    for (IMeshFace* pzFace : meshFacesOf(*this))
        nElements += pzFace->queryNumElements();
    return nElements;
}

// Elements come face by face in the face's own order, not sorted by id as the nodes are. All
// arrays are optional and share the row number p.
int AOrphanElementPatch::queryNewElements(int* ids, int* cornerCounts, int* connectivity,
                                          TYX::CaeQor::Element** elements, double* coordinates,
                                          int* oldElementPairs)
{
    size_t p = 0;
    for (IMeshFace* pzFace : meshFacesOf(*this)) {
        for (IElement* pzElement : elementsOfFace(pzFace)) {
            if (pzElement == nullptr)
                continue;
            const int iId = pzElement->queryId();
            if (ids != nullptr)
                ids[p] = iId;
            if (oldElementPairs != nullptr) {
                // An element that mapNewElements could not place, or has not yet handled, is
                // reported with -1.
                const auto it = m_zOldElementOfNewElement.find(iId);
                oldElementPairs[2 * p] = iId;
                oldElementPairs[2 * p + 1] = it != m_zOldElementOfNewElement.end() ? it->second : -1;
            }
            INode* apCorners[4] = {};
            const int nCorners = cornerNodesOf(pzElement, apCorners);
            if (cornerCounts != nullptr)
                cornerCounts[p] = pzElement->queryNumKeyNodes();
            // Each row is filled to four corners whatever the element's shape, so a triangle ends
            // with node id -1 and coordinates of zero. Coordinates take 12 doubles per element:
            // corner 2 of element 2 starts at 12 * 2 + 3 * 2 = 30.
            for (int j = 0; j < 4; ++j) {
                INode* pzNode = j < nCorners ? apCorners[j] : nullptr;
                if (connectivity != nullptr)
                    connectivity[4 * p + static_cast<size_t>(j)] = pzNode != nullptr ? pzNode->queryId() : -1;
                if (coordinates != nullptr) {
                    double* pdRow = coordinates + 12 * p + 3 * static_cast<size_t>(j);
                    if (pzNode != nullptr)
                        pzNode->queryCoordinates(pdRow);
                    else
                        std::fill_n(pdRow, 3, 0.0);
                }
            }
            // The cast gives null for an element that is not of the public type, so callers must
            // test these entries.
            if (elements != nullptr)
                elements[p] = dynamic_cast<TYX::CaeQor::Element*>(pzElement);
            // Advances only for elements that were written, so null entries leave no gaps in the
            // arrays.
            ++p;
        }
    }
    return static_cast<int>(p);
}
