/* A C host thickens, through the flat interface, shells that test whether
 * the result it reads back is sound:
 *  - the surface of the 2 x 2 x 2 cube at thickness 0.1, its normals outward
 *    and inward: answers 0, no intersection node, every element edge used by
 *    two elements in opposite directions, enclosing 2.1^3 - 1.9^3 = 2.402
 *    (the cavity surface faces into the cavity);
 *  - a quadrilateral listed twice, a quadrilateral naming a node twice and a
 *    strip with a half twist: answer 314 with all counts 0;
 *  - the 4 x 2 plate of triangles with a fin over x in [1, 3] (both fin ends
 *    inside the plate): answers 0, closed, enclosing the union of the slabs
 *    8t + 2t(1 - t/2) exactly;
 *  - the fin leaning over the plate at 170 degrees at thickness 0.3: either
 *    a closed result, or 314 with the shell nodes near the faults listed as
 *    intersection nodes (each a node of the shell) and all counts 0.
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
    fprintf(stderr, "thicken soundness %s: %s: got %.15g, expected %.15g\n", shell, what, got, expected);
    ++failures;
}

static void expectInt(const char* shell, const char* what, int got, int expected)
{
    if (got != expected)
        fail(shell, what, got, expected);
}

/* A shell as the host holds it; arrays with room to grow. */
struct SoundShell {
    int numNodes, numTrias, numQuads;
    int ids[64];
    double xyz[192];
    int trias[192];
    int quads[128];
};

/* What a run answered and the database then held. */
struct SoundResult {
    int code, numNodes, numTrias, numQuads, numInts;
    int* ids;
    double* xyz;
    int* trias;
    int* quads;
    int* ints;
};

static void* soundAlloc(size_t size, int count)
{
    return calloc((size_t)(count > 0 ? count : 1), size);
}

static void freeResult(struct SoundResult* r)
{
    free(r->ids), free(r->xyz), free(r->trias), free(r->quads), free(r->ints);
    memset(r, 0, sizeof *r);
}

static void thicken(struct SoundShell* s, double t, struct SoundResult* r)
{
    memset(r, 0, sizeof *r);
    qorReleaseMainMeshMemory();
    r->code = qorKWZThicken(s->numNodes, s->xyz, s->ids, s->numTrias, s->trias, s->numQuads, s->quads, t,
                            &r->numNodes, &r->numTrias, &r->numQuads);
    r->ids = (int*)soundAlloc(sizeof(int), r->numNodes);
    r->xyz = (double*)soundAlloc(sizeof(double), 3 * r->numNodes);
    r->trias = (int*)soundAlloc(sizeof(int), 3 * r->numTrias);
    r->quads = (int*)soundAlloc(sizeof(int), 4 * r->numQuads);
    if (r->numNodes > 0) {
        qorQueryKWZThickenNodes(r->ids, r->xyz);
        qorQueryKWZThickenElements(r->trias, r->quads);
    }
    r->numInts = qorQueryKWZThickenNumIntsNodes();
    r->ints = (int*)soundAlloc(sizeof(int), r->numInts);
    qorQueryKWZThickenIntsNodes(r->ints);
}

static double resultVolume(const struct SoundResult* r)
{
    return qorhostCEnclosedVolume(r->numNodes, r->ids, r->xyz, r->numTrias, r->trias, r->numQuads, r->quads);
}

static int resultFaults(const struct SoundResult* r)
{
    return qorhostCEdgeUseFaults(r->numTrias, r->trias, r->numQuads, r->quads);
}

/* The cube [0,2]^3, one quadrilateral a face, normals outward (or inward). */
static void cube(struct SoundShell* s, int inward)
{
    static const int faces[24] = {1, 3, 4, 2, 5, 6, 8, 7, 1, 2, 6, 5, 3, 7, 8, 4, 1, 5, 7, 3, 2, 4, 8, 6};
    int k;
    memset(s, 0, sizeof *s);
    s->numNodes = 8;
    s->numQuads = 6;
    for (k = 0; k < 8; ++k) {
        s->ids[k] = k + 1;
        s->xyz[3 * k] = 2.0 * (k & 1);
        s->xyz[3 * k + 1] = 2.0 * ((k >> 1) & 1);
        s->xyz[3 * k + 2] = 2.0 * ((k >> 2) & 1);
    }
    for (k = 0; k < 24; ++k)
        s->quads[k] = faces[k];
    if (inward)
        for (k = 0; k < 6; ++k) {
            const int swap = s->quads[4 * k + 1];
            s->quads[4 * k + 1] = s->quads[4 * k + 3];
            s->quads[4 * k + 3] = swap;
        }
}

static int loadNamed(const char* name, struct SoundShell* s)
{
    memset(s, 0, sizeof *s);
    if (qorhostCShellSize(name, &s->numNodes, &s->numTrias, &s->numQuads) != 0 || s->numNodes > 48)
        return -1;
    return qorhostCShell(name, s->ids, s->xyz, s->trias, s->quads) == s->numNodes ? 0 : -1;
}

static void checkCube(int inward)
{
    const char* name = inward ? "cube inward" : "cube";
    struct SoundShell s;
    struct SoundResult r;
    const double expected = 2.1 * 2.1 * 2.1 - 1.9 * 1.9 * 1.9;
    double volume;
    cube(&s, inward);
    thicken(&s, 0.1, &r);
    expectInt(name, "run", r.code, 0);
    expectInt(name, "intersection nodes", r.numInts, 0);
    expectInt(name, "nodes", r.numNodes, 16);
    expectInt(name, "quadrilaterals", r.numQuads, 12);
    expectInt(name, "edge-use faults", resultFaults(&r), 0);
    volume = resultVolume(&r);
    if (!(fabs(volume - expected) <= 1e-9))
        fail(name, "enclosed volume", volume, expected);
    freeResult(&r);
}

static void checkRefused(const char* name, struct SoundShell* s)
{
    struct SoundResult r;
    thicken(s, 0.1, &r);
    expectInt(name, "run", r.code, 314);
    expectInt(name, "counts", r.numNodes + r.numTrias + r.numQuads, 0);
    expectInt(name, "intersection nodes", r.numInts, 0);
    freeResult(&r);
}

static void checkDegenerate(void)
{
    struct SoundShell s;
    int k;
    /* Plate4x2Quads with its third quadrilateral again. */
    if (loadNamed("Plate4x2Quads", &s) != 0) {
        fail("plate", "load", 0, 0);
        return;
    }
    for (k = 0; k < 4; ++k)
        s.quads[4 * s.numQuads + k] = s.quads[8 + k];
    ++s.numQuads;
    checkRefused("quadrilateral listed twice", &s);
    /* Quadrilateral 2 over nodes 2 3 2 7. */
    loadNamed("Plate4x2Quads", &s);
    s.quads[6] = s.quads[4];
    checkRefused("quadrilateral naming a node twice", &s);
    /* Twelve quadrilaterals round a circle, the direction across turning by
     * half a turn: at the seam the sides swap. */
    memset(&s, 0, sizeof s);
    s.numNodes = 24;
    s.numQuads = 12;
    for (k = 0; k < 12; ++k) {
        const double a = 2.0 * M_PI * k / 12.0;
        const double across[3] = {cos(a / 2) * cos(a), cos(a / 2) * sin(a), sin(a / 2)};
        int side;
        for (side = 0; side < 2; ++side) {
            const double w = side ? 0.25 : -0.25;
            const int node = 2 * k + side;
            s.ids[node] = node + 1;
            s.xyz[3 * node] = 2.0 * cos(a) + w * across[0];
            s.xyz[3 * node + 1] = 2.0 * sin(a) + w * across[1];
            s.xyz[3 * node + 2] = w * across[2];
        }
        s.quads[4 * k] = 2 * k + 1;
        s.quads[4 * k + 1] = k == 11 ? 2 : 2 * k + 3;
        s.quads[4 * k + 2] = k == 11 ? 1 : 2 * k + 4;
        s.quads[4 * k + 3] = 2 * k + 2;
    }
    checkRefused("half-twisted strip", &s);
}

static void checkShortFinOnTriangles(void)
{
    const char* name = "short fin on triangles";
    struct SoundShell s;
    struct SoundResult r;
    const double t = 0.1, expected = 8 * t + 2 * t * (1 - t / 2);
    double volume;
    int i, previous = 0;
    if (loadNamed("Plate4x2Triangles", &s) != 0) {
        fail(name, "load", 0, 0);
        return;
    }
    /* Fin of height 1 on y = 1 over x in [1, 3]; node (i, 1) has id 7 + i. */
    for (i = 1; i <= 3; ++i) {
        const int top = s.numNodes + 1;
        s.ids[s.numNodes] = top;
        s.xyz[3 * s.numNodes] = i;
        s.xyz[3 * s.numNodes + 1] = 1.0;
        s.xyz[3 * s.numNodes + 2] = 1.0;
        ++s.numNodes;
        if (i > 1) {
            int* q = &s.quads[4 * s.numQuads++];
            q[0] = 5 + i, q[1] = 6 + i, q[2] = top, q[3] = previous;
        }
        previous = top;
    }
    thicken(&s, t, &r);
    expectInt(name, "run", r.code, 0);
    expectInt(name, "intersection nodes", r.numInts, 0);
    expectInt(name, "edge-use faults", resultFaults(&r), 0);
    volume = resultVolume(&r);
    if (!(fabs(volume - expected) <= 1e-9 * expected))
        fail(name, "enclosed volume", volume, expected);
    freeResult(&r);
}

static void checkFinAt170(void)
{
    const char* name = "fin at 170 degrees";
    struct SoundShell s;
    struct SoundResult r;
    const double angle = 170.0 * M_PI / 180.0;
    int k, j;
    if (loadNamed("ShallowFinJunction", &s) != 0) {
        fail(name, "load", 0, 0);
        return;
    }
    /* The fin's top row (ids 16 to 20) at (x, 1 + cos 170, sin 170). */
    for (k = 0; k < s.numNodes; ++k)
        if (s.ids[k] >= 16) {
            s.xyz[3 * k] = s.ids[k] - 16;
            s.xyz[3 * k + 1] = 1.0 + cos(angle);
            s.xyz[3 * k + 2] = sin(angle);
        }
    thicken(&s, 0.3, &r);
    if (r.code == 0) {
        expectInt(name, "edge-use faults", resultFaults(&r), 0);
    } else {
        expectInt(name, "run", r.code, 314);
        expectInt(name, "counts", r.numNodes + r.numTrias + r.numQuads, 0);
        if (r.numInts <= 0)
            fail(name, "intersection nodes", r.numInts, 1);
        for (k = 0; k < r.numInts; ++k) {
            int known = 0;
            for (j = 0; j < s.numNodes; ++j)
                known = known || s.ids[j] == r.ints[k];
            if (!known)
                fail(name, "listed node", r.ints[k], 0);
        }
    }
    freeResult(&r);
}

int main(void)
{
    struct QorhostCTables tables;
    if (qorhostCInstallModel("PlateWithSquareHole", 3, 5, 0x2, 1.0, &tables) < 0 ||
        qorInit(tables.vertex, tables.edge, tables.face, tables.volume, tables.meshVertex, tables.meshEdge,
                tables.meshFace, tables.patch, tables.meshVolume, tables.repairVolume, tables.analysis,
                tables.errorHandler, tables.debug, tables.element, tables.meshOptions, tables.hybridMesher,
                tables.blOptions, NULL, NULL, NULL) != 0) {
        fail("-", "qorInit", 1, 0);
        return 1;
    }
    checkCube(0);
    checkCube(1);
    checkDegenerate();
    checkShortFinOnTriangles();
    checkFinAt170();
    expectInt("cleanup", "cleanup", qorCleanupKWZThicken(), 0);
    qorEnd();
    if (failures == 0)
        printf("thicken soundness: all checks hold\n");
    return failures == 0 ? 0 : 1;
}
