// The fatal reports of one face request, by entity.
#include "qorRunFatalLog.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace {

// Faces are loaded on several threads at once, and report from them.
std::mutex s_zLogMutex;
int s_iDepth = 0;
// (kind, id) -> first code.
std::unordered_map<uint64_t, int> s_zFirstCodes;

uint64_t keyOf(int entityKind, int entityId)
{
    return (static_cast<uint64_t>(static_cast<uint32_t>(entityKind)) << 32) | static_cast<uint32_t>(entityId);
}

}  // namespace

namespace qorRunFatalLog {

void start()
{
    std::lock_guard<std::mutex> zLock(s_zLogMutex);
    if (s_iDepth++ == 0)
        s_zFirstCodes.clear();
}

void stop()
{
    std::lock_guard<std::mutex> zLock(s_zLogMutex);
    if (s_iDepth > 0 && --s_iDepth == 0)
        s_zFirstCodes.clear();
}

void note(int code, int entityId, int entityKind)
{
    if (code == 0 || entityId <= 0)
        return;
    std::lock_guard<std::mutex> zLock(s_zLogMutex);
    if (s_iDepth > 0)
        s_zFirstCodes.emplace(keyOf(entityKind, entityId), code);
}

int firstCode(int entityKind, int entityId)
{
    std::lock_guard<std::mutex> zLock(s_zLogMutex);
    const auto it = s_zFirstCodes.find(keyOf(entityKind, entityId));
    return it != s_zFirstCodes.end() ? it->second : 0;
}

}  // namespace qorRunFatalLog
