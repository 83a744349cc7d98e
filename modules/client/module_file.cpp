/*
 * Gets a module's type library and toolbox bitmap from named sections of its file, without running
 * its code. describeClass goes through the shared class cache and reports failures with
 * cannotCreate; the two readers parse afresh on each call and throw std::runtime_error.
 */
#include "modules/client/module_file.hpp"

#include <optional>
#include <stdexcept>

#include "host/error.hpp"
#include "modules/client/class_cache.hpp"
#include "modules/client/elf_file.hpp"

namespace ctl::client {

std::shared_ptr<const host::ClassInfo> describeClass(const std::string& modulePath) {
    auto refuse = [&](const std::string& why) {
        cannotCreate("cannot describe the class of " + modulePath + ": " + why);
    };
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = client::readSectionOfFile(modulePath, kTypeLibSection);
    } catch (const std::runtime_error& e) {
        refuse(e.what());
    }
    if (!bytes) refuse("it carries no type library");
    std::shared_ptr<const RemoteClass> c;
    try {
        c = sharedClass({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
    } catch (const host::RuntimeError& e) {
        refuse(e.description());
    }
    // The returned pointer addresses only info but shares ownership of the whole RemoteClass, so
    // the class lives as long as its description is held.
    return {c, &c->info};
}

common::TypeLib readTypeLib(const std::string& modulePath) {
    auto bytes = client::readSectionOfFile(modulePath, kTypeLibSection);
    if (!bytes) throw std::runtime_error(modulePath + " carries no type library");
    return common::parseTypeLib({reinterpret_cast<const char*>(bytes->data()), bytes->size()});
}

std::vector<uint8_t> readToolboxBitmap(const std::string& modulePath) {
    auto bytes = client::readSectionOfFile(modulePath, kBitmapSection);
    // Six bytes cover the two signature letters and the four size bytes read below.
    if (!bytes || bytes->size() < 6 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M')
        throw std::runtime_error(modulePath + " carries no toolbox bitmap");
    // The section may be padded; the bitmap's header gives its own size.
    const uint32_t size = (*bytes)[2] | ((*bytes)[3] << 8) | ((*bytes)[4] << 16) |
                          (static_cast<uint32_t>((*bytes)[5]) << 24);
    // The size is stored low byte first: 0x36, 0x01, 0, 0 make 310. A section of 312 bytes is then
    // cut to 310, while one of 300 is refused.
    if (size > bytes->size()) throw std::runtime_error(modulePath + ": truncated toolbox bitmap");
    bytes->resize(size);
    return *bytes;
}

}  // namespace ctl::client
