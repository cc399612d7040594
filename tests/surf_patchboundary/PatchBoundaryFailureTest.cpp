// Failures of the patch boundary construction: a container that cannot hand
// out its run records, runs that leave a border segment uncovered or claim
// an edge they do not lie on, groups without the usable mark.  The library's
// container is wrapped so that its answers can be bent.
#include <functional>
#include <string>

#include "PatchBoundaryFixture.h"

using patchboundary::PatchBoundaryPlate;
using TYX::PolyContainer::EigenPolyContainerAccess;
using TYX::PolyContainer::IPolyContainer;
using TYX::PolyContainer::IPolyContainerGroup;
using TYX::PolyContainer::IPolyContainerPolygons;

namespace {

// Runs the patch boundary step against a poly container whose answers a test can change, then
// checks the return code, the fatal report, the release and what the face was given. The access
// wraps the library's container on creation and unwraps it again when groups or polygons are asked
// for. The size query copies the library's record list and applies the edit to the copy, and the
// list call then serves that copy. The hooks live in the access, so a test sets them before it
// starts a build.
class BentAccess;

// The library's patch container with its record list bent by the access.
class BentContainer final : public IPolyContainer {
public:
    BentContainer(IPolyContainer* inner, BentAccess& access) : m_pInner(inner), m_zAccess(access) {}
    IPolyContainer* inner() { return m_pInner; }

    int queryNumGroups() override { return m_pInner->queryNumGroups(); }
    int prepare() override { return m_pInner->prepare(); }
    int buildGroups(int options, int a, int b) override { return m_pInner->buildGroups(options, a, b); }
    int addEdge(int kind, int id, int count, const int* ids) override
    {
        return m_pInner->addEdge(kind, id, count, ids);
    }
    int addLoopEdge(int newId, int loopId) override { return m_pInner->addLoopEdge(newId, loopId); }
    int queryVirtualEdgeInfoSize(int* idCount) override;
    int getVirtualEdgeInfo(int recordCount, int idCount, int* records) override;
    int addHardNodes(int count, const int* ids) override { return m_pInner->addHardNodes(count, ids); }
    void release(int flag) override;

private:
    // Private, so that a container ends through release() and cannot be deleted from outside.
    ~BentContainer() override = default;
    IPolyContainer* m_pInner;
    // A reference, so the access must outlive the containers it makes.
    BentAccess& m_zAccess;
    // The edited copy of the list. Its length is also the int count answered, so an edit that
    // drops an int keeps size and content in step.
    std::vector<int> m_zRecords;
    int m_iRecordCount = 0;
};

class BentAccess : public EigenPolyContainerAccess {
public:
    // The record count answered instead of the container's (when set), the
    // answer of the record list call (when set), an edit of the list.
    std::function<int()> sizeAnswer;
    std::function<int()> listAnswer;
    std::function<void(std::vector<int>& records, int& recordCount)> edit;
    // Called once the records are handed out, with the library's container.
    std::function<void(IPolyContainer*)> afterRecords;
    int made = 0;
    int released = 0;

    IPolyContainer* createContainer() override
    {
        IPolyContainer* inner = EigenPolyContainerAccess::createContainer();
        ++made;
        return inner ? new BentContainer(inner, *this) : nullptr;
    }
    IPolyContainerGroup* getGroup(IPolyContainer* container, int index, int flag) override
    {
        return EigenPolyContainerAccess::getGroup(unwrap(container), index, flag);
    }
    IPolyContainerPolygons* getPolygons(IPolyContainer* container) override
    {
        return EigenPolyContainerAccess::getPolygons(unwrap(container));
    }
    using EigenPolyContainerAccess::createContainer;

private:
    // Gives the library back the container it created. A pointer that is no wrapper passes through
    // unchanged, which the afterRecords hook relies on when it calls getGroup() with the inner
    // container.
    static IPolyContainer* unwrap(IPolyContainer* container)
    {
        auto* bent = dynamic_cast<BentContainer*>(container);
        return bent ? bent->inner() : container;
    }
};

// Fetches the whole list here rather than in getVirtualEdgeInfo(), because an edit may change the
// sizes and these are answered first.
int BentContainer::queryVirtualEdgeInfoSize(int* idCount)
{
    int ints = -1;
    const int count = m_pInner->queryVirtualEdgeInfoSize(&ints);
    if (count >= 0) {
        m_zRecords.assign(static_cast<size_t>(ints), 0);
        m_pInner->getVirtualEdgeInfo(count, ints, m_zRecords.data());
        m_iRecordCount = count;
        if (m_zAccess.edit)
            m_zAccess.edit(m_zRecords, m_iRecordCount);
    }
    // Returns before idCount is written, so the caller keeps whatever value it had there.
    if (m_zAccess.sizeAnswer)
        return m_zAccess.sizeAnswer();
    if (idCount)
        *idCount = static_cast<int>(m_zRecords.size());
    return count < 0 ? count : m_iRecordCount;
}

int BentContainer::getVirtualEdgeInfo(int recordCount, int idCount, int* records)
{
    if (m_zAccess.listAnswer)
        return m_zAccess.listAnswer();
    // Only the sizes answered by the last size query, after the edit, are accepted; the caller's
    // buffer is sized by them.
    if (recordCount != m_iRecordCount || idCount != static_cast<int>(m_zRecords.size()))
        return -1;
    std::copy(m_zRecords.begin(), m_zRecords.end(), records);
    // The copy is already made, so a change to the library's container here no longer affects the
    // records, only what is asked of it afterwards.
    if (m_zAccess.afterRecords)
        m_zAccess.afterRecords(m_pInner);
    return recordCount;
}

// The inner container goes first and the wrapper last; nothing may touch a member after the
// delete.
void BentContainer::release(int flag)
{
    ++m_zAccess.released;
    m_pInner->release(flag);
    delete this;
}

class PatchBoundaryFailure : public PatchBoundaryPlate {
protected:
    void SetUp() override
    {
        // The base registers its own plain container and reads the mesh. The bent access must
        // therefore be registered afterwards, or it would be replaced, and elementsWithin() would
        // find no elements earlier.
        PatchBoundaryPlate::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&bent);
        namePatch(elementsWithin(2.0, 7.5, 1.6));
    }
    // Leaves out the split point step, so splitPoints is empty; the interior patch named in
    // SetUp() needs none.
    int buildBent()
    {
        return qorSurfaceLocalPatchMesher::getInstance()->buildPatchVirtualFaces(1, &face, splitPoints);
    }
    BentAccess bent;
};

struct BentCase {
    std::string name;
    std::function<void(BentAccess&)> bend;
    int code;
    int fatalCode;  // reported with REPORT_FATAL_ERROR, 0 for none
    // Kind and id are compared only when fatalCode is not 0.
    int fatalKind;
    int fatalId;
};

}  // namespace

TEST_F(PatchBoundaryFailure, UnwrappedRecordsStillBuildTheFace)
{
    EXPECT_EQ(buildBent(), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 1);
    EXPECT_EQ(bent.made, 1);
    EXPECT_EQ(bent.released, 1);
}

TEST_F(PatchBoundaryFailure, FailuresAreReturnedAndTheContainerReleased)
{
    const int edgeId = faceEdges().front()->queryId();
    const int edgeLabel = faceEdges().front()->queryAppId();
    const std::vector<BentCase> cases = {
        {"record count negative", [](BentAccess& a) { a.sizeAnswer = [] { return -4; }; },
         -1, 0, 0, 0},
        {"record list refused", [](BentAccess& a) { a.listAnswer = [] { return -2; }; }, -1,
         0, 0, 0},
        {"a border segment in no record",
         [](BentAccess& a) {
             // Removes the last int but one and leaves the record count alone. The int count
             // answered shrinks with the vector, so the list call still accepts its sizes and the
             // failure comes from the content.
             a.edit = [](std::vector<int>& records, int& count) {
                 // The closed run loses its last segment.
                 records.erase(records.end() - 2);
                 (void)count;
             };
         },
         219, 219, 1, faceId},
        {"a run claiming an edge it does not lie on",
         [edgeId](BentAccess& a) {
             // Overwrites the first int of the list, the edge the run claims. It takes the
             // queryId() of the edge, while the report is expected to name its queryAppId().
             a.edit = [edgeId](std::vector<int>& records, int&) { records.front() = edgeId; };
         },
         218, 218, 3, edgeLabel},
    };
    for (const BentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the hooks of the case before, so that each case bends one answer only.
        bent.sizeAnswer = nullptr;
        bent.listAnswer = nullptr;
        bent.edit = nullptr;
        // The counters and the error list run on through the cases, so each case is measured
        // against its own starting values.
        const int made = bent.made, released = bent.released;
        const size_t reports = host.errorHandler.fatalErrors.size();
        c.bend(bent);
        EXPECT_EQ(buildBent(), c.code);
        EXPECT_EQ(bent.made, made + 1);
        EXPECT_EQ(bent.released, released + 1);
        // A failed build must leave nothing on the face, which also gives the next case a bare
        // face to start from.
        EXPECT_EQ(face->queryNumVirtualFaces(), 0);
        EXPECT_EQ(face->queryNumVirtualEdges(), 0);
        if (c.fatalCode != 0) {
            // Stops the test here if no report was added, since back() below needs one.
            ASSERT_EQ(host.errorHandler.fatalErrors.size(), reports + 1);
            EXPECT_EQ(host.errorHandler.fatalErrors.back().code, c.fatalCode);
            EXPECT_EQ(host.errorHandler.fatalErrors.back().entityKind, c.fatalKind);
            EXPECT_EQ(host.errorHandler.fatalErrors.back().entityId, c.fatalId);
        } else {
            EXPECT_EQ(host.errorHandler.fatalErrors.size(), reports);
        }
    }
}

TEST_F(PatchBoundaryFailure, GroupWithoutTheUsableMarkGetsNoVirtualFace)
{
    // Takes the mark off group 0 after the records are handed out but before the build is
    // finished. The build still succeeds; the group is just passed over.
    bent.afterRecords = [this](IPolyContainer* inner) { bent.getGroup(inner, 0, 0)->activate(0); };
    EXPECT_EQ(buildBent(), 0);
    EXPECT_EQ(face->queryNumVirtualFaces(), 0);
    EXPECT_EQ(face->queryNumVirtualEdges(), 0);
    EXPECT_EQ(bent.released, 1);
}
