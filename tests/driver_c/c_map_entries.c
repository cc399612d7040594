/* A C host of the mapped and dependent-face entries, written against the
 * public header only (it builds against an installed package as well):
 *   qor_c_map_entries
 * The quarter annulus through qorMapMeshFaces at the scales 1e-6, 1 and 1e6
 * must come back as a grid of m n quadrilaterals on (m + 1)(n + 1) nodes,
 * each inner node in four of them, its opposite edges carrying equal
 * counts, its areas summing to the area its boundary nodes enclose, the
 * face reported as mapped, and the same counts at every scale; ids the host
 * does not know answer 19 and are named to its error handler, a request
 * without faces answers 28.  The dependency squares through
 * qorMeshDependentFace: with the source unmeshed and the mesh-first flag
 * on the target's mesh is the source's moved by (2, 0, 0) node for node;
 * with the flag off the answer is 268; a record naming the same face twice
 * answers 1.  Exits 0 when every check holds. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ReferenceHostC.h"
#include "qor/qor.h"

static int failures = 0;

static void fail(const char* what, const char* check, double got, double expected)
{
    fprintf(stderr, "%s: %s: got %.12g, expected %.12g\n", what, check, got, expected);
    ++failures;
}

static void init(const struct QorhostCTables* t)
{
    qorInit(t->vertex, t->edge, t->face, t->volume, t->meshVertex, t->meshEdge, t->meshFace, t->patch,
            t->meshVolume, t->repairVolume, t->analysis, t->errorHandler, t->debug, t->element, t->meshOptions,
            t->hybridMesher, t->blOptions, NULL, NULL, NULL);
}

struct FaceMesh {
    int numNodes, numElements;
    int* nodeIds;
    double* xyz;
    int* counts;
    int* nodes; /* eight per element */
};

static void readFaceMesh(int face, struct FaceMesh* m)
{
    int n = qorQueryNumFaceNodes(face), e = qorQueryNumFaceElements(face);
    double* uv;
    int* ids;
    m->numNodes = n > 0 ? n : 0;
    m->numElements = e > 0 ? e : 0;
    m->nodeIds = (int*)calloc((size_t)m->numNodes + 1, sizeof(int));
    m->xyz = (double*)calloc(3 * ((size_t)m->numNodes + 1), sizeof(double));
    uv = (double*)calloc(2 * ((size_t)m->numNodes + 1), sizeof(double));
    ids = (int*)calloc((size_t)m->numElements + 1, sizeof(int));
    m->counts = (int*)calloc((size_t)m->numElements + 1, sizeof(int));
    m->nodes = (int*)calloc(8 * ((size_t)m->numElements + 1), sizeof(int));
    if (m->numNodes > 0)
        m->numNodes = qorQueryFaceNodes(face, m->nodeIds, m->xyz, uv);
    if (m->numElements > 0)
        m->numElements = qorQueryFaceElements(face, ids, m->counts, m->nodes);
    free(uv);
    free(ids);
}

static void freeFaceMesh(struct FaceMesh* m)
{
    free(m->nodeIds);
    free(m->xyz);
    free(m->counts);
    free(m->nodes);
}

static const double* nodeAt(const struct FaceMesh* m, int id)
{
    int i;
    for (i = 0; i < m->numNodes; ++i)
        if (abs(m->nodeIds[i]) == abs(id))
            return m->xyz + 3 * i;
    return NULL;
}

/* Twice the signed area about +z of element e, 0 when a node is missing. */
static double twiceArea(const struct FaceMesh* m, int e)
{
    double sum = 0.0;
    int k, c = m->counts[e];
    for (k = 0; k < c; ++k) {
        const double* p = nodeAt(m, m->nodes[8 * e + k]);
        const double* q = nodeAt(m, m->nodes[8 * e + (k + 1) % c]);
        if (p == NULL || q == NULL)
            return 0.0;
        sum += p[0] * q[1] - q[0] * p[1];
    }
    return sum;
}

/* The quarter annulus at one scale; writes its edge segment counts. */
static void checkQuarterAnnulus(double scale, int segments[4])
{
    char what[64];
    struct QorhostCTables t;
    struct FaceMesh m;
    int face, edges[8], senses[8], numEdges, k, e, code, inner, bad = 0, unknown[2];
    double area = 0.0, enclosed = 0.0;
    snprintf(what, sizeof what, "QuarterAnnulus at %g", scale);
    face = qorhostCInstallScaledModel("QuarterAnnulus", 4, 3, 0x2, 0.2 * scale, scale, &t);
    if (face < 0) {
        fail(what, "install", face, 301);
        return;
    }
    init(&t);
    code = qorMapMeshFaces(1, &face);
    if (code != 0)
        fail(what, "qorMapMeshFaces", code, 0);
    if (qorWasFaceMappedMeshed(face) != 1)
        fail(what, "reported mapped", qorWasFaceMappedMeshed(face), 1);
    qorhostCSelectFace(face);
    numEdges = qorhostCFaceLoopEdges(0, edges, senses, 8);
    if (numEdges != 4) {
        fail(what, "edges of the loop", numEdges, 4);
        qorEnd();
        qorhostCRelease();
        return;
    }
    for (k = 0; k < 4; ++k)
        segments[k] = qorQueryNumEdgeNodes(edges[k]) - 1;
    if (segments[0] != segments[2] || segments[1] != segments[3] || segments[0] < 1 || segments[1] < 1)
        fail(what, "opposite edge counts", segments[0] * 1000 + segments[1], segments[2] * 1000 + segments[3]);
    readFaceMesh(face, &m);
    if (m.numElements != segments[0] * segments[1])
        fail(what, "elements", m.numElements, segments[0] * segments[1]);
    if (m.numNodes != (segments[0] + 1) * (segments[1] + 1))
        fail(what, "nodes", m.numNodes, (segments[0] + 1) * (segments[1] + 1));
    for (e = 0; e < m.numElements; ++e) {
        const double a = twiceArea(&m, e);
        if (m.counts[e] != 4)
            fail(what, "element corners", m.counts[e], 4);
        if (!(a > 0.0))
            ++bad;
        area += 0.5 * a;
    }
    if (bad)
        fail(what, "elements turned or flat", bad, 0);
    /* Inner nodes: those off the edge meshes, each in four elements. */
    {
        int total = 0, *boundary;
        for (k = 0; k < 4; ++k)
            total += qorQueryNumEdgeNodes(edges[k]) + 1;
        boundary = (int*)calloc((size_t)total + 1, sizeof(int));
        total = 0;
        for (k = 0; k < 4; ++k) {
            int n = qorQueryNumEdgeNodes(edges[k]);
            int* extra = (int*)calloc((size_t)n + 1, sizeof(int));
            double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
            total += qorQueryEdgeNodes(edges[k], boundary + total, xyz, extra);
            free(extra);
            free(xyz);
        }
        inner = 0;
        for (k = 0; k < m.numNodes; ++k) {
            int id = abs(m.nodeIds[k]), onEdge = 0, uses = 0, i;
            for (i = 0; i < total && !onEdge; ++i)
                onEdge = abs(boundary[i]) == id;
            if (onEdge)
                continue;
            ++inner;
            for (e = 0; e < m.numElements; ++e)
                for (i = 0; i < m.counts[e]; ++i)
                    uses += abs(m.nodes[8 * e + i]) == id;
            if (uses != 4)
                fail(what, "elements at an inner node", uses, 4);
        }
        free(boundary);
    }
    if (inner != (segments[0] - 1) * (segments[1] - 1))
        fail(what, "inner nodes", inner, (segments[0] - 1) * (segments[1] - 1));
    /* The area the edge meshes enclose, walked by the loop's senses. */
    for (k = 0; k < 4; ++k) {
        int n = qorQueryNumEdgeNodes(edges[k]), i;
        int* ids = (int*)calloc((size_t)n + 1, sizeof(int));
        int* extra = (int*)calloc((size_t)n + 1, sizeof(int));
        double* xyz = (double*)calloc(3 * ((size_t)n + 1), sizeof(double));
        n = qorQueryEdgeNodes(edges[k], ids, xyz, extra);
        for (i = 0; i + 1 < n; ++i) {
            const double* p = xyz + 3 * i;
            const double* q = xyz + 3 * (i + 1);
            enclosed += 0.5 * senses[k] * (p[0] * q[1] - q[0] * p[1]);
        }
        free(ids);
        free(extra);
        free(xyz);
    }
    if (!(fabs(area - enclosed) <= 1e-9 * fabs(enclosed)))
        fail(what, "area against the enclosed area", area / (scale * scale), enclosed / (scale * scale));
    freeFaceMesh(&m);

    /* Ids the host does not know, and no face at all. */
    unknown[0] = 999999;
    unknown[1] = face;
    code = qorMapMeshFaces(2, unknown);
    if (code != 19)
        fail(what, "a request with an unknown id", code, 19);
    code = qorMapMeshFaces(0, unknown);
    if (code != 28)
        fail(what, "a request without faces", code, 28);
    qorEnd();
    qorhostCRelease();
}

static void setRecord(QOR_TzFaceDependency* record, int* masters, int* masterSenses, int* targets,
                      int* targetSenses)
{
    int side;
    memset(record, 0, sizeof *record);
    for (side = 0; side < 4; ++side) {
        masters[side] = 201 + side;
        targets[side] = 205 + side;
        masterSenses[side] = targetSenses[side] = 1;
    }
    record->iMasterFaceId = 301;
    record->iTargetFaceId = 302;
    record->iNumEdgePairs = 4;
    record->piMasterEdgeIds = masters;
    record->piMasterEdgeSenses = masterSenses;
    record->piTargetEdgeIds = targets;
    record->piTargetEdgeSenses = targetSenses;
    record->iCsysKind = 3;
}

static void checkDependentSquares(void)
{
    const char* what = "DependencySquares";
    struct QorhostCTables t;
    struct FaceMesh a, b;
    QOR_TzFaceDependency record;
    int masters[4], masterSenses[4], targets[4], targetSenses[4];
    int code, i, j, e;
    double area = 0.0;

    if (qorhostCInstallModel("DependencySquares", 4, 1, 0x2, 0.25, &t) < 0) {
        fail(what, "install", -1, 0);
        return;
    }
    init(&t);
    setRecord(&record, masters, masterSenses, targets, targetSenses);
    code = qorMeshDependentFace(&record);
    if (code != 268)
        fail(what, "an unmeshed source without the mesh-first flag", code, 268);
    if (qorQueryNumFaceElements(302) != 0)
        fail(what, "elements of 302 after 268", qorQueryNumFaceElements(302), 0);
    record.iTargetFaceId = 301;
    code = qorMeshDependentFace(&record);
    if (code != 1)
        fail(what, "a record naming one face twice", code, 1);
    record.iTargetFaceId = 302;
    record.bMeshSourceFirst = true;
    code = qorMeshDependentFace(&record);
    if (code != 0)
        fail(what, "qorMeshDependentFace with the mesh-first flag", code, 0);
    readFaceMesh(301, &a);
    readFaceMesh(302, &b);
    if (a.numElements < 1 || a.numElements != b.numElements)
        fail(what, "elements of 302", b.numElements, a.numElements);
    if (a.numNodes != b.numNodes)
        fail(what, "nodes of 302", b.numNodes, a.numNodes);
    for (i = 0; i < b.numNodes; ++i) {
        int found = 0;
        for (j = 0; j < a.numNodes && !found; ++j)
            found = fabs(b.xyz[3 * i] - 2.0 - a.xyz[3 * j]) <= 1e-9 &&
                    fabs(b.xyz[3 * i + 1] - a.xyz[3 * j + 1]) <= 1e-9 && fabs(b.xyz[3 * i + 2] - a.xyz[3 * j + 2]) <= 1e-9;
        if (!found)
            fail(what, "a node of 302 off the source's moved by (2, 0, 0)", b.xyz[3 * i], b.xyz[3 * i + 1]);
    }
    for (e = 0; e < b.numElements; ++e) {
        const double twice = twiceArea(&b, e);
        if (!(twice > 0.0))
            fail(what, "an element of 302 turned or flat", twice, 1.0);
        area += 0.5 * twice;
    }
    if (!(fabs(area - 1.0) <= 1e-9))
        fail(what, "area of 302", area, 1.0);
    freeFaceMesh(&a);
    freeFaceMesh(&b);
    qorEnd();
    qorhostCRelease();
}

int main(void)
{
    int first[4] = {0, 0, 0, 0}, other[4], k;
    const double scales[3] = {1.0, 1e-6, 1e6};
    for (k = 0; k < 3; ++k) {
        int i;
        checkQuarterAnnulus(scales[k], k == 0 ? first : other);
        for (i = 0; i < 4 && k > 0; ++i)
            if (other[i] != first[i])
                fail("QuarterAnnulus", "edge counts against those at scale 1", other[i], first[i]);
    }
    checkDependentSquares();
    printf("quarter annulus %d x %d, %d failure(s)\n", first[0], first[1], failures);
    return failures == 0 ? 0 : 1;
}
