// The additive-manufacturing run on the reference build (box, floating
// specimen, block, tree and shape-honouring supports) at three powder
// sizes: the run's code and wall time, tetrahedra per second, and per
// result volume its tetrahedra with the radius ratio (3 r / R, 1 for the
// regular tetrahedron) minimum, 5th percentile and mean.  Reported, never
// asserted; each size runs in a fresh library.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ReferenceAmBuild.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"
#include "qorAmSupportMesher.h"
#include "qorServices.h"

namespace {

// Works from the three edge vectors at p0: their triple product gives six times the volume, and
// their cross products serve both the circumcentre and the face areas. The corner tetrahedron with
// unit edges along the axes has six = 1, R = 0.866 and r = 0.211, so it scores about 0.732. The
// volume enters r by its absolute value, so an inverted element scores the same as its mirror
// image and does not show up in these figures.
double radiusRatio(const double* p0, const double* p1, const double* p2, const double* p3)
{
    double a[3], b[3], c[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = p1[k] - p0[k];
        b[k] = p2[k] - p0[k];
        c[k] = p3[k] - p0[k];
    }
    auto cross = [](const double* u, const double* v, double* w) {
        w[0] = u[1] * v[2] - u[2] * v[1];
        w[1] = u[2] * v[0] - u[0] * v[2];
        w[2] = u[0] * v[1] - u[1] * v[0];
    };
    auto dot = [](const double* u, const double* v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
    auto norm = [&](const double* u) { return std::sqrt(dot(u, u)); };
    double bc[3], ca[3], ab[3];
    cross(b, c, bc);
    cross(c, a, ca);
    cross(a, b, ab);
    const double six = dot(a, bc);
    // A flat tetrahedron has no finite circumsphere and would divide by zero below. Written as a
    // negated comparison, the test also catches NaN coordinates, which would otherwise upset the
    // sort in reportVolume.
    if (!(std::fabs(six) > 0.0)) {
        return 0.0;
    }
    double o[3];
    for (int k = 0; k < 3; ++k) {
        // The circumcentre relative to p0, the point equally far from all four corners; its length
        // is therefore the circumradius.
        o[k] = (dot(a, a) * bc[k] + dot(b, b) * ca[k] + dot(c, c) * ab[k]) / (2.0 * six);
    }
    const double R = norm(o);
    // Face areas (twice): the three at p0 and the opposite one.
    double e1[3], e2[3], n[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = p2[k] - p1[k];
        e2[k] = p3[k] - p1[k];
    }
    cross(e1, e2, n);
    const double areas = 0.5 * (norm(bc) + norm(ca) + norm(ab) + norm(n));
    const double r = std::fabs(six) / 2.0 / areas;  // 3 V / area sum, V = |six| / 6
    return R > 0.0 ? 3.0 * r / R : 0.0;
}

// The tets list is flat, four node indices per tetrahedron, and each index counts nodes from zero,
// so node i has its coordinates at xyz[3 * i] onwards.
void reportVolume(const char* kind, int index, const std::vector<int>& tets, const std::vector<double>& xyz)
{
    std::vector<double> q;
    q.reserve(tets.size() / 4);
    for (std::size_t t = 0; t + 3 < tets.size(); t += 4) {
        q.push_back(radiusRatio(&xyz[3 * static_cast<std::size_t>(tets[t])], &xyz[3 * static_cast<std::size_t>(tets[t + 1])],
                                &xyz[3 * static_cast<std::size_t>(tets[t + 2])],
                                &xyz[3 * static_cast<std::size_t>(tets[t + 3])]));
    }
    // An empty volume still gets its row with a count of 0, but no quality figures, since the
    // minimum and mean need at least one element.
    if (q.empty()) {
        std::printf("    %-9s %2d %10d\n", kind, index, 0);
        return;
    }
    // The minimum and the 5th percentile are read by position, so the sort has to come first. With
    // 1000 elements the percentile is entry 50; with fewer than 20 it is the minimum itself.
    std::sort(q.begin(), q.end());
    double mean = 0.0;
    for (double v : q) {
        mean += v;
    }
    mean /= static_cast<double>(q.size());
    std::printf("    %-9s %2d %10zu %10.4f %10.4f %10.4f\n", kind, index, q.size(), q.front(), q[q.size() / 20], mean);
}

}  // namespace

int main()
{
    std::printf("%8s %6s %10s %12s %14s\n", "powder", "code", "seconds", "tetrahedra", "tetrahedra/s");
    // Only the powder size changes between rounds; the face size stays at 0.5. Host, build and
    // options are made anew each time and installed before qorInit.
    for (double powder : {1.0, 0.75, 0.5}) {
        qorhost::ReferenceHost host;
        qorhost::ReferenceAmBuild build = qorhost::ReferenceAmBuild::make();
        build.powderSize = powder;
        build.install(host);
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 0.5;
        options.install(host);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        // Unlike the other benches' qorInit calls, this one also passes the host's am table and
        // its pxbLibraryLoader.
        if (qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                    &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                    &t.meshOptions, &t.hybridMesher, &t.blOptions, &host.am, nullptr, &host.pxbLibraryLoader) != 0) {
            std::printf("%8.3f  the library did not start\n", powder);
            continue;
        }
        std::vector<int> ids;
        for (const auto& f : build.geometry.faces()) {
            ids.push_back(f.id);
        }
        // The faces are meshed before the clock starts, so the reported seconds cover
        // generateAmSupportMeshes alone.
        qorMeshFaces(static_cast<int>(ids.size()), ids.data());
        const auto start = std::chrono::steady_clock::now();
        const int code = ::GetMeshDriver()->generateAmSupportMeshes();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The results are read from this single shared instance, so the reference must not be used
        // once deleteInstance has run below.
        qorAmSupportMesher& m = *qorAmSupportMesher::getInstance();
        // A negative node count is treated as zero, as it would otherwise turn into a huge size;
        // with no nodes the query is skipped.
        std::vector<double> xyz(3 * static_cast<std::size_t>(std::max(m.queryNumNodes(), 0)));
        if (!xyz.empty()) {
            m.queryNodes(xyz.data());
        }
        // One labelled connectivity list per result volume, all indexing the shared xyz array.
        // Volumes of one kind are added together, which the numbering in the report relies on.
        std::vector<std::pair<std::string, std::vector<int>>> volumes;
        long total = 0;
        for (int i = 0; i < m.queryNumSpecimenMeshes(); ++i) {
            // The buffer is sized from the element count first, four indices each, because the
            // query then writes straight into it.
            volumes.emplace_back("specimen", std::vector<int>(4 * static_cast<std::size_t>(m.queryNumSpecimenElements(i))));
            m.querySpecimenMesh(i, volumes.back().second.data());
        }
        for (int i = 0; i < m.queryNumSupportMeshes(); ++i) {
            volumes.emplace_back("support", std::vector<int>(4 * static_cast<std::size_t>(m.queryNumSupportElements(i))));
            m.querySupportMesh(i, volumes.back().second.data());
        }
        for (int i = 0; i < m.queryNumPowderMeshes(); ++i) {
            volumes.emplace_back("powder", std::vector<int>(4 * static_cast<std::size_t>(m.queryNumPowderElements(i))));
            m.queryPowderMesh(i, volumes.back().second.data());
        }
        for (const auto& v : volumes) {
            total += static_cast<long>(v.second.size() / 4);
        }
        // This row is printed whatever the code is, and its rate counts the tetrahedra of all
        // specimen, support and powder volumes together.
        std::printf("%8.3f %6d %10.3f %12ld %14.0f\n", powder, code, seconds, total,
                    seconds > 0.0 ? static_cast<double>(total) / seconds : 0.0);
        std::printf("    %-9s %2s %10s %10s %10s %10s\n", "volume", "#", "tets", "min", "p5", "mean");
        int index = 0;
        std::string last;
        for (const auto& v : volumes) {
            // Numbering restarts at 0 when the label changes: two specimens and two supports are
            // listed as 0, 1, 0, 1.
            index = v.first == last ? index + 1 : 0;
            last = v.first;
            reportVolume(v.first.c_str(), index, v.second, xyz);
        }
        // Drops this round's meshes before the library is shut down, so the next powder size
        // starts with a new instance.
        qorAmSupportMesher::deleteInstance();
        qorEnd();
    }
    return 0;
}
