// The library's exception and its general error codes.
#ifndef QOR_ERROR_H
#define QOR_ERROR_H

#include <cstdint>
#include <new>

// The exception class is part of the public interface: a C++ host catches it.
#include "qor/qor_exception.h"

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

// Inside a catch handler: the code of the exception being handled.  A thrown
// integer or general error code as it is, the library's error by its code,
// 28 for exhausted memory, 1 for anything else.
inline int qorCodeOfCurrentException()
{
    try {
        throw;
    } catch (int code) {
        return code;
    } catch (qor_TeGeneralErrorType code) {
        return static_cast<int>(code);
    } catch (const ::TYX::CaeQor::Error& error) {
        return error.queryCode();
    } catch (const std::bad_alloc&) {
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (...) {
        return QOR_GENERAL_FAILED;
    }
}

// Inside a catch handler: true when the exception being handled is a thrown
// integer or general error code, which code then receives; false for any
// other kind.
inline bool qorIntegerCodeOfCurrentException(int& code)
{
    try {
        throw;
    } catch (int value) {
        code = value;
        return true;
    } catch (qor_TeGeneralErrorType value) {
        code = static_cast<int>(value);
        return true;
    } catch (...) {
        return false;
    }
}

// Inside a catch handler: true when the exception being handled carries a
// code (a thrown integer or general error code, the library's error, 28 for
// exhausted memory), which code then receives; false for any other kind.
inline bool qorKnownCodeOfCurrentException(int& code)
{
    try {
        throw;
    } catch (const ::TYX::CaeQor::Error& error) {
        code = error.queryCode();
        return true;
    } catch (const std::bad_alloc&) {
        code = QOR_GENERAL_NOT_ENOUGH_MEMORY;
        return true;
    } catch (...) {
        return qorIntegerCodeOfCurrentException(code);
    }
}

// Inside a catch handler that answers failures itself: a call into a part of
// the library not built yet is no answer, so its code-3 error goes on.
inline void qorRethrowIfNotBuilt()
{
    try {
        throw;
    } catch (const ::TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
    } catch (...) {
    }
}

// The same, and the abort error goes on too: a host's abort request is no
// failure to answer.
inline void qorRethrowIfNotBuiltOrAborted()
{
    try {
        throw;
    } catch (const ::TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED || error.queryCode() == QOR_GENERAL_PROCESS_ABORTED)
            throw;
    } catch (...) {
    }
}

#endif
