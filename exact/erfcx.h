// The complementary error function in the scaled forms that the exact solution needs to
// stay in range at any Peclet number: erfcx(z) = exp(z^2) erfc(z) and its slope between
// two arguments, however close.
#pragma once

namespace ade1d {

// erfcx(z) = exp(z^2) erfc(z) for z >= 0, to a few units in the last place; it falls from 1
// at z = 0 like 1 / (z sqrt(pi)).
double erfcx(double z);

// (erfcx(z + dz) - erfcx(z)) / dz for z >= 0 and dz >= 0, to a relative error of about 1e-14
// however small dz is; at dz = 0 the derivative erfcx'(z) = 2 z erfcx(z) - 2 / sqrt(pi).
double erfcx_slope(double z, double dz);

// (erfcx(z + dz) - erfcx(z) - dz erfcx'(z)) / dz^2 for z >= 0 and dz >= 0, the second
// divided difference, to a relative error of about 1e-12 however small dz is; at dz = 0
// half the second derivative, erfcx''(z) / 2 = erfcx(z) - 2 z (1 / sqrt(pi) - z erfcx(z)),
// which falls like 1 / (sqrt(pi) z^3).
double erfcx_curvature(double z, double dz);

// erfcx_slope(z, dz) and erfcx_curvature(z, dz) together, at little more than the cost of
// the curvature alone.
struct ErfcxStep {
  double slope = 0.0;
  double curvature = 0.0;
};
ErfcxStep erfcx_step(double z, double dz);

// erfcx(z), erfcx'(z) and erfcx''(z) / 2 for z >= 0 at the cost of the first two: the values
// of erfcx(z), erfcx_slope(z, 0) and erfcx_curvature(z, 0).
struct ErfcxDerivatives {
  double value = 0.0;
  double slope = 0.0;
  double half_curvature = 0.0;
};
ErfcxDerivatives erfcx_derivatives(double z);

}  // namespace ade1d
