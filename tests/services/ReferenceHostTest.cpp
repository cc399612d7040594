// The reference host answers as a table-based host without callbacks, can be
// programmed per operation and records its calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ReferenceHost.h"

using namespace TYX::CaeQor;

TEST(ReferenceHost, MeshOptionsDefaultsAreThoseOfAnEmptyTable)
{
    // No operation is programmed on this host, so the answers below are its built-in defaults,
    // read through the interface the library would use.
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
    // The value 42.0 is a marker: a false answer must leave the caller's variable untouched, so
    // the default already held there stays in force.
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
    // The level is the one stored state in this test: it reads 0 before the call and must read
    // back as 2 afterwards.
    debug.setDebugLevel(2);
    EXPECT_EQ(debug.queryDebugLevel(), 2);

    IErrorHandler& errors = host.errorHandler;
    EXPECT_EQ(errors.askYesNo(5, 1, 3), -1);
    errors.reportFatalError(12, 3, 17);
    errors.reportWarning(40, 1, 2);
    // The size is asserted, not just expected, because the next lines index the vector and would
    // read past its end if nothing had been recorded.
    ASSERT_EQ(host.errorHandler.fatalErrors.size(), 1u);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityKind, 3);
    EXPECT_EQ(host.errorHandler.fatalErrors[0].entityId, 17);
    EXPECT_EQ(host.errorHandler.warnings[0].code, 40);
}

TEST(ReferenceHost, DefaultRecordsAreWrittenAsAnEmptyTableWritesThem)
{
    qorhost::ReferenceHost host;
    // The start value differs from the default, so finding -1.0 afterwards proves that both
    // outputs were written although the call returns 0.
    double sizes[2] = {5.0, 5.0};
    EXPECT_EQ(host.meshVertex.querySize(1, &sizes[0], &sizes[1]), 0);
    EXPECT_EQ(sizes[0], -1.0);
    EXPECT_EQ(sizes[1], -1.0);
    // A caller may want only one of the two sizes; a null second pointer must be accepted and give
    // the same result.
    EXPECT_EQ(host.meshVertex.querySize(1, &sizes[0], nullptr), 0);

    double range[4] = {};
    EXPECT_EQ(host.meshFace.queryAngleRange(1, range), 1);
    EXPECT_EQ(range[1], 1e30);
    EXPECT_EQ(range[3], 360.0);

    // All nine components start at zero, so the ones on the diagonal can only come from the host:
    // the default system is the identity.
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
    // A programmed operation takes its answer from the function set here, so the result now
    // depends on the id: 4 gives true, -4 gives false.
    host.on_hasFacets = [](int id) { return id > 0; };
    IFaceSupport& faces = host;
    EXPECT_TRUE(faces.queryHasFacets(4));
    EXPECT_FALSE(faces.queryHasFacets(-4));
    // One call through the interface is logged under two names, the interface method and the
    // programmable operation behind it. Two calls therefore give 2 and 2, and a total of 4.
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
    // The record is read as a plain array of pointers, which works only while it holds nothing but
    // object pointers. The bound of 21 has to follow when a member is added or removed.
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
    // Every round logs one name and every even round a second one. The sequence starts display,
    // timing, display, display, timing, and ends on display because the last round, 199999, is
    // odd. The total is 200000 + 100000.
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
    // A different operation ends the run, so the next timing call has to find its earlier count of
    // 3 again and raise it to 4. The five calls before the clear must not show.
    debug.isDebugDisplayOn();
    debug.queryReportTiming();
    EXPECT_EQ(host.calls("queryReportTiming"), 4);
    EXPECT_EQ(host.calls("isDebugDisplayOn"), 1);

    // The copy starts with five entries, four of them timing calls. Both logs then grow in turn:
    // two more calls bring the copy to 6 and one more brings the original to 5. A count still
    // shared between them would show in the other log.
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

namespace {

// A log driven directly, with more operations than the log's look-up cache
// has lines.
class ProbeLog : public qorhost::CallLog {
public:
    using CallLog::logCall;
};

const char* const kProbeNames[] = {
    "op00", "op01", "op02", "op03", "op04", "op05", "op06", "op07", "op08", "op09", "op10", "op11", "op12", "op13",
    "op14", "op15", "op16", "op17", "op18", "op19", "op20", "op21", "op22", "op23", "op24", "op25", "op26", "op27",
    "op28", "op29", "op30", "op31", "op32", "op33", "op34", "op35", "op36", "op37", "op38", "op39"};
constexpr int kProbeCount = static_cast<int>(sizeof(kProbeNames) / sizeof(kProbeNames[0]));

// What a log must answer after the given calls: the plain record.
void expectLogHolds(const qorhost::CallLog& log, const std::vector<const char*>& calls)
{
    // Names are keyed by their text. A name that was never logged gets a zero entry on first
    // look-up, so the loop over all forty names also catches counts that should not exist.
    std::map<std::string, int> counts;
    for (const char* name : calls)
        ++counts[name];
    EXPECT_EQ(log.totalCalls(), static_cast<int>(calls.size()));
    for (const char* name : kProbeNames)
        EXPECT_EQ(log.calls(name), counts[name]) << name;
    const std::vector<std::string>& sequence = log.sequence();
    // A failed assertion here leaves only this helper, before the element loop could index past
    // the shorter list; the calling test goes on.
    ASSERT_EQ(sequence.size(), calls.size());
    for (size_t i = 0; i < calls.size(); ++i)
        if (sequence[i] != calls[i]) {
            // Only the first difference is reported, since one shifted entry would make nearly all
            // later ones differ too.
            ADD_FAILURE() << "call " << i << ": " << sequence[i] << " instead of " << calls[i];
            break;
        }
}

}  // namespace

// Random runs over forty operations (single calls, short and long runs,
// returns to earlier operations) across many storage blocks: counts, total
// and order are those of the plain record, also in a copy, after a move and
// after a clear.
TEST(ReferenceHost, CallLogRunsMatchThePlainRecord)
{
    ProbeLog log;
    std::vector<const char*> calls;
    // The fixed seed makes each run of the test log the same calls, so a failure can be repeated.
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    auto next = [&state](int range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of such a generator repeat after short periods, so the upper 31 are used.
        // The range must be positive; the result lies in 0 to range - 1.
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(range));
    };
    for (int k = 0; k < 12000; ++k) {
        const char* name = kProbeNames[next(kProbeCount)];
        const int kind = next(10);
        // Six draws in ten give a single call, three a run of 1 to 5 and one a run of 1 to 300.
        // Kind 7 with a next draw of 4, for example, logs the name five times.
        const int length = kind < 6 ? 1 : kind < 9 ? 1 + next(5) : 1 + next(300);
        for (int r = 0; r < length; ++r) {
            log.logCall(name);
            calls.push_back(name);
        }
    }
    expectLogHolds(log, calls);

    ProbeLog copy(log);
    // Repeating the last name first makes the copy continue a run that began in the original; the
    // second call then switches to another operation.
    copy.logCall(calls.back());
    copy.logCall(kProbeNames[3]);
    std::vector<const char*> copied = calls;
    copied.push_back(calls.back());
    copied.push_back(kProbeNames[3]);
    expectLogHolds(copy, copied);
    expectLogHolds(log, calls);

    ProbeLog moved(std::move(copy));
    expectLogHolds(moved, copied);
    // The moved-from log is empty and logs afresh.
    expectLogHolds(copy, {});
    copy.logCall(kProbeNames[7]);
    copy.logCall(kProbeNames[7]);
    copy.logCall(kProbeNames[23]);
    expectLogHolds(copy, {kProbeNames[7], kProbeNames[7], kProbeNames[23]});

    ProbeLog assigned;
    // The target already holds an entry, so the check also shows that move assignment replaces the
    // old content instead of adding to it.
    assigned.logCall(kProbeNames[1]);
    assigned = std::move(moved);
    expectLogHolds(assigned, copied);
    // Here a three-entry log is copied over a very long one; nothing of the longer content may
    // remain.
    assigned = copy;
    expectLogHolds(assigned, {kProbeNames[7], kProbeNames[7], kProbeNames[23]});

    log.clearCalls();
    expectLogHolds(log, {});
    log.logCall(kProbeNames[39]);
    log.logCall(kProbeNames[0]);
    expectLogHolds(log, {kProbeNames[39], kProbeNames[0]});
}

// Calls from several threads at once (faces load in parallel) are all
// counted, and each thread's calls keep their order in the sequence.
TEST(ReferenceHost, CallLogCountsCallsOfConcurrentThreads)
{
    ProbeLog log;
    const int perThread = 20000;
    std::vector<std::thread> threads;
    // Thread t uses only names 2t and 2t + 1, so each entry can be traced to its thread. The index
    // is captured by value because the loop changes it while threads are running.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            // The name changes every seven calls: thread 2 logs op04 seven times, then op05 seven
            // times, and so on.
            for (int k = 0; k < perThread; ++k)
                log.logCall(kProbeNames[t * 2 + (k / 7) % 2]);
        });
    // The log is read only after every thread has finished, so the counts are final.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(log.totalCalls(), 4 * perThread);
    for (int t = 0; t < 4; ++t) {
        int expected[2] = {0, 0};
        // The split is uneven: 20000 calls are 1428 full cycles of 14 plus 8 more, giving 10003
        // and 9997.
        for (int k = 0; k < perThread; ++k)
            ++expected[(k / 7) % 2];
        EXPECT_EQ(log.calls(kProbeNames[t * 2]), expected[0]);
        EXPECT_EQ(log.calls(kProbeNames[t * 2 + 1]), expected[1]);
        // This counts the thread's own entries while those of the other threads are skipped, so it
        // gives the position within that thread's calls however the threads interleave.
        int k = 0;
        for (const std::string& name : log.sequence())
            if (name == kProbeNames[t * 2] || name == kProbeNames[t * 2 + 1]) {
                EXPECT_EQ(name, kProbeNames[t * 2 + (k / 7) % 2]) << "thread " << t << " call " << k;
                // The expectation above does not stop the loop; leaving at the first wrong name
                // avoids a long list of follow-on failures.
                if (name != kProbeNames[t * 2 + (k / 7) % 2])
                    break;
                ++k;
            }
        // Reaching the full number shows that no entry of this thread is missing or surplus in the
        // sequence.
        EXPECT_EQ(k, perThread);
    }
}
