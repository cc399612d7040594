// A host that lies.  One of the reference models is served through the
// callback tables, and the input decides, per operation and entity, how
// the host's answers lie: counts that disagree with what is written,
// negative and huge counts and ids, outputs left unwritten, NaN and
// infinite coordinates, loops that do not close or miss an edge, unknown
// loop ids, zero-length edges, vertices off their edges' ends or moved
// onto another, edge lengths that are NaN, negative, zero or tiny, points
// on an edge that fail, parameters out of range, facet nodes and (u, v)
// that are not finite, swapped or folded, facets turned over, and answers
// that change from one call to the next.  The library is then driven as a
// host drives it: qorInit, qorMeshEdges, qorMeshFaceEdges, the edge node
// queries, qorMeshFaces and the face queries, qorEnd.  Any answer is
// allowed except a crash, a hang, a sanitizer report, a leak, 0 for work
// not done, or 0 over a broken mesh: every edge and face mesh a run hands
// back with 0 is checked against the model the host really has
// (FuzzMeshCheck.h).
//
// The host may also ask to stop: it calls qorAbort from its k-th callback
// (on the run's thread) and answers its j-th abort poll with yes, once or
// from then on, as the input chooses.  A run during which the host asked
// must answer 27 and leave no mesh; the runs after it start afresh.
//
// The liar never writes more than it announced: a count that was lowered
// caps what the matching fetch writes, as a host's buffers would.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzHost.h"
#include "FuzzMeshCheck.h"
#include "ReferenceGeometry.h"
#include "ReferenceMeshOptions.h"

using fuzzhost::check;
using qorhost::ReferenceGeometry;

namespace {

enum Op {
    kVertexCoordinates,
    kEdgeEnds,
    kEdgeLength,
    kEdgePoint,
    kEdgeParameter,
    kEdgeCurvature,
    kEdgeRadius,
    kEdgeNumFacetPoints,
    kEdgeFacetPoints,
    kEdgeFacetParameters,
    kEdgeFacetRadii,
    kEdgeType,
    kEdgeTolerance,
    kFaceNumLoops,
    kFaceLoopIds,
    kFaceLoopEdgeCount,
    kFaceLoopEdges,
    kFaceNumLoopEdges,
    kFaceAllLoopEdges,
    kFaceSurfaceType,
    kFaceElementSize,
    kFaceElementType,
    kEdgeElementOrder,
    kBasicOpCount,
    // Read only in the second list of lies.
    kVertexMoved = kBasicOpCount,  // a vertex's coordinates, in each of the ways below
    kFaceFacetNodes,               // the face's facet node ids and coordinates
    kFaceFacetUV,                  // the face's facet (u, v)
    kFaceFacetMesh,                // the face's facets
    kOpCount
};

enum Entity { kVertexEntity, kEdgeEntity, kFaceEntity };

Entity entityOf(int op)
{
    if (op == kVertexCoordinates || op == kVertexMoved)
        return kVertexEntity;
    if (op <= kEdgeTolerance || op == kEdgeElementOrder)
        return kEdgeEntity;
    return kFaceEntity;
}

// How one answer lies.
enum LieKind {
    kSayOther,       // the result (or, for outputs only, the first value) is `number` or `value`
    kBadDouble,      // one written double becomes `value`
    kBadInt,         // one written int becomes `number`
    kLeaveUnwritten, // nothing written; the result is `number`
    kCountOff,       // what was written is answered as `number` more (or fewer)
    kBasicLieKinds,
    // Read only in the second list of lies: every second call lies, the
    // others answer true.
    kAlternate = kBasicLieKinds,
    kLieKinds
};

struct Lie {
    LieKind kind = kSayOther;
    int number = 0;
    double value = 0.0;
    int index = 0;
};

constexpr int kAnyId = -2147483647 - 1;

// The lies of one run, by operation and entity id (kAnyId: every entity).
class LiePlan {
public:
    void add(int op, int id, const Lie& lie) { m_lies[{op, id}] = lie; }
    const Lie* find(int op, int id) const
    {
        auto it = m_lies.find({op, id});
        if (it == m_lies.end())
            it = m_lies.find({op, kAnyId});
        return it == m_lies.end() ? nullptr : &it->second;
    }

private:
    std::map<std::pair<int, int>, Lie> m_lies;
};

// Counts the liar announced, so that fetches stay within them.
class Announced {
public:
    void set(int op, int id, int sub, int count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_counts[std::make_tuple(op, id, sub)] = count;
    }
    // The announced count, or `real` when none lower was announced.
    int cap(int op, int id, int sub, int real) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_counts.find(std::make_tuple(op, id, sub));
        return it == m_counts.end() ? real : std::max(0, std::min(real, it->second));
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::tuple<int, int, int>, int> m_counts;
};

// How often each operation was called for each entity.
class CallCounts {
public:
    // Counts this call; answers whether it is an even one (the second, the
    // fourth, ...).
    bool evenCall(int op, int id)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ++m_counts[{op, id}] % 2 == 0;
    }

private:
    std::mutex m_mutex;
    std::map<std::pair<int, int>, long> m_counts;
};

struct Run {
    LiePlan plan;
    Announced announced;
    CallCounts calls;
};

Run* g_run = nullptr;

// The lie of this call: an alternating one only on even calls.
const Lie* lieFor(int op, int id)
{
    const Lie* lie = g_run != nullptr ? g_run->plan.find(op, id) : nullptr;
    if (lie != nullptr && lie->kind == kAlternate && !g_run->calls.evenCall(op, id))
        return nullptr;
    return lie;
}

template <class T>
void spoil(T* out, int written, int width, int index, T bad)
{
    if (out != nullptr && written > 0 && width > 0)
        out[static_cast<size_t>(index) % (static_cast<size_t>(written) * static_cast<size_t>(width))] = bad;
}

// A count answer, lied about as planned; a lowered count is remembered.
int countAnswer(int op, int id, int sub, int real)
{
    const Lie* lie = lieFor(op, id);
    if (lie == nullptr)
        return real;
    int said = real;
    switch (lie->kind) {
    case kSayOther:
    case kLeaveUnwritten:
        said = lie->number;
        break;
    case kCountOff:
    case kAlternate:
        said = real + lie->number % 5;
        break;
    default:
        break;
    }
    if (said < real)
        g_run->announced.set(op, id, sub, said);
    return said;
}

// A scalar answer of type double.  An alternating lie answers twice the
// truth (even index) or `value`.
double realAnswer(int op, int id, double real)
{
    const Lie* lie = lieFor(op, id);
    if (lie != nullptr && lie->kind == kAlternate)
        return lie->index % 2 == 0 ? 2.0 * real : lie->value;
    return lie != nullptr && (lie->kind == kSayOther || lie->kind == kBadDouble) ? lie->value : real;
}

int intAnswer(int op, int id, int real)
{
    const Lie* lie = lieFor(op, id);
    return lie != nullptr && (lie->kind == kSayOther || lie->kind == kAlternate) ? lie->number : real;
}

// One fetch of arrays: `fetch(count, arrays...)` writes up to `count`
// items of each array; the widths give doubles or ints per item.  The
// result, the arrays and the count are lied about as planned.
struct ArrayOut {
    double* d = nullptr;
    int* i = nullptr;
    int width = 1;
};

// `lie` is the call's lie (lieFor, asked once per call).
int fetchAnswer(const Lie* lie, int id, int countOp, int sub, int real, std::vector<ArrayOut> outs,
                const std::function<int(std::vector<ArrayOut>&)>& fetch)
{
    if (lie != nullptr && lie->kind == kLeaveUnwritten)
        return lie->number;
    const int cap = g_run != nullptr ? g_run->announced.cap(countOp, id, sub, real) : real;
    int written = 0;
    if (cap < real) {
        // Fetch into scratch, hand over what was announced.
        std::vector<std::vector<double>> doubles(outs.size());
        std::vector<std::vector<int>> ints(outs.size());
        std::vector<ArrayOut> scratch = outs;
        for (size_t k = 0; k < outs.size(); ++k) {
            if (outs[k].d != nullptr) {
                doubles[k].assign(static_cast<size_t>(real) * outs[k].width + 1, 0.0);
                scratch[k].d = doubles[k].data();
            }
            if (outs[k].i != nullptr) {
                ints[k].assign(static_cast<size_t>(real) * outs[k].width + 1, 0);
                scratch[k].i = ints[k].data();
            }
        }
        fetch(scratch);
        for (size_t k = 0; k < outs.size(); ++k) {
            if (outs[k].d != nullptr)
                std::copy_n(doubles[k].begin(), static_cast<size_t>(cap) * outs[k].width, outs[k].d);
            if (outs[k].i != nullptr)
                std::copy_n(ints[k].begin(), static_cast<size_t>(cap) * outs[k].width, outs[k].i);
        }
        written = cap;
    } else {
        written = fetch(outs);
    }
    if (lie == nullptr)
        return written;
    switch (lie->kind) {
    case kSayOther:
        return lie->number;
    case kBadDouble:
        for (ArrayOut& out : outs)
            spoil(out.d, written, out.width, lie->index, lie->value);
        return written;
    case kAlternate:
        for (ArrayOut& out : outs) {
            spoil(out.d, written, out.width, lie->index, lie->value);
            spoil(out.i, written, out.width, lie->index, lie->number);
        }
        return written;
    case kBadInt:
        for (ArrayOut& out : outs)
            spoil(out.i, written, out.width, lie->index, lie->number);
        return written;
    case kCountOff:
        return written + lie->number % 5;
    default:
        return written;
    }
}

// Wraps the model's answers of every lied-about operation.
void installLiar(qorhost::ReferenceHost& host, const ReferenceGeometry& model)
{
    auto& v = host.vertex;
    auto& e = host.edge;
    auto& f = host.face;
    // The true counts, taken before their operations are wrapped.
    const auto numFacetPoints = e.on_queryNumFacetPoints;
    const auto numLoops = f.on_queryNumLoops;
    const auto loopEdgeCount = f.on_queryLoopEdgeCount;
    const auto numLoopEdges = f.on_queryNumLoopEdges;

    v.on_queryCoordinates = [orig = v.on_queryCoordinates, &model](int id, double* xyz) {
        const Lie* moved = lieFor(kVertexMoved, id);
        if (moved != nullptr && moved->kind == kLeaveUnwritten)
            return;
        orig(id, xyz);
        if (const Lie* lie = lieFor(kVertexCoordinates, id); lie != nullptr && xyz != nullptr)
            xyz[lie->index % 3] = lie->value;
        if (moved == nullptr || xyz == nullptr)
            return;
        switch (moved->kind) {
        case kSayOther:  // onto another vertex: a zero-length edge
            if (!model.vertices().empty()) {
                const auto& other = model.vertices()[static_cast<size_t>(moved->index) % model.vertices().size()];
                std::copy(other.p.begin(), other.p.end(), xyz);
            }
            break;
        case kBadInt:  // off its edges' ends
            xyz[moved->index % 3] += moved->value;
            break;
        case kCountOff:  // the origin
            xyz[0] = xyz[1] = xyz[2] = 0.0;
            break;
        default:
            xyz[moved->index % 3] = moved->value;
            break;
        }
    };
    e.on_queryEndVertices = [orig = e.on_queryEndVertices](int id, int* ends) {
        const Lie* lie = lieFor(kEdgeEnds, id);
        if (lie != nullptr && lie->kind == kLeaveUnwritten)
            return lie->number;
        const int result = orig(id, ends);
        if (lie != nullptr && ends != nullptr) {
            if (lie->kind == kBadInt)
                ends[lie->index % 2] = lie->number;
            else if (lie->kind == kSayOther)
                ends[1] = ends[0];  // a closed edge that is not one
            else if (lie->kind == kAlternate)
                std::swap(ends[0], ends[1]);  // the ends change places between calls
            else
                return result + lie->number % 5;
        }
        return result;
    };
    e.on_queryLength = [orig = e.on_queryLength](int id) { return realAnswer(kEdgeLength, id, orig(id)); };
    e.on_queryPointAtParameter = [orig = e.on_queryPointAtParameter](int id, double t, double* p) {
        const Lie* lie = lieFor(kEdgePoint, id);
        if (lie != nullptr && lie->kind == kLeaveUnwritten)
            return lie->number;
        const int result = orig(id, t, p);
        if (lie != nullptr && p != nullptr && lie->kind != kSayOther)
            p[lie->index % 3] = lie->value;
        return lie != nullptr && lie->kind == kSayOther ? lie->number : result;
    };
    e.on_queryParameterAtPoint = [orig = e.on_queryParameterAtPoint](int id, const double* p, double* t) {
        const Lie* lie = lieFor(kEdgeParameter, id);
        if (lie != nullptr && lie->kind == kLeaveUnwritten)
            return lie->number;
        const int result = orig(id, p, t);
        if (lie != nullptr && t != nullptr && lie->kind != kSayOther)
            *t = lie->value;  // out of range, NaN, ...
        return lie != nullptr && lie->kind == kSayOther ? lie->number : result;
    };
    e.on_queryCurvatureVector = [orig = e.on_queryCurvatureVector](int id, double t, double* c) {
        const int result = orig(id, t, c);
        if (const Lie* lie = lieFor(kEdgeCurvature, id); lie != nullptr && c != nullptr)
            c[lie->index % 3] = lie->value;
        return result;
    };
    e.on_queryRadiusOfCurvature = [orig = e.on_queryRadiusOfCurvature](int id, double t, double* r) {
        const int result = orig(id, t, r);
        if (const Lie* lie = lieFor(kEdgeRadius, id); lie != nullptr && r != nullptr)
            *r = lie->value;
        return result;
    };
    e.on_queryNumFacetPoints = [orig = e.on_queryNumFacetPoints](int id) {
        return countAnswer(kEdgeNumFacetPoints, id, 0, orig(id));
    };
    e.on_queryFacetPoints = [orig = e.on_queryFacetPoints, count = numFacetPoints](int id, int* ids,
                                                                                            double* xyz) {
        return fetchAnswer(lieFor(kEdgeFacetPoints, id), id, kEdgeNumFacetPoints, 0, std::max(count(id), 0),
                           {{nullptr, ids, 1}, {xyz, nullptr, 3}},
                           [&](std::vector<ArrayOut>& out) { return orig(id, out[0].i, out[1].d); });
    };
    e.on_queryFacetParameters = [orig = e.on_queryFacetParameters, count = numFacetPoints](int id,
                                                                                                    double* t) {
        return fetchAnswer(lieFor(kEdgeFacetParameters, id), id, kEdgeNumFacetPoints, 0, std::max(count(id), 0),
                           {{t, nullptr, 1}}, [&](std::vector<ArrayOut>& out) { return orig(id, out[0].d); });
    };
    e.on_queryFacetRadii = [orig = e.on_queryFacetRadii, count = numFacetPoints](int id, double* r) {
        return fetchAnswer(lieFor(kEdgeFacetRadii, id), id, kEdgeNumFacetPoints, 0, std::max(count(id), 0), {{r, nullptr, 1}},
                           [&](std::vector<ArrayOut>& out) { return orig(id, out[0].d); });
    };
    e.on_queryEdgeType = [orig = e.on_queryEdgeType](int id) { return intAnswer(kEdgeType, id, orig(id)); };
    e.on_queryFacetTolerance = [orig = e.on_queryFacetTolerance](int id) {
        return realAnswer(kEdgeTolerance, id, orig(id));
    };

    f.on_queryNumLoops = [orig = f.on_queryNumLoops](int id) { return countAnswer(kFaceNumLoops, id, 0, orig(id)); };
    f.on_queryLoopIds = [orig = f.on_queryLoopIds, count = numLoops](int id, int* loops) {
        // Alternating: one id becomes some loop's id, maybe another face's
        // or this face's other loop.
        const Lie* lie = lieFor(kFaceLoopIds, id);
        Lie known;
        if (lie != nullptr && lie->kind == kAlternate) {
            known = *lie;
            known.number = 601 + (lie->index / 2) % 8;
            lie = &known;
        }
        return fetchAnswer(lie, id, kFaceNumLoops, 0, std::max(count(id), 0), {{nullptr, loops, 1}},
                           [&](std::vector<ArrayOut>& out) { return orig(id, out[0].i); });
    };
    f.on_queryLoopEdgeCount = [orig = f.on_queryLoopEdgeCount](int id, int loop) {
        return countAnswer(kFaceLoopEdgeCount, id, loop, orig(id, loop));
    };
    f.on_queryLoopEdges = [orig = f.on_queryLoopEdges, count = loopEdgeCount](int id, int loop,
                                                                                       int* edges, int* senses) {
        // Alternating: one edge left out of the loop.
        const Lie* lie = lieFor(kFaceLoopEdges, id);
        const bool dropOne = lie != nullptr && lie->kind == kAlternate;
        const int written =
            fetchAnswer(dropOne ? nullptr : lie, id, kFaceLoopEdgeCount, loop, std::max(count(id, loop), 0),
                        {{nullptr, edges, 1}, {nullptr, senses, 1}},
                        [&](std::vector<ArrayOut>& out) { return orig(id, loop, out[0].i, out[1].i); });
        if (!dropOne || written <= 1 || edges == nullptr)
            return written;
        for (int k = lie->index % written; k + 1 < written; ++k) {
            edges[k] = edges[k + 1];
            if (senses != nullptr)
                senses[k] = senses[k + 1];
        }
        return written - 1;
    };
    f.on_queryNumLoopEdges = [orig = f.on_queryNumLoopEdges](int id) {
        return countAnswer(kFaceNumLoopEdges, id, 0, orig(id));
    };
    f.on_queryAllLoopEdges = [orig = f.on_queryAllLoopEdges, count = numLoopEdges](int id, int* edges) {
        return fetchAnswer(lieFor(kFaceAllLoopEdges, id), id, kFaceNumLoopEdges, 0, std::max(count(id), 0),
                           {{nullptr, edges, 1}}, [&](std::vector<ArrayOut>& out) { return orig(id, out[0].i); });
    };
    f.on_querySurfaceType = [orig = f.on_querySurfaceType](int id) {
        return intAnswer(kFaceSurfaceType, id, orig(id));
    };
    // The facet nodes: their coordinates and ids, and their (u, v).  The
    // counts stay true, so that what is written fits.
    f.on_queryFacetNodes = [orig = f.on_queryFacetNodes, count = f.on_queryNumFacetNodes](
                               int id, int* ids, double* xyz, double* uv, double* vectors) {
        const Lie* nodes = lieFor(kFaceFacetNodes, id);
        const Lie* params = lieFor(kFaceFacetUV, id);
        if (nodes != nullptr && nodes->kind == kLeaveUnwritten)
            return nodes->number;
        const bool uvUnwritten = params != nullptr && params->kind == kLeaveUnwritten;
        const int written = orig(id, ids, xyz, uvUnwritten ? nullptr : uv, vectors);
        const int n = std::min(written, std::max(count(id), 0));
        int result = written;
        if (nodes != nullptr) {
            switch (nodes->kind) {
            case kSayOther: result = nodes->number; break;
            case kBadInt: spoil(ids, n, 1, nodes->index, nodes->number); break;
            case kCountOff: result = written + nodes->number % 5; break;
            default: spoil(xyz, n, 3, nodes->index, nodes->value); break;
            }
        }
        if (params != nullptr && uv != nullptr && n > 0) {
            switch (params->kind) {
            case kSayOther:  // u and v change places: the face turns over
                for (int k = 0; k < n; ++k)
                    std::swap(uv[2 * k], uv[2 * k + 1]);
                break;
            case kBadInt:  // every (u, v) scaled, by zero, minus one, NaN, ...
                for (int k = 0; k < 2 * n; ++k)
                    uv[k] *= params->value;
                break;
            case kCountOff: {  // one node takes another's (u, v): a fold
                const int from = params->index % n, to = (params->index + 1) % n;
                uv[2 * to] = uv[2 * from];
                uv[2 * to + 1] = uv[2 * from + 1];
                break;
            }
            case kLeaveUnwritten: break;
            default: spoil(uv, n, 2, params->index, params->value); break;
            }
        }
        return result;
    };
    // The facets.  Only the fetch lies about the answer, not the counting
    // call, so that what is written fits.
    f.on_queryFacetMesh = [orig = f.on_queryFacetMesh](int id, int* facets, int* labels, int* normalCount,
                                                       double* normals, int option) {
        const Lie* lie = facets != nullptr ? lieFor(kFaceFacetMesh, id) : nullptr;
        if (lie != nullptr && lie->kind == kLeaveUnwritten)
            return lie->number;
        const int result = orig(id, facets, labels, normalCount, normals, option);
        if (lie == nullptr || result <= 0)
            return result;
        const int t = lie->index % result;
        switch (lie->kind) {
        case kSayOther: return lie->number;
        case kBadInt: facets[3 * t + lie->index % 3] = lie->number; break;
        case kBadDouble:
            if (normals != nullptr && normalCount != nullptr && *normalCount > 0)
                spoil(normals, *normalCount, 3, lie->index, lie->value);
            break;
        case kCountOff:  // one facet turned over
            std::swap(facets[3 * t], facets[3 * t + 1]);
            if (labels != nullptr)
                std::swap(labels[3 * t], labels[3 * t + 1]);
            break;
        default:  // one facet with a corner twice
            facets[3 * t + 1] = facets[3 * t];
            if (labels != nullptr)
                labels[3 * t + 1] = labels[3 * t];
            break;
        }
        return result;
    };

    auto& mf = host.meshFace;
    mf.on_queryElementSize = [orig = mf.on_queryElementSize](int id, double* size) {
        const int result = orig ? orig(id, size) : 0;
        if (const Lie* lie = lieFor(kFaceElementSize, id); lie != nullptr && size != nullptr) {
            if (lie->kind == kLeaveUnwritten)
                return lie->number;
            *size = lie->value;
        }
        return result;
    };
    mf.on_queryElementType = [orig = mf.on_queryElementType](int id) {
        return intAnswer(kFaceElementType, id, orig ? orig(id) : 3);
    };
    host.meshEdge.on_queryElementOrder = [](int id) { return intAnswer(kEdgeElementOrder, id, 1); };
}

ReferenceGeometry modelFor(int choice)
{
    switch (choice) {
    case 0: return ReferenceGeometry::unitSquare();
    case 1: return ReferenceGeometry::squarePlateWithSquareHole();
    case 2: return ReferenceGeometry::lShapedPlate();
    case 3: return ReferenceGeometry::quarterAnnulus();
    case 4: return ReferenceGeometry::plateWithCircularHole();
    case 5: return ReferenceGeometry::threeFacesOnOneLine();
    case 6: return ReferenceGeometry::cylinderSide();
    default: return ReferenceGeometry::separateUnitSquares(2, 2);
    }
}

// The model's ids of one kind, and ids no model has.
std::vector<int> requestIds(FuzzBytes& in, const std::vector<int>& known)
{
    std::vector<int> ids;
    const int count = in.below(6);
    for (int k = 0; k < count; ++k) {
        if (!known.empty() && in.byte() < 220)
            ids.push_back(known[static_cast<size_t>(in.below(static_cast<int>(known.size())))]);
        else
            ids.push_back(in.integer());
    }
    if (ids.empty())
        ids = known;
    return ids;
}

// When the host asks to stop (0: never): qorAbort from the callback-th
// callback the run's thread makes after qorInit, and yes to the poll-th
// abort poll.  keepAsking answers every later poll with yes too; again
// calls qorAbort from every later callback too (so also from those the
// library makes while it cleans up an abort).  Callbacks and polls of the
// library's pool threads are neither counted nor answered with yes, so
// that a run is the same every time.
struct AbortPlan {
    int callback = 0;
    int poll = 0;
    bool keepAsking = false;
    bool again = false;
};

AbortPlan readAbortPlan(FuzzBytes& in)
{
    AbortPlan plan;
    plan.callback = in.u16() % 4096;
    plan.poll = in.byte();
    const uint8_t flags = in.byte();
    plan.keepAsking = (flags & 1) != 0;
    plan.again = (flags & 2) != 0;
    return plan;
}

// Carries out the plan; counts the requests made.
class AbortingHost {
public:
    AbortingHost(qorhost::ReferenceHost& host, const AbortPlan& plan) : m_plan(plan)
    {
        host.debug.on_isAbortRequested = [this] { return poll(); };
        qorhost::CallLog::setCallObserver([this](const char*) { callback(); });
    }
    ~AbortingHost() { qorhost::CallLog::setCallObserver(nullptr); }
    AbortingHost(const AbortingHost&) = delete;
    AbortingHost& operator=(const AbortingHost&) = delete;

    int requests() const { return m_requests; }
    int callbacks() const { return m_callbacks; }
    int polls() const { return m_polls; }

private:
    bool onRunThread() const { return std::this_thread::get_id() == m_runThread; }

    void callback()
    {
        if (!onRunThread())
            return;
        ++m_callbacks;
        if (m_plan.callback == 0)
            return;
        if (m_callbacks == m_plan.callback || (m_plan.again && m_callbacks > m_plan.callback)) {
            ++m_requests;
            qorAbort();
        }
    }

    bool poll()
    {
        if (!onRunThread())
            return false;
        ++m_polls;
        if (m_plan.poll == 0)
            return false;
        if (m_polls == m_plan.poll || (m_plan.keepAsking && m_polls > m_plan.poll)) {
            ++m_requests;
            return true;
        }
        return false;
    }

    const AbortPlan m_plan;
    const std::thread::id m_runThread = std::this_thread::get_id();
    int m_callbacks = 0;
    int m_polls = 0;
    int m_requests = 0;
};

// After a run that answered 27 the mesh database is gone: no edge or face
// of the model has a mesh.
void checkNothingLeft(const std::vector<int>& edgeIds, const std::vector<int>& faceIds)
{
    for (int id : edgeIds)
        check(qorQueryNumEdgeNodes(id) <= 0, "an aborted run left an edge mesh");
    for (int id : faceIds)
        check(qorQueryNumFaceElements(id) <= 0 && qorQueryNumFaceNodes(id) <= 0, "an aborted run left a face mesh");
}

bool contains(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The edge's nodes as the queries give them: a count that agrees with the
// fetch, and finite coordinates after a run that answered success.
// Answers the count.
int checkedEdgeNodes(int edgeId, bool succeeded)
{
    const int count = qorQueryNumEdgeNodes(edgeId);
    if (count <= 0)
        return count;
    std::vector<int> ids(static_cast<size_t>(count) + 1), extra(static_cast<size_t>(count) + 1);
    std::vector<double> xyz(3 * (static_cast<size_t>(count) + 1));
    const int got = qorQueryEdgeNodes(edgeId, ids.data(), xyz.data(), extra.data());
    check(got == count, "edge node count and fetch disagree");
    for (int k = 0; k < 3 * got && succeeded; ++k)
        check(std::isfinite(xyz[static_cast<size_t>(k)]), "a success with an edge node that is not finite");
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzBytes in(data, size);
    Run run;
    g_run = &run;

    const ReferenceGeometry model = modelFor(in.below(8));
    qorhost::ReferenceHost host;
    model.install(host);
    qorhost::ReferenceMeshOptions options;
    static const int kShapes[] = {3, 3, 4, 0, -1};
    options.elementShape = kShapes[in.below(5)];
    options.mesherOption = in.flag() ? 5 : in.integer();
    options.optionFlags = in.flag() ? 0x2 : in.integer();
    // An honest size: an eighth to a quarter of the model's unit.
    options.defaultFaceSize = in.within(0.125, 1.0);
    options.install(host);

    std::vector<int> vertexIds, edgeIds, faceIds;
    for (const auto& vertex : model.vertices())
        vertexIds.push_back(vertex.id);
    for (const auto& edge : model.edges())
        edgeIds.push_back(edge.id);
    for (const auto& face : model.faces())
        faceIds.push_back(face.id);
    auto idsOf = [&](int op) -> const std::vector<int>& {
        const Entity entity = entityOf(op);
        return entity == kVertexEntity ? vertexIds : entity == kEdgeEntity ? edgeIds : faceIds;
    };

    // The lies: each names an operation, an entity (or all) and a way.  The
    // first list, read up front, holds the basic operations and ways; the
    // second, read after the requests, any of them.
    auto readLies = [&](int opCount, int kindCount) {
        const int numLies = in.below(6);
        for (int k = 0; k < numLies; ++k) {
            const int op = in.below(opCount);
            const std::vector<int>& pool = idsOf(op);
            int id = kAnyId;
            const uint8_t which = in.byte();
            if (which < 200 && !pool.empty())
                id = pool[static_cast<size_t>(which) % pool.size()];
            Lie lie;
            lie.kind = static_cast<LieKind>(in.below(kindCount));
            lie.number = in.integer();
            lie.value = in.real();
            lie.index = in.below(64);
            run.plan.add(op, id, lie);
            if (std::getenv("QOR_FUZZ_VERBOSE"))
                std::fprintf(stderr, "lie: operation %d, entity %d, way %d, number %d, value %g, index %d\n", op, id,
                             static_cast<int>(lie.kind), lie.number, lie.value, lie.index);
        }
    };
    readLies(kBasicOpCount, kBasicLieKinds);

    // What the host asks for, read before anything runs.
    std::vector<int> edgeRequest = requestIds(in, edgeIds);
    std::vector<int> faceRequest = requestIds(in, faceIds);
    const bool meshFaces = in.flag();
    const AbortPlan abortPlan = readAbortPlan(in);
    readLies(kOpCount, kLieKinds);
    // Whether qorMeshFaceEdges runs before qorMeshFaces (it does unless the
    // input says otherwise).
    const bool meshFaceEdgesFirst = !in.flag();
    installLiar(host, model);

    // Entities whose answers may lie: an edge through its own operations or
    // any vertex; a face through its own operations or any edge or vertex.
    // For the others a success must come with a mesh.  A finite lie about
    // an edge's facet points or a face's facet nodes may move the mesh with
    // them: the shape of that edge, and of that face and its edges' faces,
    // is not checked, only the mesh's soundness.
    bool edgesTouched = false;
    std::vector<int> touchedEdges, touchedFaces, shapelessEdges, shapelessFaces;
    for (int op = 0; op < kOpCount; ++op)
        for (int id : idsOf(op)) {
            const Lie* lie = run.plan.find(op, id);
            if (lie == nullptr)
                continue;
            const Entity entity = entityOf(op);
            if (entity == kVertexEntity)
                edgesTouched = true;
            else if (entity == kEdgeEntity)
                touchedEdges.push_back(id);
            else
                touchedFaces.push_back(id);
            const bool movesPoints = (lie->kind == kBadDouble || lie->kind == kAlternate) && std::isfinite(lie->value);
            if (op == kEdgeFacetPoints && movesPoints)
                shapelessEdges.push_back(id);
            if (op == kFaceFacetNodes && movesPoints)
                shapelessFaces.push_back(id);
        }
    for (const auto& face : model.faces())
        for (const auto& loop : face.loops)
            for (int edge : loop.edges)
                if (contains(shapelessEdges, edge))
                    shapelessFaces.push_back(face.id);
    const bool allFacesTouched = edgesTouched || !touchedEdges.empty();
    auto honestEdge = [&](int id) { return contains(edgeIds, id) && !edgesTouched && !contains(touchedEdges, id); };
    auto honestFace = [&](int id) { return contains(faceIds, id) && !allFacesTouched && !contains(touchedFaces, id); };

    // A mesh handed back with a success is checked against the model; a
    // broken one is a finding.  QOR_FUZZ_CHECK_KEPT=1 checks the meshes a
    // failed run kept as well.
    const bool checkKept = std::getenv("QOR_FUZZ_CHECK_KEPT") != nullptr;
    auto unique = [](std::vector<int> ids) {
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    };
    auto checkEdge = [&](int id) {
        if (!contains(edgeIds, id) || qorQueryNumEdgeNodes(id) <= 0)
            return;
        const std::string problem = fuzzcheck::checkEdgeMesh(model, id, !contains(shapelessEdges, id));
        if (!problem.empty())
            fuzzhost::fault(("a broken edge mesh: " + problem).c_str());
    };
    auto checkFace = [&](int id) {
        if (!contains(faceIds, id) || qorQueryNumFaceElements(id) <= 0)
            return;
        const std::string problem = fuzzcheck::checkFaceMesh(model, id, !contains(shapelessFaces, id));
        if (std::getenv("QOR_FUZZ_VERBOSE"))
            std::fprintf(stderr, "face %d: %d elements checked\n", id, qorQueryNumFaceElements(id));
        if (!problem.empty())
            fuzzhost::fault(("a broken face mesh: " + problem).c_str());
    };
    auto loopEdgesOf = [&](int faceId) {
        std::vector<int> edges;
        if (const auto* face = model.face(faceId))
            for (const auto& loop : face->loops)
                edges.insert(edges.end(), loop.edges.begin(), loop.edges.end());
        return edges;
    };

    fuzzhost::start(host);
    AbortingHost asking(host, abortPlan);
    // A run during which the host asked to stop answers 27 and leaves no
    // mesh.  Answers a run's code and whether the host asked during it.
    // A run that told the host it refused an answer (fatal 111) has failed
    // for the entity and answers so.
    auto runChecked = [&](auto&& request) {
        const int before = asking.requests();
        const size_t fatalBefore = host.errorHandler.fatalErrors.size();
        const int code = request();
        const bool asked = asking.requests() != before;
        bool refused = false;
        for (size_t k = fatalBefore; k < host.errorHandler.fatalErrors.size(); ++k)
            refused = refused || host.errorHandler.fatalErrors[k].code == 111;
        if (code == 0 && !asked)
            check(!refused, "a run answered 0 after telling the host it refused an answer (fatal 111)");
        if (std::getenv("QOR_FUZZ_VERBOSE"))
            std::fprintf(stderr, "run: %d%s, %d callbacks and %d polls so far\n", code, asked ? " (asked to stop)" : "",
                         asking.callbacks(), asking.polls());
        if (asked) {
            check(code == 27, "a run during which the host asked to stop did not answer 27");
            checkNothingLeft(edgeIds, faceIds);
        }
        return std::make_pair(code, asked);
    };

    const auto [edgeCode, edgeAsked] =
        runChecked([&] { return qorMeshEdges(static_cast<int>(edgeRequest.size()), edgeRequest.data()); });
    for (int id : edgeRequest) {
        const int count = checkedEdgeNodes(id, edgeCode == 0);
        if (std::getenv("QOR_FUZZ_VERBOSE"))
            std::fprintf(stderr, "edge %d: %d nodes\n", id, count);
        if (edgeCode == 0 && honestEdge(id) && !edgeAsked)
            check(count >= 2, "qorMeshEdges answered 0 but an edge has no mesh");
    }
    if (!edgeAsked && (edgeCode == 0 || checkKept))
        for (int id : unique(edgeRequest))
            checkEdge(id);

    const auto [faceEdgeCode, faceEdgeAsked] = meshFaceEdgesFirst ? runChecked([&] {
        return qorMeshFaceEdges(static_cast<int>(faceRequest.size()), faceRequest.data());
    }) : std::make_pair(-1, false);
    for (int id : edgeIds)
        checkedEdgeNodes(id, edgeCode == 0 && faceEdgeCode == 0);
    if (!faceEdgeAsked && (faceEdgeCode == 0 || checkKept))
        for (int faceId : unique(faceRequest))
            for (int id : unique(loopEdgesOf(faceId))) {
                if (faceEdgeCode == 0 && honestFace(faceId))
                    check(qorQueryNumEdgeNodes(id) >= 2, "qorMeshFaceEdges answered 0 but an edge of a face has no mesh");
                checkEdge(id);
            }

    if (meshFaces) {
        const auto [faceCode, faceAsked] =
            runChecked([&] { return qorMeshFaces(static_cast<int>(faceRequest.size()), faceRequest.data()); });
        for (int id : faceRequest) {
            const int elements = qorQueryNumFaceElements(id);
            if (faceCode == 0 && honestFace(id) && !faceAsked)
                check(elements > 0, "qorMeshFaces answered 0 but a face has no mesh");
            if (elements > 0) {
                const int nodes = qorQueryNumFaceNodes(id);
                check(nodes >= 3, "a meshed face without nodes");
                std::vector<int> nodeIds(static_cast<size_t>(nodes) + 1);
                std::vector<double> xyz(3 * (static_cast<size_t>(nodes) + 1)), uv(2 * (static_cast<size_t>(nodes) + 1));
                const int got = qorQueryFaceNodes(id, nodeIds.data(), xyz.data(), uv.data());
                check(got == nodes, "face node count and fetch disagree");
                for (int k = 0; k < 3 * got && faceCode == 0; ++k)
                    check(std::isfinite(xyz[static_cast<size_t>(k)]), "a success with a face node that is not finite");
            }
        }
        if (!faceAsked && (faceCode == 0 || checkKept))
            for (int id : unique(faceRequest))
                checkFace(id);
    }
    qorEnd();
    g_run = nullptr;
    return 0;
}
