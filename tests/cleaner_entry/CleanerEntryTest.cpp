// The cleaner's entry end to end: records in, cleaned records out, the
// warnings and codes of its failures, the switches it latches for one
// meshing operation, and exhausted memory at every allocation of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CleanerFixture.h"
#include "PlanarMeshTools.h"
#include "ReferenceHost.h"
#include "fmucwrap.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_cleanmesh.h"

// One allocation of the process can be made to fail: the countdown reaches
// zero at the allocation that throws; negative means never.
namespace {
std::atomic<long> g_failCountdown{-1};
std::atomic<long> g_allocationsSeen{0};
std::atomic<bool> g_counting{false};

void* allocate(std::size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_allocationsSeen.fetch_add(1, std::memory_order_relaxed);
    if (g_failCountdown.load(std::memory_order_relaxed) >= 0 &&
        g_failCountdown.fetch_sub(1, std::memory_order_relaxed) == 0)
        throw std::bad_alloc();
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    return p;
}
}  // namespace

// Under the address sanitizer, objects made by its own allocator before
// these took over (or in the runtime) may be freed through them: both ends
// are malloc and free underneath, so the mismatch report is switched off.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace entrytest {

using qorhost::nodeRecord;
using qorhost::PlanarLoops;
using qorhost::PlanarMesh;
using qorhost::quadRecord;

planarElementRecord triaRecord(int a, int b, int c)
{
    planarElementRecord r;
    r.nodeCount = 3;
    r.nodes[0] = a;
    r.nodes[1] = b;
    r.nodes[2] = c;
    return r;
}

bool sameNode(const planarNodeRecord& a, const planarNodeRecord& b)
{
    return a.id == b.id && a.tag == b.tag && a.u == b.u && a.v == b.v;
}

bool sameElement(const planarElementRecord& a, const planarElementRecord& b)
{
    return a.id == b.id && a.nodeCount == b.nodeCount && std::equal(a.nodes, a.nodes + 4, b.nodes);
}

struct Output {
    std::vector<planarNodeRecord> nodes;
    std::vector<planarElementRecord> elements;
};

class CleanerEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_services = m_host.services();
        qorServices::set(&m_services);
        qorRunState::resetAll();
        fmucwrapResetSwitches();
    }
    void TearDown() override
    {
        g_failCountdown = -1;
        g_counting = false;
        qorRunState::resetAll();
        fmucwrapResetSwitches();
        qorServices::clear();
    }
    std::vector<int> warningCodes() const
    {
        std::vector<int> codes;
        for (const auto& w : m_host.errorHandler.warnings)
            codes.push_back(w.code);
        return codes;
    }
    int clean(const PlanarLoops& loops, const std::vector<planarNodeRecord>& nodes,
              const std::vector<planarElementRecord>& elements, Output& out, int option = 0)
    {
        return qor_cleanmesh(5, loops.count(), loops.data(), option, nullptr, nodes, elements, out.nodes,
                             out.elements);
    }

    qorhost::ReferenceHost m_host;
    TYX::CaeQor::MeshGeomSupportServices m_services;
};

// The unit square's loop 1..4 (counter-clockwise) and node 10 at its centre.
void squareLoop(PlanarLoops& loops) { loops.add({1, 2, 3, 4}, {0, 2, 2, 0}, {0, 0, 2, 2}); }

// Without elements nothing is cleaned: the loop records, then the interior
// nodes under ids after the largest id already written, no elements.  An
// interior id given twice keeps its first node only.
TEST_F(CleanerEntry, NoElementsWritesLoopsAndRenumberedInteriorNodes)
{
    PlanarLoops loops;
    squareLoop(loops);
    loops.add({30, 31, 32}, {0.5, 0.6, 0.5}, {0.5, 0.5, 0.6});
    const std::vector<planarNodeRecord> nodes = {nodeRecord(7, 1, 1), nodeRecord(3, 1.5, 1), nodeRecord(7, 9, 9),
                                                 nodeRecord(0, 1.2, 1.2)};
    Output out;
    ASSERT_EQ(clean(loops, nodes, {}, out), 0);
    EXPECT_TRUE(out.elements.empty());
    const std::vector<std::pair<int, int>> expected = {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {30, 7}, {31, 7},
                                                       {32, 7}, {33, 0}, {34, 0}, {35, 0}};
    ASSERT_EQ(out.nodes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out.nodes[i].id, expected[i].first) << i;
        EXPECT_EQ(out.nodes[i].tag, expected[i].second) << i;
    }
    EXPECT_EQ(out.nodes[7].u, 1.0);
    EXPECT_EQ(out.nodes[8].u, 1.5);
    EXPECT_EQ(out.nodes[9].u, 1.2);  // the id-0 node, not the second node 7 at (9, 9)
    EXPECT_TRUE(warningCodes().empty());
}

// An element naming a node nobody has: the message, warnings 111 and 112,
// -1, and outputs exactly as they were handed in.
TEST_F(CleanerEntry, UnknownElementNodeFailsWithOutputsUntouched)
{
    PlanarLoops loops;
    squareLoop(loops);
    Output out;
    out.nodes = {nodeRecord(99, 4, 4)};
    out.elements = {quadRecord(99, 99, 99, 99)};
    const Output before = out;
    testing::internal::CaptureStdout();
    EXPECT_EQ(clean(loops, {nodeRecord(10, 1, 1)}, {triaRecord(1, 2, 10), quadRecord(2, 3, 4, 12)}, out), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Problem unpacking element with node 12\n");
    EXPECT_EQ(warningCodes(), (std::vector<int>{111, 112}));
    ASSERT_EQ(out.nodes.size(), 1u);
    ASSERT_EQ(out.elements.size(), 1u);
    EXPECT_TRUE(sameNode(out.nodes[0], before.nodes[0]));
    EXPECT_TRUE(sameElement(out.elements[0], before.elements[0]));
}

// A mesh whose orientation cannot be decided (every element flat) is written
// back uncleaned: elements numbered from 1, quadrilaterals first, whatever
// their input ids and order.
TEST_F(CleanerEntry, UndecidedOrientationWritesTheMeshBackQuadsFirst)
{
    PlanarLoops loops;
    loops.add({1, 2, 3, 4}, {0, 1, 2, 3}, {0, 0, 0, 0});
    std::vector<planarElementRecord> elements = {triaRecord(1, 2, 3), quadRecord(1, 2, 3, 4), triaRecord(2, 3, 4)};
    elements[0].id = 40;
    elements[1].id = 7;
    elements[2].id = 3;
    Output out;
    ASSERT_EQ(clean(loops, {}, elements, out), 0);
    ASSERT_EQ(out.elements.size(), 3u);
    EXPECT_EQ(out.elements[0].id, 1);
    EXPECT_EQ(out.elements[0].nodeCount, 4);
    EXPECT_EQ(out.elements[1].id, 2);
    EXPECT_EQ(out.elements[1].nodeCount, 3);
    EXPECT_EQ(out.elements[2].id, 3);
    EXPECT_EQ(out.elements[2].nodes[0], 2);
    EXPECT_EQ(out.elements[2].nodes[3], 0);
    for (const planarElementRecord& e : out.elements) {
        EXPECT_EQ(e.kind, -1);
        EXPECT_EQ(e.reserved, 0);
    }
}

// The wrapper's switches latch within one meshing operation and are put
// back by the operation's reset.
TEST_F(CleanerEntry, SwitchesLatchForOneMeshingOperation)
{
    PlanarLoops loops;
    squareLoop(loops);
    Output out;
    qorRunState::setCleanerFaceOption(0);
    ASSERT_EQ(clean(loops, {}, {}, out), 0);
    EXPECT_EQ(wrapperFaceSwitch, 0);
    EXPECT_EQ(wrapperHostPatchSeen, 0);
    // Option 1 later in the same operation does not bring it back.
    qorRunState::setCleanerFaceOption(1);
    qorRunState::setHostPatchMode(1);
    ASSERT_EQ(clean(loops, {}, {}, out), 0);
    EXPECT_EQ(wrapperFaceSwitch, 0);
    EXPECT_EQ(wrapperHostPatchSeen, 1);
    qorRunState::setHostPatchMode(0);
    ASSERT_EQ(clean(loops, {}, {}, out), 0);
    EXPECT_EQ(wrapperHostPatchSeen, 1);
    // The next operation starts afresh.
    fmucwrapResetSwitches();
    ASSERT_EQ(clean(loops, {}, {}, out), 0);
    EXPECT_EQ(wrapperFaceSwitch, 1);
    EXPECT_EQ(wrapperHostPatchSeen, 0);
}

// The first allocation of a run fails: warning 28 and the integer 28 thrown
// on to the caller, outputs as they were.
TEST_F(CleanerEntry, ExhaustedMemoryWarnsAndThrows28)
{
    PlanarLoops loops;
    squareLoop(loops);
    const std::vector<planarNodeRecord> nodes = {nodeRecord(10, 1, 1)};
    Output out;
    out.nodes = {nodeRecord(99, 4, 4)};
    int thrown = 0;
    g_failCountdown = 0;
    try {
        clean(loops, nodes, {}, out);
    } catch (int code) {
        thrown = code;
    }
    g_failCountdown = -1;
    EXPECT_EQ(thrown, 28);
    EXPECT_EQ(warningCodes(), (std::vector<int>{28}));
    ASSERT_EQ(out.nodes.size(), 1u);
    EXPECT_EQ(out.nodes[0].id, 99);
    EXPECT_TRUE(out.elements.empty());
}

// Every allocation of a run made to fail in turn: the run throws 28 (with
// warning 28) or, when writing the output failed, returns 1 (warning 112);
// the outputs are then as they were.  Inside the quadrilateral drivers a
// failure ends that driver and the run writes its mesh (0).  Releasing
// whatever was made (once) is checked by the sanitizer build.
TEST_F(CleanerEntry, EveryAllocationFailureIsReportedAndReleased)
{
    struct Case {
        const char* name;
        PlanarMesh mesh;
    };
    // Flat elements (orientation undecided: unpacked and written without
    // cleaning), and a 3 x 3 grid with two cells split into triangles
    // (triangle passes, then the quadrilateral drivers).
    PlanarMesh flat;
    flat.nodes = {nodeRecord(1, 0, 0), nodeRecord(2, 1, 0), nodeRecord(3, 2, 0), nodeRecord(10, 1, 0)};
    for (int i = 0; i < 3; ++i)
        flat.nodes[i].tag = qorhost::kPlanarBoundaryTag;
    flat.elements = {quadRecord(1, 2, 10, 2), triaRecord(1, 10, 3)};
    PlanarMesh grid = qorhost::planarQuadGrid(3);
    for (int cell : {1, 5}) {
        planarElementRecord e = grid.elements[cell];
        grid.elements[cell] = triaRecord(e.nodes[0], e.nodes[1], e.nodes[2]);
        grid.elements.push_back(triaRecord(e.nodes[0], e.nodes[2], e.nodes[3]));
    }
    const Case cases[] = {{"flat", flat}, {"grid with triangles", grid}};
    // Only the library's own allocations are made to fail: the host's debug
    // interface (which logs every query) is left out.
    m_services.pzDebugSupport = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanarLoops loops;
        std::vector<planarNodeRecord> interior;
        if (&c == &cases[0])
            loops.add({1, 2, 3}, {0, 1, 2}, {0, 0, 0});
        else
            ASSERT_TRUE(qorhost::planarBoundaryLoops(c.mesh, loops, interior));
        if (&c == &cases[0])
            interior = {c.mesh.nodes[3]};
        Output reference;
        g_allocationsSeen = 0;
        g_counting = true;
        int referenceResult = -100;
        try {
            referenceResult = clean(loops, interior, c.mesh.elements, reference);
        } catch (int code) {
            referenceResult = 1000 + code;
        }
        g_counting = false;
        const long total = g_allocationsSeen;
        ASSERT_GT(total, 3);
        for (long n = 0; n < total; ++n) {
            m_host.errorHandler.warnings.clear();
            Output out;
            int result = -100;
            g_failCountdown = n;
            try {
                result = clean(loops, interior, c.mesh.elements, out);
            } catch (int code) {
                result = 1000 + code;
            }
            g_failCountdown = -1;
            if (result == referenceResult && result == 0)
                continue;  // a failure the drivers absorbed
            if (result == 3 && referenceResult == 3)
                continue;  // the quadrilateral driver is not in this build
            EXPECT_TRUE(result == 1028 || result == 1) << "allocation " << n << ": " << result;
            EXPECT_EQ(warningCodes(), (std::vector<int>{result == 1028 ? 28 : 112})) << n;
            EXPECT_TRUE(out.nodes.empty()) << n;
            EXPECT_TRUE(out.elements.empty()) << n;
        }
    }
}

// A loop that no element uses makes the boundary pass report inconsistent
// topology: the run gives up and writes the loop records, then the input
// nodes and elements as they came, and answers 0.
TEST_F(CleanerEntry, GivingUpWritesTheInputBack)
{
    PlanarLoops loops;
    squareLoop(loops);
    loops.add({30, 31, 32}, {5.0, 6.0, 5.0}, {5.0, 5.0, 6.0});
    const std::vector<planarNodeRecord> nodes = {nodeRecord(10, 1.3, 0.8)};
    std::vector<planarElementRecord> elements = {quadRecord(1, 2, 10, 4), triaRecord(2, 3, 10),
                                                 triaRecord(3, 4, 10)};
    elements[0].id = 21;
    elements[1].id = 22;
    elements[2].id = 23;
    Output out;
    ASSERT_EQ(clean(loops, nodes, elements, out), 0);
    const std::vector<int> ids = {1, 2, 3, 4, 30, 31, 32};
    ASSERT_EQ(out.nodes.size(), ids.size() + nodes.size());
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(out.nodes[i].id, ids[i]) << i;
    EXPECT_TRUE(sameNode(out.nodes.back(), nodes[0]));
    ASSERT_EQ(out.elements.size(), elements.size());
    for (size_t i = 0; i < elements.size(); ++i)
        EXPECT_TRUE(sameElement(out.elements[i], elements[i])) << i;
}

}  // namespace entrytest
