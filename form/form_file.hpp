#pragma once
// Form files: a form's size and ambient font, and each control's class, name, position, size
// and property-bag entries in write order, as JSON (docs/form-format.md describes it).
//
// Reading is strict: anything that is not exactly the format is refused with RuntimeError 321
// (host::err::InvalidFileFormat) whose description names the file, the control and the key. A
// form is built completely before it replaces an open one, so a failed load changes nothing.

#include <string>
#include <string_view>
#include <vector>

#include "form/bag_entry.hpp"
#include "form/form.hpp"
#include "host/property_bag.hpp"

namespace form {

// Limits on what a form file may hold.
inline constexpr size_t kMaxFormFileBytes = 64u << 20;
inline constexpr size_t kMaxStringBytes = 64u << 10;
inline constexpr size_t kMaxEmbeddedPictureBytes = 8u << 20;  // the picture's own file bytes
inline constexpr int kMaxNesting = 8;

struct ControlRecord {
    std::string progId;
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    std::vector<host::PropertyBag::Entry> entries;
};

struct FormDocument {
    double width = 9600, height = 7200;
    host::FontRef font;
    std::vector<ControlRecord> controls;
};

// `fileName` only labels the messages.
FormDocument parseFormDocument(std::string_view text, const std::string& fileName,
                               const ClassSource& classes);
// RuntimeError 5 for a value no form file can hold (an array, an object that is neither a
// font nor a picture, a number that is not finite, text that is not UTF-8).
std::string serializeFormDocument(const FormDocument& doc);

FormDocument readFormFile(const std::string& path, const ClassSource& classes);
void writeFormFile(const std::string& path, const FormDocument& doc);

// An entry of a stored bag its control does not read (a misspelled or unknown key).
struct FormWarning {
    std::string file, control, key;
    std::string progId;
    // form.json: "Download"."Valeu": OmbrebarLib.Ombre reads no entry "Valeu"; ignored
    std::string message() const;
};

struct LoadOptions {
    // Entries a control does not read fail the load with error 321 instead of being ignored.
    bool strict = false;
    // Where the ignored entries are reported (may be null).
    std::vector<FormWarning>* warnings = nullptr;
};

// The document of a form as it is now: runs UserControl_WriteProperties of every control.
FormDocument documentOf(Form& form);
// A new form from a document: each control is created, loaded with UserControl_ReadProperties
// and then sized. The form gets its own environment: user mode, screen and sink from `base`,
// the font from the document. A control that fails to load fails the whole build, with the
// file and the control named, and the key where the class's conversion of it fails.
Form buildForm(const FormDocument& doc, const ClassSource& classes, const Environment& base,
               const std::string& fileName, const LoadOptions& options = {});

Form loadForm(const std::string& path, const ClassSource& classes, const Environment& base,
              const LoadOptions& options = {});
void saveForm(Form& form, const std::string& path);

}  // namespace form
