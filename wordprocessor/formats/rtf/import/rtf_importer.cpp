// The RTF importer's character loop, its group stack and its character paths.
#include "wordprocessor/formats/rtf/import/rtf_importer.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/text/code_pages.h"
#include "wordprocessor/formats/rtf/import/rtf_decoders.h"
#include "wordprocessor/formats/rtf/import/rtf_default_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_destination.h"
#include "wordprocessor/formats/rtf/import/rtf_document_properties.h"
#include "wordprocessor/formats/rtf/import/rtf_input_position.h"
#include "wordprocessor/formats/rtf/import/rtf_list_records.h"
#include "wordprocessor/formats/rtf/import/rtf_small_destinations.h"
#include "wordprocessor/formats/rtf/import/rtf_table_reader.h"
#include "wordprocessor/model/formatting/character_formatting.h"
#include "wordprocessor/model/numbering/list_level_info.h"
#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/progress_indication_service.h"

namespace qv::wp {

namespace {

constexpr size_t kStreamBufferSize = 65536;
// Also the flush threshold: AppendDecoderByte empties a buffer that holds this many bytes before
// it adds another, so decoderBytes_ stays within the space reserved in the constructor.
constexpr size_t kDecoderBufferCapacity = 4096;

// Compares plain ASCII ranges, so the result doesn't depend on the locale and bytes above 0x7F end
// a control word.
bool IsAsciiLetter(uint8_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}

// A byte that is no hex digit counts as 0 instead of raising an error; 'b' and 'B' both give 11.
int32_t HexDigitValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 0;
}

// A parameter's digits (with the sign) as a signed 32-bit value; the conversion error of the
// platform outside that range.
int32_t ConvertRtfParameter(const std::string& digits) {
  // Skips the sign and leading zeros so that only significant digits count towards the length
  // limit below. The last digit is kept, so "000" still converts to 0, and "-0012" leaves "12" and
  // gives -12.
  size_t i = digits[0] == '-' ? 1 : 0;
  while (i + 1 < digits.size() && digits[i] == '0') ++i;
  int64_t value = 0;
  // Ten digits are enough for the 32-bit range and can't overflow the 64-bit sum. "2147483648"
  // gets through here but fails the range test, while "-2147483648" is accepted; eleven
  // significant digits go straight to the exception.
  if (digits.size() - i <= 10) {
    for (size_t k = i; k < digits.size(); ++k) value = value * 10 + (digits[k] - '0');
    if (digits[0] == '-') value = -value;
    if (value >= INT32_MIN && value <= INT32_MAX) return static_cast<int32_t>(value);
  }
  throw core::ConvertException(u"'" + core::U16(digits) + u"' is not a valid integer value");
}

}  // namespace

// ---- State items and the state manager ----

RichTextRtfParserStateItem::RichTextRtfParserStateItem() = default;
RichTextRtfParserStateItem::~RichTextRtfParserStateItem() = default;
RichTextRtfParserStateItem::RichTextRtfParserStateItem(RichTextRtfParserStateItem&&) noexcept =
    default;
RichTextRtfParserStateItem& RichTextRtfParserStateItem::operator=(
    RichTextRtfParserStateItem&&) noexcept = default;

RichTextRtfParserStateManager::RichTextRtfParserStateManager(RtfImporter* importer)
    : importer_(importer) {}

RichTextRtfParserStateManager::~RichTextRtfParserStateManager() {
  // The destinations go before the stories' infos they read from.
  states_.clear();
  destination_.reset();
  superfluous_.clear();
  pieceTables_.clear();
}

// Sets up the outermost group with one story info, one state item and the default destination. The
// info has to come first, because CreateDefaultDestination asks the importer for the current piece
// table. The item only points at the destination, which destination_ still owns.
void RichTextRtfParserStateManager::Initialize() {
  pieceTables_.push_back(std::make_shared<RichTextRtfPieceTableInfo>(
      importer_, static_cast<wp::PieceTable*>(importer_->DocumentModel()->MainPieceTable())));
  destination_ = CreateDefaultDestination();
  RichTextRtfParserStateItem first;
  first.Destination = destination_.get();
  states_.push_back(std::move(first));
}

std::unique_ptr<RichTextRtfDestinationBase>
RichTextRtfParserStateManager::CreateDefaultDestination() {
  return importer_->CreateDefaultDestination();
}

// Replaces the current group's destination and moves the top story info to the new destination's
// piece table. The old piece table is read before Retire takes the old destination away.
void RichTextRtfParserStateManager::SetDestination(
    std::unique_ptr<RichTextRtfDestinationBase> destination) {
  if (destination.get() == destination_.get()) return;
  wp::PieceTable* current = destination_ ? destination_->PieceTable() : nullptr;
  Retire(std::move(destination_));
  SwitchPieceTableInfo(current, destination->PieceTable());
  destination_ = std::move(destination);
}

// Like SetDestination, except that the caller decides whether the story info follows the new
// destination's piece table.
void RichTextRtfParserStateManager::ChangeDestination(
    std::unique_ptr<RichTextRtfDestinationBase> destination, bool switchPieceTable) {
  if (switchPieceTable && destination_)
    SwitchPieceTableInfo(destination_->PieceTable(), destination->PieceTable());
  Retire(std::move(destination_));
  destination_ = std::move(destination);
}

// Keeps a replaced destination alive instead of deleting it, since the call that replaced it may
// come from one of its own methods. The import loop releases the retired ones once the current
// input byte has been handled.
void RichTextRtfParserStateManager::Retire(
    std::unique_ptr<RichTextRtfDestinationBase> destination) {
  if (!destination) return;
  // The outermost group's destination stays with its state item, which refers to it.
  if (!states_.empty() && states_.front().Destination == destination.get() &&
      !states_.front().OwnedDestination) {
    // With this the outermost item takes over ownership, so PopState finds its parent pointer
    // valid and makes that destination current again when the last group closes.
    states_.front().OwnedDestination = std::move(destination);
    return;
  }
  superfluous_.push_back(std::move(destination));
}

// Replaces only the top entry. A group that has just been pushed shares its parent's info, so the
// parent's entry below keeps its own story and position.
void RichTextRtfParserStateManager::SwitchPieceTableInfo(wp::PieceTable* current,
                                                         wp::PieceTable* next) {
  if (pieceTables_.empty() || !current || current == next) return;
  pieceTables_.pop_back();
  pieceTables_.push_back(std::make_shared<RichTextRtfPieceTableInfo>(importer_, next));
}

// Opens a group: the current destination moves into a new state item as the parent, and its clone
// becomes current. states_ and pieceTables_ grow together, one entry each, and PopState relies on
// that pairing. Nesting at the depth limit is reported as an invalid file.
void RichTextRtfParserStateManager::PushState() {
  if (static_cast<int32_t>(states_.size()) >= kMaxRtfGroupDepth) importer_->ThrowInvalidRtfFile();
  RichTextRtfParserStateItem item;
  item.Destination = destination_.get();
  // Saved before the nested group can change the position, which it shares with the parent while
  // both write to the same story. PopState puts it back.
  item.InputPositionState = importer_->Position().GetState();
  pieceTables_.push_back(pieceTables_.back());
  // The clone has to be made before the next line moves destination_ away.
  std::unique_ptr<RichTextRtfDestinationBase> clone = destination_->CreateClone();
  item.OwnedDestination = std::move(destination_);
  states_.push_back(std::move(item));
  // The parent waits in its item: the clone's story is compared with the parent's.
  SwitchPieceTableInfo(states_.back().Destination->PieceTable(), clone->PieceTable());
  destination_ = std::move(clone);
  destination_->IncreaseGroupLevel();
}

// Closes the innermost group and returns its destination, or null when the outermost group closes
// with the destination it started with. The caller must hold the result while it still uses the
// nested destination, because nothing else owns it by then. The callbacks run in a fixed order:
// the parent's BeforeNestedGroupFinished, the nested BeforePopRtfState, then the parent's
// NestedGroupFinished.
std::unique_ptr<RichTextRtfDestinationBase> RichTextRtfParserStateManager::PopState() {
  RichTextRtfParserStateItem& top = states_.back();
  RichTextRtfDestinationBase* parent = top.Destination;
  RichTextRtfDestinationBase* nested = destination_.get();
  parent->BeforeNestedGroupFinished(nested);
  nested->BeforePopRtfState();
  RichTextRtfParserStateItem item = std::move(states_.back());
  states_.pop_back();
  std::unique_ptr<RichTextRtfDestinationBase> closed;
  if (item.OwnedDestination) {
    // The parent becomes current again without switching stories: it still reads the
    // nested group's position for its callback.
    closed = std::move(destination_);
    destination_ = std::move(item.OwnedDestination);
  }
  parent->NestedGroupFinished(nested);
  std::shared_ptr<RichTextRtfPieceTableInfo> nestedInfo = pieceTables_.back();
  // Formatting set inside a group ends with it, so the saved position state returns, but only if
  // both destinations wrote to the same piece table. Otherwise the top info belongs to another
  // story, and the parent's state must not be written into it.
  if (item.InputPositionState && nested->PieceTable() == parent->PieceTable())
    nestedInfo->Position().SetState(*item.InputPositionState);
  item.InputPositionState.reset();
  pieceTables_.pop_back();
  // The outermost info always stays.
  if (pieceTables_.empty()) pieceTables_.push_back(std::move(nestedInfo));
  return closed;
}

// ---- The importer ----

RtfImporter::RtfImporter(wp::DocumentModel* documentModel, IImporterOptions* options)
    : DocumentModelImporter(documentModel, options), documentModel_(documentModel) {
  // Options that are null or of another type give a null cast, and the importer then works with
  // default options that it owns itself.
  options_ = dynamic_cast<RtfDocumentImporterOptions*>(options);
  if (!options_) {
    ownOptions_ = std::make_unique<RtfDocumentImporterOptions>();
    options_ = ownOptions_.get();
  }
  documentProperties_ = std::make_unique<RtfDocumentProperties>(documentModel);
  keyword_.reserve(32);
  parameter_.reserve(32);
  decoderBytes_.reserve(kDecoderBufferCapacity);
  paragraphStyleCollectionIndex_[0] = 0;
}

RtfImporter::~RtfImporter() {
  // The state manager, and with it the destinations, goes while the document properties and list
  // levels still exist.
  lastParagraphFormatting_.reset();
  stateManager_.reset();
  documentProperties_.reset();
  rtfLevels_.clear();
}

// Returns a template code that neither the model's list levels nor an earlier call has used.
// templateCodesScanned_ remembers how far the model's cache has been read, so a later call looks
// only at new entries.
int32_t RtfImporter::GenerateNewTemplateCode() {
  // The model's level values only grow: the ones added since the last call join the set.
  ListLevelInfoCache& infos = documentModel_->Cache().GetListLevelInfoCache();
  for (; templateCodesScanned_ < infos.Count(); ++templateCodesScanned_)
    templateCodes_.insert(infos.GetItem(templateCodesScanned_).TemplateCode());
  for (;;) {
    // The offset keeps codes at 256 or above, and the upper bound plus 256 is 2147483646, which
    // still fits in 32 bits. A code already in the set isn't inserted, and the loop draws again.
    const int32_t code = DrawNumberingRandom(0, 2147483390) + 256;
    if (templateCodes_.insert(code).second) return code;
  }
}

// Hands ownership of a level to the caller and removes it from rtfLevels_; a level that isn't in
// the list gives null.
std::unique_ptr<RtfListLevel> RtfImporter::TakeRtfLevel(RtfListLevel* level) {
  // The level asked for is nearly always the one read last.
  for (auto it = rtfLevels_.rbegin(); it != rtfLevels_.rend(); ++it) {
    if (it->get() != level) continue;
    std::unique_ptr<RtfListLevel> taken = std::move(*it);
    // erase needs a forward iterator, and the base of a reverse iterator points one element past
    // it. Stepping once more before taking the base lands on the element just emptied.
    rtfLevels_.erase(std::next(it).base());
    return taken;
  }
  return nullptr;
}

std::unique_ptr<RichTextRtfDestinationBase> RtfImporter::CreateDefaultDestination() {
  return std::make_unique<DefaultDestination>(this, PieceTable());
}

void RtfImporter::ThrowInvalidFile() {
  throw RichTextArgumentException(u"Invalid RTF file");
}

void RtfImporter::ThrowInvalidRtfFile() {
  throw RichTextArgumentException(u"Invalid RTF file");
}

void RtfImporter::ThrowUnexpectedEndOfFile() {
  throw RichTextArgumentException(u"Unexpected end of file");
}

RtfInputPosition& RtfImporter::Position() const {
  return PieceTableInfo().Position();
}

wp::PieceTable* RtfImporter::PieceTable() const {
  return static_cast<wp::PieceTable*>(PieceTableInfo().PieceTable());
}

RtfTableReader& RtfImporter::TableReader() const {
  return PieceTableInfo().TableReader();
}

ImportNamedObjectDictionary<ImportBookmarkInfo>& RtfImporter::Bookmarks() const {
  return PieceTableInfo().Bookmarks();
}

ImportNamedObjectDictionary<ImportRangePermissionInfo>& RtfImporter::RangePermissions() const {
  return PieceTableInfo().RangePermissions();
}

void RtfImporter::SetDestination(std::unique_ptr<RichTextRtfDestinationBase> destination) {
  stateManager_->SetDestination(std::move(destination));
}

// The count must be at least 1, because ParseBinChar consumes a byte before it tests the count; 3
// takes exactly three bytes.
void RtfImporter::SetBinCharCount(int32_t value) {
  if (value < 1) RaiseArgumentException(u"BinCharCount", value);
  binCharCount_ = value;
}

void RtfImporter::ReadContent(core::Stream& stream) {
  documentModel_->BeginSetContent();
  stateManager_ = std::make_unique<RichTextRtfParserStateManager>(this);
  stateManager_->Initialize();
  stream_ = &stream;
  try {
    ImportRtfStream(stream);
  } catch (...) {
    // The stream belongs to the caller, so the pointer is dropped on failure as well as on
    // success.
    stream_ = nullptr;
    throw;
  }
  stream_ = nullptr;
  documentModel_->EndSetContent(DocumentModelChangeType::LoadNewDocument, UpdateFields(),
                                options_->PasteFromIe(), nullptr);
}

// Requires a seekable stream. It looks at the first five bytes and steps back by the number read,
// so the import starts at the opening brace. A stream shorter than five bytes is rejected as well.
void RtfImporter::CheckSignature(core::Stream& stream) {
  stream.SetPosition(0);
  char signature[5] = {};
  const int64_t read = stream.Read(signature, 5);
  stream.Seek(-read, core::SeekOrigin::Current);
  if (read < 5 || std::memcmp(signature, "{\\rtf", 5) != 0) ThrowInvalidRtfFile();
}

// Returns false at the end of the input and leaves the byte untouched. After the first empty read
// atEnd_ is set, and the stream isn't asked again.
bool RtfImporter::ReadByte(uint8_t& byte) {
  if (bufferPos_ == bufferEnd_) {
    if (atEnd_) return false;
    // bufferStart_ is the stream offset of the buffer's first byte, so it advances by the old
    // block's length before that length is overwritten.
    bufferStart_ += static_cast<int64_t>(bufferEnd_);
    const int64_t n = stream_->Read(buffer_.data(), static_cast<int64_t>(buffer_.size()));
    bufferPos_ = 0;
    bufferEnd_ = n > 0 ? static_cast<size_t>(n) : 0;
    if (bufferEnd_ == 0) {
      atEnd_ = true;
      return false;
    }
  }
  byte = buffer_[bufferPos_++];
  return true;
}

void RtfImporter::MoveToStreamEnd() {
  stream_->Seek(0, core::SeekOrigin::End);
  // Discards the bytes already buffered; otherwise the loop would go on parsing what follows the
  // closing brace of the document.
  bufferPos_ = bufferEnd_;
  atEnd_ = true;
}

void RtfImporter::ReportProgress() {
  ++progressReports_;
  GetProgressIndication().SetProgress(
      static_cast<int32_t>(std::min<int64_t>(StreamPosition(), INT32_MAX)));
}

void RtfImporter::ImportRtfStream(core::Stream& stream) {
  CharacterProperties& defaults = documentModel_->DefaultCharacterProperties();
  defaults.BeginUpdate();
  defaults.SetFontName(u"Times New Roman");
  defaults.SetDoubleFontSize(24);
  defaults.EndUpdate();
  documentModel_->NumberingLists().Clear();

  CheckSignature(stream);
  buffer_.resize(kStreamBufferSize);
  bufferStart_ = stream.Position();
  bufferPos_ = bufferEnd_ = 0;
  atEnd_ = false;
  uint8_t byte = 0;
  ReadByte(byte);  // the outermost group's brace: the first state item stands for it

  bool hasPending = false;
  uint8_t pending = 0;
  for (;;) {
    uint8_t c;
    if (hasPending) {
      c = pending;
      hasPending = false;
    } else if (!ReadByte(c)) {
      break;
    }
    // Tested before the switch because binary data may contain braces, backslashes and line ends,
    // which are plain data here.
    if (stateManager_->ParsingState == RichTextRtfParsingState::BinData) {
      ParseBinChar(c);
      stateManager_->ReleaseSuperfluousDestinations();
      continue;
    }
    switch (c) {
      case '\n':
      case '\r':
        break;
      case '\\': {
        uint8_t ended = 0;
        // The byte that ended the control word has already been read. A space belongs to the word
        // and is dropped; another byte is handled in the next pass. In "\b0{" the word is "b" with
        // parameter 0, and the brace then opens a group.
        if (ParseRtfKeyword(ended) && ended != ' ') {
          pending = ended;
          hasPending = true;
        }
        break;
      }
      case '{':
        // Text gathered so far belongs to the enclosing group and is delivered before the state
        // changes; the closing brace below needs the same order.
        FlushDecoder();
        PushRtfState();
        break;
      case '}':
        FlushDecoder();
        // True means the outermost group has closed, so whatever follows it in the stream is
        // ignored.
        if (PopRtfState()) MoveToStreamEnd();
        break;
      default:
        if (stateManager_->ParsingState == RichTextRtfParsingState::HexData) {
          ParseHexChar(c);
        } else if (skipCount_ == 0) {
          const size_t more = ParsePlainText(c);
          // Progress is reported for each multiple of 1024 the count passes, as byte by byte.
          const uint32_t before = characterCount_;
          // Counts only the extra bytes taken in one go; the byte in c is counted at the end of
          // the loop. From 1000 with 2100 more the count reaches 3100, the shifted values go from
          // 0 to 3, and progress is reported three times.
          characterCount_ += static_cast<uint32_t>(more);
          for (uint32_t k = before >> 10; k < (characterCount_ >> 10); ++k) ReportProgress();
        } else {
          ParseChar(c);
        }
        break;
    }
    stateManager_->ReleaseSuperfluousDestinations();
    if ((++characterCount_ & 1023) == 0) ReportProgress();
  }

  // Text after the last control word of a file without its closing braces is delivered
  // too; then the open groups close, innermost first.
  if (stateManager_->StateCount() > 0) FlushDecoder();
  while (stateManager_->StateCount() > 0) PopRtfState();
  stateManager_->ReleaseSuperfluousDestinations();

  // A count left over means the input ended inside binary data.
  if (binCharCount_ != 0) ThrowUnexpectedEndOfFile();
  if (!PieceTableInfo().Fields().empty()) ThrowInvalidRtfFile();
  // Once all groups are popped, the outermost destination is current again, even if it was
  // replaced on the way, because Retire kept it in the first state item.
  auto* destination = dynamic_cast<DefaultDestination*>(Destination());
  if (!destination) RaiseInternalError();
  destination->FinalizePieceTableCreation();
  ValidateTableMerging();
}

// Reads a control word or control character after the backslash. It returns true with the byte
// that ended it, or false if the input ran out; a word cut off by the end of input is still
// carried out. For a control character the result is a space, which tells the loop that nothing is
// left to handle.
bool RtfImporter::ParseRtfKeyword(uint8_t& ended) {
  uint8_t c;
  if (!ReadByte(c)) return false;
  if (!IsAsciiLetter(c)) {
    ParseControlChar(c);
    ended = ' ';
    return true;
  }
  // The word may change the formatting, code page or destination, so earlier text is delivered
  // first. Control characters skip this flush, which lets bytes written as \' join the bytes
  // already gathered.
  FlushDecoder();
  keyword_.clear();
  parameter_.clear();
  bool more = true;
  while (IsAsciiLetter(c)) {
    keyword_.push_back(static_cast<char>(c));
    if (!ReadByte(c)) {
      more = false;
      break;
    }
  }
  if (more && c == '-') {
    if (!ReadByte(c)) {
      more = false;
    } else if (IsAsciiDigit(c)) {
      // The sign is stored only once a digit follows, so ConvertRtfParameter never receives a lone
      // minus.
      parameter_.push_back('-');
    }
  }
  while (more && IsAsciiDigit(c)) {
    parameter_.push_back(static_cast<char>(c));
    if (!ReadByte(c)) more = false;
  }
  const bool hasParameter = !parameter_.empty();
  const int32_t value = hasParameter ? ConvertRtfParameter(parameter_) : 0;
  TranslateKeyword(keyword_, value, hasParameter);
  ended = c;
  return more;
}

// While fallback characters are being skipped, a control word counts as one of them and isn't
// carried out. "bin" is the exception, because its data must still be consumed as binary and not
// parsed as RTF.
void RtfImporter::TranslateKeyword(std::string_view keyword, int32_t value, bool hasParameter) {
  if (skipCount_ > 0 && keyword != "bin") {
    DecreaseSkipCount();
    return;
  }
  if (Destination()->ProcessKeyword(keyword, value, hasParameter)) {
    // Destination() is asked again because the keyword may have replaced it. A recognised keyword
    // ends the optional mark unless the group is now being skipped.
    if (!Destination()->IsSkipDestination()) OptionalGroupLevel = kNoOptionalGroup;
  } else if (OptionalGroupLevel < kNoOptionalGroup) {
    // An unknown keyword makes the group skippable only while an optional mark is set; elsewhere
    // it is simply ignored.
    SetDestination(std::make_unique<SkipDestination>(this));
  }
}

void RtfImporter::ParseControlChar(char16_t character) {
  // \' passes even while skipping, because its two hex digits must still be read as one byte;
  // ParseChar then counts that byte as skipped.
  if (skipCount_ > 0 && character != u'\'') {
    DecreaseSkipCount();
    return;
  }
  Destination()->ProcessControlChar(character);
}

void RtfImporter::ParseChar(uint8_t byte) {
  if (skipCount_ > 0) {
    DecreaseSkipCount();
    return;
  }
  Position().GetRtfFormattingInfo().Decoder().ProcessChar(*this, byte);
}

// Takes a run of ordinary bytes in one step and returns how many it took beyond the one passed in.
// With 'a' passed and "bc\" next in the buffer, it gathers "abc" and returns 2. The caller must
// have checked that nothing is being skipped. Decoders that don't gather bytes, and a nearly full
// buffer, go through ProcessChar one byte at a time.
size_t RtfImporter::ParsePlainText(uint8_t byte) {
  CharacterDecoder& decoder = Position().GetRtfFormattingInfo().Decoder();
  if (!decoder.GathersBytes() || decoderBytes_.size() + 1 >= kDecoderBufferCapacity) {
    decoder.ProcessChar(*this, byte);
    return 0;
  }
  decoderBytes_.push_back(byte);
  // Up to the next control character, brace or line end, and never past a full buffer: the
  // flush of a full buffer stays where reading byte by byte puts it.
  const size_t room = kDecoderBufferCapacity - decoderBytes_.size();
  // The run also stops at the end of the loaded block; the next call continues after ReadByte has
  // refilled it.
  const size_t limit = std::min(bufferEnd_, bufferPos_ + room);
  size_t end = bufferPos_;
  while (end < limit) {
    const uint8_t c = buffer_[end];
    if (c == '\\' || c == '{' || c == '}' || c == '\n' || c == '\r') break;
    ++end;
  }
  decoderBytes_.insert(decoderBytes_.end(), buffer_.begin() + static_cast<ptrdiff_t>(bufferPos_),
                       buffer_.begin() + static_cast<ptrdiff_t>(end));
  const size_t taken = end - bufferPos_;
  bufferPos_ = end;
  return taken;
}

// Joins two hex digits into one byte: "b7" gives 16 * 11 + 7 = 183. The state returns to Normal
// before the byte is passed on, and a second digit missing at the end of input counts as 0.
void RtfImporter::ParseHexChar(uint8_t firstDigit) {
  uint8_t second = 0;
  if (!ReadByte(second)) second = 0;
  stateManager_->ParsingState = RichTextRtfParsingState::Normal;
  ParseChar(static_cast<uint8_t>(16 * HexDigitValue(firstDigit) + HexDigitValue(second)));
}

void RtfImporter::ParseBinChar(uint8_t byte) {
  Destination()->ProcessBinChar(byte);
  if (--binCharCount_ <= 0) {
    binCharCount_ = 0;
    stateManager_->ParsingState = RichTextRtfParsingState::Normal;
    // The whole binary block counts as a single skipped character, so this runs once, after its
    // last byte.
    DecreaseSkipCount();
  }
}

void RtfImporter::ParseCharWithoutDecoding(char16_t character) {
  // Bytes still gathered come before this character in the text, so they are delivered first.
  FlushDecoder();
  if (skipCount_ == 0) Destination()->ProcessChar(character);
  DecreaseSkipCount();
}

void RtfImporter::ParseUnicodeChar(char16_t character) {
  FlushDecoder();
  Destination()->ProcessChar(character);
  skipCount_ = Position().GetRtfFormattingInfo().UnicodeCharacterByteCount();
}

void RtfImporter::FlushDecoder() {
  Position().GetRtfFormattingInfo().Decoder().Flush(*this);
}

void RtfImporter::SetCodePage(int32_t codePage) {
  codePages_.Require(codePage);
  Position().GetRtfFormattingInfo().SetCodePage(codePage);
}

// The font's charset selects the code page, so bytes read from here on are decoded to suit the new
// font.
void RtfImporter::SetFont(const RtfFontInfo& fontInfo) {
  Position().SetFontName(fontInfo.Name);
  SetCodePage(platform::text::CodePageFromCharset(fontInfo.Charset));
}

void RtfImporter::AppendDecoderByte(uint8_t byte) {
  if (decoderBytes_.size() >= kDecoderBufferCapacity) FlushDecoder();
  decoderBytes_.push_back(byte);
}

// Decodes the gathered bytes and delivers them to the current destination, as one string if it
// accepts text and otherwise character by character. Empty input does nothing, so callers may
// flush freely.
void RtfImporter::FlushDecoderBytes(int32_t codePage) {
  if (decoderBytes_.empty()) return;
  // A destination that flushes again while text is delivered gets a string of its own.
  core::String local;
  core::String& text = delivering_ ? local : decoded_;
  codePages_.Decode(codePage, decoderBytes_, text);
  // A symbol font's bytes name its glyphs, which it draws at the private-use codes U+F020
  // to U+F0FF (as Word stores them in DOCX): \'b7 of Symbol is its bullet U+F0B7.
  if (codePage == platform::text::kSymbolCodePage)
    for (char16_t& c : text)
      if (c >= 0x20 && c <= 0xFF) c = static_cast<char16_t>(0xF000 + c);
  // Cleared before delivery, so a flush made by the destination meanwhile doesn't deliver the same
  // bytes again.
  decoderBytes_.clear();
  const bool wasDelivering = delivering_;
  delivering_ = true;
  try {
    if (text.size() > 1 && Destination()->CanAppendText()) {
      Destination()->ProcessText(text);
    } else {
      // Destination() is looked up for every character, because handling one may replace the
      // destination.
      for (const char16_t c : text) Destination()->ProcessChar(c);
    }
  } catch (...) {
    delivering_ = wasDelivering;
    throw;
  }
  delivering_ = wasDelivering;
}

void RtfImporter::PushRtfState() {
  stateManager_->PushState();
}

// Closes a group and tells its destination so after the state is gone. Returns true when no group
// is left open.
bool RtfImporter::PopRtfState() {
  // The group that carries the optional mark is the one closing, so the mark ends before the count
  // drops.
  if (stateManager_->StateCount() == OptionalGroupLevel) OptionalGroupLevel = kNoOptionalGroup;
  std::unique_ptr<RichTextRtfDestinationBase> closed = stateManager_->PopState();
  // A mark still set here means an enclosing group is optional. With the mark at 3, closing level
  // 4 leaves three states, and the group returned to is skipped; closing level 3 would have
  // cleared the mark above.
  if (stateManager_->StateCount() >= OptionalGroupLevel)
    SetDestination(std::make_unique<SkipDestination>(this));
  RichTextRtfDestinationBase* nested = closed ? closed.get() : Destination();
  nested->AfterPopRtfState();
  closed.reset();
  // Skipping of fallback characters doesn't carry over the end of a group.
  skipCount_ = 0;
  return stateManager_->StateCount() == 0;
}

// ---- The merge check ----

void RtfImporter::ValidateTableMerging() {
  for (CustomPieceTable* story : documentModel_->GetPieceTables(false)) {
    auto* pieceTable = dynamic_cast<wp::PieceTable*>(story);
    if (!pieceTable) continue;
    TableCollection& tables = pieceTable->Tables();
    std::vector<int32_t> map;
    for (int32_t t = 0; t < tables.Count(); ++t) {
      Table* table = tables.Items(t);
      TableRowCollection& rows = table->Rows();
      if (rows.Count() < 2) continue;
      map.clear();
      // The first row: GridBefore columns hold 0, cell i holds i + 1, GridAfter count + 1.
      auto writeRow = [&map](TableRow* row, bool grow) {
        size_t column = 0;
        auto put = [&](int32_t value) {
          if (column < map.size())
            map[column] = value;
          else if (grow)
            map.push_back(value);
          ++column;
        };
        for (int32_t g = 0; g < row->GridBefore(); ++g) put(0);
        TableCellCollection& cells = row->Cells();
        for (int32_t c = 0; c < cells.Count(); ++c)
          for (int32_t s = 0; s < cells.Items(c)->ColumnSpan(); ++s) put(c + 1);
        for (int32_t g = 0; g < row->GridAfter(); ++g) put(cells.Count() + 1);
      };
      writeRow(rows.Items(0), true);
      for (int32_t r = 1; r < rows.Count(); ++r) {
        TableRow* row = rows.Items(r);
        TableCellCollection& cells = row->Cells();
        int64_t width = row->GridBefore() + row->GridAfter();
        for (int32_t c = 0; c < cells.Count(); ++c) width += cells.Items(c)->ColumnSpan();
        // No row may be wider than the first. This also keeps the map lookups below within bounds.
        if (width > static_cast<int64_t>(map.size())) ThrowInvalidRtfFile();
        int32_t column = row->GridBefore();
        for (int32_t c = 0; c < cells.Count(); ++c) {
          TableCell* cell = cells.Items(c);
          const int32_t span = cell->ColumnSpan();
          if (cell->VerticalMerging() == MergingState::Continue) {
            const size_t first = static_cast<size_t>(column);
            const int32_t value = map[first];
            // Equal neighbouring values belong to the same cell above, so a match just outside the
            // span means this cell covers only part of it. A first row with spans 2 and 1 gives 1,
            // 1, 2: a continuing cell at column 0 passes with span 2, but with span 1 it finds
            // another 1 at column 1 and the file is rejected.
            if (first > 0 && map[first - 1] == value) ThrowInvalidRtfFile();
            const size_t after = first + static_cast<size_t>(span);
            if (after < map.size() && map[after] == value) ThrowInvalidRtfFile();
            for (size_t k = first + 1; k < after; ++k)
              if (map[k] != value) ThrowInvalidRtfFile();
          }
          column += span;
        }
        // Written only after the row has been checked, so the comparison is with the row above.
        // The map doesn't grow here, and columns beyond a narrower row keep their older values.
        writeRow(row, false);
      }
    }
  }
}

}  // namespace qv::wp
