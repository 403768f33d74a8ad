// The records of the profile printing, as ade1d writes them and as a reader of its output
// finds them: the time record group, the value records and the final message.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "io/field_render.h"

namespace ade1d {

// The time record group, items time_now and step_count:
//   / / / " Time=" G10.3 5X " Number of time steps=" I6 /
// three empty records, the time record, one empty record.
constexpr int EMPTY_RECORDS_BEFORE_TIME = 3;
constexpr std::string_view TIME_LABEL = " Time=";
constexpr FieldSpec TIME_FIELD{FieldCode::general, 10, 3};
constexpr int BLANKS_BEFORE_STEPS = 5;
constexpr std::string_view STEPS_LABEL = " Number of time steps=";
constexpr FieldSpec STEPS_FIELD{FieldCode::integer, 6, 0};
constexpr int EMPTY_RECORDS_AFTER_TIME = 1;

// The value records, one item per printed point: 5(2X, G12.5), five values to a record,
// the last record holding the remaining one to five.
constexpr int VALUES_PER_RECORD = 5;
constexpr int BLANKS_BEFORE_VALUE = 2;
constexpr FieldSpec VALUE_FIELD{FieldCode::general, 12, 5};

// After the last block, free-form (write_free_text puts a blank before it).
constexpr std::string_view FINAL_MESSAGE = " Stopping for final time";

// The two formats above in the record notation, made from these constants.
std::string time_records_notation();
std::string value_records_notation();

// How many points a block shows: 1, 1 + s, 1 + 2s, ... up to ir, (ir + s - 1) / s of them;
// the outlet shows only when ir - 1 is a multiple of s. Needs stride >= 1.
//   ir 23 stride 1 -> 23    ir 23 stride 2 -> 12    ir 100 stride 10 -> 10
int32_t printed_point_count(int32_t ir, int32_t stride);

// The bytes a block of count printed values takes in a file, each record ended by CR LF:
// the five time records, then the value records.
//   count 2 -> 89    count 10 -> 203    count 100 -> 1499
int64_t block_file_bytes(int32_t count);

}  // namespace ade1d
