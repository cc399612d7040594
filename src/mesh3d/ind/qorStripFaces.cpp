// Narrow strip faces: marking before meshing and preparation inside the
// free-map mesher (see qorStripFaces.h).
#include "qorStripFaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CSuperMeshEdgeClan.h"
#include "CUtilMeshFace.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "IMeshLoopFamily.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "ITriangleMap.h"
#include "mutAngles.h"
#include "qorCurvedFaceSize.h"
#include "qorLoopTests.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qor_error.h"

namespace {

// Threshold below which lengths, widths and minimum element sizes count as zero throughout this
// code, so that they are not used as divisors or as real sizes.
constexpr double kZero = 1.1920928955078125e-7;  // 2^-23
constexpr int kQuadMeshingMode = 3;
constexpr int kEndSoftPointKind = 6;
constexpr int kMinEndIntervals = 3;
// Both corner limits are inclusive: seedCorner seeds a corner of exactly 30 or 120 and skips one
// of 121.
constexpr double kMinCornerAngle = 30.0;
constexpr double kMaxCornerAngle = 120.0;

// The meshing mode, -1 without a tool factory.
int stripMeshingMode()
{
    // The -1 matters to callers: qualifiesAsStripFace lets it pass like quad mode, while
    // markStripFaces has already returned 1 when there is no factory.
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->getMeshingMode() : -1;
}

// The size starts at 0 and the query's outcome is not checked, so a query that writes nothing
// yields 0.
double elementSizeOf(IMeshFace* face)
{
    double size = 0.0;
    face->queryElementSize(&size);
    return size;
}

// The face's minimum element length, the target for quad meshing when the
// face has none.
double minElementLengthOf(IMeshFace* face)
{
    const double mel = face->queryMinElementSize();
    return mel < kZero ? qorOptionCache::getTargetMELForQuadMeshing() : mel;
}

// Counts first, then fills an array of that size and trims it to the number really delivered. A
// negative count or return gives an empty vector, which callers treat as a loop without free
// edges. Entries can still be null, so each user tests them.
std::vector<IMeshEdge*> freeEdgesOf(IMeshLoop* loop)
{
    const int n = countLoopFreeEdges(loop);
    if (n <= 0)
        return {};
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    edges.resize(static_cast<size_t>(std::clamp(getLoopFreeEdges(loop, edges.data()), 0, n)));
    return edges;
}

// Null entries add nothing, so the arrays from freeEdgesOf can be passed in as they are.
double totalLength(const std::vector<IMeshEdge*>& edges)
{
    double sum = 0.0;
    for (IMeshEdge* edge : edges)
        if (edge != nullptr)
            sum += edge->queryLength();
    return sum;
}

// The four sides of the face (null entries when it has fewer); their number.
int sidesOf(IMeshFace* face, std::array<ISuperMeshEdge*, 4>& sides)
{
    // Clearing first keeps entries that getMapSides does not write at null, which the callers test
    // for. The clamp turns a negative return into "no sides".
    sides.fill(nullptr);
    return std::clamp(face->getMapSides(sides.data()), 0, 4);
}

// One strip edge is enough to make the whole side count as strip. A null or empty side does not.
bool hasStripMember(ISuperMeshEdge* side)
{
    if (side == nullptr)
        return false;
    const int n = side->queryNumEdges();
    if (n <= 0)
        return false;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(side->getEdges(edges.data()), 0, n);
    for (int i = 0; i < got; ++i)
        if (edges[static_cast<size_t>(i)] != nullptr && edges[static_cast<size_t>(i)]->isStripEdge())
            return true;
    return false;
}

// A side's intervals cleared and set to the end count.
void setEndIntervals(ISuperMeshEdge* side)
{
    side->resetEdgeIntervals();
    side->setIntervalSum(kMinEndIntervals);
    side->distributeIntervals(kMinEndIntervals);
}

// Gives every member of the clan with at most two intervals that is long
// enough (by the rule) three intervals; the clan's count follows when the
// last member examined was changed.
template <class LongEnough>
void raiseClanEnds(ISuperMeshEdgeClan* clan, LongEnough longEnough)
{
    const int n = clan->queryNumMembers();
    if (n <= 0)
        return;
    std::vector<ISuperMeshEdge*> members(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(clan->getMembers(members.data()), 0, n);
    bool lastChanged = false;
    for (int i = 0; i < got; ++i) {
        ISuperMeshEdge* side = members[static_cast<size_t>(i)];
        lastChanged = false;
        // "More than 2" is the same limit as "fewer than kMinEndIntervals" in
        // ensureStripEndIntervals: members that already have three or more intervals keep their
        // count, and only shorter counts are subject to the length rule.
        if (side == nullptr || side->countEdgeIntervals(false) > 2 || !longEnough(side->queryLength()))
            continue;
        setEndIntervals(side);
        lastChanged = true;
    }
    if (lastChanged)
        clan->setNumIntervals(kMinEndIntervals);
}

// Null covers a side without a clan id, a missing workspace and an unsuccessful lookup alike.
// ensureStripEndIntervals then sets the intervals on the sides themselves.
ISuperMeshEdgeClan* clanOf(ISuperMeshEdge* side)
{
    const int id = side->queryClanId();
    if (id <= 0 || !CFeWorkSpace::hasInstance())
        return nullptr;
    return CFeWorkSpace::getInstance()->findSuperMeshEdgeClan(id);
}

// Whether the face is a strip face whose sides were not built.
bool isStripWithoutSides(IMeshFace* face) { return face != nullptr && face->isStripFace() && !face->hasMapSides(); }

// The edge parameter at a distance from the end of the edge at the corner
// (corner parameter 0 or 1).
double parameterFromCorner(double cornerParameter, double distance, double length)
{
    // Takes the parameter as proportional to length. At distance 2 on an edge of length 10 the
    // result is 0.2 from corner 0 and 0.8 from corner 1. The length must not be zero, which
    // seedCorner checks before each use.
    const double fraction = distance / length;
    return cornerParameter < 0.5 ? fraction : 1.0 - fraction;
}

// The face's map from 3-D points to its parameter plane: the map over its
// facets, else its working map.
ITriangleMap* parameterMapOf(IMeshFace* face)
{
    ITriangleMap* map = face->getLoadedTriangleMap();
    return map != nullptr ? map : face->getTriangleMap();
}

// Mean rows (rounded) and mean band width of the strip faces without sides
// that use the edge; false when there are none.
bool rowsAcrossEdge(IMeshEdge* edge, int& rows, double& bandWidth)
{
    // An edge can border several faces. Only the strip faces without sides contribute, since
    // recordStripRows leaves its rows and band width on them for this lookup.
    const int n = edge->queryNumFaces();
    if (n <= 0)
        return false;
    std::vector<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
    const int got = std::clamp(edge->getFaces(faces.data()), 0, n);
    int k = 0;
    double rowSum = 0.0, widthSum = 0.0;
    for (int i = 0; i < got; ++i) {
        IMeshFace* face = faces[static_cast<size_t>(i)];
        if (!isStripWithoutSides(face))
            continue;
        // Counted before the record is read, so a strip face without a record enters the mean with
        // zeros. If it is the only one, rows becomes 0 and seedCorner skips the corner.
        ++k;
        MeshFaceStripRecord record;
        if (face->getStripRecord(&record) > 0) {
            rowSum += record.rows;
            widthSum += record.bandWidth;
        }
    }
    if (k == 0)
        return false;
    // Halves round away from zero: faces with 1 and 2 rows give a mean of 1.5 and therefore 2
    // rows. The band width stays an unrounded mean, so widths 1.0 and 2.0 give 1.5.
    rows = static_cast<int>(std::lround(rowSum / k));
    bandWidth = widthSum / k;
    return true;
}

// One corner between a strip edge and an end edge of the loop.
struct StripCorner {
    IMeshEdge* first;   // the edge before the corner in loop order
    IMeshEdge* second;  // the edge after it
    double firstCorner;   // parameter of the corner on the first edge
    double secondCorner;  // and on the second
};

// Seeds the end edge at one corner: 0, 1 (the end edge filled up, or a
// failure), or the parameter-plane mapping's code; nothing when the corner
// is skipped.
std::optional<int> seedCorner(ITriangleMap* map, const StripCorner& corner, double size)
{
    // seedStripEndEdges passes only corners where exactly one of the two edges is a strip edge, so
    // testing the first one settles which is the end edge and which the strip.
    const bool firstIsStrip = corner.first->isStripEdge();
    IMeshEdge* end = firstIsStrip ? corner.second : corner.first;
    IMeshEdge* strip = firstIsStrip ? corner.first : corner.second;
    const double endCorner = firstIsStrip ? corner.secondCorner : corner.firstCorner;
    const double stripCorner = firstIsStrip ? corner.firstCorner : corner.secondCorner;
    if (end->isOnFilletFace() != 0)
        return std::nullopt;

    int rows = 0;
    double bandWidth = 0.0;
    if (!rowsAcrossEdge(end, rows, bandWidth))
        return std::nullopt;
    // The end edge must be at least as long as the band. This keeps the farthest row, at rows *
    // rowHeight, on the edge.
    const double endLength = end->queryLength();
    // (Written so that a value that is not a number skips the corner too.)
    if (!(endLength >= kZero) || !(bandWidth >= kZero) || rows < 1 || !(endLength >= bandWidth))
        return std::nullopt;
    // The band is split evenly: a width of 3 with 2 rows gives points 1.5 apart along the end
    // edge.
    const double rowHeight = bandWidth / rows;
    const double stripLength = strip->queryLength();
    if (!(stripLength >= kZero))
        return std::nullopt;

    // The corner angle in the parameter plane, between the points one row
    // from the corner on both edges.
    double onEnd[3] = {0.0, 0.0, 0.0}, onStrip[3] = {0.0, 0.0, 0.0}, atCorner[3] = {0.0, 0.0, 0.0};
    // All three points are evaluated before anything is created, so a failure here returns 1 with
    // the end edge untouched.
    if (end->queryPointAtParameter(parameterFromCorner(endCorner, rowHeight, endLength), onEnd) != 0 ||
        strip->queryPointAtParameter(parameterFromCorner(stripCorner, rowHeight, stripLength), onStrip) != 0 ||
        end->queryPointAtParameter(endCorner, atCorner) != 0)
        return 1;
    double uvEnd[2] = {0.0, 0.0}, uvStrip[2] = {0.0, 0.0}, uvCorner[2] = {0.0, 0.0};
    for (auto [point, uv] : {std::pair{onEnd, uvEnd}, std::pair{onStrip, uvStrip}, std::pair{atCorner, uvCorner}})
        if (const int code = map->ProjectPointTo2D(point, uv, 0); code != 0)
            return code;
    // The angle routine gets its points in loop order (first edge, corner, second edge) whichever
    // of the two is the strip. The bisector is an output the call requires and is not used
    // afterwards.
    const double* uvFirst = firstIsStrip ? uvStrip : uvEnd;
    const double* uvSecond = firstIsStrip ? uvEnd : uvStrip;
    double bisector[2] = {0.0, 0.0};
    const double angle = mutAngleAndBisector2D(uvFirst, uvCorner, uvSecond, bisector);
    if (!(angle >= kMinCornerAngle && angle <= kMaxCornerAngle))
        return std::nullopt;

    // From here on the end edge is modified. The workspace pointer is used without a test because
    // seedStripEndEdges has already made sure that it exists; the factory may be null, in which
    // case no vertex is made.
    CFeWorkSpace* database = CFeWorkSpace::getInstance();
    CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
    double placed = 0.0;
    // Rows are counted from the corner outwards. With a row height of 1.5 on an end edge of length
    // 10 and the corner at parameter 1, two rows land at 0.85 and 0.7. A row that cannot be placed
    // is passed over and the next one is still tried.
    for (int row = 1; row <= rows; ++row) {
        if (placed >= endLength)
            return 1;
        double at[3] = {0.0, 0.0, 0.0};
        if (end->queryPointAtParameter(parameterFromCorner(endCorner, row * rowHeight, endLength), at) != 0)
            continue;
        double closest[3] = {at[0], at[1], at[2]};
        double t = 0.0, distance = 0.0;
        end->projectPointOnEdge(at, closest, &t, &distance, false);
        const int id = database->queryNextSoftPointId();
        ISoftPoint* soft = end->createSoftPointOnEdge(id, kEndSoftPointKind, t, closest, nullptr, size);
        // A soft point carrying another id is not the one requested here, so it gets no vertex and
        // no proposed size.
        if (soft == nullptr || soft->queryId() != id)
            continue;
        INode* node = dynamic_cast<INode*>(soft);
        IMeshVertex* vertex = node != nullptr && factory != nullptr ? factory->createMeshVirtualVertex(node) : nullptr;
        if (vertex == nullptr)
            continue;
        // The soft point refers to its vertex by id. The size proposed to the vertex is the same
        // face element size that was given to the soft point.
        soft->setVertexId(vertex->queryId());
        vertex->proposeSize(size);
        placed += rowHeight;
    }
    return 0;
}

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Marks qualifying faces and the free edges of their largest loop; the later steps rely on both
// marks. The first failure returns 1 at once: faces handled before it stay marked and those after
// it are not examined. Meshing modes other than quad return 0 without marking anything.
int markStripFaces(int count, IMeshFace** faces)
{
    if (qorMeshToolFactory::getInstance() == nullptr || count < 2 || faces == nullptr)
        return 1;
    if (stripMeshingMode() != kQuadMeshingMode)
        return 0;
    for (int i = 0; i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        try {
            if (!qualifiesAsStripFace(face))
                continue;
            face->markStripFace();
            // The same loop that qualifiesAsStripFace measured, so the edges marked are the ones
            // whose length made the face qualify.
            IMeshLoop* loop = CUtilMeshFace::findLoopWithLargestMeasure(face);
            const std::vector<IMeshEdge*> edges = loop != nullptr ? freeEdgesOf(loop) : std::vector<IMeshEdge*>{};
            if (edges.empty())
                return 1;
            for (IMeshEdge* edge : edges)
                if (edge != nullptr)
                    edge->setStripEdge(1);
        } catch (...) {
            // An exception that this call does not rethrow ends the marking with code 1.
            qorRethrowIfNotBuiltOrAborted();
            return 1;
        }
    }
    return 0;
}

// Decides in stages. Exclusions by mode, holes, fillets, repeated edges and node size control come
// first, then the share of free edges in the loop, then the shape of the enclosing rectangle. The
// hydraulic diameter decides whatever the rectangle leaves open.
bool qualifiesAsStripFace(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    try {
        const int mode = stripMeshingMode();
        if (mode != kQuadMeshingMode && mode != -1)
            return false;
        if (face->hasMappedHoles() || face->isFillet())
            return false;
        if (IFace* geometry = face->queryGeomFace(); geometry != nullptr && geometry->hasRepeatedEdge())
            return false;
        if (CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr))
            return false;

        IMeshLoop* loop = CUtilMeshFace::findLoopWithLargestMeasure(face);
        if (loop == nullptr)
            return false;
        const std::vector<IMeshEdge*> freeEdges = freeEdgesOf(loop);
        // The loop needs both kinds of edges: with no free edge, or with nothing but free edges,
        // the face is refused.
        if (freeEdges.empty() || static_cast<int>(freeEdges.size()) == loop->queryNumEdges())
            return false;
        const double loopLength = loop->queryLength();
        if (!(loopLength > kZero))
            return false;
        const double freeLength = totalLength(freeEdges);
        const double size = elementSizeOf(face);
        // Free edges must be longer than two elements in total and make up at least a fifth of the
        // loop. With size 2 and a loop of 50, a free length of 10 passes and one of 9 fails.
        if (!(freeLength > 2.0 * size) || freeLength / loopLength < 0.2)
            return false;

        const double mel = minElementLengthOf(face);
        double extents[4] = {0.0, 0.0, 0.0, 0.0};
        // A nonzero return means there is no rectangle; the shape tests are skipped and the
        // hydraulic diameter alone decides.
        if (CUtilMeshFace::computeOuterLoopMinAreaRectangle2D(face, extents) == 0) {
            const double first = std::fabs(extents[1] - extents[0]);
            const double second = std::fabs(extents[3] - extents[2]);
            const double d = std::min(first, second);
            const double e = std::max(first, second);
            // The parameter plane may be mirrored: the area counts by size.
            const double area = std::fabs(CUtilMeshFace::computeLoopsSignedArea2D(face));
            const double g = estimateCurvedFaceElementSize(face);
            // Ratio of the rectangle's area to the face's: 1 when the face fills it, larger when
            // the face is bent or hollow. A 10 by 2 rectangle around an area of 10 gives 2, and
            // with sides 5 to 1 it takes the elongated branch. A zero area or side gives 0, so
            // neither branch decides.
            const double h = (area > 0.0 && d > 0.0) ? e * d / area : 0.0;
            const bool elongated = d > 0.0 && e / d > 4.0;
            if (h > 1.2 && elongated) {
                if (mel < d && d < 11.0 * g * h)
                    return true;
            } else {
                // A rectangle 6 by 2 around an area of 10 gives h = 1.2 and comes here; it
                // qualifies if the minimum length is below 2 and 7g is above 2. A ratio of exactly
                // 1 does not qualify here and goes on to the hydraulic diameter.
                if (mel < d && d < 7.0 * g && h > 1.0 && h < 1.5)
                    return true;
                // A compact face that fills little of its rectangle is refused outright: 4 by 4
                // around an area of 8 gives h = 2. An elongated one still gets the last test.
                if (h > 1.6 && !elongated)
                    return false;
            }
        }

        double width = 0.0;
        // The last test accepts widths between the minimum element length and 3.5 elements, both
        // exclusive: with size 2 the width must stay below 7.
        face->queryHydraulicDiameter(&width);
        return mel < width && width < 3.5 * size;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return false;
    }
}

// Each step runs over all faces before the next begins, and that order matters.
// ensureStripEndIntervals reads the end marks set by assignStripSides, and seeding averages the
// records of every strip face on an edge, so all recordStripRows calls must come first.
int prepareStripFaces(int count, IMeshFace** faces)
{
    if (count < 2 || faces == nullptr)
        return 0;
    std::vector<IMeshFace*> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (faces[i] != nullptr)
            list.push_back(faces[i]);

    for (IMeshFace* face : list)
        if (face->isStripFace() && !CUtilMeshFace::hasMappedHoleLoop(face)) {
            assignStripSides(face);
            CUtilMeshFace::setupOppositeSideClans(face);
        }
    // Runs once the clans of opposite sides have been set up for all faces, and before
    // ensureStripEndIntervals looks clans up by id.
    deleteEmptySuperMeshEdgeClans();
    for (IMeshFace* face : list)
        ensureStripEndIntervals(face);
    for (IMeshFace* face : list)
        recordStripRows(face);
    // The result is the seeding code of the last face in the list, or 0 if the list is empty.
    int result = 0;
    for (IMeshFace* face : list)
        result = seedStripEndEdges(face);
    return result;
}

// Splits the four sides into two opposite pairs, 0 with 2 and 1 with 3, and marks one pair as
// strip sides and the other as strip ends. Faces without four usable sides are left unmarked,
// still with return 0.
int assignStripSides(IMeshFace* face)
{
    if (face == nullptr || !face->isStripFace())
        return 0;
    std::array<ISuperMeshEdge*, 4> s{};
    if (sidesOf(face, s) != 4 || std::find(s.begin(), s.end(), nullptr) != s.end())
        return 0;
    // Opposite sides are marked together, so one side of each pair shows whether ends were already
    // assigned. Existing marks are kept.
    if (s[0]->isStripEnd() || s[1]->isStripEnd())
        return 0;
    const bool firstPairStrip = hasStripMember(s[0]) || hasStripMember(s[2]);
    const bool secondPairStrip = hasStripMember(s[1]) || hasStripMember(s[3]);
    const bool onlySecondStrip = secondPairStrip && !firstPairStrip;
    // If just one pair contains strip edges, it is the strip pair regardless of length. If both or
    // neither do, the longer pair wins: 10 + 10 against 2 + 3 picks sides 0 and 2. Equal lengths
    // pick sides 1 and 3.
    const bool firstPairLong = (firstPairStrip && !secondPairStrip) ||
                               (!onlySecondStrip && s[0]->queryLength() + s[2]->queryLength() >
                                                        s[1]->queryLength() + s[3]->queryLength());
    const size_t longFirst = firstPairLong ? 0 : 1;
    const size_t endFirst = firstPairLong ? 1 : 0;
    s[longFirst]->setStripSide(1);
    s[longFirst + 2]->setStripSide(1);
    s[endFirst]->setStripEnd(1);
    s[endFirst + 2]->setStripEnd(1);
    return 0;
}

// Brings strip ends with fewer than three intervals up to three, through their clans where they
// have them. Relies on the marks from assignStripSides: a face with sides but no marked end
// returns 1.
int ensureStripEndIntervals(IMeshFace* face)
{
    if (face == nullptr || !face->isStripFace())
        return 0;
    std::array<ISuperMeshEdge*, 4> s{};
    const int n = sidesOf(face, s);
    if (n <= 0)
        return 0;
    // 4 stands for "not found". A marked end can only be looked for at 0 or 1, which keeps the
    // opposite index e1 + 2 within the array.
    size_t e1 = 4;
    if (s[0] != nullptr && s[0]->isStripEnd())
        e1 = 0;
    else if (s[1] != nullptr && s[1]->isStripEnd())
        e1 = 1;
    if (e1 == 4)
        return 1;
    ISuperMeshEdge* first = s[e1];
    ISuperMeshEdge* second = s[e1 + 2];
    const bool short1 = first->countEdgeIntervals(false) < kMinEndIntervals;
    const bool short2 = second != nullptr && second->countEdgeIntervals(false) < kMinEndIntervals;
    if (!short1 && !short2)
        return 0;

    const double mel = minElementLengthOf(face);
    // Without a minimum element length every side counts as long enough; testing this first also
    // keeps the division by mel below from being reached with zero.
    const bool noMel = mel <= kZero;
    ISuperMeshEdgeClan* firstClan = clanOf(first);
    if (firstClan != nullptr) {
        // The two ends use different limits. With a minimum length of 1, a side of length 3.5 is
        // raised in the first end's clan but not in the second's, which needs 4. If both ends
        // share a clan, only this first rule applies.
        raiseClanEnds(firstClan, [&](double length) { return noMel || length >= 3.0 * mel; });
        ISuperMeshEdgeClan* secondClan = second != nullptr ? clanOf(second) : nullptr;
        if (secondClan != nullptr && secondClan != firstClan)
            raiseClanEnds(secondClan, [&](double length) { return noMel || std::floor(length / mel) >= 4.0; });
    } else {
        // Without a clan for the first end there is no length test: both ends are set to three
        // intervals, even if only one was short.
        setEndIntervals(first);
        if (second != nullptr)
            setEndIntervals(second);
    }
    return 0;
}

// Derives from the strip's width how many rows, and what band width, seedCorner shall place along
// the end edges, and stores them on the face. If it returns early no record is added.
int recordStripRows(IMeshFace* face)
{
    if (face == nullptr || !face->isStripFace())
        return 0;
    try {
        IMeshLoop* loop = CUtilMeshFace::findLoopWithLargestMeasure(face);
        const std::vector<IMeshEdge*> edges = loop != nullptr ? freeEdgesOf(loop) : std::vector<IMeshEdge*>{};
        if (edges.empty())
            return 0;
        const double size = elementSizeOf(face);
        if (!(totalLength(edges) > 5.0 * size))
            return 0;
        // The edges are marked before the width is measured, so they keep the mark even if the
        // face ends up without a record.
        for (IMeshEdge* edge : edges)
            if (edge != nullptr)
                edge->setStripRecordEdge(1);

        // The strip's width along its medial axis.  A measurement that fails
        // (also one not available in this build, code 3) leaves the default
        // rows and band width.
        double statistics[3] = {0.0, 0.0, 0.0};
        int code = 0;
        try {
            code = CUtilMeshFace::computeMedialThicknessStatistics(face, size / 8.0, statistics);
        } catch (const TYX::CaeQor::Error& error) {
            if (error.queryCode() != QOR_GENERAL_NOT_IMPLEMENTED)
                throw;
            code = QOR_GENERAL_NOT_IMPLEMENTED;
        } catch (...) {
            // A failed measurement thrown as a code; exhausted memory is no
            // measurement result and ends the step.
            if (!qorIntegerCodeOfCurrentException(code) || code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
                throw;
        }
        // Still 0 if the measurement wrote nothing, which selects the default band below just as a
        // nonzero code does.
        const double width = statistics[2];
        ITriangleMap* background = face->getTriangleMap();
        // The grading is updated only on a working map of the face's own, not when that map is the
        // one loaded over its facets.
        if (background != nullptr && background != face->getLoadedTriangleMap())
            background->UpdateBdryGradingForSizemap(face, 2);

        const double mel = minElementLengthOf(face);
        int rows = 2;
        double bandWidth = 0.0;
        if (code != 0 || !(width >= kZero)) {
            // Default for an unknown width, with two rows: a minimum length of 0.1 and size 1 give
            // a band of 1.0, hence rows 0.5 high.
            bandWidth = (mel + size) * 10.0 / 11.0;
        } else {
            // Strips at least three elements wide get one row, narrower ones two, each a third of
            // the width but at most one element high. With size 1, a width of 2.4 gives two rows
            // in a band of 1.6, and a width of 6 gives one row with the band cut from 2 to 1.
            rows = width >= 3.0 * size ? 1 : 2;
            bandWidth = rows * width / 3.0;
            if (bandWidth > rows * size) {
                if (size < width / 3.0)
                    rows = 1;
                bandWidth = rows * size;
            }
            // The width beyond the band must be at least the minimum element length. Width 1.2
            // with size 1 gives a band of 0.8; with a minimum of 0.5 that needs 1.3, so no record
            // is added.
            if (width < bandWidth + mel)
                return 0;
        }
        MeshFaceStripRecord record;
        record.rows = rows;
        record.bandWidth = bandWidth;
        face->addStripRecord(record);
        // A failed measurement still reports its code here, although the default record has been
        // added.
        return code;
    } catch (...) {
        // An exception that carries an integer code becomes the return value, so prepareStripFaces
        // goes on to the next face. Others pass through to the caller.
        int code = 0;
        if (qorIntegerCodeOfCurrentException(code))
            return code;
        throw;
    }
}

// Handles only strip faces without map sides. Walks the outer loop of the first loop family and
// hands every corner between a strip edge and another edge to seedCorner.
int seedStripEndEdges(IMeshFace* face)
{
    if (!isStripWithoutSides(face))
        return 0;
    try {
        ITriangleMap* map = parameterMapOf(face);
        if (map == nullptr || !CFeWorkSpace::hasInstance())
            return 0;
        const int numFamilies = face->queryNumLoopFamilies();
        if (numFamilies <= 0)
            return 0;
        std::vector<IMeshLoopFamily*> families(static_cast<size_t>(numFamilies), nullptr);
        if (face->getLoopFamilies(families.data()) <= 0 || families[0] == nullptr)
            return 0;
        IMeshLoop* outer = families[0]->queryOuterLoop();
        const int n = outer != nullptr ? outer->queryNumEdges() : 0;
        if (n < 2)
            return 0;
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        // A sense of 0 or more means that the edge runs along the loop, so its end in loop order
        // is at parameter 1. For a negative sense it is at 0.
        std::vector<int> senses(static_cast<size_t>(n), 1);
        const int got = std::clamp(outer->getEdgesAndSenses(edges.data(), senses.data()), 0, n);
        if (got < 2)
            return 0;

        const double size = elementSizeOf(face);
        int result = 0;
        for (int i = 0; i < got; ++i) {
            const size_t a = static_cast<size_t>(i);
            // The index wraps so that the corner between the last edge and the first is visited
            // too: four edges give the pairs 0-1, 1-2, 2-3 and 3-0.
            const size_t b = static_cast<size_t>((i + 1) % got);
            IMeshEdge* first = edges[a];
            IMeshEdge* second = edges[b];
            if (first == nullptr || second == nullptr || first->isStripEdge() == second->isStripEdge())
                continue;
            // The corner is where the first edge ends and the second starts
            // in loop order.
            const StripCorner corner{first, second, senses[a] >= 0 ? 1.0 : 0.0, senses[b] >= 0 ? 0.0 : 1.0};
            // A skipped corner leaves the result alone; otherwise the last corner treated sets it.
            // A failing corner does not stop the walk.
            if (const std::optional<int> outcome = seedCorner(map, corner, size))
                result = *outcome;
        }
        return result;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

}  // namespace qorSurfaceMesherAdaptor
