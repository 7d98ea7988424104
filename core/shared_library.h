// A shared library loaded when first needed, and the functions found in it: a program that
// never calls them does not load the library, nor the libraries it brings, at its start.
#pragma once

#include <string>
#include <utility>

#include "core/exception.h"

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

// A library's table of functions, or why it cannot be had: loaded by Load (once, from a
// function's static), so that a missing library is not looked for again at every call and
// each call tells why it is missing.
template <typename Table>
struct LoadedLibrary {
  Table Functions;
  std::string Error;  // empty when loaded

  // The functions; throws `Exception` with the reason when they cannot be had.
  template <typename Exception = core::Exception>
  const Table& Get() const {
    if (!Error.empty()) throw Exception(Error);
    return Functions;
  }
};

// Loads `file` and fills a Table with `find(library, table)`, which calls library.Find for
// each of the table's functions. A table with a function missing is left empty.
template <typename Table, typename FindAll>
LoadedLibrary<Table> Load(const char* file, const std::string& needs, std::string title,
                          FindAll find) {
  SharedLibrary library(file, needs, std::move(title));
  LoadedLibrary<Table> loaded;
  find(library, loaded.Functions);
  loaded.Error = library.Error();
  if (!loaded.Error.empty()) loaded.Functions = Table();
  return loaded;
}

}  // namespace qv::core
