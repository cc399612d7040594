// The mesher that meshes faces from host facets, on the faceted square of
// the reference host: the facets taken as the mesh, the faces it passes
// over, the host settings it hands to the remesher driver, the remesher's
// codes, and the road through the toolkit (a scripted one), whose run is
// not built yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "AMeshSurface.h"
#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "INode.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceFacetFaces.h"
#include "ReportCaptureTestBase.h"
#include "ScriptedPxbToolkit.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorSurfaceFromFacetsMesher.h"
#include "qorVorbRemesherDriver.h"

namespace {

// The mesher is a single shared instance, while its services come from whatever record was set
// last. Tests that need other services fill m_zRecord, a member, since the address is what gets
// handed over.
class FromFacetsMesherTest : public ReportCaptureTest<LoadedFaceTestBase> {
protected:
    void TearDown() override
    {
        // The instance goes before the base class takes down the loaded model, so that no mesher
        // state reaches the next test.
        qorSurfaceFromFacetsMesher::releaseInstance();
        ReportCaptureTest<LoadedFaceTestBase>::TearDown();
    }

    // The faceted square (4 segments a side) as a mesh face.
    AMeshSurface* square()
    {
        // The result of the cast can be null, so tests that use the face assert it first. The
        // facets helper is a member because a test can change its facets and install them again.
        qorhost::ReferenceGeometry g = qorhost::ReferenceFacetFaces::planarSquare(4);
        g.withholdParameters = true;
        use(std::move(g));
        facets.install(host);
        return dynamic_cast<AMeshSurface*>(factory().getMeshSurface(model.faces()[0].id, 0, 0));
    }

    // Services without the meshing-from-facets support.
    void withoutFacetsSupport()
    {
        // The pointer is cleared in a copy of the record; the reference host keeps its support
        // object.
        m_zRecord = host.services();
        m_zRecord.pzMeshingFromFacetsSupport = nullptr;
        qorServices::set(&m_zRecord);
    }

    void useFacetsAsMesh(int answer)
    {
        // The answer is captured by value, since the hook is called long after this function has
        // returned.
        host.meshingFromFacets.on_queryUseFacetsAsMesh = [answer] { return answer; };
    }

    static qorSurfaceFromFacetsMesher& mesher() { return *qorSurfaceFromFacetsMesher::getInstance(); }

    // The face's triangles as node-id triples, each rotated to start at its
    // smallest id.
    static std::set<std::array<int, 3>> triangles(IMeshFace* face)
    {
        // A set hides repeated triangles, which is why the element count is compared with the
        // facet count separately where that matters.
        std::set<std::array<int, 3>> out;
        std::vector<IElement*> elements;
        face->getElementVector(elements);
        for (IElement* e : elements) {
            // The first three nodes are enough to identify a triangle; an element with fewer is
            // left out so that the indexing below stays in range.
            const auto& nodes = e->queryNodeVector();
            if (nodes.size() < 3)
                continue;
            out.insert(rotated({nodes[0]->queryId(), nodes[1]->queryId(), nodes[2]->queryId()}));
        }
        return out;
    }
    // The cyclic order is kept and with it the orientation: {7, 3, 5} becomes {3, 5, 7}, while {3,
    // 7, 5} stays as it is and remains a different triangle.
    static std::array<int, 3> rotated(std::array<int, 3> t)
    {
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    }
    std::set<std::array<int, 3>> hostFacets() const
    {
        std::set<std::array<int, 3>> out;
        for (const auto& f : model.faces()[0].facets)
            out.insert(rotated(f));
        return out;
    }

    qorhost::ReferenceFacetFaces facets;
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

TEST_F(FromFacetsMesherTest, RemesherCodesBecomeCodesOfMeshingFromFacets)
{
    // Codes 283 to 288 move up by 9, so 283 gives 292 and 288 gives 297. Code 289 breaks the
    // pattern and gives 299, skipping 298. The remaining rows check that codes outside that range
    // pass through, among them 282 and 290 right beside it and a negative one.
    const std::array<int, 2> table[] = {{283, 292}, {284, 293}, {285, 294}, {286, 295}, {287, 296},
                                        {288, 297}, {289, 299}, {0, 0},     {1, 1},     {27, 27},
                                        {282, 282}, {290, 290}, {298, 298}, {300, 300}, {-1, -1}};
    for (const auto& row : table)
        EXPECT_EQ(qorSurfaceFromFacetsMesher::translateRemesherCode(row[0]), row[1]) << row[0];
}

TEST_F(FromFacetsMesherTest, HostFacetsBecomeTheFaceMeshWithoutADriver)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    useFacetsAsMesh(1);
    IMeshFace* faces[] = {face};

    EXPECT_EQ(mesher().mesh(1, faces), 0);
    // Facets taken as the mesh need no remesher, so no driver may have been made on the way.
    EXPECT_FALSE(mesher().hasDriver());
    EXPECT_EQ(face->queryMeshState(), 9);
    EXPECT_EQ(triangles(face), hostFacets());
    EXPECT_EQ(face->queryNumElements(), static_cast<int>(model.faces()[0].facets.size()));
    // Without the order raise the face's remesh request stays as it was.
    EXPECT_NE(face->queryFrozenReuse(), 1);
}

TEST_F(FromFacetsMesherTest, RaisedOrderMarksTheFacesForTheOrderStep)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    useFacetsAsMesh(1);
    // The host asks here for a higher element order. The mesher does not raise it itself in this
    // call; it marks the face for reuse and sets its mid-node controls, which are read back below.
    host.meshingFromFacets.on_queryRaiseElementOrder = [] { return true; };

    const int code = mesher().meshFacesFromFacets({face});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(face->queryFrozenReuse(), 1);
    // The starting values differ from the expected ones, so a control that the query never writes
    // would fail the checks.
    int s[3] = {-1, -1, -1};
    double v[3] = {-1.0, -1.0, -1.0};
    face->queryMidNodeControls(&s[0], &v[0], &s[1], &v[1], &s[2], &v[2]);
    EXPECT_EQ(s[0], 0);
    EXPECT_EQ(v[0], 0.0);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(v[1], 999999.0);
    EXPECT_EQ(s[2], 0);
    EXPECT_EQ(v[2], 999999.0);
}

TEST_F(FromFacetsMesherTest, FacesLeftOutAnswerZeroAndAskNothing)
{
    // Duplicated facets, meshing mode 14, an empty list: nothing meshed,
    // the host's support never asked, no driver.
    enum Case { kDuplicated, kModeFourteen, kEmpty };
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    useFacetsAsMesh(1);
    // The cases share one face and one factory. Each round therefore ends by putting back meshing
    // mode 3 and clearing bit 0x80, so that a later case is passed over for its own reason and not
    // for one left behind.
    for (Case c : {kDuplicated, kModeFourteen, kEmpty}) {
        host.meshingFromFacets.clearCalls();
        std::vector<IMeshFace*> list{face};
        if (c == kDuplicated)
            face->setMeshFaceStatus(0x80);
        if (c == kModeFourteen)
            qorMeshToolFactory::getInstance()->setMeshingMode(14);
        if (c == kEmpty)
            list.clear();
        EXPECT_EQ(mesher().meshFacesFromFacets(list), 0) << c;
        // The host is counted over its whole support interface, so even a question unrelated to
        // the use of the facets would fail here.
        EXPECT_EQ(host.meshingFromFacets.totalCalls(), 0) << c;
        EXPECT_FALSE(mesher().hasDriver()) << c;
        EXPECT_EQ(face->queryNumElements(), 0) << c;
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
        face->clearStatusBits(0x80);
    }
}

TEST_F(FromFacetsMesherTest, WithoutTheHostSupport299)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    withoutFacetsSupport();
    EXPECT_EQ(mesher().meshFacesFromFacets({face}), 299);
    EXPECT_EQ(face->queryNumElements(), 0);
    // The settings step is also called directly, because it has to notice the missing support on
    // its own and give the same 299.
    qorVorbRemesherDriver driver;
    EXPECT_EQ(qorSurfaceFromFacetsMesher::applyHostSettings(driver), 299);
}

TEST_F(FromFacetsMesherTest, RemeshingRoadReachesTheToolkitAndLeavesNoDriver)
{
    // Operation 1 off: the facets go to the toolkit (a scripted one that
    // hands its input back), whose output becomes the face's mesh; no
    // driver stays behind.
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    qorhost::ScriptedPxbToolkit toolkit;
    qorhost::ScriptedPxbLibraryLoader loader;
    m_zRecord = host.services();
    m_zRecord.pzPxbLibraryLoader = &loader;
    // The record with the scripted loader must be set before meshing starts, as the mesher reaches
    // the toolkit through the services.
    qorServices::set(&m_zRecord);
    host.meshingFromFacets.on_queryElementSize = [] { return 0.5; };
    useFacetsAsMesh(0);
    const int facetCount = static_cast<int>(model.faces()[0].facets.size());
    EXPECT_EQ(mesher().meshFacesFromFacets({face}), 0);
    // The later checks read the first executed input, so the test stops here if the toolkit never
    // ran. That input must hold one face per host facet and be committed once.
    ASSERT_EQ(toolkit.executions(), 1);
    EXPECT_EQ(static_cast<int>(toolkit.executedInputs()[0].faces.size()), facetCount);
    EXPECT_EQ(toolkit.executedInputs()[0].commits, 1);
    EXPECT_FALSE(mesher().hasDriver());
    EXPECT_EQ(face->queryNumElements(), facetCount);
    EXPECT_TRUE(mesher().queryFailedElements().empty());
    // The face already has the mesh of the first call. Further requests with other answers must
    // leave the element count equal to the facet count and not add to it.
    for (int answer : {2, -1}) {
        useFacetsAsMesh(answer);
        EXPECT_EQ(mesher().meshFacesFromFacets({face}), 0) << answer;
        EXPECT_EQ(face->queryNumElements(), facetCount) << answer;
    }
    // A toolkit status comes back as a code of meshing from facets.
    toolkit.runs.push_back(qorhost::PxbScriptedRun{});
    // The scripted run ends with status 3, and the caller sees 292, the value that the translation
    // table gives for remesher code 283.
    toolkit.runs.back().status = 3;
    useFacetsAsMesh(0);
    EXPECT_EQ(mesher().meshFacesFromFacets({face}), 292);
    EXPECT_FALSE(mesher().hasDriver());
}

TEST_F(FromFacetsMesherTest, HostSettingsFillTheParameterBlockInOrder)
{
    square();
    // The numbers differ from one another so that two swapped settings show up: option 31 is 31.0
    // for proximity but 131.0 for group 12, and option 30 is 30.0 against 130.0. Two flags of
    // group 12 answer false among others that answer true, for the same reason.
    auto& s = host.meshingFromFacets;
    s.on_queryElementSize = [] { return 2.5; };
    s.on_querySizeOption15 = [] { return 1.7; };
    s.on_queryMinimumSizeRatio = [] { return 0.25; };
    s.on_queryPointsAroundCircle = [] { return 24.0; };
    s.on_queryCircleOptionsSet = [] { return true; };
    s.on_queryCircleOption11 = [] { return 11.0; };
    s.on_queryCircleOption16 = [] { return 16.0; };
    s.on_queryProximityEnabled = [] { return true; };
    s.on_queryProximityMode = [] { return 2; };
    s.on_queryProximityPointsInGap = [] { return 3.0; };
    s.on_queryProximityOption31Set = [] { return true; };
    s.on_queryProximityOption31 = [] { return 31.0; };
    s.on_queryProximityOption30Set = [] { return true; };
    s.on_queryProximityOption30 = [] { return 30.0; };
    s.on_queryGroup12Enabled = [] { return true; };
    s.on_queryGroup12Option26 = [] { return 26.0; };
    s.on_queryGroup12Option14 = [] { return false; };
    s.on_queryGroup12Option27 = [] { return false; };
    s.on_queryGroup12Option31Set = [] { return true; };
    s.on_queryGroup12Option31 = [] { return 131.0; };
    s.on_queryGroup12Option30Set = [] { return true; };
    s.on_queryGroup12Option30 = [] { return 130.0; };
    s.on_queryRemesherOption3 = [] { return true; };
    s.on_queryRemesherOption2 = [] { return true; };

    qorVorbRemesherDriver driver;
    ASSERT_EQ(qorSurfaceFromFacetsMesher::applyHostSettings(driver), 0);
    const qorRemeshParameters& p = driver.queryRemeshParameters();
    EXPECT_EQ(p.elementSize, 2.5);
    EXPECT_EQ(p.sizeOption15, 1.7);
    // No hook is set for this option, and the block is expected to hold zero for it.
    EXPECT_EQ(p.remesherOption18, 0.0);
    EXPECT_EQ(p.minimumSizeRatio, 0.25);
    EXPECT_EQ(p.pointsAroundCircle, 24.0);
    EXPECT_TRUE(p.circleOptionsSet);
    EXPECT_EQ(p.circleOption11, 11.0);
    EXPECT_EQ(p.circleOption16, 16.0);
    EXPECT_TRUE(p.proximityEnabled);
    EXPECT_EQ(p.proximityMode, 2);
    EXPECT_EQ(p.proximityPointsInGap, 3.0);
    EXPECT_TRUE(p.proximityOption31Set);
    EXPECT_EQ(p.proximityOption31, 31.0);
    EXPECT_TRUE(p.proximityOption30Set);
    EXPECT_EQ(p.proximityOption30, 30.0);
    EXPECT_TRUE(p.group12Enabled);
    EXPECT_EQ(p.group12Option26, 26.0);
    EXPECT_FALSE(p.group12Option14);
    EXPECT_FALSE(p.group12Option27);
    EXPECT_TRUE(p.group12Option31Set);
    EXPECT_EQ(p.group12Option31, 131.0);
    EXPECT_TRUE(p.group12Option30Set);
    EXPECT_EQ(p.group12Option30, 130.0);
    EXPECT_TRUE(p.remesherOption3);
    EXPECT_TRUE(p.remesherOption2);
    EXPECT_EQ(p.reserved, 2);
    // Operations 1 and 5 are no settings of the block.
    EXPECT_EQ(s.calls("queryUseFacetsAsMesh"), 0);
    EXPECT_EQ(s.calls("queryRaiseElementOrder"), 0);
}

TEST_F(FromFacetsMesherTest, ProximityModeOutsideTheThreeStopsTheMeshing)
{
    square();
    // Valid modes are 0, 1 and 2. The value 3 lies just above the range, -1 just below it, and
    // 1000 far outside.
    for (int mode : {3, -1, 1000}) {
        host.meshingFromFacets.on_queryProximityMode = [mode] { return mode; };
        // A new driver in each round starts from the default block, so nothing from an earlier
        // mode can pass for a default.
        qorVorbRemesherDriver driver;
        EXPECT_EQ(qorSurfaceFromFacetsMesher::applyHostSettings(driver), 292) << mode;
        // Nothing handed over: the block keeps its defaults.
        EXPECT_EQ(driver.queryRemeshParameters().proximityMode, 0);
        // The size option still has its default of 1.3, which shows that the bad mode stops the
        // hand-over as a whole and does not merely skip the mode.
        EXPECT_EQ(driver.queryRemeshParameters().sizeOption15, 1.3);
    }
    EXPECT_NE(channel1().find("ERROR: meshing from facets: invalid proximity mode 3\n"), std::string::npos);
    for (int mode : {0, 1, 2}) {
        // Mode 0 equals the default of the block, so it is the modes 1 and 2 that prove the value
        // is really carried over.
        host.meshingFromFacets.on_queryProximityMode = [mode] { return mode; };
        qorVorbRemesherDriver driver;
        EXPECT_EQ(qorSurfaceFromFacetsMesher::applyHostSettings(driver), 0) << mode;
        EXPECT_EQ(driver.queryRemeshParameters().proximityMode, mode);
    }
}

TEST_F(FromFacetsMesherTest, AbortDuringTheSettingsHandOver27)
{
    square();
    host.meshingFromFacets.on_queryElementSize = [] { return 4.0; };
    qorVorbRemesherDriver driver;
    // The host would answer 4.0 for the element size, yet the block must still hold 0.0 after the
    // abort: code 27 comes back as a return value and no setting has been handed over.
    host.debug.abortRequested = true;
    EXPECT_EQ(qorSurfaceFromFacetsMesher::applyHostSettings(driver), 27);
    EXPECT_EQ(driver.queryRemeshParameters().elementSize, 0.0);
}

TEST_F(FromFacetsMesherTest, MeshedBoundaryEdgesAreFound)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    // The edges exist at this point but none has its mesh data loaded yet, so the answer is false,
    // as it is for an empty list.
    EXPECT_FALSE(qorSurfaceFromFacetsMesher::hasMeshedEdges({face}));
    EXPECT_FALSE(qorSurfaceFromFacetsMesher::hasMeshedEdges({}));
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    ASSERT_FALSE(edges.empty());
    // Marking the last edge of the list means that a search which looked at the first edge alone
    // would miss it whenever the face has several.
    edges.back()->setFrozenDataLoaded(true);
    // The face twice in the list changes nothing.
    EXPECT_TRUE(qorSurfaceFromFacetsMesher::hasMeshedEdges({face, face}));
}

TEST_F(FromFacetsMesherTest, MidNodesOnEveryElementEdgeOfTheFaces)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    // Mid-nodes go on element edges, so the face needs its elements first; loading the facets as
    // its mesh provides them without a run of the mesher.
    ASSERT_EQ(CUtilMeshFace::loadFacetDataAsFrozenData(face), 0);
    // The edges are collected before the mid-nodes are made, and the same edge objects are
    // examined after both passes.
    const std::vector<IElementEdge*> edges = collectElementEdgesOfFace(face);
    ASSERT_FALSE(edges.empty());

    // Listing the face twice must not give an edge a second mid-node. The pass also marks the face
    // for reuse, as meshing with a raised order does.
    EXPECT_EQ(qorSurfaceFromFacetsMesher::createMidNodes({face, face}), 0);
    EXPECT_EQ(face->queryFrozenReuse(), 1);
    std::set<INode*> mids;
    for (IElementEdge* edge : edges) {
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        INode* mid = edge->queryMidNode();
        ASSERT_NE(mid, nullptr);
        mids.insert(mid);
        double a[3], b[3], m[3];
        ends[0]->queryCoordinates(a);
        ends[1]->queryCoordinates(b);
        mid->queryCoordinates(m);
        // The square is flat and its edges are straight, so a mid-node lies halfway between the
        // end nodes: ends at 0 and 1 along an axis give 0.5.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m[k], 0.5 * (a[k] + b[k]), 1e-9);
    }
    // One mid-node per element edge; a second pass makes none.
    EXPECT_EQ(mids.size(), edges.size());
    EXPECT_EQ(qorSurfaceFromFacetsMesher::createMidNodes({face}), 0);
    // After the second pass each edge must still hold a node from the first set; a newly made one
    // would not be found there.
    for (IElementEdge* edge : edges)
        EXPECT_EQ(mids.count(edge->queryMidNode()), 1u);
}

TEST_F(FromFacetsMesherTest, FacetsThatGiveNoTriangleFailTheFace)
{
    AMeshSurface* face = square();
    ASSERT_NE(face, nullptr);
    // A facet over one point twice gives no triangle.
    const auto& f = model.faces()[0].facets;
    std::vector<std::array<int, 3>> broken(f.begin(), f.end());
    // The second corner is overwritten with the first, so a facet {4, 9, 6} would become {4, 4,
    // 6}, which has no area.
    broken[0][1] = broken[0][0];
    // The changed list is filed under the face id and installed again, so that the host answers
    // with it in place of the model's own facets.
    facets.facets[model.faces()[0].id] = broken;
    facets.install(host);
    useFacetsAsMesh(1);
    // One facet without a triangle is enough to fail the request with code 1, although the rest of
    // the list is unchanged.
    EXPECT_EQ(mesher().meshFacesFromFacets({face}), 1);
}

}  // namespace
