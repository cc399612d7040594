#include "AFaceImprinter.h"

#include <memory>

#include "AImprintShaper.h"
#include "CBoxShaper.h"
#include "CCircleShaper.h"
#include "CUtilMeshFace.h"
#include "IMeshFace.h"
#include "qorMeshToolFactory.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {
constexpr int kSurfaceMeshingMode = 3;
}  // namespace

AFaceImprinter::~AFaceImprinter() = default;

int AFaceImprinter::imprintFaces(int count, IMeshFace** faces) { return runPass(count, faces, false); }

int AFaceImprinter::imprintFacesSecondMode(int count, IMeshFace** faces) { return runPass(count, faces, true); }

// One shaper at a time: the shaper of a face is replaced (and deleted) by
// the next accepted face's, the last one when the pass ends, also when an
// exception ends it.  A gap or an abort is passed on, never answered.
int AFaceImprinter::runPass(int count, IMeshFace** faces, bool secondMode)
{
    std::unique_ptr<AImprintShaper> shaper;
    for (int i = 0; i < count && faces != nullptr; ++i) {
        IMeshFace* face = faces[i];
        try {
            if (!acceptsFace(face))
                continue;
            shaper.reset(createShaper(face));
        } catch (...) {
            qorRethrowIfNotBuiltOrAborted();
            int code = 1;
            return qorIntegerCodeOfCurrentException(code) ? code : 1;
        }
        if (!shaper)
            continue;
        if (secondMode)
            (void)runShaperSecondMode(shaper.get(), face);
        else
            (void)runShaper(shaper.get(), face);
    }
    return 0;
}

int AFaceImprinter::runShaper(AImprintShaper* shaper, IMeshFace* face)
{
    if (shaper == nullptr)
        return 1;
    try {
        return shaper->shapeFace(face);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int AFaceImprinter::runShaperSecondMode(AImprintShaper* shaper, IMeshFace* face)
{
    if (shaper == nullptr)
        return 1;
    try {
        return shaper->decomposeFace(face);
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 1;
    }
}

int AFaceImprinter::queryShaperKind() { return m_iShaperKind; }

int AFaceImprinter::queryShaperKindAgain() { return m_iShaperKind; }

void AFaceImprinter::setShaperKind(int kind) { m_iShaperKind = kind; }

bool AFaceImprinter::acceptsFace(IMeshFace* face)
{
    if (face == nullptr)
        return false;
    qorMeshToolFactory* factory = qorMeshToolFactory::getInstance();
    if (factory == nullptr)
        return false;
    if (!qorRunState::isHostPatchMode() && factory->getMeshingMode() != kSurfaceMeshingMode)
        return false;
    if (!CUtilMeshFace::isImprintCandidate(face))
        return false;
    // Imprinted (decomposed by a shaper), the two multiblock marks, the
    // host's map-mesh flag, annular, and the host attribute 14 mark.
    return !face->isBlockDecomposed() && face->queryDecompositionFlagA() == 0 && !face->isFillet() &&
           !face->isAnnular() && face->queryDecompositionFlagB() == 0 && !face->isDimple();
}

AImprintShaper* AFaceImprinter::createShaper(IMeshFace* face)
{
    switch (m_iShaperKind) {
    case 0: {
        std::unique_ptr<AImprintShaper> shaper(new CBoxShaper());
        m_iShaperKind = shaper->queryPreferredImprinterKind(face);
        return shaper.release();
    }
    case 1:
        return new CBoxShaper();
    case 2:
        return new CCircleShaper();
    default:
        return nullptr;
    }
}
