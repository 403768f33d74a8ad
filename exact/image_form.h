// The unit inlet response in closed form, as sources: the inlet's source at x, which alone
// is the semi-infinite column, and the outlet's image at 2 - x. In the Laplace variable p
// the column's response is e^(hx) (e^(-qx) + rho e^(-q(2 - x)) - rho e^(-q(2 + x)) ...) / p
// with h = v / 2D, q = sqrt(h^2 + (p + k) / D), rho = (q - h) / (q + h); each image beyond
// the outlet's carries e^(-Pe) with the column Peclet number Pe = v / D.
#pragma once

#include "exact/unit_responses.h"

namespace ade1d {

// The constants of one response, for D > 0: with decay, or without (k = 0). Its exponentials
// travel at u = sqrt(v^2 + 4 k D) rather than v.
struct SourceTerms {
  double v = 0.0;
  double dispersion = 0.0;
  double k = 0.0;
  double u = 0.0;
  double excess = 0.0;        // (u - v) / 2D = 2 k / (u + v), without the cancellation of u - v
  double edge_weight = 0.0;   // 2 k D / (u + v)^2, the outlet image's erfc term
  double image_weight = 0.0;  // 1/2 + v / (u + v), its erfcx term
  double slope_weight = 0.0;  // v^2 / (D (u + v)), its erfcx slope term
};

// Both responses of one problem.
struct ImageForm {
  SourceTerms plain;    // without decay
  SourceTerms decayed;  // with decay
};
ImageForm image_form(double v, double dispersion, double k);

// The semi-infinite column, the inlet's source alone, for x > 0 and t > 0.
UnitResponses semi_infinite_responses(const ImageForm& f, double x, double t);

// The inlet's source of one response at x >= 0, t > 0, with s = 2 sqrt(D t):
// (1/2) e^((v - u) x / 2D) erfc((x - u t) / s) + (1/2) e^((v + u) x / 2D) erfc((x + u t) / s),
// the second term formed as front erfcx((x + u t) / s). Its pieces are kept for the other
// closed forms of the semi-infinite column, which weight the same functions differently.
struct SourcePieces {
  double behind = 0.0;  // e^((v - u) x / 2D) erfc((x - u t) / s), at most 2
  double front = 0.0;   // e^(-(x - v t)^2 / 4Dt - k t), at most 1; x - v t without the rounding of v t
  double root = 0.0;    // sqrt(D t)
};
SourcePieces source_pieces(const SourceTerms& s, double x, double t);
double source_response(const SourceTerms& s, double x, double t);

// The column, the source and the outlet's image, for 0 < x <= 1 and t > 0; exact where
// images_suffice.
UnitResponses column_image_responses(const ImageForm& f, double x, double t);

// True when the source and the outlet's image are exact to rounding at (x, t): the images
// left out are below exp(-(Pe + (2 + x - v t)^2 / 4Dt)). It holds at every (x, t) from
// Pe = 36 on; where it is false, D t > 1/36.
bool images_suffice(double v, double dispersion, double x, double t);
bool images_always_suffice(double v, double dispersion);

// The earliest time at which images_suffice is false anywhere on the column, where
// !images_always_suffice: at the inlet, where (2 - v t)^2 = 4 D t (36 - Pe), so that
// D t = (2 / (sqrt(Pe + 36) + sqrt(36 - Pe)))^2, at least 1/36.
double earliest_series_time(double v, double dispersion);
// The part of that time for which a series is prepared, room for the rounding of the test.
constexpr double SERIES_TIME_PART = 0.9;

}  // namespace ade1d
