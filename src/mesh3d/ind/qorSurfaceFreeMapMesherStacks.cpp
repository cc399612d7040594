// Stacks of cylindrical faces: cylinders that share their circular edges
// are taken in order along the stack, so that the counts of one reach the
// next.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "IFace.h"
#include "IMeshFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

// Reorders a face list in place so that cylinders joined end to end follow one another.
// buildCylinderStacks splits the list into cylinders and other faces, builds a CylinderStackSet
// over the cylinders and calls orderCylinderStack repeatedly. A call takes one chain out of the
// set through place(), which keeps the open faces and the chain ends current for the next call.
// The caller's list is overwritten only after the new order has passed its checks; otherwise it is
// just partitioned, cylindrical fillets first.
bool isGeometricCylinder(IMeshFace* face)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    return geometry != nullptr && geometry->isCylindrical() != 0;
}

bool isFilletCylinder(IMeshFace* face)
{
    IFace* geometry = face != nullptr ? face->queryGeomFace() : nullptr;
    return geometry != nullptr && geometry->isCylindrical() != 0 && geometry->isFillet();
}

bool byAppId(IMeshFace* a, IMeshFace* b) { return a->queryAppId() < b->queryAppId(); }

// The faces in id order, of faces sharing an id the first listed kept.
void keepFirstById(std::vector<IMeshFace*>& set)
{
    // unique drops only adjacent equals, so the sort has to come first; being stable, it leaves
    // the first listed of two faces with one id in front, and that one survives.
    std::stable_sort(set.begin(), set.end(), byAppId);
    set.erase(std::unique(set.begin(), set.end(),
                          [](IMeshFace* a, IMeshFace* b) { return a->queryAppId() == b->queryAppId(); }),
              set.end());
}

}  // namespace

bool qorSurfaceFreeMapMesher::hasDuplicateFace(int count, IMeshFace* const* faces)
{
    if (count < 2 || faces == nullptr)
        return false;
    std::unordered_set<IMeshFace*> seen;
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr && !seen.insert(faces[i]).second)
            return true;
    return false;
}

// Links the cylinders to their neighbours within the given list; adjacent faces outside it are
// ignored. For a chain of faces 0-1-2, openNeighbours becomes 1, 2, 1 and ends holds 0 and 2.
qorSurfaceFreeMapMesher::CylinderStackSet::CylinderStackSet(const std::vector<IMeshFace*>& cylinders)
    : faces(cylinders)
{
    const size_t n = faces.size();
    neighbours.resize(n);
    // 0 marks an unplaced face, which is why the stack numbers handed to place() start at 1.
    stackOf.assign(n, 0);
    openNeighbours.assign(n, 0);
    std::unordered_map<IMeshFace*, int> indexOf;
    for (size_t i = 0; i < n; ++i)
        indexOf.emplace(faces[i], static_cast<int>(i));
    std::vector<IMeshFace*> around;
    for (size_t i = 0; i < n; ++i) {
        IMeshFace* face = faces[i];
        around.assign(static_cast<size_t>(std::max(countAdjacentCylindricalFaces(face), 0)), nullptr);
        if (!around.empty())
            around.resize(static_cast<size_t>(
                std::clamp(queryAdjacentCylindricalFaces(face, around.data()), 0, static_cast<int>(around.size()))));
        std::vector<int>& mine = neighbours[i];
        for (IMeshFace* other : around) {
            auto at = indexOf.find(other);
            if (other == face || at == indexOf.end())
                continue;
            // A neighbour reported twice is held once; counted double, an end face would show two
            // neighbours and not be found as an end.
            if (std::find(mine.begin(), mine.end(), at->second) == mine.end())
                mine.push_back(at->second);
        }
        openNeighbours[i] = static_cast<int>(mine.size());
        open.insert(static_cast<int>(i));
        if (openNeighbours[i] == 1)
            ends.insert(static_cast<int>(i));
    }
}

// Gives face i to stack k and takes it off its neighbours' open counts. In the chain 0-1-2,
// placing 0 drops face 1 from two open neighbours to one, so face 1 becomes an end. A second call
// for the same face does nothing, which keeps the counts right.
void qorSurfaceFreeMapMesher::CylinderStackSet::place(int i, int k)
{
    const size_t at = static_cast<size_t>(i);
    if (stackOf[at] != 0)
        return;
    stackOf[at] = k;
    open.erase(i);
    ends.erase(i);
    for (int other : neighbours[at]) {
        const size_t o = static_cast<size_t>(other);
        if (stackOf[o] != 0)
            continue;
        if (--openNeighbours[o] == 1)
            ends.insert(other);
        else
            ends.erase(other);
    }
}

int qorSurfaceFreeMapMesher::orderCylinderStack(CylinderStackSet& set, int k, std::vector<IMeshFace*>& out)
{
    out.clear();
    try {
        if (set.open.empty())
            return 0;
        const size_t numOpen = set.open.size();
        // An end of a stack: the first unplaced face with one unplaced
        // cylindrical neighbour; without one the first unplaced face alone.
        if (numOpen == 1 || set.ends.empty()) {
            // In a closed ring of four no face is an end: one is taken alone, which turns its two
            // neighbours into ends, and the next call takes the other three as one chain.
            const int only = *set.open.begin();
            set.place(only, k);
            out.push_back(set.faces[static_cast<size_t>(only)]);
            return 0;
        }
        std::vector<int> stack{*set.ends.begin()};
        // place() runs only after the walk, so stackOf does not yet show the faces taken here;
        // without this set the walk would step back to the face it came from.
        std::unordered_set<int> inStack{stack.front()};
        while (stack.size() < numOpen) {
            int next = -1;
            for (int other : set.neighbours[static_cast<size_t>(stack.back())])
                if (set.stackOf[static_cast<size_t>(other)] == 0 && inStack.count(other) == 0) {
                    next = other;
                    break;
                }
            // A dead end closes the stack. At a branch the walk followed the first open neighbour,
            // and the faces it passed by stay open for later calls.
            if (next < 0)
                break;
            inStack.insert(next);
            stack.push_back(next);
        }
        for (int i : stack) {
            set.place(i, k);
            out.push_back(set.faces[static_cast<size_t>(i)]);
        }
        // The end of the higher score first (the weights leave the areas
        // out).
        if (out.size() > 1) {
            const double weights[4] = {0.0, 3.0, 2.0, 1.0};
            const double first = scoreFace(0.0, 0.0, 0.0, weights, out.front());
            const double last = scoreFace(0.0, 0.0, 0.0, weights, out.back());
            if (first < last)
                std::reverse(out.begin(), out.end());
        }
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        // A thrown 0 becomes 1, since 0 would tell the caller that the stack was ordered.
        return code != 0 ? code : 1;
    } catch (...) {
        return 1;
    }
}

void qorSurfaceFreeMapMesher::buildCylinderStacks(int count, IMeshFace** faces, bool reorder)
{
    if (count < 1 || faces == nullptr)
        return;
    bool stacked = false;
    if (reorder && count > 1) {
        std::vector<IMeshFace*> cylinders, others;
        for (int i = 0; i < count; ++i)
            if (faces[i] != nullptr)
                (isGeometricCylinder(faces[i]) ? cylinders : others).push_back(faces[i]);
        // Dropping a repeated id shortens the lists, so the size test against count below fails
        // and the new order is given up; a null entry has the same effect.
        keepFirstById(cylinders);
        keepFirstById(others);
        CylinderStackSet set(cylinders);
        std::vector<IMeshFace*> order, stack;
        int stacks = 0;
        bool abandoned = false;
        while (order.size() < cylinders.size()) {
            if (orderCylinderStack(set, stacks + 1, stack) > 0) {
                abandoned = true;
                break;
            }
            if (stack.empty())
                break;
            ++stacks;
            order.insert(order.end(), stack.begin(), stack.end());
        }
        order.insert(order.end(), others.begin(), others.end());
        // The new list must hold every face of the old one once.
        abandoned = abandoned || order.size() != cylinders.size() + others.size() ||
                    hasDuplicateFace(static_cast<int>(order.size()), order.data()) ||
                    order.size() != static_cast<size_t>(count);
        if (!abandoned && stacks > 0) {
            qorLogWrite(1, "==================================================\n");
            qorLogPrintf("Number of cylindrical face stacks = %d\n", stacks);
            qorLogWrite(1, "==================================================\n");
            std::copy(order.begin(), order.end(), faces);
            stacked = true;
        }
    }
    // Also reached with reorder off, without cylinders, or after giving up. Null entries count as
    // non-fillets, and both groups keep their inner order.
    if (!stacked)
        std::stable_partition(faces, faces + count, [](IMeshFace* face) { return isFilletCylinder(face); });
}
