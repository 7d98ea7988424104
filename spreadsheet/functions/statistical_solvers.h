// The inverses of the beta, gamma and Student t distributions: two state-machine solvers
// (the incomplete beta and the complemented incomplete gamma function), each created for
// one inversion, and the routines over them. The loops are capped, so a solver always ends
// with the best abscissa found; the callers check the domain.
#pragma once

#include <cstdint>

#include "spreadsheet/functions/statistical_kernels.h"

namespace qv::sheet {

enum class BetaInvSolveState : uint8_t {
  bissMain,
  bissIntervalHalvingInit,
  bissIntervalHalvingCycle,
  bissIntervalHalvingCycleBreak,
  bissNewtonIterationsInit,
  bissNewtonIterationsCycle,
  bissNewtonIterationsCycleBreak,
  bissReady,
};

// x in [0, 1] with I_x(a, b) = p, for 0 < p < 1 and a, b > 0: a start value (the normal
// approximation when both shapes exceed 1), interval halving, then Newton steps, with a
// second halving pass when Newton fails. Works on the reflected problem (1 - x, shapes
// swapped, 1 - p) where that converges better.
class BetaInvSolver {
 public:
  StatFloat Solve(StatFloat p, StatFloat a, StatFloat b);

 private:
  void Step();
  void StepMain();
  void StepHalvingCycle();
  void StepNewtonCycle();
  // y(x) at the current abscissa, stored in betaDist_.
  void Evaluate();
  void Reflect();

  StatFloat betaDist_ = 0;
  StatFloat currentAlpha_ = 0, currentBeta_ = 0;
  StatFloat gammaLn_ = 0;
  StatFloat preResult_ = 0;
  StatFloat beginY_ = 0;
  StatFloat currentY_ = 1;  // the value at endX_
  StatFloat endY_ = 0;      // the value at beginX_
  StatFloat beginX_ = 0, endX_ = 1;
  StatFloat currentX_ = 0;
  StatFloat dichotomy_ = 0.5L;
  StatFloat dichotomyThreshhold_ = 0;
  bool newtonFlag_ = false;
  bool resultFlag_ = false;
  int32_t dichotomyRegularity_ = 0;
  int32_t iterationCount_ = 0;
  BetaInvSolveState state_ = BetaInvSolveState::bissMain;
  StatFloat alpha_ = 0, beta_ = 0, probability_ = 0;
};

enum class GammaInvSolveState : uint8_t {
  gissNewtonIterationsFirstStage,
  gissBigNumberCheckStage,
  gissNewtonIterationsSecondStage,
  gissReady,
};

// x with Q(alpha, x) = y0, for 0 < y0 <= 1 and alpha > 0: Newton steps from the
// Wilson-Hilferty start value, else an upper bracket grown geometrically and interval
// halving.
class GammaInvSolver {
 public:
  StatFloat Solve(StatFloat alpha, StatFloat y0);

 private:
  void StepFirstStage();
  void StepBigNumberCheck();
  void StepSecondStage();
  StatFloat Q(StatFloat x) const { return StatIncompleteGammaC(alpha_, x); }

  StatFloat alpha_ = 0;
  StatFloat probability_ = 0;
  StatFloat beginX_ = 0;  // the lower bracket
  StatFloat beginY_ = 0;  // the value at the upper bracket
  StatFloat dichotomy_ = 0;
  int32_t dichotomyRegularity_ = 0;
  StatFloat endX_ = 0;  // the upper bracket
  StatFloat endY_ = 1;  // the value at the lower bracket
  StatFloat incompleteGamma_ = 0;
  int32_t iterationCount_ = 0;
  StatFloat preResult_ = 0;
  StatFloat normSInv_ = 0;
  GammaInvSolveState state_ = GammaInvSolveState::gissNewtonIterationsFirstStage;
  StatFloat threshhold_ = 5e-15L;
};

// lower + x (upper - lower) with I_x(a, b) = p.
StatFloat StatBetaInv(StatFloat p, StatFloat a, StatFloat b, StatFloat lower, StatFloat upper);
// x with P(alpha, x / beta) = p; 0 for p = 0.
StatFloat StatGammaInv(StatFloat p, StatFloat alpha, StatFloat beta);
// t with StatTDist(df, t) = p.
StatFloat StatTInv(int64_t df, StatFloat p);

}  // namespace qv::sheet
