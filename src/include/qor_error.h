// The library's exception and its general error codes.
#ifndef QOR_ERROR_H
#define QOR_ERROR_H

#include <cstdint>

namespace TYX::CaeQor {

// Every failure inside the library travels as an Error carrying one code;
// thrown by value, caught by reference.  0 means success.  Two reserved
// words travel with the code; they start at 0 and copies carry them along.
class Error {
public:
    explicit Error(int32_t code) noexcept : m_iCode(code), m_iReserved1(0), m_iReserved2(0) {}
    Error(const Error&) noexcept = default;
    Error& operator=(const Error&) noexcept = default;
    virtual ~Error() = default;

    int32_t queryCode() const noexcept { return m_iCode; }

private:
    int32_t m_iCode;
    int32_t m_iReserved1;
    int32_t m_iReserved2;
};

}  // namespace TYX::CaeQor

// General error codes thrown by value where an Error is not used (the
// allocator throws 28 this way).  The values are codes of the message table.
enum qor_TeGeneralErrorType : int32_t {
    QOR_GENERAL_NO_ERROR = 0,
    QOR_GENERAL_FAILED = 1,
    QOR_GENERAL_NOT_IMPLEMENTED = 3,
    QOR_GENERAL_PROCESS_ABORTED = 27,
    QOR_GENERAL_NOT_ENOUGH_MEMORY = 28,
};

// Marks a call into a part of the library that is not in this build yet:
// it fails with code 3 ("Mesher Not Implemented"), never a silent success.
#define QOR_NOT_YET_BUILT() throw ::TYX::CaeQor::Error(3)

#endif
