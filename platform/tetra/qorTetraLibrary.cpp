// The tetra layer: objects, parameters, messages, checks, region choice,
// result queries and optimisation passes around the TetGen runs.
#include "qorTetraLibrary.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <queue>

#include "qorTetraTetGen.h"

// Turns a closed triangle skin into a tetrahedral mesh behind a C-style interface of contexts,
// meshes, size maps and sessions. A run pulls the skin through callbacks into flat 0-based arrays,
// refuses unsound input with messages, hands the rest to qorTetGenMesh and rebuilds the output as
// a result mesh whose regions carry tags from 1 up. The session owns that result and reuses one
// object for it from run to run, while context, surface and size map are borrowed pointers that
// must outlive the runs. Optimisation passes change the result in place, so a generation has to
// come first. An installed script can make calls fail by name and can replace runs.
struct meshgems_context_t_ {
    meshgems_message_callback_t messageCallback = nullptr;
    void* messageUserData = nullptr;
    meshgems_interrupt_callback_t interruptCallback = nullptr;
    void* interruptUserData = nullptr;
    // Set by emit and by interrupted, and cleared at the start of runGeneration. Until then each
    // poll through interrupted answers true, in the optimisation calls as well.
    bool callbackFailed = false;  // a callback threw: the run stops as interrupted
};

// Serves two roles told apart by isResult. An input surface is described by its callbacks and
// their user data, a result by its arrays. The callback setters refuse a result and the element
// queries refuse an input, so the two halves are not mixed.
struct meshgems_mesh_t_ {
    meshgems_context_t* context = nullptr;
    // Input surface callbacks.
    meshgems_get_count_t vertexCount = nullptr;
    void* vertexCountData = nullptr;
    meshgems_get_count_t triangleCount = nullptr;
    void* triangleCountData = nullptr;
    meshgems_get_vertex_coordinates_t vertexCoordinates = nullptr;
    void* vertexCoordinatesData = nullptr;
    meshgems_get_triangle_vertices_t triangleVertices = nullptr;
    void* triangleVerticesData = nullptr;
    meshgems_get_required_status_t vertexRequired = nullptr;
    void* vertexRequiredData = nullptr;
    meshgems_get_count_t edgeCount = nullptr;
    void* edgeCountData = nullptr;
    meshgems_get_edge_vertices_t edgeVertices = nullptr;
    void* edgeVerticesData = nullptr;
    meshgems_get_required_status_t edgeRequired = nullptr;
    void* edgeRequiredData = nullptr;
    // A result mesh (owned by its session).
    bool isResult = false;
    // Three doubles per vertex. Input vertices keep their places at the front, so an index into
    // the surface stays valid here, and the created vertices follow from fixedVertexCount on.
    std::vector<double> coordinates;
    // Four corners per tetrahedron, ordered so that signedVolume is positive: keepMaterial swaps
    // two corners where needed, and the vertex moves are refused when they would turn a positive
    // tetrahedron over.
    std::vector<int> tetrahedra;  // 0-based
    std::vector<int> tags;        // 1-based subdomain per tetrahedron
    // Also the test for a skin or hard point: an index below it came from the input. Both
    // smoothing passes start from this limit, and the overconstrained split looks for tetrahedra
    // whose four corners lie below it.
    int fixedVertexCount = 0;     // input vertices (never moved)
    // Aspect ratios of the tetrahedra, made on the first query and dropped
    // whenever the mesh changes (callers ask for every tetrahedron, more
    // than once).
    std::vector<double> ratios;
    // The total volume, known while the result is as it was built.
    double volume = 0.0;
    // Cleared by liftSlivers and optimise because they change the mesh;
    // meshgems_mesh_compute_statistics then sums the volume itself instead of using the stored
    // one.
    bool volumeKnown = false;
};

// Borrowed by a session. readSurface calls the callback with the 1-based vertex numbers of the
// session's surface, in a run that wants sizes.
struct meshgems_sizemap_t_ {
    meshgems_mesh_t* mesh = nullptr;
    int kind = 0;
    meshgems_sizemap_iso_mesh_vertex_t callback = nullptr;
    void* userData = nullptr;
};

// Built on the stack by emitText and alive only while the message callback runs, so a callback
// that needs the text or the numbers later has to copy them.
struct meshgems_message_t_ {
    int number = 0;
    std::string description;
    std::vector<int> integers;
    std::vector<double> reals;
};

// Parameters stay as they were last set and apply to the runs that follow; the defaults here hold
// until meshgems_tetra_set_param replaces them.
struct meshgems_tetra_session_t_ {
    meshgems_context_t* context = nullptr;
    meshgems_mesh_t* surface = nullptr;
    meshgems_sizemap_t* sizemap = nullptr;
    // Parameters.
    int verbose = 0;
    double sliverAngle = 5.0;
    // The number of intersecting triangles that checkIntersections reports in one run. It limits
    // the messages, not the verdict: the run is refused all the same.
    long maxErrorCount = std::numeric_limits<int>::max();
    // 1 keeps the material region of largest volume, 0 keeps every material region with its own
    // tag.
    int component = 1;
    // Factor on every vertex size, applied before the cap maxSize.
    double scale = 1.0;
    double gradation = 1.05;
    // 0 means that sizes have no cap.
    double maxSize = 0.0;
    bool safeBoundary = false;
    // Passed on to TetGen, and also the number of sweeps of the smoothing passes, where 0 still
    // gives one sweep.
    int optimisationLevel = 2;
    // Largest dihedral angle the generation's optimisation aims at
    // (degrees): slivers have one near 180.  150 lifts the smallest angles
    // of a uniform box mesh above 10 degrees at little cost; 0 turns the
    // sliver removal off (TetGen's own optimisation only).
    double maxDihedralAngle = 150.0;
    // Result.
    meshgems_mesh_t* result = nullptr;
    bool resultLent = false;
    int subdomainCount = 0;
};

namespace {

// Null in ordinary use. The script is borrowed: qorTetraSetScript stores the pointer, and the
// calls write their records into the object behind it.
std::atomic<qorTetraScript*> g_pzScript{nullptr};

// A scripted failure of the named call (tests only).
bool scriptFails(const char* call)
{
    qorTetraScript* script = g_pzScript.load();
    if (!script)
        return false;
    // The call is recorded before the comparison, so the list contains the failing call too.
    // Callers test their arguments first with a short-circuiting or, so a call refused for a null
    // argument leaves no record.
    script->calls.push_back(call);
    return script->failingCall == call;
}

// Answers OK even when the callback throws. The exception ends here and is remembered in
// callbackFailed, which the next poll of interrupted turns into a stop; callers of emit therefore
// need no check of their own.
meshgems_status_t emit(meshgems_context_t* context, meshgems_message_t& message)
{
    if (!context || !context->messageCallback)
        return MESHGEMS_STATUS_OK;
    try {
        context->messageCallback(&message, context->messageUserData);
    } catch (...) {
        context->callbackFailed = true;
    }
    return MESHGEMS_STATUS_OK;
}

// Progress notes carry number 0 and problems one of the QOR_TETRA_MSG_ numbers, so a callback can
// tell them apart without reading the text.
void emitText(meshgems_context_t* context, int number, const std::string& text, std::vector<int> integers = {},
              std::vector<double> reals = {})
{
    meshgems_message_t message;
    message.number = number;
    message.description = text;
    message.integers = std::move(integers);
    message.reals = std::move(reals);
    emit(context, message);
}

// Polls the interrupt callback: true when the run must stop.
bool interrupted(meshgems_context_t* context)
{
    if (!context)
        return false;
    // A callback that has thrown counts as a request to stop, and the interrupt callback is not
    // asked again.
    if (context->callbackFailed)
        return true;
    if (!context->interruptCallback)
        return false;
    meshgems_integer flag = 0;
    try {
        context->interruptCallback(&flag, context->interruptUserData);
    } catch (...) {
        context->callbackFailed = true;
        return true;
    }
    return flag != 0;
}

// Takes the whole text as a decimal number or refuses it, leaving value untouched on failure. "12"
// gives 12, while "12x" and "12 " stop before the terminator and are refused.
bool parseInt(const char* text, long& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an error left by an
    // earlier call would otherwise look like one of this call.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0')
        return false;
    value = v;
    return true;
}

// Same contract as parseInt for reals. The isfinite test refuses "nan" and "inf", which strtod
// accepts, and overflowing text such as "1e999", for which it returns infinity.
bool parseReal(const char* text, double& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// --- geometry -------------------------------------------------------------

inline const double* pointOf(const std::vector<double>& xyz, int i) { return &xyz[3 * static_cast<size_t>(i)]; }

// A sixth of the triple product of the three edges leaving a. The corners (0,0,0), (1,0,0),
// (0,1,0), (0,0,1) give +1/6; swapping two corners changes the sign, which is how the orientation
// of a tetrahedron is tested and mended.
double signedVolume(const double* a, const double* b, const double* c, const double* d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

double triangleArea(const double* a, const double* b, const double* c)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

double distance(const double* a, const double* b)
{
    const double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Stands for the ratio of a flat, inverted or non-finite tetrahedron. Being finite and huge, it
// works in max and in comparisons, so a vertex move that produces such a tetrahedron loses against
// a sound position.
constexpr double kDegenerateRatio = 1e30;

// sqrt(6)/12 * h_max * (sum of face areas) / (3 V): 1 for the regular tetrahedron.
double aspectRatio(const double* p0, const double* p1, const double* p2, const double* p3)
{
    const double v = signedVolume(p0, p1, p2, p3);
    // Written as a negation so that a NaN volume takes this branch as well.
    if (!(v > 0.0))
        return kDegenerateRatio;
    const double h = std::max({distance(p0, p1), distance(p0, p2), distance(p0, p3), distance(p1, p2),
                               distance(p1, p3), distance(p2, p3)});
    const double s = triangleArea(p0, p1, p2) + triangleArea(p0, p1, p3) + triangleArea(p0, p2, p3) +
                     triangleArea(p1, p2, p3);
    // For the regular tetrahedron of edge 1: h = 1, s = 4 * 0.4330 = 1.732 and v = 0.11785, so
    // 0.20412 * 1.732 / 0.35355 = 1. As v shrinks towards zero with the same edges, the value
    // grows without bound.
    const double q = std::sqrt(6.0) / 12.0 * h * s / (3.0 * v);
    return std::isfinite(q) ? q : kDegenerateRatio;
}

// Smallest dihedral angle in degrees.
double minDihedralAngle(const double* p[4])
{
    // Face f is the one opposite corner f. The corner order makes the four normals all point
    // outwards for a positive tetrahedron and all inwards for an inverted one, so the products of
    // two normals, and with them the angles, are the same for both orientations.
    static const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    double n[4][3];
    for (int f = 0; f < 4; ++f) {
        const double* a = p[faces[f][0]];
        const double* b = p[faces[f][1]];
        const double* c = p[faces[f][2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        n[f][0] = u[1] * v[2] - u[2] * v[1];
        n[f][1] = u[2] * v[0] - u[0] * v[2];
        n[f][2] = u[0] * v[1] - u[1] * v[0];
        const double l = std::sqrt(n[f][0] * n[f][0] + n[f][1] * n[f][1] + n[f][2] * n[f][2]);
        // A face without area has no normal. The answer 0 makes the tetrahedron the worst possible
        // one.
        if (!(l > 0.0))
            return 0.0;
        for (double& x : n[f])
            x /= l;
    }
    double smallest = 180.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            // The angle between two outward normals is 180 degrees minus the dihedral angle, hence
            // the minus sign. In the regular tetrahedron two unit normals have the product -1/3,
            // so c = 1/3 and the angle is about 70.53 degrees.
            const double c = -(n[i][0] * n[j][0] + n[i][1] * n[j][1] + n[i][2] * n[j][2]);
            // Rounding can push the product of two unit vectors slightly past 1, where acos would
            // give NaN; the clamp prevents that. The factor converts radians to degrees.
            const double angle = std::acos(std::clamp(c, -1.0, 1.0)) * 57.29577951308232;
            smallest = std::min(smallest, angle);
        }
    return smallest;
}

// Whether a dihedral angle of the tetrahedron is below the angle of the
// given cosine (no arc cosines: a pass over every tetrahedron).
bool hasDihedralBelow(const double* p[4], double cosine)
{
    static const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    double n[4][3];
    for (int f = 0; f < 4; ++f) {
        const double* a = p[faces[f][0]];
        const double* b = p[faces[f][1]];
        const double* c = p[faces[f][2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        n[f][0] = u[1] * v[2] - u[2] * v[1];
        n[f][1] = u[2] * v[0] - u[0] * v[2];
        n[f][2] = u[0] * v[1] - u[1] * v[0];
        const double l = std::sqrt(n[f][0] * n[f][0] + n[f][1] * n[f][1] + n[f][2] * n[f][2]);
        // Counts as below any angle, in line with minDihedralAngle, which answers 0 here.
        if (!(l > 0.0))
            return true;
        for (double& x : n[f])
            x /= l;
    }
    // The cosine falls as the angle grows, so an angle below the limit has a cosine above it. With
    // a limit of 10 degrees the threshold is about 0.985: an angle of 5 degrees has 0.996 and
    // counts, one of 20 degrees has 0.940 and does not.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (-(n[i][0] * n[j][0] + n[i][1] * n[j][1] + n[i][2] * n[j][2]) > cosine)
                return true;
    return false;
}

// The aspect ratio of a tetrahedron of the given signed volume (as
// aspectRatio, the volume taken unsigned: the caller orients it) and
// whether a dihedral angle is below the angle of `cosine`, from one set of
// face normals.
double measureTet(const double* p[4], double signedVolume, double cosine, bool& sliver)
{
    static const int faces[4][3] = {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}};
    double n[4][3], l[4];
    double area = 0.0;
    sliver = false;
    for (int f = 0; f < 4; ++f) {
        const double* a = p[faces[f][0]];
        const double* b = p[faces[f][1]];
        const double* c = p[faces[f][2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        n[f][0] = u[1] * v[2] - u[2] * v[1];
        n[f][1] = u[2] * v[0] - u[0] * v[2];
        n[f][2] = u[0] * v[1] - u[1] * v[0];
        l[f] = std::sqrt(n[f][0] * n[f][0] + n[f][1] * n[f][1] + n[f][2] * n[f][2]);
        // The length of the cross product is twice the face's area, so the same normals serve the
        // area sum of the ratio and the angle test.
        area += 0.5 * l[f];
        sliver = sliver || !(l[f] > 0.0);
    }
    // The normals are not scaled to unit length here. The threshold is multiplied by both lengths
    // instead, which gives the test of hasDihedralBelow without dividing the components. The loops
    // end at the first small angle.
    if (!sliver)
        for (int i = 0; i < 4 && !sliver; ++i)
            for (int j = i + 1; j < 4 && !sliver; ++j)
                sliver = -(n[i][0] * n[j][0] + n[i][1] * n[j][1] + n[i][2] * n[j][2]) > cosine * l[i] * l[j];
    // keepMaterial passes the volume measured before it reorders the corners, so the sign says
    // nothing about quality and only a zero or NaN volume is degenerate.
    const double volume = std::fabs(signedVolume);
    if (!(volume > 0.0))
        return kDegenerateRatio;
    double longest = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            longest = std::max(longest, distance(p[i], p[j]));
    const double q = std::sqrt(6.0) / 12.0 * longest * area / (3.0 * volume);
    return std::isfinite(q) ? q : kDegenerateRatio;
}

// --- input ------------------------------------------------------------------

struct Surface {
    int vertexCount = 0;
    int triangleCount = 0;
    std::vector<double> xyz;
    std::vector<int> triangles;  // 0-based
    // 1 for a vertex that must be a corner of the kept mesh. generate fails the run when such a
    // vertex is used by no tetrahedron.
    std::vector<char> required;
    std::vector<double> sizes;   // 0: none
    std::vector<int> edges;      // 0-based pairs
};

// Bounds the index lists attached to messages. For open edges the list holds two ends per edge,
// which leaves room for 32 edges.
constexpr size_t kMaxIntegersPerMessage = 64;

// Reads the surface through its callbacks and checks what TetGen cannot
// survive.  Errors are emitted as messages; answers a status.
meshgems_status_t readSurface(meshgems_tetra_session_t* s, Surface& out, bool withSizes)
{
    meshgems_mesh_t* m = s->surface;
    meshgems_context_t* ctx = s->context;
    // These four callbacks are the least that describes a surface. The required statuses, the
    // edges and the sizes are optional.
    if (!m || !m->vertexCount || !m->triangleCount || !m->vertexCoordinates || !m->triangleVertices) {
        emitText(ctx, QOR_TETRA_MSG_BAD_INPUT, "surface mesh without vertex or triangle callbacks");
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    }
    meshgems_integer n = 0, t = 0;
    // A tetrahedron, with four vertices and four triangles, is the smallest closed skin, so
    // smaller counts are refused at once. The tests stop at the first failure: when the vertex
    // count cannot be read, the message shows the triangle count as 0.
    if (m->vertexCount(&n, m->vertexCountData) != MESHGEMS_STATUS_OK ||
        m->triangleCount(&t, m->triangleCountData) != MESHGEMS_STATUS_OK || n < 4 || t < 4 ||
        n > std::numeric_limits<int>::max() / 4 || t > std::numeric_limits<int>::max() / 4) {
        char text[160];
        std::snprintf(text, sizeof text, "surface mesh of %d vertices and %d triangles cannot bound a volume", n, t);
        emitText(ctx, QOR_TETRA_MSG_BAD_INPUT, text);
        return MESHGEMS_STATUS_ERROR;
    }
    out.vertexCount = n;
    out.triangleCount = t;
    out.xyz.assign(3 * static_cast<size_t>(n), 0.0);
    out.triangles.assign(3 * static_cast<size_t>(t), -1);
    out.required.assign(static_cast<size_t>(n), 0);
    std::vector<int> badVertices;
    for (int i = 0; i < n; ++i) {
        double* p = &out.xyz[3 * static_cast<size_t>(i)];
        // NaN and infinity are refused here because the geometric tests further on compare
        // distances and would give meaningless answers. The loop goes on after a bad vertex, so
        // one message names up to 64 of them. Callbacks count from 1 and the arrays from 0.
        if (m->vertexCoordinates(i + 1, p, m->vertexCoordinatesData) != MESHGEMS_STATUS_OK || !std::isfinite(p[0]) ||
            !std::isfinite(p[1]) || !std::isfinite(p[2]))
            if (badVertices.size() < kMaxIntegersPerMessage)
                badVertices.push_back(i + 1);
    }
    if (!badVertices.empty()) {
        emitText(ctx, QOR_TETRA_MSG_BAD_INPUT, "vertices without finite coordinates", badVertices);
        return MESHGEMS_STATUS_ERROR;
    }
    std::vector<int> badTriangles;
    for (int i = 0; i < t; ++i) {
        meshgems_integer v[3] = {0, 0, 0};
        bool ok = m->triangleVertices(i + 1, v, m->triangleVerticesData) == MESHGEMS_STATUS_OK;
        for (int k = 0; k < 3; ++k) {
            // Once false, ok stays false for the triangle. The indices are stored even then, but
            // nothing reads them, since a bad triangle ends the function below.
            ok = ok && v[k] >= 1 && v[k] <= n;
            out.triangles[3 * static_cast<size_t>(i) + k] = v[k] - 1;
        }
        if (!ok && badTriangles.size() < kMaxIntegersPerMessage)
            badTriangles.push_back(i + 1);
    }
    if (!badTriangles.empty()) {
        emitText(ctx, QOR_TETRA_MSG_BAD_INPUT, "triangles naming a vertex that does not exist", badTriangles);
        return MESHGEMS_STATUS_ERROR;
    }
    if (m->vertexRequired)
        for (int i = 0; i < n; ++i) {
            // A callback that fails leaves the vertex not required; it does not fail the run.
            meshgems_integer r = 0;
            if (m->vertexRequired(i + 1, &r, m->vertexRequiredData) == MESHGEMS_STATUS_OK && r != 0)
                out.required[static_cast<size_t>(i)] = 1;
        }
    if (m->edgeCount && m->edgeVertices) {
        meshgems_integer e = 0;
        if (m->edgeCount(&e, m->edgeCountData) == MESHGEMS_STATUS_OK && e > 0 && e < std::numeric_limits<int>::max() / 2)
            for (int i = 0; i < e; ++i) {
                meshgems_integer v[2] = {0, 0};
                if (m->edgeVertices(i + 1, v, m->edgeVerticesData) == MESHGEMS_STATUS_OK && v[0] >= 1 && v[0] <= n &&
                    v[1] >= 1 && v[1] <= n) {
                    out.edges.push_back(v[0] - 1);
                    out.edges.push_back(v[1] - 1);
                }
            }
    }
    // A size that is missing, refused, not finite or not positive stays 0, and sizeField then
    // derives one from the skin edges. A boundary-only run asks for no sizes.
    out.sizes.assign(static_cast<size_t>(n), 0.0);
    if (withSizes && s->sizemap && s->sizemap->callback)
        for (int i = 0; i < n; ++i) {
            meshgems_real size = 0.0;
            if (s->sizemap->callback(i + 1, &size, s->sizemap->userData) == MESHGEMS_STATUS_OK && std::isfinite(size) &&
                size > 0.0)
                out.sizes[static_cast<size_t>(i)] = size;
        }
    return MESHGEMS_STATUS_OK;
}

// Degenerate triangles (a repeated vertex or no area).
meshgems_status_t checkDegenerate(meshgems_context_t* ctx, const Surface& s)
{
    bool bad = false;
    for (int i = 0; i < s.triangleCount; ++i) {
        const int* v = &s.triangles[3 * static_cast<size_t>(i)];
        const double* a = pointOf(s.xyz, v[0]);
        const double* b = pointOf(s.xyz, v[1]);
        const double* c = pointOf(s.xyz, v[2]);
        const double longest = std::max({distance(a, b), distance(b, c), distance(c, a)});
        // The area is compared with the square of the longest edge, so the verdict does not depend
        // on the unit of length: with a longest edge of 2 the area must exceed 4e-12. Three
        // distinct vertices at one place give 0 > 0, which is false, and count as degenerate too.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2] || !(triangleArea(a, b, c) > 1e-12 * longest * longest)) {
            char text[128];
            std::snprintf(text, sizeof text, "triangle %d has no area", i + 1);
            emitText(ctx, QOR_TETRA_MSG_LOW_QUALITY_SKIN, text, {v[0] + 1, v[1] + 1, v[2] + 1});
            bad = true;
        }
    }
    return bad ? MESHGEMS_STATUS_ERROR : MESHGEMS_STATUS_OK;
}

void emitIntersecting(meshgems_context_t* ctx, const Surface& s, int triangle, long& budget)
{
    // The budget is shared by the calls of one check through the reference. When it is used up the
    // remaining triangles go unreported, but the caller still refuses the surface.
    if (budget-- <= 0)
        return;
    const int* v = &s.triangles[3 * static_cast<size_t>(triangle)];
    char text[128];
    std::snprintf(text, sizeof text, "triangle %d intersects another triangle", triangle + 1);
    emitText(ctx, QOR_TETRA_MSG_TRIANGLE_INTERSECTS, text, {triangle + 1, v[0] + 1, v[1] + 1, v[2] + 1},
             {triangleArea(pointOf(s.xyz, v[0]), pointOf(s.xyz, v[1]), pointOf(s.xyz, v[2]))});
}

using Triple = std::array<int, 3>;
// Sorting makes triangles with the same three vertices equal whatever their first corner or
// orientation: (7, 2, 5) and (5, 2, 7) both become (2, 5, 7).
Triple sortedTriple(const int* v)
{
    Triple t{v[0], v[1], v[2]};
    std::sort(t.begin(), t.end());
    return t;
}

// Repeated and crossing triangles: a meshing run would not survive them.
meshgems_status_t checkIntersections(meshgems_tetra_session_t* session, const Surface& s)
{
    meshgems_context_t* ctx = session->context;
    long budget = session->maxErrorCount;
    // Repeated triangles (same three vertices).
    std::vector<std::pair<Triple, int>> keys(static_cast<size_t>(s.triangleCount));
    for (int i = 0; i < s.triangleCount; ++i)
        keys[static_cast<size_t>(i)] = {sortedTriple(&s.triangles[3 * static_cast<size_t>(i)]), i};
    std::sort(keys.begin(), keys.end());
    bool repeated = false;
    // Sorting brought equal keys together, and [i, j) is one run of them. For the keys A, A, B the
    // first run is [0, 2), both its triangles are reported, and the loop goes on at 2.
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && keys[j].first == keys[i].first)
            ++j;
        if (j - i > 1) {
            repeated = true;
            for (size_t k = i; k < j; ++k)
                emitIntersecting(ctx, s, keys[k].second, budget);
        }
        i = j;
    }
    // Returns before the search for crossings, so qorTetGenFindCrossingTriangles is not given
    // repeated triangles.
    if (repeated)
        return MESHGEMS_STATUS_ERROR;

    qorTetGenInput in;
    in.pointCount = s.vertexCount;
    in.points = s.xyz.data();
    in.triangleCount = s.triangleCount;
    in.triangles = s.triangles.data();
    std::vector<std::pair<int, int>> pairs;
    qorTetGenFindCrossingTriangles(in, pairs);
    if (pairs.empty())
        return MESHGEMS_STATUS_OK;
    std::vector<int> crossing;
    // A triangle can cross several others, yet it should cost one message of the budget. The pairs
    // (3, 7) and (3, 9) become 3, 7, 3, 9, then 3, 3, 7, 9 after sorting and 3, 7, 9 after the
    // erase.
    crossing.reserve(2 * pairs.size());
    for (const auto& pair : pairs) {
        crossing.push_back(pair.first);
        crossing.push_back(pair.second);
    }
    std::sort(crossing.begin(), crossing.end());
    crossing.erase(std::unique(crossing.begin(), crossing.end()), crossing.end());
    for (int t : crossing)
        emitIntersecting(ctx, s, t, budget);
    return MESHGEMS_STATUS_ERROR;
}

// Every skin edge must be used by exactly two triangles.
meshgems_status_t checkClosed(meshgems_tetra_session_t* session, const Surface& s)
{
    std::vector<uint64_t> edges;
    edges.reserve(3 * static_cast<size_t>(s.triangleCount));
    for (int i = 0; i < s.triangleCount; ++i) {
        const int* v = &s.triangles[3 * static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            // The smaller index goes into the upper half of the key, so both directions of an edge
            // give the same number: 5 to 2 and 2 to 5 are both (2 << 32) | 5.
            uint64_t a = static_cast<uint32_t>(v[k]), b = static_cast<uint32_t>(v[(k + 1) % 3]);
            if (a > b)
                std::swap(a, b);
            edges.push_back((a << 32) | b);
        }
    }
    std::sort(edges.begin(), edges.end());
    std::vector<int> ends;
    size_t bad = 0;
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        // One use is the rim of a hole, three or more mean that several sheets meet at the edge.
        // Either way inside and outside are not well defined along it. bad counts such edges
        // without limit, while ends holds the first ones that fit the message.
        if (j - i != 2) {
            ++bad;
            if (ends.size() + 2 <= kMaxIntegersPerMessage) {
                ends.push_back(static_cast<int>(edges[i] >> 32) + 1);
                ends.push_back(static_cast<int>(edges[i] & 0xffffffffu) + 1);
            }
        }
        i = j;
    }
    if (bad == 0)
        return MESHGEMS_STATUS_OK;
    char text[160];
    std::snprintf(text, sizeof text, "the surface is not closed: %zu edges are not shared by exactly two triangles", bad);
    emitText(session->context, QOR_TETRA_MSG_OPEN_SKIN, text, ends);
    return MESHGEMS_STATUS_ERROR;
}

// Squared distance from p to the triangle (a, b, c), edges and corners
// included (closest point by the region of p's projection).
double squaredDistanceToTriangle(const double* p, const double* a, const double* b, const double* c)
{
    auto sub = [](const double* u, const double* v, double* w) {
        for (int k = 0; k < 3; ++k)
            w[k] = u[k] - v[k];
    };
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    double ab[3], ac[3], ap[3], bp[3], cp[3];
    sub(b, a, ab);
    sub(c, a, ac);
    sub(p, a, ap);
    double q[3];
    // Sets q to a + v * ab + w * ac, so each branch below needs just the two weights of the
    // closest point.
    auto at = [&](double v, double w) {
        for (int k = 0; k < 3; ++k)
            q[k] = a[k] + v * ab[k] + w * ac[k];
    };
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    sub(p, b, bp);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    sub(p, c, cp);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    // These are the unscaled weights of corners a, b and c at the projection of p onto the plane.
    // One that is not positive means that the projection lies on or beyond the edge opposite its
    // corner.
    const double va = d3 * d6 - d5 * d4, vb = d5 * d2 - d1 * d6, vc = d1 * d4 - d3 * d2;
    // Corners are tried first, then edges, then the inside. With a = (0,0,0), b = (1,0,0), c =
    // (0,1,0) and p = (0.5,-1,0): d1 = 0.5, d3 = -0.5 and vc = -1, so no corner fits and the edge
    // ab is taken at 0.5 / (0.5 + 0.5) = 0.5. The closest point is (0.5,0,0) and the squared
    // distance 1.
    if (d1 <= 0.0 && d2 <= 0.0)
        at(0.0, 0.0);
    else if (d3 >= 0.0 && d4 <= d3)
        at(1.0, 0.0);
    else if (d6 >= 0.0 && d5 <= d6)
        at(0.0, 1.0);
    else if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        at(d1 / (d1 - d3), 0.0);
    else if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        at(0.0, d2 / (d2 - d6));
    else if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
        // The fraction of the way from b to c, turned into the weights of those two corners.
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        at(1.0 - w, w);
    } else {
        // The sum equals the squared length of the triangle's normal. It is positive because
        // checkDegenerate has refused triangles without area before this function is used.
        const double denominator = va + vb + vc;
        at(vb / denominator, vc / denominator);
    }
    double d[3];
    sub(p, q, d);
    return dot(d, d);
}

// Points of no triangle (interior hard points) are inserted as mesh
// vertices; one on a skin triangle or edge, or closer to it than a small
// fraction of the skin's extent, has no sound tetrahedra around it (and
// TetGen does not survive it).  Such points are refused before any run.
// The points are sorted along x; each triangle visits those within its
// widened x range.
meshgems_status_t checkPointsOffSkin(meshgems_context_t* ctx, const Surface& s)
{
    std::vector<char> onTriangle(static_cast<size_t>(s.vertexCount), 0);
    // What stays unmarked after this loop belongs to no triangle and is a point to test; the
    // vertices of the skin lie on it by nature.
    for (int v : s.triangles)
        onTriangle[static_cast<size_t>(v)] = 1;
    std::vector<std::pair<double, int>> inner;
    for (int i = 0; i < s.vertexCount; ++i)
        if (!onTriangle[static_cast<size_t>(i)])
            inner.push_back({pointOf(s.xyz, i)[0], i});
    if (inner.empty())
        return MESHGEMS_STATUS_OK;
    std::sort(inner.begin(), inner.end());
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-lo[0], -lo[1], -lo[2]};
    // The box covers vertices of triangles only, so an inner point far outside does not widen the
    // tolerance.
    for (int v : s.triangles)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], pointOf(s.xyz, v)[k]);
            hi[k] = std::max(hi[k], pointOf(s.xyz, v)[k]);
        }
    const double extent = distance(lo, hi);
    // Relative to the diagonal of the skin's box: a box of 3 by 4 by 12 has the diagonal 13 and a
    // tolerance of 1.3e-5.
    const double tolerance = 1e-6 * extent;
    const double tolerance2 = tolerance * tolerance;
    std::vector<char> close(inner.size(), 0);
    for (int t = 0; t < s.triangleCount; ++t) {
        const int* v = &s.triangles[3 * static_cast<size_t>(t)];
        const double* a = pointOf(s.xyz, v[0]);
        const double* b = pointOf(s.xyz, v[1]);
        const double* c = pointOf(s.xyz, v[2]);
        double boxLo[3], boxHi[3];
        for (int k = 0; k < 3; ++k) {
            boxLo[k] = std::min({a[k], b[k], c[k]}) - tolerance;
            boxHi[k] = std::max({a[k], b[k], c[k]}) + tolerance;
        }
        // Index -1 sorts before every real vertex, so a point whose x equals the lower end of the
        // range exactly is still found.
        auto it = std::lower_bound(inner.begin(), inner.end(), std::make_pair(boxLo[0], -1));
        for (; it != inner.end() && it->first <= boxHi[0]; ++it) {
            const size_t j = static_cast<size_t>(it - inner.begin());
            // A point already found close to an earlier triangle needs no second distance.
            if (close[j])
                continue;
            const double* p = pointOf(s.xyz, it->second);
            // The y and z ranges are cheap to test and spare most of the work of the exact
            // distance for points that merely share the x range.
            if (p[1] < boxLo[1] || p[1] > boxHi[1] || p[2] < boxLo[2] || p[2] > boxHi[2])
                continue;
            if (squaredDistanceToTriangle(p, a, b, c) <= tolerance2)
                close[j] = 1;
        }
    }
    std::vector<int> points;
    for (size_t j = 0; j < inner.size(); ++j)
        if (close[j])
            points.push_back(inner[j].second + 1);
    if (points.empty())
        return MESHGEMS_STATUS_OK;
    // The points were collected in the order of x; the message names them in the order of their
    // numbers.
    std::sort(points.begin(), points.end());
    char text[160];
    std::snprintf(text, sizeof text, "%zu inner points lie on the surface or closer to it than %g", points.size(),
                  tolerance);
    // Cut after the text was made, so that the text still tells the full number of points.
    if (points.size() > kMaxIntegersPerMessage)
        points.resize(kMaxIntegersPerMessage);
    emitText(ctx, QOR_TETRA_MSG_POINT_ON_SKIN, text, points);
    return MESHGEMS_STATUS_ERROR;
}

// Sizes of the skin vertices from their edges, hard-point sizes, scale,
// maximum size and gradation along the skin edges.
std::vector<double> sizeField(const meshgems_tetra_session_t* session, const Surface& s, double& skinEdge)
{
    const size_t n = static_cast<size_t>(s.vertexCount);
    std::vector<double> sum(n, 0.0);
    std::vector<int> count(n, 0);
    double total = 0.0;
    long edges = 0;
    for (int i = 0; i < s.triangleCount; ++i) {
        const int* v = &s.triangles[3 * static_cast<size_t>(i)];
        for (int k = 0; k < 3; ++k) {
            const int a = v[k], b = v[(k + 1) % 3];
            // On a closed skin an edge is met from both of its triangles. It then enters the sums
            // and the counts twice, which leaves the averages unchanged.
            const double l = distance(pointOf(s.xyz, a), pointOf(s.xyz, b));
            sum[static_cast<size_t>(a)] += l;
            sum[static_cast<size_t>(b)] += l;
            ++count[static_cast<size_t>(a)];
            ++count[static_cast<size_t>(b)];
            total += l;
            ++edges;
        }
    }
    // This is the plain mean edge length, before scale and cap. generate compares the uniform size
    // with it to judge how fine the request is beside the skin.
    const double mean = edges > 0 ? total / static_cast<double>(edges) : 1.0;
    skinEdge = mean;
    std::vector<double> size(n, mean);
    for (size_t i = 0; i < n; ++i) {
        // A size given by the caller wins over the edges at the vertex. An inner point without a
        // size of its own has no edges and keeps the mean of the whole skin.
        if (s.sizes[i] > 0.0)
            size[i] = s.sizes[i];
        else if (count[i] > 0)
            size[i] = sum[i] / count[i];
        // The scale comes first and the cap second, for given sizes too. A size of 2 with scale
        // 1.5 becomes 3, and a maximum size of 2.5 then brings it down to 2.5.
        size[i] *= session->scale;
        if (session->maxSize > 0.0)
            size[i] = std::min(size[i], session->maxSize);
    }
    if (session->gradation > 1.0) {
        // Sizes may grow along the skin by at most (gradation - 1) per unit length.
        const double rate = session->gradation - 1.0;
        // Neighbours are stored in one array, those of vertex a between offsets[a] and offsets[a +
        // 1]. The counts are written one place further on, so the running sum turns them into
        // start positions. Each triangle gives each of its corners two neighbours.
        std::vector<int> offsets(n + 1, 0);
        for (int i = 0; i < s.triangleCount; ++i)
            for (int k = 0; k < 3; ++k)
                offsets[static_cast<size_t>(s.triangles[3 * static_cast<size_t>(i) + k]) + 1] += 2;
        for (size_t i = 0; i < n; ++i)
            offsets[i + 1] += offsets[i];
        std::vector<int> adjacent(static_cast<size_t>(offsets[n]));
        std::vector<int> fill(offsets.begin(), offsets.end() - 1);
        for (int i = 0; i < s.triangleCount; ++i) {
            const int* v = &s.triangles[3 * static_cast<size_t>(i)];
            for (int k = 0; k < 3; ++k) {
                const int a = v[k];
                // A neighbour reached through two triangles is listed twice. That costs a repeated
                // comparison and changes nothing, because the limit for it is the same both times.
                adjacent[static_cast<size_t>(fill[static_cast<size_t>(a)]++)] = v[(k + 1) % 3];
                adjacent[static_cast<size_t>(fill[static_cast<size_t>(a)]++)] = v[(k + 2) % 3];
            }
        }
        using Item = std::pair<double, int>;
        // Smallest size first, as in a shortest-path search: once a vertex is taken with its
        // current size, no vertex taken later can lower it, since a limit is the size it came from
        // plus a length that is not negative.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
        for (size_t i = 0; i < n; ++i)
            queue.push({size[i], static_cast<int>(i)});
        while (!queue.empty()) {
            auto [value, a] = queue.top();
            queue.pop();
            // An old entry: the vertex was lowered after this one was queued and has a newer entry
            // with the smaller size.
            if (value > size[static_cast<size_t>(a)])
                continue;
            for (int k = offsets[static_cast<size_t>(a)]; k < offsets[static_cast<size_t>(a) + 1]; ++k) {
                const int b = adjacent[static_cast<size_t>(k)];
                // With gradation 1.05 the rate is 0.05. A size of 1 at a and a distance of 10 to b
                // give the limit 1.5, so a size of 4 at b drops to 1.5, while a size of 1.2 stays.
                // Sizes are lowered here but not raised.
                const double limit = value + rate * distance(pointOf(s.xyz, a), pointOf(s.xyz, b));
                if (limit < size[static_cast<size_t>(b)]) {
                    size[static_cast<size_t>(b)] = limit;
                    queue.push({limit, b});
                }
            }
        }
    }
    return size;
}

// Whether the skin is one shell: its triangles connected through shared
// edges (every edge has two triangles, the checks before the run saw to
// that).  A closed connected surface without crossings bounds one region.
bool isOneShell(const Surface& s)
{
    const size_t t = static_cast<size_t>(s.triangleCount);
    std::vector<std::pair<uint64_t, int>> edges;
    edges.reserve(3 * t);
    for (size_t i = 0; i < t; ++i)
        for (int k = 0; k < 3; ++k) {
            // The same edge key as in checkClosed, paired with the triangle, so that sorting puts
            // the two triangles of an edge side by side.
            uint64_t a = static_cast<uint32_t>(s.triangles[3 * i + static_cast<size_t>(k)]);
            uint64_t b = static_cast<uint32_t>(s.triangles[3 * i + static_cast<size_t>((k + 1) % 3)]);
            if (a > b)
                std::swap(a, b);
            edges.push_back({(a << 32) | b, static_cast<int>(i)});
        }
    std::sort(edges.begin(), edges.end());
    std::vector<int> parent(t);
    for (size_t i = 0; i < t; ++i)
        parent[i] = static_cast<int>(i);
    // Finds the representative of a triangle's group, shortening the chain on the way so that
    // later searches are quick.
    auto root = [&](int x) {
        while (parent[static_cast<size_t>(x)] != x) {
            parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
            x = parent[static_cast<size_t>(x)];
        }
        return x;
    };
    size_t components = t;
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        if (edges[i].first == edges[i + 1].first) {
            // Each join of two separate groups lowers the count by one. A cube of 12 triangles
            // needs 11 joins and ends at 1; two separate cubes start at 24, allow 22 joins and end
            // at 2. Shells that meet in a single vertex share no edge and stay two.
            const int a = root(edges[i].second), b = root(edges[i + 1].second);
            if (a != b) {
                parent[static_cast<size_t>(a)] = b;
                --components;
            }
        }
    return components == 1;
}

// A size field whose sizes stay within this ratio of each other is uniform.
constexpr double kUniformSpread = 1.5;
// The volume bound of a uniform size h is this times h^3: the refinement
// splits every tetrahedron above it, which leaves tetrahedra whose edges
// average about h (measured; a regular tetrahedron of edge h has
// h^3 / (6 sqrt 2) = 0.118 h^3, but the refined ones are smaller than the
// bound).
constexpr double kVolumeOfSize = 0.156;

struct UniformSize {
    double size = 0.0;  // 0: the field varies
};

// A uniform size well below the skin's edges needs the per-point sizes
// beside the volume bound: the run adds no point on the skin, and
// tetrahedra at a coarse skin whose split points come close to it stay
// whole under the bound alone; the sizes split their long edges.
constexpr double kFinestBoundBySkin = 0.7;

// The mean size of a field whose sizes lie within kUniformSpread of each
// other; 0 for a varying field.
UniformSize uniformSize(const std::vector<double>& sizes)
{
    UniformSize u;
    if (sizes.empty())
        return u;
    double lo = HUGE_VAL, hi = 0.0, sum = 0.0;
    for (double h : sizes) {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
        sum += h;
    }
    // Sizes between 1.0 and 1.4 are uniform and give their mean, sizes between 1.0 and 2.0 are
    // not. The test on lo keeps a zero size from passing for uniform.
    if (lo > 0.0 && std::isfinite(hi) && hi <= kUniformSpread * lo)
        u.size = sum / static_cast<double>(sizes.size());
    return u;
}

// The smallest dihedral angle the generation aims at: TetGen's sliver
// removal leaves a few tetrahedra below it on large meshes; those with a
// created vertex are mended here by moving that vertex.
constexpr double kSmallestDihedralAimed = 10.0;

// Moves the created vertices of tetrahedra with a dihedral angle below
// `angle` to where the smallest angle around them is largest (towards the
// centre of their neighbours, in steps), keeping every tetrahedron around
// them positive.  `bad` lists those tetrahedra (found while the result was
// built); work is done only around them.  Answers how many stay below.
size_t liftSlivers(meshgems_mesh_t* m, double angle, const std::vector<size_t>& bad)
{
    const double cosine = std::cos(angle * 3.14159265358979323846 / 180.0);
    const size_t n = m->coordinates.size() / 3;
    auto corners = [m](size_t t, const double* p[4]) {
        for (int k = 0; k < 4; ++k)
            p[k] = pointOf(m->coordinates, m->tetrahedra[4 * t + static_cast<size_t>(k)]);
    };
    // Returns before anything is touched, so the stored volume and ratios stay valid.
    if (bad.empty())
        return 0;
    // The created vertices of those tetrahedra, and the tetrahedra around them.
    std::vector<int> mover(n, -1);
    // mover maps a vertex to its position in this list, or to -1 when it stays where it is.
    std::vector<int> movers;
    for (size_t t : bad)
        for (int k = 0; k < 4; ++k) {
            const int v = m->tetrahedra[4 * t + static_cast<size_t>(k)];
            // Input vertices shape the skin or are hard points and must not move. A listed
            // tetrahedron made of input vertices alone therefore cannot be changed here and still
            // counts in the answer. The second test keeps a vertex shared by several bad
            // tetrahedra from entering twice.
            if (v >= m->fixedVertexCount && mover[static_cast<size_t>(v)] < 0) {
                mover[static_cast<size_t>(v)] = static_cast<int>(movers.size());
                movers.push_back(v);
            }
        }
    // Offsets and star hold, for each mover, the tetrahedra around it in one array. Connectivity
    // does not change in this function, so they stay valid through the sweeps.
    std::vector<int> offsets(movers.size() + 1, 0);
    for (int v : m->tetrahedra)
        if (mover[static_cast<size_t>(v)] >= 0)
            ++offsets[static_cast<size_t>(mover[static_cast<size_t>(v)]) + 1];
    for (size_t i = 0; i < movers.size(); ++i)
        offsets[i + 1] += offsets[i];
    std::vector<int> star(static_cast<size_t>(offsets.back()));
    std::vector<int> fill(offsets.begin(), offsets.end() - 1);
    for (size_t i = 0; i < m->tetrahedra.size(); ++i) {
        const int w = mover[static_cast<size_t>(m->tetrahedra[i])];
        if (w >= 0)
            star[static_cast<size_t>(fill[static_cast<size_t>(w)]++)] = static_cast<int>(i / 4);
    }
    // The smallest angle around a vertex; -1 when a tetrahedron there is not positive.
    auto worstAround = [&](size_t i) {
        double worst = 180.0;
        for (int k = offsets[i]; k < offsets[i + 1]; ++k) {
            const double* p[4];
            corners(static_cast<size_t>(star[static_cast<size_t>(k)]), p);
            // The value -1 lies below every real angle, so a trial position that flattens or
            // inverts a tetrahedron can never be the best one.
            if (!(signedVolume(p[0], p[1], p[2], p[3]) > 0.0))
                return -1.0;
            worst = std::min(worst, minDihedralAngle(p));
        }
        return worst;
    };
    // Moves take effect at once and influence the vertices that follow, so a further sweep can
    // still gain. Four is the limit, and a sweep without a move ends the loop early.
    for (int sweep = 0; sweep < 4; ++sweep) {
        bool moved = false;
        for (size_t i = 0; i < movers.size(); ++i) {
            double* x = &m->coordinates[3 * static_cast<size_t>(movers[i])];
            const double before = worstAround(i);
            // Above the aim there is nothing to do. A negative value means that a tetrahedron here
            // was not positive to begin with, and such a vertex is left alone.
            if (before >= angle || before < 0.0)
                continue;
            double centre[3] = {0, 0, 0};
            int count = 0;
            for (int k = offsets[i]; k < offsets[i + 1]; ++k)
                for (int c = 0; c < 4; ++c) {
                    // A neighbour is added once for every tetrahedron it shares with the mover, so
                    // neighbours in many of them pull harder. The division by count below uses the
                    // same weights.
                    const int w = m->tetrahedra[4 * static_cast<size_t>(star[static_cast<size_t>(k)]) + static_cast<size_t>(c)];
                    if (w == movers[i])
                        continue;
                    for (int d = 0; d < 3; ++d)
                        centre[d] += m->coordinates[3 * static_cast<size_t>(w) + static_cast<size_t>(d)];
                    ++count;
                }
            if (count == 0)
                continue;
            const double old[3] = {x[0], x[1], x[2]};
            double best = before, bestAt[3] = {x[0], x[1], x[2]};
            // Each trial starts from the old position, not from the previous trial. With the
            // vertex at 0 and the centre at 8 the positions tried are 8, 4, 2 and 1. The best of
            // them is kept, not the first that improves.
            for (double step : {1.0, 0.5, 0.25, 0.125}) {
                for (int d = 0; d < 3; ++d)
                    x[d] = old[d] + step * (centre[d] / count - old[d]);
                const double after = worstAround(i);
                if (after > best) {
                    best = after;
                    std::copy_n(x, 3, bestAt);
                }
            }
            // The last trial is still in the mesh at this point. This writes back the best
            // position, which is the old one when no trial was better.
            std::copy_n(bestAt, 3, x);
            moved = moved || best > before;
        }
        if (!moved)
            break;
    }
    // The aspect ratios around the moved vertices; the volume is summed anew
    // when asked.
    m->volumeKnown = false;
    // keepMaterial has filled the ratios, and they are corrected just around the movers instead of
    // being dropped. A tetrahedron with several movers is listed several times and gets the same
    // value again.
    if (m->ratios.size() == m->tetrahedra.size() / 4)
        for (int t : star)
            m->ratios[static_cast<size_t>(t)] = aspectRatio(
                pointOf(m->coordinates, m->tetrahedra[4 * static_cast<size_t>(t)]),
                pointOf(m->coordinates, m->tetrahedra[4 * static_cast<size_t>(t) + 1]),
                pointOf(m->coordinates, m->tetrahedra[4 * static_cast<size_t>(t) + 2]),
                pointOf(m->coordinates, m->tetrahedra[4 * static_cast<size_t>(t) + 3]));
    // Measured after the last move, over the tetrahedra the caller listed.
    size_t left = 0;
    for (size_t t : bad) {
        const double* p[4];
        corners(t, p);
        left += hasDihedralBelow(p, cosine) ? 1 : 0;
    }
    return left;
}

// Keeps the material regions: counted from outside, a region behind an odd
// number of shells is material, one behind an even number a void.  With
// `principalOnly` only the material region of largest volume stays.
// Vertices past the input ones that no kept tetrahedron uses are dropped.
void keepMaterial(const Surface& s, qorTetGenOutput& g, bool principalOnly, meshgems_mesh_t* result, int& subdomains,
                  double sliverCosine, std::vector<size_t>& slivers)
{
    const size_t tets = g.tetCount;
    const double* points = g.points.get();
    auto at = [points](int v) { return points + 3 * static_cast<size_t>(v); };
    // A run of one shell has no region numbers: one material region, the
    // inside of the shell.
    const bool oneShell = !g.regions || !g.neighbours;
    // Sorted distinct region numbers. The rest of the function works with positions in this list:
    // with the numbers 2, 5 and 9, region 5 has position 1.
    std::vector<int> regionIds;
    if (oneShell) {
        regionIds.push_back(0);
    } else {
        regionIds.assign(g.regions.get(), g.regions.get() + tets);
        std::sort(regionIds.begin(), regionIds.end());
        regionIds.erase(std::unique(regionIds.begin(), regionIds.end()), regionIds.end());
    }
    const size_t r = regionIds.size();
    auto regionOf = [&](size_t t) {
        return static_cast<size_t>(std::lower_bound(regionIds.begin(), regionIds.end(), g.regions[t]) - regionIds.begin());
    };
    // Region positions are small: one int per tetrahedron.
    std::vector<int> region(tets, 0);
    if (!oneShell)
        for (size_t t = 0; t < tets; ++t)
            region[t] = static_cast<int>(regionOf(t));
    std::vector<std::pair<size_t, size_t>> links;
    // Number of shells crossed from the outside, or -1 for a region not reached yet. A region that
    // is never reached is not kept.
    std::vector<int> depth(r, -1);
    std::vector<double> volume(r, 0.0);
    std::queue<size_t> queue;
    if (oneShell && tets > 0)
        depth[0] = 1;
    for (size_t t = 0; t < tets && !oneShell; ++t) {
        const int* v = &g.tetrahedra[4 * t];
        // TetGen's corners are not oriented yet, so the size is taken without its sign.
        volume[static_cast<size_t>(region[t])] += std::fabs(signedVolume(at(v[0]), at(v[1]), at(v[2]), at(v[3])));
        for (int k = 0; k < 4; ++k) {
            const int other = g.neighbours[4 * t + static_cast<size_t>(k)];
            const size_t own = static_cast<size_t>(region[t]);
            // A face without a neighbour borders the outside, so its region lies behind one shell
            // and starts the search at depth 1.
            if (other < 0) {
                if (depth[own] < 0) {
                    depth[own] = 1;
                    queue.push(own);
                }
            } else if (region[static_cast<size_t>(other)] != region[t]) {
                // A face between two different regions lies on a shell. The link is stored from
                // this side, and the tetrahedron across adds the opposite one.
                links.push_back({own, static_cast<size_t>(region[static_cast<size_t>(other)])});
            }
        }
    }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    // Breadth first, so a region gets the smallest number of shells to it. For a hollow box with a
    // solid core the wall has depth 1, the cavity 2 and the core 3: wall and core are material,
    // the cavity is not.
    while (!queue.empty()) {
        const size_t a = queue.front();
        queue.pop();
        auto it = std::lower_bound(links.begin(), links.end(), std::make_pair(a, size_t(0)));
        for (; it != links.end() && it->first == a; ++it)
            if (depth[it->second] < 0) {
                depth[it->second] = depth[a] + 1;
                queue.push(it->second);
            }
    }
    std::vector<char> keep(r, 0);
    size_t best = r;
    for (size_t i = 0; i < r; ++i)
        if (depth[i] > 0 && depth[i] % 2 == 1) {
            keep[i] = 1;
            // The comparison is strict, so among equal volumes the region with the lowest number
            // wins. best stays at r when there is no material, and the step for the principal
            // region is then skipped.
            if (best == r || volume[i] > volume[best])
                best = i;
        }
    if (principalOnly && best < r)
        for (size_t i = 0; i < r; ++i)
            keep[i] = i == best;
    std::vector<int> tag(r, 0);
    subdomains = 0;
    for (size_t i = 0; i < r; ++i)
        if (keep[i])
            tag[i] = ++subdomains;

    const size_t inputs = static_cast<size_t>(s.vertexCount);
    const size_t pointCount = g.pointCount;
    // The neighbours are no longer needed: their memory goes before the
    // result is built.
    g.neighbours.reset();
    // regionOf reads this array and must not be called from here on. The positions were copied
    // into region above.
    g.regions.reset();
    std::vector<int> renumber(pointCount, -1);
    // Input vertices keep their numbers even when no kept tetrahedron uses them. Callers rely on
    // it to find their own vertices in the result.
    for (size_t i = 0; i < inputs && i < pointCount; ++i)
        renumber[i] = static_cast<int>(i);
    size_t kept = 0;
    // Counted first so that the arrays of the result are reserved at their exact length and do not
    // grow, and copy, during the loop.
    for (size_t t = 0; t < tets; ++t)
        kept += keep[static_cast<size_t>(region[t])] ? 1 : 0;
    result->tetrahedra.clear();
    result->tags.clear();
    result->tetrahedra.reserve(4 * kept);
    result->tags.reserve(kept);
    // The aspect ratios (every caller asks for them) and the slivers come
    // from the same face normals, while the corners are at hand.
    result->ratios.clear();
    result->ratios.reserve(kept);
    result->volume = 0.0;
    slivers.clear();
    // Created vertices are numbered from here in the order in which the kept tetrahedra first name
    // them. Those no kept tetrahedron names stay at -1 and are not copied.
    int next = static_cast<int>(std::min(inputs, pointCount));
    for (size_t t = 0; t < tets; ++t) {
        const size_t own = static_cast<size_t>(region[t]);
        if (!keep[own])
            continue;
        int* v = &g.tetrahedra[4 * t];
        for (int k = 0; k < 4; ++k)
            if (renumber[static_cast<size_t>(v[k])] < 0)
                renumber[static_cast<size_t>(v[k])] = next++;
        int w[4] = {renumber[static_cast<size_t>(v[0])], renumber[static_cast<size_t>(v[1])],
                    renumber[static_cast<size_t>(v[2])], renumber[static_cast<size_t>(v[3])]};
        // Positive orientation: (p1 - p0) x (p2 - p0) . (p3 - p0) > 0.
        const double* corners[4] = {at(v[0]), at(v[1]), at(v[2]), at(v[3])};
        const double volume = signedVolume(corners[0], corners[1], corners[2], corners[3]);
        // Exchanging two corners reverses the orientation and leaves the shape as it was, so the
        // ratio measured from the old order holds for the new one.
        if (volume < 0.0)
            std::swap(w[2], w[3]);
        result->volume += std::fabs(volume);
        bool sliver = false;
        result->ratios.push_back(measureTet(corners, volume, sliverCosine, sliver));
        // The position is taken before the corners are appended, so it is the index of this very
        // tetrahedron. A cosine of 1 is how the caller asks for no list; the test is needed
        // because measureTet reports a flat face as a sliver under any cosine.
        if (sliver && sliverCosine < 1.0)
            slivers.push_back(result->tetrahedra.size() / 4);
        result->tetrahedra.insert(result->tetrahedra.end(), w, w + 4);
        result->tags.push_back(tag[own]);
    }
    g.tetrahedra.reset();
    // Done last because next is final only after the loop, and because the corner array of the run
    // has been released by then, which keeps the peak of memory down.
    result->coordinates.assign(3 * static_cast<size_t>(next), 0.0);
    for (size_t i = 0; i < pointCount; ++i)
        if (renumber[i] >= 0)
            std::copy_n(points + 3 * i, 3, &result->coordinates[3 * static_cast<size_t>(renumber[i])]);
    g.points.reset();
    result->volumeKnown = true;
    result->fixedVertexCount = static_cast<int>(std::min(inputs, pointCount));
}

// Empties the result but keeps the object, so a pointer handed out by meshgems_tetra_get_mesh
// still names the session's mesh after the next run, with new contents.
void clearResult(meshgems_tetra_session_t* s)
{
    if (!s->result) {
        s->result = new meshgems_mesh_t_;
        s->result->isResult = true;
        s->result->context = s->context;
    }
    s->result->coordinates.clear();
    s->result->tetrahedra.clear();
    s->result->tags.clear();
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<double>().swap(s->result->ratios);
    s->result->volumeKnown = false;
    s->result->fixedVertexCount = 0;
    s->subdomainCount = 0;
}

// One real generation: checks, TetGen, material regions.
meshgems_status_t generate(meshgems_tetra_session_t* s, bool boundaryOnly)
{
    meshgems_context_t* ctx = s->context;
    Surface surface;
    meshgems_status_t status = readSurface(s, surface, !boundaryOnly);
    if (status != MESHGEMS_STATUS_OK)
        return status;
    // The order of the checks matters. Triangles without area go first, since the distance test
    // for inner points divides by a squared normal length, and isOneShell further down expects the
    // two triangles per edge that checkClosed establishes. The first check that fails ends the
    // run.
    if ((status = checkDegenerate(ctx, surface)) != MESHGEMS_STATUS_OK)
        return status;
    if ((status = checkIntersections(s, surface)) != MESHGEMS_STATUS_OK)
        return status;
    if ((status = checkClosed(s, surface)) != MESHGEMS_STATUS_OK)
        return status;
    if ((status = checkPointsOffSkin(ctx, surface)) != MESHGEMS_STATUS_OK)
        return status;
    emitText(ctx, 0, "  PHASE 1 COMPLETED: surface checked");
    if (interrupted(ctx))
        return MESHGEMS_STATUS_INTERRUPTED;

    // The mesher receives a pointer into this vector, so it is declared out here and lives until
    // qorTetGenMesh has returned.
    std::vector<double> sizes;
    qorTetGenInput in;
    in.pointCount = surface.vertexCount;
    in.points = surface.xyz.data();
    in.triangleCount = surface.triangleCount;
    in.triangles = surface.triangles.data();
    in.refine = !boundaryOnly;
    in.optimisationLevel = s->optimisationLevel;
    in.maxDihedral = s->maxDihedralAngle;
    // One shell bounds one region: no region numbers and neighbours are
    // needed to find the material (they cost TetGen 8 bytes and the output
    // 24 more per tetrahedron).
    in.regions = !isOneShell(surface);
    if (!boundaryOnly) {
        double skinEdge = 0.0;
        sizes = sizeField(s, surface, skinEdge);
        const UniformSize uniform = uniformSize(sizes);
        if (uniform.size > 0.0) {
            // One volume bound honours a uniform size at a fraction of the
            // cost of per-point sizes.
            in.volumeBound = kVolumeOfSize * uniform.size * uniform.size * uniform.size;
            // With a mean skin edge of 10, a size of 5 lies below 7 and keeps the per-point sizes
            // beside the bound, while for a size of 8 the bound is enough and the sizes are
            // released.
            if (uniform.size < kFinestBoundBySkin * skinEdge)
                in.pointSizes = sizes.data();
            else
                std::vector<double>().swap(sizes);
        } else {
            // A varying field is described by its points alone; no volume bound is set.
            in.pointSizes = sizes.data();
        }
    }
    qorTetGenOutput out;
    const int code = qorTetGenMesh(in, out);
    if (code == 1) {
        emitText(ctx, QOR_TETRA_MSG_OUT_OF_MEMORY, "not enough memory to mesh the volume");
        return MESHGEMS_STATUS_NOMEM;
    }
    if (code == 3) {
        // The mesher gives no triangle numbers with this code, so the message has no integers and
        // a single zero in place of the area that emitIntersecting would send.
        emitText(ctx, QOR_TETRA_MSG_TRIANGLE_INTERSECTS, "crossing triangles found while meshing", {}, {0.0});
        return MESHGEMS_STATUS_ERROR;
    }
    // Both cases share the message number of triangles without area, so a caller handles them as
    // one kind of poor skin and tells them apart by the text.
    if (code == 4 || code == 5) {
        emitText(ctx, QOR_TETRA_MSG_LOW_QUALITY_SKIN,
                 code == 4 ? "a surface feature is too small to mesh" : "two surface triangles are too close to mesh");
        return MESHGEMS_STATUS_ERROR;
    }
    if (code != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "the volume mesher failed (%d)", code);
        emitText(ctx, QOR_TETRA_MSG_INTERNAL_ERROR, text);
        return MESHGEMS_STATUS_ERROR;
    }
    emitText(ctx, 0, "  PHASE 2 COMPLETED: boundary recovered");
    clearResult(s);
    int subdomains = 0;
    // A boundary-only run is not refined, and a maximum dihedral angle of 0 turns the sliver
    // removal off, here as in TetGen.
    const bool liftingSlivers = !boundaryOnly && s->maxDihedralAngle > 0.0;
    std::vector<size_t> slivers;
    keepMaterial(surface, out, s->component == 1, s->result, subdomains,
                 liftingSlivers ? std::cos(kSmallestDihedralAimed * 3.14159265358979323846 / 180.0) : 1.0, slivers);
    s->subdomainCount = subdomains;
    if (s->result->tetrahedra.empty()) {
        emitText(ctx, QOR_TETRA_MSG_INTERNAL_ERROR, "no tetrahedron inside the surface");
        return MESHGEMS_STATUS_ERROR;
    }
    if (liftingSlivers) {
        const size_t left = liftSlivers(s->result, kSmallestDihedralAimed, slivers);
        if (left > 0) {
            char note[128];
            std::snprintf(note, sizeof note, "  %zu tetrahedra keep a dihedral angle below %g degrees", left,
                          kSmallestDihedralAimed);
            emitText(ctx, 0, note);
        }
    }
    // Hard points must be vertices of the kept mesh.
    std::vector<char> used(s->result->coordinates.size() / 3, 0);
    // Input vertices always keep a place in the coordinates, so being there proves nothing. A
    // vertex is in the mesh when a tetrahedron names it.
    for (int v : s->result->tetrahedra)
        used[static_cast<size_t>(v)] = 1;
    std::vector<int> lost;
    for (int i = 0; i < surface.vertexCount; ++i)
        if (surface.required[static_cast<size_t>(i)] && !used[static_cast<size_t>(i)] && lost.size() < kMaxIntegersPerMessage)
            lost.push_back(i + 1);
    if (!lost.empty()) {
        emitText(ctx, QOR_TETRA_MSG_BAD_INPUT, "required vertices outside the meshed volume", lost);
        // The result has been filled by now; runGeneration empties it when it sees the error.
        return MESHGEMS_STATUS_ERROR;
    }
    char text[160];
    std::snprintf(text, sizeof text, "  PHASE 3 COMPLETED: %zu vertices, %zu tetrahedra, %d subdomains",
                  s->result->coordinates.size() / 3, s->result->tetrahedra.size() / 4, subdomains);
    emitText(ctx, 0, text);
    return MESHGEMS_STATUS_OK;
}

// Shared by both generations: drops the old result, lets a script stand in for the run or add to
// it, and turns exceptions of generate into a status with a message.
meshgems_status_t runGeneration(meshgems_tetra_session_t* s, bool boundaryOnly)
{
    if (!s)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    if (scriptFails(boundaryOnly ? "mesh_boundary" : "compute_mesh"))
        return MESHGEMS_STATUS_ERROR;
    // Forgets an exception thrown by a callback in an earlier run, which would otherwise stop this
    // one at its first poll.
    s->context->callbackFailed = false;
    clearResult(s);
    if (interrupted(s->context))
        return MESHGEMS_STATUS_INTERRUPTED;
    meshgems_status_t status = MESHGEMS_STATUS_OK;
    // Without a script the generation always runs. With one it runs only when the scripted run
    // asks for a mesh and its status is OK or a warning; a script without runs gives status OK and
    // an empty result.
    bool real = true;
    if (qorTetraScript* script = g_pzScript.load()) {
        real = false;
        const int index = script->generationCount++;
        if (!script->runs.empty()) {
            // Past the last entry the last one is repeated: with two scripted runs the calls use
            // the entries 0, 1, 1, 1 and so on.
            const qorTetraScriptRun& run = script->runs[std::min<size_t>(static_cast<size_t>(index), script->runs.size() - 1)];
            if (script->beforeMessages)
                script->beforeMessages();
            for (const qorTetraScriptMessage& m : run.messages)
                emitText(s->context, m.number, m.description, m.integers, m.reals);
            status = run.status;
            real = run.produceMesh && (status == MESHGEMS_STATUS_OK || status == MESHGEMS_STATUS_WARNING);
        }
    }
    if (real) {
        try {
            // A failure replaces the scripted status, but success leaves it alone, so a scripted
            // warning survives a good mesh.
            meshgems_status_t generated = generate(s, boundaryOnly);
            if (generated != MESHGEMS_STATUS_OK)
                status = generated;
        } catch (const std::bad_alloc&) {
            emitText(s->context, QOR_TETRA_MSG_OUT_OF_MEMORY, "not enough memory");
            status = MESHGEMS_STATUS_NOMEM;
        } catch (...) {
            emitText(s->context, QOR_TETRA_MSG_INTERNAL_ERROR, "the volume mesher failed");
            status = MESHGEMS_STATUS_ERROR;
        }
        // A run that fails or is interrupted inside generate leaves no half-built mesh behind.
        if (status != MESHGEMS_STATUS_OK && status != MESHGEMS_STATUS_WARNING)
            clearResult(s);
    }
    // Also catches a message callback that threw on the last message, after the final poll inside
    // the run.
    if (interrupted(s->context))
        return MESHGEMS_STATUS_INTERRUPTED;
    return status;
}

// --- optimisation ---------------------------------------------------------

struct VertexTets {
    std::vector<int> offsets;
    std::vector<int> tets;
};

// Lists the tetrahedra around each vertex in one array, those of vertex v between offsets[v] and
// offsets[v + 1]. Position i in the corner array belongs to tetrahedron i / 4. The lists hold as
// long as the corners are unchanged; moving vertices does not affect them.
VertexTets vertexTets(const meshgems_mesh_t* m)
{
    VertexTets a;
    const size_t n = m->coordinates.size() / 3;
    a.offsets.assign(n + 1, 0);
    for (int v : m->tetrahedra)
        ++a.offsets[static_cast<size_t>(v) + 1];
    for (size_t i = 0; i < n; ++i)
        a.offsets[i + 1] += a.offsets[i];
    a.tets.resize(m->tetrahedra.size());
    std::vector<int> fill(a.offsets.begin(), a.offsets.end() - 1);
    for (size_t i = 0; i < m->tetrahedra.size(); ++i)
        a.tets[static_cast<size_t>(fill[static_cast<size_t>(m->tetrahedra[i])]++)] = static_cast<int>(i / 4);
    return a;
}

double tetRatio(const meshgems_mesh_t* m, int t)
{
    const int* v = &m->tetrahedra[4 * static_cast<size_t>(t)];
    return aspectRatio(pointOf(m->coordinates, v[0]), pointOf(m->coordinates, v[1]), pointOf(m->coordinates, v[2]),
                       pointOf(m->coordinates, v[3]));
}

// The first query after a change computes the ratios of the whole mesh, and later ones just read
// them. A length that differs from the number of tetrahedra marks the cache as stale, so code that
// moves vertices has to clear or correct it itself.
double cachedRatio(meshgems_mesh_t* m, int t)
{
    const size_t tets = m->tetrahedra.size() / 4;
    if (m->ratios.size() != tets) {
        m->ratios.resize(tets);
        for (size_t i = 0; i < tets; ++i)
            m->ratios[i] = tetRatio(m, static_cast<int>(i));
    }
    return m->ratios[static_cast<size_t>(t)];
}

double tetDihedral(const meshgems_mesh_t* m, int t)
{
    const int* v = &m->tetrahedra[4 * static_cast<size_t>(t)];
    const double* p[4] = {pointOf(m->coordinates, v[0]), pointOf(m->coordinates, v[1]),
                          pointOf(m->coordinates, v[2]), pointOf(m->coordinates, v[3])};
    return minDihedralAngle(p);
}

// Moves free (created) vertices towards the centre of their neighbours when
// that lowers the worst aspect ratio around them.  With a sliver angle only
// vertices of tetrahedra whose smallest dihedral angle is below it move.
int smoothFreeVertices(meshgems_mesh_t* m, int sweeps, double sliverAngle)
{
    // Built once for all sweeps, since the vertices move but the corners of the tetrahedra do not
    // change.
    const VertexTets adj = vertexTets(m);
    const size_t n = m->coordinates.size() / 3;
    int moved = 0;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        int movedThisSweep = 0;
        for (size_t v = static_cast<size_t>(m->fixedVertexCount); v < n; ++v) {
            const int begin = adj.offsets[v], end = adj.offsets[v + 1];
            // A vertex that no tetrahedron uses has no neighbours to move towards.
            if (begin == end)
                continue;
            // An angle of 0 is the regular pass, in which every free vertex is a candidate.
            if (sliverAngle > 0.0) {
                bool sliver = false;
                for (int k = begin; k < end && !sliver; ++k)
                    sliver = tetDihedral(m, adj.tets[static_cast<size_t>(k)]) < sliverAngle;
                if (!sliver)
                    continue;
            }
            double before = 0.0, centre[3] = {0, 0, 0};
            int count = 0;
            for (int k = begin; k < end; ++k) {
                const int t = adj.tets[static_cast<size_t>(k)];
                before = std::max(before, tetRatio(m, t));
                for (int c = 0; c < 4; ++c) {
                    const int w = m->tetrahedra[4 * static_cast<size_t>(t) + static_cast<size_t>(c)];
                    if (static_cast<size_t>(w) == v)
                        continue;
                    for (int d = 0; d < 3; ++d)
                        centre[d] += m->coordinates[3 * static_cast<size_t>(w) + static_cast<size_t>(d)];
                    ++count;
                }
            }
            if (count == 0)
                continue;
            double old[3];
            std::copy_n(&m->coordinates[3 * v], 3, old);
            // Goes the full way to the centre in one step, while liftSlivers tries several
            // fractions of it. The position is overwritten at once because tetRatio reads the mesh
            // itself.
            for (int d = 0; d < 3; ++d)
                m->coordinates[3 * v + static_cast<size_t>(d)] = centre[d] / count;
            double after = 0.0;
            for (int k = begin; k < end; ++k)
                after = std::max(after, tetRatio(m, adj.tets[static_cast<size_t>(k)]));
            // The comparison is strict, so each accepted move is a real gain. A move that inverts
            // a tetrahedron gives 1e30 as the worst ratio, which is never below the old one, and
            // the position is put back.
            if (after < before)
                ++movedThisSweep;
            else
                std::copy_n(old, 3, &m->coordinates[3 * v]);
        }
        moved += movedThisSweep;
        // Without a move the next sweep would see the same mesh and do the same.
        if (movedThisSweep == 0)
            break;
    }
    return moved;
}

// Common frame of the three passes: kind 0 smooths around any free vertex, 1 only around slivers,
// and 2 splits tetrahedra instead of moving anything. call is the name a script can make fail.
meshgems_status_t optimise(meshgems_tetra_session_t* s, const char* call, int kind)
{
    if (!s)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    if (scriptFails(call))
        return MESHGEMS_STATUS_ERROR;
    if (interrupted(s->context))
        return MESHGEMS_STATUS_INTERRUPTED;
    meshgems_mesh_t* m = s->result;
    if (!m || m->tetrahedra.empty()) {
        emitText(s->context, QOR_TETRA_MSG_INTERNAL_ERROR, "no volume mesh to optimise");
        return MESHGEMS_STATUS_NO_RESULT;
    }
    // The pass moves vertices or splits tetrahedra.
    std::vector<double>().swap(m->ratios);
    m->volumeKnown = false;
    // Taken before any split, so the loop below does not visit the tetrahedra it appends.
    const size_t tets = m->tetrahedra.size() / 4;
    double worstBefore = 0.0;
    for (size_t t = 0; t < tets; ++t)
        worstBefore = std::max(worstBefore, tetRatio(m, static_cast<int>(t)));
    char text[200];
    if (kind == 2) {
        // A tetrahedron with all four corners on the surface is split at its
        // centroid into four, so that every tetrahedron reaches the inside
        // (each new one keeps one face of the old one: the mesh stays
        // conforming and positively oriented).
        size_t split = 0;
        for (size_t t = 0; t < tets; ++t) {
            int v[4];
            bool all = true;
            for (int c = 0; c < 4; ++c) {
                v[c] = m->tetrahedra[4 * t + static_cast<size_t>(c)];
                // An index below fixedVertexCount is an input vertex. An inner hard point passes
                // this test as well as a vertex on the skin.
                all = all && v[c] < m->fixedVertexCount;
            }
            if (!all)
                continue;
            // The centroid is appended behind the existing vertices, so it counts as a created
            // vertex and later smoothing may move it.
            const int centre = static_cast<int>(m->coordinates.size() / 3);
            for (int d = 0; d < 3; ++d) {
                double sum = 0.0;
                for (int c = 0; c < 4; ++c)
                    sum += m->coordinates[3 * static_cast<size_t>(v[c]) + static_cast<size_t>(d)];
                m->coordinates.push_back(0.25 * sum);
            }
            const int tag = m->tags.empty() ? 0 : m->tags[t];
            // The corners (v0, v1, v2, v3) with centroid c become (c, v1, v2, v3) in the old place
            // and (v0, c, v2, v3), (v0, v1, c, v3) and (v0, v1, v2, c) at the end. Each has a
            // quarter of the volume with the same sign. The corners were copied to v first because
            // the array is overwritten and may be moved in memory as it grows.
            m->tetrahedra[4 * t] = centre;
            for (int c = 1; c < 4; ++c) {
                int w[4] = {v[0], v[1], v[2], v[3]};
                w[c] = centre;
                m->tetrahedra.insert(m->tetrahedra.end(), w, w + 4);
                // The new tetrahedra inherit the subdomain, which keeps one tag per tetrahedron.
                if (!m->tags.empty())
                    m->tags.push_back(tag);
            }
            ++split;
        }
        std::snprintf(text, sizeof text, "  overconstrained tetrahedra (all corners on the surface) split: %zu", split);
        emitText(s->context, 0, text);
        return MESHGEMS_STATUS_OK;
    }
    // The optimisation level is the number of sweeps, with at least one. The sliver pass hands
    // over its angle, the regular pass 0.
    const int moved = smoothFreeVertices(m, std::max(1, s->optimisationLevel), kind == 1 ? s->sliverAngle : 0.0);
    double worstAfter = 0.0;
    for (size_t t = 0; t < tets; ++t)
        worstAfter = std::max(worstAfter, tetRatio(m, static_cast<int>(t)));
    std::snprintf(text, sizeof text, "  %s optimisation: %d vertex moves, worst aspect ratio %g -> %g",
                  kind == 1 ? "sliver" : "regular", moved, worstBefore, worstAfter);
    emitText(s->context, 0, text);
    if (interrupted(s->context))
        return MESHGEMS_STATUS_INTERRUPTED;
    return MESHGEMS_STATUS_OK;
}

}  // namespace

// --- context ------------------------------------------------------------------

meshgems_context_t* meshgems_context_new()
{
    if (scriptFails("context_new"))
        return nullptr;
    return new (std::nothrow) meshgems_context_t_;
}

// Meshes and sessions keep a bare pointer to the context and send their messages through it, so it
// has to be deleted after their last use.
void meshgems_context_delete(meshgems_context_t* context) { delete context; }

// A null callback is accepted and silences the messages.
meshgems_status_t meshgems_context_set_message_callback(meshgems_context_t* context,
                                                        meshgems_message_callback_t callback, void* userData)
{
    if (!context || scriptFails("context_set_message_callback"))
        return MESHGEMS_STATUS_ERROR;
    context->messageCallback = callback;
    context->messageUserData = userData;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_context_set_interrupt_callback(meshgems_context_t* context,
                                                          meshgems_interrupt_callback_t callback, void* userData)
{
    if (!context || scriptFails("context_set_interrupt_callback"))
        return MESHGEMS_STATUS_ERROR;
    context->interruptCallback = callback;
    context->interruptUserData = userData;
    return MESHGEMS_STATUS_OK;
}

// --- messages ---------------------------------------------------------------

meshgems_status_t meshgems_message_get_description(meshgems_message_t* message, char** description)
{
    // The text returned below is the message's own storage, not a copy, and ends with the message.
    if (!message || !description)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    *description = message->description.data();
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_message_get_number(meshgems_message_t* message, meshgems_integer* number)
{
    if (!message || !number)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    *number = message->number;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_message_get_integer_data_count(meshgems_message_t* message, meshgems_integer* count)
{
    if (!message || !count)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    *count = static_cast<meshgems_integer>(message->integers.size());
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_message_get_integer_data(meshgems_message_t* message, meshgems_integer first,
                                                    meshgems_integer last, meshgems_integer* values)
{
    // The range is 1-based and includes both ends: first 2 and last 4 copy the second to the
    // fourth value, three in all, and values must have room for them. On a message without
    // integers every range is refused.
    if (!message || !values || first < 1 || last < first || static_cast<size_t>(last) > message->integers.size())
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    std::copy(message->integers.begin() + (first - 1), message->integers.begin() + last, values);
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_message_get_real_data_count(meshgems_message_t* message, meshgems_integer* count)
{
    if (!message || !count)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    *count = static_cast<meshgems_integer>(message->reals.size());
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_message_get_real_data(meshgems_message_t* message, meshgems_integer first,
                                                 meshgems_integer last, meshgems_real* values)
{
    // The same 1-based, inclusive range as for the integers.
    if (!message || !values || first < 1 || last < first || static_cast<size_t>(last) > message->reals.size())
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    std::copy(message->reals.begin() + (first - 1), message->reals.begin() + last, values);
    return MESHGEMS_STATUS_OK;
}

// --- meshes -----------------------------------------------------------------

meshgems_mesh_t* meshgems_mesh_new(meshgems_context_t* context)
{
    if (!context || scriptFails("mesh_new"))
        return nullptr;
    meshgems_mesh_t* mesh = new (std::nothrow) meshgems_mesh_t_;
    if (mesh)
        mesh->context = context;
    return mesh;
}

void meshgems_mesh_delete(meshgems_mesh_t* mesh)
{
    // A result mesh belongs to its session.
    if (mesh && !mesh->isResult)
        delete mesh;
}

// Makes one setter per callback. The ## operator forms the second field from the first, so every
// callback field needs a partner of the same name ending in Data. A script knows these setters by
// their full function name, while the calls written out by hand use a name without the leading
// meshgems_.
#define QOR_TETRA_SETTER(name, type, field)                                                         \
    meshgems_status_t name(meshgems_mesh_t* mesh, type callback, void* userData)                    \
    {                                                                                               \
        if (!mesh || mesh->isResult || scriptFails(#name))                                          \
            return MESHGEMS_STATUS_ERROR;                                                           \
        mesh->field = callback;                                                                     \
        mesh->field##Data = userData;                                                               \
        return MESHGEMS_STATUS_OK;                                                                  \
    }
QOR_TETRA_SETTER(meshgems_mesh_set_get_vertex_count, meshgems_get_count_t, vertexCount)
QOR_TETRA_SETTER(meshgems_mesh_set_get_triangle_count, meshgems_get_count_t, triangleCount)
QOR_TETRA_SETTER(meshgems_mesh_set_get_vertex_coordinates, meshgems_get_vertex_coordinates_t, vertexCoordinates)
QOR_TETRA_SETTER(meshgems_mesh_set_get_triangle_vertices, meshgems_get_triangle_vertices_t, triangleVertices)
QOR_TETRA_SETTER(meshgems_mesh_set_get_vertex_required_status, meshgems_get_required_status_t, vertexRequired)
QOR_TETRA_SETTER(meshgems_mesh_set_get_edge_count, meshgems_get_count_t, edgeCount)
QOR_TETRA_SETTER(meshgems_mesh_set_get_edge_vertices, meshgems_get_edge_vertices_t, edgeVertices)
QOR_TETRA_SETTER(meshgems_mesh_set_get_edge_required_status, meshgems_get_required_status_t, edgeRequired)
#undef QOR_TETRA_SETTER

meshgems_status_t meshgems_mesh_compute_statistics(meshgems_mesh_t* mesh)
{
    if (!mesh || scriptFails("mesh_compute_statistics"))
        return MESHGEMS_STATUS_ERROR;
    char text[200];
    if (mesh->isResult) {
        const size_t tets = mesh->tetrahedra.size() / 4;
        // The stored volume is used while it is known. After a pass has changed the mesh it is
        // summed again by the second loop, where the positive orientation of the result makes the
        // signed volumes add up.
        double worst = 0.0, volume = mesh->volumeKnown ? mesh->volume : 0.0;
        for (size_t t = 0; t < tets; ++t)
            worst = std::max(worst, cachedRatio(mesh, static_cast<int>(t)));
        for (size_t t = 0; t < tets && !mesh->volumeKnown; ++t) {
            const int* v = &mesh->tetrahedra[4 * t];
            volume += signedVolume(pointOf(mesh->coordinates, v[0]), pointOf(mesh->coordinates, v[1]),
                                   pointOf(mesh->coordinates, v[2]), pointOf(mesh->coordinates, v[3]));
        }
        std::snprintf(text, sizeof text, "  volume mesh: %zu vertices, %zu tetrahedra, volume %.10g, worst aspect ratio %g",
                      mesh->coordinates.size() / 3, tets, volume, worst);
        emitText(mesh->context, 0, text);
        return MESHGEMS_STATUS_OK;
    }
    meshgems_integer n = 0, t = 0;
    if (!mesh->vertexCount || !mesh->triangleCount || mesh->vertexCount(&n, mesh->vertexCountData) != 0 ||
        mesh->triangleCount(&t, mesh->triangleCountData) != 0 || n < 0 || t < 0)
        return MESHGEMS_STATUS_ERROR;
    // The box starts turned inside out so that the first vertex sets both ends. Vertices whose
    // callback fails are skipped, and if none can be read the infinities are what the message
    // shows.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    if (mesh->vertexCoordinates)
        for (int i = 1; i <= n; ++i) {
            double p[3] = {0, 0, 0};
            if (mesh->vertexCoordinates(i, p, mesh->vertexCoordinatesData) != 0)
                continue;
            for (int d = 0; d < 3; ++d) {
                lo[d] = std::min(lo[d], p[d]);
                hi[d] = std::max(hi[d], p[d]);
            }
        }
    std::snprintf(text, sizeof text, "  surface mesh: %d vertices, %d triangles, box [%g %g %g] [%g %g %g]", n, t, lo[0],
                  lo[1], lo[2], hi[0], hi[1], hi[2]);
    emitText(mesh->context, 0, text);
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_mesh_get_vertex_count(meshgems_mesh_t* mesh, meshgems_integer* count)
{
    // Answers for a result mesh only. A surface has its count behind a callback and is refused, as
    // it is by the queries below.
    if (!mesh || !count || !mesh->isResult || scriptFails("mesh_get_vertex_count"))
        return MESHGEMS_STATUS_ERROR;
    *count = static_cast<meshgems_integer>(mesh->coordinates.size() / 3);
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_mesh_get_tetrahedron_count(meshgems_mesh_t* mesh, meshgems_integer* count)
{
    if (!mesh || !count || !mesh->isResult || scriptFails("mesh_get_tetrahedron_count"))
        return MESHGEMS_STATUS_ERROR;
    *count = static_cast<meshgems_integer>(mesh->tetrahedra.size() / 4);
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_mesh_get_vertex_coordinates(meshgems_mesh_t* mesh, meshgems_integer vertex,
                                                       meshgems_real* xyz)
{
    // The vertex number is 1-based. The first numbers, up to the number of input vertices, are the
    // caller's own surface vertices.
    if (!mesh || !xyz || !mesh->isResult || vertex < 1 || static_cast<size_t>(vertex) > mesh->coordinates.size() / 3)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    std::copy_n(&mesh->coordinates[3 * static_cast<size_t>(vertex - 1)], 3, xyz);
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_mesh_get_tetrahedron_vertices(meshgems_mesh_t* mesh, meshgems_integer tetrahedron,
                                                         meshgems_integer* vertices)
{
    if (!mesh || !vertices || !mesh->isResult || tetrahedron < 1 ||
        static_cast<size_t>(tetrahedron) > mesh->tetrahedra.size() / 4)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    // Back from the 0-based indices inside to the 1-based numbers of the interface.
    for (int k = 0; k < 4; ++k)
        vertices[k] = mesh->tetrahedra[4 * static_cast<size_t>(tetrahedron - 1) + static_cast<size_t>(k)] + 1;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_mesh_get_tetrahedron_aspect_ratio(meshgems_mesh_t* mesh, meshgems_integer tetrahedron,
                                                             meshgems_real* ratio)
{
    // The first query after a generation or a pass may compute the ratios of the whole mesh; see
    // cachedRatio.
    if (!mesh || !ratio || !mesh->isResult || tetrahedron < 1 ||
        static_cast<size_t>(tetrahedron) > mesh->tetrahedra.size() / 4)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    *ratio = cachedRatio(mesh, tetrahedron - 1);
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_mesh_get_tetrahedron_tag(meshgems_mesh_t* mesh, meshgems_integer tetrahedron,
                                                    meshgems_integer* tag)
{
    if (!mesh || !tag || !mesh->isResult || tetrahedron < 1 || static_cast<size_t>(tetrahedron) > mesh->tags.size())
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    *tag = mesh->tags[static_cast<size_t>(tetrahedron - 1)];
    return MESHGEMS_STATUS_OK;
}

// --- size map -----------------------------------------------------------------

meshgems_sizemap_t* meshgems_sizemap_new(meshgems_mesh_t* mesh, int kind, void* callback, void* userData)
{
    // The callback arrives as an untyped pointer, and kind tells its real signature. Just one kind
    // is accepted, which is what makes the cast below the right one.
    if (!mesh || kind != MESHGEMS_SIZEMAP_TYPE_ISO_MESH_VERTEX || !callback || scriptFails("sizemap_new"))
        return nullptr;
    meshgems_sizemap_t* map = new (std::nothrow) meshgems_sizemap_t_;
    if (!map)
        return nullptr;
    map->mesh = mesh;
    map->kind = kind;
    map->callback = reinterpret_cast<meshgems_sizemap_iso_mesh_vertex_t>(callback);
    map->userData = userData;
    return map;
}

void meshgems_sizemap_delete(meshgems_sizemap_t* sizemap) { delete sizemap; }

// --- session ------------------------------------------------------------------

meshgems_tetra_session_t* meshgems_tetra_session_new(meshgems_context_t* context)
{
    if (!context || scriptFails("tetra_session_new"))
        return nullptr;
    meshgems_tetra_session_t* session = new (std::nothrow) meshgems_tetra_session_t_;
    if (session)
        session->context = context;
    return session;
}

void meshgems_tetra_session_delete(meshgems_tetra_session_t* session)
{
    if (!session)
        return;
    // Deleted directly because meshgems_mesh_delete ignores result meshes. A mesh pointer obtained
    // from this session is invalid afterwards.
    delete session->result;
    delete session;
}

meshgems_status_t meshgems_tetra_set_surface_mesh(meshgems_tetra_session_t* session, meshgems_mesh_t* mesh)
{
    // Nothing is read from the mesh here. Its callbacks are called during each generation, so the
    // mesh and its user data must live until then.
    if (!session || !mesh || mesh->isResult || scriptFails("tetra_set_surface_mesh"))
        return MESHGEMS_STATUS_ERROR;
    session->surface = mesh;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_tetra_set_sizemap(meshgems_tetra_session_t* session, meshgems_sizemap_t* sizemap)
{
    // Null is refused, so a size map can be replaced by another one but not taken away again.
    if (!session || !sizemap || scriptFails("tetra_set_sizemap"))
        return MESHGEMS_STATUS_ERROR;
    session->sizemap = sizemap;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_tetra_set_param(meshgems_tetra_session_t* session, const char* name, const char* value)
{
    if (!session || !name || !value)
        return MESHGEMS_STATUS_BAD_ARGUMENT;
    if (qorTetraScript* script = g_pzScript.load()) {
        // Recorded before the value is looked at, so the script also sees unknown names and bad
        // values.
        script->parameters.emplace_back(name, value);
        if (script->failingParameter == name)
            return MESHGEMS_STATUS_ERROR;
    }
    const std::string key(name);
    long i = 0;
    double r = 0.0;
    if (key == "verbose") {
        if (!parseInt(value, i) || i < 0)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->verbose = static_cast<int>(std::min<long>(i, 100));
    } else if (key == "sliver_angle") {
        // The upper end lies just below 70.53 degrees, the dihedral angle of the regular
        // tetrahedron. A limit above that would make every tetrahedron a sliver.
        if (!parseReal(value, r) || r <= 0.0 || r >= 70.0)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->sliverAngle = r;
    } else if (key == "max_dihedral_angle") {
        // Either 0, which turns the sliver removal off, or an angle from 120 up to but not
        // including 180. Anything between is refused and the old value stays.
        if (!parseReal(value, r) || (r != 0.0 && (r < 120.0 || r >= 180.0)))
            return MESHGEMS_STATUS_BAD_VALUE;
        session->maxDihedralAngle = r;
    } else if (key == "max_error_count") {
        if (!parseInt(value, i) || i < 1)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->maxErrorCount = i;
    } else if (key == "component") {
        if (!parseInt(value, i) || (i != 0 && i != 1))
            return MESHGEMS_STATUS_BAD_VALUE;
        session->component = static_cast<int>(i);
    } else if (key == "scale") {
        if (!parseReal(value, r) || r <= 0.0)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->scale = r;
    } else if (key == "gradation") {
        // At most 1 (0 too): no limit on the growth of sizes.
        if (!parseReal(value, r) || r < 0.0)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->gradation = r;
    } else if (key == "max_size") {
        // 0 is the inner mark for no maximum and is not accepted as a value, so a maximum once set
        // can be changed but not removed.
        if (!parseReal(value, r) || r <= 0.0)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->maxSize = r;
    } else if (key == "boundary_regeneration") {
        if (std::strcmp(value, "safe") == 0)
            session->safeBoundary = true;
        else if (std::strcmp(value, "standard") == 0)
            session->safeBoundary = false;
        else
            return MESHGEMS_STATUS_BAD_VALUE;
    } else if (key == "optimisation_level") {
        // Level 0 is allowed; the separate smoothing passes still make one sweep with it.
        if (!parseInt(value, i) || i < 0 || i > 4)
            return MESHGEMS_STATUS_BAD_VALUE;
        session->optimisationLevel = static_cast<int>(i);
    } else {
        return MESHGEMS_STATUS_UNKNOWN_PARAMETER;
    }
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_tetra_compute_mesh(meshgems_tetra_session_t* session)
{
    return runGeneration(session, false);
}

meshgems_status_t meshgems_tetra_mesh_boundary(meshgems_tetra_session_t* session)
{
    // Boundary only: the size map is not asked, TetGen does not refine and no sliver is lifted.
    // The checks of the surface are the same as for the full mesh.
    return runGeneration(session, true);
}

meshgems_status_t meshgems_tetra_optimise_volume_regular(meshgems_tetra_session_t* session)
{
    return optimise(session, "optimise_volume_regular", 0);
}

meshgems_status_t meshgems_tetra_optimise_volume_sliver(meshgems_tetra_session_t* session)
{
    return optimise(session, "optimise_volume_sliver", 1);
}

meshgems_status_t meshgems_tetra_optimise_volume_overconstrained(meshgems_tetra_session_t* session)
{
    return optimise(session, "optimise_volume_overconstrained", 2);
}

meshgems_status_t meshgems_tetra_get_mesh(meshgems_tetra_session_t* session, meshgems_mesh_t** mesh)
{
    if (!session || !mesh || scriptFails("tetra_get_mesh"))
        return MESHGEMS_STATUS_ERROR;
    // No mesh (a failed or empty run) is no failure of this call: the
    // caller finds a null mesh.
    *mesh = nullptr;
    if (!session->result || session->result->tetrahedra.empty())
        return MESHGEMS_STATUS_OK;
    // Lends the session's own object, not a copy. The session keeps ownership, and the next
    // generation empties and refills the same mesh.
    session->resultLent = true;
    *mesh = session->result;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_tetra_regain_mesh(meshgems_tetra_session_t* session, meshgems_mesh_t* mesh)
{
    // Accepts just the mesh of this session. Nothing is freed or cleared, so the result can be
    // fetched again.
    if (!session || !mesh || mesh != session->result || scriptFails("tetra_regain_mesh"))
        return MESHGEMS_STATUS_ERROR;
    session->resultLent = false;
    return MESHGEMS_STATUS_OK;
}

meshgems_status_t meshgems_tetra_get_subdomain_count(meshgems_tetra_session_t* session, meshgems_integer* count)
{
    // Counts the regions kept by the last generation; 0 before the first one and after a failed
    // one. The optimisation passes do not change it.
    if (!session || !count || scriptFails("tetra_get_subdomain_count"))
        return MESHGEMS_STATUS_ERROR;
    *count = session->subdomainCount;
    return MESHGEMS_STATUS_OK;
}

const char* meshgems_tetra_get_version_string() { return "qor tetra layer 1.0 over TetGen 1.5.0"; }

// Null ends the scripting. The script is not copied, so it must live until it is replaced.
void qorTetraSetScript(qorTetraScript* script) { g_pzScript.store(script); }
