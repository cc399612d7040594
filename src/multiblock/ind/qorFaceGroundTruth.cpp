// The ground truth of a face: its outer contour meshed coarsely in the
// parameter plane, the mesh made a ground-truth record and given its
// directions, the record stored on the face.
#include "qorFaceGroundTruth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "CPassContourloop.h"
#include "GroundTruthVectors.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMultiblockDecomposition.h"
#include "qorPlanarSmoothing.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_cleanmesh.h"
#include "qor_error.h"

namespace {

// Labels of the contours shown while the ground truth is computed.
int g_iGroundTruthContourLabel = 1;

// Owns the contours, so they are freed on early returns and on exceptions as well as at the normal
// end.
struct ContourLoopList {
    std::vector<CPassContourloop*> loops;
    ~ContourLoopList()
    {
        for (CPassContourloop* loop : loops)
            delete loop;
    }
};

}  // namespace

// Runs in a fixed order: cluster points, contours, mesh, record, directions. The face keeps its
// previous record until the new mesh exists; a failure after that leaves it with none. The answer
// is 0, 1 for unusable input, or the code of the step that failed.
int computeFaceGroundTruth(IMeshFace* face, double spacing)
{
    if (face == nullptr)
        return 1;
    const std::vector<IMeshLoop*> faceLoops = qorFaceLists::loops(face);
    int outer = -1;
    for (size_t i = 0; i < faceLoops.size(); ++i)
        if (faceLoops[i] != nullptr && faceLoops[i]->isOuterLoop()) {
            outer = static_cast<int>(i);
            break;
        }
    if (outer < 0)
        return 1;

    // The new record until the face takes it.
    std::unique_ptr<GroundTruthVectors> record;
    try {
        double size = 0.0;
        face->queryElementSize(&size);
        // Written as a negation so that a NaN spacing also falls back to the default. An element
        // size of 1.5 with spacing 0 gives 3.0.
        if (!(spacing > 2.220446049250313e-16))
            spacing = 2.0 * size;
        if (!(spacing > 0.0) || !std::isfinite(spacing))
            return 1;
        // The contours below are read from these cluster points, so old ones are cleared and new
        // ones made for this spacing first.
        clearFaceLoopPointClusters(face);
        (void)buildFaceLoopPointClusters(face, spacing);

        ContourLoopList contours;
        // With the room reserved, the push_back after each new cannot throw and lose the contour.
        contours.loops.reserve(faceLoops.size());
        for (IMeshLoop* loop : faceLoops) {
            auto* contour = new CPassContourloop();
            contours.loops.push_back(contour);
            // A null loop still gets an empty contour, which keeps the contours in step with
            // faceLoops so that outer names the right one.
            const int n = loop != nullptr ? std::max(loop->queryNumClusterPoints(), 0) : 0;
            std::vector<int> ids(static_cast<size_t>(n));
            std::vector<double> uv(2 * static_cast<size_t>(n)), xyz(3 * static_cast<size_t>(n));
            if (n > 0)
                loop->getClusterPoints(ids.data(), nullptr, nullptr, uv.data(), xyz.data());
            // Asks for ten times the room needed, 120 entries for 12 points; m_nNodes tells how
            // many are in use.
            contour->resize(10 * n);
            contour->m_nNodes = n;
            for (int i = 0; i < n; ++i) {
                contour->m_NodeIds[i] = ids[i];
                contour->m_U[i] = uv[2 * i];
                contour->m_V[i] = uv[2 * i + 1];
                contour->m_W[i] = spacing;
            }
            std::vector<int> labels(static_cast<size_t>(n));
            // Labels run on from contour to contour and from call to call: after four points
            // labelled 1 to 4 the next contour starts at 5.
            for (int i = 0; i < n; ++i)
                labels[i] = g_iGroundTruthContourLabel + i;
            g_iGroundTruthContourLabel += n;
            displayMeshContours2D(n, labels.data(), contour->m_U.data(), contour->m_V.data(), nullptr, nullptr);
        }

        std::vector<Mesh2DElement> elements;
        std::vector<Mesh2DNode> nodes;
        const int rc = qorSmartBoundarySeeder::meshContourRegion(face, outer, static_cast<int>(faceLoops.size()),
                                                                 contours.loops, &elements, &nodes);
        // Leaves before the face's old record is touched.
        if (rc != 0)
            return rc;

        qorDebugUpdateDisplay();
        // The old record goes (the face frees the record it replaces).
        face->setGroundTruthVectors(nullptr);

        record.reset(new (std::nothrow) GroundTruthVectors());
        if (!record)
            return 1;
        record->setScale(size);
        record->buildFromMesh2D(elements, nodes);
        record->displayMesh();
        record->computeCellBoundingBoxes();
        qorDebugUpdateDisplay();
        {
            const CPassContourloop& contour = *contours.loops[static_cast<size_t>(outer)];
            displayPoints2D(contour.m_nNodes, contour.m_NodeIds.data(), contour.m_U.data(), contour.m_V.data(), 0, 0);
        }

        double angle = 0.0;
        double direction[3] = {0.0, 0.0, 0.0};
        int axisIndex = -1;
        // The second axis when the face has one, else the first.
        if (face->queryFaceAxis(&angle, direction, &axisIndex, true) != 0) {
            angle = 0.0;
            axisIndex = -1;
            face->queryFaceAxis(&angle, direction, &axisIndex, false);
        }
        // An index still at -1 means that neither query gave an axis, and the turning is skipped.
        const bool turned = axisIndex != -1;
        // With an axis at angle 0.6 the mesh is turned by 0.3 for the direction computation and by
        // -0.3 afterwards, so it ends where it began; the cell directions are turned by -0.6.
        const double h = angle * 0.5;
        if (turned)
            record->rotateMesh(h);
        qorDebugUpdateDisplay();
        const int directions = record->computeCellDirections();
        if (directions != 0)
            return directions;
        if (turned) {
            record->rotateMesh(-h);
            record->rotateCellDirections(-angle);
        }
        qorDebugUpdateDisplay();
        // Node values are averaged from the cell directions, so this has to follow the turning
        // back. Filling, smoothing and the node cross then build on the averaged values in that
        // order.
        record->averageCellDirectionsAtNodes(false);
        (void)record->fillIrregularNodeDirections();
        (void)record->smoothNodeDirections();
        qorDebugUpdateDisplay();
        record->displayMesh();
        record->displayNodeDirections(1, 1, 0.0);
        record->initNodeCross();
        (void)record->smoothNodeCross();

        // Ownership passes to the face at the very end; until then an early return or an exception
        // frees the record.
        face->setGroundTruthVectors(record.release());
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        // Exceptions that carry no integer code travel on to the caller, whereas the two functions
        // below answer 1 for them.
        if (!qorIntegerCodeOfCurrentException(code))
            throw;
        return code;
    }
}

// Cleans the mesh from its interior nodes and appends the result to the output lists, then shifts
// the new ids to close up with the numbering the interior nodes had. It answers 1 when there are
// no interior nodes.
int cleanMesh2DInsideLoops(int faceHostId, int loopCount, int flag, const std::vector<Mesh2DNode>& nodes,
                           const std::vector<Mesh2DElement>& elements, const LoopRecord2D* loops,
                           std::vector<Mesh2DNode>& outNodes, std::vector<Mesh2DElement>& outElements)
{
    try {
        std::vector<Mesh2DNode> interior;
        int status = 0;
        collectInteriorNodes2D(nodes, interior, &status);
        if (status != 0 || interior.empty())
            return 1;
        // The highest id on the loops. Ids up to this one belong to the boundary and are left
        // alone; without loops it is 0.
        int top = 0;
        for (int l = 0; loops != nullptr && l < loopCount; ++l)
            for (int i = 0; i < loops[l].iNodeCount && loops[l].piIds != nullptr; ++i)
                top = std::max(top, loops[l].piIds[i]);
        // The lowest interior id, capped at top plus the number of interior nodes. With top 20 and
        // five nodes from id 23 on, first is 23 and the shift 2, so a new id 21 becomes 23 while
        // 20 stays.
        int first = top + static_cast<int>(interior.size());
        for (const Mesh2DNode& node : interior)
            first = std::min(first, node.id);
        // Entries already in the output lists must not be renumbered, so the shift starts at these
        // sizes.
        const size_t nodesBefore = outNodes.size();
        const size_t elementsBefore = outElements.size();
        if (qor_cleanmesh(faceHostId, loopCount, loops, flag, nullptr, interior, elements, outNodes, outElements) != 0)
            return 1;
        if (first > top + 1) {
            const int shift = first - top - 1;
            for (size_t i = nodesBefore; i < outNodes.size(); ++i)
                if (outNodes[i].id > top)
                    outNodes[i].id += shift;
            for (size_t i = elementsBefore; i < outElements.size(); ++i) {
                Mesh2DElement& element = outElements[i];
                const int n = std::clamp(element.nodeCount, 0, 4);
                // The same test against top as for the nodes keeps elements and nodes matched; the
                // clamp above keeps k within the four entries.
                for (int k = 0; k < n; ++k)
                    if (element.nodes[k] > top)
                        element.nodes[k] += shift;
            }
            displayMesh2D(outElements, outNodes);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

// Nodes with tag 0 may move and the others are held. The planar mesh is handed to the 3-D smoother
// with z = 0, and just u and v are taken back.
int smoothMesh2DFreeNodes(void*, const std::vector<Mesh2DElement>& elements, std::vector<Mesh2DNode>& nodes)
{
    if (nodes.empty() || elements.empty())
        return 0;
    try {
        const size_t n = nodes.size();
        std::vector<int> ids(n), fixed(n), freeIds;
        std::vector<double> x(n), y(n), z(n, 0.0);
        for (size_t i = 0; i < n; ++i) {
            ids[i] = nodes[i].id;
            fixed[i] = nodes[i].tag == 0 ? 0 : 1;
            if (fixed[i] == 0)
                freeIds.push_back(nodes[i].id);
            x[i] = nodes[i].u;
            y[i] = nodes[i].v;
        }
        std::vector<int> elementIds, counts, elementNodes;
        elementIds.reserve(elements.size());
        for (const Mesh2DElement& element : elements) {
            elementIds.push_back(element.id);
            counts.push_back(element.nodeCount);
            // The smoother gets four slots per element, so a triangle 7, 8, 9 is passed as 7, 8,
            // 9, 0.
            for (int k = 0; k < 4; ++k)
                elementNodes.push_back(k == 3 && element.nodeCount == 3 ? 0 : element.nodes[k]);
        }
        const SmoothingOptions options{};
        const AngleLimits limits{};
        // The smoother works on copies of the coordinates. When it answers 0 the nodes stay as
        // they were, and this function still returns 0.
        if (vs_smooth::SmoothMesh3D(nullptr, nullptr, 30, static_cast<int>(n), ids.data(), fixed.data(), x.data(),
                                    y.data(), z.data(), static_cast<int>(elementIds.size()), elementIds.data(),
                                    counts.data(), elementNodes.data(), static_cast<int>(freeIds.size()),
                                    freeIds.data(), options, limits, 0.0) != 0) {
            for (size_t i = 0; i < n; ++i)
                if (fixed[i] == 0) {
                    nodes[i].u = x[i];
                    nodes[i].v = y[i];
                }
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}
