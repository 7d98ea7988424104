// The inversion solvers: one step of a solver's loop per state, until the final state.
#include "spreadsheet/functions/statistical_solvers.h"

#include <cmath>
#include <limits>

namespace qv::sheet {

namespace {

using namespace stat_kernels;

bool SolverNearZero(StatFloat v, StatFloat e) {
  return std::fabs(v) <= e;
}

// These are 128 and 256 times kMachEp: the relative step that ends Newton, and the tolerance of
// the halving that follows a Newton pass without convergence.
constexpr StatFloat kSolverNewtonStop = 1.4210854715202004e-14L;         // 2^-46
constexpr StatFloat kSolverHalvingAfterNewton = 2.842170943040401e-14L;  // 2^-45
constexpr StatFloat kSolverMaxDouble = std::numeric_limits<double>::max();

}  // namespace

// ---- The beta solver ------------------------------------------------------------------

StatFloat BetaInvSolver::Solve(StatFloat p, StatFloat a, StatFloat b) {
  // The bracket's fields pair crosswise: endY_ is the distribution's value at beginX_, and
  // currentY_ its value at endX_. beginY_ is the target value, not an end of the bracket.
  beginX_ = 0;
  endX_ = 1;
  endY_ = 0;
  currentY_ = 1;
  iterationCount_ = 0;
  newtonFlag_ = false;
  resultFlag_ = false;
  alpha_ = a;
  beta_ = b;
  probability_ = p;
  state_ = BetaInvSolveState::bissMain;
  while (state_ != BetaInvSolveState::bissReady) Step();
  // With resultFlag_ set, the loop solved the mirrored problem, since I_x(a, b) = 1 - I_(1-x)(b,
  // a), and the root has to be turned back. A root at or near 0 then gives 1 - kMachEp, never
  // exactly 1.
  if (!resultFlag_) return preResult_;
  return preResult_ <= kMachEp ? 1 - kMachEp : 1 - preResult_;
}

void BetaInvSolver::Evaluate() {
  betaDist_ = StatIncompleteBeta(preResult_, currentAlpha_, currentBeta_);
}

// The usual path is a starting guess, coarse halving, then Newton. If Newton gives up, a finer
// halving runs, and its return to the Newton state ends the search.
void BetaInvSolver::Step() {
  using S = BetaInvSolveState;
  switch (state_) {
    case S::bissMain:
      StepMain();
      break;
    case S::bissIntervalHalvingInit:
      dichotomyRegularity_ = 0;
      dichotomy_ = 0.5L;
      // A zero count makes the first halving pass use the current preResult_ and betaDist_ instead
      // of choosing a new point. The bracket is not reset here, so it keeps what earlier passes
      // narrowed.
      iterationCount_ = 0;
      state_ = S::bissIntervalHalvingCycle;
      break;
    case S::bissIntervalHalvingCycle:
      StepHalvingCycle();
      break;
    case S::bissIntervalHalvingCycleBreak:
      if (beginX_ >= 1) {
        preResult_ = 1 - kMachEp;
        state_ = S::bissReady;
      } else if (preResult_ <= kMachEp) {
        preResult_ = 0;
        state_ = S::bissReady;
      } else {
        state_ = S::bissNewtonIterationsInit;
      }
      break;
    case S::bissNewtonIterationsInit:
      // Newton gets a single pass; arriving here a second time means that the finer halving is
      // done, so the two methods cannot alternate forever.
      if (newtonFlag_) {
        state_ = S::bissReady;
        break;
      }
      newtonFlag_ = true;
      // Newton's density needs -ln B here; StepMain uses the same field as scratch space for its
      // guess.
      gammaLn_ = StatInvBeta(currentAlpha_, currentBeta_);
      iterationCount_ = 0;
      state_ = S::bissNewtonIterationsCycle;
      break;
    case S::bissNewtonIterationsCycle:
      StepNewtonCycle();
      break;
    case S::bissNewtonIterationsCycleBreak:
      dichotomyThreshhold_ = kSolverHalvingAfterNewton;
      state_ = S::bissIntervalHalvingInit;
      break;
    case S::bissReady:
      break;
  }
}

void BetaInvSolver::StepMain() {
  using S = BetaInvSolveState;
  const StatFloat a = alpha_, b = beta_, p = probability_;
  // The closed-form guess below divides by 2a - 1 and 2b - 1, which reach 0 at 0.5. Small
  // parameters therefore start from the mean a / (a + b).
  if (a <= 1 || b <= 1) {
    dichotomyThreshhold_ = 1e-6L;
    resultFlag_ = false;
    currentAlpha_ = a;
    currentBeta_ = b;
    beginY_ = p;
    preResult_ = a / (a + b);
    Evaluate();
    state_ = S::bissIntervalHalvingInit;
    return;
  }
  dichotomyThreshhold_ = 1e-4L;
  StatFloat yp = StatNormSInv(p);
  // The smaller tail is the one solved: p = 0.9 with a = 2, b = 5 becomes I_x(5, 2) = 0.1. Either
  // way yp ends up non-negative.
  if (p > 0.5L) {
    resultFlag_ = true;
    currentAlpha_ = b;
    currentBeta_ = a;
    beginY_ = 1 - p;
  } else {
    resultFlag_ = false;
    currentAlpha_ = a;
    currentBeta_ = b;
    beginY_ = p;
    yp = -yp;
  }
  const StatFloat ac = currentAlpha_, bc = currentBeta_;
  gammaLn_ = (yp * yp - 3) / 6;
  // The harmonic mean of 2ac - 1 and 2bc - 1: ac = 2 and bc = 5 give 2 / (1/3 + 1/9) = 4.5.
  const StatFloat x = 2 / (1 / (2 * ac - 1) + 1 / (2 * bc - 1));
  const StatFloat d =
      2 * yp * std::sqrt(x + gammaLn_) / x -
      (1 / (2 * bc - 1) - 1 / (2 * ac - 1)) * (gammaLn_ + 0.83333333333333333332L - 2 / (3 * x));
  if (d < kMinLog) {
    preResult_ = 0;
    state_ = S::bissReady;
    return;
  }
  preResult_ = ac / (ac + bc * std::exp(d));
  Evaluate();
  // A guess within 20 percent of the target goes straight to Newton; for a target of 0.1 that
  // means a value between 0.08 and 0.12.
  state_ = std::fabs((betaDist_ - beginY_) / beginY_) < 0.2L ? S::bissNewtonIterationsInit
                                                             : S::bissIntervalHalvingInit;
}

// Switches to the mirrored problem, or back from it. The target is taken afresh from probability_,
// and the bracket reopens to 0 and 1 because its old ends belong to the other orientation.
void BetaInvSolver::Reflect() {
  resultFlag_ = !resultFlag_;
  currentAlpha_ = resultFlag_ ? beta_ : alpha_;
  currentBeta_ = resultFlag_ ? alpha_ : beta_;
  beginY_ = resultFlag_ ? 1 - probability_ : probability_;
  preResult_ = 1 - preResult_;
  Evaluate();
  beginX_ = 0;
  endY_ = 0;
  endX_ = 1;
  currentY_ = 1;
}

void BetaInvSolver::StepHalvingCycle() {
  using S = BetaInvSolveState;
  if (iterationCount_ >= 100) {
    state_ = S::bissIntervalHalvingCycleBreak;
    return;
  }
  StatFloat& x = preResult_;
  StatFloat& di = dichotomy_;
  int32_t& dir = dichotomyRegularity_;
  if (iterationCount_ != 0) {
    // di is the fraction of the bracket at which the next point lies, counted from beginX_.
    x = beginX_ + di * (endX_ - beginX_);
    if (SolverNearZero(x - 1, kMachEp)) x = 1 - kMachEp;
    if (SolverNearZero(x, kMachEp)) {
      di = 0.5L;
      x = beginX_ + di * (endX_ - beginX_);
      if (SolverNearZero(x, kMachEp)) {
        state_ = S::bissReady;
        return;
      }
    }
    Evaluate();
    if (std::fabs((endX_ - beginX_) / (endX_ + beginX_)) < dichotomyThreshhold_ ||
        std::fabs((betaDist_ - beginY_) / beginY_) < dichotomyThreshhold_) {
      state_ = S::bissNewtonIterationsInit;
      return;
    }
  }
  const StatFloat y = betaDist_, y0 = beginY_;
  if (y < y0) {
    beginX_ = x;
    endY_ = y;
    // dir counts successive moves of the same end, positive for the lower one. A change of side
    // returns to the midpoint; a long run pushes di towards the end that is not moving, so 0.75
    // becomes 1 - 0.25 * 0.25 = 0.9375.
    if (dir < 0) {
      dir = 0;
      di = 0.5L;
    } else if (dir > 3) {
      di = 1 - (1 - di) * (1 - di);
    } else if (dir > 1) {
      di = 0.5L * di + 0.5L;
    } else {
      // Linear interpolation between the ends: y = 0.2, target 0.3 and currentY_ = 0.7 give di =
      // 0.2.
      di = (y0 - y) / (currentY_ - y);
    }
    ++dir;
    // A root close to 1 is sought as a small 1 - x instead, where floating point resolves it more
    // finely.
    if (beginX_ > 0.75L) {
      Reflect();
      state_ = S::bissIntervalHalvingInit;
      return;
    }
  } else {
    endX_ = x;
    if (resultFlag_ && endX_ < kMachEp) {
      x = 0;
      state_ = S::bissReady;
      return;
    }
    currentY_ = y;
    if (dir > 0) {
      dir = 0;
      di = 0.5L;
    } else if (dir < -3) {
      // The mirror image of the lower end's rule: 0.25 becomes 0.0625, closer to beginX_.
      di = di * di;
    } else if (dir < -1) {
      di = 0.5L * di;
    } else {
      di = (y - y0) / (currentY_ - endY_);
    }
    --dir;
  }
  ++iterationCount_;
}

void BetaInvSolver::StepNewtonCycle() {
  using S = BetaInvSolveState;
  if (iterationCount_ >= 8) {
    state_ = S::bissNewtonIterationsCycleBreak;
    return;
  }
  StatFloat& x = preResult_;
  if (iterationCount_ != 0) Evaluate();
  StatFloat& y = betaDist_;
  // The distribution rises with x, so a value outside the bracket's values cannot improve it, and
  // the iterate falls back to the nearer end. y refers to betaDist_, so the field changes too.
  if (y < endY_) {
    x = beginX_;
    y = endY_;
  } else if (y > currentY_) {
    x = endX_;
    y = currentY_;
  } else if (y < beginY_) {
    beginX_ = x;
    endY_ = y;
  } else {
    endX_ = x;
    currentY_ = y;
  }
  if (SolverNearZero(x - 1, kMachEp) || SolverNearZero(x, kMachEp)) {
    state_ = S::bissNewtonIterationsCycleBreak;
    return;
  }
  // The logarithm of the beta density, the derivative Newton divides by. Keeping it as a logarithm
  // lets the range be tested before exp.
  StatFloat d = (currentAlpha_ - 1) * std::log(x) + (currentBeta_ - 1) * std::log(1 - x) + gammaLn_;
  if (d < kMinLog) {
    state_ = S::bissReady;
    return;
  }
  if (d > kMaxLog) {
    state_ = S::bissNewtonIterationsCycleBreak;
    return;
  }
  d = (y - beginY_) / std::exp(d);
  StatFloat& xt = currentX_;
  xt = x - d;
  // A step past the lower end is replaced by a point between that end and x: with a bracket of 0.2
  // to 0.6 and x = 0.4, xt = 0.2 + 0.5 * 0.5 * 0.2 = 0.25. The upper end is treated alike.
  if (xt <= beginX_) {
    xt = beginX_ + 0.5L * ((x - beginX_) / (endX_ - beginX_)) * (x - beginX_);
    if (xt <= kMachEp) {
      state_ = S::bissNewtonIterationsCycleBreak;
      return;
    }
  }
  if (xt >= endX_) {
    xt = endX_ - 0.5L * ((endX_ - x) / (endX_ - beginX_)) * (endX_ - x);
    if (xt >= 1) {
      state_ = S::bissNewtonIterationsCycleBreak;
      return;
    }
  }
  x = xt;
  if (std::fabs(d / x) < kSolverNewtonStop) {
    state_ = S::bissReady;
    return;
  }
  ++iterationCount_;
}

StatFloat StatBetaInv(StatFloat p, StatFloat a, StatFloat b, StatFloat lower, StatFloat upper) {
  BetaInvSolver solver;
  return lower + solver.Solve(p, a, b) * (upper - lower);
}

// ---- The gamma solver -----------------------------------------------------------------

StatFloat GammaInvSolver::Solve(StatFloat alpha, StatFloat y0) {
  // Solves Q(alpha, x) = y0, the upper tail. Q falls as x grows, so beginX_ pairs with the larger
  // value endY_ and endX_ with beginY_. An endX_ of kBig means that no upper end has been found
  // yet.
  alpha_ = alpha;
  probability_ = y0;
  threshhold_ = 5e-15L;
  beginX_ = 0;
  endX_ = kBig;
  beginY_ = 0;
  endY_ = 1;
  // The Wilson-Hilferty cube gives the starting point: alpha = 1 and y0 = 0.5 give (8/9)^3 =
  // 0.702, near the exact ln 2 = 0.693.
  dichotomy_ = 1 / (9 * alpha);
  normSInv_ = 1 - dichotomy_ - StatNormSInv(y0) * std::sqrt(dichotomy_);
  preResult_ = alpha * normSInv_ * normSInv_ * normSInv_;
  iterationCount_ = 0;
  state_ = GammaInvSolveState::gissNewtonIterationsFirstStage;
  while (state_ != GammaInvSolveState::gissReady) {
    switch (state_) {
      case GammaInvSolveState::gissNewtonIterationsFirstStage:
        StepFirstStage();
        break;
      case GammaInvSolveState::gissBigNumberCheckStage:
        StepBigNumberCheck();
        break;
      case GammaInvSolveState::gissNewtonIterationsSecondStage:
        StepSecondStage();
        break;
      case GammaInvSolveState::gissReady:
        break;
    }
  }
  return preResult_;
}

void GammaInvSolver::StepFirstStage() {
  StatFloat& x = preResult_;
  const auto toHalving = [this] {
    dichotomy_ = 0.0625L;
    state_ = GammaInvSolveState::gissBigNumberCheckStage;
  };
  // For a small alpha the cube can be negative, and such a start leaves Newton at once.
  if (iterationCount_ >= 10 || x > endX_ || x < beginX_) return toHalving();
  incompleteGamma_ = Q(x);
  const StatFloat y = incompleteGamma_;
  if (y < beginY_ || y > endY_) return toHalving();
  const StatFloat d = (alpha_ - 1) * std::log(x) - x - StatGammaLn(alpha_);
  if (d < -709.78271289338399L) return toHalving();
  if (y < probability_) {
    endX_ = x;
    beginY_ = y;
  } else {
    beginX_ = x;
    endY_ = y;
  }
  // The derivative of Q is minus the density, hence the sign.
  const StatFloat step = -(y - probability_) / std::exp(d);
  if (std::fabs(step / x) < 1e-15L) {
    state_ = GammaInvSolveState::gissReady;
    return;
  }
  x -= step;
  ++iterationCount_;
}

void GammaInvSolver::StepBigNumberCheck() {
  StatFloat& x = preResult_;
  if (SolverNearZero(endX_ - kBig, 1e-15L)) {
    if (x <= 1e-15L) x = 1;
    // Q falls to 0, so the bracket is found unless the arithmetic runs out first.
    while (std::isfinite(x)) {
      // The growth speeds up with each miss, by factors of 1.0625, 1.125, 1.25, 1.5, 2 and so on.
      x = (1 + dichotomy_) * x;
      incompleteGamma_ = Q(x);
      if (incompleteGamma_ < probability_) {
        endX_ = x;
        beginY_ = incompleteGamma_;
        break;
      }
      dichotomy_ *= 2;
    }
  }
  state_ = GammaInvSolveState::gissNewtonIterationsSecondStage;
}

void GammaInvSolver::StepSecondStage() {
  StatFloat& x = preResult_;
  StatFloat& d = dichotomy_;
  int32_t& dir = dichotomyRegularity_;
  // dichotomy_ held the growth rate until now; from here it is the position within the bracket, so
  // it must start afresh.
  d = 0.5L;
  dir = 0;
  const StatFloat y0 = probability_;
  for (int32_t i = 0; i < 400; ++i) {
    x = beginX_ + d * (endX_ - beginX_);
    incompleteGamma_ = Q(x);
    const StatFloat y = incompleteGamma_;
    if (threshhold_ > std::fabs((endX_ - beginX_) / (beginX_ + endX_)) ||
        threshhold_ > std::fabs((y - y0) / y0) || x <= 1e-15L)
      break;
    if (y >= y0) {
      beginX_ = x;
      endY_ = y;
      if (dir < 0) {
        dir = 0;
        d = 0.5L;
      } else if (dir > 1) {
        d = 0.5L * d + 0.5L;
      } else {
        d = (y0 - beginY_) / (y - beginY_);
      }
      ++dir;
    } else {
      endX_ = x;
      beginY_ = y;
      if (dir > 0) {
        dir = 0;
        d = 0.5L;
      } else if (dir < -1) {
        d = 0.5L * d;
      } else {
        d = (y0 - y) / (endY_ - y);
      }
      --dir;
    }
  }
  state_ = GammaInvSolveState::gissReady;
}

StatFloat StatGammaInv(StatFloat p, StatFloat alpha, StatFloat beta) {
  // The solver would need the normal inverse at 1 - p = 1, outside its domain.
  if (p == 0) return 0;
  GammaInvSolver solver;
  return beta * solver.Solve(alpha, 1 - p);
}

// ---- The t distribution ---------------------------------------------------------------

StatFloat StatTInv(int64_t df, StatFloat p) {
  if (p == 0.5L) return 0;
  const StatFloat rk = df;
  // Near the middle, z = t^2 / (df + t^2) is small and keeps its digits; the tails use z = df /
  // (df + t^2) instead. For df = 1, p = 0.75 takes the tail form: 2q = 0.5 gives z = 0.5 and t =
  // 1.
  if (p > 0.25L && p < 0.75L) {
    const StatFloat z = StatBetaInv(std::fabs(1 - 2 * p), 0.5L, rk / 2, 0, 1);
    const StatFloat t = std::sqrt(rk * z / (1 - z));
    return p < 0.5L ? -t : t;
  }
  const StatFloat q = p < 0.75L ? p : 1 - p;
  const StatFloat z = StatBetaInv(2 * q, rk / 2, 0.5L, 0, 1);
  // The comparison avoids a division by a zero or tiny z, and the result is capped at the largest
  // double.
  const StatFloat t = rk > z * kSolverMaxDouble ? kSolverMaxDouble : std::sqrt(rk * (1 - z) / z);
  return p >= 0.75L ? t : -t;
}

}  // namespace qv::sheet
