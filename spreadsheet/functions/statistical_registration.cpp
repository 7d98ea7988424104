// The registration of the statistical family: the entries of its units and the names
// only recognised, in alphabetical order of their English names.
#include <algorithm>
#include <string_view>

#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_registration.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

// The sort key: the name, with the covariances sorted in right after CORREL.
std::u16string StatRegistrationKey(std::u16string_view name) {
  // The prefix moves both covariances in front of COUNT: CORREL is shorter than
  // "CORREL\x7fCOVARIANCE.P", so it comes first, and R sorts before U. The key serves only for
  // sorting; the registered name stays unchanged.
  if (name.substr(0, 10) == u"COVARIANCE") return u"CORREL\x7f" + std::u16string(name);
  return std::u16string(name);
}

void StatAppendRecognisedOnly(std::vector<StatFunctionEntry>& entries) {
  struct Name {
    const char16_t* Resource;
    const char16_t* Name;
    uint16_t Biff;
    int32_t Prefix;
  };
  // Rows with Biff 255 carry Prefix 1, while the others have a number of their own and Prefix 0.
  // The row order does not matter, because the entries are sorted before registration.
  static const Name kNames[] = {
      {u"sfnBINOMINV", u"BINOM.INV", 255, 1},
      {u"sfnCHISQTEST", u"CHISQ.TEST", 255, 1},
      {u"sfnCONFIDENCENORM", u"CONFIDENCE.NORM", 255, 1},
      {u"sfnCONFIDENCET", u"CONFIDENCE.T", 255, 1},
      {u"sfnFDIST", u"F.DIST", 255, 1},
      {u"sfnFDISTRT", u"F.DIST.RT", 255, 1},
      {u"sfnFINV", u"F.INV", 255, 1},
      {u"sfnFINVRT", u"F.INV.RT", 255, 1},
      {u"sfnFTEST", u"F.TEST", 255, 1},
      {u"sfnFISHER", u"FISHER", 283, 0},
      {u"sfnFISHERINV", u"FISHERINV", 284, 0},
      {u"sfnFREQUENCY", u"FREQUENCY", 252, 0},
      {u"sfnGROWTH", u"GROWTH", 52, 0},
      {u"sfnHARMEAN", u"HARMEAN", 320, 0},
      {u"sfnKURT", u"KURT", 322, 0},
      {u"sfnLINEST", u"LINEST", 49, 0},
      {u"sfnLOGEST", u"LOGEST", 51, 0},
      {u"sfnLOGNORMDIST", u"LOGNORM.DIST", 255, 1},
      {u"sfnLOGNORMINV", u"LOGNORM.INV", 255, 1},
      {u"sfnNEGBINOMDIST", u"NEGBINOM.DIST", 255, 1},
      {u"sfnPERCENTRANKEXC", u"PERCENTRANK.EXC", 255, 1},
      {u"sfnPERCENTRANKINC", u"PERCENTRANK.INC", 255, 1},
      {u"sfnPERMUTATIONA", u"PERMUTATIONA", 255, 1},
      {u"sfnPHI", u"PHI", 255, 1},
      {u"sfnPROB", u"PROB", 317, 0},
      {u"sfnTTEST", u"T.TEST", 255, 1},
      {u"sfnTREND", u"TREND", 50, 0},
      {u"sfnTRIMMEAN", u"TRIMMEAN", 331, 0},
      {u"sfnZTEST", u"Z.TEST", 255, 1},
  };
  // The null Proc marks the entry as recognised only; ResultKind and Available keep their
  // defaults, frkValue and true.
  for (const Name& n : kNames)
    entries.push_back({n.Resource, n.Name, n.Biff, n.Prefix, nullptr, nullptr});
}

}  // namespace

void RegisterStatEntries(std::vector<StatFunctionEntry> entries, SpreadSheetFunctionType type) {
  // The sort is stable, so entries with equal keys stay in the order in which the units appended
  // them. The vector is taken by value, which leaves a caller's copy unsorted unless it was moved
  // in.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const StatFunctionEntry& a, const StatFunctionEntry& b) {
                     // Keys compare by code unit, so a dot sorts before any letter: F.TEST comes
                     // before FISHER.
                     return StatRegistrationKey(a.Name) < StatRegistrationKey(b.Name);
                   });
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const StatFunctionEntry& e : entries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    // A null Proc becomes a default-constructed function, so the name is still added with its Biff
    // and Prefix.
    repository.Add(e.Resource, e.Proc ? SpreadSheetFunction(e.Proc) : SpreadSheetFunction(),
                   e.Params, e.ResultKind, e.Biff, type, {}, e.Prefix, e.Available);
  }
}

void RegisterStatisticalFunctions() {
  std::vector<StatFunctionEntry> entries;
  // Each call adds to the same vector.
  AppendAggregateEntries(entries);
  AppendConditionalStatisticalEntries(entries);
  AppendDistributionEntries(entries);
  AppendOrderStatisticsEntries(entries);
  AppendPairedStatisticsEntries(entries);
  StatAppendRecognisedOnly(entries);
  RegisterStatEntries(std::move(entries), SpreadSheetFunctionType::ftStatistical);
}

}  // namespace qv::sheet
