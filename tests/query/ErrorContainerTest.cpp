// The error container: records per kind, failed elements, clearing an
// entity, and what a fatal report records.
#include <gtest/gtest.h>

#include <vector>

#include "../fem/FemTestDoubles.h"
#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "ReferenceHost.h"
#include "qorErrorReport.h"
#include "qorErrorText.h"
#include "qorServices.h"

namespace {

using Store = CErrorContainer::CErrorStore;

// Checks how CErrorContainer keeps error records, first on a bare CErrorStore, then through the
// container, and last through REPORT_FATAL_ERROR. A store links error codes to entity ids and
// keeps the failed elements per entity; the container has one store each for bodies, faces, edges
// and vertices. The fatal report tests register faces and edges with CAppWorkSpace and install a
// host, since a report both records the error and calls the host's handler. The container,
// workspace and services are shared by the whole process, so the fixtures remove them after each
// test.
std::vector<int> entitiesFor(const Store& zStore, int iCode)
{
    // The extra last entry holds a marker that an overlong write would change; it also keeps the
    // vector non-empty for an unknown code, so back() stays valid.
    std::vector<int> zIds(static_cast<size_t>(zStore.queryNumEntitiesForErrorType(iCode)) + 1, -77);
    const int n = zStore.queryEntitiesForErrorType(iCode, zIds.data());
    EXPECT_EQ(zIds.back(), -77);  // writes no more than it counted
    zIds.resize(static_cast<size_t>(n));
    return zIds;
}

// Reads the codes by index in the store's own order and does not sort them, so a test can check
// the order itself.
std::vector<int> codesOf(const Store& zStore)
{
    std::vector<int> zCodes;
    for (int i = 0; i < zStore.queryNumErrorTypes(); ++i)
        zCodes.push_back(zStore.queryErrorTypeByIndex(i));
    return zCodes;
}

// The list starts with a stray 99, so an unknown entity passes as empty only if the query clears
// its output.
std::vector<int> failedElements(const Store& zStore, int iEntity)
{
    std::vector<int> zIds{99};  // emptied first
    zStore.queryFailedElements(iEntity, zIds);
    return zIds;
}

class ErrorContainer : public ::testing::Test {
protected:
    void TearDown() override { CErrorContainer::deleteInstance(); }
};

}  // namespace

// Merging {3, 1} with {1, 5} must give {1, 3, 5}: ascending, with the shared element 1 once.
TEST_F(ErrorContainer, RepeatedRecordKeepsOneRecordAndMergesElements)
{
    Store zStore;
    const std::vector<int32_t> zFirst{3, 1}, zSecond{1, 5};
    zStore.addError(104, 7, &zFirst);
    zStore.addError(104, 7, &zSecond);
    EXPECT_EQ(zStore.queryNumErrorTypes(), 1);
    EXPECT_EQ(entitiesFor(zStore, 104), (std::vector<int>{7}));
    EXPECT_EQ(failedElements(zStore, 7), (std::vector<int>{1, 3, 5}));

    // The same elements under a second code are still listed once.
    const std::vector<int32_t> zThird{5, 9};
    // Element lists belong to the entity, not to the pair of code and entity, so 9 joins the list
    // built under code 104.
    zStore.addError(1, 7, &zThird);
    EXPECT_EQ(failedElements(zStore, 7), (std::vector<int>{1, 3, 5, 9}));
    EXPECT_EQ(failedElements(zStore, 8), std::vector<int>{});
}

TEST_F(ErrorContainer, CodesAscendAndEntitiesKeepRecordOrder)
{
    Store zStore;
    // 0 is the answer for an index out of range, here on an empty store and below for 3 and -1.
    EXPECT_EQ(zStore.queryErrorTypeByIndex(0), 0);
    // Code 104 gets 12, 3, 12 again and 8. The repeat neither adds an entry nor moves the first
    // one, which leaves 12, 3, 8.
    for (const auto& zPair : {std::pair{104, 12}, std::pair{1, 4}, std::pair{104, 3}, std::pair{-2, 12},
                              std::pair{104, 12}, std::pair{104, 8}})
        zStore.addError(zPair.first, zPair.second, nullptr);
    EXPECT_EQ(codesOf(zStore), (std::vector<int>{-2, 1, 104}));
    EXPECT_EQ(zStore.queryErrorTypeByIndex(3), 0);
    EXPECT_EQ(zStore.queryErrorTypeByIndex(-1), 0);
    EXPECT_EQ(entitiesFor(zStore, 104), (std::vector<int>{12, 3, 8}));
    EXPECT_EQ(zStore.queryNumEntitiesForErrorType(5), 0);
    EXPECT_EQ(entitiesFor(zStore, 5), std::vector<int>{});
}

// A code lives only as long as some entity holds it, so clearing one entity may or may not shorten
// the list of codes.
TEST_F(ErrorContainer, ClearingAnEntityRemovesItsRecordsListsAndLoneCodes)
{
    Store zStore;
    const std::vector<int32_t> zElements{4, 2};
    zStore.addError(1, 7, &zElements);
    zStore.addError(104, 7, &zElements);
    zStore.addError(-2, 9, nullptr);
    zStore.addError(1, 9, nullptr);
    zStore.addError(104, 11, nullptr);

    zStore.clearEntityErrors(7);
    EXPECT_FALSE(zStore.hasError(1, 7));
    EXPECT_FALSE(zStore.hasError(104, 7));
    EXPECT_EQ(failedElements(zStore, 7), std::vector<int>{});
    EXPECT_EQ(codesOf(zStore), (std::vector<int>{-2, 1, 104}));  // 9 and 11 still hold them

    zStore.clearEntityErrors(9);
    // Entity 9 was the last holder of -2 and 1, so both codes go; 104 stays because of entity 11.
    EXPECT_EQ(codesOf(zStore), (std::vector<int>{104}));
    EXPECT_EQ(entitiesFor(zStore, 104), (std::vector<int>{11}));

    // A record made again after clearing starts without the old elements.
    zStore.addError(104, 7, nullptr);
    EXPECT_EQ(failedElements(zStore, 7), std::vector<int>{});
}

// A negative id is a key like any other: the list of -1 must not mix with that of 7 under a
// neighbouring code.
TEST_F(ErrorContainer, NegativeEntityIdsKeepTheirOwnElementLists)
{
    Store zStore;
    const std::vector<int32_t> zA{1}, zB{2};
    zStore.addError(104, -1, &zA);
    zStore.addError(103, 7, &zB);
    EXPECT_EQ(failedElements(zStore, -1), (std::vector<int>{1}));
    EXPECT_EQ(failedElements(zStore, 7), (std::vector<int>{2}));
}

// Uses id 3 for all four kinds, so only the choice of store keeps the records apart.
TEST_F(ErrorContainer, KindsGoToTheirOwnStoresAndClearingTouchesFacesOnly)
{
    CErrorContainer* pzErrors = CErrorContainer::getInstance();
    ASSERT_EQ(pzErrors, CErrorContainer::getInstance());
    // Stores are made when first needed, so callers have to allow for a null store.
    EXPECT_EQ(pzErrors->queryFaceStore(), nullptr);
    pzErrors->clearEntityErrors(3);  // no face store yet: nothing happens
    pzErrors->addBodyError(88, 3, nullptr);
    pzErrors->addFaceError(1, 3, nullptr);
    pzErrors->addEdgeError(45, 3, nullptr);
    pzErrors->addVertexError(17, 3, nullptr);
    EXPECT_EQ(codesOf(*pzErrors->queryBodyStore()), (std::vector<int>{88}));
    EXPECT_EQ(codesOf(*pzErrors->queryFaceStore()), (std::vector<int>{1}));
    EXPECT_EQ(codesOf(*pzErrors->queryEdgeStore()), (std::vector<int>{45}));
    EXPECT_EQ(codesOf(*pzErrors->queryVertexStore()), (std::vector<int>{17}));

    // Clearing through the container reaches the face store alone; the body and edge records with
    // the same id remain.
    pzErrors->clearEntityErrors(3);
    EXPECT_EQ(pzErrors->queryFaceStore()->queryNumErrorTypes(), 0);
    EXPECT_EQ(pzErrors->queryBodyStore()->queryNumErrorTypes(), 1);
    EXPECT_EQ(pzErrors->queryEdgeStore()->queryNumErrorTypes(), 1);
}

TEST_F(ErrorContainer, DeletingTheMeshDatabaseDeletesTheContainer)
{
    CFeWorkSpace::getInstance();
    CErrorContainer::getInstance()->addFaceError(1, 3, nullptr);
    CFeWorkSpace::deleteInstance();
    // Asks hasInstance because getInstance would create a new container and hide the result.
    EXPECT_FALSE(CErrorContainer::hasInstance());
}

// ---------------------------------------------------------------------------
// What a fatal report records.

namespace {

// Registered like any face, but its reports must not be recorded; the edge type below does the
// same for edges.
struct RepairFace : fem_test::FakeMeshFace {
    using fem_test::FakeMeshFace::FakeMeshFace;
    bool isRepairFace() override { return true; }
};
struct ErrorContainerRepairEdge : fem_test::FakeMeshEdge {
    using fem_test::FakeMeshEdge::FakeMeshEdge;
    bool isRepairEdge() const override { return true; }
};

// Registers one ordinary and one repair entity each for faces and edges, so a refused record can
// be told from an unknown id.
class FatalReportRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        // Passes the address of a member, so the services must be cleared before the fixture is
        // destroyed. TearDown runs before the members go, which ensures that.
        qorServices::set(&m_zServices);
        CAppWorkSpace* pzApp = CAppWorkSpace::getInstance();
        pzApp->addMeshFace(&m_zFace);
        pzApp->addMeshFace(&m_zRepairFace);
        pzApp->addMeshEdge(&m_zEdge);
        pzApp->addMeshEdge(&m_zRepairEdge);
    }
    void TearDown() override
    {
        CAppWorkSpace::deleteInstance();
        CErrorContainer::deleteInstance();
        qorServices::clear();
        releaseErrorTextTable();
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
    // The second number is the id used in the reports: 12 and 13 for the faces, 21 and 22 for the
    // edges.
    fem_test::FakeMeshFace m_zFace{1, 12};
    RepairFace m_zRepairFace{2, 13};
    fem_test::FakeMeshEdge m_zEdge{3, 21};
    ErrorContainerRepairEdge m_zRepairEdge{4, 22};
};

}  // namespace

// Recording depends on kind and entity, while the call to the host does not; the table covers both
// outcomes.
TEST_F(FatalReportRecording, EachKindGoesToItsStoreOnlyForKnownRealEntities)
{
    const std::vector<int32_t> zElements{8, 6};
    const struct {
        int iKind, iId;
        bool bRecorded;
    } azCases[] = {
        {0, 5, true},    // volume: recorded by id
        {1, 12, true},   // registered face
        {1, 13, false},  // repair face
        {1, 14, false},  // unknown face
        {3, 21, true},   // registered edge
        {3, 22, false},  // repair edge
        {3, 23, false},  // unknown edge
        {4, 9, true},    // vertex
        {2, 12, false},  // kinds without a store
        {5, 12, false},
        {-1, 12, false},
        {1, 0, false},   // no entity id
    };
    for (const auto& zCase : azCases) {
        SCOPED_TRACE(testing::Message() << "kind " << zCase.iKind << " id " << zCase.iId);
        // A fresh container for each case keeps records of earlier rows, which use the same code,
        // out of the count.
        CErrorContainer::deleteInstance();
        // The host's list grows over all cases, so the check compares it with its size before the
        // report.
        const size_t uCalls = m_zHost.errorHandler.fatalErrors.size();
        REPORT_FATAL_ERROR("step", 104, zCase.iId, zCase.iKind, &zElements);

        // The host is told in every case.
        ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), uCalls + 1);
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors.back().entityKind, zCase.iKind);
        EXPECT_EQ(m_zHost.errorHandler.fatalErrors.back().entityId, zCase.iId);

        const CErrorContainer* pzErrors = CErrorContainer::getInstance();
        const CErrorContainer::CErrorStore* apStores[] = {pzErrors->queryBodyStore(), pzErrors->queryFaceStore(),
                                                          pzErrors->queryEdgeStore(), pzErrors->queryVertexStore()};
        int nRecorded = 0;
        for (const auto* pzStore : apStores) {
            // A store that has received no record is null, so it has to be tested before use.
            if (pzStore != nullptr && pzStore->hasError(104, zCase.iId)) {
                ++nRecorded;
                std::vector<int> zFailed;
                pzStore->queryFailedElements(zCase.iId, zFailed);
                // Reported as 8, 6 and read back ascending.
                EXPECT_EQ(zFailed, (std::vector<int>{6, 8}));
            }
        }
        // Counting over all four stores also catches a record that lands in two of them, which
        // would give 2.
        EXPECT_EQ(nRecorded, zCase.bRecorded ? 1 : 0);
    }
}

TEST_F(FatalReportRecording, RepairFaceReportRecordsNothingButCallsTheHost)
{
    REPORT_FATAL_ERROR("qorSurfaceMesher", 1, 13, 1);
    // The null store proves that the report did not even create one, a stronger check than an
    // empty store.
    EXPECT_EQ(CErrorContainer::getInstance()->queryFaceStore(), nullptr);
    ASSERT_EQ(m_zHost.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].code, 1);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityKind, 1);
    EXPECT_EQ(m_zHost.errorHandler.fatalErrors[0].entityId, 13);
}
