// Mesh-geometry factory: node loops, node-loop families and repair faces.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "CMeshLoop.h"
#include "CMeshLoopFamily.h"
#include "CMeshNodeLoop.h"
#include "CMeshNodeLoopFamily.h"
#include "CMeshRepairFace.h"
#include "IEdge.h"
#include "IFace.h"
#include "ILoop.h"
#include "ILoopFamily.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "qorLoopTraversal.h"
#include "qorMeshToolFactory.h"
#include "qorNodeLoopMesher.h"
#include "qor_error.h"

namespace {

// Element size handed to a family that is meshed only to close a hole: no
// size limit.
constexpr double kUnlimitedElementSize = 1.0e10;
// Imprint loops whose shortest segment is shorter than this (squared) are
// scaled up to it; below the square of ten machine epsilons they are not.
constexpr double kImprintMinSquaredLength = 1.0e-6;
constexpr double kImprintDegenerateSquaredLength = 4.930380657631324e-30;
// Repair faces made here get host ids from this on.
constexpr int kRepairFaceIdBase = 10000;

// Runs the node-loop mesher on a family (the mesher throws its failures).
int meshNodeLoopFamilyWithMesher(IMeshNodeLoopFamily* family, int* ids, int elementType, int elementOrder, int mode)
{
    // With a tool factory present, its mesher is the one used; the mesher's own instance is asked
    // only when there is no tool factory. A factory that answers null is not followed by a second
    // try but ends in the throw below.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    qorNodeLoopMesher* mesher = tools ? tools->getNodeLoopMesher() : qorNodeLoopMesher::getInstance();
    if (!mesher)
        throw static_cast<int>(QOR_GENERAL_FAILED);
    return mesher->meshNodeLoopFamily(family, ids, elementType, elementOrder, mode);
}

// A thrown integer code (or an exhausted allocation) inside the handler of a
// family creator: the creator answers null.  Anything else goes on.
void swallowIntegerCode()
{
    // The bare throw raises the exception being handled again, so this may be called only from
    // inside a catch block; without a current exception it would end the program. Types not listed
    // here leave through the caller's handler, which is why callers delete their loops before
    // calling it.
    try {
        throw;
    } catch (int) {
    } catch (qor_TeGeneralErrorType) {
    } catch (const std::bad_alloc&) {
    }
}

// For loops that no family has taken yet. The creators empty the vector as soon as the family is
// constructed, so that a later failure finds nothing here to delete a second time.
void deleteLoops(std::vector<IMeshNodeLoop*>& loops)
{
    for (IMeshNodeLoop* loop : loops)
        delete loop;
    loops.clear();
}

// Files a new family in the mesh database (an id of 0 is not filed) and
// gives it its element size.
IMeshNodeLoopFamily* fileFamily(CMeshNodeLoopFamily* family, double elementSize)
{
    // Negative ids were turned away by the creators, so only 0 is left out here. Without a
    // finite-element workspace the family is still answered, just not filed.
    if (family->queryId() >= 1)
        if (CFeWorkSpace* fe = CFeWorkSpace::getInstance())
            fe->addMeshNodeLoopFamily(family);
    family->setElementSize(elementSize);
    return family;
}

// The host ids and senses of the outer loop's edges: those of the geometry
// loop flagged outer, else those of the mesh face's outer loop.
void outerEdgeIds(ILoop* geomLoop, IMeshLoop* meshLoop, std::vector<int>& ids, std::vector<int>& senses)
{
    ids.clear();
    senses.clear();
    if (geomLoop) {
        // The count is kept at zero or above because a negative one cast to size_t would ask for
        // an enormous vector.
        const int count = std::max(0, geomLoop->queryNumEdges());
        std::vector<IEdge*> edges(static_cast<size_t>(count), nullptr);
        senses.assign(static_cast<size_t>(count), 0);
        // The query fills both arrays at their full size first; then they are cut to the number it
        // reports, held between 0 and count, so ids and senses stay the same length.
        edges.resize(static_cast<size_t>(std::clamp(geomLoop->queryEdgesAndSenses(edges.data(), senses.data()), 0, count)));
        senses.resize(edges.size());
        // A null edge still adds an entry, id 0, since ids[i] must keep belonging to senses[i].
        for (IEdge* edge : edges)
            ids.push_back(edge ? edge->queryAppId() : 0);
        return;
    }
    // Without a mesh loop either, both lists stay empty, which the caller treats as a failure.
    const int count = meshLoop ? std::max(0, meshLoop->queryNumEdges()) : 0;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(count), nullptr);
    senses.assign(static_cast<size_t>(count), 0);
    if (count > 0)
        edges.resize(static_cast<size_t>(std::clamp(meshLoop->getEdgesAndSenses(edges.data(), senses.data()), 0, count)));
    senses.resize(edges.size());
    for (IMeshEdge* edge : edges)
        ids.push_back(edge ? edge->queryAppId() : 0);
}

}  // namespace

// ---- node loops

// Every id is looked up; the last one may repeat only the first (a closed
// list), so 1, 2, 3, 1 passes and 1, 2, 3, 2 does not.
bool CMeshGeomFactory::hasDuplicateNodeIds(int count, const int* nodeIds)
{
    // A null id list counts as free of duplicates, so loops may be made without ids.
    if (!nodeIds || count < 2)
        return false;
    // The last id is left out of the sorted copy because it has a rule of its own. For 1, 2, 3, 1
    // the copy is 1, 2, 3 with no equal neighbours, and the last id equals the first, so the
    // answer is false. For 1, 2, 3, 2 the last id differs from the first and is found in the copy,
    // so the answer is true. The pair 5, 5 passes as a closed list.
    std::vector<int> seen(nodeIds, nodeIds + (count - 1));
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
        return true;
    const int last = nodeIds[count - 1];
    return last != nodeIds[0] && std::binary_search(seen.begin(), seen.end(), last);
}

IMeshNodeLoop* CMeshGeomFactory::createMeshNodeLoopNormals(int count, const int* nodeIds, const double* points,
                                                           const double* normals)
{
    // An unusable list gives null instead of an exception. A loop that is made belongs to the
    // caller until a family is constructed from it.
    if (count < 1 || !points || hasDuplicateNodeIds(count, nodeIds))
        return nullptr;
    return new CMeshNodeLoopNormals(count, nodeIds, points, normals);
}

IMeshNodeLoop* CMeshGeomFactory::createMeshNodeLoop(int count, const int* nodeIds, const double* u, const double* v)
{
    if (count < 1 || !u || !v || hasDuplicateNodeIds(count, nodeIds))
        return nullptr;
    return new CMeshNodeLoop(count, nodeIds, u, v);
}

IMeshNodeLoop* CMeshGeomFactory::createMeshNodeLoopAtPoints(int count, const int* nodeIds, const double* points)
{
    if (count < 1 || !points || hasDuplicateNodeIds(count, nodeIds))
        return nullptr;
    return new CMeshNodeLoop(count, nodeIds, points);
}

// ---- families

IMeshNodeLoopFamily* CMeshGeomFactory::createMeshNodeLoopFamily(int id, int loopCount, const int* nodeCounts,
                                                                const int* nodeIds, const double* points,
                                                                int nextNodeId, double elementSize)
{
    // Negative ids are refused, while 0 is allowed and gives a family that is not filed.
    if (id < 0)
        return nullptr;
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    // The search comes before the arguments are checked, so a known id is answered even with null
    // arrays. The family found is returned as it is: the points, next node id and element size of
    // this call are not applied to it.
    if (fe)
        if (IMeshNodeLoopFamily* found = fe->findMeshNodeLoopFamily(id))
            return found;
    if (!CAppWorkSpace::getInstance() || loopCount < 1 || !nodeCounts || !points)
        return nullptr;
    std::vector<IMeshNodeLoop*> loops;
    try {
        // Reserving up front means push_back cannot run out of memory between making a loop and
        // recording it, so no loop is lost on the way to the handler.
        loops.reserve(static_cast<size_t>(loopCount));
        size_t offset = 0;
        for (int i = 0; i < loopCount; ++i) {
            // The offset counts nodes, with one id and three coordinates for each. With nodeCounts
            // 4 and 3, the second loop starts at nodeIds + 4 and points + 12.
            IMeshNodeLoop* loop = createMeshNodeLoopAtPoints(nodeCounts[i], nodeIds ? nodeIds + offset : nullptr,
                                                             points + 3 * offset);
            // Thrown rather than returned, so that the handler below deletes the loops made before
            // this one.
            if (!loop)
                throw static_cast<int>(QOR_GENERAL_FAILED);
            loops.push_back(loop);
            offset += static_cast<size_t>(std::max(0, nodeCounts[i]));
        }
        auto* family = new CMeshNodeLoopFamily(id, loopCount, loops.data(), nextNodeId);
        // From here the family holds the loops. If filing it throws, the handler must not delete
        // them too.
        loops.clear();
        return fileFamily(family, elementSize);
    } catch (...) {
        // The loops go first, because swallowIntegerCode lets unlisted exceptions pass and nothing
        // after it would then run.
        deleteLoops(loops);
        swallowIntegerCode();
        return nullptr;
    }
}

IMeshNodeLoopFamily* CMeshGeomFactory::createMeshNodeLoopNormalsFamily(int id, int nodeCount, const int* nodeIds,
                                                                       const double* points, const double* normals,
                                                                       int nextNodeId, double elementSize)
{
    if (id < 0)
        return nullptr;
    // An id already used by a family of another kind makes the cast give null, and that null is
    // the answer: no second family is made under the same id.
    if (CFeWorkSpace* fe = CFeWorkSpace::getInstance())
        if (IMeshNodeLoopFamily* found = fe->findMeshNodeLoopFamily(id))
            return dynamic_cast<CMeshNodeLoopNormalsFamily*>(found);
    IMeshNodeLoop* loop = nullptr;
    try {
        loop = createMeshNodeLoopNormals(nodeCount, nodeIds, points, normals);
        if (!loop)
            return nullptr;
        auto* family = new CMeshNodeLoopNormalsFamily(id, loop, nextNodeId);
        // The family has the loop now; clearing the pointer turns the delete in the handler into a
        // no-op.
        loop = nullptr;
        return fileFamily(family, elementSize);
    } catch (...) {
        delete loop;
        swallowIntegerCode();
        return nullptr;
    }
}

IMeshNodeLoopFamily* CMeshGeomFactory::createMeshNodeLoopImprintFamily(int id, int loopCount, const int* nodeCounts,
                                                                       const int* nodeIds, const double* uv,
                                                                       int nextNodeId, double elementSize)
{
    if (id < 0)
        return nullptr;
    std::vector<IMeshNodeLoop*> loops;
    try {
        // Scale so that the shortest segment of every loop (closing segment
        // included) is at least 1.0e-3 long.
        size_t total = 0;
        // The loops in this part test their pointers themselves, since the arguments are not
        // checked until after the scaling has been worked out.
        for (int i = 0; nodeCounts && i < loopCount; ++i)
            total += static_cast<size_t>(std::max(0, nodeCounts[i]));
        // A negative value means that no segment has been measured yet. If it stays so, the range
        // test below fails and the factor remains 1.
        double shortest = -1.0;
        size_t offset = 0;
        for (int i = 0; uv && nodeCounts && i < loopCount; ++i) {
            const size_t n = static_cast<size_t>(std::max(0, nodeCounts[i]));
            // The remainder joins the last point to the first: with n = 4, k = 3 measures from
            // point 3 to point 0. A loop of one point is measured against itself and gives zero.
            for (size_t k = 0; k < n; ++k) {
                const double* a = uv + 2 * (offset + k);
                const double* b = uv + 2 * (offset + (k + 1) % n);
                const double squared = (b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]);
                if (shortest < 0.0 || squared < shortest)
                    shortest = squared;
            }
            offset += n;
        }
        double factor = 1.0;
        // Lengths are compared as squares, and one root gives the factor. A shortest segment of
        // 1.0e-4 has the square 1.0e-8, so the factor is sqrt(1.0e-6 / 1.0e-8) = 10 and the
        // segment becomes 1.0e-3 long. One of 0.01 has the square 1.0e-4 and changes nothing. The
        // single factor applies to every loop, which keeps their positions relative to each other.
        if (shortest < kImprintMinSquaredLength && shortest > kImprintDegenerateSquaredLength)
            factor = std::sqrt(kImprintMinSquaredLength / shortest);
        // The input holds u and v in turn, while createMeshNodeLoop takes them as separate arrays;
        // they are scaled while being split.
        std::vector<double> zU(total, 0.0);
        std::vector<double> zV(total, 0.0);
        for (size_t k = 0; uv && k < total; ++k) {
            zU[k] = uv[2 * k] * factor;
            zV[k] = uv[2 * k + 1] * factor;
        }

        // A family already filed under this id is returned with the scale factor it has; the one
        // just computed is dropped.
        if (CFeWorkSpace* fe = CFeWorkSpace::getInstance())
            if (IMeshNodeLoopFamily* found = fe->findMeshNodeLoopFamily(id))
                return found;
        if (!CAppWorkSpace::getInstance() || loopCount < 1 || !nodeCounts || !uv)
            return nullptr;
        loops.reserve(static_cast<size_t>(loopCount));
        offset = 0;
        for (int i = 0; i < loopCount; ++i) {
            IMeshNodeLoop* loop = createMeshNodeLoop(nodeCounts[i], nodeIds ? nodeIds + offset : nullptr,
                                                     zU.data() + offset, zV.data() + offset);
            if (!loop)
                throw static_cast<int>(QOR_GENERAL_FAILED);
            loops.push_back(loop);
            offset += static_cast<size_t>(std::max(0, nodeCounts[i]));
        }
        auto* family = new CMeshNodeLoopImprintFamily(id, loopCount, loops.data(), nextNodeId);
        loops.clear();
        fileFamily(family, elementSize);
        // The loops hold scaled coordinates, so the family has to carry the factor that relates
        // them to the caller's uv values.
        family->setScaleFactor(factor);
        return family;
    } catch (...) {
        deleteLoops(loops);
        swallowIntegerCode();
        return nullptr;
    }
}

IMeshNodeLoopFamily* CMeshGeomFactory::createAndMeshNodeLoopFamily(int id, int loopCount, const int* nodeCounts,
                                                                   const int* nodeIds, const double* points,
                                                                   int* error)
{
    int code = 0;
    IMeshNodeLoopFamily* result = nullptr;
    try {
        // The work goes through the process-wide instance, not this object. If it or the
        // finite-element workspace is absent, the family stays null and the general failure code
        // is reported.
        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        CFeWorkSpace* fe = CFeWorkSpace::getInstance();
        IMeshNodeLoopFamily* family = nullptr;
        if (factory && fe)
            family = factory->createMeshNodeLoopFamily(id, loopCount, nodeCounts, nodeIds, points,
                                                       fe->queryNextNodeId(), kUnlimitedElementSize);
        if (!family) {
            code = QOR_GENERAL_FAILED;
        } else {
            // The shape 3 and order 1 set here are the same values handed to the mesher below;
            // change them together.
            family->setElementShape(3);
            family->setElementOrder(1);
            // The mesher may mark the ids of crossing loop segments; the
            // caller's ids stay as they are.
            size_t total = 0;
            // The total over the loops is the length of the id list, needed to copy it. Without
            // ids the mesher gets null as well.
            for (int i = 0; nodeCounts && i < loopCount; ++i)
                total += static_cast<size_t>(std::max(0, nodeCounts[i]));
            std::vector<int> ids;
            if (nodeIds)
                ids.assign(nodeIds, nodeIds + total);
            const int meshed = meshNodeLoopFamilyWithMesher(family, nodeIds ? ids.data() : nullptr, 3, 1, 4);
            // A nonzero status becomes the error code and leaves the result null, so the family is
            // answered only after successful meshing.
            if (meshed != 0)
                code = meshed;
            else
                result = family;
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        // An exception that carries no integer code is reported as the general failure.
        if (!qorIntegerCodeOfCurrentException(code))
            code = QOR_GENERAL_FAILED;
        result = nullptr;
    }
    // The error pointer is optional; on success it receives 0.
    if (error)
        *error = code;
    return result;
}

// ---- repair faces

IMeshFace* CMeshGeomFactory::createMeshRepairFace(IFace* repairFace)
{
    if (!repairFace)
        return nullptr;
    CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    // The mesh face is looked up under the repair face's id, the same id a new one is given below,
    // and one found is returned without being rebuilt.
    if (fe)
        if (IMeshFace* found = fe->findMeshFace(repairFace->queryId()))
            return found;
    if (!fe || !CAppWorkSpace::getInstance())
        return nullptr;

    // Ownership moves in two steps: loops go into a family, then families go into the face. These
    // two vectors hold what has not moved on yet, and given counts the families the face has
    // already taken.
    std::vector<IMeshLoopFamily*> families;
    std::vector<IMeshLoop*> loops;
    size_t given = 0;
    CMeshRepairFace* made = nullptr;
    // Families not yet handed to the face belong to this operation.
    auto dropLoose = [&]() {
        for (IMeshLoop* loop : loops)
            delete loop;
        loops.clear();
        for (size_t i = given; i < families.size(); ++i)
            delete families[i];
        families.clear();
    };
    try {
        const int familyCount = repairFace->queryNumLoopFamilies();
        // A repair face without loop families or without edges has no mesh face; nothing has been
        // made at this point, so a plain return is enough.
        if (familyCount <= 0 || repairFace->queryNumEdges() <= 0)
            return nullptr;
        std::vector<ILoopFamily*> geomFamilies(static_cast<size_t>(familyCount), nullptr);
        geomFamilies.resize(
            static_cast<size_t>(std::clamp(repairFace->queryLoopFamilies(geomFamilies.data()), 0, familyCount)));
        std::vector<ILoop*> geomLoops;
        for (ILoopFamily* geomFamily : geomFamilies) {
            const int loopCount = geomFamily ? geomFamily->queryNumLoops() : 0;
            if (loopCount <= 0)
                continue;
            geomLoops.assign(static_cast<size_t>(loopCount), nullptr);
            geomLoops.resize(
                static_cast<size_t>(std::clamp(geomFamily->queryLoops(geomLoops.data()), 0, loopCount)));
            loops.clear();
            // Geometry loops that yield no mesh loop are left out, and a family left with no loops
            // is passed over.
            for (ILoop* geomLoop : geomLoops)
                if (IMeshLoop* loop = createMeshLoopFromGeometry(geomLoop))
                    loops.push_back(loop);
            if (loops.empty())
                continue;
            IMeshLoopFamily* family = createMeshLoopFamily(static_cast<int>(loops.size()), loops.data());
            if (!family) {
                dropLoose();
                continue;
            }
            // The new family has taken these loops, so they must no longer be reached by
            // dropLoose.
            loops.clear();
            families.push_back(family);
        }
        if (families.empty())
            return nullptr;

        made = new CMeshRepairFace(repairFace->queryId(), nullptr, nullptr, repairFace);
        for (IMeshLoopFamily* family : families) {
            made->addLoopFamily(family);
            // Counted only after the call has returned. If adding the third family throws, given
            // is 2: the first two stay with the face and the clean-up deletes from the third on.
            ++given;
        }
        // The face now has every family, so a failure while the edges are gathered finds nothing
        // loose to delete.
        families.clear();
        given = 0;
        std::vector<IMeshLoop*> familyLoops;
        std::vector<IMeshEdge*> edges;
        const int faceLoops = std::max(0, made->queryNumLoops());
        familyLoops.assign(static_cast<size_t>(faceLoops), nullptr);
        familyLoops.resize(static_cast<size_t>(std::clamp(made->getLoops(familyLoops.data()), 0, faceLoops)));
        // The face gets its edges by way of its loops; an edge that occurs in two loops is handed
        // over twice.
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
        return made;
    } catch (...) {
        // The library's own error goes on; anything else ends the operation
        // with the face made so far.
        dropLoose();
        // The nested rethrow sorts the exception by type after the clean-up has been done once for
        // both outcomes.
        try {
            throw;
        } catch (const ::TYX::CaeQor::Error&) {
            throw;
        } catch (...) {
        }
        return made;
    }
}

// A face with holes becomes a repair face of its outer loop whose
// tessellation has every hole triangulated by the node-loop mesher.
IMeshFace* CMeshGeomFactory::createHoleFilledRepairFace(IMeshFace* face)
{
    IMeshFace* made = nullptr;
    ILoopFamily* outerFamily = nullptr;
    int* triangles = nullptr;
    try {
        IFace* geomFace = face ? face->queryGeomFace() : nullptr;
        // The throws of 0 in this method are jumps to the last handler, which releases the
        // triangles and the loop family still held here.
        if (!geomFace)
            throw 0;
        const int familyCount = geomFace->queryNumLoopFamilies();
        if (familyCount <= 0)
            throw 0;
        std::vector<ILoopFamily*> geomFamilies(static_cast<size_t>(familyCount), nullptr);
        if (geomFace->queryLoopFamilies(geomFamilies.data()) <= 0 || !geomFamilies[0])
            throw 0;
        ILoop* outerGeomLoop = nullptr;
        {
            const int count = std::max(0, geomFamilies[0]->queryNumLoops());
            std::vector<ILoop*> geomLoops(static_cast<size_t>(count), nullptr);
            geomLoops.resize(static_cast<size_t>(std::clamp(geomFamilies[0]->queryLoops(geomLoops.data()), 0, count)));
            // Only the first loop family is searched, and its first marked loop is taken as the
            // outer one. If none is marked, the pointer stays null and outerEdgeIds falls back on
            // the mesh face's outer loop.
            for (ILoop* loop : geomLoops)
                if (loop && loop->isMarked()) {
                    outerGeomLoop = loop;
                    break;
                }
        }

        const int loopCount = std::max(0, face->queryNumLoops());
        // One loop means there is no hole to fill, and the answer is null, not the face itself.
        if (loopCount == 1)
            return nullptr;
        std::vector<IMeshLoop*> loops(static_cast<size_t>(loopCount), nullptr);
        loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, loopCount)));
        // This puts the outer loop at index 0 and keeps the holes in their order. The hole loop
        // below relies on it by starting at 1, and so does the use of loops[0] as the outer loop.
        std::stable_partition(loops.begin(), loops.end(), [](IMeshLoop* loop) { return loop && loop->isOuterLoop(); });

        // The host tessellation of the face.
        const int nodeCount = std::max(0, geomFace->queryNumFacetNodes());
        std::vector<int> nodeIds(static_cast<size_t>(nodeCount), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(nodeCount), 0.0);
        std::vector<double> uv(2 * static_cast<size_t>(nodeCount), 0.0);
        std::vector<double> normals(3 * static_cast<size_t>(nodeCount), 0.0);
        if (nodeCount > 0)
            geomFace->queryFacetNodes(nodeIds.data(), xyz.data(), uv.data(), normals.data());
        const int facetCount = std::max(0, geomFace->queryNumFacets());
        // Three node ids for each triangle. The list starts with the host's triangles and grows
        // with those of each hole.
        std::vector<int> facets(3 * static_cast<size_t>(facetCount), 0);
        if (facetCount > 0)
            geomFace->queryFacets(facets.data());

        CAppWorkSpace* app = CAppWorkSpace::getInstance();
        CFeWorkSpace* fe = CFeWorkSpace::getInstance();
        CGeomFactory* geometry = CGeomFactory::getInstance();
        if (!app || !fe || !geometry)
            throw 0;
        // Ids below the base are moved up by it: 57 becomes 10057, while 12000 stays. The id is
        // chosen once, so every hole works on the same repair face.
        int repairId = app->queryNextFaceId();
        if (repairId < kRepairFaceIdBase)
            repairId += kRepairFaceIdBase;

        std::vector<int> loopIds;
        std::vector<double> loopPoints;
        for (size_t k = 1; k < loops.size(); ++k) {
            IMeshLoop* loop = loops[k];
            if (!loop)
                continue;
            const int count = countLoopTessellationPoints(loop);
            loopIds.assign(static_cast<size_t>(std::max(0, count)), 0);
            loopPoints.assign(3 * static_cast<size_t>(std::max(0, count)), 0.0);
            if (count > 0)
                getLoopTessellationPointsWithIds(loop, loopIds.data(), loopPoints.data());
            // The boundary ids are raised by the next node id for meshing, and the same shift is
            // taken off the resulting triangles. It is read anew for each hole, so the two uses
            // must stay within one pass.
            const int shift = fe->queryNextNodeId();
            for (int& id : loopIds)
                id += shift;
            int code = 0;
            // One more than the number of families is at least 1, so the family gets filed. A loop
            // without points cannot form a family and comes back as an error code.
            IMeshNodeLoopFamily* family =
                createAndMeshNodeLoopFamily(fe->queryMeshNodeLoopFamilyCount() + 1, 1, &count, loopIds.data(),
                                            loopPoints.data(), &code);
            // A hole that fails ends the whole run, but made still holds the face from the holes
            // filled before it, and the handler can answer that.
            if (code != 0)
                throw code;
            auto* meshed = dynamic_cast<CMeshNodeLoopFamily*>(family);
            if (!meshed)
                throw static_cast<int>(QOR_GENERAL_FAILED);

            // The repair face's loop family holds a loop of its own over the
            // outer loop's edges, so that the host face keeps sole ownership
            // of its loop.
            if (!outerFamily) {
                std::vector<int> edgeIds;
                std::vector<int> senses;
                outerEdgeIds(outerGeomLoop, loops[0], edgeIds, senses);
                if (edgeIds.empty())
                    throw 0;
                ILoop* own = geometry->createLoop(static_cast<int>(edgeIds.size()), edgeIds.data(), senses.data());
                if (!own)
                    throw 0;
                outerFamily = geometry->createLoopFamily(1, &own);
            }
            // A new repair face takes the family (one that fails deletes it
            // with itself); an existing one leaves it with this operation.
            const bool existed = app->findFace(repairId) != nullptr;
            IFace* repairGeom = geometry->createRepairFace(repairId, outerFamily);
            // Cleared before the result is tested: a failed creation has already deleted the
            // family, and the handler would otherwise delete it again.
            if (!existed)
                outerFamily = nullptr;
            if (!repairGeom)
                throw 0;

            int triangleCount = 0;
            const int status = meshed->queryTriangleNodeIds(&triangleCount, &triangles);
            if (status != 0)
                throw status;
            // The second and third corners are swapped, which reverses the direction of each
            // triangle, and the shift is removed. With a shift of 500, the triangle 512, 515, 513
            // is stored as 12, 13, 15. The node list passed to setFacets is not extended, so these
            // ids must be nodes of the host tessellation.
            for (int t = 0; t < triangleCount; ++t) {
                facets.push_back(triangles[3 * t] - shift);
                facets.push_back(triangles[3 * t + 2] - shift);
                facets.push_back(triangles[3 * t + 1] - shift);
            }
            // The buffer is released with free, not delete, and the pointer is cleared so that the
            // next hole and the final clean-up do not release it again.
            std::free(triangles);
            triangles = nullptr;

            // Each pass hands over the complete list so far: the host's triangles and those of
            // every hole up to this one.
            repairGeom->setFacets(nodeCount, nodeIds.data(), xyz.data(), static_cast<int>(facets.size() / 3),
                                  facets.data());
            made = createMeshRepairFace(repairGeom);
            if (made)
                made->load();
        }
    } catch (const std::bad_alloc& error) {
        // Running out of memory does not leave the method: after the message, control reaches the
        // common clean-up at the end and the face made so far is answered.
        std::printf("Error: in AElement::destroy ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", error.what());
    } catch (...) {
        std::free(triangles);
        delete outerFamily;
        qorRethrowIfNotBuilt();
        return made;
    }
    // After a normal run the triangles are already released and the pointer is null. The loop
    // family is not null only when the last pass met an existing repair face, which did not take
    // it.
    std::free(triangles);
    delete outerFamily;
    return made;
}
