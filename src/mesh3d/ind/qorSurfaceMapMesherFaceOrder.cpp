// The map mesher's face order by adjacency (meshing mode 7): each face
// after the first is a neighbour of the one before where one is open, else
// the last open face next to the faces already taken, else the first open
// face.
#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>

#include "IMeshFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMapMesher.h"

namespace {

constexpr int kAdjacencyOrderMode = 7;

// A frozen face counts as taken even if the walk has not reached it, so it is neither offered as
// the next face nor treated as open.
bool isTakenFace(IMeshFace* face) { return face->markVisited(0) != 0 || face->isFrozen(); }

std::vector<IMeshFace*> neighboursOf(IMeshFace* face)
{
    // The count sizes the buffer before the second query fills it. Entries may still be null,
    // which callers check for.
    std::vector<IMeshFace*> out(static_cast<size_t>(std::max(countAdjacentFaces(face), 0)), nullptr);
    if (!out.empty())
        out.resize(static_cast<size_t>(std::max(queryAdjacentFaces(face, out.data()), 0)));
    return out;
}

bool touchesTakenFace(IMeshFace* face)
{
    for (IMeshFace* other : neighboursOf(face))
        if (other != nullptr && isTakenFace(other))
            return true;
    return false;
}

}  // namespace

// Chooses one step from the present marks without setting any, so the caller has to mark the
// returned face before asking again. Returns null when the list is empty or has no open face.
IMeshFace* qorSurfaceMapMesher::getNextAdjacentFace(int count, IMeshFace** faces, IMeshFace* face)
{
    if (count < 1 || faces == nullptr)
        return nullptr;
    std::unordered_map<IMeshFace*, int> listed;
    IMeshFace* first = nullptr;
    IMeshFace* lastTouching = nullptr;
    for (int i = 0; i < count; ++i) {
        IMeshFace* other = faces[i];
        if (other == nullptr || isTakenFace(other))
            continue;
        listed.emplace(other, i);
        if (first == nullptr)
            first = other;
        // Overwritten on each match, so the touching face latest in the list wins, while the first
        // open face keeps the earliest place.
        if (touchesTakenFace(other))
            lastTouching = other;
    }
    if (face != nullptr)
        for (IMeshFace* other : neighboursOf(face))
            if (other != nullptr && listed.count(other) != 0)
                return other;
    return lastTouching != nullptr ? lastTouching : first;
}

// Reorders the list in place. With faces 0 to 3, where 0 borders 2 and 3 (reported in that order)
// and nothing else touches, the walk gives 0, 2, 3, 1: a neighbour, then the touching face, then
// the first open one.
void qorSurfaceMapMesher::orderFacesByAdjacency(int count, IMeshFace** faces)
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    if (count < 2 || faces == nullptr || tools == nullptr || tools->getMeshingMode() != kAdjacencyOrderMode)
        return;
    for (int i = 0; i < count; ++i)
        if (faces[i] == nullptr)
            return;
    // The same walk as getNextAdjacentFace step by step, kept up to date
    // as faces are taken: each face's neighbours in the list (by index)
    // and the open faces next to a taken one.
    std::unordered_map<IMeshFace*, int> index;
    // A face listed twice keeps its first index, so neighbour lists and the touching set refer to
    // one position only.
    for (int i = 0; i < count; ++i)
        index.emplace(faces[i], i);
    std::vector<std::vector<int>> listedNeighbours(static_cast<size_t>(count));
    std::set<int> touching;
    for (int i = 0; i < count; ++i) {
        bool touches = false;
        for (IMeshFace* other : neighboursOf(faces[i])) {
            if (other == nullptr)
                continue;
            touches = touches || isTakenFace(other);
            auto at = index.find(other);
            if (at != index.end())
                listedNeighbours[static_cast<size_t>(i)].push_back(at->second);
        }
        if (touches && !isTakenFace(faces[i]) && index[faces[i]] == i)
            touching.insert(i);
    }
    std::vector<IMeshFace*> order;
    order.reserve(static_cast<size_t>(count));
    int firstOpen = 0;
    // Marking comes before the neighbour loop, so a face bordering itself is not put back into the
    // touching set.
    const auto take = [&](int i) {
        IMeshFace* face = faces[i];
        face->markVisited(1);
        order.push_back(face);
        touching.erase(i);
        for (int j : listedNeighbours[static_cast<size_t>(i)])
            if (!isTakenFace(faces[j]))
                touching.insert(j);
    };
    take(0);
    int current = 0;
    while (static_cast<int>(order.size()) < count) {
        int next = -1;
        for (int j : listedNeighbours[static_cast<size_t>(current)])
            if (!isTakenFace(faces[j])) {
                next = j;
                break;
            }
        // The set is sorted by index, so its last element is the same face getNextAdjacentFace
        // finds as the last touching one.
        if (next < 0 && !touching.empty())
            next = *touching.rbegin();
        // Taken faces do not reopen during the walk, so this index only moves forward.
        while (next < 0 && firstOpen < count) {
            if (!isTakenFace(faces[firstOpen]))
                next = firstOpen;
            else
                ++firstOpen;
        }
        if (next < 0)
            break;
        take(next);
        current = next;
    }
    // Frozen faces after the first, or duplicates, leave the order short. The list then stays as
    // it was, since a partial copy would lose faces.
    if (static_cast<int>(order.size()) == count)
        std::copy(order.begin(), order.end(), faces);
    // Marks are cleared whether or not the new order was used, so that the walk leaves none behind
    // on the listed faces.
    for (int i = 0; i < count; ++i)
        faces[i]->clearVisitMark();
}
