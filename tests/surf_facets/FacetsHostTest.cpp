// A host meshes its faces from their facets through the driver's class
// interface (the flat interface has no such function) and reads the result
// back through the flat queries; and asks whether a face can take a mapped
// mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshOptions.h"
#include "ScriptedPxbToolkit.h"
#include "qor/qor.h"

namespace {

using FacetsHostTriangle = std::array<int, 3>;

// Rotating keeps the cyclic order, so the orientation of a triangle still counts: {5, 2, 9}
// becomes {2, 9, 5}, while its mirror {5, 9, 2} becomes {2, 5, 9}. Sorting the ids would make the
// two equal.
FacetsHostTriangle rotatedFacetsHost(FacetsHostTriangle t)
{
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// The driver is global and is made on the first call of driver(), from the address of the services
// record. A test therefore installs its geometry first, then changes the record if it needs to,
// and only then asks for the driver.
class FacetsHostTest : public ::testing::Test {
protected:
    void install(qorhost::ReferenceGeometry geometry)
    {
        model = std::move(geometry);
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0;
        options.install(host);
        // The record is taken after geometry and options are installed. Tests that replace one of
        // its pointers must do so after install(), which would otherwise overwrite their change.
        services = host.services();
    }
    void TearDown() override
    {
        // A driver left alive would be picked up by the next test, still created from the services
        // of this one. The check covers tests that never made a driver.
        if (GetMeshDriver() != nullptr)
            DestroyMeshDriver();
    }

    TYX::CaeQor::MeshDriverQOR& driver()
    {
        // Later calls return the driver that already exists and do not look at the services record
        // again here.
        if (GetMeshDriver() == nullptr)
            CreateMeshDriver(&services);
        return *GetMeshDriver();
    }

    // The face's elements as the host reads them: node-id triples, each
    // rotated to start at its smallest id; other elements as {-n, 0, 0}.
    static std::multiset<FacetsHostTriangle> elementsOf(int faceId)
    {
        const int n = qorQueryNumFaceElements(faceId);
        // One spare element keeps the buffers non-empty when the query answers 0 or a negative
        // number: n = -1 gives m = 1. Each element has eight node slots, so the nodes of element 2
        // start at index 16.
        const size_t m = static_cast<size_t>(std::max(n, 0)) + 1;
        std::vector<int> ids(m), counts(m), nodes(8 * m);
        const int got = n > 0 ? qorQueryFaceElements(faceId, ids.data(), counts.data(), nodes.data()) : 0;
        std::multiset<FacetsHostTriangle> out;
        for (int e = 0; e < got; ++e) {
            const size_t k = static_cast<size_t>(e);
            if (counts[k] != 3) {
                // A four-node element goes in as {-4, 0, 0}. It cannot equal a rotated triangle of
                // positive ids, so it spoils the comparison instead of dropping out of it.
                out.insert({-counts[k], 0, 0});
                continue;
            }
            // The sign of the node entries is dropped before the rotation; a negative entry would
            // otherwise be taken for the smallest id and move the start of the triple.
            out.insert(rotatedFacetsHost(
                {std::abs(nodes[8 * k]), std::abs(nodes[8 * k + 1]), std::abs(nodes[8 * k + 2])}));
        }
        return out;
    }
    // A multiset keeps repeats, so a facet that was meshed twice makes the comparison with the
    // element set fail.
    std::multiset<FacetsHostTriangle> hostFacets(size_t face = 0) const
    {
        std::multiset<FacetsHostTriangle> out;
        for (const auto& f : model.faces()[face].facets)
            out.insert(rotatedFacetsHost(f));
        return out;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    TYX::CaeQor::MeshGeomSupportServices services{};
};

TEST_F(FacetsHostTest, FacetsStandAsTheMeshOfAnUnmeshedFace)
{
    install(qorhost::ReferenceGeometry::plateWithCircularHole());
    int faceId = model.faces()[0].id;
    host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 1; };

    EXPECT_EQ(driver().meshFacesFromFacets(1, &faceId), 0);
    ASSERT_FALSE(model.faces()[0].facets.empty());
    EXPECT_EQ(elementsOf(faceId), hostFacets());
    EXPECT_TRUE(host.errorHandler.fatalErrors.empty());

    // A second request changes nothing.
    EXPECT_EQ(driver().meshFacesFromFacets(1, &faceId), 0);
    EXPECT_EQ(elementsOf(faceId), hostFacets());
}

TEST_F(FacetsHostTest, AFaceMeshedOnTheOrdinaryRoadIsLeftAlone)
{
    install(qorhost::ReferenceGeometry::plateWithCircularHole());
    int faceId = model.faces()[0].id;
    ASSERT_EQ(driver().meshFaces(1, &faceId), 0);
    const std::multiset<FacetsHostTriangle> meshed = elementsOf(faceId);
    ASSERT_FALSE(meshed.empty());
    // If the ordinary mesh happened to equal the facets, the last comparison could not show
    // whether the second request had replaced it.
    ASSERT_NE(meshed, hostFacets());

    // Calls recorded during ordinary meshing are dropped, so the count of 0 below speaks for the
    // facet request alone. The meshed face is sorted out before the host is asked anything.
    host.meshingFromFacets.clearCalls();
    host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 1; };
    EXPECT_EQ(driver().meshFacesFromFacets(1, &faceId), 0);
    EXPECT_EQ(host.meshingFromFacets.calls("queryUseFacetsAsMesh"), 0);
    EXPECT_EQ(elementsOf(faceId), meshed);
}

TEST_F(FacetsHostTest, WithoutTheToolkitTheRemeshingRoadAnswers282)
{
    install(qorhost::ReferenceGeometry::plateWithCircularHole());
    qorhost::ScriptedPxbLibraryLoader failing;
    failing.loadResult = 1;
    // The loader has to be in the record before driver() is first called, as the driver is created
    // from that record. No hook for the facets is set, and the host's own default answer leads to
    // the toolkit.
    services.pzPxbLibraryLoader = &failing;
    int faceId = model.faces()[0].id;
    EXPECT_EQ(driver().meshFacesFromFacets(1, &faceId), 282);
    EXPECT_EQ(failing.loadCalls, 1);
    EXPECT_GT(host.meshingFromFacets.calls("queryUseFacetsAsMesh"), 0);
    EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);
}

TEST_F(FacetsHostTest, WithoutTheSupport299AndNothingMeshed)
{
    install(qorhost::ReferenceGeometry::plateWithCircularHole());
    // A null support pointer is a valid state of the record: the request answers 299 and leaves
    // the face without elements.
    services.pzMeshingFromFacetsSupport = nullptr;
    int faceId = model.faces()[0].id;
    EXPECT_EQ(driver().meshFacesFromFacets(1, &faceId), 299);
    EXPECT_EQ(qorQueryNumFaceElements(faceId), 0);
}

TEST_F(FacetsHostTest, RequestsWithoutAFaceToMeshAnswerZero)
{
    install(qorhost::ReferenceGeometry::plateWithCircularHole());
    host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 1; };
    // Neither id names a face, and the second call passes a count of 0 with a valid array. Both
    // count as nothing to do and not as an error.
    int unknown[] = {987654, -3};
    EXPECT_EQ(driver().meshFacesFromFacets(2, unknown), 0);
    EXPECT_EQ(driver().meshFacesFromFacets(0, unknown), 0);
    EXPECT_EQ(host.meshingFromFacets.calls("queryUseFacetsAsMesh"), 0);
}

TEST_F(FacetsHostTest, TwoFacesOfOneRequestEachTakeTheirFacets)
{
    install(qorhost::ReferenceGeometry::separateUnitSquares(2, 3));
    ASSERT_EQ(model.faces().size(), 2u);
    std::vector<int> ids = {model.faces()[0].id, model.faces()[1].id};
    host.meshingFromFacets.on_queryUseFacetsAsMesh = [] { return 1; };
    EXPECT_EQ(driver().meshFacesFromFacets(2, ids.data()), 0);
    // Each square is compared with its own facets, so a mix-up of the two faces within one request
    // would show.
    EXPECT_EQ(elementsOf(ids[0]), hostFacets(0));
    EXPECT_EQ(elementsOf(ids[1]), hostFacets(1));
}

// A facet node of the first square the host answers not finite (or beyond
// any model): that square is refused with 111 and reported, keeps no mesh,
// and the second square of the request still takes its facets.
TEST_F(FacetsHostTest, AFacetNodeNotFiniteFailsItsFaceOnly)
{
    struct Lie {
        const char* name;
        int coordinate;
        double value;
    };
    // The third value is finite, so a test for infinity or not-a-number would let it through; it
    // takes a limit on the size of coordinates to refuse it.
    const Lie lies[] = {{"x not a number", 0, std::nan("")},
                        {"y infinite", 1, std::numeric_limits<double>::infinity()},
                        {"z at 1e300", 2, 1e300}};
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.name);
        // The driver of the round before was created from the services of the old host and has to
        // go before that host is replaced.
        if (GetMeshDriver() != nullptr)
            DestroyMeshDriver();
        host = qorhost::ReferenceHost();
        qorhost::ReferenceGeometry squares = qorhost::ReferenceGeometry::separateUnitSquares(2, 3);
        // The node is taken from the middle of the first square's list; with nine nodes that would
        // be index 4.
        const int node = squares.faces()[0].nodes[squares.faces()[0].nodes.size() / 2];
        qorhost::Point3 p = *squares.node(node);
        p[static_cast<size_t>(lie.coordinate)] = lie.value;
        // What changes is the host's answer for this facet node, not the geometry itself, so the
        // facet lists used for comparison stay as they were.
        squares.pointLies.facetNodeAt[node] = p;
        install(squares);
        std::vector<int> ids = {model.faces()[0].id, model.faces()[1].id};
        // Facets taken as the mesh: both squares asked for; remeshed: the
        // lying one alone (the refusal comes before the toolkit is asked).
        for (bool asMesh : {true, false}) {
            SCOPED_TRACE(asMesh ? "facets as the mesh" : "facets remeshed");
            // Without this, the report from the pass with the facets as the mesh would also
            // satisfy the check of the remeshing pass.
            host.errorHandler.fatalErrors.clear();
            host.meshingFromFacets.on_queryUseFacetsAsMesh = [asMesh] { return asMesh ? 1 : 0; };
            const int code = driver().meshFacesFromFacets(asMesh ? 2 : 1, ids.data());
            EXPECT_EQ(code, 111);
            const bool told = std::any_of(host.errorHandler.fatalErrors.begin(), host.errorHandler.fatalErrors.end(),
                                          [&](const qorhost::HostErrorReport& r) {
                                              // The report may carry either the face id or that id
                                              // raised by the host's user offset, and both are
                                              // accepted.
                                              return r.code == 111 && r.entityKind == 1 &&
                                                     (r.entityId == ids[0] ||
                                                      r.entityId == ids[0] + qorhost::ReferenceGeometry::kUserIdOffset);
                                          });
            EXPECT_TRUE(told);
            // A face without a mesh may answer 0 or a negative number here.
            EXPECT_LE(qorQueryNumFaceElements(ids[0]), 0);
            EXPECT_LE(qorQueryNumFaceNodes(ids[0]), 0);
            // The remeshing pass asks for the first square alone, so the second one is compared
            // just in the pass that requested it.
            if (asMesh) {
                EXPECT_EQ(elementsOf(ids[1]), hostFacets(1));
            }
        }
    }
}

TEST_F(FacetsHostTest, MapMeshabilityOfAFace)
{
    install(qorhost::ReferenceGeometry::plateWithCircularHole());
    double limits[4] = {0.0, 0.0, 0.0, 0.0};
    // A face with a hole has no four sides; an unknown face is no face.
    EXPECT_FALSE(driver().isFaceMapMeshable(model.faces()[0].id, limits, 1, 2.0));
    EXPECT_FALSE(driver().isFaceMapMeshable(987654, limits, 1, 2.0));
}

}  // namespace
