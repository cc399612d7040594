// The mesher's other entries: shell-to-solid without a converter, the
// frozen-face check, and the hard points of a volume.
#include <algorithm>
#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "TetMesherFixture.h"
#include "qor/qor_values.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;
using TYX::CaeQor::qorBvSphere;

namespace {

// ---------------------------------------------------------------------------
// Shell to solid

TEST_F(TetMesherTest, ShellToSolidWithoutAConverter)
{
    IqorTetMesher* tet = mesher();
    ASSERT_NE(tet, nullptr);
    const qorTetraParameters parameters;
    // An empty shell needs nothing.
    qorTriangleShell shell;
    EXPECT_EQ(tet->shellToSolidFromTriangles(parameters, shell), 0);
    shell.pointCount = 4;
    shell.coordinates = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(tet->shellToSolidFromTriangles(parameters, shell), 0);
    int element[8] = {};
    int id = 0;
    double xyz[3] = {};
    for (int answer : {tet->queryNumShellToSolidTetElements(), tet->queryNumShellToSolidPyraElements(),
                       tet->queryNumShellToSolidHexaElements(), tet->queryShellToSolidTetElements(element),
                       tet->queryShellToSolidPyraElements(element), tet->queryShellToSolidHexaElements(element),
                       tet->queryNumShellToSolidInteriorNodes(), tet->queryShellToSolidInteriorNodes(&id, xyz),
                       tet->queryShellToSolidTetComponents(element), tet->queryShellToSolidPyraComponents(element),
                       tet->queryShellToSolidHexaComponents(element)})
        EXPECT_EQ(answer, -1);
    for (int answer : {tet->queryNumShellToSolidFailedNodes(), tet->queryNumShellToSolidFailedElements(),
                       tet->queryShellToSolidFailedNodes(element), tet->queryShellToSolidFailedElements(element)})
        EXPECT_EQ(answer, 0);
    // A tetrahedron's shell becomes one tetrahedron over its own corners;
    // the cleanup releases it.
    shell.triangleCount = 4;
    shell.triangles = {0, 2, 1, 0, 1, 3, 1, 2, 3, 0, 3, 2};
    EXPECT_EQ(tet->shellToSolidFromTriangles(parameters, shell), 0);
    EXPECT_EQ(tet->queryNumShellToSolidTetElements(), 1);
    EXPECT_EQ(tet->queryShellToSolidTetElements(element), 1);
    std::sort(element, element + 4);
    EXPECT_EQ(std::vector<int>(element, element + 4), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(tet->queryNumShellToSolidInteriorNodes(), 0);
    tet->cleanupShellToSolid();
    EXPECT_EQ(tet->queryNumShellToSolidTetElements(), -1);
}

// ---------------------------------------------------------------------------
// Frozen faces

// Deletes one triangle of the face that has an edge on the boundary it
// shares with `other`.
void dropTriangleAlong(IMeshFace* face, IMeshFace* other)
{
    std::vector<IElement*> mine;
    face->getElementVector(mine);
    std::vector<IElement*> theirs;
    other->getElementVector(theirs);
    std::vector<INode*> shared;
    for (IElement* element : theirs) {
        INode* n[3] = {};
        element->queryKeyNodes(n);
        shared.insert(shared.end(), n, n + 3);
    }
    std::sort(shared.begin(), shared.end());
    for (IElement* element : mine) {
        INode* n[3] = {};
        element->queryKeyNodes(n);
        int onOther = 0;
        for (INode* node : n)
            onOther += std::binary_search(shared.begin(), shared.end(), node) ? 1 : 0;
        if (onOther >= 2) {
            ASSERT_EQ(face->deleteElement(element), 0);
            return;
        }
    }
    FAIL() << "no triangle along the shared boundary";
}

TEST_F(TetMesherTest, FrozenFaceWithAFreeElementEdgeFails103)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    IMeshVolume* box = volume();
    std::vector<IMeshFace*> faces = box->getFaceVector();
    // Without frozen faces there is nothing to check.
    EXPECT_EQ(tetMesher()->CheckFrozenFaces(box), 0);
    // The top is frozen; a wall beside it loses a triangle along it.
    faces[1]->treatAsFrozen();
    EXPECT_EQ(tetMesher()->CheckFrozenFaces(box), 0);
    dropTriangleAlong(faces[2], faces[1]);
    EXPECT_EQ(tetMesher()->CheckFrozenFaces(box), 103);
    EXPECT_EQ(box->queryVolumeStatus(), 103);
    EXPECT_EQ(faces[1]->queryMeshState(), 103);
    EXPECT_EQ(fatalErrors(103, 1), 1);
    EXPECT_NE(channel1().find(" is a free edge   \n"), std::string::npos);
}

// The open rim of a frozen wall of an open box lies on a free geometric
// edge: it is not an opening in the skin.
TEST_F(TetMesherTest, FrozenFaceOpenAlongAFreeGeometricEdgeIsAccepted)
{
    meshSkin(ReferenceGeometry::boxVolumeWithFaces({true, false, true, true, true, true}), 1.0);
    IMeshVolume* box = volume();
    std::vector<IMeshFace*> faces = box->getFaceVector();
    ASSERT_EQ(faces.size(), 5u);
    for (IMeshFace* face : faces)
        face->treatAsFrozen();
    EXPECT_EQ(tetMesher()->CheckFrozenFaces(box), 0);
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());
    // The bottom, closed all round, is checked: a wall triangle along it
    // gone opens it.
    dropTriangleAlong(faces[1], faces[0]);
    EXPECT_EQ(tetMesher()->CheckFrozenFaces(box), 103);
}

// ---------------------------------------------------------------------------
// Hard points

TEST_F(TetMesherTest, BoundingVolumeHardPointsGoToTheRunAndTheListIsEmptiedAfter)
{
    meshSkin(ReferenceGeometry::boxVolume(), 1.0);
    host.meshVolume.on_queryNumBoundingVolumes = [](int) { return 1; };
    host.meshVolume.on_getBoundingVolumes = [](int, qorBoundingVolumeData* records) {
        auto* shape = new qorBvSphere();
        shape->m_adCentre[0] = 1.0;
        shape->m_adCentre[1] = 1.5;
        shape->m_adCentre[2] = 2.0;
        shape->m_dRadius = 0.5;
        records[0] = qorBoundingVolumeData(shape, 0.2, false, 1);
        return 1;
    };
    IMeshVolume* box = volume();
    ASSERT_TRUE(box->hasBoundingVolumes());
    ASSERT_EQ(mesher()->mesh(1, &box), 0);
    EXPECT_EQ(tetRunScript().calls, 1);
    // The seeded nodes carry the control's size and lie in its sphere.
    std::vector<INode*> nodes(static_cast<size_t>(box->queryNumNodes()));
    nodes.resize(static_cast<size_t>(box->getNodes(nodes.data())));
    int seeded = 0;
    for (INode* node : nodes) {
        if (node->queryFirstSize() != 0.2)
            continue;
        ++seeded;
        const auto p = node->queryCoordinates();
        EXPECT_LE(std::hypot(p[0] - 1.0, p[1] - 1.5, p[2] - 2.0), 0.5 + 1e-9);
    }
    EXPECT_GT(seeded, 0);
    EXPECT_GE(tetRunScript().lastNodeCount, seeded);
    EXPECT_TRUE(tetMesher()->queryHardPoints().empty());
}

}  // namespace
