#!/usr/bin/env python3
"""Reference values of the statistical kernels and their inverses at 50 digits.

Prints one line per case: the kernel, its arguments (exact in binary, as Python writes
them) and the reference value. Exits with 3 when mpmath is missing.
"""
import itertools
import sys

try:
    from mpmath import mp, mpf, betainc, gammainc, ncdf, loggamma, findroot, inf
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
