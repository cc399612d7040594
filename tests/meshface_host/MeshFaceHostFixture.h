// A reference host with one geometry model installed, the geometry face of
// its first face, and a mesh face built over it with the host's mesh-face
// and patch supports (or without them).
#ifndef MESH_FACE_HOST_FIXTURE_H
#define MESH_FACE_HOST_FIXTURE_H

#include <memory>
#include <vector>

#include "CMeshSurface.h"
#include "IFace.h"
#include "MeshGeometryTestBase.h"

// A face whose boundary filter and periodic-edge check (built with the
// parameter-plane helpers, not here) answer as a test programs them, and
// whose kept host answers a test can read.
class HostFace : public CMeshSurface {
public:
    using CMeshSurface::CMeshSurface;

    int checkPeriodicEdges(unsigned char* /*first*/, unsigned char* /*second*/) override
    {
        ++periodicCalls;
        return periodicAnswer;
    }

    // Drops the points left of x = 0, keeping the order of the others.
    void removePointsNearBoundary(int* count, int* ids, double* xyz, double tolerance) override
    {
        ++filterCalls;
        filterTolerance = tolerance;
        int kept = 0;
        for (int i = 0; i < *count; ++i) {
            if (xyz[3 * i] < 0.0)
                continue;
            ids[kept] = ids[i];
            for (int k = 0; k < 3; ++k)
                xyz[3 * kept + k] = xyz[3 * i + k];
            ++kept;
        }
        *count = kept;
    }

    int periodicAnswer = 1;
    int periodicCalls = 0;
    int filterCalls = 0;
    double filterTolerance = -1.0;

    using AMeshSurface::m_aiHardPointIds;
    using AMeshSurface::m_aiRidgeCurvePointCounts;
    using AMeshSurface::m_aiRidgeCurvePointIds;
    using AMeshSurface::m_adHardPointXyz;
    using AMeshSurface::m_adRidgeCurveParams;
    using AMeshSurface::m_adRidgeCurvePoints;
    using AMeshSurface::m_bFaceSettingChanged;
    using AMeshSurface::m_bIntervalHintsChanged;
    using AMeshSurface::m_dFilletValue;
    using AMeshSurface::m_iFillet;
    using AMeshSurface::m_iFilletElementCount;
    using AMeshSurface::m_iFrozenOrder;
    using AMeshSurface::m_iFrozenState;
    using AMeshSurface::m_iOverrideSizeState;
    using AMeshSurface::m_nHardPoints;
    using AMeshSurface::m_nRidgeCurveDefs;
};

class MeshFaceHostTest : public ReferenceHostTestBase {
protected:
    void TearDown() override
    {
        m_pzFace.reset();
        ReferenceHostTestBase::TearDown();
    }

    // The mesh face over the first face of the model; with `supports`
    // false it has neither a mesh-face nor a patch support.
    // Each call starts from fresh workspaces: models share host ids.
    HostFace& faceOf(qorhost::ReferenceGeometry geometry, bool supports = true)
    {
        m_pzFace.reset();
        CFeWorkSpace::deleteInstance();
        CGeomFactory::resetInstance();
        model = std::move(geometry);
        model.install(host);
        geomFace = CGeomFactory::getInstance()->createSurface(model.faces()[0].id);
        EXPECT_NE(geomFace, nullptr);
        m_pzFace = std::make_unique<HostFace>(1, supports ? &host.meshFace : nullptr,
                                              supports ? &host.patch : nullptr, geomFace);
        return *m_pzFace;
    }

    HostFace& plate(bool supports = true)
    {
        return faceOf(qorhost::ReferenceGeometry::squarePlateWithSquareHole(), supports);
    }

    int tag() const { return model.faces()[0].id; }

    IFace* geomFace = nullptr;

private:
    std::unique_ptr<HostFace> m_pzFace;
};

#endif
