// The base class bindings: objects, persistents, collections, lists, string lists,
// streams, components and the interpreter's XML classes; and the stream objects scripts
// make, which the other bindings hand to the platform as streams.
#pragma once

#include <cstdint>
#include <memory>

#include "core/stream.h"
#include "platform/components/object.h"

namespace qv::platform::components {
class StringList;
}

namespace qv::script::library {

// A stream a script holds: the platform stream inside a platform object.
class StreamObject : public platform::components::Object {
 public:
  core::String ClassName() const override { return u"TStream"; }
  virtual core::Stream& GetStream() = 0;
};

// The file-stream modes of scripts: fmCreate (65280) makes or truncates the file for
// reading and writing; otherwise the low two bits give read (0), write (1) or both (2). The
// share bits (16, 32, 64) have no meaning on POSIX files and are ignored.
inline constexpr uint32_t kFmCreate = 0xFF00;

class FileStreamObject : public StreamObject {
 public:
  FileStreamObject(const core::String& fileName, uint32_t mode);
  core::String ClassName() const override { return u"TFileStream"; }
  core::Stream& GetStream() override { return *file_; }
  uint32_t Mode() const { return mode_; }

 private:
  std::unique_ptr<core::FileStream> file_;
  uint32_t mode_;
};

class MemoryStreamObject : public StreamObject {
 public:
  core::String ClassName() const override { return u"TMemoryStream"; }
  core::Stream& GetStream() override { return memory_; }
  core::MemoryStream& Memory() { return memory_; }
  // Replaces the content with the file's bytes; the position goes to 0.
  void LoadFromFile(const core::String& fileName);
  // Writes the content through a temporary file, so a failed save keeps the old file.
  void SaveToFile(const core::String& fileName);

 private:
  core::MemoryStream memory_;
};

// A memory stream of text in UTF-8.
class StringStreamObject : public MemoryStreamObject {
 public:
  core::String ClassName() const override { return u"TStringStream"; }
};

// The platform stream of a script value's object; null for nil; a value that names
// something else raises "Invalid object reference".
core::Stream* StreamOfValue(const core::Variant& v);

// String lists as text: read from the position to the end (UTF-8, or UTF-16 after its
// byte-order mark; a UTF-8 mark is skipped) and written as UTF-8 lines, each followed by
// the list's line break. Files are written through a temporary file.
void LoadStrings(platform::components::StringList& list, core::Stream& stream);
void SaveStrings(const platform::components::StringList& list, core::Stream& stream);
void LoadStringsFromFile(platform::components::StringList& list, const core::String& fileName);
void SaveStringsToFile(const platform::components::StringList& list, const core::String& fileName);

// Adds the base classes' registration module to the module list.
void RegisterBaseClasses();

}  // namespace qv::script::library
