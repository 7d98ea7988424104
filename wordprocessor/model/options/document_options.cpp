// Field, mail-merge, save, search, printing, table, bookmark, range-permission,
// spell-checker, auto-correct and authentication options.
#include "wordprocessor/model/options/document_options.h"

#include <atomic>

#include "platform/components/component.h"

namespace qv::wp {

namespace {

// Empty, or only characters up to U+0020: the empty name; anything else unchanged.
core::String NormalizedFileName(const core::String& name) {
  for (const char16_t c : name)
    if (c > u' ') return name;
  return core::String();
}

}  // namespace

// Fields.

void FieldOptions::CopyFrom(const FieldOptions& source) {
  highlightColor_ = source.HighlightColor();
  highlightMode_ = source.HighlightMode();
  useCurrentCultureDateTimeFormat_ = source.UseCurrentCultureDateTimeFormat();
}

void FieldOptions::Assign(const RichTextNotificationOptions* source) {
  if (const auto* s = dynamic_cast<const FieldOptions*>(source)) CopyFrom(*s);
  RichTextNotificationOptions::Assign(source);
}

void FieldOptions::DoReset() {
  SetHighlightMode(FieldsHighlightMode::Auto);
  SetHighlightColor(0xFFC0C0C0);
  SetUseCurrentCultureDateTimeFormat(false);
  SetUpdateDocVariablesBeforePrint(true);
  SetUpdateDocVariablesBeforeCopy(true);
  SetUpdateFieldsOnPaste(true);
  SetThrowExceptionOnInvalidFormatSwitch(true);
}

// Mail merge.

MailMergeCustomSeparators::MailMergeCustomSeparators(
    const core::String& maskGroupSeparator, const core::String& maskDecimalSeparator,
    const core::String& fieldResultGroupSeparator, const core::String& fieldResultDecimalSeparator)
    : fieldResultDecimalSeparator_(fieldResultDecimalSeparator),
      fieldResultGroupSeparator_(fieldResultGroupSeparator),
      maskDecimalSeparator_(maskDecimalSeparator),
      maskGroupSeparator_(maskGroupSeparator) {}

void MailMergeCustomSeparators::Clear() {
  fieldResultDecimalSeparator_.clear();
  fieldResultGroupSeparator_.clear();
  maskDecimalSeparator_.clear();
  maskGroupSeparator_.clear();
}

bool MailMergeCustomSeparators::IsEmpty() const {
  return fieldResultDecimalSeparator_.empty() && fieldResultGroupSeparator_.empty() &&
         maskDecimalSeparator_.empty() && maskGroupSeparator_.empty();
}

void MailMergeCustomSeparators::Assign(const platform::components::Persistent& source) {
  const auto* s = dynamic_cast<const MailMergeCustomSeparators*>(&source);
  if (!s || s == this) return;
  fieldResultDecimalSeparator_ = s->fieldResultDecimalSeparator_;
  fieldResultGroupSeparator_ = s->fieldResultGroupSeparator_;
  maskDecimalSeparator_ = s->maskDecimalSeparator_;
  maskGroupSeparator_ = s->maskGroupSeparator_;
}

// Hears the destruction of the data source and clears it.
class RichTextMailMergeOptions::DataSourceWatcher : public platform::components::Component {
 public:
  explicit DataSourceWatcher(RichTextMailMergeOptions* owner) : owner_(owner) {}

 protected:
  void Notification(Component* component, platform::components::Operation operation) override {
    Component::Notification(component, operation);
    if (operation == platform::components::Operation::Remove && component &&
        component == owner_->dataSource_)
      owner_->SetDataSource(nullptr);
  }

 private:
  RichTextMailMergeOptions* owner_;
};

RichTextMailMergeOptions::RichTextMailMergeOptions()
    : customSeparators_(std::make_unique<MailMergeCustomSeparators>()),
      watcher_(std::make_unique<DataSourceWatcher>(this)) {}

RichTextMailMergeOptions::~RichTextMailMergeOptions() {
  // The watcher detaches itself from the data source as it goes.
  watcher_.reset();
}

void RichTextMailMergeOptions::SetDataSource(platform::components::Component* value) {
  if (value == dataSource_) return;
  if (dataSource_) watcher_->RemoveFreeNotification(dataSource_);
  dataSource_ = value;
  if (value) watcher_->FreeNotification(value);
  DoChanged(RichTextOptionsAction::DataSource);
}

void RichTextMailMergeOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const RichTextMailMergeOptions*>(source)) {
      customSeparators_->Assign(s->CustomSeparators());
      SetDataSource(s->DataSource());
      keepLastParagraph_ = s->KeepLastParagraph();
      SetViewMergedData(s->ViewMergedData());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void RichTextMailMergeOptions::DoReset() {
  SetDataSource(nullptr);
  SetViewMergedData(false);
  keepLastParagraph_ = false;
  customSeparators_->Clear();
}

// Saving.

void DocumentSaveOptions::SetCurrentFileName(const core::String& value) {
  SetOption(currentFileName_, NormalizedFileName(value), RichTextOptionsAction::CurrentFileName);
}

void DocumentSaveOptions::SetDefaultFileName(const core::String& value) {
  SetOption(defaultFileName_, NormalizedFileName(value), RichTextOptionsAction::DefaultFileName);
}

void DocumentSaveOptions::DoReset() {
  SetCurrentFileName(core::String());
  SetCurrentFormat(RichTextDocumentFormat::Undefined);
  SetDefaultFileName(core::String());
  SetDefaultFormat(RichTextDocumentFormat::Rtf);
  hideInOpenDialog_ = false;
  hideInSaveDialog_ = false;
}

// Search, printing and tables.

void DocumentSearchOptions::DoReset() {
  SetRegExResultMaxGuaranteedLength(128);
}

void PrintingOptions::DoReset() {
  SetEnablePageBackgroundOnPrint(false);
  SetUpdateDocVariablesBeforePrint(true);
}

void TableOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const TableOptions*>(source)) SetGridLines(s->GridLines());
    RichTextNotificationOptions::Assign(source);
  });
}

void TableOptions::DoReset() {
  SetGridLines(RichTextTableGridLinesVisibility::Auto);
}

// Bookmarks and range permissions.

void BookmarkOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const BookmarkOptions*>(source)) {
      SetVisibility(s->Visibility());
      SetColor(s->Color());
      SetAllowNameResolution(s->AllowNameResolution());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void BookmarkOptions::DoReset() {
  SetVisibility(defaultVisibility_);
  SetColor(kBookmarkDefaultColor);
  SetAllowNameResolution(defaultAllowNameResolution_);
}

AlphaColor RangePermissionOptions::GetColor() {
  static constexpr AlphaColor kPalette[] = {0xFFD5D5FF, 0xFFFFD5FF, 0xFFFFE6D5, 0xFFD5FFFE,
                                            0xFFFFFED5, 0xFFE9E9E9, 0xFFFFD5D5, 0xFFD5FFD5};
  // One position for the whole program; atomic so that two documents on two threads
  // still each get a palette entry.
  static std::atomic<uint32_t> position{0};
  return kPalette[position.fetch_add(1, std::memory_order_relaxed) % std::size(kPalette)];
}

void RangePermissionOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const RangePermissionOptions*>(source)) {
      SetBracketsColor(s->BracketsColor());
      SetColor(s->Color());
      SetHighlightBracketsColor(s->HighlightBracketsColor());
      SetHighlightColor(s->HighlightColor());
      SetVisibility(s->Visibility());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void RangePermissionOptions::DoReset() {
  SetVisibility(RichTextRangePermissionVisibility::Auto);
  SetColor(0xFF7F7F7F);
  SetHighlightColor(0xFFFFFED5);
  SetBracketsColor(0xFF7F7F7F);
  SetHighlightBracketsColor(0xFFA4A000);
}

// Spell checking, auto-correction and authentication.

void SpellCheckerOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const SpellCheckerOptions*>(source)) {
      SetAutoDetectDocumentCulture(s->AutoDetectDocumentCulture());
      SetIgnoreNoProof(s->IgnoreNoProof());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void SpellCheckerOptions::DoReset() {
  SetAutoDetectDocumentCulture(true);
  SetIgnoreNoProof(false);
}

void AutoCorrectOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const AutoCorrectOptions*>(source))
      SetDetectUrls(s->DetectUrls());
    RichTextNotificationOptions::Assign(source);
  });
}

void AutoCorrectOptions::DoReset() {
  SetDetectUrls(true);
}

void AuthenticationOptions::Assign(const RichTextNotificationOptions* source) {
  InUpdate([&] {
    if (const auto* s = dynamic_cast<const AuthenticationOptions*>(source)) {
      SetEMail(s->EMail());
      SetGroup(s->Group());
      SetPassword(s->Password());
      SetUserName(s->UserName());
    }
    RichTextNotificationOptions::Assign(source);
  });
}

void AuthenticationOptions::DoReset() {
  SetUserName(core::String());
  SetGroup(core::String());
  SetEMail(core::String());
  SetPassword(core::String());
}

}  // namespace qv::wp
