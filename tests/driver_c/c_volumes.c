/* A C host meshes the skins of two volumes of the reference host through the
 * flat interface, the 2 x 3 x 4 box and the cylinder of radius 1 and height
 * 2 (two half sides, two discs), with triangles (element shape 3), then
 * fills them with qorMeshVolumes.  Read back through the queries: only
 * 4-node elements, each of positive volume; every skin triangle is a face
 * of exactly one tetrahedron and every other tetrahedron face of two; the
 * skin nodes have not moved; the tetrahedra's volumes sum to the volume the
 * faceted skin encloses (24 for the box) within 1e-9 relative.  A box with
 * a face the face road cannot mesh fails the request with 89, reported on
 * that face (entity kind 1).
 * With the argument "report" (and QOR_REPORT naming a directory) only the
 * box is meshed: the request answers 0, the collapse summary of the
 * tetrahedra is written to the report files and the per-body solid mesh
 * summary, whose switch the host cannot state, is not.
 * Exits 0 when every check holds. */
#include <dirent.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"

static int failures = 0;

static void fail(const char* model, const char* what, double got, double expected)
{
    fprintf(stderr, "%s: %s: got %.15g, expected %.15g\n", model, what, got, expected);
    ++failures;
}

static int initWith(const char* model, double size, int* faceIds, int capacity, int* numFaces)
{
    struct QorhostCTables t;
    if (qorhostCInstallModel(model, 3, 5, 0x2, size, &t) < 0) {
        fail(model, "install", 0, 1);
        return 0;
    }
    if (qorInit(t.vertex, t.edge, t.face, t.volume, t.meshVertex, t.meshEdge, t.meshFace, t.patch, t.meshVolume,
                t.repairVolume, t.analysis, t.errorHandler, t.debug, t.element, t.meshOptions, t.hybridMesher,
                t.blOptions, NULL, NULL, NULL) != 0) {
        fail(model, "qorInit", 1, 0);
        return 0;
    }
    *numFaces = qorhostCModelFaceIds(faceIds, capacity);
    return 1;
}

/* A triangle as three node ids, sorted, and a use count. */
struct Triple {
    int n[3];
    int uses;
};

static int compareTriples(const void* x, const void* y)
{
    const struct Triple* a = (const struct Triple*)x;
    const struct Triple* b = (const struct Triple*)y;
    int k;
    for (k = 0; k < 3; ++k)
        if (a->n[k] != b->n[k])
            return a->n[k] < b->n[k] ? -1 : 1;
    return 0;
}

static struct Triple tripleOf(int a, int b, int c)
{
    struct Triple t;
    int s;
    t.n[0] = a;
    t.n[1] = b;
    t.n[2] = c;
    t.uses = 0;
    if (t.n[0] > t.n[1]) { s = t.n[0]; t.n[0] = t.n[1]; t.n[1] = s; }
    if (t.n[1] > t.n[2]) { s = t.n[1]; t.n[1] = t.n[2]; t.n[2] = s; }
    if (t.n[0] > t.n[1]) { s = t.n[0]; t.n[0] = t.n[1]; t.n[1] = s; }
    return t;
}

static double det3(const double* a, const double* b, const double* c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
           a[2] * (b[0] * c[1] - b[1] * c[0]);
}

static double tetVolume(const double* a, const double* b, const double* c, const double* d)
{
    double u[3], v[3], w[3];
    int k;
    for (k = 0; k < 3; ++k) {
        u[k] = b[k] - a[k];
        v[k] = c[k] - a[k];
        w[k] = d[k] - a[k];
    }
    return det3(u, v, w) / 6.0;
}

#define MAX_ID 200000

static void meshAndCheck(const char* model, double size, double expectedVolume)
{
    int faceIds[16], numFaces = 0, f, k, volumeId, numElements, got;
    static double skinXyz[3 * MAX_ID];
    static char isSkin[MAX_ID];
    static double volXyz[3 * MAX_ID];
    struct Triple* skin = NULL;
    struct Triple* faces = NULL;
    int numSkin = 0, numFacesOfTets = 0, maxNode = 0;
    double enclosed = 0.0, sum = 0.0, smallest = 1e300;

    if (!initWith(model, size, faceIds, 16, &numFaces))
        return;
    if (qorMeshFaces(numFaces, faceIds) != 0)
        fail(model, "qorMeshFaces", 1, 0);
    memset(isSkin, 0, sizeof isSkin);
    for (f = 0; f < numFaces; ++f) {
        const int n = qorQueryNumFaceNodes(faceIds[f]);
        const int ne = qorQueryNumFaceElements(faceIds[f]);
        int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
        double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
        double* uv = (double*)calloc(2 * ((size_t)n + 1), sizeof(double));
        int* counts = (int*)calloc((size_t)ne + 1, sizeof(int));
        int* conn = (int*)calloc(8 * ((size_t)ne + 1), sizeof(int));
        int* eids = (int*)calloc((size_t)ne + 1, sizeof(int));
        got = qorQueryFaceNodes(faceIds[f], ids, xyz, uv);
        for (k = 0; k < got; ++k) {
            const int id = abs(ids[k]);
            if (id <= 0 || id >= MAX_ID)
                continue;
            isSkin[id] = 1;
            memcpy(skinXyz + 3 * id, xyz + 3 * k, 3 * sizeof(double));
            if (id > maxNode)
                maxNode = id;
        }
        got = qorQueryFaceElements(faceIds[f], eids, counts, conn);
        if (got < 1)
            fail(model, "triangles of a face", got, 1);
        skin = (struct Triple*)realloc(skin, ((size_t)numSkin + (size_t)got) * sizeof(struct Triple));
        for (k = 0; k < got; ++k) {
            const int a = abs(conn[8 * k]), b = abs(conn[8 * k + 1]), c = abs(conn[8 * k + 2]);
            if (counts[k] != 3) {
                fail(model, "nodes of a skin element", counts[k], 3);
                continue;
            }
            /* Divergence theorem: the skin triangles, oriented outwards. */
            enclosed += det3(skinXyz + 3 * a, skinXyz + 3 * b, skinXyz + 3 * c) / 6.0;
            skin[numSkin++] = tripleOf(a, b, c);
        }
        free(ids);
        free(xyz);
        free(uv);
        free(counts);
        free(conn);
        free(eids);
    }
    enclosed = fabs(enclosed);
    if (expectedVolume > 0 && fabs(enclosed - expectedVolume) > 1e-9 * expectedVolume)
        fail(model, "volume the skin encloses", enclosed, expectedVolume);

    volumeId = qorhostCModelVolumeId();
    {
        const int code = qorMeshVolumes(1, &volumeId);
        if (code != 0) {
            fail(model, "qorMeshVolumes", code, 0);
            free(skin);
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
            if (id > 0 && id < MAX_ID)
                memcpy(volXyz + 3 * id, xyz + 3 * k, 3 * sizeof(double));
        }
        for (k = 1; k <= maxNode; ++k)
            if (isSkin[k] && (volXyz[3 * k] != skinXyz[3 * k] || volXyz[3 * k + 1] != skinXyz[3 * k + 1] ||
                              volXyz[3 * k + 2] != skinXyz[3 * k + 2]))
                fail(model, "skin node moved", k, 0);
        free(ids);
        free(xyz);
    }
    /* The faces still answer their nodes where they were. */
    for (f = 0; f < numFaces; ++f) {
        const int n = qorQueryNumFaceNodes(faceIds[f]);
        int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
        double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
        double* uv = (double*)calloc(2 * ((size_t)n + 1), sizeof(double));
        got = qorQueryFaceNodes(faceIds[f], ids, xyz, uv);
        for (k = 0; k < got; ++k) {
            const int id = abs(ids[k]);
            if (id <= 0 || id >= MAX_ID || !isSkin[id] || memcmp(skinXyz + 3 * id, xyz + 3 * k, 3 * sizeof(double)))
                fail(model, "face node after the volume request", id, 0);
        }
        free(ids);
        free(xyz);
        free(uv);
    }
    numElements = qorQueryNumVolumeElements(volumeId);
    if (numElements < 1)
        fail(model, "tetrahedra", numElements, 1);
    {
        int* eids = (int*)calloc((size_t)numElements + 1, sizeof(int));
        int* counts = (int*)calloc((size_t)numElements + 1, sizeof(int));
        int* conn = (int*)calloc(20 * ((size_t)numElements + 1), sizeof(int));
        got = qorQueryVolumeElements(volumeId, eids, counts, conn);
        faces = (struct Triple*)calloc(4 * ((size_t)got + 1), sizeof(struct Triple));
        for (k = 0; k < got; ++k) {
            const int* t = conn + 20 * k;
            double v;
            if (counts[k] != 4) {
                fail(model, "nodes of a volume element", counts[k], 4);
                continue;
            }
            v = tetVolume(volXyz + 3 * abs(t[0]), volXyz + 3 * abs(t[1]), volXyz + 3 * abs(t[2]),
                          volXyz + 3 * abs(t[3]));
            if (v <= 0.0)
                fail(model, "tetrahedron volume", v, 1);
            if (v < smallest)
                smallest = v;
            sum += v;
            faces[numFacesOfTets++] = tripleOf(abs(t[0]), abs(t[1]), abs(t[2]));
            faces[numFacesOfTets++] = tripleOf(abs(t[0]), abs(t[1]), abs(t[3]));
            faces[numFacesOfTets++] = tripleOf(abs(t[0]), abs(t[2]), abs(t[3]));
            faces[numFacesOfTets++] = tripleOf(abs(t[1]), abs(t[2]), abs(t[3]));
        }
        free(eids);
        free(counts);
        free(conn);
    }
    if (fabs(sum - enclosed) > 1e-9 * enclosed)
        fail(model, "sum of the tetrahedra's volumes", sum, enclosed);

    /* Conformity: group equal faces; a skin triangle's group has one
     * face, every other group two. */
    qsort(faces, (size_t)numFacesOfTets, sizeof(struct Triple), compareTriples);
    qsort(skin, (size_t)numSkin, sizeof(struct Triple), compareTriples);
    {
        int i = 0, badInner = 0, badSkin = 0, skinFound = 0;
        while (i < numFacesOfTets) {
            int j = i + 1;
            const int onSkin =
                bsearch(&faces[i], skin, (size_t)numSkin, sizeof(struct Triple), compareTriples) != NULL;
            while (j < numFacesOfTets && compareTriples(&faces[i], &faces[j]) == 0)
                ++j;
            if (onSkin) {
                ++skinFound;
                if (j - i != 1)
                    ++badSkin;
            } else if (j - i != 2) {
                ++badInner;
            }
            i = j;
        }
        if (skinFound != numSkin)
            fail(model, "skin triangles that are tetrahedron faces", skinFound, numSkin);
        if (badSkin != 0)
            fail(model, "skin triangles not on exactly one tetrahedron", badSkin, 0);
        if (badInner != 0)
            fail(model, "inner faces not on exactly two tetrahedra", badInner, 0);
    }
    printf("%s: %d skin triangles, %d tetrahedra, volume %.15g (skin %.15g), smallest %.3g\n", model, numSkin, got,
           sum, enclosed, smallest);
    free(skin);
    free(faces);
    qorEnd();
    qorhostCRelease();
}

/* The box with one face the face road cannot mesh (its element size
 * vanishes against the face): the request fails with 89, reported on that
 * face. */
static void unmeshedFaceFails(void)
{
    const char* model = "Box, one face unmeshed";
    int faceIds[16], numFaces = 0, volumeId, code, i, onFace = 0;
    if (!initWith("Box", 1.0, faceIds, 16, &numFaces))
        return;
    qorhostCSetFaceSize(faceIds[2], 1e-300);
    qorMeshFaces(numFaces, faceIds);
    if (qorQueryNumFaceElements(faceIds[2]) != 0)
        fail(model, "triangles of the face of a vanishing size", qorQueryNumFaceElements(faceIds[2]), 0);
    volumeId = qorhostCModelVolumeId();
    code = qorMeshVolumes(1, &volumeId);
    if (code != 89)
        fail(model, "qorMeshVolumes", code, 89);
    for (i = 0; i < qorhostCNumFatalReports(); ++i) {
        int c = 0, kind = 0, id = 0;
        qorhostCFatalReport(i, &c, &kind, &id);
        if (c == 89 && kind == 1 && id == faceIds[2])
            ++onFace;
    }
    if (onFace < 1)
        fail(model, "reports of 89 on the face", onFace, 1);
    qorEnd();
    qorhostCRelease();
}

/* How many regular files in the directory hold the text. */
static int filesHolding(const char* directory, const char* text)
{
    DIR* dir = opendir(directory);
    struct dirent* entry;
    int found = 0;
    if (dir == NULL)
        return -1;
    while ((entry = readdir(dir)) != NULL) {
        char path[4096];
        FILE* file;
        char* content;
        long size;
        if (entry->d_name[0] == '.')
            continue;
        snprintf(path, sizeof path, "%s/%s", directory, entry->d_name);
        file = fopen(path, "rb");
        if (file == NULL)
            continue;
        if (fseek(file, 0, SEEK_END) != 0 || (size = ftell(file)) < 0 || fseek(file, 0, SEEK_SET) != 0) {
            fclose(file);
            continue;
        }
        content = (char*)calloc((size_t)size + 1, 1);
        if (content != NULL && fread(content, 1, (size_t)size, file) == (size_t)size && strstr(content, text))
            ++found;
        free(content);
        fclose(file);
    }
    closedir(dir);
    return found;
}

/* The box with the report directory set: the request succeeds, the collapse
 * summary is written and the per-body solid mesh summary is not. */
static int reportRun(void)
{
    const char* directory = getenv("QOR_REPORT");
    if (directory == NULL || *directory == '\0') {
        fail("report run", "QOR_REPORT set", 0, 1);
        return 1;
    }
    meshAndCheck("Box", 1.0, 24.0);
    if (filesHolding(directory, "W O R S T    T E T   C O L L A P S E") < 1)
        fail("report run", "report files with the collapse summary", filesHolding(directory, "W O R S T"), 1);
    if (filesHolding(directory, "SOLID MESH PER BODY") != 0)
        fail("report run", "report files with the solid mesh summary", filesHolding(directory, "SOLID MESH"), 0);
    if (failures != 0)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    if (argc > 1 && strcmp(argv[1], "report") == 0)
        return reportRun();
    meshAndCheck("Box", 1.0, 24.0);
    meshAndCheck("Box", 0.5, 24.0);
    meshAndCheck("Cylinder", 0.4, -1.0);
    meshAndCheck("Cylinder", 0.2, -1.0);
    unmeshedFaceFails();
    if (failures != 0)
        fprintf(stderr, "%d checks failed\n", failures);
    return failures == 0 ? 0 : 1;
}
