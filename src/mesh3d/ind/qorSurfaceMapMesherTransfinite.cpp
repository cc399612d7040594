// The map mesher's transfinite meshing of mapped wall faces of repair
// volumes: the boundary nodes and the four corners of a face go to the
// free-map kernel's transfinite record in three dimensions, and the nodes
// and quadrilaterals it returns are created on the face.
#include <algorithm>
#include <vector>

#include "CFeWorkSpace.h"
#include "FreeMapContext.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISuperMeshEdge.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

// Meshes faces of a list with quadrilaterals, one face at a time, through a free-map record. For
// each qualifying face the list version calls the single-face version, which fills the record from
// the face's loop and corners, runs the kernel and turns the answer into nodes and quads. A map
// from node id to node joins the two halves: input puts the boundary nodes in, creation adds the
// new ones and looks up element corners there. Failures travel mainly as mesh states on the faces,
// which a closing pass over the list turns into one result.
constexpr const char* kTransfiniteText = "qorSurfaceMapMesher::mesh3DTransfinite";
// Serves both as a return code and as a mesh state; 93 and 107 are used as mesh states too, so
// changing a value affects state comparisons as well as reports.
constexpr int kFailedToMesh = 1;
constexpr int kAbort = 27;
constexpr int kNoMemory = 28;
constexpr int kNoParity = 74;
constexpr int kFailedIn3D = 89;
constexpr int kFrozenDataFailed = 93;
constexpr int kNoTriangles = 102;
constexpr int kTransfiniteFailed = 107;
// Not an error code: the mesh type a face must have before the list version will mesh it.
constexpr int kCanBeMapMeshed = 4;
constexpr int kTransfiniteOrigin = 5;

// Throws the error class instead of an int, so the handlers that turn int codes into return values
// do not catch an abort.
void pollAbort()
{
    if (qorDebugIsAbortRequested())
        throw TYX::CaeQor::Error(kAbort);
}

// Whether the face asks to be meshed: its boundary changed, or one of its
// three meshing request marks is set.
bool needsMesh(IMeshFace* face)
{
    return face->areEdgesChanged() || face->needsReflatten() != 0 || face->needsReprojection() != 0 ||
           face->isFaceSettingChanged();
}

// The face's corner vertices, as the map mesher stored them with its
// sides; the number the face holds.
int cornerVertices(IMeshFace* face, IMeshVertex* corners[4])
{
    // Cleared first so that a slot getCorners leaves unfilled reads as null, which the caller
    // tests for.
    std::fill(corners, corners + 4, nullptr);
    return std::clamp(face->getCorners(corners), 0, 4);
}

// The record's arrays are released however the face's meshing ends.
struct RecordRelease {
    FreeMapContext& record;
    ~RecordRelease() { freeMapReleaseContext(&record); }
};

}  // namespace

// Fills the record and seeds the node map; the record is usable only after every step here has
// succeeded. Returns 0 or a non-zero code.
int qorSurfaceMapMesher::buildTransfiniteInput(IMeshFace* face, TransfiniteNodeMap& nodes, FreeMapContext& record)
{
    try {
        freeMapReleaseContext(&record);
        IMeshLoop* loops[2] = {nullptr, nullptr};
        if (face->queryNumLoops() < 1 || face->getLoops(loops) < 1 || loops[0] == nullptr)
            return kFailedIn3D;
        IMeshVertex* corners[4];
        // A face without exactly four corners is not an error here. The caller goes on to
        // createTransfiniteMesh, which refuses a record whose boundaryCount is not positive.
        if (cornerVertices(face, corners) != 4)
            return 0;
        double cornerPoints[12] = {};
        INode* cornerNodes[4] = {};
        for (int k = 0; k < 4; ++k) {
            INode* node = corners[k] != nullptr ? corners[k]->queryNode() : nullptr;
            if (node == nullptr)
                return kFailedIn3D;
            cornerNodes[k] = node;
            // Three coordinates per corner, so corner 2 fills entries 6 to 8 of the twelve.
            node->queryCoordinates(cornerPoints + 3 * k);
        }
        double size = 0.0;
        face->queryElementSize(&size);
        const int count = countLoopNodes(loops[0], false);
        if (count <= 0)
            return kFailedIn3D;
        std::vector<INode*> loopNodes(static_cast<size_t>(count), nullptr);
        const int got = getLoopNodesFiltered(loops[0], loopNodes.data());
        if (got < 1)
            return kFailedIn3D;
        // Sized by the number of nodes delivered, not by the earlier count, since the filtered
        // walk may give fewer.
        std::vector<int> ids(static_cast<size_t>(got));
        std::vector<double> x(ids.size()), y(ids.size()), z(ids.size());
        for (int i = 0; i < got; ++i) {
            INode* node = loopNodes[static_cast<size_t>(i)];
            double p[3];
            node->queryCoordinates(p);
            ids[static_cast<size_t>(i)] = node->queryId();
            x[static_cast<size_t>(i)] = p[0];
            y[static_cast<size_t>(i)] = p[1];
            z[static_cast<size_t>(i)] = p[2];
            // Boundary nodes enter the map now because the returned elements name them by id, next
            // to nodes that do not exist yet.
            nodes[node->queryId()] = node;
        }
        if (freeMapInitContext(got, ids.data(), &record) != 0)
            return kFailedIn3D;
        record.dimension = 3;
        freeMapSetMode(4, &record);
        freeMapSetElementSize(size, &record);
        freeMapSetBoundaryUVW(x.data(), y.data(), z.data(), &record);
        // Numbering starts from the workspace's next id: a new node with a boundary node's id
        // would replace that node's entry in the map. Without a workspace it starts at 1.
        freeMapSetNextNodeId(CFeWorkSpace::hasInstance() ? CFeWorkSpace::getInstance()->queryNextNodeId() : 1,
                             &record);
        freeMapSetCorners(4, cornerPoints, &record);
        // The corners by their node ids, and the side counts from the loop
        // positions between them.
        int at[4] = {-1, -1, -1, -1};
        // The search does not stop at the first match, so a node listed twice in the loop gives
        // its last position. A corner that is not among the loop's nodes ends the attempt.
        for (int k = 0; k < 4; ++k) {
            record.cornerIds[k] = cornerNodes[k]->queryId();
            for (int i = 0; i < got; ++i)
                if (ids[static_cast<size_t>(i)] == record.cornerIds[k])
                    at[k] = i;
            if (at[k] < 0)
                return kFailedIn3D;
        }
        // Counts intervals in loop direction, wrapping past the end of the list. With 20 nodes and
        // corners at 17, 3 and 7, the first side gives (-14 + 20) % 20 = 6 and the second 4. Only
        // these two sides are measured; the other two are not compared with them.
        auto between = [&](int from, int to) { return ((at[to] - at[from]) % got + got) % got; };
        record.intervalsM = between(0, 1);
        record.intervalsN = between(1, 2);
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return kFailedToMesh;
    }
}

// Needs the record and map as buildTransfiniteInput left them. Nodes are created before quads,
// because each quad corner must already be found in the map.
int qorSurfaceMapMesher::createTransfiniteMesh(IMeshFace* face, TransfiniteNodeMap& nodes, FreeMapContext& record)
{
    try {
        int nodeCount = 0;
        int elementCount = 0;
        // The order matters: the boundary is checked before the kernel runs, and the element count
        // is read only after it has run. The two local counts just receive output; the loops below
        // use the record's own.
        if (record.boundaryCount <= 0 || freeMapRunPass(&record, &nodeCount, &elementCount) != 0 ||
            record.elementCount <= 0)
            return kFailedIn3D;
        for (int i = 0; i < record.nodeCount; ++i) {
            const int id = record.nodeIds[i];
            // An entry with a negative id gets no new node, so an element using that id relies on
            // the map already holding it.
            if (id < 0)
                continue;
            const double w = record.nodeW != nullptr ? record.nodeW[i] : 0.0;
            INode* node = face->createNode(record.nodeU[i], record.nodeV[i], w);
            if (node == nullptr)
                return kFailedIn3D;
            nodes[id] = node;
        }
        for (int e = 0; e < record.elementCount; ++e) {
            INode* corners[4] = {};
            for (int k = 0; k < 4; ++k) {
                // Element e owns entries 4e to 4e + 3, so element 2 reads 8 to 11. The sign is
                // dropped for the lookup: -57 finds node 57.
                const auto it = nodes.find(std::abs(record.elementNodes[4 * e + k]));
                if (it == nodes.end())
                    return kFailedIn3D;
                corners[k] = it->second;
            }
            if (face->addQuad(corners, true) == nullptr)
                return kFailedIn3D;
        }
        face->setMesherUsed(kTransfiniteOrigin);
        // The mesh is made: the face's weld-row definition no longer
        // applies.
        face->setWeldRowState(0);
        return 0;
    } catch (int code) {
        return code;
    } catch (...) {
        return kFailedToMesh;
    }
}

// Returns 0 both for a face it meshed and for one that needed nothing. A face already in the
// failed state is reported again but not retried.
int qorSurfaceMapMesher::mesh3DTransfinite(IMeshFace* face)
{
    if (face == nullptr || face->isMeshed())
        return 0;
    const int id = face->queryAppId();
    if (face->queryMeshState() == kFailedToMesh) {
        REPORT_FATAL_ERROR(kTransfiniteText, kFailedToMesh, id, 1);
        return kFailedToMesh;
    }
    if (!needsMesh(face))
        return 0;
    FreeMapContext record;
    // Declared after the record, so it is destroyed first and its reference is still valid when it
    // releases the arrays, also when an exception leaves the function.
    RecordRelease release{record};
    TransfiniteNodeMap nodes;
    int code = 0;
    try {
        face->verifyTessellationMaps();
        select2DMesher(face);
        // Whatever code the input step gives, the face is reported with 89, while a code from the
        // creation step is kept as it is.
        if (buildTransfiniteInput(face, nodes, record) != 0) {
            face->setMeshState(kFailedToMesh);
            code = kFailedIn3D;
        } else if ((code = createTransfiniteMesh(face, nodes, record)) != 0) {
            face->setMeshState(kFailedToMesh);
        } else if (alignTriangleDiagonals(face) != 0) {
            face->setMeshState(kFailedToMesh);
            code = kNoTriangles;
        } else {
            face->setMeshState(0);
        }
    } catch (int thrown) {
        // An int thrown by one of the steps becomes the result and is reported below; this handler
        // does not touch the face's mesh state.
        code = thrown;
    }
    if (code != 0)
        REPORT_FATAL_ERROR(kTransfiniteText, code, id, 1);
    return code;
}

// A single face's code is not returned, except 28, which stops the run. Other failures are picked
// up from the mesh states in the second loop.
int qorSurfaceMapMesher::mesh3DTransfinite(int count, IMeshFace** faces)
{
    if (count < 1 || faces == nullptr)
        return 0;
    int result = 0;
    try {
        moveSeamFacesFirst(count, faces);
        const int grading = synchronizeGrading(count, faces);
        if (grading != 0)
            throw grading;
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
        int last = 0;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr || face->queryMeshState() == kFailedToMesh ||
                face->queryMeshState() == kFrozenDataFailed)
                continue;
            // Faces that fail this test are left unmeshed here but still go through the closing
            // pass.
            if (face->isRepairFace() && face->queryWallState() != 0 && face->queryMeshType() == kCanBeMapMeshed) {
                pollAbort();
                last = mesh3DTransfinite(face);
                pollAbort();
                if (monitor != nullptr)
                    monitor->reportFaceMeshing(count, i + 1, face);
            }
            // Tested after each face, so running out of memory ends the run before another face is
            // started.
            if (last == kNoMemory)
                throw kNoMemory;
        }
        const bool quadOnly = qorOptionCache::getEffectiveQuadOnlyOption() == 1;
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            if (face == nullptr)
                continue;
            const int state = face->queryMeshState();
            // A mesh that breaks the quad-only option is deleted and reported with 74, but the
            // loop continues and the return value is unaffected.
            if (state == 0 && quadOnly && face->isMeshed() && !face->isQuadOnlySatisfied()) {
                face->deleteMesh(true);
                REPORT_FATAL_ERROR(kTransfiniteText, kNoParity, face->queryAppId(), 1);
            } else if (state == kFailedToMesh) {
                // Changes state 1 to 107 and stops at the first such face, so later ones keep
                // state 1. A face that had already failed before this call counts too.
                face->setMeshState(kTransfiniteFailed);
                REPORT_FATAL_ERROR(kTransfiniteText, kTransfiniteFailed, face->queryAppId(), 1);
                throw kTransfiniteFailed;
            }
        }
    } catch (int code) {
        result = code;
    } catch (const TYX::CaeQor::Error&) {
        // Passes an abort on to the caller; without this handler the catch-all below would swallow
        // it.
        throw;
    } catch (...) {
    }
    return result;
}
