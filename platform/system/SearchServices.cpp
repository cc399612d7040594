/*
 * Builds a list of possible kit directories from two environment variables, in order of
 * preference, and returns the first that exists on disk.
 */
#include "SearchServices.h"

#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "ENV_environment.h"

namespace TYX::System::SearchServices {

std::string LocateKitDirectory(const char* kit, bool mustExist)
{
    if (kit == nullptr || *kit == '\0')
        return std::string();
    std::vector<std::string> candidates;
    std::istringstream roots(ENV_translate_variable("OPW_ROOTS"));
    std::string root;
    // With roots "/a;;/b" and kit "K" this adds /a/wntx64/kits/K and /b/wntx64/kits/K.
    while (std::getline(roots, root, ';'))
        if (!root.empty())
            candidates.push_back(root + "/wntx64/kits/" + kit);
    const std::string base = ENV_translate_variable("VUQE_BASE_DIR");
    if (!base.empty())
        candidates.push_back(base + "/" + kit);
    for (const std::string& candidate : candidates) {
        // With the error_code overload a path that cannot be examined counts as missing instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_directory(candidate, error))
            return candidate;
    }
    if (!mustExist && !candidates.empty())
        return candidates.front();
    return std::string();
}

}  // namespace TYX::System::SearchServices
