// Debug output of an additive-manufacturing run: Gmsh snapshots of the
// background mesh, per-support views of the vertices' status, and the
// result meshes as universal files.  Everything lands in the report
// directory, under the run's debug file prefix.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "CQorUnvWrite.h"
#include "MAdWrapper.h"
#include "qorAmSupportMesher.h"
#include "qorReportChannels.h"

namespace MW = TYX::CaeQor::MAdWrapper;

namespace {

// The debug path of a file name made by this mesher, or an empty string.
// A name that could leave the report directory (a separator or a parent
// step) gets no file.
std::string amDebugPath(const std::string& name)
{
    // The parent step is refused anywhere in the name: "run1.msh" passes, "a/b.msh" and "a..b.msh"
    // do not. An empty result is the callers' signal to skip the file.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) {
        return std::string();
    }
    return qorDebugFilePath(name.c_str());
}

// Fills one %s and one %u, in that order, so text must not be null. A name longer than 255
// characters is cut, not overrun.
std::string amFormat(const char* format, const char* text, unsigned number)
{
    char acName[256];
    std::snprintf(acName, sizeof acName, format, text, number);
    return acName;
}

std::string amFormat(const char* format, unsigned number)
{
    char acName[256];
    std::snprintf(acName, sizeof acName, format, number);
    return acName;
}

}  // namespace

// debugOutput is the master switch for both outputs, and the status views need debugStatusOutput
// as well. A null name counts as an empty one, which leaves just the extension, ".msh".
void qorAmSupportMesher::writeDebugMesh(const char* name, bool writeMesh, bool writeStatus)
{
    if (!m_zParameters.debugOutput) {
        return;
    }
    const std::string sName = name ? name : "";
    if (writeMesh && m_zState.mesh && m_zState.mesh->get()) {
        const std::string sPath = amDebugPath(sName + ".msh");
        if (!sPath.empty()) {
            MAd::M_writeMsh(m_zState.mesh->get(), sPath.c_str(), 2, nullptr);
        }
    }
    if (writeStatus && m_zParameters.debugStatusOutput) {
        writeStatusViews(sName.c_str());
    }
}

// Each support gets its own files, numbered by its index: for the name "s3" and support 1 these
// are "s3DistanceToSupport_1.pos" and "s3-NodeStatus_1.pos", plus the skin view once there is a
// skin.
void qorAmSupportMesher::writeStatusViews(const char* name)
{
    routeMAdLibMessages();
    if (m_zState.supports.empty() || !m_zState.mesh) {
        return;
    }
    const char* psName = name ? name : "";
    for (std::size_t i = 0; i < m_zState.supports.size(); ++i) {
        const unsigned u = static_cast<unsigned>(i);
        const std::string sDistance = amDebugPath(amFormat("%sDistanceToSupport_%u.pos", psName, u));
        if (!sDistance.empty()) {
            writeDistanceView(sDistance.c_str(), u);
        }
        const std::string sStatus = amDebugPath(amFormat("%s-NodeStatus_%u.pos", psName, u));
        if (!sStatus.empty()) {
            writeNodeStatusView(sStatus.c_str(), u);
        }
        // createOffsetSkins sets the flag once for all supports, even when one of them got no
        // skin, so the support's own pointer is tested too.
        if (m_zState.skinsBuilt && m_zState.supports[i]->offsetSkin) {
            const std::string sSkin = amDebugPath(amFormat("%s-NodeStatus-OffsetedSkin_%u.pos", psName, u));
            if (!sSkin.empty()) {
                writeOffsetSkinView(sSkin.c_str(), u);
            }
        }
    }
}

// Stores one number per vertex in a size field and lets the adapter write that field out as a
// view; the values are no mesh sizes, and the field is dropped on return. The views below differ
// just in valueOf, which is called for every vertex of the mesh.
template <class ValueOf>
void qorAmSupportMesher::writeVertexView(const char* path, ValueOf valueOf)
{
    if (!m_zState.mesh || !path) {
        return;
    }
    MW::MeshAdapter zAdapter(*m_zState.mesh);
    MW::PiecewiseLinearSizeField zField(*m_zState.mesh);
    MAd::VIter it = MAd::M_vertexIter(m_zState.mesh->get());
    while (MAd::pVertex v = MAd::VIter_next(it)) {
        zField.setSize(v, valueOf(v));
    }
    MAd::VIter_delete(it);
    zAdapter.addSizeField(&zField);
    zAdapter.writePos(path, 5);
}

void qorAmSupportMesher::writeDistanceView(const char* path, uint32_t support)
{
    if (support >= m_zState.supports.size()) {
        return;
    }
    writeVertexView(path, [&](MAd::pVertex v) { return getNodeData(v)->distance[support]; });
}

void qorAmSupportMesher::writeNodeStatusView(const char* path, uint32_t support)
{
    if (support >= m_zState.supports.size()) {
        return;
    }
    writeVertexView(path, [&](MAd::pVertex v) {
        // Status 2 and 3 both mean inside, so the view shows 1 for them and 0 for the rest and
        // does not tell the two apart.
        const uint32_t s = getNodeData(v)->status[support];
        return (s == 2 || s == 3) ? 1.0 : 0.0;
    });
}

// Measures each vertex against the skin afresh rather than reading its status, so this view can be
// held against the status view to see where the two disagree.
void qorAmSupportMesher::writeOffsetSkinView(const char* path, uint32_t support)
{
    if (support >= m_zState.supports.size() || !m_zState.supports[support]->offsetSkin) {
        return;
    }
    const qorAmSupportRecord& zRecord = *m_zState.supports[support];
    writeVertexView(path, [&](MAd::pVertex v) {
        double p[3];
        MAd::V_coord(v, p);
        return zRecord.IsWithinOffsetSkin(p) ? 1.0 : 0.0;
    });
}

// ---------------------------------------------------------------------------
// Result meshes

void qorAmSupportMesher::writeResultMeshes()
{
    const Results& r = m_zResults;
    if (r.nodeNumbers.empty()) {
        return;
    }
    struct Kind {
        const std::vector<std::vector<int>>& meshes;
        const std::vector<std::vector<int>>& onError;
        const char* meshName;
        const char* errorName;
        int groupBase;
    };
    // The bases keep the group numbers of the three kinds apart: specimen 0 gets 10, support 3
    // gets 1003, powder 0 gets 1000000. The ranges would meet only from specimen 990 or support
    // 999000 on.
    const Kind kKinds[] = {
        {r.specimenMeshes, r.specimenSurfacesOnError, "AM_output_specimen_%u.unv", "AM_output_onError_specimen_%u.unv",
         10},
        {r.supportMeshes, r.supportSurfacesOnError, "AM_output_support_%u.unv", "AM_output_onError_support_%u.unv",
         1000},
        {r.powderMeshes, r.powderSurfacesOnError, "AM_output_powder_%u.unv", "AM_output_onError_powder_%u.unv",
         1000000},
    };
    for (const Kind& k : kKinds) {
        for (std::size_t i = 0; i < k.meshes.size(); ++i) {
            const unsigned u = static_cast<unsigned>(i);
            const int iGroup = static_cast<int>(i) + k.groupBase;
            // A body with a volume mesh is written as tetrahedra; one without falls back to the
            // triangles of its surface kept on error. That list may be shorter than the mesh list,
            // hence the test of i.
            if (!k.meshes[i].empty()) {
                const std::string sPath = amDebugPath(amFormat(k.meshName, u));
                if (!sPath.empty()) {
                    writeResultMeshFile(sPath.c_str(), 4, iGroup, k.meshes[i]);
                }
            } else if (i < k.onError.size()) {
                const std::string sPath = amDebugPath(amFormat(k.errorName, u));
                if (!sPath.empty()) {
                    writeResultMeshFile(sPath.c_str(), 3, iGroup, k.onError[i]);
                }
            }
        }
    }
}

// Everything is checked and gathered before the writer is created, so a node position out of range
// or too few coordinates end the call before any output starts.
void qorAmSupportMesher::writeResultMeshFile(const char* path, int nodesPerElement, int groupValue,
                                             const std::vector<int>& connectivity)
{
    if (!path || (nodesPerElement != 3 && nodesPerElement != 4)) {
        return;
    }
    const std::size_t a = static_cast<std::size_t>(nodesPerElement);
    // Integer division drops an incomplete last element: ten entries at four nodes each give two.
    const std::size_t n = connectivity.size() / a;
    const Results& r = m_zResults;
    const std::size_t uNodes = r.nodeNumbers.size();
    if (n == 0 || uNodes == 0 || r.coordinates.size() < 3 * uNodes) {
        return;
    }
    // Connectivity names nodes by their position; the file by their number.
    std::vector<int32_t> zLabels(n), zDescriptors(n, a == 4 ? 111 : 91), zOffsets(n), zValues(n, groupValue);
    std::vector<int32_t> zNodes(n * a);
    for (std::size_t e = 0; e < n; ++e) {
        zLabels[e] = static_cast<int32_t>(e);
        zOffsets[e] = static_cast<int32_t>(e * a);
        for (std::size_t k = 0; k < a; ++k) {
            const int iNode = connectivity[e * a + k];
            if (iNode < 0 || static_cast<std::size_t>(iNode) >= uNodes) {
                return;
            }
            // With node numbers 101, 205 and 310, position 2 is written as 310.
            zNodes[e * a + k] = r.nodeNumbers[static_cast<std::size_t>(iNode)];
        }
    }
    CQorUnvWrite zWriter(path, true);
    zWriter.writeMeshArrays(static_cast<int>(uNodes), r.nodeNumbers.data(), r.coordinates.data(), static_cast<int>(n),
                            zLabels.data(), zDescriptors.data(), zOffsets.data(), zNodes.data(), zValues.data());
}
