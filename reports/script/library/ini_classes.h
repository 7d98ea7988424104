// The ini-file bindings: ini files as scripts hold them, over the platform's ini file, with
// string lists stored in sections and whole files copied to and from streams.
#pragma once

#include <memory>

#include "core/ini_file.h"
#include "platform/components/object.h"

namespace qv::script::library {

// A TIniFile reads the file anew for every read and writes every change through to it (the
// whole file replaced through a temporary file, so a failed write keeps it as it was); a
// TMemIniFile works on the content it loaded and never writes the file itself.
class IniFileObject : public platform::components::Object {
 public:
  enum class Kind { Custom, File, Memory };
  IniFileObject(const core::String& fileName, Kind kind);
  core::String ClassName() const override;
  Kind GetKind() const { return kind_; }
  const core::String& FileName() const { return fileName_; }
  // The content to read (the file's current one for a TIniFile).
  const core::IniFile& ForReading();
  // Changes the content; for a TIniFile the file is written afterwards.
  template <class F>
  void Change(F change) {
    core::IniFile& ini = ForChange();
    change(ini);
    Changed();
  }

 private:
  core::IniFile& ForChange();
  void Changed();

  core::String fileName_;
  Kind kind_;
  std::unique_ptr<core::IniFile> ini_;
};

// Adds the ini-file module to the module list.
void RegisterIniClasses();

}  // namespace qv::script::library
