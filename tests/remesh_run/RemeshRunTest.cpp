// The remesh run over the scripted toolkit: the settings it writes, the
// mapping of toolkit statuses to result codes, the model ids of a report,
// faces with duplicated facets, and the loop of attempts of the iterative
// mode (face constraints, growth guard, end when nothing fails).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "IMeshFace.h"
#include "RemeshRunFixture.h"
#include "qor_error.h"

namespace {

using RemeshRunTest = RemeshRunFixture;

// Each case uses a fresh driver on the one shared toolkit, so what a driver reports belongs to its
// own run, while execution counts and channel text add up over the cases.
TEST_F(RemeshRunTest, ToolkitStatusesBecomeResultCodes)
{
    struct Case {
        int status;
        int code;
        int runStatus;
    };
    // The result code and the stored run status differ only for toolkit status 1: the caller gets
    // 27, while queryRunStatus answers 286. The unlisted statuses 2, -4 and 11 all end at 289,
    // negative or not.
    const Case cases[] = {{0, 0, 0},     {1, 27, 286},   {3, 283, 283},  {7, 285, 285},  {8, 284, 284},
                          {9, 287, 287}, {10, 288, 288}, {2, 289, 289},  {-4, 289, 289}, {11, 289, 289}};
    for (const Case& c : cases) {
        // Executions accumulate over the cases, so one run per case shows only as a difference
        // from this count.
        const int before = toolkit.executions();
        toolkit.runs.push_back(scriptedRun(c.status));
        auto driver = loadedDriver();
        ASSERT_EQ(sendSquare(*driver), 0);
        EXPECT_EQ(driver->runRemesher(true), c.code) << c.status;
        EXPECT_EQ(driver->queryRunStatus(), c.runStatus) << c.status;
        EXPECT_EQ(toolkit.executions() - before, 1) << c.status;
        EXPECT_EQ(driver->queryNumRemesherRuns(), 1) << c.status;
        // The input is released after every run; an interrupted run
        // extracts nothing, the others extract the output they got.
        EXPECT_EQ(driver->inputMesh(), nullptr) << c.status;
        EXPECT_EQ(driver->outputMesh(), nullptr) << c.status;
        // scriptedRun leaves hasOutput unset, and the output then has as many triangles as the
        // square sent in. Error statuses such as 3 still deliver these two; only the interrupted
        // run has none.
        EXPECT_EQ(driver->queryNumOutputTris(), c.status == 1 ? 0u : 2u) << c.status;
    }
    // The drivers have all gone out of scope here, so an operation left open on the path of any
    // status would still be counted.
    EXPECT_EQ(toolkit.liveOperations(), 0);
    // The text holds the reports of all the cases, which is why the success line and the error
    // line of status 3 can both be found in it.
    const std::string text = channel1();
    EXPECT_NE(text.find("Remesher exited with no error\n\n"), std::string::npos);
    EXPECT_NE(text.find("ERROR: Remesher exited with error, status: 3 scripted_status -- Message: scripted message\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("Version : scripted mesh toolkit 1.0\n\n"), std::string::npos);
    EXPECT_NE(text.find("Summary of mesh 'Input':\n  - number of nodes: 4\n  - number of edges: 0\n"
                        "  - number of elements: 2\n\n"),
              std::string::npos);
}

TEST_F(RemeshRunTest, SuccessfulRunExtractsTheOutputInTheCallersTerms)
{
    auto driver = loadedDriver();
    // Mesh id 7 travels as a face tag, the face-tag base plus the id. Frozen node 3 makes the base
    // 3, so the tag is 10, and extraction must take the base off again to answer 7.
    ASSERT_EQ(sendSquare(*driver, {7}, {3}), 0);
    EXPECT_EQ(driver->runRemesher(true), 0);
    // The query calls below fill raw arrays without being told their size, so a wrong count has to
    // end the test before the copy: 4 nodes need 4 ids and 12 coordinates.
    ASSERT_EQ(driver->queryNumOutputNodes(), 4u);
    std::vector<unsigned> ids(4);
    std::vector<double> xyz(12);
    EXPECT_EQ(driver->queryOutputNodes(ids.data(), xyz.data()), 4u);
    // Output ids count from 0, although the nodes were sent as 1 to 4.
    EXPECT_EQ(ids, (std::vector<unsigned>{0, 1, 2, 3}));
    EXPECT_EQ(xyz, (std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
    // Frozen node 3 is output vertex 2.
    std::vector<unsigned> pairs(2);
    EXPECT_EQ(driver->queryOutputFrozenNodeIdMap(pairs.data()), 1u);
    // Each pair is the caller's node id followed by the output vertex id.
    EXPECT_EQ(pairs, (std::vector<unsigned>{3, 2}));
    std::vector<unsigned> meshes(1);
    EXPECT_EQ(driver->queryOutputMeshes(meshes.data()), 1u);
    EXPECT_EQ(meshes[0], 7u);
    EXPECT_EQ(driver->queryNumOutputTrisInMesh(7), 2u);
    // The triangles name output vertices, so the input (1,2,3) and (1,3,4) come back one lower in
    // each place.
    EXPECT_EQ(driver->outputTriangles(), (std::vector<unsigned>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(driver->queryNumFailedElements(), 0u);

    // Without the output asked for, the arrays stay as they were and the
    // output mesh stays with the driver.
    auto second = loadedDriver();
    ASSERT_EQ(sendSquare(*second), 0);
    EXPECT_EQ(second->runRemesher(false), 0);
    EXPECT_NE(second->outputMesh(), nullptr);
    EXPECT_EQ(second->queryNumOutputTris(), 0u);
}

TEST_F(RemeshRunTest, GlobalSettingsFollowTheBlock)
{
    struct Case {
        double ratio;
        double minimum;
    };
    // The ratio is held between 1e-12 and 1 - 1e-10: 2.0 comes down to just under 1, and 0.0 goes
    // up to 1e-12. NaN compares false with everything, so it reaches the lower bound only if the
    // limiting is written with that in mind. The element size is 1, so the minimum written equals
    // the limited ratio.
    const Case cases[] = {{0.1, 0.1}, {2.0, 1.0 - 1e-10}, {0.0, 1e-12}, {std::nan(""), 1e-12}};
    for (const Case& c : cases) {
        auto driver = loadedDriver([&](qorRemeshParameters& p) {
            p.minimumSizeRatio = c.ratio;
            p.remesherOption18 = 4.5;
            p.remesherOption3 = true;
            p.pointsAroundCircle = 24.0;
        });
        ASSERT_EQ(sendSquare(*driver), 0);
        ASSERT_EQ(driver->runRemesher(true), 0);
        EXPECT_EQ(toolkit.setting("g17/g36/g1/id_compression"), "true");
        EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/o39"), 1.0);
        EXPECT_DOUBLE_EQ(toolkit.settingDouble("g17/g36/g10/o19"), c.minimum) << c.ratio;
        EXPECT_EQ(toolkit.settingDouble("g17/g36/o18"), 4.5);
        EXPECT_EQ(toolkit.setting("g17/g36/o3"), "true");
        EXPECT_EQ(toolkit.setting("g17/g36/o2"), "false");
        // The edit does not set 1.3; it is what a block left alone in this respect gives.
        EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/o15"), 1.3);
        EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/g34/o28"), 24.0);
        // This option needs circleOptionsSet, which the edit leaves alone. The next test sets the
        // flag and finds the value written.
        EXPECT_FALSE(toolkit.hasSetting("g17/g36/g10/g34/o11"));
        // Proximity off: its option is false, nothing of the group written.
        EXPECT_EQ(toolkit.setting("g17/g36/g10/o35"), "false");
        EXPECT_FALSE(toolkit.hasSetting("g17/g36/g10/g35/o38"));
        // With group 12 off and no iterative mode there is no surface control, so the list stays
        // empty.
        EXPECT_EQ(toolkit.listLength("g17/g36/o9"), 0);
    }
}

TEST_F(RemeshRunTest, ProximityCircleAndGroup12Settings)
{
    // Optional values come with a flag of their own. Only option 31 of the proximity group and
    // option 30 of group 12 are flagged here, so that their neighbours can be checked as absent
    // below.
    auto driver = loadedDriver([](qorRemeshParameters& p) {
        p.circleOptionsSet = true;
        p.circleOption11 = 11.0;
        p.circleOption16 = 16.0;
        p.proximityEnabled = true;
        p.proximityMode = 2;
        p.proximityPointsInGap = 1.5;
        p.proximityOption31Set = true;
        p.proximityOption31 = 0.25;
        p.group12Enabled = true;
        p.group12Option26 = 0.75;
        p.group12Option14 = false;
        p.group12Option30Set = true;
        p.group12Option30 = 3.0;
    });
    ASSERT_EQ(sendSquare(*driver, {4, 9}), 0);
    ASSERT_EQ(driver->runRemesher(true), 0);
    EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/g34/o11"), 11.0);
    EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/g34/o16"), 16.0);
    // The mode is written one higher than in the block: 2 becomes 3 here, and 1 becomes 2 in
    // FailedFacesAreConstrainedThenFrozen.
    EXPECT_EQ(toolkit.settingInt("g17/g36/g10/g35/o38"), 3);
    EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/g35/o29"), 1.5);
    EXPECT_EQ(toolkit.settingDouble("g17/g36/g10/g35/o31"), 0.25);
    EXPECT_FALSE(toolkit.hasSetting("g17/g36/g10/g35/o30"));
    // One surface control over every face tag, ascending.
    ASSERT_EQ(toolkit.listLength("g17/g36/o9"), 1);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]:type"), "33");
    const unsigned base = driver->faceTagBase();
    // The control names face tags, not mesh ids, so meshes 4 and 9 appear as base + 4 and base +
    // 9.
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[0]/o21[0]"), static_cast<int>(base + 4));
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[0]/o21[1]"), static_cast<int>(base + 9));
    EXPECT_EQ(toolkit.settingDouble("g17/g36/o9[0]/g12/o26"), 0.75);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]/g12/o14"), "false");
    EXPECT_EQ(toolkit.setting("g17/g36/o9[0]/g12/o27"), "true");
    EXPECT_EQ(toolkit.settingDouble("g17/g36/o9[0]/g12/o30"), 3.0);
    EXPECT_FALSE(toolkit.hasSetting("g17/g36/o9[0]/g12/o31"));
}

TEST_F(RemeshRunTest, InvalidBlockAnswers283BeforeAnyRun)
{
    // An element size has to be finite and above a small positive limit, since 5e-11 is refused
    // like zero. The mode is checked even while proximity is off: 3 and -1 fail without
    // proximityEnabled being set.
    const std::function<void(qorRemeshParameters&)> edits[] = {
        [](qorRemeshParameters& p) { p.elementSize = 0.0; },
        [](qorRemeshParameters& p) { p.elementSize = 5e-11; },
        [](qorRemeshParameters& p) { p.elementSize = -1.0; },
        [](qorRemeshParameters& p) { p.elementSize = std::nan(""); },
        [](qorRemeshParameters& p) { p.elementSize = std::numeric_limits<double>::infinity(); },
        [](qorRemeshParameters& p) { p.proximityMode = 3; },
        [](qorRemeshParameters& p) { p.proximityMode = -1; },
        [](qorRemeshParameters& p) {
            p.proximityEnabled = true;
            p.proximityMode = 7;
        },
    };
    int k = 0;
    for (const auto& edit : edits) {
        // loadedDriver expects setRemeshParameters to answer 0 for these blocks too. The values
        // are judged only when the run starts.
        auto driver = loadedDriver(edit);
        ASSERT_EQ(sendSquare(*driver), 0);
        EXPECT_EQ(driver->runRemesher(true), 283) << k;
        EXPECT_EQ(driver->queryNumRemesherRuns(), 0) << k;
        ++k;
    }
    EXPECT_EQ(toolkit.executions(), 0);
    // The refusal comes before a remesher object is created in the toolkit, so there is nothing to
    // release on this path.
    EXPECT_EQ(toolkit.calls("remesher.create"), 0);
}

TEST_F(RemeshRunTest, WithoutToolkitOrInputTheRunAnswers289)
{
    // This driver has neither toolkit nor mesh. Both entry points must answer 289 without reaching
    // for either.
    qorVorbRemesherDriver unloaded;
    EXPECT_EQ(unloaded.runRemesher(true), 289);
    EXPECT_EQ(unloaded.applyRemeshSettings(), 289);

    // A second run finds its input released.
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver), 0);
    EXPECT_EQ(driver->runRemesher(true), 0);
    // A caller who wants another run has to send the mesh again; the block and the loaded toolkit
    // alone are not enough.
    EXPECT_EQ(driver->runRemesher(true), 289);
    EXPECT_EQ(toolkit.executions(), 1);
}

TEST_F(RemeshRunTest, HostAbortAndToolkitInterrupt)
{
    // Asked before the run: 27 and nothing runs.
    {
        auto driver = loadedDriver();
        ASSERT_EQ(sendSquare(*driver), 0);
        host.debug.abortRequested = true;
        EXPECT_EQ(driver->runRemesher(true), 27);
        // The flag belongs to the host, not to the driver, so it must be taken back or the next
        // block would stop before its run.
        host.debug.abortRequested = false;
        EXPECT_EQ(toolkit.executions(), 0);
    }
    // Asked while the toolkit runs: it polls the callback and stops.
    {
        qorhost::PxbScriptedRun run = scriptedRun(0);
        // The flag goes up only once the run is under way. Raised earlier, it would be caught by
        // the check before the run, and the callback would not be tested.
        run.during = [this] { host.debug.abortRequested = true; };
        run.pollCallback = true;
        toolkit.runs.push_back(run);
        auto driver = loadedDriver();
        ASSERT_EQ(sendSquare(*driver), 0);
        // The scripted status is 0, yet the answer is 27 and the run status 286, the same pair as
        // for toolkit status 1. An interrupt therefore wins over the status the script would have
        // given.
        EXPECT_EQ(driver->runRemesher(true), 27);
        EXPECT_EQ(toolkit.lastCallback(), &remesherAbortCallback);
        EXPECT_EQ(driver->queryRunStatus(), 286);
        EXPECT_EQ(driver->inputMesh(), nullptr);
        EXPECT_EQ(driver->queryNumOutputNodes(), 0u);
        host.debug.abortRequested = false;
    }
    EXPECT_EQ(toolkit.liveOperations(), 0);
}

TEST_F(RemeshRunTest, ModelIdsAreReadUpTo100)
{
    // The ids equal their positions, 1 to 250, so the last line printed must name 100 and a line
    // for 101 would show that the limit was passed.
    std::vector<int> ids;
    for (int i = 1; i <= 250; ++i)
        ids.push_back(i);
    toolkit.runs.push_back(scriptedRun(9, ids));
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver), 0);
    EXPECT_EQ(driver->runRemesher(true), 287);
    const std::string text = channel1();
    EXPECT_NE(text.find("    Extracting model ids\n"), std::string::npos);
    // The total is reported in full, 250, although only 100 ids are listed.
    EXPECT_NE(text.find("Number of Model entities where errors were found: 250\n"
                        "Will truncate the number of printed Model Ids to 100\n"),
              std::string::npos);
    EXPECT_EQ(occurrences(text, "Model id where an error was found:: "), 100u);
    EXPECT_NE(text.find("Model id where an error was found:: 100\n"), std::string::npos);
    EXPECT_EQ(text.find("Model id where an error was found:: 101\n"), std::string::npos);
}

TEST_F(RemeshRunTest, DuplicatedFacetsOnHostFacesAreReportedPerFaceAndStopTheLoop)
{
    // Face status before the run, and what the treatment leaves.
    struct Case {
        unsigned before;
        bool unmeshable;
        int method;
    };
    // With no bit set, the face is only marked as having duplicated facets. With 0x200 it also
    // becomes unmeshable, and with 0x8 it changes to meshing method 5. A method of -1 means that
    // the face keeps the one it had.
    const Case cases[] = {{0x0, false, -1}, {0x200, true, -1}, {0x8, false, 5}};
    AMeshSurface* face = facetedSquare();
    ASSERT_NE(face, nullptr);
    int k = 0;
    for (const Case& c : cases) {
        // The same face serves all three cases, so the bits set by the treatment (0x80, 0x100) and
        // by the case before (0x200, 0x8) have to go first. Otherwise the unmeshable mark of the
        // second case would carry over into the third.
        face->clearStatusBits(0x80 | 0x100 | 0x200 | 0x8);
        if (c.before != 0)
            face->setMeshFaceStatus(c.before);
        const int methodBefore = face->queryMeshingMethod();
        // The reports are counted per case, and the handler would otherwise still hold those of
        // the case before.
        host.errorHandler.fatalErrors.clear();
        auto driver = loadedDriver();
        // Iterative mode is on so that the single execution checked below shows status 7 ending
        // the loop, not merely a driver that runs once.
        driver->setIterativeMode(1);
        ASSERT_EQ(driver->sendTessellationToRemesher({face}), 0);
        const std::vector<int>& topology = driver->topologyIds();
        unsigned faceTag = 0, otherTag = 0;
        // A tag is the position in this list plus one: the entity at index 0 has tag 1. The loop
        // looks up the tag of the face and takes the first other entity as a tag that names no
        // face.
        for (size_t i = 0; i < topology.size(); ++i) {
            if (topology[i] == face->queryId())
                faceTag = static_cast<unsigned>(i + 1);
            else if (otherTag == 0)
                otherTag = static_cast<unsigned>(i + 1);
        }
        ASSERT_NE(faceTag, 0u);
        ASSERT_NE(otherTag, 0u);
        // A vertex or edge tag (no face), the face and a tag beyond the list.
        const int before = toolkit.executions();
        // Of the three ids only the face's tag may lead to a report; the other two must be passed
        // over without failing or indexing beyond the list.
        toolkit.runs.push_back(scriptedRun(7, {static_cast<int>(otherTag), static_cast<int>(faceTag), 9999}));
        EXPECT_EQ(driver->runRemesher(true), 285) << k;
        EXPECT_EQ(toolkit.executions() - before, 1) << k;
        // One 294 per face; a face marked unmeshable reports its mark too,
        // with the same cause.
        std::vector<qorhost::HostErrorReport> duplicated;
        for (const qorhost::HostErrorReport& e : host.errorHandler.fatalErrors)
            if (e.code == 294)
                duplicated.push_back(e);
        ASSERT_EQ(duplicated.size(), c.unmeshable ? 2u : 1u) << k;
        for (const qorhost::HostErrorReport& e : duplicated) {
            EXPECT_EQ(e.entityKind, 1) << k;
            EXPECT_EQ(e.entityId, face->queryAppId()) << k;
        }
        // The total equals the number of 294 reports, so no error with another code was raised
        // along the way.
        EXPECT_EQ(host.errorHandler.fatalErrors.size(), c.unmeshable ? 2u : 1u) << k;
        // Three ids of the face are in play: topologyIds holds queryId, the error report carries
        // queryAppId, and this list holds queryUserId. They are not interchangeable.
        EXPECT_EQ(driver->duplicatedFacetFaces(), std::vector<int>{face->queryUserId()}) << k;
        EXPECT_NE(face->queryMeshFaceStatus() & 0x80u, 0u) << k;
        EXPECT_EQ((face->queryMeshFaceStatus() & 0x100u) != 0, c.unmeshable) << k;
        EXPECT_EQ(face->queryMeshingMethod(), c.method > 0 ? c.method : methodBefore) << k;
        ++k;
    }
}

TEST_F(RemeshRunTest, IterativeAttemptPassingEveryCheckEndsTheLoop)
{
    auto driver = loadedDriver();
    driver->setIterativeMode(1);
    ASSERT_EQ(sendSquare(*driver), 0);
    EXPECT_EQ(driver->runRemesher(true), 0);
    EXPECT_EQ(toolkit.executions(), 1);
    EXPECT_EQ(driver->queryNumOutputTris(), 2u);
    const std::string text = channel1();
    EXPECT_NE(text.find(" Remeshing attempt 0\n"), std::string::npos);
    // Attempt 0 runs with the block's own values: factor 1, size 1 and, as the ratio is untouched,
    // a minimum of 0.1.
    EXPECT_NE(text.find("Attempt index: 0 - Size factor: 1.000000 - Element size: 1.000000 - Min element size: "
                        "0.100000\n\n"),
              std::string::npos);
    const size_t checks = text.find("    Checking elements quality\n");
    const size_t stop = text.find("No face to be remeshed, stopping iterative remeshing\n\n");
    ASSERT_NE(checks, std::string::npos);
    ASSERT_NE(stop, std::string::npos);
    // The loop may stop only after the quality checks, because a status of 0 alone does not show
    // that every element is acceptable.
    EXPECT_LT(checks, stop);
    EXPECT_EQ(text.find(" Remeshing attempt 1\n"), std::string::npos);
}

TEST_F(RemeshRunTest, FailedFacesAreConstrainedThenFrozen)
{
    // Every attempt reports the mesh's face as failed.
    auto driver = loadedDriver([](qorRemeshParameters& p) {
        p.proximityEnabled = true;
        p.proximityMode = 1;
    });
    driver->setIterativeMode(1);
    ASSERT_EQ(sendSquare(*driver), 0);
    const int tag = static_cast<int>(driver->faceTagBase() + 7);
    // Six runs cover attempts 0 to 5. As the last one still fails, its code 287 is the answer of
    // the whole loop.
    for (int i = 0; i < 6; ++i)
        toolkit.runs.push_back(scriptedRun(9, {tag}));
    EXPECT_EQ(driver->runRemesher(true), 287);
    EXPECT_EQ(toolkit.executions(), 6);
    // Attempts 1 to 3 constrain, 4 and 5 freeze; entries accumulate.
    ASSERT_EQ(toolkit.listLength("g17/g36/o9"), 5);
    // Attempt 0 writes no control, so attempt i owns entry i - 1. The size halves each time (0.5,
    // 0.25, 0.125) and the minimum follows at a tenth of it. Points around a circle rise by 6 (24,
    // 30, 36) and points in a gap by 0.5 (1, 1.5, 2).
    for (int i = 1; i <= 3; ++i) {
        const std::string entry = "g17/g36/o9[" + std::to_string(i - 1) + "]";
        EXPECT_EQ(toolkit.settingInt(entry + "/o21[0]"), tag) << i;
        EXPECT_DOUBLE_EQ(toolkit.settingDouble(entry + "/o39"), std::pow(0.5, i)) << i;
        EXPECT_DOUBLE_EQ(toolkit.settingDouble(entry + "/o19"), 0.1 * std::pow(0.5, i)) << i;
        EXPECT_DOUBLE_EQ(toolkit.settingDouble(entry + "/g34/o28"), 18.0 + 6.0 * i) << i;
        EXPECT_DOUBLE_EQ(toolkit.settingDouble(entry + "/g35/o29"), 0.5 + 0.5 * i) << i;
        EXPECT_EQ(toolkit.settingInt(entry + "/g35/o38"), 2) << i;
        EXPECT_FALSE(toolkit.hasSetting(entry + "/o37")) << i;
    }
    for (int i = 4; i <= 5; ++i) {
        const std::string entry = "g17/g36/o9[" + std::to_string(i - 1) + "]";
        // A frozen face is marked by o37 being false and gets no size. The constraining entries
        // are the reverse, with a size and no o37.
        EXPECT_EQ(toolkit.setting(entry + "/o37"), "false") << i;
        EXPECT_FALSE(toolkit.hasSetting(entry + "/o39")) << i;
    }
    const std::string text = channel1();
    EXPECT_NE(text.find("Faces that previously failed to mesh (by topoId): " + std::to_string(tag) + "\n\n"),
              std::string::npos);
    EXPECT_NE(text.find("    Element size : 0.250000 (factor: 0.250000)\n"), std::string::npos);
    EXPECT_EQ(occurrences(text, "Freezing the failed faces\n"), 2u);
}

TEST_F(RemeshRunTest, GrowthGuardJumpsToTheFirstFrozenAttempt)
{
    auto driver = loadedDriver();
    driver->setIterativeMode(1);
    ASSERT_EQ(sendSquare(*driver), 0);
    const int tag = static_cast<int>(driver->faceTagBase() + 7);
    const unsigned utag = static_cast<unsigned>(tag);
    // This run brings no output of its own, so attempt 0 counts the two triangles of the square.
    // That is the number the guard compares with.
    toolkit.runs.push_back(scriptedRun(9, {tag}));
    // Attempt 1 answers four faces where attempt 0 had two.
    qorhost::PxbScriptedRun grown = scriptedRun(9, {tag});
    grown.hasOutput = true;
    // Vertex 4 is the centre of the square, and the four faces fan around it. They carry the tag
    // of mesh 7, so they count as growth of the same face.
    grown.output.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 1, 1, 0).vertex(3, 0, 1, 0).vertex(4, 0.5, 0.5, 0);
    grown.output.face(0, 0, 1, 4, utag).face(1, 1, 2, 4, utag).face(2, 2, 3, 4, utag).face(3, 3, 0, 4, utag);
    toolkit.runs.push_back(grown);
    toolkit.runs.push_back(scriptedRun(0));
    EXPECT_EQ(driver->runRemesher(true), 0);
    // Attempts 0, 1 and 4 ran. Attempts 2 and 3, which would have refined further, are left out.
    EXPECT_EQ(toolkit.executions(), 3);
    const std::string text = channel1();
    EXPECT_NE(text.find("Number of elements increases too fast: skipping iterative refinement.\n"),
              std::string::npos);
    EXPECT_NE(text.find(" Remeshing attempt 4\n"), std::string::npos);
    EXPECT_EQ(text.find(" Remeshing attempt 2\n"), std::string::npos);
    // Attempt 4 freezes what attempt 0 found.
    ASSERT_EQ(toolkit.listLength("g17/g36/o9"), 2);
    EXPECT_EQ(toolkit.setting("g17/g36/o9[1]/o37"), "false");
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[1]/o21[0]"), tag);
    // The answer is the output of the last attempt, two triangles, not the four that set off the
    // guard.
    EXPECT_EQ(driver->queryNumOutputTris(), 2u);
}

TEST_F(RemeshRunTest, RegionsAroundAFailedTriangleAreRemeshedAndGiveTheirSourceTagBack)
{
    auto driver = loadedDriver();
    driver->setIterativeMode(1);
    ASSERT_EQ(sendSquare(*driver), 0);
    const unsigned source = driver->faceTagBase() + 7;
    // The region will get the next free tag. It has to be worked out before the run, because
    // cutting the region raises highestTag.
    const unsigned region = driver->highestTag() + 1;
    // Attempt 0 answers a sliver (quality about 2e-4) on the square.
    qorhost::PxbScriptedRun sliver = scriptedRun(0);
    sliver.hasOutput = true;
    sliver.output.vertex(0, 0, 0, 0).vertex(1, 1, 0, 0).vertex(2, 0.5, 1e-4, 0);
    sliver.output.face(0, 0, 1, 2, source);
    toolkit.runs.push_back(sliver);
    EXPECT_EQ(driver->runRemesher(true), 0);
    ASSERT_EQ(toolkit.executions(), 2);
    // Attempt 1 remeshed the region cut around the sliver under its own tag.
    for (const auto& [id, face] : toolkit.executedInputs()[1].faces)
        EXPECT_EQ(face.tag, region) << id;
    // The constraint of attempt 1 must name the new tag; under the source tag it would match no
    // face of this input.
    EXPECT_EQ(toolkit.settingInt("g17/g36/o9[0]/o21[0]"), static_cast<int>(region));
    // The output answers under the source's mesh id.
    EXPECT_EQ(driver->outputMeshIds(), std::vector<unsigned>{7});
    EXPECT_EQ(driver->queryNumOutputTris(), 2u);
    const std::string text = channel1();
    EXPECT_NE(text.find("Problems were found on face " + std::to_string(source) + ", creating face " +
                        std::to_string(region) + " with 2 extracted elements\n"),
              std::string::npos);
    EXPECT_NE(text.find("No face to be remeshed, stopping iterative remeshing\n\n"), std::string::npos);
}

TEST_F(RemeshRunTest, IntersectionsOfStatus10AreFailedTrianglesOfTheOutput)
{
    // Meshes 3 and 5; the toolkit's intersections name output faces 1 and
    // 3 (the second triangle of each mesh).
    auto driver = loadedDriver();
    ASSERT_EQ(sendSquare(*driver, {3, 5}), 0);
    qorhost::PxbScriptedRun run = scriptedRun(10);
    // The last number of an entry is the output face that failed. Faces 0 and 1 belong to mesh 3,
    // faces 2 and 3 to mesh 5, so 1 and 3 test one face in each mesh.
    run.output.intersections.push_back({{0.5, 0.5, 0.0}, 0, 1});
    run.output.intersections.push_back({{0.6, 0.6, 0.0}, 0, 3});
    toolkit.runs.push_back(run);
    EXPECT_EQ(driver->runRemesher(true), 288);
    // Code 288 does not discard the output: the meshes and the failed triangles can both be
    // queried after it.
    EXPECT_EQ(driver->outputMeshIds(), (std::vector<unsigned>{3, 5}));
    std::vector<unsigned> failed(2);
    // The count is asserted first because queryFailedElements writes into an array of two without
    // knowing its length.
    ASSERT_EQ(driver->queryNumFailedElements(), 2u);
    driver->queryFailedElements(failed.data());
    EXPECT_EQ(failed, (std::vector<unsigned>{1, 3}));
    EXPECT_NE(channel1().find("    Extracting intersections\n"), std::string::npos);
}

}  // namespace
