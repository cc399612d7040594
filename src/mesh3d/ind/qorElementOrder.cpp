// Mid-side node generation is not part of this build yet: its passes fail
// with code 3.  Element faces of solids are made here.
#include "qorElementOrder.h"

#include <exception>
#include <stdexcept>

#include "CFemFactory.h"
#include "qorReportChannels.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

qorElementOrder::qorElementOrder() = default;

qorElementOrder::~qorElementOrder() = default;

int qorElementOrder::modifyEdgeElementOrder(int, IMeshEdge**)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::modifyElementOrder(int, IMeshFace**)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::modifyElementOrder(int, IMeshVolume**)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::buildElementEdgeHash(int, IMeshVolume**)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::printMidNodeReport()
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::CreateSolidElementsBRep(const std::vector<IElement*>& elements)
{
    if (elements.empty())
        return 0;
    qorVolumeMesherOptions* options = qorVolumeMesherOptions::getInstance();
    if (options == nullptr)
        return 1;
    // Already on: the elements got their faces when they were made.
    if (options->isElementFaceSwitchOn())
        return 0;
    options->setElementFaceSwitchOn();
    try {
        CFemFactory* factory = CFemFactory::getInstance();
        for (IElement* element : elements)
            if (element != nullptr)
                factory->createSolidElementFaces(element);
    } catch (const std::logic_error& error) {
        qorLogPrintf(" qorElementOrder::CreateSolidElementsBRep : logic_error (Warning only) - %s\n", error.what());
        options->setElementFaceSwitchOff();
        return 1;
    } catch (const std::exception& error) {
        qorLogPrintf(" qorElementOrder::CreateSolidElementsBRep : Exception thrown - %s\n", error.what());
        options->setElementFaceSwitchOff();
        return 1;
    } catch (...) {
        options->setElementFaceSwitchOff();
        throw;
    }
    options->setElementFaceSwitchOff();
    return 0;
}
