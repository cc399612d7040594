// TetGen runs of the tetra layer.  The input arrays are lent to TetGen's
// record (one block each, no per-triangle allocation) and taken back before
// the record is destroyed, also when TetGen throws.
#define TETLIBRARY
#include <tetgen.h>

#include "qorTetraTetGen.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace {

std::mutex& tetgenMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Lends the caller's arrays to a tetgenio and takes them back on destruction.
class LentInput {
public:
    explicit LentInput(const qorTetGenInput& input)
        : m_zFacets(static_cast<size_t>(input.triangleCount)), m_zPolygons(static_cast<size_t>(input.triangleCount)),
          m_zCorners(input.triangles, input.triangles + 3 * static_cast<size_t>(input.triangleCount))
    {
        m_zIo.firstnumber = 0;
        m_zIo.mesh_dim = 3;
        m_zIo.numberofpoints = input.pointCount;
        m_zIo.pointlist = const_cast<double*>(input.points);
        for (int t = 0; t < input.triangleCount; ++t) {
            tetgenio::polygon& p = m_zPolygons[static_cast<size_t>(t)];
            p.vertexlist = &m_zCorners[3 * static_cast<size_t>(t)];
            p.numberofvertices = 3;
            tetgenio::facet& f = m_zFacets[static_cast<size_t>(t)];
            f.polygonlist = &p;
            f.numberofpolygons = 1;
            f.holelist = nullptr;
            f.numberofholes = 0;
        }
        m_zIo.numberoffacets = input.triangleCount;
        m_zIo.facetlist = m_zFacets.data();
        if (input.pointSizes) {
            m_zIo.numberofpointmtrs = 1;
            m_zIo.pointmtrlist = const_cast<double*>(input.pointSizes);
        }
    }
    ~LentInput()
    {
        m_zIo.pointlist = nullptr;
        m_zIo.numberofpoints = 0;
        m_zIo.facetlist = nullptr;
        m_zIo.numberoffacets = 0;
        m_zIo.pointmtrlist = nullptr;
        m_zIo.numberofpointmtrs = 0;
    }
    LentInput(const LentInput&) = delete;
    LentInput& operator=(const LentInput&) = delete;
    tetgenio* io() { return &m_zIo; }

private:
    std::vector<tetgenio::facet> m_zFacets;
    std::vector<tetgenio::polygon> m_zPolygons;
    std::vector<int> m_zCorners;
    tetgenio m_zIo;  // destroyed first (declared last)
};

int runTetGen(const char* switches, tetgenio* in, tetgenio* out)
{
    std::lock_guard<std::mutex> lock(tetgenMutex());
    std::string text(switches);
    try {
        tetrahedralize(text.data(), in, out);
    } catch (int code) {
        return code == 0 ? 2 : code;
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (...) {
        return -1;
    }
    return 0;
}

}  // namespace

int qorTetGenDetectIntersections(const qorTetGenInput& input, std::vector<std::array<int, 3>>& faces)
{
    faces.clear();
    try {
        LentInput lent(input);
        tetgenio out;
        int code = runTetGen("dQ", lent.io(), &out);
        if (code != 0)
            return code;
        if (out.numberoftrifaces <= 0 || out.trifacelist == nullptr)
            return 0;
        // The faces name the output points; map them back to the input by
        // index when the point is unchanged, else by exact coordinates.
        std::unordered_map<std::string, int> byCoordinates;
        auto key = [](const double* p) { return std::string(reinterpret_cast<const char*>(p), 3 * sizeof(double)); };
        auto mapPoint = [&](int v) -> int {
            const int first = out.firstnumber;
            int i = v - first;
            if (i < 0 || i >= out.numberofpoints)
                return -1;
            const double* p = out.pointlist + 3 * static_cast<size_t>(i);
            if (i < input.pointCount) {
                const double* q = input.points + 3 * static_cast<size_t>(i);
                if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2])
                    return i;
            }
            if (byCoordinates.empty())
                for (int j = 0; j < input.pointCount; ++j)
                    byCoordinates.emplace(key(input.points + 3 * static_cast<size_t>(j)), j);
            auto it = byCoordinates.find(key(p));
            return it == byCoordinates.end() ? -1 : it->second;
        };
        faces.reserve(static_cast<size_t>(out.numberoftrifaces));
        for (int f = 0; f < out.numberoftrifaces; ++f) {
            const int* c = out.trifacelist + 3 * static_cast<size_t>(f);
            faces.push_back({mapPoint(c[0]), mapPoint(c[1]), mapPoint(c[2])});
        }
        return 0;
    } catch (const std::bad_alloc&) {
        return 1;
    } catch (...) {
        return -1;
    }
}

int qorTetGenMesh(const qorTetGenInput& input, qorTetGenOutput& output)
{
    output = qorTetGenOutput();
    try {
        LentInput lent(input);
        tetgenio out;
        char switches[96];
        int level = input.optimisationLevel < 0 ? 0 : (input.optimisationLevel > 10 ? 10 : input.optimisationLevel);
        if (input.refine)
            std::snprintf(switches, sizeof switches, "pYQAnq%.6g%sO%d", input.radiusEdgeRatio,
                          input.pointSizes ? "m" : "", level);
        else
            std::snprintf(switches, sizeof switches, "pYQAnO%d", level);
        int code = runTetGen(switches, lent.io(), &out);
        if (code != 0)
            return code;
        if (out.numberofcorners != 4 && out.numberoftetrahedra > 0)
            return 2;
        output.points.assign(out.pointlist, out.pointlist + 3 * static_cast<size_t>(out.numberofpoints));
        const size_t tets = static_cast<size_t>(out.numberoftetrahedra);
        if (tets > 0) {
            output.tetrahedra.assign(out.tetrahedronlist, out.tetrahedronlist + 4 * tets);
            for (int& v : output.tetrahedra)
                v -= out.firstnumber;
            output.regions.assign(tets, 0);
            if (out.numberoftetrahedronattributes > 0 && out.tetrahedronattributelist)
                for (size_t t = 0; t < tets; ++t)
                    output.regions[t] = static_cast<int>(
                        out.tetrahedronattributelist[t * static_cast<size_t>(out.numberoftetrahedronattributes)]);
            output.neighbours.assign(4 * tets, -1);
            if (out.neighborlist)
                for (size_t i = 0; i < 4 * tets; ++i)
                    output.neighbours[i] = out.neighborlist[i] < out.firstnumber ? -1 : out.neighborlist[i] - out.firstnumber;
        }
        return 0;
    } catch (const std::bad_alloc&) {
        output = qorTetGenOutput();
        return 1;
    } catch (...) {
        output = qorTetGenOutput();
        return -1;
    }
}
