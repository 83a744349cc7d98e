// regctl: registers, unregisters, lists and inspects control modules.
//
//   regctl [--system] register MODULE    runs the module's DllRegisterServer (after the loader's
//                                        checks)
//   regctl [--system] unregister MODULE  runs its DllUnregisterServer
//   regctl list                          the classes of every registry containers read, in order
//   regctl inspect MODULE [PNG]          prints the type library and writes the toolbox bitmap
//                                        as PNG, reading both from the file without loading it
//   regctl describe MODULE [--json]      the reference of the module's class from its type
//                                        library (every member with default, values, bag key and
//                                        both texts)
//   regctl --version
//
// A module registers itself in $CTL_REGISTRY, else the user's registry; --system makes that the
// first system-wide registry.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/codec/png_encode.hpp"
#include "host/error.hpp"
#include "host/picture.hpp"
#include "modules/client/loader.hpp"
#include "modules/client/module_file.hpp"
#include "modules/common/reference.hpp"
#include "modules/common/registry_file.hpp"
#include "modules/common/typelib.hpp"

namespace {

int usage() {
    std::cerr << "usage: regctl [--system] register MODULE | [--system] unregister MODULE | list "
                 "| inspect MODULE [PNG] | describe MODULE [--json] | --version\n";
    return 2;
}

// Made absolute against the working folder; symbolic links are left for the loader to refuse.
std::string absolute(const std::string& p) {
    return std::filesystem::absolute(p).lexically_normal().string();
}

int selfRegister(const std::string& module, bool add) {
    const std::string path = absolute(module);
    auto m = ctl::client::loadModule(path, "regctl");
    const ctl::HRESULT hr = add ? m->registerServer() : m->unregisterServer();
    if (!ctl::succeeded(hr)) {
        std::fprintf(stderr, "regctl: %s failed with 0x%08X\n",
                     add ? "DllRegisterServer" : "DllUnregisterServer", static_cast<unsigned>(hr));
        return 1;
    }
    std::cout << (add ? "registered " : "unregistered ") << path << " in "
              << ctl::common::registryPath() << "\n";
    return 0;
}

// A module writes the registry its registryPath() names, so the system-wide one is chosen for it
// through $CTL_REGISTRY. A folder made for it here is readable by everyone, where the module
// would make a private one.
void useSystemRegistry() {
    const std::filesystem::path path = ctl::common::systemRegistryPaths().front();
    if (std::filesystem::create_directories(path.parent_path()))
        std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all |
                                                             std::filesystem::perms::group_read |
                                                             std::filesystem::perms::group_exec |
                                                             std::filesystem::perms::others_read |
                                                             std::filesystem::perms::others_exec);
    ::setenv("CTL_REGISTRY", path.c_str(), 1);
}

// Each registry in the order hosts read it, under a "# FILE" line; the first to name a class wins.
int list() {
    for (const auto& path : ctl::common::registrySearchPath()) {
        const auto file = ctl::common::RegistryFile::read(path);
        std::printf("# %s\n", path.c_str());
        for (const auto& e : file.entries())
            std::printf("%s\t%s\t%s\tversion %u.%u\tmiscstatus 0x%X%s\n", e.progId.c_str(),
                        ctl::common::guidText(e.clsid).c_str(), e.module.c_str(), e.versionMajor,
                        e.versionMinor, e.miscStatus, e.control ? "\tcontrol" : "");
    }
    return 0;
}

int inspect(const std::string& module, std::string png) {
    const std::string path = absolute(module);
    std::cout << ctl::common::dumpTypeLib(ctl::client::readTypeLib(path));
    const auto bmp = ctl::client::readToolboxBitmap(path);
    auto picture = host::Picture::fromBytes(bmp);
    if (png.empty()) png = std::filesystem::path(path).stem().string() + ".toolbox.png";
    host::codec::writePngFile(png, picture->image());
    std::cout << "toolbox bitmap " << ctl::kToolboxBitmapId << ": " << picture->width() << " x "
              << picture->height() << ", " << (bmp.size() > 29 ? bmp[28] : 0) << "-bit, written to "
              << png << "\n";
    return 0;
}

int describe(const std::string& module, bool json) {
    const auto info = ctl::client::describeClass(absolute(module));
    std::cout << (json ? ctl::common::referenceJson(*info) : ctl::common::referenceText(*info));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--version") {
        std::puts("regctl (formbars) " FORMBARS_VERSION);
        return 0;
    }
    const bool system = !args.empty() && args[0] == "--system";
    if (system) args.erase(args.begin());
    if (args.empty()) return usage();
    const std::string& cmd = args[0];
    const size_t n = args.size();
    try {
        if ((cmd == "register" || cmd == "unregister") && n == 2) {
            if (system) useSystemRegistry();
            return selfRegister(args[1], cmd == "register");
        }
        if (system) return usage();
        if (cmd == "list" && n == 1) return list();
        if (cmd == "inspect" && (n == 2 || n == 3)) return inspect(args[1], n == 3 ? args[2] : "");
        if (cmd == "describe" && n == 2) return describe(args[1], false);
        if (cmd == "describe" && n == 3 && args[2] == "--json") return describe(args[1], true);
    } catch (const host::RuntimeError& e) {
        std::cerr << "regctl: " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "regctl: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
