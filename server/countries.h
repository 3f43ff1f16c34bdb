// The countries the service supports: the ISO 3166-1 names of Debian's iso-codes data (the common name
// where there is one), at most 50 bytes each (cut at a character boundary), at most 250, in name order.
#pragma once

#include <string>
#include <vector>

namespace server {

constexpr const char* kIsoCountriesFile = "/usr/share/iso-codes/json/iso_3166-1.json";

// Empty with `error` set when the file cannot be read or is not the iso-codes format.
std::vector<std::string> LoadCountries(const std::string& path, std::string* error);
// The same from the file's text.
std::vector<std::string> ParseCountries(const std::string& json, std::string* error);

}  // namespace server
