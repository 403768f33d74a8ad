// Numerical inversion of a Laplace transform F(s) = integral of e^(-st) f(t) dt by the method of
// F. R. de Hoog, J. H. Knight and A. N. Stokes, "An improved method for numerical inversion of
// Laplace transforms", SIAM J. Sci. Stat. Comput. 3 (1982) 357-366: the Fourier series of
// e^(-gamma t) f(t) on [0, 2T], summed as a continued fraction built by the quotient-difference
// algorithm, with the fraction's tail estimated in closed form.
//
// The transform is plain data: the caller asks for the nodes of a time range, evaluates F at
// each of them (of any model, with no callback into it), turns the values into the fraction's
// coefficients once, then reads f at every time of the range from the coefficients alone.
//   nodes = inversion_nodes(t_max);  values[j] = F(nodes.s[j]);
//   fraction = continued_fraction(values);  f(t) = invert_at(nodes, fraction, t)
// The range shares the transform's values and the fraction; only the last step is per time.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace ade1d {

// The parameters of the method. The period T is period_factor t_max, so that the range
// [t_max / 2, t_max] lies inside [0, 2T], where the series represents f. The abscissa of the
// Bromwich line is gamma = abscissa - ln(tolerance) / 2T, which keeps the aliased copies of f,
// e^(-2 n gamma T) f(t + 2nT), below tolerance times |f| where f grows no faster than
// e^(abscissa t) (a bounded f: abscissa 0). The series has 2 terms + 1 nodes.
// Accuracy with these settings, on [t_max / 2, t_max], as the tests check it for 1/s,
// 1/(s + a), e^(-a sqrt s) / s and a delayed step e^(-sT)/s farther than t_max / 10 from its
// jump: absolute error below 1e-10 of max|f|, 2e-11 measured. Rounding, grown by e^(gamma t)
// up to tolerance^(-1/4), gives about 1e-12 of the transform's scale; a feature narrower than
// the range costs more: a front of width sqrt(2 D t) / v = t / 22 (column Peclet number
// 1000) is reached to 1e-9 (laplace_model.h states where it is not). A period of 1.5 t_max
// or fewer terms lose that front sooner; with a period of 1.5 t_max the fraction also met
// near-zero divisors of its table at some times (errors of 1e-9 on a smooth response).
struct InversionSettings {
  int terms = 60;  // M: 2M + 1 nodes, the fraction of depth 2M
  double abscissa = 0.0;
  double tolerance = 1e-14;
  double period_factor = 2.0;
};

// The times of one range of accurate values, t_max / 2 to t_max.
constexpr double INVERSION_RANGE_RATIO = 2.0;

// The nodes of the range [t_max / 2, t_max], t_max > 0: s_j = gamma + i j pi / T, j = 0 .. 2M.
struct InversionNodes {
  double period = 0.0;  // T
  double gamma = 0.0;
  std::vector<std::complex<double>> s;
};
InversionNodes inversion_nodes(double t_max, const InversionSettings& settings = {});

// The coefficients d_0 .. d_n of the continued fraction d_0 / (1 + d_1 z / (1 + d_2 z / ...))
// whose power series in z is a_0 + a_1 z + ... with a_0 = F(s_0) / 2 and a_j = F(s_j): the
// quotient-difference table of the values F(s_j) at the nodes, in order. Where a value is 0 (a
// transform below the smallest double there) or the table divides by 0, the fraction stops
// before it: it then represents the terms up to there, exactly where they are a polynomial.
// complete is true when every value was used and the whole depth 2M reached, so that the
// tail estimate applies.
struct ContinuedFraction {
  std::vector<std::complex<double>> d;
  bool complete = false;
};
ContinuedFraction continued_fraction(const std::vector<std::complex<double>>& values);

// a b and a / b (b != 0) to rounding for finite values, without the library's recovery of
// infinities and NaN, which costs a test per product and a call per quotient, the most
// frequent operations of the fraction and of a transform's value. The quotient multiplies
// by 1 / |b|^2 where that square is a normal number, and takes Smith's method, which
// forms no square, where it would overflow or lose digits below the smallest normal.
inline std::complex<double> product(std::complex<double> a, std::complex<double> b) {
  return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline std::complex<double> quotient(std::complex<double> a, std::complex<double> b) {
  const double br = b.real(), bi = b.imag();
  const double norm = br * br + bi * bi;
  if (norm > 1e-290 && norm < 1e290) {
    const double scale = 1.0 / norm;
    return {(a.real() * br + a.imag() * bi) * scale, (a.imag() * br - a.real() * bi) * scale};
  }
  if (std::abs(br) >= std::abs(bi)) {
    const double r = bi / br, scale = 1.0 / (br + bi * r);
    return {(a.real() + a.imag() * r) * scale, (a.imag() - a.real() * r) * scale};
  }
  const double r = br / bi, scale = 1.0 / (bi + br * r);
  return {(a.real() * r + a.imag()) * scale, (a.imag() * r - a.real()) * scale};
}

// f(t) for 0 < t <= 2T from the nodes and the fraction of the transform's values there:
// (e^(gamma t) / T) Re(fraction at z = e^(i pi t / T)). 0 where the fraction is empty.
double invert_at(const InversionNodes& nodes, const ContinuedFraction& fraction, double t);

}  // namespace ade1d
