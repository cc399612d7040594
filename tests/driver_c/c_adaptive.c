/* A C host remeshes the square plate with a square hole (area 84)
 * adaptively through the flat interface.  The plate is meshed by
 * qorMeshFaces, the host's analysis support then gives every node of the
 * mesh the reduction factor 0.5 with a minimum element size of 0.25, and
 * qorAdaptiveRemesh runs.  Triangles (element shape 3) take the local
 * element modification (method 1): more triangles than before, each of
 * positive area, their areas summing to 84, every inner element edge in two
 * triangles and every other a segment of one edge mesh used once, the mean
 * element edge below the first mesh's, removed and new element lists for
 * the face.  Quadrilaterals (shape 4) take the local patch remesh (method
 * 2): patch elements reported, the mesh valid and conforming the same way.
 * With the global option and factors 0.5 and 2 on the two halves the plate
 * is meshed again from scratch, finer on the one half and coarser on the
 * other, by the paving and by the Delaunay mesher, each half at the size
 * asked of it.  Every run at scales 1, 1e-6 and 1e6.
 * Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"

static int failures = 0;

/* The scale of the model of the current run (lengths; areas go by its
 * square). */
static double g_scale = 1.0;

/* Triangles the LEM left at scale 1. */
static int g_lemElementsAtOne = -1;

static void fail(const char* what, double got, double expected)
{
    fprintf(stderr, "%s: got %.12g, expected %.12g\n", what, got, expected);
    ++failures;
}

struct Seg {
    int a, b, uses;
};

static int cmpSeg(const void* x, const void* y)
{
    const struct Seg* s = (const struct Seg*)x;
    const struct Seg* t = (const struct Seg*)y;
    if (s->a != t->a)
        return s->a < t->a ? -1 : 1;
    return s->b < t->b ? -1 : (s->b > t->b ? 1 : 0);
}

static int mergeSegs(struct Seg* s, int n)
{
    int out = 0, i;
    qsort(s, (size_t)n, sizeof *s, cmpSeg);
    for (i = 0; i < n; ++i) {
        if (out > 0 && cmpSeg(&s[out - 1], &s[i]) == 0)
            s[out - 1].uses += s[i].uses;
        else
            s[out++] = s[i];
    }
    return out;
}

static int usesOf(const struct Seg* s, int n, int a, int b)
{
    struct Seg key;
    const struct Seg* hit;
    key.a = a < b ? a : b;
    key.b = a < b ? b : a;
    key.uses = 0;
    hit = (const struct Seg*)bsearch(&key, s, (size_t)n, sizeof *s, cmpSeg);
    return hit ? hit->uses : 0;
}

struct Result {
    int elements;
    double meanEdge;
};

/* Reads the face's mesh back and checks it; `corners` the element kind
 * expected (3 triangles, 4 quadrilaterals, 0 either). */
static struct Result checkMesh(int faceId, const char* when, int corners)
{
    struct Result r = {0, 0.0};
    int numNodes = qorQueryNumFaceNodes(faceId), numElements = qorQueryNumFaceElements(faceId);
    int *nodeIds = (int*)calloc((size_t)numNodes + 1, sizeof(int)), *ids, *counts, *conn;
    double *xyz = (double*)calloc(3 * ((size_t)numNodes + 1), sizeof(double)), *uv, *pos, area = 0.0, edgeSum = 0.0;
    struct Seg *elementSegs, *edgeSegs = NULL;
    char* used;
    int maxId = 0, k, e, numElementSegs = 0, numEdgeSegs = 0, loop, numLoops;

    uv = (double*)calloc(2 * ((size_t)numNodes + 1), sizeof(double));
    numNodes = qorQueryFaceNodes(faceId, nodeIds, xyz, uv);
    for (k = 0; k < numNodes; ++k)
        if (abs(nodeIds[k]) > maxId)
            maxId = abs(nodeIds[k]);
    pos = (double*)calloc(3 * ((size_t)maxId + 1), sizeof(double));
    used = (char*)calloc((size_t)maxId + 1, 1);
    for (k = 0; k < numNodes; ++k)
        memcpy(pos + 3 * abs(nodeIds[k]), xyz + 3 * k, 3 * sizeof(double));

    ids = (int*)calloc((size_t)numElements + 1, sizeof(int));
    counts = (int*)calloc((size_t)numElements + 1, sizeof(int));
    conn = (int*)calloc(8 * ((size_t)numElements + 1), sizeof(int));
    elementSegs = (struct Seg*)calloc(4 * ((size_t)numElements + 1), sizeof(struct Seg));
    if (qorQueryFaceElements(faceId, ids, counts, conn) != numElements)
        fail(when, -1, numElements);
    for (e = 0; e < numElements; ++e) {
        const int n = counts[e];
        double twice = 0.0;
        if ((corners != 0 && n != corners && !(corners == 4 && n == 3)) || n < 3 || n > 4) {
            fail("element node count", n, corners);
            continue;
        }
        for (k = 0; k < n; ++k) {
            const int a = abs(conn[8 * e + k]), b = abs(conn[8 * e + (k + 1) % n]);
            struct Seg s;
            if (a > maxId || b > maxId) {
                fail("element node not on the face", a > maxId ? a : b, 0);
                continue;
            }
            used[a] = 1;
            twice += pos[3 * a] * pos[3 * b + 1] - pos[3 * b] * pos[3 * a + 1];
            s.a = a < b ? a : b;
            s.b = a < b ? b : a;
            s.uses = 1;
            elementSegs[numElementSegs++] = s;
        }
        if (!(twice > 1e-12 * g_scale * g_scale))
            fail("twice the element area", twice, g_scale * g_scale);
        area += 0.5 * twice;
    }
    numElementSegs = mergeSegs(elementSegs, numElementSegs);
    for (k = 0; k < numElementSegs; ++k) {
        const double* p = pos + 3 * elementSegs[k].a;
        const double* q = pos + 3 * elementSegs[k].b;
        edgeSum += sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        if (elementSegs[k].uses > 2)
            fail("elements on one element edge", elementSegs[k].uses, 2);
    }
    for (k = 1; k <= maxId; ++k) {
        int listed = 0, j;
        for (j = 0; j < numNodes && !listed; ++j)
            listed = abs(nodeIds[j]) == k;
        if (listed && !used[k])
            fail("face node used by no element", k, 0);
    }

    numLoops = qorhostCNumFaceLoops();
    for (loop = 0; loop < numLoops; ++loop) {
        int edges[64], senses[64], n = qorhostCFaceLoopEdges(loop, edges, senses, 64), i, j;
        for (i = 0; i < n; ++i) {
            int count = qorQueryNumEdgeNodes(edges[i]);
            int* en = (int*)calloc((size_t)count + 1, sizeof(int));
            int* extra = (int*)calloc((size_t)count + 1, sizeof(int));
            double* p = (double*)calloc(3 * ((size_t)count + 1), sizeof(double));
            count = qorQueryEdgeNodes(edges[i], en, p, extra);
            edgeSegs = (struct Seg*)realloc(edgeSegs, ((size_t)numEdgeSegs + (size_t)count + 1) * sizeof *edgeSegs);
            for (j = 0; j + 1 < count; ++j) {
                const int a = abs(en[j]), b = abs(en[j + 1]);
                edgeSegs[numEdgeSegs].a = a < b ? a : b;
                edgeSegs[numEdgeSegs].b = a < b ? b : a;
                edgeSegs[numEdgeSegs].uses = 1;
                ++numEdgeSegs;
            }
            free(en);
            free(extra);
            free(p);
        }
    }
    k = numEdgeSegs;
    numEdgeSegs = mergeSegs(edgeSegs, numEdgeSegs);
    if (k != numEdgeSegs)
        fail("edge-mesh segments used twice", k - numEdgeSegs, 0);
    for (k = 0; k < numElementSegs; ++k)
        if (elementSegs[k].uses == 1 && usesOf(edgeSegs, numEdgeSegs, elementSegs[k].a, elementSegs[k].b) != 1)
            fail("open element edge off the edge meshes", elementSegs[k].a, elementSegs[k].b);
    for (k = 0; k < numEdgeSegs; ++k)
        if (usesOf(elementSegs, numElementSegs, edgeSegs[k].a, edgeSegs[k].b) != 1)
            fail("elements on an edge-mesh segment", usesOf(elementSegs, numElementSegs, edgeSegs[k].a, edgeSegs[k].b),
                 1);
    if (fabs(area - 84.0 * g_scale * g_scale) > 1e-9 * 84.0 * g_scale * g_scale)
        fail("area of the elements", area, 84.0 * g_scale * g_scale);
    if (numElements <= 0)
        fail("element count", numElements, 1);

    r.elements = numElements;
    r.meanEdge = numElementSegs > 0 ? edgeSum / numElementSegs : 0.0;
    printf("%s: %d elements, mean element edge %g\n", when, numElements, r.meanEdge);
    free(nodeIds);
    free(xyz);
    free(uv);
    free(pos);
    free(used);
    free(ids);
    free(counts);
    free(conn);
    free(elementSegs);
    free(edgeSegs);
    return r;
}

/* Sizes of one side of the plate (x below or above a split, the band of a
 * width around the split left out): the element count (by centroid), the
 * mean element edge (both ends on the side) and the mean of the sizes the
 * controller asks of its nodes from reduction factor f and lower bound t:
 * max(t, 0.9 f L), L the mean length of the element edges at the node. */
struct Side {
    int elements;
    double meanEdge;
    double meanAsked;
};

static void measureSides(int faceId, double split, double band, double leftFactor, double rightFactor, double t,
                         struct Side* left, struct Side* right)
{
    int numNodes = qorQueryNumFaceNodes(faceId), numElements = qorQueryNumFaceElements(faceId), k, e, maxId = 0;
    int* nodeIds = (int*)calloc((size_t)numNodes + 1, sizeof(int));
    double* xyz = (double*)calloc(3 * ((size_t)numNodes + 1), sizeof(double));
    double* uv = (double*)calloc(2 * ((size_t)numNodes + 1), sizeof(double));
    int* ids = (int*)calloc((size_t)numElements + 1, sizeof(int));
    int* counts = (int*)calloc((size_t)numElements + 1, sizeof(int));
    int* conn = (int*)calloc(8 * ((size_t)numElements + 1), sizeof(int));
    struct Seg* segs = (struct Seg*)calloc(4 * ((size_t)numElements + 1), sizeof(struct Seg));
    double *pos, *lengthSum, sumEdge[2] = {0.0, 0.0}, sumAsked[2] = {0.0, 0.0};
    int *atNode, numSegs = 0, edgesOf[2] = {0, 0}, nodesOf[2] = {0, 0};
    struct Side* sides[2];
    sides[0] = left;
    sides[1] = right;
    left->elements = right->elements = 0;
    numNodes = qorQueryFaceNodes(faceId, nodeIds, xyz, uv);
    for (k = 0; k < numNodes; ++k)
        if (abs(nodeIds[k]) > maxId)
            maxId = abs(nodeIds[k]);
    pos = (double*)calloc(3 * ((size_t)maxId + 1), sizeof(double));
    lengthSum = (double*)calloc((size_t)maxId + 1, sizeof(double));
    atNode = (int*)calloc((size_t)maxId + 1, sizeof(int));
    for (k = 0; k < numNodes; ++k)
        memcpy(pos + 3 * abs(nodeIds[k]), xyz + 3 * k, 3 * sizeof(double));
    numElements = qorQueryFaceElements(faceId, ids, counts, conn);
    for (e = 0; e < numElements; ++e) {
        double cx = 0.0;
        if (counts[e] < 3 || counts[e] > 4)
            continue;
        for (k = 0; k < counts[e]; ++k) {
            const int a = abs(conn[8 * e + k]), b = abs(conn[8 * e + (k + 1) % counts[e]]);
            if (a > maxId || b > maxId)
                continue;
            cx += pos[3 * a] / counts[e];
            segs[numSegs].a = a < b ? a : b;
            segs[numSegs].b = a < b ? b : a;
            segs[numSegs].uses = 1;
            ++numSegs;
        }
        if (cx < split - band)
            ++left->elements;
        else if (cx > split + band)
            ++right->elements;
    }
    numSegs = mergeSegs(segs, numSegs);
    for (k = 0; k < numSegs; ++k) {
        const double* p = pos + 3 * segs[k].a;
        const double* q = pos + 3 * segs[k].b;
        const double length =
            sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
        lengthSum[segs[k].a] += length;
        lengthSum[segs[k].b] += length;
        ++atNode[segs[k].a];
        ++atNode[segs[k].b];
        if (p[0] < split - band && q[0] < split - band) {
            sumEdge[0] += length;
            ++edgesOf[0];
        } else if (p[0] > split + band && q[0] > split + band) {
            sumEdge[1] += length;
            ++edgesOf[1];
        }
    }
    for (k = 1; k <= maxId; ++k) {
        const double x = pos[3 * k];
        const int side = x < split ? 0 : 1;
        const double f = side == 0 ? leftFactor : rightFactor;
        double asked;
        if (atNode[k] == 0 || (x >= split - band && x <= split + band))
            continue;
        asked = 0.9 * f * lengthSum[k] / atNode[k];
        sumAsked[side] += asked > t ? asked : t;
        ++nodesOf[side];
    }
    for (k = 0; k < 2; ++k) {
        sides[k]->meanEdge = edgesOf[k] > 0 ? sumEdge[k] / edgesOf[k] : 0.0;
        sides[k]->meanAsked = nodesOf[k] > 0 ? sumAsked[k] / nodesOf[k] : 0.0;
    }
    free(nodeIds);
    free(xyz);
    free(uv);
    free(ids);
    free(counts);
    free(conn);
    free(segs);
    free(pos);
    free(lengthSum);
    free(atNode);
}

/* The size asked of a side is honoured: the mean element edge there within
 * [0.6, 1.6] of the mean size asked, and the element count within a factor
 * of 2.5 of the count equilateral triangles of that size (quadrilaterals:
 * squares) take over the side's share of the plate.  `what` names the run
 * and side. */
static void checkSizeHonoured(const char* what, const struct Side* before, const struct Side* after)
{
    const double asked = before->meanAsked;
    const double ratio = asked > 0.0 ? after->meanEdge / asked : 0.0;
    /* The side's area from its first mesh: its elements at their first
     * size. */
    const double expectedCount = before->elements * (before->meanEdge * before->meanEdge) / (asked * asked);
    const double countRatio = expectedCount > 0.0 ? after->elements / expectedCount : 0.0;
    printf("%s: size asked %g, mean element edge %g -> %g (ratio %.3f), elements %d -> %d (%.0f expected, ratio "
           "%.3f)\n",
           what, asked, before->meanEdge, after->meanEdge, ratio, before->elements, after->elements, expectedCount,
           countRatio);
    if (!(ratio >= 0.6 && ratio <= 1.6))
        fail(what, ratio, 1.0);
    if (!(countRatio >= 0.4 && countRatio <= 2.5))
        fail(what, countRatio, 1.0);
}

/* Factor on every node of the face's mesh. */
static void giveEveryNode(int faceId, double factor)
{
    int n = qorQueryNumFaceNodes(faceId), k;
    int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
    double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
    double* uv = (double*)calloc(2 * ((size_t)n + 1), sizeof(double));
    double* values = (double*)calloc((size_t)n + 1, sizeof(double));
    n = qorQueryFaceNodes(faceId, ids, xyz, uv);
    for (k = 0; k < n; ++k) {
        ids[k] = abs(ids[k]);
        values[k] = factor;
    }
    qorhostCSetAnalysisValues(n, ids, values);
    free(ids);
    free(xyz);
    free(uv);
    free(values);
}

/* Factor `left` on the nodes of the face's mesh with x below `split`,
 * `right` on the others. */
static void giveNodesBySide(int faceId, double split, double left, double right)
{
    int n = qorQueryNumFaceNodes(faceId), k;
    int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
    double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
    double* uv = (double*)calloc(2 * ((size_t)n + 1), sizeof(double));
    double* values = (double*)calloc((size_t)n + 1, sizeof(double));
    n = qorQueryFaceNodes(faceId, ids, xyz, uv);
    for (k = 0; k < n; ++k) {
        ids[k] = abs(ids[k]);
        values[k] = xyz[3 * k] < split ? left : right;
    }
    qorhostCSetAnalysisValues(n, ids, values);
    free(ids);
    free(xyz);
    free(uv);
    free(values);
}

/* A second global run over the first one's mesh, factor 2 on every node:
 * it starts from reset vertices, edges and face (none keeps the first
 * run's sizes), so the plate comes out valid and coarser than the first
 * run left it, on both halves.  `sides` the elements of the two halves
 * after the first run. */
static void secondGlobalRun(int faceId, const char* what, int sides)
{
    struct Side left, right;
    struct Result r;
    char name[128];
    int code;
    giveEveryNode(faceId, 2.0);
    code = qorAdaptiveRemesh(1, &faceId);
    snprintf(name, sizeof name, "%s, second global run", what);
    if (code != 0) {
        fail(name, code, 0);
        return;
    }
    if (qorQueryAdaptiveRemeshMethodUsed() != 0)
        fail("method used by the second global run", qorQueryAdaptiveRemeshMethodUsed(), 0);
    r = checkMesh(faceId, name, 3);
    measureSides(faceId, 5.0 * g_scale, g_scale, 2.0, 2.0, 0.25 * g_scale, &left, &right);
    if (!(2 * (left.elements + right.elements) < sides))
        fail(name, left.elements + right.elements, 0.5 * sides);
    (void)r;
}

/* The user's global option on the plate triangulated by the 2-D mesher
 * option given, factor 0.5 on the left half and 2 on the right half: the
 * plate is meshed again from scratch, valid and conforming, with more than
 * twice the elements on the left and under three quarters of them on the
 * right, each side at the size asked of it; the method query answers 0 (the
 * global remesher is gone when the run ends). */
static void runGlobal(int mesherOption, double scale)
{
    struct QorhostCTables t;
    struct Side leftBefore, rightBefore, leftAfter, rightAfter;
    int faceId, code;
    char what[96];

    g_scale = scale;
    faceId = qorhostCInstallScaledModel("PlateWithSquareHole", 3, mesherOption, 0x2, scale, scale, &t);
    if (faceId < 0) {
        fail("install", faceId, 0);
        return;
    }
    qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
            t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
            t.blOptions, NULL, NULL, NULL);
    code = qorMeshFaces(1, &faceId);
    snprintf(what, sizeof what, "global, option %d, scale %g", mesherOption, scale);
    if (code != 0) {
        fail("qorMeshFaces before the global remesh", code, 0);
    } else {
        checkMesh(faceId, "triangles meshed", 3);
        measureSides(faceId, 5.0 * scale, scale, 0.5, 2.0, 0.25 * scale, &leftBefore, &rightBefore);
        giveNodesBySide(faceId, 5.0 * scale, 0.5, 2.0);
        qorhostCSetAnalysisOptions(0.25 * scale, 0, 1, 0, 8.0);
        code = qorAdaptiveRemesh(1, &faceId);
        if (code != 0) {
            fail("qorAdaptiveRemesh with the global option", code, 0);
        } else {
            char side[128];
            if (qorQueryAdaptiveRemeshMethodUsed() != 0)
                fail("method used with the global option", qorQueryAdaptiveRemeshMethodUsed(), 0);
            checkMesh(faceId, "triangles remeshed globally", 3);
            measureSides(faceId, 5.0 * scale, scale, 0.5, 2.0, 0.25 * scale, &leftAfter, &rightAfter);
            if (!(leftAfter.elements > 2 * leftBefore.elements))
                fail("elements on the refined half", leftAfter.elements, 2 * leftBefore.elements + 1);
            if (!(4 * rightAfter.elements < 3 * rightBefore.elements))
                fail("elements on the coarsened half", rightAfter.elements, 0.75 * rightBefore.elements);
            snprintf(side, sizeof side, "%s, refined half", what);
            checkSizeHonoured(side, &leftBefore, &leftAfter);
            snprintf(side, sizeof side, "%s, coarsened half", what);
            checkSizeHonoured(side, &rightBefore, &rightAfter);
            secondGlobalRun(faceId, what, leftAfter.elements + rightAfter.elements);
        }
    }
    if (qorhostCNumFatalReports() != 0)
        fail("fatal reports of the global remesh", qorhostCNumFatalReports(), 0);
    qorEnd();
    qorhostCRelease();
}

static void run(int shape, int expectedMethod, double scale)
{
    struct QorhostCTables t;
    struct Result before, after;
    struct Side sizeBefore, unused, sizeAfter;
    int faceId, code, method;
    const char* name = shape == 3 ? "triangles" : "quadrilaterals";
    char what[96];

    g_scale = scale;
    faceId = qorhostCInstallScaledModel("PlateWithSquareHole", shape, shape == 3 ? 5 : 0, 0x2, scale, scale, &t);
    if (faceId < 0) {
        fail("install", faceId, 0);
        return;
    }
    qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
            t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
            t.blOptions, NULL, NULL, NULL);
    snprintf(what, sizeof what, "%s, scale %g", name, scale);
    code = qorMeshFaces(1, &faceId);
    if (code != 0) {
        fail(what, code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }
    before = checkMesh(faceId, shape == 3 ? "triangles meshed" : "quadrilaterals meshed", shape);
    /* The whole plate as one side. */
    measureSides(faceId, 20.0 * scale, 0.0, 0.5, 0.5, 0.25 * scale, &sizeBefore, &unused);
    giveEveryNode(faceId, 0.5);
    qorhostCSetAnalysisOptions(0.25 * scale, 0, 0, 0, 8.0);
    code = qorAdaptiveRemesh(1, &faceId);
    if (code != 0) {
        fail(shape == 3 ? "qorAdaptiveRemesh on triangles" : "qorAdaptiveRemesh on quadrilaterals", code, 0);
    } else {
        method = qorQueryAdaptiveRemeshMethodUsed();
        if (method != expectedMethod)
            fail("method used", method, expectedMethod);
        after = checkMesh(faceId, shape == 3 ? "triangles adapted" : "quadrilaterals adapted", 0);
        /* The LEM's tolerances go by the model's extent: in any unit it
         * makes the mesh it makes at scale 1 (run first). */
        if (shape == 3) {
            if (scale == 1.0)
                g_lemElementsAtOne = after.elements;
            else if (after.elements != g_lemElementsAtOne)
                fail("LEM elements against those at scale 1", after.elements, g_lemElementsAtOne);
        }
        if (!(after.elements > before.elements))
            fail("elements after the adaptive remesh", after.elements, before.elements + 1);
        if (!(after.meanEdge < before.meanEdge))
            fail("mean element edge after the adaptive remesh", after.meanEdge, before.meanEdge);
        /* The LEM refines every element edge to the size asked; the local
         * patch remesh asks half the patch's mean element edge, 0.5 L
         * against the 0.45 L measured as asked here. */
        measureSides(faceId, 20.0 * scale, 0.0, 0.5, 0.5, 0.25 * scale, &sizeAfter, &unused);
        checkSizeHonoured(what, &sizeBefore, &sizeAfter);
        if (!(qorQueryAdaptLocalPatchNumElements(faceId) > 0))
            fail("removed or patch elements of the face", qorQueryAdaptLocalPatchNumElements(faceId), 1);
        if (shape == 3) {
            const int added = qorQueryLocalPatchNewElements(faceId, NULL, NULL, NULL);
            if (!(added > 0))
                fail("new elements of the face", added, 1);
        }
        printf("%s: method %d, %d patch or removed elements\n", what, method,
               qorQueryAdaptLocalPatchNumElements(faceId));
    }
    qorEnd();
    qorhostCRelease();
}

int main(void)
{
    /* The patch remesh cuts its patches out with the library's container. */
    QOR_PolyContainerAccess* access = qorCreatePolyContainerAccess();
    qorPolyContainerAccessInit(access);
    static const double scales[3] = {1.0, 1e-6, 1e6};
    int k;
    for (k = 0; k < 3; ++k) {
        run(3, 1, scales[k]);
        run(4, 2, scales[k]);
        /* The paving mesher and the Delaunay mesher alike. */
        runGlobal(0, scales[k]);
        runGlobal(5, scales[k]);
    }
    qorPolyContainerAccessInit(NULL);
    qorDeletePolyContainerAccess(access);
    return failures == 0 ? 0 : 1;
}
