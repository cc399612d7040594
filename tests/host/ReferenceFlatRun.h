// A reference model meshed through the flat interface as a C host meshes
// it: the model and its mesh options installed in a reference host, the
// host served through the callback tables, qorInit, a face or edge run, and
// what the run left read back through the flat queries.
#ifndef QOR_REFERENCE_FLAT_RUN_H
#define QOR_REFERENCE_FLAT_RUN_H

#include <functional>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor.h"

namespace qorhost {

// What a run left for the host to read: the code and, for each face (face
// runs) and then each edge of the model, the ids and coordinates of its
// nodes and the ids and node ids of its elements.
struct FlatRunResult {
    int code = -1;
    std::vector<int> nodeIds;
    std::vector<double> xyz;
    std::vector<int> elementIds;
    std::vector<int> connectivity;

    bool sameMeshAs(const FlatRunResult& other) const
    {
        return nodeIds == other.nodeIds && xyz == other.xyz && elementIds == other.elementIds &&
               connectivity == other.connectivity;
    }
    bool empty() const { return nodeIds.empty() && elementIds.empty(); }
};

class FlatRun {
public:
    enum class Kind { Faces, Edges };

    // The plate with a circular hole in triangles, as the C host of the
    // driver tests meshes it.
    static ReferenceMeshOptions plateOptions()
    {
        ReferenceMeshOptions zOptions;
        zOptions.elementShape = 3;
        zOptions.mesherOption = 5;
        zOptions.optionFlags = 0x2;
        zOptions.defaultFaceSize = 1.0;
        return zOptions;
    }

    explicit FlatRun(ReferenceGeometry model = ReferenceGeometry::plateWithCircularHole(),
                     const ReferenceMeshOptions& options = plateOptions())
        : m_zModel(std::move(model))
    {
        m_zModel.install(m_zHost);
        options.install(m_zHost);
        m_pzTables = &serveThroughTables(m_zHost);
        for (const ReferenceGeometry::Face& zFace : m_zModel.faces())
            m_aiFaces.push_back(zFace.id);
        for (const ReferenceGeometry::Edge& zEdge : m_zModel.edges())
            m_aiEdges.push_back(zEdge.id);
    }
    ~FlatRun() { CallLog::setCallObserver(nullptr); }
    FlatRun(const FlatRun&) = delete;
    FlatRun& operator=(const FlatRun&) = delete;

    ReferenceHost& host() { return m_zHost; }
    std::vector<int>& faceIds() { return m_aiFaces; }
    std::vector<int>& edgeIds() { return m_aiEdges; }

    // qorInit with every table; answers its code.
    int init()
    {
        const ReferenceHostTables& t = *m_pzTables;
        return qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                       &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                       &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
    }

    // Meshes every face (or every edge) of the model with `observer` (if
    // any) watching each callback of the run, then reads what the run left
    // without it.
    FlatRunResult run(Kind eKind, std::function<void(const char*)> observer = nullptr)
    {
        FlatRunResult zResult;
        CallLog::setCallObserver(std::move(observer));
        zResult.code = eKind == Kind::Faces ? qorMeshFaces(static_cast<int>(m_aiFaces.size()), m_aiFaces.data())
                                            : qorMeshEdges(static_cast<int>(m_aiEdges.size()), m_aiEdges.data());
        CallLog::setCallObserver(nullptr);
        zResult = read(eKind, zResult.code);
        return zResult;
    }

    // What the flat queries answer now for the model's faces (face runs)
    // and edges.
    FlatRunResult read(Kind eKind, int code = 0) const
    {
        FlatRunResult zResult;
        zResult.code = code;
        if (eKind == Kind::Faces) {
            for (int iFace : m_aiFaces)
                readFace(iFace, zResult);
        }
        for (int iEdge : m_aiEdges)
            readEdge(iEdge, zResult);
        return zResult;
    }

private:
    static void readFace(int iFace, FlatRunResult& zResult)
    {
        const int nNodes = qorQueryNumFaceNodes(iFace);
        const size_t n = static_cast<size_t>(nNodes > 0 ? nNodes : 0) + 1;
        std::vector<int> aiIds(n);
        std::vector<double> adXyz(3 * n), adUv(2 * n);
        const int nGot = nNodes > 0 ? qorQueryFaceNodes(iFace, aiIds.data(), adXyz.data(), adUv.data()) : 0;
        zResult.nodeIds.insert(zResult.nodeIds.end(), aiIds.begin(), aiIds.begin() + nGot);
        zResult.xyz.insert(zResult.xyz.end(), adXyz.begin(), adXyz.begin() + 3 * nGot);

        const int nElements = qorQueryNumFaceElements(iFace);
        const size_t m = static_cast<size_t>(nElements > 0 ? nElements : 0) + 1;
        std::vector<int> aiElements(m), aiCounts(m), aiNodes(8 * m);
        const int nWritten =
            nElements > 0 ? qorQueryFaceElements(iFace, aiElements.data(), aiCounts.data(), aiNodes.data()) : 0;
        for (int e = 0; e < nWritten; ++e) {
            zResult.elementIds.push_back(aiElements[static_cast<size_t>(e)]);
            for (int k = 0; k < aiCounts[static_cast<size_t>(e)] && k < 8; ++k)
                zResult.connectivity.push_back(aiNodes[static_cast<size_t>(8 * e + k)]);
        }
    }

    static void readEdge(int iEdge, FlatRunResult& zResult)
    {
        const int nNodes = qorQueryNumEdgeNodes(iEdge);
        if (nNodes <= 0)
            return;
        const size_t n = static_cast<size_t>(nNodes) + 1;
        std::vector<int> aiIds(n), aiExtra(n);
        std::vector<double> adXyz(3 * n);
        const int nGot = qorQueryEdgeNodes(iEdge, aiIds.data(), adXyz.data(), aiExtra.data());
        zResult.nodeIds.insert(zResult.nodeIds.end(), aiIds.begin(), aiIds.begin() + nGot);
        zResult.xyz.insert(zResult.xyz.end(), adXyz.begin(), adXyz.begin() + 3 * nGot);
    }

    ReferenceHost m_zHost;
    ReferenceGeometry m_zModel;
    const ReferenceHostTables* m_pzTables = nullptr;
    std::vector<int> m_aiFaces;
    std::vector<int> m_aiEdges;
};

}  // namespace qorhost

#endif
