// Annotations: lazy reading, flags, visibility and appearances by state.
#include "pdf/model/annotations/annotation_base.h"

#include <algorithm>

#include "core/exception.h"
#include "pdf/model/annotations/widget_annotation.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/file_value_object.h"
#include "pdf/model/page.h"
#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/shared_types.h"
#include "pdf/objects/utils.h"
#include "pdf/objects/writer_helper.h"

namespace qv::pdf {

namespace {

// Gives null when the object has no repository or one of another class, since dynamic_cast passes
// null through. The callers test for it and then go without repository services.
PDFDocumentRepository* AnnotationRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

// Solid is stored as a line style with an empty dash pattern, never as null, so the border classes
// can use lineStyle_ without a test.
Ref<PDFLineStyle> AnnotationSolidLine() {
  return MakeRef<PDFLineStyle>(std::vector<double>{}, 0);
}

// A number of a "Border" array; anything else reads as not set.
double AnnotationBorderNumber(const PDFBase* value) {
  if (value &&
      (value->ObjectType() == PDFBaseType::Integer || value->ObjectType() == PDFBaseType::Double))
    return PDFUtils::ConvertToDouble(value);
  return kNotSetValue;
}

Ref<PDFArray> AnnotationNumbers(std::initializer_list<double> values) {
  Ref<PDFArray> array = MakeRef<PDFArray>();
  for (double value : values) array->Add(MakeRef<PDFNumericObject>(value).get());
  return array;
}

// The appearance classes are written through CreateValue, which may give a form instead of a
// dictionary, so their dictionary overload of Write only throws this.
void RaiseWriteNotSupported(const char* className) {
  throw PDFException(std::string(className) +
                     ".Write is not supported. Use overload method instead");
}

}  // namespace

// --- Border style --------------------------------------------------------------------------

PDFAnnotationBorderStyle::PDFAnnotationBorderStyle(PDFObject* parent)
    : PDFObject(parent), lineStyle_(AnnotationSolidLine()) {}

PDFAnnotationBorderStyle::~PDFAnnotationBorderStyle() = default;

void PDFAnnotationBorderStyle::ReadDictionary(PDFDictionary& dictionary) {
  // read_ and styleRead_ are kept for Write: together they tell a style that came from a file
  // without "S" from one that was made in code.
  read_ = true;
  styleRead_ = dictionary.Contains(u"S");
  styleName_ = dictionary.GetString(u"S", u"S");
  width_ = static_cast<float>(dictionary.GetDouble(u"W", 1));
  if (PDFArray* dashes = dictionary.GetArray(u"D")) {
    // References among the dash entries are resolved first, because the line style is built
    // straight from the array. Without a "D" array the line style stays as it was.
    dictionary.ResolveArray(dashes);
    lineStyle_ = MakeRef<PDFLineStyle>(dashes, nullptr);
  }
}

void PDFAnnotationBorderStyle::SetLineStyle(Ref<PDFLineStyle> lineStyle) {
  // Null stands for a solid line here, which keeps lineStyle_ non-null for Style and Write.
  lineStyle_ = lineStyle ? std::move(lineStyle) : AnnotationSolidLine();
}

void PDFAnnotationBorderStyle::SetStyleName(core::StringView name) {
  if (styleName_ == name) return;
  styleName_ = core::String(name);
  LayoutChanged();
}

// The dashed kinds share the name "D" and are told apart by the length of the pattern. Only a pair
// needs the width: at width 2, {2, 2} is a dot and {8, 2} a dash. A name that is not known, or an
// empty one, counts as solid.
PDFBorderStyle PDFAnnotationBorderStyle::Style() const {
  if (styleName_ == u"B") return PDFBorderStyle::bsBeveled;
  if (styleName_ == u"I") return PDFBorderStyle::bsInset;
  if (styleName_ == u"U") return PDFBorderStyle::bsUnderline;
  if (styleName_ != u"D") return PDFBorderStyle::bsSolid;
  const std::vector<double>& pattern = lineStyle_->Pattern();
  switch (pattern.size()) {
    case 2:
      return pattern[0] == width_ ? PDFBorderStyle::bsDot : PDFBorderStyle::bsDash;
    case 4:
      return PDFBorderStyle::bsDashDot;
    case 6:
      return PDFBorderStyle::bsDashDotDot;
    default:
      return PDFBorderStyle::bsDash;
  }
}

void PDFAnnotationBorderStyle::SetStyle(PDFBorderStyle style) {
  // Also leaves a pattern from the file alone when it already counts as the wanted style: {3, 2}
  // at width 1 is a dash and is not turned into {4, 1}.
  if (Style() == style) return;
  // Widened from the float without rounding, so the first entry of a new dot pattern compares
  // equal to width_ in Style.
  const double w = width_;
  switch (style) {
    case PDFBorderStyle::bsSolid:
      SetStyleName(u"S");
      break;
    case PDFBorderStyle::bsBeveled:
      SetStyleName(u"B");
      break;
    case PDFBorderStyle::bsInset:
      SetStyleName(u"I");
      break;
    case PDFBorderStyle::bsUnderline:
      SetStyleName(u"U");
      break;
    case PDFBorderStyle::bsDot:
      CreateDashPattern({w, w});
      break;
    case PDFBorderStyle::bsDash:
      CreateDashPattern({4 * w, w});
      break;
    case PDFBorderStyle::bsDashDot:
      // The lengths of the patterns are what Style reads back: two entries for dot and dash, four
      // here, six for dash-dot-dot. Changing a length here means changing that switch too.
      CreateDashPattern({4 * w, w, w, w});
      break;
    case PDFBorderStyle::bsDashDotDot:
      CreateDashPattern({4 * w, w, w, w, w, w});
      break;
  }
}

void PDFAnnotationBorderStyle::CreateDashPattern(std::vector<double> pattern) {
  // The name and the pattern change in one batch, because a "D" name with the old pattern would be
  // read by Style as another kind.
  PerformBatchOperation([&] {
    SetStyleName(u"D");
    lineStyle_ = MakeRef<PDFLineStyle>(std::move(pattern), 0);
    // Needed besides the report of SetStyleName, which stays silent when the name was "D" already,
    // as when a dash becomes a dot.
    LayoutChanged();
  });
}

void PDFAnnotationBorderStyle::SetWidth(float width) {
  if (width_ == width) return;
  // Taken before width_ changes, because Style compares the pattern with the width: a dot {1, 1}
  // looked at after the width became 2 would count as a dash.
  const PDFBorderStyle style = Style();
  width_ = width;
  if (style == PDFBorderStyle::bsDot || style == PDFBorderStyle::bsDash ||
      style == PDFBorderStyle::bsDashDot || style == PDFBorderStyle::bsDashDotDot) {
    // The pattern follows the width, so the style stays what it was.
    styleName_.clear();
    // With the name cleared, Style gives solid, so SetStyle does not return early and builds the
    // pattern anew from the new width. A dash {4, 1} at width 1 becomes {8, 2} at width 2.
    SetStyle(style);
  }
  LayoutChanged();
}

void PDFAnnotationBorderStyle::Write(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  dictionary.Add(u"W", static_cast<double>(width_));
  // "S" is left out only when the style was read from a dictionary without it and is still solid.
  // A style made in code writes its name.
  if (!styleName_.empty() && (styleName_ != u"S" || styleRead_ || !read_))
    dictionary.AddName(u"S", styleName_);
  // The dash array itself, as a reader expects it under "D".
  if (lineStyle_->IsDashed()) {
    Ref<PDFArray> dashes = MakeRef<PDFArray>();
    for (double value : lineStyle_->Pattern()) dashes->Add(MakeRef<PDFNumericObject>(value).get());
    dictionary.Add(u"D", dashes.get());
  }
}

// --- Border array --------------------------------------------------------------------------

PDFAnnotationBorder::PDFAnnotationBorder(PDFObject* parent)
    : PDFObject(parent), lineStyle_(AnnotationSolidLine()) {}

PDFAnnotationBorder::~PDFAnnotationBorder() = default;

void PDFAnnotationBorder::ReadArray(const PDFArray& array) {
  // An array with fewer than three elements leaves the defaults in place; it is not treated as an
  // error.
  if (array.Count() <= 2) return;
  const double horizontal = AnnotationBorderNumber(array.Elements(0));
  const double vertical = AnnotationBorderNumber(array.Elements(1));
  const double width = AnnotationBorderNumber(array.Elements(2));
  // All three numbers are checked before one is stored. The abort reaches ReadProperties as an
  // exception, and the whole border is dropped there.
  if (horizontal < 0 || vertical < 0 || width < 0) PDFUtils::Abort();
  horizontalCornerRadius_ = horizontal;
  verticalCornerRadius_ = vertical;
  lineWidth_ = width;
  // Dashes are looked at only when there are exactly four elements; with three, or more than four,
  // the line style stays as it was.
  if (array.Count() != 4) return;
  const PDFBase* dashes = array.Elements(3);
  if (dashes && dashes->ObjectType() == PDFBaseType::Array) {
    lineStyle_ = MakeRef<PDFLineStyle>(dashes, nullptr);
  } else if (dashes && (dashes->ObjectType() == PDFBaseType::Integer ||
                        dashes->ObjectType() == PDFBaseType::Double)) {
    // A bare number in place of the dash array counts as a pattern of one entry: [0 0 1 3] gives
    // {3}, the same as [0 0 1 [3]].
    lineStyle_ = MakeRef<PDFLineStyle>(std::vector<double>{PDFUtils::ConvertToDouble(dashes)}, 0);
  } else {
    lineStyle_ = AnnotationSolidLine();
  }
}

void PDFAnnotationBorder::SetLineStyle(Ref<PDFLineStyle> lineStyle) {
  lineStyle_ = lineStyle ? std::move(lineStyle) : AnnotationSolidLine();
}

// True for the values of [0 0 1] without dashes. WriteProperties uses this to leave out a border
// that says nothing, unless the file had one.
bool PDFAnnotationBorder::IsDefault() const {
  return !lineStyle_->IsDashed() && horizontalCornerRadius_ == 0 && lineWidth_ == 1 &&
         verticalCornerRadius_ == 0;
}

Ref<PDFBase> PDFAnnotationBorder::CreateValue(PDFWriterHelper&) {
  Ref<PDFArray> array =
      AnnotationNumbers({horizontalCornerRadius_, verticalCornerRadius_, lineWidth_});
  if (lineStyle_->IsDashed()) {
    Ref<PDFArray> dashes = MakeRef<PDFArray>();
    for (double value : lineStyle_->Pattern()) dashes->Add(MakeRef<PDFNumericObject>(value).get());
    // The dashes go in as a nested array, also when they were read as a bare number: [0 0 1 3] is
    // written as [0 0 1 [3]].
    array->Add(dashes.get());
  }
  return array;
}

// --- Callout -------------------------------------------------------------------------------

void PDFAnnotationCallout::Read(const PDFArray& array) {
  // Only two points (four numbers) or three points (six) are accepted; for another count the
  // callout keeps its points.
  if (array.Count() != 4 && array.Count() != 6) return;
  std::vector<float> n;
  for (int32_t i = 0; i < array.Count(); ++i)
    n.push_back(static_cast<float>(PDFUtils::ConvertToDouble(array.Elements(i))));
  startPoint_ = {n[0], n[1]};
  if (n.size() == 4) {
    endPoint_ = {n[2], n[3]};
  } else {
    // With six numbers the middle pair is the knee, so the end point moves to the last pair: [10
    // 10 20 30 40 30] runs from (10, 10) over (20, 30) to (40, 30).
    kneePoint_ = {n[2], n[3]};
    endPoint_ = {n[4], n[5]};
  }
}

Ref<PDFBase> PDFAnnotationCallout::CreateValue(PDFWriterHelper&) {
  return AnnotationNumbers(
      {startPoint_.X, startPoint_.Y, kneePoint_.X, kneePoint_.Y, endPoint_.X, endPoint_.Y});
}

// --- One state's appearance ----------------------------------------------------------------

PDFAnnotationAppearance::PDFAnnotationAppearance(PDFObject* parent, Ref<PDFXForm> defaultForm,
                                                 NamedForms forms)
    : PDFObject(parent), defaultForm_(std::move(defaultForm)), forms_(std::move(forms)) {}

PDFAnnotationAppearance::~PDFAnnotationAppearance() = default;

void PDFAnnotationAppearance::SetDefaultForm(Ref<PDFXForm> form) {
  defaultForm_ = std::move(form);
}

// Names are compared exactly. Null can mean an unknown name or a name stored with a null form.
PDFXForm* PDFAnnotationAppearance::GetForm(core::StringView name) const {
  for (const auto& [key, form] : forms_)
    if (key == name) return form.get();
  return nullptr;
}

// An empty name addresses the default form. A known name has its form replaced in place, a new one
// goes to the end, so adding never makes a name appear twice.
void PDFAnnotationAppearance::AddForm(core::StringView name, Ref<PDFXForm> form) {
  if (name.empty()) {
    defaultForm_ = std::move(form);
    return;
  }
  for (auto& [key, known] : forms_)
    if (key == name) {
      known = std::move(form);
      return;
    }
  forms_.emplace_back(core::String(name), std::move(form));
}

Ref<PDFBase> PDFAnnotationAppearance::CreateValue(PDFWriterHelper& helper) {
  // Without named forms the value is the default form itself, or null if there is none; with them
  // it is a dictionary from state name to form reference. Null forms are skipped.
  if (forms_.empty()) return defaultForm_ ? defaultForm_->CreateValue(helper) : nullptr;
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  for (const auto& [name, form] : forms_)
    if (form) dictionary->AddReference(name, static_cast<PDFObject*>(form.get()));
  return dictionary;
}

void PDFAnnotationAppearance::Write(PDFWriterHelper&, PDFWriterDictionary&) {
  RaiseWriteNotSupported("TqePDFAnnotationAppearance");
}

// An appearance without named forms still yields one entry, the caller's default name, even when
// it has no default form.
std::vector<core::String> PDFAnnotationAppearance::GetNames(core::StringView defaultName) const {
  std::vector<core::String> names;
  if (forms_.empty()) {
    names.emplace_back(defaultName);
    return names;
  }
  for (const auto& entry : forms_) names.push_back(entry.first);
  return names;
}

// --- The AP dictionary ---------------------------------------------------------------------

PDFAnnotationAppearances::PDFAnnotationAppearances(PDFObject* parent) : PDFObject(parent) {}

PDFAnnotationAppearances::~PDFAnnotationAppearances() = default;

void PDFAnnotationAppearances::Load(PDFDictionary& dictionary, const PDFRectangle& rect) {
  Read(&dictionary);
  PDFDocumentRepository* repository = AnnotationRepositoryOf(*this);
  // Without a document repository all three appearances stay as they were, since the repository is
  // what creates them.
  if (!repository) return;
  normal_ = repository->CreateAppearance(dictionary, u"N");
  // Only the normal appearance gets a substitute made from the rectangle, and only when that has
  // an area. "R" and "D" may stay null; EnsureAppearanceForm falls back to the normal state for
  // them.
  if (!normal_ && rect.GetWidth() != 0 && rect.GetHeight() != 0)
    normal_ = repository->CreateAppearance(rect);
  rollover_ = repository->CreateAppearance(dictionary, u"R");
  down_ = repository->CreateAppearance(dictionary, u"D");
}

Ref<PDFBase> PDFAnnotationAppearances::CreateValue(PDFWriterHelper& helper) {
  Ref<PDFWriterDictionary> dictionary = helper.CreateDictionary();
  dictionary->AddReference(u"N", static_cast<PDFObject*>(normal_.get()));
  dictionary->AddReference(u"R", static_cast<PDFObject*>(rollover_.get()));
  dictionary->AddReference(u"D", static_cast<PDFObject*>(down_.get()));
  return dictionary;
}

void PDFAnnotationAppearances::Write(PDFWriterHelper&, PDFWriterDictionary&) {
  RaiseWriteNotSupported("TqePDFAnnotationAppearances");
}

PDFAnnotationAppearance* PDFAnnotationAppearances::GetAppearance(
    PDFAnnotationAppearanceState state) const {
  switch (state) {
    case PDFAnnotationAppearanceState::asNormal:
      return normal_.get();
    case PDFAnnotationAppearanceState::asRollover:
      return rollover_.get();
    case PDFAnnotationAppearanceState::asDown:
      return down_.get();
  }
  return nullptr;
}

void PDFAnnotationAppearances::SetForm(Ref<PDFXForm> form) {
  form_ = std::move(form);
}

void PDFAnnotationAppearances::SetStateForm(PDFAnnotationAppearanceState state,
                                            core::StringView name, Ref<PDFXForm> form) {
  // A reference to the member itself, so that an appearance made below is stored in the slot of
  // its state.
  Ref<PDFAnnotationAppearance>& appearance =
      state == PDFAnnotationAppearanceState::asNormal     ? normal_
      : state == PDFAnnotationAppearanceState::asRollover ? rollover_
                                                          : down_;
  if (!appearance) appearance = MakeRef<PDFAnnotationAppearance>(this);
  appearance->AddForm(name, std::move(form));
}

// Lists the normal, rollover and down names in that order without removing repeats. A default form
// under "N" and forms On and Off under "D" give N, On, Off; a name used by two states comes twice.
std::vector<core::String> PDFAnnotationAppearances::Names() const {
  std::vector<core::String> names;
  const auto add = [&](const PDFAnnotationAppearance* appearance, const char16_t* defaultName) {
    if (!appearance) return;
    for (core::String& name : appearance->GetNames(defaultName)) names.push_back(std::move(name));
  };
  add(normal_.get(), u"N");
  add(rollover_.get(), u"R");
  add(down_.get(), u"D");
  return names;
}

// --- Annotation ----------------------------------------------------------------------------

PDFCustomAnnotation::PDFCustomAnnotation(PDFPage* page) : PDFObject(page), page_(page) {}

// Starts resolved, because the values come from the caller and there is no dictionary to read.
// With dictionary_ null, Had answers true for each key.
PDFCustomAnnotation::PDFCustomAnnotation(PDFPage* page, const PDFRectangle& rect, uint16_t flags)
    : PDFObject(page), page_(page), resolved_(true), rect_(rect), flags_(flags) {}

PDFCustomAnnotation::~PDFCustomAnnotation() {
  // The registry is given this address to drop, so it must happen while the object still exists.
  if (modelRegistry_) modelRegistry_->UnregisterModelObject(Number(), this);
}

// Only remembers the dictionary and the raw "AP" value. The other keys are read by the first
// accessor that calls EnsureResolved, and "AP" is built later still, in Appearance.
void PDFCustomAnnotation::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  appearanceRawObject_ = dictionary.GetValue(u"AP");
  resolved_ = false;
}

void PDFCustomAnnotation::EnsureResolved() {
  // The quick way out without the lock. The acquire pairs with the release store below, so a
  // thread that sees true also sees the fields that were read. Under the lock the flag is tested
  // again, as another thread may have finished in the meantime.
  if (resolved_.load(std::memory_order_acquire)) return;
  const auto resolve = [&] {
    // A property asked for while the keys are read (on this thread) reads what is there.
    if (resolved_.load(std::memory_order_relaxed) || resolving_) return;
    resolving_ = true;
    try {
      if (dictionary_) LockAndRun([&] { ReadProperties(*dictionary_); });
    } catch (const core::Exception&) {
      // A malformed entry ends the read (the silent abort among others): the keys read
      // before it stay, the others keep their defaults.
    }
    resolving_ = false;
    // Stored last and also after a failed read, so a damaged dictionary is read once and not at
    // each access.
    resolved_.store(true, std::memory_order_release);
  };
  if (PDFCustomRepository* repository = GetRepository())
    repository->RunLocked(resolve);
  else
    resolve();
}

void PDFCustomAnnotation::ReadProperties(PDFDictionary& dictionary) {
  // A damaged entry leaves its default; the others are still read.
  const auto read = [](auto&& proc) {
    try {
      proc();
    } catch (const core::Exception&) {
    }
  };
  read([&] { rect_ = dictionary.GetRectangleEx(u"Rect"); });
  read([&] { contents_ = dictionary.GetTextString(u"Contents"); });
  read([&] { name_ = dictionary.GetTextString(u"NM"); });
  // Keeps the low 16 bits, the width of flags_: 65540 (0x10004) is stored as 4.
  read([&] { flags_ = static_cast<uint16_t>(dictionary.GetInteger(u"F", 0) & 0xFFFF); });
  read([&] { appearanceName_ = dictionary.GetString(u"AS"); });
  read([&] { modified_ = dictionary.GetDate(u"M"); });
  read([&] { subtype_ = dictionary.GetString(u"Subtype"); });
  read([&] { structParent_ = dictionary.GetInteger(u"StructParent", kNotSetValue); });
  read([&] {
    if (PDFArray* components = dictionary.GetArray(u"C")) {
      // The components may be references, so they are resolved before the color is made from them.
      dictionary.ResolveArray(components);
      color_ = PDFColor::FromArray(components);
    }
  });
  try {
    if (PDFArray* array = dictionary.GetArray(u"Border")) {
      dictionary.ResolveArray(array);
      // Assigned before it is read, which is why the handler below has to set border_ back to
      // null. An array that is too short does not throw and leaves a border with default values.
      border_ = MakeRef<PDFAnnotationBorder>(this);
      border_->ReadArray(*array);
    }
  } catch (const core::Exception&) {
    // A negative or damaged "Border" is dropped without a message.
    border_ = nullptr;
  }
}

const PDFRectangle& PDFCustomAnnotation::Rect() {
  EnsureResolved();
  return rect_;
}

PDFPageRect PDFCustomAnnotation::PageRect() {
  if (!page_) return PDFPageRect::Invalid();
  const PDFRectangle& r = Rect();
  const float h = page_->Size().Y;
  // Rect counts upwards from the bottom of the page, the result downwards from its top. On a page
  // 800 high, a Rect with bottom 700 and top 750 becomes top 50 and bottom 100.
  return PDFPageRect(page_->Index(), core::RectF{r.Left, h - r.Top, r.Right, h - r.Bottom});
}

void PDFCustomAnnotation::SetRect(const PDFRectangle& rect) {
  // The keys are read before the new value is stored; a later first read would put the file's
  // rectangle back over it. The other setters do the same for this reason.
  EnsureResolved();
  rect_ = rect;
}

uint16_t PDFCustomAnnotation::Flags() {
  EnsureResolved();
  return flags_;
}

const core::String& PDFCustomAnnotation::AppearanceName() {
  EnsureResolved();
  return appearanceName_;
}

void PDFCustomAnnotation::SetAppearanceName(core::StringView name) {
  EnsureResolved();
  if (name == appearanceName_) return;
  appearanceName_ = core::String(name);
  LayoutChanged();
}

const core::String& PDFCustomAnnotation::Contents() {
  EnsureResolved();
  return contents_;
}

const core::String& PDFCustomAnnotation::Name() {
  EnsureResolved();
  return name_;
}

const PDFColor& PDFCustomAnnotation::Color() {
  EnsureResolved();
  return color_;
}

double PDFCustomAnnotation::Modified() {
  EnsureResolved();
  return modified_;
}

void PDFCustomAnnotation::SetModified(double value) {
  EnsureResolved();
  if (modified_ == value) return;
  modified_ = value;
  DataChanged();
}

int32_t PDFCustomAnnotation::StructParent() {
  EnsureResolved();
  return structParent_;
}

PDFAnnotationBorder* PDFCustomAnnotation::Border() {
  EnsureResolved();
  // Null when the annotation has no "Border" or when the one in the file was dropped as damaged.
  return border_.get();
}

namespace {

// Whether every form of appearances the file did not hold is empty, as those built to draw a
// link without a border are: written, they would only grow the file.
bool AppearancesDrawNothing(PDFAnnotationAppearances& appearances) {
  const auto empty = [](PDFXForm* form) { return !form || form->Commands().Count() == 0; };
  if (!empty(appearances.Form())) return false;
  for (PDFAnnotationAppearance* appearance :
       {appearances.Normal(), appearances.Rollover(), appearances.Down()}) {
    if (!appearance) continue;
    if (!empty(appearance->DefaultForm())) return false;
    for (const auto& named : appearance->Forms())
      if (!empty(named.second.get())) return false;
  }
  return true;
}

}  // namespace

void PDFCustomAnnotation::Write(PDFWriterHelper& helper, PDFWriterDictionary& dictionary) {
  // Without this, an annotation that nobody has looked at yet would be written with default values
  // in place of the file's.
  EnsureResolved();
  WriteProperties(helper, dictionary);
  PDFDocumentRepository* repository = AnnotationRepositoryOf(*this);
  if (!dictionary_ || !repository || !WritesOtherKeysAsRead()) return;
  // Runs after WriteProperties, so what the model wrote wins. IsModelKey holds back keys the model
  // left out on purpose: if the contents are empty now, the "Contents" of the file must not come
  // back.
  for (const auto& entry : dictionary_->Entries())
    if (!dictionary.Contains(entry.Key) && !IsModelKey(entry.Key))
      PDFFileValueObject::AddValuesAsRead(helper, *repository, *dictionary_, dictionary,
                                          {entry.Key.c_str()});
}

bool PDFCustomAnnotation::IsModelKey(core::StringView key) const {
  // A date that could not be read goes back as read.
  if (key == u"M") return modified_ != kNotSetDate;
  static constexpr core::StringView kKeys[] = {
      u"Type", u"Subtype", u"P",  u"Rect",   u"Contents", u"NM",          u"M",
      u"F",    u"AS",      u"AP", u"Border", u"C",        u"StructParent"};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

// True for an annotation without a dictionary, so a new one gets "Type" and "P", while one from a
// file gets them only if they were there.
bool PDFCustomAnnotation::Had(core::StringView key) const {
  return !dictionary_ || dictionary_->Contains(key);
}

void PDFCustomAnnotation::WriteProperties(PDFWriterHelper&, PDFWriterDictionary& dictionary) {
  if (Had(u"Type")) dictionary.AddName(u"Type", u"Annot");
  // The base class stands for subtypes without a class of their own: their "Subtype" as
  // read.
  const core::String subtype = GetTypeName() == u"Annot" ? subtype_ : GetTypeName();
  if (!subtype.empty()) dictionary.AddName(u"Subtype", subtype);
  if (page_ && Had(u"P")) dictionary.AddReference(u"P", static_cast<PDFObject*>(page_));
  dictionary.Add(u"Rect", rect_, false);
  if (!contents_.empty()) dictionary.Add(u"Contents", core::StringView(contents_));
  if (!name_.empty()) dictionary.Add(u"NM", core::StringView(name_));
  dictionary.AddDate(u"M", modified_);
  // dictionary_ is tested as well because Had is true for new annotations; those write "F" only
  // when a flag is set. Zero flags are written if the file had the key.
  if (flags_ != 0 || (dictionary_ && Had(u"F"))) dictionary.Add(u"F", static_cast<int32_t>(flags_));
  dictionary.AddName(u"AS", appearanceName_);
  // An "AP" that came from the file is written even when it draws nothing. One built here is
  // written only when some form has commands.
  if (PDFAnnotationAppearances* appearances = Appearance();
      appearances && (appearanceRawObject_ || !AppearancesDrawNothing(*appearances)))
    dictionary.AddInline(u"AP", appearances);
  if (border_ && (!border_->IsDefault() || (dictionary_ && Had(u"Border"))))
    dictionary.AddInline(u"Border", border_.get());
  if (!color_.IsNull()) dictionary.Add(u"C", color_.Components(), false);
  if (structParent_ != 0 && structParent_ != kNotSetValue)
    dictionary.Add(u"StructParent", structParent_);
}

bool PDFCustomAnnotation::IsVisible() {
  if (IsFlagSet(kNoView | kHidden)) return false;
  // A rectangle without width or without height has nothing to show, so it counts as not visible
  // whatever the flags say.
  const PDFRectangle rect = DrawingRect();
  return rect.GetWidth() != 0 && rect.GetHeight() != 0;
}

PDFAnnotationAppearances* PDFCustomAnnotation::Appearance() {
  if (!appearanceLoaded_) {
    // Set before the work starts, so an "AP" that fails to load is not tried again, and a call
    // made during loading returns what is there instead of starting over.
    appearanceLoaded_ = true;
    EnsureResolved();
    if (PDFDocumentRepository* repository = AnnotationRepositoryOf(*this);
        repository && appearanceRawObject_) {
      try {
        appearance_ = repository->GetAnnotationAppearance(appearanceRawObject_.get(), rect_);
      } catch (const core::Exception&) {
        // An "AP" that cannot be read counts as none.
      }
    }
  }
  return appearance_.get();
}

PDFXForm* PDFCustomAnnotation::GetAppearanceForm(PDFAnnotationAppearanceState state) {
  return GetAppearanceForm(state, AppearanceName());
}

PDFXForm* PDFCustomAnnotation::GetAppearanceForm(PDFAnnotationAppearanceState state,
                                                 core::StringView name) {
  PDFAnnotationAppearances* appearances = Appearance();
  if (!appearances) return nullptr;
  PDFAnnotationAppearance* appearance = appearances->GetAppearance(state);
  if (!appearance) return nullptr;
  PDFXForm* form = nullptr;
  // The named form is tried first. The default form steps in when the name is empty or unknown or
  // its form is null, but only if UseDefaultAppearance allows it.
  if (!name.empty() && !appearance->Forms().empty()) form = appearance->GetForm(name);
  if (!form && UseDefaultAppearance()) form = appearance->DefaultForm();
  return form;
}

PDFXForm* PDFCustomAnnotation::CreateAppearanceForm(PDFAnnotationAppearanceState state,
                                                    core::StringView name) {
  PDFDocumentRepository* repository = AnnotationRepositoryOf(*this);
  if (!repository) return nullptr;
  const PDFRectangle& rect = Rect();
  Ref<PDFXForm> form =
      repository->CreateForm(PDFRectangle(0, 0, rect.GetWidth(), rect.GetHeight()));
  // Asking Appearance first loads the "AP" of the file, so the new form joins its other states. It
  // also marks the loading as done, so a later call cannot replace the object made here.
  if (!Appearance()) appearance_ = MakeRef<PDFAnnotationAppearances>(this);
  appearance_->SetStateForm(state, name, form);
  return form.get();
}

PDFXForm* PDFCustomAnnotation::EnsureAppearanceForm(PDFAnnotationAppearanceState state) {
  PDFXForm* form = GetAppearanceForm(state);
  // A missing rollover or down form is not built on its own: the normal form is used, and if that
  // is missing too, it is the normal one that gets created.
  if (!form && state != PDFAnnotationAppearanceState::asNormal) {
    state = PDFAnnotationAppearanceState::asNormal;
    form = GetAppearanceForm(state);
  }
  return EnsureAppearanceForm(state, form);
}

PDFXForm* PDFCustomAnnotation::EnsureAppearanceForm(PDFAnnotationAppearanceState state,
                                                    PDFXForm* form) {
  // Stays true when the check throws, so a form that cannot be examined is built again.
  bool rebuild = true;
  try {
    rebuild = NeedsAppearanceRebuild(form);
  } catch (const core::Exception&) {
  }
  if (rebuild) {
    // Can still be null afterwards when there is no document repository, hence the tests below.
    if (!form) form = CreateAppearanceForm(state);
    // An appearance made for drawing is no change of the document: reported, it would
    // mark an untouched file modified and have every viewer draw the page again, which
    // builds it again (a link without a border builds an empty one each time).
    if (form) form->BeginUpdate();
    try {
      Rebuild(form);
    } catch (...) {
      // Keeps BeginUpdate paired with CancelUpdate when building fails, before the exception goes
      // on to the caller.
      if (form) form->CancelUpdate();
      throw;
    }
    if (form) form->CancelUpdate();
    // The built appearance is saved with the page's annotations.
    if (PDFPageData* data = page_ ? page_->GetPageData() : nullptr) data->SetAnnotationsChanged();
  }
  return form;
}

bool PDFCustomAnnotation::NeedsAppearanceRebuild(PDFXForm* form) {
  return !form || form->Commands().Count() == 0;
}

void PDFCustomAnnotation::Rebuild(PDFXForm* form) {
  if (!form) return;
  // Without a builder the form stays as it is, possibly empty.
  if (std::unique_ptr<PDFAnnotationAppearanceBuilder> builder = CreateAppearanceBuilder())
    builder->RebuildAppearance(*form);
}

// --- Widget remover and flattener ----------------------------------------------------------

PDFWidgetAnnotationRemover::PDFWidgetAnnotationRemover(PDFPage& page) : page_(page) {}

PDFWidgetAnnotationRemover::~PDFWidgetAnnotationRemover() = default;

bool PDFWidgetAnnotationRemover::Remove(const std::vector<PDFWidgetAnnotation*>& widgets) {
  PDFPageData* data = page_.GetPageData();
  if (!data) return false;
  PDFAnnotationList& list = data->Annotations();
  bool removed = false;
  // The index moves on only when an entry stays. After a removal the next entry has slipped into
  // place i: taking w out of a, w, b at 1 leaves b at 1, and stepping on would miss it.
  for (size_t i = 0; i < list.size();) {
    auto* widget = dynamic_cast<PDFWidgetAnnotation*>(list[i].get());
    if (widget && std::find(widgets.begin(), widgets.end(), widget) != widgets.end()) {
      // Held while it goes: the list may hold the last reference.
      const Ref<PDFCustomAnnotation> hold = widget;
      if (RemoveAnnotation(*widget)) {
        removed = true;
        continue;
      }
    }
    ++i;
  }
  return removed;
}

// Finds the widget by address and returns false if it is not on this page. Erasing can release the
// last reference, so a caller that uses the widget afterwards must hold one, as Remove does.
bool PDFWidgetAnnotationRemover::RemoveAnnotation(PDFWidgetAnnotation& widget) {
  PDFPageData* data = page_.GetPageData();
  if (!data) return false;
  PDFAnnotationList& list = data->Annotations();
  const auto it = std::find_if(list.begin(), list.end(), [&](const Ref<PDFCustomAnnotation>& a) {
    return a.get() == &widget;
  });
  if (it == list.end()) return false;
  list.erase(it);
  data->SetAnnotationsChanged();
  return true;
}

PDFWidgetAnnotationFlattener::PDFWidgetAnnotationFlattener(PDFPage& page)
    : PDFWidgetAnnotationRemover(page),
      // A page without resources gets some: the drawn appearances are named in them.
      constructor_(std::make_unique<PDFCommandConstructor>(page.EnsureResources())) {
  // The page's own commands are enclosed in a save and restore, so a matrix, clip or color they
  // leave behind does not affect the appearances drawn after them.
  constructor_->SaveGraphicsState();
  if (PDFPageData* data = page.GetPageData()) constructor_->AddCommands(data->CommandsData());
  constructor_->RestoreGraphicsState();
}

// The new content reaches the page only here, so the page must outlive the flattener. If no
// appearance was drawn, the commands of the page are left untouched.
PDFWidgetAnnotationFlattener::~PDFWidgetAnnotationFlattener() {
  if (!replaceCommands_) return;
  if (PDFPageData* data = Page().GetPageData()) data->ReplaceCommands(constructor_->Commands());
}

bool PDFWidgetAnnotationFlattener::RemoveAnnotation(PDFWidgetAnnotation& widget) {
  // Removal comes first, so a widget that is not in the page's list is never drawn. The widget is
  // still used below, which relies on the reference held by the caller.
  if (!PDFWidgetAnnotationRemover::RemoveAnnotation(widget)) return false;
  const PDFRectangle& rect = widget.Rect();
  // True means removed, not drawn: a hidden widget or one without an area leaves the list and adds
  // nothing to the page content.
  if (widget.IsHidden() || rect.GetWidth() <= 0 || rect.GetHeight() <= 0) return true;
  if (PDFXForm* form = widget.EnsureAppearance()) {
    // The matrix places the form's own box on the widget's rectangle, so the drawing stays where
    // the widget was.
    constructor_->DrawForm(form, form->GetTransformationMatrix(rect));
    replaceCommands_ = true;
  }
  return true;
}

}  // namespace qv::pdf
