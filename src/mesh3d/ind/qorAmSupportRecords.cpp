/*
 * Answers whether a point lies in or near a support or specimen, and how far it is from a support.
 * The point queries go to a stored tessellation and give a negative or capped answer when there is
 * none, so it has to be in place before they can tell anything. A specimen's tessellation is built
 * here from the workspace's mesh, while a support's offset skin is handed in and later released.
 * The pass that preserves contact surfaces reads the contact faces and the skin and may lower
 * offsetToRemove, which later skin queries then use.
 */
#include "qorAmSupportRecords.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "CAppWorkSpace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorAmSupportMesher.h"
#include "qor/qor_supports.h"
#include "qorReportChannels.h"

std::vector<IMeshFace*>& qorAmSupportRecord::GetContactFaces()
{
    const unsigned uCount = support.queryNumImprintedFaces();
    // A face missing from the registry leaves the list shorter than the count, so the next call
    // looks up all ids again and repeats the error message.
    if (contactFaces.size() == uCount) {
        return contactFaces;
    }
    contactFaces.clear();
    std::vector<unsigned> zIds(uCount, 0u);
    if (uCount > 0) {
        support.queryImprintedFaces(zIds.data());
    }
    CAppWorkSpace* pzRegistry = CAppWorkSpace::getInstance();
    contactFaces.reserve(uCount);
    for (unsigned uId : zIds) {
        IMeshFace* pzFace = pzRegistry->findMeshFace(static_cast<int>(uId));
        if (!pzFace) {
            qorLogPrintf("Error during execution of GetContactFaces, could not get face with appId/TAG %d\n",
                         static_cast<int>(uId));
            continue;
        }
        contactFaces.push_back(pzFace);
    }
    return contactFaces;
}

void qorAmSupportRecord::SetOffsetSkin(std::unique_ptr<TYX::CaeUtils::Tesselation> skin)
{
    offsetSkin = std::move(skin);
}

// Without a skin, IsWithinOffsetSkin answers false and the contact-preserving pass keeps the
// offset unchanged, so release it only after both are done.
void qorAmSupportRecord::ReleaseOffsetSkin()
{
    offsetSkin.reset();
}

// The cross product is not normalized: its length is twice the facet's area, and zero for a
// degenerate facet. Corners (0,0,0), (2,0,0), (0,3,0) give (0,0,6) for an area of 3.
std::array<double, 3> FacetNormal(const double a[3], const double b[3], const double c[3])
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

namespace {

// Offsets are compared with this margin (an absolute length, as the host's
// offsets are).
constexpr double kOffsetMargin = 1e-10;

}  // namespace

bool qorAmSupportRecord::IsInside(const double point[3]) const
{
    if (!exact || !tessellation) {
        return false;
    }
    // The second test excludes points at distance zero, so the surface itself does not count as
    // inside.
    return tessellation->IsInside(point, 0.0) && !tessellation->IsWithinDistance(point, 0.0);
}

bool qorAmSupportRecord::IsWithinOffset(const double point[3]) const
{
    if (!tessellation) {
        return false;
    }
    // The margin keeps points lying at the offset from dropping out through rounding.
    const double r = offset + kOffsetMargin;
    return exact ? tessellation->IsInside(point, r) : tessellation->IsWithinDistance(point, r);
}

bool qorAmSupportRecord::IsWithinOffsetSkin(const double point[3]) const
{
    // The limit is read at call time, so a cut made by the contact-preserving pass narrows this
    // test.
    return offsetSkin && offsetSkin->IsWithinDistance(point, offsetToRemove);
}

bool qorAmSupportRecord::IsWithinDistance(const double point[3], double distance) const
{
    return tessellation && tessellation->IsWithinDistance(point, distance);
}

// A result equal to maxDistanceToSupport means either that nothing was found within that range or
// that there is no tessellation.
double qorAmSupportRecord::TruncatedDistance(const double point[3]) const
{
    double dDistance = maxDistanceToSupport;
    if (tessellation && tessellation->TruncatedDistance(point, maxDistanceToSupport, dDistance)) {
        return dDistance;
    }
    return maxDistanceToSupport;
}

bool IsInsideOrNearSpecimen(const std::vector<std::unique_ptr<qorAmSpecimenRecord>>& specimens, const double point[3],
                            double distance)
{
    for (const auto& pzSpecimen : specimens) {
        if (pzSpecimen && pzSpecimen->tessellation && pzSpecimen->tessellation->IsInside(point, distance)) {
            return true;
        }
    }
    return false;
}

// The box holds its minimum corner, then its maximum corner. Hits are appended in no set order and
// boxes that merely touch count; a caller reusing the vector must clear it first.
void QueryBoxIndex(const qorAmBoxIndex& index, const double box[6], std::vector<unsigned>& found)
{
    namespace bgi = boost::geometry::index;
    using Point = qorAmBoxPoint;
    const qorAmBox zBox(Point(box[0], box[1], box[2]), Point(box[3], box[4], box[5]));
    for (auto it = index.qbegin(bgi::intersects(zBox)); it != index.qend(); ++it) {
        found.push_back(it->second);
    }
}

void qorAmSpecimenRecord::BuildTessellation(const qorAmSupportParameters&)
{
    // Dropped first, so an unknown volume leaves no stale tessellation behind.
    tessellation.reset();
    IMeshVolume* pzVolume = CAppWorkSpace::getInstance()->findMeshVolume(volumeId);
    if (!pzVolume) {
        return;
    }
    // The specimen's nodes: its own and those of its bounding faces.
    const int iNodes = pzVolume->queryNumMeshNodes();
    std::vector<INode*> zNodes(static_cast<std::size_t>(std::max(iNodes, 0)), nullptr);
    if (iNodes > 0) {
        pzVolume->getMeshNodes(zNodes.data());
    }
    std::vector<double> zXYZ(3 * zNodes.size(), 0.0);
    std::unordered_map<int, int> zPosition;
    zPosition.reserve(zNodes.size());
    for (std::size_t k = 0; k < zNodes.size(); ++k) {
        if (!zNodes[k]) {
            // The null node's slot stays at zero coordinates to keep later positions aligned;
            // having no entry in zPosition, it cannot become a triangle corner.
            continue;
        }
        zNodes[k]->queryCoordinates(&zXYZ[3 * k]);
        zPosition.emplace(zNodes[k]->queryId(), static_cast<int>(k));
    }
    const std::vector<IMeshFace*> zFaces = pzVolume->getFaceVector();
    std::size_t uTriangles = 0;
    for (IMeshFace* pzFace : zFaces) {
        uTriangles += pzFace ? static_cast<std::size_t>(std::max(pzFace->queryNumElements(), 0)) : 0u;
    }
    std::vector<int> zTriangles;
    zTriangles.reserve(3 * uTriangles);
    std::vector<IElement*> zElements;
    unsigned uLeftOut = 0;
    for (IMeshFace* pzFace : zFaces) {
        if (!pzFace) {
            continue;
        }
        zElements.clear();
        pzFace->getElementVector(zElements);
        for (IElement* pzElement : zElements) {
            if (!pzElement || pzElement->queryNumKeyNodes() < 3) {
                ++uLeftOut;
                continue;
            }
            const std::vector<INode*> zCorners = pzElement->queryKeyNodeVector();
            int aiCorner[3];
            bool bKnown = true;
            // The loop stops at the first unknown corner, leaving the rest of aiCorner unset; the
            // check below must come before its use.
            for (int c = 0; c < 3 && bKnown; ++c) {
                const auto it = zCorners[static_cast<std::size_t>(c)]
                                    ? zPosition.find(zCorners[static_cast<std::size_t>(c)]->queryId())
                                    : zPosition.end();
                bKnown = it != zPosition.end();
                if (bKnown) {
                    aiCorner[c] = it->second;
                }
            }
            if (!bKnown) {
                ++uLeftOut;
                continue;
            }
            zTriangles.insert(zTriangles.end(), aiCorner, aiCorner + 3);
        }
    }
    if (uLeftOut > 0) {
        qorLogPrintf(" ERROR: %u elements of specimen %u name nodes outside the specimen and are left out\n", uLeftOut,
                     index);
    }
    tessellation = std::make_unique<TYX::CaeUtils::Tesselation>(zXYZ, zTriangles);
}
