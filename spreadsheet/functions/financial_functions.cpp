// The financial functions: the closed forms of the annuity (FV, PV, PMT, NPER, IPMT, PPMT)
// and NPV, computed in extended precision; the family's other names are recognised only.
#include <cmath>
#include <cstdint>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace {

using core::Variant;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using function_helpers::ArgumentNumber;
using function_helpers::NumberArgument;
using Extended = long double;

// N: a number; N(0, 0): 0 when absent or omitted.
bool FinanceNumber(Result& sender, Token* params, int32_t index, Extended& x) {
  // On false the handlers return without pushing a result.
  return NumberArgument(sender, params, index, x);
}
bool FinanceOptional(Result& sender, Token* params, int32_t index, Extended& x) {
  Variant v;
  // The zero is given twice, for an argument the call lacks and for one left empty.
  if (!sender.ExtractNumericParameterDef(v, Variant(int32_t{0}), index, params,
                                         Variant(int32_t{0})))
    return false;
  x = ArgumentNumber(v);
  return true;
}

// Three numbers and two optional ones (pv or fv, and the payment type).
bool FinanceFive(Result& sender, Token* params, Extended (&x)[5]) {
  // Short-circuiting reads the arguments from left to right and stops at the first failure, so
  // that one decides the error. On false the rest of `x` is unset.
  return FinanceNumber(sender, params, 0, x[0]) && FinanceNumber(sender, params, 1, x[1]) &&
         FinanceNumber(sender, params, 2, x[2]) && FinanceOptional(sender, params, 3, x[3]) &&
         FinanceOptional(sender, params, 4, x[4]);
}

// The only narrowing to double on the way out; the formulas stay in extended precision until here.
void FinancePush(Result& sender, Extended value) {
  sender.AddValue(static_cast<double>(value));  // a value outside the double range is #NUM!
}

// Returns void so that a handler can set the error and leave in a single return statement.
void FinanceFail(Result& sender, FormulaError error) {
  sender.SetError(error);
}

void fnFV(Result& sender, Token* params) {
  Extended x[5];
  if (!FinanceFive(sender, params, x)) return;
  const Extended rate = x[0], nper = x[1], pmt = x[2], pv = x[3];
  // Any nonzero type means payment at the start of the period, so 2 or -1 counts as 1.
  const Extended t = x[4] != 0 ? 1 : 0;
  // At rate -1 the growth factor is a power of 0. A negative number of periods would divide by
  // zero, and zero periods would be 0^0, so each gets its own error before the power is taken.
  if (rate == -1 && nper < 0) return FinanceFail(sender, FormulaError::ecDivByZero);
  if (rate == -1 && nper == 0) return FinanceFail(sender, FormulaError::ecNUM);
  // A negative base has no real power for a fractional exponent; whole periods are still accepted.
  if (rate < -1 && nper != std::trunc(nper)) return FinanceFail(sender, FormulaError::ecNUM);
  // The general formula divides by the rate, so rate 0 takes the plain sum of the payments and the
  // present value.
  if (rate == 0) return FinancePush(sender, -pmt * nper - pv);
  const Extended f = std::pow(1 + rate, nper);
  // Payments grow to pmt (f - 1) / rate, and the sign flips because money paid in comes back out.
  // With rate 0.1, 2 periods, payment -100 and no present value, f = 1.21 and the result is 210.
  FinancePush(sender, -(pmt * (f - 1) / rate * (1 + rate * t) + pv * f));
}

void fnPV(Result& sender, Token* params) {
  Extended x[5];
  if (!FinanceFive(sender, params, x)) return;
  const Extended rate = x[0], nper = x[1], pmt = x[2], fv = x[3];
  const Extended type = x[4];  // as given: a type of 2 counts twice
  // Without interest the present value is just the negated total of the payments and the future
  // value; this also keeps the rate out of the divisor below.
  if (rate == 0) return FinancePush(sender, -fv - pmt * nper);
  if (rate == -1) return FinanceFail(sender, FormulaError::ecDivByZero);
  const Extended f = std::pow(1 + rate, nper);
  // Solves the balance used by FV for the present value and discounts it by f. Rate 0.1, 2 periods
  // and payment -100 give 210 / 1.21, about 173.55.
  FinancePush(sender, (-fv - pmt * (1 + rate * type) * (f - 1) / rate) / f);
}

void fnPMT(Result& sender, Token* params) {
  Extended x[5];
  if (!FinanceFive(sender, params, x)) return;
  const Extended rate = x[0], nper = x[1], pv = x[2], fv = x[3];
  const bool atStart = x[4] != 0;
  // There is no payment to spread the amount over, and both formulas below would divide by zero.
  if (nper == 0) return FinanceFail(sender, FormulaError::ecNUM);
  if (rate == 0) return FinancePush(sender, -(pv + fv) / nper);
  const Extended f = std::pow(1 + rate, nper);
  // The level payment at the end of each period. For rate 0.1, 2 periods and a present value of
  // 1000, f is 1.21 and the result (1000 / -0.21 - 1000) * 0.1, about -576.19.
  Extended pmt = ((pv + fv) / (1 - f) - pv) * rate;
  // A payment at the start earns interest for one more period, so it is smaller by that factor:
  // -576.19 becomes -523.81.
  if (atStart) pmt /= 1 + rate;
  FinancePush(sender, pmt);
}

void fnNPer(Result& sender, Token* params) {
  Extended x[5];
  if (!FinanceFive(sender, params, x)) return;
  const Extended rate = x[0], pmt = x[1], pv = x[2], fv = x[3];
  const Extended t = x[4] != 0 ? 1 : 0;
  // The result divides by log(1 + rate), which needs a base above 0.
  if (rate <= -1) return FinanceFail(sender, FormulaError::ecNUM);
  // Tested before the zero-rate case on purpose: at rate 0 it equals pmt, so the check also keeps
  // the division by pmt from dividing by zero.
  const Extended d = pmt * (1 + rate * t) + pv * rate;
  if (d == 0) return FinanceFail(sender, FormulaError::ecNUM);
  if (rate == 0) return FinancePush(sender, -(pv + fv) / pmt);
  // This is (1 + rate)^nper solved from the balance. With rate 0.1, payment -576.19 and present
  // value 1000, d is -476.19 and g is 1.21, so the logarithms give 2 periods. A g of 0 or less has
  // no logarithm: no number of periods reaches the target.
  const Extended g = (d - (pv + fv) * rate) / d;
  if (g <= 0) return FinanceFail(sender, FormulaError::ecNUM);
  FinancePush(sender, std::log(g) / std::log(1 + rate));
}

// IPMT and PPMT: the interest and the principal part of one period's payment.
void FinancePaymentPart(Result& sender, Token* params, bool principal) {
  Extended rate, per, nper, pv, fv, type;
  // Unlike the other annuity functions this takes four required numbers, with the period second,
  // so FinanceFive does not fit.
  if (!FinanceNumber(sender, params, 0, rate) || !FinanceNumber(sender, params, 1, per) ||
      !FinanceNumber(sender, params, 2, nper) || !FinanceNumber(sender, params, 3, pv) ||
      !FinanceOptional(sender, params, 4, fv) || !FinanceOptional(sender, params, 5, type))
    return;
  const Extended t = type != 0 ? 1 : 0;
  if (rate <= -1 || per < 1 || nper <= 0) return FinanceFail(sender, FormulaError::ecNUM);
  // No interest is due at rate 0, nor in a first payment made at the start, before any time has
  // passed.
  if (!principal && ((per == 1 && t == 1) || rate == 0)) return FinancePush(sender, 0);
  const Extended s = pv + fv;
  // Without interest the principal is repaid in equal shares.
  if (principal && rate == 0) return FinancePush(sender, -s / nper);
  // The rate, reduced by one period of interest when payments fall at the start.
  const Extended h = rate / (rate * t + 1);
  const Extended p = std::pow(1 + rate, nper);
  // Only the principal form gets here, since the interest form has already returned 0. A first
  // payment at the start is all principal, so this is the whole level payment.
  if (per == 1 && t == 1) return FinancePush(sender, h * (s / (1 - p) - pv));
  const Extended l = std::pow(1 + rate, per - 1);
  // The two parts add up to the PMT result. For rate 0.1, 2 periods and present value 1000, period
  // 1 gives interest -100 and principal -476.19, together -576.19; in period 2 the split is -52.38
  // and -523.81.
  FinancePush(sender, principal ? h * s * l / (1 - p) : h * (s * (1 - l) / (1 - p) - pv));
}

void fnIPMT(Result& sender, Token* params) {
  FinancePaymentPart(sender, params, false);
}
void fnPPMT(Result& sender, Token* params) {
  FinancePaymentPart(sender, params, true);
}

void fnNPV(Result& sender, Token* params) {
  Extended rate;
  if (!FinanceNumber(sender, params, 0, rate)) return;
  // Each value is divided by a power of 1 + rate, which would be 0.
  if (rate == -1) return FinanceFail(sender, FormulaError::ecDivByZero);
  // With only the rate given there is nothing to collect, and the parameter at index 1 must not be
  // asked for.
  if (Result::GetParamsCount(params) < 2) return FinancePush(sender, 0);
  // The values in the order of collection: every option cleared, the list left unsorted.
  SpreadSheetEnumValuesProcessingInfo info;
  info.Init(false, false, false, false, false);
  SpreadSheetEnumValues values(&sender.FormatSettings(), info);
  // An error met while collecting the values becomes the result of the function.
  const FormulaError error = values.PopulateNumericList(sender, Result::GetParam(params, 1), true);
  if (error != FormulaError::ecNone) return FinanceFail(sender, error);
  Extended sum = 0;
  int32_t i = 0;
  // The counter is raised before use, so the first value is already discounted by one full period.
  // At rate 0.1 the values 110 and 121 give 100 + 100 = 200. An empty list leaves the sum at 0.
  for (double v : values.NumericList()) sum += v / std::pow(1 + rate, static_cast<Extended>(++i));
  FinancePush(sender, sum);
}

// Three required and two optional parameters, the layout FinanceFive reads; the two must change
// together.
void FinanceFiveParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 5;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue,
           Kind::fpkNonRequiredValue};
}
// Four required and two optional parameters, matching the reads in FinancePaymentPart.
void FinanceSixParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 6;
  kinds = {Kind::fpkValue,
           Kind::fpkValue,
           Kind::fpkValue,
           Kind::fpkValue,
           Kind::fpkNonRequiredValue,
           Kind::fpkNonRequiredValue};
}
// The rate, then a list of open length: the count of 2 covers the kinds, not how many values a
// call may pass.
void FinanceValueAndList(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkValue, Kind::fpkUnlimited};
}

// One row of the registration table: the names, the numbers and the handler passed to the
// repository for one function.
struct FinanceEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;
  // Null for a name that is recognised but has no calculation here; its Params are then null too.
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
};

}  // namespace

// Registers the whole table with the shared repository, including names without a handler, so
// those are known as financial functions as well.
void RegisterFinancialFunctions() {
  constexpr uint16_t kNone = kNoBiffFunctionToken;
  // The fields follow the order of FinanceEntry. A file number does not imply a handler: DDB has
  // 144 but a null Proc.
  static const FinanceEntry kEntries[] = {
      {u"sfnFV", u"FV", 57, 0, fnFV, FinanceFiveParams},
      {u"sfnIPMT", u"IPMT", 167, 0, fnIPMT, FinanceSixParams},
      {u"sfnNPER", u"NPER", 58, 0, fnNPer, FinanceFiveParams},
      {u"sfnNPV", u"NPV", 11, 0, fnNPV, FinanceValueAndList},
      {u"sfnPMT", u"PMT", 59, 0, fnPMT, FinanceFiveParams},
      {u"sfnPPMT", u"PPMT", 168, 0, fnPPMT, FinanceSixParams},
      {u"sfnPV", u"PV", 56, 0, fnPV, FinanceFiveParams},
      // Recognised only.
      {u"sfnACCRINT", u"ACCRINT", kNone, 0, nullptr, nullptr},
      {u"sfnACCRINTM", u"ACCRINTM", kNone, 0, nullptr, nullptr},
      {u"sfnAMORDEGRC", u"AMORDEGRC", kNone, 0, nullptr, nullptr},
      {u"sfnAMORLINC", u"AMORLINC", kNone, 0, nullptr, nullptr},
      {u"sfnCOUPDAYBS", u"COUPDAYBS", kNone, 0, nullptr, nullptr},
      {u"sfnCOUPDAYS", u"COUPDAYS", kNone, 0, nullptr, nullptr},
      {u"sfnCOUPDAYSNC", u"COUPDAYSNC", kNone, 0, nullptr, nullptr},
      {u"sfnCOUPNCD", u"COUPNCD", kNone, 0, nullptr, nullptr},
      {u"sfnCOUPNUM", u"COUPNUM", kNone, 0, nullptr, nullptr},
      {u"sfnCOUPPCD", u"COUPPCD", kNone, 0, nullptr, nullptr},
      {u"sfnCUMIPMT", u"CUMIPMT", kNone, 0, nullptr, nullptr},
      {u"sfnCUMPRINC", u"CUMPRINC", kNone, 0, nullptr, nullptr},
      {u"sfnDB", u"DB", 247, 0, nullptr, nullptr},
      {u"sfnDDB", u"DDB", 144, 0, nullptr, nullptr},
      {u"sfnDISC", u"DISC", kNone, 0, nullptr, nullptr},
      {u"sfnDOLLARDE", u"DOLLARDE", kNone, 0, nullptr, nullptr},
      {u"sfnDOLLARFR", u"DOLLARFR", kNone, 0, nullptr, nullptr},
      {u"sfnDURATION", u"DURATION", kNone, 0, nullptr, nullptr},
      {u"sfnEFFECT", u"EFFECT", kNone, 0, nullptr, nullptr},
      {u"sfnFVSCHEDULE", u"FVSCHEDULE", kNone, 0, nullptr, nullptr},
      {u"sfnINTRATE", u"INTRATE", kNone, 0, nullptr, nullptr},
      {u"sfnIRR", u"IRR", 62, 0, nullptr, nullptr},
      {u"sfnISPMT", u"ISPMT", 350, 0, nullptr, nullptr},
      {u"sfnMDURATION", u"MDURATION", kNone, 0, nullptr, nullptr},
      {u"sfnMIRR", u"MIRR", 61, 0, nullptr, nullptr},
      {u"sfnNOMINAL", u"NOMINAL", kNone, 0, nullptr, nullptr},
      {u"sfnODDFPRICE", u"ODDFPRICE", kNone, 0, nullptr, nullptr},
      {u"sfnODDFYIELD", u"ODDFYIELD", kNone, 0, nullptr, nullptr},
      {u"sfnODDLPRICE", u"ODDLPRICE", kNone, 0, nullptr, nullptr},
      {u"sfnODDLYIELD", u"ODDLYIELD", kNone, 0, nullptr, nullptr},
      {u"sfnPDURATION", u"PDURATION", kNone, 1, nullptr, nullptr},
      {u"sfnPRICE", u"PRICE", kNone, 0, nullptr, nullptr},
      {u"sfnPRICEDISC", u"PRICEDISC", kNone, 0, nullptr, nullptr},
      {u"sfnPRICEMAT", u"PRICEMAT", kNone, 0, nullptr, nullptr},
      {u"sfnRATE", u"RATE", 60, 0, nullptr, nullptr},
      {u"sfnRECEIVED", u"RECEIVED", kNone, 0, nullptr, nullptr},
      {u"sfnRRI", u"RRI", kNone, 1, nullptr, nullptr},
      {u"sfnSLN", u"SLN", 142, 0, nullptr, nullptr},
      {u"sfnSYD", u"SYD", 143, 0, nullptr, nullptr},
      {u"sfnTBILLEQ", u"TBILLEQ", kNone, 0, nullptr, nullptr},
      {u"sfnTBILLPRICE", u"TBILLPRICE", kNone, 0, nullptr, nullptr},
      {u"sfnTBILLYIELD", u"TBILLYIELD", kNone, 0, nullptr, nullptr},
      {u"sfnVDB", u"VDB", 222, 0, nullptr, nullptr},
      {u"sfnXIRR", u"XIRR", kNone, 0, nullptr, nullptr},
      {u"sfnXNPV", u"XNPV", kNone, 0, nullptr, nullptr},
      {u"sfnYIELD", u"YIELD", kNone, 0, nullptr, nullptr},
      {u"sfnYIELDDISC", u"YIELDDISC", kNone, 0, nullptr, nullptr},
      {u"sfnYIELDMAT", u"YIELDMAT", kNone, 0, nullptr, nullptr},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const FinanceEntry& e : kEntries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    // A null handler is turned into an empty SpreadSheetFunction rather than one built from a null
    // pointer, which marks the name as recognised only.
    repository.Add(e.Resource, e.Proc ? SpreadSheetFunction(e.Proc) : SpreadSheetFunction(),
                   e.Params, SpreadSheetFunctionResultKind::frkValue, e.Biff,
                   SpreadSheetFunctionType::ftFinancial, {}, e.Prefix);
  }
}

}  // namespace qv::sheet
