// Text boxes, comments, auto-size and their records.
#include "spreadsheet/model/text_boxes.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/fonts/font_metrics.h"
#include "platform/text/line_break.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/shared_strings.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style_handles.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// The comment colours: the system's tooltip background and text.
constexpr uint32_t kCommentFillColor = 0xFFFFFFE1;
constexpr uint32_t kCommentLineColor = 0xFF000000;

platform::fonts::FontDescription TextBoxFontDescription(const SpreadSheetFontHandle& font) {
  platform::fonts::FontDescription d;
  d.Name = font.Name;
  d.SizeInPoints = static_cast<float>(font.Size);
  d.Bold = HasStyle(font.Style, FontStyle::fsBold);
  d.Italic = HasStyle(font.Style, FontStyle::fsItalic);
  d.Underline = HasStyle(font.Style, FontStyle::fsUnderline);
  d.StrikeOut = HasStyle(font.Style, FontStyle::fsStrikeOut);
  return d;
}

}  // namespace

// Sources are tried in order: the account's full-name field, its logon name, then the USER
// variable. An empty source falls through to the next, and the result is empty when none has a
// value.
String CurrentUserDisplayName() {
  // The strings in `entry` point into this buffer, so it has to live until they are converted.
  // Should it be too small, getpwuid_r returns an error and USER is tried.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r also returns 0 when the user has no entry, leaving `found` null, so both are
  // checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    // The field can hold more parts after commas: "Full Name,Room 5" gives "Full Name". Without a
    // comma, find returns npos and the whole field is kept.
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return core::U16(gecos);
    if (found->pw_name && *found->pw_name) return core::U16(found->pw_name);
  }
  if (const char* user = getenv("USER"); user && *user) return core::U16(user);
  return String();
}

// ---- Text box -------------------------------------------------------------------------------

void SpreadSheetTextBoxFont::Changed() {
  if (owner_) owner_->FontChanged();
}

SpreadSheetCustomTextBox::SpreadSheetCustomTextBox(CustomSpreadSheet* spreadSheet)
    : spreadSheet_(spreadSheet),
      font_(std::make_unique<SpreadSheetTextBoxFont>(&spreadSheet->CellStyles().Fonts(), this)) {}

SpreadSheetCustomTextBox::~SpreadSheetCustomTextBox() {
  if (text_) text_->Release();
}

void SpreadSheetCustomTextBox::Assign(const SpreadSheetCustomDrawingObject& source) {
  SpreadSheetCustomDrawingObject::Assign(source);
  auto* box = dynamic_cast<const SpreadSheetCustomTextBox*>(&source);
  if (!box) return;
  alignHorz_ = box->alignHorz_;
  alignVert_ = box->alignVert_;
  autoSize_ = box->autoSize_;
  contentOffsets_ = box->contentOffsets_;
  // A shared string belongs to one spreadsheet's string table. Within the same spreadsheet the
  // entry itself is shared; otherwise the characters are added to this spreadsheet's own table.
  if (box->spreadSheet_ == spreadSheet_)
    SetText(box->text_);
  else
    SetTextAsString(box->TextAsString());
  font_->Assign(*box->font_);
  wordWrap_ = box->wordWrap_;
  // Several fields above are written directly, without their setters, so the change is reported
  // here even when text and font were already equal.
  Changed();
}

void SpreadSheetCustomTextBox::SetAlignHorz(Alignment v) {
  if (v == alignHorz_) return;
  alignHorz_ = v;
  Changed();
}

void SpreadSheetCustomTextBox::SetAlignVert(VerticalAlignment v) {
  if (v == alignVert_) return;
  alignVert_ = v;
  Changed();
}

void SpreadSheetCustomTextBox::SetAutoSize(bool v) {
  if (v == autoSize_) return;
  autoSize_ = v;
  Changed();
}

void SpreadSheetCustomTextBox::SetContentOffsets(const core::Rect& v) {
  // Clamping comes before the comparison, so setting a left margin of -5 on a box whose margins
  // are all 0 counts as no change and notifies nobody.
  const core::Rect r{std::max(v.Left, 0), std::max(v.Top, 0), std::max(v.Right, 0),
                     std::max(v.Bottom, 0)};
  if (r == contentOffsets_) return;
  contentOffsets_ = r;
  Changed();
}

// Null clears the text. The box takes its own reference to the new string and gives back the one
// it held on the old, and `text_` is replaced before Changed() so that listeners read the new
// text.
void SpreadSheetCustomTextBox::SetText(SpreadSheetSharedString* v) {
  if (v == text_) return;
  if (v) v->AddRef();
  if (text_) text_->Release();
  text_ = v;
  Changed();
}

String SpreadSheetCustomTextBox::TextAsString() const {
  return text_ ? text_->Value() : String();
}

void SpreadSheetCustomTextBox::SetTextAsString(StringView v) {
  SetText(spreadSheet_->StringTable().Add(v));
}

void SpreadSheetCustomTextBox::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  Changed();
}

// Reads the fields in exactly the order SaveToStream writes them; a change to one needs the same
// change in the other. Most fields bypass their setters, hence the closing Changed().
void SpreadSheetCustomTextBox::LoadFromStream(Reader& reader) {
  alignHorz_ = reader.ReadEnum<Alignment>(3);
  alignVert_ = reader.ReadEnum<VerticalAlignment>(3);
  autoSize_ = reader.ReadBoolean();
  const core::Rect offsets = reader.ReadRect();
  // The same clamp as in SetContentOffsets, repeated because the field is assigned directly here.
  contentOffsets_ = core::Rect{std::max(offsets.Left, 0), std::max(offsets.Top, 0),
                               std::max(offsets.Right, 0), std::max(offsets.Bottom, 0)};
  wordWrap_ = reader.ReadBoolean();
  font_->SetHandle(spreadSheet_->CellStyles().Fonts().CreateFromStream(reader));
  SetText(reader.ReadBoolean() ? spreadSheet_->StringTable().LoadItemFromStream(reader) : nullptr);
  Changed();
}

void SpreadSheetCustomTextBox::SaveToStream(Writer& writer) const {
  writer.WriteByte(static_cast<uint8_t>(alignHorz_));
  writer.WriteByte(static_cast<uint8_t>(alignVert_));
  writer.WriteBoolean(autoSize_);
  writer.WriteRect(contentOffsets_);
  writer.WriteBoolean(wordWrap_);
  font_->GetHandle()->SaveToStream(writer);
  // The flag tells the reader whether a string follows, so a box without text stays distinct from
  // one whose string is empty.
  writer.WriteBoolean(text_ != nullptr);
  if (text_) text_->SaveToStream(writer);
}

SpreadSheetCommentTextBox::SpreadSheetCommentTextBox(CustomSpreadSheet* spreadSheet)
    : SpreadSheetCustomTextBox(spreadSheet) {
  // Runs before a container has set OnChange, so no container reacts to this first change.
  SetWordWrap(true);
}

// `availableWidth` excludes the margins, which are added to the result. A wrapping box reports the
// available width, not its widest row: 100 available, side margins of 5, top and bottom margins of
// 2 and three rows of 16 give 110 by 52.
core::Size MeasureTextBox(const SpreadSheetCustomTextBox& box, int32_t availableWidth) {
  const platform::fonts::FontDescription font = TextBoxFontDescription(*box.Font().GetHandle());
  platform::fonts::FontMetrics metrics;
  // Without metrics the line height is estimated from the point size at 96 pixels per inch: 9
  // points give 12 pixels.
  if (!platform::fonts::GetFontMetrics(font, metrics))
    metrics.Ascent = box.Font().GetHandle()->Size * 96 / 72;
  const int32_t lineHeight = std::max(1, metrics.Height());
  const auto measure = [&](core::StringView s) { return platform::fonts::TextWidth(font, s); };
  const String text = box.TextAsString();
  const core::Rect& o = box.ContentOffsets();
  int32_t width = 0;
  std::vector<String> rows;
  if (box.WordWrap()) {
    // Margins wider than the box make the available width zero or negative; the text is then
    // broken at a width of 1.
    const int32_t w = std::max(1, availableWidth);
    rows = platform::text::BreakTextIntoRows(text, w, true, measure);
    width = w;
  } else {
    // The huge limit keeps width from splitting a row.
    rows = platform::text::BreakTextIntoRows(text, INT32_MAX / 2, false, measure);
    for (const String& r : rows) width = std::max(width, measure(r));
  }
  // Computed in 64 bits so that many rows cannot overflow, then capped at half the int32 range,
  // which leaves callers room to add the box's left or top position.
  const int64_t height = static_cast<int64_t>(rows.size()) * lineHeight;
  return core::Size{
      static_cast<int32_t>(std::min<int64_t>(int64_t{width} + o.Left + o.Right, INT32_MAX / 2)),
      static_cast<int32_t>(std::min<int64_t>(height + o.Top + o.Bottom, INT32_MAX / 2))};
}

// ---- Calculators ----------------------------------------------------------------------------

SpreadSheetCustomTextBoxContainerCalculator::SpreadSheetCustomTextBoxContainerCalculator(
    SpreadSheetCustomTextBoxContainer* owner)
    : SpreadSheetContainerCalculator(owner), textOwner_(owner) {}

SpreadSheetCustomTextBox& SpreadSheetCustomTextBoxContainerCalculator::GetTextBox() const {
  return textOwner_->CustomTextBox();
}

void SpreadSheetCustomTextBoxContainerCalculator::ApplyAutoSize() {
  // While the count is above 0, AutoSizing() is true, and the container's Changed and DoChanged
  // neither switch auto-size off nor start another pass because of this resize.
  ++autoSizeLockCount_;
  try {
    const core::Rect current = CalculateBounds();
    const core::Rect& o = GetTextBox().ContentOffsets();
    // The margins are taken off because MeasureTextBox adds them back. A wrapping box 110 wide
    // with side margins of 5 is measured at 100 and stays 110 wide, so only its height follows the
    // text.
    const core::Size size = MeasureTextBox(GetTextBox(), current.Width() - o.Left - o.Right);
    const core::Rect bounds = KeepInsideSheet(core::Rect{
        current.Left, current.Top, current.Left + size.Width, current.Top + size.Height});
    SpreadSheetContainer* c = Owner();
    c->BeginUpdate();
    // A two-cell anchor ties the size to the cells it spans, which conflicts with a size taken
    // from the text; other anchor types are left as they are.
    if (c->AnchorType() == SpreadSheetContainerAnchorType::catTwoCell)
      c->SetAnchorType(SpreadSheetContainerAnchorType::catOneCell);
    SpreadSheetContainerCalculator::UpdateAnchors(bounds);
    // The update ends with the lock still held, so a change delivered here does not set off a
    // second auto-size.
    c->EndUpdate();
  } catch (...) {
    // The count must come down on failure too, or AutoSizing() would stay true and auto-size would
    // not run again for this box.
    --autoSizeLockCount_;
    throw;
  }
  --autoSizeLockCount_;
}

void SpreadSheetCustomTextBoxContainerCalculator::UpdateAnchors(const core::Rect& bounds) {
  SpreadSheetCustomTextBox& box = GetTextBox();
  // Bounds are taken as given when an auto-size pass is already running or the box is not
  // auto-sized.
  if (AutoSizing() || !box.AutoSize()) {
    SpreadSheetContainerCalculator::UpdateAnchors(bounds);
    return;
  }
  const core::Rect current = CalculateBounds();
  if (!CanKeepAutoSize(current, bounds)) {
    // Auto-size goes off before the new bounds are applied, so the requested size is kept and not
    // replaced by the measured one.
    box.SetAutoSize(false);
    SpreadSheetContainerCalculator::UpdateAnchors(bounds);
    return;
  }
  ++autoSizeLockCount_;
  try {
    const core::Rect& o = box.ContentOffsets();
    const core::Size size = MeasureTextBox(box, bounds.Width() - o.Left - o.Right);
    // The measured size is centred in the requested bounds. For bounds 200 by 100 at (10, 20) and
    // a text size of 200 by 48, left is 10 and top is 20 + 26 = 46.
    const int32_t left = bounds.Left + (bounds.Width() - size.Width) / 2;
    const int32_t top = bounds.Top + (bounds.Height() - size.Height) / 2;
    SpreadSheetContainerCalculator::UpdateAnchors(
        KeepInsideSheet(core::Rect{left, top, left + size.Width, top + size.Height}));
  } catch (...) {
    --autoSizeLockCount_;
    throw;
  }
  --autoSizeLockCount_;
}

// For a wrapping box a new width is enough, whatever the height does, because the height is
// measured again. Going from 100 by 50 to 140 by 50 keeps auto-size; going to 100 by 80, or moving
// without a new width, gives it up.
bool SpreadSheetTextBoxContainerCalculator::CanKeepAutoSize(const core::Rect& current,
                                                            const core::Rect& bounds) const {
  if (current == bounds) return true;
  return GetTextBox().WordWrap() && bounds.Width() != current.Width();
}

// ---- Text box containers --------------------------------------------------------------------

SpreadSheetCustomTextBoxContainer::SpreadSheetCustomTextBoxContainer(
    SpreadSheetCustomView* sheet, std::unique_ptr<SpreadSheetCustomTextBox> textBox)
    : SpreadSheetShapeContainer(sheet), textBox_(std::move(textBox)) {
  // The callback holds a plain pointer to this container, so the destructor clears it before the
  // text box is destroyed.
  textBox_->OnChange = [this] { ContentChanged(); };
}

SpreadSheetCustomTextBoxContainer::~SpreadSheetCustomTextBoxContainer() {
  RecordDeletion();
  textBox_->OnChange = nullptr;
}

void SpreadSheetCustomTextBoxContainer::DoAssign(const SpreadSheetContainer& source) {
  SpreadSheetShapeContainer::DoAssign(source);
  if (auto* box = dynamic_cast<const SpreadSheetCustomTextBoxContainer*>(&source))
    textBox_->Assign(*box->textBox_);
}

void SpreadSheetCustomTextBoxContainer::Changed(SpreadSheetContainerChanges changes) {
  auto* calculator = dynamic_cast<SpreadSheetCustomTextBoxContainerCalculator*>(&Calculator());
  // Anchor changes made by an auto-size pass or during a load are not the user's, so they leave
  // the setting alone.
  if (HasChange(changes, SpreadSheetContainerChange::ccAnchors) && calculator &&
      !calculator->AutoSizing() && textBox_->AutoSize() && !loading_)
    textBox_->SetAutoSize(false);
  SpreadSheetShapeContainer::Changed(changes);
}

void SpreadSheetCustomTextBoxContainer::DoChanged(SpreadSheetContainerChanges changes) {
  // New content is measured only for a box on a sheet, outside a load and outside a running pass.
  // The resize comes before the base class handles the change, so the base sees the final size.
  if (HasChange(changes, SpreadSheetContainerChange::ccContent) && textBox_->AutoSize() &&
      Parent() && !loading_)
    if (auto* calculator =
            dynamic_cast<SpreadSheetCustomTextBoxContainerCalculator*>(&Calculator()))
      if (!calculator->AutoSizing()) calculator->ApplyAutoSize();
  SpreadSheetShapeContainer::DoChanged(changes);
}

void SpreadSheetCustomTextBoxContainer::LoadFromStream(Reader& reader) {
  // A record keeps its size as stored: no auto-size runs while it is read.
  const bool wasLoading = loading_;
  loading_ = true;
  BeginChanging();
  try {
    SpreadSheetShapeContainer::LoadFromStream(reader);
    textBox_->LoadFromStream(reader);
  } catch (...) {
    EndChanging();
    loading_ = wasLoading;
    throw;
  }
  // Changes held back since BeginChanging are let go while `loading_` is still true; the other
  // order would let them resize the box or end its auto-size. The flag then returns to its earlier
  // value, which is true when a comment's load is the caller.
  EndChanging();
  loading_ = wasLoading;
}

void SpreadSheetCustomTextBoxContainer::SaveToStream(Writer& writer) {
  SpreadSheetShapeContainer::SaveToStream(writer);
  textBox_->SaveToStream(writer);
}

SpreadSheetTextBoxContainer::SpreadSheetTextBoxContainer(SpreadSheetCustomView* sheet)
    : SpreadSheetCustomTextBoxContainer(
          sheet, std::make_unique<SpreadSheetTextBox>(sheet->SpreadSheet())) {
  // Set in the body because the calculator needs the container as its owner. This kind lets a
  // wrapping box keep auto-size when its width changes.
  SetCalculator(std::make_unique<SpreadSheetTextBoxContainerCalculator>(this));
}

SpreadSheetTextBoxContainer::~SpreadSheetTextBoxContainer() {
  // Virtual calls made during destruction resolve to the class whose destructor is running, so the
  // call is repeated here, while this class's overrides still apply.
  RecordDeletion();
}

SpreadSheetContainer* SpreadSheetTextBoxContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetTextBoxContainer(sheet);
}

// ---- Comments -------------------------------------------------------------------------------

SpreadSheetCommentContainer::SpreadSheetCommentContainer(SpreadSheetCustomView* sheet)
    : SpreadSheetCustomTextBoxContainer(
          sheet, std::make_unique<SpreadSheetCommentTextBox>(sheet->SpreadSheet())),
      author_(CurrentUserDisplayName()) {
  SetCalculator(std::make_unique<SpreadSheetCommentContainerCalculator>(this));
  // Groups the text, fill and line changes into one update.
  BeginUpdate();
  TextBox().SetTextAsString(author_ + u":\r\n");
  platform::graphics::GPBrush fill;
  fill.Color = kCommentFillColor;
  Shape().SetBrush(fill);
  platform::graphics::GPPen pen;
  pen.Brush.Color = kCommentLineColor;
  Shape().SetPen(pen);
  EndUpdate();
}

SpreadSheetCommentContainer::~SpreadSheetCommentContainer() {
  // Comes first, while `cell_` is still set and the comment is still attached to its cell.
  RecordDeletion();
  if (cell_ && Parent()) {
    SpreadSheetCell* old = cell_;
    // Cleared before the list is told, so the comment no longer claims the cell when the list
    // handles the change. The -1 below balances the +1 from SetCell.
    cell_ = nullptr;
    Parent()->Containers().AnchorCellUsed(old, -1);
    Parent()->Containers().CommentCellChanged(this, old);
  }
}

SpreadSheetContainer* SpreadSheetCommentContainer::CreateInstance(SpreadSheetCustomView* sheet) {
  return new SpreadSheetCommentContainer(sheet);
}

void SpreadSheetCommentContainer::DoAssign(const SpreadSheetContainer& source) {
  SpreadSheetCustomTextBoxContainer::DoAssign(source);
  if (auto* comment = dynamic_cast<const SpreadSheetCommentContainer*>(&source)) {
    SetCell(comment->cell_);
    author_ = comment->author_;
  }
}

// Null detaches the comment. Both checks come before any change, so a throw leaves the old cell
// attached. Unless the cell stays the same, the comment must have a parent sheet, whose container
// list keeps the use counts.
void SpreadSheetCommentContainer::SetCell(SpreadSheetCell* cell) {
  if (cell == cell_) return;
  if (cell && cell->View() != Parent())
    throw SpreadSheetError(
        core::Format(SpreadSheetText(u"sqeSpreadSheetContainerAnchorCellInvalid"),
                     {SpreadSheetCellHelper::EncodeRefAsString(cell)}));
  SpreadSheetContainers& list = Parent()->Containers();
  if (cell) {
    SpreadSheetCommentContainer* other = list.FindCommentContainer(cell);
    if (other && other != this)
      throw SpreadSheetError(core::Format(SpreadSheetText(u"sqeSpreadSheetCommentContainerExists"),
                                          {SpreadSheetCellHelper::EncodeRefAsString(cell)}));
  }
  SpreadSheetCell* old = cell_;
  if (old) list.AnchorCellUsed(old, -1);
  cell_ = cell;
  if (cell_) list.AnchorCellUsed(cell_, 1);
  // Called with `cell_` already holding the new cell and the old one passed along, so the list can
  // see both sides of the move.
  list.CommentCellChanged(this, old);
  Changed(static_cast<uint8_t>(SpreadSheetContainerChange::ccContent));
}

// A cell whose right edge is 64 and top is 20 gives left 79, top 10, right 209, bottom 85; a top
// of 4 is held at 0. Without a cell the box sits at the origin.
core::Rect SpreadSheetCommentContainer::GetDefaultPosition(const SpreadSheetCell* cell) {
  if (!cell) return core::Rect{0, 0, 130, 75};
  SpreadSheetTableView* sheet = cell->View();
  const core::Rect bounds = sheet->GetAbsoluteCellBounds(cell->RowIndex(), cell->ColumnIndex());
  const int32_t left = bounds.Right + 15;
  const int32_t top = std::max(bounds.Top - 10, 0);
  return core::Rect{left, top, left + 130, top + 75};
}

void SpreadSheetCommentContainer::CellRemoving(SpreadSheetCell* cell) {
  if (cell && cell == cell_) {
    // Frees the container itself, so nothing here may touch a member afterwards, and the caller
    // must not use this comment again.
    delete this;
    return;
  }
  SpreadSheetCustomTextBoxContainer::CellRemoving(cell);
}

bool SpreadSheetCommentContainer::IsCellUsed(const SpreadSheetCell* cell) const {
  return (cell && cell == cell_) || SpreadSheetCustomTextBoxContainer::IsCellUsed(cell);
}

void SpreadSheetCommentContainer::DoSetParent(SpreadSheetCustomView* sheet) {
  int32_t row = -1, column = -1;
  if (cell_) {
    row = cell_->RowIndex();
    column = cell_->ColumnIndex();
    // Must run before the parent changes, because SetCell releases the old cell through the
    // current parent's list. Only the row and column carry over.
    SetCell(nullptr);
  }
  SpreadSheetCustomTextBoxContainer::DoSetParent(sheet);
  // Attaches to the cell at the same position on the new sheet. SetCell throws if that cell
  // already has a comment; a row of -1 means there was no cell to carry over.
  if (row >= 0) SetCell(SpreadSheetCellHelper::GetCell(row, column, sheet));
}

void SpreadSheetCommentContainer::LoadFromStream(Reader& reader) {
  const bool wasLoading = Loading();
  SetLoading(true);
  BeginChanging();
  try {
    SpreadSheetCustomTextBoxContainer::LoadFromStream(reader);
    SetLoading(true);
    if (LoadCellTarget) {
      // The two integers are skipped but must still be read, or the author string after them would
      // start at the wrong place.
      reader.ReadInteger();  // the copied cell's column and row
      reader.ReadInteger();
      SetCell(LoadCellTarget);
    } else {
      SetCell(SpreadSheetCellHelper::ReadRef(reader, Parent(), 0, 0));
    }
    // Replaces the current user's name, which the constructor had put in.
    author_ = reader.ReadWideString();
  } catch (...) {
    EndChanging();
    SetLoading(wasLoading);
    throw;
  }
  // As in the base class, held-back changes are let go while the loading flag is still set, so the
  // comment keeps its stored size.
  EndChanging();
  SetLoading(wasLoading);
}

void SpreadSheetCommentContainer::SaveToStream(Writer& writer) {
  SpreadSheetCustomTextBoxContainer::SaveToStream(writer);
  // The cell reference and then the author follow the base record, the order LoadFromStream
  // expects.
  SpreadSheetCellHelper::WriteRef(writer, cell_, 0, 0);
  writer.WriteWideString(author_);
}

void RegisterStandardContainerClasses() {
  // A local static is initialised once, even with several threads calling, so repeated calls
  // register nothing twice.
  static const bool registered = [] {
    RegisterContainerClass(u"TqeSpreadSheetShapeContainer",
                           &SpreadSheetShapeContainer::CreateInstance);
    RegisterContainerClass(u"TqeSpreadSheetPictureContainer",
                           &SpreadSheetPictureContainer::CreateInstance);
    // The name must match what the class's ClassName() returns, here and for the comment container
    // below.
    RegisterContainerClass(u"TqeSpreadSheetTextBoxContainer",
                           &SpreadSheetTextBoxContainer::CreateInstance);
    RegisterContainerClass(u"TqeSpreadSheetCommentContainer",
                           &SpreadSheetCommentContainer::CreateInstance);
    return true;
  }();
  (void)registered;
}

}  // namespace qv::sheet
