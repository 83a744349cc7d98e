// A program that embeds the controls through their typed wrappers: a form with one Ombre bar,
// drawn into a PNG, saved as a form file and read back. Writes embed.png and embed.json into the
// folder it is given (default: the working folder).

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ctl/wrappers/ombrebar.hpp"
#include "form/form.hpp"
#include "form/form_file.hpp"
#include "form/form_render.hpp"
#include "form/linked/classes.hpp"
#include "host/codec/png_encode.hpp"
#include "host/error.hpp"

using form::typed::Color;
using OmbrebarLib::Ombre;

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : ".";
    try {
        form::Form form;  // its Environment holds user mode, ambient font and screen metrics
        form.width = 3300;
        form.height = 750;
        const form::ClassSource& classes = form::standardClasses();  // or form::RegisteredClasses
        Ombre bar = Ombre::create(form, classes, "Bar1");
        bar->left = bar->top = 150;  // twips
        bar->resize(3000, 450);
        bar.setCaption("Копирование");
        bar.setBackColor(Color::system(15));  // button face: follows the system colours
        std::vector<Color> colours{Color::rgb(255, 0, 0), Color::rgb(255, 255, 0),
                                   Color::rgb(0, 160, 0)};
        bar.multiGradient(colours);
        bar.setValue(70);
        try {
            bar.setValue(500);  // beyond Max: the control refuses it
        } catch (const host::RuntimeError& e) {
            std::printf("embed: Value 500 refused: error %d\n", e.number());
        }
        host::codec::writePngFile(folder + "/embed.png", form::renderForm(form));
        form::saveForm(form, folder + "/embed.json");

        const form::Form again =
            form::loadForm(folder + "/embed.json", classes, form.environment());
        const form::InstanceRef stored = again.find("Bar1");
        if (!stored) {
            std::fprintf(stderr, "embed: the saved form has no Bar1\n");
            return 1;
        }
        const Ombre back(stored);
        if (back.value() != 70 || back.percent() != 70 || back.caption() != "Копирование") {
            std::fprintf(stderr, "embed: the saved form read back Value %d, Percent %d\n",
                         back.value(), back.percent());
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
