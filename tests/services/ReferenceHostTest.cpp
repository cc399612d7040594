// The reference host answers as a table-based host without callbacks, can be
// programmed per operation and records its calls.
#include <gtest/gtest.h>

#include "ReferenceHost.h"

using namespace TYX::CaeQor;

TEST(ReferenceHost, MeshOptionsDefaultsAreThoseOfAnEmptyTable)
{
    qorhost::HostMeshOptionsSupport host;
    IMeshOptionsSupport& options = host;
    EXPECT_EQ(options.queryElementShape(), 3);
    EXPECT_EQ(options.queryElementOrder(), 1);
    EXPECT_EQ(options.queryMesherOption(), -1);
    EXPECT_EQ(options.queryCleanerOption(), -1);
    EXPECT_EQ(options.querySmoothingOption(), -1);
    EXPECT_EQ(options.querySizeControlOption(), -1);
    EXPECT_EQ(options.queryBetaShockCorrectionThreshold(), 1.3);
    EXPECT_EQ(options.queryNumPointsOnCircle(), 22);
    EXPECT_TRUE(options.queryEdgeDiscontinuity());
    EXPECT_TRUE(options.queryReTetMeshing());
    double threshold = 42.0;
    EXPECT_FALSE(options.queryWarpThreshold(&threshold));
    EXPECT_EQ(threshold, 42.0);
}

TEST(ReferenceHost, DebugAndErrorDefaultsAreThoseOfAnEmptyTable)
{
    qorhost::ReferenceHost host;
    IDebugSupport& debug = host.debug;
    EXPECT_EQ(debug.queryDebugLevel(), 0);
    EXPECT_FALSE(debug.isAbortRequested());
    EXPECT_EQ(debug.askQuestion("q", 1), 0);
    EXPECT_EQ(debug.queryModelName(0), nullptr);
    EXPECT_FALSE(debug.keepNodeScratchData());
    EXPECT_TRUE(debug.allowPatchQualityPasses(nullptr));
    debug.setDebugLevel(2);
    EXPECT_EQ(debug.queryDebugLevel(), 2);

    IErrorHandler& errors = host.errorHandler;
    EXPECT_EQ(errors.askYesNo(5, 1, 3), -1);
    errors.reportFatalError(12, 3, 17);
    errors.reportWarning(40, 1, 2);
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 3);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, 17);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 40);
}

TEST(ReferenceHost, DefaultRecordsAreWrittenAsAnEmptyTableWritesThem)
{
    qorhost::ReferenceHost host;
    double sizes[2] = {5.0, 5.0};
    EXPECT_EQ(host.meshVertex.querySize(1, &sizes[0], &sizes[1]), 0);
    EXPECT_EQ(sizes[0], -1.0);
    EXPECT_EQ(sizes[1], -1.0);
    EXPECT_EQ(host.meshVertex.querySize(1, &sizes[0], nullptr), 0);

    double range[4] = {};
    EXPECT_EQ(host.meshFace.queryAngleRange(1, range), 1);
    EXPECT_EQ(range[1], 1e30);
    EXPECT_EQ(range[3], 360.0);

    double x[3] = {}, y[3] = {}, z[3] = {};
    host.hybridMesher.queryCoordinateSystem(x, y, z);
    EXPECT_EQ(x[0], 1.0);
    EXPECT_EQ(y[1], 1.0);
    EXPECT_EQ(z[2], 1.0);
    EXPECT_EQ(z[0], 0.0);

    // Identity answers of the geometry supports.
    EXPECT_EQ(host.vertex.queryUserId(11), 11);
    EXPECT_EQ(host.edge.queryUserId(12), 12);
    EXPECT_EQ(host.face.queryUserId(13), 13);
    EXPECT_EQ(host.volume.queryUserId(14), 14);
    EXPECT_TRUE(host.meshEdge.getMatchDefinitions(1).empty());
}

TEST(ReferenceHost, OverridesAnswerAndEveryCallIsRecorded)
{
    qorhost::HostFaceSupport host;
    host.on_hasFacets = [](int id) { return id > 0; };
    IFaceSupport& faces = host;
    EXPECT_TRUE(faces.queryHasFacets(4));
    EXPECT_FALSE(faces.queryHasFacets(-4));
    EXPECT_EQ(host.calls("queryHasFacets"), 2);
    EXPECT_EQ(host.calls("hasFacets"), 2);
    EXPECT_EQ(host.calls("isPeriodic"), 0);
    EXPECT_EQ(host.totalCalls(), 4);
    host.clearCalls();
    EXPECT_EQ(host.totalCalls(), 0);
}

TEST(ReferenceHost, ServicesRecordPointsAtEveryObject)
{
    qorhost::ReferenceHost host;
    MeshGeomSupportServices services = host.services();
    const void* const* members = reinterpret_cast<const void* const*>(&services);
    for (int i = 0; i < 21; ++i)
        EXPECT_NE(members[i], nullptr) << i;
    EXPECT_EQ(services.pzMeshOptionsSupport, &host.meshOptions);
    EXPECT_EQ(services.pzPxbLibraryLoader, &host.pxbLibraryLoader);
}

TEST(ReferenceHost, LongCallLogKeepsOrderCountsAndClears)
{
    qorhost::HostDebugSupport host;
    IDebugSupport& debug = host;
    const int rounds = 200000;
    for (int k = 0; k < rounds; ++k) {
        debug.isDebugDisplayOn();
        if (k % 2 == 0)
            debug.queryReportTiming();
    }
    EXPECT_EQ(host.calls("isDebugDisplayOn"), rounds);
    EXPECT_EQ(host.calls("queryReportTiming"), rounds / 2);
    EXPECT_EQ(host.calls("queryDebugLevel"), 0);
    EXPECT_EQ(host.totalCalls(), rounds + rounds / 2);
    const std::vector<std::string>& sequence = host.sequence();
    ASSERT_EQ(sequence.size(), static_cast<size_t>(rounds + rounds / 2));
    EXPECT_EQ(sequence[0], "isDebugDisplayOn");
    EXPECT_EQ(sequence[1], "queryReportTiming");
    EXPECT_EQ(sequence[2], "isDebugDisplayOn");
    EXPECT_EQ(sequence[3], "isDebugDisplayOn");
    EXPECT_EQ(sequence.back(), "isDebugDisplayOn");
    // A later call shows in the next look at the sequence.
    debug.queryDebugLevel();
    EXPECT_EQ(host.sequence().back(), "queryDebugLevel");
    host.clearCalls();
    EXPECT_EQ(host.totalCalls(), 0);
    EXPECT_TRUE(host.sequence().empty());
    EXPECT_EQ(host.calls("isDebugDisplayOn"), 0);
}

// Runs of one operation are counted through the last operation's count; it
// must start afresh after a clear and in a copy of the log.
TEST(ReferenceHost, RunsOfOneOperationCountAcrossClearsAndCopies)
{
    qorhost::HostDebugSupport host;
    IDebugSupport& debug = host;
    for (int k = 0; k < 5; ++k)
        debug.queryReportTiming();
    host.clearCalls();
    for (int k = 0; k < 3; ++k)
        debug.queryReportTiming();
    debug.isDebugDisplayOn();
    debug.queryReportTiming();
    EXPECT_EQ(host.calls("queryReportTiming"), 4);
    EXPECT_EQ(host.calls("isDebugDisplayOn"), 1);

    qorhost::HostDebugSupport copy(host);
    IDebugSupport& copied = copy;
    copied.queryReportTiming();
    copied.queryReportTiming();
    EXPECT_EQ(copy.calls("queryReportTiming"), 6);
    EXPECT_EQ(host.calls("queryReportTiming"), 4);
    debug.queryReportTiming();
    EXPECT_EQ(host.calls("queryReportTiming"), 5);
    EXPECT_EQ(copy.calls("queryReportTiming"), 6);
    EXPECT_EQ(host.totalCalls(), 6);
    EXPECT_EQ(copy.totalCalls(), 7);
}
