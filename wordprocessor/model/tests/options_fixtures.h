// A table-driven check of an options class: for each field its default, a different value,
// the identifier its setter reports, and whether Reset and Assign restore and copy it, with
// or without a report. CheckOptionsTable runs the common checks over such a table.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/model/base/options_base.h"

namespace qv::wp::test {

enum OptionFieldFlags : unsigned {
  kReported = 1,     // the setter reports the field's identifier
  kReset = 2,        // Reset returns it to its default
  kResetSilent = 4,  // ... without a report (the reset writes it directly)
  kCopied = 8,       // Assign copies it
  kCopySilent = 16,  // ... without a report
};

// The usual combinations: reported, reset and copied; not copied; stored without reports.
inline constexpr unsigned kAll = kReported | kReset | kCopied;
inline constexpr unsigned kNotAssigned = kReported | kReset;
inline constexpr unsigned kDirect = kReset | kCopied;

template <typename O>
struct OptionField {
  const char* Name;
  RichTextOptionsAction Action;
  std::function<bool(const O&)> IsDefault;
  std::function<void(O&)> Change;  // sets a value other than the default
  std::function<bool(const O&, const O&)> Same;
  unsigned Flags;
};

// One table row: getter, setter, default, other value, identifier, flags. Needs `using O`.
#define QV_OPTION_FIELD(Getter, Setter, defaultValue, otherValue, action, flags)                 \
  ::qv::wp::test::OptionField<O> {                                                               \
#Getter, ::qv::wp::RichTextOptionsAction::action,                                              \
        [](const O& o) { return o.Getter() == (defaultValue); },                                   \
        [](O& o) { o.Setter(otherValue); },                                                        \
        [](const O& a, const O& b) { return a.Getter() == b.Getter(); }, flags \
  }

enum class AssignStyle {
  OneUpdate,  // Assign copies inside one update: at most one report
  EachField,  // every changed field reports on its own
};

enum class AssignNothing { Resets, KeepsValues };

// Collects the reports of one options object.
class OptionsReports {
 public:
  explicit OptionsReports(RichTextNotificationOptions& options) {
    options.Changed.Add([this, &options](void* sender, RichTextNotificationOptionsChangedArgs& a) {
      EXPECT_EQ(sender, &options);
      reports.push_back(a.Actions());
    });
  }
  std::vector<RichTextOptionsActions> reports;
};

template <typename O>
RichTextOptionsActions ExpectedActions(const std::vector<OptionField<O>>& fields, unsigned need,
                                       unsigned silent) {
  RichTextOptionsActions result;
  for (const auto& f : fields)
    if ((f.Flags & kReported) && (f.Flags & need) == need && !(f.Flags & silent))
      result.Include(f.Action);
  return result;
}

template <typename O>
void CheckOptionsTable(const std::vector<OptionField<O>>& fields, AssignStyle assignStyle,
                       AssignNothing assignNothing) {
  // Defaults, and one report per changing setter call.
  for (const auto& f : fields) {
    O o;
    EXPECT_TRUE(f.IsDefault(o)) << f.Name << " default";
    OptionsReports r(o);
    f.Change(o);
    EXPECT_FALSE(f.IsDefault(o)) << f.Name;
    if (f.Flags & kReported) {
      ASSERT_EQ(r.reports.size(), 1u) << f.Name;
      EXPECT_EQ(r.reports[0], RichTextOptionsActions{f.Action}) << f.Name;
    } else {
      EXPECT_TRUE(r.reports.empty()) << f.Name << " is stored directly";
    }
    f.Change(o);  // the same value again
    EXPECT_EQ(r.reports.size(), (f.Flags & kReported) ? 1u : 0u) << f.Name << " again";
  }

  // A batch reports once, at its end, with every identifier.
  const RichTextOptionsActions all = ExpectedActions(fields, 0, 0);
  {
    O o;
    OptionsReports r(o);
    o.BeginUpdate();
    o.BeginUpdate();
    for (const auto& f : fields) f.Change(o);
    o.EndUpdate();
    EXPECT_TRUE(r.reports.empty()) << "inside the batch";
    o.EndUpdate();
    if (all.Empty()) {
      EXPECT_TRUE(r.reports.empty());
    } else {
      ASSERT_EQ(r.reports.size(), 1u);
      EXPECT_EQ(r.reports[0], all);
    }
  }

  // Reset: one report at most; the fields it does not touch keep their values.
  {
    O o;
    for (const auto& f : fields) f.Change(o);
    OptionsReports r(o);
    o.Reset();
    for (const auto& f : fields)
      EXPECT_EQ(f.IsDefault(o), (f.Flags & kReset) != 0) << f.Name << " after Reset";
    const RichTextOptionsActions expected = ExpectedActions(fields, kReset, kResetSilent);
    if (expected.Empty()) {
      EXPECT_TRUE(r.reports.empty());
    } else {
      ASSERT_EQ(r.reports.size(), 1u);
      EXPECT_EQ(r.reports[0], expected);
    }
  }

  // Assign from a changed source.
  {
    O source, target;
    for (const auto& f : fields) f.Change(source);
    OptionsReports r(target);
    target.Assign(&source);
    for (const auto& f : fields)
      EXPECT_EQ(f.Same(target, source), (f.Flags & kCopied) != 0) << f.Name << " copied";
    const RichTextOptionsActions expected = ExpectedActions(fields, kCopied, kCopySilent);
    if (assignStyle == AssignStyle::OneUpdate) {
      if (expected.Empty()) {
        EXPECT_TRUE(r.reports.empty());
      } else {
        ASSERT_EQ(r.reports.size(), 1u);
        EXPECT_EQ(r.reports[0], expected);
      }
    } else {
      EXPECT_EQ(r.reports.size(), expected.Count());
      RichTextOptionsActions seen;
      for (const auto& report : r.reports) {
        EXPECT_EQ(report.Count(), 1u);
        seen += report;
      }
      EXPECT_EQ(seen, expected);
    }
  }

  // Assign of nothing.
  {
    O o;
    for (const auto& f : fields) f.Change(o);
    o.Assign(nullptr);
    for (const auto& f : fields) {
      const bool expectDefault = assignNothing == AssignNothing::Resets && (f.Flags & kReset);
      EXPECT_EQ(f.IsDefault(o), expectDefault) << f.Name << " after Assign(nullptr)";
    }
  }
}

}  // namespace qv::wp::test
