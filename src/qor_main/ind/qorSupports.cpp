// Out-of-line members of the exported support bases: constructors, copies
// and destructors only set up the dispatch table, since the bases hold no
// data.  Defining the destructor here also emits each base's dispatch table
// and type information once, in the library.
#include "qor/qor_supports.h"

namespace TYX::CaeQor {

#define QOR_DEFINE_SUPPORT_BASE(Name)                          \
    Name::Name() = default;                                    \
    Name::Name(const Name&) = default;                         \
    Name& Name::operator=(const Name&) = default;              \
    Name::~Name() = default;

QOR_DEFINE_SUPPORT_BASE(IVertexSupport)
QOR_DEFINE_SUPPORT_BASE(IEdgeSupport)
QOR_DEFINE_SUPPORT_BASE(IFaceSupport)
QOR_DEFINE_SUPPORT_BASE(IVolumeSupport)
QOR_DEFINE_SUPPORT_BASE(IMeshVertexSupport)
QOR_DEFINE_SUPPORT_BASE(IMeshEdgeSupport)
QOR_DEFINE_SUPPORT_BASE(IMeshFaceSupport)
QOR_DEFINE_SUPPORT_BASE(IMeshVolumeSupport)
QOR_DEFINE_SUPPORT_BASE(IPatchSupport)
QOR_DEFINE_SUPPORT_BASE(IRepairVolumeSupport)
QOR_DEFINE_SUPPORT_BASE(IAnalysisSupport)
QOR_DEFINE_SUPPORT_BASE(IDebugSupport)
QOR_DEFINE_SUPPORT_BASE(IElementSupport)
QOR_DEFINE_SUPPORT_BASE(IMeshOptionsSupport)
QOR_DEFINE_SUPPORT_BASE(IHybridMesherSupport)
QOR_DEFINE_SUPPORT_BASE(IBLOptionsSupport)
QOR_DEFINE_SUPPORT_BASE(IAmSupport)
QOR_DEFINE_SUPPORT_BASE(IAmSupportMeshingSupport)
QOR_DEFINE_SUPPORT_BASE(IVoxelizerSupport)
QOR_DEFINE_SUPPORT_BASE(IMeshingFromFacetsSupport)
QOR_DEFINE_SUPPORT_BASE(IPxbLibraryLoader)

#undef QOR_DEFINE_SUPPORT_BASE

const char* IAmSupport::GetTypeName(Type type)
{
    static const char* const kNames[] = {"Undefined", "Volume", "Block", "Contour", "Web",    "Cone",    "Tree",
                                         "Line",      "Point",  "User",  "Gusset",  "Combined", "Hybrid", "e-Stage"};
    // Unsigned test: negative values fall outside the table too.
    const unsigned uIndex = static_cast<unsigned>(static_cast<int>(type));
    return uIndex < sizeof(kNames) / sizeof(kNames[0]) ? kNames[uIndex] : "";
}

// The error handler has no exported constructor; only its destructor lives here.
IErrorHandler::~IErrorHandler() = default;

bool IFaceSupport::queryHasFacetParameters(int faceId)
{
    return hasFacetParameters(faceId);
}

int IFaceSupport::queryHasFacets(int faceId)
{
    return hasFacets(faceId) ? 1 : 0;
}

}  // namespace TYX::CaeQor
