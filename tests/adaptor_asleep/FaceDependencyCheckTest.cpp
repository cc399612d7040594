// The consistency check of target-dependent face records: an edge that is
// both a master and a target, or a target edge with two masters, fails it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorSurfaceDependencyMesher.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"

namespace {

class IdEdge : public qorhost::MeshEdgeAdapter {
public:
    explicit IdEdge(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }

private:
    int m_iId;
};

// A target-dependent face whose host record pairs masters[i] with targets[i].
class DependentFace : public qorhost::MeshFaceAdapter {
public:
    // Both lists must have the same length: the pair count is taken from masters alone, and
    // targets is read with the same index.
    DependentFace(int id, std::vector<int> masters, std::vector<int> targets, bool mapping = false)
        : m_iId(id), m_aiMasters(std::move(masters)), m_aiTargets(std::move(targets)), m_bMapping(mapping)
    {
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }
    bool queryDependencySource(int* n) override
    {
        *n = static_cast<int>(m_aiMasters.size());
        // Dependent even with no pairs, so an empty master list still gives a dependent face, with
        // a count of 0.
        return true;
    }
    // Fills the record by byte offset. The four array pointers are copied out of the record, so
    // the ids land in the caller's own arrays, which must already have room for n entries. Only
    // the first (masters) and third (targets) are written.
    int getDependencyRecord(QOR_TzFaceDependency* record) override
    {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(record);
        const int n = static_cast<int>(m_aiMasters.size());
        std::memcpy(bytes + 4, &m_iId, sizeof(int));
        std::memcpy(bytes + 8, &n, sizeof(int));
        int32_t* arrays[4];
        std::memcpy(arrays, bytes + 16, sizeof(arrays));
        for (int i = 0; i < n; ++i) {
            arrays[0][i] = m_aiMasters[static_cast<size_t>(i)];
            arrays[2][i] = m_aiTargets[static_cast<size_t>(i)];
        }
        bytes[50] = m_bMapping ? 1 : 0;
        return n;
    }

private:
    int m_iId;
    std::vector<int> m_aiMasters;
    std::vector<int> m_aiTargets;
    bool m_bMapping;
};

// Consecutive ids: range(21, 3) gives 21, 22, 23.
std::vector<int> range(int first, int count)
{
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        out.push_back(first + i);
    return out;
}

class FaceDependencyCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start from a fresh workspace, so that only the edges added below can be found.
        CAppWorkSpace::deleteInstance();
        // Ids 1 to 60 are registered; a test that needs an unknown edge uses a larger id.
        for (int id = 1; id <= 60; ++id)
            m_azEdges.push_back(new IdEdge(id));
        for (IMeshEdge* edge : m_azEdges)
            CAppWorkSpace::getInstance()->addMeshEdge(edge);
    }
    void TearDown() override
    {
        // The fixture owns the edges. The workspace goes first, so it never holds pointers to
        // deleted ones.
        CAppWorkSpace::deleteInstance();
        for (IMeshEdge* edge : m_azEdges)
            delete edge;
        qorSurfaceDependencyMesher::releaseInstance();
    }

    bool check(std::vector<IMeshFace*> faces)
    {
        return qorSurfaceDependencyMesher::getInstance()->checkFaceDependencies(faces);
    }

    std::vector<IMeshEdge*> m_azEdges;
};

TEST_F(FaceDependencyCheckTest, ConsistentChainsAndEmptyListsPass)
{
    DependentFace a(501, range(1, 5), range(11, 5));
    DependentFace b(502, range(21, 5), range(31, 5));
    EXPECT_TRUE(check({}));
    EXPECT_TRUE(check({&a, nullptr, &b}));
}

TEST_F(FaceDependencyCheckTest, ElevenEdgesBothMasterAndTargetFail)
{
    // Edges 21 to 31 are the targets of a and the masters of b.
    DependentFace a(501, range(1, 11), range(21, 11));
    DependentFace b(502, range(21, 11), range(41, 11));
    EXPECT_FALSE(check({&a, &b}));
}

TEST_F(FaceDependencyCheckTest, TargetEdgeWithTwoMastersFails)
{
    // Edge 11 is paired with master 1 and again with master 2.
    DependentFace a(501, {1, 2}, {11, 11});
    EXPECT_FALSE(check({&a}));
}

TEST_F(FaceDependencyCheckTest, MappingRecordsAreLeftOut)
{
    DependentFace a(501, {1, 2}, {11, 11}, true);
    DependentFace b(502, range(21, 3), range(41, 3));
    // Edges 41 to 43 are targets of b and masters here, but the mapping flag keeps this record out
    // of the comparison.
    DependentFace c(503, range(41, 3), range(51, 3), true);
    EXPECT_TRUE(check({&a, &b, &c}));
}

TEST_F(FaceDependencyCheckTest, UnregisteredEdgesAreIgnored)
{
    // Edge 1 is a master in a and a target in b, yet its partner is unregistered both times.
    DependentFace a(501, {1, 2}, {99, 98});
    DependentFace b(502, {99}, {1});
    EXPECT_TRUE(check({&a, &b}));
}

}  // namespace
