// Shared by the fuzz targets that drive the library as a host: qorInit
// over the reference host's callback tables, and a private scratch folder.
#ifndef QOR_FUZZ_HOST_H
#define QOR_FUZZ_HOST_H

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "qor/qor.h"

namespace fuzzhost {

[[noreturn]] inline void fault(const char* what)
{
    std::fprintf(stderr, "fuzz fault: %s\n", what);
    std::abort();
}

inline void check(bool ok, const char* what)
{
    if (!ok)
        fault(what);
}

// Starts the library on the host's answers, served through the tables.
inline int start(qorhost::ReferenceHost& host)
{
    const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
    return qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                   &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                   &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
}

// A fresh folder of its own below QOR_TEST_TMP (or TMPDIR, or /tmp), made
// once per process; ends with '/'.
inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("QOR_TEST_TMP");
        if (base == nullptr || *base == '\0')
            base = std::getenv("TMPDIR");
        const std::string parent = base && *base ? base : "/tmp";
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        std::string pattern = parent + "/qor-fuzz-XXXXXX";
        std::string made;
        if (char* p = mkdtemp(pattern.data()))
            made = std::string(p) + "/";
        if (made.empty())
            fault("no scratch folder");
        return made;
    }();
    return folder;
}

}  // namespace fuzzhost

#endif
