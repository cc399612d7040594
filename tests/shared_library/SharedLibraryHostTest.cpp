// A C++ host linked against libqor.so, not the internal library: what the
// library throws and the value types it exports behave across the shared
// library's boundary as they do inside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "ReferenceHost.h"
#include "qor/qor.h"

using namespace TYX::CaeQor;

namespace {

class SharedLibraryHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        m_pzDriver = CreateMeshDriver(&m_zServices);
        ASSERT_NE(m_pzDriver, nullptr);
    }
    void TearDown() override { DestroyMeshDriver(); }

    qorhost::ReferenceHost m_zHost;
    MeshGeomSupportServices m_zServices;
    MeshDriverQOR* m_pzDriver = nullptr;
};

// One tetrahedron: creating it asks the host's mesh options for the last
// element label.
double s_adTetXYZ[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
int s_aiTet[4] = {1, 2, 3, 4};

}  // namespace

TEST_F(SharedLibraryHost, AbortOutsideAnOperationIsCaughtAsTheLibrarysError)
{
    int iCaught = -1;
    try {
        m_pzDriver->abort();
    } catch (const Error& zError) {
        iCaught = zError.queryCode();
        EXPECT_TRUE(typeid(zError) == typeid(Error));
    } catch (...) {
        ADD_FAILURE() << "the library's exception did not match the host's Error";
    }
    EXPECT_EQ(iCaught, 27);
    EXPECT_EQ(GetMeshDriver(), m_pzDriver);
    EXPECT_STREQ(m_pzDriver->decodeError(iCaught), "Process Aborted");
}

TEST_F(SharedLibraryHost, AnAbortSeenByTheHostCallbackStillEndsTheOperationWith27)
{
    // A host that cleans up in its own callback and lets the abort go on.
    int iSeenInCallback = -1;
    m_zHost.meshOptions.on_queryLastElementLabel = [&]() -> int {
        try {
            GetMeshDriver()->abort();
        } catch (const Error& zError) {
            iSeenInCallback = zError.queryCode();
            throw;
        }
        return 0;
    };
    EXPECT_EQ(m_pzDriver->evaluateQualityOfTheMesh(4, 1, s_adTetXYZ, s_aiTet), 27);
    ASSERT_GT(m_zHost.meshOptions.calls("queryLastElementLabel"), 0) << "the callback was not reached";
    EXPECT_EQ(iSeenInCallback, 27);
    // The abort released the mesh database; the driver stays and answers.
    EXPECT_EQ(m_pzDriver->QueryNodeCount(), 0u);
    EXPECT_EQ(m_pzDriver->QueryElementCount(), 0u);
    EXPECT_EQ(GetMeshDriver(), m_pzDriver);
}

TEST_F(SharedLibraryHost, TheDriverFilesAndReleasesAHostMesh)
{
    m_pzDriver->evaluateQualityOfTheMesh(4, 1, s_adTetXYZ, s_aiTet);
    EXPECT_EQ(m_pzDriver->QueryNodeCount(), 4u);
    EXPECT_EQ(m_pzDriver->QueryElementCount(), 1u);
    int aiIds[1] = {2};
    double adXYZ[3] = {-1, -1, -1};
    m_pzDriver->queryNodes(1, aiIds, adXYZ);
    EXPECT_EQ(adXYZ[0], 1.0);
    EXPECT_EQ(adXYZ[1], 0.0);
    m_pzDriver->ReleaseMainMeshMemory();
    EXPECT_EQ(m_pzDriver->QueryNodeCount(), 0u);
}

namespace {

// Every exported type with virtual operations: deleting through it runs the
// most derived destructor.
template <class T>
struct PublicType {
    static constexpr bool kPolymorphic = std::is_polymorphic_v<T>;
    static constexpr bool kVirtualDestructor = std::has_virtual_destructor_v<T>;
};

struct HostVoxelMesh : VoxelMesh {
    explicit HostVoxelMesh(int* destroyed) : m_piDestroyed(destroyed) {}
    ~HostVoxelMesh() override { ++*m_piDestroyed; }
    int* m_piDestroyed;
};

}  // namespace

TEST(SharedLibraryTypes, ValueTypesWithVirtualOperationsHaveVirtualDestructors)
{
    struct Row {
        const char* psName;
        bool bPolymorphic;
        bool bVirtualDestructor;
    };
#define QOR_ROW(T) Row{#T, PublicType<T>::kPolymorphic, PublicType<T>::kVirtualDestructor}
    const Row kRows[] = {
        QOR_ROW(Error),        QOR_ROW(VoxelMesh),     QOR_ROW(qorIBvShape),         QOR_ROW(qorBvBox),
        QOR_ROW(qorBvCylinder), QOR_ROW(qorBvSphere),  QOR_ROW(Node),                QOR_ROW(Element),
        QOR_ROW(MeshDriverQOR), QOR_ROW(IVoxelizerBody), QOR_ROW(IVertexSupport),     QOR_ROW(IErrorHandler),
        QOR_ROW(IDebugSupport), QOR_ROW(IMeshOptionsSupport), QOR_ROW(IAmSupportMeshingSupport),
        QOR_ROW(IPxbLibraryLoader),
    };
#undef QOR_ROW
    for (const Row& zRow : kRows) {
        SCOPED_TRACE(zRow.psName);
        EXPECT_TRUE(zRow.bPolymorphic);
        EXPECT_TRUE(zRow.bVirtualDestructor);
    }
    // Plain records stay plain.
    EXPECT_FALSE(std::is_polymorphic_v<Tessellation>);
    EXPECT_FALSE(std::is_polymorphic_v<qorBoundingVolumeData>);
    EXPECT_FALSE(std::is_polymorphic_v<MeshGeomSupportServices>);

    int iDestroyed = 0;
    VoxelMesh* pzMesh = new HostVoxelMesh(&iDestroyed);
    pzMesh->m_zNodes.assign(6, 1.0);
    pzMesh->Clear();
    EXPECT_EQ(pzMesh->QueryNumberOfNodes(), 0u);
    delete pzMesh;
    EXPECT_EQ(iDestroyed, 1);
}
