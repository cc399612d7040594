#include "CMeshGeomFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshEdge.h"
#include "CMeshLoop.h"
#include "CMeshLoopFamily.h"
#include "CMeshRepairEdge.h"
#include "CMeshRepairVolume.h"
#include "CMeshSurface.h"
#include "CMeshVertex.h"
#include "CMeshVertexClone.h"
#include "CMeshVirtualVertex.h"
#include "CMeshVolume.h"
#include "CSuperMeshEdge.h"
#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "INode.h"
#include "IVertex.h"
#include "IVolume.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qor_error.h"

namespace {

CMeshGeomFactory* s_pzMeshGeomFactory = nullptr;

constexpr const char* kCreateSurfaceTag = "CMeshGeomFactory::createMeshSurface";
constexpr const char* kCreateVolumeTag = "CMeshGeomFactory::createMeshVolume";

bool haveWorkspaces() { return CFeWorkSpace::getInstance() != nullptr && CAppWorkSpace::getInstance() != nullptr; }

// Undoes the vertex bindings of an edge that is dropped before anyone
// holds it, then deletes it.
void discardEdge(CMeshEdge* edge)
{
    edge->setStartVertex(nullptr);
    edge->setEndVertex(nullptr);
    delete edge;
}

}  // namespace

bool qorMeshEdgeIdLess::operator()(const IMeshEdge* a, const IMeshEdge* b) const
{
    const int ia = a ? a->queryId() : 0;
    const int ib = b ? b->queryId() : 0;
    return ia != ib ? ia < ib : std::less<const IMeshEdge*>()(a, b);
}

CMeshGeomFactory* CMeshGeomFactory::resetInstance()
{
    deleteInstance();
    s_pzMeshGeomFactory = new (std::nothrow) CMeshGeomFactory();
    return s_pzMeshGeomFactory;
}

CMeshGeomFactory* CMeshGeomFactory::getInstance() { return s_pzMeshGeomFactory; }

void CMeshGeomFactory::deleteInstance()
{
    CMeshGeomFactory* factory = s_pzMeshGeomFactory;
    s_pzMeshGeomFactory = nullptr;
    delete factory;
}

CMeshGeomFactory::~CMeshGeomFactory() { CFeWorkSpace::deleteInstance(); }

// ---- vertices

IMeshVertex* CMeshGeomFactory::getMeshVertex(int hostId)
{
    if (hostId < 0)
        return nullptr;
    if (IMeshVertex* found = CAppWorkSpace::getInstance()->findMeshVertex(hostId))
        return found;
    CGeomFactory* geometry = CGeomFactory::getInstance();
    if (!haveWorkspaces() || !geometry)
        return nullptr;
    return createMeshVertex(geometry->createVertex(hostId));
}

// One id scheme on every path: a vertex takes its geometry vertex's id, and
// the host id is looked up first, so a get and a create of one host vertex
// meet the same object.
IMeshVertex* CMeshGeomFactory::createMeshVertex(IVertex* vertex)
{
    if (!vertex || !haveWorkspaces())
        return nullptr;
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    if (IMeshVertex* found = app->findMeshVertex(vertex->queryAppId()))
        return found;
    if (IMeshVertex* found = fe->findMeshVertex(vertex->queryId()))
        return found;
    auto* made = new CMeshVertex(vertex->queryId(), qorServices::getMeshVertexSupport(), vertex);
    if (!fe->addMeshVertex(made)) {
        delete made;
        return nullptr;
    }
    app->addMeshVertex(made);
    return made;
}

IMeshVertex* CMeshGeomFactory::createMeshVertexClone(IMeshVertex* vertex)
{
    if (!vertex || !CFeWorkSpace::getInstance())
        return nullptr;
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    auto* clone = new CMeshVertexClone(fe->queryNextMeshVertexId(), vertex);
    if (!fe->addMeshVertex(clone)) {
        delete clone;
        return nullptr;
    }
    if (CMeshVertex* source = dynamic_cast<CMeshVertex*>(vertex))
        source->setHasClone(1);
    if (vertex->queryNode())
        vertex->createCloneNode();
    return clone;
}

IMeshVertex* CMeshGeomFactory::createMeshVirtualVertex(INode* node)
{
    if (!node)
        return nullptr;
    if (IMeshGeometry* geometry = node->queryGeometry(); geometry && geometry->queryDimension() == 0)
        return dynamic_cast<IMeshVertex*>(geometry);
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    if (!fe)
        return nullptr;
    const int id = -node->queryId();
    if (IMeshVertex* found = fe->findMeshVertex(id))
        return found;
    auto* made = new CMeshVirtualVertex(id, node);
    if (!fe->addMeshVertex(made)) {
        delete made;
        return nullptr;
    }
    return made;
}

// ---- edges

IMeshEdge* CMeshGeomFactory::getMeshEdge(int hostId)
{
    if (hostId < 0)
        return nullptr;
    if (IMeshEdge* found = CAppWorkSpace::getInstance()->findMeshEdge(hostId))
        return found;
    CGeomFactory* geometry = CGeomFactory::getInstance();
    if (!haveWorkspaces() || !geometry)
        return nullptr;
    return createMeshEdge(geometry->createEdge(hostId));
}

IMeshEdge* CMeshGeomFactory::createMeshEdge(IEdge* edge)
{
    if (!edge || !haveWorkspaces())
        return nullptr;
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    if (IMeshEdge* found = app->findMeshEdge(edge->queryAppId()))
        return found;
    if (IMeshEdge* found = fe->findMeshEdge(edge->queryId()))
        return found;
    IMeshVertex* start = createMeshVertex(edge->queryStartVertex());
    IMeshVertex* end = createMeshVertex(edge->queryEndVertex());
    auto* made = new CMeshEdge(edge->queryId(), qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(),
                               edge, start, end);
    if (!fe->addMeshEdge(made)) {
        discardEdge(made);
        return nullptr;
    }
    app->addMeshEdge(made);
    return made;
}

IMeshEdge* CMeshGeomFactory::createMeshEdgeTwin(IEdge* edge)
{
    if (!edge || !CFeWorkSpace::getInstance())
        return nullptr;
    IMeshEdge* registered = CAppWorkSpace::getInstance()->findMeshEdge(edge->queryAppId());
    if (!registered)
        return nullptr;
    IMeshVertex* start = createMeshVertex(edge->queryStartVertex());
    IMeshVertex* end = createMeshVertex(edge->queryEndVertex());
    auto* twin = new CMeshEdge(edge->queryId(), qorServices::getMeshEdgeSupport(), qorServices::getPatchSupport(),
                               edge, start, end);
    twin->setMasterEdge(registered);
    // Where the key is taken the twin stays unfiled; its loop owns it.
    CFeWorkSpace::getInstance()->addMeshEdge(twin);
    return twin;
}

void CMeshGeomFactory::replaceEdgeStartVertex(IMeshEdge* edge, IMeshVertex* vertex)
{
    if (edge)
        edge->setStartVertex(vertex);
}

void CMeshGeomFactory::replaceEdgeEndVertex(IMeshEdge* edge, IMeshVertex* vertex)
{
    if (edge)
        edge->setEndVertex(vertex);
}

// ---- loops

IMeshLoopFamily* CMeshGeomFactory::createMeshLoopFamily(int count, IMeshLoop* const* loops)
{
    if (count <= 0 || !loops)
        return nullptr;
    return new CMeshLoopFamily(count, loops);
}

IMeshLoop* CMeshGeomFactory::createMeshLoop(int count, IMeshEdge* const* edges, const int* senses)
{
    if (count < 1 || !edges)
        return nullptr;
    return new CMeshLoop(count, edges, senses);
}

IMeshLoop* CMeshGeomFactory::createMeshLoopFromGeometry(ILoop* loop)
{
    if (!loop)
        return nullptr;
    const int n = loop->queryNumEdges();
    if (n <= 0)
        return nullptr;
    std::vector<IEdge*> geomEdges(static_cast<size_t>(n), nullptr);
    std::vector<int> senses(static_cast<size_t>(n), 1);
    const int count = loop->queryEdgesAndSenses(geomEdges.data(), senses.data());
    if (count <= 0)
        return nullptr;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(count), nullptr);
    std::vector<IMeshEdge*> unfiled;
    try {
        for (int i = 0; i < count; ++i) {
            IEdge* geom = geomEdges[static_cast<size_t>(i)];
            if (!geom)
                continue;
            bool repeated = false;
            for (int k = 0; k < i && !repeated; ++k)
                repeated = geomEdges[static_cast<size_t>(k)] &&
                           geomEdges[static_cast<size_t>(k)]->queryAppId() == geom->queryAppId();
            IMeshEdge* made = repeated ? createMeshEdgeTwin(geom) : createMeshEdge(geom);
            edges[static_cast<size_t>(i)] = made;
            if (repeated && made && CFeWorkSpace::getInstance()->findMeshEdge(made->queryId()) != made)
                unfiled.push_back(made);
        }
        IMeshLoop* made = createMeshLoop(count, edges.data(), senses.data());
        CMeshLoop* meshLoop = dynamic_cast<CMeshLoop*>(made);
        for (IMeshEdge* twin : unfiled) {
            if (meshLoop)
                meshLoop->adoptEdge(twin);
            else
                delete twin;
        }
        return made;
    } catch (int) {
        for (IMeshEdge* twin : unfiled)
            delete twin;
        return nullptr;
    }
}

// ---- super edges

ISuperMeshEdge* CMeshGeomFactory::createSuperMeshEdge(int count, IMeshEdge* const* edges, IMeshFace* face)
{
    if (count < 1 || edges == nullptr)
        return nullptr;
    // A null entry would leave the side without members.
    for (int i = 0; i < count; ++i)
        if (edges[i] == nullptr)
            return nullptr;
    CSuperMeshEdge* made = nullptr;
    try {
        made = new CSuperMeshEdge(count, edges);
        // A side the database refuses would be owned by no one.
        if (CFeWorkSpace::getInstance()->addSuperMeshEdge(made) <= 0) {
            delete made;
            return nullptr;
        }
    } catch (...) {
        delete made;
        return nullptr;
    }
    try {
        for (int i = 0; i < count; ++i)
            edges[i]->addSuperEdge(made);
        if (face)
            made->setFace(face);
    } catch (...) {
        // Filed, and known to the members told so far: the database keeps
        // it and deletes it with the rest.
        return nullptr;
    }
    return made;
}

ISuperMeshEdgeClan* CMeshGeomFactory::createSuperMeshEdgeClan(int count, ISuperMeshEdge* const* superEdges)
{
    CSuperMeshEdgeClan* made = nullptr;
    try {
        made = new CSuperMeshEdgeClan(count, superEdges);
        // A clan the database refuses would be owned by no one; deleting it
        // takes its id back from the sides.
        if (CFeWorkSpace::getInstance()->addSuperMeshEdgeClan(made) <= 0) {
            delete made;
            return nullptr;
        }
    } catch (...) {
        delete made;
        return nullptr;
    }
    return made;
}

// ---- faces

IMeshFace* CMeshGeomFactory::getMeshSurface(int hostId, int flatten, int check)
{
    if (hostId < 0)
        return nullptr;
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    if (app)
        if (IMeshFace* found = app->findMeshFace(hostId))
            return found;
    CGeomFactory* geometry = CGeomFactory::getInstance();
    if (!haveWorkspaces() || !geometry)
        return nullptr;
    IFace* face = geometry->createSurface(hostId);
    if (!face)
        return nullptr;
    IMeshFace* made = createMeshSurface(face, flatten, check);
    if (made) {
        // Filed already by the create; a repeated filing changes nothing.
        CFeWorkSpace::getInstance()->addMeshFace(made);
        CAppWorkSpace::getInstance()->addMeshFace(made);
    }
    return made;
}

IMeshFace* CMeshGeomFactory::createMeshSurface(IFace* face, int flatten, int check)
{
    if (!face)
        return nullptr;
    TYX::CaeQor::IMeshFaceSupport* faceSupport = qorServices::getMeshFaceSupport();
    TYX::CaeQor::IPatchSupport* patchSupport = qorServices::getPatchSupport();
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    const int mode = tools ? tools->getMeshingMode() : 4;

    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    if (fe)
        if (IMeshFace* found = fe->findMeshFace(face->queryId()))
            return found;
    if (!fe || !app)
        return nullptr;

    // Loop families built but not yet handed to the face belong to this
    // operation; the face owns those it was given.
    std::vector<IMeshLoopFamily*> families;
    std::vector<IMeshLoop*> loops;
    size_t given = 0;
    CMeshSurface* made = nullptr;
    bool filed = false;
    IMeshFace* result = nullptr;
    // A face that fails before it is filed would belong to no one: its
    // edges let go of it and it is deleted with its families.
    auto dropUnfiled = [&]() {
        for (IMeshLoop* loop : loops)
            delete loop;
        loops.clear();
        for (size_t i = given; i < families.size(); ++i)
            delete families[i];
        families.clear();
        if (made && !filed) {
            made->detachFromBounds();
            delete made;
        }
        made = nullptr;
        result = nullptr;
    };

    try {
        // The loops of each family; a family is made when one of its loops is.
        const int familyCount = face->queryNumLoopFamilies();
        if (familyCount <= 0 || face->queryNumEdges() <= 0)
            return nullptr;
        std::vector<ILoopFamily*> geomFamilies(static_cast<size_t>(familyCount), nullptr);
        const int gotFamilies = face->queryLoopFamilies(geomFamilies.data());
        geomFamilies.resize(static_cast<size_t>(std::clamp(gotFamilies, 0, familyCount)));
        families.reserve(geomFamilies.size());
        std::vector<ILoop*> geomLoops;
        for (ILoopFamily* geomFamily : geomFamilies) {
            const int loopCount = geomFamily ? geomFamily->queryNumLoops() : 0;
            if (loopCount <= 0)
                continue;
            geomLoops.assign(static_cast<size_t>(loopCount), nullptr);
            const int gotLoops = geomFamily->queryLoops(geomLoops.data());
            geomLoops.resize(static_cast<size_t>(std::clamp(gotLoops, 0, loopCount)));
            loops.clear();
            for (ILoop* geomLoop : geomLoops)
                if (IMeshLoop* loop = createMeshLoopFromGeometry(geomLoop))
                    loops.push_back(loop);
            if (loops.empty())
                continue;
            IMeshLoopFamily* family = createMeshLoopFamily(static_cast<int>(loops.size()), loops.data());
            if (!family) {
                for (IMeshLoop* loop : loops)
                    delete loop;
                loops.clear();
                continue;
            }
            loops.clear();
            families.push_back(family);
        }
        if (families.empty())
            return nullptr;

        // The face with its families, then every edge of every loop as a
        // bound: family by family, outer loop first, edges in loop order.
        made = new CMeshSurface(face->queryId(), faceSupport, patchSupport, face);
        for (IMeshLoopFamily* family : families) {
            made->addLoopFamily(family);
            ++given;
        }
        std::vector<IMeshLoop*> familyLoops;
        std::vector<IMeshEdge*> edges;
        for (IMeshLoopFamily* family : families) {
            const int loopCount = std::max(0, family->queryNumLoops());
            familyLoops.assign(static_cast<size_t>(loopCount), nullptr);
            const int gotLoops = family->getLoops(familyLoops.data());
            familyLoops.resize(static_cast<size_t>(std::clamp(gotLoops, 0, loopCount)));
            for (IMeshLoop* loop : familyLoops) {
                const int edgeCount = loop ? loop->queryNumEdges() : 0;
                if (edgeCount <= 0)
                    continue;
                edges.assign(static_cast<size_t>(edgeCount), nullptr);
                edges.resize(static_cast<size_t>(std::clamp(loop->getEdges(edges.data()), 0, edgeCount)));
                for (IMeshEdge* edge : edges)
                    if (edge)
                        made->addEdge(edge);
            }
        }

        if (!fe->addMeshFace(made)) {
            dropUnfiled();
            return nullptr;
        }
        filed = true;
        families.clear();
        app->addMeshFace(made);
        result = made;

        qorDebugAbortCheckpoint();

        // Hex sweep: a face without a size of its own takes the repair-face size.
        if (mode == 5) {
            double size = 0.0;
            made->queryElementSize(&size);
            const double repairSize = qorRunState::getRepairFaceElementSize();
            if (size <= 0.0 && repairSize > 0.0)
                made->setElementSize(repairSize);
        }

        flagMatchEdges(made);

        if (flatten) {
            std::vector<IMeshFace*> alone(1, made);
            CUtilMeshFace::qorFlattening(alone);
        }

        qorDebugAbortCheckpoint();

        const bool layerIntervals = mode != 5 && mode != 9;
        if (check) {
            if (CUtilMeshFace::isFrozenWithoutHostRecord(made)) {
                result = nullptr;
            } else {
                if (made->markVisited(0))
                    made->setSizeScale(1.0);
                if (layerIntervals)
                    made->setLayerLoopIntervals();
            }
        } else {
            if (made->queryNumFaceLines() != 0)
                made->load();
            const int code = made->loadFrozenData(true, true, false);
            if (code != 0) {
                // Reported and left out of the answer; the face stays filed.
                qorLogPrintf(" %s  failed to load frozen data for Face ID %d. \n", kCreateSurfaceTag,
                             made->queryUserId());
                REPORT_FATAL_ERROR(kCreateSurfaceTag, code, made->queryAppId(), 1);
                result = nullptr;
            } else if (layerIntervals) {
                made->setLayerLoopIntervals();
            }
        }

        if (mode == 3 && result) {
            int shape = 0;
            if (made->queryHostShape(&shape)) {
                if (shape == 14)
                    made->setDimple();
                else if (shape == 20)
                    made->setBoxWithHole();
            }
        }
        return result;
    } catch (const TYX::CaeQor::Error&) {
        dropUnfiled();
        throw;
    } catch (...) {
        if (!filed)
            dropUnfiled();
        return result;
    }
}

// Marks each edge of the face whose host names a match edge; the mark keeps
// the question to one per edge over all faces that share it.
void CMeshGeomFactory::flagMatchEdges(IMeshFace* face)
{
    constexpr int kMatchEdgeFlag = 0x400000;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges) {
        if (!edge || (edge->queryEdgeFlags() & kMatchEdgeFlag) != 0)
            continue;
        // The dependency record handed on to the host: int 0, int 3, then zeros.
        int record[kMatchRecordInts] = {};
        record[1] = 3;
        IMeshEdge* match = nullptr;
        bool flag = false;
        if (edge->queryMatchEdge(&match, &flag, record)) {
            qorLogPrintf(" -> Match Edge Id : %d \n", edge->queryDisplayId());
            edge->addEdgeFlags(kMatchEdgeFlag);
        }
    }
}

// ---- volumes

IMeshVolume* CMeshGeomFactory::getMeshVolume(int hostId, int flatten)
{
    if (hostId < 0)
        return nullptr;
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    if (app)
        if (IMeshVolume* found = app->findMeshVolume(hostId))
            return found;
    CGeomFactory* geometry = CGeomFactory::getInstance();
    if (!haveWorkspaces() || !geometry)
        return nullptr;
    IVolume* volume = geometry->createVolume(hostId);
    if (!volume)
        return nullptr;
    IMeshVolume* made = createMeshVolume(volume, flatten);
    if (!made)
        return nullptr;
    // Filed already by the create; a repeated filing changes nothing.
    CFeWorkSpace::getInstance()->addMeshVolume(made);
    CAppWorkSpace::getInstance()->addMeshVolume(made);
    const int status = made->queryVolumeStatus();
    if (status != 93 && status != 105 && status != 232 && status != 233) {
        CFeWorkSpace::getInstance()->addMeshVolume(made);
        CAppWorkSpace::getInstance()->addMeshVolume(made);
    }
    // The volume is answered whatever its frozen load reports.
    made->loadFrozenData();
    return made;
}

// The volume over a geometry volume with a mesh face for each of its faces.
// Faces whose frozen mesh failed on the first pass are made again (the
// registered face is found), joined to the volume and read once more; a
// failure there marks the face and the volume with its code.
IMeshVolume* CMeshGeomFactory::createMeshVolume(IVolume* volume, int flatten)
{
    if (!volume)
        return nullptr;
    CMeshVolume* made = nullptr;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorProgressMonitor* monitor = tools ? tools->getProgressMonitor() : nullptr;
        if (tools && !monitor)
            throw 28;
        CFeWorkSpace* fe = CFeWorkSpace::getInstance();
        CAppWorkSpace* app = CAppWorkSpace::getInstance();
        if (fe)
            if (IMeshVolume* found = fe->findMeshVolume(volume->queryId()))
                return found;
        if (!fe || !app)
            return nullptr;

        const int faceCount = volume->queryNumFaces();
        std::vector<IFace*> geomFaces;
        if (faceCount > 0) {
            geomFaces.assign(static_cast<size_t>(faceCount), nullptr);
            geomFaces.resize(static_cast<size_t>(std::clamp(volume->queryFaces(geomFaces.data()), 0, faceCount)));
        }
        made = new CMeshVolume(volume->queryId(), qorServices::getMeshVolumeSupport(), volume);
        // Filed at once, so that a failure on the way never leaves the volume
        // owned by no one; the host-id registry takes it when it is complete.
        if (!fe->addMeshVolume(made)) {
            delete made;
            made = nullptr;
            return nullptr;
        }

        std::vector<IMeshFace*> madeFaces;
        if (faceCount > 0) {
            if (monitor)
                monitor->setBasePercent(0.0);
            std::vector<IFace*> setAside;
            IMeshFace* previous = nullptr;
            for (size_t i = 0; i < geomFaces.size(); ++i) {
                if (monitor)
                    monitor->reportLoadingVolume(made, static_cast<int>(i) + 1, previous);
                IMeshFace* face = createMeshSurface(geomFaces[i], 0, 0);
                previous = face;
                if (face) {
                    made->addFace(face);
                    madeFaces.push_back(face);
                } else if (geomFaces[i]) {
                    setAside.push_back(geomFaces[i]);
                }
            }
            for (IFace* geomFace : setAside) {
                IMeshFace* face = createMeshSurface(geomFace, 0, 0);
                if (!face)
                    continue;
                madeFaces.push_back(face);
                const int code = face->loadFrozenData(true, true, false);
                made->addFace(face);
                if (code != 0) {
                    face->setMeshState(code);
                    REPORT_FATAL_ERROR(kCreateVolumeTag, code, face->queryAppId(), 1);
                    made->setVolumeStatus(code);
                }
            }
        }
        app->addMeshVolume(made);

        if (flatten && !madeFaces.empty())
            CUtilMeshFace::qorFlattening(madeFaces);
        return made;
    } catch (const std::bad_alloc&) {
        std::printf("CMeshGeomFactory::createmeshVolume catch(int) ret=>%d\n", 28);
        return made;
    } catch (int code) {
        std::printf("CMeshGeomFactory::createmeshVolume catch(int) ret=>%d\n", code);
        return made;
    }
}

// ---- repair entities and node loops come with their own parts of the
// build.

// A library-made edge between two mesh vertices over a straight repair
// geometry edge.  Id 0 asks for fresh ids past the registered host ids (one
// for the geometry edge, one for the mesh edge); a given id serves both.
static IMeshEdge* makeMeshRepairEdge(int id, IMeshVertex* start, IMeshVertex* end)
{
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    CGeomFactory* geometry = CGeomFactory::getInstance();
    if (!fe || !app || !geometry)
        return nullptr;
    if (IMeshEdge* found = app->findMeshEdge(id))
        return found;
    if (IMeshEdge* found = fe->findMeshEdge(id))
        return found;
    IVertex* geomStart = start ? start->queryGeomVertex() : nullptr;
    IVertex* geomEnd = end ? end->queryGeomVertex() : nullptr;
    if (!geomStart || !geomEnd)
        return nullptr;
    IEdge* geomEdge = geometry->createRepairEdge(id != 0 ? id : app->queryNextEdgeId(), geomStart, geomEnd);
    if (!geomEdge)
        return nullptr;
    auto* made = new CMeshRepairEdge(id != 0 ? id : app->queryNextMeshEdgeId(), geomEdge, start, end);
    if (!fe->addMeshEdge(made)) {
        // Undo the vertex bindings before anyone holds the edge.
        made->setStartVertex(nullptr);
        made->setEndVertex(nullptr);
        delete made;
        return nullptr;
    }
    app->addMeshEdge(made);
    return made;
}

IMeshEdge* CMeshGeomFactory::createMeshRepairEdge(IMeshVertex* start, IMeshVertex* end)
{
    return makeMeshRepairEdge(0, start, end);
}

IMeshEdge* CMeshGeomFactory::createMeshRepairEdgeWithId(int id, IMeshVertex* start, IMeshVertex* end)
{
    return makeMeshRepairEdge(id, start, end);
}

// A volume assembled from existing faces for the hex-sweep repair.  Unless
// the run has a repair-face size already, the faces made for it take the
// volume's element size, or one from the faces' area.
IMeshVolume* CMeshGeomFactory::createMeshRepairVolume(int id, int faceCount, IFace* const* faces)
{
    if (id < 0)
        return nullptr;
    if (CAppWorkSpace* app = CAppWorkSpace::getInstance())
        if (IMeshVolume* found = app->findMeshVolume(id))
            return found;
    if (!haveWorkspaces() || !CGeomFactory::getInstance())
        return nullptr;
    const int count = faces ? std::max(0, faceCount) : 0;

    IMeshVolume* made = new CMeshRepairVolume(id, qorServices::getRepairVolumeSupport());

    if (qorRunState::getRepairFaceElementSize() <= 0.0) {
        double size = 0.0;
        made->queryElementSize(&size);
        if (size <= 0.0 && count > 0) {
            double area = 0.0;
            for (int i = 0; i < count; ++i)
                if (faces[i])
                    area += faces[i]->queryArea();
            const int layers = made->queryDivisionCount();
            const double cells = layers < 1 ? double(count) * count : double(count) * layers * layers;
            // An area per cell: its side is the element size.
            size = std::sqrt(area / cells);
        }
        const int shape = made->queryElementShape();
        const int order = made->queryElementOrder();
        // A host without an answer gives quadrilaterals of order 1.
        qorRunState::setRepairFaceMeshDefaults(shape <= 0 ? 4 : shape, order <= 0 ? 1 : order, size);
    }
    // Registered before its faces are made and whatever their state: the
    // workspaces own the volume (also when making a face fails), and the
    // next request for the id finds it.
    if (!CFeWorkSpace::getInstance()->addMeshVolume(made)) {
        delete made;
        return nullptr;
    }
    CAppWorkSpace::getInstance()->addMeshVolume(made);
    for (int i = 0; i < count; ++i)
        if (IMeshFace* face = createMeshSurface(faces[i], 1, 0))
            made->addFace(face);
    made->loadFrozenData();
    return made;
}
