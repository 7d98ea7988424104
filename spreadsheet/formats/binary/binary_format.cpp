// The native binary workbook format: header, options, external links, cell styles, sheets
// (view and protection options, rows and columns with their outline groups, cells, merged
// areas, selection, conditional formatting, print options, containers), defined names,
// hyperlinks and document properties.
#include "spreadsheet/formats/binary/binary_format.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Saves a workbook as one run of binary data and builds it again from that. Writer and reader are
// mirror images: a Write method of the writer's State must put out its fields in the exact order
// and width in which its Read counterpart takes them, with version tests for fields that came
// later. Cells, rows and columns refer to styles by position, so the styles go before the sheets.
// Formulas and container links are collected while the sheets load and tied up at the end, when
// their targets exist. Damage found on the way ends the load with an exception.
constexpr char kSignature[8] = {'Q', 'V', 'S', 'S', 'v', '2', 'B', 'F'};
// What WriteData stores through ClassName for a table sheet has to equal this text; ReadSheets
// accepts it and the chart sheet's class name and refuses any other.
constexpr char16_t kTableViewClass[] = u"TqeSpreadSheetTableView";
// Groups nest no deeper than the outline's levels.
constexpr int32_t kMaxGroupDepth = 8;

// The sheet protection permissions in the order the file keeps them.
constexpr SpreadSheetSheetPermission kFilePermissions[] = {
    SpreadSheetSheetPermission::AllowDeleteColumns,
    SpreadSheetSheetPermission::AllowDeleteRows,
    SpreadSheetSheetPermission::AllowResizeColumns,
    SpreadSheetSheetPermission::AllowEditContainers,
    SpreadSheetSheetPermission::AllowEditHyperlinks,
    SpreadSheetSheetPermission::AllowResizeRows,
    SpreadSheetSheetPermission::AllowFormatCells,
    SpreadSheetSheetPermission::AllowInsertColumns,
    SpreadSheetSheetPermission::AllowInsertRows,
    SpreadSheetSheetPermission::AllowSelectLockedCells,
    SpreadSheetSheetPermission::AllowSelectUnlockedCells,
    SpreadSheetSheetPermission::AllowSort};

// The verifier kinds of a version 17 protection record.
enum class ProtectionKind : uint8_t { Password, Key, Hash };

// Takes eight signature bytes and a four-byte version. A short stream, another signature, a
// version below 1 or one above kBinaryFormatVersion gives false, and the stream is left wherever
// the reading stopped. The version may have been set even when the result is false, so it counts
// only after true.
bool ReadHeader(core::Stream& stream, int32_t& version) {
  uint8_t header[12];
  if (stream.Read(header, 12) != 12) return false;
  if (std::memcmp(header, kSignature, 8) != 0) return false;
  // Put together with the lowest byte first, so the hexadecimal bytes 11 00 00 00 give 17 whatever
  // the byte order of the machine. The casts to uint32_t keep a top byte of 0x80 or more from
  // being shifted into the sign bit of an int.
  version = static_cast<int32_t>(
      static_cast<uint32_t>(header[8]) | (static_cast<uint32_t>(header[9]) << 8) |
      (static_cast<uint32_t>(header[10]) << 16) | (static_cast<uint32_t>(header[11]) << 24));
  return version >= 1 && version <= kBinaryFormatVersion;
}

// Gives null for a chart sheet, which the callers use to skip the parts that only tables have.
SpreadSheetTableView* AsTable(SpreadSheetCustomView* sheet) {
  return dynamic_cast<SpreadSheetTableView*>(sheet);
}

}  // namespace

// ---- Format ---------------------------------------------------------------------------------

const SpreadSheetBinaryFormat& SpreadSheetBinaryFormat::Instance() {
  static const SpreadSheetBinaryFormat format;
  return format;
}

bool SpreadSheetBinaryFormat::CanReadFromStream(core::Stream& stream) const {
  // Remembered because the test must leave no trace: the reader starts with the same header and
  // would fail on a stream left 12 bytes further on.
  const int64_t position = stream.Position();
  int32_t version = 0;
  bool ok = false;
  try {
    ok = ReadHeader(stream, version);
  } catch (const core::Exception&) {
    ok = false;
  }
  stream.Seek(position, core::SeekOrigin::Begin);
  return ok;
}

std::unique_ptr<SpreadSheetFormatSettings> SpreadSheetBinaryFormat::CreateFormatSettings() const {
  return std::make_unique<SpreadSheetFormatSettings>();
}

std::unique_ptr<SpreadSheetCustomReader> SpreadSheetBinaryFormat::CreateReader(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetBinaryReader>(book, stream);
}

std::unique_ptr<SpreadSheetCustomWriter> SpreadSheetBinaryFormat::CreateWriter(
    CustomSpreadSheet* book, core::Stream& stream) const {
  return std::make_unique<SpreadSheetBinaryWriter>(book, stream);
}

// ---- Reader ---------------------------------------------------------------------------------

struct SpreadSheetBinaryReader::State {
  SpreadSheetBinaryReader* owner;
  Reader reader;
  // Each entry carries one reference, taken in ReadStyles and given back in the reader's
  // destructor; a handle that stands at several positions holds one reference for each.
  std::vector<SpreadSheetCellStyleHandle*> styles;  // by position
  // Exists only during ReadData: cells are loaded with it, and its references are resolved after
  // the last sheet and name are in.
  std::unique_ptr<SpreadSheetFormulaAsTextInfoList> formulas;
  // Containers and the position of their hyperlink in their sheet's list.
  std::vector<std::pair<SpreadSheetContainer*, int32_t>> containerLinks;
  // Counts over all sheets, so MaxCells is compared with the whole workbook and not with a single
  // sheet.
  int64_t cellsRead = 0;

  State(SpreadSheetBinaryReader* o, core::Stream& stream) : owner(o), reader(stream) {}
  CustomSpreadSheet& Book() const { return *owner->SpreadSheet(); }
  int32_t Version() const { return reader.Version(); }

  // Reports the damage to the owner and then throws, so that no caller goes on with a value that
  // failed its test. The throw stands after DoError whatever that call does, which is what makes
  // [[noreturn]] true.
  [[noreturn]] void Corrupted() {
    owner->DoError(SpreadSheetText(u"sqeSpreadSheetDocumentIsCorrupted"),
                   SpreadSheetMessageType::ssmtError);
    throw SpreadSheetReaderError(SpreadSheetText(u"sqeSpreadSheetDocumentIsCorrupted"));
  }
  void Check(bool ok) {
    if (!ok) Corrupted();
  }
  // Markers stand at the start of sections; a missing one shows at once that reader and data have
  // lost step, before later values are taken from the wrong places.
  void Marker() { Check(reader.ReadCardinal() == kNativeStreamMarker); }
  // A count whose items take at least `minBytes` each.
  int32_t Count(int64_t minBytes) {
    // Tested against the bytes left before a caller reserves memory or loops: with 100 bytes left
    // and items of at least 20, a count of 5 passes and 6 is damage. The minimum may be lower than
    // the real item size but never higher, or good files would be refused. A minimum of zero turns
    // the comparison with the data off.
    const int32_t n = reader.ReadInteger();
    Check(n >= 0 && (minBytes == 0 || n <= reader.BytesLeft() / minBytes));
    return n;
  }
  uint8_t Ordinal(uint8_t count) {
    // For bytes that become an enumeration: the argument is the number of its values, so
    // Ordinal(3) lets 0, 1 and 2 through. A new enumerator needs a higher number at the call, or
    // files that hold it are refused.
    const uint8_t v = reader.ReadByte();
    Check(v < count);
    return v;
  }
  DefaultBoolean IntDefaultBoolean() {
    // The sheet options keep this type in four bytes and the print options in one, hence two
    // methods; using the wrong one would shift everything that follows.
    const int32_t v = reader.ReadInteger();
    Check(v >= 0 && v <= 2);
    return static_cast<DefaultBoolean>(v);
  }
  DefaultBoolean ByteDefaultBoolean() { return static_cast<DefaultBoolean>(Ordinal(3)); }
  SpreadSheetCellStyleHandle* Style(int32_t position, bool allowDefault) {
    // -1 stands for no style of its own, and null tells the caller to leave the default alone.
    // Without allowDefault, -1 fails the test below like any other position outside the table.
    if (position == -1 && allowDefault) return nullptr;
    Check(position >= 0 && static_cast<size_t>(position) < styles.size());
    return styles[static_cast<size_t>(position)];
  }
  Area CellArea() {
    const Area a = reader.ReadRect();
    Check(a.Left >= 0 && a.Top >= 0 && a.Left <= a.Right && a.Top <= a.Bottom &&
          a.Right <= kMaxColumnIndex && a.Bottom <= kMaxRowIndex);
    return a;
  }

  void ReadProtection(SpreadSheetCustomProtectionOptions& options);
  void ReadOptions();
  void ReadExternalLinks();
  void ReadStyles();
  void ReadSheets();
  void ReadTableSheet(SpreadSheetTableView& sheet);
  void ReadItems(SpreadSheetTableItems& items);
  void ReadGroups(SpreadSheetTableItemGroup* parent, int32_t depth);
  void ReadCells(SpreadSheetTableView& sheet);
  void ReadRules(SpreadSheetTableView& sheet);
  void ReadPrintOptions(SpreadSheetTableView& sheet);
  void ReadContainers(SpreadSheetCustomView& sheet);
  void ReadNames();
  void ReadHyperlinks();
  void ReadProperties();
};

SpreadSheetBinaryReader::SpreadSheetBinaryReader(CustomSpreadSheet* book, core::Stream& stream)
    : SpreadSheetCustomReader(book, stream, 2), state_(std::make_unique<State>(this, stream)) {}

SpreadSheetBinaryReader::~SpreadSheetBinaryReader() {
  // Runs after a failed read as well, and then gives back just the references taken up to the
  // failure.
  for (SpreadSheetCellStyleHandle* s : state_->styles) s->Release();
}

void SpreadSheetBinaryReader::State::ReadProtection(SpreadSheetCustomProtectionOptions& options) {
  if (!reader.ReadBoolean()) {
    options.SetProtectionInfo(nullptr);
    return;
  }
  if (Version() < 17) {
    // Before version 17 the file has just the password text, and the verifier is built from it
    // anew.
    options.SetProtectionInfo(
        std::make_shared<SpreadSheetStandardProtectionInfo>(reader.ReadWideString()));
    return;
  }
  // From version 17 the verifier itself: its kind, then the key or the hash with its salt
  // and spin count, so a file's verifier survives without its password.
  const auto kind = static_cast<ProtectionKind>(Ordinal(3));
  // Stored for all three kinds, so it is read before the kind is looked at; it may be empty.
  const String password = reader.ReadWideString();
  switch (kind) {
    case ProtectionKind::Password:
      options.SetProtectionInfo(std::make_shared<SpreadSheetStandardProtectionInfo>(password));
      return;
    case ProtectionKind::Key: {
      auto info = std::make_shared<SpreadSheetStandardProtectionInfo>(password);
      // Set after the object is built from the password, so the key word of the file is the one
      // that stands.
      info->SetKeyWord(reader.ReadWord());
      options.SetProtectionInfo(info);
      return;
    }
    case ProtectionKind::Hash: {
      auto info = std::make_shared<SpreadSheetStrongProtectionInfo>();
      const uint8_t algorithm =
          Ordinal(static_cast<uint8_t>(platform::crypto::HashAlgorithmType::SHA512) + 1);
      info->SetHashAlgorithm(static_cast<platform::crypto::HashAlgorithmType>(algorithm));
      // A byte count, then that many bytes; the inner call runs first, so the length is read
      // before the data. The salt follows in the same form.
      info->SetHashValue(reader.ReadBytes(Count(1)));
      info->SetSaltValue(reader.ReadBytes(Count(1)));
      const int32_t spin = reader.ReadInteger();
      Check(spin >= 0);
      info->SetSpinCount(spin);
      // Comes after the hash, salt and spin count because the check needs them all. The answer is
      // not looked at, so a password that does not fit is no reason to call the file damaged.
      if (!password.empty()) info->CheckPassword(password);
      options.SetProtectionInfo(info);
      return;
    }
  }
}

void SpreadSheetBinaryReader::State::ReadOptions() {
  CustomSpreadSheet& book = Book();
  Marker();
  const int32_t dateSystem = reader.ReadInteger();
  Check(dateSystem >= 0 && dateSystem <= 2);
  book.OptionsView().SetDateTimeSystem(static_cast<SpreadSheetDateTimeSystem>(dateSystem));
  book.OptionsView().SetR1C1Reference(reader.ReadInteger() != 0);
  // Files before version 3 lack the fields below, and the workbook then keeps the values it has.
  if (Version() >= 3) {
    SpreadSheetOptionsView& view = book.OptionsView();
    view.SetGridLines(reader.ReadBoolean());
    view.SetShowFormulas(reader.ReadBoolean());
    view.SetZeroValues(reader.ReadBoolean());
    view.SetHeaders(reader.ReadBoolean());
    view.SetHorizontalScrollBar(reader.ReadBoolean());
    view.SetVerticalScrollBar(reader.ReadBoolean());
    book.OptionsProtection().SetProtected(reader.ReadBoolean());
    book.OptionsBehavior().IterativeCalculation = reader.ReadBoolean();
    book.OptionsBehavior().SetIterativeCalculationMaxCount(reader.ReadInteger());
  }
  if (Version() >= 9) {
    book.OptionsProtection().SetAllowChangeStructure(reader.ReadBoolean());
    ReadProtection(book.OptionsProtection());
  }
}

void SpreadSheetBinaryReader::State::ReadExternalLinks() {
  Marker();
  const int32_t count = Count(4);
  for (int32_t i = 0; i < count; ++i) Book().ExternalLinks().Add(reader.ReadWideString());
}

void SpreadSheetBinaryReader::State::ReadStyles() {
  Marker();
  const int32_t count = Count(20);
  owner->ProgressHelper().BeginStage(count);
  styles.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    SpreadSheetCellStyleHandle* style = Book().CellStyles().CreateStyleFromStream(reader);
    // Keeps the handle alive until the reader goes, even if no cell has taken it yet. The space
    // reserved above keeps push_back from allocating, so no failure can fall between taking the
    // reference and recording it for the destructor.
    style->AddRef();
    styles.push_back(style);
    owner->ProgressHelper().NextStep();
  }
  owner->ProgressHelper().EndStage();
}

void SpreadSheetBinaryReader::State::ReadGroups(SpreadSheetTableItemGroup* parent, int32_t depth) {
  const int32_t count = Count(9);
  // Tested ahead of the depth, because groups of the deepest level also store a child count, which
  // is 0.
  if (count == 0) return;
  Check(depth < kMaxGroupDepth);
  // A saved outline has its siblings in order with gaps between them and each child inside
  // its parent: anything else would make the outline merge or drop the group just added.
  int64_t previousFinish = -2;
  // The -2 above lets the first group start at 0, since a start must be greater than -1. Its 64
  // bits keep previousFinish + 1 from overflowing when a file has the largest 32-bit finish.
  for (int32_t i = 0; i < count; ++i) {
    const int32_t start = reader.ReadInteger();
    const int32_t finish = reader.ReadInteger();
    const bool collapsed = reader.ReadBoolean();
    // After a group 2 to 5 the next may start at 7 or later: 6 would touch the former group and 5
    // would overlap it.
    Check(start >= 0 && start <= finish && start > previousFinish + 1);
    // The root has no parent and sets no bounds.
    Check(!parent->Parent() || (start >= parent->StartIndex() && finish <= parent->FinishIndex()));
    previousFinish = finish;
    SpreadSheetTableItemGroup* group = nullptr;
    try {
      group = parent->AddChild(start, finish);
    } catch (const SpreadSheetError&) {
      Corrupted();  // deeper than the outline allows
    }
    group->SetCollapsedByUser(collapsed);
    // The children follow their group at once, so they must be read before the next sibling.
    ReadGroups(group, depth + 1);
  }
}

void SpreadSheetBinaryReader::State::ReadItems(SpreadSheetTableItems& items) {
  Marker();
  const int32_t defaultSize = reader.ReadInteger();
  Check(defaultSize >= 0);
  items.SetDefaultSize(defaultSize);
  // Ten bytes is the smallest item: index, style position and two flags; a size follows only for
  // an item that is not of default size.
  const int32_t count = Count(10);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = reader.ReadInteger();
    Check(index >= 0 && index <= items.GetMaxItemIndex());
    SpreadSheetCellStyleHandle* style = Style(reader.ReadInteger(), true);
    const bool visible = reader.ReadBoolean();
    const bool defaultItemSize = reader.ReadBoolean();
    const int32_t size = defaultItemSize ? 0 : reader.ReadInteger();
    Check(size >= 0);
    // A version 1 file has no such flag; an item with a size of its own is then taken as custom.
    const bool custom = Version() >= 2 ? reader.ReadBoolean() : !defaultItemSize;
    SpreadSheetTableItem* item = items.ItemAt(index);
    item->RestoreState(size, defaultItemSize, custom, visible);
    if (style) item->Style().SetHandle(style);
  }
  if (Version() >= 5) {
    Marker();
    SpreadSheetTableItemGroups& groups = items.Groups();
    // Held open over the whole tree of groups. The catch closes it before passing the error on, so
    // the begin and end calls stay paired when a group turns out to be damaged.
    groups.BeginUpdate();
    try {
      ReadGroups(groups.Root(), 0);
    } catch (...) {
      groups.EndUpdate();
      throw;
    }
    groups.EndUpdate();
  }
}

void SpreadSheetBinaryReader::State::ReadCells(SpreadSheetTableView& sheet) {
  const int32_t rowCount = Count(8);
  int32_t previousRow = -1;
  for (int32_t r = 0; r < rowCount; ++r) {
    const int32_t row = reader.ReadInteger();
    // Rows must rise strictly, and columns do so within each row, so no cell can come twice. The
    // start value of -1 lets index 0 be the first.
    Check(row > previousRow && row <= kMaxRowIndex);
    previousRow = row;
    const int32_t cellCount = Count(9);
    int32_t previousColumn = -1;
    for (int32_t c = 0; c < cellCount; ++c) {
      const int32_t column = reader.ReadInteger();
      Check(column > previousColumn && column <= kMaxColumnIndex);
      previousColumn = column;
      SpreadSheetCellStyleHandle* style = Style(reader.ReadInteger(), true);
      if (++cellsRead > owner->MaxCells)
        owner->DoError(core::Format(SpreadSheetText(u"sqeSpreadSheetTooManyCells"),
                                    {core::IntToStr(owner->MaxCells)}),
                       SpreadSheetMessageType::ssmtError);
      SpreadSheetCell* cell = sheet.CreateCell(row, column);
      if (style) cell->SetStyleHandle(style);
      if (reader.Version() < 4) {
        // Formulas came with version 4: an older file cannot hold one.
        const int64_t at = owner->Stream().Position();
        // Looks at the type byte and steps back, since LoadFromStream has to find it again as part
        // of the cell. This works because the reader takes its bytes straight from the owner's
        // stream, so the two share one position.
        const uint8_t type = reader.ReadByte();
        owner->Stream().Seek(at, core::SeekOrigin::Begin);
        if (type == static_cast<uint8_t>(SpreadSheetCellDataType::cdtFormula))
          throw SpreadSheetFormatError(SpreadSheetText(u"sqeSpreadSheetUnsupportedOperation"));
      }
      // The formula list goes along because a formula may refer to a sheet or a name that is read
      // later.
      cell->LoadFromStream(reader, formulas.get());
    }
  }
}

void SpreadSheetBinaryReader::State::ReadRules(SpreadSheetTableView& sheet) {
  Marker();
  const int32_t count = Count(12);
  SpreadSheetConditionalFormatting& rules = sheet.ConditionalFormatting();
  sheet.BeginUpdate();
  try {
    for (int32_t i = 0; i < count; ++i) {
      Marker();
      const String className = reader.ReadWideString();
      const int32_t size = reader.ReadInteger();
      // The size counts itself; anything below 4 or past the data is damage.
      Check(size >= 4 && size - 4 <= reader.BytesLeft());
      // Where this rule ends, whatever its class reads; the four bytes of the size itself are
      // already behind.
      const int64_t end = owner->Stream().Position() + (size - 4);
      SpreadSheetConditionalFormattingRuleClass ruleClass =
          FindConditionalFormattingRuleClass(className);
      // A rule of an unknown class is left out and the load goes on, which the stored size makes
      // possible.
      if (ruleClass) {
        SpreadSheetCustomConditionalFormattingRule* rule = rules.Add(ruleClass);
        rule->LoadFromStream(reader);
        // Reading beyond the end would eat into the next rule, so it counts as damage; reading
        // less is allowed, and the seek skips the rest.
        Check(owner->Stream().Position() <= end);
      }
      owner->Stream().Seek(end, core::SeekOrigin::Begin);
    }
  } catch (...) {
    sheet.EndUpdate();
    throw;
  }
  sheet.EndUpdate();
}

void SpreadSheetBinaryReader::State::ReadPrintOptions(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
  hf.SetAlignWithMargins(ByteDefaultBoolean());
  hf.SetScaleWithDocument(ByteDefaultBoolean());
  for (int i = 0; i < 6; ++i) {
    SpreadSheetTableViewOptionsPrintHeaderFooterText& text = hf.TextAt(i);
    text.SetLeftSection(reader.ReadWideString());
    text.SetCenterSection(reader.ReadWideString());
    text.SetRightSection(reader.ReadWideString());
    // The assigned flags in this method are read after the values they belong to, so the state
    // from the file is the last thing set.
    text.SetAssigned(reader.ReadBoolean());
  }
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  page.SetFirstPageNumber(static_cast<uint32_t>(reader.ReadInteger()));
  page.SetFitToHeight(static_cast<uint32_t>(reader.ReadInteger()));
  page.SetFitToWidth(static_cast<uint32_t>(reader.ReadInteger()));
  page.SetOrientation(static_cast<SpreadSheetTableViewOptionsPrintPageOrientation>(Ordinal(3)));
  page.SetScale(reader.ReadInteger());
  page.SetScaleMode(static_cast<SpreadSheetTableViewOptionsPrintPageScaleMode>(Ordinal(3)));
  for (int m = 0; m < 6; ++m)
    page.Margins().SetValue(static_cast<SpreadSheetTableViewOptionsPrintPageMargins::Margin>(m),
                            reader.ReadSingle());
  page.Margins().SetAssigned(reader.ReadBoolean());
  page.Paper().SetSizeID(reader.ReadInteger());
  // Read into locals first: as two arguments of one call they could be read in either order.
  const float width = reader.ReadSingle();
  const float height = reader.ReadSingle();
  page.Paper().SetCustomSize(width, height);
  page.Paper().SetAssigned(reader.ReadBoolean());
  const auto breaks = [&] {
    const int32_t n = Count(4);
    std::vector<uint32_t> list;
    list.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      const int32_t b = reader.ReadInteger();
      Check(b >= 0);
      list.push_back(static_cast<uint32_t>(b));
    }
    return list;
  };
  // Two statements, so that the column breaks are surely read before the row breaks.
  print.Pagination().SetColumnPageBreaks(breaks());
  print.Pagination().SetRowPageBreaks(breaks());
  SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
  printing.BlackAndWhite = ByteDefaultBoolean();
  // Version 17 keeps the copy count whole.
  printing.Copies =
      Version() >= 17 ? static_cast<uint32_t>(reader.ReadInteger()) : reader.ReadByte();
  printing.Draft = ByteDefaultBoolean();
  printing.HorizontalCentered = ByteDefaultBoolean();
  printing.PageOrder = static_cast<SpreadSheetTableViewOptionsPrintPrintingPageOrder>(Ordinal(3));
  printing.VerticalCentered = ByteDefaultBoolean();
  // The fields above are assigned directly and not through setters, so the change is announced
  // once, after the last of them.
  printing.Changed();
  SpreadSheetTableViewOptionsPrintSource& source = print.Source();
  const auto rect = [&](SpreadSheetTableViewOptionsPrintRect& r) {
    const core::Rect a = reader.ReadRect();
    const bool assigned = reader.ReadBoolean();
    // Only an assigned rectangle must be valid and inside the sheet; an unassigned one is taken
    // over as it stands, without a test.
    if (assigned) Check(IsValidArea(a) && a.Right <= kMaxColumnIndex && a.Bottom <= kMaxRowIndex);
    r.SetRect(a);
    r.SetAssigned(assigned);
  };
  rect(source.Area());
  source.SetCellComments(
      static_cast<SpreadSheetTableViewOptionsPrintSourceCellComments>(Ordinal(3)));
  rect(source.ColumnsToRepeat());
  rect(source.RowsToRepeat());
  source.SetErrorIndication(
      static_cast<SpreadSheetTableViewOptionsPrintSourceErrorIndication>(Ordinal(5)));
  source.SetGridLines(ByteDefaultBoolean());
  source.SetHeaders(ByteDefaultBoolean());
}

void SpreadSheetBinaryReader::State::ReadContainers(SpreadSheetCustomView& sheet) {
  const int32_t count = Count(20);
  for (int32_t i = 0; i < count; ++i) {
    const String className = reader.ReadWideString();
    SpreadSheetContainerClass kind = FindContainerClass(className);
    // Unlike a rule, a container has no stored size, so one of an unknown class cannot be skipped
    // and the load ends.
    if (!kind) {
      owner->DoError(SpreadSheetText(u"sqeSpreadSheetUnsupportedSheetType"),
                     SpreadSheetMessageType::ssmtError);
      throw SpreadSheetReaderError(SpreadSheetText(u"sqeSpreadSheetUnsupportedSheetType"));
    }
    SpreadSheetContainer* container = sheet.Containers().Add(kind);
    container->LoadFromStream(reader);
    if (Version() >= 7 && reader.ReadBoolean()) {
      const int32_t position = reader.ReadInteger();
      // Only the sign can be tested now: the hyperlinks come after all sheets, and ReadData looks
      // the position up then.
      Check(position >= 0);
      containerLinks.emplace_back(container, position);
    }
  }
}

void SpreadSheetBinaryReader::State::ReadTableSheet(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptions& options = sheet.Options();
  // The file has the column first, while FreezePanes takes the row first. -1 is accepted for both,
  // one below the first index.
  const int32_t frozenColumn = reader.ReadInteger();
  const int32_t frozenRow = reader.ReadInteger();
  Check(frozenColumn >= -1 && frozenColumn <= kMaxColumnIndex && frozenRow >= -1 &&
        frozenRow <= kMaxRowIndex);
  sheet.FreezePanes(frozenRow, frozenColumn);
  options.SetZoomFactor(reader.ReadInteger());
  using Setting = SpreadSheetTableViewOptions::Setting;
  options.Set(Setting::GridLines, IntDefaultBoolean());
  options.Set(Setting::ShowFormulas, IntDefaultBoolean());
  options.Set(Setting::ZeroValues, IntDefaultBoolean());
  if (Version() >= 3) {
    options.SetDefaultColumnWidth(reader.ReadInteger());
    options.SetDefaultRowHeight(reader.ReadInteger());
    options.Set(Setting::Headers, IntDefaultBoolean());
    options.Set(Setting::HorizontalScrollBar, IntDefaultBoolean());
    sheet.OptionsProtection().SetProtected(reader.ReadBoolean());
    options.Set(Setting::VerticalScrollBar, IntDefaultBoolean());
  }
  // The tests follow the order of the fields in the file, not the order of versions, so this one
  // for 13 stands before 9 and cannot be moved.
  if (Version() >= 13) options.Set(Setting::RightToLeftLayout, IntDefaultBoolean());
  if (Version() >= 9) {
    for (SpreadSheetSheetPermission p : kFilePermissions)
      sheet.OptionsProtection().SetPermission(p, reader.ReadBoolean());
    ReadProtection(sheet.OptionsProtection());
  }
  ReadItems(sheet.Columns());
  ReadItems(sheet.Rows());
  ReadCells(sheet);
  const int32_t merges = Count(16);
  for (int32_t i = 0; i < merges; ++i) sheet.MergedCells().Add(CellArea());
  const int32_t selected = Count(16);
  // The first area starts the selection and the others join it, the way a click and further
  // Ctrl-clicks do.
  for (int32_t i = 0; i < selected; ++i)
    sheet.Selection().Add(CellArea(),
                          i == 0 ? SpreadSheetShiftState::None : SpreadSheetShiftState::Ctrl);
  if (Version() >= 6) ReadRules(sheet);
  if (Version() >= 12) ReadPrintOptions(sheet);
}

void SpreadSheetBinaryReader::State::ReadSheets() {
  Marker();
  const int32_t count = Count(9);
  owner->ProgressHelper().BeginStage(count);
  // The book has to be without sheets at the start: in each round the sheet count is compared with
  // i + 1.
  for (int32_t i = 0; i < count; ++i) {
    Marker();
    const String className = reader.ReadWideString();
    const bool chart = className == SpreadSheetChartSheet::kClassName;
    // Sheet data carries no size either, so an unknown kind ends the load.
    if (className != kTableViewClass && !chart) {
      owner->DoError(SpreadSheetText(u"sqeSpreadSheetUnsupportedSheetType"),
                     SpreadSheetMessageType::ssmtError);
      throw SpreadSheetReaderError(SpreadSheetText(u"sqeSpreadSheetUnsupportedSheetType"));
    }
    const String caption = reader.ReadWideString();
    const bool visible = reader.ReadBoolean();
    SpreadSheetCustomView* sheet = nullptr;
    if (chart) {
      sheet = owner->AddChartSheet(caption);
    } else {
      SpreadSheetTableView* table = owner->AddTableView(caption);
      sheet = table;
      ReadTableSheet(*table);
    }
    // A file cannot hold two sheets of one caption.
    Check(sheet->GetCaption() == caption && sheet->Index() == Book().SheetCount() - 1 &&
          Book().SheetCount() == i + 1);
    ReadContainers(*sheet);
    sheet->SetVisible(visible);
    owner->ProgressHelper().NextStep();
  }
  // Read even when there are no sheets, because the writer stores it in any case; then it is
  // neither tested nor used.
  const int32_t active = reader.ReadInteger();
  Check(count == 0 || (active >= 0 && active < count));
  if (count > 0) Book().SetActiveSheetIndex(active);
  owner->ProgressHelper().EndStage();
}

void SpreadSheetBinaryReader::State::ReadNames() {
  Marker();
  const int32_t count = Count(9);
  for (int32_t i = 0; i < count; ++i) Book().DefinedNames().AddFromStream(reader);
}

void SpreadSheetBinaryReader::State::ReadHyperlinks() {
  // The containers' own links go first: each sheet's list is replaced as a whole.
  for (auto& [container, position] : containerLinks) container->SetHyperlink(nullptr);
  // No number of lists is stored: both sides go through the same table sheets in the same order,
  // which is what pairs a list with its sheet.
  for (int32_t i = 0; i < Book().SheetCount(); ++i)
    if (SpreadSheetTableView* sheet = AsTable(Book().Sheets(i)))
      sheet->Hyperlinks().LoadFromStream(reader);
}

void SpreadSheetBinaryReader::State::ReadProperties() {
  SpreadSheetOptionsMetadata& metadata = Book().OptionsMetadata();
  using Slot = SpreadSheetOptionsMetadata;
  metadata.BeginUpdate();
  for (auto slot : {Slot::CreatedBy, Slot::Description, Slot::Keywords, Slot::LastModifiedBy,
                    Slot::Subject, Slot::Title})
    metadata.SetText(slot, reader.ReadWideString());
  for (auto slot : {Slot::Created, Slot::LastModified, Slot::LastPrinted}) {
    const double v = reader.ReadDouble();
    // A NaN is not equal to itself, so this refuses it.
    Check(v == v);
    metadata.SetDate(slot, v);
  }
  metadata.CancelUpdate();
}

void SpreadSheetBinaryReader::ReadData() {
  State& s = *state_;
  int32_t version = 0;
  if (!ReadHeader(Stream(), version)) {
    DoError(SpreadSheetText(u"sqeSpreadSheetUnsupportedDocumentFormat"),
            SpreadSheetMessageType::ssmtError);
    throw SpreadSheetReaderError(SpreadSheetText(u"sqeSpreadSheetUnsupportedDocumentFormat"));
  }
  // Must come before the first Read method, since the fields they expect depend on this version.
  s.reader.SetVersion(version);
  s.formulas = std::make_unique<SpreadSheetFormulaAsTextInfoList>(SpreadSheet());
  s.ReadOptions();
  // Formula and name texts are in the invariant language (after the view options, whose
  // change brings the workbook's own settings back).
  SpreadSheetInvariantFormatSettingsScope invariant(SpreadSheet());
  s.ReadExternalLinks();
  s.ReadStyles();
  // Sheets look styles up by position, so the style table has to be complete before this.
  s.ReadSheets();
  s.ReadNames();
  if (version >= 7) s.ReadHyperlinks();
  if (version >= 15) s.ReadProperties();
  // Only now do all the sheets and names exist that a formula text can mention.
  s.formulas->ResolveReferences();
  s.formulas.reset();
  // Waits for ReadHyperlinks, which replaces the lists that the positions count in. A position
  // that yields no link, or a container that is not on a table sheet, is damage.
  for (auto& [container, position] : s.containerLinks) {
    auto* sheet = AsTable(container->Parent());
    SpreadSheetHyperlink* link = sheet ? sheet->Hyperlinks().GetItem(position) : nullptr;
    s.Check(link != nullptr);
    container->SetHyperlink(link);
  }
}

// ---- Writer ---------------------------------------------------------------------------------

struct SpreadSheetBinaryWriter::State {
  SpreadSheetBinaryWriter* owner;
  Writer writer;
  // From a style handle to its place in the written table; filled by WriteStyles, so nothing that
  // has a style may be written before that.
  std::unordered_map<const SpreadSheetCellStyleHandle*, int32_t> positions;

  State(SpreadSheetBinaryWriter* o, core::Stream& stream, int32_t version)
      : owner(o), writer(stream, version) {}
  CustomSpreadSheet& Book() const { return *owner->SpreadSheet(); }
  core::Stream& Out() const { return owner->Stream(); }
  int32_t Position(const SpreadSheetCellStyleHandle* style) const {
    auto it = positions.find(style);
    // Position 0 is the default style, which WriteStyles puts first, so a style missing from the
    // table is written as the default one.
    return it == positions.end() ? 0 : it->second;
  }
  // A placeholder written now and filled when its content is known.
  int64_t Placeholder() {
    // Keeps room for a four-byte number that is known only after the data behind it is written;
    // Patch needs the returned position.
    const int64_t at = Out().Position();
    writer.WriteInteger(0);
    return at;
  }
  void Patch(int64_t at, int32_t value) {
    const int64_t here = Out().Position();
    // Goes back, overwrites the zero with a number of the same width and returns, so writing goes
    // on where it was. The stream must be able to seek for this.
    Out().Seek(at, core::SeekOrigin::Begin);
    writer.WriteInteger(value);
    Out().Seek(here, core::SeekOrigin::Begin);
  }

  void WriteProtection(const SpreadSheetCustomProtectionOptions& options);
  void WriteOptions();
  void WriteStyles();
  void WriteTableSheet(SpreadSheetTableView& sheet);
  void WriteItems(SpreadSheetTableItems& items);
  void WriteGroups(SpreadSheetTableItemGroup* parent);
  void WriteCells(SpreadSheetTableView& sheet);
  void WriteRules(SpreadSheetTableView& sheet);
  void WritePrintOptions(SpreadSheetTableView& sheet);
  void WriteContainers(SpreadSheetCustomView& sheet);
};

// Versions below 16 are raised to 16 and those above the newest are lowered to it, so a request
// for 12 writes a version 16 file. The methods below can therefore write every field up to version
// 16 without a test and ask just about 17.
SpreadSheetBinaryWriter::SpreadSheetBinaryWriter(CustomSpreadSheet* book, core::Stream& stream,
                                                 int32_t version)
    : SpreadSheetCustomWriter(book, stream, 1),
      state_(std::make_unique<State>(this, stream, std::clamp(version, 16, kBinaryFormatVersion))) {
}

// Defaulted here, where State is a complete type, because the pointer to it has to destroy it.
SpreadSheetBinaryWriter::~SpreadSheetBinaryWriter() = default;

void SpreadSheetBinaryWriter::State::WriteProtection(
    const SpreadSheetCustomProtectionOptions& options) {
  const SpreadSheetProtectionInfoPtr& info = options.ProtectionInfo();
  // An info of some other type is written like a missing one, as false.
  auto* custom = dynamic_cast<SpreadSheetCustomProtectionInfo*>(info.get());
  writer.WriteBoolean(custom != nullptr);
  if (!custom) return;
  if (writer.Version() < 17) {
    writer.WriteWideString(custom->Password());
    return;
  }
  // The strong kind stores its hash in place of a key. Whatever is neither strong nor standard is
  // stored by its password alone.
  if (auto* strong = dynamic_cast<SpreadSheetStrongProtectionInfo*>(custom)) {
    writer.WriteByte(static_cast<uint8_t>(ProtectionKind::Hash));
    writer.WriteWideString(strong->Password());
    writer.WriteByte(static_cast<uint8_t>(strong->HashAlgorithm()));
    writer.WriteInteger(static_cast<int32_t>(strong->HashValue().size()));
    writer.WriteBytes(strong->HashValue().data(), static_cast<int64_t>(strong->HashValue().size()));
    writer.WriteInteger(static_cast<int32_t>(strong->SaltValue().size()));
    writer.WriteBytes(strong->SaltValue().data(), static_cast<int64_t>(strong->SaltValue().size()));
    writer.WriteInteger(strong->SpinCount());
    return;
  }
  auto* standard = dynamic_cast<SpreadSheetStandardProtectionInfo*>(custom);
  writer.WriteByte(static_cast<uint8_t>(standard ? ProtectionKind::Key : ProtectionKind::Password));
  writer.WriteWideString(custom->Password());
  if (standard) writer.WriteWord(standard->KeyWord());
}

void SpreadSheetBinaryWriter::State::WriteOptions() {
  CustomSpreadSheet& book = Book();
  SpreadSheetOptionsView& view = book.OptionsView();
  writer.WriteMarker();
  writer.WriteInteger(static_cast<int32_t>(view.DateTimeSystem()));
  writer.WriteInteger(view.R1C1Reference() ? 1 : 0);
  writer.WriteBoolean(view.GridLines());
  writer.WriteBoolean(view.ShowFormulas());
  writer.WriteBoolean(view.ZeroValues());
  writer.WriteBoolean(view.Headers());
  writer.WriteBoolean(view.HorizontalScrollBar());
  writer.WriteBoolean(view.VerticalScrollBar());
  writer.WriteBoolean(book.OptionsProtection().Protected());
  writer.WriteBoolean(book.OptionsBehavior().IterativeCalculation);
  writer.WriteInteger(book.OptionsBehavior().IterativeCalculationMaxCount());
  writer.WriteBoolean(book.OptionsProtection().AllowChangeStructure());
  WriteProtection(book.OptionsProtection());
}

void SpreadSheetBinaryWriter::State::WriteStyles() {
  SpreadSheetCellStyles& table = Book().CellStyles();
  // The default style takes position 0, on which Position relies.
  std::vector<SpreadSheetCellStyleHandle*> list{table.DefaultStyle()};
  // If the walk comes upon the default style again, it is saved a second time, but emplace leaves
  // its entry at position 0, so references to it do not change.
  table.ForEach(
      [&](HashTableItem* item) { list.push_back(static_cast<SpreadSheetCellStyleHandle*>(item)); });
  writer.WriteMarker();
  writer.WriteInteger(static_cast<int32_t>(list.size()));
  for (size_t i = 0; i < list.size(); ++i) {
    positions.emplace(list[i], static_cast<int32_t>(i));  // the first position wins
    list[i]->SaveToStream(writer);
  }
}

void SpreadSheetBinaryWriter::State::WriteGroups(SpreadSheetTableItemGroup* parent) {
  // The count first, then each group followed at once by its own children. A root with the single
  // group 2 to 5 gives 1, 2, 5, the collapsed flag and 0 for no children.
  writer.WriteInteger(parent->Count());
  for (int32_t i = 0; i < parent->Count(); ++i) {
    SpreadSheetTableItemGroup* g = parent->Items(i);
    writer.WriteInteger(g->StartIndex());
    writer.WriteInteger(g->FinishIndex());
    writer.WriteBoolean(g->CollapsedByUser());
    WriteGroups(g);
  }
}

void SpreadSheetBinaryWriter::State::WriteItems(SpreadSheetTableItems& items) {
  writer.WriteMarker();
  writer.WriteInteger(items.DefaultSize());
  // The items form a linked list and are counted on the way, so the count is filled in afterwards.
  const int64_t countAt = Placeholder();
  int32_t count = 0;
  for (auto* item = items.First(); item;
       item = static_cast<SpreadSheetTableItem*>(item->NextItem())) {
    writer.WriteInteger(item->Index());
    // -1 makes ReadItems leave the style of the item alone.
    writer.WriteInteger(item->HasDefaultStyle() ? -1 : Position(item->StyleHandle()));
    writer.WriteBoolean(item->Visible());
    writer.WriteBoolean(item->DefaultSize());
    if (!item->DefaultSize()) writer.WriteInteger(item->CustomSize());
    writer.WriteBoolean(item->IsCustomSize());
    ++count;
  }
  Patch(countAt, count);
  writer.WriteMarker();
  WriteGroups(items.Groups().Root());
}

void SpreadSheetBinaryWriter::State::WriteCells(SpreadSheetTableView& sheet) {
  const int64_t rowsAt = Placeholder();
  int32_t rows = 0;
  for (SpreadSheetTableRow* row = sheet.Rows().First(); row; row = row->Next()) {
    SpreadSheetTableRowCells* cells = row->Cells();
    // Rows without cells are passed over and not counted, so the number stored is that of the rows
    // written.
    if (!cells || cells->IsEmpty()) continue;
    writer.WriteInteger(row->Index());
    const int64_t cellsAt = Placeholder();
    int32_t count = 0;
    for (SpreadSheetCell* cell = cells->First(); cell; cell = cell->Next()) {
      writer.WriteInteger(cell->ColumnIndex());
      // A cell with the default style gets 0 here and not -1; ReadCells accepts both.
      writer.WriteInteger(Position(cell->StyleHandle()));
      cell->SaveToStream(writer);
      ++count;
    }
    Patch(cellsAt, count);
    ++rows;
  }
  Patch(rowsAt, rows);
}

void SpreadSheetBinaryWriter::State::WriteRules(SpreadSheetTableView& sheet) {
  SpreadSheetConditionalFormatting& rules = sheet.ConditionalFormatting();
  writer.WriteMarker();
  writer.WriteInteger(rules.RuleCount());
  for (int32_t i = 0; i < rules.RuleCount(); ++i) {
    SpreadSheetCustomConditionalFormattingRule* rule = rules.GetRule(i);
    writer.WriteMarker();
    writer.WriteWideString(rule->ClassName());
    const int64_t sizeAt = Placeholder();
    rule->SaveToStream(writer);
    // Counted from the size field itself, so four more than the rule's data: 50 bytes of data give
    // 54, from which ReadRules takes the 4 off again.
    Patch(sizeAt, static_cast<int32_t>(Out().Position() - sizeAt));
  }
}

// Field for field the counterpart of ReadPrintOptions. The data does not name its fields, so a
// swap made on one side alone could load wrong values without an error.
void SpreadSheetBinaryWriter::State::WritePrintOptions(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptionsPrint& print = sheet.OptionsPrint();
  SpreadSheetTableViewOptionsPrintHeaderFooter& hf = print.HeaderFooter();
  writer.WriteByte(static_cast<uint8_t>(hf.AlignWithMargins()));
  writer.WriteByte(static_cast<uint8_t>(hf.ScaleWithDocument()));
  for (int i = 0; i < 6; ++i) {
    SpreadSheetTableViewOptionsPrintHeaderFooterText& text = hf.TextAt(i);
    writer.WriteWideString(text.LeftSection());
    writer.WriteWideString(text.CenterSection());
    writer.WriteWideString(text.RightSection());
    writer.WriteBoolean(text.Assigned());
  }
  SpreadSheetTableViewOptionsPrintPage& page = print.Page();
  writer.WriteInteger(static_cast<int32_t>(page.FirstPageNumber()));
  writer.WriteInteger(static_cast<int32_t>(page.FitToHeight()));
  writer.WriteInteger(static_cast<int32_t>(page.FitToWidth()));
  writer.WriteByte(static_cast<uint8_t>(page.GetOrientation()));
  writer.WriteInteger(page.Scale());
  writer.WriteByte(static_cast<uint8_t>(page.ScaleMode()));
  for (int m = 0; m < 6; ++m)
    writer.WriteSingle(static_cast<float>(
        page.Margins().Value(static_cast<SpreadSheetTableViewOptionsPrintPageMargins::Margin>(m))));
  writer.WriteBoolean(page.Margins().Assigned());
  writer.WriteInteger(page.Paper().SizeID());
  writer.WriteSingle(static_cast<float>(page.Paper().CustomSize()[0]));
  writer.WriteSingle(static_cast<float>(page.Paper().CustomSize()[1]));
  writer.WriteBoolean(page.Paper().Assigned());
  for (const std::vector<uint32_t>* list :
       {&print.Pagination().ColumnPageBreaks(), &print.Pagination().RowPageBreaks()}) {
    writer.WriteInteger(static_cast<int32_t>(list->size()));
    for (uint32_t b : *list) writer.WriteInteger(static_cast<int32_t>(b));
  }
  SpreadSheetTableViewOptionsPrintPrinting& printing = print.Printing();
  writer.WriteByte(static_cast<uint8_t>(printing.BlackAndWhite));
  // At version 16 only the low byte is kept, so 300 copies become 44; from 17 on the number is
  // stored in four bytes.
  if (writer.Version() >= 17)
    writer.WriteInteger(static_cast<int32_t>(printing.Copies));
  else
    writer.WriteByte(static_cast<uint8_t>(printing.Copies));
  writer.WriteByte(static_cast<uint8_t>(printing.Draft));
  writer.WriteByte(static_cast<uint8_t>(printing.HorizontalCentered));
  writer.WriteByte(static_cast<uint8_t>(printing.PageOrder));
  writer.WriteByte(static_cast<uint8_t>(printing.VerticalCentered));
  SpreadSheetTableViewOptionsPrintSource& source = print.Source();
  const auto rect = [&](SpreadSheetTableViewOptionsPrintRect& r) {
    writer.WriteRect(r.Rect());
    writer.WriteBoolean(r.Assigned());
  };
  rect(source.Area());
  writer.WriteByte(static_cast<uint8_t>(source.CellComments()));
  rect(source.ColumnsToRepeat());
  rect(source.RowsToRepeat());
  writer.WriteByte(static_cast<uint8_t>(source.ErrorIndication()));
  writer.WriteByte(static_cast<uint8_t>(source.GridLines()));
  writer.WriteByte(static_cast<uint8_t>(source.Headers()));
}

void SpreadSheetBinaryWriter::State::WriteContainers(SpreadSheetCustomView& sheet) {
  SpreadSheetContainers& list = sheet.Containers();
  writer.WriteInteger(list.Count());
  for (int32_t i = 0; i < list.Count(); ++i) {
    SpreadSheetContainer* c = list.Items(i);
    writer.WriteWideString(c->ClassName());
    c->SaveToStream(writer);
    SpreadSheetHyperlink* link = c->Hyperlink();
    writer.WriteBoolean(link != nullptr);
    // The position within the sheet's hyperlink list, which WriteData saves after all sheets; the
    // link itself is not stored here.
    if (link) writer.WriteInteger(link->Index());
  }
}

void SpreadSheetBinaryWriter::State::WriteTableSheet(SpreadSheetTableView& sheet) {
  SpreadSheetTableViewOptions& options = sheet.Options();
  using Setting = SpreadSheetTableViewOptions::Setting;
  const auto setting = [&](Setting s) {
    writer.WriteInteger(static_cast<int32_t>(options.Get(s)));
  };
  writer.WriteInteger(sheet.FrozenColumn());
  writer.WriteInteger(sheet.FrozenRow());
  writer.WriteInteger(options.ZoomFactor());
  setting(Setting::GridLines);
  setting(Setting::ShowFormulas);
  setting(Setting::ZeroValues);
  writer.WriteInteger(options.DefaultColumnWidth());
  writer.WriteInteger(options.DefaultRowHeight());
  setting(Setting::Headers);
  setting(Setting::HorizontalScrollBar);
  writer.WriteBoolean(sheet.OptionsProtection().Protected());
  setting(Setting::VerticalScrollBar);
  setting(Setting::RightToLeftLayout);
  // kFilePermissions fixes the order for both sides. Adding or moving an entry changes the layout
  // of every table sheet and needs a new version.
  for (SpreadSheetSheetPermission p : kFilePermissions)
    writer.WriteBoolean(sheet.OptionsProtection().Permission(p));
  WriteProtection(sheet.OptionsProtection());
  WriteItems(sheet.Columns());
  WriteItems(sheet.Rows());
  WriteCells(sheet);
  writer.WriteInteger(sheet.MergedCells().Count());
  for (SpreadSheetMergedCell* m = sheet.MergedCells().First(); m; m = m->Next())
    writer.WriteRect(m->GetArea());
  writer.WriteInteger(sheet.Selection().Count());
  for (int32_t i = 0; i < sheet.Selection().Count(); ++i)
    writer.WriteRect(sheet.Selection().Items(i));
  WriteRules(sheet);
  WritePrintOptions(sheet);
}

void SpreadSheetBinaryWriter::WriteData() {
  State& s = *state_;
  CustomSpreadSheet& book = *SpreadSheet();
  // Covers the whole write, so formula and name texts come out in the same language that ReadData
  // expects.
  SpreadSheetInvariantFormatSettingsScope invariant(&book);
  Stream().WriteBuffer(kSignature, 8);
  s.writer.WriteInteger(s.writer.Version());
  s.WriteOptions();
  s.writer.WriteMarker();
  s.writer.WriteInteger(book.ExternalLinks().Count());
  for (int32_t i = 0; i < book.ExternalLinks().Count(); ++i)
    s.writer.WriteWideString(book.ExternalLinks().GetItem(i)->Target());
  s.WriteStyles();
  s.writer.WriteMarker();
  s.writer.WriteInteger(book.SheetCount());
  ProgressHelper().BeginStage(book.SheetCount());
  for (int32_t i = 0; i < book.SheetCount(); ++i) {
    SpreadSheetCustomView* sheet = book.Sheets(i);
    s.writer.WriteMarker();
    s.writer.WriteWideString(sheet->ClassName());
    s.writer.WriteWideString(sheet->GetCaption());
    s.writer.WriteBoolean(sheet->Visible());
    // Only table sheets have this part; the reader knows them by the class name just written.
    if (SpreadSheetTableView* table = AsTable(sheet)) s.WriteTableSheet(*table);
    s.WriteContainers(*sheet);
    ProgressHelper().NextStep();
  }
  // The reader refuses a negative index when there are sheets, so having no active sheet is stored
  // as 0.
  s.writer.WriteInteger(book.ActiveSheetIndex() < 0 ? 0 : book.ActiveSheetIndex());
  ProgressHelper().EndStage();
  s.writer.WriteMarker();
  s.writer.WriteInteger(book.DefinedNames().Count());
  for (int32_t i = 0; i < book.DefinedNames().Count(); ++i)
    book.DefinedNames().GetItem(i)->SaveToStream(s.writer);
  // The same walk as in ReadHyperlinks. A sheet without links must still save its list, or the
  // lists behind it would go to the wrong sheets.
  for (int32_t i = 0; i < book.SheetCount(); ++i)
    if (SpreadSheetTableView* table = AsTable(book.Sheets(i)))
      table->Hyperlinks().SaveToStream(s.writer);
  SpreadSheetOptionsMetadata& metadata = book.OptionsMetadata();
  using Slot = SpreadSheetOptionsMetadata;
  // Read from version 15 on and written without a test, as the lowest version written is 16. With
  // the dates below they end the file.
  for (auto slot : {Slot::CreatedBy, Slot::Description, Slot::Keywords, Slot::LastModifiedBy,
                    Slot::Subject, Slot::Title})
    s.writer.WriteWideString(metadata.Text(slot));
  for (auto slot : {Slot::Created, Slot::LastModified, Slot::LastPrinted})
    s.writer.WriteDouble(metadata.Date(slot));
}

}  // namespace qv::sheet
