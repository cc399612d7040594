// What the library sets up when it is loaded, before any entry point runs:
// its registration with the localisation services, the log mutex and the
// face tables of the solid element classes.
#ifndef QOR_LOAD_TIME_SETUP_H
#define QOR_LOAD_TIME_SETUP_H

#include "SystemL10N.h"

// The library's registrant, constructed at load with "libqor" and never
// destroyed.
const TYX::System::L10N::LibraryRegistrant& qorLibraryRegistrant();

// True once the load-time set-up has run.
bool qorLoadTimeSetupDone();

#endif
