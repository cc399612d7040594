// A repair volume over one of the reference host's boxes (whole, or with
// only some faces), made through the mesh-geometry factory as the hex-sweep
// repair makes it, with helpers to put nodes and elements on it.
#ifndef QOR_TEST_REPAIR_VOLUME_FIXTURE_H
#define QOR_TEST_REPAIR_VOLUME_FIXTURE_H

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CMeshRepairVolume.h"
#include "IElement.h"
#include "IFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "ReferenceRepairVolume.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"
#include "qor_error.h"

// The code an operation throws; 0 when it returns.
inline int codeOf(const std::function<void()>& call)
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

inline size_t countOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class RepairVolumeTest : public ReportCaptureTestBase {
protected:
    static constexpr int kVolumeId = 401;

    void TearDown() override
    {
        qorRunState::setSweepSourceFaceId(0);
        qorRunState::setRepairFaceMeshDefaults(4, 1, 0.0);
        ReportCaptureTestBase::TearDown();
    }

    // Makes the repair volume over the model's volume faces (host id 401),
    // assembled as the factory does without flattening the faces.
    CMeshRepairVolume* make(qorhost::ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        volume = qorhost::assembleRepairVolume(host, kVolumeId, model.volumes()[0].faces);
        EXPECT_NE(volume, nullptr);
        return volume;
    }

    // The geometry faces of the model's volume.
    std::vector<IFace*> geomFaces()
    {
        std::vector<IFace*> faces;
        for (int id : model.volumes()[0].faces)
            faces.push_back(this->geometry().createSurface(id));
        return faces;
    }

    // The mesh face of a model face by its host id.
    IMeshFace* face(int hostId) { return CAppWorkSpace::getInstance()->findMeshFace(hostId); }
    // The i-th face of the volume's model faces.
    IMeshFace* faceAt(size_t i) { return face(model.volumes()[0].faces.at(i)); }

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

    // Gives the edge nodes at both vertices and `intervals - 1` between.
    void divide(IMeshEdge* edge, int intervals)
    {
        ASSERT_NE(edge, nullptr);
        IMeshVertex* ends[2] = {edge->queryStartVertex(), edge->queryEndVertex()};
        double p[2][3];
        for (int i = 0; i < 2; ++i) {
            ends[i]->createNode(nullptr);
            ends[i]->queryNode()->queryCoordinates(p[i]);
        }
        for (int k = 1; k < intervals; ++k) {
            const double t = double(k) / intervals;
            const double xyz[3] = {p[0][0] + t * (p[1][0] - p[0][0]), p[0][1] + t * (p[1][1] - p[0][1]),
                                   p[0][2] + t * (p[1][2] - p[0][2])};
            edge->createNodeOnEdge(xyz);
        }
    }

    std::vector<IMeshEdge*> sideEdges()
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(volume->queryNumLinkingEdges()));
        edges.resize(static_cast<size_t>(volume->getLinkingEdges(edges.data())));
        return edges;
    }
    std::vector<IMeshEdge*> freeEdges()
    {
        std::vector<IMeshEdge*> edges(static_cast<size_t>(volume->queryNumRepairFaces()));
        edges.resize(static_cast<size_t>(volume->getRepairFaces(edges.data())));
        return edges;
    }
    std::vector<IMeshFace*> walls()
    {
        std::vector<IMeshFace*> faces(static_cast<size_t>(volume->queryNumWallFaces()));
        faces.resize(static_cast<size_t>(volume->getWallFaces(faces.data())));
        return faces;
    }

    // Fatal reports the host received with this code.
    int reports(int code) const
    {
        int n = 0;
        for (const auto& report : host.errorHandler.fatalErrors)
            n += report.code == code ? 1 : 0;
        return n;
    }

    CMeshRepairVolume* volume = nullptr;
};

#endif
