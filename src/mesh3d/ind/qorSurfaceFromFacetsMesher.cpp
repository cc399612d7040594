/*
 * Meshes faces from their facets, either by loading the facets as the finished mesh or by sending
 * them through the toolkit's remesher and reading the result back. mesh() copies the caller's
 * array; meshFacesFromFacets() filters it, picks the way from the host's support object and turns
 * exceptions into integer codes, except an abort Error, which it rethrows. The remesher way has a
 * fixed order: load the toolkit, set parameters, send facets, delete old meshes, run, collect,
 * then raise the order or add mid-nodes. Its driver is held in m_pzDriver during a run, while
 * m_aiFailedElements keeps the failed elements afterwards.
 */
#include "qorSurfaceFromFacetsMesher.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "CUtilMeshFace.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorElementOrder.h"
#include "qorHostPointScreen.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorServices.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

namespace {

qorSurfaceFromFacetsMesher* theInstance = nullptr;

constexpr int kAbort = 27;
constexpr int kNotEnoughMemory = 28;
constexpr int kBadInput = 111;
constexpr int kInvalidParameter = 292;
constexpr int kPartiallyMeshed = 298;
constexpr int kNoFacetsSupport = 299;
constexpr int kUnexpected = 300;
// Meshing mode in which no face is meshed from its facets.
constexpr int kNoFacetsMeshingMode = 14;
constexpr int kRemeshRequest = 1;

// Every face meshed from facets gets the remesh request and adaptivity
// parameters that keep its facets as they stand.
void markFacesForOrderRaise(const std::vector<IMeshFace*>& faces)
{
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        face->setFrozenReuse(kRemeshRequest);
        face->setMidNodeControls(0, 0.0, 0, 999999.0, 0, 999999.0);
    }
}

int raiseOrderOf(const std::vector<IMeshFace*>& faces)
{
    // modifyElementOrder takes an array it could write to, so it gets a copy and the caller's list
    // stays as it is.
    std::vector<IMeshFace*> list(faces);
    qorElementOrder order;
    return order.modifyElementOrder(static_cast<int>(list.size()), list.data());
}

}  // namespace

qorSurfaceFromFacetsMesher* qorSurfaceFromFacetsMesher::getInstance()
{
    // Built on the first request. The allocation does not throw, so a caller can get null when
    // memory is short.
    if (theInstance == nullptr)
        theInstance = new (std::nothrow) qorSurfaceFromFacetsMesher();
    return theInstance;
}

// The next getInstance() builds a new object; pointers taken before this call must not be used any
// more.
void qorSurfaceFromFacetsMesher::releaseInstance()
{
    delete theInstance;
    theInstance = nullptr;
}

// Defined here, where the driver's full type is known, which the smart pointer needs to destroy
// it.
qorSurfaceFromFacetsMesher::~qorSurfaceFromFacetsMesher() = default;

int qorSurfaceFromFacetsMesher::mesh(int count, IMeshFace** faces)
{
    std::vector<IMeshFace*> list;
    if (faces != nullptr && count > 0)
        list.assign(faces, faces + count);
    return meshFacesFromFacets(std::move(list));
}

int qorSurfaceFromFacetsMesher::translateRemesherCode(int code)
{
    // 283 to 288 become 292 to 297, so 285 gives 294. 289 goes to 299, past 298, which stands here
    // for frozen data found on edges. Other codes, 0 among them, pass unchanged.
    if (code >= 283 && code <= 288)
        return code + 9;
    if (code == 289)
        return 299;
    return code;
}

int qorSurfaceFromFacetsMesher::meshFacesFromFacets(std::vector<IMeshFace*> faces)
{
    if (faces.empty())
        return 0;
    int result = 0;
    try {
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        // An emptied list leaves through the kept.empty() return below with 0, before the host
        // support is asked for.
        if (tools != nullptr && tools->getMeshingMode() == kNoFacetsMeshingMode)
            faces.clear();
        std::vector<IMeshFace*> kept;
        kept.reserve(faces.size());
        // Null faces and faces with duplicated facets drop out without a code. remeshFacets relies
        // on this: it uses the faces without a null test.
        for (IMeshFace* face : faces)
            if (face != nullptr && !CUtilMeshFace::hasDuplicatedFacets(face))
                kept.push_back(face);
        // The host's points of each face still to be meshed (facet nodes,
        // vertices, edge points) are checked once before anything reads
        // them: a face refused is reported (111) and left unmeshed, the
        // others go on, and the request answers the refusal.
        qorHostPointScreen points;
        int refusal = 0;
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&](IMeshFace* face) {
                                      // A face already meshed is not screened and stays in the
                                      // list.
                                      if (face->isMeshed() || points.checkFace(face) == 0)
                                          return false;
                                      refusal = kBadInput;
                                      return true;
                                  }),
                   kept.end());
        if (kept.empty())
            return refusal;
        TYX::CaeQor::IMeshingFromFacetsSupport* support = qorServices::getMeshingFromFacetsSupport();
        if (support == nullptr)
            return kNoFacetsSupport;
        if (support->queryUseFacetsAsMesh() == 1) {
            const int code = useFacetsAsMesh(kept);
            // A failure of the meshing itself outranks the refusal of single faces; 111 is
            // answered when the rest went well.
            return code != 0 ? code : refusal;
        }
        result = remeshFacets(kept);
        if (result == 0)
            result = refusal;
    } catch (const TYX::CaeQor::Error& error) {
        // Reset before the rethrow, since an abort leaves the function without reaching the reset
        // at the end.
        m_pzDriver.reset();
        if (error.queryCode() == kAbort)
            throw;
        result = error.queryCode();
    } catch (const std::bad_alloc&) {
        m_pzDriver.reset();
        result = kNotEnoughMemory;
    } catch (...) {
        m_pzDriver.reset();
        result = kUnexpected;
    }
    // No driver is owned between runs.
    m_pzDriver.reset();
    return result;
}

// The faces' facets through the toolkit's remesher, its result read back
// into the faces.
int qorSurfaceFromFacetsMesher::remeshFacets(const std::vector<IMeshFace*>& faces)
{
    // Dropped first, so that an old driver is gone before the new one is built; the assignment
    // alone would build the new one while the old still stands.
    m_pzDriver.reset();
    m_pzDriver = std::make_unique<qorVorbRemesherDriver>();
    qorVorbRemesherDriver& driver = *m_pzDriver;
    int code = driver.loadToolkit();
    if (code != 0)
        return code;
    driver.setTimingEnabled(true);
    code = applyHostSettings(driver);
    if (code != 0)
        return code;
    // The facets are sent before the old meshes are deleted, so a failure up to here returns
    // without deleteMesh having been called.
    code = translateRemesherCode(driver.sendTessellationToRemesher(faces));
    if (code != 0)
        return code;
    for (IMeshFace* face : faces)
        face->deleteMesh(true);
    // With the faces' own meshes deleted, frozen data still on an edge is unexpected and stops the
    // run with 298 before the remesher starts.
    if (hasMeshedEdges(faces)) {
        qorLogPrintf("ERROR: meshing from facets: unexpected frozen data\n");
        return kPartiallyMeshed;
    }
    const int remeshCode = translateRemesherCode(driver.runRemesher(false));
    const std::vector<unsigned int>& failed = driver.failedElements();
    m_aiFailedElements.assign(failed.begin(), failed.end());
    // The output is collected even after a run with a nonzero code, and the run's code wins: 285
    // from the run and 0 from collecting give 294.
    const int storeCode = translateRemesherCode(driver.collectOutputMesh(faces));
    int result = remeshCode != 0 ? remeshCode : storeCode;

    TYX::CaeQor::IMeshingFromFacetsSupport* support = qorServices::getMeshingFromFacetsSupport();
    const bool raise = support != nullptr && support->queryRaiseElementOrder();
    // The host's request or the order option raises the order of the faces; otherwise the first
    // face's order decides for the whole list whether mid-nodes are added. This happens after an
    // error too, whose code is then kept.
    if (raise || qorOptionCache::getElementOrder() == 2) {
        const int orderCode = raiseElementOrder(faces);
        if (result == 0)
            result = orderCode;
    } else if (faces.front()->queryElementOrder() == 2) {
        const int orderCode = createMidNodes(faces);
        if (result == 0)
            result = orderCode;
    }
    driver.reportTimes();
    m_pzDriver.reset();
    return result;
}

// Gathers the host's settings in one struct and passes them in a single call, so an invalid
// proximity mode returns before the driver gets any of them.
int qorSurfaceFromFacetsMesher::applyHostSettings(qorVorbRemesherDriver& driver)
{
    TYX::CaeQor::IMeshingFromFacetsSupport* s = qorServices::getMeshingFromFacetsSupport();
    if (s == nullptr)
        return kNoFacetsSupport;
    qorRemeshParameters p;
    p.elementSize = s->queryElementSize();
    p.sizeOption15 = s->querySizeOption15();
    p.remesherOption18 = 0.0;
    p.minimumSizeRatio = s->queryMinimumSizeRatio();
    p.pointsAroundCircle = s->queryPointsAroundCircle();
    p.circleOptionsSet = s->queryCircleOptionsSet();
    p.circleOption11 = s->queryCircleOption11();
    p.circleOption16 = s->queryCircleOption16();
    p.proximityEnabled = s->queryProximityEnabled();
    const int mode = s->queryProximityMode();
    if (mode < 0 || mode > 2) {
        // The toolkit knows three proximity modes only: nothing is meshed.
        qorLogPrintf("ERROR: meshing from facets: invalid proximity mode %d\n", mode);
        return kInvalidParameter;
    }
    p.proximityMode = mode;
    p.proximityPointsInGap = s->queryProximityPointsInGap();
    p.proximityOption31Set = s->queryProximityOption31Set();
    p.proximityOption31 = s->queryProximityOption31();
    p.proximityOption30Set = s->queryProximityOption30Set();
    p.proximityOption30 = s->queryProximityOption30();
    p.group12Enabled = s->queryGroup12Enabled();
    p.group12Option26 = s->queryGroup12Option26();
    p.group12Option14 = s->queryGroup12Option14();
    p.group12Option27 = s->queryGroup12Option27();
    p.group12Option31Set = s->queryGroup12Option31Set();
    p.group12Option31 = s->queryGroup12Option31();
    p.group12Option30Set = s->queryGroup12Option30Set();
    p.group12Option30 = s->queryGroup12Option30();
    p.remesherOption3 = s->queryRemesherOption3();
    p.remesherOption2 = s->queryRemesherOption2();
    p.reserved = 2;
    return translateRemesherCode(driver.setRemeshParameters(p));
}

int qorSurfaceFromFacetsMesher::useFacetsAsMesh(const std::vector<IMeshFace*>& faces)
{
    try {
        // The loop goes on after a failure, so loading is still tried on the other faces; the
        // answer is then 1 and the order is not raised.
        bool allLoaded = true;
        for (IMeshFace* face : faces)
            if (face == nullptr || CUtilMeshFace::loadFacetDataAsFrozenData(face) != 0)
                allLoaded = false;
        if (!allLoaded)
            return 1;
        TYX::CaeQor::IMeshingFromFacetsSupport* support = qorServices::getMeshingFromFacetsSupport();
        if (support != nullptr && support->queryRaiseElementOrder()) {
            markFacesForOrderRaise(faces);
            return raiseOrderOf(faces);
        }
        return 0;
    } catch (const TYX::CaeQor::Error& error) {
        if (error.queryCode() == kAbort)
            throw;
        return error.queryCode();
    } catch (...) {
        // Must run inside the handler, as it works on the exception being handled. One without an
        // integer code answers 1.
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

int qorSurfaceFromFacetsMesher::raiseElementOrder(const std::vector<IMeshFace*>& faces)
{
    markFacesForOrderRaise(faces);
    return raiseOrderOf(faces);
}

int qorSurfaceFromFacetsMesher::createMidNodes(const std::vector<IMeshFace*>& faces)
{
    markFacesForOrderRaise(faces);
    // Two faces sharing an element edge can both list it; the set lets it through once. Mid-nodes
    // already there are kept.
    std::unordered_set<IElementEdge*> seen;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        for (IElementEdge* edge : collectElementEdgesOfFace(face)) {
            if (edge == nullptr || !seen.insert(edge).second)
                continue;
            if (edge->queryMidNode() == nullptr)
                edge->createMidNodeOnSharedGeometry(1, true);
        }
    }
    return 0;
}

bool qorSurfaceFromFacetsMesher::hasMeshedEdges(const std::vector<IMeshFace*>& faces)
{
    std::unordered_set<IMeshEdge*> seen;
    std::vector<IMeshEdge*> edges;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        edges.clear();
        face->getEdgeVector(edges);
        for (IMeshEdge* edge : edges)
            if (edge != nullptr && seen.insert(edge).second && edge->isFrozenDataLoaded())
                return true;
    }
    return false;
}
