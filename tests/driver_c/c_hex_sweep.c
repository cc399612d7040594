/* A C host sweeps hexahedra through the flat interface: the reference box
 * from its bottom (301) to its top (302), and the tube from its bottom
 * annulus (301) to its top (304) across the faces' seams.  Every volume
 * element is a prism over a source element, one column of L each; the
 * nodes are the source's L + 1 times over; the prisms fill the volume.
 * Then the box and the leaning box as repair volumes without their wall
 * x = 2: the hole's repair face is a transfinite grid. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"

static int failures = 0;

static void fail(const char* model, double scale, const char* what, double got, double expected)
{
    fprintf(stderr, "%s at scale %g: %s: got %.15g, expected %.15g\n", model, scale, what, got, expected);
    ++failures;
}

static double tetVolume(const double* a, const double* b, const double* c, const double* d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

/* The coordinates of a node id, or null. */
static const double* nodeAt(const int* ids, const double* xyz, int n, int id)
{
    int i;
    for (i = 0; i < n; ++i)
        if (ids[i] == id)
            return xyz + 3 * i;
    return NULL;
}

/* Installs the model at the scale and size and hands its tables to the
   library; 0 when either step fails (reported). */
static int openModel(const char* model, double scale, double size, struct QorhostCTables* t)
{
    if (qorhostCInstallScaledModel(model, 4, 3, 0x2, size, scale, t) < 0) {
        fail(model, scale, "install", 0, 1);
        return 0;
    }
    if (qorInit(t->vertex, t->edge, t->face, t->volume, t->meshVertex, t->meshEdge, t->meshFace, t->patch,
                t->meshVolume, t->repairVolume, t->analysis, t->errorHandler, t->debug, t->element, t->meshOptions,
                t->hybridMesher, t->blOptions, NULL, NULL, NULL) != 0) {
        fail(model, scale, "qorInit", 1, 0);
        qorhostCRelease();
        return 0;
    }
    return 1;
}

static void sweep(const char* model, int source, int target, double scale, double size, double low, double high)
{
    struct QorhostCTables t;
    int volumeId, code, n, m, e, layers, sourceElements, sourceNodes;
    int *ids, *counts, *rows, *nodeIds;
    double *xyz, total = 0.0;
    static const int hexTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    static const int wedgeTets[3][4] = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    if (!openModel(model, scale, size * scale, &t))
        return;
    volumeId = qorhostCModelVolumeId();
    code = qorHexSweepVolumes(1, &volumeId, 1, &source, 1, &target);
    if (code != 0) {
        fail(model, scale, "qorHexSweepVolumes", code, 0);
        qorEnd();
        qorhostCRelease();
        return;
    }
    sourceElements = qorQueryNumFaceElements(source);
    sourceNodes = qorQueryNumFaceNodes(source);
    n = qorQueryNumVolumeElements(volumeId);
    m = qorQueryNumVolumeNodes(volumeId);
    if (sourceElements <= 0 || n % sourceElements != 0) {
        fail(model, scale, "volume elements per source element", n, sourceElements);
        qorEnd();
        qorhostCRelease();
        return;
    }
    layers = n / sourceElements;
    if (layers < 1)
        fail(model, scale, "layers", layers, 1);
    if (m != sourceNodes * (layers + 1))
        fail(model, scale, "volume nodes", m, sourceNodes * (layers + 1));
    if (qorQueryNumFaceElements(target) != sourceElements)
        fail(model, scale, "target elements", qorQueryNumFaceElements(target), sourceElements);
    ids = (int*)malloc(sizeof(int) * (size_t)(n + 1));
    counts = (int*)malloc(sizeof(int) * (size_t)(n + 1));
    rows = (int*)malloc(sizeof(int) * 20 * (size_t)(n + 1));
    nodeIds = (int*)malloc(sizeof(int) * (size_t)(m + 1));
    xyz = (double*)malloc(sizeof(double) * 3 * (size_t)(m + 1));
    if (qorQueryVolumeElements(volumeId, ids, counts, rows) != n)
        fail(model, scale, "qorQueryVolumeElements", 0, n);
    if (qorQueryVolumeNodes(volumeId, nodeIds, xyz) != m)
        fail(model, scale, "qorQueryVolumeNodes", 0, m);
    for (e = 0; e < n; ++e) {
        const int* k = rows + 20 * e;
        const double* p[8];
        int c, known = 1, tets = counts[e] == 8 ? 6 : 3;
        double volume = 0.0;
        if (counts[e] != 8 && counts[e] != 6) {
            fail(model, scale, "element node count", counts[e], 8);
            continue;
        }
        for (c = 0; c < counts[e]; ++c) {
            p[c] = nodeAt(nodeIds, xyz, m, k[c]);
            known = known && p[c] != NULL;
        }
        if (!known) {
            fail(model, scale, "element node known", 0, 1);
            continue;
        }
        for (c = 0; c < tets; ++c) {
            const int* q = counts[e] == 8 ? hexTets[c] : wedgeTets[c];
            volume += tetVolume(p[q[0]], p[q[1]], p[q[2]], p[q[3]]);
        }
        if (!(volume > 0.0))
            fail(model, scale, "element volume", volume, 1);
        total += volume;
    }
    total /= scale * scale * scale;
    if (!(total > low && total < high))
        fail(model, scale, "volume", total, 0.5 * (low + high));
    free(ids);
    free(counts);
    free(rows);
    free(nodeIds);
    free(xyz);
    qorEnd();
    qorhostCRelease();
}

/* The box (or the leaning box, corner (2, 0, 4) moved by `lean` along x)
 * swept as a repair volume from 301 to 302 over the walls 303 to 305: the
 * repair face closing the wall x = 2 takes the next free face id past
 * 10000 (10306) and is a 6 x 8 grid of quadrilaterals on 7 x 9 nodes,
 * wound one way, every inner node in four of them and on the bilinear
 * patch x = 2 + lean (1 - y / 3)(z / 4) its four sides span; 24 x 8
 * hexahedra. */
static void sweepRepairWall(const char* model, double lean, double scale)
{
    struct QorhostCTables t;
    int source = 301, target = 302, walls[3] = {303, 304, 305};
    const int wall = 10306;
    int code, n, m, e, c, inner = 0;
    int ids[64], counts[64], rows[8 * 64], nodeIds[80], uses[80];
    double xyz[3 * 80], uv[2 * 80], first[3] = {0.0, 0.0, 0.0};
    if (!openModel(model, scale, 0.5 * scale, &t))
        return;
    code = qorHexSweepRepairVolume(901, 1, &source, 3, walls, &target, NULL);
    if (code != 0)
        fail(model, scale, "qorHexSweepRepairVolume", code, 0);
    if (qorQueryNumVolumeElements(901) != 24 * 8)
        fail(model, scale, "hexahedra", qorQueryNumVolumeElements(901), 24 * 8);
    n = qorQueryNumFaceElements(wall);
    m = qorQueryNumFaceNodes(wall);
    if (n != 48 || m != 63 || qorQueryNumFaceInteriorNodes(wall) != 35) {
        fail(model, scale, "repair wall grid", n, 48);
        qorEnd();
        qorhostCRelease();
        return;
    }
    qorQueryFaceElements(wall, ids, counts, rows);
    qorQueryFaceNodes(wall, nodeIds, xyz, uv);
    for (c = 0; c < m; ++c)
        uses[c] = 0;
    for (e = 0; e < n; ++e) {
        const double* p[4];
        int known = counts[e] == 4;
        for (c = 0; c < 4 && known; ++c) {
            int i;
            p[c] = nodeAt(nodeIds, xyz, m, rows[8 * e + c]);
            known = p[c] != NULL;
            for (i = 0; i < m && known; ++i)
                uses[i] += nodeIds[i] == rows[8 * e + c];
        }
        if (!known) {
            fail(model, scale, "repair wall quadrilateral", counts[e], 4);
            continue;
        }
        for (c = 0; c < 4; ++c) {
            const double* a = p[c];
            const double* b = p[(c + 1) % 4];
            const double* d = p[(c + 3) % 4];
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            const double normal[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            if (first[0] == 0.0 && first[1] == 0.0 && first[2] == 0.0) {
                first[0] = normal[0];
                first[1] = normal[1];
                first[2] = normal[2];
            }
            if (!(normal[0] * first[0] + normal[1] * first[1] + normal[2] * first[2] > 0.0))
                fail(model, scale, "repair wall winding", e, 0);
        }
    }
    for (c = 0; c < m; ++c) {
        const double y = xyz[3 * c + 1] / scale, z = xyz[3 * c + 2] / scale;
        const double expected = 2.0 + lean * (1.0 - y / 3.0) * (z / 4.0);
        inner += uses[c] == 4;
        if (fabs(xyz[3 * c] / scale - expected) > 1e-12)
            fail(model, scale, "repair wall node off its sides' patch", xyz[3 * c] / scale, expected);
    }
    if (inner != 35)
        fail(model, scale, "repair wall inner nodes in four quadrilaterals", inner, 35);
    qorEnd();
    qorhostCRelease();
}

int main(void)
{
    static const double pi = 3.14159265358979323846;
    /* The tube's rims lie on circles and its sides on 32 facets round: the
     * ring's volume within the facets' chord deficit. */
    const double step = 2.0 * pi / 32.0;
    const double deficit = 1.0 - sin(step) / step;
    const double tubeLow = pi * (4.0 * (1.0 - deficit) - 2.25) * 2.0;
    const double tubeHigh = pi * (4.0 - 2.25 * (1.0 - deficit)) * 2.0;
    /* The seams come with the library's facet container. */
    QOR_PolyContainerAccess* access = qorCreatePolyContainerAccess();
    static const double scales[3] = {1.0, 1e-3, 1e-6};
    int k;
    qorPolyContainerAccessInit(access);
    for (k = 0; k < 3; ++k) {
        sweep("Box", 301, 302, scales[k], 0.5, 24.0 * (1.0 - 1e-9), 24.0 * (1.0 + 1e-9));
        sweep("Tube", 301, 304, scales[k], 0.25, tubeLow, tubeHigh);
        sweepRepairWall("Box", 0.0, scales[k]);
        sweepRepairWall("LeaningBox", 0.2, scales[k]);
    }
    qorPolyContainerAccessInit(NULL);
    qorDeletePolyContainerAccess(access);
    return failures == 0 ? 0 : 1;
}
