// A quick coarse mesh of a face's outer contour for its ground-truth
// directions: the decomposition mesher over a planar context, then the mesh
// cleaner.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "CPassContourloop.h"
#include "DecompositionMesher.h"
#include "GroundTruthVectors.h"
#include "IMeshFace.h"
#include "Mesh2DContext.h"
#include "MeshRequest2D.h"
#include "PlanarDebugDisplay.h"
#include "mutPolygonOrientation.h"
#include "mutSegmentCrossings.h"
#include "pass_loopobj.h"
#include "qorFaceGroundTruth.h"
#include "qorDebugWrappers.h"
#include "qorPaveParams.h"
#include "qorRunState.h"
#include "qorSmartBoundarySeeder.h"
#include "qor_error.h"

namespace {

// The ground-truth paving flag is up for the duration of one call, whatever
// way the call ends.
struct GroundTruthPavingScope {
    GroundTruthPavingScope() { qorRunState::setGroundTruthPaving(1); }
    ~GroundTruthPavingScope() { qorRunState::setGroundTruthPaving(0); }
};

struct ContourContextGuard {
    // Held by value and freed in the destructor, so each throw in meshContourRegion after the
    // guard's declaration still releases what the context holds.
    Mesh2DContext context;
    ~ContourContextGuard() { freeMesh2DContext(&context); }
};

// Shows the finished mesh. The record may be null, as its allocation is allowed to fail; the plain
// mesh display is called either way.
void showContourMesh(const std::vector<Mesh2DElement>& elements, const std::vector<Mesh2DNode>& nodes,
                     GroundTruthVectors* record)
{
    // The record is built for the display only.
    if (record != nullptr && qorDebugLevel() != 0 && !elements.empty() && !nodes.empty()) {
        record->buildFromMesh2D(elements, nodes);
        record->displayMesh();
    }
    displayMesh2D(elements, nodes);
}

}  // namespace

// Meshes the contour at loopIndex with quads of about twice the face's element size and appends
// the result to the output lists. Steps that fail throw their integer code, which the catch at the
// end turns into the return value; 0 means success. The stages depend on one another: orientation,
// paver check, context setup, angles, crossing test, meshing, then cleaning.
int qorSmartBoundarySeeder::meshContourRegion(IMeshFace* face, int loopIndex, int loopCount,
                                              std::vector<CPassContourloop*> loops,
                                              std::vector<Mesh2DElement>* elementsOut,
                                              std::vector<Mesh2DNode>* nodesOut)
{
    GroundTruthPavingScope paving;
    std::vector<Mesh2DElement> elements;
    std::vector<Mesh2DNode> nodes;
    // Appends rather than replaces, so whatever the caller's lists already hold stays. It also
    // runs after a failure; the local lists are then empty unless the failure came after the mesh
    // was copied out of the context.
    auto writeOut = [&]() {
        if (elementsOut != nullptr)
            elementsOut->insert(elementsOut->end(), elements.begin(), elements.end());
        if (nodesOut != nullptr)
            nodesOut->insert(nodesOut->end(), nodes.begin(), nodes.end());
    };
    int result = 0;
    try {
        if (face == nullptr || loopIndex < 0 || static_cast<size_t>(loopIndex) >= loops.size() ||
            loops[static_cast<size_t>(loopIndex)] == nullptr)
            throw 1;
        CPassContourloop& contour = *loops[static_cast<size_t>(loopIndex)];
        // Fewer than three nodes bound no area. The four arrays must each hold n entries, as the
        // raw pointers handed on below carry no length of their own.
        const int n = contour.m_nNodes;
        if (n < 3 || contour.m_NodeIds.size() < static_cast<size_t>(n) || contour.m_U.size() < static_cast<size_t>(n) ||
            contour.m_V.size() < static_cast<size_t>(n) || contour.m_W.size() < static_cast<size_t>(n))
            throw 1;
        // The record only serves the debug display.
        std::unique_ptr<GroundTruthVectors> display(new (std::nothrow) GroundTruthVectors());

        double r = 0.0;
        face->queryElementSize(&r);
        // The highest node id of the contour, with which both node counters of the context start.
        const int32_t largest = *std::max_element(contour.m_NodeIds.begin(), contour.m_NodeIds.begin() + n);
        // Works on the contour's own arrays, which the caller shares through the pointer, so a
        // changed order is visible there too. Ids, parameters and sizes are passed together to
        // stay in step.
        mutOrientPolygonCCW(n, contour.m_NodeIds.data(), contour.m_U.data(), contour.m_V.data(), contour.m_W.data());
        displayPoints2D(n, contour.m_NodeIds.data(), contour.m_U.data(), contour.m_V.data(), 0, 0);

        {
            // The paver lives only in this block and is released before the context is set up. It
            // serves to check the loops: a refusal ends the call with the paver's own code.
            LoopPaverHandle paver(
                createLoopPaver(n, contour.m_NodeIds.data(), contour.m_U.data(), contour.m_V.data(), contour.m_W.data()));
            if (!paver)
                throw 1;
            paver->setFaceId(face->queryAppId());
            qorPaveParams::setValueH(3, 0);
            // Holds the copy within the list: with 5 loops a loopCount of 3 copies the first
            // three, 9 copies all five and a negative count copies none.
            const size_t copied = std::min(loops.size(), static_cast<size_t>(std::max(loopCount, 0)));
            std::vector<CPassContourloop*> copy(loops.begin(), loops.begin() + static_cast<long>(copied));
            const int refused = paver->setFaceLoops(loopCount, loopIndex, 0, copy);
            if (refused != 0)
                throw refused;
        }

        ContourContextGuard guard;
        Mesh2DContext* context = initMesh2DContext(&guard.context);
        resetMesh2DContext(context);
        context->baseNodeId = largest;
        context->lastNodeId = largest;
        context->elementShape = 4;
        context->requestedShape = 4;
        // Doubling the face's size makes the mesh coarse: r = 5 asks for elements of 10.
        context->elementSize = 2.0 * r;
        context->faceId = face->queryAppId();
        context->worstQuadAngle = 90.0;
        context->surfaceFlag = 1;
        context->allowTriangles = 1;
        context->triangleMap = face->getTriangleMap();
        context->setupFace(0, 10.0, 2.0, 5.0, 1);

        // Work arrays from entry 1, as the decomposition mesher reads them.
        const size_t capacity = 10 * static_cast<size_t>(n) + 1;
        std::vector<int> ids(capacity, 0);
        std::vector<double> u(capacity, 0.0), v(capacity, 0.0), sizes(capacity, 0.0), lengths(capacity, 0.0),
            cosines(capacity, 0.0), sines(capacity, 0.0);
        std::copy_n(contour.m_NodeIds.begin(), n, ids.begin() + 1);
        std::copy_n(contour.m_U.begin(), n, u.begin() + 1);
        std::copy_n(contour.m_V.begin(), n, v.begin() + 1);
        std::copy_n(contour.m_W.begin(), n, sizes.begin() + 1);
        qorPaveParams::set(3, 1, 50, 1, 0, 0, 1, 0);
        displayPoints2D(n, ids.data() + 1, u.data() + 1, v.data() + 1, 0, 0);
        context->loadBoundaryNodes(n, ids.data() + 1, u.data() + 1, v.data() + 1, sizes.data() + 1);

        // Passed by address to the angle step and the mesher, either of which may change it. The
        // crossing test therefore uses count, while the cleaner's loop record keeps the contour's
        // own n.
        int count = n;
        int angleResult = 0;
        const int angles = context->computeLoopAngles(&count, u.data() + 1, v.data() + 1, sizes.data() + 1,
                                                      lengths.data() + 1, cosines.data() + 1, sines.data() + 1,
                                                      ids.data() + 1, &angleResult);
        if (angles != 0)
            throw angles;
        // The test has to come before the meshing, which needs a simple polygon; a contour that
        // crosses itself ends with code 62.
        if (mutPolygonSelfIntersects(count, ids.data() + 1, u.data() + 1, v.data() + 1))
            throw 62;
        int error = 0;
        // Takes the arrays from entry 0 because it counts from 1 itself, whereas the calls above
        // are given the address of entry 1.
        const int answer = qor_mg4(context, &count, u.data(), v.data(), sizes.data(), lengths.data(), cosines.data(),
                                   sines.data(), ids.data(), &error);
        // The mesher reports failure in two ways, and the error argument takes precedence over the
        // return value.
        if (error != 0)
            throw error;
        if (answer != 0)
            throw answer;
        context->copyMeshOut(nodes, elements);

        // The boundary-loop record of the contour, for the cleaner.
        LoopRecord2D loop;
        // The record only borrows the contour's arrays, so they must not be resized before the
        // cleaner has returned.
        loop.iNodeCount = n;
        loop.iFlag = 1;
        loop.piIds = contour.m_NodeIds.data();
        loop.pdU = contour.m_U.data();
        loop.pdV = contour.m_V.data();
        loop.pdSizes = contour.m_W.data();
        std::vector<Mesh2DNode> cleanNodes;
        std::vector<Mesh2DElement> cleanElements;
        // Cleaning is optional: if it fails, the uncleaned mesh is kept and the call still
        // succeeds.
        if (cleanMesh2DInsideLoops(face->queryAppId(), 1, context->allowTriangles, nodes, elements, &loop, cleanNodes,
                                   cleanElements) == 0) {
            nodes.swap(cleanNodes);
            elements.swap(cleanElements);
        }
        showContourMesh(elements, nodes, display.get());
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        // A known code of 0 would look like success, so it becomes 1, as does an exception without
        // a known code.
        result = qorKnownCodeOfCurrentException(code) && code != 0 ? code : 1;
    }
    writeOut();
    return result;
}
