// Containers of different faces flattened on several threads at once,
// through one shared access, give exactly the serial results.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "ContainerFixtures.h"

using namespace containertest;
using qorhost::ReferenceGeometry;

namespace {

// Input for one run; an empty seam means that no chain is added.
struct Job {
    FacetSet facets;
    Call call = Call::ToSize;
    int seamEdge = 0;
    std::vector<int> seam;
};

std::vector<Job> jobs()
{
    std::vector<Job> all(5);
    // facetSetOf returns its own copy of the face data, so the temporary model may end with this
    // statement.
    all[0].facets = facetSetOf(ReferenceGeometry::squarePlateWithSquareHole().faces()[0]);
    all[0].call = Call::WithMethodPlain;
    all[1].facets = facetSetOf(ReferenceGeometry::planarGridPlate().faces()[0]);
    all[1].call = Call::ToSize;
    all[2].facets = facetSetOf(ReferenceGeometry::sCurveSheet().faces()[0]);
    all[2].call = Call::WithMethodPlain;
    all[3].facets = sphereCap(5, 20);
    all[3].call = Call::ToSize;
    // Kept in a named variable because face refers into it and the seam nodes are read from it
    // further down.
    const ReferenceGeometry cylinder = ReferenceGeometry::cylinderSide();
    const auto& face = cylinder.faces()[0];
    all[4].facets = glued(facetSetOf(face));
    all[4].call = Call::CylinderToSize;
    all[4].seamEdge = face.loops[0].edges[1];
    all[4].seam = cylinder.edge(all[4].seamEdge)->nodes;
    return all;
}

// The container lives only for this call, so threads share nothing but the access. The chain has
// to be added before buildTopology() for the cut to be made, and the returned Flattened holds
// copies that outlive the container.
Flattened run(EigenPolyContainerAccess& access, const Job& job, int faceId)
{
    ContainerPtr c = makeContainer(access, job.facets, faceId);
    void* handle = access.getFaceHandle(c.get(), faceId, 0);
    if (!job.seam.empty())
        c->addSeamChain(-1, job.seamEdge, static_cast<int>(job.seam.size()), job.seam.data());
    c->buildTopology();
    int b = -1, g = -1;
    c->checkTopology(handle, &b, &g);
    return flattenAndRead(*c, handle, job.facets, job.call);
}

TEST(ContainerThreads, ParallelFlatteningsMatchSerialOnes)
{
    EigenPolyContainerAccess access;
    const std::vector<Job> all = jobs();
    std::vector<Flattened> serial;
    for (size_t k = 0; k < all.size(); ++k) {
        serial.push_back(run(access, all[k], 301 + static_cast<int>(k)));
        ASSERT_EQ(serial.back().result, 0);
    }

    const int threads = 4, rounds = 3;
    // Sized before any thread starts: each thread appends only to its own inner vector, so no lock
    // is needed.
    std::vector<std::vector<Flattened>> results(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it; what is captured by
        // reference outlives the threads, which are joined below.
        pool.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r)
                for (size_t k = 0; k < all.size(); ++k) {
                    // Each thread starts at another face.
                    const size_t j = (k + static_cast<size_t>(t)) % all.size();
                    results[static_cast<size_t>(t)].push_back(run(access, all[j], 301 + static_cast<int>(j)));
                }
        });
    }
    for (std::thread& th : pool)
        th.join();

    for (int t = 0; t < threads; ++t) {
        ASSERT_EQ(results[static_cast<size_t>(t)].size(), rounds * all.size());
        for (size_t i = 0; i < results[static_cast<size_t>(t)].size(); ++i) {
            // Undoes the shifted start: for thread 2, entry 7 is position 2 of the second round,
            // and (2 + 2) % 5 gives face 4.
            const size_t j = (i % all.size() + static_cast<size_t>(t)) % all.size();
            const Flattened& a = results[static_cast<size_t>(t)][i];
            const Flattened& b = serial[j];
            SCOPED_TRACE("thread " + std::to_string(t) + ", face " + std::to_string(j));
            EXPECT_EQ(a.result, b.result);
            EXPECT_EQ(a.method, b.method);
            // Scores and (u, v) are compared exactly, without a tolerance, so even a last-digit
            // difference between a parallel and a serial run fails.
            EXPECT_EQ(a.score, b.score);
            EXPECT_EQ(a.nodeCount, b.nodeCount);
            EXPECT_EQ(a.facets, b.facets);
            EXPECT_EQ(a.uv, b.uv);
        }
    }
}

}  // namespace
