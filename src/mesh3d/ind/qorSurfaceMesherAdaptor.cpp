// The adaptor's source-to-target mapping entry: the mapper singleton with
// the driver's arguments unchanged.
#include "qorSurfaceMesherAdaptor.h"

#include <new>

#include "qorSourceTargetMapper.h"
#include "qor_error.h"

namespace qorSurfaceMesherAdaptor {

int mapSourceTargetMesh(int first, int second, int third, int* firstIds, int* secondIds, int* thirdIds, int fourth,
                        int* fourthIds, int* fifthIds, int* sixthIds, int* seventhIds, int* eighthIds, int* ninthIds)
{
    try {
        return qorSourceTargetMapper::getInstance()->mapSourceMeshToTarget(
            first, second, third, firstIds, secondIds, thirdIds, fourth, fourthIds, fifthIds, sixthIds, seventhIds,
            eighthIds, ninthIds);
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (int code) {
        return code != 0 ? code : 1;
    } catch (const std::bad_alloc&) {
        return 28;
    } catch (...) {
        // Never 0 over a mapping that did not finish.
        return 1;
    }
}

}  // namespace qorSurfaceMesherAdaptor
