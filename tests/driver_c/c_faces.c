/* A C host meshes four planar faces through the flat interface: triangles
 * (element shape 3), the minimum-angle Delaunay mesher (2-D mesher option
 * 5) and option flag 0x2.  Each mesh is read back through the queries and
 * checked: only triangles of positive area about +z; their areas sum to the
 * area the boundary nodes enclose; every inner element edge joins two
 * triangles, every other is a segment of one edge mesh and each edge-mesh
 * segment is used once and every edge-mesh node by some triangle; nodes -
 * edges + triangles = 1 - holes; no triangle without a boundary corner has
 * an angle below 20 degrees.  The run that answers 0 sends no fatal report,
 * nor do the queries after it, and the node query answers each node's real
 * (u, v): finite, and on these planar faces, whose (u, v) are plane
 * coordinates, each triangle has the same area in (u, v) as in space (up
 * to the chords of the facets along arcs, which carry the (u, v) of the
 * arcs' nodes).
 * Then the host remeshes the face (qorRemeshFaces), which answers 0, and
 * the new mesh passes the same checks.
 * Last, two unit squares two apart along x, 302 a one-way target of 301:
 * meshing both answers 0, both meshes pass the checks, and 302's mesh is
 * 301's moved by (2, 0, 0) node for node and triangle for triangle; with
 * the host's duplicate-master-mesh flag on two coincident squares, 302's
 * mesh is 301's node for node at the same places.  The same squares once
 * more through the dependent-face entry with a record of the host's own:
 * 268 while the source is unmeshed and not to be meshed first, else the
 * source meshed and copied.
 * Exits 0 when every check holds. */
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"

static int failures = 0;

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

/* Fails for every fatal report the host has received from report `from`
 * on; `when` names the step.  Answers the number of reports received. */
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

/* Nodes by id: coordinates, (u, v) and a boundary mark. */
struct Nodes {
    int capacity;
    double* xyz;
    double* uv;
    char* boundary;
    char* used;
};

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

/* Sorts and merges equal segments, summing their uses; answers the count. */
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

static double angleAt(const double* a, const double* b, const double* c)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
    double cosine = (ux * vx + uy * vy) / (sqrt(ux * ux + uy * uy) * sqrt(vx * vx + vy * vy));
    if (cosine > 1.0)
        cosine = 1.0;
    if (cosine < -1.0)
        cosine = -1.0;
    return acos(cosine) * 180.0 / 3.14159265358979323846;
}

/* Reads the face's mesh back and checks it; `when` names the run, `reports`
 * the fatal reports received before the queries.  Answers the number of
 * reports received. */
static int checkMesh(const struct Model* m, int faceId, const char* when, int reports)
{
    struct Nodes nodes;
    int numElements, numNodes, got, e, k, loop, numLoops;
    int *elementIds, *nodeCounts, *connectivity, *nodeIds;
    double *xyz, *uv, areaSum = 0.0, enclosed = 0.0;
    struct Segment *edgeSegments, *elementEdges;
    int numEdgeSegments = 0, numElementEdges = 0, usedNodes = 0, maxId = 0;

    /* Face nodes, boundary ones included. */
    numNodes = qorQueryNumFaceNodes(faceId);
    nodeIds = (int*)calloc((size_t)numNodes + 1, sizeof(int));
    xyz = (double*)calloc(3 * ((size_t)numNodes + 1), sizeof(double));
    uv = (double*)calloc(2 * ((size_t)numNodes + 1), sizeof(double));
    got = qorQueryFaceNodes(faceId, nodeIds, xyz, uv);
    for (k = 0; k < got; ++k)
        if (abs(nodeIds[k]) > maxId)
            maxId = abs(nodeIds[k]);
    nodes.capacity = maxId + 1;
    nodes.xyz = (double*)calloc(3 * (size_t)nodes.capacity, sizeof(double));
    nodes.uv = (double*)calloc(2 * (size_t)nodes.capacity, sizeof(double));
    nodes.boundary = (char*)calloc((size_t)nodes.capacity, 1);
    nodes.used = (char*)calloc((size_t)nodes.capacity, 1);
    for (k = 0; k < got; ++k) {
        memcpy(nodes.xyz + 3 * abs(nodeIds[k]), xyz + 3 * k, 3 * sizeof(double));
        memcpy(nodes.uv + 2 * abs(nodeIds[k]), uv + 2 * k, 2 * sizeof(double));
        if (!isfinite(uv[2 * k]) || !isfinite(uv[2 * k + 1]) || fabs(uv[2 * k]) >= DBL_MAX / 2 ||
            fabs(uv[2 * k + 1]) >= DBL_MAX / 2)
            fail(m->name, "(u, v) of a face node", uv[2 * k], 0.0);
    }

    /* Elements: triangles only, positive area about +z. */
    numElements = qorQueryNumFaceElements(faceId);
    elementIds = (int*)calloc((size_t)numElements + 1, sizeof(int));
    nodeCounts = (int*)calloc((size_t)numElements + 1, sizeof(int));
    connectivity = (int*)calloc(8 * ((size_t)numElements + 1), sizeof(int));
    elementEdges = (struct Segment*)calloc(3 * ((size_t)numElements + 1), sizeof(struct Segment));
    if (numElements <= 0)
        fail(m->name, "element count", numElements, 1);
    got = qorQueryFaceElements(faceId, elementIds, nodeCounts, connectivity);
    if (got != numElements)
        fail(m->name, "elements written", got, numElements);
    for (e = 0; e < numElements; ++e) {
        int c[3];
        const double *a, *b, *d;
        double twice;
        if (nodeCounts[e] != 3) {
            fail(m->name, "element node count", nodeCounts[e], 3);
            continue;
        }
        for (k = 0; k < 3; ++k) {
            c[k] = abs(connectivity[8 * e + k]);
            if (c[k] >= nodes.capacity) {
                fail(m->name, "element node not on the face", c[k], 0);
                c[k] = 0;
            }
            nodes.used[c[k]] = 1;
        }
        a = nodes.xyz + 3 * c[0];
        b = nodes.xyz + 3 * c[1];
        d = nodes.xyz + 3 * c[2];
        twice = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
        if (!(twice > 0.0))
            fail(m->name, "twice the triangle area", twice, 1.0);
        {
            const double *p = nodes.uv + 2 * c[0], *q = nodes.uv + 2 * c[1], *r = nodes.uv + 2 * c[2];
            const double twiceUv = (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
            if (!(fabs(fabs(twiceUv) - fabs(twice)) <= 0.05 * fabs(twice)))
                fail(m->name, "twice the triangle area in (u, v)", fabs(twiceUv), fabs(twice));
        }
        areaSum += 0.5 * twice;
        for (k = 0; k < 3; ++k)
            elementEdges[numElementEdges++] = segmentOf(c[k], c[(k + 1) % 3]);
    }
    numElementEdges = mergeSegments(elementEdges, numElementEdges);

    /* Edge meshes of the loops, walked by sense: segments, boundary nodes
     * and the area their polygons enclose. */
    numLoops = qorhostCNumFaceLoops();
    edgeSegments = NULL;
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
                if (abs(ids[j]) < nodes.capacity)
                    nodes.boundary[abs(ids[j])] = 1;
                if (abs(ids[j]) >= nodes.capacity || !nodes.used[abs(ids[j])])
                    fail(m->name, "edge-mesh node used by no triangle", abs(ids[j]), edges[i]);
            }
            free(ids);
            free(extra);
            free(p);
        }
    }
    k = numEdgeSegments;
    numEdgeSegments = mergeSegments(edgeSegments, numEdgeSegments);
    if (numEdgeSegments != k)
        fail(m->name, "edge-mesh segments used twice", k - numEdgeSegments, 0);

    /* Areas. */
    if (fabs(areaSum - enclosed) > 1e-9 * enclosed)
        fail(m->name, "area of the triangles", areaSum, enclosed);
    if (m->arcs) {
        /* Chords cut an outer arc's area off and add to a hole's. */
        if (fabs(enclosed - m->area) > 0.02 * m->area)
            fail(m->name, "enclosed area", enclosed, m->area);
    } else if (fabs(enclosed - m->area) > 1e-9 * m->area) {
        fail(m->name, "enclosed area", enclosed, m->area);
    }

    /* Element edges against the edge meshes. */
    for (k = 0; k < numElementEdges; ++k) {
        if (elementEdges[k].uses > 2)
            fail(m->name, "triangles on one element edge", elementEdges[k].uses, 2);
        if (elementEdges[k].uses == 1 && findUses(edgeSegments, numEdgeSegments, elementEdges[k]) != 1)
            fail(m->name, "open element edge off the edge meshes", elementEdges[k].a, elementEdges[k].b);
    }
    for (k = 0; k < numEdgeSegments; ++k)
        if (findUses(elementEdges, numElementEdges, edgeSegments[k]) != 1)
            fail(m->name, "triangles on an edge-mesh segment", findUses(elementEdges, numElementEdges, edgeSegments[k]),
                 1);

    /* Euler count. */
    for (k = 0; k < nodes.capacity; ++k)
        usedNodes += nodes.used[k];
    if (usedNodes - numElementEdges + numElements != 1 - m->holes)
        fail(m->name, "nodes - edges + triangles", usedNodes - numElementEdges + numElements, 1 - m->holes);

    /* The triangulator's angle bound away from the boundary. */
    for (e = 0; e < numElements; ++e) {
        const int a = abs(connectivity[8 * e]), b = abs(connectivity[8 * e + 1]), c = abs(connectivity[8 * e + 2]);
        double smallest;
        if (nodeCounts[e] != 3 || a >= nodes.capacity || b >= nodes.capacity || c >= nodes.capacity)
            continue;
        if (nodes.boundary[a] || nodes.boundary[b] || nodes.boundary[c])
            continue;
        smallest = angleAt(nodes.xyz + 3 * a, nodes.xyz + 3 * b, nodes.xyz + 3 * c);
        smallest = fmin(smallest, angleAt(nodes.xyz + 3 * b, nodes.xyz + 3 * c, nodes.xyz + 3 * a));
        smallest = fmin(smallest, angleAt(nodes.xyz + 3 * c, nodes.xyz + 3 * a, nodes.xyz + 3 * b));
        if (smallest < 20.0)
            fail(m->name, "smallest angle of an inner triangle", smallest, 20.0);
    }
    reports = checkNoFatalReports(m->name, "from the queries", reports);
    printf("%s %s: %d triangles, %d nodes\n", m->name, when, numElements, usedNodes);

    free(nodeIds);
    free(xyz);
    free(uv);
    free(nodes.xyz);
    free(nodes.uv);
    free(nodes.boundary);
    free(nodes.used);
    free(elementIds);
    free(nodeCounts);
    free(connectivity);
    free(elementEdges);
    free(edgeSegments);
    return reports;
}

/* Meshes the model's face, checks the mesh, remeshes the face and checks
 * the new mesh the same way. */
static void checkModel(const struct Model* m)
{
    struct QorhostCTables t;
    int faceId, code, reports;

    faceId = qorhostCInstallModel(m->name, 3, 5, 0x2, m->size, &t);
    if (faceId < 0) {
        fail(m->name, "install", faceId, 0);
        return;
    }
    qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
            t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
            t.blOptions, NULL, NULL, NULL);
    code = qorMeshFaces(1, &faceId);
    if (code != 0) {
        fail(m->name, "qorMeshFaces", code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }
    reports = checkNoFatalReports(m->name, "during the run", 0);
    reports = checkMesh(m, faceId, "meshed", reports);

    code = qorRemeshFaces(1, &faceId);
    if (code != 0)
        fail(m->name, "qorRemeshFaces", code, 0);
    else
        checkMesh(m, faceId, "remeshed", checkNoFatalReports(m->name, "during the remesh", reports));
    qorEnd();
    qorhostCRelease();
}

/* A face's nodes (id, xyz) and triangles read back through the queries. */
struct FaceMesh {
    int numNodes, numElements;
    int* nodeIds;
    double* xyz;
    int* connectivity; /* 8 per element */
};

static void readFaceMesh(int faceId, struct FaceMesh* f)
{
    int* elementIds;
    int* nodeCounts;
    double* uv;
    f->numNodes = qorQueryNumFaceNodes(faceId);
    f->nodeIds = (int*)calloc((size_t)f->numNodes + 1, sizeof(int));
    f->xyz = (double*)calloc(3 * ((size_t)f->numNodes + 1), sizeof(double));
    uv = (double*)calloc(2 * ((size_t)f->numNodes + 1), sizeof(double));
    f->numNodes = qorQueryFaceNodes(faceId, f->nodeIds, f->xyz, uv);
    f->numElements = qorQueryNumFaceElements(faceId);
    elementIds = (int*)calloc((size_t)f->numElements + 1, sizeof(int));
    nodeCounts = (int*)calloc((size_t)f->numElements + 1, sizeof(int));
    f->connectivity = (int*)calloc(8 * ((size_t)f->numElements + 1), sizeof(int));
    f->numElements = qorQueryFaceElements(faceId, elementIds, nodeCounts, f->connectivity);
    free(uv);
    free(elementIds);
    free(nodeCounts);
}

static void freeFaceMesh(struct FaceMesh* f)
{
    free(f->nodeIds);
    free(f->xyz);
    free(f->connectivity);
}

static int compareTriples(const void* x, const void* y)
{
    const int* a = (const int*)x;
    const int* b = (const int*)y;
    int k;
    for (k = 0; k < 3; ++k)
        if (a[k] != b[k])
            return a[k] < b[k] ? -1 : 1;
    return 0;
}

/* A triangle's corners turned so that the smallest comes first (the turn
 * keeps the orientation). */
static void canonicalTriple(int* t)
{
    while (t[0] > t[1] || t[0] > t[2]) {
        const int first = t[0];
        t[0] = t[1];
        t[1] = t[2];
        t[2] = first;
    }
}

/* The dependency squares: 302 is derived from its master 301; both meshes
 * pass the checks above, have the same counts and connectivity, and each
 * node of 302 lies at its master node moved by (2, 0, 0).  With the
 * duplicate flag the target is a coincident copy (the squares lie on each
 * other) whose nodes sit exactly at their master nodes. */
static void checkDependencySquares(int duplicate)
{
    const char* name = duplicate ? "CoincidentSquares duplicated" : "DependencySquares";
    const double shift = duplicate ? 0.0 : 2.0;
    const struct Model master = {"DependencySquares 301", 0.25, 1.0, 0, 0};
    const struct Model target = {"DependencySquares 302", 0.25, 1.0, 0, 0};
    struct QorhostCTables t;
    struct FaceMesh a, b;
    int faceIds[2] = {301, 302}, code, reports, i, j, k;
    int *toMaster, *triplesA, *triplesB;

    if (qorhostCInstallModel(duplicate ? "CoincidentSquares" : "DependencySquares", 3, 5, 0x2, 0.25, &t) < 0) {
        fail(name, "install", -1, 0);
        return;
    }
    if (duplicate)
        qorhostCSetDependencyDuplicate(1);
    qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
            t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
            t.blOptions, NULL, NULL, NULL);
    code = qorMeshFaces(2, faceIds);
    if (code != 0) {
        fail(name, "qorMeshFaces", code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }
    reports = checkNoFatalReports(name, "during the run", 0);
    qorhostCSelectFace(301);
    reports = checkMesh(&master, 301, "meshed", reports);
    qorhostCSelectFace(302);
    checkMesh(&target, 302, "derived", reports);

    readFaceMesh(301, &a);
    readFaceMesh(302, &b);
    if (a.numNodes != b.numNodes)
        fail(name, "node count of 302", b.numNodes, a.numNodes);
    if (a.numElements != b.numElements)
        fail(name, "element count of 302", b.numElements, a.numElements);
    /* Each node of 302 and the master node it stands on moved back. */
    toMaster = (int*)calloc((size_t)b.numNodes + 1, sizeof(int));
    for (i = 0; i < b.numNodes; ++i) {
        int found = -1;
        for (j = 0; j < a.numNodes && found < 0; ++j)
            if (fabs(b.xyz[3 * i] - shift - a.xyz[3 * j]) <= 1e-9 && fabs(b.xyz[3 * i + 1] - a.xyz[3 * j + 1]) <= 1e-9 &&
                fabs(b.xyz[3 * i + 2] - a.xyz[3 * j + 2]) <= 1e-9)
                found = j;
        if (found < 0)
            fail(name, "node of 302 off its master moved by the shift", b.xyz[3 * i], b.xyz[3 * i + 1]);
        toMaster[i] = found >= 0 ? abs(a.nodeIds[found]) : -1 - i;
    }
    /* The same triangles over corresponding nodes, in the same orientation. */
    triplesA = (int*)calloc(3 * ((size_t)a.numElements + 1), sizeof(int));
    triplesB = (int*)calloc(3 * ((size_t)b.numElements + 1), sizeof(int));
    for (i = 0; i < a.numElements; ++i) {
        for (k = 0; k < 3; ++k)
            triplesA[3 * i + k] = abs(a.connectivity[8 * i + k]);
        canonicalTriple(triplesA + 3 * i);
    }
    for (i = 0; i < b.numElements; ++i) {
        for (k = 0; k < 3; ++k) {
            const int id = abs(b.connectivity[8 * i + k]);
            int mapped = -1;
            for (j = 0; j < b.numNodes; ++j)
                if (abs(b.nodeIds[j]) == id)
                    mapped = toMaster[j];
            triplesB[3 * i + k] = mapped;
        }
        canonicalTriple(triplesB + 3 * i);
    }
    if (a.numElements == b.numElements) {
        qsort(triplesA, (size_t)a.numElements, 3 * sizeof(int), compareTriples);
        qsort(triplesB, (size_t)b.numElements, 3 * sizeof(int), compareTriples);
        for (i = 0; i < a.numElements; ++i)
            if (compareTriples(triplesA + 3 * i, triplesB + 3 * i) != 0) {
                fail(name, "triangle of 302 without its master triangle", i, 0);
                break;
            }
    }
    printf("%s: %d triangles and %d nodes on each face\n", name, b.numElements, b.numNodes);
    free(toMaster);
    free(triplesA);
    free(triplesB);
    freeFaceMesh(&a);
    freeFaceMesh(&b);
    qorEnd();
    qorhostCRelease();
}

/* The dependent-face entry on the dependency squares: 302 from 301 by a
 * record the host hands over itself.  With 301 unmeshed and the
 * mesh-source-first flag off the request answers 268 and leaves 302
 * without a mesh; with the flag on it answers 0, both meshes pass the
 * checks above and each node of 302 stands on a node of 301 moved by
 * (2, 0, 0). */
static void checkDependentFaceEntry(void)
{
    const char* name = "DependencySquares by qorMeshDependentFace";
    const struct Model master = {"DependencySquares 301", 0.25, 1.0, 0, 0};
    const struct Model target = {"DependencySquares 302", 0.25, 1.0, 0, 0};
    struct QorhostCTables t;
    struct FaceMesh a, b;
    QOR_TzFaceDependency record;
    int masters[4], masterSenses[4], targets[4], targetSenses[4];
    int code, reports, i, j, side;

    if (qorhostCInstallModel("DependencySquares", 3, 5, 0x2, 0.25, &t) < 0) {
        fail(name, "install", -1, 0);
        return;
    }
    qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
            t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
            t.blOptions, NULL, NULL, NULL);
    for (side = 0; side < 4; ++side) {
        masters[side] = 201 + side;
        targets[side] = 205 + side;
        masterSenses[side] = targetSenses[side] = 1;
    }
    memset(&record, 0, sizeof record);
    record.iMasterFaceId = 301;
    record.iTargetFaceId = 302;
    record.iNumEdgePairs = 4;
    record.piMasterEdgeIds = masters;
    record.piMasterEdgeSenses = masterSenses;
    record.piTargetEdgeIds = targets;
    record.piTargetEdgeSenses = targetSenses;
    record.iCsysKind = 3;

    code = qorMeshDependentFace(&record);
    if (code != 268)
        fail(name, "qorMeshDependentFace, source unmeshed, flag off", code, 268);
    if (qorQueryNumFaceElements(302) != 0)
        fail(name, "elements of 302 after the refused request", qorQueryNumFaceElements(302), 0);
    reports = qorhostCNumFatalReports();

    record.bMeshSourceFirst = 1;
    code = qorMeshDependentFace(&record);
    if (code != 0) {
        fail(name, "qorMeshDependentFace, mesh-source-first flag on", code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }
    reports = checkNoFatalReports(name, "during the request", reports);
    qorhostCSelectFace(301);
    reports = checkMesh(&master, 301, "meshed first", reports);
    qorhostCSelectFace(302);
    checkMesh(&target, 302, "copied", reports);
    readFaceMesh(301, &a);
    readFaceMesh(302, &b);
    if (a.numNodes != b.numNodes || a.numElements != b.numElements)
        fail(name, "node and element counts of 302", b.numNodes + b.numElements, a.numNodes + a.numElements);
    for (i = 0; i < b.numNodes; ++i) {
        int found = 0;
        for (j = 0; j < a.numNodes && !found; ++j)
            found = fabs(b.xyz[3 * i] - 2.0 - a.xyz[3 * j]) <= 1e-9 &&
                    fabs(b.xyz[3 * i + 1] - a.xyz[3 * j + 1]) <= 1e-9 && fabs(b.xyz[3 * i + 2] - a.xyz[3 * j + 2]) <= 1e-9;
        if (!found)
            fail(name, "node of 302 off its master moved by the shift", b.xyz[3 * i], b.xyz[3 * i + 1]);
    }
    printf("%s: %d elements and %d nodes on each face\n", name, b.numElements, b.numNodes);
    freeFaceMesh(&a);
    freeFaceMesh(&b);
    qorEnd();
    qorhostCRelease();
}

int main(void)
{
    const double pi = 3.14159265358979323846;
    const struct Model models[] = {
        {"PlateWithSquareHole", 1.0, 84.0, 0, 1},
        {"PlateWithCircularHole", 1.0, 100.0 - 4.0 * pi, 1, 1},
        {"LPlate", 0.25, 3.0, 0, 0},
        {"QuarterAnnulus", 0.2, 0.75 * pi, 1, 0},
    };
    size_t i;
    for (i = 0; i < sizeof models / sizeof models[0]; ++i)
        checkModel(&models[i]);
    checkDependencySquares(0);
    checkDependencySquares(1);
    checkDependentFaceEntry();
    return failures == 0 ? 0 : 1;
}
