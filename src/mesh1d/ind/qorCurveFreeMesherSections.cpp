// Meshing an edge section by section: the section ends become key points
// sorted along the edge, sections with hard points inside are split there,
// and each stretch places its nodes through a qorEdgeSection.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "SM_alloc.h"
#include "mutCountDistribution.h"
#include "qorCurveFreeMesher.h"
#include "qorCurveMesherHelpers.h"
#include "qorDebugWrappers.h"
#include "qorEdgeSection.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

using qorCurveMesherHelpers::badInput;
using qorCurveMesherHelpers::isLyingCount;
using qorCurveMesherHelpers::isLyingLength;
using qorCurveMesherHelpers::isLyingSize;
using qorCurveMesherHelpers::logLine;
using qorCurveMesherHelpers::lowerNodeSize;
using qorCurveMesherHelpers::NodeRollback;
using qorCurveMesherHelpers::minArcLength;

constexpr double kEps23 = 1.1920928955078125e-7;
// Hard points this close to a section end belong to the end, not inside.
constexpr double kHardPointGap = 25.0 * 4.76837158203125e-7;  // 25 x 2^-21
constexpr int kLeaveAlone = -777777;
constexpr const char* kMeshTag = "qorCurveFreeMesher::mesh";

// What one stretch is built from: its key points and the section's data
// (the given nodes stay in the caller's record until the stretch copies
// them).
struct SectionPiece {
    qorSectionKeyPoint* start = nullptr;
    qorSectionKeyPoint* end = nullptr;
    int type = 0;
    double values[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
    bool frozen = false;
    int loaderValue = 0;
    int numNodes = -1;
    const int* ids = nullptr;
    const double* xyz = nullptr;
};

// The section ends along the edge.
struct SectionPoints {
    std::vector<qorSectionKeyPoint> points;  // ascending parameters
    std::vector<double> starts, ends;         // each section's two parameters
    bool ascending = true;
    bool touchesStart = false;
    bool touchesEnd = false;
};

// Key points of the section ends, sorted along the edge, each parameter
// once; the direction of the list and whether it touches the edge's ends.
int collectSectionPoints(IMeshEdge* edge, IEdge* geometry, const std::vector<QOR_TzEdgeSection>& sections,
                         SectionPoints& out)
{
    const bool closed = edge->isClosed();
    std::vector<qorSectionKeyPoint> all;
    all.reserve(2 * sections.size());
    // A parameter at an end of the edge is the vertex there.
    auto keyPoint = [&](double t, const double* xyz) {
        qorSectionKeyPoint point;
        std::copy(xyz, xyz + 3, point.xyz);
        if (t <= kEps23) {
            t = 0.0;
            point.kind = qorSectionKeyPoint::kAtVertex;
            out.touchesStart = true;
        } else if (t >= 1.0 - kEps23) {
            t = 1.0;
            point.kind = qorSectionKeyPoint::kAtVertex;
            out.touchesEnd = true;
        }
        point.parameter = t;
        all.push_back(point);
        return t;
    };
    for (const QOR_TzEdgeSection& section : sections) {
        double a = 0.0, b = 0.0;
        if (geometry->queryParameterAtPoint(section.adStart, &a) != 0 ||
            geometry->queryParameterAtPoint(section.adEnd, &b) != 0)
            return 1;
        // On a closed edge a section ending at the vertex ends at 1.
        if (closed && std::fabs(b) <= kEps23)
            b = 1.0;
        a = keyPoint(a, section.adStart);
        b = keyPoint(b, section.adEnd);
        out.starts.push_back(a);
        out.ends.push_back(b);
        out.ascending = b >= a;
        if (closed && out.touchesStart) {
            if (section.iDensityType == 3)
                out.ascending = true;
            else if (section.iDensityType == 8)
                out.ascending = false;
        }
    }
    std::stable_sort(all.begin(), all.end(), [](const qorSectionKeyPoint& p, const qorSectionKeyPoint& q) {
        return p.parameter < q.parameter;
    });
    all.erase(std::unique(all.begin(), all.end(),
                          [](const qorSectionKeyPoint& p, const qorSectionKeyPoint& q) {
                              return p.parameter == q.parameter;
                          }),
              all.end());
    out.points = std::move(all);
    return 0;
}

// One piece per section between consecutive key points, in ascending
// order.  1 when the section ends do not chain: another number of key
// points than sections + 1, or a section whose own ends are not the key
// points it is paired with.
int buildSections(const std::vector<QOR_TzEdgeSection>& sections, SectionPoints& points,
                  std::vector<SectionPiece>& out)
{
    const size_t count = sections.size();
    if (points.points.size() != count + 1)
        return 1;
    out.clear();
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t j = points.ascending ? i : count - 1 - i;
        const QOR_TzEdgeSection& section = sections[j];
        SectionPiece piece;
        piece.start = &points.points[i];
        piece.end = &points.points[i + 1];
        const double lo = std::min(points.starts[j], points.ends[j]);
        const double hi = std::max(points.starts[j], points.ends[j]);
        if (lo != piece.start->parameter || hi != piece.end->parameter)
            return 1;
        piece.type = section.iDensityType;
        piece.values[0] = section.value1;
        piece.values[1] = section.value2;
        piece.values[2] = section.value3;
        piece.values[3] = section.value4;
        piece.values[4] = section.value5;
        piece.frozen = section.bFrozen != 0;
        piece.loaderValue = section.iLoaderValue;
        piece.numNodes = section.iNumNodes;
        if (section.iNumNodes > 0 && section.piNodeIds != nullptr && section.pdNodeXYZ != nullptr) {
            piece.ids = section.piNodeIds;
            piece.xyz = section.pdNodeXYZ;
        } else {
            piece.numNodes = 0;
        }
        out.push_back(piece);
    }
    return 0;
}

// Fails the edge (111, with a warning) when a section carries a value its
// type reads that no mesh can follow: a size or length that is not a
// positive number or is below 2^-23 of the edge, a count that is not a
// number or negative, a growth ratio not above 0.  Given nodes beyond the
// node limit fail it with 28.
void checkSectionValues(IMeshEdge* edge, const SectionPiece& piece, double length)
{
    if (piece.frozen) {
        if (piece.numNodes > kMaxEdgeNodeCount)
            throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
        return;
    }
    const double* v = piece.values;
    auto size = [&](const char* what, double value) {
        if (!(value > 0.0) || isLyingSize(value, length))
            throw badInput(edge, kMeshTag, what, value);
    };
    auto count = [&](double value) {
        if (isLyingCount(value))
            throw badInput(edge, kMeshTag, "section element count", value);
    };
    const bool whole = piece.start->parameter <= kEps23 && piece.end->parameter >= 1.0 - kEps23;
    auto series = [&]() {
        count(v[0]);
        if (!whole)
            return;
        if (!(v[3] > 0.0) || !std::isfinite(v[3]))
            throw badInput(edge, kMeshTag, "section growth ratio", v[3]);
        if (!std::isfinite(v[4]))
            throw badInput(edge, kMeshTag, "section graded fraction", v[4]);
    };
    switch (piece.type) {
    case 0: size("section element size", v[0]); break;
    case 1: count(v[0]); break;
    case 2:
        if (!std::isfinite(v[0]))
            throw badInput(edge, kMeshTag, "section distribution value", v[0]);
        break;
    case 3:
    case 8:
    case 9: series(); break;
    case 5:
        size("section element size", v[0]);
        size("section first length", v[1]);
        break;
    case 6:
        size("section element size", v[0]);
        size("section last length", v[2]);
        break;
    case 7:
        size("section first length", v[1]);
        size("section last length", v[2]);
        break;
    default: break;
    }
}

// The edge's hard points as key points of kind 1, in the edge's order; a
// list longer than an edge carries nodes is refused (28) before it is read.
int collectHardPoints(IMeshEdge* edge, std::vector<qorSectionKeyPoint>& out)
{
    if (edge->queryNumHostHardPoints() > kMaxEdgeNodeCount)
        throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
    int n = 0;
    double* xyz = nullptr;
    double* t = nullptr;
    int* ids = nullptr;
    struct Release {
        double*& xyz;
        double*& t;
        int*& ids;
        ~Release()
        {
            SM_free(xyz);
            SM_free(t);
            SM_free(ids);
        }
    } release{xyz, t, ids};
    edge->getHardPointsOnEdge(&n, &xyz, &t, &ids);
    out.clear();
    if (n <= 0 || xyz == nullptr || t == nullptr || ids == nullptr)
        return 0;
    out.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        qorSectionKeyPoint& point = out[static_cast<size_t>(i)];
        std::copy(xyz + 3 * i, xyz + 3 * i + 3, point.xyz);
        point.parameter = t[i];
        point.kind = qorSectionKeyPoint::kHardPoint;
        point.id = ids[i];
    }
    return 0;
}

// k hard points inside a section give k + 1 pieces; a type-1 section's
// element count is shared among them by length.
int splitSectionByCount(const SectionPiece& section, const std::vector<qorSectionKeyPoint*>& inside,
                        std::vector<SectionPiece>& out)
{
    const int m = static_cast<int>(inside.size()) + 1;
    std::vector<qorSectionKeyPoint*> ends;
    ends.reserve(static_cast<size_t>(m) + 1);
    ends.push_back(section.start);
    ends.insert(ends.end(), inside.begin(), inside.end());
    ends.push_back(section.end);

    int status = 0;
    std::vector<int> counts(static_cast<size_t>(m), 0);
    if (section.type == 1) {
        std::vector<double> table(static_cast<size_t>(m) + 1, 0.0);
        for (int i = 0; i <= m; ++i)
            table[static_cast<size_t>(i)] = ends[static_cast<size_t>(i)]->parameter;
        const int total = truncatedCount(section.values[0]);
        status = mutDistributeCountsByLength(&total, &m, table.data(), counts.data()) != 0 ? 1 : 0;
    }
    for (int i = 0; i < m; ++i) {
        SectionPiece piece = section;
        piece.start = ends[static_cast<size_t>(i)];
        piece.end = ends[static_cast<size_t>(i) + 1];
        if (section.type == 1) {
            piece.values[0] = counts[static_cast<size_t>(i)];
            piece.values[1] = 0.0;
            piece.values[2] = 0.0;
        }
        piece.numNodes = -1;
        piece.ids = nullptr;
        piece.xyz = nullptr;
        out.push_back(piece);
    }
    return status;
}

// Frozen sections to the first list, all others (split at the hard points
// inside them) to the second.  The status of the splits.
int splitSectionsAtHardPoints(const std::vector<SectionPiece>& sections, std::vector<qorSectionKeyPoint>& hardPoints,
                              std::vector<SectionPiece>& frozen, std::vector<SectionPiece>& others)
{
    int status = 0;
    size_t h = 0;
    std::vector<qorSectionKeyPoint*> inside;
    for (const SectionPiece& section : sections) {
        const double a = section.start->parameter;
        const double b = section.end->parameter;
        inside.clear();
        while (h < hardPoints.size() && hardPoints[h].parameter <= a + kHardPointGap)
            ++h;
        while (h < hardPoints.size() && hardPoints[h].parameter <= b - kHardPointGap) {
            if (!section.frozen)
                inside.push_back(&hardPoints[h]);
            ++h;
        }
        if (section.frozen)
            frozen.push_back(section);
        else if (!inside.empty())
            status = splitSectionByCount(section, inside, others);
        else
            others.push_back(section);
    }
    return status;
}

// Builds the stretch and places its nodes; 1 on any failure, except
// values the edge cannot follow (111) and the node limit or exhausted
// memory (28), which keep their codes.
int meshSection(IMeshEdge* edge, const SectionPiece& piece)
{
    try {
        qorEdgeSection section(edge, piece.start, piece.end, piece.type, piece.values, piece.frozen,
                               piece.loaderValue, piece.numNodes, piece.ids, piece.xyz);
        const int status = section.placeNodes();
        if (status == 0)
            return 0;
        return status == qorCurveMesherHelpers::kBadInput || status == QOR_GENERAL_NOT_ENOUGH_MEMORY ? status : 1;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        const int code = qorCodeOfCurrentException();
        return code == qorCurveMesherHelpers::kBadInput || code == QOR_GENERAL_NOT_ENOUGH_MEMORY ? code : 1;
    }
}

// The nodes of the vertices the sections touched get the reference size;
// an edge that is a tiny topological feature has one vertex node linked
// onto the other.
int collapseTinySectionEdge(IMeshEdge* edge, const SectionPoints& points, double vertexSize)
{
    if (!points.touchesStart && !points.touchesEnd)
        return 0;
    IMeshVertex* start = edge->queryStartVertex();
    IMeshVertex* end = edge->queryEndVertex();
    if (points.touchesStart && start != nullptr)
        lowerNodeSize(start->createNode(nullptr), vertexSize);
    if (points.touchesEnd && end != nullptr)
        lowerNodeSize(end->createNode(nullptr), vertexSize);

    if (edge->processTinyTopoFeature() == 0)
        return 0;
    INode* first = start != nullptr ? start->queryNode() : nullptr;
    INode* last = end != nullptr ? end->queryNode() : nullptr;
    if (first == nullptr || last == nullptr)
        return 0;
    edge->setShortEdgeStatus(1);
    // A closed edge has one node at both ends: nothing to link.
    if (first == last)
        return 0;
    bool keepStart = true;
    if (start->isFrozen())
        keepStart = true;
    else if (end->isFrozen())
        keepStart = false;
    else if (start->hasNonCollapsibleEdge())
        keepStart = true;
    else if (end->hasNonCollapsibleEdge())
        keepStart = false;
    else
        keepStart = first->queryNumElements() >= 1 || last->queryNumElements() == 0;
    if (keepStart)
        last->setMasterScarNode(first);
    else
        first->setMasterScarNode(last);
    return 0;
}


}  // namespace

int qorCurveFreeMesher::mesh(IMeshEdge* edge, const std::vector<QOR_TzEdgeSection>& sections)
{
    if (edge == nullptr || sections.empty())
        return 0;
    if (sections.front().iDensityType == kLeaveAlone)
        return 0;
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options != nullptr && options->getVolumeMesherType() == 6 && sections.size() == 1 &&
        sections.front().iDensityType == 0)
        return 0;

    const int hostId = edge->queryAppId();
    try {
        IEdge* geometry = edge->queryGeomEdge();
        if (geometry == nullptr)
            throw 18;
        const double arcLength = edge->queryLength();
        if (isLyingLength(arcLength))
            throw badInput(edge, kMeshTag, "arc length", arcLength);
        if (arcLength <= minArcLength(edge))
            throw 38;

        // Reference size: the edge's own, else the mean size of its faces.
        double reference = edge->queryElementSize();
        double faceSize = 0.0;
        if (!(reference > 0.0)) {
            edge->queryMeanFaceSize(&faceSize);
            if (faceSize > 0.0)
                edge->offerElementSize(faceSize);
            reference = faceSize;
        }
        if (arcLength <= 0.1 * reference) {
            char text[160];
            std::snprintf(text, sizeof text, "edge YB-Id %d, arclength = %g is a short edge for size : %g \n",
                          hostId, arcLength, reference);
            qorDebugPrintText(text);
            logLine(text);
            REPORT_WARNING(kMeshTag, 39, hostId, 3);
        }

        SectionPoints points;
        if (collectSectionPoints(edge, geometry, sections, points) != 0)
            throw 1;
        std::vector<SectionPiece> pieces;
        // Sections that do not chain are never paired with key points that
        // do not exist: the edge fails and stays unmeshed.
        if (buildSections(sections, points, pieces) != 0)
            throw 1;
        for (const SectionPiece& piece : pieces)
            checkSectionValues(edge, piece, arcLength);
        std::vector<qorSectionKeyPoint> hardPoints;
        collectHardPoints(edge, hardPoints);
        std::vector<SectionPiece> frozen, others;
        const int status = splitSectionsAtHardPoints(pieces, hardPoints, frozen, others);

        // A section that fails for other reasons leaves its stretch without
        // interior nodes; values no mesh can follow and the node limit fail
        // the edge, and what it made is taken back.
        NodeRollback rollback(edge);
        for (const std::vector<SectionPiece>* list : {&frozen, &others})
            for (const SectionPiece& piece : *list) {
                const int code = meshSection(edge, piece);
                if (code == qorCurveMesherHelpers::kBadInput || code == QOR_GENERAL_NOT_ENOUGH_MEMORY)
                    throw code;
            }

        // Without a mean face size the vertex nodes take the edge's size.
        collapseTinySectionEdge(edge, points, faceSize > 0.0 ? faceSize : edge->queryElementSize());
        edge->sortNodes();
        edge->setFrozenDataLoaded(true);
        rollback.keep();
        return status;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        REPORT_FATAL_ERROR(kMeshTag, code, hostId, 3);
        return code;
    } catch (...) {
        REPORT_FATAL_ERROR(kMeshTag, 1, hostId, 3);
        char text[64];
        std::snprintf(text, sizeof text, "Edge %d Fatal Error  \n", hostId);
        logLine(text);
        return 1;
    }
}
