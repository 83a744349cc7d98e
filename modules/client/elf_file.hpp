#pragma once
// Reading a module file's ELF tables through an open descriptor, without loading it: the
// resource sections and the defined dynamic symbols. Every offset and size is checked against
// the file, so a damaged or hostile file gives an error, never a wild read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ctl::client {

class ElfFile {
  public:
    // Raises std::runtime_error unless `fd` holds a 64-bit ELF file of this machine's byte order.
    explicit ElfFile(int fd);

    // The bytes of the named section; nullopt if there is none.
    std::optional<std::vector<uint8_t>> section(std::string_view name) const;
    // Names of the functions and objects the file defines in its dynamic symbol table with
    // global or weak binding and default or protected visibility (what dlsym could find).
    std::vector<std::string> exportedSymbols() const;

  private:
    struct Section {
        uint32_t name, type, link;
        uint64_t offset, size, entsize;
    };
    std::vector<uint8_t> read(uint64_t offset, uint64_t size) const;
    int fd_;
    uint64_t fileSize_;
    std::vector<Section> sections_;
    std::vector<uint8_t> names_;  // the section-name string table
};

// The resource sections of a module file at `path` (opened without following a symlink).
std::optional<std::vector<uint8_t>> readSectionOfFile(const std::string& path,
                                                      std::string_view section);

}  // namespace ctl::client
