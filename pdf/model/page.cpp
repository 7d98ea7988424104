// Pages, their data and contents, and the transforms between page space and a view.
#include "pdf/model/page.h"

#include <cmath>

#include "core/exception.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/content_interpreter.h"
#include "pdf/model/content/content_recognizer.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace page_detail {

// A value that names a list of content streams may refer to another such value; nesting
// beyond this gives nothing.
constexpr int32_t kMaxContentsDepth = 8;

// Null when the object has no repository or one of another class; callers must test for it.
PDFDocumentRepository* DocumentRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

}  // namespace page_detail

namespace pgd = page_detail;

// --- Contents ------------------------------------------------------------------------------

PDFPageContents::PDFPageContents(PDFObject* parent)
    : PDFObject(parent), commands_(MakeRef<PDFCommandList>()) {}

// Parses on the first call and then returns the same list. The resources of that first call are
// kept for BytesToWrite; those passed later are ignored until ClearCommands allows another parse.
PDFCommandList& PDFPageContents::Commands(PDFResources* resources) {
  if (!parsed_) {
    // Set before parsing, so a parse that throws is not repeated, and a call made from within it
    // gets the list as filled so far instead of starting again.
    parsed_ = true;
    resources_ = resources;
    const PDFBytesArray data = Data();
    commands_->Parse(data, GetRepository(), resources);
  }
  return *commands_;
}

// Drops only the parsed form. The streams or the replacement stay, and the next Commands call
// parses them afresh.
void PDFPageContents::ClearCommands() {
  commands_->Clear();
  parsed_ = false;
}

// Starts from nothing, so reading again neither doubles the streams nor keeps bytes set through
// Replace.
void PDFPageContents::ReadDictionary(PDFDictionary& dictionary) {
  streams_.clear();
  replaced_ = false;
  replacedData_.clear();
  SetNumber(dictionary.Number());
  AddValue(dictionary.GetValue(u"Contents"), 0);
}

void PDFPageContents::AddValue(PDFBase* value, int32_t depth) {
  // Depth grows by one per reference followed: values at depths 0 to 8 are used and one at depth 9
  // is dropped, so references that lead back to themselves end.
  if (!value || depth > pgd::kMaxContentsDepth) return;
  PDFCustomRepository* repository = GetRepository();
  switch (value->ObjectType()) {
    case PDFBaseType::Array: {
      // Keeps the array alive while its elements are resolved through the repository.
      const Ref<PDFBase> hold(value);
      auto* array = static_cast<PDFArray*>(value);
      for (int32_t i = 0; i < array->Count(); ++i) {
        PDFBase* element = array->Elements(i);
        if (!element) continue;
        // Elements are resolved once and must then be a stream or a dictionary that has one. An
        // array inside the array is skipped, as is an element that resolves to nothing. The order
        // of the array is the order in which Data joins the streams.
        PDFBase* resolved = repository ? repository->ResolveReference(element) : element;
        if (resolved && resolved->ObjectType() == PDFBaseType::Stream)
          streams_.emplace_back(static_cast<PDFStream*>(resolved));
        else if (resolved && resolved->ObjectType() == PDFBaseType::Dictionary &&
                 static_cast<PDFDictionary*>(resolved)->StreamRef())
          streams_.emplace_back(static_cast<PDFDictionary*>(resolved)->StreamRef());
      }
      break;
    }
    case PDFBaseType::IndirectReference:
      if (repository) AddValue(repository->ResolveReference(value), depth + 1);
      break;
    case PDFBaseType::Stream:
      streams_.emplace_back(static_cast<PDFStream*>(value));
      break;
    case PDFBaseType::Dictionary:
      // A dictionary stands for the stream attached to it; one without a stream adds nothing.
      if (PDFStream* stream = static_cast<PDFDictionary*>(value)->StreamRef())
        streams_.emplace_back(stream);
      break;
    default:
      break;
  }
}

PDFBytesArray PDFPageContents::Data() const {
  // Replaced bytes get the same trailing space as streams do, because BytesToWrite removes the
  // last byte in both cases.
  if (replaced_) {
    PDFBytesArray data = replacedData_;
    data.push_back(' ');
    return data;
  }
  PDFBytesArray data;
  for (const Ref<PDFStream>& stream : streams_) {
    // A stream that does not decode adds what could be read of it: nothing.
    try {
      const PDFBytesArray bytes = stream->UncompressedData();
      data.insert(data.end(), bytes.begin(), bytes.end());
    } catch (const core::Exception&) {
    }
    // The space keeps the last token of one stream from running into the first of the next: "BT"
    // and "ET" would otherwise read as "BTET". It is added even after a stream that failed to
    // decode.
    data.push_back(' ');
  }
  return data;
}

// From here on the bytes stand in for the streams. Everything derived from the old contents has to
// go with them: deflated data left from PrepareValue would be written in place of the new bytes,
// and the parsed commands would still show the old page.
void PDFPageContents::Replace(PDFBytesArray data) {
  streams_.clear();
  replacedData_ = std::move(data);
  replaced_ = true;
  prepared_ = false;
  preparedData_.clear();
  ClearCommands();
  DataChanged();
}

namespace {

// Where the context keeps resource names, contents are written with the bytes they were
// read with (or set to): the commands keep their operands in single precision, and written
// back they would move text by the rounding (enough for a peer to read lines in another
// order). A context that maps names writes the commands, when they were parsed whole, and
// has them parsed before it writes.
bool WritesCommands(const IPDFWriterContext* context) {
  // No context counts as one that maps names, so the commands are preferred then too.
  return !context || !context->KeepsResourceNames();
}

// Inline images may write their colour space through the save's context, which only the
// writer's thread may use.
bool ContainsInlineImage(const PDFCommandList& commands, int32_t depth) {
  for (int32_t i = 0; i < commands.Count(); ++i) {
    PDFCustomCommand* command = commands.GetItem(i);
    if (dynamic_cast<PDFInlineImageCommand*>(command)) return true;
    // Nested lists are searched up to a limit. Beyond it the answer is true, the cautious one: the
    // contents are then left to CreateValue and not prepared ahead.
    if (PDFCommandList* nested = command->GetCommandList())
      if (depth > 64 || ContainsInlineImage(*nested, depth + 1)) return true;
  }
  return false;
}

}  // namespace

PDFBytesArray PDFPageContents::BytesToWrite(IPDFWriterContext* context) const {
  // Commands that were never parsed, or not to the end, would lose content if written back, so the
  // bytes are used for them even when the context maps names.
  if (WritesCommands(context) && parsed_ && commands_->Complete())
    return commands_->ToByteArray(context, resources_.get());
  PDFBytesArray data = Data();
  // The space that keeps streams apart is not written after the last one.
  if (!data.empty()) data.pop_back();
  // Data ends in a space whenever it is not empty, so the byte removed here is never part of the
  // contents.
  return data;
}

// Does the costly part of a save, building and deflating the bytes, ahead of CreateValue. Where it
// returns early, CreateValue builds the bytes itself on the writer's thread.
void PDFPageContents::PrepareValue(IPDFWriterContext* context) {
  if (WritesCommands(context) && parsed_ && commands_->Complete() &&
      ContainsInlineImage(*commands_, 0))
    return;
  preparedData_ = PDFWriterDictionary::DeflateStreamData(BytesToWrite(context));
  prepared_ = true;
}

Ref<PDFBase> PDFPageContents::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  // Prepared data serves one write only. The flag is reset so that a later save, perhaps with
  // another context or after edits, builds its bytes again.
  if (prepared_) {
    prepared_ = false;
    dictionary->SetDeflatedStreamData(std::move(preparedData_));
    // A moved-from array is valid but its content is unspecified; clearing makes it empty for
    // certain.
    preparedData_.clear();
    return dictionary;
  }
  dictionary->SetStreamData(BytesToWrite(helper.Context()));
  return dictionary;
}

// --- Page data -----------------------------------------------------------------------------

PDFPageData::PDFPageData(PDFObject* parent)
    : PDFObject(parent), contents_(MakeRef<PDFPageContents>(this)) {}

// The contents collect their streams now, without decoding them. The dictionary is kept because
// Annotations and Write look up their keys in it later.
void PDFPageData::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  contents_->Read(&dictionary);
}

PDFCommandList& PDFPageData::Commands() {
  auto* page = dynamic_cast<PDFPageTreeObject*>(parent_);
  // Names in the contents are looked up in the page's resources. Data whose parent is not a page
  // tree object is parsed without any.
  return contents_->Commands(page ? page->GetResources() : nullptr);
}

// Loads the list on first use and returns the same list by reference afterwards.
PDFAnnotationList& PDFPageData::Annotations() {
  if (annotationsLoaded_) return annotations_;
  // Set before loading: a failed load is not tried again and leaves an empty list, and a call that
  // comes back here while an annotation is being created gets the list built so far.
  annotationsLoaded_ = true;
  PDFDocumentRepository* repository = pgd::DocumentRepositoryOf(*this);
  if (!dictionary_ || !repository) return annotations_;
  auto* page = dynamic_cast<PDFPage*>(parent_);
  // A damaged list or element leaves out what cannot be read.
  PDFArray* array = nullptr;
  // Only the lookup of the array is covered here. Elements have their own handler below, so one
  // bad annotation does not cost the others.
  try {
    array = dictionary_->GetArray(u"Annots");
  } catch (const core::Exception&) {
  }
  if (!array) return annotations_;
  annotations_.reserve(static_cast<size_t>(array->Count()));
  for (int32_t i = 0; i < array->Count(); ++i) {
    try {
      if (Ref<PDFCustomAnnotation> annotation = repository->GetAnnotation(array->Elements(i), page))
        annotations_.push_back(std::move(annotation));
    } catch (const core::Exception&) {
    }
  }
  // Each annotation reads its keys when first asked for one.
  return annotations_;
}

void PDFPageData::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  // Parsing has to happen before the contents are written, since BytesToWrite uses the commands
  // only if they are already there.
  if (WritesCommands(helper.Context())) Commands();
  dictionary.AddName(u"Type", u"Page");
  dictionary.AddReference(u"Contents", contents_.get());
  PDFDocumentRepository* repository = pgd::DocumentRepositoryOf(*this);
  if (!dictionary_ || !repository) return;
  // A changed annotation list is written from the model: an annotation of the file as
  // read, one made in code through its class.
  if (annotationsChanged_) {
    // An emptied list writes no "Annots" key at all, which is how removing the last annotation
    // reaches the file.
    if (!annotations_.empty()) {
      Ref<PDFWriterArray> array = helper.CreateArray();
      for (const Ref<PDFCustomAnnotation>& annotation : annotations_) {
        // A widget of a form field is written as that field (they share one object).
        auto* widget = dynamic_cast<PDFWidgetAnnotation*>(annotation.get());
        // Chosen in this order: the field of a widget, the file object of a numbered annotation,
        // then the annotation itself. The last also steps in when the repository has no file
        // object for the number.
        PDFObject* object = widget && widget->Field() ? static_cast<PDFObject*>(widget->Field())
                            : annotation->Number() > 0
                                ? repository->FileObject(annotation->Number())
                                : nullptr;
        // One without a number (read inline, or made in code) is written through its class.
        array->AddReference(object ? object : static_cast<PDFObject*>(annotation.get()));
      }
      dictionary.Add(u"Annots", array.get());
    }
  } else if (PDFBase* value = dictionary_->GetValue(u"Annots")) {
    // An indirect value stays a reference to its file object, so it is not duplicated in the page;
    // if there is no such object the key is left out. A direct value is copied into the page
    // dictionary.
    if (value->ObjectType() == PDFBaseType::IndirectReference) {
      if (PDFObject* object = repository->FileObject(value->Number()))
        dictionary.AddReference(u"Annots", object);
    } else {
      dictionary.Add(u"Annots", PDFFileValueObject::CopyValue(helper, *repository, value).get());
    }
  }
  // Written as read until their model classes exist.
  for (const char16_t* key : {u"Group", u"Tabs", u"Metadata"}) {
    PDFBase* value = dictionary_->GetValue(key);
    if (!value) continue;
    // The same rule as for "Annots": references stay references, direct values are copied.
    if (value->ObjectType() == PDFBaseType::IndirectReference) {
      if (PDFObject* object = repository->FileObject(value->Number()))
        dictionary.AddReference(key, object);
    } else {
      dictionary.Add(key, PDFFileValueObject::CopyValue(helper, *repository, value).get());
    }
  }
}

// --- Pages ---------------------------------------------------------------------------------

PDFPage::~PDFPage() {
  // The repository the page registered with, not its parents', which may be gone.
  if (registeredIn_) registeredIn_->UnregisterModelObject(Number(), this);
}

void PDFPage::ReadDictionary(PDFDictionary& dictionary) {
  PDFPageTreeObject::ReadDictionary(dictionary);
  // A dictionary of another type is refused before any field of the page is set from it.
  if (dictionary.GetString(u"Type") != u"Page") PDFUtils::Abort();
  dictionary_ = &dictionary;
  lastModified_ = dictionary.GetDate(u"LastModified");
  // -1 stands for an absent "Dur"; Write compares with the same value to leave the key out.
  displayDuration_ = dictionary.GetDouble(u"Dur", -1);
  structParents_ = dictionary.GetInteger(u"StructParents", kNotSetValue);
  preferredZoomFactor_ = dictionary.GetInteger(u"PZ", kNotSetValue);
  id_ = dictionary.GetBytes(u"ID");
  // Only numbered pages register, and only once even if read again. The repository is remembered
  // so that the destructor unregisters from the very same one.
  if (Number() > 0 && !registeredIn_) {
    registeredIn_ = pgd::DocumentRepositoryOf(*this);
    if (registeredIn_) registeredIn_->RegisterModelObject(Number(), this);
  }
}

namespace {

// Counts an export over the page while it runs, also when it throws.
class PageExportScope {
 public:
  explicit PageExportScope(int32_t& exporting) : exporting_(exporting) { ++exporting_; }
  ~PageExportScope() { --exporting_; }
  PageExportScope(const PageExportScope&) = delete;
  PageExportScope& operator=(const PageExportScope&) = delete;

 private:
  // A plain counter without atomics: the scope must be created and destroyed while the page's lock
  // is held.
  int32_t& exporting_;
};

}  // namespace

void PDFPage::Export(PDFCustomCommandInterpreter& interpreter,
                     const PDFExportParameters& parameters) {
  // The lock comes before the scope, so the count drops again before the lock is released.
  // PackData on another thread therefore waits and never sees a half-finished export.
  std::lock_guard lock(lock_);
  const PageExportScope scope(exporting_);
  interpreter.ExportAndPack(*this, parameters);
}

// With waitForLock false a page in use elsewhere is not waited for: the caller gets empty content
// marked incomplete and may ask again.
Ref<PDFRecognizedContent> PDFPage::CreateRecognizedContent(PDFRecognitionObjects recognitionObjects,
                                                           bool waitForLock) {
  Ref<PDFRecognizedContent> content = MakeRef<PDFRecognizedContent>();
  std::unique_lock lock(lock_, std::defer_lock);
  if (waitForLock)
    lock.lock();
  else
    (void)lock.try_lock();
  if (!lock.owns_lock()) {
    content->SetIncomplete(true);
    return content;
  }
  PDFExportParameters parameters;
  // 96 units per inch against the 72 points of page space: a length of 72 points becomes 96.
  parameters.ScaleFactor = 96.0f / 72.0f;
  PDFDocumentContentRecognizer recognizer(*content, recognitionObjects);
  const PageExportScope scope(exporting_);
  recognizer.ExportAndPack(*this, parameters);
  return content;
}

// Creates the page data on first use. The page keeps ownership and PackData may release the data,
// so the pointer should not be kept across a call that can pack. A page without a dictionary gets
// empty data.
PDFPageData* PDFPage::GetPageData() {
  std::lock_guard lock(lock_);
  if (!data_) {
    Ref<PDFPageData> data = MakeRef<PDFPageData>(this);
    if (dictionary_) {
      data->SetNumber(Number());
      data->LockAndRun([&] { data->Read(dictionary_.get()); });
    }
    // Stored only after reading succeeded. If Read throws, data_ stays null and the next call
    // starts over.
    data_ = std::move(data);
  }
  return data_.get();
}

// Releases what can be read again from the file, to be rebuilt by the next GetPageData.
void PDFPage::PackData() {
  std::lock_guard lock(lock_);
  // Exports hold the same lock, so a count above zero here means this very thread is inside one,
  // and the data it is working on must stay.
  if (exporting_ > 0) return;
  // Contents set anew exist only in the page data, which stays.
  if (data_ && !data_->Contents().Replaced() && !data_->AnnotationsChanged()) data_ = nullptr;
  // Resources are packed even when changed page data has to stay.
  if (PDFResources* resources = GetResources()) {
    auto* repository = pgd::DocumentRepositoryOf(*this);
    resources->Pack(repository && repository->IsSharedResources(resources));
  }
}

Ref<PDFRecognizedContent> PDFPage::RecognizeAndPackData(PDFRecognitionObjects recognitionObjects) {
  std::lock_guard lock(lock_);
  // Noted before recognition, which may itself load the data. Data that was already loaded belongs
  // to someone's earlier work and is kept; otherwise the page returns to its unloaded state.
  const bool resolved = data_ != nullptr;
  // Takes the lock a second time on the same thread, so lock_ has to be a recursive mutex.
  Ref<PDFRecognizedContent> content = CreateRecognizedContent(recognitionObjects, true);
  if (!resolved) PackData();
  return content;
}

void PDFPage::PackResolvedData() {
  std::lock_guard lock(lock_);
  // Without loaded data nothing happens; in particular the resources are not packed either.
  if (data_) PackData();
}

// Asks without loading, unlike GetPageData, which would create the data.
bool PDFPage::DataResolved() const {
  std::lock_guard lock(lock_);
  return data_ != nullptr;
}

void PDFPage::Move(int32_t newIndex) {
  // A page outside a page list has no position, and the call does nothing.
  if (PDFPageList* list = RootPageList()) list->Move(list->IndexOf(this), newIndex);
}

core::RectF PDFPage::Bounds() const {
  // A box without width or height draws nothing: the next one stands in, and a page
  // without any gets the US Letter size that readers give it.
  const auto hasArea = [](const core::RectF& box) {
    // Compares for inequality only, so a box with swapped edges counts as having area. Callers
    // take absolute differences for that reason.
    return box.Right != box.Left && box.Top != box.Bottom;
  };
  const core::RectF crop = GetCropBox();
  if (hasArea(crop)) return crop;
  const core::RectF media = GetMediaBox();
  return hasArea(media) ? media : core::RectF{0, 792, 612, 0};
}

// The size as displayed: a quarter turn swaps the sides, so 612 by 792 at 90 degrees gives 792 by
// 612. The user unit is not applied.
core::PointF PDFPage::Size() const {
  const core::RectF bounds = Bounds();
  const float width = std::fabs(bounds.Right - bounds.Left);
  const float height = std::fabs(bounds.Top - bounds.Bottom);
  const int32_t angle = PDFUtils::NormalizeRotate(RotationAngle());
  if (angle == 90 || angle == 270 || angle == -90) return {height, width};
  return {width, height};
}

int32_t PDFPage::CalculateRotationAngle(PDFRotationAngle angle) const {
  // In 64 bits first: a page may carry any integer as its rotation.
  const int64_t degrees = static_cast<int64_t>(RotationAngle()) - PDFUtils::ConvertToIntEx(angle);
  return PDFUtils::NormalizeRotate(static_cast<int32_t>(degrees % 360));
}

// Gives the corner of the page box that lies at the top left for the given angle. The page's own
// rotation is not added; a caller that wants it must include it in the angle.
core::PointF PDFPage::GetTopLeft(PDFRotationAngle angle) const {
  const core::RectF crop = Bounds();
  switch (angle) {
    case PDFRotationAngle::Plus90:
      return {crop.Left, crop.Bottom};
    case PDFRotationAngle::Angle180:
      return {crop.Right, crop.Bottom};
    case PDFRotationAngle::Minus90:
      return {crop.Right, crop.Top};
    default:
      return {crop.Left, crop.Top};
  }
}

// Page space has y growing upwards in points, the view has y growing downwards. For a 612 by 792
// page at 96 dpi, scale 1, unit 1 and no rotation, both factors are 4/3: the point (72, 720) goes
// to 72 * 4/3 = 96 and (792 - 720) * 4/3 = 96, before the offset of bounds is added.
core::PointF PDFPage::ToUserSpace(core::PointF point, core::PointF dpi, core::PointF scaleFactor,
                                  const core::RectF& bounds, PDFRotationAngle angle) const {
  const auto unit = static_cast<float>(UserUnit());
  const core::PointF f{unit * dpi.X / 72 * scaleFactor.X, unit * dpi.Y / 72 * scaleFactor.Y};
  const core::RectF page = Bounds();
  // Only width and height of the box enter, not its origin, so points count from the box's lower
  // left corner.
  const float w = std::fabs(page.Right - page.Left);
  const float h = std::fabs(page.Top - page.Bottom);
  core::PointF result;
  // The factors belong to the axes of the view: at 90 degrees the page's y becomes the view's x
  // and is therefore scaled by f.X. FromUserSpace must mirror each case here, so change both
  // together.
  switch (CalculateRotationAngle(angle)) {
    case 90:
      result = {point.Y * f.X, point.X * f.Y};
      break;
    case 180:
      result = {(w - point.X) * f.X, point.Y * f.Y};
      break;
    case 270:
    case -90:
      result = {(h - point.Y) * f.X, (w - point.X) * f.Y};
      break;
    default:
      result = {point.X * f.X, (h - point.Y) * f.Y};
      break;
  }
  return {result.X + bounds.Left, result.Y + bounds.Top};
}

// The exact reverse of ToUserSpace for the same arguments: offset and scale are undone first, then
// unit and dpi, then the turn. In the example there, (96, 96) leads back to (72, 720). Scale, dpi
// and user unit must not be zero, as they are divisors.
core::PointF PDFPage::FromUserSpace(core::PointF point, core::PointF dpi, core::PointF scaleFactor,
                                    const core::RectF& bounds, PDFRotationAngle angle) const {
  const core::PointF q{(point.X - bounds.Left) / scaleFactor.X,
                       (point.Y - bounds.Top) / scaleFactor.Y};
  const auto unit = static_cast<float>(UserUnit());
  const core::PointF g{unit * dpi.X / 72, unit * dpi.Y / 72};
  const core::RectF page = Bounds();
  const float w = std::fabs(page.Right - page.Left);
  const float h = std::fabs(page.Top - page.Bottom);
  switch (CalculateRotationAngle(angle)) {
    // ToUserSpace put the page's y on the view's x here, so x is recovered from q.Y and y from
    // q.X.
    case 90:
      return {q.Y / g.Y, q.X / g.X};
    case 180:
      return {w - q.X / g.X, q.Y / g.Y};
    case 270:
    case -90:
      return {w - q.Y / g.Y, h - q.X / g.X};
    default:
      return {q.X / g.X, h - q.Y / g.Y};
  }
}

core::RectF PDFPage::ToUserSpace(const core::RectF& rect, core::PointF dpi,
                                 core::PointF scaleFactor, const core::RectF& bounds,
                                 PDFRotationAngle angle) const {
  const core::PointF a =
      ToUserSpace(core::PointF{rect.Left, rect.Top}, dpi, scaleFactor, bounds, angle);
  const core::PointF b =
      ToUserSpace(core::PointF{rect.Right, rect.Bottom}, dpi, scaleFactor, bounds, angle);
  // Flipping and turning change which corner comes first, so the edges are sorted. Top is the
  // smaller y, as a view expects.
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

core::RectF PDFPage::FromUserSpace(const core::RectF& rect, core::PointF dpi,
                                   core::PointF scaleFactor, const core::RectF& bounds,
                                   PDFRotationAngle angle) const {
  const core::PointF a =
      FromUserSpace(core::PointF{rect.Left, rect.Top}, dpi, scaleFactor, bounds, angle);
  const core::PointF b =
      FromUserSpace(core::PointF{rect.Right, rect.Bottom}, dpi, scaleFactor, bounds, angle);
  // The corners are not sorted here. Without rotation the view's top edge gives the larger y, so
  // Top stays above Bottom in page space.
  return {a.X, a.Y, b.X, b.Y};
}

// Flips y only, with no dpi, scale or box offset. The height is that of the page as rotated: at
// 792, a top of 100 becomes 692 and a bottom of 150 becomes 642.
PDFRectangle PDFPage::FromUserSpace(const core::RectF& rect) const {
  const float h = Size().Y;
  return PDFRectangle(rect.Left, h - rect.Top, rect.Right, h - rect.Bottom);
}

void PDFPage::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  PDFPageTreeObject::Write(helper, dictionary);
  if (lastModified_ != kNotSetDate) dictionary.AddDate(u"LastModified", lastModified_);
  const core::RectF crop = GetCropBox();
  const std::pair<const char16_t*, core::RectF> boxes[] = {
      {u"BleedBox", GetBleedBox()}, {u"TrimBox", GetTrimBox()}, {u"ArtBox", GetArtBox()}};
  // A box that is unset or equal to the crop box is left out. The smaller y goes first because the
  // edges may have been read in either order.
  for (const auto& [key, box] : boxes)
    if (!IsZeroRect(box) && !SameRect(box, crop))
      dictionary.Add(key,
                     PDFRectangle(box.Left, std::min(box.Top, box.Bottom), box.Right,
                                  std::max(box.Top, box.Bottom)),
                     false);
  if (displayDuration_ != -1) dictionary.Add(u"Dur", displayDuration_);
  dictionary.AddReference(u"Resources", GetResources());
  if (structParents_ != 0 && IsIntegerValid(structParents_))
    dictionary.Add(u"StructParents", structParents_);
  if (IsIntegerValid(preferredZoomFactor_)) dictionary.Add(u"PZ", preferredZoomFactor_);
  if (!id_.empty()) dictionary.Add(u"ID", std::span<const uint8_t>(id_));
  if (UserUnit() != 1) dictionary.Add(u"UserUnit", UserUnit());
  // Loads the data if it was packed, so a page that was never opened is written with its contents
  // too.
  GetPageData()->Write(helper, dictionary);
}

// Meant to run before Write: the commands are parsed first where they will be written, because
// PrepareValue picks between commands and bytes by whether they exist.
void PDFPage::PrepareForWriting(IPDFWriterContext* context) {
  PDFPageData* data = GetPageData();
  if (!data) return;
  if (WritesCommands(context)) data->Commands();
  data->Contents().PrepareValue(context);
}

bool RemoveWidgetAnnotations(PDFPage& page, const std::vector<PDFWidgetAnnotation*>& widgets,
                             bool flatten) {
  if (flatten) return PDFWidgetAnnotationFlattener(page).Remove(widgets);
  return PDFWidgetAnnotationRemover(page).Remove(widgets);
}

}  // namespace qv::pdf
