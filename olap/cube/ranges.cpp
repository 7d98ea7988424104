// Range conditions and their collections.
#include "olap/cube/ranges.h"

#include <cmath>
#include <limits>

#include "olap/cube/cube_errors.h"
#include "olap/cube/cube_types.h"
#include "platform/storage/xml_items.h"
#include "platform/text/case_mapping.h"
#include "platform/text/date_format.h"
#include "platform/text/format_text.h"

namespace qv::olap {

using core::String;
using core::StringView;
using core::Variant;

namespace {
// A name's position is the numeric value of its enumerator: RangeCompareObjectName indexes by the
// value and EnumFromName casts the position back. Both must keep one order, or saved conditions
// load as different ones; rcoDate is 2 and u"rcoDate" stands at index 2.
const char16_t* const kCompareObjectNames[] = {u"rcoValue", u"rcoText", u"rcoDate", u"rcoNull",
                                               u"rcoNotNull"};
const char16_t* const kValueConditionNames[] = {u"rvcBetween",        u"rvcBeyond",     u"rvcEqual",
                                                u"rvcNotEqual",       u"rvcGreater",    u"rvcLess",
                                                u"rvcGreaterOrEqual", u"rvcLessOrEqual"};
const char16_t* const kTextConditionNames[] = {u"rtcContains", u"rtcNotContains", u"rtcStartsWith",
                                               u"rtcEndsWith"};
// The resource keys of AsString, by value condition and by text condition.
const char16_t* const kValueConditionKeys[] = {
    u"sCellValueBetween",        u"sCellValueBeyond",     u"sCellValueEqual",
    u"sCellValueNotEqual",       u"sCellValueGreater",    u"sCellValueLess",
    u"sCellValueGreaterOrEqual", u"sCellValueLessOrEqual"};
// Indexed by the condition's numeric value like the name tables, so a new text condition needs an
// entry here as well as in kTextConditionNames.
const char16_t* const kTextConditionKeys[] = {u"sCellTextContains", u"sCellTextNotContains",
                                              u"sCellTextStartsWith", u"sCellTextEndsWith"};

// The member named `name`; false (and `value` as it was) for a name of none.
template <typename E, size_t N>
bool EnumFromName(const char16_t* const (&names)[N], StringView name, E& value) {
  // The comparison is exact, case included, and the matching position becomes the enumerator:
  // u"rvcEqual" is found at 2 and yields rvcEqual.
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) {
      value = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

bool IsBlankValue(const Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

// Lower-cases `text` into `out`, reusing its storage: a pure ASCII text without "I" (the
// one ASCII letter some locales lower differently) is done in place, anything else goes
// through the locale's full mapping.
void LowerInto(StringView text, String& out) {
  bool simple = true;
  for (char16_t c : text) {
    if (c >= 0x80 || c == u'I') {
      simple = false;
      break;
    }
  }
  if (!simple) {
    out = platform::text::ToLower(text);
    return;
  }
  out.assign(text.begin(), text.end());
  for (char16_t& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
}
}  // namespace

String RangeCompareObjectName(RangeCompareObject value) {
  return kCompareObjectNames[static_cast<size_t>(value)];
}
String RangeValueConditionName(RangeValueCondition value) {
  return kValueConditionNames[static_cast<size_t>(value)];
}
String RangeTextConditionName(RangeTextCondition value) {
  return kTextConditionNames[static_cast<size_t>(value)];
}

// ---- one range

Range::Range()
    : highRange_(std::numeric_limits<double>::infinity()),
      lowRange_(-std::numeric_limits<double>::infinity()) {}

// Writes the field directly, so taking over the collection's default fires no OnChange. In a
// collection of another type the range keeps the compare object it has.
void Range::BeforeInsert(platform::components::Collection& collection) {
  if (auto* owner = dynamic_cast<Ranges*>(&collection))
    compareObject_ = owner->DefaultCompareObject();
}

// Rebuilds pattern_ before looking at updateCount_, so Match already uses the new text while an
// update is still open; only the signal is held back.
void Range::DoChange() {
  pattern_.clear();
  if (ignoreCase_)
    LowerInto(text_, pattern_);
  else
    pattern_ = text_;
  if (updateCount_ > 0) return;
  if (OnChange) OnChange(*this);
}

// With two nested updates the first close takes the count from 2 to 1 and stays silent, the second
// reaches 0 and signals. A close without an open leaves the count at 0 and still signals.
void Range::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) DoChange();
}

// Like the setters below, returns early on an equal value, so handlers run only for a real change.
void Range::SetCompareObject(RangeCompareObject value) {
  if (value == compareObject_) return;
  compareObject_ = value;
  DoChange();
}

void Range::SetLowRange(double value) {
  if (value == lowRange_) return;
  lowRange_ = value;
  DoChange();
}

void Range::SetHighRange(double value) {
  if (value == highRange_) return;
  highRange_ = value;
  DoChange();
}

void Range::SetValueCondition(RangeValueCondition value) {
  if (value == valueCondition_) return;
  valueCondition_ = value;
  DoChange();
}

void Range::SetTextCondition(RangeTextCondition value) {
  if (value == textCondition_) return;
  textCondition_ = value;
  DoChange();
}

// pattern_ depends on this flag as well as on the text, so the change has to pass through DoChange
// to fold the pattern again.
void Range::SetIgnoreCase(bool value) {
  if (value == ignoreCase_) return;
  ignoreCase_ = value;
  DoChange();
}

void Range::SetText(const String& value) {
  if (value == text_) return;
  text_ = value;
  DoChange();
}

void Range::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const Range*>(&source);
  if (!other) {
    CollectionItem::Assign(source);
    return;
  }
  compareObject_ = other->compareObject_;
  valueCondition_ = other->valueCondition_;
  textCondition_ = other->textCondition_;
  lowRange_ = other->lowRange_;
  highRange_ = other->highRange_;
  text_ = other->text_;
  ignoreCase_ = other->ignoreCase_;
  operator_ = other->operator_;
  // Copied along with the text and the case flag because DoChange is not run here; without it
  // Match would go on testing the old pattern. OnChange and the update count stay the target's
  // own.
  pattern_ = other->pattern_;
}

// Only Between and Beyond read `high`; the other conditions compare with `low` alone. Between
// includes both bounds and Beyond excludes both: for 2 to 5, the value 5 is between and 5.1 is
// beyond. With low above high, Between matches nothing.
bool Range::MatchNumber(double v, double low, double high) const {
  switch (valueCondition_) {
    case RangeValueCondition::rvcBetween:
      return low <= v && v <= high;
    case RangeValueCondition::rvcBeyond:
      return v < low || v > high;
    case RangeValueCondition::rvcEqual:
      return v == low;
    case RangeValueCondition::rvcNotEqual:
      return v != low;
    case RangeValueCondition::rvcGreater:
      return v > low;
    case RangeValueCondition::rvcLess:
      return v < low;
    case RangeValueCondition::rvcGreaterOrEqual:
      return v >= low;
    case RangeValueCondition::rvcLessOrEqual:
      return v <= low;
  }
  return false;
}

// pattern_ was already folded by DoChange, so only the value is folded here. An empty pattern is
// contained in and starts every text, but ends none.
bool Range::MatchText(StringView text) const {
  StringView value = text;
  if (ignoreCase_) {
    // `value` becomes a view of scratch_ and holds only until the next fold. scratch_ is written
    // although the method is const, so calls on one range must not run at the same time.
    LowerInto(text, scratch_);
    value = scratch_;
  }
  const StringView pattern = pattern_;
  switch (textCondition_) {
    case RangeTextCondition::rtcContains:
      return value.find(pattern) != StringView::npos;
    case RangeTextCondition::rtcNotContains:
      return value.find(pattern) == StringView::npos;
    case RangeTextCondition::rtcStartsWith:
      // substr stops at the end of the text, so a value shorter than the pattern compares unequal:
      // u"ab" against u"abc".
      return value.substr(0, pattern.size()) == pattern;
    case RangeTextCondition::rtcEndsWith:
      // The length test must come before the subtraction, which is unsigned and would wrap for a
      // value shorter than the pattern.
      return !pattern.empty() && value.size() >= pattern.size() &&
             value.substr(value.size() - pattern.size()) == pattern;
  }
  return false;
}

bool Range::Match(const Variant& value) const {
  switch (compareObject_) {
    case RangeCompareObject::rcoValue: {
      // Text fails every number condition, rvcNotEqual included.
      if (value.IsText()) return false;
      double v = 0;
      // Blank values and those that do not convert count as 0, so a null matches Between -5 and 5
      // but not Greater 0.
      if (IsBlankValue(value) || !value.TryAsDouble(v)) v = 0;
      return MatchNumber(v, lowRange_, highRange_);
    }
    case RangeCompareObject::rcoText:
      if (value.Type() == core::VariantType::String) return MatchText(value.AsString());
      return MatchText(olap::VariantToText(value));
    case RangeCompareObject::rcoDate: {
      if (value.Type() != core::VariantType::Date) return false;
      const double v = value.AsDate();
      if (!std::isfinite(v)) return false;
      // Dropping the time of day from both sides compares whole days: 45000.75 equals a bound of
      // 45000.25, and is not greater than it. Infinite bounds pass through trunc unchanged and
      // stay open.
      return MatchNumber(std::trunc(v), std::trunc(lowRange_), std::trunc(highRange_));
    }
    case RangeCompareObject::rcoNull:
      return IsBlankValue(value);
    case RangeCompareObject::rcoNotNull:
      return !IsBlankValue(value);
  }
  return false;
}

String Range::AsString() const {
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  switch (compareObject_) {
    case RangeCompareObject::rcoValue:
      return platform::text::FormatVariants(
          CubeText(kValueConditionKeys[static_cast<size_t>(valueCondition_)]),
          {Variant(lowRange_), Variant(highRange_)}, settings);
    case RangeCompareObject::rcoText:
      return platform::text::FormatVariants(
          CubeText(kTextConditionKeys[static_cast<size_t>(textCondition_)]), {Variant(text_)},
          settings);
    case RangeCompareObject::rcoDate: {
      // The value condition's text with the bounds as the user's short dates.
      String pattern = CubeText(kValueConditionKeys[static_cast<size_t>(valueCondition_)]);
      // The date bounds are passed as text, so each %f placeholder must become %s. Searching again
      // from the same position is enough, since the placeholder just changed no longer matches.
      for (size_t at = pattern.find(u"%f"); at != String::npos; at = pattern.find(u"%f", at))
        pattern[at + 1] = u's';
      // An open bound has no date to format and shows as a dash.
      auto dateText = [](double d) {
        return std::isfinite(d) ? platform::text::FormatDateTime(u"ddddd", d) : String(u"-");
      };
      return platform::text::FormatVariants(
          pattern, {Variant(dateText(lowRange_)), Variant(dateText(highRange_))}, settings);
    }
    case RangeCompareObject::rcoNull:
      return CubeText(u"sCellValueIsNull");
    case RangeCompareObject::rcoNotNull:
      return CubeText(u"sCellValueIsNotNull");
  }
  return {};
}

// The enumerations are written by name and looked up again by LoadFromXML. pattern_ is left out
// because it is derived from the text and the case flag.
void Range::SaveToXML(platform::storage::XMLItem& item) const {
  item.SetProp(u"CompareObject", RangeCompareObjectName(compareObject_));
  item.SetPropAsFloat(u"LowRange", lowRange_);
  item.SetPropAsFloat(u"HighRange", highRange_);
  item.SetProp(u"ValueCondition", RangeValueConditionName(valueCondition_));
  item.SetProp(u"TextCondition", RangeTextConditionName(textCondition_));
  item.SetPropAsBoolean(u"IgnoreCase", ignoreCase_);
  item.SetProp(u"Text", text_);
}

namespace {
// A bound as SaveToXML writes it; an open bound is written "INF" or "-INF".
double BoundFromXML(const platform::storage::XMLItem& item, core::StringView name) {
  // The infinities are recognised by their exact text before the number conversion is tried.
  const core::String text = item.GetProp(name);
  if (text == u"INF") return std::numeric_limits<double>::infinity();
  if (text == u"-INF") return -std::numeric_limits<double>::infinity();
  return item.GetPropAsFloat(name);
}
}  // namespace

// An unknown enumeration name leaves the current setting in place. Each setter signals its own
// change, so a caller wanting a single signal wraps the load in BeginUpdate and EndUpdate.
void Range::LoadFromXML(const platform::storage::XMLItem& item) {
  RangeCompareObject compare = compareObject_;
  if (EnumFromName(kCompareObjectNames, item.GetProp(u"CompareObject"), compare))
    SetCompareObject(compare);
  SetLowRange(BoundFromXML(item, u"LowRange"));
  SetHighRange(BoundFromXML(item, u"HighRange"));
  RangeValueCondition valueCondition = valueCondition_;
  if (EnumFromName(kValueConditionNames, item.GetProp(u"ValueCondition"), valueCondition))
    SetValueCondition(valueCondition);
  RangeTextCondition textCondition = textCondition_;
  if (EnumFromName(kTextConditionNames, item.GetProp(u"TextCondition"), textCondition))
    SetTextCondition(textCondition);
  SetIgnoreCase(item.GetPropAsBoolean(u"IgnoreCase"));
  SetText(item.GetProp(u"Text"));
}

// ---- the collection

Ranges::Ranges() : Collection([] { return std::make_unique<Range>(); }) {}

void Ranges::SetOperator(int32_t index, RangeBinaryOperator value) {
  Range* range = GetItem(index);
  if (range->Operator() == value) return;
  range->SetOperator(value);
  // Range::SetOperator is silent, so the collection has to report the change itself.
  Changed();
}

void Ranges::Assign(const platform::components::Persistent& source) {
  const auto* other = dynamic_cast<const Ranges*>(&source);
  if (!other) {
    Collection::Assign(source);
    return;
  }
  // Clear would otherwise empty the source before its items are copied.
  if (other == this) return;
  BeginUpdate();
  try {
    defaultCompareObject_ = other->defaultCompareObject_;
    Clear();
    // Add creates a range with the default settings, and Assign then overwrites them, the join
    // included.
    for (int32_t i = 0; i < other->Count(); ++i) Add()->Assign(*other->GetItem(i));
  } catch (...) {
    // Closes the update on failure too, so that BeginUpdate stays balanced; the items copied so
    // far remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// AND does not bind tighter than OR: with A true and C false, "A or B and C" is (A or B) and C,
// hence false.
bool Ranges::Match(const Variant& value) const {
  const int32_t n = Count();
  if (n == 0) return true;
  bool result = GetItem(0)->Match(value);
  for (int32_t i = 1; i < n; ++i) {
    // The join is stored on the left-hand range, so the last range's operator is not read.
    const bool orJoin = GetItem(i - 1)->Operator() == RangeBinaryOperator::rboOr;
    if (orJoin) {
      // An item is tested only when it can change the result, but the loop goes on, because a
      // later join may still turn it.
      if (!result) result = GetItem(i)->Match(value);
    } else if (result) {
      result = GetItem(i)->Match(value);
    }
  }
  return result;
}

String Ranges::AsString() const {
  String text;
  for (int32_t i = 0; i < Count(); ++i) text += GetItem(i)->AsString();
  return text;
}

void Ranges::Update(platform::components::CollectionItem* item) {
  Collection::Update(item);
  if (OnChange) OnChange(*this);
}

void Ranges::Notify(platform::components::CollectionItem* item,
                    platform::components::CollectionNotification action) {
  Collection::Notify(item, action);
  if (action != platform::components::CollectionNotification::Deleting) return;
  // The join that led from the deleted item to its successor now leads from its
  // predecessor.
  const int32_t at = IndexOf(item);
  // Deleting B from "A or B and C" gives A the join of B, leaving "A and C". This needs the item
  // to be still in the list when Deleting arrives; the first item has no predecessor to update.
  if (at > 0) GetItem(at - 1)->SetOperator(static_cast<Range*>(item)->Operator());
}

}  // namespace qv::olap
