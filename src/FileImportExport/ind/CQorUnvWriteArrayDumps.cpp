// Universal-file mesh dumps from flat arrays, node-loop families, element
// faces and node pairs.
#include <algorithm>
#include <vector>

#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "IElement.h"
#include "IElementFace.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "INodeLine.h"
#include "qorMirloHexSweepMesher.h"
#include "qorPointSegmentSet.h"
#include "qor_InpMesh_Tria.h"
#include "qorUnvDumpSupport.h"

using qorUnvDump::WriteError;

namespace {

// Node count of an element descriptor of the array writer (0 unknown).
int nodeCountOfDescriptor(int32_t iDescriptor)
{
    // The largest count, 20, equals ElementRecord::kMaxNodes, so the loops that copy this many
    // labels stay inside aiNodeLabels. An entry with more nodes would need a larger array first.
    switch (iDescriptor) {
    case 91: return 3;
    case 92: return 6;
    case 94: return 4;
    case 95: return 8;
    case 111: return 4;
    case 112: return 6;
    case 113: return 15;
    case 115: return 8;
    case 116: return 20;
    case 118: return 10;
    case 119: return 5;
    case 120: return 13;
    default: return 0;
    }
}

// Reads both nodes, so a list sorted with it must hold no nulls; the callers of sortUniqueById
// filter them out while collecting.
bool byId(const INode* a, const INode* b)
{
    return a->queryId() < b->queryId();
}

// std::unique drops equal neighbours only, so the sort has to come first. Nodes with ids 5, 3, 5
// become 3, 5, 5 and then 3, 5. The sort compares ids and unique compares pointers, which fits as
// long as different nodes have different ids.
void sortUniqueById(std::vector<INode*>& zNodes)
{
    std::sort(zNodes.begin(), zNodes.end(), byId);
    zNodes.erase(std::unique(zNodes.begin(), zNodes.end()), zNodes.end());
}

// Both callers run this before their first delimiter, so a wrong count or too few nodes ends the
// dump before it has written anything.
std::vector<INode*> familyNodes(IMeshNodeLoopFamily* pzFamily)
{
    std::vector<INode*> zNodes = qorUnvDump::fetchList<INode>(
        [&] { return pzFamily->queryNumNodes(); }, [&](INode** out) { return pzFamily->getNodes(out); },
        "node count not same as retrieved node count");
    if (zNodes.size() < 3)
        throw WriteError("fewer than 3 nodes");
    return zNodes;
}

// The node's parameter-plane position stored for the family; the dump ends
// when the node has none.
void familyLocation(IMeshNodeLoopFamily* pzFamily, INode* pzNode, double adPoint[3])
{
    // The stored position is looked up by geometry, so the family has to be an IMeshGeometry as
    // well. The cast gives null when it is not, and that is tested before the lookup uses it.
    IMeshGeometry* pzGeometry = dynamic_cast<IMeshGeometry*>(pzFamily);
    double adUv[2] = {0.0, 0.0};
    if (pzGeometry == nullptr || !pzNode->findStoredParametricLocation(pzGeometry, adUv))
        throw qorUnvDump::LocationMissing();
    adPoint[0] = adUv[0];
    adPoint[1] = adUv[1];
    adPoint[2] = 0.0;
}

}  // namespace

void CQorUnvWrite::writeSurfaceMesh(IMeshNodeLoopFamily* pzFamily, int iMode)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzFamily == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        // Nodes and elements are both fetched before the first write, so a count mismatch leaves
        // the file as it was. A missing parameter position shows up only in the node loop, when
        // the node dataset has already been started.
        std::vector<INode*> zNodes = familyNodes(pzFamily);
        std::vector<IElement*> zElements = qorUnvDump::fetchList<IElement>(
            [&] { return pzFamily->queryNumElements(); }, [&](IElement** out) { return pzFamily->getElements(out); },
            "element count not same as retrieved element count");
        double dScale = pzFamily->queryScaleFactor();
        if (dScale == 0.0)
            dScale = 1.0;  // no scale rather than infinite coordinates
        // The space positions are judged by the first two nodes alone; familyNodes guarantees that
        // they exist, as it rejects lists shorter than three.
        bool bPlane = iMode == 2;
        if (!bPlane && zNodes[0] && zNodes[1]) {
            // Two nodes at one place: the space positions are not usable.
            bPlane = zNodes[0]->queryCoordinates() == zNodes[1]->queryCoordinates();
        }

        writeDelimiter(f);
        beginNodes(f);
        for (INode* pzNode : zNodes) {
            if (pzNode == nullptr)
                continue;
            double adPoint[3];
            if (bPlane)
                familyLocation(pzFamily, pzNode, adPoint);
            else
                pzNode->queryCoordinates(adPoint);
            // The division applies to plane and space positions alike: with a scale factor of 1000
            // a coordinate of 2500 is written as 2.5.
            for (double& d : adPoint)
                d /= dScale;
            // Labels are the id plus one, so id 0 becomes label 1. The element records must name
            // their nodes with the same shift, or they would point at the neighbouring label.
            qorUnvDump::writeNode(f, pzNode->queryId() + 1, adPoint, 11);
        }
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        for (IElement* pzElement : zElements) {
            // Elements of neutral type 7 are left out with the nulls. Their nodes still appear
            // above, because the node dataset comes from the family's own list.
            if (pzElement == nullptr || pzElement->queryNeutralType() == 7)
                continue;
            ElementRecord zRecord;
            qorUnvDump::fillElementRecord(zRecord, pzElement, 1, 7);
            writeElementRecord(f, zRecord);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

// Differs from writeSurfaceMesh in two ways: node labels are the plain ids, without the added one,
// and coordinates are not divided by the scale factor. Labels and positions of the two dumps
// therefore need not agree for the same family.
void CQorUnvWrite::writeSurfaceMeshLoops(IMeshNodeLoopFamily* pzFamily, int iMode)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzFamily == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        std::vector<INode*> zNodes = familyNodes(pzFamily);
        std::vector<IMeshNodeLoop*> zLoops = qorUnvDump::fetchList<IMeshNodeLoop>(
            [&] { return pzFamily->queryNumNodeLoops(); },
            [&](IMeshNodeLoop** out) { return pzFamily->getNodeLoops(out); },
            "loop count not same as retrieved loop count");

        writeDelimiter(f);
        beginNodes(f);
        for (INode* pzNode : zNodes) {
            if (pzNode == nullptr)
                continue;
            double adPoint[3];
            if (iMode == 2)
                familyLocation(pzFamily, pzNode, adPoint);
            else
                pzNode->queryCoordinates(adPoint);
            qorUnvDump::writeNode(f, pzNode->queryId(), adPoint, 11);
        }
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        // Runs on across the loops so that beam labels do not repeat: a first loop of four nodes
        // uses 1 to 4, and the next loop starts at 5.
        int32_t iLabel = 1;
        for (IMeshNodeLoop* pzLoop : zLoops) {
            if (pzLoop == nullptr)
                continue;
            std::vector<INode*> zLoopNodes = qorUnvDump::fetchList<INode>(
                [&] { return pzLoop->queryNumNodes(); }, [&](INode** out) { return pzLoop->getNodes(out); },
                "node count not same as retrieved node count");
            const size_t n = zLoopNodes.size();
            for (size_t i = 0; i < n; ++i) {
                // The remainder closes the loop: four nodes give the beams 0-1, 1-2, 2-3 and 3-0.
                // An empty loop does not get here, so there is no division by zero.
                const int32_t aiNodes[2] = {qorUnvDump::nodeLabel(zLoopNodes[i], 0),
                                            qorUnvDump::nodeLabel(zLoopNodes[(i + 1) % n], 0)};
                writeBeamRecord(f, iLabel++, aiNodes, 0, 1, 1, 7);
            }
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

void CQorUnvWrite::writeMeshArrays(int nNodes, const int32_t* piNodeLabels, const double* pdCoordinates,
                                   int nElements, const int32_t* piElementLabels, const int32_t* piDescriptors,
                                   const int32_t* piOffsets, const int32_t* piConnectivity, const int32_t* piValues)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        writeDelimiter(f);
        beginNodes(f);
        // The pointer test sits in the loop condition, so null coordinates give an empty but
        // properly closed node dataset. Node i takes three doubles from 3 * i on; node 2 reads
        // entries 6 to 8.
        for (int i = 0; i < nNodes && pdCoordinates; ++i)
            qorUnvDump::writeNode(f, piNodeLabels ? piNodeLabels[i] : i + 1, pdCoordinates + 3 * i, 7);
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        // Start of the next element when no offsets are given, which assumes tightly packed
        // connectivity. A descriptor 91 followed by a 94 starts at 0 and at 3, and the element
        // after them at 7.
        int iRunning = 0;
        for (int i = 0; i < nElements && piDescriptors; ++i) {
            ElementRecord zRecord;
            zRecord.iLabel = piElementLabels ? piElementLabels[i] : i + 1;
            zRecord.iDescriptor = piDescriptors[i];
            // One value goes into both tables and the colour. Without values the defaults of
            // ElementRecord stand: 1, 1 and 7.
            if (piValues) {
                zRecord.iPhysicalTable = piValues[i];
                zRecord.iMaterialTable = piValues[i];
                zRecord.iColour = piValues[i];
            }
            // Without connectivity each count is 0, which also keeps the copy loop below from
            // touching the null pointer. An unknown descriptor gives 0 too and does not advance
            // iRunning, so packed connectivity must hold no entries for it.
            const int nCount = piConnectivity ? nodeCountOfDescriptor(piDescriptors[i]) : 0;
            const int iStart = piOffsets ? piOffsets[i] : iRunning;
            zRecord.iNodeCount = nCount;
            for (int j = 0; j < nCount; ++j)
                zRecord.aiNodeLabels[j] = piConnectivity[iStart + j];
            writeElementRecord(f, zRecord);
            if (nCount == 0)
                std::fprintf(f, "\n");  // a record without nodes keeps its (empty) node line
            iRunning += nCount;
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

// Node and triangle labels start at 1 on each call, whatever the counters hold. iOffset has to fit
// the index base: 1 for indices from 0, and 0 for indices from 1.
void CQorUnvWrite::writeTriangleMesh(int iOffset, int nTriangles, int nNodes, const int32_t* piTriangles,
                                     const double* pdCoordinates, const int32_t* piValues)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        writeDelimiter(f);
        beginNodes(f);
        for (int i = 0; i < nNodes && pdCoordinates; ++i)
            writeNodeRecord(f, i + 1, pdCoordinates + 3 * i);
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        for (int j = 0; j < nTriangles && piTriangles; ++j) {
            const int32_t iValue = piValues ? piValues[j] : 1;
            writeTriangleRecord(f, j + 1, piTriangles + 3 * j, iOffset, iValue, iValue, 7);
        }
        writeDelimiter(f);
        std::fflush(f);
        // Advanced as the last step of the guarded block, so a dump that stops early leaves the
        // counters unchanged. appendTriangleMesh continues its labels from here.
        m_iNodeCounter += nNodes;
        m_iElementCounter += nTriangles;
    });
}

void CQorUnvWrite::appendTriangleMesh(int iOffset, int nTriangles, int nNodes, const int32_t* piTriangles,
                                      const double* pdCoordinates)
{
    FILE* f = m_pzFile;
    // An enclosing test instead of an early return, because the counters at the end have to
    // advance even without an open file.
    if (f != nullptr) {
        qorUnvDump::guardDump(*this, [&] {
            // Nodes and triangles are independent here: a null array omits its whole dataset,
            // delimiters included, where writeTriangleMesh would write an empty one.
            if (pdCoordinates) {
                writeDelimiter(f);
                beginNodes(f);
                for (int i = 0; i < nNodes; ++i)
                    writeNodeRecord(f, m_iNodeCounter + i + 1, pdCoordinates + 3 * i);
                writeDelimiter(f);
            }
            if (piTriangles) {
                writeDelimiter(f);
                beginElements(f);
                // The node counter is added to the offset so that the corners match the labels
                // written above. After a mesh of 4 nodes and 2 triangles, index 0 with offset 1
                // gives node label 5, which is the first new node, and the first triangle gets
                // label 3.
                for (int j = 0; j < nTriangles; ++j)
                    writeTriangleRecord(f, m_iElementCounter + j + 1, piTriangles + 3 * j, iOffset + m_iNodeCounter,
                                        1, 1, 7);
                writeDelimiter(f);
            }
            std::fflush(f);
        });
    }
    // Labels of later meshes keep clear of this one, written or not.
    m_iNodeCounter += nNodes;
    m_iElementCounter += nTriangles;
}

void CQorUnvWrite::writeTriaQuadMesh(int nNodes, const int32_t* piNodeLabels, const double* pdPoints, int nTriangles,
                                     const int32_t* piTriangles, const int32_t* piTriangleValues, int nQuads,
                                     const int32_t* piQuads, const int32_t* piQuadValues)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        // The first label alone decides: if it is 0, node labels and connectivity both move up by
        // one, so 0, 1, 2 become 1, 2, 3. A list numbered from 0 must therefore begin with its 0.
        // Without labels there is no shift and the nodes are numbered from 1, so the connectivity
        // has to count from 1 as well.
        const int32_t iShift = (piNodeLabels && nNodes > 0 && piNodeLabels[0] == 0) ? 1 : 0;
        writeDelimiter(f);
        beginNodes(f);
        for (int i = 0; i < nNodes && pdPoints; ++i)
            qorUnvDump::writeNode(f, (piNodeLabels ? piNodeLabels[i] : i + 1) + iShift, pdPoints + 3 * i, 7);
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        // One record serves all elements, so both loops must set each field that varies. The
        // colour is not set and keeps its default of 7.
        ElementRecord zRecord;
        for (int j = 0; j < nTriangles && piTriangles; ++j) {
            zRecord.iLabel = j + 1;
            zRecord.iDescriptor = 91;
            zRecord.iPhysicalTable = zRecord.iMaterialTable = piTriangleValues ? piTriangleValues[j] : 1;
            zRecord.iNodeCount = 3;
            for (int k = 0; k < 3; ++k)
                zRecord.aiNodeLabels[k] = piTriangles[3 * j + k] + iShift;
            writeElementRecord(f, zRecord);
        }
        for (int j = 0; j < nQuads && piQuads; ++j) {
            // Quadrilaterals are numbered after the triangles to keep labels distinct: with 10
            // triangles the first one gets 11. The range stays reserved even if piTriangles is
            // null and no triangle was written.
            zRecord.iLabel = nTriangles + j + 1;
            zRecord.iDescriptor = 94;
            zRecord.iPhysicalTable = zRecord.iMaterialTable = piQuadValues ? piQuadValues[j] : 1;
            zRecord.iNodeCount = 4;
            for (int k = 0; k < 4; ++k)
                zRecord.aiNodeLabels[k] = piQuads[4 * j + k] + iShift;
            writeElementRecord(f, zRecord);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

void CQorUnvWrite::writeElementFaces(IElementFace* const* ppzBegin, IElementFace* const* ppzEnd)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        // A face's node list may hold nulls where an edge has no mid-node.
        INode* apzFaceNodes[8];
        // The array is reused for each face and cleared first, since a face with fewer than eight
        // nodes would otherwise show nodes of the face before it.
        auto faceNodes = [&apzFaceNodes](IElementFace* pzFace) {
            std::fill(apzFaceNodes, apzFaceNodes + 8, nullptr);
            pzFace->getNodes(apzFaceNodes);
        };
        std::vector<INode*> zNodes;
        // Testing pp lets a null begin pointer stand for an empty range, which can arrive from
        // data() of an empty vector in writeMarkedElementFaces.
        for (IElementFace* const* pp = ppzBegin; pp && pp != ppzEnd; ++pp) {
            if (*pp == nullptr)
                continue;
            faceNodes(*pp);
            for (INode* pzNode : apzFaceNodes)
                if (pzNode)
                    zNodes.push_back(pzNode);
        }
        // Neighbouring faces share nodes, and each node should be written once: two three-node
        // triangles with a common edge collect 6 entries, of which 4 remain.
        sortUniqueById(zNodes);

        writeDelimiter(f);
        beginNodes(f);
        for (INode* pzNode : zNodes) {
            double adPoint[3];
            pzNode->queryCoordinates(adPoint);
            qorUnvDump::writeNode(f, pzNode->queryId(), adPoint, 11);
        }
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        for (IElementFace* const* pp = ppzBegin; pp && pp != ppzEnd; ++pp) {
            if (*pp == nullptr)
                continue;
            const int nCorners = (*pp)->queryNumSides();
            const int nNodes = (*pp)->queryNumNodes();
            ElementRecord zRecord;
            zRecord.iLabel = (*pp)->queryLabel();
            // A triangle with any node count other than 3 is written as 92, so one with 5 nodes
            // still has six slots, one of them null. Faces without three corners are handled the
            // same way with 94 and 95.
            if (nCorners == 3)
                zRecord.iDescriptor = nNodes == 3 ? 91 : 92;
            else
                zRecord.iDescriptor = nNodes == 4 ? 94 : 95;
            // Taken from the descriptor and not from nNodes, so that the number of labels fits the
            // element type even when a mid-node is absent.
            zRecord.iNodeCount = nodeCountOfDescriptor(zRecord.iDescriptor);
            faceNodes(*pp);
            for (int i = 0; i < zRecord.iNodeCount; ++i)
                zRecord.aiNodeLabels[i] = qorUnvDump::nodeLabel(apzFaceNodes[i], 0);
            writeElementRecord(f, zRecord);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

void CQorUnvWrite::writeMarkedElementFaces(CFeWorkSpace* pzWorkSpace)
{
    if (m_pzFile == nullptr || pzWorkSpace == nullptr)
        return;
    std::vector<IElementFace*> zMarked;
    // Tells a failed gathering from an empty result. After a failure nothing is dumped, while a
    // finished search without hits still writes two empty datasets. The writing happens outside
    // this guard because writeElementFaces has its own.
    bool bGathered = false;
    qorUnvDump::guardDump(*this, [&] {
        std::vector<IElementFace*> zFaces = qorUnvDump::fetchList<IElementFace>(
            [&] { return pzWorkSpace->queryElementFaceCount(); },
            [&](IElementFace** out) { return pzWorkSpace->queryAllElementFaces(out); },
            "element face count not same as retrieved element face count");
        INode* apzCorners[8];
        for (IElementFace* pzFace : zFaces) {
            if (pzFace == nullptr)
                continue;
            // The returned count is held between 0 and the array size, so the loop below cannot
            // read past apzCorners.
            const int n = std::clamp(pzFace->getCornerNodes(apzCorners), 0, 8);
            for (int i = 0; i < n; ++i) {
                // One corner is enough, and mid-nodes are not looked at. The break keeps a face
                // with several such corners from being added more than once.
                if (apzCorners[i] && apzCorners[i]->isOnGeometryBelowDimension(3)) {
                    zMarked.push_back(pzFace);
                    break;
                }
            }
        }
        bGathered = true;
    });
    if (bGathered)
        writeElementFaces(zMarked.data(), zMarked.data() + zMarked.size());
}

void CQorUnvWrite::writeNodePairs(const NodeToNodeMap& zPairs)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        // A pair is left out when its first node is excluded (or either node
        // is missing).
        auto kept = [](const std::pair<INode* const, INode*>& zPair) {
            // The null tests have to stand before isMarked, which is called on the first node.
            return zPair.first && zPair.second && !zPair.first->isMarked();
        };
        // Writes the first nodes of all kept pairs as one dataset and the second nodes as another,
        // applying the same filter that the beams use, so each beam finds both of its ends.
        for (int iSide = 0; iSide < 2; ++iSide) {
            writeDelimiter(f);
            beginNodes(f);
            for (const auto& zPair : zPairs) {
                if (!kept(zPair))
                    continue;
                INode* pzNode = iSide == 0 ? zPair.first : zPair.second;
                double adPoint[3];
                pzNode->queryCoordinates(adPoint);
                qorUnvDump::writeNode(f, pzNode->queryId(), adPoint, iSide == 0 ? 1 : 7);
            }
            writeDelimiter(f);
        }
        // An empty map gives two empty node datasets and no element dataset. If there are pairs
        // but all are left out, the element dataset is written without records.
        if (!zPairs.empty()) {
            writeDelimiter(f);
            beginElements(f);
            int32_t iPosition = 0;
            for (const auto& zPair : zPairs) {
                // Counted before the filter, so a beam's label is the pair's position in the map:
                // if the second of three pairs is left out, the beams are labelled 1 and 3.
                ++iPosition;
                if (!kept(zPair))
                    continue;
                const int32_t aiNodes[2] = {zPair.first->queryId(), zPair.second->queryId()};
                writeBeamRecord(f, iPosition, aiNodes, 0, 1, 1, 7);
            }
            writeDelimiter(f);
        }
        std::fflush(f);
    });
}

// The triangle input of a tetrahedral run: its nodes labelled 1 to n, its
// triangles 1 to m.  A triangle element object that is no triangle, or whose
// corner is not among the record's nodes, and a packed triangle naming an
// unknown node (index -1) are left out.
void CQorUnvWrite::writeSurfaceTriangulation(qor_InpMesh_Tria* pzMesh)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzMesh == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        const int nNodes = std::max(pzMesh->nodeCount, 0);
        const int nTriangles = std::max(pzMesh->triangleCount, 0);
        writeDelimiter(f);
        beginNodes(f);
        for (int i = 0; i < nNodes; ++i) {
            double adPoint[3] = {0.0, 0.0, 0.0};
            // Node objects take precedence over packed coordinates. A null object is skipped
            // without renumbering the rest: if entry 1 is null, the labels are 1, 3, 4, so
            // triangle indices still lead to the right nodes.
            if (pzMesh->nodeObjects != nullptr) {
                if (pzMesh->nodeObjects[i] == nullptr)
                    continue;
                pzMesh->nodeObjects[i]->queryCoordinates(adPoint);
            } else if (pzMesh->coordinates != nullptr) {
                // The index is widened before the multiplication, because 3 * i would overflow an
                // int once i exceeds 715827882.
                std::copy_n(pzMesh->coordinates + 3 * static_cast<size_t>(i), 3, adPoint);
            } else {
                continue;
            }
            writeNodeRecord(f, i + 1, adPoint);
        }
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        for (int j = 0; j < nTriangles; ++j) {
            // Starting at -1 means that a triangle with no source array to fill it fails the range
            // test below and is skipped.
            int32_t aiNodes[3] = {-1, -1, -1};
            if (pzMesh->triangleObjects != nullptr) {
                IElement* pzTriangle = pzMesh->triangleObjects[j];
                INode* apzNodes[8] = {};
                // The order of the tests matters: the key-node count is checked against 8 before
                // queryKeyNodes writes into the eight-entry array, and the neutral type is read
                // only after the null test.
                if (pzTriangle == nullptr || pzTriangle->queryNeutralType() != 1 ||
                    pzTriangle->queryNumKeyNodes() > 8 || pzTriangle->queryKeyNodes(apzNodes) < 3)
                    continue;
                for (int k = 0; k < 3; ++k) {
                    auto it = pzMesh->nodeObjectIndex.find(apzNodes[k]);
                    aiNodes[k] = it == pzMesh->nodeObjectIndex.end() ? -1 : it->second;
                }
            } else if (pzMesh->triangleNodes != nullptr) {
                std::copy_n(pzMesh->triangleNodes + 3 * static_cast<size_t>(j), 3, aiNodes);
            }
            // The indices count from 0, so valid ones run from 0 to nNodes - 1. The offset of 1 in
            // the record then makes index 0 the label 1, as in the node loop. The triangle label
            // stays j + 1, so skipped triangles leave gaps.
            if (aiNodes[0] < 0 || aiNodes[1] < 0 || aiNodes[2] < 0 || aiNodes[0] >= nNodes || aiNodes[1] >= nNodes ||
                aiNodes[2] >= nNodes)
                continue;
            writeTriangleRecord(f, j + 1, aiNodes, 1, 1, 1, 7);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

// One layer of a sweep as a surface mesh: every source element moved onto
// the layer along the node lines of its nodes (nodes without a line are
// left out of the element).
void CQorUnvWrite::writeSweepLayer(qorMirloHexSweepMesher* pzMesher, int iLayer)
{
    if (m_pzFile == nullptr || pzMesher == nullptr)
        return;
    FILE* f = m_pzFile;
    qorUnvDump::guardDump(*this, [&] {
        // The count is held at 0 or above before the cast, since a negative int would become a
        // huge size_t. The list is then cut to the number of elements actually returned.
        std::vector<IElement*> zElements(static_cast<size_t>(std::max(0, pzMesher->queryNumSourceElements())),
                                         nullptr);
        zElements.resize(static_cast<size_t>(std::max(0, pzMesher->getSourceElements(zElements.data()))));
        // Runs parallel to zElements: entry e holds the layer nodes of source element e in the
        // element's own node order, which the connectivity below depends on.
        std::vector<std::vector<INode*>> zMoved(zElements.size());
        std::vector<INode*> zNodes;
        for (size_t e = 0; e < zElements.size(); ++e) {
            if (zElements[e] == nullptr)
                continue;
            for (INode* pzNode : zElements[e]->queryNodeVector()) {
                INodeLine* pzLine = pzNode != nullptr ? pzNode->queryNodeLine() : nullptr;
                INode* pzLayerNode = pzLine != nullptr ? pzLine->getNode(iLayer) : nullptr;
                if (pzLayerNode == nullptr)
                    continue;
                zMoved[e].push_back(pzLayerNode);
                zNodes.push_back(pzLayerNode);
            }
        }
        // Source elements share nodes, so the same layer node was collected several times; this
        // leaves one record for each.
        sortUniqueById(zNodes);
        writeDelimiter(f);
        beginNodes(f);
        for (INode* pzNode : zNodes) {
            double adPoint[3];
            pzNode->queryCoordinates(adPoint);
            qorUnvDump::writeNode(f, pzNode->queryId(), adPoint, 11);
        }
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        for (size_t e = 0; e < zElements.size(); ++e) {
            const size_t n = zMoved[e].size();
            // Also drops null source elements, whose list stayed empty, so the queryId call below
            // is not made on a null pointer.
            if (n < 3)
                continue;
            ElementRecord zRecord;
            // The label is the source element's id, so dumps of different layers give the same
            // label to the same source element.
            zRecord.iLabel = zElements[e]->queryId();
            zRecord.iDescriptor = n == 3 ? 91 : 94;
            zRecord.iNodeCount = n == 3 ? 3 : 4;
            for (int i = 0; i < zRecord.iNodeCount; ++i)
                zRecord.aiNodeLabels[i] = zMoved[e][static_cast<size_t>(i)]->queryId();
            writeElementRecord(f, zRecord);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

void CQorUnvWrite::writeBeamSet(PointSegmentSet* pzSet, int iValue)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzSet == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        const int nPoints = std::max(pzSet->pointCount, 0);
        // Without a segment array the count becomes 0 and the element dataset is omitted, leaving
        // a plain point dump.
        const int nSegments = pzSet->segments != nullptr ? std::max(pzSet->segmentCount, 0) : 0;
        const int iDimension = pzSet->dimension == 2 ? 2 : 3;
        // Labels start at 1: a set that uses the id 0 is shifted up by one.
        int32_t iShift = 0;
        // All ids are searched, since the 0 may stand anywhere. With ids 4, 0, 7 the labels become
        // 5, 1, 8, and a segment from 0 to 4 is written as 1 to 5 because the same shift is passed
        // to writeBeamRecord.
        for (int i = 0; i < nPoints && pzSet->pointIds != nullptr; ++i)
            if (pzSet->pointIds[i] == 0)
                iShift = 1;
        writeDelimiter(f);
        beginNodes(f);
        for (int i = 0; i < nPoints; ++i) {
            double adPoint[3] = {0.0, 0.0, 0.0};
            // The dimension is also the stride: in a planar set point 3 reads entries 6 and 7 and
            // keeps z at 0. Without coordinates the points are still written, all at the origin.
            for (int k = 0; k < iDimension && pzSet->coordinates != nullptr; ++k)
                adPoint[k] = pzSet->coordinates[static_cast<size_t>(iDimension) * static_cast<size_t>(i) + k];
            const int32_t iLabel = (pzSet->pointIds != nullptr ? pzSet->pointIds[i] : i) + iShift;
            qorUnvDump::writeNode(f, iLabel, adPoint, 11, iValue);
        }
        writeDelimiter(f);
        if (nSegments > 0) {
            writeDelimiter(f);
            beginElements(f);
            for (int i = 0; i < nSegments; ++i) {
                const int32_t aiNodes[2] = {pzSet->segments[2 * i], pzSet->segments[2 * i + 1]};
                writeBeamRecord(f, i + 1, aiNodes, iShift, iValue, iValue, 11);
            }
            writeDelimiter(f);
        }
        std::fflush(f);
    });
}

namespace {

// A polyline as a point set: ids 1..n unless given, a segment from every
// point to the next and, when closed, from the last back to the first.
void writePolylineSet(CQorUnvWrite& oWriter, int nPoints, const int32_t* piIds, int iDimension,
                      const std::vector<double>& zCoordinates, bool bClosed)
{
    if (nPoints <= 0)
        return;
    std::vector<int32_t> zIds(static_cast<size_t>(nPoints));
    for (int i = 0; i < nPoints; ++i)
        zIds[static_cast<size_t>(i)] = piIds != nullptr ? piIds[i] : i + 1;
    std::vector<int32_t> zSegments;
    // Four points give 4 segments when closed and 3 when open. A single point gives none either
    // way, which avoids a segment from the point to itself.
    const int nSegments = bClosed && nPoints > 1 ? nPoints : nPoints - 1;
    zSegments.reserve(2 * static_cast<size_t>(std::max(nSegments, 0)));
    for (int i = 0; i < nSegments; ++i) {
        zSegments.push_back(zIds[static_cast<size_t>(i)]);
        // Segments name point ids, not positions, to match the labels writeBeamSet gives the
        // points. The remainder takes effect just for the closing segment; in an open line i + 1
        // stays below nPoints.
        zSegments.push_back(zIds[static_cast<size_t>((i + 1) % nPoints)]);
    }
    PointSegmentSet zSet;
    initPointSegmentSet(&zSet, iDimension, nPoints, zIds.data(), zCoordinates.data(), nSegments,
                        zSegments.data());
    // The set is released by an explicit call and not by a destructor, so both the normal path and
    // the exception path have to free it.
    try {
        oWriter.writeBeamSet(&zSet, 1);
    } catch (...) {
        freePointSegmentSet(&zSet);
        throw;
    }
    freePointSegmentSet(&zSet);
}

}  // namespace

void CQorUnvWrite::writePolyline(int nPoints, const int32_t* piIds, const double* pdX, const double* pdY,
                                 const double* pdZ, int iClosed)
{
    if (m_pzFile == nullptr || nPoints <= 0 || pdX == nullptr || pdY == nullptr)
        return;
    // Interleaves the separate arrays into x, y, z triples, the layout writeBeamSet expects for
    // dimension 3; point 2 fills entries 6 to 8. A null pdZ puts the line in the plane z = 0,
    // whereas pdX and pdY are required.
    std::vector<double> zCoordinates(3 * static_cast<size_t>(nPoints), 0.0);
    for (int i = 0; i < nPoints; ++i) {
        zCoordinates[3 * static_cast<size_t>(i)] = pdX[i];
        zCoordinates[3 * static_cast<size_t>(i) + 1] = pdY[i];
        zCoordinates[3 * static_cast<size_t>(i) + 2] = pdZ != nullptr ? pdZ[i] : 0.0;
    }
    writePolylineSet(*this, nPoints, piIds, 3, zCoordinates, iClosed != 0);
}

void CQorUnvWrite::writePointPolyline(int nPoints, const int32_t* piIds, const double* pdPoints, int iClosed)
{
    if (m_pzFile == nullptr || nPoints <= 0 || pdPoints == nullptr)
        return;
    // Reads 3 * nPoints doubles, so pdPoints has to hold full triples even for a flat line.
    std::vector<double> zCoordinates(pdPoints, pdPoints + 3 * static_cast<size_t>(nPoints));
    writePolylineSet(*this, nPoints, piIds, 3, zCoordinates, iClosed != 0);
}

// The ids come last here, not second as in the other two polyline writers, and there is no closing
// flag: the line stays open. To draw a closed outline the caller has to repeat the first point or
// use writePolyline.
void CQorUnvWrite::writePlanarPolyline(int nPoints, const double* pdX, const double* pdY, const int32_t* piIds)
{
    if (m_pzFile == nullptr || nPoints <= 0 || pdX == nullptr || pdY == nullptr)
        return;
    // Two values per point, matching the dimension of 2 passed on below; writeBeamSet then
    // supplies z = 0.
    std::vector<double> zCoordinates(2 * static_cast<size_t>(nPoints), 0.0);
    for (int i = 0; i < nPoints; ++i) {
        zCoordinates[2 * static_cast<size_t>(i)] = pdX[i];
        zCoordinates[2 * static_cast<size_t>(i) + 1] = pdY[i];
    }
    writePolylineSet(*this, nPoints, piIds, 2, zCoordinates, false);
}
