// The wide-string list that streams itself, and the split of text into a string list.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/components/string_list.h"

namespace qv::platform::components {

// Clears the list and adds the pieces between separators (empty pieces included; a
// separator at the very end adds nothing).
void SplitString(core::StringView text, StringList& list, char16_t separator);

// A wide-string list whose reads outside the list answer empty text or null, whose
// writes of objects outside it do nothing, and where writing or inserting a line at
// Count appends. It streams its lines as the property "UTF8W" (and reads the older
// "Strings" and "UTF8" forms).
class WideStrings : public WideStringList {
 public:
  using WideStringList::WideStringList;
  core::String ClassName() const override { return u"TrfWideStrings"; }
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  // Reads "Strings", "UTF8" and "UTF8W"; writes "UTF8W" (see UTF8WStored).
  void DefineProperties(Filer& filer) override;

  core::String Get(int32_t index) const override;
  void Put(int32_t index, const core::String& s) override;
  Object* GetObject(int32_t index) const override;
  void PutObject(int32_t index, Object* object) override;
  void InsertObject(int32_t index, const core::String& s, Object* object) override;

  // The bytes from the stream's position to its end as UTF-16 text (an odd last byte is
  // ignored) become the list's text.
  void LoadFromWStream(core::Stream& stream);

  // The streamed properties, for the component stream that reads and writes them.
  void ReadStringsProperty(std::span<const core::String> lines);
  void ReadUTF8Property(std::span<const std::string> lines);
  void ReadUTF8WProperty(std::span<const core::String> lines);
  std::vector<core::String> WriteUTF8WProperty() const;
  // Whether "UTF8W" is written: the lines differ from the ancestor's, the ancestor is no
  // wide-string list, or, without an ancestor, the list is not empty.
  bool UTF8WStored(const Persistent* ancestor) const;
};

}  // namespace qv::platform::components
