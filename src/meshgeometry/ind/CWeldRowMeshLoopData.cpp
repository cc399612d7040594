// The ring of weld-row uses of one loop and the steps that carry the face's
// weld rows onto the loop's edges as soft points.
#include "CWeldRowMeshLoopData.h"

#include <vector>

#include "CWeldRowMeshEdgeUse.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"

namespace {

// Parameter along both uses at which the first corner angles are measured.
constexpr double kCornerChordParameter = 0.2;
// The shortest chord of the weld-row corner angles, relative to the face size.
constexpr double kMinChordFactor = 0.01;

}  // namespace

CWeldRowMeshLoopData::CWeldRowMeshLoopData(IMeshFace* face, IMeshLoop* loop)
    : CMeshEdgeUseLoopData(face), m_pFace(face), m_pLoop(loop)
{
    if (loop == nullptr)
        return;
    const int n = loop->queryNumEdges();
    if (n <= 0)
        return;
    std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
    std::vector<int> senses(static_cast<size_t>(n), 0);
    const int filled = loop->getEdgesAndSenses(edges.data(), senses.data());
    const int count = filled > 0 && filled < n ? filled : n;
    m_pUses = new CWeldRowMeshEdgeUse[static_cast<size_t>(count)];
    m_iNumUses = count;
    for (int i = 0; i < count; ++i)
        m_pUses[i].init(this, edges[static_cast<size_t>(i)], senses[static_cast<size_t>(i)]);
    for (int i = 0; i < count; ++i)
        m_pUses[i].linkNext(&m_pUses[(i + 1) % count]);
    m_pUses[0].pairTwins();
}

CWeldRowMeshLoopData::~CWeldRowMeshLoopData() { delete[] m_pUses; }

CWeldRowMeshEdgeUse* CWeldRowMeshLoopData::queryUse(int index) const
{
    return index >= 0 && index < m_iNumUses ? &m_pUses[index] : nullptr;
}

int CWeldRowMeshLoopData::resetMateOwnership()
{
    for (int i = 0; i < m_iNumUses; ++i)
        m_pUses[i].clearSeparateTwinCurves();
    // The two sides of a seam slave keep separate curves and records.
    for (int i = 0; i < m_iNumUses; ++i)
        m_pUses[i].markSeparateTwinCurves();
    return 0;
}

int CWeldRowMeshLoopData::prepareUses()
{
    for (int i = 0; i < m_iNumUses; ++i) {
        CWeldRowMeshEdgeUse& use = m_pUses[i];
        use.queryLength();
        use.build2DCurve();
        use.createSoftPointData();
    }
    for (int i = 0; i < m_iNumUses; ++i)
        m_pUses[i].computeAngleToNext(kCornerChordParameter, kCornerChordParameter);
    return 0;
}

int CWeldRowMeshLoopData::readWeldRowDefinitions()
{
    if (m_pFace != nullptr)
        m_pFace->queryElementSize(&m_dFaceSize);
    for (int i = 0; i < m_iNumUses; ++i)
        m_pUses[i].readWeldRowDefinition();
    // A matched edge with a row tells its partner through its state.
    for (int i = 0; i < m_iNumUses; ++i) {
        CWeldRowMeshEdgeUse& use = m_pUses[i];
        IMeshEdge* edge = use.m_pEdge;
        if ((use.m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow) != 0 && edge != nullptr &&
            (edge->hasSlaveEdge() || edge->hasMasterEdge()))
            edge->setHostSizeState(2);
    }
    return 0;
}

int CWeldRowMeshLoopData::spreadWeldRows()
{
    const double minChord = kMinChordFactor * m_dFaceSize;
    for (int i = 0; i < m_iNumUses; ++i) {
        CWeldRowMeshEdgeUse& use = m_pUses[i];
        const CWeldRowMeshEdgeUse* after = use.next();
        if ((use.m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow) != 0 ||
            (after != nullptr && (after->m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow) != 0))
            use.computeWeldRowAngle(minChord);
    }
    for (int i = 0; i < m_iNumUses; ++i)
        if ((m_pUses[i].m_iFlags & CWeldRowMeshEdgeUse::kHasWeldRow) != 0)
            m_pUses[i].spreadWeldRow();
    return 0;
}

int CWeldRowMeshLoopData::placeSoftPoints()
{
    for (int i = 0; i < m_iNumUses; ++i)
        m_pUses[i].placeSoftPoints();
    return 0;
}
