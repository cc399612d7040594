// Repair algorithm I: walls from the source boundary and its target image,
// then the remaining holes with a walk that prefers repair edges.
#include "CMeshVolumeRepairAlgorithmI.h"

#include <algorithm>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshRepairVolume.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "IMeshVolumeRepairFactory.h"
#include "ITopology.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorRunReports.h"
#include "qorRunState.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// Set on the source or target face, this bit keeps makeVolumeWatertight from building walls
// straight from the source loops.
constexpr unsigned int kKeepEdgesFaceBit = 0x200u;
constexpr int kSeamedFaceKind = 1;

// The array is sized for the full count because getSourceFaces is given no limit, although just
// the first entry is used. A volume without source faces gives null, which callers test for.
IMeshFace* firstSourceFace(IMeshVolume* volume)
{
    const int n = volume->queryNumSourceFaces();
    if (n <= 0)
        return nullptr;
    RepairArray<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
    volume->getSourceFaces(faces.data());
    return faces[0];
}

RepairArray<IMeshLoop*> loopsOf(IMeshFace* face)
{
    // A null face counts as having no loops, so callers can iterate over the result without a
    // test. The list is then cut to the number getLoops reports, clamped to the room reserved for
    // it.
    const int n = face ? face->queryNumLoops() : 0;
    RepairArray<IMeshLoop*> loops(static_cast<size_t>(std::max(n, 0)), nullptr);
    if (n > 0)
        loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, n)));
    return loops;
}

bool hasKeepEdgesBit(IMeshFace* face) { return face && (face->queryStateBits() & kKeepEdgesFaceBit) != 0; }

// The vertex a repair edge reaches across the sweep from v, or null.
IMeshVertex* linkedVertex(IMeshVertex* v) { return v ? static_cast<IMeshVertex*>(v->queryAttachedEntity()) : nullptr; }

}  // namespace

CMeshVolumeRepairAlgorithmI::CMeshVolumeRepairAlgorithmI(IMeshVolume* volume, IMeshVolumeRepairFactory* factory)
    : AMeshVolumeRepairAlgorithm(volume, factory)
{
}

// Source edges and their images from the dependency mesher are gathered in parallel chains, and a
// filled pair of chains becomes the two loops of one wall face. A result of 1 does not stop the
// repair: makeVolumeWatertight ignores it and goes on with its general steps.
int CMeshVolumeRepairAlgorithmI::createSplitWallFaces()
{
    IMeshVolume* volume = m_pzRepairVolume;
    IMeshFace* source = firstSourceFace(volume);
    IMeshFace* target = volume->queryTargetFace();
    IFace* sourceGeom = source ? source->queryGeomFace() : nullptr;
    IFace* targetGeom = target ? target->queryGeomFace() : nullptr;
    if (!sourceGeom || !targetGeom || sourceGeom->queryFaceKind() != kSeamedFaceKind ||
        targetGeom->queryFaceKind() != kSeamedFaceKind)
        return 1;
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorSurfaceDependencyMesher* dependency = tools ? tools->getSurfaceDependencyMesher() : nullptr;
    if (dependency && !dependency->hasDependencyObject())
        return 1;
    // The target images come from the dependency mesher.
    if (!dependency)
        return 1;

    RepairArray<IMeshLoop*> sourceLoops = loopsOf(source);
    loopsOf(target);

    // Chains A (before the seam) and B (after it); they and the switch
    // carry over from one source loop to the next.
    RepairArray<IEdge*> sourceChain[2], targetChain[2];
    RepairArray<int> sourceSenses[2], targetSenses[2];
    int chain = 0;
    IMeshFace* record[3] = {source, nullptr, nullptr};
    CVolumeRepairFactory* repair = CVolumeRepairFactory::getInstance();
    try {
        for (IMeshLoop* loop : sourceLoops) {
            const int k = loop ? loop->queryNumEdges() : 0;
            RepairArray<IMeshEdge*> edges(static_cast<size_t>(std::max(k, 0)), nullptr);
            const int m = k > 0 ? std::clamp(loop->getEdges(edges.data()), 0, k) : 0;
            for (int i = 1; i < m; ++i) {
                IMeshEdge* edge = edges[static_cast<size_t>(i)];
                bool reversed = false;
                IMeshEdge* image = dependency->queryTargetEdge(edge, &reversed);
                // The seam edge itself joins no chain; it just switches the following edges to
                // chain B. This test has to come before the one for a missing image, or a seam
                // edge without an image would end the whole attempt.
                if (edge->isNodeCopySlave()) {
                    chain = 1;
                    continue;
                }
                if (!image)
                    return 1;
                const int s = loop->queryEdgeSense(edge);
                sourceChain[chain].push_back(edge->queryGeomEdge());
                // Both wall loops run against the source loop. With s = 1 the source edge is
                // stored with sense -1, and its image with -1 as well, or with 1 when the mesher
                // reports the image as reversed.
                sourceSenses[chain].push_back(-s);
                targetChain[chain].push_back(image->queryGeomEdge());
                targetSenses[chain].push_back(reversed ? s : -s);
            }
            for (int c = 0; c < 2; ++c) {
                // Without a seam there is nothing after it to wall.
                if (sourceChain[c].empty())
                    continue;
                const int n = static_cast<int>(sourceChain[c].size());
                ILoop* loops[2] = {repair->createLoop(n, sourceChain[c].data(), sourceSenses[c].data()),
                                   repair->createLoop(n, targetChain[c].data(), targetSenses[c].data())};
                // If one loop could not be made, the other still belongs to this method and is
                // deleted here; deleting the null one does nothing.
                if (!loops[0] || !loops[1]) {
                    delete loops[0];
                    delete loops[1];
                    return 1;
                }
                // The face-from-loops step takes both loops.
                IMeshFace* wall = createRepairFaceFromLoops(2, loops);
                if (!wall)
                    return 1;
                // CMeshVolume::queryNumLayers takes the sweep's layer count from this same run
                // state value. mapWallFaceNodes gets the address of a local copy, so a change it
                // makes there does not reach the run state.
                int layers = qorRunState::getSweepSourceFaceId();
                mapWallFaceNodes(wall, &layers);
                record[1 + c] = wall;
            }
        }
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
    // The report takes three entries: the source face, the wall of chain A and the wall of chain
    // B. An entry stays null when its chain was empty.
    qorPrintSurfaceMeshReport(3, record);
    return 0;
}

// The walk links each edge to its successor with setRepairPartner, and writeHole then turns the
// linked edges into the result. An edge count of 0 with result 0 means that no hole was found,
// which is not an error.
int CMeshVolumeRepairAlgorithmI::extractNextHole(int* edgeCount, IMeshEdge** edges)
{
    *edgeCount = 0;
    const int n = m_pzRepairFactory->queryNumFreeEdges();
    if (n <= 0)
        return 0;
    RepairArray<IMeshEdge*> list(static_cast<size_t>(n), nullptr);
    list.resize(static_cast<size_t>(std::clamp(m_pzRepairFactory->queryFreeEdges(list.data()), 0, n)));
    if (list.empty())
        return 0;
    const MeshEdgeIdSet remaining(list.begin(), list.end());

    IMeshEdge* start = nullptr;
    // A bare repair edge is the preferred start. Whether one exists also decides, through hasBare,
    // if the walk may later cross over to linked vertices; without one it begins at the first free
    // edge and follows plain neighbours.
    for (IMeshEdge* edge : list)
        if (isBareRepairEdge(edge)) {
            start = edge;
            break;
        }
    const bool hasBare = start != nullptr;
    if (!start)
        start = list[0];

    MeshEdgeIdSet visited{start};
    MeshEdgeIdSet repairEdges;
    if (isBareRepairEdge(start))
        repairEdges.insert(start);
    // A closed edge is a complete hole by itself, so there is no neighbour to look for.
    if (start->isClosed()) {
        edges[0] = start;
        *edgeCount = 1;
        return 0;
    }

    IMeshEdge* current = start;
    IMeshEdge* first = nullptr;
    IMeshVertex* open = nullptr;
    for (;;) {
        IMeshEdge* taken = nullptr;
        for (IMeshEdge* candidate : list) {
            if (candidate == current || containsEdge(candidate, visited))
                continue;
            IMeshEdge* x = candidate;
            // On the first step open is null and an edge at either end of the start will do, which
            // fixes the direction. From then on a candidate must touch the open end, so the walk
            // cannot branch off at the vertex it came from.
            if (open) {
                IMeshVertex* ends[2] = {nullptr, nullptr};
                x->queryVertices(ends);
                if (ends[0] != open && ends[1] != open)
                    continue;
                // When the open vertex has a partner across the sweep, the free repair edge
                // between the two replaces the candidate. The repairEdges test stops the walk from
                // turning back: after crossing from a to b, the link from b to a would otherwise
                // offer the same edge again.
                IMeshVertex* linked = linkedVertex(open);
                if (linked && hasBare) {
                    IMeshEdge* across = findEdgeBetweenVertices(open, linked);
                    if (across && containsEdge(across, remaining) && across->isRepairEdge() &&
                        !containsEdge(across, repairEdges))
                        x = across;
                }
            }
            if (shareEndVertex(current, x)) {
                taken = x;
                break;
            }
        }
        if (!taken)
            break;
        if (!first)
            first = current;
        current->setRepairPartner(taken);
        visited.insert(taken);
        if (taken->isRepairEdge())
            repairEdges.insert(taken);
        // The second edge touches the first in any case, so closing is tested from the third edge
        // on. For a triangle A, B, C the first round links A to B without a test; the second takes
        // C, finds that it meets A, links C to A and stops.
        if (first != current && shareEndVertex(taken, first)) {
            taken->setRepairPartner(first);
            break;
        }
        IMeshVertex* common = findCommonVertexOfEdges(taken, current);
        open = taken->queryStartVertex() == common ? taken->queryEndVertex() : taken->queryStartVertex();
        current = taken;
        // This catches a hole of just two edges between the same two vertices, which the test
        // above skips because current is still the first edge at that point.
        if (haveSameEndVertices(current, first)) {
            current->setRepairPartner(first);
            break;
        }
    }
    // first is set once a neighbour has been found, so null means the start edge stands alone and
    // the count stays 0.
    if (!first)
        return 0;
    return writeHole(first, list, visited, edgeCount, edges);
}

// Runs when a hole yields no loop family, to clear the ground for the second pass. Walls that are
// not repair faces are left as they are, and nothing is deleted here, only detached.
void CMeshVolumeRepairAlgorithmI::undoRepairWork()
{
    IMeshVolume* volume = m_pzRepairVolume;
    const int walls = volume->queryNumWallFaces();
    if (walls > 0) {
        RepairArray<IMeshFace*> faces(static_cast<size_t>(walls), nullptr);
        const int m = std::clamp(volume->getWallFaces(faces.data()), 0, walls);
        for (int i = 0; i < m; ++i) {
            IMeshFace* face = faces[static_cast<size_t>(i)];
            if (face && face->isRepairFace())
                if (ITopology* topology = dynamic_cast<ITopology*>(face))
                    topology->detachFromBounds();
        }
    }
    const int items = volume->queryNumRepairItems();
    if (items > 0) {
        RepairArray<IMeshEdge*> edges(static_cast<size_t>(items), nullptr);
        const int m = std::clamp(volume->getRepairItems(edges.data()), 0, items);
        for (int i = 0; i < m; ++i)
            if (ITopology* topology = dynamic_cast<ITopology*>(edges[static_cast<size_t>(i)]))
                topology->detachFromBounds();
    }
    // The list is emptied last because the loop above reads the edges from it to detach them.
    if (CMeshRepairVolume* repairVolume = dynamic_cast<CMeshRepairVolume*>(volume))
        repairVolume->clearRepairEdges();
}

// Walls come first, then up to two passes that close one hole per round. The result is 225 when a
// hole's face could not be given its facets or be meshed; other ways of stopping early return 0.
int CMeshVolumeRepairAlgorithmI::makeVolumeWatertight()
{
    IMeshVolume* volume = m_pzRepairVolume;
    createSplitWallFaces();

    IMeshFace* source = firstSourceFace(volume);
    IMeshFace* target = volume->queryTargetFace();
    if (!hasKeepEdgesBit(source) && !hasKeepEdgesBit(target)) {
        for (IMeshLoop* loop : loopsOf(source)) {
            IMeshFace* wall = createWallFace(loop);
            if (wall && wall->queryGeomFace())
                wall->queryGeomFace()->setRepairFlag(1);
        }
    }
    // If the walls already closed the volume, the passes below are not needed.
    if (volume->checkRepairEdges())
        return 0;

    bool failed = false;
    bool done = false;
    int hole = 0;
    // The first pass prepares the repair topology. The second runs without it, and only after a
    // hole failed to give a loop family and undoRepairWork has taken the first pass back.
    for (int pass = 0; pass < 2 && !done && !failed; ++pass) {
        if (pass == 0)
            volume->buildRepairTopology();
        volume->collectRepairFaces();
        int faceId = CAppWorkSpace::getInstance()->queryNextFaceId() + 10000;
        const int familyBase = CFeWorkSpace::getInstance()->queryNodeLoopFamilyCounter();
        volume->queryNumFaces();
        const int n = m_pzRepairFactory->queryNumFreeEdges();
        if (n == 0)
            break;

        bool anotherPass = false;
        // Every hole takes at least one free edge: no more holes than edges.
        for (int taken = 0; taken < n; ++taken) {
            // The face added in the previous round changed the volume, so the repair faces are
            // collected again; for the first round this was done at the start of the pass.
            if (taken > 0)
                volume->collectRepairFaces();
            if (volume->queryNumRepairFaces() <= 0) {
                done = true;
                break;
            }
            refreshFreeEdges();
            ++hole;
            IMeshNodeLoopFamily* nodeFamily = nullptr;
            ILoopFamily* family = createNextHoleLoopFamilies(familyBase + hole, &nodeFamily);
            // In the second pass this also undoes the work, but no further pass follows and the
            // method returns 0.
            if (!family) {
                anotherPass = true;
                undoRepairWork();
                break;
            }
            IFace* repairFace = CVolumeRepairFactory::getInstance()->createRepairFace(faceId, family);
            if (!repairFace) {
                done = true;
                break;
            }
            // Each face of the pass takes its own id.
            faceId = CAppWorkSpace::getInstance()->queryNextFaceId();
            if (setFacetsFromFamily(repairFace, nodeFamily, true) != 0) {
                failed = true;
                break;
            }
            // setFacetsFromFamily reads the node family, so its mesh can go only after that call.
            qorDeleteFamilyMesh(nodeFamily);
            IMeshFace* face = createAndMeshRepairFace(repairFace);
            if (!face) {
                failed = true;
                break;
            }
            addFaceAsSourceOrTarget(face);
        }
        if (!anotherPass)
            done = true;
    }
    if (failed) {
        reportWatertightFailure();
        return 225;
    }
    return 0;
}
