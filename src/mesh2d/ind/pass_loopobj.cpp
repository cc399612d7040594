#include "pass_loopobj.h"

#include "qor_error.h"

CPassLoopPaverObj::~CPassLoopPaverObj()
{
    for (CPassContourloop* loop : m_ContourLoops)
        delete loop;
    m_ContourLoops.clear();
    m_NodeIndex.clear();
}

int CPassLoopPaverObj::setLoopNodes(int, const int32_t*, const double*, const double*, const double*)
{
    QOR_NOT_YET_BUILT();
}

int CPassLoopPaverObj::setFaceLoops(int, int, int, std::vector<CPassContourloop*>&)
{
    QOR_NOT_YET_BUILT();
}

void CPassLoopPaverObj::setSmoothRow(int value) { m_iSmoothRow = value; }

void CPassLoopPaverObj::setRowState(int passIndex, int rowsAsked, int done)
{
    if (passIndex > 0)
        m_iPassIndex = passIndex;
    if (rowsAsked > 0)
        m_iRowsAsked = rowsAsked;
    if (done > 0)
        m_iDone = done;
}

void CPassLoopPaverObj::setNextNodeId(int id) { m_iNextNodeId = id; }
void CPassLoopPaverObj::setSizeFunction(SizeCallback function) { m_pfnSizeFunction = function; }
bool CPassLoopPaverObj::isDone() { return m_iDone > 0; }
void CPassLoopPaverObj::setPaveMode(int mode) { m_iPaveMode = mode; }
void CPassLoopPaverObj::setUseSizeFunction(int value) { m_iUseSizeFunction = value; }

int CPassLoopPaverObj::updateSlitState() { QOR_NOT_YET_BUILT(); }
int CPassLoopPaverObj::isSlit() { QOR_NOT_YET_BUILT(); }

void CPassLoopPaverObj::setLoopStatus(int status) { m_iLoopStatus = status; }
int CPassLoopPaverObj::getLoopStatus() { return m_iLoopStatus; }
void CPassLoopPaverObj::setRowSwitch(int value) { m_iRowSwitch = value; }
void CPassLoopPaverObj::setSeamLoop(int value) { m_iSeamLoop = value; }
void CPassLoopPaverObj::setCrackCheck(int mode) { m_iCrackCheck = mode; }
void CPassLoopPaverObj::setSplitLongLoops(int value) { m_iSplitLongLoops = value; }
void CPassLoopPaverObj::setFaceId(int id) { m_iFaceId = id; }
void CPassLoopPaverObj::setPointRecords(PointRecordMap* points) { m_pPointRecords = points; }
int CPassLoopPaverObj::getFaceId() { return m_iFaceId; }

int CPassLoopPaverObj::setRowBand(int, int, int, int, int, int, const int32_t*, int) { QOR_NOT_YET_BUILT(); }

void CPassLoopPaverObj::setFullHeightRows(int value, int mode)
{
    m_iFullHeightRows = value;
    m_iFullHeightMode = mode;
}

void CPassLoopPaverObj::setInnerRowBand(int value) { m_iInnerRowBand = value; }
void CPassLoopPaverObj::setFixedRow(int value) { m_iFixedRow = value; }
bool CPassLoopPaverObj::isSlitPath(int, int) { QOR_NOT_YET_BUILT(); }
int CPassLoopPaverObj::isSlitSection(int, int) { QOR_NOT_YET_BUILT(); }
bool CPassLoopPaverObj::hasRepeatedNode(int count, const int32_t* ids) { return ::hasRepeatedNode(count, ids); }
bool CPassLoopPaverObj::isSlitFrom(int, int) { QOR_NOT_YET_BUILT(); }
bool CPassLoopPaverObj::isSlitTip(int) { QOR_NOT_YET_BUILT(); }
bool CPassLoopPaverObj::countSlitsAtNode(int, int*) { QOR_NOT_YET_BUILT(); }
void CPassLoopPaverObj::setSeedOption(int value) { m_iSeedOption = value; }
void CPassLoopPaverObj::rotateToSlitTip() { QOR_NOT_YET_BUILT(); }
void CPassLoopPaverObj::setSpacingLimit(double limit) { m_dSpacingLimit = limit; }
void CPassLoopPaverObj::setMildCorners(int value) { m_iMildCorners = value; }
void CPassLoopPaverObj::setSkipLoopCheck(int value) { m_iSkipLoopCheck = value; }
void CPassLoopPaverObj::setLoopKind(int) { QOR_NOT_YET_BUILT(); }
void CPassLoopPaverObj::scaleSizes(double) { QOR_NOT_YET_BUILT(); }

int CPassLoopPaverObj::setPaveSwitches(int a, int b, int c, int d)
{
    bool* switches[4] = {&m_bPaveSwitchA, &m_bPaveSwitchB, &m_bPaveSwitchC, &m_bPaveSwitchD};
    const int values[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k)
        if (values[k] >= 0)
            *switches[k] = values[k] > 0;
    return d;
}

void CPassLoopPaverObj::addNodeRecord(const MeshNode2D& record, int skipKnown, std::vector<MeshNode2D>& list)
{
    if (skipKnown && m_NodeIndex.count(record.id))
        return;
    m_NodeIndex[record.id] = static_cast<int32_t>(list.size());
    list.push_back(record);
}

void CPassLoopPaverObj::clearNodeRecords(std::vector<MeshNode2D>& list)
{
    m_NodeIndex.clear();
    list.clear();
}

int CPassLoopPaverObj::findNodeIndex(int id)
{
    const auto found = m_NodeIndex.find(id);
    return found == m_NodeIndex.end() ? -1 : found->second;
}

CPassLoopPaverObj* createLoopPaver(int, const int32_t*, const double*, const double*, const double*)
{
    QOR_NOT_YET_BUILT();
}

int deleteLoopPaver(CPassLoopPaverObj* paver)
{
    delete paver;
    return 0;
}

bool hasRepeatedNode(int, const int32_t*) { QOR_NOT_YET_BUILT(); }
int isSlitLoop(int, const int32_t*, const double*, const double*) { QOR_NOT_YET_BUILT(); }
bool findPinchNodes(int, const int32_t*, const double*, const double*, int*, int32_t*, int) { QOR_NOT_YET_BUILT(); }
bool findTripleNode(int, const int32_t*, const double*, const double*, int*, int32_t*, int) { QOR_NOT_YET_BUILT(); }
double loopSizeSpread(int, const double*, const double*) { QOR_NOT_YET_BUILT(); }
int loopAreaRatio(int, const double*, const double*, int, const double*, const double*, double, double*)
{
    QOR_NOT_YET_BUILT();
}
int checkNewLoopSpacing(Mesh2DContext*, CPassLoopPaverObj*, double, CPassContourloop*, int*) { QOR_NOT_YET_BUILT(); }
bool hasLongEdges(int, const double*, const double*, double) { QOR_NOT_YET_BUILT(); }
void nodeSpan(double*, int, const double[2], const double[2], const double[2]) { QOR_NOT_YET_BUILT(); }
double meanLoopSize(const CPassContourloop*) { QOR_NOT_YET_BUILT(); }
int loopCornerCosines(Mesh2DContext*, int&, const double*, const double*, double*, double*, double*, int*)
{
    QOR_NOT_YET_BUILT();
}
int resetContourLoop(int, CPassContourloop*) { QOR_NOT_YET_BUILT(); }
