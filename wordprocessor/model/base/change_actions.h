// What a model change produces: the kind of a text change and the set of change
// actions (redraw, layout resets, ruler, selection and others) that travel with
// changes to the end of the batch.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace qv::wp {

// The kind of a text change reported with ApplyChanges.
enum class DocumentModelChangeType : uint8_t {
  None,
  InsertParagraph,
  InsertText,
  InsertInlinePicture,
  InsertInlineCustomObject,
  InsertFloatingObjectAnchor,
  InsertSection,
  ModifySection,
  CreateEmptyDocument,
  LoadNewDocument,
  DeleteContent,
  JoinRun,
  SplitRun,
  ToggleFieldCodes,
  ToggleFieldLocked,
  Fields,
};

enum class DocumentModelChangeAction : uint8_t {
  Redraw,
  ResetPrimaryLayout,
  ResetAllPrimaryLayout,
  ResetSecondaryLayout,
  ResetSelectionLayout,
  ResetCaretInputPositionFormatting,
  RaiseSelectionChanged,
  RaiseContentChanged,
  ScrollToBeginOfDocument,
  RaiseEmptyDocumentCreated,
  RaiseDocumentLoaded,
  RaiseModifiedChanged,
  ResetUncheckedIntervals,
  ResetIgnoredList,
  ForceResize,
  ValidateSelectionInterval,
  PerformActionsOnIdle,
  SplitRunByCharset,
  ResetRuler,
  SuppressBindingsNotifications,
  ActivePieceTableChanged,
  RaiseDocumentProtectionChanged,
  ForceResetHorizontalRuler,
  ForceResetVerticalRuler,
  ForceSyntaxHighlight,
  ApplyAutoCorrect,
  SuppressRaiseContentChangedCalculationByCurrentTransactionChanges,
  Fields,
};

// A set of change actions: bit n of one 32-bit word is action n.
class DocumentModelChangeActions {
 public:
  constexpr DocumentModelChangeActions() = default;
  constexpr DocumentModelChangeActions(std::initializer_list<DocumentModelChangeAction> actions) {
    for (const auto a : actions) bits_ |= Bit(a);
  }
  static constexpr DocumentModelChangeActions FromBits(uint32_t bits) {
    DocumentModelChangeActions s;
    s.bits_ = bits & kAll;
    return s;
  }

  constexpr uint32_t Bits() const { return bits_; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr bool Contains(DocumentModelChangeAction a) const { return (bits_ & Bit(a)) != 0; }
  constexpr void Include(DocumentModelChangeAction a) { bits_ |= Bit(a); }
  constexpr void Exclude(DocumentModelChangeAction a) { bits_ &= ~Bit(a); }
  constexpr DocumentModelChangeActions& operator|=(DocumentModelChangeActions other) {
    bits_ |= other.bits_;
    return *this;
  }
  friend constexpr DocumentModelChangeActions operator|(DocumentModelChangeActions a,
                                                        DocumentModelChangeActions b) {
    return a |= b;
  }
  constexpr bool operator==(const DocumentModelChangeActions&) const = default;

 private:
  static constexpr uint32_t kAll = (1u << 28) - 1;
  static constexpr uint32_t Bit(DocumentModelChangeAction a) {
    return 1u << static_cast<unsigned>(a);
  }
  uint32_t bits_ = 0;
};

}  // namespace qv::wp
