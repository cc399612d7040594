// A stand-in for the outside hex-dominant mesh library: a loadable module
// of its name, which the request loads and never calls.
extern "C" int qorTestVarkolModuleMarker() { return 1; }
