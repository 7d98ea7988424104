// The RTF text builder and the per-code-page tables of fallback bytes it writes after \u.
#include "wordprocessor/formats/rtf/export/rtf_builder.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/text/code_pages.h"

namespace qv::wp {

// The fallback byte of every UTF-16 code unit in one code page, computed on a code unit's
// first use and kept for the process. An entry is 0 until computed, else 0x200 | (multi-byte
// flag << 8) | the first byte. Shared by all builders of that code page; entries are filled
// under a lock and read without one.
class RtfFallbackByteTable {
 public:
  // Relaxed stores are enough here, as no other thread can see the table before Of() hands it out
  // under its lock. The trial encoding of "?" finds out once whether the encoder knows the code
  // page, so that Get() need not catch anything.
  explicit RtfFallbackByteTable(int32_t codePage)
      : codePage_(codePage), entries_(new std::atomic<uint16_t>[65536]) {
    for (size_t i = 0; i < 65536; ++i) entries_[i].store(0, std::memory_order_relaxed);
    std::string bytes;
    try {
      encoder_.EncodeChar(codePage_, u'?', bytes);
    } catch (...) {
      known_ = false;  // an unknown code page: every fallback is "?"
    }
  }

  // The common case is one atomic load without a lock. On a miss the lock guards encoder_ and
  // scratch_, which all threads share. Two threads that miss together compute the entry one after
  // the other and store the same value, so no second check is made under the lock.
  uint16_t Get(char16_t character) {
    const uint16_t value = entries_[character].load(std::memory_order_acquire);
    if (value != 0) return value;
    std::lock_guard<std::mutex> lock(mutex_);
    uint16_t entry = 0x200 | '?';
    if (known_) {
      encoder_.EncodeChar(codePage_, character, scratch_);
      // The 0x200 bit keeps a computed entry apart from 0 even when its byte is 0. In code page
      // 1252 U+00E9 is the single byte E9, giving 0x2E9; a character of two bytes also gets 0x100,
      // and only its first byte is kept.
      entry = static_cast<uint16_t>(0x200 | (scratch_.size() > 1 ? 0x100 : 0) |
                                    static_cast<uint8_t>(scratch_[0]));
    }
    entries_[character].store(entry, std::memory_order_release);
    return entry;
  }

  // Tables are created on demand and never freed: the map itself is allocated with new and not
  // deleted, so a builder's pointer stays good even during program exit. The map holds pointers,
  // so adding another code page does not move the existing tables.
  static RtfFallbackByteTable& Of(int32_t codePage) {
    static std::mutex tablesMutex;
    static std::map<int32_t, std::unique_ptr<RtfFallbackByteTable>>* tables =
        new std::map<int32_t, std::unique_ptr<RtfFallbackByteTable>>();
    std::lock_guard<std::mutex> lock(tablesMutex);
    auto& slot = (*tables)[codePage];
    if (!slot) slot = std::make_unique<RtfFallbackByteTable>(codePage);
    return *slot;
  }

 private:
  int32_t codePage_;
  bool known_ = true;
  std::unique_ptr<std::atomic<uint16_t>[]> entries_;
  std::mutex mutex_;
  platform::text::CodePageEncoder encoder_;
  std::string scratch_;
};

namespace {

constexpr char16_t kRtfHexDigits[] = u"0123456789abcdef";

// What WriteText writes for a special character instead of the character; null for none.
// Character 31 gives the empty text: it is dropped.
const char16_t* SpecialMarkOf(char16_t character) {
  switch (character) {
    case 9:
      return u"\\tab ";
    case 11:
      return u"\\line ";
    case 12:
      return u"\\page ";
    case 14:
      return u"\\column ";
    case 31:
      return u"";
    case 160:
      return u"\\~";
    case 0x00AD:
      return u"\\-";
    case 0x2011:
      return u"\\_";
    // These three spaces carry a fixed \'3f, the code of "?", as their fallback whatever the code
    // page is, so they bypass the fallback table.
    case 0x2002:
      return u"\\u8194\\'3f";
    case 0x2003:
      return u"\\u8195\\'3f";
    case 0x2005:
      return u"\\u8197\\'3f";
    default:
      return nullptr;
  }
}

// Written unchanged by WriteText: 7-bit, neither escaped nor a special mark. A table, as
// every character of a document's text is looked up.
constexpr std::array<bool, 128> kPlainRtfTextCharacters = [] {
  std::array<bool, 128> plain{};
  for (size_t c = 0; c < plain.size(); ++c)
    plain[c] =
        c != 9 && c != 11 && c != 12 && c != 14 && c != 31 && c != u'\\' && c != u'{' && c != u'}';
  return plain;
}();

// The range test has to come first, since the table has only 128 elements.
bool IsPlainRtfTextCharacter(char16_t character) {
  return character < 128 && kPlainRtfTextCharacters[character];
}

// Unlike in WriteText, tabs and breaks count as special here, so a tab becomes \'09 and not \tab.
bool IsSpecialPCDataMark(char16_t character) {
  return character < 31 || character == u'\\' || character == u'{' || character == u'}';
}

}  // namespace

RtfBuilder::RtfBuilder(int32_t codePage)
    : codePage_(codePage),
      rtfContent_(std::make_unique<ChunkedStringBuilder>()),
      fallbackBytes_(&RtfFallbackByteTable::Of(codePage)) {}

RtfBuilder::~RtfBuilder() = default;

void RtfBuilder::Clear() {
  rtfContent_->Clear();
}

// A fresh buffer takes the old one's place at once, so rtfContent_ is not null after the call and
// the builder can go on writing.
std::unique_ptr<ChunkedStringBuilder> RtfBuilder::ExtractRtfContent() {
  auto content = std::move(rtfContent_);
  rtfContent_ = std::make_unique<ChunkedStringBuilder>();
  return content;
}

// A brace ends a control word by itself, so the pending space is cancelled: the result is "\par{"
// and not "\par {".
void RtfBuilder::OpenGroup() {
  rtfContent_->Append(u'{');
  isPreviousWriteCommand_ = false;
  IncreaseRowLength(1);
}

void RtfBuilder::CloseGroup() {
  rtfContent_->Append(u'}');
  isPreviousWriteCommand_ = false;
  IncreaseRowLength(1);
}

void RtfBuilder::WriteCommand(core::StringView command) {
  rtfContent_->Append(command);
  isPreviousWriteCommand_ = true;
  IncreaseRowLength(static_cast<int32_t>(command.size()));
}

void RtfBuilder::WriteCommand(core::StringView command, int32_t parameter) {
  rtfContent_->Append(command);
  rtfContent_->Append(parameter);
  isPreviousWriteCommand_ = true;
  IncreaseRowLength(static_cast<int32_t>(command.size()));
}

void RtfBuilder::WriteCommand(core::StringView command, core::StringView parameter) {
  rtfContent_->Append(command);
  rtfContent_->Append(parameter);
  isPreviousWriteCommand_ = true;
  IncreaseRowLength(static_cast<int32_t>(command.size()));
}

// Empty input returns early, as setting the flag without having written a control word would put a
// stray space before the next text.
void RtfBuilder::WriteWrittenCommands(core::StringView commands, int32_t rowLength) {
  if (commands.empty()) return;
  rtfContent_->Append(commands);
  isPreviousWriteCommand_ = true;
  IncreaseRowLength(rowLength);
}

// Without the space "\par" followed by "A" would read as the control word \parA. The flag is not
// cleared here; each caller does that once its own text is written.
void RtfBuilder::WriteSeparatingSpace() {
  if (isPreviousWriteCommand_) rtfContent_->Append(u' ');
}

void RtfBuilder::WriteChar(char16_t character) {
  WriteSeparatingSpace();
  const int32_t code = static_cast<int16_t>(character);
  if (code < 0 || code > 127) {
    // The escape's length depends on the digits and on the virtual function's choice of fallback,
    // so it is measured and not computed.
    const int32_t before = rtfContent_->Length();
    AppendUnicodeCompatibleCharCore(code, character);
    IncreaseRowLength(rtfContent_->Length() - before);
  } else {
    if (character == u'\\' || character == u'{' || character == u'}') {
      rtfContent_->Append(u'\\');
      IncreaseRowLength(1);
    }
    rtfContent_->Append(character);
    IncreaseRowLength(1);
  }
  isPreviousWriteCommand_ = false;
}

// Plain stretches, special marks and the rest alternate: "a", tab, "b" becomes "a\tab b". The mark
// brings its own closing space and WriteTextDirect clears the flag, so "b" gets no second one.
void RtfBuilder::WriteText(core::StringView text) {
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    // A stretch of characters that go out as they are is appended at once.
    size_t end = i;
    while (end < size && IsPlainRtfTextCharacter(text[end])) ++end;
    if (end > i) {
      WriteSeparatingSpace();
      rtfContent_->Append(text.substr(i, end - i));
      IncreaseRowLength(static_cast<int32_t>(end - i));
      isPreviousWriteCommand_ = false;
      i = end;
      continue;
    }
    if (const char16_t* mark = SpecialMarkOf(text[i]))
      WriteTextDirect(mark);
    else
      WriteChar(text[i]);
    ++i;
  }
}

// The two hex digits are the character's own code, not a code-page byte: "{" (0x7B) becomes \'7b.
// The escaped characters are all below 128, so two digits suffice.
void RtfBuilder::WritePCData(core::StringView text) {
  for (char16_t character : text) {
    if (IsSpecialPCDataMark(character)) {
      const char16_t escape[] = {u'\\', u'\'', kRtfHexDigits[(character >> 4) & 0xF],
                                 kRtfHexDigits[character & 0xF]};
      WriteTextDirect(core::StringView(escape, 4));
    } else {
      WriteChar(character);
    }
  }
}

void RtfBuilder::WriteTextDirect(core::StringView text, bool makeUnicodeCompatible) {
  WriteSeparatingSpace();
  if (makeUnicodeCompatible) {
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] <= 127) continue;
      if (i > begin) rtfContent_->Append(text.substr(begin, i - begin));
      AppendUnicodeCompatibleCharCore(text[i], text[i]);
      begin = i + 1;
    }
    if (begin < text.size()) rtfContent_->Append(text.substr(begin));
  } else {
    rtfContent_->Append(text);
  }
  IncreaseRowLength(static_cast<int32_t>(text.size()));
  isPreviousWriteCommand_ = false;
}

// A negative start counts as 0, and a range past the end is cut, down to nothing. The row grows
// before its two digits are appended, so a line break never splits a byte: starting from a count
// of 0, the first row takes 99 bytes and the following ones 100, which is 200 digits.
void RtfBuilder::WriteByteArrayAsHex(std::span<const uint8_t> bytes, int32_t start, int32_t count) {
  WriteSeparatingSpace();
  const size_t first = static_cast<size_t>(std::max(start, 0));
  size_t end = count < 0 ? bytes.size() : first + static_cast<size_t>(count);
  if (end > bytes.size()) end = bytes.size();
  hexMode_ = true;
  for (size_t i = first; i < end; ++i) {
    IncreaseRowLength(2);
    rtfContent_->Append(kRtfHexDigits[bytes[i] >> 4]);
    rtfContent_->Append(kRtfHexDigits[bytes[i] & 0xF]);
  }
  hexMode_ = false;
  // Hex digits are treated like a control word, so that text written next is set apart by a space
  // and cannot be read as further digits.
  isPreviousWriteCommand_ = true;
}

// A memory stream is written from its first byte whatever its position, in one go without a copy.
// An empty one falls through to the loop, where the first read ends it.
void RtfBuilder::WriteStreamAsHex(core::Stream& stream) {
  if (auto* memory = dynamic_cast<core::MemoryStream*>(&stream); memory && memory->Size() > 0) {
    WriteByteArrayAsHex(memory->Data());
    return;
  }
  std::vector<uint8_t> buffer(4096);
  for (;;) {
    const int64_t n = stream.Read(buffer.data(), static_cast<int64_t>(buffer.size()));
    if (n <= 0) break;
    WriteByteArrayAsHex(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)));
    if (n < static_cast<int64_t>(buffer.size())) break;
    isPreviousWriteCommand_ = false;  // the next chunk joins without a space
  }
  isPreviousWriteCommand_ = true;
}

void RtfBuilder::WriteRtfContent(ChunkedStringBuilder& content) {
  WriteSeparatingSpace();
  // The length is taken first, because the next call empties `content`.
  const int32_t length = content.Length();
  rtfContent_->AppendExistingBuffersUnsafe(&content);
  isPreviousWriteCommand_ = false;
  IncreaseRowLength(length);
}

// Name and value pass through WriteTextDirect, so special characters in them must be escaped
// beforehand. A colour gives, for example, {\sp{\sn fillColor}{\sv 255}}.
void RtfBuilder::WriteShapeProperty(core::StringView name, core::StringView value) {
  OpenGroup();
  WriteCommand(u"\\sp");
  WriteShapePropertyName(name);
  WriteShapePropertyValue(value);
  CloseGroup();
}

void RtfBuilder::WriteShapeBoolProperty(core::StringView name, bool value) {
  WriteShapeProperty(name, value ? u"1" : u"0");
}

void RtfBuilder::WriteShapeIntegerProperty(core::StringView name, int32_t value) {
  WriteShapeProperty(name, core::U16(std::to_string(value)));
}

// `color` holds red in bits 16 to 23 and blue in the lowest byte, while the property wants them
// the other way round: 0x00FF8000 has red 255, green 128 and blue 0, and gives 255 + 128 × 256 =
// 33023.
void RtfBuilder::WriteShapeColorProperty(core::StringView name, uint32_t color) {
  const int32_t value = static_cast<int32_t>(((color >> 16) & 0xFF) + ((color >> 8) & 0xFF) * 256 +
                                             (color & 0xFF) * 65536);
  WriteShapeIntegerProperty(name, value);
}

void RtfBuilder::WriteShapePropertyName(core::StringView name) {
  OpenGroup();
  WriteCommand(u"\\sn");
  WriteTextDirect(name);
  CloseGroup();
}

void RtfBuilder::WriteShapePropertyValue(core::StringView value) {
  OpenGroup();
  WriteCommand(u"\\sv");
  WriteTextDirect(value);
  CloseGroup();
}

uint8_t RtfBuilder::FallbackByte(char16_t character, bool& multiByte) {
  const uint16_t entry = fallbackBytes_->Get(character);
  multiByte = (entry & 0x100) != 0;
  return static_cast<uint8_t>(entry & 0xFF);
}

void RtfBuilder::AppendUnicodeWithFallbackByte(int32_t code, char16_t character) {
  bool multiByte = false;
  const uint8_t fallback = FallbackByte(character, multiByte);
  rtfContent_->Append(u"\\u");
  rtfContent_->Append(code);
  const char16_t escape[] = {u'\\', u'\'', kRtfHexDigits[fallback >> 4],
                             kRtfHexDigits[fallback & 0xF]};
  rtfContent_->Append(core::StringView(escape, 4));
}

void RtfBuilder::AppendUnicodeCompatibleCharCore(int32_t code, char16_t character) {
  AppendUnicodeWithFallbackByte(code, character);
}

// The count also grows outside hex data, where it never breaks a line. Hex data that follows a
// long stretch of text therefore starts with a line break.
void RtfBuilder::IncreaseRowLength(int32_t delta) {
  rowLength_ += delta;
  if (rowLength_ >= RowLengthBound() && hexMode_) {
    rtfContent_->Append(u"\r\n");
    isPreviousWriteCommand_ = false;
    rowLength_ = 0;
  }
}

void DBCSRtfBuilder::AppendUnicodeCompatibleCharCore(int32_t code, char16_t character) {
  bool multiByte = false;
  FallbackByte(character, multiByte);
  if (!multiByte) {
    AppendUnicodeWithFallbackByte(code, character);
    return;
  }
  RtfContent().Append(u"\\u");
  RtfContent().Append(code);
  RtfContent().Append(u'?');
}

}  // namespace qv::wp
