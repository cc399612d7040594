/* A C host thickens the reference shells without junctions through the flat
 * interface at thickness 0.1, each into an emptied database: the 4 x 2 plate
 * of quadrilaterals, of triangles and of both, the plate with a square hole
 * and the right-angle fold.  Each run answers 0 and reports no intersection
 * node; the database holds only the volumizer's nodes, numbered from 1, two
 * for each shell node and none at a shell node's position; every element
 * edge is used by exactly two elements in opposite directions; the enclosed
 * volume is the shell's area times 0.1.  A shell without nodes and elements
 * answers 1 with all counts 0; after qorCleanupKWZThicken no intersection
 * node is left to query.
 * Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "ReferenceHostC.h"
#include "ReferenceShells.h"
#include "qor/qor.h"

static int failures = 0;

static void fail(const char* shell, const char* what, double got, double expected)
{
    fprintf(stderr, "thicken %s: %s: got %.15g, expected %.15g\n", shell, what, got, expected);
    ++failures;
}

static void expectInt(const char* shell, const char* what, int got, int expected)
{
    if (got != expected)
        fail(shell, what, got, expected);
}

/* Room for at least one entry, so that an empty array still has an address. */
static void* thickenAlloc(size_t size, int count)
{
    return calloc((size_t)(count > 0 ? count : 1), size);
}

static void thickenShell(const char* name, double thickness)
{
    int n = 0, t = 0, q = 0, numNodes = -1, numTrias = -1, numQuads = -1, i, code;
    int *ids, *trias, *quads, *resultIds, *resultTrias, *resultQuads;
    double *xyz, *resultXyz, area, volume;
    char* seen;
    if (qorhostCShellSize(name, &n, &t, &q) != 0) {
        fail(name, "unknown shell", 0, 0);
        return;
    }
    ids = (int*)thickenAlloc(sizeof(int), n);
    xyz = (double*)thickenAlloc(sizeof(double), 3 * n);
    trias = (int*)thickenAlloc(sizeof(int), 3 * t);
    quads = (int*)thickenAlloc(sizeof(int), 4 * q);
    qorhostCShell(name, ids, xyz, trias, quads);

    qorReleaseMainMeshMemory();
    code = qorKWZThicken(n, xyz, ids, t, trias, q, quads, thickness, &numNodes, &numTrias, &numQuads);
    expectInt(name, "run", code, 0);
    expectInt(name, "intersection nodes", qorQueryKWZThickenNumIntsNodes(), 0);
    expectInt(name, "nodes", numNodes, 2 * n);
    if (code != 0 || numNodes <= 0) {
        free(ids), free(xyz), free(trias), free(quads);
        return;
    }
    resultIds = (int*)thickenAlloc(sizeof(int), numNodes);
    resultXyz = (double*)thickenAlloc(sizeof(double), 3 * numNodes);
    resultTrias = (int*)thickenAlloc(sizeof(int), 3 * numTrias);
    resultQuads = (int*)thickenAlloc(sizeof(int), 4 * numQuads);
    expectInt(name, "node query", qorQueryKWZThickenNodes(resultIds, resultXyz), 0);
    expectInt(name, "element query", qorQueryKWZThickenElements(resultTrias, resultQuads), 0);

    /* Node ids 1 to numNodes, each once; no node left at a shell node. */
    seen = (char*)calloc((size_t)numNodes + 1, 1);
    for (i = 0; i < numNodes; ++i) {
        const int id = resultIds[i];
        if (id < 1 || id > numNodes || seen[id])
            fail(name, "node id", id, i + 1);
        else
            seen[id] = 1;
    }
    free(seen);
    expectInt(name, "nodes at shell nodes", qorhostCNodesAt(numNodes, resultXyz, n, xyz, 1e-4 * thickness), 0);

    /* Closed and consistently oriented, enclosing the slab. */
    expectInt(name, "edge-use faults", qorhostCEdgeUseFaults(numTrias, resultTrias, numQuads, resultQuads), 0);
    area = qorhostCSurfaceArea(n, ids, xyz, t, trias, q, quads);
    volume = qorhostCEnclosedVolume(numNodes, resultIds, resultXyz, numTrias, resultTrias, numQuads, resultQuads);
    if (!(fabs(volume - area * thickness) <= 1e-9 * area * thickness))
        fail(name, "enclosed volume", volume, area * thickness);

    free(ids), free(xyz), free(trias), free(quads);
    free(resultIds), free(resultXyz), free(resultTrias), free(resultQuads);
}

int main(void)
{
    struct QorhostCTables tables;
    const char* shells[] = {"Plate4x2Quads", "Plate4x2Triangles", "Plate4x2Mixed", "PlateWithSquareHole",
                            "RightAngleFold"};
    int i, numNodes = -1, numTrias = -1, numQuads = -1;

    /* Any installed model serves the debug table the job reports through. */
    if (qorhostCInstallModel("PlateWithSquareHole", 3, 5, 0x2, 1.0, &tables) < 0 ||
        qorInit(tables.vertex, tables.edge, tables.face, tables.volume, tables.meshVertex, tables.meshEdge,
                tables.meshFace, tables.patch, tables.meshVolume, tables.repairVolume, tables.analysis,
                tables.errorHandler, tables.debug, tables.element, tables.meshOptions, tables.hybridMesher,
                tables.blOptions, NULL, NULL, NULL) != 0) {
        fail("-", "qorInit", 1, 0);
        return 1;
    }
    for (i = 0; i < (int)(sizeof shells / sizeof shells[0]); ++i)
        thickenShell(shells[i], 0.1);

    /* Nothing to thicken: the job answers 0, the driver 1, all counts 0. */
    qorReleaseMainMeshMemory();
    expectInt("empty", "run", qorKWZThicken(0, NULL, NULL, 0, NULL, 0, NULL, 0.1, &numNodes, &numTrias, &numQuads), 1);
    expectInt("empty", "nodes", numNodes, 0);
    expectInt("empty", "triangles", numTrias, 0);
    expectInt("empty", "quadrilaterals", numQuads, 0);

    expectInt("cleanup", "cleanup", qorCleanupKWZThicken(), 0);
    expectInt("cleanup", "intersection nodes", qorQueryKWZThickenNumIntsNodes(), 0);
    qorEnd();
    if (failures == 0)
        printf("thicken: all checks hold\n");
    return failures == 0 ? 0 : 1;
}
