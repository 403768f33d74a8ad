#include "exact/image_form.h"

#include <gtest/gtest.h>

#include "exact/exact_solution.h"
#include "exact/series_form.h"

namespace ade1d {

namespace {

TEST(ImageForm, AgreesWithTheSeriesWhereBothAreExact) {
  // Two independent forms of the column's response: where the images beyond the outlet's
  // are below rounding and e^(Pe x / 2) is small enough for the series not to cancel, they
  // must agree, at the outlet too, where its image is half the response. Decay of 1e-10
  // takes the image's slope form, 0.8 its plain difference.
  int compared = 0;
  for (const double pe : {0.5, 4.0, 12.0})
    for (const double k : {0.0, 1e-10, 0.8}) {
      const double v = 1.0, d = v / pe;
      const ImageForm images = image_form(v, d, k);
      for (const double dt_product : {0.004, 0.01, 0.02, 0.04, 0.06})
        for (const double x : {0.3, 0.9, 1.0}) {
          const double t = dt_product / d;
          if (!images_suffice(v, d, x, t)) continue;
          const UnitResponses image = column_image_responses(images, x, t);
          const UnitResponses sum = series_sums(series_terms(v, d, k, x, t), x, t);
          EXPECT_NEAR(image.without_decay, 1.0 - sum.without_decay, 1e-12) << "Pe " << pe << " x " << x << " t " << t;
          EXPECT_NEAR(image.with_decay, steady_inlet_response(v, d, k, x) - sum.with_decay, 1e-12)
              << "Pe " << pe << " k " << k << " x " << x << " t " << t;
          ++compared;
        }
    }
  EXPECT_GT(compared, 60);  // the times reach where the outlet's image matters
}

}  // namespace

}  // namespace ade1d
