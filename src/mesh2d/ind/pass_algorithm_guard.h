// Exception handling shared by the paving step passes: a thrown integer
// becomes its value (1 for 0), exhausted memory prints three lines on
// standard output and becomes 28, a call into a part of the library not in
// this build passes on, anything else becomes 1.
#ifndef QOR_PASS_ALGORITHM_GUARD_H
#define QOR_PASS_ALGORITHM_GUARD_H

#include <cstdio>
#include <new>

#include "qor_error.h"

inline void reportPavingAllocationFailure(const char* step, const char* text)
{
    std::printf("Error: %s ..\n", step);
    std::printf("... catch(bad_alloc&) ...\n");
    std::printf("... exception: %s\n", text);
    std::fflush(stdout);
}

template <class Body>
int runPavingStep(const char* step, Body&& body)
{
    try {
        return body();
    } catch (int code) {
        return code != 0 ? code : 1;
    } catch (qor_TeGeneralErrorType code) {
        if (code == QOR_GENERAL_NOT_ENOUGH_MEMORY) {
            reportPavingAllocationFailure(step, "Not enough memory");
            return QOR_GENERAL_NOT_ENOUGH_MEMORY;
        }
        return code != 0 ? static_cast<int>(code) : 1;
    } catch (const std::bad_alloc& error) {
        reportPavingAllocationFailure(step, error.what());
        return QOR_GENERAL_NOT_ENOUGH_MEMORY;
    } catch (const ::TYX::CaeQor::Error& error) {
        if (error.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
        return 1;
    } catch (...) {
        return 1;
    }
}

#endif
