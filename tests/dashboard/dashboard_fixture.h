// Dashboards for the operation tests, built from small JSON texts and compared in the written
// form, so that a failure shows the whole data as data.js would hold it.
#pragma once

#include "dashboard.h"
#include "json_reader.h"
#include "json_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orbelin::test {

inline Dashboard dashboard_from(std::string_view json_text)
{
    json::ParseResult parsed = json::parse_copy(json_text);
    if (parsed.error)
        ADD_FAILURE() << "fixture does not parse: " << parsed.error->description;
    return Dashboard(std::move(parsed.doc));
}

inline std::string written(const Dashboard& data)
{
    std::string out;
    json::write(data.doc().root, out);
    return out;
}

// `json_text` in the written form, to compare with written(data).
inline std::string written(std::string_view json_text)
{
    return written(dashboard_from(json_text));
}

} // namespace orbelin::test
