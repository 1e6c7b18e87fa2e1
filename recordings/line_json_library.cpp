// The JSON library's side of the line interface: its parser, with every key of every object
// watched for a repeat, and its writer.
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "recordings/line_value.hpp"

namespace ravenmoor::library_line_json {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Copies the parsed tree by recursion, the line's own value being at depth 0. A list or object at
// depth kDeepestKept keeps its kind but gets nothing inside, so nesting in the line cannot drive
// the recursion deeper than that.
LineValue lineValueOf(const Json& json, int depth) {
  LineValue value;
  switch (json.type()) {
    case Json::value_t::boolean:
      value.kind = LineValue::Kind::boolean;
      value.boolean = json.get<bool>();
      break;
    // The parser uses this type for negative whole numbers only: -5 arrives here, 5 as
    // number_unsigned.
    case Json::value_t::number_integer:
      value.kind = LineValue::Kind::integer;
      value.integer = json.get<std::int64_t>();
      break;
    case Json::value_t::number_unsigned:
      value.kind = LineValue::Kind::unsignedInteger;
      value.unsignedInteger = json.get<std::uint64_t>();
      break;
    case Json::value_t::number_float:
      value.kind = LineValue::Kind::decimal;
      value.decimal = json.get<double>();
      break;
    case Json::value_t::string:
      value.kind = LineValue::Kind::text;
      value.text = json.get<std::string>();
      break;
    case Json::value_t::array:
      value.kind = LineValue::Kind::list;
      if (depth < LineValue::kDeepestKept) {
        for (const Json& item : json) value.inside.push_back(lineValueOf(item, depth + 1));
      }
      break;
    case Json::value_t::object:
      value.kind = LineValue::Kind::object;
      if (depth < LineValue::kDeepestKept) {
        // Json keeps an object's members sorted by key, so they land in inside in that order, not
        // the line's.
        for (const auto& [key, member] : json.items()) {
          value.inside.push_back(lineValueOf(member, depth + 1).named(key));
        }
      }
      break;
    default:
      break;
  }
  return value;
}

OrderedJson jsonOf(const LineValue& value) {
  switch (value.kind) {
    case LineValue::Kind::null:
      return nullptr;
    case LineValue::Kind::boolean:
      return value.boolean;
    case LineValue::Kind::integer:
      return value.integer;
    case LineValue::Kind::unsignedInteger:
      return value.unsignedInteger;
    case LineValue::Kind::decimal:
      return value.decimal;
    case LineValue::Kind::text:
      return value.text;
    case LineValue::Kind::list: {
      OrderedJson list = OrderedJson::array();
      for (const LineValue& item : value.inside) list.push_back(jsonOf(item));
      return list;
    }
    case LineValue::Kind::object: {
      OrderedJson object = OrderedJson::object();
      // Assigning by key keeps a repeated key's first place and last value: members a=1, b=2, a=3
      // give {"a":3,"b":2}.
      for (const LineValue& member : value.inside) object[member.key] = jsonOf(member);
      return object;
    }
  }
  return nullptr;
}

}  // namespace

// The parser alone keeps the last of a repeated key without a word; the callback sees every key of
// every object, nested ones too, so a repeat is caught.
ParsedLine read(std::string_view line) {
  ParsedLine parsed;
  // One set of keys for each object still open, innermost last. Lists add none, so back() is the
  // object a key belongs to.
  std::vector<std::set<std::string>> openObjects;
  const Json::parser_callback_t watchKeys = [&](int, Json::parse_event_t event, Json& value) {
    switch (event) {
      case Json::parse_event_t::object_start:
        openObjects.emplace_back();
        break;
      case Json::parse_event_t::key:
        // In {"a":1,"b":{"a":2},"a":3} the inner a goes into its own set, and only the last a is a
        // repeat. The first repeat found is the one reported.
        if (!openObjects.back().insert(value.get<std::string>()).second && !parsed.repeatedKey) {
          parsed.repeatedKey = value.get<std::string>();
        }
        break;
      case Json::parse_event_t::object_end:
        openObjects.pop_back();
        break;
      default:
        break;
    }
    // False would drop the value from the result.
    return true;
  };
  // With false as the last argument, malformed input gives a discarded value instead of an
  // exception.
  const Json json = Json::parse(line, watchKeys, false);
  // A fresh result, so a repeat noted before the error is not reported.
  if (json.is_discarded()) return {};
  parsed.value = lineValueOf(json, 0);
  return parsed;
}

std::string write(const LineValue& value) {
  // Indent -1 keeps everything on one line, and replace turns invalid UTF-8 into U+FFFD where the
  // default would throw.
  return jsonOf(value).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace ravenmoor::library_line_json
