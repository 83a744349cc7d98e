#pragma once
// Loading a control module without trusting it: no code of the module runs unless the file
// passes every check.
//
// The path must be absolute; the file a regular file, not a symbolic link, owned by this user or
// root, not writable by group or others, in a folder not writable by others. The file is opened
// first (O_NOFOLLOW) and the checks are made on the open descriptor; its ELF dynamic symbol table
// must define the four exports; only then is it loaded, through that same descriptor, so the file
// that was checked is the file that runs.

#include <memory>
#include <stdexcept>
#include <string>

#include "modules/abi/ctl_abi.hpp"

namespace ctl::client {

class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Module {
    std::string path;
    void* handle = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    DllCanUnloadNowFn canUnloadNow = nullptr;
    DllRegisterServerFn registerServer = nullptr;
    DllUnregisterServerFn unregisterServer = nullptr;
};

// Checks the file, then loads it. `context` says where the path came from ("registry FILE
// line N") and starts every error message. A module stays loaded for the life of the process;
// loading the same file again gives the same module.
std::shared_ptr<const Module> loadModule(const std::string& path, const std::string& context);

// The checks alone, on a descriptor the caller opened with O_NOFOLLOW; raises LoadError.
void checkModuleFile(int fd, const std::string& path, const std::string& context);

}  // namespace ctl::client
