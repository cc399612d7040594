// The face smoothing dispatcher, target-face smoothing and the triangle-map
// updates of interior and frozen nodes.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "CElementEdge.h"
#include "CFeWorkSpace.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "SM_alloc.h"
#include "qor3dMeshPostProcess.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorSurfaceAdaptiveMeshing.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// Laplace passes of the target-face smoothing, and the pass sum below which
// the mesh counts as settled (100 single-precision epsilons), for nodes
// spread over a parameter range of about 1: the sum is of squared
// displacements, so the bound goes by the square of the nodes' range.
constexpr int kMaxTargetPasses = 100;
constexpr double kSettledPassSum = 1.1920928955078125e-5;

// The larger side of the box of n (u,v) pairs; 1 when the box is empty or
// not finite, so the bound stays as written.
double targetSmoothingRange(const double* uv, size_t n)
{
    // The bounds start inverted so that the first point sets both. With no points the difference
    // overflows to minus infinity, which the finite test below turns into 1.
    double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            // A NaN coordinate fails the comparison inside min and max and leaves the bounds as
            // they were.
            lo[k] = std::min(lo[k], uv[2 * i + k]);
            hi[k] = std::max(hi[k], uv[2 * i + k]);
        }
    // Points spread over 4 in u and 2 in v give a range of 4. Coinciding points give 0, which
    // becomes 1 so that the settling bound cannot drop to zero.
    const double range = std::max(hi[0] - lo[0], hi[1] - lo[1]);
    return std::isfinite(range) && range > 0.0 ? range : 1.0;
}

// HC Laplace parameters of the dispatcher and the adaptive region.
constexpr double kHcAlpha = 0.2;
constexpr double kHcBeta = 0.2;
constexpr double kHcFactor = 1.0;
constexpr int kHcPasses = 20;

// Lets unique_ptr own a block from SM_alloc, which must go back through SM_free and not through
// delete.
struct SmFreeDeleter {
    void operator()(void* block) const { SM_free(block); }
};

// Writes one formatted line with the face's label to report channel 1,
// followed by the empty line the smoothing reports put after each message.
void reportFaceLine(const char* format, int label)
{
    // The format must hold exactly one integer conversion, as the label is the sole argument.
    // snprintf cuts a line after 255 characters.
    char text[256];
    std::snprintf(text, sizeof text, format, label);
    qorLogWrite(1, text);
    qorLogWrite(1, "\n");
}

// Every node of the mesh database.
std::vector<INode*> allDatabaseNodes()
{
    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    // The node count sizes the buffer and the count returned by queryAllNodes then trims it; a
    // negative count is taken as an empty database.
    std::vector<INode*> nodes(static_cast<size_t>(std::max(0, workspace->queryNodeCount())));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(workspace->queryAllNodes(nodes.data())));
    return nodes;
}

// Neighbours that take part in a node's Laplace mean: those on no geometry,
// on a mesh vertex or edge, or on this face; not those inside a volume or on
// another face.
bool isSmoothingNeighbour(const INode* neighbour, const IMeshGeometry* self)
{
    const IMeshGeometry* geometry = neighbour->queryGeometry();
    if (geometry == nullptr || geometry == self)
        return true;
    const int dimension = geometry->queryDimension();
    return dimension == 0 || dimension == 1;
}

}  // namespace

// Picks the nodes, runs one algorithm and, after a success in dimension 2, the requested follow-up
// steps. A given node set comes first, then the face's corner nodes, and with neither the whole
// database. Returns 0 on success and 1 for a missing face or an unknown algorithm.
int CUtilMeshFace::SmoothFace(int dimension, IMeshFace* face, SmoothNodeSet& nodes, bool updateMidNodes,
                              bool projectFrom2D, int algorithm)
{
    std::vector<INode*> list;
    if (!nodes.empty()) {
        list.assign(nodes.begin(), nodes.end());
    } else if (face != nullptr) {
        face->getCornerNodeVector(list);
        if (list.empty())
            return 0;
    } else {
        list = allDatabaseNodes();
    }
    // The null test stands first so that isNodeLocked is not handed a null pointer. The filtered
    // list reaches only the HC Laplace cases and the variational smoother; the other algorithms
    // take their nodes from the face.
    std::erase_if(list, [](INode* node) { return node == nullptr || isNodeLocked(node); });

    // The face-level algorithms pick their nodes from the face; without one
    // there is nothing they could smooth.
    const bool needsFace = algorithm == 0 || algorithm == 1 || algorithm == 2 || algorithm == 7 ||
                           algorithm == 14 || algorithm == 15;
    if (needsFace && face == nullptr)
        return 1;

    int result = 1;
    switch (algorithm) {
    case 0: {
        int settings[7] = {0, 0, 0, 0, 0, 1, 1};
        result = smoothFaceOnFacets(face, settings);
        break;
    }
    case 1:
    case 2:
        result = smoothTargetNodes(face);
        break;
    case 4:
    case 11:
    case 5:
    case 12: {
        // Algorithms 4 and 11 run the same smoothing as 5 and 12; this flag is the one difference
        // between the pairs.
        const bool inverseDistance = algorithm == 5 || algorithm == 12;
        result = qor3dMeshPostProcess::laplaceSmoothFairingHC(dimension, kHcAlpha, kHcBeta, kHcFactor, kHcPasses,
                                                              inverseDistance, false, list, face);
        break;
    }
    case 7:
        result = SmoothFacePowellsMethod(face);
        break;
    case 14:
        result = SmoothFaceDistortionOptimiser(face);
        break;
    case 15:
        result = SmoothFaceQuadPatchVariational(face, list);
        break;
    default:
        // The negated string literal is false, so the assertion fails on each visit and carries
        // the message. The return skips the follow-up steps.
        ERROR_ASSERT(!"CUtilMeshFace::SmoothFace - Algorithm not yet implemented.");
        return 1;
    }

    // Mid-nodes are updated before the projection, after the corners have settled. The results of
    // both steps are ignored, so the return value is that of the smoothing alone.
    if (result == 0 && dimension == 2) {
        if (updateMidNodes)
            updateFaceMidNodesUV(face);
        if (projectFrom2D)
            projectFaceNodesFrom2D(face);
    }
    return result;
}

int CUtilMeshFace::updateFaceMidNodesUV(IMeshFace* face)
{
    try {
        // The first call passes no buffer and asks just for the count; the second fills the edges,
        // and its return value sets the final length.
        const int count = queryOwnElementEdgesOfFace(face, nullptr);
        if (count <= 0)
            return 0;
        std::vector<IElementEdge*> edges(static_cast<size_t>(count));
        edges.resize(static_cast<size_t>(queryOwnElementEdgesOfFace(face, edges.data())));
        for (IElementEdge* edge : edges)
            if (CElementEdge* elementEdge = dynamic_cast<CElementEdge*>(edge))
                elementEdge->updateMidNodeUV(face);
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

// Runs the HC Laplace smoothing with the dispatcher's parameters, without inverse distance, on the
// face's corner nodes or on the whole database. The non-null nodes are added to the smoothed set;
// what the caller already had in it stays.
int CUtilMeshFace::smoothAdaptiveRegion(int dimension, IMeshFace* face, SmoothNodeSet& smoothed)
{
    std::vector<INode*> list;
    if (face != nullptr) {
        face->getCornerNodeVector(list);
        if (list.empty())
            return 0;
    } else {
        list = allDatabaseNodes();
    }
    qor3dMeshPostProcess::laplaceSmoothFairingHC(dimension, kHcAlpha, kHcBeta, kHcFactor, kHcPasses, false, false,
                                                 list, face);
    if (dimension == 2) {
        updateFaceMidNodesUV(face);
        projectFaceNodesFrom2D(face);
    }
    for (INode* node : list)
        if (node != nullptr)
            smoothed.insert(node);
    return 0;
}

// Laplace smoothing in the face's (u,v) space: each free node moves to the mean of its neighbours
// until a pass hardly moves anything or 100 passes are done. The mesh is then checked, and x, y, z
// follow through updateFaceInteriorNodes only if the result is accepted. A null face or one
// without corner nodes returns 0.
int CUtilMeshFace::smoothTargetNodes(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    try {
        std::vector<INode*> nodes;
        face->getCornerNodeVector(nodes);
        if (nodes.empty())
            return 0;
        IMeshGeometry* self = dynamic_cast<IMeshGeometry*>(face);
        const int label = face->queryLabel();

        // A face cut open along its seam reads neighbours from the seam
        // copy nearer the node; during adaptive meshing it is not checked.
        const bool seamCut = face->isTessellationChanged();
        const bool check = !(seamCut && qorSurfaceAdaptiveMeshing::queryInstance() != nullptr);

        // Neighbour lists, built once: node i's neighbours are
        // neighbours[offsets[i] .. offsets[i + 1]).
        const size_t n = nodes.size();
        // One more offset than nodes, so the last node needs no special case. Accepted neighbour
        // counts of 3 and 4 give offsets 0, 3, 7, and the second node reads entries 3 to 6.
        std::vector<size_t> offsets(n + 1, 0);
        std::vector<INode*> neighbours;
        std::vector<INode*> adjacent;
        for (size_t i = 0; i < n; ++i) {
            INode* node = nodes[i];
            const int iNodeNeighbors = node->queryNumElementEdges();
            ERROR_ASSERT(iNodeNeighbors > 0);
            // The number of element edges sizes the buffer, so queryAdjacentNodes must not deliver
            // more nodes than that.
            adjacent.resize(static_cast<size_t>(std::max(0, iNodeNeighbors)));
            const int found = adjacent.empty() ? 0 : node->queryAdjacentNodes(adjacent.data());
            for (int k = 0; k < found; ++k) {
                INode* neighbour = adjacent[static_cast<size_t>(k)];
                if (neighbour != nullptr && isSmoothingNeighbour(neighbour, self))
                    neighbours.push_back(neighbour);
            }
            offsets[i + 1] = neighbours.size();
        }

        // Has to be measured before the first move; it later separates a mesh that smoothing
        // worsened from one that was invalid to begin with. Without the check the mesh counts as
        // valid.
        const bool initialValid = check ? isFinal2DMeshValid(face, true) : true;

        // Sixteen bytes per node, two doubles; node i starts at 2 * i. The deleter frees the block
        // on each way out, exceptions included.
        std::unique_ptr<double, SmFreeDeleter> savedBlock(static_cast<double*>(SM_alloc(16 * n)));
        double* saved = savedBlock.get();
        for (size_t i = 0; i < n; ++i)
            get2dLocation(nodes[i], face, saved + 2 * i);

        const double range = targetSmoothingRange(saved, n);
        // The pass sum adds squared distances, so the bound grows with the square of the range: a
        // range of 10 makes it 100 times larger, about 0.0012.
        const double settled = kSettledPassSum * range * range;

        qorSurfaceDependencyMesher* dependency = qorSurfaceDependencyMesher::getInstance();
        for (int pass = 0; pass < kMaxTargetPasses; ++pass) {
            double sum = 0.0;
            // Each node is moved at once, so nodes later in the list already see the new positions
            // of earlier ones in the same pass. The result therefore depends on the node order.
            for (size_t i = 0; i < n; ++i) {
                INode* pzNode = nodes[i];
                double uv[2] = {0.0, 0.0};
                // The position before the move is needed below to measure the displacement.
                computeNode2dLocation(pzNode, face, uv);
                ERROR_ASSERT(0 == pzNode->querySlaveScarNode());
                // Such nodes keep their place but still pull on the neighbours that list them.
                if (pzNode->isHardPoint() || dependency->queryFixedNodeFlag(pzNode) == 1)
                    continue;
                double mean[2] = {0.0, 0.0};
                int counted = 0;
                for (size_t k = offsets[i]; k < offsets[i + 1]; ++k) {
                    double at[2] = {0.0, 0.0};
                    // A neighbour without a place on the face would drag the
                    // mean anywhere: it is left out.
                    const bool located = seamCut ? get2dLocationNearNode(neighbours[k], pzNode, face, at)
                                                 : computeNode2dLocation(neighbours[k], face, at);
                    if (!located)
                        continue;
                    mean[0] += at[0];
                    mean[1] += at[1];
                    ++counted;
                }
                if (counted == 0)
                    continue;
                mean[0] /= counted;
                mean[1] /= counted;
                pzNode->setParametricLocation(self, mean);
                const double du = mean[0] - uv[0], dv = mean[1] - uv[1];
                sum += du * du + dv * dv;
            }
            if (sum < settled) {
                std::printf(" \n \t Iteration %i RMS = %g ", pass, sum);
                break;
            }
            std::printf(" \t Iteration %i RMS = %g \n", pass, sum);
        }

        if (!check || isFinal2DMeshValid(face, true)) {
            reportFaceLine(" ++++++ Target Node smoothing Successful - Face ID %d ++++++ \n", label);
            if (!initialValid)
                reportFaceLine(" \t ++++++ Smoothing Face ID %d - Fixed the initial invalid mesh ++++++ \n", label);
            updateFaceInteriorNodes(face);
            return 0;
        }

        if (!initialValid) {
            qorLogPrintf(" Face ID %d : Start and Final 2D mesh after smoothing are both invalid!!!", label);
            fix2dMesh(face);
        }
        reportFaceLine(" ------ Target Node smoothing Failed - Face ID %d ------ \n", label);
        if (initialValid)
            reportFaceLine(" \t ..... SMOOTHING ISSUE (WORSENED) : Initial mesh before smoothing on Face ID %d - was a "
                           "valid mesh..... \n",
                           label);
        else
            reportFaceLine(" \t ..... NOT A SMOOTHING ISSUE (INVALID TO START)  : Initial mesh before smoothing on Face "
                           "ID %d - was already invalid mesh ..... \n",
                           label);
        qorLogWrite(1, " \t ------ Reverting back to (u,v) before laplace smoothing  ------ \n");
        qorLogWrite(1, "\n");
        if (!initialValid)
            return 0;
        for (size_t i = 0; i < n; ++i)
            nodes[i]->setParametricLocation(self, saved + 2 * i);
        return 1;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int CUtilMeshFace::updateFaceInteriorNodes(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    if (face->isFrozen())
        return 0;
    const int interpolation = qorOptionCache::getInterpolationOption();
    std::vector<INode*> nodes;
    face->getCornerNodeVector(nodes);

    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr) {
        REPORT_FATAL_ERROR("CUtilMeshFace::updateFaceInteriorNodes", 97, face->queryAppId(), 1);
        return 1;
    }
    for (INode* node : nodes) {
        double uv[2] = {0.0, 0.0};
        if (node == nullptr || !get2dLocation(node, face, uv))
            continue;
        // The map answers -1 for a point outside all its triangles; it still
        // writes the point of the nearest one when it found one.
        constexpr double kUnset = std::numeric_limits<double>::quiet_NaN();
        double point[3] = {kUnset, kUnset, kUnset};
        const int location = map->Interpolate2d(uv[0], uv[1], 1, point, interpolation);
        const bool placed = location == 0 || (location == -1 && !std::isnan(point[0]));
        ERROR_ASSERT(placed);
        if (placed)
            node->setCoordinates(point);
    }
    return 0;
}

int CUtilMeshFace::projectFrozenFaceNodes(IMeshFace* face)
{
    if (face == nullptr || !face->isFrozen())
        return 0;
    ITriangleMap* map = face->getLoadedTriangleMap();
    if (map == nullptr || face->queryNumNodes() <= 0)
        return 0;
    std::vector<INode*> nodes;
    face->getCornerNodeVector(nodes);
    if (nodes.empty())
        return 0;
    const size_t n = nodes.size();
    std::vector<double> points(3 * n), projected(3 * n);
    for (size_t i = 0; i < n; ++i)
        nodes[i]->queryCoordinates(points.data() + 3 * i);
    int status = map->ProjectPointsClosest(static_cast<int>(n), points.data(), projected.data(), nullptr, nullptr);
    for (size_t i = 0; i < n; ++i) {
        double uv[2] = {0.0, 0.0};
        status = map->ProjectPointTo2D(projected.data() + 3 * i, uv, 0);
        if (status == 0)
            nodes[i]->setCoordinates(projected.data() + 3 * i);
    }
    return status;
}
