// Shape measures of the triangle surface: discrete curvature invariants per
// node, crease directions from the area-weighted medial quadric of the node
// normals, principal axes of the node cloud and edge convexity.
#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "AMeshPartitioner.h"
#include "AMeshPartitionerCurvature.h"
#include "CQorUnvWrite.h"
#include "CaeUtils_ElemMath.h"
#include "geomVectorHelpers.h"
#include "mutAngles.h"
#include "mutSortHelpers.h"
#include "qorDebugResults.h"
#include "qorReportChannels.h"

namespace {

// Angles arrive in this file in degrees and are turned into radians through kCurvatureDegToRad
// before any sum is taken.
constexpr double kCurvaturePi = 3.14159265358979323846;
// Used as an absolute cut-off, not a relative one: it only keeps divisions away from values that
// are zero to rounding, whatever the size of the model.
constexpr double kCurvatureTiny = 2.220446049250313e-16;  // 2^-52
constexpr double kCurvatureDegToRad = kCurvaturePi / 180.0;

// Points into the surface's own coordinate array, three doubles per node counted from 0, so
// nothing is copied and the pointer lives only as long as that array. The size_t cast keeps 3 *
// node from overflowing int on large surfaces. The index is not range-checked.
const double* curvatureNodePoint(const ATriangulation& zSurface, int node)
{
    return zSurface.m_adNodeCoords + 3 * static_cast<size_t>(node);
}

// Straight-line distance of two points; the curvature sums use it as the length of an edge.
double curvatureDistance(const double* p, const double* q)
{
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The surface as a universal triangle mesh in the report directory; the
// answer is the file's bare name, empty when nothing could be written.
std::string curvatureWriteSurface(const ATriangulation& zSurface, const char* psName)
{
    // Callers hand this same name to the result writers afterwards, so it must be the name the
    // mesh was written under.
    const std::string sName = qorDebugUnvFileName(0, psName, false);
    if (zSurface.m_nTris <= 0 || zSurface.m_aiTriNodes == nullptr || zSurface.m_adNodeCoords == nullptr)
        return std::string();
    // The writer is local, so it is gone before the caller adds result sets under the returned
    // name.
    CQorUnvWrite zWriter(sName, true);
    if (zWriter.queryFile() == nullptr)
        return std::string();
    zWriter.writeTriangleMesh(1, zSurface.m_nTris, zSurface.m_nNodes, zSurface.m_aiTriNodes,
                              zSurface.m_adNodeCoords, nullptr);
    return sName;
}

// Eigen decomposition of a symmetric 3 x 3 matrix, eigenvalues ascending
// with their unit eigenvectors.
struct CurvatureEigenSystem {
    // adValues[k] belongs to azVectors[k]. Index 0 is the smallest eigenvalue, and callers rely on
    // this order to tell the crease direction (0) from the normal direction (2).
    double adValues[3];
    Eigen::Vector3d azVectors[3];
};

// The input must be symmetric, because Eigen's self-adjoint solver reads only one triangle of it.
// An eigenvector is fixed only up to its sign, so callers may read a line from it but not an
// orientation.
CurvatureEigenSystem curvatureSolveSymmetric(const Eigen::Matrix3d& zMatrix)
{
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> zSolver(zMatrix, Eigen::ComputeEigenvectors);
    const Eigen::Vector3d zValues = zSolver.eigenvalues();
    const Eigen::Matrix3d zVectors = zSolver.eigenvectors();
    // The sort works on a copy of the eigenvalues. The originals and the eigenvector columns are
    // then both read through aiOrder, which keeps each value with its own vector.
    double adKeys[3] = {zValues(0), zValues(1), zValues(2)};
    int aiOrder[3] = {0, 1, 2};
    mutSortByKeys(3, adKeys, aiOrder);
    CurvatureEigenSystem zSystem{};
    for (int k = 0; k < 3; ++k) {
        zSystem.adValues[k] = zValues(aiOrder[k]);
        zSystem.azVectors[k] = zVectors.col(aiOrder[k]);
    }
    return zSystem;
}

// Per-node quantities of the medial quadric kept for the debug files.
struct CurvatureQuadricNode {
    CurvatureEigenSystem zSystem{};
    Eigen::Vector3d zAreaNormal = Eigen::Vector3d::Zero();
    double dWeight = 0.0;
    // Stays false for a node that belongs to no triangle; the eight vector sets written for the
    // debug file give such a node a zero vector.
    bool bHasTriangles = false;
};

// The medial-quadric tensor files: eigenvalues and eigenvectors per node,
// then every edge as a beam with the tensor difference across it.
void computeMedialQuadricTensorDifferences(const ATriangulation& zSurface,
                                           const std::vector<CurvatureQuadricNode>& azNodes)
{
    const size_t nNodes = azNodes.size();
    // An empty name means that no mesh was written, and the eigenvalue and eigenvector sets are
    // then skipped. The beam file below is tried all the same.
    const std::string sEigenFile = curvatureWriteSurface(zSurface, "MedialQuadricEigenValEigenVector");
    if (!sEigenFile.empty()) {
        const char* asValueTitles[3] = {"smallest  Eigenval - Min. curvature", "medium    Eigenval - Max. curvature",
                                        "largest   Eigenval - area (normal) "};
        const char* asVectorTitles[3] = {"small eigenVal  - (min. curv. dir.)", "medium eigenVal - (max. curv.dir.)",
                                         "large  eigenval - (normal dir.)"};
        std::vector<double> adValues(nNodes);
        std::vector<double> adVectors(3 * nNodes);
        // Titles and eigenpairs share the index k, so the title order must stay ascending like the
        // eigenvalues.
        for (int k = 0; k < 3; ++k) {
            for (size_t n = 0; n < nNodes; ++n)
                adValues[n] = azNodes[n].zSystem.adValues[k];
            qorWriteUnvElementResults(sEigenFile.c_str(), asValueTitles[k], static_cast<int>(nNodes),
                                      adValues.data(), 3, 1, true);
        }
        for (int k = 0; k < 3; ++k) {
            for (size_t n = 0; n < nNodes; ++n)
                for (int c = 0; c < 3; ++c)
                    adVectors[3 * n + c] = azNodes[n].zSystem.azVectors[k](c);
            qorWriteUnvVectorResults(sEigenFile.c_str(), asVectorTitles[k], static_cast<int>(nNodes),
                                     adVectors.data(), 95);
        }
    }

    const std::string sName = qorDebugUnvFileName(0, "tensorDifferenceMedQuadricEigenValEigenVec", false);
    // One entry per edge, zero from the start. Edges skipped in the loop below keep that zero, so
    // the values still line up with the beams.
    std::vector<double> adDifferences(static_cast<size_t>(std::max(zSurface.m_nEdges, 0)), 0.0);
    {
        // The inner block ends the writer's life before the results are written under the same
        // name after it.
        CQorUnvWrite zWriter(sName, true);
        FILE* pzFile = zWriter.queryFile();
        if (pzFile == nullptr)
            return;
        CQorUnvWrite::beginNodes(pzFile);
        // Nodes count from 0 in memory and from 1 in the file; the beams below shift their end
        // nodes and their own number by the same one.
        for (size_t n = 0; n < nNodes; ++n)
            CQorUnvWrite::writeNodeRecord(pzFile, static_cast<int32_t>(n + 1),
                                          curvatureNodePoint(zSurface, static_cast<int>(n)));
        CQorUnvWrite::writeDelimiter(pzFile);
        CQorUnvWrite::beginElements(pzFile);
        for (int e = 0; e < zSurface.m_nEdges; ++e) {
            const std::vector<int>& aiEnds = zSurface.m_aaiEdgeNodes[static_cast<size_t>(e)];
            const int32_t aiBeam[2] = {aiEnds[0] + 1, aiEnds[1] + 1};
            // The beam is written before the triangle count is tested, so free and non-manifold
            // edges also appear in the file and element e + 1 always stands for edge e.
            CQorUnvWrite::writeBeamRecord(pzFile, e + 1, aiBeam, 0, 1, 1, 7);
            const std::vector<int>& aiTris = zSurface.m_aaiEdgeTris[static_cast<size_t>(e)];
            if (aiTris.size() != 2)
                continue;
            // Tensor T(n) = (l1 e1, l2 e2, 0, 0, 0) of the nodes opposite the edge.
            int aiOpposite[2] = {-1, -1};
            // The opposite node is the triangle corner that is not an end of the edge. It stays -1
            // when a triangle has no such corner, and the edge then keeps the value 0.
            for (int s = 0; s < 2; ++s) {
                const int* piTri = zSurface.m_aiTriNodes + 3 * static_cast<size_t>(aiTris[static_cast<size_t>(s)]);
                for (int k = 0; k < 3; ++k)
                    if (piTri[k] != aiEnds[0] && piTri[k] != aiEnds[1])
                        aiOpposite[s] = piTri[k];
            }
            if (aiOpposite[0] < 0 || aiOpposite[1] < 0)
                continue;
            const CurvatureEigenSystem& p = azNodes[static_cast<size_t>(aiOpposite[0])].zSystem;
            const CurvatureEigenSystem& q = azNodes[static_cast<size_t>(aiOpposite[1])].zSystem;
            double dSum = 0.0;
            // Only the two smaller eigenpairs are compared; the third, along the normal, is left
            // out. Example: with l1 = 0 on both sides, and l2 = 0.5 along (0,1,0) on one and along
            // (1,0,0) on the other, the difference is (-0.5, 0.5, 0) and the sum is 0.5.
            for (int k = 0; k < 2; ++k) {
                const Eigen::Vector3d d = p.adValues[k] * p.azVectors[k] - q.adValues[k] * q.azVectors[k];
                dSum += d.squaredNorm();
            }
            adDifferences[static_cast<size_t>(e)] = dSum;
        }
        CQorUnvWrite::writeDelimiter(pzFile);
    }
    qorWriteUnvElementResults(sName.c_str(), "tensorDiffAcrossEdge", static_cast<int>(adDifferences.size()),
                              adDifferences.data(), 3, 2, true);
}

}  // namespace

// Rates how anisotropic a node's quadric is, from its two smaller eigenvalues. The crease search
// accepts only weights above 1, so the three fixed answers 0.001, 0.01 and 1 all mean no crease.
// Example: 0.1 and 0.12 give the ratio 1.2 and weight 1; 0.1 and 0.5 give 5; 0.01 and 0.5 give 50,
// capped to 20.
double partitionMedialQuadricWeight(double dSmallest, double dMedium, bool bOnFreeEdge)
{
    if (bOnFreeEdge)
        return 0.001;
    // Must come before the division below, which would otherwise divide by a vanishing eigenvalue,
    // as on a flat patch.
    if (std::fabs(dSmallest) <= kCurvatureTiny)
        return 0.01;
    // A smallest eigenvalue that rounding has made slightly negative gives a negative ratio, which
    // falls under the bound and answers 1.
    const double dRatio = dMedium / dSmallest;
    if (dRatio <= 1.4285714285714286)
        return 1.0;
    return std::min(dRatio, 20.0);
}

// Fills six per-node arrays in three passes: corner angles over the triangles, dihedral angles
// over the edges, then the formulas per node. Corner angles in degrees, triangle normals and the
// edge tables must be in place before. Answers 0 on success and 1 when anything was thrown on the
// way.
int ATriangulation::computeDiscreteInvariantCurvature(bool writeDebugFile)
{
    // Arrays that are already filled end the call here, so a repeated call neither recomputes nor
    // writes the debug file.
    if (!m_adInvGaussCurvature.empty() && !m_adInvMeanCurvature.empty() && !m_adInvAbsCurvature.empty())
        return 0;

    int iResult = 0;
    try {
        const size_t nNodes = static_cast<size_t>(std::max(m_nNodes, 0));
        m_adAngleDefect.assign(nNodes, 0.0);
        m_adMeanCurvature.assign(nNodes, 0.0);
        m_adAbsCurvature.assign(nNodes, 0.0);
        m_adInvGaussCurvature.assign(nNodes, 0.0);
        m_adInvMeanCurvature.assign(nNodes, 0.0);
        m_adInvAbsCurvature.assign(nNodes, 0.0);
        // Sized only when empty, so that flags set earlier by other steps survive.
        if (m_aiNodeFlags.empty())
            m_aiNodeFlags.assign(nNodes, 0);

        // Per node: A = sum of corner angles, B = sum of a^2 cot a, T = sum
        // of the dihedral angles of its manifold edges.
        std::vector<double> adSumAngles(nNodes, 0.0);
        std::vector<double> adSumCot(nNodes, 0.0);
        std::vector<double> adSumTheta(nNodes, 0.0);

        // There must be exactly one angle set per triangle. The integer thrown here never leaves
        // the method: the handler below turns it into the result 1.
        if (m_nTris > 0 && m_aadTriAngles.size() != static_cast<size_t>(m_nTris))
            throw 1;  // corner angles missing
        for (int t = 0; t < m_nTris; ++t) {
            const std::vector<double>& adAngles = m_aadTriAngles[static_cast<size_t>(t)];
            if (adAngles.size() < 3)
                throw 1;
            for (int k = 0; k < 3; ++k) {
                const int n = m_aiTriNodes[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
                // The sums are indexed by node without further checks, so a bad node index has to
                // stop the computation before it is used.
                if (n < 0 || static_cast<size_t>(n) >= nNodes)
                    throw 1;
                const double dAlpha = adAngles[static_cast<size_t>(k)] * kCurvatureDegToRad;
                const double dTan = std::tan(dAlpha);
                // For a collapsed corner of 180 degrees the tangent is about -1.2e-16, and its
                // inverse would swamp the sum with a value near -8e16; such a corner adds 0
                // instead. A right angle needs no special case, as its tangent is huge and the
                // cotangent practically 0.
                const double dCot = std::fabs(dTan) > kCurvatureTiny ? 1.0 / dTan : 0.0;
                adSumAngles[static_cast<size_t>(n)] += dAlpha;
                adSumCot[static_cast<size_t>(n)] += dAlpha * dAlpha * dCot;
            }
        }

        std::vector<char> abOnFree(nNodes, 0);
        std::vector<char> abOnNonManifold(nNodes, 0);
        bool bHasFreeOrNonManifold = false;
        for (int e = 0; e < m_nEdges; ++e) {
            const std::vector<int>& aiEnds = m_aaiEdgeNodes[static_cast<size_t>(e)];
            const std::vector<int>& aiTris = m_aaiEdgeTris[static_cast<size_t>(e)];
            const size_t a = static_cast<size_t>(aiEnds[0]);
            const size_t b = static_cast<size_t>(aiEnds[1]);
            if (aiTris.size() == 2) {
                const double* n0 = m_adTriNormals + 3 * static_cast<size_t>(aiTris[0]);
                const double* n1 = m_adTriNormals + 3 * static_cast<size_t>(aiTris[1]);
                // The angle between the two normals is 0 for a flat edge and carries no sign, so
                // convex and concave edges add alike. Each end node receives the full angle.
                const double dTheta = mutAngleBetweenVectors(3, n0, n1) * kCurvatureDegToRad;
                const double dLength =
                    curvatureDistance(curvatureNodePoint(*this, aiEnds[0]), curvatureNodePoint(*this, aiEnds[1]));
                adSumTheta[a] += dTheta;
                adSumTheta[b] += dTheta;
                m_adMeanCurvature[a] += dLength * dTheta;
                m_adMeanCurvature[b] += dLength * dTheta;
            } else if (aiTris.size() == 1) {
                abOnFree[a] = abOnFree[b] = 1;
                bHasFreeOrNonManifold = true;
            } else {
                // Reached by edges with three or more triangles and also by edges with none.
                abOnNonManifold[a] = abOnNonManifold[b] = 1;
                bHasFreeOrNonManifold = true;
            }
        }

        // A node that also touches a non-manifold edge is not flagged as boundary, matching the
        // choice of the angle-defect formula below.
        for (size_t n = 0; n < nNodes; ++n)
            if (abOnFree[n] && !abOnNonManifold[n])
                setNodeFlags(static_cast<int>(n), 0x1);

        for (size_t n = 0; n < nNodes; ++n) {
            const double dA = adSumAngles[n];
            const bool bBoundary = abOnFree[n] && !abOnNonManifold[n];
            // The defect is measured against a full turn inside the surface and against a half
            // turn, then doubled, on a boundary. Example: a cube corner with three right angles
            // gives 2 pi - 3 pi / 2 = pi / 2; a node on a straight free edge has the angle sum pi
            // and gives 0.
            const double dK = bBoundary ? 2.0 * (kCurvaturePi - dA) : 2.0 * kCurvaturePi - dA;
            const double dD = 4.0 * dA - adSumCot[n];
            double dKStar = dK;
            double dHStar = adSumTheta[n] / 4.0;
            // A node in no triangle has dD = 0 and keeps the undivided values. Example for a cube
            // corner of three undivided right angles: dA = 3 pi / 2, the cotangent sum is 0, so dD
            // = 6 pi and dKStar = 0.25; three dihedral angles of pi / 2 give dHStar = 1.5.
            if (std::fabs(dD) > kCurvatureTiny) {
                dKStar = 3.0 * dK / dD;
                dHStar = 6.0 * adSumTheta[n] / dD;
            }
            m_adAngleDefect[n] = dK;
            m_adInvGaussCurvature[n] = dKStar;
            m_adInvMeanCurvature[n] = dHStar;
            // Until here m_adMeanCurvature holds the sum of edge length times dihedral angle; this
            // step replaces the sum by the final value and must run once per node.
            const double dH = m_adMeanCurvature[n] * 0.25;
            m_adMeanCurvature[n] = dH;
            // With 2H = k1 + k2 and K = k1 k2, the expression 4 H^2 - 2 K equals k1^2 + k2^2. The
            // cube corner above gives 4 * 2.25 - 2 * 0.25 = 8.5.
            m_adInvAbsCurvature[n] = 4.0 * dHStar * dHStar - 2.0 * dKStar;
            m_adAbsCurvature[n] = 4.0 * dH * dH - 2.0 * dK;
        }

        // Discrete Gauss-Bonnet: the total angle defect of a closed surface
        // is 4 pi (1 - genus).
        if (!bHasFreeOrNonManifold && nNodes > 0) {
            // A total of 4 pi gives 0.5, cut to genus 0, and a total of 0 gives 1.5, cut to genus
            // 1. The result is only logged, and only when it is not 0. Free or non-manifold edges
            // rule the test out because the formula holds for closed surfaces.
            double dTotal = 0.0;
            for (size_t n = 0; n < nNodes; ++n)
                dTotal += m_adAngleDefect[n];
            const int iGenus = static_cast<int>(1.0 - dTotal / (4.0 * kCurvaturePi) + 0.5);
            if (iGenus != 0)
                qorLogPrintf("  \n Discrete Gauss-Bonnet Thm (closed surface mesh) : Total gaussian Curvature = %g "
                             "corresponding to a genus of %d \n",
                             dTotal, iGenus);
        }
    } catch (...) {
        iResult = 1;
    }

    // Also runs after a failure, so each array is passed with its own size and whatever values it
    // holds by then.
    if (writeDebugFile) {
        const std::string sName = curvatureWriteSurface(*this, "DiscreteCurvatureInvariants");
        if (!sName.empty()) {
            const std::vector<double>* apdResults[6] = {&m_adInvGaussCurvature, &m_adInvMeanCurvature,
                                                        &m_adInvAbsCurvature,   &m_adAngleDefect,
                                                        &m_adMeanCurvature,     &m_adAbsCurvature};
            const char* asTitles[6] = {"Inv. Gauss Curv.",  "Inv. Mean Curv.",   "Inv. Abs. Curv.",
                                       "std  Gauss Curv.", "std  Mean  Curv.", "std  Abs.  Curv."};
            for (int k = 0; k < 6; ++k)
                qorWriteUnvElementResults(sName.c_str(), asTitles[k], static_cast<int>(apdResults[k]->size()),
                                          apdResults[k]->data(), 3, 1, true);
        }
    }
    return iResult;
}

// Sums the area-weighted outer products of the triangle normals around each node and takes the
// eigenvector of the smallest eigenvalue as crease direction, since that is the direction the
// normals have least in common with. Triangle normals must exist beforehand. A filled result array
// makes the call return at once.
void ATriangulation::computeMedialQuadricCreaseDirections()
{
    if (!m_adNodeCreaseDirection.empty())
        return;
    const size_t nNodes = static_cast<size_t>(std::max(m_nNodes, 0));

    // Triangles of each node, local to this computation: node n's
    // triangles are aiNodeTris[aiFirst[n] .. aiFirst[n + 1] - 1].
    std::vector<int> aiFirst(nNodes + 1, 0);
    // Counts go one slot ahead so that the running sum below turns them into start positions.
    // Example: triangles (0,1,2) and (0,2,3) give 0,2,1,2,1 and then 0,2,3,5,6, so node 2 owns
    // entries 3 and 4.
    for (int t = 0; t < m_nTris; ++t)
        for (int k = 0; k < 3; ++k) {
            const int n = m_aiTriNodes[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
            if (n >= 0 && static_cast<size_t>(n) < nNodes)
                ++aiFirst[static_cast<size_t>(n) + 1];
        }
    for (size_t n = 0; n < nNodes; ++n)
        aiFirst[n + 1] += aiFirst[n];
    std::vector<int> aiNodeTris(static_cast<size_t>(aiFirst[nNodes]));
    {
        // The fill positions move forward while triangles are entered, so they work on a copy;
        // aiFirst itself is still needed as the list bounds.
        std::vector<int> aiFill(aiFirst.begin(), aiFirst.end() - 1);
        for (int t = 0; t < m_nTris; ++t)
            for (int k = 0; k < 3; ++k) {
                const int n = m_aiTriNodes[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
                // Must be the same test as in the counting pass, or the lists would be filled
                // beyond the space counted for them.
                if (n >= 0 && static_cast<size_t>(n) < nNodes)
                    aiNodeTris[static_cast<size_t>(aiFill[static_cast<size_t>(n)]++)] = t;
            }
    }

    const bool bDebug = m_bDebugFiles && m_bDebugCurvatureFiles;
    // Empty unless both debug switches are on, so it may be indexed only under bDebug.
    std::vector<CurvatureQuadricNode> azDebugNodes(bDebug ? nNodes : 0);

    // A zero vector means that the node has no crease direction; only nodes that pass the test
    // below get another value.
    m_adNodeCreaseDirection.assign(nNodes, {0.0, 0.0, 0.0});
    for (size_t n = 0; n < nNodes; ++n) {
        if (aiFirst[n] == aiFirst[n + 1])
            continue;
        Eigen::Matrix3d zQuadric = Eigen::Matrix3d::Zero();
        Eigen::Vector3d zAreaNormal = Eigen::Vector3d::Zero();
        double dTotalArea = 0.0;
        for (int i = aiFirst[n]; i < aiFirst[n + 1]; ++i) {
            const int t = aiNodeTris[static_cast<size_t>(i)];
            // A triangle without a stored area counts as area 0 and so has no influence on the
            // node.
            const double dArea = static_cast<size_t>(t) < m_adTriAreas.size() ? m_adTriAreas[static_cast<size_t>(t)]
                                                                               : 0.0;
            const double* pdNormal = m_adTriNormals + 3 * static_cast<size_t>(t);
            const Eigen::Vector3d zNormal(pdNormal[0], pdNormal[1], pdNormal[2]);
            // The outer product is the same for a normal and its opposite, so flipped triangles do
            // not disturb the quadric, whereas they do cancel in zAreaNormal.
            zQuadric += dArea * zNormal * zNormal.transpose();
            zAreaNormal += dArea * zNormal;
            dTotalArea += dArea;
        }
        // Dividing by the area makes the eigenvalues independent of the mesh size: with unit
        // normals they add up to 1. A flat patch gives 0, 0, 1. Without any area the sums stay
        // undivided rather than being divided by zero.
        const double dScale = std::fabs(dTotalArea) > kCurvatureTiny ? 1.0 / dTotalArea : 1.0;
        zQuadric *= dScale;
        zAreaNormal *= dScale;

        const CurvatureEigenSystem zSystem = curvatureSolveSymmetric(zQuadric);
        const double l1 = zSystem.adValues[0];
        const double l2 = zSystem.adValues[1];
        const double l3 = zSystem.adValues[2];
        // The bounds test covers flags that have not been set up yet; the node then counts as not
        // being on a free edge.
        const bool bOnFreeEdge = n < m_aiNodeFlags.size() && (m_aiNodeFlags[n] & 0x2) != 0;
        // Example: eigenvalues 0.05, 0.35 and 0.6 give the ratio and weight 7, and 0.35 / 0.6 is
        // well above 1e-4, so the direction is stored. A flat patch with 0, 0, 1 gets the weight
        // 0.01 and keeps the zero vector.
        const double dWeight = partitionMedialQuadricWeight(l1, l2, bOnFreeEdge);
        // A crease needs an anisotropic quadric whose medium eigenvalue is
        // not negligible against the normal one.
        if (dWeight > 1.0 && std::fabs(l3) > kCurvatureTiny && l2 / l3 > 1e-4) {
            const Eigen::Vector3d& e1 = zSystem.azVectors[0];
            m_adNodeCreaseDirection[n] = {e1(0), e1(1), e1(2)};
        }
        if (bDebug) {
            azDebugNodes[n].zSystem = zSystem;
            azDebugNodes[n].zAreaNormal = zAreaNormal;
            azDebugNodes[n].dWeight = dWeight;
            azDebugNodes[n].bHasTriangles = true;
        }
    }

    if (!bDebug)
        return;
    // The crease directions are complete at this point; failing to write the file loses debug
    // output only.
    const std::string sName = curvatureWriteSurface(*this, "partitionerInputSurfaceMedialQuadricNormals");
    if (sName.empty())
        return;
    const char* asTitles[8] = {"awn, area weighted",
                               "n, 1st Eigenvector - small eigenVal  - (min. curv. dir.)",
                               "n, 2nd Eigenvector - medium eigenVal - (max. curv.dir.)",
                               "n, 3rd Eigenvector - large  eigenval - (normal dir.)",
                               "n, Approx. normal",
                               "n, Largest scaled Eigenvector - K_1",
                               "n, Medium  scaled Eigenvector - K_2",
                               "n, Smallest scaled Eigenvector - K_3"};
    std::vector<double> adVectors(3 * nNodes);
    for (int k = 0; k < 8; ++k) {
        for (size_t n = 0; n < nNodes; ++n) {
            const CurvatureQuadricNode& z = azDebugNodes[n];
            const double* l = z.zSystem.adValues;
            const Eigen::Vector3d* v = z.zSystem.azVectors;
            Eigen::Vector3d zOut = Eigen::Vector3d::Zero();
            if (z.bHasTriangles) {
                switch (k) {
                case 0: zOut = z.zAreaNormal; break;
                case 1: zOut = v[0]; break;
                case 2: zOut = v[1]; break;
                case 3: zOut = v[2]; break;
                case 4:
                    // Solves quadric times normal = area normal in the eigenvector basis, leaving
                    // out directions whose eigenvalue is too small to divide by. The medium term
                    // needs the same conditions as a crease, and the smallest term is tried only
                    // after it. On a flat patch the area normal (0,0,1) with eigenvalue 1 comes
                    // back unchanged.
                    if (std::fabs(l[2]) > kCurvatureTiny) {
                        zOut = (z.zAreaNormal.dot(v[2]) / l[2]) * v[2];
                        if (z.dWeight > 1.0 && l[1] / l[2] > 1e-4 && std::fabs(l[1]) > kCurvatureTiny) {
                            zOut += (z.zAreaNormal.dot(v[1]) / l[1]) * v[1];
                            if (l[0] / l[2] > 1e-4 && std::fabs(l[0]) > kCurvatureTiny)
                                zOut += (z.zAreaNormal.dot(v[0]) / l[0]) * v[0];
                        }
                    }
                    break;
                case 5: zOut = l[2] * v[2]; break;
                case 6: zOut = l[1] * v[1]; break;
                default: zOut = z.dWeight * v[0]; break;
                }
            }
            for (int c = 0; c < 3; ++c)
                adVectors[3 * n + static_cast<size_t>(c)] = zOut(c);
        }
        qorWriteUnvVectorResults(sName.c_str(), asTitles[k], static_cast<int>(nNodes), adVectors.data(), 95);
    }
    // Reached only in debug mode and after the first file could be written.
    computeMedialQuadricTensorDifferences(*this, azDebugNodes);
}

// Answers by the number of triangles first: an unknown or free edge is not convex, and an edge
// with more than two triangles always is. With two triangles the sign of a tetrahedron measure
// decides, and cosineBound only matters for edges that this test does not already accept.
bool ATriangulation::isEdgeConvex(int edge, double cosineBound)
{
    if (edge < 0 || edge >= m_nEdges)
        return false;
    const std::vector<int>& aiTris = m_aaiEdgeTris[static_cast<size_t>(edge)];
    if (aiTris.size() < 2)
        return false;
    if (aiTris.size() > 2)
        return true;
    const std::vector<int>& aiEnds = m_aaiEdgeNodes[static_cast<size_t>(edge)];
    const int* piFirst = m_aiTriNodes + 3 * static_cast<size_t>(aiTris[0]);
    const int* piSecond = m_aiTriNodes + 3 * static_cast<size_t>(aiTris[1]);
    // Corner of the second triangle that is off the edge; together with the first triangle it
    // spans the tetrahedron judged below.
    int iApex = -1;
    for (int k = 0; k < 3 && iApex < 0; ++k)
        if (piSecond[k] != aiEnds[0] && piSecond[k] != aiEnds[1])
            iApex = piSecond[k];
    if (iApex < 0)
        return false;  // both triangles on the same three nodes: no apex to judge by
    // The first triangle keeps its own node order and the apex comes last. The order matters,
    // because the test below goes by the sign of a value computed from these points.
    double adPoints[12];
    const int aiNodes[4] = {piFirst[0], piFirst[1], piFirst[2], iApex};
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c)
            adPoints[3 * k + c] = curvatureNodePoint(*this, aiNodes[k])[c];
    // The quality call gets room for nine values, of which only the first is read here.
    double adQuality[9];
    TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(adPoints, adQuality);
    if (adQuality[0] <= 0.0)
        return true;
    // Lets nearly flat edges pass as convex. Example: with a bound of 0.9 a cosine of 0.95, about
    // 18 degrees, answers true and 0.5 answers false; a cosine equal to the bound answers false.
    return cosineBound < mutCosAngleBetweenTriangleNormals(adPoints);
}

// Takes the eigenvectors of the node cloud's covariance as axes. They come in ascending order of
// spread, so X is the direction of least extent and Z that of the greatest: the corners of a 1 x 2
// x 4 box have the variances 0.25, 1 and 4, which puts Z along the side of length 4.
void AMeshPartitioner::computePrincipalComponentAxis()
{
    // Without nodes the stored centre and axes keep their former values.
    if (m_nNodes <= 0 || m_adNodeCoords == nullptr)
        return;
    const size_t nNodes = static_cast<size_t>(m_nNodes);
    Eigen::Vector3d zCentre = Eigen::Vector3d::Zero();
    for (size_t n = 0; n < nNodes; ++n)
        zCentre += Eigen::Vector3d(m_adNodeCoords[3 * n], m_adNodeCoords[3 * n + 1], m_adNodeCoords[3 * n + 2]);
    // A plain mean over the nodes, not weighted by area, so finely meshed regions pull the centre
    // and the axes towards them.
    zCentre /= static_cast<double>(nNodes);
    Eigen::Matrix3d zCovariance = Eigen::Matrix3d::Zero();
    for (size_t n = 0; n < nNodes; ++n) {
        const Eigen::Vector3d d =
            Eigen::Vector3d(m_adNodeCoords[3 * n], m_adNodeCoords[3 * n + 1], m_adNodeCoords[3 * n + 2]) - zCentre;
        // Must follow the finished centre, since the offsets are taken from it.
        zCovariance += d * d.transpose();
    }
    zCovariance /= static_cast<double>(nNodes);
    const CurvatureEigenSystem zSystem = curvatureSolveSymmetric(zCovariance);

    qorLogPrintf("\n\tAMeshPartitioner::computePrincipalComponentAxis\n\n");
    qorLogPrintf(" Center/Origin    (%25.16le,%25.16le,%25.16le)\n\n", zCentre(0), zCentre(1), zCentre(2));
    const char* asAxisFormats[3] = {" X-Principal Axis (%25.16le,%25.16le,%25.16le)\n",
                                    " Y-Principal Axis (%25.16le,%25.16le,%25.16le)\n",
                                    " Z-Principal Axis (%25.16le,%25.16le,%25.16le)\n"};
    // Same order as the eigenvectors and the log formats, so that one index k addresses all three.
    std::array<double, 3>* apzAxes[3] = {&m_adPrincipalAxisX, &m_adPrincipalAxisY, &m_adPrincipalAxisZ};
    for (int k = 0; k < 3; ++k) {
        const Eigen::Vector3d& v = zSystem.azVectors[k];
        qorLogPrintf(asAxisFormats[k], v(0), v(1), v(2));
    }
    m_adPrincipalCentre = {zCentre(0), zCentre(1), zCentre(2)};
    for (int k = 0; k < 3; ++k) {
        std::array<double, 3>& zAxis = *apzAxes[k];
        zAxis = {zSystem.azVectors[k](0), zSystem.azVectors[k](1), zSystem.azVectors[k](2)};
        geomVectorNormalize(3, zAxis.data());
    }

    // Centre and axes are already stored, so the returns from here on only skip the debug file.
    if (!m_bDebugFiles || m_nTris <= 0)
        return;
    const std::string sName = qorDebugUnvFileName(0, "partitionerInputPrincipalAxis", false);
    CQorUnvWrite zWriter(sName, true);
    if (zWriter.queryFile() == nullptr)
        return;
    zWriter.writeTriangleMesh(1, m_nTris, m_nNodes, m_aiTriNodes, m_adNodeCoords, nullptr);
    CQorUnvWrite::writeCoordinateSystem(zWriter.queryFile(), m_adPrincipalCentre.data(), m_adPrincipalAxisX.data(),
                                        m_adPrincipalAxisY.data(), m_adPrincipalAxisZ.data());
}
