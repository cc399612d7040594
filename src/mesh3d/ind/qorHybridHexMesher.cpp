#include "qorHybridHexMesher.h"

#include "INode.h"
#include "qorServices.h"
#include "qor/qor_supports.h"
#include "qor_error.h"

namespace {

qorHybridHexMesher* g_pzInstance = nullptr;

}  // namespace

bool qorHybridHexMesher::ById::operator()(const INode* a, const INode* b) const
{
    return a->queryId() < b->queryId();
}

qorHybridHexMesher* qorHybridHexMesher::getInstance()
{
    if (g_pzInstance == nullptr)
        g_pzInstance = new qorHybridHexMesher();
    return g_pzInstance;
}

void qorHybridHexMesher::deleteInstance()
{
    delete g_pzInstance;
    g_pzInstance = nullptr;
}

bool qorHybridHexMesher::hasInstance() { return g_pzInstance != nullptr; }

qorHybridHexMesher::qorHybridHexMesher() : m_pzSupport(qorServices::getHybridMesherSupport())
{
    m_bHybridOn = m_pzSupport != nullptr && m_pzSupport->isHybridMeshingOn();
}

qorHybridHexMesher::~qorHybridHexMesher() = default;

void qorHybridHexMesher::Reset()
{
    m_zVolumes.clear();
    m_zMesherIndex.clear();
    m_zLinearHexas.clear();
}

// The hybrid-hex module conversation is not part of this build: a request
// with hybrid meshing on stops at the registration.
void qorHybridHexMesher::AddMeshVolume(IMeshVolume*)
{
    QOR_NOT_YET_BUILT();
}

void qorHybridHexMesher::ModifyMeshVolumes()
{
    QOR_NOT_YET_BUILT();
}

int qorHybridHexMesher::GetHexaOrder()
{
    QOR_NOT_YET_BUILT();
}

void qorHybridHexMesher::AddHexasToVolumes()
{
    QOR_NOT_YET_BUILT();
}

void qorHybridHexMesher::AddPyramidsToVolumes()
{
    QOR_NOT_YET_BUILT();
}

void qorHybridHexMesher::CreateDropMidNodes()
{
    QOR_NOT_YET_BUILT();
}

bool qorHybridHexMesher::IsPyramidBaseNode(INode* node)
{
    return node != nullptr && m_zPyramidBaseNodes.count(node) != 0;
}

const std::vector<IElement*>& qorHybridHexMesher::GetLinearHexas(IMeshVolume* volume) const
{
    const auto found = m_zMesherIndex.find(volume);
    if (found == m_zMesherIndex.end() || found->second < 0 ||
        static_cast<size_t>(found->second) >= m_zLinearHexas.size())
        return m_zNoElements;
    return m_zLinearHexas[static_cast<size_t>(found->second)];
}

int qorHybridHexMesher::GetNumLinearHexas(IMeshVolume* volume) const
{
    return static_cast<int>(GetLinearHexas(volume).size());
}

bool qorHybridHexMesher::GetDropMidNode(int index, INode*& first, INode*& second, INode*& mid) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_zDropMidNodes.size())
        return false;
    const DropMidNode& entry = m_zDropMidNodes[static_cast<size_t>(index)];
    first = entry.first;
    second = entry.second;
    mid = entry.mid;
    return true;
}
