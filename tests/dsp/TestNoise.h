// White noise for the equaliser's tests: n samples uniform in [-1, 1), the same for a seed.

#pragma once

#include <armadillo>

#include <random>

inline arma::Col<double> testNoise (arma::uword n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    arma::Col<double> x (n);
    for (auto& v : x)
        v = dist (rng);
    return x;
}
