/* A C host asks for the medial object and the axis of the L plate through
 * the flat interface.  qorGenerateMedialObject answers 0 with a vertex and
 * an edge count above 0; the medial edge and vertex queries then fill that
 * many records (answer 0), and every point of every medial edge lies inside
 * the L in (u, v).  The prune switch leaves fewer edges than the full
 * view; projection and slant together answer 1 and leave the counts 0; a
 * projection with a zero normal answers 1.  qorComputeFaceAxis answers 0
 * with a finite axis.  The developer entry builds the medial object of a
 * rectangle from a legacy VTK triangle mesh with its settings file
 * (answer 0, "MEDIAL EDGE DATA" in the report of channel 1) and answers 1
 * for a file that is not there.  Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"

static int failures = 0;

static void fail(const char* what, double got, double expected)
{
    fprintf(stderr, "%s: got %.12g, expected %.12g\n", what, got, expected);
    ++failures;
}

/* The L plate (0,0) (2,0) (2,1) (1,1) (1,2) (0,2), closed set, with a
 * margin for points on the boundary. */
static int insideL(double u, double v)
{
    const double e = 1e-6;
    if (u < -e || v < -e || u > 2.0 + e || v > 2.0 + e)
        return 0;
    return u <= 1.0 + e || v <= 1.0 + e;
}

static void startDriver(struct QorhostCTables* t, int* faceId)
{
    *faceId = qorhostCInstallModel("LPlate", 3, 5, 0x2, 0.1, t);
    qorInit(t->vertex, t->edge, t->face, t->volume, t->meshVertex, t->meshEdge, t->meshFace, t->patch, t->meshVolume,
            t->repairVolume, t->analysis, t->errorHandler, t->debug, t->element, t->meshOptions, t->hybridMesher,
            t->blOptions, NULL, NULL, NULL);
}

static void stopDriver(void)
{
    qorEnd();
    qorhostCRelease();
}

static QOR_MedialAxisParameters plainParameters(void)
{
    QOR_MedialAxisParameters p;
    memset(&p, 0, sizeof p);
    p.dPointSpacing = 0.1;
    return p;
}

/* The medial object of the L plate and its records; answers the edge count
 * (-1 when the request failed). */
static int checkMedialObject(int pruned)
{
    struct QorhostCTables t;
    int faceId, code, vertices = -1, edges = -1, k, j, total = 0;
    QOR_MedialAxisParameters p = plainParameters();
    p.bPruned = (unsigned char)pruned;
    startDriver(&t, &faceId);
    code = qorGenerateMedialObject(1, &faceId, &p, &vertices, &edges);
    if (code != 0) {
        fail("qorGenerateMedialObject", code, 0);
        stopDriver();
        return -1;
    }
    if (vertices <= 0)
        fail("medial vertex count", vertices, 1);
    if (edges <= 0)
        fail("medial edge count", edges, 1);
    if (vertices > 0 && edges > 0) {
        int* edgeIds = (int*)calloc((size_t)edges, sizeof(int));
        int* pointCounts = (int*)calloc((size_t)edges, sizeof(int));
        double* lengths = (double*)calloc((size_t)edges, sizeof(double));
        int* vertexIds = (int*)calloc((size_t)vertices, sizeof(int));
        int* kinds = (int*)calloc((size_t)vertices, sizeof(int));
        int* counts = (int*)calloc((size_t)vertices, sizeof(int));
        double* widths = (double*)calloc((size_t)vertices, sizeof(double));
        for (k = 0; k < edges; ++k)
            pointCounts[k] = -1;
        code = qorQueryMedialEdgeData(faceId, edgeIds, lengths, pointCounts);
        if (code != 0)
            fail("qorQueryMedialEdgeData", code, 0);
        code = qorQueryMedialVertexData(faceId, vertexIds, kinds, counts, widths);
        if (code != 0)
            fail("qorQueryMedialVertexData", code, 0);
        for (k = 0; k < vertices; ++k)
            if (!(widths[k] >= 0.0) || !isfinite(widths[k]))
                fail("medial vertex width", widths[k], 0.0);
        for (k = 0; k < edges; ++k) {
            double *uv, *values;
            if (pointCounts[k] < 2) {
                fail("points of a medial edge", pointCounts[k], 2);
                continue;
            }
            if (!(lengths[k] > 0.0) || !isfinite(lengths[k]))
                fail("medial edge length", lengths[k], 1.0);
            uv = (double*)calloc(2 * (size_t)pointCounts[k], sizeof(double));
            values = (double*)calloc((size_t)pointCounts[k], sizeof(double));
            code = qorQueryMedialEdgeUVData(faceId, k, uv, values);
            if (code != 0)
                fail("qorQueryMedialEdgeUVData", code, 0);
            for (j = 0; j < pointCounts[k]; ++j)
                if (!insideL(uv[2 * j], uv[2 * j + 1])) {
                    fprintf(stderr, "medial edge %d point %d at (%g, %g)\n", k, j, uv[2 * j], uv[2 * j + 1]);
                    fail("medial point inside the L", 0, 1);
                }
            total += pointCounts[k];
            free(uv);
            free(values);
        }
        if (total <= 0)
            fail("medial points", total, 1);
        free(edgeIds);
        free(pointCounts);
        free(lengths);
        free(vertexIds);
        free(kinds);
        free(counts);
        free(widths);
    }
    stopDriver();
    return edges;
}

static void checkInvalidRequests(void)
{
    struct QorhostCTables t;
    int faceId, code, vertices = -1, edges = -1;
    QOR_MedialAxisParameters p = plainParameters();
    startDriver(&t, &faceId);
    p.bProject = true;
    p.bSlant = true;
    p.adProjectionNormal[2] = 1.0;
    code = qorGenerateMedialObject(1, &faceId, &p, &vertices, &edges);
    if (code != 1)
        fail("projection and slant", code, 1);

    p.bSlant = false;
    p.adProjectionNormal[2] = 0.0;
    vertices = edges = -1;
    code = qorGenerateMedialObject(1, &faceId, &p, &vertices, &edges);
    if (code != 1)
        fail("zero projection normal", code, 1);
    if (vertices != 0 || edges != 0)
        fail("counts of a refused request", vertices + edges, 0);
    stopDriver();
}

static void checkFaceAxis(void)
{
    struct QorhostCTables t;
    int faceId, code;
    double axis2d[2] = {-7.0, -7.0}, axis3d[3] = {-7.0, -7.0, -7.0};
    bool hasAxis = false;
    startDriver(&t, &faceId);
    code = qorComputeFaceAxis(faceId, axis2d, axis3d, &hasAxis);
    if (code != 0)
        fail("qorComputeFaceAxis", code, 0);
    if (!isfinite(axis2d[0]) || !isfinite(axis2d[1]) || axis2d[0] == -7.0)
        fail("axis written", axis2d[0], 0.0);
    if (hasAxis && fabs(hypot(axis2d[0], axis2d[1]) - 1.0) > 1e-6)
        fail("unit axis", hypot(axis2d[0], axis2d[1]), 1.0);
    code = qorComputeFaceAxis(987654, axis2d, axis3d, &hasAxis);
    if (code != 1)
        fail("face axis of an unknown face", code, 1);
    stopDriver();
}

/* A 4 x 1 rectangle of 4 x 1 squares cut into triangles, its settings
 * file beside it. */
static void writeRectangle(const char* base, int settingsLines)
{
    char path[1100];
    FILE* f;
    int i, j;
    snprintf(path, sizeof path, "%s.vtk", base);
    f = fopen(path, "w");
    if (f == NULL)
        return;
    fprintf(f, "# vtk DataFile Version 3.0\nrectangle\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 10 double\n");
    for (j = 0; j < 2; ++j)
        for (i = 0; i < 5; ++i)
            fprintf(f, "%d %d 0\n", i, j);
    fprintf(f, "CELLS 8 32\n");
    for (i = 0; i < 4; ++i) {
        fprintf(f, "3 %d %d %d\n", i, i + 1, i + 6);
        fprintf(f, "3 %d %d %d\n", i, i + 6, i + 5);
    }
    fprintf(f, "CELL_TYPES 8\n");
    for (i = 0; i < 8; ++i)
        fprintf(f, "5\n");
    fclose(f);
    snprintf(path, sizeof path, "%s_settings.txt", base);
    f = fopen(path, "w");
    if (f == NULL)
        return;
    fprintf(f, "m_dPointTolerance = 0.001\n");
    for (i = 1; i < settingsLines; ++i)
        fprintf(f, "m_bIsMedialObjectPruned = 0\n");
    fclose(f);
}

static int reportHolds(const char* text)
{
    char path[1024], line[4096];
    const char* dir = getenv("QOR_REPORT");
    int found = 0;
    FILE* f;
    if (dir == NULL)
        return 0;
    snprintf(path, sizeof path, "%s/QOR_MESH_SUMMARY.txt", dir);
    f = fopen(path, "r");
    if (f == NULL)
        return 0;
    while (!found && fgets(line, sizeof line, f) != NULL)
        found = strstr(line, text) != NULL;
    fclose(f);
    return found;
}

static void checkOrphanMesh(void)
{
    struct QorhostCTables t;
    char base[1024];
    const char* dir = getenv("QOR_REPORT");
    int faceId, code;
    if (dir == NULL) {
        fail("QOR_REPORT set", 0, 1);
        return;
    }
    startDriver(&t, &faceId);
    snprintf(base, sizeof base, "%s/rectangle", dir);
    writeRectangle(base, 2);
    strcat(base, ".vtk");
    code = qorGenerateMedialAxisFromOrphanDelaunayMesh(base);
    if (code != 0)
        fail("orphan mesh medial object", code, 0);
    if (!reportHolds("MEDIAL EDGE DATA"))
        fail("MEDIAL EDGE DATA in the report", 0, 1);
    snprintf(base, sizeof base, "%s/no_such_mesh.vtk", dir);
    code = qorGenerateMedialAxisFromOrphanDelaunayMesh(base);
    if (code != 1)
        fail("orphan mesh from a missing file", code, 1);
    stopDriver();
}

int main(void)
{
    const int full = checkMedialObject(0);
    const int pruned = checkMedialObject(1);
    /* The prune switch drops the short branches of the corners. */
    if (full > 0 && !(pruned > 0 && pruned < full))
        fail("pruned edges against all", pruned, full);
    checkInvalidRequests();
    checkFaceAxis();
    checkOrphanMesh();
    if (failures != 0)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}
