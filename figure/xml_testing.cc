/*
 * Scans the text once from left to right and returns at the first problem found, or an empty
 * string at the end. The index i marks the start of the next piece: character data, a comment, an
 * end tag or a start tag. Names of elements still open sit on a stack that end tags pop, so
 * nesting is checked without building a tree.
 */
#include "figure/xml_testing.h"

#include <cctype>
#include <vector>

namespace ade1d {

std::string xml_problem(const std::string& text) {
  std::size_t i = 0;
  std::vector<std::string> open;
  bool root_seen = false;
  // Moves the caller's j past the name; with no name character there it returns "" and leaves j
  // alone, which callers test for.
  const auto name_at = [&](std::size_t& j) {
    const std::size_t start = j;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '-' ||
                               text[j] == ':' || text[j] == '_' || text[j] == '.'))
      ++j;
    return text.substr(start, j - start);
  };
  // Accepts five named entities only, so a numeric reference such as &#160; counts as bad.
  const auto entity_ok = [&](std::size_t j) {
    for (const char* e : {"&lt;", "&gt;", "&amp;", "&quot;", "&apos;"})
      if (text.compare(j, std::char_traits<char>::length(e), e) == 0) return true;
    return false;
  };
  if (text.compare(0, 5, "<?xml") == 0) {
    i = text.find("?>");
    if (i == std::string::npos) return "unterminated declaration";
    i += 2;
  }
  while (i < text.size()) {
    const char c = text[i];
    if (c != '<') {
      if (c == '&' && !entity_ok(i)) return "bad entity at " + std::to_string(i);
      // An empty stack means before or after the root, where only whitespace and comments may
      // stand.
      if (open.empty() && !std::isspace(static_cast<unsigned char>(c))) return "text outside the root element";
      ++i;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      const std::size_t end = text.find("-->", i);
      if (end == std::string::npos) return "unterminated comment";
      i = end + 3;
      continue;
    }
    if (text.compare(i, 2, "</") == 0) {
      std::size_t j = i + 2;
      const std::string name = name_at(j);
      if (open.empty() || open.back() != name || j >= text.size() || text[j] != '>') return "bad end tag </" + name;
      open.pop_back();
      i = j + 1;
      continue;
    }
    if (open.empty() && root_seen) return "a second root element";
    std::size_t j = i + 1;
    const std::string name = name_at(j);
    if (name.empty()) return "a tag without a name at " + std::to_string(i);
    for (;;) {
      while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
      if (j >= text.size()) return "unterminated tag <" + name;
      // A self-closed element is never pushed: in <a><b/></a> the stack holds just a when </a>
      // arrives.
      if (text.compare(j, 2, "/>") == 0) {
        j += 2;
        break;
      }
      if (text[j] == '>') {
        open.push_back(name);
        ++j;
        break;
      }
      const std::string attribute = name_at(j);
      // The test of j + 1 comes first so that both reads stay inside the text.
      if (attribute.empty() || j + 1 >= text.size() || text[j] != '=' || text[j + 1] != '"')
        return "bad attribute in <" + name;
      const std::size_t end = text.find('"', j + 2);
      if (end == std::string::npos) return "unterminated attribute value in <" + name;
      for (std::size_t k = j + 2; k < end; ++k) {
        if (text[k] == '<') return "'<' in an attribute value of <" + name;
        if (text[k] == '&' && !entity_ok(k)) return "bad entity in an attribute of <" + name;
      }
      j = end + 1;
    }
    // Set here, not at the push, so that a self-closed root counts too.
    root_seen = true;
    i = j;
  }
  if (!open.empty()) return "unclosed <" + open.back();
  if (!root_seen) return "no element";
  return "";
}

}  // namespace ade1d
