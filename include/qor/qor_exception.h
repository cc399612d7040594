// The exception through which the library reports a failure to a C++ host
// that calls the class interface directly (an abort requested outside a
// meshing operation, a query without a handler of its own).  C++ only.
#ifndef QOR_EXCEPTION_H
#define QOR_EXCEPTION_H

#include <cstdint>

#include "qor/qor_export.h"

namespace TYX::CaeQor {

// Carries one error code (0 means success; qorDecodeError gives its text).
// Thrown by value, caught by reference.  Two reserved words travel with the
// code; they start at 0 and copies carry them along.  The destructor is
// defined in the library, so the dispatch table and type information exist
// once, in the library, and a host's catch (const Error&) matches what the
// library throws.
class QOR_API Error {
public:
    explicit Error(int32_t code) noexcept : m_iCode(code), m_iReserved1(0), m_iReserved2(0) {}
    Error(const Error&) noexcept = default;
    Error& operator=(const Error&) noexcept = default;
    virtual ~Error();

    int32_t queryCode() const noexcept { return m_iCode; }

private:
    int32_t m_iCode;
    int32_t m_iReserved1;
    int32_t m_iReserved2;
};

}  // namespace TYX::CaeQor

#endif
