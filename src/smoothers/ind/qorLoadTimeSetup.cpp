#include "qorLoadTimeSetup.h"

#include "CSolidElement.h"
#include "CaeUtils_Logging.h"

namespace {

using TYX::System::L10N::LibraryRegistrant;

// Never destroyed: the localisation services may refer to it until the
// process ends.
LibraryRegistrant* const s_pzRegistrant = new LibraryRegistrant("libqor");

// Creates the objects that must exist before the first entry point: the
// log mutex (shared by the report channels and the utilities' log file) and
// the four solid face tables.  Each is a function-local static, so its
// destruction is registered for unload as it is created here.
bool setUp()
{
    TYX::CaeUtils::Logging::LogFileMutex();
    for (int type : {3, 4, 6, 7})
        solidFaceTableSize(type);
    return true;
}

const bool s_bSetUp = setUp();

}  // namespace

const LibraryRegistrant& qorLibraryRegistrant() { return *s_pzRegistrant; }

bool qorLoadTimeSetupDone() { return s_bSetUp; }
