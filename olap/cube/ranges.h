// Range conditions: one test of a value (a number against bounds, a text against a
// pattern, a date by whole days, null or not), and collections of them joined by AND and
// OR, with their readable text and their XML form.
#pragma once

#include <cstdint>
#include <functional>

#include "core/strings.h"
#include "core/variant.h"
#include "platform/components/collection.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

enum class RangeValueCondition : uint8_t {
  rvcBetween,
  rvcBeyond,
  rvcEqual,
  rvcNotEqual,
  rvcGreater,
  rvcLess,
  rvcGreaterOrEqual,
  rvcLessOrEqual,
};
enum class RangeTextCondition : uint8_t { rtcContains, rtcNotContains, rtcStartsWith, rtcEndsWith };
enum class RangeCompareObject : uint8_t { rcoValue, rcoText, rcoDate, rcoNull, rcoNotNull };
enum class RangeBinaryOperator : uint8_t { rboAnd, rboOr };

class Ranges;
using RangeNotifyEvent = std::function<void(platform::components::Persistent& sender)>;

// One condition. Its Operator joins it to the next condition of its collection.
class Range : public platform::components::CollectionItem {
 public:
  Range();
  core::String ClassName() const override { return u"TolRange"; }

  RangeCompareObject CompareObject() const { return compareObject_; }
  void SetCompareObject(RangeCompareObject value);
  double LowRange() const { return lowRange_; }
  void SetLowRange(double value);
  double HighRange() const { return highRange_; }
  void SetHighRange(double value);
  RangeValueCondition ValueCondition() const { return valueCondition_; }
  void SetValueCondition(RangeValueCondition value);
  RangeTextCondition TextCondition() const { return textCondition_; }
  void SetTextCondition(RangeTextCondition value);
  bool IgnoreCase() const { return ignoreCase_; }
  void SetIgnoreCase(bool value);
  const core::String& Text() const { return text_; }
  void SetText(const core::String& value);
  RangeBinaryOperator Operator() const { return operator_; }
  // Stores the join without a change signal.
  void SetOperator(RangeBinaryOperator value) { operator_ = value; }
  RangeNotifyEvent OnChange;

  void BeginUpdate() { ++updateCount_; }
  // The outermost close signals a change, whether or not anything changed.
  void EndUpdate();
  // From another range: every setting and the join, without signals.
  void Assign(const platform::components::Persistent& source) override;

  bool Match(const core::Variant& value) const;
  core::String AsString() const;
  void SaveToXML(platform::storage::XMLItem& item) const;
  void LoadFromXML(const platform::storage::XMLItem& item);

 protected:
  void BeforeInsert(platform::components::Collection& collection) override;

 private:
  void DoChange();
  bool MatchNumber(double v, double low, double high) const;
  bool MatchText(core::StringView text) const;

  double highRange_;
  bool ignoreCase_ = true;
  double lowRange_;
  RangeValueCondition valueCondition_ = RangeValueCondition::rvcBetween;
  RangeCompareObject compareObject_ = RangeCompareObject::rcoValue;
  RangeTextCondition textCondition_ = RangeTextCondition::rtcContains;
  core::String text_;
  int32_t updateCount_ = 0;
  RangeBinaryOperator operator_ = RangeBinaryOperator::rboAnd;
  // The pattern as Match compares it (lower-cased with IgnoreCase), and room for the
  // lower-cased value, kept so that matching many values allocates nothing per value.
  core::String pattern_;
  mutable core::String scratch_;
};

// Conditions joined strictly left to right. Every change fires OnChange.
class Ranges : public platform::components::Collection {
 public:
  Ranges();
  core::String ClassName() const override { return u"TolRanges"; }

  Range* Add() { return static_cast<Range*>(Collection::Add()); }
  Range* GetItem(int32_t index) const { return static_cast<Range*>(Items(index)); }
  RangeCompareObject DefaultCompareObject() const { return defaultCompareObject_; }
  void SetDefaultCompareObject(RangeCompareObject value) { defaultCompareObject_ = value; }
  RangeBinaryOperator Operator(int32_t index) const { return GetItem(index)->Operator(); }
  // Signals a collection change when the join differs.
  void SetOperator(int32_t index, RangeBinaryOperator value);
  RangeNotifyEvent OnChange;

  void Assign(const platform::components::Persistent& source) override;
  // An empty collection matches everything.
  bool Match(const core::Variant& value) const;
  core::String AsString() const;

 protected:
  void Update(platform::components::CollectionItem* item) override;
  void Notify(platform::components::CollectionItem* item,
              platform::components::CollectionNotification action) override;

 private:
  RangeCompareObject defaultCompareObject_ = RangeCompareObject::rcoValue;
};

// The value names of the XML form.
core::String RangeCompareObjectName(RangeCompareObject value);
core::String RangeValueConditionName(RangeValueCondition value);
core::String RangeTextConditionName(RangeTextCondition value);

}  // namespace qv::olap
