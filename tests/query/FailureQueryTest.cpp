// The error-type and failed-face queries of the result query object.
#include <gtest/gtest.h>

#include <vector>

#include "CErrorContainer.h"
#include "CMeshDataQuery.h"
#include "QueryTestMesh.h"
#include "qor/qor.h"

using namespace query_test;

namespace {

// Checks two groups of answers from the query object: the error codes filed in CErrorContainer,
// and the failed faces found from the status and flags of mesh faces. The first test files errors
// by hand, reads them back per entity kind and clears some again. The second builds faces in a
// volume and lets queryFailedFaces sort them into arrays that the caller supplies. Both work on
// shared singletons, so the fixture drops the mesh database after each test.
class FailureQueries : public ::testing::Test {
protected:
    void TearDown() override { CFeWorkSpace::deleteInstance(); }
};

// Owns the six output arrays together with the request that points into them. The pointers are
// taken once, in the constructor, so the vectors must not be resized later, and a copy would still
// point into the source's arrays.
struct FailedFaceArrays {
    // nRoom is the room for each kind separately. The tests pass the answer of
    // queryNumFailedFaces, which is enough even if all the faces fall into one kind.
    FailedFaceArrays(int iVolumeId, int nRoom)
        : flatten(nRoom, 0), failed(nRoom, 0), wall(nRoom, 0), check(nRoom, 0), freeEdge(nRoom, 0), frozen(nRoom, 0)
    {
        zData.iVolumeId = iVolumeId;
        // No count can be -5, so a counter the query leaves unwritten shows in the assertions.
        zData.iNumFlattenFaces = zData.iNumFailedFaces = zData.iNumWallFaces = -5;
        zData.iNumCheckFaces = zData.iNumFreeEdgeFaces = zData.iNumFrozenFaces = -5;
        zData.piFlattenFaces = flatten.data();
        zData.piFailedFaces = failed.data();
        zData.piWallFaces = wall.data();
        zData.piCheckFaces = check.data();
        zData.piFreeEdgeFaces = freeEdge.data();
        zData.piFrozenFaces = frozen.data();
    }
    // n must not exceed nRoom, because begin() + n is not checked.
    static std::vector<int> first(const std::vector<int32_t>& z, int n) { return {z.begin(), z.begin() + n}; }
    QOR_TzFailedFaceData zData{};
    std::vector<int32_t> flatten, failed, wall, check, freeEdge, frozen;
};

}  // namespace

TEST_F(FailureQueries, ErrorTypesPerKindReadTheContainer)
{
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    EXPECT_EQ(pzQuery->queryNumFacesErrorTypes(), 0);
    EXPECT_EQ(pzQuery->queryFacesErrorTypesByIndex(0), 0);

    CErrorContainer* pzErrors = CErrorContainer::getInstance();
    // The lists overlap and the first is unsorted: {3, 1} and {1, 5} under the same code and face
    // have to come back as {1, 3, 5}.
    const std::vector<int32_t> zA{3, 1}, zB{1, 5};
    pzErrors->addFaceError(104, 7, &zA);
    pzErrors->addFaceError(104, 7, &zB);
    pzErrors->addFaceError(1, 12, nullptr);
    pzErrors->addFaceError(104, 9, nullptr);
    pzErrors->addBodyError(88, 2, &zA);
    pzErrors->addEdgeError(45, 4, nullptr);

    EXPECT_EQ(pzQuery->queryNumFacesErrorTypes(), 2);
    // Codes come in ascending order, not in filing order: 104 was filed first but has index 1. An
    // index past the last code answers 0.
    EXPECT_EQ(pzQuery->queryFacesErrorTypesByIndex(0), 1);
    EXPECT_EQ(pzQuery->queryFacesErrorTypesByIndex(1), 104);
    EXPECT_EQ(pzQuery->queryFacesErrorTypesByIndex(2), 0);
    ASSERT_EQ(pzQuery->queryNumFacesForErrorType(104), 2);
    // The third slot is a guard: two ids are written and -9 must survive.
    int aiIds[3] = {0, 0, -9};
    EXPECT_EQ(pzQuery->queryFacesForErrorType(104, aiIds), 2);
    EXPECT_EQ(std::vector<int>(aiIds, aiIds + 3), (std::vector<int>{7, 9, -9}));
    std::vector<int> zFailed;
    pzQuery->queryFaceFailedElements(7, zFailed);
    EXPECT_EQ(zFailed, (std::vector<int>{1, 3, 5}));

    EXPECT_EQ(pzQuery->queryNumBodyErrorTypes(), 1);
    EXPECT_EQ(pzQuery->queryBodyErrorTypesByIndex(0), 88);
    EXPECT_EQ(pzQuery->queryBodyForErrorType(88, aiIds), 1);
    EXPECT_EQ(aiIds[0], 2);
    // zFailed still holds 1, 3, 5 from the face, so the query has to replace the contents and not
    // append.
    pzQuery->queryBodyFailedElements(2, zFailed);
    EXPECT_EQ(zFailed, (std::vector<int>{1, 3}));

    EXPECT_EQ(pzQuery->queryNumEdgeErrorTypes(), 1);
    EXPECT_EQ(pzQuery->queryEdgeErrorTypesByIndex(0), 45);
    EXPECT_EQ(pzQuery->queryNumEdgeForErrorType(45), 1);
    EXPECT_EQ(pzQuery->queryNumEdgeForErrorType(46), 0);
    pzQuery->queryEdgeFailedElements(4, zFailed);
    EXPECT_TRUE(zFailed.empty());

    // Clearing the face's errors removes its codes from the answers.
    pzErrors->clearEntityErrors(12);
    // Face 12 was the only one with code 1, so that code disappears, while 104 stays because of
    // faces 7 and 9.
    EXPECT_EQ(pzQuery->queryNumFacesErrorTypes(), 1);
    EXPECT_EQ(pzQuery->queryNumFacesForErrorType(1), 0);
    pzErrors->clearEntityErrors(7);
    EXPECT_EQ(pzQuery->queryFacesForErrorType(104, aiIds), 1);
    EXPECT_EQ(aiIds[0], 9);
    pzQuery->queryFaceFailedElements(7, zFailed);
    EXPECT_TRUE(zFailed.empty());
}

TEST_F(FailureQueries, FailedFacesAreFiledOnceByKind)
{
    // Faces by host id with their status and flags; face 46 is in the
    // database but not in the volume.
    const struct {
        int iAppId, iStatus, iFlags;
    } azFaces[] = {
        {40, 0, 0}, {41, 1, 0x100}, {42, 14, 0}, {43, -2, 0}, {44, 104, 0},
        {45, 0, 0x100}, {47, 200, 0}, {48, 103, 0}, {49, 93, 0}, {50, 5, 0}, {46, 104, 0},
    };
    Volume* pzVolume = addVolume(1, 3);
    // Workspace ids run from 1 to 11 and host ids from 40 to 50, so an answer carrying the wrong
    // kind of id is noticed.
    int iWorkspaceId = 1;
    for (const auto& z : azFaces) {
        Face* pzFace = addFace(iWorkspaceId++, z.iAppId);
        pzFace->status = z.iStatus;
        pzFace->flags = z.iFlags;
        if (z.iAppId != 46)
            pzVolume->faces.push_back(pzFace);
    }
    CMeshDataQuery* pzQuery = CMeshDataQuery::getInstance();
    // The volume has ten faces; 40 and 50, with status 0 and 5 and no flags, do not count, which
    // leaves 8. With -1 the whole database is searched and face 46 makes it 9.
    EXPECT_EQ(pzQuery->queryNumFailedFaces(3), 8);
    EXPECT_EQ(pzQuery->queryNumFailedFaces(-1), 9);
    EXPECT_EQ(pzQuery->queryNumFailedFaces(0), 0);
    EXPECT_EQ(pzQuery->queryNumFailedFaces(99), 0);

    FailedFaceArrays zVolume(3, 8);
    pzQuery->queryFailedFaces(&zVolume.zData);
    const QOR_TzFailedFaceData& d = zVolume.zData;
    ASSERT_EQ(d.iNumFailedFaces, 3);
    // Face 41 has both a nonzero status and the flag but is listed once; 43 is here for its
    // negative status, and 45 for the flag alone.
    EXPECT_EQ(FailedFaceArrays::first(zVolume.failed, 3), (std::vector<int>{41, 43, 45}));
    ASSERT_EQ(d.iNumFlattenFaces, 1);
    EXPECT_EQ(zVolume.flatten[0], 42);
    ASSERT_EQ(d.iNumWallFaces, 1);
    EXPECT_EQ(zVolume.wall[0], 47);
    ASSERT_EQ(d.iNumCheckFaces, 1);
    EXPECT_EQ(zVolume.check[0], 44);
    ASSERT_EQ(d.iNumFreeEdgeFaces, 1);
    EXPECT_EQ(zVolume.freeEdge[0], 48);
    ASSERT_EQ(d.iNumFrozenFaces, 1);
    EXPECT_EQ(zVolume.frozen[0], 49);

    FailedFaceArrays zAll(-1, 9);
    pzQuery->queryFailedFaces(&zAll.zData);
    EXPECT_EQ(zAll.zData.iNumCheckFaces, 2);
    EXPECT_EQ(FailedFaceArrays::first(zAll.check, 2), (std::vector<int>{44, 46}));

    FailedFaceArrays zNone(0, 1);
    pzQuery->queryFailedFaces(&zNone.zData);
    const QOR_TzFailedFaceData& n = zNone.zData;
    // Volume 0 matches nothing, yet all six counters must be set to 0 and not left at -5.
    EXPECT_EQ((std::vector<int>{n.iNumFlattenFaces, n.iNumFailedFaces, n.iNumWallFaces, n.iNumCheckFaces,
                                n.iNumFreeEdgeFaces, n.iNumFrozenFaces}),
              std::vector<int>(6, 0));
    EXPECT_EQ(zNone.failed[0], 0);

    ASSERT_EQ(pzQuery->queryNumFacesFailedIntersCheck(3), 1);
    int aiIds[2] = {0, -9};
    EXPECT_EQ(pzQuery->queryFacesFailedIntersCheck(3, aiIds), 1);
    EXPECT_EQ(aiIds[0], 44);
    EXPECT_EQ(aiIds[1], -9);
    // Here -1 does not mean the whole database, unlike in queryNumFailedFaces: faces 44 and 46
    // both have status 104, but the answer is 0.
    EXPECT_EQ(pzQuery->queryNumFacesFailedIntersCheck(-1), 0);
    EXPECT_EQ(pzQuery->queryNumFacesFailedIntersCheck(0), 0);
}
