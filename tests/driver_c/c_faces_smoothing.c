/* A C host meshes plates in quadrilaterals (element shape 4) through the
 * flat interface twice: once plainly, once with quality checks, quality
 * correction and a correction count of 3.  The second run must move nodes
 * (its global smoothing stage says in the mesh summary how many it moved,
 * more than none, and the mesh read back differs from the first), and its
 * worst scaled Jacobian may not be lower than the first run's.  Both meshes
 * have elements of positive area only.  The report folder is $QOR_REPORT.
 *   qor_c_faces_smoothing <2-D mesher option> [<model>]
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

/* What one run left: node coordinates by id, element count, worst scaled
 * Jacobian, the global smoothing line of the summary. */
struct SmoothRun {
    int code;
    int numElements;
    int capacity;
    double* at;      /* 3 per node id */
    char* present;   /* node id read back */
    double worst;    /* smallest scaled Jacobian */
    int smoothed;    /* a global smoothing line was written */
    int moved;       /* nodes it says it moved */
    int result;      /* the stage's answer */
};

/* Scaled Jacobian of a corner o with its neighbours q (next) and r
 * (previous), about +z: the sine of the corner angle. */
static double cornerSine(const double* o, const double* q, const double* r)
{
    const double ux = q[0] - o[0], uy = q[1] - o[1], vx = r[0] - o[0], vy = r[1] - o[1];
    const double lu = sqrt(ux * ux + uy * uy), lv = sqrt(vx * vx + vy * vy);
    if (!(lu > 0.0 && lv > 0.0))
        return -1.0;
    return (ux * vy - uy * vx) / (lu * lv);
}

static const char* summaryPath(char* buffer, size_t size)
{
    const char* dir = getenv("QOR_REPORT");
    if (dir == NULL || *dir == '\0')
        return NULL;
    snprintf(buffer, size, "%s/QOR_MESH_SUMMARY.txt", dir);
    return buffer;
}

/* The last global smoothing line of the summary file. */
static void readSmoothingLine(struct SmoothRun* run)
{
    char path[1024], line[512];
    FILE* f;
    run->smoothed = 0;
    if (summaryPath(path, sizeof path) == NULL || (f = fopen(path, "r")) == NULL)
        return;
    while (fgets(line, sizeof line, f) != NULL) {
        int faces = 0, result = 0, moved = 0;
        if (sscanf(line, "Global smoothing of %d faces: result %d, %d nodes moved", &faces, &result, &moved) == 3) {
            run->smoothed = 1;
            run->result = result;
            run->moved = moved;
        }
    }
    fclose(f);
}

static void meshOnce(const char* model, int option, int quality, struct SmoothRun* run)
{
    struct QorhostCTables t;
    int faceId, numNodes, got, k, e, maxId = 0;
    int *ids, *elementIds, *nodeCounts, *connectivity;
    double *xyz, *uv;
    char path[1024];

    memset(run, 0, sizeof *run);
    run->worst = DBL_MAX;
    if (summaryPath(path, sizeof path) != NULL)
        remove(path);
    faceId = qorhostCInstallModel(model, 4, option, 0, 1.0, &t);
    if (faceId < 0) {
        fail(model, "install", faceId, 0);
        run->code = -1;
        return;
    }
    if (quality) {
        qorhostCSetQualityChecks(1, 3, 45.0, 135.0, 30.0, 120.0);
        qorhostCSetShapeThresholds(10.0, 5.0);
    }
    qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
            t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
            t.blOptions, NULL, NULL, NULL);
    run->code = qorMeshFaces(1, &faceId);
    if (run->code != 0) {
        fail(model, quality ? "qorMeshFaces with the quality passes" : "qorMeshFaces", run->code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }

    numNodes = qorQueryNumFaceNodes(faceId);
    ids = (int*)calloc((size_t)numNodes + 1, sizeof(int));
    xyz = (double*)calloc(3 * ((size_t)numNodes + 1), sizeof(double));
    uv = (double*)calloc(2 * ((size_t)numNodes + 1), sizeof(double));
    got = qorQueryFaceNodes(faceId, ids, xyz, uv);
    for (k = 0; k < got; ++k)
        if (abs(ids[k]) > maxId)
            maxId = abs(ids[k]);
    run->capacity = maxId + 1;
    run->at = (double*)calloc(3 * (size_t)run->capacity, sizeof(double));
    run->present = (char*)calloc((size_t)run->capacity, 1);
    for (k = 0; k < got; ++k) {
        memcpy(run->at + 3 * abs(ids[k]), xyz + 3 * k, 3 * sizeof(double));
        run->present[abs(ids[k])] = 1;
    }

    run->numElements = qorQueryNumFaceElements(faceId);
    elementIds = (int*)calloc((size_t)run->numElements + 1, sizeof(int));
    nodeCounts = (int*)calloc((size_t)run->numElements + 1, sizeof(int));
    connectivity = (int*)calloc(8 * ((size_t)run->numElements + 1), sizeof(int));
    if (qorQueryFaceElements(faceId, elementIds, nodeCounts, connectivity) != run->numElements)
        fail(model, "elements written", -1, run->numElements);
    for (e = 0; e < run->numElements; ++e) {
        const double* p[4];
        const int n = nodeCounts[e];
        double twice = 0.0;
        if (n != 3 && n != 4) {
            fail(model, "element node count", n, 4);
            continue;
        }
        for (k = 0; k < n; ++k) {
            const int id = abs(connectivity[8 * e + k]);
            if (id >= run->capacity || !run->present[id]) {
                fail(model, "element node not read back", id, 0);
                p[k] = run->at;
            } else {
                p[k] = run->at + 3 * id;
            }
        }
        for (k = 0; k < n; ++k) {
            double s = cornerSine(p[k], p[(k + 1) % n], p[(k + n - 1) % n]);
            /* A triangle's best corner sine is that of 60 degrees. */
            if (n == 3)
                s /= sqrt(3.0) / 2.0;
            if (s < run->worst)
                run->worst = s;
            twice += p[k][0] * p[(k + 1) % n][1] - p[(k + 1) % n][0] * p[k][1];
        }
        if (!(twice > 0.0))
            fail(model, "twice the element area", twice, 1.0);
    }
    free(ids);
    free(xyz);
    free(uv);
    free(elementIds);
    free(nodeCounts);
    free(connectivity);
    qorEnd();
    readSmoothingLine(run);
    qorhostCRelease();
}

static void releaseRun(struct SmoothRun* run)
{
    free(run->at);
    free(run->present);
}

/* Nodes of both runs at different places, or a different mesh. */
static int meshesDiffer(const struct SmoothRun* a, const struct SmoothRun* b)
{
    int id;
    if (a->numElements != b->numElements || a->capacity != b->capacity)
        return 1;
    for (id = 0; id < a->capacity; ++id)
        if (a->present[id] != b->present[id] ||
            (a->present[id] && memcmp(a->at + 3 * id, b->at + 3 * id, 3 * sizeof(double)) != 0))
            return 1;
    return 0;
}

static void checkModel(const char* model, int option)
{
    struct SmoothRun plain, passes;
    meshOnce(model, option, 0, &plain);
    meshOnce(model, option, 1, &passes);
    if (plain.code == 0 && passes.code == 0) {
        printf("%-22s option %d: %d and %d elements, worst scaled Jacobian %.4f and %.4f, global smoothing "
               "result %d, %d nodes moved\n",
               model, option, plain.numElements, passes.numElements, plain.worst, passes.worst, passes.result,
               passes.moved);
        if (plain.smoothed)
            fail(model, "global smoothing without quality correction", 1, 0);
        if (!passes.smoothed)
            fail(model, "global smoothing line in the mesh summary", 0, 1);
        else if (passes.result != 0 || passes.moved <= 0)
            fail(model, "nodes the global smoothing moved (result 0)", passes.moved, 1);
        if (!meshesDiffer(&plain, &passes))
            fail(model, "mesh changed by the quality passes", 0, 1);
        if (passes.worst < plain.worst - 1e-9)
            fail(model, "worst scaled Jacobian with the quality passes", passes.worst, plain.worst);
    }
    releaseRun(&plain);
    releaseRun(&passes);
}

int main(int argc, char** argv)
{
    const char* models[] = {"PlateWithTwentyHoles", "PlateWithCircularHole"};
    const int option = argc > 1 ? atoi(argv[1]) : 0;
    size_t i;
    for (i = 0; i < sizeof models / sizeof models[0]; ++i)
        if (argc <= 2 || strcmp(argv[2], models[i]) == 0)
            checkModel(models[i], option);
    printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
