// Per-support and per-specimen records of an additive-manufacturing run:
// the tessellations later steps measure against, the support's reference
// distances, its offset skin and the cache of its contact faces.
#ifndef QOR_QORAMSUPPORTRECORDS_H
#define QOR_QORAMSUPPORTRECORDS_H

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include "CaeUtils_Segment.h"
#include "CaeUtils_SpatialHash.h"
#include "CaeUtils_Tesselation.h"

class IMeshFace;

namespace TYX::CaeQor {
class IAmSupport;
}

struct qorAmSupportParameters;
struct qorAmSpecimenRecord;
using qorAmSpecimenList = std::vector<std::unique_ptr<qorAmSpecimenRecord>>;

class qorAmSupportRecord {
public:
    qorAmSupportRecord(uint32_t supportIndex, TYX::CaeQor::IAmSupport& hostSupport)
        : index(supportIndex), support(hostSupport)
    {
    }
    qorAmSupportRecord(const qorAmSupportRecord&) = delete;
    qorAmSupportRecord& operator=(const qorAmSupportRecord&) = delete;

    // The mesh faces of the support's imprinted faces; rebuilt unless it
    // holds as many faces as the support has imprinted faces.  An id without
    // a mesh face is reported and left out.
    std::vector<IMeshFace*>& GetContactFaces();
    // Takes over skin (the current one is deleted).
    void SetOffsetSkin(std::unique_ptr<TYX::CaeUtils::Tesselation> skin);
    void ReleaseOffsetSkin();

    // Proximity of a point.  Inside: only an exact support holds points,
    // its surface not counted.  Within offset: at most offset + 1e-10 from
    // the surface, or inside for an exact support.  Within the offset skin:
    // at most offsetToRemove from the skin (false without one).
    bool IsInside(const double point[3]) const;
    bool IsWithinOffset(const double point[3]) const;
    bool IsWithinOffsetSkin(const double point[3]) const;
    bool IsWithinDistance(const double point[3], double distance) const;
    // The distance to the surface, at most maxDistanceToSupport.
    double TruncatedDistance(const double point[3]) const;

    // offset = D, offsetToRemove = D x the removal ratio,
    // maxDistanceToSupport = 2 max(D, 0.1); reported.
    void ComputeReferenceValues();
    // The support's surface: the extended copy for a shape-honouring
    // support, else the exact path when asked for, else the host facets with
    // the contact surface where the support type takes one.
    void BuildTessellation(const qorAmSupportParameters& parameters, const qorAmSpecimenList& specimens);
    void BuildTessellationWithContactSurface(const qorAmSupportParameters& parameters);
    // Always ends without a tessellation: the envelope of the refined
    // surface is not made.
    void BuildExactTessellation(const qorAmSupportParameters& parameters);
    // A closed copy of the host surface, its top pushed into the body above
    // and its bottom below the body or plate beneath; marks the support
    // exact.
    void BuildExtendedTessellation(const qorAmSupportParameters& parameters, const qorAmSpecimenList& specimens);
    // Whether every contact-face node lies within 2 D of the tessellation
    // (true without a node).
    bool IsContactSurfaceReliable();

    uint32_t index;
    TYX::CaeQor::IAmSupport& support;
    double offset = 0.0;
    double offsetToRemove = 0.0;
    double maxDistanceToSupport = 0.0;
    std::unique_ptr<TYX::CaeUtils::Tesselation> tessellation;
    bool exact = false;
    std::unique_ptr<TYX::CaeUtils::Tesselation> offsetSkin;
    std::vector<IMeshFace*> contactFaces;
};

struct qorAmSpecimenRecord {
    // The specimen's surface mesh as a tessellation (none without a mesh
    // volume of volumeId).  Elements naming a node outside the volume's
    // nodes are left out with a report line.
    void BuildTessellation(const qorAmSupportParameters& parameters);

    uint32_t index = 0;
    int32_t volumeId = 0;
    std::unique_ptr<TYX::CaeUtils::Tesselation> tessellation;
};

// Line segments of a contour with the hash table that indexes them (by
// their boxes) and the scratch list of one query, reused by every query.
struct qorAmContour {
    qorAmContour(std::vector<TYX::CaeUtils::typeSegment3> list, const double boxMin[3], const double boxMax[3],
                 int cellsX, int cellsY, int cellsZ);
    std::vector<TYX::CaeUtils::typeSegment3> segments;
    TYX::CaeUtils::FemutSpatialHashTable table;
    mutable std::vector<int> candidates;
};
// A contour of segments given as six doubles each, hashed over the box of
// their ends with that box's z range set to -1e-10 .. 1e-10 and
// n x n x 1 cells, n = ceil(sqrt(count)).
std::unique_ptr<qorAmContour> MakeFlatContour(const std::vector<double>& segments);
// Whether a segment of the contour lies within radius of point.
bool IsNearContour(const double point[3], const qorAmContour& contour, double radius);
// The distance to the contour, at most radius; 0 without a segment.
double DistanceToContour(const double point[3], const qorAmContour& contour, double radius);

// Whether one specimen's tessellation holds point inside or within distance.
bool IsInsideOrNearSpecimen(const std::vector<std::unique_ptr<qorAmSpecimenRecord>>& specimens, const double point[3],
                            double distance);

// Boxes of facets, payload the facet number.
using qorAmBoxPoint = boost::geometry::model::point<double, 3, boost::geometry::cs::cartesian>;
using qorAmBox = boost::geometry::model::box<qorAmBoxPoint>;
using qorAmBoxIndex = boost::geometry::index::rtree<std::pair<qorAmBox, unsigned>, boost::geometry::index::quadratic<16>>;

// Appends the payloads of the entries whose boxes meet the query box
// (minimum x, y, z, maximum x, y, z; touching counts).
void QueryBoxIndex(const qorAmBoxIndex& index, const double box[6], std::vector<unsigned>& found);

// The unnormalised normal (b - a) x (c - a).
std::array<double, 3> FacetNormal(const double a[3], const double b[3], const double c[3]);

#endif
