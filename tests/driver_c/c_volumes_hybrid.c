/* A C host meshes the skins of the reference box (2 x 3 x 4) and cylinder
 * (radius 1, height 2) with triangles through the flat interface and fills
 * them with qorMeshVolumes, hybrid meshing on (resolution 0.5, distance 1):
 * hexahedra (cubes of edge 0.5) inside, pyramids on the core and tetrahedra
 * between.  Checks: every element of positive volume (hexahedra and
 * pyramids by their tetrahedra), the volumes summing to what the skin
 * encloses; each pyramid base a hexahedron face, each pyramid triangle a
 * tetrahedron face, each skin triangle a face of exactly one tetrahedron,
 * every other element face shared by two elements; skin nodes unchanged.
 * The cylinder at resolution 0.5 has no cube a cube away from its side (all
 * tetrahedra); at 0.25 its core is a staircase with concave edges.
 * With the argument "nomodule" (VUQE_RZA_DIR naming a folder without the
 * module) the box request must fail.  Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"

/* Meshes each model's skin, records its nodes and triangles, fills the volume and then judges the
   result against that record. Nodes are matched by id through file-wide arrays, while skin
   triangles and element faces go into one growing list with sorted corners. Sorting that list
   brings equal faces together, so the size and make-up of each group show whether neighbouring
   elements fit. Volumes are compared as sums, the skin's by signed tetrahedra from the origin.
   Each run goes through hybInit, the face request, the volume request and the queries, and ends
   with qorEnd and qorhostCRelease. Failed checks are counted in hybFailures, which decides the
   exit code. */
#define HYB_MAX_ID 400000

static int hybFailures = 0;

static void hybFail(const char* model, const char* what, double got, double expected)
{
    fprintf(stderr, "%s: %s: got %.15g, expected %.15g\n", model, what, got, expected);
    ++hybFailures;
}

/* One face of an element or of the skin. The corners are kept in ascending order, so two elements
   that name the same face from different starting corners or opposite sides give equal records. */
struct HybFace {
    int n[4];
    int corners; /* 3 or 4 */
    int kind;    /* 0 hexahedron, 1 pyramid, 2 tetrahedron, 3 skin */
};

/* Orders by number of corners first, then by node ids, so triangles come before quadrilaterals and
   never equal them. The kind is left out of the key on purpose of the grouping: a hexahedron face
   and the pyramid base on it must compare equal to land in one group. */
static int hybCompare(const void* x, const void* y)
{
    const struct HybFace* a = (const struct HybFace*)x;
    const struct HybFace* b = (const struct HybFace*)y;
    int k;
    if (a->corners != b->corners)
        return a->corners - b->corners;
    for (k = 0; k < a->corners; ++k)
        if (a->n[k] != b->n[k])
            return a->n[k] < b->n[k] ? -1 : 1;
    return 0;
}

/* Builds a face with sorted corners: corners 7, 3, 9, 1 become 1, 3, 7, 9. For a triangle d is
   ignored and the fourth entry set to 0. */
static struct HybFace hybFace(int corners, int kind, int a, int b, int c, int d)
{
    struct HybFace f;
    int i, j, t;
    f.n[0] = a;
    f.n[1] = b;
    f.n[2] = c;
    f.n[3] = corners == 4 ? d : 0;
    f.corners = corners;
    f.kind = kind;
    for (i = 0; i < corners; ++i)
        for (j = i + 1; j < corners; ++j)
            if (f.n[j] < f.n[i]) {
                t = f.n[i];
                f.n[i] = f.n[j];
                f.n[j] = t;
            }
    return f;
}

/* Signed volume: positive when d lies on the side that (b - a) x (c - a) points to, and negated
   when two corners are swapped. The corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) give 1/6. */
static double hybTet(const double* a, const double* b, const double* c, const double* d)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return (u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
            u[2] * (v[0] * w[1] - v[1] * w[0])) /
           6.0;
}

/* Determinant of three position vectors; a sixth of it is the signed volume of the tetrahedron the
   triangle forms with the origin. */
static double hybDet(const double* a, const double* b, const double* c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

/* Coordinates by node id, three per id, in static storage because each array takes 9.6 million
   bytes with 8-byte doubles. Only hybIsSkin is cleared between models, so it alone tells which
   skin entries belong to the current one. */
static double hybXyz[3 * HYB_MAX_ID];
static double hybSkinXyz[3 * HYB_MAX_ID];
static char hybIsSkin[HYB_MAX_ID];

/* Returns 1 only when the model is installed and qorInit answered 0; the caller then owes qorEnd
   and qorhostCRelease. faceIds must have room for 16 ids. The skin size stays 0.5 whatever the
   hybrid resolution is. */
static int hybInit(const char* model, double resolution, int* faceIds, int* numFaces)
{
    struct QorhostCTables t;
    if (qorhostCInstallModel(model, 3, 5, 0x2, 0.5, &t) < 0) {
        hybFail(model, "install", 0, 1);
        return 0;
    }
    qorhostCSetHybridMeshing(1, 1, resolution, 1);
    if (qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
                t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
                t.blOptions, NULL, NULL, NULL) != 0) {
        hybFail(model, "qorInit", 1, 0);
        return 0;
    }
    *numFaces = qorhostCModelFaceIds(faceIds, 16);
    return 1;
}

static void hybMeshAndCheck(const char* model, double resolution, int expectHexas)
{
    int faceIds[16], numFaces = 0, f, k, volumeId, got, numElements;
    struct HybFace* faces = NULL;
    int numFacesAll = 0, capacity = 0, nHex = 0, nPyr = 0, nTet = 0, numSkin = 0;
    double enclosed = 0.0, sum = 0.0, hexVolume = 0.0;

    if (!hybInit(model, resolution, faceIds, &numFaces))
        return;
    if (qorMeshFaces(numFaces, faceIds) != 0)
        hybFail(model, "qorMeshFaces", 1, 0);
    memset(hybIsSkin, 0, sizeof hybIsSkin);
    for (f = 0; f < numFaces; ++f) {
        const int n = qorQueryNumFaceNodes(faceIds[f]);
        const int ne = qorQueryNumFaceElements(faceIds[f]);
        /* The extra entry keeps the request above zero bytes when a face answers no nodes or
           elements. */
        int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
        double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
        double* uv = (double*)calloc(2 * ((size_t)n + 1), sizeof(double));
        int* counts = (int*)calloc((size_t)ne + 1, sizeof(int));
        /* Face connectivity has a stride of 8 ints per element, however many of them the element
           uses. */
        int* conn = (int*)calloc(8 * ((size_t)ne + 1), sizeof(int));
        int* eids = (int*)calloc((size_t)ne + 1, sizeof(int));
        got = qorQueryFaceNodes(faceIds[f], ids, xyz, uv);
        for (k = 0; k < got; ++k) {
            const int id = abs(ids[k]);
            /* Ids are taken by absolute value, and those outside 1 to 399999 are not recorded
               because they would index past the arrays. */
            if (id > 0 && id < HYB_MAX_ID) {
                hybIsSkin[id] = 1;
                memcpy(hybSkinXyz + 3 * id, xyz + 3 * k, 3 * sizeof(double));
            }
        }
        got = qorQueryFaceElements(faceIds[f], eids, counts, conn);
        for (k = 0; k < got; ++k) {
            const int a = abs(conn[8 * k]), b = abs(conn[8 * k + 1]), c = abs(conn[8 * k + 2]);
            if (counts[k] != 3) {
                hybFail(model, "nodes of a skin element", counts[k], 3);
                continue;
            }
            /* Divergence theorem: over a closed, consistently oriented skin the signed tetrahedra
               add up to the enclosed volume wherever the origin lies. The face's node coordinates
               must already have been stored above. */
            enclosed += hybDet(hybSkinXyz + 3 * a, hybSkinXyz + 3 * b, hybSkinXyz + 3 * c) / 6.0;
            if (numFacesAll + 1 > capacity) {
                /* Grows from 0 to 1024, 3072, 7168 and so on; realloc of the initial null pointer
                   acts as malloc. */
                capacity = 2 * capacity + 1024;
                faces = (struct HybFace*)realloc(faces, (size_t)capacity * sizeof(struct HybFace));
            }
            faces[numFacesAll++] = hybFace(3, 3, a, b, c, 0);
            ++numSkin;
        }
        free(ids);
        free(xyz);
        free(uv);
        free(counts);
        free(conn);
        free(eids);
    }
    /* The sign depends only on whether the skin is oriented outwards or inwards, so either
       orientation gives 24 for the box. */
    enclosed = fabs(enclosed);

    volumeId = qorhostCModelVolumeId();
    {
        const int code = qorMeshVolumes(1, &volumeId);
        if (code != 0) {
            hybFail(model, "qorMeshVolumes", code, 0);
            free(faces);
            qorEnd();
            qorhostCRelease();
            return;
        }
    }
    {
        const int n = qorQueryNumVolumeNodes(volumeId);
        int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
        double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
        got = qorQueryVolumeNodes(volumeId, ids, xyz);
        for (k = 0; k < got; ++k) {
            const int id = abs(ids[k]);
            if (id > 0 && id < HYB_MAX_ID)
                memcpy(hybXyz + 3 * id, xyz + 3 * k, 3 * sizeof(double));
        }
        /* The comparison is bytewise, so even a change in the last bit counts as a move. It relies
           on the volume answering its skin nodes under the ids the faces gave them. */
        for (k = 1; k < HYB_MAX_ID; ++k)
            if (hybIsSkin[k] && memcmp(hybXyz + 3 * k, hybSkinXyz + 3 * k, 3 * sizeof(double)) != 0)
                hybFail(model, "skin node moved", k, 0);
        free(ids);
        free(xyz);
    }
    numElements = qorQueryNumVolumeElements(volumeId);
    {
        int* eids = (int*)calloc((size_t)numElements + 1, sizeof(int));
        int* counts = (int*)calloc((size_t)numElements + 1, sizeof(int));
        int* conn = (int*)calloc(20 * ((size_t)numElements + 1), sizeof(int));
        got = qorQueryVolumeElements(volumeId, eids, counts, conn);
        for (k = 0; k < got; ++k) {
            int n[8], i;
            double v = 0.0;
            /* Only the first counts[k] entries are filled, so each branch below may use no corner
               beyond its own count. */
            for (i = 0; i < counts[k] && i < 8; ++i)
                n[i] = abs(conn[20 * k + i]);
#define P(i) (hybXyz + 3 * n[i])
            /* Eight is enough for one element of any handled kind: a hexahedron adds 6 faces, a
               pyramid 5 and a tetrahedron 4. */
            if (numFacesAll + 8 > capacity) {
                capacity = 2 * capacity + 1024;
                faces = (struct HybFace*)realloc(faces, (size_t)capacity * sizeof(struct HybFace));
            }
            if (counts[k] == 8) {
                /* Six tetrahedra around the diagonal from corner 0 to corner 6. In a cube of edge
                   0.5 each has volume 0.125 / 6, together 0.125. Testing the parts one by one
                   catches a folded hexahedron whose total is still positive. */
                static const int split[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                                {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
                static const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
                double edge;
                for (i = 0; i < 6; ++i) {
                    const double t = hybTet(P(split[i][0]), P(split[i][1]), P(split[i][2]), P(split[i][3]));
                    if (t <= 0.0)
                        hybFail(model, "hexahedron part volume", t, 1);
                    v += t;
                }
                /* Only the edge from corner 0 to corner 1 is measured; at resolution 0.5 it may
                   differ by 5e-10. */
                edge = sqrt((P(1)[0] - P(0)[0]) * (P(1)[0] - P(0)[0]) + (P(1)[1] - P(0)[1]) * (P(1)[1] - P(0)[1]) +
                            (P(1)[2] - P(0)[2]) * (P(1)[2] - P(0)[2]));
                if (fabs(edge - resolution) > 1e-9 * resolution)
                    hybFail(model, "hexahedron edge", edge, resolution);
                for (i = 0; i < 6; ++i)
                    faces[numFacesAll++] = hybFace(4, 0, n[quads[i][0]], n[quads[i][1]], n[quads[i][2]], n[quads[i][3]]);
                hexVolume += v;
                ++nHex;
            } else if (counts[k] == 5) {
                /* The base, corners 0 to 3, is cut along the diagonal from 0 to 2, and both halves
                   share the apex, corner 4. On failure the smaller half is reported. */
                const double t1 = hybTet(P(0), P(1), P(2), P(4)), t2 = hybTet(P(0), P(2), P(3), P(4));
                if (t1 <= 0.0 || t2 <= 0.0)
                    hybFail(model, "pyramid part volume", t1 < t2 ? t1 : t2, 1);
                v = t1 + t2;
                faces[numFacesAll++] = hybFace(4, 1, n[0], n[1], n[2], n[3]);
                /* The modulo closes the ring of sides: the last one uses corners 3 and 0 with the
                   apex. */
                for (i = 0; i < 4; ++i)
                    faces[numFacesAll++] = hybFace(3, 1, n[i], n[(i + 1) % 4], n[4], 0);
                ++nPyr;
            } else if (counts[k] == 4) {
                v = hybTet(P(0), P(1), P(2), P(3));
                if (v <= 0.0)
                    hybFail(model, "tetrahedron volume", v, 1);
                faces[numFacesAll++] = hybFace(3, 2, n[0], n[1], n[2], 0);
                faces[numFacesAll++] = hybFace(3, 2, n[0], n[1], n[3], 0);
                faces[numFacesAll++] = hybFace(3, 2, n[0], n[2], n[3], 0);
                faces[numFacesAll++] = hybFace(3, 2, n[1], n[2], n[3], 0);
                ++nTet;
            } else {
                hybFail(model, "nodes of a volume element", counts[k], 4);
            }
#undef P
            sum += v;
        }
        free(eids);
        free(counts);
        free(conn);
    }
    /* With expectHexas 0 nothing is asked of the hexahedra and pyramids; their absence is not
       checked either. */
    if (expectHexas && (nHex < 1 || nPyr < 1))
        hybFail(model, "hexahedra and pyramids", nHex < nPyr ? nHex : nPyr, 1);
    if (nTet < 1)
        hybFail(model, "tetrahedra", nTet, 1);
    if (fabs(sum - enclosed) > 1e-9 * enclosed)
        hybFail(model, "sum of the element volumes", sum, enclosed);

    /* Puts equal faces side by side, whatever kind of element they came from, for the group walk
       below. */
    qsort(faces, (size_t)numFacesAll, sizeof(struct HybFace), hybCompare);
    {
        int i = 0, bad = 0;
        while (i < numFacesAll) {
            int j = i + 1, m, skin = 0, hex = 0, pyr = 0, tet = 0;
            while (j < numFacesAll && hybCompare(&faces[i], &faces[j]) == 0)
                ++j;
            for (m = i; m < j; ++m) {
                skin += faces[m].kind == 3;
                hex += faces[m].kind == 0;
                pyr += faces[m].kind == 1;
                tet += faces[m].kind == 2;
            }
            /* A skin triangle's group must hold exactly the skin record and one tetrahedron face.
               A second skin record, a second tetrahedron, or a hexahedron or pyramid face makes it
               bad. */
            if (skin > 0) {
                if (skin != 1 || tet != 1 || hex + pyr != 0)
                    ++bad;
            } else if (j - i != 2) {
                /* Away from the skin a face has exactly two owners. This also rejects a
                   quadrilateral left open, since skin records are triangles only. */
                ++bad;
            } else if (pyr > 0 && faces[i].corners == 4 && hex != 1) {
                ++bad; /* a pyramid base on a hexahedron face */
            } else if (pyr > 0 && faces[i].corners == 3 && tet != 1) {
                ++bad; /* a pyramid triangle on a tetrahedron */
            }
            i = j;
        }
        if (bad != 0)
            hybFail(model, "faces not shared as they should be", bad, 0);
    }
    printf("%s: %d hexahedra, %d pyramids, %d tetrahedra; volume %.15g (skin %.15g), hexahedra %.1f %%\n", model,
           nHex, nPyr, nTet, sum, enclosed, 100.0 * hexVolume / (sum > 0 ? sum : 1));
    (void)numSkin;
    free(faces);
    qorEnd();
    qorhostCRelease();
}

int main(int argc, char** argv)
{
    /* Any code other than 0 from the volume request passes here. A failed hybInit has already
       counted a failure, so the exit code is 1 in that case too. */
    if (argc > 1 && strcmp(argv[1], "nomodule") == 0) {
        int faceIds[16], numFaces = 0, volumeId, code;
        if (hybInit("Box", 0.5, faceIds, &numFaces)) {
            qorMeshFaces(numFaces, faceIds);
            volumeId = qorhostCModelVolumeId();
            code = qorMeshVolumes(1, &volumeId);
            if (code == 0)
                hybFail("Box", "qorMeshVolumes without the module", code, 1);
            qorEnd();
            qorhostCRelease();
        }
        return hybFailures == 0 ? 0 : 1;
    }
    hybMeshAndCheck("Box", 0.5, 1);
    /* At 0.5 no cube of the cylinder is a cube away from its side: all
     * tetrahedra.  At 0.25 its core is a staircase of cubes. */
    hybMeshAndCheck("Cylinder", 0.5, 0);
    hybMeshAndCheck("Cylinder", 0.25, 1);
    return hybFailures == 0 ? 0 : 1;
}
