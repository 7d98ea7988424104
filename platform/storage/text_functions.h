// Code-page conversions by Windows code page or font character set, the wide-string
// list that streams itself, temporary files and small string functions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"

namespace qv::platform::storage {

using core::String;
using core::StringView;
using platform::components::Object;
using platform::components::Persistent;

// The fixed system code pages: ANSI, OEM and Macintosh.
inline constexpr uint32_t kAnsiCodePage = 1252;
inline constexpr uint32_t kOemCodePage = 437;
inline constexpr uint32_t kMacCodePage = 10000;

// Bytes of a code page (0: that of the character set) to text; empty when the code page
// is unknown or the bytes give nothing.
String AnsiToWideString(std::string_view bytes, uint8_t charset, uint32_t codePage);
// The reverse; characters the code page lacks become '?'.
std::string WideStringToAnsi(StringView text, uint8_t charset, uint32_t codePage);
// Code page 0 is the system ANSI code page.
std::string StrToAnsiCP(StringView text, uint32_t codePage);
String AnsiCPToStr(std::string_view bytes, uint32_t codePage);
// The code page of a font character set: the default character set gives the ANSI code
// page, the OEM character set the OEM code page, every other one its code page as
// platform/text maps it (the Macintosh character set the Macintosh code page). Raises
// core::ArgumentException for a character set without one.
uint32_t CharsetToCodePage(uint8_t charset);
// OEM bytes to ANSI bytes of the same length ('?' where ANSI has no such character).
std::string OemToAnsi(std::string_view bytes);
// The Windows locale identifier of a character set's language; the user's for others.
uint32_t LocaleByCharset(uint8_t charset);

// The temporary folder ($TMPDIR when it names a folder, else /tmp), ending in '/'.
String GetTempPath();
// A new empty file (private to the user) named prefix + unique characters + ".tmp" in
// `folder` when that is an existing folder, else in the temporary folder. Raises
// core::IOException when no file can be made.
String GetTempFileName(StringView folder, StringView prefix);
// The same with the prefix "rf" ('/' added to the folder when missing).
String GetTempFileName(StringView folder);
// GetTempFileName in the temporary folder with the prefix "ol".
String DefaultTempFileName();

// The stream's seek with a 32-bit offset.
int64_t StreamSeek(core::Stream& stream, int32_t offset, core::SeekOrigin origin);
// Clears the list and adds the pieces between separators (empty pieces included; a
// separator at the very end adds nothing).
void SplitString(StringView text, platform::components::StringList& list, char16_t separator);
// True for exactly "yes".
bool IsYes(StringView text);
void ZeroMemory(void* address, size_t length);

// A wide-string list whose reads outside the list answer empty text or null, whose
// writes of objects outside it do nothing, and where writing or inserting a line at
// Count appends. It streams its lines as the property "UTF8W" (and reads the older
// "Strings" and "UTF8" forms).
class WideStrings : public platform::components::WideStringList {
 public:
  using WideStringList::WideStringList;
  core::String ClassName() const override { return u"TrfWideStrings"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Reads "Strings", "UTF8" and "UTF8W"; writes "UTF8W" (see UTF8WStored).
  void DefineProperties(platform::components::Filer& filer) override;

  String Get(int32_t index) const override;
  void Put(int32_t index, const String& s) override;
  Object* GetObject(int32_t index) const override;
  void PutObject(int32_t index, Object* object) override;
  void InsertObject(int32_t index, const String& s, Object* object) override;

  // The bytes from the stream's position to its end as UTF-16 text (an odd last byte is
  // ignored) become the list's text.
  void LoadFromWStream(core::Stream& stream);

  // The streamed properties, for the component stream that reads and writes them.
  void ReadStringsProperty(std::span<const String> lines);
  void ReadUTF8Property(std::span<const std::string> lines);
  void ReadUTF8WProperty(std::span<const String> lines);
  std::vector<String> WriteUTF8WProperty() const;
  // Whether "UTF8W" is written: the lines differ from the ancestor's, the ancestor is no
  // wide-string list, or, without an ancestor, the list is not empty.
  bool UTF8WStored(const Persistent* ancestor) const;
};

}  // namespace qv::platform::storage
