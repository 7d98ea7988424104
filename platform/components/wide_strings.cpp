// The streamed wide-string list and the split of text into a string list.
#include "platform/components/wide_strings.h"

#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/text/encoding.h"

namespace qv::platform::components {

using core::String;
using core::StringView;

// The text is read after the list has been cleared, so it must not be a view of the list's own
// lines. Empty text leaves the list empty.
void SplitString(StringView text, StringList& list, char16_t separator) {
  list.Clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t sep = text.find(separator, start);
    if (sep == StringView::npos) {
      list.Add(String(text.substr(start)));
      return;
    }
    list.Add(String(text.substr(start, sep - start)));
    // With separator ',' the text "a,,b," gives "a", "" and "b"; then start is 5, the text's
    // length, and the loop ends without a last empty piece.
    start = sep + 1;
  }
}

const ClassInfo& WideStrings::StaticClassInfo() {
  // The property table is empty because the lines travel through DefineProperties. The factory
  // ignores the owner, so the new list belongs to the caller.
  static const ClassInfo info(u"TrfWideStrings", &WideStringList::StaticClassInfo(), {},
                              [](Component*) -> Persistent* { return new WideStrings(); });
  return info;
}

// The callbacks capture this, so the filer may call them only while the list exists. Each reader
// gathers all lines before it touches the list, so an exception in the middle of reading leaves
// the old lines in place. "Strings" and "UTF8" have no writer and are marked as having no data.
void WideStrings::DefineProperties(Filer& filer) {
  filer.DefineProperty(
      u"Strings",
      [this](Reader& reader) {
        std::vector<String> lines;
        reader.ReadListBegin();
        while (!reader.EndOfList()) lines.push_back(reader.ReadString());
        reader.ReadListEnd();
        ReadStringsProperty(lines);
      },
      nullptr, false);
  filer.DefineProperty(
      u"UTF8",
      [this](Reader& reader) {
        std::vector<std::string> lines;
        reader.ReadListBegin();
        while (!reader.EndOfList()) lines.push_back(reader.ReadByteString());
        reader.ReadListEnd();
        ReadUTF8Property(lines);
      },
      nullptr, false);
  // Despite its name, this form holds strings read and written with ReadString and WriteString;
  // the byte strings belong to "UTF8". Whether it is written is decided here, when the property is
  // defined, against the filer's ancestor.
  filer.DefineProperty(
      u"UTF8W",
      [this](Reader& reader) {
        std::vector<String> lines;
        reader.ReadListBegin();
        while (!reader.EndOfList()) lines.push_back(reader.ReadString());
        reader.ReadListEnd();
        ReadUTF8WProperty(lines);
      },
      [this](Writer& writer) {
        writer.WriteListBegin();
        for (const String& line : WriteUTF8WProperty()) writer.WriteString(line);
        writer.WriteListEnd();
      },
      UTF8WStored(filer.Ancestor()));
}

String WideStrings::Get(int32_t index) const {
  if (index < 0 || index >= Count()) return String();
  return WideStringList::Get(index);
}

void WideStrings::Put(int32_t index, const String& s) {
  // With 3 lines, index 3 appends. Other indexes, including those out of range, are left to the
  // base class.
  if (index == Count()) {
    Add(s);
    return;
  }
  WideStringList::Put(index, s);
}

Object* WideStrings::GetObject(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return WideStringList::GetObject(index);
}

void WideStrings::PutObject(int32_t index, Object* object) {
  if (index < 0 || index >= Count()) return;
  WideStringList::PutObject(index, object);
}

void WideStrings::InsertObject(int32_t index, const String& s, Object* object) {
  // The same rule as in Put: an insertion just past the last line becomes an append.
  if (index == Count()) {
    AddObject(s, object);
    return;
  }
  WideStringList::InsertObject(index, s, object);
}

void WideStrings::LoadFromWStream(core::Stream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  SetText(platform::text::Encoding::Unicode().GetString(bytes));
}

void WideStrings::ReadStringsProperty(std::span<const String> lines) {
  // The update bracket encloses both the clearing and the additions, so the replacement counts as
  // one change.
  BeginUpdate();
  Clear();
  for (const String& s : lines) Add(s);
  EndUpdate();
}

void WideStrings::ReadUTF8Property(std::span<const std::string> lines) {
  BeginUpdate();
  Clear();
  for (const std::string& s : lines) Add(core::U16(s));
  EndUpdate();
}

void WideStrings::ReadUTF8WProperty(std::span<const String> lines) {
  // The lines arrive in the same form as those of "Strings"; only the property's name differs.
  ReadStringsProperty(lines);
}

// Copies the text of the lines; objects attached to them are not included.
std::vector<String> WideStrings::WriteUTF8WProperty() const {
  std::vector<String> out;
  out.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) out.push_back(Get(i));
  return out;
}

bool WideStrings::UTF8WStored(const Persistent* ancestor) const {
  if (!ancestor) return Count() > 0;
  const auto* other = dynamic_cast<const WideStringList*>(ancestor);
  if (!other) return true;
  // A list that was emptied while its ancestor has lines also differs, so it is written as an
  // empty list, and reading that clears the inherited lines.
  return !Equals(*other);
}

}  // namespace qv::platform::components
