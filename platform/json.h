// JSON for records and data files. Keys keep insertion order and floats are single precision,
// so a record writes its fields in declaration order and reads back float for float.
#pragma once

#include <nlohmann/json.hpp>

namespace pf {

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, float>;

}  // namespace pf
