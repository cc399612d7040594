/* A C host meshes the four planar faces of the C faces program through the
 * flat interface with the element shape and 2-D mesher option given on the
 * command line, at each model's element size h divided by the divisor given:
 *   qor_c_faces_sized <element shape 3 or 4> <2-D mesher option> <divisor> [<code>] [<setting>=<value> ...]
 * Settings: flags=<option flags> (0 when not given); quadonly=<quad-only
 * option>; targetmel=<f> (quad meshing towards a target minimum element
 * length f h; f 0 or less: on without a length); model=<name> (that
 * model only); passes=<0 or 1> (the driver started over the host's own
 * supports, the debug support answering whether the quality passes run);
 * quality=1 (quality checks
 * and one correction pass with the angle, warp and Jacobian-ratio
 * thresholds below, each model run
 * twice, first with the debug support's answer that the quality passes do
 * not run, then with the passes: the second run may not end with more
 * elements failing the thresholds, and with fewer when the first had any;
 * both runs start the driver over the host's own supports, since the flat
 * debug table cannot carry that answer); cap=<f> (the maximum element size
 * on at f h: the size checks take min(h, f h), and no element edge may be
 * longer than 1.1 f h); sizecontrol=<n> (the host's size-control option);
 * attempt=<0 or 1> (the host's attempt-mapping answer); fillet=1 (the face
 * answers that it is a fillet); filletcount=<n> (the host's count per
 * quarter circle of the fillet); filletwhole=1 (that count is for the whole
 * circle); arcs=<n> (a mapped face's second and fourth edges must carry n
 * segments); entry=map (the
 * faces go through qorMapMeshFaces instead of qorMeshFaces); mapped=1 (the
 * mesh must be a mapped grid: one loop of four edges whose opposite edges
 * carry equal segment counts m and n, m n quadrilaterals on (m + 1)(n + 1)
 * nodes, each inner node in four of them, and the face reported as mapped);
 * unmapped=1 (the face must not be reported as mapped);
 * multiblock=<n> (the host's multiblock option; the hexagonal plate with a
 * round hole runs too; the annulus, the disc, the slot and the stadium run only when
 * named); decomposed=<model>
 * (that model must end cut into blocks and every other not; "none": no
 * model; "all": every model); scale=<f> (each model scaled by f, its
 * element size by f and its area by f^2); mappedhole=<n> (a mapped-hole
 * control of n layers, ring width h / 2 and an element length near h that
 * gives an even element count, on the holes of the plates with a circular
 * hole); rings=<n> (those plates must end with n ring blocks around their
 * holes); throughblocks=<model> (that model's face mesh must be the
 * meshes of its blocks: every block meshed and at least half the face's
 * elements block elements; "all": every model); wholeface=<model> (that
 * model's face mesh holds no element of its blocks); evenblocks=<model>
 * (no triangle of that model's mesh comes from a block whose loops carry
 * an even number of edge-mesh segments; "all": every model);
 * quadshare=<f> (at least the share f of each mesh's elements are
 * quadrilaterals); samecut=1 (each model runs at the scales 1e-6, 1e-3, 1,
 * 1e3 and 1e6 and ends with the same numbers of blocks, split edges and
 * elements at each).
 * Each mesh is read back through the queries and checked: triangles (shape
 * 3) or mostly quadrilaterals (shape 4), each of positive area about
 * +z; their areas sum to the area the boundary nodes enclose; every inner
 * element edge joins two elements, every other is a segment of one edge
 * mesh, each edge-mesh segment is used once and every edge-mesh node by
 * some element; nodes - edges + elements = 1 - holes; no fatal report.
 * With shape 4 and the quad-only option 0 no quadrilateral has a corner
 * Jacobian below 2^-52 or a corner angle above 179 degrees (not under
 * target-MEL quad meshing, which splits no quadrilateral with a side
 * shorter than the face's target size); with the
 * quad-only option 1 every element is a quadrilateral and the face's loops
 * have an even number of edge-mesh segments.  The element size is honoured
 * inside the face: the element count lies within a factor of 2 of
 * area / (sqrt(3)/4 h^2) (area / h^2 when quadrilaterals are the majority)
 * and the mean element edge within [0.5, 2] h.  One line of figures per
 * model.  With a code other than 0 given, each model's run must answer that
 * code instead (a route that still stops at an unbuilt step).
 * Exits 0 when every check holds. */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "c_block_probe.h"
#include "qor/qor.h"

static int failures = 0;

/* The host settings of the run (command line). */
struct Settings {
    int optionFlags;
    int quadOnly; /* -1: the host's default answer */
    int targetMEL;
    double targetMELFactor;
    int quality;
    const char* model; /* only this model when set */
    int passes;        /* -1: qorInit; else the debug support's answer */
    double cap;        /* maximum element size cap h when positive */
    int sizeControl;   /* the host's size-control option; -1: its default */
    int attempt;       /* the host's attempt-mapping answer; -1: its default */
    int mapEntry;      /* 1: qorMapMeshFaces */
    int mapped;        /* 1: the mesh must be a mapped grid */
    int unmapped;      /* 1: the face must not be reported mapped */
    int fillet;        /* 1: the face is a fillet */
    int multiblock;    /* the host's multiblock option; -1: its default */
    const char* decomposed; /* the model that must end cut into blocks ("none": no model) */
    double scale;      /* the factor every model is scaled by */
    int mappedHole;    /* layers of a mapped-hole control on the holes (0: none) */
    int rings;         /* ring blocks the face must end with (-1: not checked) */
    const char* throughBlocks; /* the model that must be meshed through its blocks */
    const char* wholeFace;     /* the model whose mesh must hold no block element */
    const char* evenBlocks;    /* the model whose blocks of even boundary counts must hold no triangle */
    double quadShare;          /* least share of quadrilaterals in each mesh (0: not checked) */
    int sameCut;               /* each model at the scales 1e-6 to 1e6: the same blocks, split edges and elements */
    int gridBlocks;            /* least blocks of the decomposed model meshed as grids (-1: not checked) */
    int mapBlocks;             /* blocks of the decomposed model with free-map status 4 (-1: not checked) */
    int filletCount;           /* the host's count per quarter circle of the fillet (0: none) */
    int filletWhole;           /* 1: the fillet count is for the whole circle */
    int arcs;                  /* segments on a mapped face's second and fourth edges (0: any) */
};

static struct Settings settings = {0, -1, 0, 0.0, 0, NULL, -1, 0.0, -1, -1, 0, 0, 0, 0, -1, NULL, 1.0, 0, -1, NULL, NULL, NULL, 0.0, 0, -1, -1, 0, 0, 0};

/* The element count the mapped-hole control asks of the hole's edge (0: none). */
static int g_mappedHoleCount = 0;

/* Angle thresholds of the quality runs, degrees. */
static const double kMinQuadAngle = 45.0;
static const double kMaxQuadAngle = 135.0;
static const double kMinTriAngle = 30.0;
static const double kMaxTriAngle = 120.0;
/* Warp (degrees) and Jacobian-ratio thresholds of the quality runs. */
static const double kWarp = 10.0;
static const double kJacobianRatio = 5.0;

static void fail(const char* model, const char* what, double got, double expected)
{
    fprintf(stderr, "%s: %s: got %.12g, expected %.12g\n", model, what, got, expected);
    ++failures;
}

struct Model {
    const char* name;
    double size;
    double area;
    int arcs;
    int holes;
};

static int checkNoFatalReports(const char* model, const char* when, int from)
{
    int i, code = 0, kind = 0, id = 0;
    const int n = qorhostCNumFatalReports();
    for (i = from; i < n; ++i) {
        qorhostCFatalReport(i, &code, &kind, &id);
        fprintf(stderr, "%s: fatal report %d on entity kind %d id %d %s\n", model, code, kind, id, when);
        ++failures;
    }
    return n;
}

/* Undirected segments (a < b) with a use count, sorted for lookup. */
struct Segment {
    int a, b, uses;
};

static int compareSegments(const void* x, const void* y)
{
    const struct Segment* s = (const struct Segment*)x;
    const struct Segment* t = (const struct Segment*)y;
    if (s->a != t->a)
        return s->a < t->a ? -1 : 1;
    if (s->b != t->b)
        return s->b < t->b ? -1 : 1;
    return 0;
}

static struct Segment segmentOf(int a, int b)
{
    struct Segment s;
    s.a = a < b ? a : b;
    s.b = a < b ? b : a;
    s.uses = 1;
    return s;
}

static int mergeSegments(struct Segment* s, int n)
{
    int out = 0, i;
    qsort(s, (size_t)n, sizeof *s, compareSegments);
    for (i = 0; i < n; ++i) {
        if (out > 0 && compareSegments(&s[out - 1], &s[i]) == 0)
            s[out - 1].uses += s[i].uses;
        else
            s[out++] = s[i];
    }
    return out;
}

static int findUses(const struct Segment* s, int n, struct Segment key)
{
    const struct Segment* hit = (const struct Segment*)bsearch(&key, s, (size_t)n, sizeof *s, compareSegments);
    return hit ? hit->uses : 0;
}

/* Smallest corner angle of the polygon a[0..n-1] in the xy plane, degrees. */
static double smallestCorner(const double* const* p, int n)
{
    double smallest = 180.0;
    int k;
    for (k = 0; k < n; ++k) {
        const double* o = p[k];
        const double* q = p[(k + 1) % n];
        const double* r = p[(k + n - 1) % n];
        const double ux = q[0] - o[0], uy = q[1] - o[1], vx = r[0] - o[0], vy = r[1] - o[1];
        const double angle = atan2(fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / 3.14159265358979323846;
        if (angle < smallest)
            smallest = angle;
    }
    return smallest;
}

/* Largest corner angle of the polygon, degrees (reflex corners above 180). */
static double largestCorner(const double* const* p, int n)
{
    double largest = 0.0;
    int k;
    for (k = 0; k < n; ++k) {
        const double* o = p[k];
        const double* q = p[(k + 1) % n];
        const double* r = p[(k + n - 1) % n];
        const double ux = q[0] - o[0], uy = q[1] - o[1], vx = r[0] - o[0], vy = r[1] - o[1];
        /* Counter-clockwise polygon: the inner angle turns from the next
         * side to the previous one. */
        double angle = atan2(ux * vy - uy * vx, ux * vx + uy * vy) * 180.0 / 3.14159265358979323846;
        if (angle < 0.0)
            angle += 360.0;
        if (angle > largest)
            largest = angle;
    }
    return largest;
}

/* Smallest corner Jacobian of the quadrilateral about +z: the cross product
 * of the two sides at each corner. */
static double smallestCornerJacobian(const double* const* p)
{
    double smallest = DBL_MAX;
    int k;
    for (k = 0; k < 4; ++k) {
        const double* o = p[k];
        const double* q = p[(k + 1) % 4];
        const double* r = p[(k + 3) % 4];
        const double j = (q[0] - o[0]) * (r[1] - o[1]) - (q[1] - o[1]) * (r[0] - o[0]);
        if (j < smallest)
            smallest = j;
    }
    return smallest;
}

/* Whether the element fails the angle thresholds of the quality runs. */
static int failsAngleThresholds(const double* const* p, int n)
{
    const double smallest = smallestCorner(p, n), largest = largestCorner(p, n);
    if (n == 4)
        return smallest < kMinQuadAngle || largest > kMaxQuadAngle;
    return smallest < kMinTriAngle || largest > kMaxTriAngle;
}

/* Installs the model with the run's settings and starts the driver; the
 * model's face id, or -1.  allowPasses < 0: the flat interface's qorInit;
 * else the driver over the host's own supports with that answer of the
 * debug support. */
static int startModel(const struct Model* m, int shape, int option, double h, int allowPasses)
{
    struct QorhostCTables t;
    int faceId;
    if (qorhostCSetModelScale(settings.scale) != 0)
        return -1;
    faceId = qorhostCInstallModel(m->name, shape, option, settings.optionFlags, h, &t);
    if (faceId < 0)
        return -1;
    if (settings.quadOnly >= 0)
        qorhostCSetQuadOnly(settings.quadOnly);
    if (settings.targetMEL)
        qorhostCSetTargetMELQuadMeshing(1, settings.targetMELFactor * h);
    if (settings.cap > 0.0)
        qorhostCSetMaxElementSize(1, settings.cap * h);
    if (settings.sizeControl >= 0)
        qorhostCSetSizeControlOption(settings.sizeControl);
    if (settings.attempt >= 0)
        qorhostCSetAttemptMapping(settings.attempt);
    if (settings.fillet)
        qorhostCSetFillet(faceId, 1);
    if (settings.filletCount > 0)
        qorhostCSetFilletCount(faceId, settings.filletCount, settings.filletWhole);
    if (settings.multiblock >= 0)
        qorhostCSetMultiblockOption(settings.multiblock);
    if (settings.mappedHole > 0 && strstr(m->name, "CircularHole") != NULL) {
        /* The plates' round holes have radius 2 (scaled): the element length
         * that gives the hole an even element count near its length over h
         * (the 0.2 keeps the count clear of the facet polygon's shortfall). */
        const double length = 4.0 * 3.14159265358979323846 * settings.scale;
        int n = 2 * (int)floor(length / (2.0 * h) + 0.5);
        if (n < 4)
            n = 4;
        qorhostCSetMappedHoleControl(settings.mappedHole, 0.5 * h, length / (n + 0.2), 0);
        g_mappedHoleCount = n;
    }
    if (settings.quality) {
        qorhostCSetQualityChecks(1, 1, kMinQuadAngle, kMaxQuadAngle, kMinTriAngle, kMaxTriAngle);
        qorhostCSetShapeThresholds(kWarp, kJacobianRatio);
    }
    if (allowPasses < 0) {
        qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
                t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
                t.blOptions, NULL, NULL, NULL);
    } else {
        qorhostCSetPatchQualityPasses(allowPasses);
        if (qorhostCStartDriver() != 0)
            return -1;
    }
    return faceId;
}

/* Meshes and checks one model; the number of elements failing the angle
 * thresholds of the quality runs, or -1 when the mesh was not read. */
/* The last model's blocks, split edges and elements, for sameCut=1. */
static int g_lastCut[3] = {-1, -1, -1};

/* The blocks the face ended cut into, as the settings ask. */
static void checkBlocks(const struct Model* m, int faceId)
{
    g_lastCut[0] = qorprobeCountBlocks(faceId);
    g_lastCut[1] = qorprobeCountSplitEdges(faceId);
    g_lastCut[2] = qorQueryNumFaceElements(faceId);
    if (settings.decomposed != NULL) {
        const int want = strcmp(settings.decomposed, m->name) == 0 || strcmp(settings.decomposed, "all") == 0;
        const int decomposed = qorprobeIsFaceBlockDecomposed(faceId);
        if (decomposed != want)
            fail(m->name, "face cut into blocks", decomposed, want);
    }
    if (settings.rings >= 0 && strstr(m->name, "CircularHole") != NULL) {
        const int rings = qorprobeCountRingBlocks(faceId);
        if (rings != settings.rings)
            fail(m->name, "ring blocks around holes", rings, settings.rings);
    }
}

/* The face mesh is its blocks' meshes, as the settings ask. */
static void checkMeshedThroughBlocks(const struct Model* m, int faceId)
{
    if (settings.throughBlocks != NULL &&
        (strcmp(settings.throughBlocks, m->name) == 0 || strcmp(settings.throughBlocks, "all") == 0)) {
        const int inBlocks = qorprobeCountBlockElements(faceId);
        const int inFace = qorQueryNumFaceElements(faceId);
        /* Face passes after the blocks (quality splits) may replace a few. */
        if (inBlocks <= 0 || 2 * inBlocks < inFace)
            fail(m->name, "elements of the blocks' meshes", inBlocks, inFace);
    }
    if (settings.wholeFace != NULL && strcmp(settings.wholeFace, m->name) == 0) {
        const int inBlocks = qorprobeCountBlockElements(faceId);
        if (inBlocks != 0)
            fail(m->name, "block elements in a face meshed whole", inBlocks, 0);
    }
    if (settings.gridBlocks >= 0 && settings.decomposed != NULL && strcmp(settings.decomposed, m->name) == 0) {
        const int grids = qorprobeCountGridBlocks(faceId);
        printf("%s: %d blocks meshed as grids\n", m->name, grids);
        if (grids < settings.gridBlocks)
            fail(m->name, "blocks meshed as structured grids", grids, settings.gridBlocks);
    }
    if (settings.mapBlocks >= 0 && settings.decomposed != NULL && strcmp(settings.decomposed, m->name) == 0) {
        const int mapBlocks = qorprobeCountMapStatusBlocks(faceId);
        if (mapBlocks != settings.mapBlocks)
            fail(m->name, "blocks counted to be mapped", mapBlocks, settings.mapBlocks);
        {
            int withCorners = 0;
            const int marked = qorprobeCountMarkedMapBlocks(faceId, &withCorners);
            printf("%s: %d mapped blocks with marked edges, %d with corner lists\n", m->name, marked, withCorners);
            if (marked != mapBlocks)
                fail(m->name, "mapped blocks whose edges carry the mapped-face mark", marked, mapBlocks);
            /* Their corners were found by the loop's angles: each keeps them. */
            if (withCorners != mapBlocks)
                fail(m->name, "mapped blocks that keep their corner list", withCorners, mapBlocks);
        }
    }
    if (settings.evenBlocks != NULL &&
        (strcmp(settings.evenBlocks, m->name) == 0 || strcmp(settings.evenBlocks, "all") == 0)) {
        const int triangles = qorprobeCountTrianglesOfEvenBlocks(faceId);
        if (triangles != 0)
            fail(m->name, "triangles of blocks with even boundary counts", triangles, 0);
    }
}

static int checkModel(const struct Model* m, int shape, int option, double divisor, int expected, int allowPasses)
{
    int faceId, code, numElements, numNodes, got, e, k, loop, numLoops, maxId = 0, reports = 0;
    int *elementIds, *nodeCounts, *connectivity, *nodeIds;
    double *xyz, *uv, *at, areaSum = 0.0, enclosed = 0.0, edgeLength = 0.0, smallest = 180.0, longest = 0.0;
    char *boundary, *used;
    struct Segment *edgeSegments = NULL, *elementEdges;
    int numEdgeSegments = 0, numElementEdges = 0, usedNodes = 0, quads = 0, capacity, failing = 0;
    const double hAsked = m->size / divisor;
    /* The size the mesh is held to: the face size, or the cap below it. */
    const double h = settings.cap > 0.0 && settings.cap < 1.0 ? settings.cap * hAsked : hAsked;

    faceId = startModel(m, shape, option, hAsked, allowPasses);
    if (faceId < 0) {
        fail(m->name, "install", faceId, 0);
        qorhostCRelease();
        return -1;
    }
    code = settings.mapEntry ? qorMapMeshFaces(1, &faceId) : qorMeshFaces(1, &faceId);
    if (expected != 0 || code != 0) {
        if (code != expected)
            fail(m->name, "qorMeshFaces", code, expected);
        else
            printf("%-22s h %.4f: answers %d\n", m->name, h, code);
        if (expected != 0) {
            checkBlocks(m, faceId);
            qorEnd();
            qorhostCRelease();
            return -1;
        }
        checkNoFatalReports(m->name, "during the failed run", 0);
        qorEnd();
        qorhostCRelease();
        return -1;
    }
    reports = checkNoFatalReports(m->name, "during the run", 0);
    checkBlocks(m, faceId);
    checkMeshedThroughBlocks(m, faceId);

    /* Face nodes, boundary ones included, by id. */
    numNodes = qorQueryNumFaceNodes(faceId);
    nodeIds = (int*)calloc((size_t)numNodes + 1, sizeof(int));
    xyz = (double*)calloc(3 * ((size_t)numNodes + 1), sizeof(double));
    uv = (double*)calloc(2 * ((size_t)numNodes + 1), sizeof(double));
    got = qorQueryFaceNodes(faceId, nodeIds, xyz, uv);
    for (k = 0; k < got; ++k)
        if (abs(nodeIds[k]) > maxId)
            maxId = abs(nodeIds[k]);
    capacity = maxId + 1;
    at = (double*)calloc(3 * (size_t)capacity, sizeof(double));
    boundary = (char*)calloc((size_t)capacity, 1);
    used = (char*)calloc((size_t)capacity, 1);
    for (k = 0; k < got; ++k) {
        memcpy(at + 3 * abs(nodeIds[k]), xyz + 3 * k, 3 * sizeof(double));
        if (!isfinite(xyz[3 * k]) || !isfinite(xyz[3 * k + 1]) || !isfinite(xyz[3 * k + 2]))
            fail(m->name, "coordinates of a face node", xyz[3 * k], 0.0);
    }

    /* Elements of the shape, positive area about +z. */
    numElements = qorQueryNumFaceElements(faceId);
    elementIds = (int*)calloc((size_t)numElements + 1, sizeof(int));
    nodeCounts = (int*)calloc((size_t)numElements + 1, sizeof(int));
    connectivity = (int*)calloc(8 * ((size_t)numElements + 1), sizeof(int));
    elementEdges = (struct Segment*)calloc(4 * ((size_t)numElements + 1), sizeof(struct Segment));
    if (numElements <= 0)
        fail(m->name, "element count", numElements, 1);
    got = qorQueryFaceElements(faceId, elementIds, nodeCounts, connectivity);
    if (got != numElements)
        fail(m->name, "elements written", got, numElements);
    for (e = 0; e < numElements; ++e) {
        int c[4];
        const double* p[4];
        const int n = nodeCounts[e];
        double twice = 0.0;
        if (n != 3 && !(n == 4 && shape == 4)) {
            fail(m->name, "element node count", n, shape);
            continue;
        }
        if (settings.quadOnly == 1 && n != 4)
            fail(m->name, "element node count under quad-only", n, 4);
        quads += n == 4;
        for (k = 0; k < n; ++k) {
            c[k] = abs(connectivity[8 * e + k]);
            if (c[k] >= capacity) {
                fail(m->name, "element node not on the face", c[k], 0);
                c[k] = 0;
            }
            used[c[k]] = 1;
            p[k] = at + 3 * c[k];
        }
        for (k = 0; k < n; ++k)
            twice += p[k][0] * p[(k + 1) % n][1] - p[(k + 1) % n][0] * p[k][1];
        if (!(twice > 0.0))
            fail(m->name, "twice the element area", twice, 1.0);
        areaSum += 0.5 * twice;
        {
            const double corner = smallestCorner(p, n);
            if (corner < smallest)
                smallest = corner;
        }
        /* Quad-dominant meshes split the quadrilaterals that are folded or
         * flat at a corner. */
        if (n == 4 && settings.quadOnly <= 0 && !settings.targetMEL) {
            const double jacobian = smallestCornerJacobian(p);
            const double largest = largestCorner(p, n);
            if (!(jacobian >= DBL_EPSILON))
                fail(m->name, "smallest corner Jacobian of a quadrilateral", jacobian, DBL_EPSILON);
            if (!(largest <= 179.0))
                fail(m->name, "largest corner angle of a quadrilateral", largest, 179.0);
        }
        failing += failsAngleThresholds(p, n);
        for (k = 0; k < n; ++k)
            elementEdges[numElementEdges++] = segmentOf(c[k], c[(k + 1) % n]);
    }
    numElementEdges = mergeSegments(elementEdges, numElementEdges);

    /* Edge meshes of the loops, walked by sense: segments, boundary nodes
     * and the area their polygons enclose. */
    numLoops = qorhostCNumFaceLoops();
    for (loop = 0; loop < numLoops; ++loop) {
        int edges[64], senses[64], n = qorhostCFaceLoopEdges(loop, edges, senses, 64), i;
        for (i = 0; i < n; ++i) {
            int count = qorQueryNumEdgeNodes(edges[i]), j;
            int* ids = (int*)calloc((size_t)count + 1, sizeof(int));
            int* extra = (int*)calloc((size_t)count + 1, sizeof(int));
            double* p = (double*)calloc(3 * ((size_t)count + 1), sizeof(double));
            count = qorQueryEdgeNodes(edges[i], ids, p, extra);
            edgeSegments = (struct Segment*)realloc(edgeSegments,
                                                    ((size_t)numEdgeSegments + (size_t)count + 1) * sizeof *edgeSegments);
            for (j = 0; j + 1 < count; ++j) {
                const int a = senses[i] > 0 ? j : count - 1 - j;
                const int b = senses[i] > 0 ? j + 1 : count - 2 - j;
                edgeSegments[numEdgeSegments++] = segmentOf(abs(ids[a]), abs(ids[b]));
                enclosed += 0.5 * (p[3 * a] * p[3 * b + 1] - p[3 * b] * p[3 * a + 1]);
            }
            for (j = 0; j < count; ++j) {
                if (abs(ids[j]) < capacity)
                    boundary[abs(ids[j])] = 1;
                if (abs(ids[j]) >= capacity || !used[abs(ids[j])])
                    fail(m->name, "edge-mesh node used by no element", abs(ids[j]), edges[i]);
            }
            free(ids);
            free(extra);
            free(p);
        }
    }
    /* Quadrilaterals only need an even number of boundary segments. */
    if (settings.quadOnly == 1 && numEdgeSegments % 2 != 0)
        fail(m->name, "odd boundary segment count under quad-only", numEdgeSegments, 0);
    k = numEdgeSegments;
    numEdgeSegments = mergeSegments(edgeSegments, numEdgeSegments);
    if (numEdgeSegments != k)
        fail(m->name, "edge-mesh segments used twice", k - numEdgeSegments, 0);

    /* Areas. */
    if (fabs(areaSum - enclosed) > 1e-9 * enclosed)
        fail(m->name, "area of the elements", areaSum, enclosed);
    if (fabs(enclosed - m->area) > (m->arcs ? 0.02 : 1e-9) * m->area)
        fail(m->name, "enclosed area", enclosed, m->area);

    /* Element edges against the edge meshes; their mean length. */
    for (k = 0; k < numElementEdges; ++k) {
        const double* a = at + 3 * elementEdges[k].a;
        const double* b = at + 3 * elementEdges[k].b;
        const double length = sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                   (b[2] - a[2]) * (b[2] - a[2]));
        edgeLength += length;
        if (length > longest)
            longest = length;
        if (elementEdges[k].uses > 2)
            fail(m->name, "elements on one element edge", elementEdges[k].uses, 2);
        if (elementEdges[k].uses == 1 && findUses(edgeSegments, numEdgeSegments, elementEdges[k]) != 1)
            fail(m->name, "open element edge off the edge meshes", elementEdges[k].a, elementEdges[k].b);
    }
    for (k = 0; k < numEdgeSegments; ++k)
        if (findUses(elementEdges, numElementEdges, edgeSegments[k]) != 1)
            fail(m->name, "elements on an edge-mesh segment", findUses(elementEdges, numElementEdges, edgeSegments[k]),
                 1);

    /* The hole of a mapped-hole control carries the count the host asked. */
    if (g_mappedHoleCount > 0 && numLoops >= 2) {
        int holeEdges[64], holeSenses[64], i, segments = 0;
        const int n = qorhostCFaceLoopEdges(1, holeEdges, holeSenses, 64);
        for (i = 0; i < n; ++i)
            segments += qorQueryNumEdgeNodes(holeEdges[i]) - 1;
        if (segments != g_mappedHoleCount)
            fail(m->name, "segments on the mapped hole", segments, g_mappedHoleCount);
    }

    /* Euler count. */
    for (k = 0; k < capacity; ++k)
        usedNodes += used[k];
    if (usedNodes - numElementEdges + numElements != 1 - m->holes)
        fail(m->name, "nodes - edges + elements", usedNodes - numElementEdges + numElements, 1 - m->holes);

    /* A mapped grid. */
    if (settings.mapped) {
        int loopEdges[64], loopSenses[64], counts[4] = {0, 0, 0, 0}, n4;
        const int edgesInLoop = numLoops == 1 ? qorhostCFaceLoopEdges(0, loopEdges, loopSenses, 64) : 0;
        if (numLoops != 1 || edgesInLoop != 4) {
            fail(m->name, "edges of the one loop of a mapped face", edgesInLoop, 4);
        } else {
            int* inner = (int*)calloc((size_t)capacity, sizeof(int));
            for (k = 0; k < 4; ++k)
                counts[k] = qorQueryNumEdgeNodes(loopEdges[k]) - 1;
            if (counts[0] != counts[2])
                fail(m->name, "segments of opposite edges differ (first pair)", counts[0], counts[2]);
            if (counts[1] != counts[3])
                fail(m->name, "segments of opposite edges differ (second pair)", counts[1], counts[3]);
            if (settings.arcs > 0 && counts[1] != settings.arcs)
                fail(m->name, "segments of the second pair", counts[1], settings.arcs);
            if (quads != numElements)
                fail(m->name, "quadrilaterals of a mapped mesh", quads, numElements);
            if (numElements != counts[0] * counts[1])
                fail(m->name, "elements of a mapped mesh", numElements, counts[0] * counts[1]);
            if (usedNodes != (counts[0] + 1) * (counts[1] + 1))
                fail(m->name, "nodes of a mapped mesh", usedNodes, (counts[0] + 1) * (counts[1] + 1));
            for (e = 0; e < numElements; ++e)
                for (n4 = 0; n4 < nodeCounts[e]; ++n4) {
                    const int id = abs(connectivity[8 * e + n4]);
                    if (id < capacity)
                        ++inner[id];
                }
            for (k = 0; k < capacity; ++k)
                if (used[k] && !boundary[k] && inner[k] != 4)
                    fail(m->name, "elements around an inner node of a mapped mesh", inner[k], 4);
            free(inner);
        }
        if (qorWasFaceMappedMeshed(faceId) != 1)
            fail(m->name, "qorWasFaceMappedMeshed", qorWasFaceMappedMeshed(faceId), 1);
        printf("%-22s mapped %d x %d\n", m->name, counts[0], counts[1]);
    }

    if (settings.unmapped && qorWasFaceMappedMeshed(faceId) != 0)
        fail(m->name, "qorWasFaceMappedMeshed", qorWasFaceMappedMeshed(faceId), 0);

    /* The element size inside the face. */
    {
        const int quadMesh = 2 * quads > numElements;
        const double target = quadMesh ? enclosed / (h * h) : enclosed / (sqrt(3.0) / 4.0 * h * h);
        const double ratio = numElements / target;
        const double meanEdge = numElementEdges > 0 ? edgeLength / numElementEdges / h : 0.0;
        /* Quadrilateral faces are meshed with quadrilaterals, the odd
         * triangle aside. */
        if (shape == 4 && !quadMesh)
            fail(m->name, "quadrilaterals in a shape-4 mesh", quads, numElements);
        if (settings.quadShare > 0.0 && !((double)quads >= settings.quadShare * numElements))
            fail(m->name, "share of quadrilaterals", numElements > 0 ? (double)quads / numElements : 0.0,
                 settings.quadShare);
        if (!(ratio > 0.5 && ratio < 2.0))
            fail(m->name, "element count / target count", ratio, 1.0);
        if (!(meanEdge >= 0.5 && meanEdge <= 2.0))
            fail(m->name, "mean element edge / h", meanEdge, 1.0);
        if (settings.cap > 0.0 && !(longest <= 1.1 * settings.cap * hAsked))
            fail(m->name, "longest element edge under the size cap", longest, 1.1 * settings.cap * hAsked);
        printf("%-22s h %.4f: %d elements (%d quads), target %.0f, count/target %.2f, mean edge/h %.2f, "
               "longest edge/h %.2f, min angle %.1f deg",
               m->name, h, numElements, quads, target, ratio, meanEdge, longest / h, smallest);
        if (settings.quality)
            printf(", %d failing the angle thresholds (quality passes %s)", failing, allowPasses ? "on" : "off");
        printf("\n");
    }
    checkNoFatalReports(m->name, "from the queries", reports);

    free(nodeIds);
    free(xyz);
    free(uv);
    free(at);
    free(boundary);
    free(used);
    free(elementIds);
    free(nodeCounts);
    free(connectivity);
    free(elementEdges);
    free(edgeSegments);
    qorEnd();
    qorhostCRelease();
    return failing;
}

/* Quality runs: the passes may not leave more failing elements than the
 * run without them, and must leave fewer when that run had any. */
static void compareQualityRuns(const struct Model* m, int shape, int option, double divisor)
{
    const int without = checkModel(m, shape, option, divisor, 0, 0);
    const int with = checkModel(m, shape, option, divisor, 0, 1);
    if (without < 0 || with < 0)
        return;
    if (with > without || (without > 0 && with >= without))
        fail(m->name, "elements failing the angle thresholds after the quality passes", with, without);
}

/* Reads one setting; 0 when it is not known. */
static int readSetting(const char* text)
{
    const char* value = strchr(text, '=');
    if (value == NULL)
        return 0;
    ++value;
    if (strncmp(text, "flags=", 6) == 0)
        settings.optionFlags = atoi(value);
    else if (strncmp(text, "quadonly=", 9) == 0)
        settings.quadOnly = atoi(value);
    else if (strncmp(text, "targetmel=", 10) == 0) {
        settings.targetMEL = 1;
        settings.targetMELFactor = atof(value);
    } else if (strncmp(text, "quality=", 8) == 0)
        settings.quality = atoi(value);
    else if (strncmp(text, "model=", 6) == 0)
        settings.model = value;
    else if (strncmp(text, "passes=", 7) == 0)
        settings.passes = atoi(value) != 0;
    else if (strncmp(text, "cap=", 4) == 0)
        settings.cap = atof(value);
    else if (strncmp(text, "sizecontrol=", 12) == 0)
        settings.sizeControl = atoi(value);
    else if (strncmp(text, "attempt=", 8) == 0)
        settings.attempt = atoi(value);
    else if (strncmp(text, "entry=", 6) == 0)
        settings.mapEntry = strcmp(value, "map") == 0;
    else if (strncmp(text, "mapped=", 7) == 0)
        settings.mapped = atoi(value);
    else if (strncmp(text, "unmapped=", 9) == 0)
        settings.unmapped = atoi(value);
    else if (strncmp(text, "fillet=", 7) == 0)
        settings.fillet = atoi(value);
    else if (strncmp(text, "filletcount=", 12) == 0)
        settings.filletCount = atoi(value);
    else if (strncmp(text, "filletwhole=", 12) == 0)
        settings.filletWhole = atoi(value) != 0;
    else if (strncmp(text, "arcs=", 5) == 0)
        settings.arcs = atoi(value);
    else if (strncmp(text, "multiblock=", 11) == 0)
        settings.multiblock = atoi(value);
    else if (strncmp(text, "decomposed=", 11) == 0)
        settings.decomposed = value;
    else if (strncmp(text, "scale=", 6) == 0) {
        settings.scale = atof(value);
        if (!(settings.scale > 0.0))
            return 0;
    }
    else if (strncmp(text, "mappedhole=", 11) == 0)
        settings.mappedHole = atoi(value);
    else if (strncmp(text, "rings=", 6) == 0)
        settings.rings = atoi(value);
    else if (strncmp(text, "throughblocks=", 14) == 0)
        settings.throughBlocks = value;
    else if (strncmp(text, "wholeface=", 10) == 0)
        settings.wholeFace = value;
    else if (strncmp(text, "evenblocks=", 11) == 0)
        settings.evenBlocks = value;
    else if (strcmp(text, "samecut=1") == 0)
        settings.sameCut = 1;
    else if (strncmp(text, "mapblocks=", 10) == 0) {
        settings.mapBlocks = atoi(value);
        if (settings.mapBlocks < 0)
            return 0;
    }
    else if (strncmp(text, "gridblocks=", 11) == 0) {
        settings.gridBlocks = atoi(value);
        if (settings.gridBlocks < 0)
            return 0;
    }
    else if (strncmp(text, "quadshare=", 10) == 0) {
        settings.quadShare = atof(value);
        if (!(settings.quadShare > 0.0 && settings.quadShare <= 1.0))
            return 0;
    }
    else
        return 0;
    return 1;
}

int main(int argc, char** argv)
{
    const double pi = 3.14159265358979323846;
    const struct Model models[] = {
        {"PlateWithSquareHole", 1.0, 84.0, 0, 1},
        {"PlateWithCircularHole", 1.0, 100.0 - 4.0 * pi, 1, 1},
        {"LPlate", 0.25, 3.0, 0, 0},
        {"QuarterAnnulus", 0.2, 0.75 * pi, 1, 0},
        /* Runs only when named or with the multiblock option given. */
        {"HexPlateWithCircularHole", 1.0, 37.5 * sqrt(3.0) - 4.0 * pi, 1, 1},
        {"Annulus", 1.0, 21.0 * pi, 1, 1},
        {"Disc", 1.0, 25.0 * pi, 1, 0},
        {"Slot", 0.5, 20.0 + pi, 1, 0},
        {"StadiumWithCircularHole", 1.0, 32.0 + 13.75 * pi, 1, 1},
    };
    size_t i;
    int shape, option, expected = 0, a;
    double divisor;
    if (argc < 4) {
        fprintf(stderr, "usage: %s <element shape> <2-D mesher option> <size divisor> [<code>] [<setting>=<value> ...]\n",
                argv[0]);
        return 2;
    }
    shape = atoi(argv[1]);
    option = atoi(argv[2]);
    divisor = atof(argv[3]);
    for (a = 4; a < argc; ++a) {
        if (strchr(argv[a], '=') == NULL && a == 4)
            expected = atoi(argv[a]);
        else if (!readSetting(argv[a])) {
            fprintf(stderr, "unknown setting %s\n", argv[a]);
            return 2;
        }
    }
    if ((shape != 3 && shape != 4) || !(divisor > 0.0)) {
        fprintf(stderr, "element shape 3 or 4 and a positive divisor\n");
        return 2;
    }
    for (i = 0; i < sizeof models / sizeof models[0]; ++i) {
        if (settings.model != NULL && strcmp(settings.model, models[i].name) != 0)
            continue;
        if (settings.model == NULL && settings.multiblock < 0 && i >= 4)
            continue;
        /* The annulus, the disc, the slot and the stadium run only when named. */
        if (settings.model == NULL && i >= 5)
            continue;
        if (settings.sameCut) {
            const double scales[] = {1e-6, 1e-3, 1.0, 1e3, 1e6};
            int first[3] = {-1, -1, -1}, s, k;
            for (s = 0; s < 5; ++s) {
                struct Model m = models[i];
                settings.scale = scales[s];
                m.size *= scales[s];
                m.area *= scales[s] * scales[s];
                g_lastCut[0] = g_lastCut[1] = g_lastCut[2] = -1;
                checkModel(&m, shape, option, divisor, expected, settings.passes);
                printf("%s at %g: %d blocks, %d split edges, %d elements\n", m.name, scales[s], g_lastCut[0],
                       g_lastCut[1], g_lastCut[2]);
                for (k = 0; k < 3; ++k) {
                    if (s == 0)
                        first[k] = g_lastCut[k];
                    else if (g_lastCut[k] != first[k])
                        fail(m.name, k == 0 ? "blocks as at 1e-6" : k == 1 ? "split edges as at 1e-6" : "elements as at 1e-6",
                             g_lastCut[k], first[k]);
                }
            }
            continue;
        }
        {
            struct Model m = models[i];
            m.size *= settings.scale;
            m.area *= settings.scale * settings.scale;
            if (settings.quality && expected == 0)
                compareQualityRuns(&m, shape, option, divisor);
            else
                checkModel(&m, shape, option, divisor, expected, settings.passes);
        }
    }
    return failures == 0 ? 0 : 1;
}
