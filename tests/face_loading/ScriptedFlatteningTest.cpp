// Loading and flattening of the plate with a square hole through the
// scripted container: the face's answer to each container verdict, the
// order of the container's methods under each flattening mode, the nodes
// and (u,v) read back, and the exceptions load hands on or swallows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FaceLoadingFixture.h"
#include "SM_alloc.h"

using qorhost::ReferenceGeometry;
using qorhost::ScriptedFlattening;

namespace {

bool has(const std::vector<std::string>& calls, const std::string& op)
{
    return std::find(calls.begin(), calls.end(), op) != calls.end();
}

int plateNodes()
{
    return static_cast<int>(ReferenceGeometry::squarePlateWithSquareHole().faces()[0].nodes.size());
}

class ScriptedLoading : public FaceLoadingTest {
protected:
    AMeshSurface* plate()
    {
        useScripted();
        AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole());
        EXPECT_NE(face, nullptr);
        return face;
    }
};

// No container at all, one that reports an error, and an empty one are the
// same failure; every container made is released.
TEST_F(ScriptedLoading, WithoutAUsableContainerTheFaceFailsWithQuality124AndResult4)
{
    struct Case {
        const char* name;
        void (*setup)(qorhost::PolyContainerScript&);
    } cases[] = {
        {"none", [](qorhost::PolyContainerScript& s) { s.noContainer = true; }},
        {"error", [](qorhost::PolyContainerScript& s) { s.error = 1; }},
        {"empty", [](qorhost::PolyContainerScript& s) { s.empty = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        c.setup(scripted.script);
        AMeshSurface* face = plate();
        EXPECT_EQ(face->load(), 0);
        EXPECT_EQ(face->queryMeshState(), 14);
        EXPECT_NE(face->queryMeshFaceStatus() & 0x8u, 0u);
        EXPECT_EQ(face->queryMeshingMethod(), 5);
        EXPECT_EQ(face->queryFacetQuality(), 124);
        ASSERT_EQ(host.errorHandler.warnings.size(), 1u);
        EXPECT_EQ(host.errorHandler.warnings[0].code, 124);
        EXPECT_EQ(host.errorHandler.warnings[0].entityId, 301);
        EXPECT_EQ(host.errorHandler.warnings[0].entityKind, 1);
        EXPECT_EQ(flattenResultOf(face), 4);
        EXPECT_EQ(scripted.made, scripted.released);
        EXPECT_FALSE(has(scripted.sequence(), "buildTopology"));
    }
}

TEST_F(ScriptedLoading, TopologyVerdictsSetTheirBitsAndLeaveTheFaceWithoutAMap)
{
    struct Case {
        int verdict;
        unsigned bits;
        int result;
        size_t warnings;
        const char* text;
    } cases[] = {
        {1, 0x100u, 5, 0, "Failed to flatten Face 301 -- face has 3 boundaries\n"},
        {2, 0x300u, 2, 1, "Failed to flatten Face 301 -- face has genus 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verdict);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        scripted.script.topology = c.verdict;
        scripted.script.boundaries = 3;
        scripted.script.genus = 1;
        AMeshSurface* face = plate();
        EXPECT_EQ(face->load(), 0);
        EXPECT_EQ(face->queryMeshFaceStatus() & 0x308u, c.bits);
        EXPECT_NE(face->queryMeshState(), 14);
        EXPECT_EQ(face->getTriangleMap(), nullptr);
        EXPECT_EQ(face->getLoadedTriangleMap(), nullptr);
        EXPECT_EQ(flattenResultOf(face), c.result);
        ASSERT_EQ(host.errorHandler.warnings.size(), c.warnings);
        if (c.warnings)
            EXPECT_EQ(host.errorHandler.warnings[0].code, 133);
        EXPECT_TRUE(std::find(host.debug.printedTexts.begin(), host.debug.printedTexts.end(), c.text) !=
                    host.debug.printedTexts.end());
        // checkTopology gets both outs preset to -1.
        ASSERT_EQ(scripted.callsOf("checkTopology").size(), 1u);
        EXPECT_EQ(scripted.callsOf("checkTopology")[0].args, (std::vector<double>{-1, -1}));
        EXPECT_FALSE(has(scripted.sequence(), "flattenWithMethod"));
        EXPECT_EQ(scripted.made, scripted.released);
    }
}

TEST_F(ScriptedLoading, RejectedLoopTopologyGivesQuality131AndResult3WithoutAMap)
{
    scripted.script.prepareLoops = -1;
    AMeshSurface* face = plate();
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(face->queryFacetQuality(), 131);
    EXPECT_EQ(face->queryMeshState(), 14);
    EXPECT_EQ(face->getTriangleMap(), nullptr);
    EXPECT_EQ(flattenResultOf(face), 3);
    EXPECT_FALSE(has(scripted.sequence(), "flattenWithMethod"));
    EXPECT_FALSE(has(scripted.sequence(), "flattenToSize"));
}

// Under the default mode the face's loops go to the container first: the
// structure (two loops of four edges, their display ids, senses and master
// flags) and one chain per edge.
TEST_F(ScriptedLoading, DefaultModeGivesTheLoopsThenFlattensWithMethodFirst)
{
    AMeshSurface* face = plate();
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(AMeshSurface::queryFlatteningMode(), 5);
    const std::vector<std::string> seq = scripted.sequence();
    const auto at = [&](const char* op) { return std::find(seq.begin(), seq.end(), op) - seq.begin(); };
    EXPECT_LT(at("setLoopStructure"), at("addEdgeChain"));
    EXPECT_LT(at("addEdgeChain"), at("prepareLoops"));
    EXPECT_LT(at("prepareLoops"), at("flattenWithMethod"));
    EXPECT_EQ(scripted.count("flattenToSize"), 0);
    EXPECT_EQ(scripted.count("addEdgeChain"), 8);

    const qorhost::ContainerCall loops = scripted.callsOf("setLoopStructure").at(0);
    ASSERT_GE(loops.args.size(), 3u);
    EXPECT_EQ(loops.args[0], 2);
    EXPECT_EQ(loops.args[1], 4);
    EXPECT_EQ(loops.args[2], 4);
    ASSERT_EQ(loops.args.size(), 3u + 3 * 8);
    for (int k = 0; k < 8; ++k) {
        EXPECT_GT(loops.args[3 + k], 5000) << "display id of use " << k;
        EXPECT_EQ(std::abs(loops.args[3 + 8 + k]), 1) << "sense of use " << k;
        EXPECT_EQ(loops.args[3 + 16 + k], 0) << "master flag of use " << k;
    }
    // An outer edge's chain: its display id twice and its six facet points.
    const qorhost::ContainerCall chain = scripted.callsOf("addEdgeChain").at(0);
    EXPECT_EQ(chain.args[0], chain.args[1]);
    EXPECT_EQ(chain.args[2], static_cast<double>(chain.args.size() - 3));

    const qorhost::ContainerCall flat = scripted.callsOf("flattenWithMethod").at(0);
    EXPECT_EQ(flat.args[0], 5);                 // level
    EXPECT_EQ(flat.args[1], face->queryGeomFace()->queryAbstractionTolerance());
    EXPECT_EQ(flat.args[2], plateNodes());      // nodes in
    EXPECT_EQ(flat.args[3], 2);                 // not cylindrical
    EXPECT_EQ(face->queryFacetQuality(), 123);
}

// The host's facet data is asked for in one order: kind, counts, whether it
// has (u,v), the normal count, the nodes, the facets.
TEST_F(ScriptedLoading, TheHostsFacetDataIsReadInItsOrder)
{
    AMeshSurface* face = plate();
    host.face.clearCalls();
    EXPECT_EQ(face->load(), 0);
    const std::vector<std::string> expected = {"queryHasFacets", "queryNumFacetNodes", "queryNumFacets",
                                               "queryHasFacetParameters", "queryFacetMesh", "queryFacetNodes",
                                               "queryFacetMesh"};
    std::vector<std::string> asked;
    for (const std::string& op : host.face.sequence())
        if (std::find(expected.begin(), expected.end(), op) != expected.end())
            asked.push_back(op);
    EXPECT_EQ(asked, expected);
}

// A poor first score falls back on the size-driven method; a better second
// score is kept, a worse one runs the first method again.
TEST_F(ScriptedLoading, APoorFirstScoreFallsBackOnFlattenToSize)
{
    struct Case {
        double second;
        int withMethodCalls;
        int result;
    } cases[] = {{0.5, 1, 0}, {-0.5, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        scripted.script.withMethod = {ScriptedFlattening{0, 5, -0.2, {}}, ScriptedFlattening{0, 5, -0.1, {}}};
        scripted.script.toSize = {ScriptedFlattening{0, 4, c.second, {}}};
        AMeshSurface* face = plate();
        EXPECT_EQ(face->load(), 0);
        EXPECT_EQ(scripted.count("flattenToSize"), 1);
        EXPECT_EQ(scripted.count("flattenWithMethod"), c.withMethodCalls);
        EXPECT_EQ(flattenResultOf(face), c.result);
        double score = 0.0;
        const int method = face->queryFlatteningResult(&score);
        EXPECT_EQ(method, c.withMethodCalls == 1 ? 4 : 5);
        EXPECT_DOUBLE_EQ(score, c.withMethodCalls == 1 ? c.second : -0.1);
        // The first poor score asked the container for its facet verdict.
        EXPECT_GE(scripted.count("checkFacets"), 1);
    }
}

TEST_F(ScriptedLoading, EnvironmentModeZeroRunsOnlyFlattenToSizeWithoutLoopConstraints)
{
    setenv("VUQE_QOR_ENABLE_WHEM", "0", 1);
    AMeshSurface* face = plate();
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(AMeshSurface::queryFlatteningMode(), 0);
    EXPECT_EQ(scripted.count("flattenWithMethod"), 0);
    EXPECT_EQ(scripted.count("flattenToSize"), 1);
    EXPECT_EQ(scripted.count("setLoopStructure"), 0);
    EXPECT_EQ(scripted.count("addEdgeChain"), 0);
    EXPECT_EQ(scripted.count("prepareLoops"), 0);
    const qorhost::ContainerCall call = scripted.callsOf("flattenToSize").at(0);
    double size = 0.0;
    face->queryElementSize(&size);
    EXPECT_EQ(call.args[0], size);
    EXPECT_EQ(call.args[1], 0);
    EXPECT_EQ(call.args[3], 0);  // not a hex sweep
    EXPECT_EQ(flattenResultOf(face), 0);
}

// Only values of 0 or more replace the mode; it is read at every load.
TEST_F(ScriptedLoading, TheFlatteningModeTakesOnlyEnvironmentValuesOfZeroOrMore)
{
    struct Step {
        const char* value;  // null: unset
        int mode;
    } steps[] = {{nullptr, 5}, {"-3", 5}, {"2", 2}, {"-1", 2}, {"0", 0}, {"abc", 0}, {"7", 7}};
    AMeshSurface* face = plate();
    host.face.on_hasFacets = [](int) { return false; };  // loads stop early
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value ? s.value : "unset");
        if (s.value)
            setenv("VUQE_QOR_ENABLE_WHEM", s.value, 1);
        else
            unsetenv("VUQE_QOR_ENABLE_WHEM");
        EXPECT_EQ(face->load(), 0);
        EXPECT_EQ(AMeshSurface::queryFlatteningMode(), s.mode);
    }
}

TEST_F(ScriptedLoading, ThePreferenceForTheSecondMethodFollowsModeAndGeometry)
{
    struct Case {
        const char* mode;
        bool fillet;
        int meshingMode;
        bool prefer;
    } cases[] = {
        {"0", false, 4, false}, {"0", true, 4, false}, {"1", false, 4, false}, {"1", true, 4, true},
        {"2", false, 4, false}, {"3", false, 4, false}, {"3", false, 5, true}, {"3", false, 8, true},
        {"3", false, 9, false}, {"4", false, 4, true},  {"5", false, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.fillet ? " fillet" : "") + " mode " + std::to_string(c.meshingMode));
        restart();
        AMeshSurface* face = plate();
        host.face.on_isFillet = [&c](int) { return c.fillet; };
        host.face.on_hasFacets = [](int) { return false; };
        setMeshingMode(c.meshingMode);
        setenv("VUQE_QOR_ENABLE_WHEM", c.mode, 1);
        face->load();
        EXPECT_EQ(face->preferSecondFlattening(), c.prefer);
    }
}

TEST_F(ScriptedLoading, APoorScoreStillGivesParametersAndResult1)
{
    scripted.script.withMethod = {ScriptedFlattening{0, 5, 0.0005, {}}};
    scripted.script.toSize = {ScriptedFlattening{0, 4, 0.0002, {}}};
    scripted.script.parameters = [](int, const std::array<double, 3>& p) {
        return std::array<double, 2>{2 * p[0], 3 * p[1]};
    };
    AMeshSurface* face = plate();
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(flattenResultOf(face), 1);
    EXPECT_NE(face->queryMeshState(), 14);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map, face->getLoadedTriangleMap());
    const MapNodes nodes = nodesOf(map);
    ASSERT_EQ(static_cast<int>(nodes.ids.size()), plateNodes());
    for (size_t i = 0; i < nodes.ids.size(); ++i) {
        EXPECT_DOUBLE_EQ(nodes.uv[2 * i], 2 * nodes.xyz[3 * i]);
        EXPECT_DOUBLE_EQ(nodes.uv[2 * i + 1], 3 * nodes.xyz[3 * i + 1]);
    }
}

// Nodes back from the flattening: fewer than given, more than the node
// arrays hold, or more added nodes than given nodes all fail with 6 and
// nothing is read for nodes beyond the arrays.
TEST_F(ScriptedLoading, NodeCountsTheArraysCannotTakeFailWithResult6)
{
    const int n = plateNodes();
    struct Case {
        const char* name;
        int count;
        int added;
    } cases[] = {
        {"fewer", n - 1, 0},
        {"more than twice", 2 * n + 1, 0},
        {"too many added", 2 * n, n + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        scripted.script.withMethod = {ScriptedFlattening{0, 5, 1.0, c.count}};
        scripted.script.addedNodes = c.added;
        AMeshSurface* face = plate();
        EXPECT_EQ(face->load(), 0);
        EXPECT_EQ(flattenResultOf(face), 6);
        EXPECT_EQ(face->queryMeshState(), 14);
        EXPECT_NE(face->queryMeshFaceStatus() & 0x8u, 0u);
        EXPECT_EQ(face->queryMeshingMethod(), 5);
        EXPECT_LE(scripted.count("getNodeParameters"), n);
        EXPECT_EQ(scripted.count("getNodeCoordinates"), 0);
        EXPECT_EQ(scripted.made, scripted.released);
    }
}

// A seam cut open adds nodes: their ids run on from the first added id,
// their coordinates and the rewritten triangles come from the container,
// and the face learns that its tessellation changed.
TEST_F(ScriptedLoading, AddedNodesAreReadBackAndTheTessellationIsMarkedChanged)
{
    const int n = plateNodes();
    scripted.script.addedNodes = 2;
    scripted.script.firstAdded = 900;
    AMeshSurface* face = plate();
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(flattenResultOf(face), 0);
    EXPECT_EQ(scripted.count("finishFlattening"), 1);
    EXPECT_EQ(scripted.count("getTriangles"), 1);
    const std::vector<qorhost::ContainerCall> coords = scripted.callsOf("getNodeCoordinates");
    ASSERT_EQ(coords.size(), 2u);
    EXPECT_EQ(coords[0].args, (std::vector<double>{900, 1}));
    EXPECT_EQ(coords[1].args, (std::vector<double>{901, 1}));
    EXPECT_NE(face->queryStateBits() & 0x200u, 0u);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    const MapNodes nodes = nodesOf(map);
    ASSERT_EQ(static_cast<int>(nodes.ids.size()), n + 2);
    EXPECT_EQ(nodes.ids[static_cast<size_t>(n)], 900);
    EXPECT_EQ(nodes.ids[static_cast<size_t>(n) + 1], 901);
}

TEST_F(ScriptedLoading, FacetDefectsOfAFailedFlatteningBecomeFacetQualities)
{
    struct Case {
        int code;
        int quality;
    } cases[] = {{-5, 125}, {-6, 128}, {-7, 126}, {-8, 127}, {0, 123}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        scripted.script.withMethod = {ScriptedFlattening{1, 5, -1.0, {}}};
        scripted.script.toSize = {ScriptedFlattening{1, 4, -1.0, {}}};
        scripted.script.checkFacets = c.code;
        AMeshSurface* face = plate();
        EXPECT_EQ(face->load(), 0);
        EXPECT_EQ(flattenResultOf(face), 6);
        EXPECT_EQ(face->queryFacetQuality(), c.quality);
        EXPECT_EQ(face->queryMeshState(), 14);
        EXPECT_TRUE(std::find(host.debug.printedTexts.begin(), host.debug.printedTexts.end(),
                              "Failed to flatten Face 301\n") != host.debug.printedTexts.end());
    }
}

// A flattened face answers its stored result without asking host or
// container again.
TEST_F(ScriptedLoading, ASecondLoadAnswersTheStoredResultWithoutCallingAnyone)
{
    AMeshSurface* face = plate();
    EXPECT_EQ(face->load(), 0);
    EXPECT_GT(face->queryLoadTimer().GetTotalTicks(), 0.0);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    host.face.clearCalls();
    const size_t calls = scripted.calls.size();
    EXPECT_EQ(face->load(), 0);
    // The timer is reset and not advanced.
    EXPECT_EQ(face->queryLoadTimer().GetTotalTicks(), 0.0);
    EXPECT_FALSE(face->queryLoadTimer().IsRunning());
    EXPECT_EQ(host.face.totalCalls(), 0);
    EXPECT_EQ(scripted.calls.size(), calls);
    EXPECT_EQ(face->getTriangleMap(), map);
    int nodeCount = 1;
    double* uv = nullptr;
    EXPECT_EQ(face->flatten(&nodeCount, nullptr, nullptr, 0, nullptr, &uv), 0);
    EXPECT_EQ(uv, nullptr);
}

// With the host's (u,v) nothing is flattened or stored: the map carries the
// host's parameters and the next load reads the host again.
TEST_F(ScriptedLoading, HostParametersAreUsedAsTheyAreAndNothingIsStored)
{
    useScripted();
    AMeshSurface* face = faceOf(ReferenceGeometry::squarePlateWithSquareHole(), false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(scripted.calls.size(), 0u);
    ITriangleMap* map = face->getTriangleMap();
    ASSERT_NE(map, nullptr);
    const MapNodes nodes = nodesOf(map);
    const ReferenceGeometry::Face& f = model.faces()[0];
    for (size_t i = 0; i < nodes.ids.size(); ++i) {
        const size_t k = static_cast<size_t>(std::find(f.nodes.begin(), f.nodes.end(), nodes.ids[i]) - f.nodes.begin());
        ASSERT_LT(k, f.nodes.size());
        EXPECT_DOUBLE_EQ(nodes.uv[2 * i], f.uv[k][0]);
        EXPECT_DOUBLE_EQ(nodes.uv[2 * i + 1], f.uv[k][1]);
    }
    // flatten itself answers -1 for an existing (u,v) array.
    int nodeCount = 1;
    double given[2] = {0.0, 0.0};
    double* uv = given;
    EXPECT_EQ(face->flatten(&nodeCount, nullptr, nullptr, 0, nullptr, &uv), -1);
    host.face.clearCalls();
    EXPECT_EQ(face->load(), 0);
    EXPECT_GT(host.face.calls("queryFacetNodes"), 0);
}

TEST_F(ScriptedLoading, AFaceWithoutFacetsOfKindOneLoadsWithoutAMap)
{
    AMeshSurface* face = plate();
    host.face.on_hasFacets = [](int) { return false; };
    EXPECT_EQ(face->load(), 0);
    EXPECT_EQ(face->getTriangleMap(), nullptr);
    EXPECT_EQ(scripted.calls.size(), 0u);
    EXPECT_EQ(face->loadTessellation(1), 14);
}

TEST_F(ScriptedLoading, LoadTessellationFlattensOnlyOnRequest)
{
    AMeshSurface* face = plate();
    EXPECT_EQ(face->loadTessellation(0), 0);
    EXPECT_EQ(scripted.calls.size(), 0u);
    ASSERT_NE(face->getTriangleMap(), nullptr);
    EXPECT_EQ(face->getTriangleMap(), face->getLoadedTriangleMap());

    EXPECT_EQ(face->loadTessellation(1), 0);
    EXPECT_EQ(scripted.count("flattenWithMethod"), 1);
    EXPECT_EQ(flattenResultOf(face), 0);

    // A failed flattening still leaves a map and answers the mesh state.
    restart();
    scripted = qorhost::ScriptedPolyContainerAccess();
    scripted.script.noContainer = true;
    face = plate();
    EXPECT_EQ(face->loadTessellation(1), 14);
    EXPECT_NE(face->getTriangleMap(), nullptr);
}

// Code 3 (not built) and 27 (aborted), as the library's error or as a plain
// int, reach load's caller; other codes end the load quietly.  Either way
// the container is released and nothing leaks.
TEST_F(ScriptedLoading, NotBuiltAndAbortReachTheCallerOtherCodesEndTheLoadQuietly)
{
    struct Case {
        const char* at;
        int code;
        bool asError;
        bool passed;
    } cases[] = {
        {"flattenWithMethod", 3, true, true},  {"flattenWithMethod", 27, true, true},
        {"prepareLoops", 3, false, true},      {"getNodeParameters", 27, false, true},
        {"flattenWithMethod", 7, true, false}, {"buildTopology", 5, false, false},
        {"createContainer", 28, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at) + " " + std::to_string(c.code) + (c.asError ? " error" : " int"));
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        scripted.script.throwAt = c.at;
        scripted.script.throwCode = c.code;
        scripted.script.throwAsError = c.asError;
        AMeshSurface* face = plate();
        int caught = -1;
        try {
            EXPECT_EQ(face->load(), 0);
        } catch (const TYX::CaeQor::Error& e) {
            caught = e.queryCode();
        } catch (int code) {
            caught = code;
        }
        EXPECT_EQ(caught, c.passed ? c.code : -1);
        EXPECT_EQ(scripted.made, scripted.released);
    }
}

// Every allocation of a load that runs out of memory is freed (the
// sanitizer build checks the leaks) and the load ends quietly.
TEST_F(ScriptedLoading, RunningOutOfMemoryAnywhereEndsTheLoadAndFreesEverything)
{
    for (long n = 1; n < 400; ++n) {
        restart();
        scripted = qorhost::ScriptedPolyContainerAccess();
        AMeshSurface* face = plate();
        SM_test_fail_allocation_after(n);
        EXPECT_EQ(face->load(), 0);
        SM_test_fail_allocation_after(0);
        EXPECT_EQ(scripted.made, scripted.released) << "failing allocation " << n;
        // A load that needed fewer allocations has been failed at every one.
        ITriangleMap* map = face->getTriangleMap();
        if (map != nullptr && map->GetNumNodes() == plateNodes() && flattenResultOf(face) == 0) {
            EXPECT_GT(n, 10);
            return;
        }
    }
    ADD_FAILURE() << "the load never completed";
}

}  // namespace
