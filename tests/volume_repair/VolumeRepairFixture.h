// Repair volumes over the reference host's models, made through the
// mesh-geometry factory as the hex-sweep repair makes them, with the repair
// factory bound to them.
#ifndef QOR_TEST_VOLUME_REPAIR_FIXTURE_H
#define QOR_TEST_VOLUME_REPAIR_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshRepairVolume.h"
#include "CMeshVolumeRepairFactory.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshFaceAdjacency.h"
#include "qor_error.h"

// The code an operation throws; 0 when it returns.
inline int thrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    } catch (int code) {
        return code;
    }
    return 0;
}

class VolumeRepairTest : public ReportCaptureTestBase {
protected:
    static constexpr int kVolumeId = 401;

    // The factory holds a volume of the database the base releases.
    void releaseAfterDatabase() override { CMeshVolumeRepairFactory::deleteInstance(); }

    // The repair volume over the faces of the model's first volume.
    CMeshRepairVolume* make(qorhost::ReferenceGeometry geometry, int id = kVolumeId)
    {
        use(std::move(geometry));
        return volumeOver(model.volumes()[0].faces, id);
    }
    CMeshRepairVolume* volumeOver(const std::vector<int>& faceIds, int id)
    {
        // The faces exist already as mesh faces (the boundary the host hands
        // over); flattening them is not part of this build.
        std::vector<IFace*> geomFaces;
        for (int faceId : faceIds) {
            geomFaces.push_back(geometry().createSurface(faceId));
            EXPECT_NE(factory().createMeshSurface(geomFaces.back(), 0, 0), nullptr);
        }
        IMeshVolume* made = factory().createMeshRepairVolume(id, static_cast<int>(geomFaces.size()), geomFaces.data());
        volume = dynamic_cast<CMeshRepairVolume*>(made);
        EXPECT_NE(volume, nullptr);
        repairFactory = CMeshVolumeRepairFactory::getInstance(volume);
        return volume;
    }

    IMeshFace* face(int hostId) { return CAppWorkSpace::getInstance()->findMeshFace(hostId); }
    IMeshFace* faceAt(size_t i) { return face(model.volumes()[0].faces.at(i)); }
    IMeshEdge* edge(int hostId) { return CAppWorkSpace::getInstance()->findMeshEdge(hostId); }

    IMeshVertex* vertexAt(double x, double y, double z)
    {
        for (const auto& v : model.vertices())
            if (v.p == qorhost::Point3{x, y, z})
                return CAppWorkSpace::getInstance()->findMeshVertex(v.id);
        ADD_FAILURE() << "no vertex at " << x << " " << y << " " << z;
        return nullptr;
    }
    IMeshEdge* edgeBetween(const qorhost::Point3& a, const qorhost::Point3& b)
    {
        return findEdgeBetweenVertices(vertexAt(a[0], a[1], a[2]), vertexAt(b[0], b[1], b[2]));
    }

    std::vector<IMeshEdge*> freeEdges()
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(volume->queryNumRepairFaces()));
        edges.resize(static_cast<size_t>(volume->getRepairFaces(edges.data())));
        return edges;
    }
    void setFreeEdges(const std::vector<IMeshEdge*>& edges)
    {
        volume->setRepairFaces(static_cast<int>(edges.size()), edges.data());
    }
    std::vector<IMeshFace*> faces() { return volume->getFaceVector(); }

    // Fatal reports the host received with this code.
    int reports(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            n += report.code == code ? 1 : 0;
        return n;
    }

    // Consecutive edges share an end vertex, the last with the first.
    static bool isClosedChain(const std::vector<IMeshEdge*>& chain)
    {
        if (chain.size() == 1)
            return chain[0]->isClosed();
        for (size_t i = 0; i < chain.size(); ++i) {
            IMeshEdge* a = chain[i];
            IMeshEdge* b = chain[(i + 1) % chain.size()];
            if (!findCommonVertexOfEdges(a, b))
                return false;
        }
        return chain.size() > 1;
    }

    CMeshRepairVolume* volume = nullptr;
    CMeshVolumeRepairFactory* repairFactory = nullptr;
};

#endif
