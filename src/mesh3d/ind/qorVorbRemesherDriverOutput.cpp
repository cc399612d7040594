// Data between the toolkit's meshes and the driver: the input as a
// tessellation, the regions of input elements around failures (between
// attempts), and the output mesh read into the driver's output arrays.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "CaeUtils_Tesselation.h"
#include "CaeUtils_Timer.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"
#include "qorVorbRemesherDriver.h"
#include "qor_error.h"

namespace {

constexpr int kAbortCode = 27;
constexpr int kNoOutputCode = 1;
constexpr int kRemeshingFailedCode = 289;

// The line is cut to fit the buffer, since snprintf stops at its size and still terminates the
// text.
void writeTimeLine(const char* label, double seconds)
{
    char line[256];
    std::snprintf(line, sizeof line, "### %s = %g sec\n", label, seconds);
    qorLogWrite(1, line);
}

}  // namespace

// The three results run in parallel: facet k of the tessellation has tag tags[k] and comes from
// mesh face faceIds[k]. extractInputElements relies on this to get from a facet back to its face.
// A mesh with no vertices gives null and two empty lists.
std::unique_ptr<TYX::CaeUtils::Tesselation> qorVorbRemesherDriver::toTessellation(
    const PXB_MeshToolkit::SurfaceMesh& mesh, std::vector<unsigned>& tags, std::vector<unsigned>& faceIds) const
{
    tags.clear();
    faceIds.clear();
    const unsigned n = mesh.numVertices();
    if (n == 0)
        return nullptr;
    // Vertices go to the next position; a table from vertex id to
    // position lets facets name them whatever ids the mesh uses.
    std::vector<double> coordinates;
    coordinates.reserve(3 * static_cast<size_t>(n));
    std::unordered_map<unsigned, int> positions;
    positions.reserve(n);
    // The loop counters are 64 bits wide, so the loop still ends when the largest id is the
    // highest unsigned value; a 32-bit counter would wrap to 0 and go on.
    const uint64_t lastVertex = mesh.maxVertexId();
    for (uint64_t id = mesh.firstId(); id <= lastVertex; ++id) {
        double xyz[3] = {0.0, 0.0, 0.0};
        unsigned tag = 0;
        if (!mesh.getVertex(static_cast<unsigned>(id), xyz, &tag))
            continue;
        // The position is taken before the coordinates are appended. With vertices 5 and 9 in the
        // mesh, 5 finds an empty list and gets 0, and 9 finds three numbers and gets 1.
        positions.emplace(static_cast<unsigned>(id), static_cast<int>(coordinates.size() / 3));
        coordinates.insert(coordinates.end(), xyz, xyz + 3);
    }
    std::vector<int> facets;
    const uint64_t lastFace = mesh.maxFaceId();
    for (uint64_t id = mesh.firstId(); id <= lastFace; ++id) {
        unsigned v[3] = {0, 0, 0};
        unsigned tag = 0;
        if (!mesh.getFace(static_cast<unsigned>(id), v, &tag))
            continue;
        int corners[3] = {0, 0, 0};
        bool known = true;
        for (int k = 0; k < 3 && known; ++k) {
            const auto found = positions.find(v[k]);
            known = found != positions.end();
            if (known)
                corners[k] = found->second;
        }
        // A facet naming a vertex the mesh does not hold is left out.
        if (!known)
            continue;
        // These three appends belong together. Skipping one of them would shift every later tag or
        // face id against its facet.
        facets.insert(facets.end(), corners, corners + 3);
        tags.push_back(tag);
        faceIds.push_back(static_cast<unsigned>(id));
    }
    return std::make_unique<TYX::CaeUtils::Tesselation>(coordinates, facets);
}

// Retags the input faces near the failure locations, so that the next attempt can treat them apart
// from the rest of their face. New tags go into failedFaces, which applyFaceConstraints reads, and
// tagOrigins remembers the tag they descend from. The input mesh itself is changed.
void qorVorbRemesherDriver::extractInputElements(const std::vector<double>& failureLocations,
                                                 double& squaredLookupDistance,
                                                 std::map<unsigned, unsigned>& tagOrigins,
                                                 std::set<unsigned>& failedFaces)
{
    qorLogPrintf("    -----------------------------\n");
    qorLogPrintf("    Extracting input elements\n");
    qorLogPrintf("    -----------------------------\n\n");
    const bool timed = qorReportDirectory() != nullptr;
    TYX::CaeUtils::Timer timer;
    if (timed)
        timer.Start();

    if (!m_zInput.mesh)
        return;
    // Built on the first call and kept for later attempts. That works because retagging leaves the
    // geometry alone and the cached tags are updated along with the mesh.
    if (!m_zInput.tessellation)
        m_zInput.tessellation = toTessellation(*m_zInput.mesh, m_zInput.faceTags, m_zInput.faceIds);
    const size_t locations = failureLocations.size() / 3;
    if (locations == 0 || !m_zInput.tessellation)
        return;
    const TYX::CaeUtils::Tesselation& tessellation = *m_zInput.tessellation;

    // A negative value means the distance is not known yet. It is computed once and handed back
    // through the reference, so later attempts search with the same start distance.
    if (squaredLookupDistance < 0.0) {
        const unsigned n = m_zInput.mesh->numVertices();
        double d = 0.0;
        if (n != 0) {
            const double diagonal = tessellation.GetDiagonal();
            // One percent of the diagonal, divided by about the cube root of the vertex count. A
            // diagonal of 100 with 1000 vertices gives 0.01 * 100 / 10 = 0.1, stored squared as
            // 0.01.
            d = 0.01 * diagonal / std::pow(static_cast<double>(n), 0.33333333333);
            qorLogPrintf("ComputeLookupDistanceFromIntersections :   diagonal: %f,  nNodes: %d   =>  lookup "
                         "distance: %f\n",
                         diagonal, static_cast<int>(n), d);
        }
        squaredLookupDistance = d * d;
    }

    std::unordered_set<int> extracted;
    std::unordered_set<int> found;
    for (size_t i = 0; i < locations; ++i) {
        const double* location = &failureLocations[3 * i];
        found.clear();
        // A copy, so widening the search around one location does not carry over to the next.
        double r = squaredLookupDistance;
        tessellation.GetFacetsWithNodesWithinSquaredDistance(location, r, found);
        // The search widens until enough facets are found or the number of widenings is used up.
        // From a squared distance of 0.01 it goes to 0.04 and 0.16, which are distances 0.1, 0.2
        // and 0.4. A target of zero or less means no widening.
        for (int widenings = 0;
             found.size() < static_cast<size_t>(std::max(m_iExtractionElementTarget, 0)) &&
             widenings < m_iExtractionMaxWidenings;
             ++widenings) {
            // Twice the distance.
            r *= 4.0;
            tessellation.GetFacetsWithNodesWithinSquaredDistance(location, r, found);
        }
        qorLogPrintf("For position %f, %f, %f, extracting %u elements at a maximum distance of %f\n", location[0],
                     location[1], location[2], static_cast<unsigned>(found.size()), std::sqrt(r));
        // A set, so a facet close to several locations is retagged once.
        extracted.insert(found.begin(), found.end());
    }

    // Facets grouped by the tag of the face they belong to.
    std::map<unsigned, std::set<int>> groups;
    // The tag used is the current one, which may itself have been made by an earlier attempt. The
    // range check guards the index into the tag list.
    for (int facet : extracted)
        if (facet >= 0 && static_cast<size_t>(facet) < m_zInput.faceTags.size())
            groups[m_zInput.faceTags[static_cast<size_t>(facet)]].insert(facet);

    for (const auto& [groupTag, facets] : groups) {
        // New tags count up from the highest one in use, so they cannot collide with a face's
        // existing tag. The groups are visited in ascending order of their old tag.
        const unsigned tag = ++m_uHighestTag;
        m_zFaceTags.insert(tag);
        failedFaces.insert(tag);
        // Origins are stored fully resolved. If face 3 gave tag 12 and facets of 12 now give 15,
        // then 15 maps to 3 and not to 12, so runAttempts can restore a tag with a single lookup.
        if (tagOrigins.find(tag) == tagOrigins.end()) {
            const auto origin = tagOrigins.find(groupTag);
            tagOrigins[tag] = origin != tagOrigins.end() ? origin->second : groupTag;
        }
        qorLogPrintf("Problems were found on face %d, creating face %d with %d extracted elements\n",
                     static_cast<int>(groupTag), static_cast<int>(tag), static_cast<int>(facets.size()));
        for (int facet : facets) {
            const size_t k = static_cast<size_t>(facet);
            if (k >= m_zInput.faceIds.size())
                continue;
            const unsigned faceId = m_zInput.faceIds[k];
            unsigned v[3] = {0, 0, 0};
            unsigned oldTag = 0;
            if (!m_zInput.mesh->getFace(faceId, v, &oldTag))
                continue;
            // The face is written under its own id with the same corners and the new tag. The
            // cached tag has to follow, or the next attempt would group this facet by its old tag.
            m_zInput.mesh->createFace(faceId, v, tag);
            m_zInput.faceTags[k] = tag;
        }
    }

    if (timed) {
        timer.Stop();
        writeTimeLine("Time spent in extracting input elements", timer.GetTime());
    }
    qorLogPrintf("\n");
}

// Copies the output mesh into the flat arrays and releases it. Triangles are first gathered per
// mesh id and written out at the end, so the triangle arrays stay empty if a check fails on the
// way.
int qorVorbRemesherDriver::extractOutputMesh()
{
    if (m_bTimingEnabled) {
        m_zOutputTimer.Reset();
        m_zOutputTimer.Start();
    }
    const auto stopTimer = [this] {
        if (m_bTimingEnabled)
            m_zOutputTimer.Stop();
    };
    // Tested before anything is cleared, so an abort here leaves the arrays of an earlier
    // extraction as they were.
    if (qorDebugIsAbortRequested()) {
        stopTimer();
        return kAbortCode;
    }

    m_aiNodeIds.clear();
    m_adCoordinates.clear();
    m_aiFrozenPairs.clear();
    m_aiMeshIds.clear();
    m_zMeshPositions.clear();
    m_aiTrianglesPerMesh.clear();
    m_aiTriangles.clear();
    m_aiFailedElements.clear();

    if (!m_pzOutputMesh) {
        stopTimer();
        return kNoOutputCode;
    }
    const PXB_MeshToolkit::SurfaceMesh& mesh = *m_pzOutputMesh;
    const unsigned count = mesh.numVertices();
    // An output without vertices is a success with empty arrays.
    if (count == 0) {
        stopTimer();
        return 0;
    }

    // The output must be dense (ids 0 .. count - 1) before anything is
    // read into arrays sized by its count.
    const unsigned maxVertexId = mesh.maxVertexId();
    // The mesh is destroyed here, which leaves the local reference to it dangling, so callers must
    // return the result at once.
    const auto fail = [&](const char* what) {
        qorLogPrintf("ERROR: invalid remesher output: %s\n", what);
        m_aiNodeIds.clear();
        m_adCoordinates.clear();
        m_aiFrozenPairs.clear();
        m_pzOutputMesh.reset();
        stopTimer();
        return kRemeshingFailedCode;
    };
    // Four vertices with largest id 3 pass; four with largest id 7 are refused. The sum is done in
    // 64 bits so that the highest unsigned id does not wrap to 0.
    if (static_cast<uint64_t>(count) != static_cast<uint64_t>(maxVertexId) + 1)
        return fail("the number of vertices is not the largest vertex id + 1");

    std::vector<bool> present(static_cast<size_t>(count), false);
    m_aiNodeIds.reserve(count);
    m_adCoordinates.reserve(3 * static_cast<size_t>(count));
    std::map<unsigned, unsigned> frozen;
    for (uint64_t id = mesh.firstId(); id <= maxVertexId; ++id) {
        double xyz[3] = {0.0, 0.0, 0.0};
        unsigned tag = 0;
        if (!mesh.getVertex(static_cast<unsigned>(id), xyz, &tag))
            continue;
        present[static_cast<size_t>(id)] = true;
        m_aiNodeIds.push_back(static_cast<unsigned>(id));
        m_adCoordinates.insert(m_adCoordinates.end(), xyz, xyz + 3);
        // The first output vertex carrying a frozen node's tag stands for it.
        if (tag != 0)
            frozen.emplace(tag, static_cast<unsigned>(id));
    }
    // Written flat as tag, vertex, tag, vertex, in ascending order of tag. Vertices with tag 0
    // take no part.
    for (const auto& [tag, vertex] : frozen) {
        m_aiFrozenPairs.push_back(tag);
        m_aiFrozenPairs.push_back(vertex);
    }

    std::map<unsigned, std::vector<unsigned>> triangles;
    std::map<unsigned, std::vector<unsigned>> failed;
    const uint64_t lastFace = mesh.maxFaceId();
    for (uint64_t id = mesh.firstId(); id <= lastFace; ++id) {
        unsigned v[3] = {0, 0, 0};
        unsigned tag = 0;
        if (!mesh.getFace(static_cast<unsigned>(id), v, &tag))
            continue;
        // The range test comes first because it guards the index into the table of present
        // vertices.
        for (unsigned corner : v)
            if (corner > maxVertexId || !present[corner])
                return fail("a face names a vertex the output does not hold");
        // Without this test the unsigned subtraction below would wrap to a huge mesh id.
        if (tag < m_uFaceTagBase)
            return fail("a face carries a tag below the face-tag base");
        std::vector<unsigned>& list = triangles[tag - m_uFaceTagBase];
        // Taken before the triangle is appended, so the size gives its own position: with 6
        // corners in the list it will be triangle 2 of that mesh.
        if (m_iRunStatus == 288 && m_zFailedOwners.count(static_cast<unsigned>(id)) != 0)
            failed[tag - m_uFaceTagBase].push_back(static_cast<unsigned>(list.size() / 3));
        // Swapping the first and third corner reverses the orientation of the triangle.
        if (m_bNormalsSwitched)
            list.insert(list.end(), {v[2], v[1], v[0]});
        else
            list.insert(list.end(), {v[0], v[1], v[2]});
    }

    m_pzOutputMesh.reset();
    if (qorDebugIsAbortRequested()) {
        stopTimer();
        return kAbortCode;
    }

    // Number of triangles in the meshes already written. It turns a position within one mesh into
    // a position in the whole list: after a mesh of 10 triangles, failed triangle 2 of the next
    // one is recorded as 12.
    unsigned before = 0;
    for (const auto& [meshId, list] : triangles) {
        const unsigned n = static_cast<unsigned>(list.size() / 3);
        // Read before the id is appended, so it is the index the id is about to get.
        m_zMeshPositions[meshId] = static_cast<unsigned>(m_aiMeshIds.size());
        m_aiMeshIds.push_back(meshId);
        m_aiTrianglesPerMesh.push_back(n);
        m_aiTriangles.insert(m_aiTriangles.end(), list.begin(), list.end());
        const auto failures = failed.find(meshId);
        if (failures != failed.end())
            for (unsigned position : failures->second)
                m_aiFailedElements.push_back(position + before);
        before += n;
    }
    stopTimer();
    return 0;
}
