// The remesher driver over the scripted toolkit: the reference host's
// services with a loader of the test's choice, report channel 1 captured.
#ifndef QOR_TEST_REMESH_DRIVER_FIXTURE_H
#define QOR_TEST_REMESH_DRIVER_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ReportCaptureTestBase.h"
#include "ScriptedPxbToolkit.h"
#include "qorServices.h"
#include "qorVorbRemesherDriver.h"

template <class Base>
class RemeshDriverTestOf : public ReportCaptureTest<Base> {
protected:
    void SetUp() override
    {
        ReportCaptureTest<Base>::SetUp();
        useLoader(&loader);
    }

    // Services with this loader (null: none registered).
    void useLoader(TYX::CaeQor::IPxbLibraryLoader* chosen)
    {
        m_zRecord = this->host.services();
        m_zRecord.pzPxbLibraryLoader = chosen;
        qorServices::set(&m_zRecord);
    }

    // A driver with the scripted toolkit loaded.
    std::unique_ptr<qorVorbRemesherDriver> loadedDriver()
    {
        auto driver = std::make_unique<qorVorbRemesherDriver>();
        EXPECT_EQ(driver->loadToolkit(), 0);
        return driver;
    }

    static size_t occurrences(const std::string& text, const std::string& line)
    {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }

    qorhost::ScriptedPxbToolkit toolkit;
    qorhost::ScriptedPxbLibraryLoader loader;

private:
    TYX::CaeQor::MeshGeomSupportServices m_zRecord{};
};

#endif
