#include "output/profile_records.h"

namespace ade1d {

std::string time_records_notation() {
  std::string notation;
  for (int i = 0; i < EMPTY_RECORDS_BEFORE_TIME; ++i) notation += "/ ";
  notation += "\"" + std::string(TIME_LABEL) + "\" " + field_notation(TIME_FIELD) + " " +
              std::to_string(BLANKS_BEFORE_STEPS) + "X \"" + std::string(STEPS_LABEL) + "\" " +
              field_notation(STEPS_FIELD);
  for (int i = 0; i < EMPTY_RECORDS_AFTER_TIME; ++i) notation += " /";
  return notation;
}

std::string value_records_notation() {
  return std::to_string(VALUES_PER_RECORD) + "(" + std::to_string(BLANKS_BEFORE_VALUE) + "X, " +
         field_notation(VALUE_FIELD) + ")";
}

int32_t printed_point_count(int32_t ir, int32_t stride) { return (ir + stride - 1) / stride; }

}  // namespace ade1d
