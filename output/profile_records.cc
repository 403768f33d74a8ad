/*
 * Derives both the record notations and the byte count from the header's constants, so a changed
 * width or label reaches both.
 */
#include "output/profile_records.h"

namespace ade1d {

std::string time_records_notation() {
  std::string notation;
  for (int i = 0; i < EMPTY_RECORDS_BEFORE_TIME; ++i) notation += "/ ";
  notation += "\"" + std::string(TIME_LABEL) + "\" " + field_notation(TIME_FIELD) + " " +
              std::to_string(BLANKS_BEFORE_STEPS) + "X \"" + std::string(STEPS_LABEL) + "\" " +
              field_notation(STEPS_FIELD);
  // The slash here ends the time record; the format's own end then closes the one empty record
  // after it.
  for (int i = 0; i < EMPTY_RECORDS_AFTER_TIME; ++i) notation += " /";
  return notation;
}

std::string value_records_notation() {
  return std::to_string(VALUES_PER_RECORD) + "(" + std::to_string(BLANKS_BEFORE_VALUE) + "X, " +
         field_notation(VALUE_FIELD) + ")";
}

// Rounds up: ir 23 with stride 2 gives 24 / 2 = 12.
int32_t printed_point_count(int32_t ir, int32_t stride) { return (ir + stride - 1) / stride; }

int64_t block_file_bytes(int32_t count) {
  constexpr int64_t LINE_END = 2;  // CR LF
  const int64_t time_record = static_cast<int64_t>(TIME_LABEL.size() + STEPS_LABEL.size()) + TIME_FIELD.width +
                              BLANKS_BEFORE_STEPS + STEPS_FIELD.width;
  const int64_t empty_records = EMPTY_RECORDS_BEFORE_TIME + EMPTY_RECORDS_AFTER_TIME;
  const int64_t value_records = (count + VALUES_PER_RECORD - 1) / VALUES_PER_RECORD;
  // For count 2: 8 for empty records, 49 + 2 for the time record, 28 for values, 2 for their line
  // end, 89 in all.
  return empty_records * LINE_END + time_record + LINE_END +
         int64_t{count} * (BLANKS_BEFORE_VALUE + VALUE_FIELD.width) + value_records * LINE_END;
}

}  // namespace ade1d
