// The installed services record and its 21 getters.
#include <gtest/gtest.h>

#include "ReferenceHost.h"
#include "qorServices.h"

using namespace TYX::CaeQor;

namespace {

// Checks that qorServices hands out exactly what the installed record holds. A table pairs each
// static getter with a reader of the member it must return, both reduced to const void* so that
// one loop can compare pointers of different interface types. The tests install the address of a
// local record with set(), read it back through the table and through single getters, and the
// fixture clears it after each test because the installed pointer is shared by all of them.
struct MemberGetter {
    const char* name;
    const void* (*get)();
    const void* (*member)(const MeshGeomSupportServices&);
};

// The lambdas capture nothing, so they convert to the plain function pointers of MemberGetter;
// #Getter supplies the name printed when a row fails.
#define QOR_MEMBER(Getter, Member)                                                      \
    MemberGetter{#Getter, [] { return static_cast<const void*>(qorServices::Getter()); }, \
                 [](const MeshGeomSupportServices& s) { return static_cast<const void*>(s.Member); }}

// In member order.
const MemberGetter kGetters[] = {
    QOR_MEMBER(getVertexSupport, pzVertexSupport),
    QOR_MEMBER(getEdgeSupport, pzEdgeSupport),
    QOR_MEMBER(getFaceSupport, pzFaceSupport),
    QOR_MEMBER(getVolumeSupport, pzVolumeSupport),
    QOR_MEMBER(getMeshVertexSupport, pzMeshVertexSupport),
    QOR_MEMBER(getMeshEdgeSupport, pzMeshEdgeSupport),
    QOR_MEMBER(getMeshFaceSupport, pzMeshFaceSupport),
    QOR_MEMBER(getMeshVolumeSupport, pzMeshVolumeSupport),
    QOR_MEMBER(getPatchSupport, pzPatchSupport),
    QOR_MEMBER(getRepairVolumeSupport, pzRepairVolumeSupport),
    QOR_MEMBER(getAnalysisSupport, pzAnalysisSupport),
    QOR_MEMBER(getErrorHandler, pzErrorHandler),
    QOR_MEMBER(getDebugSupport, pzDebugSupport),
    QOR_MEMBER(getElementSupport, pzElementSupport),
    QOR_MEMBER(getMeshOptionsSupport, pzMeshOptionsSupport),
    QOR_MEMBER(getHybridMesherSupport, pzHybridMesherSupport),
    QOR_MEMBER(getBLOptionsSupport, pzBLOptionsSupport),
    QOR_MEMBER(getAmSupport, pzAmSupport),
    QOR_MEMBER(getVoxelizerSupport, pzVoxelizerSupport),
    QOR_MEMBER(getMeshingFromFacetsSupport, pzMeshingFromFacetsSupport),
    QOR_MEMBER(getPxbLibraryLoader, pzPxbLibraryLoader),
};

#undef QOR_MEMBER

class ServicesRecord : public ::testing::Test {
protected:
    // Runs after a failed test too, so the next one starts with nothing installed.
    void TearDown() override { qorServices::clear(); }

    static void expectAllNull()
    {
        for (const MemberGetter& g : kGetters)
            EXPECT_EQ(g.get(), nullptr) << g.name;
    }
};

}  // namespace

TEST_F(ServicesRecord, HasTwentyOneMembersInTheRecord)
{
    EXPECT_EQ(sizeof(kGetters) / sizeof(kGetters[0]), 21u);
    // Holds only while the record is 21 pointers with no padding or other data, so a member added
    // without a table row shows up here.
    EXPECT_EQ(sizeof(MeshGeomSupportServices), 21 * sizeof(void*));
}

TEST_F(ServicesRecord, EveryGetterIsNullBeforeInstallAndAfterClear)
{
    EXPECT_EQ(qorServices::get(), nullptr);
    expectAllNull();

    qorhost::ReferenceHost host;
    MeshGeomSupportServices services = host.services();
    qorServices::set(&services);
    qorServices::clear();
    EXPECT_EQ(qorServices::get(), nullptr);
    expectAllNull();
    // Clearing frees and changes nothing in the record.
    EXPECT_EQ(services.pzDebugSupport, &host.debug);
}

TEST_F(ServicesRecord, EveryGetterAnswersItsMemberAfterInstall)
{
    qorhost::ReferenceHost host;
    MeshGeomSupportServices services = host.services();
    qorServices::set(&services);
    // The same address comes back: set() keeps the caller's record, not a copy, so the record must
    // stay alive while getters are used.
    EXPECT_EQ(qorServices::get(), &services);
    for (const MemberGetter& g : kGetters) {
        // Without this check a getter and a member that are both null would pass the comparison
        // below.
        EXPECT_NE(g.get(), nullptr) << g.name;
        EXPECT_EQ(g.get(), g.member(services)) << g.name;
    }
    EXPECT_EQ(qorServices::getAmSupport(), &host.am);
    EXPECT_EQ(qorServices::getDebugSupport(), &host.debug);
}

TEST_F(ServicesRecord, GettersFollowLaterChangesOfTheInstalledRecord)
{
    qorhost::ReferenceHost host;
    MeshGeomSupportServices services = host.services();
    qorServices::set(&services);
    // Written after set(), so a getter that had stored the pointer at install time would still
    // answer the old one.
    services.pzVoxelizerSupport = nullptr;
    EXPECT_EQ(qorServices::getVoxelizerSupport(), nullptr);
    qorhost::HostPatchSupport proxy;
    services.pzPatchSupport = &proxy;
    EXPECT_EQ(qorServices::getPatchSupport(), &proxy);
}

TEST_F(ServicesRecord, ARecordOfNullsInstalls)
{
    MeshGeomSupportServices empty;
    qorServices::set(&empty);
    // A non-null get() tells an installed record of nulls from no record, although the getters
    // answer alike in both cases.
    EXPECT_EQ(qorServices::get(), &empty);
    expectAllNull();
}

TEST_F(ServicesRecord, InstallingReplacesThePreviousRecordWithoutTouchingIt)
{
    qorhost::ReferenceHost first;
    qorhost::ReferenceHost second;
    MeshGeomSupportServices a = first.services();
    MeshGeomSupportServices b = second.services();
    qorServices::set(&a);
    qorServices::set(&b);
    EXPECT_EQ(qorServices::getErrorHandler(), &second.errorHandler);
    EXPECT_EQ(a.pzErrorHandler, &first.errorHandler);
}
