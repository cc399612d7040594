// Kit directories of an installation: the directories below the
// installation roots where optional outside libraries are placed.
#ifndef QOR_SEARCH_SERVICES_H
#define QOR_SEARCH_SERVICES_H

#include <string>

namespace TYX::System::SearchServices {

// The first existing directory <root>/wntx64/kits/<kit> over the roots of
// OPW_ROOTS (separated by ';'), then <VUQE_BASE_DIR>/<kit>; empty when none
// exists.  With mustExist false the first candidate is answered even when
// it is missing.
std::string LocateKitDirectory(const char* kit, bool mustExist);

}  // namespace TYX::System::SearchServices

#endif
