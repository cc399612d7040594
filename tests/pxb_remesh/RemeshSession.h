// A host's view of the mesh toolkit's remesher: loads the toolkit library,
// fills an input surface mesh and a settings tree through the dispatch
// tables, executes a remesher operation and reads the output and the report
// back.  Plus small surfaces to remesh and measures on the result.
#ifndef QOR_TEST_PXB_REMESH_SESSION_H
#define QOR_TEST_PXB_REMESH_SESSION_H

#include "PxbDispatchTables.h"
#include "ReferenceHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace remeshtest {

// Runs the toolkit's remesher on small triangle surfaces and turns the result back into plain
// arrays that can be measured. A test checks loaded() first, since the other calls go through the
// dispatch tables. It then fills the input with send, writes settings below root, calls execute,
// and reads the report and the output after that. The session owns its two meshes, the settings
// tree and the current operation, while the tables are shared between sessions. The grid builders
// and the measures work on TriSurface alone and need no toolkit.
typedef std::array<double, 3> P3;

// A triangle surface with tags on vertices, feature edges and faces.
struct TriSurface {
    std::vector<P3> points;
    // Runs parallel to points, as faceTags does to faces and edgeTags to edges. The add methods
    // extend both arrays of a pair together, so new entries should go through them.
    std::vector<unsigned> pointTags;
    std::vector<std::array<unsigned, 3>> faces;
    std::vector<unsigned> faceTags;
    std::vector<std::array<unsigned, 2>> edges;
    std::vector<unsigned> edgeTags;

    unsigned addPoint(const P3& p, unsigned tag = 0)
    {
        points.push_back(p);
        pointTags.push_back(tag);
        // The position of the new point, which is the number that faces and edges refer to it by.
        return unsigned(points.size() - 1);
    }
    void addFace(unsigned a, unsigned b, unsigned c, unsigned tag)
    {
        faces.push_back({a, b, c});
        faceTags.push_back(tag);
    }
    void addEdge(unsigned a, unsigned b, unsigned tag)
    {
        edges.push_back({a, b});
        edgeTags.push_back(tag);
    }
};

// The toolkit the tests build, opened once by the reference host's loader.
inline const PxbDispatchTables* toolkitTables()
{
    // Static, so that the loader stays alive together with the table pointer it supplied.
    static qorhost::HostPxbLibraryLoader loader;
    // The lambda runs on the first call and its result is kept. A failed load therefore stays null
    // for later calls and is not tried again.
    static const PxbDispatchTables* tables = [] {
        if (loader.loadLibrary() != 0 || loader.getDispatchTableFunction() == nullptr)
            return static_cast<const PxbDispatchTables*>(nullptr);
        return loader.getDispatchTableFunction()();
    }();
    return tables;
}

class RemeshSession {
public:
    RemeshSession() : t(toolkitTables())
    {
        // Without the toolkit the handles stay 0, and the destructor takes the same early way out.
        if (t == nullptr)
            return;
        input = t->surfaceMesh->create(nullptr);
        output = t->surfaceMesh->create(nullptr);
        root = t->settings->create();
    }
    ~RemeshSession()
    {
        if (t == nullptr)
            return;
        // The operation was created from the settings and both meshes, so it goes before them. It
        // is 0 if execute() never ran.
        if (operation)
            t->remesher->destroy(operation);
        t->surfaceMesh->destroy(input);
        t->surfaceMesh->destroy(output);
        t->settings->destroy(root);
    }
    // The destructor frees the handles, so a copy would free them a second time.
    RemeshSession(const RemeshSession&) = delete;
    RemeshSession& operator=(const RemeshSession&) = delete;

    bool loaded() const { return t != nullptr; }

    // Vertex ids are firstVertexId + position; face and edge ids count from firstItemId.
    void send(const TriSurface& s, unsigned firstVertexId = 0, unsigned firstItemId = 0)
    {
        vertexIdBase = firstVertexId;
        const PxbSurfaceMeshEdits* e = t->surfaceMesh->edits;
        // Vertices go in first because edges and faces refer to them by id.
        for (std::size_t i = 0; i < s.points.size(); ++i)
            EXPECT_TRUE(e->createVertex(input, firstVertexId + unsigned(i), s.points[i].data(), s.pointTags[i]));
        for (std::size_t i = 0; i < s.edges.size(); ++i) {
            const unsigned ids[2] = {firstVertexId + s.edges[i][0], firstVertexId + s.edges[i][1]};
            // Edges and faces are numbered apart, both from firstItemId. With send(s, 10, 5) the
            // edge {0, 2} at position 0 gets id 5 and the ends 10 and 12, and the first face gets
            // id 5 too.
            EXPECT_TRUE(e->createFeatureEdge(input, firstItemId + unsigned(i), ids, s.edgeTags[i]));
        }
        for (std::size_t i = 0; i < s.faces.size(); ++i) {
            const unsigned ids[3] = {firstVertexId + s.faces[i][0], firstVertexId + s.faces[i][1],
                                     firstVertexId + s.faces[i][2]};
            EXPECT_TRUE(e->createFace(input, firstItemId + unsigned(i), ids, s.faceTags[i]));
        }
        // Closes the edit, so it has to follow the last create call.
        t->surfaceMesh->commit(input);
    }

    // Settings.
    PxbNode group(PxbNode n, int key) { return t->settings->group(n, key); }
    PxbNode option(PxbNode n, int key) { return t->settings->option(n, key); }
    PxbNode remesherGroup() { return group(group(root, 17), 36); }
    PxbNode sizeGroup() { return group(remesherGroup(), 10); }
    void setSize(double size, double minimum)
    {
        t->settings->setDouble(option(sizeGroup(), 39), size);
        t->settings->setDouble(option(sizeGroup(), 19), minimum);
    }
    void setPointsAroundCircle(double n) { t->settings->setDouble(option(group(sizeGroup(), 34), 28), n); }
    PxbNode addControl(int typeKey, const std::vector<unsigned>& tags, const char* name = nullptr)
    {
        const PxbNode entry = t->settings->addListEntry(option(remesherGroup(), 9), typeKey, name);
        // The type is given twice: as the key when the entry is added, and here as that key's
        // name, looked up in the remesher group.
        t->settings->setString(option(entry, 7), t->settings->keyName(remesherGroup(), typeKey));
        for (unsigned tag : tags)
            t->settings->setInt(t->settings->appendItem(option(entry, 21)), int(tag));
        // Handed back so that the caller can set further options on this entry.
        return entry;
    }
    PxbNode topology(const char* name)
    {
        return t->settings->childByName(option(group(root, 24), 25), name);
    }

    int execute(PxbInterruptCallback callback = nullptr)
    {
        // Allows repeated runs in one session: the previous operation is released first, and the
        // new one uses the same settings root, input and output handles.
        if (operation)
            t->remesher->destroy(operation);
        operation = t->remesher->create(root, input, output);
        t->remesher->setCallback(operation, callback, nullptr);
        status = t->remesher->execute(operation);
        PxbStatusReport report{};
        t->remesher->statusReport(&report, operation);
        // The report must carry the same tables as the session, since its node is read through
        // them from here on.
        EXPECT_EQ(t, report.tables);
        reportNode = report.node;
        return status;
    }

    // Report.
    int reportStatus()
    {
        // Stays -1 if the lookup writes nothing, so a missing status does not read as 0.
        int value = -1;
        t->settings->getInt(t->settings->findChildByName(reportNode, "status"), &value);
        return value;
    }
    std::string reportText(const char* name)
    {
        const char* text = nullptr;
        const PxbNode node = t->settings->findChildByName(reportNode, name);
        // A missing entry, one that is not readable as a string and a null text all give an empty
        // string, so a test cannot tell them apart.
        if (node == 0 || !t->settings->getString(node, &text) || text == nullptr)
            return std::string();
        return text;
    }
    std::vector<int> modelIds()
    {
        std::vector<int> ids;
        const PxbNode list = t->settings->findChildByName(reportNode, "model_ids");
        if (list == 0)
            return ids;
        for (int i = 0; i < t->settings->listSize(list); ++i) {
            int value = 0;
            // Items that do not read as integers are skipped, so the result can be shorter than
            // the list.
            if (t->settings->getInt(t->settings->listItem(list, i), &value))
                ids.push_back(value);
        }
        return ids;
    }

    // The output, read densely from firstId as the driver does.
    TriSurface readOutput()
    {
        TriSurface s;
        const PxbSurfaceMeshQueries* q = t->surfaceMesh->queries;
        const unsigned n = q->numVertices(output);
        if (n == 0)
            return s;
        EXPECT_EQ(0u, t->surfaceMesh->firstId(output));
        // A first id of 0 and a highest id of n - 1 mean that ids equal positions in s.points.
        // With 5 vertices and a highest id of 6 the check fails.
        EXPECT_EQ(n, q->maxVertexId(output) + 1) << "output vertex ids are not dense";
        for (unsigned id = 0; id <= q->maxVertexId(output); ++id) {
            P3 p{};
            unsigned tag = 0;
            EXPECT_TRUE(q->getVertex(output, id, p.data(), &tag));
            s.addPoint(p, tag);
        }
        // The loop includes the highest id, so it would run once for id 0 even without edges. The
        // count is asked first for that reason, and likewise for faces below.
        if (q->numEdges(output) > 0)
            for (unsigned id = 0; id <= q->maxEdgeId(output); ++id) {
                unsigned v[2] = {0, 0}, tag = 0;
                EXPECT_TRUE(q->getEdge(output, id, v, &tag));
                s.addEdge(v[0], v[1], tag);
            }
        if (q->numFaces(output) > 0)
            for (unsigned id = 0; id <= q->maxFaceId(output); ++id) {
                unsigned v[3] = {0, 0, 0}, tag = 0;
                EXPECT_TRUE(q->getFace(output, id, 3, 0, v, &tag));
                // The measures use these corners as indices into points without a check of their
                // own.
                EXPECT_LT(v[0], n);
                EXPECT_LT(v[1], n);
                EXPECT_LT(v[2], n);
                s.addFace(v[0], v[1], v[2], tag);
            }
        // The loop adds one face per id, so a gap in the ids shows up here: 10 faces with a
        // highest id of 11 would give 12 entries.
        EXPECT_EQ(q->numFaces(output), s.faces.size());
        return s;
    }

    const PxbDispatchTables* t;
    PxbSurfaceMeshHandle input = 0;
    PxbSurfaceMeshHandle output = 0;
    PxbNode root = 0;
    PxbOperationHandle operation = 0;
    PxbNode reportNode = 0;
    int status = -1;
    unsigned vertexIdBase = 0;
};

// ---- surfaces ----

// An n x n grid over [0, side]^2 at height 0; faceTag(x, y) tags each cell by its centre.
template <class TagFunction>
TriSurface gridSquare(int n, double side, TagFunction faceTag)
{
    TriSurface s;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            s.addPoint({side * i / n, side * j / n, 0.0});
    // Numbers the points row by row as they were added. For n = 4, id(1, 2) is 2 * 5 + 1 = 11.
    auto id = [n](int i, int j) { return unsigned(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The centre is passed as a fraction of the side, not as a length. For n = 4 and side
            // 10, the cell at i = 1 passes 0.375 although its centre lies at 3.75.
            const unsigned tag = faceTag((i + 0.5) / n, (j + 0.5) / n);
            // Both triangles of a cell share the diagonal from (i, j) to (i + 1, j + 1) and run
            // counterclockwise, so their normals point to +z.
            s.addFace(id(i, j), id(i + 1, j), id(i + 1, j + 1), tag);
            s.addFace(id(i, j), id(i + 1, j + 1), id(i, j + 1), tag);
        }
    return s;
}

// Pass the tag as unsigned, 3u and not 3. An int matches the template above better, which would
// then try to call it as a function.
inline TriSurface gridSquare(int n, double side, unsigned tag)
{
    return gridSquare(n, side, [tag](double, double) { return tag; });
}

// ---- measures ----

inline P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline P3 cross(const P3& a, const P3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double norm(const P3& a) { return std::sqrt(dot(a, a)); }

inline double faceArea(const TriSurface& s, std::size_t f)
{
    const auto& v = s.faces[f];
    return 0.5 * norm(cross(sub(s.points[v[1]], s.points[v[0]]), sub(s.points[v[2]], s.points[v[0]])));
}

inline double area(const TriSurface& s, int tag = -1)
{
    double sum = 0.0;
    // A negative tag sums the whole surface, while 0 is a tag like the others and picks the faces
    // that carry it.
    for (std::size_t f = 0; f < s.faces.size(); ++f)
        if (tag < 0 || s.faceTags[f] == unsigned(tag))
            sum += faceArea(s, f);
    return sum;
}

// Signed volume enclosed (positive for an outward-oriented closed surface).
inline double signedVolume(const TriSurface& s)
{
    double sum = 0.0;
    // Each face spans a tetrahedron with the origin, and the signed parts outside the surface
    // cancel. On an open surface they do not, and the sum depends on where the origin lies.
    for (const auto& v : s.faces)
        sum += dot(s.points[v[0]], cross(s.points[v[1]], s.points[v[2]])) / 6.0;
    return sum;
}

// Undirected edge -> number of faces using it.
inline std::map<std::pair<unsigned, unsigned>, int> edgeUses(const TriSurface& s)
{
    std::map<std::pair<unsigned, unsigned>, int> uses;
    for (const auto& v : s.faces)
        for (int k = 0; k < 3; ++k) {
            unsigned a = v[k], b = v[(k + 1) % 3];
            // Ordering the ends lets two faces that walk an edge in opposite directions meet on
            // one key: 4-7 and 7-4 both count under {4, 7}. A border edge ends at 1 and an edge
            // between two faces at 2.
            uses[{std::min(a, b), std::max(a, b)}]++;
        }
    return uses;
}

// Lengths of all face edges (each edge once).
inline std::vector<double> edgeLengths(const TriSurface& s)
{
    std::vector<double> lengths;
    for (const auto& e : edgeUses(s))
        lengths.push_back(norm(sub(s.points[e.first.first], s.points[e.first.second])));
    return lengths;
}

inline double fractionWithin(const std::vector<double>& values, double low, double high)
{
    // Avoids dividing by zero, so an empty list counts as nothing within range.
    if (values.empty())
        return 0.0;
    std::size_t n = 0;
    for (double v : values)
        n += v >= low && v <= high;
    return double(n) / double(values.size());
}

}  // namespace remeshtest

#endif
