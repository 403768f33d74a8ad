/*
 * Tests the field renderers in two ways: against texts written out by hand, and against the slow
 * reference that builds the same field from a float's exact decimal expansion. Small helpers
 * render one value into a fresh string, so a comparison sees exactly one field. The reference is
 * itself checked on a few expansions first worked out by hand, since the sweeps rest on it. The
 * sweeps pass random bit patterns, decimal ties and values near powers of ten through one
 * comparison helper, which tries each float in a shared list of real fields. Random generators
 * start from fixed seeds, so a failing value comes up again on the next run.
 */
#include "io/field_render.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "io/decimal_reference_testing.h"

namespace ade1d {

namespace {

constexpr FieldSpec I3{FieldCode::integer, 3, 0};
constexpr FieldSpec I6{FieldCode::integer, 6, 0};
constexpr FieldSpec F71{FieldCode::fixed, 7, 1};
constexpr FieldSpec F72{FieldCode::fixed, 7, 2};
constexpr FieldSpec F73{FieldCode::fixed, 7, 3};
constexpr FieldSpec F74{FieldCode::fixed, 7, 4};
constexpr FieldSpec E125{FieldCode::exponent, 12, 5};
constexpr FieldSpec G103{FieldCode::general, 10, 3};
constexpr FieldSpec G125{FieldCode::general, 12, 5};
constexpr FieldSpec A1{FieldCode::text, 1, 0};
constexpr FieldSpec A20{FieldCode::text, 20, 0};

// The fields each swept float is rendered in. The F fields share width 7 and differ in decimals,
// so one value can fit F7.1 and overflow F7.4 to asterisks: 123.456 needs eight columns with four
// decimals.
const FieldSpec real_fields[] = {F71, F72, F73, F74, E125, G103, G125};

std::string real_text(const FieldSpec& field, float v) {
  std::string out;
  render_real(out, field, v);
  return out;
}

std::string integer_text(const FieldSpec& field, int32_t v) {
  std::string out;
  render_integer(out, field, v);
  return out;
}

std::string text_text(const FieldSpec& field, std::string_view v) {
  std::string out;
  render_text(out, field, v);
  return out;
}

const float inf = std::numeric_limits<float>::infinity();
const float nan = std::numeric_limits<float>::quiet_NaN();

TEST(FieldRender, RealSamples) {
  struct Case {
    FieldSpec field;
    float value;
    const char* text;
  };
  // G picks its form from the exponent before rounding. 99999.5 in G12.5 has five integer digits,
  // so it stays in fixed form; rounding carries to 100000 with no decimals left to give up, and
  // the text is "100000." plus four blanks. Those four blanks count towards the width: -1.0 in
  // G9.5 is "-1.0000" plus four, 11 characters, hence asterisks. 1.0e-40 is subnormal and stored
  // as 71362 * 2^-149, about 0.9999946E-40, which is why five digits show .99999.
  const Case cases[] = {
      {F71, 1000.0f, " 1000.0"},       {F72, 1.0f, "   1.00"},
      {F72, 0.5f, "    .50"},          {F72, -0.25f, "   -.25"},
      {F72, -0.004f, "    .00"},       {F72, -0.0f, "    .00"},
      {F72, 0.0f, "    .00"},          {F72, 0.125f, "    .13"},
      {F72, -0.125f, "   -.13"},       {F72, 99.995f, " 100.00"},  // 99.995 is stored just above
      {F73, 0.05f, "   .050"},         {F74, 0.1f, "  .1000"},
      {F74, 123.456f, "*******"},      {F74, -12.5f, "*******"},
      {F74, -2.5f, "-2.5000"},         {F71, 1e30f, "*******"},
      {F71, 99999.95f, "*******"},     {F71, -9999.94f, "-9999.9"},
      {E125, 1.0f, "  .10000E+01"},    {E125, -0.00025f, " -.25000E-03"},
      {E125, 0.0f, "  .00000E+00"},    {E125, -0.0f, "  .00000E+00"},
      {E125, 0.999996f, "  .10000E+01"}, {E125, 3.4028235e38f, "  .34028E+39"},
      {E125, 1.4e-45f, "  .14013E-44"}, {E125, 1.0e-40f, "  .99999E-40"},
      {G103, 0.5f, "  .500    "},     {G103, 12.5f, "  12.5    "},
      {G103, 100.0f, "  100.    "},    {G103, 1000.0f, "  .100E+04"},
      {G103, 0.05f, "  .500E-01"},     {G103, 9.9996f, "  10.0    "},
      {G103, 999.96f, " 1000.    "},   {G103, 0.09999f, "  .100E+00"},
      {G103, 0.99996f, "  1.00    "},  {G103, -999.96f, "-1000.    "},
      {G125, 1.0f, "  1.0000    "},  {G125, -0.5f, " -.50000    "},
      {G125, 0.0f, "  .00000    "},  {G125, 0.0000025f, "  .25000E-05"},
      {G125, 123456.0f, "  .12346E+06"}, {G125, 99999.5f, " 100000.    "},
      {G125, 99999.49f, "  99999.    "}, {FieldSpec{FieldCode::general, 9, 5}, -1.0f, "*********"},
      {G103, nan, "       NaN"},      {G103, inf, "       Inf"},
      {F72, -inf, "   -Inf"},         {E125, -nan, "         NaN"},
      {FieldSpec{FieldCode::fixed, 3, 1}, -inf, "***"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(real_text(c.field, c.value), c.text) << c.value << " w=" << c.field.width << " d=" << c.field.decimals;
  }
}

TEST(FieldRender, IntegerAndTextSamples) {
  EXPECT_EQ(integer_text(I3, 21), " 21");
  EXPECT_EQ(integer_text(I3, -100), "***");
  EXPECT_EQ(integer_text(I3, -99), "-99");
  EXPECT_EQ(integer_text(I6, 0), "     0");
  EXPECT_EQ(integer_text(I6, 999999), "999999");
  EXPECT_EQ(integer_text(I6, 1000000), "******");
  // The magnitude 2147483648 does not fit in int32_t, so this holds only while the renderer
  // negates in a wider type.
  EXPECT_EQ(integer_text(FieldSpec{FieldCode::integer, 12, 0}, INT32_MIN), " -2147483648");
  EXPECT_EQ(text_text(A1, "y"), "y");
  EXPECT_EQ(text_text(A1, ""), " ");
  EXPECT_EQ(text_text(FieldSpec{FieldCode::text, 4, 0}, "ab"), "  ab");
  EXPECT_EQ(text_text(FieldSpec{FieldCode::text, 4, 0}, "abcdef"), "abcd");
}

TEST(FieldRender, AppendsToTheRecord) {
  std::string out = " Time=";
  render_real(out, G103, 0.5f);
  render_integer(out, I6, 12);
  // The eight blanks in the middle are the four that end the G form and the four that pad 12 to
  // six columns.
  EXPECT_EQ(out, " Time=  .500        12");
}

// The reference itself, on expansions that are easy to check by hand.
TEST(DecimalReference, ExactExpansion) {
  EXPECT_EQ(exact_decimal(0.125f).digits, "125");
  EXPECT_EQ(exact_decimal(0.125f).exponent, 0);
  EXPECT_EQ(exact_decimal(1000.0f).digits, "1");
  EXPECT_EQ(exact_decimal(1000.0f).exponent, 4);
  // 0.1f is 13421773 * 2^-27, so its expansion ends after exactly 27 decimals.
  EXPECT_EQ(exact_decimal(0.1f).digits, "100000001490116119384765625");
  EXPECT_EQ(exact_decimal(0.1f).exponent, 0);
  EXPECT_EQ(exact_decimal(16777216.0f).digits, "16777216");
  EXPECT_EQ(exact_decimal(1.4e-45f).exponent, -44);
  EXPECT_EQ(exact_decimal(1.4e-45f).digits.size(), 105u);  // 2^-149 has 149 decimals, 44 leading zeros
  // Zero has no leading nonzero digit, so the digits are empty, yet the sign of -0.0 is kept.
  EXPECT_TRUE(exact_decimal(-0.0f).digits.empty());
  EXPECT_TRUE(exact_decimal(-0.0f).negative);
}

// ASSERT_EQ leaves only this function, and needs it to return void. Callers must test
// HasFatalFailure() themselves, or a sweep would run on after the first mismatch.
void expect_agrees(float v) {
  for (const FieldSpec& field : real_fields) {
    ASSERT_EQ(real_text(field, v), reference_real_field(field, v))
        << std::hexfloat << v << std::defaultfloat << " (" << v << ") w=" << field.width << " d=" << field.decimals
        << " code=" << static_cast<int>(field.code);
  }
}

// Floats next to v, v itself among them.
std::vector<float> neighbours(float v, int reach) {
  // Holds 2 * reach + 1 entries. Steps cross zero into the subnormals of the other sign, and a
  // step up from infinity stays there, so entries can repeat.
  std::vector<float> out{v};
  float up = v, down = v;
  for (int i = 0; i < reach; ++i) {
    up = std::nextafter(up, inf);
    down = std::nextafter(down, -inf);
    out.push_back(up);
    out.push_back(down);
  }
  return out;
}

TEST(FieldRender, AgreesWithTheExactReferenceOnRandomBitPatterns) {
  std::mt19937 random(20261222);
  for (int i = 0; i < 60000; ++i) {
    // Any bit pattern can occur. About one in 256 has all exponent bits set, so NaN and infinities
    // are compared too; comparing texts rather than floats lets NaN match.
    const float v = std::bit_cast<float>(static_cast<uint32_t>(random()));
    expect_agrees(v);
    if (HasFatalFailure()) return;
  }
}

// Decimal ties of every field, in and around the range the fields show, and their
// neighbours: a tie lost or a half rounded the wrong way shows here.
TEST(FieldRender, AgreesWithTheExactReferenceNearTies) {
  std::mt19937 random(7);
  // At -46 each product is below half the smallest subnormal and becomes zero, so the neighbours
  // there are the smallest subnormals.
  for (int exponent = -46; exponent <= 39; ++exponent) {
    for (int digits = 1; digits <= 7; ++digits) {
      for (int i = 0; i < 20; ++i) {
        // A number of `digits` digits ending in 5, scaled so its 5 falls at many positions.
        const long n = static_cast<long>(random() % static_cast<uint32_t>(std::pow(10, digits - 1))) * 10 + 5;
        // With digits 3, n 125 and exponent 0 this is 0.125, an exact tie for F7.2. Most such
        // decimals have no exact float, so the neighbours supply values on both sides of the tie.
        const float v = static_cast<float>(static_cast<double>(n) * std::pow(10.0, exponent - digits));
        for (float w : neighbours(v, 2)) {
          expect_agrees(w);
          expect_agrees(-w);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// Powers of ten and values that round up to one, where the exponent and the G form change.
TEST(FieldRender, AgreesWithTheExactReferenceNearPowersOfTen) {
  for (int exponent = -45; exponent <= 38; ++exponent) {
    const double power = std::pow(10.0, exponent);
    for (int j = 0; j <= 9; ++j) {
      // For j = 3 and exponent 1 this is 9.995, where three significant digits turn from 9.99 to
      // 10.0; j = 5 does the same for the five-digit fields.
      const double below = j == 0 ? power : power * (1.0 - 0.5 * std::pow(10.0, -j));
      for (float w : neighbours(static_cast<float>(below), 3)) {
        expect_agrees(w);
        expect_agrees(-w);
        if (HasFatalFailure()) return;
      }
    }
  }
}

TEST(FieldRender, IntegerAndTextAgreeWithTheReference) {
  std::mt19937 random(11);
  std::vector<int32_t> values = {0, 1, -1, 9, -9, 99, -99, 100, -100, 999, -999, 999999, -99999, 1000000,
                                 INT32_MAX, INT32_MIN};
  // The shift by 0 to 31 keeps the sign and varies the length. Unshifted 32-bit values would
  // nearly all overflow both I3 and I6, leaving just asterisks to compare.
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int32_t>(random()) >> (random() % 32));
  for (int32_t v : values) {
    for (const FieldSpec& field : {I3, I6}) EXPECT_EQ(integer_text(field, v), reference_integer_field(field, v)) << v;
  }
  const std::string sample = "abcdefghijklmnopqrstuvwxyz";
  // The prefixes run from empty to 26 characters, so A20 meets values shorter than, equal to and
  // longer than its width.
  for (std::size_t length = 0; length <= sample.size(); ++length) {
    const std::string_view v(sample.data(), length);
    for (const FieldSpec& field : {A1, A20}) EXPECT_EQ(text_text(field, v), reference_text_field(field, v)) << v;
  }
}

}  // namespace

}  // namespace ade1d
