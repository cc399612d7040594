// The adaptor's entry that meshes faces from their facets, on two separate
// faceted squares: what each face records, the faces it passes over and
// the answer of the request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "LoadedFaceTestBase.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPxbToolkit.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorSurfaceFromFacetsMesher.h"
#include "qorSurfaceMesherAdaptor.h"

namespace {

// Each test reaches its faces by id through the factory, before and after the request, so bits set
// beforehand and measures read afterwards belong to the same mesh face the adaptor works on.
class AdaptorFacetsTest : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<LoadedFaceTestBase>::SetUp();
        qorhost::ReferenceGeometry g = qorhost::ReferenceGeometry::separateUnitSquares(2, 3);
        g.withholdParameters = true;
        use(std::move(g));
        for (const auto& f : model.faces())
            ids.push_back(f.id);
        // An answer of 1 makes the facets themselves the mesh. A test that wants the remeshing
        // road replaces this hook with one that answers 0.
        host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 1; };
    }

    AMeshSurface* face(size_t k)
    {
        return dynamic_cast<AMeshSurface*>(factory().getMeshSurface(ids[k], 0, 0));
    }

    // Services whose toolkit loader fails.
    void withFailingToolkitLoader()
    {
        // A non-zero load result is how the scripted loader plays a failure. Record and loader are
        // members because their addresses are handed on and have to stay valid until the test body
        // ends.
        m_zFailingLoader.loadResult = 1;
        m_zRecord = host.services();
        m_zRecord.pzPxbLibraryLoader = &m_zFailingLoader;
        qorServices::set(&m_zRecord);
    }

    std::vector<int> ids;
    qorhost::ScriptedPxbLibraryLoader m_zFailingLoader;
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

TEST_F(AdaptorFacetsTest, MeshedFacesRecordTheMethodStatusAndMeasures)
{
    ASSERT_EQ(ids.size(), 2u);
    // Face 0 starts with bit 0x100 and face 1 without it. Under the mask 0x102 both must end at
    // 0x2, which shows that meshing sets 0x2 and also clears a 0x100 left from before.
    face(0)->setMeshFaceStatus(0x100);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshFromFacets(2, ids.data()), 0);
    for (size_t k = 0; k < 2; ++k) {
        AMeshSurface* f = face(k);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->queryNumElements(), static_cast<int>(model.faces()[k].facets.size())) << k;
        EXPECT_EQ(f->queryMeshingMethod(), 9) << k;
        EXPECT_EQ(f->queryMeshFaceStatus() & 0x102u, 0x2u) << k;
        // Right isosceles facets: the measures are those of a real mesh.
        EXPECT_GT(f->queryMaxAspectRatio(), 0.0) << k;
        EXPECT_GT(f->queryMinStretch(), 0.0) << k;
    }
    const std::string text = channel1();
    EXPECT_NE(text.find(" qorSurfaceMesherAdaptor::meshFromFacets - end\n\n"), std::string::npos);
}

TEST_F(AdaptorFacetsTest, DuplicatedFacetsKeepTheirStatusAndStillWriteTheirSummary)
{
    AMeshSurface* dup = face(1);
    ASSERT_NE(dup, nullptr);
    // Bit 0x80 marks the face as having duplicated facets, which makes the request pass it over.
    // The mask 0x182 checks three bits at once: 0x80 and 0x100 must survive and 0x2 must not
    // appear, hence 0x180.
    dup->setMeshFaceStatus(0x80 | 0x100);
    const double stretch = dup->queryMinStretch();
    const int code = qorSurfaceMesherAdaptor::meshFromFacets(2, ids.data());
    // The face left unmeshed counts as failed.
    EXPECT_LE(code, 0);
    EXPECT_EQ(face(0)->queryMeshingMethod(), 9);
    EXPECT_EQ(dup->queryNumElements(), 0);
    EXPECT_NE(dup->queryMeshingMethod(), 9);
    EXPECT_EQ(dup->queryMeshFaceStatus() & 0x182u, 0x180u);
    EXPECT_EQ(dup->queryMinStretch(), stretch);
    const std::string text = channel1();
    EXPECT_NE(text.find("FACETS INVALID INPUT MESH - DUPLICATED ELEMENTS FOUND\n"), std::string::npos);
}

TEST_F(AdaptorFacetsTest, FailedMeshingMarksNoFace)
{
    host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 0; };
    withFailingToolkitLoader();
    // With the answer 0 the request needs the toolkit, and the failed load comes back as 282.
    // Neither face may then carry elements, method 9 or bit 0x2.
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshFromFacets(2, ids.data()), 282);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(face(k)->queryNumElements(), 0) << k;
        EXPECT_NE(face(k)->queryMeshingMethod(), 9) << k;
        EXPECT_EQ(face(k)->queryMeshFaceStatus() & 0x2u, 0u) << k;
    }
}

TEST_F(AdaptorFacetsTest, IdsTwiceMeshTheFaceOnce)
{
    // If the repeated id were meshed twice, the element count could come out at double the facet
    // count.
    const int twice[] = {ids[0], ids[0]};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshFromFacets(2, twice), 0);
    EXPECT_EQ(face(0)->queryNumElements(), static_cast<int>(model.faces()[0].facets.size()));
}

TEST_F(AdaptorFacetsTest, AbortWhileLoadingGoesOn)
{
    // The abort is raised before the call, so the error with code 27 must be thrown before the
    // host is asked how to use its facets; the call count of 0 confirms that.
    host.debug.abortRequested = true;
    try {
        qorSurfaceMesherAdaptor::meshFromFacets(2, ids.data());
        ADD_FAILURE() << "no abort";
    } catch (const TYX::CaeQor::Error& error) {
        EXPECT_EQ(error.queryCode(), 27);
    }
    EXPECT_EQ(host.meshingFromFacets.calls("queryUseFacetsAsMesh"), 0);
}

}  // namespace
