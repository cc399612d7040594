// The sampler's store-back: the planar sample mesh kept as the face's
// background triangle map, with a 3-D point and a size at every node.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "SurfaceSizeControl.h"
#include "TriMapFacade.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qor_error.h"

namespace {

constexpr const char* kModule = "mesh3d/qorSurfaceSampler";
constexpr int kStoreTimer = 14;
constexpr int kTriangleMapError = 97;
constexpr int kMapFailedWarning = 71;
constexpr int kSmartRemeshRequest = -4;
constexpr unsigned int kSmartRemeshDone = 16;

class StoreTimer {
public:
    StoreTimer()
    {
        if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
            monitor->startTimer(kStoreTimer);
    }
    ~StoreTimer()
    {
        if (qorProgressMonitor* monitor = qorProgressMonitor::getInstance())
            monitor->stopTimer(kStoreTimer);
    }
    StoreTimer(const StoreTimer&) = delete;
    StoreTimer& operator=(const StoreTimer&) = delete;
};

// The generated mesh of one call: (u, v) and 3-D point per node and the
// triangles with 0-based node indices.  A quadrilateral, should the
// generator make one, is kept as two triangles so that the map stays whole.
struct SampleMesh {
    int nodeCount = 0;
    int boundaryCount = 0;
    std::vector<double> uv;
    std::vector<double> xyz;
    std::vector<int> triangles;

    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

void readGeneratedMesh(I2DLinMeshGen* generator, SampleMesh& mesh)
{
    int nodes = 0;
    int elements = 0;
    int boundary = 0;
    generator->queryMeshCount(0, &nodes);
    generator->queryMeshCount(1, &elements);
    generator->queryMeshCount(2, &boundary);
    nodes = nodes > 0 ? nodes : 0;
    elements = elements > 0 ? elements : 0;
    mesh.nodeCount = nodes;
    mesh.boundaryCount = boundary > 0 ? (boundary < nodes ? boundary : nodes) : 0;
    mesh.uv.assign(2 * static_cast<size_t>(nodes), 0.0);
    mesh.xyz.assign(3 * static_cast<size_t>(nodes), 0.0);
    const int first = 1;
    if (nodes > 0 && generator->queryNodes(&nodes, &first, mesh.uv.data()) != 0)
        throw kTriangleMapError;
    std::vector<int> corners(4 * static_cast<size_t>(elements), -1);
    std::vector<int> counts(static_cast<size_t>(elements), 0);
    if (elements > 0 && generator->queryElements(&elements, &first, counts.data(), nullptr, corners.data()) != 0)
        throw kTriangleMapError;
    mesh.triangles.clear();
    mesh.triangles.reserve(3 * static_cast<size_t>(elements));
    for (int k = 0; k < elements; ++k) {
        const int* c = corners.data() + 4 * static_cast<size_t>(k);
        mesh.triangles.insert(mesh.triangles.end(), {c[0] - 1, c[1] - 1, c[2] - 1});
        if (counts[k] == 4 && c[3] > 0)
            mesh.triangles.insert(mesh.triangles.end(), {c[0] - 1, c[2] - 1, c[3] - 1});
    }
}

// Interior nodes from position `from` on are mapped to 3-D through the
// face's space strategy, (u, v, 0) without one.  Nodes that cannot be
// mapped are warned about and listed; the answer is the last mapping status.
int mapInteriorNodes(IMeshFace* face, SampleMesh& mesh, int from, std::vector<int>& failed)
{
    ISpaceStrategy* strategy = face->getSpaceStrategy();
    int status = 0;
    for (int p = from; p < mesh.nodeCount; ++p) {
        const double u = mesh.uv[2 * static_cast<size_t>(p)];
        const double v = mesh.uv[2 * static_cast<size_t>(p) + 1];
        double* point = mesh.xyz.data() + 3 * static_cast<size_t>(p);
        if (strategy == nullptr) {
            point[0] = u;
            point[1] = v;
            point[2] = 0.0;
            continue;
        }
        status = strategy->mapToSpace(u, v, point, point + 1, point + 2, 0);
        if (status != 0) {
            REPORT_WARNING(kModule, kMapFailedWarning, face->queryAppId(), 1);
            failed.push_back(p);
        }
    }
    return status;
}

TriMapFacade* buildMap(IMeshFace* face, const SampleMesh& mesh)
{
    TriMapFacade* map = new TriMapFacade(face->queryAppId(), mesh.triangleCount(), mesh.nodeCount,
                                         mesh.triangles.data(), mesh.uv.data(), mesh.xyz.data(), nullptr);
    if (map->GetNumNodes() <= 0 || map->GetNumTriangles() <= 0) {
        delete map;
        throw kTriangleMapError;
    }
    return map;
}

// The face's size-control values (count and values).
std::vector<double> sizeControlValues(SurfaceSizeControl* control)
{
    std::vector<double> values;
    const int count = control->queryNumPoints();
    if (count > 0) {
        values.assign(static_cast<size_t>(count), 0.0);
        control->getSizes(count, values.data());
    }
    return values;
}

// Size values of the map nodes from position `from` on: the node's value
// times the size control's value at its position when the control holds one
// per map node, times the face element size otherwise.  A node without a
// size yet counts as the relative size 1.0; so does a node before `from`
// that the map's initial sizes left without one (a boundary node no boundary
// segment reached): its 1.0 is no length in the face's unit.  The map keeps
// a smaller size on a plain write, so the whole field is cleared and written
// again: a node's size may grow here.
void scaleNodeSizes(IMeshFace* face, ITriangleMap* map, const std::vector<double>& values, int from)
{
    const int count = map->GetNumNodes();
    if (count <= 0)
        return;
    double faceSize = 0.0;
    face->queryElementSize(&faceSize);
    const bool perNode = static_cast<int>(values.size()) == count;
    const TriMapFacade* facade = dynamic_cast<const TriMapFacade*>(map);
    std::vector<double> sizes(static_cast<size_t>(count), 0.0);
    for (int j = 0; j < count; ++j) {
        double& size = sizes[static_cast<size_t>(j)];
        map->GetNodeValues(j, 2, &size);
        if (j < from && (facade == nullptr || !facade->hasRelativeInitialSize(j)))
            continue;
        const double value = size > 0.0 ? size : 1.0;
        size = value * (perNode ? values[static_cast<size_t>(j)] : faceSize);
    }
    map->ClearGrading2D();
    for (int j = 0; j < count; ++j)
        map->SetNodeValues(j, 2, &sizes[static_cast<size_t>(j)]);
}

// Under smart size control: each edge node takes the size of the map node
// at its point, and the edge's grading follows those sizes.
void requestSmartRemesh(IMeshFace* face, ITriangleMap* map, const std::vector<double>& values)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    std::vector<INode*> nodes;
    std::vector<double> positions;
    std::vector<double> sizes;
    int matches[20];
    for (IMeshEdge* edge : edges) {
        nodes.clear();
        edge->queryNodeChain(nodes);
        positions.clear();
        sizes.clear();
        for (INode* node : nodes) {
            double point[3];
            node->queryCoordinates(point);
            const int found = map->FindNodes3d(-1, point, matches);
            int index = -1;
            if (found == 1)
                index = matches[0];
            else if (found == 2)
                index = node->queryMasterScarNode() != nullptr ? matches[1] : matches[0];
            else
                throw kTriangleMapError;
            if (index >= 0 && index < static_cast<int>(values.size()))
                node->setFirstSize(values[static_cast<size_t>(index)]);
            positions.push_back(node->queryThirdSize());
            sizes.push_back(node->queryFirstSize());
        }
        int count = static_cast<int>(positions.size());
        if (count == 0)
            continue;
        positions.front() = 0.0;
        positions.back() = 1.0;
        edge->setNumGradingPoints(&count);
        edge->setGradingPositions(&count, positions.data());
        edge->setGradingSizes(&count, sizes.data());
    }
    face->setMeshFaceStatus(kSmartRemeshDone);
}

int reportFailure(IMeshFace* face, const char* operation)
{
    try {
        throw;
    } catch (const std::bad_alloc& error) {
        std::printf("Error: in %s ..\n", operation);
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", error.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        const int code = qorCodeOfCurrentException();
        if (code > 0)
            REPORT_FATAL_ERROR(kModule, code, face->queryAppId(), 1);
        return code;
    }
}

}  // namespace

int qorSurfaceSampler::store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, void* /*extra*/)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    StoreTimer timer;
    TriMapFacade* map = nullptr;
    try {
        const bool slaveEdge = CUtilMeshFace::hasScarEdges(face);
        GeneratorNodeMap* nodeMap = generator->queryNodeMap();
        if (nodeMap == nullptr)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        const int option = qorOptionCache::getSizeControlOption();

        SampleMesh mesh;
        readGeneratedMesh(generator, mesh);
        for (const auto& entry : *nodeMap) {
            const int p = entry.first;
            if (entry.second == nullptr || p < 0 || p >= mesh.nodeCount)
                continue;
            entry.second->queryCoordinates(mesh.xyz.data() + 3 * static_cast<size_t>(p));
            get2dLocation(entry.second, face, mesh.uv.data() + 2 * static_cast<size_t>(p));
        }

        // With a slave edge or in a patch remesh the boundary is what the node
        // map holds: the interior nodes move down behind it.
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        const bool patchRemesh = tools != nullptr && tools->getMeshingMode() == 9;
        // A generator that answers fewer boundary nodes than its node map
        // holds would have the boundary nodes taken for interior ones.
        int boundary = std::max(givenNodeIndexCount(*nodeMap, mesh.boundaryCount), static_cast<int>(nodeMap->size()));
        boundary = std::min(boundary, mesh.nodeCount);
        if (slaveEdge || patchRemesh) {
            const int kept = static_cast<int>(nodeMap->size());
            if (kept < mesh.boundaryCount) {
                boundary = mesh.boundaryCount;
                const int shift = boundary - kept;
                for (int p = boundary; p < mesh.nodeCount; ++p) {
                    mesh.uv[2 * static_cast<size_t>(p - shift)] = mesh.uv[2 * static_cast<size_t>(p)];
                    mesh.uv[2 * static_cast<size_t>(p - shift) + 1] = mesh.uv[2 * static_cast<size_t>(p) + 1];
                }
                for (int& corner : mesh.triangles)
                    if (corner >= boundary)
                        corner -= shift;
                mesh.nodeCount -= shift;
                mesh.uv.resize(2 * static_cast<size_t>(mesh.nodeCount));
                mesh.xyz.resize(3 * static_cast<size_t>(mesh.nodeCount));
                boundary = kept;
            }
        }

        std::vector<int> failed;
        int result = mapInteriorNodes(face, mesh, boundary, failed);
        map = buildMap(face, mesh);

        if (qorSurfaceAdaptiveLocalRemesh::queryInstance() == nullptr && face->query2DMesherType() != 2) {
            result = map->buildInitialSizes();
            if (result != 0)
                throw result;
        }
        if (!failed.empty())
            result = map->SmoothNodePositions(static_cast<int>(failed.size()), failed.data());

        TriMapFacade* kept = map;
        face->setTriangleMap(map);
        map = nullptr;
        kept->ComputeLengthScaleFactor();
        ITriangleMap* own = face->getLoadedTriangleMap();
        if (option > 1 && own != nullptr)
            kept->setBackgroundMap(own);

        SurfaceSizeControl* control = face->getSizeControl();
        if (control == nullptr)
            return -1;
        if (face->querySizeScale() < 1.0 && static_cast<ITriangleMap*>(kept) != own)
            kept->UpdateBdryGradingForSizemap(face, 2);
        const std::vector<double> values = sizeControlValues(control);

        if (option == 4 && face->querySizeScale() > 0.9 && (face->queryMeshFaceStatus() & kSmartRemeshDone) == 0) {
            requestSmartRemesh(face, kept, values);
            result = kSmartRemeshRequest;
        }
        scaleNodeSizes(face, kept, values, boundary);
        if (face->isSmartSizeTriggered() && option < 3) {
            std::vector<int> interior;
            for (int j = boundary; j < kept->GetNumNodes(); ++j)
                interior.push_back(j);
            kept->SmoothNodeValues(static_cast<int>(interior.size()), interior.data(), nullptr);
        }
        return result;
    } catch (...) {
        delete map;
        return reportFailure(face, "qorSurfaceSampler::store2DMesh");
    }
}

int qorSurfaceSampler::store2DMeshWithPoints(IMeshFace* face, I2DLinMeshGen* generator)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    StoreTimer timer;
    TriMapFacade* map = nullptr;
    try {
        SampleMesh mesh;
        readGeneratedMesh(generator, mesh);
        std::vector<int> failed;
        int result = mapInteriorNodes(face, mesh, mesh.boundaryCount, failed);
        map = buildMap(face, mesh);
        if (qorDebugDisplayFlag()) {
            char name[64];
            std::snprintf(name, sizeof(name), "Delaunay2D_for_MO_%d", face->queryAppId());
            std::vector<int> properties;
            map->WriteMesh(1, name, 2, properties);
        }
        if (!failed.empty())
            result = map->SmoothNodePositions(static_cast<int>(failed.size()), failed.data());

        TriMapFacade* kept = map;
        face->setTriangleMap(map);
        map = nullptr;
        kept->ComputeLengthScaleFactor();
        SurfaceSizeControl* control = face->getSizeControl();
        if (control == nullptr)
            return -1;
        if (face->querySizeScale() < 1.0 && static_cast<ITriangleMap*>(kept) != face->getLoadedTriangleMap())
            kept->UpdateBdryGradingForSizemap(face, 2);
        scaleNodeSizes(face, kept, sizeControlValues(control), 0);
        return result;
    } catch (...) {
        delete map;
        return reportFailure(face, "qorSurfaceSampler::store2DMeshWithPoints");
    }
}
