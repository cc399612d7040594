/* A C host meshes the four planar reference faces through the flat
 * interface with second-order elements: triangles (element shape 3), the
 * minimum-angle Delaunay mesher (2-D mesher option 5), option flag 0x2 and
 * every face and edge answering element order 2.  Each mesh is read back
 * and checked: every element has six nodes, corner and mid-node in turn
 * around it (c0 m01 c1 m12 c2 m20); the corner
 * triangles have positive area about +z and their areas sum to the area the
 * boundary corners enclose; every element edge carries one mid-node, the
 * same for both its triangles, and every segment of the edge meshes carries
 * the mid-node the triangles give it; mid-nodes of arc segments lie on the
 * arc's circle as closely as the arc's own nodes, all others at the
 * mid-point of their element edge.  Then edge meshing alone with order 2
 * answers 0.
 * Exits 0 when every check holds. */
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
    int circles;
    double circle[2][3]; /* centre x, y and radius of the arcs */
};

/* Corner pair (a < b) with the mid-node an element or edge gives it. */
struct Side {
    int a, b, mid;
};

static int compareSides(const void* x, const void* y)
{
    const struct Side* s = (const struct Side*)x;
    const struct Side* t = (const struct Side*)y;
    if (s->a != t->a)
        return s->a < t->a ? -1 : 1;
    if (s->b != t->b)
        return s->b < t->b ? -1 : 1;
    return 0;
}

static struct Side sideOf(int a, int b, int mid)
{
    struct Side s;
    s.a = a < b ? a : b;
    s.b = a < b ? b : a;
    s.mid = mid;
    return s;
}

/* Distance of p from circle c (negative inside). */
static double offCircle(const double* c, const double* p)
{
    return sqrt((p[0] - c[0]) * (p[0] - c[0]) + (p[1] - c[1]) * (p[1] - c[1])) - c[2];
}

static void startModel(const struct Model* m, struct QorhostCTables* t, int* faceId)
{
    *faceId = qorhostCInstallModel(m->name, 3, 5, 0x2, m->size, t);
    qorhostCSetElementOrder(2);
    qorInit(t->vertex, t->edge, t->face, t->volume, t->meshVertex, t->meshEdge, t->meshFace, t->patch, t->meshVolume,
            t->repairVolume, t->analysis, t->errorHandler, t->debug, t->element, t->meshOptions, t->hybridMesher,
            t->blOptions, NULL, NULL, NULL);
}

static void checkModel(const struct Model* m)
{
    struct QorhostCTables t;
    int faceId, code, numElements, numNodes, got, e, k, loop, maxId = 0, numSides = 0, merged = 0;
    int *elementIds, *nodeCounts, *connectivity, *nodeIds;
    double *xyz, *uv, *position, areaSum = 0.0, enclosed = 0.0, worstOwn = 0.0, worstMid = 0.0;
    struct Side* sides;
    char *isMid, *onEdgeMid;

    startModel(m, &t, &faceId);
    if (faceId < 0) {
        fail(m->name, "install", faceId, 0);
        qorhostCRelease();
        return;
    }
    code = qorMeshFaces(1, &faceId);
    if (code != 0) {
        fail(m->name, "qorMeshFaces", code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }
    if (qorhostCNumFatalReports() != 0)
        fail(m->name, "fatal reports", qorhostCNumFatalReports(), 0);

    numNodes = qorQueryNumFaceNodes(faceId);
    nodeIds = (int*)calloc((size_t)numNodes + 1, sizeof(int));
    xyz = (double*)calloc(3 * ((size_t)numNodes + 1), sizeof(double));
    uv = (double*)calloc(2 * ((size_t)numNodes + 1), sizeof(double));
    got = qorQueryFaceNodes(faceId, nodeIds, xyz, uv);
    for (k = 0; k < got; ++k)
        if (abs(nodeIds[k]) > maxId)
            maxId = abs(nodeIds[k]);
    position = (double*)calloc(3 * ((size_t)maxId + 1), sizeof(double));
    for (k = 0; k < got; ++k)
        memcpy(position + 3 * abs(nodeIds[k]), xyz + 3 * k, 3 * sizeof(double));

    numElements = qorQueryNumFaceElements(faceId);
    elementIds = (int*)calloc((size_t)numElements + 1, sizeof(int));
    nodeCounts = (int*)calloc((size_t)numElements + 1, sizeof(int));
    connectivity = (int*)calloc(8 * ((size_t)numElements + 1), sizeof(int));
    sides = (struct Side*)calloc(3 * ((size_t)numElements + 1) + 4096, sizeof(struct Side));
    isMid = (char*)calloc((size_t)maxId + 1, 1);
    onEdgeMid = (char*)calloc((size_t)maxId + 1, 1);
    if (numElements <= 0)
        fail(m->name, "element count", numElements, 1);
    qorQueryFaceElements(faceId, elementIds, nodeCounts, connectivity);
    for (e = 0; e < numElements; ++e) {
        int c[6];
        const double *a, *b, *d;
        double twice;
        if (nodeCounts[e] != 6) {
            fail(m->name, "element node count", nodeCounts[e], 6);
            continue;
        }
        for (k = 0; k < 6; ++k) {
            c[k] = abs(connectivity[8 * e + k]);
            if (c[k] > maxId) {
                fail(m->name, "element node not on the face", c[k], 0);
                c[k] = 0;
            }
        }
        a = position + 3 * c[0];
        b = position + 3 * c[2];
        d = position + 3 * c[4];
        twice = (b[0] - a[0]) * (d[1] - a[1]) - (b[1] - a[1]) * (d[0] - a[0]);
        if (!(twice > 0.0))
            fail(m->name, "twice the corner triangle area", twice, 1.0);
        areaSum += 0.5 * twice;
        for (k = 0; k < 3; ++k) {
            sides[numSides++] = sideOf(c[2 * k], c[(2 * k + 2) % 6], c[2 * k + 1]);
            isMid[c[2 * k + 1]] = 1;
        }
    }

    /* Segments of the edge meshes: consecutive corners of each chain (its
     * nodes are the corners in order and the mid-nodes the edge owns). */
    for (loop = 0; loop < qorhostCNumFaceLoops(); ++loop) {
        int edges[64], senses[64], n = qorhostCFaceLoopEdges(loop, edges, senses, 64), i;
        for (i = 0; i < n; ++i) {
            int count = qorQueryNumEdgeNodes(edges[i]), j, corners = 0, mids = 0, previous = -1;
            int* ids = (int*)calloc((size_t)count + 1, sizeof(int));
            int* extra = (int*)calloc((size_t)count + 1, sizeof(int));
            double* p = (double*)calloc(3 * ((size_t)count + 1), sizeof(double));
            count = qorQueryEdgeNodes(edges[i], ids, p, extra);
            for (j = 0; j < count; ++j) {
                const int id = abs(ids[senses[i] > 0 ? j : count - 1 - j]);
                const int at = senses[i] > 0 ? j : count - 1 - j;
                if (id > maxId) {
                    fail(m->name, "edge-mesh node not on the face", id, 0);
                    continue;
                }
                if (isMid[id]) {
                    onEdgeMid[id] = 1;
                    ++mids;
                    continue;
                }
                ++corners;
                if (previous >= 0) {
                    sides[numSides++] = sideOf(previous, id, -1);
                    enclosed += 0.5 * (position[3 * previous] * p[3 * at + 1] - p[3 * at] * position[3 * previous + 1]);
                }
                previous = id;
            }
            if (mids != corners - 1)
                fail(m->name, "mid-nodes of an edge mesh", mids, corners - 1);
            free(ids);
            free(extra);
            free(p);
        }
    }
    if (fabs(areaSum - enclosed) > 1e-9 * enclosed)
        fail(m->name, "area of the corner triangles", areaSum, enclosed);

    /* One mid-node per corner pair, the same for every element that names
     * it; a pair that is an edge-mesh segment has one element and its
     * mid-node belongs to the edge mesh. */
    qsort(sides, (size_t)numSides, sizeof *sides, compareSides);
    for (k = 0; k < numSides; k = merged) {
        int mid = -1, uses = 0, onEdge = 0;
        for (merged = k; merged < numSides && compareSides(&sides[k], &sides[merged]) == 0; ++merged) {
            if (sides[merged].mid < 0) {
                ++onEdge;
                continue;
            }
            ++uses;
            if (mid < 0)
                mid = sides[merged].mid;
            else if (sides[merged].mid != mid)
                fail(m->name, "two mid-nodes on one element edge", sides[merged].mid, mid);
        }
        if (uses < 1 || uses > 2 || (onEdge && uses != 1) || onEdge > 1)
            fail(m->name, "uses of an element edge", uses, onEdge ? 1 : 2);
        if (onEdge && mid > 0 && mid <= maxId && !onEdgeMid[mid])
            fail(m->name, "mid-node of a segment not in its edge mesh", mid, 0);
        if (!onEdge && uses == 1)
            fail(m->name, "open element edge off the edge meshes", sides[k].a, sides[k].b);
        if (mid > maxId || mid == sides[k].a || mid == sides[k].b) {
            fail(m->name, "mid-node", mid, 0);
            continue;
        }
        {
            const double* a = position + 3 * sides[k].a;
            const double* b = position + 3 * sides[k].b;
            const double* p = position + 3 * mid;
            int arc = -1, ci;
            for (ci = 0; ci < m->circles && onEdge; ++ci)
                if (fabs(offCircle(m->circle[ci], a)) < 1e-6 && fabs(offCircle(m->circle[ci], b)) < 1e-6)
                    arc = ci;
            if (arc >= 0) {
                worstOwn = fmax(worstOwn, fmax(fabs(offCircle(m->circle[arc], a)), fabs(offCircle(m->circle[arc], b))));
                worstMid = fmax(worstMid, fabs(offCircle(m->circle[arc], p)));
            } else {
                double off = 0.0;
                int axis;
                for (axis = 0; axis < 3; ++axis)
                    off = fmax(off, fabs(p[axis] - 0.5 * (a[axis] + b[axis])));
                if (off > 1e-9)
                    fail(m->name, "mid-node off its element edge's mid-point", off, 0.0);
            }
        }
    }
    if (worstMid > worstOwn + 1e-9)
        fail(m->name, "mid-node off the circle", worstMid, worstOwn);
    printf("%s: %d six-node triangles, %d nodes\n", m->name, numElements, got);

    free(nodeIds);
    free(xyz);
    free(uv);
    free(position);
    free(elementIds);
    free(nodeCounts);
    free(connectivity);
    free(sides);
    free(isMid);
    free(onEdgeMid);
    qorEnd();
    qorhostCRelease();
}

/* Edge meshing on its own with order 2: the edges are meshed and the
 * request answers 0. */
static void checkEdgesOnly(const struct Model* m)
{
    struct QorhostCTables t;
    int faceId, edges[64], senses[64], n, code, i;
    startModel(m, &t, &faceId);
    n = qorhostCFaceLoopEdges(0, edges, senses, 64);
    code = qorMeshEdges(n, edges);
    if (code != 0)
        fail(m->name, "qorMeshEdges", code, 0);
    for (i = 0; i < n; ++i)
        if (qorQueryNumEdgeNodes(edges[i]) < 2)
            fail(m->name, "edge nodes", qorQueryNumEdgeNodes(edges[i]), 2);
    if (qorhostCNumFatalReports() != 0)
        fail(m->name, "fatal reports of edge meshing", qorhostCNumFatalReports(), 0);
    qorEnd();
    qorhostCRelease();
}

int main(void)
{
    const struct Model models[] = {
        {"PlateWithSquareHole", 1.0, 0, {{0, 0, 0}, {0, 0, 0}}},
        {"PlateWithCircularHole", 1.0, 1, {{5, 5, 2}, {0, 0, 0}}},
        {"LPlate", 0.25, 0, {{0, 0, 0}, {0, 0, 0}}},
        {"QuarterAnnulus", 0.2, 2, {{0, 0, 2}, {0, 0, 1}}},
    };
    size_t i;
    for (i = 0; i < sizeof models / sizeof models[0]; ++i)
        checkModel(&models[i]);
    checkEdgesOnly(&models[1]);
    return failures == 0 ? 0 : 1;
}
