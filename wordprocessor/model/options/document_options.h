// The document-level choices that are not formatting: field highlighting and updates,
// mail merge with its custom number separators, the current and default file names and
// formats, search, printing, table grid lines, bookmark and range-permission display,
// spell checking, URL detection and the current user's identity for editing permissions.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "platform/components/persistent.h"
#include "wordprocessor/model/base/options_base.h"
#include "wordprocessor/model/units/events.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::platform::components {
// A declaration is enough here, because the mail merge options below only hold and return a
// pointer to the component. Code that calls the component through that pointer needs the full
// type.
class Component;
}

namespace qv::wp {

// How fields are highlighted and when they are refreshed.
class FieldOptions : public RichTextNotificationOptions {
 public:
  FieldsHighlightMode HighlightMode() const { return highlightMode_; }
  void SetHighlightMode(FieldsHighlightMode value) {
    // SetOption receives the field, the new value and the action that tells listeners which option
    // changed. Assigning the field directly would leave them without a report.
    SetOption(highlightMode_, value, RichTextOptionsAction::HighlightMode);
  }
  AlphaColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(AlphaColor value) {
    SetOption(highlightColor_, value, RichTextOptionsAction::HighlightColor);
  }
  bool UseCurrentCultureDateTimeFormat() const { return useCurrentCultureDateTimeFormat_; }
  void SetUseCurrentCultureDateTimeFormat(bool value) {
    SetOption(useCurrentCultureDateTimeFormat_, value,
              RichTextOptionsAction::UseCurrentCultureForDateTimeFormatting);
  }
  bool UpdateDocVariablesBeforePrint() const { return updateDocVariablesBeforePrint_; }
  void SetUpdateDocVariablesBeforePrint(bool value) {
    // PrintingOptions has an option of the same name that reports this same action from its own
    // field. The two are not linked: setting one to false leaves the other as it was, so a
    // listener must tell them apart by the object and not by the action.
    SetOption(updateDocVariablesBeforePrint_, value,
              RichTextOptionsAction::UpdateDocVariablesBeforePrint);
  }
  bool UpdateDocVariablesBeforeCopy() const { return updateDocVariablesBeforeCopy_; }
  void SetUpdateDocVariablesBeforeCopy(bool value) {
    SetOption(updateDocVariablesBeforeCopy_, value,
              RichTextOptionsAction::UpdateDocVariablesBeforeCopy);
  }
  bool UpdateFieldsOnPaste() const { return updateFieldsOnPaste_; }
  void SetUpdateFieldsOnPaste(bool value) {
    SetOption(updateFieldsOnPaste_, value, RichTextOptionsAction::UpdateFieldsOnPaste);
  }
  bool ThrowExceptionOnInvalidFormatSwitch() const { return throwExceptionOnInvalidFormatSwitch_; }
  void SetThrowExceptionOnInvalidFormatSwitch(bool value) {
    SetOption(throwExceptionOnInvalidFormatSwitch_, value,
              RichTextOptionsAction::ThrowExceptionOnInvalidFormatSwitch);
  }

  // Copies the highlight mode and colour and the date-time choice without reports.
  void CopyFrom(const FieldOptions& source);
  // Takes the base type, so code that holds some options object without knowing its class can
  // still copy into this one. CopyFrom above needs the exact type.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  // Outside code reaches this through the base's Reset. The initialisers below state the defaults
  // for a new object and do not run again on a reset, so a changed default has to be changed in
  // both places.
  void DoReset() override;

 private:
  FieldsHighlightMode highlightMode_ = FieldsHighlightMode::Auto;
  // Opaque light grey: alpha 0xFF in the top byte, then 0xC0, or 192, for each colour channel.
  // Leaving out the top byte, as in 0x00C0C0C0, would give alpha 0, which is fully transparent.
  AlphaColor highlightColor_ = 0xFFC0C0C0;
  // This is the one flag of the five that starts off. A new object therefore updates variables
  // before print and copy, updates fields on paste and throws on an invalid format switch.
  bool useCurrentCultureDateTimeFormat_ = false;
  bool updateDocVariablesBeforePrint_ = true;
  bool updateDocVariablesBeforeCopy_ = true;
  bool updateFieldsOnPaste_ = true;
  bool throwExceptionOnInvalidFormatSwitch_ = true;
};

// Decimal and group separators that merged numbers use instead of the locale's; an
// empty text sets none. Raises no notifications.
class MailMergeCustomSeparators : public platform::components::Persistent {
 public:
  MailMergeCustomSeparators() = default;
  // All four parameters have the same type, so a swapped pair still compiles. The order is mask
  // before field result and group before decimal, which is the reverse of the field order below: a
  // call with u",", u".", u" ", u"," names the comma as mask group and the point as mask decimal.
  MailMergeCustomSeparators(const core::String& maskGroupSeparator,
                            const core::String& maskDecimalSeparator,
                            const core::String& fieldResultGroupSeparator,
                            const core::String& fieldResultDecimalSeparator);

  // The name is a literal, so renaming the C++ class does not change what this returns.
  core::String ClassName() const override { return u"TqeMailMergeCustomSeparators"; }

  const core::String& FieldResultDecimalSeparator() const { return fieldResultDecimalSeparator_; }
  // Any text is stored as given, whatever its length. Passing an empty text has the same effect as
  // calling the Reset method of the same separator.
  void SetFieldResultDecimalSeparator(const core::String& v) { fieldResultDecimalSeparator_ = v; }
  const core::String& FieldResultGroupSeparator() const { return fieldResultGroupSeparator_; }
  void SetFieldResultGroupSeparator(const core::String& v) { fieldResultGroupSeparator_ = v; }
  const core::String& MaskDecimalSeparator() const { return maskDecimalSeparator_; }
  void SetMaskDecimalSeparator(const core::String& v) { maskDecimalSeparator_ = v; }
  const core::String& MaskGroupSeparator() const { return maskGroupSeparator_; }
  void SetMaskGroupSeparator(const core::String& v) { maskGroupSeparator_ = v; }

  // Clearing is how a separator becomes unset, since there is no separate flag for it. The
  // matching ShouldSerialize method then returns false.
  void ResetFieldResultDecimalSeparator() { fieldResultDecimalSeparator_.clear(); }
  void ResetFieldResultGroupSeparator() { fieldResultGroupSeparator_.clear(); }
  void ResetMaskDecimalSeparator() { maskDecimalSeparator_.clear(); }
  void ResetMaskGroupSeparator() { maskGroupSeparator_.clear(); }
  // The four ShouldSerialize tests look at their own text only. With u"," as the field result
  // decimal separator and the rest empty, this one is true and the other three are false.
  bool ShouldSerializeFieldResultDecimalSeparator() const {
    return !fieldResultDecimalSeparator_.empty();
  }
  bool ShouldSerializeFieldResultGroupSeparator() const {
    return !fieldResultGroupSeparator_.empty();
  }
  bool ShouldSerializeMaskDecimalSeparator() const { return !maskDecimalSeparator_.empty(); }
  bool ShouldSerializeMaskGroupSeparator() const { return !maskGroupSeparator_.empty(); }

  void Clear();
  bool IsEmpty() const;
  // Copies the four texts of another separators object; any other source is ignored.
  void Assign(const platform::components::Persistent& source) override;

 private:
  core::String fieldResultDecimalSeparator_;
  core::String fieldResultGroupSeparator_;
  core::String maskDecimalSeparator_;
  core::String maskGroupSeparator_;
};

// Mail merge: the data source (a component that is not owned and may be destroyed
// first, which clears it), the custom separators (owned) and the merged-data view.
class RichTextMailMergeOptions : public RichTextNotificationOptions {
 public:
  // Has to create customSeparators_, because the two separator methods below dereference it
  // without a test. It is defined out of line, as DataSourceWatcher is still an incomplete type
  // here.
  RichTextMailMergeOptions();
  // Declared here and defined where DataSourceWatcher is complete, since the unique_ptr to it
  // cannot delete an incomplete type. Defaulting it inside the class would not compile.
  ~RichTextMailMergeOptions() override;

  // Returns a changeable reference even from a const object, so a caller can edit the separators
  // in place. Such an edit raises no report from these options.
  MailMergeCustomSeparators& CustomSeparators() const { return *customSeparators_; }
  void SetCustomSeparators(const MailMergeCustomSeparators& value) {
    // Copies the texts into the existing object instead of replacing it, so references obtained
    // from CustomSeparators stay valid and show the new values.
    customSeparators_->Assign(value);
  }
  // Null when no source is set or when the source has been destroyed, so test it at each use
  // instead of keeping the pointer.
  platform::components::Component* DataSource() const { return dataSource_; }
  // Watches the new component's destruction instead of the previous one's.
  void SetDataSource(platform::components::Component* value);
  bool KeepLastParagraph() const { return keepLastParagraph_; }
  // Assigned directly, unlike ViewMergedData below, so listeners get no report of this change.
  void SetKeepLastParagraph(bool value) { keepLastParagraph_ = value; }
  bool ViewMergedData() const { return viewMergedData_; }
  void SetViewMergedData(bool value) {
    SetOption(viewMergedData_, value, RichTextOptionsAction::ViewMergedData);
  }

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  // Only named here; its definition belongs with the member functions that create and destroy it.
  class DataSourceWatcher;

  std::unique_ptr<MailMergeCustomSeparators> customSeparators_;
  // Not owned, so it must never be deleted here. It may only point to a live component, which is
  // what the watcher is for.
  platform::components::Component* dataSource_ = nullptr;
  // Members are destroyed in reverse order, so the watcher goes before dataSource_ and can still
  // reach that field while it is being destroyed.
  std::unique_ptr<DataSourceWatcher> watcher_;
  bool keepLastParagraph_ = false;
  bool viewMergedData_ = false;
};

// The file names and formats through which the import and export services load and
// save a document.
class IDocumentSaveOptions {
 public:
  // Virtual, so that an implementation can be deleted through a pointer to this interface.
  virtual ~IDocumentSaveOptions() = default;
  // The reference leads to the implementation's own text, so a later SetCurrentFileName may change
  // what it shows. Copy the name first if the old one is still needed after a set.
  virtual const core::String& GetCurrentFileName() const = 0;
  virtual void SetCurrentFileName(const core::String& value) = 0;
  virtual RichTextDocumentFormat GetCurrentFormat() const = 0;
  virtual void SetCurrentFormat(RichTextDocumentFormat value) = 0;
  virtual const core::String& GetDefaultFileName() const = 0;
  virtual void SetDefaultFileName(const core::String& value) = 0;
  virtual RichTextDocumentFormat GetDefaultFormat() const = 0;
  virtual void SetDefaultFormat(RichTextDocumentFormat value) = 0;
};

// The current and default file names and formats. A name that is empty or only
// characters up to U+0020 is stored as the empty name; any other is kept as given.
// Assign is the base's.
class DocumentSaveOptions : public RichTextNotificationOptions, public IDocumentSaveOptions {
 public:
  const core::String& GetCurrentFileName() const override { return currentFileName_; }
  // For example, a name of two spaces and a tab is stored as empty, while u" a.rtf" keeps its
  // leading space. Because of this, an empty test is enough to find out whether there is a name.
  void SetCurrentFileName(const core::String& value) override;
  RichTextDocumentFormat GetCurrentFormat() const override { return currentFormat_; }
  void SetCurrentFormat(RichTextDocumentFormat value) override {
    SetOption(currentFormat_, value, RichTextOptionsAction::CurrentFormat);
  }
  const core::String& GetDefaultFileName() const override { return defaultFileName_; }
  void SetDefaultFileName(const core::String& value) override;
  RichTextDocumentFormat GetDefaultFormat() const override { return defaultFormat_; }
  void SetDefaultFormat(RichTextDocumentFormat value) override {
    SetOption(defaultFormat_, value, RichTextOptionsAction::DefaultFormat);
  }
  bool HideInOpenDialog() const { return hideInOpenDialog_; }
  // The two dialog flags are plain assignments without an action, unlike the formats above.
  void SetHideInOpenDialog(bool value) { hideInOpenDialog_ = value; }
  bool HideInSaveDialog() const { return hideInSaveDialog_; }
  void SetHideInSaveDialog(bool value) { hideInSaveDialog_ = value; }

  // Both resets go through the setters, so they take the same path as a change made by a caller.
  // Writing the fields here would bypass that.
  void ResetCurrentFileName() { SetCurrentFileName(core::String()); }
  void ResetCurrentFormat() { SetCurrentFormat(RichTextDocumentFormat::Undefined); }
  // Relies on the setter turning blank names into the empty one; otherwise a name of spaces would
  // count as stored.
  bool IsCurrentFileNameStored() const { return !currentFileName_.empty(); }
  bool IsDefaultFileNameStored() const { return !defaultFileName_.empty(); }
  // True whatever the name and format are, so it does not tell whether a current name exists.
  // IsCurrentFileNameStored answers that.
  bool CanSaveToCurrentFileName() const { return true; }

 protected:
  void DoReset() override;

 private:
  core::String currentFileName_;
  // A new object has no current format until one is set, while the default format below is RTF
  // from the start. Undefined is also the value ResetCurrentFormat puts back.
  RichTextDocumentFormat currentFormat_ = RichTextDocumentFormat::Undefined;
  core::String defaultFileName_;
  RichTextDocumentFormat defaultFormat_ = RichTextDocumentFormat::Rtf;
  bool hideInOpenDialog_ = false;
  bool hideInSaveDialog_ = false;
};

// How many characters a regular-expression match found by search is guaranteed to cover.
// Assign is the base's.
class DocumentSearchOptions : public RichTextNotificationOptions {
 public:
  int32_t RegExResultMaxGuaranteedLength() const { return regExResultMaxGuaranteedLength_; }
  void SetRegExResultMaxGuaranteedLength(int32_t value) {
    // The length is handed on as given, without clamping.
    SetOption(regExResultMaxGuaranteedLength_, value,
              RichTextOptionsAction::RegExResultMaxGuaranteedLength);
  }

 protected:
  void DoReset() override;

 private:
  // With the default, a match of up to 128 characters is within the guaranteed length, and a
  // longer one is not.
  int32_t regExResultMaxGuaranteedLength_ = 128;
};

// Assign is the base's.
class PrintingOptions : public RichTextNotificationOptions {
 public:
  bool EnablePageBackgroundOnPrint() const { return enablePageBackgroundOnPrint_; }
  void SetEnablePageBackgroundOnPrint(bool value) {
    SetOption(enablePageBackgroundOnPrint_, value,
              RichTextOptionsAction::EnablePageBackgroundOnPrint);
  }
  bool UpdateDocVariablesBeforePrint() const { return updateDocVariablesBeforePrint_; }
  void SetUpdateDocVariablesBeforePrint(bool value) {
    // Same action as the option of this name in FieldOptions, but a separate value.
    SetOption(updateDocVariablesBeforePrint_, value,
              RichTextOptionsAction::UpdateDocVariablesBeforePrint);
  }

 protected:
  void DoReset() override;

 private:
  bool enablePageBackgroundOnPrint_ = false;
  bool updateDocVariablesBeforePrint_ = true;
};

// Whether table grid lines are shown. Besides what it inherits, it holds this one choice, and Auto
// is its starting value.
class TableOptions : public RichTextNotificationOptions {
 public:
  RichTextTableGridLinesVisibility GridLines() const { return gridLines_; }
  void SetGridLines(RichTextTableGridLinesVisibility value) {
    SetOption(gridLines_, value, RichTextOptionsAction::GridLines);
  }
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  RichTextTableGridLinesVisibility gridLines_ = RichTextTableGridLinesVisibility::Auto;
};

// The colour of bookmarks unless a user chooses another: opaque grey 127, 127, 127.
inline constexpr AlphaColor kBookmarkDefaultColor = 0xFF7F7F7F;

// How bookmarks are shown. The owner sets the two defaults a reset returns to.
class BookmarkOptions : public RichTextNotificationOptions {
 public:
  RichTextBookmarkVisibility DefaultVisibility() const { return defaultVisibility_; }
  // Changes only what a later reset returns to. Visibility keeps its value and nothing is
  // reported, so an owner that wants the new default shown at once has to reset as well.
  void SetDefaultVisibility(RichTextBookmarkVisibility value) { defaultVisibility_ = value; }
  bool DefaultAllowNameResolution() const { return defaultAllowNameResolution_; }
  void SetDefaultAllowNameResolution(bool value) { defaultAllowNameResolution_ = value; }
  RichTextBookmarkVisibility Visibility() const { return visibility_; }
  void SetVisibility(RichTextBookmarkVisibility value) {
    SetOption(visibility_, value, RichTextOptionsAction::BookmarkVisibility);
  }
  AlphaColor Color() const { return color_; }
  void SetColor(AlphaColor value) {
    SetOption(color_, value, RichTextOptionsAction::BookmarkColor);
  }
  bool AllowNameResolution() const { return allowNameResolution_; }
  void SetAllowNameResolution(bool value) {
    SetOption(allowNameResolution_, value, RichTextOptionsAction::AllowNameResolution);
  }
  // Compares the whole value, alpha included. A user who picks 0xFF7F7F7F explicitly is treated as
  // having kept the default, while 0x807F7F7F, the same grey half transparent, counts as stored.
  bool IsColorStored() const { return color_ != kBookmarkDefaultColor; }

  // Copies the three shown values, not the two defaults.
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  RichTextBookmarkVisibility defaultVisibility_ = RichTextBookmarkVisibility::Auto;
  bool defaultAllowNameResolution_ = false;
  // Starts equal to defaultVisibility_, as allowNameResolution_ does to its own default, so a new
  // object matches a reset one until the owner changes a default.
  RichTextBookmarkVisibility visibility_ = RichTextBookmarkVisibility::Auto;
  AlphaColor color_ = kBookmarkDefaultColor;
  bool allowNameResolution_ = false;
};

// A type of its own, so a bookmark visibility cannot be passed by mistake. Auto has the value 0,
// which is what a value-initialised variable gets.
enum class RichTextRangePermissionVisibility : uint8_t { Auto, Visible, Hidden };

// How range permissions are shown, and the colours handed to their owners.
class RangePermissionOptions : public RichTextNotificationOptions {
 public:
  RichTextRangePermissionVisibility Visibility() const { return visibility_; }
  void SetVisibility(RichTextRangePermissionVisibility value) {
    SetOption(visibility_, value, RichTextOptionsAction::RangePermissionsVisibility);
  }
  AlphaColor Color() const { return color_; }
  void SetColor(AlphaColor value) {
    SetOption(color_, value, RichTextOptionsAction::RangePermissionsColor);
  }
  AlphaColor BracketsColor() const { return bracketsColor_; }
  void SetBracketsColor(AlphaColor value) {
    SetOption(bracketsColor_, value, RichTextOptionsAction::RangePermissionsBracketsColor);
  }
  AlphaColor HighlightColor() const { return highlightColor_; }
  void SetHighlightColor(AlphaColor value) {
    SetOption(highlightColor_, value, RichTextOptionsAction::RangePermissionsHighlightColor);
  }
  AlphaColor HighlightBracketsColor() const { return highlightBracketsColor_; }
  void SetHighlightBracketsColor(AlphaColor value) {
    SetOption(highlightBracketsColor_, value,
              RichTextOptionsAction::RangePermissionsHighlightBracketsColor);
  }

  // The next of eight palette colours, one position shared by the whole program: the
  // ninth call gives the first colour again.
  static AlphaColor GetColor();

  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  RichTextRangePermissionVisibility visibility_ = RichTextRangePermissionVisibility::Auto;
  // The same grey as kBookmarkDefaultColor but written as its own literal, so changing the
  // bookmark default does not change this one.
  AlphaColor color_ = 0xFF7F7F7F;
  AlphaColor bracketsColor_ = 0xFF7F7F7F;
  AlphaColor highlightColor_ = 0xFFFFFED5;
  AlphaColor highlightBracketsColor_ = 0xFFA4A000;
};

// Spell checking choices: whether the document's culture is detected automatically, which starts
// on, and whether no-proof marks are ignored, which starts off. Both setters report their change.
class SpellCheckerOptions : public RichTextNotificationOptions {
 public:
  bool AutoDetectDocumentCulture() const { return autoDetectDocumentCulture_; }
  void SetAutoDetectDocumentCulture(bool value) {
    SetOption(autoDetectDocumentCulture_, value, RichTextOptionsAction::AutoDetectDocumentCulture);
  }
  bool IgnoreNoProof() const { return ignoreNoProof_; }
  void SetIgnoreNoProof(bool value) {
    SetOption(ignoreNoProof_, value, RichTextOptionsAction::IgnoreNoProof);
  }
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  bool autoDetectDocumentCulture_ = true;
  bool ignoreNoProof_ = false;
};

// Holds the switch for URL detection, which starts on.
class AutoCorrectOptions : public RichTextNotificationOptions {
 public:
  bool DetectUrls() const { return detectUrls_; }
  void SetDetectUrls(bool value) {
    SetOption(detectUrls_, value, RichTextOptionsAction::DetectUrls);
  }
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  bool detectUrls_ = true;
};

// The current user for editing permissions. Kept in memory only: nothing here
// persists it.
class AuthenticationOptions : public RichTextNotificationOptions {
 public:
  // The four getters return references to the fields, so a later set or reset changes what they
  // show. Copy the text if it has to outlast that.
  const core::String& UserName() const { return userName_; }
  void SetUserName(const core::String& value) {
    SetOption(userName_, value, RichTextOptionsAction::AuthenticationUserName);
  }
  const core::String& Group() const { return group_; }
  void SetGroup(const core::String& value) {
    SetOption(group_, value, RichTextOptionsAction::AuthenticationGroup);
  }
  const core::String& EMail() const { return eMail_; }
  void SetEMail(const core::String& value) {
    SetOption(eMail_, value, RichTextOptionsAction::AuthenticationEMail);
  }
  const core::String& Password() const { return password_; }
  void SetPassword(const core::String& value) {
    SetOption(password_, value, RichTextOptionsAction::AuthenticationPassword);
  }
  void Assign(const RichTextNotificationOptions* source) override;

 protected:
  void DoReset() override;

 private:
  // All four texts start empty, so a new object names no user, group, address or password until a
  // setter runs.
  core::String userName_;
  core::String group_;
  core::String eMail_;
  core::String password_;
};

}  // namespace qv::wp
