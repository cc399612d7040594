/*
 * Gives the host its access to the mesher: the single shared object and the finished meshes kept
 * in its results. The host reads results in pairs, first a count to size its own buffer, then a
 * copy call that fills the buffer without checking its length. The indexed queries share two
 * helpers, which treat an index without a list as an empty mesh. Element lists are flat arrays of
 * node entries, four per tetrahedron and three per surface triangle. The segment test near the top
 * serves the meshing run instead and reads the specimens of the working state.
 */
#include "qorAmSupportMesher.h"

#include <algorithm>
#include <cstddef>

#include "CaeUtils_SegmentCloud.h"
#include "qor_error.h"

qorAmSupportMesher* qorAmSupportMesher::s_pzInstance = nullptr;

qorAmSupportParameters::qorAmSupportParameters()
{
    // The remesh block of the result surfaces, field by field in order.
    qorRemeshParameters& p = remeshParameters;
    p.elementSize = 1.0;
    p.sizeOption15 = 2.0;
    p.remesherOption18 = 0.01;
    p.minimumSizeRatio = 0.05;
    p.pointsAroundCircle = 12.15;
    p.circleOptionsSet = false;
    p.circleOption11 = 0.0;
    p.circleOption16 = 0.0;
    p.proximityEnabled = true;
    p.proximityMode = 2;
    p.proximityPointsInGap = 0.5;
    p.proximityOption31Set = false;
    p.proximityOption31 = 1e-10;
    p.proximityOption30Set = false;
    p.proximityOption30 = 1e12;
    p.group12Enabled = false;
    p.group12Option26 = 2.0;
    p.group12Option14 = true;
    p.group12Option27 = true;
    p.group12Option31Set = false;
    p.group12Option31 = 1e-10;
    p.group12Option30Set = false;
    p.group12Option30 = 1e12;
    p.remesherOption3 = false;
    p.remesherOption2 = false;
    p.reserved = 2;
}

qorAmSupportMesher* qorAmSupportMesher::getInstance()
{
    // After deleteInstance the pointer is null again, so the next call builds a fresh object with
    // default parameters.
    if (!s_pzInstance) {
        s_pzInstance = new qorAmSupportMesher();
    }
    return s_pzInstance;
}

// The library side stays closed here; initWorkingState opens it.
qorAmSupportMesher::qorAmSupportMesher() = default;

void qorAmSupportMesher::deleteInstance()
{
    if (s_pzInstance) {
        // The destructor releases as well, but its call returns at once because this one has
        // already lowered the open flag.
        s_pzInstance->releaseWorkingState();
    }
    delete s_pzInstance;
    s_pzInstance = nullptr;
}

qorAmSupportMesher::~qorAmSupportMesher()
{
    releaseWorkingState();
}

bool qorAmSupportMesher::isSegmentClear(qorAmSupportMesher& mesher, const double a[3], const double b[3],
                                        double distance, const std::vector<TYX::CaeUtils::SegmentCloud*>& clouds)
{
    // Null entries are skipped, and the first hit ends the search. Without specimens and clouds
    // the segment counts as clear.
    for (const auto& pzSpecimen : mesher.m_zState.specimens) {
        if (pzSpecimen && pzSpecimen->tessellation &&
            pzSpecimen->tessellation->IsSegmentWithinDistance(a, b, distance)) {
            return false;
        }
    }
    for (const TYX::CaeUtils::SegmentCloud* pzCloud : clouds) {
        if (pzCloud && pzCloud->IsSegmentWithinDistance(a, b, distance)) {
            return false;
        }
    }
    return true;
}

namespace {

// Turns a flat list into an element count: 12 entries at 4 per tetrahedron give 3, at 3 per
// triangle 4. An index outside the lists gives 0.
int countOf(const std::vector<std::vector<int>>& lists, int index, int perItem)
{
    if (index < 0 || static_cast<std::size_t>(index) >= lists.size()) {
        return 0;
    }
    return static_cast<int>(lists[static_cast<std::size_t>(index)].size() / static_cast<std::size_t>(perItem));
}

// Copies the whole list, so target needs room for the count times the entries per element. A null
// target or a bad index leaves the buffer untouched.
void copyOf(const std::vector<std::vector<int>>& lists, int index, int* target)
{
    if (!target || index < 0 || static_cast<std::size_t>(index) >= lists.size()) {
        return;
    }
    const std::vector<int>& zList = lists[static_cast<std::size_t>(index)];
    std::copy(zList.begin(), zList.end(), target);
}

}  // namespace

void qorAmSupportMesher::clearOutputData()
{
    // The transient consolidation inputs and the hard point map are not emptied here.
    m_zResults.nodeNumbers.clear();
    m_zResults.coordinates.clear();
    m_zResults.specimenMeshes.clear();
    m_zResults.supportMeshes.clear();
    m_zResults.powderMeshes.clear();
    m_zResults.specimenSurfacesOnError.clear();
    m_zResults.supportSurfacesOnError.clear();
    m_zResults.powderSurfacesOnError.clear();
}

int qorAmSupportMesher::queryNumNodes()
{
    // Coordinates lie as x, y, z triples, so 21 values mean 7 nodes.
    return static_cast<int>(m_zResults.coordinates.size() / 3);
}

void qorAmSupportMesher::queryNodes(double* coordinates)
{
    // The buffer must hold three doubles per node of queryNumNodes.
    if (coordinates) {
        std::copy(m_zResults.coordinates.begin(), m_zResults.coordinates.end(), coordinates);
    }
}

std::map<int, int> qorAmSupportMesher::queryNodeToHardPointsAssociation()
{
    // The caller gets a copy, which later runs don't change.
    return m_zNodeToHardPoint;
}

int qorAmSupportMesher::queryNumPowderMeshes()
{
    return static_cast<int>(m_zResults.powderMeshes.size());
}

int qorAmSupportMesher::queryNumPowderElements(int meshIndex)
{
    // Tetrahedra, hence four entries per element.
    return countOf(m_zResults.powderMeshes, meshIndex, 4);
}

void qorAmSupportMesher::queryPowderMesh(int meshIndex, int* elements)
{
    copyOf(m_zResults.powderMeshes, meshIndex, elements);
}

int qorAmSupportMesher::queryNumSupportMeshes()
{
    return static_cast<int>(m_zResults.supportMeshes.size());
}

int qorAmSupportMesher::queryNumSupportElements(int meshIndex)
{
    return countOf(m_zResults.supportMeshes, meshIndex, 4);
}

void qorAmSupportMesher::querySupportMesh(int meshIndex, int* elements)
{
    copyOf(m_zResults.supportMeshes, meshIndex, elements);
}

int qorAmSupportMesher::queryNumSpecimenMeshes()
{
    return static_cast<int>(m_zResults.specimenMeshes.size());
}

int qorAmSupportMesher::queryNumSpecimenElements(int meshIndex)
{
    return countOf(m_zResults.specimenMeshes, meshIndex, 4);
}

void qorAmSupportMesher::querySpecimenMesh(int meshIndex, int* elements)
{
    copyOf(m_zResults.specimenMeshes, meshIndex, elements);
}

int qorAmSupportMesher::queryNumPowderSurfaceElementsOnError(int meshIndex)
{
    // The error lists hold triangles, hence three entries per element.
    return countOf(m_zResults.powderSurfacesOnError, meshIndex, 3);
}

void qorAmSupportMesher::queryPowderSurfaceElementsOnError(int meshIndex, int* elements)
{
    copyOf(m_zResults.powderSurfacesOnError, meshIndex, elements);
}

int qorAmSupportMesher::queryNumSupportSurfaceElementsOnError(int meshIndex)
{
    return countOf(m_zResults.supportSurfacesOnError, meshIndex, 3);
}

void qorAmSupportMesher::querySupportSurfaceElementsOnError(int meshIndex, int* elements)
{
    copyOf(m_zResults.supportSurfacesOnError, meshIndex, elements);
}

int qorAmSupportMesher::queryNumSpecimenSurfaceElementsOnError(int meshIndex)
{
    return countOf(m_zResults.specimenSurfacesOnError, meshIndex, 3);
}

void qorAmSupportMesher::querySpecimenSurfaceElementsOnError(int meshIndex, int* elements)
{
    copyOf(m_zResults.specimenSurfacesOnError, meshIndex, elements);
}
