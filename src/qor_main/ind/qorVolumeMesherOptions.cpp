/*
 * Answers the settings questions of volume meshing from a mix of host answers, local values and
 * fixed results. Some getters ask the host's mesh options on each call, while others ask once and
 * keep the answer behind a bit in m_uFlags. For the through-thickness and remesh-state settings, a
 * local set raises the same bit that the getter tests, which stops the host from being asked until
 * the matching clear call. All of this state sits in one shared object, and resetOverrides returns
 * it to its starting values.
 */
#include "qorVolumeMesherOptions.h"

#include <new>

#include "qorMeshToolFactory.h"
#include "qorServices.h"

using TYX::CaeQor::IMeshOptionsSupport;

namespace {

qorVolumeMesherOptions* g_pzInstance = nullptr;

IMeshOptionsSupport* optionsSupport() { return qorServices::getMeshOptionsSupport(); }

}  // namespace

qorVolumeMesherOptions* qorVolumeMesherOptions::getInstance()
{
    // A failed allocation leaves the pointer null, so the next call tries again and callers must
    // be ready for a null result.
    if (g_pzInstance == nullptr) {
        g_pzInstance = new (std::nothrow) qorVolumeMesherOptions();
    }
    return g_pzInstance;
}

void qorVolumeMesherOptions::resetOverrides()
{
    qorVolumeMesherOptions* pzOptions = getInstance();
    if (pzOptions != nullptr) {
        pzOptions->clearAll();
    }
}

void qorVolumeMesherOptions::clearAll()
{
    m_iVolumeMesherType = 0;
    m_iRemeshOption = 0;
    m_byRemeshState = 0;
    m_byMidnodeOption = 0;
    m_byElementFaceSwitch = 0;
    m_byTwoElementsThroughThickness = 0;
    m_bySliverOption = 0;
    m_byMidnodeCurving = 0;
    // Dropping the bits is what makes the ask-once getters go back to the host; with only the
    // values zeroed, they would return 0 as a known answer.
    m_uFlags = 0;
    m_byFrozenElements = 0;
    m_byFrozenElementsSet = 0;
}

int qorVolumeMesherOptions::getVolumeRemeshOption()
{
    // The host is asked on each call. The stored value only matters without options support: it is
    // then the last answer received, or 0 after a reset.
    if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
        m_iRemeshOption = pzSupport->queryReTetVolumeOption();
    }
    return m_iRemeshOption;
}

bool qorVolumeMesherOptions::getMidnodeOption()
{
    // The bit is raised only together with a host answer, so a call made without options support
    // returns the stored value and the next call asks again.
    if (!(m_uFlags & kMidnodeOptionAsked)) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            m_byMidnodeOption = pzSupport->queryMidnodeOption() ? 1 : 0;
            m_uFlags |= kMidnodeOptionAsked;
        }
    }
    return m_byMidnodeOption != 0;
}

bool qorVolumeMesherOptions::isTwoElementsThroughThickness()
{
    // The bit means "known", not "asked": setTwoElementsThroughThickness raises it too, and its
    // value then hides the host's.
    if (!(m_uFlags & kTwoElementsKnown)) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            m_byTwoElementsThroughThickness = pzSupport->queryTwoElementsThroughThickness() ? 1 : 0;
            m_uFlags |= kTwoElementsKnown;
        }
    }
    return m_byTwoElementsThroughThickness != 0;
}

void qorVolumeMesherOptions::setElementFaceSwitch(int value)
{
    // The value is cut to 8 bits, so it must lie in 0 to 255 to be kept whole.
    m_byElementFaceSwitch = static_cast<uint8_t>(value);
    m_uFlags |= kElementFaceSwitchSet;
}

void qorVolumeMesherOptions::setTwoElementsThroughThickness(int value)
{
    m_byTwoElementsThroughThickness = static_cast<uint8_t>(value);
    m_uFlags |= kTwoElementsKnown;
}

void qorVolumeMesherOptions::clearElementFaceSwitch()
{
    m_byElementFaceSwitch = 0;
    m_uFlags &= ~kElementFaceSwitchSet;
}

void qorVolumeMesherOptions::clearTwoElementsThroughThickness()
{
    m_byTwoElementsThroughThickness = 0;
    // With the bit down, the next isTwoElementsThroughThickness call asks the host again.
    m_uFlags &= ~kTwoElementsKnown;
}

bool qorVolumeMesherOptions::querySliverFaceOption()
{
    bool bAnswer = false;
    if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
        bAnswer = pzSupport->querySliverFaceOption();
    }
    // Mesher type 6 forces the option on, even when the host has just answered no or there is no
    // options support.
    if (m_iVolumeMesherType == 6) {
        bAnswer = true;
    }
    m_bySliverOption = bAnswer ? 1 : 0;
    return bAnswer;
}

bool qorVolumeMesherOptions::isElementFaceSwitchOn() { return m_byElementFaceSwitch != 0; }

bool qorVolumeMesherOptions::getVolumeMidnodeCurvingOption()
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    // Without a factory the mode counts as 3, which fails the test below, so the answer is false
    // and the host is not asked. A cached answer survives a change of mode: it is hidden in mode 3
    // and returned again in mode 4 or 5.
    const int iMode = pzFactory != nullptr ? pzFactory->getMeshingMode() : 3;
    if (iMode != 4 && iMode != 5) {
        return false;
    }
    if (!(m_uFlags & kMidnodeCurvingAsked)) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            m_byMidnodeCurving = static_cast<uint8_t>(pzSupport->queryMidnodeCurvingOption());
            m_uFlags |= kMidnodeCurvingAsked;
        }
    }
    return m_byMidnodeCurving != 0;
}

int qorVolumeMesherOptions::getVolumeMesherType() { return m_iVolumeMesherType; }

// The remesh state and the facet-load tests answer 0 whatever the host says;
// the host is still asked, as hosts may count on the call.
int qorVolumeMesherOptions::getVolumeRemeshState()
{
    // After setVolumeRemeshState the host call is skipped until clearVolumeRemeshState or a reset.
    if (!(m_uFlags & kRemeshStateSet)) {
        if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
            (void)pzSupport->queryReTetVolumeOption();
        }
    }
    return 0;
}

bool qorVolumeMesherOptions::isPartialFacetDataLoad()
{
    if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
        (void)pzSupport->queryFacetDataLoadOption();
    }
    return false;
}

bool qorVolumeMesherOptions::isFullFacetDataLoad()
{
    if (IMeshOptionsSupport* pzSupport = optionsSupport()) {
        (void)pzSupport->queryFacetDataLoadOption();
    }
    return false;
}

bool qorVolumeMesherOptions::setVolumeRemeshState(int value)
{
    m_byRemeshState = value != 0 ? 1 : 0;
    m_uFlags |= kRemeshStateSet;
    return value != 0;
}

void qorVolumeMesherOptions::setElementFaceSwitchOn()
{
    m_byElementFaceSwitch = 1;
    m_uFlags |= kElementFaceSwitchSet;
}

void qorVolumeMesherOptions::setElementFaceSwitchOff()
{
    // Unlike clearElementFaceSwitch, this leaves the bit raised; isElementFaceSwitchOn reads only
    // the value and answers false after either.
    m_byElementFaceSwitch = 0;
    m_uFlags |= kElementFaceSwitchSet;
}

void qorVolumeMesherOptions::setVolumeMesherType(int type)
{
    m_iVolumeMesherType = type;
    m_uFlags |= kTypeSet;
}

void qorVolumeMesherOptions::clearVolumeRemeshState()
{
    m_byRemeshState = 0;
    m_uFlags &= ~kRemeshStateSet;
}

// ---- frozen volume meshes

void qorVolumeMesherOptions::setFrozenElementsFlag()
{
    // Nothing but clearAll lowers this flag again, so it stays on until resetOverrides.
    m_byFrozenElements = 1;
    m_byFrozenElementsSet = 1;
}

int qorVolumeMesherOptions::queryFrozenElementsFlag() { return m_byFrozenElements; }

// No host mesh option answers these; a host cannot turn them on.
bool qorVolumeMesherOptions::queryAcceptFrozenQuads() { return false; }

bool qorVolumeMesherOptions::queryEmptyTetMeshOption() { return false; }

bool qorVolumeMesherOptions::queryHostSwitchA()
{
    // This reads the host's own mesh method, not m_iVolumeMesherType, so setVolumeMesherType(6)
    // does not turn it on.
    IMeshOptionsSupport* pzSupport = optionsSupport();
    return pzSupport != nullptr && pzSupport->queryVolumeMeshMethod() == 6;
}

// ---- tetrahedral requests

bool qorVolumeMesherOptions::isQuadDominantSkinOn() { return false; }
