#pragma once
// A Prg from the Velubar module next to a Prg linked in, for the tests that compare them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/render/renderer.hpp"
#include "module_fixture.hpp"
#include "prg/prg.hpp"

namespace ctl::testing {

// A Prg from the Velubar module, placed as a container places it; a local Prg driven the same
// way is the reference.
class VelubarTest : public ::testing::Test {
  protected:
    TempDir dir;
    std::string registry = dir / "registry";
    std::string modulePath = loadableCopy(VELUBAR_MODULE);
    host::BasicSite site, localSite;
    prg::Prg local{localSite};
    std::unique_ptr<client::RemoteControl> bar;

    void SetUp() override {
        EnvVar env("CTL_REGISTRY", registry);
        ASSERT_EQ(client::loadModule(modulePath, "test")->registerServer(), S_OK);
        bar = client::createInstance("VelubarLib.Prg", site, registry);
        bar->initNew();
        bar->setExtent(4215, 780);
        local.initialize();
        local.initNew();
        local.setExtent(4215, 780);
        site.changes.clear();
    }
    void expectSameFrame() { expectSameImage(bar->render(), host::render(local)); }
};

}  // namespace ctl::testing
