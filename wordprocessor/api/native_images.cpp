// Image objects over picture runs, and the image collection's walks and insertion.
#include "wordprocessor/api/native_images.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/graphics/graphic.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_sub_document.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/pictures/office_image.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/internal_api.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

namespace {

// An image object stores only a range over its picture run; each access finds the run again
// through the range's start and checks its kind, so no run pointer outlives an edit. Changes to
// lock, scale and size run inside a model update. The collection caches the indexes of picture
// runs and walks the story again when the story or its runs stamp differs. Insertion saves the
// graphic to bytes, decodes them into a model image, gives that to the story and wraps the run
// found at the insert position.
const InlinePictureRun* AsInlinePicture(const TextRunBase* run) {
  return dynamic_cast<const InlinePictureRun*>(run);
}

// An anchor with other content gives null, just as a run of another type does.
const FloatingObjectAnchorRun* AsPictureAnchor(const TextRunBase* run) {
  const auto* anchor = dynamic_cast<const FloatingObjectAnchorRun*>(run);
  return anchor && anchor->PictureContent() ? anchor : nullptr;
}

}  // namespace

// Image objects.

NativeDocumentImage::NativeDocumentImage(NativeSubDocument* document, int32_t runIndex)
    : document_(document) {
  // The run's kind is not checked here; Create and TryCreate do that before constructing. The
  // range ends where the next run starts, so it spans exactly this run.
  CustomPieceTable* story = document->GetPieceTable();
  range_ = std::make_shared<NativeDocumentRange>(
      document, DocumentModelPosition::FromRunStart(story, runIndex),
      DocumentModelPosition::FromRunStart(story, runIndex + 1));
}

NativeDocumentImage::~NativeDocumentImage() = default;

// A null run gives false, because dynamic_cast of null is null.
bool NativeDocumentImage::CanCreateImage(const TextRunBase* run) {
  return AsInlinePicture(run) || AsPictureAnchor(run);
}

std::shared_ptr<NativeDocumentImage> NativeDocumentImage::Create(NativeSubDocument* document,
                                                                 int32_t runIndex) {
  const auto& runs = document->GetPieceTable()->Runs();
  // The bounds tests must come first, as GetItem is reached only with an index inside the story.
  if (runIndex < 0 || runIndex >= runs.Count() || !CanCreateImage(runs.GetItem(runIndex)))
    RaiseInternalError();
  return std::make_shared<NativeDocumentImage>(document, runIndex);
}

// For callers walking runs, where a run that is no picture is an ordinary case: it gives null,
// while Create raises. The check uses `run` but the object uses `runIndex`, so both must name the
// same run.
std::shared_ptr<NativeDocumentImage> NativeDocumentImage::TryCreate(NativeSubDocument* document,
                                                                    const TextRunBase* run,
                                                                    int32_t runIndex) {
  if (!CanCreateImage(run)) return nullptr;
  return std::make_shared<NativeDocumentImage>(document, runIndex);
}

std::unique_ptr<OfficeImage> NativeDocumentImage::CreateImage(
    const platform::graphics::Graphic* image) {
  if (!image) return nullptr;
  core::MemoryStream stream;
  image->SaveToStream(stream);
  // Saving leaves the position after the last byte; without going back, decoding would find
  // nothing to read.
  stream.Seek(0, core::SeekOrigin::Begin);
  return OfficeImage::CreateImage(stream);
}

TextRunBase* NativeDocumentImage::Run() const {
  NativeSubDocument::CheckValid(document_);
  // The index is taken from the range on each call, since edits can change which run holds the
  // picture.
  const int32_t index = range_->Start().Position().RunIndex;
  const auto& runs = document_->GetPieceTable()->Runs();
  if (index < 0 || index >= runs.Count()) RaiseInternalError();
  TextRunBase* run = runs.GetItem(index);
  if (!CanCreateImage(run)) RaiseInternalError();
  return run;
}

IPictureContainerRun& NativeDocumentImage::PictureContainer() const {
  // The dereference relies on Run() letting through only inline pictures and picture anchors. A
  // kind added to CanCreateImage must implement IPictureContainerRun too, or the cast gives null.
  return *dynamic_cast<IPictureContainerRun*>(Run());
}

template <typename Change>
void NativeDocumentImage::Modify(Change change) {
  // Run() can raise, so it comes before BeginUpdate; otherwise an update would stay open.
  TextRunBase* run = Run();
  DocumentModel* model = document_->GetDocumentModel();
  model->BeginUpdate();
  try {
    change(run);
  } catch (...) {
    // The update is closed on this path as well, so begin and end stay paired when the change
    // throws.
    model->EndUpdate();
    throw;
  }
  model->EndUpdate();
}

OfficeImage* NativeDocumentImage::Image() const {
  OfficeImageReference* reference = PictureContainer().GetPictureContent().Image();
  // A picture without an image reference gives null.
  return reference ? reference->GetImage() : nullptr;
}

bool NativeDocumentImage::LockAspectRatio() const {
  return PictureContainer().GetLockAspectRatio();
}

core::SizeF NativeDocumentImage::OriginalSize() const {
  TextRunBase* run = Run();
  // The static casts hold because Run() has already proved the run to be one of these two types.
  const core::Size size = AsInlinePicture(run)
                              ? static_cast<InlinePictureRun*>(run)->GetOriginalSize()
                              : static_cast<FloatingObjectAnchorRun*>(run)->GetOriginalSize();
  return {document_->ModelUnitsToUnits(size.Width), document_->ModelUnitsToUnits(size.Height)};
}

float NativeDocumentImage::ScaleX() const {
  // The model keeps scale in percent: 50 there reads as 0.5 here.
  return PictureContainer().GetScaleX() * 0.01f;
}

float NativeDocumentImage::ScaleY() const {
  return PictureContainer().GetScaleY() * 0.01f;
}

core::SizeF NativeDocumentImage::Size() const {
  const ActualSizeF size = PictureContainer().GetActualSizeF();
  return {document_->ModelUnitsToUnitsF(size.Width), document_->ModelUnitsToUnitsF(size.Height)};
}

core::String NativeDocumentImage::Uri() const {
  OfficeImageReference* reference = PictureContainer().GetPictureContent().Image();
  return reference ? reference->GetUri() : core::String();
}

void NativeDocumentImage::SetLockAspectRatio(bool value) {
  Modify([&](TextRunBase* run) {
    dynamic_cast<IPictureContainerRun*>(run)->SetLockAspectRatio(value);
  });
}

void NativeDocumentImage::SetScaleX(float value) {
  // The factor turns back into percent, so 1.5 is stored as 150. Both scale setters pick the
  // concrete run type first and call its own setter.
  Modify([&](TextRunBase* run) {
    if (auto* picture = dynamic_cast<InlinePictureRun*>(run))
      picture->SetScaleX(value * 100);
    else
      static_cast<FloatingObjectAnchorRun*>(run)->SetScaleX(value * 100);
  });
}

void NativeDocumentImage::SetScaleY(float value) {
  Modify([&](TextRunBase* run) {
    if (auto* picture = dynamic_cast<InlinePictureRun*>(run))
      picture->SetScaleY(value * 100);
    else
      static_cast<FloatingObjectAnchorRun*>(run)->SetScaleY(value * 100);
  });
}

void NativeDocumentImage::SetSize(core::SizeF value) {
  // A width of 0, a negative one, or one too small to reach a whole model unit becomes 1, so the
  // run never receives an empty size.
  const core::Size size{std::max(1, document_->UnitsToModelUnits(value.Width)),
                        std::max(1, document_->UnitsToModelUnits(value.Height))};
  Modify([&](TextRunBase* run) { dynamic_cast<IPictureContainerRun*>(run)->SetActualSize(size); });
}

void NativeDocumentImage::SetUri(const core::String& value) {
  OfficeImageReference* reference = PictureContainer().GetPictureContent().Image();
  // The value goes straight to the image reference, outside Modify; without a reference it is
  // dropped silently.
  if (reference) reference->SetUri(value);
}

// The collection.

NativeDocumentImageCollection::NativeDocumentImageCollection(
    NativeSubDocument* document, std::shared_ptr<NativeDocumentRange> range)
    : document_(document), range_(std::move(range)) {}

NativeDocumentImageCollection::~NativeDocumentImageCollection() = default;

const std::vector<int32_t>& NativeDocumentImageCollection::PictureRuns() const {
  NativeSubDocument::CheckValid(document_);
  PieceTable* story = document_->GetPieceTable();
  // Null when the sub-document's interface is of another type; the cache is then never used.
  const auto* api = dynamic_cast<const InternalAPI*>(document_->GetInternalAPI());
  // Without the interface's stamp nothing says when the runs changed: walk every time.
  if (api && runsKnown_ && storyOfRuns_ == story && stamp_ == api->RunsStamp()) return runs_;
  // The same vector is refilled, so a reference returned earlier shows the new indexes.
  runs_.clear();
  const auto& runs = story->Runs();
  const int32_t count = runs.Count();
  int32_t first = 0;
  int32_t end = count;
  if (range_) {
    // Only runs from the range's start run up to its end run can start inside it.
    first = std::max(0, range_->NormalizedStart().Position().RunIndex);
    // The end run is included because the range may end inside it. A range from run 3 to run 7 in
    // a story of 20 walks 3 to 7, with `end` at 8.
    end = std::min(count, range_->NormalizedEnd().Position().RunIndex + 1);
  }
  for (int32_t i = first; i < end; ++i) {
    if (!NativeDocumentImage::CanCreateImage(runs.GetItem(i))) continue;
    if (range_ && !range_->Contains(NativeDocumentPosition(
                      document_, DocumentModelPosition::FromRunStart(story, i))))
      continue;
    runs_.push_back(i);
  }
  runsKnown_ = api != nullptr;
  // The story is compared along with the stamp, so indexes from one story are not used for
  // another.
  storyOfRuns_ = story;
  if (api) stamp_ = api->RunsStamp();
  return runs_;
}

std::shared_ptr<IRichTextDocumentImage> NativeDocumentImageCollection::GetItem(
    int32_t index) const {
  const std::vector<int32_t>& runs = PictureRuns();
  // Out of range gives null rather than raising, unlike the hyperlink collection's GetItem.
  if (index < 0 || index >= static_cast<int32_t>(runs.size())) return nullptr;
  return NativeDocumentImage::Create(document_, runs[index]);
}

int32_t NativeDocumentImageCollection::Count() const {
  // While the stamp holds, a loop over Count and GetItem walks the runs once; without a stamp each
  // call walks them again.
  return static_cast<int32_t>(PictureRuns().size());
}

std::shared_ptr<IRichTextReadOnlyDocumentImageCollection> NativeDocumentImageCollection::Get(
    std::shared_ptr<NativeDocumentRange> range) const {
  NativeSubDocument::CheckValid(document_);
  if (range) document_->CheckDocumentRange(*range);
  // A null range means the whole story. The new collection starts with an empty cache and does not
  // combine its range with this one's.
  return std::make_shared<NativeDocumentImageCollection>(document_, std::move(range));
}

std::shared_ptr<IRichTextDocumentImage> NativeDocumentImageCollection::Append(
    const platform::graphics::Graphic* image) {
  NativeSubDocument::CheckValid(document_);
  // The picture goes to the end of the story even when this collection is limited to a range.
  // Validity is checked first because EndPosition is asked before Insert makes its own check.
  return Insert(*document_->EndPosition(), image);
}

std::shared_ptr<IRichTextDocumentImage> NativeDocumentImageCollection::Insert(
    const NativeDocumentPosition& position, const platform::graphics::Graphic* image) {
  NativeSubDocument::CheckValid(document_);
  // The position is checked before the graphic, so a bad position raises even when there is
  // nothing to insert.
  document_->CheckDocumentPosition(position);
  if (!image) return nullptr;
  // Decoding comes before the story is touched, so a failure here leaves it unchanged.
  std::unique_ptr<OfficeImage> officeImage = NativeDocumentImage::CreateImage(image);
  // Bytes that are no readable picture insert nothing.
  if (!officeImage) return nullptr;
  // The normalized position serves both the insertion and the lookup after it; the two must agree.
  const int32_t logPosition = document_->NormalizeLogPosition(position.LogPosition());
  PieceTable* story = document_->GetPieceTable();
  // The model's image cache keeps either the new image or an equal one it held; the one it
  // does not keep is freed with the reference.
  InlinePictureRun* run =
      story->InsertInlinePicture(logPosition, std::move(officeImage), 100, 100, false);
  if (!run) return nullptr;
  // The index can be found only after the insertion, which may split a run: a picture put into the
  // middle of text run 4 leaves the first half there and becomes run 5.
  const DocumentModelPosition at = DocumentModelPosition::FromLogPosition(story, logPosition);
  return NativeDocumentImage::Create(document_, at.RunIndex);
}

}  // namespace qv::wp
