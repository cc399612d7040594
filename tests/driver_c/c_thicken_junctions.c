/* A C host thickens shells whose sheets meet at non-manifold junctions
 * through the flat interface, thickness 0.1, each into a fresh database:
 *  - the T-junction, the four sheets on one line and the crossing fins
 *    answer 0; every element edge of the result is used by exactly two
 *    elements in opposite directions; no result node stands where an input
 *    node stood; no intersection node is listed; each encloses the volume
 *    of the union of its slabs;
 *  - the two sheets touching at one corner come out closed (no element
 *    edge used by one element only) and consistently oriented, with one
 *    node on each side of the corner (the edge between those two is used
 *    by the four side walls at the corner, two in each direction, the only
 *    edge not used exactly twice), and enclose both slabs;
 *  - the fin leaning at 3 degrees over the plate (and sheared along the
 *    junction line): its slab runs into the plate's, so one or more
 *    junction nodes are listed as intersection nodes, each a node of the
 *    junction line, each with its merge-failure line among the host's
 *    messages.
 * Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "ReferenceShells.h"
#include "qor/qor.h"

static int failures = 0;

static void fail(const char* shell, const char* what, double got, double expected)
{
    fprintf(stderr, "thicken junctions: %s: %s: got %.15g, expected %.15g\n", shell, what, got, expected);
    ++failures;
}

static void expectInt(const char* shell, const char* what, int got, int expected)
{
    if (got != expected)
        fail(shell, what, got, expected);
}

static void expectNear(const char* shell, const char* what, double got, double expected, double tol)
{
    if (!(fabs(got - expected) <= tol))
        fail(shell, what, got, expected);
}

/* A shell as the host holds it, and a result read back. */
struct JunctionMesh {
    int numNodes, numTrias, numQuads;
    int* ids;
    double* xyz;
    int* trias;
    int* quads;
};

static void freeMesh(struct JunctionMesh* m)
{
    free(m->ids);
    free(m->xyz);
    free(m->trias);
    free(m->quads);
    memset(m, 0, sizeof *m);
}

static int loadShell(const char* name, struct JunctionMesh* m)
{
    memset(m, 0, sizeof *m);
    if (qorhostCShellSize(name, &m->numNodes, &m->numTrias, &m->numQuads) != 0)
        return -1;
    m->ids = (int*)malloc(sizeof(int) * ((size_t)m->numNodes + 1));
    m->xyz = (double*)malloc(sizeof(double) * (3 * (size_t)m->numNodes + 1));
    m->trias = (int*)malloc(sizeof(int) * (3 * (size_t)m->numTrias + 1));
    m->quads = (int*)malloc(sizeof(int) * (4 * (size_t)m->numQuads + 1));
    return qorhostCShell(name, m->ids, m->xyz, m->trias, m->quads) == m->numNodes ? 0 : -1;
}

/* An element edge as its two node ids, lower first. */
struct JunctionEdge {
    int a;
    int b;
};

static int compareJunctionEdges(const void* x, const void* y)
{
    const struct JunctionEdge* p = (const struct JunctionEdge*)x;
    const struct JunctionEdge* q = (const struct JunctionEdge*)y;
    if (p->a != q->a)
        return p->a < q->a ? -1 : 1;
    if (p->b != q->b)
        return p->b < q->b ? -1 : 1;
    return 0;
}

/* The number of element edges (either direction) used by one element only. */
static int edgesUsedOnce(const struct JunctionMesh* m)
{
    const size_t total = 3 * (size_t)m->numTrias + 4 * (size_t)m->numQuads;
    struct JunctionEdge* edges = (struct JunctionEdge*)malloc(sizeof(struct JunctionEdge) * (total + 1));
    size_t count = 0, i;
    int once = 0, k;
    for (i = 0; i < (size_t)m->numTrias; ++i)
        for (k = 0; k < 3; ++k) {
            const int a = m->trias[3 * i + k], b = m->trias[3 * i + (k + 1) % 3];
            edges[count].a = a < b ? a : b;
            edges[count++].b = a < b ? b : a;
        }
    for (i = 0; i < (size_t)m->numQuads; ++i)
        for (k = 0; k < 4; ++k) {
            const int a = m->quads[4 * i + k], b = m->quads[4 * i + (k + 1) % 4];
            edges[count].a = a < b ? a : b;
            edges[count++].b = a < b ? b : a;
        }
    qsort(edges, count, sizeof(struct JunctionEdge), compareJunctionEdges);
    for (i = 0; i < count;) {
        size_t uses = 1;
        while (i + uses < count && compareJunctionEdges(&edges[i], &edges[i + uses]) == 0)
            ++uses;
        if (uses == 1)
            ++once;
        i += uses;
    }
    free(edges);
    return once;
}

/* What one run answered and left in the database. */
struct JunctionRun {
    int code;
    struct JunctionMesh result;
    int numInts;
    int* ints;
};

static void freeRun(struct JunctionRun* r)
{
    freeMesh(&r->result);
    free(r->ints);
    r->ints = NULL;
}

/* Starts a driver over a fresh database, thickens the shell and reads the
 * result and the intersection nodes back; the driver stays up for the
 * host's messages to be read (endRun takes it down). */
static int runShell(const char* name, struct JunctionMesh* shell, struct JunctionRun* r)
{
    struct QorhostCTables t;
    memset(r, 0, sizeof *r);
    if (qorhostCInstallModel("PlateWithSquareHole", 3, 5, 0x2, 1.0, &t) < 0 ||
        qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
                t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
                t.blOptions, NULL, NULL, NULL) != 0) {
        fail(name, "qorInit", 1, 0);
        return -1;
    }
    r->code = qorKWZThicken(shell->numNodes, shell->xyz, shell->ids, shell->numTrias, shell->trias,
                            shell->numQuads, shell->quads, 0.1, &r->result.numNodes, &r->result.numTrias,
                            &r->result.numQuads);
    r->result.ids = (int*)malloc(sizeof(int) * ((size_t)r->result.numNodes + 1));
    r->result.xyz = (double*)malloc(sizeof(double) * (3 * (size_t)r->result.numNodes + 1));
    r->result.trias = (int*)malloc(sizeof(int) * (3 * (size_t)r->result.numTrias + 1));
    r->result.quads = (int*)malloc(sizeof(int) * (4 * (size_t)r->result.numQuads + 1));
    expectInt(name, "node query", qorQueryKWZThickenNodes(r->result.ids, r->result.xyz), 0);
    expectInt(name, "element query", qorQueryKWZThickenElements(r->result.trias, r->result.quads), 0);
    r->numInts = qorQueryKWZThickenNumIntsNodes();
    r->ints = (int*)malloc(sizeof(int) * ((size_t)(r->numInts > 0 ? r->numInts : 0) + 1));
    expectInt(name, "intersection node query", qorQueryKWZThickenIntsNodes(r->ints), 0);
    return 0;
}

static void endRun(void)
{
    qorCleanupKWZThicken();
    qorEnd();
    qorhostCRelease();
}

/* Closed and consistently oriented. */
static void expectClosed(const char* name, const struct JunctionRun* r)
{
    if (r->result.numTrias + r->result.numQuads == 0)
        fail(name, "elements", 0, 1);
    expectInt(name, "edges not used twice in opposite directions",
              qorhostCEdgeUseFaults(r->result.numTrias, r->result.trias, r->result.numQuads, r->result.quads), 0);
}

static double volumeOf(const struct JunctionRun* r)
{
    return qorhostCEnclosedVolume(r->result.numNodes, r->result.ids, r->result.xyz, r->result.numTrias,
                                  r->result.trias, r->result.numQuads, r->result.quads);
}

/* The junction shells that merge cleanly, with the volume of the union of
 * their slabs. */
static void checkJunctionShell(const char* name, double unionVolume)
{
    struct JunctionMesh shell;
    struct JunctionRun r;
    if (loadShell(name, &shell) != 0) {
        fail(name, "shell", 0, 1);
        return;
    }
    if (runShell(name, &shell, &r) == 0) {
        expectInt(name, "run", r.code, 0);
        expectClosed(name, &r);
        expectInt(name, "result nodes at input nodes",
                  qorhostCNodesAt(r.result.numNodes, r.result.xyz, shell.numNodes, shell.xyz, 1e-6), 0);
        expectInt(name, "intersection nodes", r.numInts, 0);
        expectNear(name, "enclosed volume", volumeOf(&r), unionVolume, 1e-9);
        freeRun(&r);
        endRun();
    }
    freeMesh(&shell);
}

static void checkCornerTouchingSheets(void)
{
    const char* name = "CornerTouchingSheets";
    struct JunctionMesh shell;
    struct JunctionRun r;
    const double above[3] = {2.0, 2.0, 0.05}, below[3] = {2.0, 2.0, -0.05};
    if (loadShell(name, &shell) != 0) {
        fail(name, "shell", 0, 1);
        return;
    }
    if (runShell(name, &shell, &r) == 0) {
        expectInt(name, "run", r.code, 0);
        if (r.result.numTrias + r.result.numQuads == 0)
            fail(name, "elements", 0, 1);
        expectInt(name, "edges used once", edgesUsedOnce(&r.result), 0);
        expectInt(name, "edges not used twice in opposite directions",
                  qorhostCEdgeUseFaults(r.result.numTrias, r.result.trias, r.result.numQuads, r.result.quads), 1);
        expectNear(name, "enclosed volume", volumeOf(&r), 8.0 * 0.1, 1e-9);
        expectInt(name, "nodes at the corner, side A", qorhostCNodesAt(r.result.numNodes, r.result.xyz, 1, above, 1e-9),
                  1);
        expectInt(name, "nodes at the corner, side B", qorhostCNodesAt(r.result.numNodes, r.result.xyz, 1, below, 1e-9),
                  1);
        expectInt(name, "intersection nodes", r.numInts, 0);
        freeRun(&r);
        endRun();
    }
    freeMesh(&shell);
}

static void checkSelfCrossingJunction(void)
{
    const char* name = "ShallowFinJunction";
    struct JunctionMesh shell;
    struct JunctionRun r;
    int i, k;
    if (loadShell(name, &shell) != 0) {
        fail(name, "shell", 0, 1);
        return;
    }
    if (runShell(name, &shell, &r) == 0) {
        expectInt(name, "run", r.code, 0);
        if (r.numInts < 1)
            fail(name, "intersection nodes", r.numInts, 1);
        for (i = 0; i < r.numInts; ++i) {
            /* A node of the junction line y = 1, z = 0, with its line. */
            const double* p = NULL;
            char line[200];
            int found = 0;
            for (k = 0; k < shell.numNodes; ++k)
                if (shell.ids[k] == r.ints[i])
                    p = shell.xyz + 3 * k;
            if (p == NULL || fabs(p[1] - 1.0) > 1e-12 || fabs(p[2]) > 1e-12)
                fail(name, "intersection node on the junction line", r.ints[i], 0);
            snprintf(line, sizeof line,
                     "  Merge failed for node %i. There are intersecting elements around this node. You need to fix "
                     "the mesh manually.\n",
                     r.ints[i]);
            for (k = 0; k < qorhostCNumReportTexts(); ++k)
                if (strcmp(qorhostCReportText(k), line) == 0)
                    ++found;
            expectInt(name, "merge-failure lines of the node", found, 1);
        }
        freeRun(&r);
        endRun();
    }
    freeMesh(&shell);
}

int main(void)
{
    const double t = 0.1;
    checkJunctionShell("TJunction", 8.0 * t + 4.0 * t * (1.0 - t / 2.0));
    checkJunctionShell("FourSheetsOnLine", 16.0 * t - 4.0 * t * t);
    checkJunctionShell("CrossingFins", 16.0 * t + (8.0 * t - t * t) * (1.0 - t / 2.0));
    checkCornerTouchingSheets();
    checkSelfCrossingJunction();
    return failures == 0 ? 0 : 1;
}
