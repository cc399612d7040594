// Mesh adaptation of the background mesh, each driven by its own size
// field: a fine box around each support (background refinement), a size
// per vertex from its distances to the supports (initial-mesh
// refinement), and a size per vertex from the regions around it (the
// final adaptation).
#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CaeUtils_Tesselation.h"
#include "MAdWrapper.h"
#include "qor/qor_supports.h"
#include "qorAmSupportMesher.h"
#include "qorDebugWrappers.h"
#include "qorReportChannels.h"

namespace MW = TYX::CaeQor::MAdWrapper;

namespace {

// The three size-field views of an adapter, each only when the run has a
// debug path for it.
void amWriteSizeViews(MW::MeshAdapter& adapter, const char* prefix)
{
    struct View {
        const char* suffix;
        int kind;
    };
    const View kViews[] = {{"_Mean.pos", 4}, {"_Max.pos", 6}, {"_Min.pos", 5}};
    for (const View& v : kViews) {
        const std::string sPath = qorDebugFilePath((std::string(prefix) + v.suffix).c_str());
        if (!sPath.empty()) {
            adapter.writePos(sPath, v.kind);
        }
    }
}

// The library's swap and collapse checks fail (they read past the mesh)
// on edges of model faces inside the domain, where the powder meets a
// specimen or a support.  The adaptations leave every face on a model
// face, with its edges and vertices, as it is.
void amHoldModelFaces(MW::Mesh& mesh, MW::MeshAdapter& adapter)
{
    MAd::FIter it = MAd::M_faceIter(mesh.get());
    while (MAd::pFace f = MAd::FIter_next(it)) {
        if (MAd::F_whatInType(f) == 2) {
            adapter.get()->setConstraint(reinterpret_cast<MAd::pEntity>(f));
        }
    }
    MAd::FIter_delete(it);
}

}  // namespace

int qorAmSupportMesher::refineBackgroundMesh()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    try {
        if (!m_zState.mesh) {
            throw -1;
        }
        routeMAdLibMessages();
        classifyEdgesAndVertices();
        // The library's checks read the classification of every entity; the
        // shell's own edges and vertices get theirs here.
        MAd::M_classifyEntities(m_zState.mesh->get());
        MW::MeshAdapter zAdapter(*m_zState.mesh);
        // The shell's vertices are the host's face-mesh nodes (the node
        // numbering and the hard-point association rest on them): the
        // refinement adds vertices and never removes one of them.
        MAd::VIter vi = MAd::M_vertexIter(m_zState.mesh->get());
        while (MAd::pVertex v = MAd::VIter_next(vi)) {
            zAdapter.get()->setConstraint(reinterpret_cast<MAd::pEntity>(v));
        }
        MAd::VIter_delete(vi);
        zAdapter.setOptionB(0.2, 1.0);
        zAdapter.setOptionA(10);
        zAdapter.setOptionF(true, 100);
        zAdapter.setOptionG(true, 0.1);
        zAdapter.setOptionC(true, 1e-6);
        zAdapter.setOptionD(true, 1e-6);
        zAdapter.setOptionH(true);
        MW::PiecewiseLinearSizeField zField(*m_zState.mesh);
        zField.initialise();
        zAdapter.addSizeField(&zField);
        std::vector<std::unique_ptr<MW::BoxSizeField>> zBoxes;
        for (const std::unique_ptr<qorAmSupportRecord>& pzRecord : m_zState.supports) {
            if (!pzRecord->tessellation || pzRecord->tessellation->GetNumTriangles() == 0) {
                continue;
            }
            const std::vector<double>& x = pzRecord->tessellation->GetCoordinates();
            double lo[3], hi[3];
            for (int c = 0; c < 3; ++c) {
                lo[c] = std::numeric_limits<double>::max();
                hi[c] = -lo[c];
            }
            for (std::size_t i = 0; i + 2 < x.size(); i += 3) {
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], x[i + static_cast<std::size_t>(c)]);
                    hi[c] = std::max(hi[c], x[i + static_cast<std::size_t>(c)]);
                }
            }
            const double d = pzRecord->maxDistanceToSupport;
            auto pzBox = std::make_unique<MW::BoxSizeField>();
            pzBox->setBox(lo[0] - d, lo[1] - d, lo[2] - d, hi[0] + d, hi[1] + d, hi[2] + d);
            pzBox->setSize(pzRecord->support.queryResolution() * m_zParameters.resolutionFactor);
            pzBox->setGradation(true, m_zParameters.refinementGradation);
            zAdapter.addSizeField(pzBox.get());
            zBoxes.push_back(std::move(pzBox));
        }
        amWriteSizeViews(zAdapter, "refinedSizeField");
        zAdapter.run();
        return 0;
    } catch (...) {
        return 306;
    }
}

int qorAmSupportMesher::refineInitialMesh()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    try {
        if (!m_zState.mesh) {
            throw -1;
        }
        routeMAdLibMessages();
        MW::MeshAdapter zAdapter(*m_zState.mesh);
        amHoldModelFaces(*m_zState.mesh, zAdapter);
        AdaptationContext zContext{this, &zAdapter};
        zAdapter.addCallback(&qorAmSupportMesher::onAdaptationOperation, &zContext);
        MW::PiecewiseLinearSizeField zField(*m_zState.mesh);
        const double a = amSupport()->queryPowderElementSize();
        const std::size_t uSupports = m_zState.supports.size();
        std::vector<double> zResolution(uSupports);
        for (std::size_t i = 0; i < uSupports; ++i) {
            zResolution[i] = m_zState.supports[i]->support.queryResolution() * m_zParameters.resolutionFactor;
        }
        MAd::VIter it = MAd::M_vertexIter(m_zState.mesh->get());
        while (MAd::pVertex v = MAd::VIter_next(it)) {
            const NodeData& zNode = *getNodeData(v);
            double b = a;
            for (std::size_t i = 0; i < uSupports; ++i) {
                if (m_zState.supports[i]->maxDistanceToSupport >= zNode.distance[i]) {
                    b = std::min(b, zResolution[i]);
                }
            }
            zField.setSize(v, b);
        }
        MAd::VIter_delete(it);
        zField.setGradation(m_zParameters.refinementGradation);
        zAdapter.addSizeField(&zField);
        zAdapter.setOptionB(0.2, 1.0);
        zAdapter.setOptionA(5);
        zAdapter.setOptionE(1e-6);
        zAdapter.setOptionF(true, 100);
        zAdapter.setOptionG(true, 0.1);
        zAdapter.setOptionC(true, 1e-6);
        zAdapter.setOptionD(true, 1e-6);
        amWriteSizeViews(zAdapter, "refinedSizeField");
        zAdapter.run();
        return 0;
    } catch (...) {
        qorLogPrintf(" ERROR: exception thrown during initial mesh refinement\n");
        return 306;
    }
}

int qorAmSupportMesher::adaptBackgroundMesh()
{
    if (qorDebugIsAbortRequested()) {
        return 27;
    }
    // What escapes here is the run's unknown error (306), not a step code.
    if (!m_zState.mesh) {
        throw std::logic_error("no background mesh");
    }
    routeMAdLibMessages();
    MW::MeshAdapter zAdapter(*m_zState.mesh);
    amHoldModelFaces(*m_zState.mesh, zAdapter);
    zAdapter.setOptionA(5);
    zAdapter.setOptionC(true, 1e-6);
    zAdapter.setOptionD(true, 1e-6);
    MW::PiecewiseLinearSizeField zField(*m_zState.mesh);
    const double ps = amSupport()->queryPowderElementSize();
    // Support k's region has the tag of the first support region plus k.
    // Without supports every region is powder.
    const bool bSupports = !m_zState.supportRegions.empty() && m_zState.supportRegions.front() &&
                           m_zState.supportRegions.front()->get();
    const int t0 = bSupports ? m_zState.supportRegions.front()->tag() : 0;
    const MAd::pGEntity pzPowder = m_zState.powderRegion ? m_zState.powderRegion->get() : nullptr;
    const std::size_t uSupports = m_zState.supports.size();
    std::vector<double> zSizes(uSupports);
    for (std::size_t k = 0; k < uSupports; ++k) {
        zSizes[k] = m_zState.supports[k]->support.queryElementSize();
    }
    MAd::VIter it = MAd::M_vertexIter(m_zState.mesh->get());
    while (MAd::pVertex v = MAd::VIter_next(it)) {
        double b = std::numeric_limits<double>::max();
        MAd::pPList pzRegions = MAd::V_regions(v);
        void* pvCursor = nullptr;
        while (MAd::pRegion r = reinterpret_cast<MAd::pRegion>(MAd::PList_next(pzRegions, &pvCursor))) {
            const MAd::pGEntity g = reinterpret_cast<MAd::pGEntity>(MAd::R_whatIn(r));
            double c = ps;
            if (g != pzPowder && bSupports) {
                const int k = MAd::GEN_tag(g) - t0;
                if (k < 0 || static_cast<std::size_t>(k) >= uSupports) {
                    MAd::PList_delete(pzRegions);
                    MAd::VIter_delete(it);
                    throw std::logic_error("region outside the powder and the supports");
                }
                c = zSizes[static_cast<std::size_t>(k)];
            }
            b = std::min(b, c);
        }
        MAd::PList_delete(pzRegions);
        zField.setSize(v, b);
    }
    MAd::VIter_delete(it);
    zField.setGradation(m_zParameters.finalGradation);
    zAdapter.addSizeField(&zField);
    amWriteSizeViews(zAdapter, "sizeField");
    zAdapter.run();
    return 0;
}
