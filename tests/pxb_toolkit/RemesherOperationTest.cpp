// Remesher operations through the dispatch tables: creation, the status
// report, the output written densely from 0, lifetimes.
#include "PxbToolkitFixture.h"

#include <set>
#include <string>

namespace pxbtest {
namespace {

// Drives a remesh operation from creation to destruction and checks what it leaves behind: a
// status report in a settings node, and an output mesh numbered from 0. The helpers fill in the
// element sizes, create the operation and fetch its report, and each test then compares handles
// and contents. Input and output meshes and the settings root have to exist before the operation
// is created. They are cleaned up by the base fixture, whereas an operation is not registered
// there, so each test that obtains one destroys it itself.
class RemesherOperation : public ToolkitTest {
protected:
    // Element size `size` and minimum size `size` / 10 in the size group.
    void setSizes(PxbNode root, double size)
    {
        // The sizes sit three groups down, under keys 17, 36 and 10. A size of 0.5 puts 0.5 in
        // option 39 and 0.05 in option 19.
        const PxbNode sizeGroup = settings->group(settings->group(settings->group(root, 17), 36), 10);
        settings->setDouble(settings->option(sizeGroup, 39), size);
        settings->setDouble(settings->option(sizeGroup, 19), size / 10);
    }
    PxbOperationHandle newOperation(PxbNode root, PxbSurfaceMeshHandle in, PxbSurfaceMeshHandle out)
    {
        // The handle is handed over without being recorded for TearDown, so the caller must end
        // with destroy.
        const PxbOperationHandle op = remesher->create(root, in, out);
        EXPECT_NE(0u, op);
        return op;
    }
    PxbNode reportOf(PxbOperationHandle op)
    {
        // The caller owns the record. The entry fills it and answers the same address, which is
        // why the result is compared with &report.
        PxbStatusReport report{nullptr, 0};
        EXPECT_EQ(&report, remesher->statusReport(&report, op));
        // The table pointer is expected even for a destroyed operation, where the node comes back
        // as 0, so the node is the part callers have to test.
        EXPECT_EQ(tables, report.tables);
        return report.node;
    }
    int reportStatus(PxbNode report)
    {
        // Starts at -1 so that a missing entry cannot pass for status 0, which means success here.
        int status = -1;
        EXPECT_TRUE(settings->getInt(settings->findChildByName(report, "status"), &status));
        return status;
    }
};

// Each refused row spoils one argument of a valid call, and refusal shows as handle 0. The handle
// kinds are all plain integers to the compiler, so mixing up a mesh and a settings node has to be
// caught at run time.
TEST_F(RemesherOperation, CreationNeedsASettingsRootAndTwoDistinctMeshes)
{
    const PxbNode root = newSettings();
    const PxbSurfaceMeshHandle in = newMesh();
    const PxbSurfaceMeshHandle out = newMesh();
    struct Case {
        const char* what;
        PxbNode settingsRoot;
        PxbSurfaceMeshHandle input, output;
    };
    const Case refused[] = {
        {"no settings", 0, in, out},
        {"a node that is no root", settings->group(root, 17), in, out},
        {"a mesh as settings", in, in, out},
        {"no input", root, 0, out},
        {"no output", root, in, 0},
        {"input and output one mesh", root, in, in},
        {"a node as input", root, root, out},
    };
    for (const Case& c : refused)
        EXPECT_EQ(0u, remesher->create(c.settingsRoot, c.input, c.output)) << c.what;
    // The same root and meshes are accepted once every argument is right, so the refusals above
    // came from the spoiled argument and left the handles usable.
    const PxbOperationHandle op = remesher->create(root, in, out);
    EXPECT_NE(0u, op);
    remesher->destroy(op);
}

// Follows one successful run from end to end: a unit square tagged 7 goes in, and the report, the
// numbering of the output, the face tags and the unchanged input are checked in turn.
TEST_F(RemesherOperation, ARunWritesADenseOutputAndAReportOfItsStatus)
{
    const PxbNode root = newSettings();
    setSizes(root, 0.5);
    const PxbSurfaceMeshHandle in = newMesh();
    const PxbSurfaceMeshHandle out = newMesh();
    addSquare(in, 1.0, 7);
    // Whatever the output held before goes.
    addVertex(out, 999, 5, 5, 5);
    const PxbOperationHandle op = newOperation(root, in, out);
    // A null callback is allowed, and the run has to succeed without one.
    remesher->setCallback(op, nullptr, nullptr);
    const int status = remesher->execute(op);
    EXPECT_EQ(0, status);
    const PxbNode report = reportOf(op);
    ASSERT_NE(0u, report);
    // The status reaches the caller twice, as the return value of execute and inside the report,
    // and the two must agree.
    EXPECT_EQ(status, reportStatus(report));
    const char* name = nullptr;
    EXPECT_TRUE(settings->getString(settings->findChildByName(report, "status_name"), &name));
    EXPECT_STREQ("success", name);
    const char* message = nullptr;
    EXPECT_TRUE(settings->getString(settings->findChildByName(report, "message"), &message));
    EXPECT_EQ(0, settings->listSize(settings->findChildByName(report, "model_ids")));

    EXPECT_FALSE(queries->getVertex(out, 999, nullptr, nullptr));
    const unsigned nv = queries->numVertices(out);
    ASSERT_GE(nv, 4u);
    // Ids are unique, so a count equal to the highest id plus one means there are no gaps: four
    // vertices with highest id 3 can only be 0, 1, 2 and 3. The loop below relies on this when it
    // asks for every face id under nf.
    EXPECT_EQ(nv, queries->maxVertexId(out) + 1);
    EXPECT_EQ(0u, mesh->firstId(out));
    const unsigned nf = queries->numFaces(out);
    ASSERT_GE(nf, 2u);
    EXPECT_EQ(nf, queries->maxFaceId(out) + 1);
    for (unsigned f = 0; f < nf; ++f) {
        unsigned v[3];
        unsigned tag = 0;
        ASSERT_TRUE(queries->getFace(out, f, 3, 0, v, &tag));
        // Both input faces carry tag 7, so every output face must have inherited it, however the
        // square was divided.
        EXPECT_EQ(7u, tag);
        for (unsigned k : v)
            EXPECT_LT(k, nv);
    }
    // The input is untouched.
    EXPECT_EQ(4u, queries->numVertices(in));
    EXPECT_EQ(2u, queries->numFaces(in));
    remesher->destroy(op);
}

// Covers the two ends of an operation's life: a report can be read before execute was ever called,
// and its node stops resolving once the operation is destroyed.
TEST_F(RemesherOperation, AReportBeforeAnyRunAndAfterDestroy)
{
    const PxbNode root = newSettings();
    const PxbSurfaceMeshHandle in = newMesh();
    const PxbSurfaceMeshHandle out = newMesh();
    const PxbOperationHandle op = newOperation(root, in, out);
    const PxbNode before = reportOf(op);
    ASSERT_NE(0u, before);
    EXPECT_EQ(0, settings->listSize(settings->findChildByName(before, "model_ids")));
    // The report belongs to the operation: the settings destroy entry leaves it.
    settings->destroy(before);
    EXPECT_NE(0u, settings->findChildByName(before, "status"));
    remesher->destroy(op);
    EXPECT_EQ(0u, settings->findChildByName(before, "status"));
    // The record is still filled after destroy, but its node is 0.
    EXPECT_EQ(0u, reportOf(op));
    // Status 0 is success, so running a destroyed operation has to answer something else.
    EXPECT_NE(0, remesher->execute(op));
    remesher->destroy(op);  // twice: ignored
    // Without a record to fill, the answer is null.
    EXPECT_EQ(nullptr, remesher->statusReport(nullptr, op));
}

TEST_F(RemesherOperation, EachRunReplacesTheReport)
{
    const PxbNode root = newSettings();
    setSizes(root, 0.5);
    const PxbSurfaceMeshHandle in = newMesh();
    const PxbSurfaceMeshHandle out = newMesh();
    addSquare(in, 1.0);
    const PxbOperationHandle op = newOperation(root, in, out);
    remesher->execute(op);
    const PxbNode first = reportOf(op);
    remesher->execute(op);
    const PxbNode second = reportOf(op);
    // A node kept from the first run goes stale with the second, so callers must fetch the report
    // again after each execute.
    EXPECT_NE(first, second);
    EXPECT_EQ(0u, settings->findChildByName(first, "status"));
    EXPECT_NE(0u, settings->findChildByName(second, "status"));
    remesher->destroy(op);
}

// Creation succeeds because both meshes exist at that point. The input disappears afterwards, so
// the run itself has to notice and still leave a report behind.
TEST_F(RemesherOperation, AMeshDestroyedBeforeTheRunFailsItWithAMessage)
{
    const PxbNode root = newSettings();
    setSizes(root, 0.5);
    // Created directly, not through newMesh, because the test destroys it halfway through.
    const PxbSurfaceMeshHandle in = mesh->create(nullptr);
    const PxbSurfaceMeshHandle out = newMesh();
    addSquare(in, 1.0);
    const PxbOperationHandle op = newOperation(root, in, out);
    mesh->destroy(in);
    EXPECT_EQ(3, remesher->execute(op));
    const PxbNode report = reportOf(op);
    EXPECT_EQ(3, reportStatus(report));
    const char* message = nullptr;
    // Stops the test if there is no message, since the comparison below would otherwise build on a
    // null pointer.
    ASSERT_TRUE(settings->getString(settings->findChildByName(report, "message"), &message));
    EXPECT_NE(std::string(), message);
    remesher->destroy(op);
}

// These entries accept null arguments and answer 0.
TEST_F(RemesherOperation, UnusedSlotsAnswerZero)
{
    const PxbNode root = newSettings();
    const PxbSurfaceMeshHandle in = newMesh();
    const PxbSurfaceMeshHandle out = newMesh();
    const PxbOperationHandle op = newOperation(root, in, out);
    EXPECT_EQ(0, remesher->slot4(op, nullptr, nullptr));
    EXPECT_EQ(0, remesher->slot7(op, nullptr, nullptr));
    EXPECT_EQ(0, tables->slot2(1, nullptr));
    EXPECT_EQ(0, tables->slot3(nullptr, nullptr, nullptr));
    remesher->destroy(op);
}

}  // namespace
}  // namespace pxbtest
