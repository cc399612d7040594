/* A C host closes a duct opening with the open-duct mushroom job through the
 * flat interface: the 16-node circle of radius 10 (ids 1 to 16, 16 edges),
 * fold-back radius 120, mushroom radius 30, fold-back distance 40, element
 * size 5, into an empty database.  Read back through the queries: the
 * counts match what the queries return; the ring keeps ids 1 to 16 and its
 * positions, the new nodes follow from 17; the only element edges used once
 * are the 16 ring edges and none is used three times, so the surface is a
 * disc (nodes - edges + elements = 1), and the two elements at each other
 * edge run it in opposite directions; the cap and zone nodes lie 30 from
 * their centres and the cylinder nodes 30 from the axis.  Radius 13 answers
 * 277 (the fold-back limit comes first), radius 6.8 at fold-back radius 50
 * answers 278, fold-back distance 20 and element size 100 answer 279,
 * fold-back radius 0 answers 277, a ring whose edges cross and a ring of
 * coincident nodes answer 274, each adding nothing; the two debug files
 * are in the report folder; after qorCleanupKWZAmlMushroom the queries
 * still read the database.
 * Exits 0 when every check holds. */
#include <dirent.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "ReferenceRings.h"
#include "qor/qor.h"

static int failures = 0;

static void fail(const char* what, double got, double expected)
{
    fprintf(stderr, "mushroom: %s: got %.15g, expected %.15g\n", what, got, expected);
    ++failures;
}

static void expectInt(const char* what, int got, int expected)
{
    if (got != expected)
        fail(what, got, expected);
}

static void expectNear(const char* what, double got, double expected, double tol)
{
    if (!(fabs(got - expected) <= tol))
        fail(what, got, expected);
}

/* An element edge as its two node ids, lower first, and whether the
 * element runs it from the lower id to the higher one. */
struct MushroomEdge {
    int a;
    int b;
    int forward;
};

static int compareMushroomEdges(const void* x, const void* y)
{
    const struct MushroomEdge* p = (const struct MushroomEdge*)x;
    const struct MushroomEdge* q = (const struct MushroomEdge*)y;
    if (p->a != q->a)
        return p->a < q->a ? -1 : 1;
    if (p->b != q->b)
        return p->b < q->b ? -1 : 1;
    return 0;
}

static void addEdge(struct MushroomEdge* edges, int* count, int a, int b)
{
    edges[*count].a = a < b ? a : b;
    edges[*count].b = a < b ? b : a;
    edges[*count].forward = a < b;
    ++*count;
}

/* Files of the report folder whose names end with the suffix: whether there
 * is one; with remove set, each is removed first (left by an earlier run). */
static int reportFiles(const char* suffix, int removeThem)
{
    const char* dir = getenv("QOR_REPORT");
    DIR* d;
    struct dirent* e;
    int found = 0;
    if (dir == NULL || (d = opendir(dir)) == NULL)
        return 0;
    while ((e = readdir(d)) != NULL) {
        const size_t n = strlen(e->d_name), k = strlen(suffix);
        if (n >= k && strcmp(e->d_name + n - k, suffix) == 0) {
            found = 1;
            if (removeThem) {
                char path[4096];
                snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
                remove(path);
            }
        }
    }
    closedir(d);
    return found;
}

int main(void)
{
    struct QorhostCTables t;
    int ids[16], edges[32], numEdges = 0;
    double xyz[48];
    int numNodes = -1, numTrias = -1, numQuads = -1;
    int *nodeIds, *trias, *quads;
    double* coordinates;
    struct MushroomEdge* elementEdges;
    int numElementEdges = 0, numDistinct = 0, i, k;
    double rF, L;

    if (qorhostCRing("Circle16", ids, xyz, edges, 16, &numEdges) != 16 || numEdges != 16) {
        fail("ring", 0, 16);
        return 1;
    }
    reportFiles(".unv", 1);
    /* Any installed model serves the debug table the job reports through. */
    if (qorhostCInstallModel("PlateWithSquareHole", 3, 5, 0x2, 1.0, &t) < 0 ||
        qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
                t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
                t.blOptions, NULL, NULL, NULL) != 0) {
        fail("qorInit", 1, 0);
        return 1;
    }

    expectInt("run", qorKWZAmlMushroom(16, xyz, ids, 16, edges, 30.0, 120.0, 40.0, 5.0, NULL, &numNodes, &numTrias,
                                       &numQuads),
              0);
    expectInt("node count query", qorQueryKWZAmlMushroomNumNodes(), numNodes);
    if (failures != 0 || numNodes <= 16 || numTrias <= 0 || numQuads <= 0) {
        fail("counts", numNodes, 0);
        return 1;
    }
    nodeIds = (int*)malloc(sizeof(int) * (size_t)numNodes);
    coordinates = (double*)malloc(sizeof(double) * 3 * (size_t)numNodes);
    trias = (int*)malloc(sizeof(int) * 3 * (size_t)numTrias);
    quads = (int*)malloc(sizeof(int) * 4 * (size_t)numQuads);
    elementEdges = (struct MushroomEdge*)malloc(sizeof(struct MushroomEdge) * (3 * (size_t)numTrias + 4 * (size_t)numQuads));
    expectInt("node query", qorQueryKWZAmlMushroomNodes(nodeIds, coordinates), 0);
    expectInt("element query", qorQueryKWZAmlMushroomElements(trias, quads), 0);

    /* Ids: the ring's 1 to 16 at their positions, then 17 onwards, each once. */
    {
        char* seen = (char*)calloc((size_t)numNodes + 1, 1);
        for (i = 0; i < numNodes; ++i) {
            const int id = nodeIds[i];
            if (id < 1 || id > numNodes || seen[id]) {
                fail("node id", id, i + 1);
                continue;
            }
            seen[id] = 1;
            if (id <= 16)
                for (k = 0; k < 3; ++k)
                    expectNear("ring node position", coordinates[3 * i + k], xyz[3 * (id - 1) + k], 0.0);
        }
        free(seen);
    }

    /* Element edges: the ring's 16 used once, every other one twice. */
    for (i = 0; i < numTrias; ++i)
        for (k = 0; k < 3; ++k)
            addEdge(elementEdges, &numElementEdges, trias[3 * i + k], trias[3 * i + (k + 1) % 3]);
    for (i = 0; i < numQuads; ++i)
        for (k = 0; k < 4; ++k)
            addEdge(elementEdges, &numElementEdges, quads[4 * i + k], quads[4 * i + (k + 1) % 4]);
    qsort(elementEdges, (size_t)numElementEdges, sizeof(struct MushroomEdge), compareMushroomEdges);
    {
        int onceRing = 0, onceOther = 0, thrice = 0, sameWay = 0;
        for (i = 0; i < numElementEdges;) {
            int uses = 1;
            while (i + uses < numElementEdges && compareMushroomEdges(&elementEdges[i], &elementEdges[i + uses]) == 0)
                ++uses;
            ++numDistinct;
            /* Two elements sharing an edge run it in opposite directions. */
            if (uses == 2 && elementEdges[i].forward == elementEdges[i + 1].forward)
                ++sameWay;
            if (uses == 1) {
                const int a = elementEdges[i].a, b = elementEdges[i].b;
                if (b <= 16 && (b - a == 1 || (a == 1 && b == 16)))
                    ++onceRing;
                else
                    ++onceOther;
            }
            if (uses >= 3)
                ++thrice;
            i += uses;
        }
        expectInt("ring edges used once", onceRing, 16);
        expectInt("other edges used once", onceOther, 0);
        expectInt("edges used three times or more", thrice, 0);
        expectInt("shared edges run the same way by both elements", sameWay, 0);
        expectInt("nodes - edges + elements", numNodes - numDistinct + numTrias + numQuads, 1);
    }

    /* Geometry: the opening's plane is z = 0 with the normal +z, so the cap
     * lies above it, the cylinder from it down to the zone's centre E at
     * z = -L, the zone below E down to the fold plane z = -40.  The tube's
     * nodes lie 12 from the axis; every node farther than 13 belongs to the
     * cylinder, the cap or the zone. */
    rF = 10.0 + 2.0 + 0.5 * 20.0 * sin(3.14159265358979323846 / 16.0);
    L = 40.0 - sqrt(900.0 - rF * rF);
    {
        int outer = 0;
        for (i = 0; i < numNodes; ++i) {
            const double x = coordinates[3 * i], y = coordinates[3 * i + 1], z = coordinates[3 * i + 2];
            const double axial = sqrt(x * x + y * y);
            if (axial <= 13.0)
                continue;
            ++outer;
            if (z > 1e-9)
                expectNear("cap node from the centre", sqrt(x * x + y * y + z * z), 30.0, 1e-9);
            else if (z >= -L - 1e-9)
                expectNear("cylinder node from the axis", axial, 30.0, 1e-9);
            else
                expectNear("zone node from its centre", sqrt(x * x + y * y + (z + L) * (z + L)), 30.0, 1e-9);
            if (z < -40.0 - 1e-9)
                fail("node beyond the fold plane", z, -40.0);
        }
        if (outer == 0)
            fail("cap, cylinder and zone nodes", 0, 1);
    }

    /* Failing runs add nothing: the counts stay those of the database. */
    {
        int n2 = -1, t2 = -1, q2 = -1;
        /* Radius 13 lies below the fold radius (about 13.95), but the
         * fold-back limit (97 at this radius) refuses 120 first. */
        expectInt("radius 13", qorKWZAmlMushroom(16, xyz, ids, 16, edges, 13.0, 120.0, 40.0, 5.0, NULL, &n2, &t2, &q2),
                  277);
        expectInt("radius 13 nodes", n2, numNodes);
        expectInt("radius 13 triangles", t2, numTrias);
        expectInt("radius 13 quadrilaterals", q2, numQuads);
        /* Fold-back radius 50 (fold radius about 6.95, limit 51): radius 6.8
         * passes the limit and cannot reach the fold circle. */
        expectInt("radius 6.8", qorKWZAmlMushroom(16, xyz, ids, 16, edges, 6.8, 50.0, 40.0, 5.0, NULL, &n2, &t2, &q2),
                  278);
        expectInt("radius 6.8 nodes", n2, numNodes);
        expectInt("radius 6.8 triangles", t2, numTrias);
        expectInt("radius 6.8 quadrilaterals", q2, numQuads);
        expectInt("fold-back distance 20",
                  qorKWZAmlMushroom(16, xyz, ids, 16, edges, 30.0, 120.0, 20.0, 5.0, NULL, &n2, &t2, &q2), 279);
        expectInt("fold-back distance 20 nodes", n2, numNodes);
        expectInt("fold-back distance 20 triangles", t2, numTrias);
        expectInt("fold-back distance 20 quadrilaterals", q2, numQuads);
        /* Input that cannot give a surface: refused, nothing added. */
        expectInt("element size 100",
                  qorKWZAmlMushroom(16, xyz, ids, 16, edges, 30.0, 120.0, 40.0, 100.0, NULL, &n2, &t2, &q2), 279);
        expectInt("element size 100 nodes", n2, numNodes);
        expectInt("fold-back radius 0",
                  qorKWZAmlMushroom(16, xyz, ids, 16, edges, 30.0, 0.0, 40.0, 5.0, NULL, &n2, &t2, &q2), 277);
        expectInt("fold-back radius 0 nodes", n2, numNodes);
        {
            /* The star polygon {16/5} over the circle's nodes: crossing edges. */
            int star[32];
            double same[48];
            for (i = 0; i < 16; ++i) {
                star[2 * i] = i + 1;
                star[2 * i + 1] = (i + 5) % 16 + 1;
            }
            expectInt("crossing ring",
                      qorKWZAmlMushroom(16, xyz, ids, 16, star, 30.0, 120.0, 40.0, 5.0, NULL, &n2, &t2, &q2), 274);
            expectInt("crossing ring nodes", n2, numNodes);
            /* Every node at one point. */
            for (i = 0; i < 48; ++i)
                same[i] = 2.0;
            expectInt("coincident ring",
                      qorKWZAmlMushroom(16, same, ids, 16, edges, 30.0, 120.0, 40.0, 5.0, NULL, &n2, &t2, &q2), 274);
            expectInt("coincident ring nodes", n2, numNodes);
            expectInt("coincident ring triangles", t2, numTrias);
            expectInt("coincident ring quadrilaterals", q2, numQuads);
        }
    }

    expectInt("debug input file", reportFiles("_openDuct_input.unv", 0), 1);
    expectInt("debug result file", reportFiles("_amlMushroom_5.unv", 0), 1);

    /* The results outlive the job. */
    expectInt("cleanup", qorCleanupKWZAmlMushroom(), 0);
    expectInt("node count after cleanup", qorQueryKWZAmlMushroomNumNodes(), numNodes);
    expectInt("node query after cleanup", qorQueryKWZAmlMushroomNodes(nodeIds, coordinates), 0);
    expectInt("first id after cleanup", nodeIds[0] >= 1 && nodeIds[0] <= numNodes, 1);

    free(nodeIds);
    free(coordinates);
    free(trias);
    free(quads);
    free(elementEdges);
    qorEnd();
    qorhostCRelease();
    return failures == 0 ? 0 : 1;
}
