// Annotations: lazy reading, flags, visibility and appearances by state.
#include "pdf/model/annotations/annotation_base.h"

#include <algorithm>

#include "core/exception.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/page.h"
#include "pdf/objects/dictionary.h"

namespace qv::pdf {

namespace {

PDFDocumentRepository* AnnotationRepositoryOf(const PDFObject& object) {
  return dynamic_cast<PDFDocumentRepository*>(object.GetRepository());
}

}  // namespace

// --- One state's appearance ----------------------------------------------------------------

PDFAnnotationAppearance::PDFAnnotationAppearance(PDFObject* parent, Ref<PDFXForm> defaultForm,
                                                 NamedForms forms)
    : PDFObject(parent), defaultForm_(std::move(defaultForm)), forms_(std::move(forms)) {}

PDFAnnotationAppearance::~PDFAnnotationAppearance() = default;

void PDFAnnotationAppearance::SetDefaultForm(Ref<PDFXForm> form) {
  defaultForm_ = std::move(form);
}

PDFXForm* PDFAnnotationAppearance::GetForm(core::StringView name) const {
  for (const auto& [key, form] : forms_)
    if (key == name) return form.get();
  return nullptr;
}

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
  if (!repository) return;
  normal_ = repository->CreateAppearance(dictionary, u"N");
  if (!normal_ && rect.GetWidth() != 0 && rect.GetHeight() != 0)
    normal_ = repository->CreateAppearance(rect);
  rollover_ = repository->CreateAppearance(dictionary, u"R");
  down_ = repository->CreateAppearance(dictionary, u"D");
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
  Ref<PDFAnnotationAppearance>& appearance =
      state == PDFAnnotationAppearanceState::asNormal     ? normal_
      : state == PDFAnnotationAppearanceState::asRollover ? rollover_
                                                          : down_;
  if (!appearance) appearance = MakeRef<PDFAnnotationAppearance>(this);
  appearance->AddForm(name, std::move(form));
}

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

PDFCustomAnnotation::PDFCustomAnnotation(PDFPage* page, const PDFRectangle& rect, uint16_t flags)
    : PDFObject(page), page_(page), resolved_(true), rect_(rect), flags_(flags) {}

PDFCustomAnnotation::~PDFCustomAnnotation() = default;

void PDFCustomAnnotation::ReadDictionary(PDFDictionary& dictionary) {
  dictionary_ = &dictionary;
  appearanceRawObject_ = dictionary.GetValue(u"AP");
  resolved_ = false;
}

void PDFCustomAnnotation::EnsureResolved() {
  if (resolved_) return;
  resolved_ = true;
  if (dictionary_) LockAndRun([&] { ReadProperties(*dictionary_); });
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
  read([&] { flags_ = static_cast<uint16_t>(dictionary.GetInteger(u"F", 0) & 0xFFFF); });
  read([&] { appearanceName_ = dictionary.GetString(u"AS"); });
}

const PDFRectangle& PDFCustomAnnotation::Rect() {
  EnsureResolved();
  return rect_;
}

uint16_t PDFCustomAnnotation::Flags() {
  EnsureResolved();
  return flags_;
}

const core::String& PDFCustomAnnotation::AppearanceName() {
  EnsureResolved();
  return appearanceName_;
}

const core::String& PDFCustomAnnotation::Contents() {
  EnsureResolved();
  return contents_;
}

const core::String& PDFCustomAnnotation::Name() {
  EnsureResolved();
  return name_;
}

bool PDFCustomAnnotation::IsVisible() {
  if (IsFlagSet(kNoView | kHidden)) return false;
  return rect_.GetWidth() != 0 && rect_.GetHeight() != 0;
}

PDFAnnotationAppearances* PDFCustomAnnotation::Appearance() {
  if (!appearanceLoaded_) {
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
  if (!Appearance()) appearance_ = MakeRef<PDFAnnotationAppearances>(this);
  appearance_->SetStateForm(state, name, form);
  return form.get();
}

PDFXForm* PDFCustomAnnotation::EnsureAppearanceForm(PDFAnnotationAppearanceState state) {
  PDFXForm* form = GetAppearanceForm(state);
  if (!form && state != PDFAnnotationAppearanceState::asNormal) {
    state = PDFAnnotationAppearanceState::asNormal;
    form = GetAppearanceForm(state);
  }
  return EnsureAppearanceForm(state, form);
}

PDFXForm* PDFCustomAnnotation::EnsureAppearanceForm(PDFAnnotationAppearanceState state,
                                                    PDFXForm* form) {
  bool rebuild = true;
  try {
    rebuild = NeedsAppearanceRebuild(form);
  } catch (const core::Exception&) {
  }
  if (rebuild) {
    if (!form) form = CreateAppearanceForm(state);
    Rebuild(form);
  }
  return form;
}

bool PDFCustomAnnotation::NeedsAppearanceRebuild(PDFXForm* form) {
  return !form || form->Commands().Count() == 0;
}

void PDFCustomAnnotation::Rebuild(PDFXForm* form) {
  if (!form) return;
  if (std::unique_ptr<PDFAnnotationAppearanceBuilder> builder = CreateAppearanceBuilder())
    builder->RebuildAppearance(*form);
}

}  // namespace qv::pdf
