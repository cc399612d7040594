// Stacks of cylindrical faces: cylinders that share their circular edges
// are taken in order along the stack, so that the counts of one reach the
// next.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "IFace.h"
#include "IMeshFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorReportChannels.h"
#include "qorSurfaceFreeMapMesher.h"
#include "qor_error.h"

namespace {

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

// The faces in id order, a face whose id is listed already left out.
void addById(std::vector<IMeshFace*>& set, IMeshFace* face)
{
    auto at = std::lower_bound(set.begin(), set.end(), face, byAppId);
    if (at != set.end() && (*at)->queryAppId() == face->queryAppId())
        return;
    set.insert(at, face);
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

int qorSurfaceFreeMapMesher::orderCylinderStack(const std::vector<IMeshFace*>& cylinderSet, int k,
                                                std::unordered_map<IMeshFace*, int>& stackOf,
                                                std::vector<IMeshFace*>& out)
{
    out.clear();
    try {
        std::vector<IMeshFace*> open;
        for (IMeshFace* face : cylinderSet)
            if (stackOf[face] == 0)
                open.push_back(face);
        if (open.empty())
            return 0;
        if (open.size() == 1) {
            stackOf[open.front()] = k;
            out.push_back(open.front());
            return 0;
        }
        std::vector<double> areas(open.size(), 0.0);
        double minArea = 0.0, maxArea = 0.0;
        computeFaceAreas(static_cast<int>(open.size()), open.data(), 3, &minArea, &maxArea, areas.data());

        const std::unordered_set<IMeshFace*> openSet(open.begin(), open.end());
        std::vector<IMeshFace*> around;
        const auto openNeighbours = [&](IMeshFace* face) {
            around.assign(static_cast<size_t>(std::max(countAdjacentCylindricalFaces(face), 0)), nullptr);
            if (!around.empty())
                around.resize(static_cast<size_t>(
                    std::clamp(queryAdjacentCylindricalFaces(face, around.data()), 0, static_cast<int>(around.size()))));
            std::vector<IMeshFace*> found;
            for (IMeshFace* other : around)
                if (other != face && openSet.count(other) != 0 &&
                    std::find(found.begin(), found.end(), other) == found.end())
                    found.push_back(other);
            return found;
        };
        // An end of a stack: one open cylindrical neighbour.
        IMeshFace* start = nullptr;
        for (IMeshFace* face : open)
            if (openNeighbours(face).size() == 1) {
                start = face;
                break;
            }
        if (start == nullptr) {
            stackOf[open.front()] = k;
            out.push_back(open.front());
            return 0;
        }
        std::unordered_set<IMeshFace*> inStack{start};
        out.push_back(start);
        for (IMeshFace* face = start; out.size() < open.size();) {
            IMeshFace* next = nullptr;
            for (IMeshFace* other : openNeighbours(face))
                if (inStack.count(other) == 0) {
                    next = other;
                    break;
                }
            if (next == nullptr)
                break;
            inStack.insert(next);
            out.push_back(next);
            face = next;
        }
        for (IMeshFace* face : out)
            stackOf[face] = k;
        if (out.size() > 1) {
            const auto areaOf = [&](IMeshFace* face) {
                const size_t i = static_cast<size_t>(std::find(open.begin(), open.end(), face) - open.begin());
                return areas[i];
            };
            const double weights[4] = {0.0, 3.0, 2.0, 1.0};
            const double first = scoreFace(areaOf(out.front()), minArea, maxArea, weights, out.front());
            const double last = scoreFace(areaOf(out.back()), minArea, maxArea, weights, out.back());
            if (first < last)
                std::reverse(out.begin(), out.end());
        }
        return 0;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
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
                addById(isGeometricCylinder(faces[i]) ? cylinders : others, faces[i]);
        std::unordered_map<IMeshFace*, int> stackOf;
        for (IMeshFace* face : cylinders)
            stackOf[face] = 0;
        std::vector<IMeshFace*> order, stack;
        int stacks = 0;
        bool abandoned = false;
        while (order.size() < cylinders.size()) {
            if (orderCylinderStack(cylinders, stacks + 1, stackOf, stack) > 0) {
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
    if (!stacked)
        std::stable_partition(faces, faces + count, [](IMeshFace* face) { return isFilletCylinder(face); });
}
