// The distribution functions: values against references at 40 digits, each function's
// order of validation, bounded work at large counts, the legacy names and the order in
// which the statistical family is registered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

// Runs every formula as text through cell A1 of a one-sheet workbook, so a case covers parsing,
// name lookup and calculation together. Evaluate is the common path: it sets the formula,
// recalculates and hands back either an error text or a number, and CheckValues and CheckErrors
// compare tables of cases against one or the other. The workbook is new for each test, while the
// function repository is a single shared instance. The last test therefore reads a list whose
// order may depend on earlier lookups.
class DistributionBook : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs again for each test although the repository outlives the fixture, so the exact counts
    // asserted in Registration hold only if a repeated call adds no entries.
    RegisterSpreadSheetFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
  }
  // The error text, or empty with the value in `value`.
  std::string Evaluate(const char16_t* formula, double& value) {
    // Each formula replaces the previous one in A1, so the formulas under test must not refer to
    // A1 themselves.
    auto* f = sheet_->SetFormula(u"A1", formula);
    book_.Controller().Calculate();
    if (f->ActualErrorCode() != FormulaError::ecNone)
      return core::U8(ErrorCodeToText(f->ActualErrorCode()));
    // Cleared before the conversion, so that a number left from an earlier call cannot pass for
    // this result. On the error path above, the caller's value stays untouched.
    value = 0;
    // A result that is not a number is recorded as a failure here, but the function still returns
    // the empty text that means "no error".
    EXPECT_TRUE(f->ActualValue().TryAsDouble(value)) << core::U8(formula);
    return {};
  }
  struct ValueCase {
    const char16_t* Formula;
    double Expected;
    // Scaled by the expected value: 0.5248 with the default may be off by about 5e-13. Cases near
    // the limits of the method give their own, larger factor.
    double Tolerance = 1e-12;  // relative
  };
  // Uses non-fatal expectations, so one run reports every failing row. When a formula gives an
  // error, got stays 0; for a row that expects 0 the error text check is then the one that
  // notices.
  void CheckValues(std::initializer_list<ValueCase> cases) {
    for (const ValueCase& c : cases) {
      double got = 0;
      const std::string error = Evaluate(c.Formula, got);
      EXPECT_EQ(error, "") << core::U8(c.Formula);
      // The 1e-300 term keeps the bound above zero. With an expected 0 the relative part vanishes
      // and only a result of practically zero passes. With tolerance 0 and an expected 0.5 the
      // bound is far below the spacing of doubles there, so the result must be exactly 0.5.
      EXPECT_LE(std::fabs(got - c.Expected), c.Tolerance * std::fabs(c.Expected) + 1e-300)
          << core::U8(c.Formula) << " gave " << got;
    }
  }
  struct ErrorCase {
    const char16_t* Formula;
    const char* Error;
  };
  void CheckErrors(std::initializer_list<ErrorCase> cases) {
    for (const ErrorCase& c : cases) {
      double got = 0;
      // A formula that succeeds returns an empty text and so fails the comparison. The comparison
      // runs before the message is built, so got already holds the unexpected value when it is
      // printed.
      EXPECT_EQ(Evaluate(c.Formula, got), c.Error) << core::U8(c.Formula) << " gave " << got;
    }
  }

  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(DistributionBook, ValuesMatchReferences) {
  // Several rows can be checked by hand. The beta density for 2 and 3 is 12x(1-x)^2, which at 0.4
  // is 1.728. With bounds 2 and 7, x = 3 is scaled to (3-2)/5 = 0.2 and gives 0.1808. Fractional
  // counts are cut: 2.9 of 5 counts as 2, so 10/32 = 0.3125, and POISSON.DIST treats 3.7 as 3. An
  // empty last argument in BINOM.DIST.RANGE equals an omitted one, so the result is the single
  // term for 45.
  CheckValues({
      {u"=BETA.DIST(0.4,2,3,TRUE)", 0.5248},
      {u"=BETA.DIST(0.4,2,3,FALSE)", 1.728},
      {u"=BETA.DIST(3,2,3,TRUE,2,7)", 0.1808},
      {u"=BETA.INV(0.3,2,3)", 0.27238394207510534745},
      {u"=BETA.INV(0.3,2,3,2,7)", 2 + 5 * 0.27238394207510534745},
      {u"=BINOM.DIST(2.9,5,0.5,FALSE)", 0.3125},
      {u"=BINOM.DIST(3,10,0.3,TRUE)", 0.6496107184},
      {u"=BINOM.DIST.RANGE(60,0.75,45,50)", 0.52362979347188720194},
      {u"=BINOM.DIST.RANGE(60,0.75,45)", 0.11822800461154298677},
      {u"=BINOM.DIST.RANGE(60,0.75,45,)", 0.11822800461154298677},
      {u"=CHISQ.DIST(3,4,TRUE)", 0.44217459962892542767},
      {u"=CHISQ.DIST(3,4,FALSE)", 0.1673476201113223717},
      {u"=CHISQ.DIST.RT(3,2)", 0.22313016014842982893},
      {u"=CHISQ.INV(0.5,4)", 3.3566939800333213068},
      {u"=CHISQ.INV.RT(1E-20,3)", 96.239123938093811497, 1e-10},
      {u"=EXPON.DIST(0.5,2,TRUE)", 0.6321205588285576784},
      {u"=EXPON.DIST(0.5,2,FALSE)", 0.73575888234288464319},
      {u"=GAMMA(-2.5)", -0.94530872048294188123},
      {u"=GAMMA(171.6)", 1.585896909667256509e+308, 1e-11},
      {u"=GAMMA.DIST(3,2.5,2,TRUE)", 0.3000141641213724909},
      {u"=GAMMA.DIST(3,2.5,2,FALSE)", 0.15418032980376927681},
      {u"=GAMMA.INV(0.3,2.5,2)", 2.9999081327599062821},
      {u"=GAMMALN(10)", 12.801827480081469611},
      {u"=GAMMALN.PRECISE(10)", 12.801827480081469611},
      {u"=GAUSS(1)", 0.34134474606854294859},
      {u"=HYPGEOM.DIST(1,4,8,20,FALSE)", 0.36326109391124871001},
      {u"=HYPGEOM.DIST(1,4,8,20,TRUE)", 0.4654282765737874097},
      {u"=NORM.DIST(1,0.5,2,TRUE)", 0.59870632568292372424},
      {u"=NORM.DIST(1,0.5,2,FALSE)", 0.19333405840142460347},
      {u"=NORM.INV(0.3,1,2)", -0.048801025416081568077},
      {u"=NORM.S.DIST(-1.5,TRUE)", 0.066807201268858066004},
      {u"=NORM.S.DIST(-1.5,FALSE)", 0.12951759566589172761},
      {u"=NORM.S.INV(0.975)", 1.9599639845400542355},
      {u"=PERMUT(100,10)", 62815650955529472000.0},
      {u"=POISSON.DIST(3.7,2,FALSE)", 0.18044704431548358919},
      {u"=POISSON.DIST(3,2,TRUE)", 0.85712346049854704866},
      {u"=STANDARDIZE(7,4,1.5)", 2},
      {u"=T.DIST(1.5,5,TRUE)", 0.90304815987876328393},
      {u"=T.DIST(1.5,5,FALSE)", 0.12451734464635513754},
      {u"=T.DIST.2T(1.5,5)", 0.19390368024247343213},
      {u"=T.DIST.RT(1.5,5)", 0.096951840121236716066},
      {u"=T.DIST.RT(-1.5,5)", 0.90304815987876328393},
      {u"=T.DIST.RT(1,1E10)", 0.15865525393145705141, 1e-8},
      {u"=T.INV(0.9,4)", 1.5332062740589439108},
      {u"=T.INV.2T(0.05,10)", 2.2281388519862747484},
      {u"=WEIBULL.DIST(2,1.5,3,TRUE)", 0.41977020402532717941},
      {u"=WEIBULL.DIST(2,1.5,3,FALSE)", 0.23687782228285620566},
  });
}

// The ends of each domain: what is still valid, the value there, and which test fails.
TEST_F(DistributionBook, DomainEdges) {
  // Some of these accept what a sibling rejects. CHISQ.INV.RT takes 2E10 degrees of freedom, while
  // CHISQ.INV gives #NUM! for them. T.INV.2T takes a probability above 1: 1.5 leaves 1 - 1.5/2 =
  // 0.25 in the lower tail, hence the negative result. An omitted last argument of HYPGEOM.DIST
  // means the single term, not the sum. PERMUT(10.9,3.9) cuts both numbers and gives 10*9*8 = 720.
  CheckValues({
      {u"=BETA.DIST(2,2,3,TRUE,2,7)", 0},
      {u"=BETA.DIST(7,2,3,TRUE,2,7)", 1},
      {u"=BETA.DIST(2,2,3,FALSE,2,7)", 0},
      {u"=BETA.DIST(7,2,3,FALSE,2,7)", 0},
      {u"=BINOM.DIST.RANGE(3,1,0,3)", 1},
      {u"=CHISQ.DIST(0,2,FALSE)", 0},
      {u"=CHISQ.INV(0,5)", 0},
      {u"=CHISQ.INV.RT(1,5)", 0},
      {u"=CHISQ.INV.RT(0.5,2E10)", 2e10, 1e-4},
      {u"=GAMMA.DIST(0,2,2,FALSE)", 0},
      {u"=GAMMA.INV(0,2,2)", 0},
      {u"=GAUSS(10)", 0.5, 0},
      {u"=GAUSS(-9)", -0.5, 0},
      {u"=HYPGEOM.DIST(0,0,8,20,FALSE)", 0},
      {u"=HYPGEOM.DIST(0,4,0,20,FALSE)", 0},
      {u"=HYPGEOM.DIST(0,4,0,20,TRUE)", 1},
      {u"=HYPGEOM.DIST(9,4,8,20,TRUE)", 1},
      {u"=HYPGEOM.DIST(1,4,8,20)", 0.36326109391124871001},
      {u"=PERMUT(5,0)", 1, 0},
      {u"=PERMUT(10.9,3.9)", 720, 0},
      {u"=POISSON.DIST(0,0,FALSE)", 1, 0},
      {u"=POISSON.DIST(2,0,TRUE)", 1, 0},
      {u"=T.INV.2T(1.5,10)", -0.69981206131243, 1e-11},
      {u"=WEIBULL.DIST(0.7,1,4,TRUE)", 0.16054297923079264},
  });
  // With shape 1 the Weibull density is the exponential one with rate 1/scale, here 1/4 = 0.25, so
  // both formulas describe 0.25*e^-0.625, about 0.1338.
  double weibull = 0, expon = 0;
  Evaluate(u"=WEIBULL.DIST(2.5,1,4,FALSE)", weibull);
  Evaluate(u"=EXPON.DIST(2.5,0.25,FALSE)", expon);
  // Compared without a tolerance: the two functions must agree to the last bit.
  EXPECT_EQ(weibull, expon);
}

// Each function's tests in their order: the first failing one gives its error.
TEST_F(DistributionBook, ValidationOrder) {
  // Neighbouring rows show where the order or the limit matters. BINOM.DIST rejects 5.5 successes
  // of 5, so the range test sees the number before it is cut to 5. One degree of freedom turns a
  // zero probability in T.INV into #DIV/0!, two turn it into #NUM!. T.DIST with 0.5 degrees of
  // freedom gives #DIV/0! for the density and #NUM! for the cumulative form. GAMMA still has a
  // value at 171.6 in the reference table but is refused at 171.61.
  CheckErrors({
      {u"=BETA.DIST(0.5,0,3,TRUE)", "#NUM!"},
      {u"=BETA.DIST(1.5,2,3,TRUE)", "#NUM!"},
      {u"=BETA.DIST(2,2,3,TRUE,2,2)", "#NUM!"},
      {u"=BETA.DIST(\"x\",2,3,TRUE)", "#VALUE!"},
      {u"=BETA.INV(1,2,3)", "#NUM!"},
      {u"=BETA.INV(0.5,2,3,3,2)", "#NUM!"},
      {u"=BINOM.DIST(5.5,5,0.5,TRUE)", "#NUM!"},
      {u"=BINOM.DIST(-1,5,0.5,TRUE)", "#NUM!"},
      {u"=BINOM.DIST(2,5,1.5,TRUE)", "#NUM!"},
      {u"=BINOM.DIST.RANGE(10,0.5,-1)", "#NUM!"},
      {u"=BINOM.DIST.RANGE(10,0.5,11)", "#NUM!"},
      {u"=BINOM.DIST.RANGE(10,0.5,5,4)", "#NUM!"},
      {u"=BINOM.DIST.RANGE(10,0.5,5,11)", "#NUM!"},
      {u"=CHISQ.DIST(0,1,FALSE)", "#NUM!"},
      {u"=CHISQ.DIST(1,0.5,TRUE)", "#NUM!"},
      {u"=CHISQ.DIST(1,2E10,TRUE)", "#NUM!"},
      {u"=CHISQ.DIST.RT(-1,2)", "#NUM!"},
      {u"=CHISQ.INV(1,2)", "#NUM!"},
      {u"=CHISQ.INV(0.5,2E10)", "#NUM!"},
      {u"=CHISQ.INV.RT(0,2)", "#NUM!"},
      {u"=EXPON.DIST(-1,2,TRUE)", "#NUM!"},
      {u"=EXPON.DIST(1,0,TRUE)", "#NUM!"},
      {u"=GAMMA(0)", "#NUM!"},
      {u"=GAMMA(-2)", "#NUM!"},
      {u"=GAMMA(171.61)", "#NUM!"},
      {u"=GAMMA(-172.7)", "#NUM!"},
      {u"=GAMMA.DIST(0,1,2,FALSE)", "#NUM!"},
      {u"=GAMMA.DIST(1,2,0,TRUE)", "#NUM!"},
      {u"=GAMMA.INV(1,2,2)", "#NUM!"},
      {u"=GAMMALN(0)", "#NUM!"},
      {u"=HYPGEOM.DIST(1,4,8,0,FALSE)", "#NUM!"},
      {u"=HYPGEOM.DIST(1,4,21,20,FALSE)", "#NUM!"},
      {u"=HYPGEOM.DIST(1,21,8,20,FALSE)", "#NUM!"},
      {u"=NORM.DIST(1,0,0,TRUE)", "#NUM!"},
      {u"=NORM.INV(0,0,1)", "#NUM!"},
      {u"=NORM.INV(0.5,0,-1)", "#NUM!"},
      {u"=NORM.S.INV(1)", "#NUM!"},
      {u"=PERMUT(0,0)", "#NUM!"},
      {u"=PERMUT(3,4)", "#NUM!"},
      {u"=PERMUT(1000,200)", "#NUM!"},
      {u"=POISSON.DIST(-1,2,TRUE)", "#NUM!"},
      {u"=POISSON.DIST(1,-2,TRUE)", "#NUM!"},
      {u"=STANDARDIZE(1,2,0)", "#NUM!"},
      {u"=T.DIST(1,0.5,FALSE)", "#DIV/0!"},
      {u"=T.DIST(1,0.5,TRUE)", "#NUM!"},
      {u"=T.DIST(1,2E10,FALSE)", "#NUM!"},
      {u"=T.DIST.2T(-1,5)", "#NUM!"},
      {u"=T.DIST.RT(1,0.5)", "#NUM!"},
      {u"=T.INV(0,1)", "#DIV/0!"},
      {u"=T.INV(0,2)", "#NUM!"},
      {u"=T.INV(1,2)", "#NUM!"},
      {u"=T.INV.2T(0,1)", "#DIV/0!"},
      {u"=T.INV.2T(2,5)", "#NUM!"},
      {u"=WEIBULL.DIST(1,0,1,TRUE)", "#NUM!"},
      {u"=WEIBULL.DIST(-1,1,1,TRUE)", "#NUM!"},
  });
}

// Counts far past the products and sums of single terms end in bounded work with the
// values of the sums.
TEST_F(DistributionBook, LargeCountsStayBounded) {
  // Tolerances are wider than the default here, from 1e-10 to 1e-8. The row with 1E9 trials uses
  // symmetry: at p = 0.5 the sum up to the middle is one half plus half of the middle term, which
  // is about 2.523e-5.
  CheckValues({
      {u"=BINOM.DIST(500123,1000000,0.5,TRUE)", 0.59754588048415819755, 1e-10},
      {u"=BINOM.DIST(500123,1000000,0.5,FALSE)", 0.00077410359344211276595, 1e-10},
      {u"=BINOM.DIST.RANGE(2000000,0.25,499000,501000)", 0.8977012273881095903, 1e-10},
      {u"=BINOM.DIST(500000000,1000000000,0.5,TRUE)", 0.5 + 0.5 * 2.52313252202016e-5, 1e-8},
      {u"=POISSON.DIST(1000000,1000000,FALSE)", 0.0003989422471562440297, 1e-9},
      {u"=POISSON.DIST(1000500,1000000,TRUE)", 0.69168243654521017446, 1e-10},
      {u"=HYPGEOM.DIST(40100,100000,400000,1000000,TRUE)", 0.75298470777220580944, 1e-9},
  });
  // The true probability is far below the smallest double, so the answer must be 0 and not an
  // error.
  CheckValues({{u"=BINOM.DIST(10,1E15,0.5,TRUE)", 0}});
  // Both results exceed the double range. 3000000000 is also past the signed 32-bit limit of
  // 2147483647, so the counts must not be narrowed to such an integer on the way.
  CheckErrors({{u"=PERMUT(1E12,1E11)", "#NUM!"}, {u"=PERMUT(3000000000,3000000000)", "#NUM!"}});
}

TEST_F(DistributionBook, LegacyNames) {
  // TDIST knows one or two tails, so 3 is refused. It also refuses a negative x, which T.DIST.RT
  // accepts.
  CheckErrors({
      {u"=TDIST(1,5,3)", "#NUM!"},
      {u"=TDIST(-1,5,1)", "#NUM!"},
      {u"=TINV(0,1)", "#DIV/0!"},
      {u"=BETADIST(1.5,2,3)", "#NUM!"},
      {u"=HYPGEOMDIST(1,21,8,20)", "#NUM!"},
  });
  // The tails argument is cut to a whole number, so 2.9 means two tails and gives twice the
  // one-tailed value. BETADIST without a sixth argument is cumulative, while HYPGEOMDIST without a
  // fifth gives the single term. The beta rows at 0.5 follow from 12*0.5*0.25 = 1.5 for the
  // density and 1.5 - 1 + 0.1875 = 0.6875 for the sum.
  CheckValues({
      {u"=TDIST(1.5,5,1)", 0.096951840121236716066},
      {u"=TDIST(1.5,5,2.9)", 0.19390368024247343213},
      {u"=BETADIST(3,2,3,2,7)", 0.1808},
      {u"=HYPGEOMDIST(1,4,8,20)", 0.36326109391124871001},
      // The arguments OpenDocument adds: BETADIST's sixth and HYPGEOMDIST's fifth, cumulative.
      {u"=BETADIST(0.5,2,3,0,1,FALSE)", 1.5},
      {u"=BETADIST(0.5,2,3,0,1,TRUE)", 0.6875},
      {u"=HYPGEOMDIST(1,4,8,20,TRUE)", 0.46542827657378740970},
      {u"=HYPGEOMDIST(1,4,8,20,FALSE)", 0.36326109391124871001},
      {u"=NORMSDIST(-1.5)", 0.066807201268858066004},
  });
  // The twin is not always the name that looks closest: TINV is two-tailed and pairs with
  // T.INV.2T, and CHIDIST and CHIINV pair with the right-tailed forms.
  const std::pair<const char16_t*, const char16_t*> twins[] = {
      {u"=TINV(0.05,10)", u"=T.INV.2T(0.05,10)"},
      {u"=CHIDIST(3,2)", u"=CHISQ.DIST.RT(3,2)"},
      {u"=CHIINV(0.2,7)", u"=CHISQ.INV.RT(0.2,7)"},
      {u"=BETAINV(0.3,2,3)", u"=BETA.INV(0.3,2,3)"},
      {u"=BINOMDIST(3,10,0.3,TRUE)", u"=BINOM.DIST(3,10,0.3,TRUE)"},
      {u"=EXPONDIST(0.5,2,TRUE)", u"=EXPON.DIST(0.5,2,TRUE)"},
      {u"=GAMMADIST(3,2.5,2,FALSE)", u"=GAMMA.DIST(3,2.5,2,FALSE)"},
      {u"=GAMMAINV(0.3,2.5,2)", u"=GAMMA.INV(0.3,2.5,2)"},
      {u"=NORMDIST(1,0.5,2,TRUE)", u"=NORM.DIST(1,0.5,2,TRUE)"},
      {u"=NORMINV(0.3,1,2)", u"=NORM.INV(0.3,1,2)"},
      {u"=NORMSINV(0.3)", u"=NORM.S.INV(0.3)"},
      {u"=POISSON(3,2,TRUE)", u"=POISSON.DIST(3,2,TRUE)"},
      {u"=WEIBULL(2,1.5,3,TRUE)", u"=WEIBULL.DIST(2,1.5,3,TRUE)"},
      {u"=VAR(1,2,3)", u"=VAR.S(1,2,3)"},
  };
  for (const auto& [legacy, modern] : twins) {
    double a = 0, b = 0;
    // Both sides must be free of errors first; otherwise two failing formulas would leave 0 in a
    // and b and look equal.
    EXPECT_EQ(Evaluate(legacy, a), "") << core::U8(legacy);
    EXPECT_EQ(Evaluate(modern, b), "") << core::U8(modern);
    EXPECT_EQ(a, b) << core::U8(legacy);
  }
}

// The statistical entries follow their names' order (the covariances after CORREL), the
// legacy ones theirs; every distribution name, legacy name and recognised-only name is
// there with its number and category.
TEST_F(DistributionBook, Registration) {
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // Sorts a covariance name as if it began with CORREL. The character 0x7f is above every letter,
  // digit and dot, so such a key lands after CORREL itself and still before COUNT.
  const auto key = [](const core::String& n) {
    return n.rfind(u"COVARIANCE", 0) == 0 ? u"CORREL\x7f" + n : n;
  };
  for (SpreadSheetFunctionType type :
       {SpreadSheetFunctionType::ftStatistical, SpreadSheetFunctionType::ftCompatibility}) {
    // The registration order, or the plain name order once a lookup by name has sorted
    // the list (the covariances then follow COUNTIFS).
    std::u16string previousKey, previousName;
    for (int32_t i = 0; i < repository.Count(); ++i) {
      const SpreadSheetFunctionInfo* info = repository.Item(i);
      if (info->TypeID != type) continue;
      const std::u16string k = key(info->Name);
      // Either order may hold between two neighbours. From the last covariance to COUNT only the
      // keys rise; from COUNTIFS to a covariance only the names do. Both comparisons are strict,
      // so a name registered twice in a row fails.
      EXPECT_TRUE(previousKey < k || previousName < info->Name) << core::U8(info->Name);
      previousKey = k;
      previousName = info->Name;
    }
  }
  struct Entry {
    const char16_t* Name;
    // Several names share the number 255, so a number alone does not identify an entry.
    int32_t Biff;
    SpreadSheetFunctionType Type;
    bool Computed;
  };
  constexpr auto kStat = SpreadSheetFunctionType::ftStatistical;
  constexpr auto kCompat = SpreadSheetFunctionType::ftCompatibility;
  const Entry entries[] = {
      {u"BETA.DIST", 255, kStat, true},       {u"GAMMALN", 271, kStat, true},
      {u"GAMMALN.PRECISE", 255, kStat, true}, {u"PERMUT", 299, kStat, true},
      {u"STANDARDIZE", 297, kStat, true},     {u"WEIBULL.DIST", 255, kStat, true},
      {u"COUNTIF", 346, kStat, true},         {u"STDEV.S", 255, kStat, true},
      {u"FISHER", 283, kStat, false},         {u"TRIMMEAN", 331, kStat, false},
      {u"LINEST", 49, kStat, false},          {u"Z.TEST", 255, kStat, false},
      {u"BETADIST", 270, kCompat, true},      {u"TINV", 332, kCompat, true},
      {u"WEIBULL", 302, kCompat, true},       {u"STDEV", 12, kCompat, true},
      {u"MODE", 330, kCompat, false},         {u"ZTEST", 324, kCompat, false},
  };
  // These lookups come after the walk over the list because a lookup by name may sort it, which
  // would leave only the plain name order to be seen.
  for (const Entry& e : entries) {
    const SpreadSheetFunctionInfo* info = repository.GetInfoByName(e.Name);
    // Fatal, since the next lines dereference the entry.
    ASSERT_NE(info, nullptr) << core::U8(e.Name);
    EXPECT_EQ(info->Token, e.Biff) << core::U8(e.Name);
    EXPECT_EQ(info->TypeID, e.Type) << core::U8(e.Name);
    EXPECT_EQ(info->IsValid(), e.Computed) << core::U8(e.Name);
  }
  int32_t statistical = 0, compatibility = 0;
  for (int32_t i = 0; i < repository.Count(); ++i) {
    statistical += repository.Item(i)->TypeID == kStat;
    compatibility += repository.Item(i)->TypeID == kCompat;
  }
  // Exact totals, including the names that are only recognised: adding or removing an entry in
  // either family means changing these numbers.
  EXPECT_EQ(statistical, 104);
  EXPECT_EQ(compatibility, 37);
  // Pointers are compared, so the prefixed spelling must lead to the very same entry and not to a
  // copy.
  EXPECT_EQ(repository.GetInfoByName(u"_xlfn.STDEV.S"), repository.GetInfoByName(u"STDEV.S"));
  EXPECT_EQ(repository.GetInfoByName(u"_xlfn.NORM.S.DIST"),
            repository.GetInfoByName(u"NORM.S.DIST"));
  // Names whose entry is not valid are found by the repository, yet a formula that uses them
  // calculates to #NAME?.
  CheckErrors({{u"=FISHER(0.5)", "#NAME?"}, {u"=TRIMMEAN(A2:A3,0.1)", "#NAME?"}});
}

}  // namespace
}  // namespace qv::sheet
