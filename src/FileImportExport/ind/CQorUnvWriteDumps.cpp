// Universal-file mesh dumps over mesh-database objects: the whole database,
// element lists, mesh faces and mesh volumes.
#include <algorithm>

#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorNodeLocation.h"
#include "qorUnvDumpSupport.h"

using qorUnvDump::WriteError;

namespace {

// Matches case 7 of descriptorOf. Most writers below test for it first and split or reshape the
// element instead of writing it as it stands.
constexpr int kPyramidType = 7;
// Start of the label range for records with no element id of their own. It keeps them apart from
// elements whose ids lie below 500000. Each dump starts its own counter here, so labels repeat
// from one dump to the next.
constexpr int32_t kExtraLabelStart = 500000;

// Reads the id without a null check, so null nodes must be filtered out before sorting.
bool byId(const INode* a, const INode* b)
{
    return a->queryId() < b->queryId();
}

// The element's node at index i, null beyond its list.
INode* nodeAt(const IElement* pzElement, int i)
{
    const ElementNodeList& zNodes = pzElement->queryNodeVector();
    return i < static_cast<int>(zNodes.size()) ? zNodes[static_cast<size_t>(i)] : nullptr;
}

// Picks nodes by position in the element's own list and stores their labels in record order.
// Label, descriptor and colour are left to the caller. Neither nCount nor the length of piIndices
// is checked, so nCount must fit both the index table and the record's label array.
void fillFrom(CQorUnvWrite::ElementRecord& zRecord, const IElement* pzElement, const int* piIndices, int nCount,
              int32_t iShift)
{
    zRecord.iNodeCount = nCount;
    for (int i = 0; i < nCount; ++i)
        zRecord.aiNodeLabels[i] = qorUnvDump::nodeLabel(nodeAt(pzElement, piIndices[i]), iShift);
}

// A pyramid as its base quadrilateral and four side triangles, each record
// labelled from the running counter.  A pyramid without the 13 nodes of the
// quadratic form is written linear.
void writePyramidAsFaces(FILE* f, const IElement* pzElement, int32_t iShift, int32_t& iCounter)
{
    CQorUnvWrite::ElementRecord zRecord;
    // The node count decides here, not the element's order. Each pyramid takes five labels from
    // the counter in either form: the first gets 500000 to 500004, the next starts at 500005.
    const bool bQuadratic = pzElement->queryNumNodes() >= 13;
    if (!bQuadratic) {
        // Corners 0 to 3 form the base and 4 is the apex. The base runs 0, 3, 2, 1, against the
        // direction in which the sides take their bottom edges (0 to 1, 1 to 2), so the five faces
        // wind consistently.
        static const int aiBase[4] = {0, 3, 2, 1};
        static const int aiSides[4][3] = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
        zRecord.iLabel = iCounter++;
        zRecord.iDescriptor = 94;
        zRecord.iColour = 1;
        fillFrom(zRecord, pzElement, aiBase, 4, iShift);
        CQorUnvWrite::writeElementRecord(f, zRecord);
        // One record is reused for all faces. fillFrom resets the node count to 3, so the fourth
        // label left over from the base no longer counts.
        for (const auto& aiSide : aiSides) {
            zRecord.iLabel = iCounter++;
            zRecord.iDescriptor = 91;
            zRecord.iColour = 11;
            fillFrom(zRecord, pzElement, aiSide, 3, iShift);
            CQorUnvWrite::writeElementRecord(f, zRecord);
        }
        return;
    }
    static const int aiBase[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // In the 13-node form the base alternates corner and midside: corners 0, 2, 4, 6 and midsides
    // 1, 3, 5, 7. Nodes 8 to 11 sit on the edges from those corners to the apex, 12. A side walks
    // its outline: 0, 1, 2 along the base, 9 up to 12, then back down through 8.
    static const int aiSides[4][6] = {
        {0, 1, 2, 9, 12, 8}, {2, 3, 4, 10, 12, 9}, {4, 5, 6, 11, 12, 10}, {6, 7, 0, 8, 12, 11}};
    zRecord.iLabel = iCounter++;
    zRecord.iDescriptor = 95;
    zRecord.iColour = 1;
    fillFrom(zRecord, pzElement, aiBase, 8, iShift);
    CQorUnvWrite::writeElementRecord(f, zRecord);
    for (const auto& aiSide : aiSides) {
        zRecord.iLabel = iCounter++;
        zRecord.iDescriptor = 92;
        zRecord.iColour = 11;
        fillFrom(zRecord, pzElement, aiSide, 6, iShift);
        CQorUnvWrite::writeElementRecord(f, zRecord);
    }
}

// A pyramid as two tetrahedra: the first under the pyramid's id, the second
// from the running counter.  Quadratic pyramids need their 13 nodes; any
// other pyramid is not written.
void writePyramidAsTetrahedra(FILE* f, const IElement* pzElement, int32_t iShift, int32_t& iCounter)
{
    CQorUnvWrite::ElementRecord zRecord;
    zRecord.iColour = 11;
    const int iOrder = pzElement->queryOrder();
    // Order and node count must both fit. When neither branch applies, nothing is written and the
    // counter does not move.
    if (iOrder == 1 && pzElement->queryNumNodes() >= 5) {
        // The base is cut along the diagonal 1-3, which both tetrahedra share along with the apex.
        // The second has corners 1, 2, 3, 4.
        static const int aiFirst[4] = {0, 1, 3, 4};
        static const int aiSecond[4] = {1, 2, 3, 4};
        zRecord.iDescriptor = 111;
        zRecord.iLabel = pzElement->queryId();
        fillFrom(zRecord, pzElement, aiFirst, 4, iShift);
        CQorUnvWrite::writeElementRecord(f, zRecord);
        zRecord.iLabel = iCounter++;
        fillFrom(zRecord, pzElement, aiSecond, 4, iShift);
        CQorUnvWrite::writeElementRecord(f, zRecord);
    } else if (iOrder == 2 && pzElement->queryNumNodes() >= 13) {
        // The same cut, now along the diagonal 2-6. Each list gives the six nodes around the
        // triangular base, then the three midsides towards the apex, then the apex. The diagonal
        // has no midside node of its own, so one of its end corners is repeated there: 2 in this
        // list, 6 in the second.
        static const int aiFirst[10] = {0, 1, 2, 2, 6, 7, 8, 9, 11, 12};
        static const int aiSecond[10] = {4, 5, 6, 6, 2, 3, 10, 11, 9, 12};
        zRecord.iDescriptor = 118;
        zRecord.iLabel = pzElement->queryId();
        fillFrom(zRecord, pzElement, aiFirst, 10, iShift);
        CQorUnvWrite::writeElementRecord(f, zRecord);
        zRecord.iLabel = iCounter++;
        fillFrom(zRecord, pzElement, aiSecond, 10, iShift);
        CQorUnvWrite::writeElementRecord(f, zRecord);
    }
}

// A pyramid as a brick whose top face collapses onto the apex.  One
// without the 13 nodes of the quadratic form is written linear.
void writePyramidAsBrick(FILE* f, const IElement* pzElement, int32_t iShift)
{
    CQorUnvWrite::ElementRecord zRecord;
    zRecord.iLabel = pzElement->queryId();
    zRecord.iColour = 11;
    if (pzElement->queryNumNodes() >= 13) {
        // The brick wants eight base nodes, four on the upright edges and eight around the top.
        // The pyramid supplies the first twelve directly, and apex 12 fills all eight top
        // positions.
        static const int aiNodes[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12, 12, 12, 12, 12, 12};
        zRecord.iDescriptor = 116;
        fillFrom(zRecord, pzElement, aiNodes, 20, iShift);
    } else {
        // Four base corners, then apex 4 repeated for the four top corners. As in the quadratic
        // case the result is one record under the pyramid's own id, so no extra label is needed.
        static const int aiNodes[8] = {0, 1, 2, 3, 4, 4, 4, 4};
        zRecord.iDescriptor = 115;
        fillFrom(zRecord, pzElement, aiNodes, 8, iShift);
    }
    CQorUnvWrite::writeElementRecord(f, zRecord);
}

void writePlainElement(FILE* f, IElement* pzElement, int32_t iShift, int32_t iColour)
{
    CQorUnvWrite::ElementRecord zRecord;
    qorUnvDump::fillElementRecord(zRecord, pzElement, iShift, iColour);
    CQorUnvWrite::writeElementRecord(f, zRecord);
}

// Null entries are skipped, so lists with gaps are accepted. iShift must be the one passed to the
// element writers of the same dump, otherwise connectivity would refer to different labels.
void writeSpaceNodes(FILE* f, const std::vector<INode*>& zNodes, int32_t iShift, int32_t iColour)
{
    for (INode* pzNode : zNodes) {
        if (pzNode == nullptr)
            continue;
        double adPoint[3];
        pzNode->queryCoordinates(adPoint);
        qorUnvDump::writeNode(f, pzNode->queryId() + iShift, adPoint, iColour);
    }
}

// The first non-null node alone decides the shift for the whole dump. If its id is 0, ids 0, 1, 2
// are written as 1, 2, 3; if it is 5, the ids stay unchanged. An empty or all-null list gives 0.
int32_t shiftOf(const std::vector<INode*>& zNodes)
{
    for (const INode* pzNode : zNodes)
        if (pzNode)
            return pzNode->queryId() == 0 ? 1 : 0;
    return 0;
}

}  // namespace

namespace qorUnvDump {

// Writes two fixed-width lines per node. The first holds the label, iSystem in both coordinate
// system fields, and the colour, ten columns each.
void writeNode(FILE* pzFile, int32_t iLabel, const double adPoint[3], int32_t iColour, int32_t iSystem)
{
    if (pzFile == nullptr)
        return;
    std::fprintf(pzFile, "%10i%10i%10i%10i\n", iLabel, iSystem, iSystem, iColour);
    // Sixteen decimals give 17 significant digits, enough to read a double back exactly. Even with
    // a sign and a three-digit exponent a finite number takes 24 characters, so a blank still
    // separates the 25-column fields.
    std::fprintf(pzFile, "%25.16le%25.16le%25.16le\n", adPoint[0], adPoint[1], adPoint[2]);
}

// Any order other than 1 takes the quadratic code: type 3 gives 111 for order 1 and 118 for order
// 2. Types not listed return 0, which fillElementRecord stores without a check.
int32_t descriptorOf(int iNeutralType, int iOrder)
{
    const bool bLinear = iOrder == 1;
    switch (iNeutralType) {
    case 1: return bLinear ? 91 : 92;
    case 2: return bLinear ? 94 : 95;
    case 3: return bLinear ? 111 : 118;
    case 4: return bLinear ? 115 : 116;
    case 6: return bLinear ? 112 : 113;
    case 7: return bLinear ? 119 : 120;
    default: return 0;
    }
}

void fillElementRecord(CQorUnvWrite::ElementRecord& zRecord, IElement* pzElement, int32_t iShift, int32_t iColour)
{
    // The element label is the plain id; the shift applies to node labels only.
    zRecord.iLabel = pzElement->queryId();
    zRecord.iDescriptor = descriptorOf(pzElement->queryNeutralType(), pzElement->queryOrder());
    zRecord.iPhysicalTable = 1;
    zRecord.iMaterialTable = 1;
    zRecord.iColour = iColour;
    const ElementNodeList& zNodes = pzElement->queryNodeVector();
    // The cap keeps the loop inside the record's label array. Nodes beyond kMaxNodes are left out,
    // and the stored count matches what was copied.
    const int n = std::min(static_cast<int>(zNodes.size()), CQorUnvWrite::ElementRecord::kMaxNodes);
    zRecord.iNodeCount = n;
    for (int i = 0; i < n; ++i)
        zRecord.aiNodeLabels[i] = nodeLabel(zNodes[static_cast<size_t>(i)], iShift);
}

}  // namespace qorUnvDump

void CQorUnvWrite::writeWorkspace(CFeWorkSpace* pzWorkSpace)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzWorkSpace == nullptr)
        return;
    qorUnvDump::guardDump(
        *this,
        [&] {
            // All counts are checked before the first delimiter is written, so a WriteError raised
            // by them leaves no partly written section behind.
            const int nNodes = pzWorkSpace->queryNodeCount();
            if (nNodes < 1)
                throw WriteError("no nodes");
            std::vector<INode*> zNodes(static_cast<size_t>(nNodes));
            if (pzWorkSpace->queryAllNodes(zNodes.data()) != nNodes)
                throw WriteError("node count not same as retrieved node count");
            const int nElements = pzWorkSpace->queryElementCount();
            if (nElements < 1)
                throw WriteError("no elements");
            std::vector<IElement*> zElements(static_cast<size_t>(nElements));
            if (pzWorkSpace->queryAllElements(zElements.data()) != nElements)
                throw WriteError("element count not same as retrieved element count");
            const int nDropped = pzWorkSpace->queryDropMidNodeCount();
            std::vector<INode*> zDropped(static_cast<size_t>(std::max(nDropped, 0)));
            // Unlike the two lists above, a short result is accepted here. The returned count is
            // clamped to the buffer size and the list cut to it: 3 of 5 keeps three, and a
            // negative count keeps none.
            if (nDropped > 0)
                zDropped.resize(static_cast<size_t>(std::clamp(pzWorkSpace->queryDropMidNodes(zDropped.data()), 0,
                                                               nDropped)));

            const int32_t iShift = shiftOf(zNodes);
            writeDelimiter(f);
            beginNodes(f);
            writeSpaceNodes(f, zNodes, iShift, 11);
            // These nodes join the same section, under the shift taken from the main node list.
            writeSpaceNodes(f, zDropped, iShift, 11);
            // This delimiter closes the node section; the next one opens the element section. The
            // other writers follow the same pairing.
            writeDelimiter(f);

            int32_t iCounter = kExtraLabelStart;
            writeDelimiter(f);
            beginElements(f);
            for (IElement* pzElement : zElements) {
                if (pzElement == nullptr)
                    continue;
                if (pzElement->queryNeutralType() == kPyramidType)
                    writePyramidAsFaces(f, pzElement, iShift, iCounter);
                else
                    writePlainElement(f, pzElement, iShift, 7);
            }
            writeDelimiter(f);
            std::fflush(f);
        },
        true);
}

// Writes every node of the workspace, whether or not the given elements use it, and leaves ids
// unshifted. Pyramids get no special treatment here and go out under descriptor 119 or 120.
void CQorUnvWrite::Write(int iCount, IElement* const* ppzElements)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        CFeWorkSpace* pzWorkSpace = CFeWorkSpace::getInstance();
        const int nNode = pzWorkSpace->queryNodeCount();
        std::vector<INode*> zNodes(static_cast<size_t>(std::max(nNode, 0)));
        const int nNodeRet = nNode > 0 ? pzWorkSpace->queryAllNodes(zNodes.data()) : 0;
        if (MACH__checking_level && nNode != nNodeRet)
            ERROR_assertion_failed("FileImportExport/ind/CQorUnvWrite", __LINE__,
                                   "(nNode == nNodeRet) && (\" CQorUnvWrite::Write\")");
        if (nNodeRet > nNode)
            throw WriteError("node count not same as retrieved node count");
        // A retrieved count below the announced one is tolerated: the list is cut to the nodes
        // actually returned. With checking switched on, the mismatch has already been reported
        // above.
        zNodes.resize(static_cast<size_t>(std::max(nNodeRet, 0)));

        writeDelimiter(f);
        beginNodes(f);
        writeSpaceNodes(f, zNodes, 0, 7);
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        // A null array leaves the element section empty, but its delimiters are still written.
        for (int i = 0; i < iCount && ppzElements; ++i)
            if (ppzElements[i])
                writePlainElement(f, ppzElements[i], 0, 11);
        writeDelimiter(f);
        std::fflush(f);
    });
}

// Takes a half-open range and writes just the nodes its elements refer to. A null begin pointer or
// an empty range still produces both sections, without entries.
void CQorUnvWrite::writeElements(IElement* const* ppzBegin, IElement* const* ppzEnd)
{
    FILE* f = m_pzFile;
    if (f == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        std::vector<INode*> zNodes;
        for (IElement* const* pp = ppzBegin; pp && pp != ppzEnd; ++pp)
            if (*pp)
                for (INode* pzNode : (*pp)->queryNodeVector())
                    if (pzNode)
                        zNodes.push_back(pzNode);
        // Neighbouring elements push their shared nodes repeatedly. Sorting by id brings equal
        // pointers together, given distinct ids, so that unique can drop the repeats: two
        // four-node quadrilaterals with a common edge push 8 entries and leave 6.
        std::sort(zNodes.begin(), zNodes.end(), byId);
        zNodes.erase(std::unique(zNodes.begin(), zNodes.end()), zNodes.end());

        writeDelimiter(f);
        beginNodes(f);
        writeSpaceNodes(f, zNodes, 0, 11);
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        for (IElement* const* pp = ppzBegin; pp && pp != ppzEnd; ++pp) {
            if (*pp == nullptr)
                continue;
            if ((*pp)->queryNeutralType() == kPyramidType)
                writePyramidAsBrick(f, *pp, 0);
            else
                writePlainElement(f, *pp, 0, 7);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
}

void CQorUnvWrite::writeFaces(IMeshFace* const* ppzBegin, IMeshFace* const* ppzEnd)
{
    if (m_pzFile == nullptr)
        return;
    std::vector<IElement*> zElements;
    // Set as the last step of gathering. If that step is cut short by an exception, the flag stays
    // false and no incomplete element list is passed on.
    bool bGathered = false;
    qorUnvDump::guardDump(*this, [&] {
        for (IMeshFace* const* pp = ppzBegin; pp && pp != ppzEnd; ++pp) {
            if (*pp == nullptr)
                continue;
            std::vector<IElement*> zFaceElements = qorUnvDump::fetchList<IElement>(
                [&] { return (*pp)->queryNumElements(); }, [&](IElement** out) { return (*pp)->getElements(out); },
                "element count not same as retrieved element count");
            zElements.insert(zElements.end(), zFaceElements.begin(), zFaceElements.end());
        }
        bGathered = true;
    });
    // Called after the guarded block has ended, because writeElements sets up its own guardDump.
    if (bGathered)
        writeElements(zElements.data(), zElements.data() + zElements.size());
}

void CQorUnvWrite::writeMeshObject(IMeshVolume* pzVolume, bool bRaiseLabels)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzVolume == nullptr)
        return;
    std::vector<IMeshFace*> zFaces;
    bool bDumpFaces = false;
    qorUnvDump::guardDump(*this, [&] {
        // The flag alone sets the shift; node ids are not examined, so with it every node label
        // goes up by one even if no id is 0.
        const int32_t iShift = bRaiseLabels ? 1 : 0;
        // A volume without elements of its own is dumped through its faces, but only when labels
        // are not raised, since writeFaces has no way to take a shift. With raised labels the
        // volume's own lists are used even if empty.
        if (!bRaiseLabels && pzVolume->queryNumElements() <= 0) {
            zFaces = qorUnvDump::fetchList<IMeshFace>([&] { return pzVolume->queryNumFaces(); },
                                                      [&](IMeshFace** out) { return pzVolume->getFaces(out); },
                                                      "face count not same as retrieved face count");
            bDumpFaces = true;
            // Leaves the lambda only. The faces are written after guardDump returns, by the call
            // at the end of the method.
            return;
        }
        std::vector<INode*> zNodes = qorUnvDump::fetchList<INode>(
            [&] { return pzVolume->queryNumMeshNodes(); }, [&](INode** out) { return pzVolume->getMeshNodes(out); },
            "node count not same as retrieved node count");
        std::vector<IElement*> zElements = qorUnvDump::fetchList<IElement>(
            [&] { return pzVolume->queryNumElements(); }, [&](IElement** out) { return pzVolume->getElements(out); },
            "element count not same as retrieved element count");

        writeDelimiter(f);
        beginNodes(f);
        writeSpaceNodes(f, zNodes, iShift, 7);
        writeDelimiter(f);
        // Used for the second tetrahedron of each pyramid. Two pyramids that are both written give
        // their own ids to the first halves, and 500000 and 500001 to the second halves.
        int32_t iCounter = kExtraLabelStart;
        writeDelimiter(f);
        beginElements(f);
        for (IElement* pzElement : zElements) {
            if (pzElement == nullptr)
                continue;
            if (pzElement->queryNeutralType() == kPyramidType)
                writePyramidAsTetrahedra(f, pzElement, iShift, iCounter);
            else
                writePlainElement(f, pzElement, iShift, 7);
        }
        writeDelimiter(f);
        std::fflush(f);
    });
    if (bDumpFaces)
        writeFaces(zFaces.data(), zFaces.data() + zFaces.size());
}

// Mode 2 writes positions in the face's two-dimensional space with z set to 0; any other mode
// writes the spatial coordinates.
void CQorUnvWrite::writeMeshFace(IMeshFace* pzFace, int iMode)
{
    FILE* f = m_pzFile;
    if (f == nullptr || pzFace == nullptr)
        return;
    qorUnvDump::guardDump(*this, [&] {
        std::vector<INode*> zNodes = qorUnvDump::fetchList<INode>(
            [&] { return pzFace->queryNumAllNodes(); }, [&](INode** out) { return pzFace->getAllNodes(out); },
            "node count not same as retrieved node count");
        std::vector<IElement*> zElements = qorUnvDump::fetchList<IElement>(
            [&] { return pzFace->queryNumElements(); }, [&](IElement** out) { return pzFace->getElements(out); },
            "element count not same as retrieved element count");

        // The label shift follows the first label written (a slave scar
        // node is written under its master's id).
        int32_t iShift = 0;
        for (INode* pzNode : zNodes) {
            if (pzNode == nullptr)
                continue;
            INode* pzMaster = pzNode->queryMasterScarNode();
            // Has to use the same choice of master or node as the writing loop below, so that the
            // shift is based on the id that really appears in the file.
            iShift = (pzMaster ? pzMaster : pzNode)->queryId() == 0 ? 1 : 0;
            break;
        }

        writeDelimiter(f);
        beginNodes(f);
        for (INode* pzNode : zNodes) {
            if (pzNode == nullptr)
                continue;
            INode* pzMaster = pzNode->queryMasterScarNode();
            INode* pzWritten = pzMaster ? pzMaster : pzNode;
            double adPoint[3] = {0.0, 0.0, 0.0};
            if (iMode == 2) {
                // The label and the position may come from different nodes. For node 57 with
                // master 12 the label is 12 plus the shift. The position is that of 12 if it lies
                // on this face, otherwise that of 57, since a 2D location is looked up relative to
                // the face.
                INode* pzLocated = pzNode;
                if (pzMaster) {
                    if (CUtilMeshFace::isScarNodeOnFace(pzFace, pzMaster)) {
                        pzLocated = pzMaster;
                    } else if (MACH__checking_level && !CUtilMeshFace::isScarNodeOnFace(pzFace, pzNode)) {
                        ERROR_assertion_failed("FileImportExport/ind/CQorUnvWrite", __LINE__,
                                               "true == CUtilMeshFace::isScarNodeOnFace(&oMeshFace,pzSlaveScarNode)");
                    }
                }
                // Without a location the dump is abandoned by an exception type distinct from
                // WriteError, rather than writing the zeros adPoint was initialised with.
                if (!get2dLocation(pzLocated, pzFace, adPoint))
                    throw qorUnvDump::LocationMissing();
                adPoint[2] = 0.0;
            } else {
                pzWritten->queryCoordinates(adPoint);
            }
            qorUnvDump::writeNode(f, pzWritten->queryId() + iShift, adPoint, 11);
        }
        writeDelimiter(f);
        writeDelimiter(f);
        beginElements(f);
        // Pyramids are left out here, not converted as in the other writers.
        for (IElement* pzElement : zElements)
            if (pzElement && pzElement->queryNeutralType() != kPyramidType)
                writePlainElement(f, pzElement, iShift, 7);
        writeDelimiter(f);
        std::fflush(f);
    });
}
