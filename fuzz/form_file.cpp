// Form-file text: the strict reader refuses anything malformed with error 321 and never
// crashes; whatever it accepts is written and read back to the same text.

#include <cstdlib>
#include <string>
#include <string_view>

#include "form/form_file.hpp"
#include "form/linked/classes.hpp"
#include "host/error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const form::ClassSource& classes = form::standardClasses();
    form::FormDocument doc;
    try {
        doc = form::parseFormDocument(text, "fuzz.form", classes);
    } catch (const host::RuntimeError& e) {
        if (e.number() != host::err::InvalidFileFormat) std::abort();
        return 0;
    }
    // Whatever loads, saves, and loads again as the same document.
    const std::string written = form::serializeFormDocument(doc);
    const std::string again =
        form::serializeFormDocument(form::parseFormDocument(written, "fuzz.form", classes));
    if (again != written) std::abort();
    return 0;
}
