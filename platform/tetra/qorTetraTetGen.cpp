// TetGen runs of the tetra layer.  The input arrays are lent to TetGen's
// record (one block each, no per-triangle allocation) and taken back before
// the record is destroyed, also when TetGen throws.
#define TETLIBRARY
#include <tetgen.h>

#include "qorTetraTetGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// One lock for the whole process. TetGen runs and the crossing search share it because exactinit
// sets up predicate constants that are global, so a second run with another box would change them
// under the first.
std::mutex& tetgenMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Lends the caller's arrays to a tetgenio and takes them back on destruction.
class LentInput {
public:
    // Builds one facet with one three-cornered polygon per triangle, all held in three vectors.
    // They get their final size in the initialiser list and must not grow later, since the record
    // keeps raw pointers into them. The corner indices are copied; points and sizes stay the
    // caller's memory, which therefore has to outlive this object.
    explicit LentInput(const qorTetGenInput& input)
        : m_zFacets(static_cast<size_t>(input.triangleCount)), m_zPolygons(static_cast<size_t>(input.triangleCount)),
          m_zCorners(input.triangles, input.triangles + 3 * static_cast<size_t>(input.triangleCount))
    {
        // Triangle corners are 0-based indices into the points, and the output is numbered the
        // same way.
        m_zIo.firstnumber = 0;
        m_zIo.mesh_dim = 3;
        m_zIo.numberofpoints = input.pointCount;
        m_zIo.pointlist = const_cast<double*>(input.points);
        for (int t = 0; t < input.triangleCount; ++t) {
            tetgenio::polygon& p = m_zPolygons[static_cast<size_t>(t)];
            p.vertexlist = &m_zCorners[3 * static_cast<size_t>(t)];
            p.numberofvertices = 3;
            tetgenio::facet& f = m_zFacets[static_cast<size_t>(t)];
            f.polygonlist = &p;
            f.numberofpolygons = 1;
            f.holelist = nullptr;
            f.numberofholes = 0;
        }
        m_zIo.numberoffacets = input.triangleCount;
        m_zIo.facetlist = m_zFacets.data();
        if (input.pointSizes) {
            m_zIo.numberofpointmtrs = 1;
            m_zIo.pointmtrlist = const_cast<double*>(input.pointSizes);
        }
    }
    // The tetgenio destructor calls delete[] on its lists. This body runs before the members are
    // destroyed, so nulling the pointers and counts here leaves the vectors and the caller's
    // arrays to their owners.
    ~LentInput()
    {
        m_zIo.pointlist = nullptr;
        m_zIo.numberofpoints = 0;
        m_zIo.facetlist = nullptr;
        m_zIo.numberoffacets = 0;
        m_zIo.pointmtrlist = nullptr;
        m_zIo.numberofpointmtrs = 0;
    }
    // A copied record would still point into the vectors of the object it was copied from.
    LentInput(const LentInput&) = delete;
    LentInput& operator=(const LentInput&) = delete;
    tetgenio* io() { return &m_zIo; }

private:
    std::vector<tetgenio::facet> m_zFacets;
    std::vector<tetgenio::polygon> m_zPolygons;
    std::vector<int> m_zCorners;
    tetgenio m_zIo;  // destroyed first (declared last)
};

// Runs TetGen's own driver and turns its exceptions into a code: 0 for success, 1 for no memory,
// -1 for an unknown exception, otherwise the number TetGen threw.
int runTetGen(const char* switches, tetgenio* in, tetgenio* out)
{
    std::lock_guard<std::mutex> lock(tetgenMutex());
    // TetGen takes a writable char*, so it gets a copy of the switches.
    std::string text(switches);
    try {
        tetrahedralize(text.data(), in, out);
    } catch (int code) {
        // A thrown 0 becomes 2, because a failure answered as 0 would pass for success.
        return code == 0 ? 2 : code;
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace

// Has TetGen search the skin for intersecting facets (switch d) instead of meshing it. A return of
// 0 with an empty list means that none were reported. Otherwise each entry holds three input point
// indices, with -1 for a corner that matches no input point.
int qorTetGenDetectIntersections(const qorTetGenInput& input, std::vector<std::array<int, 3>>& faces)
{
    faces.clear();
    try {
        LentInput lent(input);
        tetgenio out;
        int code = runTetGen("dQ", lent.io(), &out);
        if (code != 0)
            return code;
        if (out.numberoftrifaces <= 0 || out.trifacelist == nullptr)
            return 0;
        // The faces name the output points; map them back to the input by
        // index when the point is unchanged, else by exact coordinates.
        std::unordered_map<std::string, int> byCoordinates;
        // The 24 bytes of a point's three doubles serve as the key, so a lookup needs
        // bit-identical coordinates; there is no tolerance.
        auto key = [](const double* p) { return std::string(reinterpret_cast<const char*>(p), 3 * sizeof(double)); };
        auto mapPoint = [&](int v) -> int {
            const int first = out.firstnumber;
            int i = v - first;
            if (i < 0 || i >= out.numberofpoints)
                return -1;
            const double* p = out.pointlist + 3 * static_cast<size_t>(i);
            if (i < input.pointCount) {
                const double* q = input.points + 3 * static_cast<size_t>(i);
                if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                    return i;
            }
            // The table is built at the first point whose index no longer fits, so a run that
            // keeps the input numbering does not pay for it. emplace keeps the first entry of a
            // key: among input points at the same place the lowest index is answered.
            if (byCoordinates.empty())
                for (int j = 0; j < input.pointCount; ++j)
                    byCoordinates.emplace(key(input.points + 3 * static_cast<size_t>(j)), j);
            auto it = byCoordinates.find(key(p));
            return it == byCoordinates.end() ? -1 : it->second;
        };
        faces.reserve(static_cast<size_t>(out.numberoftrifaces));
        for (int f = 0; f < out.numberoftrifaces; ++f) {
            const int* c = out.trifacelist + 3 * static_cast<size_t>(f);
            faces.push_back({mapPoint(c[0]), mapPoint(c[1]), mapPoint(c[2])});
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (...) {
        return -1;
    }
}

namespace {

// Separate from the TetGen lock, so reading the last switches does not wait for a mesh run that is
// in progress.
std::mutex& lastSwitchesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& lastSwitches()
{
    static std::string text;
    return text;
}

// Takes an array TetGen allocated with new[] out of its record.
template <class T>
std::unique_ptr<T[]> adopt(T*& array)
{
    // unique_ptr<T[]> releases with delete[], which matches new[]. Nulling the record's pointer
    // keeps the tetgenio destructor from freeing the array a second time.
    std::unique_ptr<T[]> owned(array);
    array = nullptr;
    return owned;
}

}  // namespace

// Returns a copy made under the lock, so a run that starts afterwards cannot change the caller's
// text.
std::string qorTetGenLastSwitches()
{
    std::lock_guard<std::mutex> lock(lastSwitchesMutex());
    return lastSwitches();
}

namespace {

// The switches of a run: p: the skin is kept; Y: no point on it is added; Q:
// quiet; B, F: no boundary markers or faces in the output; A: region
// numbers; n: neighbours; q: radius-edge ratio; a: a uniform volume bound;
// m: per-point sizes; O: optimisation level; o/: the largest dihedral angle
// the optimisation aims at.
std::string switchesOf(const qorTetGenInput& input)
{
    // With regions, refinement at ratio 1.4, volume bound 0.5, point sizes, level 2 and angle 150
    // the text becomes "pYQBFAnq1.4a0.5mO2o/150". Without regions, refinement and angle it is just
    // "pYQBFO2".
    char switches[128];
    int level = input.optimisationLevel < 0 ? 0 : (input.optimisationLevel > 10 ? 10 : input.optimisationLevel);
    int used = std::snprintf(switches, sizeof switches, "pYQBF%s", input.regions ? "An" : "");
    if (input.refine) {
        used += std::snprintf(switches + used, sizeof switches - static_cast<size_t>(used), "q%.6g",
                              input.radiusEdgeRatio);
        // A zero, negative or infinite bound means no uniform limit, so the switch is left out
        // rather than written with a value TetGen cannot use.
        if (input.volumeBound > 0.0 && std::isfinite(input.volumeBound))
            used += std::snprintf(switches + used, sizeof switches - static_cast<size_t>(used), "a%.9g",
                                  input.volumeBound);
        if (input.pointSizes)
            used += std::snprintf(switches + used, sizeof switches - static_cast<size_t>(used), "m");
    }
    used += std::snprintf(switches + used, sizeof switches - static_cast<size_t>(used), "O%d", level);
    // Zero or less leaves the angle target at TetGen's own default.
    if (input.maxDihedral > 0.0)
        std::snprintf(switches + used, sizeof switches - static_cast<size_t>(used), "o/%.6g", input.maxDihedral);
    {
        std::lock_guard<std::mutex> lock(lastSwitchesMutex());
        lastSwitches() = switches;
    }
    return switches;
}

// TetGen's steps for a skin that is kept as given (p and Y, no added or
// background points, first order), in the order its own driver runs them.
void runSteps(tetgenmesh& m, tetgenbehavior& b, tetgenio* in)
{
    // The mesh keeps these two pointers without owning them, so the behaviour and the input record
    // must outlive it.
    m.b = &b;
    m.in = in;
    m.addin = nullptr;
    m.initializepools();
    m.transfernodes();
    // Has to follow transfernodes, which computes the box whose extents go in here, and precede
    // the first geometric predicate in incrementaldelaunay.
    exactinit(b.verbose, b.noexact, b.nostaticfilter, m.xmax - m.xmin, m.ymax - m.ymin, m.zmax - m.zmin);
    clock_t stamp = 0;
    m.incrementaldelaunay(stamp);
    // meshsurface triangulates the facets on their own, recoverboundary forces them into the
    // tetrahedra, and carveholes then removes what lies outside. Carving relies on a recovered
    // skin to know where to stop.
    m.meshsurface();
    m.recoverboundary(stamp);
    m.carveholes();
    // Boundary recovery may have put extra points on the skin. They are taken off it here, since a
    // point left there would split an input triangle.
    if (m.subvertstack->objects > 0L)
        m.suppresssteinerpoints();
    if (b.coarsen)
        m.meshcoarsening();
    m.recoverdelaunay();
    if (b.quality)
        m.delaunayrefinement();
    if (b.optlevel > 0)
        m.optimizemesh();
    // Drops duplicate and unused points before the result is numbered, so points stored after a
    // dropped one move up by one place.
    if (!b.nojettison && (m.dupverts > 0 || m.unuverts > 0))
        m.jettisonnodes();
}

// Gives freed heap pages back to the system: TetGen's blocks sit among
// other allocations, so freeing them alone leaves them resident.
void returnFreedPages()
{
#if defined(__GLIBC__)
    // Compiled for glibc; with other C libraries the function does nothing.
    malloc_trim(0);
#endif
}

// TetGen frees its mesh before it throws a failure code, without clearing
// the mesh's pointers: clear them so the mesh is not freed twice.
void forgetFreedMemory(tetgenmesh& m)
{
    // The tetgenmesh destructor frees whatever these pointers still name. A pointer that TetGen's
    // freememory deletes and that were left out here would be freed twice.
    m.bgm = nullptr;
    m.points = m.tetrahedrons = nullptr;
    m.dummypoint = nullptr;
    m.subfaces = m.subsegs = nullptr;
    m.tet2segpool = m.tet2subpool = nullptr;
    m.flippool = nullptr;
    m.unflipqueue = nullptr;
    m.cavetetlist = m.cavebdrylist = m.caveoldtetlist = m.cavetetvertlist = nullptr;
    m.caveshlist = m.caveshbdlist = m.cavesegshlist = m.cavetetshlist = m.cavetetseglist = nullptr;
    m.caveencshlist = m.caveencseglist = nullptr;
    m.subsegstack = m.subfacstack = m.subvertstack = nullptr;
    m.idx2facetlist = nullptr;
    m.facetverticeslist = nullptr;
    m.segmentendpointslist = nullptr;
    m.highordertable = nullptr;
}

// Frees what the mesh keeps beside its points and tetrahedra (work lists,
// boundary faces and segments) before the result is read.
void freeWorkspace(tetgenmesh& m)
{
    // Points and tetrahedra are set aside and hidden as null so that freememory passes over them.
    // They must be put back after forgetFreedMemory, which clears these same fields. The dummy
    // point is kept too, because hull tetrahedra are recognised by it later on.
    tetgenmesh::memorypool* points = m.points;
    tetgenmesh::memorypool* tetrahedra = m.tetrahedrons;
    tetgenmesh::point dummy = m.dummypoint;
    m.points = m.tetrahedrons = nullptr;
    m.freememory();
    forgetFreedMemory(m);
    m.points = points;
    m.tetrahedrons = tetrahedra;
    m.dummypoint = dummy;
}

// Reads points, tetrahedra, neighbours and region numbers straight from the
// mesh, numbered as TetGen numbers its output.  The blocks of tetrahedra are
// given back as soon as the last pass has read them, so the result and the
// mesh are never both held in full.
int readMesh(tetgenmesh& m, bool regions, qorTetGenOutput& output)
{
    // The tetrahedron pool also holds TetGen's hull tetrahedra, which close the mesh towards the
    // outside and are no part of the result, so hullsize is subtracted.
    const long pointCount = m.points->items;
    const long tetCount = m.tetrahedrons->items - m.hullsize;
    // The limit of INT32_MAX / 4 is 536870911 tetrahedra; four corners each make 2147483644, which
    // still fits an int.
    if (pointCount < 0 || tetCount < 0 || pointCount > INT32_MAX || tetCount > INT32_MAX / 4)
        return 2;
    // Workspace goes back to the system before the result arrays are allocated, which lowers the
    // peak memory use.
    freeWorkspace(m);
    returnFreedPages();
    output.pointCount = static_cast<size_t>(pointCount);
    output.points = std::make_unique<double[]>(3 * output.pointCount);
    output.tetCount = static_cast<size_t>(tetCount);
    if (output.tetCount > 0) {
        output.tetrahedra = std::make_unique<int[]>(4 * output.tetCount);
        if (regions) {
            output.neighbours = std::make_unique<int[]>(4 * output.tetCount);
            output.regions = std::make_unique<int[]>(output.tetCount);
        }
    }
    // Points in pool order; the number of each is kept in its mark.
    size_t index = 0;
    m.points->traversalinit();
    for (tetgenmesh::point p = m.pointtraverse(); p != nullptr; p = m.pointtraverse()) {
        // Guards the array: a pool that yields more points than it counted ends the read instead
        // of writing past the end.
        if (index >= output.pointCount)
            return 2;
        // Replaces the mark the point had during meshing. The corner pass below turns point
        // addresses into indices through this mark, so this loop has to come first.
        m.setpointmark(p, static_cast<int>(index));
        std::copy(p, p + 3, &output.points[3 * index]);
        ++index;
    }
    if (index != output.pointCount)
        return 2;
    if (output.tetCount == 0)
        return 0;
    if (regions) {
        // Neighbours name the tetrahedra by their place in the output.
        int number = 0;
        // This walk skips dead and hull tetrahedra in the same order as the corner pass at the
        // end, so the number stored here equals the tetrahedron's place in the output.
        m.tetrahedrons->traversalinit();
        for (tetgenmesh::tetrahedron* t = m.tetrahedrontraverse(); t != nullptr; t = m.tetrahedrontraverse())
            m.setelemindex(t, number++);
        if (static_cast<size_t>(number) != output.tetCount)
            return 2;
        // Neighbours need a pass of their own before any block is freed, because the tetrahedron
        // across a face may sit in any block of the pool.
        size_t at = 0;
        tetgenmesh::triface face, across;
        m.tetrahedrons->traversalinit();
        for (face.tet = m.tetrahedrontraverse(); face.tet != nullptr; face.tet = m.tetrahedrontraverse())
            for (face.ver = 0; face.ver < 4; ++face.ver) {
                m.fsym(face, across);
                // -1 marks a face with nothing but the outside behind it. Across a triangle
                // between two regions the tetrahedron on the other side is still named.
                output.neighbours[at++] = m.ishulltet(across) ? -1 : m.elemindex(across.tet);
            }
    }
    // Corners and regions, freeing each block of the pool once passed (the
    // pool's own walk, with the filter of tetrahedrontraverse: dead and hull
    // tetrahedra are skipped).
    tetgenmesh::memorypool* pool = m.tetrahedrons;
    // Without an element attribute the mesh carries no region numbers, and each tetrahedron gets
    // region 0.
    const bool attributes = regions && m.numelemattrib > 0;
    size_t at = 0;
    pool->traversalinit();
    const size_t blockBytes = static_cast<size_t>(pool->itemsperblock) * static_cast<size_t>(pool->itembytes);
    size_t freedBytes = 0;
    for (void* item = pool->traverse(); item != nullptr; item = pool->traverse()) {
        // Blocks before the one being walked have been read in full. The first word of a block
        // links to the next, so it is read before the free. Moving firstblock along keeps the pool
        // consistent, and deleting it later frees just the remaining blocks. From here on a
        // tetrahedron's neighbour links may lead into freed memory and must not be followed.
        while (pool->firstblock != pool->pathblock) {
            void** next = static_cast<void**>(*pool->firstblock);
            std::free(pool->firstblock);
            pool->firstblock = next;
            freedBytes += blockBytes;
            // Trimming the heap has a cost, so it waits until 64 MiB of blocks have been freed.
            if (freedBytes >= (size_t{64} << 20)) {
                returnFreedPages();
                freedBytes = 0;
            }
        }
        tetgenmesh::tetrahedron* t = static_cast<tetgenmesh::tetrahedron*>(item);
        if (t[4] == nullptr || reinterpret_cast<tetgenmesh::point>(t[7]) == m.dummypoint)
            continue;
        if (at >= output.tetCount)
            return 2;
        int* corners = &output.tetrahedra[4 * at];
        // Words 4 to 7 of a tetrahedron are its corner points. The point pool is still whole, so
        // they can be followed even though earlier tetrahedra are gone.
        for (int k = 0; k < 4; ++k)
            corners[k] = m.pointmark(reinterpret_cast<tetgenmesh::point>(t[4 + k]));
        if (regions)
            output.regions[at] = attributes ? static_cast<int>(m.elemattribute(t, 0)) : 0;
        ++at;
    }
    // A count that differs from the one taken at the start makes the result unusable; the caller
    // empties the output on a nonzero code.
    if (at != output.tetCount)
        return 2;
    // Blocks left are freed with the mesh.
    return 0;
}

// Meshes through runSteps and readMesh instead of TetGen's driver. Answers 0, or 1 for no memory,
// 2 for an unsupported run or inconsistent counts, 10 for refused switches or points, -1 for an
// unknown exception, or the code TetGen threw. On failure the output is left empty, provided it
// came in empty.
int meshThroughSteps(const std::string& switches, tetgenio* in, bool regions, qorTetGenOutput& output)
{
    // Declared first and so released last: the mesh is destroyed while the lock is still held.
    std::lock_guard<std::mutex> lock(tetgenMutex());
    std::string text(switches);
    // Declared before the mesh, which points to it and is therefore destroyed earlier.
    tetgenbehavior b;
    if (!b.parse_commandline(text.data()))
        return 10;
    if (!b.plc || !b.nobisect || b.refine || b.diagnose || b.order != 1)
        return 2;  // not a run these steps cover (no points are added: i does nothing)
    // TetGen's predicates need a box of some extent along every axis (a flat
    // or empty skin stops the process inside TetGen).
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < in->numberofpoints; ++i)
        for (int d = 0; d < 3; ++d) {
            const double x = in->pointlist[3 * static_cast<size_t>(i) + d];
            if (!std::isfinite(x))
                return 10;
            lo[d] = std::min(lo[d], x);
            hi[d] = std::max(hi[d], x);
        }
    // With no points at all, lo stays at +HUGE_VAL and hi at -HUGE_VAL, so this test refuses an
    // empty input too. A skin lying in the plane z = 0 has hi[2] == lo[2] and also answers 10.
    for (int d = 0; d < 3; ++d)
        if (!(hi[d] > lo[d]))
            return 10;
    // Stands outside the try block so that the handlers can clear its pointers before its
    // destructor runs.
    tetgenmesh m;
    try {
        runSteps(m, b, in);
        const int code = readMesh(m, regions, output);
        // readMesh may stop with some arrays already filled; a failed run must not hand those on.
        if (code != 0)
            output = qorTetGenOutput();
        // Freed here rather than by the destructor, so that the pages are already free when the
        // trim follows. The pointers are cleared in between because the destructor still runs
        // afterwards.
        m.freememory();
        forgetFreedMemory(m);
        returnFreedPages();
        return code;
    } catch (int code) {
        // A thrown code means TetGen has already released the mesh. The two handlers below leave
        // the pointers alone, since a C++ exception comes without that release and the destructor
        // still has to do it.
        forgetFreedMemory(m);
        output = qorTetGenOutput();
        return code == 0 ? 2 : code;
    } catch (const std::bad_alloc&) {
        output = qorTetGenOutput();
        return 1;
    } catch (...) {
        output = qorTetGenOutput();
        return -1;
    }
}

}  // namespace

// Lends the input, meshes it step by step and reads the result straight from the mesh. The lending
// happens inside the try, so running out of memory while building the facets is answered as 1 like
// any other shortage.
int qorTetGenMesh(const qorTetGenInput& input, qorTetGenOutput& output)
{
    output = qorTetGenOutput();
    try {
        LentInput lent(input);
        return meshThroughSteps(switchesOf(input), lent.io(), input.regions, output);
    } catch (const std::bad_alloc&) {
        output = qorTetGenOutput();
        return 1;
    } catch (...) {
        output = qorTetGenOutput();
        return -1;
    }
}

// Takes the same switches as qorTetGenMesh but lets TetGen's driver write its output record, whose
// arrays are then adopted without copying. The driver fills that record while its mesh still
// exists, so the peak memory is higher than on the direct path.
int qorTetGenMeshThroughRecord(const qorTetGenInput& input, qorTetGenOutput& output)
{
    output = qorTetGenOutput();
    try {
        LentInput lent(input);
        tetgenio out;
        std::string switches = switchesOf(input);
        int code = runTetGen(switches.c_str(), lent.io(), &out);
        if (code != 0)
            return code;
        // Four corners mean first-order tetrahedra, the layout the output arrays are read with.
        if (out.numberofcorners != 4 && out.numberoftetrahedra > 0)
            return 2;
        if (out.firstnumber != 0 || out.numberofpoints < 0 || out.numberoftetrahedra < 0)
            return 2;
        output.pointCount = static_cast<size_t>(out.numberofpoints);
        output.points = adopt(out.pointlist);
        output.tetCount = static_cast<size_t>(out.numberoftetrahedra);
        if (output.tetCount > 0) {
            if (!out.tetrahedronlist || (input.regions && !out.neighborlist))
                return 2;
            output.tetrahedra = adopt(out.tetrahedronlist);
            // Without regions the switches did not ask for neighbours, so both optional arrays
            // stay null.
            if (!input.regions)
                return 0;
            output.neighbours = adopt(out.neighborlist);
            // Region numbers come as reals, one or more per tetrahedron.
            const size_t stride = static_cast<size_t>(std::max(out.numberoftetrahedronattributes, 0));
            // The first attribute of a tetrahedron is taken as its region. With two attributes per
            // tetrahedron, tetrahedron 3 reads entry 6.
            output.regions = std::make_unique<int[]>(output.tetCount);
            for (size_t t = 0; t < output.tetCount; ++t)
                output.regions[t] =
                    stride > 0 && out.tetrahedronattributelist
                        ? static_cast<int>(out.tetrahedronattributelist[t * stride])
                        : 0;
            delete[] out.tetrahedronattributelist;
            out.tetrahedronattributelist = nullptr;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        output = qorTetGenOutput();
        return 1;
    } catch (...) {
        output = qorTetGenOutput();
        return -1;
    }
}

// --- crossing triangles -------------------------------------------------------

namespace {

// Decides whether two triangles meet in more than the vertices they share. The 3-D tests take the
// sign of TetGen's orient3d, so exactinit must have run and the TetGen lock must be held. Both
// arrays are borrowed.
struct CrossingCheck {
    const double* xyz;
    const int* tri;

    // orient3d takes non-const pointers, hence the cast.
    double* at(int v) const { return const_cast<double*>(xyz + 3 * static_cast<size_t>(v)); }
    static int sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }
    static int orient(double* a, double* b, double* c, double* d) { return sign(orient3d(a, b, c, d)); }

    // Segment s0-s1 against triangle abc (not coplanar with it): true when
    // they meet, touching included.
    static bool segmentMeetsTriangle(double* s0, double* s1, double* a, double* b, double* c)
    {
        // Equal nonzero signs put both ends on one side of the plane. A segment lying in the plane
        // answers false as well; for triangles in different planes, crosses() finds such a contact
        // through the other edges it tests.
        const int o0 = orient(a, b, c, s0), o1 = orient(a, b, c, s1);
        if (o0 * o1 > 0 || (o0 == 0 && o1 == 0))
            return false;
        // Seen along the segment, the three edges turn the same way exactly when its line passes
        // inside; a zero means it runs through an edge or corner. For the triangle (0,0,0),
        // (1,0,0), (0,1,0), a vertical segment at (0.2, 0.2) gives three equal signs, while one at
        // (2, 2) gives mixed signs and misses. Three zeros are a degenerate case and count as no
        // meeting.
        const int e0 = orient(s0, s1, a, b), e1 = orient(s0, s1, b, c), e2 = orient(s0, s1, c, a);
        const bool nonNegative = e0 >= 0 && e1 >= 0 && e2 >= 0;
        const bool nonPositive = e0 <= 0 && e1 <= 0 && e2 <= 0;
        return (nonNegative || nonPositive) && !(e0 == 0 && e1 == 0 && e2 == 0);
    }

    // 2-D helpers on the plane of coplanar triangles (dropping the axis of the
    // largest normal component).
    struct Flat {
        int u, v;
        double cross(const double* o, const double* a, const double* b) const
        {
            // Twice the signed area of o, a, b in the plane: zero when they lie on one line, with
            // the sign telling the side of b.
            return (a[u] - o[u]) * (b[v] - o[v]) - (a[v] - o[v]) * (b[u] - o[u]);
        }
        bool segmentsCross(const double* a, const double* b, const double* c, const double* d, bool touching) const
        {
            // Two segments cross when the ends of each lie on opposite sides of the other. For
            // (0,0)-(2,0) and (1,0)-(1,1) the products are -1 and 0: a contact when touching
            // counts, none otherwise. Segments on one line give false in both modes.
            const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
            if (touching)
                return d1 * d2 <= 0.0 && d3 * d4 <= 0.0 && !(d1 == 0.0 && d2 == 0.0);
            return d1 * d2 < 0.0 && d3 * d4 < 0.0;
        }
        bool strictlyInside(const double* p, const double* a, const double* b, const double* c) const
        {
            // Accepts either orientation of abc. A point on an edge gives a zero and is not
            // inside.
            const double s0 = cross(a, b, p), s1 = cross(b, c, p), s2 = cross(c, a, p);
            return (s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0);
        }
    };
    static Flat flatOf(const double* a, const double* b, const double* c)
    {
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {std::fabs(u[1] * w[2] - u[2] * w[1]), std::fabs(u[2] * w[0] - u[0] * w[2]),
                             std::fabs(u[0] * w[1] - u[1] * w[0])};
        // Dropping the largest normal component keeps the projected triangle from collapsing to a
        // line. A horizontal triangle has its normal along z, so drop is 2 and the axes kept are 0
        // and 1.
        const int drop = n[0] >= n[1] && n[0] >= n[2] ? 0 : (n[1] >= n[2] ? 1 : 2);
        return Flat{(drop + 1) % 3, (drop + 2) % 3};
    }

    // Splits by the number of shared vertices, because contact at those is the normal state of a
    // skin and must not be reported. Sharing is judged by index: two different vertices at the
    // same place are not shared, and their contact is tested like any other.
    bool crosses(int i, int j) const
    {
        const int* t1 = tri + 3 * static_cast<size_t>(i);
        const int* t2 = tri + 3 * static_cast<size_t>(j);
        // Counts equal index pairs, which is the number of shared vertices as long as the three
        // corners of a triangle differ.
        int shared = 0;
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l)
                shared += t1[k] == t2[l] ? 1 : 0;
        if (shared >= 3)
            return false;  // repeated: found elsewhere
        if (shared == 2) {
            // A fold: the two others in one plane, on the same side of the edge.
            int a = -1, b = -1, c = -1, d = -1;
            // Sorts the corners: a and b become the common edge, c the free corner of the first
            // triangle and d that of the second.
            for (int k = 0; k < 3; ++k) {
                const bool inOther = t1[k] == t2[0] || t1[k] == t2[1] || t1[k] == t2[2];
                if (!inOther)
                    c = t1[k];
                else if (a < 0)
                    a = t1[k];
                else
                    b = t1[k];
                if (t2[k] != t1[0] && t2[k] != t1[1] && t2[k] != t1[2])
                    d = t2[k];
            }
            // Out of one plane, two triangles with a common edge meet along that edge and nowhere
            // else.
            if (orient(at(a), at(b), at(c), at(d)) != 0)
                return false;
            const double *pa = at(a), *pb = at(b), *pc = at(c), *pd = at(d);
            const double e[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
            const double f[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
            const double g[3] = {pd[0] - pa[0], pd[1] - pa[1], pd[2] - pa[2]};
            // Both normals are taken about the same edge a-b, so a positive dot product puts c and
            // d on the same side. With a = (0,0,0), b = (1,0,0) and c = (0,1,0), d = (0,2,0) gives
            // 2, a fold, while d = (0,-1,0) gives -1, two ordinary flat neighbours.
            const double n1[3] = {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
            const double n2[3] = {e[1] * g[2] - e[2] * g[1], e[2] * g[0] - e[0] * g[2], e[0] * g[1] - e[1] * g[0]};
            return n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2] > 0.0;
        }
        double *a = at(t1[0]), *b = at(t1[1]), *c = at(t1[2]);
        double *p = at(t2[0]), *q = at(t2[1]), *r = at(t2[2]);
        const int sp = orient(a, b, c, p), sq = orient(a, b, c, q), sr = orient(a, b, c, r);
        const bool coplanar = sp == 0 && sq == 0 && sr == 0;
        if (shared == 1) {
            // Rotate both so that the shared vertex comes first.
            int k1 = 0, k2 = 0;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    if (t1[k] == t2[l]) {
                        k1 = k;
                        k2 = l;
                    }
            double* v = at(t1[k1]);
            double* b1 = at(t1[(k1 + 1) % 3]);
            double* c1 = at(t1[(k1 + 2) % 3]);
            double* q2 = at(t2[(k2 + 1) % 3]);
            double* r2 = at(t2[(k2 + 2) % 3]);
            // In different planes the common line runs through the shared vertex. If the triangles
            // overlap beyond it, the shorter overlap ends on an edge opposite that vertex, so
            // testing these two edges is enough.
            if (!coplanar)
                return segmentMeetsTriangle(q2, r2, v, b1, c1) || segmentMeetsTriangle(b1, c1, v, q2, r2);
            const Flat flat = flatOf(v, b1, c1);
            // In one plane, touching counts just between the two opposite edges. Pairs with an
            // edge through the shared vertex must cross strictly, and the inside tests catch a
            // triangle that reaches into the other without such a crossing.
            return flat.segmentsCross(b1, c1, q2, r2, true) || flat.segmentsCross(v, b1, q2, r2, false) ||
                   flat.segmentsCross(v, c1, q2, r2, false) || flat.segmentsCross(b1, c1, v, q2, false) ||
                   flat.segmentsCross(b1, c1, v, r2, false) || flat.strictlyInside(b1, v, q2, r2) ||
                   flat.strictlyInside(c1, v, q2, r2) || flat.strictlyInside(q2, v, b1, c1) ||
                   flat.strictlyInside(r2, v, b1, c1);
        }
        // The second triangle lies wholly on one side of the first one's plane, the quick way out
        // for most distant pairs.
        if ((sp > 0 && sq > 0 && sr > 0) || (sp < 0 && sq < 0 && sr < 0))
            return false;
        if (!coplanar) {
            const int sa = orient(p, q, r, a), sb = orient(p, q, r, b), sc = orient(p, q, r, c);
            if ((sa > 0 && sb > 0 && sc > 0) || (sa < 0 && sb < 0 && sc < 0))
                return false;
            // Where two triangles in different planes meet, an end of their common part lies on an
            // edge of one of them, so the six edge tests cover it.
            return segmentMeetsTriangle(p, q, a, b, c) || segmentMeetsTriangle(q, r, a, b, c) ||
                   segmentMeetsTriangle(r, p, a, b, c) || segmentMeetsTriangle(a, b, p, q, r) ||
                   segmentMeetsTriangle(b, c, p, q, r) || segmentMeetsTriangle(c, a, p, q, r);
        }
        const Flat flat = flatOf(a, b, c);
        double* e1[3][2] = {{a, b}, {b, c}, {c, a}};
        double* e2[3][2] = {{p, q}, {q, r}, {r, p}};
        for (auto& x : e1)
            for (auto& y : e2)
                if (flat.segmentsCross(x[0], x[1], y[0], y[1], true))
                    return true;
        // With no edges touching, the triangles are either apart or one holds the other
        // completely, so one corner of each is enough to tell.
        return flat.strictlyInside(a, p, q, r) || flat.strictlyInside(p, a, b, c);
    }
};

}  // namespace

// Sorts the triangles into a grid of cells and tests pairs that share a cell and whose boxes meet.
// The result lists index pairs, lower index first, sorted and without repeats; repeated triangles
// are not among them. Triangle indices must be valid and coordinates finite, as neither is checked
// here. The function takes the TetGen lock, so the caller must not hold it.
void qorTetGenFindCrossingTriangles(const qorTetGenInput& input, std::vector<std::pair<int, int>>& pairs)
{
    pairs.clear();
    const int m = input.triangleCount;
    if (m < 2)
        return;
    // Boxes of the triangles and the cell size (twice the mean box extent).
    std::vector<double> boxes(6 * static_cast<size_t>(m));
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double extent = 0.0, largest = 0.0;
    for (int t = 0; t < m; ++t) {
        double* b = &boxes[6 * static_cast<size_t>(t)];
        for (int d = 0; d < 3; ++d) {
            b[d] = HUGE_VAL;
            b[3 + d] = -HUGE_VAL;
        }
        for (int k = 0; k < 3; ++k) {
            const double* p = input.points + 3 * static_cast<size_t>(input.triangles[3 * static_cast<size_t>(t) + k]);
            for (int d = 0; d < 3; ++d) {
                b[d] = std::min(b[d], p[d]);
                b[3 + d] = std::max(b[3 + d], p[d]);
            }
        }
        double e = 0.0;
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min(lo[d], b[d]);
            hi[d] = std::max(hi[d], b[3 + d]);
            e = std::max(e, b[3 + d] - b[d]);
            largest = std::max(largest, std::fabs(b[d]));
            largest = std::max(largest, std::fabs(b[3 + d]));
        }
        extent += e;
    }
    // With a mean extent of 0.5 the cell is 1, so an average box touches at most two cells along
    // an axis and eight in total.
    double cell = 2.0 * extent / m;
    const double span = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    // When each triangle has shrunk to a point the mean is 0; the fallback avoids a division by
    // zero below.
    if (!(cell > 0.0))
        cell = span > 0.0 ? span : 1.0;
    // At most about 8 cells per triangle along each axis product.
    while ((span / cell) * (span / cell) * (span / cell) > 64.0 * m)
        cell *= 2.0;
    auto cellOf = [&](double x, int d) { return static_cast<int64_t>(std::floor((x - lo[d]) / cell)); };
    // (cell key, triangle) entries; a triangle covering too many cells is
    // checked against every other one instead.
    std::vector<std::pair<uint64_t, int>> entries;
    entries.reserve(2 * static_cast<size_t>(m));
    std::vector<int> oversized;
    // Packs three cell numbers of 21 bits each. The limit on the grid keeps the numbers far below
    // 2^21, and they are not negative because lo is the low corner of all boxes, so different
    // cells get different keys.
    auto key = [](int64_t i, int64_t j, int64_t k) {
        return (static_cast<uint64_t>(i) << 42) ^ (static_cast<uint64_t>(j) << 21) ^ static_cast<uint64_t>(k);
    };
    for (int t = 0; t < m; ++t) {
        const double* b = &boxes[6 * static_cast<size_t>(t)];
        int64_t c0[3], c1[3];
        for (int d = 0; d < 3; ++d) {
            c0[d] = cellOf(b[d], d);
            c1[d] = cellOf(b[3 + d], d);
        }
        const int64_t count = (c1[0] - c0[0] + 1) * (c1[1] - c0[1] + 1) * (c1[2] - c0[2] + 1);
        // 512 cells are a block of 8 by 8 by 8. One long triangle would otherwise fill the list
        // with entries.
        if (count > 512) {
            oversized.push_back(t);
            continue;
        }
        for (int64_t i = c0[0]; i <= c1[0]; ++i)
            for (int64_t j = c0[1]; j <= c1[1]; ++j)
                for (int64_t k = c0[2]; k <= c1[2]; ++k)
                    entries.push_back({key(i, j, k), t});
    }
    // Brings the entries of a cell together, with the triangles of a cell in ascending order.
    std::sort(entries.begin(), entries.end());

    // Taken once the grid is ready, as only the tests below use the predicates. The three zeros
    // leave messages off and both exact arithmetic and the static filter on.
    std::lock_guard<std::mutex> lock(tetgenMutex());
    exactinit(0, 0, 0, largest, largest, largest);
    CrossingCheck check{input.points, input.triangles};
    auto boxesMeet = [&](int i, int j) {
        const double* a = &boxes[6 * static_cast<size_t>(i)];
        const double* b = &boxes[6 * static_cast<size_t>(j)];
        // Strict comparisons: boxes that just touch still go on to the exact test, since touching
        // triangles count as crossing.
        for (int d = 0; d < 3; ++d)
            if (a[3 + d] < b[d] || b[3 + d] < a[d])
                return false;
        return true;
    };
    for (size_t g = 0; g < entries.size();) {
        size_t h = g + 1;
        while (h < entries.size() && entries[h].first == entries[g].first)
            ++h;
        for (size_t x = g; x < h; ++x)
            for (size_t y = x + 1; y < h; ++y) {
                const int i = entries[x].second, j = entries[y].second;
                if (!boxesMeet(i, j))
                    continue;
                // Test a pair once: in the cell of the low corner of the
                // boxes' common part.
                const double* a = &boxes[6 * static_cast<size_t>(i)];
                const double* b = &boxes[6 * static_cast<size_t>(j)];
                // Both triangles have an entry in this cell, as its corner belongs to both boxes,
                // so the pair is not lost. Boxes that share cells 1 and 2 along x are tested in
                // cell 1 and skipped in cell 2.
                const uint64_t first =
                    key(cellOf(std::max(a[0], b[0]), 0), cellOf(std::max(a[1], b[1]), 1), cellOf(std::max(a[2], b[2]), 2));
                if (first != entries[g].first)
                    continue;
                if (check.crosses(i, j))
                    pairs.push_back({std::min(i, j), std::max(i, j)});
            }
        g = h;
    }
    // Oversized triangles have no grid entries, so their pairs have not been seen above and are
    // checked here against the full list.
    for (size_t x = 0; x < oversized.size(); ++x)
        for (int j = 0; j < m; ++j) {
            const int i = oversized[x];
            if (j == i || !boxesMeet(i, j))
                continue;
            // A pair of two oversized triangles is tested once.
            if (std::find(oversized.begin(), oversized.begin() + static_cast<long>(x), j) !=
                oversized.begin() + static_cast<long>(x))
                continue;
            if (check.crosses(i, j))
                pairs.push_back({std::min(i, j), std::max(i, j)});
        }
    // The order in which cells are visited depends on the grid; sorting makes the answer
    // independent of it.
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
}
