// Store-back of the free surface mesher: planar result to face nodes and
// elements.
#include "qorSurfaceFreeMesher.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "A2DMeshGeneration.h"
#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorDebugWrappers.h"
#include "qorErrorReport.h"
#include "qorMesh.h"
#include "qorMeshImprove.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

const char* const kStoreTag = "mesh3d/qorSurfaceFreeMesher";

constexpr int kStoreTimer = 14;
// Used below as an area tolerance: against twice an element's signed (u,v) area and against the
// face's parameter area.
constexpr double kZeroLength = 1.1920928955078125e-7;  // 2^-23

// 1, 12, 15, 83, 178 and 179 end the store as its return value; 76 to 81, 84, 85 and 171 are
// reported and the store goes on.
constexpr int kFailedToMesh = 1;
constexpr int kFailedToCreateElement = 12;
constexpr int kNodeNotFound = 15;
constexpr int kSomeMappedHolesMissed = 76;
constexpr int kAllMappedHolesMissed = 78;
constexpr int kSomeWeldRowsMissed = 79;
constexpr int kAllWeldRowsMissed = 80;
constexpr int kWeldRowsPartial = 81;
constexpr int kInvalid2DMesh = 83;
constexpr int kSomeSpotWeldsMissed = 84;
constexpr int kAllSpotWeldsMissed = 85;
constexpr int kBadDistortion = 171;
constexpr int kBadCoverage = 178;
constexpr int kCrushedCylinder = 179;

int meshingMode()
{
    // Without a factory the answer is 4, so a test for mode 0 or mode 3 fails.
    const qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

bool hasSeamEdge(IMeshFace* face)
{
    IFace* geometry = face->queryGeomFace();
    return geometry != nullptr && geometry->hasRepeatedEdge();
}

// Requested against achieved counts: 0 all met, 1 some missed, 2 all missed.
// Only entries with a positive request count when positiveOnly is set.
int compareCounts(const std::vector<int>& asked, const std::vector<int>& done, bool positiveOnly)
{
    // Both lists must be equally long, since done is indexed by asked's size. Asked {2, 0, 3}
    // against done {2, 1, 1} gives 1 either way: two of three missed, or with positiveOnly one of
    // two. A count above the request is a miss too.
    int considered = 0;
    int missed = 0;
    for (size_t k = 0; k < asked.size(); ++k) {
        if (positiveOnly && asked[k] <= 0)
            continue;
        ++considered;
        if (asked[k] != done[k])
            ++missed;
    }
    // Tested first, so that an empty or fully skipped list answers 0; there missed and considered
    // are both 0 and would otherwise read as all missed.
    if (missed == 0)
        return 0;
    return missed == considered ? 2 : 1;
}

// Twice the signed (u,v) area of corners 0-1-2.
double twiceSignedArea(const double* uv, int a, int b, int c)
{
    // Positive when the corners run counterclockwise: (0,0), (1,0), (0,1) give 1 for a triangle of
    // area 0.5, and swapping two corners gives -1.
    return (uv[2 * b] - uv[2 * a]) * (uv[2 * c + 1] - uv[2 * a + 1]) -
           (uv[2 * b + 1] - uv[2 * a + 1]) * (uv[2 * c] - uv[2 * a]);
}

bool hasSlavedEdge(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    for (IMeshEdge* edge : edges)
        if (edge != nullptr && edge->hasMasterEdge())
            return true;
    return false;
}

// The minimum element length the light-mesh improvement works to: the
// target for quad meshing when one is set, else the small-feature share of
// the face's element size.
double improvementMinimumLength(IMeshFace* face)
{
    const double target = qorOptionCache::getTargetMELForQuadMeshing();
    if (target > 0.0)
        return target;
    double factor = qorOptionCache::getSmallFeatureFactor();
    // Written as a negation so that a NaN factor falls back to 0.1 as well as zero and negative
    // ones. With no target and no factor, a size of 5 gives a minimum length of 0.5.
    if (!(factor > 0.0))
        factor = 0.1;
    double size = 0.0;
    face->queryElementSize(&size);
    return factor * size;
}

// Whether the light-mesh improvement runs on a mesh of this many elements
// and quads; seam and fillet tell which of its passes do.
struct QuadImprovementGate {
    bool open = false;
    bool seam = false;
    bool fillet = false;
    bool threeQuads = false;
};

// Asked twice for one mesh: by store2DMesh with the generator's counts before it builds the light
// mesh, and by improveQuadMesh with the light mesh's own. The counts must agree, or a light mesh
// could be built and then left unimproved. An early return may leave the other fields partly
// filled, so open is read first.
QuadImprovementGate quadImprovementGate(IMeshFace* face, int elementCount, int quadCount)
{
    QuadImprovementGate gate;
    if (face->isFrozen() || qorOptionCache::isTargetMELQuadMeshingOn() == 0)
        return gate;
    gate.threeQuads = elementCount == 3 && quadCount == 3;
    IFace* geometry = face->queryGeomFace();
    gate.seam = geometry != nullptr && geometry->hasRepeatedEdge();
    gate.fillet = geometry != nullptr && geometry->isFillet();
    // On seam and fillet faces only a face of three quads is looked at.
    if ((gate.seam || gate.fillet) && !gate.threeQuads)
        return gate;
    // The mode is tested only when a factory exists; meshingMode() answers 4 without one, which
    // would otherwise close the gate here.
    if (qorMeshToolFactory::getInstance() != nullptr && meshingMode() != 3)
        return gate;
    if (qorOptionCache::getEffectiveQuadOnlyOption() != 0)
        return gate;
    if (face->queryNumElements() > 0) {
        const int code = face->queryMesherUsed();
        if (code == 4 || code == 5 || code == 6 || code == 8 || code == 9)
            return gate;
    }
    if (hasSlavedEdge(face))
        return gate;
    gate.open = true;
    return gate;
}

// The element's flag bit from its kind code.
void setKindFlag(IElement* element, int kind)
{
    // Kinds 1, 2 and 3 map to flags 0, 1 and 4; another kind leaves the element without a flag.
    switch (kind) {
    case 1: element->setFlag0(); break;
    case 2: element->setFlag1(); break;
    case 3: element->setFlag4(); break;
    default: break;
    }
}

}  // namespace

// Reads the planar mesh, improves it on a light mesh if the face allows, creates nodes and then
// elements, and judges the stored mesh last, when the elements and their summed area exist. The
// node map ties the stages together: given nodes are in it by generator index, new nodes are added
// under theirs, and element corners are looked up by it. A missing face, generator or node map
// answers 0 with nothing stored.
int qorSurfaceFreeMesher::store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, void* /*extra*/)
{
    if (face == nullptr || generator == nullptr)
        return 0;
    GeneratorNodeMap* nodeMap = generator->queryNodeMap();
    if (nodeMap == nullptr)
        return 0;

    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorProgressMonitor* monitor = tools != nullptr ? tools->getProgressMonitor() : nullptr;
    // A local object, so that the timer is stopped on each return and on each exception that
    // leaves the function.
    struct StoreTimer {
        qorProgressMonitor* monitor;
        ~StoreTimer()
        {
            if (monitor != nullptr)
                monitor->stopTimer(kStoreTimer);
        }
    } timer{monitor};
    if (monitor != nullptr)
        monitor->startTimer(kStoreTimer);

    qorVolumeMesherOptions* volumeOptions = qorVolumeMesherOptions::getInstance();
    generator->traceStep("store2dMesh");
    const int mode = meshingMode();
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    if (geometry == nullptr)
        return kFailedToMesh;

    try {
        int m0 = 0;
        int nodeCount = 0;
        int elementCount = 0;
        generator->queryMeshCount(2, &m0);
        generator->queryMeshCount(0, &nodeCount);
        generator->queryMeshCount(1, &elementCount);
        if (elementCount <= 0)
            return kFailedToMesh;
        // Clamped to 0..nodeCount, then settled against the node map. What results is the first
        // index the node loop creates: with 12 nodes and a value of 5, indices 5 to 11 become
        // seven new nodes.
        m0 = m0 < 0 ? 0 : (m0 > nodeCount ? nodeCount : m0);
        m0 = givenNodeIndexCount(*nodeMap, m0);

        // Node i has its u and v at 2i and 2i+1. Element e has four corner slots from 4e on,
        // whatever its corner count, so a triangle leaves its last slot unused.
        std::vector<double> uv(2 * static_cast<size_t>(nodeCount));
        std::vector<int> cornerCounts(static_cast<size_t>(elementCount));
        std::vector<int> kinds(static_cast<size_t>(elementCount));
        std::vector<int> corners(4 * static_cast<size_t>(elementCount));
        // Queries start at 1 and the corner numbers come back counted from 1, hence the - 1
        // wherever corners is read; the arrays, the light mesh and the node map count from 0.
        const int first = 1;
        if (nodeCount > 0 && generator->queryNodes(&nodeCount, &first, uv.data()) != 0)
            return kFailedToMesh;
        if (generator->queryElements(&elementCount, &first, cornerCounts.data(), kinds.data(), corners.data()) != 0)
            return kFailedToMesh;

        if (nodeCount - m0 > 0)
            geometry->reserveNodes(nodeCount - m0);
        geometry->reserveElements(elementCount);

        // A quad-dominant result may first be improved on a light planar
        // mesh whose node indices are the generator's (from 0).
        const bool pathOpen = !face->isVirtual() && !face->hasWeldRows() &&
                              !(face->isStripFace() && CUtilMeshFace::hasEdgeWithFaceRecordKind1(face));
        const bool pathTaken = pathOpen && qorOptionCache::getEffectiveQuadOnlyOption() <= 0 &&
                               qorRunState::wasQuadOnlyDowngraded() != 1 &&
                               qorRunState::classifyPatchRemeshMode(nullptr) != 3;
        // Owned here, so each return and exception below frees it. The element loop still reads
        // the improved elements from it.
        std::unique_ptr<qorMesh> light;
        bool improved = false;
        if (pathTaken) {
            int quads = 0;
            bool representable = true;
            for (int count : cornerCounts) {
                quads += count == 4 ? 1 : 0;
                representable = representable && (count == 3 || count == 4);
            }
            // The light mesh is built only when the improvement would run on
            // it, and only for elements it can hold; anything else is stored
            // (and judged) as the generator made it.
            if (representable && quadImprovementGate(face, elementCount, quads).open) {
                light = std::make_unique<qorMesh>(nodeCount, elementCount - quads, quads);
                for (int i = 0; i < nodeCount; ++i)
                    light->addNode(uv[2 * static_cast<size_t>(i)], uv[2 * static_cast<size_t>(i) + 1]);
                for (int e = 0; e < elementCount; ++e) {
                    const int count = cornerCounts[static_cast<size_t>(e)];
                    int indices[4] = {-1, -1, -1, -1};
                    for (int k = 0; k < count; ++k) {
                        indices[k] = corners[4 * static_cast<size_t>(e) + k] - 1;
                        if (indices[k] < 0 || indices[k] >= nodeCount) {
                            face->deleteMesh(true);
                            return kNodeNotFound;
                        }
                    }
                    const int index = light->addElement(count == 4 ? 1 : 0, indices);
                    // The tag carries the generator's kind through the improvement; the element
                    // loop reads it back to set the flag.
                    light->element(index).setTag(kinds[static_cast<size_t>(e)]);
                }
                improved = improveQuadMesh(face, light.get()) == 1;
            }
        }

        // Nodes given with the loops (the first m0) are used as they are;
        // only the generated ones become new face nodes, at their (u,v).
        // After an improvement only the light-mesh nodes that a valid
        // element still uses are made.
        std::vector<char> inUse;
        if (improved) {
            inUse.assign(static_cast<size_t>(light->numNodes()), 0);
            for (int e = 0; e < light->numElements(); ++e) {
                const qorElement& element = light->element(e);
                if (!element.isValid())
                    continue;
                for (int k = 0; k < element.nodeCount; ++k)
                    if (element.nodes[k] >= 0 && element.nodes[k] < light->numNodes())
                        inUse[static_cast<size_t>(element.nodes[k])] = 1;
            }
        }
        // Taken after the improvement, so node indices it may have added are covered as well.
        const int lastNode = improved ? light->numNodes() : nodeCount;
        // Storing a fine mesh takes seconds: both loops poll the abort (the
        // aborted run's database goes as a whole, half-stored faces too).
        for (int i = m0; i < lastNode; ++i) {
            qorDebugAbortPoll();
            double u = 0.0;
            double v = 0.0;
            if (improved) {
                // Leaves out nodes the improvement dropped, which would otherwise stand in the
                // face without an element. Their indices stay as gaps in the map, so the numbers
                // of the other nodes do not move.
                if (!light->node(i).isValid() || inUse[static_cast<size_t>(i)] == 0)
                    continue;
                light->node(i).getPosition(u, v);
            } else {
                u = uv[2 * static_cast<size_t>(i)];
                v = uv[2 * static_cast<size_t>(i) + 1];
            }
            INode* node = face->createNode(0.0, 0.0, 0.0);
            if (node == nullptr)
                throw QOR_GENERAL_NOT_ENOUGH_MEMORY;
            node->setParametricLocation(geometry, u, v);
            // Keyed by its generator (light-mesh) index, as the elements name
            // it; the indices rise, so the end is the place to insert.
            nodeMap->insert_or_assign(nodeMap->end(), i, node);
        }
        // The elements name nodes by index: a table over the indices the
        // generator hands out spares a tree lookup per corner.  The node
        // positions are in the nodes now; their arrays go first.
        std::vector<double>().swap(uv);
        // Swapping with an empty temporary releases the memory, which clear() would not promise.
        // Neither array may be read from here on.
        std::vector<char>().swap(inUse);
        std::vector<INode*> byIndex(static_cast<size_t>(std::max(lastNode, 0)), nullptr);
        for (const auto& entry : *nodeMap)
            if (entry.first >= 0 && entry.first < lastNode)
                byIndex[static_cast<size_t>(entry.first)] = entry.second;

        const int candidates = improved ? light->numElements() : elementCount;
        if (improved) {
            int valid = 0;
            for (int e = 0; e < candidates; ++e)
                valid += light->element(e).isValid() ? 1 : 0;
            geometry->reserveElements(valid);
        }

        const int appId = face->queryAppId();
        double sum = 0.0;
        double w = 0.0;
        int created = 0;
        double cornerUV[8];
        INode* cornerNodes[4];
        for (int e = 0; e < candidates; ++e) {
            qorDebugAbortPoll();
            int count = 0;
            int kind = 0;
            int keys[4] = {-1, -1, -1, -1};
            if (improved) {
                const qorElement& element = light->element(e);
                if (!element.isValid())
                    continue;
                element.getNodes(count, keys);
                kind = element.getTag();
            } else {
                count = cornerCounts[static_cast<size_t>(e)];
                kind = kinds[static_cast<size_t>(e)];
                for (int k = 0; k < 4; ++k)
                    keys[k] = corners[4 * static_cast<size_t>(e) + k] - 1;
            }
            // A count other than 3 or 4 becomes 0: no corner is read, no element is made, and the
            // loop ends below with kFailedToCreateElement, so the w left from an earlier element
            // is not summed again.
            const int used = count == 3 || count == 4 ? count : 0;
            for (int k = 0; k < used; ++k) {
                INode* cornerNode = nullptr;
                if (keys[k] >= 0 && keys[k] < lastNode) {
                    cornerNode = byIndex[static_cast<size_t>(keys[k])];
                } else {
                    const auto found = nodeMap->find(keys[k]);
                    cornerNode = found == nodeMap->end() ? nullptr : found->second;
                }
                if (cornerNode == nullptr) {
                    face->deleteMesh(true);
                    return kNodeNotFound;
                }
                cornerNodes[k] = cornerNode;
                // Read from the node and not from the generator's arrays: those are released by
                // now, and the given nodes are used with the position they already have.
                cornerNodes[k]->queryParametricLocation(geometry, cornerUV[2 * k], cornerUV[2 * k + 1]);
            }
            IElement* element = nullptr;
            if (used == 3)
                element = face->addTria(cornerNodes, true);
            else if (used == 4)
                element = face->addQuad(cornerNodes, true);
            if (element != nullptr)
                setKindFlag(element, kind);
            // A quad is split along the diagonal 0-2 into 0-1-2 and 2-3-0. The unit square gives 1
            // + 1 = 2, twice its area, just as a triangle gives twice its own, so both kinds can
            // go into one sum.
            if (used == 3)
                w = twiceSignedArea(cornerUV, 0, 1, 2);
            else if (used == 4)
                w = twiceSignedArea(cornerUV, 0, 1, 2) + twiceSignedArea(cornerUV, 2, 3, 0);
            // A clearly negative area means the corners run clockwise in (u,v). It is a warning:
            // the element stays and its negative w lowers the sum.
            if (used != 0 && w <= -kZeroLength)
                REPORT_WARNING(kStoreTag, kBadDistortion, appId, 1);
            if (element == nullptr) {
                REPORT_FATAL_ERROR(kStoreTag, kFailedToCreateElement, appId, 1);
                return kFailedToCreateElement;
            }
            ++created;
            sum += w;
        }

        const int mesherCode = face->queryMesherUsed();
        if (!hasSeamEdge(face) && face->isFillet() && mesherCode == 8 && !CUtilMeshFace::isFinal2DMeshValid(face, true))
            return kFailedToMesh;

        // Coverage: a face that is not one (or, for a mapped fillet, any)
        // element's worth of its parameter area.  Without a positive area
        // there is nothing to compare with.  A host without patch support
        // answers a negative label count: no frozen labels.
        const double area = CUtilMeshFace::queryParameterArea(face);
        // The sum is halved because each w is twice an area. With an area of 10, a sum of 2 covers
        // 1 and gives 0.9, which is over 0.8 and refused; a sum of 6 covers 3, gives 0.7 and
        // passes. Covering 19 is refused as well. The area test stands before the division and
        // keeps a near-zero divisor out.
        if (!face->isVirtual() && (created == 1 || (face->isFillet() && mesherCode == 4 && area > 0.0)) &&
            area > kZeroLength && face->queryNumPatchElements() < 1 &&
            std::fabs(sum * 0.5 - area) / area > 0.8 && !CUtilMeshFace::isCoverageExempt(face)) {
            REPORT_FATAL_ERROR(kStoreTag, kBadCoverage, appId, 1);
            return kBadCoverage;
        }

        if (face->hasWeldRows()) {
            // A nonzero flag is reported as fatal, yet the store goes on: unused nodes are removed
            // and the row counts are still compared.
            if (generator->queryWeldRowFlag() != 0) {
                REPORT_FATAL_ERROR(kStoreTag, kWeldRowsPartial, appId, 1);
                face->deleteUnusedNodes();
            }
            // Asked twice: with null arrays for the number of entries, then with arrays of that
            // size to be filled. The hole rows below use the same pair of calls.
            const int bands = generator->queryWeldRowBandCounts(nullptr, nullptr);
            if (bands > 0) {
                std::vector<int> asked(static_cast<size_t>(bands)), done(static_cast<size_t>(bands));
                generator->queryWeldRowBandCounts(asked.data(), done.data());
                const int missed = compareCounts(asked, done, false);
                if (missed != 0)
                    REPORT_WARNING(kStoreTag, missed == 2 ? kAllWeldRowsMissed : kSomeWeldRowsMissed, appId, 1);
            }
        }

        if (face->hasMappedHoles()) {
            const int loops = generator->queryHoleRowCounts(nullptr, nullptr);
            if (loops > 0) {
                std::vector<int> asked(static_cast<size_t>(loops)), done(static_cast<size_t>(loops));
                generator->queryHoleRowCounts(asked.data(), done.data());
                const int missed = compareCounts(asked, done, false);
                if (missed != 0)
                    REPORT_WARNING(kStoreTag, missed == 2 ? kAllMappedHolesMissed : kSomeMappedHolesMissed, appId,
                                   1);
            }
            face->deleteUnusedNodes();
        }

        if (CUtilMeshFace::hasSpotWelds(face)) {
            // One entry per point the generator holds.
            A2DMeshGeneration* base = dynamic_cast<A2DMeshGeneration*>(generator);
            // A generator of another class has no request to read. Then points is 0 and the
            // comparison is skipped, but unused nodes are still removed.
            const MeshRequest2D* request = base != nullptr ? base->getRequest() : nullptr;
            const size_t points = request != nullptr ? request->zPointMap.size() : 0;
            if (points > 0) {
                std::vector<int> asked(points, 0), done(points, 0);
                if (generator->queryPointRowCounts(asked.data(), done.data()) == 0) {
                    // Points without a requested row are left out. Asked {2, 0, 1} against done
                    // {2, 3, 0} has two requests and one miss, so kSomeSpotWeldsMissed is
                    // reported.
                    const int missed = compareCounts(asked, done, true);
                    if (missed != 0)
                        REPORT_FATAL_ERROR(kStoreTag, missed == 2 ? kAllSpotWeldsMissed : kSomeSpotWeldsMissed,
                                           appId, 1);
                }
            }
            face->deleteUnusedNodes();
        }

        const int mesherOption = qorOptionCache::getMesherOption();
        if (CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) || mesherOption == 4 || mesherOption == 1 ||
            (face->isStripFace() && CUtilMeshFace::hasEdgeWithFaceRecordKind1(face)) || face->isBoxWithHole())
            face->deleteUnusedNodes();

        if (CUtilMeshFace::hasCrushedSeamElements(face)) {
            REPORT_FATAL_ERROR(kStoreTag, kCrushedCylinder, appId, 1);
            return kCrushedCylinder;
        }

        // The thickness step's code becomes the result, unless the validity check below fails and
        // puts kInvalid2DMesh in its place.
        int result = 0;
        if (volumeOptions != nullptr && volumeOptions->isTwoElementsThroughThickness())
            result = CUtilMeshFace::enforceTwoElementsThruThickness(face);

        // Runs in mode 0 only, so not without a factory. The scale is compared with exactly 1.0,
        // which leaves out even a slightly scaled face. A failure is also written to the face as
        // its mesh state.
        if (mode == 0 && !face->isVirtual() && !face->isRepairFace() && !hasSeamEdge(face) &&
            face->isSeamFace() == 0 && face->querySizeScale() == 1.0 && !CUtilMeshFace::isFinal2DMeshValid(face, false)) {
            face->setMeshState(kInvalid2DMesh);
            return kInvalid2DMesh;
        }
        return result;
    } catch (const std::bad_alloc& error) {
        std::printf("Error: in qorSurfaceFreeMesher::store2DMesh ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", error.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        // A thrown enum value needs a handler of its own, because catch (int) does not convert it.
        return static_cast<int>(code);
    }
}

// Answers 1 once the gate is open and the passes have run, whether or not they changed the mesh;
// the caller then stores the light mesh. 0 means the mesh was not touched.
int qorSurfaceFreeMesher::improveQuadMesh(IMeshFace* face, qorMesh* mesh)
{
    if (face == nullptr || mesh == nullptr)
        return 0;
    const int elementCount = mesh->numElements();
    int quads = 0;
    for (int e = 0; e < elementCount; ++e)
        quads += mesh->element(e).getType() == 1 ? 1 : 0;
    const QuadImprovementGate gate = quadImprovementGate(face, elementCount, quads);
    if (!gate.open)
        return 0;

    qorMeshImprove improvement(mesh, improvementMinimumLength(face), 0.0);
    improvement.setFaceId(face->queryAppId());
    improvement.setFaceGeometry(face->getTriangleMap());
    // Done first, so the collapse below works on the new elements. On a seam or fillet face this
    // is the only pass, since the gate opens there for three quads alone.
    if (gate.threeQuads)
        improvement.replaceThreeQuads();
    // Sides are collapsed only on faces without seam and fillet.
    if (!gate.seam && !gate.fillet)
        improvement.removeShortEdges();
    return 1;
}

// Has its own conditions, apart from quadImprovementGate, and needs host patch mode. When one of
// them fails the answer is false and the mesh is untouched; otherwise it is what
// remeshValenceThreeNodes returns.
bool qorSurfaceFreeMesher::improvePatchQuadMesh(IMeshFace* face, qorMesh* mesh)
{
    if (face == nullptr || mesh == nullptr)
        return false;
    if (!qorRunState::isHostPatchMode() || qorOptionCache::getEffectiveQuadOnlyOption() != 0 || face->isFrozen())
        return false;
    // The maximum size must be on because its value is handed to the improvement below.
    if (qorOptionCache::isTargetMELQuadMeshingOn() == 0 || qorOptionCache::isMaxElementSizeOn() == 0)
        return false;
    if (face->hasBlockMarkA() && face->hasBlockMarkB())
        return false;
    IFace* geometry = face->queryGeomFace();
    if (geometry != nullptr && geometry->hasRepeatedEdge())
        return false;
    // On a fillet the mesher code counts only with a single loop; with more loops it is not looked
    // at.
    if (geometry != nullptr && geometry->isFillet() && face->queryNumLoops() == 1) {
        const int code = face->queryMesherUsed();
        if (code == 4 || code == 7 || code == 13)
            return false;
    }
    if (qorMeshToolFactory::getInstance() != nullptr && meshingMode() != 3)
        return false;
    if (hasSlavedEdge(face))
        return false;

    qorMeshImprove improvement(mesh, improvementMinimumLength(face), qorOptionCache::getMaxElementSize());
    improvement.setFaceId(face->queryAppId());
    improvement.setFaceGeometry(face->getTriangleMap());
    return improvement.remeshValenceThreeNodes();
}
