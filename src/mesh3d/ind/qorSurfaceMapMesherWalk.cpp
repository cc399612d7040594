// The map mesher's walks over its face groups: three-sided faces, then
// cylindrical faces, then fillets, then the plain faces, each walk from a
// seed face to the next best one, tying the faces' opposite sides into
// clans and giving the groups their own counts.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "ISuperMeshEdge.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMapMesher.h"
#include "qor_error.h"

namespace {

constexpr int kCanBeMapMeshed = 4;
constexpr int kHexSweepMode = 5;
constexpr int kMappedGenerator = 3;
// Areas at most this fraction of the largest one count as none.
constexpr double kSmallAreaFraction = 1.1920928955078125e-7;

// Group kinds of the walks.
constexpr int kThreeSidedGroup = 9;
constexpr int kCylinderGroup = 3;
constexpr int kFilletGroup = 8;
constexpr int kThreeSidedFilletGroup = 10;
constexpr int kPlainGroup = 1;

int walkMeshingMode()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : 4;
}

bool isPickedWalkFace(IMeshFace* face) { return face->markVisited(0) != 0; }

void clearPickedMarks(const std::vector<IMeshFace*>& group)
{
    for (IMeshFace* face : group)
        if (face != nullptr)
            face->clearVisitMark();
}

// The picked marks of the group being walked are cleared however the walk
// ends.
struct GroupMarks {
    std::vector<IMeshFace*> faces;
    ~GroupMarks() { clearPickedMarks(faces); }
    void take(std::vector<IMeshFace*>&& group)
    {
        clearPickedMarks(faces);
        faces = std::move(group);
    }
};

}  // namespace

double qorSurfaceMapMesher::scoreFace(double area, double /*minArea*/, double maxArea, const double weights[4],
                                      IMeshFace* face)
{
    if (face == nullptr || !face->hasMapSides() || weights == nullptr)
        return 0.0;
    ISuperMeshEdge* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    const int n = std::clamp(face->getMapSides(sides), 0, 4);
    if (n == 0)
        return 0.0;
    double l = 0.0, m = 0.0;
    for (int k = 0; k < n; ++k) {
        if (sides[k] == nullptr)
            continue;
        switch (sides[k]->queryIntervalStatus(true)) {
        case 1:
        case 3:
            l += 1.0;
            break;
        case 4:
            l += 0.5;
            break;
        case 5:
            m += 1.0;
            break;
        case 6:
            m += 0.5;
            break;
        default:
            break;
        }
    }
    const double o = static_cast<double>(n);
    // Fully held already: nothing for the walk to decide.
    if (l / o == 1.0 || m / o == 1.0)
        return 0.0;
    // The area term against the largest area of the list, so that it
    // weighs alike in any unit.
    double w0 = weights[0];
    double r = 0.0;
    if (std::isfinite(area) && std::isfinite(maxArea) && maxArea > 0.0 && area > kSmallAreaFraction * maxArea)
        r = area / maxArea;
    else
        w0 = 0.0;
    const double sum = w0 + weights[1] + weights[2] + weights[3];
    if (!(sum > 0.0) || !std::isfinite(sum))
        return 0.0;
    return (weights[1] * l / o + w0 * r + weights[2] * m / o) / sum;
}

IMeshFace* qorSurfaceMapMesher::pickSeedFace(int count, IMeshFace** faces, const double weights[4])
{
    if (count < 1 || faces == nullptr)
        return nullptr;
    std::vector<double> areas(static_cast<size_t>(count), 0.0);
    double minArea = 0.0, maxArea = 0.0;
    computeFaceAreas(count, faces, 0, &minArea, &maxArea, areas.data());
    // The faces in order of decreasing area (list order on ties).
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return areas[static_cast<size_t>(a)] > areas[static_cast<size_t>(b)];
    });
    IMeshFace* choice = nullptr;
    double bestScore = 0.0, bestArea = 0.0;
    for (int i : order) {
        IMeshFace* face = faces[i];
        if (face == nullptr || isPickedWalkFace(face))
            continue;
        // A face the walk cannot decide anything for is taken outright.
        if (!face->hasMapSides() || face->queryMeshType() != kCanBeMapMeshed || face->isFrozen() ||
            face->isMeshed() || hasCountedSides(face)) {
            choice = face;
            continue;
        }
        const double area = areas[static_cast<size_t>(i)];
        const double score = scoreFace(area, minArea, maxArea, weights, face);
        if (choice == nullptr) {
            choice = face;
            if (score > bestScore) {
                bestScore = score;
                bestArea = area;
            }
            continue;
        }
        if (score > bestScore) {
            choice = face;
            bestScore = score;
            bestArea = area;
        } else if (score > 0.0 && score == bestScore && area > bestArea) {
            choice = face;
            bestArea = area;
        }
    }
    if (choice != nullptr)
        choice->markVisited(1);
    return choice;
}

int qorSurfaceMapMesher::walkFaceGroups(int count, IMeshFace** faces)
{
    m_zWalkCounts.clear();
    if (count < 1 || faces == nullptr)
        return 0;
    const bool sweep = walkMeshingMode() == kHexSweepMode;
    GroupMarks marks;
    std::vector<IMeshFace*> group(static_cast<size_t>(count), nullptr);
    const auto select = [&](int kind) {
        group.assign(static_cast<size_t>(count), nullptr);
        const int n = std::clamp(selectFaces(count, kind, faces, group.data()), 0, count);
        group.resize(static_cast<size_t>(n));
        marks.take(std::vector<IMeshFace*>(group));
        return n;
    };
    const auto clan = [&](IMeshFace* face) {
        const int code = buildFaceClans(face);
        if (code != 0)
            throw code;
    };
    // The weighted walk of the three-sided faces and of the fillets: a face
    // none of whose sides is held yet is picked again with the area term.
    const auto walk = [&](int kind, auto&& visit) {
        const int n = static_cast<int>(group.size());
        double weights[4] = {0.0, 3.0, 2.0, 1.0};
        IMeshFace* last = nullptr;
        for (;;) {
            IMeshFace* face = pickNextFace(n, group.data(), weights, kind);
            if (face != nullptr && !hasConstrainedSide(face)) {
                face->clearVisitMark();
                weights[0] = 4.0;
                face = pickNextFace(n, group.data(), weights, kind);
                weights[0] = 0.0;
            }
            if (face == nullptr || face == last)
                break;
            last = face;
            visit(face);
        }
        marks.take({});
    };

    // Three-sided faces: sides turned for their fixed counts, mapped.
    if (select(kThreeSidedGroup) > 0)
        walk(kThreeSidedGroup, [&](IMeshFace* face) {
            assignTriangularSideCounts(face);
            face->set2DMesherType(kMappedGenerator);
        });

    // Cylindrical faces, the most constrained first: their ring and axial
    // counts.
    if (select(kCylinderGroup) > 0) {
        const int n = static_cast<int>(group.size());
        IMeshFace* last = nullptr;
        for (;;) {
            IMeshFace* face = chooseNextSeedFace(n, group.data());
            if (face == nullptr || face == last)
                break;
            last = face;
            assignCylinderCounts(face);
            if (sweep)
                clan(face);
        }
        marks.take({});
    }

    // Fillets: arc counts and clans; then the three-sided fillets' sizes.
    if (select(kFilletGroup) > 0) {
        walk(kFilletGroup, [&](IMeshFace* face) {
            assignFilletIntervals(face);
            clan(face);
        });
        if (select(kThreeSidedFilletGroup) > 0) {
            const int code = assignFilletFaceSizes(static_cast<int>(group.size()), group.data());
            if (code != 0)
                return code;
        }
        marks.take({});
    }

    // Plain faces from a seed (a sweep's source first), count + 1 passes.
    if (select(kPlainGroup) > 0) {
        const int n = static_cast<int>(group.size());
        double weights[4] = {4.0, 3.0, 2.0, 1.0};
        for (int pass = 0; pass <= n; ++pass) {
            IMeshFace* face = pass == 0 ? pickSweepSeedFace(n, group.data()) : nullptr;
            if (face == nullptr)
                face = pickSeedFace(n, group.data(), weights);
            weights[0] = face != nullptr ? 0.0 : 4.0;
            if (face != nullptr && face->queryMeshType() == kCanBeMapMeshed)
                clan(face);
        }
    }
    return 0;
}

void qorSurfaceMapMesher::holdSideCount(ISuperMeshEdge* side, int total)
{
    if (side == nullptr || total < 1)
        return;
    // Outside a sweep the count goes onto the edges at once, so that the
    // faces walked later (the next cylinder of a stack over a shared rim)
    // read it; in a sweep the cylinders' clans carry their counts and the
    // list waits for the walks' end.
    if (walkMeshingMode() != kHexSweepMode) {
        holdCountOnEdges(side, total);
        return;
    }
    m_zWalkCounts.emplace_back(side, total);
}

void qorSurfaceMapMesher::holdWalkCounts()
{
    // Where two counted sides run over one edge (the rim two stacked
    // cylinders share) the larger count is held: it goes first.
    std::stable_sort(m_zWalkCounts.begin(), m_zWalkCounts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [side, total] : m_zWalkCounts)
        holdCountOnEdges(side, total);
    m_zWalkCounts.clear();
}
