// The surface sampler: the sample-mesh driver over a face list, the
// per-face sample mesh with its generator choice, and the small operations
// of the planar stage that the sampler replaces.
#include "qorSurfaceSampler.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "qor/qor_records.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorBoundaryNodeAdjustments.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

namespace {

qorSurfaceSampler* theSampler = nullptr;

// The host's answer for the face's sample generator: a dependency request
// whose kind field (the first) is 3 and whose other fields are 0.
int askHostForGenerator(IMeshFace* face)
{
    QOR_TzFaceDependency request;
    std::memset(&request, 0, sizeof(request));
    request.iMasterFaceId = 3;
    return face->getDependencyRecord(&request);
}

// Whether the host's mesh-option flags carry the bit of value 2.
bool hostOptionBitSet()
{
    TYX::CaeQor::IMeshOptionsSupport* support = qorServices::getMeshOptionsSupport();
    return support != nullptr && (support->queryOptionFlags() & 2) != 0;
}

// A failure code that ends the whole loop over faces (exhausted memory).
bool isFatalForLoop(int code)
{
    return code == QOR_GENERAL_NOT_ENOUGH_MEMORY;
}

}  // namespace

qorSurfaceSampler* qorSurfaceSampler::getInstance()
{
    if (theSampler == nullptr)
        theSampler = new qorSurfaceSampler();
    return theSampler;
}

void qorSurfaceSampler::releaseInstance()
{
    qorSurfaceSampler* sampler = theSampler;
    theSampler = nullptr;
    delete sampler;
}

// Boundary steps raise their non-zero code as an integer; the calling
// mesher's handler turns it into its return code.  Context 1 and the
// skip-post-checks option end the call after the boundaries by raising 0.
int qorSurfaceSampler::mesh(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    std::vector<IMeshFace*> list(faces, faces + count);
    IMeshFace** own = list.data();

    moveSeamFacesFirst(count, own);
    assignVertexSizes(count, own);
    if (int code = limitEdgeSizesByFaces(count, own))
        throw code;
    if (int code = synchronizeGrading(count, own))
        throw code;
    qorDebugWriteProgressTextAtLevel("Start boundary discretization...\n", 3);
    if (int code = discretizeFaceBoundaries(count, own))
        throw code;
    if (int code = modifyBoundaryDiscretizationForParity(count, own))
        throw code;
    if (int code = checkHostFlaggedEdges(count, own))
        throw code;
    if (qorRunState::getSurfaceMeshingContext() == 1 || qorOptionCache::getSkipPostChecksOption() == 1)
        throw 0;
    if (!qorRunState::isMultiblockRunning())
        repairShortBoundarySegments(count, own);
    return meshInterior(count, own);
}

// One sample mesh per face.  A face whose sampling fails in any way other
// than through the library's error is marked failed and reported, and the
// loop goes on; the library's error (abort 27, a part not built yet) and
// exhausted memory leave the loop.
int qorSurfaceSampler::meshInterior(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    try {
        for (int i = 0; i < count; ++i) {
            IMeshFace* face = faces[i];
            try {
                generateMesh(face);
            } catch (const TYX::CaeQor::Error&) {
                throw;
            } catch (...) {
                const int code = qorCodeOfCurrentException();
                if (isFatalForLoop(code) || face == nullptr)
                    throw;
                face->setMeshState(1);
                REPORT_FATAL_ERROR("qorSurfaceSampler::meshInterior", code, face->queryAppId(), 1);
            }
            if (qorDebugIsAbortRequested())
                throw TYX::CaeQor::Error(QOR_GENERAL_PROCESS_ABORTED);
        }
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            qorLogPrintf("qorSurfaceSampler::meshInterior- User Abort \n");
        throw;
    }
    return 0;
}

bool qorSurfaceSampler::chooseSampleGenerator(IMeshFace* face)
{
    const bool optionBit = hostOptionBitSet();
    const int loops = face->queryNumLoops();
    const int multiblock = qorOptionCache::getMultiblockOption();

    // The host decides under the option bit, and for a face of very many
    // loops with a flagged loop; such a face without one goes to the
    // triangulator.
    bool askHost = optionBit;
    bool triangulate = false;
    if (!optionBit && loops > 200 && !CUtilMeshFace::hasEdgeWithLoopCriterion(face)) {
        if (face->hasMappedHoles())
            askHost = true;
        else
            triangulate = true;
    }
    if (askHost) {
        const int answer = askHostForGenerator(face);
        if (multiblock == 1 || multiblock == 2)
            face->set2DMesherType(2);
        else
            face->set2DMesherType(answer < 1 ? 5 : 2);
    } else if (triangulate) {
        face->set2DMesherType(2);
    }
    if (!askHost && !triangulate)
        return false;
    qorLogPrintf(" Sample mesher only - Face Tag %d # Loop = %d  using TRIANGLE back up mesher \n", face->queryAppId(),
                 loops);
    return true;
}

int qorSurfaceSampler::generateMesh(IMeshFace* face)
{
    if (face == nullptr)
        return 1;
    const int label = face->queryLabel();
    const int status = face->queryMeshState();
    if (status == 1 || status == 93 || CUtilMeshFace::isUnmeshable(face))
        return 1;

    const int previousType = face->query2DMesherType();
    chooseSampleGenerator(face);
    // The target of a source/target dependency is sampled by the
    // triangulator: its triangle map must have the boundary nodes as its
    // only points, each paired with a source node (a sample generator that
    // adds interior points leaves points the copy cannot pair).
    {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        qorSurfaceDependencyMesher* dependency = tools != nullptr ? tools->getSurfaceDependencyMesher() : nullptr;
        if (dependency != nullptr && dependency->hasDependencyObject() && !face->isFrozen() &&
            dependency->queryTargetFace() == face)
            face->set2DMesherType(2);
    }

    qorRunState::setSurfaceMeshingContext(2);
    int result = 0;
    try {
        result = AqorSurfaceMesher::generateMesh(face);
    } catch (...) {
        face->set2DMesherType(previousType);
        removeSampleNodes(face);
        throw;
    }
    face->set2DMesherType(previousType);
    removeSampleNodes(face);

    // Source/target meshing: a failed sample mesh is made again with the
    // triangulator.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorSurfaceDependencyMesher* dependency = tools != nullptr ? tools->getSurfaceDependencyMesher() : nullptr;
    if (dependency != nullptr && dependency->hasDependencyObject() && !face->isFrozen() &&
        face->queryMeshState() != 0) {
        const int keptType = face->query2DMesherType();
        face->set2DMesherType(2);
        face->setMeshState(-2);
        qorLogPrintf(" TQM Failed Face ID %d - Sample mesh remeshing using TRIANGLE back up mesher \n", label);
        try {
            result = AqorSurfaceMesher::generateMesh(face);
        } catch (...) {
            face->set2DMesherType(keptType);
            removeSampleNodes(face);
            throw;
        }
        face->set2DMesherType(keptType);
        removeSampleNodes(face);
    }
    return result;
}

// The sample mesh stays in the parameter plane; this step only shows it.
int qorSurfaceSampler::projectMeshTo3D(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    int code = 0;
    ITriangleMap* map = face->getTriangleMap();
    if (map == nullptr) {
        code = QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } else if (qorDebugDisplayFlag()) {
        qorDebugResetDisplay();
        code = map->DebugDisplay(1);
    }
    if (code != 0)
        REPORT_FATAL_ERROR("mesh3d/qorSurfaceSampler", code, face->queryAppId(), 1);
    return code;
}

// The face's generator type, 7 (the host's choice) read as the TQM generator.
I2DLinMeshGen* qorSurfaceSampler::select2DMesher(IMeshFace* face)
{
    if (face == nullptr)
        return nullptr;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (tools == nullptr)
        return nullptr;
    int type = face->query2DMesherType();
    if (type == 7)
        type = 0;
    return tools->get2DMesher(type);
}

// The sampler hands the generator none of the face's host controls: the
// generator select2DMesher has just made keeps its controls off.
// The sample mesh ignores the face's host mesh controls: all three
// generator controls off; the mesh kind stays as it is.
int qorSurfaceSampler::setGeneratorOptions(IMeshFace* /*face*/, I2DLinMeshGen* generator)
{
    if (generator != nullptr) {
        generator->setControlA(0);
        generator->setControlB(0);
        generator->setControlC(0);
    }
    return 0;
}

int qorSurfaceSampler::isNarrowerThanElementSize(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    const int option = qorOptionCache::getSizeControlOption();
    if (option == 0 || option == 4)
        return 0;
    try {
        ITriangleMap* map = face->getTriangleMap();
        if (map == nullptr)
            return 0;
        double heights[3] = {0.0, 0.0, 0.0};
        map->GetBoundaryTriangleHeights(heights);
        double size = 0.0;
        face->queryElementSize(&size);
        if (size <= 1.1920928955078125e-7)
            return 0;
        return heights[1] / size < 1.0 ? 1 : 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 0;
    }
}

int qorSurfaceSampler::limitEdgeSizesByFaces(int count, IMeshFace** faces)
{
    if (count <= 0 || faces == nullptr)
        return 0;
    try {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(countEdgesOfFaces(count, faces), 0)));
        if (!edges.empty())
            queryEdgesOfFaces(count, faces, edges.data());
        std::sort(edges.begin(), edges.end(),
                  [](IMeshEdge* a, IMeshEdge* b) { return a->queryId() < b->queryId(); });
        for (IMeshEdge* edge : edges) {
            const double size = edge->queryElementSize();
            double mean = 0.0;
            if (edge->queryMeanFaceSize(&mean) != 0)
                continue;
            if (mean > 0.0 && (size <= 0.0 || size > mean))
                edge->offerElementSize(mean);
        }
        // The loops take the edges' new sizes.
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                updateLoopSizes(faces[i]);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
    }
    return 0;
}
