#!/usr/bin/env python3
"""Reference values of the statistical kernels and their inverses at 50 digits.

Prints one line per case: the kernel, its arguments (exact in binary, as Python writes
them) and the reference value. Exits with 3 when mpmath is missing.
"""
import itertools
import sys

try:
    from mpmath import (mp, mpf, beta, betainc, binomial, exp, findroot, gammainc, inf, log,
                        loggamma, ncdf, pi, sqrt)
except ImportError:
    sys.exit(3)

mp.dps = 50


def ibeta(x, a, b):
    return betainc(mpf(a), mpf(b), 0, mpf(x), regularized=True)


def tdist(df, t):
    tail = ibeta(mpf(df) / (df + mpf(t) ** 2), mpf(df) / 2, 0.5) / 2
    return tail if t < 0 else 1 - tail


def igam(a, x):
    return gammainc(mpf(a), 0, mpf(x), regularized=True)


def bracket_root(f, lo, hi):
    return findroot(f, (mpf(lo), mpf(hi)), solver="illinois", tol=mpf(10) ** -45, maxsteps=400)


def emit(kernel, args, value):
    print(kernel, " ".join(repr(a) for a in args), mp.nstr(value, 30))


for x in [0.125, 0.5, 0.9375, 1.5, 2.25, 4.75, 6.5, 7.0, 11.5, 33.25, 150.5, 1024.0]:
    emit("GammaLn", [x], loggamma(mpf(x)))
for z in [-8.5, -6.25, -4.5, -3.0, -2.25, -1.375, -0.625, -0.0625, 0.25, 0.875,
          1.25, 1.875, 2.5, 3.375, 4.0, 5.5, 7.25, 8.875]:
    emit("NormSDist", [z], ncdf(mpf(z)))
for p in [2.0 ** -40, 2.0 ** -20, 0.0009765625, 0.03125, 0.125, 0.3125, 0.5, 0.6875,
          0.90625, 0.984375, 1 - 2.0 ** -20]:
    emit("NormSInv", [p], bracket_root(lambda z: ncdf(z) - mpf(p), -40, 40))
for x, a, b in itertools.product([0.015625, 0.125, 0.375, 0.625, 0.875, 0.984375],
                                 [0.25, 1.0, 2.5, 12.0, 150.0], [0.5, 1.0, 3.5, 20.0, 200.0]):
    emit("IncompleteBeta", [x, a, b], ibeta(x, a, b))
for a, x in itertools.product([0.125, 0.5, 1.0, 3.5, 25.0, 300.0],
                              [0.0625, 0.75, 1.0, 2.5, 9.0, 40.0, 350.0]):
    emit("IncompleteGamma", [a, x], igam(a, x))
    emit("IncompleteGammaC", [a, x], gammainc(mpf(a), mpf(x), inf, regularized=True))
for df, t in itertools.product([1, 2, 3, 6, 25, 120], [-40.0, -3.5, -2.0, -0.75, 0.125, 1.5,
                                                       2.75, 9.0]):
    emit("TDist", [df, t], tdist(df, t))
for p, a, b in itertools.product([0.00390625, 0.25, 0.5, 0.875, 0.99609375],
                                 [0.5, 2.0, 30.0], [0.75, 4.0, 60.0]):
    emit("BetaInv", [p, a, b], bracket_root(lambda x: ibeta(x, a, b) - mpf(p), 0, 1))
for p, alpha in itertools.product([0.00390625, 0.25, 0.5, 0.875, 0.99609375],
                                  [0.5, 1.0, 4.0, 40.0]):
    hi = mpf(1)
    while igam(alpha, hi) < p:
        hi *= 2
    emit("GammaInv", [p, alpha], bracket_root(lambda x: igam(alpha, x) - mpf(p), 0, hi))
for df, p in itertools.product([1, 3, 10, 60], [0.00390625, 0.125, 0.375, 0.625, 0.9375]):
    emit("TInv", [df, p], bracket_root(lambda t: tdist(df, t) - mpf(p), -1000, 1000))

# The distribution functions as worksheet formulas: the name, its arguments and the value.
def binom_mass(k, n, p):
    return binomial(n, k) * mpf(p) ** k * (1 - mpf(p)) ** (n - k)


def binom_log_mass(k, n, p):
    return exp(loggamma(n + 1) - loggamma(k + 1) - loggamma(n - k + 1) + k * log(mpf(p)) +
               (n - k) * log(1 - mpf(p)))


for n, p in itertools.product([10, 60, 1000], [0.03125, 0.5, 0.875]):
    for k in sorted({n // 10, n // 2, (9 * n) // 10}):
        emit("BINOM.DIST", [k, n, p, 0], binom_mass(k, n, p))
        emit("BINOM.DIST", [k, n, p, 1], sum(binom_mass(i, n, p) for i in range(k + 1)))
for n, p, k in [(300000, 0.5, 150200), (2000000, 0.125, 249000), (5000000, 0.75, 3750900)]:
    sd = int((n * p * (1 - p)) ** 0.5)
    emit("BINOM.DIST", [k, n, p, 1],
         sum(binom_log_mass(i, n, p) for i in range(max(0, k - 12 * sd), k + 1)))
for n, p, s1, s2 in [(40, 0.25, 5, 15), (1000, 0.5, 480, 530), (20, 0.875, 20, 20)]:
    emit("BINOM.DIST.RANGE", [n, p, s1, s2], sum(binom_mass(i, n, p) for i in range(s1, s2 + 1)))
for mean, k in itertools.product([0.5, 4.0, 200.0, 5000.0], [0, 3, 17, 250, 5100]):
    emit("POISSON.DIST", [k, mean, 0], exp(-mpf(mean) + k * log(mpf(mean)) - loggamma(k + 1)))
    emit("POISSON.DIST", [k, mean, 1], gammainc(k + 1, mpf(mean), inf, regularized=True))
for k, n, M, N in [(2, 10, 8, 30), (5, 12, 20, 50), (40, 100, 300, 1000), (10, 15, 60, 70),
                   (700, 2000, 5000, 15000)]:
    h = [binomial(M, i) * binomial(N - M, n - i) / binomial(N, n) for i in range(k + 1)]
    emit("HYPGEOM.DIST", [k, n, M, N, 0], h[-1])
    emit("HYPGEOM.DIST", [k, n, M, N, 1], sum(h))
for x, df in itertools.product([0.25, 2.0, 9.0, 40.0], [1, 3, 10, 50]):
    emit("CHISQ.DIST", [x, df, 1], igam(mpf(df) / 2, mpf(x) / 2))
    emit("CHISQ.DIST", [x, df, 0],
         exp(-loggamma(mpf(df) / 2) + (mpf(df) / 2 - 1) * log(mpf(x) / 2) - mpf(x) / 2) / 2)
    emit("CHISQ.DIST.RT", [x, df], gammainc(mpf(df) / 2, mpf(x) / 2, inf, regularized=True))
for p, df in itertools.product([0.015625, 0.3125, 0.90625], [1, 4, 30]):
    emit("CHISQ.INV", [p, df], 2 * bracket_root(lambda x: igam(mpf(df) / 2, x) - mpf(p), 0, 200))
    emit("CHISQ.INV.RT", [p, df], 2 * bracket_root(
        lambda x: gammainc(mpf(df) / 2, x, inf, regularized=True) - mpf(p), 0, 200))
for x, a, b in itertools.product([0.5, 3.0, 20.0], [0.75, 2.5, 9.0], [0.5, 4.0]):
    emit("GAMMA.DIST", [x, a, b, 1], igam(a, mpf(x) / b))
    emit("GAMMA.DIST", [x, a, b, 0],
         exp(-loggamma(mpf(a)) - a * log(mpf(b)) + (a - 1) * log(mpf(x)) - mpf(x) / b))
for x, a, b in itertools.product([0.125, 0.5, 0.875], [0.5, 3.0], [1.5, 12.0]):
    emit("BETA.DIST", [x, a, b, 1], ibeta(x, a, b))
    emit("BETA.DIST", [x, a, b, 0], exp(-log(beta(mpf(a), mpf(b))) + (a - 1) * log(mpf(x)) +
                                        (b - 1) * log(1 - mpf(x))))
for x, a, b in itertools.product([0.25, 2.0, 7.5], [0.5, 1.0, 3.0], [0.75, 4.0]):
    r = exp(-(mpf(x) / b) ** a)
    emit("WEIBULL.DIST", [x, a, b, 1], 1 - r)
    emit("WEIBULL.DIST", [x, a, b, 0], mpf(a) / mpf(b) ** a * mpf(x) ** (a - 1) * r)
for x, mu, sd in itertools.product([-3.5, 0.25, 6.0], [0.0, 1.5], [0.5, 3.0]):
    z = (mpf(x) - mu) / sd
    emit("NORM.DIST", [x, mu, sd, 1], ncdf(z))
    emit("NORM.DIST", [x, mu, sd, 0], exp(-z * z / 2) / sqrt(2 * pi) / sd)
for p, df in itertools.product([0.015625, 0.3125, 1.25], [1, 5, 40]):
    emit("T.INV.2T", [p, df], -bracket_root(lambda t: tdist(df, t) - mpf(p) / 2, -1000, 1000))
for x, df in itertools.product([0.5, 3.0, 12.0], [1, 5, 40]):
    emit("T.DIST.2T", [x, df], 2 * tdist(df, -x))
