// Reports of fatal errors and warnings on a host entity.
#include "qorErrorReport.h"

#include <cstdarg>
#include <cstdio>

#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qor/qor.h"
#include "qorDebugWrappers.h"
#include "qorServices.h"
#include "qorErrorText.h"
#include "qorReportChannels.h"
#include "qorRunFatalLog.h"
#include "qorUnmeshableCause.h"

namespace {

constexpr size_t kMessageSize = 208;
constexpr size_t kLineSize = 208;
constexpr size_t kKindNameSize = 200;

const char* const kSeparator = "================================================\n";

// "Failed to mesh": what the host hears for a failure whose own code is not
// one it can decode (0 or one of the internal negative states).
constexpr int32_t kGeneralFailure = 1;

// The code a face's unmeshable mark is reported with on this thread; 0
// when no step holds one.
thread_local int t_iUnmeshableCause = 0;

// Report buffers, overwritten by the next report; one set per thread, since
// faces loaded side by side on pool threads report their own failures.
thread_local char s_asMessage[kMessageSize];
thread_local char s_asReportLine[kLineSize];
thread_local char s_asKindName[kKindNameSize];

// Bounded formatting into a report buffer; a longer line is cut.
__attribute__((format(printf, 3, 4))) void formatInto(char* psBuffer, size_t uSize, const char* psFormat, ...)
{
    va_list zArgs;
    va_start(zArgs, psFormat);
    std::vsnprintf(psBuffer, uSize, psFormat, zArgs);
    va_end(zArgs);
}

const char* kindName(int32_t iEntityKind, int32_t iEntityId)
{
    if (iEntityKind == -1 || iEntityId <= 0)
        return "GEOMETRY_UNKNOWN";
    switch (iEntityKind) {
    case 0:
        return "VOLUME";
    case 1:
        return "SURFACE";
    case 3:
        return "EDGE";
    case 4:
        return "VERTEX";
    default:
        return "GEOMETRY_UNKNOWN";
    }
}

// Records the failed entity (with its failed elements) in the error
// container, so that the host can ask afterwards which entities failed with
// which codes: a volume, a face registered in the topology registry that is
// not a repair face, an edge likewise, or a vertex.  Other kinds are only
// reported.
void recordFatalError(int32_t iCode, int32_t iEntityId, int32_t iEntityKind,
                      const std::vector<int32_t>* pElementIds)
{
    if (iEntityKind == -1 || iEntityId <= 0)
        return;
    CErrorContainer* pzErrors = CErrorContainer::getInstance();
    if (pzErrors == nullptr)
        return;
    switch (iEntityKind) {
    case 0:
        pzErrors->addBodyError(iCode, iEntityId, pElementIds);
        break;
    case 1: {
        IMeshFace* pzFace = CAppWorkSpace::getInstance()->findMeshFace(iEntityId);
        if (pzFace != nullptr && !pzFace->isRepairFace())
            pzErrors->addFaceError(iCode, iEntityId, pElementIds);
        break;
    }
    case 3: {
        const IMeshEdge* pzEdge = CAppWorkSpace::getInstance()->findMeshEdge(iEntityId);
        if (pzEdge != nullptr && !pzEdge->isRepairEdge())
            pzErrors->addEdgeError(iCode, iEntityId, pElementIds);
        break;
    }
    case 4:
        pzErrors->addVertexError(iCode, iEntityId, pElementIds);
        break;
    default:
        break;
    }
}

// Warnings that also belong in the main report file.
bool isLoggedWarning(int32_t iCode)
{
    return (iCode >= 76 && iCode <= 82) || iCode == 105 || iCode == 124 || iCode == 171 ||
           (iCode >= 174 && iCode <= 179) || iCode == -4;
}

void writeToMainReport(const char* psLine)
{
    qorLogOpen(1);
    qorLogWrite(1, psLine);
    qorLogClose(1);
}

}  // namespace

void REPORT_FATAL_ERROR(const char* psText, int32_t iCode, int32_t iEntityId, int32_t iEntityKind,
                        const std::vector<int32_t>* pElementIds)
{
    if (psText == nullptr)
        psText = "";
    formatInto(s_asReportLine, sizeof(s_asReportLine), "%s\n", psText);
    qorDebugPrintText(s_asReportLine);

    decodeErrorText(iCode, s_asMessage, sizeof(s_asMessage));
    formatInto(s_asKindName, sizeof(s_asKindName), "%s", kindName(iEntityKind, iEntityId));
    recordFatalError(iCode, iEntityId, iEntityKind, pElementIds);
    qorRunFatalLog::note(iCode, iEntityId, iEntityKind);

    formatInto(s_asReportLine, sizeof(s_asReportLine), "REPORT_FATAL_ERROR - %s : %s %s TAG/ID = %d \n", psText,
                  s_asMessage, s_asKindName, static_cast<int>(iEntityId));
    qorDebugPrintText(s_asReportLine);
    writeToMainReport(s_asReportLine);

    // The host hears a failure code it can decode: 0 and the internal
    // negative states (not meshed, unmeshable, ...) are no failure codes.
    if (TYX::CaeQor::IErrorHandler* pzHandler = qorServices::getErrorHandler())
        pzHandler->reportFatalError(iCode > 0 ? iCode : kGeneralFailure, iEntityKind, iEntityId);

    qorDebugPrintText(kSeparator);
}

void REPORT_WARNING(const char* psText, int32_t iCode, int32_t iEntityId, int32_t iEntityKind)
{
    if (psText == nullptr)
        psText = "";
    decodeErrorText(iCode, s_asMessage, sizeof(s_asMessage));
    formatInto(s_asReportLine, sizeof(s_asReportLine), " %s - REPORT_WARNING : %s entity ID = %d \n", psText,
                  s_asMessage, static_cast<int>(iEntityId));
    qorDebugPrintText(s_asReportLine);
    if (isLoggedWarning(iCode))
        writeToMainReport(s_asReportLine);

    // A negative code is an internal state (a face sent back to be meshed
    // again, ...), not a warning the host can decode: it stays in the log.
    if (iCode > 0) {
        if (TYX::CaeQor::IErrorHandler* pzHandler = qorServices::getErrorHandler())
            pzHandler->reportWarning(iCode, iEntityKind, iEntityId);
    }

    qorDebugPrintText(kSeparator);
}

qorUnmeshableCause::qorUnmeshableCause(int code) noexcept : m_iPrevious(t_iUnmeshableCause)
{
    t_iUnmeshableCause = code > 0 ? code : 0;
}

qorUnmeshableCause::~qorUnmeshableCause()
{
    t_iUnmeshableCause = m_iPrevious;
}

int qorUnmeshableCause::current() noexcept
{
    return t_iUnmeshableCause > 0 ? t_iUnmeshableCause : kGeneralFailure;
}
