// The six document-wide settings (default tab width, automatic hyphenation, odd and even
// headers, page colour, background display, when document variables are refreshed before
// printing) as one cached value edited through an undoable property object, and the
// password a document is encrypted with.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/strings.h"
#include "wordprocessor/model/base/value_storage.h"
#include "wordprocessor/model/units/typed_values.h"

namespace qv::wp {

enum class UpdateDocVariablesBeforePrint : uint8_t { Auto, Always, Never };

class DocumentInfo : public CloneableOf<DocumentInfo> {
 public:
  int32_t DefaultTabWidth = 0;  // model units
  bool HyphenateDocument = false;
  bool DifferentOddAndEvenPages = false;
  AlphaColor PageBackColor = 0;
  bool DisplayBackgroundShape = false;
  wp::UpdateDocVariablesBeforePrint UpdateDocVariablesBeforePrint =
      wp::UpdateDocVariablesBeforePrint::Auto;

  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
};

// Item 0: a default tab width of 720 twips in model units, everything else off.
class DocumentInfoCache : public UniqueItemsCache<DocumentInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<DocumentInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter* unitConverter) override;
};

// An index into the document info cache, bound to the main story (which records its
// history items). Every change of the index, undo and redo included, raises
// OnPageBackgroundChanged.
class DocumentSettings : public RichTextIndexBasedObject<DocumentInfo> {
 public:
  // The argument error of the base when the model has no main story.
  explicit DocumentSettings(CustomDocumentModel* documentModel);

  int32_t DefaultTabWidth() const { return Info().DefaultTabWidth; }
  bool HyphenateDocument() const { return Info().HyphenateDocument; }
  bool DifferentOddAndEvenPages() const { return Info().DifferentOddAndEvenPages; }
  AlphaColor PageBackColor() const { return Info().PageBackColor; }
  bool DisplayBackgroundShape() const { return Info().DisplayBackgroundShape; }
  wp::UpdateDocVariablesBeforePrint UpdateDocVariablesBeforePrint() const {
    return Info().UpdateDocVariablesBeforePrint;
  }
  // Nothing for the current value; otherwise one undoable index change.
  void SetDefaultTabWidth(int32_t value);
  void SetHyphenateDocument(bool value);
  void SetDifferentOddAndEvenPages(bool value);
  void SetPageBackColor(AlphaColor value);
  void SetDisplayBackgroundShape(bool value);
  void SetUpdateDocVariablesBeforePrint(wp::UpdateDocVariablesBeforePrint value);

  // "" for Auto, "always", "never".
  virtual String GetUpdateFieldsBeforePrintDocVarValue() const;
  // Exactly "never" or "always"; anything else is Auto.
  virtual void SetUpdateFieldsBeforePrintFromDocVar(const String& value);
  virtual void RaisePageBackgroundChanged();

  // The sender is the settings object.
  std::function<void(DocumentSettings*)> OnPageBackgroundChanged;

 protected:
  virtual DocumentModelChangeActions SetDefaultTabWidthCore(DocumentInfo& info, int32_t value);
  virtual DocumentModelChangeActions SetHyphenateDocumentCore(DocumentInfo& info, bool value);
  virtual DocumentModelChangeActions SetDifferentOddAndEvenPagesCore(DocumentInfo& info,
                                                                     bool value);
  virtual DocumentModelChangeActions SetPageBackColorCore(DocumentInfo& info, AlphaColor value);
  virtual DocumentModelChangeActions SetDisplayBackgroundShapeCore(DocumentInfo& info, bool value);
  virtual DocumentModelChangeActions SetUpdateDocVariablesBeforePrintCore(
      DocumentInfo& info, wp::UpdateDocVariablesBeforePrint value);

  UniqueItemsCache<DocumentInfo>& GetCache(CustomDocumentModel* documentModel) const override;
  void OnIndexChanged() override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override;
};

// The password with which a document is opened or saved encrypted, and how many times a
// password may be asked for.
class DocumentEncryptionProperties {
 public:
  explicit DocumentEncryptionProperties(CustomDocumentModel* owner) : owner_(owner) {}
  CustomDocumentModel* Owner() const { return owner_; }
  const String& Password() const { return password_; }
  void SetPassword(const String& value) { password_ = value; }
  int32_t TryCount() const { return tryCount_; }
  void SetTryCount(int32_t value) { tryCount_ = value; }
  bool IsEncrypted() const { return !password_.empty(); }
  // The encryption method the document's file was read with (the encrypted container's
  // version), 0 when it was read without one.
  uint32_t EncryptorID() const { return encryptorID_; }
  void SetEncryptorID(uint32_t value) { encryptorID_ = value; }

 private:
  String password_;
  uint32_t encryptorID_ = 0;
  int32_t tryCount_ = 1;
  CustomDocumentModel* owner_;
};

// The model's answer when it needs a password: true to go on with the one given.
using EncryptionPasswordQueryEvent = std::function<bool(void* sender, String& password)>;

}  // namespace qv::wp
