/*
 * Turns the iso-codes JSON into a sorted list of distinct country names; LoadCountries only reads
 * the file and leaves the checks of its content to ParseCountries.
 */
#include "server/countries.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/system/utf8.h"

namespace server {

namespace {

std::string CutToBytes(const std::string& text, std::size_t most)
{
    return text.substr(0, platform::Utf8CutLength(text.data(), text.size(), most));
}

}  // namespace

std::vector<std::string> ParseCountries(const std::string& json, std::string* error)
{
    // With exceptions off, malformed text gives a discarded value, tested next, instead of
    // throwing.
    nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    if (data.is_discarded() || !data.contains("3166-1") || !data["3166-1"].is_array()) {
        if (error) *error = "not an ISO 3166-1 list";
        return {};
    }
    std::vector<std::string> names;
    for (const auto& entry : data["3166-1"]) {
        // An entry whose common_name is not a string is skipped; its name is not tried instead.
        const char* key = entry.contains("common_name") ? "common_name" : "name";
        if (!entry.contains(key) || !entry[key].is_string()) continue;
        std::string name = CutToBytes(entry[key].get<std::string>(), 50);
        if (!name.empty()) names.push_back(name);
    }
    // unique removes only adjacent equals, so the sort comes first; names made equal by the cut
    // merge too.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Of 260 distinct names, the last 10 in byte order are dropped.
    if (names.size() > 250) names.resize(250);
    if (names.empty() && error) *error = "no country names";
    return names;
}

std::vector<std::string> LoadCountries(const std::string& path, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        if (error) *error = "cannot read " + path;
        return {};
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseCountries(text.str(), error);
}

}  // namespace server
