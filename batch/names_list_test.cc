#include "batch/names_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ade1d {

namespace {

using Names = std::vector<std::string>;

TEST(NamesList, OneNameALineAsTheRunsReadLines) {
  const struct {
    std::string list;
    Names names;
  } cases[] = {
      {"", {}},
      {"\n\r\n\n", {}},
      {"a.in\r\nb.in", {"a.in", "b.in"}},
      {" a b.in \n", {" a b.in "}},               // blanks belong to the name
      {"a\rb.in\r\r\n", {"a\rb.in\r"}},           // only the CR before the LF goes
      {std::string("a.in\0x\n", 7), {std::string("a.in\0x", 6)}},
  };
  for (const auto& c : cases) EXPECT_EQ(names_of(c.list), c.names) << c.list;
}

}  // namespace

}  // namespace ade1d
