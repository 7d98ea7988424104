// Code pages through platform/text, temporary files through mkstemps, string helpers.
#include "platform/storage/text_functions.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/components/filer.h"
#include "platform/components/type_info.h"
#include "platform/text/code_pages.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"

namespace qv::platform::storage {

namespace {

struct CharsetLocale {
  uint8_t Charset;
  uint32_t Locale;
};

// Searched from the front by LocaleByCharset; a character set without an entry, such as 0, gets
// the user's locale there.
constexpr CharsetLocale kCharsetLocales[] = {
    {128, 1041}, {129, 1042}, {130, 2066},  {134, 2052}, {136, 3076}, {161, 1032}, {162, 1055},
    {163, 1066}, {177, 1037}, {178, 13313}, {186, 1061}, {204, 1049}, {222, 1054}, {238, 1029},
};

// The pseudo code pages of the conversion functions: 0 ANSI, 1 OEM, 2 Macintosh and 3
// the thread's ANSI code page.
uint32_t ResolveCodePage(uint32_t codePage) {
  switch (codePage) {
    case 0:
    case 3:
      return kAnsiCodePage;
    case 1:
      return kOemCodePage;
    case 2:
      return kMacCodePage;
    default:
      return codePage;
  }
}

// The symbol code page maps bytes from 0x20 up into the private use area at U+F000.
constexpr uint32_t kSymbolCodePage = 42;

// Turns the exception for an unknown code page into null, which both converters answer with an
// empty result. The pointer refers to the encoding GetEncoding hands out by reference, so callers
// must not delete it.
const platform::text::Encoding* EncodingFor(uint32_t codePage) {
  try {
    return &platform::text::Encoding::GetEncoding(codePage);
  } catch (const core::ArgumentException&) {
    return nullptr;
  }
}

String DecodeBytes(std::string_view bytes, uint32_t codePage) {
  if (bytes.empty()) return String();
  codePage = ResolveCodePage(codePage);
  if (codePage == kSymbolCodePage) {
    String out;
    for (const char c : bytes) {
      // Where char is signed, a byte such as 0xE0 would be negative and fail the comparison below
      // without this cast.
      const auto b = static_cast<uint8_t>(c);
      // For example 0x41 becomes U+F041, while the control byte 0x0A stays U+000A.
      out.push_back(b >= 0x20 ? static_cast<char16_t>(0xF000 + b) : static_cast<char16_t>(b));
    }
    return out;
  }
  const platform::text::Encoding* e = EncodingFor(codePage);
  if (!e) return String();
  return e->GetString({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// Encodes the whole text at once and keeps that result if it decodes back to the same text.
// Otherwise something was lost, and the text is encoded again piece by piece to put '?' exactly
// where the loss is.
std::string EncodeText(StringView text, uint32_t codePage) {
  if (text.empty()) return std::string();
  codePage = ResolveCodePage(codePage);
  std::string out;
  if (codePage == kSymbolCodePage) {
    // The reverse of the decoding above, and a little wider: both U+F041 and U+0041 give the byte
    // 0x41, while U+20AC gives '?'.
    for (const char16_t c : text)
      out.push_back(c >= 0xF020 && c <= 0xF0FF ? static_cast<char>(c - 0xF000)
                    : c < 0x100                ? static_cast<char>(c)
                                               : '?');
    return out;
  }
  const platform::text::Encoding* e = EncodingFor(codePage);
  if (!e) return std::string();
  // Character by character for the unmappable ones, so they become '?' as the system's
  // default character rather than the converter's substitution byte.
  const std::vector<uint8_t> bytes = e->GetBytes(text);
  const String back = e->GetString(bytes);
  if (back == text) return std::string(bytes.begin(), bytes.end());
  for (size_t i = 0; i < text.size(); ++i) {
    size_t len = 1;
    // A high surrogate is taken together with the unit after it, so a pair the code page lacks
    // gives one '?' and not two. As the last unit it stands alone.
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) len = 2;
    const StringView one = text.substr(i, len);
    const std::vector<uint8_t> b = e->GetBytes(one);
    if (!b.empty() && e->GetString(b) == one)
      out.append(b.begin(), b.end());
    else
      out.push_back('?');
    // The loop adds one itself, so this skips just the second unit of a pair.
    i += len - 1;
  }
  return out;
}

}  // namespace

// A nonzero code page wins and the character set is then ignored. With 0 the character set
// decides, and one without a code page gives an empty string instead of an exception.
String AnsiToWideString(std::string_view bytes, uint8_t charset, uint32_t codePage) {
  if (codePage == 0) {
    try {
      codePage = CharsetToCodePage(charset);
    } catch (const core::ArgumentException&) {
      return String();
    }
  }
  return DecodeBytes(bytes, codePage);
}

// Chooses the code page as AnsiToWideString does, so the same two arguments serve both directions.
std::string WideStringToAnsi(StringView text, uint8_t charset, uint32_t codePage) {
  if (codePage == 0) {
    try {
      codePage = CharsetToCodePage(charset);
    } catch (const core::ArgumentException&) {
      return std::string();
    }
  }
  return EncodeText(text, codePage);
}

std::string StrToAnsiCP(StringView text, uint32_t codePage) {
  return EncodeText(text, codePage == 0 ? kAnsiCodePage : codePage);
}

String AnsiCPToStr(std::string_view bytes, uint32_t codePage) {
  return DecodeBytes(bytes, codePage == 0 ? kAnsiCodePage : codePage);
}

uint32_t CharsetToCodePage(uint8_t charset) {
  // 1 and 255 name the system's ANSI and OEM sets, so they are answered before the check that the
  // mapping leads back to the same number.
  if (charset == 1) return kAnsiCodePage;
  if (charset == 255) return kOemCodePage;
  // Every other character set as the text layer maps it, which knows no more than the ones
  // that map back to themselves (it gives its default for any other).
  const int32_t codePage = platform::text::CodePageFromCharset(charset);
  // An unknown character set receives the default code page, which maps back to a different
  // number; that mismatch is what raises the exception.
  if (platform::text::CharsetFromCodePage(codePage) != charset)
    throw core::ArgumentException(u"The character set " + core::IntToStr(charset) +
                                  u" has no code page");
  return static_cast<uint32_t>(codePage);
}

// Maps byte by byte through a table built on the first call, so the output is as long as the
// input. Initialization of a local static is thread-safe.
std::string OemToAnsi(std::string_view bytes) {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> t{};
    const platform::text::Encoding& oem = platform::text::Encoding::GetEncoding(kOemCodePage);
    for (int b = 0; b < 256; ++b) {
      const uint8_t in = static_cast<uint8_t>(b);
      const String c = oem.GetString({&in, 1});
      const std::string a = EncodeText(c, kAnsiCodePage);
      // An entry holds one byte, so a character that encodes to none or to several becomes '?'.
      t[static_cast<size_t>(b)] = a.size() == 1 ? a[0] : '?';
    }
    return t;
  }();
  std::string out(bytes.size(), '\0');
  // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = table[static_cast<uint8_t>(bytes[i])];
  return out;
}

uint32_t LocaleByCharset(uint8_t charset) {
  for (const CharsetLocale& c : kCharsetLocales)
    if (c.Charset == charset) return c.Locale;
  return platform::text::UserLocaleId();
}

// TMPDIR counts only if it is set, not empty and names an existing directory. The result ends with
// a path delimiter either way, so a file name can be appended directly.
String GetTempPath() {
  const char* env = std::getenv("TMPDIR");
  if (env && *env) {
    const String dir = core::U16(env);
    if (core::DirectoryExists(dir)) return core::IncludeTrailingPathDelimiter(dir);
  }
  return u"/tmp/";
}

// Creates the file as well as naming it: on return an empty file exists, and removing it is left
// to the caller. A folder that is empty or doesn't exist is replaced by the temporary directory
// without an error.
String GetTempFileName(StringView folder, StringView prefix) {
  String dir(folder);
  if (dir.empty() || !core::DirectoryExists(dir)) dir = GetTempPath();
  std::string tmpl =
      core::U8(core::IncludeTrailingPathDelimiter(dir)) + core::U8(prefix) + "XXXXXX.tmp";
  // mkstemps overwrites the six X's in place, so the buffer must be writable and holds the real
  // name afterwards. The 4 is the length of ".tmp", which has to change along with the suffix.
  const int fd = ::mkstemps(tmpl.data(), 4);
  if (fd < 0)
    throw core::IOException(u"Cannot create a temporary file in \"" + dir + u"\": " +
                            core::U16(std::strerror(errno)));
  ::close(fd);
  return core::U16(tmpl);
}

String GetTempFileName(StringView folder) {
  // An empty folder is passed on empty, which sends the other overload to GetTempPath.
  return GetTempFileName(folder.empty() ? String() : core::IncludeTrailingPathDelimiter(folder),
                         u"rf");
}

String DefaultTempFileName() {
  return GetTempFileName(GetTempPath(), u"ol");
}

int64_t StreamSeek(core::Stream& stream, int32_t offset, core::SeekOrigin origin) {
  return stream.Seek(int64_t{offset}, origin);
}

// Replaces the list's contents. Empty pieces between separators are kept, but a separator at the
// very end adds none: "a;;b;" split at ';' gives "a", "" and "b", since start then equals the size
// and the loop ends. Empty text leaves an empty list.
void SplitString(StringView text, platform::components::StringList& list, char16_t separator) {
  list.Clear();
  size_t start = 0;
  while (start < text.size()) {
    const size_t sep = text.find(separator, start);
    if (sep == StringView::npos) {
      list.Add(String(text.substr(start)));
      return;
    }
    list.Add(String(text.substr(start, sep - start)));
    start = sep + 1;
  }
}

// The comparison is exact, so "Yes" and "yes " are both false.
bool IsYes(StringView text) {
  return text == u"yes";
}

void ZeroMemory(void* address, size_t length) {
  if (address && length) std::memset(address, 0, length);
}

// ---- WideStrings ----

const platform::components::ClassInfo& WideStrings::StaticClassInfo() {
  // Built once, on first use. The factory ignores its component argument and returns a new object
  // as a raw pointer.
  static const platform::components::ClassInfo info(
      u"TrfWideStrings", &platform::components::WideStringList::StaticClassInfo(), {},
      [](platform::components::Component*) -> Persistent* { return new WideStrings(); });
  return info;
}

void WideStrings::DefineProperties(platform::components::Filer& filer) {
  using platform::components::Reader;
  using platform::components::Writer;
  // Has no writer, so this name is accepted on loading but never saved. The lines are gathered
  // before the list is touched, so a reader that throws halfway leaves the old contents in place.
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
  // Also for loading only; the items are byte strings, which ReadUTF8Property converts with
  // core::U16.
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
  // The one form that is written, and only when UTF8WStored finds something to save.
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

// An index out of range reads as an empty string and doesn't reach the base class.
String WideStrings::Get(int32_t index) const {
  if (index < 0 || index >= Count()) return String();
  return WideStringList::Get(index);
}

void WideStrings::Put(int32_t index, const String& s) {
  // Writing one past the end appends, so a list can be filled by index from 0 up; other indexes go
  // to the base class unchecked.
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
  // Unlike Put, an index equal to Count is ignored here, as there is no line to attach the object
  // to.
  if (index < 0 || index >= Count()) return;
  WideStringList::PutObject(index, object);
}

void WideStrings::InsertObject(int32_t index, const String& s, Object* object) {
  if (index == Count()) {
    AddObject(s, object);
    return;
  }
  WideStringList::InsertObject(index, s, object);
}

// Consumes the stream to its end as UTF-16 text, so nothing else can follow the text in it.
void WideStrings::LoadFromWStream(core::Stream& stream) {
  const std::vector<uint8_t> bytes = stream.ReadToEnd();
  SetText(platform::text::Encoding::Unicode().GetString(bytes));
}

void WideStrings::ReadStringsProperty(std::span<const String> lines) {
  BeginUpdate();
  // Loading replaces the lines already there; the update pair groups the clearing and the
  // additions into one change.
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
  ReadStringsProperty(lines);
}

std::vector<String> WideStrings::WriteUTF8WProperty() const {
  std::vector<String> out;
  out.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i) out.push_back(Get(i));
  return out;
}

// Without an ancestor, a list is stored if it has lines. With one, it is stored if it differs, so
// a list emptied against an ancestor with lines is still written, as an empty list that clears
// them on loading. An ancestor of another type can't be compared and counts as different.
bool WideStrings::UTF8WStored(const Persistent* ancestor) const {
  if (!ancestor) return Count() > 0;
  const auto* other = dynamic_cast<const platform::components::WideStringList*>(ancestor);
  if (!other) return true;
  return !Equals(*other);
}

}  // namespace qv::platform::storage
