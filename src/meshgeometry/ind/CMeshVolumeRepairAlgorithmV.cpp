// Repair algorithm V: the two open ends of a tube of walls become its
// source and target faces.
#include "CMeshVolumeRepairAlgorithmV.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "CAppWorkSpace.h"
#include "CGeomFactory.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "IMeshVolumeRepairFactory.h"
#include "qor_error.h"

namespace {

// In isBoxInsideBox an extent up to this size counts as flat, and it is the tolerance when the
// computed one is not positive.
constexpr double kSmallValue = 1.1920928955078125e-7;  // 2^-23

// Only the loop objects go; the counts, ids and coordinates in the set stay as they were.
void deleteLoops(qorHoleLoops& holes)
{
    for (ILoop* loop : holes.loops)
        delete loop;
    holes.loops.clear();
}

// Geometry faces of the loop's edges.
std::set<IFace*> facesOfLoop(ILoop* loop)
{
    std::set<IFace*> faces;
    const int n = loop->queryNumEdges();
    if (n <= 0)
        return faces;
    RepairArray<IEdge*> edges(static_cast<size_t>(n), nullptr);
    const int m = std::clamp(loop->queryEdges(edges.data()), 0, n);
    RepairArray<IFace*> edgeFaces;
    for (int i = 0; i < m; ++i) {
        IEdge* edge = edges[static_cast<size_t>(i)];
        const int f = edge ? edge->queryNumFaces() : 0;
        if (f <= 0)
            continue;
        // The array is reused from edge to edge, so it is sized and nulled afresh for each one.
        edgeFaces.assign(static_cast<size_t>(f), nullptr);
        const int g = std::clamp(edge->queryFaces(edgeFaces.data()), 0, f);
        faces.insert(edgeFaces.begin(), edgeFaces.begin() + g);
    }
    // A null entry must not stay, because two loops that both had one would seem to share a wall
    // in findPartnerLoop.
    faces.erase(nullptr);
    return faces;
}

}  // namespace

CMeshVolumeRepairAlgorithmV::CMeshVolumeRepairAlgorithmV(IMeshVolume* volume, IMeshVolumeRepairFactory* factory)
    : AMeshVolumeRepairAlgorithm(volume, factory)
{
}

// The owner pointer of a hole loop holds its partner at the other end of the tube. findPartnerLoop
// sets it on both loops, and the cast relies on nothing but a loop being stored there.
ILoop* CMeshVolumeRepairAlgorithmV::queryPartnerLoop(ILoop* loop)
{
    return loop ? static_cast<ILoop*>(loop->queryOwner()) : nullptr;
}

int CMeshVolumeRepairAlgorithmV::extractNextHole(int* edgeCount, IMeshEdge** edges)
{
    return extractHoleFromFreeEdges(edgeCount, edges, true);
}

ILoop* CMeshVolumeRepairAlgorithmV::createHoleLoop(int /*holeNumber*/, int edgeCount, IMeshEdge* const* edges,
                                                   int* nodeCount, RepairArray<int>& ids, RepairArray<double>& xyz)
{
    return createChainLoop(edgeCount, edges, nodeCount, ids, xyz);
}

// Entry i of loops and entry i of counts describe the same hole, while ids and xyz hold the nodes
// of successive holes end to end. Later steps depend on this order to find a hole's nodes.
int CMeshVolumeRepairAlgorithmV::collectHoleLoops(qorHoleLoops& holes)
{
    // Thrown outside the try block below, so a set that already holds data is reported straight to
    // the caller.
    if (!holes.isEmpty())
        throw -2;
    // Room for the facet nodes of all walls; the arrays grow beyond it.
    IMeshVolume* volume = m_pzRepairVolume;
    size_t capacity = 0;
    const int walls = volume->queryNumWallFaces();
    if (walls > 0) {
        RepairArray<IMeshFace*> faces(static_cast<size_t>(walls), nullptr);
        const int m = std::clamp(volume->getWallFaces(faces.data()), 0, walls);
        for (int i = 0; i < m; ++i) {
            IMeshFace* face = faces[static_cast<size_t>(i)];
            IFace* geom = face ? face->queryGeomFace() : nullptr;
            if (geom)
                capacity += static_cast<size_t>(std::max(geom->queryNumFacetNodes(), 0));
        }
    }
    holes.ids.reserve(capacity);
    holes.xyz.reserve(3 * capacity);

    try {
        for (int hole = 1;; ++hole) {
            const int n = m_pzRepairFactory->queryNumFreeEdges();
            if (n <= 0)
                break;
            RepairArray<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
            int count = 0;
            // The answer is 0 even if loops were found before. They remain in holes, and the
            // caller's OwnedLoops deletes them.
            if (extractNextHole(&count, edges.data()) != 0)
                return 0;
            if (count <= 0)
                break;
            int nodeCount = 0;
            ILoop* loop = createHoleLoop(hole, count, edges.data(), &nodeCount, holes.ids, holes.xyz);
            if (!loop)
                break;
            holes.loops.push_back(loop);
            holes.counts.push_back(nodeCount);
        }
    } catch (...) {
        // If the exception is not rethrown, the loops gathered so far still count.
        qorRethrowIfNotBuiltOrAborted();
    }
    return holes.queryNumLoops();
}

// Two loops are partners when their edges share a geometry face, since one wall then reaches both
// ends. The first match in array order wins, and a loop that already has a partner is not searched
// for again.
ILoop* CMeshVolumeRepairAlgorithmV::findPartnerLoop(ILoop* loop, int loopCount, ILoop* const* loops)
{
    if (!loop || queryPartnerLoop(loop))
        return nullptr;
    const std::set<IFace*> faces = facesOfLoop(loop);
    for (int i = 0; i < loopCount; ++i) {
        ILoop* other = loops[i];
        if (!other || other == loop)
            continue;
        const std::set<IFace*> otherFaces = facesOfLoop(other);
        for (IFace* face : otherFaces) {
            if (faces.count(face) != 0) {
                loop->setOwner(other);
                other->setOwner(loop);
                return other;
            }
        }
    }
    return nullptr;
}

int CMeshVolumeRepairAlgorithmV::pairLoopsAcrossWalls(int loopCount, ILoop* const* loops)
{
    // One call settles both loops of a pair: when loop 0 has found loop 3, the later call for loop
    // 3 returns at once.
    for (int i = 0; i < loopCount; ++i)
        findPartnerLoop(loops[i], loopCount, loops);
    return 0;
}

// The measure is the sum of squared distances between neighbouring nodes, not the length: a unit
// square gives 4 with four nodes and 2 with eight. Ties keep the earlier loop, and index is left
// untouched if no sum is above 0, so the caller must preset it.
int CMeshVolumeRepairAlgorithmV::findLargestLoop(const qorHoleLoops& holes, int* index)
{
    double largest = 0.0;
    size_t first = 0;
    for (int i = 0; i < holes.queryNumLoops(); ++i) {
        const size_t n = static_cast<size_t>(holes.counts[static_cast<size_t>(i)]);
        double sum = 0.0;
        for (size_t j = 0; j < n; ++j) {
            const double* a = holes.xyz.data() + 3 * (first + j);
            // The modulo joins the last node to the first, so the closing side is counted too.
            const double* b = holes.xyz.data() + 3 * (first + (j + 1) % n);
            for (int c = 0; c < 3; ++c)
                sum += (b[c] - a[c]) * (b[c] - a[c]);
        }
        if (sum > largest) {
            largest = sum;
            *index = i;
        }
        first += n;
    }
    return 0;
}

// A box takes six values in the order min x, max x, min y, max y, min z, max z, so boxes needs
// room for six doubles per loop. It starts inverted so that the first node sets both limits.
int CMeshVolumeRepairAlgorithmV::computeLoopBoxes(const qorHoleLoops& holes, double* boxes)
{
    size_t first = 0;
    for (int i = 0; i < holes.queryNumLoops(); ++i) {
        double* box = boxes + 6 * i;
        for (int c = 0; c < 3; ++c) {
            box[2 * c] = std::numeric_limits<double>::max();
            box[2 * c + 1] = -std::numeric_limits<double>::max();
        }
        const size_t n = static_cast<size_t>(holes.counts[static_cast<size_t>(i)]);
        for (size_t j = 0; j < n; ++j) {
            const double* p = holes.xyz.data() + 3 * (first + j);
            for (int c = 0; c < 3; ++c) {
                box[2 * c] = std::min(box[2 * c], p[c]);
                box[2 * c + 1] = std::max(box[2 * c + 1], p[c]);
            }
        }
        first += n;
    }
    return 0;
}

// Returns 1 when b lies inside a, within a tolerance drawn from the size of a. The order of the
// arguments matters: splitLoopsIntoCaps passes the lead loop's box first.
int CMeshVolumeRepairAlgorithmV::isBoxInsideBox(const double* a, const double* b)
{
    const double dx = a[1] - a[0];
    const double dy = a[3] - a[2];
    const double dz = a[5] - a[4];
    int flat = -1;
    double measure;
    // The first flat direction is left out of the measure, which would otherwise be close to 0,
    // and an area takes the place of the volume.
    if (std::fabs(dx) <= kSmallValue) {
        flat = 0;
        measure = dz * dy;
    } else if (std::fabs(dy) <= kSmallValue) {
        flat = 1;
        measure = dz * dx;
    } else if (std::fabs(dz) <= kSmallValue) {
        flat = 2;
        measure = dy * dx;
    } else {
        measure = dx * dy * dz;
    }
    // The tolerance grows with the box: 10 by 10 by 10 gives cbrt(1000 / 1000) = 1, and a flat 10
    // by 10 box gives cbrt(0.1), about 0.46.
    double t = std::cbrt(measure / 1000.0);
    if (t <= 0.0)
        t = kSmallValue;
    for (int c = 0; c < 3; ++c) {
        const double a0 = a[2 * c], a1 = a[2 * c + 1];
        const double b0 = b[2 * c], b1 = b[2 * c + 1];
        // For a from 0 to 10 and b from 2 to 4 the differences are -2, -8, -4 and -6, all below
        // the tolerance. If b reached to 12, the last would be 2 and fail at a tolerance of 1. In
        // the flat direction the absolute values must be small, so both boxes have to lie in the
        // same plane.
        const double d[4] = {a0 - b0, b0 - a1, a0 - b1, b1 - a1};
        for (double v : d) {
            if (c == flat ? !(std::fabs(v) < t) : !(v < t))
                return 0;
        }
    }
    return 1;
}

// The largest loop is taken as the outer boundary of one cap, and the loops inside its box are
// that cap's inner holes. The remaining loops, the lead's partner among them, form the other cap.
int CMeshVolumeRepairAlgorithmV::splitLoopsIntoCaps(const qorHoleLoops& holes, qorHoleLoops& capOne,
                                                    qorHoleLoops& capTwo)
{
    const int h = holes.queryNumLoops();
    const int half = h / 2;
    RepairArray<int> side(static_cast<size_t>(h), -1);
    pairLoopsAcrossWalls(h, holes.loops.data());
    int largest = 0;
    findLargestLoop(holes, &largest);
    if (largest < 0 || largest >= h)
        return 1;
    side[static_cast<size_t>(largest)] = 1;
    ILoop* lead = holes.loops[static_cast<size_t>(largest)];
    ILoop* partner = queryPartnerLoop(lead);
    if (!partner)
        return 1;

    RepairArray<double> boxes(6 * static_cast<size_t>(h), 0.0);
    computeLoopBoxes(holes, boxes.data());
    const double* leadBox = boxes.data() + 6 * largest;
    // The lead itself is the first loop of its cap. With four loops, one more has to lie inside
    // its box to reach the required half of two.
    int k = 1;
    for (int i = 0; i < h; ++i) {
        ILoop* loop = holes.loops[static_cast<size_t>(i)];
        if (loop == lead || loop == partner)
            continue;
        if (isBoxInsideBox(leadBox, boxes.data() + 6 * i) > 0) {
            side[static_cast<size_t>(i)] = 1;
            ++k;
        }
    }
    if (k != half)
        return 1;
    for (int i = 0; i < h; ++i)
        (side[static_cast<size_t>(i)] == 1 ? capOne : capTwo).appendLoopOf(holes, i);
    return 0;
}

int CMeshVolumeRepairAlgorithmV::createCapLoopFamilies(IMeshNodeLoopFamily** nodeFamilies, ILoopFamily** families)
{
    IMeshVolume* volume = m_pzRepairVolume;
    // The result 0 leaves both families null, and makeVolumeWatertight then skips both caps.
    if (volume->queryNumSourceFaces() > 0 || volume->queryTargetFace())
        return 0;
    if (m_pzRepairFactory->queryNumFreeEdges() == 0)
        return 0;

    qorHoleLoops holes;
    qorHoleLoops caps[2];
    // Loops not handed to a loop family are this run's own, whichever way
    // it ends (a part not built yet may throw half-way).
    struct OwnedLoops {
        // Declared after holes and caps, this guard is destroyed before them, so the sets it
        // points to still exist when it deletes their loops.
        qorHoleLoops* sets[2] = {nullptr, nullptr};
        ~OwnedLoops()
        {
            for (qorHoleLoops* set : sets)
                if (set)
                    deleteLoops(*set);
        }
    } owned;

    owned.sets[0] = &holes;
    const int h = collectHoleLoops(holes);
    // Both caps need the same number of loops, so an odd count cannot be split.
    if (h <= 0 || h % 2 != 0)
        return 1;
    const int split = splitLoopsIntoCaps(holes, caps[0], caps[1]);
    if (split != 0)
        return split;
    // The caps now hold every loop.
    holes.loops.clear();
    owned.sets[0] = &caps[0];
    owned.sets[1] = &caps[1];

    IGeomFactory* geom = qorRepairGeomFactory();
    for (int c = 0; c < 2; ++c) {
        qorHoleLoops& cap = caps[c];
        // The holes used the numbers 1 to h, so the caps take the next two: 5 and 6 for four
        // holes.
        IMeshNodeLoopFamily* family =
            createNodeLoopFamily(h + 1 + c, cap.queryNumLoops(), cap.counts.data(), cap.ids.data(), cap.xyz.data());
        if (!family || !geom)
            return 1;
        nodeFamilies[c] = family;
        families[c] = geom->createLoopFamily(cap.queryNumLoops(), cap.loops.data());
        // The family has the loops from here on; left in the cap, they would be deleted a second
        // time by the guard.
        cap.loops.clear();
        if (!families[c])
            return 1;
    }
    return 0;
}

// The holes are gathered, split into two caps, and each cap is made into a meshed face. A result
// of 1 means that the holes did not form two matching ends or that a face could not get its facets
// or mesh.
int CMeshVolumeRepairAlgorithmV::makeVolumeWatertight()
{
    IMeshVolume* volume = m_pzRepairVolume;
    volume->collectRepairFaces();
    volume->queryNumFaces();
    if (m_pzRepairFactory->queryNumFreeEdges() == 0)
        return 0;
    const int baseId = CAppWorkSpace::getInstance()->queryNextFaceId() + 10000;
    volume->collectRepairFaces();
    refreshFreeEdges();

    IMeshNodeLoopFamily* nodeFamilies[2] = {nullptr, nullptr};
    ILoopFamily* families[2] = {nullptr, nullptr};
    // A family (with its loops) that no repair face took goes with the run.
    struct OwnedFamilies {
        // Points at the caller's array rather than copying it, so setting an entry to null takes
        // that family out of the guard's care.
        ILoopFamily** families;
        ~OwnedFamilies()
        {
            delete families[0];
            delete families[1];
        }
    } owned{families};
    const int result = createCapLoopFamilies(nodeFamilies, families);
    if (result != 0)
        return result;
    for (int c = 0; c < 2; ++c) {
        if (!families[c])
            continue;
        IFace* repairFace = CVolumeRepairFactory::getInstance()->createRepairFace(baseId + c, families[c]);
        // The family is still in the array at this point, so the guard deletes it; result is 0
        // here.
        if (!repairFace)
            return result;
        families[c] = nullptr;
        if (setFacetsFromFamily(repairFace, nodeFamilies[c], false) != 0)
            return 1;
        IMeshFace* face = createAndMeshRepairFace(repairFace);
        if (!face)
            return 1;
        // The volume's own state decides the role: the first cap finds no source face and becomes
        // the source, the second then finds one and becomes the target. The setting and interval
        // hints of 1 go to the source alone.
        if (volume->queryNumSourceFaces() > 0) {
            if (!volume->queryTargetFace()) {
                face->setSweepTarget();
                volume->addTargetFace(face);
            }
        } else {
            face->setSweepSource();
            volume->addSourceFace(face);
            face->setFaceSetting(1);
            face->setIntervalHintU(1);
            face->setIntervalHintV(1);
        }
        volume->addFace(face);
    }
    return result;
}
