/*
 * Holds a triangle surface as flat arrays and derives its edges, node adjacency, oriented triangle
 * lookup, normals and corner angles from them. copySurface sets the node and triangle arrays; the
 * build and compute passes read those and fill their own member lists. Edge counts, the Euler
 * characteristic and the node-to-edge queries rest on buildEdges, which has to run first, while
 * queryNodeEdges builds a missing node adjacency itself. findTriangleByNodes likewise depends on
 * buildTriangleKeyMap. Nothing marks derived lists as stale, so the passes have to be run again
 * after the surface arrays change.
 */
#include "ATriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "CHshTbl.h"
#include "SM_alloc.h"
#include "mutAngles.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Item of the edge table: the node pair as key, then the edge id.
struct ATriangulationEdgeItem {
    // Smaller node index first, so that both directions of an edge give the same key.
    uint64_t aKey[2];
    int64_t iEdge;
    int64_t iPad;
};
static_assert(sizeof(ATriangulationEdgeItem) == 32, "edge table items are 32 bytes");

// Compared with the length of a cross product, which is twice a triangle's area. The bound is
// absolute and does not scale with the size of the model.
constexpr double kTriangulationTiny = 2.220446049250313e-16;

}  // namespace

ATriangulation::ATriangulation()
    : m_nNodes(0),
      m_nTris(0),
      m_aiTriNodes(nullptr),
      m_adNodeCoords(nullptr),
      m_adTriNormals(nullptr),
      m_nEdges(0),
      m_nFreeEdges(0),
      m_nNonManifoldEdges(0),
      m_nHoles(-1),
      m_nNonManifoldVertices(0),
      m_adPrincipalCentre{0.0, 0.0, 0.0},
      m_adPrincipalAxisX{0.0, 0.0, 0.0},
      m_adPrincipalAxisY{0.0, 0.0, 0.0},
      m_adPrincipalAxisZ{0.0, 0.0, 0.0},
      m_bDebugFiles(false),
      m_bDebugCurvatureFiles(false)
{
}

ATriangulation::ATriangulation(int nNodes, const double* coordinates, int nTris, const int* triangleNodes)
    : ATriangulation()
{
    // The delegated default constructor has finished by now, so a throw from here still runs the
    // destructor, which then meets the null pointers set there.
    copySurface(nNodes, coordinates, nTris, triangleNodes);
}

ATriangulation::~ATriangulation()
{
    // The vectors and the edge table release themselves; the three raw arrays need this call. The
    // destructor has to stay in a file that includes CHshTbl.h, because the header only
    // forward-declares the class held by m_pEdgeTable.
    releaseSurface();
}

// Negative counts are taken as 0, and a null input array with a positive count gives a zero-filled
// copy. The old array pointers are overwritten without being freed, so an object that already
// holds a surface needs releaseSurface first.
void ATriangulation::copySurface(int nNodes, const double* coordinates, int nTris, const int* triangleNodes)
{
    const size_t nN = nNodes > 0 ? static_cast<size_t>(nNodes) : 0;
    const size_t nT = nTris > 0 ? static_cast<size_t>(nTris) : 0;
    double* pdCoords = nullptr;
    int* piTris = nullptr;
    try {
        if (nN > 0) {
            pdCoords = static_cast<double*>(SM_alloc(3 * nN * sizeof(double)));
            if (coordinates != nullptr)
                std::memcpy(pdCoords, coordinates, 3 * nN * sizeof(double));
            else
                std::fill(pdCoords, pdCoords + 3 * nN, 0.0);
        }
        if (nT > 0) {
            piTris = static_cast<int*>(SM_alloc(3 * nT * sizeof(int)));
            if (triangleNodes != nullptr)
                std::memcpy(piTris, triangleNodes, 3 * nT * sizeof(int));
            else
                std::fill(piTris, piTris + 3 * nT, 0);
        }
    } catch (...) {
        SM_free(pdCoords);
        SM_free(piTris);
        throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
    }
    // Members change only after both allocations have succeeded, so a throw leaves the object as
    // it was.
    m_nNodes = static_cast<int>(nN);
    m_nTris = static_cast<int>(nT);
    m_adNodeCoords = pdCoords;
    m_aiTriNodes = piTris;
}

// Pointers are reset so that a second call, or the destructor after an explicit call, does not
// free the same block twice. The counts keep their values, so a copySurface has to follow before
// any pass runs again.
void ATriangulation::releaseSurface()
{
    SM_free(m_adTriNormals);
    m_adTriNormals = nullptr;
    SM_free(m_aiTriNodes);
    m_aiTriNodes = nullptr;
    SM_free(m_adNodeCoords);
    m_adNodeCoords = nullptr;
}

void ATriangulation::buildEdges()
{
    // Three edges per triangle is the upper limit, reached when no two triangles share one. At
    // least 1 is asked for, so an empty surface does not request a table of size 0.
    const size_t nHint = std::max<size_t>(3 * static_cast<size_t>(std::max(m_nTris, 0)), 1);
    m_pEdgeTable = std::make_unique<CHshTblFix>(nHint, 2, static_cast<uint32_t>(sizeof(ATriangulationEdgeItem)));
    // A second call rebuilds the lists rather than appending to them.
    m_aaiEdgeTris.assign(3 * static_cast<size_t>(std::max(m_nTris, 0)), {});
    // Sized for the upper limit as well, so that m_nEdges can index the next unused slot directly
    // during the loop.
    m_aaiEdgeNodes.assign(m_aaiEdgeTris.size(), {});
    m_aaiTriEdges.assign(static_cast<size_t>(std::max(m_nTris, 0)), {});
    m_nEdges = 0;
    for (int t = 0; t < m_nTris; ++t) {
        const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
        for (int i = 0; i < 3; ++i) {
            const int a = piTri[i];
            const int b = piTri[(i + 1) % 3];
            ATriangulationEdgeItem zItem{};
            zItem.aKey[0] = static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b)));
            zItem.aKey[1] = static_cast<uint64_t>(static_cast<uint32_t>(std::max(a, b)));
            // The id is set before the call, so an item that gets inserted already carries it.
            // When the pair is known, pFound leads to the stored item with the earlier id and this
            // value goes unused.
            zItem.iEdge = m_nEdges;
            void* pFound = nullptr;
            const int iFound = m_pEdgeTable->findOrInsertItem(&zItem, &pFound);
            if (iFound < 0)
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            // 1 means that an earlier triangle side made this edge; otherwise the pair is new and
            // takes the id m_nEdges. Ids therefore run from 0 without gaps, in the order in which
            // sides are met.
            if (iFound == 1) {
                const int iEdge = static_cast<int>(static_cast<ATriangulationEdgeItem*>(pFound)->iEdge);
                m_aaiEdgeTris[static_cast<size_t>(iEdge)].push_back(t);
                m_aaiTriEdges[static_cast<size_t>(t)].push_back(iEdge);
            } else {
                std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(m_nEdges)];
                aiNodes.push_back(std::min(a, b));
                aiNodes.push_back(std::max(a, b));
                m_aaiEdgeTris[static_cast<size_t>(m_nEdges)].push_back(t);
                m_aaiTriEdges[static_cast<size_t>(t)].push_back(m_nEdges);
                ++m_nEdges;
            }
        }
    }
    // Drops the unused slots: two triangles sharing one side reserve 6 and keep 5.
    m_aaiEdgeTris.resize(static_cast<size_t>(m_nEdges));
    m_aaiEdgeNodes.resize(static_cast<size_t>(m_nEdges));
    char sLine[96];
    std::snprintf(sLine, sizeof(sLine), "\ttotal # edges found = %d \n", m_nEdges);
    qorLogWrite(1, sLine);
}

void ATriangulation::buildNodeAdjacency()
{
    const size_t nN = static_cast<size_t>(std::max(m_nNodes, 0));
    m_aaiNodeTris.assign(nN, {});
    for (int t = 0; t < m_nTris; ++t) {
        for (int i = 0; i < 3; ++i) {
            // An index outside the surface gets no triangle list here, but it can still appear
            // below as a neighbour of a valid node, so readers of the neighbour lists have to
            // check the range.
            const int n = m_aiTriNodes[3 * static_cast<size_t>(t) + i];
            if (n >= 0 && n < m_nNodes)
                m_aaiNodeTris[static_cast<size_t>(n)].push_back(t);
        }
    }
    m_aaiNodeNeighbours.assign(nN, {});
    std::vector<int> aiNeighbours;
    for (size_t n = 0; n < nN; ++n) {
        aiNeighbours.clear();
        for (const int t : m_aaiNodeTris[n]) {
            const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
            for (int i = 0; i < 3; ++i) {
                if (piTri[i] != static_cast<int>(n))
                    continue;
                // The other two corners of the triangle are the neighbours: for node 4 in (4, 7,
                // 2) these are 2 and 7.
                aiNeighbours.push_back(piTri[(i + 2) % 3]);
                aiNeighbours.push_back(piTri[(i + 1) % 3]);
            }
        }
        // Two triangles at a shared edge both report its far node, so sorting and unique leave
        // each neighbour once, in ascending order.
        std::sort(aiNeighbours.begin(), aiNeighbours.end());
        aiNeighbours.erase(std::unique(aiNeighbours.begin(), aiNeighbours.end()), aiNeighbours.end());
        m_aaiNodeNeighbours[n] = aiNeighbours;
    }
}

// Rotation keeps the orientation: (7, 2, 5) and (5, 7, 2) both give {2, 5, 7}, while the reversed
// (7, 5, 2) gives {2, 7, 5}. Lookups for the opposite orientation therefore miss.
ATriangleKey ATriangulation::makeTriangleKey(int a, int b, int c)
{
    if (b < a && b <= c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

void ATriangulation::buildTriangleKeyMap()
{
    m_mapTriKeyToTri.clear();
    m_mapTriKeyToTri.reserve(static_cast<size_t>(std::max(m_nTris, 0)));
    for (int t = 0; t < m_nTris; ++t) {
        const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
        // emplace leaves an existing entry alone, so of several triangles with the same key the
        // lowest index is kept.
        m_mapTriKeyToTri.emplace(makeTriangleKey(piTri[0], piTri[1], piTri[2]), t);
    }
}

int ATriangulation::findTriangleByNodes(const int* triple) const
{
    const auto it = m_mapTriKeyToTri.find(makeTriangleKey(triple[0], triple[1], triple[2]));
    return it == m_mapTriKeyToTri.end() ? -1 : it->second;
}

std::vector<int> ATriangulation::queryNodeEdges(int node)
{
    if (m_aaiNodeTris.empty())
        buildNodeAdjacency();
    std::vector<int> aiEdges;
    if (node < 0 || node >= static_cast<int>(m_aaiNodeTris.size()))
        return aiEdges;
    for (const int t : m_aaiNodeTris[static_cast<size_t>(node)]) {
        // Before buildEdges has run m_aaiTriEdges is empty, so each triangle is skipped and the
        // answer is an empty list.
        if (t >= static_cast<int>(m_aaiTriEdges.size()))
            continue;
        for (const int e : m_aaiTriEdges[static_cast<size_t>(t)]) {
            const std::vector<int>& aiNodes = m_aaiEdgeNodes[static_cast<size_t>(e)];
            if (aiNodes[0] == node || aiNodes[1] == node)
                aiEdges.push_back(e);
        }
    }
    // An edge shared by two triangles at the node was collected twice. The ascending order is also
    // what set_intersection in findEdgeBetweenNodes requires.
    std::sort(aiEdges.begin(), aiEdges.end());
    aiEdges.erase(std::unique(aiEdges.begin(), aiEdges.end()), aiEdges.end());
    return aiEdges;
}

// Edges are unique per node pair, so two different nodes have at most one in common. Unknown nodes
// give empty lists and so -1.
int ATriangulation::findEdgeBetweenNodes(int a, int b)
{
    const std::vector<int> aiA = queryNodeEdges(a);
    const std::vector<int> aiB = queryNodeEdges(b);
    std::vector<int> aiCommon;
    std::set_intersection(aiA.begin(), aiA.end(), aiB.begin(), aiB.end(), std::back_inserter(aiCommon));
    return aiCommon.size() == 1 ? aiCommon[0] : -1;
}

int ATriangulation::queryNodeFlags(int node) const
{
    if (node < 0 || node >= static_cast<int>(m_aiNodeFlags.size()))
        return 0;
    return m_aiNodeFlags[static_cast<size_t>(node)];
}

void ATriangulation::setNodeFlags(int node, int bits)
{
    if (node < 0 || node >= m_nNodes)
        return;
    // The words are created on first use and only grow; existing bits are kept and new words start
    // at 0, matching the answer of queryNodeFlags for a node without one.
    if (m_aiNodeFlags.size() < static_cast<size_t>(m_nNodes))
        m_aiNodeFlags.resize(static_cast<size_t>(m_nNodes), 0);
    m_aiNodeFlags[static_cast<size_t>(node)] |= bits;
}

void ATriangulation::countFreeAndNonManifoldEdges()
{
    m_nFreeEdges = 0;
    m_nNonManifoldEdges = 0;
    for (int e = 0; e < m_nEdges; ++e) {
        const size_t nTris = m_aaiEdgeTris[static_cast<size_t>(e)].size();
        // One triangle means a free edge, two an ordinary inner edge, more than two a non-manifold
        // one.
        if (nTris == 1)
            ++m_nFreeEdges;
        else if (nTris > 2)
            ++m_nNonManifoldEdges;
    }
}

// Faces plus nodes minus edges: a tetrahedron gives 4 + 4 - 6 = 2. Nodes that no triangle uses are
// counted too and raise the result by one each.
int ATriangulation::computeEulerCharacteristic() const
{
    return m_nTris + m_nNodes - m_nEdges;
}

int ATriangulation::reportNodeLabel(int node) const
{
    if (node >= 0 && node < static_cast<int>(m_aiNodeLabels.size()))
        return m_aiNodeLabels[static_cast<size_t>(node)];
    return node + 1;
}

bool ATriangulation::computeTriangleNormals()
{
    try {
        // The array is allocated once and reused by later calls; releaseSurface frees it, so a
        // surface with another triangle count gets a fresh one.
        if (m_adTriNormals == nullptr && m_nTris > 0)
            m_adTriNormals = static_cast<double*>(SM_alloc(3 * static_cast<size_t>(m_nTris) * sizeof(double)));
        m_adTriAreas.resize(static_cast<size_t>(std::max(m_nTris, 0)));
        bool bDegenerate = false;
        for (int t = 0; t < m_nTris; ++t) {
            const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
            const double* p0 = m_adNodeCoords + 3 * static_cast<size_t>(piTri[0]);
            const double* p1 = m_adNodeCoords + 3 * static_cast<size_t>(piTri[1]);
            const double* p2 = m_adNodeCoords + 3 * static_cast<size_t>(piTri[2]);
            const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
            const double v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
            // The cross product of two sides has twice the triangle's area as length. For (0,0,0),
            // (1,0,0), (0,1,0) it is (0,0,1), giving area 0.5 and normal (0,0,1); swapping two
            // corners flips the normal.
            const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
            const double dLength = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
            double* pdNormal = m_adTriNormals + 3 * static_cast<size_t>(t);
            // A NaN length is degenerate too.
            if (dLength > kTriangulationTiny) {
                m_adTriAreas[static_cast<size_t>(t)] = 0.5 * dLength;
                for (int k = 0; k < 3; ++k)
                    pdNormal[k] = w[k] / dLength;
            } else {
                m_adTriAreas[static_cast<size_t>(t)] = 0.0;
                pdNormal[0] = pdNormal[1] = pdNormal[2] = 0.0;
                char sLine[160];
                std::snprintf(sLine, sizeof(sLine), "\t Invalid normal triangle labels : %d %d %d area = %g \n",
                              reportNodeLabel(piTri[0]), reportNodeLabel(piTri[1]), reportNodeLabel(piTri[2]),
                              dLength);
                qorLogWrite(1, sLine);
                bDegenerate = true;
            }
        }
        return bDegenerate;
    } catch (int code) {
        // A non-zero int error is answered as true as well, so true covers both a degenerate
        // triangle and a failed run.
        return code != 0;
    }
}

int ATriangulation::computeTriangleAngles()
{
    try {
        m_aadTriAngles.resize(static_cast<size_t>(std::max(m_nTris, 0)));
        for (int t = 0; t < m_nTris; ++t) {
            const int* piTri = m_aiTriNodes + 3 * static_cast<size_t>(t);
            std::vector<double>& adAngles = m_aadTriAngles[static_cast<size_t>(t)];
            adAngles.assign(3, 0.0);
            for (int k = 0; k < 3; ++k) {
                // Entry k is the angle at corner k, between the sides running from it to the next
                // and to the previous corner.
                const double* p = m_adNodeCoords + 3 * static_cast<size_t>(piTri[k]);
                const double* q = m_adNodeCoords + 3 * static_cast<size_t>(piTri[(k + 1) % 3]);
                const double* r = m_adNodeCoords + 3 * static_cast<size_t>(piTri[(k + 2) % 3]);
                const double a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                const double b[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
                adAngles[static_cast<size_t>(k)] = mutAngleBetweenVectors(3, a, b);
            }
        }
    } catch (...) {
        return 1;
    }
    return 0;
}

double* ATriangulation::getCoordinateByAxis(double* point, int axis)
{
    if (axis == 1)
        return point + 1;
    if (axis == 2)
        return point + 2;
    return point;
}

const double* ATriangulation::getCoordinateByAxis(const double* point, int axis)
{
    // The cast only serves to share the axis choice; the address goes back as const and nothing is
    // written through it.
    return getCoordinateByAxis(const_cast<double*>(point), axis);
}

// A zero vector, or one whose length is NaN, is left unchanged. {3, 0, 4} answers 5 and becomes
// {0.6, 0, 0.8}.
double ATriangulation::normaliseVector(double* v)
{
    const double dLength = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (dLength > 0.0) {
        const double dInverse = 1.0 / dLength;
        v[0] *= dInverse;
        v[1] *= dInverse;
        v[2] *= dInverse;
    }
    return dLength;
}

std::array<double, 3> ATriangulation::scaleVector(const double* v, double s)
{
    return {v[0] * s, v[1] * s, v[2] * s};
}
