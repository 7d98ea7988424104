// The pass over a part, the typed attribute readers and the story stack.
#include "wordprocessor/formats/docx/import/destination_importer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "core/stream.h"
#include "platform/storage/xml_reader.h"
#include "wordprocessor/formats/core/import_state.h"
#include "wordprocessor/model/base/change_actions.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/formatting/paragraph_formatting.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/progress_indication_service.h"
#include "wordprocessor/model/units/resource_strings.h"

namespace qv::wp {

using platform::storage::XmlReadState;

// The destination stack.

DestinationBasedImporter::DestinationBasedImporter(wp::DocumentModel* documentModel,
                                                   IImporterOptions* options)
    : DocumentModelImporter(documentModel, options) {}

// Runs before the members are destroyed, so the destinations are released while the objects in
// objectsToDelete_ that they may point to still exist.
DestinationBasedImporter::~DestinationBasedImporter() {
  ReleaseDestinations(0);
}

wp::DocumentModel* DestinationBasedImporter::DocumentModel() const {
  return GetDocumentModel();
}

Destination* DestinationBasedImporter::PeekDestination() const {
  Destination* top = destinationStack_.Peek();
  return top ? top->TargetDestination() : nullptr;
}

// Pops before releasing, top first, and does nothing when the stack is already at or below the
// count. With three destinations and a count of 1, the upper two go and the bottom one stays.
void DestinationBasedImporter::ReleaseDestinations(size_t downToCount) {
  while (destinationStack_.Count() > downToCount) Destination::Release(destinationStack_.Pop());
}

// The pass.

DestinationAndXmlBasedImporter::~DestinationAndXmlBasedImporter() = default;

std::unique_ptr<XmlReader> DestinationAndXmlBasedImporter::CreateXmlReader(core::Stream& stream) {
  return XmlReader::Open(stream, u"document");
}

// Reads before it tests, so the node the reader stands on at the call is not considered. On true
// the reader rests on the element found. The name is converted once up front to keep the loop free
// of conversions.
bool DestinationAndXmlBasedImporter::ReadToRootElement(XmlReader& reader,
                                                       core::StringView localName) {
  try {
    const std::string local = core::U8(localName);
    while (reader.Read())
      if (reader.NodeType() == platform::storage::XmlNodeType::Element &&
          reader.LocalNameUtf8() == local)
        return true;
  } catch (const std::exception&) {
  }
  return false;
}

bool DestinationAndXmlBasedImporter::ReadToRootElement(XmlReader& reader,
                                                       core::StringView localName,
                                                       core::StringView namespaceUri) {
  try {
    return reader.ReadToFollowing(localName, namespaceUri);
  } catch (const std::exception&) {
    return false;
  }
}

// A node that arrives while the stack is empty is skipped.
void DestinationAndXmlBasedImporter::ProcessReaderNode(XmlReader& reader) {
  if (Destination* top = TopDestination()) top->Process(reader);
}

void DestinationAndXmlBasedImporter::ReportProgress(XmlReader& reader) {
  // Only the reader handed to ImportDocument moves the bar. Passes over other parts run through
  // the same loop with their own readers and must not disturb it.
  if (&reader != progressReader_ || !progress_) return;
  // Asking the parser how far it is costs more than a node: every 64th node asks.
  if ((progressNodes_++ & 63) != 0) return;
  const int64_t consumed = reader.BytesConsumed();
  // Reports only after another step of bytes: with a total of 50000 the step is 500, so a report
  // at byte 1200 puts the next one at 1700 or later.
  if (consumed < progressNext_) return;
  progressNext_ = consumed + progressStep_;
  progress_->SetProgress(static_cast<int32_t>(std::min(consumed, progressTotal_)));
}

void DestinationAndXmlBasedImporter::ImportContent(XmlReader& reader,
                                                   Destination* initialDestination) {
  // The depth at entry marks what belongs to this pass. A destination may start a nested pass,
  // which then releases its own destinations and leaves the outer ones alone.
  const size_t depth = Destinations().Count();
  PushDestination(initialDestination);
  try {
    for (;;) {
      // An exception from Read is not passed on. The reader's state checked below decides whether
      // the pass ends, and the error is raised after the stack has been cleaned up.
      try {
        reader.Read();
      } catch (const std::exception&) {
      }
      const XmlReadState state = reader.ReadState();
      if (state == XmlReadState::Error || state == XmlReadState::EndOfFile) break;
      ReportProgress(reader);
      ProcessReaderNode(reader);
      // Process receives the reader and may advance it, so the state can have changed since the
      // check above.
      if (reader.ReadState() == XmlReadState::Error) break;
    }
  } catch (...) {
    // Brings the stack back to its entry depth before the error leaves, so that an outer pass
    // finds its own destination on top.
    ReleaseDestinations(depth);
    throw;
  }
  ReleaseDestinations(depth);
  // Keeping what was read of a damaged part would let the next save drop the rest.
  if (reader.ReadState() == XmlReadState::Error) ThrowInvalidFile();
}

// Clears the whole stack, so it must not be called from inside another pass. The Before hook runs
// ahead of the document destination's creation, and the After hook is skipped when the pass
// throws.
void DestinationAndXmlBasedImporter::ImportBody(XmlReader& reader) {
  BeforeImportBody();
  ReleaseDestinations(0);
  ImportContent(reader, CreateDocumentDestination());
  AfterImportBody();
}

void DestinationAndXmlBasedImporter::ImportDocument(XmlReader& reader, core::Stream* stream) {
  // The stream and the reader are borrowed for the length of this call. The finish lambda drops
  // both pointers on success and on failure.
  baseStream_ = stream;
  progress_ = std::make_unique<ProgressIndication>(DocumentModel());
  progressReader_ = &reader;
  // The main part's bytes stand for the whole load: the other parts are small beside it.
  progressTotal_ = std::max<int64_t>(stream ? stream->Size() : 1, 1);
  // About one percent of the part, and at least 1 so that small parts still advance: 250 bytes
  // give a step of 2, and 60 bytes give 1.
  progressStep_ = std::max<int64_t>(progressTotal_ / 100, 1);
  progressNext_ = 0;
  progressNodes_ = 0;
  progress_->Begin(GetResString(sqeRichTextMsg_Loading), 0,
                   static_cast<int32_t>(std::min<int64_t>(progressTotal_, INT32_MAX)), 0);
  // Shared by both ways out. Once progress_ is reset, ReportProgress returns at its first test.
  auto finish = [this] {
    progress_->End();
    progress_.reset();
    progressReader_ = nullptr;
    baseStream_ = nullptr;
  };
  try {
    // Stands outside the inner try: if BeginContent itself throws, neither ClearContent nor
    // EndContent runs, and only the progress is closed.
    BeginContent();
    try {
      ImportBody(reader);
    } catch (...) {
      // A second failure while clearing is swallowed, so EndContent still runs and the caller gets
      // the first error.
      try {
        if (ClearOnFailure()) ClearContent();
      } catch (...) {
      }
      EndContent();
      throw;
    }
    // Kept out of the inner try so that an exception thrown here does not lead to a second
    // EndContent call.
    EndContent();
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

double DestinationAndXmlBasedImporter::GetWpDoubleValue(XmlReader& reader, core::StringView name,
                                                        double defaultValue) {
  const core::String text = ReadAttribute(reader, name);
  if (text.empty()) return defaultValue;
  double value = 0;
  // Text that is present but unreadable raises the error whatever IgnoreParseErrors says. Only the
  // integer readers consult that option.
  if (!TryParseDecimal(text, value)) ThrowInvalidFile();
  return value;
}

// Number parsing.

namespace destination_importer {

// The text as ASCII bytes; false when it holds anything else (no number does).
bool AsciiOf(core::StringView text, std::string& bytes) {
  bytes.clear();
  bytes.reserve(text.size());
  for (char16_t c : text) {
    // Stops at the first character outside ASCII and leaves the part already copied in bytes, so
    // the result is usable only when true is returned.
    if (c > 0x7F) return false;
    bytes += static_cast<char>(c);
  }
  return true;
}

// The space and the ASCII controls 9 to 13, which are tab, line feed, vertical tab, form feed and
// carriage return.
bool IsNumberBlank(char16_t c) {
  return c == u' ' || (c >= 9 && c <= 13);
}

// True only when the number takes up the entire text: from_chars would accept the 12 of "12px",
// and the comparison with end rejects it. It skips no blanks and takes no plus sign, so callers
// strip those first. Empty text fails.
template <typename T>
bool ParseWhole(std::string_view bytes, T& value, int base = 10) {
  const char* end = bytes.data() + bytes.size();
  auto [ptr, ec] = std::from_chars(bytes.data(), end, value, base);
  return ec == std::errc() && ptr == end;
}

// Chosen over the template for a double. It accepts exponents and also words such as "inf" and
// "nan", which is why the callers test std::isfinite afterwards.
bool ParseWhole(std::string_view bytes, double& value) {
  const char* end = bytes.data() + bytes.size();
  auto [ptr, ec] = std::from_chars(bytes.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace destination_importer

namespace dimp = destination_importer;

// Blanks are not trimmed, so " 5" fails while "+5" and "5e-1" pass. The output is written only on
// success.
bool DestinationAndXmlBasedImporter::TryParseDecimal(core::StringView text, double& value) {
  std::string bytes;
  if (!dimp::AsciiOf(text, bytes) || bytes.empty()) return false;
  std::string_view view(bytes);
  // from_chars knows a leading minus but no plus.
  if (view.front() == '+') view.remove_prefix(1);
  double parsed = 0;
  if (!dimp::ParseWhole(view, parsed)) return false;
  if (!std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

// UTF-16 front of the parser below; text with any non-ASCII character is refused before parsing.
bool DestinationAndXmlBasedImporter::TryParseIntegerValue(core::StringView text,
                                                          NumberStyles::Styles styles,
                                                          int32_t& value) {
  std::string bytes;
  return dimp::AsciiOf(text, bytes) && TryParseIntegerValue(std::string_view(bytes), styles, value);
}

// Trims what the styles allow, then tries hexadecimal alone if requested, or else a 32-bit
// integer, a 64-bit integer and a decimal in that order. The output is left untouched when the
// result is false.
bool DestinationAndXmlBasedImporter::TryParseIntegerValue(std::string_view text,
                                                          NumberStyles::Styles styles,
                                                          int32_t& value) {
  using S = NumberStyles::Style;
  size_t begin = 0, end = text.size();
  if (styles.Contains(S::AllowLeadingWhite))
    while (begin < end && dimp::IsNumberBlank(static_cast<unsigned char>(text[begin]))) ++begin;
  if (styles.Contains(S::AllowTrailingWhite))
    while (end > begin && dimp::IsNumberBlank(static_cast<unsigned char>(text[end - 1]))) --end;
  const std::string_view view = text.substr(begin, end - begin);
  if (view.empty()) return false;
  if (styles.Contains(S::AllowHexSpecifier)) {
    uint64_t hex = 0;
    // Sixteen digits are the most that fit in 64 bits. No sign or "0x" prefix is accepted, and a
    // failure here does not fall through to the decimal forms.
    if (view.size() > 16 || !dimp::ParseWhole(view, hex, 16)) return false;
    // Keeps the low 32 bits as a signed value: "FFFFFFFF" gives -1, and so does "1FFFFFFFF".
    value = static_cast<int32_t>(static_cast<uint32_t>(hex));
    return true;
  }
  std::string_view digits = view;
  if (!digits.empty() && digits.front() == '+' && styles.Contains(S::AllowLeadingSign))
    digits.remove_prefix(1);
  // Needed as an explicit test because from_chars would take a minus sign by itself.
  if (!styles.Contains(S::AllowLeadingSign) && !digits.empty() &&
      (digits.front() == '-' || digits.front() == '+'))
    return false;
  int32_t small = 0;
  if (dimp::ParseWhole(digits, small)) {
    value = small;
    return true;
  }
  int64_t large = 0;
  if (dimp::ParseWhole(digits, large)) {
    // Wraps a value too large for 32 bits instead of refusing it: "4294967295" becomes -1. Going
    // through the unsigned types keeps just the low bits.
    value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(large)));
    return true;
  }
  double decimal = 0;
  if (dimp::ParseWhole(digits, decimal) && std::isfinite(decimal)) {
    // Truncation drops the fraction on both sides of zero: "12.7" gives 12, "-12.7" gives -12, and
    // "1e3" gives 1000.
    const double truncated = std::trunc(decimal);
    // The range must be tested before the cast, since converting an out-of-range double to an
    // integer is undefined. "1e10" ends here with false.
    if (truncated < static_cast<double>(INT32_MIN) || truncated > static_cast<double>(INT32_MAX))
      return false;
    value = static_cast<int32_t>(truncated);
    return true;
  }
  return false;
}

int32_t DestinationAndXmlBasedImporter::ParseIntegerText(std::string_view text,
                                                         int32_t defaultValue,
                                                         NumberStyles::Styles styles) {
  int32_t value = 0;
  if (TryParseIntegerValue(text, styles, value)) return value;
  if (!IgnoreParseErrors()) ThrowInvalidFile();
  return defaultValue;
}

// The same rule for callers that hold UTF-16 text, such as the readers that use GetAttribute.
int32_t DestinationAndXmlBasedImporter::ParseIntegerText(core::StringView text,
                                                         int32_t defaultValue,
                                                         NumberStyles::Styles styles) {
  int32_t value = 0;
  if (TryParseIntegerValue(text, styles, value)) return value;
  if (!IgnoreParseErrors()) ThrowInvalidFile();
  return defaultValue;
}

// Typed readers.

bool DestinationAndXmlBasedImporter::ReadAttributeUtf8(XmlReader& reader, core::StringView name,
                                                       std::string_view& value) {
  const core::String text = ReadAttribute(reader, name);
  // The local text ends with this call, so the bytes are kept in a member and value points into
  // it. The next call overwrites them: use one value before reading another.
  attributeUtf8_ = core::U8(text);
  value = attributeUtf8_;
  return !text.empty();
}

bool DestinationAndXmlBasedImporter::ConvertToBool(std::string_view text) {
  if (text == "1" || text == "on" || text == "true") return true;
  if (text == "0" || text == "off" || text == "false") return false;
  // The explicit StringView selects the virtual overload, which decides about all other words. The
  // temporary UTF-16 string lives until that call returns.
  return ConvertToBool(core::StringView(core::U16(text)));
}

bool DestinationAndXmlBasedImporter::GetWpSTOnOffValue(XmlReader& reader, core::StringView name,
                                                       bool defaultValue) {
  std::string_view text;
  ReadAttributeUtf8(reader, name, text);
  return text.empty() ? defaultValue : ConvertToBool(text);
}

// Asks the reader for the plain name, whereas the GetWp readers go through ReadAttribute and its
// main namespace. The same split holds for the integer readers.
bool DestinationAndXmlBasedImporter::GetOnOffValue(XmlReader& reader, core::StringView name,
                                                   bool defaultValue) {
  const core::String text = reader.GetAttribute(name);
  return text.empty() ? defaultValue : ConvertToBool(text);
}

// Keeps "not given" apart from "off", for properties where an absent value must not override
// anything.
std::optional<bool> DestinationAndXmlBasedImporter::GetWpSTOnOffNullValue(XmlReader& reader,
                                                                          core::StringView name) {
  std::string_view text;
  ReadAttributeUtf8(reader, name, text);
  if (text.empty()) return std::nullopt;
  return ConvertToBool(text);
}

int32_t DestinationAndXmlBasedImporter::GetWpSTIntegerValue(XmlReader& reader,
                                                            core::StringView name,
                                                            int32_t defaultValue,
                                                            NumberStyles::Styles styles) {
  std::string_view text;
  ReadAttributeUtf8(reader, name, text);
  return text.empty() ? defaultValue : ParseIntegerText(text, defaultValue, styles);
}

int32_t DestinationAndXmlBasedImporter::GetIntegerValue(XmlReader& reader, core::StringView name,
                                                        int32_t defaultValue,
                                                        NumberStyles::Styles styles) {
  const core::String text = reader.GetAttribute(name);
  return text.empty() ? defaultValue : ParseIntegerText(text, defaultValue, styles);
}

namespace destination_importer {

// Searches from the start again after each removal, so a pair formed by an earlier one goes too:
// "pptt" becomes "pt" and then empty. The match is case-sensitive.
core::String WithoutPoints(core::String text) {
  for (size_t at = text.find(u"pt"); at != core::String::npos; at = text.find(u"pt"))
    text.erase(at, 2);
  return text;
}

}  // namespace destination_importer

// "12.5pt" loses its unit and is truncated to 12. An absent attribute gives kUnsetInteger;
// defaultValue is returned only for unreadable text while parse errors are ignored.
int32_t DestinationAndXmlBasedImporter::GetIntegerValueInPoints(XmlReader& reader,
                                                                core::StringView name,
                                                                int32_t defaultValue) {
  const core::String text = reader.GetAttribute(name);
  if (text.empty()) return kUnsetInteger;
  return ParseIntegerText(dimp::WithoutPoints(text), defaultValue, DefaultIntegerStyles());
}

// Does not raise on bad text. Callers must tell apart three special results: one for an absent
// attribute, defaultValue for text that held only the unit, and another for text that does not
// parse.
float DestinationAndXmlBasedImporter::GetFloatValueInPoints(XmlReader& reader,
                                                            core::StringView name,
                                                            float defaultValue) {
  const core::String text = reader.GetAttribute(name);
  if (text.empty()) return -3.40282347E+38f;
  const core::String number = dimp::WithoutPoints(text);
  if (number.empty()) return defaultValue;
  double value = 0;
  if (!TryParseDecimal(number, value)) return -2147483648.0f;
  return static_cast<float>(value);
}

float DestinationAndXmlBasedImporter::GetWpSTFloatValue(XmlReader& reader, core::StringView name,
                                                        float defaultValue) {
  return static_cast<float>(GetWpDoubleValue(reader, name, defaultValue));
}

float DestinationAndXmlBasedImporter::GetWpSTFloatValue(XmlReader& reader, core::StringView name,
                                                        core::StringView namespaceUri,
                                                        float defaultValue) {
  const core::String text = ReadAttribute(reader, name, namespaceUri);
  if (text.empty()) return defaultValue;
  double value = 0;
  if (!TryParseDecimal(text, value)) ThrowInvalidFile();
  return static_cast<float>(value);
}

// Stricter than the integer rule, with no blanks, plus sign or fraction, and it reports failure as
// kUnsetInteger instead of raising. Larger values wrap to their low 32 bits, so "4294967296" gives
// 0.
int32_t DestinationAndXmlBasedImporter::GetLongValue(XmlReader& reader, core::StringView name) {
  const core::String text = reader.GetAttribute(name);
  std::string bytes;
  int64_t value = 0;
  if (text.empty() || !dimp::AsciiOf(text, bytes) || !dimp::ParseWhole(bytes, value))
    return kUnsetInteger;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

// The story stack.

RichTextDestinationAndXmlBasedImporter::RichTextDestinationAndXmlBasedImporter(
    wp::DocumentModel* documentModel, IImporterOptions* options)
    : DestinationAndXmlBasedImporter(documentModel, options) {
  // The main story goes on the stack first, because the reset below works on the position of the
  // top story. Both calls are virtual but made from a constructor, so they reach this class's
  // versions and not a derived class's override.
  PushCurrentPieceTable(static_cast<wp::PieceTable*>(documentModel->MainPart()));
  ResetPositionCharacterProperties();
}

void RichTextDestinationAndXmlBasedImporter::SetLastParagraphFormatting(
    const ParagraphFormattingBase& formatting, int32_t index) {
  // Holds a copy, so the caller may go on changing its own formatting. Copy and index are set
  // together and are valid only as a pair.
  lastParagraphFormatting_ = CloneAs(formatting);
  lastParagraphPropertiesIndex_ = index;
}

// The base destructor releases too, but by then pieceTableInfos_ is already destroyed.
RichTextDestinationAndXmlBasedImporter::~RichTextDestinationAndXmlBasedImporter() {
  // Destinations refer to the stories' states: they go first.
  ReleaseDestinations(0);
}

// Strict when there are no options or they are of another type, since the cast then yields null.
bool RichTextDestinationAndXmlBasedImporter::IgnoreParseErrors() const {
  const auto* options = dynamic_cast<const XmlBasedDocumentImporterOptions*>(Options());
  return options && options->IgnoreParseErrors();
}

wp::PieceTable* RichTextDestinationAndXmlBasedImporter::PieceTable() const {
  return PieceTableInfo().PieceTable();
}

ImportInputPosition& RichTextDestinationAndXmlBasedImporter::Position() const {
  return PieceTableInfo().Position();
}

// Each story gets fresh state with its own position, bookmarks and range permissions, and the
// outer story's state waits untouched below.
void RichTextDestinationAndXmlBasedImporter::PushCurrentPieceTable(wp::PieceTable* pieceTable) {
  pieceTableInfos_.push_back(std::make_unique<ImportPieceTableInfo>(pieceTable));
}

// Needs a story on the stack. The state is destroyed here, so references obtained from Position or
// PieceTableInfo end with it, and bookmarks not yet inserted are lost.
wp::PieceTable* RichTextDestinationAndXmlBasedImporter::PopCurrentPieceTable() {
  wp::PieceTable* pieceTable = pieceTableInfos_.back()->PieceTable();
  pieceTableInfos_.pop_back();
  return pieceTable;
}

void RichTextDestinationAndXmlBasedImporter::ResetPositionCharacterProperties() {
  ImportInputPosition& position = Position();
  DocumentModel()->ResetCharacterFormatting(position.CharacterFormatting());
  position.SetCharacterStyleIndex(0);
}

// Runs once the story is read, because start and end come from separate elements. The model takes
// a length, so a bookmark from 10 to 14 is created with 4. Entries that fail Validate are passed
// over.
void RichTextDestinationAndXmlBasedImporter::InsertBookmarks() {
  if (!DocumentModel()->DocumentCapabilities()->BookmarksAllowed()) return;
  wp::PieceTable* pieceTable = PieceTable();
  for (const auto& [id, bookmark] : PieceTableInfo().Bookmarks().Items())
    if (bookmark->Validate(*pieceTable))
      pieceTable->CreateBookmarkCore(bookmark->Start, bookmark->End - bookmark->Start,
                                     bookmark->Name);
}

void RichTextDestinationAndXmlBasedImporter::InsertRangePermissions() {
  wp::PieceTable* pieceTable = PieceTable();
  for (const auto& [id, permission] : PieceTableInfo().RangePermissions().Items())
    if (permission->Validate(*pieceTable))
      pieceTable->ApplyDocumentPermission(permission->Start, permission->End,
                                          permission->PermissionInfo());
}

// Works on the top story, so it has to come before PopCurrentPieceTable. Tables are fixed last,
// after the bookmarks and permissions are in.
void RichTextDestinationAndXmlBasedImporter::FinishPieceTable() {
  wp::PieceTable* pieceTable = PieceTable();
  pieceTable->FixLastParagraph();
  InsertBookmarks();
  InsertRangePermissions();
  pieceTable->FixTables();
}

// Section properties read in the body need a section to write into, so the model's first one is
// set before the pass.
void RichTextDestinationAndXmlBasedImporter::BeforeImportBody() {
  SetCurrentSection(static_cast<Section*>(DocumentModel()->Sections()->Items(0)));
}

// The main story's counterpart of FinishPieceTable, with two more steps: the paragraph frame fix,
// run only when the position recorded a frame, and the comment hook, which is empty in this class.
void RichTextDestinationAndXmlBasedImporter::AfterImportBody() {
  wp::PieceTable* pieceTable = PieceTable();
  pieceTable->FixLastParagraph();
  if (Position().RecordedParagraphFrame()) pieceTable->FixParagraphFramesInTablesCore();
  InsertBookmarks();
  InsertRangePermissions();
  InsertComments();
  pieceTable->FixTables();
}

}  // namespace qv::wp
