// A shared library loaded when first needed, and the functions found in it: a program that
// never calls them does not load the library, nor the libraries it brings, at its start.
#pragma once

#include <string>

namespace qv::core {

class SharedLibrary {
 public:
  // Loads `file`. `needs` tells what needs the library ("Drawing needs the cairo library")
  // and `title` names it ("The cairo library") in the reasons Error gives.
  SharedLibrary(const char* file, const std::string& needs, std::string title);
  // Unloads the library unless it and every function looked for were found: a loaded one
  // stays for the process, so the functions found stay callable.
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Finds `name` into `function`; after a failure nothing more is looked for.
  template <typename Function>
  void Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(Symbol(name));
  }

  // Empty when the library and every function looked for so far were found, else why not:
  // the loader's own reason, or the first function missing.
  const std::string& Error() const { return error_; }

 private:
  void* Symbol(const char* name);

  void* handle_ = nullptr;
  std::string title_;
  std::string error_;
};

}  // namespace qv::core
