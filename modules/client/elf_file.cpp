/*
 * Parses an ELF file by positioned reads on a descriptor, without mapping or running it. The
 * constructor checks the header, copies the section table and loads the section names; the lookups
 * then walk that copy and read contents on demand. File bytes come in through read, which holds
 * each request to the file's size and a fixed cap.
 */
#include "modules/client/elf_file.hpp"

#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "host/regular_file.hpp"

namespace ctl::client {

namespace {
// This is 67108864 bytes, and it bounds what a size field in the file can make read allocate.
constexpr uint64_t kMaxTable = 64u << 20;  // no module needs tables beyond this
}

std::vector<uint8_t> ElfFile::read(uint64_t offset, uint64_t size) const {
    // Subtracting instead of adding offset and size avoids wrap-around. In a file of 1000 bytes,
    // offset 900 with size 200 fails because only 100 bytes remain.
    if (offset > fileSize_ || size > fileSize_ - offset || size > kMaxTable)
        throw std::runtime_error("ELF table outside the file");
    std::vector<uint8_t> buf(size);
    size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd_, buf.data() + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early, for instance because it shrank after fstat; without
        // this test the loop would never finish.
        if (n <= 0) throw std::runtime_error("cannot read the ELF file");
        done += static_cast<size_t>(n);
    }
    return buf;
}

// The descriptor is borrowed: the caller closes it, and must keep it open while section or
// exportedSymbols may be called.
ElfFile::ElfFile(int fd) : fd_(fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) throw std::runtime_error("cannot stat the file");
    // Must be set before the first read, which checks against it.
    fileSize_ = static_cast<uint64_t>(st.st_size);
    if (fileSize_ < sizeof(Elf64_Ehdr)) throw std::runtime_error("not an ELF file");
    Elf64_Ehdr eh;
    const auto head = read(0, sizeof eh);
    std::memcpy(&eh, head.data(), sizeof eh);
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0) throw std::runtime_error("not an ELF file");
    const uint8_t nativeData =
        __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != nativeData)
        throw std::runtime_error("not a 64-bit ELF file of this byte order");
    // The exact entry size lets the table be walked in steps of Elf64_Shdr, and the last test
    // makes the index into sections_ below valid.
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum)
        throw std::runtime_error("ELF file without a usable section table");
    const auto table = read(eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr));
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        // Copied out because the byte buffer promises no alignment for the struct.
        std::memcpy(&sh, table.data() + i * sizeof sh, sizeof sh);
        sections_.push_back(
            {sh.sh_name, sh.sh_type, sh.sh_link, sh.sh_offset, sh.sh_size, sh.sh_entsize});
    }
    const Section& names = sections_[eh.e_shstrndx];
    names_ = read(names.offset, names.size);
}

std::optional<std::vector<uint8_t>> ElfFile::section(std::string_view name) const {
    for (const Section& s : sections_) {
        if (s.name >= names_.size()) continue;
        const char* n = reinterpret_cast<const char*>(names_.data()) + s.name;
        // The length is bounded by the table's end, so a last name without a terminator is not
        // read past it.
        const size_t len = strnlen(n, names_.size() - s.name);
        if (std::string_view(n, len) != name) continue;
        // Such a section takes no room in the file; its content is zeros by definition, so nothing
        // is read.
        if (s.type == SHT_NOBITS) return std::vector<uint8_t>(s.size > kMaxTable ? 0 : s.size);
        return read(s.offset, s.size);
    }
    return std::nullopt;
}

std::vector<std::string> ElfFile::exportedSymbols() const {
    std::vector<std::string> out;
    for (const Section& s : sections_) {
        if (s.type != SHT_DYNSYM) continue;
        // For a dynamic symbol table, link is the index of the section holding its names.
        if (s.entsize != sizeof(Elf64_Sym) || s.link >= sections_.size())
            throw std::runtime_error("bad dynamic symbol table");
        const auto syms = read(s.offset, s.size);
        const Section& strs = sections_[s.link];
        const auto names = read(strs.offset, strs.size);
        // An incomplete last entry is ignored: with 24-byte entries, 50 bytes give the entries at
        // 0 and 24.
        for (size_t off = 0; off + sizeof(Elf64_Sym) <= syms.size(); off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, syms.data() + off, sizeof sym);
            const unsigned bind = ELF64_ST_BIND(sym.st_info), type = ELF64_ST_TYPE(sym.st_info);
            const unsigned vis = ELF64_ST_VISIBILITY(sym.st_other);
            // An undefined symbol is one the file imports, not one it offers.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name >= names.size()) continue;
            if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
            if (type != STT_FUNC && type != STT_OBJECT) continue;
            if (vis != STV_DEFAULT && vis != STV_PROTECTED) continue;
            const char* n = reinterpret_cast<const char*>(names.data()) + sym.st_name;
            out.emplace_back(n, strnlen(n, names.size() - sym.st_name));
        }
    }
    return out;
}

std::optional<std::vector<uint8_t>> readSectionOfFile(const std::string& path,
                                                      std::string_view section) {
    struct stat st {};
    std::string why;
    const int fd = host::openRegularFile(path, O_NOFOLLOW, st, why);
    if (fd < 0) throw std::runtime_error(path + ": " + why);
    try {
        ElfFile f(fd);
        auto r = f.section(section);
        ::close(fd);
        return r;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

}  // namespace ctl::client
