// Universal-file mesh dumps: labels, colours, pyramid renderings, the array
// and family writers, and what a failing dump leaves behind.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <initializer_list>

#include "ERROR_assertion.h"
#include "UnvDumpDoubles.h"
#include "qorPointSegmentSet.h"
#include "qor_InpMesh_Tria.h"
#include "qor_error.h"

using namespace unvtest;

namespace {

// Checks the writer's universal-file output character by character. A typical test builds nodes
// and elements, either filed in the CFeWorkSpace singleton or owned by MeshPieces, runs its dumps
// inside a scope that closes the file, and compares body() with text put together by the record
// helpers below. That text is a 2411 dataset for nodes and a 2412 dataset for elements, each
// between delimiter lines. Labels, colours and descriptors are written out by hand in the
// expectations, so a change to one of them shows as a difference. Tests of refused input also
// capture standard output.
std::string fmt(const char* psFormat, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* psFormat, ...)
{
    // The longest text formatted here is a coordinate line of three 25-character fields and a line
    // end, 76 characters; vsnprintf would cut anything beyond 511.
    char acBuffer[512];
    va_list zArgs;
    va_start(zArgs, psFormat);
    std::vsnprintf(acBuffer, sizeof acBuffer, psFormat, zArgs);
    va_end(zArgs);
    return acBuffer;
}

// Opens and closes a dataset alike, so two datasets in a row have two of these lines between them:
// the closing one and the one that begins the next head.
const std::string kDelim = "    -1\n";
const std::string kNodesHead = kDelim + "  2411\n";
const std::string kElementsHead = kDelim + "  2412\n";

// iSystem fills both the second and the third field; the beam set test passes 4 because that dump
// puts its value there. The format %25.16le prints 17 significant digits, enough to tell any two
// doubles apart, so comparing the text compares the coordinates exactly.
std::string nodeRec(int iLabel, int iColour, double x, double y = 0.0, double z = 0.0, int iSystem = 1)
{
    return fmt("%10i%10i%10i%10i\n", iLabel, iSystem, iSystem, iColour) + fmt("%25.16le%25.16le%25.16le\n", x, y, z);
}

// iTable is printed twice, in the third and fourth fields, and the node count is taken from the
// list, so a record cannot state a count that differs from its labels.
std::string elemRec(int iLabel, int iDescriptor, int iColour, std::initializer_list<int> zNodes, int iTable = 1)
{
    std::string s = fmt("%10i%10i%10i%10i%10i%10i\n", iLabel, iDescriptor, iTable, iTable, iColour,
                        static_cast<int>(zNodes.size()));
    // Beams, descriptor 21, carry one more line between the header line and the node labels.
    if (iDescriptor == 21)
        s += fmt("%10i%10i%10i\n", 0, 1, 1);
    int i = 0;
    for (int iNode : zNodes) {
        s += fmt("%10d", iNode);
        // A line ends after eight labels or after the last one, and only once when both fall
        // together: 20 labels give lines of 8, 8 and 4, while 8 labels give a single line. An
        // empty list adds no line at all.
        if (i % 8 == 7 || i == static_cast<int>(zNodes.size()) - 1)
            s += "\n";
        ++i;
    }
    return s;
}

// Nodes at (id, 0, 0), filed in the mesh database.
std::vector<INode*> fileNodes(int iFirst, int nCount)
{
    // The nodes are handed to the database and no test deletes them itself. A count of 0 returns
    // an empty vector and files nothing.
    std::vector<INode*> zNodes;
    for (int i = 0; i < nCount; ++i) {
        const double adPoint[3] = {static_cast<double>(iFirst + i), 0.0, 0.0};
        zNodes.push_back(new CNode(iFirst + i, adPoint));
        EXPECT_TRUE(CFeWorkSpace::getInstance()->addNode(zNodes.back()));
    }
    return zNodes;
}

// Handing the element back as an IElement lets a test create, file and list it in one expression.
template <class E>
IElement* fileElement(E* pzElement)
{
    EXPECT_TRUE(CFeWorkSpace::getInstance()->addElement(pzElement));
    return pzElement;
}

// iShift changes the labels only, and x stays at the unshifted id: nodesOfFile(0, 3, 1, 11) gives
// labels 1, 2 and 3 at x = 0, 1 and 2.
std::string nodesOfFile(int iFirst, int nCount, int iShift, int iColour)
{
    std::string s;
    for (int i = 0; i < nCount; ++i)
        s += nodeRec(iFirst + i + iShift, iColour, iFirst + i);
    return s;
}

}  // namespace

// A database whose first node id is 0 raises node labels (also inside the
// elements) by 1 and keeps element labels.
TEST_F(UnvDumpTest, WorkspaceRaisesNodeLabelsWhenFirstIdIsZero)
{
    std::vector<INode*> zNodes = fileNodes(0, 3);
    fileElement(new CShellElement(5, nullptr, 3, zNodes.data()));
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeWorkspace(CFeWorkSpace::getInstance());
    }
    // The triangle was built on ids 0, 1 and 2. Raising the node records alone would leave it
    // naming a node 0 that the file does not contain.
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(0, 3, 1, 11) + kDelim + kElementsHead +
                          elemRec(5, 91, 7, {1, 2, 3}) + kDelim);
}

// Linear pyramids become a base quadrilateral and four side triangles
// labelled from 500000 on, continuing over the pyramids of one call.
TEST_F(UnvDumpTest, WorkspaceWritesLinearPyramidsAsFiveFacesFrom500000)
{
    std::vector<INode*> zNodes = fileNodes(1, 6);
    fileElement(new CPyramid(20, zNodes.data()));
    // The second pyramid has base 2, 3, 4, 5 and apex 6, so it shares four nodes with the first;
    // they still appear once in the node dataset.
    INode* apzSecond[5] = {zNodes[1], zNodes[2], zNodes[3], zNodes[4], zNodes[5]};
    fileElement(new CPyramid(21, apzSecond));
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeWorkspace(CFeWorkSpace::getInstance());
    }
    std::string sExpected = kNodesHead + nodesOfFile(1, 6, 0, 11) + kDelim + kElementsHead;
    int iLabel = 500000;
    // b is the first base node and b + 4 the apex. For b = 1 the base is written as 1, 4, 3, 2,
    // against the node order, and the sides as 1-2-5, 2-3-5, 3-4-5 and 4-1-5, so each base edge
    // runs in opposite directions in its two faces. The labels are 500000 to 500004, then 500005
    // to 500009; the ids 20 and 21 do not appear.
    for (int b : {1, 2}) {
        sExpected += elemRec(iLabel++, 94, 1, {b, b + 3, b + 2, b + 1});
        sExpected += elemRec(iLabel++, 91, 11, {b, b + 1, b + 4});
        sExpected += elemRec(iLabel++, 91, 11, {b + 1, b + 2, b + 4});
        sExpected += elemRec(iLabel++, 91, 11, {b + 2, b + 3, b + 4});
        sExpected += elemRec(iLabel++, 91, 11, {b + 3, b, b + 4});
    }
    EXPECT_EQ(body(), sExpected + kDelim);
}

// In a 13-node pyramid the base ring is 1 to 8 with corners at the odd numbers, 9 to 12 lie on the
// edges rising from 1, 3, 5 and 7, and 13 is the apex. A side face runs corner, mid-node, corner
// and so on: 1, 2, 3, 10, 13, 9. The base is written in node order here, not reversed as for the
// linear pyramid.
TEST_F(UnvDumpTest, WorkspaceWritesQuadraticPyramidAsQuadraticFaces)
{
    std::vector<INode*> zNodes = fileNodes(1, 13);
    IElement* pzPyramid = new CPyramid(7, zNodes.data());
    // The constructor is given no node count, so the quadratic form takes two more steps before
    // filing: raise the order to 2, then pass all 13 nodes.
    pzPyramid->setRawOrder(2);
    pzPyramid->setNodes(13, zNodes.data());
    fileElement(pzPyramid);
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeWorkspace(CFeWorkSpace::getInstance());
    }
    const std::string sExpected = kNodesHead + nodesOfFile(1, 13, 0, 11) + kDelim + kElementsHead +
                                  elemRec(500000, 95, 1, {1, 2, 3, 4, 5, 6, 7, 8}) +
                                  elemRec(500001, 92, 11, {1, 2, 3, 10, 13, 9}) +
                                  elemRec(500002, 92, 11, {3, 4, 5, 11, 13, 10}) +
                                  elemRec(500003, 92, 11, {5, 6, 7, 12, 13, 11}) +
                                  elemRec(500004, 92, 11, {7, 8, 1, 9, 13, 12}) + kDelim;
    EXPECT_EQ(body(), sExpected);
}

// The database checks print the dump's own error text after the write error
// and leave nothing in the file.
TEST_F(UnvDumpTest, WorkspaceWithoutNodesOrElementsReportsItsError)
{
    struct Case {
        int nNodes;
        const char* psError;
    };
    for (const Case& c : {Case{0, "no nodes"}, Case{2, "no elements"}}) {
        SCOPED_TRACE(c.psError);
        // TearDown runs only once, after the loop, so each case has to empty the database itself;
        // otherwise nodes of an earlier case could still be filed.
        CFeWorkSpace::deleteInstance();
        fileNodes(1, c.nNodes);
        testing::internal::CaptureStdout();
        {
            CQorUnvWrite oWriter(m_sPath, false);
            oWriter.writeWorkspace(CFeWorkSpace::getInstance());
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "Error writing file " + m_sPath + "...\nError: " + c.psError + "\n");
        // An empty body still proves that the header was written, because body() compares it
        // first.
        EXPECT_EQ(body(), "");
    }
}

// The element-list dump writes every database node with colour 7 and the
// given elements with colour 11; pyramids keep descriptor 119.
TEST_F(UnvDumpTest, WriteListsDatabaseNodesAndGivenElements)
{
    std::vector<INode*> zNodes = fileNodes(0, 6);
    IElement* pzTria = fileElement(new CShellElement(3, nullptr, 3, zNodes.data()));
    fileElement(new CShellElement(4, nullptr, 3, zNodes.data() + 1));
    IElement* pzPyramid = fileElement(new CPyramid(9, zNodes.data() + 1));
    // The list has a null entry and leaves out the filed triangle 4; neither may produce an
    // element record.
    IElement* apzGiven[3] = {pzTria, nullptr, pzPyramid};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.Write(3, apzGiven);
    }
    // Unlike the workspace dump, this one keeps node label 0, so the triangle names 0, 1 and 2.
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(0, 6, 0, 7) + kDelim + kElementsHead +
                          elemRec(3, 91, 11, {0, 1, 2}) + elemRec(9, 119, 11, {1, 2, 3, 4, 5}) + kDelim);
}

// Element lists: each node once, pyramids as degenerate bricks.
TEST_F(UnvDumpTest, ElementsWriteDistinctNodesAndPyramidsAsBricks)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = oPieces.nodes(1, 13);
    IElement* pzTria = oPieces.element<CShellElement>(2, nullptr, 3, zNodes.data());
    IElement* pzLinear = oPieces.element<CPyramid>(3, zNodes.data());
    IElement* pzQuadratic = oPieces.element<CPyramid>(4, zNodes.data());
    pzQuadratic->setRawOrder(2);
    pzQuadratic->setNodes(13, zNodes.data());
    // Listing the triangle twice shows that only nodes are made distinct: its element record
    // appears twice, its three nodes once.
    IElement* apzList[3] = {pzTria, pzLinear, pzTria};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeElements(apzList, apzList + 3);
        // The second call writes nodes 1 to 5 again, so nodes are distinct within a call and not
        // over the life of the writer.
        oWriter.writeElements(&pzQuadratic, &pzQuadratic + 1);
    }
    // The linear pyramid fills the eight places of a brick by repeating its apex: 1 to 4, then 5
    // four times. Of the 13 nodes created, only the five in use are written.
    const std::string sFirst = kNodesHead + nodesOfFile(1, 5, 0, 11) + kDelim + kElementsHead +
                               elemRec(2, 91, 7, {1, 2, 3}) + elemRec(3, 115, 11, {1, 2, 3, 4, 5, 5, 5, 5}) +
                               elemRec(2, 91, 7, {1, 2, 3}) + kDelim;
    // The quadratic brick has 20 places: nodes 1 to 12, then the apex 13 eight times.
    const std::string sSecond =
        kNodesHead + nodesOfFile(1, 13, 0, 11) + kDelim + kElementsHead +
        elemRec(4, 116, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 13, 13, 13, 13, 13, 13, 13}) + kDelim;
    EXPECT_EQ(body(), sFirst + sSecond);
}

// Pyramids of a mesh object become two tetrahedra: the first keeps the
// pyramid's id, the second takes the counter from 500000.
TEST_F(UnvDumpTest, MeshObjectWritesPyramidsAsTwoTetrahedra)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = oPieces.nodes(1, 13);
    IElement* pzLinear = oPieces.element<CPyramid>(6, zNodes.data());
    IElement* pzQuadratic = oPieces.element<CPyramid>(8, zNodes.data());
    pzQuadratic->setRawOrder(2);
    pzQuadratic->setNodes(13, zNodes.data());
    VolumeDouble oVolume;
    oVolume.nodes = zNodes;
    oVolume.elements = {pzLinear, pzQuadratic};
    struct Case {
        bool bRaise;
        int iShift;
    };
    // The flag adds 1 to the node labels even though the lowest id is already 1; element labels
    // and coordinates stay the same.
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.bRaise);
        {
            // Opening the same path again replaces the previous dump; otherwise the second case
            // would find the first one's records ahead of its own.
            CQorUnvWrite oWriter(m_sPath, false);
            oWriter.writeMeshObject(&oVolume, c.bRaise);
        }
        const int s = c.iShift;
        // The linear base 1-2-3-4 is cut along 2-4, giving tetrahedra 1, 2, 4, 5 and 2, 3, 4, 5.
        // The quadratic base is cut between corners 3 and 7, where no mid-node exists, so a corner
        // is repeated in that place: 3 in the first tetrahedron and 7 in the second. Both pyramids
        // draw on one counter, hence 500000 and 500001.
        const std::string sExpected =
            kNodesHead + nodesOfFile(1, 13, s, 7) + kDelim + kElementsHead +
            elemRec(6, 111, 11, {1 + s, 2 + s, 4 + s, 5 + s}) + elemRec(500000, 111, 11, {2 + s, 3 + s, 4 + s, 5 + s}) +
            elemRec(8, 118, 11, {1 + s, 2 + s, 3 + s, 3 + s, 7 + s, 8 + s, 9 + s, 10 + s, 12 + s, 13 + s}) +
            elemRec(500001, 118, 11, {5 + s, 6 + s, 7 + s, 7 + s, 3 + s, 4 + s, 11 + s, 12 + s, 10 + s, 13 + s}) +
            kDelim;
        EXPECT_EQ(body(), sExpected);
    }
}

// Without elements (and without the flag) the volume's faces are dumped.
TEST_F(UnvDumpTest, MeshObjectWithoutElementsDumpsItsFaces)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = oPieces.nodes(1, 4);
    FaceDouble oFace;
    // The node lists of the face and the volume stay empty, so nodes 1 to 4 in the file can only
    // come from these triangles.
    oFace.elements = {oPieces.element<CShellElement>(1, nullptr, 3, zNodes.data()),
                      oPieces.element<CShellElement>(2, nullptr, 3, zNodes.data() + 1)};
    VolumeDouble oVolume;
    // The null entry must be passed over without ending the dump.
    oVolume.faces = {&oFace, nullptr};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeMeshObject(&oVolume, false);
    }
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(1, 4, 0, 11) + kDelim + kElementsHead +
                          elemRec(1, 91, 7, {1, 2, 3}) + elemRec(2, 91, 7, {2, 3, 4}) + kDelim);
}

// A face dump in space: slave scar nodes go under their master's id and
// position; the first label decides the shift.
TEST_F(UnvDumpTest, MeshFaceInSpaceWritesMastersAndShiftsFromZero)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = oPieces.nodes(0, 3);
    INode* pzMaster = oPieces.node(10, 5.0, 6.0, 7.0);
    INode* pzSlave = oPieces.node(11, 9.0, 9.0, 9.0);
    pzSlave->setMasterScarNode(pzMaster);
    FaceDouble oFace;
    // The master itself is not in the face's list; it reaches the file only through its slave.
    oFace.nodes = {zNodes[0], zNodes[1], zNodes[2], pzSlave};
    oFace.elements = {oPieces.element<CShellElement>(4, nullptr, 3, zNodes.data())};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeMeshFace(&oFace, 3);
    }
    // Label 11 in the last node record is the master's id 10 raised by one. It happens to equal
    // the slave's own id, so the position (5, 6, 7) is what shows that the master was written.
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(0, 3, 1, 11) + nodeRec(11, 11, 5.0, 6.0, 7.0) + kDelim +
                          kElementsHead + elemRec(4, 91, 7, {1, 2, 3}) + kDelim);
}

// In the parameter plane: z is 0; a node without a position ends the dump
// there, without a message and without the closing delimiter.
TEST_F(UnvDumpTest, MeshFaceInPlaneStopsSilentlyAtAMissingPosition)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = oPieces.nodes(1, 3);
    FaceDouble oFace;
    oFace.nodes = zNodes;
    oFace.elements = {oPieces.element<CShellElement>(4, nullptr, 3, zNodes.data())};
    // The position is stored for a given geometry, so it has to name the face being dumped. The
    // third node gets none, which lets two full records come out first.
    zNodes[0]->setParametricLocation(&oFace, 0.25, 0.5);
    zNodes[1]->setParametricLocation(&oFace, 0.75, 0.5);
    testing::internal::CaptureStdout();
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeMeshFace(&oFace, 2);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The element dataset is absent as well: the dump does not move on to the triangle after its
    // node block breaks off.
    EXPECT_EQ(body(), kNodesHead + nodeRec(1, 11, 0.25, 0.5) + nodeRec(2, 11, 0.75, 0.5));
}

// A node count that disagrees with the list stops the face dump with the
// write error before anything is written.
TEST_F(UnvDumpTest, MeshFaceWithMismatchedCountWritesNothing)
{
    MeshPieces oPieces;
    FaceDouble oFace;
    oFace.nodes = oPieces.nodes(1, 3);
    // One more than the three nodes getAllNodes() copies and returns, so the two counts disagree.
    oFace.iReportedNodes = 4;
    testing::internal::CaptureStdout();
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeMeshFace(&oFace, 3);
    }
    // Only the write error appears, without the second "Error:" line that the database checks add.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error writing file " + m_sPath + "...\n");
    EXPECT_EQ(body(), "");
}

// A slave scar node in the plane whose master lies on no master edge of the
// face is located by its own (u,v); without one the node block stops there.
TEST_F(UnvDumpTest, MeshFaceInPlaneLocatesAScarNodeOffAMasterEdgeByItself)
{
    MeshPieces oPieces;
    INode* pzMaster = oPieces.node(10);
    INode* pzSlave = oPieces.node(11);
    pzSlave->setMasterScarNode(pzMaster);
    FaceDouble oFace;
    // Neither the slave nor its master has a position on this face, and the face has no elements,
    // so there is nothing to place the node by.
    oFace.nodes = {pzSlave};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeMeshFace(&oFace, 2);
    }
    // What remains is the opening delimiter and the dataset number, with no record and no closing
    // delimiter.
    EXPECT_EQ(body(), kNodesHead);
}

// In mode 3 the coordinates are divided by the family's scale factor and node labels go up by one.
// With a scale of 2, node 0 at (2, 4, 6) becomes label 1 at (1, 2, 3), while element 3 keeps its
// id and names 1, 2 and 3.
TEST_F(UnvDumpTest, SurfaceMeshScalesAndRaisesLabels)
{
    MeshPieces oPieces;
    FamilyDouble oFamily;
    oFamily.nodes = {oPieces.node(0, 2.0, 4.0, 6.0), oPieces.node(1, 4.0, 0.0, 0.0), oPieces.node(2, 0.0, 8.0, 0.0)};
    oFamily.elements = {oPieces.element<CShellElement>(3, nullptr, 3, oFamily.nodes.data())};
    oFamily.scale = 2.0;
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeSurfaceMesh(&oFamily, 3);
    }
    EXPECT_EQ(body(), kNodesHead + nodeRec(1, 11, 1.0, 2.0, 3.0) + nodeRec(2, 11, 2.0, 0.0, 0.0) +
                          nodeRec(3, 11, 0.0, 4.0, 0.0) + kDelim + kElementsHead + elemRec(3, 91, 7, {1, 2, 3}) +
                          kDelim);
}

// The parameter plane is used in mode 2 and, in space mode, when the first
// two nodes coincide.
TEST_F(UnvDumpTest, SurfaceMeshUsesPlanePositionsWhenAsked)
{
    MeshPieces oPieces;
    FamilyDouble oFamily;
    // The first two nodes share the point (1, 1, 1), which is what sends mode 3 to the plane
    // positions; the third lies elsewhere.
    oFamily.nodes = {oPieces.node(5, 1.0, 1.0, 1.0), oPieces.node(6, 1.0, 1.0, 1.0), oPieces.node(7, 3.0, 0.0, 0.0)};
    // The u values 0, 10 and 20 differ from the nodes' x values 1, 1 and 3, so a position taken
    // from space would show in each record.
    for (int i = 0; i < 3; ++i)
        oFamily.nodes[static_cast<size_t>(i)]->setParametricLocation(&oFamily, 10.0 * i, 1.0);
    // Ids 5, 6 and 7 come out as 6, 7 and 8, so this dump raises labels even when the first id is
    // not 0. With no elements in the family, the element dataset is still opened and closed.
    const std::string sExpected = kNodesHead + nodeRec(6, 11, 0.0, 1.0) + nodeRec(7, 11, 10.0, 1.0) +
                                  nodeRec(8, 11, 20.0, 1.0) + kDelim + kElementsHead + kDelim;
    for (int iMode : {2, 3}) {
        SCOPED_TRACE(iMode);
        {
            CQorUnvWrite oWriter(m_sPath, false);
            oWriter.writeSurfaceMesh(&oFamily, iMode);
        }
        EXPECT_EQ(body(), sExpected);
    }
}

// Both surface mesh dumps need at least three nodes. They share one writer here, and the error
// line is expected once per call, so a refusal must leave the file open for the next dump.
TEST_F(UnvDumpTest, SurfaceMeshWithFewerThanThreeNodesWritesNothing)
{
    MeshPieces oPieces;
    FamilyDouble oFamily;
    oFamily.nodes = oPieces.nodes(1, 2);
    testing::internal::CaptureStdout();
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeSurfaceMesh(&oFamily, 3);
        oWriter.writeSurfaceMeshLoops(&oFamily, 3);
    }
    const std::string sError = "Error writing file " + m_sPath + "...\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), sError + sError);
    EXPECT_EQ(body(), "");
}

// Loops of 4 and 3 nodes give beams 1 to 7, each loop closed on itself.
TEST_F(UnvDumpTest, SurfaceMeshLoopsNumberBeamsAcrossLoops)
{
    MeshPieces oPieces;
    FamilyDouble oFamily;
    oFamily.nodes = oPieces.nodes(1, 7);
    oFamily.scale = 4.0;  // not applied to the loop dump
    LoopDouble oOuter, oHole;
    // The loops point at the same node objects as the family, so their beams name labels that the
    // node dataset contains.
    oOuter.nodes = {oFamily.nodes[0], oFamily.nodes[1], oFamily.nodes[2], oFamily.nodes[3]};
    oHole.nodes = {oFamily.nodes[4], oFamily.nodes[5], oFamily.nodes[6]};
    oFamily.loops = {&oOuter, &oHole};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeSurfaceMeshLoops(&oFamily, 3);
    }
    // Unlike the element dump of a family, this one keeps node ids as labels. The nodes also stay
    // at x = 1 to 7; dividing by the scale would have put the first at 0.25.
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(1, 7, 0, 11) + kDelim + kElementsHead + elemRec(1, 21, 7, {1, 2}) +
                          elemRec(2, 21, 7, {2, 3}) + elemRec(3, 21, 7, {3, 4}) + elemRec(4, 21, 7, {4, 1}) +
                          elemRec(5, 21, 7, {5, 6}) + elemRec(6, 21, 7, {6, 7}) + elemRec(7, 21, 7, {7, 5}) +
                          kDelim);
}

// Descriptor 119 takes 5 connectivity entries; an unknown descriptor a
// record of no nodes with an empty node line; entries follow the running
// sum without offsets.
TEST_F(UnvDumpTest, MeshArraysTakeNodeCountsFromDescriptors)
{
    const double adPoints[6 * 3] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 2, 2, 2};
    const int32_t aiDescriptors[3] = {119, 77, 91};
    // Descriptor 119 takes the entries 1 to 5, 77 takes none, and 91 takes the next three: 6, 1
    // and 2.
    const int32_t aiConnectivity[8] = {1, 2, 3, 4, 5, 6, 1, 2};
    const int32_t aiValues[3] = {4, 5, 6};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        // With null labels, nodes and elements are numbered from 1; with null offsets, each
        // element starts where the one before it ended.
        oWriter.writeMeshArrays(6, nullptr, adPoints, 3, nullptr, aiDescriptors, nullptr, aiConnectivity, nullptr);
        const int32_t aiNodeLabels[1] = {40};
        const int32_t aiElementLabels[1] = {70};
        // Offsets count entries from zero, so 5 again selects 6, 1 and 2.
        const int32_t aiOffsets[1] = {5};
        // adPoints + 15 is the sixth point, (2, 2, 2), and aiDescriptors + 2 is the 91. The
        // element names nodes 6, 1 and 2 though only node 40 is written: connectivity is copied as
        // given and not matched against the labels.
        oWriter.writeMeshArrays(1, aiNodeLabels, adPoints + 15, 1, aiElementLabels, aiDescriptors + 2, aiOffsets,
                                aiConnectivity, aiValues);
    }
    std::string sNodes;
    for (int i = 0; i < 6; ++i)
        sNodes += nodeRec(i + 1, 7, adPoints[3 * i], adPoints[3 * i + 1], adPoints[3 * i + 2]);
    // elemRec adds no label line for an empty list, so the record of descriptor 77 is spelled out
    // here with its empty line.
    const std::string sFirst = kNodesHead + sNodes + kDelim + kElementsHead + elemRec(1, 119, 7, {1, 2, 3, 4, 5}) +
                               fmt("%10i%10i%10i%10i%10i%10i\n", 2, 77, 1, 1, 7, 0) + "\n" +
                               elemRec(3, 91, 7, {6, 1, 2}) + kDelim;
    // The value 4 replaces the colour as well as both table fields; the triangle mesh dump, by
    // contrast, keeps colour 7.
    const std::string sSecond = kNodesHead + nodeRec(40, 7, 2.0, 2.0, 2.0) + kDelim + kElementsHead +
                                fmt("%10i%10i%10i%10i%10i%10i\n", 70, 91, 4, 4, 4, 3) +
                                fmt("%10d%10d%10d\n", 6, 1, 2) + kDelim;
    EXPECT_EQ(body(), sFirst + sSecond);
}

// Triangle indices count from zero and labels from one, so 0, 1, 2 is written as 1, 2, 3. The
// value 9 goes into the two table fields and the colour stays 7.
TEST_F(UnvDumpTest, TriangleMeshOffsetsIndicesAndUsesValues)
{
    const double adPoints[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t aiTriangles[3] = {0, 1, 2};
    const int32_t aiValues[1] = {9};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeTriangleMesh(1, 1, 3, aiTriangles, adPoints, aiValues);
    }
    EXPECT_EQ(body(), kNodesHead + nodeRec(1, 11, 0.0) + nodeRec(2, 11, 1.0) + nodeRec(3, 11, 0.0, 1.0) + kDelim +
                          kElementsHead + elemRec(1, 91, 7, {1, 2, 3}, 9) + kDelim);
}

// Appended meshes keep distinct labels, also across calls made while the
// writer had no file.
TEST_F(UnvDumpTest, AppendedTriangleMeshesContinueTheirLabels)
{
    const double adPoints[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t aiTriangles[3] = {0, 1, 2};
    // A mesh has three nodes and one triangle, so each append moves the node labels on by 3 and
    // the element label by 1.
    auto expectedMesh = [&](int iFirstNode, int iElement) {
        return kNodesHead + nodeRec(iFirstNode, 11, 0.0) + nodeRec(iFirstNode + 1, 11, 1.0) +
               nodeRec(iFirstNode + 2, 11, 0.0, 1.0) + kDelim + kElementsHead +
               elemRec(iElement, 91, 7, {iFirstNode, iFirstNode + 1, iFirstNode + 2}) + kDelim;
    };
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.appendTriangleMesh(1, 1, 3, aiTriangles, adPoints);
        oWriter.appendTriangleMesh(1, 1, 3, aiTriangles, adPoints);
    }
    EXPECT_EQ(body(), expectedMesh(1, 1) + expectedMesh(4, 2));

    CQorUnvWrite oWriter;
    // No file is open yet, so nothing is written, but nodes 1 to 3 and element 1 are used up all
    // the same.
    oWriter.appendTriangleMesh(1, 1, 3, aiTriangles, adPoints);
    oWriter.open(m_sPath.c_str(), false);
    // Null points leave out the node dataset, yet the triangle still names 4, 5 and 6 and those
    // labels count as taken.
    oWriter.appendTriangleMesh(1, 1, 3, aiTriangles, nullptr);
    // This writer stays open for the next append, so its buffer has to be flushed before body()
    // reads the file.
    std::fflush(oWriter.queryFile());
    const std::string sElementsOnly = kElementsHead + elemRec(2, 91, 7, {4, 5, 6}) + kDelim;
    EXPECT_EQ(body(), sElementsOnly);
    // Null triangles leave out the element dataset. The nodes start at 7, which shows that the
    // call without points moved the labels on.
    oWriter.appendTriangleMesh(1, 1, 3, nullptr, adPoints);
    std::fflush(oWriter.queryFile());
    EXPECT_EQ(body(), sElementsOnly + kNodesHead + nodeRec(7, 11, 0.0) + nodeRec(8, 11, 1.0) +
                          nodeRec(9, 11, 0.0, 1.0) + kDelim);
}

// Node labels starting at 0 are raised in the file, not in the caller's
// arrays; quadrilaterals are numbered after the triangles.
TEST_F(UnvDumpTest, TriaQuadMeshRaisesLabelsFromZero)
{
    const double adPoints[5 * 3] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0};
    int32_t aiLabels[5] = {0, 1, 2, 3, 4};
    // Raised by one, this becomes 2, 5, 3 in the file.
    int32_t aiTriangles[3] = {1, 4, 2};
    int32_t aiQuads[4] = {0, 1, 2, 3};
    const int32_t aiQuadValues[1] = {8};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        // The triangle has no values and gets 1 in its table fields, while the quadrilateral gets
        // 8. One triangle comes first, so the quadrilateral is element 2.
        oWriter.writeTriaQuadMesh(5, aiLabels, adPoints, 1, aiTriangles, nullptr, 1, aiQuads, aiQuadValues);
    }
    std::string sNodes;
    for (int i = 0; i < 5; ++i)
        sNodes += nodeRec(i + 1, 7, adPoints[3 * i], adPoints[3 * i + 1], adPoints[3 * i + 2]);
    EXPECT_EQ(body(), kNodesHead + sNodes + kDelim + kElementsHead + elemRec(1, 91, 7, {2, 5, 3}) +
                          elemRec(2, 94, 7, {1, 2, 3, 4}, 8) + kDelim);
    // The arrays are passed as non-const, so the writer is able to change them. An increment left
    // behind would show here as 1, 2 and 1.
    EXPECT_EQ(aiLabels[0], 0);
    EXPECT_EQ(aiTriangles[0], 1);
    EXPECT_EQ(aiQuads[0], 0);
}

// Pairs are labelled by their position; a pair whose first node is
// excluded is left out of both node datasets and the beams.
TEST_F(UnvDumpTest, NodePairsSkipExcludedPairsButKeepPositions)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = oPieces.nodes(1, 6);
    // Marking node 2 excludes the second pair, so its partner, node 5, disappears from the file as
    // well.
    zNodes[1]->markNode();
    NodeToNodeMap zPairs = {{zNodes[0], zNodes[3]}, {zNodes[1], zNodes[4]}, {zNodes[2], zNodes[5]}};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeNodePairs(zPairs);
        oWriter.writeNodePairs(NodeToNodeMap());
    }
    // First nodes go into one dataset with colour 1 and their partners into another with colour 7.
    // The beams are labelled 1 and 3, leaving a gap where the excluded pair stood.
    const std::string sFirst = kNodesHead + nodeRec(1, 1, 1.0) + nodeRec(3, 1, 3.0) + kDelim + kNodesHead +
                               nodeRec(4, 7, 4.0) + nodeRec(6, 7, 6.0) + kDelim + kElementsHead +
                               elemRec(1, 21, 7, {1, 4}) + elemRec(3, 21, 7, {3, 6}) + kDelim;
    // An empty map still gives two empty node datasets, but no element dataset.
    const std::string sEmpty = kNodesHead + kDelim + kNodesHead + kDelim;
    EXPECT_EQ(body(), sFirst + sEmpty);
}

// A writer without a file writes nothing and raises nothing.
TEST_F(UnvDumpTest, WriterWithoutFileWritesNothing)
{
    MeshPieces oPieces;
    std::vector<INode*> zNodes = fileNodes(1, 3);
    IElement* pzTria = fileElement(new CShellElement(1, nullptr, 3, zNodes.data()));
    FaceDouble oFace;
    oFace.nodes = zNodes;
    FamilyDouble oFamily;
    oFamily.nodes = zNodes;
    VolumeDouble oVolume;
    const double adPoints[9] = {};
    const int32_t aiTriangles[3] = {0, 1, 2};
    const int32_t aiDescriptor[1] = {91};
    NodeToNodeMap zPairs = {{zNodes[0], zNodes[1]}};
    // The directory does not exist, so the file cannot be opened; the constructor is expected to
    // return normally and leave a null file.
    CQorUnvWrite oWriter((m_zDir / "missing" / "x.unv").string(), false);
    ASSERT_EQ(oWriter.queryFile(), nullptr);
    const std::vector<std::function<void()>> zDumps = {
        [&] { oWriter.writeWorkspace(CFeWorkSpace::getInstance()); },
        [&] { oWriter.Write(1, &pzTria); },
        [&] { oWriter.writeElements(&pzTria, &pzTria + 1); },
        [&] {
            // The dump takes a range of IMeshFace pointers, so the address of the double is first
            // converted and stored in a variable that can serve as a one-entry array.
            IMeshFace* pzFace = &oFace;
            oWriter.writeFaces(&pzFace, &pzFace + 1);
        },
        [&] { oWriter.writeMeshObject(&oVolume, false); },
        [&] { oWriter.writeMeshFace(&oFace, 3); },
        [&] { oWriter.writeSurfaceMesh(&oFamily, 3); },
        [&] { oWriter.writeSurfaceMeshLoops(&oFamily, 3); },
        [&] { oWriter.writeMeshArrays(3, nullptr, adPoints, 1, nullptr, aiDescriptor, nullptr, aiTriangles, nullptr); },
        [&] { oWriter.writeTriangleMesh(1, 1, 3, aiTriangles, adPoints, nullptr); },
        [&] { oWriter.appendTriangleMesh(1, 1, 3, aiTriangles, adPoints); },
        [&] { oWriter.writeTriaQuadMesh(3, nullptr, adPoints, 1, aiTriangles, nullptr, 0, nullptr, nullptr); },
        [&] { oWriter.writeElementFaces(nullptr, nullptr); },
        [&] { oWriter.writeMarkedElementFaces(CFeWorkSpace::getInstance()); },
        [&] { oWriter.writeNodePairs(zPairs); },
    };
    testing::internal::CaptureStdout();
    for (const auto& zDump : zDumps)
        EXPECT_NO_THROW(zDump());
    // Even dumps that report an error for bad input stay silent here, as there is no file the
    // message could be about.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::filesystem::exists(m_zDir / "missing"));
}

// A point set that uses the id 0 is raised by one, points and segment ends
// alike; every point and beam carries the given value as its tables.
TEST_F(UnvDumpTest, BeamSetRaisesLabelsFromZeroAndUsesItsValue)
{
    const int32_t aiIds[3] = {0, 1, 7};
    const double adPoints[6] = {0.0, 0.0, 1.0, 0.5, 2.0, 1.0};
    const int32_t aiSegments[4] = {0, 1, 1, 7};
    PointSegmentSet zSet;
    // Two coordinates per point, three points and two segments. The ids need not be consecutive:
    // 0, 1 and 7 become 1, 2 and 8, and the planar points get z = 0.
    initPointSegmentSet(&zSet, 2, 3, aiIds, adPoints, 2, aiSegments);
    PointSegmentSet zLonely;
    // Starts at the third id, 7, and reads the first three doubles as one spatial point, (0, 0,
    // 1).
    initPointSegmentSet(&zLonely, 3, 1, aiIds + 2, adPoints, 0, nullptr);
    EXPECT_EQ(zLonely.segments, nullptr);
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeBeamSet(&zSet, 4);
        oWriter.writeBeamSet(&zLonely, 1);
        // A null set adds nothing to the file, not even an empty dataset.
        oWriter.writeBeamSet(nullptr, 1);
    }
    freePointSegmentSet(&zSet);
    freePointSegmentSet(&zLonely);
    EXPECT_EQ(zSet.pointIds, nullptr);
    const std::string sSet = kNodesHead + nodeRec(1, 11, 0.0, 0.0, 0.0, 4) + nodeRec(2, 11, 1.0, 0.5, 0.0, 4) +
                             nodeRec(8, 11, 2.0, 1.0, 0.0, 4) + kDelim + kElementsHead +
                             elemRec(1, 21, 11, {1, 2}, 4) + elemRec(2, 21, 11, {2, 8}, 4) + kDelim;
    // Without an id 0 the label stays at 7, and without segments there is no element dataset.
    const std::string sLonely = kNodesHead + nodeRec(7, 11, 0.0, 0.0, 1.0) + kDelim;
    EXPECT_EQ(body(), sSet + sLonely);
}

// Polylines number their points 1..n unless ids are given; a closed one
// joins its last point to its first, a planar one is open with z = 0.
TEST_F(UnvDumpTest, PolylinesWriteTheirPointsAndSegments)
{
    const double adX[3] = {0.0, 1.0, 1.0};
    const double adY[3] = {0.0, 0.0, 2.0};
    const double adZ[3] = {5.0, 5.0, 6.0};
    const int32_t aiIds[3] = {10, 20, 30};
    const double adPoints[6] = {0.0, 0.0, 0.0, 3.0, 0.0, 0.0};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        // The last argument closes the line: three points give three segments when it is 1 and two
        // when it is 0.
        oWriter.writePolyline(3, aiIds, adX, adY, adZ, 1);
        // Without a z array the points are written with z = 0.
        oWriter.writePolyline(3, nullptr, adX, adY, nullptr, 0);
        // Here the coordinates are interleaved, so six doubles make the two points (0, 0, 0) and
        // (3, 0, 0).
        oWriter.writePointPolyline(2, nullptr, adPoints, 0);
        oWriter.writePlanarPolyline(3, adX, adY, aiIds);
        // With no points nothing is written, even though the line is asked to be closed.
        oWriter.writePolyline(0, nullptr, adX, adY, nullptr, 1);
    }
    // Given ids serve as point labels and segment ends, while the segments themselves are numbered
    // from 1 in each call.
    const std::string sClosed = kNodesHead + nodeRec(10, 11, 0.0, 0.0, 5.0) + nodeRec(20, 11, 1.0, 0.0, 5.0) +
                                nodeRec(30, 11, 1.0, 2.0, 6.0) + kDelim + kElementsHead +
                                elemRec(1, 21, 11, {10, 20}) + elemRec(2, 21, 11, {20, 30}) +
                                elemRec(3, 21, 11, {30, 10}) + kDelim;
    const std::string sOpen = kNodesHead + nodeRec(1, 11, 0.0) + nodeRec(2, 11, 1.0) + nodeRec(3, 11, 1.0, 2.0) +
                              kDelim + kElementsHead + elemRec(1, 21, 11, {1, 2}) + elemRec(2, 21, 11, {2, 3}) +
                              kDelim;
    const std::string sPoints = kNodesHead + nodeRec(1, 11, 0.0) + nodeRec(2, 11, 3.0) + kDelim + kElementsHead +
                                elemRec(1, 21, 11, {1, 2}) + kDelim;
    const std::string sPlanar = kNodesHead + nodeRec(10, 11, 0.0) + nodeRec(20, 11, 1.0) +
                                nodeRec(30, 11, 1.0, 2.0) + kDelim + kElementsHead +
                                elemRec(1, 21, 11, {10, 20}) + elemRec(2, 21, 11, {20, 30}) + kDelim;
    EXPECT_EQ(body(), sClosed + sOpen + sPoints + sPlanar);
}

// The triangle input of a tetrahedral run: nodes 1 to n, triangles 1 to m
// (descriptor 91); a triangle naming an unknown node is left out.
TEST_F(UnvDumpTest, SurfaceTriangulationWritesTheTriangleInput)
{
    const double adXyz[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Indices count from zero, so the four points are 0 to 3 and the 77 in the last triangle names
    // none of them.
    const int aiTriangles[12] = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 77};
    qor_InpMesh_Tria zInput;
    fillShellToVolumeBuffers(zInput, 4, 4, nullptr, nullptr, adXyz, aiTriangles, 0, nullptr, nullptr, nullptr, 0);
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeSurfaceTriangulation(&zInput);
        // A null input must leave the file as the first call left it.
        oWriter.writeSurfaceTriangulation(nullptr);
    }
    // The triangle 0, 2, 1 is written as 1, 3, 2, keeping its direction. The dropped triangle is
    // the last one, so this text does not show whether dropping an earlier one would leave a gap
    // in the labels.
    const std::string sExpected = kNodesHead + nodeRec(1, 11, 0.0) + nodeRec(2, 11, 1.0) + nodeRec(3, 11, 0.0, 1.0) +
                                  nodeRec(4, 11, 0.0, 0.0, 1.0) + kDelim + kElementsHead +
                                  elemRec(1, 91, 7, {1, 3, 2}) + elemRec(2, 91, 7, {1, 2, 4}) +
                                  elemRec(3, 91, 7, {2, 3, 4}) + kDelim;
    EXPECT_EQ(body(), sExpected);
}

// A sweep layer without a mesher writes no record.
TEST_F(UnvDumpTest, ASweepLayerWithoutAMesherWritesNothing)
{
    {
        // The file is open here, so the empty body comes from the null mesher and not from a
        // writer without a file.
        CQorUnvWrite oWriter(m_sPath, false);
        EXPECT_NO_THROW(oWriter.writeSweepLayer(nullptr, 1));
    }
    EXPECT_EQ(body(), "");
}

namespace {

IElementEdge* fileEdge(INode* a, INode* b, INode* pzMid = nullptr)
{
    // The counter runs on through all tests in the process, so edge ids never repeat but depend on
    // which tests ran before; no expected text may rely on them.
    static int s_iId = 0;
    IElementEdge* pzEdge = new CElementEdge(++s_iId, a, b, pzMid);
    EXPECT_TRUE(CFeWorkSpace::getInstance()->addElementEdge(pzEdge));
    return pzEdge;
}

// The tests list the edges in order around the face, each starting at the node where the previous
// one ended, and the corner order in the file follows from that.
IElementFace* fileFace(int iId, std::initializer_list<IElementEdge*> zEdges)
{
    // An initializer_list gives only const access to its entries, so they are copied to obtain a
    // plain array for the constructor.
    std::vector<IElementEdge*> zList(zEdges);
    IElementFace* pzFace = new CElementFace(iId, static_cast<int>(zList.size()), zList.data());
    EXPECT_TRUE(CFeWorkSpace::getInstance()->addElementFace(pzFace));
    return pzFace;
}

}  // namespace

// Element faces: linear triangles as 91, quadrilaterals with mid-nodes as 95
// in corner / mid-node order, under the face labels; nodes once, by id.
TEST_F(UnvDumpTest, ElementFacesWriteShellsOverTheirNodes)
{
    std::vector<INode*> n = fileNodes(1, 12);
    IElementFace* pzTria = fileFace(30, {fileEdge(n[0], n[1]), fileEdge(n[1], n[2]), fileEdge(n[2], n[0])});
    // Corners 4, 5, 6 and 7 with mid-nodes 9, 10, 11 and 12 on the edges between them, which the
    // file interleaves as 4, 9, 5, 10 and so on.
    IElementFace* pzQuad = fileFace(31, {fileEdge(n[3], n[4], n[8]), fileEdge(n[4], n[5], n[9]),
                                         fileEdge(n[5], n[6], n[10]), fileEdge(n[6], n[3], n[11])});
    // The quadrilateral comes first although its node ids are higher: elements must keep the order
    // of this list while nodes are sorted by id. The null entry is passed over.
    IElementFace* apzFaces[3] = {pzQuad, nullptr, pzTria};
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeElementFaces(apzFaces, apzFaces + 3);
    }
    // Node 8 belongs to no face.
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(1, 7, 0, 11) + nodesOfFile(9, 4, 0, 11) + kDelim + kElementsHead +
                          elemRec(31, 95, 7, {4, 9, 5, 10, 6, 11, 7, 12}) + elemRec(30, 91, 7, {1, 2, 3}) + kDelim);
}

// Only faces with a corner on a geometry below a volume are written.
TEST_F(UnvDumpTest, MarkedElementFacesKeepFacesTouchingTheBoundary)
{
    FaceDouble oSurface;
    std::vector<INode*> n = fileNodes(1, 4);
    // Only node 1 is placed on a geometry, a face of dimension 2; the other three nodes are given
    // none.
    n[0]->setGeometryDirect(&oSurface);
    // Both faces use the edge from node 2 to node 3, so sharing an edge with a face that is kept
    // is not enough to keep face 41.
    IElementEdge* pzShared = fileEdge(n[1], n[2]);
    fileFace(40, {fileEdge(n[0], n[1]), pzShared, fileEdge(n[2], n[0])});
    fileFace(41, {pzShared, fileEdge(n[2], n[3]), fileEdge(n[3], n[1])});
    {
        CQorUnvWrite oWriter(m_sPath, false);
        oWriter.writeMarkedElementFaces(CFeWorkSpace::getInstance());
    }
    // Node 4 belongs only to the face that is left out, so it is not written either.
    EXPECT_EQ(body(), kNodesHead + nodesOfFile(1, 3, 0, 11) + kDelim + kElementsHead +
                          elemRec(40, 91, 7, {1, 2, 3}) + kDelim);
    CFeWorkSpace::deleteInstance();  // before the surface its node points at
}
