// Destinations, targets, destination infos, interactive operations and the action base.
#include "pdf/model/navigation/destinations.h"

#include <cmath>
#include <unordered_set>

#include "core/exception.h"
#include "pdf/model/annotations/actions.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// The cast gives null when the object has no repository or one of another class. GetNext then
// works on the raw "Next" value and gets no actions, and Write skips the entries it would copy
// from the dictionary read.
PDFDocumentRepository* NavigationRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// "FitR" takes numbers as they are; anything else is not set.
float DestinationRectangleNumber(const PDFBase* value) {
  // As a float, -2147483647 rounds to -2147483648, which PDFTarget::IsSet counts as not set, so a
  // null or non-numeric corner ends up unset rather than 0.
  if (value &&
      (value->ObjectType() == PDFBaseType::Integer || value->ObjectType() == PDFBaseType::Double))
    return static_cast<float>(PDFUtils::ConvertToDouble(value));
  return -2147483647.0f;
}

}  // namespace

// --- Target --------------------------------------------------------------------------------

PDFTarget PDFTarget::CreateEx(PDFTargetMode mode, int32_t pageIndex, float zoom, double height,
                              double width, float y, float x) {
  PDFTarget target;
  target.Mode = mode;
  target.PageIndex = pageIndex;
  target.Zoom = zoom;
  target.Height = height;
  target.Width = width;
  target.Y = y;
  target.X = x;
  return target;
}

// --- Destination base ----------------------------------------------------------------------

PDFCustomDestination::~PDFCustomDestination() = default;

// A null array leaves the destination as it was. The count is checked before ReadArray because
// every kind starts by taking element 0. The catalog is stored here, as ResolvePage needs it later
// to find the page.
void PDFCustomDestination::ReadDestination(PDFCatalog* catalog, PDFArray* array) {
  if (!array) return;
  catalog_ = catalog;
  SetNumber(array->Number());
  if (array->Count() < 1) PDFUtils::RaiseException();
  ReadArray(*array);
}

// The page element is kept unresolved, so reading does not touch the page tree. The object number
// is copied now because ResolvePage gives the element up, and PointsAt still needs the number
// afterwards.
void PDFCustomDestination::ReadArray(PDFArray& array) {
  pageObject_ = array.Elements(0);
  if (pageObject_ && pageObject_->ObjectType() == PDFBaseType::IndirectReference)
    pageNumber_ = pageObject_->Number();
}

// Resolving happens once: the element is moved out, so later calls return at the first test. A
// reference that finds no page is not tried again; page_ stays null and pageIndex_ stays -1.
void PDFCustomDestination::ResolvePage() {
  if (!pageObject_) return;
  const Ref<PDFBase> object = std::move(pageObject_);
  if (object->ObjectType() == PDFBaseType::IndirectReference) {
    page_ = catalog_ ? catalog_->Pages().FindPage(object->Number()) : nullptr;
  } else if (object->ObjectType() == PDFBaseType::Integer) {
    // An integer first element is a zero-based page index, not an object number. It is kept as
    // read, without a range check; ResolveInternalPage and Execute check it against the page
    // count.
    pageIndex_ = static_cast<int32_t>(PDFUtils::ConvertToDouble(object.get()));
  }
}

PDFPage* PDFCustomDestination::GetPage() {
  ResolvePage();
  return page_;
}

// Once a page is known its index is looked up on each call, so the result follows pages that move
// in the list. The stored number is used only while there is no page.
int32_t PDFCustomDestination::GetPageIndex(const PDFPageList& pages) {
  ResolvePage();
  return page_ ? pages.IndexOf(page_) : pageIndex_;
}

// Does what GetPageIndex does against the catalog's own list. The kinds' GetTarget methods use it,
// so a destination with neither page nor number yields index -1.
int32_t PDFCustomDestination::CatalogPageIndex() {
  ResolvePage();
  if (page_) return catalog_ ? catalog_->Pages().IndexOf(page_) : -1;
  return pageIndex_;
}

// With 5 pages, a first element of 2 becomes the page at index 2. With 2 pages it is out of range
// and remains a plain number.
void PDFCustomDestination::ResolveInternalPage() {
  ResolvePage();
  if (page_ || !catalog_ || pageIndex_ < 0 || pageIndex_ >= catalog_->Pages().Count()) return;
  page_ = catalog_->Pages().GetPage(pageIndex_);
  // From here the page alone decides the index; a number left behind would be a second, stale
  // answer.
  pageIndex_ = -1;
}

// A match by object number answers without resolving the page. The test for a number above 0 keeps
// out destinations that began with a page index or were reset, as both hold 0. A destination that
// has only a page index gives false until ResolveInternalPage has turned it into a page.
bool PDFCustomDestination::PointsAt(const std::unordered_set<const PDFPage*>& pages,
                                    const std::unordered_set<int32_t>& numbers) {
  if (pageNumber_ > 0 && numbers.contains(pageNumber_)) return true;
  PDFPage* page = GetPage();
  return page && pages.contains(page);
}

// All four fields go together. With pageObject_ left, the next ResolvePage could bring the page
// back, and with pageNumber_ left, PointsAt would still match it.
void PDFCustomDestination::ResetPage() {
  pageObject_ = nullptr;
  pageNumber_ = 0;
  pageIndex_ = -1;
  page_ = nullptr;
}

// Only the upper side is limited: on a page 792 high, 800 becomes 792, while 700 or a negative
// value passes unchanged. fabs makes the height independent of which edge of the box is larger.
float PDFCustomDestination::ClampTop(float value) {
  PDFPage* page = GetPage();
  if (!PDFTarget::IsSet(value) || !page) return value;
  const core::RectF box = page->Bounds();
  return std::min(value, std::fabs(box.Top - box.Bottom));
}

// Takes x before y, whereas CreateEx takes y before x; the swap in the call is needed. Width and
// height are 0, since only the rectangle kind carries a size.
PDFTarget PDFCustomDestination::CreateTarget(PDFTargetMode mode, int32_t pageIndex, float x,
                                             float y, float zoom) {
  return PDFTarget::CreateEx(mode, pageIndex, zoom, 0, 0, y, x);
}

Ref<PDFBase> PDFCustomDestination::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterArray> array = helper.CreateArray();
  WriteArray(helper, *array);
  return array;
}

// Writes elements 0 and 1, so an override must call this first for its parameters to start at
// element 2, where ReadArray looks for them. With no page, the page index is written, and a
// negative one becomes 0.
void PDFCustomDestination::WriteArray(PDFWriterHelper&, PDFWriterArray& array) {
  if (PDFPage* page = GetPage())
    array.AddReference(static_cast<PDFObject*>(page));
  else
    array.Add(MakeRef<PDFInteger>(pageIndex_ >= 0 ? pageIndex_ : 0).get());
  array.Add(MakeRef<PDFName>(GetTypeName()).get());
}

// The comparison is relative: the tolerance is 2147483648 * 1e-4, about 214748, so values down
// near -2147483648 are written as null and ordinary coordinates as numbers.
void PDFCustomDestination::AddParameter(PDFWriterArray& array, float value) {
  if (std::fabs(value - kPDFDestinationNotSet) <= std::fabs(kPDFDestinationNotSet) * 1e-4f)
    array.Add(MakeRef<PDFNull>().get());
  else
    array.Add(MakeRef<PDFNumericObject>(value).get());
}

// --- The kinds -----------------------------------------------------------------------------

void PDFXYZDestination::ReadArray(PDFArray& array) {
  PDFCustomDestination::ReadArray(array);
  const int32_t count = array.Count();
  // The count decides what is read: 2 elements leave everything unset, 3 give only a top, 4 give
  // left and top, and 5 or more add the zoom. A lone third element is therefore first taken as the
  // top and becomes the left only when a fourth follows.
  left_ = top_ = kPDFDestinationNotSet;
  if (count > 2) top_ = PDFUtils::ConvertToSingle(array.Elements(2));
  if (count > 3) {
    left_ = PDFUtils::ConvertToSingle(array.Elements(2));
    top_ = PDFUtils::ConvertToSingle(array.Elements(3));
  }
  zoom_ = count < 5 ? kPDFDestinationNotSet : PDFUtils::ConvertToSingle(array.Elements(4));
}

PDFTarget PDFXYZDestination::GetTarget() {
  // A zoom of 0 keeps the current one.
  const float zoom =
      PDFTarget::IsSet(zoom_) && std::fabs(zoom_) > 0.0001f ? zoom_ : kPDFDestinationNotSet;
  // Clamping and the zoom rule affect the target only. The fields keep the values read, and
  // WriteArray writes those.
  return CreateTarget(PDFTargetMode::tmXYZ, CatalogPageIndex(), left_, ClampTop(top_), zoom);
}

void PDFXYZDestination::WriteArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomDestination::WriteArray(helper, array);
  AddParameter(array, left_);
  AddParameter(array, top_);
  AddParameter(array, zoom_);
}

// Serves both whole-page kinds; the virtual Mode() is the only difference, and no coordinate is
// passed on.
PDFTarget PDFFitDestination::GetTarget() {
  return CreateTarget(Mode(), CatalogPageIndex(), kPDFDestinationNotSet, kPDFDestinationNotSet,
                      kPDFDestinationNotSet);
}

void PDFOneCoordinateDestination::ReadArray(PDFArray& array) {
  PDFCustomDestination::ReadArray(array);
  // The count is strict here, unlike in the XYZ kind: 4 elements raise the error, while 5 are
  // accepted and the last two ignored.
  switch (array.Count()) {
    case 2:
      coordinate_ = kPDFDestinationNotSet;
      break;
    case 3:
    case 5:
      coordinate_ = PDFUtils::ConvertToSingle(array.Elements(2));
      break;
    default:
      PDFUtils::RaiseException();
  }
}

// The single coordinate goes to Y or X depending on the mode: 700 in "FitH" gives Y = 700 with X
// unset, 50 in "FitV" gives X = 50 with Y unset. Only a top is clamped to the page height.
PDFTarget PDFOneCoordinateDestination::GetTarget() {
  const PDFTargetMode mode = Mode();
  const bool top =
      mode == PDFTargetMode::tmFitHorizontally || mode == PDFTargetMode::tmFitBBoxHorizontally;
  return CreateTarget(mode, CatalogPageIndex(), top ? kPDFDestinationNotSet : coordinate_,
                      top ? ClampTop(coordinate_) : kPDFDestinationNotSet, kPDFDestinationNotSet);
}

// The array written has three elements even when the coordinate is unset, which is a count
// ReadArray accepts.
void PDFOneCoordinateDestination::WriteArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomDestination::WriteArray(helper, array);
  AddParameter(array, coordinate_);
}

void PDFFitRectangleDestination::ReadArray(PDFArray& array) {
  PDFCustomDestination::ReadArray(array);
  // A short array is no error: the rectangle keeps its initial unset corners.
  if (array.Count() < 6) return;
  float left = DestinationRectangleNumber(array.Elements(2));
  float bottom = DestinationRectangleNumber(array.Elements(3));
  float right = DestinationRectangleNumber(array.Elements(4));
  float top = DestinationRectangleNumber(array.Elements(5));
  // Corners may come in either order: 300 500 100 200 is read as left 300, bottom 500, right 100,
  // top 200, and the swaps make it left 100, bottom 200, right 300, top 500.
  if (left > right) std::swap(left, right);
  if (bottom > top) std::swap(bottom, top);
  rectangle_ = core::RectF{left, top, right, bottom};
}

// Y is the top edge and the height is bottom minus top, so it is zero or negative: left 100,
// bottom 200, right 300, top 500 gives X 100, Y 500, width 200, height -300. The top is not
// clamped.
PDFTarget PDFFitRectangleDestination::GetTarget() {
  return PDFTarget::CreateEx(PDFTargetMode::tmFitRectangle, CatalogPageIndex(),
                             kPDFDestinationNotSet, rectangle_.Bottom - rectangle_.Top,
                             rectangle_.Right - rectangle_.Left, rectangle_.Top, rectangle_.Left);
}

// The array order is left, bottom, right, top, which differs from the order of RectF's fields. The
// normalised corners are written, not the order first read.
void PDFFitRectangleDestination::WriteArray(PDFWriterHelper& helper, PDFWriterArray& array) {
  PDFCustomDestination::WriteArray(helper, array);
  for (float value : {rectangle_.Left, rectangle_.Bottom, rectangle_.Right, rectangle_.Top})
    array.Add(MakeRef<PDFNumericObject>(value).get());
}

// Names are matched exactly, including case. Each class's GetTypeName must return the name tested
// here, since WriteArray writes it and reading picks the class by it.
Ref<PDFCustomDestination> PDFCreateDestinationOfKind(core::StringView kind, PDFObject* parent) {
  if (kind == u"XYZ") return MakeRef<PDFXYZDestination>(parent);
  if (kind == u"Fit") return MakeRef<PDFFitDestination>(parent);
  if (kind == u"FitB") return MakeRef<PDFFitBBoxDestination>(parent);
  if (kind == u"FitH") return MakeRef<PDFFitHorizontallyDestination>(parent);
  if (kind == u"FitV") return MakeRef<PDFFitVerticallyDestination>(parent);
  if (kind == u"FitBH") return MakeRef<PDFFitBBoxHorizontallyDestination>(parent);
  if (kind == u"FitBV") return MakeRef<PDFFitBBoxVerticallyDestination>(parent);
  if (kind == u"FitR") return MakeRef<PDFFitRectangleDestination>(parent);
  return nullptr;
}

// --- Destination info ----------------------------------------------------------------------

PDFCustomDestination* PDFDestinationInfo::GetDestination(PDFCatalog* catalog, bool internal) {
  // A name not found is looked up again on the next call; a found destination is kept and the
  // lookup is not repeated.
  if (catalog && !destination_ && !name_.empty()) destination_ = catalog->FindDestination(name_);
  if (internal && destination_) destination_->ResolveInternalPage();
  return destination_.get();
}

// The name goes through the same helper call as the keys of PDFDestinationTree, so a reference and
// the entry it names stay equal in the output.
Ref<PDFBase> PDFDestinationInfo::Write(PDFWriterHelper& helper) {
  // A named destination stays named once resolved.
  if (!name_.empty()) return MakeRef<PDFString>(helper.GetDestinationName(name_));
  if (destination_) return destination_->CreateValue(helper);
  return nullptr;
}

PDFCustomDestination* PDFGoToDestinationOf(PDFCustomAction* action) {
  auto* goTo = dynamic_cast<PDFGoToAction*>(action);
  return goTo ? goTo->GetDestination() : nullptr;
}

// --- Interactive operation -----------------------------------------------------------------

PDFTarget PDFInteractiveOperation::GetTarget() const {
  // An explicit destination wins over the action's, even if its own target turns out to be
  // invalid.
  if (Destination) return Destination->GetTarget();
  if (PDFCustomDestination* destination = PDFGoToDestinationOf(Action))
    return destination->GetTarget();
  return PDFTarget::Invalid();
}

void PDFInteractiveOperation::Execute(IPDFInteractivityController& controller,
                                      int32_t pageCount) const {
  if (!IsValid()) return;
  // A go-to action shows its own destination when it runs, so only "Dest" is shown here.
  if (Destination) {
    const PDFTarget target = Destination->GetTarget();
    // Both tests are needed: a target with page index -1 counts as valid, since -1 is a set value,
    // yet it names no page.
    if (target.IsValid() && target.PageIndex >= 0 && target.PageIndex < pageCount)
      controller.ShowDocumentPosition(target);
  }
  if (!Action) return;
  // Depth first; an action met again in this run is skipped, so a cycle ends.
  std::unordered_set<const PDFCustomAction*> ran;
  // The vector serves as an explicit stack, so a long chain of actions does not deepen the call
  // stack.
  std::vector<PDFCustomAction*> pending = {Action};
  while (!pending.empty()) {
    PDFCustomAction* action = pending.back();
    pending.pop_back();
    // Null entries are elements of "Next" that were no action. The action is recorded before it
    // runs, so one that names itself is not run again.
    if (!action || !ran.insert(action).second) continue;
    action->Execute(controller);
    // Pushing in reverse makes the first follower come off the stack first. If an action has
    // followers 1 and 2, and 1 has follower 3, the run is the action, 1, 3, 2.
    if (const auto* next = action->GetNext())
      for (auto it = next->rbegin(); it != next->rend(); ++it) pending.push_back(*it);
  }
}

// --- Action base ---------------------------------------------------------------------------

PDFCustomAction::~PDFCustomAction() = default;

// The dictionary is kept for Write, which copies the entries no class wrote. "Next" stays raw
// until GetNext, so reading one action does not read the whole chain.
void PDFCustomAction::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  kind_ = dictionary.GetString(u"S");
  nextValue_ = dictionary.GetValue(u"Next");
}

const std::vector<PDFCustomAction*>* PDFCustomAction::GetNext() {
  if (!next_ && nextValue_) {
    next_ = std::make_unique<std::vector<PDFCustomAction*>>();
    PDFDocumentRepository* repository = NavigationRepositoryOf(*this);
    const auto add = [&](PDFBase* element) {
      Ref<PDFCustomAction> action = repository ? repository->GetAction(element) : nullptr;
      next_->push_back(action.get());
      // Numbered actions are held by the repository's cache, so a bare pointer is enough; an
      // unnumbered one has no other owner here and would be destroyed when the lambda returns.
      if (action && action->Number() <= 0) ownedNext_.push_back(std::move(action));
    };
    PDFBase* value = repository ? repository->ResolveReference(nextValue_.get()) : nextValue_.get();
    if (value && value->ObjectType() == PDFBaseType::Array) {
      auto* array = static_cast<PDFArray*>(value);
      for (int32_t i = 0; i < array->Count(); ++i) add(array->Elements(i));
    } else {
      // The unresolved value is passed on so that GetAction sees the reference's number and can
      // use its cache. Resolving above only tells an array from a single action.
      add(nextValue_.get());
    }
  }
  return next_.get();
}

// WriteProperties must run first, since the copying loop tells by Contains what is already
// written. "Next" is left out of the loop because WriteProperties writes it from the action
// objects. An action that was not read has no dictionary to copy from.
void PDFCustomAction::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  WriteProperties(helper, dictionary);
  PDFDocumentRepository* repository = NavigationRepositoryOf(*this);
  if (!dictionary_ || !repository) return;
  for (const auto& entry : dictionary_->Entries())
    if (!dictionary.Contains(entry.Key) && entry.Key != u"Next")
      PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                          {entry.Key.c_str()});
}

void PDFCustomAction::WriteProperties(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  // "Type" is optional: an action read without one is written without one.
  if (!dictionary_ || dictionary_->Contains(u"Type")) dictionary.AddName(u"Type", u"Action");
  dictionary.AddName(u"S", GetTypeName());
  // A single follower is also written as an array, of one element.
  if (const auto* next = GetNext()) {
    Ref<PDFWriterArray> array = helper.CreateArray();
    for (PDFCustomAction* action : *next) array->AddReference(static_cast<PDFObject*>(action));
    dictionary.AddReference(u"Next", static_cast<PDFBase*>(array.get()));
  }
}

// --- Repository's destinations and actions --------------------------------------------------

Ref<PDFCustomDestination> PDFDocumentRepository::CreateDestination(PDFBase* raw) {
  // Accepts an array, a reference to one, or a dictionary holding one under "D". Any other shape,
  // an empty array or an unknown kind gives null.
  PDFBase* value = raw;
  if (value && value->ObjectType() == PDFBaseType::IndirectReference)
    value = ResolveReference(value);
  if (value && value->ObjectType() == PDFBaseType::Dictionary)
    value = ResolveReference(static_cast<PDFDictionary*>(value)->GetValue(u"D"));
  if (!value || value->ObjectType() != PDFBaseType::Array) return nullptr;
  auto* array = static_cast<PDFArray*>(value);
  if (array->Count() == 0) return nullptr;
  // An array holding just the page is read as this kind, with left, top and zoom unset.
  core::String kind = u"XYZ";
  if (array->Count() > 1) {
    const PDFBase* element = array->Elements(1);
    if (!element || (element->ObjectType() != PDFBaseType::Name &&
                     element->ObjectType() != PDFBaseType::String))
      return nullptr;
    kind = static_cast<const PDFString*>(element)->Value();
  }
  Ref<PDFCustomDestination> destination = PDFCreateDestinationOfKind(kind, Parent());
  if (!destination) return nullptr;
  // Malformed parameters can still raise here, for instance "FitH" with 4 elements, so a bad
  // destination does not always end as null.
  destination->ReadDestination(catalog_, array);
  return destination;
}

Ref<PDFCustomAction> PDFDocumentRepository::GetAction(PDFBase* raw) {
  PDFBase* value = ResolveReference(raw);
  if (!value || value->ObjectType() != PDFBaseType::Dictionary) return nullptr;
  auto* dictionary = static_cast<PDFDictionary*>(value);
  if (!dictionary->Contains(u"S")) return nullptr;
  // An action of another "Type" is malformed: that action alone is given up (its owner
  // has none), not the document.
  if (dictionary->Contains(u"Type")) {
    const core::String type = dictionary->GetString(u"Type");
    if (type != u"Action" && type != u"A") return nullptr;
  }
  // The number comes from the value passed in, before resolving. A direct dictionary without a
  // number is not cached, so each call builds a new action for it.
  const int32_t number = raw ? raw->Number() : 0;
  if (number > 0)
    if (const auto it = actions_.find(number); it != actions_.end()) return it->second;
  // A kind no class claims is kept by the base, which runs nothing and writes it back.
  PDFActionClass cls = nullptr;
  Ref<PDFCustomAction> action = PDFActionFactory().TryGetClass(dictionary->GetString(u"S"), cls)
                                    ? cls(Parent())
                                    : MakeRef<PDFCustomAction>(Parent());
  // Cached before reading, so a "Next" that leads back finds it.
  if (number > 0) {
    actions_.emplace(number, action);
    std::lock_guard lock(lock_);
    // References to the number write the action through its class.
    if (!modelObjects_.contains(number)) modelObjects_[number] = action.get();
  }
  action->Read(value);
  return action;
}

}  // namespace qv::pdf
