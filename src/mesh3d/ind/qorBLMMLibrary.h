// The process-wide holder of the boundary-layer module: it finds and
// loads the module on first request and keeps the volume and surface
// objects the module hands out until it is released.
#ifndef QOR_QORBLMMLIBRARY_H
#define QOR_QORBLMMLIBRARY_H

#include <string>

class IBLMMSurfaceMesher;
class IBLMMVolumeMesher;
struct LDR_module;

class qorBLMMLibrary {
public:
    // The module's name; the loader looks for the platform's file of it.
    static constexpr const char* kModuleName = "TESK_BLMM.dll";

    // Makes the holder if absent and loads the module unless one is loaded.
    static qorBLMMLibrary* getLoaded();
    // Makes the holder if absent; when no module was loaded yet, loads it
    // and takes the surface object.
    static qorBLMMLibrary* getLoadedFor2D();
    // The volume (surface) object, taken from the module on the first ask
    // while it is loaded; null without holder, module or entry point.
    static IBLMMVolumeMesher* getVolumeMesher();
    static IBLMMSurfaceMesher* getSurfaceMesher();
    // Hands both objects back to the module, unloads it and deletes the
    // holder; nothing without a holder.
    static void release();
    // True while the holder exists (asking does not make it).
    static bool hasInstance();

    // The ';'-separated search path: VUQE_RZA_DIR, then each root of
    // OPW_ROOTS with its kit folder, then VUQE_BASE_DIR's folder.  A
    // variable that is unset or empty adds no entry.
    static std::string buildSearchPath();

    LDR_module* queryModule() const { return m_pzModule; }

    qorBLMMLibrary(const qorBLMMLibrary&) = delete;
    qorBLMMLibrary& operator=(const qorBLMMLibrary&) = delete;

private:
    qorBLMMLibrary() = default;
    ~qorBLMMLibrary() = default;
    static qorBLMMLibrary* instance();
    void load();

    IBLMMSurfaceMesher* m_pzSurfaceMesher = nullptr;
    IBLMMVolumeMesher* m_pzVolumeMesher = nullptr;
    LDR_module* m_pzModule = nullptr;
};

#endif
