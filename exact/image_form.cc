#include "exact/image_form.h"

#include <cmath>

#include "exact/erfcx.h"

namespace ade1d {

// Every exponential is combined into one exponent that is never positive before it is
// evaluated: e^(vx/2D) alone overflows at Pe = 1500, and a product e^(big) erfc(z) is formed
// as e^(big - z^2) erfcx(z). The terms are the inverse transforms of e^(-aq) / p and
// e^(-aq) / (p (q + h)), split into poles at q = +-lambda, lambda = u / 2D, and q = -h;
// below, T = D t and s = 2 sqrt(T).

namespace {

// Exponent of the largest term left out; exp(-36) is below 1e-15.
constexpr double OMITTED_IMAGE_EXPONENT = 36.0;

// v t = value + error exactly (Dekker's product of two halves of each factor), so that a
// distance from the front, y - v t, keeps its relative accuracy when y is close to v t:
// at a column Peclet number of 1e20 the front is 1e-10 of the column wide, and the rounding
// of v t alone would move it by a millionth of its width.
struct Product {
  double value = 0.0;
  double error = 0.0;
};

Product two_product(double a, double b) {
  const double p = a * b;
  if (std::fabs(a) > 1e300 || std::fabs(b) > 1e300) return {p, 0.0};  // the halves would overflow
  const auto split = [](double f, double& high, double& low) {
    const double c = 134217729.0 * f;  // 2^27 + 1
    high = c - (c - f);
    low = f - high;
  };
  double ah, al, bh, bl;
  split(a, ah, al);
  split(b, bh, bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

SourceTerms source_terms(double v, double dispersion, double k) {
  SourceTerms s{v, dispersion, k};
  // hypot keeps v^2 + 4kD in range for any finite problem.
  s.u = std::hypot(v, 2.0 * std::sqrt(k) * std::sqrt(dispersion));
  const double sum = s.u + v;
  if (sum == 0.0) {  // neither flow nor decay: rho = 1, the outlet reflects fully
    s.image_weight = 1.0;
    return s;
  }
  s.excess = 2.0 * k / sum;
  s.edge_weight = 2.0 * k * dispersion / (sum * sum);
  s.image_weight = 0.5 + v / sum;
  s.slope_weight = v * v / (dispersion * sum);
  return s;
}

// With a = 2 - x, e^(-Pe (1 - x)) times
//   (lambda - h) / (2 (lambda + h)) e^((v - u) a / 2D) erfc((a - u t) / s)
//   + (3h + lambda) / (2 (lambda + h)) e^((v + u) a / 2D) erfc((a + u t) / s)
//   + 2 h^2 / (lambda + h) e^(ha) (phi(lambda) - phi(h)) / (lambda - h),
// phi(b) = e^(ab + (b^2 - lambda^2) T) erfc(a / s + b sqrt(T)). The last is a difference
// quotient that becomes the derivative without decay: as erfcx its exponent does not
// depend on b, so it is the slope of erfcx between (a + v t) / s and (a + u t) / s, exact
// however small the decay.
// source_erfcx, where given, is erfcx((a + u t) / s), which the source has formed already.
double outlet_image_response(const SourceTerms& s, double x, double t, const double* source_erfcx) {
  const double distance = s.v * (1.0 - x) / s.dispersion;  // Pe (1 - x)
  if (distance > OMITTED_IMAGE_EXPONENT) return 0.0;
  const double a = 2.0 - x;
  const Product vt = two_product(s.v, t);
  const double gap = ((2.0 - vt.value) - x) - vt.error;  // a - v t
  const double dt = s.dispersion * t;
  const double root = std::sqrt(dt);
  const double weight = std::exp(-gap * gap / (4.0 * dt) - distance - s.k * t);
  const double z = (a + s.v * t) / (2.0 * root);
  const double rise = s.excess * root;  // (a + u t) / s - z
  const double at_u = source_erfcx != nullptr ? *source_erfcx : erfcx(z + rise);
  double image = weight * (s.image_weight * at_u + s.slope_weight * root * erfcx_slope(z, rise));
  if (s.edge_weight > 0.0) {
    const double edge = (gap - 2.0 * s.dispersion * s.excess * t) / (2.0 * root);  // (a - u t) / s
    image += s.edge_weight * std::exp(-distance - s.excess * a) * std::erfc(edge);
  }
  return image;
}

// At the outlet without decay the image's erfcx((a + u t) / s), a = 2 - x = 1 and u = v,
// is the source's erfcx((x + u t) / s), to the bit.
double response(const SourceTerms& s, double x, double t, bool outlet) {
  if (!outlet) return source_response(s, x, t);
  const SourcePieces p = source_pieces(s, x, t);
  const double at_u = erfcx((x + s.u * t) / (2.0 * p.root));
  const double source = 0.5 * (p.behind + p.front * at_u);
  const bool shared = x == 1.0 && s.u == s.v && s.excess == 0.0;
  return source + outlet_image_response(s, x, t, shared ? &at_u : nullptr);
}

UnitResponses responses(const ImageForm& f, double x, double t, bool outlet) {
  const double without_decay = response(f.plain, x, t, outlet);
  return {without_decay, f.decayed.k == 0.0 ? without_decay : response(f.decayed, x, t, outlet)};
}

}  // namespace

// The second exponential and erfc of the source together are e^(-(x - v t)^2 / 4Dt - k t)
// erfcx(...), the front; e^((v - u) x / 2D) = e^(-excess x).
SourcePieces source_pieces(const SourceTerms& s, double x, double t) {
  const Product vt = two_product(s.v, t);
  const double gap = (x - vt.value) - vt.error;  // x - v t
  const double dt = s.dispersion * t;
  const double root = std::sqrt(dt);
  const double front = std::exp(-gap * gap / (4.0 * dt) - s.k * t);
  const double lost = s.excess == 0.0 ? 1.0 : std::exp(-s.excess * x);  // e^0 is 1 to the bit
  const double behind = lost * std::erfc((gap - 2.0 * s.dispersion * s.excess * t) / (2.0 * root));
  return {behind, front, root};
}

double source_response(const SourceTerms& s, double x, double t) {
  const SourcePieces p = source_pieces(s, x, t);
  return 0.5 * (p.behind + p.front * erfcx((x + s.u * t) / (2.0 * p.root)));
}

ImageForm image_form(double v, double dispersion, double k) {
  return {source_terms(v, dispersion, 0.0), source_terms(v, dispersion, k)};
}

UnitResponses semi_infinite_responses(const ImageForm& f, double x, double t) { return responses(f, x, t, false); }

UnitResponses column_image_responses(const ImageForm& f, double x, double t) { return responses(f, x, t, true); }

bool images_always_suffice(double v, double dispersion) { return v / dispersion >= OMITTED_IMAGE_EXPONENT; }

double earliest_series_time(double v, double dispersion) {
  // As D t, from the Peclet number alone, so that nothing overflows however large D is.
  const double pe = v / dispersion;
  const double root = std::sqrt(OMITTED_IMAGE_EXPONENT + pe) + std::sqrt(OMITTED_IMAGE_EXPONENT - pe);
  return 4.0 / (root * root) / dispersion;
}

bool images_suffice(double v, double dispersion, double x, double t) {
  const double reach = 2.0 + x;
  double exponent = v / dispersion;
  if (v * t < reach) exponent += (reach - v * t) * (reach - v * t) / (4.0 * dispersion * t);
  return exponent >= OMITTED_IMAGE_EXPONENT;
}

}  // namespace ade1d
