// Fuzzes the reading of a file to import (an exported list, or plain text
// with one address per line): no input may crash it, and what it accepts
// exports to a file that imports as the same list.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "settings/exported_list.h"

using velune::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const velune::ImportRead read = velune::read_imported_list(text);
  check(read.list.has_value() == read.reason.empty(), "a refusal, and only a refusal, says why");
  if (!read.list) return 0;
  const velune::Rotation rotation = read.list->rotation.value_or(velune::Rotation{});
  const std::string exported = velune::exported_list_file_text(read.list->custom_sources, rotation);
  const velune::ImportRead again = velune::read_imported_list(exported);
  check(again.list.has_value(), "an exported list imports");
  check(again.list->custom_sources == read.list->custom_sources, "its sources come back");
  check(again.list->rotation == rotation, "its rotation comes back");
  return 0;
}
