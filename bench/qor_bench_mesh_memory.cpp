// Memory and time per mesh entity in the mesh database.
//
// Three runs, each in its own child process so that its peak resident size
// is its own:
//   triangles    about 1 M triangles on about 0.5 M nodes (a 708 x 708 node
//                grid, two triangles per cell) made through the element
//                factory, with their element edges and element faces;
//   face nodes   1 M nodes made on a mesh face through createNode(u, v, face);
//   tetrahedra   about 1 M tetrahedra (a 55 x 55 x 55 cube grid, six per
//                cube) on their nodes, with the volume mesher's options as
//                they stand (no element faces), and once more with element
//                faces switched on.
// Each child measures its resident size and the heap in use after setting up
// the database and the face, then again after the run: bytes per entity are
// (peak resident size - resident size before) / count, with the heap counters
// beside them.  The last line reads
//   bytes per triangle <b>, per face node <n>, per tetrahedron <t>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CElementEdge.h"
#include "CElementFace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "CNode.h"
#include "CShellElement.h"
#include "CSolidElement.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "qorEntityPool.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

namespace {

// Resident size in bytes from /proc/self/status ("VmRSS" or "VmHWM").
long statusBytes(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = std::atol(line + n + 1);
            break;
        }
    std::fclose(f);
    return kb * 1024;
}

// Bytes in use on the heap, the entity pool's blocks included.
long heapBytes()
{
    const struct mallinfo2 mi = mallinfo2();
    return static_cast<long>(mi.uordblks + mi.hblkhd + qorEntityPool::queryReservedBytes());
}

double seconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Result {
    double residentPerItem = 0.0;
    double heapPerItem = 0.0;
    double seconds = 0.0;
    long count = 0;
};

// The reference host with one unit-square face and the factories over it.
struct Setup {
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model = qorhost::ReferenceGeometry::unitSquare();
    qorhost::ReferenceMeshAttributes attributes;
    TYX::CaeQor::MeshGeomSupportServices record{};
    IMeshFace* face = nullptr;

    Setup()
    {
        record = host.services();
        qorServices::set(&record);
        CGeomFactory::resetInstance();
        CMeshGeomFactory::resetInstance();
        model.install(host);
        attributes.install(host);
        face = CMeshGeomFactory::getInstance()->getMeshSurface(model.faces()[0].id, 0, 0);
        CFemFactory::getInstance();
        CFeWorkSpace::getInstance();
        // The reference host logs every call it serves; the label queries
        // of each creation would be counted in.  A host without options
        // support answers no labels.
        record.pzMeshOptionsSupport = nullptr;
        qorServices::set(&record);
    }
};

Result measure(long count, const std::function<bool()>& run)
{
    Result r;
    r.count = count;
    const long rss0 = statusBytes("VmRSS");
    const long heap0 = heapBytes();
    const double t0 = seconds();
    if (!run())
        return Result{};
    r.seconds = seconds() - t0;
    const long peak = statusBytes("VmHWM");
    r.residentPerItem = static_cast<double>(peak - rss0) / static_cast<double>(count);
    r.heapPerItem = static_cast<double>(heapBytes() - heap0) / static_cast<double>(count);
    return r;
}

Result runTriangles()
{
    Setup setup;
    constexpr int n = 708;
    CFemFactory* factory = CFemFactory::getInstance();
    const long count = 2L * (n - 1) * (n - 1);
    return measure(count, [&] {
        std::vector<INode*> nodes(static_cast<size_t>(n) * n);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const double p[3] = {i * 0.01, j * 0.01, 0.0};
                nodes[static_cast<size_t>(j) * n + i] = factory->createNodeAtPoint(p);
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                INode* a = nodes[static_cast<size_t>(j) * n + i];
                INode* b = nodes[static_cast<size_t>(j) * n + i + 1];
                INode* c = nodes[static_cast<size_t>(j + 1) * n + i + 1];
                INode* d = nodes[static_cast<size_t>(j + 1) * n + i];
                INode* t1[3] = {a, b, c};
                INode* t2[3] = {a, c, d};
                if (!factory->createTria(t1) || !factory->createTria(t2))
                    return false;
            }
        std::vector<INode*>().swap(nodes);
        return true;
    });
}

Result runFaceNodes()
{
    Setup setup;
    constexpr long count = 1000000;
    CFemFactory* factory = CFemFactory::getInstance();
    IMeshGeometry* face = dynamic_cast<IMeshGeometry*>(setup.face);
    return measure(count, [&] {
        for (long k = 0; k < count; ++k) {
            const double u = static_cast<double>(k % 1000) * 0.001;
            const double v = static_cast<double>(k / 1000) * 0.001;
            if (!factory->createNode(u, v, face))
                return false;
        }
        return true;
    });
}

Result runTetrahedra(bool withFaces)
{
    Setup setup;
    if (withFaces)
        qorVolumeMesherOptions::getInstance()->setElementFaceSwitch(1);
    constexpr int m = 55;
    constexpr int n = m + 1;
    CFemFactory* factory = CFemFactory::getInstance();
    const long count = 6L * m * m * m;
    return measure(count, [&] {
        std::vector<INode*> nodes(static_cast<size_t>(n) * n * n);
        auto at = [&](int i, int j, int k) -> INode*& { return nodes[(static_cast<size_t>(k) * n + j) * n + i]; };
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const double p[3] = {i * 0.01, j * 0.01, k * 0.01};
                    at(i, j, k) = factory->createNodeAtPoint(p);
                }
        // Six tetrahedra per cube round the main diagonal 0-6; they match
        // across the cube faces.
        static const int kTets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6},
                                        {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                for (int i = 0; i < m; ++i) {
                    INode* c[8] = {at(i, j, k),         at(i + 1, j, k),     at(i + 1, j + 1, k),
                                   at(i, j + 1, k),     at(i, j, k + 1),     at(i + 1, j, k + 1),
                                   at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
                    for (const auto& t : kTets) {
                        INode* tet[4] = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
                        if (!factory->createTetra(tet))
                            return false;
                    }
                }
        std::vector<INode*>().swap(nodes);
        return true;
    });
}

// Runs one case in a child process and reads its result back.
Result inChild(Result (*run)(bool), bool flag)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Result r = run(flag);
        const ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    close(fds[1]);
    Result r;
    if (read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r))
        r = Result{};
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return r;
}

void print(const char* what, const Result& r)
{
    if (r.count == 0) {
        std::printf("%-24s failed\n", what);
        return;
    }
    std::printf("%-24s %9ld  %7.1f bytes resident  %7.1f bytes heap  %6.3f s  (%.0f per second)\n", what, r.count,
                r.residentPerItem, r.heapPerItem, r.seconds, static_cast<double>(r.count) / r.seconds);
}

}  // namespace

int main()
{
    std::printf("object sizes: node %zu, shell %zu, tetrahedron %zu, element edge %zu, element face %zu\n",
                sizeof(CNode), sizeof(CShellElement), sizeof(CTetra), sizeof(CElementEdge), sizeof(CElementFace));
    std::printf("%-24s %9s  per item\n", "case", "count");
    const Result triangles = inChild([](bool) { return runTriangles(); }, false);
    print("triangles (all-in)", triangles);
    const Result faceNodes = inChild([](bool) { return runFaceNodes(); }, false);
    print("face nodes", faceNodes);
    const Result tetrahedra = inChild(runTetrahedra, false);
    print("tetrahedra (all-in)", tetrahedra);
    const Result tetrahedraFaces = inChild(runTetrahedra, true);
    print("tetrahedra with faces", tetrahedraFaces);
    std::printf("bytes per triangle %.0f, per face node %.0f, per tetrahedron %.0f\n", triangles.residentPerItem,
                faceNodes.residentPerItem, tetrahedra.residentPerItem);
    return (triangles.count && faceNodes.count && tetrahedra.count) ? 0 : 1;
}
