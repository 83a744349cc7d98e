// A program that embeds the controls: a form with one Ombre bar, drawn into a PNG, saved as a
// form file and read back. Writes embed.png and embed.json into the folder it is given (default:
// the working folder).

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "form/form.hpp"
#include "form/form_file.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "host/codec/png_encode.hpp"
#include "host/dispatch.hpp"
#include "host/error.hpp"

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    try {
        form::Form form;  // its Environment holds user mode, ambient font and screen metrics
        form.width = 3300;
        form.height = 750;
        form::InstanceRef bar =
            form.create(form::standardClasses(), "OmbrebarLib.Ombre", "Bar1", 150, 150);
        bar->resize(3000, 450);  // twips
        host::letProperty(bar->object(), "Value", host::Variant(int32_t{70}));
        host::codec::writePngFile(folder + "/embed.png", form::renderForm(form));
        form::saveForm(form, folder + "/embed.json");

        const form::Form again =
            form::loadForm(folder + "/embed.json", form::standardClasses(), form.environment());
        const form::InstanceRef back = again.find("Bar1");
        const int32_t value = back ? host::getProperty(back->object(), "Value").toLong() : -1;
        if (value != 70) {
            std::fprintf(stderr, "embed: the saved form read back Value %d, not 70\n", value);
            return 1;
        }
        std::printf("embed: wrote %s/embed.png and %s/embed.json\n", folder.c_str(),
                    folder.c_str());
        return 0;
    } catch (const host::RuntimeError& e) {
        std::fprintf(stderr, "embed: error %d: %s\n", e.number(), e.description().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "embed: %s\n", e.what());
    }
    return 1;
}
