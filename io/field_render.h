// The data fields of a record: Iw, Fw.d, Ew.d, Gw.d and Aw, each appended to a record
// as exactly w characters. Reals are rendered from the stored float's exact decimal value;
// a text longer than w fills the field with asterisks. Nothing allocates once out has room.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace ade1d {

enum class FieldCode { integer, fixed, exponent, general, text };  // I, F, E, G, A

struct FieldSpec {
  FieldCode code = FieldCode::integer;
  int width = 1;     // w: 1..MAX_NUMBER_WIDTH for numbers, any positive width for A
  int decimals = 0;  // d: 0..MAX_DECIMALS for F, 1..MAX_DECIMALS for E and G, unused otherwise
};

constexpr int MAX_NUMBER_WIDTH = 38;
constexpr int MAX_DECIMALS = 9;

// True when the field's width and decimals lie in the ranges above.
bool field_spec_valid(const FieldSpec& field);

// The field in the record notation: "I3", "F7.2", "E12.5", "G10.3", "A1".
std::string field_notation(const FieldSpec& field);

// Iw: the decimal digits, "-" before a negative value.
//   21 I3 -> " 21"     -100 I3 -> "***"     0 I6 -> "     0"
void render_integer(std::string& out, const FieldSpec& field, int32_t value);

// Fw.d, Ew.d, Gw.d (␣ is one blank):
//   0.125      F7.2  -> "␣␣␣␣.13"       -0.125     F7.2  -> "␣␣␣-.13"
//   -0.004     F7.2  -> "␣␣␣␣.00"       123.456    F7.4  -> "*******"
//   1000.0     F7.1  -> "␣1000.0"       0.0        E12.5 -> "␣␣.00000E+00"
//   -0.00025   E12.5 -> "␣-.25000E-03"  0.999996   E12.5 -> "␣␣.10000E+01"
//   12.5       G10.3 -> "␣␣12.5␣␣␣␣"    9.9996     G10.3 -> "␣␣10.0␣␣␣␣"
//   999.96     G10.3 -> "␣1000.␣␣␣␣"    1000.0     G10.3 -> "␣␣.100E+04"
//   0.09999    G10.3 -> "␣␣.100E+00"    0.0        G12.5 -> "␣␣.00000␣␣␣␣"
//   NaN        G10.3 -> "␣␣␣␣␣␣␣NaN"    -Inf       F7.2  -> "␣␣␣-Inf"
void render_real(std::string& out, const FieldSpec& field, float value);

// Aw: the first w characters of value, a shorter value with leading blanks.
//   "y" A1 -> "y"     "ab" A4 -> "  ab"     "abcdef" A4 -> "abcd"
void render_text(std::string& out, const FieldSpec& field, std::string_view value);

}  // namespace ade1d
