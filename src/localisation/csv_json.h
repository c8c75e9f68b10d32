#pragma once
// A record as one line of JSON, keys in column order, each value {"int": 42}, {"decimal": "3.50"}
// (invariant format) or {"text": "..."}: what unveil_csv prints and the reader's tests compare.
#include <string>

#include "localisation/CSVReader.h"

namespace unveil {

std::string to_json(const csv_value& v);
std::string to_json(const csv_record& r);

}  // namespace unveil
