// Writes the reference pages of both controls from their member tables, or checks that the
// committed pages are current (the check fails naming each stale page).
//
//   gen_reference DIR            writes DIR/ombre.md and DIR/prg.md
//   gen_reference --check DIR    exits 1 when a page in DIR differs from what would be written

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "modules/common/reference.hpp"
#include "ombre/ombre.hpp"
#include "prg/prg.hpp"

namespace {

struct Page {
    const char* file;
    const host::ClassInfo& (*info)();
};
constexpr Page kPages[] = {{"ombre.md", &ombre::Ombre::typeInfo}, {"prg.md", &prg::Prg::typeInfo}};

std::string readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return {};
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (!(argc == 2 || check)) {
        std::cerr << "usage: gen_reference [--check] DIR\n";
        return 2;
    }
    const std::string dir = argv[argc - 1];
    int stale = 0;
    for (const Page& p : kPages) {
        const std::string page = ctl::common::referenceMarkdown(p.info());
        const std::string path = dir + "/" + p.file;
        if (check) {
            if (readFile(path) != page) {
                std::cerr << path
                          << " is out of date with the member tables: rebuild it with the "
                             "`reference` target and commit it\n";
                ++stale;
            }
            continue;
        }
        std::ofstream f(path, std::ios::binary);
        f << page;
        if (!f.flush()) {
            std::cerr << "gen_reference: cannot write " << path << "\n";
            return 1;
        }
    }
    return stale ? 1 : 0;
}
