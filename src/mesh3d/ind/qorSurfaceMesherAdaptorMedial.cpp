// Medial objects of faces for the host: each face's medial axis through the
// point-based mesher, optionally on the face projected onto a plane or with
// its parameter plane turned about an axis; and the developer entry that
// builds a medial object over a planar triangle mesh read from a file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AMedialObject.h"
#include "CAppWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CaeUtils_MeshIO.h"
#include "IMedialObject.h"
#include "IMeshFace.h"
#include "ITriangleMap.h"
#include "TimerFactory.h"
#include "TriMapFacade.h"
#include "mutVectorHelpers.h"
#include "qorErrorReport.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorReportChannels.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorSurfacePointBasedMesher.h"
#include "qor_error.h"

namespace {

constexpr const char* kMedialText = "mesh3d/qorSurfaceMesherAdaptor::GenerateMedialObject";
constexpr int kMedialMode = 11;
constexpr int kEntitySurface = 1;
// Serves as the limit on lengths, squared lengths and angles alike: it is the spacing of doubles
// just above 1.0, so a squared length within it of 1.0 counts as already unit.
constexpr double kUnitTolerance = 2.220446049250313e-16;
constexpr double kTwoPi = 6.283185307179586476925286766559;

qorTimerRecord* g_pzMedialTimer = nullptr;

// The parameter-plane positions of a map's nodes, put back when the saver
// goes out of scope: every way out of a projected or turned face, an
// exception included, leaves the face's positions as they were.
class SavedNodeParameters {
public:
    // Reads the positions at once, so it has to be built before the first SetNodeParam on the map.
    // The map is borrowed, not owned, and must outlive the saver.
    explicit SavedNodeParameters(ITriangleMap* map) : m_pzMap(map)
    {
        const int n = map->GetNumNodes();
        // Node i lies at entries 2i and 2i + 1; a negative node count is taken as zero before the
        // conversion to an unsigned size.
        m_adUV.resize(2 * static_cast<size_t>(n > 0 ? n : 0));
        for (int i = 0; i < n; ++i)
            map->GetNodeParam(i, m_adUV.data() + 2 * static_cast<size_t>(i));
    }
    ~SavedNodeParameters()
    {
        // The count comes from the saved array, not from the map, so the loop writes back exactly
        // the nodes that were read.
        const int n = static_cast<int>(m_adUV.size() / 2);
        for (int i = 0; i < n; ++i)
            m_pzMap->SetNodeParam(i, m_adUV.data() + 2 * static_cast<size_t>(i));
    }
    // A copy would write the same positions back a second time, at a moment its owner does not
    // expect.
    SavedNodeParameters(const SavedNodeParameters&) = delete;
    SavedNodeParameters& operator=(const SavedNodeParameters&) = delete;

    // Gives the position as it was before the change, whatever the map holds by now; the pointer
    // is valid as long as the saver lives.
    const double* at(int node) const { return m_adUV.data() + 2 * static_cast<size_t>(node); }

private:
    ITriangleMap* m_pzMap;
    std::vector<double> m_adUV;
};

// An orthonormal basis (e1, e2) of the plane with unit normal n, right
// handed about n; for the normal +z it is (x, y), so that the projected
// positions are the model's x and y.
void planeBasis(const double n[3], double e1[3], double e2[3])
{
    // The starting axis must not be nearly parallel to n, or the division by the length below
    // would blow up. With |n[0]| under 0.9 the x axis keeps a squared length above 0.19 after
    // projection; otherwise y is taken. For n = (1, 0, 0) that gives e1 = (0, 1, 0) and e2 = (0,
    // 0, 1).
    const double axis[3] = {std::fabs(n[0]) < 0.9 ? 1.0 : 0.0, std::fabs(n[0]) < 0.9 ? 0.0 : 1.0, 0.0};
    const double along = axis[0] * n[0] + axis[1] * n[1] + axis[2] * n[2];
    for (int k = 0; k < 3; ++k)
        e1[k] = axis[k] - along * n[k];
    const double length = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
    for (int k = 0; k < 3; ++k)
        e1[k] /= length;
    // The cross product n x e1 of two perpendicular unit vectors is itself of unit length, so e2
    // needs no scaling.
    e2[0] = n[1] * e1[2] - n[2] * e1[1];
    e2[1] = n[2] * e1[0] - n[0] * e1[2];
    e2[2] = n[0] * e1[1] - n[1] * e1[0];
}

// (u, v, 0) turned about the unit axis k through the origin by the angle
// (Rodrigues' rotation); the turned point's first two components.
void rotateAboutAxis(const double* uv, const double k[3], double cosine, double sine, double out[2])
{
    const double p[3] = {uv[0], uv[1], 0.0};
    // For an axis lying in the parameter plane, k[2] = 0, the cross product has only a third
    // component, which is dropped. The part along k then stays and the part across it shrinks by
    // the cosine: k = (1, 0, 0), uv = (2, 3) and a turn of 60 degrees give (2, 1.5).
    const double cross[3] = {k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
    const double dot = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
    for (int c = 0; c < 2; ++c)
        out[c] = p[c] * cosine + cross[c] * sine + k[c] * dot * (1.0 - cosine);
}

// Hands the mesher a list of one, so that a face can be built while its own changed positions are
// in place and restored before the next face starts.
int buildOne(qorSurfacePointBasedMesher& mesher, IMeshFace* face, const MedialAxisGenerationParameters& parameters)
{
    IMeshFace* list[1] = {face};
    return mesher.buildMedialObjects(1, list, parameters);
}

// Projection onto the plane through the origin with the unit normal n.
int buildProjected(qorSurfacePointBasedMesher& mesher, const std::vector<IMeshFace*>& faces, const double n[3],
                   const MedialAxisGenerationParameters& parameters)
{
    double e1[3];
    double e2[3];
    planeBasis(n, e1, e2);
    int result = 0;
    for (IMeshFace* face : faces) {
        ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
        if (map == nullptr) {
            // The first non-zero code is kept and the loop goes on, so one face without a map does
            // not stop the others from being built.
            if (result == 0)
                result = 1;
            continue;
        }
        const int nodes = map->GetNumNodes();
        if (nodes < 3) {
            qorLogPrintf("ERROR GenerateMedialObject: less than 3 points in tessellation map\n");
            result = 1;
            continue;
        }
        // Declared inside the loop body: the positions go back at the end of each pass, after
        // buildOne has used them.
        const SavedNodeParameters saved(map);
        for (int i = 0; i < nodes; ++i) {
            double p[3];
            map->GetNodeCoords(i, p);
            const double along = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
            double q[3];
            for (int k = 0; k < 3; ++k)
                q[k] = p[k] - along * n[k];
            // Coordinates of the projected point in the basis. With n = (0, 0, 1) and p = (2, 3,
            // 5), along is 5, q is (2, 3, 0) and uv is (2, 3).
            const double uv[2] = {q[0] * e1[0] + q[1] * e1[1] + q[2] * e1[2], q[0] * e2[0] + q[1] * e2[1] + q[2] * e2[2]};
            map->SetNodeParam(i, uv);
        }
        const int code = buildOne(mesher, face, parameters);
        if (result == 0)
            result = code;
    }
    return result;
}

// The parameter plane of each face turned about the axis through the
// images of the two slant points.
int buildSlanted(qorSurfacePointBasedMesher& mesher, const std::vector<IMeshFace*>& faces,
                 const MedialAxisGenerationParameters& parameters)
{
    int result = 0;
    for (IMeshFace* face : faces) {
        ITriangleMap* map = face != nullptr ? face->getTriangleMap() : nullptr;
        if (map == nullptr) {
            if (result == 0)
                result = 1;
            continue;
        }
        double a[2] = {0.0, 0.0};
        double b[2] = {0.0, 0.0};
        // Both points are placed before any node is moved, since the axis belongs to the unturned
        // parameter plane. Unlike a missing map, a failure here ends the whole run; faces handled
        // earlier have already been built.
        if (map->ProjectPointTo2D(parameters.adSlantPoint1, a, 0) != 0 ||
            map->ProjectPointTo2D(parameters.adSlantPoint2, b, 0) != 0) {
            // Points the map cannot place give no axis.
            qorLogPrintf("Medial axis computation: Invalid rotation vector norm\n");
            return 1;
        }
        // Only the direction is kept, and the turn is made about a parallel axis through the
        // origin. Against a turn about the line through a, this moves all nodes by one common
        // shift, which leaves the shape the same.
        double k[3] = {b[0] - a[0], b[1] - a[1], 0.0};
        const double squared = k[0] * k[0] + k[1] * k[1];
        // Written as a negated comparison so that a NaN is refused too; the second test refuses an
        // overflow to infinity. Coinciding images give zero and end here, before the division
        // below.
        if (!(squared >= kUnitTolerance) || !std::isfinite(squared)) {
            qorLogPrintf("Medial axis computation: Invalid rotation vector norm\n");
            return 1;
        }
        // Images (1, 1) and (4, 5) give k = (3, 4, 0) with square 25, scaled to (0.6, 0.8, 0).
        if (std::fabs(squared - 1.0) > kUnitTolerance) {
            const double length = std::sqrt(squared);
            k[0] /= length;
            k[1] /= length;
        }
        const SavedNodeParameters saved(map);
        // Serves only to decide whether there is anything to turn: an angle of zero or of whole
        // turns leaves the positions untouched. The remainder keeps the sign of the angle, hence
        // the absolute value in the test.
        const double turn = std::fmod(parameters.dSlantAngle, kTwoPi);
        if (std::isfinite(turn) && std::fabs(turn) > kUnitTolerance) {
            const double cosine = std::cos(parameters.dSlantAngle);
            const double sine = std::sin(parameters.dSlantAngle);
            const int nodes = map->GetNumNodes();
            for (int i = 0; i < nodes; ++i) {
                double uv[2];
                // Reads the saved position, not the map's, so each node is turned once from where
                // it started.
                rotateAboutAxis(saved.at(i), k, cosine, sine, uv);
                map->SetNodeParam(i, uv);
            }
        }
        // Runs for an angle that turns nothing as well; the face is then built on its own
        // parameter plane.
        const int code = buildOne(mesher, face, parameters);
        if (result == 0)
            result = code;
    }
    return result;
}

// The settings of the developer entry: two lines "key separator value".
void parseMedialSettings(const std::vector<std::string>& lines, double& tolerance, bool& pruned)
{
    // The separator must stand apart as a token of its own, but its text is not checked:
    // "m_dPointTolerance = 0.01" sets 0.01. Unknown keys and lines of fewer than three tokens are
    // passed over, leaving the caller's defaults, and a repeated key takes the last usable value.
    for (const std::string& line : lines) {
        const std::vector<std::string> tokens = qorSurfaceMesherAdaptor::splitAtWhiteSpace(line);
        if (tokens.size() < 3)
            continue;
        if (tokens[0] == "m_dPointTolerance") {
            char* end = nullptr;
            const double value = std::strtod(tokens[2].c_str(), &end);
            // An unmoved end pointer means no number was read; the tolerance then keeps its value,
            // as it does for an infinity or a NaN.
            if (end != tokens[2].c_str() && std::isfinite(value))
                tolerance = value;
        } else if (tokens[0] == "m_bIsMedialObjectPruned") {
            pruned = tokens[2] == "1";
        }
    }
}

// Lets a unique_ptr give the mesh back through the factory that made it, on every way out of the
// developer entry.
struct MeshRelease {
    void operator()(TYX::CaeUtils::MeshIO::Mesh* mesh) const { TYX::CaeUtils::MeshIO::MeshWriterFactory::DeleteMesh(mesh); }
};

}  // namespace

namespace qorSurfaceMesherAdaptor {

// Appends to lines without clearing them. An empty file succeeds and adds nothing; false means a
// null path or a file that could not be opened.
bool readTextLines(const char* path, std::vector<std::string>& lines)
{
    if (path == nullptr)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a Windows line end leaves its carriage return
        // here; without this it would stay on the text. A newline at the very end of the file adds
        // no empty line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

std::vector<std::string> splitAtWhiteSpace(const std::string& text)
{
    std::vector<std::string> tokens;
    std::istringstream in(text);
    std::string token;
    while (in >> token)
        tokens.push_back(token);
    return tokens;
}

// Runs the mesher on the faces named by faceIds and fills the two count arrays, either of which
// may be null, at the same index as the id. Returns 0 on success, otherwise the code of the first
// failure met or 1.
int GenerateMedialObject(int count, int* faceIds, MedialAxisGenerationParameters& parameters, int* vertexCounts,
                         int* edgeCounts)
{
    const qorDebugTimerScope timer(&g_pzMedialTimer, kMedialText);
    // Refused before anything is started, so the count arrays are left as the caller passed them.
    if (parameters.bProject && parameters.bSlant) {
        qorLogPrintf("ERROR: GenerateMedialObject: projection and slant cannot be activated simultaneously\n");
        return 1;
    }
    int result = 0;
    try {
        qorLogStart(1);
        qorOptionCache::writeOptionReport();
        // A null id array or a negative count becomes an empty request. The counts are zeroed
        // first, so a failure further down leaves zeros, not stale numbers.
        const int n = faceIds != nullptr ? std::max(count, 0) : 0;
        for (int k = 0; k < n; ++k) {
            if (vertexCounts != nullptr)
                vertexCounts[k] = 0;
            if (edgeCounts != nullptr)
                edgeCounts[k] = 0;
        }
        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        // Caught by the handler at the end of this function, which turns exceptions into a return
        // code.
        if (tools == nullptr)
            throw 28;
        tools->setMeshingMode(kMedialMode);
        qorRunState::setBoundarySeedingState(0);
        auto mesher = std::make_unique<qorSurfacePointBasedMesher>();

        CMeshGeomFactory* factory = CMeshGeomFactory::getInstance();
        std::vector<IMeshFace*> faces;
        faces.reserve(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            // Faces that are not found are left out, so faces may be shorter than the request and
            // its indices need not match those of faceIds.
            IMeshFace* face = factory != nullptr ? factory->getMeshSurface(faceIds[k], 1, 0) : nullptr;
            if (face == nullptr)
                continue;
            if (parameters.dPointSpacing > 0.0 && std::isfinite(parameters.dPointSpacing))
                face->setElementSize(parameters.dPointSpacing);
            face->setSizeScale(1.0);
            faces.push_back(face);
        }

        if (parameters.bProject) {
            double normal[3] = {parameters.adProjectionNormal[0], parameters.adProjectionNormal[1],
                                parameters.adProjectionNormal[2]};
            // Works on a copy, so the caller's normal keeps its length; planeBasis and the
            // projection both rely on a unit vector.
            const double norm = mutNormalizeWithTolerance(normal, kUnitTolerance);
            if (!(norm > 0.0) || !std::isfinite(norm)) {
                qorLogPrintf("Medial axis computation: Invalid projection direction\n");
                return 1;
            }
            qorLogPrintf("Medial axis computation will be made on a face projected to a plane with normal %f, %f, %f\n",
                         normal[0], normal[1], normal[2]);
            result = buildProjected(*mesher, faces, normal, parameters);
        } else if (parameters.bSlant) {
            // An angle that is not a number turns nothing: no request to
            // answer as done.
            if (!std::isfinite(parameters.dSlantAngle))
                return 1;
            result = buildSlanted(*mesher, faces, parameters);
        } else {
            // With no positions to change and restore, the faces go to the mesher together in one
            // call.
            result = mesher->buildMedialObjects(static_cast<int>(faces.size()), faces.data(), parameters);
        }

        // Counts are filled only when the whole run succeeded; a single failing face leaves zeros
        // for the others too. The faces are looked up again by id, which keeps index k in step
        // with faceIds.
        if (result == 0) {
            CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
            for (int k = 0; k < n && workspace != nullptr; ++k) {
                IMeshFace* face = workspace->findMeshFace(faceIds[k]);
                IMedialObject* medial = face != nullptr ? face->queryMedialObject() : nullptr;
                if (medial == nullptr)
                    continue;
                if (vertexCounts != nullptr)
                    vertexCounts[k] = medial->queryNumMedialVertices();
                if (edgeCounts != nullptr)
                    edgeCounts[k] = medial->queryNumMedialEdges();
            }
        }
    } catch (...) {
        // A host's abort and a missing part of the library go on.
        qorRethrowIfNotBuiltOrAborted();
        int code = 0;
        // A known code of 0 is treated as unknown, so that an exception is never returned as
        // success.
        if (qorKnownCodeOfCurrentException(code) && code != 0) {
            REPORT_FATAL_ERROR(kMedialText, code, 0, kEntitySurface, nullptr);
            result = code;
        } else {
            qorLogPrintf("ERROR: unknown exception received in medial axis computation\n");
            result = 1;
        }
    }
    return result;
}

// Reads the mesh and its settings, checks them, computes the medial object in the x, y plane and
// dumps it. Returns 0 only once the dump has been made, otherwise 1.
int generateMedialObjectFromOrphanDelaunayMesh(const char* fileName)
{
    if (fileName == nullptr)
        return 1;
    qorLogStart(1);
    // "part.vtk" and "part" both lead to part.vtk and part_settings.txt; the extension is matched
    // in lower case only.
    std::string base(fileName);
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".vtk") == 0)
        base.resize(base.size() - 4);

    std::unique_ptr<TYX::CaeUtils::MeshIO::Mesh, MeshRelease> mesh(
        TYX::CaeUtils::MeshIO::MeshWriterFactory::CreateFromVtk((base + ".vtk").c_str()));
    // A file that cannot be read or used is a failure, never a success.
    if (mesh == nullptr)
        return 1;
    std::vector<std::string> lines;
    // Exactly two lines are required, so an additional blank line is refused as well.
    if (!readTextLines((base + "_settings.txt").c_str(), lines) || lines.size() != 2)
        return 1;
    double tolerance = 0.0;
    bool pruned = false;
    parseMedialSettings(lines, tolerance, pruned);

    const int numNodes = mesh->GetNumNodes();
    const int numTriangles = mesh->GetNumElements();
    const double* xyz = mesh->GetNodeCoordinates();
    const int* triangles = mesh->GetElementNodes();
    // Node numbers start at 0: with 5 nodes, 0 to 4 pass. This comes before the map is built, as
    // the map is handed the raw index array.
    for (int i = 0; i < 3 * numTriangles; ++i)
        if (triangles[i] < 0 || triangles[i] >= numNodes)
            return 1;
    // The parameter position of a node is its x and y; z is left out here but still reaches the
    // map through xyz.
    std::vector<double> uv(2 * static_cast<size_t>(numNodes));
    for (int i = 0; i < numNodes; ++i) {
        uv[2 * static_cast<size_t>(i)] = xyz[3 * static_cast<size_t>(i)];
        uv[2 * static_cast<size_t>(i) + 1] = xyz[3 * static_cast<size_t>(i) + 1];
    }
    try {
        // The mesh and uv are declared outside this block and so outlive the map that is given
        // pointers into them.
        auto map = std::make_unique<TriMapFacade>(-1, numTriangles, numNodes, triangles, uv.data(), xyz, nullptr);
        if (map->GetNumNodes() <= 0 || map->GetNumTriangles() <= 0)
            return 1;
        // Built on a borrowed pointer to the map; being declared after it, the medial object is
        // destroyed first.
        auto medial = std::make_unique<AMedialObject>(map.get(), tolerance);
        medial->setPruned(pruned);
        if (medial->compute2DMedialObject() != 0)
            return 1;
        medial->dumpMedialObject();
        return 0;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

}  // namespace qorSurfaceMesherAdaptor
