// The conditional formatting list, the rule base and the area statistics.
#include "spreadsheet/conditionalformatting/conditional_formatting.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <mutex>

#include "spreadsheet/conditionalformatting/rule_kinds.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/spreadsheet_errors.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

// ---- Rule kinds by name -------------------------------------------------------------------

namespace {

// The map is built on first use, so a registration made during static initialisation finds it
// ready, and it is never freed, so it can still be used while other statics are being destroyed.
// It has no locking of its own: callers hold RuleClassRegistryMutex while they touch it.
std::map<core::String, SpreadSheetConditionalFormattingRuleClass>& RuleClassRegistry() {
  static auto* registry = new std::map<core::String, SpreadSheetConditionalFormattingRuleClass>;
  return *registry;
}

std::mutex& RuleClassRegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

// Loading and saving both branch on this value, so the two sides must change together.
constexpr int32_t kAreaListStreamVersion = 11;

// A stored area must lie on the sheet: formulas are anchored at its corner.
Area ReadRuleArea(Reader& reader) {
  const Area a = reader.ReadRect();
  // Right and Bottom are inclusive, so a single cell with Left equal to Right passes, while Left 3
  // with Right 2 is refused.
  if (a.Left < 0 || a.Top < 0 || a.Right < a.Left || a.Bottom < a.Top ||
      a.Right > kMaxColumnIndex || a.Bottom > kMaxRowIndex)
    throw SpreadSheetFormatError(u"The stored rule holds an area outside the sheet");
  return a;
}

}  // namespace

void RegisterConditionalFormattingRuleClass(core::StringView name,
                                            SpreadSheetConditionalFormattingRuleClass ruleClass) {
  std::lock_guard lock(RuleClassRegistryMutex());
  // Registering a name a second time replaces the earlier class.
  RuleClassRegistry()[core::String(name)] = ruleClass;
}

SpreadSheetConditionalFormattingRuleClass FindConditionalFormattingRuleClass(
    core::StringView name) {
  // The built-in kinds are registered once, by the first lookup. This happens before the lock
  // below is taken, because the mutex is not recursive and a registration made through
  // RegisterConditionalFormattingRuleClass locks it too.
  static const bool builtIn = [] {
    conditional_formatting_detail::RegisterStyleBasedRuleKinds();
    conditional_formatting_detail::RegisterScaleRuleKinds();
    conditional_formatting_detail::RegisterIconSetRuleKinds();
    return true;
  }();
  (void)builtIn;
  std::lock_guard lock(RuleClassRegistryMutex());
  auto it = RuleClassRegistry().find(core::String(name));
  return it == RuleClassRegistry().end() ? nullptr : it->second;
}

// ---- Shared conversions ------------------------------------------------------------------

int32_t conditional_formatting_detail::StoredInteger(const core::Variant& value) {
  int64_t v = 0;
  // Integers outside 32 bits are clamped rather than wrapped: 5000000000 becomes 2147483647.
  if (value.TryAsInt64(v))
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  double d = 0;
  // The clamp comes before the cast because converting an out-of-range double to an integer is
  // undefined. In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and
  // 3.5 gives 4. NaN and infinities fail the test and end as 0.
  if (value.TryAsDouble(d) && std::isfinite(d))
    return static_cast<int32_t>(std::clamp(std::nearbyint(d), -2147483648.0, 2147483647.0));
  return 0;
}

bool conditional_formatting_detail::StoredBoolean(const core::Variant& value) {
  if (value.Type() == core::VariantType::Boolean) return value.AsBoolean();
  // Text counts as true when it spells "true" in any mix of cases; OR-ing with 0x20 folds an ASCII
  // capital to its small letter. Text does not reach the numeric test below, so the text "1" is
  // false while the number 1 is true.
  if (value.IsText()) {
    const core::String t = core::VariantToText(value);
    return t.size() == 4 && (t[0] == u't' || t[0] == u'T') && (t[1] | 0x20) == u'r' &&
           (t[2] | 0x20) == u'u' && (t[3] | 0x20) == u'e';
  }
  return StoredInteger(value) != 0;
}

core::String conditional_formatting_detail::StoredText(const core::Variant& value) {
  return core::VariantToText(value);
}

int32_t conditional_formatting_detail::MulDiv(int32_t a, int32_t b, int32_t c) {
  // A zero divisor is answered with -1 instead of a division fault.
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  // The divisor is widened before it is negated, since the lowest 32-bit integer has no positive
  // counterpart in 32 bits.
  const int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
  // Half the divisor is added to the magnitude and the sign is put back afterwards, so halves
  // round away from zero: 7 * 1 / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4.
  const int64_t magnitude = ((product < 0 ? -product : product) + divisor / 2) / divisor;
  return static_cast<int32_t>((product < 0) != (c < 0) ? -magnitude : magnitude);
}

// ---- Area statistics ----------------------------------------------------------------------

SpreadSheetConditionalFormattingAreaInfo::SpreadSheetConditionalFormattingAreaInfo(
    ISpreadSheetConditionalFormattingOwner* owner, const SpreadSheetAreaList& areas)
    : owner_(owner) {
  areas_.Assign(areas);
}

const std::vector<double>& SpreadSheetConditionalFormattingAreaInfo::Values() {
  // The cells are walked once and the result is kept for the life of this object; new data is seen
  // after the list's FlushCache has discarded the object. Cells that are not numeric are left out,
  // so they don't count in the averages or ranks built on this array.
  if (!hasValues_) {
    hasValues_ = true;
    for (const Area& a : areas_.Items())
      owner_->ForEachCell(
          a,
          [&](int32_t, int32_t, const ISpreadSheetCellData& cell) {
            if (cell.IsNumeric()) values_.push_back(cell.AsFloat());
          },
          true);
  }
  return values_;
}

const std::vector<double>& SpreadSheetConditionalFormattingAreaInfo::SortedValues() {
  if (!hasSorted_) {
    hasSorted_ = true;
    // Sorting works on a copy, which leaves values_ in area order. The percentile and rank queries
    // index this ascending array directly.
    sorted_ = Values();
    std::sort(sorted_.begin(), sorted_.end());
  }
  return sorted_;
}

int32_t SpreadSheetConditionalFormattingAreaInfo::NumericValueCount() {
  return static_cast<int32_t>(Values().size());
}

double SpreadSheetConditionalFormattingAreaInfo::AverageValue() {
  if (!hasAverage_) {
    hasAverage_ = true;
    const std::vector<double>& v = Values();
    averageValue_ = 0;
    if (!v.empty()) {
      // Each value is scaled before it is added, so the running total stays in the range of the
      // values and large inputs don't overflow the sum. With no numeric cells the average is 0.
      const double reciprocal = 1.0 / static_cast<double>(v.size());
      for (double x : v) averageValue_ += x * reciprocal;
    }
  }
  return averageValue_;
}

double SpreadSheetConditionalFormattingAreaInfo::MinValue() {
  if (!hasMinMax_) {
    hasMinMax_ = true;
    // The bounds start crossed, so the first value replaces both. If they are still crossed after
    // the loop there were no values, and both become 0.
    double lo = DBL_MAX, hi = -DBL_MAX;
    for (double x : Values()) {
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (lo > hi) lo = hi = 0;
    minValue_ = lo;
    maxValue_ = hi;
  }
  return minValue_;
}

double SpreadSheetConditionalFormattingAreaInfo::MaxValue() {
  // Called for its side effect: one pass in MinValue fills both bounds.
  MinValue();
  return maxValue_;
}

double SpreadSheetConditionalFormattingAreaInfo::StandardDeviation() {
  if (!hasDeviation_) {
    hasDeviation_ = true;
    const std::vector<double>& v = Values();
    standardDeviation_ = 0;
    // This is the sample deviation, with n - 1 as divisor, so fewer than two values give 0. For 2,
    // 4 and 6 the average is 4, the squares 4 + 0 + 4 divided by 2 make 4, and the result is 2.
    if (v.size() > 1) {
      const double average = AverageValue();
      const double reciprocal = 1.0 / static_cast<double>(v.size() - 1);
      double sum = 0;
      for (double x : v) sum += (x - average) * (x - average) * reciprocal;
      standardDeviation_ = std::sqrt(sum);
    }
  }
  return standardDeviation_;
}

double SpreadSheetConditionalFormattingAreaInfo::GetLimitValueForPercent(int32_t percent) {
  // A linear position between the extremes, whatever the distribution: with minimum 10 and maximum
  // 30, 25 percent gives 10 + 20 * 25 / 100 = 15. The percent is not clamped, so 150 gives 40,
  // beyond the maximum.
  return MinValue() + (MaxValue() - MinValue()) * percent / 100.0;
}

double SpreadSheetConditionalFormattingAreaInfo::GetLimitValueForPercentile(int32_t percentile) {
  auto it = percentiles_.find(percentile);
  if (it != percentiles_.end()) return it->second;
  const std::vector<double>& sorted = SortedValues();
  // These cases return 0 without entering the cache, so percentiles_ holds real results alone.
  if (percentile < 0 || percentile > 100 || sorted.empty()) return 0;
  const int64_t n = static_cast<int64_t>(sorted.size());
  // The result is an actual cell value, with no interpolation. For 10 values, percentile 50 picks
  // index 5, the sixth smallest; percentile 100 would give index 10 and is held at 9, the last
  // entry.
  const int64_t index = std::min<int64_t>(percentile * n / 100, n - 1);
  const double value = sorted[static_cast<size_t>(index)];
  percentiles_[percentile] = value;
  return value;
}

// The rank-th largest value is the value at n - rank of the ascending list, and a rank
// beyond the count repeats the last entry (the smallest): a binary search of one sorted
// array answers every rank.
bool SpreadSheetConditionalFormattingAreaInfo::IsTopValue(int32_t rank, double value) {
  const std::vector<double>& sorted = SortedValues();
  // The rank must be positive before it is converted to an unsigned type below; a zero or negative
  // rank matches nothing.
  if (rank <= 0 || sorted.empty()) return false;
  const size_t n = sorted.size();
  const double limit =
      static_cast<size_t>(rank) >= n ? sorted.front() : sorted[n - static_cast<size_t>(rank)];
  // Ties with the limit match as well, so more cells than the rank may qualify: in 1, 3, 5, 5 the
  // limit for rank 1 is 5 and both fives are top values.
  return value >= limit;
}

bool SpreadSheetConditionalFormattingAreaInfo::IsBottomValue(int32_t rank, double value) {
  const std::vector<double>& sorted = SortedValues();
  if (rank <= 0 || sorted.empty()) return false;
  const size_t n = sorted.size();
  // The mirror of IsTopValue: in 1, 4, 7, 9 rank 2 takes index 1, so the limit is 4. A rank at or
  // beyond the count uses the largest value, which lets all the collected values match.
  const double limit =
      static_cast<size_t>(rank) >= n ? sorted.back() : sorted[static_cast<size_t>(rank) - 1];
  return value <= limit;
}

size_t SpreadSheetConditionalFormattingAreaInfo::VariantHash::operator()(
    const core::Variant& v) const {
  // The hash has to agree with VariantSame, where values of different types are never equal, so
  // the type can be mixed into each result. A type with no text, Boolean or numeric form hashes by
  // type alone; such values share a bucket and are told apart by the comparison.
  const size_t kind = static_cast<size_t>(v.Type());
  switch (v.Type()) {
    case core::VariantType::String:
      return std::hash<core::String>()(v.AsString()) ^ kind;
    case core::VariantType::Boolean:
      return (v.AsBoolean() ? 1u : 0u) ^ (kind << 4);
    default: {
      double d = 0;
      if (v.TryAsDouble(d)) return std::hash<double>()(d) ^ (kind << 8);
      return kind;
    }
  }
}

bool SpreadSheetConditionalFormattingAreaInfo::VariantSame::operator()(
    const core::Variant& a, const core::Variant& b) const {
  // The type is part of the identity: an integer 1 and a floating-point 1 are different values
  // here and don't make each other duplicates.
  if (a.Type() != b.Type()) return false;
  if (a.Type() == core::VariantType::String) return a.AsString() == b.AsString();
  return core::VariantEquals(a, b);
}

bool SpreadSheetConditionalFormattingAreaInfo::IsUniqueValue(const core::Variant& value) {
  // The first question walks the areas once and keeps just the values met more than once; later
  // ones are a single set lookup.
  if (!hasDuplicates_) {
    hasDuplicates_ = true;
    // This count does no more than size the hash set. Areas are trimmed to the sheet, the product
    // is taken in 64 bits, and the reserve below is capped at 100000 so that huge areas don't
    // claim memory for cells that may be blank.
    int64_t cells = 0;
    for (const Area& a : areas_.Items()) {
      Area c = a;
      c.Right = std::min(c.Right, kMaxColumnIndex);
      c.Bottom = std::min(c.Bottom, kMaxRowIndex);
      if (c.Right >= c.Left && c.Bottom >= c.Top)
        cells += static_cast<int64_t>(c.Right - c.Left + 1) * (c.Bottom - c.Top + 1);
    }
    const size_t capacity = static_cast<size_t>(std::min<int64_t>(cells, 100000));
    std::unordered_set<core::Variant, VariantHash, VariantSame> seen;
    seen.reserve(capacity);
    for (const Area& a : areas_.Items())
      owner_->ForEachCell(
          a,
          [&](int32_t, int32_t, const ISpreadSheetCellData& cell) {
            core::Variant v = cell.Value();
            if (v.IsNull() || v.Type() == core::VariantType::Empty) return;
            // A failed insert means the value was met before: for A, B, A the third cell puts A
            // into duplicates_. The value is passed to seen as a copy, so it is still intact for
            // the move.
            if (!seen.insert(v).second) duplicates_.insert(std::move(v));
          },
          true);
  }
  // A value that does not occur in the areas at all is also reported as unique.
  return duplicates_.find(value) == duplicates_.end();
}

// ---- Rule ---------------------------------------------------------------------------------

SpreadSheetCustomConditionalFormattingRule::SpreadSheetCustomConditionalFormattingRule(
    SpreadSheetCustomConditionalFormatting& owner)
    : owner_(&owner) {
  // The handler captures this, which ties it to the rule's address. A change reported by areas_
  // travels through AreasChanged and Changed to the list, where it marks the row index as stale.
  areasHandler_ = areas_.OnChange.Add([this] { AreasChanged(); });
}

SpreadSheetCustomConditionalFormattingRule::~SpreadSheetCustomConditionalFormattingRule() {
  // The handler goes first, so nothing that happens to areas_ afterwards can call into a
  // half-destroyed rule.
  areas_.OnChange.Remove(areasHandler_);
  // Freed without Remove: taken out silently (its kind's parts are gone already).
  if (owner_) owner_->ExtractRule(this);
}

void SpreadSheetCustomConditionalFormattingRule::BeginUpdate() {
  owner_->BeginUpdate();
  // Brackets may nest. The list's bracket opens at each level, but Changing is raised just at the
  // outermost one, inside that bracket and before the settings are touched.
  if (lockCount_++ == 0) Changing();
}

void SpreadSheetCustomConditionalFormattingRule::EndUpdate() {
  // Closing the bracket does not report a change; InRuleUpdate, LoadFromStream and SetIndex call
  // Changed themselves once it is closed.
  if (lockCount_ > 0) --lockCount_;
  owner_->EndUpdate();
}

void SpreadSheetCustomConditionalFormattingRule::Changed() {
  owner_->NotifyChanged();
}

void SpreadSheetCustomConditionalFormattingRule::Changing() {
  owner_->DoRuleChanging(this);
}

void SpreadSheetCustomConditionalFormattingRule::Assign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  if (&source == this) return;
  InRuleUpdate([&] { DoAssign(source); });
}

void SpreadSheetCustomConditionalFormattingRule::DoAssign(
    const SpreadSheetCustomConditionalFormattingRule& source) {
  // The owner, the lock count and the area handler are not copied: they belong to this rule's own
  // place in its list.
  areas_.Assign(source.areas_);
  stopIfTrue_ = source.stopIfTrue_;
}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetCustomConditionalFormattingRule::Clone() {
  return Clone(areas_);
}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetCustomConditionalFormattingRule::Clone(
    const Area& area) {
  SpreadSheetAreaList areas;
  areas.Add(area);
  return Clone(areas);
}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetCustomConditionalFormattingRule::Clone(
    const SpreadSheetAreaList& areas) {
  SpreadSheetAreaList copy;
  copy.Assign(areas);  // `areas` may be this rule's own
  SpreadSheetCustomConditionalFormattingRule* clone = owner_->Add(RuleClass());
  // Add appends at the end, so this rule's own index is unaffected. Cloning rule 1 of 4 creates
  // the copy at 4 and then moves it to 2.
  const int32_t target = Index() + 1;
  clone->BeginUpdate();
  try {
    clone->Assign(*this);
    // This must follow Assign, which has just copied the source's own areas over the clone.
    clone->SetAreas(copy);
    clone->SetIndex(target);
  } catch (...) {
    clone->EndUpdate();
    throw;
  }
  clone->EndUpdate();
  return clone;
}

void SpreadSheetCustomConditionalFormattingRule::LoadFromStream(Reader& reader) {
  BeginUpdate();
  try {
    DoLoadFromStream(reader);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Changed();
}

void SpreadSheetCustomConditionalFormattingRule::SaveToStream(Writer& writer) const {
  DoSaveToStream(writer);
}

void SpreadSheetCustomConditionalFormattingRule::DoLoadFromStream(Reader& reader) {
  if (reader.Version() < kAreaListStreamVersion) {
    const Area a = ReadRuleArea(reader);
    areas_.Clear();
    areas_.Add(a);
  } else {
    const int32_t count = reader.ReadCount(16);
    std::vector<Area> areas;
    areas.reserve(static_cast<size_t>(count));
    // Areas are gathered in a local vector first, so a bad rectangle throws before areas_ is
    // changed.
    for (int32_t i = 0; i < count; ++i) areas.push_back(ReadRuleArea(reader));
    areas_.Assign(areas);
  }
  stopIfTrue_ = reader.ReadBoolean();
}

void SpreadSheetCustomConditionalFormattingRule::DoSaveToStream(Writer& writer) const {
  if (writer.Version() < kAreaListStreamVersion) {
    // The older form has room for one rectangle, so gaps are lost: areas over columns 0 and 2 are
    // stored as columns 0 to 2, and column 1 is covered after loading.
    writer.WriteRect(areas_.BoundingRect());
  } else {
    writer.WriteInteger(static_cast<int32_t>(areas_.Count()));
    for (const Area& a : areas_.Items()) writer.WriteRect(a);
  }
  writer.WriteBoolean(stopIfTrue_);
}

void SpreadSheetCustomConditionalFormattingRule::SetArea(const Area& area) {
  InRuleUpdate([&] {
    areas_.Clear();
    areas_.Add(area);
  });
}

void SpreadSheetCustomConditionalFormattingRule::SetAreas(const SpreadSheetAreaList& areas) {
  // Handing a rule its own list changes nothing, so no update is opened and no change is reported.
  if (&areas == &areas_) return;
  InRuleUpdate([&] { areas_.Assign(areas); });
}

int32_t SpreadSheetCustomConditionalFormattingRule::Index() const {
  return owner_->IndexOf(this);
}

void SpreadSheetCustomConditionalFormattingRule::SetIndex(int32_t index) {
  const int32_t old = Index();
  // Positions beyond either end are pulled in: 99 in a list of 4 rules means 3.
  index = std::clamp(index, 0, owner_->RuleCount() - 1);
  if (index == old || old < 0) return;
  BeginUpdate();
  try {
    // The move comes first, so DoRuleIndexChanged already sees the new order.
    owner_->MoveRule(old, index);
    owner_->DoRuleIndexChanged(old, index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  Changed();
}

void SpreadSheetCustomConditionalFormattingRule::SetStopIfTrue(bool value) {
  if (value == stopIfTrue_) return;
  InRuleUpdate([&] { stopIfTrue_ = value; });
}

bool SpreadSheetCustomConditionalFormattingRule::CanApply(int32_t row, int32_t column,
                                                          const ISpreadSheetCellData* cell) {
  try {
    // The area test comes first, so IsMatch is not run for cells outside the rule.
    return areas_.Contains(row, column) && IsMatch(row, column, cell);
  } catch (...) {
    return false;  // a rule that cannot be tested does not apply; drawing goes on
  }
}

core::String SpreadSheetCustomConditionalFormattingRule::ObjectName() const {
  return u"Item" + core::IntToStr(Index());
}

void SpreadSheetCustomConditionalFormattingRule::GetStoredPropertyNames(
    std::vector<core::String>& names) const {
  for (const char16_t* n :
       {u"AreaLeft", u"AreaTop", u"AreaRight", u"AreaBottom", u"Areas", u"StopIfTrue"})
    names.emplace_back(n);
}

core::Variant SpreadSheetCustomConditionalFormattingRule::GetStoredPropertyValue(
    core::StringView name) const {
  // The four corner names yield Null here although they are listed and can be set; the areas are
  // read back through "Areas".
  if (name == u"Areas") return core::Variant(areas_.ToString());
  if (name == u"StopIfTrue") return core::Variant(stopIfTrue_);
  return core::Variant::Null();
}

void SpreadSheetCustomConditionalFormattingRule::SetStoredPropertyValue(
    core::StringView name, const core::Variant& value) {
  // A corner name edits one side of the bounding area, and SetArea then makes that rectangle the
  // only area. A corner set after "Areas" would therefore merge several areas into one, so corners
  // go first, as in GetStoredPropertyNames.
  Area a = GetArea();
  int32_t* side = nullptr;
  if (name == u"AreaLeft") side = &a.Left;
  if (name == u"AreaTop") side = &a.Top;
  if (name == u"AreaRight") side = &a.Right;
  if (name == u"AreaBottom") side = &a.Bottom;
  if (side) {
    *side = conditional_formatting_detail::StoredInteger(value);
    SetArea(a);
  } else if (name == u"Areas") {
    SpreadSheetAreaList areas;
    areas.AssignFromString(conditional_formatting_detail::StoredText(value));
    SetAreas(areas);
  } else if (name == u"StopIfTrue") {
    SetStopIfTrue(conditional_formatting_detail::StoredBoolean(value));
  }
}

// ---- List ---------------------------------------------------------------------------------

SpreadSheetCustomConditionalFormatting::SpreadSheetCustomConditionalFormatting(
    ISpreadSheetConditionalFormattingOwner* owner)
    : owner_(owner) {}

SpreadSheetCustomConditionalFormatting::~SpreadSheetCustomConditionalFormatting() {
  destroying_ = true;
  while (!rules_.empty()) {
    SpreadSheetCustomConditionalFormattingRule* last = rules_.back();
    // The pointer leaves the vector before the rule is deleted, so the list does not hold a freed
    // rule at any point.
    rules_.pop_back();
    last->owner_ = nullptr;  // its destructor no longer reaches the list
    delete last;
  }
}

std::unique_ptr<SpreadSheetConditionalFormattingAreaInfo>
SpreadSheetCustomConditionalFormatting::CreateAreaInfo(const SpreadSheetAreaList& areas) {
  return std::make_unique<SpreadSheetConditionalFormattingAreaInfo>(owner_, areas);
}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetCustomConditionalFormatting::Add(
    SpreadSheetConditionalFormattingRuleClass ruleClass) {
  SpreadSheetCustomConditionalFormattingRule* rule = ruleClass(*this);
  // The rule enters rules_ here and not in the class function. Since rules_ is private, an
  // override of DoRuleAdded has to call the base version.
  DoRuleAdded(rule);
  return rule;
}

SpreadSheetCustomConditionalFormattingRule* SpreadSheetCustomConditionalFormatting::Add(
    const Area& area, SpreadSheetConditionalFormattingRuleClass ruleClass) {
  // One bracket spans creation and placement, so the owner can treat them as a single update.
  BeginUpdate();
  SpreadSheetCustomConditionalFormattingRule* rule = nullptr;
  try {
    rule = Add(ruleClass);
    rule->SetArea(area);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return rule;
}

void SpreadSheetCustomConditionalFormatting::DoRuleAdded(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  rules_.push_back(rule);
  NotifyChanged();
}

void SpreadSheetCustomConditionalFormatting::DoRuleRemoved(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  // An override must call this base version, because Remove frees the rule right afterwards and
  // rules_ would keep a dangling pointer.
  ExtractRule(rule);
}

void SpreadSheetCustomConditionalFormatting::ExtractRule(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  if (destroying_) return;
  auto it = std::find(rules_.begin(), rules_.end(), rule);
  if (it == rules_.end()) return;
  rules_.erase(it);
  NotifyChanged();
}

void SpreadSheetCustomConditionalFormatting::Remove(
    SpreadSheetCustomConditionalFormattingRule* rule) {
  // Null and rules of another list are ignored.
  if (!rule || rule->owner_ != this) return;
  DoRuleRemoved(rule);
  // With the owner cleared, the destructor does not try to extract the rule and notify a second
  // time.
  rule->owner_ = nullptr;
  delete rule;
}

void SpreadSheetCustomConditionalFormatting::MoveRule(int32_t from, int32_t to) {
  SpreadSheetCustomConditionalFormattingRule* rule = rules_[static_cast<size_t>(from)];
  rules_.erase(rules_.begin() + from);
  // The target is the position after removal: moving B from 1 to 3 in A, B, C, D leaves A, C, D
  // and then inserts at 3, giving A, C, D, B.
  rules_.insert(rules_.begin() + to, rule);
  NotifyChanged();
}

int32_t SpreadSheetCustomConditionalFormatting::IndexOf(
    const SpreadSheetCustomConditionalFormattingRule* rule) const {
  auto it = std::find(rules_.begin(), rules_.end(), rule);
  return it == rules_.end() ? -1 : static_cast<int32_t>(it - rules_.begin());
}

void SpreadSheetCustomConditionalFormatting::Clear() {
  BeginEditing();
  try {
    while (!rules_.empty()) Remove(rules_.back());
  } catch (...) {
    EndEditing(false);
    throw;
  }
  EndEditing(false);
  NotifyChanged();
}

void SpreadSheetCustomConditionalFormatting::Assign(
    const SpreadSheetCustomConditionalFormatting& source) {
  if (&source == this) return;
  BeginEditing();
  try {
    while (!rules_.empty()) Remove(rules_.back());
    // Appending in source order keeps the priorities, and RuleClass creates the same kind, so that
    // Assign can copy the settings of that kind.
    for (SpreadSheetCustomConditionalFormattingRule* r : source.rules_)
      Add(r->RuleClass())->Assign(*r);
  } catch (...) {
    EndEditing(false);
    throw;
  }
  EndEditing(false);
}

void SpreadSheetCustomConditionalFormatting::BeginUpdate() {
  // A list may have no owner; its brackets then do nothing.
  if (owner_) owner_->BeginUpdate();
}

void SpreadSheetCustomConditionalFormatting::EndUpdate() {
  if (owner_) owner_->EndUpdate();
}

void SpreadSheetCustomConditionalFormatting::BeginEditing() {
  BeginUpdate();
}

void SpreadSheetCustomConditionalFormatting::EndEditing(bool) {
  EndUpdate();
}

void SpreadSheetCustomConditionalFormatting::BuildIndex() {
  // Level n holds blocks of 2^n rows, keyed by row >> n. An area is cut into few aligned blocks
  // instead of one entry per row: rows 3 to 8 become row 3, the block 4 to 7 at level 2 with key
  // 1, and row 8.
  index_.assign(kIndexLevels, {});
  for (size_t i = 0; i < rules_.size(); ++i)
    for (const Area& a : rules_[i]->Areas().Items()) {
      const int32_t top = std::clamp(a.Top, 0, kMaxRowIndex);
      const int32_t bottom = std::clamp(a.Bottom, 0, kMaxRowIndex);
      if (bottom < top) continue;
      uint32_t lo = static_cast<uint32_t>(top);
      const uint32_t hi = static_cast<uint32_t>(bottom) + 1;
      while (lo < hi) {
        // The trailing zero bits of lo give the largest block that may start there. Row 0 is
        // aligned to any size, so it starts at the top level; the next loop shrinks the block
        // until it ends within the area.
        int level = lo == 0 ? kIndexLevels - 1 : std::min(kIndexLevels - 1, std::countr_zero(lo));
        while (lo + (1u << level) > hi) --level;
        std::vector<int32_t>& list =
            index_[static_cast<size_t>(level)][static_cast<int32_t>(lo >> level)];
        // Rules are visited in ascending order, so if this rule is already in the block through
        // another of its areas, it is the last entry.
        if (list.empty() || list.back() != static_cast<int32_t>(i))
          list.push_back(static_cast<int32_t>(i));
        lo += 1u << level;
      }
    }
  indexValid_ = true;
  // The cached row was computed from the previous index.
  rowCacheRow_ = -1;
}

const std::vector<int32_t>& SpreadSheetCustomConditionalFormatting::RulesAtRow(int32_t row) {
  if (!indexValid_) BuildIndex();
  // Neighbouring cells of a row reuse the last answer. The returned reference is to a shared
  // buffer that the next different row overwrites.
  if (row == rowCacheRow_) return rowCache_;
  rowCache_.clear();
  for (int level = 0; level < kIndexLevels; ++level) {
    const auto& map = index_[static_cast<size_t>(level)];
    if (map.empty()) continue;
    // One lookup per level finds the blocks containing the row: row 5 has key 5 at level 0, 2 at
    // level 1 and 1 at level 2.
    auto it = map.find(row >> level);
    if (it != map.end()) rowCache_.insert(rowCache_.end(), it->second.begin(), it->second.end());
  }
  // The lists of the levels are joined one after another, so sorting restores priority order. A
  // rule whose areas put it in blocks of different sizes appears twice, and unique removes the
  // repeat.
  std::sort(rowCache_.begin(), rowCache_.end());
  rowCache_.erase(std::unique(rowCache_.begin(), rowCache_.end()), rowCache_.end());
  rowCacheRow_ = row;
  return rowCache_;
}

bool SpreadSheetCustomConditionalFormatting::CalculateStyle(SpreadSheetCellDisplayStyle& style,
                                                            int32_t row, int32_t column,
                                                            const ISpreadSheetCellData* cell) {
  if (rules_.empty()) return false;
  // Only the rules whose areas meet the row are tested, in priority order.
  std::vector<SpreadSheetCustomConditionalFormattingRule*> candidates;
  for (int32_t i : RulesAtRow(row)) {
    SpreadSheetCustomConditionalFormattingRule* rule = rules_[static_cast<size_t>(i)];
    if (!rule->CanApply(row, column, cell)) continue;
    candidates.push_back(rule);
    // A rule stops the search only if it applied itself. With rules 0, 2 and 5 on the row, a
    // matching rule 2 that stops keeps 5 from being tested; 2 is then applied before 0.
    if (rule->StopIfTrue()) break;
  }
  if (candidates.empty()) return false;
  style.BeginUpdate();
  try {
    // The rule of highest priority goes last, so its settings win.
    for (size_t i = candidates.size(); i-- > 0;) candidates[i]->ApplyToCellStyle(style, cell);
  } catch (...) {
    style.EndUpdate();
    throw;
  }
  style.EndUpdate();
  return true;
}

void SpreadSheetCustomConditionalFormatting::FlushCache() {
  // References handed out by GetAreaInfo end here, so a rule must ask again after a flush.
  areaInfoCache_.clear();
  for (SpreadSheetCustomConditionalFormattingRule* rule : rules_) rule->FlushCache();
}

SpreadSheetCellStyles& SpreadSheetCustomConditionalFormatting::CellStyles() const {
  return owner_->GetCellStyles();
}

SpreadSheetConditionalFormattingAreaInfo& SpreadSheetCustomConditionalFormatting::GetAreaInfo(
    const SpreadSheetAreaList& areas) {
  // The text form of the areas is the key, so rules with equal text share one set of statistics
  // and the cells are walked once for all of them.
  const core::String key = areas.ToString();
  auto it = areaInfoCache_.find(key);
  if (it != areaInfoCache_.end()) return *it->second;
  auto info = CreateAreaInfo(areas);
  // The object lives on the heap behind a unique_ptr, so this reference outlasts the move and any
  // later rehash of the map.
  SpreadSheetConditionalFormattingAreaInfo& ref = *info;
  areaInfoCache_.emplace(key, std::move(info));
  return ref;
}

}  // namespace qv::sheet
