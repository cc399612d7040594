// Support and specimen records: the contact-face cache, the offset skin and
// the facet normal.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "MeshFaceAdapter.h"
#include "ReferenceHost.h"
#include "qorAmSupportRecords.h"

namespace {

// A face that carries nothing but its id, which is enough for the workspace to find it.
class RecordFace : public qorhost::MeshFaceAdapter {
public:
    explicit RecordFace(int appId) : m_iAppId(appId) {}
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }

private:
    int m_iAppId;
};

// A support that imprints the faces of a list, counting the list queries.
class ImprintingSupport : public qorhost::HostAmSupport {
public:
    std::vector<unsigned> faceIds;
    // Counts calls that fetch the list, not those that ask for its length, so a test can tell a
    // cached answer from a new lookup.
    int listCalls = 0;
    unsigned queryNumImprintedFaces() override { return static_cast<unsigned>(faceIds.size()); }
    // The caller's array must have room for queryNumImprintedFaces() entries.
    void queryImprintedFaces(unsigned* ids) override
    {
        ++listCalls;
        std::copy(faceIds.begin(), faceIds.end(), ids);
    }
};

class AmRecords : public ::testing::Test {
protected:
    // The workspace is a singleton; deleting it keeps the faces registered by one test from being
    // found by the next.
    void TearDown() override { CAppWorkSpace::deleteInstance(); }
};

}  // namespace

TEST_F(AmRecords, ContactFacesAreLookedUpAndCached)
{
    RecordFace zTen(10), zTwelve(12);
    CAppWorkSpace::getInstance()->addMeshFace(&zTen);
    CAppWorkSpace::getInstance()->addMeshFace(&zTwelve);
    ImprintingSupport zSupport;
    // The reverse of the order of registration, so the result must follow the support's list.
    zSupport.faceIds = {12, 10};
    qorAmSupportRecord zRecord(3, zSupport);
    EXPECT_EQ(zRecord.index, 3u);
    EXPECT_FALSE(zRecord.exact);
    EXPECT_EQ(zRecord.GetContactFaces(), (std::vector<IMeshFace*>{&zTwelve, &zTen}));
    // Full: the cache is returned without asking for the list again.
    EXPECT_EQ(zRecord.GetContactFaces().size(), 2u);
    EXPECT_EQ(zSupport.listCalls, 1);
}

TEST_F(AmRecords, MissingFaceIsLeftOutOnEveryCall)
{
    RecordFace zTen(10);
    CAppWorkSpace::getInstance()->addMeshFace(&zTen);
    ImprintingSupport zSupport;
    // No face 99 is registered. The cache then holds one face of two, never counts as full, and
    // the list is fetched again on each call without adding face 10 twice.
    zSupport.faceIds = {10, 99};
    qorAmSupportRecord zRecord(0, zSupport);
    EXPECT_EQ(zRecord.GetContactFaces(), (std::vector<IMeshFace*>{&zTen}));
    EXPECT_EQ(zRecord.GetContactFaces(), (std::vector<IMeshFace*>{&zTen}));
    EXPECT_EQ(zSupport.listCalls, 2);

    ImprintingSupport zNone;
    qorAmSupportRecord zEmpty(1, zNone);
    EXPECT_TRUE(zEmpty.GetContactFaces().empty());
    // With a count of 0 the list is not requested at all.
    EXPECT_EQ(zNone.listCalls, 0);
}

TEST_F(AmRecords, OffsetSkinIsTakenOverAndReleased)
{
    qorhost::HostAmSupport zSupport;
    qorAmSupportRecord zRecord(0, zSupport);
    const std::vector<double> zXYZ = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    zRecord.SetOffsetSkin(std::make_unique<TYX::CaeUtils::Tesselation>(zXYZ, std::vector<int>{0, 1, 2}));
    ASSERT_NE(zRecord.offsetSkin, nullptr);
    EXPECT_EQ(zRecord.offsetSkin->GetNumTriangles(), 1);
    // A skin without triangles is still a skin: it replaces the previous one and the pointer stays
    // set. Only the release makes it null.
    zRecord.SetOffsetSkin(std::make_unique<TYX::CaeUtils::Tesselation>(zXYZ, std::vector<int>{}));
    EXPECT_EQ(zRecord.offsetSkin->GetNumTriangles(), 0);
    zRecord.ReleaseOffsetSkin();
    EXPECT_EQ(zRecord.offsetSkin, nullptr);
    // Releasing again with no skin held must be accepted.
    zRecord.ReleaseOffsetSkin();

    qorAmSpecimenRecord zSpecimen;
    EXPECT_EQ(zSpecimen.tessellation, nullptr);
}

TEST(AmFacetNormal, CrossProductOfTheSides)
{
    const double a[3] = {1, 1, 1}, b[3] = {3, 1, 1}, c[3] = {1, 4, 1};
    // The sides from a are (2, 0, 0) and (0, 3, 0). The result is not normalised: its length 6 is
    // twice the triangle's area, and swapping two corners flips its sign.
    EXPECT_EQ(FacetNormal(a, b, c), (std::array<double, 3>{0, 0, 6}));
    EXPECT_EQ(FacetNormal(a, c, b), (std::array<double, 3>{0, 0, -6}));
    // These points lie on one line with a, so the result is a zero vector, which callers must not
    // divide by its length.
    const double d[3] = {2, 2, 2}, e[3] = {5, 5, 5};
    EXPECT_EQ(FacetNormal(a, d, e), (std::array<double, 3>{0, 0, 0}));
}
