// The one out-of-line member of the exported exception class: it anchors the
// class's dispatch table and type information in the library.
#include "qor/qor_exception.h"

namespace TYX::CaeQor {

Error::~Error() = default;

}  // namespace TYX::CaeQor
