// The export matrix: grid lines, placing, cells, empty rows, cutting covered objects,
// and the readers.
#include "reports/export/matrix/export_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "core/file_utils.h"
#include "core/temp_files.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/graphics/graphic_formats.h"
#include "reports/model/bands/band.h"
#include "reports/prepared/picture_cache.h"

namespace qv::report {

namespace {

void CheckCells(int64_t count, const char16_t* what) {
  // The limit guards memory: callers check before they allocate. They count in int64_t, so the
  // product of two int32_t dimensions arrives here without having wrapped.
  if (count > kMaxExportCells)
    throw ExportMatrixTooLarge(core::String(u"The page is too large to export: it needs ") +
                               core::IntToStr(count) + u" " + what + u", more than " +
                               core::IntToStr(kMaxExportCells) + u".");
}

// Where the placing of the object before ended: objects come in order, so the next one
// mostly starts at the line where the one before started or ended.
struct MatrixLineHint {
  size_t First = 0, End = 0;
};

// std::lower_bound over lines[from, size), tried first at the hinted lines.
size_t LowerBoundNear(const std::vector<long double>& lines, size_t from, long double value,
                      std::initializer_list<size_t> hints) {
  const size_t size = lines.size();
  // A hint is taken only if it meets the definition of a lower bound: the line before it is
  // smaller and its own is not. A stale or out-of-range hint therefore costs time but can't change
  // the result. At i == from there is no line before to test, because the search starts there.
  for (const size_t i : hints)
    if (i >= from && i <= size && (i == from || lines[i - 1] < value) &&
        (i == size || !(lines[i] < value)))
      return i;
  return static_cast<size_t>(
      std::lower_bound(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(), value) -
      lines.begin());
}

// The first line at or after the start and the number of lines passed until one at or
// after its end (up to the last line); an object starting past the last line gets the
// first and a span of 1.
void PlaceOnMatrixLines(const std::vector<long double>& lines, long double start, long double size,
                        int32_t& at, int32_t& span, MatrixLineHint& hint) {
  const size_t first = LowerBoundNear(lines, 0, start, {hint.End, hint.First, hint.End + 1});
  if (first == lines.size()) {
    at = 0;
    span = 1;
    return;
  }
  at = static_cast<int32_t>(first);
  size_t end = LowerBoundNear(lines, first, start + size, {first + 1, first + 2, hint.End});
  hint = {first, end};
  if (end == lines.size()) --end;
  span = static_cast<int32_t>(end - first);
}

// Starts loading an object's fields (a hint only).
void PrefetchMatrixObject(const IEMObject* object) {
  const auto* bytes = reinterpret_cast<const char*>(object);
  // One prefetch for each 64 bytes of the object, a common cache line size. It changes no data, so
  // a wrong guess only costs time.
  for (size_t at = 0; at < sizeof(IEMObject); at += 64) __builtin_prefetch(bytes + at);
}

// One object in the spill file: its head, its bounds and line spacing as doubles (or as
// long doubles with kSpillWide, when one of them is no double), then its texts as a count
// and UTF-16 units, then with kSpillRuns its formatted runs (a count, then each run's
// fixed part and its two texts).
struct SpilledObjectHead {
  // Written and read back as raw memory in the machine's own layout, so the record suits only the
  // temporary file of the running program.
  uint32_t Flags, MemoLines;
  int32_t StyleIndex, ImageIndex;
};
struct SpilledRunHead {
  double Size;
  uint32_t Color;
  uint8_t Bold, Italic, Underline, StrikeOut, Script;
};
// Each flag is a bit of its own in SpilledObjectHead::Flags. The last two describe the record's
// shape and not the object: kSpillWide gives the width of the numbers, and kSpillRuns says that a
// run section follows.
constexpr uint32_t kSpillIsText = 1, kSpillIsRichText = 2, kSpillIsDialogObject = 4, kSpillRTL = 8,
                   kSpillCached = 16, kSpillHeader = 32, kSpillFooter = 64, kSpillHTMLTags = 128,
                   kSpillWide = 256, kSpillRuns = 512;
constexpr size_t kSpilledNumbers = 5;

// The object's record appended at once: its size counted first, then the bytes copied.
void SpillObject(std::vector<uint8_t>& out, const IEMObject& o) {
  // The order here is the order SpillReader::Object takes the numbers back in. A new field has to
  // be added in three places: the size count, the writing below and the reader.
  const long double numbers[kSpilledNumbers] = {o.Left, o.Top, o.Width, o.Height, o.LineSpacing};
  double narrow[kSpilledNumbers];
  bool wide = false;
  for (size_t i = 0; i < kSpilledNumbers; ++i) {
    narrow[i] = static_cast<double>(numbers[i]);
    // The value is cast to double and back; if it changes, the double would lose digits and grid
    // lines found by exact comparison could be missed. 10.5 survives the trip and stays narrow,
    // while 0.1L doesn't where long double is the wider type. One such value makes all five wide,
    // as there is one flag for them.
    if (static_cast<long double>(narrow[i]) != numbers[i]) wide = true;
  }
  SpilledObjectHead head{};
  head.StyleIndex = o.StyleIndex;
  head.ImageIndex = o.ImageIndex;
  head.Flags = (o.IsText ? kSpillIsText : 0) | (o.IsRichText ? kSpillIsRichText : 0) |
               (o.IsDialogObject ? kSpillIsDialogObject : 0) | (o.RTL ? kSpillRTL : 0) |
               (o.Cached ? kSpillCached : 0) | (o.Header ? kSpillHeader : 0) |
               (o.Footer ? kSpillFooter : 0) | (o.HTMLTags ? kSpillHTMLTags : 0) |
               (wide ? kSpillWide : 0) | (o.Runs.empty() ? 0 : kSpillRuns);
  head.MemoLines = static_cast<uint32_t>(o.Memo.size());
  // This count has to match the puts below byte for byte, because they copy into the resized
  // buffer without checking its end.
  size_t size = sizeof head + (wide ? sizeof numbers : sizeof narrow);
  for (const core::String& line : o.Memo) size += sizeof(uint32_t) + line.size() * sizeof(char16_t);
  for (const core::String* text : {&o.URL, &o.Anchor, &o.Name})
    size += sizeof(uint32_t) + text->size() * sizeof(char16_t);
  if (!o.Runs.empty()) {
    size += sizeof(uint32_t);
    for (const FormattedTextRun& run : o.Runs)
      size += sizeof(SpilledRunHead) + 2 * sizeof(uint32_t) +
              (run.Text.size() + run.FontName.size()) * sizeof(char16_t);
  }
  const size_t from = out.size();
  out.resize(from + size);
  uint8_t* at = out.data() + from;
  // Copies and steps on. Zero bytes are skipped because an empty container's data pointer may be
  // null, which memcpy must not be given.
  const auto put = [&at](const void* data, size_t bytes) {
    if (bytes > 0) std::memcpy(at, data, bytes);
    at += bytes;
  };
  const auto text = [&put](const core::String& t) {
    const auto length = static_cast<uint32_t>(t.size());
    put(&length, sizeof length);
    put(t.data(), t.size() * sizeof(char16_t));
  };
  put(&head, sizeof head);
  if (wide)
    put(numbers, sizeof numbers);
  else
    put(narrow, sizeof narrow);
  for (const core::String& line : o.Memo) text(line);
  text(o.URL);
  text(o.Anchor);
  text(o.Name);
  // No run count is written for an object without runs; the missing kSpillRuns flag tells the
  // reader to stop here too.
  if (o.Runs.empty()) return;
  const auto runs = static_cast<uint32_t>(o.Runs.size());
  put(&runs, sizeof runs);
  for (const FormattedTextRun& run : o.Runs) {
    SpilledRunHead head{};
    head.Size = static_cast<double>(run.Size);
    head.Color = run.Color;
    head.Bold = run.Bold;
    head.Italic = run.Italic;
    head.Underline = run.Underline;
    head.StrikeOut = run.StrikeOut;
    head.Script = static_cast<uint8_t>(run.Script);
    put(&head, sizeof head);
    text(run.Text);
    text(run.FontName);
  }
}

// Reads what SpillObject wrote, from `at` on.
class SpillReader {
 public:
  // Keeps a reference, so the buffer has to outlive the reader and stay unchanged while it reads.
  explicit SpillReader(const std::vector<uint8_t>& data) : data_(data) {}
  void Bytes(void* to, size_t size) {
    // at_ never passes the end of the data, so the subtraction can't wrap. Comparing with at_ +
    // size instead could overflow for a huge size.
    if (size > data_.size() - at_)
      throw core::IOException(u"The export's temporary file is damaged.");
    std::memcpy(to, data_.data() + at_, size);
    at_ += size;
  }
  // Into a text whose buffer is reused.
  void Text(core::String& text) {
    uint32_t size = 0;
    Bytes(&size, sizeof size);
    // The length is checked before the resize, so a damaged count can't ask for a huge buffer.
    // Dividing the remaining bytes avoids an overflow in size * 2: with 10 bytes left, at most 5
    // units are accepted.
    if (size > (data_.size() - at_) / sizeof(char16_t))
      throw core::IOException(u"The export's temporary file is damaged.");
    text.resize(size);
    Bytes(text.data(), size * sizeof(char16_t));
  }
  // Fills the stored fields in the order SpillObject wrote them. The style pointer and the picture
  // cache aren't part of the record; ReadBlock attaches them afterwards.
  void Object(IEMObject& o) {
    SpilledObjectHead head{};
    Bytes(&head, sizeof head);
    long double numbers[kSpilledNumbers];
    if (head.Flags & kSpillWide) {
      Bytes(numbers, sizeof numbers);
    } else {
      double narrow[kSpilledNumbers];
      Bytes(narrow, sizeof narrow);
      for (size_t i = 0; i < kSpilledNumbers; ++i) numbers[i] = narrow[i];
    }
    o.Left = numbers[0];
    o.Top = numbers[1];
    o.Width = numbers[2];
    o.Height = numbers[3];
    o.LineSpacing = numbers[4];
    o.StyleIndex = head.StyleIndex;
    o.ImageIndex = head.ImageIndex;
    o.IsText = head.Flags & kSpillIsText;
    o.IsRichText = head.Flags & kSpillIsRichText;
    o.IsDialogObject = head.Flags & kSpillIsDialogObject;
    o.RTL = head.Flags & kSpillRTL;
    o.Cached = head.Flags & kSpillCached;
    o.Header = head.Flags & kSpillHeader;
    o.Footer = head.Flags & kSpillFooter;
    o.HTMLTags = head.Flags & kSpillHTMLTags;
    // Each line takes at least the four bytes of its length, so 12 remaining bytes can hold no
    // more than 3 lines. A larger count is refused before the vector grows.
    if (head.MemoLines > (data_.size() - at_) / sizeof(uint32_t))
      throw core::IOException(u"The export's temporary file is damaged.");
    o.Memo.resize(head.MemoLines);
    for (core::String& line : o.Memo) Text(line);
    Text(o.URL);
    Text(o.Anchor);
    Text(o.Name);
    // A reused object may still hold the runs of another one, and a record without runs returns on
    // the next line.
    o.Runs.clear();
    if ((head.Flags & kSpillRuns) == 0) return;
    uint32_t runs = 0;
    Bytes(&runs, sizeof runs);
    // The same test as for the lines, with the fixed part of a run as its smallest size.
    if (runs > (data_.size() - at_) / sizeof(SpilledRunHead))
      throw core::IOException(u"The export's temporary file is damaged.");
    o.Runs.resize(runs);
    for (FormattedTextRun& run : o.Runs) {
      SpilledRunHead head{};
      Bytes(&head, sizeof head);
      run.Size = head.Size;
      run.Color = head.Color;
      run.Bold = head.Bold != 0;
      run.Italic = head.Italic != 0;
      run.Underline = head.Underline != 0;
      run.StrikeOut = head.StrikeOut != 0;
      // Only the values 0 to 2 are cast to the enum; a larger byte reads as Normal.
      run.Script = head.Script <= 2 ? static_cast<FormattedTextScript>(head.Script)
                                    : FormattedTextScript::Normal;
      Text(run.Text);
      Text(run.FontName);
    }
  }

 private:
  const std::vector<uint8_t>& data_;
  size_t at_ = 0;
};

}  // namespace

namespace {

// One hook shared by every matrix in the process. It is created on first use, so it exists
// whichever code asks for it first.
IEMatrix::ProgressHook& PrepareProgress() {
  static IEMatrix::ProgressHook hook;
  return hook;
}

}  // namespace

IEMatrix::IEMatrix() : pictures_(std::make_unique<PictureCache>()) {
  // The initializer of a static local runs once, so the text is registered with the first matrix
  // and not again with later ones.
  static const bool messages = [] {
    foundation::ReportMessages().Register({{u"ProgressWait", u"Please wait"}});
    return true;
  }();
  (void)messages;
  // Falls back to BMP when the format list knows no PNG.
  if (!GraphicFormatList().FindByName(u"PNG", GraphicFormatCaps{})) rasterFormat_ = u"BMP";
}

// Hands back the hook that was set before, so a caller can install its own for a while and then
// restore the old one.
IEMatrix::ProgressHook IEMatrix::SetProgressHook(ProgressHook hook) {
  ProgressHook previous = std::move(PrepareProgress());
  PrepareProgress() = std::move(hook);
  return previous;
}

void IEMatrix::Progress(int32_t step) {
  // Needs both the matrix's ShowProgress and a hook; otherwise the step is dropped. Steps count up
  // to 11, and Prepare reports -1 when it ends.
  if (ShowProgress && PrepareProgress())
    PrepareProgress()(foundation::ResourceString(u"ProgressWait"), step, 11);
}

void IEMatrix::SetGraphicType(const core::String& typeName) {
  // An unknown type name is ignored and the format chosen before stays.
  if (GraphicFormatList().FindByName(typeName, GraphicFormatCaps{})) rasterFormat_ = typeName;
}

int32_t IEMatrix::GetPicturesCount() const {
  return pictures_->Count();
}

const platform::graphics::Graphic* IEMObject::Image() {
  // Loaded on first request and kept for later ones. Indexes count from 1, so 0 and -1 mean no
  // picture. The pointer belongs to this object, and the matrix calls UnloadImage on it once
  // another object is fetched.
  if (!image_ && cache_ && ImageIndex > 0) image_ = cache_->GetGraphic(ImageIndex);
  return image_.get();
}

core::String IEMObject::ImageID() const {
  if (!cache_ || ImageIndex < 0) return core::String();
  // The hash list is addressed from 0 while ImageIndex counts from 1.
  const core::String hash = cache_->GetPictureHashByIndex(ImageIndex - 1);
  if (!hash.empty() && hash != u"-1") return hash;
  // Without a usable hash the identifier is a number offset by the pictures of the history, so it
  // doesn't restart at 1 after them. With a history of 5, ImageIndex 2 gives "7".
  return core::IntToStr(cache_->HistoryCount() + ImageIndex);
}

IEMatrix::~IEMatrix() {
  Clear(true);
}

// The list has to be xPos_ or yPos_ itself, not a copy: its address decides which of the two hints
// is used and updated.
void IEMatrix::AddPosition(std::vector<long double>& list, long double value) {
  // A line within the newest 100 is not added again. The line met last and its
  // neighbours are tried first (an object's left edge is the right edge of the one
  // before, its right edge the next line), then from the newest back.
  size_t& hint = &list == &xPos_ ? xHint_ : yHint_;
  // With 250 lines only those from 150 on are searched, which bounds the cost per edge. An older
  // equal line may thus be added twice, and the merging in OrderPositions deals with it.
  const size_t size = list.size(), from = size > 100 ? size - 100 : 0;
  // For a hint of 0, hint - 1 wraps to the largest size_t and fails the test i < size.
  for (const size_t i : {hint, hint + 1, hint - 1})
    if (i >= from && i < size && list[i] == value) {
      hint = i;
      return;
    }
  for (size_t i = size; i > from; --i)
    if (list[i - 1] == value) {
      hint = i - 1;
      return;
    }
  hint = size;
  list.push_back(value);
}

// Takes ownership. With StreamPages the object is written out and may be handed out again by
// NewObject or destroyed, so a caller must not keep a pointer to it.
void IEMatrix::AddIEMObject(std::unique_ptr<IEMObject> object) {
  IEMObject& o = *object;
  maxHeight_ = std::max(maxHeight_, o.Top + o.Height);
  maxWidth_ = std::max(maxWidth_, o.Left + o.Width);
  minLeft_ = std::min(minLeft_, o.Left);
  minTop_ = std::min(minTop_, o.Top);
  if (left_ == 0 || o.Left < left_) left_ = o.Left;
  if (top_ == 0 || o.Top < top_) top_ = o.Top;
  // The edges become grid lines in both modes. When streaming they are what stays in memory of the
  // object, as columns and rows are worked out over the whole document.
  AddPosition(xPos_, o.Left);
  AddPosition(xPos_, o.Left + o.Width);
  AddPosition(yPos_, o.Top);
  AddPosition(yPos_, o.Top + o.Height);
  if (StreamPages) {
    // Written out at once: no object outlives its conversion.
    SpillObject(pageSpill_, o);
    pageMinTop_ = std::min(pageMinTop_, o.Top);
    ++pageSpilled_;
    // A few finished objects are kept so that NewObject can reuse their buffers; beyond 16 they
    // are freed.
    if (spare_.size() < 16) spare_.push_back(std::move(object));
    return;
  }
  IEMObjectList entry;
  entry.Obj = std::move(object);
  objects_.push_back(std::move(entry));
}

// Ends a page, so it is called after the page's objects were added: Value is the lowest edge
// reached so far, and that is where the next page starts.
void IEMatrix::AddPage(PageOrientation orientation, long double width, long double height,
                       long double leftMargin, long double topMargin, long double rightMargin,
                       long double bottomMargin, bool mirrorMargins, int32_t index) {
  // Has to run before deltaY_ moves on, because SpillPage records the old deltaY_ as the start of
  // the page being closed.
  if (StreamPages) SpillPage();
  deltaY_ = maxHeight_;
  IEMPage page;
  page.Value = maxHeight_;
  page.Orientation = orientation;
  page.Width = width;
  page.Height = height;
  page.TopMargin = topMargin;
  page.BottomMargin = bottomMargin;
  // Mirroring swaps the side margins of pages with an odd index. With margins of 30 left and 10
  // right, page 0 keeps them and page 1 gets 10 left and 30 right.
  page.MirrorMargin = mirrorMargins && index % 2 == 1;
  page.LeftMargin = page.MirrorMargin ? rightMargin : leftMargin;
  page.RightMargin = page.MirrorMargin ? leftMargin : rightMargin;
  pages_.push_back(page);
}

void IEMatrix::SpillPage() {
  // The file is created with the first page, in the picture cache's folder, and Clear deletes it.
  if (!spill_) {
    spillPath_ = core::GetTempFileName(pictures_->TempDir(), u"rm");
    spill_ = std::make_unique<core::FileStream>(spillPath_, core::FileMode::CreateReadWrite);
  }
  SpilledBlock block;
  // Blocks are always appended, so neighbours in blocks_ are neighbours in the file too. The
  // merging below relies on this.
  block.Offset = spill_->Seek(0, core::SeekOrigin::End);
  block.Size = static_cast<int64_t>(pageSpill_.size());
  block.Count = pageSpilled_;
  block.StartY = deltaY_;
  block.MinTop = std::min(deltaY_, pageMinTop_);
  spill_->WriteBuffer(pageSpill_.data(), block.Size);
  spilledCount_ += block.Count;
  pageSpill_.clear();
  pageSpilled_ = 0;
  pageMinTop_ = std::numeric_limits<long double>::max();
  // Objects that reach above the page's start share rows with the pages before.
  while (!blocks_.empty() && block.MinTop < block.StartY) {
    // Adding the sizes is enough to join two blocks, as their bytes are adjacent. A block starting
    // at 500 with an object at 480 joins the one starting at 250. The result has MinTop 480 and
    // StartY 250, so the loop ends; with an object at 240 it would go on to the block before.
    SpilledBlock& before = blocks_.back();
    before.Count += block.Count;
    before.Size += block.Size;
    before.MinTop = std::min(before.MinTop, block.MinTop);
    block = before;
    blocks_.pop_back();
  }
  blocks_.push_back(block);
}

// Appends to objects_, which the callers have emptied. With `place` set, yPos_ must already hold
// this block's lines, because the row numbers are found in it.
void IEMatrix::ReadBlock(const SpilledBlock& block, bool place) {
  MatrixLineHint xHint, yHint;
  std::vector<uint8_t>& bytes = blockBytes_;
  bytes.resize(static_cast<size_t>(block.Size));
  spill_->Seek(block.Offset, core::SeekOrigin::Begin);
  spill_->ReadBuffer(bytes.data(), block.Size);
  SpillReader reader(bytes);
  objects_.reserve(static_cast<size_t>(block.Count));
  for (int64_t i = 0; i < block.Count; ++i) {
    // The objects of the block before are filled again (their texts keep their buffers;
    // the lines are resized to the object's and each overwritten).
    std::unique_ptr<IEMObject> object = NewObject(true);
    reader.Object(*object);
    object->cache_ = pictures_.get();
    // Style pointers are looked up again by index. An index outside styles_ throws, and a negative
    // one leaves the object without a style.
    if (object->StyleIndex >= 0)
      object->Style = styles_.at(static_cast<size_t>(object->StyleIndex)).get();
    IEMObjectList entry;
    // Placed while its fields are at hand, not in a pass of its own.
    if (place) {
      PlaceOnMatrixLines(xPos_, object->Left, object->Width, entry.x, entry.dx, xHint);
      PlaceOnMatrixLines(yPos_, object->Top, object->Height, entry.y, entry.dy, yHint);
    }
    entry.Obj = std::move(object);
    objects_.push_back(std::move(entry));
  }
}

// A field added to IEMObject needs a line here, or a reused object carries the value of the one
// before. With keepLines the old text lines remain, so the caller has to overwrite or resize Memo.
void IEMObject::Reset(bool keepLines) {
  if (!keepLines) Memo.clear();
  URL.clear();
  StyleIndex = -1;
  Style = nullptr;
  IsText = true;
  IsRichText = false;
  IsDialogObject = false;
  Left = Top = Width = Height = 0;
  ImageIndex = -1;
  Parent = nullptr;
  Counter = 0;
  Link = nullptr;
  RTL = false;
  Anchor.clear();
  Cached = false;
  Header = Footer = false;
  Name.clear();
  HTMLTags = false;
  LineSpacing = 0;
  Runs.clear();
  cache_ = nullptr;
  image_.reset();
}

std::unique_ptr<IEMObject> IEMatrix::NewObject(bool keepLines) {
  if (spare_.empty()) return std::make_unique<IEMObject>();
  std::unique_ptr<IEMObject> object = std::move(spare_.back());
  spare_.pop_back();
  object->Reset(keepLines);
  return object;
}

// The objects move to the spare list and are refilled later, so pointers to them must be dropped
// first.
void IEMatrix::RecycleObjects() {
  for (IEMObjectList& entry : objects_)
    if (entry.Obj) spare_.push_back(std::move(entry.Obj));
  objects_.clear();
}

// Finds the number of rows left after empty ones are removed, before any block is handed out. It
// reads each block once for this, and NextBlock reads it again.
int32_t IEMatrix::CountStreamedRows() {
  // A row is kept when an object covers one of its cells, and the last row always.
  const int32_t lines = static_cast<int32_t>(allYPos_.size());
  std::vector<int32_t> starts(static_cast<size_t>(lines) + 1, 0);
  MatrixLineHint xHint, yHint;
  for (const SpilledBlock& block : blocks_) {
    ReadBlock(block, false);
    for (const IEMObjectList& e : objects_) {
      int32_t x = 0, dx = 0, y = 0, dy = 0;
      PlaceOnMatrixLines(xPos_, e.Obj->Left, e.Obj->Width, x, dx, xHint);
      PlaceOnMatrixLines(allYPos_, e.Obj->Top, e.Obj->Height, y, dy, yHint);
      if (dx <= 0 || dy <= 0) continue;
      // Marks just the start and the end of an object's rows, and the running sum below gives the
      // coverage. An object in row 2 with span 3 adds 1 at 2 and takes 1 off at 5, so rows 2 to 4
      // count as covered.
      ++starts[static_cast<size_t>(y)];
      --starts[static_cast<size_t>(std::min(lines, y + dy))];
    }
    RecycleObjects();
  }
  int32_t rows = 0, covering = 0;
  for (int32_t y = 0; y < lines; ++y) {
    covering += starts[static_cast<size_t>(y)];
    if (covering > 0 || y + 1 == lines) ++rows;
  }
  return rows;
}

void IEMatrix::PrepareStreamed() {
  // Writes out what was added since the last AddPage; the block may be empty.
  SpillPage();
  spill_->Flush();
  OrderPositions(xPos_, MaxCellWidth);
  for (int32_t step = 1; step <= 4; ++step) Progress(step);
  OrderPositions(yPos_, MaxCellHeight);
  for (int32_t step = 5; step <= 8; ++step) Progress(step);
  // The columns are common to the whole document, so the width is the same for every block.
  width_ = static_cast<int32_t>(xPos_.size());
  // allYPos_ keeps the rows of the whole document, while yPos_ holds those of the current block
  // from here on.
  allYPos_ = std::move(yPos_);
  yPos_.clear();
  for (size_t b = 0; b < blocks_.size(); ++b)
    blocks_[b].FirstLine =
        b == 0 ? 0
               : static_cast<int32_t>(
                     std::lower_bound(allYPos_.begin(), allYPos_.end(), blocks_[b].StartY) -
                     allYPos_.begin());
  Progress(9);
  streamHeight_ = EmptyLines ? static_cast<int32_t>(allYPos_.size()) : CountStreamedRows();
  Progress(10);
  // No cells exist yet: GetCell answers -1 until NextBlock has loaded the first block.
  height_ = 0;
  nextBlock_ = 0;
  blockRow0_ = blockEnd_ = firstCut_ = 0;
  removedBefore_ = 0;
  Progress(11);
}

// Moves forward only and replaces the objects and cells of the block before, so objects fetched
// earlier must not be used afterwards. Row numbers go on counting over the whole document.
bool IEMatrix::NextBlock() {
  if (!StreamPages || nextBlock_ >= blocks_.size()) return false;
  // Comes before the recycling, or prevObject_ would point to an object refilled with other
  // content.
  ReleasePrevious(nullptr);
  RecycleObjects();
  cells_.clear();
  const SpilledBlock& block = blocks_[nextBlock_];
  const bool last = nextBlock_ + 1 == blocks_.size();
  // The block's lines and the first line of the next block, which closes its last row.
  const size_t from = static_cast<size_t>(block.FirstLine);
  const size_t to =
      last ? allYPos_.size() : static_cast<size_t>(blocks_[nextBlock_ + 1].FirstLine) + 1;
  yPos_.assign(allYPos_.begin() + static_cast<std::ptrdiff_t>(std::min(from, allYPos_.size())),
               allYPos_.begin() + static_cast<std::ptrdiff_t>(std::min(to, allYPos_.size())));
  ReadBlock(block, true);
  height_ = static_cast<int32_t>(yPos_.size());
  CheckCells(static_cast<int64_t>(width_) * height_, u"cells");
  BuildCells();
  // Set before rows are deleted: the block goes on where the kept rows of the one before ended.
  blockRow0_ = blockEnd_;
  if (!EmptyLines && height_ > 0) {
    // An object without a cell keeps its row in the grid before empty rows left, as
    // in a whole matrix.
    std::vector<bool> placed(objects_.size(), false);
    for (int32_t index : cells_)
      if (index >= 0) placed[static_cast<size_t>(index)] = true;
    // DeleteEmptyLines renumbers objects through their cells, so it doesn't reach these.
    // GetObjectPos adds blockRow0_ later, which this offset makes up for: with FirstLine 40,
    // blockRow0_ 35 and y 2, y becomes 7 and the reported row is 42.
    for (size_t i = 0; i < objects_.size(); ++i)
      if (!placed[i]) objects_[i].y += block.FirstLine - blockRow0_;
    const long double closing = yPos_.back();
    DeleteEmptyLines();
    // The last row is never deleted, so the shift of its line is the whole height taken out of
    // this block.
    const long double removed = closing - yPos_.back();
    // Moves the lines up by what earlier blocks lost; this block's own loss is added afterwards.
    // After 30 removed before and 12 here, these lines move by 30 and the next block's by 42.
    for (long double& line : yPos_) line -= removedBefore_;
    removedBefore_ += removed;
  }
  // Objects from this index on are the fragments added by the cutting.
  firstCut_ = ObjectsCount();
  SplitIrregularObjects();
  // In a block with a successor the last row is the closing one and is counted with the next
  // block.
  blockEnd_ = blockRow0_ + (last ? height_ : std::max(height_ - 1, 0));
  ++nextBlock_;
  return true;
}

void IEMatrix::OrderPositions(std::vector<long double>& list, long double maxCell) {
  std::sort(list.begin(), list.end());
  // A chain of lines closer than Inaccuracy collapses to its last member.
  std::vector<long double> merged;
  merged.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + 1 < list.size() && list[i + 1] - list[i] < Inaccuracy) continue;
    merged.push_back(list[i]);
  }
  list = std::move(merged);
  if (maxCell <= 0 || list.size() < 2) return;
  int64_t added = 0;
  // Counts the new lines before adding one, so a page that needs too many is refused before the
  // list grows. The cap of 1e18 keeps the cast within int64_t.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    const long double gap = list[i + 1] - list[i];
    if (gap > maxCell) added += static_cast<int64_t>(std::min<long double>(gap / maxCell, 1e18L));
    CheckCells(added, u"grid lines");
  }
  if (added == 0) return;
  // The count is fixed here because new lines go to the end of the list. The pairs below thus
  // remain the original neighbours until the final sort.
  const size_t count = list.size();
  for (size_t i = 0; i + 1 < count; ++i) {
    const long double previous = list[i];
    const long double gap = list[i + 1] - previous;
    if (gap <= maxCell) continue;
    // A gap from 0 to 25 with a maxCell of 10 gives 2 pieces: lines at 10 and 20, and a last cell
    // of 5.
    const int64_t pieces = static_cast<int64_t>(gap / maxCell);
    for (int64_t k = 1; k <= pieces; ++k) AddPosition(list, previous + k * maxCell);
  }
  std::sort(list.begin(), list.end());
}

// Has to follow the ordering of both lists, as the numbers stored are positions in the sorted
// lines.
void IEMatrix::PlaceObjects() {
  MatrixLineHint xHint, yHint;
  for (IEMObjectList& e : objects_) {
    PlaceOnMatrixLines(xPos_, e.Obj->Left, e.Obj->Width, e.x, e.dx, xHint);
    PlaceOnMatrixLines(yPos_, e.Obj->Top, e.Obj->Height, e.y, e.dy, yHint);
  }
}

void IEMatrix::BuildCells() {
  // -1 marks an empty cell. Objects are entered in list order, so a later one overwrites those
  // below it and the grid shows the topmost.
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), -1);
  for (size_t i = 0; i < objects_.size(); ++i) {
    IEMObjectList& e = objects_[i];
    if (e.dx <= 0 || e.dy <= 0) continue;
    IEMObject& o = *e.Obj;
    // A transparent object takes the background of what lies under its corner.
    if (o.Style && o.Style->Color == kClNone && e.x < width_ && e.y < height_) {
      // Read before the object enters its own cells, while the cell still names what lies
      // underneath.
      const int32_t under = Cell(e.x, e.y);
      if (under >= 0) {
        const IEMStyle* s = objects_[static_cast<size_t>(under)].Obj->Style;
        // A background equal to the object's font colour isn't taken over, since its text would
        // become invisible.
        if (s && s->Color != kClNone && s->Color != o.Style->Font->Color()) {
          const uint32_t color = s->Color;
          RestyleObject(o, [color](IEMStyle& style) { style.Color = color; });
        }
      }
    }
    const int32_t right = std::min(width_, e.x + e.dx), bottom = std::min(height_, e.y + e.dy);
    for (int32_t y = e.y; y < bottom; ++y)
      for (int32_t x = e.x; x < right; ++x) Cell(x, y) = static_cast<int32_t>(i);
  }
}

void IEMatrix::DeleteMatrixLine(int32_t y) {
  if (y < 0 || y >= height_) return;
  const long double rowHeight =
      y + 1 < height_ ? yPos_[static_cast<size_t>(y) + 1] - yPos_[static_cast<size_t>(y)] : 0;
  for (size_t i = static_cast<size_t>(y) + 1; i < yPos_.size(); ++i) yPos_[i] -= rowHeight;
  yPos_.erase(yPos_.begin() + y);
  // An object spanning several rows takes its row from the first one met; without this mark it
  // would end up with its last.
  std::vector<bool> moved(objects_.size(), false);
  for (int32_t row = y; row + 1 < height_; ++row)
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t index = Cell(x, row + 1);
      Cell(x, row) = index;
      if (index >= 0 && !moved[static_cast<size_t>(index)]) {
        objects_[static_cast<size_t>(index)].y = row;
        moved[static_cast<size_t>(index)] = true;
      }
    }
  cells_.resize(cells_.size() - static_cast<size_t>(width_));
  --height_;
}

void IEMatrix::DeleteEmptyLines() {
  // One pass with the result of deleting every empty row but the last one by one.
  std::vector<int32_t> keep;
  long double removed = 0;
  std::vector<long double> lines;
  for (int32_t y = 0; y < height_; ++y) {
    bool empty = y + 1 < height_;
    for (int32_t x = 0; empty && x < width_; ++x)
      if (Cell(x, y) >= 0) empty = false;
    const long double line = yPos_[static_cast<size_t>(y)];
    if (empty) {
      removed += yPos_[static_cast<size_t>(y) + 1] - line;
      continue;
    }
    keep.push_back(y);
    lines.push_back(line - removed);
  }
  if (static_cast<int32_t>(keep.size()) == height_) return;
  std::vector<int32_t> cells(keep.size() * static_cast<size_t>(width_));
  std::vector<bool> moved(objects_.size(), false);
  for (size_t row = 0; row < keep.size(); ++row)
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t index = Cell(x, keep[row]);
      cells[row * static_cast<size_t>(width_) + static_cast<size_t>(x)] = index;
      if (index >= 0 && !moved[static_cast<size_t>(index)] &&
          keep[row] != static_cast<int32_t>(row)) {
        objects_[static_cast<size_t>(index)].y = static_cast<int32_t>(row);
        moved[static_cast<size_t>(index)] = true;
      }
    }
  cells_ = std::move(cells);
  yPos_ = std::move(lines);
  height_ = static_cast<int32_t>(keep.size());
}

// Makes a new object from the rectangle of w by h cells at x, y and hands those cells over to it.
// The cut object stays in the list, as Parent of its fragments.
void IEMatrix::CutObject(int32_t index, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Refers to the object on the heap, not to its list entry, so it stays valid when push_back
  // below moves the entries.
  IEMObject& object = *objects_[static_cast<size_t>(index)].Obj;
  auto fragment = std::make_unique<IEMObject>();
  fragment->StyleIndex = object.StyleIndex;
  fragment->Style = object.Style;
  fragment->Name = object.Name;
  fragment->URL = object.URL;
  fragment->Left = xPos_[static_cast<size_t>(x)];
  fragment->Top = yPos_[static_cast<size_t>(y)];
  // x + w is still a line, as spans from PlaceOnMatrixLines end at the last line at most.
  fragment->Width = xPos_[static_cast<size_t>(x + w)] - fragment->Left;
  fragment->Height = yPos_[static_cast<size_t>(y + h)] - fragment->Top;
  fragment->Parent = &object;
  fragment->IsText = object.IsText;
  fragment->IsRichText = object.IsRichText;
  fragment->HTMLTags = object.HTMLTags;
  const long double bottom = object.Top + object.Height, right = object.Left + object.Width;
  // The content goes to the first fragment whose corner leaves more than a third of the object
  // below it and to its right. For an object 90 high at top 0, a corner at 50 leaves 40 of the 30
  // needed, while one at 70 leaves 20 and is passed over.
  if (bottom - fragment->Top > object.Height / 3 && right - fragment->Left > object.Width / 3) {
    fragment->ImageIndex = object.ImageIndex;
    fragment->Link = object.Link;
    fragment->IsText = object.IsText;
    // Moved and not copied, so the text appears in one fragment; later ones find the object empty.
    fragment->Memo = std::move(object.Memo);
    object.Memo.clear();
    fragment->Runs = std::move(object.Runs);
    object.Runs.clear();
    object.IsText = true;
    object.Link = nullptr;
    object.ImageIndex = -1;
  }
  AdjustFragmentFrame(*fragment, object);
  const int32_t fragmentIndex = static_cast<int32_t>(objects_.size());
  IEMObjectList entry;
  entry.Obj = std::move(fragment);
  entry.x = x;
  entry.y = y;
  entry.dx = w;
  entry.dy = h;
  // Marks the fragment as settled, so the running scan doesn't cut it again.
  entry.Exist = true;
  objects_.push_back(std::move(entry));
  for (int32_t row = y; row < y + h; ++row)
    for (int32_t col = x; col < x + w; ++col)
      if (Cell(col, row) == index) Cell(col, row) = fragmentIndex;
}

// Cuts partly covered objects into rectangles, which formats with merged cells need. A 3 by 2
// object whose lower right cell is covered yields a fragment of 3 by 1, then, when the scan
// reaches the second row, one of 2 by 1.
void IEMatrix::SplitIrregularObjects() {
  for (int32_t y = 0; y < height_; ++y)
    for (int32_t x = 0; x < width_; ++x) {
      const int32_t index = Cell(x, y);
      if (index < 0) continue;
      // A reference into objects_, which CutObject may reallocate, so it must not be used after
      // that call.
      IEMObjectList& e = objects_[static_cast<size_t>(index)];
      if (e.Exist) continue;
      int32_t w = 0;
      while (x + w < width_ && Cell(x + w, y) == index) ++w;
      int32_t h = 1;
      // The rectangle grows downwards as long as the whole width of its first row still belongs to
      // the object.
      for (; y + h < height_; ++h) {
        int32_t run = 0;
        while (run < w && Cell(x + run, y + h) == index) ++run;
        if (run < w) break;
      }
      // The full size means nothing covers the object; its position is then taken from the cells
      // it really holds.
      if (e.dx == w && e.dy == h) {
        e.x = x;
        e.y = y;
      }
      if (e.x == x && e.y == y && e.dx == w && e.dy == h)
        e.Exist = true;
      else
        CutObject(index, x, y, w, h);
    }
}

void IEMatrix::Prepare() {
  ReleasePrevious(nullptr);
  Progress(0);
  // The destructor reports -1 on every way out, including ExportMatrixTooLarge, so a progress
  // display can be closed.
  struct Done {
    IEMatrix& m;
    ~Done() { m.Progress(-1); }
  } done{*this};
  // Streamed pages leave here, so the area fill and OptimizeFrames below apply to a whole matrix
  // only.
  if (StreamPages) {
    PrepareStreamed();
    return;
  }
  if (AreaFill) {
    auto style = std::make_unique<IEMStyle>();
    style->FrameTyp = FrameTypes();
    style->Color = 0xFFFFFF;
    const int32_t styleIndex = FindOrAddStyle(std::move(style));
    auto fill = std::make_unique<IEMObject>();
    fill->StyleIndex = styleIndex;
    fill->Style = styles_[static_cast<size_t>(styleIndex)].get();
    fill->IsText = true;
    fill->Left = CropAreaFill ? minLeft_ : 0;
    fill->Top = CropAreaFill ? minTop_ : 0;
    fill->Width = maxWidth_;
    fill->Height = maxHeight_;
    AddPosition(xPos_, fill->Left);
    AddPosition(xPos_, fill->Left + fill->Width);
    AddPosition(yPos_, fill->Top);
    AddPosition(yPos_, fill->Top + fill->Height);
    AddPosition(xPos_, 0);
    AddPosition(yPos_, 0);
    IEMObjectList entry;
    entry.Obj = std::move(fill);
    // Put in front of the others, so that BuildCells enters it first and every other object covers
    // it.
    objects_.insert(objects_.begin(), std::move(entry));
  }
  OrderPositions(xPos_, MaxCellWidth);
  for (int32_t step = 1; step <= 4; ++step) Progress(step);
  OrderPositions(yPos_, MaxCellHeight);
  for (int32_t step = 5; step <= 8; ++step) Progress(step);
  PlaceObjects();
  Progress(9);
  width_ = static_cast<int32_t>(xPos_.size());
  height_ = static_cast<int32_t>(yPos_.size());
  // Checked before BuildCells allocates the grid.
  CheckCells(static_cast<int64_t>(width_) * height_, u"cells");
  BuildCells();
  Progress(10);
  // Comes before the cutting, because fragments take their bounds from the final row lines.
  if (!EmptyLines) DeleteEmptyLines();
  firstCut_ = ObjectsCount();
  SplitIrregularObjects();
  // The whole matrix counts as one block from row 0, so the readers need no separate case.
  blockRow0_ = 0;
  blockEnd_ = height_;
  Progress(11);
  if (FramesOptimization) OptimizeFrames();
}

void IEMatrix::Clear(bool clearPictureCacheHistory) {
  // Has to come first, while the object prevObject_ points to still exists.
  ReleasePrevious(nullptr);
  if (pictures_) pictures_->Clear(clearPictureCacheHistory);
  objects_.clear();
  styles_.clear();
  styleBuckets_.clear();
  xPos_.clear();
  yPos_.clear();
  pages_.clear();
  cells_.clear();
  fontCharsets_.clear();
  unresolvedFonts_.clear();
  lastCharsetFont_.clear();
  lastCharset_ = -1;
  width_ = height_ = 0;
  deltaY_ = maxWidth_ = maxHeight_ = 0;
  blockRow0_ = blockEnd_ = firstCut_ = 0;
  // The stream is closed before its file is deleted, as some systems refuse to delete an open
  // file.
  spill_.reset();
  if (!spillPath_.empty()) core::DeleteFileAt(spillPath_);
  spillPath_.clear();
  blocks_.clear();
  allYPos_.clear();
  spilledCount_ = 0;
  pageSpill_.clear();
  pageSpill_.shrink_to_fit();
  spare_.clear();
  // A fresh vector gives the memory back, which clear() alone would not.
  blockBytes_ = std::vector<uint8_t>();
  pageSpilled_ = 0;
  pageMinTop_ = std::numeric_limits<long double>::max();
  streamHeight_ = 0;
  nextBlock_ = 0;
  removedBefore_ = 0;
}

int32_t IEMatrix::GetCell(int32_t x, int32_t y) const {
  // Rows are numbered over the whole document, while the cells held begin at blockRow0_. Rows of
  // other blocks give -1, just like empty cells.
  y -= blockRow0_;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void IEMatrix::ReleasePrevious(IEMObject* next) {
  // At most the picture of the object fetched last stays loaded by this route. Fetching the same
  // object again keeps it, so scanning the cells of one object doesn't reload it.
  if (prevObject_ && prevObject_ != next) prevObject_->UnloadImage();
  prevObject_ = next;
}

IEMObject* IEMatrix::GetObject(int32_t x, int32_t y) {
  const int32_t index = GetCell(x, y);
  IEMObject* object = index >= 0 ? objects_[static_cast<size_t>(index)].Obj.get() : nullptr;
  ReleasePrevious(object);
  return object;
}

void IEMatrix::PrefetchCellObject(int32_t x, int32_t y) const {
  const int32_t index = GetCell(x, y);
  if (index >= 0) PrefetchMatrixObject(objects_[static_cast<size_t>(index)].Obj.get());
}

IEMObject* IEMatrix::GetObjectById(int32_t index) {
  IEMObject* object = index >= 0 && index < ObjectsCount()
                          ? objects_[static_cast<size_t>(index)].Obj.get()
                          : nullptr;
  ReleasePrevious(object);
  return object;
}

void IEMatrix::GetObjectPos(int32_t index, int32_t& x, int32_t& y, int32_t& dx, int32_t& dy) const {
  // An index out of range throws here, unlike in GetObjectById, which returns null.
  const IEMObjectList& e = objects_.at(static_cast<size_t>(index));
  x = e.x;
  y = e.y + blockRow0_;
  dx = e.dx;
  dy = e.dy;
}

IEMStyle* IEMatrix::GetStyle(int32_t x, int32_t y) {
  const int32_t index = GetCell(x, y);
  // Leaves the object fetched last and its picture alone, so a style can be read in between.
  return index >= 0 ? objects_[static_cast<size_t>(index)].Obj->Style : nullptr;
}

IEMPage* IEMatrix::GetIEPages(int32_t index) {
  // The pointer goes into the page vector and is no longer valid after the next AddPage.
  return index >= 0 && index < PagesCount() ? &pages_[static_cast<size_t>(index)] : nullptr;
}

// Each use defines one reader that returns the page's field, or the `empty` value for a page
// number out of range. The return type follows the field's own type.
#define QV_PAGE_FIELD(name, field, empty)                                                      \
  auto IEMatrix::name(int32_t page) const->decltype(IEMPage{}.field) {                         \
    return page >= 0 && page < PagesCount() ? pages_[static_cast<size_t>(page)].field : empty; \
  }
// The page break is the lowest edge reached when the page was added, measured from the document's
// start and not from the page's.
QV_PAGE_FIELD(GetPageBreak, Value, 0)
QV_PAGE_FIELD(GetPageWidth, Width, 0)
QV_PAGE_FIELD(GetPageHeight, Height, 0)
QV_PAGE_FIELD(GetPageLMargin, LeftMargin, 0)
QV_PAGE_FIELD(GetPageTMargin, TopMargin, 0)
QV_PAGE_FIELD(GetPageRMargin, RightMargin, 0)
QV_PAGE_FIELD(GetPageBMargin, BottomMargin, 0)
QV_PAGE_FIELD(GetPageMirrorMargin, MirrorMargin, false)
QV_PAGE_FIELD(GetPageOrientation, Orientation, PageOrientation::poPortrait)
#undef QV_PAGE_FIELD

}  // namespace qv::report
