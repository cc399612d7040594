// Progress reporters of the acoustic jobs.
#include "KWZRuvMushroomProgressReporter.h"

#include "qorReportChannels.h"
#include "qorServices.h"

#include "qor/qor_supports.h"

void KWZRuvReportMessage(const char* text)
{
    // A null text is dropped here and reaches neither the debug interface nor the log.
    if (text == nullptr)
        return;
    if (TYX::CaeQor::IDebugSupport* debug = qorServices::getDebugSupport())
        debug->printReportText(text);
    // Runs whether or not a debug interface took the text, so the log receives it either way.
    qorLogWrite(1, text);
}

void KWZRuvMushroomTestReporter::ReportMessage(const char* text) { KWZRuvReportMessage(text); }

void KWZRuvVolumizeTestReporter::ReportMessage(const char* text) { KWZRuvReportMessage(text); }
