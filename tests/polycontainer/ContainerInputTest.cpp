// The Eigen poly container's error test, handles and node queries.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ContainerFixtures.h"

using namespace containertest;
using qorhost::ReferenceGeometry;

namespace {

// Two facets over a unit square: nodes 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1).
FacetSet square()
{
    FacetSet s;
    s.add(0, 0, 0);
    s.add(1, 0, 0);
    s.add(1, 1, 0);
    s.add(0, 1, 0);
    // The two facets share the diagonal 1-3 and run it in opposite directions, so they are wound
    // alike. The corner array is {1, 2, 3, 1, 3, 4}; the error cases edit it by index.
    s.facet(1, 2, 3);
    s.facet(1, 3, 4);
    return s;
}

// One edit of a fresh square() and the queryError() code expected for it. The corner count is
// passed beside the set because FacetSet does not hold it.
struct ErrorCase {
    std::string name;
    std::function<void(FacetSet&, int& nodesPerFacet)> change;
    int error;
};

TEST(ContainerInput, ErrorTestNamesTheFault)
{
    // Faults can overlap: setting ids[3] to 2 repeats id 2 and also leaves the second facet naming
    // 4, now unknown, yet the duplicate (2) must be reported rather than the unknown id (3).
    // Setting facets[4] to 99 makes the second facet (1, 99, 4), and facets[5] to 1 makes it (1,
    // 3, 1).
    const std::vector<ErrorCase> cases = {
        {"valid facets", [](FacetSet&, int&) {}, 0},
        {"four nodes per facet", [](FacetSet&, int& n) { n = 4; }, 1},
        {"node id given twice", [](FacetSet& s, int&) { s.ids[3] = 2; }, 2},
        {"unknown node id", [](FacetSet& s, int&) { s.facets[4] = 99; }, 3},
        {"repeated corner", [](FacetSet& s, int&) { s.facets[5] = 1; }, 4},
        {"edge of three facets",
         [](FacetSet& s, int&) {
             // The new node gets id 5, so facet (1, 5, 3) becomes the third one on the diagonal
             // 1-3.
             const int e = s.add(0.5, -1, 0);
             s.facet(1, e, 3);
         },
         5},
    };
    EigenPolyContainerAccess access;
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        FacetSet s = square();
        int nodesPerFacet = 3;
        c.change(s, nodesPerFacet);
        // Built directly because makeContainer always passes three nodes per facet.
        ContainerPtr container(access.createContainer(s.facetCount(), nodesPerFacet, s.nodeCount(), s.facets.data(),
                                                      s.ids.data(), s.xyz.data(), kFaceId));
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->queryError(), c.error);
        if (c.error != 0) {
            // A failed container takes no part in topology or flattening.
            void* handle = access.getFaceHandle(container.get(), kFaceId, 0);
            int b = -1, g = -1;
            EXPECT_EQ(container->buildTopology(), -1);
            EXPECT_EQ(container->checkTopology(handle, &b, &g), -1);
            // flattenAndRead returns right after a non-zero result, so nothing is read back from
            // the failed container.
            Flattened f = flattenAndRead(*container, handle, s, Call::ToSize);
            EXPECT_NE(f.result, 0);
        }
    }
}

TEST(ContainerInput, MissingArraysAndNegativeCountsFailTheErrorTest)
{
    EigenPolyContainerAccess access;
    const FacetSet s = square();
    // The literal counts 2, 3 and 4 match square(), so each container has just one thing wrong
    // with it.
    ContainerPtr noFacets(access.createContainer(2, 3, 4, nullptr, s.ids.data(), s.xyz.data(), kFaceId));
    ContainerPtr noXyz(access.createContainer(2, 3, 4, s.facets.data(), s.ids.data(), nullptr, kFaceId));
    ContainerPtr negative(access.createContainer(-1, 3, 4, s.facets.data(), s.ids.data(), s.xyz.data(), kFaceId));
    for (IAbsPolyContainer* c : {noFacets.get(), noXyz.get(), negative.get()}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->queryError(), 1);
    }
}

TEST(ContainerInput, EmptyOnlyWithoutFacetsOrNodes)
{
    EigenPolyContainerAccess access;
    const FacetSet s = square();
    // Null arrays pass here because both counts are zero; with a facet count of 2, a null facet
    // array is error 1.
    ContainerPtr none(access.createContainer(0, 3, 0, nullptr, nullptr, nullptr, kFaceId));
    ContainerPtr full = makeContainer(access, s);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(none->queryError(), 0);
    EXPECT_FALSE(full->isEmpty());
}

TEST(ContainerInput, HandleOnlyForTheContainersOwnFace)
{
    EigenPolyContainerAccess access;
    const FacetSet s = square();
    ContainerPtr c = makeContainer(access, s);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(access.getFaceHandle(c.get(), kFaceId + 1, 0), nullptr);
    EXPECT_EQ(access.getFaceHandle(nullptr, kFaceId, 0), nullptr);

    // Another container's handle is refused.
    ContainerPtr other = makeContainer(access, s);
    // Both containers hold the same facets under the same face id, so neither can tell the handles
    // apart; only the owning container differs.
    void* otherHandle = access.getFaceHandle(other.get(), kFaceId, 0);
    // The outputs start at values a successful call would replace, which shows that a refused call
    // leaves b and score untouched.
    int b = -1, g = -1, count = -1, method = -1, n = 4;
    double score = -10.0;
    EXPECT_EQ(c->checkTopology(otherHandle, &b, &g), -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c->queryNodeCount(otherHandle, &count), -1);
    EXPECT_EQ(c->flattenToSize(otherHandle, 1.0, 0, &method, &score, &n, 0), -1);
    EXPECT_EQ(score, -10.0);
    EXPECT_EQ(c->checkTopology(handle, &b, &g), 0);
}

TEST(ContainerInput, NodeQueriesById)
{
    EigenPolyContainerAccess access;
    FacetSet s = square();
    // This becomes node 5. It counts towards the node total although no facet uses it.
    s.add(5, 5, 5);  // on no facet
    ContainerPtr c = makeContainer(access, s);
    void* handle = access.getFaceHandle(c.get(), kFaceId, 0);
    double uv[2] = {7, 7}, xyz[3] = {0, 0, 0};

    // Coordinates are there at once; parameters only after a flattening.
    EXPECT_EQ(c->getNodeCoordinates(3, xyz, 1), 0);
    EXPECT_DOUBLE_EQ(xyz[0], 1.0);
    EXPECT_DOUBLE_EQ(xyz[1], 1.0);
    EXPECT_EQ(c->getNodeParameters(3, uv), -1);
    EXPECT_EQ(uv[0], 7.0);
    EXPECT_EQ(c->getNodeCoordinates(42, xyz, 1), -1);

    // With no seam chain nothing is copied: the count stays at the 5 nodes given and firstAdded is
    // -1.
    Flattened f = flattenAndRead(*c, handle, s, Call::ToSize);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.nodeCount, 5);
    EXPECT_EQ(f.added, 0);
    EXPECT_EQ(f.firstAdded, -1);
    EXPECT_EQ(c->getNodeParameters(2, uv), 0);
    EXPECT_EQ(c->getNodeParameters(42, uv), -1);
    // The node on no facet has no place in the plane.
    EXPECT_EQ(c->getNodeParameters(5, uv), 1);
    // The answer 1 marks a known node without a place, as against -1 for an unknown id, and here
    // (u, v) is set to zero.
    EXPECT_EQ(uv[0], 0.0);
    EXPECT_EQ(uv[1], 0.0);
    // Without seam chains the facets come back as they went in.
    EXPECT_EQ(f.facets, s.facets);
}

}  // namespace
