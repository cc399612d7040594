// A base face of the reference host's unit square, made by the mesh-geometry
// factory, and the virtual faces a test builds over it through the factory.
// A recording edge stands for the virtual edges a block decomposition
// makes: it is virtual, remembers the faces it was told about and counts
// its deletion.
#ifndef VIRTUAL_FACE_FIXTURE_H
#define VIRTUAL_FACE_FIXTURE_H

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CMeshVirtualFace.h"
#include "IMeshLoopFamily.h"
#include "MeshGeometryTestBase.h"
#include "TriangleMapDoubles.h"
#include "qor_error.h"
#include "MeshEdgeAdapter.h"

// Deletions and base-face removals of recording edges, in order.
struct EdgeEventLog {
    std::vector<std::string> events;
};

class RecordingVirtualEdge : public qorhost::MeshEdgeAdapter {
public:
    RecordingVirtualEdge(int id, EdgeEventLog* log = nullptr) : m_iId(id), m_pLog(log) {}
    ~RecordingVirtualEdge() override
    {
        if (m_pLog != nullptr)
            m_pLog->events.push_back("deleted " + std::to_string(m_iId));
    }
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return -m_iId; }
    bool isVirtual() override
    {
        if (m_pLog != nullptr)
            m_pLog->events.push_back("virtual? " + std::to_string(m_iId));
        return true;
    }
    bool isFrozen() override { return frozen; }
    double queryElementSize() override { return size; }
    IMeshVertex* queryFirstVertex(int) override { return nullptr; }
    IMeshVertex* queryLastVertex(int) override { return nullptr; }
    void addFace(IMeshFace* face) override { faces.push_back(face); }
    void removeFace(IMeshFace* face) override
    {
        faces.erase(std::remove(faces.begin(), faces.end(), face), faces.end());
    }

    std::vector<IMeshFace*> faces;
    bool frozen = false;
    double size = 0.0;

private:
    int m_iId;
    EdgeEventLog* m_pLog;
};

// An empty map that takes a target size and counts its deletions.
struct SizedCountedMap : CountedTriangleMap {
    using CountedTriangleMap::CountedTriangleMap;
    void SetTargetSize(double) override {}
};

class VirtualFaceTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(qorhost::ReferenceGeometry::unitSquare());
        baseId = model.faces()[0].id;
        base = factory().getMeshSurface(baseId, 0, 0);
        ASSERT_NE(base, nullptr);
        baseEdges = edgesOf(loopsOf(base).at(0));
        ASSERT_EQ(baseEdges.size(), 4u);
    }

    // A loop over the given edges, all in their own sense.
    IMeshLoop* loopOver(const std::vector<IMeshEdge*>& edges)
    {
        return factory().createMeshLoop(static_cast<int>(edges.size()), edges.data(), nullptr);
    }

    // A block over one loop of the base face's four edges.
    IMeshFace* newBlock(int flag = 0)
    {
        IMeshLoop* loop = loopOver(baseEdges);
        return factory().createMeshVirtualFace(base, 1, &loop, flag);
    }

    std::vector<IMeshFace*> virtualFacesOf(IMeshFace* face)
    {
        std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(0, face->queryNumVirtualFaces())));
        faces.resize(static_cast<size_t>(face->getVirtualFaces(faces.data())));
        return faces;
    }

    static std::vector<IMeshEdge*> virtualEdgesOf(IMeshFace* face)
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(0, face->queryNumVirtualEdges())));
        edges.resize(static_cast<size_t>(face->getVirtualEdges(edges.data())));
        return edges;
    }

    static int codeOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const TYX::CaeQor::Error& e) {
            return e.queryCode();
        }
        return 0;
    }

    // Deletions of the test maps; a member, since the mesh database deletes
    // maps it holds after the test body.
    int mapsDeleted = 0;
    int baseId = 0;
    IMeshFace* base = nullptr;
    std::vector<IMeshEdge*> baseEdges;
};

#endif
