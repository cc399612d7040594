// Checks of a remesher output mesh: triangles of too low quality, folds
// (an edge at a vertex lying over another triangle of that vertex),
// triangles that intersect or come closer than a clearance, and the
// intersections the toolkit reports itself.  Each check adds the faces it
// condemns to the failed set, appends the failure locations and, when asked,
// reports the failed elements per host face.
#include "qorVorbRemesherDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <unordered_map>

#include "CaeFem_Collide.h"
#include "ERROR_assertion.h"
#include "IMeshFace.h"
#include "mutElementMeasures.h"
#include "qorErrorReport.h"
#include "qorReportChannels.h"

namespace {

namespace Collide = TYX::CaeFem::Collide;

// Each code goes to REPORT_FATAL_ERROR with the name of the check that raised it: 296 from
// CheckElementQuality, 288 from CheckSelfIntersections and 297 from
// ExtractIntersectionsFromRemesher.
constexpr int kInvalidElementsCode = 296;
constexpr int kIntersectionsCode = 288;
constexpr int kToolkitIntersectionsCode = 297;
constexpr unsigned kMaxToolkitIntersections = 100;

// ldexp(1.0, -52) is two to the power -52, about 2.2e-16, and the next constant is about 1.2e-7.
// The first bounds squared or absolute quantities near rounding level, the second bounds ratios of
// areas.
const double kEpsilon52 = std::ldexp(1.0, -52);
const double kEpsilon23 = std::ldexp(1.0, -23);
constexpr double kBarycentricTolerance = 1e-10;

// The title is printed as it stands between the two rules, so it has to bring its own newline.
void writeCheckHeader(const char* title)
{
    qorLogPrintf("    -----------------------------\n");
    qorLogPrintf("%s", title);
    qorLogPrintf("    -----------------------------\n\n");
}

// A stopwatch that runs only when a report directory is configured, and
// writes its time to report channel 1 under a label.
class CheckTiming {
public:
    // The state of the report directory is taken once here, so the timer is started and later
    // stopped under the same decision.
    CheckTiming() : m_bOn(qorReportDirectory() != nullptr)
    {
        if (m_bOn)
            m_zTimer.Start();
    }
    void report(const char* label)
    {
        if (!m_bOn)
            return;
        m_zTimer.Stop();
        char line[256];
        std::snprintf(line, sizeof line, "### %s = %g sec\n", label, m_zTimer.GetTime());
        qorLogWrite(1, line);
    }

private:
    bool m_bOn;
    TYX::CaeUtils::Timer m_zTimer;
};

// The output mesh read once: vertex positions by id 0 .. numVertices - 1
// and the faces that the toolkit answers with corners among them.  A face
// naming a vertex beyond that range, or one that answers no position, is
// left out: nothing is ever indexed with an unchecked id.
struct CheckedOutput {
    // The three entries of v are vertex ids in the order the toolkit gives them. That order fixes
    // the direction of the normals computed later. The tag is the one addFailedElementsToOwner
    // turns into a host face.
    struct Face {
        unsigned id;
        unsigned v[3];
        unsigned tag;
    };
    // Three doubles per vertex id, so the position of vertex v starts at 3 * v. A position counts
    // only when known[v] is set.
    std::vector<double> xyz;
    std::vector<char> known;
    std::vector<Face> faces;
    // Maps a toolkit face id to its place in faces. The two differ as soon as a face id is
    // unanswered or a face is left out: with ids 0, 2 and 3 kept, id 3 sits at place 2.
    std::unordered_map<unsigned, size_t> faceIndex;

    explicit CheckedOutput(const PXB_MeshToolkit::SurfaceMesh& mesh, unsigned vertexCount)
    {
        xyz.assign(3 * static_cast<size_t>(vertexCount), 0.0);
        known.assign(vertexCount, 0);
        for (unsigned id = 0; id < vertexCount; ++id) {
            unsigned tag = 0;
            known[id] = mesh.getVertex(id, &xyz[3 * static_cast<size_t>(id)], &tag) ? 1 : 0;
        }
        // The counter in the face loop is 64 bits wide because the largest id may itself be the
        // largest unsigned value; a 32-bit counter would wrap to 0 and never pass the bound.
        const uint64_t last = mesh.maxFaceId();
        faces.reserve(std::min<uint64_t>(last + 1, mesh.numFaces()));
        for (uint64_t id = 0; id <= last; ++id) {
            Face face{static_cast<unsigned>(id), {0, 0, 0}, 0};
            if (!mesh.getFace(face.id, face.v, &face.tag))
                continue;
            // Faces whose three corners pass here can be given to at() without another test, and
            // the checks below rely on that.
            if (!has(face.v[0]) || !has(face.v[1]) || !has(face.v[2]))
                continue;
            faceIndex.emplace(face.id, faces.size());
            faces.push_back(face);
        }
    }
    bool has(unsigned v) const { return v < known.size() && known[v] != 0; }
    // Does no range check. The id must have passed has(), or be a corner of a stored face.
    const double* at(unsigned v) const { return &xyz[3 * static_cast<size_t>(v)]; }
    const Face* find(unsigned id) const
    {
        const auto it = faceIndex.find(id);
        return it == faceIndex.end() ? nullptr : &faces[it->second];
    }
};

// Per-vertex lists in one block: the entries of vertex v are
// items[first[v] .. first[v + 1]), sorted and without repeats.
template <class T>
struct VertexLists {
    std::vector<size_t> first;
    std::vector<T> items;

    // Sorting by vertex and then by value puts the values in their final order, so after removing
    // repeats they can be copied straight across. The pairs are reordered and shortened in the
    // caller's vector, and their vertex ids must be below vertexCount.
    void build(size_t vertexCount, std::vector<std::pair<unsigned, T>>& pairs)
    {
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        first.assign(vertexCount + 1, 0);
        // Counts go one place to the right, so that the running sum turns them into start offsets.
        // With three vertices and pairs (0,5), (0,7), (2,5) the counts are 0 2 0 1 and the offsets
        // 0 2 2 3; vertex 1 gets the empty range [2, 2).
        for (const auto& p : pairs)
            ++first[static_cast<size_t>(p.first) + 1];
        for (size_t v = 0; v < vertexCount; ++v)
            first[v + 1] += first[v];
        items.resize(pairs.size());
        for (size_t k = 0; k < pairs.size(); ++k)
            items[k] = pairs[k].second;
    }
    const T* begin(unsigned v) const { return items.data() + first[v]; }
    const T* end(unsigned v) const { return items.data() + first[static_cast<size_t>(v) + 1]; }
};

// Gives an unordered pair one key, with the smaller id in the high half and the larger in the low
// half. (7, 3) and (3, 7) both give 3 * 2^32 + 7. findOverlaps takes the ids apart again by the
// same layout.
uint64_t pairKey(unsigned a, unsigned b)
{
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

void assertDenseVertices(const PXB_MeshToolkit::SurfaceMesh& mesh, unsigned vertexCount)
{
    // Runs only when checking is switched on. Both sides are widened to 64 bits so that adding 1
    // to the largest unsigned id can't wrap to 0. The checks read vertices 0 to numVertices() - 1,
    // which covers the mesh only if the ids have no gaps.
    if (MACH__checking_level && static_cast<uint64_t>(vertexCount) != static_cast<uint64_t>(mesh.maxVertexId()) + 1)
        ERROR_assertion_failed(__FILE__, __LINE__, "nNodes == mesh->maxVertexId() + 1");
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void sub3(const double* a, const double* b, double* out)
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// The components are written one after another while a and b are still being read, so out must be
// a different array from both.
void cross3(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Signed double area of (a, b, c) measured along the unit normal n.
double signedDoubleArea(const double* a, const double* b, const double* c, const double* n)
{
    // The result is positive when a, b, c run counterclockwise seen from the tip of n and negative
    // otherwise. For (0,0,0), (1,0,0), (0,1,0) and n = (0,0,1) it is 1, twice the area of one
    // half.
    double u[3], v[3], w[3];
    sub3(b, a, u);
    sub3(c, a, v);
    cross3(u, v, w);
    return dot3(w, n);
}

// Whether barycentric coordinates (b0 of the vertex, b1, b2) put a point in
// the closed angular sector of the triangle at that vertex, up to the
// tolerance.
bool inVertexSector(double b0, double b1, double b2)
{
    // The sector has no far end: beyond the opposite edge b0 turns negative while b1 and b2 stay
    // at or above zero. So (-3, 2, 2) is accepted, while (0.5, 0.7, -0.2) lies outside one side
    // and is refused.
    const double e = kBarycentricTolerance;
    const bool zero0 = std::fabs(b0) <= e, zero1 = std::fabs(b1) <= e, zero2 = std::fabs(b2) <= e;
    if (b0 > e && b1 > e && b2 > e)
        return true;
    // The point coincides with the vertex itself.
    if (std::fabs(b0 - 1.0) <= e && zero1 && zero2)
        return true;
    // The point lies on the line of the opposite edge, at one of its ends or between them.
    if (zero0 && ((std::fabs(b1 - 1.0) <= e && zero2) || (zero1 && std::fabs(b2 - 1.0) <= e) || (b1 > -e && b2 > -e)))
        return true;
    // The point lies on one of the two edges that leave the vertex, where one of b1 and b2
    // vanishes.
    if (b0 > -e && ((zero1 && b2 > -e) || (b1 > -e && zero2)))
        return true;
    // The point lies past the opposite edge but still between the two sides drawn onward from the
    // vertex.
    return b0 < e && b1 > -e && b2 > -e;
}

}  // namespace

void mergeIdSet(std::set<unsigned>& target, std::set<unsigned>::const_iterator first,
                std::set<unsigned>::const_iterator last)
{
    for (; first != last; ++first)
        target.insert(*first);
}

// ---------------------------------------------------------------------------
// Per-face reports

void qorVorbRemesherDriver::addFailedElementsToOwner(unsigned tag, const std::set<unsigned>& faceIds,
                                                     FailedOwnerMap& owners)
{
    // Tag 0 stands for no host face here, since tags count from 1.
    if (tag == 0)
        return;
    // Tag 3 reads m_aiTopologyIds[2]. A tag past the end of the table becomes topology id 0, which
    // is still looked up in the map below, whereas a negative id ends the search at once.
    const int topologyId = tag <= m_aiTopologyIds.size() ? m_aiTopologyIds[tag - 1] : 0;
    if (topologyId < 0)
        return;
    const auto it = m_zFacesByTopologyId.find(topologyId);
    if (it == m_zFacesByTopologyId.end() || it->second == nullptr)
        return;
    std::vector<unsigned>& elements = owners[it->second];
    // The elements are reported counting from 1, while the toolkit's face ids start at 0: face id
    // 0 is reported as element 1.
    for (unsigned id : faceIds)
        elements.push_back(id + 1);
}

void qorVorbRemesherDriver::addFailedElementToOwner(unsigned tag, unsigned faceId, FailedOwnerMap& owners)
{
    addFailedElementsToOwner(tag, std::set<unsigned>{faceId}, owners);
}

// Sends one error per host face with its whole element list, so the checks gather into the map
// first and call this once at the end. An empty map reports nothing.
void qorVorbRemesherDriver::reportFailedOwners(const char* checkName, int code, const FailedOwnerMap& owners)
{
    std::vector<int32_t> elements;
    for (const auto& [face, list] : owners) {
        elements.assign(list.begin(), list.end());
        REPORT_FATAL_ERROR(checkName, code, face->queryAppId(), 1, &elements);
    }
}

// ---------------------------------------------------------------------------
// Element quality

bool qorVorbRemesherDriver::CheckElementQuality(const PXB_MeshToolkit::SurfaceMesh& mesh, bool reportPerFace,
                                                std::set<unsigned>& failedFaces,
                                                std::vector<double>& failedCoordinates)
{
    writeCheckHeader("    Checking elements quality\n");
    FailedOwnerMap owners;
    bool passed = true;
    // The bound is asked again after each face.
    for (uint64_t i = 0; i <= mesh.maxFaceId(); ++i) {
        const unsigned id = static_cast<unsigned>(i);
        unsigned v[3] = {0, 0, 0};
        unsigned tag = 0;
        if (!mesh.getFace(id, v, &tag))
            continue;
        double corner[3][3] = {};
        for (int k = 0; k < 3; ++k) {
            unsigned vertexTag = 0;
            // A corner the toolkit does not answer stays not-a-number, so
            // the triangle fails below.
            if (!mesh.getVertex(v[k], corner[k], &vertexTag))
                corner[k][0] = corner[k][1] = corner[k][2] = std::numeric_limits<double>::quiet_NaN();
        }
        const double q = mutTriangleRadiusQuality3D(corner[0], corner[1], corner[2], nullptr);
        // Not-a-number quality (corners that are not finite) fails too.
        if (q >= m_dMinimumElementQuality)
            continue;
        failedFaces.insert(id);
        qorLogPrintf("Invalid triangle (S=%e):  %f %f %f  -  %f %f %f  -  %f %f %f\n", q, corner[0][0],
                     corner[0][1], corner[0][2], corner[1][0], corner[1][1], corner[1][2], corner[2][0],
                     corner[2][1], corner[2][2]);
        // A failed triangle adds its three corners, nine numbers in all. The other checks add a
        // single location of three numbers per finding.
        for (const auto& c : corner)
            failedCoordinates.insert(failedCoordinates.end(), c, c + 3);
        if (reportPerFace)
            addFailedElementToOwner(tag, id, owners);
        passed = false;
    }
    reportFailedOwners("qorVorbRemesherDriver::CheckElementQuality", kInvalidElementsCode, owners);
    qorLogPrintf("\n");
    return passed;
}

// ---------------------------------------------------------------------------
// Overlaps

bool qorVorbRemesherDriver::checkOverlaps(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                          const std::set<unsigned>& smallFaces, bool,
                                          std::set<unsigned>& failedFaces, std::vector<double>& failedCoordinates)
{
    writeCheckHeader("    Evaluating overlaps\n");
    // Faces condemned by earlier checks are left out along with the small ones, so what this check
    // finds depends on which checks ran before it with the same failed set.
    std::set<unsigned> excluded = failedFaces;
    mergeIdSet(excluded, smallFaces.begin(), smallFaces.end());
    if (!smallFaces.empty())
        qorLogPrintf("\nWARNING: Excluding %d small triangles from overlap check\n\n",
                     static_cast<int>(smallFaces.size()));
    std::vector<double> locations;
    std::vector<unsigned> tags;
    std::set<unsigned> overlapping;
    // The results go into local containers and reach the caller's only when the count is above
    // zero. If findOverlaps gives up on an exception it returns 0, and what it had gathered until
    // then is dropped.
    const unsigned count = findOverlaps(mesh, excluded, locations, tags, overlapping);
    if (count > 0) {
        mergeIdSet(failedFaces, overlapping.begin(), overlapping.end());
        failedCoordinates.insert(failedCoordinates.end(), locations.begin(), locations.end());
    }
    qorLogPrintf("\n");
    return count == 0;
}

unsigned qorVorbRemesherDriver::findOverlaps(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                             const std::set<unsigned>& excludedFaces, std::vector<double>& locations,
                                             std::vector<unsigned>& tags, std::set<unsigned>& overlappingFaces)
{
    try {
        const unsigned vertexCount = mesh.numVertices();
        if (vertexCount == 0)
            return 0;
        assertDenseVertices(mesh, vertexCount);
        CheckTiming timing;
        const CheckedOutput output(mesh, vertexCount);

        // Faces and edges (keyed by their two vertex ids) of every vertex.
        std::vector<std::pair<unsigned, unsigned>> facePairs;
        std::vector<std::pair<unsigned, uint64_t>> edgePairs;
        // A face gives three vertex-face pairs and six vertex-edge pairs, as each of its three
        // edges is listed at both ends. An edge shared by two faces comes in twice, and build()
        // removes the repeat.
        facePairs.reserve(3 * output.faces.size());
        edgePairs.reserve(6 * output.faces.size());
        for (const CheckedOutput::Face& face : output.faces) {
            // An excluded face supplies neither a triangle to be covered nor edges to be tested.
            // Its edges are still tested if a neighbour that isn't excluded shares them.
            if (excludedFaces.count(face.id) != 0)
                continue;
            for (int j = 0; j < 3; ++j) {
                const unsigned a = face.v[j], b = face.v[(j + 1) % 3];
                facePairs.emplace_back(a, face.id);
                edgePairs.emplace_back(a, pairKey(a, b));
                edgePairs.emplace_back(b, pairKey(a, b));
            }
        }
        VertexLists<unsigned> facesOf;
        VertexLists<uint64_t> edgesOf;
        facesOf.build(vertexCount, facePairs);
        edgesOf.build(vertexCount, edgePairs);

        unsigned count = 0;
        for (unsigned d = 0; d < vertexCount; ++d) {
            // At most one overlap is counted per vertex, so testing the limit before each vertex
            // is enough to stop the search, and the message can say how many vertices were left.
            if (count >= m_uMaxReportedOverlaps) {
                qorLogPrintf("Too high number of overlaps detected (%d), skipping the remaining %d nodes\n",
                             static_cast<int>(count), static_cast<int>(vertexCount - d));
                break;
            }
            if (!output.has(d))
                continue;
            const double* pd = output.at(d);
            bool found = false;
            for (const uint64_t* edge = edgesOf.begin(d); edge != edgesOf.end(d) && !found; ++edge) {
                // Takes the key apart into its two ids; w is the end of the edge away from d. If
                // both ids are d, then w is d too, and all faces at d are passed over below as
                // containing w.
                const unsigned low = static_cast<unsigned>(*edge >> 32);
                const unsigned high = static_cast<unsigned>(*edge & 0xffffffffu);
                const unsigned w = low == d ? high : low;
                if (!output.has(w))
                    continue;
                const double* pw = output.at(w);
                for (const unsigned* g = facesOf.begin(d); g != facesOf.end(d); ++g) {
                    const CheckedOutput::Face* face = output.find(*g);
                    // A triangle that has w as a corner owns this edge as one of its sides, so
                    // lying in its plane is no fold.
                    if (face == nullptr || face->v[0] == w || face->v[1] == w || face->v[2] == w)
                        continue;
                    const double* c0 = output.at(face->v[0]);
                    const double* c1 = output.at(face->v[1]);
                    const double* c2 = output.at(face->v[2]);
                    double e1[3], e2[3], n[3];
                    sub3(c1, c0, e1);
                    sub3(c2, c0, e2);
                    cross3(e1, e2, n);
                    const double nn = dot3(n, n);
                    if (!(std::fabs(nn - 1.0) <= kEpsilon52) && nn >= kEpsilon52) {
                        const double length = std::sqrt(nn);
                        n[0] /= length;
                        n[1] /= length;
                        n[2] /= length;
                    }
                    double wc0[3];
                    sub3(pw, c0, wc0);
                    // sigma is the signed height of w over the triangle's plane, and q is w
                    // dropped onto that plane along the normal.
                    const double sigma = dot3(wc0, n);
                    const double q[3] = {pw[0] - sigma * n[0], pw[1] - sigma * n[1], pw[2] - sigma * n[2]};
                    double dw[3];
                    sub3(pd, pw, dw);
                    // As d lies in the plane, the height of w divided by the edge length is the
                    // sine of the angle between edge and plane. An edge of length 2 whose far end
                    // is 0.02 high gives 0.01. Edges of practically no length are skipped before
                    // the division.
                    const double ell = std::sqrt(dot3(dw, dw));
                    if (!(ell >= 1e-100) || !(std::fabs(sigma / ell) <= m_dOverlapTolerance))
                        continue;  // the edge leaves G's plane

                    // Corners from d's corner onward.
                    int start = 0;
                    // The face comes from the list of d, so one of its corners is d and the search
                    // stops there. Turning the corners keeps their cyclic order, and with it the
                    // sign of the areas.
                    while (start < 3 && face->v[start] != d)
                        ++start;
                    const double* k0 = output.at(face->v[start % 3]);
                    const double* k1 = output.at(face->v[(start + 1) % 3]);
                    const double* k2 = output.at(face->v[(start + 2) % 3]);
                    const double whole = signedDoubleArea(k0, k1, k2, n);
                    // A face without area has no sector to test.
                    if (!(std::fabs(whole) > 0.0))
                        continue;
                    // Sub-areas that vanish next to the face's own area count
                    // as zero (relative, so the test is the same at any scale).
                    auto ratio = [whole](double area) {
                        const double r = area / whole;
                        return std::fabs(r) <= kEpsilon23 ? 0.0 : r;
                    };
                    // b0 is the weight of d, from the triangle opposite it, and b1 the weight of
                    // the next corner. With d at (0,0), the others at (1,0) and (0,1) and q at
                    // (2,2), the areas give b0 = -3 and b1 = 2, leaving b2 = 2. That point is far
                    // outside the triangle but inside its sector, so the length of the edge
                    // doesn't matter.
                    const double b0 = ratio(signedDoubleArea(q, k1, k2, n));
                    const double b1 = ratio(signedDoubleArea(q, k2, k0, n));
                    const double b2 = 1.0 - b0 - b1;
                    if (!inVertexSector(b0, b1, b2))
                        continue;

                    qorLogPrintf("Overlap found around node %d, location %f %f %f, sin: %e\n", static_cast<int>(d),
                                 pd[0], pd[1], pd[2], std::fabs(sigma / ell));
                    // The location is the vertex d, not a point on the edge. One location and one
                    // tag are appended together, so three doubles belong to one tag.
                    locations.insert(locations.end(), pd, pd + 3);
                    tags.push_back(face->tag);
                    overlappingFaces.insert(face->id);
                    // A fold has two sides: besides the covered triangle, the faces at d that
                    // carry the edge to w are condemned as well.
                    for (const unsigned* h = facesOf.begin(d); h != facesOf.end(d); ++h) {
                        const CheckedOutput::Face* other = output.find(*h);
                        if (other != nullptr && (other->v[0] == w || other->v[1] == w || other->v[2] == w))
                            overlappingFaces.insert(other->id);
                    }
                    ++count;
                    // Ends the search at this vertex: the break leaves the face loop and the flag
                    // stops the edge loop. Further folds around d are not counted.
                    found = true;
                    break;
                }
                if (count >= m_uMaxReportedOverlaps)
                    break;
            }
        }
        timing.report("Time spent in overlaps check");
        return count;
    } catch (...) {
        qorLogPrintf("ERROR: Unhandled exception received in overlaps detection global routine, skipping check\n\n");
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Self-intersections

bool qorVorbRemesherDriver::CheckSelfIntersections(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                                   const std::set<unsigned>& smallFaces, double minimumElementSize,
                                                   bool reportPerFace, std::set<unsigned>& failedFaces,
                                                   std::vector<double>& failedCoordinates)
{
    writeCheckHeader("    Evaluating self-intersections\n");
    // The clearance grows with the smallest element size, so the same factor serves fine and
    // coarse meshes. It is used both to build the collision model and to judge the measured
    // distances.
    const double clearance = minimumElementSize * m_dClearanceFactor;
    qorLogPrintf("Current min element size: %e, clearance: %e\n", minimumElementSize, clearance);
    // As in the overlap check, faces that have already failed are not tested again, so the order
    // in which the checks run affects the findings.
    std::set<unsigned> excluded = failedFaces;
    mergeIdSet(excluded, smallFaces.begin(), smallFaces.end());
    if (!smallFaces.empty())
        qorLogPrintf("\nWARNING: Excluding %d small triangles from self-intersection check\n\n",
                     static_cast<int>(smallFaces.size()));
    std::vector<double> locations;
    std::vector<unsigned> tags;
    std::set<unsigned> colliding;
    const unsigned count = findCollisions(mesh, excluded, clearance, locations, tags, colliding);
    FailedOwnerMap owners;
    if (count > 0) {
        mergeIdSet(failedFaces, colliding.begin(), colliding.end());
        // findCollisions appends three doubles and one tag per finding, so entry i of tags belongs
        // to entries 3 * i to 3 * i + 2 of locations.
        for (size_t i = 0; i < tags.size() && 3 * i + 2 < locations.size(); ++i) {
            failedCoordinates.insert(failedCoordinates.end(), &locations[3 * i], &locations[3 * i] + 3);
            if (reportPerFace)
                addFailedElementsToOwner(tags[i], colliding, owners);
        }
    }
    reportFailedOwners("qorVorbRemesherDriver::CheckSelfIntersections", kIntersectionsCode, owners);
    qorLogPrintf("\n");
    return count == 0;
}

unsigned qorVorbRemesherDriver::findCollisions(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                               const std::set<unsigned>& excludedFaces, double clearance,
                                               std::vector<double>& locations, std::vector<unsigned>& tags,
                                               std::set<unsigned>& collidingFaces)
{
    try {
        const unsigned vertexCount = mesh.numVertices();
        if (vertexCount == 0)
            return 0;
        assertDenseVertices(mesh, vertexCount);
        CheckTiming timing;
        const CheckedOutput output(mesh, vertexCount);

        // Pairs of faces that share a vertex (excluded faces too).
        std::vector<std::pair<unsigned, unsigned>> facePairs;
        facePairs.reserve(3 * output.faces.size());
        for (const CheckedOutput::Face& face : output.faces)
            for (unsigned v : face.v)
                facePairs.emplace_back(v, face.id);
        VertexLists<unsigned> facesOf;
        facesOf.build(vertexCount, facePairs);
        std::vector<uint64_t> connected;
        // Neighbours touch at their shared vertex and would all be found as collisions, so their
        // pairs are listed here to be filtered out. A vertex with six faces gives 15 pairs. The
        // face lists are sorted, so starting b after a yields each pair once per shared vertex.
        for (unsigned v = 0; v < vertexCount; ++v)
            for (const unsigned* a = facesOf.begin(v); a != facesOf.end(v); ++a)
                for (const unsigned* b = a + 1; b != facesOf.end(v); ++b)
                    connected.push_back(pairKey(*a, *b));
        // Two triangles with a common edge are listed under both of its vertices. Sorting removes
        // that repeat and is also what the binary search below requires.
        std::sort(connected.begin(), connected.end());
        connected.erase(std::unique(connected.begin(), connected.end()), connected.end());

        std::vector<Collide::Triangle> triangles;
        triangles.reserve(output.faces.size());
        for (const CheckedOutput::Face& face : output.faces) {
            if (excludedFaces.count(face.id) != 0)
                continue;
            Collide::Triangle t;
            // The collision pairs come back with these ids, and output.find() uses them to reach
            // the faces again.
            t.id = face.id;
            for (int k = 0; k < 3; ++k)
                std::copy(output.at(face.v[k]), output.at(face.v[k]) + 3, t.corners[k]);
            triangles.push_back(t);
        }

        std::vector<Collide::CollisionPair> pairs;
        try {
            std::unique_ptr<Collide::Model> model = Collide::Manager::CreateModel(
                triangles, clearance, Collide::Goal::Contacts, Collide::Padding::ModelClearance);
            // The model is tested against itself, so a triangle can be paired with itself and a
            // pair can turn up in both orders. The filters below deal with both. The clearance has
            // been given to the model, so the run itself asks for 0.0.
            Collide::Manager manager(*model, *model);
            manager.PerformCollide(Collide::Goal::Contacts, 0.0);
            pairs = manager.GetCollisions();
        } catch (...) {
            qorLogPrintf("ERROR: Unhandled exception received in collision detection run, skipping check\n\n");
            return 0;
        }

        int equal = 0, linked = 0, duplicated = 0, tooFar = 0, intersecting = 0, tooClose = 0;
        unsigned found = 0;
        size_t skipped = 0;
        std::vector<uint64_t> foundKeys;
        foundKeys.reserve(std::min<size_t>(pairs.size(), m_uMaxReportedOverlaps));
        for (size_t processed = 0; processed < pairs.size(); ++processed) {
            const Collide::CollisionPair& pair = pairs[processed];
            if (pair.id1 == pair.id2) {
                ++equal;
                continue;
            }
            const uint64_t key = pairKey(pair.id1, pair.id2);
            if (std::binary_search(connected.begin(), connected.end(), key)) {
                ++linked;
                continue;
            }
            // Only accepted pairs are kept in foundKeys, so a pair that was too far apart is
            // measured and counted again if it comes back. The search is linear, over a list that
            // stops growing once the report limit ends the loop.
            if (std::find(foundKeys.begin(), foundKeys.end(), key) != foundKeys.end()) {
                ++duplicated;
                continue;
            }
            const CheckedOutput::Face* first = output.find(pair.id1);
            const CheckedOutput::Face* second = output.find(pair.id2);
            // A pair naming a face that isn't stored is passed over without being counted, so the
            // groups in the summary can add up to less than the total.
            if (first == nullptr || second == nullptr)
                continue;
            double s[3][3], t[3][3];
            for (int k = 0; k < 3; ++k) {
                std::copy(output.at(first->v[k]), output.at(first->v[k]) + 3, s[k]);
                std::copy(output.at(second->v[k]), output.at(second->v[k]) + 3, t[k]);
            }
            double location[3];
            if (pair.intersect) {
                // For triangles that cross, the mean of their six corners serves as the location.
                // It marks the neighbourhood and need not lie on either triangle.
                for (int a = 0; a < 3; ++a)
                    location[a] = (s[0][a] + s[1][a] + s[2][a] + t[0][a] + t[1][a] + t[2][a]) / 6.0;
                ++intersecting;
            } else {
                double p[3], q[3];
                const double distance = triangleDistance(s, t, p, q);
                // The candidate is measured again exactly. A distance equal to the clearance still
                // counts as too close.
                if (distance > clearance) {
                    ++tooFar;
                    continue;
                }
                // The location is halfway between the two points that triangleDistance gives.
                for (int a = 0; a < 3; ++a)
                    location[a] = 0.5 * (p[a] + q[a]);
                ++tooClose;
            }
            foundKeys.push_back(key);
            locations.insert(locations.end(), location, location + 3);
            // One tag is kept per finding, that of the second face, although both faces are
            // condemned.
            tags.push_back(second->tag);
            collidingFaces.insert(first->id);
            collidingFaces.insert(second->id);
            ++found;
            if (found >= m_uMaxReportedOverlaps) {
                // The current pair is already dealt with, hence the + 1: stopping at index 99 of
                // 1000 pairs leaves 900 skipped.
                skipped = pairs.size() - (processed + 1);
                qorLogPrintf("Too high number of collisions detected (%d), skipping %d candidates\n",
                             static_cast<int>(found), static_cast<int>(skipped));
                break;
            }
        }

        if (!pairs.empty()) {
            qorLogPrintf("Number of collisions detected:\n");
            qorLogPrintf("  Manager total        : %d\n", static_cast<int>(pairs.size()));
            qorLogPrintf("    no - Equal         : %d\n", equal);
            qorLogPrintf("    no - Connected     : %d\n", linked);
            qorLogPrintf("    no - Duplicated    : %d\n", duplicated);
            qorLogPrintf("    no - Too far       : %d\n", tooFar);
            qorLogPrintf("    yes - Intersect    : %d\n", intersecting);
            qorLogPrintf("    yes - Too close    : %d\n", tooClose);
            qorLogPrintf("  Total yes            : %d\n", static_cast<int>(found));
            if (skipped > 0)
                qorLogPrintf("  Skipped:             : %d\n", static_cast<int>(skipped));
            qorLogPrintf("\n");
        }
        qorLogPrintf(" --- Found %d intersections ---\n\n", static_cast<int>(found));
        timing.report("Time spent in collision detection");
        return found;
    } catch (...) {
        qorLogPrintf("ERROR: Unhandled exception received in collision detection global routine, skipping check\n\n");
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Intersections reported by the toolkit

void qorVorbRemesherDriver::ExtractIntersectionsFromRemesher(const PXB_MeshToolkit::SurfaceMesh& mesh,
                                                             bool reportPerFace, std::set<unsigned>& failedFaces,
                                                             std::vector<double>& failedCoordinates)
{
    writeCheckHeader("    Extracting intersections\n");
    FailedOwnerMap owners;
    try {
        CheckTiming timing;
        // The count is requested while the timer runs, so the reported time is that of this call
        // and the log line after it, not of the loop below.
        const unsigned count = mesh.numIntersections();
        qorLogPrintf("Number of intersections found: %d\n", static_cast<int>(count));
        timing.report("Time spent in PXB finding intersections");
        const unsigned limit = std::min(count, kMaxToolkitIntersections);
        for (unsigned i = 0; i < limit; ++i) {
            double location[3] = {0.0, 0.0, 0.0};
            unsigned edgeId = 0, faceId = 0;
            if (!mesh.getIntersection(i, location, &edgeId, &faceId))
                continue;
            qorLogPrintf("Intersection location %d, between edge %d and face %d: %lf, %lf, %lf\n",
                         static_cast<int>(i), static_cast<int>(edgeId), static_cast<int>(faceId), location[0],
                         location[1], location[2]);
            // The face is condemned before the toolkit is asked about it. If it doesn't answer,
            // the face stays in the failed set but gets no location and no report for a host face.
            failedFaces.insert(faceId);
            unsigned v[3] = {0, 0, 0};
            unsigned tag = 0;
            if (mesh.getFace(faceId, v, &tag)) {
                failedCoordinates.insert(failedCoordinates.end(), location, location + 3);
                if (reportPerFace)
                    addFailedElementToOwner(tag, faceId, owners);
            }
        }
    } catch (...) {
        qorLogPrintf("Could not get the information about intersections\n");
        // Faces and locations gathered before the exception stay in the caller's containers, but
        // the reports per host face are not sent.
        return;
    }
    reportFailedOwners("qorVorbRemesherDriver::ExtractIntersectionsFromRemesher", kToolkitIntersectionsCode, owners);
    qorLogPrintf("\n");
}

// ---------------------------------------------------------------------------
// Segment and triangle distances

void segmentClosestPoints(double vec[3], double x[3], double y[3], const double P[3], const double A[3],
                          const double Q[3], const double B[3])
{
    // The segments run from P along A and from Q along B, with T leading from P to Q. On return x
    // lies on the first, y on the second, and vec points from the first towards the second. Its
    // length is not normalised, so callers can rely on its direction and on signs only.
    double T[3], tmp[3];
    sub3(Q, P, T);
    const double aa = dot3(A, A), bb = dot3(B, B), ab = dot3(A, B), at = dot3(A, T), bt = dot3(B, T);

    // s on the first segment for the closest point of the two lines,
    // clamped to the segment.
    const double denominator = aa * bb - ab * ab;
    // For nearly parallel segments the denominator vanishes and any s would do, so s starts at 0
    // and the choice of u settles the rest.
    double s = std::fabs(denominator) > kEpsilon52 ? (at * bb - bt * ab) / denominator : 0.0;
    if (s < 0.0 || std::isnan(s))
        s = 0.0;
    else if (s > 1.0)
        s = 1.0;
    // u on the second segment for the point at s; when it leaves the
    // segment, clamp it and take s again for that end.
    const double u = (s * ab - bt) / bb;

    // A second segment of no length divides zero by zero, and the not-a-number u lands here with y
    // = Q. In the same way a first segment of no length ends with x = P. With P = (0,0,0), A =
    // (1,0,0), Q = (2,1,0), B = (0,2,0), s is clamped to 1 and u is -0.5, so y = Q, x = (1,0,0)
    // and vec = (1,1,0).
    if (u <= 0.0 || std::isnan(u)) {
        std::copy(Q, Q + 3, y);
        s = at / aa;
        if (s <= 0.0 || std::isnan(s)) {
            std::copy(P, P + 3, x);
            sub3(Q, P, vec);
        } else if (s >= 1.0) {
            for (int a = 0; a < 3; ++a)
                x[a] = P[a] + A[a];
            sub3(Q, x, vec);
        } else {
            for (int a = 0; a < 3; ++a)
                x[a] = P[a] + A[a] * s;
            // A x (T x A) is the part of T at right angles to A, scaled by the squared length of
            // A. It therefore points from the inner point of the first segment to y.
            cross3(T, A, tmp);
            cross3(A, tmp, vec);
        }
    } else if (u >= 1.0) {
        for (int a = 0; a < 3; ++a)
            y[a] = Q[a] + B[a];
        s = (ab + at) / aa;
        if (s <= 0.0 || std::isnan(s)) {
            std::copy(P, P + 3, x);
            sub3(y, P, vec);
        } else if (s >= 1.0) {
            for (int a = 0; a < 3; ++a)
                x[a] = P[a] + A[a];
            sub3(y, x, vec);
        } else {
            for (int a = 0; a < 3; ++a)
                x[a] = P[a] + A[a] * s;
            // T has to be taken again because y is now the far end of the second segment, not Q.
            sub3(y, P, T);
            cross3(T, A, tmp);
            cross3(A, tmp, vec);
        }
    } else {
        for (int a = 0; a < 3; ++a)
            y[a] = Q[a] + B[a] * u;
        // Here u stayed inside its segment, so the s it was computed from remains valid and isn't
        // taken again.
        if (s <= 0.0 || std::isnan(s)) {
            std::copy(P, P + 3, x);
            cross3(T, B, tmp);
            cross3(B, tmp, vec);
        } else if (s >= 1.0) {
            for (int a = 0; a < 3; ++a)
                x[a] = P[a] + A[a];
            sub3(Q, x, T);
            cross3(T, B, tmp);
            cross3(B, tmp, vec);
        } else {
            for (int a = 0; a < 3; ++a)
                x[a] = P[a] + A[a] * s;
            // Both points lie inside their segments, so the shortest connection is at right angles
            // to both. The cross product may point either way and is turned to agree with T.
            cross3(A, B, vec);
            if (dot3(vec, T) < 0.0)
                for (int a = 0; a < 3; ++a)
                    vec[a] = -vec[a];
        }
    }
}

namespace {

// Vertex-face case of the triangle distance: when every corner of U lies
// strictly on one side of R's plane, the corner of U nearest that plane is
// tested against R's edge planes; inside, it and its projection onto R are
// the closest points.  Returns whether they were found; separated records
// that the plane separates the triangles.
bool vertexFaceClosest(const double R[3][3], const double Rv[3][3], const double U[3][3], double onR[3],
                       double onU[3], bool& separated)
{
    // Rv must hold the edges of R in order, Rv[k] starting at corner k, since the edge tests below
    // depend on the turning direction around n.
    double n[3];
    cross3(Rv[0], Rv[1], n);
    const double nn = dot3(n, n);
    // A normal long enough next to its two edges (a squared sine above
    // 1e-15), so that the test means the same at every scale.
    if (!(nn > 1e-15 * dot3(Rv[0], Rv[0]) * dot3(Rv[1], Rv[1])))
        return false;
    double side[3];
    for (int k = 0; k < 3; ++k) {
        double v[3];
        sub3(R[0], U[k], v);
        // Positive when the corner lies on the side of the plane away from n. The value is the
        // height times the length of n, which is good enough for comparing corners with each
        // other.
        side[k] = dot3(v, n);
    }
    int point = -1;
    // The nearest corner has the smallest value in size: for 3, 1, 2 it is corner 1. If the
    // corners lie on both sides, or one touches the plane, point stays -1 and nothing is decided.
    if (side[0] > 0.0 && side[1] > 0.0 && side[2] > 0.0) {
        point = side[0] < side[1] ? 0 : 1;
        if (side[2] < side[point])
            point = 2;
    } else if (side[0] < 0.0 && side[1] < 0.0 && side[2] < 0.0) {
        point = side[0] > side[1] ? 0 : 1;
        if (side[2] > side[point])
            point = 2;
    }
    if (point < 0)
        return false;
    // Set before the edge tests, because the plane separates the triangles even if the corner
    // doesn't project into R. It is never cleared here, so an earlier finding of the caller
    // survives.
    separated = true;
    for (int k = 0; k < 3; ++k) {
        double v[3], z[3];
        sub3(U[point], R[k], v);
        // n x Rv[k] lies in the plane and points into the triangle, so the corner must give a
        // positive product for all three edges.
        cross3(n, Rv[k], z);
        if (!(dot3(v, z) > 0.0))
            return false;
    }
    // Moves the corner along n onto the plane. With n = (0,0,2), R at height 0 and the corner at
    // height 5, side is -10 and nn is 4, which shifts the height by -5.
    for (int a = 0; a < 3; ++a)
        onR[a] = U[point][a] + n[a] * side[point] / nn;
    std::copy(U[point], U[point] + 3, onU);
    return true;
}

double distance3(const double* a, const double* b)
{
    double d[3];
    sub3(a, b, d);
    return std::sqrt(dot3(d, d));
}

}  // namespace

double triangleDistance(const double S[3][3], const double T[3][3], double P[3], double Q[3])
{
    // Returns the distance and sets P on S and Q on T. The edge pairs are tried first, then a
    // corner over a face. When the result is 0 because no separation was shown, P and Q hold the
    // points of the last edge pair tried, not a common point.
    double Sv[3][3], Tv[3][3];
    for (int k = 0; k < 3; ++k) {
        sub3(S[(k + 1) % 3], S[k], Sv[k]);
        sub3(T[(k + 1) % 3], T[k], Tv[k]);
    }

    // Closest points of the nine edge pairs.  The vector between the points
    // of a pair bounds a slab; when each triangle's off-edge corner lies
    // outside it, those points are the triangles' closest points.
    double minP[3], minQ[3], vec[3], v[3], z[3];
    double best;
    {
        double d[3];
        sub3(S[0], T[0], d);
        // The first edge pair contains S[0] and T[0], so its distance can't exceed theirs. The
        // added 1 makes sure that it replaces this starting value.
        best = dot3(d, d) + 1.0;
    }
    std::copy(S[0], S[0] + 3, minP);
    std::copy(T[0], T[0] + 3, minQ);
    bool shownDisjoint = false;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            segmentClosestPoints(vec, P, Q, S[i], Sv[i], T[j], Tv[j]);
            sub3(Q, P, v);
            const double dd = dot3(v, v);
            // A pair that equals the best so far is still examined, because its slab may prove
            // what the earlier one could not.
            if (!(dd <= best))
                continue;
            std::copy(P, P + 3, minP);
            std::copy(Q, Q + 3, minQ);
            best = dd;
            sub3(S[(i + 2) % 3], P, z);
            // a tells how far the third corner of S reaches from P towards T, and b below does the
            // same for T, being negative when that corner reaches back towards S.
            double a = dot3(z, vec);
            sub3(T[(j + 2) % 3], Q, z);
            double b = dot3(z, vec);
            if (a <= 0.0 && b >= 0.0)
                return std::sqrt(dd);
            const double p = dot3(v, vec);
            if (a < 0.0)
                a = 0.0;
            if (b > 0.0)
                b = 0.0;
            // What is left of the slab after both corners reach into it. With p = 5, a = 2 and b =
            // -1 a gap of 2 remains, so the triangles are apart; with a = 4 and b = -3 nothing is
            // shown.
            if (p - a + b > 0.0)
                shownDisjoint = true;
        }
    }

    // A corner of one triangle over the face of the other.
    if (vertexFaceClosest(S, Sv, T, P, Q, shownDisjoint))
        return distance3(P, Q);
    // The roles are swapped, and Q and P with them, so P still ends up on S and Q on T.
    // shownDisjoint carries on from the first call.
    if (vertexFaceClosest(T, Tv, S, Q, P, shownDisjoint))
        return distance3(P, Q);

    // Otherwise the triangles are either apart with an edge pair closest
    // (parallel or degenerate cases) or they overlap.
    if (shownDisjoint) {
        std::copy(minP, minP + 3, P);
        std::copy(minQ, minQ + 3, Q);
        return std::sqrt(best);
    }
    return 0.0;
}
