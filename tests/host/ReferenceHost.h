// The reference host: one class per host support interface, built on the
// public header only, as a real host is.
//
// Every operation
// - records its call (name and count, and the order of calls),
// - calls the matching `on_<operation>` function when one is set, and
// - otherwise answers what the library gets from a table-based host that
//   left the operation out (counts and ids 0 or -1, flags false, sizes 0.0
//   or -1.0, the documented default records), or, for the debug, error and
//   options parts, the settable values below that start at those answers.
#ifndef QOR_REFERENCE_HOST_H
#define QOR_REFERENCE_HOST_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qor/qor.h"

namespace qorhost {

using namespace TYX::CaeQor;

// Name, count and order of the calls an object received.
class CallLog {
public:
    // Has to be asked for explicitly, because declaring the copy and move constructors stops the
    // compiler from supplying a default one.
    CallLog() = default;
    // A memberwise copy is enough. The names are pointers to string literals, which live as long
    // as the program, and slots are indexes rather than pointers, so the cached look-ups are as
    // valid in the copy as in the source.
    CallLog(const CallLog&) = default;
    CallLog& operator=(const CallLog&) = default;
    // A moved-from log is empty.
    CallLog(CallLog&& other) noexcept;
    // Written by hand because a defaulted move would empty the vectors but leave the plain members
    // as they were: the source would keep its call count, and its cached slots would be indexes
    // into vectors that no longer hold anything.
    CallLog& operator=(CallLog&& other) noexcept;
    // Not virtual. A support object has to be destroyed as its own class or through its support
    // interface, whose destructor is virtual, and not through a CallLog pointer.
    ~CallLog() = default;

    // The operation is given as text, so a test may pass any string with the right characters; it
    // need not be the literal that was logged. The count covers this object only, even when
    // another support has an operation of the same name.
    int calls(const std::string& operation) const;
    int totalCalls() const;
    // The names in order, as text (made from the kept names when asked).
    const std::vector<std::string>& sequence() const;
    // Reaches only what CallLog itself holds. The lists kept by derived classes, such as
    // fatalErrors or drawings, and the on_ functions stay as they are, so a test that reuses a
    // host must clear those itself.
    void clearCalls();

    // A function every support object of every reference host calls at the
    // start of each operation it receives, after recording it, with the
    // operation's name (a test that acts at a chosen callback: counting the
    // callbacks of a run, aborting at the k-th one).  An empty function
    // removes it.  It may throw; the operation then answers nothing.
    static void setCallObserver(std::function<void(const char*)> observer);

protected:
    // The first statement of each generated operation, ahead of the override. When the observer
    // throws, the exception leaves through here: the call is already counted, but neither the
    // override nor the default runs, so for instance a fatal error is counted without appearing in
    // fatalErrors.
    void logCall(const char* operation);
    // Appends to a list of what the host received, one thread at a time
    // (faces are loaded on several threads at once).
    template <class List, class Item>
    static void record(List& list, Item&& item)
    {
        // The callers here build the item before calling, so only the append, with a possible
        // regrowth of the list, happens under the lock. Do not call record() with the lock already
        // held: the lock is not recursive and the thread would spin forever.
        std::lock_guard<RecordLock> zLock(recordLock());
        list.emplace_back(std::forward<Item>(item));
    }
    // The lock of every log and list of the host: taken for a few
    // instructions at a time, so waiters spin (and yield) instead of sleeping.
    class RecordLock {
    public:
        // lock() and unlock() are all that std::lock_guard asks of a lock type, and the guard
        // releases the flag even if the append throws.
        void lock() noexcept
        {
            // test_and_set returns the previous state, so the loop ends for the one thread that
            // found the flag clear. The acquire order pairs with the release in unlock(), which
            // makes the previous holder's changes to a list visible to this thread.
            while (m_zFlag.test_and_set(std::memory_order_acquire))
                std::this_thread::yield();
        }
        void unlock() noexcept { m_zFlag.clear(std::memory_order_release); }

    private:
        // The initializer makes the flag start clear; before C++20 a default-constructed flag has
        // an unspecified state. An atomic_flag cannot be copied, and neither can the lock.
        std::atomic_flag m_zFlag = ATOMIC_FLAG_INIT;
    };
    // Static, so the lock does not belong to a single log. Were it a member, the defaulted copy
    // operations of CallLog would be deleted, since the flag inside it cannot be copied.
    static RecordLock& recordLock();

private:
    // Operation names are string literals.  Each distinct literal has a
    // slot (its name and its count); the order of calls is kept as runs of
    // one slot, so a switch asked many times in a row is one entry.  Runs
    // sit in blocks of fixed size: a long log grows without copying what it
    // holds (the first blocks are smaller, doubling up to the full size).
    struct Run {
        // Index into m_apNames and m_anCounts.
        std::uint32_t slot;
        // How many times the operation was called in succession. The calls A, A, A, B, A, with A
        // in slot 0 and B in slot 1, are the runs (0, 3), (1, 1), (0, 1).
        std::uint32_t count;
    };
    // A run is two 32-bit numbers, 8 bytes, so a full block takes 8192 * 8 = 65536 bytes.
    static constexpr std::size_t kRunsPerBlock = 8192;
    // Two names that fall on the same entry displace each other. That costs a further look-up and
    // does not affect the counts.
    static constexpr std::size_t kCachedSlots = 16;
    // The largest 32-bit value, far beyond the slots that a host's operation names can fill. Zero
    // could not serve as the mark, because slot 0 is a real slot.
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;
    // The pointer itself is kept in m_apNames, not a copy of the characters, so an operation must
    // be named by a literal. A pointer into a temporary string would dangle as soon as the call
    // was over.
    std::uint32_t slotOf(const char* operation);
    // Needed for the first call and whenever the operation differs from that of the last run; a
    // repeated operation only raises the count of the run already there.
    void startRun(const char* operation);
    // The observer is shared by all objects and gets nothing but the name. A name such as
    // queryElementSize exists in several supports, so the observer cannot tell from its argument
    // which of them was asked; the calls() of each object can.
    static void notifyObserver(const char* operation);

    // The position of a name is its slot. Runs and cache entries refer to names by that position,
    // so entries must not be reordered or removed one at a time.
    std::vector<const char*> m_apNames;
    // Runs parallel to m_apNames: entry i counts the calls of name i over all its runs. After A,
    // A, A, B, A it holds 4 and 1.
    std::vector<long long> m_anCounts;
    // Recent look-ups of a slot by the literal's address (direct-mapped).
    const char* m_apCachedName[kCachedSlots] = {};
    // Means something only where the entry of m_apCachedName at the same index is not null. The
    // zeros it starts with would otherwise read as slot 0.
    std::uint32_t m_aiCachedSlot[kCachedSlots] = {};
    // When the outer vector grows it moves the inner vectors, which hand over their storage, so
    // the runs themselves stay where they are. The order of calls is the order of the blocks, and
    // of the runs within each block.
    std::vector<std::vector<Run>> m_zRuns;
    // The operation of the last run and its slot (null before any call).
    const char* m_pLastOperation = nullptr;
    // Valid only while m_pLastOperation is not null; the initial 0 does not stand for a name.
    std::uint32_t m_iLastSlot = 0;
    // Counts calls, not runs: A, A, A, B, A gives 5 although there are three runs. It equals the
    // sum of m_anCounts, and it is wider than the 32-bit count of a single run.
    long long m_nCalls = 0;
    // Mutable because sequence() is const and yet has to build the text. Callers get a reference
    // rather than a list of their own, so a test that compares the order before and after further
    // calls should copy the first result.
    mutable std::vector<std::string> m_zSequenceText;
};

// Writes 0 into each of three (int, double) output pairs that is given;
// answers 0.
int clearSixOutputs(int* i1, double* v1, int* i2, double* v2, int* i3, double* v3);

// Names the parameters of an operation whose default ignores them, so that no unused-parameter
// warning appears. An empty pack is allowed, which lets the same macro line serve operations
// without parameters.
template <class... A>
inline void unused(const A&...)
{
}

// One host operation: recorded, then the override, then the default.  Each
// class declares its destructor out of line, so its virtual table and these
// operations are compiled once in the host library, not in every test.
#define QOR_HOST_OP(R, NAME, PARAMS, ARGS, DEFAULT) \
public:                                             \
    std::function<R PARAMS> on_##NAME;              \
    R NAME PARAMS override                          \
    {                                               \
        logCall(#NAME);                             \
        if (on_##NAME)                              \
            return on_##NAME ARGS;                  \
        unused ARGS;                                \
        DEFAULT                                     \
    }

// The default of queryCoordinates writes nothing and, being void, cannot report that: xyz keeps
// what the caller had in it. A test whose vertices need positions has to set on_queryCoordinates.
class HostVertexSupport : public IVertexSupport, public CallLog {
    // With no override, queryUserId(7) logs "queryUserId", finds on_queryUserId empty and answers
    // 7, so ids given to the user are the library's own. The macro starts with its own access
    // label and leaves the class public after it, which is why anything private further down needs
    // a new label.
    QOR_HOST_OP(int, queryUserId, (int id), (id), return id;)
    QOR_HOST_OP(void, queryCoordinates, (int id, double* xyz), (id, xyz), )

public:
    // The operations are all defined inside the class, which leaves this as the one virtual
    // function that is not inline. Declaring a destructor also keeps the compiler from declaring
    // move operations, so moving from a support object copies it and the source keeps its log and
    // overrides.
    ~HostVertexSupport() override;
};

// The -1 defaults return without touching the output pointers. An override that reports success
// has to fill the arrays itself, and its point count, ids, coordinates, parameters and radii are
// separate functions that must agree with one another.
class HostEdgeSupport : public IEdgeSupport, public CallLog {
    QOR_HOST_OP(int, queryUserId, (int id), (id), return id;)
    QOR_HOST_OP(int, queryEndVertices, (int id, int* v), (id, v), return -1;)
    QOR_HOST_OP(double, queryLength, (int id), (id), return -1.0;)
    QOR_HOST_OP(int, queryPointAtParameter, (int id, double t, double* p), (id, t, p), return -1;)
    QOR_HOST_OP(int, queryParameterAtPoint, (int id, const double* p, double* t), (id, p, t),
                return -1;)
    QOR_HOST_OP(int, queryCurvatureVector, (int id, double t, double* v), (id, t, v), return -1;)
    QOR_HOST_OP(int, queryRadiusOfCurvature, (int id, double t, double* r), (id, t, r),
                return -1;)
    QOR_HOST_OP(int, queryNumFacetPoints, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryFacetPoints, (int id, int* ids, double* xyz), (id, ids, xyz),
                return -1;)
    QOR_HOST_OP(int, queryFacetParameters, (int id, double* t), (id, t), return -1;)
    QOR_HOST_OP(int, queryFacetRadii, (int id, double* r), (id, r), return -1;)
    QOR_HOST_OP(double, queryFacetTolerance, (int id), (id), return 0.0;)
    QOR_HOST_OP(int, queryEdgeType, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryMark, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryIndicator, (int id, int value), (id, value), return -1;)

public:
    ~HostEdgeSupport() override;
};

// The defaults of queryHasFacetParameters and queryHasFacets call the base version by its
// qualified name. Without the IFaceSupport:: prefix the call would be virtual again and the
// operation would enter itself without end.
class HostFaceSupport : public IFaceSupport, public CallLog {
    // Numbers of loops, edges, nodes and facets default to 0 here, while the calls that would fill
    // the matching arrays answer -1. A test that supplies one loop therefore sets queryNumLoops,
    // queryLoopIds, queryLoopEdgeCount and queryLoopEdges together.
    QOR_HOST_OP(int, queryUserId, (int id), (id), return id;)
    QOR_HOST_OP(bool, isPeriodic, (int id), (id), return false;)
    QOR_HOST_OP(bool, isFillet, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumLoops, (int id), (id), return 0;)
    QOR_HOST_OP(int, queryLoopIds, (int id, int* loops), (id, loops), return -1;)
    QOR_HOST_OP(int, queryLoopEdgeCount, (int id, int loop), (id, loop), return 0;)
    QOR_HOST_OP(int, queryLoopEdges, (int id, int loop, int* edges, int* senses),
                (id, loop, edges, senses), return -1;)
    QOR_HOST_OP(int, queryNumLoopEdges, (int id), (id), return 0;)
    QOR_HOST_OP(int, queryAllLoopEdges, (int id, int* edges), (id, edges), return -1;)
    QOR_HOST_OP(int, querySurfaceType, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryHostFaceData1, (int id, void* a, void* b), (id, a, b), return -1;)
    QOR_HOST_OP(int, queryHostFaceData2, (int id, void* a, void* b), (id, a, b), return -1;)
    QOR_HOST_OP(int, queryHostFaceData3, (int id, void* a, void* b), (id, a, b), return -1;)
    QOR_HOST_OP(void*, queryHostFaceData4, (int id), (id), return nullptr;)
    QOR_HOST_OP(int, queryHostFaceData5, (int id, void* a), (id, a), return -1;)
    QOR_HOST_OP(int, queryHostFaceData6, (int id, int a, void* b, void* c), (id, a, b, c),
                return -1;)
    QOR_HOST_OP(int, queryHostFaceData7, (int id, int a, void* b, void* c), (id, a, b, c),
                return -1;)
    QOR_HOST_OP(int, queryHostFaceData8, (int id, int a, void* b, void* c, void* d),
                (id, a, b, c, d), return -1;)
    QOR_HOST_OP(bool, hasFacets, (int id), (id), return false;)
    QOR_HOST_OP(bool, hasFacetParameters, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumFacetNodes, (int id), (id), return 0;)
    QOR_HOST_OP(int, queryFacetNodes, (int id, int* ids, double* xyz, double* uv, double* v),
                (id, ids, xyz, uv, v), return -1;)
    QOR_HOST_OP(int, queryNumFacets, (int id), (id), return 0;)
    QOR_HOST_OP(int, queryFacets, (int id, int* facets), (id, facets), return -1;)
    QOR_HOST_OP(int, queryFacetMesh,
                (int id, int* facets, int* labels, int* normalCount, double* normals, int option),
                (id, facets, labels, normalCount, normals, option), return -1;)
    QOR_HOST_OP(int, queryFacetNodeCurvatures,
                (int id, int* ids, double* a, double* b, double* k1, double* k2, double* d1,
                 double* d2),
                (id, ids, a, b, k1, k2, d1, d2), return 0;)
    QOR_HOST_OP(int, queryHostFaceData9, (int id, int a, void* b), (id, a, b), return 0;)
    // Without an override these follow hasFacetParameters and hasFacets.
    QOR_HOST_OP(bool, queryHasFacetParameters, (int id), (id),
                return IFaceSupport::queryHasFacetParameters(id);)
    QOR_HOST_OP(int, queryHasFacets, (int id), (id), return IFaceSupport::queryHasFacets(id);)

public:
    ~HostFaceSupport() override;
};

// Unlike the loop and facet counts of the face support, queryNumFaces answers -1 rather than 0
// when it is not set, so code that loops over the faces must cope with a negative count.
class HostVolumeSupport : public IVolumeSupport, public CallLog {
    QOR_HOST_OP(int, queryUserId, (int id), (id), return id;)
    QOR_HOST_OP(int, queryNumFaces, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryFaceIds, (int id, int* faces), (id, faces), return -1;)

public:
    ~HostVolumeSupport() override;
};

// querySize answers 0 in any case and puts -1.0 into the outputs it is given, so the caller has to
// look at the sizes, not at the return value.
class HostMeshVertexSupport : public IMeshVertexSupport, public CallLog {
    // Everything after the argument list is the body that runs without an override, and it may
    // hold several statements. It must not contain a comma outside parentheses, because the
    // preprocessor would take that as the start of another macro argument.
    QOR_HOST_OP(int, querySize, (int id, double* size, double* second), (id, size, second),
                if (size) *size = -1.0;
                if (second) *second = -1.0;
                return 0;)
    QOR_HOST_OP(bool, hasFrozenNode, (int id), (id), return false;)
    QOR_HOST_OP(int, queryFrozenNodeLabel, (int id, int* label), (id, label), return -1;)

public:
    ~HostMeshVertexSupport() override;
};

// In getEdgeSettingsEx the plain value comes before the edge id, the reverse of the other
// operations with an id. Both are int, so an override with the two swapped still compiles. The
// pair and match queries answer false without writing the edge or the flag.
class HostMeshEdgeSupport : public IMeshEdgeSupport, public CallLog {
    QOR_HOST_OP(int, queryElementOrder, (int id), (id), return 0;)
    QOR_HOST_OP(bool, hasFrozenMesh, (int id), (id), return false;)
    QOR_HOST_OP(bool, isFrozenThroughMating, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumEdgePointSet, (int id), (id), return 0;)
    QOR_HOST_OP(int, getEdgePointSet, (int id, double* a, double* b), (id, a, b), return -1;)
    QOR_HOST_OP(int, queryNumHardPoints, (int id), (id), return 0;)
    QOR_HOST_OP(int, getHardPoints, (int id, int* ids, double* xyz), (id, ids, xyz), return -1;)
    QOR_HOST_OP(int, queryNumFrozenNodes, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFrozenNodes, (int id, int* ids, double* xyz, double* t, int* order),
                (id, ids, xyz, t, order), return 0;)
    QOR_HOST_OP(int, queryEdgeSettingA, (int id), (id), return 0;)
    QOR_HOST_OP(int, queryEdgeSettingB, (int id, void* a), (id, a), return 0;)
    QOR_HOST_OP(bool, queryEdgeSettingC, (int id), (id), return false;)
    QOR_HOST_OP(std::vector<qorFreeMatchDefinition>, getMatchDefinitions, (int id), (id),
                return {};)
    QOR_HOST_OP(bool, queryMeshControl, (int id, void* record), (id, record), return false;)
    QOR_HOST_OP(bool, queryPairedEdge, (int id, int* edge, bool* flag), (id, edge, flag),
                return false;)
    QOR_HOST_OP(bool, queryMatchEdge, (int id, int* edge, bool* flag, void* dependency),
                (id, edge, flag, dependency), return false;)
    QOR_HOST_OP(int, isTinyEdgeCollapsible, (int id), (id), return 0;)
    QOR_HOST_OP(bool, hasElementSize, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumFaceRecords, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFaceRecordFaces, (int id, int* faces), (id, faces), return 0;)
    QOR_HOST_OP(int, getFaceRecordFlags, (int id, unsigned char* flags), (id, flags), return 0;)
    QOR_HOST_OP(int, getFaceRecordInts, (int id, int* values), (id, values), return 0;)
    QOR_HOST_OP(int, getFaceRecordValues, (int id, double* values), (id, values), return 0;)
    QOR_HOST_OP(double, queryElementSize, (int id), (id), return 0.0;)
    QOR_HOST_OP(int, queryIntervals, (int id), (id), return 0;)
    QOR_HOST_OP(double, queryEdgeValue, (int id), (id), return 0.0;)
    QOR_HOST_OP(double, querySize, (int id), (id), return 0.0;)
    QOR_HOST_OP(bool, queryHostEdgeFlag, (int id), (id), return false;)
    QOR_HOST_OP(bool, queryHostEdgeFlagWithValue, (int id, int* value), (id, value),
                return false;)
    QOR_HOST_OP(bool, queryFlagA, (int id), (id), return false;)
    QOR_HOST_OP(bool, queryFlagB, (int id), (id), return false;)
    QOR_HOST_OP(int, getEdgeSettings, (int id, int* a, void* b, void* c, int* d),
                (id, a, b, c, d), return defaultEdgeSettings(a, b, c, d);)
    QOR_HOST_OP(int, queryNumBoundingVolumes, (int id), (id), return 0;)
    QOR_HOST_OP(int, getBoundingVolumes, (int id, qorBoundingVolumeData* records), (id, records),
                return 0;)
    QOR_HOST_OP(bool, getEdgeSettingsEx, (int value, int id, void* a, void* b, void* c, void* d),
                (value, id, a, b, c, d), return false;)

private:
    // Runs only when on_getEdgeSettings is empty; an override receives the pointers as the library
    // passed them, with no defaults filled in beforehand. Static, since it needs nothing but the
    // four outputs.
    static int defaultEdgeSettings(int* a, void* b, void* c, int* d);

public:
    ~HostMeshEdgeSupport() override;
};

// queryBoundaryLayer takes the volume before the face id, and both are int, so a swapped override
// compiles. The ridge curve defaults write -1 into the first entry alone, so an array handed to
// them needs room for at least one. queryDependencySource clears its output although it answers
// false.
class HostMeshFaceSupport : public IMeshFaceSupport, public CallLog {
    // Several answers are not neutral zeros: queryMeshType gives 1, queryFaceSetting 3, and
    // queryAngleRange 1. The face's own size, type and order give -1, whereas the loop, side and
    // target sizes give 0.0.
    QOR_HOST_OP(bool, isFaceFrozen, (int id), (id), return false;)
    QOR_HOST_OP(int, queryFilletElementCount, (int id, int* whole), (id, whole),
                if (whole) *whole = 0;
                return 0;)
    QOR_HOST_OP(bool, isMatingSwapAllowed, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumFrozenNodes, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFrozenNodes, (int id, int* ids, double* xyz), (id, ids, xyz), return 0;)
    QOR_HOST_OP(int, queryNumFrozenElements, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFrozenElements, (int id, int* ids, int* counts, int* nodes, int* order),
                (id, ids, counts, nodes, order), return 0;)
    QOR_HOST_OP(int, queryMeshType, (int id), (id), return 1;)
    QOR_HOST_OP(int, queryFaceSetting, (int id), (id), return 3;)
    QOR_HOST_OP(int, queryIntervalHints, (int id, int* a, int* b), (id, a, b),
                if (a) *a = 0;
                if (b) *b = 0;
                return 0;)
    QOR_HOST_OP(int, queryElementSize, (int id, double* size), (id, size), return -1;)
    QOR_HOST_OP(int, queryElementType, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryElementOrder, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryFrozenReuse, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryMidNodeControls,
                (int id, int* s1, double* v1, int* s2, double* v2, int* s3, double* v3),
                (id, s1, v1, s2, v2, s3, v3), return clearSixOutputs(s1, v1, s2, v2, s3, v3);)
    QOR_HOST_OP(int, queryNumInteriorSizePoints, (int id), (id), return -1;)
    QOR_HOST_OP(int, getInteriorSizePoints, (int id, double* xyz, double* values),
                (id, xyz, values), return -1;)
    QOR_HOST_OP(int, queryNumInteriorHardPoints, (int id), (id), return -1;)
    QOR_HOST_OP(int, getInteriorHardPoints, (int id, int* ids, double* xyz), (id, ids, xyz),
                return -1;)
    QOR_HOST_OP(int, queryNumFaceLines, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFaceLineSizes, (int id, int* lines, int* counts), (id, lines, counts),
                return 0;)
    QOR_HOST_OP(int, getFaceLine, (int id, int line, int* nodes, double* points),
                (id, line, nodes, points), return 0;)
    QOR_HOST_OP(int, queryNumMapCornerPoints, (int id), (id), return 0;)
    QOR_HOST_OP(int, getMapCornerPoints, (int id, double* xyz), (id, xyz), return 0;)
    QOR_HOST_OP(int, queryPeriodicAnswer, (int id, double* value), (id, value),
                if (value) *value = 0.0;
                return 0;)
    QOR_HOST_OP(double, queryMinElementSize, (int id), (id), return 0.0;)
    QOR_HOST_OP(double, queryFilletValue, (int id), (id), return 0.0;)
    QOR_HOST_OP(int, querySmoothingControlA, (int id), (id), return 0;)
    QOR_HOST_OP(int, querySmoothingControlB, (int id), (id), return 0;)
    QOR_HOST_OP(int, querySmoothingControlC, (int id), (id), return 0;)
    QOR_HOST_OP(int, querySmoothingControlD, (int id), (id), return 0;)
    QOR_HOST_OP(double, queryTargetSize, (int id), (id), return 0.0;)
    QOR_HOST_OP(double, queryLoopElementSize, (int id), (id), return 0.0;)
    QOR_HOST_OP(int, queryLoopElementCount, (int id), (id), return 0;)
    QOR_HOST_OP(int, queryAngleRange, (int id, double* range), (id, range),
                if (range) {
                    // A given array must have room for four doubles; with a null pointer the
                    // operation still answers 1. The values are set one by one because braces do
                    // not shield commas from the preprocessor: a list such as {0.0, 1e30} would be
                    // cut into two macro arguments.
                    range[0] = 0.0;
                    // A large finite number in place of infinity, so that subtracting it from
                    // itself gives 0 and not a NaN.
                    range[1] = 1e30;
                    range[2] = 0.0;
                    range[3] = 360.0;
                } return 1;)
    QOR_HOST_OP(int, getDependencyRecord, (int id, QOR_TzFaceDependency* record), (id, record),
                clearDependencyRecord(record);
                return 0;)
    QOR_HOST_OP(bool, queryBoundaryLayer,
                (int volume, int id, int* type, int* layers, double* first, double* value),
                (volume, id, type, layers, first, value), return false;)
    QOR_HOST_OP(bool, queryShapeCode, (int id, int* code), (id, code), return false;)
    QOR_HOST_OP(bool, queryDependencySource, (int id, int* source), (id, source),
                if (source) *source = 0;
                return false;)
    QOR_HOST_OP(bool, queryBoundaryLayerFaceFlag, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumRidgeCurveDefs, (int id), (id), return 0;)
    QOR_HOST_OP(void, getRidgeCurvePointCounts, (int id, int* counts), (id, counts),
                if (counts) *counts = -1;)
    QOR_HOST_OP(void, getRidgeCurvePoints, (int id, int* ids, double* xyz, double* pair),
                (id, ids, xyz, pair), if (ids) *ids = -1;)
    QOR_HOST_OP(bool, queryOverrideSize, (int id, double* size), (id, size), return false;)
    QOR_HOST_OP(int, queryNumBoundingVolumes, (int id), (id), return 0;)
    QOR_HOST_OP(int, getBoundingVolumes, (int id, qorBoundingVolumeData* records), (id, records),
                return 0;)
    QOR_HOST_OP(int, queryFilletSizeOption, (int id), (id), return 0;)
    QOR_HOST_OP(double, querySideElementSize, (int id), (id), return 0.0;)

private:
    // Called by the default of getDependencyRecord before it answers 0. With an override set the
    // record is not cleared first, so the function must not count on finding it empty.
    static void clearDependencyRecord(QOR_TzFaceDependency* record);

public:
    ~HostMeshFaceSupport() override;
};

// Shares many operation names with the face support, but each class has its own log and its own
// overrides: frozen nodes set for a face do not appear for the volume that owns it.
class HostMeshVolumeSupport : public IMeshVolumeSupport, public CallLog {
    // queryOmegaWeight, queryGradation and queryMaxEdgeSize take no volume id, so one answer
    // serves all volumes. Gradation starts at 1.05 and the largest edge size at -1.0.
    QOR_HOST_OP(bool, isVolumeFrozen, (int id), (id), return false;)
    QOR_HOST_OP(int, queryNumFrozenNodes, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFrozenNodes, (int id, int* ids, double* xyz), (id, ids, xyz), return 0;)
    QOR_HOST_OP(int, queryNumFrozenElements, (int id), (id), return 0;)
    QOR_HOST_OP(int, getFrozenElements, (int id, int* ids, int* counts, int* nodes, int* order),
                (id, ids, counts, nodes, order), return 0;)
    QOR_HOST_OP(int, queryVolumeSettingA, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryVolumeSettingB, (int id), (id), return 3;)
    QOR_HOST_OP(int, queryVolumeSettingPair, (int id, int* a, int* b), (id, a, b),
                if (a) *a = 0;
                if (b) *b = 0;
                return 0;)
    QOR_HOST_OP(int, queryElementSize, (int id, double* size), (id, size), return -1;)
    QOR_HOST_OP(int, queryElementShape, (int id), (id), return -1;)
    QOR_HOST_OP(int, querySweepType, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryElementOrder, (int id), (id), return -1;)
    QOR_HOST_OP(double, queryOmegaWeight, (double value), (value), return 0.0;)
    QOR_HOST_OP(double, queryGradation, (), (), return 1.05;)
    QOR_HOST_OP(double, queryMaxEdgeSize, (), (), return -1.0;)
    QOR_HOST_OP(int, queryVolumeSettingD, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryVolumeRecord,
                (int id, int* i1, double* v1, int* i2, double* v2, int* i3, double* v3),
                (id, i1, v1, i2, v2, i3, v3),
                return clearSixOutputs(i1, v1, i2, v2, i3, v3);)
    QOR_HOST_OP(int, queryNumAdditionalPyramidEdges, (int id), (id), return 0;)
    QOR_HOST_OP(int, getAdditionalPyramidEdges, (int id, int* ids, double* xyz, double* values),
                (id, ids, xyz, values), return 0;)
    QOR_HOST_OP(int, queryNumBoundingVolumes, (int id), (id), return 0;)
    QOR_HOST_OP(int, getBoundingVolumes, (int id, qorBoundingVolumeData* records), (id, records),
                return 0;)

public:
    ~HostMeshVolumeSupport() override;
};

// Patch size and growth rate carry no id and hold for all patches, while locked node pairs are
// asked by edge. The number of elements defaults to -1 and the number of locked pairs to 0, so the
// two counts need different tests for "none".
class HostPatchSupport : public IPatchSupport, public CallLog {
    QOR_HOST_OP(int, queryNumPatchElements, (int id), (id), return -1;)
    QOR_HOST_OP(int, getPatchElements, (int id, int* elements), (id, elements), return -1;)
    QOR_HOST_OP(int, queryPatchElementSize, (double* size, double* factor), (size, factor),
                return -1;)
    QOR_HOST_OP(int, queryPatchGrowthRate, (double* rate), (rate), return -1;)
    QOR_HOST_OP(int, queryNumLockedNodePairs, (int edge), (edge), return 0;)
    QOR_HOST_OP(int, getLockedNodePairs, (int edge, int* pairs), (edge, pairs), return 0;)

public:
    ~HostPatchSupport() override;
};

// Shape, sweep type, order and size have the same names and defaults as in HostMeshVolumeSupport
// but belong to another interface. An override set on meshVolume is not seen here; a test that
// wants both to agree sets both.
class HostRepairVolumeSupport : public IRepairVolumeSupport, public CallLog {
    QOR_HOST_OP(int, queryElementShape, (int id), (id), return -1;)
    QOR_HOST_OP(int, querySweepType, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryElementOrder, (int id), (id), return -1;)
    QOR_HOST_OP(int, queryElementSize, (int id, double* size), (id, size), return -1;)
    QOR_HOST_OP(int, queryNumLayers, (int id), (id), return 0;)

public:
    ~HostRepairVolumeSupport() override;
};

// Counts and lists are separate overrides. To lock three faces, on_queryNumLockedFaces has to
// answer 3 and on_queryLockedFaces has to write three ids; setting just one of them leaves the
// library with a count and a list that disagree.
class HostAnalysisSupport : public IAnalysisSupport, public CallLog {
    // The one answer here that is not 0, -1 or false is queryMaxRefinementRatio, with 8.0.
    // hasSurfaceDependencies answers false without writing its count, so the count may be read
    // only after true.
    QOR_HOST_OP(int, queryAdaptivityIteration, (), (), return -1;)
    QOR_HOST_OP(int, queryAnalysisResultCount, (), (), return -1;)
    QOR_HOST_OP(int, queryAnalysisResults, (int* ids, double* values), (ids, values), return -1;)
    QOR_HOST_OP(double, queryMinElementSize, (), (), return 0.0;)
    QOR_HOST_OP(int, queryAnalysisEntityCount, (), (), return -1;)
    QOR_HOST_OP(bool, isGlobalRemeshSelected, (), (), return false;)
    QOR_HOST_OP(bool, isAnalysisResultAvailable, (), (), return false;)
    QOR_HOST_OP(double, queryMaxRefinementRatio, (), (), return 8.0;)
    QOR_HOST_OP(bool, hasSurfaceDependencies, (int* count), (count), return false;)
    QOR_HOST_OP(int, querySurfaceDependencies, (int* faces), (faces), return 0;)
    QOR_HOST_OP(int, queryNumLockedFaces, (), (), return 0;)
    QOR_HOST_OP(int, queryLockedFaces, (int* faces), (faces), return 0;)

public:
    ~HostAnalysisSupport() override;
};

// One report the error handler received.
struct HostErrorReport {
    // The reports are built with a brace list in the order code, kind, id. All three fields are
    // int, so reordering them would compile and silently mix up the values.
    int code;
    int entityKind;
    int entityId;
};

// The lists are filled by the defaults. Once on_reportFatalError or one of its companions is set,
// that kind of report reaches the function and the call log but no longer its list, unless the
// function adds it itself.
class HostErrorHandler : public IErrorHandler, public CallLog {
public:
    // Recording a fatal error does not stop anything: the default returns normally and control
    // goes back to the library.
    std::vector<HostErrorReport> fatalErrors;
    std::vector<HostErrorReport> warnings;
    std::vector<HostErrorReport> questions;
    // Given to each question alike. A test that needs different answers by code or entity sets
    // on_askYesNo instead, and then questions is no longer filled.
    int yesNoAnswer = -1;

    // The commas inside the braces do no harm to the macro here, because the parentheses of the
    // record() call enclose them.
    QOR_HOST_OP(void, reportFatalError, (int code, int kind, int id), (code, kind, id),
                record(fatalErrors, (HostErrorReport{code, kind, id}));)
    QOR_HOST_OP(void, reportWarning, (int code, int kind, int id), (code, kind, id),
                record(warnings, (HostErrorReport{code, kind, id}));)
    QOR_HOST_OP(int, askYesNo, (int code, int kind, int id), (code, kind, id),
                record(questions, (HostErrorReport{code, kind, id}));
                return yesNoAnswer;)

public:
    ~HostErrorHandler() override;
};

// A drawing the debug support received: which operation, kind, id and counts.
struct HostDrawing {
    // The name of the display operation, such as "displayMesh2D". It is what tells points with two
    // coordinates from points with three.
    std::string operation;
    int kind;
    int entityId;
    // Number of nodes or points, not of doubles: four nodes of a 3D display give a count of 4 and
    // 12 entries in points.
    int count;
    // Zero for the node and polyline displays, which hand over no elements.
    int elementCount;
    // The arrays handed over, copied: ids, points (2 or 3 doubles each),
    // element ids, nodes per element and connectivity (8 per element).
    std::vector<int> ids{};
    // For displayNodes2D, displayMesh2D and displayPolyline point i starts at index 2 * i, for the
    // 3D displays at 3 * i.
    std::vector<double> points{};
    std::vector<int> elementIds{};
    // Tells how many of an element's entries in connectivity are in use.
    std::vector<int> nodesPerElement{};
    // The stride is 8 whatever the element's node count. Element k starts at index 8 * k, so two
    // triangles take 16 entries and the second one begins at 8.
    std::vector<int> connectivity{};
};

// reportProgress reads its first argument as an int and its last as a double and ignores the three
// between. When either of those two is null nothing is kept, so progressRecords can be shorter
// than the number of calls. For displayPolyline the colour is not stored; a test that checks it
// needs the override.
class HostDebugSupport : public IDebugSupport, public CallLog {
public:
    // Answers; they start as a table-based host without callbacks answers.
    int debugLevel = 0;
    bool showResults = false;
    bool debugDisplay = false;
    bool cleanerDisplay = false;
    bool extraDebug = false;
    bool reportTiming = false;
    // A test can set this from a call observer or an override, and the next isAbortRequested
    // answers true. It is a plain bool, so it must not be written on one thread while another may
    // be reading it.
    bool abortRequested = false;
    // The same answer goes to each question, whatever its text or mode.
    int questionAnswer = 0;
    // The host keeps the pointer and does not own the characters, so the string must outlive its
    // use by the library. The default of queryModelName ignores its argument and gives this name
    // each time. The same lifetime rule holds for the three file names below.
    const char* modelName = nullptr;
    const char* meshSummaryFileName = nullptr;
    const char* mappedMeshSummaryFileName = nullptr;
    const char* xmlSummaryFileName = nullptr;
    bool keepScratchData = false;
    // The only flag of this class that starts as true. It answers for any list of faces, since the
    // default of allowPatchQualityPasses does not look at them.
    bool patchQualityPasses = true;

    // What the library handed over.
    std::vector<std::string> progressTexts;
    // Progress records: task and percentage of each.
    std::vector<std::pair<int, double>> progressRecords;
    // A null text is stored as an empty string, because building a std::string from a null pointer
    // is undefined. The number of entries thus matches the number of calls that reached the
    // default.
    std::vector<std::string> printedTexts;
    // Filled side by side with questionModes: entry i of both belongs to the same call, so clear
    // the two together.
    std::vector<std::string> questions;
    std::vector<int> questionModes;
    // Text from printReportText; what arrives through printText goes to printedTexts.
    std::vector<std::string> reportTexts;
    // The value comes first and its label second, in the order of the operation's arguments. A
    // null label becomes an empty string.
    std::vector<std::pair<int, std::string>> reportValues;
    std::vector<HostDrawing> drawings;

    // The field is read at the moment of the question, so a change made during a run shows at the
    // next query. setDebugLevel writes the same field, which lets the library read back the level
    // it set, unless on_setDebugLevel takes the call.
    QOR_HOST_OP(int, queryDebugLevel, (), (), return debugLevel;)
    QOR_HOST_OP(void, setDebugLevel, (int level), (level), debugLevel = level;)
    QOR_HOST_OP(bool, isShowResultsOn, (), (), return showResults;)
    QOR_HOST_OP(bool, isDebugDisplayOn, (), (), return debugDisplay;)
    QOR_HOST_OP(bool, isCleanerDisplayOn, (), (), return cleanerDisplay;)
    QOR_HOST_OP(bool, isExtraDebugOn, (), (), return extraDebug;)
    QOR_HOST_OP(bool, queryReportTiming, (), (), return reportTiming;)
    QOR_HOST_OP(int, displayNodes3D, (int kind, int id, int n, const int* ids, const double* xyz),
                (kind, id, n, ids, xyz),
                return drawArrays("displayNodes3D", kind, id, n, ids, xyz, 3, 0, nullptr, nullptr, nullptr);)
    QOR_HOST_OP(int, displayMesh3D,
                (int kind, int id, int n, const int* ids, const double* xyz, int ne,
                 const int* eids, const int* npe, const int* conn),
                (kind, id, n, ids, xyz, ne, eids, npe, conn),
                return drawArrays("displayMesh3D", kind, id, n, ids, xyz, 3, ne, eids, npe, conn);)
    QOR_HOST_OP(int, displayNodes2D, (int kind, int id, int n, const int* ids, const double* uv),
                (kind, id, n, ids, uv),
                return drawArrays("displayNodes2D", kind, id, n, ids, uv, 2, 0, nullptr, nullptr, nullptr);)
    QOR_HOST_OP(int, displayMesh2D,
                (int kind, int id, int n, const int* ids, const double* uv, int ne,
                 const int* eids, const int* npe, const int* conn),
                (kind, id, n, ids, uv, ne, eids, npe, conn),
                return drawArrays("displayMesh2D", kind, id, n, ids, uv, 2, ne, eids, npe, conn);)
    QOR_HOST_OP(int, displayPolyline,
                (int kind, int id, int n, const int* ids, const double* points, int colour),
                (kind, id, n, ids, points, colour),
                return drawArrays("displayPolyline", kind, id, n, ids, points, 2, 0, nullptr, nullptr, nullptr);)
    QOR_HOST_OP(int, refreshDisplay2D, (), (), return 0;)
    QOR_HOST_OP(int, refreshDisplay3D, (), (), return 0;)
    QOR_HOST_OP(int, writeProgressText, (const char* text), (text),
                record(progressTexts, std::string(text ? text : ""));
                return 0;)
    QOR_HOST_OP(int, reportProgress, (void* a, void* b, void* c, void* d, void* e),
                (a, b, c, d, e),
                if (a != nullptr && e != nullptr) progressRecords.emplace_back(*static_cast<int*>(a),
                                                                               *static_cast<double*>(e));
                return 0;)
    QOR_HOST_OP(bool, isAbortRequested, (), (), return abortRequested;)
    QOR_HOST_OP(int, printText, (const char* text), (text),
                record(printedTexts, std::string(text ? text : ""));
                return 0;)
    QOR_HOST_OP(int, askQuestion, (const char* text, int mode), (text, mode),
                questions.emplace_back(text ? text : "");
                questionModes.push_back(mode);
                return questionAnswer;)
    QOR_HOST_OP(const char*, queryModelName, (int which), (which), return modelName;)
    QOR_HOST_OP(const char*, queryMeshSummaryFileName, (), (), return meshSummaryFileName;)
    QOR_HOST_OP(const char*, queryMappedMeshSummaryFileName, (), (),
                return mappedMeshSummaryFileName;)
    QOR_HOST_OP(const char*, queryXmlSummaryFileName, (), (), return xmlSummaryFileName;)
    QOR_HOST_OP(int, printReportText, (const char* text), (text),
                record(reportTexts, std::string(text ? text : ""));
                return 0;)
    QOR_HOST_OP(int, printReportValue, (int value, const char* label), (value, label),
                reportValues.emplace_back(value, label ? label : "");
                return 0;)
    QOR_HOST_OP(int, reservedOperationA, (double a, void* b, double c), (a, b, c), return 0;)
    QOR_HOST_OP(int, reservedOperationB, (int a, int b, int c, void* d), (a, b, c, d), return 0;)
    QOR_HOST_OP(bool, keepNodeScratchData, (), (), return keepScratchData;)
    QOR_HOST_OP(bool, allowPatchQualityPasses, (IMeshFace* const* faces), (faces),
                return patchQualityPasses;)

private:
    // The operation's name is passed as text because the default code given to the macro cannot
    // reach the macro's own name argument. In a display operation the text must therefore be kept
    // equal to the operation's name by hand.
    int draw(const char* operation, int kind, int id, int count, int elementCount);
    // A drawing with copies of its arrays (null arrays stay empty).
    int drawArrays(const char* operation, int kind, int id, int count, const int* ids, const double* points,
                   int pointSize, int elementCount, const int* elementIds, const int* nodesPerElement,
                   const int* connectivity);

public:
    ~HostDebugSupport() override;
};

// Each default answers false and leaves the outputs unwritten, so warp, minDet, ratio and extra
// must not be read after a false answer.
class HostElementSupport : public IElementSupport, public CallLog {
    QOR_HOST_OP(bool, queryJacobianFailure, (int kind, const double* corners, bool flag),
                (kind, corners, flag), return false;)
    QOR_HOST_OP(bool, queryElementQuality,
                (const double* corners, double* warp, double* minDet, double* ratio,
                 double* extra, bool flag),
                (corners, warp, minDet, ratio, extra, flag), return false;)
    QOR_HOST_OP(bool, checkTet, (const double* corners), (corners), return false;)
    QOR_HOST_OP(bool, queryElementValue, (int a, int b, void* v), (a, b, v), return false;)
    QOR_HOST_OP(bool, queryElementValues, (int a, int b, void* v, void* w), (a, b, v, w),
                return false;)
    QOR_HOST_OP(bool, queryElementVectors, (int a, int b, void* v, void* w), (a, b, v, w),
                return false;)

public:
    ~HostElementSupport() override;
};

// These options hold for the whole mesh and mostly take no id. The threshold queries answer false
// without writing their value. An override that answers true has to write it as well, or the
// library reads whatever the caller had there.
class HostMeshOptionsSupport : public IMeshOptionsSupport, public CallLog {
    // Most defaults are -1, 0 or false. The exceptions are queryElementShape with 3,
    // queryElementOrder with 1, queryBetaShockCorrectionThreshold with 1.3, queryNumPointsOnCircle
    // with 22, and queryEdgeDiscontinuity and queryReTetMeshing with true.
    QOR_HOST_OP(double, queryOptionValue2, (), (), return -1.0;)
    QOR_HOST_OP(int, queryElementShape, (), (), return 3;)
    QOR_HOST_OP(int, queryElementOrder, (), (), return 1;)
    QOR_HOST_OP(int, queryMidnodeCurvingOption, (), (), return 0;)
    QOR_HOST_OP(int, queryOptionValue6, (), (), return 0;)
    QOR_HOST_OP(int, queryCleanerOption, (), (), return -1;)
    QOR_HOST_OP(int, querySmoothingOption, (), (), return -1;)
    QOR_HOST_OP(int, queryStraightEdgeOption, (), (), return -1;)
    QOR_HOST_OP(int, queryOptionValue10, (), (), return -1;)
    QOR_HOST_OP(int, queryMesherOption, (), (), return -1;)
    QOR_HOST_OP(int, queryOptionValue12, (), (), return -1;)
    QOR_HOST_OP(int, queryMultiblockOption, (), (), return -1;)
    QOR_HOST_OP(int, queryOptionValue14, (), (), return -1;)
    QOR_HOST_OP(int, queryFlatteningOption, (), (), return -1;)
    QOR_HOST_OP(int, querySizeControlOption, (), (), return -1;)
    QOR_HOST_OP(double, queryMinElementSizeRatio, (), (), return -1.0;)
    QOR_HOST_OP(int, queryOptionValue18, (), (), return -1;)
    QOR_HOST_OP(int, queryQualityCheckOverride, (), (), return 0;)
    QOR_HOST_OP(void, queryQualityCheckOverrideValues, (double* a, double* b, double* c, double* d),
                (a, b, c, d), )
    QOR_HOST_OP(int, queryOptionValue21, (), (), return 0;)
    QOR_HOST_OP(int, queryLastNodeLabel, (), (), return 0;)
    QOR_HOST_OP(int, queryLastElementLabel, (), (), return 0;)
    QOR_HOST_OP(bool, queryWarpJacobianCheck, (double* warp, double* jacobian), (warp, jacobian),
                return false;)
    QOR_HOST_OP(bool, queryQualityCorrection, (), (), return false;)
    QOR_HOST_OP(bool, queryQualityCorrectionCount, (int* count), (count), return false;)
    QOR_HOST_OP(bool, queryEdgeDiscontinuity, (), (), return true;)
    QOR_HOST_OP(bool, queryQualityChecks, (), (), return false;)
    QOR_HOST_OP(bool, queryAspectRatioThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryJacobianRatioThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryQuadSkewThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryQuadTaperThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryWarpThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryMaxQuadAngleThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryMinQuadAngleThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryMaxTriAngleThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryMinTriAngleThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(bool, queryPatchJacobianRatioThreshold, (double* v), (v), return false;)
    QOR_HOST_OP(double, queryBodyAbstractionTolerance, (), (), return 0.0;)
    QOR_HOST_OP(double, querySmallFeatureFactor, (), (), return 0.0;)
    QOR_HOST_OP(int, queryQuadOnlyOption, (), (), return 0;)
    QOR_HOST_OP(int, querySuperEdgeSweepOption, (), (), return 0;)
    QOR_HOST_OP(int, queryFreeMapKernelOption, (), (), return 0;)
    QOR_HOST_OP(int, querySweepSmoothing, (), (), return 0;)
    QOR_HOST_OP(int, querySweepTargetSmoothing, (), (), return 0;)
    QOR_HOST_OP(int, queryAnnularLoopSwitch, (), (), return 0;)
    QOR_HOST_OP(int, queryVolumeMeshMethod, (), (), return 0;)
    QOR_HOST_OP(int, queryReTetVolumeOption, (), (), return 0;)
    QOR_HOST_OP(int, queryMapMeshMultiblockOption, (), (), return 0;)
    QOR_HOST_OP(bool, querySkipPostChecksOption, (), (), return false;)
    QOR_HOST_OP(bool, queryAttemptMapping, (), (), return false;)
    QOR_HOST_OP(int, queryInterpolationOption, (), (), return 0;)
    QOR_HOST_OP(bool, queryMidnodeOption, (), (), return false;)
    QOR_HOST_OP(bool, queryTwoElementsThroughThickness, (), (), return false;)
    QOR_HOST_OP(int, querySamplerOption, (), (), return 0;)
    QOR_HOST_OP(int, queryFacetDataLoadOption, (), (), return 0;)
    QOR_HOST_OP(int, queryTargetMELQuadMeshing, (), (), return 0;)
    QOR_HOST_OP(int, queryUseMaxElementSize, (), (), return 0;)
    QOR_HOST_OP(int, queryFeatureAbstraction, (), (), return 0;)
    QOR_HOST_OP(double, queryTargetMELForQuadMeshing, (), (), return -1.0;)
    QOR_HOST_OP(int, queryElementSizeMeasure, (), (), return 0;)
    QOR_HOST_OP(double, queryMaxElementSize, (), (), return -1.0;)
    QOR_HOST_OP(double, queryOptionValue63, (), (), return -1.0;)
    QOR_HOST_OP(bool, queryEntitySizePair, (int key, double* a, double* b), (key, a, b),
                return false;)
    QOR_HOST_OP(bool, queryEntityRecord, (int key, void* record), (key, record), return false;)
    QOR_HOST_OP(double, queryBetaShockCorrectionThreshold, (), (), return 1.3;)
    QOR_HOST_OP(int, queryNumPointsOnCircle, (), (), return 22;)
    QOR_HOST_OP(int, queryElementsPerQuarterCircle, (), (), return 0;)
    QOR_HOST_OP(bool, queryReTetMeshing, (), (), return true;)
    QOR_HOST_OP(int, queryOptionFlags, (), (), return 0;)
    QOR_HOST_OP(int, queryHostPatchMode, (), (), return 0;)
    QOR_HOST_OP(bool, querySliverFaceOption, (), (), return false;)

public:
    ~HostMeshOptionsSupport() override;
};

// With isHybridMeshingOn left at false the other settings still have answers: -1 for the distance,
// 0.0 for the resolution and 1 for the order. Turning the switch on alone therefore passes those
// values on as they are.
class HostHybridMesherSupport : public IHybridMesherSupport, public CallLog {
    QOR_HOST_OP(bool, isHybridMeshingOn, (), (), return false;)
    QOR_HOST_OP(int, queryDistance, (), (), return -1;)
    QOR_HOST_OP(double, queryResolution, (), (), return 0.0;)
    QOR_HOST_OP(int, queryHexaOrder, (), (), return 1;)
    QOR_HOST_OP(void, queryCoordinateSystem, (double* x, double* y, double* z), (x, y, z),
                unitAxes(x, y, z);)
    QOR_HOST_OP(bool, queryFurtherSettings, (void* a, void* b, void* c), (a, b, c), return false;)

private:
    // queryCoordinateSystem is void and cannot say that it has no answer, so its default goes
    // through this helper instead of leaving the outputs alone as queryCoordinates does. An
    // override replaces it completely and has to write the axes itself.
    static void unitAxes(double* x, double* y, double* z);

public:
    ~HostHybridMesherSupport() override;
};

// The first three bool options hand back numbers through pointers, which the false defaults leave
// unwritten. Two of the plain values do not start at zero: queryDoubleOption4 gives 120.0 and
// queryDoubleOption6 gives 3.0.
class HostBLOptionsSupport : public IBLOptionsSupport, public CallLog {
    QOR_HOST_OP(int, queryBoundaryLayerElementOrder, (), (), return 1;)
    QOR_HOST_OP(bool, queryBoolOption0, (double* a, double* b), (a, b), return false;)
    QOR_HOST_OP(bool, queryBoolOption1, (double* c), (c), return false;)
    QOR_HOST_OP(bool, queryBoolOption2, (double* d), (d), return false;)
    QOR_HOST_OP(double, queryDoubleOption4, (), (), return 120.0;)
    QOR_HOST_OP(double, queryDoubleOption5, (), (), return 0.0;)
    QOR_HOST_OP(double, queryDoubleOption6, (), (), return 3.0;)
    QOR_HOST_OP(bool, queryBoolOption5, (), (), return false;)

public:
    ~HostBLOptionsSupport() override;
};

// ReferenceHost has no member of this class. A test makes its own objects and returns their
// addresses from on_querySupport of HostAmSupportMeshingSupport, with on_queryNumSupports
// answering how many there are; the objects must outlive the run.
class HostAmSupport : public IAmSupport, public CallLog {
    // Type, Undefined and Tessellation are found in the scope of IAmSupport, which the class
    // inherits. queryImprintedFaces and queryOffsets write nothing by default, so their arrays
    // stay as the caller left them.
    QOR_HOST_OP(Type, queryType, (), (), return Undefined;)
    QOR_HOST_OP(bool, isHonorShape, (), (), return false;)
    QOR_HOST_OP(Tessellation*, queryTessellation, (), (), return nullptr;)
    QOR_HOST_OP(unsigned, queryNumImprintedFaces, (), (), return 0;)
    QOR_HOST_OP(void, queryImprintedFaces, (unsigned* faces), (faces), )
    QOR_HOST_OP(double, queryOffset, (), (), return 0.0;)
    QOR_HOST_OP(double, queryOffsetRemoval, (), (), return 0.0;)
    QOR_HOST_OP(double, queryResolution, (), (), return 0.0;)
    QOR_HOST_OP(double, queryElementSize, (), (), return 0.0;)
    QOR_HOST_OP(double, queryGluingDistance, (), (), return 0.0;)
    QOR_HOST_OP(void, queryOffsets, (double* offsets), (offsets), )
    QOR_HOST_OP(int, queryBoundingVolumeControlId, (), (), return 0;)

public:
    ~HostAmSupport() override;
};

// queryFacetsMeshingOptions answers null by default even inside a ReferenceHost that has a
// meshingFromFacets member. To connect the two, a test sets the override to return the address of
// that member.
class HostAmSupportMeshingSupport : public IAmSupportMeshingSupport, public CallLog {
    QOR_HOST_OP(double, queryPowderElementSize, (), (), return 0.0;)
    QOR_HOST_OP(int, queryBuildVolumeId, (), (), return 0;)
    QOR_HOST_OP(int, queryNumSpecimens, (), (), return 0;)
    QOR_HOST_OP(int, querySpecimenVolumeId, (unsigned i), (i), return 0;)
    QOR_HOST_OP(double, querySpecimenElementSize, (unsigned i), (i), return 0.0;)
    QOR_HOST_OP(int, queryNumSupports, (), (), return 0;)
    QOR_HOST_OP(IAmSupport*, querySupport, (unsigned i), (i), return nullptr;)
    QOR_HOST_OP(IMeshingFromFacetsSupport*, queryFacetsMeshingOptions, (), (), return nullptr;)
    QOR_HOST_OP(bool, isPowderActivated, (), (), return false;)
    QOR_HOST_OP(int, querySupportsOffsetOption, (), (), return 0;)

public:
    ~HostAmSupportMeshingSupport() override;
};

// The outer volume and the flags are returned by value as freshly initialized records, so changing
// one answer means returning a whole record from the override. A body count above 0 also needs
// on_queryBody, whose default is null.
class HostVoxelizerSupport : public IVoxelizerSupport, public CallLog {
    QOR_HOST_OP(qorVoxelOuterVolume, queryOuterVolume, (), (), return qorVoxelOuterVolume{};)
    QOR_HOST_OP(double, queryBackgroundElementSize, (), (), return 0.0;)
    QOR_HOST_OP(unsigned, queryNumberOfBodies, (), (), return 0;)
    QOR_HOST_OP(IVoxelizerBody*, queryBody, (unsigned i), (i), return nullptr;)
    QOR_HOST_OP(qorVoxelizerFlags, queryFlags, (), (), return qorVoxelizerFlags{};)

public:
    ~HostVoxelizerSupport() override;
};

// Several options are a pair of a switch and a value, such as queryProximityOption31Set and
// queryProximityOption31. Overriding the switch alone makes the library see the option as set with
// the value 0.0.
class HostMeshingFromFacetsSupport : public IMeshingFromFacetsSupport, public CallLog {
    QOR_HOST_OP(int, queryUseFacetsAsMesh, (), (), return 0;)
    QOR_HOST_OP(double, queryElementSize, (), (), return 0.0;)
    QOR_HOST_OP(double, querySizeOption15, (), (), return 0.0;)
    QOR_HOST_OP(double, queryMinimumSizeRatio, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryRaiseElementOrder, (), (), return false;)
    QOR_HOST_OP(double, queryPointsAroundCircle, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryCircleOptionsSet, (), (), return false;)
    QOR_HOST_OP(double, queryCircleOption11, (), (), return 0.0;)
    QOR_HOST_OP(double, queryCircleOption16, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryProximityEnabled, (), (), return false;)
    QOR_HOST_OP(int, queryProximityMode, (), (), return 0;)
    QOR_HOST_OP(double, queryProximityPointsInGap, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryProximityOption31Set, (), (), return false;)
    QOR_HOST_OP(double, queryProximityOption31, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryProximityOption30Set, (), (), return false;)
    QOR_HOST_OP(double, queryProximityOption30, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryGroup12Enabled, (), (), return false;)
    QOR_HOST_OP(double, queryGroup12Option26, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryGroup12Option14, (), (), return false;)
    QOR_HOST_OP(bool, queryGroup12Option27, (), (), return false;)
    QOR_HOST_OP(bool, queryGroup12Option31Set, (), (), return false;)
    QOR_HOST_OP(double, queryGroup12Option31, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryGroup12Option30Set, (), (), return false;)
    QOR_HOST_OP(double, queryGroup12Option30, (), (), return 0.0;)
    QOR_HOST_OP(bool, queryRemesherOption3, (), (), return false;)
    QOR_HOST_OP(bool, queryRemesherOption2, (), (), return false;)

public:
    ~HostMeshingFromFacetsSupport() override;
};

// Loads the mesh toolkit library built with the tests (the environment
// variable QOR_PXBTOOLKIT_LIBRARY names another file).  An empty
// `libraryFile` is a host without the toolkit: loading answers 1 and there is
// no dispatch table.  The library stays loaded while any copy of the loader
// lives.
class HostPxbLibraryLoader : public IPxbLibraryLoader, public CallLog {
public:
    HostPxbLibraryLoader();
    // The toolkit file the tests build.
    static std::string builtToolkitFile();

    // Belongs to the time before loading: assigning another name afterwards does not by itself
    // change the function that loaded() and getDispatchTableFunction() look at.
    std::string libraryFile;
    // Tells whether there is a dispatch function, not whether loadLibrary was called. If
    // on_loadLibrary is set, openLibrary() does not run and this stays false on a fresh loader
    // whatever the override answers.
    bool loaded() const { return m_getter != nullptr; }

    // Has to come before getDispatchTableFunction, which only hands out what openLibrary() found
    // and answers null until then.
    QOR_HOST_OP(int, loadLibrary, (), (), return openLibrary();)
    QOR_HOST_OP(DispatchTableFunction, getDispatchTableFunction, (), (), return m_getter;)

private:
    int openLibrary();
    // A shared_ptr<void> cannot delete a bare void pointer, so it has to be given its own deleter.
    // Copies of the loader share the one handle, and the deleter runs when the last of them goes.
    std::shared_ptr<void> m_library;
    // Points into the loaded library and does not keep it open. A caller that stores the function
    // must not use it after the last loader holding m_library is gone.
    DispatchTableFunction m_getter = nullptr;

public:
    ~HostPxbLibraryLoader() override;
};

#undef QOR_HOST_OP

// One object of every support; services() assembles the record over them.
struct ReferenceHost {
    // Each member has its own log and its own overrides:
    // host.meshFace.calls("queryNumFrozenNodes") does not include what host.meshVolume received.
    HostVertexSupport vertex;
    HostEdgeSupport edge;
    HostFaceSupport face;
    HostVolumeSupport volume;
    HostMeshVertexSupport meshVertex;
    HostMeshEdgeSupport meshEdge;
    HostMeshFaceSupport meshFace;
    HostMeshVolumeSupport meshVolume;
    HostPatchSupport patch;
    HostRepairVolumeSupport repairVolume;
    HostAnalysisSupport analysis;
    HostErrorHandler errorHandler;
    HostDebugSupport debug;
    HostElementSupport element;
    HostMeshOptionsSupport meshOptions;
    HostHybridMesherSupport hybridMesher;
    HostBLOptionsSupport blOptions;
    // The printing supports themselves are not members. They reach the library only through
    // on_querySupport of this object, which the test has to provide.
    HostAmSupportMeshingSupport am;
    HostVoxelizerSupport voxelizer;
    HostMeshingFromFacetsSupport meshingFromFacets;
    // A copy taken from this member shares the loaded library, so the toolkit can stay loaded
    // after the host is gone.
    HostPxbLibraryLoader pxbLibraryLoader;

    // Out of line, like the supports' destructors: a test that makes or
    // resets a host (host = ReferenceHost()) compiles none of their members.
    ReferenceHost();
    // The record from services() is assembled over the members, so it must not be used once the
    // host is destroyed.
    ~ReferenceHost();
    // Assigning changes the members in place and keeps their addresses, so a record made earlier
    // still refers to the same objects with their new state. Declaring this operator also removes
    // copying and leaves no move constructor: a host can be reset from a temporary, but a named
    // host cannot be returned by value or put into a container that relocates its elements.
    ReferenceHost& operator=(ReferenceHost&& other);

    // Every member set, the voxelizer included.
    MeshGeomSupportServices services();
};

}  // namespace qorhost

#endif
