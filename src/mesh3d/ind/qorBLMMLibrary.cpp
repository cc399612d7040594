/*
 * Loads the boundary-layer module on demand and hands out its volume and surface objects through
 * one process-wide holder. The loading calls create the holder, while the object getters only read
 * it, so a load has to come first for them to return anything. Entry points are looked up by name
 * at the moment they are needed, and the objects obtained are cached in the holder. Release undoes
 * this in reverse: objects first, then the module, then the holder, after which a new load can
 * start over.
 */
#include "qorBLMMLibrary.h"

#include "BLMM_Interfaces.h"
#include "ENV_environment.h"
#include "LDR_loader.h"

#include <sstream>

namespace {

qorBLMMLibrary* g_pzBLMMLibrary = nullptr;

// Flags of the module load (every symbol resolved now, kept local) and of
// the unload (close now).
constexpr int kLoadFlags = LDR_LOAD_NOW | LDR_LOAD_LOCAL;
constexpr int kUnloadFlags = LDR_UNLOAD_NOW;

// The cast trusts the caller to name the function type that matches the symbol. Callers test the
// pointer before calling through it.
template <typename Function>
Function lookUp(LDR_module* module, const char* name)
{
    return reinterpret_cast<Function>(LDR_find_symbol(module, std::string(name).c_str()));
}

}  // namespace

qorBLMMLibrary* qorBLMMLibrary::instance()
{
    if (g_pzBLMMLibrary == nullptr)
        g_pzBLMMLibrary = new qorBLMMLibrary();
    return g_pzBLMMLibrary;
}

bool qorBLMMLibrary::hasInstance()
{
    return g_pzBLMMLibrary != nullptr;
}

// The holder comes back even when loading failed, so callers must check its module. A failed load
// leaves the module null, and the next call therefore tries again.
qorBLMMLibrary* qorBLMMLibrary::getLoaded()
{
    qorBLMMLibrary* holder = instance();
    if (holder->m_pzModule == nullptr)
        holder->load();
    return holder;
}

qorBLMMLibrary* qorBLMMLibrary::getLoadedFor2D()
{
    qorBLMMLibrary* holder = instance();
    // With the module already loaded, the surface object is not fetched here; getSurfaceMesher
    // fetches it when asked.
    if (holder->m_pzModule != nullptr)
        return holder;
    holder->load();
    if (holder->m_pzModule != nullptr && holder->m_pzSurfaceMesher == nullptr) {
        if (auto create = lookUp<BLMM_GetMesher2DFunction>(holder->m_pzModule, BLMM_GET_MESHER_2D))
            holder->m_pzSurfaceMesher = create();
    }
    return holder;
}

IBLMMVolumeMesher* qorBLMMLibrary::getVolumeMesher()
{
    // The pointer is read directly instead of through instance(), so asking for an object never
    // creates a holder.
    qorBLMMLibrary* holder = g_pzBLMMLibrary;
    if (holder == nullptr)
        return nullptr;
    if (holder->m_pzVolumeMesher == nullptr && holder->m_pzModule != nullptr) {
        if (auto create = lookUp<BLMM_GetMesher3DFunction>(holder->m_pzModule, BLMM_GET_MESHER_3D))
            holder->m_pzVolumeMesher = create();
    }
    return holder->m_pzVolumeMesher;
}

IBLMMSurfaceMesher* qorBLMMLibrary::getSurfaceMesher()
{
    qorBLMMLibrary* holder = g_pzBLMMLibrary;
    if (holder == nullptr)
        return nullptr;
    if (holder->m_pzSurfaceMesher == nullptr && holder->m_pzModule != nullptr) {
        if (auto create = lookUp<BLMM_GetMesher2DFunction>(holder->m_pzModule, BLMM_GET_MESHER_2D))
            holder->m_pzSurfaceMesher = create();
    }
    return holder->m_pzSurfaceMesher;
}

void qorBLMMLibrary::release()
{
    qorBLMMLibrary* holder = g_pzBLMMLibrary;
    if (holder == nullptr)
        return;
    // The objects must go back before the unload, because the functions that release them live in
    // the module itself. Pointers handed out earlier are unusable afterwards.
    if (holder->m_pzModule != nullptr) {
        if (holder->m_pzVolumeMesher != nullptr) {
            if (auto drop = lookUp<BLMM_ReleaseMesher3DFunction>(holder->m_pzModule, BLMM_RELEASE_MESHER_3D)) {
                drop(holder->m_pzVolumeMesher);
                holder->m_pzVolumeMesher = nullptr;
            }
        }
        if (holder->m_pzSurfaceMesher != nullptr) {
            if (auto drop = lookUp<BLMM_ReleaseMesher2DFunction>(holder->m_pzModule, BLMM_RELEASE_MESHER_2D)) {
                drop(holder->m_pzSurfaceMesher);
                holder->m_pzSurfaceMesher = nullptr;
            }
        }
        LDR_unload_image(holder->m_pzModule, kUnloadFlags);
        holder->m_pzModule = nullptr;
    }
    delete holder;
    g_pzBLMMLibrary = nullptr;
}

std::string qorBLMMLibrary::buildSearchPath()
{
    std::string path;
    const std::string direct = ENV_translate_variable("VUQE_RZA_DIR");
    if (!direct.empty())
        path += direct + ";";
    const std::string roots = ENV_translate_variable("OPW_ROOTS");
    std::istringstream list(roots);
    std::string root;
    while (std::getline(list, root, ';')) {
        // Empty pieces are skipped, and each entry ends with its own semicolon. Roots of "A;;B"
        // add "A/wntx64/kits/ybcae_extras/rza;B/wntx64/kits/ybcae_extras/rza;".
        if (!root.empty())
            path += root + "/wntx64/kits" + "/ybcae_extras/rza;";
    }
    const std::string base = ENV_translate_variable("VUQE_BASE_DIR");
    if (!base.empty())
        path += base + "/ybcae_extras/rza;";
    return path;
}

void qorBLMMLibrary::load()
{
    const std::string path = buildSearchPath();
    m_pzModule = LDR_LoadModule(kModuleName, path.c_str(), kLoadFlags);
}
