/* A C host of the installed package partitions surfaces with the library's
 * own poly container: a closed cube surface into its 6 faces and an open
 * box into its 5, each face with the same number of triangles.  The cube
 * goes without node ids, element ids and node counts; the box with them. */
#include <qor/qor.h>
#include <qor/qor_polycontainer.h>

#include <stdio.h>
#include <stdlib.h>

enum { kCells = 4, kSide = kCells + 1 };

struct Surface {
    int nodeCount, triangleCount;
    int index[kSide * kSide * kSide];
    double xyz[3 * kSide * kSide * kSide];
    int triangles[3 * 12 * kCells * kCells];
};

static int nodeAt(struct Surface* s, const int p[3])
{
    const int key = (p[0] * kSide + p[1]) * kSide + p[2];
    if (s->index[key] < 0) {
        int k;
        s->index[key] = s->nodeCount;
        for (k = 0; k < 3; ++k)
            s->xyz[3 * s->nodeCount + k] = 2.5 * p[k] / kCells;
        ++s->nodeCount;
    }
    return s->index[key];
}

/* One side of the box from the lattice corner o along the axes u and v,
 * facing u x v. */
static void addSide(struct Surface* s, const int o[3], int u, int v)
{
    int i, j, k, c;
    for (i = 0; i < kCells; ++i)
        for (j = 0; j < kCells; ++j) {
            int corner[4];
            const int du[4] = {0, 1, 1, 0}, dv[4] = {0, 0, 1, 1};
            for (c = 0; c < 4; ++c) {
                int p[3];
                for (k = 0; k < 3; ++k)
                    p[k] = o[k];
                p[u] += i + du[c];
                p[v] += j + dv[c];
                corner[c] = nodeAt(s, p);
            }
            int* t = s->triangles + 3 * s->triangleCount;
            t[0] = corner[0], t[1] = corner[1], t[2] = corner[2];
            t[3] = corner[0], t[4] = corner[2], t[5] = corner[3];
            s->triangleCount += 2;
        }
}

static void buildBox(struct Surface* s, int withTop)
{
    const int zero[3] = {0, 0, 0}, top[3] = {0, 0, kCells}, back[3] = {0, kCells, 0}, right[3] = {kCells, 0, 0};
    int i;
    s->nodeCount = s->triangleCount = 0;
    for (i = 0; i < kSide * kSide * kSide; ++i)
        s->index[i] = -1;
    addSide(s, zero, 1, 0); /* z = 0, facing -z */
    if (withTop)
        addSide(s, top, 0, 1);
    addSide(s, zero, 0, 2);  /* y = 0, facing -y */
    addSide(s, back, 2, 0);  /* y = side, facing +y */
    addSide(s, zero, 2, 1);  /* x = 0, facing -x */
    addSide(s, right, 1, 2); /* x = side, facing +x */
}

static int failures = 0;

static void check(int ok, const char* what, int got, int expected)
{
    if (!ok) {
        printf("partition consumer: %s: got %d, expected %d\n", what, got, expected);
        ++failures;
    }
}

static int partition(const struct Surface* s, int withIds)
{
    static int nodeIds[kSide * kSide * kSide], elementIds[12 * kCells * kCells], counts[12 * kCells * kCells];
    const int zero = 0;
    const double cosine = 0.866, turning = 60.0;
    const bool off = false;
    int i;
    for (i = 0; i < s->nodeCount; ++i)
        nodeIds[i] = 101 + i;
    for (i = 0; i < s->triangleCount; ++i) {
        elementIds[i] = 1001 + i;
        counts[i] = 3;
    }
    if (!withIds)
        return qorMeshPartitioning(&s->nodeCount, &s->triangleCount, NULL, s->xyz, NULL, NULL, s->triangles, &zero,
                                   NULL, &zero, NULL, NULL, &cosine, &turning, &off, &off);
    {
        /* With node ids the element node ids name them. */
        static int named[3 * 12 * kCells * kCells];
        for (i = 0; i < 3 * s->triangleCount; ++i)
            named[i] = nodeIds[s->triangles[i]];
        return qorMeshPartitioning(&s->nodeCount, &s->triangleCount, nodeIds, s->xyz, elementIds, counts, named,
                                   &zero, NULL, &zero, NULL, NULL, &cosine, &turning, &off, &off);
    }
}

static void checkFaces(const char* what, int expectedFaces)
{
    const int faces = qorQueryNumberOfVirtualFaces(0);
    int f;
    check(faces == expectedFaces, what, faces, expectedFaces);
    for (f = 0; f < faces; ++f) {
        int id = 0, triangles = 0, normals = 0, elements = 0, interior = 0;
        qorQueryVirtualFace(0, f, &id, &triangles, &normals, &elements, &interior);
        check(triangles == 2 * kCells * kCells, "triangles of a face", triangles, 2 * kCells * kCells);
    }
    printf("%s: %d faces\n", what, faces);
}

int main(void)
{
    static struct Surface cube, box;
    QOR_PolyContainerAccess* access;
    int code;
    buildBox(&cube, 1);
    buildBox(&box, 0);
    check(qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                  NULL, NULL, NULL, NULL) == 0,
          "qorInit", 1, 0);

    /* Without a container the faces cannot be built. */
    code = partition(&cube, 0);
    check(code == 264, "partitioning without a container", code, 264);

    access = qorCreatePolyContainerAccess();
    check(access != NULL, "qorCreatePolyContainerAccess", 0, 1);
    check(qorPolyContainerAccessInit(access) == 0, "qorPolyContainerAccessInit", 1, 0);

    code = partition(&cube, 0);
    check(code == 0, "closed cube without ids", code, 0);
    checkFaces("closed cube", 6);
    code = partition(&box, 1);
    check(code == 0, "open box with ids", code, 0);
    checkFaces("open box", 5);

    qorCleanupMeshPartitioning();
    qorPolyContainerAccessInit(NULL);
    qorDeletePolyContainerAccess(access);
    qorDeletePolyContainerAccess(NULL);
    check(qorEnd() == 0, "qorEnd", 1, 0);
    printf("%d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
