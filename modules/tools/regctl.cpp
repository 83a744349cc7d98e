// regctl: registers, unregisters, lists and inspects control modules.
//
//   regctl register MODULE      runs the module's DllRegisterServer (after the loader's checks)
//   regctl unregister MODULE    runs its DllUnregisterServer
//   regctl list                 the classes in the registry
//   regctl inspect MODULE [PNG] prints the type library and writes the toolbox bitmap as PNG,
//                               reading both from the file without loading it
//   regctl describe MODULE [--json]  the reference of the module's class from its type library
//                               (every member with default, values, bag key and both texts)
//
// The registry is $CTL_REGISTRY, else the default under the user's configuration folder.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "host/codec/png_encode.hpp"
#include "host/error.hpp"
#include "host/picture.hpp"
#include "modules/client/loader.hpp"
#include "modules/client/remote_control.hpp"
#include "modules/common/reference.hpp"
#include "modules/common/registry_file.hpp"
#include "modules/common/typelib.hpp"

namespace {

int usage() {
    std::cerr << "usage: regctl register MODULE | unregister MODULE | list | "
                 "inspect MODULE [PNG] | describe MODULE [--json]\n";
    return 2;
}

// Made absolute against the working folder; symbolic links are left for the loader to refuse.
std::string absolute(const std::string& p) {
    return std::filesystem::absolute(p).lexically_normal().string();
}

int selfRegister(const std::string& module, bool add) {
    const std::string path = absolute(module);
    auto m = ctl::registry::loadModule(path, "regctl");
    const ctl::HRESULT hr = add ? m->registerServer() : m->unregisterServer();
    if (!ctl::succeeded(hr)) {
        std::fprintf(stderr, "regctl: %s failed with 0x%08X\n",
                     add ? "DllRegisterServer" : "DllUnregisterServer", static_cast<unsigned>(hr));
        return 1;
    }
    std::cout << (add ? "registered " : "unregistered ") << path << " in "
              << ctl::registry::registryPath() << "\n";
    return 0;
}

int list() {
    const std::string path = ctl::registry::registryPath();
    for (const auto& e : ctl::registry::RegistryFile::read(path).entries()) {
        std::printf("%s\t%s\t%s\tversion %u.%u\tmiscstatus 0x%X%s\n", e.progId.c_str(),
                    ctl::typelib::guidText(e.clsid).c_str(), e.module.c_str(), e.versionMajor,
                    e.versionMinor, e.miscStatus, e.control ? "\tcontrol" : "");
    }
    return 0;
}

int inspect(const std::string& module, std::string png) {
    const std::string path = absolute(module);
    std::cout << ctl::typelib::dump(ctl::client::readTypeLib(path));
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
    std::cout << (json ? ctl::reference::json(*info) : ctl::reference::text(*info));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string cmd = argv[1];
    try {
        if (cmd == "register" && argc == 3) return selfRegister(argv[2], true);
        if (cmd == "unregister" && argc == 3) return selfRegister(argv[2], false);
        if (cmd == "list" && argc == 2) return list();
        if (cmd == "inspect" && (argc == 3 || argc == 4))
            return inspect(argv[2], argc == 4 ? argv[3] : "");
        if (cmd == "describe" && argc == 3) return describe(argv[2], false);
        if (cmd == "describe" && argc == 4 && std::string(argv[3]) == "--json")
            return describe(argv[2], true);
    } catch (const host::RuntimeError& e) {
        std::cerr << "regctl: " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "regctl: " << e.what() << "\n";
        return 1;
    }
    return usage();
}
