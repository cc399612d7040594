// The repair face: the run's repair-face defaults fixed at construction,
// its own element shape, order and size, and no host data behind it even
// when the host would answer for its id.
#include <gtest/gtest.h>

#include <memory>

#include "CMeshRepairFace.h"
#include "IFace.h"
#include "MeshGeometryTestBase.h"
#include "qorRunState.h"

using qorhost::ReferenceGeometry;

// Each test builds a repair face directly over the unit square's geometry face and checks what it
// answers. The host is set up to give non-zero answers, so a value taken from it would differ from
// the expected one. Type, order and size come from the run state at construction and afterwards
// from the setters, so the defaults must be set before makeFace.
class RepairFaceTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        // A host that would answer for the face's id.
        host.meshFace.on_queryNumFrozenElements = [](int) { return 5; };
        host.meshFace.on_queryNumFrozenNodes = [](int) { return 7; };
        host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 3; };
        // The size 9.0 matches no default or setter value used below, so it would show at once if
        // the face passed it on.
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 9.0;
            return 0;
        };
        host.meshFace.on_queryElementType = [](int) { return 3; };
        host.meshFace.on_queryElementOrder = [](int) { return 2; };
    }

    // The face gets the real host interface, so it could ask the host if it tried. EXPECT_NE is
    // used because ASSERT macros cannot return from a function with a result.
    std::unique_ptr<CMeshRepairFace> makeFace()
    {
        IFace* geomFace = geometry().createSurface(model.faces()[0].id);
        EXPECT_NE(geomFace, nullptr);
        return std::make_unique<CMeshRepairFace>(model.faces()[0].id, &host.meshFace, &host.patch, geomFace);
    }
};

TEST_F(RepairFaceTest, TakesTheRunsRepairFaceDefaults)
{
    qorRunState::setRepairFaceMeshDefaults(4, 2, 0.25);
    std::unique_ptr<CMeshRepairFace> face = makeFace();
    // Later defaults do not reach a face already made.
    qorRunState::setRepairFaceMeshDefaults(3, 1, 0.5);
    EXPECT_EQ(face->queryElementType(), 4);
    EXPECT_EQ(face->queryElementOrder(), 2);
    // Starting from 0 shows that the call really writes the size.
    double size = 0.0;
    EXPECT_EQ(face->queryElementSize(&size), 0);
    EXPECT_DOUBLE_EQ(size, 0.25);
    EXPECT_TRUE(face->isRepairFace());
}

// The setters store; the size scale never applies.
TEST_F(RepairFaceTest, SettersStoreAndTheScaleIsAlwaysOne)
{
    // These defaults all differ from the values set below, so a setter that stored nothing would
    // be caught.
    qorRunState::setRepairFaceMeshDefaults(4, 1, 1.0);
    std::unique_ptr<CMeshRepairFace> face = makeFace();
    face->setElementType(3);
    face->setElementOrder(2);
    face->setElementSize(0.125);
    // If the scale were applied, the size would read 0.5, four times 0.125.
    face->setSizeScale(4.0);
    EXPECT_EQ(face->queryElementType(), 3);
    EXPECT_EQ(face->queryElementOrder(), 2);
    EXPECT_DOUBLE_EQ(face->querySizeScale(), 1.0);
    double size = 0.0;
    face->queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 0.125);
}

TEST_F(RepairFaceTest, HostDataIsNeverAsked)
{
    std::unique_ptr<CMeshRepairFace> face = makeFace();
    // Calls made while the face was being constructed are cleared, so the counts below cover only
    // the queries in this test.
    host.meshFace.clearCalls();
    EXPECT_EQ(face->queryNumFrozenElements(), 0);
    EXPECT_EQ(face->queryNumFrozenNodes(), 0);
    // Null buffers must be accepted, since there is nothing to write into them.
    EXPECT_EQ(face->getFrozenElements(nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(face->getFrozenNodes(nullptr, nullptr), 0);
    EXPECT_EQ(face->queryNumInteriorHardPoints(), 0);
    EXPECT_EQ(face->queryInteriorHardPoints(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(face->queryNumInteriorSizePoints(), 0);
    EXPECT_EQ(face->queryFrozenOrder(), 1);
    EXPECT_EQ(face->queryNumPatchElements(), 0);
    EXPECT_EQ(face->loadFrozenData(true, true, false), 0);
    EXPECT_EQ(face->queryNumNodes(), 0);
    EXPECT_EQ(face->queryNumElements(), 0);
    EXPECT_EQ(face->detachFromBounds(), 0);
    // The zero results alone would not reveal a host answer that was fetched and then dropped, so
    // the calls are counted too.
    EXPECT_EQ(host.meshFace.calls("queryNumFrozenElements"), 0);
    EXPECT_EQ(host.meshFace.calls("queryNumInteriorHardPoints"), 0);
    EXPECT_EQ(host.meshFace.calls("queryElementSize"), 0);
}
